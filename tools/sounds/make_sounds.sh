#!/usr/bin/env bash
# Regenerates assets/sound/ogg/*.ogg: synthesises WAV files, then encodes them with fixed stream
# serial numbers so the same tools give the same bytes. Usage: tools/sounds/make_sounds.sh
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$here/../../assets/sound/ogg"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$here/generate.py" "$work"
mkdir -p "$out"
for wav in "$work"/*.wav; do
  name="$(basename "$wav" .wav)"
  serial="$(printf '%s' "$name" | cksum | cut -d' ' -f1)"
  oggenc --quiet --quality 3 --serial "$serial" --output "$out/$name.ogg" "$wav"
done
