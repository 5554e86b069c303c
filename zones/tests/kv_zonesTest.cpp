/*
 * Checks a zone node, t_arbre_zones, mostly on plain rectangles: its defaults, the lists that must
 * follow its seams and patches, how far an invalidation reaches, searches, layers and deep copies.
 * A test makes a plan, builds a zone on the plan's address and then edits the zone; the plan is
 * declared first so that it is destroyed last. Before an edit, the helpers put recognisable names
 * in the panel settings or mark the caches valid, so that whatever the edit moves or clears
 * becomes visible. The Invalidation fixture adds spy seams that count their invalidations, and its
 * counters are reset whenever the tree is marked valid again.
 */
#include "zones/tree/kv_zones.h"

#include "ZoneEssai.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kv_zonestest_ns {

using essai_zones::CoutureEspion;
using essai_zones::espion;
using essai_zones::horizontale;
using essai_zones::PlanEssai;
using essai_zones::rectangle;
using essai_zones::validerPanneaux;
using essai_zones::validerTout;
using essai_zones::VoileEssai;

// Every per-panel list holds n entries, the settings too.
void expectCasesPanneaux(const t_arbre_zones& z, int n) {
  // These lists are parallel, with one index standing for the same panel in all of them. An edit
  // that inserts or removes a slot in one list and misses another would pair outlines with the
  // wrong corners, flags or settings.
  const t_donneesPanneaux& p = z.panneaux();
  EXPECT_EQ(p.f_contoursInternes.Count(), n);
  EXPECT_EQ(p.f_contoursInternesSansRecou.Count(), n);
  EXPECT_EQ(p.f_coinsInternes.Count(), n);
  EXPECT_EQ(p.f_coinsInternesAvecRecou.Count(), n);
  EXPECT_EQ(p.f_contoursInternes3D.Count(), n);
  EXPECT_EQ(p.f_contoursInternes3DSansRecou.Count(), n);
  EXPECT_EQ(p.f_coinsInternes3D.Count(), n);
  EXPECT_EQ(p.f_coinsInternes3DAvecRecou.Count(), n);
  EXPECT_EQ(p.f_indicesPositionsCoutureSurContourInterne.Count(), n);
  EXPECT_EQ(p.f_indicesPositionsCoutureSurContourInterneSansRecou.Count(), n);
  EXPECT_EQ(p.f_indicesPositionCoutureVirtuelleSurContourInterne.Count(), n);
  EXPECT_EQ(p.f_contoursEtCoinsInternes_ok.Count(), n);
  EXPECT_EQ(p.f_liste_infosPanneaux.Count(), n);
}

void expectCasesPinces(const t_arbre_zones& z, int n) {
  // The dart lists are parallel too, but follow the seams rather than the panels: one entry per
  // seam when each seam separates two panels, none when seams are taken in pairs.
  EXPECT_EQ(z.pinces().f_listeSplinePinceAvant.Count(), n);
  EXPECT_EQ(z.pinces().f_listeSplinePinceApres.Count(), n);
  EXPECT_EQ(z.pinces().f_listeSplinePince.Count(), n);
  EXPECT_EQ(z.pinces().f_pince_ok.Count(), n);
}

// Names each panel setting by its slot, to follow the slots.
void nommerPanneaux(t_arbre_zones& z) {
  // The fabric group serves as a label here. After an edit, nomsPanneaux reads the labels back in
  // order, which shows which settings survived and where they went.
  for (int i = 0; i < z.panneaux().f_liste_infosPanneaux.Count(); ++i) {
    z.panneaux().f_liste_infosPanneaux.GetInfo(i).f_GroupeTissu = "g" + std::to_string(i);
  }
}

std::vector<std::string> nomsPanneaux(const t_arbre_zones& z) {
  std::vector<std::string> noms;
  for (int i = 0; i < z.panneaux().f_liste_infosPanneaux.Count(); ++i) {
    noms.push_back(z.panneaux().f_liste_infosPanneaux.GetInfo(i).f_GroupeTissu);
  }
  return noms;
}

TEST(ArbreZones, NewNodeHasOnePanelSlotAndItsDefaults) {
  PlanEssai plan(kPlanPanneaux);
  auto z = rectangle(&plan);
  EXPECT_EQ(z->NbPanneaux(), 1);
  expectCasesPanneaux(*z, 1);
  // Darts belong to seams, so a zone without seams has none although it already has one panel.
  expectCasesPinces(*z, 0);
  const t_infoPanneau& info = z->panneaux().f_liste_infosPanneaux.GetInfo(0);
  EXPECT_EQ(info.f_positionDroitFil, t_positionDroitFil::PDF_DEBUT);
  EXPECT_EQ(info.f_offsetAngleDroitFil, 0.0f);
  // The panel slot exists from the start, but its outline is not computed yet, hence the cleared
  // flag.
  EXPECT_FALSE(z->panneaux().f_contoursEtCoinsInternes_ok[0]);
  EXPECT_EQ(z->Type_Plan(), kPlanPanneaux);
  EXPECT_EQ(z->NbModifsContour(), 0);
  EXPECT_EQ(z->reglages(), t_reglagesZone{});
  // The default orientation is 30 degrees, held in radians: about 0.5236.
  EXPECT_NEAR(z->reglages().f_orientation, 30.0f * 3.14159265f / 180.0f, 1e-6f);
  // A new zone has no number in the sail: -1 as index, and a dash as global identifier.
  EXPECT_EQ(z->indiceZoneDansVoile(), -1);
  EXPECT_EQ(z->identificateurZoneGlobal(), "-");
  EXPECT_EQ(z->LayerReference(), nullptr);
  EXPECT_FALSE(z->estDivisee());
  EXPECT_TRUE(z->SplinePinceCoutureFilleIsApprox());
  EXPECT_EQ(z->LastdistMouldPanelMax(), -1.0f);
  EXPECT_TRUE(z->ScriptSlidersHead().IsEmpty());

  PlanEssai lattes(kPlanLattes);
  auto l = rectangle(&lattes);
  // On this kind of plan a zone starts with four outline modifications; the first is checked to be
  // inactive, so having them does not mean that they apply.
  ASSERT_EQ(l->NbModifsContour(), 4);
  EXPECT_EQ(l->coutures_modifs_contour().GetModifContour(3).courbe().Gettype_courbe(), t_type_courbe::parabolik);
  EXPECT_FALSE(l->coutures_modifs_contour().GetModifContour(0).Active());

  // A zone may be built without a plan; its plan type then reads -1.
  auto sansPlan = rectangle(nullptr);
  EXPECT_EQ(sansPlan->Type_Plan(), -1);
}

TEST(ArbreZones, MesherMethodFromTheSailOrThePlanKind) {
  struct Cas {
    int typePlan;
    bool avecVoile;
    t_methode_maillage attendue;
  };
  // Without a sail the kind of plan decides. With one the sail's answer wins, and for both kinds
  // of plan it differs from the plan's own, so mixing up the two sources would show.
  for (const Cas c : {Cas{kPlanPanneaux, false, t_methode_maillage::MAILLAGE_COUTURE},
                      Cas{kPlanPatches, false, t_methode_maillage::MAILLAGE_AUTO},
                      Cas{kPlanPanneaux, true, t_methode_maillage::MAILLAGE_ORTHOGONAL},
                      Cas{kPlanPatches, true, t_methode_maillage::MAILLAGE_COUTURE_PLUS}}) {
    // Declared in the order sail, plan, zone: destruction runs backwards, so nothing that is
    // pointed to goes before its user.
    VoileEssai voile;
    PlanEssai plan(c.typePlan, c.avecVoile ? &voile : nullptr);
    auto z = rectangle(&plan);
    EXPECT_EQ(z->MethodeMailleur(), c.attendue) << c.typePlan << " " << c.avecVoile;
    EXPECT_EQ(z->angle_decalage_generatrice(), 0.0f);
  }
}

