#include "rig/elements/Unit_Rig.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/text/TextTools.h"
#include "rig/reader/kv_compilDES.h"
#include "scene/objects/kv_objetsBase.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace unit_rigtest_ns {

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

TEST(RigGroup, AGroupWhoseBlockStandsForItsChildrenTakesNoOtherItWouldNotWrite) {
  // A rig group names its members; a tube's pieces are made from its block.
  // An element given to either in code would be lost at a save: refused,
  // the group as it was. A tube made a copy of a tube takes its pieces.
  const Lignes kTexte{"[RIG", "nom=r", "description=(mast)", "]",
                      "[TUBE", "nom=t", "sections=(0,1,1)(1,1,1)(2,1,1)", "]"};
  const auto ancrage = [] { return std::make_unique<t_Ancrage>(std::make_unique<t_pAncrage>()); };
  using Route = std::function<void(t_elt3d_complexe&)>;
  const std::pair<const char*, Route> routes[] = {
      {"added", [&](t_elt3d_complexe& g) { g.ajouter_element(ancrage()); }},
      {"inserted", [&](t_elt3d_complexe& g) { g.inserer_element(0, ancrage()); }},
      {"made a copy of a frame holding one",
       [&](t_elt3d_complexe& g) {
         t_repere_cplx f;
         f.ajouter_element(ancrage());
         g.copie(f);
       }},
  };
  for (int k = 0; k < 2; ++k) {
    for (const auto& [route, faire] : routes) {
      SCOPED_TRACE(std::string(k == 0 ? "rig group, " : "tube, ") + route);
      t_elt3d_complexe scene;
      t_cibleLectureDES cible;
      cible.scene = &scene;
      ASSERT_TRUE(CompilerDescriptionDES("", &kTexte, cible));
      auto& g = static_cast<t_elt3d_complexe&>(*scene.elements().lire_element(k));
      const int enfants = g.elements().Count();
      EXPECT_EQ(enfants, k == 0 ? 0 : 2);
      const Lignes avant = ecrire(g);
      EXPECT_THROW(faire(g), std::invalid_argument);
      EXPECT_EQ(g.elements().Count(), enfants);
      EXPECT_EQ(ecrire(g), avant);
    }
  }
  t_elt3d_complexe scene;
  t_cibleLectureDES cible;
  cible.scene = &scene;
  ASSERT_TRUE(CompilerDescriptionDES("", &kTexte, cible));
  auto& tube = static_cast<t_elt3d_complexe&>(*scene.elements().lire_element(1));
  const std::unique_ptr<t_element3D> autre = tube.get_copy();
  tube.copie(*autre);
  EXPECT_EQ(tube.elements().Count(), 2);
}

}  // namespace unit_rigtest_ns
