#include "platform/files/Codepage.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <unordered_map>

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

  // Converts as much as possible straight into `out`; returns false and
  // leaves `in` at the offending input when a character cannot be
  // converted.
  bool convert(std::string_view& in, std::string& out) {
    while (!in.empty()) {
      const std::size_t debut = out.size();
      out.resize(debut + 4 * in.size() + 16);
      char* src = const_cast<char*>(in.data());
      std::size_t srcLeft = in.size();
      char* dst = out.data() + debut;
      std::size_t dstLeft = out.size() - debut;
      const std::size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      const int err = errno;
      out.resize(static_cast<std::size_t>(dst - out.data()));
      in.remove_prefix(in.size() - srcLeft);
      if (rc == static_cast<std::size_t>(-1) && err != E2BIG) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        return false;
      }
    }
    return true;
  }

  // One whole input alone, from the initial state, flushed: its output, or
  // nothing when it is not one complete character of the code page.
  std::optional<std::string> seul(std::string_view in) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buffer[32];
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    const std::size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
    if (rc == static_cast<std::size_t>(-1) || srcLeft != 0 ||
        iconv(cd_, nullptr, nullptr, &dst, &dstLeft) == static_cast<std::size_t>(-1)) {
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      return std::nullopt;
    }
    return std::string(buffer, static_cast<std::size_t>(dst - buffer));
  }

  // Why the last lone byte failed: an undefined byte (EILSEQ) or the start
  // of a longer character (EINVAL).
  bool octetIndefini(unsigned char octet) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char in = static_cast<char>(octet);
    char buffer[32];
    char* src = &in;
    std::size_t srcLeft = 1;
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    const std::size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
    const int err = errno;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    return rc == static_cast<std::size_t>(-1) && err == EILSEQ;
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

// The code point of the UTF-8 sequence of length n at the start of s.
char32_t codePoint(std::string_view s, std::size_t n) {
  const auto b = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(s[i])); };
  if (n == 1) return b(0);
  char32_t c = b(0) & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) c = (c << 6) | (b(i) & 0x3F);
  return c;
}

// A sequence of utf8SequenceLength's length that is well-formed UTF-8 (no
// longer form than needed, no surrogate, nothing past U+10FFFF), as iconv
// reads it.
bool sequenceValide(unsigned char lead, std::size_t n, char32_t c) {
  switch (n) {
    case 2: return lead >= 0xC2 && lead <= 0xDF;
    case 3: return lead <= 0xEF && c >= 0x800 && (c < 0xD800 || c > 0xDFFF);
    case 4: return lead <= 0xF4 && c >= 0x10000 && c <= 0x10FFFF;
    default: return false;
  }
}

