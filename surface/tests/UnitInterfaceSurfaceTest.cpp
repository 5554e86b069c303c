#include "surface/patch/UnitInterfaceSurface.h"

#include "PatchesEssai.h"
#include "scene/elements/kv_Elements_3D.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace essai;

void attendreProche(const t_vect3& obtenu, const D3& attendu, double tol, const std::string& quoi) {
  EXPECT_NEAR(obtenu.x, attendu.x, tol) << quoi;
  EXPECT_NEAR(obtenu.y, attendu.y, tol) << quoi;
  EXPECT_NEAR(obtenu.z, attendu.z, tol) << quoi;
}

// The grid point (row, column) as a double vector.
D3 G(const t_patch& p, int r, int c) { return d3(p.pointGrille(r, c)); }

TEST(t_patch, AbstractSlotsRaiseTheTypedError) {
  t_patch p(3);
  EXPECT_EQ(p.id(), 3);
  const std::function<void()> appels[] = {
      [&] { p.construireCoinsContour(); },
      [&] { p.construireContour(); },
      [&] { p.Surface(0, 0); },
      [&] { p.SurfaceDbl(0, 0); },
      [&] { p.calculNormale(0, 0); },
      [&] { p.CoinsContour(); },
      [&] { p.genererMaillage(2, 2, kSansMarge, kSansMarge, kSansMarge, kSansMarge, false, {}); },
  };
  for (const auto& appel : appels) EXPECT_THROW(appel(), EOperationAbstraite);
  // A failed build leaves no mesh behind.
  EXPECT_EQ(p.tailleMaillageForS(), 0);
  EXPECT_TRUE(p.triangles().empty());
}

TEST(t_patch, ContoursAreBuiltOnceAndKept) {
  PatchAnalytique p(0, rectangle(2, 3));
  const t_polygone_3d& coins = p.CoinsContour();
  ASSERT_EQ(coins.Count(), 8);
  EXPECT_EQ(&p.CoinsContour(), &coins);
  EXPECT_EQ(p.CoinsContour().Count(), 8) << "not filled twice";
  EXPECT_EQ(p.Contour().Count(), 41);
  EXPECT_FLOAT_EQ(p.distanceCarreAuCentre({1.5f, 1, 2}), 4.0f);
}

TEST(t_patch, FewerThanTwoPointsIsRefused) {
  PatchAnalytique p(0, rectangle(1, 1));
  EXPECT_THROW(p.genererMaillage(1, 5, kSansMarge, kSansMarge, kSansMarge, kSansMarge, false, {}),
               std::invalid_argument);
  EXPECT_THROW(p.genererMaillageOld(5, 1, kSansMarge, kSansMarge, kSansMarge, kSansMarge, false, {}),
               std::invalid_argument);
}

