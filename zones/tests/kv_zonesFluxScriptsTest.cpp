// Cutting scripts in the zone tree record, on the plane sail's panels plan
// (3 along x by 2 along y, tack at the origin): every kind of block lays the
// seams of a layer of the root, the rest of the tree holds hand seams, patch
// seams, 3DL groups, outline modifications and yarn-density tools. Scripted
// seams are not stored: reading makes them again where they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FluxArbreEssai.h"
#include "VoileZonesEssai.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "seams/geodesic/kv_coutureGeo.h"
#include "zones/tree/kv_zones.h"

namespace Unit_kv_zonesFluxScriptsTest {

using essai_coutures::t_moule;
using essai_voile_zones::coutureLe;
using essai_voile_zones::VoileZones;
using TD = T_TypeDecoupe;

using essai_flux_arbre::ecrire;
using essai_flux_arbre::horizontale;
using essai_flux_arbre::kCourante;
using essai_flux_arbre::lire;
using essai_flux_arbre::memesOctets;
using essai_flux_arbre::V;
using essai_flux_arbre::verticale;

// The string-sail script whose fibre paths the shape-curve and guided
// blocks follow.
constexpr const char* kFibres = "S";

// Equal bytes but for Singles within two epsilons: a seam end is kept as a
// Single ratio, placed on reading and measured again on writing, and may
// move by a few steps of the Single at each trip.
::testing::AssertionResult memesOctetsAuPasPres(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return memesOctets(a, b);
  std::size_t i = 0;
  while (i < a.size()) {
    if (a[i] == b[i]) {
      ++i;
      continue;
    }
    bool proche = false;
    for (std::size_t d = 0; d < 4 && !proche && d <= i; ++d) {
      const std::size_t s = i - d;
      if (s + 4 > a.size() || a.compare(s, d, b, s, d) != 0) continue;
      float fx = 0.0f, fy = 0.0f;
      std::memcpy(&fx, a.data() + s, 4);
      std::memcpy(&fy, b.data() + s, 4);
      proche = std::isfinite(fx) && std::isfinite(fy) &&
               std::fabs(fx - fy) <= 2.0f * std::numeric_limits<float>::epsilon() * std::max(1.0f, std::fabs(fx));
      if (proche) i = s + 4;
    }
    if (!proche) return memesOctets(a, b);
  }
  return ::testing::AssertionSuccess();
}

// A block of the kind that lays a few panels on the 3 by 2 sail, as the
// program of the version could make it: no value of a row its block record
// does not hold.
std::unique_ptr<T_BlocScriptDecoupe> bloc(TD p_kind, const std::string& p_version = kCourante) {
  const auto apres = [&p_version](std::string_view p_date) { return dateVersionAnterieure(p_date, p_version); };
  auto b = std::make_unique<T_BlocScriptDecoupe>();
  const int k = static_cast<int>(p_kind);
  b->f_typeDecoupe = p_kind;
  b->f_typeSeparationZone = 1;
  b->f_largeurPanneau = 0.7f;
  b->f_recouvrement = 0.01f;
  b->f_groupeTissu = "K" + std::to_string(k);
  b->f_positionDroitFil = t_positionDroitFil::PDF_MILIEU;
  if (apres("06042009")) b->f_directionDroitFil = 1;
  if (apres("08042010")) b->f_QtyDecoupe = 2;
  if (p_kind >= TD::TD_PatchEtoileBG && p_kind <= TD::TD_PatchEtoileHD) {
    b->f_largeurPanneau = 0.5f;
    b->f_critereArretLargeurPanneauSuivantUtilise = true;
    b->f_critereArretLargeurPanneauSuivant = 0.05f;
  } else if (p_kind >= TD::TD_PatchBlocBG && p_kind <= TD::TD_PatchBlocHD) {
    b->f_typeSeparationZone = 2;
    b->f_nombrePanneauDansZone = 3;
    b->f_CoeffProgressionPatchBloc = 0.5f;
    if (apres("21112007")) {
      b->f_CenterHorizontalOffset = 1.5f;
      b->f_CenterVerticalOffset = 1.0f;
    }
  } else if (estTypePatchDoigts(p_kind)) {
    b->f_typeSeparationZone = 2;
    b->f_nombrePanneauDansZone = 3;
    b->f_largeurPanneau = 0.4f;
  } else if ((p_kind >= TD::TD_RepartiB && p_kind <= TD::TD_RepartiD) || p_kind >= TD::TD_PatchRepartiB) {
    b->f_typeSeparationZone = 2;
    b->f_nombrePanneauDansZone = 4;
  } else if (p_kind == TD::TD_CrossCut || p_kind == TD::TD_AdvancedCrossCut) {
    b->f_typeSeparationZone = 0;
    b->f_largeurPanneau = 0.8f;
  } else if (p_kind == TD::TD_Custom) {
    // Between the luff (tack to head) and the leech (clew to peak).
    b->f_indiceCoinDepart1 = 3;
    b->f_indiceCoinFin1 = 2;
    b->f_indiceCoinDepart2 = 0;
    b->f_indiceCoinFin2 = 1;
    b->f_typeSeparationZone = 0;
  }
  if (p_kind == TD::TD_ShapeCurveScript) b->f_typeSeparationZone = 0;
  // Shape curves and a parallel block guided by the sail's passes.
  if ((p_kind == TD::TD_ShapeCurveScript || p_kind == TD::TD_HorizontalBH) && apres("06082009")) {
    b->f_listeScriptStringSailsUsed = {kFibres};
  }
  return b;
}

// Fibre paths up the sail on the cosmetic plan, as the sail gives them to
// every plan's scripts.
void fibres(VoileZones& v) {
  auto s = essai_voile_zones::scriptLuffLeech(5);
  s->f_Identificateur = kFibres;
  t_arbre_zones& k = v.racine(kPlanKosmetik);
  k.ListeScriptStringSail().ajouter(std::move(s));
  k.Reconstruire_StringSail();
}

// A scripted zone's panel 1 gets a group typed by hand.
void groupeAMain(t_arbre_zones& z) {
  if (z.NbPanneaux() < 2) return;
  t_infoPanneau& i = z.panneaux().f_liste_infosPanneaux.GetInfo(1);
  i.f_GroupeTissu = "Hand";
  i.f_GroupeTissuFromScript = false;
}

// The root cut at x = 1.5, branch A cut at y = 1, both without overlap.
// A_A: hand seams (one
// geodesic) with hand-set groups, a patch seam, an outline modification;
// A_B: a script of two blocks and a patch seam; B: a 3DL group and a layer
// with a fingers script; the root: a yarn-density tool and one layer per
// kind of block.
void construire(t_arbre_zones& r, const std::vector<TD>& p_kinds, const std::string& v = kCourante) {
  r.listeDPITools().Ajouter(std::make_unique<t_toolDPICounter>());
  r.Couper_Zone(verticale(r, 1.5f), 0.0f);
  t_arbre_zones& A = *r.branche_a();
  t_arbre_zones& B = *r.branche_b();
  A.Couper_Zone(horizontale(A, 1.0f), 0.0f);
  t_arbre_zones& AA = *A.branche_a();
  t_arbre_zones& AB = *A.branche_b();
  AA.ajouter_couture(horizontale(AA, 0.3f));
  AA.ajouter_couture(std::make_unique<t_couture_Geo>(*horizontale(AA, 0.6f)));
  AA.panneaux().f_liste_infosPanneaux.GetInfo(0).f_GroupeTissu = "Dacron";
  AA.panneaux().f_liste_infosPanneaux.GetInfo(2).f_GroupeTissu = "Kevlar";
  const t_vect2 c = AA.Getcontour().Projeter_Point3d_Sur_PlanRef({0.4f, 0.1f, 0.0f});
  AA.ajouter_couture_patchInterne(coutureLe(AA, c, {1.0f, -1.0f}, 0.0f));
  AA.patches().f_liste_infosPatchesInternes.GetInfo(0).f_GroupeTissu = "Patch";
  AA.coutures_modifs_contour().ajouter(std::make_unique<t_modifContour>(AA.parent(), t_type_courbe::parabolik));
  AB.scriptDecoupe().Ajouter(bloc(TD::TD_VerticalGD, v));
  AB.scriptDecoupe().GetBloc(0)->f_critereMaxNombrePanneauDansBlocUtilise = true;
  AB.scriptDecoupe().GetBloc(0)->f_critereMaxNombrePanneauDansBloc = 1;
  AB.scriptDecoupe().Ajouter(bloc(TD::TD_VerticalGD, v));
  AB.scriptDecoupe().GetBloc(1)->f_largeurPanneau = 0.3f;
  AB.Script_reconstruire_selon_script(false);
  groupeAMain(AB);
  const t_vect2 p = AB.Getcontour().Projeter_Point3d_Sur_PlanRef({0.4f, 1.6f, 0.0f});
  AB.ajouter_couture_patchInterne(coutureLe(AB, p, {1.0f, 1.0f}, 0.0f));
  B.ajouter_couture3DL(std::make_unique<t_couture3DL>(horizontale(B, 0.5f), horizontale(B, 1.5f), 2));
  B.OLD_reconstruire_3DL();
  t_arbre_zones& LB = B.CreateNewLayer();
  LB.scriptDecoupe().Ajouter(bloc(TD::TD_PatchDoigtsHD, v));
  LB.Script_reconstruire_selon_script(false);
  for (const TD k : p_kinds) {
    t_arbre_zones& L = r.CreateNewLayer();
    L.scriptDecoupe().Ajouter(bloc(k, v));
    L.Script_reconstruire_selon_script(false);
    groupeAMain(L);
  }
  r.AdjustSeamLimitsRecurse(false, 0.0001f, nullptr);
}

// A small tree: the root cut at x = 1.5; A scripted, B with a hand seam and
// a patch seam; an empty layer.
void petitArbre(t_arbre_zones& r) {
  r.Couper_Zone(verticale(r, 1.5f), 0.0f);
  t_arbre_zones& A = *r.branche_a();
  t_arbre_zones& B = *r.branche_b();
  A.scriptDecoupe().Ajouter(bloc(TD::TD_RepartiB));
  A.Script_reconstruire_selon_script(false);
  B.ajouter_couture(horizontale(B, 1.0f));
  const t_vect2 c = B.Getcontour().Projeter_Point3d_Sur_PlanRef({2.0f, 0.4f, 0.0f});
  B.ajouter_couture_patchInterne(coutureLe(B, c, {1.0f, -1.0f}, 0.0f));
  B.patches().f_liste_infosPatchesInternes.GetInfo(0).f_GroupeTissu = "Patch";
  r.CreateNewLayer();
  r.AdjustSeamLimitsRecurse(false, 0.0001f, nullptr);
}

// The root cut at x = 1.5: A laid by a block of the kind, B with a hand seam
// and a hand-set group, a layer of the root laid by a block of the other
// kind.
void arbreScripte(t_arbre_zones& r, TD p_kind, TD p_autre, const std::string& v) {
  r.Couper_Zone(verticale(r, 1.5f), 0.0f);
  t_arbre_zones& A = *r.branche_a();
  t_arbre_zones& B = *r.branche_b();
  A.scriptDecoupe().Ajouter(bloc(p_kind, v));
  A.Script_reconstruire_selon_script(false);
  groupeAMain(A);
  B.ajouter_couture(horizontale(B, 1.0f));
  B.panneaux().f_liste_infosPanneaux.GetInfo(1).f_GroupeTissu = "Hand";
  t_arbre_zones& L = r.CreateNewLayer();
  L.scriptDecoupe().Ajouter(bloc(p_autre, v));
  L.Script_reconstruire_selon_script(false);
  groupeAMain(L);
  r.AdjustSeamLimitsRecurse(false, 0.0001f, nullptr);
}

std::vector<TD> toutesLesSortes() {
  std::vector<TD> k;
  for (int i = 0; i < kNbTypesDecoupe; ++i) k.push_back(static_cast<TD>(i));
  return k;
}

// The seams, panels and settings of a zone read and of every zone below
// it, compared with those of its source.
void memeArbre(const t_arbre_zones& lu, const t_arbre_zones& s) {
  SCOPED_TRACE(s.identificateur());
  ASSERT_EQ(lu.NbCoutures(), s.NbCoutures());
  for (int i = 0; i < s.NbCoutures(); ++i) {
    SCOPED_TRACE(i);
    const t_couture& a = lu.GetCouture(i);
    const t_couture& b = s.GetCouture(i);
    EXPECT_EQ(a.Parent(), &lu);
    EXPECT_EQ(a.CreeFromScript(), b.CreeFromScript());
    EXPECT_EQ(dynamic_cast<const t_couture_Geo*>(&a) != nullptr, dynamic_cast<const t_couture_Geo*>(&b) != nullptr);
    EXPECT_LT(normeVect3(difference3d(a.pointDeb(), b.pointDeb())), 1e-5f);
    EXPECT_LT(normeVect3(difference3d(a.pointFin(), b.pointFin())), 1e-5f);
  }
  EXPECT_EQ(lu.NbPatchesInternes(), s.NbPatchesInternes());
  const t_listeInfoPanneau& pl = lu.panneaux().f_liste_infosPanneaux;
  const t_listeInfoPanneau& ps = s.panneaux().f_liste_infosPanneaux;
  ASSERT_EQ(pl.Count(), ps.Count());
  for (int k = 0; k < ps.Count(); ++k) {
    SCOPED_TRACE(k);
    const t_infoPanneau& a = pl.GetInfo(k);
    const t_infoPanneau& b = ps.GetInfo(k);
    EXPECT_EQ(a.f_GroupeTissu, b.f_GroupeTissu);
    EXPECT_EQ(a.f_GroupeTissuFromScript, b.f_GroupeTissuFromScript);
    EXPECT_EQ(a.f_positionDroitFil, b.f_positionDroitFil);
    EXPECT_EQ(a.f_QtyPanel, b.f_QtyPanel);
    EXPECT_EQ(a.f_InBrannvikXCutScript, b.f_InBrannvikXCutScript);
    // A panel made by a block points to the read zone's block.
    EXPECT_EQ(a.f_scriptSource != nullptr, b.f_scriptSource != nullptr);
    if (a.f_scriptSource != nullptr) {
      bool duScript = false;
      for (int j = 0; j < lu.scriptDecoupe().Count(); ++j) duScript |= lu.scriptDecoupe().GetBloc(j) == a.f_scriptSource;
      EXPECT_TRUE(duScript);
    }
  }
  ASSERT_EQ(lu.branche_a() != nullptr, s.branche_a() != nullptr);
  if (s.branche_a() != nullptr) {
    memeArbre(*lu.branche_a(), *s.branche_a());
    memeArbre(*lu.branche_b(), *s.branche_b());
  }
  ASSERT_EQ(lu.Layers().Count(), s.Layers().Count());
  for (int k = 0; k < s.Layers().Count(); ++k) memeArbre(lu.Layers().GetArbre(k), s.Layers().GetArbre(k));
}

class FluxScripts : public ::testing::Test {
 protected:
  FluxScripts() : source(t_moule::plan), r(source.racine(kPlanPanneaux)) { fibres(source); }
  ScriptedDialogs dialogues;
  ScopedDialogs installes{dialogues};
  VoileZones source;
  t_arbre_zones& r;
};

// Every kind of block lays seams on its layer, none of them is stored, and
// the tree read back has them where they were, with the groups typed by
// hand on their panels and the script's groups marked as such.
TEST_F(FluxScripts, EveryKindOfBlockLaysItsSeamsAgainOnReading) {
  construire(r, toutesLesSortes());
  for (int k = 0; k < kNbTypesDecoupe; ++k) {
    SCOPED_TRACE(k);
    const t_arbre_zones& L = r.Layers().GetArbre(k);
    EXPECT_GT(L.NbCoutures(), 0);
    // Patch-block seams are plain seams of their own curve.
    const bool patchBloc = k >= static_cast<int>(TD::TD_PatchBlocBG) && k <= static_cast<int>(TD::TD_PatchBlocHD);
    for (int i = 0; i < L.NbCoutures(); ++i) EXPECT_EQ(L.GetCouture(i).CreeFromScript(), !patchBloc);
  }
  const std::string octets = ecrire(r);
  VoileZones autre(t_moule::plan);
  fibres(autre);
  t_arbre_zones& lu = autre.racine(kPlanPanneaux);
  lire(lu, octets);
  memeArbre(lu, r);
  EXPECT_TRUE(memesOctetsAuPasPres(ecrire(lu), octets));
  // No record of a scripted seam is in the tree's.
  for (int k = 0; k < r.Layers().Count(); ++k) {
    t_arbre_zones& L = r.Layers().GetArbre(k);
    for (int i = 0; i < L.NbCoutures(); ++i) {
      std::ostringstream seam(std::ios::binary);
      L.GetCouture(i).ecrire_sur_stream(seam, V(kCourante));
      EXPECT_EQ(octets.find(seam.str()), std::string::npos) << k << " " << i;
    }
  }
}


// At each writable gate of the records inside and the day after, a tree
// scripted as that version could script it reads back with every seam
// where it was and writes the bytes it was read from (seam ends within two
// epsilons).
TEST_F(FluxScripts, ScriptedTreesRoundTripAtEachWritableGate) {
  const std::vector<std::string> versions = {
      "17012007", "10042007", "11042007", "24052007", "25052007", "05062007", "06062007", "26072007",
      "27072007", "21112007", "22112007", "28012008", "29012008", "29042008", "30042008", "29052008",
      "30052008", "13082008", "14082008", "06042009", "07042009", "08062009", "09062009", "06082009",
      "07082009", "08042010", "09042010", "22032010", "23032010", "26042011", "27042011", "06052012",
      "07052012", "30052012", "31052012"};
  // Two kinds of the families in turn.
  const std::vector<TD> familles = {TD::TD_RadialHG,      TD::TD_HorizontalBH,      TD::TD_PatchEtoileBG,
                                    TD::TD_PatchBlocBG,   TD::TD_RepartiG,          TD::TD_PatchDoigtsBD,
                                    TD::TD_Custom,        TD::TD_CrossCut,          TD::TD_AdvancedCrossCut,
                                    TD::TD_BrannvikDkCrossCut, TD::TD_PatchVerticalDG, TD::TD_ShapeCurveScript};
  for (std::size_t i = 0; i < versions.size(); ++i) {
    const std::string& v = versions[i];
    const TD kind = familles[i % familles.size()];
    const TD autre = familles[(i + familles.size() / 2) % familles.size()];
    SCOPED_TRACE(v + " kinds " + std::to_string(static_cast<int>(kind)) + ", " +
                 std::to_string(static_cast<int>(autre)));
    VoileZones s(t_moule::plan);
    fibres(s);
    t_arbre_zones& z = s.racine(kPlanPanneaux);
    arbreScripte(z, kind, autre, v);
    const std::string octets = ecrire(z, v);
    VoileZones cible(t_moule::plan);
    fibres(cible);
    t_arbre_zones& lu = cible.racine(kPlanPanneaux);
    lire(lu, octets, v);
    memeArbre(lu, z);
    EXPECT_TRUE(memesOctetsAuPasPres(ecrire(lu, v), octets));
  }
}

// Into a cosmetic plan the shape curves follow the passes of the tree being
// read (its root's, read before the layer), not those the plan held before.
TEST_F(FluxScripts, ACosmeticTreesShapeCurvesFollowItsOwnPasses) {
  t_arbre_zones& k = source.racine(kPlanKosmetik);
  t_arbre_zones& L = k.CreateNewLayer();
  L.scriptDecoupe().Ajouter(bloc(TD::TD_ShapeCurveScript));
  L.Script_reconstruire_selon_script(false);
  ASSERT_GT(L.NbCoutures(), 1);
  k.AdjustSeamLimitsRecurse(false, 0.0001f, nullptr);
  const std::string octets = ecrire(k);
  for (const int passesAvant : {0, 3}) {
    SCOPED_TRACE(passesAvant);
    VoileZones autre(t_moule::plan);
    t_arbre_zones& lu = autre.racine(kPlanKosmetik);
    if (passesAvant > 0) {
      auto s = essai_voile_zones::scriptLuffLeech(passesAvant);
      s->f_Identificateur = kFibres;
      lu.ListeScriptStringSail().ajouter(std::move(s));
      lu.Reconstruire_StringSail();
    }
    lire(lu, octets);
    memeArbre(lu, k);
    EXPECT_TRUE(memesOctets(ecrire(lu), octets));
    // Read, the plan's tree is the one the layer follows.
    autre.plan(kPlanKosmetik).reconstruire();
    memeArbre(lu, k);
  }
}

// A stream that notes where each read starts: the field boundaries of the
// record it holds.
class FluxJalonne : public std::streambuf {
 public:
  explicit FluxJalonne(std::string p_octets) : f_octets(std::move(p_octets)) {}
  std::set<std::size_t> jalons;

