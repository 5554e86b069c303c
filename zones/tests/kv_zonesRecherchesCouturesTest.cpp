// The seam searches of the single-seam layout kinds, called with cutting
// references built by hand on the plane rectangle of the zone tests' sail
// (tack bottom left, clew bottom right, peak top right, head top left) and
// on a trapezoid whose foot is twice its head.
#include "zones/tests/VoileZonesEssai.h"

#include "zones/layout/kv_recherchesCouturesInterne.h"

#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "seams/geodesic/kv_coutureGeo.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Unit_kv_zonesRecherchesCouturesTest {

using essai_coutures::t_moule;
using essai_voile_zones::VoileZones;
using TD = T_TypeDecoupe;

struct Coins {
  t_vect2 amure, ecoute, corne, drisse;  // tack, clew, peak, head
};

Coins coins(t_arbre_zones& z, const VoileZones& v) {
  const auto p = [&](double s, double t) { return z.Getcontour().Projeter_Point3d_Sur_PlanRef(essai::f3(v.F(s, t))); };
  return {p(0, 0), p(0, 1), p(1, 1), p(1, 0)};
}

// A reference line from p_debut to p_fin with its direction toward p_vers.
t_reference_decoupe reference(const t_vect2& p_debut, const t_vect2& p_fin, const t_vect2& p_vers) {
  t_reference_decoupe R;
  R.f_point = p_debut;
  R.f_polygone.Ajouter(p_debut);
  R.f_polygone.Ajouter(p_fin);
  const t_vect2 d = difference2d(p_debut, p_fin);
  t_vect2 n = unitaire(perpendiculaire2d(d, true));
  if (produitScalaire2d(n, difference2d(p_debut, p_vers)) < 0.0f) n = multScalaire2d(n, -1.0f);
  R.f_direction = n;
  R.f_initialisee = true;
  R.f_nouveauBloc = false;
  return R;
}

T_BlocScriptDecoupe bloc(TD p_kind, int p_mode, float p_largeur) {
  T_BlocScriptDecoupe b;
  b.f_typeDecoupe = p_kind;
  b.f_typeSeparationZone = p_mode;
  b.f_largeurPanneau = p_largeur;
  return b;
}

t_vect2 bout(const t_couture& c, float t) { return vect3VersVect2(c.Point_a_courbe(t)); }

// Distance from p to the line through a and b.
float distanceDroite(const t_vect2& p, const t_vect2& a, const t_vect2& b) {
  const t_vect2 u = unitaire(difference2d(a, b));
  return std::fabs(produitVectoriel2d(u, difference2d(a, p)));
}

// The angle from line u to line v, folded into (-pi/2, pi/2].
float angleDroites(const t_vect2& u, const t_vect2& v) {
  float a = angleVecteurs2d(u, v);
  if (a > kPi / 2.0f) a -= kPi;
  if (a <= -kPi / 2.0f) a += kPi;
  return a;
}

struct Zone {
  Zone() : voile(t_moule::plan), z(voile.racine(kPlanPanneaux)), c(coins(z, voile)) {}
  explicit Zone(essai::Fonction F) : voile(std::move(F)), z(voile.racine(kPlanPanneaux)), c(coins(z, voile)) {}
  const t_polygone_2d& restant() { return z.GetcontoursInternes(z.NbCoutures()); }
  const t_polygone_2d& coinsRestants() { return z.GetcoinsInternes(z.NbCoutures()); }
  VoileZones voile;
  t_arbre_zones& z;
  Coins c;
};

TEST(Script_RechercherCoutureParallele, SeamsLieAtWidthPlusCorrectionFromTheReference) {
  Zone Z;
  // From the foot upward: seams parallel to the foot at w + c; with the
  // string-sail scripts of the block crossing nothing, the same line.
  for (const bool stringSail : {false, true}) {
    SCOPED_TRACE(stringSail ? "string-sail scripts" : "plain");
    T_BlocScriptDecoupe b = bloc(TD::TD_HorizontalBH, 0, 0.5f);
    if (stringSail) b.f_listeScriptStringSailsUsed = {"absent"};
    b.f_recouvrement = 0.025f;
    b.f_DroitFilAvantCouture = false;
    b.f_VariableRecouvrement = "R1";
    const t_reference_decoupe R = reference(Z.c.amure, Z.c.ecoute, Z.c.drisse);
    t_correction_decoupe c;
    c.f_decallage = 0.1f;
    auto s = Z.z.Script_RechercherCoutureParallele(R, c, b, 0, Z.restant(), Z.coinsRestants());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Z.z.NbCoutures(), 0);  // not added
    for (const float t : {0.0f, 1.0f}) EXPECT_NEAR(distanceDroite(bout(*s, t), Z.c.amure, Z.c.ecoute), 0.6f, 1e-3f);
    EXPECT_NEAR(distance2d(bout(*s, 0.0f), bout(*s, 1.0f)), 3.0f, 1e-3f);
    EXPECT_FLOAT_EQ(s->Getrecouvrement(), 0.025f);
    EXPECT_FALSE(s->DroitFilAvant());
    EXPECT_TRUE(s->DroitFilApres());
    EXPECT_EQ(s->reglages().f_VariableRecouvrement, "R1");
    EXPECT_NE(dynamic_cast<t_couture_Geo*>(s.get()), nullptr);
  }
}

