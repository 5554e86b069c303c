// Yarn and mark traces on developed panels, checked against closed-form
// truth: a plane panel (the traces come back where they were drawn), a
// helix on a cylinder (a straight trace) and a parallel of a cone (an arc
// about the flat apex).

#include "seams/flatten/kv_Mizaplat.h"

#include "BandesEssai.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace kv_mizaplat_traces_test {

using essai_bandes::Ligne;

constexpr float kSeuil = kSeuilAngleExtremitesCoutures;
const t_vect3 Z{0, 0, 1};

// A trace of the panel: its points (in the sail's frame) and its codes.
struct Trace {
  std::vector<t_vect2> points;
  int tipe = 0;
  std::string calque;
};

std::vector<Trace> traces(const t_ImageBase& L) {
  std::vector<Trace> r;
  Trace t;
  for (int k = 0; k < L.Count(); ++k) {
    const t_pointKov p = L.get_point(k);
    if (p.Tipe != kTipeTrace && p.Tipe != kTipeDecoupe) continue;
    t.points.push_back(L.RepereLaizeToRepereVoile({p.X, p.Y}));
    t.tipe = p.Tipe;
    t.calque = p.LayerIdent;
    if (p.Mode == kModeFinLigne) {
      r.push_back(t);
      t = Trace{};
    }
  }
  return r;
}

void attendreTrace(const Trace& t, const std::vector<t_vect2>& attendu, float tol) {
  ASSERT_EQ(t.points.size(), attendu.size());
  for (std::size_t k = 0; k < attendu.size(); ++k) {
    EXPECT_NEAR(t.points[k].x, attendu[k].x, tol) << "point " << k;
    EXPECT_NEAR(t.points[k].y, attendu[k].y, tol) << "point " << k;
  }
}

// A two-point trace from a to b, either way round (the panel is turned
// after its crosses are drawn).
void attendreBras(const Trace& t, const t_vect2& a, const t_vect2& b) {
  ASSERT_EQ(t.points.size(), 2u);
  const bool sens = distance2d(t.points[0], a) < distance2d(t.points[0], b);
  attendreTrace(t, sens ? std::vector<t_vect2>{a, b} : std::vector<t_vect2>{b, a}, 2e-5f);
}

// A line through new internal nodes, each with its normal.
void ajouterLigne(t_3dAdevelopper& m, const std::vector<t_vect3>& p_noeuds, const std::vector<t_vect3>& p_normales,
                  const std::string& p_ident, float p_prolongation = kProlongationMarque, int p_tipe = kTipeTrace) {
  auto ligne = std::make_unique<t_liste_Infopoint>();
  for (std::size_t k = 0; k < p_noeuds.size(); ++k) {
    ligne->Ajouter_element(m.Ajouter_Noeud_interne(p_noeuds[k], p_normales[k]), p_tipe, kModeSimple, 0.0f, 0.0f);
  }
  m.Ajouter_Maille_Interne(std::move(ligne), p_prolongation, p_ident, 0.0f, kCouleurLigneDefaut);
}

void ajouterLigne(t_3dAdevelopper& m, const std::vector<t_vect3>& p_noeuds, const std::string& p_ident,
                  float p_prolongation = kProlongationMarque, int p_tipe = kTipeTrace) {
  ajouterLigne(m, p_noeuds, std::vector<t_vect3>(p_noeuds.size(), Z), p_ident, p_prolongation, p_tipe);
}

// The flat rectangle 1 wide (x) and 0.5 high (y) in z = 0: line i the
// foot, line i + 1 the head, 11 nodes each.
std::unique_ptr<t_3dAdevelopper> rectangle() {
  return essai_bandes::maillage(
      {{essai_bandes::segment({0, 0, 0}, {1, 0, 0}, 11), essai_bandes::segment({0, 0.5f, 0}, {1, 0.5f, 0}, 11)}});
}

class Traces : public ::testing::Test {
 protected:
  // The single panel of the mesh, developed.
  const t_ImageBase& developper(std::unique_ptr<t_3dAdevelopper> m) {
    job = std::make_unique<t_mizaplat>(std::move(m));
    job->Developpe(kSeuil);
    EXPECT_EQ(job->GetNb_laizes(), 1);
    return *job->GetLaize(0);
  }

