#!/usr/bin/env bash
# Cross-builds the game for 64-bit Windows on Debian 12, into build-windows/:
#   1. installs Debian's mingw-w64 toolchain and the packaging tools;
#   2. builds SDL2, SDL2_ttf, SDL2_image, SDL2_mixer and the libraries under them (zlib,
#      libpng, freetype, HarfBuzz, brotli; libcurl for the board, HTTP alone, Windows' own TLS)
#      from Debian's own source packages of the versions the Linux
#      build links, with only what the game uses, as static libraries, into a cache outside
#      the clone keyed by those versions and this recipe (a warm cache skips this step);
#   3. builds the asset tools natively (build-windows/native) and the game with mingw-w64
#      (build-windows/game), and packs build-windows/tumblecrag-0.0.0-windows-x64.zip and,
#      with Debian's NSIS, build-windows/tumblecrag-0.0.0-windows-x64-setup.exe.
# Usage: bash scripts/build-windows.sh [-jN]
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
jobs="${1:-}"
jobs="${jobs#-j}"
[ -n "$jobs" ] || jobs="$(nproc)"
# shellcheck source=lib/debian-source.sh
source scripts/lib/debian-source.sh
source scripts/lib/debian-packages.sh

triple=x86_64-w64-mingw32
out="$root/build-windows"

# --- 1. The toolchain ----------------------------------------------------------------------
packages=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
          cmake ninja-build pkg-config zip nsis icoutils wine wine64 xvfb xauth
          $(debian_source_tools))
install_debian_packages "${packages[@]}"
# The native build's own dependencies (SDL2 for the asset tools, and so on).
bash scripts/install-deps.sh

# --- 2. The libraries, from Debian's sources -------------------------------------------------
# Source package and what to tell its CMake build: static, and only the parts the game uses,
# built as Debian builds them where that changes what the game draws (SDL2_ttf shapes text
# with HarfBuzz, as Debian's does).
toolchain="$root/cmake/toolchains/mingw-w64-x86_64.cmake"
library_recipes() {
  cat <<'RECIPES'
zlib|
libpng1.6|-DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
brotli|-DBROTLI_DISABLE_TESTS=ON
freetype|-DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
libsdl2|-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=OFF -DSDL_RENDER_D3D=ON
harfbuzz|-DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF -DHB_BUILD_TESTS=OFF
libsdl2-ttf|-DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF
libsdl2-image|-DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_WIC=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_PNG=ON
curl|-DHTTP_ONLY=ON -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DUSE_LIBIDN2=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DENABLE_MANUAL=OFF -DPICKY_COMPILER=OFF -DCURL_DISABLE_LDAP=ON
libsdl2-mixer|-DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON
RECIPES
}

key_text="$( {
  library_recipes
  cat "$toolchain"
  "$triple-g++-posix" --version | head -n 1
  while IFS='|' read -r pkg _; do echo "$pkg $(debian_source_version "$pkg")"; done < <(library_recipes)
  echo "glibc $(debian_source_version glibc)"
  cat scripts/windows-math/*.* scripts/windows-math/include/*
  echo "recipe 1"
} )"
key="$(printf '%s' "$key_text" | sha256sum | cut -c1-16)"
prefix="$(deps_cache_root)/windows-x64/$key"
export TUMBLECRAG_WINDOWS_PREFIX="$prefix"

build_library() {  # source package, cmake options
  local pkg="$1" src work
  shift
  src="$(debian_source_dir "$pkg")"
  # Debian's freetype source carries the demos and documents beside the library's tree.
  [ -f "$src/CMakeLists.txt" ] || src="$(dirname "$(find "$src" -maxdepth 2 -name CMakeLists.txt | head -n 1)")"
  work="$prefix.work/$pkg"
  rm -rf "$work"
  echo "== $pkg (from $src)"
  # shellcheck disable=SC2068
  PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" cmake -S "$src" -B "$work" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POLICY_DEFAULT_CMP0077=NEW $@ > "$work.log" 2>&1 \
    || { tail -n 40 "$work.log"; return 1; }
  if [ "$pkg" = zlib ]; then
    # Debian's zlib source has no win32 folder (its resource file): the static library alone.
    cmake --build "$work" -j"$jobs" --target zlibstatic >> "$work.log" 2>&1 || { tail -n 40 "$work.log"; return 1; }
    mkdir -p "$prefix/lib/pkgconfig" "$prefix/include"
    cp "$work/libzlibstatic.a" "$prefix/lib/libz.a"
    cp "$src/zlib.h" "$work/zconf.h" "$prefix/include/"
    printf '%s\n' "prefix=$prefix" 'libdir=${prefix}/lib' 'includedir=${prefix}/include' '' 'Name: zlib' \
      'Description: zlib compression library' "Version: $(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$src/zlib.h")" \
      'Libs: -L${libdir} -lz' 'Cflags: -I${includedir}' > "$prefix/lib/pkgconfig/zlib.pc"
    return 0
  fi
  cmake --build "$work" -j"$jobs" >> "$work.log" 2>&1 || { tail -n 40 "$work.log"; return 1; }
  cmake --install "$work" >> "$work.log" 2>&1 || { tail -n 40 "$work.log"; return 1; }
}

if [ -f "$prefix/.complete" ]; then
  echo "== libraries: cached in $prefix"
else
  started=$SECONDS
  rm -rf "$prefix" "$prefix.work"
  mkdir -p "$prefix" "$prefix.work"
  while IFS='|' read -r pkg options; do
    build_library "$pkg" "$options"
    # Every library links statically: only the static archives are left for the game to find.
    find "$prefix/lib" -maxdepth 1 -name '*.dll.a' -delete
    for a in "$prefix"/lib/lib*-static.a; do [ -f "$a" ] && mv "$a" "${a%-static.a}.a"; done
  done < <(library_recipes)
  # SDL's companions write a pkg-config file only for a shared build: the static ones here.
  for lib in "SDL2_ttf|sdl2 freetype2 harfbuzz" "SDL2_image|sdl2 libpng16 zlib" "SDL2_mixer|sdl2"; do
    printf '%s\n' "prefix=$prefix" 'libdir=${prefix}/lib' 'includedir=${prefix}/include' '' "Name: ${lib%%|*}" \
      "Description: ${lib%%|*}, static" 'Version: 2' "Requires: ${lib#*|}" "Libs: -L\${libdir} -l${lib%%|*}" \
      'Cflags: -I${includedir}/SDL2' > "$prefix/lib/pkgconfig/${lib%%|*}.pc"
  done
  # pow and hypot of the Linux build's C library (see scripts/windows-math/dispatch.c).
  echo "== pow and hypot from glibc"
  bash scripts/windows-math/build.sh "$(debian_source_dir glibc)" "$prefix.work/math" "$triple-gcc-posix"
  cp "$prefix.work/math/libtcmath.a" "$prefix/lib/"
  mkdir -p "$prefix/licences"
  cp "$(debian_source_dir glibc)/COPYING.LIB" "$prefix/licences/glibc-COPYING.LIB"
  rm -rf "$prefix/bin"/*.dll
  printf '%s\n' "$key_text" > "$prefix/versions.txt"
  touch "$prefix/.complete"
  rm -rf "$prefix.work"
  echo "== libraries built in $((SECONDS - started)) s"
fi

# nlohmann-json is headers only: Debian's own copy, reached without the rest of /usr/include.
json_dir="$prefix/nlohmann-json"
if [ ! -f "$json_dir/nlohmann_jsonConfig.cmake" ]; then
  mkdir -p "$json_dir/include"
  cp -r /usr/include/nlohmann "$json_dir/include/"
  cat > "$json_dir/nlohmann_jsonConfig.cmake" <<CONFIG
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "$json_dir/include")
set(nlohmann_json_VERSION "$(dpkg-query -W -f='${Version}' nlohmann-json3-dev | sed 's/-.*//')")
CONFIG
  printf 'set(PACKAGE_VERSION_COMPATIBLE TRUE)\nset(PACKAGE_VERSION_EXACT FALSE)\n' > "$json_dir/nlohmann_jsonConfigVersion.cmake"
