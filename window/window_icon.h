// The program's icon on its window, so that the window manager shows the
// program's own picture rather than a generic one.  The same drawing as the
// installed icon theme's (tools/make_icon.py draws both).
#pragma once

struct SDL_Window;

constexpr int kWindowIconSize = 64;
// Row by row from the top, one character a pixel: a hex digit is a palette
// colour, '.' is clear.
extern const char* const kWindowIconRows[kWindowIconSize];

// Gives window the icon; without memory for it the window keeps none.
void SetProgramIcon(SDL_Window* window);
