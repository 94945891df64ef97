// Pictures of the screen as 16-colour indexed PNG files.
//
//   WritePng(Screen(), "shot.png");              // false when it could not be written
//   std::string name = ReserveScreenshotName(".");  // "./quorvan-001.png", created empty
//   if (!name.empty()) WritePng(Screen(), name);
#pragma once

#include <string>

#include "platform/base/framebuffer.h"

// Writes the screen with kPalette as its palette, 4 bits a pixel.  The file
// is written under a temporary name in the same directory and renamed into
// place, so a reader never sees half a picture.
bool WritePng(const Framebuffer& screen, const std::string& path);

// The first free name quorvan-NNN.png (001 up) in directory, created empty
// with O_EXCL so that no existing file is overwritten; "" when none could be
// created.
std::string ReserveScreenshotName(const std::string& directory);
