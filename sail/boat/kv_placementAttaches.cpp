/*
 * Works out the matrix that sets a sail's corner triangle on a boat's, and the frame of a reefed
 * sail. calculerPlacementSurAttaches carries the boat's corners through p_P, moves two of them to
 * the sail's own distances, rebuilds a fourth where needed and reads a frame off the result. Most
 * sums run in long double, and the matrices are rounded to float at the end. The helpers return
 * nothing for lengths or angles too small to give a direction, and both calculations pass that on
 * as an empty result.
 */
#include "sail/boat/kv_placementAttaches.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/vectors/VectEtendu.h"
#include "geometry/vectors/VectorMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

using t_e = t_vect3_etendu;

// Below these a length counts as none against the size of the coordinates,
// and two directions as parallel: the frame they would give is noise.
constexpr long double kLongueurRelative = 1e-6L;
constexpr long double kSinusMinimal = 1e-6L;

long double echelle(const t_e& p) { return std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}); }

// unit(p_b - p_a); nothing when the points coincide.
std::optional<t_e> direction(const t_e& p_a, const t_e& p_b) {
  const t_e d = p_b - p_a;
  const long double n = normeEtendue(d);
  // The limit grows with the coordinates: around 10, a length of 1e-5 or less counts as none.
  const long double s = std::max({echelle(p_a), echelle(p_b), static_cast<long double>(std::numeric_limits<float>::min())});
  if (!std::isfinite(n) || n <= kLongueurRelative * s) return std::nullopt;
  return (1.0L / n) * d;
}

// unit(p_a x p_b); nothing when the two are parallel or one is null.
std::optional<t_e> normale(const t_e& p_a, const t_e& p_b) {
  const t_e c = produitVectorielEtendu(p_a, p_b);
  const long double n = normeEtendue(c);
  // The cross product's length is |a||b| times the sine of the angle, so this bounds the sine
  // whatever the lengths. Written as a negated >, it also refuses a null vector, where both sides
  // are 0.
  if (!std::isfinite(n) || !(n > kSinusMinimal * normeEtendue(p_a) * normeEtendue(p_b))) return std::nullopt;
  return (1.0L / n) * c;
}

struct t_repere {
  t_e e1, e2, e3;
};

// e1 along s1 to s2, e3 square to the plane of the three, e2 in it.
std::optional<t_repere> repereTroisPoints(const t_e& s1, const t_e& s2, const t_e& s3) {
  const auto e1 = direction(s1, s2);
  const auto e3s = direction(s1, s3);
  if (!e1 || !e3s) return std::nullopt;
  const auto e3 = normale(*e1, *e3s);
  if (!e3) return std::nullopt;
  // e2 = e3 x e1 makes the frame right-handed, with s3 on its positive e2 side.
  return t_repere{*e1, normerEtendu(produitVectorielEtendu(*e3, *e1)), *e3};
}

// Columns a, b, c, then column 3 so that p_de goes to p_vers.
std::optional<t_mat44> matriceRepereEtendue(const t_e& a, const t_e& b, const t_e& c, const t_e& p_de,
                                            const t_e& p_vers) {
  const std::array<const t_e*, 3> colonnes{&a, &b, &c};
  const std::array<long double, 3> de{p_de.x, p_de.y, p_de.z};
  const std::array<long double, 3> vers{p_vers.x, p_vers.y, p_vers.z};
  t_mat44 m;
  for (int i = 0; i < 3; ++i) {
    long double t = vers[static_cast<std::size_t>(i)];
    for (int j = 0; j < 3; ++j) {
      const t_e& col = *colonnes[static_cast<std::size_t>(j)];
      const long double v = i == 0 ? col.x : (i == 1 ? col.y : col.z);
      m[i][j] = static_cast<float>(v);
      // Column 3 is p_vers minus the rotated p_de, summed in long double before rounding. With the
      // plain axes, p_de (1,0,0) and p_vers (5,0,0) give (4,0,0).
      t -= v * de[static_cast<std::size_t>(j)];
    }
    m[i][3] = static_cast<float>(t);
  }
  m[3][3] = 1.0f;
  if (!matriceFinie(m)) return std::nullopt;
  return m;
}

}  // namespace

