// Places for one run: a fresh temporary directory, removed with all it holds
// when the test ends, and a small file system mounted on a directory of it
// (a full disk, a write-protected disk), unmounted on every way out.
//
//   Scratch scratch;
//   SmallDisk disk(scratch.Path() / "disk", "size=16k");   // root only
//   ASSERT_TRUE(disk.Mounted()) << disk.Error();
//   ASSERT_TRUE(disk.Fill());
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

class Scratch {
 public:
  Scratch();
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path Log() const { return path_ / "quorvan.log"; }

 private:
  std::filesystem::path path_;
};

// The file's bytes; empty when it is missing.
std::string ReadFile(const std::filesystem::path& file);
void WriteFile(const std::filesystem::path& file, std::string_view bytes, mode_t mode = 0644);

// Mounting needs root; the rest of a test may still run without it.
bool CanMount();

class SmallDisk {
 public:
  // A tmpfs on at (made if missing) with these mount options.
  SmallDisk(const std::filesystem::path& at, const std::string& options);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Error() const { return error_; }
  const std::filesystem::path& Path() const { return at_; }
  // Writes a filler file until the disk takes no byte more.
  bool Fill();
  // Remounts the disk read-only: a write-protected disk.
  bool MakeReadOnly();

 private:
  std::filesystem::path at_;
  std::string options_;
  bool mounted_ = false;
  std::string error_;
};
