#!/usr/bin/env bash
# Sets up the machine, builds the game and runs it. Without a display it runs headless and prints
# the screenshots it wrote. Extra arguments go to the game (see: run.sh --help).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" release minegrid >/dev/null
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$root/build/minegrid" --headless --out "$root/out" "$@"
fi
exec "$root/build/minegrid" "$@"
