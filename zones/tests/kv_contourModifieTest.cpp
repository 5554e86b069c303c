// The outline nodes and the modified outline of a battens plan, on the
// plane mould: 3 wide (x) and 2 high (y), 12 outline segments a side. The
// outline runs from the clew (3, 0) up the leech (index 0 to 12), along the
// head (12 to 24), down the luff (24 to 36) and along the foot (36 to 48);
// the plane's origin is the centre (1.5, 1).
#include "zones/tree/kv_zones.h"

#include "VoileZonesEssai.h"
#include "ZoneEssai.h"
#include "geometry/curves/kv_CourbeParabole.h"
#include "geometry/vectors/VectorMath.h"
#include "zones/outlines/kv_contourModifie.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace kv_contourmodifietest_ns {

using essai_coutures::t_moule;
using essai_voile_zones::VoileZones;

// An element at mould height s, from the luff to the leech (or back).
struct Element {
  t_TypeCouture type;
  double s;
  bool sansModif = false;
  bool depuisChute = false;
};

void ajouter(VoileZones& v, t_arbre_zones& z, const Element& e) {
  t_contour_zone& c = z.Getcontour();
  t_vect2 L = c.Projeter_Point3d_Sur_PlanRef(essai::f3(v.F(e.s, 0)));
  t_vect2 R = c.Projeter_Point3d_Sur_PlanRef(essai::f3(v.F(e.s, 1)));
  if (e.depuisChute) std::swap(L, R);
  auto couture = essai_voile_zones::coutureLe(z, L, difference2d(L, R));
  couture->SetTypeCouture(e.type);
  couture->reglages().f_LatteSansModifContour = e.sansModif;
  z.ajouter_couture(std::move(couture));
}

t_courbe_parabolik& parabole(t_modifContour& m) { return dynamic_cast<t_courbe_parabolik&>(m.courbe()); }

const Element kLatte{t_TypeCouture::H_Batten, 0.275};          // starts on luff segment 32
const Element kLatteEntiere{t_TypeCouture::H_FullBatten, 0.675};  // luff segment 27, leech segment 8

TEST(ListeNoeudPourModifContour, NodesAndModificationsOfABattensPlanZone) {
  using T = t_TypeCouture;
  struct Cas {
    std::string quoi;
    int plan;
    std::vector<Element> elements;
    int nbModifs;
    std::vector<int> indices;  // indicePointAv of the nodes
    std::vector<int> types;
  } cas[] = {
      {"a batten and a full batten", kPlanLattes, {kLatte, kLatteEntiere}, 7,
       {0, 8, 12, 24, 27, 32, 36, 48}, {1, 0, 1, 1, 0, 0, 1, 1}},
      {"the batten flagged", kPlanLattes, {{T::H_Batten, 0.275, true}, kLatteEntiere}, 6,
       {0, 8, 12, 24, 27, 36, 48}, {1, 0, 1, 1, 0, 1, 1}},
      {"a slide and a plain seam", kPlanLattes, {{T::H_Slide, 0.52}, {T::H_Null, 0.3}}, 5,
       {0, 12, 24, 29, 36, 48}, {1, 1, 1, 0, 1, 1}},
      {"another plan kind", kPlanPanneaux, {kLatte, kLatteEntiere}, 0,
       {0, 8, 12, 24, 27, 32, 36, 48}, {1, 0, 1, 1, 0, 0, 1, 1}},
      {"a batten from the corner's segment: the corner first", kPlanLattes, {{T::H_Batten, 0.05, false, true}}, 5,
       {0, 0, 12, 24, 36, 48}, {1, 0, 1, 1, 1, 1}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.quoi);
    VoileZones v(t_moule::plan);
    t_arbre_zones& z = v.racine(c.plan);
    for (const Element& e : c.elements) ajouter(v, z, e);
    EXPECT_EQ(z.NbModifsContour(), c.nbModifs);
    const t_liste_NoeudModifContour& noeuds = z.ListeNoeudPourModifContour();
    std::vector<int> indices;
    std::vector<int> types;
    for (const t_NoeudModifContour& n : noeuds) {
      indices.push_back(n.indicePointAv);
      types.push_back(n.typeElem);
      EXPECT_EQ(n.Elem == nullptr, n.typeElem == 1);
      EXPECT_EQ(n.courbeModifContourCorrespondante, nullptr);
      if (n.typeElem == 1) {
        EXPECT_EQ(n.indiceExtremiteElem, -1);
        EXPECT_EQ(n.indicePointAv, z.Getcontour().indices_coins()[n.indiceElem]);
      } else {
        EXPECT_EQ(n.Elem, &z.GetCouture(n.indiceElem));
        essai_coutures::expectVect2(n.Point2d, vect3VersVect2(n.Elem->Point_a_courbe(n.indiceExtremiteElem)));
      }
    }
    EXPECT_EQ(indices, c.indices);
    EXPECT_EQ(types, c.types);
  }
}

