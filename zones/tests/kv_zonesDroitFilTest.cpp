// Grain lines of panels and internal patches: the plane geometry on hand
// polygons, then the lines of the plane sail's panels (tack (0, 0), clew
// (3, 0), peak (3, 2), head (0, 2)) against their closed-form sides, and
// what the flattening mesh records.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/vectors/VectorMath.h"
#include "seams/flatten/kv_Mizaplat.h"
#include "zones/mesh/kv_droitFil.h"
#include "zones/tests/VoileZonesEssai.h"
#include "zones/tests/ZoneEssai.h"
#include "zones/tree/kv_zones.h"

namespace Unit_kv_zonesDroitFilTest {

using essai_coutures::t_moule;
using essai_voile_zones::VoileZones;

t_polygone_2d polygone(const std::vector<t_vect2>& p_points) {
  t_polygone_2d p;
  for (const t_vect2& q : p_points) p.Ajouter(q);
  p.Ajouter(p_points.front());
  return p;
}

// ---------------------------------------------------------------------------
// Plane geometry

TEST(DroitFilGeometrie, TwelveCornerDirectionsAndNoneOutside) {
  const t_triangle T{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};  // tack, head, clew, peak
  // From-corner, to-corner as x of the corner: clew 3, head 2, tack 1, peak 4.
  const std::array<std::array<float, 2>, 12> attendus{{{3, 2}, {3, 1}, {3, 4}, {2, 3}, {2, 1}, {2, 4},
                                                       {1, 3}, {1, 2}, {1, 4}, {4, 3}, {4, 2}, {4, 1}}};
  for (int d = 0; d < 12; ++d) {
    const auto c = coinsDirectionDroitFil(T, d);
    ASSERT_TRUE(c.has_value()) << d;
    EXPECT_EQ(c->first.x, attendus[static_cast<std::size_t>(d)][0]) << d;
    EXPECT_EQ(c->second.x, attendus[static_cast<std::size_t>(d)][1]) << d;
  }
  EXPECT_FALSE(coinsDirectionDroitFil(T, -1).has_value());
  EXPECT_FALSE(coinsDirectionDroitFil(T, 12).has_value());
}

// The first panel under a seam from (0, h) to (w, h) of a w by h rectangle,
// or a pentagon whose two clear sides are equal.
TEST(DroitFilGeometrie, MissingSideOfAFirstPanelAndTheFifthRule) {
  struct Cas {
    const char* nom;
    std::vector<t_vect2> coins;
    t_vect2 S, E;
    t_vect2 debut, fin;
  };
  const Cas cas[] = {
      // The foot is longest and clear of the seam's corners.
      {"wide", {{0, 0}, {3, 0}, {3, 1}, {0, 1}}, {0, 1}, {3, 1}, {0, 0}, {3, 0}},
      // The leech is longest but runs from a seam corner; the foot, more
      // than a fifth of it, takes its place.
      {"tall", {{0, 0}, {1.2f, 0}, {1.2f, 5}, {0, 5}}, {0, 5}, {1.2f, 5}, {0, 0}, {1.2f, 0}},
      // A foot of exactly a fifth does not: the leech stays.
      {"fifth", {{0, 0}, {1, 0}, {1, 5}, {0, 5}}, {0, 5}, {1, 5}, {1, 5}, {1, 0}},
      // Two equal clear sides: the third longest wins the tie.
      {"tie", {{0, 0}, {2, 0}, {2, -10}, {-2, -7}, {1, -3}}, {0, 0}, {2, 0}, {1, -3}, {-2, -7}},
  };
  for (const Cas& c : cas) {
    const t_polygone_2d P = polygone(c.coins);
    const auto cote = coteLigneManquante(P, c.S, c.E);
    ASSERT_TRUE(cote.has_value()) << c.nom;
    EXPECT_TRUE(egaliteTolerante2d(P[cote->debut], c.debut, 1e-6f)) << c.nom;
    EXPECT_TRUE(egaliteTolerante2d(P[cote->fin], c.fin, 1e-6f)) << c.nom;
  }
  // A degenerate polygon gives no side.
  EXPECT_FALSE(coteLigneManquante(polygone({{0, 0}}), {0, 0}, {1, 0}).has_value());
}

TEST(DroitFilGeometrie, SidesSquareToAReferenceRunAlongIt) {
  // A 3 by 2 rectangle and a reference rising slightly to the right: the
  // two upright sides, both read upwards; the long sides never qualify.
  const t_polygone_2d P = polygone({{3, 0}, {3, 2}, {0, 2}, {0, 0}});
  const t_cotesEquerre c = cotesEquerre(P, {1.0f, 0.3f});
  EXPECT_EQ(c.F, (t_coteCoins{0, 1}));
  EXPECT_EQ(c.P, (t_coteCoins{3, 2}));
  // Of the upright sides the first is F; the short one after it (under a
  // quarter of F) cannot be P, the luff beyond it is.
  const t_polygone_2d Q = polygone({{0, 0}, {4, 0}, {4, 4}, {3.5f, 4.5f}, {3.5f, 5}, {0, 5}});
  const t_cotesEquerre d = cotesEquerre(Q, {1.0f, 0.0f});
  EXPECT_EQ(d.F, (t_coteCoins{1, 2}));
  EXPECT_EQ(d.P, (t_coteCoins{5, 0}));
}

// ---------------------------------------------------------------------------
// The plane sail's panels

t_vect3 v3(float x, float y) { return {x, y, 0.0f}; }

bool memeLigne(const std::array<t_vect3, 2>& a, const t_vect3& d, const t_vect3& f, float tol = 1e-3f) {
  return distance3d(a[0], d) < tol && distance3d(a[1], f) < tol;
}
bool memeCote(const std::array<t_vect3, 2>& a, const t_vect3& d, const t_vect3& f, float tol = 1e-3f) {
  return memeLigne(a, d, f, tol) || memeLigne(a, f, d, tol);
}

// A straight seam between two 3D points of the outline.
void poser(t_arbre_zones& z, const t_vect3& a, const t_vect3& b) {
  t_contour_zone& c = z.Getcontour();
  const t_vect2 pa = c.Projeter_Point3d_Sur_PlanRef(a);
  z.ajouter_couture(essai_voile_zones::coutureLe(z, pa, difference2d(pa, c.Projeter_Point3d_Sur_PlanRef(b)), 0.0f));
}

struct t_lignes {
  std::array<t_vect3, 2> droitFil, complementaire;
};

t_lignes droitFil(t_arbre_zones& z, int p, const t_reference_decoupe* R = nullptr) {
  t_lignes l;
  z.CalculerDroitFilPanneau(p, R, l.droitFil[0], l.droitFil[1], l.complementaire[0], l.complementaire[1]);
  return l;
}

void regler(t_arbre_zones& z, int p, t_positionDroitFil p_position, int p_direction = 0) {
  t_infoPanneau& info = z.panneaux().f_liste_infosPanneaux.GetInfo(p);
  info.f_positionDroitFil = p_position;
  info.f_directionDroitFil = p_direction;
}

// Two seams from the luff to the leech, the upper one tilted: panel 0 under
// the head, panel 1 between the seams, panel 2 over the foot.
class VoileCoupee : public ::testing::Test {
 protected:
  VoileCoupee() : voile(t_moule::plan), z(voile.racine(kPlanPanneaux)) {
    poser(z, v3(0, 1.3f), v3(3, 1.5f));
    poser(z, v3(0, 0.7f), v3(3, 0.7f));
  }
  VoileZones voile;
  t_arbre_zones& z;
  // Every line from the luff side to the leech side.
  const std::array<t_vect3, 2> tetiere{v3(0, 2), v3(3, 2)}, couture0{v3(0, 1.3f), v3(3, 1.5f)},
      couture1{v3(0, 0.7f), v3(3, 0.7f)}, bordure{v3(0, 0), v3(3, 0)};
};

TEST_F(VoileCoupee, PanelsLieFromTheHeadDown) {
  ASSERT_EQ(z.NbPanneaux(), 3);
  const auto contient = [&](int p, const t_vect3& q) {
    const t_polygone_3d& c = z.GetcoinsInternes3D(p);
    for (int i = 0; i < c.Count(); ++i) {
      if (distance3d(c[i], q) < 1e-3f) return true;
    }
    return false;
  };
  EXPECT_TRUE(contient(0, v3(0, 2)));
  EXPECT_TRUE(contient(2, v3(0, 0)));
}

// The eight positions over the first, middle and last panels: the grain on
// its line, the complementary pair always on the upper line (the seam
// after the panel, or the side standing in for it).
TEST_F(VoileCoupee, PositionsOverTheFirstMiddleAndLastPanels) {
  using P = t_positionDroitFil;
  struct Cas {
    P position;
    std::array<const std::array<t_vect3, 2>*, 3> lignes;
  };
  const Cas cas[] = {
      {P::PDF_DEBUT, {&tetiere, &couture0, &couture1}},
      {P::PDF_MILIEU, {&tetiere, &couture0, &couture1}},
      {P::PDF_FIN, {&couture0, &couture1, &bordure}},
      {P::PDF_DEBUT_OU_EXTREMITE, {&tetiere, &couture0, &bordure}},
      {P::PDF_FIN_OU_EXTREMITE, {&tetiere, &couture1, &bordure}},
      {P::PDF_DEBUT_OU_NOEXTREMITE, {&couture0, &couture0, &couture1}},
      {P::PDF_FIN_OU_NOEXTREMITE, {&couture0, &couture1, &couture1}},
  };
  const std::array<const std::array<t_vect3, 2>*, 3> hautes{&couture0, &couture1, &bordure};
  for (const Cas& c : cas) {
    for (int p = 0; p < 3; ++p) {
      regler(z, p, c.position);
      const t_lignes l = droitFil(z, p);
      const auto& attendue = *c.lignes[static_cast<std::size_t>(p)];
      const auto& haute = *hautes[static_cast<std::size_t>(p)];
      EXPECT_TRUE(memeLigne(l.droitFil, attendue[0], attendue[1]))
          << static_cast<int>(c.position) << " panel " << p << ": " << l.droitFil[0].x << "," << l.droitFil[0].y
          << " " << l.droitFil[1].x << "," << l.droitFil[1].y;
      EXPECT_TRUE(memeLigne(l.complementaire, haute[0], haute[1])) << static_cast<int>(c.position) << " panel " << p;
    }
  }
}

// Seams in pairs (delimitation 1): a middle panel i lies between seams
// 2i - 1 and 2i.
TEST(DroitFilPaires, PanelsBetweenTheSeamsOfTheirPairs) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  z.SetTypeDelimitationPanneauPourPose(1);
  for (float y : {1.6f, 1.4f, 0.9f, 0.6f}) poser(z, v3(3, y), v3(0, y));
  ASSERT_EQ(z.NbPanneaux(), 3);
  using P = t_positionDroitFil;
  struct Cas {
    int panneau;
    P position;
    float y;  // of the grain line
  };
  const Cas cas[] = {{1, P::PDF_DEBUT, 1.4f}, {1, P::PDF_FIN, 0.9f}, {1, P::PDF_MILIEU, 1.4f}};
  for (const Cas& k : cas) {
    regler(z, k.panneau, k.position);
    const t_lignes l = droitFil(z, k.panneau);
    EXPECT_TRUE(memeLigne(l.droitFil, v3(3, k.y), v3(0, k.y))) << k.panneau << " " << static_cast<int>(k.position);
  }
}

