// The cutting plan on fake zone trees, over the flat mould of the sleeve
// tests: 4 wide (x), 6 high (y), luff along x = 0. The mould's outline runs
// from the clew up the leech to the peak (index 149), along the head to the
// head corner (298), down the luff to the tack (447) and along the foot
// back to the clew (596).

#include "seams/plan/kv_PlanDeCoupe.h"

#include "seams/tests/PlanDeCoupeEssai.h"

#include "platform/system/Dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace essai_plans;

// Size of the mould a default VoilePlans carries. The expected corners are written with both, and
// H also goes to the cam and fairing definitions, so they must stay in step with that mould.
constexpr float W = 4.0f, H = 6.0f;

// Copies into plain vectors let gtest compare two outlines or two index lists element by element,
// and let the expected one be written as a braced list.
std::vector<t_vect3> points(const t_polygone_3d& p) { return {p.begin(), p.end()}; }
std::vector<int> indices(const t_liste_indice& l) { return {l.begin(), l.end()}; }

// A sail with its plans made in the sail's order, each held by the sail.
struct Voile {
  // Members die in reverse order: the plans go first, then the sail they point to, then the
  // factory they were given. Moving the factory or the sail below the plans would leave the plans
  // with dangling references while they are destroyed.
  FabriqueEssai fabrique;
  VoilePlans voile;
  // Held by pointer so that a reference returned by creer stays valid when a later creer makes the
  // vector grow.
  std::vector<std::unique_ptr<t_plan_de_coupe>> plans;

  explicit Voile(bool p_moule = true) : voile(p_moule) {}
  // The plan is constructed before the sail is told of it, so its constructor sees only the plans
  // created earlier. A test that wants the battens plan to shape another plan's outline has to
  // create the battens plan first.
  t_plan_de_coupe& creer(int p_type) {
    plans.push_back(std::make_unique<t_plan_de_coupe>(&voile, p_type, fabrique));
    voile.tenir(plans.back().get());
    return *plans.back();
  }
  const t_polygone_3d& moule() { return voile.surface()->GetContour3D(); }
  const t_liste_indice& coinsMoule() { return voile.surface()->Getindices_coins(); }
  // Gives the sail a new sleeve with these cam constraints. Call it before creer: the plan works
  // out its root outline while it is being constructed, and keeps it until it is invalidated.
  void cames(const std::vector<t_CamContrainte>& p_contraintes) {
    voile.sleeve = std::make_unique<t_fourreau>(&voile);
    essai_fourreau::definir(voile.sleeve->cams(), p_contraintes, H);
  }
};

// Runs over each kind in kOrdrePlans with a fresh sail, so no plan of one round can influence the
// defaults seen in the next.
TEST(t_plan_de_coupe, ANewPlanHoldsItsDefaultsAndARootNamedA) {
  for (const int type : kOrdrePlans) {
    SCOPED_TRACE(type);
    Voile v;
    t_plan_de_coupe& p = v.creer(type);
    EXPECT_EQ(p.Type_Plan(), type);
    EXPECT_EQ(p.parent(), &v.voile);
    EXPECT_EQ(p.voile(), &v.voile);
    EXPECT_EQ(racine(p).identificateur(), "A");
    EXPECT_EQ(racine(p).plan, &p);
    EXPECT_EQ(p.infoPanneauxOld().Count(), 0);
    EXPECT_FALSE(p.calculs_2D() || p.renumerotation() || p.panneaux_calcules_3d() || p.Liste_panneaux_aplat_ok());
    EXPECT_FALSE(p.calculPanneauSansElementsInternes() || p.ProgressEvent() || p.maillage_coutures_ok());
    EXPECT_FALSE(p.maillage_couturesFilles_ok() || p.maillage_check_panel_calcule());
    EXPECT_EQ(p.liste_panneaux_aplat(), nullptr);
    EXPECT_TRUE(p.useOutlineWithNegatives());
    EXPECT_FLOAT_EQ(p.distMouldPanelMax(), -1.0f);
    const std::vector<bool> options = {
        p.PoseTraceRecouvrement(), p.MarkToCross(), p.PoseTraceSurPatch(), p.DoubleMarksForReefEyelets(),
        p.IntegrateBattenStripe(), p.IntegrateReefStripe(), p.IncludeDetailMark(), p.lissageYarns(),
        p.lissageYarnsHautePrecision(), p.AllowFiberPathToStopInTheMiddleOfAPanel(), p.DoubleNumerotation(),
        p.marquageLattes(), p.marquageKosmetiks(), p.marquageDetails(), p.marquageContourPatchs()};
    // Same order as the list above, so both must be edited together. Six options start true: the
    // overlap trace, the batten stripe, the double numbering, and the marking of battens,
    // kosmetiks and details.
    EXPECT_EQ(options, (std::vector<bool>{true, false, false, false, true, false, false, false, false, false, true,
                                          true, true, true, false}));
    const std::vector<float> reels = {p.CrossSize(),    p.coeffLissageYarns1(),     p.coeffLissageYarns2(),
                                      p.minimumYarnLength(), p.maxNodeSpacingOnPasses(), p.YarnsExtFoot(),
                                      p.YarnsExtLeech(), p.YarnsExtHead(),             p.YarnsExtLuff(),
                                      p.YarnsExtSeams()};
    // The two values of -1 are minimumYarnLength and maxNodeSpacingOnPasses; the other lengths and
    // coefficients start at 0.
    EXPECT_EQ(reels, (std::vector<float>{0, 0, 0, -1, -1, 0, 0, 0, 0, 0}));
  }
}

