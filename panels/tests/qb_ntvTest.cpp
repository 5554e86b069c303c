/*
 * Checks the NTV cutting file written from two kinds of panel list: curve panels through
 * ecrireFichierNTV or EcrireNTV, and typed-point panels through ecrireNTVListeImageBase. Small
 * panels are built in memory, written to a temporary folder, then compared as text or read back
 * through lire_Laizes_ntv. Lengths are multiplied by 39.37008 on the way out, metres to inches,
 * and angles go from radians to degrees. A file is a header line, then for each panel a panel
 * line, pairs of head and body lines and a "0", and a last "0" closes the file.
 */
#include "panels/list/qb_ntv.h"

#include "geometry/vectors/VectorMath.h"
#include "panels/list/qb_ListeLaizes.h"
#include "panels/panel/qb_liste_ImageBase.h"
#include "panels/tests/CourbesEssai.h"
#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace qb_ntv_test {

using Points = std::vector<t_vect2>;
using Lignes = std::vector<std::string>;

// Splits on the line feed and drops the carriage return. The line end that closes the text gives
// no empty last entry, so the size is the number of lines in the file.
Lignes lignes(const std::string& t) {
  Lignes r;
  std::string l;
  std::istringstream in(t);
  while (std::getline(in, l)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    r.push_back(l);
  }
  return r;
}

// Puts a carriage return and line feed after every line, the last included, as the writer does, so
// whole files can be compared byte for byte.
std::string joindre(const Lignes& L) {
  std::string t;
  for (const std::string& l : L) t += l + "\r\n";
  return t;
}

// The first corner is repeated at the end, so the polyline is closed: five points for four edges.
Points rectangle(float x0, float y0, float w, float h) {
  return {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}, {x0, y0}};
}

std::unique_ptr<t_ImageBase_canvas> panneau(const Points& contour, const std::string& nom,
                                            const std::vector<Points>& decoupes = {},
                                            const std::vector<Points>& traces = {}) {
  auto p = std::make_unique<t_ImageBase_canvas>(panneauPolylignes(contour, decoupes, traces));
  p->Setidentificateur(nom);
  return p;
}

// The panels of an NTV file, read one by one after its header line.
std::vector<std::unique_ptr<t_ImageBase>> relire(const std::filesystem::path& f) {
  // Binary mode leaves the carriage returns and the Windows-1252 bytes for the reader to deal
  // with.
  std::ifstream in(f, std::ios::binary);
  std::string entete;
  std::getline(in, entete);
  std::vector<std::unique_ptr<t_ImageBase>> r;
  for (;;) {
    // A fresh panel is needed for each read. The one given to the read that meets the end of the
    // file is dropped.
    auto p = std::make_unique<t_ImageBase>();
    bool fin = false;
    const t_resultatLectureLaize lu = p->lire_Laizes_ntv(in, 0, false, fin, false);
    EXPECT_TRUE(lu.ok) << lu.description;
    // A failed read also stops the loop, which would otherwise go on without end. The failure is
    // already recorded, and callers check the number of panels they get.
    if (!lu.ok || fin) return r;
    r.push_back(std::move(p));
  }
}

// The expected tables below list their values in this field order: x, y, type, mode. In the files
// read back here, type 1 is an outline point, 3 a trace, 4 a mark and 8 a cut, and mode 5 ends a
// line.
struct PointLu {
  float x, y;
  int tipe, mode;
};

std::vector<PointLu> pointsDe(const t_ImageBase& p) {
  std::vector<PointLu> r;
  for (const t_pointKov& q : p) r.push_back({q.X, q.Y, q.Tipe, q.Mode});
  return r;
}

// A size mismatch leaves this helper but not the calling test. The tolerance covers the file's
// rounding: five decimals of an inch are at most 0.000005 inch off, about 0.00000013 metre, well
// under 0.000001.
void attendrePoints(const std::vector<PointLu>& lu, const std::vector<PointLu>& attendu) {
  ASSERT_EQ(lu.size(), attendu.size());
  for (std::size_t i = 0; i < lu.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(lu[i].x, attendu[i].x, 1e-6);
    EXPECT_NEAR(lu[i].y, attendu[i].y, 1e-6);
    EXPECT_EQ(lu[i].tipe, attendu[i].tipe);
    EXPECT_EQ(lu[i].mode, attendu[i].mode);
  }
}

// Runs the test in its folder, so that a bare file name lands there.
struct DansDossier {
  // Set by its initialiser, before the constructor body changes the folder, so it holds the folder
  // to return to.
  std::filesystem::path avant = std::filesystem::current_path();
  explicit DansDossier(const std::filesystem::path& d) { std::filesystem::current_path(d); }
  // Runs when the scope ends, also after a failed assertion, so later tests find the working
  // folder as it was.
  ~DansDossier() { std::filesystem::current_path(avant); }
};

struct qb_ntvTest : testsupport::WithTempFolder {
  std::string fichier() const { return (dir / "sortie.ntv").string(); }
  std::string lu() const { return testsupport::readAll(dir / "sortie.ntv"); }
};

// ---------------------------------------------------------------------------
// Curve form

