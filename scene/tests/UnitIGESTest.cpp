/*
 * Writes polylines as IGES text in memory, parses it back into records with lireIGES and compares
 * them section by section. The sections depend on each other: directory entries point to parameter
 * records and count them, parameter records point back to their directory entry, and the terminate
 * record totals the other four. Many expected numbers therefore follow from one rule: a curve of n
 * points takes 3n + 5 parameter records, made of a header, n + 2 knots, n weights, n points and
 * two closing records.
 */
#include "scene/exchange/UnitIGES.h"

#include "IgesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace {

using essai::courbes;
using essai::EnregistrementIGES;
using essai::lireIGES;

// Keeps the text as raw bytes, so that line ends and Windows-1252 characters can be checked
// exactly.
std::string ecrire(const t_liste_polygone_3d& p_courbes, const std::string& p_nom) {
  std::ostringstream out;
  EcrireFichierIGES(out, p_courbes, p_nom);
  return out.str();
}

// The data of every record of one section, in order.
std::vector<std::string> section(const std::vector<EnregistrementIGES>& p_enr, char p_lettre) {
  // File order is kept, so index i holds the record with sequence number i + 1 of its section.
  std::vector<std::string> donnees;
  for (const auto& e : p_enr) {
    if (e.section == p_lettre) donnees.push_back(e.donnees);
  }
  return donnees;
}

// Removes the padding that fills a record's data. A blank before a delimiter, as in "1H ,", is
// kept.
std::string sansBlancsFinaux(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

TEST(EcrireFichierIGES, RecordsAreEightyColumnsNumberedPerSection) {
  const std::string texte = ecrire(courbes({{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}}), "mast");
  const auto enr = lireIGES(texte);  // checks columns, letters and numbering
  // Start, global, directory, parameter and terminate records; the 14 are 3 x 3 + 5 for three
  // points.
  ASSERT_EQ(enr.size(), 1u + 25 + 2 + 14 + 1);
  EXPECT_EQ(texte.substr(texte.size() - 2), "\r\n");
  // Takes one letter per run of equal sections. A section split in two would show its letter
  // twice.
  std::string ordre;
  for (const auto& e : enr) {
    if (ordre.empty() || ordre.back() != e.section) ordre.push_back(e.section);
  }
  EXPECT_EQ(ordre, "SGDPT");
}

TEST(EcrireFichierIGES, GlobalSectionOneParameterPerRecord) {
  const auto g = section(lireIGES(ecrire({}, "mast")), 'G');
  // The 26 parameters of IGES 5.3, both delimiters stated.
  const std::vector<std::string> attendus = {
      "1H,,1H;,", "9HDESIGNCAD,", "5H\\mast,", "4HASBC,", "1H3,", "16,", "8,", "24,", "8,", "56,",
      "9HDESIGNCAD,", "1.0,", "6,", "1HM,", "1,", "1.0,", "13H020120.000000,", "0.00001,", "1.0E5,",
      "1H ,", "1H ,", "11,", "0,", "13H020120.000000,", "1H ;"};
  // 25 records for 26 parameters, because the first record states two. In strings the number
  // before H counts the characters, so "5H\mast" includes the backslash put before the name.
  ASSERT_EQ(g.size(), attendus.size());
  for (std::size_t i = 0; i < g.size(); ++i) EXPECT_EQ(sansBlancsFinaux(g[i]), sansBlancsFinaux(attendus[i])) << i;
  EXPECT_EQ(g[19].substr(0, 4), "1H ,");  // the author is one blank
}

TEST(EcrireFichierIGES, OneCurveOfThreePoints) {
  const auto enr = lireIGES(ecrire(courbes({{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}}), "mast"));
  const auto d = section(enr, 'D');
  ASSERT_EQ(d.size(), 2u);
  // Fields are eight columns wide. The first record gives entity type 126 and the first parameter
  // record, 1; the fourth field of the second gives the number of parameter records, 14.
  EXPECT_EQ(d[0], "     126       1       0       0       0       0       0       000000000");
  EXPECT_EQ(d[1], "     126       0       0      14       0                               0");

  const auto p = section(enr, 'P');
  // The header holds the last point index, 2 for three points, and the degree, 1. The knots 0, 0,
  // 0.5, 1, 1 repeat each end and space the points evenly, whatever the distance between them.
  const std::vector<std::string> groupes = {
      "126,2,1,0,0,0,0,", "0.0000000,", "0.0000000,", "0.5000000,", "1.0000000,", "1.0000000,",
      "1.0000000,", "1.0000000,", "1.0000000,", "0.0000000,0.0000000,0.0000000,",
      "1.0000000,0.0000000,0.0000000,", "1.0000000,1.0000000,0.0000000,", "0.0,1.0,", "0.0,0.0,1.0;"};
  ASSERT_EQ(p.size(), groupes.size());
  for (std::size_t i = 0; i < p.size(); ++i) {
    // The group, blanks, then the directory pointer 1 ending in column 72.
    EXPECT_EQ(p[i], groupes[i] + std::string(71 - groupes[i].size(), ' ') + "1") << i;
  }
  // Four fields of a letter and a seven-column count, then 40 blanks to fill the 72 data columns.
  EXPECT_EQ(section(enr, 'T').front(), "S      1G     25D      2P     14" + std::string(40, ' '));
}

TEST(EcrireFichierIGES, SecondCurveIsNumberedOnFromTheFirst) {
  const auto enr = lireIGES(ecrire(courbes({{{0, 0, 0}, {1, 2, 3}}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 1, 0}}}), "x"));
  const auto d = section(enr, 'D');
  ASSERT_EQ(d.size(), 4u);
  // Columns 9 to 16 hold the first parameter record, and columns 25 to 32 of the second record
  // hold their number.
  EXPECT_EQ(d[0].substr(8, 8), "       1");
  EXPECT_EQ(d[1].substr(24, 8), "      11");
  EXPECT_EQ(d[2].substr(8, 8), "      12");  // 1 + 3 x 2 + 5
  EXPECT_EQ(d[3].substr(24, 8), "      17");
  std::vector<int> numerosD;
  for (const auto& e : enr) {
    if (e.section == 'D') numerosD.push_back(e.sequence);
  }
  EXPECT_EQ(numerosD, (std::vector<int>{1, 2, 3, 4}));

  const auto p = section(enr, 'P');
  ASSERT_EQ(p.size(), 28u);
  for (std::size_t i = 0; i < p.size(); ++i) {
    // Columns 65 to 72 point back to the curve's first directory record. Each curve has two of
    // these, so the second curve starts at 3; its parameters begin after the 11 records of the
    // first.
    EXPECT_EQ(p[i].substr(64), i < 11 ? "       1" : "       3") << i;
  }
  EXPECT_EQ(p[11].substr(0, 17), "126,3,1,0,0,0,0, ");
  // Knots 0, 0, 1/3, 2/3, 1, 1 with seven significant digits.
  EXPECT_EQ(p[14].substr(0, 10), "0.3333333,");
  EXPECT_EQ(p[15].substr(0, 10), "0.6666667,");
  EXPECT_EQ(section(enr, 'T').front().substr(0, 32), "S      1G     25D      4P     28");
}

