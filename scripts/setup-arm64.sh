#!/usr/bin/env bash
# Installs what the arm64 build of the core and the phone library and their tests under qemu need:
# Debian's cross compiler, qemu's user-mode emulator, the arm64 libraries and JDK through
# multiarch. Installs only what is missing.
set -euo pipefail
wanted=(g++-aarch64-linux-gnu qemu-user libsdl2-dev:arm64 libpng-dev:arm64 libwebp-dev:arm64
        libjsoncpp-dev:arm64 libpugixml-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64
        libsqlite3-dev:arm64 libssl-dev:arm64 openjdk-17-jdk-headless:arm64)
sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
added=false
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $sudo dpkg --add-architecture arm64
  added=true
fi
missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
if ((${#missing[@]} == 0)); then
  exit 0
fi
echo "setup-arm64: installing ${missing[*]}"
if $added || [[ -z "$(ls /var/lib/apt/lists/*_binary-arm64_Packages* 2>/dev/null)" ]]; then
  $sudo apt-get update -qq
fi
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