// The first seam of a parallel or cross-cut block turns by -offset, later
// ones by -angle between seams.
TEST(Script_RechercherCoutureParallele, CrossCutAndParallelTurnTheirSeams) {
  Zone Z;
  const t_reference_decoupe R = reference(Z.c.amure, Z.c.ecoute, Z.c.drisse);
  const t_vect2 pied = difference2d(Z.c.amure, Z.c.ecoute);
  for (const TD kind : {TD::TD_HorizontalBH, TD::TD_CrossCut}) {
    for (const int n : {0, 1}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + " after " + std::to_string(n));
      T_BlocScriptDecoupe b = bloc(kind, 0, 0.8f);
      b.f_decallage = 0.1f;
      b.f_decallageAngulaireEntreCoutures = 0.05f;
      t_correction_decoupe c;
      auto s = kind == TD::TD_CrossCut
                   ? Z.z.Script_RechercherCoutureCrossCut(R, c, b, n, Z.restant(), Z.coinsRestants())
                   : Z.z.Script_RechercherCoutureParallele(R, c, b, n, Z.restant(), Z.coinsRestants());
      ASSERT_NE(s, nullptr);
      const t_vect2 corde = difference2d(bout(*s, 0.0f), bout(*s, 1.0f));
      EXPECT_NEAR(angleDroites(pied, corde), n == 0 ? -0.1f : -0.05f, 1e-3f);
    }
  }
}

TEST(Script_RechercherCoutureCrossCut, AFanTurnsTheSeamSquareToTheSailEdge) {
  Zone Z;
  t_reference_decoupe R = reference(Z.c.amure, Z.c.ecoute, Z.c.drisse);
  // A leech fan leaning by 0.2 rad: the seam stands square to it.
  const t_vect2 haut = rotation2dAutourPoint(Z.c.ecoute, Z.c.corne, 0.2f);
  R.f_PolygoneFanProjete.Ajouter(somme2d(Z.c.ecoute, difference2d(haut, Z.c.ecoute)));
  R.f_PolygoneFanProjete.Ajouter(haut);
  T_BlocScriptDecoupe b = bloc(TD::TD_CrossCut, 0, 0.8f);
  b.f_indiceDirectionCrossCut = 12;
  auto s = Z.z.Script_RechercherCoutureCrossCut(R, t_correction_decoupe{}, b, 1, Z.restant(), Z.coinsRestants());
  ASSERT_NE(s, nullptr);
  const t_vect2 corde = difference2d(bout(*s, 0.0f), bout(*s, 1.0f));
  EXPECT_NEAR(produitScalaire2d(unitaire(corde), unitaire(difference2d(Z.c.ecoute, haut))), 0.0f, 1e-3f);
}

TEST(Script_RechercherCoutureParallele, ModeTwoLeavesNoSeamForTheLastPanel) {
  Zone Z;
  const t_reference_decoupe R = reference(Z.c.amure, Z.c.ecoute, Z.c.drisse);
  T_BlocScriptDecoupe b = bloc(TD::TD_HorizontalBH, 2, 0.5f);
  b.f_nombrePanneauDansZone = 3;
  EXPECT_EQ(Z.z.Script_RechercherCoutureParallele(R, {}, b, 2, Z.restant(), Z.coinsRestants()), nullptr);
  // Past the count the width runs off the zone.
  EXPECT_EQ(Z.z.Script_RechercherCoutureParallele(R, {}, b, 4, Z.restant(), Z.coinsRestants()), nullptr);
  EXPECT_EQ(Z.z.Script_RechercherCoutureCrossCut(R, {}, b, 2, Z.restant(), Z.coinsRestants()), nullptr);
}

TEST(Script_RechercherCoutureRadiale, EverySeamPassesThroughTheApex) {
  Zone Z;
  const t_reference_decoupe R = reference(Z.c.amure, Z.c.ecoute, Z.c.drisse);
  for (const float w : {0.3f, 0.9f, 1.7f}) {
    SCOPED_TRACE(w);
    T_BlocScriptDecoupe b = bloc(TD::TD_RadialBG, 0, w);
    b.f_decallage = 0.2f;  // no shift for the zone's first seam
    auto s = Z.z.Script_RechercherCoutureRadiale(R, {}, b, 0, Z.restant(), Z.coinsRestants());
    ASSERT_NE(s, nullptr);
    const t_vect2 a = bout(*s, 0.0f);
    const t_vect2 e = bout(*s, 1.0f);
    EXPECT_LT(distanceDroite(Z.c.amure, a, e), 1e-3f);
    // It aims at the point w past the clew along the leech.
    const t_vect2 cible = somme2d(Z.c.ecoute, multScalaire2d(R.f_direction, w));
    EXPECT_LT(distanceDroite(cible, a, e), 1e-3f);
  }
}

TEST(Script_RechercherCoutureRadiale, ModeTwoSplitsTheFanIntoEqualAngles) {
  Zone Z;
  T_BlocScriptDecoupe b = bloc(TD::TD_RadialBG, 2, 0.5f);
  b.f_nombrePanneauDansZone = 4;
  t_vect2 loin = Z.c.ecoute;
  const t_vect2 pied = difference2d(Z.c.amure, Z.c.ecoute);
  const float fan = std::fabs(angleVecteurs2d(pied, difference2d(Z.c.amure, Z.c.drisse)));
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    const t_reference_decoupe R = reference(Z.c.amure, loin, Z.c.drisse);
    auto s = Z.z.Script_RechercherCoutureRadiale(R, {}, b, n, Z.restant(), Z.coinsRestants());
    ASSERT_NE(s, nullptr);
    const t_vect2 a = bout(*s, 0.0f);
    const t_vect2 e = bout(*s, 1.0f);
    EXPECT_LT(distanceDroite(Z.c.amure, a, e), 1e-3f);
    loin = distance2d(a, Z.c.amure) > distance2d(e, Z.c.amure) ? a : e;
    EXPECT_NEAR(std::fabs(angleVecteurs2d(pied, difference2d(Z.c.amure, loin))), fan * (n + 1) / 4.0f, 2e-3f);
    Z.z.ajouter_couture(std::move(s));
  }
  const t_reference_decoupe R = reference(Z.c.amure, loin, Z.c.drisse);
  EXPECT_EQ(Z.z.Script_RechercherCoutureRadiale(R, {}, b, 3, Z.restant(), Z.coinsRestants()), nullptr);
}

