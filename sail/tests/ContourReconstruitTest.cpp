// A panel's outline rebuilt from the lines that bound it, on small
// hand-made panels whose answer is known: which lines close it, at which
// tolerance, which point of two coincident ones it keeps; then the fitting
// onto the developed outline and the spacing by 3D lengths.
#include "sail/structure/kv_contourReconstruit.h"

#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "sail/structure/kv_reseauLignes.h"
#include "zones/tests/VoileZonesEssai.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace ContourReconstruitTest {

// A point of a line as the development hands it over: its place in the
// flat panel, the kind of its line and its number in the network.
struct t_pt {
  float x;
  float y;
  int kind;
  int num;
};
using t_ligne = std::vector<t_pt>;

// One straight Bezier piece per segment, the references in the densities.
std::unique_ptr<t_bezier> chemin(const t_ligne& p_ligne) {
  auto b = std::make_unique<t_bezier>();
  for (std::size_t i = 0; i + 1 < p_ligne.size(); ++i) {
    const t_pt& a = p_ligne[i];
    const t_pt& c = p_ligne[i + 1];
    auto e = std::make_unique<t_element_bezier>();
    e->SetSegment(true);
    e->SetPoint(0, {a.x, a.y});
    e->SetPoint(3, {c.x, c.y});
    e->SetDensites(static_cast<float>(a.kind), static_cast<float>(a.num), static_cast<float>(c.kind),
                   static_cast<float>(c.num));
    b->ajoute(std::move(e));
  }
  return b;
}

t_polygone_2d polygone(const std::vector<t_vect2>& p_points) {
  t_polygone_2d p;
  for (const t_vect2& v : p_points) p.Ajouter(v);
  return p;
}

// A curve view holding the lines as traces and the developed outline.
t_ImageBase_canvas panneau(const std::vector<t_ligne>& p_lignes, const t_polygone_2d& p_developpe) {
  t_ImageBase_canvas c;
  auto contour = std::make_unique<t_bezier>();
  contour->initialise_from_poly(p_developpe);
  c.Setcontour(std::move(contour));
  c.Setdecoupes_internes(std::make_unique<t_liste_bezier>());
  auto traces = std::make_unique<t_liste_bezier>();
  for (const t_ligne& l : p_lignes) traces->ajouter_element(chemin(l));
  c.Settraces_internes(std::move(traces));
  return c;
}

// Structural points owned by the test, the index borrowing them.
struct t_index {
  std::vector<std::unique_ptr<t_CST_PTS>> points;
  std::vector<t_CST_PTS*> index;

  // Entry k at 3D position (x, y, 0) of every line point numbered k.
  explicit t_index(const std::vector<t_ligne>& p_lignes) {
    for (const t_ligne& l : p_lignes) {
      for (const t_pt& p : l) poser(p.num, {p.x, p.y, 0.0f});
    }
  }
  t_index() = default;
  void poser(int k, const t_vect3& p_pos) {
    if (static_cast<int>(index.size()) <= k) index.resize(k + 1, nullptr);
    points.push_back(std::make_unique<t_CST_PTS>());
    points.back()->Pos = p_pos;
    index[k] = points.back().get();
  }
};

// n + 1 points from a to b, numbered from `num`.
t_ligne cote(t_vect2 a, t_vect2 b, int n, int kind, int num) {
  t_ligne l;
  for (int i = 0; i <= n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    l.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), kind, num + i});
  }
  return l;
}

// The unit square's four edges: foot, leech, head, luff, 5 points each,
// numbered 0-4, 5-9, 10-14, 15-19.
std::vector<t_ligne> carre() {
  return {cote({0, 0}, {1, 0}, 4, 3, 0), cote({1, 0}, {1, 1}, 4, 0, 5), cote({1, 1}, {0, 1}, 4, 1, 10),
          cote({0, 1}, {0, 0}, 4, 2, 15)};
}

t_polygone_2d carreDeveloppe() { return polygone({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}); }

