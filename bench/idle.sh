#!/usr/bin/env bash
# Whole-program measurements of the game under Xvfb, each the median of several runs and set
# against its reference measured in the same run (an empty SDL2 window, or the solo round for
# the online match): CPU per 10 s on still and animated screens and in a running round (on the
# software renderer and on GL ES 2 through Mesa), time from launch to the first painted frame (on
# a first start and on a later one), time from a window-close request to the process's exit, the
# time from a click to the changed pixels (a flag on the largest board; the empty window's own
# repaint), the CPU of one wheel notch of zoom on the largest board (notches 0.04 s apart, plus
# xdotool's own pace; each restarts the zoom indicator's 1.5 s fade, whose frames count too, so
# one notch alone with its fade is reported beside it) and the peak resident memory
# (VmHWM) after zooming, panning and playing there, the wake-ups and frames of the stage list at
# rest, an online practice match against a solo round, and the frame of the largest board from
# bench_round_frame. The GL rows have a reference of their own: the least 30 presented frames a
# second cost there (bench/ref/gl_present.c: a scene texture copied to the screen, and presented). The main menu is reached the way a player reaches it, from the tips screen
# with the back key; its only motion is its two looping pictures, which turn every 0.5 s.
# Usage: bench/idle.sh [RUNS]   (run on demand; not part of CI)
# MINEGRID_BENCH_GAME=PATH measures another build of the game against the same references;
# MINEGRID_BENCH_BEFORE=PATH measures an earlier build too, interleaved run by run with the game
# (so both meet the same load), and adds its medians as a column. MINEGRID_BENCH_ONLY="menu
# start_gles ..." runs only those of the measurements below (run_NAME, and round_frame for the
# board's frame; the empty window and the GL reference always run); MINEGRID_BENCH_ONLY=board measures only the
# largest board's rows (click, zoom, memory).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${1:-5}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
for tool in Xvfb:xvfb xdotool:xdotool; do
    if ! command -v "${tool%%:*}" >/dev/null; then
        $sudo apt-get update -qq && $sudo apt-get install -y -qq "${tool#*:}" >/dev/null
    fi
done
"$root/scripts/build.sh" release minegrid bench_round_frame >/dev/null
game="${MINEGRID_BENCH_GAME:-$root/build/minegrid}"
ref="$root/build/bench/empty_window"
mkdir -p "$(dirname "$ref")"
cc -O2 -o "$ref" "$root/bench/ref/empty_window.c" $(pkg-config --cflags --libs sdl2)
closer="$root/build/bench/close_window"
cc -O2 -o "$closer" "$root/bench/ref/close_window.c" $(pkg-config --cflags --libs x11)
counter="$root/build/bench/count_frames.so"
cc -O2 -shared -fPIC -o "$counter" "$root/bench/ref/count_frames.c" -ldl
clicker="$root/build/bench/click_pixel"
cc -O2 -o "$clicker" "$root/bench/ref/click_pixel.c" $(pkg-config --cflags --libs x11 xtst)
glref="$root/build/bench/gl_present"
cc -O2 -o "$glref" "$root/bench/ref/gl_present.c" $(pkg-config --cflags --libs sdl2)
roundframe="$root/build/bench/bench_round_frame"

work="$(mktemp -d)"
# Xvfb picks a free display itself and writes its number once it is ready.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
read -r -t 10 number <&"$displayfd"
display=":$number"
pid=""
cleanup() {
    if [[ -n $pid ]]; then kill "$pid" 2>/dev/null || true; fi
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY="$display"
# GL ES 2 through Mesa's software GL, the phone's renderer.
gles=(env MINEGRID_RENDERER=opengles2)

# CPU time of all the process's threads in seconds, to the nanosecond.
cpu() { cat /proc/"$pid"/task/*/schedstat | awk '{ns += $1} END {printf "%.6f", ns / 1e9}'; }
now() { date +%s.%N; }
hwm_mib() { awk '/^VmHWM/ {printf "%.1f", $2 / 1024}' "/proc/$pid/status"; }
# Times the process's threads went to sleep and woke again.
wakeups() { cat /proc/"$pid"/task/*/status | awk '/^voluntary_ctxt_switches/ {n += $2} END {print n}'; }
# Frames presented so far (count_frames.so).
frames() { cat "$work/frames" 2>/dev/null || echo 0; }
calc() { awk "BEGIN { printf \"%.3f\", $1 }"; }

# Starts a program on a fresh writable directory; sets pid and started.
launch() {
    rm -rf "$work/data"
    launch_again "$@"
}
# The same on the writable directory the last run left.
launch_again() {
    rm -f "$work/log" "$work/frames"
    started="$(now)"
    COUNT_FRAMES_FILE="$work/frames" LD_PRELOAD="$counter" MINEGRID_REPORT_FIRST_FRAME=1 \
        MINEGRID_DATA_DIR="$work/data" "$@" 2>"$work/log" >/dev/null &
    pid=$!
}
stop() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=""
}
# Waits for the first painted frame; prints its delay after launch in seconds.
first_frame() {
    for _ in $(seq 200); do grep -q '^first-frame' "$work/log" && break; sleep 0.02; done
    calc "$(awk '/^first-frame/ {print $2; exit}' "$work/log") - $started"
}
# CPU used over the next `seconds`, scaled to 10 s.
cpu_per_10s() {
    local a b
    a="$(cpu)"
    sleep "$1"
    b="$(cpu)"
    calc "($b - $a) * 10 / $1"
}
press() {
    local window
    window="$(xdotool search --sync --pid "$pid" | head -1)"
    xdotool windowfocus --sync "$window" key --window "$window" "$1"
}

