// The cutting reference of script blocks on the sail of the plane mould
// (3 wide by 2 high: clew bottom right, peak top right, head top left,
// tack bottom left) and of the cylinder.
#include "zones/tests/VoileZonesEssai.h"

#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"

#include <cmath>
#include <string>

namespace Unit_kv_zonesReferenceTest {

using essai_coutures::expectVect2;
using essai_coutures::expectVect3;
using essai_coutures::t_moule;
using essai_voile_zones::coutureLe;
using essai_voile_zones::VoileZones;
using TD = T_TypeDecoupe;

// The four corners in the header's terms: amure is the tack, ecoute the clew, corne the peak and
// drisse the head. On the plane mould, amure to drisse is the luff, 2 long, and amure to ecoute
// the foot, 3 long.
enum class Coin { amure, ecoute, corne, drisse };

// Gives the corner in space, independent of any zone. The expected 2d values start here and then
// go through plan() for the zone under test.
t_vect3 coin3d(const VoileZones& v, Coin c) {
  switch (c) {
    case Coin::amure:
      return essai::f3(v.F(0, 0));
    case Coin::ecoute:
      return essai::f3(v.F(0, 1));
    case Coin::corne:
      return essai::f3(v.F(1, 1));
    // Leaves by the last return, so every path yields a value. With no default label, a compiler
    // that checks switches over enums can warn when a corner is added and not handled.
    case Coin::drisse:
      break;
  }
  return essai::f3(v.F(1, 0));
}

// Projects on the reference plane of this zone's own outline. The search answers in that plane, so
// an expected point must be projected with the same zone it is compared for; a point projected
// with another zone may lie in another frame.
t_vect2 plan(t_arbre_zones& z, const t_vect3& p) { return z.Getcontour().Projeter_Point3d_Sur_PlanRef(p); }
t_vect2 coin(t_arbre_zones& z, const VoileZones& v, Coin c) { return plan(z, coin3d(v, c)); }

// Sets the kind alone and leaves the other fields at their defaults, so each test states just the
// settings its case depends on.
T_BlocScriptDecoupe bloc(TD p_kind) {
  T_BlocScriptDecoupe b;
  b.f_typeDecoupe = p_kind;
  return b;
}

// One row of expectations: the reference line must run from depart to second, in that order, and
// the direction from de towards vers. For TD_RadialBG the line climbs the luff from the tack to
// the head, and the direction follows the foot from the tack to the clew.
struct CasCoin {
  TD kind;
  Coin depart, second;  // the reference line
  Coin de, vers;        // the direction
};

TEST(Script_RechercherReference, AFreshBlockStartsAtTheCornerOfItsKind) {
  const CasCoin cas[] = {
      {TD::TD_RadialBG, Coin::amure, Coin::drisse, Coin::amure, Coin::ecoute},
      {TD::TD_RadialHD, Coin::corne, Coin::ecoute, Coin::corne, Coin::drisse},
      {TD::TD_VerticalGD, Coin::drisse, Coin::amure, Coin::drisse, Coin::corne},
      {TD::TD_HorizontalHB, Coin::drisse, Coin::corne, Coin::drisse, Coin::amure},
      {TD::TD_HorizontalBH, Coin::amure, Coin::ecoute, Coin::amure, Coin::drisse},
      {TD::TD_VerticalDG, Coin::corne, Coin::ecoute, Coin::corne, Coin::drisse},
  };
  // The same table serves both moulds because the corners are projected before they are compared:
  // on the cylinder the direction is that of the chord between two projected corners, not of the
  // curved edge.
  for (const t_moule moule : {t_moule::plan, t_moule::cylindre}) {
    VoileZones voile(moule);
    t_arbre_zones& z = voile.racine(kPlanPanneaux);
    for (const CasCoin& c : cas) {
      SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " on the " + essai_coutures::nomMoule(moule));
      T_BlocScriptDecoupe b = bloc(c.kind);
      // A new reference for each kind: one already filled by an earlier row would make the search
      // continue from that row instead of starting at a corner.
      t_reference_decoupe R;
      ASSERT_TRUE(z.Script_RechercherReference(R, b));
      expectVect2(R.f_point, coin(z, voile, c.depart), 1e-4f);
      ASSERT_EQ(R.f_polygone.Count(), 2);
      expectVect2(R.f_polygone[0], coin(z, voile, c.depart), 1e-4f);
      expectVect2(R.f_polygone[1], coin(z, voile, c.second), 1e-4f);
      expectVect2(R.f_direction, unitaire(difference2d(coin(z, voile, c.de), coin(z, voile, c.vers))), 1e-4f);
      // The search also writes to the block: its centre is the start corner in space, hence the
      // comparison with the unprojected corner.
      expectVect3(b.f_CentreReference, coin3d(voile, c.depart), 1e-3f);
      // These three fields carry the state from one search to the next: a later call with the same
      // reference and block counts as inside the block. The reference keeps the block's address,
      // so the block has to outlive its use.
      EXPECT_TRUE(R.f_initialisee);
      EXPECT_FALSE(R.f_nouveauBloc);
      EXPECT_EQ(R.f_blocScriptCorresp, &b);
      EXPECT_EQ(z.TypeDelimitationPanneauPourPose(), 0);
      EXPECT_EQ(z.IndicePointDansContourProjetePourReferencePanneauPourPose(), 0);
    }
  }
}

