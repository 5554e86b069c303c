/*
 * Writes small point files to a temporary folder, reads a GENERAT block that refers to them, and
 * checks the mesh that comes out. points() lays down the files first, then lire() compiles the
 * block into a fresh scene and returns the element found there. The file with the block's base
 * name gives polyline 0, the generatrix; each section file that can be read adds one polyline
 * after it. Files stay until the test ends, so a second lire() in one test still sees the earlier
 * ones.
 */
#include "rig/elements/Unit_Generat.h"

#include "geometry/vectors/VectorMath.h"
#include "rig/reader/kv_compilDES.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace Unit_GeneratTest {

namespace fs = std::filesystem;
using Lignes = std::vector<std::string>;

class GeneratTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side out of each other's folder. "shapes"
    // sits one level down so that a test can put a file outside it and still have it removed.
    dir = fs::temp_directory_path() / ("generat_" + std::to_string(::getpid())) / "shapes";
    fs::remove_all(dir.parent_path());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir.parent_path()); }

  // A point file in the lower-case folder, in the forms a file may take.
  void points(const std::string& p_nom, const std::vector<t_vect3>& p_points) {
    std::ofstream out(dir / p_nom);
    // The form changes with the point's index, so a file needs four points to show all of them.
    // The "\r\n" endings must be accepted too.
    const char* formes[] = {"%g %g %g", "(%g, %g, %g)", "%g\t%g\t%g", "%g,%g , %g"};
    for (std::size_t i = 0; i < p_points.size(); ++i) {
      char l[128];
      std::snprintf(l, sizeof l, formes[i % 4], p_points[i].x, p_points[i].y, p_points[i].z);
      out << l << "\r\n";
    }
  }

  // The block as a scene text names it: the folder upper-cased, with "\".
  t_Generat* lire(const Lignes& p_cles) {
    // On a case-sensitive file system this path does not exist as written, so the reader has to
    // match folder names without regard to case and take "\" as a separator.
    std::string chemin = dir.string();
    for (char& c : chemin) c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Lignes l{"[GENERAT", "nom=Boom.gen", "chemin=" + chemin};
    l.insert(l.end(), p_cles.begin(), p_cles.end());
    l.emplace_back("]");
    // Each read in a scene of its own.
    scene = std::make_unique<t_elt3d_complexe>();
    t_cibleLectureDES cible;
    cible.scene = scene.get();
    EXPECT_TRUE(CompilerDescriptionDES("", &l, cible).ok);
    return dynamic_cast<t_Generat*>(scene->trouve_element("BOOM.GEN"));
  }

  std::vector<t_vect3> maille(t_Generat& g, int i) {
    std::vector<t_vect3> v;
    const auto& l = g.get_Mailles().GET_liste(i);
    for (int k = 0; k < l.Count(); ++k) v.push_back(g.get_Noeuds()[l[k]]);
    return v;
  }

  fs::path dir;
  std::unique_ptr<t_elt3d_complexe> scene;
};

