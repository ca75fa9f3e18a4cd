/* given by glibc-shim.h */