# Keeps a value of this run under KEY (of the earlier build with MINEGRID_BENCH_BEFORE).
prefix=""
record() { echo "$2" >>"$work/$prefix$1"; }
# CPU, wake-ups and frames over the next 10 s, under KEY_cpu, KEY_wakeups and KEY_frames.
at_rest() {
    local c w f
    c="$(cpu)"
    w="$(wakeups)"
    f="$(frames)"
    sleep 10
    record "$1_cpu" "$(calc "$(cpu) - $c")"
    record "$1_wakeups" "$(($(wakeups) - w))"
    record "$1_frames" "$(($(frames) - f))"
}
# Clicks BUTTON at X, Y of the window COUNT times; records each time to the changed pixels (ms).
clicks() {
    local window
    window="$(xdotool search --sync --pid "$pid" | head -1)"
    "$clicker" "$window" "$2" "$3" "$4" "$5" 250 | grep -v timeout >>"$work/$prefix$1" || true
}

# Asks the window to close as a window manager does; prints the seconds until the process is gone.
close_to_exit() {
    local window a
    window="$(xdotool search --sync --pid "$pid" | head -1)"
    a="$(now)"
    "$closer" "$window"
    wait "$pid" 2>/dev/null || true
    pid=""
    calc "$(now) - $a"
}

run_empty() {
    launch "$ref"
    record empty_first "$(first_frame)"
    sleep 1
    at_rest empty
    record empty_idle "$(tail -1 "$work/empty_cpu")"
    record empty_hwm "$(hwm_mib)"
    clicks empty_click 240 400 1 10
    record empty_close "$(close_to_exit)"
}

# The least a GL frame costs: 30 a second copied from a scene texture and presented, and only
# presented.
run_gl_ref() {
    launch "$glref"
    sleep 1
    record gl_copy "$(cpu_per_10s 5)"
    stop
    launch "$glref" present
    sleep 1
    record gl_present "$(cpu_per_10s 5)"
    stop
}

# The splash shows 2 s from its first frame; its stillness is measured over 1.5 s of that. A
# fresh profile then shows the tips screen (on the first five starts), whose pointer and start
# button keep moving.
run_start() {
    launch "$game"
    record splash_first "$(first_frame)"
    sleep 0.2
    record splash_idle "$(cpu_per_10s 1.5)"
    sleep 1
    record tips_cpu "$(cpu_per_10s 10)"
    record tips_close "$(close_to_exit)"
}

# The tips screen again, on GL ES 2 (a fresh profile shows it on the first five starts).
run_start_gles() {
    launch "${gles[@]}" "$game"
    first_frame >/dev/null
    sleep 3.2
    record tips_cpu_gles "$(cpu_per_10s 10)"
    stop
}

# A later start: the profile of the first one is there, so no first-start saves and no tips.
run_restart() {
    launch_again "$game"
    record restart_first "$(first_frame)"
    stop
}

# The main menu of a first start: the back key on the tips screen leads to it, where the day's
# attendance reward (whose light turns while it is open) waits first; a second back key closes
# it.
run_menu() {
    launch "$@" "$game"
    first_frame >/dev/null
    sleep 2.5
    press Escape
    sleep 1
    record "attendance_cpu$menu_key" "$(cpu_per_10s 5)"
    record "attendance_hwm$menu_key" "$(hwm_mib)"
    press Escape
    sleep 1
    record "menu_idle$menu_key" "$(cpu_per_10s 10)"
    stop
}

