// Cutting, merging and rebuilding zones, and the tree's searches and tests
// that need branches, on flat rectangles without a mould: 2 wide, 1 high,
// 4 outline segments a side (plane coordinates about the centre (1, 0.5)).
#include "zones/tree/kv_zones.h"

#include "seams/geodesic/kv_coutureGeo.h"

#include "FluxArbreEssai.h"
#include "ZoneEssai.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace kv_zonescoupetest_ns {

using essai_zones::coupe;
using essai_zones::CoutureEspion;
using essai_zones::espion;
using essai_zones::horizontale;
using essai_zones::PlanEssai;
using essai_zones::rectangle;
using essai_zones::validerTout;

// Area of a closed outline in the plane z = 0.
float aire(const t_polygone_3d& p) {
  float a = 0;
  for (int i = 0; i + 1 < p.Count(); ++i) a += p[i].x * p[i + 1].y - p[i + 1].x * p[i].y;
  return std::fabs(a) / 2;
}

// A zone outline as the tree keeps it: closed, no point repeated in a row,
// corners at their indices, the last index closing both lists.
void expectContourSain(t_arbre_zones& z) {
  const t_contour_zone& c = z.contour_Non_Flat_zone();
  const t_polygone_3d& p = c.polygone();
  ASSERT_GE(p.Count(), 4);
  EXPECT_EQ(p[0], p[p.Count() - 1]);
  for (int i = 0; i + 1 < p.Count(); ++i) EXPECT_FALSE(egaliteTolerante3d(p[i], p[i + 1], 1e-5f)) << i;
  for (const t_liste_indice* l : {&c.indices_coins(), &c.indices_coinsAvecRecou()}) {
    ASSERT_GE(l->Count(), 2);
    EXPECT_EQ((*l)[0], 0);
    EXPECT_EQ((*l)[l->Count() - 1], p.Count() - 1);
    for (int k = 0; k + 1 < l->Count(); ++k) EXPECT_LT((*l)[k], (*l)[k + 1]);
  }
  ASSERT_EQ(c.coins().Count(), c.indices_coins().Count());
  for (int k = 0; k < c.coins().Count(); ++k) EXPECT_EQ(c.coins()[k], p[c.indices_coins()[k]]);
}

bool estCoin(t_arbre_zones& z, const t_vect3& P) {
  for (const t_vect3& c : z.contour_Non_Flat_zone().coins()) {
    if (egaliteTolerante3d(c, P, 1e-5f)) return true;
  }
  return false;
}

struct Arbre {
  explicit Arbre(int p_type = kPlanPanneaux) : plan(p_type), racine(rectangle(&plan)) { plan.racine = racine.get(); }
  // Cuts z along the horizontal at plane height y of z.
  void couper(t_arbre_zones& z, float y) { z.Couper_Zone(horizontale(z, y), 0.02f); }
  t_arbre_zones& A() { return *racine->branche_a(); }
  t_arbre_zones& B() { return *racine->branche_b(); }

  PlanEssai plan;
  std::unique_ptr<t_arbre_zones> racine;
};

// ---- Cut and merge

