#!/usr/bin/env bash
# Resident memory of the game in a real window: starts it under Xvfb with SDL's software
# renderer and the dummy audio device (which plays the music in real time), reads VmRSS in the
# title, then starts play and reads it again after SECONDS seconds (default 60) of play with
# music.
#   scripts/play-memory.sh build/tumblecrag [SECONDS]
set -euo pipefail
bin="$(realpath "$1")"; secs="${2:-60}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" SDL_RENDER_DRIVER=software
exec xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
  bin="$1"; secs="$2"
  "$bin" 2>/dev/null & pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  win=$(xdotool search --sync --onlyvisible --pid "$pid" | head -1)
  sleep 3
  echo "title: $(awk "/VmRSS/ {print \$2 / 1024 \" MB\"}" /proc/$pid/status)"
  # No window manager: the keys go to the window under the pointer.
  xdotool mousemove --window "$win" 200 200
  xdotool keydown w; sleep 0.3; xdotool keyup w
  peak=0
  for _ in $(seq "$secs"); do
    sleep 1
    now=$(awk "/VmRSS/ {print \$2}" /proc/$pid/status)
    [ "$now" -gt "$peak" ] && peak=$now
  done
  echo "after ${secs} s of play: $(awk "/VmRSS/ {print \$2 / 1024 \" MB\"}" /proc/$pid/status) (peak $((peak / 1024)) MB)"
' _ "$bin" "$secs"
