// The flattening mesh and its development, checked against closed-form
// truth: a plane strip comes back as itself, a cylinder strip as a
// rectangle, a cone strip as an annular sector; every triangle edge keeps
// its 3D length.

#include "seams/flatten/kv_Mizaplat.h"

#include "BandesEssai.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace kv_mizaplat_test {

namespace {

using essai_bandes::Ligne;
using essai_bandes::maillage;

// Developpe receives this same threshold throughout the tests below, so a result that differs
// between two tests comes from the mesh or its options.
constexpr float kSeuil = kSeuilAngleExtremitesCoutures;
constexpr float pi = std::numbers::pi_v<float>;

// The two overloads let one assertion set a flat distance against the 3D distance of the same
// edge, with the argument types choosing the formula.
float dist(const t_vect2& a, const t_vect2& b) { return distance2d(a, b); }
float dist(const t_vect3& a, const t_vect3& b) { return distance3d(a, b); }

// The flat positions of the two lines of developed panel k, from its
// development polygon (nodes (i, 0), (i + 1, 0), then (i, j), (i + 1, j)).
struct Plat {
  // Parallel lists: a[j] and b[j] are the flat places of node j on the first and second line of
  // the panel.
  std::vector<t_vect2> a, b;
};

// A missing polygon is recorded as a failure and gives empty lists, which the size check in
// expectAretesConservees then stops on before it indexes them. The polygon exists only when the
// job was told to keep it before developing, as developper does.
Plat plat(const t_mizaplat& job, int k) {
  const t_polygone_2d* p = job.GetPolyDeveloppement(k);
  Plat r;
  if (!p) {
    ADD_FAILURE() << "no development polygon " << k;
    return r;
  }
  // Both points of a pair must exist: with 4 points, j = 0 reads 0 and 1, j = 1 reads 2 and 3, and
  // j = 2 stops because 5 is past the end. A point left without its partner would be dropped.
  for (int j = 0; 2 * j + 1 < p->Count(); ++j) {
    r.a.push_back((*p)[2 * j]);
    r.b.push_back((*p)[2 * j + 1]);
  }
  return r;
}

// Every edge of the strip's triangles keeps its 3D length.
void expectAretesConservees(const Ligne& A, const Ligne& B, const Plat& f, float tol) {
  ASSERT_EQ(f.a.size(), A.size());
  // The first cross edge belongs to no earlier step, so it is checked here. The loop then adds
  // four edges per step, giving 1 + 4(n - 1) in all: 5 for two nodes, 81 for 21.
  EXPECT_NEAR(dist(f.a[0], f.b[0]), dist(A[0], B[0]), tol);
  for (std::size_t j = 1; j < A.size(); ++j) {
    SCOPED_TRACE(j);
    EXPECT_NEAR(dist(f.a[j - 1], f.a[j]), dist(A[j - 1], A[j]), tol);
    // The diagonal from the second line's previous node to the first line's new node. Without it
    // the four sides could all keep their length while the quadrilateral sheared, so this edge is
    // what pins the flat shape.
    EXPECT_NEAR(dist(f.b[j - 1], f.a[j]), dist(B[j - 1], A[j]), tol);
    EXPECT_NEAR(dist(f.b[j - 1], f.b[j]), dist(B[j - 1], B[j]), tol);
    EXPECT_NEAR(dist(f.a[j], f.b[j]), dist(A[j], B[j]), tol);
  }
}

class Developpement : public ::testing::Test {
 protected:
  // Develops the mesh with its development polygons.
  std::unique_ptr<t_mizaplat> developper(std::unique_ptr<t_3dAdevelopper> m) {
    auto job = std::make_unique<t_mizaplat>(std::move(m));
    // Must be set before Developpe: a job developed without it keeps no development polygon, and
    // plat() would then have nothing to read. The job has taken over the mesh by now, so later
    // reads of it go through job->maillage().
    job->SetCreePolyDev(true);
    job->Developpe(kSeuil);
    return job;
  }
  // Grain-line nodes of panel 0: two seam nodes.
  static void droitFil(t_3dAdevelopper& m, int i1, int i2) {
    // Indices and types are parallel lists, filled in the same order. The order of i1 and i2 gives
    // the grain its direction, and swapping them turns the panel round. It appends, so it is meant
    // to be called once per mesh.
    m.info_indiceNoeudDroitFil().ajouter(i1);
    m.info_indiceNoeudDroitFil().ajouter(i2);
    m.info_typeNoeudDroitFil().ajouter(kNoeudCouture);
    m.info_typeNoeudDroitFil().ajouter(kNoeudCouture);
  }

