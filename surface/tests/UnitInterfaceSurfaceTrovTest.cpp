#include "surface/patch/UnitInterfaceSurface.h"

#include "SurfaceEssai.h"
#include "scene/elements/kv_Elements_3D.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <filesystem>
#include <functional>
#include <string>

namespace unit_interface_surface_trov_test {

using namespace essai;

const t_vect3 kEchec{-1, -1, -1};


TEST(t_surface_trov, DefaultsAndAbstractSlots) {
  t_surface_trov s;
  EXPECT_EQ(s.seuilDistanceCarre(), 1.0f);
  EXPECT_EQ(s.distanceMaxPourDiffPanelMoule(), -1.0f);
  EXPECT_EQ(s.nbPatchHorizontaux(), -1);
  EXPECT_EQ(s.nbPatchs(), 0);
  EXPECT_EQ(s.SurfaceMode(), 0);
  EXPECT_EQ(s.typeVisuCourbures(), t_type_visu_courbures::ELIPSE);
  EXPECT_EQ(s.amplituteAffichageCourburesPrincipales(), 1.0f);
  EXPECT_FALSE(s.surfaceIsOk());
  EXPECT_FALSE(s.surfaceBasicForDisplayIsOk());
  EXPECT_EQ(s.currentTriangle(), nullptr);
  EXPECT_EQ(s.parent(), nullptr);
  EXPECT_EQ(s.Definition_surface(), nullptr);

  t_bicubicSurfPoint sp;
  t_polygone_3d poly, support;
  support.ajouter({0, 0, 1});
  t_liste_vect3 points;
  float f = 0;
  int i = 0;
  bool b = false;
  const std::function<void()> abstraites[] = {
      [&] { s.copie(s); },
      [&] { s.GetContour3D(); },
      [&] { s.Getindices_coins(); },
      [&] { s.GetMaillage_skelette(); },
      [&] { s.GetMaillage3D(); },
      [&] { s.get_maillageVerticales(); },
      [&] { s.Coord3D(0, 0, 0); },
      [&] { s.intersection({}, {0, 0, 1}, sp); },
      [&] { s.intersectionContourPlan({}, {}, {}); },
      [&] { s.point_aCondition_perpGu(sp, 1); },
      [&] { s.Surf_Pt_Guindant_a(0.5f, f, i); },
      [&] { s.Surf_Pt_Guindant_a(0.5f); },
      [&] { s.calculNormale(0, 0, 0); },
      [&] { s.cote_z(0, 0, b); },
      [&] { s.remplir_Poly3D_avec_contour_sans_guindant(poly); },
      [&] { s.FillListPointSurface(i, i, points, false); },
      [&] { s.Point_Surface_avec_recouvrement(support, {0, 0, 1}, 1, true); },
  };
  int rang = 0;
  for (const auto& appel : abstraites) EXPECT_THROW(appel(), EOperationAbstraite) << "call " << rang++;

  // The triangle exports of the base write nothing.
  const auto chemin = std::filesystem::temp_directory_path() / "surface_trov_export_test.txt";
  std::filesystem::remove(chemin);
  s.ExportSurfaceTriangle(chemin.string());
  s.ExportSurfaceTriangle2(chemin.string());
  EXPECT_FALSE(std::filesystem::exists(chemin));

  // No patch: every stage fails.
  t_vect3 r;
  ptr_triangleSurface t = nullptr;
  EXPECT_FALSE(s.intersection({0, 0, 1}, {0, 0, -1}, r, t));
  EXPECT_EQ(r, kEchec);
  bool dehors = false;
  EXPECT_EQ(s.Point_SurfaceLePlusProche({0, 0, 1}, {0, 0, -1}, dehors, 1), kEchec);
  EXPECT_TRUE(dehors);
  EXPECT_TRUE(s.surfaceIsOk());
}

TEST(t_surface_trov, ThresholdFromTheSailsFoot) {
  SurfaceEssai s(rectangle(1, 1), 1, 1, 3, 3);
  s.construireSurface();
  EXPECT_EQ(s.seuilDistanceCarre(), 1.0f) << "no definition";
  t_definition_surface_coons definition;
  s.setDefinition_surface(&definition);
  s.construireSurface();
  EXPECT_EQ(s.seuilDistanceCarre(), 1.0f) << "no sail";
  VoileEssai voile({1, 1, 0}, {4, 5, 0});
  definition.setParent(&voile);
  s.construireSurface();
  EXPECT_FLOAT_EQ(s.seuilDistanceCarre(), 25.0f / 10000);
}

TEST(t_surface_trov, PatchesAreLinkedAcrossTheirBorders) {
  const int lignes = 3, colonnes = 2, nS = 4, nT = 5;
  SurfaceEssai s(cylindre(2, 1.2, 3), lignes, colonnes, nS, nT);
  s.construireSurface();
  ASSERT_EQ(s.nbPatchs(), 6);
  EXPECT_THROW(s.GetPatch(6), std::out_of_range);
  int bords = 0;
  for (int i = 0; i < s.nbPatchs(); ++i) {
    for (t_triangleSurface& t : s.GetPatch(i).triangles()) {
      for (int k = 0; k < 3; ++k) {
        const t_triangleSurface* v = t.neighbours[k];
        if (v == nullptr) {
          ++bords;
          continue;
        }
        EXPECT_EQ(v->neighbours[k], &t) << "patch " << i << " triangle " << t.numero << " edge " << k;
        // The shared edge's ends are the same points, if not the same grid.
        EXPECT_EQ(*v->vertex[k], *t.vertex[(k + 1) % 3]) << "patch " << i << " triangle " << t.numero;
        EXPECT_EQ(*v->vertex[(k + 1) % 3], *t.vertex[k]) << "patch " << i << " triangle " << t.numero;
      }
    }
  }
  // Only the outline of the whole surface is left open.
  EXPECT_EQ(bords, 2 * lignes * (nS - 1) + 2 * colonnes * (nT - 1));
}

// Two patches side by side whose borders have different numbers of points.
class SurfaceMalAssortie : public t_surface_trov {
 public:
  void construireSurface() override {
    t_surface_trov::construireSurface();
    f_patch_liste.clear();
    f_patch_liste.push_back(patchMaille(plan({0, 0, 0}, {0, 1, 0}, {1, 0, 0}), 4, 3, 0));
    f_patch_liste.push_back(patchMaille(plan({1, 0, 0}, {0, 1, 0}, {1, 0, 0}), 5, 3, 1));
    f_nbPatchHorizontaux = 2;
  }
};

TEST(t_surface_trov, LinkingPatchesThatDoNotMatchIsRefused) {
  SurfaceMalAssortie s;
  s.construireSurface();
  EXPECT_THROW(s.relierPatchsVoisins(), std::logic_error);
}

// Linked multi-patch fixtures: lines along a tilted normal land on the
// analytic point within the mesh's chord error, patch borders included.
TEST(t_surface_trov, ProjectionsLandOnTheAnalyticCrossing) {
  struct Cas {
    const char* quoi;
    Fonction f;
    double tolerance;
  };
  const Cas cas[] = {
      {"plane", plan({0, 0, 0}, {0, 3, 0.2}, {2, 0, 0}), 1e-5},
      {"cylinder", cylindre(2, 1.2, 3), 4e-3},
      {"sphere", sphere(3, 0.8, 1.0), 8e-3},
  };
  const double cibles[][2] = {{0.5, 0.5}, {1.0 / 3, 0.25}, {0.1, 0.9}, {0.97, 0.03}, {0.66, 0.5}, {0.2, 0.2}};
  for (const Cas& c : cas) {
    SurfaceEssai s(c.f, 3, 2, 6, 6);
    for (const bool proche : {false, true}) {
      for (const auto& st : cibles) {
        const std::string quoi = std::string(c.quoi) + (proche ? " nearest " : " ") + std::to_string(st[0]) + "," +
                                 std::to_string(st[1]);
        const D3 Q = s.point(st[0], st[1]);
        const D3 u = s.normale(st[0], st[1]) + D3{0.05, 0.1, 0};
        const D3 A = Q + 1.5 * u;
        bool dehors = true;
        ptr_triangleSurface t = nullptr;
        const t_vect3 r = proche ? s.Point_SurfaceLePlusProche(f3(A), f3(u), dehors, 0.5f, t)
                                 : s.Point_Surface(f3(A), f3(u), dehors, t);
        ASSERT_FALSE(dehors) << quoi;
        ASSERT_NE(t, nullptr) << quoi;
        EXPECT_EQ(s.currentTriangle(), t) << quoi;
        EXPECT_LT(distanceDroite(d3(r), A, u), 1e-4) << quoi;
        EXPECT_LT(norm(d3(r) - Q), c.tolerance) << quoi;
      }
    }
    EXPECT_EQ(s.constructions, 1) << c.quoi;
  }
}

TEST(t_surface_trov, ASeriesAlongALineIsFoundByTheWalk) {
  SurfaceEssai s(cylindre(2, 1.2, 3), 3, 2, 6, 6);
  bool dehors = true;
  s.Point_SurfaceLePlusProche(f3(s.point(0.05, 0.1) + D3{0, 0, 1}), {0, 0, -1}, dehors, 0.5f);
  ASSERT_FALSE(dehors);
  const int brutes = s.debug().nbIterationRechercheBrutale;
  const int appels = s.debug().nbIntersectionAppele;
  // Across the surface, over patch borders both ways.
  for (int i = 0; i <= 40; ++i) {
    const double S = 0.05 + 0.9 * i / 40, T = 0.1 + 0.8 * i / 40;
    const D3 Q = s.point(S, T);
    const t_vect3 r = s.Point_SurfaceLePlusProche(f3(Q + D3{0, 0, 1}), {0, 0, -1}, dehors, 0.5f);
    ASSERT_FALSE(dehors) << i;
    EXPECT_LT(norm(d3(r) - Q), 5e-3) << i;
  }
  EXPECT_EQ(s.debug().nbIterationRechercheBrutale, brutes);
  EXPECT_EQ(s.debug().nbIntersectionAppele, appels + 41);
}

TEST(t_surface_trov, MissesBesideAndParallel) {
  // The unit square at z = 0 in 2 x 2 patches.
  SurfaceEssai s(rectangle(1, 1), 2, 2, 5, 5);
  s.construireSurface();
  struct Cas {
    const char* quoi;
    t_vect3 A, u;
    bool trouve;
    t_vect3 attendu;
  };
  const Cas cas[] = {
      {"beside the right side", {1.02f, 0.5f, 1}, {0, 0, -1}, true, {1.02f, 0.5f, 0}},
      {"beside the foot, slanted", {0.3f, -0.05f, 1}, {0, 0.01f, -1}, true, {0.3f, -0.04f, 0}},
      {"parallel above", {0.5f, 0.5f, 0.1f}, {1, 0, 0}, false, kEchec},
  };
  for (const Cas& c : cas) {
    for (const bool proche : {false, true}) {
      t_vect3 r;
      ptr_triangleSurface t = nullptr;
      const bool ok = proche ? s.GetIntersectionLaPlusProche(c.A, c.u, r, t, 0.5f) : s.intersection(c.A, c.u, r, t);
      EXPECT_EQ(ok, c.trouve) << c.quoi;
      EXPECT_NEAR(r.x, c.attendu.x, 1e-5) << c.quoi;
      EXPECT_NEAR(r.y, c.attendu.y, 1e-5) << c.quoi;
      EXPECT_NEAR(r.z, c.attendu.z, 1e-5) << c.quoi;
      EXPECT_EQ(s.currentTriangle(), t) << c.quoi;
      if (!c.trouve) {
        EXPECT_EQ(t, nullptr) << c.quoi << ": no cache";
      }
    }
  }
}

// A near patch over [0, 1] x [0, 1] at z = 1 and a far one over [5, 6] x
// [0, 1] at z = 0, not linked. The line passes just beside the near patch's
// edge and crosses the far patch: a search started from the near patch
// (the one within the threshold) finds it only by testing every triangle;
// one started from the patch nearest the line walks to it.
class SurfaceDeuxPatchs : public t_surface_trov {
 public:
  void construireSurface() override {
    t_surface_trov::construireSurface();
    f_patch_liste.clear();
    f_patch_liste.push_back(patchMaille(plan({0, 0, 1}, {0, 1, 0}, {1, 0, 0}), 3, 3, 0));
    f_patch_liste.push_back(patchMaille(plan({5, 0, 0}, {0, 1, 0}, {1, 0, 0}), 51, 51, 1));
    f_nbPatchHorizontaux = 1;
    f_surface_is_OK = true;
  }
};

TEST(t_surface_trov, ALineThroughTheFarthestPatchOnlyIsFound) {
  const D3 X{5.905, 0.503, 0};
  const D3 bord{1.0002, 0.503, 1};
  const D3 u = bord - X;
  for (const bool proche : {true, false}) {
    SurfaceDeuxPatchs s;
    t_vect3 r;
    ptr_triangleSurface t = nullptr;
    const bool ok = proche ? s.GetIntersectionLaPlusProche(f3(bord), f3(u), r, t, 4.0f)
                           : s.intersection(f3(bord), f3(u), r, t);
    ASSERT_TRUE(ok) << proche;
    EXPECT_EQ(s.debug().nbIterationRechercheBrutale, proche ? 1 : 0) << proche;
    EXPECT_NEAR(r.x, X.x, 1e-4) << proche;
    EXPECT_NEAR(r.y, X.y, 1e-4) << proche;
    EXPECT_NEAR(r.z, 0, 1e-5) << proche;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->idPatch, 1) << proche;
  }
}