TEST(Script_RechercherCoutureRadiale, ModeThreeTakesTheDivisionPoints) {
  Zone Z;
  T_BlocScriptDecoupe b = bloc(TD::TD_RadialBG, 3, 0.5f);
  const t_vect2 p = milieu2d(Z.c.ecoute, Z.c.corne);
  b.f_liste_Ext_Cout_radiales_div_edge2.Ajouter(p);
  b.f_liste_Ext_Cout_radiales_div_edge1.Ajouter(Z.c.drisse);
  const t_reference_decoupe R = reference(Z.c.amure, Z.c.ecoute, Z.c.drisse);
  auto s = Z.z.Script_RechercherCoutureRadiale(R, {}, b, 0, Z.restant(), Z.coinsRestants());
  ASSERT_NE(s, nullptr);
  EXPECT_LT(distanceDroite(p, bout(*s, 0.0f), bout(*s, 1.0f)), 1e-3f);
  EXPECT_LT(distanceDroite(Z.c.amure, bout(*s, 0.0f), bout(*s, 1.0f)), 1e-3f);
  EXPECT_EQ(b.f_liste_Ext_Cout_radiales_div_edge1.Count(), 0);
  EXPECT_EQ(b.f_liste_Ext_Cout_radiales_div_edge2.Count(), 0);
  // The lists are spent: no seam.
  EXPECT_EQ(Z.z.Script_RechercherCoutureRadiale(R, {}, b, 1, Z.restant(), Z.coinsRestants()), nullptr);
}

// A trapezoid 3 wide at the foot, 1.5 at the head, 2 high.
essai::Fonction trapeze() {
  return [](double s, double t) { return essai::D3{1.5 + (t - 0.5) * 3.0 * (1.0 - 0.5 * s), 2.0 * s, 0.0}; };
}

TEST(Script_RechercherCoutureRepartie, EndsAtEqualFractionsOfBothSides) {
  Zone Z(trapeze());
  const t_reference_decoupe R = reference(Z.c.amure, Z.c.ecoute, Z.c.drisse);
  T_BlocScriptDecoupe b = bloc(TD::TD_RepartiB, 0, 0.5f);
  auto s = Z.z.Script_RechercherCoutureRepartie(R, {}, b, 0, Z.restant(), Z.coinsRestants());
  ASSERT_NE(s, nullptr);
  const t_vect2 a = bout(*s, 0.0f);
  const t_vect2 e = bout(*s, 1.0f);
  const bool aGauche = distance2d(a, Z.c.amure) < distance2d(e, Z.c.amure);
  const t_vect2 gauche = aGauche ? a : e;
  const t_vect2 droite = aGauche ? e : a;
  const float fg = distance2d(Z.c.amure, gauche) / distance2d(Z.c.amure, Z.c.drisse);
  const float fd = distance2d(Z.c.ecoute, droite) / distance2d(Z.c.ecoute, Z.c.corne);
  EXPECT_NEAR(fg, fd, 1e-3f);
  // The luff drives (both sides are as long): met at w from the foot.
  EXPECT_NEAR(distanceDroite(gauche, Z.c.amure, Z.c.ecoute), 0.5f, 1e-3f);
}

// A custom block of width 0.5 between guides from corner to corner.
T_BlocScriptDecoupe blocCustom(Zone& Z, const t_vect2& p_depart1, const t_vect2& p_fin1, const t_vect2& p_depart2,
                               const t_vect2& p_fin2) {
  const t_polygone_2d& K = Z.z.Getcontour().Getcoins_projete();
  EXPECT_GE(K.Count(), 5);
  const auto coin = [&](const t_vect2& p) { return K.trouveIndicePointPlusProche(p) % (K.Count() - 1); };
  T_BlocScriptDecoupe b = bloc(TD::TD_Custom, 0, 0.5f);
  b.f_indiceCoinDepart1 = coin(p_depart1);
  b.f_indiceCoinFin1 = coin(p_fin1);
  b.f_indiceCoinDepart2 = coin(p_depart2);
  b.f_indiceCoinFin2 = coin(p_fin2);
  return b;
}

TEST(Script_RechercherCoutureCustom, AGuideShrunkToAPointGathersTheSeams) {
  Zone Z;
  T_BlocScriptDecoupe b = blocCustom(Z, Z.c.amure, Z.c.drisse, Z.c.corne, Z.c.corne);
  const t_reference_decoupe R = reference(Z.c.amure, Z.c.corne, Z.c.drisse);
  auto s = Z.z.Script_RechercherCoutureCustom(R, {}, b, 0, Z.restant(), Z.coinsRestants(), false);
  ASSERT_NE(s, nullptr);
  const t_vect2 a = bout(*s, 0.0f);
  const t_vect2 e = bout(*s, 1.0f);
  EXPECT_LT(std::min(distance2d(a, Z.c.corne), distance2d(e, Z.c.corne)), 1e-3f);
}