  // Declared before the object that installs it: members are built in this order and destroyed in
  // reverse, so the recorder outlives its installation. Messages raised while developing end up in
  // calls(), where tests read their text.
  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
};

// ---------------------------------------------------------------------------
// Closed-form truth

TEST_F(Developpement, APlaneStripComesBackAsItselfInTheSailFrame) {
  // Lines in z = 0 from the foot up, running +x, the lower one bowed.
  const int n = 21;
  // The lines are shifted away from the origin, so a panel placed at (0, 0) by mistake would show.
  // For j = 0 the upper line starts at (1.2, 1.1), which is the origin expected at the end of the
  // test.
  Ligne bas, haut;
  for (int j = 0; j < n; ++j) {
    const float x = 2.0f * j / (n - 1);
    bas.push_back({x + 1.0f, 0.1f * std::sin(3.0f * x) + 0.5f, 0.0f});
    haut.push_back({x + 1.2f, 0.6f + 0.05f * x * x + 0.5f, 0.0f});
  }
  // The grain both ways: towards +x it ends on +X, towards -x on -X.
  for (const bool versMoinsX : {false, true}) {
    SCOPED_TRACE(versMoinsX);
    auto m = maillage({{bas, haut}});
    if (versMoinsX) droitFil(*m, n - 1, 0);
    else droitFil(*m, 0, n - 1);
    const auto job = developper(std::move(m));
    ASSERT_EQ(job->GetNb_laizes(), 1);
    const t_ImageBase& L = *job->GetLaize(0);
    // With n = 21 that is 43 points: the first upper node, 21 lower nodes, then 21 upper nodes
    // backwards. The last repeats the first, which closes the outline.
    ASSERT_EQ(L.Count(), 2 * n + 1);
    expectAretesConservees(bas, haut, plat(*job, 0), 2e-6f);
    // The panel's points: node (i + 1, 0), line i, line i + 1 backwards.
    std::vector<t_vect3> noeuds{haut[0]};
    noeuds.insert(noeuds.end(), bas.begin(), bas.end());
    noeuds.insert(noeuds.end(), haut.rbegin(), haut.rend());
    for (int k = 0; k < L.Count(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(L.get_point(k).Tipe, 1);
      // The panel has its own frame, turned to suit the grain, so its raw coordinates differ
      // between the two passes. Brought back to the sail frame, they must match the same 3D nodes
      // in both.
      const t_vect2 voile = L.RepereLaizeToRepereVoile(L.get_XY(k));
      EXPECT_NEAR(voile.x, noeuds[static_cast<std::size_t>(k)].x, 1e-5f);
      EXPECT_NEAR(voile.y, noeuds[static_cast<std::size_t>(k)].y, 1e-5f);
    }
    // Lower node j sits at panel point j + 1, because point 0 is the upper line's first node. Seam
    // node 0 is therefore point 1 and seam node 20 is point 21, swapped when the grain is
    // reversed.
    EXPECT_EQ(L.IdDroitFil1(), versMoinsX ? n : 1);
    EXPECT_EQ(L.IdDroitFil2(), versMoinsX ? 1 : n);
    // The vector runs from the first grain point to the second. In the mesh these ends lie at y =
    // 0.5 and about 0.47, so the grain is slightly tilted there; a zero y here shows that the
    // panel frame was turned to follow it.
    const t_vect2 g = difference2d(L.get_XY(L.IdDroitFil1()), L.get_XY(L.IdDroitFil2()));
    EXPECT_NEAR(g.x / normeVect2(g), versMoinsX ? -1.0f : 1.0f, 1e-6f);
    EXPECT_NEAR(g.y, 0.0f, 1e-5f);
    EXPECT_EQ(L.origine_RepVoile(), (t_vect2{haut[0].x, haut[0].y}));
  }
}

TEST_F(Developpement, ACylinderPanelBetweenTwoSectionsIsARectangle) {
  const float R = 1.5f, h = 0.4f;
  const int n = 41;
  const Ligne A = essai_bandes::sectionCylindre(R, 0.0f, 0.2f, 1.4f, n);
  const Ligne B = essai_bandes::sectionCylindre(R, h, 0.2f, 1.4f, n);
  const auto job = developper(maillage({{A, B}}));
  ASSERT_EQ(job->GetNb_laizes(), 1);
  const Plat f = plat(*job, 0);
  expectAretesConservees(A, B, f, 2e-6f);
  // Lengths are taken along the polyline, not along the arc, because development keeps the chords
  // between nodes.
  const float L = essai_bandes::longueur(A);
  // Both seam lines are straight, as long as their polylines, h apart.
  for (std::size_t j = 0; j < A.size(); ++j) {
    SCOPED_TRACE(j);
    // The prefix holds nodes 0 to j, so s is the length travelled up to node j, and 0 for j = 0. A
    // straight distance from the first node equal to s is possible only if the nodes between lie
    // on one straight line, so this tests straightness and length together.
    const float s = essai_bandes::longueur(Ligne(A.begin(), A.begin() + static_cast<long>(j) + 1));
    EXPECT_NEAR(dist(f.a[0], f.a[j]), s, 1e-5f);
    EXPECT_NEAR(dist(f.b[0], f.b[j]), s, 1e-5f);
    EXPECT_NEAR(dist(f.a[j], f.b[j]), h, 1e-5f);
  }
  EXPECT_NEAR(dist(f.a[0], f.a[n - 1]), L, 1e-5f);
  // The area is compared with its sign, so this panel's outline must also run in the direction
  // that CalcSurface counts as positive.
  EXPECT_NEAR(job->GetLaize(0)->CalcSurface(), L * h, 1e-5f);
}

TEST_F(Developpement, AConePanelBetweenTwoParallelsIsAnAnnularSector) {
  // s0 and s1 are distances from the apex along the cone's surface. They become the radii of the
  // flat sector, while the opening angle shrinks from theta to about theta sin(alpha): 1.2 x 0.343
  // = 0.411.
  const float alpha = 0.35f, s0 = 2.0f, s1 = 2.6f, theta = 1.2f;
  const int n = 61;
  const Ligne A = essai_bandes::parallelCone(alpha, s0, 0.0f, theta, n);
  const Ligne B = essai_bandes::parallelCone(alpha, s1, 0.0f, theta, n);
  const auto job = developper(maillage({{A, B}}));
  ASSERT_EQ(job->GetNb_laizes(), 1);
  const Plat f = plat(*job, 0);
  expectAretesConservees(A, B, f, 2e-6f);
  // The flat apex: where the first and last generatrices meet.
  const t_vect2 u = difference2d(f.b[0], f.a[0]);
  const t_vect2 v = difference2d(f.b[n - 1], f.a[n - 1]);
  const t_vect2 w = difference2d(f.b[0], f.b[n - 1]);
  // Solves b[0] + t u = b[n-1] + s v for t. Taking the cross product of both sides with v removes
  // s, leaving t = (w x v) / (u x v). The first and last generatrices must not be parallel in the
  // flat, or the divisor would be zero.
  const float t = produitVectoriel2d(w, v) / produitVectoriel2d(u, v);
  const t_vect2 apex = somme2d(f.b[0], multScalaire2d(u, t));
  for (int j = 0; j < n; ++j) {
    SCOPED_TRACE(j);
    EXPECT_NEAR(dist(apex, f.a[j]), s0, 1e-4f);
    EXPECT_NEAR(dist(apex, f.b[j]), s1, 1e-4f);
  }
  const float angle = std::fabs(angleVecteurs2d(difference2d(apex, f.a[0]), difference2d(apex, f.a[n - 1])));
  const float dt = theta / (n - 1);
  // A chord between neighbours on the parallel at distance s measures 2 s sin(alpha) sin(dt / 2).
  // Laid flat at radius s it spans 2 asin(sin(alpha) sin(dt / 2)), where s cancels, so both seam
  // lines open by the same angle. Here there are 60 such steps of dt = 0.02.
  const float exact = (n - 1) * 2.0f * std::asin(std::sin(alpha) * std::sin(dt / 2.0f));
  EXPECT_NEAR(angle, exact, 1e-4f);
  // The chords lose a little against the arcs: Θ sin α within that.
  EXPECT_NEAR(angle, theta * std::sin(alpha), theta * dt * dt / 24.0f + 1e-4f);
}

TEST_F(Developpement, TwoLinesOfTwoNodesGiveAQuadrilateralOfTheSameEdges) {
  // The four corners do not lie in one plane, so a flat copy cannot keep all six distances between
  // them. The five edges of the two triangles are kept and checked; the other diagonal, A0 to B1,
  // changes and is left out.
  const Ligne A{{0, 0, 0}, {1, 0.1f, 0.3f}};
  const Ligne B{{0.1f, 0.8f, 0.2f}, {0.9f, 1.0f, -0.1f}};
  const auto job = developper(maillage({{A, B}}));
  ASSERT_EQ(job->GetNb_laizes(), 1);
  const t_ImageBase& L = *job->GetLaize(0);
  ASSERT_EQ(L.Count(), 5);  // B0, A0, A1, B1, B0
  const auto d = [&](int i, int j) { return dist(L.get_XY(i), L.get_XY(j)); };
  EXPECT_NEAR(d(0, 1), dist(B[0], A[0]), 1e-6f);
  EXPECT_NEAR(d(1, 2), dist(A[0], A[1]), 1e-6f);
  EXPECT_NEAR(d(2, 3), dist(A[1], B[1]), 1e-6f);
  EXPECT_NEAR(d(3, 4), dist(B[1], B[0]), 1e-6f);
  EXPECT_NEAR(d(0, 2), dist(B[0], A[1]), 1e-6f);  // the diagonal laid first
  EXPECT_EQ(L.get_XY(0), L.get_XY(4));
}

TEST_F(Developpement, APointedPanelStartsOffTheTip) {
  const int n = 11;
  Ligne A, B;
  for (int j = 0; j < n; ++j) {
    const float x = 0.1f * j;
    // Both lines start at the origin and spread by x, so the first cross edge has no length, and a
    // triangle built on it would have no direction to start from. The development opens it by
    // 0.00001, as checked below.
    A.push_back({x, -0.5f * x, 0.2f * x * x});
    B.push_back({x, 0.5f * x, 0.2f * x * x});
  }
  const auto job = developper(maillage({{A, B}}));
  ASSERT_EQ(job->GetNb_laizes(), 1);
  const Plat f = plat(*job, 0);
  EXPECT_NEAR(dist(f.a[0], f.b[0]), 0.00001f, 1e-7f);
  for (int j = 0; j < n; ++j) {
    // An edge of zero length can lead to a division by zero, so the first check is simply that no
    // NaN or infinity spread from the tip along the strip.
    EXPECT_TRUE(std::isfinite(f.a[j].x) && std::isfinite(f.a[j].y) && std::isfinite(f.b[j].x));
  }
  // Away from the tip the strip keeps its edges, within the step off it.
  for (int j = 2; j < n; ++j) {
    SCOPED_TRACE(j);
    EXPECT_NEAR(dist(f.a[j - 1], f.a[j]), dist(A[j - 1], A[j]), 3e-5f);
    EXPECT_NEAR(dist(f.a[j], f.b[j]), dist(A[j], B[j]), 3e-5f);
  }
}

// A line that stays on one point (a panel side of no length) fans the other
// line from it: every triangle is laid with its own edges, so the panel's
// flat area is the fan's 3D area; also when the other line starts on the
// point too.
TEST_F(Developpement, ALineOnOnePointFansTheOtherFromIt) {
  const int n = 9;
  const t_vect3 pointe{0, 1, 0.5f};
  for (const bool depuisLaPointe : {false, true}) {
    SCOPED_TRACE(depuisLaPointe);
    Ligne A;
    // Adds a tenth node lying on the point itself, so that the first triangle has no area and the
    // fan must start from a fully collapsed edge.
    if (depuisLaPointe) A.push_back(pointe);
    for (int j = 0; j < n; ++j) {
      const float t = -0.6f + 1.2f * static_cast<float>(j) / (n - 1);
      A.push_back({2 * std::sin(t), 0.3f * t, 2 * std::cos(t) - 1});
    }
    // The point is repeated once per node of A, since the two lines of a panel must hold the same
    // number of nodes.
    const Ligne B(A.size(), pointe);
    double aire3d = 0;
    for (std::size_t j = 1; j < A.size(); ++j) {
      // Half the norm of the cross product is the area of one triangle of the fan. A first node on
      // the point contributes 0, so the same sum serves both passes.
      aire3d += 0.5 * normeVect3(produitVectoriel3d(difference3d(pointe, A[j - 1]), difference3d(pointe, A[j])));
    }
    const auto job = developper(maillage({{A, B}}));
    ASSERT_EQ(job->GetNb_laizes(), 1);
    const t_ImageBase& L = *job->GetLaize(0);
    // The absolute value is taken because only the size of the area is tested here. The tolerance
    // is relative, one part in ten thousand of the fan.
    EXPECT_NEAR(std::fabs(L.CalcSurface()), aire3d, 1e-4 * aire3d);
    const Plat f = plat(*job, 0);
    ASSERT_EQ(f.a.size(), A.size());
    for (std::size_t j = 1; j < A.size(); ++j) {
      SCOPED_TRACE(j);
      EXPECT_NEAR(dist(f.a[j - 1], f.a[j]), dist(A[j - 1], A[j]), 3e-5f);
      EXPECT_NEAR(dist(f.a[j], f.b[j]), dist(A[j], B[j]), 3e-5f);
    }
  }
}

TEST_F(Developpement, ZonesNameTheirPanelsAndTheNumbersRunOn) {
  const auto l = [](float y) { return essai_bandes::segment({0, y, 0}, {1, y, 0}, 3); };
  auto m = maillage({{l(0), l(1), l(2)}, {l(3), l(4)}});
  m->info_Panneaux() = {"Z0", "Z1"};
  int appels = 0;
  t_mizaplat* vu = nullptr;
  // The event is set on the mesh before the job takes it over. It runs once per panel and is
  // handed the job itself, whose address stays the same when its unique_ptr is returned.
  m->SetProgressEvent([&](t_mizaplat& p_job) {
    ++appels;
    vu = &p_job;
  });
  const auto job = developper(std::move(m));
  ASSERT_EQ(job->GetNb_laizes(), 3);
  EXPECT_EQ(appels, 3);
  EXPECT_EQ(vu, job.get());
  const std::pair<const char*, int> attendus[] = {{"Z0", 1}, {"Z0", 2}, {"Z1", 3}};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(job->GetLaize(k)->identificateur(), attendus[k].first);
    EXPECT_EQ(job->GetLaize(k)->numero(), attendus[k].second);
  }
  // Developing again appends, numbered from 1 again.
  job->Developpe(kSeuil);
  EXPECT_EQ(job->GetNb_laizes(), 6);
  EXPECT_EQ(job->GetLaize(3)->numero(), 1);

  // No zone, no panel; a zone of one line neither.
  EXPECT_EQ(developper(std::make_unique<t_3dAdevelopper>())->GetNb_laizes(), 0);
  EXPECT_EQ(developper(maillage({{l(0)}}))->GetNb_laizes(), 0);
  // After two runs the valid indices are 0 to 5, so 6 and -1 are just outside and give null
  // instead of throwing.
  EXPECT_EQ(job->GetLaize(6), nullptr);
  EXPECT_EQ(job->GetLaize(-1), nullptr);
}

// ---------------------------------------------------------------------------
// Dressing the panel

// A plane panel, lines from the foot up running +x: line 0 (seam nodes
// 0 .. n-1) bowed down, line 1 (n .. 2n-1) straight.
class PanneauPlan : public Developpement {
 protected:
  static constexpr int n = 21;
  PanneauPlan() {
    for (int j = 0; j < n; ++j) {
      const float x = 2.0f * j / (n - 1);
      // Half a sine wave: 0 at both ends and 0.2 deep at x = 1, which is node 10 = n / 2, the
      // middle node declared for the seam.
      bas.push_back({x, -0.2f * std::sin(pi * x / 2.0f), 0.0f});
      haut.push_back({x, 1.0f, 0.0f});
    }
  }
  std::unique_ptr<t_3dAdevelopper> mesh() {
    auto m = maillage({{bas, haut}});
    // Each index is followed by its node type, in the order start, end, middle, first for the
    // lower seam (0, 20, 10) and then for the upper one (21, 41, 31).
    m->info_coutures().Ajouter(0, 0, n - 1, 0, n / 2, 0, n, 0, 2 * n - 1, 0, n + n / 2, 0);
    // c is a copy, so its changes reach the mesh only through SetInfoCouture. A new record has
    // both seams absent and no overlap; only the lower seam is switched on, which leaves the upper
    // one out of the seam treatments.
    t_infoCouture c = m->info_coutures().GetInfoCouture(0);
    c.couture1Presente = true;
    c.recouvrement1 = 0.01f;
    m->info_coutures().SetInfoCouture(0, c);
    return m;
  }
  Ligne bas, haut;
};

TEST_F(PanneauPlan, BroadseamRemovalPutsABowedSeamOnTheLineBetweenItsCorners) {
  for (const bool redresser : {false, true}) {
    SCOPED_TRACE(redresser);
    auto m = mesh();
    m->SetRemoveBroadseams(redresser);
    const auto job = developper(std::move(m));
    const t_ImageBase& L = *job->GetLaize(0);
    // The lower seam runs from panel point 1 to point n.
    EXPECT_EQ(L.points_coutures().point1_bas, 1);
    EXPECT_EQ(L.points_coutures().point2_bas, n);
    EXPECT_EQ(L.points_coutures().pointmid_bas, 1 + n / 2);
    const t_vect2 A = L.get_XY(1);
    const t_vect2 B = L.get_XY(n);
    float ecartMax = 0.0f;
    for (int k = 2; k < n; ++k) {
      const t_vect2 P = L.get_XY(k);
      // The cross product divided by the chord's length is the distance from P to the line through
      // the corners, whatever the panel's frame. Its largest value is the bow left in the seam:
      // 0.2 at the middle node, or nearly 0 once straightened.
      ecartMax = std::max(ecartMax, std::fabs(produitVectoriel2d(difference2d(A, B), difference2d(A, P))) /
                                        dist(A, B));
    }
    if (redresser) {
      EXPECT_LT(ecartMax, 1e-5f);
    } else {
      EXPECT_NEAR(ecartMax, 0.2f, 1e-3f);
    }
    // The upper seam, absent, keeps its points.
    EXPECT_NEAR(dist(L.get_XY(n + 1), L.get_XY(2 * n)), 2.0f, 1e-5f);
  }
}

TEST_F(PanneauPlan, MarkingFollowsTheSeamsAndTheZones) {
  struct Cas {
    bool double_;
    int nbZones;  // the panel's zone is the first; more zones make it not the last
    bool ok1, ok2;
    bool surCouture2;
  };
  const Cas cas[] = {
      {false, 1, true, false, true},   // single marking at seam 2 in the first zone
      {true, 1, false, false, false},  // first and last zone: neither
      {true, 2, false, true, false},   // first, not last: marking 2 only
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.double_);
    SCOPED_TRACE(c.nbZones);
    auto m = mesh();
    // A zone of no lines produces no panel, yet it counts as a zone, so the first one is no longer
    // the last.
    if (c.nbZones == 2) m->ajout_infozones(0);
    m->SetdoubleNumerotation(c.double_);
    const auto job = developper(std::move(m));
    const t_ImageBase& L = *job->GetLaize(0);
    const t_indice_points_coutures& pc = L.points_coutures();
    EXPECT_EQ(L.MarquageOk(), c.ok1);
    EXPECT_EQ(L.Marquage2Ok(), c.ok2);
    // A point and a second one for direction place the marking along a seam: the upper seam for
    // the single marking, the lower seam in double mode. The second marking, looked at only in
    // double mode, takes the upper seam.
    EXPECT_EQ(L.indicePosMarquage(), c.surCouture2 ? pc.point1_haut : pc.point1_bas);
    EXPECT_EQ(L.indiceDirMarquage(), c.surCouture2 ? pc.point2_haut : pc.point2_bas);
    if (c.double_) {
      EXPECT_EQ(L.indicePosMarquage2(), pc.point1_haut);
    }
  }
}

