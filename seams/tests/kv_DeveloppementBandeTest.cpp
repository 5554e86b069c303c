// The luff sleeve's flattening: strips developed through the surface's port,
// and the sleeve's "Socket" panel made by the real development.

#include "seams/flatten/kv_DeveloppementBande.h"

#include "BandesEssai.h"
#include "geometry/vectors/VectorMath.h"
#include "scene/elements/kv_Elements_3D.h"
#include "surface/sleeve/kv_fourreau.h"
#include "surface/tests/kv_fourreauEssai.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace kv_developpement_bande_test {

namespace {

// Two lines of a cylinder strip, the first node of each with mode 4 as the
// sleeve gives them.
t_bandeADevelopper bandeCylindre(int n) {
  t_bandeADevelopper b;
  for (const float z : {0.0f, 0.5f}) {
    std::vector<t_noeudADevelopper> l;
    for (const t_vect3& p : essai_bandes::sectionCylindre(1.0f, z, 0.0f, 1.0f, n)) l.push_back({p, 1, l.empty() ? 4 : 1});
    b.lignes.push_back(l);
  }
  b.infozones = {2};
  return b;
}

TEST(DeveloppementBande, AStripComesBackAsItsFirstFlatPanel) {
  const int n = 9;
  const t_bandeADevelopper b = bandeCylindre(n);
  t_developpementBande dev;
  const auto p = dev.developper(b, kSeuilAngleExtremitesCoutures);
  ASSERT_NE(p, nullptr);
  // Node (1, 0), line 0, line 1 backwards.
  ASSERT_EQ(p->Count(), 2 * n + 1);
  const auto& L = dynamic_cast<const t_panneauPlatDeveloppe&>(*p).laize();
  EXPECT_EQ(L.get_point(1).Mode, 4);
  EXPECT_EQ(L.get_point(2 * n).Mode, 4);
  for (int j = 1; j < n; ++j) {
    EXPECT_NEAR(distance2d(p->point(j), p->point(j + 1)), distance3d(b.lignes[0][j - 1].point, b.lignes[0][j].point),
                1e-6f);
  }
  EXPECT_NEAR(distance2d(p->point(0), p->point(1)), 0.5f, 1e-6f);

  // The port's translation moves the points by the amounts given.
  const t_vect2 avant = p->point(3);
  p->Translation(-0.7f, 0.25f);
  EXPECT_NEAR(p->point(3).x, avant.x - 0.7f, 1e-6f);
  EXPECT_NEAR(p->point(3).y, avant.y + 0.25f, 1e-6f);
  p->set_identificateur("Socket");
  const auto copie = p->copie();
  p->set_X(3, 100.0f);
  EXPECT_EQ(copie->identificateur(), "Socket");
  EXPECT_NEAR(copie->point(3).x, avant.x - 0.7f, 1e-6f);
  EXPECT_THROW(p->point(2 * n + 1), std::out_of_range);

  // The display mesh: every node, a row a line, facets between them.
  const auto filaire = dev.exporterMaillage(b);
  EXPECT_EQ(filaire->get_Noeuds().Count(), 2 * n);
  EXPECT_EQ(filaire->get_Mailles().Count(), 2);
  EXPECT_EQ(filaire->get_facettes().Count(), 2 * (n - 1));

  // No zone, no panel; a broken strip says so.
  t_bandeADevelopper vide = b;
  vide.infozones.clear();
  EXPECT_EQ(dev.developper(vide, kSeuilAngleExtremitesCoutures), nullptr);
  t_bandeADevelopper cassee = b;
  cassee.lignes[1].pop_back();
  EXPECT_THROW(dev.developper(cassee, kSeuilAngleExtremitesCoutures), std::invalid_argument);
}

TEST(DeveloppementBande, TheSleevesFairingBecomesTheSocketPanel) {
  using namespace essai_fourreau;
  constexpr float W = 4.0f, H = 6.0f;
  VoileEssai voile{W, H, true};
  t_developpementBande dev;
  voile.dev = &dev;
  t_fourreau f{&voile};
  definir(f.carenage(), {{1, 1, 0.5f, 0.4f, 0.0f}, {1, 1, 5.5f, 0.4f, 0.0f}}, H);
  t_interfacePanneauPlat* p = f.carenage().panneau();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->identificateur(), "Socket");
  const int n = f.carenage().Polygone3d().Count();
  ASSERT_EQ(p->Count(), 2 * n + 1);
  // The strip between the fairing line (0.4 from the luff) and the luff lies
  // flat on the mould: it comes back as a 0.4 by 6 rectangle, its first
  // point (the tack) moved to x = -(0.4 + 0.3).
  EXPECT_NEAR(p->point(0).x, -0.7f, 1e-4f);
  EXPECT_NEAR(p->point(0).y, 0.0f, 1e-4f);
  const t_vect2 tete = p->point(n + 1);  // the head of the luff
  EXPECT_NEAR(distance2d(p->point(0), tete), H, 1e-3f);
  for (int j = 1; j <= n; ++j) {
    SCOPED_TRACE(j);
    const t_vect2 q = p->point(j);
    const t_vect2 luff = p->point(2 * n + 1 - j);
    EXPECT_NEAR(distance2d(q, luff), 0.4f, 2e-3f);
  }
  ASSERT_NE(f.Maillage_fourreau(), nullptr);
  EXPECT_GT(f.Maillage_fourreau()->get_facettes().Count(), 0);
}

}  // namespace

}  // namespace kv_developpement_bande_test