// The four corners are stored as five points, the first repeated to close the outline, so valid
// start indices run from 0 to 3. In the rows, an index outside that range becomes 0, or 3 when the
// other corner is already 0. The first index is settled before the second: 4, 4 gives 0 and then
// 3, while 4, 0 gives 3, 0.
TEST(Script_RechercherReference, CustomStartCornersOutsideTheZoneAreCorrectedAndKept) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  const t_polygone_2d coins = z.Getcontour().Getcoins_projete();
  ASSERT_EQ(coins.Count(), 5);
  struct Cas {
    int d1, d2, attendu1, attendu2;
  };
  const Cas cas[] = {
      {4, 2, 0, 2},  {4, 0, 3, 0},  {4, 4, 0, 3},  {2, 4, 2, 0}, {1, 7, 1, 0},
      {-1, 1, 0, 1}, {1, -3, 1, 0}, {0, -1, 0, 3}, {2, 3, 2, 3},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::to_string(c.d1) + ", " + std::to_string(c.d2));
    T_BlocScriptDecoupe b = bloc(TD::TD_Custom);
    b.f_indiceCoinDepart1 = c.d1;
    b.f_indiceCoinDepart2 = c.d2;
    t_reference_decoupe R;
    ASSERT_TRUE(z.Script_RechercherReference(R, b));
    // The corrected indices are stored back in the block, not just used for this search.
    EXPECT_EQ(b.f_indiceCoinDepart1, c.attendu1);
    EXPECT_EQ(b.f_indiceCoinDepart2, c.attendu2);
    expectVect2(R.f_point, coins[c.attendu1]);
    ASSERT_EQ(R.f_polygone.Count(), 2);
    expectVect2(R.f_polygone[1], coins[c.attendu2]);
    // The direction runs square to the line, towards the zone's centre.
    const t_vect2 ligne = difference2d(coins[c.attendu1], coins[c.attendu2]);
    EXPECT_NEAR(produitScalaire2d(R.f_direction, ligne), 0.0f, 1e-5f);
    // The origin of the projected plane serves as the zone's centre. Corners 0 and 2 are opposite,
    // so their line passes through it and the product is about 0, which is why the bound lets a
    // small negative value through.
    EXPECT_GE(produitScalaire2d(R.f_direction, difference2d(R.f_point, t_vect2{0, 0})), -1e-5f);
  }
}

