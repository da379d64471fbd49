#!/usr/bin/env bash
# End-to-end online play: a NATS broker on a free loopback port, the match service, and headless
# game processes that play whole matches against each other (a clear, three mines, a give-up, a
# leave, rematches, an invitation by match code), a practice match without any server, and the
# faults: an opponent killed, the match service killed and restarted, the broker stopped.
# Usage: e2e.sh MINEGRID MINEGRID_MATCH [SCENARIO...]
set -uo pipefail
game="$1"
service="$2"
shift 2
scenarios=("$@")
((${#scenarios[@]})) || scenarios=(match invite practice tls opponent-killed service-restart broker-stop)

work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
  wait 2>/dev/null
  [[ -n "${KEEP_E2E:-}" ]] || rm -rf "$work"; [[ -n "${KEEP_E2E:-}" ]] && echo "kept $work"
}
trap cleanup EXIT
grace=3
failures=0
tls_pids=()
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# shellcheck source=tests/online/players.sh
source "$(dirname "${BASH_SOURCE[0]}")/players.sh"
# Under the sanitizers, OpenSSL's per-thread state in the players is not counted as leaked.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/openssl.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# The project's broker configuration with a fresh account, on a free loopback port.
start_broker() {
  local dir="${1:-$work/nats}"
  [[ -f "$dir/broker.conf" ]] || "$(dirname "${BASH_SOURCE[0]}")/../../server/broker/make-credentials.sh" "$dir"
  rm -f "$dir"/*.ports
  nats-server -c "$dir/broker.conf" -p -1 --ports_file_dir "$dir" >"$dir/log" 2>&1 &
  broker_pid=$!
  pids+=("$broker_pid")
  until ls "$dir"/*.ports >/dev/null 2>&1; do kill -0 "$broker_pid" 2>/dev/null || break; sleep 0.1; done
  sleep 0.2
  broker_url="$(grep -o 'nats://[0-9.:]*' "$dir"/*.ports | head -1)"
}

# Starts the service; on a restart it listens on the same port again.
start_service() {
  local listen="${1:-127.0.0.1:0}"
  rm -f "$work/service.port"
  "$service" --nats "$broker_url" --broker-credentials "$work/nats/service.credentials" \
    --listen "$listen" --port-file "$work/service.port" \
    --grace "$grace" --silence 10 >>"$work/service.log" 2>&1 &
  service_pid=$!
  pids+=("$service_pid")
  await_file "$service_pid" "$work/service.port" || { fail "the match service did not start"; return 1; }
  service_port="$(cat "$work/service.port")"
}

# The stored progress still loads: a stage round starts on the same profile.
progress_intact() {
  local name="$1"
  [[ -s "$work/$name/intData.dat" ]] || fail "$name: no saved progress"
  MINEGRID_DATA_DIR="$work/$name" timeout 60 "$game" --headless --out "$work/$name-after" \
    --play stage:4 --wait 1 >/dev/null 2>&1 || fail "$name: the game does not start on its profile"
}

server_address() { echo "127.0.0.1:$service_port"; }

# A throw-away authority and a certificate for 127.0.0.1 signed by it, and the certificate's key
# pin as host.ini takes it.
make_certificates() {
  local dir="$work/tls"
  mkdir -p "$dir"
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 \
    -subj /CN=minegrid-test-ca -keyout "$dir/ca.key" -out "$dir/ca.pem" 2>/dev/null
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj /CN=127.0.0.1 \
    -keyout "$dir/gateway.key" -out "$dir/gateway.csr" 2>/dev/null
  printf 'subjectAltName = IP:127.0.0.1\n' >"$dir/ext"
  openssl x509 -req -in "$dir/gateway.csr" -CA "$dir/ca.pem" -CAkey "$dir/ca.key" \
    -CAcreateserial -days 1 -extfile "$dir/ext" -out "$dir/gateway.pem" 2>/dev/null
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 \
    -subj /CN=127.0.0.1 -keyout "$dir/stranger.key" -out "$dir/stranger.pem" 2>/dev/null
  pin="sha256:$(openssl x509 -in "$dir/gateway.pem" -pubkey -noout |
    openssl pkey -pubin -outform der | openssl dgst -sha256 -binary | base64)"
}

# A second service with TLS on the same broker; $2 (optional) names another certificate.
start_tls_service() {
  local name="${1:-gateway}"
  rm -f "$work/tls-$name.port"
  "$service" --nats "$tls_broker_url" --broker-credentials "$work/nats-tls/service.credentials" \
    --instance "t$name" --tls-cert "$work/tls/$name.pem" --tls-key "$work/tls/$name.key" \
    --port-file "$work/tls-$name.port" --grace "$grace" >>"$work/service-tls.log" 2>&1 &
  tls_pids+=("$!")
  pids+=("$!")
  await_file "$!" "$work/tls-$name.port" || { fail "the TLS service did not start"; return 1; }
}

scenario_match() {
  player ann "$(server_address)" "await-round
clear-board
await-end
expect won
send 3
await-round
hit-mine
hit-mine
hit-mine
await-end
expect lost
send 3
await-round
await-end 60
expect won
send 3
await-round
leave"
  player bob "$(server_address)" "await-round
await-end 60
expect lost
send 3
await-round
await-end 60
expect won
send 3
await-round
give-up
await-end
expect lost
send 3
await-round
await-end 60
expect won
await-notice 10 left the match"
  finish match ann bob
  progress_intact ann
}

scenario_invite() {
  # Cleo has no player_name: the friend sees the name she signed in with.
  player cleo "$(server_address)" "send 14
await-notice 10 Match code
await-round 60
clear-board
await-end
expect won
leave" "" Cleopatra
  await_line "cleo" "Match code: " || fail "invite: no match code"
  local code
  code="$(grep -o 'Match code: [A-Z0-9]*' "$work/cleo.out" | head -1 | cut -d' ' -f3)"
  # Only the side bar's invitations button (15) is sent: the look-up itself joins the match, and
  # the game's own invitation dialog, offered meanwhile, goes with the scene the round replaces.
  player dan "$(server_address)" "send 15
await-notice 10 Invitation from Cleopatra
await-round
await-end 60
expect lost
await-notice 10 left the match" "match_code = $code
"
  finish invite cleo dan
}

scenario_practice() {
  player pia practice "await-round
clear-board
await-end
expect won
leave"
  finish practice pia
}

scenario_tls() {
  make_certificates
  # A broker of their own: every instance on a broker keeps its own quick-match queue.
  local plain_url="$broker_url" plain_pid="$broker_pid"
  start_broker "$work/nats-tls"
  tls_broker_url="$broker_url"
  tls_pids+=("$broker_pid")
  broker_url="$plain_url"
  broker_pid="$plain_pid"
  start_tls_service gateway || return
  start_tls_service stranger || return
  local address="127.0.0.1:$(cat "$work/tls-gateway.port")"
  # One checks the certificate against the authority, the other pins its key.
  player kim "$address" "await-round
clear-board
await-end
expect won
leave" "match_ca = $work/tls/ca.pem
"
  player lou "$address" "await-round
await-end 60
expect lost
await-notice 10 left the match" "match_pin = $pin
"
  finish tls kim lou
  # A gateway whose certificate the authority did not sign is refused.
  player max "127.0.0.1:$(cat "$work/tls-stranger.port")" "await-notice 15 certificate is not trusted" \
    "match_ca = $work/tls/ca.pem
"
  finish tls max
  kill "${tls_pids[@]}"
  wait "${tls_pids[@]}" 2>/dev/null
}

scenario_opponent_killed() {
  player eve "$(server_address)" "await-round
await-notice 20 reconnecting
await-end 30
expect won"
  player fay "$(server_address)" "await-round
await-end 120"
  await_line "fay" "online-script: await-end" || fail "opponent-killed: no round"
  sleep 0.5
  kill -9 "$(cat "$work/fay.pid")"
  finish opponent-killed eve
  progress_intact eve
}

scenario_service_restart() {
  player gus "$(server_address)" "await-round
await-notice 20 lost, reconnecting
await-end 30
expect lost"
  player hal "$(server_address)" "await-round
await-end 30
expect lost"
  await_line "gus" "online-script: await-notice" || fail "service-restart: no round"
  await_line "hal" "online-script: await-end" || fail "service-restart: no round"
  sleep 0.5
  kill -9 "$service_pid"
  sleep 0.5
  start_service "127.0.0.1:$service_port"
  finish service-restart gus hal
  # The restarted service takes the match over once the dead one's lease runs out, which is
  # longer than this test's grace: the players are told the match is gone.
  grep -q "Match server unreachable\|lost this match" "$work/gus.out" ||
    fail "service-restart: gus was not told"
  progress_intact gus
}

scenario_broker_stop() {
  player ivy "$(server_address)" "await-round
await-end 30
expect lost"
  player jon "$(server_address)" "await-round
await-end 30
expect lost"
  await_line "ivy" "online-script: await-end" || fail "broker-stop: no round"
  await_line "jon" "online-script: await-end" || fail "broker-stop: no round"
  sleep 0.5
  kill "$broker_pid"
  finish broker-stop ivy jon
  grep -q "Match server unreachable" "$work/ivy.out" || fail "broker-stop: ivy was not told"
  progress_intact ivy
}

start_broker
[[ -n "$broker_url" ]] || { echo "FAIL: the broker did not start"; exit 1; }
start_service || exit 1
for scenario in "${scenarios[@]}"; do
  echo "== $scenario"
  "scenario_${scenario//-/_}"
done
if ((failures)); then
  echo "$failures failure(s); service log:"
  tail -20 "$work/service.log"
  exit 1
fi
echo "all online scenarios passed"
