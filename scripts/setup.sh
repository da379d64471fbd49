#!/usr/bin/env bash
# Installs the Debian packages that are missing. Usage: setup.sh [run|test]
#   run   what building and running the game needs (packages-run.txt)
#   test  that and what the tests, benchmarks and tools need (packages.txt); the default
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
lists=("$here/packages-run.txt")
case "${1:-test}" in
  run) ;;
  test) lists+=("$here/packages.txt") ;;
  *) echo "setup.sh: unknown list '$1' (run or test)" >&2; exit 2 ;;
esac
mapfile -t wanted < <(cat "${lists[@]}" | grep -v '^\s*\(#\|$\)')
missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
if ((${#missing[@]} == 0)); then
  exit 0
fi
echo "setup: installing ${#missing[@]} Debian packages (this takes a few minutes on a fresh machine): ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "setup: packages installed"