TEST(ArbreZones, DefaultMesherSeamCrossesThroughTheCornerBarycentre) {
  PlanEssai plan(kPlanPanneaux);
  auto z = rectangle(&plan, 2.0f, 1.0f);
  const t_couture* m = z->couture_mailleur();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->courbe().Gettype_courbe(), t_type_courbe::cubik);
  EXPECT_TRUE(m->ContourNonFlatZone());
  EXPECT_EQ(m->Getrecouvrement(), 0.0f);
  EXPECT_EQ(m->DispoContraintes(), t_dispoContraintes{});
  // From the left side to the right side at the barycentre's height.
  const t_vect3 a = m->courbe().Point1();
  // The curve lives in the zone's reference plane, whose origin is the barycentre of the corners.
  // For the 2 by 1 rectangle the sides are therefore at x = -1 and 1, and the seam at y = 0.
  const t_vect3 b = m->courbe().Point2();
  EXPECT_NEAR(a.x, -1.0f, 1e-5f);
  EXPECT_NEAR(b.x, 1.0f, 1e-5f);
  EXPECT_NEAR(a.y, 0.0f, 1e-5f);
  EXPECT_NEAR(b.y, 0.0f, 1e-5f);
  // The same seam in space: its middle is the barycentre itself, (1, 0.5), not the plane's origin.
  const t_vect3 milieu = milieu3d(m->pointDeb(), m->pointFin());
  EXPECT_NEAR(milieu.x, 1.0f, 1e-5f);
  EXPECT_NEAR(milieu.y, 0.5f, 1e-5f);

  // At 90 degrees it runs from the foot to the head.
  z->creerCoutureMailleurDroite(static_cast<float>(M_PI / 2));
  // The seam is asked of the zone again, because m was taken before the call that made a new one.
  ASSERT_NE(z->couture_mailleur(), nullptr);
  EXPECT_NEAR(z->couture_mailleur()->pointDeb().y, 0.0f, 1e-5f);
  EXPECT_NEAR(z->couture_mailleur()->pointFin().y, 1.0f, 1e-5f);
}

TEST(ArbreZones, MesherSeamAcrossTheOutlineWhenTheLineThroughTheOriginMissesIt) {
  // The corners make the plane (origin at their barycentre), the outline
  // lies far above it: the line y = 0 of the plane misses it, the line
  // through the middle of its height crosses it. An outline flat along the
  // plane's first axis is crossed by no line along it: no mesher seam.
  PlanEssai plan(kPlanPanneaux);
  // The corners centre the plane on (1, 0.5), while the outline passed separately lies between y =
  // 5 and y = 6.
  t_polygone_3d coins;
  t_liste_indice indices;
  for (const t_vect3 p : {t_vect3{0, 0, 0}, t_vect3{2, 0, 0}, t_vect3{2, 1, 0}, t_vect3{0, 1, 0}, t_vect3{0, 0, 0}}) {
    coins.ajouter(p);
  }
  // One index for each point of the corner polyline, the repeated closing point included.
  for (int i = 0; i <= 4; ++i) indices.ajouter(i);
  t_polygone_3d loin;
  for (const t_vect3 p : {t_vect3{0, 5, 0}, t_vect3{2, 5, 0}, t_vect3{2, 6, 0}, t_vect3{0, 6, 0}, t_vect3{0, 5, 0}}) {
    loin.ajouter(p);
  }
  t_arbre_zones z(coins, indices, loin, &plan);
  ASSERT_NE(z.couture_mailleur(), nullptr);
  EXPECT_EQ(z.MethodeMailleur(), t_methode_maillage::MAILLAGE_COUTURE);
  for (const t_vect3& P : {z.couture_mailleur()->pointDeb(), z.couture_mailleur()->pointFin()}) {
    // Halfway up the outline, between 5 and 6; the distance of 2 below shows that the seam runs
    // across its whole width.
    EXPECT_NEAR(P.y, 5.5f, 1e-5f);
  }
  EXPECT_NEAR(distance3d(z.couture_mailleur()->pointDeb(), z.couture_mailleur()->pointFin()), 2.0f, 1e-5f);

  t_polygone_3d plat;
  // All points share y = 5, so the outline has no height. Lines along the first axis either miss
  // it or run along it, and neither gives two crossings.
  for (const t_vect3 p : {t_vect3{0, 5, 0}, t_vect3{1, 5, 0}, t_vect3{2, 5, 0}, t_vect3{1, 5, 0}, t_vect3{0, 5, 0}}) {
    plat.ajouter(p);
  }
  t_arbre_zones sansLargeur(coins, indices, plat, &plan);
  // The mesher seam can thus be null, which code that uses it has to allow for.
  EXPECT_EQ(sansLargeur.couture_mailleur(), nullptr);
}

