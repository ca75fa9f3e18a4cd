#!/usr/bin/env bash
# Builds the game for the browser into build-web/: index.html and the files it loads, for
# any static web server (see the README).
#
#   bash scripts/build-web.sh [--jobs N]
#
# Everything comes from Debian 12: emscripten, binaryen and node from its binary packages;
# SDL2, SDL2_ttf, SDL2_image, SDL2_mixer and the libraries under them from its source
# packages, of the versions the Linux build links (scripts/lib/debian-source.sh fetches
# them). Nothing else is downloaded: no emscripten port is used.
#
# The sources, emscripten's system-library cache and the libraries built for the browser
# are kept outside the clone, under $(deps_cache_root) (TUMBLECRAG_DEPS_CACHE, else
# $XDG_CACHE_HOME/tumblecrag-deps): a second build reuses them and only compiles the game.
# The native tools that make the level tables and the asset store are built in
# build-web-work/native, the game for the browser in build-web-work/wasm.
set -euo pipefail
cd "$(dirname "$0")/.."
root_dir="$(pwd)"

jobs="$(nproc)"
while [ $# -gt 0 ]; do
  case "$1" in
    --jobs) jobs="$2"; shift 2 ;;
    *) echo "usage: bash scripts/build-web.sh [--jobs N]" >&2; exit 2 ;;
  esac
done

# shellcheck source=scripts/lib/debian-source.sh
source scripts/lib/debian-source.sh
source scripts/lib/debian-packages.sh

say() { echo "build-web: $*" >&2; }

# --- Debian's packages ------------------------------------------------------------------
bash scripts/install-deps.sh
web_packages=(emscripten binaryen nodejs node-acorn ninja-build $(debian_source_tools))
install_debian_packages "${web_packages[@]}"

# --- emscripten, offline ----------------------------------------------------------------
# Debian's emscripten runs its JavaScript passes with the node modules Debian installs
# under /usr/share/nodejs. Its system libraries (libc, libc++, the GL and audio shims) come
# prebuilt in a frozen cache; a copy of it in the deps cache, unfrozen, lets emscripten build
# any other variant it needs on first use without writing under /usr.
cache_root="$(deps_cache_root)"
em_version="$(dpkg-query -W -f='${Version}' emscripten)"
export NODE_PATH=/usr/share/nodejs
export EM_CACHE="$cache_root/emscripten-cache/${em_version//:/_}"
export EM_FROZEN_CACHE=0
if [ ! -f "$EM_CACHE/.copied" ]; then
  say "copying emscripten's prebuilt system libraries to $EM_CACHE"
  mkdir -p "$EM_CACHE"
  cp -a /usr/share/emscripten/cache/. "$EM_CACHE/"
  rm -f "$EM_CACHE/cache.lock"
  touch "$EM_CACHE/.copied"
fi

# --- the libraries, from Debian's sources -------------------------------------------------
# Each is built once per (its version, emscripten's version, these build lines) into a
# prefix of its own in the deps cache; the key below changes when any of them does.
source_dir() {  # PKG: the unpacked source of the version the Linux build links
  local dir
  if dir="$(debian_source_dir "$1")"; then echo "$dir"; return 0; fi
  # A point release can replace the installed version in the archive: the newest of the
  # same upstream version is the same library with Debian's later fixes.
  local installed newest
  installed="$(debian_source_version "$1")"
  newest="$(_debsrc_apt apt-cache showsrc "$1" 2>/dev/null | awk -v p="$1" '/^Package: / { ours = ($2 == p) } ours && /^Version: / { print $2 }' \
    | grep -F "${installed%%-*}-" | sort -V | tail -n 1)"
  [ -n "$newest" ] || return 1
  say "$1 $installed is no longer in the archive: taking $newest"
  debian_source_dir "$1" "$newest"
}

packages=(zlib libpng1.6 brotli freetype harfbuzz libogg libvorbis libsdl2 libsdl2-ttf libsdl2-image libsdl2-mixer)
declare -A src
versions=""
for p in "${packages[@]}"; do
  src[$p]="$(source_dir "$p")"
  versions+="$p=$(basename "$(dirname "${src[$p]}")");"
done
recipe_hash="$(printf '%s\n%s\n' "$versions$em_version" "$(sed -n '/^# --- recipes/,/^# --- end of recipes/p' "$0")" | sha256sum | cut -c1-16)"
prefix="$cache_root/web-libs/$recipe_hash"
lib_work="$cache_root/web-libs/$recipe_hash.work"