TEST(Script_RechercherCouturesAdvancedCrossCut, APairThatNeverNestsComesBackAfterTheLastAttempt) {
  Zone Z;
  const t_reference_decoupe R = reference(Z.c.amure, Z.c.ecoute, Z.c.drisse);
  // Overlaps wider than the cloth: the two panels never fit in it. Each
  // attempt narrows the cross-cut by w / 80; the 71st stands at w / 8.
  T_BlocScriptDecoupe b = bloc(TD::TD_AdvancedCrossCut, 0, 0.8f);
  b.f_recouvrement = 0.9f;
  std::unique_ptr<t_couture> milieu;
  std::unique_ptr<t_couture> croise;
  Z.z.Script_RechercherCouturesAdvancedCrossCut(R, {}, b, 0, milieu, croise);
  ASSERT_NE(croise, nullptr);
  ASSERT_NE(milieu, nullptr);
  EXPECT_EQ(Z.z.NbCoutures(), 0);  // the trial seams are out again
  for (const float t : {0.0f, 1.0f}) {
    EXPECT_NEAR(distanceDroite(bout(*croise, t), Z.c.amure, Z.c.ecoute), 0.8f / 8.0f, 1e-3f);
    EXPECT_NEAR(distanceDroite(bout(*milieu, t), Z.c.amure, Z.c.ecoute), 0.8f / 16.0f, 1e-3f);
  }
  EXPECT_FLOAT_EQ(b.f_CoeffLargeurAdvancedXcutScript, -1.0f);  // nothing nested: kept
}

TEST(Script_RechercherCouturesAdvancedCrossCut, APositiveCoefficientScalesTheWidthWithoutNesting) {
  Zone Z;
  const t_reference_decoupe R = reference(Z.c.amure, Z.c.ecoute, Z.c.drisse);
  T_BlocScriptDecoupe b = bloc(TD::TD_AdvancedCrossCut, 0, 0.8f);
  b.f_CoeffLargeurAdvancedXcutScript = 1.5f;
  std::unique_ptr<t_couture> milieu;
  std::unique_ptr<t_couture> croise;
  Z.z.Script_RechercherCouturesAdvancedCrossCut(R, {}, b, 0, milieu, croise);
  ASSERT_NE(croise, nullptr);
  ASSERT_NE(milieu, nullptr);
  for (const float t : {0.0f, 1.0f}) EXPECT_NEAR(distanceDroite(bout(*croise, t), Z.c.amure, Z.c.ecoute), 1.2f, 1e-3f);
}

TEST(Script_RechercherCouturesAdvancedCrossCut, APairThatNestsWritesItsCoefficientBack) {
  Zone Z;
  const t_reference_decoupe R = reference(Z.c.amure, Z.c.ecoute, Z.c.drisse);
  T_BlocScriptDecoupe b = bloc(TD::TD_AdvancedCrossCut, 0, 0.8f);
  b.f_recouvrement = 0.0f;
  std::unique_ptr<t_couture> milieu;
  std::unique_ptr<t_couture> croise;
  Z.z.Script_RechercherCouturesAdvancedCrossCut(R, {}, b, 0, milieu, croise);
  ASSERT_NE(croise, nullptr);
  EXPECT_EQ(Z.z.NbCoutures(), 0);
  const float d = distanceDroite(bout(*croise, 0.0f), Z.c.amure, Z.c.ecoute);
  // Two rectangles of half that height, stacked, fit in the cloth.
  EXPECT_LT(d, 0.8f - 0.002f + 1e-3f);
  EXPECT_GT(d, 0.8f * 0.5f);
  EXPECT_LT(b.f_CoeffLargeurAdvancedXcutScript, 0.0f);
  EXPECT_NEAR(b.f_CoeffLargeurAdvancedXcutScript, -d / 0.8f, 1e-3f);
}


// A zone that already has a seam, near its head.
void uneCouture(Zone& Z) {
  const t_vect2 haut = somme2d(Z.c.drisse, multScalaire2d(unitaire(difference2d(Z.c.drisse, Z.c.amure)), 0.1f));
  Z.z.ajouter_couture(essai_voile_zones::coutureLe(Z.z, haut, difference2d(Z.c.drisse, Z.c.corne)));
}

TEST(Script_RechercherCouturesEtoiles, RaysTurnByAQuarterOfARightAngle) {
  Zone Z;
  T_BlocScriptDecoupe b = bloc(TD::TD_PatchEtoileBG, 0, 0.4f);
  b.f_VariableRecouvrement = "R";
  const t_reference_decoupe R = reference(Z.c.amure, Z.c.ecoute, Z.c.drisse);
  std::unique_ptr<t_couture> s1;
  std::unique_ptr<t_couture> s2;
  // The zone's first seam: from the luff at half the width to the clew.
  Z.z.Script_RechercherCouturesEtoiles(R, {}, b, 0, s1, s2);
  EXPECT_EQ(s1, nullptr);
  ASSERT_NE(s2, nullptr);
  EXPECT_LT(distanceDroite(Z.c.ecoute, bout(*s2, 0.0f), bout(*s2, 1.0f)), 1e-3f);
  EXPECT_NEAR(std::min(distance2d(bout(*s2, 0.0f), Z.c.amure), distance2d(bout(*s2, 1.0f), Z.c.amure)), 0.2f, 1e-3f);

  uneCouture(Z);
  Z.z.Script_RechercherCouturesEtoiles(R, {}, b, 1, s1, s2);
  ASSERT_NE(s1, nullptr);
  ASSERT_NE(s2, nullptr);
  // Both meet at the ray's end on the outline, 22.5 degrees up from the foot.
  for (const auto* s : {s1.get(), s2.get()}) {
    const t_vect2 a = bout(*s, 0.0f);
    const t_vect2 e = bout(*s, 1.0f);
    const t_vect2 F = distance2d(a, Z.c.amure) > distance2d(e, Z.c.amure) ? a : e;
    EXPECT_NEAR(std::fabs(angleVecteurs2d(difference2d(Z.c.amure, Z.c.ecoute), difference2d(Z.c.amure, F))),
                kPi / 8.0f, 1e-3f);
    EXPECT_FLOAT_EQ(s->Getrecouvrement(), 0.0f);
    EXPECT_TRUE(s->reglages().f_VariableRecouvrement.empty());
  }
}