TEST_F(qb_ntvTest, CurvePanelComesOutLineForLine) {
  t_ListeImageBaseCanvas l;
  auto p = panneau(rectangle(0, 0, 1, 0.5f), "P1", {{{0.2f, 0.1f}, {0.8f, 0.1f}}}, {{{0, 0}, {0.1f, 0}}});
  p->Setorigine_RepVoile({0.5f, 0.25f});
  p->Setangle_RepVoile(kPi / 2);
  // The text "abc" sits at (0.1, 0.05) with height 0.05, which the file gives as (3.93701,1.96850)
  // and 1.96850. Its quarter turn appears twice, as 90.000.
  p->liste_ecriture().Ajouter({"abc", {0.1f, 0.05f}, kPi / 2, 0.05f, 1});
  l.ajoute(std::move(p));
  {
    // The header repeats the name exactly as passed, after its length: "7 out.ntv". A bare name
    // keeps the expected text free of the temporary folder's path.
    const DansDossier ici(dir);
    l.EcrireNTV("out.ntv", false, t_config_export{}, 0, -1);
  }
  // Pins the order within a panel: outline, traces, cuts, texts. Each corner turns by 90 degrees,
  // so the outline comes out as four records of two points. The first "0" ends the panel and the
  // second ends the file.
  EXPECT_EQ(testsupport::readAll(dir / "out.ntv"),
            joindre({"A  7 out.ntv 196.85039 78.74016 0 0 0 0",
                     "1A 2 P1 (19.68504,9.84252) 90.000 0 0 0 0 0",
                     "1A P 1 C 0 0 0",
                     "A 2  (0.00000,0.00000) (39.37008,0.00000) 0 0",
                     "1A P 1 C 0 0 0",
                     "A 2  (39.37008,0.00000) (39.37008,19.68504) 0 0",
                     "1A P 1 C 0 0 0",
                     "A 2  (39.37008,19.68504) (0.00000,19.68504) 0 0",
                     "1A P 1 C 0 0 0",
                     "A 2  (0.00000,19.68504) (0.00000,0.00000) 0 0",
                     "1A P 0 P 0 0 0",
                     "A 2  (0.00000,0.00000) (3.93701,0.00000) 0 0",
                     "1A P 0 C 0 0 0",
                     "A 2  (7.87402,3.93701) (31.49606,3.93701) 0 0",
                     "1A T 0 P 0 0 0",
                     "A 3 abc  (3.93701,1.96850) 1.96850 0.00000 90.000 90.000 0 0",
                     "0",
                     "0"}));
}

TEST_F(qb_ntvTest, ListWriterReadsOnlyTheFileName) {
  t_ListeImageBaseCanvas l;
  l.ajoute(panneau(rectangle(0, 0, 1, 1), "A"));
  l.ajoute(panneau(rectangle(2, 0, 1, 1), "B"));
  t_config_export autre;
  autre.indiceFacteurExport = 1;
  autre.PointsDeMarquagesTransformesEnCroix = true;
  l.EcrireNTV(fichier(), false, t_config_export{}, 0, -1);
  const std::string premier = lu();
  // Every argument but the file name differs from the first call, yet the bytes must be the same,
  // and panel B must still be there.
  l.EcrireNTV(fichier(), true, autre, 30, 1);
  EXPECT_EQ(lu(), premier);
  // The first line feed must come right after the first carriage return, so the header does not
  // end in a lone line feed.
  EXPECT_EQ(premier.find('\n'), premier.find("\r\n") + 1);
  EXPECT_NE(premier.find("1A 1 B "), std::string::npos);
}

TEST_F(qb_ntvTest, EmptyListAndPanelWithOutlineOnly) {
  t_ListeImageBaseCanvas l;
  ecrireFichierNTV(fichier(), l, 5, 2, 0.5f, 0.5f);
  // The length in the header is that of the whole path as passed; the folder is not cut off.
  // Without panels, the closing "0" follows at once.
  EXPECT_EQ(lignes(lu()), (Lignes{"A  " + std::to_string(fichier().size()) + " " + fichier() +
                                      " 196.85039 78.74016 0 0 0 0",
                                  "0"}));
  l.ajoute(panneau(rectangle(0, 0, 1, 1), ""));
  ecrireFichierNTV(fichier(), l, 1, 1, 0.5f, 0.5f);
  const Lignes L = lignes(lu());
  // Header, panel line, four edges of two lines each, end of panel, end of file: 12 lines, so the
  // two closing zeros stand at 10 and 11.
  ASSERT_EQ(L.size(), 1u + 1u + 8u + 1u + 1u);
  // An empty name leaves its length 0 and two blanks before the origin.
  EXPECT_EQ(L[1], "1A 0  (0.00000,0.00000) 0.000 0 0 0 0 0");
  EXPECT_EQ(L[10], "0");
  EXPECT_EQ(L[11], "0");
}

// The outline pieces' point counts.
std::vector<int> morceaux(const std::string& t) {
  std::vector<int> r;
  // An outline head is paired with the body on the next line. Skipping the two characters of "A "
  // puts the conversion on the count, and it stops at the blank: "A 3  (..." gives 3.
  const Lignes L = lignes(t);
  for (std::size_t i = 0; i + 1 < L.size(); ++i)
    if (L[i] == "1A P 1 C 0 0 0") r.push_back(std::stoi(L[i + 1].substr(2)));
  return r;
}

