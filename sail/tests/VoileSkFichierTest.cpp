#include "sail/voile/kv_voileSk.h"

#include "platform/system/Dialogs.h"
#include "sail/voile/kv_blocsVoileSk.h"
#include "seams/plan/kv_PlanDeCoupe.h"
#include "surface/sailfile/kv_stream.h"
#include "surface/shape/kv_skeleton.h"
#include "surface/tests/SqueletteEssai.h"
#include "zones/tree/kv_groupeTissu.h"
#include "zones/tree/kv_parcoursArbre.h"
#include "zones/tree/kv_zones.h"
#include "zones/tests/VoileZonesEssai.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace Unit_VoileSkFichierTest {

namespace fs = std::filesystem;

const t_triangle kTriangle{{0, 0, 0}, {0, 0, 10}, {4, 0, 0}, {0.2f, 0, 10}};
const t_triangle kAutreTriangle{{0, 0, 0}, {0, 0, 12}, {5, 0, 0}, {0.3f, 0, 12}};

// A sail with real parts, two material groups, a panel group and a comment.
std::unique_ptr<t_VoileSk> voileComplete(const t_triangle& p_triangle = kTriangle,
                                         const std::string& p_commentaire = "first") {
  auto v = t_VoileSk::createMoule(
      essai_squelette::squelette(p_triangle, essai_squelette::kP, essai_squelette::kPlat), nullptr);
  v->InitPlans();
  v->listeGroupeTissu().Ajouter({"BODY", "DACRON", "WHITE", 0xFFFFFF});
  v->listeGroupeTissu().Ajouter({"PATCH", "KEVLAR", "YELLOW", 0x00FFFF});
  v->ListeGroupeLaize().SetGroupeLaize(0, "LAIZE A");
  v->ProprietesVoile().commentaireDesign = p_commentaire;
  return v;
}

std::string octets(const t_VoileSk& p_voile) {
  t_fluxKVMemoire flux;
  p_voile.Ecrire_StreamVoile(flux, "");
  return flux.octets();
}

// The root of a real plan's zone tree.
t_arbre_zones& racineDe(t_planVoile* p_plan) { return racineArbreZones(*p_plan->plan()); }

// The block types of a sail file in the order they lie.
std::vector<int> typesDesBlocs(const std::string& p_octets) {
  t_fluxKVMemoire flux(p_octets);
  t_streamKV kv(flux, nullptr, "");
  const t_liste_infoBlocs& liste = kv.getListeInfoBlocs();
  std::vector<std::pair<std::int64_t, int>> blocs;
  for (int i = 0; i + 1 < liste.Count(); ++i) blocs.emplace_back(liste.GetElement(i).position, liste.GetElement(i).type);
  std::sort(blocs.begin(), blocs.end());
  std::vector<int> types;
  for (const auto& b : blocs) types.push_back(b.second);
  return types;
}

// Everything a load could change, to compare a sail before and after.
struct Etat {
  std::string octets;
  const void* skeleton;
  const void* surface;
  std::array<const void*, 6> parties;
  bool modifie;
  bool initOk;
  std::string version;
  friend bool operator==(const Etat&, const Etat&) = default;
};

Etat etat(const t_VoileSk& v) {
  return {octets(v),
          v.skeleton(),
          v.surface(),
          {v.fourreauVoile(), v.planLattes(), v.planCoupe(), v.planPatches(), v.planKosmetik(), v.planHabillage()},
          v.VoileModified(),
          v.initOk(),
          v.ProprietesVoile().fileVersion};
}

// A part that writes some bytes and then fails, as a writer meeting a full
// disk would.
class PartieQuiEchoue final : public t_partieVoile {
 public:
  explicit PartieQuiEchoue(bool p_echoue) : f_echoue(p_echoue) {}
  void ecrire_sur_stream(std::ostream& p_stream, const t_chaine8&) const override {
    p_stream.write("abc", 3);
    if (f_echoue) throw std::runtime_error("disk full");
  }

 private:
  bool f_echoue;
};

// The file with the block of type p_type replaced by three bytes its reader
// cannot take.
std::string avecBlocAbime(const std::string& p_octets, int p_type) {
  t_fluxKVMemoire flux(p_octets);
  t_streamKV kv(flux, nullptr, "");
  const PartieQuiEchoue abime(false);
  if (p_type == bloc_kv::proprietesVoile) {
    kv.SetProprietesVoile(&abime);
  } else {
    kv.setPlanDeCoupe(p_type, &abime);
  }
  return flux.octets();
}

