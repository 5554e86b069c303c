#pragma once
// The sail's structural points by place, for reusing the point a line
// vertex stands on: a grid of cells wider than the reuse distance, so
// that a search looks at the 27 cells around the place instead of every
// point. It answers what a scan of the points in the order they were
// added would (the nearest, ties to the first added).

#include "geometry/vectors/Kv_decla.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class t_CST_PTS;

// Two sail points this close (squared) are one structural point.
inline constexpr float kDistanceCarreeReutilisation = 1e-7f;

class t_indexPointsVoile {
 public:
  // The point nearest P at a squared distance not above
  // kDistanceCarreeReutilisation, or null. Positions are read at search
  // time; a point must not move while it is listed.
  t_CST_PTS* procheDe(const t_vect3& P) const;
  // Lists the point (borrowed). One at a non-finite place is never near
  // anything and is not listed.
  void ajouter(t_CST_PTS* p_point);

 private:
  using t_cle = std::array<std::int64_t, 3>;
  struct t_hachage {
    std::size_t operator()(const t_cle& c) const;
  };
  struct t_entree {
    t_CST_PTS* point;
    std::size_t rang;
  };
  static t_cle cle(const t_vect3& P);
  std::unordered_map<t_cle, std::vector<t_entree>, t_hachage> f_cases;
  std::size_t f_nb = 0;
};
