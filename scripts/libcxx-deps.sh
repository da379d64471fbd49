#!/usr/bin/env bash
# The C++ libraries the core links (GoogleTest, jsoncpp, pugixml), built with clang-19 against
# libc++ 19, the compiler and C++ library of the phone's toolchain: a C++ library's interface
# (std::string and the rest) differs between libc++ and Debian's libstdc++ builds. Their sources
# come from Debian (GoogleTest from libgtest-dev, the others as Debian source packages) and are
# built once into ~/.cache/minegrid/libcxx19. Prints the install prefix.
set -euo pipefail
cache="${MINEGRID_CACHE:-$HOME/.cache/minegrid}/libcxx19"
prefix="$cache/prefix"
sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi

# Debian's source packages need a deb-src entry for the release.
source_list=/etc/apt/sources.list.d/minegrid-deb-src.sources
need_sources() {
  [[ -f "$source_list" ]] && return
  echo "libcxx-deps: adding Debian's source archive" >&2
  $sudo tee "$source_list" >/dev/null <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $(. /etc/os-release && echo "$VERSION_CODENAME")
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  $sudo apt-get update -qq >&2
}

# unpack NAME PACKAGE: the upstream tree of a Debian source package, as $cache/src/NAME.
unpack() {
  local name=$1 package=$2
  [[ -d "$cache/src/$name" ]] && return
  need_sources
  local download="$cache/download/$name"
  rm -rf "$download" && mkdir -p "$download" "$cache/src"
  (cd "$download" && apt-get source --download-only -qq "$package" >&2 2>/dev/null)
  local tree="$cache/src/$name.partial"
  rm -rf "$tree" && mkdir -p "$tree"
  tar -xf "$download"/*.orig.tar.* -C "$tree" --strip-components=1
  mv "$tree" "$cache/src/$name"
}

# build NAME SOURCE [cmake options...]: built and installed once into the prefix.
build() {
  local name=$1 source=$2
  shift 2
  [[ -f "$cache/$name.done" ]] && return
  echo "libcxx-deps: building $name with clang-19 and libc++" >&2
  cmake -S "$source" -B "$cache/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang-19 -DCMAKE_CXX_COMPILER=clang++-19 \
    -DCMAKE_CXX_FLAGS=-stdlib=libc++ -DCMAKE_EXE_LINKER_FLAGS=-stdlib=libc++ \
    -DCMAKE_SHARED_LINKER_FLAGS=-stdlib=libc++ -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib "$@" >/dev/null
  cmake --build "$cache/build/$name" --target install >/dev/null
  touch "$cache/$name.done"
}

mkdir -p "$cache"
build googletest /usr/src/googletest -DBUILD_GMOCK=ON
unpack jsoncpp libjsoncpp
build jsoncpp "$cache/src/jsoncpp" -DJSONCPP_WITH_TESTS=OFF -DJSONCPP_WITH_POST_BUILD_UNITTEST=OFF \
  -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON -DBUILD_OBJECT_LIBS=OFF
unpack pugixml pugixml
build pugixml "$cache/src/pugixml"
echo "$prefix"