TEST(t_VoileSkFichier, BlocksLieInOrderAtTheCurrentVersionAndReadBackTheSame) {
  auto v = voileComplete();
  const std::string fichier = octets(*v);
  EXPECT_EQ(fichier.substr(0, 8), "06062012");
  EXPECT_EQ(typesDesBlocs(fichier), (std::vector<int>{0, 3, 2, 1, 4, 5, 12, 9, 11, 13}));

  t_VoileSk relue;
  t_fluxKVMemoire flux(fichier);
  relue.ProprietesVoile().projectionTexture.idTexture = 7;
  ASSERT_TRUE(relue.Charger_Voile(flux, {OCV_ALL}, true, true, true, false));
  EXPECT_EQ(octets(relue), fichier);
  EXPECT_NE(relue.surface(), nullptr);
  EXPECT_TRUE(relue.initOk());
  EXPECT_FALSE(relue.VoileModified());
  EXPECT_EQ(relue.ProprietesVoile().fileVersion, "06062012");
  EXPECT_EQ(relue.listeGroupeTissu().Count(), 2);
  EXPECT_EQ(relue.ListeGroupeLaize().GetGroupeLaize(0).nom, "LAIZE A");

  // A sail without plans or sleeve writes none; it reads back with empty
  // plans, the cosmetic plan among them.
  auto nue = t_VoileSk::createMoule(essai_squelette::squelette(kTriangle, essai_squelette::kP, essai_squelette::kPlat),
                                    nullptr);
  const std::string sansPlans = octets(*nue);
  EXPECT_EQ(typesDesBlocs(sansPlans), (std::vector<int>{0, 9, 11, 13}));
  t_fluxKVMemoire fluxNu(sansPlans);
  ASSERT_TRUE(relue.Charger_Voile(fluxNu, {OCV_ALL}, false, true, true, true));
  ASSERT_NE(relue.planKosmetik(), nullptr);
  EXPECT_EQ(relue.planKosmetik()->Type_Plan(), kPlanKosmetik);
  EXPECT_EQ(relue.ProprietesVoile().projectionTexture.idTexture, -1);
}

TEST(t_VoileSkFichier, OptionsSelectWhatIsReplaced) {
  const std::string autre = octets(*voileComplete(kAutreTriangle, "other"));
  auto v = voileComplete();
  v->SetVoileModified(true);

  // None: groups and properties only.
  Etat avant = etat(*v);
  t_fluxKVMemoire flux(autre);
  ASSERT_TRUE(v->Charger_Voile(flux, {OCV_None}, false, true, true, false));
  EXPECT_EQ(v->skeleton(), avant.skeleton);
  EXPECT_EQ(v->surface(), avant.surface);
  EXPECT_EQ(v->planCoupe(), avant.parties[2]);
  EXPECT_EQ(v->ProprietesVoile().commentaireDesign, "other");
  EXPECT_TRUE(v->initOk());
  EXPECT_FALSE(v->VoileModified());

  // Plans on a sail with a shape, from a file without one: read all the same.
  auto sansForme = std::make_unique<t_VoileSk>();
  const std::string fichierSansForme = octets(*sansForme);
  avant = etat(*v);
  t_fluxKVMemoire fluxSansForme(fichierSansForme);
  ASSERT_TRUE(v->Charger_Voile(fluxSansForme, {OCV_Plans}, false, false, true, false));
  EXPECT_EQ(v->skeleton(), avant.skeleton);
  EXPECT_NE(v->planCoupe(), avant.parties[2]);
  EXPECT_FALSE(v->fourreau()->cams().utilise());

  // Shape alone: a new shape, and the mould rebuilt on it rather than left
  // on the one freed.
  avant = etat(*v);
  t_fluxKVMemoire fluxForme(autre);
  ASSERT_TRUE(v->Charger_Voile(fluxForme, {OCV_Skeleton}, false, true, true, false));
  EXPECT_EQ(v->skeleton()->triangle().drisse, kAutreTriangle.drisse);
  EXPECT_NE(v->surface(), avant.surface);
  EXPECT_EQ(v->planCoupe(), avant.parties[2]);
  v->invaliderVSk(true, false);  // the plans rebuild on the new mould
}

// Where the block of type p_type starts in a sail file.
std::int64_t debutBloc(const std::string& p_octets, int p_type) {
  t_fluxKVMemoire flux(p_octets);
  t_streamKV kv(flux, nullptr, "");
  return kv.getListeInfoBlocs().GetInfoBloc(p_type).position;
}