// The point numbers of a closed outline's references, from the smallest one
// round (the closing repeat left out).
std::vector<int> numeros(const t_polygone_2d& p_refs) {
  std::vector<int> n;
  for (int k = 0; k + 1 < p_refs.Count(); ++k) n.push_back(static_cast<int>(std::lround(p_refs[k].y)));
  std::rotate(n.begin(), std::min_element(n.begin(), n.end()), n.end());
  return n;
}

std::vector<int> suite(std::vector<std::vector<int>> p_morceaux) {
  std::vector<int> s;
  for (const auto& m : p_morceaux) s.insert(s.end(), m.begin(), m.end());
  return s;
}

struct t_cas {
  std::string nom;
  std::vector<t_ligne> lignes;
  std::string resultat;
  std::vector<int> numeros;  // of the outline, when it closes
};

std::vector<t_cas> casReconstruction() {
  std::vector<t_cas> cas;
  const std::vector<int> tour = {0, 1, 2, 3, 5, 6, 7, 8, 10, 11, 12, 13, 15, 16, 17, 18};

  // Two points 7e-5 apart on the head: merged from the second attempt on,
  // so their both staying shows the first attempt closed.
  {
    auto l = carre();
    l[2].insert(l[2].begin() + 3, t_pt{0.5f - 7e-5f, 1.0f, 1, 30});
    cas.push_back({"quatre bords bout a bout", l, "",
                   suite({{0, 1, 2, 3, 5, 6, 7, 8, 10, 11, 12, 30, 13, 15, 16, 17, 18}})});
  }
  // A gap of 5e-4 (2.5e-7 squared) at the foot's end: closes at 1e-6.
  // Points 2.2e-4 apart (5e-8 squared) are merged there, points 7e-4 apart
  // (5e-7 squared) only at the fourth attempt.
  {
    auto l = carre();
    l[1].front().y = 5e-4f;
    l[2].insert(l[2].begin() + 3, t_pt{0.5f - 2.2e-4f, 1.0f, 1, 30});
    l[3].insert(l[3].begin() + 3, t_pt{0.0f, 0.25f + 7e-4f, 2, 31});
    cas.push_back({"ecart franchi au troisieme essai", l, "",
                   suite({{0, 1, 2, 3, 5, 6, 7, 8, 10, 11, 12, 13}, {15, 16, 17, 31, 18}})});
  }
  // A seam from the foot into the panel, touching no other line.
  {
    auto l = carre();
    l.push_back(cote({0.5f, 0.0f}, {0.5f, 0.6f}, 3, 5, 40));
    cas.push_back({"couture pendante ecartee", l, "", tour});
  }
  // The leech's middle point twice, first as a seam end then as the
  // edge's: the edge's is kept. On equal kinds the first is kept.
  {
    auto l = carre();
    l[1].insert(l[1].begin() + 2, t_pt{1.0f, 0.5f, 5, 50});
    l[2].insert(l[2].begin() + 2, t_pt{0.5f, 1.0f, 1, 51});
    auto attendu = tour;
    std::replace(attendu.begin(), attendu.end(), 12, 51);
    cas.push_back({"points confondus bord et couture", l, "", attendu});
  }
  // Only lines touching one other line each.
  {
    cas.push_back({"aucune ligne candidate",
                   {cote({0, 0}, {1, 0}, 4, 3, 0), cote({1, 0}, {1, 1}, 4, 0, 5)},
                   "error, outline rebuild - 3",
                   {}});
  }
  // The longest line touches the others only in its first half.
  {
    cas.push_back({"depart sans contact",
                   {cote({0, 0}, {1, 0}, 10, 3, 0), cote({0, 0}, {0.2f, 0.5f}, 2, 2, 20),
                    cote({0.4f, 0.0f}, {0.2f, 0.5f}, 2, 5, 30)},
                   "error, outline rebuild - (idPolyStart 0 with 11 Pts)",
                   {}});
  }
  // Battens and patch seams are inner traces, never outline.
  {
    auto l = carre();
    l.push_back(cote({0.0f, 0.5f}, {1.0f, 0.5f}, 4, 6, 60));
    cas.push_back({"latte hors contour", l, "", tour});
  }
  return cas;
}

