/*
 * Checks conversions between UTF-8 and Windows-1252, other named code pages and UTF-16LE. Some
 * tests use bytes written out by hand; another compares the platform functions with references
 * built here on iconv. Each reference hands its text to an Iconv, which stops at the first piece
 * it cannot convert; the reference writes the expected replacement, drops that piece and tries
 * again.
 */
#include "platform/files/Codepage.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

// The five bytes Windows-1252 leaves undefined, such as 0x81, are in the loop too, so both
// directions must carry them through unchanged.
TEST(Codepage, RoundTripsEveryDefinedByte) {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(utf8ToWindows1252(windows1252ToUtf8(all)), all);
}

TEST(Codepage, KnownCharacters) {
  struct Case { std::string utf8; std::string ansi; };
  const Case cases[] = {
      {"\xC3\xA9", "\xE9"},          // é
      {"\xE2\x82\xAC", "\x80"},      // €
      {"\xC2\xB2", "\xB2"},          // ²
      {"plain", "plain"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8ToWindows1252(c.utf8), c.ansi);
    EXPECT_EQ(windows1252ToUtf8(c.ansi), c.utf8);
  }
}

TEST(Codepage, UnrepresentableAndInvalidBecomeQuestionMarks) {
  EXPECT_EQ(utf8ToWindows1252("a\xE4\xB8\xAD" "b"), "a?b");   // a CJK character
  EXPECT_EQ(utf8ToWindows1252("a\xFF" "b"), "a?b");            // not UTF-8 at all
  EXPECT_EQ(utf8ToWindows1252("a\xC3"), "a?");                 // cut sequence
}

