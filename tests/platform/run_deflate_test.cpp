// The run packer's zlib streams, unpacked by zlib itself (which also checks
// their Adler-32) and compared with the pictures' RGB bytes.
#include "platform/terminal/run_deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace {

struct PictureCase {
  const char* name;
  int width, height;
  std::function<std::uint8_t(int x, int y)> index;
};

std::mt19937 random32(1);

const PictureCase kPictures[] = {
    {"OnePixel", 1, 1, [](int, int) { return 9; }},
    // Copies of 86 pixels (258 bytes, the longest) and what is left over.
    {"LongRow", 1000, 1, [](int, int) { return 1; }},
    // One run over several rows, longer than Adler-32's modulus in pixels and bytes.
    {"LongRun", 640, 480, [](int, int) { return 15; }},
    {"EveryPixelNew", 301, 7, [](int x, int y) { return (x + y) % 16; }},
    // Rows that repeat the row above, at several widths: every distance code's extra bits.
    {"Stripes", 640, 40, [](int x, int) { return (x / 5) % 16; }},
    {"WideStripes", 1920, 30, [](int x, int) { return (x / 7) % 16; }},
    {"OddWidth", 13, 50, [](int x, int y) { return (x * x + y / 3) % 16; }},
    // Too wide for the row above to lie within deflate's window.
    {"BeyondTheWindow", 11000, 3, [](int x, int) { return (x / 100) % 16; }},
    // Noise, and indices with bits above the four that count.
    {"Noise", 200, 100, [](int, int) { return static_cast<std::uint8_t>(random32()); }},
};

class RunDeflateTest : public testing::TestWithParam<PictureCase> {};

TEST_P(RunDeflateTest, UnpacksToThePicturesBytes) {
  const PictureCase& c = GetParam();
  std::vector<std::uint8_t> indices;
  std::vector<unsigned char> rgb;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      const std::uint8_t index = c.index(x, y);
      indices.push_back(index);
      const Rgb& p = kPalette[index & 15];
      rgb.insert(rgb.end(), {p.r, p.g, p.b});
    }
  }
  const std::vector<unsigned char> packed = RunDeflate(indices.data(), c.width, c.height, kPalette);
  std::vector<unsigned char> unpacked(rgb.size() + 1);
  uLongf size = static_cast<uLongf>(unpacked.size());
  ASSERT_EQ(uncompress(unpacked.data(), &size, packed.data(), static_cast<uLong>(packed.size())),
            Z_OK);
  unpacked.resize(size);
  EXPECT_TRUE(unpacked == rgb);
}

INSTANTIATE_TEST_SUITE_P(Pictures, RunDeflateTest, testing::ValuesIn(kPictures),
                         [](const testing::TestParamInfo<PictureCase>& info) {
                           return info.param.name;
                         });

}  // namespace
