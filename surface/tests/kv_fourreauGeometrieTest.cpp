// The luff sleeve's geometry on a flat rectangular mould: 4 wide (x), 6
// high (y), luff along x = 0, so Lc = 6.

#include "surface/sleeve/kv_fourreau.h"

#include "surface/tests/kv_fourreauEssai.h"

#include "geometry/vectors/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace essai_fourreau;

constexpr float W = 4.0f, H = 6.0f;

// Fixture that ties a test sail, a recorder of flat developments and the sleeve together. The
// sleeve is built with the sail's address, so the sail is declared before it; the recorder is
// hooked up once the members exist.
struct Moule {
  VoileEssai voile{W, H, true};
  DeveloppementPlan dev;
  t_fourreau f{&voile};
  Moule() { voile.dev = &dev; }
};

TEST(t_cams, OnAFlatMouldTheLineLiesAtItsDistanceFromTheLuff) {
  for (const float y : {0.3f, 1.5f}) {
    SCOPED_TRACE(y);
    Moule m;
    ASSERT_FLOAT_EQ(m.f.Lc(), H);
    // The third record gives its position as a fraction of the luff: 5/6 of 6 is 5, so the three
    // points lie at 1, 3 and 5 along the luff and at y from it.
    definir(m.f.cams(), {{1, 1, 1.0f, y, 0.0f}, {1, 1, 3.0f, y, 0.0f}, {0, 1, 5.0f / 6, y, 0.0f}}, H);
    const t_polygone_3d& p = m.f.cams().Polygone3d();
    // Thirty samples between the outer constraints, at indices 1 to 30, plus one end point at the
    // foot (0) and one at the head (31).
    ASSERT_EQ(p.Count(), 32);
    for (int i = 0; i < p.Count(); ++i) {
      EXPECT_NEAR(p[i].x, y, 2e-3f);
      EXPECT_NEAR(p[i].z, 0.0f, 1e-5f);
    }
    // The samples run from the first constraint to the last, and the ends
    // reach the foot and the head.
    EXPECT_NEAR(p[1].y, 1.0f, 2e-3f);
    EXPECT_NEAR(p[30].y, 5.0f, 2e-3f);
    EXPECT_NEAR(p[0].y, 0.0f, 1e-3f);
    EXPECT_NEAR(p[31].y, H, 1e-3f);
    const t_polygone_3d& C = m.voile.surface()->GetContour3D();
    // ip1 and ip2 are indices into the mould's contour, of points close to where the line leaves
    // the sail. The wide 0.1 tolerance allows for the spacing of contour points.
    EXPECT_LT(distance3d(C[m.f.cams().ip1()], p[0]), 0.1f);
    EXPECT_LT(distance3d(C[m.f.cams().ip2()], p[31]), 0.1f);
    // The display pairs: each luff point and the point y from it.
    const t_liste_vect3& paires = m.f.cams().visu_contraintes();
    // Three constraints give two points apiece. Pair k starts at index 2k, so the third
    // constraint, at 5 on the luff, is at 4 and 5.
    ASSERT_EQ(paires.Count(), 6);
    EXPECT_NEAR(paires[4].x, 0.0f, 1e-5f);
    EXPECT_NEAR(paires[4].y, 5.0f, 1e-4f);
    EXPECT_NEAR(distance3d(paires[4], paires[5]), y, 2e-3f);
  }
}