  std::unique_ptr<t_mizaplat> job;
  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
};

// ---------------------------------------------------------------------------
// Runs and crossings

TEST_F(Traces, AYarnCrossingThePanelTwiceGivesTwoTracesEnding0001Inside) {
  auto m = rectangle();
  ajouterLigne(*m, {{0.2f, -0.1f, 0}, {0.2f, 0.25f, 0}, {0.2f, 0.6f, 0}, {0.6f, 0.6f, 0}, {0.6f, 0.25f, 0},
                    {0.6f, -0.1f, 0}},
               "Yarn_1");
  const std::vector<Trace> t = traces(developper(std::move(m)));
  ASSERT_EQ(t.size(), 2u);
  attendreTrace(t[0], {{0.2f, 0.001f}, {0.2f, 0.25f}, {0.2f, 0.499f}}, 2e-5f);
  attendreTrace(t[1], {{0.6f, 0.499f}, {0.6f, 0.25f}, {0.6f, 0.001f}}, 2e-5f);
  EXPECT_EQ(t[0].calque, "Yarn_1");
}

TEST_F(Traces, AnEntryNearerThan00015ToTheOutlineAddsNoCrossing) {
  struct Cas {
    float y;                       // of the first node inside
    std::vector<t_vect2> attendu;  // the trace
  };
  for (const Cas& c : {Cas{0.0012f, {{0.3f, 0.0012f}, {0.3f, 0.3f}}},
                       Cas{0.002f, {{0.3f, 0.001f}, {0.3f, 0.002f}, {0.3f, 0.3f}}}}) {
    SCOPED_TRACE(c.y);
    auto m = rectangle();
    ajouterLigne(*m, {{0.3f, -0.05f, 0}, {0.3f, c.y, 0}, {0.3f, 0.3f, 0}}, "yarn");
    const std::vector<Trace> t = traces(developper(std::move(m)));
    ASSERT_EQ(t.size(), 1u);
    attendreTrace(t[0], c.attendu, 2e-5f);
  }
}

TEST_F(Traces, ProlongationByMode) {
  // A yarn that stops inside the panel is carried out to the outline,
  // unless fibre paths may stop there or the mesh is developed for the
  // structural model.
  struct Cas {
    const char* nom;
    bool arret, cst;
    float x0, x1;
  };
  for (const Cas& c : {Cas{"prolonged", false, false, 0.0f, 1.0f}, Cas{"stops in the panel", true, false, 0.3f, 0.7f},
                       Cas{"structural model", false, true, 0.3f, 0.7f}}) {
    SCOPED_TRACE(c.nom);
    auto m = rectangle();
    m->SetAllowFiberPathToStopInTheMiddleOfAPanel(c.arret);
    m->SetModeExportCST(c.cst);
    ajouterLigne(*m, {{0.3f, 0.25f, 0}, {0.4f, 0.25f, 0}, {0.5f, 0.25f, 0}, {0.6f, 0.25f, 0}, {0.7f, 0.25f, 0}},
                 "YARN", 0.0f);
    const std::vector<Trace> t = traces(developper(std::move(m)));
    ASSERT_EQ(t.size(), 1u);
    EXPECT_NEAR(t[0].points.front().x, c.x0, 1e-4f);
    EXPECT_NEAR(t[0].points.back().x, c.x1, 1e-4f);
  }
}

TEST_F(Traces, TheStructuralModelKeepsALineWholeThroughAnExcursionNearThePanel) {
  // Out by 0.01 below the foot and back: one line, the excursion placed
  // where it is; then out far above, back in for a single node (nothing).
  const std::vector<t_vect3> noeuds{{0.1f, 0.1f, 0}, {0.3f, 0.1f, 0},  {0.5f, -0.01f, 0}, {0.7f, 0.1f, 0},
                                    {0.9f, 0.1f, 0}, {0.9f, 0.7f, 0},  {0.8f, 0.3f, 0}};
  auto m = rectangle();
  m->SetModeExportCST(true);
  ajouterLigne(*m, noeuds, "Line");
  const std::vector<Trace> t = traces(developper(std::move(m)));
  ASSERT_EQ(t.size(), 1u);
  attendreTrace(t[0], {{0.1f, 0.1f}, {0.3f, 0.1f}, {0.5f, -0.01f}, {0.7f, 0.1f}, {0.9f, 0.1f}}, 2e-5f);

  // Developed for cutting, the excursion cuts the line in two.
  auto d = rectangle();
  ajouterLigne(*d, noeuds, "Line");
  EXPECT_EQ(traces(developper(std::move(d))).size(), 2u);
}

