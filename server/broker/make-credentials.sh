#!/usr/bin/env bash
# Makes the broker account of the match services: a fresh random password written to
# DIR/users.conf (included by broker.conf, copied there too) and to DIR/service.credentials
# (given to minegrid-match --broker-credentials). Both files are readable by their owner alone.
# DIR/store.conf puts the broker's JetStream store in DIR/store.
# Usage: make-credentials.sh DIR [USER]
set -euo pipefail
dir="$1"
user="${2:-minegrid-match}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
mkdir -p "$dir"
umask 077
# 30 random bytes in base64 without its three signs (about 38 letters and digits), so the
# password needs no quoting anywhere. No stage of the pipe stops early (a stage cut off by a
# reader that stopped would fail the script under pipefail).
password="$(head -c 30 /dev/urandom | base64 | tr -d '+/=\n')"
printf 'authorization {\n  user: "%s"\n  password: "%s"\n}\n' "$user" "$password" >"$dir/users.conf"
printf 'user = %s\npassword = %s\n' "$user" "$password" >"$dir/service.credentials"
printf 'jetstream {\n  store_dir: "%s"\n}\n' "$(cd "$dir" && pwd)/store" >"$dir/store.conf"
cp "$here/broker.conf" "$dir/broker.conf"
chmod 600 "$dir/users.conf" "$dir/service.credentials"