 protected:
  int_type underflow() override {
    return f_pos < f_octets.size() ? traits_type::to_int_type(f_octets[f_pos]) : traits_type::eof();
  }
  int_type uflow() override {
    jalons.insert(f_pos);
    return f_pos < f_octets.size() ? traits_type::to_int_type(f_octets[f_pos++]) : traits_type::eof();
  }
  std::streamsize xsgetn(char* p_s, std::streamsize p_n) override {
    jalons.insert(f_pos);
    const std::size_t n = std::min(static_cast<std::size_t>(p_n), f_octets.size() - f_pos);
    std::copy_n(f_octets.data() + f_pos, n, p_s);
    f_pos += n;
    return static_cast<std::streamsize>(n);
  }
  std::streamsize showmanyc() override { return static_cast<std::streamsize>(f_octets.size() - f_pos); }
  pos_type seekoff(off_type p_off, std::ios_base::seekdir p_dir, std::ios_base::openmode) override {
    const off_type base = p_dir == std::ios_base::beg   ? 0
                          : p_dir == std::ios_base::cur ? static_cast<off_type>(f_pos)
                                                        : static_cast<off_type>(f_octets.size());
    const off_type p = base + p_off;
    if (p < 0 || p > static_cast<off_type>(f_octets.size())) return pos_type(off_type(-1));
    f_pos = static_cast<std::size_t>(p);
    return pos_type(p);
  }
  pos_type seekpos(pos_type p_pos, std::ios_base::openmode p_mode) override {
    return seekoff(off_type(p_pos), std::ios_base::beg, p_mode);
  }

