/*
 * Checks how T_Spolaire fits poles, measures, samples, copies and exports itself, and how the base
 * class and T_ListeSpline treat splines of another class. The tests build a spline through ajuste
 * and then read depths with Creux_a and positions with Point_a. Depths are fractions of the chord
 * length, so a pole 1 above a chord of 10 reads 0.1. Coefficients are cached between reads, so
 * several tests depend on which call makes them stale. Measures are collected in a struct
 * prefilled with -9, which shows whether the spline wrote to it.
 */
#include "geometry/splines/UnitSpline.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace unit_spline_test {

namespace {

t_liste_vect2 points(std::initializer_list<t_vect2> v) {
  t_liste_vect2 l;
  for (const t_vect2& p : v) l.Ajouter(p);
  return l;
}

// Rho is set before the poles arrive, so no test depends on the default smoothing of the class.
// With 0 the curve passes through its poles; a positive rho lets it move away from them.
T_Spolaire ajuste(std::initializer_list<t_vect2> v, float rho = 0.0f) {
  T_Spolaire s;
  s.SetRhoSpline(rho);
  s.RemplirAvec(points(v));
  return s;
}

void attendrePoint(const t_vect2& obtenu, const t_vect2& attendu, float tol = 1e-5f) {
  EXPECT_NEAR(obtenu.x, attendu.x, tol);
  EXPECT_NEAR(obtenu.y, attendu.y, tol);
}

// The -9 in each field is a marker: a refused measurement must leave it there, whereas a straight
// profile legitimately gives 0.
struct Mesures {
  float front = -9, draft = -9, camber = -9, back = -9, entry = -9, exit = -9, camber50 = -9;
  bool ok = false;
};

Mesures precises(const T_Spolaire& s) {
  Mesures m;
  m.ok = s.SortirValeurPrecise(m.front, m.draft, m.camber, m.back, m.entry, m.exit, m.camber50);
  return m;
}

// Takes the base class, so it measures SplineDroite as well; precises needs a T_Spolaire.
Mesures parPolyligne(const t_Spline& s) {
  Mesures m;
  m.ok = s.SortirValeur(m.front, m.draft, m.camber, m.back, m.entry, m.exit, m.camber50);
  return m;
}

// Exact comparison is right here: an output that was not written still holds the very same -9.
void attendreIntactes(const Mesures& m) {
  for (float v : {m.front, m.draft, m.camber, m.back, m.entry, m.exit, m.camber50}) EXPECT_EQ(v, -9.0f);
}

// A straight segment from (0, 0) to (L, 0): a second class of spline.
class SplineDroite : public t_Spline {
 public:
  explicit SplineDroite(float L) : f_L(L) {}
  bool EstOk() const override { return true; }
  void RemplirAvec(const t_liste_vect2&) override {}
  t_vect2 Point_a(float t) const override { return {t * f_L, 0.0f}; }
  void vider() override {}
  // The two poles are the ends of the segment, so the index serves as the parameter: with L = 8,
  // pole 1 is Point_a(1) = (8, 0).
  t_vect2 ListePoints(int i) const override { return Point_a(static_cast<float>(i)); }
  int nbPoles() const override { return 2; }
  std::unique_ptr<t_Spline> GetCopie() const override { return std::make_unique<SplineDroite>(f_L); }
  float Creux_a_t(float) const override { return 0.0f; }
  void TransfererFrom(const t_Spline& p) override {
    // A spline of another class makes the cast null, and the length stays as it was.
    if (auto* d = dynamic_cast<const SplineDroite*>(&p)) f_L = d->f_L;
  }
  float f_L;
};

}  // namespace

// ---------------------------------------------------------------------------
// Fitting

TEST(SpolaireAjustement, ThreePointProfile) {
  const T_Spolaire s = ajuste({{0, 0}, {5, 1}, {10, 0}});
  EXPECT_EQ(s.nbPoles(), 3);
  EXPECT_FLOAT_EQ(s.GetLc(), 10.0f);
  attendrePoint(s.ListePoints(0), {0, 0});
  attendrePoint(s.ListePoints(1), {5, 1});
  attendrePoint(s.ListePoints(2), {10, 0});
  EXPECT_TRUE(s.EstOk());
  EXPECT_NEAR(s.Creux_a(0.5f), 0.1f, 1e-6f);
  EXPECT_NEAR(s.Creux_a_t(0.0f), 0.0f, 1e-6f);
  attendrePoint(s.Point_a(0.5f), {5, 1});
  attendrePoint(s.Point_a(0.0f), {0, 0});
  attendrePoint(s.Point_a(1.0f), {10, 0});
  // The offset direction is the chord turned left, chord-long.
  const T_Spolaire haut = ajuste({{0, 0}, {0, 10}});
  haut.Creux_a(0.5f);
  attendrePoint(haut.Point_a(0.5f), {0, 5});
}

