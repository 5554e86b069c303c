/*
 * Sorts segment boxes into the cells of a uniform grid, so that a query reads only the cells its
 * own box covers. Filling and asking place a box through the same clamped function, so boxes that
 * meet share a cell. A query is const but writes its marks in the grid, so one grid takes one
 * query at a time.
 */
#include "geometry/offsets/GrilleSegments.h"

#include <algorithm>
#include <cmath>
#include <utility>

std::vector<t_boite2d> t_grilleSegments::boitesSegments(std::span<const t_vect2> p_points) {
  std::vector<t_boite2d> b;
  for (std::size_t k = 0; k + 1 < p_points.size(); ++k) b.push_back(boiteSegment(p_points[k], p_points[k + 1]));
  return b;
}

t_grilleSegments::t_grilleSegments(std::span<const t_vect2> p_points, float p_cote)
    : t_grilleSegments(boitesSegments(p_points), p_cote) {}

t_grilleSegments::t_grilleSegments(std::vector<t_boite2d> p_boites, float p_cote) : boites_(std::move(p_boites)) {
  const std::size_t n = boites_.size();
  t_boite2d tout{};
  for (std::size_t k = 0; k < n; ++k) {
    const t_boite2d& b = boites_[k];
    // The first box replaces the default one, which would otherwise stretch the extent.
    tout = k == 0 ? b : reunion(tout, b);
  }
  marques_.assign(n, 0);
  x0_ = tout.minX;
  y0_ = tout.minY;
  const double largeur = double(tout.maxX) - tout.minX;
  const double hauteur = double(tout.maxY) - tout.minY;
  // A zero side, as from coincident points, becomes 1. Ten boxes over 100 by 100 with side 10
  // would need 11 * 11 = 121 cells, above 40; side 20 gives 6 * 6 = 36 and stays.
  double cote = std::isfinite(p_cote) && p_cote > 0 ? p_cote : 1.0;
  // No more cells than about four per segment.
  const double plafond = 4.0 * static_cast<double>(std::max<std::size_t>(n, 1));
  while ((largeur / cote + 1) * (hauteur / cote + 1) > plafond) cote *= 2;
  cote_ = static_cast<float>(cote);
  inverse_ = static_cast<float>(1.0 / cote);
  nx_ = static_cast<int>(largeur / cote) + 1;
  ny_ = static_cast<int>(hauteur / cote) + 1;
  // The cells of each segment once, then counting, then filling: one array
  // for every cell's list. A segment whose box covers many cells (a long
  // one beside short ones) is kept aside and looked at by every query.
  constexpr long kCellulesParSegment = 64;
  struct Plage {
    int i0, i1, j0, j1;
  };
  std::vector<Plage> plages(n);
  // Cell c is counted at c + 1, so the running sum leaves its start at c: counts 2, 0, 3 become 0,
  // 2, 2, 5.
  debuts_.assign(static_cast<std::size_t>(nx_) * ny_ + 1, 0);
  for (std::size_t k = 0; k < n; ++k) {
    const t_boite2d& b = boites_[k];
    Plage& p = plages[k];
    p = {cellule(b.minX, x0_, nx_), cellule(b.maxX, x0_, nx_), cellule(b.minY, y0_, ny_), cellule(b.maxY, y0_, ny_)};
    if (long(p.i1 - p.i0 + 1) * long(p.j1 - p.j0 + 1) > kCellulesParSegment) {
      longs_.push_back(static_cast<int>(k));
      p.i1 = p.i0 - 1;  // in no cell
      continue;
    }
    for (int j = p.j0; j <= p.j1; ++j) {
      for (int i = p.i0; i <= p.i1; ++i) ++debuts_[static_cast<std::size_t>(j) * nx_ + i + 1];
    }
  }
  for (std::size_t c = 1; c < debuts_.size(); ++c) debuts_[c] += debuts_[c - 1];
  ids_.resize(debuts_.back());
  // Write positions advance in a copy, as debuts_ must keep the starts.
  std::vector<std::uint32_t> remplis(debuts_.begin(), debuts_.end() - 1);
  for (std::size_t k = 0; k < n; ++k) {
    const Plage& p = plages[k];
    for (int j = p.j0; j <= p.j1; ++j) {
      for (int i = p.i0; i <= p.i1; ++i) ids_[remplis[static_cast<std::size_t>(j) * nx_ + i]++] = static_cast<int>(k);
    }
  }
}

int t_grilleSegments::cellule(float v, float origine, int n) const {
  const float c = std::floor((v - origine) * inverse_);
  // Clamped while still a float, so a value far outside the grid is not converted to int.
  return c <= 0.0f ? 0 : c >= static_cast<float>(n - 1) ? n - 1 : static_cast<int>(c);
}

void t_grilleSegments::chercher(const t_boite2d& p_boite, std::vector<int>& pv_indices) const {
  pv_indices.clear();
  if (boites_.empty() || p_boite.maxX < x0_ || p_boite.maxY < y0_ ||
      p_boite.minX > x0_ + cote_ * static_cast<float>(nx_) || p_boite.minY > y0_ + cote_ * static_cast<float>(ny_)) {
    return;
  }
  // When the counter wraps to 0, old marks could equal new query numbers, so they are cleared and
  // numbering restarts at 1, 0 meaning not yet met.
  if (++requete_ == 0) {
    std::fill(marques_.begin(), marques_.end(), 0);
    requete_ = 1;
  }
  const auto voir = [&](int k) {
    std::uint32_t& marque = marques_[static_cast<std::size_t>(k)];
    if (marque == requete_) return;
    marque = requete_;
    // Sharing a cell only makes a candidate; the boxes themselves decide.
    if (boites_[static_cast<std::size_t>(k)].recouvre(p_boite)) pv_indices.push_back(k);
  };
  const int i0 = cellule(p_boite.minX, x0_, nx_), i1 = cellule(p_boite.maxX, x0_, nx_);
  const int j0 = cellule(p_boite.minY, y0_, ny_), j1 = cellule(p_boite.maxY, y0_, ny_);
  for (int j = j0; j <= j1; ++j) {
    for (int i = i0; i <= i1; ++i) {
      const std::size_t c = static_cast<std::size_t>(j) * nx_ + i;
      for (std::uint32_t a = debuts_[c]; a < debuts_[c + 1]; ++a) voir(ids_[a]);
    }
  }
  for (const int k : longs_) voir(k);
}