TEST(Couper_Zone, SplitsTheOutlineAtTheSeamEnds) {
  // At height 0 the seam runs from the luff vertex (0, 0.5) to the leech
  // vertex (2, 0.5); at 0.1 between vertices.
  for (const float y : {0.0f, 0.1f}) {
    SCOPED_TRACE(y);
    Arbre a;
    a.couper(*a.racine, y);
    ASSERT_TRUE(a.racine->estDivisee());
    t_couture& Z = *a.racine->couture_fille();
    EXPECT_EQ(Z.Parent(), a.racine.get());
    EXPECT_FLOAT_EQ(Z.Getrecouvrement(), 0.02f);
    EXPECT_FLOAT_EQ(a.racine->contour_Non_Flat_zone().recou_zone(), 0.02f);
    EXPECT_EQ(a.A().identificateur(), "A_A");
    EXPECT_EQ(a.B().identificateur(), "A_B");
    for (t_arbre_zones* b : {&a.A(), &a.B()}) {
      SCOPED_TRACE(b->identificateur());
      expectContourSain(*b);
      EXPECT_TRUE(estCoin(*b, Z.pointDeb()));
      EXPECT_TRUE(estCoin(*b, Z.pointFin()));
      EXPECT_EQ(b->parent(), &a.plan);
      EXPECT_FALSE(b->ParentZoneRefendue());
      EXPECT_EQ(b->NbCoutures(), 0);
    }
    // Branch A runs from the seam's start (on the luff) back along the
    // outline: over the head.
    EXPECT_NEAR(a.A().contour_Non_Flat_zone().GetBarycentre_coins().y, 0.5f + y + (0.5f - y) / 2, 1e-5f);
    EXPECT_NEAR(aire(a.A().contour_Non_Flat_zone().polygone()), 2 * (0.5f - y), 1e-5f);
    EXPECT_NEAR(aire(a.B().contour_Non_Flat_zone().polygone()), 2 * (0.5f + y), 1e-5f);
  }
}

TEST(Couper_Zone, TwoCutsNameFiveZonesAndAMergeFreesThem) {
  Arbre a;
  a.couper(*a.racine, 0.0f);
  a.A().Couper_Zone(coupe(a.A(), {0, 0}, {0, 1}), 0.0f);
  for (const char* id : {"A", "A_A", "A_B", "A_A_A", "A_A_B"}) {
    t_arbre_zones* z = nullptr;
    EXPECT_TRUE(a.racine->rechercher_arbre_par_identificateur(id, z)) << id;
  }
  EXPECT_NEAR(aire(a.A().branche_a()->contour_Non_Flat_zone().polygone()), 0.5f, 1e-5f);

  a.A().ajouter_couture(horizontale(*a.A().branche_b(), 0.0f));
  validerTout(*a.racine);
  a.racine->Coller_Zones();
  EXPECT_FALSE(a.racine->estDivisee());
  EXPECT_EQ(a.racine->branche_a(), nullptr);
  EXPECT_EQ(a.racine->couture_fille(), nullptr);
  EXPECT_FALSE(a.racine->panneaux().f_contoursEtCoinsInternes_ok[0]);
  // Cut again after the merge.
  a.couper(*a.racine, 0.2f);
  EXPECT_EQ(a.B().identificateur(), "A_B");
}

TEST(Couper_Zone, AgainGivesTheBranchesNewOutlinesAndKeepsTheirSeamsAndScripts) {
  Arbre a;
  a.couper(*a.racine, 0.0f);
  t_arbre_zones* brancheA = &a.A();
  t_arbre_zones* brancheB = &a.B();
  brancheA->ajouter_couture(horizontale(*brancheA, -0.1f));
  brancheA->ajouter_couture(horizontale(*brancheA, 0.1f));
  brancheB->ajouter_couture(horizontale(*brancheB, 0.0f));
  // B's seams come from its script: one vertical seam, 0.1 in.
  auto bloc = std::make_unique<T_BlocScriptDecoupe>();
  bloc->f_typeDecoupe = T_TypeDecoupe::TD_VerticalGD;
  bloc->f_typeSeparationZone = 0;
  bloc->f_largeurPanneau = 0.1f;
  bloc->f_critereMaxNombrePanneauDansBlocUtilise = true;
  bloc->f_critereMaxNombrePanneauDansBloc = 2;
  brancheB->scriptDecoupe().Ajouter(std::move(bloc));
  brancheA->reglages().f_alias_utilisateur = "upper";

  a.couper(*a.racine, 0.2f);
  EXPECT_EQ(&a.A(), brancheA);
  EXPECT_EQ(&a.B(), brancheB);
  EXPECT_EQ(brancheA->NbCoutures(), 2);
  ASSERT_EQ(brancheB->NbCoutures(), 1);
  EXPECT_TRUE(brancheB->GetCouture(0).CreeFromScript());
  EXPECT_NEAR(brancheB->GetCouture(0).pointDeb().x, 0.1f, 1e-4f);
  EXPECT_EQ(brancheB->scriptDecoupe().Count(), 1);
  EXPECT_EQ(brancheA->reglages().f_alias_utilisateur, "upper");
  EXPECT_NEAR(aire(brancheA->contour_Non_Flat_zone().polygone()), 2 * 0.3f, 1e-5f);
  expectContourSain(*brancheA);
  // The seams of A were placed again on its new outline.
  t_contour_zone& c = brancheA->Getcontour();
  for (int i = 0; i < brancheA->NbCoutures(); ++i) {
    t_couture& s = brancheA->GetCouture(i);
    for (const t_vect3& P : {s.pointDeb(), s.pointFin()}) {
      EXPECT_GE(P.y, 0.7f - 1e-5f);
      EXPECT_TRUE(std::fabs(P.x) < 1e-5f || std::fabs(P.x - 2) < 1e-5f) << P.x;
    }
    EXPECT_EQ(s.ip1() < c.polygone().Count() - 1, true);
  }
}