TEST(ListeNoeudPourModifContour, APlanWithoutModificationsBendsNothing) {
  VoileZones v(t_moule::plan);
  t_arbre_zones& z = v.racine(kPlanPanneaux);
  ajouter(v, z, kLatte);
  ajouter(v, z, kLatteEntiere);
  EXPECT_EQ(z.coutures_modifs_contour().Count(), 0);
  // Its stretches have no modification: only the node vertices move.
  const t_polygone_2d modifie = z.Get_Polygone_Contour_projete_modifie();
  const t_polygone_2d& projete = z.Getcontour().Getpolygone_projete();
  for (int i = 0; i < projete.Count(); ++i) {
    if (i != 8 && i != 27 && i != 32) {
      EXPECT_EQ(modifie[i], projete[i]) << i;
    }
  }
  EXPECT_EQ(z.Get_Polygone_Contour_modifie()->Count(), projete.Count());
  // A seam gone leaves no node behind, whatever the plan.
  EXPECT_EQ(z.ListeNoeudPourModifContour().Count(), 8);
  z.retirer_couture(&z.GetCouture(1), true);
  EXPECT_EQ(z.ListeNoeudPourModifContour().Count(), 6);
}

TEST(ListeNoeudPourModifContour, SeamsAddedAndRemovedKeepTheModificationsInStep) {
  VoileZones v(t_moule::plan);
  t_arbre_zones& z = v.racine(kPlanLattes);
  t_liste_modifContour& modifs = z.coutures_modifs_contour();
  // The four modifications a battens plan zone starts with, marked.
  for (int i = 0; i < 4; ++i) modifs.GetModifContour(i).SetModeModifContour(10 + i);
  const auto marques = [&] {
    std::vector<int> m;
    for (int i = 0; i < modifs.Count(); ++i) m.push_back(modifs.GetModifContour(i).ModeModifContour());
    return m;
  };
  // The batten's start is node 3: one modification there, one at the end.
  ajouter(v, z, kLatte);
  EXPECT_EQ(marques(), (std::vector<int>{10, 11, 12, 0, 13, 0}));
  // The full batten's nodes 1 and 4 of the new list.
  ajouter(v, z, kLatteEntiere);
  EXPECT_EQ(marques(), (std::vector<int>{10, 0, 11, 12, 0, 0, 13, 0}));
  // Removed, each takes its modifications away again.
  z.retirer_couture(&z.GetCouture(1), true);
  EXPECT_EQ(marques(), (std::vector<int>{10, 11, 12, 0, 13, 0}));
  z.retirer_couture(&z.GetCouture(0), true);
  EXPECT_EQ(marques(), (std::vector<int>{10, 11, 12, 13}));
  // Inserting keeps them in step the same way.
  auto c = essai_voile_zones::coutureLe(z, {-1.5f, -0.45f}, {1, 0});
  c->SetTypeCouture(t_TypeCouture::H_Batten);
  z.inserer_couture(std::move(c), 0);
  EXPECT_EQ(marques(), (std::vector<int>{10, 11, 12, 0, 13, 0}));
  // A seam that makes no node leaves the nodes as they are: it adds its
  // two at the end and takes the last two away again.
  modifs.GetModifContour(3).SetModeModifContour(14);
  modifs.GetModifContour(5).SetModeModifContour(15);
  z.ajouter_couture(essai_voile_zones::coutureLe(z, {-1.5f, 0.45f}, {1, 0}));
  EXPECT_EQ(marques(), (std::vector<int>{10, 11, 12, 14, 13, 15, 0, 0}));
  z.retirer_couture(&z.GetCouture(1), true);
  EXPECT_EQ(marques(), (std::vector<int>{10, 11, 12, 14, 13, 15}));

  // A list read shorter than its nodes: removing loses what it has.
  modifs.vider();
  z.retirer_couture(&z.GetCouture(0), true);
  EXPECT_EQ(modifs.Count(), 0);
  EXPECT_THROW(z.GetModifContour(0), std::out_of_range);
}