TEST_F(Traces, AnInternalLineNamingANodeTheMeshLacksIsRefusedBeforeAnyPanel) {
  auto m = rectangle();
  ajouterLigne(*m, {{0.2f, 0.1f, 0}, {0.4f, 0.1f, 0}}, "Line");
  auto ligne = std::make_unique<t_liste_Infopoint>();
  ligne->Ajouter_element(0, kTipeTrace, kModeSimple, 0, 0);
  ligne->Ajouter_element(2, kTipeTrace, kModeSimple, 0, 0);
  m->Ajouter_Maille_Interne(std::move(ligne), kProlongationMarque, "Broken", 0, kCouleurLigneDefaut);
  t_mizaplat j(std::move(m));
  EXPECT_THROW(j.Developpe(kSeuil), std::invalid_argument);
  EXPECT_EQ(j.GetNb_laizes(), 0);
}

// ---------------------------------------------------------------------------
// Margins, placement outside the strip, emission

TEST_F(Traces, AYarnMarginCarriesYarnsBeyondTheOutlineButNotOtherLines) {
  // A margin of 0.05 along the foot (action 2): a yarn is tested against
  // the panel grown by it all round, and its nodes off the strip are laid
  // from the nearest triangle, on their own side; the trace is then cut at
  // the outline grown along the foot alone.
  const std::vector<t_vect3> chemin{{0.5f, -0.02f, 0}, {0.5f, 0.25f, 0}, {0.5f, 0.4f, 0}, {0.5f, 0.6f, 0}};
  const auto avecMarge = [&](const std::string& p_ident, const t_vect3& p_normale) {
    auto m = rectangle();
    auto modifs = std::make_unique<t_liste_postModifPanneau>();
    modifs->Ajouter(0, kNoeudCouture, 10, kNoeudCouture, 5, kNoeudCouture, kActionMargeTraces, 0.05f);
    m->liste_liste_PostModifPanneau().SetListePostModif(0, std::move(modifs));
    ajouterLigne(*m, chemin, std::vector<t_vect3>(chemin.size(), p_normale), p_ident);
    return m;
  };
  {
    const t_ImageBase& L = developper(avecMarge("yarn", Z));
    const std::vector<Trace> t = traces(L);
    ASSERT_EQ(t.size(), 1u);
    attendreTrace(t[0], {{0.5f, -0.02f}, {0.5f, 0.25f}, {0.5f, 0.4f}, {0.5f, 0.5f}}, 2e-5f);
    // The margin is laid on a copy: the panel's own outline is unchanged.
    EXPECT_EQ(L.GetPolyContourType1Mode1(nullptr).Count(), 2 * 11 + 2);
  }
  {
    // Another line is tested against the panel itself: it runs from 0.001
    // inside the foot to 0.001 inside the head.
    const std::vector<Trace> t = traces(developper(avecMarge("Line", Z)));
    ASSERT_EQ(t.size(), 1u);
    attendreTrace(t[0], {{0.5f, 0.001f}, {0.5f, 0.25f}, {0.5f, 0.4f}, {0.5f, 0.499f}}, 2e-5f);
  }
  {
    // Seen along the opposite normal every triangle turns the other way:
    // the points off the strip are laid all the same.
    const std::vector<Trace> t = traces(developper(avecMarge("yarn", {0, 0, -1})));
    ASSERT_EQ(t.size(), 1u);
    attendreTrace(t[0], {{0.5f, -0.02f}, {0.5f, 0.25f}, {0.5f, 0.4f}, {0.5f, 0.5f}}, 2e-5f);
  }
}

