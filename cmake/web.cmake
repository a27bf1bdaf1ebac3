# The web build (Emscripten's toolchain file): the libraries come from scripts/web_deps.sh,
# whose prefix (HB_WEB_DEPS_PREFIX) holds their headers, archives, pkg-config and CMake
# files, so the native find_package and pkg_check_modules lines find them unchanged.
if(NOT HB_WEB_DEPS_PREFIX OR NOT EXISTS "${HB_WEB_DEPS_PREFIX}/.complete")
  message(FATAL_ERROR "web build: HB_WEB_DEPS_PREFIX must name the folder scripts/web_deps.sh prints")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${HB_WEB_DEPS_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${HB_WEB_DEPS_PREFIX}")
set(ENV{PKG_CONFIG_LIBDIR} "${HB_WEB_DEPS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
include_directories(SYSTEM "${HB_WEB_DEPS_PREFIX}/include" "${CMAKE_SOURCE_DIR}/cmake/web")
link_directories("${HB_WEB_DEPS_PREFIX}/lib")
# Emscripten's OpenAL on Web Audio is a JavaScript library (-lopenal); its FindOpenAL
# module makes no target.
add_library(OpenAL::OpenAL INTERFACE IMPORTED)
set_target_properties(OpenAL::OpenAL PROPERTIES INTERFACE_LINK_LIBRARIES "-lopenal")
# No pthreads: the page runs on any static host, without cross-origin isolation headers.
add_compile_options(-fexceptions)
# cmake/web/coroutine maps C++20 coroutines onto libc++ 14's std::experimental ones.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
# EM_ASM blocks name their arguments $0, $1, ... by design.
add_compile_options(-Wno-dollar-in-identifier-extension)
add_link_options(-fexceptions)
set(HB_BENCH OFF CACHE BOOL "" FORCE)
# The native sides of the seams whose browser side is a *_web.cpp file.
set(HB_NATIVE_ONLY "curl_backend\\.cpp")
