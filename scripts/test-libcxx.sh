#!/usr/bin/env bash
# Builds the phone library and the core's unit suites with the compiler and C++ library of the
# phone's toolchain generation (clang 19 and libc++ 19, from Debian), and runs the suites and the
# JNI tests. The C++ libraries they link are built the same way first (scripts/libcxx-deps.sh,
# cached). __ANDROID_API__ is set to the phone's lowest API level, so code that depends on the
# level takes the phone's side, and the phone library may import only the C library functions of
# scripts/phone-libc-imports.txt, which that level has.
# Usage: test-libcxx.sh [suite...]   (default: engine board storage progress host)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$root/build-libcxx"
min_api=21
suites=("$@")
if ((${#suites[@]} == 0)); then suites=(engine board storage progress host); fi
targets=(minegrid_jni minegrid_jni_roundtrip sdl_platform_standin jni_java jni_java_shrunk)
for suite in "${suites[@]}"; do targets+=("test_$suite"); done
"$root/scripts/setup.sh"
prefix="$("$root/scripts/libcxx-deps.sh")"
args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMINEGRID_TESTS=ON -DMINEGRID_BENCH=OFF
      -DCMAKE_C_COMPILER=clang-19 -DCMAKE_CXX_COMPILER=clang++-19
      "-DCMAKE_CXX_FLAGS=-stdlib=libc++ -D__ANDROID_API__=$min_api"
      -DCMAKE_EXE_LINKER_FLAGS=-stdlib=libc++ -DCMAKE_SHARED_LINKER_FLAGS=-stdlib=libc++
      -DCMAKE_PREFIX_PATH="$prefix")
if [[ "${CI:-}" == "true" ]]; then args+=(-DMINEGRID_WERROR=ON); fi
if command -v ccache >/dev/null; then
  args+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
PKG_CONFIG_PATH="$prefix/lib/pkgconfig" cmake -S "$root" -B "$dir" "${args[@]}" >/dev/null
cmake --build "$dir" --target "${targets[@]}" -- -l "$(($(nproc) * 2))"
library="$dir/host/jni/libminegrid_jni.so"
# Nothing of Debian's libstdc++ builds may be linked in: the two libraries' types differ.
for binary in "$library" "$dir"/tests/*/test_*; do
  [[ -x "$binary" ]] || continue
  if readelf -d "$binary" | grep -q 'libstdc++'; then
    echo "test-libcxx: $binary links libstdc++" >&2
    exit 1
  fi
done
# Every C library function the phone library calls must exist at the lowest API level.
mapfile -t unknown < <(nm -D --undefined-only "$library" | awk '{sub(/@.*/, "", $2); print $2}' |
  grep -Ev '^(_Z|SDL_|png_|WebP|__cxa_|_Unwind_|__dynamic_cast$|__gxx_personality|_ITM_|__gmon_start__$)' |
  grep -vxF -f <(grep -v '^#' "$root/scripts/phone-libc-imports.txt") || true)
if ((${#unknown[@]} > 0)); then
  echo "test-libcxx: the phone library calls what API level $min_api lacks: ${unknown[*]}" >&2
  exit 1
fi
labels="$(IFS='|'; echo "${suites[*]}")"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" -L "^($labels)\$"
ctest --test-dir "$dir" --output-on-failure -R '^Jni'
