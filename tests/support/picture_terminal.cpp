#include "tests/support/picture_terminal.h"

#include <png.h>
#include <sixel.h>
#include <zlib.h>

#include <cctype>
#include <cstdlib>
#include <map>

namespace {

// Turns "a=T,f=24" into a -> 'T' and f -> 24: a value that begins with a digit goes through atoi,
// another gives its first character's code. Pieces without '=' are skipped, and a repeated key
// keeps its last value.
std::map<std::string, int> Keys(std::string_view keys) {
  std::map<std::string, int> out;
  std::size_t at = 0;
  while (at < keys.size()) {
    std::size_t comma = keys.find(',', at);
    if (comma == std::string_view::npos) comma = keys.size();
    const std::string_view pair = keys.substr(at, comma - at);
    const std::size_t eq = pair.find('=');
    if (eq != std::string_view::npos) {
      const std::string value(pair.substr(eq + 1));
      out[std::string(pair.substr(0, eq))] =
          std::isdigit(static_cast<unsigned char>(value[0])) ? std::atoi(value.c_str()) : value[0];
    }
    at = comma + 1;
  }
  return out;
}

// Four characters make 24 bits, and each '=' drops one byte from the end: "TWE=" has the digits
// 19, 22, 4 and a pad, which give 0x4D6100 and so the two bytes 4D 61. On false, out may already
// hold the groups before the bad one.
bool FromBase64(std::string_view text, std::vector<unsigned char>& out) {
  auto digit = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  if (text.size() % 4 != 0) return false;
  for (std::size_t i = 0; i < text.size(); i += 4) {
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      if (text[i + k] == '=') {
        v[k] = 0;
        ++pad;
      } else if ((v[k] = digit(text[i + k])) < 0) {
        return false;
      }
    }
    const unsigned n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    out.push_back(static_cast<unsigned char>(n >> 16));
    if (pad < 2) out.push_back(static_cast<unsigned char>((n >> 8) & 255));
    if (pad < 1) out.push_back(static_cast<unsigned char>(n & 255));
  }
  return true;
}

}  // namespace

// The canvas starts as 1,2,3, not as the 0,0,0 of a clear: its blue is just past the tolerance of
// 2 in Differs, so a pixel never painted does not pass for black. width_ and height_ are declared
// before canvas_, whose size is computed from them.
PictureTerminal::PictureTerminal(int columns, int rows, int cellWidth, int cellHeight)
    : width_(columns * cellWidth),
      height_(rows * cellHeight),
      cellWidth_(cellWidth),
      cellHeight_(cellHeight),
      rows_(rows),
      canvas_(static_cast<std::size_t>(width_) * height_, Rgb{1, 2, 3}) {}

// Clips at the canvas's edges; without the test on x, a picture too wide would run on into the
// next row.
void PictureTerminal::Put(int x, int y, Rgb c) {
  if (x >= 0 && y >= 0 && x < width_ && y < height_) {
    canvas_[static_cast<std::size_t>(y) * width_ + x] = c;
  }
}

bool PictureTerminal::Feed(std::string_view bytes, std::string& why) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const char c = bytes[i];
    if (c == '\r') {
      column_ = 0;
      ++i;
    } else if (c == '\n') {
      if (row_ < rows_ - 1) ++row_;
      ++i;
    } else if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      std::size_t j = i + 2;
      while (j < bytes.size() && bytes[j] >= 0x20 && bytes[j] <= 0x3F) ++j;
      if (j >= bytes.size()) {
        why = "a control sequence cut off";
        return false;
      }
      const std::string params(bytes.substr(i + 2, j - i - 2));
      if (bytes[j] == 'H') {
        int r = 1, col = 1;
        std::sscanf(params.c_str(), "%d;%d", &r, &col);
        row_ = r - 1;
        column_ = col - 1;
      } else if (bytes[j] == 'J' && params == "2") {
        std::fill(canvas_.begin(), canvas_.end(), Rgb{0, 0, 0});
      } else {
        text_ += "<CSI " + params + bytes[j] + ">";
      }
      i = j + 1;
    } else if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == ']') {
      const std::size_t end = bytes.find('\a', i);
      if (end == std::string_view::npos) {
        why = "an inline image cut off";
        return false;
      }
      if (!Inline(bytes.substr(i + 2, end - i - 2), why)) return false;
      i = end + 1;
    } else if (c == '\x1b' && i + 1 < bytes.size() &&
               (bytes[i + 1] == 'P' || bytes[i + 1] == '_')) {
      const std::size_t end = bytes.find("\x1b\\", i);
      if (end == std::string_view::npos) {
        why = "a picture cut off";
        return false;
      }
      const bool ok = bytes[i + 1] == 'P' ? Sixel(bytes.substr(i, end + 2 - i), why)
                                          : Kitty(bytes.substr(i + 2, end - i - 2), why);
      if (!ok) return false;
      i = end + 2;
    } else {
      text_ += c;
      ++i;
    }
  }
  return true;
}