# --- recipes
# Plain emscripten flags: no threads (the page works without cross-origin isolation), no
# exceptions beyond what the game itself asks for.
lib_cflags="-O2"
cmake_lib() {  # PKG [cmake options...]
  local pkg="$1"; shift
  local stamp="$prefix/.built-$pkg"
  [ -f "$stamp" ] && return 0
  say "building $pkg for the browser"
  rm -rf "$lib_work/$pkg"
  emcmake cmake -S "${src[$pkg]}" -B "$lib_work/$pkg" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_C_FLAGS="$lib_cflags" -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF \
    "$@" > "$lib_work/$pkg.log" 2>&1 || { cat "$lib_work/$pkg.log" >&2; return 1; }
  cmake --build "$lib_work/$pkg" -j"$jobs" >> "$lib_work/$pkg.log" 2>&1 || { tail -n 60 "$lib_work/$pkg.log" >&2; return 1; }
  cmake --install "$lib_work/$pkg" >> "$lib_work/$pkg.log" 2>&1 || { tail -n 30 "$lib_work/$pkg.log" >&2; return 1; }
  touch "$stamp"
}

# zlib's CMake wants files Debian's source leaves out and renames a header in the source
# tree: its few sources are compiled here instead, as its own Makefile would.
zlib_lib() {
  local stamp="$prefix/.built-zlib" dir="${src[zlib]}" f
  [ -f "$stamp" ] && return 0
  say "building zlib for the browser"
  rm -rf "$lib_work/zlib"
  mkdir -p "$lib_work/zlib" "$prefix/lib" "$prefix/include"
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
    emcc $lib_cflags -DHAVE_UNISTD_H -DHAVE_STDARG_H -c "$dir/$f.c" -o "$lib_work/zlib/$f.o"
  done
  emar rcs "$prefix/lib/libz.a" "$lib_work/zlib"/*.o
  cp "$dir/zlib.h" "$dir/zconf.h" "$prefix/include/"
  touch "$stamp"
}

# libogg's CMake cannot size types under emscripten (it reads them from a native binary):
# its two sources and its types header are made here, with the sizes wasm32 has.
ogg_lib() {
  local stamp="$prefix/.built-libogg" dir="${src[libogg]}"
  [ -f "$stamp" ] && return 0
  say "building libogg for the browser"
  rm -rf "$lib_work/libogg"
  mkdir -p "$lib_work/libogg" "$prefix/lib" "$prefix/include/ogg"
  sed -e 's/@INCLUDE_INTTYPES_H@/1/; s/@INCLUDE_STDINT_H@/1/; s/@INCLUDE_SYS_TYPES_H@/1/' \
      -e 's/@SIZE16@/int16_t/; s/@USIZE16@/uint16_t/; s/@SIZE32@/int32_t/; s/@USIZE32@/uint32_t/' \
      -e 's/@SIZE64@/int64_t/; s/@USIZE64@/uint64_t/' \
      "$dir/include/ogg/config_types.h.in" > "$prefix/include/ogg/config_types.h"
  cp "$dir/include/ogg/ogg.h" "$dir/include/ogg/os_types.h" "$prefix/include/ogg/"
  emcc $lib_cflags -I"$prefix/include" -c "$dir/src/bitwise.c" -o "$lib_work/libogg/bitwise.o"
  emcc $lib_cflags -I"$prefix/include" -c "$dir/src/framing.c" -o "$lib_work/libogg/framing.o"
  emar rcs "$prefix/lib/libogg.a" "$lib_work/libogg"/*.o
  touch "$stamp"
}

# brotli's CMake installs nothing under emscripten; the game needs only its decoder.
brotli_lib() {
  local stamp="$prefix/.built-brotli" dir="${src[brotli]}" f
  [ -f "$stamp" ] && return 0
  say "building brotli for the browser"
  rm -rf "$lib_work/brotli"
  mkdir -p "$lib_work/brotli" "$prefix/lib" "$prefix/include"
  for f in "$dir"/c/common/*.c "$dir"/c/dec/*.c; do
    emcc $lib_cflags -I"$dir/c/include" -c "$f" -o "$lib_work/brotli/$(basename "$(dirname "$f")")-$(basename "$f" .c).o"
  done
  emar rcs "$prefix/lib/libbrotlidec.a" "$lib_work/brotli"/*.o
  cp -r "$dir/c/include/brotli" "$prefix/include/"
  touch "$stamp"
}

# harfbuzz, which SDL_ttf shapes its lines with (as Debian's SDL_ttf does: the kerning and
# the glyphs' places come from it), from its one-file build, with freetype and no threads.
harfbuzz_lib() {
  local stamp="$prefix/.built-harfbuzz" dir="${src[harfbuzz]}"
  [ -f "$stamp" ] && return 0
  say "building harfbuzz for the browser"
  rm -rf "$lib_work/harfbuzz"
  mkdir -p "$lib_work/harfbuzz" "$prefix/lib" "$prefix/include/harfbuzz"
  em++ $lib_cflags -std=c++11 -fno-exceptions -fno-rtti -DHB_NO_MT -DHAVE_FREETYPE=1 \
    -DHAVE_FT_GET_VAR_BLEND_COORDINATES=1 -DHAVE_FT_SET_VAR_BLEND_COORDINATES=1 -DHAVE_FT_DONE_MM_VAR=1 \
    -DHAVE_FT_GET_TRANSFORM=1 -I"$prefix/include/freetype2" -c "$dir/src/harfbuzz.cc" -o "$lib_work/harfbuzz/harfbuzz.o"
  emar rcs "$prefix/lib/libharfbuzz.a" "$lib_work/harfbuzz/harfbuzz.o"
  cp "$dir"/src/hb*.h "$prefix/include/harfbuzz/"
  touch "$stamp"
}

build_libraries() {
  mkdir -p "$prefix" "$lib_work"
  zlib_lib
  cmake_lib libpng1.6 -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_BUILD_ZLIB=OFF \
    -DZLIB_ROOT="$prefix" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" -DPNG_HARDWARE_OPTIMIZATIONS=OFF
  brotli_lib
  # With zlib from above (left out, freetype would compile its own copy of zlib's inflate).
  cmake_lib freetype -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  ogg_lib
  cmake_lib libvorbis -DOGG_ROOT="$prefix" -DOGG_INCLUDE_DIR="$prefix/include" -DOGG_LIBRARY="$prefix/lib/libogg.a" -DBUILD_TESTING=OFF
  cmake_lib libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF
  harfbuzz_lib
  cmake_lib libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF \
    -Dharfbuzz_LIBRARY="$prefix/lib/libharfbuzz.a" -Dharfbuzz_INCLUDE_PATH="$prefix/include/harfbuzz" \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" \
    -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"
  cmake_lib libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_SVG=OFF \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DPNG_LIBRARY="$prefix/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$prefix/include" \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
  cmake_lib libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=VORBISFILE -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF \
    -DSDL2MIXER_WAVE=ON -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
    -DVorbis_vorbisfile_LIBRARY="$prefix/lib/libvorbisfile.a" -DVorbis_vorbisfile_INCLUDE_PATH="$prefix/include" \
    -DVorbis_vorbis_LIBRARY="$prefix/lib/libvorbis.a" -DOgg_LIBRARY="$prefix/lib/libogg.a" -DOgg_INCLUDE_DIR="$prefix/include"
}
# --- end of recipes

start="$(date +%s)"
build_libraries
say "libraries ready in $prefix ($(( $(date +%s) - start )) s)"

# --- the desktop's asset packer and asset streams ---------------------------------------
work="$root_dir/build-web-work"
start="$(date +%s)"
cmake -S . -B "$work/native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTUMBLECRAG_TESTS=OFF -DTUMBLECRAG_BENCH=OFF > /dev/null
cmake --build "$work/native" -j"$jobs" --target pack_assets asset_streams
say "native tools and asset streams ready ($(( $(date +%s) - start )) s)"

# --- the game for the browser -------------------------------------------------------------
start="$(date +%s)"
# The libraries' packages are found once per configure: another prefix is a fresh configure.
if [ "$(cat "$work/wasm/.prefix" 2>/dev/null)" != "$prefix" ]; then rm -rf "$work/wasm"; fi
mkdir -p "$work/wasm"
echo "$prefix" > "$work/wasm/.prefix"
emcmake cmake -S . -B "$work/wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTUMBLECRAG_TESTS=OFF -DTUMBLECRAG_BENCH=OFF \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
  -DTUMBLECRAG_NATIVE_BUILD="$work/native" -DTUMBLECRAG_HOST_TOOLS="$work/native" > /dev/null
cmake --build "$work/wasm" -j"$jobs" --target tumblecrag
say "the game built for the browser ($(( $(date +%s) - start )) s)"

# --- the page -------------------------------------------------------------------------------
out="$root_dir/build-web"
rm -rf "$out"
mkdir -p "$out"
cp "$work/wasm/tumblecrag.js" "$work/wasm/tumblecrag.wasm" "$work/wasm/tumblecrag.data" "$out/"
cp "$work/wasm/asset-pack/songs.bin" "$out/songs.bin"
cp web/index.html web/page.js "$out/"
first=0
for f in index.html page.js tumblecrag.js tumblecrag.wasm tumblecrag.data; do first=$(( first + $(stat -c %s "$out/$f") )); done
say "build-web/ ready: $(du -sh "$out" | cut -f1) in all; the first frame downloads $first bytes ($(( first / 1048576 )) MiB), the songs $(stat -c %s "$out/songs.bin") bytes after it"