 private:
  std::string f_octets;
  std::size_t f_pos = 0;
};

// A record cut at each of its field boundaries is refused with the stream put back, and the plan's tree it was read into,
// scripted zones included, writes the same bytes as before.
TEST_F(FluxScripts, ARecordCutAtAnyFieldLeavesThePlansTreeAsItWas) {
  construire(r, {TD::TD_RadialBG, TD::TD_PatchDoigtsBG});
  const std::string avant = ecrire(r);
  VoileZones petite(t_moule::plan);
  fibres(petite);
  t_arbre_zones& p = petite.racine(kPlanPanneaux);
  petitArbre(p);
  const std::string octets = ecrire(p);
  FluxJalonne jalonne(octets);
  {
    std::istream in(&jalonne);
    VoileZones autre(t_moule::plan);
    fibres(autre);
    autre.racine(kPlanPanneaux).Lire_Stream(in, V(kCourante), nullptr);
  }
  ASSERT_GT(jalonne.jalons.size(), 100u);
  for (const std::size_t n : jalonne.jalons) {
    SCOPED_TRACE(n);
    std::istringstream in(octets.substr(0, n));
    EXPECT_THROW(r.Lire_Stream(in, V(kCourante), nullptr), ErreurFluxArbreZones);
    EXPECT_EQ(in.tellg(), 0);
  }
  EXPECT_TRUE(memesOctets(ecrire(r), avant));
  // The whole record is taken.
  lire(r, octets);
  EXPECT_TRUE(memesOctets(ecrire(r), octets));
}

// A record read into a new layer with its owner given: the record's own
// layers become the owner's next layers, named by the owner and their
// place; a refused record adds none.
TEST_F(FluxScripts, LayersOfARecordReadIntoALayerGoToItsOwner) {
  construire(r, {TD::TD_VerticalGD, TD::TD_RepartiB});
  const std::string octets = ecrire(r);
  VoileZones autre(t_moule::plan);
  fibres(autre);
  t_arbre_zones& cible = autre.racine(kPlanPanneaux);
  cible.CreateNewLayer();
  t_arbre_zones& layer = cible.CreateNewLayer();
  std::istringstream coupe(octets.substr(0, octets.size() - 1));
  EXPECT_THROW(layer.Lire_Stream(coupe, V(kCourante), &cible), ErreurFluxArbreZones);
  ASSERT_EQ(cible.Layers().Count(), 2);
  std::istringstream in(octets);
  layer.Lire_Stream(in, V(kCourante), &cible);
  ASSERT_EQ(cible.Layers().Count(), 4);
  EXPECT_EQ(cible.Layers().GetArbre(1).identificateur(), "A1");
  EXPECT_EQ(cible.Layers().GetArbre(1).branche_a()->identificateur(), "A1_A");
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    t_arbre_zones& lu = cible.Layers().GetArbre(2 + k);
    EXPECT_EQ(lu.identificateur(), "A" + std::to_string(2 + k));
    EXPECT_EQ(lu.LayerReference(), &cible);
    memeArbre(lu, r.Layers().GetArbre(k));
  }
}

}  // namespace Unit_kv_zonesFluxScriptsTest
