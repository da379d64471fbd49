#!/bin/sh
# Installs what the art generator needs on Debian: cairo and Pillow for Python, numpy, the stb headers
# for the packing helper, a C compiler, and the fonts the lettering uses. The game itself needs none of it.
set -e
apt-get update
apt-get install -y python3-cairo python3-pil python3-numpy libstb-dev gcc \
    fonts-dejavu-core fonts-nanum fonts-ipafont-gothic
