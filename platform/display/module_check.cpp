#include "platform/display/module_check.h"

// The page has no ELF and no modules.
#if defined(__ELF__)

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/base/errno_words.h"

namespace {

#if UINTPTR_MAX > 0xFFFFFFFFu
using Header = Elf64_Ehdr;
using Segment = Elf64_Phdr;
constexpr unsigned char kClass = ELFCLASS64;
#else
using Header = Elf32_Ehdr;
using Segment = Elf32_Phdr;
constexpr unsigned char kClass = ELFCLASS32;
#endif

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kByteOrder = ELFDATA2LSB;
#else
constexpr unsigned char kByteOrder = ELFDATA2MSB;
#endif

#if defined(__x86_64__)
constexpr unsigned kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr unsigned kMachine = EM_386;
#elif defined(__arm__)
constexpr unsigned kMachine = EM_ARM;
#elif defined(__riscv)
constexpr unsigned kMachine = EM_RISCV;
#elif defined(__powerpc64__)
constexpr unsigned kMachine = EM_PPC64;
#elif defined(__s390x__)
constexpr unsigned kMachine = EM_S390;
#else
#error "the machine of this build has no ELF number here"
#endif

std::string MachineName(unsigned machine) {
  switch (machine) {
    case EM_X86_64:
      return "x86-64";
    case EM_AARCH64:
      return "aarch64 (arm64)";
    case EM_386:
      return "i386";
    case EM_ARM:
      return "32-bit arm";
    case EM_RISCV:
      return "risc-v";
    case EM_PPC64:
      return "ppc64";
    case EM_S390:
      return "s390x";
    default:
      return "ELF machine " + std::to_string(machine);
  }
}

// Reads exactly size bytes at offset; false on a short read or an error.
bool ReadAt(int fd, void* to, std::size_t size, off_t offset) {
  auto* bytes = static_cast<char*>(to);
  while (size > 0) {
    const ssize_t n = pread(fd, bytes, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

bool Check(int fd, const std::string& path, std::uint64_t fileSize, std::string& why) {
  const std::string size = std::to_string(fileSize) + " bytes";
  unsigned char ident[EI_NIDENT] = {};
  if (fileSize < EI_NIDENT || !ReadAt(fd, ident, EI_NIDENT, 0) ||
      std::memcmp(ident, ELFMAG, SELFMAG) != 0) {
    why = path + " is not a loadable module (no ELF header)";
    return false;
  }
  if (ident[EI_CLASS] != kClass) {
    why = path + " is a " + (ident[EI_CLASS] == ELFCLASS32 ? "32" : "64") +
          "-bit module; this program is " + (kClass == ELFCLASS32 ? "32" : "64") + "-bit";
    return false;
  }
  if (ident[EI_DATA] != kByteOrder) {
    why = path + " is a module of the other byte order";
    return false;
  }
  Header header;
  if (fileSize < sizeof header || !ReadAt(fd, &header, sizeof header, 0)) {
    why = path + " is cut short: " + size + ", less than its ELF header";
    return false;
  }
  if (header.e_machine != kMachine) {
    why = path + " is built for " + MachineName(header.e_machine) + "; this program runs on " +
          MachineName(kMachine);
    return false;
  }
  if (header.e_type != ET_DYN) {
    why = path + " is not a shared object";
    return false;
  }
  if (header.e_phentsize != sizeof(Segment) || header.e_phnum == 0) {
    why = path + " has no program headers that can be read";
    return false;
  }
  const std::uint64_t headersEnd =
      std::uint64_t{header.e_phoff} + std::uint64_t{header.e_phnum} * sizeof(Segment);
  if (header.e_phoff > fileSize || headersEnd > fileSize) {
    why = path + " is cut short: " + size + ", where its program headers end at byte " +
          std::to_string(headersEnd);
    return false;
  }
  std::vector<Segment> segments(header.e_phnum);
  if (!ReadAt(fd, segments.data(), segments.size() * sizeof(Segment),
              static_cast<off_t>(header.e_phoff))) {
    why = path + " cannot be read: " + ErrnoWords(errno == 0 ? EIO : errno);
    return false;
  }
  // Every segment's bytes, loadable or not: the loader reads some of the
  // others (notes, properties) from the file too.
  std::uint64_t needed = 0;
  for (const Segment& segment : segments) {
    if (segment.p_filesz == 0) continue;
    const std::uint64_t end = std::uint64_t{segment.p_offset} + segment.p_filesz;
    if (end < segment.p_offset) {
      why = path + " has a segment past any file's end";
      return false;
    }
    if (end > needed) needed = end;
  }
  if (needed > fileSize) {
    why = path + " is cut short: " + size + ", where its segments need " + std::to_string(needed);
    return false;
  }
  return true;
}

}  // namespace

bool ModuleFileLoadable(const std::string& path, std::string& why) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = path + " cannot be opened: " + ErrnoWords(errno);
    return false;
  }
  struct stat status;
  bool loadable = false;
  if (fstat(fd, &status) != 0) {
    why = path + " cannot be read: " + ErrnoWords(errno);
  } else if (!S_ISREG(status.st_mode)) {
    why = path + " is not a regular file";
  } else {
    errno = 0;
    loadable = Check(fd, path, static_cast<std::uint64_t>(status.st_size), why);
  }
  close(fd);
  return loadable;
}

#else

bool ModuleFileLoadable(const std::string& path, std::string& why) {
  why = path + ": this build loads no modules";
  return false;
}

#endif
