/*
 * Checks how PoseTraceInterne lays a polyline into a panel that already holds its outline:
 * extension, cutting, smoothing, densities, and text in place of the line. A case builds a panel
 * with panneau, lays its polyline with poser, then compares what was added. The added points
 * follow the outline's in one flat list, so comparisons start at the outline's point count, 4 for
 * a rectangle and 8 for the U; a wrong start index would shift the expected points.
 */
#include "panels/panel/qb_laizes.h"

#include "geometry/vectors/VectorMath.h"
#include "panels/tests/PanelsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace qb_laizes_traces_test {

namespace {

// The arguments of PoseTraceInterne that the cases change, with the values
// of a plain trace.
struct Options {
  // The values of av and ap end up in DensiteAv and DensiteAp. The lists are borrowed by pointer
  // and must outlive the call to poser; null gives density 0.
  const t_liste_reels* av = nullptr;
  const t_liste_reels* ap = nullptr;
  // At 0 the ends run on to the outline, as far as debut and fin allow; the cases pass -10 to
  // leave the ends in place.
  float prolongation = 0;
  bool lissage = false;
  float rho = 0;
  float rognage = 0;
  std::string texte;
  bool cut = false;
  bool debut = true;
  bool fin = true;
  const t_polygone_2d* contour = nullptr;
  const t_polygone_2d* augmente = nullptr;
  bool sansModification = false;
  bool hautePrecision = true;
  float espacement = -1;
};

// The layer, element, width and colour fixed here are read back by
// EveryPointCarriesTheLineAttributes, so a change has to be made in both places.
void poser(t_ImageBase& p, const std::vector<t_vect2>& pts, const Options& o = {}) {
  p.PoseTraceInterne(t_polygone_2d(pts), o.av, o.ap, o.prolongation, "couche", "element", o.lissage, o.rho, o.rognage,
                     o.texte, o.cut, o.debut, o.fin, 0.5f, t_coulRGB{1, 2, 3}, o.contour, o.augmente,
                     o.sansModification, o.hautePrecision, o.espacement, false);
}

t_ImageBase panneau(const std::vector<t_vect2>& p_contour) {
  t_ImageBase p;
  ajouterContour(p, p_contour);
  return p;
}

// Four corners without a repeated closing point, hence the 4 outline points the cases skip.
const std::vector<t_vect2> kRectangle = {{0, 0}, {10, 0}, {10, 6}, {0, 6}};

// The points after the first p_debut are the lines expected, in order.
void attendreLignes(const t_ImageBase& p, int p_debut, const std::vector<std::vector<t_vect2>>& attendues,
                    std::int32_t p_tipe = kTipeTrace) {
  // A line carries no length of its own: its last point is marked kModeFinLigne and the others
  // kModeSimple. Two lines of two points become simple, end, simple, end.
  std::vector<t_pointAttendu> points;
  for (const auto& ligne : attendues) {
    for (std::size_t j = 0; j < ligne.size(); ++j) {
      points.push_back({p_tipe, j + 1 == ligne.size() ? kModeFinLigne : kModeSimple, ligne[j].x, ligne[j].y});
    }
  }
  attendrePoints(p, p_debut, points);
}

// The line appended after the first p_debut points, as the panel holds it.
std::vector<t_pointKov> ligneUnique(const t_ImageBase& p, int p_debut) {
  std::vector<t_pointKov> ligne;
  for (int i = p_debut; i < p.Count(); ++i) {
    ligne.push_back(p.get_point(i));
    // ASSERT macros need a function returning void, so a misplaced line end is reported by EXPECT
    // and the points are returned all the same.
    EXPECT_EQ(p.get_point(i).Mode == kModeFinLigne, i + 1 == p.Count()) << "one line, ending on the last point";
  }
  return ligne;
}

t_liste_reels reels(const std::vector<float>& v) {
  t_liste_reels l;
  for (float x : v) l.Ajouter(x);
  return l;
}

}  // namespace