// Every load that fails leaves the sail as it was, its modified flag too,
// and gives the reason of what refused the file (the loaders show none:
// their callers do).
TEST(t_VoileSkFichier, FailedLoadsLeaveTheSailAsItWasAndGiveTheReason) {
  const std::string bon = octets(*voileComplete(kAutreTriangle, "other"));
  struct Cas {
    std::string nom;
    std::string octets;
    std::set<std::string> refusent = {};  // the loaders that read what is wrong; empty: all
    std::string raison = "Sail file refused";  // how the reason begins
    std::int64_t position = -1;                // where it places the fault; -1: anywhere
  };
  std::vector<Cas> cas;
  {
    t_fluxKVMemoire flux(bon);
    t_streamKV kv(flux, nullptr, "");
    const t_liste_infoBlocs& liste = kv.getListeInfoBlocs();
    cas.push_back({"empty", ""});
    cas.push_back({"in the header", bon.substr(0, 5)});
    for (int i = 0; i + 1 < liste.Count(); ++i) {
      const t_infoBloc b = liste.GetElement(i);
      const auto p = static_cast<std::size_t>(b.position);
      const std::string t = "block " + std::to_string(b.type);
      cas.push_back({t + " boundary", bon.substr(0, p)});
      cas.push_back({t + " header", bon.substr(0, p + 4)});
      cas.push_back({t + " payload", bon.substr(0, p + static_cast<std::size_t>(b.longueur) / 2)});
    }
    cas.push_back({"end block", bon.substr(0, bon.size() - 1)});
  }
  // A block its reader refuses, read after the shape and the other plans:
  // the reason names the block, placed where it starts.
  const std::string sansHabillage = avecBlocAbime(bon, bloc_kv::planDeCoupe7);
  const std::int64_t habillage = debutBloc(sansHabillage, bloc_kv::planDeCoupe7);
  cas.push_back({"trim plan unreadable", sansHabillage, {"whole", "plans"},
                 "Sail file refused at byte " + std::to_string(habillage) + ", its trim plan (block 12): ", habillage});
  const std::string sansProprietes = avecBlocAbime(bon, bloc_kv::proprietesVoile);
  const std::int64_t proprietes = debutBloc(sansProprietes, bloc_kv::proprietesVoile);
  cas.push_back({"properties unreadable", sansProprietes, {"whole", "shape", "mould", "plans", "one plan", "texture"},
                 "Sail file refused at byte " + std::to_string(proprietes) + ", its properties (block 13): ",
                 proprietes});
  cas.push_back({"no shape", octets(t_VoileSk()), {"whole", "shape", "mould"},
                 "Sail file refused: it holds no shape definition", 0});

  using Chargeur = std::function<t_resultatChargementVoile(t_VoileSk&, t_fluxKV&)>;
  const std::vector<std::pair<std::string, Chargeur>> chargeurs{
      {"whole", [](t_VoileSk& v, t_fluxKV& f) { return v.Charger_Voile(f, {OCV_ALL}, false, true, true, true); }},
      {"shape", [](t_VoileSk& v, t_fluxKV& f) { return v.Charger_Voile(f, {OCV_Surface}, true, true, true, true); }},
      {"mould", [](t_VoileSk& v, t_fluxKV& f) { return v.Charger_MouldElements(f, false, true, true, true); }},
      {"plans", [](t_VoileSk& v, t_fluxKV& f) { return v.Charger_plans(f, false, true, true); }},
      {"one plan", [](t_VoileSk& v, t_fluxKV& f) { return v.Charger_SLplans(f, 0, true, false, true, true, true); }},
      {"texture", [](t_VoileSk& v, t_fluxKV& f) { return v.Charger_imageMapping(f, false); }},
      {"materials", [](t_VoileSk& v, t_fluxKV& f) { return v.Charger_materials(f, false); }},
  };
  ScriptedDialogs dialogues;
  ScopedDialogs installes(dialogues);
  auto v = voileComplete();
  for (const bool modifie : {true, false}) {
    v->SetVoileModified(modifie);
    const Etat avant = etat(*v);
    for (const Cas& c : cas) {
      for (const auto& [nom, charger] : chargeurs) {
        if (!c.refusent.empty() && c.refusent.count(nom) == 0) continue;
        SCOPED_TRACE(c.nom + " / " + nom);
        t_fluxKVMemoire flux(c.octets);
        const t_resultatChargementVoile r = charger(*v, flux);
        EXPECT_FALSE(r);
        EXPECT_TRUE(etat(*v) == avant);
        EXPECT_EQ(r.description.rfind(c.raison, 0), 0u) << r.description;
        if (c.position >= 0) {
          EXPECT_EQ(r.position, c.position);
        }
        EXPECT_FALSE(r.signale);
      }
    }
  }
  EXPECT_TRUE(dialogues.calls().empty());

  // Plans asked of a sail that has no shape: refused, its plans kept.
  t_VoileSk sansForme;
  t_fluxKVMemoire fluxBon(bon);
  ASSERT_TRUE(sansForme.Charger_Voile(fluxBon, {OCV_None}, false, true, true, false));
  const Etat avant = etat(sansForme);
  const t_resultatChargementVoile r = sansForme.Charger_Voile(fluxBon, {OCV_Plans}, false, true, true, false);
  EXPECT_FALSE(r);
  EXPECT_EQ(r.description, "The sail has no shape definition");
  EXPECT_TRUE(etat(sansForme) == avant);
}