TEST(ContourReconstruit, CasDeReconstruction) {
  for (const t_cas& c : casReconstruction()) {
    SCOPED_TRACE(c.nom);
    const t_index idx(c.lignes);
    t_polygone_2d contour;
    t_polygone_2d refs;
    t_liste_polygone_2d traces;
    t_liste_polygone_2d refsTraces;
    const std::string r =
        ReconstruireContourPanneau(panneau(c.lignes, carreDeveloppe()), idx.index, contour, refs, traces, refsTraces);
    EXPECT_EQ(r, c.resultat);
    if (!c.resultat.empty()) continue;
    ASSERT_EQ(contour.Count(), refs.Count());
    EXPECT_EQ(distance2dCarre(contour[0], contour[contour.Count() - 1]), 0.0f);
    EXPECT_EQ(refs[0], refs[refs.Count() - 1]);
    EXPECT_EQ(numeros(refs), c.numeros);
    // Every outline point stands where its structural point is.
    for (int k = 0; k < contour.Count(); ++k) {
      const t_vect3 p = idx.index[static_cast<std::size_t>(refs[k].y)]->Pos;
      EXPECT_NEAR(contour[k].x, p.x, 1e-3f) << k;
      EXPECT_NEAR(contour[k].y, p.y, 1e-3f) << k;
    }
  }
}

TEST(ContourReconstruit, TracesInternesAvecLeursReferences) {
  auto l = carre();
  l.push_back(cote({0.0f, 0.5f}, {1.0f, 0.5f}, 4, 6, 60));
  l.push_back(cote({0.2f, 0.2f}, {0.4f, 0.2f}, 2, 7, 70));
  l.push_back(cote({0.2f, 0.8f}, {0.8f, 0.8f}, 2, 8, 80));
  const t_index idx(l);
  t_polygone_2d contour;
  t_polygone_2d refs;
  t_liste_polygone_2d traces;
  t_liste_polygone_2d refsTraces;
  ASSERT_EQ(ReconstruireContourPanneau(panneau(l, carreDeveloppe()), idx.index, contour, refs, traces, refsTraces),
            "");
  ASSERT_EQ(traces.Count(), 3);
  ASSERT_EQ(refsTraces.Count(), 3);
  const int premiers[] = {60, 70, 80};
  for (int k = 0; k < 3; ++k) {
    ASSERT_EQ(traces.GET_element(k).Count(), refsTraces.GET_element(k).Count());
    EXPECT_EQ(refsTraces.GET_element(k)[0].y, static_cast<float>(premiers[k]));
    EXPECT_EQ(refsTraces.GET_element(k)[0].x, static_cast<float>(6 + k));
  }
}

// A number past the index, or an entry with no point, is reported and the
// panel left to the caller to skip.
TEST(ContourReconstruit, ReferenceHorsIndexSignalee) {
  struct t_casIndex {
    std::string nom;
    int numero;
    bool trace;  // on a batten rather than on the outline
    std::string resultat;
  };
  const std::vector<t_casIndex> cas = {
      {"contour au-dela", 99, false, "error, outline rebuild - (point 99 not in the point index)"},
      {"contour sans point", 25, false, "error, outline rebuild - (point 25 not in the point index)"},
      {"latte au-dela", 99, true, "error, outline rebuild - (point 99 not in the point index)"},
      {"contour negatif", -3, false, "error, outline rebuild - (point -3 not in the point index)"},
  };
  for (const t_casIndex& c : cas) {
    SCOPED_TRACE(c.nom);
    auto l = carre();
    l.push_back(cote({0.0f, 0.5f}, {1.0f, 0.5f}, 4, 6, 60));
    const t_index idx(l);  // entries 20 to 59 name no point
    if (c.trace) {
      l[4][2].num = c.numero;
    } else {
      l[1][2].num = c.numero;
    }
    t_polygone_2d contour;
    t_polygone_2d refs;
    t_liste_polygone_2d traces;
    t_liste_polygone_2d refsTraces;
    EXPECT_EQ(ReconstruireContourPanneau(panneau(l, carreDeveloppe()), idx.index, contour, refs, traces, refsTraces),
              c.resultat);
  }
}

