#include "rig/elements/Unit_Camera.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/vectors/VectorMath.h"
#include "rig/reader/kv_compilDES.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace Unit_CameraTest {

// Reads the text into the scene; the first element of that kind read.
template <class T>
T* lire(t_elt3d_complexe& p_scene, const std::string& p_texte) {
  std::vector<std::string> lignes;
  std::istringstream in(p_texte);
  for (std::string l; std::getline(in, l);) lignes.push_back(l);
  t_cibleLectureDES cible;
  cible.scene = &p_scene;
  EXPECT_TRUE(CompilerDescriptionDES("", &lignes, cible));
  for (const auto& e : p_scene.elements())
    if (auto* t = dynamic_cast<T*>(e.get())) return t;
  return nullptr;
}

std::vector<std::string> ecrire(t_element3D& e) {
  std::vector<std::string> l;
  e.Ecrire_DansStringList(l, "");
  return l;
}

std::string joindre(const std::vector<std::string>& l) {
  std::string t;
  for (const std::string& x : l) t += x + "\n";
  return t;
}

void expectNear3(const t_vect3& a, const t_vect3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// A straight wing named MAST, placed by a pure translation (1, 2, 3): its
// anchor ANC_1 lies at (0, 10, 0) in its own frame.
const std::string kMat =
    "[WING\nnom=mast\nposition=(1,2,3)\nsections=(0)(10)\nsectionscustom="
    "(4,1,-0.5,1,0.5,0,0.5,0,-0.5,0,0,0,0,-1,,0,0,-1,,0,0)(4,1,-0.5,1,0.5,0,0.5,0,-0.5,0,0,1,0,-1,,0,0,-1,,0,0)\n]\n";

TEST(Camera, WrittenAndReadBackKeepsEveryValue) {
  t_elt3d_complexe scene;
  t_Camera* nouvelle = lire<t_Camera>(scene, "[CAMERA\nnom=view\n]\n");
  ASSERT_NE(nouvelle, nullptr);
  EXPECT_EQ(nouvelle->genre(), "CAMERA");
  const std::vector<std::string> l = ecrire(*nouvelle);
  EXPECT_EQ(l.front(), "[CAMERA");
  EXPECT_NE(joindre(l).find(",50,0,10)"), std::string::npos) << joindre(l);

  t_elt3d_complexe relue;
  t_Camera* c = lire<t_Camera>(relue, joindre(l));
  ASSERT_NE(c, nullptr);
  EXPECT_FLOAT_EQ(c->record().f_angleVision, 0.87266463f);
  EXPECT_EQ(ecrire(*c), l);

  // Every field set, references included, and a code that this kind never
  // writes.
  t_elt3d_complexe s2;
  t_Camera* pleine = lire<t_Camera>(
      s2, "[CAMERA\nnom=v2\ncode=symetrique\nposition=(1,2,3)\n"
          "description=(1,2,3,mast,anc_1,4,5,6,boom,tip,0,0,1,35,1,12.5)\n]\n");
  ASSERT_NE(pleine, nullptr);
  const t_pCamera& r = pleine->record();
  EXPECT_EQ(r.f_RefPtOeil, "MAST");
  EXPECT_EQ(r.f_RefInternePtVisee, "TIP");
  EXPECT_EQ(r.f_vectHaut, (t_vect3{0, 0, 1}));
  EXPECT_TRUE(r.f_DirectionInsteadOfTarget);
  EXPECT_FLOAT_EQ(r.f_largeurChampOrtho, 12.5f);
  const std::vector<std::string> l2 = ecrire(*pleine);
  for (const std::string& x : l2) EXPECT_EQ(x.find("code="), std::string::npos) << x;
  t_elt3d_complexe s3;
  t_Camera* relue2 = lire<t_Camera>(s3, joindre(l2));
  ASSERT_NE(relue2, nullptr);
  EXPECT_EQ(ecrire(*relue2), l2);
}

TEST(Camera, DescriptionValuesThatDoNotRead) {
  struct Case {
    const char* description;
    float largeur;
    float angle;
  };
  const Case cases[] = {
      {"(0,0,0,,,0,0,0,,,0,1,0,50,0,wide)", 10, 0.87266463f},
      {"(0,0,0,,,0,0,0,,,0,1,0,50,0)", 10, 0.87266463f},
      {"(0,0,0,,,0,0,0,,,0,1,0,x,0,4)", 4, 0},
      {"(0,0,0,,,0,0,0,,,0,1,0,90,0,0)", 0, 1.5707964f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    t_pCamera r;
    std::string l = c.description;
    r.DES_InitFromLigneDescription(l);
    EXPECT_FLOAT_EQ(r.f_largeurChampOrtho, c.largeur);
    EXPECT_FLOAT_EQ(r.f_angleVision, c.angle);
  }
}

TEST(Camera, DirectionModeWithoutBindingKeepsTheGivenVectors) {
  t_elt3d_complexe scene;
  t_Camera* c = lire<t_Camera>(scene, "[CAMERA\ndescription=(5,5,5,,,1,2,3,,,0,0,1,50,1,10)\n]\n");
  ASSERT_NE(c, nullptr);
  bool trouvee = true;
  expectNear3(c->GetPosVisee(trouvee), {1, 2, 3});
  EXPECT_FALSE(trouvee);
  expectNear3(c->GetVectHaut(), {0, 0, 1});
  t_mat44 R;
  expectNear3(c->GetPosOeil(R), {0, 0, 0});
  EXPECT_EQ(R, matriceTranslation({}));
}

TEST(Camera, EyeBoundToAnAnchorFollowsItsElement) {
  t_elt3d_complexe scene;
  t_Camera* c = lire<t_Camera>(scene, kMat + "[CAMERA\ndescription=(0,0,0,mast,anc_1,2,0,0,,,0,1,0,50,1,10)\n]\n");
  ASSERT_NE(c, nullptr);
  t_mat44 R;
  expectNear3(c->GetPosOeil(R), {1, 12, 3});
  expectNear3(translationDeMat44(R), {1, 2, 3});
  bool trouvee = true;
  expectNear3(c->GetPosVisee(trouvee), {3, 12, 3});  // the eye plus the direction
  EXPECT_FALSE(trouvee);
  expectNear3(c->GetVectHaut(), {0, 1, 0});
  // The build places the camera on its eye.
  (void)c->get_PointsInt();
  EXPECT_EQ(c->get_PointsInt().Count(), 1);
  expectNear3(c->record().posi, {1, 12, 3});
  expectNear3(translationDeMat44(c->position()), {1, 12, 3});

  t_vect3 p;
  EXPECT_TRUE(c->GetPosEtRefOeil("MAST", "anc_0", R, p));
  expectNear3(p, {1, 2, 3});
  EXPECT_FALSE(c->GetPosEtRefOeil("BOOM", "", R, p));
  expectNear3(p, {0, 0, 0});

  // A target bound to the same anchor is found there, direction mode or not.
  t_elt3d_complexe s2;
  t_Camera* v = lire<t_Camera>(s2, kMat + "[CAMERA\ndescription=(0,0,0,,,9,9,9,mast,anc_1,0,1,0,50,1,10)\n]\n");
  ASSERT_NE(v, nullptr);
  expectNear3(v->GetPosVisee(trouvee), {1, 12, 3});
  EXPECT_TRUE(trouvee);
  // A target name that is nowhere: the zero vector, taken as a direction
  // from the unbound eye.
  v->SetNomRefElementDependant(1, "NOWHERE");
  expectNear3(v->GetPosVisee(trouvee), {0, 0, 0});
  EXPECT_FALSE(trouvee);
}

// A hull H: two anchors whose names differ by an accent's case alone
// ("XéTAI", "XÉTAI"), then five named after "RAILé" (its anchors 2 to 6).
const std::string kCoqueNommee =
    "[Coque\nnom=H\nancragesinduits=(x\xC3\xA9tai,0,1,1,2,3,0,0,0)(X\xC3\x89TAI,0,1,4,5,6,0,0,0)"
    "(rail\xC3\xA9,1,5,0,0,0,0,8,0)\n"
    "description=(9.12,0.4,0.92,5.4,2,4,0.82,0.1,0.68,21.5,-0.3,0.91,12,0,0,0,0)\n]\n";

TEST(Camera, AnAnchorIsFoundByItsNameAccentsFoldedTheFirstOfOneName) {
  struct Cas {
    const char* oeil;
    const char* visee;
    int oeilIndice;  // the hull's anchors found, -1 for its origin
    int viseeIndice;
  };
  // Each name as the camera's rule compares it: "Xétai", "XÉtai" and
  // "XÉTAI" are one name, found at the first anchor that bears it; the
  // names after a stem are found whatever their case; a name the hull
  // lacks gives the hull's origin.
  for (const Cas& c : {Cas{"X\xC3\x89tai", "RAIL\xC3\x89" "3", 0, 5}, Cas{"x\xC3\xA9TAI", "rail\xC3\xA9" "0", 0, 2},
                       Cas{"RAIL\xC3\xA9" "4", "X\xC3\x89TAI", 6, 0}, Cas{"RAIL\xC3\xA9" "5", "RAIL\xC3\xA9", -1, -1}}) {
    t_elt3d_complexe scene;
    const std::string oeil = c.oeil;
    const std::string visee = c.visee;
    t_Camera* cible = lire<t_Camera>(
        scene, kCoqueNommee + "[CAMERA\ndescription=(0,0,0,H," + oeil + ",0,0,0,H," + visee + ",0,0,1,50,0,10)\n]\n");
    ASSERT_NE(cible, nullptr);
    // The hull's frame in the scene: its origin, found by no anchor's name.
    t_mat44 M;
    t_vect3 origine;
    ASSERT_TRUE(cible->GetPosEtRefOeil("h", "", M, origine));
    const auto dansScene = [&M](const t_vect3& p) { return transformerPoint3d(M, p); };
    const auto tourne = [&](const t_vect3& d) { return dansScene(d) - origine; };
    auto& coque = dynamic_cast<t_ElementRig&>(*scene.elements().lire_element(0));
    ASSERT_EQ(coque.get_AncragesInduits().Count(), 7);
    const auto ancrage = [&](int k) { return k < 0 ? origine : dansScene(coque.get_AncragesInduits()[k]); };
    EXPECT_NE(ancrage(0), ancrage(1));
    t_mat44 R;
    expectNear3(cible->GetPosOeil(R), ancrage(c.oeilIndice));
    bool trouvee = false;
    expectNear3(cible->GetPosVisee(trouvee), ancrage(c.viseeIndice));
    EXPECT_TRUE(trouvee);
    // Drawn in direction mode: the target and the up vector from the eye.
    t_elt3d_complexe s2;
    t_Camera* direction =
        lire<t_Camera>(s2, kCoqueNommee + "[CAMERA\ndescription=(0,0,0,H," + oeil + ",1,0,0,,,0,0,1,50,1,10)\n]\n");
    ASSERT_NE(direction, nullptr);
    expectNear3(direction->GetPosVisee(trouvee), ancrage(c.oeilIndice) + tourne({1, 0, 0}));
    EXPECT_FALSE(trouvee);
    expectNear3(direction->GetVectHaut(), tourne({0, 0, 1}));
    t_vect3 p;
    EXPECT_TRUE(direction->GetPosEtRefOeil("h", oeil, R, p));
    expectNear3(p, ancrage(c.oeilIndice));
  }
}

TEST(Camera, ReferencesByIndexAndScale) {
  t_elt3d_complexe scene;
  t_Camera* c =
      lire<t_Camera>(scene, "[CAMERA\nposition=(1,2,3)\ndescription=(1,1,1,eye,a,2,2,2,,,0,1,0,50,0,10)\n]\n");
  ASSERT_NE(c, nullptr);
  std::vector<std::string> refs, internes;
  c->GetRefElementDependants(refs, false);
  c->GetRefInterneElementDependants(internes, false);
  EXPECT_EQ(refs, (std::vector<std::string>{"EYE", ""}));
  EXPECT_EQ(internes, (std::vector<std::string>{"A", ""}));
  c->SetNomRefElementDependant(1, "MAST");
  EXPECT_EQ(c->record().f_RefPtVisee, "MAST");
  c->SetNomRefElementDependant(2, "BOOM");
  c->SetNomRefElementDependant(-1, "BOOM");
  EXPECT_EQ(c->record().f_RefPtOeil, "EYE");
  EXPECT_EQ(c->record().f_RefPtVisee, "MAST");

  c->Scale(2, nullptr);
  EXPECT_EQ(c->record().posi, (t_vect3{2, 4, 6}));
  EXPECT_EQ(c->record().f_ptOeil, (t_vect3{1, 1, 1}));
  EXPECT_EQ(c->record().f_ptViseeOuDir, (t_vect3{2, 2, 2}));
  EXPECT_FLOAT_EQ(c->record().f_largeurChampOrtho, 10);
  c->Scale(2, c);
  EXPECT_EQ(c->record().posi, (t_vect3{2, 4, 6}));

  // A copy has a record of its own.
  auto copie = c->get_copy();
  auto& k = dynamic_cast<t_Camera&>(*copie);
  k.record().f_RefPtOeil = "OTHER";
  EXPECT_EQ(c->record().f_RefPtOeil, "EYE");
}

TEST(Camera, EyeBoundToItselfStaysWhereItIs) {
  t_elt3d_complexe scene;
  t_Camera* c = lire<t_Camera>(scene, "[CAMERA\nnom=cam\nposition=(4,5,6)\ndescription=(0,0,0,cam,,1,0,0,cam,,0,1,0,50,0,10)\n]\n");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->get_PointsInt().Count(), 1);
  EXPECT_EQ(c->record().posi, (t_vect3{4, 5, 6}));
  t_mat44 R;
  expectNear3(c->GetPosOeil(R), {0, 0, 0});
  bool trouvee = true;
  expectNear3(c->GetPosVisee(trouvee), {0, 0, 0});
  EXPECT_FALSE(trouvee);

  // Two cameras whose eyes are bound to each other build once each.
  t_elt3d_complexe s2;
  t_Camera* a = lire<t_Camera>(s2, "[CAMERA\nnom=a\ndescription=(0,0,0,b,,0,0,0,,,0,1,0,50,0,10)\n]\n"
                                   "[CAMERA\nnom=b\nposition=(7,0,0)\ndescription=(0,0,0,a,,0,0,0,,,0,1,0,50,0,10)\n]\n");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->get_PointsInt().Count(), 1);
}

}  // namespace Unit_CameraTest