// Direction 5 (head to peak) on the panel under the head takes the head
// edge, not the tilted seam; the tack-to-peak diagonal takes that seam, the
// sides nearest its slope. Upright chords take an upright side (luff or
// leech part, equally parallel).
TEST_F(VoileCoupee, DirectionPicksTheSideAlongItsChord) {
  struct Cas {
    int direction, panneau;
    t_vect3 a, b;  // the side expected
    t_vect3 c, d;  // or this one, when both are as parallel
  };
  const Cas cas[] = {
      {5, 0, v3(0, 2), v3(3, 2), v3(0, 2), v3(3, 2)},                 // head to peak: the head edge
      {10, 0, v3(0, 2), v3(3, 2), v3(0, 2), v3(3, 2)},                // peak to head: the same side
      {8, 0, v3(0, 1.3f), v3(3, 1.5f), v3(0, 1.3f), v3(3, 1.5f)},     // tack to peak: the tilted seam
      {4, 0, v3(0, 2), v3(0, 1.3f), v3(3, 2), v3(3, 1.5f)},           // head to tack
      {9, 1, v3(3, 1.5f), v3(3, 0.7f), v3(0, 1.3f), v3(0, 0.7f)},     // peak to clew
      {6, 2, v3(0, 0), v3(3, 0), v3(0, 0.7f), v3(3, 0.7f)},           // tack to clew: foot or seam
      {1, 2, v3(0, 0), v3(3, 0), v3(0, 0.7f), v3(3, 0.7f)},           // clew to tack: the same
  };
  for (const Cas& c : cas) {
    regler(z, c.panneau, t_positionDroitFil::PDF_DIRECTION, c.direction);
    const t_lignes l = droitFil(z, c.panneau);
    EXPECT_TRUE(memeCote(l.droitFil, c.a, c.b) || memeCote(l.droitFil, c.c, c.d))
        << c.direction << ": " << l.droitFil[0].x << "," << l.droitFil[0].y << " " << l.droitFil[1].x << ","
        << l.droitFil[1].y;
    EXPECT_TRUE(memeLigne(l.complementaire, l.droitFil[0], l.droitFil[1])) << c.direction;
  }
}

