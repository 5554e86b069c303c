// How deep a zone tree nests: every way of building a tree deeper stays
// within what its record's reader takes (written at the bound, it reads back
// whole) or is refused where it is asked for, the tree unchanged; and the
// names a tree read back gives its zones. On the plane sail's panels plan
// (3 along x by 2 along y, tack at the origin).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FluxArbreEssai.h"
#include "VoileZonesEssai.h"
#include "zones/tree/kv_parcoursArbre.h"
#include "zones/tree/kv_zones.h"

namespace Unit_kv_zonesProfondeurTest {

using essai_coutures::t_moule;
using essai_flux_arbre::ecrire;
using essai_flux_arbre::kCourante;
using essai_flux_arbre::lire;
using essai_flux_arbre::memesOctets;
using essai_flux_arbre::V;
using essai_flux_arbre::verticale;
using essai_voile_zones::VoileZones;

// What a sail file's reader takes.
constexpr int kMax = 200;

// Levels below z in its tree.
int hauteur(t_arbre_zones& z) {
  int h = 0;
  if (z.estDivisee()) h = 1 + std::max(hauteur(*z.branche_a()), hauteur(*z.branche_b()));
  for (int k = 0; k < z.Layers().Count(); ++k) h = std::max(h, 1 + hauteur(z.Layers().GetArbre(k)));
  return h;
}

float xMax(t_arbre_zones& z) {
  const t_polygone_3d& p = z.contour_Non_Flat_zone().polygone();
  float m = p[0].x;
  for (int i = 1; i < p.Count(); ++i) m = std::max(m, p[i].x);
  return m;
}

// Cut k of a chain: a strip off the right of the zone; the zone goes on
// in the branch on the left.
t_arbre_zones& couperBande(t_arbre_zones& z, int k) {
  z.Couper_Zone(verticale(z, 2.95f - 0.004f * static_cast<float>(k)), 0.0f);
  return xMax(*z.branche_a()) < xMax(*z.branche_b()) ? *z.branche_a() : *z.branche_b();
}

// p_pas steps down from z, taking the pattern's letters in turn: L a layer
// of the zone, C a cut of it. The zone at the bottom.
t_arbre_zones& chaine(t_arbre_zones& z, const std::string& p_motif, int p_pas) {
  t_arbre_zones* bas = &z;
  for (int k = 0; k < p_pas; ++k) {
    bas = p_motif[static_cast<std::size_t>(k) % p_motif.size()] == 'L' ? &bas->CreateNewLayer()
                                                                         : &couperBande(*bas, k);
  }
  return *bas;
}

// Written (p_octets), the tree reads back whole: the record read writes the
// same bytes.
::testing::AssertionResult litEnEntier(t_arbre_zones& r, const std::string& p_octets) {
  VoileZones autre(t_moule::plan);
  t_arbre_zones& lu = autre.racine(kPlanPanneaux);
  try {
    lire(lu, p_octets);
  } catch (const std::exception& e) {
    return ::testing::AssertionFailure() << "refused when read back: " << e.what();
  }
  if (hauteur(lu) != hauteur(r)) {
    return ::testing::AssertionFailure() << "read back " << hauteur(lu) << " levels deep, not " << hauteur(r);
  }
  return memesOctets(ecrire(lu), p_octets);
}

// A tree built to the bound by each kind of chain: layers in layers, cuts
// in cuts, and cuts in layers in cuts. Saved, it reads back whole; neither
// a layer nor a cut goes one level further.
TEST(ProfondeurArbre, EveryChainReadsBackAtTheBoundAndGoesNoFurther) {
  for (const std::string motif : {"L", "C", "LC"}) {
    SCOPED_TRACE(motif);
    VoileZones voile(t_moule::plan);
    t_arbre_zones& r = voile.racine(kPlanPanneaux);
    t_arbre_zones& bas = chaine(r, motif, kMax);
    ASSERT_EQ(hauteur(r), kMax);
    const std::string octets = ecrire(r);
    EXPECT_TRUE(litEnEntier(r, octets));

    EXPECT_THROW(bas.CreateNewLayer(), ErreurArbreZones);
    try {
      bas.Couper_Zone(verticale(bas, 0.5f * xMax(bas)), 0.0f);
      ADD_FAILURE() << "cut a zone " << kMax << " levels deep";
    } catch (const ErreurArbreZones& e) {
      EXPECT_NE(std::string(e.what()).find("deeper than 200 levels"), std::string::npos) << e.what();
    }
    EXPECT_EQ(bas.Layers().Count(), 0);
    EXPECT_FALSE(bas.estDivisee());
    EXPECT_EQ(hauteur(r), kMax);
  }
}

// A copy of a subtree put in a layer list: where it fits below the bound it
// stays, under the list's zone; one level past it, refused, the list as it
// was. Taken out again, it lies under no zone.
TEST(ProfondeurArbre, ACopiedSubtreeGoesInALayerListOnlyWithinTheBound) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& r = voile.racine(kPlanPanneaux);
  (void)chaine(r, "L", kMax);
  t_arbre_zones& L0 = r.Layers().GetArbre(0);
  ASSERT_EQ(hauteur(L0), kMax - 1);

