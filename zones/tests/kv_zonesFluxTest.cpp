// The zone tree record and the material groups, on the plane sail's panels
// plan (3 along x by 2 along y, tack at the origin).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "FluxArbreEssai.h"
#include "VoileZonesEssai.h"
#include "geometry/curves/kv_CourbeParabole.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "seams/geodesic/kv_coutureGeo.h"
#include "seams/plan/kv_PlanDeCoupe.h"
#include "seams/scripts/qb_decoupe.h"
#include "seams/tests/PlanDeCoupeEssai.h"
#include "surface/blocks/kv_fourreauFlux.h"
#include "surface/sailfile/kv_stream.h"
#include "surface/tests/BlocsVoileEssai.h"
#include "zones/tree/kv_groupeTissu.h"
#include "zones/tree/kv_parcoursArbre.h"
#include "zones/tree/kv_zones.h"
#include "zones/tree/kv_zonesFabrique.h"

namespace Unit_kv_zonesFluxTest {

using essai_coutures::t_moule;
using essai_voile_zones::coutureLe;
using essai_voile_zones::VoileZones;

using essai_flux_arbre::ecrire;
using essai_flux_arbre::horizontale;
using essai_flux_arbre::kCourante;
using essai_flux_arbre::lire;
using essai_flux_arbre::memesOctets;
using essai_flux_arbre::V;
using essai_flux_arbre::verticale;

void grouper(t_arbre_zones& z, const std::vector<std::string>& p_groupes) {
  for (int i = 0; i < z.panneaux().f_liste_infosPanneaux.Count() && i < static_cast<int>(p_groupes.size()); ++i) {
    z.panneaux().f_liste_infosPanneaux.GetInfo(i).f_GroupeTissu = p_groupes[static_cast<std::size_t>(i)];
  }
}

// The root cut at x = 1.5, branch A cut at y = 1. A_A: two hand seams
// (one geodesic) with hand-set groups, a patch seam and an outline
// modification; A_B: a cutting script with a block; B: a 3DL group; the
// root: a yarn-density tool, slider scripts, hems and a layer with a
// string-sail script and a hand seam.
void construire(t_arbre_zones& r) {
  r.reglages().f_alias_utilisateur = "Grand-voile é";
  r.reglages().f_LeechHemming = 0.03f;
  r.reglages().f_SeamAdjustementThreshold = 0.05f;
  r.listeDPITools().Ajouter(std::make_unique<t_toolDPICounter>());
  r.ScriptSlidersHead().f_TotalNbSlidersMode = 1;
  r.Couper_Zone(verticale(r, 1.5f), 0.02f);
  t_arbre_zones& A = *r.branche_a();
  t_arbre_zones& B = *r.branche_b();
  A.Couper_Zone(horizontale(A, 1.0f), 0.01f);
  t_arbre_zones& AA = *A.branche_a();
  t_arbre_zones& AB = *A.branche_b();
  AA.ajouter_couture(horizontale(AA, 0.3f));
  AA.ajouter_couture(std::make_unique<t_couture_Geo>(*horizontale(AA, 0.6f)));
  grouper(AA, {"Dacron", "mylar ", "Kevlar"});
  AA.reglages().f_adjustSeamEnd = true;
  const t_vect2 c = AA.Getcontour().Projeter_Point3d_Sur_PlanRef({0.4f, 0.1f, 0.0f});
  AA.ajouter_couture_patchInterne(coutureLe(AA, c, {1.0f, -1.0f}, 0.0f));
  AA.patches().f_liste_infosPatchesInternes.GetInfo(0).f_GroupeTissu = "Patch";
  AA.coutures_modifs_contour().ajouter(std::make_unique<t_modifContour>(AA.parent(), t_type_courbe::parabolik));
  auto bloc = std::make_unique<T_BlocScriptDecoupe>();
  bloc->f_groupeTissu = "Scripted";
  AB.scriptDecoupe().Ajouter(std::move(bloc));
  // As a leaf with a script holds: the panels its script makes.
  AB.Script_reconstruire_selon_script(false);
  B.ajouter_couture3DL(std::make_unique<t_couture3DL>(horizontale(B, 0.5f), horizontale(B, 1.5f), 2));
  B.OLD_reconstruire_3DL();
  t_arbre_zones& L = r.CreateNewLayer();
  L.ajouter_couture(horizontale(L, 1.2f));
  grouper(L, {"Layer0", "Layer1"});
  // As reading leaves a root: its seam ends snapped.
  r.AdjustSeamLimitsRecurse(false, 0.0001f, nullptr);
}

class Flux : public ::testing::Test {
 protected:
  Flux() : source(t_moule::plan), cible(t_moule::plan), r(source.racine(kPlanPanneaux)) { construire(r); }
  t_arbre_zones& racineCible() { return cible.racine(kPlanPanneaux); }
  VoileZones source;
  VoileZones cible;
  t_arbre_zones& r;
};

// Fields are compared through the bytes: the tree read back writes what it
// was read from, at the current version and at every gate of the records
// inside and the day after.
TEST_F(Flux, RoundTripsAtTheCurrentVersionAndEachWritableGate) {
  const std::vector<std::string> versions = {
      kCourante,  "17012007", "10042007", "11042007", "24052007", "25052007", "05062007", "06062007",
      "26072007", "27072007", "28012008", "29012008", "29042008", "30042008", "29052008", "30052008",
      "13082008", "14082008", "06042009", "07042009", "08062009", "09062009", "22032010", "23032010",
      "26042011", "27042011", "06052012", "07052012", "30052012", "31052012"};
  for (const std::string& v : versions) {
    SCOPED_TRACE(v);
    const std::string octets = ecrire(r, v);
    VoileZones autre(t_moule::plan);
    t_arbre_zones& lu = autre.racine(kPlanPanneaux);
    lire(lu, octets, v);
    EXPECT_TRUE(memesOctets(ecrire(lu, v), octets));
  }
}

TEST_F(Flux, TheTreeReadBackHasItsCutsLayersAndContent) {
  t_arbre_zones& lu = racineCible();
  lire(lu, ecrire(r));
  ASSERT_NE(lu.branche_a(), nullptr);
  ASSERT_NE(lu.branche_a()->branche_a(), nullptr);
  // Identifiers come from the cuts and the layer's owner and position.
  EXPECT_EQ(lu.identificateur(), "A");
  EXPECT_EQ(lu.branche_a()->identificateur(), "A_A");
  EXPECT_EQ(lu.branche_b()->identificateur(), "A_B");
  EXPECT_EQ(lu.branche_a()->branche_a()->identificateur(), "A_A_A");
  EXPECT_EQ(lu.branche_a()->branche_b()->identificateur(), "A_A_B");
  ASSERT_EQ(lu.Layers().Count(), 1);
  EXPECT_EQ(lu.Layers().GetArbre(0).identificateur(), r.Layers().GetArbre(0).identificateur());
  EXPECT_EQ(lu.reglages(), r.reglages());
  EXPECT_NE(dynamic_cast<const t_couture_Geo*>(&lu.branche_a()->branche_a()->GetCouture(1)), nullptr);
  EXPECT_EQ(dynamic_cast<const t_couture_Geo*>(&lu.branche_a()->branche_a()->GetCouture(0)), nullptr);
  EXPECT_EQ(lu.branche_a()->branche_a()->panneaux().f_liste_infosPanneaux.GetInfo(1).f_GroupeTissu, "mylar ");
  EXPECT_EQ(lu.branche_a()->branche_a()->patches().f_liste_infosPatchesInternes.GetInfo(0).f_GroupeTissu, "Patch");
  EXPECT_EQ(lu.branche_b()->NbCoutures3DL(), 1);
  EXPECT_EQ(lu.branche_b()->NbCoutures(), r.branche_b()->NbCoutures());
  EXPECT_EQ(lu.Layers().GetArbre(0).Layers().Count(), 0);
  // Every seam belongs to the node that holds it.
  EXPECT_EQ(lu.couture_fille()->Parent(), &lu);
  EXPECT_EQ(lu.branche_a()->branche_a()->GetCouture(0).Parent(), lu.branche_a()->branche_a());
}

// A leaf whose script has blocks stores no seam: its settings are merged
// into the panels the script makes, the group marked as the script's where
// the stored group is the one made; the grain line stays the script's.
TEST_F(Flux, AScriptLeafTakesTheStoredGroupsOfItsPanels) {
  t_arbre_zones& AB = *r.branche_a()->branche_b();
  t_infoPanneau& info = AB.panneaux().f_liste_infosPanneaux.GetInfo(0);
  const t_infoPanneau fait = info;
  info.f_positionDroitFil = t_positionDroitFil::PDF_MILIEU;
  for (const std::string& groupe : {fait.f_GroupeTissu, std::string("Hand set")}) {
    SCOPED_TRACE(groupe);
    info.f_GroupeTissu = groupe;
    VoileZones autre(t_moule::plan);
    t_arbre_zones& lu = autre.racine(kPlanPanneaux);
    lire(lu, ecrire(r));
    const t_infoPanneau& l = lu.branche_a()->branche_b()->panneaux().f_liste_infosPanneaux.GetInfo(0);
    EXPECT_EQ(l.f_GroupeTissu, groupe);
    EXPECT_EQ(l.f_GroupeTissuFromScript, groupe == fait.f_GroupeTissu);
    EXPECT_EQ(l.f_positionDroitFil, fait.f_positionDroitFil);
  }
}

TEST_F(Flux, ACopiedTreeWritesTheSameBytesAsItsSource) {
  auto copie = source.fabrique.copier(r, &cible.plan(kPlanPanneaux));
  EXPECT_TRUE(memesOctets(ecrire(arbreZones(*copie)), ecrire(r)));
}

// A zone with string-sail scripts stores no seam; reading lays them again.
TEST_F(Flux, StringSailSeamsAreNotStoredButMadeAgain) {
  t_arbre_zones& L = r.Layers().GetArbre(0);
  // Passes from the foot to the head between the luff and the leech
  // (corners: clew 0, peak 1, head 2, tack 3).
  auto s = std::make_unique<t_ScriptStringSail>();
  s->f_StartPointA = {0, 0, 3};
  s->f_StartPointB = {0, 0, 2};
  s->f_EndPointA = {0, 0, 0};
  s->f_EndPointB = {0, 0, 1};
  s->liste_RefCurveStringSailScript().vider();
  s->liste_RefCurveStringSailScript().ajouter({0, 2, 0, 0, 0, 0});
  s->liste_RefCurveStringSailScript().ajouter({0, 0, 0, 0, 0, 0});
  s->densityCurve().vider();
  s->densityCurve().Ajouter({0, 1});
  s->densityCurve().Ajouter({1, 1});
  s->f_NbPassesReel = 6;
  L.ListeScriptStringSail().ajouter(std::move(s));
  L.Reconstruire_StringSail();
  const int nb = L.NbCoutures();
  ASSERT_GT(nb, 1);
  const std::string octets = ecrire(r);
  t_arbre_zones& lu = racineCible();
  lire(lu, octets);
  const t_arbre_zones& lL = lu.Layers().GetArbre(0);
  ASSERT_EQ(lL.NbCoutures(), nb);
  for (int i = 0; i < nb; ++i) {
    SCOPED_TRACE(i);
    EXPECT_LT(normeVect3(difference3d(lL.GetCouture(i).pointDeb(), L.GetCouture(i).pointDeb())), 1e-4f);
    EXPECT_LT(normeVect3(difference3d(lL.GetCouture(i).pointFin(), L.GetCouture(i).pointFin())), 1e-4f);
  }
  EXPECT_TRUE(memesOctets(ecrire(lu), octets));
  // No record of a made seam is in the tree's.
  std::ostringstream seam(std::ios::binary);
  L.GetCouture(0).ecrire_sur_stream(seam, V(kCourante));
  EXPECT_EQ(octets.find(seam.str()), std::string::npos);
}

// Reading p_octets into p_cible (its layers on p_pourLayers) is refused as
// more than a sail (or its layout) holds: the stream put back, and the tree p_arbre writes
// what it wrote before.
void refuseAuDelaDeLaVoile(t_arbre_zones& p_cible, t_arbre_zones* p_pourLayers, t_arbre_zones& p_arbre,
                           const std::string& p_octets, const char* p_quoi) {
  SCOPED_TRACE(p_quoi);
  const std::string avant = ecrire(p_arbre);
  std::istringstream in(p_octets);
  try {
    p_cible.Lire_Stream(in, V(kCourante), p_pourLayers);
    ADD_FAILURE() << "read";
  } catch (const ErreurFluxArbreZones& e) {
    const std::string message = e.what();
    EXPECT_TRUE(message.find("a sail holds") != std::string::npos ||
                message.find("a layout holds") != std::string::npos)
        << message;
  }
  EXPECT_EQ(in.tellg(), 0);
  EXPECT_TRUE(memesOctets(ecrire(p_arbre), avant));
}

// Reading a zone lays every string-sail pass and its first rebuild every
// 3DL seam: counts beyond what a sail holds, in one record or in all the
// zone's, are refused at once, the stream put back and the target kept.
TEST_F(Flux, PassAndSeamCountsBeyondWhatASailHoldsAreRefused) {
  t_arbre_zones& L = r.Layers().GetArbre(0);
  L.ListeScriptStringSail().ajouter(essai_voile_zones::scriptLuffLeech(6));
  t_couture3DL& groupe = r.branche_b()->coutures3DL().GetCouture3DL(0);
  t_arbre_zones& lu = racineCible();
  const auto refuse = [&](const char* p_quoi) { refuseAuDelaDeLaVoile(lu, nullptr, lu, ecrire(r), p_quoi); };
  L.ListeScriptStringSail().GetScript(0).f_NbPassesReel = 2000000000;
  refuse("2e9 passes");
  L.ListeScriptStringSail().GetScript(0).f_NbPassesReel = kNbPassesReelMax / 2 + 1;
  L.ListeScriptStringSail().ajouter(essai_voile_zones::scriptLuffLeech(kNbPassesReelMax / 2));
  refuse("passes of two scripts");
  L.ListeScriptStringSail().vider();
  groupe.SetNbCouturesEntre(2000000000);
  refuse("2e9 3DL seams");
  groupe.SetNbCouturesEntre(t_couture3DL::kNbCouturesEntreMax);
  r.branche_b()->ajouter_couture3DL(std::make_unique<t_couture3DL>(groupe));
  refuse("3DL seams of two groups");
}

// The bounds are on the whole tree, not on each zone: string-sail passes
// and seams between 3DL guides of several layers beyond what a sail holds
// in all are refused, the stream put back and the target kept; so are
// those of a record whose layers join a tree that holds some already. A
// script is counted whether it can be laid or not: these have no shape
// curve, so nothing is laid before the refusal. Seams of cutting scripts,
// counted as they are laid, are refused past their bound too.
TEST(FluxArbreEntier, CountsBeyondWhatASailHoldsOverTheTreeAreRefused) {
  VoileZones source(t_moule::plan);
  t_arbre_zones& r = source.racine(kPlanPanneaux);
  t_arbre_zones& L1 = r.CreateNewLayer();
  t_arbre_zones& L2 = r.CreateNewLayer();
  const auto passes = [](t_arbre_zones& z, int n) {
    z.ListeScriptStringSail().vider();
    auto s = std::make_unique<t_ScriptStringSail>();
    s->f_NbPassesReel = n;
    z.ListeScriptStringSail().ajouter(std::move(s));
  };
  const auto groupe = [](t_arbre_zones& z, int n) {
    while (z.NbCoutures3DL() > 0) z.retirer_couture3DL(&z.GetCouture3DL(0));
    z.ajouter_couture3DL(std::make_unique<t_couture3DL>(horizontale(z, 0.5f), horizontale(z, 1.5f), n));
  };
  VoileZones cible(t_moule::plan);
  t_arbre_zones& lu = cible.racine(kPlanPanneaux);
  lu.ajouter_couture(horizontale(lu, 1.0f));
  // Refused, the tree of lu as it was.
  const auto refuse = [&lu](t_arbre_zones& p_cible, const std::string& p_octets, t_arbre_zones* p_pourLayers,
                            const char* p_quoi) { refuseAuDelaDeLaVoile(p_cible, p_pourLayers, lu, p_octets, p_quoi); };
  passes(L1, kNbPassesReelMax);
  passes(L2, 1);
  refuse(lu, ecrire(r), nullptr, "passes of two layers");
  groupe(L1, t_couture3DL::kNbCouturesEntreMax);
  groupe(L2, 1);
  passes(L2, 0);
  refuse(lu, ecrire(r), nullptr, "3DL seams of two layers");

  // At the bounds the tree is read, and holds them; a record of one pass
  // more, read as a layer of it, is refused.
  groupe(L2, 0);
  lire(lu, ecrire(r));
  ASSERT_EQ(lu.Layers().Count(), 2);
  EXPECT_EQ(lu.Layers().GetArbre(0).ListeScriptStringSail().GetScript(0).f_NbPassesReel, kNbPassesReelMax);
  VoileZones autre(t_moule::plan);
  t_arbre_zones& un = autre.racine(kPlanPanneaux);
  passes(un, 1);
  t_arbre_zones& couche = lu.CreateNewLayer();
  refuse(couche, ecrire(un), &lu, "a pass more in a layer");
  passes(un, 0);
  groupe(un, 1);
  refuse(couche, ecrire(un), &lu, "a 3DL seam more in a layer");

  // The seams of cutting scripts likewise, as they are laid: a layer of
  // lu lays as many as a layout holds, and a record whose script would
  // lay one more, read as a layer of it, is refused.
  ScriptedDialogs dialogues;
  ScopedDialogs installes(dialogues);
  groupe(un, 0);
  const auto bloc = [] {
    auto b = std::make_unique<T_BlocScriptDecoupe>();
    b->f_typeDecoupe = T_TypeDecoupe::TD_VerticalGD;
    b->f_typeSeparationZone = 0;
    b->f_largeurPanneau = 0.004f;
    b->f_recouvrement = 0.0f;
    return b;
  };
  t_arbre_zones& pleine = lu.CreateNewLayer();
  for (int k = 0; k < t_arbre_zones::kNbCouturesScriptsMax / 100; ++k) pleine.scriptDecoupe().Ajouter(bloc());
  pleine.Script_reconstruire_selon_script(false);
  ASSERT_EQ(pleine.NbCoutures(), t_arbre_zones::kNbCouturesScriptsMax);
  un.scriptDecoupe().Ajouter(bloc());
  refuse(couche, ecrire(un), &lu, "a script seam more in a layer");
}

// Writing a version whose reader would misread the record writes nothing.
TEST_F(Flux, UnreadableVersionsAreNotWritten) {
  for (const std::string v : {"16012007", "25062006", "21062006", "01012003", "0606x012"}) {
    SCOPED_TRACE(v);
    std::ostringstream o;
    EXPECT_THROW(r.ecrire_sur_stream(o, V(v)), ErreurFluxArbreZones);
    EXPECT_TRUE(o.str().empty());
  }
}

// A record cut anywhere is refused, the stream put back, and the node it
// was read into writes the same bytes as before.
TEST_F(Flux, CutRecordsAreRefusedAndTheTargetKept) {
  const std::string octets = ecrire(r);
  t_arbre_zones& lu = racineCible();
  const std::string avant = ecrire(lu);
  const std::size_t pas = std::max<std::size_t>(1, octets.size() / 61);
  std::vector<std::size_t> coupes = {0, 1, 255, 256, 268, octets.size() - 4, octets.size() - 1};
  for (std::size_t n = 3; n < octets.size(); n += pas) coupes.push_back(n);
  for (std::size_t n : coupes) {
    SCOPED_TRACE(n);
    std::istringstream in(octets.substr(0, n));
    EXPECT_THROW(lu.Lire_Stream(in, V(kCourante), nullptr), ErreurFluxArbreZones);
    EXPECT_EQ(in.tellg(), 0);
    EXPECT_TRUE(memesOctets(ecrire(lu), avant));
  }
}

// A leaf's record ends with its layer count: oversized, and nested deeper
// than the bound, the record is refused.
TEST_F(Flux, OversizedCountsAndDeepNestingAreRefused) {
  VoileZones vide(t_moule::plan);
  const std::string feuille = ecrire(vide.racine(kPlanPanneaux));
  const std::string corps = feuille.substr(0, feuille.size() - 4);
  t_arbre_zones& lu = racineCible();
  std::istringstream enorme(corps + std::string("\xff\xff\xff\x7f", 4));
  EXPECT_THROW(lu.Lire_Stream(enorme, V(kCourante), nullptr), ErreurFluxArbreZones);
  std::istringstream negatif(corps + std::string("\xff\xff\xff\xff", 4));
  EXPECT_THROW(lu.Lire_Stream(negatif, V(kCourante), nullptr), ErreurFluxArbreZones);

  std::string profond;
  const std::string un("\x01\x00\x00\x00", 4);
  for (int i = 0; i < 202; ++i) profond += corps + un;
  profond += corps + std::string(4, '\0');
  std::istringstream in(profond);
  try {
    lu.Lire_Stream(in, V(kCourante), nullptr);
    FAIL() << "read a tree 202 levels deep";
  } catch (const ErreurFluxArbreZones& e) {
    EXPECT_NE(std::string(e.what()).find("deeper"), std::string::npos) << e.what();
  }
  EXPECT_EQ(lu.Layers().Count(), 0);
}

// A patch's setting count of a hundred million, with one setting stored:
// each would have been made, one at a time at the front of the list.
TEST_F(Flux, PatchSettingCountsBeyondTheRecordAreRefused) {
  t_arbre_zones& AA = *r.branche_a()->branche_a();
  const std::string juste = ecrire(r);
  AA.patches().f_liste_nbInfosPatch_par_CoutPatchInterne.SET_element(0, 100000000);
  const std::string trop = ecrire(r);
  t_arbre_zones& lu = racineCible();
  std::istringstream in(trop);
  try {
    lu.Lire_Stream(in, V(kCourante), nullptr);
    FAIL() << "read a hundred million patch settings";
  } catch (const ErreurFluxArbreZones& e) {
    EXPECT_NE(std::string(e.what()).find("patch settings"), std::string::npos) << e.what();
  }
  lire(lu, juste);
  EXPECT_TRUE(memesOctets(ecrire(lu), juste));
}

// A mesher method beyond the enumeration is refused at its field.
TEST_F(Flux, MesherMethodOutsideItsEnumerationIsRefused) {
  VoileZones vide(t_moule::plan);
  t_arbre_zones& z = vide.racine(kPlanPanneaux);
  z.SetMethodeMailleur(t_methode_maillage::MAILLAGE_COUTURE_PLUS);
  std::string octets = ecrire(z);
  const float angle = z.angle_decalage_generatrice();
  // The method follows the mesher seam and its offset angle: find the
  // angle's bytes followed by the method 4.
  std::string motif(4, '\0');
  std::memcpy(motif.data(), &angle, 4);
  motif += std::string("\x04\x00\x00\x00", 4);
  const std::size_t ici = octets.find(motif);
  ASSERT_NE(ici, std::string::npos);
  octets[ici + 4] = 5;
  std::istringstream in(octets);
  try {
    racineCible().Lire_Stream(in, V(kCourante), nullptr);
    FAIL() << "method 5 read";
  } catch (const ErreurFluxArbreZones& e) {
    EXPECT_NE(std::string(e.what()).find("mesher method 5"), std::string::npos) << e.what();
  }
}

// A stored mesh precision factor that would ask for an unbounded mesh.
TEST_F(Flux, MeshPrecisionFactorOutOfBoundsIsRefused) {
  for (const float mauvais : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e9f}) {
    VoileZones vide(t_moule::plan);
    t_arbre_zones& z = vide.racine(kPlanPanneaux);
    const float repere = 0.8765432f;  // a value found once in the record
    z.reglages().f_facteur_precision_maillage = repere;
    std::string octets = ecrire(z);
    std::string motif(4, '\0');
    std::memcpy(motif.data(), &repere, 4);
    const std::size_t ici = octets.find(motif);
    ASSERT_NE(ici, std::string::npos);
    std::memcpy(octets.data() + ici, &mauvais, 4);
    std::istringstream in(octets);
    try {
      racineCible().Lire_Stream(in, V(kCourante), nullptr);
      FAIL() << "factor " << mauvais << " read";
    } catch (const ErreurFluxArbreZones& e) {
      EXPECT_NE(std::string(e.what()).find("mesh precision factor"), std::string::npos) << e.what();
    }
  }
}

