// The membrane triangles of the sail panels: the developed-panel lookups,
// the angles and fabrics of a triangle, one panel from its rebuilt outline
// through the real triangulator, and whole sails on plane and cylinder
// moulds with real zone trees.
#include "sail/structure/kv_membraneVoile.h"

#include "sail/structure/kv_reseauLignes.h"
#include "sail/tests/VoilePlaneCousueEssai.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "platform/system/Shell.h"
#include "zones/tests/VoileZonesEssai.h"
#include "zones/tree/kv_zones.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace MembraneTest {

using essai_coutures::t_moule;
using essai_structure::coutureEntre;
using essai_structure::VoilePlaneCousue;
using essai_voile_zones::VoileZones;

constexpr float kDeg = kPi / 180.0f;

std::vector<std::string> messages(const ScriptedDialogs& d) {
  std::vector<std::string> r;
  for (const auto& c : d.calls()) {
    if (c.kind == ScriptedDialogs::Kind::Message) r.push_back(c.text);
  }
  return r;
}

// Heron's area of a triangle from its three lengths.
double aireDepuisCotes(double a, double b, double c) {
  const double s = (a + b + c) / 2.0;
  return std::sqrt(std::max(0.0, s * (s - a) * (s - b) * (s - c)));
}

double aireFlat(const t_CST_T3L& t) { return aireDepuisCotes(t.L1, t.L2, t.L3); }

// The edges of the triangles, by their point pair, with how many
// triangles share each.
std::map<std::pair<const void*, const void*>, int> aretes(const std::vector<t_CST_T3L*>& p_triangles) {
  std::map<std::pair<const void*, const void*>, int> r;
  for (const t_CST_T3L* t : p_triangles) {
    const void* p[3] = {t->lienP1, t->lienP2, t->lienP3};
    for (int i = 0; i < 3; ++i) {
      const void* a = p[i];
      const void* b = p[(i + 1) % 3];
      ++r[a < b ? std::make_pair(a, b) : std::make_pair(b, a)];
    }
  }
  return r;
}

const t_vect3& pos(const t_element3D* p) { return dynamic_cast<const t_CST_PTS&>(*p).Pos; }

// The working state of one export, the line points made structural points
// as the sail does it: one per line point, shared within 1e-7 (squared).
struct ExportEssai {
  ExportEssai(t_interfaceVoile& v, float p_pas, int p_mode = 0) : reseau(construireReseauLignes(v, p_pas)) {
    exp.reseau = reseau.sortie();
    exp.modele = &modele;
    exp.pas = p_pas;
    exp.ident = "S";
    exp.mode = p_mode;
    for (std::size_t k = 0; k < exp.reseau.listePoly.size(); ++k) {
      const int type = static_cast<int>(exp.reseau.listeTypePoly[static_cast<int>(k)]);
      for (const t_vect3& P : *exp.reseau.listePoly[k]) {
        float d = 1e10f;
        t_CST_PTS* p = modele.RecherchePTSPlusProche(P, d, true, true);
        if (p == nullptr || d > 1e-7f) {
          auto n = std::make_unique<t_CST_PTS>();
          n->source = "S";
          n->Pos = P;
          n->typePoint = type == 8 ? 6 : type;
          p = n.get();
          modele.AjouterCST(std::move(n));
        }
        exp.indexPoints.push_back(p);
      }
    }
  }
  std::vector<t_CST_T3L*> triangles() {
    std::vector<t_CST_T3L*> r;
    modele.FillListeTriangles(r);
    return r;
  }
  t_CST_listeObject modele;
  t_reseauLignes reseau;
  t_exportStructureVoile exp;
};

// Zones numbered, as the sail does before an export: "Z1", "Z2", ...
void numeroter(VoileZones& v) {
  int panneau = 0, zone = 0;
  v.plan(kPlanPanneaux).Raffraichir_identification_globale(panneau, zone);
}

struct AvecGenerateur : ::testing::Test {
  void SetUp() override { setProgramFolder(SAIL_PROGRAM_DIR); }
  ScriptedDialogs dialogues;
  ScopedDialogs installes{dialogues};
};

// ---- Angles

TEST(MembraneVoile, AngleTriangleAxeXInEveryQuadrant) {
  // The side P1 P2 along theta; P3 to its left or right. With P3 on the
  // left the angle is the one from the side to the x axis, on the right
  // its opposite.
  struct Cas {
    float theta;
    bool gauche;
    float attendu;
  };
  const Cas cas[] = {{30, true, -30},    {30, false, 30},     {120, true, -120}, {120, false, 120},
                     {-150, true, 150},  {-150, false, -150}, {-60, true, 60},   {-60, false, -60},
                     {0, true, 0},       {0, false, 0},       {180, true, 180},  {180, false, -180}};
  for (const Cas& c : cas) {
    const t_vect2 P1{2, -1};
    const t_vect2 d{std::cos(c.theta * kDeg), std::sin(c.theta * kDeg)};
    const t_vect2 P2{P1.x + 3 * d.x, P1.y + 3 * d.y};
    const t_vect2 n = c.gauche ? t_vect2{-d.y, d.x} : t_vect2{d.y, -d.x};
    const t_vect2 P3{P1.x + d.x + n.x, P1.y + d.y + n.y};
    EXPECT_NEAR(AngleTriangleAxeX(P1, P2, P3), c.attendu * kDeg, 1e-5f) << c.theta << (c.gauche ? " left" : " right");
  }
}

