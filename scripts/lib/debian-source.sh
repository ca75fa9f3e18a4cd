# shellcheck shell=bash
# Debian's own source packages, fetched once and kept outside the clone.
#
#   source scripts/lib/debian-source.sh
#   deps_cache_root            echoes the cache folder (TUMBLECRAG_DEPS_CACHE, else
#                              $XDG_CACHE_HOME/tumblecrag-deps, else ~/.cache/tumblecrag-deps)
#   debian_source_dir PKG [VERSION]
#                              makes sure source package PKG is unpacked in the cache and
#                              echoes its folder. Without VERSION it takes the version of the
#                              installed binary packages built from PKG (the libraries the Linux
#                              build links), else the archive's newest. The first call fetches
#                              with `apt-get source` through a private apt folder in the cache;
#                              later calls only look in the cache. When the archive has
#                              replaced that revision (a stable update), Debian's newest
#                              revision of the same upstream release is taken and noted.
#   debian_source_version PKG  echoes the version debian_source_dir would take.
#   debian_source_tools        echoes the Debian packages these functions need.
#
# The private apt folder has its own sources list (deb-src lines for the archive and suites
# the machine's apt already uses), its own lists and its own package cache: the system's apt
# configuration and state are never changed. Messages go to stderr; stdout carries only the
# echoed answer.

debian_source_tools() {
  echo dpkg-dev apt xz-utils
}

deps_cache_root() {
  echo "${TUMBLECRAG_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tumblecrag-deps}"
}

_debsrc_log() { echo "debian-source: $*" >&2; }