TEST(Script_RechercherReference, CrossCutStartsAtTheCornerMetFirstAlongItsChord) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& racine = voile.racine(kPlanPanneaux);
  // The zone without the clew: the upper half of the sail, whose corner
  // first met from the clew towards the head is the cut's leech end.
  racine.Couper_Zone(coutureLe(racine, {0.0f, 0.0f}, {1.0f, 0.0f}), 0.0f);
  const t_vect3 a = coin3d(voile, Coin::ecoute);
  const t_vect3 b = coin3d(voile, Coin::drisse);
  // The leech end of the cut and its foot on the chord.
  const t_vect3 bout{3.0f, 1.0f, 0.0f};
  const t_vect3 ab = difference3d(a, b);
  // With a = (3, 0), b = (0, 2) and ab = (-3, 2), the leech end lies at 2/13 of the chord, so the
  // foot is near (2.54, 0.31). The upper half's other corners come later: the peak at 4/13, the
  // cut's luff end at 11/13 and the head at 1.
  const t_vect3 pied =
      somme3d(a, multScalaire3d(ab, produitScalaire3d(difference3d(a, bout), ab) / produitScalaire3d(ab, ab)));
  for (t_arbre_zones* z : {&racine, racine.branche_a(), racine.branche_b()}) {
    SCOPED_TRACE(z->identificateur());
    // Looks for the clew among the zone's corners, so the test does not depend on which branch the
    // cut made the lower half. The root and that half must start at the clew itself, the other
    // half at the foot computed above.
    bool avecEcoute = false;
    for (int i = 0; i < z->Getcontour().coins().Count(); ++i) {
      avecEcoute = avecEcoute || distance3d(z->Getcontour().coins()[i], a) < 1e-4f;
    }
    T_BlocScriptDecoupe blocCC = bloc(TD::TD_CrossCut);
    blocCC.f_indiceDirectionCrossCut = 0;
    t_reference_decoupe R;
    ASSERT_TRUE(z->Script_RechercherReference(R, blocCC));
    const t_vect3 attendu = avecEcoute ? a : pied;
    expectVect2(R.f_point, plan(*z, attendu), 1e-4f);
    // Projected again for each zone, since the two halves need not share the root's reference
    // plane.
    const t_vect2 corde = difference2d(plan(*z, a), plan(*z, b));
    ASSERT_EQ(R.f_polygone.Count(), 2);
    EXPECT_NEAR(produitScalaire2d(difference2d(R.f_polygone[0], R.f_polygone[1]), corde), 0.0f, 1e-4f);
    expectVect2(R.f_direction, unitaire(corde), 1e-4f);
  }
}

TEST(Script_RechercherReference, EachCrossCutIndexHasItsChordAndSailEdge) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  struct Cas {
    Coin a, b;
    float fan;  // length of the sail edge the fan follows; 0 for none
  };
  using enum Coin;
  // The index is the position in this table, so the order matters. Rows 0 to 11 are the twelve
  // ordered pairs of four corners; rows 12 to 15 repeat the chords of rows 2, 7, 1 and 10 with a
  // fan along the edge.
  const Cas cas[16] = {
      {ecoute, drisse, 0}, {ecoute, amure, 0}, {ecoute, corne, 0}, {drisse, ecoute, 0},
      {drisse, amure, 0},  {drisse, corne, 0}, {amure, ecoute, 0}, {amure, drisse, 0},
      {amure, corne, 0},   {corne, ecoute, 0}, {corne, drisse, 0}, {corne, amure, 0},
      {ecoute, corne, 2},  {amure, drisse, 2}, {ecoute, amure, 3}, {corne, drisse, 3},
  };
  for (int indice = 0; indice < 16; ++indice) {
    SCOPED_TRACE(indice);
    const Cas& c = cas[indice];
    T_BlocScriptDecoupe b = bloc(TD::TD_AdvancedCrossCut);
    b.f_indiceDirectionCrossCut = indice;
    t_reference_decoupe R;
    ASSERT_TRUE(z.Script_RechercherReference(R, b));
    // Every chord starts at a corner of the whole sail: the reference too.
    expectVect2(R.f_point, coin(z, voile, c.a), 1e-4f);
    expectVect2(R.f_direction, unitaire(difference2d(coin(z, voile, c.a), coin(z, voile, c.b))), 1e-4f);
    // A fan is its edge prolonged by 5 at each end: 2 + 10 = 12 for the luff or leech, 3 + 10 = 13
    // for the foot or head edge. Without a fan the polyline's length must be 0.
    EXPECT_NEAR(R.f_PolygoneFanProjete.longueur_dev(), c.fan > 0 ? c.fan + 10.0f : 0.0f, 1e-3f);
  }
}

