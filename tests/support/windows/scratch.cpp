// Scratch directories on Windows (no small disks to mount there).
#include "tests/support/scratch.h"

#include <windows.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

Scratch::Scratch() {
  static int count = 0;
  std::error_code error;
  const fs::path base = fs::temp_directory_path(error);
  if (error) return;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path dir = base / ("quorvan-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                                 std::to_string(++count));
    if (fs::create_directory(dir, error)) {
      path_ = dir;
      return;
    }
  }
}

Scratch::~Scratch() {
  if (path_.empty()) return;
  std::error_code ignored;
  // A test may have made a file read-only.
  for (const auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
    SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  fs::remove_all(path_, ignored);
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Windows keeps one permission bit: a file without the owner's write
// permission is read-only.
void WriteFile(const fs::path& file, std::string_view bytes, mode_t mode) {
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  if ((mode & 0200) == 0) SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
}

bool CanMount() { return false; }
