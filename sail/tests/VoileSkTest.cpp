/*
 * Checks t_VoileSk mostly through doubles: a factory hands the sail plans and a sleeve that append
 * each call to one shared journal, and the tests compare that journal with an expected list.
 * Because the parts share it, order across parts is checked as well as the calls themselves.
 * VoileEnregistree brings a sail to a known state first: parts made, journal empty, modified flag
 * down. The last tests, and those that need no plans, leave the factory out; once InitPlans has
 * run, such a sail has real plans and a real sleeve.
 */
#include "sail/voile/kv_voileSk.h"

#include "sail/voile/kv_blocsVoileSk.h"
#include "seams/plan/kv_PlanDeCoupe.h"
#include "zones/tree/kv_groupeTissu.h"

#include "geometry/vectors/VectorMath.h"
#include "surface/moulds/UnitSurfaceCoons.h"
#include "surface/shape/kv_skeleton.h"
#include "surface/tests/SqueletteEssai.h"

#include "sail/tests/NomPlanEssai.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Unit_VoileSkTest {

using Journal = std::vector<std::string>;

using essai_voile::nomPlan;

// Plans and sleeve that write each call into a shared journal. A plan
// numbers 3 panels and 2 zones.
class PlanEnregistreur final : public t_planVoile {
 public:
  // Keeps a reference to the journal, not a copy, so the journal must outlive the plan.
  PlanEnregistreur(int p_type, Journal& p_journal) : f_type(p_type), f_nom(nomPlan(p_type)), f_journal(p_journal) {}
  int Type_Plan() const override { return f_type; }
  void invalider() override { noter("invalider"); }
  void reconstruire() override { noter("reconstruire"); }
  void invaliderRepresentation3d(bool p_childs) override { noter(p_childs ? "repr3d(true)" : "repr3d(false)"); }
  void invaliderCouleurMaillageCheckPanel() override { noter("checkPanel"); }
  // Notes the two counters as received, before advancing them. They are references, so the next
  // plan carries on where this one stopped: the first gets (1,1) and leaves 1+3 and 1+2, and the
  // second notes "ident(4,3)".
  void Raffraichir_identification_globale(int& p_panneau, int& p_zone) override {
    noter("ident(" + std::to_string(p_panneau) + "," + std::to_string(p_zone) + ")");
    p_panneau += 3;
    p_zone += 2;
  }
  void viderArbre(bool) override { noter("vider"); }
  std::vector<std::pair<t_vect3, t_vect3>> ris() override { return f_ris; }
  // No real cutting plan stands behind this double, so tests that need one build the sail without
  // the recording factory.
  t_interfacePlanDeCoupe* plan() override { return nullptr; }
  t_partieVoile* partie() override { return nullptr; }
  void UpdateVariables(const std::vector<std::string>&, const t_liste_reels&,
                       const std::vector<std::string>&) override {
    noter("variables");
  }

  // Public so that a test can put reef seams in after the sail has made the plan; ris() hands out
  // a copy of them.
  std::vector<std::pair<t_vect3, t_vect3>> f_ris;

 private:
  // An entry is the plan's name, a dot and the call, for example "coupe.invalider". The expected
  // lists below depend on this exact form.
  void noter(const std::string& p_quoi) { f_journal.push_back(f_nom + "." + p_quoi); }
  int f_type;
  std::string f_nom;
  Journal& f_journal;
};

// Sleeve double whose fairing answer is fixed at construction. Being asked carenageUtilise leaves
// no entry, so the journal shows only what the sail did with the answer.
class FourreauEnregistreur final : public t_fourreauVoile {
 public:
  FourreauEnregistreur(Journal& p_journal, bool p_carenage) : f_journal(p_journal), f_carenage(p_carenage) {}
  void invalider() override { f_journal.push_back("fourreau.invalider"); }
  bool carenageUtilise() const override { return f_carenage; }
  void invaliderCarenage() override { f_journal.push_back("fourreau.carenage"); }
  t_fourreau* fourreau() override { return nullptr; }