TEST(t_patch, GridSizesAndMarginTriangles) {
  struct Cas {
    int nS, nT;
    bool B, H, Gm, D;
    int R, C, marges, milieuS, milieuT;
  };
  const Cas cas[] = {
      {2, 2, false, false, false, false, 2, 2, 0, 1, 1},
      {2, 2, true, true, true, true, 4, 4, 16, 2, 2},
      {5, 4, true, false, false, false, 6, 4, 6, 3, 2},
      {5, 4, false, true, false, false, 6, 4, 6, 3, 2},
      {5, 4, false, false, true, false, 5, 5, 8, 2, 2},
      {5, 4, false, false, false, true, 5, 5, 8, 2, 2},
      {6, 3, true, false, true, false, 7, 4, 2 * (3 + 6 - 1), 4, 2},
      {3, 3, false, false, false, false, 3, 3, 0, 2, 2},
  };
  for (const Cas& c : cas) {
    const std::string quoi = std::to_string(c.nS) + "x" + std::to_string(c.nT) + " B" + std::to_string(c.B) + " H" +
                             std::to_string(c.H) + " G" + std::to_string(c.Gm) + " D" + std::to_string(c.D);
    PatchAnalytique p(7, rectangle(1, 1));
    p.genererMaillage(c.nS, c.nT, marge(c.B, 0.1f), marge(c.H, 0.1f), marge(c.Gm, 0.1f), marge(c.D, 0.1f), false, {});
    EXPECT_EQ(p.tailleMaillageForS(), c.R) << quoi;
    EXPECT_EQ(p.tailleMaillageForT(), c.C) << quoi;
    EXPECT_EQ(p.vertex().size(), static_cast<std::size_t>(c.R * c.C)) << quoi;
    ASSERT_EQ(p.triangles().size(), static_cast<std::size_t>(2 * (c.R - 1) * (c.C - 1))) << quoi;
    ASSERT_EQ(p.trianglesInverse().size(), p.triangles().size()) << quoi;
    int marges = 0;
    for (std::size_t i = 0; i < p.triangles().size(); ++i) {
      const t_triangleSurface& t = p.triangles()[i];
      marges += t.isTriangleMarge;
      EXPECT_EQ(t.numero, static_cast<int>(i)) << quoi;
      EXPECT_EQ(t.idPatch, 7) << quoi;
      EXPECT_EQ(p.trianglesInverse()[i].isTriangleMarge, t.isTriangleMarge) << quoi;
    }
    EXPECT_EQ(marges, c.marges) << quoi;
    EXPECT_EQ(p.indexMiddle_s(), c.milieuS) << quoi;
    EXPECT_EQ(p.indexMiddle_t(), c.milieuT) << quoi;
  }
}

TEST(t_patch, TrianglesOfACellAndTheOtherDiagonal) {
  auto p = patchMaille(rectangle(1, 1), 3, 4);
  const int C = 4;
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 3; ++c) {
      const int k = r * (C - 1) + c;
      const t_triangleSurface& a = p->triangles()[2 * k];
      const t_triangleSurface& b = p->triangles()[2 * k + 1];
      EXPECT_EQ(a.vertex[0], &p->pointGrille(r, c));
      EXPECT_EQ(a.vertex[1], &p->pointGrille(r + 1, c));
      EXPECT_EQ(a.vertex[2], &p->pointGrille(r, c + 1));
      EXPECT_EQ(b.vertex[0], &p->pointGrille(r + 1, c + 1));
      EXPECT_EQ(b.vertex[1], &p->pointGrille(r, c + 1));
      EXPECT_EQ(b.vertex[2], &p->pointGrille(r + 1, c));
      const t_triangleSurface& ia = p->trianglesInverse()[2 * k];
      const t_triangleSurface& ib = p->trianglesInverse()[2 * k + 1];
      EXPECT_EQ(ia.vertex[2], &p->pointGrille(r + 1, c + 1));
      EXPECT_EQ(ib.vertex[2], &p->pointGrille(r, c));
      EXPECT_EQ(ia.neighbours[0], nullptr);
      // Edges, centre and the other diagonal's corners.
      const D3 K0 = d3(*a.vertex[0]), K1 = d3(*a.vertex[1]), K2 = d3(*a.vertex[2]);
      attendreProche(a.edges[0], K1 - K0, 1e-6, "edge 0");
      attendreProche(a.edges[1], K2 - K1, 1e-6, "edge 1");
      attendreProche(a.edges[2], K0 - K2, 1e-6, "edge 2");
      attendreProche(a.edges2inversee, K2 - K0, 1e-6, "edge 2 reversed");
      attendreProche(a.centreGravite, (1.0 / 3) * (K0 + K1 + K2), 1e-6, "centre");
    }
  }
}

