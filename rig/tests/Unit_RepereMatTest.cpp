/*
 * Checks a frame that places itself on an anchor of a mast named in its record. The Scene helper
 * builds a mast and such a frame, either inside a moved group or standing free; recomputing then
 * moves the frame, and the tests compare its translation and rotation with hand-computed values.
 * Placement happens on recomputation and not on construction or reading, so the frame has to be in
 * a group of the scene and Recalculer must run before its position means anything. The last test
 * follows the same steps from a text block through writing and reading back.
 */
#include "rig/mast/Unit_RepereMat.h"

#include "geometry/matrices/Transform44.h"
#include "rig/mast/Unit_Mat.h"
#include "rig/reader/kv_compilDES.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace unit_repere_mat_test {

namespace {

void attendPoint(const t_vect3& a, const t_vect3& b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Two sections at z = 0 and z = 10 make a mast 10 long, whose far end is the anchor ANC_1. Each
// section adds one entry to each of the four lists, so they stay aligned by index. The angles are
// in radians.
std::unique_ptr<t_Mat> mat(const std::string& nom, const t_vect3& posi, const t_vect3& angles) {
  auto r = std::make_unique<t_pMat>();
  r->nom = nom;
  r->posi = posi;
  r->angles = angles;
  for (float z : {0.0f, 10.0f}) {
    r->f_sectionsTube.push_back({0.1f, 0.05f, z});
    r->f_listePolySections.emplace_back();
    r->f_listeRediscretiseSections.push_back(true);
    r->f_OffsetSectionsTube.push_back({});
  }
  return std::make_unique<t_Mat>(std::move(r));
}

// A scene with MAST1 at (5, 0, 0) turned by 0.2 about z, and a group
// moved by (1, 0, 0) holding a mast frame with its own rotation.
struct Scene {
  t_elt3d_complexe scene;
  // Borrowed pointer to the frame, whichever owner holds it: the group in the scene or libre.
  t_repere_mat* repere = nullptr;

  Scene(const std::string& p_ancrage, bool p_orientation, bool p_dansGroupe = true) {
    scene.ajouter_element(mat("MAST1", {5, 0, 0}, {0, 0, 0.2f}));
    auto p = std::make_unique<t_pRepere_Mat>();
    p->f_RefPt1 = "MAST1";
    p->f_RefInternePt1 = p_ancrage;
    p->f_UseRefOrientation = p_orientation;
    auto r = std::make_unique<t_repere_mat>(std::move(p));
    // A placement far from the mast's anchor, so a test can tell whether the frame moved or kept
    // its own values.
    r->set_Translation({7, 8, 9});
    r->set_Rotation({0.1f, 0, 0});
    r->ReInitFromParams(false);
    // Taken before r is moved away; the frame object itself stays at the same address when its
    // owner changes.
    repere = r.get();
    if (p_dansGroupe) {
      auto groupe = std::make_unique<t_repere_cplx>();
      groupe->set_Translation({1, 0, 0});
      groupe->ReInitFromParams(false);
      groupe->ajouter_element(std::move(r));
      scene.ajouter_element(std::move(groupe));
    } else {
      libre = std::move(r);
    }
    scene.reassigne_scene(&scene);
    // A free frame is not among the scene's elements, so the call on the scene does not reach it
    // and it needs its own.
    if (libre) libre->reassigne_scene(&scene);
  }
  // Owns the frame when it stands outside any group; null otherwise.
  std::unique_ptr<t_repere_mat> libre;
};

// Anc_1 of MAST1: (0, 10, 0) turned by 0.2 about z, moved to (5, 0, 0).
const t_vect3 kTeteScene{5 - 10 * std::sin(0.2f), 10 * std::cos(0.2f), 0};

}  // namespace

TEST(Unit_RepereMat, StandsOnTheAnchorAfterARecomputation) {
  struct Cas {
    const char* ancrage;
    bool orientation;
    t_vect3 translation;
    t_vect3 rotation;
  };
  for (const Cas& c : {
           // In the holding group's frame, its own rotation kept.
           Cas{"ANC_1", false, {kTeteScene.x - 1, kTeteScene.y, 0}, {0.1f, 0, 0}},
           // With the flag, the anchor's rotation (the mast's turn).
           Cas{"ANC_1", true, {kTeteScene.x - 1, kTeteScene.y, 0}, {0, 0, 0.2f}},
           // No such anchor: the element's origin.
           Cas{"ANC_9", false, {4, 0, 0}, {0.1f, 0, 0}},
       }) {
    Scene s(c.ancrage, c.orientation);
    s.scene.Recalculer();
    // Positions are relative to the group, which is moved by 1 in x. The anchor is at x = 5 - 10
    // sin 0.2 = 3.013 in the scene, so the frame expects 2.013, with y = 10 cos 0.2 = 9.801.
    attendPoint(s.repere->Translation(), c.translation);
    attendPoint(s.repere->Rotation(), c.rotation);
    // The matrix must follow the stored translation; updating only one of them would leave the
    // frame drawn elsewhere than it reports.
    attendPoint(translationDeMat44(s.repere->position()), c.translation);
  }
}

TEST(Unit_RepereMat, OutsideAnyGroupKeepsItsOwnPlacement) {
  Scene s("ANC_1", true, false);
  s.libre->Recalculer();
  attendPoint(s.libre->Translation(), {7, 8, 9});
  attendPoint(s.libre->Rotation(), {0.1f, 0, 0});
  // False reports that no placement was made, even though the mast and its anchor exist in the
  // scene the frame was given.
  EXPECT_FALSE(s.libre->PositionnerSurReference());
}

TEST(Unit_RepereMat, ReferencesAndRenaming) {
  Scene s("ANC_1", false);
  std::vector<std::string> refs;
  s.repere->GetRefElementDependants(refs, true);
  EXPECT_EQ(refs, (std::vector<std::string>{"MAST1"}));
  std::vector<std::string> internes;
  s.repere->GetRefInterneElementDependants(internes, false);
  EXPECT_EQ(internes, (std::vector<std::string>{"ANC_1"}));
  // Index 0 is the element reference, the only one listed above. The copy below is taken after the
  // renaming and so must carry MAST2.
  s.repere->SetNomRefElementDependant(0, "MAST2");
  EXPECT_EQ(s.repere->record().f_RefPt1, "MAST2");
  auto copie = s.repere->get_copy();
  auto& c = static_cast<t_repere_mat&>(*copie);
  EXPECT_EQ(c.record().f_RefPt1, "MAST2");
  // The copy needs a record of its own, or renaming the reference in one frame would change the
  // other.
  EXPECT_NE(&c.record(), &s.repere->record());
}

TEST(Unit_RepereMat, ReaderBuildsTheFrameAndItsWriterReadsBack) {
  t_elt3d_complexe scene;
  const std::vector<std::string> texte{
      "{REPEREMAT",
      "nom=top",
      "description=(mast0,anc_0,0)",
      "translation=(1,2,3)",
      "rotation=(0,0,90)",
      "locked=1",
      "}",
      // Key lines after the frame's "}" still reach its record.
      "description=(mast1,anc_1,1)",
      "[MAT",
      "nom=MAST1",
      "sections=(0.1,0.05,0)(0.1,0.05,10)",
      "]",
  };
  t_cibleLectureDES cible;
  cible.scene = &scene;
  ASSERT_TRUE(CompilerDescriptionDES("", &texte, cible));
  // The frame and the mast only: the stray description line after the closing brace creates no
  // element.
  ASSERT_EQ(scene.elements().Count(), 2);
  auto* r = dynamic_cast<t_repere_mat*>(scene.elements().lire_element(0));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->genre(), "REPEREMAT");
  // Names and references are upper-cased on reading, so "top" becomes TOP and "mast1" matches the
  // mast's name.
  EXPECT_EQ(r->identificateur(), "TOP");
  // The second description line replaced mast0, anc_0 and the flag 0 of the first.
  EXPECT_EQ(r->record().f_RefPt1, "MAST1");
  EXPECT_EQ(r->record().f_RefInternePt1, "ANC_1");
  EXPECT_TRUE(r->record().f_UseRefOrientation);
  EXPECT_TRUE(r->locked());
  // Read before its mast joined the scene, the frame stands where its
  // lines put it until the scene is recomputed.
  attendPoint(r->Translation(), {1, 2, 3});
  scene.Recalculer();
  // This mast stands at the origin without a turn and its last section is at 10, so its anchor is
  // at (0, 10, 0).
  attendPoint(r->Translation(), {0, 10, 0});

  std::vector<std::string> lignes;
  r->Ecrire_DansStringList(lignes, "");
  EXPECT_EQ(lignes.front(), "{REPEREMAT");
  // This scene has no mast, so the position checked at the end can only come from the written
  // lines: the writer saves the placed translation, not the (1, 2, 3) first read.
  t_elt3d_complexe relu;
  t_cibleLectureDES cible2;
  cible2.scene = &relu;
  ASSERT_TRUE(CompilerDescriptionDES("", &lignes, cible2));
  auto* r2 = dynamic_cast<t_repere_mat*>(relu.elements().lire_element(0));
  ASSERT_NE(r2, nullptr);
  EXPECT_EQ(r2->record().f_RefPt1, "MAST1");
  EXPECT_EQ(r2->record().f_RefInternePt1, "ANC_1");
  EXPECT_TRUE(r2->record().f_UseRefOrientation);
  EXPECT_TRUE(r2->locked());
  attendPoint(r2->Translation(), {0, 10, 0});
}

}  // namespace unit_repere_mat_test
