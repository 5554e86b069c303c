/*
 * Checks how a seam's settings and end positions are bound to named variables: listing the
 * variables a seam uses, pushing values back into it, and renaming. The fixture builds a seam with
 * known numbers in its fields, a test writes names or formulas into the binding fields, calls the
 * listing, the update or the rename, and then reads the seam again. Values and texts travel in
 * lists parallel to the names. End positions sit in a record that is copied out, edited and put
 * back, whereas the other settings are edited in place.
 */
#include "seams/variables/kv_coutureVariables.h"

#include "MouleEssai.h"
#include "platform/system/Dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace kv_couture_variables_test {

namespace {

using essai_coutures::t_moule;
using essai_coutures::VoileMoule;
using essai_coutures::ZoneMoule;

// The six lists a seam fills.
struct Listes {
  // Entry i of every list describes the same variable, so the six must keep equal lengths.
  std::vector<std::string> noms;
  t_liste_reels valeurs;
  std::vector<std::string> textes;
  std::vector<t_TypeMesure> types;
  std::vector<t_Unite> unites;
  t_liste_Boolean grandes;

  // Filling adds to what the lists already hold: calling this for two seams in turn gives their
  // merged list, and a test of a single seam needs a fresh Listes.
  void remplir(const t_couture& c) { FillVariableList(c, noms, valeurs, textes, types, unites, grandes); }
};

t_liste_reels reels(std::initializer_list<float> p_valeurs) {
  t_liste_reels r;
  for (const float v : p_valeurs) r.Ajouter(v);
  return r;
}

class VariablesCouture : public ::testing::Test {
 protected:
  // The zone is built on the sail, so voile must stay declared ahead of zone; members are
  // constructed in declaration order.
  VariablesCouture() : voile(t_moule::plan), zone(voile) {}

  // Makes a seam from the crossings of a horizontal line with the zone's outline. The numbers set
  // below all differ from one another, so a test that reads the wrong field sees the wrong
  // default, for instance 0.4 instead of 0.3 when the two ends are swapped.
  std::unique_ptr<t_couture> couture() {
    t_res_idpoly res;
    intersectionDroitePolygone(zone.Getcontour().Getpolygone_projete(), t_vect2{-1.5f, 0}, t_vect2{1, 0}, res);
    auto c = std::make_unique<t_couture>(&zone, res, 0.01f, 0, t_dispoContraintes{}, false, false, false, 0);
    t_dispoContraintes d = c->DispoContraintes();
    d.longDevToP1 = 0.3f;
    d.longDevToP2 = 0.4f;
    d.ratioP1 = 0.25f;
    d.ratioP2 = 0.75f;
    d.AngleP1 = 0.1f;
    d.AngleP2 = 0.2f;
    // Until this call the edits above exist only in the local copy d.
    c->SetDispoContraintesSansMAJPosition(d);
    c->reglages().f_CutAwayBC = 12.0f;
    c->reglages().f_PrintedTextCustom = "SAIL";
    c->reglages().f_InternalPatchQuantity = 5;
    return c;
  }

