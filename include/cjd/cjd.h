// cjd: extended-precision decimal numbers in base-10000 limbs; the chief header of the C-style
// interface. It declares the record CJD, the working length GM and every operation on records
// (all in <cjd/record.h>), and adds the macros MAX and MIN.
#ifndef CJD_NUMBER_CJD_H
#define CJD_NUMBER_CJD_H

#include <cjd/base.h>

// Below C++17 <cjd/base.h> has stopped with its message; the rest is skipped so that it stays the
// only one.
#if (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) >= 201703L

#include <cjd/record.h>

// The larger and the smaller of two values: MAX gives the first and MIN the second of two equal.
// A program that has its own (as <sys/param.h> defines them) keeps them, and CJD_NO_MINMAX leaves
// both out; the library's own code does not use them.
#ifndef CJD_NO_MINMAX
#ifndef MAX
#define MAX(a, b) ((a) >= (b) ? (a) : (b))
#endif
#ifndef MIN
#define MIN(a, b) ((a) < (b) ? (a) : (b))
#endif
#endif

#endif  // C++17
#endif  // CJD_NUMBER_CJD_H