TEST(ContourReconstruit, PointProcheAutresTraces) {
  t_liste_polygone_2d traces;
  traces.Ajouter(std::make_unique<t_polygone_2d>(polygone({{0, 0}, {1, 0}})));
  traces.Ajouter(std::make_unique<t_polygone_2d>(polygone({{1, 0.01f}, {1, 1}})));
  traces.Ajouter(std::make_unique<t_polygone_2d>(polygone({{2, 2}, {1.002f, 0}})));
  int point = 0;
  int trace = 0;
  PointProcheAutresTraces(traces, 0, 1, 1e-4f, point, trace);
  EXPECT_EQ(trace, 2);
  EXPECT_EQ(point, 1);
  PointProcheAutresTraces(traces, 0, 1, 1e-6f, point, trace);  // 1e-6 is not below it
  EXPECT_EQ(trace, -1);
  EXPECT_EQ(point, -1);
  PointProcheAutresTraces(traces, 0, 0, 1e-4f, point, trace);
  EXPECT_EQ(trace, -1);
}

// ---- Fitting and spacing

// Corners of the rebuilt unit square matched to a developed outline moved
// by a few millimetres; the points between are carried onto the new sides
// and spaced there as their 3D points are (0.1, 0.4, 0.7 of each side).
TEST(ContourReconstruit, CoinsAppariesEtTronconsReportes) {
  const std::vector<t_vect2> coins = {{0.02f, -0.01f}, {1.03f, 0.01f}, {0.99f, 1.02f}, {-0.01f, 0.98f}};
  const float fractions[] = {0.0f, 0.1f, 0.4f, 0.7f};
  for (bool inverse : {false, true}) {
    SCOPED_TRACE(inverse ? "developpe en sens horaire" : "developpe en sens trigo");
    t_polygone_2d O;
    t_polygone_2d refs;
    t_index idx;
    const std::vector<t_vect2> carreCoins = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int c = 0; c < 4; ++c) {
      const t_vect2 a = carreCoins[c];
      const t_vect2 b = carreCoins[(c + 1) % 4];
      for (int k = 0; k < 4; ++k) {
        const float t = 0.25f * static_cast<float>(k);
        const float f = fractions[k];
        const int num = 4 * c + k;
        O.Ajouter({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
        refs.Ajouter({0.0f, static_cast<float>(num)});
        idx.poser(num, {a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), 0.0f});
      }
    }
    O.fermer();
    refs.Ajouter(refs[0]);
    std::vector<t_vect2> g = coins;
    if (inverse) std::reverse(g.begin(), g.end());
    g.push_back(g.front());
    AjusterContourReconstruit(O, refs, polygone(g), idx.index);

    ASSERT_EQ(O.Count(), 17);
    for (int c = 0; c < 4; ++c) {
      const t_vect2 a = coins[c];
      const t_vect2 b = coins[(c + 1) % 4];
      for (int k = 0; k < 4; ++k) {
        const int i = 4 * c + k;
        EXPECT_NEAR(O[i].x, a.x + fractions[k] * (b.x - a.x), 1e-5f) << i;
        EXPECT_NEAR(O[i].y, a.y + fractions[k] * (b.y - a.y), 1e-5f) << i;
      }
    }
    EXPECT_EQ(O[16], O[0]);
  }
}

