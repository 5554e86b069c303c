// A hem line cut at a developed panel's outline and kept where it runs
// inside, at three sizes, beside the anchor: the same cut by asking every
// outline segment about each segment of the line, and every outline segment
// whether the middle of a piece lies inside (how the line was cut until the
// outline's segments were filed in a tree of boxes). Both give the same
// points, with their densities and line ends; checked before timing.
//
// The outline is a panel of about 3 by 8 metres with a rounded leech; the
// line weaves across the leech from one end to the other, crossing it at
// every one of its own segments, as a hem placed along a finely developed
// edge does. The same line is also limited to the outline without being
// prolonged (a contour trace's last step), beside the same limit asking
// every outline segment.

#include "bench/Comparaison.h"
#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"
#include "panels/panel/qb_laizes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace HemTraceBench {

constexpr int kTailles[] = {2000, 8000, 32000};

struct Point {
  float x, y, av, ap;
  bool fin;
  bool operator==(const Point&) const = default;
};

// The anchor: the line cut at every crossing with the outline, then each
// piece kept whose middle lies inside, each question asked of every outline
// segment.
std::vector<Point> ancre(const t_polygone_2d& C, const std::vector<t_vect2>& p_ligne,
                         const std::vector<float>& p_densites) {
  constexpr float kCroisementAuBout2 = 1e-8f;
  constexpr float kSegmentSansPente = 1e-4f;
  std::vector<t_vect2> pts;
  std::vector<float> av;
  for (std::size_t i = 0; i < p_ligne.size(); ++i) {
    pts.push_back(p_ligne[i]);
    av.push_back(p_densites[i]);
    if (i + 1 == p_ligne.size()) break;
    const t_vect2 A = p_ligne[i], B = p_ligne[i + 1];
    const float longueur = distance2d(A, B);
    for (const t_croisementSegment& c : croisementsSegmentPoly(C, A, B, 0.0f)) {
      if (distance2dCarre(c.point, A) < kCroisementAuBout2 || distance2dCarre(c.point, B) < kCroisementAuBout2 ||
          distance2dCarre(c.point, pts.back()) < kCroisementAuBout2) {
        continue;
      }
      const float t = longueur < kSegmentSansPente ? 0.0f : distance2d(A, c.point) / longueur;
      pts.push_back(c.point);
      av.push_back(p_densites[i] + t * (p_densites[i + 1] - p_densites[i]));
    }
  }
  std::vector<Point> res;
  const auto emettre = [&](std::size_t de, std::size_t a) {
    for (std::size_t i = de; i <= a; ++i) res.push_back({pts[i].x, pts[i].y, av[i], 0.0f, i == a});
  };
  std::size_t debut = 0;
  bool dansRun = false;
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
    const bool dedans = C.est_interieur(milieu2d(pts[i], pts[i + 1]));
    if (dedans && !dansRun) debut = i;
    if (!dedans && dansRun) emettre(debut, i);
    dansRun = dedans;
  }
  if (dansRun) emettre(debut, pts.size() - 1);
  return res;
}

// Ours: the panel's own placement, with the outline given.
std::vector<Point> nous(const t_polygone_2d& C, const t_polygone_2d& p_ligne, const t_liste_reels& p_densites) {
  t_ImageBase panneau;
  panneau.PoseTraceInterne(p_ligne, &p_densites, nullptr, -10, "", "hem", false, 0, 0, "", false, false, false, 0,
                           t_coulRGB{0, 0, 0}, &C, nullptr, false, false, -1, false);
  std::vector<Point> res;
  for (int i = 0; i < panneau.Count(); ++i) {
    const t_pointKov q = panneau.get_point(i);
    res.push_back({q.X, q.Y, q.DensiteAv, q.DensiteAp, q.Mode == kModeFinLigne});
  }
  return res;
}

struct Cas {
  t_polygone_2d contour;
  std::vector<t_vect2> ligne;
  std::vector<float> densites;
};

