#include "platform/Codepage.h"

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