TEST_F(qb_ntvTest, OutlineIsCutAtCornersOfFiveDegreesOnBodiesAndFifteenOnPatches) {
  // A box whose bottom edge bends up by the angle at (1, 0).
  struct Cas {
    float degres;
    bool patch;
    std::vector<int> pieces;
  };
  // A 10-degree bend exceeds the body's 5 but not the patch's 15, so the bottom is two pieces on a
  // body and one piece of three points on a patch. At 3 degrees neither is cut, at 20 even the
  // patch is. The other corners turn by 70 degrees or more and cut in every case.
  const std::vector<Cas> cas = {
      {10, false, {2, 2, 2, 2, 2}},
      {10, true, {3, 2, 2, 2}},
      {3, false, {3, 2, 2, 2}},
      {3, true, {3, 2, 2, 2}},
      {20, true, {2, 2, 2, 2, 2}},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(testing::Message() << k.degres << (k.patch ? " patch" : " body"));
    const float a = k.degres * kPi / 180;
    t_ListeImageBaseCanvas l;
    // The right side leans on the bend's end point and rises to y = 2, so the turn there is 90
    // degrees less the bend.
    auto p = panneau({{0, 0}, {1, 0}, {1 + std::cos(a), std::sin(a)}, {1 + std::cos(a), 2}, {0, 2}, {0, 0}}, "");
    p->SetIsPatch(k.patch);
    l.ajoute(std::move(p));
    ecrireFichierNTV(fichier(), l, 5, 2, 0.5f, 0.5f);
    EXPECT_EQ(morceaux(lu()), k.pieces);
  }
}

TEST_F(qb_ntvTest, OutlineWithoutCornersIsOnePieceClosedOnItsFirstPoint) {
  // A 72-gon: every turn is 5 degrees, not above the threshold.
  Points cercle;
  for (int i = 0; i <= 72; ++i) {
    // The modulo brings i = 72 back to angle 0, so the last point equals the first exactly.
    // Computing the cosine and sine of a full turn could leave a tiny gap.
    const float a = 2 * kPi * static_cast<float>(i % 72) / 72;
    cercle.push_back({std::cos(a), std::sin(a)});
  }
  t_ListeImageBaseCanvas l;
  l.ajoute(panneau(cercle, ""));
  // As a patch its threshold is 15 degrees. With the body's 5, the result would hang on how each
  // 5-degree turn rounds.
  l.get_laize(0).SetIsPatch(true);
  ecrireFichierNTV(fichier(), l, 5, 2, 0.5f, 0.5f);
  // 72 vertices and the closing point, in a single record.
  EXPECT_EQ(morceaux(lu()), std::vector<int>{73});
  const auto lus = relire(fichier());
  ASSERT_EQ(lus.size(), 1u);
  EXPECT_EQ(lus[0]->Count(), 73);
}

TEST_F(qb_ntvTest, SimplificationDropsNearlyStraightPointsOnShortChordsOnly) {
  // Traces thinned with the angle 0.5 degrees and the factor 0.5: the far
  // point (1, 0.5) makes D = 1, so g = 0.0005, h = 0.000005 and chords up
  // to 0.1 count as short.
  struct Cas {
    const char* nom;
    Points trace;
    int reste;
    std::string fin;  // how the trace's body ends
  };
  const std::string loin = "(39.37008,19.68504) 0 0";
  // In the first two cases the middle point is nearly in line, so the chord between its neighbours
  // decides: 0.08 is under the limit of 0.1 and the point goes, 0.12 is over and it stays. In the
  // third, D = 0.1 brings the limit down to 0.01, so a chord of 0.04 is long. In the fourth, the
  // turn is about 4.6 degrees against a limit of 0.5. In the last, the point before the end gives
  // way, and the end keeps its own 19.68508.
  const std::vector<Cas> cas = {
      {"nearly straight on a short chord: goes", {{0, 0}, {0.04f, 0.000001f}, {0.08f, 0}, {1, 0.5f}}, 3, loin},
      {"nearly straight on a long chord: stays", {{0, 0}, {0.06f, 0.000001f}, {0.12f, 0}, {1, 0.5f}}, 4, loin},
      // Each path is measured by its own frame, not the panel's: D = 0.1.
      {"a chord short for the panel, long for the trace: stays",
       {{0, 0}, {0.02f, 0.000001f}, {0.04f, 0}, {0.1f, 0.05f}}, 4, "(3.93701,1.96850) 0 0"},
      {"turning more than the limit: stays", {{0, 0}, {0.01f, 0.0004f}, {0.02f, 0}, {1, 0.5f}}, 4, loin},
      {"within h of a neighbour: goes", {{0, 0}, {0.000002f, 0.000002f}, {0.5f, 0.3f}, {1, 0.5f}}, 3, loin},
      {"the last point stays however near", {{0, 0}, {0.5f, 0.3f}, {1, 0.5f}, {1, 0.500001f}}, 3,
       "(39.37008,19.68508) 0 0"},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    t_ListeImageBaseCanvas l;
    // The trace is the panel's only one, so a single record has the trace head searched for below.
    l.ajoute(panneau(rectangle(0, 0, 1, 1), "", {}, {k.trace}));
    ecrireFichierNTV(fichier(), l, 5, 2, 0.5f, 0.5f);
    const Lignes L = lignes(lu());
    std::string corps;
    for (std::size_t i = 0; i + 1 < L.size(); ++i)
      if (L[i] == "1A P 0 P 0 0 0") corps = L[i + 1];
    ASSERT_FALSE(corps.empty()) << lu();
    EXPECT_EQ(std::stoi(corps.substr(2)), k.reste) << corps;
    EXPECT_TRUE(corps.ends_with(k.fin)) << corps;
    // Whatever is thinned out, the first point stays and the count in the body is that of the
    // points left.
    EXPECT_TRUE(corps.starts_with("A " + std::to_string(k.reste) + "  (0.00000,0.00000)")) << corps;
  }
}

