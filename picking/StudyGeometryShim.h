/*
 * Supplies a measurable polyline, a list that owns such polylines, and a curve evaluated as the
 * straight chord between the first and last of its points. The list copies its polylines deeply,
 * so two lists never share one.
 */
#pragma once
// TEMPORARY stand-in until geometry/kv_polygones.h and geometry/UnitSpline.h
// land; only what the study model calls. Removed with that merge.

#include "geometry/Kv_decla.h"
#include "geometry/VectorMath.h"

#include <memory>
#include <vector>

class t_polygone_2d : public t_liste_vect2 {
 public:
  // Length of the open line: the last point is not joined to the first. (0,0), (3,4), (3,0) gives
  // 5 + 4 = 9; fewer than two points give 0.
  float longueur_dev() const {
    float l = 0;
    for (int i = 1; i < Count(); ++i) l += distance2d((*this)[i - 1], (*this)[i]);
    return l;
  }
};

class t_liste_polygone_2d {
 public:
  t_liste_polygone_2d() = default;
  t_liste_polygone_2d(const t_liste_polygone_2d& s) { CopyFrom(s); }
  t_liste_polygone_2d& operator=(const t_liste_polygone_2d& s) { CopyFrom(s); return *this; }
  int Count() const { return static_cast<int>(items_.size()); }
  void Ajouter(std::unique_ptr<t_polygone_2d> p) { items_.push_back(std::move(p)); }
  // An index out of range throws, through at(). The reference stays valid until its polyline is
  // removed or the list is replaced.
  t_polygone_2d& GET_element(int i) const { return *items_.at(static_cast<std::size_t>(i)); }
  void vider() { items_.clear(); }
  // The copy is completed before the old items are dropped, so assigning a list to itself works.
  void CopyFrom(const t_liste_polygone_2d& s) {
    std::vector<std::unique_ptr<t_polygone_2d>> c;
    for (const auto& p : s.items_) c.push_back(std::make_unique<t_polygone_2d>(*p));
    items_ = std::move(c);
  }
 private:
  std::vector<std::unique_ptr<t_polygone_2d>> items_;
};

class T_Spolaire {
 public:
  void vider() { pts_.vider(); }
  void RemplirAvec(const t_liste_vect2& l) { pts_.transfererFrom(l); }
  bool EstOk() const { return pts_.Count() > 1; }
  // Points between the two ends have no effect, and t is not clamped: t = 1.5 runs half a chord
  // past the end.
  t_vect2 Point_a(float t) const {
    if (pts_.Count() == 0) return {};
    const t_vect2 a = pts_[0], b = pts_.dernier();
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
  }
  // Both ends are included: n = 5 takes t = 0, 0.25, 0.5, 0.75 and 1.
  void FillPolyCourbe(int n, t_liste_vect2& p) const {
    p.vider();
    for (int i = 0; i < n; ++i) p.Ajouter(Point_a(static_cast<float>(i) / static_cast<float>(n - 1)));
  }
  void TransfererFrom(const T_Spolaire& s) { pts_.transfererFrom(s.pts_); }
  bool SortirValeur(float& f, float& d, float& c, float& b, float& e, float& x, float& c50) const {
    f = d = c = b = e = x = c50 = 0;
    return true;
  }
 private:
  t_liste_vect2 pts_;
};