// The nearest edge to a line that misses the mesh, searched through the
// index, is the one every patch asked in turn gives, to the bit: lines
// beside each side, beyond a corner, far off, along an edge, parallel to
// the mesh, through it, with a start distance below every edge's, and not
// finite; on a cylinder in 3 x 4 patches (ties between patches along
// their shared edges) and a sphere.
TEST(t_surface_trov, TheNearestEdgeThroughTheIndexIsTheOneEveryPatchGives) {
  struct Moule {
    const char* quoi;
    Fonction F;
  };
  const Moule moules[] = {{"cylinder", cylindre(1.5, 0.8, 1)}, {"sphere", sphere(2, 0.6, 0.7)}};
  for (const Moule& m : moules) {
    const Fonction& F = m.F;
    const D3 bas{0, 0, -1};
    struct Ligne {
      const char* quoi;
      D3 A, u;
    };
    const Ligne lignes[] = {
        {"beside the foot", F(-0.02, 0.3) - bas, bas},
        {"beside the head, slanted", F(1.03, 0.6) - bas, D3{0.1, 0.05, -1}},
        {"beyond a corner", F(-0.3, -0.2), D3{0.3, 0.2, 1}},
        {"beside a side, a little off", F(0.45, 1.2) - bas, bas},
        {"far off", D3{40, -25, 12}, D3{1, 2, 0.5}},
        {"along a side", F(0, 0.5), F(0, 1) - F(0, 0)},
        {"parallel above", F(0.5, 0.5) - 3 * bas, D3{1, 0, 0}},
        {"through the mesh", F(0.41, 0.37) - bas, bas},
        {"along a patch border, beside the foot", F(-0.05, 1.0 / 3) - bas, bas},
        {"not finite", D3{std::numeric_limits<double>::quiet_NaN(), 0.5, 0.5}, bas},
    };
    SurfaceEssai s(F, 3, 4, 7, 6);
    s.construireSurface();
    for (const Ligne& l : lignes) {
      const auto tous = [&](float p_depart) {
        std::pair<float, ptr_triangleSurface> r{p_depart, nullptr};
        for (int i = 0; i < s.nbPatchs(); ++i) s.GetPatch(i).findNearestTriangle(f3(l.A), f3(l.u), r.first, r.second);
        return r;
      };
      // From far, then from below the nearest edge and from just beyond it.
      const float d0 = tous(1e11f).first;
      for (const float depart : {1e11f, d0 / 2, d0 * 1.0001f}) {
        const auto [attendue, attendu] = tous(depart);
        float distance = depart;
        const ptr_triangleSurface t = s.triangleAreteLaPlusProche(f3(l.A), f3(l.u), distance);
        EXPECT_EQ(t, attendu) << m.quoi << ", " << l.quoi << ", from " << depart;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(distance), std::bit_cast<std::uint32_t>(attendue))
            << m.quoi << ", " << l.quoi << ", from " << depart << ": " << distance << " for " << attendue;
      }
    }
  }
}

