// Panel descriptions: the corners, distances and stretches of a flat outline,
// the totals per material group, and the listing as written on disk.
#include <gtest/gtest.h>

#include <iconv.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/tests/TestSupport.h"
#include "zones/plan/kv_descriptionsPanneaux.h"

namespace Unit_kv_descriptionsPanneauxTest {

namespace fs = std::filesystem;
using testsupport::readAll;
using testsupport::writeAll;

// Sets only the fields the totals and the listing read, leaving the geometry alone. The unique_ptr
// suits SetDescription, which callers hand the description over to.
std::unique_ptr<t_descriptionPanneau> description(const std::string& p_nom, const std::string& p_groupe,
                                                  float p_surface, std::int32_t p_quantite) {
  auto d = std::make_unique<t_descriptionPanneau>();
  d->nomPanneau = p_nom;
  d->groupTissu = p_groupe;
  d->Surface = p_surface;
  d->quantite = p_quantite;
  return d;
}

t_polygone_2d polygone(std::vector<t_vect2> p_points) { return t_polygone_2d(std::move(p_points)); }

// Windows-1252 bytes as UTF-8, through the C library's iconv rather than the
// tables the writer uses.
std::string depuis1252(const std::string& p_octets) {
  iconv_t cd = iconv_open("UTF-8", "WINDOWS-1252");
  // iconv_open signals failure with -1 cast to its handle type, so a test against null would miss
  // it.
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv lacks WINDOWS-1252");
  // iconv wants a non-const pointer to its input, hence the copy.
  std::string in = p_octets;
  // A character of this code page takes at most three bytes in UTF-8, so four per input byte can't
  // run out.
  std::string out(in.size() * 4, '\0');
  char* pin = in.data();
  char* pout = out.data();
  std::size_t nin = in.size(), nout = out.size();
  // The call advances both pointers and counts both sizes down, so nout ends as the room left
  // unused.
  const std::size_t r = iconv(cd, &pin, &nin, &pout, &nout);
  // Closed before the result is tested, so that the throw below doesn't leak the descriptor.
  iconv_close(cd);
  if (r == static_cast<std::size_t>(-1)) throw std::runtime_error("not Windows-1252");
  // For "m\xB2" the buffer starts at 8 bytes, 3 are written and nout is 5, which leaves a string
  // of 3.
  out.resize(out.size() - nout);
  return out;
}

// ---------------------------------------------------------------------------
// Geometry of a description

TEST(DescriptionPanneau, ARectangleGivesFourCornersSixDistancesAndFourStretches) {
  t_descriptionPanneau d;
  // The last point repeats the first to close the outline and must not count as a fifth corner.
  d.DefinirGeometrie(polygone({{0, 0}, {3, 0}, {3, 4}, {0, 4}, {0, 0}}));
  ASSERT_EQ(d.coins.Count(), 4);
  EXPECT_EQ(d.coins[2], (t_vect2{3, 4}));
  // d01, d02, d03, d12, d13, d23
  const std::vector<float> attendu{3, 5, 4, 4, 5, 3};
  // One distance for each pair of corners i < j: 4 * 3 / 2 = 6. The sides are 3 and 4, so both
  // diagonals, d02 and d13, are 5.
  ASSERT_EQ(d.distancesCoins.Count(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(d.distancesCoins[i], attendu[static_cast<std::size_t>(i)], 1e-6f) << i;
  ASSERT_EQ(d.rondsEntreCoins.Count(), 4);
  for (int k = 0; k < 4; ++k) {
    const t_polygone_2d& r = d.rondsEntreCoins.GET_element(k);
    ASSERT_EQ(r.Count(), 2) << k;
    EXPECT_EQ(r[0], d.coins[k]);
    // The modulo closes the ring: stretch 3 runs from corner 3 at (0, 4) back to corner 0 at (0,
    // 0).
    EXPECT_EQ(r[1], d.coins[(k + 1) % 4]);
  }
}

TEST(DescriptionPanneau, StretchesCarryTheirPointsAndWrapPastTheClosingPoint) {
  // Points on the sides are no corners; the outline starts mid-side, so the
  // last stretch runs through the closing point to point 1.
  t_descriptionPanneau d;
  d.DefinirGeometrie(polygone({{0, 2}, {0, 0}, {1.5f, 0}, {3, 0}, {3, 4}, {0, 4}, {0, 2}}));
  ASSERT_EQ(d.coins.Count(), 4);
  EXPECT_EQ(d.coins[0], (t_vect2{0, 0}));
  // Stretch 0 holds (0, 0), (1.5, 0) and (3, 0). Stretch 3 holds (0, 4), (0, 2) and (0, 0): the
  // shared start and closing point appears once, not twice.
  const std::vector<int> tailles{3, 2, 2, 3};
  ASSERT_EQ(d.rondsEntreCoins.Count(), 4);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(d.rondsEntreCoins.GET_element(k).Count(), tailles[static_cast<std::size_t>(k)]);
  const t_polygone_2d& dernier = d.rondsEntreCoins.GET_element(3);
  EXPECT_EQ(dernier[0], (t_vect2{0, 4}));
  EXPECT_EQ(dernier[1], (t_vect2{0, 2}));
  EXPECT_EQ(dernier[2], (t_vect2{0, 0}));

  // A new outline replaces everything; one without corners leaves nothing.
  t_descriptionPanneau copie(d);
  // A triangle has 3 * 2 / 2 = 3 distances. The copy was taken before this call and must keep its
  // own four stretches.
  d.DefinirGeometrie(polygone({{0, 0}, {1, 0}, {0, 1}, {0, 0}}));
  EXPECT_EQ(d.distancesCoins.Count(), 3);
  EXPECT_EQ(copie.rondsEntreCoins.Count(), 4);
  d.DefinirGeometrie(t_polygone_2d());
  EXPECT_EQ(d.coins.Count(), 0);
  EXPECT_EQ(d.distancesCoins.Count(), 0);
  EXPECT_EQ(d.rondsEntreCoins.Count(), 0);
}

// ---------------------------------------------------------------------------
// The list and its totals

TEST(ListeDescriptionsPanneaux, TotalsPerGroupIgnoreCaseAndGroupsOnlyLeaveOutTheUngrouped) {
  t_ListeDescriptionsPanneaux l;
  l.SetDescription(0, description("P1", "SPI", 1.5f, 2));
  l.SetDescription(1, description("P2", "spi", 2.0f, 1));
  l.SetDescription(2, description("P3", "Dacron", 1.0f, 3));
  l.SetDescription(3, description("P4", "", 4.0f, 1));

  // Starting from -1 shows that both outputs are really written; the "Mylar" call must likewise
  // overwrite the 3 and 5.0 left by the call before.
  std::int32_t nb = -1;
  float aire = -1;
  l.getNbAndAreaTissu("Spi", nb, aire);
  // Quantities count, not entries: P1 gives 2 and P2 gives 1. The area is weighted the same way, 2
  // * 1.5 + 1 * 2.0 = 5.
  EXPECT_EQ(nb, 3);
  EXPECT_FLOAT_EQ(aire, 5.0f);
  l.getNbAndAreaTissu("Mylar", nb, aire);
  EXPECT_EQ(nb, 0);
  EXPECT_FLOAT_EQ(aire, 0.0f);
  // 3 + 2 + 3 + 4 = 12 over the four entries; passing true drops P4's 4 and leaves 8.
  EXPECT_FLOAT_EQ(l.SurfaceTotale(false), 12.0f);
  EXPECT_FLOAT_EQ(l.SurfaceTotale(true), 8.0f);
}

TEST(ListeDescriptionsPanneaux, SetAppendsPastTheEndAndReplacesInside) {
  t_ListeDescriptionsPanneaux l;
  // Index 7 on an empty list lands at 0 with no gap filled in; index 1 then equals the count and
  // appends too.
  l.SetDescription(7, description("A", "", 1, 1));
  l.SetDescription(1, description("B", "", 1, 1));
  ASSERT_EQ(l.Count(), 2);
  l.SetDescription(0, description("C", "", 1, 1));
  EXPECT_EQ(l.Count(), 2);
  EXPECT_EQ(l.GetDescription(0).nomPanneau, "C");
  EXPECT_EQ(l.GetDescription(1).nomPanneau, "B");
  EXPECT_THROW(l.SetDescription(-1, description("D", "", 1, 1)), std::out_of_range);
  EXPECT_THROW(l.SetDescription(0, nullptr), std::invalid_argument);
  // Removal shifts the later entries down, so B moves to 0. Index 1 is then past the end, which
  // supprimer refuses although SetDescription would append there.
  l.supprimer(0);
  EXPECT_EQ(l.GetDescription(0).nomPanneau, "B");
  EXPECT_THROW(l.supprimer(1), std::out_of_range);
  l.vider();
  EXPECT_EQ(l.Count(), 0);
}

// ---------------------------------------------------------------------------
// The listing on disk

class Listing : public testsupport::WithTempFolder {};

TEST_F(Listing, AnEmptyListWritesThreeLinesEndingInZero) {
  const fs::path f = dir / "panels.txt";
  t_ListeDescriptionsPanneaux().SaveToFile(f);
  EXPECT_EQ(readAll(f), "Kzt - Trov 2004 - Panels\r\nNumbers : \r\n0\r\n");
}

TEST_F(Listing, ADescriptionIsWrittenByteForByteInTheWesternCodePage) {
  auto d = description("Panel 1", "SPI", 1.5f, 2);
  d->Largeur = 2.0f;
  d->Hauteur = 0.75f;
  auto e = description("Panneau été", "Dacron", 12.3456f, 1);
  e->Largeur = 123.4f;
  // Chosen to round away: three decimals turn 0.0004 into 0.000, while the surface 12.3456 rounds
  // up to 12.346.
  e->Hauteur = 0.0004f;
  e->flip = true;
  t_ListeDescriptionsPanneaux l;
  l.SetDescription(0, std::move(d));
  l.SetDescription(1, std::move(e));
  const fs::path f = dir / "panels.txt";
  l.SaveToFile(f);

  const std::string octets = readAll(f);
  // "m²" is one byte; the name's accents too.
  EXPECT_NE(octets.find("1.500m\xB2  |"), std::string::npos);
  // A hex escape runs on through every hex digit after it; it ends here because "t" and the
  // backslash are not hex digits.
  EXPECT_NE(octets.find("Panneau \xE9t\xE9\r\n"), std::string::npos);
  EXPECT_EQ(depuis1252(octets),
            "Kzt - Trov 2004 - Panels\r\nNumbers : \r\n2\r\n"
            "Panel 1\r\n"
            "Material group : SPI  |` Surface : 1.500m²  |  Width : 2.000m  | Height : 0.750m  | Flip : no  | "
            "Quantity : 2\r\n"
            "Panneau été\r\n"
            "Material group : Dacron  |` Surface : 12.346m²  |  Width : 123.400m  | Height : 0.000m  | Flip : yes  | "
            "Quantity : 1\r\n");
}

TEST_F(Listing, ANameTheCodePageLacksIsKeptInUtf8AfterItsMark) {
  t_ListeDescriptionsPanneaux l;
  l.SetDescription(0, description("Panel Ω", "SPI", 1, 1));
  const fs::path f = dir / "panels.txt";
  l.SaveToFile(f);
  const std::string octets = readAll(f);
  // rfind with position 0 can only match at the start, so this tests that the file begins with the
  // UTF-8 mark.
  EXPECT_EQ(octets.rfind("\xEF\xBB\xBF", 0), 0u);
  // Reading back must drop the mark, or the first line would differ from the one in Lignes().
  EXPECT_EQ(decouperLignes(decoderTexte(octets)), l.Lignes());
}

TEST_F(Listing, ALineBreakInANameKeepsEveryDescriptionOnItsTwoLines) {
  t_ListeDescriptionsPanneaux l;
  l.SetDescription(0, description("P\r\n1", "S\nPI", 1, 1));
  l.SetDescription(1, description("P2", "SPI", 1, 1));
  const std::vector<std::string> lignes = l.Lignes();
  // Three heading lines plus two for each description: 3 + 2 * 2 = 7. Each break character becomes
  // one space, so "\r\n" leaves two in the name.
  ASSERT_EQ(lignes.size(), 7u);
  EXPECT_EQ(lignes[3], "P  1");
  EXPECT_EQ(lignes[4].rfind("Material group : S PI  |", 0), 0u);
  EXPECT_EQ(lignes[5], "P2");
}

TEST_F(Listing, AFailedSaveLeavesTheOldFile) {
  t_ListeDescriptionsPanneaux l;
  l.SetDescription(0, description("P1", "SPI", 1, 1));

  const fs::path lectureSeule = dir / "read-only.txt";
  writeAll(lectureSeule, "old");
  // Only the file is locked. Its folder stays writable, where a rename over the file would still
  // succeed on POSIX, so the refusal must come from the file's own permissions.
  fs::permissions(lectureSeule, fs::perms::owner_read);
  EXPECT_THROW(l.SaveToFile(lectureSeule), std::runtime_error);
  EXPECT_EQ(readAll(lectureSeule), "old");

  // A folder the user may not write to: no temporary file, the old one kept.
  const fs::path ferme = dir / "closed";
  const fs::path f = ferme / "panels.txt";
  // The old file has to be in place before the folder loses its write permission.
  writeAll(f, "old");
  // Root ignores permission bits, so the save must run as an ordinary user for the closed folder
  // to stop it.
  const std::string reponse = testsupport::runUnprivileged(dir, [&]() -> std::string {
    // Read and execute let the user list the folder and reach the file, but not create, rename or
    // remove entries in it.
    fs::permissions(ferme, fs::perms::owner_read | fs::perms::owner_exec);
    try {
      l.SaveToFile(f);
      return "saved";
    } catch (const std::runtime_error&) {
      return "";
    }
  });
  // Write access is given back so that the temporary folder can be cleared afterwards.
  fs::permissions(ferme, fs::perms::owner_all);
  EXPECT_EQ(reponse, "");
  EXPECT_EQ(readAll(f), "old");
}

}  // namespace Unit_kv_descriptionsPanneauxTest