bool PictureTerminal::Sixel(std::string_view image, std::string& why) {
  // The declared size: pixels the image leaves unset (the band below it)
  // are not painted.
  int declaredWidth = 0, declaredHeight = 0;
  const std::size_t raster = image.find('"');
  if (raster == std::string_view::npos ||
      std::sscanf(std::string(image.substr(raster)).c_str(), "\"1;1;%d;%d", &declaredWidth,
                  &declaredHeight) != 2) {
    why = "a sixel image without its size";
    return false;
  }
  // Bands skipped at the start (graphics new lines before any sixel) leave
  // the terminal's pixels as they are: the image starts lower.
  std::size_t body = raster + 1;
  while (body < image.size() &&
         (std::isdigit(static_cast<unsigned char>(image[body])) || image[body] == ';')) {
    ++body;
  }
  std::size_t skipped = 0;
  while (body + skipped < image.size() && image[body + skipped] == '-') ++skipped;
  declaredHeight -= 6 * static_cast<int>(skipped);
  unsigned char* pixels = nullptr;
  unsigned char* palette = nullptr;
  int width = 0, height = 0, colours = 0;
  std::string copy = std::string(image.substr(0, raster)) + "\"1;1;" +
                     std::to_string(declaredWidth) + ";" + std::to_string(declaredHeight) +
                     std::string(image.substr(body + skipped));
  const SIXELSTATUS status =
      sixel_decode_raw(reinterpret_cast<unsigned char*>(copy.data()), static_cast<int>(copy.size()),
                       &pixels, &width, &height, &palette, &colours, nullptr);
  if (SIXEL_FAILED(status)) {
    why = "libsixel does not decode a sixel image";
    return false;
  }
  const int x0 = column_ * cellWidth_, y0 = row_ * cellHeight_ + 6 * static_cast<int>(skipped);
  for (int y = 0; y < height && y < declaredHeight; ++y) {
    for (int x = 0; x < width && x < declaredWidth; ++x) {
      const unsigned char* rgb = palette + 3 * pixels[static_cast<std::size_t>(y) * width + x];
      Put(x0 + x, y0 + y, Rgb{rgb[0], rgb[1], rgb[2]});
    }
  }
  free(pixels);
  free(palette);
  ++pictures_;
  return true;
}

// 1337;File=inline=1;size=N;width=Wpx;height=Hpx;...:base64 of a PNG, drawn
// at the cursor at its size in pixels.
bool PictureTerminal::Inline(std::string_view body, std::string& why) {
  const std::size_t colon = body.find(':');
  int size = 0, w = 0, h = 0;
  if (!body.starts_with("1337;File=inline=1;") || colon == std::string_view::npos ||
      std::sscanf(std::string(body.substr(0, colon)).c_str(),
                  "1337;File=inline=1;size=%d;width=%dpx;height=%dpx", &size, &w, &h) != 3) {
    why = "an OSC that is no inline image of a size in pixels";
    return false;
  }
  std::vector<unsigned char> png;
  if (!FromBase64(body.substr(colon + 1), png) || static_cast<int>(png.size()) != size) {
    why = "bad base64, or not the size it says";
    return false;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
    why = std::string("bad PNG: ") + image.message;
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  if (static_cast<int>(image.width) != w || static_cast<int>(image.height) != h ||
      !png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    why = "a PNG not of the size the image says";
    png_image_free(&image);
    return false;
  }
  const int left = column_ * cellWidth_, top = row_ * cellHeight_;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = &rgb[3 * (static_cast<std::size_t>(y) * w + x)];
      Put(left + x, top + y, Rgb{p[0], p[1], p[2]});
    }
  }
  ++pictures_;
  return true;
}

