#!/usr/bin/env bash
# The third-party libraries of the browser build (SDL2, SDL2_ttf over FreeType, SDL2_mixer with Ogg
# Vorbis only, libpng over zlib, libwebp, jsoncpp, pugixml), built as static WebAssembly libraries
# with Debian's emscripten from Debian's source packages of the versions the desktop links
# (fetched by scripts/debian-source.sh). Emscripten's own ports are downloaded on first use, which
# this build must not depend on, so none is used. Built once into
# ~/.cache/minegrid/web-<versions>; prints the install prefix.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# Debian's emscripten finds its JavaScript modules (acorn) among Debian's node packages.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
versions="em3.1.6-sdl2.26.5-ttf2.20.1-ft2.12.1-mixer2.6.2-ogg1.3.5-vorbis1.3.7-png1.6.39"
versions+="-z1.2.13-webp1.2.4-jsoncpp1.9.5-pugixml1.13"
# A change of how a library is built raises the recipe number, so an older cache is not reused.
recipe=2
cache="${MINEGRID_CACHE:-$HOME/.cache/minegrid}/web-$versions-r$recipe"
prefix="$cache/prefix"
jobs="$(nproc)"

# source NAME PACKAGE: the unpacked upstream tree of a Debian source package.
source_tree() { "$here/debian-source.sh" "$1" "$2"; }

# build NAME SOURCE [cmake options...]: configured with emcmake, installed once into the prefix.
build() {
  local name=$1 source=$2
  shift 2
  [[ -f "$cache/$name.done" ]] && return
  echo "web-deps: building $name with emscripten" >&2
  rm -rf "$cache/build/$name"
  emcmake cmake -S "$source" -B "$cache/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$cache/$name.log" 2>&1 ||
    { tail -30 "$cache/$name.log" >&2; exit 1; }
  cmake --build "$cache/build/$name" --target install -- -j "$jobs" >>"$cache/$name.log" 2>&1 ||
    { tail -30 "$cache/$name.log" >&2; exit 1; }
  touch "$cache/$name.done"
}

mkdir -p "$cache"
# zlib's CMake project builds its shared and static library under one name, which collide when
# emscripten turns the shared one static too; its own configure script builds the static one.
if [[ ! -f "$cache/zlib.done" ]]; then
  echo "web-deps: building zlib with emscripten" >&2
  rm -rf "$cache/build/zlib" && mkdir -p "$cache/build"
  cp -r "$(source_tree zlib zlib)" "$cache/build/zlib"
  (cd "$cache/build/zlib" && emconfigure ./configure --static --prefix="$prefix" &&
    emmake make -j "$jobs" install) >"$cache/zlib.log" 2>&1 || { tail -30 "$cache/zlib.log" >&2; exit 1; }
  touch "$cache/zlib.done"
fi
build libpng "$(source_tree libpng libpng1.6)" -DPNG_SHARED=OFF -DPNG_TESTS=OFF \
  -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_ROOT="$prefix"
# FreeType on the zlib above: its own copy would define zlib's symbols a second time.
build freetype "$(source_tree freetype freetype)" -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix" -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
# CMake reads a type's size out of the compiled probe, which emscripten's output does not hold in
# a form it finds: libogg's sizes are given.
sizes=()
for pair in INT16:2 UINT16:2 U_INT16:2 INT32:4 UINT32:4 U_INT32:4 INT64:8 SHORT:2 INT:4 LONG:4 LONG_LONG:8; do
  sizes+=(-DHAVE_${pair%%:*}_SIZE=TRUE -D${pair%%:*}_SIZE=${pair#*:})
done
build libogg "$(source_tree libogg libogg)" -DINSTALL_DOCS=OFF "${sizes[@]}"
build libvorbis "$(source_tree libvorbis libvorbis)"
build SDL2 "$(source_tree SDL2 libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
build SDL2_ttf "$(source_tree SDL2_ttf libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF \
  -DSDL2TTF_HARFBUZZ=OFF
build SDL2_mixer "$(source_tree SDL2_mixer libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VORBIS=VORBISFILE \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_CMD=OFF
build libwebp "$(source_tree libwebp libwebp)" -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF \
  -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF \
  -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF \
  -DWEBP_BUILD_EXTRAS=OFF -DWEBP_USE_THREAD=OFF
build jsoncpp "$(source_tree jsoncpp libjsoncpp)" -DJSONCPP_WITH_TESTS=OFF \
  -DJSONCPP_WITH_POST_BUILD_UNITTEST=OFF -DBUILD_STATIC_LIBS=ON -DBUILD_OBJECT_LIBS=OFF
build pugixml "$(source_tree pugixml pugixml)"
echo "$prefix"
