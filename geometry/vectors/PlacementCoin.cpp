#include "geometry/vectors/PlacementCoin.h"

#include "geometry/vectors/VectEtendu.h"
#include "geometry/vectors/VectorMath.h"

#include <cmath>
#include <initializer_list>
#include <stdexcept>

namespace {

// Angle between a and b in [0, pi] from the arctangent of |a x b| over a.b
// (pi/2 when a.b is 0, a null vector included), negative when (a x b).r < 0.
ext angleSigne(const t_vect3_etendu& a, const t_vect3_etendu& b, const t_vect3_etendu& r) {
  const ext c = produitScalaireEtendu(a, b);
  const t_vect3_etendu k = produitVectorielEtendu(a, b);
  ext v = c != 0 ? std::atan(normeEtendue(k) / c) : kPiEtendu / 2;
  if (c < 0) v += kPiEtendu;
  return produitScalaireEtendu(k, r) < 0 ? -v : v;
}

// p turned by theta about the unit axis a through the origin (right-hand
// rule): cos(theta) I + (1 - cos(theta)) a a^T + sin(theta) [a]x.
t_vect3_etendu tourner(const t_vect3_etendu& p, const t_vect3_etendu& a, ext theta) {
  const ext c = std::cos(theta), s = std::sin(theta);
  return c * p + s * produitVectorielEtendu(a, p) + ((1 - c) * produitScalaireEtendu(a, p)) * a;
}

// The corner frame of (A, B, C): u along the edge, n the normal, w across
// the edge on the side of C; null vectors stay null.
struct RepereCoin {
  t_vect3_etendu u, n, w;
};

RepereCoin repereCoin(const t_vect3& A, const t_vect3& B, const t_vect3& C) {
  RepereCoin r;
  r.u = normerEtendu(etendre(B) - etendre(A));
  r.n = normerEtendu(produitVectorielEtendu(r.u, normerEtendu(etendre(C) - etendre(A))));
  r.w = normerEtendu(produitVectorielEtendu(r.n, r.u));
  return r;
}

}  // namespace

void MesurerAnglesPointCoin(const t_vect3& A, const t_vect3& B, const t_vect3& C, const t_vect3& X,
                            const t_vect3& Q, float& p_alpha, float& p_tau) {
  for (const t_vect3* p : {&A, &B, &C, &X, &Q}) {
    if (!fini(*p)) throw std::invalid_argument("MesurerAnglesPointCoin: a point has a coordinate that is not finite");
  }
  const auto [u, n, w] = repereCoin(A, B, C);

  // Q's offset from the edge line through X, square to the edge.
  const t_vect3_etendu QX = etendre(Q) - etendre(X);
  const t_vect3_etendu ecart = QX - produitScalaireEtendu(QX, u) * u;
  const ext tau = angleSigne(w, ecart, u);

  const t_vect3_etendu dansLePlan = tourner(etendre(Q) - etendre(B), u, -tau);
  const ext alpha = angleSigne(w, dansLePlan, n);

  p_alpha = static_cast<float>(alpha);
  p_tau = static_cast<float>(tau);
}

t_vect3 DecalerPointCoin(const t_vect3& A, const t_vect3& B, const t_vect3& C, float d, float alpha, float tau,
                         int mode) {
  const auto [u, n, w] = repereCoin(A, B, C);
  // Offsets from B, turned about axes through B.
  const t_vect3_etendu q0 = static_cast<ext>(d) * w;
  t_vect3_etendu q;
  if (mode == 0) {
    const t_vect3_etendu q1 = tourner(q0, n, -static_cast<ext>(alpha));
    const t_vect3_etendu h = normerEtendu(produitVectorielEtendu(q1, n));
    q = tourner(q1, h, tau);
  } else if (mode == 2) {
    q = tourner(tourner(q0, n, -static_cast<ext>(alpha)), u, tau);
  } else {
    q = tourner(tourner(q0, n, alpha), u, tau);
  }
  return reduire(etendre(B) + q);
}

void DecalerEtMesurerCoin(const t_vect3& A, const t_vect3& B, const t_vect3& C, float d, float alpha, float tau,
                          float& p_alpha, float& p_tau) {
  MesurerAnglesPointCoin(A, B, C, B, DecalerPointCoin(A, B, C, d, alpha, tau, 0), p_alpha, p_tau);
}

void DecalerEtMesurerCoinSurArete(const t_vect3& A, const t_vect3& B, const t_vect3& C, float d, float alpha,
                                  float tau, float& p_alpha, float& p_tau) {
  MesurerAnglesPointCoin(A, B, C, B, DecalerPointCoin(A, B, C, d, alpha, tau, 2), p_alpha, p_tau);
}
