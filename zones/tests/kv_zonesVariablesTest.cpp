// The design variables bound to a zone tree: the bindings of seams and
// cutting-script blocks listed once each in walk order with their measure,
// renamed, and updated through the settings' evaluator (counts rounded
// half to even, unusable values leaving the field alone).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "geometry/vectors/VectorMath.h"
#include "zones/outputs/kv_zonesVariables.h"
#include "zones/tests/VoileZonesEssai.h"
#include "zones/tree/kv_zones.h"

namespace Unit_kv_zonesVariablesTest {

using essai_coutures::t_moule;
using essai_voile_zones::VoileZones;

t_vect3 v3(float x, float y) { return {x, y, 0.0f}; }

// The type is set while b still owns the block, because b is null after the move. The returned
// reference is read back through the list and points at its last block.
T_BlocScriptDecoupe& ajouterBloc(t_arbre_zones& z, T_TypeDecoupe p_type) {
  auto b = std::make_unique<T_BlocScriptDecoupe>();
  b->f_typeDecoupe = p_type;
  z.scriptDecoupe().Ajouter(std::move(b));
  return *z.scriptDecoupe().GetBloc(z.scriptDecoupe().Count() - 1);
}

// The six outputs of FillVariableList, parallel by index. They persist between calls on the same
// Liste, which lets a second fill find the names already there.
struct Liste {
  std::vector<std::string> noms, textes;
  t_liste_reels valeurs;
  std::vector<t_TypeMesure> types;
  std::vector<t_Unite> unites;
  t_liste_Boolean grandes;

  void remplir(t_arbre_zones& z) { FillVariableList(z, noms, valeurs, textes, types, unites, grandes); }
  // Exact, case-sensitive search giving -1 when absent. Check the result before casting it to an
  // unsigned index, where -1 would become a huge number.
  int indice(const std::string& p_nom) const {
    for (std::size_t i = 0; i < noms.size(); ++i) {
      if (noms[i] == p_nom) return static_cast<int>(i);
    }
    return -1;
  }
};

// A radial block with all nine bindings, a parallel one naming two again
// (one in another case) and binding its offset, and a seam bound to an
// overlap variable.
class ZoneVariables : public ::testing::Test {
 protected:
  ZoneVariables() : voile(t_moule::plan), z(voile.racine(kPlanPanneaux)) {
    // This seam becomes GetCouture(0) of the tree, and its binding comes first in the filled list,
    // ahead of those of the blocks.
    essai_voile_zones::poserDroite(z, v3(0, 1), v3(3, 1)).reglages().f_VariableRecouvrement = "SEAMOVL";
    T_BlocScriptDecoupe& r = radial();
    r.f_VariableRecouvrement = "OVL";
    r.f_VariableDecallage = "DEC";
    r.f_VariableDecallageAngulaireEntreCoutures = "ANG";
    r.f_VariableLargeurPanneau = "WIDTH";
    r.f_VariableNPanneau = "N";
    r.f_VariableDivisionEdge = "DIV";
    r.f_VariableQtyDecoupe = "QTY";
    r.f_VariableVerticalOffset = "VOFF";
    r.f_VariableHorizontalOffset = "HOFF";
    r.f_nombrePanneauDansZone = 7;
    r.f_largeurPanneau = 1.25f;
    T_BlocScriptDecoupe& p = ajouterBloc(z, T_TypeDecoupe::TD_VerticalGD);
    // Only DEC2 is new here: "ovl" matches OVL without regard to case and N is already listed. The
    // fixture therefore yields 1 seam name, 9 radial names and 1 more, 11 in all.
    p.f_VariableRecouvrement = "ovl";
    p.f_VariableNPanneau = "N";
    p.f_VariableDecallage = "DEC2";
  }
  // The constructor's call finds the script empty and adds the block; later calls return that same
  // block 0. It has to run before the parallel block is added, since the tests reach that one as
  // block 1.
  T_BlocScriptDecoupe& radial() { return z.scriptDecoupe().Count() > 0 ? *z.scriptDecoupe().GetBloc(0) : ajouterBloc(z, T_TypeDecoupe::TD_RadialBG); }