TEST(SpolaireAjustement, VerticalChordTakesTheSecondDecomposition) {
  const T_Spolaire s = ajuste({{0, 0}, {-2, 5}, {0, 10}});
  attendrePoint(s.ListePoints(1), {-2, 5});
  EXPECT_NEAR(s.Creux_a(0.5f), 0.2f, 1e-6f);
  attendrePoint(s.Point_a(0.5f), {-2, 5});
}

TEST(SpolaireAjustement, SmoothingLeavesThePoles) {
  T_Spolaire s = ajuste({{0, 0}, {5, 1}, {10, 0}});
  EXPECT_NEAR(s.Creux_a(0.5f), 0.1f, 1e-6f);
  s.SetRhoSpline(0.5f);  // stale coefficients, recomputed on the next read
  EXPECT_NEAR(s.Creux_a(0.0f), 0.0173f, 5e-5f);
  EXPECT_NEAR(s.Creux_a(0.5f), 0.0654f, 5e-5f);
  EXPECT_NEAR(s.Creux_a(1.0f), 0.0173f, 5e-5f);
  EXPECT_TRUE(s.EstOk());
  EXPECT_FLOAT_EQ(s.RhoSpline(), 0.5f);
  EXPECT_THROW(s.SetRhoSpline(NAN), std::invalid_argument);
}

TEST(SpolaireAjustement, EmptyFitEmptiesTheSpline) {
  T_Spolaire s = ajuste({{0, 0}, {5, 1}, {10, 0}});
  s.RemplirAvec(points({}));
  // An empty spline counts -1 poles, not 0, whether it was emptied or never filled. Reading it is
  // allowed and gives depth 0 and the origin.
  EXPECT_EQ(s.nbPoles(), -1);
  EXPECT_FALSE(s.EstOk());
  EXPECT_EQ(s.Creux_a(0.5f), 0.0f);
  attendrePoint(s.ListePoints(0), {0, 0});
  attendreIntactes(precises(s));
  EXPECT_EQ(T_Spolaire().nbPoles(), -1);
  attendrePoint(T_Spolaire().Point_a(0.3f), {0, 0});
}

TEST(SpolaireAjustement, TemporaryPoleWaitsForTheNextComputation) {
  T_Spolaire s = ajuste({{0, 0}, {5, 1}, {10, 0}});
  const float avant = s.Creux_a(0.25f);
  // The symmetric profile is as deep at a quarter as at three quarters, and
  // there far from the temporary pole's depth: reaching it below is the pole's doing.
  EXPECT_NEAR(avant, s.Creux_a(0.75f), 1e-6f);
  EXPECT_GT(avant, 0.05f);
  EXPECT_LT(avant, 0.1f);
  // The pole is given as chord fraction and depth, not as a point: depth 0.3 at a quarter of the
  // chord.
  s.AjoutPoleTemporaire({0.25f, 0.3f});
  EXPECT_EQ(s.nbPoles(), 4);
  // Bit-for-bit equality shows that the read still uses the old coefficients although the pole is
  // already counted.
  EXPECT_EQ(s.Creux_a(0.25f), avant);
  s.SetModeAutoScale(true);  // makes the coefficients stale
  EXPECT_NEAR(s.Creux_a(0.25f), 0.3f, 1e-5f);
}

// ---------------------------------------------------------------------------
// Measures

TEST(SpolaireMesures, CamberAndDraftOfTheThreePointProfile) {
  const T_Spolaire s = ajuste({{0, 0}, {5, 1}, {10, 0}});
  const Mesures m = precises(s);
  ASSERT_TRUE(m.ok);
  EXPECT_NEAR(m.camber, 0.1f, 1e-6f);
  EXPECT_NEAR(m.draft, 0.5f, 1e-6f);
  EXPECT_NEAR(m.camber50, 0.1f, 1e-6f);
  EXPECT_GT(m.entry, 0.0f);
  // The profile is symmetric about x = 5, so both end angles must agree.
  EXPECT_NEAR(m.entry, m.exit, 1e-3f);

  // Through the 101-point polyline the picking tool shows the same values.
  const Mesures p = parPolyligne(s);
  ASSERT_TRUE(p.ok);
  EXPECT_NEAR(p.camber, 0.1f, 1e-6f);
  EXPECT_NEAR(p.draft, 0.5f, 1e-6f);
  EXPECT_NEAR(p.camber50, 0.1f, 1e-6f);
  EXPECT_NEAR(p.front, m.front, 1e-3f);
  EXPECT_NEAR(p.back, m.back, 1e-3f);
  // Straight polyline edges only approach the tangent at the end, so the angle gets a much wider
  // tolerance than the depths.
  EXPECT_NEAR(p.entry, m.entry, 0.5f);
}