TEST_F(Traces, EmissionByKindOfLine) {
  auto m = rectangle();
  m->SetminimumYarnLength(0.3f);
  // Too short for a yarn, kept for a mark; a cut; a text.
  ajouterLigne(*m, {{0.2f, 0.1f, 0}, {0.4f, 0.1f, 0}}, "yarn short");
  ajouterLigne(*m, {{0.2f, 0.2f, 0}, {0.4f, 0.2f, 0}}, "mark short");
  ajouterLigne(*m, {{0.2f, 0.3f, 0}, {0.6f, 0.3f, 0}}, "Cut", kProlongationMarque, kTipeDecoupe);
  ajouterLigne(*m, {{0.45f, 0.4f, 0}, {0.5f, 0.4f, 0}}, "Mark_Logo");
  const t_ImageBase& L = developper(std::move(m));
  const std::vector<Trace> t = traces(L);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].calque, "mark short");
  EXPECT_EQ(t[0].tipe, kTipeTrace);
  EXPECT_EQ(t[1].calque, "Cut");
  EXPECT_EQ(t[1].tipe, kTipeDecoupe);
  ASSERT_GE(L.liste_ecriture().Count(), 1);
  for (int k = 0; k < L.liste_ecriture().Count(); ++k) EXPECT_EQ(L.liste_ecriture()[k].texte, "Logo");
}

TEST_F(Traces, IsolatedNodesBecomePointsOrClippedCrosses) {
  // Near the foot (0.001 inside), in the middle, and outside the panel;
  // the nodes of a line are not isolated.
  const auto avecNoeuds = [&](bool p_croix) {
    auto m = rectangle();
    m->SetMarkToCross(p_croix);
    m->SetCrossSize(0.01f);
    ajouterLigne(*m, {{0.1f, 0.1f, 0}, {0.2f, 0.1f, 0}}, "Mark");
    m->Ajouter_Noeud_interne({0.5f, 0.001f, 0}, Z);
    m->Ajouter_Noeud_interne({0.7f, 0.25f, 0}, Z);
    m->Ajouter_Noeud_interne({0.7f, 0.8f, 0}, Z);
    return m;
  };
  const auto marques = [](const t_ImageBase& L, int p_tipe) {
    std::vector<t_vect2> r;
    for (const t_pointKov& p : L) {
      if (p.Tipe == p_tipe) r.push_back(L.RepereLaizeToRepereVoile({p.X, p.Y}));
    }
    return r;
  };
  {
    const t_ImageBase& L = developper(avecNoeuds(false));
    const std::vector<t_vect2> points = marques(L, kTipeMarque);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points[0].x, 0.5f, 2e-5f);
    EXPECT_NEAR(points[0].y, 0.001f, 2e-5f);
    EXPECT_NEAR(points[1].x, 0.7f, 2e-5f);
    EXPECT_EQ(traces(L).size(), 1u);
  }
  {
    const t_ImageBase& L = developper(avecNoeuds(true));
    EXPECT_TRUE(marques(L, kTipeMarque).empty());
    const std::vector<Trace> t = traces(L);
    ASSERT_EQ(t.size(), 5u);
    // The foot's cross: the arm that would leave the panel keeps its upper
    // half, from s/5 above the centre.
    attendreBras(t[1], {0.5f, 0.003f}, {0.5f, 0.011f});
    attendreBras(t[2], {0.49f, 0.001f}, {0.51f, 0.001f});
    attendreBras(t[3], {0.7f, 0.24f}, {0.7f, 0.26f});
    attendreBras(t[4], {0.69f, 0.25f}, {0.71f, 0.25f});
  }
}

// ---------------------------------------------------------------------------
// Standing panels

