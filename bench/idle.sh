#!/usr/bin/env bash
# Whole-program measurements of the desktop build under Xvfb, against an empty SDL2 window:
# CPU used per 10 s while the screen is still, time from launch to the first painted frame, and
# peak resident memory (VmHWM). Each figure is the median of several runs.
# Usage: bench/idle.sh [RUNS]   (run on demand; not part of CI)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${1:-5}"
settle="${SETTLE_SECONDS:-4}"   # the demo's opening animation lasts 3 s
"$root/scripts/build.sh" release minegrid >/dev/null
ref="$root/build/bench/empty_window"
mkdir -p "$(dirname "$ref")"
cc -O2 -o "$ref" "$root/bench/ref/empty_window.c" $(pkg-config --cflags --libs sdl2)

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
work="$(mktemp -d)"
cleanup() { kill "$xvfb" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
export DISPLAY="$display"
for _ in $(seq 50); do [[ -e "/tmp/.X11-unix/X${display#:}" ]] && break; sleep 0.1; done

tick="$(getconf CLK_TCK)"
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# Prints "first_frame_s idle_cpu_s_per_10s vmhwm_kb" for one run of a program.
measure() {
    local log="$work/log" start pid stamp t0 t1
    start="$(date +%s.%N)"
    MINEGRID_REPORT_FIRST_FRAME=1 MINEGRID_DATA_DIR="$work/data" "$@" 2>"$log" >/dev/null &
    pid=$!
    for _ in $(seq 200); do grep -q '^first-frame' "$log" && break; sleep 0.05; done
    stamp="$(awk '/^first-frame/ {print $2; exit}' "$log")"
    sleep "$settle"
    t0="$(cpu_ticks "$pid")"
    sleep 10
    t1="$(cpu_ticks "$pid")"
    local hwm
    hwm="$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    awk -v s="$start" -v f="${stamp:-nan}" -v a="$t0" -v b="$t1" -v t="$tick" -v m="$hwm" \
        'BEGIN { printf "%.3f %.3f %d\n", f - s, (b - a) / t, m }'
}

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

declare -A result
for prog in minegrid empty; do
    : >"$work/$prog"
    for _ in $(seq "$runs"); do
        if [[ $prog == minegrid ]]; then
            measure "$root/build/minegrid" >>"$work/$prog"
        else
            measure "$ref" >>"$work/$prog"
        fi
    done
    for col in 1 2 3; do
        result[$prog,$col]="$(cut -d' ' -f"$col" "$work/$prog" | median)"
    done
done

printf '%-28s %12s %12s %8s\n' "median of $runs runs" minegrid empty-window ratio
row() {
    awk -v n="$1" -v a="${result[minegrid,$2]}" -v b="${result[empty,$2]}" \
        'BEGIN { printf "%-28s %12s %12s %8s\n", n, a, b, (b > 0 ? sprintf("%.2f", a / b) : "-") }'
}
row "first frame (s)" 1
row "idle CPU per 10 s (s)" 2
row "VmHWM (kB)" 3
