#!/usr/bin/env bash
# Runs every GoogleTest suite of a build once in one process, in a shuffled order, so a test that
# leans on what another left behind fails. The seed is printed; MINEGRID_SHUFFLE_SEED replays it.
# Usage: test-shuffled.sh [build dir]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
seed="${MINEGRID_SHUFFLE_SEED:-$(( (RANDOM << 15 | RANDOM) % 99999 + 1 ))}"
echo "test-shuffled: seed $seed (MINEGRID_SHUFFLE_SEED=$seed replays it)"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
failed=()
while IFS= read -r suite; do
  name="$(basename "$suite")"
  # Run where CTest runs it, with a data folder of its own, as CTest gives each suite.
  if ! (cd "$(dirname "$suite")" && MINEGRID_DATA_DIR="$data/$name" \
        "./$name" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1 >"$data/$name.log" 2>&1); then
    failed+=("$name")
    cat "$data/$name.log"
  fi
done < <(find "$build" -name 'test_*' -type f -executable | sort)
if ((${#failed[@]} > 0)); then
  echo "test-shuffled: seed $seed failed in: ${failed[*]}"
  exit 1
fi
echo "test-shuffled: every suite passed in one process (seed $seed)"