// Every link is returned across the same edge index, along the same two
// corners, and only the border edges have none.
TEST(t_patch, NeighbourLinksAreSymmetricWithEqualIndices) {
  struct Cas {
    const char* quoi;
    Fonction f;
    int nS, nT;
    bool marges;
  };
  const Cas cas[] = {
      {"plane 2x2", rectangle(1, 1), 2, 2, false},
      {"cylinder 6x5", cylindre(2, 1.2, 3), 6, 5, false},
      {"sphere 7x8 with margins", sphere(3, 0.8, 1.0), 7, 8, true},
  };
  for (const Cas& c : cas) {
    PatchAnalytique p(0, c.f);
    const auto m = marge(c.marges, 0.2f);
    p.genererMaillage(c.nS, c.nT, m, m, m, m, false, {});
    const int R = p.tailleMaillageForS(), C = p.tailleMaillageForT();
    int bords = 0;
    for (t_triangleSurface& t : p.triangles()) {
      for (int k = 0; k < 3; ++k) {
        const t_triangleSurface* v = t.neighbours[k];
        if (v == nullptr) {
          ++bords;
          continue;
        }
        EXPECT_EQ(v->neighbours[k], &t) << c.quoi << " triangle " << t.numero << " edge " << k;
        EXPECT_EQ(v->vertex[k], t.vertex[(k + 1) % 3]) << c.quoi << " triangle " << t.numero << " edge " << k;
        EXPECT_EQ(v->vertex[(k + 1) % 3], t.vertex[k]) << c.quoi << " triangle " << t.numero << " edge " << k;
      }
    }
    EXPECT_EQ(bords, 2 * (R - 1) + 2 * (C - 1)) << c.quoi;
  }
}

TEST(t_patch, NormalsFollowTheParameterOrientation) {
  struct Cas {
    const char* quoi;
    Fonction f;
  };
  const Cas cas[] = {
      {"plane", plan({0, 0, 0}, {0, 2, 0}, {3, 0, 1})},
      {"cylinder", cylindre(2, 1.5, 3)},
      {"cone", cone(1, 0.3, 1.2, 2)},
      {"sphere", sphere(2, 1.0, 1.4)},
  };
  for (const Cas& c : cas) {
    PatchAnalytique p(0, c.f);
    const int nS = 6, nT = 5;
    p.genererMaillage(nS, nT, kSansMarge, kSansMarge, kSansMarge, kSansMarge, false, {});
    for (int r = 0; r < nS - 1; ++r) {
      for (int col = 0; col < nT - 1; ++col) {
        const D3 n = p.normale((r + 0.5) / (nS - 1), (col + 0.5) / (nT - 1));
        for (int i = 0; i < 2; ++i) {
          const t_triangleSurface& t = p.triangles()[2 * (r * (nT - 1) + col) + i];
          EXPECT_NEAR(norm(d3(t.normal)), 1.0, 1e-6) << c.quoi;
          EXPECT_GT(dot(d3(t.normal), n), 0.9) << c.quoi << " cell " << r << "," << col << " triangle " << i;
        }
      }
    }
  }
}

// A plane: the margins continue the rectangle and the corners close it.
TEST(t_patch, MarginsOfAPlaneExtendItsRectangle) {
  // s along y (height 2), t along x (width 3).
  PatchAnalytique p(0, rectangle(2, 3));
  const float wB = 0.1f, wH = 0.2f, wG = 0.3f, wD = 0.4f;
  const int nS = 7, nT = 4;
  p.genererMaillage(nS, nT, marge(true, wB), marge(true, wH), marge(true, wG), marge(true, wD), false, {});
  const int R = nS + 2, C = nT + 2;
  for (int r = 0; r < R; ++r) {
    for (int c = 0; c < C; ++c) {
      const double y = r == 0 ? -wB : (r == R - 1 ? 2 + wH : 2.0 * (r - 1) / (nS - 1));
      const double x = c == 0 ? -wG : (c == C - 1 ? 3 + wD : 3.0 * (c - 1) / (nT - 1));
      attendreProche(p.pointGrille(r, c), {x, y, 0}, 2e-6, "grid " + std::to_string(r) + "," + std::to_string(c));
    }
  }
}

