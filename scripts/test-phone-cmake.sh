#!/usr/bin/env bash
# The phone project's native build (host/jni/android/CMakeLists.txt) over the source trees the
# phone build uses, from Debian's source packages (cached), configured twice as every re-sync of
# the phone project does, then built with clang 19 and libc++ 19 for this machine: the project
# itself checks the kind of every library it adds, so a second configure that changes one fails.
# Debian's SDL2_ttf source comes without its vendored FreeType, so this build takes the system's;
# the phone build uses the vendored one.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$root/build-phone-cmake"
cache="${MINEGRID_CACHE:-$HOME/.cache/minegrid}"
"$root/scripts/setup.sh"
third="$cache/phone-third-party"
mkdir -p "$third/fast_float/include"
for pair in SDL2:libsdl2 SDL2_mixer:libsdl2-mixer SDL2_ttf:libsdl2-ttf libpng:libpng1.6 \
            libwebp:libwebp jsoncpp:libjsoncpp pugixml:pugixml; do
  ln -sfn "$("$root/scripts/debian-source.sh" "${pair%%:*}" "${pair#*:}")" "$third/${pair%%:*}"
done
ln -sfn /usr/include/fast_float "$third/fast_float/include/fast_float"
args=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang-19
      -DCMAKE_CXX_COMPILER=clang++-19 -DCMAKE_CXX_FLAGS=-stdlib=libc++
      -DCMAKE_SHARED_LINKER_FLAGS=-stdlib=libc++ -DCMAKE_EXE_LINKER_FLAGS=-stdlib=libc++
      -DMINEGRID_ROOT="$root" -DMINEGRID_THIRD_PARTY="$third" -DSDL2TTF_VENDORED=OFF)
if command -v ccache >/dev/null; then
  args+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
rm -rf "$dir" && mkdir -p "$dir"
for pass in first second; do
  echo "test-phone-cmake: $pass configure"
  cmake -S "$root/host/jni/android" -B "$dir" "${args[@]}" >"$dir/configure-$pass.log" 2>&1 || {
    cat "$dir/configure-$pass.log" >&2
    exit 1
  }
done
cmake --build "$dir" --target minegrid_jni SDL2_mixer SDL2_ttf -- -l "$(($(nproc) * 2))"
echo "test-phone-cmake: the phone project built libminegrid_jni.so and the shared SDL2, SDL2_mixer and SDL2_ttf"
