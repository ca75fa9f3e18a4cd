#!/usr/bin/env bash
# The Windows build checked under Wine (Debian's wine, a prefix of its own in a temporary
# folder) against the Linux build on the same machine:
#   - tumblecrag.exe --version says 0.0.0 (and the same build of the game as Linux's);
#   - a whole run recorded headless is the same file from both builds, and --verify of it
#     prints the same bytes on both;
#   - headless screenshots of a table of scenes are the same pixels (the same PNG bytes);
#   - a kept file (the progress) written under Wine is the Linux build's file, byte for byte,
#     and is read back by a second run; a file replaced over and over and killed midway is
#     always one whole text;
#   - the window opens on a virtual X screen, shows the title, and W starts play (the events
#     stream says so); the screen is kept as PNGs in build-windows/check/ to be looked at;
#   - the icon resource (six PNG-coded sizes) and the version record read back with wrestool.
# Usage: scripts/check-windows.sh LINUX_BINARY [WINDOWS_EXE]
set -euo pipefail
cd "$(dirname "$0")/.."
linux="$(realpath "$1")"
exe="$(realpath "${2:-build-windows/tumblecrag.exe}")"
keep="build-windows/check"
rm -rf "$keep"
mkdir -p "$keep"

work="$(mktemp -d)"
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The Linux build's player folders, and the Windows one's %APPDATA%, are temporary too.
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" XDG_CACHE_HOME="$work/home/cache"
mkdir -p "$HOME"
appdata_unix="$work/appdata"
mkdir -p "$appdata_unix"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
win() { APPDATA="Z:${appdata_unix//\//\\}" wine "$exe" "$@"; }

# One virtual X screen for the whole check: the first Wine process starts the desktop that
# every later window belongs to, so the display is there from the start.
disp=$(( 300 + RANDOM % 200 ))
while [ -e "/tmp/.X11-unix/X$disp" ] || [ -e "/tmp/.X$disp-lock" ]; do disp=$(( 300 + RANDOM % 200 )); done
mkdir -p "$work/fb"
Xvfb ":$disp" -screen 0 1280x720x24 -fbdir "$work/fb" -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$disp" ] && break; sleep 0.1; done
export DISPLAY=":$disp"

echo "== wine prefix"
wineboot -i > /dev/null 2>&1 || true

# The version, and the build of the game's logic beside it: the same as the Linux build's.
version="$(win --version 2>/dev/null)"
if [ "${version%% *}" = "0.0.0" ] && [ "$version" = "$("$linux" --version)" ]; then
  pass "--version says $version, as on Linux"
else
  fail "--version said '$version', Linux '$("$linux" --version)'"
fi

echo "== the whole run, recorded and verified on both"
"$linux" --headless --ticks 8600 --replay replays/full-run.replay --record "$work/linux.replay" 2> /dev/null
win --headless --ticks 8600 --replay replays/full-run.replay --record "$work/windows.replay" 2> /dev/null
cmp -s "$work/linux.replay" "$work/windows.replay" && pass "the recorded run is the same file" \
  || fail "the recorded runs differ: $(cmp "$work/linux.replay" "$work/windows.replay" || true)"
"$linux" --verify "$work/linux.replay" > "$work/linux.verify" 2> /dev/null || true
win --verify "$work/linux.replay" > "$work/windows.verify" 2> /dev/null || true
cp "$work/windows.verify" "$keep/verify-windows.txt"
if cmp -s "$work/linux.verify" "$work/windows.verify" && grep -q "^verified: a clean run$" "$work/windows.verify"; then
  pass "--verify prints the same bytes ($(grep -c '^split' "$work/windows.verify") splits, $(grep '^time:' "$work/windows.verify"))"
else
  fail "--verify differs or did not verify:"; diff "$work/linux.verify" "$work/windows.verify" | head -n 20 || true
fi

