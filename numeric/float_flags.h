// The floating-point status flags as FE_ bits.  <cfenv> has them where the
// hardware keeps flags; WebAssembly keeps none, and its <cfenv> names none
// (FE_ALL_EXCEPT is 0 there), so the software extended's flag word takes the
// x87's bits.
#pragma once

#include <cfenv>

#ifndef FE_INVALID
#undef FE_ALL_EXCEPT
#define FE_INVALID 0x01
#define FE_DIVBYZERO 0x04
#define FE_OVERFLOW 0x08
#define FE_UNDERFLOW 0x10
#define FE_INEXACT 0x20
#define FE_ALL_EXCEPT 0x3D
#endif

// The five IEEE flags, the ones the program reads.  MinGW counts the x87's
// denormal-operand flag in FE_ALL_EXCEPT too (glibc does not); no result of
// the program depends on it.
constexpr int kIeeeFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW | FE_INEXACT;
