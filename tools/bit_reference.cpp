// Prints the expected bit patterns of tests/numeric/bit_exact_test.cpp,
// computed with MPFR and none of the program's arithmetic: every extended
// operation is MPFR's at 64 bits, rounded to nearest even in the 80-bit
// exponent range with denormals; the exponential is MPFR's, correctly
// rounded; the 6-byte real's rounding is to 40 bits, halves away from zero.
//
//   g++ -std=c++20 -I. tools/bit_reference.cpp -lmpfr -lgmp -o bit_reference
//   ./bit_reference      (run from the repository's root; paste its output)
#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/numeric/mpfr_extended.h"

namespace {

// An extended value in MPFR.
class Real {
 public:
  // 64 bits is the significand of the 80-bit extended format.
  Real() { mpfr_init2(v_, 64); }
  explicit Real(const char* decimal) : Real() {
    RoundToExtended(v_, mpfr_set_str(v_, decimal, 10, MPFR_RNDN));
  }
  // An mpfr_t points to its own digits, so a memberwise copy would share them and clear them
  // twice. Both sides have 64 bits, so the copy is exact.
  Real(const Real& other) : Real() { mpfr_set(v_, other.v_, MPFR_RNDN); }
  Real& operator=(const Real& other) {
    mpfr_set(v_, other.v_, MPFR_RNDN);
    return *this;
  }
  ~Real() { mpfr_clear(v_); }
  mpfr_ptr get() { return v_; }
  mpfr_srcptr get() const { return v_; }
  ExtendedBits Bits() const { return BitsOfMpfr(v_); }

