/*
 * Checks how measured sail profiles become curve parameters, in two stages. The first solves a
 * system of seven equations for a profile through three depths and compares it with sampled
 * values, a second solver and closed-form cases. The second loads a 42-line text into a skeleton:
 * fichier builds a valid text, a test may damage one line, and the curves are then compared with
 * what parametresProfilMesure gives for the same column. The import tests therefore check routing,
 * scaling and refusal, and rely on the fit tests for the numbers themselves.
 */
#include "surface/shape/kv_skeleton.h"

#include "surface/tests/SqueletteEssai.h"

#include "geometry/text/TextTools.h"
#include "geometry/curves/kv_CourbeParabole.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace essai_squelette;

// One measured column: depths in percent of the chord, slope factors.
struct t_colonne {
  // The factors scale end slopes: the fit starts at 4 · d25 · fe and ends at -4 · d75 · fs. The
  // import texts hold the depths in percent, but kCasFit holds them as fractions of the chord, so
  // the two sets of columns are not interchangeable.
  float d25, d50, d75, fe, fs;
};

// A space goes before each number, the first included, so the result can be joined straight to a
// label: that space is where the import's label skipping stops.
std::string nombres(const std::array<float, 10>& v) {
  std::string s;
  for (float x : v) s += " " + formaterReelGeneral(x);
  return s;
}

