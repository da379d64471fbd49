#!/usr/bin/env bash
# The C++ libraries the core links (GoogleTest, jsoncpp, pugixml), built with clang-19 against
# libc++ 19, the compiler and C++ library of the phone's toolchain: a C++ library's interface
# (std::string and the rest) differs between libc++ and Debian's libstdc++ builds. Their sources
# come from Debian (GoogleTest from libgtest-dev, the others as Debian source packages, through
# scripts/debian-source.sh) and are built once into ~/.cache/minegrid/libcxx19. Prints the
# install prefix.
set -euo pipefail
cache="${MINEGRID_CACHE:-$HOME/.cache/minegrid}/libcxx19"
prefix="$cache/prefix"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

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
build jsoncpp "$("$here/debian-source.sh" jsoncpp libjsoncpp)" -DJSONCPP_WITH_TESTS=OFF \
  -DJSONCPP_WITH_POST_BUILD_UNITTEST=OFF -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON -DBUILD_OBJECT_LIBS=OFF
build pugixml "$("$here/debian-source.sh" pugixml pugixml)"
echo "$prefix"