// The foot margin leaves along the first interior step that turns less than
// 60 degrees from the column's foot-to-head chord, searched only with more
// than four rows.
TEST(t_patch, FootMarginDirectionSearch) {
  // Columns along y with a hook at the foot: V(0) sits just below V(1) and
  // 0.1 off the surface, so that V(0) - V(1) is nearly square to the chord.
  auto crochet = [](int nS) {
    const double delta = 1.0 / (nS - 1);
    return [delta](double s, double t) {
      if (s >= delta - 1e-12) return D3{t, s, 0};
      const double a = s / delta;
      return D3{t, (delta - 0.003) + a * 0.003, 0.1 * (1 - a)};
    };
  };
  struct Cas {
    const char* quoi;
    int nS;
    int k;  // the row the direction is taken from
  };
  const Cas cas[] = {
      {"4 rows: row 1 without the test", 4, 1},
      {"5 rows: the search stops at row nS - 3", 5, 2},
      {"8 rows: the first step under 60 degrees", 8, 2},
  };
  for (const Cas& c : cas) {
    PatchAnalytique p(0, crochet(c.nS));
    const float w = 0.5f;
    p.genererMaillage(c.nS, 3, marge(true, w), kSansMarge, kSansMarge, kSansMarge, false, {});
    for (int j = 0; j < 3; ++j) {
      const D3 d = unit(G(p, 1, j) - G(p, 1 + c.k, j));
      attendreProche(p.pointGrille(0, j), G(p, 1, j) + w * d, 1e-6, std::string(c.quoi) + " column " + std::to_string(j));
    }
  }
}

// A foot whose ends nearly meet (an almost closed cylinder here) takes
// margin directions square to the line between them.
TEST(t_patch, DegenerateFootMarginIsSquareToIt) {
  // About the z axis, radius shrinking upwards so the columns lean inwards;
  // the foot's ends lie 0.0005 apart.
  const double theta = 2 * std::numbers::pi - 0.0005;
  const Fonction f = cone(1, 0.5, theta, 1);
  const int nS = 6, nT = 9;
  const float w = 0.2f;
  PatchAnalytique neuf(0, f), ancien(0, f);
  neuf.genererMaillage(nS, nT, marge(true, w), kSansMarge, kSansMarge, kSansMarge, false, {});
  ancien.genererMaillageOld(nS, nT, marge(true, w), kSansMarge, kSansMarge, kSansMarge, false, {});
  const D3 q = unit(G(neuf, 1, nT - 1) - G(neuf, 1, 0));
  for (int j = 0; j < nT; ++j) {
    const D3 m = G(neuf, 0, j) - G(neuf, 1, j);
    EXPECT_NEAR(dot(m, q), 0, 1e-5) << "column " << j;
    EXPECT_NEAR(norm(m), w, 1e-5) << "column " << j;
  }
  // At a quarter turn the column leans along the foot's line: the older
  // builder keeps that lean.
  const int quart = 2;
  const D3 m = G(ancien, 0, quart) - G(ancien, 1, quart);
  EXPECT_GT(std::abs(dot(m, q)), 0.05);
  attendreProche(ancien.pointGrille(0, quart),
                 G(ancien, 1, quart) + w * unit(G(ancien, 1, quart) - G(ancien, 2, quart)), 1e-6, "older builder");
}

