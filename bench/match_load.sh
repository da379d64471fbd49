#!/usr/bin/env bash
# The match service under load: a broker on a free loopback port, one match service, and
# match_load's bots holding MATCHES concurrent matches for SECONDS. Prints the matches held,
# messages per second, relay latency p50/p99, and the service's CPU and memory growth per
# thousand matches. Usage: bench/match_load.sh [MATCHES...] (build with scripts/build.sh first)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
seconds="${SECONDS_PER_RUN:-20}"
rate="${RATE:-0.5}"
work="$(mktemp -d)"
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null; rm -rf "$work"' EXIT
PATH="/usr/sbin:$PATH"
ticks="$(getconf CLK_TCK)"
cpu_seconds() { awk -v t="$ticks" '{ print ($14 + $15) / t }' "/proc/$1/stat"; }
rss_kib() { awk '/VmRSS/ { print $2 }' "/proc/$1/status"; }

for matches in "${@:-1000 4000 8000}"; do
  rm -f "$work"/*.ports "$work/port"
  [[ -f "$work/broker.conf" ]] || "$root/server/broker/make-credentials.sh" "$work"
  nats-server -c "$work/broker.conf" -p -1 --ports_file_dir "$work" >"$work/nats.log" 2>&1 &
  broker=$!
  pids+=("$broker")
  until ls "$work"/*.ports >/dev/null 2>&1; do sleep 0.1; done
  sleep 0.2
  url="$(grep -o 'nats://[0-9.:]*' "$work"/*.ports | head -1)"
  "$build/minegrid-match" --nats "$url" --broker-credentials "$work/service.credentials" \
    --port-file "$work/port" 2>"$work/service.log" &
  service=$!
  pids+=("$service")
  until [[ -s "$work/port" ]]; do sleep 0.1; done
  rss0="$(rss_kib "$service")"
  cpu0="$(cpu_seconds "$service")"
  broker_cpu0="$(cpu_seconds "$broker")"
  "$build/bench/match_load" "$(cat "$work/port")" "$matches" "$seconds" "$rate" >"$work/out" 2>"$work/err" &
  load=$!
  # Memory and CPU once every match is held, over the measured window only.
  until grep -q held "$work/err" 2>/dev/null; do sleep 0.1; kill -0 "$load" 2>/dev/null || break; done
  cpu1="$(cpu_seconds "$service")"
  broker_cpu1="$(cpu_seconds "$broker")"
  wait "$load"
  cpu2="$(cpu_seconds "$service")"
  broker_cpu2="$(cpu_seconds "$broker")"
  rss1="$(rss_kib "$service")"
  cat "$work/out"
  measured="$(awk '/^seconds/ { print $2 }' "$work/out")"
  awk -v m="$matches" -v r0="$rss0" -v r1="$rss1" -v c1="$cpu1" -v c2="$cpu2" -v b1="$broker_cpu1" \
    -v b2="$broker_cpu2" -v s="$measured" 'BEGIN {
      printf "service_cpu_percent %.1f\nservice_cpu_percent_per_1000_matches %.2f\n", 100 * (c2 - c1) / s, 100 * (c2 - c1) / s / (m / 1000)
      printf "broker_cpu_percent %.1f\n", 100 * (b2 - b1) / s
      printf "service_rss_mib %.1f\nservice_rss_mib_per_1000_matches %.2f\n---\n", r1 / 1024, (r1 - r0) / 1024 / (m / 1000)
    }'
  kill "$service" "$broker"
  wait "$service" "$broker" 2>/dev/null || true
done
