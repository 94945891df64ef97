// The screen as a 16-colour indexed PNG on Windows, where the program
// carries no compression library: the image data goes in deflate's stored
// blocks (about 150 KB a picture), written whole or not at all.
#include "platform/screen/png_writer.h"

#include <windows.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/windows/base/windows_error.h"

namespace {

std::uint32_t Crc32(const std::string& bytes, std::size_t from) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = from; i < bytes.size(); ++i) {
    c = table[(c ^ static_cast<std::uint8_t>(bytes[i])) & 0xFF] ^ (c >> 8);
  }
  return c ^ 0xFFFFFFFFu;
}

void Put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void Chunk(std::string& out, const char* type, const std::string& data) {
  Put32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out += type;
  out += data;
  Put32(out, Crc32(out, start));
}

// Each row: filter byte 0, then two pixels a byte, the left one high.
std::string ZlibStored(const Framebuffer& screen) {
  std::string raw;
  raw.reserve(kScreenHeight * (1 + kScreenWidth / 2));
  for (int y = 0; y < kScreenHeight; ++y) {
    raw += '\0';
    for (int x = 0; x < kScreenWidth; x += 2) {
      raw += static_cast<char>(((screen.pixels[y][x] & 15) << 4) | (screen.pixels[y][x + 1] & 15));
    }
  }
  std::string z = "\x78\x01";
  constexpr std::size_t kBlock = 65535;
  for (std::size_t at = 0; at < raw.size(); at += kBlock) {
    const std::size_t n = raw.size() - at < kBlock ? raw.size() - at : kBlock;
    z += static_cast<char>(at + n == raw.size() ? 1 : 0);
    z += static_cast<char>(n & 0xFF);
    z += static_cast<char>(n >> 8);
    z += static_cast<char>(~n & 0xFF);
    z += static_cast<char>((~n >> 8) & 0xFF);
    z.append(raw, at, n);
  }
  std::uint32_t a = 1, b = 0;
  for (char c : raw) {
    a = (a + static_cast<std::uint8_t>(c)) % 65521;
    b = (b + a) % 65521;
  }
  Put32(z, (b << 16) | a);
  return z;
}

std::string Encode(const Framebuffer& screen) {
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  Put32(header, kScreenWidth);
  Put32(header, kScreenHeight);
  header += std::string("\x04\x03\x00\x00\x00", 5);  // 4 bits, palette
  Chunk(png, "IHDR", header);
  std::string palette;
  for (const Rgb& colour : kPalette) {
    palette += static_cast<char>(colour.r);
    palette += static_cast<char>(colour.g);
    palette += static_cast<char>(colour.b);
  }
  Chunk(png, "PLTE", palette);
  Chunk(png, "IDAT", ZlibStored(screen));
  Chunk(png, "IEND", "");
  return png;
}

std::string DirectoryOf(const std::string& path) {
  const std::string::size_type slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool Fail(DWORD error) {
  errno = ErrnoFromWindowsError(error);
  return false;
}

}  // namespace

bool WritePng(const Framebuffer& screen, const std::string& path) {
  const std::string bytes = Encode(screen);
  char unique[32];
  std::snprintf(unique, sizeof unique, ".quorvan-png-%lu", GetCurrentProcessId());
  const std::string temp = DirectoryOf(path) + unique;
  HANDLE file = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Fail(GetLastError());
  DWORD n = 0;
  const bool written =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr) &&
      n == bytes.size();
  const DWORD error = written ? ERROR_SUCCESS : GetLastError();
  CloseHandle(file);
  if (written && MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  const DWORD failure =
      written ? GetLastError() : (error == ERROR_SUCCESS ? ERROR_DISK_FULL : error);
  DeleteFileA(temp.c_str());
  return Fail(failure);
}

std::string ReserveScreenshotName(const std::string& directory) {
  const std::string prefix =
      directory.empty() || directory.back() == '/' || directory.back() == '\\' ? directory
                                                                               : directory + "/";
  for (int number = 1; number <= 9999; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "quorvan-%03d.png", number);
    const std::string path = prefix + name;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      return path;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) return std::string();
  }
  return std::string();
}