TEST(Script_RechercherReference, ACrossCutFromASailEdgeFollowsThatEdgeProlonged) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  T_BlocScriptDecoupe b = bloc(TD::TD_CrossCut);
  b.f_indiceDirectionCrossCut = 13;  // the luff, from the tack to the head
  t_reference_decoupe R;
  ASSERT_TRUE(z.Script_RechercherReference(R, b));
  const t_polygone_2d& fan = R.f_PolygoneFanProjete;
  ASSERT_GE(fan.Count(), 2);
  EXPECT_NEAR(fan.longueur_dev(), 2.0f + 10.0f, 1e-3f);
  // The luff runs from y = 0 to y = 2 at x = 0, so 5 more at each end gives -5 and 7.
  const t_vect2 bas = plan(z, {0.0f, -5.0f, 0.0f});
  const t_vect2 haut = plan(z, {0.0f, 7.0f, 0.0f});
  const t_vect2 debut = fan[0];
  const t_vect2 fin = fan[fan.Count() - 1];
  // The order of the fan's points is left free: either end may come first.
  EXPECT_TRUE((distance2d(debut, bas) < 1e-3f && distance2d(fin, haut) < 1e-3f) ||
              (distance2d(debut, haut) < 1e-3f && distance2d(fin, bas) < 1e-3f));
  // Starts at the tack, the reference line square to the luff.
  expectVect2(R.f_point, coin(z, voile, Coin::amure), 1e-4f);
  expectVect2(R.f_direction, unitaire(difference2d(coin(z, voile, Coin::amure), coin(z, voile, Coin::drisse))),
              1e-4f);
}

TEST(Script_RechercherReference, AnUnhandledKindOrChordLeavesTheReferenceAsItWas) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  ScriptedDialogs dialogues;
  ScopedDialogs installes(dialogues);
  struct Cas {
    TD kind;
    int indice;
  };
  // Two kinds the search does not handle, then chord indices just past the last one, below zero
  // and far beyond, for both cross-cut kinds.
  const Cas cas[] = {{static_cast<TD>(41), 0}, {static_cast<TD>(200), 0}, {TD::TD_CrossCut, 16},
                     {TD::TD_CrossCut, -1},   {TD::TD_AdvancedCrossCut, 99}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " index " + std::to_string(c.indice));
    T_BlocScriptDecoupe b = bloc(c.kind);
    b.f_indiceDirectionCrossCut = c.indice;
    t_reference_decoupe R;
    // Recognisable values put in beforehand, so that a search that cleared or half filled the
    // reference before giving up would show.
    R.f_point = {0.25f, 0.5f};
    R.f_direction = {0.0f, 1.0f};
    R.f_polygone.Ajouter({0.25f, 0.5f});
    // The dialogs are shared by all the cases, so the calls are counted from here: each refusal
    // must show exactly one message.
    const std::size_t avant = dialogues.calls().size();
    EXPECT_FALSE(z.Script_RechercherReference(R, b));
    ASSERT_EQ(dialogues.calls().size(), avant + 1);
    EXPECT_EQ(dialogues.calls().back().text, "Cas non géré");
    expectVect2(R.f_point, {0.25f, 0.5f});
    expectVect2(R.f_direction, {0.0f, 1.0f});
    EXPECT_EQ(R.f_polygone.Count(), 1);
    EXPECT_FALSE(R.f_initialisee);
    EXPECT_TRUE(R.f_nouveauBloc);
    EXPECT_EQ(R.f_blocScriptCorresp, nullptr);
    expectVect3(b.f_CentreReference, {0.0f, 0.0f, 0.0f});
  }
}