// A 36-gon turns by 10 degrees at every point: no corner, so it is spaced
// as one stretch from point 0 round to itself. Its 3D points lie on a line
// at x = k^2 / 100, so point k goes to k^2 / (2 * 35^2) of the perimeter.
TEST(ContourReconstruit, ContourSansCoinRepartiEnUnTroncon) {
  constexpr int n = 36;
  std::vector<t_vect2> pts;
  for (int k = 0; k < n; ++k) {
    const float a = 2.0f * kPi * static_cast<float>(k) / n;
    pts.push_back({std::cos(a), std::sin(a)});
  }
  t_polygone_2d O = polygone(pts);
  O.fermer();
  t_polygone_2d refs;
  t_index idx;
  for (int k = 0; k < n; ++k) {
    refs.Ajouter({5.0f, static_cast<float>(k)});
    idx.poser(k, {static_cast<float>(k * k) / 100.0f, 0.0f, 0.0f});
  }
  refs.Ajouter(refs[0]);
  const t_polygone_2d avant = O;
  AjusterContourReconstruit(O, refs, avant, idx.index);

  for (int k = 0; k < n; ++k) {
    const float f = static_cast<float>(k * k) / (2.0f * 35.0f * 35.0f) * n;  // in sides
    const int s = std::min(static_cast<int>(f), n - 1);
    const float t = f - static_cast<float>(s);
    const t_vect2 a = pts[s];
    const t_vect2 b = pts[(s + 1) % n];
    EXPECT_NEAR(O[k].x, a.x + t * (b.x - a.x), 1e-4f) << k;
    EXPECT_NEAR(O[k].y, a.y + t * (b.y - a.y), 1e-4f) << k;
  }
  EXPECT_EQ(O[n], O[0]);
}

// A spike going back on itself: the shorter leg is laid onto the longer.
TEST(ContourReconstruit, RetourEnArriereRetire) {
  // (0,0) (2,0) (2,1) [ (1,1) spike tip (1.5,1) ] (0,1): at (1,1) the
  // outline turns back by pi towards (1.5, 1) then on to (0, 1).
  t_polygone_2d O = polygone({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1.5f, 1}, {0, 1}, {0, 0}});
  t_polygone_2d refs;
  t_index idx;
  // The structural points stand where the outline is once mended.
  const std::vector<t_vect2> pos = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {0.5f, 1}, {0, 1}};
  for (int k = 0; k < 6; ++k) {
    refs.Ajouter({0.0f, static_cast<float>(k)});
    idx.poser(k, {pos[k].x, pos[k].y, 0.0f});
  }
  refs.Ajouter(refs[0]);
  AjusterContourReconstruit(O, refs, polygone({}), idx.index);
  // At (1,1): a = 1 to (2,1), b = 0.5 to (1.5,1): the next point is put
  // 0.5 from (1,1) towards (0,1).
  EXPECT_NEAR(O[4].x, 0.5f, 1e-5f);
  EXPECT_NEAR(O[4].y, 1.0f, 1e-5f);
  EXPECT_NEAR(O[3].x, 1.0f, 1e-5f);
}

TEST(ContourReconstruit, RepartitionSelonLongueurs3d) {
  t_index idx;
  idx.poser(0, {0, 0, 0});
  idx.poser(1, {0, 0, 3});  // 3 then 1: the middle point goes to 3/4
  idx.poser(2, {0, 0, 4});
  const t_polygone_2d refs = polygone({{5, 0}, {5, 1}, {5, 2}});
  t_polygone_2d troncon = polygone({{0, 0}, {1, 0}, {2, 0}});
  RepartirSelonLongueurs3d(troncon, refs, idx.index);
  EXPECT_NEAR(troncon[1].x, 1.5f, 1e-6f);
  EXPECT_EQ(troncon[0].x, 0.0f);
  EXPECT_EQ(troncon[2].x, 2.0f);

  // No 3D length, or a number past the index: nothing moves.
  for (const t_polygone_2d& r : {polygone({{5, 0}, {5, 0}, {5, 0}}), polygone({{5, 0}, {5, 7}, {5, 2}})}) {
    t_polygone_2d t = polygone({{0, 0}, {1, 0}, {2, 0}});
    RepartirSelonLongueurs3d(t, r, idx.index);
    EXPECT_EQ(t[1].x, 1.0f);
  }
}

