// The baseline of the whole-process timing: a C++ program that reads all of
// its standard input and writes one line.
#include <cstdio>

int main() {
  char buffer[4096];
  std::size_t total = 0;
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) total += n;
  std::printf("read %zu bytes\n", total);
  return 0;
}