TEST(t_surface_trov, EveryRebuildDropsTheSearchCache) {
  SurfaceEssai s(rectangle(1, 1), 2, 2, 5, 5);
  bool dehors = true;
  s.Point_Surface({0.3f, 0.3f, 1}, {0, 0, -1}, dehors);
  ASSERT_FALSE(dehors);
  ASSERT_NE(s.currentTriangle(), nullptr);
  s.toutInvalider();
  EXPECT_FALSE(s.surfaceIsOk());
  EXPECT_FALSE(s.surfaceBasicForDisplayIsOk());
  // The patches are made again: the walk must not start from the old ones.
  const t_vect3 r = s.Point_Surface({0.7f, 0.6f, 1}, {0, 0, -1}, dehors);
  EXPECT_FALSE(dehors);
  EXPECT_EQ(s.constructions, 2);
  EXPECT_TRUE(s.surfaceIsOk());
  EXPECT_NEAR(r.x, 0.7f, 1e-6);
  s.resetCurrentTriangle();
  EXPECT_EQ(s.currentTriangle(), nullptr);
}

// The triangle index the surface keeps for its searches follows its mesh:
// the patches meshed again in place (finer, and 5 higher), or made anew.
// Near the new mesh and 5 from the old, the nearest triangle gives the
// normal; an index of the old mesh would find none within the threshold,
// and the line along x, lying in the new plane, meets nothing.
TEST(t_surface_trov, TheKeptTriangleIndexFollowsTheMesh) {
  for (const bool enPlace : {true, false}) {
    double hauteur = 0;
    SurfaceEssai s([&hauteur](double S, double T) { return D3{T, S, hauteur}; }, 2, 2, 3, 3);
    EXPECT_NEAR(std::abs(s.CalculNormaleLocaleApprox({0.4f, 0.6f, 0}).z), 1, 1e-6) << enPlace;
    const t_vect3 P{0.4f, 0.6f, 5};
    ASSERT_EQ(s.CalculNormaleLocaleApprox(P), (t_vect3{1, 0, 0})) << enPlace;
    hauteur = 5;
    if (enPlace) {
      for (int i = 0; i < s.nbPatchs(); ++i) {
        s.GetPatch(i).genererMaillage(6, 6, kSansMarge, kSansMarge, kSansMarge, kSansMarge, false, {});
      }
      s.resetCurrentTriangle();
    } else {
      s.toutInvalider();
    }
    const t_vect3 n = s.CalculNormaleLocaleApprox(P);
    EXPECT_NEAR(std::abs(n.z), 1, 1e-6) << enPlace;
    ASSERT_NE(s.currentTriangle(), nullptr) << enPlace;
    EXPECT_EQ(s.currentTriangle()->vertex[0]->z, 5.0f) << enPlace;
    EXPECT_EQ(s.constructions, enPlace ? 1 : 2);
  }
}