// A leaf of 29/12/2002: reserved bytes, overlap, orientation, no zone seam,
// the old content (a seam count), no layer count.
TEST_F(Flux, OldContentFormOf29122002) {
  std::string o(12, '\0');
  const float recou = 0.05f, orientation = 0.25f;
  o.append(reinterpret_cast<const char*>(&recou), 4);
  o.append(reinterpret_cast<const char*>(&orientation), 4);
  o.push_back('\0');
  o.append(4, '\0');
  t_arbre_zones& lu = racineCible();
  lire(lu, o, "29122002");
  EXPECT_EQ(lu.reglages().f_orientation, orientation);
  EXPECT_EQ(lu.contour_Non_Flat_zone().recou_zone(), recou);
  EXPECT_EQ(lu.NbCoutures(), 0);
  EXPECT_EQ(lu.reglages().f_facteur_precision_maillage, 1.0f);
}

// ---------------------------------------------------------------------------
// Records of older gates, made field by field as the reader of each version
// expects them (the tree's writer makes none on or before 16/01/2007).

// A record of version v, from live seams and nodes of the same shape.
struct Ancien {
  std::string v;
  bool apres(std::string_view p_date) const { return dateVersionAnterieure(p_date, v); }

  // A seam record: our writer's after 25/06/2006; made by hand before the
  // seam elements (16/04/2003): modes, corners, positions, overlap, two
  // parabolic curves.
  std::string couture(t_couture& c) const {
    using namespace fourreau_flux;
    std::string o;
    if (apres("25062006")) {
      std::ostringstream flux(std::ios::binary);
      c.ecrire_sur_stream(flux, V(v));
      return flux.str();
    }
    EXPECT_FALSE(apres("16042003")) << "no seam record made by hand for " << v;
    if (apres("07012003")) ecrireReel(o, -1.0f);
    const t_dispoContraintes& d = c.DispoContraintes();
    ecrireOctet(o, static_cast<std::uint8_t>(d.modeP1));
    ecrireOctet(o, static_cast<std::uint8_t>(d.modeP2));
    ecrireBooleen(o, false);
    ecrireBooleen(o, false);
    int av1 = 0, av2 = 0, ap1 = 0, ap2 = 0;
    c.get_indiceCoinAvantEtApres(av1, av2, ap1, ap2);
    ecrireEntier(o, av1);
    ecrireEntier(o, av2);
    const auto position = [&](int p_mode, float p_ratio, float p_longueur) {
      if (p_mode == 1 || p_mode == 2) {
        ecrireReel(o, p_longueur);
      } else if (p_mode >= 0 && p_mode <= 12) {
        ecrireReel(o, p_ratio);
      }
    };
    position(d.modeP1, d.ratioP1, d.longDevToP1);
    position(d.modeP2, d.ratioP2, d.longDevToP2);
    ecrireReel(o, c.Getrecouvrement());
    ecrireEntier(o, 0);
    ecrireEntier(o, 0);
    std::ostringstream courbes;
    for (int k = 0; k < 2; ++k) t_courbe_parabolik({0, 0, 0}, {1, 0, 0}, {0, 1, 0}).ecrire_sur_stream(courbes, V(v));
    return o + courbes.str();
  }