 private:
  mpfr_t v_;
};

// Stays set once an operation overflows. Only main clears it, before each F(x) row; the searches
// neither clear nor read it.
bool gOverflow = false;  // an operation of the current evaluation overflowed

// Runs one MPFR operation into a fresh 64-bit value, then brings it into the extended range. The
// operation returns MPFR's ternary value, which tells on which side of the exact result the
// rounding fell; a second rounding, as for a denormal, needs it to tell a true tie from a near
// one.
template <class Op>
Real Rounded(Op op) {
  Real r;
  if (RoundToExtended(r.get(), op(r.get()))) gOverflow = true;
  return r;
}
Real operator*(const Real& a, const Real& b) {
  return Rounded([&](mpfr_ptr r) { return mpfr_mul(r, a.get(), b.get(), MPFR_RNDN); });
}
Real operator/(const Real& a, const Real& b) {
  return Rounded([&](mpfr_ptr r) { return mpfr_div(r, a.get(), b.get(), MPFR_RNDN); });
}
Real operator+(const Real& a, const Real& b) {
  return Rounded([&](mpfr_ptr r) { return mpfr_add(r, a.get(), b.get(), MPFR_RNDN); });
}
Real operator-(const Real& a, const Real& b) {
  return Rounded([&](mpfr_ptr r) { return mpfr_sub(r, a.get(), b.get(), MPFR_RNDN); });
}
Real operator-(const Real& a) {
  return Rounded([&](mpfr_ptr r) { return mpfr_neg(r, a.get(), MPFR_RNDN); });
}
Real Exp(const Real& a) {
  return Rounded([&](mpfr_ptr r) { return mpfr_exp(r, a.get(), MPFR_RNDN); });
}
bool operator>(const Real& a, const Real& b) { return mpfr_greater_p(a.get(), b.get()); }
bool operator>=(const Real& a, const Real& b) { return mpfr_greaterequal_p(a.get(), b.get()); }
bool operator<=(const Real& a, const Real& b) { return mpfr_lessequal_p(a.get(), b.get()); }
bool operator==(const Real& a, const Real& b) { return mpfr_equal_p(a.get(), b.get()); }

// F's steps in the program's order; a stop of the run shows as gOverflow.
Real F(const Real& x) {
  // Computes (27 - 18x + 2x²) * exp(-x / 3); at x = 1 the bracket is 11. Each step rounds once, so
  // regrouping the terms can change the last bits or the point of overflow.
  const Real t1 = x * Real("18");
  const Real t2 = Real("27") - t1;
  const Real t3 = x * Real("2");
  const Real t4 = t3 * x;
  const Real p = t2 + t4;
  const Real u = -x / Real("3");
  return p * Exp(u);
}

enum Function { kF, kConstant, kIdentity, kNegated };
// Indexed by Function, so the names must keep the enum's order.
const char* const kFunctionNames[] = {"F", "Constant", "Identity", "Negated"};

Real Apply(Function g, const Real& x) {
  switch (g) {
    case kF:
      return F(x);
    case kConstant:
      return Real("1");
    case kIdentity:
      return x;
    default:
      return -x;
  }
}

// The golden-section search as the program runs it.
Real GoldenSection(const Real& a, const Real& b, const Real& eps, Function g) {
  const Real ratio("0.618034");
  // With a = 0 and b = 1, d is 0.618034, x1 the right point at 0.618034 and x2 the left one at
  // 0.381966. When b is below a, d is negative and the points change sides.
  Real d = (b - a) * ratio;
  Real x1 = a + d, y1 = Apply(g, x1);
  Real x2 = b - d, y2 = Apply(g, x2);
  Real xn("0");
  bool stepped = false;
  // Goes on while d is above eps, so a d equal to eps takes no step.
  while (!(eps >= d)) {
    const Real next = d * ratio;
    // Ends the loop when eps is zero or negative. The smallest denormal times 0.618034 rounds back
    // to itself, so d stops changing there and never reaches 0; a d of 0 from an empty interval
    // stops at once.
    if (next == d) break;
    d = next;
    // The lower value is on the right, so the search moves that way; a tie goes left. One point
    // and its value are reused, so a step evaluates the function once. From 0 and 1 the next point
    // is 0.381966 + 0.381966 = 0.763932.
    if (y2 > y1) {
      // Must come before x2 is overwritten, as the new point is measured from the old one.
      xn = x2 + d;
      x2 = x1;
      y2 = y1;
      y1 = Apply(g, xn);
      x1 = xn;
    } else {
      xn = x1 - d;
      x1 = x2;
      y1 = y2;
      y2 = Apply(g, xn);
      x2 = xn;
    }
    stepped = true;
  }
  // After a step the result is the last point tried, whether or not its value is the lower one.
  // Without a step it is the lower of the first two, x2 on a tie.
  if (stepped) return xn;
  return y2 <= y1 ? x2 : x1;
}

std::string Hex(ExtendedBits b) {
  char text[48];
  std::snprintf(text, sizeof text, "{0x%016llXu, 0x%04X}",
                static_cast<unsigned long long>(b.significand), b.signExponent);
  return text;
}

// The 6 bytes of a real6 holding x rounded to 40 bits, halves away from zero.
std::string Real6Bytes(mpfr_srcptr x) {
  unsigned char bytes[6] = {};
  if (!mpfr_zero_p(x)) {
    mpfr_t r;
    mpfr_init2(r, 40);
    mpfr_round_nearest_away(mpfr_set, r, x);
    // Read after the rounding, which can carry into the next power of two.
    const long e = mpfr_get_exp(r);  // |r| = 0.1f... * 2^e
    mpfr_abs(r, r, MPFR_RNDN);
    mpfr_mul_2si(r, r, 40 - e, MPFR_RNDN);
    // The scaled value lies from 2^39 up to below 2^40. Its leading bit is always set and not
    // stored, which frees that place for the sign.
    const std::uint64_t fraction = mpfr_get_uj(r, MPFR_RNDN) - (std::uint64_t{1} << 39);
    bytes[0] = static_cast<unsigned char>(e + 128);
    for (int i = 0; i < 5; ++i) bytes[1 + i] = static_cast<unsigned char>(fraction >> (8 * i));
    // Taken from x, as r has lost its sign by now.
    if (mpfr_signbit(x)) bytes[5] |= 0x80;
    mpfr_clear(r);
  }
  char text[64];
  std::snprintf(text, sizeof text, "{0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X}", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5]);
  return text;
}

// The nearest 32-bit integer, halves to even.
long RoundToInt(const Real& x) {
  mpfr_t r;
  mpfr_init2(r, 64);
  // So 2.5 gives 2 and 3.5 gives 4.
  mpfr_rint(r, x.get(), MPFR_RNDN);
  const long n = mpfr_get_si(r, MPFR_RNDN);
  mpfr_clear(r);
  return n;
}

// The numbers are decimal text so that each is rounded straight to 64 bits; a double would already
// have lost digits of 0.002.
struct Search {
  const char* name;
  const char *a, *b, *eps;
  Function g;
};

}  // namespace

