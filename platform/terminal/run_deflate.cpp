#include "platform/terminal/run_deflate.h"

#include <array>

namespace {

// Deflate writes its bits from the least significant end; its Huffman codes
// go most significant bit first, so they are stored reversed.
constexpr std::uint32_t Reversed(std::uint32_t code, int bits) {
  std::uint32_t out = 0;
  for (int i = 0; i < bits; ++i) out |= ((code >> i) & 1) << (bits - 1 - i);
  return out;
}

struct Bits {
  std::uint32_t value;
  int count;
};

// A literal byte under the fixed codes: 8 bits below 144, 9 from there.
constexpr Bits Literal(unsigned byte) {
  return byte < 144 ? Bits{Reversed(0x30 + byte, 8), 8} : Bits{Reversed(0x190 + byte - 144, 9), 9};
}

// The length of a copy, 3 to 258 bytes: its code and extra bits.
constexpr std::array<Bits, 259> kLengths = [] {
  constexpr int kBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  constexpr int kExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  std::array<Bits, 259> lengths{};
  for (int length = 3; length <= 258; ++length) {
    int i = 28;
    while (kBase[i] > length) --i;
    const int symbol = 257 + i;  // 7-bit codes up to 279, 8-bit from 280
    Bits b = symbol < 280 ? Bits{Reversed(symbol - 256, 7), 7}
                          : Bits{Reversed(0xC0 + symbol - 280, 8), 8};
    b.value |= static_cast<std::uint32_t>(length - kBase[i]) << b.count;
    b.count += kExtra[i];
    lengths[length] = b;
  }
  return lengths;
}();

// The distance of a copy, 1 to 32768 bytes back: its 5-bit code and extra bits.
constexpr Bits Distance(std::uint32_t distance) {
  std::uint32_t code = 0, base = 1;
  int extra = 0;
  // Codes come in pairs from 4 on, each pair with one more extra bit.
  for (code = 0; code < 29; ++code) {
    extra = code < 4 ? 0 : static_cast<int>(code / 2 - 1);
    if (distance < base + (std::uint32_t{1} << extra)) break;
    base += std::uint32_t{1} << extra;
  }
  return {Reversed(code, 5) | (distance - base) << 5, 5 + extra};
}

class BitWriter {
 public:
  explicit BitWriter(std::vector<unsigned char>& out) : out_(out) {}
  void Put(Bits b) {  // at most 32 bits
    buffer_ |= static_cast<std::uint64_t>(b.value) << filled_;
    filled_ += b.count;
    if (filled_ >= 32) {
      for (int i = 0; i < 4; ++i) out_.push_back(static_cast<unsigned char>(buffer_ >> (8 * i)));
      buffer_ >>= 32;
      filled_ -= 32;
    }
  }
  void Finish() {  // to the byte
    for (; filled_ > 0; filled_ -= 8) {
      out_.push_back(static_cast<unsigned char>(buffer_));
      buffer_ >>= 8;
    }
    filled_ = 0;
  }

 private:
  std::vector<unsigned char>& out_;
  std::uint64_t buffer_ = 0;
  int filled_ = 0;
};

constexpr std::uint64_t kAdlerBase = 65521;

}  // namespace

namespace {

// Adler-32 of the RGB bytes, a run of one colour at a time: m pixels p0 p1
// p2 (3m bytes) add m (p0 + p1 + p2) to a, and to b, the sum of a after
// each byte, 3m a + (p0 + p1 + p2) 3m(m + 1)/2 - m (p1 + 2 p2).
std::uint32_t Adler(const std::uint8_t* indices, std::size_t count, const Rgb* palette) {
  std::uint64_t a = 1, b = 0;
  for (std::size_t at = 0; at < count;) {
    const std::uint8_t colour = indices[at] & 15;
    std::size_t end = at + 1;
    while (end < count && (indices[end] & 15) == colour) ++end;
    const std::uint64_t m = end - at;
    at = end;
    const Rgb& p = palette[colour];
    const std::uint64_t sum = std::uint64_t{p.r} + p.g + p.b;
    const std::uint64_t triangle = (3 * m * (m + 1) / 2) % kAdlerBase;
    const std::uint64_t back =
        (m % kAdlerBase) * (std::uint64_t{p.g} + 2 * std::uint64_t{p.b}) % kAdlerBase;
    b = (b + (3 * m % kAdlerBase) * a + sum * triangle + kAdlerBase - back) % kAdlerBase;
    a = (a + (m % kAdlerBase) * sum) % kAdlerBase;
  }
  return static_cast<std::uint32_t>((b << 16) | a);
}

}  // namespace

std::vector<unsigned char> RunDeflate(const std::uint8_t* indices, int width, int height,
                                      const Rgb* palette) {
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  const auto w = static_cast<std::size_t>(width);
  // A pixel's three literals as one write (at most 27 bits).
  std::array<Bits, 16> pixels{};
  for (int c = 0; c < 16; ++c) {
    const unsigned bytes[3] = {palette[c].r, palette[c].g, palette[c].b};
    for (unsigned byte : bytes) {
      const Bits l = Literal(byte);
      pixels[c].value |= l.value << pixels[c].count;
      pixels[c].count += l.count;
    }
  }
  constexpr std::size_t kLongest = 86;  // pixels in one copy (258 bytes)
  const Bits left = Distance(3);
  // The row above lies within deflate's 32 KB window for rows up to 10922 pixels.
  const bool above = 3 * w <= 32768;
  const Bits up = above ? Distance(static_cast<std::uint32_t>(3 * w)) : Bits{};

  std::vector<unsigned char> out = {0x78, 0x01};  // deflate, 32 KB window, no dictionary
  BitWriter bits(out);
  bits.Put({0b011, 3});  // the last block, fixed codes
  // Greedy: the longer copy of the pixel before or of the row above, else
  // the pixel itself.
  const auto colour = [indices](std::size_t i) { return indices[i] & 15; };
  for (std::size_t at = 0; at < count;) {
    std::size_t sameLeft = 0, sameUp = 0;
    if (at > 0) {
      while (at + sameLeft < count && sameLeft < kLongest &&
             colour(at + sameLeft) == colour(at - 1)) {
        ++sameLeft;
      }
    }
    if (above && at >= w) {
      while (at + sameUp < count && sameUp < kLongest &&
             colour(at + sameUp) == colour(at + sameUp - w)) {
        ++sameUp;
      }
    }
    if (sameLeft == 0 && sameUp == 0) {
      bits.Put(pixels[colour(at)]);
      ++at;
    } else if (sameUp > sameLeft) {
      bits.Put(kLengths[3 * sameUp]);
      bits.Put(up);
      at += sameUp;
    } else {
      bits.Put(kLengths[3 * sameLeft]);
      bits.Put(left);
      at += sameLeft;
    }
  }
  bits.Put(Bits{0, 7});  // end of block
  bits.Finish();
  const std::uint32_t adler = Adler(indices, count, palette);
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<unsigned char>(adler >> shift));
  }
  return out;
}
