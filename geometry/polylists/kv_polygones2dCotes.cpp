// t_polygone_2d cut into its sides at its corners: a polyline member that
// fills a list of polylines, so it stands with the lists.

#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/polylists/kv_polygonesListes.h"
#include "geometry/vectors/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Below this turn a corner may be judged against its neighbours (10
// degrees).
constexpr float kAngleCoinDoux = 0.1745329f;

}  // namespace

void t_polygone_2d::RetrouveCotesPoly(t_liste_polygone_2d& p_poly_cotes, int p_nbCote, float p_seuilAngleDeg,
                                      bool p_advancedDetection) const {
  const int n = Count();
  const t_cadre c = cadre();
  const float H = std::max(c.hauteur, c.largeur);
  const bool ferme = n >= 2 && distance2d(pt(n - 1), pt(0)) < H / 1000.0f / 100.0f;

  struct Entree {
    int indice;
    float angle;
  };
  std::vector<Entree> entrees;
  for (int i = ferme ? 0 : 1; i <= n - 2; ++i) {
    const int precedent = i == 0 ? n - 2 : i - 1;
    entrees.push_back({i, angleVecteurs2d(difference2d(pt(precedent), pt(i)), difference2d(pt(i), pt(i + 1)))});
  }
  const float seuil = p_seuilAngleDeg / 180.0f * kPi;

  if (p_advancedDetection && entrees.size() >= 3) {
    float anglePrecedent = entrees[0].angle;
    for (std::size_t j = 1; j + 1 < entrees.size(); ++j) {
      const float a = entrees[j].angle;
      if (std::fabs(a) > kAngleCoinDoux) {
        anglePrecedent = a;
        continue;
      }
      if (std::fabs(a) <= seuil) continue;
      // A mild corner stays only where it stands out from both neighbours.
      const bool seDetache = std::fabs(a - anglePrecedent) > seuil && std::fabs(a - entrees[j + 1].angle) > seuil;
      if (!seDetache) entrees[j].angle = 0.0f;
      anglePrecedent = a;
    }
  }
  for (Entree& e : entrees) e.angle = std::fabs(e.angle);
  if (p_nbCote > 0) {
    std::stable_sort(entrees.begin(), entrees.end(), [](const Entree& a, const Entree& b) { return a.angle > b.angle; });
    if (entrees.size() > static_cast<std::size_t>(p_nbCote)) entrees.resize(static_cast<std::size_t>(p_nbCote));
    std::sort(entrees.begin(), entrees.end(), [](const Entree& a, const Entree& b) { return a.indice < b.indice; });
  }
  std::vector<int> coins;
  for (const Entree& e : entrees) {
    if (e.angle > seuil) coins.push_back(e.indice);
  }

  if (coins.empty()) {
    p_poly_cotes.Ajouter(std::make_unique<t_polygone_2d>(*this));
    return;
  }
  // From corner to corner, both included; a single corner of a closed
  // polygon gives the whole loop back to it.
  const auto morceau = [&](int debut, int fin) {
    std::vector<t_vect2> points{pt(debut)};
    int i = debut;
    do {
      i = (ferme && i + 1 > n - 2) ? 0 : i + 1;
      points.push_back(pt(i));
    } while (i != fin);
    p_poly_cotes.Ajouter(std::make_unique<t_polygone_2d>(std::move(points)));
  };
  if (ferme) {
    for (std::size_t k = 0; k < coins.size(); ++k) {
      morceau(coins[k], coins[(k + 1) % coins.size()]);
    }
    return;
  }
  // An open polyline does not wrap: its pieces run from its first point to
  // its last one.
  morceau(0, coins.front());
  for (std::size_t k = 0; k + 1 < coins.size(); ++k) morceau(coins[k], coins[k + 1]);
  morceau(coins.back(), n - 1);
}
