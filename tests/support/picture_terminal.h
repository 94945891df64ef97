// A terminal that shows pictures, as far as the program's pictures need:
// it keeps the cursor (CSI row;column H, CR, LF), clears (CSI 2J), and
// draws sixel images at the cursor (decoded by libsixel), iTerm2's inline
// images there (base64 PNG, by libpng) and kitty images (base64, zlib, RGB;
// the transmit-and-show and the frame edit), on a canvas of pixels.  Everything else it is sent it
// takes as text and keeps, so that a test can see text that should not be there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/framebuffer.h"

class PictureTerminal {
 public:
  PictureTerminal(int columns, int rows, int cellWidth, int cellHeight);

  // Takes bytes; false, with why, when a sequence cannot be decoded.
  bool Feed(std::string_view bytes, std::string& why);

  // The canvas at pixel (x, y), RGB.
  Rgb At(int x, int y) const { return canvas_[static_cast<std::size_t>(y) * width_ + x]; }
  // Empty when the canvas's top-left corner shows screen at this scale,
  // every pixel; else the first pixel that differs.
  std::string Differs(const Framebuffer& screen, int scale) const;

  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }
  const std::string& Text() const { return text_; }  // printable bytes that were no sequence
  int Pictures() const { return pictures_; }  // sixel, inline images and kitty commands drawn

 private:
  bool Sixel(std::string_view body, std::string& why);
  bool Kitty(std::string_view body, std::string& why);
  bool Inline(std::string_view body, std::string& why);
  void Put(int x, int y, Rgb c);

  int width_, height_, cellWidth_, cellHeight_, rows_;
  std::vector<Rgb> canvas_;
  int row_ = 0, column_ = 0;
  std::string text_;
  int pictures_ = 0;
  // The kitty image the terminal holds, and its place.
  std::vector<Rgb> image_;
  int imageWidth_ = 0, imageHeight_ = 0, imageX_ = 0, imageY_ = 0;
  bool inChunks_ = false;
  std::string chunks_, chunkKeys_;
};