TEST(Script_RechercherReference, ASecondBlockOfTheSameKindContinuesAndAnotherKindRestarts) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  T_BlocScriptDecoupe premier = bloc(TD::TD_VerticalGD);
  t_reference_decoupe R;
  ASSERT_TRUE(z.Script_RechercherReference(R, premier));
  // The first block's seam, from the foot up at a third of the width.
  const t_vect2 tack = coin(z, voile, Coin::amure);
  z.ajouter_couture(coutureLe(z, {tack.x + 1.0f, 0.0f}, {0.0f, 1.0f}));
  const t_vect2 bas{tack.x + 1.0f, tack.y};
  // The plane's origin is at mid-height, so the top edge is at minus the tack's y.
  const t_vect2 haut{tack.x + 1.0f, -tack.y};

  // Each variant works on its own copy, because a search rewrites the reference it is given.
  // Raising f_nouveauBloc on the copy announces a new block after the one already laid.
  t_reference_decoupe suite = R;
  suite.f_nouveauBloc = true;
  T_BlocScriptDecoupe memeSorte = bloc(TD::TD_VerticalGD);
  ASSERT_TRUE(z.Script_RechercherReference(suite, memeSorte));
  // The line now lies on the seam instead of the luff, but still runs downwards as the first
  // block's did, although the seam itself was drawn upwards.
  expectVect2(suite.f_point, haut, 1e-4f);
  ASSERT_EQ(suite.f_polygone.Count(), 2);
  expectVect2(suite.f_polygone[1], bas, 1e-4f);
  expectVect2(suite.f_direction, {1.0f, 0.0f}, 1e-5f);

  t_reference_decoupe autre = R;
  autre.f_nouveauBloc = true;
  T_BlocScriptDecoupe autreSorte = bloc(TD::TD_VerticalDG);
  ASSERT_TRUE(z.Script_RechercherReference(autre, autreSorte));
  // From the peak, whose edge square to the last direction is the leech.
  expectVect2(autre.f_point, coin(z, voile, Coin::corne), 1e-4f);
  expectVect2(autre.f_polygone[1], coin(z, voile, Coin::ecoute), 1e-4f);

  // Inside a custom block the line joins the panel's corners at the last
  // seam's ends, in the seam's order.
  T_BlocScriptDecoupe custom = bloc(TD::TD_Custom);
  // Here f_nouveauBloc stays false, as the first search left it, and the block's address is the
  // custom one, so the search takes itself to be inside that block.
  t_reference_decoupe dansCustom = R;
  dansCustom.f_blocScriptCorresp = &custom;
  ASSERT_TRUE(z.Script_RechercherReference(dansCustom, custom));
  expectVect2(dansCustom.f_point, bas, 1e-4f);
  expectVect2(dansCustom.f_polygone[1], haut, 1e-4f);
  expectVect2(dansCustom.f_direction, {1.0f, 0.0f}, 1e-5f);

  // Inside a radial block the last seam's end nearer the apex starts the
  // line, the other end closes it.
  t_reference_decoupe radiale;
  T_BlocScriptDecoupe blocRadial = bloc(TD::TD_RadialHG);
  radiale.f_initialisee = true;
  radiale.f_nouveauBloc = false;
  // The apex is placed about 0.22 from the seam's top and 1.91 from its foot, so the top must
  // start the line.
  radiale.f_point = {haut.x - 0.2f, haut.y - 0.1f};
  radiale.f_direction = {1.0f, 0.0f};
  radiale.f_blocScriptCorresp = &blocRadial;
  ASSERT_TRUE(z.Script_RechercherReference(radiale, blocRadial));
  expectVect2(radiale.f_point, haut, 1e-4f);
  ASSERT_EQ(radiale.f_polygone.Count(), 2);
  expectVect2(radiale.f_polygone[1], bas, 1e-4f);
  expectVect2(radiale.f_direction, {1.0f, 0.0f}, 1e-5f);
}

TEST(Script_RechercherReference, AFingerLineReachesPastCornersNearerThanTheFinger) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  struct Cas {
    float largeur;
    Coin second;
  };
  // From the tack the head lies 2 away and the peak 3.6.
  for (const Cas& c : {Cas{1.0f, Coin::drisse}, Cas{2.5f, Coin::corne}}) {
    SCOPED_TRACE(c.largeur);
    T_BlocScriptDecoupe b = bloc(TD::TD_PatchDoigtsBG);
    b.f_largeurPanneau = c.largeur;
    t_reference_decoupe R;
    ASSERT_TRUE(z.Script_RechercherReference(R, b));
    EXPECT_EQ(z.TypeDelimitationPanneauPourPose(), 1);
    expectVect2(R.f_point, coin(z, voile, Coin::amure), 1e-4f);
    ASSERT_EQ(R.f_polygone.Count(), 2);
    expectVect2(R.f_polygone[1], coin(z, voile, c.second), 1e-4f);
  }
}