echo "== screenshots"
# name | ticks | size | more arguments
scenes=(
  "title|1|800x600|"
  "title-1080|1|1920x1080|"
  "start-of-run|400|800x600|--replay replays/full-run.replay"
  "mid-run-1080|3500|1920x1080|--replay replays/full-run.replay"
  "late-run|8000|1280x720|--replay replays/full-run.replay"
  "end-sign|8600|800x600|--replay replays/full-run.replay"
  "hook|600|800x600|--replay replays/pickup-hook.replay"
  "hanging|900|1024x768|--replay replays/hang-from-hook.replay"
  "shorts|500|800x600|--shorts --replay replays/shorts-1.replay"
)
for scene in "${scenes[@]}"; do
  IFS='|' read -r name ticks size more <<< "$scene"
  read -r -a extra <<< "$more"
  "$linux" --headless --ticks "$ticks" --size "$size" "${extra[@]}" --screenshot "$work/$name-linux.png" 2> /dev/null
  win --headless --ticks "$ticks" --size "$size" "${extra[@]}" --screenshot "$work/$name-windows.png" 2> /dev/null
  if cmp -s "$work/$name-linux.png" "$work/$name-windows.png"; then
    pass "screenshot $name ($size, tick $ticks) is the same"
  else
    fail "screenshot $name ($size, tick $ticks) differs"
    cp "$work/$name-linux.png" "$work/$name-windows.png" "$keep/"
  fi
done
cp "$work/mid-run-1080-windows.png" "$keep/headless-mid-run-1080.png"

echo "== a kept file"
"$linux" --headless --ticks 3000 --replay replays/full-run.replay --progress "$work/linux.progress" 2> /dev/null
win --headless --ticks 3000 --replay replays/full-run.replay --progress "$work/windows.progress" 2> /dev/null
if [ -s "$work/windows.progress" ] && cmp -s "$work/linux.progress" "$work/windows.progress"; then
  pass "the progress written under Wine is the Linux build's file ($(wc -c < "$work/windows.progress") bytes)"
else
  fail "the progress written under Wine differs from Linux's, or is missing"
fi
# Read back: a second run takes it up and says nothing against it; no temporary file is left.
said="$(win --headless --ticks 10 --progress "$work/windows.progress" 2>&1 >/dev/null | grep -v '^[0-9.]* \|^fixed\|^wallslide' || true)"
[ -z "$said" ] && pass "the progress is read back" || fail "reading the progress back said: $said"
leftover="$(find "$work" -maxdepth 1 -name '.*.tumblecrag-??????' | wc -l)"
[ "$leftover" = 0 ] && pass "no temporary file left beside it" || fail "temporary files left: $(find "$work" -maxdepth 1 -name '.*.tumblecrag-??????')"

echo "== a write killed midway"
# The probe replaces a file with 4 MiB of "a" or of "b" without end; killed at a random moment,
# the file must be one of them whole.
probe="$(dirname "$exe")/game/write_probe.exe"
for round in 1 2 3 4 5; do
  wine "$probe" "Z:$work/probe.txt" 2> "$work/probe.err" &
  p=$!
  sleep "$(( 1 + RANDOM % 2 )).$(( RANDOM % 10 ))"
  kill -9 "$p" 2>/dev/null || true
  wait "$p" 2>/dev/null || true
  read -r size kinds < <(python3 -c "import sys; d = open(sys.argv[1], 'rb').read(); print(len(d), ''.join(sorted(set(d.decode()))) or '-')" "$work/probe.txt" 2>/dev/null || echo "0 -")
  if [ "$size" = 4194304 ] && { [ "$kinds" = a ] || [ "$kinds" = b ]; }; then
    pass "killed mid-write (round $round): the file is whole, all '$kinds'"
  else
    fail "killed mid-write (round $round): $size bytes of '$kinds' $(cat "$work/probe.err")"
  fi
done