const std::vector<t_vect3> kDroite{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
// The 9 in z must not show up anywhere: a section is flat, and only x and y of its points count.
const std::vector<t_vect3> kSection{{0, 0, 9}, {1, 0, 9}, {1, 2, 9}, {0, 2, 9}};

void attendreProche(const t_vect3& a, const t_vect3& b, const std::string& quoi) {
  EXPECT_LT(distance3d(a, b), 1e-5f) << quoi << ": (" << a.x << ", " << a.y << ", " << a.z << ")";
}

TEST_F(GeneratTest, SectionsStandAlongAStraightGeneratrix) {
  points("boom.3dp", kDroite);
  points("s1.3dp", kSection);
  points("S2.3DP", kSection);
  points("s3.3Dp", kSection);
  t_Generat* g = lire({"sections=(s1, 1)(S2, 2)/", "(s3, 1)"});
  ASSERT_NE(g, nullptr);
  // One generatrix cell, three sections, two strips.
  ASSERT_EQ(g->get_Mailles().Count(), 4);
  EXPECT_EQ(maille(*g, 0), kDroite);
  // Two strips lie between three sections; each has 3 segments along its 4 points and 2 facets a
  // segment: 12.
  EXPECT_EQ(g->get_facettes().Count(), 2 * 2 * 3);
  // A point (x, y) at g(i+1) + (0, y, x); scale 2 doubles x and y.
  for (int i = 0; i < 3; ++i) {
    // Section i stands on generatrix point i + 1, since the two end points carry none. At scale 2,
    // (1, 2) lands at (2, 0, 0) + (0, 4, 2).
    const float s = i == 1 ? 2.0f : 1.0f;
    const auto sec = maille(*g, i + 1);
    ASSERT_EQ(sec.size(), kSection.size());
    for (std::size_t k = 0; k < sec.size(); ++k)
      attendreProche(sec[k], somme3d(kDroite[i + 1], {0, s * kSection[k].y, s * kSection[k].x}),
                     "section " + std::to_string(i));
  }
}

TEST_F(GeneratTest, SectionFrameFollowsTheBend) {
  struct Cas {
    const char* quoi;
    std::vector<t_vect3> g;
    t_vect3 N, W;
  };
  const float r = std::sqrt(0.5f);
  // Section point (1, 0) shows N and (0, 1) shows W. W is the incoming direction less the outgoing
  // one, made unit length: (1, 0, 0) - (0, 1, 0) gives (r, -r, 0), and N is their cross product.
  // In the second case W comes out as (-r, -r, 0) and is reversed. A straight line has no bend to
  // follow and takes fixed axes.
  const Cas cas[] = {
      {"left turn", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {0, 0, 1}, {r, -r, 0}},
      // W with x and y below 0 turns over, N with it.
      {"turned over", {{0, 1, 0}, {0, 0, 0}, {1, 0, 0}}, {0, 0, -1}, {r, r, 0}},
      {"straight", {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}, {0, 0, 1}, {0, 1, 0}},
  };
  for (const Cas& k : cas) {
    points("boom.3dp", k.g);
    points("s1.3dp", {{1, 0, 0}, {0, 1, 0}});
    t_Generat* g = lire({"sections=(s1, 1)"});
    ASSERT_NE(g, nullptr) << k.quoi;
    const auto sec = maille(*g, 1);
    ASSERT_EQ(sec.size(), 2u) << k.quoi;
    attendreProche(sec[0], somme3d(k.g[1], k.N), k.quoi);
    attendreProche(sec[1], somme3d(k.g[1], k.W), k.quoi);
  }
}

TEST_F(GeneratTest, DistortionScalesEveryNode) {
  std::vector<t_vect3> courbe{{0, 0, 1}, {1, 0, 2}, {2, 0, 3}};
  points("boom.3dp", courbe);
  points("s1.3dp", {{1, 1, 0}});
  // The distortion acts after the sections are placed: z is (2 + 1) * 2 = 6. Applied to the
  // generatrix alone it would give 5.
  t_Generat* g = lire({"sections=(s1, 1)", "distorsion=(1, 1, 2)"});
  ASSERT_NE(g, nullptr);
  for (std::size_t i = 0; i < courbe.size(); ++i)
    attendreProche(maille(*g, 0)[i], {courbe[i].x, courbe[i].y, 2 * courbe[i].z}, "generatrix");
  // (1, 1) at g1 + (0, 1, 1), then z doubled.
  attendreProche(maille(*g, 1)[0], {1, 1, 6}, "section");
}

TEST_F(GeneratTest, MissingSectionsAndTooManySections) {
  points("boom.3dp", kDroite);
  points("s2.3dp", kSection);
  points("s3.3dp", kSection);
  {
    // The first section missing: no strip at all, the others still there.
    t_Generat* g = lire({"sections=(s1, 1)(s2, 1)(s3, 1)"});
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->get_Mailles().Count(), 3);
    EXPECT_EQ(g->get_facettes().Count(), 0);
  }
  // Five generatrix points carry three sections; the fourth is left out.
  t_Generat* g = lire({"sections=(s2, 1)(s3, 1)(s2, 1)(s3, 1)"});
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->get_Mailles().Count(), 4);
  EXPECT_EQ(g->get_Noeuds().Count(), 5 + 3 * 4);
}

TEST_F(GeneratTest, FilesStayInTheFolderAndTheFolderIsKept) {
  // No generatrix: no mesh, and "chemin" is written as it was read.
  t_Generat* g = lire({"sections=(s1, 1)"});
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->get_Noeuds().Count(), 0);
  Lignes ecrites;
  g->Ecrire_DansStringList(ecrites, "");
  const std::string chemin = g->record().chemin;
  EXPECT_FALSE(chemin.empty());
  EXPECT_NE(std::find(ecrites.begin(), ecrites.end(), "chemin=" + chemin), ecrites.end());

  // A section named out of the folder reads nothing.
  points("boom.3dp", kDroite);
  points("s1.3dp", kSection);
  {
    std::ofstream(dir.parent_path() / "out.3dp") << "5 5 5\n";
  }
  // Both spellings would reach out.3dp if the folder step were followed. Two polylines and 5 + 4
  // nodes show that only s1 was read.
  g = lire({"sections=(s1, 1)(..\\OUT, 1)(../out, 1)"});
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->get_Mailles().Count(), 2);
  EXPECT_EQ(g->get_Noeuds().Count(), 5 + 4);

  // A file holds at most 500 points.
  std::vector<t_vect3> long_(600, t_vect3{1, 2, 3});
  points("boom.3dp", long_);
  g = lire({});
  ASSERT_NE(g, nullptr);
  // The points are all alike, so this also shows that repeated points are not merged.
  EXPECT_EQ(g->get_Noeuds().Count(), 500);
}

TEST_F(GeneratTest, BlockReadsBackEqual) {
  t_Generat* g = lire({"sections=(first, 1.5)(Second, 0.25)", "distorsion=(1, 2, 0.5)", "couleur=(10,20,30)"});
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->record().f_listeRefSections, (Lignes{"FIRST", "SECOND"}));
  EXPECT_EQ(g->record().f_listeEchelles, (std::vector<float>{1.5f, 0.25f}));
  Lignes ecrites;
  g->Ecrire_DansStringList(ecrites, "");
  EXPECT_EQ(ecrites.front(), "[GENERAT");
  EXPECT_NE(std::find(ecrites.begin(), ecrites.end(), "sections=(FIRST, 1.5)(SECOND, 0.25)"), ecrites.end());
  // A separate scene is used here because lire() would destroy the one that holds g. No point
  // files exist, so the record alone is compared.
  t_elt3d_complexe relue;
  t_cibleLectureDES cible;
  cible.scene = &relue;
  ASSERT_TRUE(CompilerDescriptionDES("", &ecrites, cible).ok);
  auto* lue = dynamic_cast<t_Generat*>(relue.trouve_element("BOOM.GEN"));
  ASSERT_NE(lue, nullptr);
  Lignes relues;
  lue->Ecrire_DansStringList(relues, "");
  EXPECT_EQ(relues, ecrites);
}

}  // namespace Unit_GeneratTest