fi

# --- 3. The asset tools natively, then the game ---------------------------------------------
echo "== native asset tools (build-windows/native)"
# The native tools find the system's libraries, never the Windows ones.
env -u PKG_CONFIG_LIBDIR cmake -S . -B "$out/native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTUMBLECRAG_TESTS=OFF -DTUMBLECRAG_BENCH=OFF -DTUMBLECRAG_BOARD=OFF > /dev/null
env -u PKG_CONFIG_LIBDIR cmake --build "$out/native" -j"$jobs" --target pack_assets gen_images gen_audio

echo "== the game for Windows (build-windows/game)"
# Built against other libraries before: CMake keeps what it found, so the folder starts anew.
if [ "$(cat "$out/game/.libraries" 2>/dev/null)" != "$prefix" ]; then rm -rf "$out/game"; fi
mkdir -p "$out/game"
echo "$prefix" > "$out/game/.libraries"
PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" cmake -S . -B "$out/game" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTUMBLECRAG_HOST_TOOLS="$out/native" -DTUMBLECRAG_TESTS=OFF -DTUMBLECRAG_BENCH=OFF -DTUMBLECRAG_BOARD=OFF \
  -DPKG_CONFIG_ARGN=--static -Dnlohmann_json_DIR="$json_dir" \
  -DTUMBLECRAG_WINDOWS_MATH="$prefix/lib/libtcmath.a" > /dev/null
PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" cmake --build "$out/game" -j"$jobs"
# The debugging symbols stay in the build; the player's copy is stripped.
"$triple-strip" -o "$out/tumblecrag.exe" "$out/game/tumblecrag.exe"

# --- 4. What a player downloads ----------------------------------------------------------------
echo "== the zip and the installer"
name="tumblecrag-0.0.0-windows-x64"
stage="$out/stage/$name"
rm -rf "$out/stage"
mkdir -p "$stage/licences"
cp "$out/tumblecrag.exe" "$stage/"
cp dist/windows/README.txt "$stage/README.txt"
cp dist/copyright "$stage/licences/tumblecrag.copyright"
while IFS='|' read -r pkg _; do
  cp "$(debian_source_dir "$pkg")/debian/copyright" "$stage/licences/$pkg.copyright"
done < <(library_recipes)
cp "$(debian_source_dir glibc)/debian/copyright" "$stage/licences/glibc.copyright"
# The MinGW runtime, GCC's runtime library and winpthreads linked in statically.
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$stage/licences/mingw-w64.copyright"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licences/gcc-mingw-w64.copyright"
# Windows' own editors open the texts with CR LF line ends.
for f in "$stage/README.txt" "$stage"/licences/*; do sed -i 's/\r*$/\r/' "$f"; done
rm -f "$out/$name.zip"
(cd "$out/stage" && zip -q -9 -r "$out/$name.zip" "$name")
if command -v makensis > /dev/null; then
  makensis -V2 -DSTAGE="$stage" -DOUTFILE="$out/$name-setup.exe" -DICON="$out/game/icons/icon.ico" \
    dist/windows/installer.nsi
fi
echo "== made $(cd "$out" && ls "$name".zip "$name"-setup.exe 2>/dev/null | tr '\n' ' ')"
echo "   tumblecrag.exe $(stat -c %s "$out/tumblecrag.exe") bytes, zip $(stat -c %s "$out/$name.zip") bytes"