# The stage list of a first start at rest: from the tips screen to the menu, past the day's
# reward, then its stage button.
run_stage_list() {
    launch "$game"
    first_frame >/dev/null
    sleep 2.5
    press Escape
    sleep 1
    press Escape
    sleep 1
    xdotool mousemove --window "$(xdotool search --sync --pid "$pid" | head -1)" 135 385 click 1
    sleep 2
    at_rest stage_list
    stop
}

# An online match against the practice opponent, past its start.
run_online() {
    launch "$game" --play online
    first_frame >/dev/null
    sleep 5
    record online_cpu "$(cpu_per_10s 10)"
    stop
}

# A round of stage 4 past its start banner, paused with the back key.
run_paused() {
    launch "$game" --play stage:4
    first_frame >/dev/null
    sleep 2.5
    press Escape
    sleep 1
    record paused_idle "$(cpu_per_10s 10)"
    stop
}

# A round of stage 4 under way: its clock ticks once a second.
run_round() {
    launch "$@" "$game" --play stage:4
    first_frame >/dev/null
    sleep 2.5
    record "$round_key" "$(cpu_per_10s 10)"
    stop
}

# The largest board: a right click flags the cell at the centre of the window and the next
# takes the flag off again.
run_largest() {
    launch "$game" --play time:master
    first_frame >/dev/null
    sleep 4
    record master_hwm "$(hwm_mib)"
    clicks master_click 244 427 3 10
    stop
}

# The largest board zoomed in by 48 wheel notches and out again (the CPU of a notch, in ms),
# then zoomed, dragged about and played on; its VmHWM after all of it.
run_zoom() {
    local window a
    launch "$game" --play time:master
    first_frame >/dev/null
    sleep 4
    window="$(xdotool search --sync --pid "$pid" | head -1)"
    xdotool mousemove --window "$window" 240 430
    # One notch alone: its frame and the 1.5 s fade of the zoom indicator it starts.
    local f
    a="$(cpu)"
    f="$(frames)"
    xdotool click 4
    sleep 2
    record zoom_one "$(calc "($(cpu) - $a) * 1000")"
    record zoom_one_frames "$(($(frames) - f))"
    xdotool click 5
    sleep 2
    a="$(cpu)"
    f="$(frames)"
    for _ in $(seq 48); do xdotool click 4 sleep 0.04; done
    for _ in $(seq 48); do xdotool click 5 sleep 0.04; done
    record zoom_notch "$(calc "($(cpu) - $a) * 1000 / 96")"
    record zoom_frames "$(calc "($(frames) - $f) / 96")"
    for _ in $(seq 30); do xdotool click 4 sleep 0.02; done
    for step in "100 0" "0 100" "-100 0" "0 -100" "-100 -100" "200 200"; do
        read -r dx dy <<<"$step"
        xdotool mousemove --window "$window" 240 430 mousedown 1 mousemove_relative -- 40 0 \
            sleep 0.05 mousemove_relative -- "$dx" "$dy" sleep 0.1 mouseup 1 sleep 0.2
    done
    for i in $(seq 10); do
        xdotool mousemove --window "$window" $((150 + i * 15)) $((300 + i * 20)) click 1 sleep 0.1
    done
    for _ in $(seq 30); do xdotool click 5 sleep 0.02; done
    for _ in $(seq 20); do xdotool click 4 sleep 0.02; done
    sleep 0.5
    record zoom_hwm "$(hwm_mib)"
    stop
}

# True when the measurement NAME is to run.
only="${MINEGRID_BENCH_ONLY:-}"
if [[ $only == board ]]; then only="largest zoom round_frame"; fi
wanted() { [[ -z $only || " $only " == *" $1 "* ]]; }
builds=("$game")
if [[ -n ${MINEGRID_BENCH_BEFORE:-} ]]; then builds+=("$MINEGRID_BENCH_BEFORE"); fi
for _ in $(seq "$runs"); do
    prefix=""
    run_empty
    run_gl_ref
    for game in "${builds[@]}"; do
        prefix=""
        if [[ $game == "${MINEGRID_BENCH_BEFORE:-}" ]]; then prefix="before_"; fi
        if wanted start; then run_start; fi
        if wanted restart; then run_restart; fi
        if wanted menu; then menu_key="" run_menu; fi
        if wanted menu_gles; then menu_key=_gles run_menu "${gles[@]}"; fi
        if wanted paused; then run_paused; fi
        if wanted round; then round_key=round_cpu run_round; fi
        if wanted round_gles; then round_key=round_cpu_gles run_round "${gles[@]}"; fi
        if wanted start_gles; then run_start_gles; fi
        if wanted largest; then run_largest; fi
        if wanted zoom; then run_zoom; fi
        if wanted stage_list; then run_stage_list; fi
        if wanted online; then run_online; fi
    done