  std::string tag(int p_tag) const {
    std::string o;
    if (apres("03022003")) fourreau_flux::ecrireEntier(o, p_tag);
    return o;
  }

  // The content of z; its hand seams carry the geodesic tag, its panels
  // the groups given.
  std::string contenu(t_arbre_zones& z, float p_angle, const std::vector<std::string>& p_groupes) const {
    using namespace fourreau_flux;
    std::string o;
    if (!apres("29122002")) {
      ecrireEntier(o, z.NbCoutures());
      for (int i = 0; i < z.NbCoutures(); ++i) o += couture(z.GetCouture(i));
      return o;
    }
    if (apres("21062006")) {
      ecrireBooleen(o, false);
      for (const T_ScriptSliders* s : {&z.ScriptSlidersHead(), &z.ScriptSlidersLuff(), &z.ScriptSlidersFoot()}) {
        std::ostringstream flux(std::ios::binary);
        s->ecrire_sur_stream(flux);
        o += flux.str().substr(0, apres("25092006") ? 60 : 44);
      }
    }
    o += couture(*z.couture_mailleur());
    ecrireReel(o, p_angle);
    if (apres("24032003")) ecrireEntier(o, 2);
    if (apres("18032003")) ecrireEntier(o, 2);
    ecrireEntier(o, 0);  // a script without block
    ecrireEntier(o, z.NbCoutures());
    for (int i = 0; i < z.NbCoutures(); ++i) o += tag(1) + couture(z.GetCouture(i));
    if (apres("07012003")) ecrireEntier(o, 0);
    if (apres("23022003")) ecrireEntier(o, 0);
    if (apres("16052004")) {
      ecrireEntier(o, 0);  // string-sail curves
      ecrireEntier(o, 0);  // string-sail scripts
    }
    if (apres("18032003")) ecrireEntier(o, 0);
    if (apres("26062003")) ecrireEntier(o, 0);
    if (apres("11082005")) {
      for (const t_listeInfoPanneau* l : {&z.panneaux().f_liste_infosPanneaux, &z.patches().f_liste_infosPatchesInternes}) {
        std::ostringstream flux(std::ios::binary);
        t_listeInfoPanneau copie(*l);
        for (int i = 0; i < copie.Count() && i < static_cast<int>(p_groupes.size()); ++i) {
          copie.GetInfo(i).f_positionDroitFil = t_positionDroitFil::PDF_MILIEU;
          copie.GetInfo(i).f_GroupeTissu = p_groupes[static_cast<std::size_t>(i)];
        }
        copie.EcrireSurStream(flux, V(v));
        o += flux.str();
      }
    } else if (apres("17032003")) {
      ecrireEntier(o, static_cast<std::int32_t>(p_groupes.size()));
      for (const std::string& g : p_groupes) {
        ecrireEntier(o, 1);  // PDF_MILIEU
        ecrireChaine255(o, g);
      }
      ecrireEntier(o, 0);
    }
    return o;
  }

  std::string debutNoeud(float p_orientation, bool p_coupe) const {
    using namespace fourreau_flux;
    EXPECT_FALSE(apres("16012007")) << "the writer makes records of " << v;
    std::string o;
    if (apres("02052004")) ecrireChaine255(o, "Vieille");
    if (apres("170799")) o.append(12, '\0');
    if (apres("30112005")) {
      for (const float h : {0.01f, 0.02f, 0.03f, 0.04f}) ecrireReel(o, h);
    }
    ecrireReel(o, 0.05f);
    ecrireReel(o, p_orientation);
    if (apres("01052005")) ecrireBooleen(o, true);
    if (apres("31052006")) {
      ecrireBooleen(o, true);
      ecrireBooleen(o, false);
      ecrireReel(o, 0.07f);
    }
    ecrireBooleen(o, p_coupe);
    return o;
  }

  std::string layers(const std::string& p_layer) const {
    std::string o;
    if (apres("14042003")) {
      fourreau_flux::ecrireEntier(o, p_layer.empty() ? 0 : 1);
      o += p_layer;
    }
    return o;
  }

  std::string feuille(t_arbre_zones& z, float p_orientation, const std::vector<std::string>& p_groupes,
                      const std::string& p_layer = "") const {
    return debutNoeud(p_orientation, false) + contenu(z, 0.25f, p_groupes) + layers(p_layer);
  }
};

