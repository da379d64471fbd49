#!/usr/bin/env bash
# Runs the match service on a local cluster: three nats-server nodes with JetStream (node.conf)
# and N instances of minegrid-match, instance i on node i mod 3 first with the two other nodes
# as stand-ins, the shared buckets kept in three copies. The nodes take one account, made by
# server/broker/make-credentials.sh in the directory (DIR/service.credentials for the instances)
# unless it holds one already. Runs until it gets SIGINT or SIGTERM, then
# stops everything it started. Once all is up it writes, in its directory:
#   urls             the three nodes' client URLs, comma-separated
#   gateways         the instances' gateway addresses, comma-separated (for match_server)
#   node-X.pid, node-X.url, node-X.log       X = a, b, c
#   instance-N.pid, instance-N.port, instance-N.log   N = 0, 1, ...
#   ready            last, once everything listens
# Usage: server/cluster/start.sh [-n INSTANCES] [-d DIR] [-m MINEGRID_MATCH] [-g GRACE] [-f]
#   -n  instances (default 2)
#   -d  directory for stores, logs and the files above (default: a new temporary one)
#   -m  the minegrid-match program (default: build/minegrid-match)
#   -g  rejoin grace in seconds (default 20)
#   -f  fixed ports: clients 4222-4224, routes 6222-6224, gateways 7000 on (default: free ports)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
instances=2
dir=""
service="$here/../../build/minegrid-match"
grace=20
fixed=""
while getopts "n:d:m:g:f" option; do
  case "$option" in
    n) instances="$OPTARG" ;;
    d) dir="$OPTARG" ;;
    m) service="$OPTARG" ;;
    g) grace="$OPTARG" ;;
    f) fixed=1 ;;
    *) sed -n '2,20p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
[[ -n "$dir" ]] || dir="$(mktemp -d)"
mkdir -p "$dir"
rm -f "$dir"/ready "$dir"/*.pid "$dir"/*.port "$dir"/*.url
PATH="/usr/sbin:$PATH"
command -v nats-server >/dev/null || { echo "start.sh: nats-server is not installed" >&2; exit 1; }
[[ -x "$service" ]] || { echo "start.sh: no $service (build it first)" >&2; exit 1; }

node_pids=()
instance_pids=()
# The instances first, so that none of them takes the nodes' going for a fault.
stop() {
  for pid in "${instance_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${instance_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  for pid in "${node_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap 'stop; exit 0' INT TERM
trap stop EXIT

# A port nobody on this machine listens on or talks from (by the kernel's socket tables).
used_ports() {
  local table address
  for table in /proc/net/tcp /proc/net/tcp6; do
    [[ -r "$table" ]] || continue
    while read -r _ address _; do
      [[ "$address" == *:* ]] && echo $((16#${address##*:}))
    done <"$table"
  done
}
free_port() {
  local port
  while :; do
    port=$((20000 + RANDOM % 40000))
    used_ports | grep -qx "$port" || { echo "$port"; return; }
  done
}

[[ -f "$dir/users.conf" && -f "$dir/routes.conf" ]] || "$here/../broker/make-credentials.sh" "$dir" >/dev/null
cp "$here/node.conf" "$dir/node.conf"
nodes=(a b c)
# Waits up to $2 tenths of a second for the command in $1 to succeed.
await() {
  local tries=0
  until eval "$1"; do
    sleep 0.1
    tries=$((tries + 1))
    ((tries < $2)) || return 1
  done
}
# Starts the three nodes; false when one of them exits (a route port taken meanwhile by another
# program) or does not listen within 30 s.
start_nodes() {
  declare -A route
  local i node
  for i in 0 1 2; do
    if [[ -n "$fixed" ]]; then route[${nodes[$i]}]=$((6222 + i)); else route[${nodes[$i]}]="$(free_port)"; fi
  done
  local login
  login="$(cat "$dir/routes.credentials")"
  export MG_ROUTE_A="nats://$login@127.0.0.1:${route[a]}" MG_ROUTE_B="nats://$login@127.0.0.1:${route[b]}"
  export MG_ROUTE_C="nats://$login@127.0.0.1:${route[c]}"
  node_pids=()
  for i in 0 1 2; do
    node="${nodes[$i]}"
    rm -rf "$dir/ports-$node"
    mkdir -p "$dir/store-$node" "$dir/ports-$node"
    MG_NODE="$node" MG_STORE="$dir/store-$node" MG_CLUSTER_PORT="${route[$node]}" \
      MG_CLIENT_PORT="$([[ -n "$fixed" ]] && echo $((4222 + i)) || echo -1)" \
      nats-server -c "$dir/node.conf" --ports_file_dir "$dir/ports-$node" >"$dir/node-$node.log" 2>&1 &
    node_pids+=("$!")
    echo "$!" >"$dir/node-$node.pid"
  done
  for i in 0 1 2; do
    node="${nodes[$i]}"
    await "ls '$dir/ports-$node'/*.ports >/dev/null 2>&1 || ! kill -0 ${node_pids[$i]} 2>/dev/null" 300
    ls "$dir/ports-$node"/*.ports >/dev/null 2>&1 || return 1
  done
}
for attempt in 1 2 3; do
  start_nodes && break
  for pid in "${node_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  ((attempt < 3)) || { echo "start.sh: the nodes did not start (see $dir/node-*.log)" >&2; exit 1; }
done
urls=()
for node in "${nodes[@]}"; do
  url="$(grep -o 'nats://[0-9.:]*' "$dir/ports-$node"/*.ports | head -1)"
  echo "$url" >"$dir/node-$node.url"
  urls+=("$url")
done
(IFS=,; echo "${urls[*]}") >"$dir/urls"
# JetStream takes requests once the nodes have elected a leader.
await "grep -q 'metadata leader' '$dir'/node-*.log" 300 || { echo "start.sh: the cluster elected no leader" >&2; exit 1; }

gateways=()
for ((n = 0; n < instances; n++)); do
  first=$((n % 3))
  list="${urls[$first]},${urls[$(((first + 1) % 3))]},${urls[$(((first + 2) % 3))]}"
  listen="127.0.0.1:$([[ -n "$fixed" ]] && echo $((7000 + n)) || echo 0)"
  # The buckets may still be finding their leaders: an instance that gives up is started again.
  for attempt in 1 2 3 4 5; do
    "$service" --nats "$list" --broker-credentials "$dir/service.credentials" --replicas 3 \
      --grace "$grace" --listen "$listen" \
      --port-file "$dir/instance-$n.port" >>"$dir/instance-$n.log" 2>&1 &
    pid=$!
    if await "[[ -s '$dir/instance-$n.port' ]] || ! kill -0 $pid 2>/dev/null" 300 &&
      [[ -s "$dir/instance-$n.port" ]]; then
      break
    fi
    wait "$pid" 2>/dev/null || true
    sleep 1
  done
  [[ -s "$dir/instance-$n.port" ]] || { echo "start.sh: instance $n did not start" >&2; exit 1; }
  instance_pids+=("$pid")
  echo "$pid" >"$dir/instance-$n.pid"
  gateways+=("127.0.0.1:$(cat "$dir/instance-$n.port")")
done
(IFS=,; echo "${gateways[*]}") >"$dir/gateways"
touch "$dir/ready"
echo "start.sh: nodes ${urls[*]}; gateways ${gateways[*]} (files in $dir)"
wait