TEST(MembraneVoile, AngleDroitFilMeasuredInTheTrianglesPlane) {
  struct Cas {
    t_vect3 P3, g;
    float attendu;
  };
  const Cas cas[] = {
      {{0, 1, 0}, {1, 0, 0}, 0},      {{0, 1, 0}, {0, 1, 0}, 90},   {{0, 1, 0}, {0, -1, 0}, -90},
      {{0, 1, 0}, {1, 1, 5}, 45},     {{0, -1, 0}, {0, 1, 0}, -90},  {{0, 1, 0}, {-1, 0, 0}, 180},
  };
  for (const Cas& c : cas) {
    EXPECT_NEAR(AngleDroitFilTriangle({1, 1, 1}, {2, 1, 1}, {1 + c.P3.x, 1 + c.P3.y, 1 + c.P3.z}, c.g),
                c.attendu * kDeg, 1e-5f);
  }
}

// ---- Positions from the development

// The unit square developed as two triangles, laid in 3D by an affine map.
t_vect3 affine(const t_vect2& q) { return {2 * q.x + 1, q.y - 3, q.x + q.y}; }

struct Developpe {
  explicit Developpe(std::initializer_list<t_vect2> p_points) {
    for (const t_vect2& q : p_points) {
      d2.Ajouter(q);
      d3.ajouter(affine(q));
    }
  }
  t_polygone_2d d2;
  t_polygone_3d d3;
};

