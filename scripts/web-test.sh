#!/usr/bin/env bash
# Builds the browser build and plays it in Debian's Chromium, headless (host/web/test/): the page
# reaches the menu, stage 1 is played to a win over two tabs, and reloads keep the progress and
# the round; a few screens are compared with the desktop build's headless screenshots; an online
# match is played against a bot through a real match service (host/web/test/online-test.sh).
# puppeteer-core comes from the npm registry, installed once outside the checkout. Screenshots
# go to build-web/shots/. Usage: web-test.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" web
# The desktop build's tour, drawn by the software renderer, for the screens compared.
"$root/scripts/build.sh" release minegrid
desktop_shots="$root/build-web/desktop-shots"
rm -rf "$desktop_shots"
"$root/build/minegrid" --headless --out "$desktop_shots" >/dev/null
version=$(sed -n 's/.*"puppeteer-core": "\([^"]*\)".*/\1/p' "$root/host/web/test/package.json")
modules="${MINEGRID_CACHE:-$HOME/.cache/minegrid}/web-test-puppeteer-$version"
if [[ ! -d "$modules/node_modules/puppeteer-core" ]]; then
  echo "web-test: installing puppeteer-core $version from the npm registry"
  rm -rf "$modules" && mkdir -p "$modules"
  cp "$root/host/web/test/package.json" "$modules/"
  # Chromium is Debian's: puppeteer-core downloads no browser of its own.
  (cd "$modules" && npm install --no-audit --no-fund --loglevel=error >/dev/null)
fi
# A free port of this machine's loopback, for the page's server.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$root/build-web/web" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  sleep 0.1
done
MINEGRID_WEB_MODULES="$modules/node_modules" node "$root/host/web/test/browser-test.mjs" \
  "http://127.0.0.1:$port/" "$root/build-web/shots" "$desktop_shots"
"$root/host/web/test/online-test.sh" "$modules/node_modules" "$root/build-web/shots"
echo "web-test: passed (screenshots in build-web/shots/)"
