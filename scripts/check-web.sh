#!/usr/bin/env bash
# The page, built and played: scripts/build-web.sh twice (as it finds the deps cache, then
# with a warm cache and a fresh work folder, as a clean clone on a machine that built before
# would), the first frame's download measured, then tests/web/page_test.py drives Debian's
# headless chromium through the page served on a loopback port. The pictures, reports and
# console of every step are kept in ARTEFACTS (default: ci-artefacts/web).
#
#   bash scripts/check-web.sh NATIVE_BUILD [ARTEFACTS]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/debian-packages.sh
native="$1"
artefacts="${2:-ci-artefacts/web}"

packages=(chromium chromium-driver python3-selenium)
install_debian_packages "${packages[@]}"

start="$(date +%s)"
bash scripts/build-web.sh
first=$(( $(date +%s) - start ))
rm -rf build-web-work
start="$(date +%s)"
bash scripts/build-web.sh
warm=$(( $(date +%s) - start ))

bytes=0
for f in index.html page.js tumblecrag.js tumblecrag.wasm tumblecrag.data; do bytes=$(( bytes + $(stat -c %s "build-web/$f") )); done
echo "check-web: build-web.sh took ${first} s as it found the cache, ${warm} s with a warm cache and a fresh work folder"
echo "check-web: the title needs ${bytes} bytes ($(( bytes / 1024 )) KiB) before its first frame; the songs ($(stat -c %s build-web/songs.bin) bytes) come after"
if [ "$bytes" -gt $(( 15 * 1024 * 1024 )) ]; then
  echo "check-web: more than 15 MiB before the first frame" >&2
  exit 1
fi

# The committed whole run, recorded again headless with its header, as a window records it.
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/run"
HOME="$home" XDG_DATA_HOME="$home" XDG_CONFIG_HOME="$home" XDG_CACHE_HOME="$home" \
  "$native/tumblecrag" --headless --ticks 8600 --replay replays/full-run.replay --record "$home/run/full-run.replay" 2> /dev/null
rm -rf "$artefacts"
mkdir -p "$artefacts"
# Debian's python, which python3-selenium is installed for.
timeout 900 /usr/bin/python3 tests/web/page_test.py build-web "$native/tumblecrag" "$home/run/full-run.replay" "$artefacts"
