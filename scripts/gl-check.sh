#!/usr/bin/env bash
# Draws scripted screens through GL ES 2 (Mesa's software GL, in a window under Xvfb) and through
# the software renderer, and fails when they differ beyond a small tolerance
# (tests/play/GlesMatchPlayTest.cpp). Usage: scripts/gl-check.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/build.sh" release test_play >/dev/null
work="$(mktemp -d)"
# A free display number, chosen by the server itself.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
[[ -s "$work/display" ]] || { echo "gl-check: Xvfb did not start" >&2; exit 1; }
DISPLAY=":$(cat "$work/display")" SDL_VIDEODRIVER=x11 MINEGRID_REQUIRE_GL=1 \
    "$root/build/tests/test_play" --gtest_filter='GlesMatchPlayTest.*'