// The flat rectangle turned about the x axis by p_angle (radians) and, with
// p_surY, then laid in the y-z plane: a yarn crossing it twice, a mark line,
// an isolated node inside and one outside, in the panel's own coordinates.
std::unique_ptr<t_3dAdevelopper> rectangleTourne(float p_angle, bool p_surY) {
  const float c = std::cos(p_angle), s = std::sin(p_angle);
  const auto tourner = [&](const t_vect3& p) {
    const t_vect3 q{p.x, c * p.y - s * p.z, s * p.y + c * p.z};
    return p_surY ? t_vect3{q.z, q.x, q.y} : q;
  };
  const auto tournes = [&](const std::vector<t_vect3>& p) {
    std::vector<t_vect3> r;
    for (const t_vect3& q : p) r.push_back(tourner(q));
    return r;
  };
  auto m = essai_bandes::maillage({{tournes(essai_bandes::segment({0, 0, 0}, {1, 0, 0}, 11)),
                                    tournes(essai_bandes::segment({0, 0.5f, 0}, {1, 0.5f, 0}, 11))}});
  const t_vect3 n = tourner(Z);
  const std::vector<t_vect3> yarn = tournes({{0.2f, -0.1f, 0}, {0.2f, 0.25f, 0}, {0.2f, 0.6f, 0}, {0.6f, 0.6f, 0},
                                             {0.6f, 0.25f, 0}, {0.6f, -0.1f, 0}});
  ajouterLigne(*m, yarn, std::vector<t_vect3>(yarn.size(), n), "Yarn_1");
  const std::vector<t_vect3> marque = tournes({{0.1f, 0.1f, 0}, {0.3f, 0.1f, 0}});
  ajouterLigne(*m, marque, std::vector<t_vect3>(marque.size(), n), "Mark");
  m->Ajouter_Noeud_interne(tourner({0.7f, 0.25f, 0}), n);
  m->Ajouter_Noeud_interne(tourner({0.7f, 0.8f, 0}), n);
  return m;
}

// The flat positions of the panel's marks, then of its traces' points, in
// a frame that turns with the panel (its first outline point, the
// direction to its tenth).
std::vector<t_vect2> dansLePanneau(const t_ImageBase& L) {
  const t_vect2 o = L.RepereLaizeToRepereVoile(L.get_XY(0));
  const t_vect2 u = unitaire(difference2d(o, L.RepereLaizeToRepereVoile(L.get_XY(10))));
  const auto local = [&](const t_vect2& p) {
    const t_vect2 d = difference2d(o, p);
    return t_vect2{d.x * u.x + d.y * u.y, std::fabs(d.y * u.x - d.x * u.y)};
  };
  std::vector<t_vect2> r;
  for (const t_pointKov& p : L) {
    if (p.Tipe == kTipeMarque) r.push_back(local(L.RepereLaizeToRepereVoile({p.X, p.Y})));
  }
  for (const Trace& t : traces(L)) {
    for (const t_vect2& p : t.points) r.push_back(local(p));
  }
  return r;
}

TEST_F(Traces, AStandingOrTiltedPanelKeepsTheTracesItHasLyingFlat) {
  const std::vector<t_vect2> aPlat = dansLePanneau(developper(rectangleTourne(0.0f, false)));
  // The mark point, the yarn's two runs of three, the mark line.
  ASSERT_EQ(aPlat.size(), 9u);
  const float pi = std::numbers::pi_v<float>;
  struct Cas {
    const char* nom;
    float angle;
    bool surY;
  };
  for (const Cas& c : {Cas{"upside down", pi, false}, Cas{"tilted 30 degrees", pi / 6, false},
                       Cas{"tilted 60 degrees", pi / 3, false}, Cas{"upright in x-z", pi / 2, false},
                       Cas{"upright in y-z", pi / 2, true}}) {
    SCOPED_TRACE(c.nom);
    const std::vector<t_vect2> p = dansLePanneau(developper(rectangleTourne(c.angle, c.surY)));
    ASSERT_EQ(p.size(), aPlat.size());
    for (std::size_t k = 0; k < p.size(); ++k) {
      EXPECT_NEAR(p[k].x, aPlat[k].x, 2e-5f) << "point " << k;
      EXPECT_NEAR(p[k].y, aPlat[k].y, 2e-5f) << "point " << k;
    }
  }
}

// ---------------------------------------------------------------------------
// Closed-form truth on curved panels