TEST(MembraneVoile, Point3dDepuisDeveloppeIsTheMapOfItsTriangle) {
  // A flat first triangle, then the two halves of the square.
  const Developpe dev{{5, 5}, {6, 6}, {7, 7}, {0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
  const t_vect2 cas[] = {{0.25f, 0.5f}, {0.75f, 0.25f}, {0.5f, 0.5f}, {0, 0}, {1, 1},
                         {0, 1},        {1.5f, 0.5f},   {-0.3f, 0.8f}, {0.5f, 2}};
  for (const t_vect2& q : cas) {
    const auto X = Point3dDepuisDeveloppe(q, dev.d2, dev.d3);
    ASSERT_TRUE(X.has_value());
    EXPECT_LT(distance3d(*X, affine(q)), 1e-5f) << q.x << " " << q.y;
  }
}

TEST(MembraneVoile, Point3dDepuisDeveloppeWithoutUsableTriangleGivesNothing) {
  const Developpe cas[] = {
      Developpe{},
      Developpe{{0, 0}, {1, 0}},
      Developpe{{0, 0}, {1, 0}, {2, 0}},              // flat
      Developpe{{0, 0}, {1, 0}, {1, 0}, {3, 0}},      // a repeated corner, then a point short of a triangle
      Developpe{{0, 0}, {10, 0}, {5, 0.001f}},         // thinner than a thousandth
  };
  for (const Developpe& d : cas) EXPECT_FALSE(Point3dDepuisDeveloppe({0.5f, 3}, d.d2, d.d3).has_value());
}

// The index must answer what the scan in order answers, point by point:
// the first triangle holding the point, else the first of the nearest.
TEST(MembraneVoile, IndexDeveloppeFindsWhatTheScanFinds) {
  // A jittered grid of 2 x 16 x 6 triangles in a scrambled order, a large
  // triangle over part of it, flat and repeated-corner ones, two lone
  // triangles at equal distances from the points between them.
  t_polygone_2d grille;
  std::vector<std::array<t_vect2, 3>> triangles;
  const auto sommet = [](int i, int j) {
    t_vect2 q{0.2f * i, 0.15f * j};
    if (i % 16 != 0 && j % 6 != 0) {
      q.x += 0.04f * std::sin(1.7f * (i * 7 + j * 3));
      q.y += 0.03f * std::cos(2.3f * (i * 5 + j * 11));
    }
    return q;
  };
  for (int j = 0; j < 6; ++j) {
    for (int i = 0; i < 16; ++i) {
      triangles.push_back({sommet(i, j), sommet(i + 1, j), sommet(i + 1, j + 1)});
      triangles.push_back({sommet(i, j), sommet(i + 1, j + 1), sommet(i, j + 1)});
    }
  }
  for (std::size_t k = 0; k < triangles.size(); ++k) std::swap(triangles[k], triangles[(k * 7919) % triangles.size()]);
  triangles.insert(triangles.begin() + 100, {t_vect2{1, 0.2f}, t_vect2{2.5f, 0.2f}, t_vect2{1.8f, 0.8f}});
  triangles.insert(triangles.begin() + 3, {t_vect2{1, 1}, t_vect2{2, 1}, t_vect2{3, 1}});
  triangles.insert(triangles.begin() + 5, {t_vect2{4, 1}, t_vect2{4, 1}, t_vect2{4, 1.5f}});
  triangles.push_back({t_vect2{10, 0}, t_vect2{11, 0}, t_vect2{10.5f, 1}});
  triangles.push_back({t_vect2{-5, 0}, t_vect2{-4, 0}, t_vect2{-4.5f, 1}});
  for (const auto& t : triangles) {
    for (const t_vect2& q : t) grille.Ajouter(q);
  }
  std::vector<t_vect2> points;
  for (int j = -7; j <= 14; ++j) {
    for (int i = -20; i <= 40; ++i) points.push_back({0.3f * i, 0.15f * j});
  }
  for (int k = 0; k < grille.Count(); k += 2) {
    points.push_back(grille[k]);
    points.push_back(milieu2d(grille[k], grille[k - k % 3 + (k + 1) % 3]));
  }
  for (const t_vect2 q : {t_vect2{3, -1e4f}, t_vect2{-1e5f, 1e5f}, t_vect2{2.75f, 0.5f}, t_vect2{3, 3}}) {
    points.push_back(q);
  }
  const float nan = std::nanf("");
  t_polygone_2d nonFini = grille;
  nonFini.SET_element(40, {nan, 1});

  struct Cas {
    const char* nom;
    const t_polygone_2d& dev;
    int nbPoints;
  };
  const t_polygone_2d vide;
  const Cas cas[] = {{"whole", grille, grille.Count()},
                     {"cut short", grille, grille.Count() / 2 + 1},
                     {"not finite", nonFini, nonFini.Count()},
                     {"empty", vide, 0}};
  for (const Cas& c : cas) {
    const t_indexDeveloppe index(c.dev, c.nbPoints);
    int differents = 0;
    for (const t_vect2& q : points) {
      const int attendu = TriangleDeveloppe(q, c.dev, c.nbPoints);
      const int trouve = index.triangle(q);
      if (trouve != attendu && ++differents < 5) {
        ADD_FAILURE() << c.nom << ": (" << q.x << ", " << q.y << ") gives " << trouve << ", the scan " << attendu;
      }
    }
    EXPECT_EQ(differents, 0) << c.nom;
    EXPECT_EQ(index.triangle({nan, 0.5f}), TriangleDeveloppe({nan, 0.5f}, c.dev, c.nbPoints)) << c.nom;
  }
}

TEST(MembraneVoile, PointCSTDepuisDeveloppeReusesAPointWithin1e5) {
  t_CST_listeObject modele;
  t_exportStructureVoile exp;
  exp.modele = &modele;
  exp.ident = "S";
  exp.liberte = 0;
  exp.M = matriceTranslation({10, 0, 0});
  const Developpe dev{{0, 0}, {1, 0}, {0, 1}};
  auto existant = std::make_unique<t_CST_PTS>();
  existant->Pos = transformerPoint3d(exp.M, affine({0.25f, 0.25f}));
  t_CST_PTS* A = existant.get();
  modele.AjouterCST(std::move(existant));

  t_pointsPanneau panneau;
  EXPECT_EQ(PointCSTDepuisDeveloppe({0.25f + 3e-6f, 0.25f}, -1, dev.d2, dev.d3, panneau, exp), A);
  EXPECT_TRUE(exp.pointsInterieurs.empty());
  t_CST_PTS* B = PointCSTDepuisDeveloppe({0.25f + 2e-5f, 0.25f}, 7, dev.d2, dev.d3, panneau, exp);
  ASSERT_NE(B, nullptr);
  EXPECT_NE(B, A);
  EXPECT_EQ(B->source, "S");
  EXPECT_EQ(B->Nature, 0);
  EXPECT_EQ(B->Liberte, 0);
  EXPECT_EQ(B->typePoint, 99);
  EXPECT_LT(distance3d(B->Pos, transformerPoint3d(exp.M, affine({0.25f + 2e-5f, 0.25f}))), 1e-6f);
  EXPECT_EQ(exp.pointsInterieurs, std::vector<t_CST_PTS*>{B});
  EXPECT_EQ(panneau.points, (std::vector<t_CST_PTS*>{A, B}));
  EXPECT_EQ(panneau.pointsAjoutes, std::vector<t_CST_PTS*>{B});
  EXPECT_EQ(panneau.numerosExport, std::vector<int>{7});

  // No development: nothing made, nothing listed.
  const Developpe vide{{0, 0}, {1, 0}};
  EXPECT_EQ(PointCSTDepuisDeveloppe({3, 3}, 8, vide.d2, vide.d3, panneau, exp), nullptr);
  EXPECT_EQ(modele.elements().Count(), 2);
  EXPECT_EQ(panneau.points.size(), 2u);
}

// ---- Fabrics and reinforcement triangles

t_polygone_3d carre(float x0, float y0, float x1, float y1) {
  t_polygone_3d p;
  for (const t_vect3& q : {t_vect3{x0, y0, 0}, t_vect3{x1, y0, 0}, t_vect3{x1, y1, 0}, t_vect3{x0, y1, 0}}) {
    p.ajouter(q);
  }
  return p;
}

struct Patches {
  Patches() {
    exp.modele = &modele;
    exp.mode = 1;
    exp.M = matriceTranslation({5, 0, 0});
    exp.Minv = matriceTranslation({-5, 0, 0});
    for (const char* nom : {"A", "B"}) {
      auto t = std::make_unique<t_CST_TIS>();
      t->Nom = nom;
      tissus.push_back(t.get());
      modele.AjouterCST(std::move(t));
    }
    // C has no fabric in the model; A and B overlap over the triangle.
    ajouterPatch(carre(2, 2, 3, 3), "A", {0, 1, 0});
    ajouterPatch(carre(-1, -1, 0.9f, 0.9f), "C", {1, 0, 0});
    ajouterPatch(carre(-1, -1, 1, 1), "A", {0, 1, 0});
    ajouterPatch(carre(0, 0, 2, 2), "B", {0, 0, 0});
    for (const t_vect3& q : {t_vect3{0.4f, 0.4f, 0}, t_vect3{0.8f, 0.4f, 0}, t_vect3{0.4f, 0.8f, 0}}) {
      auto p = std::make_unique<t_CST_PTS>();
      p->Pos = transformerPoint3d(exp.M, q);
      coins.push_back(p.get());
      modele.AjouterCST(std::move(p));
    }
    auto t = std::make_unique<t_CST_T3L>();
    t->lienP1 = coins[0];
    t->lienP2 = coins[1];
    t->lienP3 = coins[2];
    t->Angle = 0.3f;
    triangle = t.get();
    exp.trianglesMembrane.push_back(triangle);
    modele.AjouterCST(std::move(t));
  }
  void ajouterPatch(const t_polygone_3d& p, const std::string& nom, const t_vect3& g) {
    exp.contoursPatches.ajouter(std::make_unique<t_polygone_3d>(p));
    exp.tissusPatches.push_back(nom);
    exp.droitFilPatches.ajouter(g);
  }
  t_CST_listeObject modele;
  t_exportStructureVoile exp;
  std::vector<t_CST_TIS*> tissus;
  std::vector<t_CST_PTS*> coins;
  t_CST_T3L* triangle = nullptr;
};

TEST(MembraneVoile, TwoOverlappingPatchesGiveTwoReinforcementTriangles) {
  Patches s;
  t_CST_TIS defaut;
  // The first outline holding it names no fabric of the model: the default.
  EXPECT_EQ(TissuTriangle(*s.triangle, s.exp, &defaut), &defaut);

  t_liste_vect3 directions;
  std::vector<t_CST_TIS*> tissus;
  TissusRenfortTriangle(*s.triangle, s.exp, directions, tissus);
  EXPECT_EQ(tissus, s.tissus);

  AjouterTrianglesRenfort(s.exp);
  std::vector<t_CST_T3L*> tous;
  s.modele.FillListeTriangles(tous);
  ASSERT_EQ(tous.size(), 3u);
  EXPECT_EQ(s.exp.trianglesMembrane.size(), 1u);
  for (int k = 0; k < 2; ++k) {
    const t_CST_T3L& r = *tous[static_cast<std::size_t>(k + 1)];
    EXPECT_TRUE(r.IsTriangleRenfort);
    EXPECT_EQ(r.Tissu, s.tissus[static_cast<std::size_t>(k)]);
    EXPECT_EQ(r.source, s.tissus[static_cast<std::size_t>(k)]->Nom);
    EXPECT_EQ(r.lienP1, s.coins[0]);
    EXPECT_EQ(r.lienP3, s.coins[2]);
  }
  EXPECT_NEAR(tous[1]->Angle, kPi / 2, 1e-5f);  // grain along y, first side along x
  EXPECT_FLOAT_EQ(tous[2]->Angle, 0.3f);         // no grain: the membrane's angle

  // Other modes add none.
  Patches t;
  t.exp.mode = 0;
  AjouterTrianglesRenfort(t.exp);
  std::vector<t_CST_T3L*> seuls;
  t.modele.FillListeTriangles(seuls);
  EXPECT_EQ(seuls.size(), 1u);
}

TEST(MembraneVoile, TissuTriangleTakesTheFirstOutlineWithAFabric) {
  Patches s;
  s.exp.contoursPatches.supprimer(1);  // C gone: A holds it first
  s.exp.tissusPatches.erase(s.exp.tissusPatches.begin() + 1);
  t_CST_TIS defaut;
  EXPECT_EQ(TissuTriangle(*s.triangle, s.exp, &defaut), s.tissus[0]);
  s.exp.contoursPatches.vider();
  EXPECT_EQ(TissuTriangle(*s.triangle, s.exp, &defaut), &defaut);
}

TEST(MembraneVoile, GridStepFromTheOutlinesFrame) {
  t_polygone_2d c;
  for (const t_vect2& q : {t_vect2{0, 0}, t_vect2{1000, 0}, t_vect2{1000, 400}, t_vect2{0, 400}, t_vect2{0, 0}}) {
    c.Ajouter(q);
  }
  EXPECT_FLOAT_EQ(PasGrillePanneau(c, 20.0f), 20.0f);
  EXPECT_FLOAT_EQ(PasGrillePanneau(c, 0.0f), 10.0f);
}

// ---- One panel from its rebuilt outline

// A panel 2 by 1 on the plane z = 0, developed as itself; its outline,
// traces and their points in the index (kind x, number y).
struct PanneauEssai {
  PanneauEssai() {
    exp.modele = &modele;
    exp.ident = "S";
    exp.pas = 0.25f;
    auto t = std::make_unique<t_CST_TIS>();
    t->Nom = "Dacron";
    tissu = t.get();
    modele.AjouterCST(std::move(t));
    for (const t_vect2& q : {t_vect2{0, 0}, t_vect2{2, 0}, t_vect2{2, 1}, t_vect2{0, 0}, t_vect2{2, 1},
                             t_vect2{0, 1}}) {
      d2.Ajouter(q);
      d3.ajouter({q.x, q.y, 0});
    }
    const auto cote = [&](t_vect2 a, t_vect2 b, int n) {
      for (int i = 0; i < n; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(n);
        ajouter(r.contour, r.refsContour, {a.x + u * (b.x - a.x), a.y + u * (b.y - a.y)}, 0);
      }
    };
    cote({0, 0}, {2, 0}, 8);
    cote({2, 0}, {2, 1}, 4);
    cote({2, 1}, {0, 1}, 8);
    cote({0, 1}, {0, 0}, 4);
    r.contour.Ajouter(r.contour[0]);
    r.refsContour.Ajouter(r.refsContour[0]);
  }
  // A point of the line network: an index entry and a structural point.
  void ajouter(t_polygone_2d& p, t_polygone_2d& refs, const t_vect2& q, int p_type, float z = 0.0f) {
    auto n = std::make_unique<t_CST_PTS>();
    n->Pos = {q.x, q.y, z};
    n->typePoint = p_type == 8 ? 6 : p_type;
    p.Ajouter(q);
    refs.Ajouter({static_cast<float>(p_type), static_cast<float>(exp.indexPoints.size())});
    exp.indexPoints.push_back(n.get());
    modele.AjouterCST(std::move(n));
  }
  void ajouterTrace(std::initializer_list<t_vect2> p_points, int p_type, float z = 0.0f) {
    auto p = std::make_unique<t_polygone_2d>();
    auto refs = std::make_unique<t_polygone_2d>();
    for (const t_vect2& q : p_points) ajouter(*p, *refs, q, p_type, z);
    r.traces.Ajouter(std::move(p));
    r.refsTraces.Ajouter(std::move(refs));
  }
  bool trianguler() { return TriangulerPanneauReconstruit(r, d2, d3, tissu, "Z3", 2, "Z3_P2", {}, exp); }
  std::vector<t_CST_T3L*> triangles() {
    std::vector<t_CST_T3L*> l;
    modele.FillListeTriangles(l);
    return l;
  }
  // Model points within 1e-4 of (x, y, 0).
  int pointsPres(float x, float y) {
    int n = 0;
    for (const auto& e : modele.elements()) {
      const auto* p = dynamic_cast<const t_CST_PTS*>(e.get());
      if (p && distance3d(p->Pos, {x, y, 0}) < 1e-4f) ++n;
    }
    return n;
  }

  t_CST_listeObject modele;
  t_exportStructureVoile exp;
  t_CST_TIS* tissu = nullptr;
  t_polygone_2d d2;
  t_polygone_3d d3;
  t_panneauReconstruit r;
};

TEST_F(AvecGenerateur, PanelTrianglesCoverItOnceWithTheirFlatLengths) {
  PanneauEssai s;
  const int avant = s.modele.elements().Count();
  ASSERT_TRUE(s.trianguler());
  EXPECT_TRUE(messages(dialogues).empty());
  const std::vector<t_CST_T3L*> T = s.triangles();
  ASSERT_FALSE(T.empty());
  EXPECT_EQ(T, s.exp.trianglesMembrane);
  // The model gained the grid's points and the triangles, nothing else.
  EXPECT_EQ(s.modele.elements().Count(), avant + static_cast<int>(s.exp.pointsInterieurs.size() + T.size()));
  EXPECT_FALSE(s.exp.pointsInterieurs.empty());
  double aire = 0.0;
  for (const t_CST_T3L* t : T) {
    EXPECT_EQ(t->source, "Panel Z3_P2");
    EXPECT_EQ(t->Tissu, s.tissu);
    EXPECT_FALSE(t->IsTriangleRenfort);
    EXPECT_NEAR(t->L1, distance3d(t->CoordP2_3d(), t->CoordP3_3d()), 1e-5f);
    EXPECT_NEAR(t->L2, distance3d(t->CoordP3_3d(), t->CoordP1_3d()), 1e-5f);
    EXPECT_NEAR(t->L3, distance3d(t->CoordP1_3d(), t->CoordP2_3d()), 1e-5f);
    EXPECT_GT(aireFlat(*t), 1e-6);
    aire += aireFlat(*t);
    const t_vect3 a = t->CoordP1_3d(), b = t->CoordP2_3d();
    EXPECT_NEAR(t->Angle, AngleTriangleAxeX({a.x, a.y}, {b.x, b.y}, {t->CoordP3_3d().x, t->CoordP3_3d().y}), 1e-6f);
  }
  EXPECT_NEAR(aire, 2.0, 1e-5);
  // Conforming: an edge is shared by two triangles, or lies on the outline
  // between two of its index points.
  const std::set<const void*> index(s.exp.indexPoints.begin(), s.exp.indexPoints.end());
  for (const auto& [a, n] : aretes(T)) {
    ASSERT_LE(n, 2);
    if (n == 1) {
      EXPECT_TRUE(index.count(a.first) && index.count(a.second));
    }
  }
}

TEST_F(AvecGenerateur, AddedVerticesMergedNearInputAndSharedByExportNumber) {
  PanneauEssai s;
  // The grid step is (1 / 20 + 0.25) / 2 = 0.15: merge closer than 0.003.
  s.ajouterTrace({{0.2f, 0.5f}, {1.0f, 0.5f}, {1.8f, 0.5f}}, 7);
  s.ajouterTrace({{1.001f, 0.2f}, {1.001f, 0.8f}}, 7);   // crosses 0.001 from a vertex
  s.ajouterTrace({{0.61f, 0.23f}, {0.61f, 0.77f}}, 7);   // crosses between vertices
  s.ajouterTrace({{0.3f, 0.9f}, {1.7f, 0.9f}}, 8);       // along a line: not meshed
  ASSERT_TRUE(s.trianguler());
  const std::vector<t_CST_T3L*> T = s.triangles();
  // The crossing away from vertices is one point of several triangles.
  EXPECT_EQ(s.pointsPres(0.61f, 0.5f), 1);
  int autour = 0;
  for (const t_CST_T3L* t : T) {
    for (const t_element3D* p : {t->lienP1, t->lienP2, t->lienP3}) {
      if (distance3d(pos(p), {0.61f, 0.5f, 0}) < 1e-4f) ++autour;
    }
  }
  EXPECT_GE(autour, 4);
  // The crossing next to the vertex became the vertex.
  EXPECT_EQ(s.pointsPres(1.001f, 0.5f), 0);
  EXPECT_EQ(s.pointsPres(1.0f, 0.5f), 1);
  // No triangle on two of one point; the kind-8 trace's points unused.
  const std::set<const void*> latte(s.exp.indexPoints.end() - 2, s.exp.indexPoints.end());
  double aire = 0.0;
  for (const t_CST_T3L* t : T) {
    EXPECT_NE(t->lienP1, t->lienP2);
    EXPECT_NE(t->lienP2, t->lienP3);
    EXPECT_NE(t->lienP3, t->lienP1);
    for (const void* p : {t->lienP1, t->lienP2, t->lienP3}) EXPECT_EQ(latte.count(p), 0u);
    aire += aireFlat(*t);
  }
  EXPECT_NEAR(aire, 2.0, 2e-3);
}

TEST_F(AvecGenerateur, Mode1MovesBattenPointsOntoTheDevelopment) {
  PanneauEssai s;
  s.exp.mode = 1;
  s.ajouterTrace({{0.3f, 0.4f}, {1.0f, 0.4f}, {1.7f, 0.4f}}, 6, 0.05f);
  ASSERT_TRUE(s.trianguler());
  for (auto it = s.exp.indexPoints.end() - 3; it != s.exp.indexPoints.end(); ++it) {
    EXPECT_NEAR((*it)->Pos.z, 0.0f, 1e-6f);
  }
  for (const t_CST_T3L* t : s.triangles()) EXPECT_EQ(t->Tissu, s.tissu);
}

TEST_F(AvecGenerateur, PanelLeftOutWholeForABadReferenceOrNoDevelopment) {
  struct Cas {
    const char* nom;
    std::function<void(PanneauEssai&)> gater;
    std::string message;
  };
  const Cas cas[] = {
      {"outline reference past the index",
       [](PanneauEssai& s) { s.r.refsContour.SET_element(5, {0, 999}); },
       "Z3-2:error, outline rebuild - (point 999 not in the point index)"},
      {"negative trace reference",
       [](PanneauEssai& s) {
         s.ajouterTrace({{0.4f, 0.5f}, {1.6f, 0.5f}}, 7);
         s.r.refsTraces.GET_element(0).SET_element(1, {7, -4});
       },
       "Z3-2:error, outline rebuild - (point -4 not in the point index)"},
      {"null index entry",
       [](PanneauEssai& s) { s.exp.indexPoints[3] = nullptr; },
       "Z3-2:error, outline rebuild - (point 3 not in the point index)"},
      {"no developed triangle",
       [](PanneauEssai& s) {
         s.d2.vider();
         s.d3.vider();
       },
       "Z3-2:error, outline rebuild - (no developed triangle)"},
  };
  for (const Cas& c : cas) {
    ScriptedDialogs d;
    ScopedDialogs ici{d};
    PanneauEssai s;
    c.gater(s);
    const int avant = s.modele.elements().Count();
    EXPECT_FALSE(s.trianguler()) << c.nom;
    EXPECT_EQ(messages(d), std::vector<std::string>{c.message}) << c.nom;
    EXPECT_EQ(s.modele.elements().Count(), avant) << c.nom;
    EXPECT_TRUE(s.exp.trianglesMembrane.empty() && s.exp.pointsInterieurs.empty()) << c.nom;
  }
}

// ---- Whole sails

struct Bilan {
  std::map<std::string, double> airesParPanneau;
  double aire = 0.0;
  float ecartLongueurs = 0.0f;  // largest |L - 3D length|
};

Bilan bilan(const std::vector<t_CST_T3L*>& T) {
  Bilan b;
  for (const t_CST_T3L* t : T) {
    const double a = aireFlat(*t);
    b.aire += a;
    b.airesParPanneau[t->source] += a;
    b.ecartLongueurs = std::max({b.ecartLongueurs, std::abs(t->L1 - distance3d(t->CoordP2_3d(), t->CoordP3_3d())),
                                 std::abs(t->L2 - distance3d(t->CoordP3_3d(), t->CoordP1_3d())),
                                 std::abs(t->L3 - distance3d(t->CoordP1_3d(), t->CoordP2_3d()))});
  }
  return b;
}

// Edges of one triangle only lie on the sail's outline (the plane sail is
// x in [0, 3], y in [0, 2]).
void attendreConforme(const std::vector<t_CST_T3L*>& T) {
  for (const auto& [a, n] : aretes(T)) {
    ASSERT_LE(n, 2);
    if (n == 2) continue;
    const t_vect3 &p = pos(static_cast<const t_element3D*>(a.first)), &q = pos(static_cast<const t_element3D*>(a.second));
    const auto surBord = [](const t_vect3& u, const t_vect3& v) {
      return (std::abs(u.x) < 1e-4f && std::abs(v.x) < 1e-4f) || (std::abs(u.x - 3) < 1e-4f && std::abs(v.x - 3) < 1e-4f) ||
             (std::abs(u.y) < 1e-4f && std::abs(v.y) < 1e-4f) || (std::abs(u.y - 2) < 1e-4f && std::abs(v.y - 2) < 1e-4f);
    };
    EXPECT_TRUE(surBord(p, q)) << p.x << "," << p.y << " " << q.x << "," << q.y;
  }
}

TEST_F(AvecGenerateur, PlaneSailEveryPanelCoveredOnceAtItsLengths) {
  VoilePlaneCousue v;
  numeroter(v.v);
  ExportEssai e(v.v, 0.1f);
  TriangulerPanneaux(v.v.racine(kPlanPanneaux), e.exp);
  for (const std::string& m : messages(dialogues)) ADD_FAILURE() << m;
  const std::vector<t_CST_T3L*> T = e.triangles();
  const Bilan b = bilan(T);
  EXPECT_EQ(b.airesParPanneau.size(), 10u);  // four leaves: 3 + 3 + 2 + 2 panels
  EXPECT_NEAR(b.aire, 6.0, 1e-3);
  EXPECT_LT(b.ecartLongueurs, 1e-4f);
  attendreConforme(T);
  for (const t_CST_T3L* t : T) EXPECT_GT(aireFlat(*t), 1e-8);
}

// A line without its normals makes every panel's development throw: each
// panel is reported by name and left out, and the export goes on.
TEST_F(AvecGenerateur, PanelsThatThrowAreReportedAndTheExportGoesOn) {
  VoilePlaneCousue v;
  numeroter(v.v);
  ExportEssai e(v.v, 0.1f);
  const t_polygone_3d sansNormales;
  e.exp.reseau.listePolyNormales[0] = &sansNormales;
  EXPECT_NO_THROW(TriangulerPanneaux(v.v.racine(kPlanPanneaux), e.exp));
  const std::vector<std::string> m = messages(dialogues);
  ASSERT_EQ(m.size(), 10u);
  for (const std::string& t : m) {
    EXPECT_EQ(t.rfind('Z', 0), 0u) << t;
    EXPECT_NE(t.find(":Internal polylines: polyline 0 has fewer normals than points"), std::string::npos) << t;
  }
  EXPECT_TRUE(e.triangles().empty());
}

TEST_F(AvecGenerateur, PlaneSailPanelWithABadReferenceLeftOutOthersWhole) {
  VoilePlaneCousue v;
  numeroter(v.v);
  ExportEssai sain(v.v, 0.1f);
  TriangulerPanneaux(v.v.racine(kPlanPanneaux), sain.exp);
  const Bilan entier = bilan(sain.triangles());

  ExportEssai e(v.v, 0.1f);
  // A foot point a quarter along: in the lowest left panel only.
  const int foot = static_cast<int>(e.exp.reseau.listeIndicePremierPtPoly[3]);
  const int n = e.exp.reseau.listePoly[3]->Count();
  e.exp.indexPoints[static_cast<std::size_t>(foot + n / 4)] = nullptr;
  TriangulerPanneaux(v.v.racine(kPlanPanneaux), e.exp);
  const std::vector<std::string> m = messages(dialogues);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].find("error, outline rebuild - "), m[0].find(':') + 1) << m[0];
  const Bilan partiel = bilan(e.triangles());
  ASSERT_EQ(partiel.airesParPanneau.size(), entier.airesParPanneau.size() - 1);
  for (const auto& [panneau, aire] : partiel.airesParPanneau) {
    EXPECT_NEAR(aire, entier.airesParPanneau.at(panneau), 1e-9) << panneau;
  }
  // The message names the panel left out: "Panel Zk_Pp" is "Zk-p".
  for (const auto& [panneau, aire] : entier.airesParPanneau) {
    if (partiel.airesParPanneau.count(panneau)) continue;
    std::string attendu = panneau.substr(6);
    attendu.replace(attendu.rfind("_P"), 2, "-");
    EXPECT_EQ(m[0].substr(0, m[0].find(':')), attendu);
  }
}