TEST_F(qb_ntvTest, CurvePanelsReadBackPanelByPanel) {
  t_ListeImageBaseCanvas l;
  // The name is UTF-8 here, where each accented letter takes two bytes. The file holds one byte
  // for each, and reading turns them back into UTF-8.
  auto a = panneau(rectangle(0, 0, 1, 0.5f), "Voile \xC3\xA9t\xC3\xA9", {{{0.2f, 0.1f}, {0.8f, 0.1f}}},
                   {{{0.1f, 0.4f}, {0.5f, 0.3f}, {0.9f, 0.4f}}});
  a->Setorigine_RepVoile({1.5f, -2});
  a->Setangle_RepVoile(0.3f);
  // A line break inside a text would split its record, so the file gets a blank instead: "mot et
  // fin".
  a->liste_ecriture().Ajouter({"mot et\nfin", {0.3f, 0.2f}, -0.5f, 0.02f, 1});
  l.ajoute(std::move(a));
  auto b = panneau({{0, 0}, {2, 0}, {1, 1.5f}, {0, 0}}, "B");
  b->SetIsPatch(true);
  l.ajoute(std::move(b));
  ecrireFichierNTV(fichier(), l, 5, 2, 0.5f, 0.5f);
  // The counted text of the name is in Windows-1252: 9 characters.
  EXPECT_NE(lu().find("1A 9 Voile \xE9t\xE9 ("), std::string::npos);

  const auto lus = relire(fichier());
  ASSERT_EQ(lus.size(), 2u);
  const t_ImageBase& p = *lus[0];
  EXPECT_EQ(p.identificateur(), "Voile \xC3\xA9t\xC3\xA9");
  EXPECT_NEAR(p.origine_RepVoile().x, 1.5f, 1e-6);
  EXPECT_NEAR(p.origine_RepVoile().y, -2, 1e-6);
  EXPECT_NEAR(p.angle_RepVoile(), 0.3f, 1e-5);
  // The outline was written as four records of two points, eight in all. Read back it has five,
  // because a corner shared by two records is taken once. Traces come before cuts, and the last
  // point of each line has mode 5.
  attendrePoints(pointsDe(p), {{0, 0, 1, 1},
                               {1, 0, 1, 1},
                               {1, 0.5f, 1, 1},
                               {0, 0.5f, 1, 1},
                               {0, 0, 1, 1},
                               {0.1f, 0.4f, 3, 1},
                               {0.5f, 0.3f, 3, 1},
                               {0.9f, 0.4f, 3, 5},
                               {0.2f, 0.1f, 8, 1},
                               {0.8f, 0.1f, 8, 5}});
  ASSERT_EQ(p.liste_ecriture().Count(), 1);
  const t_ecriture& e = p.liste_ecriture()[0];
  EXPECT_EQ(e.texte, "mot et fin");
  EXPECT_NEAR(e.position.x, 0.3f, 1e-6);
  EXPECT_NEAR(e.position.y, 0.2f, 1e-6);
  EXPECT_NEAR(e.hauteur, 0.02f, 1e-6);
  EXPECT_NEAR(e.angleRad, -0.5f, 1e-5);

  const t_ImageBase& q = *lus[1];
  EXPECT_EQ(q.identificateur(), "B");
  attendrePoints(pointsDe(q), {{0, 0, 1, 1}, {2, 0, 1, 1}, {1, 1.5f, 1, 1}, {0, 0, 1, 1}});
  // The panels written are as they were.
  EXPECT_EQ(l.get_laize(0).contour()->Count(), 4);
  // The line break is replaced only in what is written; the panel keeps its own text.
  EXPECT_EQ(l.get_laize(0).liste_ecriture()[0].texte, "mot et\nfin");
}

TEST_F(qb_ntvTest, LongPolylinesGoOnInTheNextRecordFromTheirLastPoint) {
  // A zigzag of 6000 points that the thinning keeps whole.
  Points zigzag;
  // Neighbouring points are about 0.01 apart and the line nearly doubles back at each one, so
  // neither the nearness rule nor the straightness rule removes a point.
  for (int i = 0; i < 6000; ++i) zigzag.push_back({0.001f * static_cast<float>(i), (i % 2) * 0.01f});
  t_ListeImageBaseCanvas l;
  l.ajoute(panneau(rectangle(0, 0, 6, 1), "", {}, {zigzag}));
  ecrireFichierNTV(fichier(), l, 5, 2, 0.5f, 0.5f);
  const Lignes L = lignes(lu());
  std::vector<std::string> corps;
  for (std::size_t i = 0; i + 1 < L.size(); ++i)
    if (L[i] == "1A P 0 P 0 0 0") corps.push_back(L[i + 1]);
  ASSERT_EQ(corps.size(), 2u);
  // The first record holds points 0 to 5000 and the second 5000 to 5999: 5001 and 1000, one more
  // than the 6000 points because the joint is written twice.
  EXPECT_TRUE(corps[0].starts_with("A 5001  (0.00000,0.00000)"));
  ASSERT_TRUE(corps[1].starts_with("A 1000  (")) << corps[1].substr(0, 40);
  // The second record starts on the first one's last point.
  const std::string fin0 = corps[0].substr(corps[0].rfind(" (") + 1);
  // The parenthesis of the first point is at index 8, after "A 1000" and two blanks. The text is
  // taken up to and including the closing parenthesis, as for the point it is compared with.
  const std::string debut1 = corps[1].substr(8, corps[1].find(')', 8) - 8 + 1);
  EXPECT_EQ(fin0.substr(0, fin0.find(')') + 1), debut1);
  const auto lus = relire(fichier());
  ASSERT_EQ(lus.size(), 1u);
  // Five outline points and both trace records in full: on a trace the shared joint is read back
  // twice, unlike an outline vertex.
  EXPECT_EQ(lus[0]->Count(), 5 + 5001 + 1000);
}

