// HB_ASSERT(condition, message) — a programmer's contract, checked where the code says
// "must": when the condition is false it prints the file, the line, the condition and the
// message to standard error and aborts. It is on in every build (the suite's
// RelWithDebInfo and the sanitizer build included, whatever NDEBUG says) except Release,
// where it compiles to nothing and the condition is not evaluated.
#pragma once

namespace hb::detail {
[[noreturn]] void assertionFailed(const char* file, int line, const char* condition, const char* message);
}  // namespace hb::detail

#ifdef HB_ASSERTS_OFF
#define HB_ASSERT(condition, message) static_cast<void>(sizeof(!(condition)))
#else
#define HB_ASSERT(condition, message) \
    ((condition) ? static_cast<void>(0) : ::hb::detail::assertionFailed(__FILE__, __LINE__, #condition, message))
#endif