// Each gate of the node and content records up to the first the writer
// makes, on its own day and the day after: the root cut at x = 1.5 (its
// content from 09/01/2003), A with a hand seam tagged geodesic and two panel
// groups, B a plain leaf, a layer from 14/04/2003. Seam records of
// 30/11/2001 or earlier are refused by their reader, so the oldest tags read
// a leaf without seams.
TEST(FluxAncien, EachGateOfTheTreeRecordReadsAsItsVersionWrote) {
  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  VoileZones source(t_moule::plan);
  t_arbre_zones& r = source.racine(kPlanPanneaux);
  r.Couper_Zone(verticale(r, 1.5f), 0.02f);
  t_arbre_zones& A = *r.branche_a();
  t_arbre_zones& B = *r.branche_b();
  A.ajouter_couture(horizontale(A, 1.0f));
  VoileZones vide(t_moule::plan);
  t_arbre_zones& feuilleVide = vide.racine(kPlanPanneaux);
  const float angleNeuf = feuilleVide.angle_decalage_generatrice();

  for (const std::string v : {"170799", "180799"}) {
    SCOPED_TRACE(v);
    const Ancien a{v};
    VoileZones autre(t_moule::plan);
    t_arbre_zones& lu = autre.racine(kPlanPanneaux);
    lire(lu, a.feuille(feuilleVide, 0.5f, {}), v);
    EXPECT_EQ(lu.reglages().f_orientation, 0.5f);
    EXPECT_EQ(lu.contour_Non_Flat_zone().recou_zone(), 0.05f);
  }

  for (const std::string v :
       {"29122002", "30122002", "01012003", "07012003", "08012003", "09012003", "10012003", "03022003", "04022003",
        "23022003", "24022003", "17032003", "18032003", "24032003", "25032003", "14042003", "15042003", "16042003",
        "26062006", "25092006", "26092006", "16012007"}) {
    SCOPED_TRACE(v);
    const Ancien a{v};
    std::string o = a.debutNoeud(0.5f, true);
    if (a.apres("09012003")) o += a.contenu(r, 0.75f, {});
    o += a.tag(0) + a.couture(*r.couture_fille());
    o += a.feuille(A, 0.1f, {"Dacron", "Mylar"}) + a.feuille(B, 0.2f, {"Kevlar"});
    o += a.layers(a.feuille(feuilleVide, 0.3f, {}));

    VoileZones autre(t_moule::plan);
    t_arbre_zones& lu = autre.racine(kPlanPanneaux);
    lire(lu, o, v);
    EXPECT_TRUE(dialogues.calls().empty());
    ASSERT_NE(lu.branche_a(), nullptr);
    const t_arbre_zones& la = *lu.branche_a();
    const t_arbre_zones& lb = *lu.branche_b();
    EXPECT_EQ(la.identificateur(), "A_A");
    EXPECT_EQ(lu.reglages().f_orientation, 0.5f);
    EXPECT_EQ(la.reglages().f_orientation, 0.1f);
    EXPECT_EQ(lb.reglages().f_orientation, 0.2f);
    EXPECT_EQ(lu.angle_decalage_generatrice(), a.apres("09012003") ? 0.75f : angleNeuf);
    ASSERT_EQ(la.NbCoutures(), 1);
    EXPECT_EQ(dynamic_cast<const t_couture_Geo*>(&la.GetCouture(0)) != nullptr, a.apres("03022003"));
    EXPECT_EQ(dynamic_cast<const t_couture_Geo*>(lu.couture_fille()), nullptr);
    EXPECT_LT(normeVect3(difference3d(la.GetCouture(0).pointDeb(), A.GetCouture(0).pointDeb())), 1e-4f);
    EXPECT_LT(normeVect3(difference3d(lu.couture_fille()->pointFin(), r.couture_fille()->pointFin())), 1e-4f);
    const bool nouveau = a.apres("29122002");
    EXPECT_EQ(la.angle_decalage_generatrice(), nouveau ? 0.25f : angleNeuf);
    // The old content form leaves the mesher as the node had it.
    const t_methode_maillage methode = !nouveau              ? feuilleVide.MethodeMailleur()
                                       : a.apres("24032003") ? static_cast<t_methode_maillage>(2)
                                                             : t_methode_maillage::MAILLAGE_ORTHOGONAL;
    EXPECT_EQ(la.MethodeMailleur(), methode);
    EXPECT_EQ(la.TypeDelimitationPanneauPourPose(), a.apres("18032003") ? 2 : 0);
    const t_listeInfoPanneau& infos = la.panneaux().f_liste_infosPanneaux;
    ASSERT_EQ(infos.Count(), 2);
    EXPECT_EQ(infos.GetInfo(1).f_GroupeTissu, a.apres("17032003") ? "Mylar" : "");
    EXPECT_EQ(infos.GetInfo(1).f_positionDroitFil,
              a.apres("17032003") ? t_positionDroitFil::PDF_MILIEU
                                  : A.panneaux().f_liste_infosPanneaux.GetInfo(1).f_positionDroitFil);
    EXPECT_EQ(lb.panneaux().f_liste_infosPanneaux.GetInfo(0).f_GroupeTissu, a.apres("17032003") ? "Kevlar" : "");
    ASSERT_EQ(lu.Layers().Count(), a.apres("14042003") ? 1 : 0);
    EXPECT_EQ(lu.reglages().f_alias_utilisateur, a.apres("02052004") ? "Vieille" : "");
    EXPECT_EQ(la.reglages().f_FootHemming, a.apres("30112005") ? 0.04f : t_reglagesZone{}.f_FootHemming);
    EXPECT_EQ(la.RemoveBroadseams(), a.apres("01052005"));
    EXPECT_EQ(la.reglages().f_adjustSeamEnd, a.apres("31052006"));
    EXPECT_EQ(la.reglages().f_SeamAdjustementThreshold,
              a.apres("31052006") ? 0.07f : t_reglagesZone{}.f_SeamAdjustementThreshold);
    if (lu.Layers().Count() == 1) {
      EXPECT_EQ(lu.Layers().GetArbre(0).reglages().f_orientation, 0.3f);
    }
  }
}

// Settings written for 30/11/2005 hold position, group, the cross-cut flag
// and the film values; read for the same day the rest takes the reader's
// values.
TEST(FluxAncien, PanelSettingsOf30112005) {
  t_infoPanneau s;
  s.f_positionDroitFil = t_positionDroitFil::PDF_FIN;
  s.f_directionDroitFil = 3;
  s.f_offsetAngleDroitFil = 0.2f;
  s.f_GroupeTissu = "Dacron";
  s.f_InBrannvikXCutScript = true;
  s.f_FilmWidth = 1.5f;
  s.f_FlipPanel = true;
  s.f_QtyPanel = 4;
  std::ostringstream o(std::ios::binary);
  s.EcrireSurStream(o, V("30112005"));
  EXPECT_EQ(o.str().size(), 4u + 256 + 1 + 4 * 4);
  std::istringstream in(o.str());
  const t_infoPanneau lu = t_infoPanneau::LoadFromStream(in, V("30112005"));
  EXPECT_EQ(in.tellg(), static_cast<std::streampos>(o.str().size()));
  EXPECT_EQ(lu.f_positionDroitFil, t_positionDroitFil::PDF_FIN);
  EXPECT_EQ(lu.f_GroupeTissu, "Dacron");
  EXPECT_TRUE(lu.f_InBrannvikXCutScript);
  EXPECT_EQ(lu.f_FilmWidth, 1.5f);
  EXPECT_EQ(lu.f_directionDroitFil, 0);
  EXPECT_FALSE(lu.f_FlipPanel);
  EXPECT_EQ(lu.f_QtyPanel, 1);
  EXPECT_EQ(lu.f_offsetAngleDroitFil, 0.0f);
}

// ---------------------------------------------------------------------------
// Material groups of the tree

TEST_F(Flux, MaterialGroupsInUseAreUpperCasedAndUnique) {
  std::vector<std::string> groupes{"DACRON"};
  r.RemplirListeMaterialGroups(&groupes);
  // The root and A are cut: only the leaves' panels count (A_B's from its
  // script), then the layer's.
  EXPECT_EQ(groupes,
            (std::vector<std::string>{"DACRON", "LAYER0", "LAYER1", "MYLAR ", "KEVLAR", "PATCH", "SCRIPTED", ""}));
  r.RemplirListeMaterialGroups(nullptr);
}

TEST_F(Flux, RenamingMaterialGroups) {
  t_arbre_zones& AA = *r.branche_a()->branche_a();
  t_arbre_zones& AB = *r.branche_a()->branche_b();
  r.RemplacerMaterialGroups("MYLAR", "Mylar2", false, true, false);
  EXPECT_EQ(AA.panneaux().f_liste_infosPanneaux.GetInfo(1).f_GroupeTissu, "Mylar2");
  EXPECT_EQ(AA.panneaux().f_liste_infosPanneaux.GetInfo(0).f_GroupeTissu, "Dacron");
  r.RemplacerMaterialGroups("PATCH", "P2", false, true, false);
  EXPECT_EQ(AA.patches().f_liste_infosPatchesInternes.GetInfo(0).f_GroupeTissu, "Patch");
  r.RemplacerMaterialGroups("PATCH", "P2", false, false, true);
  EXPECT_EQ(AA.patches().f_liste_infosPatchesInternes.GetInfo(0).f_GroupeTissu, "P2");
  r.RemplacerMaterialGroups("SCRIPTED", "S2", false, false, true);
  EXPECT_EQ(AB.scriptDecoupe().GetBloc(0)->f_groupeTissu, "Scripted");
  r.RemplacerMaterialGroups("SCRIPTED", "S2", false, true, false);
  EXPECT_EQ(AB.scriptDecoupe().GetBloc(0)->f_groupeTissu, "S2");
  r.RemplacerMaterialGroups("", "Tout", true, true, false);
  EXPECT_EQ(AA.panneaux().f_liste_infosPanneaux.GetInfo(0).f_GroupeTissu, "Tout");
  EXPECT_EQ(r.Layers().GetArbre(0).panneaux().f_liste_infosPanneaux.GetInfo(1).f_GroupeTissu, "Tout");
  EXPECT_EQ(AB.scriptDecoupe().GetBloc(0)->f_groupeTissu, "Tout");
  EXPECT_EQ(AA.patches().f_liste_infosPatchesInternes.GetInfo(0).f_GroupeTissu, "P2");
}

// ---------------------------------------------------------------------------
// The material group list

t_groupTissu groupe(const std::string& nom, const std::string& couleur = "Bleu") {
  return {nom, "Dacron 6", couleur, 0x7f5959};
}

std::string ecrireGroupes(const t_listeGroupTissu& l) {
  std::ostringstream o(std::ios::binary);
  l.ecrire_sur_stream(o, V(kCourante));
  return o.str();
}

TEST(GroupesTissu, RoundTripAndOldVersions) {
  t_listeGroupTissu l;
  l.Ajouter(groupe("Voile é"));
  l.Ajouter(groupe(std::string(300, 'N')));
  const std::string octets = ecrireGroupes(l);
  ASSERT_EQ(octets.size(), 4u + 2 * 772);
  std::istringstream in(octets);
  auto lu = t_listeGroupTissu::LoadFromStream(in, V(kCourante));
  ASSERT_EQ(lu->Count(), 2);
  EXPECT_EQ(lu->GetGroupe(0), groupe("Voile é"));
  EXPECT_EQ(lu->GetGroupe(1).nom, std::string(255, 'N'));
  // The colour name is kept only after 10/10/2011.
  std::istringstream ancien(octets);
  auto sansCouleur = t_listeGroupTissu::LoadFromStream(ancien, V("10102011"));
  EXPECT_EQ(sansCouleur->GetGroupe(0), groupe("Voile é", ""));
  // Up to 13/03/2003 no list is stored: nothing read.
  std::istringstream vieux(octets);
  EXPECT_EQ(t_listeGroupTissu::LoadFromStream(vieux, V("13032003"))->Count(), 0);
  EXPECT_EQ(vieux.tellg(), 0);
}

TEST(GroupesTissu, CutOrOversizedListsAreRefused) {
  t_listeGroupTissu l;
  l.Ajouter(groupe("A"));
  l.Ajouter(groupe("B"));
  const std::string octets = ecrireGroupes(l);
  for (std::size_t n : {0u, 3u, 4u, 260u, 775u, 776u, 1547u}) {
    SCOPED_TRACE(n);
    std::istringstream in(octets.substr(0, n));
    EXPECT_THROW(t_listeGroupTissu::LoadFromStream(in, V(kCourante)), ErreurGroupeTissu);
    EXPECT_EQ(in.tellg(), 0);
  }
  std::istringstream enorme(std::string("\xff\xff\xff\x7f", 4) + octets.substr(4));
  EXPECT_THROW(t_listeGroupTissu::LoadFromStream(enorme, V(kCourante)), ErreurGroupeTissu);
  std::istringstream date(octets);
  EXPECT_THROW(t_listeGroupTissu::LoadFromStream(date, V("1x032003")), ErreurGroupeTissu);
}

TEST(GroupesTissu, SearchesComparisonsAndUniqueNames) {
  t_listeGroupTissu l;
  l.Ajouter(groupe("Dacron"));
  l.Ajouter(groupe("Éte"));
  l.Ajouter(groupe("G_"));
  EXPECT_EQ(l.indexGroupe("DACRON"), 0);
  EXPECT_EQ(l.indexGroupe("éTE"), 1);
  EXPECT_EQ(l.indexGroupe("Mylar"), -1);
  EXPECT_TRUE(l.IsEqual(0, {" dacron ", "DACRON 6", "bleu", 0x7f5959}));
  EXPECT_FALSE(l.IsEqual(0, {"Dacron", "Dacron 6", "Bleu", 0x7f595a}));
  EXPECT_FALSE(l.IsEqual(0, {"Dacron", "Dacron 7", "Bleu", 0x7f5959}));
  EXPECT_FALSE(l.IsEqual(5, groupe("Dacron")));
  EXPECT_EQ(l.TrouveNomGroupUnique("Dacron"), "Dacron_");
  EXPECT_EQ(l.TrouveNomGroupUnique("g"), "g__");
  l.SetGroupe(7, groupe("Fin"));
  EXPECT_EQ(l.Count(), 4);
  l.supprimer(0);
  EXPECT_EQ(l.indexGroupe("Dacron"), -1);
  EXPECT_THROW(l.supprimer(4), std::out_of_range);
}