TEST(t_surface_trov, SupportLineMovedSidewaysOnTheSurface) {
  SurfaceEssai s(rectangle(1, 1), 2, 2, 5, 5);
  s.construireSurface();
  // Along x at y = 0.5.
  t_polygone_3d support;
  for (float x : {0.1f, 0.4f, 0.7f, 0.9f}) support.ajouter({x, 0.5f, 1});
  struct Cas {
    bool droite;
    float y;
  };
  // The rectangle's normal is -z: along +x the right-hand side is +y.
  for (const Cas& c : {Cas{true, 0.6f}, Cas{false, 0.4f}}) {
    const auto r = s.Point_Surface_avec_recouvrement(support, {0, 0, -1}, 0.1f, c.droite);
    ASSERT_EQ(r->Count(), 4);
    const float xs[] = {0.1f, 0.4f, 0.7f, 0.9f};
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR((*r)[i].x, xs[i], 1e-5) << i;
      EXPECT_NEAR((*r)[i].y, c.y, 1e-5) << i;
      EXPECT_NEAR((*r)[i].z, 0, 1e-6) << i;
    }
  }
  // One point gives no direction to move it across.
  t_polygone_3d seul;
  seul.ajouter({0.5f, 0.5f, 1});
  EXPECT_EQ(s.Point_Surface_avec_recouvrement(seul, {0, 0, -1}, 0.1f, true)->Count(), 0);
}

