// Keeps what the libraries under SDL write off the program's standard error:
// libwayland's "XDG_RUNTIME_DIR is invalid", D-Bus and input-method warnings
// and the like, written straight to descriptor 2 while SDL starts, opens a
// window or ends.  The program's standard error holds its own lines only.
//
//   {
//     QuietLibraries quiet;     // descriptor 2 is /dev/null meanwhile
//     SDL_Init(SDL_INIT_VIDEO);
//   }                           // and the program's again
#pragma once

class QuietLibraries {
 public:
  QuietLibraries();
  ~QuietLibraries();
  QuietLibraries(const QuietLibraries&) = delete;
  QuietLibraries& operator=(const QuietLibraries&) = delete;

 private:
  int saved_ = -1;  // the program's standard error, while quiet
};

// SDL's own log messages go nowhere; the display reports SDL's errors itself
// where they matter.
void SilenceSdlLog();
