// The cutting plan's flattening run on fake zone trees over the flat mould
// of the sleeve tests (4 wide, 6 high): the marks of the sail's plans in
// their order, the meshes developed and gathered, the pieces of the other
// plans set beside the sail, and a failed run.

#include "seams/plan/kv_PlanDeCoupe.h"

#include "BandesEssai.h"
#include "platform/system/Dialogs.h"
#include "seams/flatten/kv_DeveloppementBande.h"
#include "seams/scripts/qb_decoupe.h"
#include "seams/tests/PlanDeCoupeEssai.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kv_plan_de_coupe_aplat_test {

namespace {

using namespace essai_plans;

constexpr float H = 6.0f;

// The rectangle 1 by 0.5 at (x0, 0) on the flat mould, one panel.
std::unique_ptr<t_3dAdevelopper> rectangle(float x0) {
  using essai_bandes::segment;
  return essai_bandes::maillage(
      {{segment({x0, 0, 0}, {x0 + 1, 0, 0}, 11), segment({x0, 0.5f, 0}, {x0 + 1, 0.5f, 0}, 11)}});
}

// A sail holding its five plans, each root with the meshes of two panels
// and one internal patch.
struct Voile {
  FabriqueEssai fabrique;
  VoilePlans voile;
  std::vector<std::unique_ptr<t_plan_de_coupe>> plans;
  t_developpementBande developpement;
  ScriptedDialogs dialogues;
  ScopedDialogs installes{dialogues};