TEST(t_VoileSkFichier, NewerFileIsRefusedWithItsMessageOnce) {
  std::string plusRecent = octets(*voileComplete(kAutreTriangle));
  plusRecent.replace(0, 8, "01012030");
  auto v = voileComplete();
  v->SetVoileModified(true);
  const Etat avant = etat(*v);
  using Chargeur = std::function<t_resultatChargementVoile(t_fluxKV&)>;
  for (const Chargeur& charger : std::vector<Chargeur>{
           [&](t_fluxKV& f) { return v->Charger_Voile(f, {OCV_ALL}, false, true, true, true); },
           [&](t_fluxKV& f) { return v->Charger_MouldElements(f, false, true, true, true); },
           [&](t_fluxKV& f) { return v->Charger_SLplans(f, 2, false, false, true, false, true); },
           [&](t_fluxKV& f) { return v->Charger_plans(f, false, true, true); },
           [&](t_fluxKV& f) { return v->Charger_imageMapping(f, false); },
           [&](t_fluxKV& f) { return v->Charger_materials(f, false); }}) {
    ScriptedDialogs dialogues;
    ScopedDialogs installes(dialogues);
    t_fluxKVMemoire flux(plusRecent);
    const t_resultatChargementVoile r = charger(flux);
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.signale);  // told already: a caller does not tell it again
    ASSERT_EQ(dialogues.calls().size(), 1u);
    EXPECT_EQ(dialogues.calls()[0].text,
              "This version of the program is too old to read this file. [Program:06062012 / File:01012030]");
    EXPECT_TRUE(etat(*v) == avant);
  }
}

struct VoileSkFichierDossier : ::testing::Test {
  VoileSkFichierDossier() { fs::create_directories(dossier); }
  ~VoileSkFichierDossier() override { fs::remove_all(dossier); }
  static std::string lire(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  fs::path dossier = fs::temp_directory_path() / ("Unit_VoileSkFichierTest-" + std::to_string(::getpid()));
};

// Real plans but a patch plan whose writer fails after a few bytes.
class FabriqueQuiEchoue final : public t_fabriquePartiesVoile {
 public:
  class Plan final : public t_planVoile {
   public:
    int Type_Plan() const override { return kPlanPatches; }
    void invalider() override {}
    void reconstruire() override {}
    void invaliderRepresentation3d(bool) override {}
    void invaliderCouleurMaillageCheckPanel() override {}
    void Raffraichir_identification_globale(int&, int&) override {}
    void viderArbre(bool) override {}
    std::vector<std::pair<t_vect3, t_vect3>> ris() override { return {}; }
    t_interfacePlanDeCoupe* plan() override { return nullptr; }
    t_partieVoile* partie() override { return &f_partie; }

   private:
    PartieQuiEchoue f_partie{true};
  };
  std::unique_ptr<t_planVoile> creerPlan(t_interfaceVoile* p_voile, int p_type) override {
    if (p_type == kPlanPatches) return std::make_unique<Plan>();
    return f_reelles->creerPlan(p_voile, p_type);
  }
  std::unique_ptr<t_fourreauVoile> creerFourreau(t_interfaceVoile* p_voile) override {
    return f_reelles->creerFourreau(p_voile);
  }

