/*
 * Files points under cubic cells by position and answers nearest-point searches from the cell of
 * the place and its neighbours. ajouter gives each listed point a rising rank, which procheDe uses
 * to settle equal distances, so the order in which cells and hash buckets are visited never shows
 * in the answer. The cell is computed once, at listing, which is why a listed point has to stay
 * where it is.
 */
#include "sail/structure/kv_indexPointsVoile.h"

#include "geometry/vectors/VectorMath.h"
#include "scene/elements/UnitCSTFile.h"

#include <cmath>

namespace kv_indexPointsVoile_detail {

// Wider than the reuse distance (3.2e-4): a point within it of P lies in
// one of the cells around P's.
constexpr double kCote = 4e-4;

// As the model's nearest-point search measures it.
float distanceCarreeCST(const t_vect3& a, const t_vect3& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace kv_indexPointsVoile_detail

std::size_t t_indexPointsVoile::t_hachage::operator()(const t_cle& c) const {
  std::uint64_t h = 1469598103934665603ull;
  for (const std::int64_t v : c) h = (h ^ static_cast<std::uint64_t>(v)) * 1099511628211ull;
  return static_cast<std::size_t>(h);
}

t_indexPointsVoile::t_cle t_indexPointsVoile::cle(const t_vect3& P) {
  using kv_indexPointsVoile_detail::kCote;
  // Rounding down keeps the cells equally wide across zero: -0.0001 falls in cell -1 and 0.0001 in
  // cell 0.
  return {static_cast<std::int64_t>(std::floor(P.x / kCote)), static_cast<std::int64_t>(std::floor(P.y / kCote)),
          static_cast<std::int64_t>(std::floor(P.z / kCote))};
}

t_CST_PTS* t_indexPointsVoile::procheDe(const t_vect3& P) const {
  // A NaN or infinite coordinate has no valid conversion to an integer cell.
  if (!fini(P)) return nullptr;
  const t_cle c = cle(P);
  const t_entree* meilleure = nullptr;
  float dMin = 0.0f;
  for (std::int64_t i = -1; i <= 1; ++i) {
    for (std::int64_t j = -1; j <= 1; ++j) {
      for (std::int64_t k = -1; k <= 1; ++k) {
        const auto it = f_cases.find({c[0] + i, c[1] + j, c[2] + k});
        if (it == f_cases.end()) continue;
        for (const t_entree& e : it->second) {
          const float d = kv_indexPointsVoile_detail::distanceCarreeCST(e.point->Pos, P);
          // Neighbouring cells also hold points beyond the reuse distance, so each candidate is
          // measured.
          if (d > kDistanceCarreeReutilisation) continue;
          if (!meilleure || d < dMin || (d == dMin && e.rang < meilleure->rang)) {
            meilleure = &e;
            dMin = d;
          }
        }
      }
    }
  }
  return meilleure ? meilleure->point : nullptr;
}

void t_indexPointsVoile::ajouter(t_CST_PTS* p_point) {
  if (!fini(p_point->Pos)) return;
  f_cases[cle(p_point->Pos)].push_back({p_point, f_nb++});
}
