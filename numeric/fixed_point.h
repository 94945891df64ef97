// WideFixed<N>: a wide fixed-point number for the exponential's careful
// steps and for the tables it builds at compile time.
//
// N 64-bit words in two's complement, the top word the integer part and the
// N-1 words below it the fraction: the value is the N-word integer divided by
// 2^(64(N-1)).  Multiplication and division truncate towards zero and take
// non-negative operands; addition and subtraction wrap like the integers they
// are.  Everything is constexpr, so no table is typed in by hand.
#pragma once

#include <cstdint>

template <int N>
struct WideFixed {
  static_assert(N >= 2);
  static constexpr int kFractionBits = 64 * (N - 1);
  std::uint64_t word[N]{};  // word[0] the lowest; word[N - 1] the integer part
};

template <int N>
constexpr WideFixed<N> WideFromInt(std::int64_t n) {
  WideFixed<N> x;
  x.word[N - 1] = static_cast<std::uint64_t>(n);
  return x;
}

template <int N>
constexpr bool IsNegative(const WideFixed<N>& x) {
  return (x.word[N - 1] >> 63) != 0;
}

template <int N>
constexpr bool IsZero(const WideFixed<N>& x) {
  for (std::uint64_t w : x.word) {
    if (w != 0) return false;
  }
  return true;
}

template <int N>
constexpr WideFixed<N> operator+(const WideFixed<N>& a, const WideFixed<N>& b) {
  WideFixed<N> sum;
  unsigned __int128 carry = 0;
  for (int i = 0; i < N; ++i) {
    carry += static_cast<unsigned __int128>(a.word[i]) + b.word[i];
    sum.word[i] = static_cast<std::uint64_t>(carry);
    carry >>= 64;
  }
  return sum;
}

template <int N>
constexpr WideFixed<N> operator-(const WideFixed<N>& a) {
  WideFixed<N> complement;
  for (int i = 0; i < N; ++i) complement.word[i] = ~a.word[i];
  WideFixed<N> one;
  one.word[0] = 1;
  return complement + one;
}

template <int N>
constexpr WideFixed<N> operator-(const WideFixed<N>& a, const WideFixed<N>& b) {
  return a + -b;
}

// Signed comparison.
template <int N>
constexpr bool operator<(const WideFixed<N>& a, const WideFixed<N>& b) {
  if (IsNegative(a) != IsNegative(b)) return IsNegative(a);
  for (int i = N - 1; i >= 0; --i) {
    if (a.word[i] != b.word[i]) return a.word[i] < b.word[i];
  }
  return false;
}

// a * b for a, b >= 0, the fraction cut after its N-1 words.  The product
// must stay below 2^63.
template <int N>
constexpr WideFixed<N> operator*(const WideFixed<N>& a, const WideFixed<N>& b) {
  std::uint64_t full[2 * N] = {};
  for (int i = 0; i < N; ++i) {
    unsigned __int128 carry = 0;
    for (int j = 0; j < N; ++j) {
      carry += static_cast<unsigned __int128>(a.word[i]) * b.word[j] + full[i + j];
      full[i + j] = static_cast<std::uint64_t>(carry);
      carry >>= 64;
    }
    full[i + N] = static_cast<std::uint64_t>(carry);
  }
  WideFixed<N> product;
  for (int i = 0; i < N; ++i) product.word[i] = full[i + N - 1];
  return product;
}

// a * k for a >= 0.
template <int N>
constexpr WideFixed<N> MultiplyBy(const WideFixed<N>& a, std::uint64_t k) {
  WideFixed<N> product;
  unsigned __int128 carry = 0;
  for (int i = 0; i < N; ++i) {
    carry += static_cast<unsigned __int128>(a.word[i]) * k;
    product.word[i] = static_cast<std::uint64_t>(carry);
    carry >>= 64;
  }
  return product;
}

// a / k for a >= 0, k > 0, truncated.
template <int N>
constexpr WideFixed<N> DivideBy(const WideFixed<N>& a, std::uint64_t k) {
  WideFixed<N> quotient;
  unsigned __int128 rest = 0;
  for (int i = N - 1; i >= 0; --i) {
    rest = (rest << 64) | a.word[i];
    quotient.word[i] = static_cast<std::uint64_t>(rest / k);
    rest %= k;
  }
  return quotient;
}

// The N-word integer shifted right by s bits (logical: for a >= 0).
template <int N>
constexpr WideFixed<N> ShiftRight(const WideFixed<N>& a, int s) {
  WideFixed<N> shifted;
  const int words = s / 64;
  const int bits = s % 64;
  for (int i = 0; i + words < N; ++i) {
    std::uint64_t w = a.word[i + words] >> bits;
    if (bits != 0 && i + words + 1 < N) w |= a.word[i + words + 1] << (64 - bits);
    shifted.word[i] = w;
  }
  return shifted;
}

// The N-word integer's bits below bit s.
template <int N>
constexpr WideFixed<N> LowBits(const WideFixed<N>& a, int s) {
  WideFixed<N> low;
  for (int i = 0; i < N; ++i) {
    const int from = 64 * i;
    if (s >= from + 64) {
      low.word[i] = a.word[i];
    } else if (s > from) {
      low.word[i] = a.word[i] & ((std::uint64_t{1} << (s - from)) - 1);
    }
  }
  return low;
}

// 2^s as an N-word integer (not as a fixed-point value): 0 <= s < 64N.
template <int N>
constexpr WideFixed<N> PowerOfTwoBits(int s) {
  WideFixed<N> p;
  p.word[s / 64] = std::uint64_t{1} << (s % 64);
  return p;
}

// The value with M words, the fraction cut or padded at its end.
template <int M, int N>
constexpr WideFixed<M> Resize(const WideFixed<N>& a) {
  WideFixed<M> b;
  for (int i = 0; i < M; ++i) {
    const int from = i - M + N;  // the word of a at the same place
    if (from >= 0 && from < N) b.word[i] = a.word[from];
  }
  return b;
}

// ln 2 = 2 atanh(1/3) = sum over k of 2 / ((2k + 1) 3^(2k + 1)), summed with a
// guard word so that the N-word result is within one unit of its last place.
template <int N>
constexpr WideFixed<N> Ln2() {
  WideFixed<N + 1> sum;
  WideFixed<N + 1> power = DivideBy(WideFromInt<N + 1>(2), 3);  // 2 / 3^(2k + 1)
  for (std::uint64_t k = 0; !IsZero(power); ++k) {
    sum = sum + DivideBy(power, 2 * k + 1);
    power = DivideBy(power, 9);
  }
  return Resize<N>(sum);
}