// Where the run of ASCII bytes that starts at i ends: eight bytes at a time.
std::size_t finAscii(std::string_view s, std::size_t i) {
  constexpr std::uint64_t kHauts = 0x8080808080808080ULL;
  while (i + 8 <= s.size()) {
    std::uint64_t mot;
    std::memcpy(&mot, s.data() + i, 8);
    if ((mot & kHauts) != 0) break;
    i += 8;
  }
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

// A code page of one byte per character as two tables, read once from
// iconv: the UTF-8 of each byte (none for a byte the page leaves
// undefined), and the byte of each code point.
struct PageOctet {
  struct Utf8 {
    std::uint8_t longueur = 0;  // 0: undefined
    char octets[7] = {};
  };
  std::array<Utf8, 256> versUtf8;
  std::unordered_map<char32_t, char> depuisUtf8;
  bool asciiTel = true;  // bytes below 0x80 are the same character
};

// The tables of a code page, or nothing when iconv does not convert it byte
// by byte (several bytes or a state per character): iconv then converts it
// whole. Tables are kept only when converting every byte at once gives
// what they give.
std::shared_ptr<const PageOctet> lirePage(const std::string& codepage) {
  std::optional<Converter> conv;
  try {
    conv.emplace("UTF-8", codepage.c_str());
  } catch (const std::runtime_error&) {
    return nullptr;
  }
  auto page = std::make_shared<PageOctet>();
  std::string tous;
  std::string attendu;
  for (int b = 0; b < 256; ++b) {
    const char octet = static_cast<char>(b);
    const std::optional<std::string> u = conv->seul(std::string_view(&octet, 1));
    if (!u) {
      if (!conv->octetIndefini(static_cast<unsigned char>(b))) return nullptr;
      continue;
    }
    if (u->empty() || u->size() > sizeof(PageOctet::Utf8::octets)) return nullptr;
    PageOctet::Utf8& e = page->versUtf8[static_cast<std::size_t>(b)];
    e.longueur = static_cast<std::uint8_t>(u->size());
    std::memcpy(e.octets, u->data(), u->size());
    if (b < 0x80 && (u->size() != 1 || (*u)[0] != octet)) page->asciiTel = false;
    tous += octet;
    attendu += *u;
  }
  std::string_view reste = tous;
  std::string obtenu;
  if (!conv->convert(reste, obtenu) || obtenu != attendu) return nullptr;
  // Back from UTF-8: a character only where iconv gives that very byte for
  // it; iconv is asked for every other one.
  Converter retour(codepage.c_str(), "UTF-8");
  for (int b = 0; b < 256; ++b) {
    const PageOctet::Utf8& e = page->versUtf8[static_cast<std::size_t>(b)];
    const std::string_view u(e.octets, e.longueur);
    if (u.empty() || utf8SequenceLength(static_cast<unsigned char>(u[0]), u) != u.size()) continue;
    const std::optional<std::string> octets = retour.seul(u);
    if (octets && octets->size() == 1 && static_cast<unsigned char>((*octets)[0]) == b) {
      page->depuisUtf8.emplace(codePoint(u, u.size()), static_cast<char>(b));
    }
  }
  return page;
}

// The tables of a code page, read once per process; nothing when it has
// none (see lirePage).
std::shared_ptr<const PageOctet> page(const std::string& codepage) {
  static std::mutex verrou;
  static std::map<std::string, std::shared_ptr<const PageOctet>, std::less<>> pages;
  const std::lock_guard<std::mutex> garde(verrou);
  const auto it = pages.find(codepage);
  if (it != pages.end()) return it->second;
  std::shared_ptr<const PageOctet> p = lirePage(codepage);
  pages.emplace(codepage, p);
  return p;
}

const PageOctet& windows1252() {
  static const std::shared_ptr<const PageOctet> p = [] {
    std::shared_ptr<const PageOctet> lue = page("WINDOWS-1252");
    if (!lue) throw std::runtime_error("iconv cannot convert Windows-1252 byte by byte");
    return lue;
  }();
  return *p;
}

// Bytes of a one-byte code page to UTF-8: ASCII runs copied as they are
// (when the page keeps ASCII), each other byte through the table; an
// undefined byte becomes `indefini(byte)`.
template <class Indefini>
std::string octetsVersUtf8(std::string_view octets, const PageOctet& p, Indefini&& indefini) {
  std::string out;
  out.reserve(octets.size() + octets.size() / 4);
  std::size_t i = 0;
  while (i < octets.size()) {
    if (p.asciiTel) {
      const std::size_t fin = finAscii(octets, i);
      out.append(octets.data() + i, fin - i);
      i = fin;
      if (i == octets.size()) break;
    }
    const auto octet = static_cast<unsigned char>(octets[i++]);
    const PageOctet::Utf8& e = p.versUtf8[octet];
    if (e.longueur > 0) out.append(e.octets, e.longueur);
    else indefini(out, octet);
  }
  return out;
}

// UTF-8 to a one-byte code page: ASCII runs copied (when the page keeps
// ASCII), each other character through the table. A character the table
// lacks is asked of iconv alone (a page may take more characters than it
// gives); what iconv refuses, or a sequence that is not valid UTF-8
// though well formed, goes through `absent(out, code point, valid)`, which
// appends; a byte that starts no sequence becomes "?".
template <class Absent>
std::string utf8VersOctets(std::string_view utf8, const PageOctet& p, const std::string& codepage,
                           Absent&& absent) {
  std::string out;
  out.reserve(utf8.size());
  std::optional<Converter> iconvPage;
  std::size_t i = 0;
  while (i < utf8.size()) {
    if (p.asciiTel) {
      const std::size_t fin = finAscii(utf8, i);
      out.append(utf8.data() + i, fin - i);
      i = fin;
      if (i == utf8.size()) break;
    }
    const std::string_view reste = utf8.substr(i);
    const auto lead = static_cast<unsigned char>(reste[0]);
    const std::size_t n = utf8SequenceLength(lead, reste);
    i += n;
    if (n == 1 && lead >= 0x80) {
      out.push_back('?');
      continue;
    }
    const char32_t c = codePoint(reste, n);
    const bool valide = n == 1 || sequenceValide(lead, n, c);
    if (valide) {
      const auto it = p.depuisUtf8.find(c);
      if (it != p.depuisUtf8.end()) {
        out.push_back(it->second);
        continue;
      }
      if (!iconvPage) iconvPage.emplace(codepage.c_str(), "UTF-8");
      if (const std::optional<std::string> octets = iconvPage->seul(reste.substr(0, n))) {
        out += *octets;
        continue;
      }
    }
    absent(out, c, valide);
  }
  return out;
}

}  // namespace

std::string utf8ToWindows1252(std::string_view utf8) {
  return utf8VersOctets(utf8, windows1252(), "WINDOWS-1252", [](std::string& out, char32_t c, bool valide) {
    // The bytes Windows-1252 leaves undefined come back from the control
    // characters of the same number; anything else is "?".
    const bool indefini = c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
    out.push_back(valide && indefini ? static_cast<char>(c) : '?');
  });
}

std::string windows1252ToUtf8(std::string_view ansi) {
  return octetsVersUtf8(ansi, windows1252(), [](std::string& out, unsigned char octet) {
    out.push_back(static_cast<char>(0xC0 | (octet >> 6)));
    out.push_back(static_cast<char>(0x80 | (octet & 0x3F)));
  });
}

std::optional<std::string> codepageToUtf8(std::string_view bytes, const std::string& codepage) {
  if (const std::shared_ptr<const PageOctet> p = page(codepage)) {
    return octetsVersUtf8(bytes, *p, [](std::string& out, unsigned char) { out += "\xEF\xBF\xBD"; });
  }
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
  if (const std::shared_ptr<const PageOctet> p = page(codepage)) {
    return utf8VersOctets(utf8, *p, codepage, [&](std::string& out, char32_t c, bool) { out += lacking(c); });
  }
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
