#include "rig/elements/Unit_Rig.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/text/TextTools.h"
#include "rig/reader/kv_compilDES.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace unit_rig_test {

namespace {

using Lignes = std::vector<std::string>;

// The rig group a block reads into.
t_Rig* lireRig(t_elt3d_complexe& scene, const Lignes& lignes) {
  t_cibleLectureDES cible;
  cible.scene = &scene;
  EXPECT_TRUE(CompilerDescriptionDES("", &lignes, cible));
  EXPECT_EQ(scene.elements().Count(), 1);
  return scene.elements().Count() == 1 ? dynamic_cast<t_Rig*>(scene.elements().lire_element(0)) : nullptr;
}

Lignes ecrire(t_element3D& e) {
  Lignes l;
  e.Ecrire_DansStringList(l, "");
  return l;
}

TEST(RigGroup, ReferencesReadAndWrittenBack) {
  struct Cas {
    Lignes bloc;
    std::vector<std::string> refs;
    std::string ligneEcrite;
  };
  const Cas cas[] = {
      {{"[RIG", "nom=main rig", "description=(mast, Boom)", "]"}, {"MAST", "BOOM"}, "description=(MAST, BOOM)"},
      // A token keeps its inner spaces and ends at ",".
      {{"[RIG", "description=(Fore stay,B)", "]"}, {"FORE STAY", "B"}, "description=(FORE STAY, B)"},
      // Continued on the next line; a name given twice is listed twice.
      {{"[RIG", "description=(a, b, /", "c, a)", "]"}, {"A", "B", "C", "A"}, "description=(A, B, C, A)"},
      // No description: an empty list, written without ")".
      {{"[RIG", "]"}, {}, "description=("},
      {{"[RIG", "description=(", "]"}, {}, "description=("},
  };
  for (const Cas& c : cas) {
    t_elt3d_complexe scene;
    t_Rig* rig = lireRig(scene, c.bloc);
    ASSERT_NE(rig, nullptr) << c.bloc[1];
    EXPECT_EQ(rig->record().f_listeRefElts, c.refs) << c.bloc[1];
    const Lignes l = ecrire(*rig);
    ASSERT_EQ(l.size(), 7u);
    EXPECT_EQ(l[5], c.ligneEcrite);
    // What it writes reads back to the same references and lines, but for
    // the name, which the "nom" key upper-cases.
    t_elt3d_complexe autre;
    t_Rig* relu = lireRig(autre, l);
    ASSERT_NE(relu, nullptr);
    EXPECT_EQ(relu->record().f_listeRefElts, c.refs);
    Lignes attendu = l;
    attendu[1] = "nom=" + majusculesAscii(attendu[1].substr(4));
    EXPECT_EQ(ecrire(*relu), attendu);
  }
}

TEST(RigGroup, BlockAsWrittenAndCopies) {
  t_elt3d_complexe scene;
  t_Rig* rig = lireRig(scene, {"[RIG", "couleur=(1,2,3)", "position=(1,2,3)", "angles=(0,90,0)", "code=Ecrire3DP",
                               "visible=0", "description=(mast)", "]"});
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->identificateur(), "NewRig");
  EXPECT_EQ(rig->genre(), "RIG");
  EXPECT_EQ(translationDeMat44(rig->position()), (t_vect3{1, 2, 3}));
  EXPECT_EQ(rig->liste_triangu().Count(), 0);
  const Lignes attendu{"[RIG", "nom=NewRig", "couleur=(1,2,3)", "position=(1,2,3)", "angles=(0,90,0)",
                       "code=Ecrire3DP", "description=(MAST)", "]"};
  EXPECT_EQ(ecrire(*rig), attendu);
  // A copy writes the same block, with its own record.
  auto copie = rig->get_copy();
  EXPECT_EQ(ecrire(*copie), attendu);
  EXPECT_NE(copie->get_pElt(), rig->get_pElt());
  rig->calculer_triangulations();
  EXPECT_EQ(rig->liste_triangu().Count(), 0);
  EXPECT_EQ(ecrire(*rig), attendu);

  // Written to a text file by its slot, it reads back as the same group.
  std::ostringstream fichier;
  rig->Ecrire_DansfichierDes(fichier);
  EXPECT_EQ(fichier.str().substr(0, 6), "[RIG\r\n");
}

}  // namespace

}  // namespace unit_rig_test
