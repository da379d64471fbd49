#!/usr/bin/env bash
# The browser build's online play, end to end (online-test.mjs): a broker with the project's
# configuration and a fresh account, the match service over TLS with a throw-away certificate and
# its WebSocket listener open to the page's origin, and the page served twice, its settings
# naming that listener (wss) or a port where nothing listens. Run by scripts/web-test.sh after the
# browser build.
# Usage: online-test.sh PUPPETEER_MODULES OUT_DIR
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
modules="$1"
out="$2"
"$root/scripts/build.sh" release minegrid-match >/dev/null
service="$root/build/minegrid-match"
nats="$(command -v nats-server || echo /usr/sbin/nats-server)"
work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
# Waits for file $2 to have content while process $1 runs.
await_file() {
  until [[ -s "$2" ]]; do
    kill -0 "$1" 2>/dev/null || { echo "online-test: $3 did not start" >&2; cat "$work"/*.log >&2; return 1; }
    sleep 0.1
  done
}

"$root/server/broker/make-credentials.sh" "$work/broker" >/dev/null
"$nats" -c "$work/broker/broker.conf" -p -1 --ports_file_dir "$work/broker" >"$work/broker.log" 2>&1 &
pids+=($!)
until ls "$work"/broker/*.ports >/dev/null 2>&1; do kill -0 "${pids[0]}" || exit 1; sleep 0.1; done
sleep 0.2
broker_url="$(grep -o 'nats://[0-9.:]*' "$work"/broker/*.ports | head -1)"

# The certificate the browser and the bot are told to take (the page is on this machine).
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 \
  -addext subjectAltName=IP:127.0.0.1 -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
site_port="$(free_port)"
"$service" --tls-cert "$work/cert.pem" --tls-key "$work/key.pem" --nats "$broker_url" --broker-credentials "$work/broker/service.credentials" \
  --listen 127.0.0.1:0 --port-file "$work/line.port" --listen-web 127.0.0.1:0 \
  --web-origins "http://127.0.0.1:$site_port" --web-port-file "$work/web.port" \
  >"$work/service.log" 2>&1 &
pids+=($!)
await_file "${pids[1]}" "$work/web.port" "the match service"
await_file "${pids[1]}" "$work/line.port" "the match service"

# The page twice, each with its own settings; the rest of the build is shared.
closed_port="$(free_port)"
for site in online:"wss://127.0.0.1:$(cat "$work/web.port")" unreachable:"wss://127.0.0.1:$closed_port"; do
  name="${site%%:*}"
  mkdir -p "$work/site/$name"
  for file in "$root"/build-web/web/*; do ln -s "$file" "$work/site/$name/"; done
  rm "$work/site/$name/index.html"
  sed "s|matchServer: \"\"|matchServer: \"${site#*:}\"|" "$root/build-web/web/index.html" \
    >"$work/site/$name/index.html"
  grep -q "matchServer: \"wss://" "$work/site/$name/index.html" ||
    { echo "online-test: the page has no matchServer setting" >&2; exit 1; }
done
python3 -m http.server "$site_port" --bind 127.0.0.1 --directory "$work/site" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$site_port/online/')" 2>/dev/null && break
  sleep 0.1
done
if ! MINEGRID_WEB_MODULES="$modules" MINEGRID_TEST_CA="$work/cert.pem" node "$root/host/web/test/online-test.mjs" \
  "http://127.0.0.1:$site_port/online/" "http://127.0.0.1:$site_port/unreachable/" \
  "$(cat "$work/line.port")" "$out"; then
  echo "online-test: failed; the service said:" >&2
  tail -20 "$work/service.log" >&2
  exit 1
fi
