#!/usr/bin/env bash
# End-to-end online play on a real cluster: three nats-server nodes with JetStream on free
# loopback ports and three match-service instances (server/cluster/start.sh), and pairs of
# headless game processes on different gateways. Each row of the table below is one case: the
# two players' gateways (instance numbers, the first one each connects to, the rest where it goes
# when that one dies), the fault made once both players are in the round, and what each player's
# script expects. The first player asks for a match first, so the second one's instance pairs
# them and holds the match. Rows with a fault get a cluster of their own.
# Usage: cluster_e2e.sh MINEGRID MINEGRID_MATCH [ROW...]
set -uo pipefail
game="$1"
service="$2"
shift 2
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
start="$here/../../server/cluster/start.sh"

work="$(mktemp -d -t minegrid-cluster.XXXXXX)"
pids=()
cluster_pid=""
cleanup() {
  [[ -n "$cluster_pid" ]] && kill "$cluster_pid" 2>/dev/null
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
  wait 2>/dev/null
  [[ -n "${KEEP_E2E:-}" ]] || rm -rf "$work"; [[ -n "${KEEP_E2E:-}" ]] && echo "kept $work"
}
trap cleanup EXIT
# Long enough for a takeover (the dead instance's lease runs out after 8 s).
grace=20
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# The players print the protocol lines: a row can replay one (a late rejoin).
export MINEGRID_DEBUG=1
# shellcheck source=tests/online/players.sh
source "$here/players.sh"

# Scripts of the rows. W: wins the round by clearing the board; L: loses it.
w_plain="await-round
clear-board
await-end
expect won
leave"
l_plain="await-round
await-end 60
expect lost
await-notice 10 left the match"
# The opponent is reconnecting and comes back, then the round is played out.
w_waits="await-round
await-notice 40 opponent is reconnecting
await-notice 40 opponent is back
clear-board
await-end
expect won
leave"
l_waits="await-round
await-notice 40 opponent is reconnecting
await-notice 40 opponent is back
await-end 60
expect lost"
# This player's own gateway dies: back in through another, then the round is played out.
w_back="await-round
await-notice 40 Back in the match
clear-board
await-end
expect won
leave"
l_back="await-round
await-notice 40 Back in the match
await-end 60
expect lost"
# This player's instance loses its node and gets through another.
w_node="await-round
await-notice 40 Match server back
clear-board
await-end
expect won
leave"
l_long="await-round
await-end 90
expect lost"
# The opponent never comes back: the grace runs out and this player wins.
w_grace="await-round
await-notice 40 opponent is reconnecting
await-end 90
expect won
await-notice 10 left the match"

# name           first  second  fault          first's script  second's script
rows=(
  "quick-across   0      1       none           w_plain         l_plain"
  "invite-across  2      0       invite         w_plain         l_plain"
  "lobby-crowd    0,1,2  0,1,2   crowd          -               -"
  "holder-killed  0      1,2,0   kill-instance  w_waits         l_back"
  "gateway-killed 0,2,1  1       kill-gateway   w_back          l_waits"
  "grace-over     0      1       kill-gateway   l_long          w_grace"
  "node-killed    0      1       kill-node      l_long          w_node"
)
wanted=("$@")

cluster_dir=""
start_cluster() {
  [[ -n "$cluster_pid" ]] && stop_cluster
  cluster_dir="$work/cluster-$1"
  "$start" -n 3 -d "$cluster_dir" -m "$service" -g "$grace" >"$work/cluster-$1.out" 2>&1 &
  cluster_pid=$!
  local waited=0
  # Longer than start.sh's own waits (half a minute for the nodes, a restart on fresh ports, half
  # a minute for each instance), which a busy two-core machine can use up.
  until [[ -f "$cluster_dir/ready" ]]; do
    sleep 0.2
    waited=$((waited + 1))
    if ((waited > 1200)) || ! kill -0 "$cluster_pid" 2>/dev/null; then
      fail "$1: the cluster did not start"
      cat "$work/cluster-$1.out"
      return 1
    fi
  done
  IFS=, read -r -a gateways <"$cluster_dir/gateways"
}
stop_cluster() {
  kill "$cluster_pid" 2>/dev/null
  wait "$cluster_pid" 2>/dev/null
  cluster_pid=""
}
# Gateway addresses for a list of instance numbers ("1,2,0").
gateways_of() {
  local list="" n
  IFS=, read -r -a numbers <<<"$1"
  for n in "${numbers[@]}"; do list+="${list:+,}${gateways[$n]}"; done
  echo "$list"
}
first_of() { echo "${1%%,*}"; }

