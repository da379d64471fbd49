#!/usr/bin/env bash
# The match service under load: match_load's bots holding MATCHES concurrent matches for SECONDS.
#   bench/match_load.sh [MATCHES...]
#     one broker on a free loopback port and one match service; prints the matches held,
#     messages per second, relay latency p50/p99, and the service's CPU and memory growth per
#     thousand matches.
#   bench/match_load.sh --cluster "1 2 3" [MATCHES]
#     a three-node cluster (server/cluster/start.sh) with 1, then 2, then 3 instances, a fresh
#     cluster for each, the bots spread over the instances' gateways; prints one row per count:
#     matches held, messages relayed per second, p50/p99, each instance's CPU, the nodes' CPU and
#     the matches lost. KILL_AT=S kills the last instance (kill -9) S seconds into the measured
#     window of the runs with two instances or more: its players rejoin through the others.
# SECONDS_PER_RUN (20) and RATE (messages per player per second, 0.5) set the load.
# Build with scripts/build.sh first.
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
cpu_seconds() { awk -v t="$ticks" '{ print ($14 + $15) / t }' "/proc/$1/stat" 2>/dev/null || echo 0; }
rss_kib() { awk '/VmRSS/ { print $2 }' "/proc/$1/status"; }
# Waits until match_load says every match is held (or has ended).
await_held() { until grep -q held "$work/err" 2>/dev/null; do sleep 0.1; kill -0 "$1" 2>/dev/null || break; done; }

if [[ "${1:-}" == --cluster ]]; then
  counts="$2"
  matches="${3:-2000}"
  printf '%-9s %-7s %-6s %-11s %-8s %-8s %-22s %-10s %s\n' instances matches held relayed/s p50_ms \
    p99_ms cpu%_per_instance nodes_cpu% lost
  for count in $counts; do
    dir="$work/cluster-$count"
    "$root/server/cluster/start.sh" -n "$count" -d "$dir" -m "$build/minegrid-match" >"$work/cluster.log" 2>&1 &
    cluster=$!
    pids+=("$cluster")
    until [[ -f "$dir/ready" ]]; do sleep 0.2; kill -0 "$cluster" || { cat "$work/cluster.log"; exit 1; }; done
    ports="$(tr ',' '\n' <"$dir/gateways" | sed 's/.*://' | paste -sd,)"
    instance_pids=()
    for ((n = 0; n < count; n++)); do instance_pids+=("$(cat "$dir/instance-$n.pid")"); done
    node_pids=("$(cat "$dir/node-a.pid")" "$(cat "$dir/node-b.pid")" "$(cat "$dir/node-c.pid")")
    "$build/bench/match_load" "$ports" "$matches" "$seconds" "$rate" >"$work/out" 2>"$work/err" &
    load=$!
    await_held "$load"
    declare -A cpu_start=()
    for pid in "${instance_pids[@]}" "${node_pids[@]}"; do cpu_start[$pid]="$(cpu_seconds "$pid")"; done
    victim=""
    if [[ -n "${KILL_AT:-}" ]] && ((count > 1)); then
      sleep "$KILL_AT"
      victim="${instance_pids[$((count - 1))]}"
      kill -9 "$victim"
    fi
    # The CPU figures are taken just before the bots stop.
    sleep "$(awk -v s="$seconds" -v k="${KILL_AT:-0}" -v v="$victim" 'BEGIN { print (v == "" ? s : s - k) - 0.5 }')"
    cpu_list=""
    for pid in "${instance_pids[@]}"; do
      if [[ "$pid" == "$victim" ]]; then cpu_list+="${cpu_list:+,}killed"; continue; fi
      cpu_list+="${cpu_list:+,}$(awk -v a="${cpu_start[$pid]}" -v b="$(cpu_seconds "$pid")" -v s="$seconds" -v k="${KILL_AT:-0}" -v v="$victim" \
        'BEGIN { printf "%.0f", 100 * (b - a) / ((v == "" ? s : s - k) - 0.5) }')"
    done
    nodes=0
    for pid in "${node_pids[@]}"; do
      nodes="$(awk -v n="$nodes" -v a="${cpu_start[$pid]}" -v b="$(cpu_seconds "$pid")" -v s="$seconds" -v k="${KILL_AT:-0}" -v v="$victim" \
        'BEGIN { printf "%.0f", n + 100 * (b - a) / ((v == "" ? s : s - k) - 0.5) }')"
    done
    wait "$load" || true
    value() { awk -v k="$1" '$1 == k { print $2 }' "$work/out"; }
    held="$(grep -o '[0-9]* matches held' "$work/err" | cut -d' ' -f1)"
    printf '%-9s %-7s %-6s %-11s %-8s %-8s %-22s %-10s %s\n' "$count" "$matches" "${held:-0}" \
      "$(value relayed_per_second)" "$(value latency_p50_ms)" "$(value latency_p99_ms)" "$cpu_list" \
      "$nodes" "$(value matches_lost) (rejoined $(value players_rejoined))"
    kill "$cluster"
    wait "$cluster" 2>/dev/null || true
  done
  exit 0
fi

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
  await_held "$load"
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