bool matriceFinie(const t_mat44& p_m) {
  for (const auto& ligne : p_m.m) {
    for (float v : ligne) {
      if (!std::isfinite(v)) return false;
    }
  }
  return true;
}

bool triangleFini(const t_triangle& p_t) {
  return fini(p_t.amure) && fini(p_t.drisse) && fini(p_t.ecoute) && fini(p_t.corne);
}

t_vect3 coinTriangle(const t_triangle& p_triangle, int p_code) {
  t_triangle t = p_triangle;
  return coinTriangle(t, p_code);
}

// Codes are 0 tack, 1 head, 2 clew, 3 aft head; the tables below are indexed with them.
t_vect3& coinTriangle(t_triangle& p_triangle, int p_code) {
  switch (p_code) {
    case 0: return p_triangle.amure;
    case 1: return p_triangle.drisse;
    case 2: return p_triangle.ecoute;
    case 3: return p_triangle.corne;
    default: throw std::out_of_range("corner code " + std::to_string(p_code));
  }
}

int troisiemeCoinAttaches(int p_fixe, int p_orientation) {
  // The row is the fixed corner, the column the orientation corner: 0 and 1 give 2. Two equal
  // corners give -1, and the aft head is never the third.
  static constexpr int kTable[4][4] = {{-1, 2, 1, 2}, {2, -1, 0, 2}, {1, 0, -1, 0}, {2, 2, 0, -1}};
  if (p_fixe < 0 || p_fixe > 3 || p_orientation < 0 || p_orientation > 3) return -1;
  return kTable[p_fixe][p_orientation];
}

std::optional<t_vect3> reconstruireQuatriemeCoin(const t_vect3& s1, const t_vect3& s2, const t_vect3& s3,
                                                 const t_vect3& sm, const t_vect3& t1, const t_vect3& t2,
                                                 const t_vect3& t3) {
  const auto s = repereTroisPoints(etendre(s1), etendre(s2), etendre(s3));
  const auto t = repereTroisPoints(etendre(t1), etendre(t2), etendre(t3));
  if (!s || !t) return std::nullopt;
  // sm is expressed in the frame of s1, s2, s3 and laid out again from t1 in the other frame,
  // without scaling. For s at (0,0,0), (1,0,0), (0,1,0) and sm (1,1,0), a t triangle 5 higher in z
  // gives (1,1,5).
  const t_e d = etendre(sm) - etendre(s1);
  const long double c1 = produitScalaireEtendu(d, s->e1);
  const long double c2 = produitScalaireEtendu(d, s->e2);
  const long double c3 = produitScalaireEtendu(d, s->e3);
  const t_vect3 r = reduire(etendre(t1) + c1 * t->e1 + c3 * t->e3 + c2 * t->e2);
  if (!fini(r)) return std::nullopt;
  return r;
}