// About n outline points, half of them on the leech; a line of a point for
// every two of the leech's, 2 mm either side of it by turns.
Cas cas(int n) {
  Cas c;
  const int m = n / 4;
  const t_vect2 coins[4] = {{0.0f, 0.0f}, {3.0f, 0.0f}, {0.4f, 8.0f}, {0.0f, 0.0f}};
  const float rondeur[3] = {0.05f, 0.35f, 0.08f};
  for (int k = 0; k < 3; ++k) {
    const t_vect2 a = coins[k], b = coins[k + 1];
    const float lx = b.x - a.x, ly = b.y - a.y, l = std::hypot(lx, ly);
    const int pointsCote = k == 1 ? m * 2 : m;
    const auto surCote = [&](float t, float decalage) {
      const float bosse = rondeur[k] * 4.0f * t * (1.0f - t) + decalage;
      return t_vect2{a.x + t * lx + bosse * ly / l, a.y + t * ly - bosse * lx / l};
    };
    for (int i = 0; i < pointsCote; ++i) c.contour.Ajouter(surCote(static_cast<float>(i) / pointsCote, 0.0f));
    if (k != 1) continue;
    for (int i = 0; i <= m; ++i) {
      const float t = (static_cast<float>(i) + 0.37f) / (static_cast<float>(m) + 1.0f);
      c.ligne.push_back(surCote(t, i % 2 == 0 ? 0.002f : -0.002f));
      c.densites.push_back(static_cast<float>(i % 7));
    }
  }
  c.contour.Ajouter(c.contour[0]);
  return c;
}

void BM_HemTrace(benchmark::State& state) {
  banc::garderLeTas();
  const Cas c = cas(static_cast<int>(state.range(0)));
  const t_polygone_2d ligne(c.ligne);
  t_liste_reels densites;
  for (const float d : c.densites) densites.Ajouter(d);
  const std::vector<Point> attendu = ancre(c.contour, c.ligne, c.densites);
  if (nous(c.contour, ligne, densites) != attendu || attendu.size() < c.ligne.size()) {
    state.SkipWithError("the placed line and the anchor's differ");
    return;
  }
  banc::comparer(
      state, "every outline segment asked for each segment of the line",
      [&] { benchmark::DoNotOptimize(nous(c.contour, ligne, densites)); },
      [&] { benchmark::DoNotOptimize(ancre(c.contour, c.ligne, c.densites)); });
  state.counters["placed"] = static_cast<double>(attendu.size());
  banc::taille(state, c.contour.Count());
}

// The anchor of the limit: every crossing of each segment, then the points
// inside or within the threshold of the outline, each question asked of
// every outline segment.
std::vector<t_vect2> limiteAncre(const t_polygone_2d& C, const std::vector<t_vect2>& p_ligne, float p_seuil) {
  const float e2 = p_seuil * p_seuil;
  std::vector<t_vect2> avecCroisements;
  for (std::size_t i = 0; i < p_ligne.size(); ++i) {
    avecCroisements.push_back(p_ligne[i]);
    if (i + 1 == p_ligne.size()) break;
    for (const t_croisementSegment& c : croisementsSegmentPoly(C, p_ligne[i], p_ligne[i + 1], 0.0f)) {
      if (distance2dCarre(c.point, p_ligne[i]) > e2 && distance2dCarre(c.point, p_ligne[i + 1]) > e2 &&
          distance2dCarre(c.point, avecCroisements.back()) > e2) {
        avecCroisements.push_back(c.point);
      }
    }
  }
  std::vector<t_vect2> dedans;
  for (const t_vect2& p : avecCroisements) {
    if (C.est_interieur_eps(p, p_seuil)) dedans.push_back(p);
  }
  return dedans;
}

std::vector<t_vect2> limiteNous(const t_polygone_2d& C, const std::vector<t_vect2>& p_ligne, float p_seuil) {
  t_polygone_2d l(p_ligne);
  l.LimiterAuContourSansProlonger(C, p_seuil);
  return {l.begin(), l.end()};
}

void BM_LineLimitedToOutline(benchmark::State& state) {
  banc::garderLeTas();
  constexpr float kSeuil = 1e-4f;
  const Cas c = cas(static_cast<int>(state.range(0)));
  const std::vector<t_vect2> attendu = limiteAncre(c.contour, c.ligne, kSeuil);
  if (!banc::memesPoints(limiteNous(c.contour, c.ligne, kSeuil), attendu) || attendu.size() < c.ligne.size()) {
    state.SkipWithError("the limited line and the anchor's differ");
    return;
  }
  banc::comparer(
      state, "every outline segment asked for each segment and point of the line",
      [&] { benchmark::DoNotOptimize(limiteNous(c.contour, c.ligne, kSeuil)); },
      [&] { benchmark::DoNotOptimize(limiteAncre(c.contour, c.ligne, kSeuil)); });
  state.counters["kept"] = static_cast<double>(attendu.size());
  banc::taille(state, c.contour.Count());
}

BENCHMARK(BM_LineLimitedToOutline)
    ->Arg(kTailles[0])
    ->Arg(kTailles[1])
    ->Arg(kTailles[2])
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

BENCHMARK(BM_HemTrace)
    ->Arg(kTailles[0])
    ->Arg(kTailles[1])
    ->Arg(kTailles[2])
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace HemTraceBench
