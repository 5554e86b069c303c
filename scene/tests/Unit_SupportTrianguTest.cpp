/*
 * Builds mast supports from a parameter record, either left at its defaults or filled from a
 * description line, and compares the anchors, outlines and mesh with values worked out by hand.
 * Anchor positions are read through their names, in the support's own frame. Further tests scale
 * the record, write it out and read it back, and copy it. The last one puts a support and cables
 * in one scene, where the cables find their ends by element and anchor name and must be
 * invalidated before they show a moved support.
 */
#include "scene/objects/Unit_SupportTriangu.h"

#include "geometry/matrices/Transform44.h"
#include "scene/objects/kv_objetsBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The name list and the position list run in parallel, so the index found in one is used in the
// other. The match is exact, case included, and a missing name throws instead of reading past the
// end.
t_vect3 ancrage(t_SupportTriangu& s, const std::string& p_nom) {
  const auto& noms = s.get_NomAncragesInduits();
  const auto it = std::find(noms.begin(), noms.end(), p_nom);
  if (it == noms.end()) throw std::out_of_range(p_nom);
  return s.get_AncragesInduits()[static_cast<int>(it - noms.begin())];
}

// An empty description leaves the record's defaults in place. Otherwise the parser works on a
// local string and the caller's text is not touched.
std::unique_ptr<t_pSupportTriangu> record(const std::string& p_description = "") {
  auto r = std::make_unique<t_pSupportTriangu>();
  r->nom = "SUPPORT";
  if (!p_description.empty()) {
    std::string l = p_description;
    r->DES_InitFromLigneDescription(l);
  }
  return r;
}

TEST(SupportTriangu, DefaultRigAnchorsAndOutlines) {
  t_SupportTriangu s(record());
  const std::pair<const char*, t_vect3> pieds[] = {
      {"GenoaTack", {0, 0, 0}}, {"MastFoot", {-1.7f, 0, 0}}, {"MastFootFront", {-1.65f, 0, 0}}, {"MastFootBack", {-1.75f, 0, 0}}};
  // The feet lie at x = -J = -1.7, with front and back 0.05 either side: half the foot diameter of
  // 0.1.
  for (const auto& [nom, p] : pieds) {
    const t_vect3 a = ancrage(s, nom);
    EXPECT_NEAR(a.x, p.x, 1e-6) << nom;
    EXPECT_EQ(a.y, 0) << nom;
    EXPECT_EQ(a.z, 0) << nom;
  }
  const t_polygone_2d avant = s.get_polygoneAvantMat();
  const t_polygone_2d arriere = s.get_polygoneArriereMat();
  ASSERT_EQ(avant.Count(), 30);
  ASSERT_EQ(arriere.Count(), 30);
  EXPECT_EQ(s.get_polygoneAvantMatProlongeEnHaut().Count(), 0);
  // The top: 11 up the raked axis, 5 degrees aft of the foot.
  const t_vect3 tete = ancrage(s, "MastHead");
  const float rake = 0.08726646f;
  // The 11 is the height of the foot of the sail, 1, plus the luff, 10. With the rake this puts
  // the top near x = -2.66 and y = 10.96.
  EXPECT_NEAR(tete.y, 11 * std::cos(rake), 0.02);
  EXPECT_NEAR(tete.x, -1.7f - 11 * std::sin(rake), 0.02);
  EXPECT_EQ(tete.z, 0);
  const t_vect3 teteAvant = ancrage(s, "MastHeadFront");
  const t_vect3 teteArriere = ancrage(s, "MastHeadBack");
  EXPECT_EQ(teteAvant.x, avant.dernier().x);
  EXPECT_EQ(teteArriere.y, arriere.dernier().y);
  // The head lies midway between its front and back anchors, which are the last points of the two
  // outlines and stand 0.08 apart, the top diameter.
  EXPECT_NEAR(tete.x, (teteAvant.x + teteArriere.x) / 2, 1e-6);
  EXPECT_GT(teteAvant.x, teteArriere.x);
  EXPECT_NEAR(std::hypot(teteAvant.x - teteArriere.x, teteAvant.y - teteArriere.y), 0.08f, 1e-4);
  EXPECT_EQ(s.get_NomAncragesInduits().size(), 7u);
}