TEST(EcrireFichierIGES, OnePointAndEmptyList) {
  const auto un = lireIGES(ecrire(courbes({{{2.5f, -1, 0.125f}}}), "p"));
  const auto p = section(un, 'P');
  // One point still makes a full curve: 3 x 1 + 5 records, with last index 0 and the three knots
  // 0, 0, 1.
  ASSERT_EQ(p.size(), 8u);
  EXPECT_EQ(p[0].substr(0, 17), "126,0,1,0,0,0,0, ");
  EXPECT_EQ(p[1].substr(0, 10), "0.0000000,");
  EXPECT_EQ(p[2].substr(0, 10), "0.0000000,");
  EXPECT_EQ(p[3].substr(0, 10), "1.0000000,");
  EXPECT_EQ(p[5].substr(0, 31), "2.5000000,-1.0000000,0.1250000,");

  // Nothing to write: one null entity, which readers pass over, so that the
  // file still holds a model.
  const auto vide = lireIGES(ecrire({}, "rien"));
  const auto d = section(vide, 'D');
  ASSERT_EQ(d.size(), 2u);
  // Entity type 0 with its data in parameter record 1; the second directory record counts that
  // single record.
  EXPECT_EQ(d[0].substr(0, 16), "       0       1");
  EXPECT_EQ(d[1].substr(0, 32), "       0       0       0       1");
  ASSERT_EQ(section(vide, 'P').size(), 1u);
  EXPECT_EQ(section(vide, 'P').front().substr(0, 2), "0;");
  EXPECT_EQ(section(vide, 'T').front().substr(0, 32), "S      1G     25D      2P      1");
}

