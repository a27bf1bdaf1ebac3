// DynamicLibrary — a system library that a service opens when it first needs it.
//
// A backend that calls into a system library (libcurl, OpenAL, SDL) names the functions
// it calls in a list and declares them with HB_LIBRARY_FUNCTION inside namespace hb,
// where they hide the library's own names; HB_BIND_LIBRARY binds them at the backend's
// first use. In a lazy build (HB_LAZY_LIBRARIES, the desktop default) that opens the
// library then: a run that never needs it never maps it or its chain, and a library that
// is missing is an error text naming it, so that the service goes on without it. In a
// direct-link build (HB_LAZY_LIBRARIES=0: the web, where nothing can be opened) the same
// names are bound to the linked functions and nothing is opened. Binding is thread-safe;
// a library, once opened, stays open until the process ends.
#pragma once

#include <string>

namespace hb {

class DynamicLibrary {
public:
    // The library `soname`, opened once per process (later calls give the same answer);
    // nullptr with `error` ("libcurl.so.4: cannot open shared object file …") when it
    // cannot be opened.
    static DynamicLibrary* open(const char* soname, std::string& error);
    // Looks `name` up into `fn`; false with `error` naming it when the library lacks it.
    template <class F>
    bool bind(F*& fn, const char* name, std::string& error) {
        void* s = symbol(name, error);
        fn = reinterpret_cast<F*>(s);
        return s != nullptr;
    }

private:
    explicit DynamicLibrary(void* handle, std::string soname) : handle_(handle), soname_(std::move(soname)) {}
    void* symbol(const char* name, std::string& error);
    void* handle_;
    std::string soname_;
};

}  // namespace hb

#ifndef HB_LAZY_LIBRARIES
#define HB_LAZY_LIBRARIES 1
#endif

// One function of a library list: a pointer of the function's own type and name.
#define HB_LIBRARY_FUNCTION(name) inline decltype(&::name) name = nullptr;

#if HB_LAZY_LIBRARIES
#define HB_BIND_LIBRARY_FUNCTION(name) &&library->bind(name, #name, error)
// Binds every function of LIST from `soname`, once per process: true when all are
// bound; false with `error` (the same text on every later call) otherwise.
#define HB_BIND_LIBRARY(soname, LIST, error)                                           \
    ([&error] {                                                                        \
        static std::string failed;                                                     \
        static const bool bound = [] {                                                 \
            std::string& error = failed;                                               \
            ::hb::DynamicLibrary* library = ::hb::DynamicLibrary::open(soname, error); \
            return library != nullptr LIST(HB_BIND_LIBRARY_FUNCTION);                  \
        }();                                                                           \
        if (!bound) error = failed;                                                    \
        return bound;                                                                  \
    }())
#else
#define HB_BIND_LIBRARY_FUNCTION(name) , name = &::name
#define HB_BIND_LIBRARY(soname, LIST, error) ((void)(error), (void)(soname)LIST(HB_BIND_LIBRARY_FUNCTION), true)
#endif
