// The string-sail outputs of a zone tree on the plane sail: output values
// from the head or the fibre mix, pass lengths from real passes against
// their closed-form length, the scripts by position in walk order, and the
// crossing test of consecutive shape curves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "geometry/vectors/VectorMath.h"
#include "zones/outputs/kv_zonesSorties.h"
#include "zones/tests/VoileZonesEssai.h"
#include "zones/tree/kv_zones.h"

namespace Unit_kv_zonesSortiesStringSailTest {

using essai_coutures::kPlanHauteur;
using essai_coutures::t_moule;
using essai_voile_zones::VoileZones;

t_vect3 v3(float x, float y) { return {x, y, 0.0f}; }

// Returns the last script of the list, because s is given up by the move. Callers keep the
// reference while adding further scripts, so the list must not move the scripts it holds.
t_ScriptStringSail& ajouterScript(t_arbre_zones& z, int p_passes, const std::string& p_nom = "S") {
  auto s = essai_voile_zones::scriptLuffLeech(p_passes);
  s->f_Identificateur = p_nom;
  z.ListeScriptStringSail().ajouter(std::move(s));
  return z.ListeScriptStringSail().GetScript(z.ListeScriptStringSail().Count() - 1);
}

TEST(SortiesStringSail, HeadFibresOrTheMixGiveIdentCountAndMeanDenier) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  t_ScriptStringSail& tete = ajouterScript(z, 3);
  // With a head count above 0 the outputs come straight from the head fields: Aramid, 3 fibres,
  // 1500.
  tete.f_Head_NbFibers = 3;
  tete.f_FiberName = "Aramid";
  tete.f_FiberDenier = 1500;
  t_ScriptStringSail& mix = ajouterScript(z, 3);
  // A head count of 0 hands over to the mix: two fibres, with a mean of (1000 + 800) / 2 = 900.
  mix.f_Head_NbFibers = 0;
  mix.FibreList().f_identMix = "Blend";
  mix.FibreList().AddFibre("Aramid", 1000, 0.01f);
  mix.FibreList().AddFibre("Carbon", 800, 0.01f);
  t_ScriptStringSail& vide = ajouterScript(z, 3);
  // A negative count must lead to the mix as 0 does, and not come out as a number of fibres.
  vide.f_Head_NbFibers = -1;
  vide.FibreList().f_identMix = "Nothing";

  CalculateStringSailOutputValues(z, nullptr, nullptr);
  EXPECT_EQ(tete.f_Output_FibreIdent, "Aramid");
  EXPECT_EQ(tete.f_Output_FibreNumberPerPass, 3);
  EXPECT_FLOAT_EQ(tete.f_Output_FibreAverageDenier, 1500);
  EXPECT_EQ(mix.f_Output_FibreIdent, "Blend");
  EXPECT_EQ(mix.f_Output_FibreNumberPerPass, 2);
  EXPECT_FLOAT_EQ(mix.f_Output_FibreAverageDenier, 900);
  // A mix without fibres: no division by its count of 0.
  EXPECT_EQ(vide.f_Output_FibreIdent, "Nothing");
  EXPECT_EQ(vide.f_Output_FibreNumberPerPass, 0);
  EXPECT_EQ(vide.f_Output_FibreAverageDenier, 0.0f);
  // Without paths every length is 0.
  for (const t_ScriptStringSail* s : {&tete, &mix, &vide}) {
    // Both path lists were null in the call above, which still filled in the identifiers, counts
    // and deniers.
    EXPECT_EQ(s->f_Output_TotalPassLength, 0.0f);
    EXPECT_EQ(s->f_Output_TotalFibreLength, 0.0f);
  }
}

TEST(SortiesStringSail, PassLengthsAreTheRealPassesOfEachScript) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  t_ScriptStringSail& a = ajouterScript(z, 5, "A");
  // 5 passes of 2 fibres against 3 passes of 4: both the pass lengths and the fibre lengths
  // differ, so passes credited to the wrong script would show.
  a.f_Head_NbFibers = 2;
  t_ScriptStringSail& b = ajouterScript(z, 3, "B");
  b.f_Head_NbFibers = 4;
  // Every real pass runs straight from the foot to the head.
  const std::vector<const t_polygone_3d*>& chemins = z.GetRecurseRealStringSailsPaths();
  // Runs parallel to chemins: the script at position i is the one path i is credited to. The 8
  // paths are 5 for A and 3 for B.
  const t_liste_ScriptStringSail& scripts = z.GetRecurseRealStringSailsRefScript();
  ASSERT_EQ(chemins.size(), 8u);
  CalculateStringSailOutputValues(z, &chemins, &scripts);
  EXPECT_NEAR(a.f_Output_TotalPassLength, 5 * kPlanHauteur, 1e-3);
  // Fibre length is pass length times fibres per pass: 10 heights for A and 12 for B.
  EXPECT_NEAR(a.f_Output_TotalFibreLength, 2 * 5 * kPlanHauteur, 2e-3);
  EXPECT_NEAR(b.f_Output_TotalPassLength, 3 * kPlanHauteur, 1e-3);
  EXPECT_NEAR(b.f_Output_TotalFibreLength, 4 * 3 * kPlanHauteur, 2e-3);

  // Lists of unequal lengths pair what they both hold; a missing list gives
  // 0.
  const std::vector<const t_polygone_3d*> un(chemins.begin(), chemins.begin() + 1);
  // One path against the full script list leaves a single pair, which belongs to A. A drops from
  // five heights to one and B to 0, so each call starts its totals afresh instead of adding to the
  // last ones.
  CalculateStringSailOutputValues(z, &un, &scripts);
  EXPECT_NEAR(a.f_Output_TotalPassLength, kPlanHauteur, 1e-3);
  EXPECT_EQ(b.f_Output_TotalPassLength, 0.0f);
  CalculateStringSailOutputValues(z, &chemins, nullptr);
  EXPECT_EQ(a.f_Output_TotalPassLength, 0.0f);
}