// Adding and removing seams with both delimitation types: the per-panel
// slots that remain, named by the slot they held before.
TEST(ArbreZones, SeamsKeepThePanelSlotsInStep) {
  struct Cas {
    const char* nom;
    int delimitation;
    int nbCoutures;
    std::vector<int> slotsApresAjouts;  // panel count after each seam
    int coutureRetiree;
    std::vector<std::string> restants;
  };
  // With delimitation 0 each seam adds a panel, and removing seam i drops slot i. With
  // delimitation 1 seams count in pairs, n seams making n / 2 + 1 panels: four make three, and
  // removing one leaves two. Going from three seams to two keeps two panels, so no setting is
  // lost.
  const Cas cas[] = {
      {"delimitation 0", 0, 3, {2, 3, 4}, 1, {"g0", "g2", "g3"}},
      {"delimitation 0, last seam", 0, 3, {2, 3, 4}, 2, {"g0", "g1", "g3"}},
      {"delimitation 1, seam 3 of four", 1, 4, {1, 2, 2, 3}, 3, {"g0", "g1"}},
      {"delimitation 1, seam 1 of four", 1, 4, {1, 2, 2, 3}, 1, {"g0", "g2"}},
      {"delimitation 1, seam 2 of three", 1, 3, {1, 2, 2}, 2, {"g0", "g1"}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    PlanEssai plan(kPlanPanneaux);
    auto z = rectangle(&plan);
    // Set before any seam is added, since it decides whether a new seam brings a new panel slot.
    z->SetTypeDelimitationPanneauPourPose(c.delimitation);
    for (int i = 0; i < c.nbCoutures; ++i) {
      // Done again before each addition, so that a cleared flag can only come from the seam added
      // next.
      validerPanneaux(*z);
      z->ajouter_couture(horizontale(*z, -0.4f + 0.2f * i));
      const int n = c.slotsApresAjouts[static_cast<std::size_t>(i)];
      EXPECT_EQ(z->NbPanneaux(), n);
      expectCasesPanneaux(*z, n);
      // The panel the seam splits (the last) is no longer valid, the others are.
      EXPECT_FALSE(z->panneaux().f_contoursEtCoinsInternes_ok[n - 1]);
      // With one or two slots, panel 0 may be the one just split, so its flag is checked from
      // three slots on.
      if (n > 2) {
        EXPECT_TRUE(z->panneaux().f_contoursEtCoinsInternes_ok[0]);
      }
      EXPECT_EQ(z->panneaux().f_liste_infosPanneaux.GetInfo(n - 1).f_positionDroitFil, t_positionDroitFil::PDF_DEBUT);
      // Darts are kept under delimitation 0 alone, one for each of the i + 1 seams added so far.
      expectCasesPinces(*z, c.delimitation == 1 ? 0 : i + 1);
    }
    nommerPanneaux(*z);
    // The flags are set again here because the additions cleared some; the checks after the
    // removal need them all set beforehand.
    validerPanneaux(*z);
    // The removed seam is handed back to the caller, so it must not be null.
    auto retiree = z->retirer_couture(&z->GetCouture(c.coutureRetiree), false);
    ASSERT_NE(retiree, nullptr);
    EXPECT_EQ(nomsPanneaux(*z), c.restants);
    expectCasesPanneaux(*z, z->NbPanneaux());
    if (c.delimitation == 0) {
      expectCasesPinces(*z, c.nbCoutures - 1);
      const int i = c.coutureRetiree;
      // The darts beside the removed seam are stale, the others not.
      EXPECT_FALSE(z->pinces().f_pince_ok[i - 1]);
      if (i < z->NbCoutures()) {
        EXPECT_FALSE(z->pinces().f_pince_ok[i]);
      }
      if (i >= 2) {
        EXPECT_TRUE(z->pinces().f_pince_ok[0]);
      }
    }
  }
}

TEST(ArbreZones, InsertingAtZeroPutsItsDefaultSettingFirst) {
  PlanEssai plan(kPlanPanneaux);
  auto z = rectangle(&plan);
  z->ajouter_couture(horizontale(*z, 0.2f));
  z->ajouter_couture(horizontale(*z, 0.3f));
  nommerPanneaux(*z);
  validerPanneaux(*z);
  // Goes in before the two existing seams, which shifts every panel slot and every dart by one.
  z->inserer_couture(horizontale(*z, -0.3f), 0);
  EXPECT_EQ(z->GetCouture(0).courbe().Point1().y, -0.3f);
  expectCasesPanneaux(*z, 4);
  expectCasesPinces(*z, 3);
  // The new setting takes slot 0 and the three old ones move up in order. Inserted at the other
  // end, it would hand each panel its neighbour's fabric.
  EXPECT_EQ(nomsPanneaux(*z), (std::vector<std::string>{"", "g0", "g1", "g2"}));
  // A setting inserted at the front gets another default thread position than an appended one,
  // which gets PDF_DEBUT; the old first slot keeps the one it had.
  EXPECT_EQ(z->panneaux().f_liste_infosPanneaux.GetInfo(0).f_positionDroitFil,
            t_positionDroitFil::PDF_DEBUT_OU_EXTREMITE);
  EXPECT_EQ(z->panneaux().f_liste_infosPanneaux.GetInfo(1).f_positionDroitFil, t_positionDroitFil::PDF_DEBUT);
  // Unlike an addition at the end, which spares the earlier panels, an insertion at 0 makes all
  // panels and all darts stale.
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(z->panneaux().f_contoursEtCoinsInternes_ok[i]);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(z->pinces().f_pince_ok[i]);
  // With three seams index 5 lies past the end. The insertion throws before touching the list, so
  // the count stays 3.
  EXPECT_THROW(z->inserer_couture(horizontale(*z, 0.0f), 5), ErreurArbreZones);
  EXPECT_EQ(z->NbCoutures(), 3);
}

TEST(ArbreZones, CosmeticAndTrimPlansKeepTheirSinglePanelSlot) {
  for (const int type : {kPlanKosmetik, kPlanHabillage}) {
    PlanEssai plan(type);
    auto z = rectangle(&plan);
    z->ajouter_couture(horizontale(*z, 0.0f));
    z->inserer_couture(horizontale(*z, 0.2f), 0);
    // On these two kinds of plan seams are added and inserted without any panel or dart slot
    // following them.
    expectCasesPanneaux(*z, 1);
    expectCasesPinces(*z, 0);
    z->retirer_couture(&z->GetCouture(1), true);
    expectCasesPanneaux(*z, 1);
    // NbPanneaux still counts one seam plus one, which is 2, while the lists hold a single slot.
    // On these plans it must therefore not be used as a bound for indexing the per-panel lists.
    EXPECT_EQ(z->NbPanneaux(), 2);
  }
}

TEST(ArbreZones, ScriptBlocksDecideTheDelimitation) {
  struct Cas {
    std::vector<T_TypeDecoupe> blocs;
    int attendue;
  };
  using T = T_TypeDecoupe;
  // The blocks are judged together: a star patch followed by a bloc patch gives 2, while a star
  // patch followed by a cross cut gives 1. Without blocks the zone falls back on its placement
  // setting.
  const Cas cas[] = {
      {{}, 1},  // the placement setting below
      {{T::TD_RadialBG}, 0},
      {{T::TD_PatchBlocBG, T::TD_RadialHD}, 2},
      {{T::TD_PatchBlocHD, T::TD_PatchDoigtsBG}, 1},
      {{T::TD_PatchEtoileHD, T::TD_PatchBlocBD}, 2},
      {{T::TD_PatchEtoileBG, T::TD_CrossCut}, 1},
      {{T::TD_PatchDoigtsHD}, 1},
      {{T::TD_ShapeCurveScript}, 0},
  };
  for (const Cas& c : cas) {
    PlanEssai plan(kPlanPanneaux);
    auto z = rectangle(&plan);
    // The setting is 1 throughout, so an answer of 0 or 2 can only come from the blocks.
    z->SetTypeDelimitationPanneauPourPose(1);
    for (const T t : c.blocs) {
      auto bloc = std::make_unique<T_BlocScriptDecoupe>();
      bloc->f_typeDecoupe = t;
      z->scriptDecoupe().Ajouter(std::move(bloc));
    }
    EXPECT_EQ(z->TypeDelimitationPanneau(), c.attendue) << c.blocs.size();
  }
  // Five seams taken in pairs make three panels.
  PlanEssai plan(kPlanPanneaux);
  auto z = rectangle(&plan);
  z->SetTypeDelimitationPanneauPourPose(1);
  // Under pairing, 5 / 2 + 1 gives three panels, the odd seam adding none.
  for (int i = 0; i < 5; ++i) z->ajouter_couture(horizontale(*z, -0.4f + 0.2f * i));
  EXPECT_EQ(z->NbPanneaux(), 3);
  expectCasesPanneaux(*z, 3);
}

// What the user is told is what the node keeps; the reason under it (from
// a data error, with its place) is kept after the message, never shown.
TEST(ArbreZones, AFailureToldToTheUserIsKeptWithItsReason) {
  struct Cas {
    const char* nom;
    std::function<void(t_arbre_zones&)> signaler;
    std::int64_t position;
    std::string description;
  };
  // Carries a place in the data, 17, which a plain runtime_error has no room for.
  const ErreurFluxArbreZones donnees("the record ends early", 17);
  const std::runtime_error autre("no width");
  // The reason is joined to the message after a colon. The position is taken from the data error
  // alone; with another error, or with no cause, it is 0.
  const std::vector<Cas> cas = {
      {"no cause", [](t_arbre_zones& z) { z.signalerEchec("Panel calc. error. (-0)"); }, 0,
       "Panel calc. error. (-0)"},
      {"a data error", [&](t_arbre_zones& z) { z.signalerEchec("Panel calc. error. (-0)", &donnees); }, 17,
       "Panel calc. error. (-0): the record ends early"},
      {"another error", [&](t_arbre_zones& z) { z.signalerEchec("Panel calc. error. (-0)", &autre); }, 0,
       "Panel calc. error. (-0): no width"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    // Stands in for the real dialogs until the end of the turn and records what would have been
    // shown.
    ScriptedDialogs dialogues;
    ScopedDialogs installes{dialogues};
    PlanEssai plan(kPlanPanneaux);
    auto z = rectangle(&plan);
    EXPECT_TRUE(z->dernierEchec().ok);
    c.signaler(*z);
    // Shown once, and without the reason, even when the stored description has one.
    ASSERT_EQ(dialogues.calls().size(), 1u);
    EXPECT_EQ(dialogues.calls()[0].text, "Panel calc. error. (-0)");
    EXPECT_FALSE(z->dernierEchec().ok);
    EXPECT_EQ(z->dernierEchec().position, c.position);
    EXPECT_EQ(z->dernierEchec().description, c.description);
    // A copy starts without it.
    EXPECT_TRUE(t_arbre_zones(*z).dernierEchec().ok);
  }
}

TEST(ArbreZones, ForeignSeamsAreRefusedAndChangeNothing) {
  PlanEssai plan(kPlanPanneaux);
  auto z = rectangle(&plan);
  auto autre = rectangle(&plan);
  z->ajouter_couture(horizontale(*z, 0.0f));
  z->ajouter_couture_patchInterne(horizontale(*z, 0.1f));
  // Built on the other zone and never added to z, so z has to recognise that it does not hold it.
  auto etrangere = horizontale(*autre, 0.2f);
  t_res_idpoly res;
  // A three-seam group is built from the crossings of a line with the zone's outline, so they are
  // computed first.
  intersectionDroitePolygone(autre->Getcontour().Getpolygone_projete(), {0, 0}, {1, 0}, res);
  t_couture3DL groupe(autre.get(), res, 3, true);

  EXPECT_THROW(z->retirer_couture(etrangere.get(), true), ErreurArbreZones);
  EXPECT_THROW(z->retirer_couture(nullptr, true), ErreurArbreZones);
  // A seam of the right zone but of the wrong list is refused as well: patch seams and panel seams
  // each leave by their own function, which also updates the matching lists.
  EXPECT_THROW(z->retirer_couture(&z->GetPatchInterne(0), true), ErreurArbreZones);
  EXPECT_THROW(z->retirer_couture_patchInterne(&z->GetCouture(0)), ErreurArbreZones);
  EXPECT_THROW(z->retirer_couture3DL(&groupe), ErreurArbreZones);
  EXPECT_THROW(z->retirer_courbeStringSail(etrangere.get()), ErreurArbreZones);
  // A refusal must come before any list is touched. Had a slot been dropped first, the counts here
  // would no longer agree.
  EXPECT_EQ(z->NbCoutures(), 1);
  EXPECT_EQ(z->NbPatchesInternes(), 1);
  expectCasesPanneaux(*z, 2);
  expectCasesPinces(*z, 1);
  EXPECT_EQ(z->patches().f_liste_infosPatchesInternes.Count(), 1);
}

TEST(ArbreZones, PatchSeamsAndInducedPatchNumbers) {
  PlanEssai plan(kPlanPanneaux);
  auto z = rectangle(&plan);
  for (int j = 0; j < 3; ++j) z->ajouter_couture_patchInterne(horizontale(*z, 0.1f * j));
  const t_donneesPatches& p = z->patches();
  EXPECT_EQ(p.f_contoursPatchesInternes.Count(), 3);
  // Patch data is nested: the outer index is the patch seam, the inner one the sub-patch. A new
  // seam starts with one sub-patch.
  EXPECT_EQ(p.f_coinsPatchesInternes3D.GET_element(2).Count(), 1);
  EXPECT_EQ(p.f_indicesPositionsCoutureSurPatchInterne.GET_count(2), 1);
  // No supporting panel is known yet, which is written -1.
  EXPECT_EQ(p.f_indicesPanneauxSupport.GET_liste(1)[0], -1);
  EXPECT_FALSE(p.f_contoursEtCoinsPatchesInternes_ok.GET_element(0, 0));
  // Settings lie in one flat list, unlike the outlines, and start with one per patch seam.
  EXPECT_EQ(p.f_liste_infosPatchesInternes.Count(), 3);
  EXPECT_EQ(z->NbPatchesInternesInduits(), 3);

  // Sub-patch counts 2, 1, 3 (valid outline slots and settings made to
  // match): induced patches 0 .. 5.
  t_donneesPatches& q = z->patches();
  const int nbSous[3] = {2, 1, 3};
  for (int j = 0; j < 3; ++j) {
    t_liste_Boolean& flags = q.f_contoursEtCoinsPatchesInternes_ok.GET_liste(j);
    flags.SET_element(0, true);
    // Starts at 1 because sub-patch 0 came with the seam itself.
    for (int s = 1; s < nbSous[j]; ++s) {
      q.f_contoursPatchesInternes.GET_element(j).Ajouter(std::make_unique<t_polygone_2d>());
      flags.ajouter(true);
    }
    // This count tells how many entries of the flat settings list belong to seam j. It has to be
    // kept in step with the list, or a removal would free the wrong ones.
    q.f_liste_nbInfosPatch_par_CoutPatchInterne.SET_element(j, nbSous[j]);
  }
  // The three seams brought three settings and 2 + 1 + 3 are needed, so three more go in. They are
  // named afterwards, since inserting at 0 shifts the others.
  for (int n = 0; n < 3; ++n) q.f_liste_infosPatchesInternes.inserer(0, t_infoPanneau{});
  for (int n = 0; n < 6; ++n) q.f_liste_infosPatchesInternes.GetInfo(n).f_GroupeTissu = "p" + std::to_string(n);
  EXPECT_EQ(z->NbPatchesInternesInduits(), 6);
  // Numbers run seam by seam: 0 and 1 on seam 0, 2 on seam 1, 3 to 5 on seam 2. Number 6 is past
  // the end and gives -1 for both indices.
  const int attendus[][2] = {{0, 0}, {0, 1}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {-1, -1}};
  for (int n = 0; n <= 6; ++n) {
    int j = 0;
    int k = 0;
    z->IndicesCorrespondantPatchInterneInduit(n, j, k);
    EXPECT_EQ(j, attendus[n][0]) << n;
    EXPECT_EQ(k, attendus[n][1]) << n;
    if (j >= 0) {
      // The way back adds up the sub-patches of the earlier seams: seam 2, sub-patch 1 is 2 + 1 +
      // 1 = 4.
      EXPECT_EQ(z->Get_IndicePatchInterneInduit_With_IndiceCoutPatch_IndiceSousPatch(j, k), n);
    }
  }
  int j = 0;
  int k = 0;
  z->IndicesCorrespondantPatchInterneInduit(-1, j, k);
  EXPECT_EQ(j, -1);

  // Removing patch seam 0 frees its two settings.
  z->retirer_couture_patchInterne(&z->GetPatchInterne(0));
  EXPECT_EQ(z->NbPatchesInternes(), 2);
  EXPECT_EQ(z->patches().f_contoursPatchesInternes.Count(), 2);
  ASSERT_EQ(z->patches().f_liste_infosPatchesInternes.Count(), 4);
  EXPECT_EQ(z->patches().f_liste_infosPatchesInternes.GetInfo(0).f_GroupeTissu, "p2");
  EXPECT_EQ(z->patches().f_liste_nbInfosPatch_par_CoutPatchInterne[1], 3);
}

// ---- Invalidation

class Invalidation : public ::testing::Test {
 protected:
  // Builds a tree of three nodes: the root A with two spy seams and a patch seam, its layer A0
  // with one spy seam, and a layer A00 inside that without seams. It ends with all caches valid
  // and the counters at 0.
  Invalidation() : racine(rectangle(&plan)) {
    // The plan has to know its root, because the fibre paths of the whole tree go stale in every
    // zone of the plan's tree.
    plan.racine = racine.get();
    racine->ajouter_couture(espion(*racine, 0.0f));
    racine->ajouter_couture(espion(*racine, 0.2f));
    racine->ajouter_couture_patchInterne(espion(*racine, 0.3f));
    t_arbre_zones& layer = racine->CreateNewLayer();
    layer.ajouter_couture(espion(layer, 0.1f));
    layer.CreateNewLayer();
    validerTous();
  }

  void validerTous() {
    validerTout(*racine);
    validerTout(layer0());
    validerTout(layer0().Layers().GetArbre(0));
    // The innermost layer is left out because it has no seams, hence no counters to reset.
    for (auto* z : {racine.get(), &layer0()}) {
      // The cast holds because the fixture makes all these seams with espion. A test that adds
      // another class of seam must not call this or invalidations on it.
      for (int i = 0; i < z->NbCoutures(); ++i) static_cast<CoutureEspion&>(z->GetCouture(i)).nbInvalidations = 0;
    }
  }

  t_arbre_zones& layer0() { return racine->Layers().GetArbre(0); }
  int invalidations(t_arbre_zones& z, int i) { return static_cast<CoutureEspion&>(z.GetCouture(i)).nbInvalidations; }

  // Declared before the root, which the constructor builds on its address; members are constructed
  // in this order and destroyed in reverse.
  PlanEssai plan{kPlanPanneaux};
  std::unique_ptr<t_arbre_zones> racine;
};

TEST_F(Invalidation, InternalPatchesKeepPanelOutlinesSeamMeshesAndSeams) {
  // Building the fixture may already have counted some invalidations, so the check below compares
  // with this value.
  const int avant = plan.nbInvalidations3d;
  racine->invalider(t_type_invalidation::INVALIDE_PATCHES_INTERNES, nullptr, t_propagation_invalidation::PI_LOCAL);
  const t_validitesCaches& v = racine->validites();
  EXPECT_TRUE(racine->panneaux().f_contoursEtCoinsInternes_ok[0]);
  EXPECT_TRUE(racine->pinces().f_pince_ok[0]);
  EXPECT_TRUE(v.f_liste_3dAdevelopperCoutures_ok);
  EXPECT_TRUE(v.f_3dAdevelopperCoutures_ok);
  EXPECT_TRUE(v.f_elt3d_complexe_coutures_ok);
  EXPECT_TRUE(v.f_RealStringSailsPathsValid);
  // Counting calls shows that the seams themselves were left alone, which no flag of the zone
  // would tell.
  EXPECT_EQ(invalidations(*racine, 0) + invalidations(*racine, 1), 0);
  // What the patches depend on goes.
  EXPECT_FALSE(v.f_3dAdevelopperPatchesInternes_ok);
  EXPECT_FALSE(v.f_elt3d_complexe_patchesInternes_finaux_ok);
  EXPECT_FALSE(v.f_elt3d_complexe_ContoursInternesLoc_ok);
  EXPECT_FALSE(v.f_Polygone_Contour_modifie_ok);
  EXPECT_FALSE(v.f_ListeInfosLatte_ok);
  EXPECT_FALSE(racine->patches().f_contoursEtCoinsPatchesInternes_ok.GET_element(0, 0));
  EXPECT_EQ(plan.nbInvalidations3d, avant + 1);

  // Nothing is marked valid in between, so whatever the first call kept has to be cleared by this
  // one.
  racine->invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_LOCAL);
  EXPECT_FALSE(racine->panneaux().f_contoursEtCoinsInternes_ok[0]);
  EXPECT_FALSE(racine->pinces().f_pince_ok[0]);
  EXPECT_FALSE(racine->validites().f_liste_3dAdevelopperCoutures_ok);
  EXPECT_FALSE(racine->validites().f_RealStringSailsPathsValid);
  // Exactly 1 after two calls: the patch invalidation added nothing. Passing no seam means all of
  // them.
  EXPECT_EQ(invalidations(*racine, 0), 1);
  EXPECT_EQ(invalidations(*racine, 1), 1);
}

TEST_F(Invalidation, OneSeamOnlyWhenNamed) {
  // Naming a seam limits the call to it; its neighbour keeps its computed curve.
  racine->invalider(t_type_invalidation::INVALIDE_COUTURES, &racine->GetCouture(1),
                    t_propagation_invalidation::PI_LOCAL);
  EXPECT_EQ(invalidations(*racine, 0), 0);
  EXPECT_EQ(invalidations(*racine, 1), 1);
}

TEST_F(Invalidation, LocalReachesNoLayerAndAllReachesEveryLayer) {
  t_arbre_zones& sousLayer = layer0().Layers().GetArbre(0);
  racine->invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_LOCAL);
  EXPECT_TRUE(layer0().panneaux().f_contoursEtCoinsInternes_ok[0]);
  EXPECT_TRUE(sousLayer.validites().f_3dAdevelopperCoutures_ok);
  EXPECT_EQ(invalidations(layer0(), 0), 0);
  // The tree-wide fibre paths are stale in every zone of the plan's tree.
  EXPECT_FALSE(sousLayer.validites().f_RecurseRealStringSailsPathsValid);

  // PI_RECURSE does not go down into layers either; it takes PI_ALL to reach them.
  racine->invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_RECURSE);
  EXPECT_TRUE(layer0().panneaux().f_contoursEtCoinsInternes_ok[0]);

  // The type travels with the propagation: in the layers too, the patch caches go while the panels
  // and seam meshes stay valid.
  racine->invalider(t_type_invalidation::INVALIDE_PATCHES_INTERNES, nullptr, t_propagation_invalidation::PI_ALL);
  EXPECT_TRUE(layer0().panneaux().f_contoursEtCoinsInternes_ok[0]);
  EXPECT_FALSE(sousLayer.validites().f_3dAdevelopperPatchesInternes_ok);
  EXPECT_TRUE(sousLayer.validites().f_3dAdevelopperCoutures_ok);

  racine->invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_ALL);
  EXPECT_FALSE(layer0().panneaux().f_contoursEtCoinsInternes_ok[0]);
  EXPECT_FALSE(sousLayer.validites().f_3dAdevelopperCoutures_ok);
  // A count of 1 also shows that none of the three calls before reached this seam.
  EXPECT_EQ(invalidations(layer0(), 0), 1);
}