TEST_F(qb_ntvTest, WriterFailuresThrow) {
  t_ListeImageBaseCanvas l;
  auto p = std::make_unique<t_ImageBase_canvas>();
  // A typed point alone gives the panel no curves, which the curve writer refuses.
  p->Ajoute(kTipeContour, kModeSimple, 0, 0);
  l.ajoute(std::move(p));
  EXPECT_THROW(ecrireFichierNTV(fichier(), l, 5, 2, 0.5f, 0.5f), t_erreurFormeCourbe);
  // The refusal comes before the file is created, so no half-written file is left behind.
  EXPECT_FALSE(std::filesystem::exists(fichier()));
  t_liste_ImageBase vide;
  // The folder "absent" does not exist, so the file cannot be opened, even for an empty list.
  EXPECT_THROW(ecrireNTVListeImageBase((dir / "absent" / "f.ntv").string(), vide, 5, 2), std::runtime_error);
}

// ---------------------------------------------------------------------------
// Typed-point form

std::unique_ptr<t_ImageBase> panneauTypes(const std::string& nom,
                                          const std::vector<std::tuple<int, int, float, float>>& points) {
  auto p = std::make_unique<t_ImageBase>();
  p->Setidentificateur(nom);
  // The tuples go type, mode, x, y, the other way round from PointLu, which starts with the
  // coordinates.
  for (const auto& [tipe, mode, x, y] : points) p->Ajoute(tipe, mode, x, y);
  return p;
}

// Names outside Windows-1252 by the one rule of cutting files: "Ф1" and
// "Ж1" stay two panels, a byte that is not UTF-8 leaves no "?", in both
// forms of the file.
TEST_F(qb_ntvTest, NamesOutsideTheCodePageStaySafeAndApart) {
  // The literals are split because a hexadecimal escape takes in every hexadecimal digit after it:
  // "\xA4" followed directly by 1 or A would read as one longer escape.
  const std::vector<std::string> noms{"\xD0\xA4" "1", "\xD0\x96" "1", "\xD0\xA4\xD0\xBE\xD0\xBA 2", "P\xFF" "A"};
  // Each character outside the code page, and each byte that is not UTF-8, becomes one underscore.
  // The first two names both give "_1", so the second gets "_2" added. The three Cyrillic letters
  // of the third give three underscores, not six, though they take six bytes.
  const std::vector<std::string> attendus{"_1", "_1_2", "___ 2", "P_A"};
  t_ListeImageBaseCanvas courbes;
  t_liste_ImageBase types;
  for (std::size_t i = 0; i < noms.size(); ++i) {
    courbes.ajoute(panneau(rectangle(2.0f * static_cast<float>(i), 0, 1, 1), noms[i]));
    types.AjouterSansCopier(panneauTypes(noms[i], {{1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}, {1, 1, 0, 0}}));
  }
  for (const bool enCourbes : {true, false}) {
    SCOPED_TRACE(enCourbes);
    if (enCourbes) {
      ecrireFichierNTV(fichier(), courbes, 5, 2, 0.5f, 0.5f);
    } else {
      ecrireNTVListeImageBase(fichier(), types, 5, 2);
    }
    // A question mark would be the sign of a plain code page conversion, under which different
    // names could become the same.
    EXPECT_EQ(lu().find('?'), std::string::npos);
    const auto lus = relire(fichier());
    ASSERT_EQ(lus.size(), noms.size());
    for (std::size_t i = 0; i < noms.size(); ++i) EXPECT_EQ(lus[i]->identificateur(), attendus[i]) << i;
  }
}

// The records after the panel line, each head with its body.
Lignes enregistrements(const std::string& t) {
  const Lignes L = lignes(t);
  // Skips the header and the panel line, so the text must have at least these two lines. The two
  // closing zeros stay in the result.
  return Lignes(L.begin() + 2, L.end());
}

