// A zlib stream of a 16-colour picture's RGB bytes, made from its indices:
// deflate's copies of the pixel before and of the row above where the
// colours repeat, a pixel's three bytes where they do not, under deflate's
// fixed codes.  A large picture is packed this way far faster than by a
// general compressor, which searches the bytes for any earlier match, and
// its RGB bytes are never written out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/framebuffer.h"

// The zlib stream (header, one deflate block, Adler-32) of the RGB bytes of
// width x height pixels, row by row, palette[indices[i] & 15] each.
std::vector<unsigned char> RunDeflate(const std::uint8_t* indices, int width, int height,
                                      const Rgb* palette);