// ---------------------------------------------------------------------------
// Through the sail file

// The sail's block owners: plans on real zone trees, material groups, fake
// properties.
class BlocsVoile : public t_blocsZones {
 public:
  using t_blocsZones::t_blocsZones;
  std::unique_ptr<t_partieVoile> creerProprietesVoile() override {
    return std::make_unique<essai_blocs::t_partieEssai>("properties", "");
  }
  std::unique_ptr<t_partieVoile> LoadPropFromStream(std::istream& p_stream, const t_chaine8&) override {
    return essai_blocs::t_partieEssai::lire("properties", p_stream);
  }
};

struct VoileFichier {
  t_fabriqueArbreZones fabrique;
  BlocsVoile blocs{fabrique};
  essai_plans::VoilePlans voile;
  std::vector<std::unique_ptr<t_plan_de_coupe>> plans;
  void tenir(std::unique_ptr<t_partieVoile> p_partie) {
    plans.push_back(partieVoileEn<t_plan_de_coupe>(std::move(p_partie)));
    voile.tenir(plans.back().get());
  }
  t_arbre_zones& racine(std::size_t i) { return racineArbreZones(*plans[i]); }
};

std::string ecrirePlan(const t_plan_de_coupe& p) {
  std::ostringstream o(std::ios::binary);
  p.ecrire_sur_stream(o, V(kCourante));
  return o.str();
}

TEST(FluxFichier, FivePlansWithRealTreesAndTheGroupsThroughTheContainer) {
  VoileFichier s;
  for (const int type : essai_plans::kOrdrePlans) s.tenir(s.blocs.creerPlanDeCoupe(&s.voile, type));
  for (std::size_t i = 0; i < s.plans.size(); ++i) {
    t_arbre_zones& r = s.racine(i);
    const t_vect2 o = r.Getcontour().Projeter_Point3d_Sur_PlanRef({2.0f, 3.0f, 0.0f});
    r.ajouter_couture(coutureLe(r, o, {1.0f, 0.2f * static_cast<float>(i)}, 0.0f));
    if (i == 1) r.Couper_Zone(coutureLe(r, o, {0.0f, 1.0f}, 0.0f), 0.02f);
  }
  t_listeGroupTissu groupes;
  groupes.Ajouter(groupe("Dacron"));
  t_fluxKVMemoire flux;
  {
    t_streamKV kv(flux, &s.voile, "", &s.blocs);
    for (const auto& p : s.plans) kv.setPlanDeCoupe(TypeBlocPlanDeCoupe(p->Type_Plan()), p.get());
    kv.SetListeGroupTissu(&groupes);
  }
  VoileFichier lue;
  t_fluxKVMemoire copie(flux.octets());
  t_streamKV kv(copie, &lue.voile, "", &lue.blocs);
  for (const int type : essai_plans::kOrdrePlans) lue.tenir(kv.getPlanDeCoupe(TypeBlocPlanDeCoupe(type)));
  for (std::size_t i = 0; i < s.plans.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string relu = ecrirePlan(*lue.plans[i]);
    const std::string source = ecrirePlan(*s.plans[i]);
    // The cut plan's branches are rebuilt on this mould's triangles: their
    // seams come back within a few units in the last place.
    if (i == 1) {
      EXPECT_EQ(relu.size(), source.size());
    } else {
      EXPECT_TRUE(memesOctets(relu, source));
    }
    EXPECT_EQ(lue.racine(i).NbCoutures(), s.racine(i).NbCoutures());
  }
  EXPECT_EQ(lue.racine(1).branche_b()->identificateur(), "A_B");
  EXPECT_EQ(lue.racine(1).branche_a()->NbCoutures(), s.racine(1).branche_a()->NbCoutures());
  EXPECT_EQ(*partieVoileEn<t_listeGroupTissu>(kv.ListeGroupTissu()), groupes);
}

}  // namespace Unit_kv_zonesFluxTest


namespace Unit_kv_zonesFluxTest {

// The cutting-plan sail's flat mould (an outline of some 600 points) with
// its battens plan, and a new panels plan of it at each call: its root.
struct t_voilePlans {
  t_fabriqueArbreZones fabrique;
  essai_plans::VoilePlans voile;
  t_plan_de_coupe lattes{&voile, kPlanLattes, fabrique};
  std::vector<std::unique_ptr<t_plan_de_coupe>> plans;