TEST(SupportTriangu, StraightMastAndItsTube) {
  // quete 0, J 2, BAS 1, mast, diameters 0.2 and 0.1, P 9, no bend.
  t_SupportTriangu s(record("description=(0,2,1,1,0.2,0.1,9,0,0.5)"));
  const t_polygone_2d avant = s.get_polygoneAvantMat();
  const t_polygone_2d arriere = s.get_polygoneArriereMat();
  for (int e = 0; e < 30; ++e) {
    // The radius falls evenly from 0.1 at point 0 to 0.05 at point 29. The float factor comes
    // first, so the division by 29 is not an integer one.
    const float r = 0.1f + (0.05f - 0.1f) * e / 29;
    EXPECT_NEAR(avant[e].x, -2 + r, 1e-5) << e;
    EXPECT_NEAR(arriere[e].x, -2 - r, 1e-5) << e;
    EXPECT_NEAR(avant[e].y, 10.0f * e / 29, 1e-4) << e;
  }
  // 30 rings of 37 nodes, then the deck line's two.
  ASSERT_EQ(s.get_Noeuds().Count(), 30 * 37 + 2);
  // The polylines are 30 rings of 37 nodes, then 37 uprights of 30 nodes, then the deck line. Row
  // 31 is thus the second upright, and its second node is 37 + 1 = 38.
  ASSERT_EQ(s.get_Mailles().Count(), 30 + 37 + 1);
  EXPECT_EQ(s.get_Mailles().GET_count(0), 37);
  EXPECT_EQ(s.get_Mailles().GET_count(30), 30);
  EXPECT_EQ(s.get_Mailles().GET_element(31, 1), 37 + 1);
  // 37 nodes make 36 steps round a ring, and 30 rings leave 29 bands, with two triangles to each
  // cell: 2088.
  EXPECT_EQ(s.get_facettes().Count(), 36 * 29 * 2);
  EXPECT_NEAR(s.get_Noeuds()[0].x, -1.9f, 1e-6);       // S(0, 0): in front at the deck
  EXPECT_NEAR(s.get_Noeuds()[18].x, -2.1f, 1e-6);      // S(0, 18): behind
  EXPECT_NEAR(s.get_Noeuds()[9].z, -0.1f, 1e-6);       // a quarter turn: to -z
  EXPECT_EQ(s.get_Noeuds()[30 * 37 + 1], (t_vect3{-4, 0, 0}));

  // The same support with the mast flag at 0 loses its mesh, but keeps its seven anchors and its
  // outlines, which other elements can still use.
  auto r = record("description=(0,2,1,0,0.2,0.1,9,0,0.5)");
  t_SupportTriangu sansMat(std::move(r));
  EXPECT_EQ(sansMat.get_Noeuds().Count(), 0);
  EXPECT_EQ(sansMat.get_Mailles().Count(), 0);
  EXPECT_EQ(sansMat.get_AncragesInduits().Count(), 7);
  EXPECT_EQ(sansMat.get_polygoneAvantMat().Count(), 30);
}

TEST(SupportTriangu, ShortDescriptionReadsZeros) {
  // Values absent from the line become 0 and do not fall back on the defaults: BAS, 1 in a default
  // record, reads 0 here.
  const auto r = record("description=(0.1, 3)");
  EXPECT_FLOAT_EQ(r->cotes.quete, 0.1f);
  EXPECT_FLOAT_EQ(r->cotes.J, 3);
  EXPECT_EQ(r->cotes.BAS, 0);
  EXPECT_FALSE(r->cotes.MatPresent);
  EXPECT_EQ(r->cotes.P, 0);
  EXPECT_EQ(r->cotes.poCintreMat, 0);
  const auto deux = record("description=(0.1,3,1,2,0.1,0.1,1,0,0)");  // only 1 is a mast
  EXPECT_FALSE(deux->cotes.MatPresent);
}

TEST(SupportTriangu, ScaleKeepsRakeBendAndTheFixedElement) {
  auto r = record();
  r->posi = {1, 2, 3};
  t_SupportTriangu s(std::move(r));
  const t_vect3 piedAvant = ancrage(s, "MastFoot");
  // Passing the support itself as the fixed element keeps its position while its lengths double.
  // The angle, the bend and its place along the mast are no lengths and stay as they are.
  s.Scale(2, &s);
  const t_cotesSupportTriangu& c = s.record().cotes;
  EXPECT_FLOAT_EQ(c.J, 3.4f);
  EXPECT_FLOAT_EQ(c.BAS, 2);
  EXPECT_FLOAT_EQ(c.P, 20);
  EXPECT_FLOAT_EQ(c.diamBasMat, 0.2f);
  EXPECT_FLOAT_EQ(c.diamHautMat, 0.16f);
  EXPECT_FLOAT_EQ(c.quete, 0.08726646f);
  EXPECT_FLOAT_EQ(c.vaCintreMat, 0.01f);
  EXPECT_FLOAT_EQ(c.poCintreMat, 0.55f);
  EXPECT_EQ(s.record().posi, (t_vect3{1, 2, 3}));
  EXPECT_NEAR(ancrage(s, "MastFoot").x, 2 * piedAvant.x, 1e-6);  // rebuilt
  // With no fixed element the position is scaled too, so (1, 2, 3) becomes (0.5, 1, 1.5).
  s.Scale(0.5f, nullptr);
  EXPECT_EQ(s.record().posi, (t_vect3{0.5f, 1, 1.5f}));
}