 private:
  Journal& f_journal;
  bool f_carenage;
};

// Notes each creation before making the part, and passes the same journal on to it. Creations and
// later calls therefore stand in one sequence.
class FabriqueEnregistreuse final : public t_fabriquePartiesVoile {
 public:
  FabriqueEnregistreuse(Journal& p_journal, bool p_carenage) : f_journal(p_journal), f_carenage(p_carenage) {}
  std::unique_ptr<t_planVoile> creerPlan(t_interfaceVoile*, int p_type) override {
    f_journal.push_back("creer." + nomPlan(p_type));
    return std::make_unique<PlanEnregistreur>(p_type, f_journal);
  }
  std::unique_ptr<t_fourreauVoile> creerFourreau(t_interfaceVoile*) override {
    f_journal.push_back("creer.fourreau");
    return std::make_unique<FourreauEnregistreur>(f_journal, f_carenage);
  }

 private:
  Journal& f_journal;
  bool f_carenage;
};

// Tack, head, clew, peak of a flat triangle: the peak a hair aft of the head.
const t_triangle kTriangle{{0, 0, 0}, {0, 0, 10}, {4, 0, 0}, {0.2f, 0, 10}};

// Makes a new skeleton at each call and hands over its ownership, so no two sails share an outline
// that a test may alter.
std::unique_ptr<t_skeleton> triangulaire() {
  return essai_squelette::squelette(kTriangle, essai_squelette::kPlat, essai_squelette::kPlat);
}

// A sail on the flat triangle with recording plans and sleeve, its journal
// emptied and the sail marked as saved.
struct VoileEnregistree {
  // The order matters: InitPlans writes six creation entries, so the journal is emptied after it.
  // The modified flag is lowered last, so a raised flag later comes from the call under test.
  explicit VoileEnregistree(bool p_carenage = false) {
    voile = t_VoileSk::createMoule(triangulaire(), nullptr, std::make_unique<FabriqueEnregistreuse>(journal, p_carenage));
    voile->InitPlans();
    journal.clear();
    voile->SetVoileModified(false);
  }
  // Declared before the sail, hence destroyed after it: the plans and the sleeve hold references
  // to this journal for as long as they live.
  Journal journal;
  std::unique_ptr<t_VoileSk> voile;
};

TEST(t_VoileSk, NewSailHasTheDefaults) {
  // Built without skeleton or factory, so the pointers are null and the values are the ones the
  // constructor gives.
  const t_VoileSk v;
  EXPECT_TRUE(v.VoileModified());
  EXPECT_FALSE(v.initOk());
  EXPECT_EQ(v.skeleton(), nullptr);
  EXPECT_EQ(v.surface(), nullptr);
  EXPECT_EQ(v.PlanDeCoupe(), nullptr);
  EXPECT_EQ(v.slicesNumber(), 8);
  EXPECT_EQ(v.scaleGu(), 0.1f);
  EXPECT_TRUE(v.modePliBandeParallele());
  EXPECT_EQ(v.MethodeMailleurDefaultSeamLayout(), static_cast<int>(t_methode_maillage::MAILLAGE_COUTURE));
  EXPECT_EQ(v.MethodeMailleurDefaultPatchLayout(), static_cast<int>(t_methode_maillage::MAILLAGE_AUTO));
  EXPECT_EQ(v.ratio_fibreRepresentation(), 100.0f);
  EXPECT_EQ(v.maxNumberDisplayedPasses(), -1);
  EXPECT_EQ(v.amplitude_ecla(), 0.05f);
  EXPECT_EQ(v.direction_eclatement(), (t_vect3{0, 0, 1}));
  EXPECT_EQ(v.ProprietesVoile().ReleaseTavoreth, 0);
  // These defaults belong to the measurement structure itself and do not come from the sail.
  t_sailEdgesMeasurements defauts;
  EXPECT_EQ(defauts.luffLength, -1.0f);
  EXPECT_EQ(defauts.leechRoachCamberPosition, 0.5f);
}