// Mend: a direction naming no chord takes the longest side of the panel's
// corners rather than leaving the points unset.
TEST_F(VoileCoupee, DirectionOutsideTheTableTakesTheLongestSide) {
  for (int d : {-1, 12, 40}) {
    regler(z, 2, t_positionDroitFil::PDF_DIRECTION, d);
    const t_lignes l = droitFil(z, 2);
    // Panel 2 is 3 by 0.7: the foot or the lower seam, both 3 long.
    EXPECT_NEAR(distance3d(l.droitFil[0], l.droitFil[1]), 3.0f, 1e-3f) << d;
    EXPECT_TRUE(memeLigne(l.complementaire, l.droitFil[0], l.droitFil[1])) << d;
  }
}

// Mend: a round zone's outline turns less than a degree at every point and
// yields one side; the grain takes the longest side of its corners.
TEST(DroitFilDirection, AnOutlineOfTooFewSidesTakesTheLongestCornerSide) {
  VoileZones voile(t_moule::plan);
  essai_zones::PlanEssai plan(kPlanPanneaux, &voile);
  const int n = 400;
  t_polygone_3d contour, coins;
  t_liste_indice indices;
  for (int i = 0; i < n; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / n;
    contour.ajouter({1.5f + 0.8f * std::cos(a), 1.0f + 0.8f * std::sin(a), 0.0f});
  }
  contour.ajouter(contour[0]);
  // Corners where the chords are unequal: the first is the longest.
  for (int i : {0, 150, 250, 320, n}) {
    coins.ajouter(contour[i]);
    indices.ajouter(i);
  }
  t_arbre_zones z(coins, indices, contour, &plan);
  regler(z, 0, t_positionDroitFil::PDF_DIRECTION, 5);
  const t_lignes l = droitFil(z, 0);
  EXPECT_TRUE(memeCote(l.droitFil, contour[0], contour[150])) << l.droitFil[0].x << "," << l.droitFil[0].y;
  EXPECT_TRUE(memeLigne(l.complementaire, l.droitFil[0], l.droitFil[1]));
}

