#include "tests/fuzz/soft_differential.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "numeric/float_flags.h"
#include "numeric/soft_extended.h"

namespace {

// Copies the bytes rather than computing, so that encodings that no arithmetic would produce also
// reach the operation unchanged.
long double Hardware(ExtendedBits bits) {
  long double x = 0;
  std::memcpy(&x, &bits.significand, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&x) + 8, &bits.signExponent, 2);
  return x;
}

Outcome Of(long double x) {
  Outcome o;
  std::memcpy(&o.significand, &x, 8);
  std::memcpy(&o.signExponent, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
  return o;
}

Outcome Of(SoftExtended x) {
  Outcome o;
  o.significand = x.Significand();
  o.signExponent = x.SignExponent();
  return o;
}

double DoubleOf(ExtendedBits a) {
  double d;
  std::memcpy(&d, &a.significand, 8);
  return d;
}

float FloatOf(ExtendedBits a) {
  const auto low = static_cast<std::uint32_t>(a.significand);
  float f;
  std::memcpy(&f, &low, 4);
  return f;
}

// The compiler must neither fold the operation nor move it past the flags.
template <class T>
void Pin(T& v) {
  // The empty asm claims to read and write v in memory: its value must be ready before this point
  // and counts as unknown after it.
  asm volatile("" : "+m"(v));
}

// Indexed by SoftOp's value in DescribeMismatch, so the order must follow the enum.
const char* const kNames[] = {"add",       "subtract",  "multiply",  "divide",  "equal",
                              "less",      "lessEqual", "greater",   "rint",    "fromDouble",
                              "fromFloat", "fromInt64", "fromInt32", "toInt32", "toInt64",
                              "toUInt64",  "toDouble"};

}  // namespace

// A NaN fails each comparison, so it is ruled out for the three integer casts.
bool SoftOpApplies(SoftOp op, ExtendedBits a) {
  const long double x = Hardware(a);
  switch (op) {
    case SoftOp::kToInt32:
      // Truncation decides the open lower bound: -2147483648.5 becomes -2147483648 and still fits.
      return x > -2147483649.0L && x < 2147483648.0L;
    case SoftOp::kToInt64:
      // No fraction fits in 64 significant bits at this size: the next value below -2^63 is -2^63
      // - 1, already out of range, so >= loses nothing.
      return x >= -0x1p63L && x < 0x1p63L;
    case SoftOp::kToUInt64:
      // Values between -1 and 0 truncate to 0 and are in range.
      return x > -1.0L && x < 0x1p64L;
    default:
      return true;
  }
}

Outcome OnHardware(SoftOp op, ExtendedBits a, ExtendedBits b) {
  long double x = Hardware(a);
  long double y = Hardware(b);
  Outcome o;
  std::feclearexcept(FE_ALL_EXCEPT);
  Pin(x);
  Pin(y);
  auto value = [&](long double r) {
    Pin(r);
    o = Of(r);
  };
  auto other = [&](auto r) {
    Pin(r);
    o.other = static_cast<std::uint64_t>(r);
  };
  switch (op) {
    case SoftOp::kAdd:
      value(x + y);
      break;
    case SoftOp::kSubtract:
      value(x - y);
      break;
    case SoftOp::kMultiply:
      value(x * y);
      break;
    case SoftOp::kDivide:
      value(x / y);
      break;
    case SoftOp::kEqual:
      other(x == y);
      break;
    case SoftOp::kLess:
      other(x < y);
      break;
    case SoftOp::kLessEqual:
      other(x <= y);
      break;
    case SoftOp::kGreater:
      other(x > y);
      break;
    case SoftOp::kRint:
      value(std::rint(x));
      break;
    case SoftOp::kFromDouble: {
      double d = DoubleOf(a);
      Pin(d);
      value(static_cast<long double>(d));
      break;
    }
    case SoftOp::kFromFloat: {
      float f = FloatOf(a);
      Pin(f);
      value(static_cast<long double>(f));
      break;
    }
    case SoftOp::kFromInt64: {
      auto n = static_cast<std::int64_t>(a.significand);
      Pin(n);
      value(static_cast<long double>(n));
      break;
    }
    case SoftOp::kFromInt32: {
      auto n = static_cast<std::int32_t>(a.significand);
      Pin(n);
      value(static_cast<long double>(n));
      break;
    }
    case SoftOp::kToInt32:
      other(static_cast<std::int32_t>(x));
      break;
    case SoftOp::kToInt64:
      other(static_cast<std::int64_t>(x));
      break;
    case SoftOp::kToUInt64:
      other(static_cast<std::uint64_t>(x));
      break;
    case SoftOp::kToDouble: {
      double d = static_cast<double>(x);
      Pin(d);
      std::memcpy(&o.other, &d, 8);
      break;
    }
    case SoftOp::kCount:
      break;
  }
  o.flags = std::fetestexcept(kIeeeFlags);
  if (op == SoftOp::kToDouble) o.flags = 0;
  return o;
}

