#!/usr/bin/env bash
# The shared Debian source library: the system's apt sources read in both formats, the
# private sources list it writes from them, and the cache answering later calls without apt.
set -euo pipefail
lib="$(cd "$(dirname "$0")/../.." && pwd)/scripts/lib/debian-source.sh"
# shellcheck source=../../scripts/lib/debian-source.sh
source "$lib"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# name | files (path=content, \n for new lines) | expected entries (; between lines)
cases=(
  "deb822 two suites|sources.list.d/debian.sources=Types: deb\nURIs: http://a.example/debian\nSuites: bookworm bookworm-updates\nComponents: main contrib\nSigned-By: /k.gpg\n|http://a.example/debian bookworm main contrib | /k.gpg;http://a.example/debian bookworm-updates main contrib | /k.gpg"
  "deb822 deb-src only and disabled stanzas are passed over|sources.list.d/x.sources=Types: deb-src\nURIs: http://src.example\nSuites: s\nComponents: main\n\nTypes: deb\nURIs: http://off.example\nSuites: s\nComponents: main\nEnabled: no\n\n# a comment\nTypes: deb deb-src\nURIs: http://on.example\nSuites: s\nComponents: main\n|http://on.example s main | "
  "one-line with options|sources.list=# old style\ndeb [arch=amd64 signed-by=/k2.gpg] http://b.example/debian bookworm main\ndeb-src http://b.example/debian bookworm main\n|http://b.example/debian bookworm main | /k2.gpg"
  "one-line plain in a .list part|sources.list.d/p.list=deb http://c.example/debian bookworm-security main non-free\n|http://c.example/debian bookworm-security main non-free | "
)
for case in "${cases[@]}"; do
  IFS='|' read -r name files expected <<< "$case"
  # The expected text itself holds '| ': take everything after the second field.
  expected="${case#"$name|$files|"}"
  etc="$work/etc-$RANDOM"
  mkdir -p "$etc/sources.list.d"
  path="${files%%=*}"
  printf '%b' "${files#*=}" > "$etc/$path"
  got="$(DEBIAN_SOURCE_APT_ETC="$etc" _debsrc_system_entries | paste -sd ';')"
  [ "$got" = "$expected" ] || fail "$name: got '$got', expected '$expected'"
done

# The private sources list: deb-src lines for the system's entries, apt pointed at the cache's
# own folders and never at /etc/apt's lists.
etc="$work/etc-private"
mkdir -p "$etc/sources.list.d" "$work/bin"
printf 'deb [signed-by=/k.gpg] http://d.example/debian bookworm main\n' > "$etc/sources.list"
cat > "$work/bin/apt-get" <<'FAKE'
#!/bin/sh
echo "$@" >> "$FAKE_APT_LOG"
FAKE
chmod +x "$work/bin/apt-get"
export FAKE_APT_LOG="$work/apt.log"
(
  export TUMBLECRAG_DEPS_CACHE="$work/cache" DEBIAN_SOURCE_APT_ETC="$etc" PATH="$work/bin:$PATH"
  _debsrc_apt_ready
  _debsrc_apt_ready  # a second time reads nothing again
)
[ "$(cat "$work/cache/apt/sources.list")" = "deb-src [signed-by=/k.gpg] http://d.example/debian bookworm main" ] \
  || fail "private sources list: $(cat "$work/cache/apt/sources.list")"
[ "$(grep -c update "$FAKE_APT_LOG")" = 1 ] || fail "apt-get update ran $(grep -c update "$FAKE_APT_LOG") times, expected once"
grep -q "Dir::State::Lists=$work/cache/apt/lists" "$FAKE_APT_LOG" || fail "apt-get was not given the private lists: $(cat "$FAKE_APT_LOG")"
grep -q "Dir::Etc::SourceList=$work/cache/apt/sources.list" "$FAKE_APT_LOG" || fail "apt-get was not given the private sources list"

# A package unpacked before is answered from the cache, with no apt at all (an apt-get that
# fails stands in for the network), also when an older revision was answered by a newer one.
printf '#!/bin/sh\necho "apt-get must not run" >&2\nexit 1\n' > "$work/bin/apt-get"
mkdir -p "$work/cache/source/demo-1.2-3/tree" "$work/cache/source/demo-1.5-1/tree"
touch "$work/cache/source/demo-1.2-3/.unpacked" "$work/cache/source/demo-1.5-1/.unpacked"
echo "demo-1.5-2" > "$work/cache/source/demo-1.5-1.resolved"
mkdir -p "$work/cache/source/demo-1.5-2/tree" && touch "$work/cache/source/demo-1.5-2/.unpacked"
for row in "1.2-3 demo-1.2-3" "1.5-1 demo-1.5-2"; do
  read -r version dir <<< "$row"
  got="$(TUMBLECRAG_DEPS_CACHE="$work/cache" PATH="$work/bin:$PATH" debian_source_dir demo "$version")" \
    || fail "demo $version from the cache failed"
  [ "$got" = "$work/cache/source/$dir/tree" ] || fail "demo $version: got $got"
done
# Not in the cache: apt is asked, and its failure is the function's.
if TUMBLECRAG_DEPS_CACHE="$work/cache" PATH="$work/bin:$PATH" DEBIAN_SOURCE_APT_ETC="$etc" \
    debian_source_dir demo 9.9-1 > /dev/null 2>&1; then
  fail "demo 9.9-1 is in no cache nor archive, yet an answer came"
fi

# The cache root follows its variables in order.
[ "$(TUMBLECRAG_DEPS_CACHE=/x XDG_CACHE_HOME=/y HOME=/z deps_cache_root)" = /x ] || fail "TUMBLECRAG_DEPS_CACHE not taken first"
[ "$(unset TUMBLECRAG_DEPS_CACHE; XDG_CACHE_HOME=/y HOME=/z deps_cache_root)" = /y/tumblecrag-deps ] || fail "XDG_CACHE_HOME not taken"
[ "$(unset TUMBLECRAG_DEPS_CACHE XDG_CACHE_HOME; HOME=/z deps_cache_root)" = /z/.cache/tumblecrag-deps ] || fail "HOME not taken"

[ "$failures" = 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "all passed"
