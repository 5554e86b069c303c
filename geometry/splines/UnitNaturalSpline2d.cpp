/*
 * Fits a cubic curve through plane points and evaluates it. RemplirAvec spaces the parameters
 * evenly, solves x and y separately over the same knots, and stores the coefficients once both
 * solves have succeeded. Point_a finds the segment of a parameter and evaluates its cubic, or a
 * straight chord when coefficients are absent; Creux_a_t builds on Point_a. The lists are
 * optional, so "never fitted" (no list) differs from "emptied" (list of length 0), and the readers
 * test for both.
 */
#include "geometry/splines/UnitNaturalSpline2d.h"
#include "geometry/vectors/VectorMath.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

namespace {

// One third as the single the coefficients have always used.
constexpr float kTiers = 0.33333334f;

std::size_t idx(int i) { return static_cast<std::size_t>(i); }

float simple(ext x) { return static_cast<float>(x); }

t_vect2 arrondi(ext x, ext y) { return {static_cast<float>(x), static_cast<float>(y)}; }

// NaN fails the comparison and infinity fails isfinite, so a step or pivot that passes can be
// divided by.
bool pivotValable(float p) { return p > 0.0f && std::isfinite(p); }

// y must be at least as long as x; two solves over the same knots give equal lengths.
t_liste_vect2 versListe(const std::vector<float>& x, const std::vector<float>& y) {
  t_liste_vect2 l;
  for (std::size_t k = 0; k < x.size(); ++k) l.Ajouter({x[k], y[k]});
  return l;
}

}  // namespace

std::vector<float> parametresSplineNaturelle(int nbPoints) {
  std::vector<float> t;
  if (nbPoints <= 0) return t;
  const int n = nbPoints - 1;
  if (n == 0) return {0.0f};
  // Each knot is divided out rather than accumulated, so the last is n / n = 1 exactly; four
  // points give 0, 1/3, 2/3, 1.
  for (int k = 0; k <= n; ++k) t.push_back(simple(ext(k) / n));
  return t;
}

std::optional<t_coefsSplineNaturelle> resoudreSplineNaturelle(const std::vector<float>& t,
                                                               const std::vector<float>& a,
                                                               t_boutsSplineNaturelle p_bouts) {
  const int n = static_cast<int>(t.size()) - 1;
  if (n < 1 || a.size() != t.size()) return std::nullopt;
  // Steps h_i and double steps g_i (g_0 unused).
  std::vector<float> h(idx(n)), g(idx(n));
  for (int i = 0; i < n; ++i) {
    h[idx(i)] = t[idx(i + 1)] - t[idx(i)];
    if (!pivotValable(h[idx(i)])) return std::nullopt;
    if (i > 0) g[idx(i)] = t[idx(i + 1)] - t[idx(i - 1)];
  }
  // Right-hand side: the numerator rounded, then the rounded factor
  // 1 / (h_i-1 h_i) multiplied in.
  std::vector<float> alpha(idx(n + 1));
  // alpha_i is three times the change of chord slope at knot i. For t = 0, 0.5, 1 and a = 0, 1, 0:
  // num = -3, facteur = 4, alpha_1 = -12, which is 3 * (-2 - 2).
  for (int i = 1; i < n; ++i) {
    const ext hp = h[idx(i - 1)];
    const ext hi = h[idx(i)];
    const float num = simple(3 * (hp * a[idx(i + 1)] - ext(g[idx(i)]) * a[idx(i)] + hi * a[idx(i - 1)]));
    const float facteur = simple(1 / (hp * hi));
    alpha[idx(i)] = simple(ext(num) * facteur);
  }
  const bool encastres = p_bouts == t_boutsSplineNaturelle::encastres;
  std::vector<float> mu(idx(n + 1)), z(idx(n + 1));
  // Clamped ends add a first and a last equation. With free ends mu[0] and z[0] stay 0, which
  // makes C_0 zero in the back substitution.
  if (encastres) {
    const float r0 = simple(1 / ext(h[0]));
    const float rn = simple(1 / ext(h[idx(n - 1)]));
    alpha[0] = simple(3 * (ext(r0) - 1) * (ext(a[1]) - a[0]));
    alpha[idx(n)] = simple(3 * (1 - ext(rn)) * (ext(a[idx(n)]) - a[idx(n - 1)]));
    const float l0 = 2 * h[0];
    mu[0] = 0.5f;
    z[0] = simple(ext(simple(1 / ext(l0))) * alpha[0]);
  }
  // Forward elimination: each row uses mu and z of the row before, so the order is fixed. In exact
  // arithmetic mu stays at or below 0.5, which keeps l positive for positive steps. In the example
  // above l = 2, mu_1 = 0.25, z_1 = -6.
  for (int i = 1; i < n; ++i) {
    const float hp = h[idx(i - 1)];
    const float l = simple(2 * ext(g[idx(i)]) - ext(hp) * mu[idx(i - 1)]);
    if (!pivotValable(l)) return std::nullopt;
    const float r = simple(1 / ext(l));
    mu[idx(i)] = simple(ext(h[idx(i)]) * r);
    z[idx(i)] = simple(ext(r) * (ext(alpha[idx(i)]) - ext(hp) * z[idx(i - 1)]));
  }
  // The vectors start at zero, and free ends rely on it: C_n is not written again for them.
  t_coefsSplineNaturelle k{std::vector<float>(idx(n)), std::vector<float>(idx(n + 1)), std::vector<float>(idx(n))};
  if (encastres) {
    const float hl = h[idx(n - 1)];
    const float ln = simple((2 - ext(mu[idx(n - 1)])) * hl);
    if (!pivotValable(ln)) return std::nullopt;
    k.C[idx(n)] = simple(ext(simple(1 / ext(ln))) * (ext(alpha[idx(n)]) - ext(hl) * z[idx(n - 1)]));
  }
  // Back substitution runs downwards because C_i needs C_i+1. The example gives C = 0, -6, 0, B =
  // 3, 0 and D = -4, 4; segment 0 at u = 0.5 is 1.5 - 0.5 = 1, the middle point.
  for (int i = n - 1; i >= 0; --i) {
    const float Cs = k.C[idx(i + 1)];
    const float Ci = simple(ext(z[idx(i)]) - ext(mu[idx(i)]) * Cs);
    k.C[idx(i)] = Ci;
    const float r = simple(1 / ext(h[idx(i)]));
    const float hk = simple(ext(h[idx(i)]) * kTiers);
    k.B[idx(i)] = simple(ext(r) * (ext(a[idx(i + 1)]) - a[idx(i)]) - (2 * ext(Ci) + Cs) * hk);
    k.D[idx(i)] = simple(ext(simple(ext(r) * kTiers)) * (ext(Cs) - Ci));
  }
  const auto finis = [](const std::vector<float>& v) {
    return std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x); });
  };
  // Valid pivots do not rule out an overflow in the right-hand side, so the results are tested
  // too.
  if (!finis(k.B) || !finis(k.C) || !finis(k.D)) return std::nullopt;
  return k;
}