// ---- A real panel

// A line network's lines and normals as the development takes them, and
// the index of its points by their numbers.
struct t_reseauEnListes {
  t_liste_polygone_3d lignes;
  t_liste_polygone_3d normales;
  t_index idx;

  explicit t_reseauEnListes(const t_sortieReseau& s) {
    for (std::size_t k = 0; k < s.listePoly.size(); ++k) {
      lignes.ajouter(std::make_unique<t_polygone_3d>(*s.listePoly[k]));
      normales.ajouter(std::make_unique<t_polygone_3d>(*s.listePolyNormales[k]));
      const int premier = static_cast<int>(s.listeIndicePremierPtPoly.GET_element(static_cast<int>(k)));
      for (int j = 0; j < s.listePoly[k]->Count(); ++j) idx.poser(premier + j, (*s.listePoly[k])[j]);
    }
  }
};

// The plane sail 3 wide and 2 high cut by two panel seams across it: each
// developed panel's outline is rebuilt from the network's lines, and as the
// development of a plane is an isometry, every side of the rebuilt outline
// is as long as the 3D distance of its structural points and the outline
// covers the developed panel.
TEST(ContourReconstruit, PanneauxDUneVoilePlane) {
  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  essai_voile_zones::VoileZones v(essai_coutures::t_moule::plan);
  t_arbre_zones& z = v.racine(kPlanPanneaux);
  essai_voile_zones::poserDroite(z, {0.0f, 0.7f, 0.0f}, {3.0f, 0.7f, 0.0f});
  essai_voile_zones::poserDroite(z, {0.0f, 1.4f, 0.0f}, {3.0f, 1.4f, 0.0f});
  const t_reseauLignes reseau = construireReseauLignes(v, 0.1f);
  const t_sortieReseau s = reseau.sortie();
  const t_reseauEnListes r(s);
  const t_liste_polygone_3d& lignes = r.lignes;
  const t_liste_polygone_3d& normales = r.normales;
  const t_index& idx = r.idx;
  ASSERT_EQ(z.NbPanneaux(), 3);
  for (int p = 0; p < z.NbPanneaux(); ++p) {
    SCOPED_TRACE(p);
    std::unique_ptr<t_polygone_2d> dev;
    std::unique_ptr<t_polygone_3d> dev3;
    const std::unique_ptr<t_ImageBase> developpe =
        z.PanneauDeveloppe(p, dev, dev3, true, false, false, false, nullptr, &lignes, &normales, &s.listeTypePoly,
                           &s.listeIndicePremierPtPoly, false, nullptr, 0.0349f, false);
    ASSERT_TRUE(developpe);
    t_ImageBase_canvas vue(*developpe);
    vue.LireFromTypePoint();
    t_polygone_2d contour;
    t_polygone_2d refs;
    t_liste_polygone_2d traces;
    t_liste_polygone_2d refsTraces;
    ASSERT_EQ(ReconstruireContourPanneau(vue, idx.index, contour, refs, traces, refsTraces), "");
    ASSERT_GT(contour.Count(), 8);
    for (int k = 0; k + 1 < contour.Count(); ++k) {
      const t_vect3 a = idx.index[static_cast<std::size_t>(refs[k].y)]->Pos;
      const t_vect3 b = idx.index[static_cast<std::size_t>(refs[k + 1].y)]->Pos;
      EXPECT_NEAR(distance2d(contour[k], contour[k + 1]), distance3d(a, b), 1e-3f) << k;
    }
    EXPECT_NEAR(contour.surface(), vue.GetSurface(), 2e-3f);
    EXPECT_GT(vue.GetSurface(), 1.7f);
  }
  EXPECT_TRUE(dialogues.calls().empty());
}

