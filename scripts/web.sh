#!/usr/bin/env bash
# Builds the browser build (./scripts/build.sh web) and serves it on this machine; open the
# printed address in a browser. Usage: web.sh [port]   (default 8080)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
port="${1:-8080}"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" web
echo "web: serving the game at http://localhost:$port/ (Ctrl-C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$root/build-web/web"
