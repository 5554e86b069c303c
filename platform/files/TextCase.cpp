/*
 * Compares UTF-8 text character by character, both sides folded to lower case, while the key
 * function upper-cases a copy byte by byte; neither consults a locale.
 */
#include "platform/files/TextCase.h"

char32_t nextFoldedCharacter(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  char32_t c = byte(i);
  std::size_t n = 1;
  // A sequence cut short or wrongly continued counts as one byte, so i advances on every call; C3
  // 89 decodes to 0xC9, folded below to 0xE9.
  if (c >= 0xC0 && c < 0xE0 && i + 1 < s.size() && (byte(i + 1) & 0xC0) == 0x80) {
    c = ((c & 0x1F) << 6) | (byte(i + 1) & 0x3F);
    n = 2;
  } else if (c >= 0xE0 && c < 0xF0 && i + 2 < s.size() && (byte(i + 1) & 0xC0) == 0x80 &&
             (byte(i + 2) & 0xC0) == 0x80) {
    c = ((c & 0x0F) << 12) | ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F);
    n = 3;
  }
  i += n;
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  // 0xD7 is the multiplication sign, which has no lower case.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // Latin-1 capitals
  switch (c) {
    case 0x0152: return 0x0153;  // OE
    case 0x0160: return 0x0161;  // S caron
    case 0x017D: return 0x017E;  // Z caron
    case 0x0178: return 0x00FF;  // Y diaeresis
    default: return c;
  }
}

int CompareTextNoCase(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const char32_t ca = nextFoldedCharacter(a, i);
    const char32_t cb = nextFoldedCharacter(b, j);
    // The order is that of folded code points.
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // A text that begins the other sorts first: "ab" before "abc".
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool SameTextNoCase(std::string_view a, std::string_view b) { return CompareTextNoCase(a, b) == 0; }

std::string caseFoldedKey(std::string_view utf8) {
  std::string out(utf8);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (c >= 'a' && c <= 'z') {
      out[i] = static_cast<char>(c - 0x20);
    } else if (c == 0xC3 && i + 1 < out.size()) {
      const auto next = static_cast<unsigned char>(out[i + 1]);
      // C3 A9 becomes C3 89; B7 is the division sign, and BF (y diaeresis) stays because its
      // capital has another lead byte.
      if (next >= 0xA0 && next <= 0xBE && next != 0xB7) out[i + 1] = static_cast<char>(next - 0x20);
      ++i;
    }
  }
  return out;
}