TEST_F(VoileCoupee, PanelOutsideTheZoneThrows) {
  t_vect3 a, b, c, d;
  EXPECT_THROW(z.CalculerDroitFilPanneau(3, nullptr, a, b, c, d), std::out_of_range);
  EXPECT_THROW(z.CalculerDroitFilPanneau(-1, nullptr, a, b, c, d), std::out_of_range);
}

// ---------------------------------------------------------------------------
// A zone without seams

TEST(DroitFilSansCouture, WithoutReferenceTheTwoLongestSides) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  const t_lignes l = droitFil(z, 0);
  // Head and foot are the longest; the head comes first from the clew.
  EXPECT_TRUE(memeCote(l.droitFil, v3(0, 2), v3(3, 2)));
  EXPECT_TRUE(memeCote(l.complementaire, v3(0, 0), v3(3, 0)));
}

TEST(DroitFilSansCouture, AlongAReferenceTheSidesSquareToIt) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  t_contour_zone& c = z.Getcontour();
  t_reference_decoupe R;
  R.f_polygone.Ajouter(c.Projeter_Point3d_Sur_PlanRef(v3(0, 0)));
  R.f_polygone.Ajouter(c.Projeter_Point3d_Sur_PlanRef(v3(3, 0.3f)));
  using P = t_positionDroitFil;
  struct Cas {
    P position;
    t_vect3 a, b;
  };
  // Square to a chord rising to the right: the leech first, then the luff,
  // both read upwards; the middle runs between them.
  const Cas cas[] = {{P::PDF_DEBUT, v3(3, 0), v3(3, 2)},
                     {P::PDF_FIN, v3(0, 0), v3(0, 2)},
                     {P::PDF_FIN_OU_NOEXTREMITE, v3(0, 0), v3(0, 2)},
                     {P::PDF_MILIEU, v3(1.5f, 0), v3(1.5f, 2)}};
  for (const Cas& k : cas) {
    regler(z, 0, k.position);
    const t_lignes l = droitFil(z, 0, &R);
    EXPECT_TRUE(memeLigne(l.droitFil, k.a, k.b)) << static_cast<int>(k.position);
    EXPECT_TRUE(memeLigne(l.complementaire, l.droitFil[0], l.droitFil[1]));
  }
  // A cross-cut reference: the line along it through the panel's middle.
  T_BlocScriptDecoupe bloc;
  bloc.f_typeDecoupe = T_TypeDecoupe::TD_CrossCut;
  R.f_blocScriptCorresp = &bloc;
  regler(z, 0, P::PDF_DEBUT);
  const t_lignes l = droitFil(z, 0, &R);
  EXPECT_TRUE(memeCote(l.droitFil, v3(0, 0.85f), v3(3, 1.15f)));
  // A reference of one point is no reference.
  t_reference_decoupe seul;
  seul.f_polygone.Ajouter({0.0f, 0.0f});
  const t_lignes s = droitFil(z, 0, &seul);
  EXPECT_TRUE(memeCote(s.droitFil, v3(0, 2), v3(3, 2)));
}

