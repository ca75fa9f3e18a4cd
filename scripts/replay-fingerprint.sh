#!/usr/bin/env bash
# Plays every replay headless and writes what came out of each (trace, state and a screenshot
# at 800x600 and 1920x1080) into a folder, with one line of checksums per run in SUMS.
# Two builds that should behave alike must give the same SUMS:
#   scripts/replay-fingerprint.sh OLD_BINARY /tmp/old; scripts/replay-fingerprint.sh build/tumblecrag /tmp/new
#   diff /tmp/old/SUMS /tmp/new/SUMS
# The route's and the shaft's segments are chained as the route tool chains them: each starts
# with the record the one before it left on the clipboard. The whole run plays alone, from an
# empty clipboard.
set -euo pipefail
bin="$(realpath "$1")"; out="$2"
cd "$(dirname "$0")/.."
mkdir -p "$out"; : > "$out/SUMS"

last_tick() { awk '$1 ~ /^[0-9]+$/ { t = $1 } END { print t + 0 }' "$1"; }

play() {  # name replay clipboard-or-empty [--shorts]
  local name="$1" replay="$2" clip="$3"; shift 3
  local ticks=$(( $(last_tick "$replay") + 240 ))
  local args=(--headless --ticks "$ticks" --replay "$replay" "$@")
  [ -n "$clip" ] && args+=(--clipboard "$clip")
  "$bin" "${args[@]}" --trace "$out/$name.trace" --state "$out/$name.state" --screenshot "$out/$name-800.png"
  "$bin" "${args[@]}" --size 1920x1080 --screenshot "$out/$name-1080.png"
  python3 -c "import json,sys; sys.stdout.write(json.load(open(sys.argv[1]))['clipboard'])" "$out/$name.state" > "$out/$name.clip"
  (cd "$out" && sha256sum "$name.trace" "$name.state" "$name-800.png" "$name-1080.png" | awk '{printf "%s %s  ", $2, substr($1,1,16)} END {print ""}') >> "$out/SUMS"
}

chain() {  # prefix count [--shorts]
  local prefix="$1" n="$2"; shift 2
  local clip=""
  for i in $(seq 1 "$n"); do
    play "$prefix-$i" "replays/$prefix-$i.replay" "$clip" "$@"
    clip="$out/$prefix-$i.clip"
  done
}

chain route 21
chain shorts 9 --shorts
play pickup-hook replays/pickup-hook.replay ""
play hang-from-hook replays/hang-from-hook.replay ""
play full-run replays/full-run.replay ""
echo "$(wc -l < "$out/SUMS") runs fingerprinted in $out/SUMS"