TEST(t_plan_de_coupe, TheRootCornersAreClewPeakHeadTackClew) {
  Voile v;
  const t_plan_de_coupe& p = v.creer(kPlanPanneaux);
  // Five points for four corners: the outline is closed, so the clew comes first and again last,
  // matching the mould indices 0, 149, 298, 447 and 596.
  EXPECT_EQ(points(racine(p).Getcontour().coins()),
            (std::vector<t_vect3>{{W, 0, 0}, {W, H, 0}, {0, H, 0}, {0, 0, 0}, {W, 0, 0}}));
}

// Which outline the root of each kind takes: the mould's, or the battens
// plan's bent outline with its root's corner indices.
TEST(t_plan_de_coupe, TheRootOutlineByKindFlagAndBattensPlan) {
  struct Cas {
    int type;
    bool negatifs;
    bool avecLattes;
    bool attenduModifie;
  };
  // The bent outline is expected only when three things hold together: the flag is on, a battens
  // plan exists, and the plan is not itself the battens plan. Each row that expects the mould
  // breaks at least one of them.
  const Cas cas[] = {
      {kPlanLattes, true, true, false},    {kPlanLattes, false, true, false},   {kPlanPanneaux, true, false, false},
      {kPlanPanneaux, true, true, true},   {kPlanPanneaux, false, true, false}, {kPlanPatches, true, true, true},
      {kPlanHabillage, false, true, false}, {kPlanKosmetik, true, true, true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << "kind " << c.type << " negatives " << c.negatifs << " battens " << c.avecLattes);
    Voile v;
    // The second index is 100 where the mould has 149, so the index check tells which of the two
    // corner lists the root took, even though the other four agree.
    const t_liste_indice coinsLattes = [] {
      t_liste_indice l;
      for (int i : {0, 100, 298, 447, 596}) l.ajouter(i);
      return l;
    }();
    if (c.avecLattes) {
      t_plan_de_coupe& lattes = v.creer(kPlanLattes);
      // Bends the outline and sets the corners directly on the fake root, before the tested plan
      // is made, since that plan reads them when it builds its own root.
      racine(lattes).contourModifie = decale(v.moule());
      racine(lattes).Getcontour().Setindices_coins(coinsLattes);
    }
    // A battens case reuses the plan made just above, the only one in the vector at this point,
    // rather than giving the sail a second battens plan.
    t_plan_de_coupe& p = c.type == kPlanLattes && c.avecLattes ? *v.plans.back() : v.creer(c.type);
    // This setter rebuilds even when the value does not change. For the battens plan that matters:
    // the rebuild has to put the mould's corners back in place of the ones set by hand above.
    p.SetuseOutlineWithNegatives(c.negatifs);
    t_contour_zone& contour = racine(p).Getcontour();
    if (c.attenduModifie) {
      EXPECT_EQ(points(contour.polygone()), points(decale(v.moule())));
      EXPECT_EQ(indices(contour.indices_coins()), indices(coinsLattes));
    } else {
      EXPECT_EQ(points(contour.polygone()), points(v.moule()));
      EXPECT_EQ(indices(contour.indices_coins()), indices(v.coinsMoule()));
    }
  }
}

