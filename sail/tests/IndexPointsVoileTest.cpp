// The sail's point index gives the model's linear nearest search's answer
// under the reuse distance, on clouds with exact ties, repeated places and
// points just inside and outside the distance.
#include "sail/structure/kv_indexPointsVoile.h"

#include "scene/elements/UnitCSTFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace IndexPointsVoileTest {

// The answer of a scan of the model list in order, with the same bound.
t_CST_PTS* lineaire(t_CST_listeObject& p_liste, const t_vect3& P) {
  float d = 1e10f;
  t_CST_PTS* p = p_liste.RecherchePTSPlusProche(P, d, true, true);
  return p && d <= kDistanceCarreeReutilisation ? p : nullptr;
}

struct Nuage {
  t_CST_listeObject liste;
  t_indexPointsVoile index;
  void ajouter(const t_vect3& P) {
    auto p = std::make_unique<t_CST_PTS>();
    p->Pos = P;
    index.ajouter(p.get());
    liste.AjouterCST(std::move(p));
  }
};

TEST(IndexPointsVoile, AnswersAsTheLinearSearchDoes) {
  std::mt19937 alea(7);
  std::uniform_real_distribution<float> u(-2.0f, 2.0f);
  std::uniform_real_distribution<float> petit(-4e-4f, 4e-4f);
  Nuage n;
  std::vector<t_vect3> places;
  for (int i = 0; i < 3000; ++i) {
    t_vect3 P{u(alea), u(alea), u(alea)};
    // Clusters around earlier points: within, at and past the distance.
    if (i % 3 == 1 && !places.empty()) {
      const t_vect3& Q = places[static_cast<std::size_t>(alea() % places.size())];
      P = {Q.x + petit(alea), Q.y + petit(alea), Q.z + petit(alea)};
    }
    if (i % 50 == 0 && !places.empty()) P = places.back();  // the same place twice: the first wins
    places.push_back(P);
    n.ajouter(P);
  }
  int trouves = 0;
  for (int i = 0; i < 4000; ++i) {
    t_vect3 P = places[static_cast<std::size_t>(alea() % places.size())];
    P = {P.x + petit(alea), P.y + petit(alea), P.z + petit(alea)};
    t_CST_PTS* attendu = lineaire(n.liste, P);
    EXPECT_EQ(n.index.procheDe(P), attendu) << i;
    trouves += attendu != nullptr;
  }
  EXPECT_GT(trouves, 500);
  // Exactly on listed places, and midway between two equally near points.
  for (const t_vect3& P : places) ASSERT_EQ(n.index.procheDe(P), lineaire(n.liste, P));
}

TEST(IndexPointsVoile, TiesAndEdgesOfTheDistance) {
  Nuage n;
  const float r = std::sqrt(kDistanceCarreeReutilisation);
  n.ajouter({1, 0, 0});
  n.ajouter({1 + 2 * 1e-4f, 0, 0});  // a second point as near as the first to their midpoint
  n.ajouter({5, 5, 5});
  n.ajouter({5 + 0.999f * r, 5, 5});
  const t_vect3 cas[] = {{1 + 1e-4f, 0, 0},   {5 + 0.5f * r, 5, 5},  {5 - 0.99f * r, 5, 5},
                         {5 - 1.01f * r, 5, 5}, {1, 0, 2 * r},          {-1, -1, -1},
                         {0, 0, std::numeric_limits<float>::quiet_NaN()}};
  for (const t_vect3& P : cas) EXPECT_EQ(n.index.procheDe(P), lineaire(n.liste, P)) << P.x << " " << P.z;
  EXPECT_EQ(n.index.procheDe({1 + 1e-4f, 0, 0}), n.liste.elements().lire_element(0));
  // A point at a non-finite place is never found, nor does it hide others.
  n.ajouter({std::numeric_limits<float>::infinity(), 0, 0});
  EXPECT_EQ(n.index.procheDe({std::numeric_limits<float>::infinity(), 0, 0}), nullptr);
  EXPECT_EQ(n.index.procheDe({5, 5, 5}), n.liste.elements().lire_element(2));
}

}  // namespace IndexPointsVoileTest
