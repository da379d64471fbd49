#!/usr/bin/env bash
# Sets up the machine, builds the game and runs it. Without a display it runs headless and prints
# the screenshots it wrote. Extra arguments go to the game (see: run.sh --help).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
echo "run: checking the Debian packages the game needs"
"$root/scripts/setup.sh" run
if [[ -x "$root/build/minegrid" ]]; then
  echo "run: building the game (only what changed)"
else
  echo "run: building the game (the first build takes a few minutes)"
fi
"$root/scripts/build.sh" release minegrid >/dev/null
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "run: no display found, so the game runs headless and writes screenshots to $root/out"
  exec "$root/build/minegrid" --headless --out "$root/out" "$@"
fi
exec "$root/build/minegrid" "$@"