  // Must stay declared before z: members are initialised in declaration order, and z is a
  // reference obtained from voile.
  VoileZones voile;
  t_arbre_zones& z;
};

TEST_F(ZoneVariables, EachBindingIsListedOnceWithItsMeasure) {
  Liste l;
  l.remplir(z);
  EXPECT_EQ(l.noms, (std::vector<std::string>{"SEAMOVL", "OVL", "DEC", "ANG", "WIDTH", "N", "DIV", "QTY", "VOFF",
                                              "HOFF", "DEC2"}));
  ASSERT_EQ(l.valeurs.Count(), 11);
  ASSERT_EQ(l.grandes.Count(), 11);
  for (const std::string& t : l.textes) EXPECT_TRUE(t.empty());
  struct Cas {
    const char* nom;
    t_TypeMesure type;
    t_Unite unite;
    bool grande;
  };
  // DEC and DEC2 are both bound through f_VariableDecallage, yet one is a length and the other an
  // angle, because the measure follows the type of the block that holds the binding.
  const Cas cas[] = {
      {"OVL", TM_LONGUEUR, TU_MM, false},  {"DEC", TM_LONGUEUR, TU_MM, false},   {"ANG", TM_ANGLE, TU_DEGRE, false},
      {"WIDTH", TM_LONGUEUR, TU_M, true},  {"N", TM_SANSUNITE, TU_NOUNIT, false}, {"QTY", TM_SANSUNITE, TU_NOUNIT, false},
      {"VOFF", TM_LONGUEUR, TU_MM, false}, {"DEC2", TM_ANGLE, TU_DEGRE, false},
  };
  for (const Cas& c : cas) {
    const int i = l.indice(c.nom);
    ASSERT_GE(i, 0) << c.nom;
    EXPECT_EQ(l.types[static_cast<std::size_t>(i)], c.type) << c.nom;
    EXPECT_EQ(l.unites[static_cast<std::size_t>(i)], c.unite) << c.nom;
    EXPECT_EQ(l.grandes[i], c.grande) << c.nom;
  }
  // 7 was set on the radial block, the first in walk order to name N; the parallel block's binding
  // to N adds no second entry.
  EXPECT_FLOAT_EQ(l.valeurs[l.indice("N")], 7.0f);
  EXPECT_FLOAT_EQ(l.valeurs[l.indice("WIDTH")], 1.25f);

  // Filling again adds nothing.
  l.remplir(z);
  EXPECT_EQ(l.noms.size(), 11u);
  EXPECT_EQ(l.valeurs.Count(), 11);
  EXPECT_EQ(l.types.size(), 11u);
}

TEST_F(ZoneVariables, OffsetsOfTheRadialKindsAreLengthsOthersAngles) {
  for (int t = 0; t < kNbTypesDecoupe; ++t) {
    // Only block 0 changes type. DEC is bound there alone, so the entry looked up below reflects
    // the type under test and not that of the parallel block.
    radial().f_typeDecoupe = static_cast<T_TypeDecoupe>(t);
    Liste l;
    l.remplir(z);
    // Types 0 to 3 and 8 to 11 give a length in millimetres, the others an angle in degrees: 3 and
    // 8 are lengths, 4 and 7 angles. The test depends on the numeric order of T_TypeDecoupe.
    const bool longueur = t < 4 || (t >= 8 && t <= 11);
    const auto i = static_cast<std::size_t>(l.indice("DEC"));
    EXPECT_EQ(l.types[i], longueur ? TM_LONGUEUR : TM_ANGLE) << t;
    EXPECT_EQ(l.unites[i], longueur ? TU_MM : TU_DEGRE) << t;
  }
}

TEST_F(ZoneVariables, UpdatesRoundCountsAndLeaveUnusableValuesAlone) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Cas {
    float valeur;
    std::int32_t attendu;
  };
  // Counts: the nearest integer, halves to even; beyond the integers or not
  // finite the count stays.
  const Cas cas[] = {{3.6f, 4}, {2.5f, 2}, {3.5f, 4}, {-1.2f, -1}, {1e10f, 7}, {inf, 7}, {std::nanf(""), 7}};
  for (const Cas& c : cas) {
    T_BlocScriptDecoupe& r = radial();
    // Both counts go back to 7 before each case, so a refused value shows as 7 and not as the
    // result of the case before: after -1.2 has left -1, 1e10 must leave 7.
    r.f_nombrePanneauDansZone = 7;
    z.scriptDecoupe().GetBloc(1)->f_nombrePanneauDansZone = 7;
    // One name with one value and one empty text; both blocks bind N, so a single update has to
    // reach both.
    UpdateVariables(z, {"N"}, [&] {
      t_liste_reels v;
      v.Ajouter(c.valeur);
      return v;
    }(), {""});
    EXPECT_EQ(r.f_nombrePanneauDansZone, c.attendu) << c.valeur;
    EXPECT_EQ(z.scriptDecoupe().GetBloc(1)->f_nombrePanneauDansZone, c.attendu) << c.valeur;
  }
}

