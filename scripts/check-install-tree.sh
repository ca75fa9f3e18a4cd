#!/usr/bin/env bash
# Installs a built tree into a scratch DESTDIR with prefix /usr, as a packager would, and
# checks what lands there: every file in its place and nothing else, nothing written
# outside DESTDIR, the desktop entry and the metainfo accepted by the validators desktops
# and software centres use, the icons at their sizes, the manual page clean and naming
# every option of --help, the version, and the game starting from the entry's Exec line.
#
#   scripts/check-install-tree.sh BUILD_DIR VERSION APP_ID "16 32 ..."
set -euo pipefail

build="$(cd "$1" && pwd)"
version="$2"
app_id="$3"
icon_sizes="$4"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
dest="$work/dest"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

DESTDIR="$dest" cmake --install "$build" --prefix /usr > "$work/install.log"

# Everything the install wrote went under the prefix given at install time, and into
# DESTDIR: no destination was absolute.
while IFS= read -r f; do
  case "$f" in /usr/*) ;; *) fail "installed outside the prefix: $f" ;; esac
  [ -e "$dest$f" ] || fail "not under DESTDIR: $f"
done < "$build/install_manifest.txt"

expected=(
  usr/games/tumblecrag
  "usr/share/applications/$app_id.desktop"
  "usr/share/metainfo/$app_id.metainfo.xml"
  usr/share/man/man6/tumblecrag.6.gz
  usr/share/doc/tumblecrag/copyright
  usr/share/doc/tumblecrag/changelog.gz
  usr/share/doc/tumblecrag/DejaVu-LICENSE.txt
  usr/share/doc/tumblecrag/Liberation-LICENSE.txt
)
for s in $icon_sizes; do expected+=("usr/share/icons/hicolor/${s}x${s}/apps/$app_id.png"); done
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$dest" && find . -type f -o -type l | sed 's|^\./||' | sort) \
  > "$work/files.diff" || { fail "the install tree differs from the expected list (< expected, > installed):"; cat "$work/files.diff"; }

exe="$dest/usr/games/tumblecrag"
[ -x "$exe" ] || fail "the executable is not executable"
got="$("$exe" --version)"
# The project version first, then the build it was made from.
case "$got" in
  "$version build "?*) ;;
  *) fail "--version printed '$got', the project version is $version (then 'build' and the build's name)" ;;
esac

# The desktop entry and the metainfo, as the desktops and software centres read them.
desktop="$dest/usr/share/applications/$app_id.desktop"
metainfo="$dest/usr/share/metainfo/$app_id.metainfo.xml"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
bash "$(dirname "$0")/validate-metainfo.sh" "$metainfo" || fail "appstreamcli rejects the metainfo"
for key in Name GenericName Comment Exec Icon Categories Keywords; do
  grep -q "^$key=." "$desktop" || fail "the desktop entry has no $key"
done
grep -qx 'GenericName=Platformer' "$desktop" || fail "the generic name is not Platformer"
grep -qx 'Categories=Game;ActionGame;' "$desktop" || fail "the categories are not Game;ActionGame;"
grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry's icon is not $app_id"
grep -q "<id>$app_id</id>" "$metainfo" || fail "the metainfo's id is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" || fail "the metainfo does not launch the desktop entry"
grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$metainfo" || fail "the metainfo's newest release is not $version"
grep -q '<content_rating type="oars-' "$metainfo" || fail "the metainfo has no OARS content rating"

# The icons: each one a PNG of its own size.
for s in $icon_sizes; do
  kind="$(file -b "$dest/usr/share/icons/hicolor/${s}x${s}/apps/$app_id.png")"
  case "$kind" in "PNG image data, $s x $s, 8-bit/color RGBA"*) ;; *) fail "the ${s}px icon is: $kind" ;; esac
done

# The manual page renders without a warning and names every option --help names.
man_page="$dest/usr/share/man/man6/tumblecrag.6.gz"
warnings="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$man_page" 2>&1 > /dev/null)"
[ -z "$warnings" ] || fail "the manual page has warnings: $warnings"
text="$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$man_page" 2> /dev/null | col -b)"
for opt in $("$exe" --help | grep -o -- '--[a-z][-a-z]*' | sort -u); do
  grep -q -- "$opt" <<< "$text" || fail "the manual page does not mention $opt"
done
for section in NAME SYNOPSIS DESCRIPTION OPTIONS CONTROLS "EXIT STATUS"; do
  grep -qx "$section" <<< "$text" || fail "the manual page has no $section section"
done
grep -q "Tumblecrag $version" <<< "$text" || fail "the manual page does not show version $version"

# The licences of what the executable carries.
grep -q 'Bitstream Vera' "$dest/usr/share/doc/tumblecrag/copyright" || fail "the copyright file lacks the DejaVu licence"
grep -q 'SIL Open Font License' "$dest/usr/share/doc/tumblecrag/copyright" || fail "the copyright file lacks the Liberation licence"
gzip -t "$dest/usr/share/doc/tumblecrag/changelog.gz" || fail "the changelog is not gzip"

# The game starts from the desktop entry's Exec line (field codes dropped), found on the
# PATH a player has, in a scratch home so no real settings are touched.
exec_line="$(sed -n 's/^Exec=//p' "$desktop" | sed 's/ *%[a-zA-Z]//g')"
mkdir -p "$work/home"
if ! HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
     PATH="$dest/usr/games:$PATH" \
     xvfb-run -a sh -c "$exec_line --quit-after-ms 1500" > "$work/run.log" 2>&1; then
  fail "the game did not start and close cleanly from '$exec_line':"
  cat "$work/run.log"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "install tree OK: ${#expected[@]} files, validators pass, the game starts from '$exec_line'"
