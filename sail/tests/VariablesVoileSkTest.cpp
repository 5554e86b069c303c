/*
 * Checks the design variables a selected sail offers by name against values worked out by hand on
 * a flat four-sided sail. Each test changes the sail or its plans, by seams, a control section or
 * a thread script, then reads the variables back through the settings object, whose callback hands
 * it the view bound to that sail. Values are looked up afresh at each read, so a change shows in
 * the next one. The broadseam values and the thread group's fibre and length results are read only
 * after CalcVariableResults.
 */
#include "sail/voile/kv_variablesVoileSk.h"

#include "sail/voile/kv_voileSk.h"
#include "settings/config/UnitZovuzareDediroru.h"

#include "geometry/vectors/VectorMath.h"
#include "surface/shape/kv_elements_shape.h"
#include "surface/shape/kv_skeleton.h"
#include "surface/tests/SqueletteEssai.h"
#include "zones/tests/VoileZonesEssai.h"

#include "sail/tests/ValeursVariablesEssai.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Unit_VariablesVoileSkTest {

// Tack, head, clew, peak of a flat sail in the plane y = 0: the leech runs
// from the clew (4, 0, 0) to the peak (0.2, 0, 10).
const t_triangle kTriangle{{0, 0, 0}, {0, 0, 10}, {4, 0, 0}, {0.2f, 0, 10}};

// The leech at height z.
float xChute(float z) { return 4.0f - 0.38f * z; }

using essai_variables::entierDe;
using essai_variables::reelDe;
using essai_variables::texte;

// A seam across the root zone of a plan, at height z, drawn from the luff
// (or from the leech), of the given kind.
void ajouterCouture(t_interfacePlanDeCoupe* plan, float z, bool depuisGuindant, t_TypeCouture type) {
  auto& zone = racineArbreZones(*plan);
  const t_vect2 g = zone.Getcontour().Projeter_Point3d_Sur_PlanRef({0, 0, z});
  // The point at x = 3 need not lie on the leech, which is at 2.1 for z = 5 and at 3.24 for z = 2.
  // The tests still expect lengths and positions measured to the leech, so the two points serve to
  // give the line and its direction.
  const t_vect2 c = zone.Getcontour().Projeter_Point3d_Sur_PlanRef({3, 0, z});
  auto couture = depuisGuindant ? essai_voile_zones::coutureLe(zone, g, difference2d(g, c), 0.0f)
                                : essai_voile_zones::coutureLe(zone, c, difference2d(c, g), 0.0f);
  // Set before the move below, after which couture no longer holds the seam.
  couture->SetTypeCouture(type);
  zone.ajouter_couture(std::move(couture));
}

// Member order matters: vue is built from *voile, and app, whose callback returns the address of
// vue, is declared last and so destroyed first.
struct VariablesVoileSk : ::testing::Test {
  std::unique_ptr<t_VoileSk> voile =
      t_VoileSk::createMoule(essai_squelette::squelette(kTriangle, essai_squelette::kPlat, essai_squelette::kPlat),
                             nullptr);
  t_variablesVoileSk vue{*voile};
  t_ZovuzareDediroru app;

  void SetUp() override {
    voile->InitPlans();
    app.f_OnGetSelectedVoileVariables = [this] { return &vue; };
  }
  // An unknown name fails the test inside valeurDe, so a check on an index past the last item also
  // requires that name to be listed.
  t_valeurVariable valeur(const std::string& nom) { return essai_variables::valeurDe(app, nom); }
};

