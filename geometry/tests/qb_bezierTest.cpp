/*
 * Checks cubic Bezier elements, then paths made of them. An element holds four control points, a
 * straight flag and cached samplings; a path owns its elements and addresses their points by
 * integer codes. Path checks mostly build a small path, take a snapshot of its control points,
 * edit it and compare all the points, so unwanted side effects show up too. The samplings feed the
 * measures such as area, length and depth, hence the repeated checks that an edit drops them.
 */
#include "geometry/splines/qb_bezier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Elements live on the heap because a path takes ownership of them through a unique_ptr.
std::unique_ptr<t_element_bezier> element(const t_4_points& p) {
  auto e = std::make_unique<t_element_bezier>();
  for (int i = 0; i < 4; ++i) e->SetPoint(i, p[static_cast<std::size_t>(i)]);
  return e;
}

// The flag is set before the ends, so each end that is placed brings the handles back onto the
// chord. Both handles finish at the middle of the chord, not at its thirds.
std::unique_ptr<t_element_bezier> droit(const t_vect2& a, const t_vect2& b) {
  auto e = std::make_unique<t_element_bezier>();
  e->SetSegment(true);
  e->SetPoint(0, a);
  e->SetPoint(3, b);
  return e;
}

// Elements are appended as given: ends that do not meet are left apart, which the gap check on
// translation relies on.
t_bezier chemin(const std::vector<t_4_points>& elements) {
  t_bezier b;
  for (const t_4_points& p : elements) b.ajoute(element(p));
  return b;
}

// Three curved elements joined at (3, 0) and (6, 0).
t_bezier trois() {
  // The anchors all lie on y = 0 and the handles on both sides of a junction are aligned, so the
  // direction is continuous at (3, 0) and (6, 0).
  return chemin({{{{0, 0}, {1, 1}, {2, 1}, {3, 0}}},
                 {{{3, 0}, {4, -1}, {5, -1}, {6, 0}}},
                 {{{6, 0}, {7, 1}, {8, 1}, {9, 0}}}});
}

