/*
 * Builds hulls from a default record with a few values changed and compares the outline, anchors,
 * written text and CST objects with worked-out numbers. coque() makes the record, the t_Coque
 * takes it over, and noeudsDe() turns the node indices of a polyline into points. The polyline
 * order carries the checks: 0 is the sheer, 1 and 2 the deck edges, 3 the stem, 4 and 5 the bottom
 * and top of the transom, 6 and 7 its sides.
 */
#include "rig/bodies/Unit_Coque.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/text/TextTools.h"
#include "rig/tests/MesuresTestSupport.h"
#include "scene/elements/UnitCSTFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace unit_coque_test {

namespace {

using mesures_test::lignes;
using mesures_test::polylignes;

constexpr float kTol = 1e-4f;
constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;

void attendPoint(const t_vect3& a, const t_vect3& b, float tol = kTol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

std::unique_ptr<t_pCoque> coque() {
  auto r = std::make_unique<t_pCoque>();
  r->nom = "HULL";
  return r;
}

// Nodes of polyline i.
std::vector<t_vect3> noeudsDe(t_Coque& c, int i) {
  std::vector<t_vect3> l;
  const auto mailles = polylignes(c);
  for (int n : mailles[static_cast<std::size_t>(i)]) l.push_back(c.get_Noeuds().GET_element(n));
  return l;
}

TEST(CoqueTest, TheDefaultOutlineHasItsDeckLinesStemAndTransom) {
  t_Coque c(coque());
  // The deck is shorter than the hull by the rake over the transom's height: 0.68 - 0.1 = 0.58,
  // times tan 21.5° (0.394) gives about 0.23, so 9.12 becomes about 8.89.
  EXPECT_NEAR(t_Coque::LongueurPontArriere(c.record().cotes), 9.12f - std::tan(21.5f * kDeg) * 0.58f, 1e-5f);
  EXPECT_EQ(c.get_Noeuds().Count(), 159);
  const auto mailles = polylignes(c);
  ASSERT_EQ(mailles.size(), 8u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(mailles[static_cast<std::size_t>(i)].size(), 51u);
  EXPECT_EQ(c.get_facettes().Count(), 0);
  // Turned: the stem head at the origin, its foot forward of -x by the rake.
  const auto etrave = noeudsDe(c, 3);
  attendPoint(etrave[0], {0, 0.91f, 0});
  attendPoint(etrave[1], {-std::tan(12 * kDeg) * 1.21f, -0.3f, 0});
  const auto tableau = noeudsDe(c, 4);
  attendPoint(tableau[0], {-9.12f, 0.1f, -0.2f});
  attendPoint(tableau[1], {-9.12f, 0.1f, 0.2f});
  // The sheer runs from stem head to transom top; the deck edges mirror.
  const auto tonture = noeudsDe(c, 0);
  attendPoint(tonture.front(), {0, 0.91f, 0}, 1e-3f);
  attendPoint(tonture.back(), {-t_Coque::LongueurPontArriere(c.record().cotes), 0.68f, 0}, 1e-3f);
  const auto bord1 = noeudsDe(c, 1);
  const auto bord2 = noeudsDe(c, 2);
  float maxLarg = 0;
  // The three long lines share one station per index, so node k of a deck edge can be held against
  // node k of the sheer.
  for (std::size_t k = 0; k < bord1.size(); ++k) {
    EXPECT_NEAR(bord1[k].z, -bord2[k].z, kTol);
    EXPECT_NEAR(bord1[k].y, tonture[k].y, kTol);
    maxLarg = std::max(maxLarg, std::fabs(bord1[k].z));
  }
  // Only 51 stations are sampled, so the widest node may fall a little short of the half-width 1;
  // hence 0.02 instead of kTol.
  EXPECT_NEAR(maxLarg, 1.0f, 0.02f);
  EXPECT_NEAR(std::fabs(bord1.back().z), 0.46f, 1e-3f);
  // The side edges of the transom join nodes already there.
  EXPECT_EQ(mailles[6], (std::vector<int>{mailles[5][1], mailles[4][1]}));
  EXPECT_EQ(mailles[7], (std::vector<int>{mailles[5][0], mailles[4][0]}));
}

TEST(CoqueTest, AnUprightTransomStandsAboveItsBottomEdge) {
  auto r = coque();
  r->cotes.alpha_Tab = 0;
  t_Coque c(std::move(r));
  const auto haut = noeudsDe(c, 5);
  const auto bas = noeudsDe(c, 4);
  EXPECT_NEAR(haut[0].x, bas[0].x, 1e-3f);
  EXPECT_NEAR(haut[0].x, -9.12f, 1e-3f);
}

TEST(CoqueTest, TheReferencePointAndDistortionMoveTheOutline) {
  auto r = coque();
  r->cotes.InternalPointRefX = 1;
  r->cotes.InternalPointRefY = 2;
  r->cotes.InternalPointRefZ = 3;
  r->distorsion = {1, 2, 1};
  t_param_ancrage_induit a;
  a.nom = "Bow";
  a.PtRail1 = {0.5f, 0.5f, 0.5f};
  r->listeParamsAncragesInduits.mettre_param(0, a);
  t_Coque c(std::move(r));
  // The distortion comes before the shift: 0.91 * 2 = 1.82, less 2 gives -0.18. Shifting first
  // would give (0.91 - 2) * 2 = -2.18.
  attendPoint(noeudsDe(c, 3)[0], {-1, 1.82f - 2, -3});
  // Anchors stand where the record puts them, after the turn.
  ASSERT_EQ(c.get_NomAncragesInduits(), (std::vector<std::string>{"Bow"}));
  // All three coordinates stay 0.5, so neither the factor 2 in y nor the reference point acts on
  // induced anchors.
  attendPoint(c.get_AncragesInduits().GET_element(0), {0.5f, 0.5f, 0.5f});
}

TEST(CoqueTest, AnOldDescriptionTurnsOnlyTheAnchorsReadBeforeIt) {
  const std::string desc = "description=(9.12,0.4,0.92,5.4,2,4,0.82,0.1,0.68,21.5,-0.3,0.91,12,0,0,0,0)";
  const std::string anc = "ancragesinduits=(a,0,0,1,2,3,4,5,6,7,8,9,1.5)";
  struct Cas {
    std::vector<std::string> ordre;
    t_vect3 rail1;
    t_vect3 inter;
  };
  // The turn is a half turn about y: x and z change sign and y stays, so (1, 2, 3) becomes (-1, 2,
  // -3). It acts on the anchor list as it stands when the description is read, which is why the
  // order of the lines decides.
  for (const Cas& cas : {Cas{{anc, desc}, {-1, 2, -3}, {-7, 8, -9}}, Cas{{desc, anc}, {1, 2, 3}, {7, 8, 9}}}) {
    t_pCoque r;
    for (std::string l : cas.ordre) {
      const std::string cle = majusculesAscii(l.substr(0, l.find('=')));
      bool suite = false;
      if (cle == "DESCRIPTION") r.DES_InitFromLigneDescription(l);
      else ASSERT_TRUE(r.LireParamValueFromLigneFichierDES(t_parametre::pa_ancragesinduits, l, suite));
    }
    // The description ends in 0, yet the mode reads 1 in both orders: the record is converted
    // while it is read.
    EXPECT_EQ(r.cotes.NewRefMode, 1);
    const t_param_ancrage_induit a = r.listeParamsAncragesInduits.lire_param(0);
    EXPECT_EQ(a.PtRail1, cas.rail1);
    EXPECT_EQ(a.PtRailInter, cas.inter);
    EXPECT_EQ(a.TravelerPosition, 1.5f);
  }
}

TEST(CoqueTest, AWrittenHullReadsBackEqualAndEmptyListsWriteNoLine) {
  t_Coque vide(coque());
  for (const std::string& l : lignes(vide)) {
    // rfind from position 0 can match only at the head of the line, so a result of 0 would mean
    // that the line carries this key.
    EXPECT_NE(l.rfind("sections=", 0), 0u) << l;
    EXPECT_NE(l.rfind("ancragesinduits=", 0), 0u) << l;
  }

  auto r = coque();
  r->cotes.Pont_max = 0.9f;
  r->cotes.NewRefMode = 1;
  r->f_Longueur = 3;
  r->diago = 0.2f;
  r->f_listeParams.SetParam(0, {1, 2, 3, 4});
  // Slots 1 to 4 are left unset. The written line must hold the two set groups side by side, with
  // nothing standing for the gap.
  r->f_listeParams.SetParam(5, {5, 6, 7, 8.5f});
  t_param_ancrage_induit a;
  a.nom = "TRACK";
  a.modeAncrageInduit = 1;
  a.nb = 4;
  a.PtRail1 = {1, 2, 3};
  a.PtRail2 = {-1, 2, -3};
  r->listeParamsAncragesInduits.mettre_param(0, a);
  t_Coque c(std::move(r));
  const std::vector<std::string> l = lignes(c);
  EXPECT_NE(std::find(l.begin(), l.end(), "sections=(1, 2, 3, 4)(5, 6, 7, 8.5)"), l.end());

  t_elt3d_complexe scene;
  auto* relu = mesures_test::relire<t_Coque>(scene, l);
  ASSERT_NE(relu, nullptr);
  EXPECT_EQ(relu->record().cotes, c.record().cotes);
  EXPECT_EQ(relu->record().f_listeParams, c.record().f_listeParams);
  EXPECT_EQ(relu->record().listeParamsAncragesInduits.lire_param(0), a);
  EXPECT_EQ(lignes(*relu), l);
}

TEST(CoqueTest, ScaleDoublesTheLengthsAndKeepsTheRakes) {
  auto r = coque();
  r->f_listeParams.SetParam(0, {1, 2, 3, 4});
  r->cotes.InternalPointRefY = 0.5f;
  t_Coque c(std::move(r));
  c.Scale(2, &c);
  const t_cotesCoque& k = c.record().cotes;
  EXPECT_FLOAT_EQ(k.Long_tot, 18.24f);
  EXPECT_FLOAT_EQ(k.H_bas_Etrave, -0.6f);
  EXPECT_FLOAT_EQ(k.InternalPointRefY, 1.0f);
  EXPECT_FLOAT_EQ(k.alpha_Tab, 21.5f);
  EXPECT_FLOAT_EQ(k.alpha_Etrave, 12.0f);
  EXPECT_EQ(k.NewRefMode, 1);
  EXPECT_FLOAT_EQ(c.record().f_Longueur, 2.0f);
  EXPECT_EQ(c.record().f_listeParams.GetParam(0), (t_param_section{1, 2, 3, 4}));
  // The bottom height 0.1 and the reference 0.5 both double: 0.2 - 1.0 = -0.8.
  attendPoint(noeudsDe(c, 4)[0], {-18.24f, 0.2f - 1.0f, -0.4f});
}

TEST(CoqueTest, TheTrimmingPassAddsOneRelativePointPerAnchor) {
  auto r = coque();
  r->angles = {0, std::numbers::pi_v<float> / 2, 0};
  t_param_ancrage_induit a;
  a.nom = "BOW";
  a.PtRail1 = {-1, 0, 0};
  r->listeParamsAncragesInduits.mettre_param(0, a);
  t_Coque c(std::move(r));
  t_suiviCST suivi;
  t_CST_listeObject objets;
  c.CompleterListeElementCSTFile(matriceTranslation({}), &suivi, &objets, true);
  ASSERT_EQ(objets.elements().Count(), 3);
  auto* d = dynamic_cast<t_CST_PTD*>(objets.elements().lire_element(2));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->nom, "HULL - BOW");
  // The quarter turn in angles gives this check its force: without position() the point would stay
  // at (-1, 0, 0).
  attendPoint(d->Pos, transformerPoint3d(c.position(), {-1, 0, 0}));
  t_CST_listeObject final;
  c.CompleterListeElementCSTFile(matriceTranslation({}), &suivi, &final, false);
  EXPECT_EQ(final.elements().Count(), 0);
}

}  // namespace

namespace {

// Dimensions past the float range or without length still give an
// outline of the same shape (its points need not be finite).
TEST(CoqueTest, ExtremeDimensionsStillBuildTheOutline) {
  // 1e39 is beyond the largest float, about 3.4e38. The first line overflows the length, the
  // second sets all dimensions to 0, and the third overflows the transom heights and puts both
  // rakes at 90 degrees, where the tangent blows up.
  for (const char* d : {"description=(1e39,0.4,0.92,5.4,2,4,0.82,0.1,0.68,21.5,-0.3,0.91,12,0,0,0,1)",
                        "description=(0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1)",
                        "description=(9,0.4,0.92,5.4,2,4,0.82,-1e39,1e39,90,-0.3,0.91,90,0,0,0,1)"}) {
    auto r = std::make_unique<t_pCoque>();
    std::string l = d;
    r->DES_InitFromLigneDescription(l);
    t_Coque c(std::move(r));
    EXPECT_EQ(c.get_Noeuds().Count(), 159) << d;
    EXPECT_EQ(c.get_Mailles().Count(), 8) << d;
  }
}

}  // namespace

}  // namespace unit_coque_test