TEST(t_cams, MeshesOfTheLineAndTheMast) {
  Moule m;
  definir(m.f.cams(), {{1, 1, 1.0f, 0.5f, 0.0f}, {1, 1, 5.0f, 0.5f, 0.0f}}, H);
  t_3dFilaire* ligne = m.f.Maillage_ligneCams();
  ASSERT_NE(ligne, nullptr);
  EXPECT_EQ(ligne->identificateur(), "MaillageLigneCams");
  EXPECT_EQ(ligne->couleur(), (t_coulRGB{0, 255, 0}));
  // One polyline for the line and one short segment per constraint; the nodes are the 32 of the
  // line and 2 x 2 of the pairs.
  EXPECT_EQ(ligne->get_Mailles().Count(), 3);
  EXPECT_EQ(ligne->get_Noeuds().Count(), 32 + 4);
  // A second read returns the same object. The pointer is compared before invalider and not used
  // afterwards.
  EXPECT_EQ(m.f.Maillage_ligneCams(), ligne);
  m.f.invalider();
  // Invalidating also empties the display pairs computed along with the line.
  EXPECT_EQ(m.f.cams().visu_contraintes().Count(), 0);

  m.f.mat().setSectionBase(0.1f);
  t_3dFilaire* mat = m.f.Maillage_mat();
  ASSERT_NE(mat, nullptr);
  EXPECT_EQ(mat->identificateur(), "MaillageMat");
  const t_liste_vect3& n = mat->get_Noeuds();
  // 25 rings of 13 points, so ring i starts at node 13 i and its middle point is 13 i + 6.
  ASSERT_EQ(n.Count(), 325);
  // Each ring touches the luff half-way round and is as wide as the section
  // there: the foot ring 0.1, the head ring 0.03.
  for (const int i : {0, 12, 24}) {
    SCOPED_TRACE(i);
    const t_vect3 P{0.0f, H * i / 24.0f, 0.0f};
    EXPECT_LT(distance3d(n[i * 13 + 6], P), 1e-4f);
    // The width falls linearly from foot to head: ring 12 has 0.1 - 0.07 / 2 = 0.065.
    EXPECT_NEAR(distance3d(n[i * 13], P), 0.1f + (0.03f - 0.1f) * i / 24.0f, 1e-4f);
    // The last point of a ring repeats the first, which closes it.
    EXPECT_LT(distance3d(n[i * 13], n[i * 13 + 12]), 1e-5f);
  }
  // One cell per ring and one lengthwise cell per point of a ring.
  EXPECT_EQ(mat->get_Mailles().Count(), 25 + 13);
  EXPECT_GT(mat->get_facettes().Count(), 0);
}

TEST(t_cams, TheFairingDevelopsIntoTheSocketPanel) {
  Moule m;
  m.f.liste_infosPanneaux().GetInfo(0).f_GroupeTissu = "Mylar";
  definir(m.f.carenage(), {{1, 1, 0.5f, 0.4f, 0.0f}, {1, 1, 5.5f, 0.4f, 0.0f}}, H);
  // Asking for the panel triggers the development: the fairing hands a strip to dev, which records
  // it, and the flat outline comes back.
  t_interfacePanneauPlat* p = m.f.carenage().panneau();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->identificateur(), "Socket");
  ASSERT_EQ(m.dev.bandes.size(), 1u);
  EXPECT_FLOAT_EQ(m.dev.seuil, 0.0349f);
  // The strip has two lines with the same number of points, the fairing line first and the luff
  // second, so that point i of one faces point i of the other.
  const t_bandeADevelopper& b = m.dev.bandes[0];
  ASSERT_EQ(b.lignes.size(), 2u);
  const int n = m.f.carenage().Polygone3d().Count();
  ASSERT_EQ(static_cast<int>(b.lignes[1].size()), n);
  EXPECT_EQ(b.infozones, std::vector<int>{2});
  EXPECT_EQ(b.lignes[0][0].mode, 4);
  EXPECT_EQ(b.lignes[1][1].mode, 1);
  // The second line is the luff, from the tack to the head.
  EXPECT_NEAR(b.lignes[1][n - 1].point.y, H, 1e-4f);
  EXPECT_NEAR(b.lignes[1][n / 2].point.x, 0.0f, 1e-4f);
  // Moved by -(0.4 + 0.3) along x.
  ASSERT_EQ(p->Count(), 2 * n);
  // The outline begins on the fairing line, at x = 0.4 before the move, and ends on the luff, at x
  // = 0: hence -0.3 and -0.7.
  EXPECT_NEAR(p->point(0).x, 0.4f - 0.7f, 2e-3f);
  EXPECT_NEAR(p->point(2 * n - 1).x, -0.7f, 1e-4f);
  t_3dFilaire* maillage = m.f.Maillage_fourreau();
  ASSERT_NE(maillage, nullptr);
  EXPECT_EQ(maillage->identificateur(), "MaillageFourreau");
  // 20 is the green part of the colour {10, 20, 30} that the Mylar group gives, so the mesh
  // follows the group set at the start.
  EXPECT_NEAR(maillage->CouleurDiffuse()[1], 20 / 255.0f, 1e-6f);
  EXPECT_FLOAT_EQ(maillage->CouleurDiffuse()[3], 0.8f);

  // Out of use: no panel, no mesh.
  m.f.carenage().set_utilise(false);
  EXPECT_EQ(m.f.carenage().panneau(), nullptr);
  EXPECT_EQ(m.f.Maillage_fourreau(), nullptr);
}