echo "== the window on a virtual screen"
SDL_AUDIODRIVER=dummy win --events "Z:${work//\//\\}\\events.jsonl" --quit-after-ms 40000 > "$work/window.out" 2>&1 &
game=$!
window=""
for _ in $(seq 300); do
  window="$(xdotool search --name '^Tumblecrag$' 2>/dev/null | head -n 1 || true)"
  [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then
  fail "no window named Tumblecrag appeared"; cat "$work/window.out" | head -n 20
else
  pass "the window opened: $(xdotool getwindowname "$window")"
  sleep 4
  python3 scripts/xwd-to-png.py "$work/fb/Xvfb_screen0" "$keep/window-title.png"
  # No window manager on the screen: a click makes the game's window Wine's active one, and
  # W is pressed and held a moment as a keyboard would (XTEST; Wine passes over keys sent to
  # a window as synthetic events).
  started=""
  for _ in 1 2 3; do
    xdotool mousemove --window "$window" 400 300 click 1 2>/dev/null || true
    sleep 0.3
    xdotool keydown w; sleep 0.2; xdotool keyup w
    for _ in $(seq 30); do
      grep -q '"event":"start"' "$work/events.jsonl" 2>/dev/null && { started=1; break; }
      sleep 0.1
    done
    [ -n "$started" ] && break
  done
  xdotool keydown d; sleep 1.5; xdotool keyup d
  sleep 0.5
  python3 scripts/xwd-to-png.py "$work/fb/Xvfb_screen0" "$keep/window-play.png"
  [ -n "$started" ] && pass "W started play: $(grep -m1 '"event":"start"' "$work/events.jsonl")" \
    || fail "no start event after W"
  xdotool windowclose "$window" 2>/dev/null || true
fi
for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
kill "$game" 2>/dev/null || true
wait "$game" 2>/dev/null || true

echo "== the executable's resources"
wrestool -l "$exe" > "$work/resources.txt"
grep -q "type=14" "$work/resources.txt" && grep -q "type=16" "$work/resources.txt" \
  && pass "an icon group and a version record: $(tr '\n' ';' < "$work/resources.txt")" || fail "resources: $(cat "$work/resources.txt")"
wrestool -x -t 14 "$exe" -o "$work/icon.ico"
python3 - "$work/icon.ico" <<'PY' && pass "the icon: 16, 24, 32, 48, 64 and 256 pixels, each PNG-coded RGBA" || fail "the icon resource"
import struct, sys
data = open(sys.argv[1], "rb").read()
_, kind, count = struct.unpack("<3H", data[:6])
found = []
for i in range(count):
    w, h, _, _, _, _, size, at = struct.unpack("<4B2H2I", data[6 + 16 * i:22 + 16 * i])
    png = data[at:at + size]
    # A PNG's header: its width and height, 8 bits, colour type 6 (RGBA).
    pw, ph, bits, colour = struct.unpack(">IIBB", png[16:26])
    found.append((pw, png[:8] == b"\x89PNG\r\n\x1a\n" and (pw, ph) == (w or 256, h or 256) and bits == 8 and colour == 6))
print("  icon entries:", found)
sys.exit(0 if kind == 1 and [w for w, _ in found] == [16, 24, 32, 48, 64, 256] and all(ok for _, ok in found) else 1)
PY
wrestool -x --raw -t 16 "$exe" > "$work/version.bin"
python3 - "$work/version.bin" <<'PY' && pass "the version record: 0.0.0, tumblecrag" || fail "the version record"
import struct, sys
data = open(sys.argv[1], "rb").read()
text = data.decode("utf-16-le", "replace")
def value(key):
    at = text.find(key + "\0")
    if at < 0: return None
    rest = text[at + len(key) + 1:].lstrip("\0")
    return rest.split("\0", 1)[0]
fixed = data.find(struct.pack("<I", 0xFEEF04BD))
ms, ls, pms, pls = struct.unpack("<4I", data[fixed + 8:fixed + 24])
ok = (value("FileVersion"), value("ProductVersion"), value("ProductName")) == ("0.0.0", "0.0.0", "tumblecrag")
ok = ok and (ms, ls, pms, pls) == (0, 0, 0, 0)
print("  FileVersion=%s ProductVersion=%s ProductName=%s fixed=%d.%d.%d.%d" % (
    value("FileVersion"), value("ProductVersion"), value("ProductName"), ms >> 16, ms & 65535, ls >> 16, ls & 65535))
sys.exit(0 if ok else 1)
PY
headers="$(x86_64-w64-mingw32-objdump -p "$exe")"
grep -q "Subsystem.*Windows GUI" <<< "$headers" && pass "a windowed program (GUI subsystem)" || fail "not a GUI program"
dlls="$(sed -n 's/.*DLL Name: //p' <<< "$headers" | tr 'A-Z' 'a-z' | sort | tr '\n' ' ')"
case "$dlls" in
  *libgcc*|*libstdc*|*libwinpthread*|*sdl2*) fail "needs DLLs that are not the system's: $dlls" ;;
  *) pass "needs only the system's DLLs: $dlls" ;;
esac

[ "$failures" = 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all Windows checks passed"
