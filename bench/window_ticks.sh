#!/usr/bin/env bash
# Accepted ticks per second of the real game in a real X window (Xvfb, no GPU), in play.
#
#   bench/window_ticks.sh [BINARY] [SECONDS] [SIZES...]
#   e.g. bench/window_ticks.sh build/tumblecrag 10 1920x1080 1280x720 800x600
#
# For each size a virtual screen of that size is started, the game opens on it with
# `--record`, its window is made as large as the screen, W starts the game, D is held so
# the figure runs (and the vignette follows it), and the pointer is moved once a second.
# Every move lands in the record with the number of the tick it arrived before, so the
# ticks between two moves over the wall time between them is the rate the game kept. The
# median and the lowest of these one-second rates are printed, for the path the game picks
# by itself and for each path forced with TUMBLECRAG_PRESENT (renderer / surface).
# Needs Xvfb and xdotool.
set -euo pipefail
bin="$(realpath "${1:-build/tumblecrag}")"
secs="${2:-10}"
shift 2 2>/dev/null || shift $#
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(1920x1080 1280x720 800x600)
paths=(auto surface renderer)
[ -n "${WINDOW_TICKS_PATHS:-}" ] && read -r -a paths <<< "$WINDOW_TICKS_PATHS"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

measure() {  # size path
  local size="$1" path="$2" w="${1%x*}" h="${1#*x}"
  local disp=$(( 50 + RANDOM % 200 ))
  while [ -e "/tmp/.X11-unix/X$disp" ] || [ -e "/tmp/.X$disp-lock" ]; do disp=$(( 50 + RANDOM % 200 )); done
  Xvfb ":$disp" -screen 0 "${w}x${h}x24" -nolisten tcp >/dev/null 2>&1 &
  local xvfb=$!
  for _ in $(seq 200); do [ -e "/tmp/.X11-unix/X$disp" ] && break; sleep 0.1; done
  export DISPLAY=":$disp"
  local rec="$work/$size-$path.replay" times="$work/$size-$path.times"
  : > "$times"
  local env=(SDL_AUDIODRIVER=dummy)
  [ "$path" != auto ] && env+=(TUMBLECRAG_PRESENT="$path")
  env "${env[@]}" "$bin" --record "$rec" --quit-after-ms $(( (secs + 8) * 1000 )) >/dev/null 2>&1 &
  local game=$!
  local win=""
  for _ in $(seq 100); do
    win="$(xdotool search --name '^tumblecrag$' 2>/dev/null | head -1 || true)"
    [ -n "$win" ] && break
    sleep 0.1
  done
  if [ -z "$win" ]; then echo "$size $path: no window" >&2; kill "$game" "$xvfb" 2>/dev/null || true; return; fi
  xdotool windowmove "$win" 0 0 windowsize "$win" "$w" "$h"
  xdotool mousemove $(( w / 2 )) $(( h / 2 ))
  sleep 1
  xdotool windowfocus "$win" 2>/dev/null || true
  # Under Wine, with no window manager, a click is what makes the window the active one.
  [ -n "${WINDOW_TICKS_CLICK:-}" ] && { xdotool click 1; sleep 0.3; }
  xdotool key w
  sleep 2
  xdotool keydown d
  for i in $(seq 0 "$secs"); do
    xdotool mousemove $(( w / 2 + (i % 2) * 7 )) $(( h / 2 + 3 ))
    date +%s.%N >> "$times"
    sleep 1
  done
  xdotool keyup d || true
  wait "$game" || true
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  # The moves' ticks, in order, paired with the wall times they were sent at.
  python3 - "$rec" "$times" "$size" "$path" <<'EOF'
import statistics, sys
rec, times, size, path = sys.argv[1:]
ticks = []
for line in open(rec):
    f = line.split()
    if len(f) >= 4 and f[1] == "move":
        ticks.append(int(f[0]))
ts = [float(l) for l in open(times) if l.strip()]
# The first move of the record is the one made before the game started.
ticks = ticks[-len(ts):]
keys = sum(1 for line in open(rec) if " down KeyW" in line or " down KeyD" in line)
if keys < 2:
    print(f"{size:>10} {path:>9}  the game did not get the keys W and D: not in play")
    sys.exit(0)
rates = [(ticks[i + 1] - ticks[i]) / (ts[i + 1] - ts[i]) for i in range(min(len(ts), len(ticks)) - 1)]
if not rates:
    print(f"{size:>10} {path:>9}  no samples")
else:
    print(f"{size:>10} {path:>9}  median {statistics.median(rates):5.1f} ticks/s   lowest {min(rates):5.1f}   ({len(rates)} one-second samples)")
EOF
}

echo "      size      path  accepted ticks per second in play (one tick per drawn frame, 60 at most)"
for size in "${sizes[@]}"; do
  for path in "${paths[@]}"; do measure "$size" "$path"; done
done
