#include "platform/core/dynamic_library.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>

namespace hb {

DynamicLibrary* DynamicLibrary::open(const char* soname, std::string& error) {
    static std::mutex mutex;
    // Failures are kept too: a missing library is looked for once, and says so the same way each time.
    static std::map<std::string, std::pair<std::unique_ptr<DynamicLibrary>, std::string>> opened;
    const std::lock_guard<std::mutex> lock(mutex);
    auto [it, fresh] = opened.try_emplace(soname);
    if (fresh) {
        if (void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL))
            it->second.first.reset(new DynamicLibrary(handle, soname));
        else if (const char* why = dlerror())
            it->second.second = why;
        else
            it->second.second = std::string(soname) + ": cannot be opened";
    }
    if (!it->second.first) error = it->second.second;
    return it->second.first.get();
}

void* DynamicLibrary::symbol(const char* name, std::string& error) {
    dlerror();
    void* s = dlsym(handle_, name);
    if (!s) error = soname_ + ": has no " + name;
    return s;
}

}  // namespace hb