TEST_F(Invalidation, RepresentationKeepsOutlinesDartsInformationAndSeams) {
  // Takes no propagation argument and yet reaches the layers, nested ones included.
  racine->invaliderRepresentation3d();
  for (t_arbre_zones* z : {racine.get(), &layer0(), &layer0().Layers().GetArbre(0)}) {
    const t_validitesCaches& v = z->validites();
    // Joined with "or", so a single flag left set in any of the three nodes fails the check.
    EXPECT_FALSE(v.f_liste_3dAdevelopperCoutures_ok || v.f_3dAdevelopperCoutures_ok ||
                 v.f_elt3d_complexe_panneaux_finaux_ok || v.f_elt3d_complexe_diff_moule_panneaux_finaux_ok ||
                 v.f_elt3d_complexe_patchesInternes_finaux_ok || v.f_elt3d_complexe_coutures_ok ||
                 v.f_elt3d_complexe_ContoursInternesLoc_ok || v.f_liste_3dAdevelopperPatchesInternes_ok ||
                 v.f_3dAdevelopperPatchesInternes_ok);
    // These depend on the plane geometry, not on the 3D display, so dropping them would only cost
    // a needless rebuild.
    EXPECT_TRUE(v.f_ListeInfosLatte_ok);
    EXPECT_TRUE(v.f_Polygone_Contour_modifie_ok);
    EXPECT_TRUE(z->panneaux().f_contoursEtCoinsInternes_ok[0]);
  }
  EXPECT_TRUE(racine->pinces().f_pince_ok[0]);
  EXPECT_EQ(invalidations(*racine, 0), 0);
}

