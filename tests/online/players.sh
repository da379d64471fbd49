# The players of the end-to-end online tests: headless game processes running an online script
# against a match service. Sourced by e2e.sh and cluster_e2e.sh, which set $game, $work, $grace,
# the pids array and fail() first.

# The harness waits on events, never on the clock, so a loaded machine only makes it slower:
# each wait ends when what it waits for happens or when the process that would make it happen
# has ended. The players' own waits give up only once their time has passed on the game's clock
# too (see OnlineScript), and finish() has the one watchdog, for a player that hangs.

# Waits for player $1's output to hold a line matching $2; fails once the player has ended
# without it.
await_line() {
  local name="$1" pattern="$2"
  until grep -q -- "$pattern" "$work/$name.out" 2>/dev/null; do
    [[ -f "$work/$name.rc" ]] && ! grep -q -- "$pattern" "$work/$name.out" 2>/dev/null && return 1
    sleep 0.1
  done
  return 0
}

# Waits for the file $2 to exist and not be empty; fails once process $1 has ended without it.
await_file() {
  local pid="$1" file="$2"
  until [[ -s "$file" ]]; do
    kill -0 "$pid" 2>/dev/null || [[ -s "$file" ]] || return 1
    sleep 0.1
  done
  return 0
}

# A player: profile directory, host.ini naming the service (unless "practice"), its script.
# With a fifth argument the player is signed in under that name instead of a player_name.
# Runs in the background; its output goes to $work/NAME.out, its exit code to $work/NAME.rc.
player() {
  local name="$1" server="$2" script="$3" extra="${4:-}" signin="${5:-}"
  local data="$work/$name"
  mkdir -p "$data"
  if [[ "$server" != practice ]]; then
    printf 'match_server = %s\nmatch_grace = %s\n%s' "$server" "$grace" "$extra" >"$data/host.ini"
    if [[ -n "$signin" ]]; then
      printf '{"name": "%s", "signed_in": true}\n' "$signin" >"$data/profile.json"
    else
      printf 'player_name = %s\n' "$name" >>"$data/host.ini"
    fi
  fi
  printf '%s\n' "$script" >"$work/$name.script"
  (
    MINEGRID_DATA_DIR="$data" "$game" --headless --out "$work/$name-shots" \
      --play online --online-script "$work/$name.script" >"$work/$name.out" 2>&1 &
    echo $! >"$work/$name.pid"
    wait $!
    echo $? >"$work/$name.rc"
  ) &
  pids+=("$!")
  until [[ -s "$work/$name.pid" ]]; do sleep 0.05; done
  pids+=("$(cat "$work/$name.pid")")
}

# Waits for the players to finish and checks their exit codes.
finish() {
  local scenario="$1"
  shift
  for name in "$@"; do
    local waited=0
    until [[ -f "$work/$name.rc" ]]; do
      sleep 0.2
      waited=$((waited + 1))
      if ((waited > 900)); then
        kill -9 "$(cat "$work/$name.pid")" 2>/dev/null
        echo hung >"$work/$name.rc"
      fi
    done
    local rc
    rc="$(cat "$work/$name.rc" 2>/dev/null || echo none)"
    if [[ "$rc" != 0 ]]; then
      fail "$scenario: player $name ended with $rc"
      sed 's/^/    /' "$work/$name.out" | tail -20
    fi
  done
}
