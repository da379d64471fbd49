#!/usr/bin/env bash
# Cuts the browser build's Korean and Japanese faces down to the characters of the game's texts
# in those languages, and printable ASCII (names, numbers): hangul.ttf from NanumGothic and
# kana.ttf from IPAGothic, the faces the desktop uses. The page fetches one only when the
# player's language needs it. Usage: web-fonts.sh OUT_DIR ASSET_DIR
set -euo pipefail
out="$1"
assets="$2"
mkdir -p "$out"
texts="$(mktemp)"
trap 'rm -f "$texts"' EXIT
subset() {
  # pyftsubset reports the hinting tables it drops; nothing else it says is news.
  pyftsubset "$1" --text-file="$texts" --unicodes=U+0020-007E --output-file="$2" \
    2> >(grep -v 'NOT subset' >&2)
}
cat "$assets/txt/ko.txt" "$assets/res/agree/agree_k.xml" >"$texts"
subset /usr/share/fonts/truetype/nanum/NanumGothic.ttf "$out/hangul.ttf"
cat "$assets/txt/ja.txt" >"$texts"
subset /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf "$out/kana.ttf"
