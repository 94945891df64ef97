// Pictures for iTerm2's inline images (OSC 1337 File=), which iTerm2,
// WezTerm, mintty and Konsole show at the cursor: a 16-colour indexed PNG in
// base64, shown at its own size in pixels.
#pragma once

#include <cstdint>
#include <string>

// width x height palette indices, row by row, as one inline image.
std::string ItermImage(const std::uint8_t* indices, int width, int height);
