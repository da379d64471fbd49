#!/usr/bin/env bash
# Refused command lines give their reason and end at once; the headless tour leaves alone what
# it did not make; FIFOs among the kept files do not hang the start. Usage: command_line.sh MINEGRID
set -uo pipefail
game="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# Each case: the arguments, then the text the error must contain.
mkdir "$work/dir"
mkfifo "$work/fifo"
check_refused() {
  local expected="$1"; shift
  local output status
  output="$(timeout 10 "$game" "$@" 2>&1)"; status=$?
  if [[ $status -ne 2 || "$output" != *"$expected"* ]]; then
    echo "FAIL: minegrid $* -> status $status, said: $output (wanted: $expected)"
    failures=$((failures + 1))
  fi
}
check_refused "unknown option '--bogus'" --bogus
check_refused "unknown option '-x'" -x
check_refused "unknown option '--tapp'" --headless --tapp 1,2
check_refused "is a directory" --headless --script "$work/dir"
check_refused "is not a regular file" --headless --script /dev/zero
check_refused "is not a regular file" --headless --script "$work/fifo"
check_refused "no such file" --headless --script "$work/missing"
check_refused "from 1 to 1000, not '0'" --play stage:0
check_refused "from 1 to 1000, not 'abc'" --play stage:abc
check_refused "c, b, a or master, not 'z'" --play time:z

if [[ "$("$game" --version)" != "minegrid "[0-9]* ]]; then
  echo "FAIL: --version did not print the version"
  failures=$((failures + 1))
fi

# --out names a folder of the user's; its own profile folder must survive the tour.
mkdir -p "$work/out/profile"
echo mine > "$work/out/profile/keep"
if ! TMPDIR="$work" timeout 60 "$game" --headless --out "$work/out" >/dev/null; then
  echo "FAIL: the headless tour did not finish"
  failures=$((failures + 1))
fi
if [[ "$(cat "$work/out/profile/keep" 2>/dev/null)" != mine ]]; then
  echo "FAIL: the headless tour removed $work/out/profile"
  failures=$((failures + 1))
fi
if compgen -G "$work/minegrid-profile-*" >/dev/null; then
  echo "FAIL: the tour left its profile folder behind"
  failures=$((failures + 1))
fi
# FIFOs in place of every file the game reads from its data directory must not hang the start.
mkdir -p "$work/fifos"
for name in host.ini settings.txt intData.dat floatData.dat boolData.dat strData.dat; do
  mkfifo "$work/fifos/$name"
done
if ! MINEGRID_DATA_DIR="$work/fifos" timeout 30 "$game" --headless --out "$work/fifo-out" \
     --play stage:1 --wait 0.1 >/dev/null 2>&1; then
  echo "FAIL: a start with FIFOs for the kept files did not finish"
  failures=$((failures + 1))
fi
# A second start on a data folder in use is refused with one line; another folder is not blocked.
mkdir -p "$work/busy"
exec 9>"$work/busy/minegrid.lock"
flock -n 9
output="$(MINEGRID_DATA_DIR="$work/busy" timeout 30 "$game" --headless --out "$work/busy-out" \
          --play stage:1 --wait 0.1 2>&1)"; status=$?
if [[ $status -ne 1 || "$output" != *"already running with the data folder"* ||
      $(printf '%s\n' "$output" | wc -l) -ne 1 ]]; then
  echo "FAIL: a second start on a folder in use -> status $status, said: $output"
  failures=$((failures + 1))
fi
exec 9>&-
exit $((failures > 0))