TEST(EcrireFichierIGES, NameInWindows1252ContinuesOnTheNextRecords) {
  struct Cas {
    std::string nom;
    std::vector<std::string> enregistrements;  // the name parameter's records
  };
  const std::string long67(67, 'a');
  const std::string long68(68, 'b');
  const std::string long150(150, 'c');
  // A record holds 72 data columns. For 67 letters, "68H\", the name and the comma fill it
  // exactly; with 68 the comma moves to the next record. For 150 the pieces are 67, 72 and 11
  // letters.
  const Cas cas[] = {
      {"", {"1H\\,"}},
      {"Génois", {"7H\\G\xE9nois,"}},  // é is one byte
      {long67, {"68H\\" + long67 + ","}},
      {long68, {"69H\\" + long68, ","}},
      {long150, {"151H\\" + long150.substr(0, 67), long150.substr(0, 72), long150.substr(0, 11) + ","}},
  };
  for (const Cas& c : cas) {
    const auto enr = lireIGES(ecrire(courbes({{{0, 0, 0}, {1, 0, 0}}}), c.nom));
    const auto g = section(enr, 'G');
    // The other 24 records are fixed, and the name starts at index 2, so the parameter after it
    // moves down by the extra records.
    ASSERT_EQ(g.size(), 24 + c.enregistrements.size()) << c.nom;
    for (std::size_t i = 0; i < c.enregistrements.size(); ++i) {
      EXPECT_EQ(sansBlancsFinaux(g[2 + i]), c.enregistrements[i]) << c.nom;
    }
    EXPECT_EQ(sansBlancsFinaux(g[2 + c.enregistrements.size()]), "4HASBC,") << c.nom;
    const std::string t = section(enr, 'T').front();
    const std::string compte = std::to_string(g.size());
    // The terminate record must count the continuation records too, or its total would not match
    // the section.
    EXPECT_EQ(t.substr(8, 8), "G" + std::string(7 - compte.size(), ' ') + compte) << c.nom;
  }
}

TEST(EcrireFichierIGES, UnwritableValuesAreRefusedBeforeWriting) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Cas {
    const char* quoi;
    t_liste_polygone_3d courbes;
    std::string nom;
  };
  // The first two cases put a valid curve or point before the bad one, so a check made while
  // writing would already have left output. Each coordinate of 1e20f takes 21 digits before the
  // point, so three of them cannot fit in 64 columns.
  Cas cas[] = {
      {"curve without points", courbes({{{0, 0, 0}}, {}}), "n"},
      {"NaN coordinate", courbes({{{0, 0, 0}, {nan, 0, 0}}}), "n"},
      {"infinite coordinate", courbes({{{0, 0, std::numeric_limits<float>::infinity()}}}), "n"},
      {"point past column 64", courbes({{{1e20f, 1e20f, 1e20f}}}), "n"},
      {"line break in the name", courbes({{{0, 0, 0}}}), "a\r\nb"},
  };
  for (Cas& c : cas) {
    std::ostringstream out;
    // Text already in the stream shows that a refused export adds nothing to it.
    out << "kept";
    EXPECT_THROW(EcrireFichierIGES(out, c.courbes, c.nom), std::invalid_argument) << c.quoi;
    EXPECT_EQ(out.str(), "kept") << c.quoi;
  }
  // The largest coordinates a record holds are written whole.
  const auto enr = lireIGES(ecrire(courbes({{{-1e10f, -1e10f, -1e10f}}}), "n"));
  // Sign, 11 digits, point, 7 decimals and comma make 21 columns, so three coordinates take 63 of
  // the 64 before the back pointer.
  EXPECT_EQ(section(enr, 'P')[5].substr(0, 63),
            "-10000000000.0000000,-10000000000.0000000,-10000000000.0000000,");
}

TEST(EcrireFichierIGES, SectionWritersMakeTheFileInOrder) {
  const t_liste_polygone_3d c = courbes({{{0, 0, 0}, {1, 0, 0}}});
  std::ostringstream parSection;
  EcrireSectionStartIGES(parSection);
  EcrireSectionGlobaleIGES(parSection, "m");
  EcrireSectionDirectoryIGES(parSection, c);
  EcrireSectionParametresIGES(parSection, c);
  // The terminate writer takes the curves and the name again because its totals depend on both.
  EcrireSectionTerminateIGES(parSection, c, "m");
  EXPECT_EQ(parSection.str(), ecrire(c, "m"));
  EXPECT_EQ(espacesIGES(3), "   ");
  EXPECT_EQ(espacesIGES(0), "");
  // A negative width gives no blanks, just like zero.
  EXPECT_EQ(espacesIGES(-2), "");
}

}  // namespace