TEST(Script_RechercherCouturesDoigts, RatioOneGivesParallelSidesAndZeroMeetsAtTheCentre) {
  for (const float ratio : {1.0f, 0.0f}) {
    SCOPED_TRACE(ratio);
    Zone Z;
    uneCouture(Z);
    T_BlocScriptDecoupe b = bloc(TD::TD_PatchDoigtsBG, 0, 0.6f);
    b.f_PatchDoigtsRatio = ratio;
    b.f_recouvrement = 0.0f;
    const t_vect2 centre = milieu2d(Z.c.amure, Z.c.drisse);
    const t_reference_decoupe R = reference(centre, milieu2d(Z.c.ecoute, Z.c.corne), Z.c.drisse);
    std::unique_ptr<t_couture> s1;
    std::unique_ptr<t_couture> s2;
    t_correction_decoupe c;
    c.f_decallage = 0.2f;
    Z.z.Script_RechercherCouturesDoigts(R, c, b, 1, s1, s2);
    ASSERT_NE(s1, nullptr);
    ASSERT_NE(s2, nullptr);
    const t_vect2 a1 = bout(*s1, 0.0f), e1 = bout(*s1, 1.0f);
    const t_vect2 a2 = bout(*s2, 0.0f), e2 = bout(*s2, 1.0f);
    if (ratio == 1.0f) {
      EXPECT_NEAR(produitVectoriel2d(unitaire(difference2d(a1, e1)), unitaire(difference2d(a2, e2))), 0.0f, 1e-4f);
      EXPECT_NEAR(distanceDroite(a2, a1, e1), 0.8f, 1e-3f);  // w + c apart
    } else {
      EXPECT_LT(distanceDroite(centre, a1, e1), 1e-3f);
      EXPECT_LT(distanceDroite(centre, a2, e2), 1e-3f);
    }
  }
}

struct CasDivision {
  float evolution;
  bool debut, fin;
  std::vector<float> abscisses;  // from the tack along the foot
};

TEST(FindPtsExtremitesCouturesModeEdgeDivision, DividesTheEdgeByDevelopedLength) {
  const CasDivision cas[] = {
      {1.0f, false, false, {1.0f, 2.0f}},
      {1.0f, true, true, {0.0f, 1.0f, 2.0f, 3.0f}},
      {2.0f, false, false, {3.0f / 7.0f, 9.0f / 7.0f}},
  };
  for (const CasDivision& k : cas) {
    SCOPED_TRACE(k.evolution);
    Zone Z;
    T_BlocScriptDecoupe b = bloc(TD::TD_RadialBG, 3, 0.5f);
    b.f_nombreDivisionEdge = 3;
    b.f_panelWidthEvolution = k.evolution;
    b.f_AddCoutStart = k.debut;
    b.f_AddCoutEnd = k.fin;
    // The luff from the head to the tack: side 2 runs on along the foot.
    const t_reference_decoupe R = reference(Z.c.drisse, Z.c.amure, Z.c.ecoute);
    Z.z.FindPtsExtremitesCouturesModeEdgeDivision(R, b, Z.z.Getcontour().Getpolygone_projete(), 0, 2);
    const t_liste_vect2& l = b.f_liste_Ext_Cout_radiales_div_edge2;
    ASSERT_EQ(l.Count(), static_cast<int>(k.abscisses.size()));
    for (int i = 0; i < l.Count(); ++i) {
      EXPECT_NEAR(distance2d(l[i], Z.c.amure), k.abscisses[static_cast<std::size_t>(i)], 1e-3f);
      EXPECT_LT(distanceDroite(l[i], Z.c.amure, Z.c.ecoute), 1e-3f);
    }
    EXPECT_EQ(b.f_liste_Ext_Cout_radiales_div_edge1.Count(), 0);
    // Only for the block's first seam.
    Z.z.FindPtsExtremitesCouturesModeEdgeDivision(R, b, Z.z.Getcontour().Getpolygone_projete(), 1, 2);
    EXPECT_EQ(l.Count(), static_cast<int>(k.abscisses.size()));
  }
}

TEST(FindPtsExtremitesCouturesModeEdgeDivision, ASmoothOutlineEndsAfterOneTurn) {
  Zone Z;
  const t_vect2 centre = milieu2d(Z.c.amure, Z.c.corne);
  t_polygone_2d cercle;
  for (int i = 0; i <= 64; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(i % 64) / 64.0f;
    cercle.Ajouter(somme2d(centre, t_vect2{0.5f * std::cos(a), 0.5f * std::sin(a)}));
  }
  T_BlocScriptDecoupe b = bloc(TD::TD_RadialBG, 3, 0.5f);
  b.f_nombreDivisionEdge = 4;
  const t_reference_decoupe R = reference(cercle[0], cercle[4], centre);
  Z.z.FindPtsExtremitesCouturesModeEdgeDivision(R, b, cercle, 0, 1);
  EXPECT_EQ(b.f_liste_Ext_Cout_radiales_div_edge1.Count(), 3);
}


t_polygone_2d rectangle(float x0, float y0, float x1, float y1) {
  t_polygone_2d p;
  for (const t_vect2& q : {t_vect2{x0, y0}, t_vect2{x1, y0}, t_vect2{x1, y1}, t_vect2{x0, y1}, t_vect2{x0, y0}}) {
    p.Ajouter(q);
  }
  return p;
}

TEST(hauteurEmboitee, StacksTwoPanelsAndEndsForAFlatOne) {
  // Two 3 by 0.4 rectangles on one another: stacked to 0.8 and a hair.
  const float H = recherches_coutures::hauteurEmboitee(rectangle(0, -0.2f, 3, 0.2f), rectangle(0, -0.2f, 3, 0.2f), true);
  EXPECT_GE(H, 0.8f - 1e-4f);
  EXPECT_LE(H, 0.8f + 0.004f + 1e-4f);
  // Downward the same height.
  EXPECT_NEAR(recherches_coutures::hauteurEmboitee(rectangle(0, -0.2f, 3, 0.2f), rectangle(0, -0.2f, 3, 0.2f), false),
              H, 1e-4f);
  // A panel of no height across the other: steps of zero never part them.
  t_polygone_2d plat;
  for (const t_vect2& q : {t_vect2{-1, 0}, t_vect2{4, 0}, t_vect2{1, 0}, t_vect2{-1, 0}}) plat.Ajouter(q);
  EXPECT_NEAR(recherches_coutures::hauteurEmboitee(plat, rectangle(0, -0.2f, 3, 0.2f), true), 0.4f, 1e-4f);
}