// The panel between the sections y = 0 and y = 1 of the cylinder of radius
// 1 about the y axis, and the helix y = 0.51 + t along it: unrolled, a
// straight line at 45 degrees to the sections.
TEST_F(Traces, ACylinderHelixDevelopsIntoAStraightTrace) {
  const float R = 1.0f;
  const int n = 41;
  const auto point = [&](float t, float y) { return t_vect3{R * std::sin(t), y, R * std::cos(t)}; };
  Ligne bas, haut;
  for (int j = 0; j < n; ++j) {
    const float t = -0.6f + 1.2f * j / (n - 1);
    bas.push_back(point(t, 0));
    haut.push_back(point(t, 1));
  }
  auto m = essai_bandes::maillage({{bas, haut}});
  std::vector<t_vect3> helice, normales;
  for (int k = 0; k <= 70; ++k) {
    const float t = -0.7f + 0.02f * k;
    helice.push_back(point(t, 0.51f + t));
    normales.push_back({std::sin(t), 0, std::cos(t)});
  }
  ajouterLigne(*m, helice, normales, "Yarn");
  const t_ImageBase& L = developper(std::move(m));
  const std::vector<Trace> t = traces(L);
  ASSERT_EQ(t.size(), 1u);
  const std::vector<t_vect2>& p = t[0].points;
  ASSERT_EQ(p.size(), 52u);  // 50 nodes inside, a crossing at each section
  // Straight within the chord error of the 0.03 steps (R 0.03^2 / 8).
  const t_vect2 a = p.front(), b = p.back();
  for (const t_vect2& q : p) EXPECT_NEAR(distanceSigneePointDroite2d(q, a, b), 0.0f, 2e-4f);
  // At 45 degrees to the foot, from 0.001 above it to 0.001 below the head.
  const t_vect2 pied = difference2d(L.RepereLaizeToRepereVoile(L.get_XY(1)),
                                    L.RepereLaizeToRepereVoile(L.get_XY(n)));
  EXPECT_NEAR(std::fabs(angleVecteurs2d(pied, difference2d(a, b))), std::numbers::pi_v<float> / 4, 2e-3f);
  EXPECT_NEAR(distance2d(a, b), std::sqrt(2.0f), 3e-3f);
}

// The panel between the sections y = 0 and y = 1 of the cylinder of radius
// 1 about the y axis, from 0.9 radians to 0.002 short of pi / 2 (nearly
// upright at its end), and the section y = 0.5 from 1 to pi / 2, where the
// surface's normal runs along X. Developed for the structural model (lines
// kept whole, the outline grown by the forced margin of 0.003), the last
// node, just beyond the strip, is laid off it in the frame the normal
// still gives: the section unrolls straight, its length the arc's.
TEST_F(Traces, ANormalAlongXStillGivesAFrame) {
  const int n = 21;
  const float fin = std::numbers::pi_v<float> / 2;
  const auto point = [](float t, float y) { return t_vect3{std::sin(t), y, std::cos(t)}; };
  Ligne bas, haut;
  for (int j = 0; j < n; ++j) {
    const float t = 0.9f + (fin - 0.002f - 0.9f) * j / (n - 1);
    bas.push_back(point(t, 0));
    haut.push_back(point(t, 1));
  }
  auto m = essai_bandes::maillage({{bas, haut}});
  m->SetModeExportCST(true);
  m->SetForceUtilisationContourAvecMarge(true);
  std::vector<t_vect3> noeuds, normales;
  for (const float t : {1.0f, 1.1f, 1.2f, 1.3f, 1.4f}) {
    noeuds.push_back(point(t, 0.5f));
    normales.push_back({std::sin(t), 0, std::cos(t)});
  }
  noeuds.push_back({1, 0.5f, 0});
  normales.push_back({1, 0, 0});
  ajouterLigne(*m, noeuds, normales, "Line");
  const std::vector<Trace> t = traces(developper(std::move(m)));
  ASSERT_EQ(t.size(), 1u);
  const std::vector<t_vect2>& p = t[0].points;
  ASSERT_EQ(p.size(), 6u);
  EXPECT_NEAR(distance2d(p.front(), p.back()), fin - 1.0f, 2e-3f);
  EXPECT_NEAR(distanceSigneePointDroite2d(p.back(), p[0], p[4]), 0.0f, 1e-4f);
}