// Reversing the poles turns the chord into (-10, 0) and its left side into (0, -10), so the same
// bump reads -0.1. Camber changes sign, while the angles and front do not.
TEST(SpolaireMesures, ReversedProfileKeepsItsAngles) {
  const T_Spolaire s = ajuste({{0, 0}, {5, 1}, {10, 0}});
  const T_Spolaire r = ajuste({{10, 0}, {5, 1}, {0, 0}});
  EXPECT_NEAR(r.Creux_a(0.5f), -0.1f, 1e-6f);
  const Mesures a = precises(s);
  const Mesures b = precises(r);
  ASSERT_TRUE(a.ok && b.ok);
  EXPECT_NEAR(b.camber, -a.camber, 1e-6f);
  // The tangent steps differ by float rounding from one end to the other.
  EXPECT_NEAR(b.entry, a.entry, 1e-3f);
  EXPECT_NEAR(b.exit, a.exit, 1e-3f);
  EXPECT_NEAR(b.front, a.front, 1e-5f);
}

TEST(SpolaireAjustement, LongProfilesPassThroughTheirPoles) {
  // 30 poles are inverted, from 31 on the system is solved: both fits go
  // through every pole; a pole repeated makes the system singular either way.
  for (const int n : {30, 31, 120}) {
    SCOPED_TRACE(n);
    t_liste_vect2 l;
    for (int i = 0; i < n; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(n - 1);
      // The factor t * (1 - t) puts both ends on the x axis, so the chord is 10 long, pole i lies
      // at fraction t, and its depth is y / 10.
      l.Ajouter({10.0f * t, 0.1f * std::sin(3.0f * t) * 10.0f * t * (1.0f - t)});
    }
    T_Spolaire s;
    s.SetRhoSpline(0.0f);
    s.RemplirAvec(l);
    ASSERT_TRUE(s.EstOk());
    for (int i = 0; i < n; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(n - 1);
      EXPECT_NEAR(s.Creux_a(t), l[i].y / 10.0f, 2e-4f) << i;
    }
    t_liste_vect2 double_;
    // Pole n / 2 becomes a copy of the one before it: for n = 30, pole 15 repeats pole 14. With
    // rho 0 this gives two identical equations.
    for (int i = 0; i < n; ++i) double_.Ajouter(l[i == n / 2 ? i - 1 : i]);
    T_Spolaire singulier;
    singulier.SetRhoSpline(0.0f);
    singulier.RemplirAvec(double_);
    EXPECT_FALSE(singulier.EstOk());
    EXPECT_EQ(singulier.Creux_a(0.5f), 0.0f);
  }
}