TEST_F(qb_ntvTest, TypedPointRunsBecomeRecords) {
  struct Cas {
    const char* nom;
    std::vector<std::tuple<int, int, float, float>> points;
    Lignes attendu;
  };
  // Four vertices without a closing point: the writer adds the first one again, hence the count of
  // 5 in the record below.
  const std::vector<std::tuple<int, int, float, float>> carre = {
      {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}, {1, 1, 0, 1}};
  const std::string contourCarre =
      "A 5  (0.00000,0.00000) (39.37008,0.00000) (39.37008,39.37008) (0.00000,39.37008) (0.00000,0.00000) 0 0";
  // Puts further points after the square and leaves the square itself unchanged for the next case.
  const auto avec = [&](std::vector<std::tuple<int, int, float, float>> suite) {
    std::vector<std::tuple<int, int, float, float>> r = carre;
    r.insert(r.end(), suite.begin(), suite.end());
    return r;
  };
  // Type 5 points bend an outline, 6 a trace and 9 a cut, and their runs become "S" records. An
  // outline arc takes in the outline point that follows it, and the next straight record starts
  // there again: four points up to (1,1), then three from (1,1) by (0,1) to the closing (0,0).
  // Equal marks are not merged: three points give three records, each with the size 0.09843, which
  // is 0.0025 metre.
  const std::vector<Cas> cas = {
      {"vertices only: one record to the closing point", carre, {"1A P 1 C 0 0 0", contourCarre, "0", "0"}},
      {"straight trace of three points",
       avec({{3, 1, 0.1f, 0.05f}, {3, 1, 0.2f, 0.05f}, {3, 5, 0.3f, 0.1f}}),
       {"1A P 1 C 0 0 0", contourCarre, "1A P 1 P 0 0 0",
        "A 3  (3.93701,1.96850) (7.87402,1.96850) (11.81102,3.93701) 0 0", "0", "0"}},
      {"three marks",
       avec({{4, 1, 0.1f, 0.05f}, {4, 1, 0.1f, 0.05f}, {4, 1, 0.1f, 0.05f}}),
       {"1A P 1 C 0 0 0", contourCarre, "1A + 0 P 0 0 0", "A  .. (3.93701,1.96850) 0.09843 0.000 0 0",
        "1A + 0 P 0 0 0", "A  .. (3.93701,1.96850) 0.09843 0.000 0 0", "1A + 0 P 0 0 0",
        "A  .. (3.93701,1.96850) 0.09843 0.000 0 0", "0", "0"}},
      {"a lone last mark is written", avec({{4, 1, 0.1f, 0.05f}}),
       {"1A P 1 C 0 0 0", contourCarre, "1A + 0 P 0 0 0", "A  .. (3.93701,1.96850) 0.09843 0.000 0 0", "0", "0"}},
      {"outline arc: the record ends on the outline point after its arc points, as it reads back",
       {{1, 4, 0, 0}, {5, 1, 0.5f, -0.1f}, {5, 1, 1, 0}, {1, 1, 1, 1}, {1, 1, 0, 1}},
       {"1A S 1 C 0 0 0",
        "A 4  (0.00000,0.00000) (19.68504,-3.93701) (39.37008,0.00000) (39.37008,39.37008) 0 0",
        "1A P 1 C 0 0 0", "A 3  (39.37008,39.37008) (0.00000,39.37008) (0.00000,0.00000) 0 0", "0", "0"}},
      {"outline arc of one arc point keeps its end",
       {{1, 1, 0, 0}, {5, 1, 0.5f, -0.1f}, {1, 1, 1, 0}, {1, 1, 1, 1}},
       {"1A S 1 C 0 0 0", "A 3  (0.00000,0.00000) (19.68504,-3.93701) (39.37008,0.00000) 0 0", "1A P 1 C 0 0 0",
        "A 3  (39.37008,0.00000) (39.37008,39.37008) (0.00000,0.00000) 0 0", "0", "0"}},
      {"trace arc ends on its Mode 5 point",
       avec({{3, 4, 0.1f, 0.1f}, {6, 1, 0.2f, 0.2f}, {3, 5, 0.3f, 0.1f}, {3, 1, 0.1f, 0.5f}, {3, 5, 0.2f, 0.5f}}),
       {"1A P 1 C 0 0 0", contourCarre, "1A S 1 P 0 0 0",
        "A 3  (3.93701,3.93701) (7.87402,7.87402) (11.81102,3.93701) 0 0", "1A P 1 P 0 0 0",
        "A 2  (3.93701,19.68504) (7.87402,19.68504) 0 0", "0", "0"}},
      {"a lone outline point between lines is a record of its own",
       avec({{3, 1, 0.1f, 0.1f}, {3, 5, 0.2f, 0.1f}, {1, 1, 0.5f, 0.5f}, {8, 1, 0.1f, 0.2f}, {8, 5, 0.2f, 0.2f}}),
       {"1A P 1 C 0 0 0", contourCarre, "1A P 1 P 0 0 0", "A 2  (3.93701,3.93701) (7.87402,3.93701) 0 0",
        "1A P 1 C 0 0 0", "A 1  (19.68504,19.68504) 0 0", "1A P 0 C 0 0 0",
        "A 2  (3.93701,7.87402) (7.87402,7.87402) 0 0", "0", "0"}},
      {"straight and arc cuts are cut",
       avec({{8, 1, 0.1f, 0.1f}, {8, 5, 0.2f, 0.1f}, {8, 4, 0.1f, 0.5f}, {9, 1, 0.2f, 0.6f}, {8, 5, 0.3f, 0.5f}}),
       {"1A P 1 C 0 0 0", contourCarre, "1A P 0 C 0 0 0", "A 2  (3.93701,3.93701) (7.87402,3.93701) 0 0",
        "1A S 0 C 0 0 0", "A 3  (3.93701,19.68504) (7.87402,23.62205) (11.81102,19.68504) 0 0", "0", "0"}},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    t_liste_ImageBase liste;
    liste.AjouterSansCopier(panneauTypes("T", k.points));
    ecrireNTVListeImageBase(fichier(), liste, 5, 2);
    EXPECT_EQ(enregistrements(lu()), k.attendu);
  }
}

