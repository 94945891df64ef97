// The exit prompt: a text blinking in changing colours until a key comes.
//
//   BlinkUntilKey(0, 460, "Press any key to exit");
#pragma once

#include <cstdint>
#include <string_view>

// Sets the viewport to the text's box at (x, y), clipping on, and redraws the
// text there every 200 ms in a random colour from 7 to 14 until a key is
// waiting; a key typed ahead is read before anything is drawn.  Returns the
// key's character: 0 for an extended key, whose second code stays unread.
// Ctrl-Break stops the run (kBreak).  The viewport stays on the box.
std::uint8_t BlinkUntilKey(std::int16_t x, std::int16_t y, std::string_view text);