TEST(Couper_Zone, ANullSeamOrOneEnclosingNothingLeavesTheZoneAsItWas) {
  ScriptedDialogs dialogues;
  ScopedDialogs installes(dialogues);
  Arbre a;
  EXPECT_THROW(a.racine->Couper_Zone(nullptr, 0.0f), ErreurArbreZones);
  t_res_idpoly res;
  res.point = {t_vect2{0, -0.5f}, t_vect2{0, -0.5f}};  // the vertex (1, 0)
  res.indice = {2, 2};
  res.nombre = 2;
  auto nulle = std::make_unique<t_couture>(a.racine.get(), res, 0.0f, 0, t_dispoContraintes{}, false, false, true, 0);
  EXPECT_THROW(a.racine->Couper_Zone(std::move(nulle), 0.0f), std::invalid_argument);
  EXPECT_FALSE(a.racine->estDivisee());
  EXPECT_EQ(a.racine->couture_fille(), nullptr);
  EXPECT_TRUE(dialogues.calls().empty());
}

// The rectangle with corners at its foot only, (0, 0) and (2, 0), as a
// split zone's flat outline can be: cut across at half its height, its
// upper branch's only corners are the cut's ends, and its plane's origin
// lies on the cut.
std::unique_ptr<t_arbre_zones> coinsAuPied(PlanEssai& p_plan) {
  const std::unique_ptr<t_arbre_zones> r = rectangle(&p_plan);
  const t_polygone_3d& p = r->contour_Non_Flat_zone().polygone();
  t_polygone_3d coins;
  t_liste_indice indices;
  for (const int i : {0, 4, 16}) {
    coins.ajouter(p[i]);
    indices.ajouter(i);
  }
  auto z = std::make_unique<t_arbre_zones>(coins, indices, p, &p_plan);
  z->Setidentificateur("A");
  p_plan.racine = z.get();
  return z;
}

