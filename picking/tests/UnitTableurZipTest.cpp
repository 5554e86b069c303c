/*
 * Writes archives with ecrireArchive and checks what lireArchive makes of them, whether intact,
 * damaged or oversized. A result converts to true on success and then holds the entries in the
 * order they were written; for a damaged archive it holds a description and no entries. Damage is
 * made by changing or cutting the bytes of a finished archive, so those tests depend on where zip
 * headers keep their fields.
 */
#include "picking/export/UnitTableurZip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace {

std::string grandTexte() {
  std::string s;
  // Gives 288890 bytes of nearly identical cells, A0 to A19999: enough repetition for a limit of a
  // quarter of that size to tell compressed data from stored data.
  for (int i = 0; i < 20000; ++i) s += "<c r=\"A" + std::to_string(i) + "\"/>";
  return s;
}

// Overwrites four bytes in place, lowest byte first as zip fields are kept: 0x7FFFFFF0 becomes F0
// FF FF 7F. The string must already reach position + 3.
void ecrire32(std::string& octets, std::size_t position, std::uint32_t valeur) {
  for (int k = 0; k < 4; ++k) octets[position + k] = static_cast<char>((valeur >> (8 * k)) & 0xFF);
}

}  // namespace

TEST(UnitTableurZip, EntriesComeBackInOrderWithTheirForm) {
  const std::time_t date = 1577880000;  // an even second, as zip dates keep
  const std::vector<t_EntreeArchive> entrees = {
      {"mimetype", "application/vnd.oasis.opendocument.spreadsheet", true, date},
      {"META-INF/", "", false, 0},
      {"content.xml", grandTexte(), false, date},
      {"vide.xml", "", false, 0},
      {"données/é.xml", "<a/>", true, 0},
  };
  const std::string octets = ecrireArchive(entrees);
  EXPECT_EQ(octets.substr(30, 8), "mimetype");
  EXPECT_LT(octets.size(), grandTexte().size() / 4);  // compressed

  const t_ResultatArchive lu = lireArchive(octets);
  ASSERT_TRUE(lu) << lu.description;
  ASSERT_EQ(lu.entrees.size(), entrees.size());
  for (std::size_t i = 0; i < entrees.size(); ++i) {
    SCOPED_TRACE(entrees[i].nom);
    EXPECT_EQ(lu.entrees[i].nom, entrees[i].nom);
    EXPECT_EQ(lu.entrees[i].octets, entrees[i].octets);
    // The stored flag of an empty entry is not compared, so it may come back either way.
    if (!entrees[i].octets.empty()) {
      EXPECT_EQ(lu.entrees[i].stockee, entrees[i].stockee);
    }
  }
  EXPECT_EQ(lu.entrees[0].date, date);
  EXPECT_EQ(lu.entrees[2].date, date);
}

TEST(UnitTableurZip, TwoEntriesOfOneNameAreRefused) {
  EXPECT_THROW(ecrireArchive({{"a.xml", "1", false, 0}, {"a.xml", "2", false, 0}}), std::runtime_error);
}

TEST(UnitTableurZip, DamagedArchivesAreReportedNotRead) {
  const std::string sain = ecrireArchive({{"a.xml", grandTexte(), false, 0}, {"b.xml", std::string(3000, 'b'), true, 0}});
  ASSERT_TRUE(lireArchive(sain));

  std::string crc = sain;
  const std::size_t b = crc.find("b.xml") + 5;  // the stored data of b.xml follows its local header
  // Byte 1000 lies inside the 3000 stored bytes, so every size and header still agrees and only
  // the checksum can show the change.
  crc[b + 1000] = 'c';

  // An entry that claims far more bytes than its compressed data can hold.
  std::string bombe = ecrireArchive({{"a.xml", std::string(100, 'a'), false, 0}});
  ecrire32(bombe, 22, 0x7FFFFFF0u);
  const std::size_t central = bombe.find("PK\x01\x02");
  ASSERT_NE(central, std::string::npos);
  // The unpacked size stands at 22 in the local header and at 24 in the central record. Both get
  // the same value, so the refusal cannot come from a mismatch between them.
  ecrire32(bombe, central + 24, 0x7FFFFFF0u);

  const std::vector<std::pair<std::string, std::string>> cas = {
      {"garbage", "this is no archive at all, only some text long enough"},
      {"truncated", sain.substr(0, sain.size() - 30)},
      {"crc", crc},
      {"bomb", bombe},
  };
  for (const auto& [nom, octets] : cas) {
    SCOPED_TRACE(nom);
    const t_ResultatArchive lu = lireArchive(octets);
    EXPECT_FALSE(lu);
    EXPECT_FALSE(lu.description.empty());
    // In the crc case a.xml is intact, yet it is not handed back either: one bad entry refuses the
    // whole archive.
    EXPECT_TRUE(lu.entrees.empty());
  }
  EXPECT_EQ(lireArchive(cas[0].second).description, "not a zip archive");
  EXPECT_NE(lireArchive(crc).description.find("\"b.xml\""), std::string::npos) << lireArchive(crc).description;
  EXPECT_NE(lireArchive(bombe).description.find("\"a.xml\": size beyond"), std::string::npos) << lireArchive(bombe).description;
}

TEST(UnitTableurZip, NoEntriesAndNoBytesAgree) {
  // An archive without entries is written and read back as such; an empty
  // file is no archive at all.
  const std::string vide = ecrireArchive({});
  const t_ResultatArchive relu = lireArchive(vide);
  EXPECT_TRUE(relu) << relu.description;
  EXPECT_TRUE(relu.entrees.empty());
  const t_ResultatArchive rien = lireArchive("");
  EXPECT_FALSE(rien);
  EXPECT_NE(rien.description.find("not a zip archive"), std::string::npos) << rien.description;
}

TEST(UnitTableurZip, PartsBeyondWhatAStudyRowNeedsAreRefusedWithTheirSize) {
  // A sheet part just over the limit (it compresses to little), and many
  // parts each within it that add up to more than a workbook may hold.
  const std::string grand(kTailleMaxEntreeArchive + 1, 'x');
  const t_ResultatArchive lu = lireArchive(ecrireArchive({{"xl/worksheets/sheet1.xml", grand, false, 0}}));
  EXPECT_FALSE(lu);
  EXPECT_NE(lu.description.find("\"xl/worksheets/sheet1.xml\": too large (17 MB"), std::string::npos) << lu.description;

  std::vector<t_EntreeArchive> parties;
  // Counting up to and including the quotient makes one part too many, so parts of exactly the
  // single limit pass the total limit together.
  for (std::size_t i = 0; i <= kTailleMaxTotaleArchive / kTailleMaxEntreeArchive; ++i)
    parties.push_back({"part" + std::to_string(i), std::string(kTailleMaxEntreeArchive, 'y'), false, 0});
  const t_ResultatArchive total = lireArchive(ecrireArchive(parties));
  EXPECT_FALSE(total);
  EXPECT_NE(total.description.find("more than 64 MB"), std::string::npos) << total.description;
}
