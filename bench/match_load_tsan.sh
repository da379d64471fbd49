#!/usr/bin/env bash
# The match service under ThreadSanitizer while it carries load: a broker with the project's
# configuration, the service built with the sanitizer (build-tsan), MATCHES (300) matches of
# match_load's bots at RATE (2) moves per player per second beside FLOOD (300) connections that
# flood match-code look-ups, for SECONDS (15); then SIGTERM, as at an ordinary shutdown, whose
# ordering of the broker's delivery thread against the core is part of what is checked. Fails
# when the sanitizer reported anything, and prints the reports.
#   bench/match_load_tsan.sh
# It builds build-tsan's minegrid-match and the release build's match_load itself.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
matches="${MATCHES:-300}"
rate="${RATE:-2}"
floods="${FLOOD:-300}"
seconds="${SECONDS_PER_RUN:-15}"
# Quiet builds that show their output when they fail.
build() {
  local log
  log="$(mktemp)"
  "$root/scripts/build.sh" "$@" >"$log" 2>&1 || { cat "$log"; rm -f "$log"; exit 1; }
  rm -f "$log"
}
build tsan minegrid-match
build release match_load
work="$(mktemp -d)"
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null; rm -rf "$work"' EXIT
PATH="/usr/sbin:$PATH"

"$root/server/broker/make-credentials.sh" "$work/broker"
nats-server -c "$work/broker/broker.conf" -p -1 --ports_file_dir "$work/broker" >"$work/nats.log" 2>&1 &
pids+=($!)
until ls "$work/broker"/*.ports >/dev/null 2>&1; do sleep 0.1; done
url="$(grep -o 'nats://[0-9.:]*' "$work/broker"/*.ports | head -1)"

TSAN_OPTIONS="halt_on_error=0 second_deadlock_stack=1" "$root/build-tsan/minegrid-match" \
  --nats "$url" --broker-credentials "$work/broker/service.credentials" \
  --port-file "$work/port" 2>"$work/service.log" &
service=$!
pids+=("$service")
until [[ -s "$work/port" ]]; do
  sleep 0.1
  kill -0 "$service" 2>/dev/null || { cat "$work/service.log"; exit 1; }
done

"$root/build/bench/match_load" "$(cat "$work/port")" "$matches" "$seconds" "$rate" move "$floods" \
  >"$work/load.out" 2>"$work/load.err" || { echo "match_load failed: $(tail -1 "$work/load.err")"; exit 1; }
kill -TERM "$service"
wait "$service" || true

reports="$(grep -c 'WARNING: ThreadSanitizer' "$work/service.log" || true)"
awk '{ v[$1] = $2 } END { printf "relayed/s %s, p50 %s ms, p99 %s ms\n", v["relayed_per_second"], v["latency_p50_ms"], v["latency_p99_ms"] }' "$work/load.out"
echo "ThreadSanitizer reports: $reports"
if ((reports > 0)); then
  cat "$work/service.log"
  exit 1
fi