TEST(t_surface_trov, LocalNormalAlongX) {
  // A square in the plane x = 0.5 (normal along x) and one at z = 0.
  SurfaceEssai debout(plan({0.5, 0, 0}, {0, 1, 0}, {0, 0, 1}), 2, 2, 4, 4);
  const t_vect3 n = debout.CalculNormaleLocaleApprox({3, 0.4f, 0.6f});
  EXPECT_NEAR(std::abs(n.x), 1, 1e-6);
  EXPECT_NE(debout.currentTriangle(), nullptr);
  // Beside a flat square lying in z = 0, beyond the threshold (1): the line
  // along x runs in its plane and meets nothing.
  SurfaceEssai couche(rectangle(1, 1), 2, 2, 4, 4);
  EXPECT_EQ(couche.CalculNormaleLocaleApprox({3, 0.4f, 0}), (t_vect3{1, 0, 0}));
  EXPECT_EQ(couche.CalculNormaleLocaleApprox({0.5f, 0.5f, 5}), (t_vect3{1, 0, 0}));
}

TEST(t_surface_trov, LocalNormalOnAFlatMouldInZ0) {
  // The line along x lies in the plane: the nearest triangle answers, at
  // corners, on edges and diagonals of the mesh and inside, on the plane and
  // just off it, without a brute-force search.
  SurfaceEssai couche(rectangle(1, 1), 2, 2, 4, 4);
  couche.construireSurface();
  float signe = 0;
  for (int i = 0; i <= 16; ++i) {
    for (int j = 0; j <= 16; ++j) {
      for (float z : {0.0f, 0.01f, -0.01f}) {
        const t_vect3 P{i / 16.0f, j / 16.0f, z};
        const t_vect3 n = couche.CalculNormaleLocaleApprox(P);
        EXPECT_EQ(n.x, 0) << P.x << " " << P.y << " " << z;
        EXPECT_EQ(n.y, 0) << P.x << " " << P.y << " " << z;
        EXPECT_NEAR(std::abs(n.z), 1, 1e-6) << P.x << " " << P.y << " " << z;
        if (signe == 0) signe = n.z;
        EXPECT_EQ(n.z, signe) << "one face of the mould throughout";
        EXPECT_NE(couche.currentTriangle(), nullptr);
      }
    }
  }
  EXPECT_EQ(couche.debug().nbIterationRechercheBrutale, 0);
}