  t_voilePlans() { voile.tenir(&lattes); }
  t_arbre_zones& nouvelleRacine() {
    plans.push_back(std::make_unique<t_plan_de_coupe>(&voile, kPlanPanneaux, fabrique));
    voile.tenir(plans.back().get());
    return racineArbreZones(*plans.back());
  }
};

// A zone tree input the fuzzer found, kept among the target's reproducers:
// its selector byte, its date tag (eight bytes), then the record, which may
// run on past the tree.
std::string reproducteur(const std::string& p_nom) {
  const std::filesystem::path fichier =
      std::filesystem::path(__FILE__).parent_path() / "../../fuzz/reproducers/zone_tree" / p_nom;
  std::ifstream in(fichier, std::ios::binary);
  EXPECT_TRUE(in) << fichier;
  std::string entree((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_GT(entree.size(), 9u) << fichier;
  return entree;
}

// A seam end is kept as a Single ratio of its corner segment, placed on
// reading and measured again on writing. On the cutting-plan sail's flat
// mould (an outline of some 600 points) a seam across the root at 2/3 of
// its corner segment is not a fixed point of the two: it moves by a step of
// the Single at each trip, never more.
TEST(FluxPrecision, SeamEndsMoveNoMoreThanASingleStepPerTrip) {
  t_voilePlans voile;
  t_arbre_zones& r = voile.nouvelleRacine();
  const t_vect2 o = r.Getcontour().Projeter_Point3d_Sur_PlanRef({2.0f, 3.0f, 0.0f});
  r.ajouter_couture(coutureLe(r, o, {1.0f, 0.5f}, 0.0f));
  const t_vect3 debut = r.GetCouture(0).pointDeb();
  std::string octets = ecrire(r);
  float ratio = 0.0f;
  for (int trajet = 1; trajet <= 6; ++trajet) {
    SCOPED_TRACE(trajet);
    t_arbre_zones& lu = voile.nouvelleRacine();
    lire(lu, octets);
    const t_couture& c = lu.GetCouture(0);
    if (trajet > 1) {
      EXPECT_LE(std::fabs(c.DispoContraintes().ratioP1 - ratio), 2 * std::numeric_limits<float>::epsilon());
    }
    ratio = c.DispoContraintes().ratioP1;
    EXPECT_LT(normeVect3(difference3d(c.pointDeb(), debut)), 1e-6f * static_cast<float>(trajet + 1));
    octets = ecrire(lu);
  }
}

// The least and greatest coordinate of p along one axis.
std::pair<float, float> etendue(const t_polygone_3d& p, float t_vect3::*p_axe) {
  float a = p[0].*p_axe, b = p[0].*p_axe;
  for (const t_vect3& v : p) {
    a = std::min(a, v.*p_axe);
    b = std::max(b, v.*p_axe);
  }
  return {a, b};
}

// An overlap case: the mould, and the seam kept in the zone plane or laid
// on the mould.
struct t_casRecou {
  const char* nom;
  t_moule moule;
  bool surMoule;
};

// The panels tree z saved and read into p_cible's; saving it again gives
// the same bytes.
t_arbre_zones& rouvrir(const t_arbre_zones& z, VoileZones& p_cible) {
  const std::string octets = ecrire(z);
  t_arbre_zones& lu = p_cible.racine(kPlanPanneaux);
  lire(lu, octets);
  EXPECT_TRUE(memesOctets(ecrire(lu), octets));
  return lu;
}

// A zone cut with an overlap gives each branch half of it beyond the zone
// seam, as cut and reopened alike. The record keeps no anchoring flag: a
// zone seam placed in the zone plane is read back laid on the mould.
TEST(FluxRecouvrement, EachBranchOfACutTakesHalfTheOverlapAsCutAndReopened) {
  const float r = 0.3f;
  for (const t_casRecou c : {t_casRecou{"plane, seam in the plane", t_moule::plan, false},
                        t_casRecou{"plane, seam on the mould", t_moule::plan, true},
                        t_casRecou{"cylinder, seam in the plane", t_moule::cylindre, false}}) {
    SCOPED_TRACE(c.nom);
    VoileZones source(c.moule);
    t_arbre_zones& z = source.racine(kPlanPanneaux);
    // Across the middle of the sail from foot to head: x = 1.5 on the plane.
    const t_vect2 pied = z.Getcontour().Projeter_Point3d_Sur_PlanRef(essai::f3(source.F(0.0, 0.5)));
    const t_vect2 tete = z.Getcontour().Projeter_Point3d_Sur_PlanRef(essai::f3(source.F(1.0, 0.5)));
    z.Couper_Zone(coutureLe(z, pied, difference2d(pied, tete), 0.0f, c.surMoule), r);
    VoileZones cible(c.moule);
    t_arbre_zones& lu = rouvrir(z, cible);

    for (t_arbre_zones* t : {&z, &lu}) {
      SCOPED_TRACE(t == &z ? "as cut" : "reopened");
      for (t_arbre_zones* b : {t->branche_a(), t->branche_b()}) {
        // The overlap line's two crossings with the outline join the corners.
        const t_contour_zone& k = b->contour_Non_Flat_zone();
        EXPECT_EQ(k.indices_coinsAvecRecou().Count(), k.indices_coins().Count() + 2) << b->identificateur();
      }
      if (c.moule != t_moule::plan) continue;
      const auto [a0, a1] = etendue(t->branche_a()->contour_Non_Flat_zone().polygone(), &t_vect3::x);
      const auto [b0, b1] = etendue(t->branche_b()->contour_Non_Flat_zone().polygone(), &t_vect3::x);
      EXPECT_NEAR(a0, 0.0f, 1e-4f);
      EXPECT_NEAR(a1, 1.5f + r / 2, 1e-4f);
      EXPECT_NEAR(b0, 1.5f - r / 2, 1e-4f);
      EXPECT_NEAR(b1, 3.0f, 1e-4f);
    }
    EXPECT_TRUE(z.branche_a()->contour_Non_Flat_zone().polygone().IsSimilar(
        lu.branche_a()->contour_Non_Flat_zone().polygone(), 1e-4f));
    EXPECT_TRUE(z.branche_b()->contour_Non_Flat_zone().polygone().IsSimilar(
        lu.branche_b()->contour_Non_Flat_zone().polygone(), 1e-4f));
  }
}

// A panel seam placed with an overlap gives each of its two panels half of
// it beyond the seam, as placed and reopened alike, also when it was placed
// in the zone plane (the record reads it back laid on the mould). On both
// moulds the height runs along y and the seam across the sail at one
// height, so each panel's overlap edge lies at that height plus or minus
// r / 2.
TEST(FluxRecouvrement, APanelSeamGivesEachPanelHalfTheOverlapAsPlacedAndReopened) {
  const float r = 0.2f;
  const double s = 0.4;  // the seam's height as a fraction of the sail's
  for (const t_casRecou c : {t_casRecou{"plane, seam in the plane", t_moule::plan, false},
                        t_casRecou{"plane, seam on the mould", t_moule::plan, true},
                        t_casRecou{"cylinder, seam in the plane", t_moule::cylindre, false},
                        t_casRecou{"cylinder, seam on the mould", t_moule::cylindre, true}}) {
    SCOPED_TRACE(c.nom);
    VoileZones source(c.moule);
    t_arbre_zones& z = source.racine(kPlanPanneaux);
    const t_vect2 guindant = z.Getcontour().Projeter_Point3d_Sur_PlanRef(essai::f3(source.F(s, 0.0)));
    const t_vect2 chute = z.Getcontour().Projeter_Point3d_Sur_PlanRef(essai::f3(source.F(s, 1.0)));
    z.ajouter_couture(coutureLe(z, guindant, difference2d(chute, guindant), r, c.surMoule));
    const float y = essai::f3(source.F(s, 0.5)).y;
    VoileZones cible(c.moule);
    t_arbre_zones& lu = rouvrir(z, cible);

    for (t_arbre_zones* t : {&z, &lu}) {
      SCOPED_TRACE(t == &z ? "as placed" : "reopened");
      ASSERT_EQ(t->NbCoutures(), 1);
      auto p0 = etendue(t->GetcontoursInternes3D(0), &t_vect3::y);
      auto p1 = etendue(t->GetcontoursInternes3D(1), &t_vect3::y);
      if (p0.first > p1.first) std::swap(p0, p1);  // p0 the lower panel
      EXPECT_NEAR(p0.second, y + r / 2, 2e-3f);
      EXPECT_NEAR(p1.first, y - r / 2, 2e-3f);
    }
    for (int i = 0; i < 2; ++i) {
      EXPECT_TRUE(z.GetcontoursInternes3D(i).IsSimilar(lu.GetcontoursInternes3D(i), 1e-4f)) << i;
    }
  }
}

}  // namespace Unit_kv_zonesFluxTest

namespace Unit_kv_zonesFluxTest {

// Trees found by the fuzzer, read and written again: each writes the same
// bytes. In the first the mesher seams of the zones end on corner segments
// of no length, where an end has several readings of one place; in the
// second a seam's fixed angle is NaN, which places nothing, while the angle
// measured along the outline would move the other end.
TEST(FluxTrouve, TreesFoundByTheFuzzerWriteTheSameBytesAgain) {
  for (const char* nom : {"seam_end_on_a_corner_segment_of_no_length", "seam_fixed_angle_read_as_nan_placing_nothing"}) {
    SCOPED_TRACE(nom);
    const std::string entree = reproducteur(nom);
    ASSERT_GT(entree.size(), 9u);
    const std::string v = entree.substr(1, 8);
    ScriptedDialogs dialogues;  // their seams' corners are out of range: the reader says so
    ScopedDialogs installes(dialogues);
    t_voilePlans voile;
    const auto relire = [&](const std::string& p_octets) {
      t_arbre_zones& r = voile.nouvelleRacine();
      std::istringstream octets(p_octets);  // the fuzzer's input runs on past the record
      r.Lire_Stream(octets, V(v), nullptr);
      return ecrire(r, v);
    };
    const std::string premier = relire(entree.substr(9));
    const std::string second = relire(premier);
    EXPECT_TRUE(memesOctets(second, premier));
  }
}

// Trees whose cutting scripts lay more seams in all than a layout holds
// (kNbCouturesScriptsMax) are refused whole, the stream put back and the
// tree as it was: none of their zones is laid short. One whose branch B
// was laid first, branch A's script then stopped at the bound (read in
// its order, A would lay its 300 seams and B only 100 of its 200), and
// one of 500 seams saved before there was a bound (read, 400 of them).
TEST(FluxTrouve, TreesWhoseScriptsLayPastTheBoundAreRefusedWhole) {
  for (const char* nom : {"zone_tree_two_zones_laid_leech_first_past_400_seams_reopen_moves_100_seams",
                          "zone_tree_of_500_script_seams_saved_before_the_bound_reads_400"}) {
    SCOPED_TRACE(nom);
    const std::string entree = reproducteur(nom);
    ASSERT_GT(entree.size(), 9u);
    const std::string v = entree.substr(1, 8);
    ScriptedDialogs dialogues;
    ScopedDialogs installes(dialogues);
    t_voilePlans voile;
    t_arbre_zones& r = voile.nouvelleRacine();
    const std::string avant = ecrire(r, v);
    std::istringstream in(entree.substr(9));
    try {
      r.Lire_Stream(in, V(v), nullptr);
      ADD_FAILURE() << "read, its branches holding " << r.branche_a()->NbCoutures() << " and "
                    << r.branche_b()->NbCoutures() << " seams";
    } catch (const ErreurBorneArbreZones& e) {
      // Not damage: the numbers, not the byte.
      EXPECT_NE(std::string(e.what()).find("more than the 400 a layout holds"), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).find("unreadable"), std::string::npos) << e.what();
      EXPECT_GT(e.refus.demandees + e.refus.autres, t_arbre_zones::kNbCouturesScriptsMax);
      EXPECT_GT(e.lieu(), 0);
    }
    EXPECT_EQ(in.tellg(), std::streampos(0));
    EXPECT_TRUE(memesOctets(ecrire(r, v), avant));
  }
}

}  // namespace Unit_kv_zonesFluxTest

namespace Unit_kv_zonesFluxTest {

// The ends of a split zone's seam in the zone's plane.
std::pair<t_vect2, t_vect2> boutsCoutureFille(const t_arbre_zones& z) {
  const t_couture* c = z.couture_fille();
  if (c == nullptr) return {};
  return {vect3VersVect2(c->courbe().Point_a(0.0f)), vect3VersVect2(c->courbe().Point_a(1.0f))};
}

// A tree's record read into the root of a new panels plan of a sail, and
// written again: three trips. The split root's seam is where it was after
// each, and at the first reading where it was written from (p_source).
void splitSeamStaysOverThreeTrips(std::string p_octets, const std::string& p_version,
                                  const std::function<t_arbre_zones&()>& p_nouvelleRacine,
                                  const t_arbre_zones* p_source = nullptr) {
  std::pair<t_vect2, t_vect2> avant;
  if (p_source != nullptr) avant = boutsCoutureFille(*p_source);
  for (int trajet = 0; trajet <= 3; ++trajet) {
    SCOPED_TRACE(trajet);
    t_arbre_zones& r = p_nouvelleRacine();
    std::istringstream in(p_octets);  // the fuzzer's input runs on past the record
    r.Lire_Stream(in, V(p_version), nullptr);
    ASSERT_TRUE(r.ZoneRefendue());
    ASSERT_NE(r.couture_fille(), nullptr);
    const std::pair<t_vect2, t_vect2> bouts = boutsCoutureFille(r);
    if (trajet > 0 || p_source != nullptr) {
      EXPECT_LT(distance2d(bouts.first, avant.first), 1e-5f);
      EXPECT_LT(distance2d(bouts.second, avant.second), 1e-5f);
    }
    avant = bouts;
    p_octets = ecrire(r, p_version);
  }
}

// A split zone lays its seams on its developed outline, which takes the
// hems of its tree's root. Read into a plan, the tree's split seams are
// placed on the outline of the hems read, not on one developed with the
// hems of the tree the plan held before: a save and a read leave them
// where they were, trip after trip. Two trees found by the fuzzer, whose
// split seam runs along an outline edge made 0.03 longer than the mould's
// by its hem, and a split root with a leech hem cut across.
TEST(FluxRefendue, SplitSeamsOfATreeWithHemsStayWhereTheyWereOverThreeTrips) {
  ScriptedDialogs dialogues;
  ScopedDialogs installes(dialogues);
  for (const char* nom : {"split_seam_along_its_outline_edge_moves_on_each_save",
                          "split_seam_along_its_top_edge_moves_on_each_save"}) {
    SCOPED_TRACE(nom);
    const std::string entree = reproducteur(nom);
    ASSERT_GT(entree.size(), 9u);
    t_voilePlans voile;
    splitSeamStaysOverThreeTrips(entree.substr(9), entree.substr(1, 8),
                                 [&]() -> t_arbre_zones& { return voile.nouvelleRacine(); });
  }
  SCOPED_TRACE("a split root with a leech hem");
  VoileZones source(t_moule::plan);
  t_arbre_zones& z = source.racine(kPlanPanneaux);
  z.SetLeechHemming(0.03f);
  z.SetZoneRefendue(true);
  const t_vect2 M = z.Getcontour().Getpolygone_projete().BaryCentre();
  z.Couper_Zone(coutureLe(z, M, {1.0f, 0.2f}, 0.0f), 0.0f);
  std::vector<std::unique_ptr<VoileZones>> cibles;
  splitSeamStaysOverThreeTrips(ecrire(z), essai_flux_arbre::kCourante, [&]() -> t_arbre_zones& {
    cibles.push_back(std::make_unique<VoileZones>(t_moule::plan));
    return cibles.back()->racine(kPlanPanneaux);
  }, &z);
}


// The ends of a zone's seams.
std::vector<std::pair<t_vect3, t_vect3>> boutsCoutures(const t_arbre_zones& z) {
  std::vector<std::pair<t_vect3, t_vect3>> r;
  for (int i = 0; i < z.NbCoutures(); ++i) r.emplace_back(z.GetCouture(i).pointDeb(), z.GetCouture(i).pointFin());
  return r;
}

// A panel is laid flat triangle by triangle between its seam lines: across
// it the cylinder is taken by its chord. What an arc of angle a and radius
// r loses to its chord.
double ecartCorde(double r, double a) { return r * (a - 2 * std::sin(a / 2)); }

// The overlap every seam of the child's script is given.
constexpr float kRecouvrementBloc = 0.03f;
// The width search takes a panel up to this much narrower than its block's
// width; on a plane it lands on it.
constexpr float kToleranceLargeur = 1e-3f;

// One sub-zone case: the mould; whether branch A is split; the luff hem;
// the child's parallel script (its kind and panel width); the heights in
// A's plane A is cut at, then cut again at (turned up by angle degrees
// about the point pivot of A's width from its luff); the child's extent
// across its seams by the closed form (none when negative), and to what;
// the foot and leech hems; whether the closed form gives its panels'
// widths (its seams straight lines where it is unrolled).
struct t_casFille {
  std::string nom;
  t_moule moule;
  bool refendue;
  float ourletGuindant, largeur;
  T_TypeDecoupe sens;
  float y1, y2;
  float angle;
  double etendue, tolEtendue;
  float pivot = 0.0f;
  float ourletBordure = 0.0f, ourletChute = 0.0f;
  bool largeurs = true;
};

std::unique_ptr<T_BlocScriptDecoupe> blocParallele(T_TypeDecoupe p_sens, float p_largeur) {
  auto b = std::make_unique<T_BlocScriptDecoupe>();
  b->f_typeDecoupe = p_sens;
  b->f_largeurPanneau = p_largeur;
  b->f_recouvrement = kRecouvrementBloc;
  return b;
}

// A's zone seam across it at y, or turned up by p_degres about the point
// p_pivot of its width from its luff there.
std::unique_ptr<t_couture> coupeA(t_arbre_zones& A, float y, float p_degres, float p_pivot, bool p_surMoule,
                                   const t_vect3& p_decalage) {
  t_vect2 M = A.Getcontour().Projeter_Point3d_Sur_PlanRef(somme3d(t_vect3{1.0f, y, 0.0f}, p_decalage));
  if (p_degres == 0.0f) return coutureLe(A, M, {1.0f, 0.0f}, 0.0f, p_surMoule);
  const t_polygone_2d& P = A.Getcontour().Getpolygone_projete();
  float x0 = P[0].x, x1 = P[0].x;
  for (const t_vect2& p : P) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
  }
  M.x = x0 + p_pivot * (x1 - x0);
  const float a = p_degres * std::numbers::pi_v<float> / 180.0f;
  return coutureLe(A, M, {std::cos(a), std::sin(a)}, 0.0f, p_surMoule);
}

// The case's tree: the root cut along the mould's middle generator (x = 1.5
// on the plane), its branch A split (or not) and laid by a script, the
// root's luff hemmed, A's script emptied, A cut across, its first branch
// laid by the parallel script, then A cut again lower. The zone seams lie
// on a curved mould as the program lays every seam, in the zone plane on
// the plane as the tree the fault was seen in.
// p_decalage: where the mould was moved to.
void construireFille(t_arbre_zones& r, const essai::Fonction& F, const t_casFille& c, bool surMoule,
                     const t_vect3& p_decalage = {}) {
  const t_vect2 pied = r.Getcontour().Projeter_Point3d_Sur_PlanRef(essai::f3(F(0.0, 0.5)));
  const t_vect2 tete = r.Getcontour().Projeter_Point3d_Sur_PlanRef(essai::f3(F(1.0, 0.5)));
  r.Couper_Zone(coutureLe(r, pied, difference2d(pied, tete), 0.0f, surMoule), 0.0f);
  t_arbre_zones& A = *r.branche_a();
  A.SetZoneRefendue(c.refendue);
  A.scriptDecoupe().Ajouter(blocParallele(T_TypeDecoupe::TD_VerticalGD, 0.3f));
  A.Script_reconstruire_selon_script(false);
  r.SetLuffHemming(c.ourletGuindant);
  if (c.ourletBordure > 0.0f) r.SetFootHemming(c.ourletBordure);
  if (c.ourletChute > 0.0f) r.SetLeechHemming(c.ourletChute);
  A.scriptDecoupe().Vider();
  A.Script_reconstruire_selon_script(false);
  A.Couper_Zone(coupeA(A, c.y1, 0.0f, 0.0f, surMoule, p_decalage), 0.0f);
  A.branche_a()->scriptDecoupe().Ajouter(blocParallele(c.sens, c.largeur));
  A.branche_a()->Script_reconstruire_selon_script(false);
  A.Couper_Zone(coupeA(A, c.y2, c.angle, c.pivot, surMoule, p_decalage), 0.0f);
}

// Where a point lies where the child's seams are straight lines: in its
// plane when it is flat or on the plane, else on the cylinder unrolled (the
// arc about its axis, the height along it).
t_vect2 deplie(t_arbre_zones& z, const t_vect3& p, const t_casFille& c) {
  if (c.refendue || c.moule == t_moule::plan) return z.Getcontour().Projeter_Point3d_Sur_PlanRef(p);
  return {static_cast<float>(essai_coutures::kCylR) * std::atan2(p.x, p.z), p.y};
}

// Every corner and overlap corner of a zone's panels, in order.
std::vector<t_vect3> coinsPanneaux(t_arbre_zones& z) {
  std::vector<t_vect3> coins;
  for (int p = 0; p < z.NbPanneaux(); ++p) {
    for (const t_polygone_3d* k : {&z.GetcoinsInternes3D(p), &z.GetcoinsInternes3DAvecRecou(p)}) {
      coins.insert(coins.end(), k->begin(), k->end());
    }
  }
  return coins;
}

// The case's mould: a sphere piece of radius p_rayonSphere instead of the
// case's when it is given.
std::unique_ptr<VoileZones> voileDe(const t_casFille& c, double p_rayonSphere) {
  if (p_rayonSphere > 0) return std::make_unique<VoileZones>(essai::sphere(p_rayonSphere, 1.2, 1.2));
  return std::make_unique<VoileZones>(c.moule);
}

// On a sphere, which no closed form develops, only where the seams and
// panel corners read back; so where the closed form gives no widths.
void verifierFille(const t_casFille& c, double p_rayonSphere = 0) {
  const bool sphere = p_rayonSphere > 0;
  const std::unique_ptr<VoileZones> voile = voileDe(c, p_rayonSphere);
  VoileZones& source = *voile;
  t_arbre_zones& r = source.racine(kPlanPanneaux);
  construireFille(r, source.F, c, sphere || c.moule != t_moule::plan);
  t_arbre_zones& AA = *r.branche_a()->branche_a();
  const auto tenus = boutsCoutures(AA);
  ASSERT_GE(tenus.size(), 1u);
  const std::vector<t_vect3> coinsTenus = coinsPanneaux(AA);

  // On the mould the seams read back are measured again, a few float steps
  // off: 5e-5 at most seen.
  const float tolTrajet = c.refendue || (c.moule == t_moule::plan && !sphere) ? 1e-5f : 1e-4f;
  std::string octets = ecrire(r);
  for (int trajet = 1; trajet <= 3; ++trajet) {
    SCOPED_TRACE(trajet);
    const std::unique_ptr<VoileZones> voileLue = voileDe(c, p_rayonSphere);
    VoileZones& cible = *voileLue;
    t_arbre_zones& lu = cible.racine(kPlanPanneaux);
    lire(lu, octets);
    ASSERT_TRUE(lu.branche_a() != nullptr && lu.branche_a()->branche_a() != nullptr);
    const auto lus = boutsCoutures(*lu.branche_a()->branche_a());
    ASSERT_EQ(lus.size(), tenus.size());
    for (std::size_t i = 0; i < tenus.size(); ++i) {
      EXPECT_LT(distance3d(lus[i].first, tenus[i].first), tolTrajet) << "seam " << i;
      EXPECT_LT(distance3d(lus[i].second, tenus[i].second), tolTrajet) << "seam " << i;
    }
    const std::vector<t_vect3> coinsLus = coinsPanneaux(*lu.branche_a()->branche_a());
    ASSERT_EQ(coinsLus.size(), coinsTenus.size());
    for (std::size_t i = 0; i < coinsTenus.size(); ++i) {
      EXPECT_LT(distance3d(coinsLus[i], coinsTenus[i]), tolTrajet) << "corner " << i;
    }
    octets = ecrire(lu);
  }

  // A flat child's pieces lie in its plane: each overlap crossing with its
  // outline, on a side along x, y or 45 degrees, in 3D where it is in 2D.
  if (c.refendue) {
    t_contour_zone& plan = AA.Getcontour();
    for (int i = 0; i < AA.NbPanneaux(); ++i) {
      const t_polygone_2d& p2 = AA.GetcontoursInternes(i);
      const t_polygone_3d& p3 = AA.GetcontoursInternes3D(i);
      ASSERT_EQ(p2.Count(), p3.Count()) << "panel " << i;
      float ecart = 0.0f;
      for (int k = 0; k < p2.Count(); ++k) {
        ecart = std::max(ecart, distance2d(p2[k], plan.Projeter_Point3d_Sur_PlanRef(p3[k])));
      }
      EXPECT_LT(ecart, 1e-5f) << "panel " << i;
    }
  }

  if (sphere || !c.largeurs) return;

  // Each panel as cut, its overlaps (half a seam's on either side) and the
  // luff's hem on a first one against the luff, is the block's width; the
  // last takes what is left. A flat child lays its seams on the developed
  // outline, where the hem already is.
  const float w = c.largeur, rc = kRecouvrementBloc;
  const bool surMoule = !c.refendue && c.moule != t_moule::plan;
  const float tol = surMoule ? kToleranceLargeur : 1e-4f;
  // Across the first seam where the seams are straight (the cone's sector
  // leans its child's seams on its plane's axes), towards the block's last
  // seam.
  const t_vect2 d = difference2d(deplie(AA, tenus[0].first, c), deplie(AA, tenus[0].second, c));
  const t_vect2 m = multScalaire2d(t_vect2{-d.y, d.x}, 1.0f / normeVect2(d));
  const t_vect2 n0 = c.sens == T_TypeDecoupe::TD_VerticalGD ? t_vect2{1.0f, 0.0f} : t_vect2{0.0f, 1.0f};
  const t_vect2 n = produitScalaire2d(m, n0) > 0.0f ? m : multScalaire2d(m, -1.0f);
  const auto travers = [&](const t_vect3& p) { return produitScalaire2d(deplie(AA, p, c), n); };
  std::vector<float> q;
  for (const auto& [a, b] : tenus) {
    EXPECT_NEAR(travers(a), travers(b), tol) << "a seam along the block's direction";
    q.push_back(travers(a));
  }
  std::sort(q.begin(), q.end());
  const t_polygone_3d& contour = AA.Getcontour().polygone();
  float bord = std::numeric_limits<float>::max(), fin = std::numeric_limits<float>::lowest();
  for (const t_vect3& p : contour) {
    bord = std::min(bord, travers(p));
    fin = std::max(fin, travers(p));
  }
  // The first panel is against the luff when the child's side its seams
  // start from lies on it.
  const t_vect3 amure = essai::f3(source.F(0.0, 0.0));
  bool contreGuindant = true;
  for (const t_vect3& p : contour) {
    if (travers(p) - bord < kToleranceLargeur && std::hypot(p.x - amure.x, p.z - amure.z) > 1e-4f) {
      contreGuindant = false;
    }
  }
  const bool ourletDehors = !c.refendue && contreGuindant;
  EXPECT_NEAR(q[0] - bord, w - rc / 2 - (ourletDehors ? c.ourletGuindant : 0.0f), tol) << "the first panel";
  for (std::size_t i = 1; i < q.size(); ++i) EXPECT_NEAR(q[i] - q[i - 1], w - rc, tol) << "panel " << i;
  const float dernier = fin - q.back() + rc / 2;
  EXPECT_GT(dernier, rc / 2) << "the last panel";
  EXPECT_LE(dernier, w + tol) << "the last panel";
  if (c.etendue >= 0) {
    EXPECT_NEAR(fin - bord, c.etendue, c.tolEtendue) << "the child across its seams";
  }
}

// A child of a split zone laid by a parallel script, after its parent was
// cut again: the seams and panel corners held are where a save reads them
// back, trip after trip, and the seams where the block's width puts them.
// The parent's zone seam reads back a few float steps off the line it was
// held on, and the child's panels were measured differently on either side
// of that noise: an overlap crossing on the child's top edge placed by the
// wrong coordinate (with a luff hem, seams 2 to 6 read back 0.0135 lower),
// and the seam's end square to that edge taken or not as a node of the
// panel's end, which tilted its grain line (no hem, 0.3 wide). A panel
// with one end square to its seams and the other slanted (the child cut
// again along 45 degrees, the cone's sector) recorded its grain line from
// the overlap's corner at one end to the seam's end at the other, and was
// cut 0.015 narrower; a seam ending on a node of the mould's edge lost its
// overlap's corner there. On the cylinder the seams run along the
// generators or across them, both straight when developed: the child
// unrolls R theta wide (to the chord), and a zone not split lays its seams
// on the mould's arcs. On a sphere piece the seams and corners read back
// where they were held. The cylinder moved far off lays them alike, as far
// off.
TEST(FluxRefendue, AChildLaidByScriptAfterItsSplitParentWasCutAgainKeepsItsSeamsOverThreeTrips) {
  ScriptedDialogs dialogues;
  ScopedDialogs installes(dialogues);
  using TD = T_TypeDecoupe;
  constexpr t_moule P = t_moule::plan, C = t_moule::cylindre, K = t_moule::cone;
  constexpr TD GD = TD::TD_VerticalGD, BH = TD::TD_HorizontalBH;
  // A is the half of the cylinder's arc from its luff, 1.2 long.
  const double theta = essai_coutures::kCylTheta / 2, arc = essai_coutures::kCylR * theta;
  const double corde = ecartCorde(essai_coutures::kCylR, theta) + kToleranceLargeur;
  const t_casFille cas[] = {
      {"plane, a luff hem, panels 0.25 wide", P, true, 0.05f, 0.25f, GD, 1.0f, 0.8f, 0.0f, 1.55, 1e-4},
      {"plane, no hem, panels 0.3 wide", P, true, 0.0f, 0.3f, GD, 1.0f, 0.8f, 0.0f, 1.5, 1e-4},
      {"plane, across", P, true, 0.05f, 0.25f, BH, 1.0f, 0.8f, 0.0f, 0.8, 1e-4},
      {"plane, cut again along 45 degrees", P, true, 0.05f, 0.25f, GD, 1.0f, 0.2f, 45.0f, 1.55, 1e-4},
      {"plane, across, cut again along 45 degrees", P, true, 0.05f, 0.25f, BH, 1.0f, 0.2f, 45.0f, 1.75, 1e-4},
      {"plane, A not split", P, false, 0.05f, 0.25f, GD, 1.0f, 0.8f, 0.0f, 1.5, 1e-4},
      {"cylinder, along the generators", C, true, 0.05f, 0.25f, GD, 1.0f, 0.8f, 0.0f, arc + 0.05, corde},
      {"cylinder, no hem, panels 0.3 wide", C, true, 0.0f, 0.3f, GD, 1.0f, 0.8f, 0.0f, arc, corde},
      {"cylinder, across the generators", C, true, 0.05f, 0.25f, BH, 1.0f, 0.8f, 0.0f, 0.8, 1e-4},
      {"cylinder, cut along the mesh's middle row", C, true, 0.05f, 0.25f, GD, 1.5f, 1.2f, 0.0f, arc + 0.05, corde},
      {"cylinder, cut again along 45 degrees", C, true, 0.05f, 0.25f, GD, 1.0f, 0.2f, 45.0f, arc + 0.05, corde},
      {"cylinder, across, cut again along 45 degrees", C, true, 0.05f, 0.25f, BH, 1.0f, 0.2f, 45.0f, 0.2 + arc + 0.05,
       corde},
      {"cylinder, A not split", C, false, 0.05f, 0.25f, GD, 1.0f, 0.8f, 0.0f, arc, 1e-4},
      {"cylinder, A not split, cut along the mesh's middle row", C, false, 0.05f, 0.25f, GD, 1.5f, 1.2f, 0.0f, arc,
       1e-4},
      {"cylinder, A not split, across", C, false, 0.05f, 0.25f, BH, 1.0f, 0.8f, 0.0f, 0.8, 1e-4},
      {"cone", K, true, 0.05f, 0.25f, GD, 0.5f, 0.4f, 0.0f, -1, 0},
      {"cone, across", K, true, 0.05f, 0.25f, BH, 0.5f, 0.4f, 0.0f, -1, 0},
  };
  for (const t_casFille& c : cas) {
    SCOPED_TRACE(c.nom);
    verifierFille(c);
  }
  const t_casFille spheres[] = {
      {"sphere", P, true, 0.05f, 0.25f, GD, 0.5f, 0.2f, 0.0f, -1, 0},
      {"sphere, across", P, true, 0.05f, 0.25f, BH, 0.5f, 0.2f, 0.0f, -1, 0},
      {"sphere, A not split", P, false, 0.05f, 0.25f, GD, 0.5f, 0.2f, 0.0f, -1, 0},
  };
  for (const t_casFille& c : spheres) {
    SCOPED_TRACE(c.nom);
    verifierFille(c, 3.0);
  }
  // The cylinder moved far off: the same tree lays its seams as far off,
  // and a save reads them back there.
  const t_vect3 loin{40.0f, -25.0f, 12.0f};
  for (const std::string_view nom :
       {"cylinder, along the generators", "cylinder, A not split", "cylinder, cut again along 45 degrees"}) {
    const t_casFille& c = *std::find_if(std::begin(cas), std::end(cas), [&](const t_casFille& x) { return x.nom == nom; });
    SCOPED_TRACE(std::string(c.nom) + ", moved");
    VoileZones ici(c.moule);
    const essai::Fonction F = essai_coutures::fonctionMoule(c.moule);
    VoileZones la([&](double s, double t) { return F(s, t) + essai::d3(loin); });
    construireFille(ici.racine(kPlanPanneaux), ici.F, c, true);
    construireFille(la.racine(kPlanPanneaux), la.F, c, true, loin);
    const auto attendus = boutsCoutures(*ici.racine(kPlanPanneaux).branche_a()->branche_a());
    const auto tenus = boutsCoutures(*la.racine(kPlanPanneaux).branche_a()->branche_a());
    VoileZones relue([&](double s, double t) { return F(s, t) + essai::d3(loin); });
    lire(relue.racine(kPlanPanneaux), ecrire(la.racine(kPlanPanneaux)));
    ASSERT_TRUE(relue.racine(kPlanPanneaux).branche_a() != nullptr);
    ASSERT_TRUE(relue.racine(kPlanPanneaux).branche_a()->branche_a() != nullptr);
    const auto lus = boutsCoutures(*relue.racine(kPlanPanneaux).branche_a()->branche_a());
    ASSERT_EQ(tenus.size(), attendus.size());
    ASSERT_EQ(lus.size(), attendus.size());
    // A split zone's seams lie on its flat outline, laid out from where the
    // mould is: each seam's ends are compared from the first seam's start;
    // a zone not split moved whole. The width search lands within its
    // tolerance of the block's width, which the rounding far off may use:
    // an end on the 45 degree cut moves the square root of two times as far.
    const float tolDeplace = std::sqrt(2.0f) * kToleranceLargeur + 1e-4f;
    ASSERT_FALSE(attendus.empty());
    for (std::size_t i = 0; i < attendus.size(); ++i) {
      for (const auto* bouts : {&tenus, &lus}) {
        const t_vect3 o = (*bouts)[0].first, oa = attendus[0].first;
        EXPECT_LT(distance3d(difference3d(o, (*bouts)[i].first), difference3d(oa, attendus[i].first)), tolDeplace)
            << "seam " << i;
        EXPECT_LT(distance3d(difference3d(o, (*bouts)[i].second), difference3d(oa, attendus[i].second)), tolDeplace)
            << "seam " << i;
      }
      if (!c.refendue) {
        EXPECT_LT(distance3d(tenus[i].first, somme3d(attendus[i].first, loin)), tolDeplace) << "seam " << i;
      }
    }
  }
}

// The child of A not split, A cut again through its middle at every 15
// degrees from across to along the generators, under a foot, a luff and a
// leech hem: its seams and every panel's corners, overlap corners
// included, read back where they were held, trip after trip, and the
// panels are the block's width across the seams unrolled. A seam ending on
// the foot square to it had its overlap walked along the mould's border,
// as far as the rounding of the seam's end let it: the overlap's corner on
// the foot was prolonged to the outline as held and cut back towards the
// seam once read (6 mm, A cut again about its luff). An overlap crossing
// was taken on the outline's chord, and carried onto the mould or not as
// the rounding counted the crossings: a line's end on the mould's border
// was one crossing or two (corners 0.8 mm apart at the foot, 1.8 mm at the
// head); the panel's side turned there, the more the nearer the mould's
// triangles sampled the seam to it, and the foot's hem running on along
// that side widened the panel by some ten times the turn (seams 2.8 mm
// apart at 75 degrees, panels 1.2 mm narrow at 0).
TEST(FluxRefendue, AChildOfAZoneNotSplitRecutAtAnyAngleUnderHemsKeepsItsSeamsAndCornersOverThreeTrips) {
  ScriptedDialogs dialogues;
  ScopedDialogs installes(dialogues);
  // A cut again turned about its middle at y2 (pivot 0.5), or about its
  // luff lower down (pivot 0).
  struct t_recoupe {
    float degres, y2, pivot;
  };
  std::vector<t_recoupe> recoupes;
  for (int degres = 0; degres <= 90; degres += 15) recoupes.push_back({static_cast<float>(degres), 0.85f, 0.5f});
  recoupes.push_back({60.0f, 0.5f, 0.0f});
  for (const t_recoupe& k : recoupes) {
    t_casFille c{"cylinder, A not split, hemmed, cut again at " + std::to_string(static_cast<int>(k.degres)) +
                     " degrees about " + (k.pivot > 0.0f ? "its middle" : "its luff"),
                 t_moule::cylindre, false, 0.05f, 0.25f, T_TypeDecoupe::TD_VerticalGD, 1.0f, k.y2, k.degres, -1, 0};
    c.pivot = k.pivot;
    c.ourletBordure = c.ourletChute = 0.05f;
    // Cut across the generators at a slant from its middle, the child lays
    // its seams along the cut, the zone plane's line laid on the mould: no
    // straight line unrolled.
    c.largeurs = k.pivot == 0.0f || k.degres < 60.0f || k.degres == 90.0f;
    SCOPED_TRACE(c.nom);
    verifierFille(c);
  }
}

}  // namespace Unit_kv_zonesFluxTest