TEST_F(Invalidation, PropertiesInvalidateAsTheyShould) {
  // Assigning the value already held is no change and keeps the caches.
  racine->SetMethodeMailleur(racine->MethodeMailleur());
  EXPECT_TRUE(racine->panneaux().f_contoursEtCoinsInternes_ok[0]);
  // A real change invalidates the layers along with the zone.
  racine->SetMethodeMailleur(t_methode_maillage::MAILLAGE_PARALLELE);
  EXPECT_FALSE(racine->panneaux().f_contoursEtCoinsInternes_ok[0]);
  EXPECT_FALSE(layer0().panneaux().f_contoursEtCoinsInternes_ok[0]);

  validerTous();
  racine->SetuseOutlineWithNegatives(racine->useOutlineWithNegatives());
  EXPECT_TRUE(racine->panneaux().f_contoursEtCoinsInternes_ok[0]);

  // The split flags and the broadseam flag invalidate even unchanged.
  for (int k = 0; k < 2; ++k) {
    // Each turn starts from valid caches and counters at 0; the second turn would otherwise prove
    // nothing.
    validerTous();
    if (k == 0) racine->SetRemoveBroadseams(racine->RemoveBroadseams());
    if (k == 1) racine->SetParentZoneRefendue(false);
    EXPECT_FALSE(racine->panneaux().f_contoursEtCoinsInternes_ok[0]);
    // The count on the layer's seam shows that these setters propagate into the layers as well.
    EXPECT_EQ(invalidations(layer0(), 0), 1);
  }
}

