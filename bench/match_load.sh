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
#   bench/match_load.sh --instances "2 4" [MATCHES]
#     one broker and 2, then 4, service instances on it sharing the lobby, MATCHES (20000)
#     matches split evenly between them, each share played by a load process of its own on its
#     instance's gateway (a process holds at most about 10,000 matches, a service about 9,900:
#     the descriptor limit); all processes measure one window together. One row per count:
#     p50/p99 over every process's latencies, relayed/s in all, each instance's CPU and RSS at
#     the end. With BASELINE (an earlier build that already replays moves) each count is run
#     with it too, right after.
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

if [[ "${1:-}" == --instances ]]; then
  counts="$2"
  matches="${3:-20000}"
  # instances LABEL SERVICE COUNT: one measured run of COUNT instances on a fresh broker.
  instances() {
    local label="$1" binary="$2" count="$3" dir="$work/instances"
    rm -rf "$dir"
    mkdir -p "$dir"
    "$root/server/broker/make-credentials.sh" "$dir/broker"
    nats-server -c "$dir/broker/broker.conf" -p -1 --ports_file_dir "$dir/broker" \
      >"$dir/nats.log" 2>&1 &
    local broker=$!
    pids+=("$broker")
    until ls "$dir/broker"/*.ports >/dev/null 2>&1; do sleep 0.1; done
    sleep 0.2
    local url k services=() ports=() loads=() share=$((matches / count))
    url="$(grep -o 'nats://[0-9.:]*' "$dir/broker"/*.ports | head -1)"
    # One instance after another: instances that make the broker's buckets at the same moment
    # on a fresh broker may refuse to start.
    for ((k = 0; k < count; k++)); do
      "$binary" --nats "$url" --broker-credentials "$dir/broker/service.credentials" \
        --port-file "$dir/port-$k" 2>"$dir/service-$k.log" &
      services+=($!)
      pids+=($!)
      until [[ -s "$dir/port-$k" ]]; do
        sleep 0.1
        if ! kill -0 "${services[k]}" 2>/dev/null; then
          printf '%-7s %-9s %-7s failed: %s\n' "$label" "$count" "$matches" "$(tail -1 "$dir/service-$k.log")"
          kill "${services[@]}" "$broker" 2>/dev/null || true
          wait "${services[@]}" "$broker" 2>/dev/null || true
          return
        fi
      done
      ports+=("$(cat "$dir/port-$k")")
    done
    # One process after another, each once the one before holds all its matches, so that no
    # match pairs bots of two processes (each measures only its own pairs).
    for ((k = 0; k < count; k++)); do
      MATCH_LOAD_GO="$dir/go" MATCH_LOAD_SAMPLES="$dir/samples-$k" "$build/bench/match_load" \
        "${ports[k]}" "$share" "$seconds" "$rate" move 0 >"$dir/out-$k" 2>"$dir/err-$k" &
      loads+=($!)
      pids+=($!)
      until grep -q held "$dir/err-$k" 2>/dev/null; do
        sleep 0.2
        kill -0 "${loads[k]}" 2>/dev/null || break
      done
    done
    local cpu1=() cpu2=() rss=() failed=0
    for pid in "${services[@]}"; do cpu1+=("$(cpu_seconds "$pid")"); done
    touch "$dir/go"
    sleep "$(awk -v s="$seconds" 'BEGIN { print s - 0.5 }')"
    for pid in "${services[@]}"; do
      cpu2+=("$(cpu_seconds "$pid")")
      rss+=("$(awk -v r="$(rss_kib "$pid")" 'BEGIN { printf "%.0f", r / 1024 }')")
    done
    for pid in "${loads[@]}"; do wait "$pid" || failed=1; done
    local cpu_list=""
    for ((k = 0; k < count; k++)); do
      cpu_list+="${cpu_list:+,}$(awk -v a="${cpu1[k]}" -v b="${cpu2[k]}" -v s="$seconds" \
        'BEGIN { printf "%.0f", 100 * (b - a) / (s - 0.5) }')"
    done
    if ((failed)); then
      printf '%-7s %-9s %-7s failed: %s\n' "$label" "$count" "$matches" "$(tail -qn1 "$dir"/err-* | head -1)"
    else
      local relayed latency
      relayed="$(awk '$1 == "relayed_per_second" { t += $2 } END { printf "%.0f", t }' "$dir"/out-*)"
      latency="$(sort -n "$dir"/samples-* | awk '{ v[NR] = $1 } END {
        printf "%.2f %.2f", v[int((NR - 1) * 0.5) + 1], v[int((NR - 1) * 0.99) + 1] }')"
      printf '%-7s %-9s %-7s %-8s %-8s %-10s %-22s %s\n' "$label" "$count" "$matches" \
        ${latency} "$relayed" "$cpu_list" "$(IFS=,; echo "${rss[*]}")"
    fi
    kill "${services[@]}" "$broker" 2>/dev/null || true
    wait "${services[@]}" "$broker" 2>/dev/null || true
  }
  printf '%-7s %-9s %-7s %-8s %-8s %-10s %-22s %s\n' build instances matches p50_ms p99_ms \
    relayed/s cpu%_per_instance rss_mib_per_instance
  for count in $counts; do
    instances now "$build/minegrid-match" "$count"
    [[ -z "${BASELINE:-}" ]] || instances before "$BASELINE" "$count"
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