  // At the root: its deepest zone lands at the bound (a tree read back
  // whole there, as every chain to the bound is).
  r.Layers().ajouter(std::make_unique<t_arbre_zones>(L0));
  ASSERT_EQ(r.Layers().Count(), 2);
  EXPECT_EQ(r.Layers().GetArbre(1).LayerReference(), &r);
  EXPECT_EQ(hauteur(r), kMax);

  for (const bool inserer : {false, true}) {
    SCOPED_TRACE(inserer);
    auto copie = std::make_unique<t_arbre_zones>(L0);
    EXPECT_THROW(inserer ? L0.Layers().inserer(std::move(copie), 0) : L0.Layers().ajouter(std::move(copie)),
                 ErreurArbreZones);
  }
  EXPECT_EQ(L0.Layers().Count(), 1);
  EXPECT_EQ(r.Layers().Count(), 2);
  EXPECT_EQ(hauteur(r), kMax);
  EXPECT_EQ(r.Layers().supprimerSansDetruire(1)->LayerReference(), nullptr);
}

// A record read into a zone that is not the top of its tree nests below it:
// bounded where its zones land, not from the record's own top.
TEST(ProfondeurArbre, ARecordReadBelowTheTopIsBoundedWhereItLands) {
  // A tree kMax levels deep on its own.
  std::string profond;
  {
    VoileZones source(t_moule::plan);
    t_arbre_zones& s = source.racine(kPlanPanneaux);
    (void)chaine(s, "L", kMax);
    profond = ecrire(s);
  }

  VoileZones voile(t_moule::plan);
  t_arbre_zones& r = voile.racine(kPlanPanneaux);
  t_arbre_zones& L = r.CreateNewLayer();
  t_arbre_zones& M = r.CreateNewLayer();
  const std::string avant = ecrire(r);
  // Into a layer, its layers under that layer: one level too many.
  {
    std::istringstream in(profond);
    EXPECT_THROW(L.Lire_Stream(in, V(kCourante), nullptr), ErreurFluxArbreZones);
    EXPECT_EQ(in.tellg(), 0);
  }
  // Its layers added to another layer: the same.
  {
    std::istringstream in(profond);
    EXPECT_THROW(L.Lire_Stream(in, V(kCourante), &M), ErreurFluxArbreZones);
  }
  EXPECT_TRUE(memesOctets(ecrire(r), avant));
  // Its layers added to the root: they land at the bound.
  {
    std::istringstream in(profond);
    EXPECT_NO_THROW(L.Lire_Stream(in, V(kCourante), &r));
    EXPECT_EQ(hauteur(r), kMax);
  }
}