// A cam line 0.5 from the luff, and one slanting to the leech, whose head
// end meets the outline before the peak.
TEST(t_plan_de_coupe, TheCamLineReplacesTheLuffAndItsEndsTheHeadAndTack) {
  struct Cas {
    const char* nom;
    std::vector<t_CamContrainte> contraintes;
    bool picAvant;
  };
  // The two numbers that differ between constraints are the height and the distance from the luff.
  // Carried on straight, the second line gains 3.4 in width over 4 in height, so it would reach
  // the leech (4) at a height of about 5.12, below the head at 6. That is why its head end falls
  // before the peak.
  const Cas cas[] = {
      {"along the luff", {{1, 1, 1.0f, 0.5f, 0.0f}, {1, 1, 5.0f, 0.5f, 0.0f}}, true},
      {"to the leech", {{1, 1, 1.0f, 0.5f, 0.0f}, {1, 1, 5.0f, 3.9f, 0.0f}}, false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    Voile v;
    v.cames(c.contraintes);
    t_cams& cams = v.voile.sleeve->cams();
    const t_polygone_3d& L = cams.Polygone3d();
    // The cam line replaces the outline points from ip2 + 1 to ip1: ip2 is the last point kept
    // before its head end, ip1 the last one dropped before the outline resumes after its tack end.
    // k is the peak's index.
    const int ip1 = cams.ip1(), ip2 = cams.ip2(), k = v.coinsMoule()[1];
    ASSERT_GE(L.Count(), 2);
    // The splice only makes sense when the head end comes before the tack end along the outline;
    // the reverse order has its own test below.
    ASSERT_LT(ip2, ip1);
    EXPECT_EQ(k < ip2, c.picAvant);
    // A battens plan takes the outline without negatives, which follows the
    // cam line.
    const t_plan_de_coupe& p = v.creer(kPlanLattes);
    t_contour_zone& contour = racine(p).Getcontour();
    const t_polygone_3d& coins = contour.coins();
    // The line is stored from tack to head, so its last point becomes the head corner and its
    // first the tack. These stay at positions 2 and 3 of the corner points even when the peak
    // drops out of the index list.
    EXPECT_EQ(coins[2], L[L.Count() - 1]);
    EXPECT_EQ(coins[3], L[0]);
    // Rebuilds the expected outline by hand: the mould up to and including ip2, the cam line
    // walked backwards from head to tack, then the mould from ip1 + 1 to the closing clew.
    std::vector<t_vect3> attendu(v.moule().begin(), v.moule().begin() + ip2 + 1);
    for (int i = L.Count() - 1; i >= 0; --i) attendu.push_back(L[i]);
    attendu.insert(attendu.end(), v.moule().begin() + ip1 + 1, v.moule().end());
    EXPECT_EQ(points(contour.polygone()), attendu);
    std::vector<int> attendus = {0};
    // A peak beyond the cut is no longer a point of the outline, so the list then has four entries
    // instead of five.
    if (c.picAvant) attendus.push_back(k);
    attendus.insert(attendus.end(), {ip2 + 1, ip2 + L.Count(), static_cast<int>(attendu.size()) - 1});
    EXPECT_EQ(indices(contour.indices_coins()), attendus);
  }
}

// Constraints that slant past the leech put the cam line's tack end on the
// leech, after its head end: splicing it would run the outline backwards.
TEST(t_plan_de_coupe, ACamLineOutOfLuffOrderLeavesTheMouldOutlineAndSaysSo) {
  ScriptedDialogs dialogues;
  // Has to be in place before the plan is created, because the message already comes up while the
  // plan builds its outline. Declared after the scripted dialogs, so it is uninstalled before they
  // are destroyed.
  ScopedDialogs installes(dialogues);
  Voile v;
  // Carried on straight down to the foot, this line would be 4.25 from the luff, wider than the
  // mould's 4. It therefore leaves through the leech, and its tack end gets a low outline index.
  v.cames({{1, 1, 1.0f, 3.5f, 0.0f}, {1, 1, 5.0f, 0.5f, 0.0f}});
  t_cams& cams = v.voile.sleeve->cams();
  // Makes sure the cams count as used; otherwise the mould outline checked below could come from a
  // sleeve that simply has no cam line.
  ASSERT_TRUE(cams.est_utilise());
  ASSERT_GT(cams.ip2(), cams.ip1());
  t_plan_de_coupe& p = v.creer(kPlanLattes);
  t_contour_zone& contour = racine(p).Getcontour();
  EXPECT_EQ(points(contour.polygone()), points(v.moule()));
  EXPECT_EQ(indices(contour.indices_coins()), indices(v.coinsMoule()));
  EXPECT_EQ(points(contour.coins()), (std::vector<t_vect3>{{W, 0, 0}, {W, H, 0}, {0, H, 0}, {0, 0, 0}, {W, 0, 0}}));
  // Once for the outline, however often it is read or rebuilt.
  p.reconstruire();
  (void)p.PolygoneContourSansNegatifLatte();
  // One message in total for the construction, the rebuild and the direct read: the outline is
  // kept, and keeping it also keeps the warning from coming back.
  ASSERT_EQ(dialogues.calls().size(), 1u);
  EXPECT_NE(dialogues.calls()[0].text.find("cam line"), std::string::npos);
  // Invalidating drops the kept outline, so the rebuild tries the splice again and warns a second
  // time.
  p.invalider();
  p.reconstruire();
  EXPECT_EQ(dialogues.calls().size(), 2u);
}

// Three refusals: no sail, a sail without a mould, and a sail whose battens plan has no zone tree
// to read the outline from.
TEST(t_plan_de_coupe, ASailWithoutWhatThePlanNeedsIsRefused) {
  FabriqueEssai fabrique;
  EXPECT_THROW(t_plan_de_coupe(nullptr, kPlanPanneaux, fabrique), ErreurPlanDeCoupe);
  VoilePlans sansMoule(false);
  EXPECT_THROW(t_plan_de_coupe(&sansMoule, kPlanLattes, fabrique), ErreurPlanDeCoupe);
  // A battens plan without its tree.
  struct PlanSansArbre : t_interfacePlanDeCoupe {
    // Calls itself a battens plan but is not a t_plan_de_coupe, so there is no root zone behind
    // it.
    int Type_Plan() const override { return kPlanLattes; }
    t_interfaceVoile* voile() const override { return nullptr; }
  } sansArbre;
  VoilePlans voile;
  // Set directly instead of through tenir, which the other tests use for real plans.
  voile.lattes = &sansArbre;
  EXPECT_THROW(t_plan_de_coupe(&voile, kPlanPanneaux, fabrique), ErreurPlanDeCoupe);
  // The checks come before the factory is asked for a tree, so a refused plan leaves no tree
  // behind.
  EXPECT_EQ(fabrique.nbCrees, 0);
}

// ---- Options

TEST(t_plan_de_coupe, AnOptionSetToItsOwnValueKeepsTheFlatPanels) {
  using Lit = bool (t_plan_de_coupe::*)() const;
  using Ecrit = void (t_plan_de_coupe::*)(bool);
  // Getter and setter pairs, so that one check can run over every option. An option added to the
  // plan is covered only once its pair is added here.
  const std::vector<std::pair<Lit, Ecrit>> booleens = {
      {&t_plan_de_coupe::PoseTraceRecouvrement, &t_plan_de_coupe::SetPoseTraceRecouvrement},
      {&t_plan_de_coupe::PoseTraceSurPatch, &t_plan_de_coupe::SetPoseTraceSurPatch},
      {&t_plan_de_coupe::IntegrateBattenStripe, &t_plan_de_coupe::SetIntegrateBattenStripe},
      {&t_plan_de_coupe::IntegrateReefStripe, &t_plan_de_coupe::SetIntegrateReefStripe},
      {&t_plan_de_coupe::DoubleMarksForReefEyelets, &t_plan_de_coupe::SetDoubleMarksForReefEyelets},
      {&t_plan_de_coupe::MarkToCross, &t_plan_de_coupe::SetMarkToCross},
      {&t_plan_de_coupe::IncludeDetailMark, &t_plan_de_coupe::SetIncludeDetailMark},
      {&t_plan_de_coupe::lissageYarns, &t_plan_de_coupe::SetlissageYarns},
      {&t_plan_de_coupe::lissageYarnsHautePrecision, &t_plan_de_coupe::SetlissageYarnsHautePrecision},
      {&t_plan_de_coupe::AllowFiberPathToStopInTheMiddleOfAPanel,
       &t_plan_de_coupe::SetAllowFiberPathToStopInTheMiddleOfAPanel},
      {&t_plan_de_coupe::DoubleNumerotation, &t_plan_de_coupe::SetDoubleNumerotation},
      {&t_plan_de_coupe::marquageLattes, &t_plan_de_coupe::SetmarquageLattes},
      {&t_plan_de_coupe::marquageKosmetiks, &t_plan_de_coupe::SetmarquageKosmetiks},
      {&t_plan_de_coupe::marquageDetails, &t_plan_de_coupe::SetmarquageDetails},
      {&t_plan_de_coupe::marquageContourPatchs, &t_plan_de_coupe::SetmarquageContourPatchs},
  };
  using LitR = float (t_plan_de_coupe::*)() const;
  using EcritR = void (t_plan_de_coupe::*)(float);
  const std::vector<std::pair<LitR, EcritR>> reels = {
      {&t_plan_de_coupe::CrossSize, &t_plan_de_coupe::SetCrossSize},
      {&t_plan_de_coupe::coeffLissageYarns1, &t_plan_de_coupe::SetcoeffLissageYarns1},
      {&t_plan_de_coupe::coeffLissageYarns2, &t_plan_de_coupe::SetcoeffLissageYarns2},
      {&t_plan_de_coupe::minimumYarnLength, &t_plan_de_coupe::SetminimumYarnLength},
      {&t_plan_de_coupe::maxNodeSpacingOnPasses, &t_plan_de_coupe::SetmaxNodeSpacingOnPasses},
      {&t_plan_de_coupe::YarnsExtFoot, &t_plan_de_coupe::SetYarnsExtFoot},
      {&t_plan_de_coupe::YarnsExtLeech, &t_plan_de_coupe::SetYarnsExtLeech},
      {&t_plan_de_coupe::YarnsExtHead, &t_plan_de_coupe::SetYarnsExtHead},
      {&t_plan_de_coupe::YarnsExtLuff, &t_plan_de_coupe::SetYarnsExtLuff},
      {&t_plan_de_coupe::YarnsExtSeams, &t_plan_de_coupe::SetYarnsExtSeams},
  };
  Voile v;
  t_plan_de_coupe& p = v.creer(kPlanPanneaux);
  (void)p.maillage_panneaux();
  // Taken after the 3D groups are built, so any later growth of the journal would come from an
  // option setter reaching the tree.
  const std::size_t appels = v.fabrique.journal.size();
  // The flag is raised once and the order matters: writing the same value must leave it up, and
  // only then does writing a different value take it down. Swapping the two calls would make the
  // first check fail.
  const auto verifier = [&](const std::function<void()>& p_meme, const std::function<void()>& p_autre,
                            const std::function<bool()>& p_changee, std::size_t i) {
    SCOPED_TRACE(i);
    p.SetListe_panneaux_aplat_ok(true);
    p_meme();
    EXPECT_TRUE(p.Liste_panneaux_aplat_ok());
    p_autre();
    EXPECT_TRUE(p_changee());
    EXPECT_FALSE(p.Liste_panneaux_aplat_ok());
    // Stale, not freed: the groups stay and the tree hears nothing.
    EXPECT_TRUE(p.panneaux_calcules_3d());
  };
  for (std::size_t i = 0; i < booleens.size(); ++i) {
    const auto [lit, ecrit] = booleens[i];
    const bool avant = (p.*lit)();
    verifier([&] { (p.*ecrit)(avant); }, [&] { (p.*ecrit)(!avant); }, [&] { return (p.*lit)() == !avant; }, i);
  }
  for (std::size_t i = 0; i < reels.size(); ++i) {
    const auto [lit, ecrit] = reels[i];
    const float avant = (p.*lit)();
    // The trace number goes on after the booleans: with 15 of them, the first float shows as 15.
    // The floats start at 0 or -1, and adding 0.25 to either is exact in binary, so comparing with
    // == holds.
    verifier([&] { (p.*ecrit)(avant); }, [&] { (p.*ecrit)(avant + 0.25f); },
             [&] { return (p.*lit)() == avant + 0.25f; }, booleens.size() + i);
  }
  EXPECT_EQ(v.fabrique.journal.size(), appels);
}

TEST(t_plan_de_coupe, UseOutlineWithNegativesRebuildsEvenWhenUnchanged) {
  Voile v;
  t_plan_de_coupe& p = v.creer(kPlanPanneaux);
  p.SetListe_panneaux_aplat_ok(true);
  // Drops what the construction logged, leaving only the calls made by the setter.
  v.fabrique.journal.clear();
  p.SetuseOutlineWithNegatives(true);
  EXPECT_TRUE(p.useOutlineWithNegatives());
  EXPECT_FALSE(p.Liste_panneaux_aplat_ok());
  // The order is part of the contract: the old state is dropped, the zones are rebuilt over the
  // new outline, and only then are the seam limits adjusted to them.
  EXPECT_EQ(v.fabrique.journal, (t_journal{"A: invalider ALL PI_ALL", "A: reconstruireZone ALL MR_ALL modified",
                                           "A: AdjustSeamLimitsRecurse 0.0001"}));
}

TEST(t_plan_de_coupe, DistMouldPanelMaxDropsNothing) {
  Voile v;
  t_plan_de_coupe& p = v.creer(kPlanPanneaux);
  // Built beforehand so that the test can show the same group surviving the change of distance.
  t_elt3d_complexe* controle = p.maillage_check_panel();
  p.SetListe_panneaux_aplat_ok(true);
  v.fabrique.journal.clear();
  p.SetdistMouldPanelMax(0.02f);
  EXPECT_FLOAT_EQ(p.distMouldPanelMax(), 0.02f);
  EXPECT_TRUE(p.Liste_panneaux_aplat_ok());
  EXPECT_EQ(p.maillage_check_panel(), controle);
  EXPECT_TRUE(v.fabrique.journal.empty());
  // Recolouring is asked for apart.
  p.invaliderCouleurMaillageCheckPanel();
  // Must be checked before the group is read again, because reading it rebuilds the colours and
  // raises the flag.
  EXPECT_FALSE(p.maillage_check_panel_calcule());
  EXPECT_EQ(nomDuPremier(p.maillage_check_panel()), "distances 2");
}

// ---- Invalidation

TEST(t_plan_de_coupe, WhatEachInvalidationDrops) {
  struct Cas {
    const char* nom;
    std::function<void(t_plan_de_coupe&)> invalider;
    t_journal arbre;
    bool contoursGardes;
  };
  // Each row gives the calls expected on the tree and whether the two kept outlines survive. Only
  // the full invalidation drops the outlines; the 3D ones differ only in whether the tree is told.
  const Cas cas[] = {
      {"invalider", [](t_plan_de_coupe& p) { p.invalider(); }, {"A: invalider ALL PI_ALL"}, false},
      {"3D without children", [](t_plan_de_coupe& p) { p.invaliderRepresentation3d(false); }, {}, true},
      {"3D with children", [](t_plan_de_coupe& p) { p.invaliderRepresentation3d(true); },
       {"A: invaliderRepresentation3d"}, true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    Voile v;
    t_plan_de_coupe& lattes = v.creer(kPlanLattes);
    // Bent before the second plan is created, so that the outline it keeps is the bent one.
    racine(lattes).contourModifie = decale(v.moule());
    t_plan_de_coupe& p = v.creer(kPlanPanneaux);
    // The addresses are kept to show later that the outlines were left alone, not rebuilt with
    // equal points.
    const t_polygone_3d* avec = &p.PolygoneContourAvecNegatifLatte();
    const t_polygone_3d* sans = &p.PolygoneContourSansNegatifLatte();
    (void)p.maillage_panneaux();
    (void)p.maillage_coutures();
    (void)p.maillage_couturesFilles();
    (void)p.maillage_check_panel();
    // The reads above raise the flags of the groups; these two are raised by hand. With everything
    // up, each false below is a real drop.
    p.SetListe_panneaux_aplat_ok(true);
    p.Setrenumerotation(true);
    // A later bend of the battens plan shows only where the cache was dropped.
    racine(lattes).contourModifie = v.moule();
    v.fabrique.journal.clear();

    c.invalider(p);
    // Compared before the outlines are read again, so that the journal holds only what the
    // invalidation itself did.
    EXPECT_EQ(v.fabrique.journal, c.arbre);
    EXPECT_FALSE(p.panneaux_calcules_3d() || p.Liste_panneaux_aplat_ok() || p.renumerotation());
    EXPECT_FALSE(p.maillage_coutures_ok() || p.maillage_couturesFilles_ok() || p.maillage_check_panel_calcule());
    EXPECT_EQ(p.liste_panneaux_aplat(), nullptr);
    if (c.contoursGardes) {
      EXPECT_EQ(&p.PolygoneContourAvecNegatifLatte(), avec);
      EXPECT_EQ(&p.PolygoneContourSansNegatifLatte(), sans);
      EXPECT_EQ(points(p.PolygoneContourAvecNegatifLatte()), points(decale(v.moule())));
    } else {
      // The battens plan was straightened after the outline was kept, so finding the mould's
      // points here proves that it was worked out afresh.
      EXPECT_EQ(points(p.PolygoneContourAvecNegatifLatte()), points(v.moule()));
    }
  }
}

// ---- Copy

TEST(t_plan_de_coupe, ACopyTakesTheTreeAndOptionsButNotTheMeshingSizes) {
  Voile v;
  t_plan_de_coupe& s = v.creer(kPlanPatches);
  // Each option below is moved away from its default, so a copy that fell back to the defaults
  // would show up. This text marks the tree in the same way.
  racine(s).texte = "seams of the source";
  s.SetdistMouldPanelMax(0.05f);
  s.SetPoseTraceRecouvrement(false);
  s.SetPoseTraceSurPatch(true);
  s.SetMarkToCross(true);
  s.SetIncludeDetailMark(true);
  s.SetDoubleMarksForReefEyelets(true);
  s.SetIntegrateBattenStripe(false);
  s.SetIntegrateReefStripe(true);
  s.SetlissageYarns(true);
  s.SetlissageYarnsHautePrecision(true);
  s.SetminimumYarnLength(0.3f);
  s.SetmaxNodeSpacingOnPasses(0.2f);
  s.SetAllowFiberPathToStopInTheMiddleOfAPanel(true);
  s.SetDoubleNumerotation(false);
  s.SetmarquageLattes(false);
  s.SetmarquageKosmetiks(false);
  s.SetmarquageDetails(false);
  s.SetmarquageContourPatchs(true);
  // Rebuilds the source's tree, and the text set above still has to be there for the copy.
  s.SetuseOutlineWithNegatives(false);
  s.SetCrossSize(0.01f);
  s.SetcoeffLissageYarns1(0.4f);
  s.SetcoeffLissageYarns2(0.6f);
  s.SetYarnsExtFoot(1);
  s.SetYarnsExtLeech(2);
  s.SetYarnsExtHead(3);
  s.SetYarnsExtLuff(4);
  s.SetYarnsExtSeams(5);
  s.Setcalculs_2D(true);
  s.SetcalculPanneauSansElementsInternes(true);
  s.SetProgressEvent([](t_mizaplat&) {});
  s.infoPanneauxOld().Ajouter_element(1, 2, "P1");
  (void)s.maillage_panneaux();

  const t_plan_de_coupe c(s);
  // The factory was asked for a copy of the tree, rather than for a new tree to be filled.
  EXPECT_EQ(v.fabrique.nbCopies, 1);
  EXPECT_EQ(racine(c).texte, "seams of the source");
  // The copied root must point to the new plan. Left pointing to the source, it would work on the
  // wrong plan and dangle once the source is gone.
  EXPECT_EQ(racine(c).plan, &c);
  EXPECT_EQ(c.parent(), &v.voile);
  EXPECT_EQ(c.Type_Plan(), kPlanPatches);
  EXPECT_FLOAT_EQ(c.distMouldPanelMax(), 0.05f);
  EXPECT_EQ((std::vector<bool>{c.PoseTraceRecouvrement(), c.PoseTraceSurPatch(), c.MarkToCross(),
                               c.IncludeDetailMark(), c.DoubleMarksForReefEyelets(), c.IntegrateBattenStripe(),
                               c.IntegrateReefStripe(), c.lissageYarns(), c.lissageYarnsHautePrecision(),
                               c.AllowFiberPathToStopInTheMiddleOfAPanel(), c.DoubleNumerotation(),
                               c.marquageLattes(), c.marquageKosmetiks(), c.marquageDetails(),
                               c.marquageContourPatchs(), c.useOutlineWithNegatives()}),
            (std::vector<bool>{false, true, true, true, true, false, true, true, true, true, false, false, false,
                               false, true, false}));
  // These two lengths are copied, unlike the eight values checked next.
  EXPECT_FLOAT_EQ(c.minimumYarnLength(), 0.3f);
  EXPECT_FLOAT_EQ(c.maxNodeSpacingOnPasses(), 0.2f);
  // The source had 0.01, 0.4 and 0.6, then 1 to 5 for the extensions; the copy starts again from
  // the defaults.
  EXPECT_EQ((std::vector<float>{c.CrossSize(), c.coeffLissageYarns1(), c.coeffLissageYarns2(), c.YarnsExtFoot(),
                                c.YarnsExtLeech(), c.YarnsExtHead(), c.YarnsExtLuff(), c.YarnsExtSeams()}),
            std::vector<float>(8, 0.0f));
  // Calculation state, progress callback, old panel records and built 3D groups stay with the
  // source. The copy has to build its own groups.
  EXPECT_FALSE(c.calculs_2D() || c.calculPanneauSansElementsInternes() || c.ProgressEvent());
  EXPECT_EQ(c.infoPanneauxOld().Count(), 0);
  EXPECT_FALSE(c.panneaux_calcules_3d());
}

// ---- Display groups

TEST(t_plan_de_coupe, TheThreeDimensionalGroupsByKind) {
  for (const int type : kOrdrePlans) {
    SCOPED_TRACE(type);
    Voile v;
    t_plan_de_coupe& p = v.creer(type);
    racine(p).texte = "A";
    t_elt3d_complexe* panneaux = p.maillage_panneaux();
    ASSERT_NE(panneaux, nullptr);
    EXPECT_EQ(panneaux->identificateur(), "MaillagePanneaux");
    EXPECT_EQ(nomDuPremier(panneaux), "panels of A");
    // Only the panels plan shows its panels as main elements; for the other kinds the group is
    // secondary. The internal patches are secondary for each kind.
    EXPECT_EQ(panneaux->DessinGroupeIsElemSecondaire(), type != kPlanPanneaux);
    t_elt3d_complexe* patches = p.maillage_patchesInternes();
    EXPECT_EQ(patches->identificateur(), "MaillagePatchesInternes");
    EXPECT_TRUE(patches->DessinGroupeIsElemSecondaire());
    EXPECT_TRUE(p.panneaux_calcules_3d());
    // Built once until invalidated.
    EXPECT_EQ(p.maillage_panneaux(), panneaux);
    // A single pass over the tree fills both the panels and the internal patches, so reading one,
    // then the other, then the first again still counts as one build.
    EXPECT_EQ(racine(p).nbGroupes3d, 1);

    const std::string coutures = type == kPlanLattes ? "MaillageLattes" : "MaillageCoutures";
    EXPECT_EQ(p.maillage_coutures()->identificateur(), coutures);
    EXPECT_EQ(nomDuPremier(p.maillage_coutures()), "seams of kind " + std::to_string(type));
    EXPECT_TRUE(p.maillage_coutures()->DessinGroupeIsElemSecondaire());
    EXPECT_TRUE(p.maillage_coutures_ok());
    EXPECT_EQ(p.maillage_couturesFilles()->identificateur(), "MaillageCouturesFilles");
    EXPECT_EQ(nomDuPremier(p.maillage_couturesFilles()), "zone seams of kind " + std::to_string(type));
    EXPECT_TRUE(p.maillage_couturesFilles()->DessinGroupeIsElemSecondaire());
    EXPECT_EQ(p.maillage_outline()->identificateur(), "MaillageOutline");
    EXPECT_EQ(nomDuPremier(p.maillage_outline()), "outline");
    EXPECT_EQ(p.maillage_normales()->identificateur(), "");
    EXPECT_EQ(nomDuPremier(p.maillage_normales()), "normals");
    // Rebuilt at every read: one child, not one per read.
    EXPECT_EQ(p.maillage_coutures()->elements().Count(), 1);
  }
}

// Unlike a successful build, a failed one is not remembered: each read tries again and returns
// null until the tree succeeds.
TEST(t_plan_de_coupe, AFailedGroupBuildLeavesTheFlagFalseAndIsTriedAgain) {
  Voile v;
  t_plan_de_coupe& p = v.creer(kPlanPanneaux);
  racine(p).echec3d = true;
  EXPECT_EQ(p.maillage_panneaux(), nullptr);
  EXPECT_EQ(p.maillage_patchesInternes(), nullptr);
  EXPECT_FALSE(p.panneaux_calcules_3d());
  racine(p).echec3d = false;
  EXPECT_NE(p.maillage_panneaux(), nullptr);
  EXPECT_TRUE(p.panneaux_calcules_3d());
  // Two failed reads, panels then patches, and one successful read after the failure is switched
  // off.
  EXPECT_EQ(racine(p).nbGroupes3d, 3);
}

// ---- Numbering, parent

TEST(t_plan_de_coupe, NumberingRunsOverTheTreeThenTheSleeveThenThePatches) {
  for (const int type : {kPlanPanneaux, kPlanLattes}) {
    SCOPED_TRACE(type);
    Voile v;
    // The fairing in use: one zone and one panel of the sail.
    v.voile.sleeve = std::make_unique<t_fourreau>(&v.voile);
    // Two constraints at 0.4 from the luff are enough for the fairing to be used and so to ask for
    // numbers of its own.
    essai_fourreau::definir(v.voile.sleeve->carenage(), {{1, 1, 0.5f, 0.4f, 0.0f}, {1, 1, 5.5f, 0.4f, 0.0f}}, H);
    t_plan_de_coupe& p = v.creer(type);
    v.fabrique.journal.clear();
    // Both counters are passed by reference: they enter as the first free numbers and come back as
    // the next free ones.
    int panneau = 1, zone = 1;
    p.Raffraichir_identification_globale(panneau, zone);
    const bool voile = type == kPlanPanneaux;
    // The fake tree takes 3 panels and 1 zone, which moves the counters from 1 1 to 4 2. On the
    // panels plan the sleeve then takes one of each, giving 5 3; on the battens plan it is
    // skipped. The patches take 2 more panels and no zone, so the ends are 7 3 and 6 2.
    EXPECT_EQ(v.fabrique.journal,
              (t_journal{"A: numbering panels 1 1", voile ? "A: numbering patches 5 3" : "A: numbering patches 4 2"}));
    EXPECT_EQ(panneau, voile ? 7 : 6);
    EXPECT_EQ(zone, voile ? 3 : 2);
    // The sleeve remembers the zone number it was given, 2, right after the tree's only zone. On
    // the battens plan it keeps -1, as it was not numbered.
    EXPECT_EQ(v.voile.sleeve->indiceZoneDansVoile(), voile ? 2 : -1);
  }
}

TEST(t_plan_de_coupe, ANewSailRebuildsThePlanOverItsOutline) {
  Voile v;
  t_plan_de_coupe& p = v.creer(kPlanPanneaux);
  // Kept to show that changing the sail rebuilds the zones inside the same tree and does not
  // replace the tree.
  ArbreEssai* arbre = &racine(p);
  // Half the size of the first sail, 2 by 3, so the peak at (2, 3) can only come from the new
  // mould.
  VoilePlans autre(true, 2.0f, 3.0f);
  v.fabrique.journal.clear();
  p.Setparent(&autre);
  EXPECT_EQ(p.parent(), &autre);
  EXPECT_EQ(&racine(p), arbre);
  EXPECT_EQ(points(arbre->Getcontour().polygone()), points(autre.surface()->GetContour3D()));
  EXPECT_EQ(arbre->Getcontour().coins()[1], (t_vect3{2, 3, 0}));
  EXPECT_EQ(v.fabrique.journal, (t_journal{"A: invalider ALL PI_ALL", "A: reconstruireZone ALL MR_ALL modified",
                                           "A: AdjustSeamLimitsRecurse 0.0001"}));
  // A null sail is refused before anything changes, so the plan still belongs to the sail it had.
  EXPECT_THROW(p.Setparent(nullptr), ErreurPlanDeCoupe);
  EXPECT_EQ(p.parent(), &autre);
}

}  // namespace
