#!/usr/bin/env bash
# Builds for WebAssembly the libraries the game links, from Debian's own source packages
# (the versions installed natively), and caches them outside the source tree: a second
# run with the same versions costs nothing. Prints the prefix that holds include/ and lib/.
#   scripts/web_deps.sh            build what is missing, print the prefix
# HB_WEB_DEPS: the cache folder (default ~/.cache/hushabye/web-deps); HB_JOBS: build jobs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${HB_WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/hushabye/web-deps}
jobs=${HB_JOBS:-2}
"$here/deps.sh" web >&2
source "$here/web_env.sh"

# Source package and the native package whose version it must match.
libs=(zlib:zlib1g-dev libspng:libspng-dev libjpeg-turbo:libturbojpeg0-dev libogg:libogg-dev
  libvorbis:libvorbis-dev freetype:libfreetype-dev bullet:libbullet-dev
  recastnavigation:librecast-dev libsdl2:libsdl2-dev glm:libglm-dev nlohmann-json3:nlohmann-json3-dev
  stb:libstb-dev tinygltf:libtinygltf-dev)

version_of() { dpkg-query -W -f='${source:Version}' "$1"; }
key=""
for entry in $(printf '%s\n' "${libs[@]}" | sort); do key+="${entry%%:*}=$(version_of "${entry#*:}");"; done
# The key also holds this script: a change of how the libraries are built builds them anew.
prefix="$cache/$(printf '%s%s%s' "$key" "$(emcc --version | sed -n 1p)" "$(sha256sum <"$0")" | sha256sum | cut -c1-16)"
if [ -f "$prefix/.complete" ]; then echo "$prefix"; exit 0; fi

mkdir -p "$cache/apt/lists/partial" "$cache/src"
# A private source list (deb-src for the suites the system uses); the system's lists stay untouched.
suites=$(sed -n 's/^Suites: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1)
[ -n "$suites" ] || suites=$(. /etc/os-release && echo "$VERSION_CODENAME $VERSION_CODENAME-updates")
{
  for s in $suites; do echo "deb-src http://deb.debian.org/debian $s main"; done
  echo "deb-src http://deb.debian.org/debian-security $(echo "$suites" | awk '{print $1}')-security main"
} >"$cache/apt/sources.list"
aptsrc=(-o Dir::Etc::sourcelist="$cache/apt/sources.list" -o Dir::Etc::sourceparts=-
  -o Dir::State::Lists="$cache/apt/lists" -o Dir::Cache="$cache/apt" -o APT::Sandbox::User=root)

build="$cache/build"
rm -rf "$build"
mkdir -p "$build" "$prefix/include" "$prefix/lib"
updated=""

fetch() { # package version → prints the unpacked source folder
  local pkg=$1 ver=$2 dir="$cache/src/$1-${2#*:}"
  if [ ! -d "$dir" ]; then
    [ -n "$updated" ] || { apt-get "${aptsrc[@]}" -qq update; updated=1; }
    (cd "$cache/src" && apt-get "${aptsrc[@]}" -qq source --download-only "$pkg=$ver" >/dev/null)
    local dsc
    dsc=$(ls "$cache/src/${pkg}_${ver#*:}.dsc")
    dpkg-source --no-check -x "$dsc" "$dir.tmp" >/dev/null
    mv "$dir.tmp" "$dir"
  fi
  echo "$dir"
}

cflags="-O2"
# CMake's type-size checks misread Emscripten's objects: libraries whose configuration
# rests on them are compiled here from their file lists, or told the sizes.
cmake_lib() { # source folder, CMake arguments...
  local src=$1; shift
  local b="$build/$(basename "$src")"
  cd "$build"
  emcmake cmake -S "$src" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cflags" "$@" >"$b.log" 2>&1 ||
    { tail -30 "$b.log" >&2; exit 1; }
  cmake --build "$b" -j "$jobs" >>"$b.log" 2>&1 && cmake --install "$b" >>"$b.log" 2>&1 ||
    { tail -30 "$b.log" >&2; exit 1; }
}
cc_lib() { # library name, source folder, include flags, sources...
  local name=$1 src=$2 inc=$3; shift 3
  local b="$build/$name" objs=()
  mkdir -p "$b"
  for f in "$@"; do objs+=("$b/$(echo "$f" | tr / _).o"); done
  for f in "$@"; do echo "emcc $cflags $inc -c $src/$f -o $b/$(echo "$f" | tr / _).o"; done |
    xargs -P "$jobs" -I{} sh -c '{}'
  rm -f "$prefix/lib/lib$name.a"
  emar rcs "$prefix/lib/lib$name.a" "${objs[@]}"
}

t0=$SECONDS
for entry in "${libs[@]}"; do
  pkg=${entry%%:*}
  [ -f "$prefix/.done-$pkg" ] && continue
  s=$SECONDS
  case $pkg in
    # Header-only libraries: the -dev packages' own include folders. Debian's libstb and
    # libtinygltf are compiled libraries holding the implementations: so are these.
    glm | nlohmann-json3)
      mkdir -p "$prefix/share/cmake"
      name=${pkg%3}; name=${name/-/_}
      cp -r "/usr/include/${name%_json}" "$prefix/include/"
      cp -r "/usr/share/cmake/$name" "$prefix/share/cmake/";;
    stb)
      cp -r /usr/include/stb "$prefix/include/"
      printf '%s\n' '#define STB_IMAGE_IMPLEMENTATION' '#include <stb/stb_image.h>' \
        '#define STB_IMAGE_WRITE_IMPLEMENTATION' '#include <stb/stb_image_write.h>' >"$build/stb.c"
      cc_lib stb "$build" "-I$prefix/include" stb.c;;
    tinygltf)
      cp /usr/include/tiny_gltf.h "$prefix/include/"
      printf '%s\n' '#define TINYGLTF_IMPLEMENTATION' '#define TINYGLTF_USE_CPP14' '#include <tiny_gltf.h>' >"$build/tinygltf.cpp"
      cc_lib tinygltf "$build" "-std=c++17 -I$prefix/include -I$prefix/include/stb" tinygltf.cpp;;
  esac
  case $pkg in glm | nlohmann-json3 | stb | tinygltf) touch "$prefix/.done-$pkg"; continue;; esac
  src=$(fetch "$pkg" "$(version_of "${entry#*:}")")
  case $pkg in
    zlib)
      cc_lib z "$src" "-I$src -DHAVE_UNISTD_H -DHAVE_STDARG_H" adler32.c compress.c crc32.c deflate.c gzclose.c gzlib.c gzread.c \
        gzwrite.c infback.c inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c
      cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/";;
    libspng)
      cc_lib spng "$src" "-I$prefix/include -DSPNG_STATIC" spng/spng.c
      cp "$src/spng/spng.h" "$prefix/include/";;
    libjpeg-turbo)
      cmake_lib "$src" -DENABLE_SHARED=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=ON -DWITH_JAVA=OFF \
        -DCMAKE_INSTALL_LIBDIR="$prefix/lib" -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4;;
    libogg)
      mkdir -p "$prefix/include/ogg"
      cp "$src"/include/ogg/ogg.h "$src"/include/ogg/os_types.h "$prefix/include/ogg/"
      printf '%s\n' '#pragma once' '#include <stdint.h>' 'typedef int16_t ogg_int16_t;' \
        'typedef uint16_t ogg_uint16_t;' 'typedef int32_t ogg_int32_t;' 'typedef uint32_t ogg_uint32_t;' \
        'typedef int64_t ogg_int64_t;' 'typedef uint64_t ogg_uint64_t;' >"$prefix/include/ogg/config_types.h"
      cc_lib ogg "$src" "-I$prefix/include" src/bitwise.c src/framing.c;;
    libvorbis)
      mkdir -p "$prefix/include/vorbis"
      cp "$src"/include/vorbis/*.h "$prefix/include/vorbis/"
      cc_lib vorbis "$src" "-I$prefix/include -I$src/lib" $(cd "$src" && ls lib/*.c |
        grep -v -e barkmel -e psytune -e tone -e vorbisfile -e vorbisenc)
      cc_lib vorbisfile "$src" "-I$prefix/include" lib/vorbisfile.c;;
    freetype)
      # Its gzip module on the zlib above (its own copy would be a second zlib).
      cmake_lib "$src" -DFT_REQUIRE_ZLIB=ON -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" \
        -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON;;
    bullet)
      cmake_lib "$src" -DBUILD_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
        -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
        -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
        -DUSE_DOUBLE_PRECISION=OFF;;
    recastnavigation)
      mkdir -p "$prefix/include/recastnavigation"
      cc_lib Recast "$src" "-I$src/Recast/Include" $(cd "$src" && ls Recast/Source/*.cpp)
      cc_lib Detour "$src" "-I$src/Detour/Include" $(cd "$src" && ls Detour/Source/*.cpp)
      cp "$src"/Recast/Include/*.h "$src"/Detour/Include/*.h "$prefix/include/recastnavigation/";;
    libsdl2)
      cmake_lib "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
      # The static build names its target SDL2::SDL2-static; the game links SDL2::SDL2.
      printf '%s\n' 'if(TARGET SDL2::SDL2-static AND NOT TARGET SDL2::SDL2)' \
        '  add_library(SDL2::SDL2 INTERFACE IMPORTED)' \
        '  set_target_properties(SDL2::SDL2 PROPERTIES INTERFACE_LINK_LIBRARIES SDL2::SDL2-static)' \
        'endif()' >>"$prefix/lib/cmake/SDL2/SDL2Config.cmake";;
  esac
  touch "$prefix/.done-$pkg"
  echo "web-deps: $pkg $((SECONDS - s)) s" >&2
done
# pkg-config files for the libraries the game finds that way (epoxy: cmake/web/epoxy/gl.h).
mkdir -p "$prefix/lib/pkgconfig"
pc() { printf 'prefix=${pcfiledir}/../..\nName: %s\nDescription: %s\nVersion: 0\nCflags: -I${prefix}/include\nLibs: -L${prefix}/lib %s\n' \
  "$1" "$1" "$2" >"$prefix/lib/pkgconfig/$1.pc"; }
pc stb -lstb
pc spng "-lspng -lz"
pc libturbojpeg -lturbojpeg
pc vorbisfile "-lvorbisfile -lvorbis -logg"
pc tinygltf -ltinygltf
pc epoxy ""
echo "web-deps: all built in $((SECONDS - t0)) s" >&2
rm -rf "$build"
touch "$prefix/.complete"
echo "$prefix"