// Cut across along the mesher seam's axis, the upper branch's line through
// its plane's origin runs along the cut and crosses nothing. The branch gets
// its mesher seam across its middle, its rebuild keeps it there (not at one
// point, the middle of the one corner segment both ends lie on), and the
// tree's record reads back with it. A cut that leaves a branch of no width
// is refused, the zone as it was; a zone without a mesher seam is not
// written.
TEST(Couper_Zone, EachNewBranchGetsItsMesherSeamOrTheCutIsRefused) {
  ScriptedDialogs dialogues;
  ScopedDialogs installes(dialogues);
  PlanEssai plan(kPlanPanneaux);
  const std::unique_ptr<t_arbre_zones> z = coinsAuPied(plan);
  z->Couper_Zone(horizontale(*z, 0.5f), 0.0f);
  t_arbre_zones& haut = *z->branche_a();
  ASSERT_EQ(haut.contour_Non_Flat_zone().coins().Count(), 3);
  const t_couture* m = haut.couture_mailleur();
  ASSERT_NE(m, nullptr);
  EXPECT_NEAR(m->pointDeb().y, 0.75f, 1e-5f);
  EXPECT_NEAR(m->pointFin().y, 0.75f, 1e-5f);
  EXPECT_NEAR(std::fabs(m->pointFin().x - m->pointDeb().x), 2.0f, 1e-5f);
  ASSERT_NE(z->branche_b()->couture_mailleur(), nullptr);

  const std::string octets = essai_flux_arbre::ecrire(*z);
  PlanEssai planLu(kPlanPanneaux);
  const std::unique_ptr<t_arbre_zones> lu = coinsAuPied(planLu);
  essai_flux_arbre::lire(*lu, octets);
  ASSERT_NE(lu->branche_a(), nullptr);
  const t_couture* relu = lu->branche_a()->couture_mailleur();
  ASSERT_NE(relu, nullptr);
  EXPECT_LT(distance3d(relu->pointDeb(), m->pointDeb()), 1e-5f);
  EXPECT_LT(distance3d(relu->pointFin(), m->pointFin()), 1e-5f);
  EXPECT_TRUE(essai_flux_arbre::memesOctets(essai_flux_arbre::ecrire(*lu), octets));

  // Along the foot from (0.25, 0) to (1.75, 0): branch B is that stretch
  // of the foot.
  Arbre a;
  const std::string avant = essai_flux_arbre::ecrire(*a.racine);
  t_res_idpoly res;
  res.point = {t_vect2{-0.75f, -0.5f}, t_vect2{0.75f, -0.5f}};
  res.indice = {0, 3};
  res.nombre = 2;
  res.inter_Ok = true;
  auto lePied = std::make_unique<t_couture>(a.racine.get(), res, 0.0f, 0, t_dispoContraintes{}, false, false, true, 0);
  EXPECT_THROW(a.racine->Couper_Zone(std::move(lePied), 0.0f), ErreurArbreZones);
  EXPECT_FALSE(a.racine->estDivisee());
  EXPECT_TRUE(essai_flux_arbre::memesOctets(essai_flux_arbre::ecrire(*a.racine), avant));

  a.racine->Setcouture_mailleur(nullptr);
  EXPECT_THROW((void)essai_flux_arbre::ecrire(*a.racine), ErreurFluxArbreZones);
  EXPECT_TRUE(dialogues.calls().empty());
}

TEST(Couper_Zone, BranchesKnowTheirSplitAncestor) {
  Arbre a;
  a.racine->SetZoneRefendue(true);
  a.couper(*a.racine, 0.0f);
  a.A().Couper_Zone(coupe(a.A(), {0, 0}, {0, 1}), 0.0f);
  for (t_arbre_zones* z : {&a.A(), &a.B(), a.A().branche_a(), a.A().branche_b()}) {
    EXPECT_TRUE(z->ParentZoneRefendue()) << z->identificateur();
    EXPECT_EQ(z->RefParentZoneRefendue(), a.racine.get());
    EXPECT_EQ(z->GetRefZoneRefendue(), a.racine.get());
    EXPECT_TRUE(z->estPlate());
  }
  EXPECT_EQ(a.racine->GetRefZoneRefendue(), a.racine.get());
  // No longer split: cut again, the branches are no zones below a split one.
  a.racine->SetZoneRefendue(false);
  a.couper(*a.racine, 0.1f);
  EXPECT_FALSE(a.A().ParentZoneRefendue());
  EXPECT_EQ(a.A().GetRefZoneRefendue(), &a.A());
}

// ---- The tree with branches