TEST_F(PanneauPlan, DoubleOverlapComesFromTheUpperSeam) {
  for (const bool double2 : {false, true}) {
    auto m = mesh();
    t_infoCouture c = m->info_coutures().GetInfoCouture(0);
    c.doubleRecou1 = true;
    c.doubleRecou2 = double2;
    c.doubleRecouLongueur = 0.3f;
    c.recouvrement2 = 0.02f;
    m->info_coutures().SetInfoCouture(0, c);
    const auto job = developper(std::move(m));
    // The lower seam's flag is on in both passes and must not be enough. The length and width stay
    // 0 until the upper seam's flag is set; the width is then that seam's own overlap, 0.02, and
    // not the lower seam's 0.01.
    EXPECT_FLOAT_EQ(job->GetLaize(0)->DoubleRecouLongueur(), double2 ? 0.3f : 0.0f);
    EXPECT_FLOAT_EQ(job->GetLaize(0)->DoubleRecouLargeur(), double2 ? 0.02f : 0.0f);
  }
}

TEST_F(PanneauPlan, AnOverlapWhoseStartWasNeverLaidIsReportedAndStillLaid) {
  auto m = mesh();
  auto recous = std::make_unique<t_liste_recouvrement>();
  t_recouvrement r;
  // The mesh holds seam nodes 0 to 41, so 99 is never met while the panel is laid and its position
  // keeps the not-found mark. Nodes 5 and 9 lie on the lower seam and are found.
  r.indiceDebut = 99;  // no node of the panel
  r.indiceMilieu = 5;
  r.indiceFin = 9;
  r.Valeur = 0.02f;
  recous->ajouter(r);
  m->liste_liste_recouvrement().SetListeRecouvrement(0, std::move(recous));
  const auto job = developper(std::move(m));
  // Exactly one message for the whole panel. The text names the three indices of the record, which
  // is how a user can trace the faulty overlap.
  ASSERT_EQ(dialogues.calls().size(), 1u);
  EXPECT_EQ(dialogues.calls()[0].text, "erreur debut - deb=99 - mid=5 - fin=9");
  const t_recouvrement lu = job->maillage().liste_liste_recouvrement().GetListeRecouvrement(0).GetRecouvrement(0);
  EXPECT_EQ(lu.Vect2Debut, kPositionNonTrouvee);
  EXPECT_NE(lu.Vect2Milieu, kPositionNonTrouvee);
  EXPECT_NE(lu.Vect2Fin, kPositionNonTrouvee);
  const t_ImageBase& L = *job->GetLaize(0);
  int traces = 0;
  // The comparison adds 1 for each point carrying the seam allowance label, so traces counts the
  // points laid for the overlap in spite of its missing start.
  for (int k = 0; k < L.Count(); ++k) traces += L.get_point(k).ElemIdent.texte() == "SeamAllowance";
  EXPECT_GT(traces, 1);
  // Without overlaps asked for, nothing is laid nor reported.
  auto sans = mesh();
  auto liste = std::make_unique<t_liste_recouvrement>();
  liste->ajouter(r);
  sans->liste_liste_recouvrement().SetListeRecouvrement(0, std::move(liste));
  sans->SetposeRecouvrement(false);
  const auto job2 = developper(std::move(sans));
  EXPECT_EQ(dialogues.calls().size(), 1u);
  // Back to the bare outline of 43 points, with the count of messages still at the one from the
  // first job.
  EXPECT_EQ(job2->GetLaize(0)->Count(), 2 * n + 1);
}