TEST_F(qb_ntvTest, TypedPointFileHeaderAndPanelsLeftAsTheyWere) {
  t_liste_ImageBase liste;
  auto p = panneauTypes("A1", {{1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 0, 1}, {3, 1, 0.2f, 0.2f}, {3, 5, 0.3f, 0.3f}});
  p->Setorigine_RepVoile({-0.1f, 0.2f});
  p->Setangle_RepVoile(-kPi / 2);
  liste.AjouterSansCopier(std::move(p));
  // A null panel is not added, so the count stays at one and the writer meets no empty entry.
  liste.AjouterSansCopier(nullptr);
  EXPECT_EQ(liste.Count(), 1);
  EXPECT_EQ(liste.GetLaize(1), nullptr);
  EXPECT_EQ(liste.GetLaize(-1), nullptr);
  // The outline has three points and is open. The closing point goes into the file, not into the
  // panel, so this count must be the same after the export.
  const int avant = liste.GetLaize(0)->Count();
  {
    // Both exports use the same bare name, since the header carries it and the two files are
    // compared whole.
    const DansDossier ici(dir);
    ecrireNTVListeImageBase("out.ntv", liste, 5, 2);
  }
  const std::string premier = testsupport::readAll(dir / "out.ntv");
  const Lignes L = lignes(premier);
  EXPECT_EQ(L[0], "A  7 out.ntv 196.85039 78.74016 0 0 0 0");
  // The origin (-0.1, 0.2) becomes (-3.93701,7.87402), and a negative angle keeps its sign.
  EXPECT_EQ(L[1], "1A 2 A1 (-3.93701,7.87402) -90.000 0 0 0 0 0");
  EXPECT_EQ(liste.GetLaize(0)->Count(), avant);
  {
    const DansDossier ici(dir);
    ecrireNTVListeImageBase("out.ntv", liste, 5, 2);
  }
  EXPECT_EQ(testsupport::readAll(dir / "out.ntv"), premier) << "a second export is the same";
  // No panel: the header and the end record.
  ecrireNTVListeImageBase(fichier(), t_liste_ImageBase{}, 5, 2);
  EXPECT_EQ(lignes(lu()).size(), 2u);
  EXPECT_EQ(lignes(lu())[1], "0");
}

TEST_F(qb_ntvTest, TypedPointPanelsReadBackWithTheirLinesAndMarks) {
  t_liste_ImageBase liste;
  auto a = panneauTypes("A", {{1, 1, 0, 0},
                              {1, 1, 1, 0},
                              {1, 1, 1, 1},
                              {1, 1, 0, 1},
                              {3, 1, 0.1f, 0.1f},
                              {3, 5, 0.3f, 0.1f},
                              {8, 1, 0.1f, 0.5f},
                              {8, 5, 0.3f, 0.5f},
                              {4, 1, 0.5f, 0.5f}});
  a->Setorigine_RepVoile({2, 3});
  a->Setangle_RepVoile(0.25f);
  liste.AjouterSansCopier(std::move(a));
  // A panel whose outline runs past what one record holds.
  std::vector<std::tuple<int, int, float, float>> cercle;
  // Stops before the full turn, so the first point is not repeated and the writer has to close the
  // outline itself.
  for (int i = 0; i < 1500; ++i) {
    const float t = 2 * kPi * static_cast<float>(i) / 1500;
    cercle.emplace_back(1, 1, std::cos(t), std::sin(t));
  }
  liste.AjouterSansCopier(panneauTypes("Rond", cercle));
  ecrireNTVListeImageBase(fichier(), liste, 5, 2);

  const auto lus = relire(fichier());
  ASSERT_EQ(lus.size(), 2u);
  EXPECT_EQ(lus[0]->identificateur(), "A");
  EXPECT_NEAR(lus[0]->origine_RepVoile().x, 2, 1e-6);
  EXPECT_NEAR(lus[0]->origine_RepVoile().y, 3, 1e-6);
  EXPECT_NEAR(lus[0]->angle_RepVoile(), 0.25f, 1e-5);
  // The square went in with four vertices and comes back with five, the last being the closing
  // point. The lone mark keeps type 4 and mode 1.
  attendrePoints(pointsDe(*lus[0]), {{0, 0, 1, 1},
                                     {1, 0, 1, 1},
                                     {1, 1, 1, 1},
                                     {0, 1, 1, 1},
                                     {0, 0, 1, 1},
                                     {0.1f, 0.1f, 3, 1},
                                     {0.3f, 0.1f, 3, 5},
                                     {0.1f, 0.5f, 8, 1},
                                     {0.3f, 0.5f, 8, 5},
                                     {0.5f, 0.5f, 4, 1}});
  // 1500 points and the closing one in two records that share a point.
  const Lignes L = lignes(lu());
  // One record for the square and two for the round panel.
  EXPECT_EQ(std::count(L.begin(), L.end(), "1A P 1 C 0 0 0"), 1 + 2);
  // The two records hold 1502 points between them, but the vertex they share is read once: 1500
  // and the closing one.
  ASSERT_EQ(lus[1]->Count(), 1501);
  // The closing point, at index 1500, has no counterpart in the source and is left out.
  for (int i = 0; i < 1500; ++i) {
    EXPECT_NEAR((*lus[1])[i].X, std::get<2>(cercle[static_cast<std::size_t>(i)]), 1e-6);
    EXPECT_NEAR((*lus[1])[i].Y, std::get<3>(cercle[static_cast<std::size_t>(i)]), 1e-6);
  }
}