TEST(findIndicesDifference, TheReferencePositionsOfUpToTwoMissingNodes) {
  t_couture* a = reinterpret_cast<t_couture*>(0x10);
  t_couture* b = reinterpret_cast<t_couture*>(0x20);
  const auto liste = [&](const std::string& noeuds) {
    t_liste_NoeudModifContour l;
    for (const char n : noeuds) {
      if (n == 'c') l.AjouterNoeud(0, 0, -1, 1, {}, nullptr, nullptr);
      if (n == 'a') l.AjouterNoeud(0, 0, 0, 0, {}, a, nullptr);
      if (n == 'b') l.AjouterNoeud(0, 0, 1, 0, {}, b, nullptr);
    }
    return l;
  };
  struct Cas {
    std::string liste, reference;
    int i0, i1;
  } cas[] = {
      {"ccc", "ccc", -1, -1},       {"cacc", "ccc", 1, -1}, {"accc", "ccc", 0, -1},
      {"ccca", "ccc", -1, -1},      // past the reference's end: not seen
      {"cacbc", "ccc", 1, 2},       {"cacbc", "cacbc", -1, -1},
      {"cabcc", "ccc", 1, 1},
  };
  for (const Cas& c : cas) {
    int i0 = 7;
    int i1 = 7;
    liste(c.liste).findIndicesDifference(liste(c.reference), i0, i1);
    EXPECT_EQ(i0, c.i0) << c.liste << " against " << c.reference;
    EXPECT_EQ(i1, c.i1) << c.liste << " against " << c.reference;
  }
}

TEST(t_liste_NoeudModifContour, AnIndexOutsideTheListIsATypedError) {
  t_liste_NoeudModifContour l;
  l.AjouterNoeud(3, 1, -1, 1, {1, 2}, nullptr, nullptr);
  EXPECT_THROW(l.GetNoeud(1), ErreurNoeudModifContour);
  EXPECT_THROW(l.GetNoeud(-1), ErreurNoeudModifContour);
  EXPECT_THROW(l.supprimer_Noeud(1), ErreurNoeudModifContour);
  EXPECT_THROW(l.SetNoeud(-1, l.GetNoeud(0)), ErreurNoeudModifContour);
  t_NoeudModifContour n = l.GetNoeud(0);
  n.indicePointAv = 9;
  l.SetNoeud(5, n);
  ASSERT_EQ(l.Count(), 2);
  EXPECT_EQ(l.GetNoeud(1).indicePointAv, 9);
  EXPECT_EQ(l.RetourneIndiceNoeudModifContour(1, -1, 1), 0);
  EXPECT_EQ(l.RetourneIndiceNoeudModifContour(1, 0, 1), -1);
  l.supprimer_Noeud(0);
  EXPECT_EQ(l.GetNoeud(0).indicePointAv, 9);
}

TEST(Get_Polygone_Contour_modifie, AZoneWithoutSeamsKeepsItsPlainOutline) {
  VoileZones v(t_moule::cylindre);
  t_arbre_zones& z = v.racine(kPlanLattes);
  for (int i = 0; i < z.coutures_modifs_contour().Count(); ++i) {
    z.GetModifContour(i).SetActive(true);
    parabole(z.GetModifContour(i)).SetVa(0.2f);
  }
  EXPECT_TRUE(z.Get_Polygone_Contour_projete_modifie().IsSimilar(z.Getcontour().Getpolygone_projete(), 1e-9f));
  EXPECT_TRUE(z.Get_Polygone_Contour_modifie()->IsSimilar(z.Getcontour().polygone(), 1e-9f));
}