T_NaturalSpline2d::T_NaturalSpline2d(BoundaryNaturalSplineType2 eType) : f_boundaryType(eType) {}

T_NaturalSpline2d& T_NaturalSpline2d::operator=(const T_NaturalSpline2d& p_source) {
  TransfererFrom(p_source);
  return *this;
}

// The count is needed because vider empties the lists without touching f_isOk.
bool T_NaturalSpline2d::EstOk() const { return f_isOk && m_akA && m_akA->Count() >= 2; }

void T_NaturalSpline2d::RemplirAvec(const t_liste_vect2& p_listePoints) {
  // Copied before vider runs, so the points survive even if the argument were one of the lists
  // being emptied.
  const t_liste_vect2 points(p_listePoints);
  vider();
  f_isOk = false;
  const int n = points.Count();
  if (n == 0) return;

  const std::vector<float> t = parametresSplineNaturelle(n);
  m_iSegments = n - 1;
  m_afTime = t_liste_reels();
  for (const float tk : t) m_afTime->Ajouter(tk);
  m_fTMin = t.front();
  m_fTMax = t.back();
  m_afLength.reset();
  m_afAccumLength.reset();
  m_akA = points;
  // Coefficients of an earlier fit must go before the early returns below, or Point_a could
  // combine them with the new points.
  m_akB.reset();
  m_akC.reset();
  m_akD.reset();
  if (n < 2 || f_boundaryType == BoundaryNaturalSplineType2::BT2_CLOSED) return;

  const t_boutsSplineNaturelle bouts = f_boundaryType == BoundaryNaturalSplineType2::BT2_FREE
                                           ? t_boutsSplineNaturelle::libres
                                           : t_boutsSplineNaturelle::encastres;
  std::vector<float> x, y;
  for (int k = 0; k < n; ++k) {
    x.push_back(points[k].x);
    y.push_back(points[k].y);
  }
  const std::optional<t_coefsSplineNaturelle> kx = resoudreSplineNaturelle(t, x, bouts);
  const std::optional<t_coefsSplineNaturelle> ky = resoudreSplineNaturelle(t, y, bouts);
  // Both coordinates must succeed; otherwise neither is stored and the curve remains the polyline.
  if (!kx || !ky) return;
  m_akB = versListe(kx->B, ky->B);
  m_akC = versListe(kx->C, ky->C);
  m_akD = versListe(kx->D, ky->D);
  f_isOk = true;
}