namespace Unit_kv_zonesFluxTest {

// A tree found by the fuzzer: a zone seam 0.027 long beside a corner, in a
// tree whose seam-end threshold is wider. Once read, the seam-end
// adjustment snapped its one end onto the point its other end lies on,
// and the zone seam cut no zone any more (thrown out of the reader, the
// tree already taken over). It keeps its place: the zone stays cut by it.
TEST(FluxTrouve, AZoneSeamTheAdjustmentWouldCloseOnItselfKeepsItsPlace) {
  const std::string entree = reproducteur("zone_seam_whose_ends_the_seam_end_adjustment_snaps_onto_one_point");
  ASSERT_GT(entree.size(), 9u);
  ScriptedDialogs dialogues;
  ScopedDialogs installes(dialogues);
  t_voilePlans voile;
  t_arbre_zones& r = voile.nouvelleRacine();
  std::istringstream octets(entree.substr(9));
  ASSERT_NO_THROW(r.Lire_Stream(octets, V(entree.substr(1, 8)), nullptr));
  bool coupee = false;
  parcourirArbre(r, [&](t_arbre_zones& z) {
    const t_couture* f = z.couture_fille();
    if (f == nullptr) return;
    coupee = true;
    EXPECT_TRUE(z.estDivisee()) << z.identificateur();
    EXPECT_GT(distance3d(f->pointDeb(), f->pointFin()), 0.02f) << z.identificateur();
  });
  EXPECT_TRUE(coupee);
}

// A record whose zone seam no longer cuts its zone once the ends every
// reading snaps were snapped (the zone's outline moved with the zone above
// it): refused with the reason, the tree as it was, where a logic error
// escaped the reader with the new tree half taken over.
TEST(FluxTrouve, ARecordWhoseSnappedEndsLeaveAZoneUncutIsRefusedTheTreeAsItWas) {
  const std::string entree = reproducteur("zone_seam_cutting_nothing_once_the_ends_above_it_snapped");
  ASSERT_GT(entree.size(), 9u);
  ScriptedDialogs dialogues;
  ScopedDialogs installes(dialogues);
  t_voilePlans voile;
  t_arbre_zones& r = voile.nouvelleRacine();
  const t_vect2 o = r.Getcontour().Projeter_Point3d_Sur_PlanRef({2.0f, 3.0f, 0.0f});
  r.ajouter_couture(coutureLe(r, o, {1.0f, 0.5f}, 0.0f));
  const std::string avant = ecrire(r);
  std::istringstream octets(entree.substr(9));
  try {
    r.Lire_Stream(octets, V(entree.substr(1, 8)), nullptr);
    ADD_FAILURE() << "read";
  } catch (const ErreurFluxArbreZones& e) {
    EXPECT_NE(std::string(e.what()).find("leave a zone it cannot lay"), std::string::npos) << e.what();
  }
  EXPECT_EQ(ecrire(r), avant);
  ASSERT_EQ(r.NbCoutures(), 1);
  EXPECT_FALSE(r.estDivisee());
}

}  // namespace Unit_kv_zonesFluxTest