TEST(Script_RechercherCoutureParallele, ModeTwoDividesTheWidthLeft) {
  Zone Z;
  const t_reference_decoupe R = reference(Z.c.amure, Z.c.ecoute, Z.c.drisse);
  T_BlocScriptDecoupe b = bloc(TD::TD_HorizontalBH, 2, 0.5f);
  b.f_nombrePanneauDansZone = 4;
  const float W = Z.z.LargeurPanneau(0, &R, 0, "");
  ASSERT_GT(W, 0.0f);
  auto s = Z.z.Script_RechercherCoutureParallele(R, {}, b, 0, Z.restant(), Z.coinsRestants());
  ASSERT_NE(s, nullptr);
  EXPECT_NEAR(distanceDroite(bout(*s, 0.0f), Z.c.amure, Z.c.ecoute), W / 4.0f, 1e-3f);
  // Growing by 2: the first of 1, 2, 4, 8 parts of W.
  b.f_panelWidthEvolution = 2.0f;
  s = Z.z.Script_RechercherCoutureParallele(R, {}, b, 0, Z.restant(), Z.coinsRestants());
  ASSERT_NE(s, nullptr);
  EXPECT_NEAR(distanceDroite(bout(*s, 0.0f), Z.c.amure, Z.c.ecoute), W / 15.0f, 1e-3f);
}


TEST(Script_RechercherCoutureShapeCurve, EndsTheBlockOutsideModeZeroOrWithoutPaths) {
  Zone Z;
  const t_reference_decoupe R = reference(Z.c.amure, Z.c.ecoute, Z.c.drisse);
  T_BlocScriptDecoupe b = bloc(TD::TD_ShapeCurveScript, 1, 0.5f);
  b.f_listeScriptStringSailsUsed = {"S"};
  b.f_idLastShapeCurve = 3;
  T_BlocScriptDecoupe copie(b);
  for (T_BlocScriptDecoupe* k : {&b, &copie}) {
    EXPECT_EQ(Z.z.Script_RechercherCoutureShapeCurve(R, {}, *k, 0, Z.restant(), Z.coinsRestants()), nullptr);
    EXPECT_EQ(k->f_idLastShapeCurve, -1);
  }
  // Mode 0 on a sail whose cosmetic plan has no fibre path.
  b.f_typeSeparationZone = 0;
  EXPECT_EQ(Z.z.Script_RechercherCoutureShapeCurve(R, {}, b, 0, Z.restant(), Z.coinsRestants()), nullptr);
  EXPECT_EQ(b.f_idLastShapeCurve, -1);
}


TEST(Script_RechercherCoutureRepartie, ModeThreeTakesItsLineFromTheDivisionPoints) {
  Zone Z;
  const t_reference_decoupe R = reference(Z.c.amure, Z.c.ecoute, Z.c.drisse);
  T_BlocScriptDecoupe b = bloc(TD::TD_RepartiB, 3, 0.5f);
  const t_vect2 E1 = somme2d(Z.c.amure, multScalaire2d(unitaire(difference2d(Z.c.amure, Z.c.drisse)), 0.5f));
  const t_vect2 E2 = somme2d(Z.c.ecoute, multScalaire2d(unitaire(difference2d(Z.c.ecoute, Z.c.corne)), 1.0f));
  b.f_liste_Ext_Cout_radiales_div_edge1.Ajouter(E1);
  b.f_liste_Ext_Cout_radiales_div_edge2.Ajouter(E2);
  auto s = Z.z.Script_RechercherCoutureRepartie(R, {}, b, 0, Z.restant(), Z.coinsRestants());
  ASSERT_NE(s, nullptr);
  const t_vect2 a = bout(*s, 0.0f);
  const t_vect2 e = bout(*s, 1.0f);
  // The line through the two points drives from the luff (the sides are
  // as long): the leech end sits at the luff's fraction, not at E2.
  EXPECT_LT(std::min(distance2d(a, E1), distance2d(e, E1)), 1e-3f);
  const t_vect2 J = somme2d(Z.c.ecoute, multScalaire2d(unitaire(difference2d(Z.c.ecoute, Z.c.corne)), 0.5f));
  EXPECT_LT(std::min(distance2d(a, J), distance2d(e, J)), 1e-3f);
  // The lists are spent: no seam.
  EXPECT_EQ(Z.z.Script_RechercherCoutureRepartie(R, {}, b, 1, Z.restant(), Z.coinsRestants()), nullptr);
}

// The plane point x along the foot and y up the luff from the tack.
t_vect2 local(const Zone& Z, float x, float y) {
  const t_vect2 ex = unitaire(difference2d(Z.c.amure, Z.c.ecoute));
  const t_vect2 ey = unitaire(difference2d(Z.c.amure, Z.c.drisse));
  return somme2d(Z.c.amure, somme2d(multScalaire2d(ex, x), multScalaire2d(ey, y)));
}

