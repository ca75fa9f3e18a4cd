#!/usr/bin/env bash
# Accepted ticks per second of the Windows build's window under Wine on a virtual X screen,
# the game and Wine held to two cores: bench/window_ticks.sh run on tumblecrag.exe.
#
#   bench/window_ticks_wine.sh [EXE] [SECONDS] [SIZES...]
#   e.g. bench/window_ticks_wine.sh build-windows/tumblecrag.exe 10 1920x1080
#
# Wine gets a prefix of its own in a temporary folder; the game's paths are handed over as
# Wine's Z: drive. Needs wine, Xvfb, xdotool and taskset.
set -euo pipefail
cd "$(dirname "$0")/.."
exe="$(realpath "${1:-build-windows/tumblecrag.exe}")"
secs="${2:-10}"
shift 2 2>/dev/null || shift $#
[ $# -eq 0 ] && set -- 1920x1080
work="$(mktemp -d)"
trap 'WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export APPDATA="Z:${work//\//\\}\\appdata" WINDOW_TICKS_CLICK=1
DISPLAY= wineboot -i > /dev/null 2>&1 || true
wineserver -w
cat > "$work/tumblecrag" <<WRAP
#!/usr/bin/env bash
args=()
for a in "\$@"; do
  case "\$a" in /*) a="Z:\${a//\\//\\\\}" ;; esac
  args+=("\$a")
done
exec taskset -c 0,1 wine "$exe" "\${args[@]}"
WRAP
chmod +x "$work/tumblecrag"
echo "tumblecrag.exe under $(wine --version), on 2 cores (taskset -c 0,1)"
WINDOW_TICKS_PATHS="${WINDOW_TICKS_PATHS:-auto}" bash bench/window_ticks.sh "$work/tumblecrag" "$secs" "$@"