TEST(t_surface_trov, LocalNormalOnCurvedMoulds) {
  // On the surface the normal is the radial one, within the turn of a mesh
  // cell (1.2 / 16 rad on the cylinder, 1 / 16 rad on the sphere).
  struct Cas {
    const char* nom;
    Fonction f;
    std::function<D3(const D3&)> normale;
  };
  const Cas cas[] = {
      {"cylinder about y", cylindre(2, 1.2, 3), [](const D3& P) { return unit(D3{P.x, 0, P.z}); }},
      {"sphere", sphere(3, 0.8, 1.0), [](const D3& P) { return unit(P); }},
  };
  for (const Cas& c : cas) {
    SurfaceEssai s(c.f, 2, 2, 8, 8);
    for (int i = 0; i <= 8; ++i) {
      for (int j = 0; j <= 8; ++j) {
        const D3 P = c.f(i / 8.0, j / 8.0);
        const D3 n = d3(s.CalculNormaleLocaleApprox(f3(P)));
        EXPECT_GT(std::abs(dot(n, c.normale(P))), std::cos(0.08)) << c.nom << " " << i << " " << j;
      }
    }
  }
}

TEST(t_surface_trov, VerticalLinesSettings) {
  t_surface_trov s;
  t_liste_reels repartition;
  repartition.Ajouter(0.5f);
  s.SetProprietesVerticales(&repartition, 2.5f, true);
  const t_liste_reels* r = nullptr;
  float f = 0;
  bool v = false;
  s.GetProprietesVerticales(r, f, v);
  EXPECT_EQ(r, &repartition);
  EXPECT_EQ(f, 2.5f);
  EXPECT_TRUE(v);
}

}  // namespace unit_interface_surface_trov_test
