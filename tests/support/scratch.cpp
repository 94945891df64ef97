#include "tests/support/scratch.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The test process's mounts are its own (a private mount namespace), so
// whatever ends it, they go with it.  Done once, before the first mount.
void KeepMountsPrivate() {
  static bool done = false;
  if (done) return;
  done = true;
  if (unshare(CLONE_NEWNS) == 0) mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
}

}  // namespace

Scratch::Scratch() {
  std::string pattern = (fs::temp_directory_path() / "quorvan-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return;
  path_ = pattern;
  // Others may enter it: the unprivileged runs need to.
  chmod(path_.c_str(), 0755);
}

Scratch::~Scratch() {
  if (path_.empty()) return;
  std::error_code ignored;
  // A test may have taken its write permission away.
  for (const auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
    if (entry.is_directory(ignored)) chmod(entry.path().c_str(), 0755);
  }
  chmod(path_.c_str(), 0755);
  fs::remove_all(path_, ignored);
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& file, std::string_view bytes, mode_t mode) {
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  chmod(file.c_str(), mode);
}

bool CanMount() { return geteuid() == 0; }

SmallDisk::SmallDisk(const fs::path& at, const std::string& options) : at_(at), options_(options) {
  if (!CanMount()) {
    error_ = "mounting a file system needs root";
    return;
  }
  KeepMountsPrivate();
  std::error_code ignored;
  fs::create_directories(at_, ignored);
  if (mount("quorvan-test", at_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options_.c_str()) != 0) {
    error_ = std::string("mount tmpfs: ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
  chmod(at_.c_str(), 0777);
}

SmallDisk::~SmallDisk() {
  if (mounted_ && umount2(at_.c_str(), 0) != 0) umount2(at_.c_str(), MNT_DETACH);
}

bool SmallDisk::Fill() {
  const int fd = open((at_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  // Big pieces first, then single bytes, so not one byte is left free.
  static const char kZeros[4096] = {};
  bool full = false;
  for (std::size_t piece : {sizeof kZeros, std::size_t{1}}) {
    for (;;) {
      const ssize_t n = write(fd, kZeros, piece);
      if (n > 0) continue;
      full = n < 0 && errno == ENOSPC;
      break;
    }
  }
  close(fd);
  return full;
}

bool SmallDisk::MakeReadOnly() {
  return mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
               options_.c_str()) == 0;
}