// ---- Searches

TEST_F(Invalidation, SearchesOverALeafAndItsLayers) {
  // Both start non-null, so the null results below must have been written by the failed search.
  t_arbre_zones* parent = racine.get();
  t_arbre_zones* layer = racine.get();
  EXPECT_FALSE(racine->rechercher_parent_arbre(racine.get(), parent, layer));
  EXPECT_EQ(parent, nullptr);
  EXPECT_EQ(layer, nullptr);
  // A layer is no branch.
  EXPECT_FALSE(racine->rechercher_parent_arbre(&layer0(), parent, layer));
  // The identifier A0 does exist, but as a layer. The parent search follows branches alone.
  EXPECT_FALSE(racine->rechercher_parent_arbre_par_identificateur("A0", parent, layer));

  t_arbre_zones* trouve = nullptr;
  // The search for a zone, unlike the search for its parent, does go down into layers: A00 is
  // layer 0 of layer 0 of A.
  ASSERT_TRUE(racine->rechercher_arbre_par_identificateur("A00", trouve));
  EXPECT_EQ(trouve, &layer0().Layers().GetArbre(0));
  ASSERT_TRUE(racine->rechercher_arbre_par_identificateur("A", trouve));
  EXPECT_EQ(trouve, racine.get());
  // A failed search clears the result rather than leaving the zone found before.
  EXPECT_FALSE(racine->rechercher_arbre_par_identificateur("A1", trouve));
  EXPECT_EQ(trouve, nullptr);

  // A leaf numbers its own seams; layers are not counted.
  for (int n = -1; n <= 2; ++n) {
    // A running counter handed in by the caller. When the number is not found it ends at 2, the
    // root's own seams; the layer's seam would have made it 3.
    int compteur = 0;
    bool ok = true;
    t_resultat_recherche_couture_par_nom r;
    racine->rechercher_couture_par_nom(n, compteur, ok, r);
    EXPECT_EQ(ok, n == 0 || n == 1) << n;
    if (ok) {
      EXPECT_FALSE(r.est_coupure_de_zone);
      EXPECT_EQ(r.zone, racine.get());
      EXPECT_EQ(r.indice_couture, n);
    } else {
      EXPECT_EQ(compteur, 2);
    }
  }
}

// ---- Layers

TEST(Layers, NewLayerCopiesTheOutlineAndMesherSeam) {
  PlanEssai plan(kPlanPanneaux);
  auto racine = rectangle(&plan);
  plan.racine = racine.get();
  plan.negatifs = false;
  // Changed from the default before the layers are made, so that a layer taking its method from
  // the plan rather than from its reference zone would show.
  racine->SetMethodeMailleur(t_methode_maillage::MAILLAGE_ORTHOGONAL);
  racine->Setangle_decalage_generatrice(0.25f);
  t_arbre_zones& l0 = racine->CreateNewLayer();
  t_arbre_zones& l1 = racine->CreateNewLayer();
  // A layer's identifier is its reference zone's followed by its index. The reference l0 is still
  // used after l1 is added, so adding a layer must not move the existing ones.
  EXPECT_EQ(l0.identificateur(), "A0");
  EXPECT_EQ(l1.identificateur(), "A1");
  EXPECT_EQ(l0.LayerReference(), racine.get());
  EXPECT_FALSE(l0.useOutlineWithNegatives());
  EXPECT_EQ(l0.MethodeMailleur(), t_methode_maillage::MAILLAGE_ORTHOGONAL);
  EXPECT_EQ(l0.angle_decalage_generatrice(), 0.25f);
  ASSERT_NE(l0.couture_mailleur(), nullptr);
  // The layer owns a seam of its own with itself as parent; sharing the root's would tie both to
  // one object.
  EXPECT_NE(l0.couture_mailleur(), racine->couture_mailleur());
  EXPECT_EQ(l0.couture_mailleur()->Parent(), &l0);
  EXPECT_EQ(l0.Getcontour().polygone().Count(), racine->Getcontour().polygone().Count());
  EXPECT_FALSE(l0.estRacine());
  EXPECT_TRUE(racine->estRacine());
  EXPECT_EQ(racine->GetNbSubLayers(), 2);
  l0.CreateNewLayer();
  // Direct layers alone are counted: the one just added to l0 leaves the root at 2.
  EXPECT_EQ(racine->GetNbSubLayers(), 2);

  // This layer refers to the root without entering its list, so the root's numbering and count do
  // not change.
  auto horsListe = racine->CreateNewLayerHorsListe();
  EXPECT_EQ(racine->Layers().Count(), 2);
  EXPECT_EQ(horsListe->LayerReference(), racine.get());
}

