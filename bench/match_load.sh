#!/usr/bin/env bash
# The match service under load: match_load's bots holding MATCHES concurrent matches for SECONDS.
#   bench/match_load.sh [MATCHES...]
#     one broker on a free loopback port and one match service for each size, then
#     FLOOD_MATCHES (500) matches while FLOOD (5000) connections flood match-code look-ups; one
#     row per run: relay latency p50/p99, relayed messages per second, the service's CPU over the
#     measured window and its memory at the end. With BASELINE=path/to/an/earlier/minegrid-match
#     each run is made with it too, in the same minutes, on a broker as that build expects it (no
#     account, no JetStream) and with the counter messages it relays; BASELINE_WIRE=move runs
#     it as this build is run instead (an earlier build that already replays moves).
#   bench/match_load.sh --cluster "1 2 3" [MATCHES]
#     a three-node cluster (server/cluster/start.sh) with 1, then 2, then 3 instances, a fresh
#     cluster for each, the bots spread over the instances' gateways; prints one row per count:
#     matches held, messages relayed per second, p50/p99, each instance's CPU, the nodes' CPU and
#     the matches lost. KILL_AT=S kills the last instance (kill -9) S seconds into the measured
#     window of the runs with two instances or more: its players rejoin through the others.
# SECONDS_PER_RUN (20) and RATE (counter changes per player per second, 0.5) set the load.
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

# run LABEL SERVICE MATCHES FLOOD: one measured run on a fresh broker.
run() {
  local label="$1" binary="$2" matches="$3" floods="$4" protocol=move
  rm -rf "$work/broker" "$work/port"
  if [[ "$label" == before && "${BASELINE_WIRE:-counter}" == counter ]]; then
    protocol=counter
    mkdir -p "$work/broker"
    nats-server -a 127.0.0.1 -p -1 --ports_file_dir "$work/broker" >"$work/nats.log" 2>&1 &
  else
    "$root/server/broker/make-credentials.sh" "$work/broker"
    nats-server -c "$work/broker/broker.conf" -p -1 --ports_file_dir "$work/broker" \
      >"$work/nats.log" 2>&1 &
  fi
  local broker=$!
  pids+=("$broker")
  until ls "$work/broker"/*.ports >/dev/null 2>&1; do sleep 0.1; done
  sleep 0.2
  local url args=()
  url="$(grep -o 'nats://[0-9.:]*' "$work/broker"/*.ports | head -1)"
  [[ "$protocol" == counter ]] || args=(--broker-credentials "$work/broker/service.credentials")
  "$binary" --nats "$url" "${args[@]}" --port-file "$work/port" 2>"$work/service.log" &
  local service=$!
  pids+=("$service")
  until [[ -s "$work/port" ]]; do sleep 0.1; done
  rm -f "$work/err"
  "$build/bench/match_load" "$(cat "$work/port")" "$matches" "$seconds" "$rate" "$protocol" \
    "$floods" >"$work/out" 2>"$work/err" &
  local load=$!
  # CPU over the measured window only; memory at its end.
  await_held "$load"
  local cpu1 cpu2 rss
  cpu1="$(cpu_seconds "$service")"
  if wait "$load"; then
    cpu2="$(cpu_seconds "$service")"
    rss="$(rss_kib "$service")"
    awk -v l="$label" -v m="$matches" -v f="$floods" -v c1="$cpu1" -v c2="$cpu2" -v r="$rss" '
      { v[$1] = $2 }
      END {
        printf "%-7s %8d %6d %10.2f %10.2f %9.0f %8.1f %8.1f\n", l, m, f, v["latency_p50_ms"],
          v["latency_p99_ms"], v["relayed_per_second"], 100 * (c2 - c1) / v["seconds"], r / 1024
      }' "$work/out"
  else
    printf "%-7s %8d %6d   failed: %s\n" "$label" "$matches" "$floods" "$(tail -1 "$work/err")"
  fi
  kill "$service" "$broker" 2>/dev/null || true
  wait "$service" "$broker" 2>/dev/null || true
}

printf "%-7s %8s %6s %10s %10s %9s %8s %8s\n" build matches flood p50_ms p99_ms relayed/s cpu_% rss_mib
for matches in "${@:-1000 5000 20000}"; do
  run now "$build/minegrid-match" "$matches" 0
  [[ -z "${BASELINE:-}" ]] || run before "$BASELINE" "$matches" 0
done
run now "$build/minegrid-match" "${FLOOD_MATCHES:-500}" "${FLOOD:-5000}"
[[ -z "${BASELINE:-}" ]] || run before "$BASELINE" "${FLOOD_MATCHES:-500}" "${FLOOD:-5000}"
