// The PNG is our own, in memory: the palette is fixed, 4 bits a pixel, one
// filter (none) for every row; zlib does the rest.
#include "platform/terminal/iterm_image.h"

#if __has_include(<zlib.h>)
#include <zlib.h>
#define QUORVAN_HAVE_ZLIB 1
#endif

#include <vector>

#include "platform/base/framebuffer.h"

namespace {

using Bytes = std::vector<unsigned char>;

void AppendBig(Bytes& out, std::uint32_t n) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<unsigned char>(n >> shift));
}

#ifdef QUORVAN_HAVE_ZLIB
void AppendChunk(Bytes& png, const char* type, const Bytes& data) {
  AppendBig(png, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, png.data() + start, static_cast<uInt>(png.size() - start));
  AppendBig(png, static_cast<std::uint32_t>(crc));
}

Bytes Png(const std::uint8_t* indices, int width, int height) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  AppendBig(header, static_cast<std::uint32_t>(width));
  AppendBig(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {4, 3, 0, 0, 0});  // 4 bits, indexed
  AppendChunk(png, "IHDR", header);
  Bytes palette;
  for (const Rgb& c : kPalette) palette.insert(palette.end(), {c.r, c.g, c.b});
  AppendChunk(png, "PLTE", palette);

  const std::size_t stride = (static_cast<std::size_t>(width) + 1) / 2;
  Bytes raw((stride + 1) * static_cast<std::size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    unsigned char* row = raw.data() + (stride + 1) * static_cast<std::size_t>(y) + 1;
    const std::uint8_t* from = indices + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      row[x / 2] |= static_cast<unsigned char>((from[x] & 15) << (x % 2 == 0 ? 4 : 0));
    }
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes packed(size);
  compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_SPEED);
  packed.resize(size);
  AppendChunk(png, "IDAT", packed);
  AppendChunk(png, "IEND", {});
  return png;
}
#else
Bytes Png(const std::uint8_t*, int, int) { return {}; }
#endif

std::string Base64(const Bytes& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    const unsigned v =
        (bytes[i] << 16) | (left > 1 ? bytes[i + 1] << 8 : 0) | (left > 2 ? bytes[i + 2] : 0);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += left > 1 ? kDigits[(v >> 6) & 63] : '=';
    out += left > 2 ? kDigits[v & 63] : '=';
  }
  return out;
}

}  // namespace

std::string ItermImage(const std::uint8_t* indices, int width, int height) {
  const Bytes png = Png(indices, width, height);
  return "\x1b]1337;File=inline=1;size=" + std::to_string(png.size()) +
         ";width=" + std::to_string(width) + "px;height=" + std::to_string(height) +
         "px;preserveAspectRatio=0:" + Base64(png) + "\a";
}