TEST_F(PanneauPlan, HemsAndOutlineTracesOnTheUpperSeam) {
  auto m = mesh();
  droitFil(*m, n, 2 * n - 1);
  auto modifs = std::make_unique<t_liste_postModifPanneau>();
  // Three records for the same panel: a hem on the upper seam, an outline trace on the lower one,
  // and a margin whose start node 77 does not exist. The last must be reported without stopping
  // the first two. Indices and types come in the order start, end, middle, then the action and its
  // width.
  modifs->Ajouter(n, 0, 2 * n - 1, 0, n + n / 2, 0, kActionOurletAvecTrace, 0.03f);
  modifs->Ajouter(0, 0, n - 1, 0, n / 2, 0, kActionTraceContour, 0.05f);
  modifs->Ajouter(77, 0, n - 1, 0, n / 2, 0, kActionMargeTraces, 0.05f);
  EXPECT_EQ(m->liste_liste_PostModifPanneau().SetListePostModif(0, std::move(modifs)), nullptr);
  const auto job = developper(std::move(m));
  ASSERT_EQ(dialogues.calls().size(), 1u);
  EXPECT_EQ(dialogues.calls()[0].text, "Dev. error - start=77 - mid=10 - end=20");
  const t_ImageBase& L = *job->GetLaize(0);
  int ourlet = 0, trace = 0;
  for (int k = 0; k < L.Count(); ++k) {
    ourlet += L.get_point(k).ElemIdent.texte() == "Hemming";
    trace += L.get_point(k).ElemIdent.texte() == "OutlineDrawing";
  }
  EXPECT_GT(ourlet, 0);
  EXPECT_GT(trace, 0);
  // The hem moved the upper seam out by its width; the grain line still runs
  // along it, on +X.
  const t_vect2 g = difference2d(L.get_XY(L.IdDroitFil1()), L.get_XY(L.IdDroitFil2()));
  EXPECT_NEAR(g.y, 0.0f, 1e-4f);
  EXPECT_GT(g.x, 1.9f);
}

