// The sail's flat edges end to end: a real sail (its mould and real zone
// trees) on a flat 4 by 10 rectangle, sliced and laid flat on plans of its
// own; the edges against the rectangle's sides.

#include "sail/voile/kv_voileSk.h"

#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "seams/plan/kv_PlanDeCoupe.h"
#include "surface/sailfile/kv_streamFlux.h"
#include "surface/shape/kv_skeleton.h"
#include "surface/tests/SqueletteEssai.h"

#include <gtest/gtest.h>

#include <memory>

namespace Unit_VoileSkAPlatTest {

// Read from its file, as a sail is: its shape knows the sail, so reaches
// the mould.
std::unique_ptr<t_VoileSk> voileRectangle() {
  auto nue = t_VoileSk::createMoule(
      essai_squelette::squelette(essai_squelette::kRectangle, essai_squelette::kPlat, essai_squelette::kPlat),
      nullptr);
  t_fluxKVMemoire fichier;
  nue->Ecrire_StreamVoile(fichier, "");
  t_fluxKVMemoire flux(fichier.octets());
  auto v = std::make_unique<t_VoileSk>();
  EXPECT_TRUE(v->Charger_Voile(flux, {OCV_ALL}, false, true, true, true));
  return v;
}

// From the origin to p_fin, every point on that chord.
void droit(const t_polygone_2d& p_bord, const t_vect2& p_fin) {
  constexpr float kTol = 5e-3f;
  ASSERT_GE(p_bord.Count(), 2);
  EXPECT_NEAR(p_bord.GET_element(0).x, 0.0f, 1e-5f);
  EXPECT_NEAR(p_bord.GET_element(0).y, 0.0f, 1e-5f);
  EXPECT_NEAR(p_bord.dernier().x, p_fin.x, kTol);
  EXPECT_NEAR(p_bord.dernier().y, p_fin.y, kTol);
  EXPECT_NEAR(p_bord.longueur_dev(), normeVect2(p_fin), kTol);
  const t_vect2 d = unitaire(p_fin);
  for (int i = 0; i < p_bord.Count(); ++i) EXPECT_NEAR(produitVectoriel2d(d, p_bord.GET_element(i)), 0.0f, kTol);
}

void sansProfondeur(const t_liste_polygone_2d& p_segments, int n) {
  ASSERT_EQ(p_segments.Count(), n - 1);
  for (int k = 0; k < p_segments.Count(); ++k) EXPECT_LT(p_segments.GET_element(k).longueur_dev(), 5e-3f);
}

TEST(t_VoileSkAPlat, TheFlatRectangleLaysItsOwnSidesFlat) {
  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  std::unique_ptr<t_VoileSk> v = voileRectangle();
  const int n = 4;
  v->SetslicesNumber(n);
  v->calculerPlansAPlat();
  EXPECT_TRUE(v->plans_a_plat_ok());
  const t_plansAPlat& p = v->plansAPlat();
  ASSERT_TRUE(p.planHorizBefore && p.planVertBefore && p.planAfter);
  // The slicing plans are the sail's own, beside its five.
  EXPECT_NE(p.planAfter.get(), v->PlanDeCoupe());

  droit(p.chuteBefore, {0, 10});
  droit(p.guindantBefore, {0, 10});
  droit(p.tetiereBefore, {-4, 0});
  droit(p.bordureBefore, {-4, 0});
  droit(p.chuteAfter, {0, 10});
  droit(p.guindantAfter, {0, 10});
  droit(p.bordureAfter, {4, 0});
  droit(p.tetiereAfter, {4, 0});
  for (int l = static_cast<int>(t_listeAPlat::creuxChuteBefore); l <= static_cast<int>(t_listeAPlat::creuxTetiereAfter);
       ++l) {
    SCOPED_TRACE(l);
    sansProfondeur(v->listeAPlat(static_cast<t_listeAPlat>(l)), n);
  }
  EXPECT_EQ(v->listeAPlat(t_listeAPlat::couturesDevBeforeHoriz).Count(), 2 * n);
  EXPECT_EQ(v->listeAPlat(t_listeAPlat::polyResultBeforeVert).Count(), n + 2);
  EXPECT_TRUE(dialogues.calls().empty());

  // A change of slice count drops the flat data with its plans.
  v->SetslicesNumber(3);
  EXPECT_FALSE(v->plans_a_plat_ok());
  EXPECT_FALSE(v->plansAPlat().planAfter);
  EXPECT_EQ(v->plansAPlat().chuteAfter.Count(), 0);
  EXPECT_EQ(v->listeAPlat(t_listeAPlat::creuxChuteAfter).Count(), 0);
}

}  // namespace Unit_VoileSkAPlatTest
