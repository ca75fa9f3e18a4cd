#!/usr/bin/env bash
# Builds libtcmath.a from glibc's source tree: build.sh GLIBC_TREE OUT_DIR CC
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
src="$1/sysdeps/ieee754/dbl-64"; out="$2"; cc="$3"
mkdir -p "$out"
flags=(-O2 -std=gnu11 -frounding-math -fno-math-errno -include "$here/glibc-shim.h" -I"$here/include" -I"$src" -w)
"$cc" "${flags[@]}" -c "$src/e_pow.c" -D__pow=tc_glibc_pow_sse2 -o "$out/pow_sse2.o"
"$cc" "${flags[@]}" -mfma -mavx2 -c "$src/e_pow.c" -D__pow=tc_glibc_pow_fma -o "$out/pow_fma.o"
"$cc" "${flags[@]}" -c "$src/e_pow_log_data.c" -o "$out/pow_log_data.o"
"$cc" "${flags[@]}" -c "$src/e_exp_data.c" -o "$out/exp_data.o"
"$cc" "${flags[@]}" -c "$src/math_err.c" -o "$out/math_err.o"
"$cc" "${flags[@]}" -c "$src/e_hypot.c" -o "$out/hypot.o"
"$cc" -O2 -c "$here/dispatch.c" -o "$out/dispatch.o"
rm -f "$out/libtcmath.a"
ar rcs "$out/libtcmath.a" "$out"/pow_sse2.o "$out"/pow_fma.o "$out"/pow_log_data.o "$out"/exp_data.o "$out"/math_err.o "$out"/hypot.o "$out"/dispatch.o