TEST(t_patch, HeadMarginDirections) {
  struct Cas {
    const char* quoi;
    Fonction f;
    bool vecteurCommun;
    D3 vecteur;
    bool ancien;
  };
  const D3 diagonale{1, 1, 0};
  const Cas cas[] = {
      {"plane", rectangle(2, 3), false, {}, false},
      {"plane, shared vector", rectangle(2, 3), true, diagonale, false},
      {"plane, shared vector ignored by the older builder", rectangle(2, 3), true, diagonale, true},
      {"cylinder", cylindre(2, 1, 3), false, {}, false},
      {"cone to a point", cone(1, 0, 1.5, 2), false, {}, false},
  };
  const int nS = 5, nT = 4;
  const float w = 0.25f;
  for (const Cas& c : cas) {
    PatchAnalytique p(0, c.f);
    if (c.ancien) {
      p.genererMaillageOld(nS, nT, kSansMarge, marge(true, w), kSansMarge, kSansMarge, c.vecteurCommun, f3(c.vecteur));
    } else {
      p.genererMaillage(nS, nT, kSansMarge, marge(true, w), kSansMarge, kSansMarge, c.vecteurCommun, f3(c.vecteur));
    }
    for (int j = 0; j < nT; ++j) {
      const std::string quoi = std::string(c.quoi) + " column " + std::to_string(j);
      const D3 tete = G(p, nS - 1, j);
      const D3 d = unit(tete - G(p, nS - 2, j));
      D3 e = j == 0 ? G(p, nS - 1, 0) - G(p, nS - 1, 1) : tete - G(p, nS - 1, j - 1);
      if (c.vecteurCommun && !c.ancien) e = c.vecteur;
      // A head collapsed to a point: the row below gives the direction.
      if (norm(e) < 1e-8) e = G(p, nS - 2, nT - 1) - G(p, nS - 2, 0);
      e = unit(e);
      const D3 m = G(p, nS, j) - tete;
      EXPECT_NEAR(norm(m), w, 1e-6) << quoi;
      EXPECT_NEAR(dot(m, e), 0, 1e-6) << quoi;
      EXPECT_GT(dot(m, d), 0) << quoi;
      // In the plane of e and d.
      EXPECT_NEAR(dot(m, cross(e, d)), 0, 1e-6) << quoi;
    }
  }
  // On the plane the shared diagonal tilts the margin off the columns.
  PatchAnalytique p(0, rectangle(2, 3));
  p.genererMaillage(nS, nT, kSansMarge, marge(true, w), kSansMarge, kSansMarge, true, f3(diagonale));
  attendreProche(p.pointGrille(nS, 1), G(p, nS - 1, 1) + w * unit(D3{-1, 1, 0}), 1e-6, "tilted");
}

// Straightening of a side margin near the head: a last margin point that
// turns back (reversal) or jumps aside (more than 30 degrees and five times
// the previous step) continues the previous step instead.
TEST(t_patch, SideMarginStraighteningNearTheHead) {
  // x = t with the last row sheared: its t-direction is (1, k, 0).
  auto cisaille = [](double k) {
    return [k](double s, double t) { return D3{t, s + (s > 0.999 ? k * t : 0), 0}; };
  };
  struct Cas {
    const char* quoi;
    double k;
    bool haut;
    bool ancien;
    bool redresse;
  };
  const Cas cas[] = {
      {"reversal, head margin", 5, true, false, true},
      {"reversal, no head margin", 5, false, false, false},
      {"reversal, no head margin, older builder", 5, false, true, true},
      {"jump aside, head margin", -5, true, false, true},
      {"jump aside, no head margin", -5, false, false, false},
  };
  const int nS = 8, nT = 3;
  const float w = 1.0f;
  for (const Cas& c : cas) {
    PatchAnalytique p(0, cisaille(c.k));
    if (c.ancien) {
      p.genererMaillageOld(nS, nT, kSansMarge, marge(c.haut, 0.1f), marge(true, w), kSansMarge, false, {});
    } else {
      p.genererMaillage(nS, nT, kSansMarge, marge(c.haut, 0.1f), marge(true, w), kSansMarge, false, {});
    }
    const D3 attendu = c.redresse ? D3{-1.0, 1.0, 0} : G(p, nS - 1, 1) + w * unit(G(p, nS - 1, 1) - G(p, nS - 1, 2));
    attendreProche(p.pointGrille(nS - 1, 0), attendu, 1e-5, c.quoi);
    for (int i = 0; i < nS - 1; ++i) attendreProche(p.pointGrille(i, 0), {-1, i / 7.0, 0}, 1e-6, c.quoi);
  }
}