// What a typed-point file holds comes back from its save as it was read: a
// closed outline gains no point, an open one closes on its own first point
// (not on a cut before it), an arc after a straight run adds none, lone
// trace and cut points and texts stay.
TEST_F(qb_ntvTest, TypedPointSaveWritesBackWhatWasRead) {
  // For each case, the points put in and the points expected after one save and one read. The two
  // differ only where an open outline gains its closing point.
  struct Cas {
    const char* nom;
    std::vector<std::tuple<int, int, float, float>> points;
    std::vector<PointLu> lus;
  };
  const std::vector<Cas> cas = {
      {"a closed outline",
       {{1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}, {1, 1, 0, 0}},
       {{0, 0, 1, 1}, {1, 0, 1, 1}, {1, 1, 1, 1}, {0, 0, 1, 1}}},
      {"a cut before an open outline",
       {{8, 1, 0.2f, 0.2f}, {8, 5, 0.4f, 0.2f}, {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}},
       {{0.2f, 0.2f, 8, 1}, {0.4f, 0.2f, 8, 5}, {0, 0, 1, 1}, {1, 0, 1, 1}, {1, 1, 1, 1}, {0, 0, 1, 1}}},
      {"lone trace and cut points",
       {{1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}, {1, 1, 0, 0}, {3, 5, 0.2f, 0.3f}, {8, 5, 0.4f, 0.3f},
        {3, 5, 0.6f, 0.3f}},
       {{0, 0, 1, 1}, {1, 0, 1, 1}, {1, 1, 1, 1}, {0, 0, 1, 1}, {0.2f, 0.3f, 3, 5}, {0.4f, 0.3f, 8, 5},
        {0.6f, 0.3f, 3, 5}}},
      // The arc record starts on the vertex that ends the straight record
      // before it: read back, that vertex is not repeated.
      {"a straight outline run, then an arc",
       {{1, 1, 0, 0}, {1, 1, 2, 0}, {1, 1, 2, 1}, {5, 1, 1, 1.5f}, {1, 1, 0, 1}, {1, 1, 0, 0}},
       {{0, 0, 1, 1}, {2, 0, 1, 1}, {2, 1, 1, 1}, {1, 1.5f, 5, 1}, {0, 1, 1, 1}, {0, 0, 1, 1}}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_liste_ImageBase liste;
    auto p = panneauTypes("T", c.points);
    // Each case also carries a text, to show that it comes through whatever the points around it
    // are.
    p->liste_ecriture().Ajouter({"N1", {0.5f, 0.5f}, kPi / 2, 0.05f, 1});
    liste.AjouterSansCopier(std::move(p));
    ecrireNTVListeImageBase(fichier(), liste, 5, 2);
    // Taken before the second save, which writes over the same file. The same path also keeps the
    // header equal.
    const std::string premier = lu();
    // Not const, because the panel is moved out of it for the second save.
    auto lus = relire(fichier());
    ASSERT_EQ(lus.size(), 1u);
    attendrePoints(pointsDe(*lus[0]), c.lus);
    ASSERT_EQ(lus[0]->liste_ecriture().Count(), 1);
    EXPECT_EQ(lus[0]->liste_ecriture()[0].texte, "N1");
    EXPECT_NEAR(lus[0]->liste_ecriture()[0].position.x, 0.5f, 1e-6);

    // Saved again, the file is the same.
    t_liste_ImageBase relue;
    relue.AjouterSansCopier(std::move(lus[0]));
    ecrireNTVListeImageBase(fichier(), relue, 5, 2);
    EXPECT_EQ(lu(), premier);
  }
}

// Angles past a full turn are read within one turn, sign kept: as floats
// in radians they would not hold the thousandth of a degree the file
// writes, and each save would move them. Angles within a turn stay as
// they are.
TEST_F(qb_ntvTest, TypedPointAnglesPastAFullTurnStayPutOnEverySave) {
  // Whole turns are taken off and the sign stays: 8096.514 less 22 turns, or 7920, is 176.514, and
  // 720 becomes 0. The values 270 and -359.5 lie within one turn and are not brought to a smaller
  // equivalent. Near 8096.514 degrees, about 141.3 radians, neighbouring floats are some 0.0009
  // degree apart, too coarse for the third decimal.
  const std::vector<std::pair<std::string, std::string>> cas = {
      {"8096.514", "176.514"}, {"-8096.514", "-176.514"}, {"720.000", "0.000"},
      {"270.000", "270.000"},  {"-359.500", "-359.500"},
  };
  for (const auto& [lu0, ecrit] : cas) {
    SCOPED_TRACE(lu0);
    {
      // Written by hand, since the angle has to reach the reader as text. The block closes the
      // stream, so the file is complete before it is read.
      std::ofstream f(fichier(), std::ios::binary);
      f << "A  1 x 196.85039 78.74016 0 0 0 0\r\n"
        << "1A 1 P (0.00000,0.00000) " << lu0 << " 0 0 0 0 0\r\n"
        << "1A T 0 P 0 0 0\r\n"
        << "A 2 N1  (0.00000,0.00000) 0.10000 0.00000 " << lu0 << " " << lu0 << " 0 0\r\n"
        << "0\r\n0\r\n";
    }
    // Reads the file and writes it back in place. All panels are in memory and the input is closed
    // before the writer opens the same file.
    const auto sauver = [&] {
      t_liste_ImageBase liste;
      for (auto& p : relire(fichier())) liste.AjouterSansCopier(std::move(p));
      ecrireNTVListeImageBase(fichier(), liste, 5, 2);
      return lu();
    };
    // The handwritten header names "x", while a save names the real path, so files are compared
    // from the first save on.
    const std::string premier = sauver();
    const Lignes L = lignes(premier);
    // Header, panel line, the text's head and body, end of panel, end of file. The panel has no
    // outline, and no record is made up for one.
    ASSERT_EQ(L.size(), 6u);
    EXPECT_EQ(L[1], "1A 1 P (0.00000,0.00000) " + ecrit + " 0 0 0 0 0");
    EXPECT_EQ(L[3], "A 2 N1  (0.00000,0.00000) 0.10000 0.00000 " + ecrit + " " + ecrit + " 0 0");
    // The second save starts from the reduced angles, so nothing may move any more.
    EXPECT_EQ(sauver(), premier);
  }
}

}  // namespace qb_ntv_test
