#include "platform/files/Codepage.h"

#include <gtest/gtest.h>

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

TEST(Codepage, Utf16UnitsBothWays) {
  struct Case {
    std::string utf8;
    std::string units;
  };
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
