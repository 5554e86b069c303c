/*
 * Exports masts to CST object lists and checks the nodes, beams, sections, anchors and tracks they
 * produce. record() makes a mast with plain sections, Export holds the follow-up state and the
 * list that passe() fills, and objets() and nomme() pick results out of that list by type or name.
 * The list owns its objects, so the pointers picked out are valid only as long as the Export
 * lives. The first tests check the height and section-property helpers on their own, the rest
 * check whole exports.
 */
#include "rig/mast/Unit_Mat.h"
#include "rig/mast/Unit_RepereMat.h"

#include "geometry/matrices/Transform44.h"
#include "scene/elements/UnitCSTFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace unit_matstructuretest_ns {

const t_mat44 kIdentite = matriceTranslation(t_vect3{});

void attendPoint(const t_vect3& a, const t_vect3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

std::unique_ptr<t_pMat> record(const std::vector<t_vect3>& p_sections) {
  auto r = std::make_unique<t_pMat>();
  r->nom = "MAST1";
  // The four lists run in parallel, one entry a section, and must grow together. Each triple holds
  // two semi-axes and a height.
  for (const t_vect3& s : p_sections) {
    r->f_sectionsTube.push_back(s);
    r->f_listePolySections.emplace_back();
    r->f_listeRediscretiseSections.push_back(true);
    r->f_OffsetSectionsTube.push_back({});
  }
  return r;
}

template <class T>
std::vector<T*> objets(t_CST_listeObject& l) {
  std::vector<T*> r;
  for (const auto& e : l.elements()) {
    if (auto* o = dynamic_cast<T*>(e.get())) r.push_back(o);
  }
  return r;
}

template <class T>
T* nomme(t_CST_listeObject& l, const std::string& nom) {
  for (T* o : objets<T>(l)) {
    if (o->nom == nom) return o;
  }
  return nullptr;
}

// The list is never emptied between passes, so a second passe() on the same Export adds to what
// the first one wrote.
struct Export {
  t_suiviCST suivi;
  t_CST_listeObject liste;
  void passe(t_Mat& m, bool pretrim) { m.CompleterListeElementCSTFile(kIdentite, &suivi, &liste, pretrim); }
};


TEST(Unit_MatStructure, NodeHeightsMergeAndSpread) {
  struct Cas {
    std::vector<float> entree;
    bool poutres;
    std::vector<float> attendu;
  };
  // The target spacing d is the whole span over 6, or over 10 for beams: 12 gives 2 or 1.2. Input
  // heights are sorted and kept, and each gap is cut into equal parts no longer than d. In the
  // fifth row the gap of 8.8 takes five parts of 1.76, so the first new height is 3.2 + 1.76 =
  // 4.96.
  const std::vector<Cas> cas = {
      {{0, 12}, false, {0, 2, 4, 6, 8, 10, 12}},
      {{12, 0}, true, {0, 1.2f, 2.4f, 3.6f, 4.8f, 6, 7.2f, 8.4f, 9.6f, 10.8f, 12}},
      // 0.005 apart: the higher goes.
      {{0, 5, 5.005f, 6}, false, {0, 1, 2, 3, 4, 5, 6}},
      // The last pair is never merged: the top stays.
      {{0, 5.995f, 6}, false, {0, 0.999167f, 1.998333f, 2.9975f, 3.996667f, 4.995833f, 5.995f, 6}},
      // A gap of 1.6 d takes 2 parts, one of 4.4 d four parts plus one.
      {{0, 3.2f, 12}, false, {0, 1.6f, 3.2f, 4.96f, 6.72f, 8.48f, 10.24f, 12}},
      {{4}, false, {4}},
  };
  for (const Cas& c : cas) {
    const std::vector<float> h = HauteursNoeudsCST(c.entree, c.poutres);
    ASSERT_EQ(h.size(), c.attendu.size()) << c.entree.size();
    for (std::size_t i = 0; i < h.size(); ++i) EXPECT_NEAR(h[i], c.attendu[i], 1e-4f) << i;
  }
}

TEST(Unit_MatStructure, SectionPropertiesGiveTheEndRecordsBackAtTheirHeights) {
  const t_sectionProperties A{2, 4, 10, 20, 0, 30};
  const t_sectionProperties B{8, 1, 2, 3, 0, 4};
  const t_vect2 SA{0.2f, 0.1f};
  const t_vect2 SB{0.1f, 0.05f};
  t_sectionProperties a = InterpolerProprietesSection(A, B, SA, SA, SB, 2);
  EXPECT_EQ(a, A);
  // Height 9 lies above B's 8: the values stay those of B instead of being extrapolated, and only
  // the height is the one asked for.
  t_sectionProperties b = InterpolerProprietesSection(A, B, SB, SA, SB, 9);
  t_sectionProperties B9 = B;
  B9.Height = 9;
  EXPECT_EQ(b, B9);
  // Midway at size SB: A scaled to half its width and height, B as it is.
  const t_sectionProperties m = InterpolerProprietesSection(A, B, SB, SA, SB, 5);
  // SB is half of SA in both directions, so A's area shrinks by 0.5² = 0.25 and its inertias by
  // 0.5⁴ = 0.0625. Height 5 is halfway from 2 to 8, hence the plain mean: the area is (1 + 1) / 2
  // = 1.
  EXPECT_FLOAT_EQ(m.Area, (4 * 0.25f + 1) / 2);
  EXPECT_FLOAT_EQ(m.I1, (10 * 0.0625f + 2) / 2);
  EXPECT_FLOAT_EQ(m.J, (30 * 0.0625f + 4) / 2);
  EXPECT_EQ(m.I12, 0);
  EXPECT_EQ(m.Height, 5);
  // Two sections at one height: the lower one stands for both.
  EXPECT_EQ(InterpolerDimensionsSection(3, 0.5f, 7, 0.5f, 0.5f), 3);
  // A quarter of the way from 3 to 7: 3 + 0.25 * 4 = 4.
  EXPECT_EQ(InterpolerDimensionsSection(3, 0, 7, 1, 0.25f), 4);
}

TEST(Unit_MatStructure, StraightMastIsAChainOfSevenNodesAndSixBeams) {
  t_Mat m(record({{0.2f, 0.1f, 0}, {0.2f, 0.1f, 12}}));
  // With this mode each node is a point of its own; left at its default, the nodes hang from a
  // single "TubeAnchorage" point, as the next test shows.
  m.record().f_StructureDeformationMode = 1;
  m.record().f_StructureTrackMode = 2;
  m.set_identificateur("MAST1");
  Export e;
  e.passe(m, true);
  const auto poutres = objets<t_CST_PRL>(e.liste);
  const auto sections = objets<t_CST_SCM>(e.liste);
  ASSERT_EQ(poutres.size(), 6u);
  ASSERT_EQ(sections.size(), 7u);
  EXPECT_EQ(sections[1]->nom, "MAST1_1 // 2.000");
  EXPECT_EQ(objets<t_CST_NUL>(e.liste).size(), 2u);
  for (int i = 0; i < 7; ++i) {
    const std::string nom =
        i == 0 ? "TubeAnchorage (Point 1/7)" : "TubePoint " + std::to_string(i + 1) + "/7";
    t_CST_PTS* p = nomme<t_CST_PTS>(e.liste, nom);
    ASSERT_NE(p, nullptr) << nom;
    attendPoint(p->Pos, {0, 2.0f * static_cast<float>(i), 0}, 2e-3f);
    EXPECT_EQ(p->Liberte, i == 0 ? 0 : 1);
    ASSERT_NE(p->lienPAssoc, nullptr);
  }
  // Beams along the axis: T is y, their frame the mast's axes.
  for (const t_CST_PRL* p : poutres) {
    EXPECT_NEAR(p->longueurNaturelle, 2, 2e-3f);
    // The beam's own x axis must turn onto the mast's y axis, which runs up the tube.
    const auto M = quaternionVersMat44({p->quaternion.x, p->quaternion.y, p->quaternion.z, p->quaternion.w});
    attendPoint(transformerPoint3d(M, {1, 0, 0}), {0, 1, 0}, 1e-3f);
    EXPECT_EQ(p->AverageSectionArea, 0);  // frame model: no properties
  }
  // Beam i joins section i to section i + 1, so six beams use up all seven sections.
  EXPECT_EQ(poutres[0]->lienSec1, sections[0]);
  EXPECT_EQ(poutres[5]->lienSec2, sections[6]);
  // The outline is the ellipse of the sections.
  for (std::size_t k = 0; k < static_cast<std::size_t>(sections[3]->liste.Count()); ++k) {
    // 0.04 and 0.01 are the squares of the semi-axes 0.2 and 0.1.
    const t_vect2 p = sections[3]->liste[static_cast<int>(k)];
    EXPECT_NEAR(p.x * p.x / 0.04f + p.y * p.y / 0.01f, 1, 1e-3f) << k;
  }
  // Anchors ride on the nearest node.
  auto* tete = nomme<t_CST_PTD>(e.liste, "MAST1 - ANC_1");
  // CST names carry the anchor name in upper case. The point is stored relative to a node, so its
  // place has to be resolved through its links before it can be compared.
  ASSERT_NE(tete, nullptr);
  attendPoint(PositionAbsoluePointCST(tete), {0, 12, 0}, 2e-3f);
  const auto rails = objets<t_CST_RLS>(e.liste);
  ASSERT_EQ(rails.size(), 1u);
  EXPECT_EQ(rails[0]->nSection, 20);
  // Track mode 2 gives one rail with an entry for each of the six beams; mode 1, in the next test,
  // gives a segment list with a point at each node instead.
  EXPECT_EQ(rails[0]->liste.size(), 6u);
}

TEST(Unit_MatStructure, BeamModelCarriesPropertiesAndAFrontTrack) {
  t_Mat m(record({{0.2f, 0.1f, 0}, {0.1f, 0.05f, 12}}));
  m.set_identificateur("MAST1");
  m.record().f_StructureTrackMode = 1;
  m.record().f_sectionsProperties.ajouter({0, 4, 10, 20, 0, 30});
  m.record().f_sectionsProperties.ajouter({0, 1, 2, 3, 0, 4});
  Export e;
  e.suivi.mode = 1;
  e.passe(m, true);
  const auto poutres = objets<t_CST_PRL>(e.liste);
  // Mode 1 of the follow-up state selects the beam model, with ten parts of 1.2 over the height 12
  // in place of six.
  ASSERT_EQ(poutres.size(), 10u);
  EXPECT_GT(poutres[0]->AverageSectionArea, 0);
  EXPECT_EQ(poutres[0]->YoungModulusGPa, 70.0f);
  // Rigid mast: every node relative to "TubeAnchorage".
  ASSERT_NE(nomme<t_CST_PTS>(e.liste, "TubeAnchorage"), nullptr);
  EXPECT_NE(nomme<t_CST_PTD>(e.liste, "TubePoint 11/11"), nullptr);
  const auto segments = objets<t_CST_BLSEG>(e.liste);
  ASSERT_EQ(segments.size(), 1u);
  ASSERT_EQ(segments[0]->liste.size(), 11u);
  // The front point sits half the width toward the bend side.
  attendPoint(PositionAbsoluePointCST(segments[0]->liste[0]), {0.2f, 0, 0}, 2e-3f);
  EXPECT_EQ(static_cast<t_CST_PTD*>(segments[0]->liste[0])->nom, "MAST1 - TRACKPT_1");
}

TEST(Unit_MatStructure, NamedPointsAddHeightsOnlyInsideTheSpan) {
  auto r = record({{0.2f, 0.1f, 0}, {0.2f, 0.1f, 12}});
  r->listePoints = {{0, 0, 5}, {0, 0, 5.005f}, {0, 0, 0}, {0, 0, 12}};
  r->listeNoms = {"A", "B", "FOOT", "TOP"};
  t_Mat m(std::move(r));
  Export e;
  e.passe(m, true);
  // The points at 5 and 5.005 merge into one added height, and those at the foot and the top fall
  // on heights already there. That makes one section more than the seven of the plain mast.
  EXPECT_EQ(objets<t_CST_SCM>(e.liste).size(), 8u);  // 0 2 4 5 6 8 10 12
}

TEST(Unit_MatStructure, PassesAndVisibility) {
  struct Cas {
    bool exclu;
    bool visible;
    bool pretrim;
    bool ecrit;
  };
  // A mast is written in one pass only: the trimming pass as a rule, the other one when it is
  // excluded from trimming. A hidden mast is not written even in the pass it belongs to.
  for (const Cas c : {Cas{false, true, true, true}, Cas{false, true, false, false}, Cas{true, true, true, false},
                      Cas{true, true, false, true}, Cas{false, false, true, false}}) {
    t_Mat m(record({{0.2f, 0.1f, 0}, {0.2f, 0.1f, 12}}));
    m.record().f_ExcludedFromTrimmingPreProcess = c.exclu;
    m.set_aDessiner(c.visible);
    Export e;
    e.passe(m, c.pretrim);
    EXPECT_EQ(objets<t_CST_PRL>(e.liste).empty(), !c.ecrit) << c.exclu << c.visible << c.pretrim;
  }
  t_Mat m(record({{0.2f, 0.1f, 0}, {0.2f, 0.1f, 12}}));
  t_CST_listeObject liste;
  // Without a follow-up state no beam is written, and the call must still return normally.
  m.CompleterListeElementCSTFile(kIdentite, nullptr, &liste, true);
  EXPECT_TRUE(objets<t_CST_PRL>(liste).empty());
}

TEST(Unit_MatStructure, AttachesToTheComputedPointOfItsFrame) {
  // The mast finds its foot through the frame around it: the frame names HULL and STEP, and the
  // rig list holds the point of that name. The attachment mode decides whether the foot shares the
  // rotation pRot or gets a new one with Liberte 1; the deformation mode decides which node name
  // stands for the foot.
  for (int mode : {0, 1}) {
    for (int deformation : {0, 1}) {
      t_elt3d_complexe scene;
      auto pr = std::make_unique<t_pRepere_Mat>();
      pr->f_RefPt1 = "HULL";
      pr->f_RefInternePt1 = "STEP";
      auto repere = std::make_unique<t_repere_mat>(std::move(pr));
      auto r = record({{0.2f, 0.1f, 0}, {0.2f, 0.1f, 12}});
      r->f_StructureAttachmentMode = mode;
      r->f_StructureDeformationMode = deformation;
      auto mat = std::make_unique<t_Mat>(std::move(r));
      t_Mat* m = mat.get();
      m->set_identificateur("MAST1");
      repere->ajouter_element(std::move(mat));
      scene.ajouter_element(std::move(repere));
      scene.reassigne_scene(&scene);

      t_CST_listeObject rig;
      auto base = std::make_unique<t_CST_PTS>();
      base->Pos = {1, 0, 0};
      t_CST_PTS* pBase = base.get();
      rig.AjouterCST(std::move(base));
      auto rot = std::make_unique<t_CST_PTS>();
      rot->Nature = 1;
      t_CST_PTS* pRot = rot.get();
      rig.AjouterCST(std::move(rot));
      auto ptd = std::make_unique<t_CST_PTD>();
      ptd->nom = NomPointCST("HULL", "STEP");
      ptd->lienP = pBase;
      ptd->lienPr = pRot;
      t_CST_PTD* pied = ptd.get();
      rig.AjouterCST(std::move(ptd));

      Export e;
      // The follow-up state keeps a bare pointer, so rig has to outlive the pass. It is declared
      // before e for that.
      e.suivi.listeObjRig = &rig;
      e.passe(*m, true);
      SCOPED_TRACE(std::to_string(mode) + " " + std::to_string(deformation));
      EXPECT_EQ(nomme<t_CST_PTS>(e.liste, "TubeAnchorage"), nullptr);
      const std::string nom = deformation ? "TubeAnchorage (Point 1/7)" : "TubePoint 1/7";
      auto* noeud = nomme<t_CST_PTD>(e.liste, nom);
      ASSERT_NE(noeud, nullptr);
      if (deformation || mode == 0) {
        EXPECT_EQ(noeud->lienP, pBase);
      } else {
        // A new rotation with an undeformed mast is the one case where the foot hangs from the
        // step point itself; the other three go straight to the point that the step is tied to.
        EXPECT_EQ(noeud->lienP, pied);
      }
      if (mode == 0) {
        EXPECT_EQ(noeud->lienPr, pRot);
      } else {
        ASSERT_NE(noeud->lienPr, nullptr);
        EXPECT_NE(noeud->lienPr, pRot);
        EXPECT_EQ(noeud->lienPr->Liberte, 1);
      }
      if (!deformation) {
        attendPoint(PositionAbsoluePointCST(nomme<t_CST_PTD>(e.liste, "TubePoint 7/7")), {0, 12, 0}, 2e-3f);
      } else {
        // The base stands at (1, 0, 0), yet the foot resolves to the origin: linking a node must
        // not move it, so its offset has to make up for the base.
        attendPoint(PositionAbsoluePointCST(noeud), {0, 0, 0}, 2e-3f);
      }
    }
  }
}

}  // namespace unit_matstructuretest_ns