TEST(SupportTriangu, WrittenAndReadBackEqual) {
  auto r = record("description=(0.05,1.5,0.8,0,0.12,0.07,12.5,0.02,0.4)");
  r->Ecrire3DP = true;
  r->angles = {0, 0.5f, 0};
  t_SupportTriangu s(std::move(r));
  std::vector<std::string> l;
  s.Ecrire_DansStringList(l, "");
  ASSERT_GE(l.size(), 3u);
  EXPECT_EQ(l.front(), "[GEOCOMBINATION");
  EXPECT_EQ(l.back(), "]");
  EXPECT_NE(std::find(l.begin(), l.end(), "code=Ecrire3DP"), l.end());
  auto lu = std::make_unique<t_pSupportTriangu>();
  // Each line is taken by copy, so l stays as written for the comparison with the second writing.
  // Lines without "=", such as the section heading and the closing bracket, carry no parameter.
  for (std::string ligne : l) {
    if (ligne.find('=') == std::string::npos) continue;
    bool suite = false;
    lu->LireParamValueFromLigneFichierDES(GetCodeParametre(ligne), ligne, suite);
  }
  EXPECT_EQ(lu->cotes, s.record().cotes);
  EXPECT_NEAR(lu->angles.y, 0.5f, 1e-6);
  EXPECT_TRUE(lu->Ecrire3DP);
  t_SupportTriangu relu(std::move(lu));
  std::vector<std::string> l2;
  relu.Ecrire_DansStringList(l2, "");
  EXPECT_EQ(l2, l);
}

TEST(SupportTriangu, OutlinesStayValidAndCopiesOwnTheirRecord) {
  t_SupportTriangu s(record());
  const t_polygone_2d premier = s.get_polygoneAvantMat();
  const t_polygone_2d second = s.get_polygoneAvantMat();
  ASSERT_EQ(premier.Count(), 30);
  EXPECT_EQ(premier[29].x, second[29].x);
  auto copie = s.get_copy();
  auto* c = dynamic_cast<t_SupportTriangu*>(copie.get());
  ASSERT_NE(c, nullptr);
  // The records must be equal in value but lie at different addresses, or a change to one support
  // would reach its copy.
  EXPECT_NE(&c->record(), &s.record());
  EXPECT_EQ(c->record().cotes, s.record().cotes);
}

// A cable from the genoa tack to the mast head follows the support.
TEST(SupportTriangu, CableFollowsTheSupport) {
  t_elt3d_complexe scene;
  auto r = record();
  r->nom = "RIG";
  auto support = std::make_unique<t_SupportTriangu>(std::move(r));
  // Taken before the pointer is moved: the scene then owns the support, and the reference is good
  // as long as the scene lives.
  t_SupportTriangu& s = *support;
  scene.ajouter_element(std::move(support));
  auto rc = std::make_unique<t_pCable>();
  rc->nom = "ETAI";
  std::string d = "(RIG, RIG, GENOATACK, MASTHEAD, 0, 0, 1, 0,1,1,1,1,1,1)";
  rc->DES_InitFromLigneDescription(d);
  auto cable = std::make_unique<t_Cable>(std::move(rc));
  t_Cable& etai = *cable;
  scene.ajouter_element(std::move(cable));
  // Called once both elements are in the scene, since the cable knows its support only by the name
  // RIG.
  scene.reassigne_scene(&scene);
  // The description upper-cases the support's mixed-case anchor names.
  EXPECT_EQ(etai.get_Noeuds()[0], (t_vect3{0, 0, 0}));
  EXPECT_EQ(etai.get_Noeuds()[1], ancrage(s, "MastHead"));
  EXPECT_NE(etai.get_Noeuds()[1], (t_vect3{0, 0, 0}));

  auto rc2 = std::make_unique<t_pCable>();
  rc2->nom = "ETAI2";
  rc2->f_listeRefPt = {"RIG", "RIG"};
  rc2->f_listeRefInternePt = {"GenoaTack", "MastHead"};
  auto cable2 = std::make_unique<t_Cable>(std::move(rc2));
  t_Cable& etai2 = *cable2;
  scene.ajouter_element(std::move(cable2));
  scene.reassigne_scene(&scene);
  const t_vect3 tete = ancrage(s, "MastHead");
  EXPECT_EQ(etai2.get_Noeuds()[1], tete);
  // Writing to the record does not move anything by itself: the support is set up again from it,
  // then the cable is invalidated so that its next read fetches the new ends.
  s.record().posi = {0, 0, 5};
  s.ReInitFromParams(true);
  etai2.invalider();
  EXPECT_NEAR(etai2.get_Noeuds()[0].z, 5, 1e-6);
  EXPECT_NEAR(etai2.get_Noeuds()[1].x, tete.x, 1e-6);
  EXPECT_NEAR(etai2.get_Noeuds()[1].z, 5, 1e-6);
}

}  // namespace
