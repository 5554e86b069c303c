#include "platform/files/XmlText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kFFFE = "\xEF\xBF\xBE";
const std::string kFFFF = "\xEF\xBF\xBF";

// The characters written in their form, and text that looks like the form:
// what is written, whether the text needed it, and that it reads back.
TEST(XmlText, XstringWritesWhatXmlRefusesAndReadsBackAsItWas) {
  struct Cas {
    std::string texte, ecrit;
    bool doit;
  };
  const std::vector<Cas> cas = {
      {"a\x01" "b\x1f", "a_x0001_b_x001F_", true},
      {std::string("nul\0", 4), "nul_x0000_", true},
      {"tab\t lf\n cr\r del\x7f", "tab\t lf\n cr\r del\x7f", false},
      {kFFFE + kFFFF + "\xEF\xBF\xBD", "_xFFFE__xFFFF_\xEF\xBF\xBD", true},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80", false},
      // A form the text holds, closed or not, stays text.
      {"_x0041_ as typed", "_x005F_x0041_ as typed", false},
      {"_x00e9", "_x005F_x00e9", false},
      // The form of the control would close "_x0041": without "_x005F_" it
      // would read "A" and "x0001_".
      {"_x0041\x01", "_x005F_x0041_x0001_", true},
      {"__x0041__\x02", "__x005F_x0041___x0002_", true},
      {"_x _x12_ _xGGGG_ _X0041_ x0041_", "_x _x12_ _xGGGG_ _X0041_ x0041_", false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.ecrit);
    EXPECT_EQ(doitEchapperXstring(c.texte), c.doit);
    const std::string ecrit = echapperXstring(c.texte);
    EXPECT_EQ(ecrit, c.ecrit);
    EXPECT_TRUE(estTexteXmlPermis(ecrit));
    EXPECT_EQ(desechapperXstring(ecrit), c.texte);
  }

  // Every character the form is for, after each start of a form and before
  // each end of one: written, it is text XML takes; read, the same text.
  std::vector<std::string> caracteres = {kFFFE, kFFFF, "\x7f"};
  for (int c = 0; c < 0x20; ++c) caracteres.emplace_back(1, static_cast<char>(c));
  for (const std::string& c : caracteres) {
    for (const char* avant : {"", "_", "_x", "_x004", "_x0041", "_x0041_", "_x005F_"}) {
      for (const char* apres : {"", "_", "x0041_", "_x0041_"}) {
        const std::string texte = avant + c + apres;
        const std::string ecrit = echapperXstring(texte);
        EXPECT_TRUE(estTexteXmlPermis(ecrit)) << ecrit;
        EXPECT_EQ(desechapperXstring(ecrit), texte) << ecrit;
      }
    }
  }
}

// Forms of other writers: either case, a character past U+FFFF from its two
// halves; a lone half, which is no character, stays text, so what is read
// is always valid UTF-8.
TEST(XmlText, XstringReadsOtherWritersFormsAndLeavesLoneSurrogatesAsText) {
  const std::vector<std::pair<std::string, std::string>> cas = {
      {"_x0041_", "A"},
      {"caf_x00e9_ caf_x00E9_", "caf\xC3\xA9 caf\xC3\xA9"},
      {"_x000b__x000B_", "\x0b\x0b"},
      {"_x20AC_", "\xE2\x82\xAC"},
      {"_xD83D__xDE00_", "\xF0\x9F\x98\x80"},
      {"_xdbff__xdfff_", "\xF4\x8F\xBF\xBF"},
      {"_xD800_", "_xD800_"},
      {"_xDC00_ _xDE00__xD83D_", "_xDC00_ _xDE00__xD83D_"},
      {"_xD83D__x0041_", "_xD83D_A"},
      {"_xD83D_xDE00_", "_xD83D_xDE00_"},
      {"_x0041 _x004_ _X0041_ _x_0041_", "_x0041 _x004_ _X0041_ _x_0041_"},
      {"_x005F_x0041_", "_x0041_"},
  };
  for (const auto& [ecrit, texte] : cas) {
    SCOPED_TRACE(ecrit);
    const std::string lu = desechapperXstring(ecrit);
    EXPECT_EQ(lu, texte);
    EXPECT_EQ(utf8Valide(lu), lu);
  }
}

}  // namespace
