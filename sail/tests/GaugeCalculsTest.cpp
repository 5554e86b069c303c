// The gauge's computations: on a flat sail whose geodesics are straight
// lines (and a bowed variant), and on a cylindrical mould against the helix.
#include "geometry/vectors/VectorMath.h"
#include "sail/gaugecalc/UnitGaugeCalculs.h"
#include "sail/gaugecalc/UnitGaugeConventions.h"
#include "sail/tests/GaugeTestSupport.h"
#include "surface/tests/SurfaceEssai.h"
#include "surface/tests/ZoneEssai.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Unit_GaugeCalculsTest {

using GaugeTestSupport::segment;
using GaugeTestSupport::t_voilePlane;

// Gathers a flat sail, a gauge on it and the shortcuts the tests share. The sail is declared
// before the gauge because members are built in declaration order and the gauge is given the
// sail's address. That address also means a Jauge should not be copied or moved.
struct Jauge {
  t_voilePlane voile;
  t_gaugeParameters g{&voile, std::make_unique<t_calculsGaugeMoule>()};

  // Writing at index Count() appends, so a point placed by hand comes after the points already
  // there and belongs to no recorded action.
  void point(const std::string& nom, const t_vect3& p) {
    g.markagesPoints().SET_element(g.markagesPoints().Count(), {p, nom});
  }
  // Appends a curve without recording an action. The list of associated names is allocated empty,
  // because the calculations may add point names to it and the tests dereference it.
  void courbe(const std::string& nom, t_polygone_3d poly, bool surMoule = true) {
    t_markageCourbe c;
    c.Nom = nom;
    c.Polygone = std::make_shared<t_polygone_3d>(std::move(poly));
    c.NomsPointsAssocies = std::make_shared<std::vector<std::string>>();
    c.IsCourbeSurMoule = surMoule;
    g.markagesCourbes().SET_element(g.markagesCourbes().Count(), c);
  }
  // A missing name fails the test but does not stop it; the position returned by the gauge is
  // handed back all the same.
  t_vect3 position(const std::string& nom) const {
    bool manque = false;
    const t_vect3 p = g.RetournePoint(nullptr, nom, manque);
    EXPECT_FALSE(manque) << nom;
    return p;
  }
  t_markageCourbe marque(const std::string& nom) const {
    bool manque = false;
    const t_markageCourbe c = g.markagesCourbes().GetMarkageCourbe(nom, manque);
    EXPECT_FALSE(manque) << nom;
    return c;
  }
  // The value and whether it is one.
  std::pair<bool, float> valeur(const std::string& nom) const {
    // Starting at -1 lets the formula test see that a failed lookup really writes 0: a value left
    // untouched would differ from the expected 0.
    float v = -1;
    t_TypeMesure type{};
    std::string unite;
    const bool ok = g.RetourneValeurGauge(nullptr, nom, v, type, unite);
    return {ok, v};
  }
};

t_polygone_3d ligne(std::initializer_list<t_vect3> points) {
  t_polygone_3d p;
  for (const auto& q : points) p.ajouter(q);
  return p;
}

// With a tolerance of 0 this passes only when the distance is exactly zero, which is how the tests
// ask for the zero vector itself. A NaN coordinate fails it as well, since no comparison with NaN
// holds.
void attendreProche(const t_vect3& a, const t_vect3& b, float tol, const std::string& quoi) {
  EXPECT_NEAR(distance3d(a, b), 0, tol) << quoi << ": (" << a.x << ", " << a.y << ", " << a.z << ")";
}

// ---------------------------------------------------------------------------
// The piece of a polyline between two points

