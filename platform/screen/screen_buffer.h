// The one graphics screen and what changed on it since it was last shown.
#pragma once

#include "platform/base/framebuffer.h"

// The picture itself, for the drawing operations, the displays, the
// screenshot and the tests.  A pending scroll is done first.
Framebuffer& Screen();
// Moves the top height pixel rows up by step rows, the rows left at the
// bottom of them black.  The moves only add up until the picture is next
// asked for, and are then done at once: a flood of line ends costs one move
// of the rows, however many it was (a move beyond height clears them all).
void ScrollTopRows(int height, int step);
// Pixels changed since the last call, as one rectangle (empty if none).
PixelRect TakeDirtyRect();
void MarkDirty(const PixelRect& rect);
// All black, nothing pending.
void ClearScreenBuffer();
