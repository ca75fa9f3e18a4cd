#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (plus ASan and UBSan) and runs each for a
# bounded time from its committed corpus. Not part of the normal test command.
#
#   fuzz/run.sh [SECONDS_PER_TARGET] [TARGET...]     (default 60 s; targets: record color)
#
# New inputs are collected in the build directory; MERGE=1 minimises them back into
# fuzz/corpus/<target>. FUZZ_BUILD sets the build directory (default build-fuzz).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
seconds="${1:-60}"
shift || true
targets=("$@")
[ "${#targets[@]}" -gt 0 ] || targets=(record color)
out="${FUZZ_BUILD:-$root/build-fuzz}"

# clang 14 and its runtime libraries (which carry libFuzzer) from Debian.
need=()
for p in clang-14 libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ "${#need[@]}" -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${need[@]}"
fi

CXX="${CXX_FUZZ:-clang++-14}"
flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -Wall -Wextra -I"$root/src/game")
mkdir -p "$out"

declare -A sources=(
  [record]="$here/record_fuzz.cpp $root/src/game/storage/Record.cpp $root/src/game/core/NumberText.cpp $root/src/game/core/LogText.cpp"
  [color]="$here/color_fuzz.cpp $root/src/game/render/Color.cpp"
)
declare -A dicts=([record]="$here/record.dict" [color]="$here/color.dict")

status=0
for t in "${targets[@]}"; do
  [ -n "${sources[$t]:-}" ] || { echo "unknown target $t" >&2; exit 2; }
  # shellcheck disable=SC2086
  "$CXX" "${flags[@]}" ${sources[$t]} -o "$out/${t}_fuzz"
  work="$out/corpus-$t"
  mkdir -p "$work"
  dict=()
  [ -f "${dicts[$t]}" ] && dict=(-dict="${dicts[$t]}")
  echo "== $t: ${seconds}s"
  if ! "$out/${t}_fuzz" "$work" "$here/corpus/$t" "${dict[@]}" -max_total_time="$seconds" \
        -max_len=4096 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$out/$t-" 2>"$out/$t.log"; then
    echo "!! $t found a problem; see $out/$t.log and $out/$t-*" >&2
    status=1
  fi
  grep -E "^(#[0-9]+.*DONE|stat::)" "$out/$t.log" || tail -3 "$out/$t.log"
  if [ "${MERGE:-0}" = 1 ]; then
    "$out/${t}_fuzz" -merge=1 "$here/corpus/$t" "$work" 2>/dev/null
  fi
done
exit "$status"
