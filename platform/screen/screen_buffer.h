// The one graphics screen and what changed on it since it was last shown.
#pragma once

#include "platform/base/framebuffer.h"

// The picture itself, for the drawing operations, the displays, the
// screenshot and the tests.
Framebuffer& Screen();
// Pixels changed since the last call, as one rectangle (empty if none).
PixelRect TakeDirtyRect();
void MarkDirty(const PixelRect& rect);
// All black, nothing pending.
void ClearScreenBuffer();
