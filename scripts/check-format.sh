#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what .clang-format makes of it; lists those files.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run -Werror "${files[@]}" 2>/tmp/minegrid-format.$$; then
  grep -oE '^[^:]+\.(cpp|h)' /tmp/minegrid-format.$$ | sort -u | sed 's/^/format differs: /' >&2
  rm -f /tmp/minegrid-format.$$
  echo "run: git ls-files '*.cpp' '*.h' | xargs clang-format -i" >&2
  exit 1
fi
rm -f /tmp/minegrid-format.$$