// Mirroring a cut zone's layout makes as many levels of cuts: onto a zone
// where they go past the bound, or onto the zone itself, it is refused.
TEST(ProfondeurArbre, MirroredCutsStayWithinTheBound) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& r = voile.racine(kPlanPanneaux);
  r.Couper_Zone(verticale(r, 1.5f), 0.0f);
  const bool aGauche = xMax(*r.branche_a()) < xMax(*r.branche_b());
  t_arbre_zones& gauche = aGauche ? *r.branche_a() : *r.branche_b();
  t_arbre_zones& droite = aGauche ? *r.branche_b() : *r.branche_a();
  gauche.Couper_Zone(verticale(gauche, 0.7f), 0.0f);
  t_arbre_zones& g = xMax(*gauche.branche_a()) < xMax(*gauche.branche_b()) ? *gauche.branche_a()
                                                                           : *gauche.branche_b();
  g.Couper_Zone(verticale(g, 0.3f), 0.0f);
  ASSERT_EQ(hauteur(gauche), 2);
  // 199 levels deep.
  t_arbre_zones& bas = chaine(droite, "L", kMax - 2);

  const t_vect3 O{1.5f, 0.0f, 0.0f}, n{1.0f, 0.0f, 0.0f};
  EXPECT_THROW(bas.ReproduireSymetriquement(gauche, O, n), ErreurArbreZones);
  EXPECT_THROW(droite.ReproduireSymetriquement(droite, O, n), ErreurArbreZones);
  EXPECT_THROW(bas.ReproduireSymetriquement(droite, O, n), ErreurArbreZones);
  EXPECT_FALSE(bas.estDivisee());
  EXPECT_FALSE(droite.estDivisee());
  EXPECT_EQ(hauteur(r), kMax - 1);

  t_arbre_zones& dessus = *bas.LayerReference();
  dessus.ReproduireSymetriquement(gauche, O, n);
  EXPECT_EQ(hauteur(dessus), 2);
  EXPECT_EQ(hauteur(r), kMax);
  EXPECT_TRUE(litEnEntier(r, ecrire(r)));
}

// The names a record read back gives its zones, as they have always been:
// branches "_A" and "_B" after their zone's name, layer k its zone's name
// and k, layers of layers and of branches alike.
TEST(ProfondeurArbre, ATreeReadBackNamesItsZonesAsBefore) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& r = voile.racine(kPlanPanneaux);
  r.Couper_Zone(verticale(r, 1.5f), 0.0f);
  r.branche_a()->CreateNewLayer();
  t_arbre_zones& BL = r.branche_b()->CreateNewLayer();
  BL.Couper_Zone(verticale(BL, xMax(BL) - 0.5f), 0.0f);
  BL.branche_b()->CreateNewLayer().CreateNewLayer();
  for (int k = 0; k < 12; ++k) r.CreateNewLayer();
  t_arbre_zones& L10 = r.Layers().GetArbre(10);
  L10.CreateNewLayer();
  L10.CreateNewLayer().CreateNewLayer();
  L10.Couper_Zone(verticale(L10, 2.0f), 0.0f);

  VoileZones autre(t_moule::plan);
  t_arbre_zones& lu = autre.racine(kPlanPanneaux);
  lire(lu, ecrire(r));
  std::vector<std::string> noms;
  parcourirArbre(lu, [&](t_arbre_zones& z) { noms.push_back(z.identificateur()); });
  const std::vector<std::string> attendus = {
      "A",      "A_A",    "A_A0",    "A_B",   "A_B0",   "A_B0_A", "A_B0_B", "A_B0_B0", "A_B0_B00",
      "A0",     "A1",     "A2",      "A3",    "A4",     "A5",     "A6",     "A7",      "A8",
      "A9",     "A10",    "A10_A",   "A10_B", "A100",   "A101",   "A1010",  "A11"};
  EXPECT_EQ(noms, attendus);
}

}  // namespace Unit_kv_zonesProfondeurTest