// Counter-clockwise unit square, closed: four straight elements.
t_bezier carre() {
  // Five points with the first repeated give four elements. The ends already meet, so setting the
  // flag is enough.
  t_polygone_2d p({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
  t_bezier b;
  b.initialise_from_poly(p);
  b.SetFerme(true);
  return b;
}

// The arch P0 (0, 0), P1 (0, 1), P2 (1, 1), P3 (1, 0): B(t) = (3(1-t)t^2 + t^3, 3t(1-t)).
const t_4_points kArche{{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};

void attendrePoint(const t_vect2& obtenu, const t_vect2& attendu, float tol = 1e-5f) {
  EXPECT_NEAR(obtenu.x, attendu.x, tol);
  EXPECT_NEAR(obtenu.y, attendu.y, tol);
}

// Returns the control points by value, so a snapshot taken before an edit is still intact
// afterwards.
std::vector<t_4_points> points(const t_bezier& b) {
  std::vector<t_4_points> r;
  for (int k = 0; k < b.Count(); ++k) {
    t_4_points p;
    for (int i = 0; i < 4; ++i) p[static_cast<std::size_t>(i)] = b.GET_element(k)->GetPoint(i);
    r.push_back(p);
  }
  return r;
}

void attendrePoints(const t_bezier& b, const std::vector<t_4_points>& attendu, float tol = 1e-5f) {
  const auto obtenu = points(b);
  // A fatal assertion leaves only this helper, not the calling test; its purpose is to protect the
  // indexing below.
  ASSERT_EQ(obtenu.size(), attendu.size());
  for (std::size_t k = 0; k < obtenu.size(); ++k) {
    for (std::size_t i = 0; i < 4; ++i) {
      SCOPED_TRACE("element " + std::to_string(k) + " point " + std::to_string(i));
      attendrePoint(obtenu[k][i], attendu[k][i], tol);
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Element

TEST(ElementBezier, SamplingsOfCurvedAndStraightElements) {
  auto e = element(kArche);
  // A sampling has one point more than the precision: 50 steps give 51 points.
  EXPECT_EQ(e->Polygone().Count(), 51);
  EXPECT_EQ(e->Polygone_precis().Count(), 51);
  e->SetSegment(true);
  // Once straight, the element needs only its two ends in the ordinary sampling, while the precise
  // one keeps 51 points. Index 25 is then t = 0.5, the middle of the chord.
  ASSERT_EQ(e->Polygone().Count(), 2);
  attendrePoint(e->Polygone()[0], {0, 0});
  attendrePoint(e->Polygone()[1], {1, 0});
  ASSERT_EQ(e->Polygone_precis().Count(), 51);
  attendrePoint(e->Polygone_precis()[25], {0.5f, 0});
}

TEST(ElementBezier, StraightElementKeepsItsHandlesOnTheChord) {
  t_element_bezier e;
  e.SetPoint(3, {3, 0});
  // Setting the flag puts the handles at the thirds of the chord, here (1, 0) and (2, 0).
  e.SetSegment(true);
  attendrePoint(e.GetPoint(1), {1, 0});
  attendrePoint(e.GetPoint(2), {2, 0});

  e.SetPoint(1, {5, 5});  // ignored
  e.SetPoint(2, {5, 5});
  attendrePoint(e.GetPoint(1), {1, 0});
  attendrePoint(e.GetPoint(2), {2, 0});

  // Moving an end of a straight element places both handles at the middle, (2, 1) for the chord
  // (0, 0)-(4, 2), unlike the thirds that setting the flag gives.
  e.SetPoint(3, {4, 2});
  attendrePoint(e.GetPoint(3), {4, 2});
  attendrePoint(e.GetPoint(1), {2, 1});
  attendrePoint(e.GetPoint(2), {2, 1});

  // Clearing the flag straightens too; then the handles move freely.
  e.SetSegment(false);
  attendrePoint(e.GetPoint(1), {4.0f / 3, 2.0f / 3});
  e.SetPoint(1, {5, 5});
  attendrePoint(e.GetPoint(1), {5, 5});
}

TEST(ElementBezier, EvaluationKnownValuesAndExactEnds) {
  // These coordinates have no exact binary form, so a weighted sum could miss them by a rounding
  // error. The strict comparison requires t = 0 and t = 1 to give back the end points themselves.
  auto e = element({{{0.1f, 0.7f}, {0.3f, 1.9f}, {1.3f, 1.1f}, {1.7f, 0.3f}}});
  EXPECT_EQ(e->coordonnees(0.0f), (t_vect2{0.1f, 0.7f}));
  EXPECT_EQ(e->coordonnees(1.0f), (t_vect2{1.7f, 0.3f}));

  auto a = element(kArche);
  struct Cas {
    float t;
    t_vect2 attendu;
  };
  // For t = 0.25: x = 3 * 0.75 * 0.0625 + 0.015625 = 0.15625 and y = 3 * 0.25 * 0.75 = 0.5625.
  for (const Cas& c : {Cas{0.25f, {0.15625f, 0.5625f}}, Cas{0.5f, {0.5f, 0.75f}}, Cas{0.75f, {0.84375f, 0.5625f}}}) {
    attendrePoint(a->coordonnees(c.t), c.attendu);
  }
  // NaN compares false with both bounds, so a plain test for "below 0 or above 1" would let it
  // through.
  for (const float t : {-0.01f, 1.01f, kNaN}) EXPECT_THROW(a->coordonnees(t), std::out_of_range) << t;
}

TEST(ElementBezier, CachesFollowPointsNotPrecision) {
  auto e = element(kArche);
  attendrePoint(e->Polygone()[25], {0.5f, 0.75f});
  // The first read filled the cache; each write must drop it. With both handles at y = 2 the top
  // is 3/8 * (2 + 2) = 1.5.
  e->SetPoint(1, {0, 2});
  e->SetPoint(2, {1, 2});
  attendrePoint(e->Polygone()[25], {0.5f, 1.5f});
  attendrePoint(e->coordonnees(0.5f), {0.5f, 1.5f});

  // A new precision waits for the next rebuild.
  e->SetPrecision(10);
  EXPECT_EQ(e->Polygone().Count(), 51);
  e->invalider();
  EXPECT_EQ(e->Polygone().Count(), 11);
  EXPECT_EQ(e->Polygone_precis().Count(), 11);
  EXPECT_THROW(e->SetPrecision(0), std::invalid_argument);
  EXPECT_THROW(e->SetPrecision(precisionBezierMax + 1), std::invalid_argument);
  // Refused values leave the last accepted precision in place.
  EXPECT_EQ(e->precision(), 10);
}

TEST(ElementBezier, RefusesBadIndicesAndPoints) {
  t_element_bezier e;
  for (const int i : {-1, 4}) {
    EXPECT_THROW(e.GetPoint(i), std::out_of_range);
    EXPECT_THROW(e.SetPoint(i, {1, 1}), std::out_of_range);
  }
  EXPECT_THROW(e.SetPoint(0, {kNaN, 0}), std::invalid_argument);
  EXPECT_THROW(e.SetPoint(3, {0, std::numeric_limits<float>::infinity()}), std::invalid_argument);
  // A refused write leaves the point as it was, here at the origin where a new element starts.
  EXPECT_EQ(e.GetPoint(0), (t_vect2{0, 0}));
  EXPECT_EQ(e.GetPoint(3), (t_vect2{0, 0}));
}

TEST(ElementBezier, NearestParameterAndDistance) {
  auto a = element(kArche);
  // Samples are 0.02 apart in t, so an error below 1e-6 means that the search goes on between
  // samples.
  EXPECT_NEAR(a->temps_correspondant(a->coordonnees(0.3f)), 0.3f, 1e-6f);
  // A target lying before the start gets the parameter of the end point itself, not a negative
  // one.
  EXPECT_EQ(a->temps_correspondant({-5, 0}), 0.0f);
  EXPECT_THROW(a->temps_correspondant({kNaN, 0}), std::invalid_argument);
  EXPECT_NEAR(a->distanceP({0.5f, 0.75f}), 0.0f, 1e-5f);
  EXPECT_NEAR(a->distanceP({0.5f, 2.0f}), 1.25f, 1e-5f);
  EXPECT_THROW(a->distanceP({0, kNaN}), std::invalid_argument);

  struct Cas {
    t_vect2 a, b, p;
    float attendu;
  };
  // Beyond an end, the distance is taken to that end and not to the prolonged line: from (7, 4) to
  // (4, 0) it is 5, where the line would give 4.
  const Cas cas[] = {
      {{0, 0}, {4, 0}, {2, 3}, 3},  {{0, 0}, {4, 0}, {-3, 4}, 5}, {{0, 0}, {4, 0}, {7, 4}, 5},
      {{0, 0}, {4, 0}, {4, 0}, 0},  {{0, 0}, {4, 0}, {2, -1}, 1},
      {{1, 1}, {1, 1}, {4, 5}, 5},  // a collapsed element is its point
  };
  for (const Cas& c : cas) EXPECT_NEAR(droit(c.a, c.b)->distanceP(c.p), c.attendu, 1e-5f);
}

TEST(ElementBezier, StraightnessTests) {
  struct Cas {
    t_4_points p;
    bool segment;
    bool rectiligne;
    bool horizontal;
  };
  // Straightness depends on how far the handles stray from the line of the chord: 0.0005 passes,
  // 0.002 does not. The last column follows the heights of the two ends alone, which is why the
  // curved arch has true there.
  const Cas cas[] = {
      {kArche, false, false, true},
      {kArche, true, true, true},
      {{{{0, 0}, {0.5f, 0.0005f}, {2, 0}, {1, 0}}}, false, true, true},  // beyond the chord still counts
      {{{{0, 0}, {0.5f, 0.002f}, {0.7f, 0}, {1, 0}}}, false, false, true},
      {{{{0, 0}, {1, 1}, {2, 2}, {3, 3}}}, false, true, false},
      {{{{0, 0}, {0, 0}, {0, 0}, {0, 0}}}, false, true, true},
      {{{{0, 0}, {0, 0}, {0, 0}, {0, 1}}}, false, true, false},
      {{{{0, 0}, {0, 0}, {0, 0}, {1, 0.00005f}}}, false, true, true},
      {{{{0, 0}, {0, 0}, {0, 0}, {1, 0.001f}}}, false, true, false},
  };
  for (const Cas& c : cas) {
    auto e = element(c.p);
    // Setting the flag pulls the handles of the arch onto its chord, which makes it straight.
    if (c.segment) e->SetSegment(true);
    EXPECT_EQ(e->estRectiligne(), c.rectiligne);
    EXPECT_EQ(e->estRectiligneEtHorizontal(), c.horizontal);
  }

  // The chord is about 1e-4 long. It passes at 1e-7 and fails at 1e-9, so the limit is compared
  // with the squared length, about 1e-8.
  auto court = droit({1, 1}, {1.0001f, 1});
  EXPECT_TRUE(court->IsPoint(1e-7f));
  EXPECT_FALSE(court->IsPoint(1e-9f));
  auto courbe = element({{{1, 1}, {1, 1}, {1, 1}, {1, 1}}});
  EXPECT_FALSE(courbe->IsPoint(1.0f));  // only straight elements collapse
  EXPECT_NEAR(element(kArche)->distanceCorde(), 1.0f, 1e-6f);
  attendrePoint(element(kArche)->get_centre(), {0.5f, 0.5f});
}

TEST(ElementBezier, ReverseMirrorAndCopy) {
  auto e = element({{{0, 0}, {1, 1}, {3, 2}, {4, 0}}});
  // The arguments come in the order P0 before, P0 after, P3 before, P3 after. Reversal swaps the
  // pairs of the two ends but keeps the order within each pair: (1, 2, 3, 4) becomes (3, 4, 1, 2).
  e->SetDensites(1, 2, 3, 4);
  e->SetPrecision(20);

  // Copied before the reversal, so the later symmetry checks work on the original direction. The
  // precision travels with the copy: 20 steps, 21 points.
  t_element_bezier copie(*e);
  EXPECT_EQ(copie.precision(), 20);
  EXPECT_EQ(copie.DensiteP3Av(), 3.0f);
  EXPECT_EQ(copie.Polygone().Count(), 21);

  e->inverser();
  EXPECT_EQ(e->GetPoint(0), (t_vect2{4, 0}));
  EXPECT_EQ(e->GetPoint(1), (t_vect2{3, 2}));
  EXPECT_EQ(e->GetPoint(2), (t_vect2{1, 1}));
  EXPECT_EQ(e->GetPoint(3), (t_vect2{0, 0}));
  EXPECT_EQ(e->DensiteP0Av(), 3.0f);
  EXPECT_EQ(e->DensiteP0Ap(), 4.0f);
  EXPECT_EQ(e->DensiteP3Av(), 1.0f);
  EXPECT_EQ(e->DensiteP3Ap(), 2.0f);
  attendrePoint(e->Polygone()[0], {4, 0});

  copie.Symetrise(true);  // P2 mirrors P1 (1, 1) across the bisector x = 2
  attendrePoint(copie.GetPoint(2), {3, 1});
  // In the other direction P1 is rebuilt from P2: the mirror of x = 3.5 across x = 2 is 0.5.
  copie.SetPoint(2, {3.5f, 2});
  copie.Symetrise(false);
  attendrePoint(copie.GetPoint(1), {0.5f, 2});

  t_element_bezier cible;
  cible = copie;  // transferer
  EXPECT_EQ(cible.GetPoint(1), copie.GetPoint(1));
  EXPECT_EQ(cible.precision(), 20);
}

// ---------------------------------------------------------------------------
// Path: elements and point codes

TEST(Bezier, CreateCopyAndTransfer) {
  t_bezier vide;
  EXPECT_EQ(vide.Count(), 0);
  // An empty path answers a null pointer whatever the index, whereas a path with elements throws
  // for an index out of range. Callers have to handle both.
  EXPECT_EQ(vide.GET_element(0), nullptr);
  EXPECT_EQ(vide.GET_element(-3), nullptr);
  EXPECT_EQ(vide.Couleur(), (t_coulRGB{100, 100, 100}));
  EXPECT_FALSE(vide.ferme());
  EXPECT_EQ(vide.precision(), 0);

  t_bezier b = trois();
  b.SetFerme(true);
  b.SetLayerIdent("Cut");
  b.SetWidth(2.5f);
  b.SetCouleur({1, 2, 3});
  b.SetPrecision(7);
  b.tout_select();
  EXPECT_THROW(b.GET_element(3), std::out_of_range);
  EXPECT_THROW(b.GET_element(-1), std::out_of_range);

  const t_bezier copie(b);
  attendrePoints(copie, points(b));
  EXPECT_NE(copie.GET_element(0), b.GET_element(0));
  EXPECT_TRUE(copie.ferme());
  EXPECT_EQ(copie.LayerIdent(), "Cut");
  EXPECT_EQ(copie.Width(), 2.5f);
  EXPECT_EQ(copie.Couleur(), (t_coulRGB{1, 2, 3}));
  // The path's precision of 7 and its selection are not copied; the new path starts with 0 and no
  // selected point.
  EXPECT_EQ(copie.precision(), 0);
  EXPECT_EQ(copie.ind_pt_select().Count(), 0);

  // transferer keeps the target's own element objects.
  for (const int n : {1, 5}) {
    t_bezier cible;
    for (int i = 0; i < n; ++i) cible.ajoute(element(kArche));
    const t_element_bezier* premier = cible.GET_element(0);
    cible = b;
    EXPECT_EQ(cible.GET_element(0), premier);
    attendrePoints(cible, points(b));
    EXPECT_EQ(cible.LayerIdent(), "Cut");
    EXPECT_EQ(cible.Polygone().Count(), b.Polygone().Count());
  }
}

TEST(Bezier, SetElementHandsBackTheReplacedOne) {
  t_bezier b = trois();
  const t_element_bezier* ancien = b.GET_element(1);
  // The path gives up ownership of the replaced element, which now belongs to the caller.
  auto rendu = b.SET_element(1, element(kArche));
  EXPECT_EQ(rendu.get(), ancien);
  EXPECT_EQ(b.GET_element(1)->GetPoint(1), (t_vect2{0, 1}));
  // An index past the end appends, and there is then no old element to return.
  EXPECT_EQ(b.SET_element(7, element(kArche)), nullptr);
  EXPECT_EQ(b.Count(), 4);
  EXPECT_THROW(b.SET_element(-1, element(kArche)), std::out_of_range);
  EXPECT_THROW(b.SET_element(0, nullptr), std::invalid_argument);
  EXPECT_THROW(b.ajoute(nullptr), std::invalid_argument);
}

TEST(Bezier, GetPointByCode) {
  const t_bezier b = trois();
  struct Cas {
    int code;
    t_vect2 attendu;
  };
  // From 10 on, the tens give the junction k and the units the point: 0 or 5 the anchor, 1 or 6
  // the incoming handle, 2 or 7 the outgoing one. Code 21 is thus P2 of element 1, (5, -1). Past
  // the last junction, reads give the end point and the outer handles. A code that names nothing
  // reads as (0, 0), which looks just like a real point at the origin.
  const Cas cas[] = {
      {0, {0, 0}},   {5, {0, 0}},   {1, {9, 0}},   {8, {9, 0}},   {3, {1, 1}},   {4, {8, 1}},
      {10, {3, 0}},  {15, {3, 0}},  {11, {2, 1}},  {16, {2, 1}},  {12, {4, -1}}, {17, {4, -1}},
      {20, {6, 0}},  {21, {5, -1}}, {22, {7, 1}},  {30, {9, 0}},  {35, {9, 0}},  {31, {8, 1}},
      {32, {1, 1}},  {47, {1, 1}},  {40, {9, 0}},  {2, {0, 0}},   {6, {0, 0}},   {7, {0, 0}},
      {9, {0, 0}},   {13, {0, 0}},  {18, {0, 0}},  {19, {0, 0}},  {-10, {0, 0}},
  };
  for (const Cas& c : cas) EXPECT_EQ(b.GetPoint(c.code), c.attendu) << "code " << c.code;
  EXPECT_EQ(t_bezier().GetPoint(0), (t_vect2{0, 0}));
}

TEST(Bezier, SetPointByCode) {
  const t_vect2 Q{10, 20};
  struct Ecrit {
    int element, indice;
    t_vect2 point;
  };
  struct Cas {
    int code;
    std::vector<Ecrit> ecrits;
  };
  // An anchor code ending in 0 carries the neighbouring handles along. With code 10 the junction
  // goes from (3, 0) to (10, 20), a shift of (7, 20), so (2, 1) becomes (9, 21) and (4, -1)
  // becomes (11, 19). Codes 5 above the first move the anchor alone.
  const std::vector<Cas> cas = {
      {0, {{0, 0, Q}, {0, 1, {11, 21}}}},
      {5, {{0, 0, Q}}},
      {1, {{2, 3, Q}, {2, 2, {9, 21}}}},
      {8, {{2, 3, Q}}},
      {3, {{0, 1, Q}}},
      {4, {{2, 2, Q}}},
      {10, {{0, 2, {9, 21}}, {0, 3, Q}, {1, 0, Q}, {1, 1, {11, 19}}}},
      {15, {{0, 3, Q}, {1, 0, Q}}},
      {16, {{0, 2, Q}}},
      {17, {{1, 1, Q}}},
      {25, {{1, 3, Q}, {2, 0, Q}}},
      // The end junction answers as the end point and the outer handles.
      {30, {{2, 3, Q}, {2, 2, {9, 21}}}},
      {35, {{2, 3, Q}}},
      {31, {{2, 2, Q}}},
      {36, {{2, 2, Q}}},
      {32, {{0, 1, Q}}},
      {37, {{0, 1, Q}}},
      // Codes that name no point.
      {2, {}}, {6, {}}, {7, {}}, {9, {}}, {13, {}}, {14, {}}, {18, {}}, {29, {}}, {33, {}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE("code " + std::to_string(c.code));
    t_bezier b = trois();
    auto attendu = points(b);
    // Only the listed writes are applied to the snapshot, so the final comparison also proves that
    // the other points did not move.
    for (const Ecrit& w : c.ecrits) {
      attendu[static_cast<std::size_t>(w.element)][static_cast<std::size_t>(w.indice)] = w.point;
    }
    b.SetPoint(c.code, Q);
    attendrePoints(b, attendu);
  }
}

TEST(Bezier, SetPointRefusalsChangeNothing) {
  t_bezier b = trois();
  const auto avant = points(b);
  // Code 40 can be read on this path but not written: writing is stricter than reading.
  EXPECT_THROW(b.SetPoint(40, {1, 1}), std::out_of_range);
  EXPECT_THROW(b.SetPoint(-10, {1, 1}), std::out_of_range);
  EXPECT_THROW(b.SetPoint(10, {kNaN, 1}), std::invalid_argument);
  // A displacement that overflows is refused before the first write.
  b.SetPoint(3, {3e38f, 0});
  const auto avantDebordement = points(b);
  // The handle at 3e38 would be shifted by another 3e38, beyond the largest float. The anchor
  // alone could have moved, so the comparison that follows would reveal a partial write.
  EXPECT_THROW(b.SetPoint(0, {3e38f, 0}), std::invalid_argument);
  attendrePoints(b, avantDebordement);
  b.SetPoint(3, {1, 1});
  attendrePoints(b, avant);

  t_bezier vide;
  // On an empty path these writes do nothing and do not throw.
  vide.SetPoint(10, {1, 1});  // nothing to move
  vide.SetPoint(0, {1, 1});
  EXPECT_EQ(vide.Count(), 0);
}

TEST(Bezier, JunctionMovesKeepStraightElementsStraight) {
  t_bezier b;
  b.ajoute(droit({0, 0}, {3, 0}));
  b.ajoute(element({{{3, 0}, {4, 1}, {5, 1}, {6, 0}}}));
  // The curved side carries its handle along by (0, 3), from (4, 1) to (4, 4). The straight side
  // does not: its handles are placed again at the middle of the new chord (0, 0)-(3, 3).
  b.SetPoint(10, {3, 3});
  EXPECT_TRUE(b.GET_element(0)->Segment());
  attendrePoint(b.GET_element(0)->GetPoint(1), {1.5f, 1.5f});
  attendrePoint(b.GET_element(0)->GetPoint(2), {1.5f, 1.5f});
  attendrePoint(b.GET_element(1)->GetPoint(1), {4, 4});
  b.SetPoint(11, {0, 0});  // the straight element's handle cannot move
  attendrePoint(b.GET_element(0)->GetPoint(2), {1.5f, 1.5f});
}

TEST(Bezier, TurningHandleMovesKeepAngleAndRatio) {
  // Junction at the origin: incoming handle (-1, 0), outgoing (0, 2).
  auto nouveau = [](const t_vect2& entrant, const t_vect2& sortant) {
    return chemin({{{{-3, 0}, {-2, 0}, entrant, {0, 0}}}, {{{0, 0}, sortant, {1, 2}, {2, 0}}}});
  };
  struct Cas {
    t_vect2 entrant, sortant;
    int code;
    t_vect2 Q;
    t_vect2 entrantAttendu, sortantAttendu;
  };
  // In the first row the incoming handle turns a quarter turn counter-clockwise, from (-1, 0) to
  // (0, -1), at the same length. The outgoing one follows with the same turn, from (0, 2) to (-2,
  // 0). A handle of no length has no angle to turn from, hence the last two rows.
  const Cas cas[] = {
      {{-1, 0}, {0, 2}, 11, {0, -1}, {0, -1}, {-2, 0}},
      {{-1, 0}, {0, 2}, 12, {2, 0}, {0, 1}, {2, 0}},
      // A followed handle of no length: the handle moves alone.
      {{0, 0}, {0, 2}, 11, {0, -1}, {0, -1}, {0, 2}},
      {{-1, 0}, {0, 0}, 12, {2, 0}, {-1, 0}, {2, 0}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE("code " + std::to_string(c.code));
    t_bezier b = nouveau(c.entrant, c.sortant);
    b.SetPoint(c.code, c.Q);
    attendrePoint(b.GetPoint(11), c.entrantAttendu);
    attendrePoint(b.GetPoint(12), c.sortantAttendu);
  }
}

TEST(Bezier, InsertionCollapsesOntoTheJunction) {
  t_bezier b = trois();
  // The shape of the inserted element is discarded: its four points become the junction (3, 0), so
  // the path stays continuous and looks unchanged until the new anchor is moved.
  b.insere(1, element(kArche));
  ASSERT_EQ(b.Count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(b.GET_element(1)->GetPoint(i), (t_vect2{3, 0}));
  EXPECT_EQ(b.GET_element(2)->GetPoint(1), (t_vect2{4, -1}));

  // An index past the end counts as the end, and the element collapses onto the last point, (9,
  // 0).
  b.insere(9, element(kArche));
  ASSERT_EQ(b.Count(), 5);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(b.GET_element(4)->GetPoint(i), (t_vect2{9, 0}));
  EXPECT_THROW(b.insere(-1, element(kArche)), std::out_of_range);

  // Nothing before it in an empty path: its ends stay, its handles straighten.
  t_bezier vide;
  // The handles go to the thirds of the chord (1, 2)-(4, 2), so the first is at (2, 2).
  vide.insere(3, element({{{1, 2}, {5, 5}, {5, 5}, {4, 2}}}));
  attendrePoint(vide.GetPoint(0), {1, 2});
  attendrePoint(vide.GetPoint(3), {2, 2});

  t_bezier c = trois();
  // Only the last point is adjusted: (100, 100) is replaced by the start of the path, and the
  // handles keep their places.
  c.insere_au_debut_sans_modifier(element({{{-5, 0}, {-4, 1}, {-3, 1}, {100, 100}}}));
  attendrePoints(c, {{{{-5, 0}, {-4, 1}, {-3, 1}, {0, 0}}}, points(trois())[0], points(trois())[1],
                     points(trois())[2]});
  t_bezier seul;
  seul.insere_au_debut_sans_modifier(element({{{0, 0}, {5, 5}, {5, 5}, {3, 0}}}));
  attendrePoint(seul.GetPoint(3), {1, 0});

  t_bezier d = trois();
  d.insere_au_debut(element(kArche));
  EXPECT_EQ(d.Count(), 4);
  EXPECT_EQ(d.GetPoint(3), (t_vect2{0, 1}));
}

TEST(Bezier, AppendAndPrependPaths) {
  t_bezier b = trois();
  // The path is its own source here. A loop bounded by the live count would chase the elements it
  // adds and not end.
  b.AjouteBezier(b);
  EXPECT_EQ(b.Count(), 6);
  // Appended elements are not moved to join: this one starts at (0, 0) although the one before it
  // ends at (9, 0).
  EXPECT_EQ(b.GET_element(3)->GetPoint(0), (t_vect2{0, 0}));
  t_bezier a = chemin({kArche});
  a.InsereBezierAuDebut(trois());
  EXPECT_EQ(a.Count(), 4);
  EXPECT_EQ(a.GET_element(2)->GetPoint(3), (t_vect2{9, 0}));
  EXPECT_EQ(a.GET_element(3)->GetPoint(1), (t_vect2{0, 1}));
  a.InsereBezierAuDebut(a);
  EXPECT_EQ(a.Count(), 8);
}

TEST(Bezier, FromPolyline) {
  t_bezier b = trois();
  b.SetLayerIdent("L");
  // The elements are replaced, while attributes such as the layer name stay. Each handle sits at
  // the middle of its side, hence (2, 1) on the second one.
  b.initialise_from_poly(t_polygone_2d({{0, 0}, {2, 0}, {2, 2}}));
  ASSERT_EQ(b.Count(), 2);
  EXPECT_TRUE(b.GET_element(1)->Segment());
  attendrePoint(b.GetPoint(10), {2, 0});
  attendrePoint(b.GetPoint(12), {2, 1});
  EXPECT_EQ(b.LayerIdent(), "L");

  // The points are checked before the old elements are dropped, so a refusal leaves the path
  // whole. A single point is accepted, but gives no side and empties the path.
  EXPECT_THROW(b.initialise_from_poly(t_polygone_2d({{0, 0}, {kNaN, 0}})), std::invalid_argument);
  EXPECT_EQ(b.Count(), 2);
  b.initialise_from_poly(t_polygone_2d({{0, 0}}));
  EXPECT_EQ(b.Count(), 0);

  // Its own sampling as the source.
  t_bezier c = trois();
  // The argument comes from the path being rebuilt, so it has to survive the replacement of the
  // elements. Three curved elements give 3 * 50 + 1 = 151 samples, hence 150 sides.
  c.initialise_from_poly(c.Polygone());
  EXPECT_EQ(c.Count(), 150);
}

TEST(Bezier, NearestPointsAndNeighbourCodes) {
  const t_bezier b = trois();
  // Only anchors compete, not points along the curve: the answer is the junction (3, 0) itself.
  EXPECT_EQ(b.pointLePlusProche({3.2f, 0.5f}), (t_vect2{3, 0}));
  EXPECT_EQ(b.pointLePlusProche({20, 0}), (t_vect2{9, 0}));
  EXPECT_EQ(b.indicePointLePlusProche({8.9f, 0}), 20);  // the end point is no candidate
  EXPECT_EQ(b.indicePointLePlusProche({-1, 0}), 0);
  // For an empty path the point is a far-off marker, but the code is 0, which is also a valid
  // answer; test the count first.
  EXPECT_EQ(t_bezier().pointLePlusProche({0, 0}), (t_vect2{1e10f, 1e10f}));
  EXPECT_EQ(t_bezier().indicePointLePlusProche({0, 0}), 0);

  struct Cas {
    int code;
    bool ferme;
    int suivant, precedent;
  };
  // On an open path the anchors run 0, 10, 20, 1 and then back to 0. On a closed one, codes 0 and
  // 1 name the same place, so both have 10 after them and 20 before.
  const Cas cas[] = {
      {0, false, 10, 1}, {0, true, 10, 20}, {1, false, 0, 20}, {1, true, 10, 20},
      {10, false, 20, 0}, {20, false, 1, 10}, {5, false, 10, 1}, {8, false, 10, 20},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(b.IndicePtSuivant(c.code, c.ferme), c.suivant) << c.code;
    EXPECT_EQ(b.IndicePtPrecedent(c.code, c.ferme), c.precedent) << c.code;
  }
  EXPECT_EQ(t_bezier().IndicePtPrecedent(0, true), 0);
  EXPECT_EQ(b.IndicePtSuivant(-30, false), 10);
}

// ---------------------------------------------------------------------------
// Transforms

TEST(Bezier, TransformsMoveEveryControlPoint) {
  using Fn = t_vect2 (*)(t_vect2);
  struct Cas {
    const char* nom;
    void (*appliquer)(t_bezier&);
    Fn attendu;
  };
  // Translation subtracts its arguments. RotationHoriz turns about its first point until the
  // direction to the second is horizontal: (1, 3) goes to (3, 1). Rotation3pts turns about its
  // first point by the angle from the second to the third. In ChangeEchelle the case of the letter
  // matters: 'X' scales x, but 'x' scales y.
  const Cas cas[] = {
      {"Translation", [](t_bezier& b) { b.Translation(1, 2); }, [](t_vect2 p) { return t_vect2{p.x - 1, p.y - 2}; }},
      {"Pivote", [](t_bezier& b) { b.Pivote(kPi / 2); }, [](t_vect2 p) { return t_vect2{-p.y, p.x}; }},
      {"RotationAngleRefOrigine", [](t_bezier& b) { b.RotationAngleRefOrigine(-kPi / 2); },
       [](t_vect2 p) { return t_vect2{p.y, -p.x}; }},
      {"RotationHoriz", [](t_bezier& b) { b.RotationHoriz({1, 1}, {1, 3}); },
       [](t_vect2 p) { return t_vect2{1 + (p.y - 1), 1 - (p.x - 1)}; }},
      {"Rotation3pts", [](t_bezier& b) { b.Rotation3pts({1, 0}, {2, 0}, {1, 1}); },
       [](t_vect2 p) { return t_vect2{1 - p.y, p.x - 1}; }},
      {"SymetrieX", [](t_bezier& b) { b.SymetrieX(2); }, [](t_vect2 p) { return t_vect2{p.x, 4 - p.y}; }},
      {"SymetrieY", [](t_bezier& b) { b.SymetrieY(-1); }, [](t_vect2 p) { return t_vect2{-2 - p.x, p.y}; }},
      {"ChangeEchelle X", [](t_bezier& b) { b.ChangeEchelle('X', 2); },
       [](t_vect2 p) { return t_vect2{2 * p.x, p.y}; }},
      {"ChangeEchelle x", [](t_bezier& b) { b.ChangeEchelle('x', 3); },
       [](t_vect2 p) { return t_vect2{p.x, 3 * p.y}; }},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_bezier b = trois();
    auto attendu = points(b);
    for (auto& e : attendu) {
      for (auto& p : e) p = c.attendu(p);
    }
    (void)b.Polygone();  // fills the cache that the transform must drop
    c.appliquer(b);
    attendrePoints(b, attendu, 1e-5f);
    attendrePoint(b.Polygone()[0], attendu[0][0]);
  }
}

TEST(Bezier, TransformEdgeCases) {
  // Elements that do not join keep their gap.
  t_bezier ecart = chemin({{{{0, 0}, {1, 1}, {2, 1}, {3, 0}}}, {{{5, 0}, {6, 1}, {7, 1}, {8, 0}}}});
  ecart.Translation(-1, 0);
  EXPECT_EQ(ecart.GET_element(0)->GetPoint(3), (t_vect2{4, 0}));
  EXPECT_EQ(ecart.GET_element(1)->GetPoint(0), (t_vect2{6, 0}));

  // Straight elements stay straight.
  t_bezier c = carre();
  c.Pivote(0.3f);
  EXPECT_TRUE(c.GET_element(2)->estRectiligne());
  EXPECT_NEAR(c.surface(), 1.0f, 1e-5f);

  // The width scales even without points; a non-finite transform is refused.
  t_bezier vide;
  vide.SetWidth(2);
  vide.ChangeEchelle('X', 3);
  EXPECT_EQ(vide.Width(), 6.0f);
  t_bezier b = trois();
  b.SetWidth(1.5f);
  // The width follows the factor whichever axis is scaled: 1.5 * 2 = 3.
  b.ChangeEchelle('y', 2);
  EXPECT_EQ(b.Width(), 3.0f);
  b.ChangeEchelle('y', 0.5f);
  const auto avant = points(b);
  EXPECT_THROW(b.Translation(kNaN, 0), std::invalid_argument);
  // The first element would still fit, since 3 * 1e38 is below the largest float, but 4 * 1e38 is
  // not. All results must therefore be checked before any is stored.
  EXPECT_THROW(b.ChangeEchelle('X', 1e38f), std::invalid_argument);
  EXPECT_THROW(b.ChangeEchelle('Y', kNaN), std::invalid_argument);
  attendrePoints(b, avant);

  // Both the order of the elements and the order of points within each are reversed; doing only
  // one would break the junctions.
  b.inverser();
  attendrePoints(b, {{{{9, 0}, {8, 1}, {7, 1}, {6, 0}}}, {{{6, 0}, {5, -1}, {4, -1}, {3, 0}}},
                     {{{3, 0}, {2, 1}, {1, 1}, {0, 0}}}});
}

// ---------------------------------------------------------------------------
// Path parameter, split, removal

TEST(Bezier, PathParameter) {
  for (int n = 1; n <= 4; ++n) {
    t_bezier b;
    for (int i = 0; i < n; ++i) b.ajoute(element({{{float(i), 0}, {i + 0.2f, 1}, {i + 0.8f, 1}, {i + 1.0f, 0}}}));
    float t = 0;
    // Each element takes an equal share of the path parameter, whatever its length. The value 1
    // falls in the last element with t held at 0.999, while coordonnees gives the exact end point.
    EXPECT_EQ(b.IndiceEtTempsElementCorrespondant(1.0f, t), n - 1);
    EXPECT_EQ(t, 0.999f);
    EXPECT_EQ(b.coordonnees(1.0f), (t_vect2{float(n), 0}));
    EXPECT_EQ(b.coordonnees(0.0f), (t_vect2{0, 0}));
    // A tiny negative value from rounding is accepted as 0, whereas -0.01 is refused further down.
    EXPECT_EQ(b.coordonnees(-1e-11f), (t_vect2{0, 0}));
  }
  const t_bezier b = trois();
  float t = 0;
  // With three elements, 0.5 * 3 = 1.5 means element 1 at t = 0.5. A value right on a junction
  // belongs to the element after it: 2/3 gives element 2 at t = 0.
  EXPECT_EQ(b.IndiceEtTempsElementCorrespondant(0.5f, t), 1);
  EXPECT_NEAR(t, 0.5f, 1e-6f);
  EXPECT_EQ(b.IndiceEtTempsElementCorrespondant(2.0f / 3, t), 2);
  EXPECT_NEAR(t, 0.0f, 1e-6f);
  attendrePoint(b.coordonnees(1.0f / 6), {1.5f, 0.75f});
  attendrePoint(b.coordonnees(0.5f), {4.5f, -0.75f});
  for (const float u : {-0.01f, 1.01f, kNaN}) {
    EXPECT_THROW(b.coordonnees(u), std::out_of_range) << u;
    EXPECT_THROW(b.IndiceEtTempsElementCorrespondant(u, t), std::out_of_range) << u;
  }
  EXPECT_THROW(t_bezier().coordonnees(0.5f), std::out_of_range);
  EXPECT_THROW(t_bezier().IndiceEtTempsElementCorrespondant(0.5f, t), std::out_of_range);

  EXPECT_NEAR(b.temps_correspondant(b.coordonnees(0.4f)), 0.4f, 1e-4f);
  EXPECT_NEAR(b.temps_correspondant({3, 0}), 1.0f / 3, 1e-4f);
  EXPECT_THROW(t_bezier().temps_correspondant({0, 0}), std::out_of_range);
  EXPECT_THROW(b.temps_correspondant({kNaN, 0}), std::invalid_argument);
}

TEST(Bezier, SplitKeepsTheShape) {
  const t_bezier avant = trois();
  t_bezier b = trois();
  // The parameter 1/6 is the middle of the first of three elements. The return value is the code
  // of the new junction, which can be passed on to the point functions.
  EXPECT_EQ(b.diviser(1.0f / 6), 10);
  ASSERT_EQ(b.Count(), 4);
  // Repeated midpoints give the new points: (0.5, 0.5), (1.5, 1), (2.5, 0.5), then (1, 0.75), (2,
  // 0.75), and finally the cut at (1.5, 0.75).
  attendrePoints(b, {{{{0, 0}, {0.5f, 0.5f}, {1, 0.75f}, {1.5f, 0.75f}}},
                     {{{1.5f, 0.75f}, {2, 0.75f}, {2.5f, 0.5f}, {3, 0}}},
                     points(avant)[1], points(avant)[2]});
  // The parameter s of the first half is s / 2 on the old element, and that of the second half is
  // 0.5 + s / 2.
  for (const float s : {0.1f, 0.3f, 0.7f}) {
    attendrePoint(b.GET_element(0)->coordonnees(s), avant.GET_element(0)->coordonnees(s / 2));
    attendrePoint(b.GET_element(1)->coordonnees(s), avant.GET_element(0)->coordonnees(0.5f + s / 2));
  }
  EXPECT_EQ(b.GET_element(1)->precision(), precisionBezierDefaut);

  // On a junction: the element after it collapses, the new one takes its shape.
  t_bezier j = chemin({kArche, {{{1, 0}, {1, -1}, {2, -1}, {2, 0}}}});
  EXPECT_EQ(j.diviser(0.5f), 20);
  attendrePoints(j, {kArche, {{{1, 0}, {1, 0}, {1, 0}, {1, 0}}}, {{{1, 0}, {1, -1}, {2, -1}, {2, 0}}}});

  // At the end: t = 0.999 of the last element.
  t_bezier f = chemin({kArche});
  EXPECT_EQ(f.diviser(1.0f), 10);
  attendrePoint(f.GetPoint(10), element(kArche)->coordonnees(0.999f));

  // A straight element gives two straight halves.
  t_bezier d;
  d.ajoute(droit({0, 0}, {3, 0}));
  // As built, both handles are at the middle, x = 1.5, and t = 1/3 would give x = 1.11. With
  // handles at the thirds the cut falls at exactly a third of the length.
  d.GET_element(0)->redresse();  // handles at the thirds: t runs evenly
  EXPECT_EQ(d.diviser(1.0f / 3), 10);
  EXPECT_TRUE(d.GET_element(0)->Segment());
  EXPECT_TRUE(d.GET_element(1)->Segment());
  attendrePoints(d, {{{{0, 0}, {1.0f / 3, 0}, {2.0f / 3, 0}, {1, 0}}},
                     {{{1, 0}, {5.0f / 3, 0}, {7.0f / 3, 0}, {3, 0}}}});

  EXPECT_THROW(t_bezier().diviser(0.5f), std::out_of_range);
  EXPECT_THROW(b.diviser(2.0f), std::out_of_range);
}

TEST(Bezier, AnchorRemoval) {
  const auto p = points(trois());
  struct Cas {
    int code;
    std::vector<t_4_points> attendu;
  };
  // Removing an end drops its whole element. Removing a junction merges its two elements, keeping
  // P0 and P1 of the first and P2 and P3 of the second. Handle codes, the end written as junction
  // 30, and codes that name no anchor change nothing.
  const std::vector<Cas> cas = {
      {0, {p[1], p[2]}},
      {1, {p[0], p[1]}},
      {10, {{{{0, 0}, {1, 1}, {5, -1}, {6, 0}}}, p[2]}},
      {15, {{{{0, 0}, {1, 1}, {5, -1}, {6, 0}}}, p[2]}},
      {20, {p[0], {{{3, 0}, {4, -1}, {8, 1}, {9, 0}}}}},
      {11, p}, {30, p}, {3, p}, {5, p}, {-10, p},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE("code " + std::to_string(c.code));
    t_bezier b = trois();
    b.supprimer_point(c.code);
    attendrePoints(b, c.attendu);
  }
  t_bezier seul = chemin({kArche});
  seul.supprimer_point(0);
  // The last remaining element is not removed, so this call cannot empty a path.
  EXPECT_EQ(seul.Count(), 1);

  // A straight element that takes over stays straight.
  t_bezier d;
  d.ajoute(droit({0, 0}, {1, 0}));
  d.ajoute(element({{{1, 0}, {2, 1}, {3, 1}, {4, 0}}}));
  d.supprimer_point(10);
  ASSERT_EQ(d.Count(), 1);
  EXPECT_TRUE(d.GET_element(0)->Segment());
  // The merged element is straight, so it does not take the curved handle (3, 1): its handles go
  // to the middle of (0, 0)-(4, 0).
  attendrePoint(d.GetPoint(4), {2, 0});
}

// ---------------------------------------------------------------------------
// Measures, closing, selection

TEST(Bezier, MeasuresOfSamplings) {
  t_bezier c = carre();
  // Neighbouring elements share their junction sample: four sides of one step give 4 + 1 points,
  // and the precise sampling 4 * 50 + 1.
  EXPECT_EQ(c.Polygone().Count(), 5);
  EXPECT_EQ(c.Polygone_precis().Count(), 201);
  EXPECT_NEAR(c.surface(), 1.0f, 1e-6f);
  EXPECT_NEAR(c.Ldev(), 4.0f, 1e-6f);
  attendrePoint(c.centre(), {0.5f, 0.5f});
  attendrePoint(c.Getcentre(), {0.5f, 0.5f});
  EXPECT_TRUE(c.EstInterieur({0.5f, 0.5f}));
  EXPECT_FALSE(c.EstInterieur({1.5f, 0.5f}));
  EXPECT_NEAR(c.distanceP({0.5f, 0.4f}), 0.4f, 1e-6f);

  // The caches follow the path's own edits.
  c.SetPoint(10, {2, 0});
  // The outline is now (0, 0), (2, 0), (1, 1), (0, 1), of area 1.5; its slanted side measures the
  // square root of 2.
  EXPECT_NEAR(c.surface(), 1.5f, 1e-6f);
  EXPECT_NEAR(c.Ldev(), 4 + std::sqrt(2.0f), 1e-5f);
  // An element edited directly: the caller invalidates the path.
  // The sampling takes each junction once, from the element before it.
  c.GET_element(1)->SetPoint(3, {1, 2});
  c.invalider();
  // Element 2 still starts at (1, 1), but the sampling takes the end of element 1, (1, 2). The
  // outline (0, 0), (2, 0), (1, 2), (0, 1) has area 2.5.
  EXPECT_NEAR(c.surface(), 2.5f, 1e-6f);

  // A circle of four quarter arcs.
  const float k = 4.0f / 3 * (std::sqrt(2.0f) - 1);
  t_bezier cercle = chemin({{{{-1, 0}, {-1, k}, {-k, 1}, {0, 1}}},
                            {{{0, 1}, {k, 1}, {1, k}, {1, 0}}},
                            {{{1, 0}, {1, -k}, {k, -1}, {0, -1}}},
                            {{{0, -1}, {-k, -1}, {-1, -k}, {-1, 0}}}});
  EXPECT_EQ(cercle.Polygone().Count(), 201);
  // This circle runs clockwise and the square above counter-clockwise, yet both areas are
  // positive. The tolerance is wide because the area is that of a polygon of 200 chords.
  EXPECT_NEAR(cercle.surface(), kPi, 2e-3f);
  EXPECT_NEAR(cercle.Ldev(), 2 * kPi, 2e-3f);
  attendrePoint(cercle.centre(), {0, 0});
  EXPECT_NEAR(cercle.distanceP({2, 0}), 1.0f, 1e-5f);

  t_bezier vide;
  EXPECT_EQ(vide.Polygone().Count(), 0);
  EXPECT_EQ(vide.surface(), 0.0f);
  EXPECT_EQ(vide.Ldev(), 0.0f);
  EXPECT_EQ(vide.centre(), (t_vect2{0, 0}));
  // Without any point the distance is a large marker value, so that an empty path loses when a
  // caller looks for the nearest one.
  EXPECT_EQ(vide.distanceP({1, 1}), 1e10f);
  EXPECT_FALSE(vide.EstInterieur({0, 0}));
  EXPECT_EQ(vide.Creux_at(0.5f), 0.0f);
}

TEST(Bezier, DepthAlongTheChord) {
  t_bezier b = chemin({kArche});
  EXPECT_NEAR(b.Creux_at(0.5f), 0.75f, 1e-5f);
  EXPECT_NEAR(b.Creux_at(0.0f), 0.0f, 1e-6f);
  // Doubling both axes gives a height of 1.5 over a chord of 2, so the ratio remains 0.75.
  b.ChangeEchelle('X', 2);
  b.ChangeEchelle('Y', 2);
  EXPECT_NEAR(b.Creux_at(0.5f), 0.75f, 1e-5f);  // in chord lengths
  b.inverser();
  EXPECT_NEAR(b.Creux_at(0.5f), -0.75f, 1e-5f);  // now on the right of the chord
  EXPECT_THROW(b.Creux_at(kNaN), std::invalid_argument);

  const t_bezier boucle = carre();  // first and last samples coincide
  // A chord of no length has no direction and cannot divide the depth; the answer is 0.
  EXPECT_EQ(boucle.Creux_at(0.5f), 0.0f);
}

TEST(Bezier, Closing) {
  struct Cas {
    t_vect2 fin;
    int elementsAttendus;
  };
  // A gap of 5e-10 counts as already closed and adds no element. From (1, 0), a straight element
  // back to the start is added.
  for (const Cas& c : {Cas{{5e-10f, 0}, 1}, Cas{{0, 0}, 1}, Cas{{1, 0}, 2}}) {
    t_bezier b = chemin({{{{0, 0}, {0, 1}, {1, 1}, c.fin}}});
    b.fermer();
    EXPECT_TRUE(b.ferme());
    ASSERT_EQ(b.Count(), c.elementsAttendus);
    if (c.elementsAttendus == 2) {
      EXPECT_TRUE(b.GET_element(1)->Segment());
      EXPECT_EQ(b.GetPoint(10), c.fin);
      EXPECT_EQ(b.GetPoint(1), (t_vect2{0, 0}));
    }
    // Opening only clears the flag; the closing element stays, so opening does not undo closing.
    b.ouvrir();
    EXPECT_FALSE(b.ferme());
    EXPECT_EQ(b.Count(), c.elementsAttendus);
  }
  t_bezier vide;
  vide.fermer();
  EXPECT_TRUE(vide.ferme());
  EXPECT_EQ(vide.Count(), 0);
}

TEST(Bezier, TurningAngleAtAnchors) {
  const t_bezier c = carre();
  struct Cas {
    int code;
    bool ferme;
    float attendu;
  };
  // The square turns left by a quarter at each corner, hence positive angles. Ends 0 and 1 have
  // only one side on an open path and give 0; on a closed one the other side comes from the
  // opposite end.
  const Cas cas[] = {
      {0, false, 0},     {1, false, 0},      {10, false, kPi / 2}, {20, false, kPi / 2},
      {0, true, kPi / 2}, {1, true, kPi / 2}, {50, true, 0},        {-10, true, 0},
  };
  for (const Cas& k : cas) EXPECT_NEAR(c.AngleAuPoint(k.code, k.ferme), k.attendu, 1e-6f) << k.code;
  const t_bezier b = trois();
  EXPECT_NEAR(b.AngleAuPoint(10, false), 0.0f, 1e-6f);  // chords, not handles
  EXPECT_EQ(t_bezier().AngleAuPoint(0, true), 0.0f);
}

TEST(Bezier, SelectionAndPointTest) {
  t_bezier un = chemin({kArche});
  un.tout_select();
  ASSERT_EQ(un.ind_pt_select().Count(), 4);
  // One element has two anchors and two handles. Each further element adds an anchor and the two
  // handles around it, so three elements give 4 + 2 * 3 = 10 codes, the last being 22.
  const std::int32_t attendus[] = {0, 1, 3, 4};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(un.ind_pt_select()[i], attendus[i]);
  EXPECT_TRUE(un.tout_est_select());

  t_bezier b = trois();
  b.tout_select();
  EXPECT_EQ(b.ind_pt_select().Count(), 10);
  EXPECT_EQ(b.ind_pt_select()[9], 22);
  EXPECT_TRUE(b.tout_est_select());
  b.vider_pt_select();
  EXPECT_FALSE(b.tout_est_select());

  t_bezier vide;
  // With no element there is nothing to select, and the call leaves the existing selection as it
  // was, without clearing it.
  vide.ind_pt_select().ajouter(7);
  vide.tout_select();
  EXPECT_EQ(vide.ind_pt_select().Count(), 1);

  t_bezier point;
  point.ajoute(droit({1, 1}, {1.0001f, 1}));
  // Here the limit is compared with the plain length, about 1e-4, whereas the element's own
  // function of the same name compares the square. The two limits are not interchangeable.
  EXPECT_TRUE(point.IsPoint(1e-3f));
  EXPECT_FALSE(point.IsPoint(1e-5f));
  // A path of two elements is not a point, even when each of them is tiny.
  point.ajoute(droit({1, 1}, {1, 1}));
  EXPECT_FALSE(point.IsPoint(1e-3f));
  EXPECT_FALSE(chemin({{{{1, 1}, {1, 1}, {1, 1}, {1, 1}}}}).IsPoint(1.0f));
}
