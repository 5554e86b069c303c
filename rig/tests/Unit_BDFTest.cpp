/*
 * Exercises an element with two opposite arms, whose tips are the anchors Anc_0 and Anc_1 on
 * either side of Anc_C: its geometry, text block, structural output and scaling. The tests fill a
 * record first, then move it into the element, and read it back through record(). Expected
 * coordinates rest on a default arm length of 1 along z.
 */
#include "rig/mast/Unit_BDF.h"

#include "geometry/matrices/Transform44.h"
#include "platform/system/Dialogs.h"
#include "rig/reader/kv_compilDES.h"
#include "scene/elements/UnitCSTFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace unit_bdf_test {

namespace {

void attendPoint(const t_vect3& a, const t_vect3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Names and points are parallel lists matched by index. An unknown name records a failure but
// still returns the origin, which is also where Anc_C is expected, so only the recorded failure
// tells the two apart.
t_vect3 ancrage(t_Bdf& b, const std::string& nom) {
  const auto& noms = b.get_NomAncragesInduits();
  for (std::size_t i = 0; i < noms.size(); ++i) {
    if (noms[i] == nom) return b.get_AncragesInduits()[static_cast<int>(i)];
  }
  ADD_FAILURE() << nom;
  return {};
}

// Picks out the elements of type T, derived types included, in list order, which the checks on
// poutres[1] rely on. The pointers are borrowed and end with the list.
template <class T>
std::vector<T*> objets(t_CST_listeObject& l) {
  std::vector<T*> r;
  for (const auto& e : l.elements()) {
    if (auto* o = dynamic_cast<T*>(e.get())) r.push_back(o);
  }
  return r;
}

}  // namespace

TEST(Unit_BDF, ArmsAndAnchors) {
  const float d = 10 * std::numbers::pi_v<float> / 180;
  struct Cas {
    float ecartement;
    t_vect3 decalage;
    t_vect3 anc0, anc1;
  };
  // An Ecartement of 0.1 moves both tips out from 1 to 1.1. A y offset of 10 degrees swings both
  // towards +x, to about (0.174, 0, 0.985) and (0.174, 0, -0.985): the arms mirror each other
  // instead of turning as one.
  for (const Cas& c : {Cas{0, {}, {0, 0, 1}, {0, 0, -1}}, Cas{0.1f, {}, {0, 0, 1.1f}, {0, 0, -1.1f}},
                       Cas{0, {0, d, 0}, {std::sin(d), 0, std::cos(d)}, {std::sin(d), 0, -std::cos(d)}}}) {
    auto r = std::make_unique<t_pBdf>();
    r->Ecartement = c.ecartement;
    r->DecalageAngulaire = c.decalage;
    t_Bdf b(std::move(r));
    EXPECT_EQ(b.get_Noeuds().Count(), 32);
    attendPoint(ancrage(b, "Anc_0"), c.anc0);
    attendPoint(ancrage(b, "Anc_1"), c.anc1);
    attendPoint(ancrage(b, "Anc_C"), {});
  }
  // A ring needs three points; the count read stays.
  auto r = std::make_unique<t_pBdf>();
  r->Npoints = -4;
  t_Bdf b(std::move(r));
  // A count of -4 is built as 3 points, and 4 x 3 gives the 12 nodes.
  EXPECT_EQ(b.get_Noeuds().Count(), 12);
  EXPECT_EQ(b.record().Npoints, -4);
}

TEST(Unit_BDF, BlockReadsBackThroughTheReader) {
  auto r = std::make_unique<t_pBdf>();
  r->nom = "SPR";
  r->Longueur = 0.8f;
  r->SectionBase = {0.03f, 0.01f};
  r->Npoints = 12;
  r->DecalageAngulaire = {0, 0.2f, 0.1f};
  r->f_RefPt1 = "MAST1";
  r->f_RefInternePt1 = "HOUNDS";
  r->f_StructureAttachmentMode = 1;
  r->f_ExcludedFromTrimmingPreProcess = true;
  t_Bdf b(std::move(r));
  std::vector<std::string> lignes;
  b.Ecrire_DansStringList(lignes, "");
  EXPECT_EQ(lignes.front(), "[BDF");
  t_elt3d_complexe scene;
  t_cibleLectureDES c;
  c.scene = &scene;
  // The scene holds no MAST1, yet the read succeeds, because references are resolved when an
  // element computes.
  ASSERT_TRUE(CompilerDescriptionDES("", &lignes, c));
  ASSERT_EQ(scene.elements().Count(), 1);
  auto* lu = dynamic_cast<t_Bdf*>(scene.elements().lire_element(0));
  ASSERT_NE(lu, nullptr);
  const t_pBdf& l = lu->record();
  EXPECT_FLOAT_EQ(l.Longueur, 0.8f);
  EXPECT_EQ(l.Npoints, 12);
  EXPECT_NEAR(l.DecalageAngulaire.y, 0.2f, 1e-5f);
  EXPECT_EQ(l.f_RefInternePt1, "HOUNDS");
  EXPECT_EQ(l.f_StructureAttachmentMode, 1);
  EXPECT_TRUE(l.f_ExcludedFromTrimmingPreProcess);
  EXPECT_FALSE(l.f_UseRefOrientation);
}

TEST(Unit_BDF, StructuralOutput) {
  struct Cas {
    int mode, attache, deformation;
    bool exclu, pretrim;
    std::size_t poutres, cables, messages;
  };
  // Attachment 1 keeps the two beams in mode 0 but raises two messages; in mode 1 it gives four
  // cables and no beam. Exclusion empties the output when pretrim is true and changes no count
  // when it is false.
  for (const Cas& c : {Cas{0, 0, 0, false, true, 2, 0, 0}, Cas{0, 1, 0, false, true, 2, 0, 2},
                       Cas{1, 1, 0, false, true, 0, 4, 0}, Cas{0, 0, 1, false, true, 2, 0, 0},
                       Cas{0, 0, 0, true, true, 0, 0, 0}, Cas{0, 0, 0, true, false, 2, 0, 0}}) {
    auto r = std::make_unique<t_pBdf>();
    r->SectionBase = {0.03f, 0.01f};
    r->f_StructureAttachmentMode = c.attache;
    r->f_StructureDeformationMode = c.deformation;
    r->f_ExcludedFromTrimmingPreProcess = c.exclu;
    t_Bdf b(std::move(r));
    b.set_identificateur("SPR");
    ScriptedDialogs dialogues;
    ScopedDialogs installe(dialogues);
    t_suiviCST suivi;
    suivi.mode = c.mode;
    t_CST_listeObject liste;
    b.CompleterListeElementCSTFile(matriceTranslation(t_vect3{}), &suivi, &liste, c.pretrim);
    SCOPED_TRACE(std::to_string(c.mode) + std::to_string(c.attache) + std::to_string(c.deformation));
    const auto poutres = objets<t_CST_PRL>(liste);
    EXPECT_EQ(poutres.size(), c.poutres);
    EXPECT_EQ(objets<t_CST_SFT>(liste).size(), c.cables);
    EXPECT_EQ(dialogues.calls().size(), c.messages);
    for (const auto& call : dialogues.calls()) EXPECT_EQ(call.text, "Free connection for spreaders not yet available");
    if (!poutres.empty()) {
      EXPECT_EQ(poutres[1]->nom, "SPR_1_0");
      EXPECT_NEAR(poutres[0]->longueurNaturelle, 1, 1e-5f);
      attendPoint(PositionAbsoluePointCST(poutres[1]->lienP2), {0, 0, -1});
      // Without this flag the loop would pass even when no point bears the name.
      bool tip = false;
      for (t_CST_PTD* p : objets<t_CST_PTD>(liste)) {
        if (p->nom == "SPR - ANC_1") {
          tip = true;
          attendPoint(PositionAbsoluePointCST(p), {0, 0, -1});
        }
      }
      EXPECT_TRUE(tip);
    }
  }
}

TEST(Unit_BDF, ScaleKeepsTheFixedElementInPlace) {
  auto r = std::make_unique<t_pBdf>();
  r->Ecartement = 0.1f;
  r->posi = {0, 3, 0};
  t_Bdf b(std::move(r));
  // Passing the element itself as the fixed one keeps posi while its sizes double, so the tip goes
  // from 1.1 to 2.2. With null the position scales too, from 3 to 1.5.
  b.Scale(2, &b);
  EXPECT_FLOAT_EQ(b.record().Longueur, 2);
  EXPECT_FLOAT_EQ(b.record().Ecartement, 0.2f);
  attendPoint(b.record().posi, {0, 3, 0});
  attendPoint(ancrage(b, "Anc_0"), {0, 0, 2.2f});
  b.Scale(0.5f, nullptr);
  attendPoint(b.record().posi, {0, 1.5f, 0});
}

}  // namespace unit_bdf_test