TEST(GaugeCalculs, PieceOfAPolylineBetweenTwoPoints) {
  const t_polygone_3d r = ligne({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  struct Cas {
    const char* quoi;
    t_vect3 a, b;
    std::vector<float> xs;  // the piece's x, empty for none
  };
  // The expected x values include both end points, cut inside a segment where needed, and the
  // original vertices between them. From 0.5 to 2.5 the piece is 0.5, 1, 2, 2.5. When B is the
  // start of the polyline the piece runs backwards, from A down to 0.
  const Cas cas[] = {
      {"inside two segments", {0.5f, 0, 0}, {2.5f, 0, 0}, {0.5f, 1, 2, 2.5f}},
      {"on points", {1, 0, 0}, {2, 0, 0}, {1, 2}},
      {"whole", {0, 0, 0}, {3, 0, 0}, {0, 1, 2, 3}},
      {"A at the end, B at the start: back to the start", {3, 0, 0}, {0, 0, 0}, {3, 2, 1, 0}},
      {"A inside, B at the start: back to the start", {1.5f, 0, 0}, {0, 0, 0}, {1.5f, 1, 0}},
      {"B off the polyline", {0.5f, 0, 0}, {9, 0, 0}, {}},
  };
  for (const Cas& c : cas) {
    const auto piece = sousCourbeEntrePoints(&r, c.a, c.b);
    // A null result stands for "no piece", so the case ends here before anything is dereferenced.
    if (c.xs.empty()) {
      EXPECT_FALSE(piece) << c.quoi;
      continue;
    }
    ASSERT_TRUE(piece) << c.quoi;
    // The count has to stop the test when it differs, because the loop below uses the piece's
    // indices to read the expected values.
    ASSERT_EQ(piece->Count(), static_cast<int>(c.xs.size())) << c.quoi;
    for (int i = 0; i < piece->Count(); ++i) EXPECT_NEAR((*piece)[i].x, c.xs[static_cast<std::size_t>(i)], 1e-6) << c.quoi;
  }
  // One point makes no segment, so there is no piece even though both ends lie exactly on that
  // point.
  const t_polygone_3d unPoint = ligne({{0, 0, 0}});
  EXPECT_FALSE(sousCourbeEntrePoints(&unPoint, {0, 0, 0}, {0, 0, 0}));
  EXPECT_FALSE(sousCourbeEntrePoints(nullptr, {0, 0, 0}, {1, 0, 0}));
}

// ---------------------------------------------------------------------------
// Geodesic between two points

// Geodesics that bow 1 m to +x at their middle: longer than a straight
// mould curve, and beyond the outline when they run near the leech.
class t_rechercheBombee : public t_rechercheGeodesiques {
 public:
  // Returns three points whatever the distance, which lets a test recognise this geodesic by its
  // count. Between leech points at 20 and 80 percent the two halves measure about 3.00 and 3.55,
  // so 6.55 in all against 6.26 along the straight leech.
  std::unique_ptr<t_polygone_3d> geodesic(const t_vect3& a, const t_vect3& b) override {
    const t_vect3 m = milieu3d(a, b);
    return std::make_unique<t_polygone_3d>(ligne({a, {m.x + 1, m.y, m.z}, b}));
  }
};
// Supplies the bowed search through the same interface as a real work plan. The root outline is
// left empty, so the out-of-sail test in these cases has to take its outline from the sail and not
// from here.
class t_planBombe : public t_planTravailGauge {
 public:
  t_polygone_3d contourRacine() const override { return {}; }
  std::unique_ptr<t_rechercheGeodesiques> nouvelleRecherche() override {
    return std::make_unique<t_rechercheBombee>();
  }
  t_vect3 normaleRacine() const override { return {0, 0, 1}; }
};
// Keeps the curves and named points of the flat sail and changes just the work plan, so
// differences from the plain sail come from the geodesics alone.
class t_voileBombee : public t_voilePlane {
 public:
  std::unique_ptr<t_planTravailGauge> creerPlanTravail() const override { return std::make_unique<t_planBombe>(); }
};

TEST(GaugeCalculs, GeodesicOrPieceOfTheCommonMouldCurve) {
  // Straight geodesics: the piece of the straight foot is as long, so the
  // geodesic is kept.
  {
    Jauge j;
    // The foot is 4 m long, so 20 and 70 percent put the points at x = 0.8 and x = 2.8, which
    // gives the length of 2 checked below.
    j.g.positionnerPointSurCourbe("[Foot]", "20", "0", "", "", "F1", "f1a", "f1b", -1);
    j.g.positionnerPointSurCourbe("[Foot]", "70", "0", "", "", "F2", "f2a", "f2b", -1);
    // Placing the points may itself have asked for geodesics, so the count is taken just before
    // the call; one more afterwards proves a single search.
    const std::size_t avant = j.voile.geodesiques->demandes.size();
    j.g.calculGeodesicCurveBetweenPoints("F1", "F2", "geo", -1);
    EXPECT_EQ(j.voile.geodesiques->demandes.size(), avant + 1);
    const t_markageCourbe c = j.marque("geo");
    ASSERT_TRUE(c.Polygone);
    // Both candidates are 2 m long, so the length cannot tell which one was kept; the number of
    // points can.
    EXPECT_EQ(c.Polygone->Count(), 3) << "the geodesic, not the piece";
    EXPECT_NEAR(c.Polygone->longueur_dev(), 2, 1e-5);
    EXPECT_EQ(c.Color, kGaugeBleu);
    EXPECT_TRUE(c.IsCourbeSurMoule);
    EXPECT_EQ(*c.NomsPointsAssocies, (std::vector<std::string>{"F1", "F2"}));
    EXPECT_EQ(c.Warning, "");
    // A recorded action reads as its kind, then the inputs and the outputs in braces, with "<"
    // between items. The kind of this action is 0.
    EXPECT_EQ(j.g.actions().formatAction(j.g.actions().Count() - 1), "0{F1<F2}{geo}");
  }
  // Bowed geodesics: the piece along the leech is strictly shorter and
  // wins; the bowed geodesic leaves the sail, which the warning says.
  {
    // Jauge holds the plain flat sail by value, so the bowed sail needs its own gauge, again
    // declared after the sail it points to.
    t_voileBombee voile;
    t_gaugeParameters g(&voile, std::make_unique<t_calculsGaugeMoule>());
    g.positionnerPointSurCourbe("[Leech]", "20", "0", "", "", "L1", "l1a", "l1b", -1);
    g.positionnerPointSurCourbe("[Leech]", "80", "0", "", "", "L2", "l2a", "l2b", -1);
    g.calculGeodesicCurveBetweenPoints("L1", "L2", "geo", -1);
    bool manque = false;
    const t_markageCourbe c = g.markagesCourbes().GetMarkageCourbe("geo", manque);
    ASSERT_TRUE(c.Polygone);
    // The leech is straight, so the piece between two of its points is exactly as long as the
    // distance between them. The bowed geodesic would be about 0.29 m longer.
    const float corde = distance3d(g.RetournePoint(nullptr, "L1", manque), g.RetournePoint(nullptr, "L2", manque));
    EXPECT_NEAR(c.Polygone->longueur_dev(), corde, 1e-4) << "the leech piece";
    // The warning speaks of the geodesic that was searched, and it stays on the record although
    // the polyline kept is the piece along the leech.
    EXPECT_EQ(c.Warning, kGaugeAvertissementHorsVoile);
    // Points on no common curve: the bowed geodesic alone, and no test.
    g.markagesPoints().SET_element(g.markagesPoints().Count(), {{1, 2, 0}, "X"});
    g.calculGeodesicCurveBetweenPoints("L1", "X", "geo2", -1);
    const t_markageCourbe c2 = g.markagesCourbes().GetMarkageCourbe("geo2", manque);
    ASSERT_TRUE(c2.Polygone);
    EXPECT_EQ(c2.Polygone->Count(), 3);
    EXPECT_EQ(c2.Warning, "");
  }
  // A missing point or a geodesic that is not found: no polyline, the
  // action recorded all the same.
  {
    Jauge j;
    j.g.calculGeodesicCurveBetweenPoints("Tack", "nowhere", "g1", -1);
    // Setting the failure index to the number of requests made so far makes the next search the
    // one that fails. It has to be set after the first call, in case that one also asked for a
    // geodesic.
    j.voile.geodesiques->echec = static_cast<int>(j.voile.geodesiques->demandes.size());
    j.g.calculGeodesicCurveBetweenPoints("Tack", "HeadAft", "g2", -1);
    // Both failures leave a named curve record behind, so a later action can still find "g1" and
    // "g2" and see that they have no polyline.
    EXPECT_FALSE(j.marque("g1").Polygone);
    EXPECT_FALSE(j.marque("g2").Polygone);
    EXPECT_EQ(j.g.actions().Count(), 2);
  }
}

// ---------------------------------------------------------------------------
// The out-of-sail test

TEST(GaugeCalculs, OutOfSailTestAcrossAConcaveOutline) {
  // The outline is closed by repeating its first point. It replaces the flat sail's mould outline,
  // which the out-of-sail test reads from the sail.
  t_voilePlane voile;
  // A 10 by 10 square with a notch from the top down to y = 2 between x = 4
  // and x = 6.
  voile.moule = ligne({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {6, 10, 0}, {6, 2, 0}, {4, 2, 0}, {4, 10, 0}, {0, 10, 0},
                       {0, 0, 0}});
  // At y = 6 the line passes through the notch between x = 4 and x = 6 although both its ends are
  // inside the square; at y = 1 it passes below the notch, whose floor is at y = 2.
  const t_polygone_3d traverseEncoche = segment({1, 6, 0}, {9, 6, 0}, 8);
  const t_polygone_3d sousEncoche = segment({1, 1, 0}, {9, 1, 0}, 8);
  // The same crossing line cut into one piece has two points, no intermediate one to examine, and
  // so counts as inside.
  const t_polygone_3d deuxPoints = segment({1, 6, 0}, {9, 6, 0}, 1);
  EXPECT_TRUE(geodesiqueHorsVoile(voile, traverseEncoche));
  EXPECT_FALSE(geodesiqueHorsVoile(voile, sousEncoche));
  EXPECT_FALSE(geodesiqueHorsVoile(voile, deuxPoints)) << "never below three points";
}

// ---------------------------------------------------------------------------
// Point at a position along a curve

TEST(GaugeCalculs, PointAtAPositionAlongACurve) {
  // [Foot] runs from the tack (0, 0, 0) to the clew (4, 0, 0).
  struct Cas {
    const char* valeur;
    const char* mode;
    const char* uniteRef;
    const char* uniteDest;
    t_vect3 attendu;
  };
  // Mode "0" reads the value as a percentage and mode "1" as a length in the reference unit. A
  // negative value counts back from the end: -25 gives 75 percent of 4 m, so x = 3, and -1 m gives
  // 4 - 1 = 3. Lengths are converted first, so 1000 in TU_MM is 1 m. Values beyond the curve,
  // unreadable numbers and unknown units give (0, 0, 0), which on this curve is also the tack.
  const Cas cas[] = {
      {"0", "0", "", "", {0, 0, 0}},
      {"100", "0", "", "", {4, 0, 0}},
      {"-25", "0", "", "", {3, 0, 0}},
      {"12.5", "0", "", "", {0.5f, 0, 0}},
      {"150", "0", "", "", {0, 0, 0}},
      {"abc", "0", "", "", {0, 0, 0}},
      {"1.5", "1", "TU_M", "TU_M", {1.5f, 0, 0}},
      {"1000", "1", "TU_MM", "TU_M", {1, 0, 0}},
      {"-1", "1", "TU_M", "TU_M", {3, 0, 0}},
      {"5", "1", "TU_M", "TU_M", {0, 0, 0}},
      {"-5", "1", "TU_M", "TU_M", {0, 0, 0}},
      {"1", "1", "metres", "TU_M", {0, 0, 0}},
      {"x", "1", "TU_M", "TU_M", {0, 0, 0}},
  };
  // One gauge serves all the cases, so records with the same names pile up. The results are
  // therefore read by index from the end of the lists and not by name.
  Jauge j;
  for (const Cas& c : cas) {
    const int actions = j.g.actions().Count();
    j.g.positionnerPointSurCourbe("[Foot]", c.valeur, c.mode, c.uniteRef, c.uniteDest, "P", "P1", "P2", -1);
    EXPECT_EQ(j.g.actions().Count(), actions + 1) << c.valeur << ": recorded, even on an error";
    const int ip = j.g.markagesPoints().Count() - 1;
    const t_markagePoint p = j.g.markagesPoints().GET_element(ip);
    attendreProche(p.Position, c.attendu, 1e-5f, c.valeur);
    // A call appends its two pieces one after the other, so the last but one curve is the piece
    // before the point and the last is the piece after it.
    const int ic = j.g.markagesCourbes().Count() - 2;
    const t_markageCourbe p1 = j.g.markagesCourbes().GET_element(ic);
    const t_markageCourbe p2 = j.g.markagesCourbes().GET_element(ic + 1);
    ASSERT_TRUE(p1.Polygone && p2.Polygone) << c.valeur;
    // The two pieces must meet at the point itself, also when the value was refused and the point
    // fell back to (0, 0, 0).
    attendreProche((*p1.Polygone)[p1.Polygone->Count() - 1], c.attendu, 1e-5f, c.valeur);
    attendreProche((*p2.Polygone)[0], c.attendu, 1e-5f, c.valeur);
  }
  // The pieces of "-25": tack to the point, the point to the clew.
  j.g.positionnerPointSurCourbe("[Foot]", "-25", "0", "", "", "Q", "Q1", "Q2", -1);
  const t_markageCourbe q1 = j.marque("Q1");
  const t_markageCourbe q2 = j.marque("Q2");
  // The point is at x = 3 on the 4 m foot, so the pieces measure 3 and 1 and together cover the
  // curve.
  EXPECT_NEAR(q1.Polygone->longueur_dev(), 3, 1e-5);
  EXPECT_NEAR(q2.Polygone->longueur_dev(), 1, 1e-5);
  // The ends of the pieces carry names: the outer ones are those of the parent curve's own end
  // points, the inner one is the new point.
  EXPECT_EQ(q1.NomPointDep, "Tack");
  EXPECT_EQ(q1.NomPointArr, "Q");
  EXPECT_EQ(q2.NomPointDep, "Q");
  EXPECT_EQ(q2.NomPointArr, "Clew");
  EXPECT_EQ(q1.NomCourbeParent, "[Foot]");
  EXPECT_FALSE(q1.Dessiner);
  // Placing a point also adds its name to the parent curve's associated points, so the curve knows
  // which points lie on it. The list is copied here so that both iterators come from one
  // container.
  const auto associes = *j.marque("[Foot]").NomsPointsAssocies;
  EXPECT_NE(std::find(associes.begin(), associes.end(), "Q"), associes.end());

  // Curves of one point and of none.
  j.courbe("un", ligne({{7, 7, 0}}));
  j.courbe("vide", ligne({}));
  // With a single vertex the developed length is zero, and whatever the percentage the result is
  // that vertex. With no vertex there is nothing to return but the zero vector, and no pieces.
  j.g.positionnerPointSurCourbe("un", "50", "0", "", "", "U", "U1", "U2", -1);
  j.g.positionnerPointSurCourbe("vide", "50", "0", "", "", "V", "V1", "V2", -1);
  attendreProche(j.position("U"), {7, 7, 0}, 1e-6f, "one point");
  attendreProche(j.position("V"), {0, 0, 0}, 1e-6f, "no point");
  EXPECT_FALSE(j.marque("V1").Polygone);
  // A zero-length segment reached exactly gives its start.
  j.courbe("double", ligne({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
  // One metre ends exactly on the doubled vertex, where interpolating within the zero-length
  // segment would divide 0 by 0. The comparison would fail on a NaN, so it also shows that no such
  // division reaches the result.
  j.g.positionnerPointSurCourbe("double", "1", "1", "TU_M", "TU_M", "D", "D1", "D2", -1);
  attendreProche(j.position("D"), {1, 0, 0}, 1e-6f, "zero-length segment");
}

// ---------------------------------------------------------------------------
// Projection across to another curve

TEST(GaugeCalculs, ProjectionAcrossToAnotherCurve) {
  Jauge j;
  // Across the vertical luff at y = 5: the leech from (4, 0) to (1, 10) is
  // at x = 2.5 there.
  j.point("L5", {0, 5, 0});
  // The new point is where the plane through L5, at right angles to the luff, cuts the leech. The
  // call also creates the straight link "s" and the two pieces of the leech on either side of the
  // point.
  j.g.projeterPointSurCourbe("[Leech]", "L5", "[Luff]", "X", "s", "X1", "X2", -1);
  attendreProche(j.position("X"), {2.5f, 5, 0}, 1e-4f, "on the leech");
  const t_markageCourbe droite = j.marque("s");
  ASSERT_TRUE(droite.Polygone);
  EXPECT_NEAR(droite.Polygone->longueur_dev(), 2.5f, 1e-4);
  // The link goes straight from curve to curve and does not follow the mould, so it is marked as
  // off the mould and gets red where a geodesic gets blue.
  EXPECT_FALSE(droite.IsCourbeSurMoule);
  EXPECT_EQ(droite.Color, kGaugeRouge);
  // Cutting the leech must neither lose nor repeat any of it, so the lengths of the two pieces add
  // up to the whole.
  EXPECT_NEAR(j.marque("X1").Polygone->longueur_dev() + j.marque("X2").Polygone->longueur_dev(),
              j.marque("[Leech]").Polygone->longueur_dev(), 1e-4);
  EXPECT_EQ(j.marque("X1").NomCourbeParent, "[Leech]");

  // A plane that misses the curve to join, or cuts it twice: the zero
  // vector.
  j.courbe("aller-retour", ligne({{1, 0, 0}, {1, 8, 0}, {2, 8, 0}, {2, 0, 0}}));
  j.g.projeterPointSurCourbe("[Head]", "L5", "[Luff]", "Y", "sy", "Y1", "Y2", -1);
  j.g.projeterPointSurCourbe("aller-retour", "L5", "[Luff]", "Z", "sz", "Z1", "Z2", -1);
  attendreProche(j.position("Y"), {0, 0, 0}, 0, "missed");
  attendreProche(j.position("Z"), {0, 0, 0}, 0, "cut twice");
}

// ---------------------------------------------------------------------------
// Formulas

TEST(GaugeCalculs, FormulasOverTheGaugeValues) {
  Jauge j;
  j.courbe("geoA", segment({0, 0, 0}, {3, 0, 0}, 3));
  // This curve has the brackets in its own name, unlike geoA. The formulas below write both in
  // brackets, so the lookup must accept a name stored with or without them.
  j.courbe("[geoB]", segment({0, 0, 0}, {0, 1.5f, 0}, 2));
  struct Cas {
    const char* formule;
    bool ok;
    float valeur;
  };
  // A bracketed curve name stands for the curve's length, here 3 and 1.5: 3 * 2 - 1.5 = 4.5, and
  // the root of 3 * 3 + 16 is 5. Case does not matter and a closing semicolon is accepted.
  // Assignments, blocks, unknown names and an empty text are refused and give 0.
  const Cas cas[] = {
      {"[geoA] + [geoB]", true, 4.5f},
      {"[GEOA]*2 - [geob]", true, 4.5f},
      {"[Area] / 2", true, 23.5f / 2},
      {"[ratio]", true, 2.5f},
      {"Sqrt([geoA]*[geoA] + 16);", true, 5},
      {"TempFormulaName := 1", false, 0},
      {"begin x := 2 end", false, 0},
      {"[geoA] + nothing", false, 0},
      {"[unknown] + 1", false, 0},
      {"", false, 0},
  };
  int k = 0;
  for (const Cas& c : cas) {
    const std::string nom = "f" + std::to_string(k++);
    // A formula is stored as a curve record without polyline, which is why it is looked up among
    // the curves and can be used by name in later formulas.
    j.g.AjouterFormule(nom, c.formule, "TU_M", -1);
    const auto [ok, v] = j.valeur(nom);
    EXPECT_EQ(ok, c.ok) << c.formule;
    EXPECT_NEAR(v, c.valeur, 1e-5) << c.formule;
    const t_markageCourbe m = j.marque(nom);
    EXPECT_FALSE(m.Polygone);
    EXPECT_EQ(m.Comment, c.formule);
    EXPECT_EQ(m.FormulaUnit, "TU_M");
    // The warning is the lasting mark of a failed formula: it is filled in when evaluation fails
    // and empty when it succeeds.
    EXPECT_EQ(m.Warning.empty(), c.ok) << c.formule;
  }
  EXPECT_EQ(j.g.actions().Count(), k) << "every formula is recorded";
  // The variable name is chosen anew for each formula. The case that contains TempFormulaName
  // needed a longer one, but the last formula of the table does not, so the plain name is back.
  EXPECT_EQ(j.g.FCurrentVariableName, "TempFormulaName") << "the name after the last formula";
  j.g.AjouterFormule("t", "TempFormulaName := 1", "", -1);
  EXPECT_EQ(j.g.FCurrentVariableName, "TempFormulaName0");

  // A formula over a formula that failed fails in turn, instead of using 0.
  j.g.AjouterFormule("bad", "1 +", "", -1);
  // The failed formula "bad" holds 0, so without passing the failure on this one would give a
  // plausible 1.
  j.g.AjouterFormule("surBad", "[bad] + 1", "", -1);
  EXPECT_FALSE(j.valeur("surBad").first);
  // A formula over a good one.
  j.g.AjouterFormule("surF0", "[f0] * 2", "", -1);
  // f0 is the first case of the table, worth 4.5, so twice that is 9.
  EXPECT_NEAR(j.valeur("surF0").second, 9, 1e-5);

  // A 0 is appended until the name no longer occurs in the formula, ignoring case. Here
  // TempFormulaName occurs, and so does TempFormulaName0, which leaves TempFormulaName00.
  EXPECT_EQ(nomVariableFormule("tempformulaname0 + TempFormulaName"), "TempFormulaName00");
  std::string expression;
  ASSERT_TRUE(substituerValeursFormule(j.g, "[GeoA]+[geoa]", expression));
  // Values go into the expression with eight decimals, and both spellings of the name are
  // replaced.
  EXPECT_EQ(expression, "3.00000000+3.00000000");
}

// ---------------------------------------------------------------------------
// Point at a geodesic distance from another point

TEST(GaugeCalculs, PointAtAGeodesicDistanceFromAnotherPoint) {
  Jauge j;
  // From the head point (0, 10) to the foot: the point at x has distance
  // hypot(x, 10).
  struct Cas {
    const char* valeur;
    const char* uniteRef;
    t_vect3 attendu;
  };
  // The distances are hypot(3, 10) = 10.4403 in metres and hypot(1, 10) = 10.0499 given in
  // millimetres, so the points expected are x = 3 and x = 1. An unknown unit gives the zero
  // vector.
  const Cas cas[] = {
      {"10.44030650891055", "TU_M", {3, 0, 0}},
      {"10049.87562112089", "TU_MM", {1, 0, 0}},
      {"1", "TU_WHAT", {0, 0, 0}},
  };
  for (const Cas& c : cas) {
    j.g.positionnerPointSurCourbeDistantAutrePoint("[Foot]", c.valeur, "HeadFwd", c.uniteRef, "TU_M", "P", -1);
    // The tolerance is wide because the distance hardly changes near the foot of the
    // perpendicular: at x = 1 an error of 0.0001 m in the distance already moves the point by
    // about 0.001 m.
    attendreProche(j.g.markagesPoints().GET_element(j.g.markagesPoints().Count() - 1).Position, c.attendu, 1e-3f,
                   c.valeur);
  }
  j.g.positionnerPointSurCourbeDistantAutrePoint("[Foot]", "10.5", "nowhere", "TU_M", "TU_M", "N", -1);
  attendreProche(j.position("N"), {0, 0, 0}, 0, "missing point");
  // The three cases and the call with the missing point are all recorded, so a recipe keeps its
  // failed steps and can be replayed once the point exists.
  EXPECT_EQ(j.g.actions().Count(), 4);
}

// ---------------------------------------------------------------------------
// Angles

TEST(GaugeCalculs, AnglesPlainAndDeveloped) {
  Jauge j;
  j.point("D", {1, 1, 0});
  struct Cas {
    const char* u1;
    const char* u2;
    const char* v1;
    const char* v2;
    const char* developpe;
    float angle;
  };
  // The angle is taken between the directions u1 to u2 and v1 to v2, so reversing one of them
  // matters: Tack to Clew against Clew to Tack gives pi, not 0. On a flat sail the developed
  // angle, asked for with "1", must equal the plain one. A missing point gives 0.
  const Cas cas[] = {
      {"Tack", "Clew", "Tack", "HeadFwd", "0", kPi / 2},
      {"Tack", "Clew", "Tack", "HeadFwd", "1", kPi / 2},
      {"Tack", "Clew", "Tack", "D", "1", kPi / 4},
      {"Tack", "Clew", "Clew", "Tack", "0", kPi},
      {"Tack", "nowhere", "Tack", "HeadFwd", "0", 0},
  };
  for (const Cas& c : cas) {
    j.g.calculAngle(c.u1, c.u2, c.v1, c.v2, c.developpe, "a", -1);
    // The cases share the name "a", so the result is read from the last record.
    const t_markageCourbe m = j.g.markagesCourbes().GET_element(j.g.markagesCourbes().Count() - 1);
    EXPECT_NEAR(m.FormulaValue, c.angle, 1e-5) << c.u2 << " " << c.v2 << " " << c.developpe;
    EXPECT_EQ(m.FormulaTypeMesure, TM_ANGLE);
    EXPECT_EQ(m.FormulaUnit, "TU_RADIAN");
  }
  // The developed angle without geodesic is the plain angle.
  j.voile.geodesiques->echec = static_cast<int>(j.voile.geodesiques->demandes.size());
  j.g.calculAngle("Tack", "Clew", "Tack", "D", "1", "b", -1);
  EXPECT_NEAR(j.marque("b").FormulaValue, kPi / 4, 1e-5);
}

// ---------------------------------------------------------------------------
// Updating an action

TEST(GaugeCalculs, UpdatingAnActionReplacesExactlyItsRecords) {
  Jauge j;
  // At 25 percent of the 4 m foot P1 is 1 m long, so the formula that follows is worth 2.
  j.g.positionnerPointSurCourbe("[Foot]", "25", "0", "", "", "P", "P1", "P2", -1);
  j.g.AjouterFormule("f", "[P1] * 2", "", -1);
  const int points = j.g.markagesPoints().Count();
  const int courbes = j.g.markagesCourbes().Count();
  // The positions in the lists are noted because an update has to overwrite the records where they
  // are; moving them would change what other indices refer to.
  const int indexP = j.g.markagesPoints().Get_indexPoint("P");
  const int indexP2 = j.g.markagesCourbes().Get_indexCourbe("P2");

  // The last argument is the index of the action to redo; -1 in the other calls means a new
  // action. The output names stay the same, so the old records can be found and replaced.
  j.g.positionnerPointSurCourbe("[Foot]", "50", "0", "", "", "P", "P1", "P2", 0);
  EXPECT_EQ(j.g.markagesPoints().Count(), points);
  EXPECT_EQ(j.g.markagesCourbes().Count(), courbes);
  EXPECT_EQ(j.g.markagesPoints().Get_indexPoint("P"), indexP);
  EXPECT_EQ(j.g.markagesCourbes().Get_indexCourbe("P2"), indexP2);
  attendreProche(j.position("P"), {2, 0, 0}, 1e-6f, "updated");
  EXPECT_EQ(j.g.actions().getInputTab(0)[1], "50");
  EXPECT_NEAR(j.marque("f").FormulaValue, 2, 1e-6) << "the formula keeps its value until it runs again";

  // Replaying runs the updated recipe.
  j.g.update(&j.voile);
  EXPECT_NEAR(j.valeur("f").second, 4, 1e-5);

  // With one of its records gone, nothing changes.
  j.g.markagesCourbes().supprimer_element(j.g.markagesCourbes().Get_indexCourbe("P2"));
  // An update needs its old records in place. With P2 missing it is given up as a whole: neither
  // the point nor the recorded input moves on to 75 percent.
  j.g.positionnerPointSurCourbe("[Foot]", "75", "0", "", "", "P", "P1", "P2", 0);
  attendreProche(j.position("P"), {2, 0, 0}, 1e-6f, "kept");
  EXPECT_EQ(j.g.actions().getInputTab(0)[1], "50");
  EXPECT_EQ(j.g.markagesPoints().Count(), points);
  // An index that names no action changes nothing either.
  j.g.calculAngle("Tack", "Clew", "Tack", "HeadFwd", "0", "a", 42);
  // The two actions are the point and the formula; the updates and the call with index 42 added
  // none.
  EXPECT_EQ(j.g.actions().Count(), 2);
}

// ---------------------------------------------------------------------------
// A cylindrical mould: the geodesic is the helix

class t_rechercheCylindre : public t_rechercheGeodesiques {
 public:
  t_rechercheCylindre(essai::SurfaceEssai& s, essai::ZoneEssai& z) : f_s(s), f_z(z) {}
  std::unique_ptr<t_polygone_3d> geodesic(const t_vect3& a, const t_vect3& b) override {
    int methode = 0;
    std::string trace;
    return f_s.geodesic(a, b, f_z, f_triangles, 0.001f, 30, methode, trace, true, -1);
  }

 private:
  essai::SurfaceEssai& f_s;
  essai::ZoneEssai& f_z;
  std::vector<ptr_triangleSurface> f_triangles;
};

// Hands the same surface and zone to the searches it creates and takes the root outline from the
// surface. It owns neither, so the sail that made the plan has to stay alive.
class t_planCylindre : public t_planTravailGauge {
 public:
  t_planCylindre(essai::SurfaceEssai& s, essai::ZoneEssai& z) : f_s(s), f_z(z) {}
  t_polygone_3d contourRacine() const override { return f_s.GetContour3D(); }
  std::unique_ptr<t_rechercheGeodesiques> nouvelleRecherche() override {
    return std::make_unique<t_rechercheCylindre>(f_s, f_z);
  }
  t_vect3 normaleRacine() const override { return {0, 0, 1}; }

 private:
  essai::SurfaceEssai& f_s;
  essai::ZoneEssai& f_z;
};

// Surface and zone are mutable because creerPlanTravail is const while the plan needs references
// it can modify. The zone is built from the surface, so the surface must be declared first.
class t_voileCylindre : public t_voilePlane {
 public:
  static constexpr double R = 5, theta = 1.2, h = 10;
  mutable essai::SurfaceEssai surface{essai::cylindre(R, theta, h), 3, 3, 12, 12};
  mutable essai::ZoneEssai zone{surface, essai::D3{0, 0, R}, essai::D3{1, 0, 0}, essai::D3{0, 1, 0}};
  std::unique_ptr<t_planTravailGauge> creerPlanTravail() const override {
    return std::make_unique<t_planCylindre>(surface, zone);
  }
};

TEST(GaugeCalculs, GeodesicOnACylinderIsTheHelix) {
  t_voileCylindre voile;
  t_gaugeParameters g(&voile, std::make_unique<t_calculsGaugeMoule>());
  const double s0 = 0.15, t0 = 0.1, s1 = 0.85, t1 = 0.9;
  g.markagesPoints().SET_element(g.markagesPoints().Count(), {essai::f3(voile.surface.point(s0, t0)), "A"});
  g.markagesPoints().SET_element(g.markagesPoints().Count(), {essai::f3(voile.surface.point(s1, t1)), "B"});
  g.calculGeodesicCurveBetweenPoints("A", "B", "helix", -1);
  float longueur = 0;
  t_TypeMesure type{};
  std::string unite;
  ASSERT_TRUE(g.RetourneValeurGauge(nullptr, "helix", longueur, type, unite));
  // Unrolled, the cylinder is flat and the helix is a straight line: an arc of 5 * 0.8 * 1.2 = 4.8
  // by a height of 0.7 * 10 = 7 gives a length of about 8.488. The computed geodesic may differ
  // from it by 0.2 percent.
  const double attendu = std::hypot(t_voileCylindre::R * (t1 - t0) * t_voileCylindre::theta,
                                    (s1 - s0) * t_voileCylindre::h);
  EXPECT_NEAR(longueur, attendu, 2e-3 * attendu);
  bool manque = false;
  const float corde = distance3d(g.RetournePoint(nullptr, "A", manque), g.RetournePoint(nullptr, "B", manque));
  // The straight chord is about 8.386, some 1.2 percent shorter than the helix, so a margin of 0.1
  // percent is enough to tell the two apart.
  EXPECT_GT(longueur, corde * 1.001f) << "round the cylinder, not across it";
}

}  // namespace Unit_GaugeCalculsTest