done
prefix=""
# The frame of the largest board (update and draw on the software renderer, 480 x 800), in ms.
if wanted round_frame; then
    "$roundframe" --benchmark_filter=BM_RoundFrame --benchmark_repetitions="$runs" \
        --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
        awk -F, -v dir="$work" '$1 ~ /_median"?$/ {
            name = $1; gsub(/"/, "", name); sub(/_median$/, "", name); sub(/.*zoom:/, "", name)
            print $3 > (dir "/frame_zoom" name) }'
fi
echo 16.667 >"$work/frame_budget"
echo 2 >"$work/notch_budget"

median() {
    [[ -s "$work/$1" ]] || { echo -; return; }
    sort -g "$work/$1" | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}
before=""
if [[ -n ${MINEGRID_BENCH_BEFORE:-} ]]; then before=before; fi
row() {
    local value reference earlier=""
    value="$(median "$2")"
    reference="$(median "$3")"
    if [[ -n $before ]]; then earlier="$(median "before_$2")"; fi
    awk -v n="$1" -v a="$value" -v b="$reference" -v g="$4" -v e="$earlier" \
        'BEGIN { printf "%-46s %9s %9s %7s %9s   %s\n", n, a, b,
                 (b + 0 > 0 && a != "-" ? sprintf("%.2f", a / b) : "-"), e, g }'
}
printf '%-46s %9s %9s %7s %9s   %s\n' "median of $runs runs" game reference ratio "$before" goal
row "first frame of the splash, first start (s)" splash_first empty_first "<= 2 x empty"
row "first frame of the splash, later start (s)" restart_first empty_first "<= 2 x empty"
row "CPU per 10 s, splash (s)" splash_idle empty_idle "<= 0.100"
row "CPU per 10 s, main menu (s)" menu_idle empty_idle "<= 0.100"
row "  the same on GL ES 2 (s)" menu_idle_gles empty_idle "-"
row "CPU per 10 s, attendance popup (animated) (s)" attendance_cpu empty_idle "<= 0.05"
row "  the same on GL ES 2 (s)" attendance_cpu_gles empty_idle "-"
row "VmHWM, attendance popup open (MiB)" attendance_hwm empty_hwm "-"
row "  the same on GL ES 2 (MiB)" attendance_hwm_gles empty_hwm "-"
row "GL ES 2: 30 frames a second copied and presented" gl_copy empty_idle "-"
row "GL ES 2: 30 frames a second presented alone" gl_present empty_idle "-"
row "CPU per 10 s, tips screen (animated) (s)" tips_cpu empty_idle "<= 0.200"
row "  the same on GL ES 2 (s)" tips_cpu_gles empty_idle "-"
row "CPU per 10 s, running round, stage 4 (s)" round_cpu empty_idle "<= 0.030"
row "  the same on GL ES 2 (s)" round_cpu_gles empty_idle "-"
row "CPU per 10 s, paused round (s)" paused_idle empty_idle "<= 0.100"
row "CPU per 10 s, online practice (ref: stage 4)" online_cpu round_cpu "<= 2 x solo"
row "stage list at rest, wake-ups per 10 s" stage_list_wakeups empty_wakeups "no more than frames"
row "stage list at rest, frames per 10 s" stage_list_frames empty_frames "-"
row "stage list at rest, CPU per 10 s (s)" stage_list_cpu empty_cpu "-"
row "window close to exit, tips screen (s)" tips_close empty_close "<= 0.2"
row "click to changed cell, time:master (ms)" master_click empty_click "<= 1.5"
row "zoom, CPU per wheel notch (ms; ratio: of 2)" zoom_notch notch_budget "<= 2"
row "  frames presented per notch" zoom_frames notch_budget "-"
row "  one notch alone and its fade, CPU (ms)" zoom_one notch_budget "-"
row "  one notch alone and its fade, frames" zoom_one_frames notch_budget "-"
for zoom in 1 2 3 8; do
    [[ -e "$work/frame_zoom$zoom" ]] || continue
    row "board 13 frame, zoom $zoom, ms (ratio: of 16.7 ms)" "frame_zoom$zoom" frame_budget "<= 1.0"
done
row "VmHWM, time:master round (MiB)" master_hwm empty_hwm "<= 40"
row "VmHWM, after zoom, pan and play (MiB)" zoom_hwm empty_hwm "<= 40"