std::optional<t_mat44> calculerPlacementSurAttaches(const t_mat44& p_P, const t_triangle& p_K, const t_triangle& p_R,
                                                    int p_fixe, int p_orientation) {
  const int F = p_fixe;
  const int O = p_orientation;
  const int T = troisiemeCoinAttaches(F, O);
  if (T < 0) return std::nullopt;

  std::array<t_e, 4> Kw;
  for (int c = 0; c < 4; ++c) {
    const t_vect3 w = transformerPoint3d(p_P, coinTriangle(p_K, c));
    if (!fini(w)) return std::nullopt;
    Kw[static_cast<std::size_t>(c)] = etendre(w);
  }
  std::array<t_e, 4> R;
  for (int c = 0; c < 4; ++c) R[static_cast<std::size_t>(c)] = etendre(coinTriangle(p_R, c));
  const auto k = [](int c) { return static_cast<std::size_t>(c); };

  const t_e Pf = Kw[k(F)], Po = Kw[k(O)], Pt = Kw[k(T)];
  const t_e rf = R[k(F)], ro = R[k(O)], rt = R[k(T)];
  const auto u = direction(rf, ro);
  const auto v = direction(Pf, Po);
  if (!u || !v) return std::nullopt;
  // The sail keeps its own distance from the fixed corner along the boat's
  // direction, and its third corner goes into the plane of the boat's three.
  const t_e nouveauO = Pf + normeEtendue(ro - rf) * *v;
  const long double x = produitScalaireEtendu(rt - rf, *u);
  // x is how far the third corner lies along the sail's fixed-to-orientation line, h its distance
  // from that line: corners (0,0,0), (3,0,0), (1,2,0) give 1 and 2. h has no sign; the side comes
  // from n, which points towards the boat's third corner.
  const long double h = normeEtendue(rt - (rf + x * *u));
  const auto versT = direction(Pf, Pt);
  if (!versT) return std::nullopt;
  const auto normalePlan = normale(*v, *versT);
  if (!normalePlan) return std::nullopt;
  const t_e n = normerEtendu(produitVectorielEtendu(*normalePlan, *v));
  const t_e nouveauT = Pf + x * *v + h * n;
  Kw[k(O)] = nouveauO;
  Kw[k(T)] = nouveauT;

  // The fourth corner: the aft head keeps the boat's; any other is carried
  // over from the sail's own triangle.
  const int M = 6 - F - O - T;
  // The four codes sum to 6, so M is the corner left over: 0, 3 and 2 leave 1. Corner 3 does not
  // enter the matrix below.
  if (M != 3) {
    // Each row lists the three corners other than M, which already stand at their final places in
    // Kw.
    static constexpr int kDepuis[3][3] = {{1, 3, 2}, {0, 3, 2}, {1, 3, 0}};  // for tack, head, clew
    const int* d = kDepuis[M];
    const auto coin = reconstruireQuatriemeCoin(reduire(R[k(d[0])]), reduire(R[k(d[1])]), reduire(R[k(d[2])]),
                                                reduire(R[k(M)]), reduire(Kw[k(d[0])]), reduire(Kw[k(d[1])]),
                                                reduire(Kw[k(d[2])]));
    if (!coin) return std::nullopt;
    Kw[k(M)] = etendre(*coin);
  }

  const auto a = direction(Kw[2], Kw[0]);
  const auto bp = direction(Kw[2], Kw[1]);
  if (!a || !bp) return std::nullopt;
  const auto c = normale(*a, *bp);
  if (!c) return std::nullopt;
  const t_e b = produitVectorielEtendu(*c, *a);
  // The columns are where the sail's x, y and z axes go, so the tack reaches Kw[0] only if p_R has
  // its foot along x, from clew to tack.
  return matriceRepereEtendue(*a, b, *c, R[2], Kw[2]);
}

std::optional<t_mat44> calculerRepereRis(const t_triangle& p_R, const t_triangle& p_N) {
  // The sail's own head must stand above its foot line.
  const auto piedN = direction(etendre(p_N.ecoute), etendre(p_N.amure));
  const auto versTeteN = direction(etendre(p_N.ecoute), etendre(p_N.drisse));
  if (!piedN || !versTeteN || !normale(*piedN, *versTeteN)) return std::nullopt;

  const t_e amure = etendre(p_R.amure);
  const t_e ecoute = etendre(p_R.ecoute);
  const auto x = direction(ecoute, amure);
  const auto versTete = direction(ecoute, etendre(p_R.drisse));
  if (!x || !versTete || !normale(*x, *versTete)) return std::nullopt;
  const t_e y = normerEtendu(*versTete - produitScalaireEtendu(*versTete, *x) * *x);
  const t_e z = produitVectorielEtendu(*x, y);

  // The inverse of the frame (x, y, z) at the reef tack: its rows.
  t_mat44 G;
  const std::array<const t_e*, 3> axes{&*x, &y, &z};
  for (int i = 0; i < 3; ++i) {
    const t_e& a = *axes[static_cast<std::size_t>(i)];
    G[i][0] = static_cast<float>(a.x);
    G[i][1] = static_cast<float>(a.y);
    G[i][2] = static_cast<float>(a.z);
    // The axes are orthonormal, so the inverse rotation is the transpose, and this term sends the
    // tack to the origin: with clew (0,1,0) and tack (4,1,0) the first row is 1 0 0 -4.
    G[i][3] = static_cast<float>(-produitScalaireEtendu(a, amure));
  }
  G[3][3] = 1.0f;
  if (!matriceFinie(G)) return std::nullopt;
  return G;
}