  Voile() {
    voile.dev = &developpement;
    for (const int type : kOrdrePlans) {
      plans.push_back(std::make_unique<t_plan_de_coupe>(&voile, type, fabrique));
      voile.tenir(plans.back().get());
      ArbreEssai& r = racine(*plans.back());
      r.ajouterMaillage(rectangle(0), false);
      r.ajouterMaillage(rectangle(2), false);
      r.ajouterMaillage(rectangle(0), true);
    }
    fabrique.journal.clear();
  }
  t_plan_de_coupe& plan(int p_type) {
    for (const auto& p : plans) {
      if (p->Type_Plan() == p_type) return *p;
    }
    throw std::logic_error("no such plan");
  }
  // The fairing along the luff, 0.4 from it.
  void carenage() {
    voile.sleeve = std::make_unique<t_fourreau>(&voile);
    essai_fourreau::definir(voile.sleeve->carenage(), {{1, 1, 0.5f, 0.4f, 0.0f}, {1, 1, 5.5f, 0.4f, 0.0f}}, H);
  }
  std::vector<std::string> marques() const {
    std::vector<std::string> r;
    for (const std::string& l : fabrique.journal) {
      if (l.find("marks") != std::string::npos || l.find("outline") != std::string::npos) r.push_back(l);
    }
    return r;
  }
};

TEST(PlanDeCoupeAplat, ThePanelsPlanCollectsMarksInOrder) {
  Voile v;
  v.carenage();
  t_plan_de_coupe& p = v.plan(kPlanPanneaux);
  p.SetmarquageContourPatchs(true);
  p.SetCrossSize(0.02f);
  p.SetMarkToCross(true);
  p.Setcalculs_2D(true);
  t_liste_3dAdevelopper& liste = racine(p).Getliste_3dAdevelopperCoutures();
  p.ConfigurerListeMaillagePourTracesInternes(liste, true);
  const int socket = v.voile.sleeve->carenage().Polygone3d().Count();
  ASSERT_GT(socket, 2);
  // The fairing's nodes come between the trim's outline trace and the
  // patches.
  EXPECT_EQ(v.marques(), (std::vector<std::string>{
                             "A: marks of kind 1 code 1 after 0 nodes",
                             "A: marks of kind 3 code 3 after 1 nodes",
                             "A: marks of kind 7 code 7 after 2 nodes",
                             "A: outline trace",
                             "A: marks of kind 2 code 2 after " + std::to_string(3 + socket) + " nodes",
                             "A: marks of kind 0 code 8 after " + std::to_string(4 + socket) + " nodes",
                         }));
  EXPECT_EQ(racine(p).options, (std::vector<bool>{true, true, false, false, true, false}));
  EXPECT_EQ(racine(p).tailleCroix, 0.02f);
  // Every mesh of the list got the marks and the options.
  for (int k = 0; k < liste.Count(); ++k) {
    const t_3dAdevelopper& m = liste.GetMaillage(k);
    EXPECT_EQ(m.noeuds_internes_count(), 5 + socket);
    EXPECT_EQ(m.Ident_Mailles_internes(), (std::vector<std::string>{"SocketLine"}));
    EXPECT_TRUE(m.MarkToCross());
    EXPECT_EQ(m.CrossSize(), 0.02f);
    EXPECT_TRUE(m.doubleNumerotation());
    EXPECT_EQ(m.coeffLissage1(), 0.0f);
  }
  // Configured again, the marks are replaced, not added to.
  p.ConfigurerListeMaillagePourTracesInternes(liste, true);
  EXPECT_EQ(liste.GetMaillage(0).noeuds_internes_count(), 5 + socket);
  p.ConfigurerListeMaillagePourTracesInternes(liste, false);
  EXPECT_EQ(liste.GetMaillage(0).noeuds_internes_count(), 0);
}

TEST(PlanDeCoupeAplat, WhichPlansMarkWhichKind) {
  struct Cas {
    const char* nom;
    int type;
    bool lattes, kosmetiks, details, surPatch;
    std::vector<std::string> attendu;
  };
  const std::vector<Cas> cas = {
      {"panels, details off", kPlanPanneaux, true, true, false, false,
       {"A: marks of kind 1 code 1 after 0 nodes", "A: marks of kind 3 code 3 after 1 nodes"}},
      {"panels, battens off", kPlanPanneaux, false, true, true, false,
       {"A: marks of kind 3 code 3 after 0 nodes", "A: marks of kind 7 code 7 after 1 nodes", "A: outline trace"}},
      {"patches marked", kPlanPatches, true, true, true, true,
       {"A: marks of kind 1 code 1 after 0 nodes", "A: marks of kind 3 code 3 after 1 nodes",
        "A: marks of kind 7 code 7 after 2 nodes"}},
      {"patches unmarked", kPlanPatches, true, true, true, false, {}},
      {"battens", kPlanLattes, true, true, true, true, {}},
      {"trim", kPlanHabillage, true, true, true, true, {}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    Voile v;
    t_plan_de_coupe& p = v.plan(c.type);
    p.SetmarquageLattes(c.lattes);
    p.SetmarquageKosmetiks(c.kosmetiks);
    p.SetmarquageDetails(c.details);
    p.SetPoseTraceSurPatch(c.surPatch);
    p.ConfigurerListeMaillagePourTracesInternes(racine(p).Getliste_3dAdevelopperCoutures(), true);
    EXPECT_EQ(v.marques(), c.attendu);
  }
}

TEST(PlanDeCoupeAplat, ThePanelsPlanDevelopsItsPanelsTheFairingThenItsPatches) {
  Voile v;
  v.carenage();
  t_plan_de_coupe& p = v.plan(kPlanPanneaux);
  int progres = 0;
  p.SetProgressEvent([&](t_mizaplat&) { ++progres; });
  const t_liste_ImageBase* l = p.liste_panneaux_developpes();
  ASSERT_NE(l, nullptr);
  EXPECT_TRUE(p.Liste_panneaux_aplat_ok());
  ASSERT_EQ(l->Count(), 4);
  EXPECT_EQ(progres, 3);
  EXPECT_EQ(l->GetLaize(2)->identificateur(), "Socket");
  for (int k = 0; k < 4; ++k) EXPECT_EQ(l->GetLaize(k)->IsPatch(), k == 3) << k;
  // The marks of the battens, cosmetic and trim plans land on the panels
  // as points (the patch, not marked on patches, has none).
  const auto points = [](const t_ImageBase& L) {
    int n = 0;
    for (const t_pointKov& q : L) n += q.Tipe == kTipeMarque ? 1 : 0;
    return n;
  };
  EXPECT_EQ(points(*l->GetLaize(0)), 3);
  EXPECT_EQ(points(*l->GetLaize(1)), 0);  // the marks lie outside it
  EXPECT_EQ(points(*l->GetLaize(3)), 0);
  EXPECT_EQ(l->GetLaize(1)->origine_RepVoile(), (t_vect2{2, 0.5f}));
  // Valid until an option changes; then developed again, the marks
  // replaced.
  EXPECT_EQ(p.liste_panneaux_developpes(), l);
  p.SetPoseTraceSurPatch(true);
  EXPECT_FALSE(p.Liste_panneaux_aplat_ok());
  l = p.liste_panneaux_developpes();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(points(*l->GetLaize(0)), 3);
  EXPECT_EQ(points(*l->GetLaize(3)), 3);
  // Without internal items, no marks at all.
  p.SetcalculPanneauSansElementsInternes(true);
  p.SetListe_panneaux_aplat_ok(false);
  EXPECT_EQ(points(*p.liste_panneaux_developpes()->GetLaize(0)), 0);
  // The identities' reader computes the panels, with their marks, and the
  // 3D groups first.
  p.SetListe_panneaux_aplat_ok(false);
  (void)p.liste_infoPanneauxOld();
  EXPECT_TRUE(p.Liste_panneaux_aplat_ok());
  EXPECT_TRUE(p.panneaux_calcules_3d());
  EXPECT_EQ(points(*p.liste_panneaux_aplat()->GetLaize(0)), 3);
  EXPECT_TRUE(v.dialogues.calls().empty());
}

TEST(PlanDeCoupeAplat, OtherPlansLayTheirPiecesBesideTheSailAsPatches) {
  Voile v;
  const t_liste_ImageBase* panneaux = v.plan(kPlanPanneaux).liste_panneaux_developpes();
  const t_liste_ImageBase* habillage = v.plan(kPlanHabillage).liste_panneaux_developpes();
  ASSERT_NE(panneaux, nullptr);
  ASSERT_NE(habillage, nullptr);
  ASSERT_EQ(habillage->Count(), 3);
  // 1.5 times the 4 of the sail's projected corners to the right.
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(habillage->GetLaize(k)->IsPatch());
    const t_vect2 o = habillage->GetLaize(k)->origine_RepVoile();
    const t_vect2 o0 = panneaux->GetLaize(k == 2 ? 2 : k)->origine_RepVoile();
    EXPECT_NEAR(o.x, o0.x + 6.0f, 1e-5f);
    EXPECT_EQ(o.y, o0.y);
  }
}

TEST(PlanDeCoupeAplat, AFailedRunHandsOutNoPanelsAndSaysSoOnce) {
  struct Cas {
    const char* nom;
    std::function<void(Voile&)> casser;
  };
  const std::vector<Cas> cas = {
      {"a mesh whose lines differ in length",
       [](Voile& v) {
         auto m = essai_bandes::maillage({{essai_bandes::segment({0, 0, 0}, {1, 0, 0}, 3),
                                           essai_bandes::segment({0, 1, 0}, {1, 1, 0}, 4)}});
         racine(v.plan(kPlanPanneaux)).ajouterMaillage(std::move(m), true);
       }},
      {"a sail without its cosmetic-seams plan", [](Voile& v) { v.voile.kosmetik = nullptr; }},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    Voile v;
    c.casser(v);
    t_plan_de_coupe& p = v.plan(kPlanPanneaux);
    EXPECT_EQ(p.liste_panneaux_developpes(), nullptr);
    EXPECT_FALSE(p.Liste_panneaux_aplat_ok());
    EXPECT_EQ(p.liste_panneaux_aplat(), nullptr);
    ASSERT_EQ(v.dialogues.calls().size(), 1u);
    EXPECT_NE(v.dialogues.calls()[0].text.find("could not be developed"), std::string::npos);
    // The caller learns the dialog's reason from the run itself.
    const t_resultatLecture& r = p.resultatDeveloppement();
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.description.empty());
    EXPECT_EQ(v.dialogues.calls()[0].text, "The flat panels could not be developed: " + r.description);
    // The next read tries again.
    EXPECT_EQ(p.liste_panneaux_developpes(), nullptr);
    EXPECT_EQ(v.dialogues.calls().size(), 2u);
  }
}