TEST_F(Developpement, ExtremityNodesCloseThePanelOutsideTheStrip) {
  const Ligne A = essai_bandes::segment({0, 0, 0}, {2, 0, 0}, 5);
  const Ligne B = essai_bandes::segment({0, 1, 0}, {2, 1, 0}, 5);
  auto m = maillage({{A, B}});
  // Start side: a node out past x = 0; end side: two out past x = 2.
  const t_vect3 debut{-0.3f, 0.5f, 0.0f};
  const t_vect3 fin1{2.2f, 0.3f, 0.0f}, fin2{2.2f, 0.7f, 0.0f};
  auto e0 = std::make_unique<t_liste_Infopoint>();
  // The third argument, 4, comes out as the Mode of panel point 1 below, which shows that an
  // extremity node carries its own attributes into the panel.
  e0->Ajouter_element(m->Ajouter_Noeud_extremites(debut), 1, 4, 0, 0);
  auto e1 = std::make_unique<t_liste_Infopoint>();
  e1->Ajouter_element(m->Ajouter_Noeud_extremites(fin1), 1, 1, 0, 0);
  e1->Ajouter_element(m->Ajouter_Noeud_extremites(fin2), 1, 1, 0, 0);
  // The order matters: a panel takes its start line first and its end line second. Swapped, the
  // single node would be laid at the far end of the strip.
  m->Ajouter_Maille_extremites(std::move(e0));
  m->Ajouter_Maille_extremites(std::move(e1));
  droitFil(*m, 0, 4);
  const auto job = developper(std::move(m));
  const t_ImageBase& L = *job->GetLaize(0);
  // B0, start node, A0..A4, end nodes, B4..B0.
  ASSERT_EQ(L.Count(), 1 + 1 + 5 + 2 + 5);
  EXPECT_EQ(L.get_point(1).Mode, 4);
  const std::vector<t_vect3> attendus{B[0], debut, A[0], A[1], A[2], A[3], A[4], fin1, fin2,
                                      B[4], B[3], B[2], B[1], B[0]};
  for (int k = 0; k < L.Count(); ++k) {
    SCOPED_TRACE(k);
    const t_vect2 v = L.RepereLaizeToRepereVoile(L.get_XY(k));
    EXPECT_NEAR(v.x, attendus[static_cast<std::size_t>(k)].x, 1e-5f);
    EXPECT_NEAR(v.y, attendus[static_cast<std::size_t>(k)].y, 1e-5f);
  }
}

TEST_F(Developpement, SeamToSeamPlusPairAdjustsTheOutlineAndTheRecordedPositions) {
  // Lower seam: seam nodes 0 .. 4 on y = 0; upper seam: 5 .. 9 on y = 1.
  const Ligne A = essai_bandes::segment({0, 0, 0}, {2, 0, 0}, 5);
  const Ligne B = essai_bandes::segment({0, 1, 0}, {2, 1, 0}, 5);
  for (const bool arque : {false, true}) {
    SCOPED_TRACE(arque);
    auto m = maillage({{A, B}});
    // The lower seam's end is adjusted to a model bowed by 0.1 (or straight);
    // the upper one's to a straight model.
    m->info_SeamToSeamPlus().Ajouter(0, 0, 4, 0, 5, 0, 9, 0);
    // The second record has the two seams in the opposite roles, so each seam is adjusted with the
    // other as its reference.
    m->info_SeamToSeamPlus().Ajouter(5, 0, 9, 0, 0, 0, 4, 0);
    for (const t_vect2& q : std::vector<t_vect2>{{0, 0}, {1, arque ? 0.1f : 0.0f}, {2, 0}}) {
      // The model is added through GetInfo, which gives access to the stored record itself, so the
      // polygon stays in the mesh.
      m->info_SeamToSeamPlus().GetInfo(0).PolyAPlat.Ajouter(q);
    }
    for (const t_vect2& q : std::vector<t_vect2>{{0, 0}, {1, 0}, {2, 0}}) m->info_SeamToSeamPlus().GetInfo(1).PolyAPlat.Ajouter(q);
    // An overlap record names the lower seam's ends and middle.
    auto recous = std::make_unique<t_liste_recouvrement>();
    t_recouvrement r;
    r.indiceDebut = 0;
    r.indiceMilieu = 2;
    r.indiceFin = 4;
    recous->ajouter(r);
    m->liste_liste_recouvrement().SetListeRecouvrement(0, std::move(recous));
    // With overlaps off nothing is drawn, so the panel keeps its 2 x 5 + 1 = 11 points. The start,
    // middle and end positions are recorded all the same, which is what the end of this test
    // relies on.
    m->SetposeRecouvrement(false);
    const auto job = developper(std::move(m));
    const t_ImageBase& L = *job->GetLaize(0);
    ASSERT_EQ(L.Count(), 11);
    // Panel points 1 .. 5 are the lower seam: its middle left the chord.
    const t_vect2 P1 = L.get_XY(1), P3 = L.get_XY(3), P5 = L.get_XY(5);
    // The distance of the middle point from the chord through the seam's ends: close to the 0.1 of
    // the bowed model, or nearly 0 with the straight one.
    const float fleche = std::fabs(produitVectoriel2d(difference2d(P1, P5), difference2d(P1, P3))) / dist(P1, P5);
    if (arque) {
      EXPECT_GT(fleche, 0.09f);
    } else {
      EXPECT_LT(fleche, 1e-5f);
    }
    // The recorded positions moved with the points.
    const t_recouvrement lu = job->maillage().liste_liste_recouvrement().GetListeRecouvrement(0).GetRecouvrement(0);
    // Distances between the recorded positions are compared, not coordinates, so the check holds
    // in whatever frame they are expressed. Positions left as they were before the bow would give
    // a shorter start-to-middle distance.
    EXPECT_NEAR(dist(lu.Vect2Debut, lu.Vect2Milieu), dist(P1, P3), 1e-5f);
    EXPECT_NEAR(dist(lu.Vect2Fin, lu.Vect2Milieu), dist(P5, P3), 1e-5f);
  }
}

// ---------------------------------------------------------------------------
// A mesh that breaks what the producers promise

