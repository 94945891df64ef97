// Pictures for the kitty graphics protocol: RGB pixels, zlib-compressed and
// in base64, sent in chunks the protocol accepts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The picture's id in the terminal, one for the whole run.
constexpr int kKittyImageId = 4717;

// width x height palette indices, row by row, as one graphics command with
// keys (without the format, size and data keys, which are added).
std::string KittyCommand(std::string_view keys, const std::uint8_t* indices, int width, int height);