TEST(t_cams, AMarginReplacesTheLuffBySideOfTheStrip) {
  Moule m;
  definir(m.f.carenage(), {{1, 1, 0.5f, 1.0f, 0.2f}, {1, 1, 5.5f, 1.0f, 0.2f}}, H);
  ASSERT_NE(m.f.carenage().panneau(), nullptr);
  const t_polygone_3d& marge = m.f.carenage().polygone3dMargeFourreau();
  // The margin line has 30 points, two fewer than the 32 of the cam line in the first test.
  ASSERT_EQ(marge.Count(), 30);
  // 0.2 from the luff towards the line.
  for (int i = 0; i < marge.Count(); ++i) EXPECT_NEAR(marge[i].x, 0.2f, 1e-3f);
  // The strip's second side starts at x = 0.2 instead of on the luff at 0, so the panel is only as
  // wide as the gap between margin and fairing line.
  EXPECT_NEAR(m.dev.bandes[0].lignes[1][0].point.x, 0.2f, 1e-3f);
}

TEST(redresserBord, LaysTheEdgeAlongTheChordKeepingItsLengths) {
  // Nine points of an arc: the edge Q0, Q8, Q7 ... Q5 becomes straight.
  std::vector<t_vect2> arc;
  for (int i = 0; i < 9; ++i) {
    const float a = 0.3f * static_cast<float>(i);
    arc.push_back({std::cos(a), std::sin(a)});
  }
  PanneauEssai p(arc);
  redresserBord(p);
  // With nine points m is 5: the edge runs backwards from Q0 through Q8, Q7 and Q6 to Q5, and the
  // other points are outside it.
  const int N = 9, m = N / 2 + 1;
  const t_vect2 Q0 = arc[0];
  const float ux = arc[m].x - Q0.x, uy = arc[m].y - Q0.y, lu = std::hypot(ux, uy);
  float attendu = 0.0f;
  t_vect2 precedent = Q0;
  for (int k = N - 1; k >= m; --k) {
    SCOPED_TRACE(k);
    // The lengths add up along the old edge, and each point is laid that far from Q0 in the
    // direction of the old Q5. Q0 to Q8 is 1.864 and each later step 0.299, so Q5 ends 2.761 from
    // Q0 instead of 1.363.
    attendu += std::hypot(arc[k].x - precedent.x, arc[k].y - precedent.y);
    precedent = arc[k];
    const t_vect2 q = p.point(k);
    EXPECT_NEAR(q.x, Q0.x + attendu * ux / lu, 1e-5f);
    EXPECT_NEAR(q.y, Q0.y + attendu * uy / lu, 1e-5f);
  }
  // Q0 is the fixed end, so it is compared exactly.
  EXPECT_EQ(p.point(0).x, Q0.x);
  // An outline whose edge Q0, Q5, Q4 is already straight stays as it is.
  const std::vector<t_vect2> droit{{0, 0}, {2, 1}, {1, 1.5f}, {0, 1}, {2, 0}, {1, 0}};
  PanneauEssai d(droit);
  redresserBord(d);
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(d.point(i).x, droit[static_cast<std::size_t>(i)].x, 1e-5f);
    EXPECT_NEAR(d.point(i).y, droit[static_cast<std::size_t>(i)].y, 1e-5f);
  }
}