TEST_F(Developpement, AMeshThatNamesWhatItLacksFailsBeforeAnyPanel) {
  // The cases below start from lines of three nodes; the two-node line serves only to break the
  // equal count within a panel.
  const Ligne l3 = essai_bandes::segment({0, 0, 0}, {1, 0, 0}, 3);
  const Ligne l2 = essai_bandes::segment({0, 1, 0}, {1, 1, 0}, 2);
  struct Cas {
    const char* quoi;
    std::function<std::unique_ptr<t_3dAdevelopper>()> faire;
    const char* message;
  };
  const Cas cas[] = {
      {"lines of unequal length", [&] { return maillage({{l3, l3}, {l3, l2}}); }, "hold 3 and 2 nodes"},
      {"lines of one node", [&] { return maillage({{Ligne{{0, 0, 0}}, Ligne{{0, 1, 0}}}}); }, "hold 1 and 1"},
      {"a zone past the lines",
       [&] {
         auto m = maillage({{l3, l3}});
         m->ajout_infozones(2);
         return m;
       },
       "zone 1 needs seam lines 2 to 3"},
      {"a negative zone",
       [&] {
         auto m = maillage({});
         m->ajout_infozones(-1);
         return m;
       },
       "counts -1"},
      {"a reference past the seam nodes",
       [&] {
         auto m = maillage({{l3, l3}});
         auto l = std::make_unique<t_liste_Infopoint>();
         for (int j : {0, 1, 40}) l->Ajouter_element(j, 1, 1, 0, 0);
         // The second line of the added zone is valid, so the only fault is node 40 in the line
         // before it. The two real lines give 3 + 3 = 6 seam nodes.
         auto l2 = std::make_unique<t_liste_Infopoint>();
         for (int j : {0, 1, 2}) l2->Ajouter_element(j, 1, 1, 0, 0);
         m->Ajouter_Maille_coutures(std::move(l));
         m->Ajouter_Maille_coutures(std::move(l2));
         m->ajout_infozones(2);
         return m;
       },
       "panel 1: seam line 2 names node 40 at position 2, of 6 seam nodes"},
      {"an extremity reference past the extremity nodes",
       [&] {
         auto m = maillage({{l3, l3}});
         auto e = std::make_unique<t_liste_Infopoint>();
         e->Ajouter_element(0, 1, 1, 0, 0);
         m->Ajouter_Maille_extremites(std::move(e));
         return m;
       },
       "extremity line 0 names node 0"},
      {"a grain-line node past the nodes",
       [&] {
         auto m = maillage({{l3, l3}});
         // Index 6 is the first one past the nodes 0 to 5. The message counts grain-line nodes
         // from 1, so the second entry appears as node 2.
         droitFil(*m, 0, 6);
         return m;
       },
       "grain-line node 2 is node 6 of 6 seam nodes"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.quoi);
    // Building the job accepts the faulty mesh; the error is raised by Developpe. Constructing it
    // outside the try block keeps the two apart.
    t_mizaplat job(c.faire());
    try {
      job.Developpe(kSeuil);
      ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // Several cases have a sound first zone, so a count of 0 shows that the whole mesh is checked
    // before the first panel is laid.
    EXPECT_EQ(job.GetNb_laizes(), 0);
  }
  EXPECT_THROW(t_mizaplat(nullptr), std::invalid_argument);
}

// ---------------------------------------------------------------------------
// Mesh lines, searches and copies

TEST(MaillageADevelopper, ReferencesOutsideALineAreTheDefault) {
  t_liste_Infopoint l;
  l.Ajouter_element(7, 3, 5, 0.5f, 0.25f);
  // Inserted before the existing element, so the line reads 2, 7. Setting index 5 then appends 9,
  // and removing the first leaves 7, 9, which is why removing index 2 must throw.
  l.Inserer_element(0, 2, 1, 1, 0, 0);
  EXPECT_EQ(l.GetInfopoint(1), (t_infoPoint{7, 3, 5, 0.5f, 0.25f}));
  for (int i : {-1, 2, 100}) EXPECT_EQ(l.GetInfopoint(i), (t_infoPoint{0, 1, 1, 0.0f, 0.0f}));
  l.SetInfopoint(5, {9, 1, 1, 0, 0});  // past the end: appended
  EXPECT_EQ(l.Count(), 3);
  l.Supprimer_element(0);
  EXPECT_EQ(l.GetInfopoint(0).num, 7);
  EXPECT_THROW(l.Supprimer_element(2), std::out_of_range);

  t_mat_infoPoint mat;
  // Asking for the length of a line that does not exist gives 0, whereas reading an element of it
  // throws. A single line is more lenient and returns the default for a bad index.
  EXPECT_EQ(mat.GET_count(0), 0);
  mat.Ajouter(std::make_unique<t_liste_Infopoint>(l));
  EXPECT_EQ(mat.GET_count(0), 2);
  EXPECT_EQ(mat.GET_count(1), 0);
  EXPECT_EQ(mat.GET_count(-1), 0);
  EXPECT_EQ(mat.GetInfopoint(0, 1).num, 9);
  EXPECT_THROW(mat.GetInfopoint(0, 2), std::out_of_range);
  EXPECT_THROW(mat.GetInfopoint(1, 0), std::out_of_range);
  const t_mat_infoPoint copie(mat);
  mat.Supprimer(0);
  EXPECT_EQ(copie.GET_count(0), 2);
}

TEST(MaillageADevelopper, NodeSearchesKeepTheFirstOfEqualNodes) {
  t_3dAdevelopper m;
  // Four of the five nodes are exactly 1 from the origin and one internal node is 0.5 away.
  // Starting the internal search at index 2 skips both internal nodes, which leaves ties to be
  // settled by order.
  m.Ajouter_Noeud_coutures({1, 0, 0});   // seam 0
  m.Ajouter_Noeud_coutures({-1, 0, 0});  // seam 1, as near
  m.Ajouter_Noeud_extremites({0, 1, 0});
  m.Ajouter_Noeud_interne({0, -1, 0}, {0, 0, 1});
  m.Ajouter_Noeud_interne({0, 0, 0.5f}, {0, 0, 1});
  struct Cas {
    bool c, e, i;
    int debC, debE, debI;
    int indice, type;
    t_vect3 position;
  };
  const Cas cas[] = {
      {true, true, true, 0, 0, 2, 0, 0, {1, 0, 0}},     // seam before extremity before internal
      {true, true, true, -5, -1, -1, 1, 2, {0, 0, 0.5f}},  // negative starts count as 0
      {false, true, true, 0, 0, 2, 0, 1, {0, 1, 0}},
      {true, false, false, 1, 0, 0, 1, 0, {-1, 0, 0}},  // from the start index
      {false, false, true, 0, 0, 5, 0, 0, {0, 0, 0}},   // a start past the list: nothing searched
      {false, false, false, 0, 0, 0, 0, 0, {0, 0, 0}},
  };
  for (const Cas& c : cas) {
    // Set to a value no search returns, so the checks prove that both outputs are written. A
    // search that finds nothing still writes index 0 and type 0, with a zero position.
    int indice = -7, type = -7;
    const t_vect3 p = m.RechercheNoeudLePlusProche({0, 0, 0}, c.c, c.e, c.i, c.debC, c.debE, c.debI, indice, type);
    EXPECT_EQ(indice, c.indice);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(p, c.position);
  }

  auto ligne = std::make_unique<t_liste_Infopoint>();
  ligne->Ajouter_element(0, 1, 1, 0, 0);
  ligne->Ajouter_element(1, 1, 1, 0, 0);
  m.Ajouter_Maille_coutures(std::move(ligne));
  float d = -1.0f;
  // Both nodes are sqrt(1 + 9) away from (0, 3, 0), and the first in the line wins. The result is
  // a position in the line, not a seam node number, though the two coincide here.
  EXPECT_EQ(m.iNoeud_plus_proche({0, 3, 0}, 0, d), 0);
  EXPECT_FLOAT_EQ(d, std::sqrt(10.0f));
  EXPECT_EQ(m.iNoeud_plus_proche({-0.5f, 0, 0}, 0, d), 1);
  EXPECT_FLOAT_EQ(d, 0.5f);
  EXPECT_THROW(m.iNoeud_plus_proche({0, 0, 0}, 1, d), std::out_of_range);
  m.Ajouter_Maille_coutures(std::make_unique<t_liste_Infopoint>());
  // An existing line without nodes gives -1, unlike a line that does not exist, which throws.
  EXPECT_EQ(m.iNoeud_plus_proche({0, 0, 0}, 1, d), -1);
  EXPECT_EQ(m.noeud(0, kNoeudExtremite), (t_vect3{0, 1, 0}));
  EXPECT_THROW(m.noeud(1, kNoeudExtremite), std::out_of_range);
  EXPECT_THROW(m.noeud(0, 3), std::out_of_range);
}

TEST(MaillageADevelopper, APointLiesBetweenTwoLinesAlongTheirWholeStrip) {
  // The second line climbs from y = 1 to y = 1.5, so at x = 2 the strip ends at y = 1.25: 1.1 is
  // inside and 1.4 outside. A test on a plain bounding box would accept both.
  auto m = maillage({{essai_bandes::segment({0, 0, 0}, {4, 0, 0}, 5), essai_bandes::segment({0, 1, 0}, {4, 1.5f, 0}, 5)}});
  struct Cas {
    t_vect3 p;
    bool dedans;
  };
  const Cas cas[] = {
      {{0.2f, 0.5f, 7.0f}, true},   // near the start, off the plane: only XY counts
      {{3.9f, 0.2f, 0.0f}, true},   // near the end
      {{2.0f, 1.1f, 0.0f}, true},
      {{2.0f, 1.4f, 0.0f}, false},
      {{-0.1f, 0.5f, 0.0f}, false},
      {{4.1f, 0.5f, 0.0f}, false},
  };
  for (const Cas& c : cas) EXPECT_EQ(m->PtEntreLesMailles(c.p, 0, 1), c.dedans) << c.p.x << " " << c.p.y;
  EXPECT_THROW(m->PtEntreLesMailles({0, 0, 0}, 0, 2), std::out_of_range);
}

TEST(MaillageADevelopper, ACopyKeepsEveryOptionTheSplitZoneAndTheProgressEvent) {
  auto m = maillage({{essai_bandes::segment({0, 0, 0}, {1, 0, 0}, 2), essai_bandes::segment({0, 1, 0}, {1, 1, 0}, 2)}});
  int zone = 0;
  int appels = 0;
  m->SetposeRecouvrement(false);
  m->SetMarkToCross(true);
  m->SetCrossSize(0.01f);
  m->SetlissageYarns(true);
  m->SetlissageYarnsHautePrecision(true);
  // The four numeric settings from here have different values, so a copy that mixed up two of the
  // fields would fail.
  m->SetcoeffLissage1(0.1f);
  m->SetcoeffLissage2(0.2f);
  m->SetminimumYarnLength(0.3f);
  m->SetmaxNodeSpacingOnPasses(0.4f);
  m->SetAllowFiberPathToStopInTheMiddleOfAPanel(true);
  m->SetdoubleNumerotation(true);
  m->SetZoneRefendue(true);
  m->SetRefZoneRefendue(&zone);
  m->SetRemoveBroadseams(true);
  m->SetProgressEvent([&](t_mizaplat&) { ++appels; });
  m->SetForceUtilisationContourAvecMarge(true);
  m->SetModeExportCST(true);
  m->info_Panneaux().push_back("Z");
  auto recous = std::make_unique<t_liste_recouvrement>();
  recous->ajouter({});
  m->liste_liste_recouvrement().SetListeRecouvrement(0, std::move(recous));

  const t_3dAdevelopper c(*m);
  EXPECT_FALSE(c.poseRecouvrement());
  EXPECT_TRUE(c.MarkToCross());
  EXPECT_FLOAT_EQ(c.CrossSize(), 0.01f);
  EXPECT_TRUE(c.lissageYarns());
  EXPECT_TRUE(c.lissageYarnsHautePrecision());
  EXPECT_FLOAT_EQ(c.coeffLissage1(), 0.1f);
  EXPECT_FLOAT_EQ(c.coeffLissage2(), 0.2f);
  EXPECT_FLOAT_EQ(c.minimumYarnLength(), 0.3f);
  EXPECT_FLOAT_EQ(c.maxNodeSpacingOnPasses(), 0.4f);
  EXPECT_TRUE(c.AllowFiberPathToStopInTheMiddleOfAPanel());
  EXPECT_TRUE(c.doubleNumerotation());
  EXPECT_TRUE(c.ZoneRefendue());
  // The split zone is held by address: the copy points at the same object, which must outlive both
  // meshes.
  EXPECT_EQ(c.RefZoneRefendue(), &zone);
  EXPECT_TRUE(c.RemoveBroadseams());
  EXPECT_TRUE(c.ForceUtilisationContourAvecMarge());
  EXPECT_TRUE(c.ModeExportCST());
  EXPECT_EQ(c.info_Panneaux(), std::vector<std::string>{"Z"});
  EXPECT_EQ(c.Noeuds_coutures().Count(), 4);
  // The copy's lists are its own.
  m->liste_liste_recouvrement().GetListeRecouvrement(0).vider();
  EXPECT_EQ(c.liste_liste_recouvrement().GetListeRecouvrement(0).Count(), 1);

  // The panels of a copied mesh are split-zone panels; the event fires.
  t_mizaplat job(std::make_unique<t_3dAdevelopper>(c));
  job.Developpe(kSeuil);
  // Two lines make one panel, hence one call. The event has passed through two mesh copies by now
  // and still reaches the same counter.
  EXPECT_EQ(appels, 1);
  EXPECT_TRUE(job.GetLaize(0)->PanneauZoneRefendue());
  EXPECT_EQ(job.GetLaize(0)->RefZoneRefendue(), &zone);

  // A copied job has its own mesh and panels, and no development polygons.
  t_mizaplat copie(job);
  EXPECT_EQ(copie.GetNb_laizes(), 1);
  EXPECT_NE(copie.GetLaize(0), job.GetLaize(0));
  EXPECT_EQ(copie.GetLaize(0)->Count(), job.GetLaize(0)->Count());
  EXPECT_NE(&copie.maillage(), &job.maillage());
  EXPECT_EQ(copie.GetPolyDeveloppement(0), nullptr);
}

TEST(MaillageADevelopper, RecordListsReplaceFreeOrHandBack) {
  t_liste_liste_recouvrement lr;
  auto a = std::make_unique<t_liste_recouvrement>();
  a->ajouter({});
  // The index given is not kept: on an empty list, 3 stores the record at index 0.
  lr.SetListeRecouvrement(3, std::move(a));  // past the end: appended
  ASSERT_EQ(lr.Count(), 1);
  lr.SetListeRecouvrement(0, std::make_unique<t_liste_recouvrement>());
  EXPECT_EQ(lr.GetListeRecouvrement(0).Count(), 0);
  EXPECT_THROW(lr.SetListeRecouvrement(0, nullptr), std::invalid_argument);

  t_liste_liste_postModifPanneau lp;
  auto premiere = std::make_unique<t_liste_postModifPanneau>();
  premiere->Ajouter(1, 0, 2, 1, 3, 0, 4, 0.5f);
  // Kept to recognise the object after ownership has moved: the list handed back must be the one
  // stored, not a copy of it.
  const t_liste_postModifPanneau* adresse = premiere.get();
  EXPECT_EQ(lp.SetListePostModif(0, std::move(premiere)), nullptr);
  auto rendue = lp.SetListePostModif(0, std::make_unique<t_liste_postModifPanneau>());
  ASSERT_EQ(rendue.get(), adresse);
  const t_postModifPanneau r = rendue->GetPostModif(0);
  EXPECT_EQ(r.indiceFin, 2);
  EXPECT_EQ(r.typeFin, 1);
  EXPECT_EQ(r.action, 4);
  EXPECT_FLOAT_EQ(r.param1, 0.5f);
  EXPECT_EQ(r.posDeb, kPositionNonTrouvee);
  EXPECT_EQ(r.posMid, kPositionNonTrouvee);

  t_liste_info_coutures lc;
  // The six indices all differ, so a value stored in the wrong field would show. The last pair, 6
  // and type 1, is the middle of the second seam.
  lc.Ajouter(1, 0, 2, 0, 3, 0, 4, 1, 5, 1, 6, 1);
  const t_infoCouture c = lc.GetInfoCouture(0);
  EXPECT_EQ(c.indiceMid2, 6);
  EXPECT_EQ(c.typeMid2, 1);
  EXPECT_FALSE(c.couture1Presente);
  EXPECT_FLOAT_EQ(c.recouvrement2, 0.0f);

  t_liste_info_seamToSeamPlus ls;
  ls.Ajouter(1, 0, 2, 0, 3, 1, 4, 1);
  ls.GetInfo(0).PolyAPlat.Ajouter({1, 2});
  const t_liste_info_seamToSeamPlus copie(ls);
  // Emptying the source's polygon must leave the copy's point in place, so copying the list also
  // copies each model.
  ls.GetInfo(0).PolyAPlat.vider();
  EXPECT_EQ(copie.GetInfo(0).PolyAPlat.Count(), 1);
  EXPECT_EQ(copie.GetInfo(0).IndiceMaille1Ref, 4);
  EXPECT_EQ(copie.GetInfo(0).TypeNoeudMaille1Ref, 1);
}

TEST(MaillageADevelopper, InternalLinesAndMarks) {
  t_3dAdevelopper m;
  // Nodes and lines are added through the interface and the results are read back from the mesh
  // behind it.
  t_interfaceMaillageADevelopper& port = m;
  EXPECT_EQ(port.Ajouter_Noeud_interne({0, 0, 0}, {0, 0, 1}), 0);
  EXPECT_EQ(port.Ajouter_Noeud_interne({1, 0, 0}, {0, 0, 1}), 1);
  port.Ajouter_Maille_interne({{0, 3, 1, 0, 0}, {1, 3, 5, 0.1f, 0.2f}}, "SocketLine", {100, 100, 100}, 0.0f, -10.0f);
  ASSERT_EQ(m.mailles_internes().Count(), 1);
  EXPECT_EQ(m.mailles_internes().GetInfopoint(0, 1), (t_infoPoint{1, 3, 5, 0.1f, 0.2f}));
  EXPECT_EQ(m.Ident_Mailles_internes()[0], "SocketLine");
  EXPECT_FLOAT_EQ(m.prolonge_mailles_internes()[0], -10.0f);

  t_polygone_3d un;
  un.ajouter({0, 0, 0});
  // A polygon of one point gives no direction for a mark, so nothing is added even with the flag
  // on. The next call has two points but the flag off, and adds nothing either; the node count
  // stays at 2.
  port.Ajouter_MailleMarquage(un, {0, 0, 1}, "Mark_Sk", true);
  t_polygone_3d deux(un);
  deux.ajouter({0, 2, 0});
  port.Ajouter_MailleMarquage(deux, {0, 0, 1}, "Mark_Sk", false);
  EXPECT_EQ(m.noeuds_internes_count(), 2);
  port.Ajouter_MailleMarquage(deux, {0, 0, 1}, "Mark_Sk", true);
  ASSERT_EQ(m.noeuds_internes_count(), 4);
  // The mark is laid along the polygon's first segment, from (0, 0, 0) towards (0, 2, 0), with its
  // nodes 0.01 and 0.02 from the start.
  EXPECT_NEAR(m.noeuds_internes()[2].y, 0.01f, 1e-7f);
  EXPECT_NEAR(m.noeuds_internes()[3].y, 0.02f, 1e-7f);
  EXPECT_EQ(m.mailles_internes().GetInfopoint(1, 0), (t_infoPoint{2, 3, 1, 0, 0}));
  EXPECT_EQ(m.Ident_Mailles_internes()[1], "Mark_Sk");
  EXPECT_EQ(m.couleur_mailles_internes()[1], (t_coulRGB{100, 100, 100}));

  // The lines' labels and widths and the nodes' normals are kept in lists parallel to the lines
  // and nodes, so they must be emptied together or later additions would pair up wrongly.
  m.ViderElementsInternes();
  EXPECT_EQ(m.noeuds_internes_count(), 0);
  EXPECT_EQ(m.normales_noeuds_internes().Count(), 0);
  EXPECT_EQ(m.mailles_internes().Count(), 0);
  EXPECT_TRUE(m.Ident_Mailles_internes().empty());
  EXPECT_EQ(m.width_mailles_internes().Count(), 0);

  t_liste_reels row;
  row.Ajouter(0.01f);
  row.Ajouter(0.02f);
  m.ajout_infoRecou(row);
  // The same row is reused with one more value, so the second row has three values where the first
  // had two: rows may differ in length.
  row.Ajouter(0.03f);
  m.ajout_infoRecou(row);
  EXPECT_EQ(m.info_recouvrement().nbLignes(), 2);
  EXPECT_FLOAT_EQ(m.info_recouvrement().GET_valeur(1, 2), 0.03f);
}

TEST(MaillageADevelopper, AMeshLineWritesItsNodesAsOneDxfPolyline) {
  testsupport::TempFolder dossier;
  const std::filesystem::path f = dossier.path() / "ligne.dxf";
  t_liste_vect3 noeuds;
  for (const t_vect3& p : std::vector<t_vect3>{{0, 0, 0}, {1, 2, 3}, {4, 5, 6.5f}}) noeuds.ajouter(p);
  t_liste_Infopoint l;
  // The references are out of order on purpose: the polyline must follow the line (2, 0, 1), not
  // the order in which the nodes are stored.
  for (int j : {2, 0, 1}) l.Ajouter_element(j, 1, 1, 0, 0);
  l.EcrireDansFichierDXF(f, -1, noeuds);
  // The scene's polyline report serves here too.
  const std::filesystem::path script = std::filesystem::path(SAIL_TEST_DATA_DIR).parent_path().parent_path().parent_path() /
                                       "scene" / "tests" / "data" / "polylignes_dxf.py";
  const auto rapport = testsupport::lignesRapportPython(script, f, dossier.path() / "rapport.txt");
  ASSERT_FALSE(rapport.empty());
  // Tested before the number of report lines, since without ezdxf the report holds only this
  // marker and the next assertion would fail instead of skipping.
  if (rapport.front() == "NOEZDXF") GTEST_SKIP() << "ezdxf is missing";
  ASSERT_EQ(rapport.size(), 3u);
  EXPECT_EQ(rapport[0], "AUDIT\t0");
  EXPECT_NE(rapport[1].find("\t3\t4.000000 5.000000 6.500000 0.000000 0.000000 0.000000 1.000000 2.000000 3.000000"),
            std::string::npos)
      << rapport[1];
  EXPECT_EQ(rapport[2], "END");
  // A reference past the nodes leaves the file as it was.
  const std::string avant = testsupport::readAll(f);
  // Only nodes 0 to 2 exist. The call must throw without having touched the file, so the
  // references have to be checked before it is opened for writing.
  l.Ajouter_element(3, 1, 1, 0, 0);
  EXPECT_THROW(l.EcrireDansFichierDXF(f, -1, noeuds), std::out_of_range);
  EXPECT_EQ(testsupport::readAll(f), avant);

  t_3dAdevelopper m;
  for (const t_vect3& p : noeuds) m.Ajouter_Noeud_coutures(p);
  t_polygone_3d poly;
  // The same rule for the polygon: it stays empty on a bad reference, not filled with the three
  // good nodes that come first.
  EXPECT_THROW(l.RemplirPolygoneNoeudsCoutures(m, poly), std::out_of_range);
  EXPECT_EQ(poly.Count(), 0);
  l.Supprimer_element(3);
  l.RemplirPolygoneNoeudsCoutures(m, poly);
  ASSERT_EQ(poly.Count(), 3);
  EXPECT_EQ(poly[0], (t_vect3{4, 5, 6.5f}));
}

TEST(MaillageADevelopper, TheDevelopedOutlineAndTheJobsPanels) {
  t_ContourDeveloppe c;
  // Of the three coordinate sets, the last is the one Get_poly2dContourAPlat returns. Insertion at
  // 0 and the append give the order 7, 4, 1, with flat points (2, 2), (1, 1), (3, 3).
  c.Ajoute(4, kNoeudCouture, {1, 2, 3}, {0, 0}, {1, 1});
  c.Insere(0, 7, kNoeudExtremite, {0, 0, 0}, {0, 0}, {2, 2});
  c.SetPoint(9, {1, kNoeudCouture, {}, {}, {3, 3}});  // past the end: appended
  ASSERT_EQ(c.Count(), 3);
  EXPECT_EQ(c.GetPoint(0).indice, 7);
  EXPECT_EQ(c.GetPoint(1).coord3d, (t_vect3{1, 2, 3}));
  const t_polygone_2d p = c.Get_poly2dContourAPlat();
  ASSERT_EQ(p.Count(), 3);
  EXPECT_EQ(p[0], (t_vect2{2, 2}));
  EXPECT_EQ(p[2], (t_vect2{3, 3}));
  c.supprimer(0);
  EXPECT_EQ(c.GetPoint(0).indice, 4);

  // Without CreePolyDev no development polygon is kept.
  t_mizaplat job(maillage({{essai_bandes::segment({0, 0, 0}, {1, 0, 0}, 2), essai_bandes::segment({0, 1, 0}, {1, 1, 0}, 2)}}));
  job.Developpe(kSeuil);
  EXPECT_EQ(job.NbPolyDeveloppement(), 0);
  EXPECT_EQ(job.GetPolyDeveloppement3D(0), nullptr);
  // Importing stores a copy of the panel, with the same number of points at another address.
  // AjouterLaize takes over the panel it is given and ignores null, so four panels offered or
  // developed leave three in the job.
  job.importer_laize(*job.GetLaize(0));
  job.AjouterLaize(std::make_unique<t_ImageBase>());
  job.AjouterLaize(nullptr);
  ASSERT_EQ(job.Nb_laizes(), 3);
  EXPECT_NE(job.GetLaize(1), job.GetLaize(0));
  EXPECT_EQ(job.GetLaize(1)->Count(), job.GetLaize(0)->Count());
  EXPECT_EQ(job.GetLaize(2)->Count(), 0);
}

}  // namespace

}  // namespace kv_mizaplat_test
