#!/usr/bin/env bash
# Builds the Debian package from a built tree and checks it the way a player and a
# distribution would: lintian finds no error, `apt-get install ./tumblecrag_*.deb` installs
# it with its dependencies, the game prints its version and starts from the menu entry's
# Exec line on a player's PATH, and `apt-get remove` takes every file away again.
#
#   scripts/check-deb.sh BUILD_DIR
#
# Needs root (or sudo) for apt-get, and refuses to run over a tumblecrag already installed.
set -euo pipefail

build="$(cd "$1" && pwd)"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
# The PATH a player's login shell has on Debian: the games folder is on it, unlike root's.
player_path=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games

if dpkg-query -W -f='${Status}' tumblecrag 2> /dev/null | grep -q "install ok installed"; then
  echo "check-deb: tumblecrag is already installed on this system; remove it first" >&2
  exit 1
fi

echo "== building the package"
(cd "$build" && cpack -G DEB > cpack.log) || { cat "$build/cpack.log"; exit 1; }
deb="$(ls -t "$build"/tumblecrag_*.deb | head -n 1)"
version="$(dpkg-deb -f "$deb" Version)"
dpkg-deb -f "$deb" Package Version Depends Installed-Size

echo "== lintian"
# Errors fail the check; warnings and notes are printed for the record.
work="$(mktemp -d)"
lintian_status=0
lintian --fail-on error --tag-display-limit 0 "$deb" > "$work/lintian.log" 2>&1 || lintian_status=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
if [ "$lintian_status" -ne 0 ]; then
  echo "check-deb: lintian reports errors" >&2
  exit 1
fi
cleanup() {
  $SUDO apt-get remove -y -q tumblecrag > /dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

echo "== apt-get install"
$SUDO apt-get install -y -q --no-install-recommends "$deb" > "$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
dpkg -L tumblecrag | sort > "$work/files"

got="$(PATH="$player_path" tumblecrag --version)"
case "$got" in
  "$version build "?*) ;;
  *) echo "check-deb: installed tumblecrag --version printed '$got', the package is $version" >&2; exit 1 ;;
esac
echo "tumblecrag --version: $got ($(PATH="$player_path" command -v tumblecrag))"

desktop="$(grep '^/usr/share/applications/.*\.desktop$' "$work/files")"
desktop-file-validate "$desktop"
bash "$(dirname "$0")/validate-metainfo.sh" "$(grep '^/usr/share/metainfo/.*\.xml$' "$work/files")"
exec_line="$(sed -n 's/^Exec=//p' "$desktop" | sed 's/ *%[a-zA-Z]//g')"
mkdir -p "$work/home"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" PATH="$player_path" \
  xvfb-run -a sh -c "$exec_line --quit-after-ms 1500" > "$work/run.log" 2>&1 || {
  echo "check-deb: the installed game did not start and close cleanly from '$exec_line':" >&2
  cat "$work/run.log" >&2
  exit 1
}
echo "started and closed from the menu entry: $exec_line"

echo "== apt-get remove"
$SUDO apt-get remove -y -q tumblecrag > "$work/remove.log" 2>&1 || { cat "$work/remove.log"; exit 1; }
left=0
while IFS= read -r f; do
  if [ -f "$f" ] || [ -L "$f" ]; then echo "left behind: $f" >&2; left=1; fi
done < "$work/files"
[ "$left" -eq 0 ] || exit 1
if dpkg-query -W -f='${Status}' tumblecrag 2> /dev/null | grep -q "install ok installed"; then
  echo "check-deb: tumblecrag is still installed after removal" >&2
  exit 1
fi
echo "package OK: $(basename "$deb") ($(du -h "$deb" | cut -f1)) installs, runs and removes cleanly"
