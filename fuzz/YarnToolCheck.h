#pragma once
// A yarn-density tool read from a record must survive its writer: written
// and read again it gives the same points 0 and 2, tolerance, flag and
// title; point 1, kept relative to the chord, comes back within rounding of
// the coordinates' size. Aborts otherwise, so that libFuzzer keeps the
// input.

#include "seams/seam/UnitThreadDensityEvaluation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

inline void exigerMemeOutilRelu(const t_toolDPICounter& p_lu, const t_chaine8& p_tag) {
  std::ostringstream premier(std::ios::binary);
  p_lu.EcrireSurStream(premier, p_tag);
  std::istringstream relu(premier.str(), std::ios::binary);
  t_toolDPICounter second;
  second.LoadFromStream(relu, p_tag);
  const auto memesBits = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  for (int id : {0, 2}) {
    if (!memesBits(second.point(id).x, p_lu.point(id).x) || !memesBits(second.point(id).y, p_lu.point(id).y)) {
      std::abort();
    }
  }
  if (!memesBits(second.toleranceAngulaire(), p_lu.toleranceAngulaire()) ||
      second.useToleranceAngulaire() != p_lu.useToleranceAngulaire()) {
    std::abort();
  }
  std::ostringstream titre1(std::ios::binary), titre2(std::ios::binary);
  p_lu.EcrireSurStream(titre1, p_tag);
  second.EcrireSurStream(titre2, p_tag);
  if (titre1.str().substr(std::min<std::size_t>(titre1.str().size(), 29)) !=
      titre2.str().substr(std::min<std::size_t>(titre2.str().size(), 29))) {
    std::abort();
  }
  float echelle = 1.0f;
  for (int id : {0, 1, 2}) echelle = std::max({echelle, std::fabs(p_lu.point(id).x), std::fabs(p_lu.point(id).y)});
  const t_vect2 a = p_lu.point(1), b = second.point(1);
  if (!(std::fabs(a.x - b.x) <= 1e-3f * echelle && std::fabs(a.y - b.y) <= 1e-3f * echelle)) std::abort();
}
