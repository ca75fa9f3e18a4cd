/* What glibc's own build gives its math files, for compiling a few of them on their own:
   pow and hypot from Debian's glibc source, so that the Windows build computes exactly what
   the Linux build's C library computes. Included before every file (-include). */
#pragma once
#include <errno.h>
#include <math.h>
#include <stdint.h>
#define attribute_hidden
#define __glibc_unlikely(x) __builtin_expect((x), 0)
#define __glibc_likely(x) __builtin_expect((x), 1)
#define __set_errno(e) (errno = (e))
#define strong_alias(a, b)
#define libm_alias_finite(a, b)
#define libm_alias_double(a, b)
#define libm_alias_double_other(a, b)
#define declare_mgen_alias(a, b)
#define math_narrow_eval(x) (x)
#define math_opt_barrier(x) ({ __typeof (x) __x = (x); __asm ("" : "+m" (__x)); __x; })
#define math_force_eval(x) ({ __typeof (x) __x = (x); __asm __volatile__ ("" : : "m" (__x)); })
#define math_check_force_underflow_nonneg(x) \
  do { if ((x) < 0x1p-1022) { __typeof (x) __t = (x) * (x); math_force_eval (__t); } } while (0)
#define HIGH_ORDER_BIT_IS_SET_FOR_SNAN 0
#define USE_FMAX_BUILTIN 0
#define USE_FMIN_BUILTIN 0