// The sizes are compared as well as presence. Without points n - 1 is -1, which no count equals,
// so the answer is false.
bool T_NaturalSpline2d::coefficientsPresents() const {
  const int n = m_akA ? m_akA->Count() : 0;
  return m_akB && m_akC && m_akD && m_akB->Count() == n - 1 && m_akC->Count() == n && m_akD->Count() == n - 1;
}

t_vect2 T_NaturalSpline2d::Point_a(float p_t) const {
  if (!m_akA || m_akA->Count() == 0) return {0.0f, 0.0f};
  const t_liste_vect2& A = *m_akA;
  const int n = A.Count();
  if (n == 1) return A[0];
  assert(m_afTime && m_afTime->Count() == n);
  const t_liste_reels& t = *m_afTime;
  if (p_t <= t[0]) return A[0];
  // The end itself rather than the last cubic at its end, which rounding
  // would move off the point.
  if (!(p_t < t[n - 1])) return A[n - 1];

  // First segment i with p_t < t_i+1.
  const int i = static_cast<int>(std::upper_bound(t.begin() + 1, t.end(), p_t) - (t.begin() + 1));
  // The search sends a knot to the segment it starts: with t = 0, 0.5, 1 and p_t = 0.5, i is 1 and
  // u is 0, giving A[1] exactly. The two end tests above keep i within 0..n-2.
  const ext u = p_t - t[i];
  if (!coefficientsPresents()) {
    const ext f = u / (ext(t[i + 1]) - t[i]);
    return arrondi(A[i].x + f * (ext(A[i + 1].x) - A[i].x), A[i].y + f * (ext(A[i + 1].y) - A[i].y));
  }
  const t_vect2 B = (*m_akB)[i];
  const t_vect2 C = (*m_akC)[i];
  const t_vect2 D = (*m_akD)[i];
  // Horner form, rounded to float once at the end.
  return arrondi(((D.x * u + C.x) * u + B.x) * u + A[i].x, ((D.y * u + C.y) * u + B.y) * u + A[i].y);
}

void T_NaturalSpline2d::vider() {
  for (auto* l : {&m_akA, &m_akB, &m_akC, &m_akD}) {
    if (*l) (*l)->vider();
  }
  for (auto* l : {&m_afTime, &m_afLength, &m_afAccumLength}) {
    if (*l) (*l)->vider();
  }
}

t_vect2 T_NaturalSpline2d::ListePoints(int idPoint) const {
  if (!m_akA) return {0.0f, 0.0f};
  return m_akA->GET_element(idPoint);
}

int T_NaturalSpline2d::nbPoles() const { return m_akA ? m_akA->Count() : -1; }

std::unique_ptr<t_Spline> T_NaturalSpline2d::GetCopie() const { return std::make_unique<T_NaturalSpline2d>(*this); }

float T_NaturalSpline2d::Creux_a_t(float p_t) const {
  if (!m_akA || m_akA->Count() < 2) return 0.0f;
  const t_vect2 A = m_akA->premier();
  const t_vect2 Z = (*m_akA)[m_akA->Count() - 1];
  const ext dx = ext(Z.x) - A.x;
  const ext dy = ext(Z.y) - A.y;
  const ext L2 = dx * dx + dy * dy;
  // Written as a negation so that a NaN chord is refused along with a zero one, before the
  // division.
  if (!(L2 > 0) || !std::isfinite(L2)) return 0.0f;
  const t_vect2 P = Point_a(p_t);
  // The cross product is chord length times signed distance, so dividing by the squared length
  // gives chord lengths. Chord (0, 0) to (4, 0) with P = (2, 1): 4 / 16 = 0.25.
  return static_cast<float>((dx * (ext(P.y) - A.y) - dy * (ext(P.x) - A.x)) / L2);
}

void T_NaturalSpline2d::TransfererFrom(const t_Spline& p_source) {
  const auto* source = dynamic_cast<const T_NaturalSpline2d*>(&p_source);
  // The cast gives null for another class, which leaves this spline unchanged, as does assigning
  // it to itself.
  if (source == nullptr || source == this) return;
  f_boundaryType = source->f_boundaryType;
  f_isOk = source->f_isOk;
  m_akA = source->m_akA;
  m_akB = source->m_akB;
  m_akC = source->m_akC;
  m_akD = source->m_akD;
  m_iSegments = source->m_iSegments;
  m_afTime = source->m_afTime;
  m_afLength = source->m_afLength;
  m_afAccumLength = source->m_afAccumLength;
  m_fTMin = source->m_fTMin;
  m_fTMax = source->m_fTMax;
}