  ScriptedDialogs dialogues;
  // Built from dialogues, so it is declared after it and destroyed before it.
  ScopedDialogs installe{dialogues};
  VoileMoule voile;
  ZoneMoule zone;
};

// Each binding: the one variable V it lists, with its default, type and
// unit, and the setting that the value 0.8 (text "txt") then drives.
TEST_F(VariablesCouture, EachBindingListsItsVariableAndTakesItsValue) {
  using Lecture = std::function<float(const t_couture&)>;
  struct Cas {
    const char* nom;
    std::function<void(t_couture&)> lier;
    // The value that couture() left in the bound setting, which the listing must report.
    float defaut;
    t_TypeMesure type;
    t_Unite unite;
    bool grande;
    Lecture pilote;
  };
  const auto dispo = [](auto p_modifier) {
    // Captures by value because the returned function outlives the call that receives p_modifier.
    return [=](t_couture& c) {
      t_dispoContraintes d = c.DispoContraintes();
      p_modifier(d);
      c.SetDispoContraintesSansMAJPosition(d);
    };
  };
  const std::vector<Cas> cas = {
      {"overlap", [](t_couture& c) { c.reglages().f_VariableRecouvrement = "V"; }, 0.01f, TM_LONGUEUR, TU_MM,
       false, [](const t_couture& c) { return c.Getrecouvrement(); }},
      {"end 1 mode 1: its developed length", dispo([](t_dispoContraintes& d) {
         d.modeP1 = 1;
         d.VariablePosP1 = "V";
       }),
       0.3f, TM_LONGUEUR, TU_M, true, [](const t_couture& c) { return c.DispoContraintes().longDevToP1; }},
      {"end 2 mode 2: its developed length", dispo([](t_dispoContraintes& d) {
         d.modeP2 = 2;
         d.VariablePosP2 = "V";
       }),
       0.4f, TM_LONGUEUR, TU_M, true, [](const t_couture& c) { return c.DispoContraintes().longDevToP2; }},
      {"end 1 mode 0, end 2 at a fixed angle: that angle", dispo([](t_dispoContraintes& d) {
         // The binding belongs to end 1 but stands for the angle of end 2: the listing gives 0.2
         // (AngleP2), not the 0.25 of ratioP1. The next case mirrors it.
         d.modeP1 = 0;
         d.AngleCstP2 = true;
         d.VariablePosP1 = "V";
       }),
       0.2f, TM_ANGLE, TU_RADIAN, false, [](const t_couture& c) { return c.DispoContraintes().AngleP2; }},
      {"end 2 mode 0, end 1 at a fixed angle: that angle", dispo([](t_dispoContraintes& d) {
         d.modeP2 = 0;
         d.AngleCstP1 = true;
         d.VariablePosP2 = "V";
       }),
       0.1f, TM_ANGLE, TU_RADIAN, false, [](const t_couture& c) { return c.DispoContraintes().AngleP1; }},
      {"end 1 mode 0: its ratio", dispo([](t_dispoContraintes& d) { d.VariablePosP1 = "V"; }), 0.25f,
       TM_SANSUNITE, TU_PERCENT, false, [](const t_couture& c) { return c.DispoContraintes().ratioP1; }},
      {"end 2 mode 12: its ratio", dispo([](t_dispoContraintes& d) {
         d.modeP2 = 12;
         d.VariablePosP2 = "V";
       }),
       0.75f, TM_SANSUNITE, TU_PERCENT, false, [](const t_couture& c) { return c.DispoContraintes().ratioP2; }},
      {"cut-away BC", [](t_couture& c) { c.reglages().f_CutAwayBCVariable = "V"; }, 12.0f, TM_LONGUEUR, TU_MM,
       false, [](const t_couture& c) { return c.reglages().f_CutAwayBC; }},
      {"patch quantity", [](t_couture& c) { c.reglages().f_InternalPatchQuantityVariable = "V"; }, 5.0f,
       TM_SANSUNITE, TU_NOUNIT, false,
       [](const t_couture& c) { return static_cast<float>(c.reglages().f_InternalPatchQuantity); }},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    // A new seam for each case, otherwise the bindings of earlier cases would be listed too.
    auto c = couture();
    k.lier(*c);
    Listes l;
    l.remplir(*c);
    // Fatal on failure, since the checks below index the first entry.
    ASSERT_EQ(l.noms, std::vector<std::string>{"V"});
    EXPECT_FLOAT_EQ(l.valeurs[0], k.defaut);
    EXPECT_EQ(l.textes, std::vector<std::string>{""});
    EXPECT_EQ(l.types, std::vector<t_TypeMesure>{k.type});
    EXPECT_EQ(l.unites, std::vector<t_Unite>{k.unite});
    ASSERT_EQ(l.grandes.Count(), 1);
    EXPECT_EQ(l.grandes[0], k.grande);

    // Names are matched without regard to case.
    UpdateVariables(*c, {"v"}, reels({0.8f}), {"txt"});
    // The patch quantity is a whole number, so 0.8 arrives as 1. Ratios are TM_SANSUNITE as well
    // but carry TU_PERCENT and keep 0.8, hence the test on both type and unit.
    EXPECT_FLOAT_EQ(k.pilote(*c), k.type == TM_SANSUNITE && k.unite == TU_NOUNIT ? 1.0f : 0.8f);
  }
}

TEST_F(VariablesCouture, PositionsOfModesWithoutAValueAreNeitherListedNorDriven) {
  for (const int mode : {3, 4, 13, -1}) {
    SCOPED_TRACE(mode);
    auto c = couture();
    t_dispoContraintes d = c->DispoContraintes();
    d.modeP1 = mode;
    d.VariablePosP1 = "V";
    c->SetDispoContraintesSansMAJPosition(d);
    // Taken after the binding is stored, so the comparison below shows only what UpdateVariables
    // changes.
    const t_dispoContraintes avant = c->DispoContraintes();
    Listes l;
    l.remplir(*c);
    EXPECT_TRUE(l.noms.empty());
    UpdateVariables(*c, {"V"}, reels({0.8f}), {""});
    EXPECT_EQ(c->DispoContraintes(), avant);
  }
}

TEST_F(VariablesCouture, PrintedTextTakesTheVariablesText) {
  auto c = couture();
  c->reglages().f_PrintedTextCustomVariable = "Name";
  Listes l;
  l.remplir(*c);
  ASSERT_EQ(l.noms, std::vector<std::string>{"Name"});
  EXPECT_EQ(l.valeurs[0], 0.0f);
  EXPECT_EQ(l.textes, std::vector<std::string>{"SAIL"});
  EXPECT_EQ(l.types, std::vector<t_TypeMesure>{TM_TEXT});
  EXPECT_EQ(l.unites, std::vector<t_Unite>{TU_NOUNIT});
  // A text binding takes the entry of the text list; the 7 given under the same name plays no
  // part.
  UpdateVariables(*c, {"Name"}, reels({7.0f}), {"JIB 2"});
  EXPECT_EQ(c->reglages().f_PrintedTextCustom, "JIB 2");
}

// Values as they reach the settings: formulas, rounding of the quantity,
// and values that drive nothing.
TEST_F(VariablesCouture, ValuesFormulasAndRounding) {
  struct Cas {
    const char* nom;
    // Bound to the overlap and to the patch quantity alike, so one value shows both the plain and
    // the rounded result.
    std::string liaison;
    float x;
    float recouvrement;  // expected; 0.01 is the setting before
    int quantite;        // expected; 5 is the setting before
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while the doubled 0.1 rounds
  // down to 0. At 1e12 the two settings part: the overlap takes the value, but the quantity cannot
  // hold it and stays at 5.
  for (const Cas& k : std::vector<Cas>{
           {"a formula doubling X", "=[X]*2", 0.1f, 0.2f, 0},
           {"a quantity of 2.6", "X", 2.6f, 2.6f, 3},
           {"a quantity of 2.5", "X", 2.5f, 2.5f, 2},
           {"a quantity of 3.5", "X", 3.5f, 3.5f, 4},
           {"an unknown name", "Y", 1.0f, 0.01f, 5},
           {"a formula dividing by zero", "=[X]/0", 1.0f, 0.01f, 5},
           {"a formula the evaluator refuses", "=[X]+", 1.0f, 0.01f, 5},
           {"a variable that is not a number", "X", nan, 0.01f, 5},
           {"an infinite variable", "X", inf, 0.01f, 5},
           {"a quantity beyond the integers", "X", 1e12f, 1e12f, 5},
       }) {
    SCOPED_TRACE(k.nom);
    auto c = couture();
    c->reglages().f_VariableRecouvrement = k.liaison;
    c->reglages().f_InternalPatchQuantityVariable = k.liaison;
    UpdateVariables(*c, {"X"}, reels({k.x}), {""});
    EXPECT_FLOAT_EQ(c->Getrecouvrement(), k.recouvrement);
    EXPECT_EQ(c->reglages().f_InternalPatchQuantity, k.quantite);
  }
}

TEST_F(VariablesCouture, SeamsSharingAVariableListItOnceWithTheFirstDefault) {
  auto a = couture();
  auto b = couture();
  a->reglages().f_VariableRecouvrement = "Width";
  a->reglages().f_CutAwayABVariable = "Cut";
  // Differs from the 0.01 of the first seam, which shows whose default is kept when both bind the
  // same name in another case.
  b->Setrecouvrement(0.05f);
  b->reglages().f_VariableRecouvrement = "WIDTH";
  b->reglages().f_CutAwayDCVariable = "Cut";
  b->reglages().f_CutAwayDC = 3.0f;
  b->reglages().f_InternalPatchQuantityVariable = "Count";
  Listes l;
  l.remplir(*a);
  l.remplir(*b);
  // The first spelling met wins. "Cut" is bound to AB in one seam and DC in the other, yet is one
  // variable, with the 0 of the first seam's AB and not the 3 of DC.
  EXPECT_EQ(l.noms, (std::vector<std::string>{"Width", "Cut", "Count"}));
  ASSERT_EQ(l.valeurs.Count(), 3);
  EXPECT_FLOAT_EQ(l.valeurs[0], 0.01f);
  EXPECT_FLOAT_EQ(l.valeurs[1], 0.0f);
  EXPECT_FLOAT_EQ(l.valeurs[2], 5.0f);
  EXPECT_EQ(l.textes.size(), 3u);
  EXPECT_EQ(l.types.size(), 3u);
  EXPECT_EQ(l.unites.size(), 3u);
  EXPECT_EQ(l.grandes.Count(), 3);
}

TEST_F(VariablesCouture, RenamingReachesEveryBindingAndFormula) {
  auto c = couture();
  // A reference into the seam, so the checks after the renaming read the new bindings through it.
  t_reglagesCouture& r = c->reglages();
  r.f_VariableRecouvrement = "X";
  r.f_PrintedTextCustomVariable = "X";
  r.f_CutAwayABVariable = "=[X]*2";
  // Only a whole name between brackets matches: XY stays although it begins with X, while the
  // lower-case x is replaced.
  r.f_CutAwayBCVariable = "=[XY]+[x]";
  r.f_CutAwayADVariable = "XY";
  r.f_CutAwayDCVariable = "";
  r.f_InternalPatchQuantityVariable = "=Round([X])";
  t_dispoContraintes d = c->DispoContraintes();
  d.VariablePosP1 = "X";
  d.VariablePosP2 = "=[X]/2";
  c->SetDispoContraintesSansMAJPosition(d);

  RenameVariable(*c, "X", "Luff");
  EXPECT_EQ(r.f_VariableRecouvrement, "Luff");
  EXPECT_EQ(r.f_PrintedTextCustomVariable, "Luff");
  EXPECT_EQ(r.f_CutAwayABVariable, "=[Luff]*2");
  EXPECT_EQ(r.f_CutAwayBCVariable, "=[XY]+[Luff]");
  EXPECT_EQ(r.f_CutAwayADVariable, "XY");
  EXPECT_EQ(r.f_CutAwayDCVariable, "");
  EXPECT_EQ(r.f_InternalPatchQuantityVariable, "=Round([Luff])");
  // Read from the seam again, because d is a copy that still holds the old names.
  EXPECT_EQ(c->DispoContraintes().VariablePosP1, "Luff");
  EXPECT_EQ(c->DispoContraintes().VariablePosP2, "=[Luff]/2");
}

}  // namespace

}  // namespace kv_couture_variables_test