TEST(Get_Polygone_Contour_modifie, InactiveModificationsStillPutTheNodeVerticesOnTheirNodes) {
  VoileZones v(t_moule::plan);
  t_arbre_zones& z = v.racine(kPlanLattes);
  ajouter(v, z, kLatte);
  ajouter(v, z, kLatteEntiere);
  for (int i = 0; i < z.coutures_modifs_contour().Count(); ++i) parabole(z.GetModifContour(i)).SetVa(0.2f);
  const t_polygone_2d modifie = z.Get_Polygone_Contour_projete_modifie();
  const t_polygone_2d& projete = z.Getcontour().Getpolygone_projete();
  ASSERT_EQ(modifie.Count(), projete.Count());
  const t_couture& latte = z.GetCouture(0);
  const t_couture& entiere = z.GetCouture(1);
  for (int i = 0; i < projete.Count(); ++i) {
    t_vect2 attendu = projete[i];
    if (i == 32) attendu = vect3VersVect2(latte.Point_a_courbe(0));
    if (i == 27) attendu = vect3VersVect2(entiere.Point_a_courbe(0));
    if (i == 8) attendu = vect3VersVect2(entiere.Point_a_courbe(1));
    essai_coutures::expectVect2(modifie[i], attendu, 1e-6f);
  }
}

TEST(Get_Polygone_Contour_modifie, AParabolaBendsAStraightStretchByHalfItsDepth) {
  VoileZones v(t_moule::plan);
  t_arbre_zones& z = v.racine(kPlanLattes);
  ajouter(v, z, kLatte);  // on the luff: the leech is one stretch, from node 0 to node 1
  t_modifContour& m = z.GetModifContour(0);
  m.SetActive(true);
  parabole(m).SetVa(0.1f);
  const t_polygone_2d modifie = z.Get_Polygone_Contour_projete_modifie();
  const t_polygone_2d& projete = z.Getcontour().Getpolygone_projete();
  const t_vect2 A = projete[0];
  const t_vect2 B = projete[12];
  const float L = distance2d(A, B);
  ASSERT_NEAR(L, 2.0f, 1e-5f);
  // Square to the chord, to its right: out of the sail.
  t_vect2 n{B.y - A.y, A.x - B.x};
  normerVect2(n);
  EXPECT_LT(produitScalaire2d(n, difference2d(A, projete[30])), 0.0f);
  // The middle vertex moves by half the relative depth times the length.
  essai_coutures::expectVect2(modifie[6], somme2d(projete[6], multScalaire2d(n, 0.05f * L)), 1e-5f);
  for (int i = 1; i < 12; ++i) {
    const float h = parabole(m).Creux_a(i / 12.0f) / 2;
    essai_coutures::expectVect2(modifie[i], somme2d(projete[i], multScalaire2d(n, h * L)), 1e-5f);
  }
  for (int i = 13; i < projete.Count(); ++i) {
    if (i != 32) essai_coutures::expectVect2(modifie[i], projete[i], 1e-6f);
  }

  // Carried onto the mould, and kept there until invalidated.
  parabole(m).SetVa(-0.1f);
  z.invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_LOCAL);
  essai_coutures::expectVect3((*z.Get_Polygone_Contour_modifie())[6], {2.9f, 1.0f, 0.0f});
  parabole(m).SetVa(-0.2f);
  essai_coutures::expectVect3((*z.Get_Polygone_Contour_modifie())[6], {2.9f, 1.0f, 0.0f});
  z.invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_LOCAL);
  essai_coutures::expectVect3((*z.Get_Polygone_Contour_modifie())[6], {2.8f, 1.0f, 0.0f});
}