# Prints "URI SUITE COMPONENTS... | KEYRING" for every deb entry of the system's apt sources
# (DEBIAN_SOURCE_APT_ETC, else /etc/apt),
# deb822 (.sources) and one-line (.list) files alike.
_debsrc_system_entries() {
  local f
  local etc="${DEBIAN_SOURCE_APT_ETC:-/etc/apt}"
  for f in "$etc"/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk '
      function flush() {
        if (types ~ /(^| )deb( |$)/ && uris != "" && enabled != "no") {
          n = split(uris, u, " "); m = split(suites, s, " ")
          for (i = 1; i <= n; i++) for (j = 1; j <= m; j++)
            print u[i], s[j], comps, "|", keyring
        }
        types = uris = suites = comps = keyring = enabled = ""
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      {
        key = $1; sub(/:$/, "", key); $1 = ""; sub(/^ +/, "")
        k = tolower(key)
        if (k == "types") types = $0
        else if (k == "uris") uris = $0
        else if (k == "suites") suites = $0
        else if (k == "components") comps = $0
        else if (k == "signed-by") keyring = $0
        else if (k == "enabled") enabled = tolower($0)
      }
      END { flush() }' "$f"
  done
  for f in "$etc"/sources.list "$etc"/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk '
      /^[ \t]*deb[ \t]/ {
        keyring = ""; i = 2
        if ($2 ~ /^\[/) {
          for (; i <= NF; i++) {
            if ($i ~ /^\[?signed-by=/) { keyring = $i; sub(/^\[?signed-by=/, "", keyring); sub(/\]$/, "", keyring) }
            if ($i ~ /\]$/) { i++; break }
          }
        }
        uri = $i; suite = $(i + 1); comps = ""
        for (j = i + 2; j <= NF; j++) comps = comps (comps == "" ? "" : " ") $j
        print uri, suite, comps, "|", keyring
      }' "$f"
  done
}

_debsrc_apt_dir() { echo "$(deps_cache_root)/apt"; }

_debsrc_apt() {  # apt-get/apt-cache with the private folder: tool args...
  local dir tool
  dir="$(_debsrc_apt_dir)"
  tool="$1"; shift
  "$tool" -q \
    -o Dir::Etc::SourceList="$dir/sources.list" \
    -o Dir::Etc::SourceParts="$dir/sources.list.d" \
    -o Dir::State::Lists="$dir/lists" \
    -o Dir::Cache="$dir/cache" \
    -o Dir::Cache::archives="$dir/cache/archives" \
    -o APT::Sandbox::User="$(id -un)" \
    -o Acquire::Languages=none \
    "$@"
}

# Writes the private sources list and reads the archive's source indexes, once.
_debsrc_apt_ready() {
  local dir entries
  dir="$(_debsrc_apt_dir)"
  mkdir -p "$dir/sources.list.d" "$dir/lists/partial" "$dir/cache/archives/partial"
  entries="$(_debsrc_system_entries | while read -r line; do
      local src="${line%%|*}" keyring="${line#*|}"
      src="${src% }"; keyring="${keyring# }"
      if [ -n "$keyring" ]; then echo "deb-src [signed-by=$keyring] $src"; else echo "deb-src $src"; fi
    done)"
  if [ -z "$entries" ]; then
    _debsrc_log "no deb entry found in /etc/apt/sources.list or /etc/apt/sources.list.d"
    return 1
  fi
  if [ -f "$dir/sources.list" ] && [ "$(cat "$dir/sources.list")" = "$entries" ] \
      && [ -f "$dir/updated" ]; then
    return 0
  fi
  printf '%s\n' "$entries" > "$dir/sources.list"
  _debsrc_log "reading the source indexes of: $(tr '\n' ';' < "$dir/sources.list")"
  _debsrc_apt apt-get update >&2 || return 1
  touch "$dir/updated"
}

debian_source_version() {
  local pkg="$1" version
  version="$(dpkg-query -W -f='${db:Status-Abbrev} ${source:Package} ${source:Version}\n' 2>/dev/null \
    | awk -v p="$pkg" '$1 ~ /^ii/ && $2 == p { print $3 }' | sort -u | sort -V | tail -n 1)"
  if [ -z "$version" ]; then
    _debsrc_apt_ready || return 1
    version="$(_debsrc_archive_versions "$pkg" | tail -n 1)"
  fi
  if [ -z "$version" ]; then
    _debsrc_log "no version of source package $pkg is installed or in the archive"
    return 1
  fi
  echo "$version"
}

# The archive's versions of source package PKG, one a line.
_debsrc_archive_versions() {
  _debsrc_apt apt-cache showsrc "$1" 2>/dev/null \
    | awk -v p="$1" '/^Package: / { ours = ($2 == p) } ours && /^Version: / { print $2 }' | sort -uV
}

debian_source_dir() {
  local pkg="$1" version="${2:-}" root key
  if [ -z "$pkg" ]; then _debsrc_log "usage: debian_source_dir PKG [VERSION]"; return 2; fi
  [ -n "$version" ] || version="$(debian_source_version "$pkg")" || return 1
  root="$(deps_cache_root)"
  key="$pkg-${version//:/_}"
  # A version the archive no longer carries was answered by another revision: follow it.
  if [ -f "$root/source/$key.resolved" ]; then key="$(cat "$root/source/$key.resolved")"; fi
  if [ -f "$root/source/$key/.unpacked" ]; then
    echo "$root/source/$key/tree"
    return 0
  fi
  mkdir -p "$root/source"
  (
    # Two builds sharing the cache wait for each other rather than unpack twice.
    exec 9> "$root/source/.$key.lock"
    flock 9
    if [ -f "$root/source/$key/.unpacked" ]; then exit 0; fi
    command -v dpkg-source > /dev/null || { _debsrc_log "dpkg-source is missing: install dpkg-dev"; exit 1; }
    _debsrc_apt_ready || exit 1
    local fetch="$version" upstream
    if ! _debsrc_archive_versions "$pkg" | grep -qxF "$version"; then
      # The archive keeps only the newest revision of a stable release: a security update may
      # have replaced the installed one. The same upstream release with Debian's newest
      # revision of it is the nearest source there is.
      upstream="${version%-*}"
      fetch="$(_debsrc_archive_versions "$pkg" | awk -v u="$upstream" '{ v = $0; sub(/-[^-]*$/, "", v) } v == u' | tail -n 1)"
      if [ -z "$fetch" ]; then
        _debsrc_log "the archive has no $pkg $version nor another revision of $upstream (it has: $(_debsrc_archive_versions "$pkg" | tr '\n' ' '))"
        exit 1
      fi
      _debsrc_log "the archive no longer has $pkg $version; taking $fetch, the same upstream release"
    fi
    local fkey="$pkg-${fetch//:/_}" tmp dsc
    if [ ! -f "$root/source/$fkey/.unpacked" ]; then
      tmp="$(mktemp -d "$root/source/.$fkey.XXXXXX")"
      trap 'rm -rf "$tmp"' EXIT
      _debsrc_log "fetching source package $pkg $fetch"
      (cd "$tmp" && _debsrc_apt apt-get source --download-only "$pkg=$fetch" >&2) || exit 1
      dsc="$(ls "$tmp"/*.dsc)"
      (cd "$tmp" && dpkg-source --no-check -x "$dsc" tree >&2) || exit 1
      mkdir -p "$tmp/files"
      find "$tmp" -maxdepth 1 -type f -exec mv {} "$tmp/files/" \;
      echo "$pkg $fetch" > "$tmp/version"
      touch "$tmp/.unpacked"
      rm -rf "${root:?}/source/$fkey"
      mv "$tmp" "$root/source/$fkey"
      trap - EXIT
    fi
    if [ "$fkey" != "$key" ]; then echo "$fkey" > "$root/source/$key.resolved"; fi
  ) || return 1
  if [ -f "$root/source/$key.resolved" ]; then key="$(cat "$root/source/$key.resolved")"; fi
  echo "$root/source/$key/tree"
}
