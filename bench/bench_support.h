// Shared pieces of the benchmark programs: a counting global operator new (include
// this header in exactly one file of a program) and quiet engine options.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <new>

#include "platform/engine/engine.h"
#include "platform/services/device.h"

namespace {
// Heap allocations made so far; the benchmarks run on one thread.
long long g_allocations = 0;  // the benchmarks run on one thread

void* counted(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* countedAligned(std::size_t n, std::align_val_t a) {
    ++g_allocations;
    const std::size_t align = std::size_t(a);
    if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return counted(n); }
void* operator new[](std::size_t n) { return counted(n); }
void* operator new(std::size_t n, std::align_val_t a) { return countedAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return countedAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace hb::bench {

inline EngineOptions quietOptions() {
    EngineOptions o;
    o.contentDir = std::filesystem::path(HB_SOURCE_DIR) / "content";
    o.echoLog = false;
    o.reachability = Reachability::NotReachable;
    return o;
}

}  // namespace hb::bench