// The cylinder sail cut by two seams along its axis, carried onto the
// mould: each panel's curve view holds the lines that bound it, every
// point with a kind and a number of the index, and the outline rebuilt from
// them has sides as long as its points lie apart in 3D (a cylinder
// develops without stretch) and covers the developed panel.
TEST(ContourReconstruit, PanneauxDUneVoileCylindrique) {
  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  essai_voile_zones::VoileZones v(essai_coutures::t_moule::cylindre);
  t_arbre_zones& z = v.racine(kPlanPanneaux);
  for (const double t : {1.0 / 3.0, 2.0 / 3.0}) {
    t_contour_zone& c = z.Getcontour();
    const t_vect2 a = c.Projeter_Point3d_Sur_PlanRef(essai::f3(v.F(0, t)));
    const t_vect2 b = c.Projeter_Point3d_Sur_PlanRef(essai::f3(v.F(1, t)));
    z.ajouter_couture(essai_voile_zones::coutureLe(z, a, difference2d(a, b), 0.0f, true));
  }
  const t_reseauLignes reseau = construireReseauLignes(v, 0.1f);
  const t_sortieReseau s = reseau.sortie();
  const t_reseauEnListes r(s);
  const t_liste_polygone_3d& lignes = r.lignes;
  const t_liste_polygone_3d& normales = r.normales;
  const t_index& idx = r.idx;
  ASSERT_EQ(z.NbPanneaux(), 3);
  for (int p = 0; p < z.NbPanneaux(); ++p) {
    SCOPED_TRACE(p);
    std::unique_ptr<t_polygone_2d> dev;
    std::unique_ptr<t_polygone_3d> dev3;
    const std::unique_ptr<t_ImageBase> developpe =
        z.PanneauDeveloppe(p, dev, dev3, true, false, false, false, nullptr, &lignes, &normales, &s.listeTypePoly,
                           &s.listeIndicePremierPtPoly, false, nullptr, 0.0349f, false);
    ASSERT_TRUE(developpe);
    t_ImageBase_canvas vue(*developpe);
    vue.LireFromTypePoint();
    const t_liste_bezier* chemins = vue.traces_internes();
    ASSERT_NE(chemins, nullptr);
    int bords = 0;
    for (int c = 0; c < chemins->Count(); ++c) {
      const t_bezier& chemin = *chemins->GET_element(c);
      ASSERT_GT(chemin.Count(), 0);
      if (chemin.GET_element(0)->DensiteP0Av() <= static_cast<float>(TLR_Couture)) ++bords;
      for (int e = 0; e < chemin.Count(); ++e) {
        const float num = chemin.GET_element(e)->DensiteP3Ap();
        ASSERT_GE(num, 0.0f);
        ASSERT_LT(num, static_cast<float>(idx.index.size()));
        EXPECT_NE(idx.index[static_cast<std::size_t>(std::nearbyint(num))], nullptr);
      }
    }
    EXPECT_GE(bords, 3);
    t_polygone_2d contour;
    t_polygone_2d refs;
    t_liste_polygone_2d traces;
    t_liste_polygone_2d refsTraces;
    ASSERT_EQ(ReconstruireContourPanneau(vue, idx.index, contour, refs, traces, refsTraces), "");
    ASSERT_GT(contour.Count(), 8);
    for (int k = 0; k + 1 < contour.Count(); ++k) {
      const t_vect3 a = idx.index[static_cast<std::size_t>(refs[k].y)]->Pos;
      const t_vect3 b = idx.index[static_cast<std::size_t>(refs[k + 1].y)]->Pos;
      EXPECT_NEAR(distance2d(contour[k], contour[k + 1]), distance3d(a, b), 5e-3f) << k;
    }
    EXPECT_NEAR(contour.surface(), vue.GetSurface(), 0.01f * vue.GetSurface());
  }
  EXPECT_TRUE(dialogues.calls().empty());
}

}  // namespace ContourReconstruitTest