# The last start line a player received, as the protocol sent it.
start_line_of() { grep -o 'match client: <- {.*"op":"start".*}' "$work/$1.out" | tail -1 | cut -d' ' -f4-; }
field() { sed -n "s/.*\"$2\":\"\\{0,1\\}\\([^\",}]*\\).*/\\1/p" <<<"$1"; }

# After the grace a seat cannot be taken back, through any gateway.
late_rejoin_refused() {
  local row="$1" name="$2" through="$3" start line reply
  start="$(start_line_of "$name")"
  [[ -n "$start" ]] || { fail "$row: $name saw no start"; return; }
  line="{\"op\":\"rejoin\",\"match\":\"$(field "$start" match)\",\"seat\":$(field "$start" seat),\"token\":\"$(field "$start" token)\"}"
  exec 3<>"/dev/tcp/127.0.0.1/${through##*:}"
  printf '%s\n' "$line" >&3
  read -r -t 10 reply <&3
  exec 3>&-
  [[ "$reply" == *'"op":"nomatch"'* ]] || fail "$row: a rejoin after the grace got '$reply'"
}

# A bare client of the gateway asking for a quick match (mode 0) and keeping every line it gets in
# $work/NAME.crowd until $work/crowd-over exists. A ghost leaves once it is queued. A player told
# "unavailable" before its match starts asks again a moment later, as a person would.
crowd_player() {
  local name="$1" port="$2" ghost="${3:-}" fd line pinged=$SECONDS
  local ask="{\"op\":\"quick\",\"mode\":0,\"name\":\"$name\",\"country\":\"none\"}"
  exec {fd}<>"/dev/tcp/127.0.0.1/$port" || return
  printf '%s\n' "$ask" >&"$fd"
  while [[ ! -f "$work/crowd-over" ]]; do
    if read -r -t 1 line <&"$fd"; then
      printf '%s\n' "$line" >>"$work/$name.crowd"
      [[ -n "$ghost" && "$line" == *'"op":"queued"'* ]] && break
      [[ "$line" == *'"op":"unavailable"'* ]] && ! grep -q '"op":"start"' "$work/$name.crowd" &&
        sleep 1 && printf '%s\n' "$ask" >&"$fd"
    fi
    ((SECONDS > pinged)) && printf '{"op":"ping"}\n' >&"$fd" && pinged=$SECONDS
  done
  exec {fd}>&-
}
# Many players quick-match through every gateway at once, a crowd before and one after the node
# leading the lobby's bucket is killed, with ghosts (asked, then gone) before the first. Every
# player who stays is paired exactly once, seat 0 with seat 1 of the same match, and no ghost is.
crowd_row() {
  local name="$1" per_wave=24 n i g wave leader names=() ghosts=()
  for wave in 1 2; do
    # Ghosts come while nobody else asks, so that none is taken in the instant before it goes.
    for g in 0 1 2; do
      ((wave == 1)) || break
      n="ghost$g"
      ghosts+=("$n")
      crowd_player "$n" "${gateways[$g]##*:}" ghost &
      pids+=("$!")
      local waited=0
      until grep -q '"op":"queued"' "$work/$n.crowd" 2>/dev/null || ((waited > 300)); do
        sleep 0.1
        waited=$((waited + 1))
      done
    done
    # The ghosts' connections are closed and the lobby has heard it before the crowd comes.
    sleep 2
    for ((i = 0; i < per_wave; i++)); do
      n="crowd$wave-$i"
      names+=("$n")
      crowd_player "$n" "${gateways[$((i % 3))]##*:}" &
      pids+=("$!")
    done
    if ((wave == 1)); then
      sleep 2
      leader="$(grep -ho 'lobby.s bucket is led by node [a-c]' "$cluster_dir"/instance-*.log | tail -1)"
      leader="${leader##* }"
      [[ -n "$leader" ]] || { fail "$name: no instance said which node leads the lobby"; leader=a; }
      kill -9 "$(cat "$cluster_dir/node-$leader.pid")"
    fi
  done
  local waited=0
  until (($(grep -l '"op":"start"' "$work"/crowd*.crowd 2>/dev/null | wc -l) >= ${#names[@]})) ||
    ((waited > 900)); do
    sleep 0.1
    waited=$((waited + 1))
  done
  touch "$work/crowd-over"
  declare -A seats=()
  local start match
  for n in "${names[@]}"; do
    start="$(grep '"op":"start"' "$work/$n.crowd" 2>/dev/null)"
    [[ "$(grep -c . <<<"$start")" == 1 && -n "$start" ]] ||
      { fail "$name: $n got $(grep -c '"op":"start"' "$work/$n.crowd" 2>/dev/null) starts"; continue; }
    match="$(field "$start" match)"
    seats[$match]+="$(field "$start" seat)"
  done
  for match in "${!seats[@]}"; do
    [[ "${seats[$match]}" == 01 || "${seats[$match]}" == 10 ]] ||
      fail "$name: match $match has the seats '${seats[$match]}' among the players who stayed"
  done
  for n in "${ghosts[@]}"; do
    ! grep -q '"op":"start"' "$work/$n.crowd" 2>/dev/null || fail "$name: the ghost $n was paired"
  done
  echo "   ${#names[@]} players, ${#seats[@]} matches, $(grep -l unavailable "$work"/crowd*.crowd | wc -l) asked again; node $leader killed"
}

run_row() {
  local name="$1" first="$2" second="$3" fault="$4" first_script="${!5}" second_script="${!6}"
  local a="${name%%-*}a" b="${name%%-*}b"
  echo "== $name"
  if [[ "$fault" != none && "$fault" != invite && "$fault" != crowd ]] || [[ -z "$cluster_pid" ]]; then
    start_cluster "$name" || return
  fi
  if [[ "$fault" == crowd ]]; then
    crowd_row "$name"
    stop_cluster
    return
  fi
  if [[ "$fault" == invite ]]; then
    player "$a" "$(gateways_of "$first")" "send 14
await-notice 10 Match code
${first_script}"
    await_line "$a" "Match code: " || { fail "$name: no match code"; return; }
    local code
    code="$(grep -o 'Match code: [A-Z0-9]*' "$work/$a.out" | head -1 | cut -d' ' -f3)"
    player "$b" "$(gateways_of "$second")" "send 15
await-notice 10 Invitation from
${second_script}" "match_code = $code
"
  else
    player "$a" "$(gateways_of "$first")" "$first_script"
    await_line "$a" '"op":"queued"' || { fail "$name: $a was not queued"; return; }
    player "$b" "$(gateways_of "$second")" "$second_script"
  fi
  if [[ "$fault" != none && "$fault" != invite ]]; then
    await_line "$a" "online-script: await-" || fail "$name: $a saw no round"
    await_line "$b" '"op":"start"' || fail "$name: $b saw no round"
    sleep 1
    case "$fault" in
      kill-instance) kill -9 "$(cat "$cluster_dir/instance-$(first_of "$second").pid")" ;;
      kill-gateway) kill -9 "$(cat "$cluster_dir/instance-$(first_of "$first").pid")" ;;
      # The node the holder's instance is on (instance n starts on node n mod 3).
      kill-node) kill -9 "$(cat "$cluster_dir/node-$(tr 012 abc <<<"$(($(first_of "$second") % 3))").pid")" ;;
    esac
  fi
  finish "$name" "$a" "$b"
  if [[ "$name" == grace-over ]]; then
    late_rejoin_refused "$name" "$a" "${gateways[2]}"
  fi
  [[ "$fault" == none || "$fault" == invite ]] || stop_cluster
}

for row in "${rows[@]}"; do
  read -r -a cells <<<"$row"
  if ((${#wanted[@]})) && [[ ! " ${wanted[*]} " == *" ${cells[0]} "* ]]; then continue; fi
  run_row "${cells[@]}"
done
if ((failures)); then
  echo "$failures failure(s)"
  for log in "$work"/cluster-*/instance-*.log; do echo "-- $log"; tail -5 "$log"; done
  exit 1
fi
echo "all cluster scenarios passed"