// With a foot margin and more than five rows, the side margins are turned
// square to one direction taken at the head, keeping their width.
TEST(t_patch, SideMarginReaimingWithAFootMargin) {
  // Rows along x whose t-direction turns with s: (1, s / 2, 0).
  const Fonction f = [](double s, double t) { return D3{t, s + 0.5 * s * t, 0}; };
  struct Cas {
    const char* quoi;
    int nS;
    bool bas;
    bool ancien;
    bool reoriente;
  };
  const Cas cas[] = {
      {"foot margin, 8 rows", 8, true, false, true},
      {"no foot margin", 8, false, false, false},
      {"5 rows", 5, true, false, false},
      {"older builder", 8, true, true, false},
  };
  const float w = 0.3f;
  for (const Cas& c : cas) {
    PatchAnalytique p(0, f);
    if (c.ancien) {
      p.genererMaillageOld(c.nS, 4, marge(c.bas, 0.1f), kSansMarge, kSansMarge, marge(true, w), false, {});
    } else {
      p.genererMaillage(c.nS, 4, marge(c.bas, 0.1f), kSansMarge, kSansMarge, marge(true, w), false, {});
    }
    const int r0 = c.bas;
    const int C = p.tailleMaillageForT();
    const D3 tete = G(p, r0 + c.nS - 1, C - 2);
    const D3 a = G(p, r0 + c.nS - 1, C - 1) - tete;
    for (int i = 0; i < c.nS; ++i) {
      const std::string quoi = std::string(c.quoi) + " row " + std::to_string(i);
      const D3 V = G(p, r0 + i, C - 2);
      const D3 m = G(p, r0 + i, C - 1) - V;
      EXPECT_NEAR(norm(m), w, 1e-5) << quoi;
      // On this plane turning square to the head's direction makes every
      // margin parallel to the head's.
      const D3 brut = w * unit(V - G(p, r0 + i, C - 3));
      if (c.reoriente) {
        attendreProche(f3(m), w * unit(a), 1e-5, quoi);
      } else {
        attendreProche(f3(m), brut, 1e-5, quoi);
      }
    }
  }
}

TEST(t_patch, RegeneratingTheMeshDropsTheCurrentTriangle) {
  PatchAnalytique p(0, rectangle(1, 1));
  p.genererMaillage(4, 4, kSansMarge, kSansMarge, kSansMarge, kSansMarge, false, {});
  float d2 = 1e9f;
  ASSERT_TRUE(p.ImAmTheNearestOfLine({0.5f, 0.5f, 1}, {0, 0, 1}, d2));
  ASSERT_NE(p.currentTriangle(), nullptr);
  p.genererMaillage(9, 9, kSansMarge, kSansMarge, kSansMarge, kSansMarge, false, {});
  EXPECT_EQ(p.currentTriangle(), nullptr);
  // A walk with no start tests nothing and fails cleanly.
  bool erreur = false;
  int iterations = 0;
  ptr_triangleSurface t = nullptr;
  const t_vect3 r = p.intersectWithLine2({0.5f, 0.5f, 1}, {0, 0, 1}, 0, erreur, iterations, t);
  EXPECT_TRUE(erreur);
  EXPECT_EQ(iterations, 0);
  EXPECT_EQ(r, (t_vect3{-1, -1, -1}));
}

TEST(comparerDistancesPatch, OrdersByKey) {
  EXPECT_EQ(comparerDistancesPatch({5, 1}, {0, 2}), -1);
  EXPECT_EQ(comparerDistancesPatch({0, 2}, {5, 1}), 1);
  EXPECT_EQ(comparerDistancesPatch({0, 2}, {5, 2}), 0);
}

}  // namespace
