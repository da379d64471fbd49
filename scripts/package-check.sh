#!/usr/bin/env bash
# Builds the Debian package with cpack, installs it into a scratch root, starts the installed game
# headless there and checks its screenshot against the one the build tree's game takes of the
# same round. Usage: package-check.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-package"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

echo "package-check: building the package"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DMINEGRID_PACKAGE=ON \
  -DMINEGRID_TESTS=OFF -DMINEGRID_BENCH=OFF >/dev/null
cmake --build "$build" --target minegrid >/dev/null
(cd "$build" && cpack -G DEB >/dev/null)
deb="$(ls "$build"/minegrid_*.deb)"
echo "package-check: installing $(basename "$deb") into a scratch root"
dpkg-deb -x "$deb" "$scratch/root"
for path in usr/bin/minegrid usr/share/applications/minegrid.desktop \
            usr/share/icons/hicolor/256x256/apps/minegrid.png usr/share/minegrid/assets/main.plist; do
  [[ -e "$scratch/root/$path" ]] || { echo "package-check: $path is missing" >&2; exit 1; }
done
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || { echo "package-check: no SDL dependency" >&2; exit 1; }

echo "package-check: starting the installed game headless"
unset MINEGRID_ASSETS
run() {
  MINEGRID_DATA_DIR="$scratch/data-$2" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    "$1" --headless --out "$scratch/$2" --play stage:4 >/dev/null
}
run "$scratch/root/usr/bin/minegrid" installed
"$root/scripts/build.sh" release minegrid >/dev/null
run "$root/build/minegrid" built
if ! cmp -s "$scratch/installed/play.png" "$scratch/built/play.png"; then
  echo "package-check: the installed game's screenshot differs from the build tree's" >&2
  exit 1
fi
echo "package-check: the installed game runs and draws the round like the build tree's"
