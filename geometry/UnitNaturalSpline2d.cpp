#include "geometry/UnitNaturalSpline2d.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

namespace {

using ext = long double;

// One third as the single the coefficients have always used.
constexpr float kTiers = 0.33333334f;

struct Coefficients {
  std::vector<t_vect2> B;  // m
  std::vector<t_vect2> C;  // m + 1
  std::vector<t_vect2> D;  // m
};

// The forward sweep of the tridiagonal solve: ratios u_i and right-hand
// sides z_i, one per point.
struct Balayage {
  std::vector<float> u;
  std::vector<t_vect2> z;
};

bool fini(const t_vect2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

t_vect2 arrondi(ext x, ext y) { return {static_cast<float>(x), static_cast<float>(y)}; }

std::size_t idx(int i) { return static_cast<std::size_t>(i); }

// The parameter steps h_i = t_i+1 - t_i and the double steps
// g_i = t_i+1 - t_i-1 (g_0 unused).
struct Pas {
  std::vector<float> h;
  std::vector<float> g;
  int m() const { return static_cast<int>(h.size()); }
};

// Empty when two parameters coincide (more points than a single can tell
// apart): the solve would divide by a zero step.
Pas pas(const t_liste_reels& t) {
  const int m = t.Count() - 1;
  Pas p{std::vector<float>(idx(m)), std::vector<float>(idx(m))};
  for (int i = 0; i < m; ++i) {
    p.h[idx(i)] = t[i + 1] - t[i];
    if (!(p.h[idx(i)] > 0.0f)) return {};
    if (i > 0) p.g[idx(i)] = t[i + 1] - t[i - 1];
  }
  return p;
}

// R_i = 3 (h_i-1 A_i+1 - g_i A_i + h_i A_i-1) / (h_i h_i-1) for the interior
// points; R_0 and R_m stay (0, 0) for the ends to fill.
std::vector<t_vect2> secondMembre(const t_liste_vect2& A, const Pas& p) {
  const int m = p.m();
  std::vector<t_vect2> R(idx(m + 1));
  for (int i = 1; i < m; ++i) {
    const ext hp = p.h[idx(i - 1)];
    const ext hi = p.h[idx(i)];
    const ext g = p.g[idx(i)];
    const ext denom = hi * hp;
    R[idx(i)] = arrondi(3 * (hp * A[i + 1].x - g * A[i].x + hi * A[i - 1].x) / denom,
                        3 * (hp * A[i + 1].y - g * A[i].y + hi * A[i - 1].y) / denom);
  }
  return R;
}

// Interior rows, i = 1 .. m - 1. False on a pivot that is not positive:
// with increasing parameters the system is diagonally dominant and this
// does not happen, but a solve never divides by it unchecked.
bool balayerInterieur(Balayage& s, const Pas& p, const std::vector<t_vect2>& R) {
  const std::vector<float>& h = p.h;
  for (int i = 1; i < p.m(); ++i) {
    const float hp = h[idx(i - 1)];
    const float g = p.g[idx(i)];
    const float piv = static_cast<float>(2 * ext(g) - ext(hp) * s.u[idx(i - 1)]);
    if (!(piv > 0.0f) || !std::isfinite(piv)) return false;
    s.u[idx(i)] = h[idx(i)] / piv;
    const t_vect2 zp = s.z[idx(i - 1)];
    s.z[idx(i)] = arrondi((ext(R[idx(i)].x) - ext(hp) * zp.x) / piv, (ext(R[idx(i)].y) - ext(hp) * zp.y) / piv);
  }
  return true;
}

// Back substitution from C_m, already in place; the coefficients when they
// are all finite.
std::optional<Coefficients> remonter(const Balayage& s, const t_liste_vect2& A, const std::vector<float>& h,
                                     t_vect2 Cm) {
  const int m = static_cast<int>(h.size());
  Coefficients k;
  k.B.resize(idx(m));
  k.C.resize(idx(m + 1));
  k.D.resize(idx(m));
  k.C[idx(m)] = Cm;
  for (int i = m - 1; i >= 0; --i) {
    const ext hi = h[idx(i)];
    const ext u = s.u[idx(i)];
    const t_vect2 Cs = k.C[idx(i + 1)];
    const t_vect2 Ci = arrondi(s.z[idx(i)].x - u * Cs.x, s.z[idx(i)].y - u * Cs.y);
    k.C[idx(i)] = Ci;
    k.B[idx(i)] = arrondi((ext(A[i + 1].x) - A[i].x) / hi - hi * (ext(Cs.x) + 2 * ext(Ci.x)) * kTiers,
                          (ext(A[i + 1].y) - A[i].y) / hi - hi * (ext(Cs.y) + 2 * ext(Ci.y)) * kTiers);
    k.D[idx(i)] = arrondi((ext(Cs.x) - Ci.x) / (3 * hi), (ext(Cs.y) - Ci.y) / (3 * hi));
  }
  const auto finis = [](const std::vector<t_vect2>& v) { return std::all_of(v.begin(), v.end(), fini); };
  if (!finis(k.B) || !finis(k.C) || !finis(k.D)) return std::nullopt;
  return k;
}

Balayage balayageVide(int m) {
  return {std::vector<float>(idx(m + 1)), std::vector<t_vect2>(idx(m + 1))};
}

// Free ends: C_0 = C_m = 0 (first row: pivot 1, u_0 = 0, z_0 = 0).
std::optional<Coefficients> splineLibre(const t_liste_vect2& A, const Pas& p) {
  const std::vector<t_vect2> R = secondMembre(A, p);
  Balayage s = balayageVide(p.m());
  if (!balayerInterieur(s, p, R)) return std::nullopt;
  return remonter(s, A, p.h, {0.0f, 0.0f});
}

// Clamped ends: dP/dt is A_1 - A_0 at the start and A_m - A_m-1 at the end.
std::optional<Coefficients> splineEncastree(const t_liste_vect2& A, const Pas& p) {
  const int m = p.m();
  const std::vector<float>& h = p.h;
  std::vector<t_vect2> R = secondMembre(A, p);
  const ext f0 = 3 * (1 / ext(h[0]) - 1);
  const ext fm = 3 * (1 - 1 / ext(h[idx(m - 1)]));
  R[0] = arrondi(f0 * (ext(A[1].x) - A[0].x), f0 * (ext(A[1].y) - A[0].y));
  R[idx(m)] = arrondi(fm * (ext(A[m].x) - A[m - 1].x), fm * (ext(A[m].y) - A[m - 1].y));

  Balayage s = balayageVide(m);
  const float piv0 = 2 * h[0];
  s.u[0] = 0.5f;
  s.z[0] = arrondi(ext(R[0].x) / piv0, ext(R[0].y) / piv0);
  if (!balayerInterieur(s, p, R)) return std::nullopt;
  const float hl = h[idx(m - 1)];
  const float pivm = static_cast<float>(hl * (2 - ext(s.u[idx(m - 1)])));
  if (!(pivm > 0.0f) || !std::isfinite(pivm)) return std::nullopt;
  const t_vect2 zp = s.z[idx(m - 1)];
  const t_vect2 Cm = arrondi((ext(R[idx(m)].x) - ext(hl) * zp.x) / pivm, (ext(R[idx(m)].y) - ext(hl) * zp.y) / pivm);
  return remonter(s, A, h, Cm);
}

// t_k = k / m as singles; a single point sits at 0 (k / m would be 0 / 0).
t_liste_reels parametres(int nbPoints) {
  t_liste_reels t;
  const int m = nbPoints - 1;
  if (m == 0) {
    t.Ajouter(0.0f);
    return t;
  }
  for (int k = 0; k <= m; ++k) t.Ajouter(static_cast<float>(ext(k) / m));
  return t;
}

t_liste_vect2 versListe(const std::vector<t_vect2>& v) {
  t_liste_vect2 l;
  for (const t_vect2& p : v) l.Ajouter(p);
  return l;
}

}  // namespace

T_NaturalSpline2d::T_NaturalSpline2d(BoundaryNaturalSplineType2 eType) : f_boundaryType(eType) {}

T_NaturalSpline2d& T_NaturalSpline2d::operator=(const T_NaturalSpline2d& p_source) {
  TransfererFrom(p_source);
  return *this;
}

bool T_NaturalSpline2d::EstOk() const { return f_isOk && m_akA && m_akA->Count() >= 2; }

void T_NaturalSpline2d::RemplirAvec(const t_liste_vect2& p_listePoints) {
  const t_liste_vect2 points(p_listePoints);
  vider();
  f_isOk = false;
  const int n = points.Count();
  if (n == 0) return;

  m_iSegments = n - 1;
  m_afTime = parametres(n);
  m_fTMin = (*m_afTime)[0];
  m_fTMax = (*m_afTime)[n - 1];
  m_afLength.reset();
  m_afAccumLength.reset();
  m_akA = points;
  m_akB.reset();
  m_akC.reset();
  m_akD.reset();
  if (n < 2 || f_boundaryType == BoundaryNaturalSplineType2::BT2_CLOSED) return;

  const Pas p = pas(*m_afTime);
  if (p.m() == 0) return;
  const std::optional<Coefficients> k = f_boundaryType == BoundaryNaturalSplineType2::BT2_FREE
                                            ? splineLibre(*m_akA, p)
                                            : splineEncastree(*m_akA, p);
  if (!k) return;
  m_akB = versListe(k->B);
  m_akC = versListe(k->C);
  m_akD = versListe(k->D);
  f_isOk = true;
}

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
  const ext u = p_t - t[i];
  if (!coefficientsPresents()) {
    const ext f = u / (ext(t[i + 1]) - t[i]);
    return arrondi(A[i].x + f * (ext(A[i + 1].x) - A[i].x), A[i].y + f * (ext(A[i + 1].y) - A[i].y));
  }
  const t_vect2 B = (*m_akB)[i];
  const t_vect2 C = (*m_akC)[i];
  const t_vect2 D = (*m_akD)[i];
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
  if (!(L2 > 0) || !std::isfinite(L2)) return 0.0f;
  const t_vect2 P = Point_a(p_t);
  return static_cast<float>((dx * (ext(P.y) - A.y) - dy * (ext(P.x) - A.x)) / L2);
}

void T_NaturalSpline2d::TransfererFrom(const t_Spline& p_source) {
  const auto* source = dynamic_cast<const T_NaturalSpline2d*>(&p_source);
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