TEST(redresserBord, FewerThanThreePointsStraightenNothing) {
  for (const std::vector<t_vect2>& points :
       {std::vector<t_vect2>{}, std::vector<t_vect2>{{1, 2}}, std::vector<t_vect2>{{1, 2}, {3, 5}}}) {
    PanneauEssai p(points);
    redresserBord(p);
    // Size and coordinates are compared exactly, since nothing may be recomputed for so few
    // points.
    EXPECT_EQ(p.points.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      EXPECT_EQ(p.points[i].x, points[i].x);
      EXPECT_EQ(p.points[i].y, points[i].y);
    }
  }
}

TEST(t_cams, StraighteningTheSocketPanel) {
  Moule m;
  definir(m.f.carenage(), {{1, 1, 0.5f, 0.4f, 0.0f}, {1, 1, 5.5f, 0.4f, 0.0f}}, H);
  const int n = m.f.carenage().panneau()->Count();
  m.f.carenage().setRafBattu(true);
  t_interfacePanneauPlat* p = m.f.carenage().panneau();
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->Count(), n);
  // The changed setting discards the panel, so the next read develops the strip a second time.
  EXPECT_EQ(m.dev.bandes.size(), 2u);
  // Q0, Q(n-1) ... Q(n/2+1) now lie on one line.
  const t_vect2 Q0 = p->point(0), Qm = p->point(n / 2 + 1);
  const float ux = Qm.x - Q0.x, uy = Qm.y - Q0.y, lu = std::hypot(ux, uy);
  for (int k = n - 1; k > n / 2 + 1; --k) {
    const t_vect2 q = p->point(k);
    // The cross product with the edge's direction, divided by its length, is the signed distance
    // of q from the line Q0 Qm.
    EXPECT_NEAR(((q.x - Q0.x) * uy - (q.y - Q0.y) * ux) / lu, 0.0f, 1e-4f) << k;
  }
}

TEST(t_fourreau, MarkingPointsOfTheLines) {
  Moule m;
  MaillageEssai sans;
  // With the fairing not in use there is nothing to mark and the mesh receives no node.
  m.f.Ajouter_points_marquage(sans, false);
  EXPECT_TRUE(sans.noeuds.empty());

  definir(m.f.carenage(), {{1, 1, 0.5f, 0.4f, 0.0f}, {1, 1, 5.5f, 0.4f, 0.0f}}, H);
  const int n = m.f.carenage().Polygone3d().Count();
  MaillageEssai fourreau;
  m.f.Ajouter_points_marquage(fourreau, false);
  // The sleeve adds the n points of the line and then the last one once more.
  ASSERT_EQ(static_cast<int>(fourreau.noeuds.size()), n + 1);
  EXPECT_EQ(fourreau.noeuds[n], fourreau.noeuds[n - 1]);

  MaillageEssai liste;
  m.f.carenage().Ajouter_points_marquage(liste, false, true);
  // Called on the line itself with its last argument true, the points also arrive as references,
  // numbered from 0, with the layer, colour and name of the marking.
  ASSERT_EQ(static_cast<int>(liste.refs.size()), n);
  EXPECT_EQ(liste.refs[2].numero, 2);
  EXPECT_EQ(liste.refs[2].tipe, 3);
  EXPECT_EQ(liste.refs[2].mode, 1);
  EXPECT_EQ(liste.calque, "SocketLine");
  EXPECT_EQ(liste.couleur, (t_coulRGB{100, 100, 100}));
  EXPECT_EQ(liste.prolongation, -10.0f);
  EXPECT_EQ(liste.nomMarquage, "Mark_Sk");
  EXPECT_TRUE(liste.detail);
  EXPECT_EQ(liste.marquage.Count(), n);
}

}  // namespace
