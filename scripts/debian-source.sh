#!/usr/bin/env bash
# Unpacks the upstream tree of a Debian source package once, into ~/.cache/minegrid/src/NAME, and
# prints its path. Adds a deb-src entry for the release first when there is none.
# Usage: debian-source.sh NAME PACKAGE
set -euo pipefail
name=$1 package=$2
cache="${MINEGRID_CACHE:-$HOME/.cache/minegrid}"
tree="$cache/src/$name"
if [[ ! -d "$tree" ]]; then
  sudo=""
  if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
  list=/etc/apt/sources.list.d/minegrid-deb-src.sources
  if [[ ! -f "$list" ]]; then
    echo "debian-source: adding Debian's source archive" >&2
    $sudo tee "$list" >/dev/null <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $(. /etc/os-release && echo "$VERSION_CODENAME")
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    $sudo apt-get update -qq >&2
  fi
  download="$cache/download/$name"
  rm -rf "$download" && mkdir -p "$download" "$cache/src"
  (cd "$download" && apt-get source --download-only -qq "$package" >&2 2>/dev/null)
  rm -rf "$tree.partial" && mkdir -p "$tree.partial"
  tar -xf "$(ls "$download"/*.orig.tar.* | grep -v "\.asc$")" -C "$tree.partial" --strip-components=1
  mv "$tree.partial" "$tree"
  rm -rf "$download"
fi
echo "$tree"