TEST(Script_RechercherCoutureRadiale, CentreOffsetsMoveTheApexAlongTheCornersEdges) {
  Zone Z;
  const t_reference_decoupe R = reference(Z.c.amure, Z.c.ecoute, Z.c.drisse);
  T_BlocScriptDecoupe b = bloc(TD::TD_RadialBG, 0, 0.9f);
  b.f_CenterHorizontalOffset = 0.3f;
  b.f_CenterVerticalOffset = 0.2f;
  auto s = Z.z.Script_RechercherCoutureRadiale(R, {}, b, 0, Z.restant(), Z.coinsRestants());
  ASSERT_NE(s, nullptr);
  // The horizontal offset runs along the corner's edge nearer the plane's
  // first axis.
  const t_vect2 ex = unitaire(difference2d(Z.c.amure, Z.c.ecoute));
  const t_vect2 ey = unitaire(difference2d(Z.c.amure, Z.c.drisse));
  const bool piedHorizontal = std::fabs(ex.x) >= std::fabs(ey.x);
  const t_vect2 apex = piedHorizontal ? local(Z, 0.3f, 0.2f) : local(Z, 0.2f, 0.3f);
  const t_vect2 cible = somme2d(Z.c.ecoute, multScalaire2d(R.f_direction, 0.9f));
  EXPECT_LT(distanceDroite(apex, bout(*s, 0.0f), bout(*s, 1.0f)), 1e-3f);
  EXPECT_LT(distanceDroite(cible, bout(*s, 0.0f), bout(*s, 1.0f)), 1e-3f);
}

TEST(Script_RechercherCoutureRadiale, LaterSeamsShiftTheApexAlongTheOutline) {
  Zone Z;
  uneCouture(Z);
  const t_polygone_2d& contour = Z.z.Getcontour().Getpolygone_projete();
  const t_polygone_2d& coinsZone = Z.z.Getcontour().Getcoins_projete();
  const t_reference_decoupe R = reference(Z.c.amure, Z.c.ecoute, Z.c.drisse);
  T_BlocScriptDecoupe b = bloc(TD::TD_RadialBG, 0, 0.9f);
  auto fixe = Z.z.Script_RechercherCoutureRadiale(R, {}, b, 1, contour, coinsZone);
  ASSERT_NE(fixe, nullptr);
  const t_vect2 a = bout(*fixe, 0.0f);
  const t_vect2 e = bout(*fixe, 1.0f);
  const t_vect2 F = distance2d(a, Z.c.amure) > distance2d(e, Z.c.amure) ? a : e;
  // The apex climbs the luff by the shift; the far end stays.
  b.f_decallage = 0.2f;
  auto decale = Z.z.Script_RechercherCoutureRadiale(R, {}, b, 1, contour, coinsZone);
  ASSERT_NE(decale, nullptr);
  EXPECT_LT(distanceDroite(local(Z, 0.0f, 0.2f), bout(*decale, 0.0f), bout(*decale, 1.0f)), 1e-3f);
  EXPECT_LT(distanceDroite(F, bout(*decale, 0.0f), bout(*decale, 1.0f)), 1e-3f);
}

TEST(Script_RechercherCoutureCustom, AnEndOffsetMovesTheGuideAndEvensTheAdvance) {
  Zone Z;
  T_BlocScriptDecoupe b = blocCustom(Z, Z.c.amure, Z.c.drisse, Z.c.ecoute, Z.c.corne);
  // The head moves out along its diagonal by a quarter of the luff's 2 m:
  // guide 1 ends at (0.354, 2.354). The line 0.5 up meets it at 0.212 of
  // its length and the leech at 0.25: the leech end comes back to 0.212.
  b.f_decallageFin1 = 0.25f;
  const t_reference_decoupe R = reference(Z.c.amure, Z.c.ecoute, Z.c.drisse);
  auto s = Z.z.Script_RechercherCoutureCustom(R, {}, b, 0, Z.restant(), Z.coinsRestants(), false);
  ASSERT_NE(s, nullptr);
  const float d = 0.5f / std::sqrt(2.0f);
  const float q = 0.5f / (2.0f + d);
  for (const t_vect2& p : {local(Z, d * q, 0.5f), local(Z, 3.0f, 2.0f * q)}) {
    EXPECT_LT(distanceDroite(p, bout(*s, 0.0f), bout(*s, 1.0f)), 1e-3f);
  }
}

// ---- Fibre paths of the sail's cosmetic plan

// Passes from the foot to the head between the luff and leech spans of the
// cosmetic plan's root, five of them: at 0.1875, 0.75, 1.5, 2.25 and
// 2.8125 m from the luff.
void fibresVerticales(VoileZones& v, const std::string& p_identificateur) {
  auto s = essai_voile_zones::scriptLuffLeech(5);
  s->f_Identificateur = p_identificateur;
  v.racine(kPlanKosmetik).ListeScriptStringSail().ajouter(std::move(s));
}

TEST(Script_RechercherCoutureParallele, FibrePathsTurnTheSeamAlongThem) {
  Zone Z;
  fibresVerticales(Z.voile, "S");
  // A slanting reference: without guides the seam would slant with it;
  // between two upright paths it stands upright through X.
  const t_reference_decoupe R = reference(Z.c.amure, local(Z, 3.0f, 0.6f), Z.c.drisse);
  T_BlocScriptDecoupe b = bloc(TD::TD_HorizontalBH, 0, 0.5f);
  b.f_listeScriptStringSailsUsed = {"S"};
  Z.z.Script_PreparerPoseCoutureScript();
  auto s = Z.z.Script_RechercherCoutureParallele(R, {}, b, 0, Z.restant(), Z.coinsRestants());
  ASSERT_NE(s, nullptr);
  const t_vect2 X = somme2d(milieu2d(R.f_polygone[0], R.f_polygone[1]), multScalaire2d(R.f_direction, 0.5f));
  const t_vect2 a = bout(*s, 0.0f);
  const t_vect2 e = bout(*s, 1.0f);
  EXPECT_LT(distanceDroite(X, a, e), 1e-3f);
  EXPECT_NEAR(std::fabs(produitScalaire2d(unitaire(difference2d(a, e)), unitaire(difference2d(Z.c.amure, Z.c.drisse)))),
              1.0f, 1e-4f);
  EXPECT_NEAR(distance2d(a, e), 2.0f, 1e-3f);
}