TEST(Layers, DeletingALayerKeepsOrFreesItsSubLayers) {
  for (const bool garder : {true, false}) {
    PlanEssai plan(kPlanPanneaux);
    auto racine = rectangle(&plan);
    t_arbre_zones& l0 = racine->CreateNewLayer();
    // Aliases follow the layers through the deletion, whereas identifiers are renumbered and could
    // not tell which layer is which.
    l0.CreateNewLayer().reglages().f_alias_utilisateur = "s0";
    l0.CreateNewLayer().reglages().f_alias_utilisateur = "s1";
    racine->CreateNewLayer().reglages().f_alias_utilisateur = "l1";
    // Indices outside the list are ignored without an error.
    racine->DeleteLayer(5, garder);
    racine->DeleteLayer(-1, garder);
    EXPECT_EQ(racine->Layers().Count(), 2);

    racine->DeleteLayer(0, garder);
    std::vector<std::string> alias;
    std::vector<std::string> noms;
    for (int k = 0; k < racine->Layers().Count(); ++k) {
      const t_arbre_zones& l = racine->Layers().GetArbre(k);
      alias.push_back(l.reglages().f_alias_utilisateur);
      noms.push_back(l.identificateur());
      // A sub-layer that is kept moves up one level, so it must now refer to the root and no
      // longer to the deleted layer.
      EXPECT_EQ(l.LayerReference(), racine.get());
    }
    if (garder) {
      // The kept sub-layers take the place of the deleted one, in order and before l1, and the
      // identifiers are given anew from the position.
      EXPECT_EQ(alias, (std::vector<std::string>{"s0", "s1", "l1"}));
      EXPECT_EQ(noms, (std::vector<std::string>{"A0", "A1", "A2"}));
    } else {
      EXPECT_EQ(alias, (std::vector<std::string>{"l1"}));
      EXPECT_EQ(noms, (std::vector<std::string>{"A0"}));
    }
  }
}

// ---- Copy

// Every stored field, the seams (by class and place) and the per-panel,
// per-patch and dart data of two nodes, recursively through the layers.
void expectMemesChamps(const t_arbre_zones& a, const t_arbre_zones& b) {
  EXPECT_EQ(a.identificateur(), b.identificateur());
  EXPECT_EQ(a.reglages(), b.reglages());
  EXPECT_EQ(a.parent(), b.parent());
  // The accessor is not const, so the cast is needed; nothing is written through it.
  const t_contour_zone& ca = const_cast<t_arbre_zones&>(a).contour_Non_Flat_zone();
  const t_contour_zone& cb = const_cast<t_arbre_zones&>(b).contour_Non_Flat_zone();
  EXPECT_EQ(ca.recou_zone(), cb.recou_zone());
  EXPECT_TRUE(ca.polygone().IsSimilar(cb.polygone(), 1e-9f));
  EXPECT_EQ(a.useOutlineWithNegatives(), b.useOutlineWithNegatives());
  EXPECT_EQ(a.ZoneRefendue(), b.ZoneRefendue());
  EXPECT_EQ(a.ParentZoneRefendue(), b.ParentZoneRefendue());
  EXPECT_EQ(a.RemoveBroadseams(), b.RemoveBroadseams());
  EXPECT_EQ(a.NbPanneauxProduits(), b.NbPanneauxProduits());
  EXPECT_EQ(a.MethodeMailleur(), b.MethodeMailleur());
  EXPECT_EQ(a.angle_decalage_generatrice(), b.angle_decalage_generatrice());
  EXPECT_EQ(a.mode_modif_contour(), b.mode_modif_contour());
  EXPECT_EQ(a.TypeDelimitationPanneauPourPose(), b.TypeDelimitationPanneauPourPose());
  EXPECT_EQ(a.PointDansContourProjetePourReferencePanneauPourPose(),
            b.PointDansContourProjetePourReferencePanneauPourPose());
  EXPECT_EQ(a.ScriptSlidersActifs(), b.ScriptSlidersActifs());
  EXPECT_EQ(a.ScriptSlidersHead(), b.ScriptSlidersHead());
  EXPECT_EQ(a.ScriptSlidersLuff(), b.ScriptSlidersLuff());
  EXPECT_EQ(a.ScriptSlidersFoot(), b.ScriptSlidersFoot());
  EXPECT_EQ(a.listeDPITools().Count(), b.listeDPITools().Count());
  ASSERT_EQ(a.scriptDecoupe().Count(), b.scriptDecoupe().Count());
  for (int i = 0; i < a.scriptDecoupe().Count(); ++i) {
    EXPECT_EQ(a.scriptDecoupe().GetBloc(i)->f_typeDecoupe, b.scriptDecoupe().GetBloc(i)->f_typeDecoupe);
    EXPECT_EQ(a.scriptDecoupe().GetBloc(i)->f_groupeTissu, b.scriptDecoupe().GetBloc(i)->f_groupeTissu);
  }
  EXPECT_EQ(const_cast<t_arbre_zones&>(a).ListeScriptStringSail().Count(),
            const_cast<t_arbre_zones&>(b).ListeScriptStringSail().Count());
  EXPECT_EQ(a.coutures_modifs_contour().Count(), b.coutures_modifs_contour().Count());

  // An ASSERT in this lambda leaves the lambda alone, so the comparison goes on with the next list
  // after a difference in count.
  const auto memesCoutures = [&](const t_liste_coutures& la, const t_liste_coutures& lb) {
    ASSERT_EQ(la.Count(), lb.Count());
    for (int i = 0; i < la.Count(); ++i) {
      const t_couture& x = la.GetCouture(i);
      const t_couture& y = lb.GetCouture(i);
      // Equal content in different objects: a copied pointer would leave the two zones sharing a
      // seam.
      EXPECT_NE(&x, &y);
      // Compares the dynamic types, so a seam of a derived class copied as its base class is
      // caught.
      EXPECT_EQ(typeid(x), typeid(y));
      // A copied seam must name its new zone as parent. One still naming the source would read
      // freed memory once the source is gone.
      EXPECT_EQ(y.Parent(), &b);
      EXPECT_EQ(x.TypeCouture(), y.TypeCouture());
      EXPECT_EQ(x.Getrecouvrement(), y.Getrecouvrement());
      EXPECT_EQ(x.ip1(), y.ip1());
      EXPECT_EQ(x.ip2(), y.ip2());
      EXPECT_EQ(x.reglages(), y.reglages());
      EXPECT_EQ(x.courbe().Point1(), y.courbe().Point1());
      EXPECT_EQ(x.courbe().Point2(), y.courbe().Point2());
    }
  };
  memesCoutures(a.coutures(), b.coutures());
  memesCoutures(a.patchesInternes(), b.patchesInternes());
  memesCoutures(a.courbesStringSail(), b.courbesStringSail());
  ASSERT_EQ(a.NbCoutures3DL(), b.NbCoutures3DL());
  for (int i = 0; i < a.NbCoutures3DL(); ++i) {
    EXPECT_EQ(a.coutures3DL().GetCouture3DL(i).NbCouturesEntre(), b.coutures3DL().GetCouture3DL(i).NbCouturesEntre());
    EXPECT_EQ(b.coutures3DL().GetCouture3DL(i).Couture1().Parent(), &b);
  }
  // Either both have a mesher seam or neither has; without this the parent check below could
  // dereference null.
  ASSERT_EQ(a.couture_mailleur() == nullptr, b.couture_mailleur() == nullptr);
  if (b.couture_mailleur() != nullptr) {
    EXPECT_EQ(b.couture_mailleur()->Parent(), &b);
  }

  EXPECT_EQ(a.panneaux().f_liste_infosPanneaux, b.panneaux().f_liste_infosPanneaux);
  EXPECT_TRUE(a.panneaux().f_contoursEtCoinsInternes_ok.IsSimilar(b.panneaux().f_contoursEtCoinsInternes_ok));
  EXPECT_TRUE(a.panneaux().f_contoursInternes.IsSimilar(b.panneaux().f_contoursInternes, 1e-9f));
  EXPECT_EQ(a.panneaux().f_indicesPositionsCoutureSurContourInterne.Count(),
            b.panneaux().f_indicesPositionsCoutureSurContourInterne.Count());
  EXPECT_EQ(a.patches().f_liste_infosPatchesInternes, b.patches().f_liste_infosPatchesInternes);
  EXPECT_EQ(a.patches().f_contoursPatchesInternes.Count(), b.patches().f_contoursPatchesInternes.Count());
  EXPECT_TRUE(a.pinces().f_pince_ok.IsSimilar(b.pinces().f_pince_ok));
  EXPECT_EQ(a.pinces().f_listeSplinePince.Count(), b.pinces().f_listeSplinePince.Count());

  ASSERT_EQ(a.Layers().Count(), b.Layers().Count());
  for (int k = 0; k < a.Layers().Count(); ++k) {
    EXPECT_EQ(b.Layers().GetArbre(k).LayerReference(), &b);
    // Goes down one level at a time and stops at nodes without layers, where the loop has nothing
    // to do.
    expectMemesChamps(a.Layers().GetArbre(k), b.Layers().GetArbre(k));
  }
}