TEST(t_VoileSk, InitPlansMakesTheSleeveThenTheFivePlansInOrder) {
  Journal journal;
  auto v = t_VoileSk::createMoule(triangulaire(), nullptr, std::make_unique<FabriqueEnregistreuse>(journal, false));
  EXPECT_EQ(v->surface(), nullptr);  // createMoule builds no surface
  v->InitPlans();
  // The whole journal is compared, so an extra or repeated creation fails as much as a wrong
  // order.
  EXPECT_EQ(journal, (Journal{"creer.fourreau", "creer.lattes", "creer.coupe", "creer.patches", "creer.kosmetik",
                              "creer.habillage"}));
  EXPECT_NE(v->surface(), nullptr);
  // A second call would drop the plans.
  t_planVoile* const coupe = v->planCoupe();
  // The refusal must come before anything is replaced: the coupe plan is still the same object
  // afterwards.
  EXPECT_THROW(v->InitPlans(), ErreurVoile);
  EXPECT_EQ(v->planCoupe(), coupe);
}

TEST(t_VoileSk, EveryInvalidationCallsItsPartsInTheTablesOrder) {
  // All five plans are invalidated before the first is rebuilt. The numbering comes last and
  // visits only coupe and patches, with the counters running on from one to the other.
  const Journal cinqReconstruits{"lattes.invalider",     "coupe.invalider",    "patches.invalider",
                                 "kosmetik.invalider",   "habillage.invalider", "lattes.reconstruire",
                                 "coupe.reconstruire",   "patches.reconstruire", "kosmetik.reconstruire",
                                 "habillage.reconstruire", "coupe.ident(1,1)",  "patches.ident(4,3)"};
  Journal apresFourreau{"fourreau.invalider"};
  apresFourreau.insert(apresFourreau.end(), cinqReconstruits.begin(), cinqReconstruits.end());
  // One row per call: the fairing answer the sleeve gives, the call, the exact journal expected,
  // and whether the sail must end up modified.
  struct Cas {
    const char* nom;
    bool carenage;
    std::function<void(t_VoileSk&)> faire;
    Journal attendu;
    bool modifiee;
  };
  // In the invaliderVSk rows a true first flag reaches every part, whatever the second says. With
  // the first false, the second limits the work to the batten plan. With both false no part is
  // called, yet the sail still counts as modified.
  const Cas cas[] = {
      {"invaliderVSk(true, false)", false, [](t_VoileSk& v) { v.invaliderVSk(true, false); }, apresFourreau, true},
      {"invaliderVSk(true, true)", false, [](t_VoileSk& v) { v.invaliderVSk(true, true); }, apresFourreau, true},
      {"invaliderVSk(false, true)", false, [](t_VoileSk& v) { v.invaliderVSk(false, true); },
       {"lattes.invalider", "lattes.reconstruire"}, true},
      {"invaliderVSk(false, false)", false, [](t_VoileSk& v) { v.invaliderVSk(false, false); }, {}, true},
      {"invalider_suite_modif_plan_latte", false, [](t_VoileSk& v) { v.invalider_suite_modif_plan_latte(); },
       {"fourreau.invalider", "coupe.invalider", "patches.invalider", "kosmetik.invalider", "habillage.invalider",
        "coupe.reconstruire", "patches.reconstruire", "kosmetik.reconstruire", "habillage.reconstruire",
        "coupe.ident(1,1)", "patches.ident(4,3)"},
       true},
      {"invalider_suite_modif_traces_internes", false,
       [](t_VoileSk& v) { v.invalider_suite_modif_traces_internes(); }, {"coupe.repr3d(false)"}, true},
      {"invaliderRepresentation3d, fairing in use", true, [](t_VoileSk& v) { v.invaliderRepresentation3d(); },
       {"coupe.ident(1,1)", "patches.ident(4,3)", "lattes.repr3d(true)", "coupe.repr3d(true)", "fourreau.carenage",
        "patches.repr3d(true)", "kosmetik.repr3d(true)", "habillage.repr3d(true)"},
       true},
      {"invaliderRepresentation3d, no fairing", false, [](t_VoileSk& v) { v.invaliderRepresentation3d(); },
       {"coupe.ident(1,1)", "patches.ident(4,3)", "lattes.repr3d(true)", "coupe.repr3d(true)",
        "patches.repr3d(true)", "kosmetik.repr3d(true)", "habillage.repr3d(true)"},
       true},
      {"invaliderCouleurMaillageCheckPanel", false, [](t_VoileSk& v) { v.invaliderCouleurMaillageCheckPanel(); },
       {"coupe.checkPanel"}, false},
      {"setters of the flat data", false,
       [](t_VoileSk& v) {
         // These settings concern the flat data only: no plan or sleeve is called and the sail
         // keeps its saved state.
         v.SetscaleCh(0.2f);
         v.SetscaleGu(0.2f);
         v.SetscaleBo(0.2f);
         v.SetscaleTe(0.2f);
         v.SetmodePliBandeParallele(false);
         v.SetslicesNumber(3);
       },
       {}, false},
      {"RecalculerContour", false, [](t_VoileSk& v) { v.RecalculerContour("M_Chute", false); }, {}, true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    // A fresh sail per row keeps entries and the modified flag from leaking into the next one.
    VoileEnregistree s(c.carenage);
    s.voile->SetPlansAPlatOk();
    c.faire(*s.voile);
    EXPECT_EQ(s.journal, c.attendu);
    EXPECT_EQ(s.voile->VoileModified(), c.modifiee);
  }
}

TEST(t_VoileSk, InvalidationRebuildsTheMouldKeepingItsVerticalLines) {
  VoileEnregistree s;
  t_VoileSk& v = *s.voile;
  t_liste_reels repartition;
  repartition.Ajouter(0.3f);
  v.surface()->SetProprietesVerticales(&repartition, 2.5f, false);
  v.surface()->setSurfaceMode(3);
  // Kept only to compare addresses. The invalidation replaces the mould, so this pointer must not
  // be read afterwards.
  const t_surface_trov* const avant = v.surface();
  // Gives one flat list an element, so that its zero count after the invalidation shows it was
  // emptied.
  v.listesAPlat()[4].Ajouter(std::make_unique<t_polygone_2d>());
  v.SetPlansAPlatOk();
  // Even with both flags false, which calls no plan, the mould is replaced and the flat data
  // dropped.
  v.invaliderVSk(false, false);
  ASSERT_NE(v.surface(), nullptr);
  EXPECT_NE(v.surface(), avant);
  EXPECT_EQ(v.type_surface(), t_type_surface::SURFACE_COONS);
  EXPECT_NE(dynamic_cast<t_surface_coons*>(v.surface()), nullptr);
  EXPECT_EQ(v.surface()->Definition_surface(), v.defSurf());
  // The three outputs start at values other than those expected (null, 0, true), so a call that
  // wrote nothing would fail. The list is expected back by address, meaning the new mould refers
  // to the same list and not to a copy.
  const t_liste_reels* r = nullptr;
  float amplitude = 0;
  bool volume = true;
  v.surface()->GetProprietesVerticales(r, amplitude, volume);
  EXPECT_EQ(r, &repartition);
  EXPECT_EQ(amplitude, 2.5f);
  EXPECT_FALSE(volume);
  EXPECT_EQ(v.surface()->SurfaceMode(), 3);
  EXPECT_FALSE(v.plans_a_plat_ok());
  EXPECT_EQ(v.listesAPlat()[4].Count(), 0);
  // The mould builds on demand and spans the triangle: area 4 x 10 / 2 less
  // the sliver of the head.
  v.surface()->construireSurface();
  float aire = 0;
  for (int k = 0; k < v.surface()->nbPatchs(); ++k) aire += v.surface()->GetPatch(k).superficie(false);
  // With a foot of 4, a head of 0.2 and a height of 10, the area is 0.5 x 4.2 x 10 = 21. The
  // tolerance is 2 percent of that, 0.42.
  EXPECT_NEAR(aire, 0.5f * (4.0f + 0.2f) * 10.0f, 0.02f * 21.0f);
}

TEST(t_VoileSk, SelectedNameGivesTheEdgeToRecompute) {
  // The name may stand anywhere in the text, but needs its "M_" and exact case; -1 means no edge.
  // When two names occur, their position does not decide: "M_Chute M_Guindant" gives 1 although
  // M_Chute comes first, and "M_Bordure/M_Chute" gives 0 although M_Bordure does.
  const std::pair<const char*, int> cas[] = {
      {"M_Guindant", 1},        {"M_Corne", 3},  {"M_Chute", 0},          {"M_Bordure", 2},
      {"x_M_Corne_M_Chute", 3}, {"M_Chute M_Guindant", 1}, {"M_Bordure/M_Chute", 0},
      {"Guindant", -1},         {"", -1},       {"m_chute", -1},
  };
  for (const auto& [nom, message] : cas) EXPECT_EQ(messageContourSelectionne(nom), message) << nom;
}

TEST(t_VoileSk, GarderUniquementEmptiesEveryOtherPlan) {
  struct Cas {
    int param;
    Journal vides;
  };
  // The parameter is the rank of the plan to keep, in creation order: 0 keeps lattes, 4 keeps
  // habillage. -1 keeps none, while values outside -1 to 4, here 5 and -2, empty nothing.
  const Cas cas[] = {
      {0, {"coupe.vider", "patches.vider", "kosmetik.vider", "habillage.vider"}},
      {1, {"lattes.vider", "patches.vider", "kosmetik.vider", "habillage.vider"}},
      {4, {"lattes.vider", "coupe.vider", "patches.vider", "kosmetik.vider"}},
      {-1, {"lattes.vider", "coupe.vider", "patches.vider", "kosmetik.vider", "habillage.vider"}},
      {5, {}},
      {-2, {}},
  };
  for (const Cas& c : cas) {
    VoileEnregistree s;
    s.voile->GarderUniquement(c.param);
    EXPECT_EQ(s.journal, c.vides) << c.param;
  }
}

TEST(t_VoileSk, ReefTriangleFollowsTheReefSeamTowardsTheClew) {
  VoileEnregistree s;
  // Casting to a reference throws if the plan is not the recording double, so a wrong factory
  // cannot go unnoticed.
  auto& habillage = dynamic_cast<PlanEnregistreur&>(*s.voile->planHabillage());
  const t_vect3 a{0, 0, 2}, b{3, 0, 2}, c{0, 0, 4}, d{2.5f, 0, 4};
  // The first pair runs from x = 3 to x = 0 and must come back turned round, with a as tack and b
  // as clew. The second already runs from x = 0 to 2.5 and keeps its order. Head and peak stay
  // those of the full sail.
  habillage.f_ris = {{b, a}, {c, d}};  // the first drawn from the leech
  const t_triangle ris0 = s.voile->GetTriangleRis(0);
  EXPECT_EQ(ris0.amure, a);
  EXPECT_EQ(ris0.ecoute, b);
  EXPECT_EQ(ris0.drisse, kTriangle.drisse);
  EXPECT_EQ(ris0.corne, kTriangle.corne);
  const t_triangle ris1 = s.voile->GetTriangleRis(1);
  EXPECT_EQ(ris1.amure, c);
  EXPECT_EQ(ris1.ecoute, d);
  // With two seams, 2 is the first index past the end. It, a far one and a negative one all give
  // the full sail's tack and clew instead of failing.
  for (const int past : {2, 7, -1}) {
    const t_triangle t = s.voile->GetTriangleRis(past);
    EXPECT_EQ(t.amure, kTriangle.amure) << past;
    EXPECT_EQ(t.ecoute, kTriangle.ecoute) << past;
  }
}

TEST(t_VoileSk, UpdatedVariablesReachTheFivePlansInOrderAndModifyTheSail) {
  VoileEnregistree s;
  t_liste_reels valeurs;
  valeurs.Ajouter(0.01f);
  s.voile->UpdateVariables({"OVERLAP"}, valeurs, {""});
  // The double notes only that the call arrived, so this checks reach and order, not the values
  // passed on.
  EXPECT_EQ(s.journal, (Journal{"lattes.variables", "coupe.variables", "patches.variables", "kosmetik.variables",
                                "habillage.variables"}));
  EXPECT_TRUE(s.voile->VoileModified());
}

TEST(t_VoileSk, BattenLengthsKeepTheLinesThatAreNumbers) {
  t_VoileSk v;
  // Only a line that is a number from its first to its last character stays. The decimal comma in
  // "3,5", the leading space in " 4" and the trailing letter in "5x" each drop the whole line, and
  // the order of the rest is kept.
  const std::vector<std::string> lignes{"1.5", "abc", "2", "3,5", "", " 4", "5x"};
  v.InitialiseLongueurLattesCalibreesFromStringList(&lignes);
  EXPECT_EQ(std::vector<float>(v.listeLongueurLatteCalibree()->begin(), v.listeLongueurLatteCalibree()->end()),
            (std::vector<float>{1.5f, 2.0f}));
  // A null list empties the lengths; the two read above do not survive.
  v.InitialiseLongueurLattesCalibreesFromStringList(nullptr);
  EXPECT_EQ(v.listeLongueurLatteCalibree()->Count(), 0);

  const auto fichier = std::filesystem::temp_directory_path() / "Unit_VoileSkTest_lattes.dat";
  // Binary mode writes the line ends exactly as given on every platform, so the reader must cope
  // with the carriage return. The unnamed stream closes at the end of this statement, before the
  // file is read.
  std::ofstream(fichier, std::ios::binary) << "1.25\r\n0.5\r\n";
  v.InitialiseLongueurLattesCalibrees(fichier.string());
  EXPECT_EQ(v.listeLongueurLatteCalibree()->Count(), 2);
  std::filesystem::remove(fichier);
  // The file is now gone: reading it raises nothing and leaves an empty list, not the two earlier
  // lengths.
  v.InitialiseLongueurLattesCalibrees(fichier.string());
  EXPECT_EQ(v.listeLongueurLatteCalibree()->Count(), 0);
}

TEST(t_VoileSk, FileSetIsCopiedDeepAndDroppedWithNull) {
  t_VoileSk v;
  t_QXFileSet source;
  source.f_filePath = "/sails/a.sail";
  source.f_MemoryStream = "bytes";
  v.CopyQXFileSetFrom(&source);
  ASSERT_NE(v.QXFileSet(), nullptr);
  t_QXFileSet* const premier = v.QXFileSet();
  // Changing the source after the copy shows that the sail holds its own data: the old path must
  // still be there.
  source.f_filePath = "/sails/b.sail";
  EXPECT_EQ(v.QXFileSet()->f_filePath, "/sails/a.sail");
  v.CopyQXFileSetFrom(&source);
  EXPECT_EQ(v.QXFileSet(), premier);  // the same file set, copied over
  EXPECT_EQ(v.QXFileSet()->f_filePath, "/sails/b.sail");
  v.CopyQXFileSetFrom(nullptr);
  EXPECT_EQ(v.QXFileSet(), nullptr);
}

TEST(t_VoileSk, FootTestSearchesNothingWhenTheLowestSectionIsAboveTheFoot) {
  // No control section: the lowest section is not below the foot. The sail
  // has no mould, so a search would throw.
  auto v = t_VoileSk::createMoule(triangulaire(), nullptr);
  // Checks the starting condition first, since the next expectation would prove nothing about the
  // skipped search without it.
  ASSERT_FALSE(v->skeleton()->ProfileBasEnDessousBordure());
  EXPECT_FALSE(v->IsBordureSousProfileBas());
}

TEST(t_VoileSk, SymmetricOutlineGivesTheLeechTheLuffsRound) {
  auto v = t_VoileSk::createMoule(triangulaire(), nullptr);
  t_Contour& contour = v->skeleton()->contour();
  auto& luff = dynamic_cast<t_courbe_cubik&>(contour.guindant().rond());
  // Eight different values, so two fields swapped in the copy would show. The comparisons below
  // are exact because the values are copied, not computed.
  luff.set_VaPoC1C2TavTarPotavPotar(0.1f, 0.4f, 0.7f, 0.8f, 1.1f, 1.3f, 0.9f, 1.05f);
  v->SymetriseOutline();
  const auto& leech = dynamic_cast<const t_courbe_cubik&>(contour.chute().rond());
  EXPECT_EQ(leech.GetVa(), luff.GetVa());
  EXPECT_EQ(leech.GetPo(), luff.GetPo());
  EXPECT_EQ(leech.GetC1(), luff.GetC1());
  EXPECT_EQ(leech.GetC2(), luff.GetC2());
  EXPECT_EQ(leech.GetTav(), luff.GetTav());
  EXPECT_EQ(leech.GetTar(), luff.GetTar());
  EXPECT_EQ(leech.GetPoTav(), luff.GetPoTav());
  EXPECT_EQ(leech.GetPoTar(), luff.GetPoTar());
  const auto& cant = dynamic_cast<const t_courbe_cubik&>(contour.chute().devers());
  // The devers curves do not take over the round: 0.5 and 0.75 are not among the eight values set
  // on the luff.
  EXPECT_EQ(cant.GetPo(), 0.5f);
  EXPECT_EQ(cant.GetC1(), 0.75f);
  const auto& foot = dynamic_cast<const t_courbe_cubik&>(contour.bordure().devers());
  EXPECT_EQ(foot.GetPo(), 0.5f);
  EXPECT_EQ(foot.GetC2(), foot.GetC1());
}

TEST(t_VoileSk, CallersErrorsThrowInsteadOfReachingNothing) {
  // This sail has neither skeleton nor plans. Calls that need one must throw ErreurVoile rather
  // than follow a null pointer.
  t_VoileSk vide;
  EXPECT_THROW(vide.invaliderVSk(true, false), ErreurVoile);
  EXPECT_THROW(vide.RecalculerContour("M_Chute", false), ErreurVoile);
  EXPECT_THROW(vide.SymetriseOutline(), ErreurVoile);
  EXPECT_THROW(vide.GetTriangleRis(0), ErreurVoile);
  EXPECT_THROW(vide.invalider_suite_modif_plan_latte(), ErreurVoile);
  EXPECT_THROW(vide.invaliderRepresentation3d(), ErreurVoile);
  EXPECT_THROW(vide.invalider_suite_modif_traces_internes(), ErreurVoile);
  EXPECT_THROW(vide.RechercheZonePanneau("A1"), ErreurVoile);
  // A new sail already counts as modified, so this shows that the failed calls did not clear the
  // flag.
  EXPECT_TRUE(vide.VoileModified());
  EXPECT_NO_THROW(vide.GarderUniquement(-1));  // missing plans are skipped
  EXPECT_NO_THROW(vide.Raffraichir_identification_globale());
}

TEST(t_VoileSk, RealPlansAreMadeOnTheMouldAndRebuiltWithIt) {
  auto v = t_VoileSk::createMoule(triangulaire(), nullptr);
  v->InitPlans();
  // Stops the test here on failure, because the next lines follow the plan pointers.
  ASSERT_NE(v->PlanDeCoupe(), nullptr);
  EXPECT_EQ(v->PlanDeLattes()->Type_Plan(), kPlanLattes);
  EXPECT_EQ(v->PlanHabillage()->Type_Plan(), kPlanHabillage);
  EXPECT_EQ(v->PlanDeCoupe()->voile(), v.get());
  ASSERT_NE(v->fourreau(), nullptr);
  // The shape definition cuts from the corners of the batten plan's root:
  // here clew, peak, head, tack and the clew again that closes them.
  const std::optional<t_vect3> barycentre = v->BarycentreCoinsPlanDeLattes();
  ASSERT_TRUE(barycentre.has_value());
  // The closing clew counts twice among five points: x is 8.2 / 5 = 1.64 and z is 20 / 5 = 4. A
  // plain mean of the four corners would give 1.05 and 5, so the tolerance tells the two apart.
  EXPECT_NEAR(barycentre->x, (4.0f + 0.2f + 0 + 0 + 4.0f) / 5, 1e-4f);
  EXPECT_NEAR(barycentre->z, (0 + 10.0f + 10.0f + 0 + 0) / 5, 1e-4f);
  // With plans in place an unknown name gives null; the same search on a sail without plans
  // throws.
  EXPECT_EQ(v->RechercheZonePanneau("no such panel"), nullptr);
  const t_surface_trov* const avant = v->surface();
  v->invaliderVSk(true, false);
  EXPECT_NE(v->surface(), avant);
  EXPECT_TRUE(v->VoileModified());
}

TEST(t_VoileSk, PartsTheSailFileAsksForAreTheRealOnes) {
  auto v = t_VoileSk::createMoule(triangulaire(), nullptr);
  v->InitPlans();
  t_blocsVoileSk blocs;
  auto plan = partieVoileEn<t_plan_de_coupe>(blocs.creerPlanDeCoupe(v.get(), kPlanPatches));
  EXPECT_EQ(plan->Type_Plan(), kPlanPatches);
  EXPECT_EQ(plan->voile(), v.get());

  auto proprietes = partieVoileEn<t_proprietesVoile>(blocs.creerProprietesVoile());
  // A recognisable value that must survive being written to a stream and read back.
  proprietes->commentaireDesign = "kept";
  std::ostringstream bloc(std::ios::binary);
  // Writing and reading are given the same tag, and the streams are binary so that the bytes pass
  // through unchanged.
  proprietes->ecrire_sur_stream(bloc, t_chaine8::depuis("06062012"));
  std::istringstream blocLu(bloc.str(), std::ios::binary);
  EXPECT_EQ(partieVoileEn<t_proprietesVoile>(blocs.LoadPropFromStream(blocLu, t_chaine8::depuis("06062012")))
                ->commentaireDesign,
            "kept");
  auto groupes = partieVoileEn<t_listeGroupTissu>(blocs.creerListeGroupTissu());
  groupes->Ajouter({"SPI", "NYLON", "RED", 0x0000FF});
  std::ostringstream blocGroupes(std::ios::binary);
  groupes->ecrire_sur_stream(blocGroupes, t_chaine8::depuis("06062012"));
  std::istringstream groupesLus(blocGroupes.str(), std::ios::binary);
  // Compares the list read back with the one written by value, so each side needs its own object.
  EXPECT_EQ(*partieVoileEn<t_listeGroupTissu>(blocs.LoadListeGroupTissu(groupesLus, t_chaine8::depuis("06062012"))),
            *groupes);
  // The temporary copy lives until the end of this statement, long enough for the cast. The copy
  // must have the sail's concrete type, not just its base.
  EXPECT_NE(dynamic_cast<t_VoileSk*>(v->get_copy().get()), nullptr);
  EXPECT_NE(v->developpement(), nullptr);
}

}  // namespace Unit_VoileSkTest
