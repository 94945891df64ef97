// The program and a module sharing one C++ runtime, the program's static
// libstdc++ (see cmake/shared_runtime.cmake): an exception thrown in the
// module is caught here by its type, the module sees the runtime state set
// here, and loading the module brings no libstdc++.so.
//
//   runtime_probe MODULE.so     exits 0 when all hold, else says what failed
#include <dlfcn.h>

#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>

namespace {

void OutOfMemory() {}

int Fail(const std::string& why) {
  std::fprintf(stderr, "runtime_probe: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return Fail("usage: runtime_probe MODULE.so");
  void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) return Fail(dlerror());
  if (dlopen("libstdc++.so.6", RTLD_NOW | RTLD_NOLOAD) != nullptr) {
    return Fail("the module brought a libstdc++.so of its own");
  }
  auto handler = reinterpret_cast<std::new_handler (*)()>(dlsym(module, "ProbeNewHandler"));
  auto raise = reinterpret_cast<void (*)(const char*)>(dlsym(module, "ProbeThrow"));
  if (handler == nullptr || raise == nullptr) return Fail("the module lacks its entries");

  std::set_new_handler(OutOfMemory);
  if (handler() != &OutOfMemory) return Fail("the module has a new-handler of its own");
  try {
    raise("probe");
    return Fail("nothing was thrown");
  } catch (const std::runtime_error& error) {
    if (std::string(error.what()) != "thrown in the module: probe") {
      return Fail(std::string("caught the wrong text: ") + error.what());
    }
  } catch (...) {
    return Fail("the exception lost its type on the way");
  }
  return 0;
}
