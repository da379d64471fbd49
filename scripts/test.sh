#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test. Usage: test.sh [release|asan|tsan]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
flavour="${1:-release}"
"$root/scripts/setup.sh"
MINEGRID_TESTS=ON "$root/scripts/build.sh" "$flavour"
case "$flavour" in
  release) dir="$root/build" ;;
  *) dir="$root/build-$flavour" ;;
esac
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
