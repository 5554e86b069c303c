/*
 * Turns the draft and fullness percentages into five control points, then evaluates the two arcs
 * they define. Init must run first, since the other methods read its control points and its
 * straight-profile flag. Ordo inverts the curve's abscissa by stepping through EquaParam, support
 * places that depth between two points of space, and Ldev sums chords along the same curve.
 */
#include "rig/elements/proSplin.h"

#include "geometry/vectors/VectorMath.h"

#include <cmath>

namespace {

t_vect2 bezier2(const t_vect2& a, const t_vect2& b, const t_vect2& c, float u) {
  const float w0 = (1.0f - u) * (1.0f - u);
  const float w1 = 2.0f * u * (1.0f - u);
  const float w2 = u * u;
  return {w0 * a.x + w1 * b.x + w2 * c.x, w0 * a.y + w1 * b.y + w2 * c.y};
}

// Steps of the abscissa searches: the coarse step covers the whole curve
// twice over, the fine one a coarse step and a half; a profile whose
// abscissa never passes the target stops there instead of looping.
constexpr int kPasGrossiersMax = 250;
constexpr int kPasFinsMax = 15;

}  // namespace

void t_proSpline::Init(const std::string& p_Name, float p_lc, float p_va, float p_po, float p_Cav, float p_Car,
                       const t_vect3& p_p1, const t_vect3& p_p2, const t_vect3& p_vectDir, TColor p_color) {
  Name = p_Name;
  lc = p_lc;
  va = p_va;
  po = p_po;
  Cav = p_Cav;
  Car = p_Car;
  P1 = p_p1;
  P2 = p_p2;
  vectdir = p_vectDir;
  ProColor = p_color;
  f_droit = !(po > 0.0f && po < 100.0f) || !(lc > 0.0f) || !fini(lc) || !fini(va) || !fini(Cav) || !fini(Car);
  const float h = f_droit ? 0.0f : va / 100.0f;
  const float p = f_droit ? 50.0f : po;
  const float cav = f_droit ? 50.0f : Cav;
  const float car = f_droit ? 50.0f : Car;
  // The three middle points share the height h, so both arcs are level where they meet. With po =
  // 40, Cav = 50 and Car = 50 the abscissas are 0, 0.2, 0.4, 0.7 and 1.
  Psup = {0.0f, 0.0f, cav * p / 10000.0f, h, p / 100.0f, h, 1.0f - (100.0f - p) * car / 10000.0f, h, 1.0f, 0.0f};
  Tav = std::atan(h / Psup[2]);
  Tar = std::atan(h / (1.0f - Psup[6]));
  // With Cav = 0 and no camber the quotient is 0/0, and the angle falls back to 0.
  if (!fini(Tav)) Tav = 0.0f;
  if (!fini(Tar)) Tar = 0.0f;
}

void t_proSpline::EquaParam(float t, t_vect2& P) const {
  const float longueur = fini(lc) ? lc : 0.0f;
  if (f_droit) {
    P = {longueur * t, 0.0f};
    return;
  }
  t_vect2 q;
  if (100.0f * t >= po)
    q = bezier2(Q(2), Q(3), Q(4), (100.0f * t - po) / (100.0f - po));
  else
    q = bezier2(Q(0), Q(1), Q(2), 100.0f * t / po);
  P = {longueur * q.x, longueur * q.y};
}

float t_proSpline::Ordo(float t) const {
  if (f_droit || !fini(t)) return 0.0f;
  t_vect2 P;
  float s = t;
  EquaParam(s, P);
  float x = P.x / lc;
  if (t > 0.0f && t < 1.0f && std::fabs(x - t) > 0.001f) {
    // The curve parameter is not the chord fraction, so s moves against the error: down when x is
    // beyond t, up when it falls short.
    const float d = x > t ? -1.0f : 1.0f;
    const auto passe = [&] { return d > 0.0f ? x > t : x < t; };
    for (int i = 0; i < kPasGrossiersMax && !passe(); ++i) {
      s += d * 0.01f;
      EquaParam(s, P);
      x = P.x / lc;
    }
    // One coarse step back returns to the near side of t, from where the fine steps close in.
    s -= d * 0.01f;
    EquaParam(s, P);
    x = P.x / lc;
    for (int i = 0; i < kPasFinsMax && !passe(); ++i) {
      s += d * 0.001f;
      EquaParam(s, P);
      x = P.x / lc;
    }
  }
  const float y = P.y / lc;
  return fini(y) ? y : 0.0f;
}

void t_proSpline::support(float t, t_vect3& point) const {
  const float o = Ordo(t);
  point = {P1.x + t * (P2.x - P1.x) + o * vectdir.x, P1.y + t * (P2.y - P1.y) + o * vectdir.y,
           P1.z + t * (P2.z - P1.z) + o * vectdir.z};
}

float t_proSpline::Ldev() const {
  float longueur = 0.0f;
  t_vect2 prec;
  EquaParam(0.0f, prec);
  for (int i = 1; i <= 20; ++i) {
    t_vect2 P;
    EquaParam(static_cast<float>(i) / 20.0f, P);
    longueur += std::hypot(P.x - prec.x, P.y - prec.y);
    prec = P;
  }
  return longueur;
}