 private:
  std::unique_ptr<t_fabriquePartiesVoile> f_reelles = partiesVoileReelles();
};

TEST_F(VoileSkFichierDossier, SaveReplacesTheFileWholeOrNotAtAll) {
  const fs::path fichier = dossier / "sail.kv";
  auto v = voileComplete();
  v->setFilename(fichier.string());
  v->SetVoileModified(true);
  v->Ecrire_Voile("");
  EXPECT_EQ(lire(fichier), octets(*v));
  EXPECT_TRUE(v->VoileModified());

  const std::string ancien = lire(fichier);
  auto echoue = t_VoileSk::createMoule(
      essai_squelette::squelette(kTriangle, essai_squelette::kP, essai_squelette::kPlat), nullptr,
      std::make_unique<FabriqueQuiEchoue>());
  echoue->InitPlans();
  EXPECT_THROW(echoue->Ecrire_Voile(fichier.string()), std::runtime_error);
  EXPECT_EQ(lire(fichier), ancien);
  EXPECT_EQ(std::distance(fs::directory_iterator(dossier), fs::directory_iterator()), 1);

  // A real part refusing: a zone tree holding a zone without its mesher
  // seam, which its record cannot hold. The save is refused with the
  // writer's reason, the file as it was and no other left beside it.
  auto sansCouture = voileComplete();
  racineDe(sansCouture->planCoupe()).Setcouture_mailleur(nullptr);
  try {
    sansCouture->Ecrire_Voile(fichier.string());
    ADD_FAILURE() << "the save went through";
  } catch (const ErreurFluxArbreZones& e) {
    EXPECT_NE(std::string(e.what()).find("has no mesher seam"), std::string::npos) << e.what();
  }
  EXPECT_EQ(lire(fichier), ancien);
  EXPECT_EQ(std::distance(fs::directory_iterator(dossier), fs::directory_iterator()), 1);

  // No name at all, or no shape: nothing is written.
  t_VoileSk sansNom;
  sansNom.Ecrire_Voile("");
  t_VoileSk sansForme;
  sansForme.Ecrire_Voile((dossier / "none.kv").string());
  EXPECT_EQ(std::distance(fs::directory_iterator(dossier), fs::directory_iterator()), 1);
}

TEST(t_VoileSkFichier, CopyGoesThroughTheFile) {
  auto v = voileComplete();
  v->set_identificateur("GENOA");
  v->setFilename("/tmp/genoa.kv");
  v->SetVoileModified(true);
  v->LastSailEdgesMeasurements().luffLength = 12.5f;
  v->ProprietesVoile().projectionTexture.idTexture = 3;
  auto c = t_VoileSk::copie(*v);
  EXPECT_EQ(c->identificateur(), "GENOA");
  EXPECT_EQ(c->filename(), "/tmp/genoa.kv");
  EXPECT_TRUE(c->VoileModified());
  EXPECT_EQ(c->LastSailEdgesMeasurements().luffLength, 12.5f);
  EXPECT_EQ(c->ProprietesVoile().projectionTexture.idTexture, 3);
  EXPECT_NE(c->skeleton(), v->skeleton());
  EXPECT_NE(c->surface(), nullptr);
  EXPECT_NE(c->planCoupe(), v->planCoupe());
  EXPECT_EQ(octets(*c), octets(*v));
  EXPECT_NE(dynamic_cast<t_VoileSk*>(v->get_copy().get()), nullptr);

  // A sail without shape still passes on its groups and properties.
  t_VoileSk sansForme;
  sansForme.ProprietesVoile().commentaireDesign = "draft";
  sansForme.listeGroupeTissu().Ajouter({"BODY", "DACRON", "WHITE", 0xFFFFFF});
  auto copieSansForme = t_VoileSk::copie(sansForme);
  EXPECT_EQ(copieSansForme->ProprietesVoile().commentaireDesign, "draft");
  EXPECT_EQ(copieSansForme->listeGroupeTissu().Count(), 1);
  EXPECT_EQ(octets(*copieSansForme), octets(sansForme));
}

TEST(t_VoileSkFichier, OnePlanLoads) {
  auto autre = voileComplete(kAutreTriangle);
  autre->listeGroupeTissu().vider();
  autre->listeGroupeTissu().Ajouter({"BODY", "MYLAR", "WHITE", 0xFFFFFF});  // clashes with the sail's
  autre->listeGroupeTissu().Ajouter({"LOGO", "NYLON", "RED", 0x0000FF});   // new to it
  autre->ListeGroupeLaize().SetGroupeLaize(0, "LAIZE B");
  ASSERT_GE(racineDe(autre->planCoupe()).panneaux().f_liste_infosPanneaux.Count(), 1);
  racineDe(autre->planCoupe()).panneaux().f_liste_infosPanneaux.GetInfo(0).f_GroupeTissu = "BODY";
  const std::string fichier = octets(*autre);

  // Panel plan: the clashing group comes under a new name; nothing is in use
  // so a purge would leave one group.
  auto v = voileComplete();
  t_fluxKVMemoire flux(fichier);
  t_planVoile* const lattes = v->planLattes();
  ASSERT_TRUE(v->Charger_SLplans(flux, 0, true, false, true, false, false));
  ASSERT_EQ(v->listeGroupeTissu().Count(), 4);
  EXPECT_EQ(v->listeGroupeTissu().GetGroupe(2).nom, "BODY_");
  EXPECT_EQ(v->listeGroupeTissu().GetGroupe(2).tissu, "MYLAR");
  EXPECT_EQ(v->listeGroupeTissu().GetGroupe(3).nom, "LOGO");
  // The panel of the clashing group follows it to its new name.
  EXPECT_EQ(racineDe(v->planCoupe()).panneaux().f_liste_infosPanneaux.GetInfo(0).f_GroupeTissu, "BODY_");
  EXPECT_EQ(v->planLattes(), lattes);
  EXPECT_EQ(v->ListeGroupeLaize().GetGroupeLaize(0).nom, "LAIZE B");

  // Patches layered on an empty file layout: the layer added goes again.
  t_arbre_zones& patches = racineArbreZones(*v->planPatches()->plan());
  const int couches = patches.Layers().Count();
  t_planVoile* const planPatches = v->planPatches();
  ASSERT_TRUE(v->Charger_SLplans(flux, 2, false, false, true, false, false));
  EXPECT_EQ(v->planPatches(), planPatches);
  EXPECT_EQ(patches.Layers().Count(), couches);

  // A kind without plan: no plan changes, the groups still come, the final
  // invalidation still runs.
  v->SetVoileModified(false);
  const Etat avant = etat(*v);
  v->ListeGroupeLaize().vider();
  ASSERT_TRUE(v->Charger_SLplans(flux, 6, true, false, true, false, false));
  EXPECT_EQ(etat(*v).parties, avant.parties);
  EXPECT_EQ(v->ListeGroupeLaize().GetGroupeLaize(0).nom, "LAIZE B");
  EXPECT_TRUE(v->VoileModified());

  // A purge keeps the groups in use, and one group even when none is.
  EXPECT_TRUE(v->PurgerListeGroupTissu(-1));
  ASSERT_EQ(v->listeGroupeTissu().Count(), 1);
  EXPECT_EQ(v->listeGroupeTissu().GetGroupe(0).nom, "BODY_");
  EXPECT_FALSE(v->PurgerListeGroupTissu(0));
  EXPECT_TRUE(v->PurgerListeGroupTissu(5));
  racineDe(v->planCoupe()).panneaux().f_liste_infosPanneaux.GetInfo(0).f_GroupeTissu = "";
  EXPECT_TRUE(v->PurgerListeGroupTissu(-1));
  EXPECT_EQ(v->listeGroupeTissu().Count(), 1);
  EXPECT_TRUE(v->PurgerListeGroupTissu(0));
  EXPECT_EQ(v->listeGroupeTissu().Count(), 0);
}

// A seam across the middle of the sail, in the outline's plane.
void couperAuMilieu(t_arbre_zones& p_racine) {
  const t_vect2 M = p_racine.Getcontour().Projeter_Point3d_Sur_PlanRef({1.0f, 0.0f, 5.0f});
  const t_vect2 N = p_racine.Getcontour().Projeter_Point3d_Sur_PlanRef({2.0f, 0.0f, 5.0f});
  p_racine.ajouter_couture(essai_voile_zones::coutureLe(p_racine, M, {N.x - M.x, N.y - M.y}, 0.0f));
}

TEST(t_VoileSkFichier, CosmeticPlanComesOnlyWhenAllowed) {
  auto autre = voileComplete();
  couperAuMilieu(racineDe(autre->planKosmetik()));
  const std::string fichier = octets(*autre);
  for (const bool autorise : {true, false}) {
    t_VoileSk v;
    t_fluxKVMemoire flux(fichier);
    ASSERT_TRUE(v.Charger_Voile(flux, {OCV_ALL}, false, true, autorise, false));
    EXPECT_EQ(racineDe(v.planKosmetik()).NbCoutures(), autorise ? 1 : 0);
  }
  auto v = voileComplete();
  t_fluxKVMemoire flux(fichier);
  ASSERT_TRUE(v->Charger_plans(flux, false, true, false));
  EXPECT_EQ(racineDe(v->planKosmetik()).NbCoutures(), 0);
  ASSERT_TRUE(v->Charger_SLplans(flux, 3, true, false, true, false, false));
  EXPECT_EQ(racineDe(v->planKosmetik()).NbCoutures(), 1);
}

// Patches taken without replacing: the file's layout comes as a layer of the
// sail's own, its panels following the renamed groups.
TEST(t_VoileSkFichier, PatchLayoutComesAsALayer) {
  auto autre = voileComplete();
  t_arbre_zones& racine = racineDe(autre->planPatches());
  couperAuMilieu(racine);
  ASSERT_GE(racine.panneaux().f_liste_infosPanneaux.Count(), 2);
  racine.panneaux().f_liste_infosPanneaux.GetInfo(0).f_GroupeTissu = "PATCH";
  autre->listeGroupeTissu().vider();
  autre->listeGroupeTissu().Ajouter({"PATCH", "MYLAR", "BLUE", 0xFF0000});  // clashes with the sail's
  const std::string fichier = octets(*autre);

  auto v = voileComplete();
  t_arbre_zones& patches = racineDe(v->planPatches());
  const int couches = patches.Layers().Count();
  t_fluxKVMemoire flux(fichier);
  ASSERT_TRUE(v->Charger_SLplans(flux, 2, false, false, true, false, false));
  ASSERT_EQ(patches.Layers().Count(), couches + 1);
  const t_arbre_zones& layer = patches.Layers().GetArbre(couches);
  EXPECT_EQ(layer.NbCoutures(), 1);
  EXPECT_EQ(layer.panneaux().f_liste_infosPanneaux.GetInfo(0).f_GroupeTissu, "PATCH_");
  EXPECT_EQ(patches.NbCoutures(), 0);
}

TEST(t_VoileSkFichier, MouldElementsTextureAndMaterialsComeFromTheOtherFile) {
  auto autre = voileComplete(kAutreTriangle);
  autre->skeleton()->Ajouter_profil(0.5f);
  autre->ProprietesVoile().projectionTexture.textureScale = 2.5f;
  autre->ProprietesVoile().projectionTexture.idTexture = 9;
  autre->ProprietesVoile().LogoBitmapMemoryStream() = std::string("BMlogo");
  const std::string fichier = octets(*autre);

  auto v = voileComplete();
  t_fluxKVMemoire flux(fichier);
  ASSERT_TRUE(v->Charger_MouldElements(flux, false, true, true, true));
  EXPECT_EQ(v->skeleton()->triangle().drisse, kAutreTriangle.drisse);
  ASSERT_EQ(v->skeleton()->NbSectionsDeControle(), autre->skeleton()->NbSectionsDeControle());
  for (int i = 0; i < autre->skeleton()->NbSectionsDeControle(); ++i) {
    EXPECT_EQ(v->skeleton()->RetourneSectionDeControle(i)->hauteurGu(),
              autre->skeleton()->RetourneSectionDeControle(i)->hauteurGu());
  }
  EXPECT_TRUE(v->VoileModified());

  ASSERT_TRUE(v->Charger_imageMapping(flux, true));
  EXPECT_EQ(v->ProprietesVoile().projectionTexture.textureScale, 2.5f);
  EXPECT_EQ(v->ProprietesVoile().projectionTexture.idTexture, -1);
  EXPECT_EQ(v->ProprietesVoile().LogoBitmapMemoryStream(), std::optional<std::string>("BMlogo"));

  // Materials: the same groups add nothing.
  ASSERT_TRUE(v->Charger_materials(flux, false));
  EXPECT_EQ(v->listeGroupeTissu().Count(), 2);
}


// ---------------------------------------------------------------------------
// A split zone cut across, saved and read back

// A zone tree as held: each zone's identifier and whether it is cut, the
// ends of its zone seam and of its mesher seam, with p_panneaux its panels'
// corners.
struct ArbreTenu {
  std::vector<std::string> zones;
  std::vector<t_vect3> points;
};

ArbreTenu arbreTenu(t_arbre_zones& p_racine, bool p_panneaux = true) {
  ArbreTenu t;
  parcourirArbre(p_racine, [&](t_arbre_zones& z) {
    t.zones.push_back(z.identificateur() + (z.estDivisee() ? " cut" : ""));
    if (z.couture_mailleur() == nullptr) t.zones.push_back(z.identificateur() + " has no mesher seam");
    for (const t_couture* c : {z.couture_fille(), z.couture_mailleur()}) {
      if (c == nullptr) continue;
      t.points.push_back(c->pointDeb());
      t.points.push_back(c->pointFin());
    }
    if (!p_panneaux || z.estDivisee()) return;
    for (int p = 0; p < z.NbPanneaux(); ++p) {
      const t_polygone_2d& coins = z.GetcoinsInternes(p);
      for (int i = 0; i < coins.Count(); ++i) t.points.push_back({coins[i].x, coins[i].y, 0.0f});
    }
  });
  return t;
}

// The same zones, seams and corners, within 0.1 mm.
void attendreMemeArbre(const ArbreTenu& p_attendu, const ArbreTenu& p_vu) {
  ASSERT_EQ(p_vu.zones, p_attendu.zones);
  ASSERT_EQ(p_vu.points.size(), p_attendu.points.size());
  float ecart = 0.0f;
  for (std::size_t i = 0; i < p_vu.points.size(); ++i) {
    ecart = std::max(ecart, distance3d(p_vu.points[i], p_attendu.points[i]));
  }
  EXPECT_LT(ecart, 1e-4f) << "a seam end or panel corner moved";
}

// The panels plan's root, with the luff hem p_ourlet, cut on the mould from
// the foot's middle to the head's middle (the outline points halfway
// between their corners: clew 0, peak 1, head 2, tack 3); its luff half,
// branch A, made a split zone.
t_arbre_zones& moitieGuindantRefendue(t_VoileSk& v, float p_ourlet) {
  t_arbre_zones& r = racineDe(v.planCoupe());
  if (r.estDivisee()) r.Coller_Zones();
  r.SetLuffHemming(p_ourlet);
  const t_contour_zone& moule = r.contour_Non_Flat_zone();
  const t_polygone_3d& p = moule.polygone();
  const t_liste_indice& c = moule.indices_coins();
  t_contour_zone& plan = r.Getcontour();
  const t_vect2 pied = plan.Projeter_Point3d_Sur_PlanRef(p[(c[3] + c[4]) / 2]);
  const t_vect2 tete = plan.Projeter_Point3d_Sur_PlanRef(p[(c[1] + c[2]) / 2]);
  r.Couper_Zone(essai_voile_zones::coutureLe(r, pied, difference2d(pied, tete), 0.0f, true), 0.0f);
  t_arbre_zones& A = *r.branche_a();
  A.SetZoneRefendue(true);
  return A;
}

// The split zone cut across along x at y of its flat outline (the sail's
// flat frame), the line given from x = 0.525.
void couperEnTravers(t_arbre_zones& A, float y) {
  t_contour_zone& plat = A.Getcontour();
  const t_vect2 M = plat.Projeter_Point3d_Sur_PlanRef({0.525f, y, 0.0f});
  A.Couper_Zone(essai_voile_zones::coutureLe(A, M, {1.0f, 0.0f}, 0.0f), 0.0f);
}

// The sail saved, and its panels plan read back from the file beside the
// sail's own, on the sail's mould (loading it into the sail would build the
// mould again).
std::unique_ptr<t_plan_de_coupe> sauverEtRelire(t_VoileSk& v) {
  t_fluxKVMemoire flux;
  v.Ecrire_StreamVoile(flux, "");
  t_fluxKVMemoire lu(flux.octets());
  t_blocsVoileSk blocs;
  t_streamKV kv(lu, &v, "", &blocs);
  return partieVoileEn<t_plan_de_coupe>(kv.getPlanDeCoupe(bloc_kv::planDeCoupe0));
}

// The sail tests' cambered sail, its luff half split with a luff hem of
// 0.01 and cut across along the sail's flat x axis: the upper branch's only
// corners are the cut's ends, so the line of its mesher seam through its
// plane's origin ran along the cut and met nothing, and the save crashed
// on the missing seam. The branch gets its seam, and the sail saves and
// reads back.
TEST(t_VoileSkFichier, SplitZoneCutAcrossGivesEachBranchItsMesherSeamAndSaves) {
  ScriptedDialogs dialogues;
  ScopedDialogs installes(dialogues);
  auto v = voileComplete();
  t_arbre_zones& A = moitieGuindantRefendue(*v, 0.01f);
  couperEnTravers(A, 0.0f);
  for (t_arbre_zones* b : {A.branche_a(), A.branche_b()}) {
    EXPECT_NE(b->couture_mailleur(), nullptr) << b->identificateur();
  }
  const ArbreTenu tenu = arbreTenu(racineDe(v->planCoupe()));
  const std::unique_ptr<t_plan_de_coupe> relu = sauverEtRelire(*v);
  ASSERT_NE(relu, nullptr);
  attendreMemeArbre(tenu, arbreTenu(racineArbreZones(*relu)));
}

// Luff hems from 0.01 to 0.1 every 0.001, the split half cut across at its
// flat frame's x axis and a quarter and half way up its flat outline: each
// cut gives both branches what their save needs and the sail reads back
// with the tree as held, or the cut is refused with the tree as it was.
// One mould a sail: each case merges the split half and cuts it again, as a
// user does. Most cases leave a branch whose only corners are the cut's
// ends.
class SplitZoneSweep : public testing::TestWithParam<t_triangle> {};

TEST_P(SplitZoneSweep, CutAcrossAtEveryHemSavesAndReadsBack) {
  ScriptedDialogs dialogues;
  ScopedDialogs installes(dialogues);
  auto v = voileComplete(GetParam());
  int sansCoins = 0;
  for (int millimetres = 10; millimetres <= 100; ++millimetres) {
    const float ourlet = static_cast<float>(millimetres) * 0.001f;
    t_arbre_zones& A = moitieGuindantRefendue(*v, ourlet);
    t_vect3 bas, haut;
    A.Getcontour().polygone().GetRange(bas, haut);
    for (const float y : {0.0f, bas.y + 0.25f * (haut.y - bas.y), bas.y + 0.5f * (haut.y - bas.y)}) {
      SCOPED_TRACE(testing::Message() << "hem " << ourlet << ", y " << y);
      if (A.estDivisee()) A.Coller_Zones();
      const ArbreTenu avant = arbreTenu(racineDe(v->planCoupe()), false);
      try {
        couperEnTravers(A, y);
      } catch (const ErreurArbreZones&) {
        attendreMemeArbre(avant, arbreTenu(racineDe(v->planCoupe()), false));
        continue;
      }
      for (t_arbre_zones* b : {A.branche_a(), A.branche_b()}) {
        if (b->contour_Non_Flat_zone().coins().Count() == 3) ++sansCoins;
      }
      const ArbreTenu tenu = arbreTenu(racineDe(v->planCoupe()));
      const std::unique_ptr<t_plan_de_coupe> relu = sauverEtRelire(*v);
      ASSERT_NE(relu, nullptr);
      attendreMemeArbre(tenu, arbreTenu(racineArbreZones(*relu)));
    }
  }
  EXPECT_GT(sansCoins, 0);
}

INSTANTIATE_TEST_SUITE_P(t_VoileSkFichier, SplitZoneSweep, testing::Values(kTriangle, kAutreTriangle),
                         [](const testing::TestParamInfo<t_triangle>& p_info) {
                           return p_info.index == 0 ? std::string("TestSail") : std::string("Triangle12x5");
                         });

}  // namespace Unit_VoileSkFichierTest