TEST_F(VariablesVoileSk, FileSheetMouldAndShapeOfTheSail) {
  voile->setFilename("/loft/main.trv");
  voile->ProprietesVoile().FabSheet_OrderRef = "R-7";
  voile->ProprietesVoile().FabSheet_Boat = "Lark";
  voile->ProprietesVoile().FabSheet_Date = 40973.5;  // 5 March 2012, noon
  EXPECT_EQ(texte(valeur("Filename")), "/loft/main.trv");
  EXPECT_EQ(texte(valeur("ShortFilename")), "main.trv");
  EXPECT_EQ(texte(valeur("OrderRef")), "R-7");
  EXPECT_EQ(texte(valeur("Boat")), "Lark");
  EXPECT_EQ(texte(valeur("DateTime")), "03/05/2012 12:00");
  // The flat mould is the outline's plane area: tack, clew, peak, head.
  EXPECT_NEAR(reelDe(valeur("MouldArea")), 0.5 * (4 * 10 + 0.2 * 10), 1e-3);
  EXPECT_EQ(entierDe(valeur("BroadseamingInformationNbPt")), voile->slicesNumber() - 1);

  // A control section read as it stands (no rebuild needed for a read).
  t_skeleton& s = *voile->skeleton();
  // Ajouter_profil gives the index of the new section, here at half height, which is then used to
  // fetch it and set its camber.
  s.RetourneSectionDeControle(s.Ajouter_profil(0.5f))->SetVa(0.08f);
  // Stops the test here if there is no section, since section 0 is dereferenced below.
  ASSERT_GT(s.NbSectionsDeControle(), 0);
  EXPECT_EQ(entierDe(valeur("ProfilesNb")), s.NbSectionsDeControle());
  const t_Profil& p0 = *s.RetourneSectionDeControle(0);
  EXPECT_DOUBLE_EQ(reelDe(valeur("Profile0_LuffHeight")), p0.hauteurGu());
  // Needs a tolerance because 0.08f widened to double is not exactly 0.08.
  EXPECT_NEAR(reelDe(valeur("Profile0_Camber")), 0.08, 1e-7);
  EXPECT_DOUBLE_EQ(reelDe(valeur("Profile0_Draft")), p0.GetPo());
  const std::string past = "Profile" + std::to_string(s.NbSectionsDeControle()) + "_Camber";
  EXPECT_EQ(texte(valeur(past)), "");
  // The cast to a reference throws if the foot curve is of another type, which fails the test.
  const auto& pied = dynamic_cast<const t_courbe_cubik&>(s.contour().bordure().devers());
  EXPECT_DOUBLE_EQ(reelDe(valeur("Outline_FootTwist_Draft")), pied.GetPo());
  EXPECT_DOUBLE_EQ(reelDe(valeur("Outline_LuffRoach_Front")), 0.75);
}

TEST_F(VariablesVoileSk, BattensAndReefsOfTheirPlansEitherWayDrawn) {
  ajouterCouture(voile->PlanDeLattes(), 5, true, t_TypeCouture::H_FullBatten);
  ajouterCouture(voile->PlanDeLattes(), 7, false, t_TypeCouture::H_Batten);
  // A seam of no batten kind in the batten plan: it must not be counted, so the number stays at 2.
  ajouterCouture(voile->PlanDeLattes(), 2, true, t_TypeCouture::H_Null);
  ajouterCouture(voile->PlanHabillage(), 5, false, t_TypeCouture::H_Ris);
  EXPECT_EQ(entierDe(valeur("BattensNumber")), 2);
  EXPECT_EQ(entierDe(valeur("IntermediateSlidersNumber")), 0);
  EXPECT_EQ(entierDe(valeur("ReefsNumber")), 1);
  EXPECT_EQ(entierDe(valeur("ShapeStripesNumber")), 0);
  EXPECT_EQ(texte(valeur("Batten0Type")), "Full");
  EXPECT_EQ(texte(valeur("Batten1Type")), "Short");
  EXPECT_EQ(texte(valeur("Batten2Type")), "");
  // Distance up the straight leech from the clew: at z = 5 the leech is at x = 2.1, so hypot(1.9,
  // 5) is about 5.35.
  const double leech5 = std::hypot(4.0 - xChute(5), 5.0);
  // The batten is drawn from the luff and the reef from the leech at the same height, so both must
  // give the same positions.
  for (const char* nom : {"Batten0", "Reef0"}) {
    EXPECT_NEAR(reelDe(valeur(std::string(nom) + "LeechPos")), leech5, 1e-3) << nom;
    EXPECT_NEAR(reelDe(valeur(std::string(nom) + "LuffPos")), 5.0, 1e-3) << nom;
  }
  EXPECT_NEAR(reelDe(valeur("Batten1LeechPos")), std::hypot(4.0 - xChute(7), 7.0), 1e-3);
  EXPECT_NEAR(reelDe(valeur("Batten0Length")), xChute(5), 1e-3);
}