TEST(Get_Polygone_Contour_modifie, VerticesOffTheMouldFallBackOnTheOutline) {
  // A zone whose plan has no sail: nothing reaches a mould.
  essai_zones::PlanEssai plan(kPlanLattes);
  auto z = essai_zones::rectangle(&plan);
  plan.racine = z.get();
  auto latte = essai_zones::horizontale(*z, 0.1f);
  latte->SetTypeCouture(t_TypeCouture::H_FullBatten);
  z->ajouter_couture(std::move(latte));
  for (int i = 0; i < z->coutures_modifs_contour().Count(); ++i) {
    z->GetModifContour(i).SetActive(true);
    parabole(z->GetModifContour(i)).SetVa(0.2f);
  }
  ASSERT_FALSE(z->Get_Polygone_Contour_projete_modifie().IsSimilar(z->Getcontour().Getpolygone_projete(), 1e-3f));
  EXPECT_TRUE(z->Get_Polygone_Contour_modifie()->IsSimilar(z->Getcontour().polygone(), 1e-9f));
}

TEST(Get_Polygone_Contour_modifie, BetweenZoneSeamsTheStretchFollowsTheMouldsGeodesic) {
  VoileZones v(t_moule::plan);
  t_arbre_zones& z = v.racine(kPlanLattes);
  z.Setmode_modif_contour(t_mode_modif_contour::MODIF_CONTOUR_ENTRE_COUTURES_ZONE);
  // The zone seam at height 1.35 from the luff (segment 27) to the leech (8).
  z.Couper_Zone(essai_voile_zones::coutureLe(z, {-1.5f, 0.35f}, {1, 0}), 0.0f);
  z.ajouter_couture(essai_voile_zones::coutureLe(z, {-1.5f, -0.9f}, {1, 0}));
  const t_liste_NoeudModifContour& noeuds = z.ListeNoeudPourModifContour();
  std::vector<int> indices;
  for (const t_NoeudModifContour& n : noeuds) indices.push_back(n.indicePointAv);
  EXPECT_EQ(indices, (std::vector<int>{0, 8, 12, 24, 27, 36, 48}));
  EXPECT_EQ(noeuds.GetNoeud(1).indiceExtremiteElem, 1);
  EXPECT_EQ(noeuds.GetNoeud(1).Elem, nullptr);

  // Stretch 0, from the clew up the leech to the zone seam: on the plane
  // the mould's geodesic is the leech itself.
  t_modifContour& m = z.GetModifContour(0);
  m.SetActive(true);
  m.SetModeModifContour(1);
  parabole(m).SetVa(0.1f);
  const t_polygone_2d modifie = z.Get_Polygone_Contour_projete_modifie();
  const t_vect2 A = noeuds.GetNoeud(0).Point2d;
  const t_vect2 B = noeuds.GetNoeud(1).Point2d;
  const float L = distance2d(A, B);
  for (const int i : {2, 4, 7}) {
    const t_vect2 S = z.Getcontour().Getpolygone_projete()[i];
    const float h = parabole(m).Creux_a(distance2d(A, S) / L) / 2;
    essai_coutures::expectVect2(modifie[i], {S.x + h * L, S.y}, 1e-4f);
  }
}

TEST(GetElementsCalculContourProjeteModifie, CoincidingNodesLeaveThePointWhereItIs) {
  VoileZones v(t_moule::plan);
  t_arbre_zones& z = v.racine(kPlanLattes);
  t_modifContour m(nullptr, t_type_courbe::parabolik);
  parabole(m).SetVa(0.3f);
  t_NoeudModifContour A;
  A.Point2d = {1.5f, 0.2f};
  t_NoeudModifContour B = A;
  B.Point2d.y += 5e-6f;
  for (const int mode : {0, 1}) {
    m.SetModeModifContour(mode);
    t_geodesiqueTroncon geo;
    t_vect2 reference{9, 9};
    t_vect2 modifie{9, 9};
    GetElementsCalculContourProjeteModifie(z, {1.5f, 0.4f}, A, B, m, geo, reference, modifie);
    EXPECT_EQ(reference, (t_vect2{1.5f, 0.4f}));
    EXPECT_EQ(modifie, (t_vect2{1.5f, 0.4f}));
    EXPECT_TRUE(std::isfinite(modifie.x));
  }
}

}  // namespace kv_contourmodifietest_ns
