// What every DXF file we write shares: extents that readers take, and the
// one rule for safe and unique names.

#include "geometry/dxf/kv_dxfMinimal.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace kv_dxfMinimalTest {

using Coin = std::array<double, 3>;

struct CasEtendue {
  const char* nom;
  std::vector<Coin> points;
  Coin min, max;
};

// A flat x or y is widened about its middle to half the largest span, a
// single point by 1; a flat z stays at its height; nothing drawn gives the
// unit box.
TEST(kv_dxfMinimal, ExtentsHoldTheDrawingAndNeverLackASpan) {
  const CasEtendue cas[] = {
      {"upright sail in x-z", {{0, 0, 0}, {4, 0, 10}, {0.1, 0, 10}}, {0, -2.5, 0}, {4, 2.5, 10}},
      {"lying sail in x-y", {{0, 0, 0}, {4, 10, 0}}, {0, 0, 0}, {4, 10, 0}},
      {"side view in y-z", {{3, -1, 0}, {3, 1, 4}}, {2, -1, 0}, {4, 1, 4}},
      {"3D polylines at one height", {{-2, -2, 7}, {2, 2, 7}}, {-2, -2, 7}, {2, 2, 7}},
      {"a vertical line", {{1, 2, 0}, {1, 2, 8}}, {-1, 0, 0}, {3, 4, 8}},
      {"one point", {{1, 2, 3}}, {0.5, 1.5, 3}, {1.5, 2.5, 3}},
      {"full box", {{-1, -2, -3}, {1, 2, 3}}, {-1, -2, -3}, {1, 2, 3}},
      {"nothing drawn", {}, {0, 0, 0}, {1, 1, 1}},
  };
  for (const CasEtendue& c : cas) {
    SCOPED_TRACE(c.nom);
    t_etendueDxf dessin;
    for (const Coin& p : c.points) dessin.inclure(p[0], p[1], p[2]);
    const t_etendueDxf e = etendueDxfLisible(dessin);
    for (int k = 0; k < 3; ++k) {
      EXPECT_DOUBLE_EQ(e.min[k], c.min[k]) << k;
      EXPECT_DOUBLE_EQ(e.max[k], c.max[k]) << k;
    }
  }
}

TEST(kv_dxfMinimal, ExtentLinesWithAndWithoutZ) {
  t_etendueDxf dessin;
  dessin.inclure(0, 0, 0);
  dessin.inclure(4, 0, 10);
  EXPECT_EQ(lignesEtendueDxf(dessin),
            (std::vector<std::string>{"  9", "$EXTMIN", " 10", "  0.000000", " 20", " -2.500000", " 30", "  0.000000",
                                      "  9", "$EXTMAX", " 10", "  4.000000", " 20", "  2.500000", " 30",
                                      " 10.000000"}));
  EXPECT_EQ(lignesEtendueDxf(t_etendueDxf{}, false),
            (std::vector<std::string>{"  9", "$EXTMIN", " 10", "  0.000000", " 20", "  0.000000", "  9", "$EXTMAX",
                                      " 10", "  1.000000", " 20", "  1.000000"}));
}

// The rule runs after the encoding: a byte that is not UTF-8 and a letter
// the code page lacks must not leave a "?" in a name.
TEST(kv_dxfMinimal, NamesAreSafeOnceEncoded) {
  struct Cas {
    std::string nom;
    const char* page;
    std::string attendu;
  };
  const Cas cas[] = {
      {"\xFF" "A", "WINDOWS-1252", "_A"},
      {"\xFF" "A", nullptr, "_A"},
      {"B\xC3", nullptr, "B_"},
      {"\xD0\xA4\xD0\xBE\xD0\xBA 2", "WINDOWS-1252", "___ 2"},  // "Фок 2"
      {"\xD0\xA4\xD0\xBE\xD0\xBA 2", nullptr, "\xD0\xA4\xD0\xBE\xD0\xBA 2"},
      {"T\xC3\xAAte", "WINDOWS-1252", "T\xC3\xAAte"},
      {" a<b>/c:d?\t ", nullptr, "a_b__c_d__"},
      {"   ", nullptr, "0"},
  };
  for (const Cas& c : cas) EXPECT_EQ(nomTableDxf(c.nom, "0", c.page), c.attendu) << c.nom;
}

TEST(kv_dxfMinimal, LettersOutsideTheCodePageStayApart) {
  t_nomsUniquesDxf pris;
  std::vector<std::string> noms;
  for (const char* n : {"\xD0\xA4" "1", "\xD0\x96" "1", "_1"}) {
    noms.push_back(pris.unique(nomTableDxf(n, "0", "WINDOWS-1252")));
  }
  EXPECT_EQ(noms, (std::vector<std::string>{"_1", "_1_2", "_1_3"}));
}

}  // namespace kv_dxfMinimalTest
