// RGB rather than PNG: zlib over three bytes a pixel of a 16-colour picture
// compresses about as well, and a changed part needs no file format.  The
// whole picture is packed from its indices by copies of the pixel before and
// the row above, many times faster than zlib; a changed part by zlib at its
// best, which packs it tighter.
#include "platform/terminal/kitty_image.h"

#if __has_include(<zlib.h>)
#include <zlib.h>
#define QUORVAN_HAVE_ZLIB 1
#endif

#include <new>
#include <vector>

#include "platform/base/framebuffer.h"
#include "platform/terminal/run_deflate.h"

namespace {

// The protocol takes at most 4096 bytes of base64 in one command.
constexpr std::size_t kChunk = 4096;

// New pictures of more pixels than this are packed from their indices.
constexpr std::size_t kLargePicture = 65536;

std::string Base64(const std::vector<unsigned char>& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  if (i < bytes.size()) {
    const bool two = i + 1 < bytes.size();
    const unsigned v = (bytes[i] << 16) | (two ? bytes[i + 1] << 8 : 0);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += two ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::vector<unsigned char> RgbBytes(const std::uint8_t* indices, std::size_t count) {
  std::vector<unsigned char> rgb(count * 3);
  for (std::size_t i = 0; i < count; ++i) {
    const Rgb& c = kPalette[indices[i] & 15];
    rgb[3 * i] = c.r;
    rgb[3 * i + 1] = c.g;
    rgb[3 * i + 2] = c.b;
  }
  return rgb;
}

}  // namespace

std::string KittyCommand(std::string_view keys, const std::uint8_t* indices, int width,
                         int height) {
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
#ifdef QUORVAN_HAVE_ZLIB
  std::vector<unsigned char> packed;
  // Only a whole new picture: kitty, given a frame edit in many more chunks
  // than zlib makes of it, has been seen to lose the edits that follow.
  if (count > kLargePicture && keys.substr(0, 3) == "a=T") {
    packed = RunDeflate(indices, width, height, kPalette);
  } else {
    const std::vector<unsigned char> rgb = RgbBytes(indices, count);
    uLongf packedSize = compressBound(static_cast<uLong>(rgb.size()));
    packed.resize(packedSize);
    const int packing = compress2(packed.data(), &packedSize, rgb.data(),
                                  static_cast<uLong>(rgb.size()), Z_BEST_COMPRESSION);
    if (packing == Z_MEM_ERROR) throw std::bad_alloc();  // as a vector's would
    if (packing != Z_OK) return {};
    packed.resize(packedSize);
  }
  const std::string data = Base64(packed);
  constexpr std::string_view kCompression = ",o=z";
#else
  // A build without zlib (the page, which has no terminal) sends it as it is.
  const std::string data = Base64(RgbBytes(indices, count));
  constexpr std::string_view kCompression = "";
#endif

  std::string out = "\x1b_G";
  out += keys;
  out += ",f=24";
  out += kCompression;
  out += ",s=" + std::to_string(width) + ",v=" + std::to_string(height);
  for (std::size_t at = 0;; at += kChunk) {
    const bool last = at + kChunk >= data.size();
    if (at > 0) out += "\x1b_G";
    out += last ? (at > 0 ? "m=0;" : ";") : (at > 0 ? "m=1;" : ",m=1;");
    out.append(data, at, kChunk);
    out += "\x1b\\";
    if (last) break;
  }
  return out;
}