TEST(Copie, KeepsEveryStoredFieldAndOutlivesItsSource) {
  PlanEssai plan(kPlanPanneaux);
  auto source = rectangle(&plan);
  t_arbre_zones& s = *source;
  // One spy and one ordinary seam, so that the copy has to deal with two classes in the same list.
  s.ajouter_couture(espion(s, -0.2f));
  s.ajouter_couture(horizontale(s, 0.2f));
  s.GetCouture(1).reglages().f_NbOeilletsRis = 3;
  s.ajouter_couture_patchInterne(horizontale(s, 0.1f));
  s.ajouter_courbeStringSail(horizontale(s, 0.3f));
  t_res_idpoly res;
  intersectionDroitePolygone(s.Getcontour().Getpolygone_projete(), {0, 0}, {1, 0.2f}, res);
  auto groupe = std::make_unique<t_couture3DL>(&s, res, 0, true);
  groupe->SetNbCouturesEntre(6);
  s.ajouter_couture3DL(std::move(groupe));
  // Two seams under the default delimitation make three panels, so slots 1 and 2 both exist.
  s.panneaux().f_liste_infosPanneaux.GetInfo(1).f_GroupeTissu = "DACRON";
  s.panneaux().f_liste_infosPanneaux.GetInfo(2).f_QtyPanel = 3;
  s.patches().f_liste_infosPatchesInternes.GetInfo(0).f_FlipPanel = true;
  s.pinces().f_pince_ok.SET_element(0, true);
  s.panneaux().f_contoursInternes.GET_element(0).Ajouter(t_vect2{1, 2});

  // A field left at its default compares equal even when the copy forgets it. A setting added to
  // the zone therefore needs a different value here for this test to cover it.
  t_reglagesZone& r = s.reglages();
  r.f_alias_utilisateur = "TOP";
  r.f_orientation = 1.1f;
  r.f_LeechHemming = 0.02f;
  r.f_MarkHeadHemming = false;
  r.f_HemmingsMinimumPanelEdgeLengthUnit = 2;
  r.f_adjustSeamEnd = true;
  r.f_adjustSeamStart = true;
  r.f_SeamAdjustementThreshold = 0.3f;
  r.f_FootEdgeDrawingSize = 4.0f;
  r.f_facteur_precision_maillage = 2.0f;
  r.f_couturesHautePrecision = true;
  r.f_InvertNumberPos = true;
  s.Setidentificateur("A_B");
  s.contour_Non_Flat_zone().Setrecou_zone(0.04f);
  s.SetuseOutlineWithNegatives(false);
  s.SetRemoveBroadseams(true);
  s.SetZoneRefendue(true);
  s.SetMethodeMailleur(t_methode_maillage::MAILLAGE_PARALLELE);
  s.Setangle_decalage_generatrice(0.2f);
  s.Setmode_modif_contour(t_mode_modif_contour::MODIF_CONTOUR_ENTRE_COUTURES_ZONE);
  s.SetTypeDelimitationPanneauPourPose(2);
  s.SetPointDansContourProjetePourReferencePanneauPourPose({0.3f, -0.1f});
  s.SetScriptSlidersActifs(true);
  s.ScriptSlidersLuff().f_TotalNbSliders = 12;
  s.ScriptSlidersLuff().f_mode_Repartition = 1;
  auto bloc = std::make_unique<T_BlocScriptDecoupe>();
  bloc->f_typeDecoupe = T_TypeDecoupe::TD_CrossCut;
  bloc->f_groupeTissu = "MYLAR";
  s.scriptDecoupe().Ajouter(std::move(bloc));
  s.ListeScriptStringSail().ajouter(std::make_unique<t_ScriptStringSail>());
  s.listeDPITools().Ajouter(std::make_unique<t_toolDPICounter>());
  s.coutures_modifs_contour().ajouter(std::make_unique<t_modifContour>(&plan, t_type_courbe::cubik));
  t_arbre_zones& layer = s.CreateNewLayer();
  layer.ajouter_couture(horizontale(layer, 0.25f));
  // The layer points back at the very zone being copied, which the copy must not take over as it
  // stands.
  layer.SetRefParentZoneRefendue(&s);
  layer.CreateNewLayer();

  auto copie = std::make_unique<t_arbre_zones>(s);
  expectMemesChamps(s, *copie);
  // The spy is still a spy in the copy, so copying goes through the seam's own class.
  EXPECT_NE(dynamic_cast<CoutureEspion*>(&copie->GetCouture(0)), nullptr);
  EXPECT_EQ(copie->coutures3DL().GetCouture3DL(0).Couture1().courbe().Gettype_courbe(), t_type_courbe::spolaire);
  // The reference to the source has been redirected to the copy; taken over unchanged, it would
  // dangle after the reset below.
  EXPECT_EQ(copie->Layers().GetArbre(0).RefParentZoneRefendue(), copie.get());
  // Numbers and display caches are not copied.
  EXPECT_EQ(copie->indiceZoneDansVoile(), -1);

  // The copy works on its own once the source is gone.
  source.reset();
  t_couture& c = copie->GetCouture(1);
  // Drops the cached curve, so the projection read next is recomputed from the copy's own outline
  // and settings.
  c.invalider();
  // As many samples as the mesher's 80 divisions at the copied factor 2.
  EXPECT_EQ(c.Getpolygone2d_projection().Count(), 80);
  copie->invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_ALL);
  t_arbre_zones& layerCopie = copie->Layers().GetArbre(0);
  // The layer's single seam made two panels, so one remains. The removal also works through the
  // copied layer's own lists.
  layerCopie.retirer_couture(&layerCopie.GetCouture(0), true);
  EXPECT_EQ(layerCopie.NbPanneaux(), 1);
}

}  // namespace kv_zonestest_ns