// An extension carries on in the direction of the end segment until it meets the outline. The
// oblique case climbs 1 for 1: back from (4, 2) it reaches y = 0 at (2, 0), and on from (6, 4) it
// reaches y = 6 at (8, 6).
TEST(qb_laizesTracesTest, LinesAcrossARectangleAreExtendedAndCutAtTheOutline) {
  struct Cas {
    const char* nom;
    std::vector<t_vect2> trace;
    Options options;
    std::vector<std::vector<t_vect2>> attendu;
  };
  Options sansProlongation;
  sansProlongation.prolongation = -10;
  Options debutSeul;
  debutSeul.fin = false;
  Options sansModification = sansProlongation;
  sansModification.sansModification = true;
  Options coupe = sansProlongation;
  coupe.cut = true;
  const Cas cas[] = {
      {"both ends extended", {{2, 3}, {8, 3}}, {}, {{{0, 3}, {2, 3}, {8, 3}, {10, 3}}}},
      {"not extended", {{2, 3}, {8, 3}}, sansProlongation, {{{2, 3}, {8, 3}}}},
      {"the start alone extended", {{2, 3}, {8, 3}}, debutSeul, {{{0, 3}, {2, 3}, {8, 3}}}},
      {"oblique, out to the bottom and top edges", {{4, 2}, {6, 4}}, {}, {{{2, 0}, {4, 2}, {6, 4}, {8, 6}}}},
      {"leaving the panel, cut at the outline", {{5, 3}, {15, 3}}, sansProlongation, {{{5, 3}, {10, 3}}}},
      {"wholly outside", {{12, 1}, {15, 1}}, sansProlongation, {}},
      {"a single point", {{5, 3}}, {}, {}},
      {"kept whole without modification", {{5, 3}, {15, 3}}, sansModification, {{{5, 3}, {15, 3}}}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_ImageBase p = panneau(kRectangle);
    poser(p, c.trace, c.options);
    attendreLignes(p, 4, c.attendu);
  }
  SCOPED_TRACE("an internal cut");
  // The cut stands apart from the table because its points carry kTipeDecoupe, while the loop
  // above checks for kTipeTrace.
  t_ImageBase p = panneau(kRectangle);
  poser(p, {{2, 3}, {8, 3}}, coupe);
  attendreLignes(p, 4, {{{2, 3}, {8, 3}}}, kTipeDecoupe);
}

TEST(qb_laizesTracesTest, EveryPointCarriesTheLineAttributes) {
  t_ImageBase p = panneau(kRectangle);
  poser(p, {{2, 3}, {8, 3}});
  // 4 outline points, the 2 given and 1 added at each end. ASSERT stops a wrong count before
  // get_point reads past the end; the added points must carry the attributes too.
  ASSERT_EQ(p.Count(), 8);
  for (int i = 4; i < 8; ++i) {
    const t_pointKov q = p.get_point(i);
    EXPECT_EQ(q.LayerIdent.texte(), "couche");
    EXPECT_EQ(q.ElemIdent.texte(), "element");
    EXPECT_EQ(q.Width, 0.5f);
    EXPECT_EQ(q.Couleur, (t_coulRGB{1, 2, 3}));
    EXPECT_EQ(q.DensiteAv, 0.0f) << "no density list";
    EXPECT_EQ(q.DensiteAp, 0.0f);
  }
}

TEST(qb_laizesTracesTest, ALineThatLeavesAndReentersGivesTwoLines) {
  // A U whose notch comes down from the top between x = 10 and x = 20. The
  // crossing at x = 20 sits on an earlier outline segment than the one at
  // x = 10: both must cut the line.
  const std::vector<t_vect2> u = {{0, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 4}, {10, 4}, {10, 10}, {0, 10}};
  Options sansProlongation;
  sansProlongation.prolongation = -10;
  {
    t_ImageBase p = panneau(u);
    poser(p, {{2, 7}, {28, 7}}, sansProlongation);
    attendreLignes(p, 8, {{{2, 7}, {10, 7}}, {{20, 7}, {28, 7}}});
  }
  {
    t_ImageBase p = panneau(u);
    // Extension acts on the two ends of the whole trace, giving x = 0 and x = 30. The ends made by
    // the notch, at 10 and 20, are not carried on.
    poser(p, {{2, 7}, {28, 7}});
    attendreLignes(p, 8, {{{0, 7}, {2, 7}, {10, 7}}, {{20, 7}, {28, 7}, {30, 7}}});
  }
  {
    // An enlarged outline cuts instead of the panel's.
    const t_polygone_2d grand({{-5, -5}, {35, -5}, {35, 15}, {-5, 15}, {-5, -5}});
    Options o = sansProlongation;
    // The notch no longer counts: the line runs over it and past the panel's edge at x = 30, up to
    // 35. grand is passed by address and must live through the call.
    o.augmente = &grand;
    t_ImageBase p = panneau(u);
    poser(p, {{2, 7}, {40, 7}}, o);
    attendreLignes(p, 8, {{{2, 7}, {35, 7}}});
  }
}

TEST(qb_laizesTracesTest, SmallHooksAtTheEndsAreRemovedBeforeExtending) {
  // 12 points from (2, 5) to (8, 5); the start hooks back by 0.011, under
  // the chord / 500.
  std::vector<t_vect2> trace = {{2.005f, 5.01f}};
  // The hook measures about 0.0112 and the chord of about 6 gives a limit of 0.012, so the first
  // point goes. Were it kept, the extension would follow the hook's slope of 2 and reach the top
  // edge near x = 4.5 instead of (0, 5).
  for (int k = 0; k <= 10; ++k) trace.push_back({2 + 0.6f * k, 5});
  t_ImageBase p = panneau({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  poser(p, trace);
  std::vector<t_vect2> attendu = {{0, 5}};
  for (int k = 0; k <= 10; ++k) attendu.push_back({2 + 0.6f * k, 5});
  attendu.push_back({10, 5});
  attendreLignes(p, 4, {attendu});
}

TEST(qb_laizesTracesTest, ATextReplacesTheLineOnBothSidesOfIt) {
  struct Cas {
    const char* nom;
    std::vector<t_vect2> trace;
    std::vector<t_ecriture> attendues;
  };
  // The trace gives the text its start, direction and height: length 1 gives height 1, length 2
  // gives height 2. One baseline lies an eighth of the height off the line, the other a height and
  // an eighth on the far side: from y = 5, 5.125 and 3.875. From y = 0.5 the lower one falls at
  // -0.625, outside the panel. Along y the offsets run in x, 4.75 and 7.25.
  const Cas cas[] = {
      {"along x, both inside", {{2, 5}, {3, 5}}, {{"AB", {2, 5.125f}, 0, 1, 1}, {"AB", {2, 3.875f}, 0, 1, 1}}},
      {"near the bottom edge, the lower one dropped", {{2, 0.5f}, {3, 0.5f}}, {{"AB", {2, 0.625f}, 0, 1, 1}}},
      {"along y",
       {{5, 2}, {5, 4}},
       {{"AB", {4.75f, 2}, static_cast<float>(kPiDouble / 2), 2, 1},
        {"AB", {7.25f, 2}, static_cast<float>(kPiDouble / 2), 2, 1}}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_ImageBase p = panneau({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    Options o;
    o.prolongation = -10;
    o.texte = "AB";
    poser(p, c.trace, o);
    EXPECT_EQ(p.Count(), 4) << "no line points";
    ASSERT_EQ(p.liste_ecriture().Count(), static_cast<int>(c.attendues.size()));
    for (int k = 0; k < p.liste_ecriture().Count(); ++k) {
      const t_ecriture e = p.liste_ecriture().GET_element(k);
      const t_ecriture& a = c.attendues[static_cast<std::size_t>(k)];
      EXPECT_EQ(e.texte, a.texte);
      EXPECT_NEAR(e.position.x, a.position.x, 1e-5);
      EXPECT_NEAR(e.position.y, a.position.y, 1e-5);
      EXPECT_NEAR(e.angleRad, a.angleRad, 1e-6);
      EXPECT_NEAR(e.hauteur, a.hauteur, 1e-6);
      EXPECT_EQ(e.facteur_largeur, a.facteur_largeur);
    }
  }
}

TEST(qb_laizesTracesTest, AZigzagAlongADenseEdgeIsCutAtEveryCrossing) {
  // A hem line weaving across the bottom edge of a panel whose edge holds a
  // point every 12.5 mm: each of its 60 segments crosses the edge once, at
  // its middle (densities halfway); what lies above the edge is kept, a
  // line a tooth.
  std::vector<t_vect2> contour;
  for (int i = 0; i <= 800; ++i) contour.push_back({0.0125f * static_cast<float>(i), 0.0f});
  contour.push_back({10, 6});
  contour.push_back({0, 6});
  std::vector<t_vect2> zigzag;
  std::vector<float> densites;
  for (int i = 0; i <= 60; ++i) {
    // Starting at 0.503 keeps the crossings, at 0.553, 0.653 and so on, off the outline's own
    // points, which lie at multiples of 0.0125.
    zigzag.push_back({0.503f + 0.1f * static_cast<float>(i), i % 2 == 0 ? -0.2f : 0.2f});
    densites.push_back(static_cast<float>(i));
  }
  const t_liste_reels av = reels(densites);
  Options o;
  o.prolongation = -10;
  o.av = &av;
  t_ImageBase p = panneau(contour);
  const int debut = p.Count();
  poser(p, zigzag, o);
  std::vector<std::vector<t_vect2>> attendues;
  std::vector<float> densitesAttendues;
  // Odd points are the teeth inside the panel. For i = 1 the line is (0.553, 0), (0.603, 0.2),
  // (0.653, 0), with densities 0.5, 1 and 1.5, a point's density being its index.
  for (int i = 1; i < 60; i += 2) {
    const auto milieu = [&](int a) { return t_vect2{(zigzag[a].x + zigzag[a + 1].x) / 2, 0.0f}; };
    attendues.push_back({milieu(i - 1), zigzag[static_cast<std::size_t>(i)], milieu(i)});
    densitesAttendues.insert(densitesAttendues.end(), {static_cast<float>(i) - 0.5f, static_cast<float>(i),
                                                       static_cast<float>(i) + 0.5f});
  }
  attendreLignes(p, debut, attendues);
  ASSERT_EQ(p.Count() - debut, static_cast<int>(densitesAttendues.size()));
  for (std::size_t k = 0; k < densitesAttendues.size(); ++k) {
    EXPECT_NEAR(p.get_point(debut + static_cast<int>(k)).DensiteAv, densitesAttendues[k], 1e-4) << k;
  }
}

TEST(qb_laizesTracesTest, DensitiesFollowThePointsAndAShortListIsRefused) {
  {
    // Extended at the start (values repeated), cut at x = 10 (values halfway).
    const t_liste_reels av = reels({1, 3});
    const t_liste_reels ap = reels({2, 4});
    Options o;
    o.av = &av;
    o.ap = &ap;
    o.fin = false;
    t_ImageBase p = panneau(kRectangle);
    poser(p, {{5, 3}, {15, 3}}, o);
    attendreLignes(p, 4, {{{0, 3}, {5, 3}, {10, 3}}});
    // The trace runs from x = 5 to 15, so the cut at 10 is halfway: 1 and 3 give 2, 2 and 4 give
    // 3. The added point at x = 0 repeats 1 and 2.
    const float attenduAv[] = {1, 1, 2};
    const float attenduAp[] = {2, 2, 3};
    for (int k = 0; k < 3; ++k) {
      EXPECT_FLOAT_EQ(p.get_point(4 + k).DensiteAv, attenduAv[k]) << k;
      EXPECT_FLOAT_EQ(p.get_point(4 + k).DensiteAp, attenduAp[k]) << k;
    }
  }
  const t_liste_reels courte = reels({1});
  const t_liste_reels juste = reels({1, 2});
  for (const bool avant : {true, false}) {
    SCOPED_TRACE(avant ? "before" : "after");
    Options o;
    o.av = avant ? &courte : &juste;
    o.ap = avant ? &juste : &courte;
    // The refusal has to come before anything is added, with a text as well as with a line: after
    // both throws the panel still holds its outline alone.
    o.texte = "T";
    t_ImageBase p = panneau(kRectangle);
    EXPECT_THROW(poser(p, {{2, 3}, {8, 3}}, o), std::invalid_argument);
    o.texte.clear();
    EXPECT_THROW(poser(p, {{2, 3}, {8, 3}}, o), std::invalid_argument);
    EXPECT_EQ(p.Count(), 4);
    EXPECT_EQ(p.liste_ecriture().Count(), 0);
  }
}

TEST(qb_laizesTracesTest, ANoisyArcIsSmoothedOntoItsCircle) {
  // 40 points of a circle of radius 10 from 30 to 150 degrees, pushed off it
  // by up to 0.02; each point's density is its x.
  constexpr float kRayon = 10;
  constexpr int kPoints = 40;
  std::vector<t_vect2> arc;
  t_liste_reels densites;
  for (int k = 0; k < kPoints; ++k) {
    const double a = kPiDouble / 6 + (2 * kPiDouble / 3) * k / (kPoints - 1);
    const double r = kRayon + (k == 0 || k == kPoints - 1 ? 0 : 0.02 * std::sin(k * 2.3));
    arc.push_back({static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a))});
    // With density equal to x, a moved or inserted point must carry a density close to its own X,
    // wherever it lies.
    densites.Ajouter(arc.back().x);
  }
  struct Cas {
    const char* nom;
    bool hautePrecision;
    float espacement;
  };
  const Cas cas[] = {{"high precision, spacing 0.2", true, 0.2f},
                     {"high precision, no spacing", true, -1},
                     {"plain, spacing 0.3", false, 0.3f}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_ImageBase p = panneau({{-20, -20}, {20, -20}, {20, 20}, {-20, 20}});
    Options o;
    o.prolongation = -10;
    o.lissage = true;
    o.rho = 2e-3f;
    o.hautePrecision = c.hautePrecision;
    o.espacement = c.espacement;
    o.av = &densites;
    poser(p, arc, o);
    const std::vector<t_pointKov> ligne = ligneUnique(p, 4);
    ASSERT_GT(ligne.size(), 10u);
    EXPECT_NEAR(ligne.front().X, arc.front().x, 1e-4) << "the ends stay";
    EXPECT_NEAR(ligne.back().X, arc.back().x, 1e-4);
    float ecartMax = 0;
    float ecartMilieu = 0;
    float segmentMax = 0;
    for (std::size_t j = 0; j < ligne.size(); ++j) {
      const float ecart = std::fabs(std::hypot(ligne[j].X, ligne[j].Y) - kRayon);
      ecartMax = std::max(ecartMax, ecart);
      // 10 times the cosine of 50 degrees is about 6.43; points with a larger |X| answer to the
      // looser bound of 0.02 alone.
      if (std::fabs(ligne[j].X) < kRayon * std::cos(kPiDouble * 5 / 18)) ecartMilieu = std::max(ecartMilieu, ecart);
      EXPECT_NEAR(ligne[j].DensiteAv, ligne[j].X, 0.05) << "point " << j;
      if (j > 0) {
        segmentMax = std::max(segmentMax, std::hypot(ligne[j].X - ligne[j - 1].X, ligne[j].Y - ligne[j - 1].Y));
      }
    }
    // The noise reached 0.02; away from the ends (50 to 130 degrees) the
    // line keeps within 0.008 of the circle.
    EXPECT_LT(ecartMax, 0.02);
    EXPECT_LT(ecartMilieu, 0.008);
    // The arc is about 20.9 long, so segments of at most 0.3 need some 70 points and those of 0.2
    // some 105, against the 40 given.
    if (c.espacement > 0) {
      EXPECT_LE(segmentMax, c.espacement + 1e-5);
      EXPECT_GT(ligne.size(), arc.size()) << "points were inserted";
    }
  }
}

TEST(qb_laizesTracesTest, ASplineThatCannotBeFittedLeavesTheLineAsItWas) {
  // Without smoothing the spline must pass through the repeated end points
  // of its guide: it cannot, and the line is not laid on its chord instead.
  std::vector<t_vect2> arc;
  for (int k = 0; k < 9; ++k) {
    const double a = kPiDouble / 6 + (2 * kPiDouble / 3) * k / 8;
    arc.push_back({static_cast<float>(10 * std::cos(a)), static_cast<float>(10 * std::sin(a))});
  }
  t_ImageBase p = panneau({{-20, -20}, {20, -20}, {20, 20}, {-20, 20}});
  Options o;
  o.prolongation = -10;
  o.lissage = true;
  // lissage stays on while rho is 0, which is what makes the fit fail. The failure does not
  // surface as an exception: the nine points are laid unsmoothed.
  o.rho = 0;
  poser(p, arc, o);
  attendreLignes(p, 4, {arc});
}

}  // namespace qb_laizes_traces_test
