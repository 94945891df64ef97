// Standard input, output and error in binary mode before main runs: what
// the program writes goes out as written (no LF made CR LF), and what it
// reads keeps its bytes, as on Linux.  Linked into the program itself, so
// no library's order of initialisation comes first.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace {

const bool binaryStandardStreams = [] {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  return true;
}();

}  // namespace
