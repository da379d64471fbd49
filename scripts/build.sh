#!/usr/bin/env bash
# Configures and builds one build tree. Usage: build.sh [release|asan|tsan|fuzz|web] [cmake targets...]
# web: the game as a page, built with emscripten into build-web/web/ (scripts/web-deps.sh first).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
flavour="${1:-release}"
shift || true
args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [[ "${CI:-}" == "true" ]]; then args+=(-DMINEGRID_WERROR=ON); fi
# ON (test.sh), OFF, or AUTO: the tests are built when GoogleTest is installed.
args+=(-DMINEGRID_TESTS="${MINEGRID_TESTS:-AUTO}")
# Compiles are cached outside the tree when ccache is installed, so a rebuild after switching
# branches or a fresh build directory of the same checkout reuses them.
configure=(cmake)
if [[ "$flavour" != web ]] && command -v ccache >/dev/null; then
  args+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
case "$flavour" in
  release) dir="$root/build" ;;
  asan) dir="$root/build-asan"; args+=(-DMINEGRID_SANITIZE=ON -DMINEGRID_BENCH=OFF) ;;
  tsan) dir="$root/build-tsan"; args+=(-DMINEGRID_TSAN=ON -DMINEGRID_BENCH=OFF) ;;
  fuzz) dir="$root/build-fuzz"; args+=(-DMINEGRID_FUZZ=ON -DMINEGRID_BENCH=OFF
                                        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
  web) dir="$root/build-web"
       # Debian's emscripten finds its JavaScript modules among Debian's node packages.
       export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
       args=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DMINEGRID_TESTS=OFF -DMINEGRID_BENCH=OFF
             -DMINEGRID_WEB_PREFIX="$("$root/scripts/web-deps.sh")")
       if [[ "${CI:-}" == "true" ]]; then args+=(-DMINEGRID_WERROR=ON); fi
       configure=(emcmake cmake) ;;
  *) echo "build.sh: unknown flavour '$flavour'" >&2; exit 2 ;;
esac
"${configure[@]}" -S "$root" -B "$dir" "${args[@]}" >/dev/null
# Start no new compile while the machine is loaded beyond twice its cores.
limit=(-- -l "$(($(nproc) * 2))")
if (($# > 0)); then
  cmake --build "$dir" --target "$@" "${limit[@]}"
else
  cmake --build "$dir" "${limit[@]}"
fi
