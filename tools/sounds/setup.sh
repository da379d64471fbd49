#!/usr/bin/env bash
# Installs what the sound generator needs: Debian's python3 with numpy, and the Vorbis encoder
# (sox is only used to measure the results).
set -euo pipefail
sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends python3-numpy vorbis-tools sox libsox-fmt-all