// ---------------------------------------------------------------------------
// Delimitation type 2: layers around a reference point on the leech

class Couches : public ::testing::Test {
 protected:
  Couches() : voile(t_moule::plan), z(voile.racine(kPlanPanneaux)) {
    z.SetTypeDelimitationPanneauPourPose(2);
  }
  // The reference on the leech at height h.
  void reference(float h) {
    t_contour_zone& c = z.Getcontour();
    z.SetPointDansContourProjetePourReferencePanneauPourPose(c.Projeter_Point3d_Sur_PlanRef(v3(3, h)));
  }
  VoileZones voile;
  t_arbre_zones& z;
};

TEST_F(Couches, ASinglePanelRunsToTheNextTurnOrTheFarthestPoint) {
  reference(1.0f);
  ASSERT_EQ(z.NbPanneaux(), 1);
  using P = t_positionDroitFil;
  struct Cas {
    P position;
    t_vect3 fin;
  };
  // Forwards from the clew's side up the leech to the peak, backwards down
  // to the clew; the middle position to the farthest point (head and tack
  // tie: the first met from the clew).
  const Cas cas[] = {{P::PDF_DEBUT, v3(3, 2)}, {P::PDF_DEBUT_OU_NOEXTREMITE, v3(3, 2)}, {P::PDF_FIN, v3(3, 0)},
                     {P::PDF_FIN_OU_EXTREMITE, v3(3, 0)}, {P::PDF_MILIEU, v3(0, 2)}};
  for (const Cas& k : cas) {
    regler(z, 0, k.position);
    const t_lignes l = droitFil(z, 0);
    EXPECT_TRUE(memeLigne(l.droitFil, v3(3, 1), k.fin)) << static_cast<int>(k.position);
    EXPECT_TRUE(memeLigne(l.complementaire, l.droitFil[0], l.droitFil[1]));
  }
}

TEST_F(Couches, MorePanelsRunToTheirSeamsAndTheFirstToACorner) {
  reference(0.5f);
  poser(z, v3(0, 1.3f), v3(3, 1.5f));
  poser(z, v3(0, 0.7f), v3(3, 0.7f));
  ASSERT_EQ(z.NbPanneaux(), 3);
  using P = t_positionDroitFil;
  const t_vect3 O = v3(3, 0.5f);
  struct Cas {
    int panneau;
    P position;
    t_vect3 fin;
  };
  // Panel 0: of the corners beside the clew (nearest the reference), the
  // one nearer the first seam's start (the tack) or end (the peak).
  const Cas cas[] = {{0, P::PDF_DEBUT, v3(0, 0)},      {0, P::PDF_FIN, v3(3, 2)},
                     {1, P::PDF_DEBUT, v3(0, 1.3f)},   {1, P::PDF_FIN_OU_NOEXTREMITE, v3(3, 1.5f)},
                     {2, P::PDF_MILIEU, v3(0, 0.7f)},  {2, P::PDF_FIN_OU_EXTREMITE, v3(3, 0.7f)}};
  for (const Cas& k : cas) {
    regler(z, k.panneau, k.position);
    const t_lignes l = droitFil(z, k.panneau);
    EXPECT_TRUE(memeLigne(l.droitFil, O, k.fin)) << k.panneau << " " << static_cast<int>(k.position);
  }
}