TEST(SortiesStringSail, ScriptsAreNumberedInWalkOrder) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  t_contour_zone& c = z.Getcontour();
  const t_vect2 pa = c.Projeter_Point3d_Sur_PlanRef(v3(1, 0));
  // Cuts the root from foot to head at x = 1, giving the walk two branches to visit besides the
  // layer.
  z.Couper_Zone(essai_voile_zones::coutureLe(z, pa, difference2d(pa, c.Projeter_Point3d_Sur_PlanRef(v3(1, 2))), 0.0f),
                0.0f);
  t_arbre_zones& couche = z.CreateNewLayer();
  // Root, branch A, branch B, the layer.
  ajouterScript(couche, 2, "L");
  // The zones get their scripts in the reverse of the walk, so the order of creation cannot pass
  // for the expected one.
  ajouterScript(*z.branche_b(), 2, "B");
  ajouterScript(*z.branche_a(), 2, "A");
  ajouterScript(z, 2, "R0");
  ajouterScript(z, 2, "R1");

  ASSERT_EQ(ReturnStringSailsScriptCount(z), 5);
  const std::vector<std::string> ordre{"R0", "R1", "A", "B", "L"};
  // The list refers to the scripts held by the zones; the address comparison below would fail on
  // copies.
  t_liste_ScriptStringSail liste{t_liste_ScriptStringSail::t_sorte::references};
  FillListScriptStringSailRecurse(z, liste);
  ASSERT_EQ(liste.Count(), 5);
  for (int i = 0; i < 5; ++i) {
    // The lookup by position and the filled list must agree at every position, since both number
    // the scripts by the same walk.
    t_ScriptStringSail* s = ReturnStringSailsScriptById(z, i);
    ASSERT_NE(s, nullptr) << i;
    EXPECT_EQ(s->f_Identificateur, ordre[static_cast<std::size_t>(i)]);
    EXPECT_EQ(&liste.GetScript(i), s);
  }
  // Five scripts take positions 0 to 4, so 5 and -1 are the nearest misses and give null.
  EXPECT_EQ(ReturnStringSailsScriptById(z, 5), nullptr);
  EXPECT_EQ(ReturnStringSailsScriptById(z, -1), nullptr);
  // The walk starts at the zone it is given, so the scripts of the parent, of the other branch and
  // of the layer are left out.
  EXPECT_EQ(ReturnStringSailsScriptCount(*z.branche_a()), 1);
}

TEST(SortiesStringSail, ConsecutiveShapeCurvesThatCrossAreFound) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  ajouterScript(z, 3);
  EXPECT_FALSE(TestCroisementShapeCurveStringSails(z));

  // Two string-sail curves across the diagonals, in a layer.
  t_arbre_zones& couche = z.CreateNewLayer();
  t_contour_zone& c = couche.Getcontour();
  // The two diagonals meet at (1.5, 1), the middle of the sail.
  for (const auto& [a, b] : {std::pair{v3(0, 0), v3(3, 2)}, std::pair{v3(0, 2), v3(3, 0)}}) {
    const t_vect2 pa = c.Projeter_Point3d_Sur_PlanRef(a);
    couche.ajouter_courbeStringSail(
        essai_voile_zones::coutureLe(couche, pa, difference2d(pa, c.Projeter_Point3d_Sur_PlanRef(b)), 0.0f));
  }
  t_ScriptStringSail& s = ajouterScript(couche, 3);
  // The curves already cross here, but that alone is not enough: the script's own list has to name
  // them one after the other.
  EXPECT_FALSE(TestCroisementShapeCurveStringSails(z));
  // Emptied first, so that the two entries added next are its only ones and are consecutive.
  s.liste_RefCurveStringSailScript().vider();
  s.liste_RefCurveStringSailScript().ajouter({1, 0, 0, 0, 0, 0});
  // Differs from the entry before only in its second value, 1 instead of 0, so the script refers
  // to two different curves in a row.
  s.liste_RefCurveStringSailScript().ajouter({1, 1, 0, 0, 0, 0});
  // Asked of the root while the curves and their script are in its layer, so the search has to go
  // down the tree.
  EXPECT_TRUE(TestCroisementShapeCurveStringSails(z));
}

}  // namespace Unit_kv_zonesSortiesStringSailTest