TEST_F(VariablesVoileSk, SeamTotalsOfTheCuttingAndPatchPlans) {
  ajouterCouture(voile->PlanDeCoupe(), 5, true, t_TypeCouture::H_Null);
  ajouterCouture(voile->PlanDeCoupe(), 2, false, t_TypeCouture::H_Null);
  // 2.1 at z = 5 plus 3.24 at z = 2 gives 5.34, whichever end each seam was drawn from.
  EXPECT_NEAR(reelDe(valeur("TotalSeamsLength")), xChute(5) + xChute(2), 1e-3);
  EXPECT_NEAR(reelDe(valeur("TotalZoneSeamsLength")), 0.0, 1e-9);
  // Read before the patch plan has a seam, to show that the cutting plan's seams do not enter this
  // total.
  EXPECT_NEAR(reelDe(valeur("TotalPatchSeamsLength")), 0.0, 1e-9);
  ajouterCouture(voile->PlanDePatches(), 4, true, t_TypeCouture::H_Null);
  EXPECT_NEAR(reelDe(valeur("TotalPatchSeamsLength")), xChute(4), 1e-3);
}

TEST_F(VariablesVoileSk, ThreadGroupsOfTheCosmeticPlanWithTheirOutputs) {
  EXPECT_EQ(entierDe(valeur("ThreadGroupNumber")), 0);
  auto& zone = racineArbreZones(*voile->PlanKosmetik());
  // Passes from the foot to the head between the luff and the leech spans.
  auto script = essai_voile_zones::scriptLuffLeech(4);
  script->f_Identificateur = "Luff to leech";
  script->f_Head_NbFibers = 3;
  script->f_FiberName = "Carbon";
  script->f_FiberDenier = 1200;
  zone.ListeScriptStringSail().ajouter(std::move(script));
  EXPECT_EQ(entierDe(valeur("ThreadGroupNumber")), 1);
  EXPECT_EQ(texte(valeur("ThreadGroup0Id")), "Luff to leech");
  EXPECT_EQ(entierDe(valeur("ThreadGroup0PassesNumber")), 4);
  EXPECT_EQ(texte(valeur("ThreadGroup1Id")), "");

  // The group's id and pass count were read without this step; the fibre and length results are
  // read after it.
  app.CalcVariableResults();
  double longueur = 0;
  for (const t_polygone_3d* chemin : zone.GetRecurseRealStringSailsPaths()) longueur += chemin->longueur_dev();
  EXPECT_EQ(zone.GetRecurseRealStringSailsPaths().size(), 4u);
  EXPECT_EQ(texte(valeur("ThreadGroup0Fibre")), "Carbon");
  EXPECT_EQ(entierDe(valeur("ThreadGroup0FibreNumberPerPass")), 3);
  EXPECT_NEAR(reelDe(valeur("ThreadGroup0FibreAverageDenier")), 1200, 1e-3);
  EXPECT_NEAR(reelDe(valeur("ThreadGroup0TotalPassLength")), longueur, 1e-3);
  // Three fibres in each pass make three times the path length, and the tolerance grows by the
  // same factor.
  EXPECT_NEAR(reelDe(valeur("ThreadGroup0TotalFibreLength")), 3 * longueur, 3e-3);
}

TEST_F(VariablesVoileSk, BroadseamValuesExistOnceComputedAndAreNoneOnAFlatSail) {
  EXPECT_EQ(texte(valeur("Broadseam0Max")), "");
  app.CalcVariableResults();
  EXPECT_NEAR(reelDe(valeur("Broadseam0Max")), 0.0, 1e-3);
  // The seams lie between slices, so n slices give indices 0 to n - 2. A positive reference length
  // on the last one shows that its seam was really measured.
  const std::string dernier = "Broadseam" + std::to_string(voile->slicesNumber() - 2) + "_RefLength";
  EXPECT_GT(reelDe(valeur(dernier)), 0.0);
}

}  // namespace Unit_VariablesVoileSkTest
