/* pow and hypot as the Linux build's C library (Debian's glibc on x86-64) computes them: its
   pow in the variant glibc itself picks for the processor (the FMA one where FMA and AVX2
   are there), its hypot as built for x86-64. These take the place of the C runtime's own
   functions, whose results differ in the last bit. */
double tc_glibc_pow_sse2(double, double);
double tc_glibc_pow_fma(double, double);
double __hypot(double, double);

static int useFma = -1;

double pow(double x, double y) {
    if (useFma < 0) {
        __builtin_cpu_init();
        useFma = __builtin_cpu_supports("fma") && __builtin_cpu_supports("avx2");
    }
    return useFma ? tc_glibc_pow_fma(x, y) : tc_glibc_pow_sse2(x, y);
}

double hypot(double x, double y) { return __hypot(x, y); }
