// ShortText: a length-counted string of at most 255 single-byte characters
// (code page 866), kept in place with no heap.
#pragma once

#include <cstdint>
#include <string_view>

struct ShortText {
  static constexpr int kCapacity = 255;

  std::uint8_t length = 0;
  char chars[kCapacity];

  ShortText() = default;
  explicit ShortText(std::string_view s) { Assign(s); }

  // Keeps the first 255 characters of s.
  void Assign(std::string_view s) {
    length = 0;
    Append(s);
  }
  // Appends what still fits.
  void Append(std::string_view s) {
    for (char c : s) {
      if (length == kCapacity) break;
      chars[length++] = c;
    }
  }
  void Append(char c) {
    if (length < kCapacity) chars[length++] = c;
  }
  std::string_view View() const { return {chars, length}; }
  bool operator==(std::string_view s) const { return View() == s; }
};