TEST(PlanDeCoupeAplat, AFailedRunGivesItsCallerTheReasonAndPlaceThenARunThatWorksClearsIt) {
  Voile v;
  t_plan_de_coupe& p = v.plan(kPlanPanneaux);
  EXPECT_TRUE(p.resultatDeveloppement().ok);
  // A data error deep in the run: its message and the byte it names reach
  // the caller unchanged.
  racine(v.plan(kPlanLattes)).echecMarques = [] { throw ErreurScriptDecoupe("a damaged script block", 42); };
  EXPECT_EQ(p.liste_panneaux_developpes(), nullptr);
  EXPECT_FALSE(p.resultatDeveloppement().ok);
  EXPECT_EQ(p.resultatDeveloppement().position, 42);
  EXPECT_EQ(p.resultatDeveloppement().description, "a damaged script block");
  ASSERT_EQ(v.dialogues.calls().size(), 1u);
  EXPECT_EQ(v.dialogues.calls()[0].text, "The flat panels could not be developed: a damaged script block");

  racine(v.plan(kPlanLattes)).echecMarques = nullptr;
  ASSERT_NE(p.liste_panneaux_developpes(), nullptr);
  EXPECT_TRUE(p.resultatDeveloppement().ok);
  EXPECT_TRUE(p.resultatDeveloppement().description.empty());
  EXPECT_EQ(v.dialogues.calls().size(), 1u);
}

}  // namespace

}  // namespace kv_plan_de_coupe_aplat_test