TEST_F(ZoneVariables, UpdatesDriveRealFieldsThroughFormulasAndSeams) {
  T_BlocScriptDecoupe& r = radial();
  // W is bound to no field itself; it only feeds this formula, and 0.75 * 2 gives the 1.5 expected
  // below.
  r.f_VariableLargeurPanneau = "=[W]*2";
  // No value is supplied under this name, so the offset must keep its 0.125.
  r.f_VariableVerticalOffset = "UNKNOWN";
  r.f_CenterVerticalOffset = 0.125f;
  t_liste_reels v;
  v.Ajouter(0.75f);
  v.Ajouter(0.004f);
  v.Ajouter(1e10f);
  // Names, values and texts pair up by position: W 0.75, SEAMOVL 0.004, DIV 1e10.
  UpdateVariables(z, {"W", "SEAMOVL", "DIV"}, v, {"", "", ""});
  EXPECT_FLOAT_EQ(r.f_largeurPanneau, 1.5f);
  EXPECT_FLOAT_EQ(r.f_CenterVerticalOffset, 0.125f);
  EXPECT_EQ(r.f_nombreDivisionEdge, 1);  // 1e10 fits no count
  EXPECT_FLOAT_EQ(z.GetCouture(0).Getrecouvrement(), 0.004f);
}

TEST_F(ZoneVariables, RenamesReachPlainNamesFormulasAndSeams) {
  T_BlocScriptDecoupe& r = radial();
  // [n] must follow the renaming of N despite its case, while [N2] must stay, which shows that
  // whole bracketed names are compared and not prefixes.
  r.f_VariableLargeurPanneau = "=[n]*2+[N2]";
  RenameVariable(z, "N", "PANELS");
  EXPECT_EQ(r.f_VariableNPanneau, "PANELS");
  EXPECT_EQ(z.scriptDecoupe().GetBloc(1)->f_VariableNPanneau, "PANELS");
  EXPECT_EQ(r.f_VariableLargeurPanneau, "=[PANELS]*2+[N2]");
  RenameVariable(z, "SEAMOVL", "OVERLAP");
  EXPECT_EQ(z.GetCouture(0).reglages().f_VariableRecouvrement, "OVERLAP");
  EXPECT_EQ(r.f_VariableDecallage, "DEC");
}

TEST(ZoneVariablesArbre, ZoneSeamsComeAfterTheBlocksAndBeforeTheBranchesAndLayers) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  t_contour_zone& c = z.Getcontour();
  // The cut runs from (1, 0) towards (1, 2), both projected to the zone's reference plane, so it
  // splits the sail across its width into two branches.
  const t_vect2 pa = c.Projeter_Point3d_Sur_PlanRef(v3(1, 0));
  auto fille = essai_voile_zones::coutureLe(z, pa, difference2d(pa, c.Projeter_Point3d_Sur_PlanRef(v3(1, 2))), 0.0f);
  // Named before the seam is moved into Couper_Zone, as fille is null afterwards.
  fille->reglages().f_VariableRecouvrement = "ZONE";
  // The branches used below come from this cut, so it must precede the calls on branche_a and
  // branche_b.
  z.Couper_Zone(std::move(fille), 0.0f);
  ajouterBloc(z, T_TypeDecoupe::TD_RadialBG).f_VariableQtyDecoupe = "ROOT";
  ajouterBloc(*z.branche_a(), T_TypeDecoupe::TD_RadialBG).f_VariableQtyDecoupe = "A";
  ajouterBloc(*z.branche_b(), T_TypeDecoupe::TD_RadialBG).f_VariableQtyDecoupe = "B";
  ajouterBloc(z.CreateNewLayer(), T_TypeDecoupe::TD_RadialBG).f_VariableQtyDecoupe = "LAYER";
  Liste l;
  l.remplir(z);
  EXPECT_EQ(l.noms, (std::vector<std::string>{"ROOT", "ZONE", "A", "B", "LAYER"}));
  t_liste_reels v;
  // Values follow the listed order: ROOT 1, ZONE 2, A 3, B 4, LAYER 5. A wrong walk order would
  // therefore also show in the fields checked below.
  for (float x : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}) v.Ajouter(x);
  UpdateVariables(z, l.noms, v, {"", "", "", "", ""});
  EXPECT_EQ(z.branche_b()->scriptDecoupe().GetBloc(0)->f_QtyDecoupe, 4);
  EXPECT_EQ(z.Layers().GetArbre(0).scriptDecoupe().GetBloc(0)->f_QtyDecoupe, 5);
  EXPECT_FLOAT_EQ(z.couture_fille()->Getrecouvrement(), 2.0f);
}

}  // namespace Unit_kv_zonesVariablesTest