TEST(Script_RechercherReference, AFingerBetweenSeamsStartsHalfwayAlongAShortEdge) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  const t_vect2 tack = coin(z, voile, Coin::amure);
  z.ajouter_couture(coutureLe(z, {tack.x + 1.0f, 0.0f}, {0.0f, 1.0f}));
  const t_vect2 haut{tack.x + 1.0f, -tack.y};
  struct Cas {
    float largeur;
    t_vect2 point;
  };
  // The luff from the tack is 2 long, the foot 3.
  for (const Cas& c : {Cas{1.37f, tack}, Cas{2.5f, {tack.x, 0.0f}}}) {
    SCOPED_TRACE(c.largeur);
    T_BlocScriptDecoupe b = bloc(TD::TD_PatchDoigtsBG);
    b.f_largeurPanneau = c.largeur;
    t_reference_decoupe R;
    // Sets by hand the state of a search already under way, with the last point at the tack, so
    // that the seam above is taken as the previous one.
    R.f_initialisee = true;
    R.f_nouveauBloc = false;
    R.f_point = tack;
    R.f_direction = {1.0f, 0.0f};
    ASSERT_TRUE(z.Script_RechercherReference(R, b));
    expectVect2(R.f_point, c.point, 1e-4f);
    // The centre stays at the tack even when the start point has moved up the luff.
    expectVect3(b.f_CentreReference, coin3d(voile, Coin::amure), 1e-4f);
    // The line runs to the last seam's end farther from the point.
    ASSERT_EQ(R.f_polygone.Count(), 2);
    // Seen from the tack, the seam's top is about 2.24 away and its foot 1. From the middle of the
    // luff both ends are about 1.41 away.
    expectVect2(R.f_polygone[1], haut, 1e-4f);
    const t_vect2 d = difference2d(c.point, haut);
    EXPECT_NEAR(produitScalaire2d(R.f_direction, d), 0.0f, 1e-5f);
    EXPECT_GT(R.f_direction.x, 0.0f);
  }
}

TEST(Script_RechercherReference, APatchBlockFollowsTheOutlineFromTheLastCorner) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  const t_polygone_2d& contour = z.Getcontour().Getpolygone_projete();
  const int k = voile.k;
  T_BlocScriptDecoupe b = bloc(TD::TD_PatchBlocBG);
  t_reference_decoupe R;
  ASSERT_TRUE(z.Script_RechercherReference(R, b));
  EXPECT_EQ(z.TypeDelimitationPanneauPourPose(), 2);
  // The foot, from the tack to the clew.
  ASSERT_EQ(R.f_polygone.Count(), k + 1);
  for (int i = 0; i <= k; ++i) expectVect2(R.f_polygone[i], contour[3 * k + i]);
  expectVect2(R.f_point, coin(z, voile, Coin::amure), 1e-4f);
  EXPECT_EQ(z.IndicePointDansContourProjetePourReferencePanneauPourPose(), 3 * k);
  expectVect2(z.PointDansContourProjetePourReferencePanneauPourPose(), contour[3 * k]);

  // Inside the block the line stays; an offset centre moves the panels' point.
  b.f_CenterHorizontalOffset = 1.0f;
  b.f_CenterVerticalOffset = 0.1f;
  // The same reference and block a second time, so the line is kept as it is. The offsets, 1
  // across and 0.1 up, apply to the panels' point, which then need not lie on the outline; its
  // index becomes that of the nearest outline point.
  ASSERT_TRUE(z.Script_RechercherReference(R, b));
  EXPECT_EQ(R.f_polygone.Count(), k + 1);
  const t_vect2 point = somme2d(R.f_point, t_vect2{1.0f, 0.1f});
  expectVect2(z.PointDansContourProjetePourReferencePanneauPourPose(), point);
  EXPECT_EQ(z.IndicePointDansContourProjetePourReferencePanneauPourPose(), contour.trouveIndicePointPlusProche(point));
}

// An empty script gives no reference at all. The default block added first would be the one found
// if the search did not go to the end of the list.
TEST(Script_ReferenceDernierBloc, SearchesForTheScriptsLastBlock) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  EXPECT_FALSE(z.Script_ReferenceDernierBloc().has_value());
  z.scriptDecoupe().Ajouter(std::make_unique<T_BlocScriptDecoupe>());
  auto dernier = std::make_unique<T_BlocScriptDecoupe>();
  dernier->f_typeDecoupe = TD::TD_HorizontalBH;
  // Taken before the move: the script owns the block afterwards, but the block keeps its address,
  // which the reference must hold.
  const T_BlocScriptDecoupe* attendu = dernier.get();
  z.scriptDecoupe().Ajouter(std::move(dernier));
  const std::optional<t_reference_decoupe> R = z.Script_ReferenceDernierBloc();
  ASSERT_TRUE(R.has_value());
  EXPECT_EQ(R->f_blocScriptCorresp, attendu);
  expectVect2(R->f_direction, unitaire(difference2d(coin(z, voile, Coin::amure), coin(z, voile, Coin::drisse))),
              1e-4f);
}

}  // namespace Unit_kv_zonesReferenceTest
