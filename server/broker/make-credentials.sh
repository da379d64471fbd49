#!/usr/bin/env bash
# Makes the broker account of the match services: a fresh random password written to
# DIR/users.conf (included by broker.conf, copied there too) and to DIR/service.credentials
# (given to minegrid-match --broker-credentials). Both files are readable by their owner alone.
# DIR/store.conf puts the broker's JetStream store in DIR/store. DIR/routes.conf holds a second
# fresh account for the routes between the nodes of a cluster (included by the cluster's
# node.conf) and DIR/routes.credentials the same as `user:password` for the nodes' route URLs.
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
secret() { head -c 30 /dev/urandom | base64 | tr -d '+/=\n'; }
password="$(secret)"
printf 'authorization {\n  user: "%s"\n  password: "%s"\n}\n' "$user" "$password" >"$dir/users.conf"
printf 'user = %s\npassword = %s\n' "$user" "$password" >"$dir/service.credentials"
printf 'jetstream {\n  store_dir: "%s"\n}\n' "$(cd "$dir" && pwd)/store" >"$dir/store.conf"
route_password="$(secret)"
printf 'authorization {\n  user: "route"\n  password: "%s"\n}\n' "$route_password" >"$dir/routes.conf"
printf 'route:%s\n' "$route_password" >"$dir/routes.credentials"
cp "$here/broker.conf" "$dir/broker.conf"
chmod 600 "$dir/users.conf" "$dir/service.credentials" "$dir/routes.conf" "$dir/routes.credentials"