TEST(SpolaireMesures, NoChordOrSingularSystemIsNotMeasured) {
  struct Cas {
    const char* nom;
    T_Spolaire spline;
  };
  // Each case defeats the fit in its own way: no chord, a chord of 1e-11, a NaN, or the poles (5,
  // 1) and (5, 2), which both project to fraction 0.5 and ask for two depths there. Smoothing does
  // not help a closed profile, as there is still no chord to measure from.
  const std::vector<Cas> cas = {
      {"one point", ajuste({{3, 4}})},
      {"closed profile", ajuste({{0, 0}, {5, 1}, {0, 0}})},
      {"closed profile, smoothed", ajuste({{0, 0}, {5, 1}, {7, 2}, {0, 0}}, 0.5f)},
      {"chord too short to decompose", ajuste({{0, 0}, {5, 1}, {1e-11f, 0}})},
      {"two poles at one position", ajuste({{0, 0}, {5, 1}, {5, 2}, {10, 0}})},
      {"point not finite", ajuste({{0, 0}, {5, NAN}, {10, 0}})},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    const T_Spolaire& s = c.spline;
    EXPECT_FALSE(s.EstOk());
    attendreIntactes(precises(s));
    attendreIntactes(parPolyligne(s));
    EXPECT_EQ(s.GetLDev(), 0.0f);
    // Still drawable, and never NaN: the curve is the chord.
    t_polygone_2d trace;
    s.FillPolyCourbe(50, trace);
    ASSERT_EQ(trace.Count(), 50);
    for (const t_vect2& p : trace) {
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
  }
  // A closed profile keeps its start as only pole; the curve stays there.
  const T_Spolaire& ferme = cas[1].spline;
  EXPECT_EQ(ferme.nbPoles(), 1);
  attendrePoint(ferme.Point_a(0.5f), {0, 0});
  EXPECT_EQ(cas[0].spline.nbPoles(), 1);
  attendrePoint(cas[0].spline.Point_a(0.7f), {3, 4});

  // Smoothing makes the shared position solvable.
  EXPECT_TRUE(ajuste({{0, 0}, {5, 1}, {5, 2}, {10, 0}}, 0.5f).EstOk());
}

TEST(SpolaireMesures, StraightAndTwoPointProfiles) {
  const T_Spolaire s = ajuste({{0, 0}, {3, 4}});
  ASSERT_TRUE(s.EstOk());
  EXPECT_NEAR(s.GetLDev(), 5.0f, 1e-5f);
  const Mesures m = precises(s);
  ASSERT_TRUE(m.ok);
  EXPECT_NEAR(m.camber, 0.0f, 1e-6f);
  // Without camber, front must be exactly 0, not NaN.
  EXPECT_EQ(m.front, 0.0f);
  EXPECT_NEAR(m.entry, 0.0f, 1e-3f);
}

// ---------------------------------------------------------------------------
// Sampling, copies, files

TEST(SpolaireEchantillons, FactorOffsetAndSampling) {
  T_Spolaire s = ajuste({{0, 0}, {5, 1}, {10, 0}});
  s.SetFact0ffsetPoint_a({2, 3});
  // The depth part is multiplied by 2, then 3 is added: 2 * 1 + 3 = 5. The poles themselves do not
  // move.
  attendrePoint(s.Point_a(0.5f), {5, 5});
  attendrePoint(s.ListePoints(1), {5, 1});

  const t_polygone_2d deux = s.PolyCourbe(2);
  ASSERT_EQ(deux.Count(), 2);
  // At the ends the depth is 0, so only the added 3 remains.
  attendrePoint(deux[0], {0, 3});
  attendrePoint(deux[1], {10, 3});
  EXPECT_THROW(s.PolyCourbe(1), std::invalid_argument);

  // The developed length follows the curve, offset or not.
  T_Spolaire droite = ajuste({{0, 0}, {6, 0}, {10, 0}});
  droite.SetFact0ffsetPoint_a({1, 3});
  EXPECT_NEAR(droite.GetLDev(), 10.0f, 1e-5f);

  // Filling a polyline goes through its own vider: its caches are dropped.
  t_polygone_2d trace({{0, 0}, {1, 0}, {1, 1}, {0, 0}});
  // Reading the area here fills the cache with 0.5, which would show up below if filling did not
  // drop it.
  EXPECT_NEAR(trace.surface(), 0.5f, 1e-6f);
  s.FillPolyCourbe(50, trace);
  // A new polygon built from the same points has no earlier cache, so its area is the reference.
  const t_polygone_2d frais(std::vector<t_vect2>(trace.begin(), trace.end()));
  EXPECT_EQ(trace.Count(), 50);
  EXPECT_FLOAT_EQ(trace.surface(), frais.surface());
  EXPECT_THROW(s.FillPolyCourbe(1, trace), std::invalid_argument);
}

TEST(SpolaireCopies, CopiesAreIndependentAndClassBound) {
  T_Spolaire s = ajuste({{0, 0}, {5, 1}, {10, 0}}, 0.5f);
  s.SetFact0ffsetPoint_a({1, 2});
  const T_Spolaire copie(s);
  const std::unique_ptr<t_Spline> clone = s.GetCopie();
  // Refilling the source after both copies were taken shows that they share no poles or
  // coefficients with it.
  s.RemplirAvec(points({{0, 0}, {5, -3}, {10, 0}}));
  for (const t_Spline* c : std::vector<const t_Spline*>{&copie, clone.get()}) {
    EXPECT_EQ(c->nbPoles(), 3);
    EXPECT_NEAR(c->Creux_a_t(0.5f), 0.0654f, 5e-5f);
    // The copies carry rho and the offset too: the smoothed start depth 0.0173 on a chord of 10,
    // plus 2, gives about 2.173.
    EXPECT_NEAR(c->Point_a(0.0f).y, 2.0f + 10.0f * 0.0173f, 1e-3f);
  }

  T_Spolaire cible = ajuste({{1, 1}, {2, 2}, {4, 1}});
  cible.TransfererFrom(copie);
  EXPECT_NEAR(cible.Creux_a(0.5f), 0.0654f, 5e-5f);
  // The target was built with rho 0, so the smoothing is transferred along with the poles.
  EXPECT_FLOAT_EQ(cible.RhoSpline(), 0.5f);

  // Another class of spline is ignored.
  const float avant = cible.Creux_a(0.3f);
  cible.TransfererFrom(SplineDroite(4));
  EXPECT_EQ(cible.Creux_a(0.3f), avant);
  t_vect2 debut, fin;
  cible.Get_PDebutPFin(debut, fin);
  attendrePoint(fin, {10, 0});
}

// SplineDroite supplies only points, poles and a null depth; chord, developed length and measures
// come from the base class.
TEST(SplineBase, MeasuresAnyClassOfSpline) {
  const SplineDroite d(8);
  EXPECT_FLOAT_EQ(d.GetLc(), 8.0f);
  EXPECT_NEAR(d.GetLDev(), 8.0f, 1e-5f);
  const Mesures m = parPolyligne(d);
  ASSERT_TRUE(m.ok);
  EXPECT_EQ(m.camber, 0.0f);
}

TEST(SplineFichier, DxfOfOneHundredPoints) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("unitspline-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path fichier = dir / "profil.dxf";
  ajuste({{0, 0}, {5, 1}, {10, 0}}).EcrireDansFichierDXF(fichier);
  // Binary mode keeps the \r\n line ends that the checks below look for.
  std::ifstream in(fichier, std::ios::binary);
  std::stringstream tout;
  tout << in.rdbuf();
  const std::string texte = tout.str();
  fs::remove_all(dir);

  std::size_t sommets = 0;
  for (std::size_t p = texte.find("VERTEX"); p != std::string::npos; p = texte.find("VERTEX", p + 1)) ++sommets;
  EXPECT_EQ(sommets, 100u);
  // Sample 50 of 0 to 99 lies at t = 50 / 99, so x = 10 * 50 / 99 = 5.050505.
  EXPECT_NE(texte.find("\r\n 10\r\n  5.050505\r\n"), std::string::npos);
  EXPECT_EQ(texte.substr(texte.size() - 10), "  0\r\nEOF\r\n");
}

// ---------------------------------------------------------------------------
// Owned list

TEST(ListeSpline, OwnsAndCopiesSplinesOfAnyClass) {
  T_ListeSpline l;
  l.Ajouter(std::make_unique<T_Spolaire>(ajuste({{0, 0}, {5, 1}, {10, 0}})));
  l.Ajouter(std::make_unique<SplineDroite>(3));
  EXPECT_EQ(l.Count(), 2);
  // Removing at an index outside the list does nothing, whereas GET_element throws for one.
  l.SupprimeElement(-1);
  l.SupprimeElement(2);
  EXPECT_EQ(l.Count(), 2);

  const T_ListeSpline copie(l);
  // The copy was made first and must keep its own T_Spolaire at index 0, with depth 0.1.
  l.SET_element(0, std::make_unique<SplineDroite>(7));
  l.SET_element(5, std::make_unique<SplineDroite>(9));  // past the end: appended
  EXPECT_EQ(l.Count(), 3);
  EXPECT_FLOAT_EQ(l.GET_element(2).GetLc(), 9.0f);
  ASSERT_EQ(copie.Count(), 2);
  EXPECT_NEAR(copie.GET_element(0).Creux_a_t(0.5f), 0.1f, 1e-6f);
  EXPECT_NE(dynamic_cast<const SplineDroite*>(&copie.GET_element(1)), nullptr);

  EXPECT_THROW(l.Ajouter(nullptr), std::invalid_argument);
  EXPECT_THROW(l.GET_element(3), std::out_of_range);
  l.SupprimeElement(0);
  // Removal shifts the rest down: the segment of length 3 moves from index 1 to 0.
  EXPECT_FLOAT_EQ(l.GET_element(0).GetLc(), 3.0f);
  l.Vider();
  EXPECT_EQ(l.Count(), 0);
}

}  // namespace unit_spline_test