// Off until the panels of a curved mould get their developed lines as
// traces: every panel answers "error, outline rebuild - 3" today.
TEST_F(AvecGenerateur, CylinderSailWithinMeshTolerance) {
  // Lines along the cylinder's axis lie on it: a zone cut and a seam in
  // each half, all straight.
  VoileZones v(t_moule::cylindre);
  t_arbre_zones& r = v.racine(kPlanPanneaux);
  const auto F = [&](double s, double t) { return essai::f3(v.F(s, t)); };
  // A seam of zone z between two mould points, carried onto the mould.
  const auto surMoule = [](t_arbre_zones& z, const t_vect3& a, const t_vect3& b) {
    t_contour_zone& c = z.Getcontour();
    const t_vect2 pa = c.Projeter_Point3d_Sur_PlanRef(a);
    return essai_voile_zones::coutureLe(z, pa, difference2d(pa, c.Projeter_Point3d_Sur_PlanRef(b)), 0.0f, true);
  };
  r.Couper_Zone(surMoule(r, F(0, 0.5), F(1, 0.5)), 0.0f);
  for (t_arbre_zones* z : {r.branche_a(), r.branche_b()}) {
    const double t = distance3d(z->Getcontour().polygone().BaryPoints(), F(0.5, 0.25)) <
                             distance3d(z->Getcontour().polygone().BaryPoints(), F(0.5, 0.75))
                         ? 0.25
                         : 0.75;
    z->ajouter_couture(surMoule(*z, F(0, t), F(1, t)));
  }
  numeroter(v);
  ExportEssai e(v, 0.08f);
  TriangulerPanneaux(r, e.exp);
  for (const std::string& m : messages(dialogues)) ADD_FAILURE() << m;
  const std::vector<t_CST_T3L*> T = e.triangles();
  const Bilan b = bilan(T);
  EXPECT_EQ(b.airesParPanneau.size(), 4u);
  const double vraie = essai_coutures::kCylR * essai_coutures::kCylTheta * essai_coutures::kCylH;
  EXPECT_NEAR(b.aire, vraie, 0.01 * vraie);
  EXPECT_LT(b.ecartLongueurs, 0.01f);
  for (const auto& [a, n] : aretes(T)) EXPECT_LE(n, 2);
}

}  // namespace MembraneTest
