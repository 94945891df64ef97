// Pictures in the page build.  QUORVAN_SCREENSHOT does not exist here (the
// page has no environment); the page's button writes the PNG in png.js.
#include "platform/screen/png_writer.h"

bool WritePng(const Framebuffer&, const std::string&) { return false; }

std::string ReserveScreenshotName(const std::string&) { return std::string(); }
