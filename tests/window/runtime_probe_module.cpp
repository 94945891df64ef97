// A module linked the way the window module is, without a C++ runtime of its
// own: what it allocates, throws and reads of the runtime's state must be the
// program's.
#include <new>
#include <stdexcept>
#include <string>

extern "C" std::new_handler ProbeNewHandler() { return std::get_new_handler(); }

extern "C" void ProbeThrow(const char* what) {
  throw std::runtime_error(std::string("thrown in the module: ") + what);
}
