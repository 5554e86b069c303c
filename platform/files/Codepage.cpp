#include "platform/files/Codepage.h"

#include <iconv.h>

#include <cerrno>
#include <optional>
#include <stdexcept>

namespace {

// Owns one iconv conversion descriptor.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts as much as possible; returns false and leaves `in` at the
  // offending input when a character cannot be converted.
  bool convert(std::string_view& in, std::string& out) {
    char buffer[256];
    while (!in.empty()) {
      char* src = const_cast<char*>(in.data());
      std::size_t srcLeft = in.size();
      char* dst = buffer;
      std::size_t dstLeft = sizeof buffer;
      const std::size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      const int err = errno;
      out.append(buffer, static_cast<std::size_t>(dst - buffer));
      in.remove_prefix(in.size() - srcLeft);
      if (rc == static_cast<std::size_t>(-1) && err != E2BIG) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        return false;
      }
    }
    return true;
  }

 private:
  iconv_t cd_;
};

// Length of the UTF-8 sequence that starts with this byte (1 for a stray byte).
std::size_t utf8SequenceLength(unsigned char lead, std::string_view rest) {
  std::size_t n = 1;
  if (lead >= 0xF0 && lead < 0xF8) n = 4;
  else if (lead >= 0xE0) n = 3;
  else if (lead >= 0xC0) n = 2;
  if (n > rest.size()) return 1;
  for (std::size_t i = 1; i < n; ++i) {
    if ((static_cast<unsigned char>(rest[i]) & 0xC0) != 0x80) return 1;
  }
  return n;
}

// The bytes Windows-1252 leaves undefined come back from the control
// characters of the same number; anything else is "?".
char undefinedByteOf(std::string_view twoByteSequence) {
  const auto lead = static_cast<unsigned char>(twoByteSequence[0]);
  const auto next = static_cast<unsigned char>(twoByteSequence[1]);
  if (lead != 0xC2) return '?';
  switch (next) {
    case 0x81: case 0x8D: case 0x8F: case 0x90: case 0x9D: return static_cast<char>(next);
    default: return '?';
  }
}

}  // namespace

std::string utf8ToWindows1252(std::string_view utf8) {
  Converter conv("WINDOWS-1252", "UTF-8");
  std::string out;
  out.reserve(utf8.size());
  while (!conv.convert(utf8, out)) {
    const std::size_t n = utf8SequenceLength(static_cast<unsigned char>(utf8.front()), utf8);
    out.push_back(n == 2 ? undefinedByteOf(utf8) : '?');
    utf8.remove_prefix(n);
  }
  return out;
}

std::string windows1252ToUtf8(std::string_view ansi) {
  Converter conv("UTF-8", "WINDOWS-1252");
  std::string out;
  out.reserve(ansi.size() + ansi.size() / 4);
  while (!conv.convert(ansi, out)) {
    const auto byte = static_cast<unsigned char>(ansi.front());
    out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
    out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    ansi.remove_prefix(1);
  }
  return out;
}

namespace {

// The code point of the UTF-8 sequence of length n at the start of s.
char32_t codePoint(std::string_view s, std::size_t n) {
  const auto b = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(s[i])); };
  if (n == 1) return b(0);
  char32_t c = b(0) & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) c = (c << 6) | (b(i) & 0x3F);
  return c;
}

}  // namespace

std::optional<std::string> codepageToUtf8(std::string_view bytes, const std::string& codepage) {
  std::optional<Converter> conv;
  try {
    conv.emplace("UTF-8", codepage.c_str());
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  while (!conv->convert(bytes, out)) {
    out += "\xEF\xBF\xBD";
    bytes.remove_prefix(1);
  }
  return out;
}

std::string utf8ToCodepage(std::string_view utf8, const std::string& codepage,
                           const std::function<std::string(char32_t)>& lacking) {
  std::optional<Converter> conv;
  try {
    conv.emplace(codepage.c_str(), "UTF-8");
  } catch (const std::runtime_error& e) {
    throw std::invalid_argument(e.what());
  }
  std::string out;
  out.reserve(utf8.size());
  while (!conv->convert(utf8, out)) {
    const auto lead = static_cast<unsigned char>(utf8.front());
    const std::size_t n = utf8SequenceLength(lead, utf8);
    if (n == 1 && lead >= 0x80) {
      out.push_back('?');
    } else {
      out += lacking(codePoint(utf8, n));
    }
    utf8.remove_prefix(n);
  }
  return out;
}

std::string utf8ToUtf16LE(std::string_view utf8) {
  // A stray byte becomes U+FFFD first: the converter would otherwise put a
  // one-byte "?" among the two-byte units.
  const std::string propre = codepageToUtf8(utf8, "UTF-8").value_or(std::string());
  return utf8ToCodepage(propre, "UTF-16LE", [](char32_t) { return std::string("?\0", 2); });
}

std::string utf16LEToUtf8(std::string_view units) {
  return codepageToUtf8(units, "UTF-16LE").value_or(std::string());
}