int main() {
  ExtendedRange range;

  std::printf("// F(x): x, F(x)\n");
  // The large arguments try the ends of the range: 34069 / 3 is about 11356.3, where the
  // exponential is already denormal, and at 40000 it is zero.
  const char* const arguments[] = {"0",         "1",     "-1",    "1.9019237886", "3.5313730",
                                   "3.5322315", "11.47", "15.95", "100",          "-100",
                                   "-34004",    "34069", "34150", "34200",        "40000"};
  for (const char* x : arguments) {
    gOverflow = false;
    const Real y = F(Real(x));
    std::printf("{\"%s\", %s, %s},%s\n", x, Hex(Real(x).Bits()).c_str(), Hex(y.Bits()).c_str(),
                gOverflow ? "  // overflow: not a value" : "");
  }

  const Search searches[] = {
      {"TypicalRun", "1", "10", "0.002", kF},
      {"FinerTolerance", "1", "10", "0.001", kF},
      {"OneStepDropsTheLeftPart", "0", "1", "0.5", kF},
      {"ConstantCreepsLeft", "0", "1", "0.01", kConstant},
      {"IncreasingCreepsLeft", "0", "1", "0.01", kIdentity},
      {"DecreasingCreepsRight", "0", "1", "0.01", kNegated},
      {"FallingSideEndsRight", "10", "20", "0.002", kF},
      {"EmptyInterval", "2", "2", "0.002", kF},
      {"BackwardsTakesTheLowerValue", "10", "1", "0.002", kF},
      {"ShortIncreasingTakesLeft", "0", "1", "1", kIdentity},
      {"ShortDecreasingTakesRight", "0", "1", "1", kNegated},
      {"ShortTieTakesLeft", "0", "1", "1", kConstant},
      {"JustAtTolerance", "0", "1", "0.618034", kF},
      {"ZeroOnF", "1", "10", "0", kF},
      {"ZeroConstant", "0", "1", "0", kConstant},
      {"NegativeOnF", "1", "10", "-1", kF},
      {"NegativeBackwards", "10", "1", "-100", kIdentity},
      {"NegativeOnAPoint", "5", "5", "-1", kF},
  };
  std::printf("\n// Searches: name, a, b, eps, function, XMin\n");
  for (const Search& s : searches) {
    const Real x = GoldenSection(Real(s.a), Real(s.b), Real(s.eps), s.g);
    std::printf("{\"%s\", %s, %s, %s, %s, %s},\n", s.name, Hex(Real(s.a).Bits()).c_str(),
                Hex(Real(s.b).Bits()).c_str(), Hex(Real(s.eps).Bits()).c_str(), kFunctionNames[s.g],
                Hex(x.Bits()).c_str());
  }

  // The scales: the extended and the real6 nearest to 0.05.
  const Real pixelUnit("0.05");
  // The product of a 40-bit scale and a factor of at most 315 needs no more than 49 bits, so
  // Real6Bytes does the only rounding.
  mpfr_t scale6, label;
  mpfr_init2(scale6, 40);
  mpfr_init2(label, 200);
  mpfr_set_str(scale6, "0.05", 10, MPFR_RNDN);  // no tie: as halves away
  std::printf("\n// Tick labels: i, bytes of the real6 product 63 i * 0.05\n");
  for (int i = -5; i <= 5; ++i) {
    if (i == 0) continue;
    mpfr_mul_si(label, scale6, 63 * i, MPFR_RNDN);  // exact at 200 bits
    std::printf("{%d, %s},\n", i, Real6Bytes(label).c_str());
  }

  std::printf("\n// Markers: search, column, height, the two labels' bytes\n");
  for (const Search& s : searches) {
    if (s.g != kF) continue;
    const Real x = GoldenSection(Real(s.a), Real(s.b), Real(s.eps), s.g);
    // Divides by the unit and multiplies back, rounding each time, so the label can differ from
    // F(x) in its last bits.
    const Real h = F(x) / pixelUnit;
    const Real value = h * pixelUnit;
    std::printf("{\"%s\", %ld, %ld, %s, %s},\n", s.name, RoundToInt(x / pixelUnit), RoundToInt(h),
                Real6Bytes(x.get()).c_str(), Real6Bytes(value.get()).c_str());
  }
  mpfr_clear(scale6);
  mpfr_clear(label);
}