TEST(ArbreCoupe, SeamNumbersRunThroughTheZoneSeamThenBranchAThenB) {
  Arbre a;
  a.couper(*a.racine, 0.0f);
  for (const float y : {-0.1f, 0.0f, 0.1f}) a.A().ajouter_couture(horizontale(a.A(), y));
  for (const float y : {-0.1f, 0.1f}) a.B().ajouter_couture(horizontale(a.B(), y));
  a.racine->CreateNewLayer().ajouter_couture(horizontale(a.racine->Layers().GetArbre(0), 0.3f));
  struct Cas {
    int nom;
    bool trouve, coupure;
    t_arbre_zones* zone;
    int indice;
  } cas[] = {{0, true, true, a.racine.get(), -1}, {1, true, false, &a.A(), 0}, {3, true, false, &a.A(), 2},
             {4, true, false, &a.B(), 0},         {5, true, false, &a.B(), 1}, {6, false, false, nullptr, -1}};
  for (const Cas& c : cas) {
    int compteur = 0;
    bool ok = false;
    t_resultat_recherche_couture_par_nom r;
    a.racine->rechercher_couture_par_nom(c.nom, compteur, ok, r);
    EXPECT_EQ(ok, c.trouve) << c.nom;
    if (!ok) continue;
    EXPECT_EQ(r.est_coupure_de_zone, c.coupure) << c.nom;
    EXPECT_EQ(r.zone, c.zone) << c.nom;
    if (!c.coupure) {
      EXPECT_EQ(r.indice_couture, c.indice) << c.nom;
    }
  }
}

TEST(ArbreCoupe, ParentsLayersAndSubtrees) {
  Arbre a;
  a.couper(*a.racine, 0.0f);
  t_arbre_zones& L = a.racine->CreateNewLayer();
  a.A().CreateNewLayer();
  a.B().CreateNewLayer();
  L.CreateNewLayer();
  L.Couper_Zone(horizontale(L, 0.1f), 0.0f);
  // The layer of a layer is not counted.
  EXPECT_EQ(a.racine->GetNbSubLayers(), 3);

  t_arbre_zones* parent = nullptr;
  t_arbre_zones* layer = nullptr;
  ASSERT_TRUE(a.racine->rechercher_parent_arbre(&a.B(), parent, layer));
  EXPECT_EQ(parent, a.racine.get());
  EXPECT_EQ(layer, nullptr);
  // A branch of a layer answers for the layer's owner.
  ASSERT_TRUE(a.racine->rechercher_parent_arbre_par_identificateur("A0_B", parent, layer));
  EXPECT_EQ(parent, a.racine.get());
  EXPECT_EQ(layer, &L);

  EXPECT_TRUE(a.racine->ArbreIsChild(a.racine.get(), false));
  EXPECT_TRUE(a.racine->ArbreIsChild(&a.A().Layers().GetArbre(0), false));
  EXPECT_FALSE(a.racine->ArbreIsChild(&L, false));
  EXPECT_TRUE(a.racine->ArbreIsChild(L.branche_a(), true));
  EXPECT_FALSE(a.A().ArbreIsChild(&a.B(), true));

  EXPECT_EQ(a.A().GetTopLayerReference(), a.racine.get());
  EXPECT_EQ(a.A().Layers().GetArbre(0).GetTopLayerReference(), a.racine.get());
  EXPECT_EQ(L.GetTopLayerReference(), &L);
  EXPECT_EQ(L.branche_b()->GetTopLayerReference(), &L);
  EXPECT_EQ(L.Layers().GetArbre(0).GetTopLayerReference(), &L);
  EXPECT_EQ(a.A().IdentificateurBranche(t_branche::B), "A_A_B");

  auto seul = rectangle(nullptr);
  EXPECT_EQ(seul->GetTopLayerReference(), nullptr);
}