bool PictureTerminal::Kitty(std::string_view body, std::string& why) {
  if (body.empty() || body[0] != 'G') {
    why = "an APC string that is no graphics command";
    return false;
  }
  const std::size_t semicolon = body.find(';');
  const std::string_view keysText =
      body.substr(1, semicolon == std::string_view::npos ? std::string_view::npos : semicolon - 1);
  const std::string_view payload =
      semicolon == std::string_view::npos ? std::string_view() : body.substr(semicolon + 1);
  std::map<std::string, int> keys = Keys(keysText);
  const bool more = keys.count("m") != 0 && keys["m"] == 1;
  // Only the first chunk's keys describe the picture, so they are kept in chunkKeys_ and brought
  // back at the last chunk. They still say m=1 then, which does no harm because more was read from
  // the current command.
  if (inChunks_) {
    chunks_ += payload;
    if (more) return true;
    keys = Keys(chunkKeys_);
    inChunks_ = false;
  } else {
    chunks_ = payload;
    if (more) {
      inChunks_ = true;
      chunkKeys_ = keysText;
      return true;
    }
  }
  const std::string data = std::move(chunks_);
  chunks_.clear();
  // A delete is accepted before the checks below; it changes neither the canvas nor image_ and is
  // not counted as a picture.
  const int action = keys.count("a") ? keys["a"] : 't';
  if (action == 'd') return true;
  // A missing key reads as 0 here, so leaving out q, f or o fails the check just as a wrong value
  // does.
  if (keys["q"] != 2) {
    why = "a graphics command that asks for an answer";
    return false;
  }
  if (keys["f"] != 24 || keys["o"] != 'z') {
    why = "a graphics command in a format not sent";
    return false;
  }
  std::vector<unsigned char> packed;
  if (!FromBase64(data, packed)) {
    why = "bad base64";
    return false;
  }
  const int w = keys["s"], h = keys["v"];
  // The data must unpack to exactly three bytes a pixel, 12 for a 2 x 2 picture: more does not fit
  // the buffer and fails in uncompress, less fails on size.
  std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
  uLongf size = static_cast<uLongf>(rgb.size());
  if (uncompress(rgb.data(), &size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
      size != rgb.size()) {
    why = "bad zlib data";
    return false;
  }
  if (action == 'T') {
    image_.assign(static_cast<std::size_t>(w) * h, Rgb{});
    imageWidth_ = w;
    imageHeight_ = h;
    // The place is fixed when the picture is shown, so later edits repaint it there wherever the
    // cursor has gone.
    imageX_ = column_ * cellWidth_;
    imageY_ = row_ * cellHeight_;
    for (int i = 0; i < w * h; ++i) image_[i] = Rgb{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
  } else if (action == 'f') {
    const int x0 = keys["x"], y0 = keys["y"];
    // An edit may touch the edge but not cross it: in a picture 640 wide, x = 600 takes a width of
    // 40, not 41.
    if (keys["r"] != 1 || x0 + w > imageWidth_ || y0 + h > imageHeight_) {
      why = "a frame edit outside the picture";
      return false;
    }
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const std::size_t k = 3 * (static_cast<std::size_t>(y) * w + x);
        image_[static_cast<std::size_t>(y0 + y) * imageWidth_ + x0 + x] =
            Rgb{rgb[k], rgb[k + 1], rgb[k + 2]};
      }
    }
  } else {
    why = "an unexpected graphics action";
    return false;
  }
  for (int y = 0; y < imageHeight_; ++y) {
    for (int x = 0; x < imageWidth_; ++x) {
      Put(imageX_ + x, imageY_ + y, image_[static_cast<std::size_t>(y) * imageWidth_ + x]);
    }
  }
  ++pictures_;
  return true;
}

// At does not check its range, so the canvas must be at least the scaled screen's size. With scale
// 2, canvas columns 6 and 7 are both held against screen column 3.
std::string PictureTerminal::Differs(const Framebuffer& screen, int scale) const {
  for (int y = 0; y < kScreenHeight * scale; ++y) {
    for (int x = 0; x < kScreenWidth * scale; ++x) {
      const Rgb want = kPalette[screen.pixels[y / scale][x / scale]];
      const Rgb got = At(x, y);
      // Sixel gives colours in whole percent: 170 comes back as 171.
      if (std::abs(want.r - got.r) > 2 || std::abs(want.g - got.g) > 2 ||
          std::abs(want.b - got.b) > 2) {
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
               std::to_string(got.r) + "," + std::to_string(got.g) + "," + std::to_string(got.b) +
               ", the screen's " + std::to_string(want.r) + "," + std::to_string(want.g) + "," +
               std::to_string(want.b);
      }
    }
  }
  return {};
}
