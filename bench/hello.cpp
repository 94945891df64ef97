// The yardstick of the whole-process timing: the C++ "hello" of every
// textbook, through iostream, linked the default way.
#include <iostream>

int main() {
  std::cout << "hello, world\n";
  return 0;
}