TEST(Codepage, OtherCodePagesBothWays) {
  struct Case {
    const char* codepage;
    std::string utf8;
    std::string bytes;
  };
  const Case cases[] = {
      {"CP1253", "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1", "\xD9\xEC\xDD\xE3\xE1"},  // Greek
      {"GBK", "\xE5\xB8\x86\xE5\xB8\x83", "\xB7\xAB\xB2\xBC"},                        // Chinese, two bytes each
      {"UTF-8", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
  };
  // Every character below exists in its page, so a "!" in the output would mean the callback was
  // called without need.
  const auto jamais = [](char32_t) -> std::string { return "!"; };
  for (const Case& c : cases) {
    EXPECT_EQ(codepageToUtf8(c.bytes, c.codepage), c.utf8) << c.codepage;
    EXPECT_EQ(utf8ToCodepage(c.utf8, c.codepage, jamais), c.bytes) << c.codepage;
  }
  EXPECT_EQ(codepageToUtf8("a", "NO-SUCH-PAGE"), std::nullopt);
  EXPECT_THROW(utf8ToCodepage("a", "NO-SUCH-PAGE", jamais), std::invalid_argument);
  // Bytes the page leaves undefined, and cut or invalid UTF-8.
  EXPECT_EQ(codepageToUtf8("a\xAA" "b", "CP1253"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(codepageToUtf8("a\xFF", "UTF-8"), "a\xEF\xBF\xBD");
}

TEST(Codepage, CharactersThePageLacksGoThroughTheCaller) {
  // Greek in Windows-1252: each letter's code point reaches the caller;
  // beyond the first plane too; invalid bytes become "?".
  std::u32string vus;
  const auto noter = [&](char32_t c) {
    vus.push_back(c);
    return std::string("#");
  };
  EXPECT_EQ(utf8ToCodepage("\xC3\xA9\xCE\xA9x\xF0\x9F\x98\x80\xFF", "WINDOWS-1252", noter), "\xE9#x#?");
  EXPECT_EQ(vus, (std::u32string{U'\u03A9', U'\U0001F600'}));
}

// The conversions through iconv alone, one piece at a time: what the tables
// must give for every input.
namespace {

class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() { iconv_close(cd_); }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  // Appends what it converts to out and moves in past the input used. On false, in starts at the
  // piece iconv refused; the caller must drop at least one byte before calling again, or the same
  // piece fails forever.
  bool convert(std::string_view& in, std::string& out) {
    while (!in.empty()) {
      char buffer[64];
      char* src = const_cast<char*>(in.data());
      std::size_t left = in.size();
      char* dst = buffer;
      std::size_t room = sizeof buffer;
      const std::size_t rc = iconv(cd_, &src, &left, &dst, &room);
      // Saved at once, since append may allocate and change errno.
      const int err = errno;
      out.append(buffer, static_cast<std::size_t>(dst - buffer));
      in.remove_prefix(in.size() - left);
      // E2BIG only means the 64-byte buffer is full: its contents are already in out, so the loop
      // goes on with the rest.
      if (rc == static_cast<std::size_t>(-1) && err != E2BIG) {
        // Puts the descriptor back in its initial state, so the next call does not start from what
        // the refused piece left.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        return false;
      }
    }
    return true;
  }

 private:
  iconv_t cd_;
};

// Length of the UTF-8 sequence at the start of rest. Falls back to 1 when the text ends too soon
// or a following byte is not of the form 10xxxxxx: E2 82 AC gives 3, E2 82 gives 1.
std::size_t longueurSequence(unsigned char lead, std::string_view rest) {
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

// The mask keeps the lead byte's value bits and each following byte adds six. For CE A9, n is 2:
// CE & 1F is 0E, shifted by six and joined with 29 gives 3A9.
char32_t pointDeCode(std::string_view s, std::size_t n) {
  const auto b = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(s[i])); };
  if (n == 1) return b(0);
  char32_t c = b(0) & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) c = (c << 6) | (b(i) & 0x3F);
  return c;
}

std::string versAnsiIconv(std::string_view utf8) {
  Iconv conv("WINDOWS-1252", "UTF-8");
  std::string out;
  while (!conv.convert(utf8, out)) {
    const auto lead = static_cast<unsigned char>(utf8.front());
    const std::size_t n = longueurSequence(lead, utf8);
    const auto next = n == 2 ? static_cast<unsigned char>(utf8[1]) : 0;
    // C2 followed by one of these bytes is the code point of the same number, which the page
    // leaves undefined; the byte itself is written, so C2 81 gives 81.
    const bool indefini = n == 2 && lead == 0xC2 &&
                          (next == 0x81 || next == 0x8D || next == 0x8F || next == 0x90 || next == 0x9D);
    out.push_back(indefini ? static_cast<char>(next) : '?');
    utf8.remove_prefix(n);
  }
  return out;
}

std::string depuisAnsiIconv(std::string_view ansi) {
  Iconv conv("UTF-8", "WINDOWS-1252");
  std::string out;
  while (!conv.convert(ansi, out)) {
    const auto byte = static_cast<unsigned char>(ansi.front());
    // The refused byte becomes the code point of the same number in two UTF-8 bytes: 0x81 gives C2
    // 81, the reverse of versAnsiIconv.
    out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
    out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    ansi.remove_prefix(1);
  }
  return out;
}

std::string depuisPageIconv(std::string_view bytes, const char* page) {
  Iconv conv("UTF-8", page);
  std::string out;
  while (!conv.convert(bytes, out)) {
    out += "\xEF\xBF\xBD";
    // Drops one byte per U+FFFD, so in a two-byte page the byte after a refused one is read
    // afresh.
    bytes.remove_prefix(1);
  }
  return out;
}

std::string versPageIconv(std::string_view utf8, const char* page) {
  Iconv conv(page, "UTF-8");
  std::string out;
  while (!conv.convert(utf8, out)) {
    const auto lead = static_cast<unsigned char>(utf8.front());
    const std::size_t n = longueurSequence(lead, utf8);
    // A lone byte from 0x80 up is not valid UTF-8 and gives "?". A longer sequence is written as
    // marque writes it, for instance <937> for U+03A9, or the comparison would fail.
    if (n == 1 && lead >= 0x80) out.push_back('?');
    else out += "<" + std::to_string(pointDeCode(utf8, n)) + ">";
    utf8.remove_prefix(n);
  }
  return out;
}

std::string marque(char32_t c) { return "<" + std::to_string(c) + ">"; }

// Every one- and two-byte text, the three- and four-byte texts of every
// lead byte with a spread of following bytes, each ended by "|" and joined
// a few hundred at a time (an ASCII byte ends any sequence), and text
// around them.
std::vector<std::string> textesEssai() {
  std::vector<std::string> t;
  for (int a = 0; a < 256; ++a) {
    t.push_back(std::string(1, static_cast<char>(a)));
    for (int b = 0; b < 256; ++b) t.push_back(std::string{static_cast<char>(a), static_cast<char>(b)});
  }
  // Following bytes at and around the edges of 0x80 to 0xBF, the range of continuation bytes, so
  // both well-formed and broken sequences arise.
  const int suites[] = {0x00, 0x41, 0x7F, 0x80, 0x81, 0x8F, 0x90, 0x9F, 0xA0, 0xAC, 0xBF, 0xC0, 0xFF};
  for (int a = 0xC0; a < 256; ++a) {
    for (const int b : suites) {
      for (const int c : suites) {
        t.push_back(std::string{static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
        for (const int d : suites) {
          t.push_back(std::string{static_cast<char>(a), static_cast<char>(b), static_cast<char>(c),
                                  static_cast<char>(d)} + "tail");
        }
      }
    }
  }
  std::vector<std::string> lots;
  for (std::size_t i = 0; i < t.size(); i += 256) {
    std::string lot;
    for (std::size_t k = i; k < std::min(t.size(), i + 256); ++k) lot += t[k] + "|";
    lots.push_back(std::move(lot));
  }
  lots.push_back("A long ASCII run, then \xE2\x82\xAC and \xC3\xA9t\xC3\xA9, then more ASCII text of some length");
  lots.push_back("cut at the end \xE2\x82");
  return lots;
}

}  // namespace

TEST(Codepage, TablesGiveWhatIconvGivesForEveryInput) {
  for (const std::string& t : textesEssai()) {
    // The same bytes serve as UTF-8 and as page text; ASSERT stops at the first lot that differs.
    ASSERT_EQ(utf8ToWindows1252(t), versAnsiIconv(t)) << testing::PrintToString(t);
    ASSERT_EQ(windows1252ToUtf8(t), depuisAnsiIconv(t)) << testing::PrintToString(t);
    for (const char* page : {"CP1253", "KOI8-R", "ISO-8859-2", "GBK"}) {
      ASSERT_EQ(codepageToUtf8(t, page), depuisPageIconv(t, page)) << page << " " << testing::PrintToString(t);
      ASSERT_EQ(utf8ToCodepage(t, page, marque), versPageIconv(t, page)) << page << " " << testing::PrintToString(t);
    }
  }
}

TEST(Codepage, Utf16UnitsBothWays) {
  struct Case {
    std::string utf8;
    std::string units;
  };
  // Units are stored low byte first. U+1D11E less 0x10000 is 0xD11E; its upper bits give D834 and
  // its lower ten DD1E, hence 34 D8 1E DD.
  const Case cases[] = {
      {"", ""},
      {"A\xC3\xA9", std::string("A\0\xE9\0", 4)},
      {"\xE6\xBC\xA2", "\x22\x6F"},                  // one unit
      {"\xF0\x9D\x84\x9E", "\x34\xD8\x1E\xDD"},      // a surrogate pair
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8ToUtf16LE(c.utf8), c.units) << c.utf8;
    EXPECT_EQ(utf16LEToUtf8(c.units), c.utf8) << c.utf8;
  }
  // A stray byte, a cut unit and each byte of a lone surrogate become U+FFFD.
  EXPECT_EQ(utf8ToUtf16LE("a\xFF"), std::string("a\0\xFD\xFF", 4));
  EXPECT_EQ(utf16LEToUtf8(std::string("a\0b", 3)), "a\xEF\xBF\xBD");
  EXPECT_EQ(utf16LEToUtf8("\x34\xD8"), "\xEF\xBF\xBD\xEF\xBF\xBD");
}
