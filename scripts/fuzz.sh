#!/usr/bin/env bash
# Builds the fuzz targets and runs each on its seed corpus for a time budget, one after another.
# New inputs gather in build-fuzz/campaign/<target>/, inputs that crash in
# build-fuzz/findings/<target>/. Prints executions and coverage (edges) per target and exits
# non-zero when any target found a fault.
# Usage: fuzz.sh [SECONDS_PER_TARGET (default 300)] [TARGET...]   (targets without "fuzz_")
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-300}"
shift || true
# The build's output is kept out of the table below, but shown when the build fails.
build_log="$(mktemp)"
if ! "$root/scripts/build.sh" fuzz fuzz_all >"$build_log" 2>&1; then
  echo "fuzz: the fuzz build failed:" >&2
  grep -E -A8 'error|FAILED' "$build_log" | head -80 >&2
  rm -f "$build_log"
  exit 1
fi
rm -f "$build_log"
dir="$root/build-fuzz"
if (($# > 0)); then
  targets=("$@")
else
  targets=()
  for src in "$root"/fuzz/*.cpp; do
    name="$(basename "$src" .cpp)"
    [[ "$name" == replay_main ]] || targets+=("$name")
  done
fi

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
failed=0
printf '%-18s %12s %10s %10s %8s %s\n' target executions "edges@0" edges corpus result
for name in "${targets[@]}"; do
  work="$dir/campaign/$name"
  findings="$dir/findings/$name"
  mkdir -p "$work" "$findings"
  log="$dir/campaign/$name.log"
  status=0
  # The seeds are read, never written: new inputs go to the work corpus.
  "$dir/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$work" "$root/fuzz/corpus/$name" \
    >"$log" 2>&1 || status=$?
  inited="$(grep -m1 -o 'INITED cov: [0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')"
  final="$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || echo '?')"
  runs="$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')"
  inputs="$(find "$work" -type f | wc -l)"
  result=ok
  if ((status != 0)); then
    result="FOUND A FAULT (see $log)"
    failed=1
  fi
  printf '%-18s %12s %10s %10s %8s %s\n' "$name" "$runs" "$inited" "$final" "$inputs" "$result"
done
exit "$failed"
