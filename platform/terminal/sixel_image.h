// A picture of palette indices as one sixel image, in the screen's 16
// colours.
//
//   std::string bytes = SixelImage(indices.data(), width, height);
#pragma once

#include <cstdint>
#include <string>

// width x height indices (0-15), row by row.  Pixels the image does not
// cover are left as they are (the last band of six rows may stick out).
// skipBands: the image starts that many bands of six rows lower, the
// terminal's pixels above it left as they are.
std::string SixelImage(const std::uint8_t* indices, int width, int height, int skipBands = 0);