Outcome OnSoft(SoftOp op, ExtendedBits a, ExtendedBits b) {
  const SoftExtended x = SoftExtended::FromParts(a.significand, a.signExponent);
  const SoftExtended y = SoftExtended::FromParts(b.significand, b.signExponent);
  Outcome o;
  // The soft flags outlast a single operation, so without this call those of an earlier one could
  // show up in this Outcome.
  ClearSoftFloatFlags();
  switch (op) {
    case SoftOp::kAdd:
      o = Of(x + y);
      break;
    case SoftOp::kSubtract:
      o = Of(x - y);
      break;
    case SoftOp::kMultiply:
      o = Of(x * y);
      break;
    case SoftOp::kDivide:
      o = Of(x / y);
      break;
    case SoftOp::kEqual:
      o.other = x == y;
      break;
    case SoftOp::kLess:
      o.other = x < y;
      break;
    case SoftOp::kLessEqual:
      o.other = x <= y;
      break;
    case SoftOp::kGreater:
      o.other = x > y;
      break;
    case SoftOp::kRint:
      o = Of(rint(x));
      break;
    case SoftOp::kFromDouble:
      o = Of(SoftExtended(DoubleOf(a)));
      break;
    case SoftOp::kFromFloat:
      o = Of(SoftExtended(FloatOf(a)));
      break;
    case SoftOp::kFromInt64:
      o = Of(SoftExtended(static_cast<long long>(a.significand)));
      break;
    case SoftOp::kFromInt32:
      o = Of(SoftExtended(static_cast<std::int32_t>(a.significand)));
      break;
    case SoftOp::kToInt32:
      // Goes through int32_t first, so that negative results are sign-extended as on the hardware
      // side.
      o.other = static_cast<std::uint64_t>(static_cast<std::int32_t>(x));
      break;
    case SoftOp::kToInt64:
      o.other = static_cast<std::uint64_t>(static_cast<long long>(x));
      break;
    case SoftOp::kToUInt64:
      o.other = static_cast<unsigned long long>(x);
      break;
    case SoftOp::kToDouble: {
      const double d = static_cast<double>(x);
      std::memcpy(&o.other, &d, 8);
      break;
    }
    case SoftOp::kCount:
      break;
  }
  // Read after the switch, because assigning Of(...) resets the flags field to 0.
  o.flags = op == SoftOp::kToDouble ? 0 : SoftFloatFlags();
  return o;
}

std::string DescribeMismatch(SoftOp op, ExtendedBits a, ExtendedBits b) {
  const Outcome h = OnHardware(op, a, b);
  const Outcome s = OnSoft(op, a, b);
  // The longest message stays under 200 characters, so nothing is cut off; snprintf would truncate
  // rather than overrun.
  char text[320];
  std::snprintf(
      text, sizeof text,
      "%s %04X:%016llX %04X:%016llX: x87 %04X:%016llX other %llX flags %02X, soft "
      "%04X:%016llX other %llX flags %02X",
      kNames[static_cast<int>(op)], a.signExponent, static_cast<unsigned long long>(a.significand),
      b.signExponent, static_cast<unsigned long long>(b.significand), h.signExponent,
      static_cast<unsigned long long>(h.significand), static_cast<unsigned long long>(h.other),
      h.flags, s.signExponent, static_cast<unsigned long long>(s.significand),
      static_cast<unsigned long long>(s.other), s.flags);
  return text;
}