// A measured-profile file of 42 lines; heights in fractions of the luff.
std::vector<std::string> fichier(const std::array<t_colonne, 10>& c, float haut, float milieu, float bas) {
  std::vector<std::string> l(42, "  ---");
  std::array<float, 10> v{};
  // The member pointer picks one field out of the ten columns. The buffer v is reused by each
  // call, which is fine because nombres turns it into text before the next call overwrites it.
  const auto colonne = [&](float t_colonne::*champ) {
    for (std::size_t k = 0; k < 10; ++k) v[k] = c[k].*champ;
    return nombres(v);
  };
  // The chord row reaches none of the curves compared here, but it must still hold readable
  // numbers: a case below empties it and expects a refusal.
  l[10] = "Chord (m)" + nombres({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  l[13] = "Twist" + nombres({-1, -2, -3, -4, -5, -6, -7, -8, -9, -10});
  l[16] = "D25%" + colonne(&t_colonne::d25);
  l[17] = "D50%" + colonne(&t_colonne::d50);
  l[18] = "D75%" + colonne(&t_colonne::d75);
  l[28] = "Entry" + colonne(&t_colonne::fe);
  l[29] = "Exit" + colonne(&t_colonne::fs);
  // The height is the fourth number on the two upper rows and the third on the last one, hence the
  // differing numbers of leading values. Heights are written in percent, so 0.8 becomes 80.
  l[37] = "1 2 3 " + formaterReelGeneral(haut * 100);
  l[39] = "1 2 3 " + formaterReelGeneral(milieu * 100);
  l[41] = "7 8 " + formaterReelGeneral(bas * 100);
  return l;
}

// Ten different columns.
std::array<t_colonne, 10> colonnesDiverses() {
  // The values change from column to column so that a column sent to the wrong curve shows up.
  // Column k = 4, for example, is 10, 11, 6.33, 0.9, 0.6.
  std::array<t_colonne, 10> c{};
  for (std::size_t k = 0; k < 10; ++k) {
    const float i = static_cast<float>(k);
    c[k] = {6 + i, 9 + i / 2, 5 + i / 3, 0.5f + i / 10, 0.8f - i / 20};
  }
  return c;
}

// The braces fill the fields by position, so the getters must stay in the order of the fields; a
// swapped pair of values would still compile.
t_parametresProfilMesure lireParametres(const t_courbe_cubik& c) {
  return {c.GetVa(), c.GetPo(), c.GetC1(), c.GetC2(), c.GetTav(), c.GetTar(), c.GetPoTav(), c.GetPoTar()};
}

// Compares exactly, without a tolerance: the expected values come from the same function on the
// same floats. This needs the numbers written by formaterReelGeneral to read back unchanged.
void attendreEgaux(const t_parametresProfilMesure& a, const t_parametresProfilMesure& b, const std::string& quoi) {
  EXPECT_EQ(a.Va, b.Va) << quoi;
  EXPECT_EQ(a.Po, b.Po) << quoi;
  EXPECT_EQ(a.C1, b.C1) << quoi;
  EXPECT_EQ(a.C2, b.C2) << quoi;
  EXPECT_EQ(a.Tav, b.Tav) << quoi;
  EXPECT_EQ(a.Tar, b.Tar) << quoi;
  EXPECT_EQ(a.PoTav, b.PoTav) << quoi;
  EXPECT_EQ(a.PoTar, b.PoTar) << quoi;
}

// Percent becomes a fraction of the chord, while the slope factors pass through unscaled. The
// first varied column gives 0.06, 0.09, 0.05, 0.5 and 0.8.
t_parametresProfilMesure attendus(const t_colonne& c) {
  return parametresProfilMesure(c.d25 / 100, c.d50 / 100, c.d75 / 100, c.fe, c.fs);
}

// A byte snapshot of the whole written shape. The second argument is the same each time, so two
// snapshots differ only if what is written of the shape has changed.
std::string bloc(const t_skeleton& sq) {
  std::ostringstream o(std::ios::binary);
  sq.ecrire_sur_stream(o, t_chaine8::depuis("06062012"));
  return o.str();
}

// ---------------------------------------------------------------------------
// The fit

std::array<double, 7> resoudre(float d25, float d50, float d75, float fe, float fs) {
  // EXPECT rather than ASSERT, since ASSERT needs a function returning void. After a failed solve
  // the caller therefore goes on with whatever c holds.
  std::array<double, 7> c{};
  EXPECT_TRUE(resoudreSystemeProfilMesure(construireSystemeProfilMesure(d25, d50, d75, fe, fs), c));
  return c;
}

// The cases cover both end conditions at each end. A zero factor, or a zero depth as in the
// all-zero case, makes the slope 0 and selects zero curvature instead. The last case pairs tiny
// depths with large factors: 4 · 1e-4 · 50 is still a slope of 0.02.
const t_colonne kCasFit[] = {
    {0.06f, 0.09f, 0.05f, 0, 0},  {0.06f, 0.09f, 0.05f, 1, 1},    {0.06f, 0.09f, 0.05f, 0.7f, 0},
    {0.06f, 0.09f, 0.05f, 0, 1.3f}, {-0.04f, 0.02f, 0.08f, 2, -1}, {0.12f, 0.1f, 0.03f, -0.5f, 4},
    {0, 0, 0, 3, 2},              {1e-4f, 0.2f, 1e-4f, 50, 50},
};

TEST(ProfilMesure, TheFitPassesThroughTheDepthsWithTheEndConditions) {
  for (const t_colonne& m : kCasFit) {
    const auto c = resoudre(m.d25, m.d50, m.d75, m.fe, m.fs);
    const auto y = [&](double x) { return evaluerProfilMesure(c, x); };
    const std::string quoi = "d " + formaterReelGeneral(m.d25) + " fe " + formaterReelGeneral(m.fe) + " fs " +
                             formaterReelGeneral(m.fs);
    EXPECT_NEAR(y(0), 0, 1e-12) << quoi;
    EXPECT_NEAR(y(0.25), m.d25, 1e-7) << quoi;
    EXPECT_NEAR(y(0.5), m.d50, 1e-7) << quoi;
    EXPECT_NEAR(y(0.75), m.d75, 1e-7) << quoi;
    EXPECT_NEAR(y(1), 0, 1e-9) << quoi;
    // Slopes and curvatures by differences of the profile itself.
    const double h = 1e-5;
    const double pente0 = (y(h) - y(0)) / h, pente1 = (y(1) - y(1 - h)) / h;
    // Dividing by h squared, 1e-10, magnifies the rounding of the three samples, which is why the
    // curvature tolerance below is wider than the one on the depths.
    const double courbure0 = (y(2 * h) - 2 * y(h) + y(0)) / (h * h);
    const double courbure1 = (y(1) - 2 * y(1 - h) + y(1 - 2 * h)) / (h * h);
    // For depths 0.06 and 0.05 with both factors 1, the slopes are 0.24 and -0.2. The exit slope
    // is negative for a positive depth because the profile comes back down to 0 at the trailing
    // end.
    const double s0 = 4.0 * m.d25 * m.fe, s1 = -4.0 * m.d75 * m.fs;
    if (s0 != 0) {
      EXPECT_NEAR(pente0, s0, 1e-3 * (1 + std::fabs(s0))) << quoi;
    } else {
      // With no slope to impose, the end must be free of curvature; this second condition keeps
      // the system at seven equations for seven coefficients.
      EXPECT_NEAR(courbure0, 0, 1e-2) << quoi;
    }
    if (s1 != 0) {
      EXPECT_NEAR(pente1, s1, 1e-3 * (1 + std::fabs(s1))) << quoi;
    } else {
      EXPECT_NEAR(courbure1, 0, 1e-2) << quoi;
    }
  }
}

TEST(ProfilMesure, CoefficientsEqualADenseSolversOnTheSameSystem) {
  for (const t_colonne& m : kCasFit) {
    const t_systemeProfilMesure s = construireSystemeProfilMesure(m.d25, m.d50, m.d75, m.fe, m.fs);
    Eigen::Matrix<double, 7, 7> A;
    Eigen::Matrix<double, 7, 1> b;
    for (int i = 0; i < 7; ++i) {
      b(i) = s.b[static_cast<std::size_t>(i)];
      for (int j = 0; j < 7; ++j) A(i, j) = s.a[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    }
    // Full pivoting gives a reference that does not depend on the order of the rows. The tolerance
    // below is absolute for small coefficients and relative for large ones, as with factors of 50.
    const Eigen::Matrix<double, 7, 1> x = A.fullPivLu().solve(b);
    std::array<double, 7> c{};
    ASSERT_TRUE(resoudreSystemeProfilMesure(s, c));
    for (int j = 0; j < 7; ++j) {
      EXPECT_NEAR(c[static_cast<std::size_t>(j)], x(j), 1e-9 * (1 + std::fabs(x(j)))) << "coefficient " << j;
    }
  }
}

TEST(ProfilMesure, ASingularSystemHasNoSolution) {
  t_systemeProfilMesure s = construireSystemeProfilMesure(0.06f, 0.09f, 0.05f, 1, 1);
  s.a[6] = s.a[1];  // two equal rows
  // The nines reveal a write: a failed solve must leave the caller's array as it was.
  std::array<double, 7> c{9, 9, 9, 9, 9, 9, 9};
  EXPECT_FALSE(resoudreSystemeProfilMesure(s, c));
  EXPECT_EQ(c[0], 9);
  // A row of zeros comes on top of the two equal rows, so the matrix now lacks rank for two
  // reasons.
  s.a[3].fill(0);
  EXPECT_FALSE(resoudreSystemeProfilMesure(s, c));
}

TEST(ProfilMesure, ZeroDepthsGiveNoDepthAndNoTangents) {
  // Both slopes are products with a depth, so factors of any size still give a flat profile. With
  // no deepest point to find, the position falls back to 0.5.
  for (const auto& [fe, fs] : {std::pair{0.0f, 0.0f}, std::pair{2.0f, 3.0f}, std::pair{-1.0f, 5.0f}}) {
    const t_parametresProfilMesure p = parametresProfilMesure(0, 0, 0, fe, fs);
    EXPECT_EQ(p.Va, 0);
    EXPECT_EQ(p.Tav, 0);
    EXPECT_EQ(p.Tar, 0);
    EXPECT_EQ(p.Po, 0.5f);
    EXPECT_EQ(p.PoTav, 1);
    EXPECT_EQ(p.PoTar, 1);
  }
}

TEST(ProfilMesure, AParabolaIsMeasuredAsOne) {
  // y = 0.4 x (1 - x): depths 0.075, 0.1, 0.075 and end slopes 0.4 and
  // -0.4 make the fit that parabola, deepest at mid-chord with depth 0.1,
  // the depth at a quarter 0.75 of it and tangent factors 0.4 (0.25) /
  // (0.1 x 0.75).
  const t_parametresProfilMesure p = parametresProfilMesure(0.075f, 0.1f, 0.075f, 4.0f / 3, 4.0f / 3);
  EXPECT_NEAR(p.Va, 0.1f, 1e-5);
  EXPECT_NEAR(p.Po, 0.5f, 1e-3);
  EXPECT_NEAR(p.C1, 0.75f, 1e-3);
  EXPECT_NEAR(p.C2, 0.75f, 1e-3);
  EXPECT_NEAR(p.Tav, 4.0f / 3, 2e-3);
  EXPECT_NEAR(p.Tar, 4.0f / 3, 2e-3);
  // Deeper forward, the draft moves forward.
  EXPECT_LT(parametresProfilMesure(0.09f, 0.08f, 0.04f, 1, 1).Po, 0.45f);
}

TEST(ProfilMesure, MeasuresBecomeParameters) {
  struct Cas {
    float front, draft, camber, back, entry, exit;
    t_parametresProfilMesure attendu;
  };
  const float t45 = 1.0f, t30 = std::tan(30 * 3.14159265f / 180);
  // Entry and exit are angles in degrees. The expected front factor is tan(entry) · (draft / 2) /
  // (front · camber): 1 · 0.2 / 0.05 = 4. The back one is tan(exit) · ((1 - draft) / 2) / (back ·
  // camber): 0.577 · 0.3 / 0.06 = 2.89. A draft of 0.98 is kept while 0.995 is replaced, so the
  // limit lies between them.
  const Cas cas[] = {
      {0.5f, 0.4f, 0.1f, 0.6f, 45, 30, {0.1f, 0.4f, 0.5f, 0.6f, t45 * 0.2f / 0.05f, t30 * 0.3f / 0.06f, 1, 1}},
      // Negative depth: the sign keeps the factors' sense.
      {0.5f, 0.4f, -0.1f, 0.6f, 45, 30, {-0.1f, 0.4f, 0.5f, 0.6f, t45 * 0.2f / 0.05f, t30 * 0.3f / 0.06f, 1, 1}},
      // A draft at 0.995 or 0.005 of the chord is taken as 0.5.
      {0.5f, 0.995f, 0.1f, 0.6f, 45, 30, {0.1f, 0.5f, 0.5f, 0.6f, t45 * 0.25f / 0.05f, t30 * 0.25f / 0.06f, 1, 1}},
      {0.5f, 0.005f, 0.1f, 0.6f, 45, 30, {0.1f, 0.5f, 0.5f, 0.6f, t45 * 0.25f / 0.05f, t30 * 0.25f / 0.06f, 1, 1}},
      {0.5f, 0.98f, 0.1f, 0.6f, 0, 0, {0.1f, 0.98f, 0.5f, 0.6f, 0, 0, 1, 1}},
      // No front or back: that factor is 0.
      {0, 0.4f, 0.1f, 0.6f, 45, 30, {0.1f, 0.4f, 0, 0.6f, 0, t30 * 0.3f / 0.06f, 1, 1}},
      {0.5f, 0.4f, 0.1f, 0, 45, 30, {0.1f, 0.4f, 0.5f, 0, t45 * 0.2f / 0.05f, 0, 1, 1}},
      // No camber: no tangents.
      {0.5f, 0.4f, 5e-7f, 0.6f, 45, 30, {5e-7f, 0.4f, 0.5f, 0.6f, 0, 0, 1, 1}},
  };
  for (const Cas& c : cas) {
    const t_parametresProfilMesure p = parametresDepuisMesures(c.front, c.draft, c.camber, c.back, c.entry, c.exit);
    const std::string quoi = "draft " + formaterReelGeneral(c.draft) + " camber " + formaterReelGeneral(c.camber);
    EXPECT_FLOAT_EQ(p.Va, c.attendu.Va) << quoi;
    EXPECT_FLOAT_EQ(p.Po, c.attendu.Po) << quoi;
    EXPECT_FLOAT_EQ(p.C1, c.attendu.C1) << quoi;
    EXPECT_FLOAT_EQ(p.C2, c.attendu.C2) << quoi;
    EXPECT_NEAR(p.Tav, c.attendu.Tav, 1e-5) << quoi;
    EXPECT_NEAR(p.Tar, c.attendu.Tar, 1e-5) << quoi;
    EXPECT_EQ(p.PoTav, 1) << quoi;
    EXPECT_EQ(p.PoTar, 1) << quoi;
  }
}

// ---------------------------------------------------------------------------
// The import

TEST(LoadFromStringListOutFile, ColumnsGoToTheirCurvesAndSections) {
  auto sq = squelette(kRectangle, kP, kP);
  // Taken before the import because no column feeds the head's cant; it must come out unchanged.
  // The cast to a reference throws if the curve is not cubic, which fails the test instead of
  // reading a wrong type.
  const t_parametresProfilMesure teteAvant = lireParametres(dynamic_cast<const t_courbe_cubik&>(sq->contour().corne().devers()));
  const auto c = colonnesDiverses();
  sq->LoadFromStringListOutFile(fichier(c, 0.8f, 0.5f, 0.2f));

  t_Contour& ct = sq->contour();
  // The second member is the column counted from 0. Columns 6 to 8 are missing here because they
  // go to the control sections, checked further down.
  const std::pair<const t_courbe*, std::size_t> courbes[] = {
      {&ct.chute().rond(), 0},   {&ct.corne().rond(), 1},    {&ct.guindant().rond(), 2}, {&ct.bordure().rond(), 3},
      {&ct.chute().devers(), 4}, {&ct.guindant().devers(), 5}, {&ct.bordure().devers(), 9},
  };
  for (const auto& [courbe, k] : courbes) {
    attendreEgaux(lireParametres(dynamic_cast<const t_courbe_cubik&>(*courbe)), attendus(c[k]),
                  "column " + std::to_string(k + 1));
  }
  attendreEgaux(lireParametres(dynamic_cast<const t_courbe_cubik&>(ct.corne().devers())), teteAvant, "head cant");

  ASSERT_EQ(sq->NbSectionsDeControle(), 3);
  // The text runs from the head down and the sections from the foot up, so section 0 takes column
  // 8 and section 2 takes column 6.
  const std::pair<float, std::size_t> sections[] = {{0.2f, 8}, {0.5f, 7}, {0.8f, 6}};
  for (int i = 0; i < 3; ++i) {
    const t_Profil& s = *sq->RetourneSectionDeControle(i);
    EXPECT_FLOAT_EQ(s.hauteurGu(), sections[i].first) << i;
    EXPECT_FLOAT_EQ(s.hauteurCh(), sections[i].first) << i;
    attendreEgaux(lireParametres(s), attendus(c[sections[i].second]), "section " + std::to_string(i));
  }
}

TEST(LoadFromStringListOutFile, ThreeControlSectionsWhateverThereWere) {
  const auto c = colonnesDiverses();
  // Sections told apart by their inclination, which the import keeps.
  struct Cas {
    // Sections are tagged 1, 2, 3 and so on in the order they are added; a 0 afterwards marks one
    // the import created. With five at the start, tags 3, 4, 5 mean that the two lowest were
    // removed.
    std::vector<float> hauteurs;
    std::vector<float> inclinaisonsApres;
  };
  const Cas cas[] = {
      {{0.1f, 0.2f, 0.3f, 0.4f, 0.6f}, {3, 4, 5}},  // the upper three stay
      {{0.2f}, {1, 0, 0}},                         // two more at 0.5, above it
      {{0.7f}, {0, 0, 1}},                         // two more at 0.5, below it
      {{}, {0, 0, 0}},
      {{0.3f, 0.6f, 0.9f}, {1, 2, 3}},
  };
  for (const Cas& k : cas) {
    auto sq = squelette(kRectangle, kP, kP);
    for (std::size_t i = 0; i < k.hauteurs.size(); ++i) {
      sq->RetourneSectionDeControle(sq->Ajouter_profil(k.hauteurs[i]))->Setinclinaison(static_cast<float>(i + 1));
    }
    sq->LoadFromStringListOutFile(fichier(c, 0.8f, 0.5f, 0.2f));
    ASSERT_EQ(sq->NbSectionsDeControle(), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(sq->RetourneSectionDeControle(i)->inclinaison(), k.inclinaisonsApres[static_cast<std::size_t>(i)])
          << k.hauteurs.size() << " sections, index " << i;
      EXPECT_FLOAT_EQ(sq->RetourneSectionDeControle(i)->hauteurGu(), i == 0 ? 0.2f : i == 1 ? 0.5f : 0.8f);
    }
  }
}

TEST(LoadFromStringListOutFile, HeightsOutOfOrderStayUnsortedAndNothingIsInvalidated) {
  auto sq = squelette(kRectangle, kP, kP);
  const int induites = sq->NbSectionsInduite();
  // The height from the last row goes to index 0 and the one from the first height row to index 2,
  // whatever their values, so here index 0 ends up highest.
  sq->LoadFromStringListOutFile(fichier(colonnesDiverses(), 0.1f, 0.5f, 0.9f));
  EXPECT_FLOAT_EQ(sq->RetourneSectionDeControle(0)->hauteurGu(), 0.9f);
  EXPECT_FLOAT_EQ(sq->RetourneSectionDeControle(2)->hauteurGu(), 0.1f);
  // The induced sections wait for the caller's invalidation.
  EXPECT_EQ(sq->NbSectionsInduite(), induites);
}

TEST(LoadFromStringListOutFile, LabelsAndNumbersAreReadAsTheLayoutSays) {
  auto lignes = fichier(colonnesDiverses(), 0.8f, 0.5f, 0.2f);
  // Label skipping drops two characters, then up to the next space; numbers
  // take "," as a decimal point and skip text between them.
  lignes[16] = "D25% at quarter chord 6 7 8 9 10 11 12 13 14 15";
  // The comma must not split a number. Read as 9 and 5, it would shift the row and make the eighth
  // value 12 instead of the 12.5 that column 7 expects.
  lignes[17] = "xx 9 9,5 10 10.5 11 11.5 12 12.5 13 13.5";
  // The third number counts here, 20.0, giving 0.2; the digits inside "a1" and "b2" are the first
  // two.
  lignes[41] = "a1 b2 h=20.0";
  auto sq = squelette(kRectangle, kP, kP);
  sq->LoadFromStringListOutFile(lignes);
  const auto c = colonnesDiverses();
  attendreEgaux(lireParametres(*sq->RetourneSectionDeControle(1)), attendus(c[7]), "middle section");
  EXPECT_FLOAT_EQ(sq->RetourneSectionDeControle(0)->hauteurGu(), 0.2f);
}

TEST(LoadFromStringListOutFile, BadFilesAndShapesAreRefusedAndTheShapeKept) {
  const auto bon = fichier(colonnesDiverses(), 0.8f, 0.5f, 0.2f);
  struct Cas {
    const char* quoi;
    std::vector<std::string> lignes;
  };
  std::vector<Cas> cas;
  cas.push_back({"41 lines", std::vector<std::string>(bon.begin(), bon.begin() + 41)});
  cas.push_back({"no lines", {}});
  // Works on a fresh copy of the good text each time, so a case differs from it in a single row
  // and the refusal can be put down to that row.
  const auto modifie = [&](std::size_t i, const std::string& texte) {
    auto l = bon;
    l[i] = texte;
    return l;
  };
  // After the two dropped characters there is no space left to end the label, so no number can be
  // reached.
  cas.push_back({"label without a space", modifie(16, "D25%6;7;8;9;10;11;12;13;14;15")});
  cas.push_back({"line of two characters", modifie(28, "En")});
  cas.push_back({"nine numbers", modifie(29, "Exit 1 1 1 1 1 1 1 1 1")});
  cas.push_back({"a word for a number", modifie(18, "D75 1 2 3 4 5 6 7 8 9 ten")});
  cas.push_back({"a lone minus sign", modifie(18, "D75 1 2 3 4 5 6 7 8 9 -")});
  cas.push_back({"no height", modifie(39, "1 2 3")});
  cas.push_back({"an empty line read and not used", modifie(10, "")});
  // Heights far outside the sail: the induced sections would run for minutes.
  cas.push_back({"a section far below the foot", modifie(39, "1 2 3-2147483648 50")});
  cas.push_back({"a section far above the head", modifie(37, "1 2 3 756300")});
  // Just past the upper limit: 200 percent itself is accepted by the last test.
  cas.push_back({"a section just above the limit", modifie(41, "7 8 200.5")});
  // Numbers the curves cannot compute with.
  cas.push_back({"a depth too large", modifie(17, "D50% 9 9.5 10333333333333333333333333333 10.5 11 11.5 12 12.5 13 13.5")});
  for (const Cas& c : cas) {
    auto sq = squelette(kRectangle, kP, kP);
    // Gives the shape a control section of its own, so that a refusal after a partial change would
    // show in the snapshot.
    sq->Ajouter_profil(0.4f);
    const std::string avant = bloc(*sq);
    EXPECT_THROW(sq->LoadFromStringListOutFile(c.lignes), ErreurImportProfilMesure) << c.quoi;
    EXPECT_EQ(bloc(*sq), avant) << c.quoi;
  }

  // An edge curve to set that is not cubic: the head's cant curve is not
  // set, so it may be of any kind.
  for (const bool rondDeLaChute : {true, false}) {
    auto sq = squelette(kRectangle, kP, kP);
    // Keeps the ends and direction of the curve it replaces, so that the kind of curve is the only
    // difference.
    const auto parabole = [](const t_courbe& c) {
      return std::make_unique<t_courbe_parabolik>(c.Point1(), c.Point2(), c.vectdir());
    };
    if (rondDeLaChute) {
      (void)sq->contour().chute().Setrond(parabole(sq->contour().chute().rond()));
    } else {
      (void)sq->contour().corne().Setdevers(parabole(sq->contour().corne().devers()));
    }
    const std::string avant = bloc(*sq);
    if (rondDeLaChute) {
      EXPECT_THROW(sq->LoadFromStringListOutFile(bon), ErreurImportProfilMesure);
      EXPECT_EQ(bloc(*sq), avant);
    } else {
      EXPECT_NO_THROW(sq->LoadFromStringListOutFile(bon));
    }
  }
}

TEST(LoadFromStringListOutFile, ErrorsNameTheLine) {
  auto lignes = fichier(colonnesDiverses(), 0.8f, 0.5f, 0.2f);
  lignes[29] = "Exit 1 1 1";
  auto sq = squelette(kRectangle, kP, kP);
  try {
    sq->LoadFromStringListOutFile(lignes);
    FAIL() << "accepted";
  } catch (const ErreurImportProfilMesure& e) {
    EXPECT_NE(std::string(e.what()).find("line 30"), std::string::npos) << e.what();
  }
  // Rebuilt because the row damaged above would otherwise be refused first and hide the height
  // error.
  lignes = fichier(colonnesDiverses(), 0.8f, 0.5f, 0.2f);
  lignes[41] = "7 8 -250";
  try {
    sq->LoadFromStringListOutFile(lignes);
    FAIL() << "accepted";
  } catch (const ErreurImportProfilMesure& e) {
    EXPECT_NE(std::string(e.what()).find("line 42 gives a section height of -250 %"), std::string::npos) << e.what();
  }
}

TEST(LoadFromStringListOutFile, HeightsFromASailBelowTheFootToOneAboveTheHeadAreTaken) {
  auto sq = squelette(kRectangle, kP, kP);
  // Both limits are included: 200 percent gives 2 and -100 percent gives -1.
  sq->LoadFromStringListOutFile(fichier(colonnesDiverses(), 2.0f, 0.5f, -1.0f));
  EXPECT_EQ(sq->RetourneSectionDeControle(0)->hauteurGu(), -1.0f);
  EXPECT_EQ(sq->RetourneSectionDeControle(2)->hauteurCh(), 2.0f);
}

}  // namespace