TEST(ArbreCoupe, SeamInvalidationThroughBranchesReachesNoLayerOfTheZone) {
  Arbre a;
  a.couper(*a.racine, 0.0f);
  a.racine->CreateNewLayer();
  a.A().CreateNewLayer();
  a.A().ajouter_couture(espion(a.A(), 0.0f));
  t_arbre_zones& layerRacine = a.racine->Layers().GetArbre(0);
  t_arbre_zones& layerA = a.A().Layers().GetArbre(0);
  const auto toutValider = [&] {
    for (t_arbre_zones* z : {a.racine.get(), &a.A(), &a.B(), &layerRacine, &layerA}) validerTout(*z);
  };
  toutValider();
  a.racine->invalider(t_type_invalidation::INVALIDE_COUTURES, nullptr, t_propagation_invalidation::PI_RECURSE);
  for (t_arbre_zones* z : {a.racine.get(), &a.A(), &a.B(), &layerA}) {
    EXPECT_FALSE(z->validites().f_3dAdevelopperCoutures_ok) << z->identificateur();
    EXPECT_FALSE(z->panneaux().f_contoursEtCoinsInternes_ok[0]) << z->identificateur();
  }
  EXPECT_EQ(static_cast<CoutureEspion&>(a.A().GetCouture(0)).nbInvalidations, 1);
  EXPECT_TRUE(layerRacine.validites().f_3dAdevelopperCoutures_ok);
  EXPECT_TRUE(layerRacine.panneaux().f_contoursEtCoinsInternes_ok[0]);

  toutValider();
  a.racine->invalider(t_type_invalidation::INVALIDE_COUTURES, nullptr, t_propagation_invalidation::PI_LOCAL);
  EXPECT_TRUE(a.A().validites().f_3dAdevelopperCoutures_ok);
}

TEST(ArbreCoupe, ACopyKeepsItsZoneSeamsClassAndItsBranches) {
  Arbre a;
  a.racine->SetZoneRefendue(true);
  auto geodesique = std::make_unique<t_couture_Geo>(*horizontale(*a.racine, 0.0f));
  geodesique->SetCoutureHautePrecision(true);
  a.racine->Couper_Zone(std::move(geodesique), 0.02f);
  a.A().ajouter_couture(horizontale(a.A(), 0.0f));
  const t_arbre_zones copie(*a.racine);
  ASSERT_TRUE(copie.estDivisee());
  ASSERT_EQ(typeid(*copie.couture_fille()), typeid(t_couture_Geo));
  EXPECT_TRUE(static_cast<const t_couture_Geo&>(*copie.couture_fille()).CoutureHautePrecision());
  EXPECT_EQ(copie.couture_fille()->Parent(), &copie);
  EXPECT_NE(copie.branche_a(), a.racine->branche_a());
  EXPECT_EQ(copie.branche_a()->NbCoutures(), 1);
  EXPECT_EQ(copie.branche_a()->identificateur(), "A_A");
  EXPECT_EQ(copie.branche_b()->RefParentZoneRefendue(), &copie);
}

// ---- Rebuild

TEST(reconstruireZone, AMissingMesherSeamIsMadeAgain) {
  Arbre a;
  a.racine->Setcouture_mailleur(nullptr);
  a.racine->reconstruireZone(t_type_invalidation::INVALIDE_ALL, true, t_mode_reconstruction::MR_ALL, nullptr);
  EXPECT_NE(a.racine->couture_mailleur(), nullptr);
}