// ---------------------------------------------------------------------------
// Recording in the flattening mesh

// Seam nodes along the seams and edges of the cut sail, extremity nodes on
// the luff and leech; a decoy seam node first, before the panel's start.
class Enregistrement : public VoileCoupee {
 protected:
  Enregistrement() {
    M.Ajouter_Noeud_coutures(v3(0, 1.3f));  // decoy, before the start
    for (const auto* ligne : {&tetiere, &couture0, &couture1, &bordure}) {
      for (int i = 0; i <= 6; ++i) {
        const float u = static_cast<float>(i) / 6.0f;
        M.Ajouter_Noeud_coutures(somme3d(multScalaire3d((*ligne)[0], 1.0f - u), multScalaire3d((*ligne)[1], u)));
      }
    }
    M.Ajouter_Noeud_extremites(v3(0, 1.0f));
    M.Ajouter_Noeud_extremites(v3(3, 1.1f));
  }
  // The seam node at position i (0 to 6) of line n (head, seam 0, seam 1,
  // foot).
  static int noeud(int n, int i) { return 1 + 7 * n + i; }
  t_3dAdevelopper M;
};

TEST_F(Enregistrement, NearestNodesFromThePanelsStartsThenTheSetting) {
  t_infoPanneau& info = z.panneaux().f_liste_infosPanneaux.GetInfo(1);
  info.f_positionDroitFil = t_positionDroitFil::PDF_MILIEU;
  info.f_directionDroitFil = 7;
  info.f_offsetAngleDroitFil = 0.25f;
  info.f_FlipPanel = true;
  z.EnregistrerDroitFilPanneau(M, 1, nullptr, 0, 1);
  ASSERT_EQ(M.info_indiceNoeudDroitFil().Count(), 2);
  EXPECT_EQ(M.info_indiceNoeudDroitFil()[0], noeud(1, 0));  // the decoy lies before the start
  EXPECT_EQ(M.info_indiceNoeudDroitFil()[1], noeud(1, 6));
  EXPECT_EQ(M.info_typeNoeudDroitFil()[0], kNoeudCouture);
  ASSERT_EQ(M.info_indiceNoeudDroitFilComplementaire().Count(), 2);
  EXPECT_EQ(M.info_indiceNoeudDroitFilComplementaire()[0], noeud(2, 0));
  EXPECT_EQ(M.info_indiceNoeudDroitFilComplementaire()[1], noeud(2, 6));
  EXPECT_EQ(M.info_categorieDroitFil()[0], 1);
  EXPECT_EQ(M.info_directionDroitFil()[0], 7);
  EXPECT_EQ(M.info_OffsetAngleDroitFil()[0], 0.25f);
  EXPECT_TRUE(M.info_flipPanel()[0]);

  // Panel 0 from the start 0: the decoy is its nearest node now; panel 2
  // appends after it. Every list grows by one panel.
  regler(z, 0, t_positionDroitFil::PDF_FIN);
  z.EnregistrerDroitFilPanneau(M, 0, nullptr, 0, 0);
  EXPECT_EQ(M.info_indiceNoeudDroitFil()[2], 0);
  EXPECT_EQ(M.info_indiceNoeudDroitFil()[3], noeud(1, 6));
  EXPECT_EQ(M.info_categorieDroitFil().Count(), 2);
  EXPECT_EQ(M.info_flipPanel().Count(), 2);
}

TEST_F(Enregistrement, AnEndNodeNearerThanEverySeamNodeIsTaken) {
  // Panel 1's lower seam starts on the end node.
  t_3dAdevelopper N;
  N.Ajouter_Noeud_coutures(v3(1.5f, 1.0f));
  N.Ajouter_Noeud_extremites(v3(0, 1.3f));
  regler(z, 1, t_positionDroitFil::PDF_DEBUT);
  z.EnregistrerDroitFilPanneau(N, 1, nullptr, 0, 0);
  EXPECT_EQ(N.info_indiceNoeudDroitFil()[0], 0);
  EXPECT_EQ(N.info_typeNoeudDroitFil()[0], kNoeudExtremite);
  EXPECT_EQ(N.info_typeNoeudDroitFil()[1], kNoeudCouture);
}