// The panel between two generatrices of the cylinder of radius 1 about the
// y axis (a flat strip of chords) and its head arc at y = 1, which bulges
// off the strip's end edge: seen along their normals the arc's inner nodes
// fall just beside the strip, and are laid from the nearest triangle
// whichever way the panel's lines run (the strip's triangles then turn one
// way or the other). The structural model keeps the arc whole: one trace of
// all its nodes, along the flat end edge.
TEST_F(Traces, AHeadArcBesideTheStripIsLaidWhicheverWayTheLinesRun) {
  const int n = 11;
  const auto point = [](float t, float y) { return t_vect3{std::sin(t), y, std::cos(t)}; };
  const auto generatrice = [&](float t) {
    Ligne l;
    for (int j = 0; j < n; ++j) l.push_back(point(t, static_cast<float>(j) / (n - 1)));
    return l;
  };
  for (const bool inverse : {false, true}) {
    SCOPED_TRACE(inverse);
    const Ligne a = generatrice(-0.3f), b = generatrice(0.3f);
    auto m = inverse ? essai_bandes::maillage({{b, a}}) : essai_bandes::maillage({{a, b}});
    m->SetModeExportCST(true);
    m->SetForceUtilisationContourAvecMarge(true);
    std::vector<t_vect3> noeuds, normales;
    for (int k = 0; k <= 6; ++k) {
      const float t = -0.3f + 0.1f * k;
      noeuds.push_back(point(t, 1.0f));
      normales.push_back({std::sin(t), 0, std::cos(t)});
    }
    ajouterLigne(*m, noeuds, normales, "Line");
    const t_ImageBase& L = developper(std::move(m));
    const std::vector<Trace> t = traces(L);
    ASSERT_EQ(t.size(), 1u);
    const std::vector<t_vect2>& p = t[0].points;
    ASSERT_EQ(p.size(), noeuds.size());
    // The chord of the arc, corner to corner.
    EXPECT_NEAR(distance2d(p.front(), p.back()), 2.0f * std::sin(0.3f), 1e-4f);
    for (const t_vect2& q : p) EXPECT_NEAR(distanceSigneePointDroite2d(q, p.front(), p.back()), 0.0f, 1e-4f);
  }
}

// The panel between the parallels at slant distances 2 and 3 of a cone
// about the z axis, and the parallel at 2.5 across it: an arc of radius 2.5
// about the apex of the developed sector.
TEST_F(Traces, AConeParallelDevelopsIntoAnArcAboutTheFlatApex) {
  const float alpha = 0.5f;
  const int n = 41;
  auto m = essai_bandes::maillage(
      {{essai_bandes::parallelCone(alpha, 2, 0.2f, 1.2f, n), essai_bandes::parallelCone(alpha, 3, 0.2f, 1.2f, n)}});
  const Ligne parallele = essai_bandes::parallelCone(alpha, 2.5f, 0.1f, 1.3f, 61);
  std::vector<t_vect3> normales;
  for (int k = 0; k < 61; ++k) {
    const float t = 0.1f + 1.2f * k / 60;
    normales.push_back({std::cos(alpha) * std::cos(t), std::cos(alpha) * std::sin(t), -std::sin(alpha)});
  }
  ajouterLigne(*m, parallele, normales, "yarn");
  const t_ImageBase& L = developper(std::move(m));
  // The apex: the centre of the circle through three nodes of the inner
  // line.
  const t_vect2 A = L.get_XY(1), B = L.get_XY(1 + n / 2), C = L.get_XY(n);
  const float d = 2 * (A.x * (B.y - C.y) + B.x * (C.y - A.y) + C.x * (A.y - B.y));
  const auto carre = [](const t_vect2& v) { return v.x * v.x + v.y * v.y; };
  const t_vect2 sommet{(carre(A) * (B.y - C.y) + carre(B) * (C.y - A.y) + carre(C) * (A.y - B.y)) / d,
                       (carre(A) * (C.x - B.x) + carre(B) * (A.x - C.x) + carre(C) * (B.x - A.x)) / d};
  EXPECT_NEAR(distance2d(sommet, L.get_XY(n / 2)), 2.0f, 1e-4f);
  std::vector<t_vect2> arc;
  for (const t_pointKov& q : L) {
    if (q.Tipe == kTipeTrace) arc.push_back({q.X, q.Y});
  }
  ASSERT_EQ(arc.size(), 51u);  // 49 nodes inside, a crossing at each end
  for (const t_vect2& q : arc) EXPECT_NEAR(distance2d(sommet, q), 2.5f, 2e-4f);
}

}  // namespace kv_mizaplat_traces_test