TEST(reconstruireZone, AMesherSeamMissingWhereItWouldBePlacedShowsItsCode) {
  ScriptedDialogs dialogues;
  ScopedDialogs installes(dialogues);
  // The corners make the plane, the outline lies far above it, flat along
  // the plane's first axis: no straight mesher seam along it crosses it.
  t_polygone_3d coins;
  t_polygone_3d loin;
  t_liste_indice indices;
  for (const t_vect3 p : {t_vect3{0, 0, 0}, t_vect3{2, 0, 0}, t_vect3{2, 1, 0}, t_vect3{0, 1, 0}, t_vect3{0, 0, 0}}) {
    coins.ajouter(p);
    loin.ajouter({p.x, 5, 0});
  }
  for (int i = 0; i <= 4; ++i) indices.ajouter(i);
  for (const int type : {kPlanPanneaux, kPlanKosmetik}) {
    for (const bool modifiee : {false, true}) {
      SCOPED_TRACE(std::to_string(type) + (modifiee ? " modified" : ""));
      PlanEssai plan(type);
      t_arbre_zones z(coins, indices, loin, &plan);
      z.Setidentificateur("A_B");
      ASSERT_EQ(z.couture_mailleur(), nullptr);
      const std::size_t avant = dialogues.calls().size();
      z.reconstruireZone(t_type_invalidation::INVALIDE_ALL, modifiee, t_mode_reconstruction::MR_ALL, nullptr);
      // A changed outline re-fits the mesher seam in the panels, battens and
      // patches plans only.
      const bool message = !modifiee || type != kPlanKosmetik;
      ASSERT_EQ(dialogues.calls().size(), avant + (message ? 1 : 0));
      if (message) {
        EXPECT_EQ(dialogues.calls().back().text, "Be careful, can not create mesh seam (Err code:MSE_ZA_B)");
        EXPECT_EQ(z.dernierEchec().description, dialogues.calls().back().text);
      } else {
        EXPECT_TRUE(z.dernierEchec().ok);
      }
      // A rebuild for the internal patches leaves the mesher seam alone.
      z.reconstruireZone(t_type_invalidation::INVALIDE_PATCHES_INTERNES, modifiee, t_mode_reconstruction::MR_ALL,
                         nullptr);
      EXPECT_EQ(dialogues.calls().size(), avant + (message ? 1 : 0));
    }
  }
}

TEST(reconstruireZone, LayersTakeTheZoneOutlineOnlyWithMR_ALL) {
  Arbre a;
  a.couper(*a.racine, 0.0f);
  t_arbre_zones& layerA = a.A().CreateNewLayer();
  layerA.ajouter_couture(horizontale(layerA, 0.0f));
  // A moves down with the zone seam: its layer follows.
  a.couper(*a.racine, -0.2f);
  EXPECT_TRUE(layerA.contour_Non_Flat_zone().polygone().IsSimilar(a.A().contour_Non_Flat_zone().polygone(), 1e-6f));

  // A's outline moved by hand: the current layer only leaves the layer as it is.
  t_contour_zone& cA = a.A().contour_Non_Flat_zone();
  t_polygone_3d haut;
  for (const t_vect3& v : cA.polygone()) haut.ajouter({v.x, v.y + 0.1f, 0});
  cA.Setpolygone(haut);
  t_polygone_3d coinsHaut;
  for (const t_vect3& v : cA.coins()) coinsHaut.ajouter({v.x, v.y + 0.1f, 0});
  cA.Setcoins(coinsHaut);
  cA.invalider();
  const t_polygone_3d avant = layerA.contour_Non_Flat_zone().polygone();
  const t_vect3 debut = layerA.GetCouture(0).pointDeb();
  a.A().reconstruireZone(t_type_invalidation::INVALIDE_ALL, true, t_mode_reconstruction::MR_CURRENTLAYER, nullptr);
  EXPECT_TRUE(layerA.contour_Non_Flat_zone().polygone().IsSimilar(avant, 1e-9f));
  EXPECT_EQ(layerA.GetCouture(0).pointDeb(), debut);

  a.A().reconstruireZone(t_type_invalidation::INVALIDE_ALL, true, t_mode_reconstruction::MR_ALL, nullptr);
  EXPECT_TRUE(layerA.contour_Non_Flat_zone().polygone().IsSimilar(haut, 1e-6f));
  EXPECT_NEAR(layerA.GetCouture(0).pointDeb().y, debut.y + 0.1f, 1e-4f);
}

}  // namespace kv_zonescoupetest_ns
