#!/usr/bin/env bash
# Builds the core (engine and game) for arm64 with Debian's cross compiler, with the unit suites
# that need no window (rules, store, progress, host), and runs them under qemu's user-mode
# emulator. Among them, SaveBytes checks that the save files are byte for byte those of the
# x86-64 build. Usage: test-arm64.sh [suite...]   (default: board storage progress host)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$root/build-arm64"
suites=("$@")
if ((${#suites[@]} == 0)); then suites=(board storage progress host); fi
targets=()
for suite in "${suites[@]}"; do targets+=("test_$suite"); done
"$root/scripts/setup-arm64.sh"
args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMINEGRID_CORE_ONLY=ON
      -DCMAKE_TOOLCHAIN_FILE="$root/scripts/arm64-toolchain.cmake")
if [[ "${CI:-}" == "true" ]]; then args+=(-DMINEGRID_WERROR=ON); fi
cmake -S "$root" -B "$dir" "${args[@]}" >/dev/null
cmake --build "$dir" --target "${targets[@]}"
# The suites built here, by their folder's label.
labels="$(IFS='|'; echo "${suites[*]}")"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" -L "^($labels)\$" -E '_NOT_BUILT$'