// The crossing of the lines a + t u and b + s v.
t_vect2 croisement(const t_vect2& a, const t_vect2& u, const t_vect2& b, const t_vect2& v) {
  return somme2d(a, multScalaire2d(u, produitVectoriel2d(difference2d(a, b), v) / produitVectoriel2d(u, v)));
}

TEST(Script_RechercherCoutureParallele, BetweenTwoFibrePathsTheSeamTurnsByItsPlaceBetweenThem) {
  Zone Z(trapeze());
  // On the trapezoid the passes fan out: the one at p runs straight from
  // 3p along the foot to 0.75 + 1.5p along the head.
  fibresVerticales(Z.voile, "S");
  const t_vect2 ex = unitaire(difference2d(Z.c.amure, Z.c.ecoute));
  t_vect2 ey = unitaire(perpendiculaire2d(ex, true));
  if (produitScalaire2d(ey, difference2d(Z.c.amure, Z.c.drisse)) < 0.0f) ey = multScalaire2d(ey, -1.0f);
  const auto P = [&](float x, float y) {
    return somme2d(Z.c.amure, somme2d(multScalaire2d(ex, x), multScalaire2d(ey, y)));
  };
  const t_reference_decoupe R = reference(Z.c.amure, Z.c.drisse, Z.c.ecoute);
  T_BlocScriptDecoupe b = bloc(TD::TD_VerticalGD, 0, 0.5f);
  b.f_listeScriptStringSailsUsed = {"S"};
  Z.z.Script_PreparerPoseCoutureScript();
  auto s = Z.z.Script_RechercherCoutureParallele(R, {}, b, 0, Z.restant(), Z.coinsRestants());
  ASSERT_NE(s, nullptr);

  // X half a metre off the luff's middle lies between the passes at
  // 0.0625 (behind) and 0.25 (ahead): the seam's direction turns from the
  // first toward the second by X's share of the way between them.
  const t_vect2 O = multScalaire2d(R.f_direction, 0.5f);
  const t_vect2 X = somme2d(milieu2d(R.f_polygone[0], R.f_polygone[1]), O);
  const auto passe = [&](float p) { return std::pair{P(3.0f * p, 0.0f), P(0.75f + 1.5f * p, 2.0f)}; };
  const auto [a0, b0] = passe(0.0625f);
  const auto [a1, b1] = passe(0.25f);
  const t_vect2 G0 = difference2d(a0, b0);
  const t_vect2 G1 = difference2d(a1, b1);
  const float s0 = produitScalaire2d(O, difference2d(X, croisement(a0, G0, X, O)));
  const float s1 = produitScalaire2d(O, difference2d(X, croisement(a1, G1, X, O)));
  ASSERT_LT(s0, 0.0f);
  ASSERT_GT(s1, 0.0f);
  const t_vect2 D = rotation2d(G0, angleVecteurs2d(G0, G1) * -s0 / (s1 - s0));
  const t_vect2 a = bout(*s, 0.0f);
  const t_vect2 e = bout(*s, 1.0f);
  EXPECT_LT(distanceDroite(X, a, e), 1e-3f);
  EXPECT_NEAR(produitVectoriel2d(unitaire(difference2d(a, e)), unitaire(D)), 0.0f, 1e-3f);
  // Neither the luff's direction nor either pass's.
  for (const t_vect2& g : {G0, G1, difference2d(R.f_polygone[0], R.f_polygone[1])}) {
    EXPECT_GT(std::fabs(produitVectoriel2d(unitaire(difference2d(a, e)), unitaire(g))), 0.01f);
  }
}

TEST(Script_RechercherCoutureShapeCurve, OneSeamAlongEachFibrePathInTurn) {
  Zone Z;
  fibresVerticales(Z.voile, "S");
  fibresVerticales(Z.voile, "autre");  // not listed by the block
  const t_reference_decoupe R = reference(Z.c.amure, Z.c.ecoute, Z.c.drisse);
  T_BlocScriptDecoupe b = bloc(TD::TD_ShapeCurveScript, 0, 0.5f);
  b.f_listeScriptStringSailsUsed = {"S"};
  b.f_recouvrement = 0.015f;
  b.f_VariableRecouvrement = "F";
  const float x[] = {0.1875f, 0.75f, 1.5f, 2.25f, 2.8125f};
  for (int n = 0; n < 5; ++n) {
    SCOPED_TRACE(n);
    auto s = Z.z.Script_RechercherCoutureShapeCurve(R, {}, b, n, Z.restant(), Z.coinsRestants());
    ASSERT_NE(s, nullptr);
    for (const float t : {0.0f, 1.0f}) {
      EXPECT_LT(distanceDroite(bout(*s, t), local(Z, x[n], 0.0f), local(Z, x[n], 2.0f)), 2e-3f);
    }
    EXPECT_NEAR(distance2d(bout(*s, 0.0f), bout(*s, 1.0f)), 2.0f, 2e-3f);
    EXPECT_EQ(b.f_idLastShapeCurve, n + 1);
    EXPECT_FLOAT_EQ(s->Getrecouvrement(), 0.015f);
    EXPECT_EQ(s->reglages().f_VariableRecouvrement, "F");
  }
  // The listed paths are used up: the block ends.
  EXPECT_EQ(Z.z.Script_RechercherCoutureShapeCurve(R, {}, b, 5, Z.restant(), Z.coinsRestants()), nullptr);
  EXPECT_EQ(b.f_idLastShapeCurve, -1);
}

}  // namespace Unit_kv_zonesRecherchesCouturesTest