TEST_F(Enregistrement, APanelWithoutASettingRecordsMinusOne) {
  z.panneaux().f_liste_infosPanneaux.supprimer(2);
  z.EnregistrerDroitFilPanneau(M, 2, nullptr, 0, 0);
  EXPECT_EQ(M.info_categorieDroitFil()[0], -1);
  EXPECT_EQ(M.info_directionDroitFil()[0], -1);
  EXPECT_EQ(M.info_OffsetAngleDroitFil()[0], 0.0f);
  EXPECT_FALSE(M.info_flipPanel()[0]);
  // Its line is still there: the lower seam, as for PDF_DEBUT.
  EXPECT_EQ(M.info_indiceNoeudDroitFil()[0], noeud(2, 0));
  EXPECT_EQ(M.info_indiceNoeudDroitFil()[1], noeud(2, 6));
}

// Internal patches: a patch of a non-zero kind follows its supporting
// panel's grain; a kind-0 patch takes its longest side.
TEST_F(VoileCoupee, PatchesFollowTheirPanelsGrainOrTheirLongestSide) {
  t_contour_zone& c = z.Getcontour();
  const auto patch = [&](const t_vect3& a, const t_vect3& b, int p_type) {
    const t_vect2 pa = c.Projeter_Point3d_Sur_PlanRef(a);
    auto s = essai_voile_zones::coutureLe(z, pa, difference2d(pa, c.Projeter_Point3d_Sur_PlanRef(b)), 0.0f);
    s->reglages().f_type_couture_patch_interne = p_type;
    z.ajouter_couture_patchInterne(std::move(s));
    return z.NbPatchesInternes() - 1;
  };
  // Every outline point of a sub-patch is a seam node: the recorded nodes
  // are its outline points.
  const auto enregistrer = [&](int q, int s) {
    const t_polygone_3d& C = z.GetcontoursPatchesInternes3D(q, s);
    t_3dAdevelopper N;
    for (int i = 0; i < C.Count(); ++i) N.Ajouter_Noeud_coutures(C[i]);
    z.EnregistrerDroitFilPatchInterne(N, q, 0, 0, s);
    EXPECT_EQ(N.info_indiceNoeudDroitFil().Count(), 2);
    EXPECT_EQ(N.info_indiceNoeudDroitFilComplementaire().Count(), 0);
    EXPECT_EQ(N.info_directionDroitFil().Count(), 0);
    EXPECT_EQ(N.info_categorieDroitFil()[0], 0);
    return std::array<t_vect3, 2>{C[N.info_indiceNoeudDroitFil()[0]], C[N.info_indiceNoeudDroitFil()[1]]};
  };

  // A line from the leech at 1.8 to the luff at 1.0 crosses panels 0 and 1.
  regler(z, 0, t_positionDroitFil::PDF_DIRECTION, 4);  // panel 0's grain up the luff
  const int q = patch(v3(3, 1.8f), v3(0, 1.0f), 1);
  ASSERT_GE(z.GetNbSousPatchesInternes(q), 1);
  ASSERT_EQ(z.patches().f_indicesPanneauxSupport.GET_liste(q)[0], 0);
  const auto l = enregistrer(q, 0);
  EXPECT_NEAR(l[0].x, l[1].x, 1e-4f);  // upright, as panel 0's grain
  EXPECT_GT(distance3d(l[0], l[1]), 1e-3f);

  // A kind-0 patch cutting the clew corner: the longest segment of its
  // outline.
  const int q0 = patch(v3(3, 0.6f), v3(2, 0), 0);
  const t_polygone_3d& C0 = z.GetcontoursPatchesInternes3D(q0, 0);
  const auto m = enregistrer(q0, 0);
  for (int i = 0; i + 1 < C0.Count(); ++i) {
    EXPECT_GE(distance3d(m[0], m[1]) + 1e-6f, distance3d(C0[i], C0[i + 1])) << i;
  }
  EXPECT_GT(distance3d(m[0], m[1]), 0.0f);
}

}  // namespace Unit_kv_zonesDroitFilTest
