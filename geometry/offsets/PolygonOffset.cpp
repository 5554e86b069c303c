#include "geometry/offsets/PolygonOffset.h"

#include "geometry/vectors/VectEtendu.h"
#include "geometry/vectors/VectorMath.h"

#include <algorithm>
#include <limits>
#include <cmath>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

constexpr ext kDeuxPi = 2 * kPiEtendu;
// Coincident points and null directions.
constexpr float kConfondus = 1e-5f;
// Slack of the corner routine's distance tests.
constexpr float kMargeCoin = 0.001f;

using E2 = t_vect2_etendu;

// The quarter turn of the vector functions: (-y, x) when plus90, (y, -x) otherwise.
E2 perp(const E2& v, bool plus90) { return plus90 ? E2{-v.y, v.x} : E2{v.y, -v.x}; }
E2 tourner(const E2& v, ext angle) {
  const ext c = std::cos(angle), s = std::sin(angle);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// Both coordinates of b - a below the tolerance.
bool confondus(const t_vect2& a, const t_vect2& b) { return egaliteTolerante2d(a, b, kConfondus); }

template <std::size_t N>
void verifierEntrees(const char* routine, const std::array<t_vect2, N>& points) {
  for (const t_vect2& p : points) {
    if (!fini(p)) throw std::invalid_argument(std::string(routine) + ": a point is not finite");
  }
}

void verifierReel(const char* routine, const char* quoi, float valeur) {
  if (!std::isfinite(valeur)) throw std::invalid_argument(std::string(routine) + ": " + quoi + " is not finite");
}

void verifierRayon(const char* routine, float r) {
  if (!(r > 0.0f) || !std::isfinite(r)) {
    throw std::invalid_argument(std::string(routine) + ": the radius must be positive and finite");
  }
}

// Angle turned from `depuis` to `vers`, counter-clockwise when ccw, clockwise
// otherwise, in [0, 2 pi).
ext tour(ext depuis, ext vers, bool ccw) {
  ext d = std::fmod(ccw ? vers - depuis : depuis - vers, kDeuxPi);
  if (d < 0) d += kDeuxPi;
  return d < kDeuxPi ? d : 0;
}

// The parameters of the line P + t v (v not null) inside the closed
// rectangle O + a w + b n, a in [0, 1], |b| <= demi, n a unit vector
// orthogonal to w (w not null): [t0, t1] narrowed from [t0, t1] as given.
// False when nothing of it lies inside.
bool dansRectangle(const E2& O, const E2& w, const E2& n, ext demi, const E2& P, const E2& v, ext& t0, ext& t1) {
  const auto tranche = [&](ext valeur, ext pente, ext bas, ext haut) {
    if (pente == 0) return valeur >= bas && valeur <= haut;
    ext ta = (bas - valeur) / pente;
    ext tb = (haut - valeur) / pente;
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    return t0 <= t1;
  };
  const E2 OP = P - O;
  return tranche(produitScalaireEtendu(OP, w), produitScalaireEtendu(v, w), 0, produitScalaireEtendu(w, w)) &&
         tranche(produitScalaireEtendu(OP, n), produitScalaireEtendu(v, n), -demi, demi);
}

// ---------------------------------------------------------------------------
// Corner

enum class Contact { Segment, Extremite };

struct ArcCoin {
  E2 P1;
  bool cote = false;
  ext thDepart = 0;  // direction of travel at the start, a0 included
  ext tourMax = 0;   // the turn to the best contact so far (to the arc's end at first)
  std::optional<E2> meilleur;
  Contact type = Contact::Segment;

  // A candidate counts when it lies on the arc before the best one so far.
  void offrir(const E2& Q, Contact genre) {
    if (!fini(Q)) return;
    const ext th = angleDirection2d(reduire(normerEtendu(perp(Q - P1, cote))));
    const ext t = tour(thDepart, th, cote);
    if (t < tourMax) {
      tourMax = t;
      meilleur = Q;
      type = genre;
    }
  }
};

// Centres on the circle of radius r about P1 whose circle is tangent to the
// line AB, offered when the touching point lies strictly inside [A, B].
void offrirContactsDroite(ArcCoin& arc, const E2& A, const E2& B, ext r) {
  const E2 ab = B - A;
  const ext L = normeEtendue(ab);
  const E2 v = normerEtendu(ab);
  const E2 normale = perp(v, true);
  const ext signe = produitScalaireEtendu(arc.P1 - A, normale);  // P1's side of the line
  const ext dd = std::abs(signe);
  // w points from P1 towards the line; P1 on the line gives the two centres
  // either side of it.
  const E2 w = signe > 0 ? -normale : normale;
  const ext phi = std::acos(std::clamp((dd - r) / r, ext(-1), ext(1)));
  E2 candidats[3] = {arc.P1 + r * tourner(w, phi), arc.P1 + r * tourner(w, -phi), arc.P1 + r * w};
  const int n = signe == 0 ? 3 : 2;
  for (int i = 0; i < n; ++i) {
    const ext s = produitScalaireEtendu(candidats[i] - A, v);
    if (s > 0 && s < L) arc.offrir(candidats[i], Contact::Segment);
  }
}

// The two centres on the circle about P1 whose circle passes through A.
void offrirContactsExtremite(ArcCoin& arc, const t_vect2& A, const t_vect2& P1, ext r) {
  const E2 pa = etendre(A) - arc.P1;
  const ext dA = normeEtendue(pa);
  if (dA > 2 * r || confondus(A, P1)) return;
  const E2 M = 0.5L * (arc.P1 + etendre(A));
  const ext h = std::sqrt(std::max(ext(0), r * r - dA * dA / 4));
  const E2 t = perp(normerEtendu(pa), true);
  arc.offrir(M + h * t, Contact::Extremite);
  arc.offrir(M - h * t, Contact::Extremite);
}

// ---------------------------------------------------------------------------
// Straight run

// Frame of the run along S1: origin P0, unit direction u, unit normal n on
// the offset side. Abscissae are signed distances from P0 along u.
struct Course {
  E2 P0;
  E2 u;
  E2 n;
  ext L = 0;

  ext abscisse(const E2& X) const { return produitScalaireEtendu(X - P0, u); }
  // Distance of X from the offset line P0 + r n + a u.
  ext ecartLigne(const E2& X, ext r) const { return std::abs(produitScalaireEtendu(X - P0, n) - r); }
};

// Abscissa of the first centre on the offset line whose circle passes
// through E: E's abscissa less the half chord at E's distance from the line.
ext abscisseContactPoint(const Course& c, const E2& E, ext r) {
  const ext q = std::min(c.ecartLigne(E, r) / r, ext(1));
  return c.abscisse(E) - r * std::sqrt(1 - q * q);
}

// Band test: the line through A along v crosses the band (the strip of
// width 2r swept by the circle from S to r past the end of S1) in a chord
// of two distinct points that S2 overlaps.
bool segmentDansBande(const Course& c, const E2& S, ext g, ext r, const t_vect2& A, const t_vect2& B,
                      const E2& v) {
  ext t0 = -std::numeric_limits<ext>::infinity();
  ext t1 = std::numeric_limits<ext>::infinity();
  if (!dansRectangle(S, (c.L - g + r) * c.u, c.n, r, etendre(A), v, t0, t1) || !(t0 < t1)) return false;
  return t0 <= produitScalaireEtendu(etendre(B) - etendre(A), v) && t1 >= 0;
}

// A shared end at P1 counts only when S2 turns towards the offset side.
bool extremiteCommuneAcceptee(const t_vect2& P0, const t_vect2& P1, const t_vect2& A, const t_vect2& B,
                              bool cote) {
  float s = 0.0f;
  if (confondus(P1, A)) {
    s = distanceSigneePointDroite2d(A, P0, B);
  } else if (confondus(P1, B)) {
    s = distanceSigneePointDroite2d(B, P0, A);
  } else {
    return true;
  }
  return (s > 0.0f) == cote;
}

// Abscissa of the first contact of the circle with S2, as the routine's
// contract states, or nothing when it cannot be computed.
std::optional<ext> abscisseContact(const Course& c, const E2& S, ext r, const t_vect2& A, const t_vect2& B,
                                   const E2& v, bool correctionFin) {
  const t_vect2 uf = reduire(c.u), vf = reduire(v);
  const t_vect2 moinsV{-vf.x, -vf.y};
  const ext det = c.u.x * v.y - c.u.y * v.x;
  if (egaliteTolerante2d(uf, vf, kConfondus) || egaliteTolerante2d(uf, moinsV, kConfondus) || det == 0) {
    // Parallel: the end met first along u.
    const E2 premier = c.abscisse(etendre(A)) <= c.abscisse(etendre(B)) ? etendre(A) : etendre(B);
    return abscisseContactPoint(c, premier, r);
  }
  // Crossing X of the offset line with the line AB.
  const ext tX = ((etendre(A).x - S.x) * v.y - (etendre(A).y - S.y) * v.x) / det;
  const E2 X = S + tX * c.u;
  const ext al = std::abs(ext(angleVecteurs2d(vf, uf)));
  const ext sinAl = std::sin(al);
  if (!(sinAl > 0)) return std::nullopt;
  ext p = c.abscisse(X) - r / sinAl;
  if (correctionFin) {
    const E2 Y = X - (r / std::tan(al)) * v;
    const E2 ab = etendre(B) - etendre(A);
    const E2 ay = Y - etendre(A);
    if (produitScalaireEtendu(ab, ay) < 0) {
      p = abscisseContactPoint(c, etendre(A), r);
    } else if (normeEtendue(ay) > normeEtendue(ab)) {
      p = abscisseContactPoint(c, etendre(B), r);
    }
  }
  if (!std::isfinite(p)) return std::nullopt;
  return p;
}

// ---------------------------------------------------------------------------
// Rounded-margin run

struct Meilleur {
  ext parcours = 0;
  ext position = 0;
  int type = kContactAucun;
};

}  // namespace

// ---------------------------------------------------------------------------

float angleDirection2d(const t_vect2& p_v) {
  if (!fini(p_v)) throw std::invalid_argument("angleDirection2d: the direction is not finite");
  const E2 v = normerEtendu(etendre(p_v));
  if (v.x == 0 && v.y == 0) return 0.0f;
  const ext x = std::clamp(v.x, ext(-1), ext(1));
  const ext y = std::clamp(v.y, ext(-1), ext(1));
  ext a = 0;
  if (y >= 0) {
    a = std::acos(x);
  } else if (x >= 0) {
    a = kDeuxPi - std::asin(-y);
  } else {
    a = kPiEtendu + std::asin(-y);
  }
  const float resultat = static_cast<float>(a);
  return resultat >= static_cast<float>(kDeuxPi) ? 0.0f : resultat;
}

bool contactCercleCoinSegment(const std::array<t_vect2, 3>& p_coin, const std::array<t_vect2, 2>& p_segment,
                              bool p_cote, float p_angleDepart, float p_rayon, float& pv_angleCoin,
                              float& pv_angleFin, float& pv_distance, bool& pv_intrusion) {
  constexpr const char* kNom = "contactCercleCoinSegment";
  verifierEntrees(kNom, p_coin);
  verifierEntrees(kNom, p_segment);
  verifierReel(kNom, "the start angle", p_angleDepart);
  verifierRayon(kNom, p_rayon);

  pv_intrusion = false;
  pv_distance = 0.0f;
  const auto& [P0, P1, P2] = p_coin;
  const auto& [A, B] = p_segment;
  const ext r = p_rayon;
  if (confondus(P0, P1) || confondus(P1, P2)) return false;
  if (!segmentProcheDuPoint2d(P1, A, B, 2 * p_rayon, kMargeCoin)) return false;

  const E2 uIn = normerEtendu(etendre(P1) - etendre(P0));
  const ext a0 = std::abs(ext(p_angleDepart));
  const E2 C1 = etendre(P1) + r * perp(uIn, !p_cote);
  if (segmentProcheDuPoint2d(reduire(C1), A, B, p_rayon, kMargeCoin)) {
    pv_intrusion = true;
    return false;
  }

  ArcCoin arc;
  arc.P1 = etendre(P1);
  arc.cote = p_cote;
  arc.thDepart = angleDirection2d(reduire(uIn)) + (p_cote ? a0 : -a0);
  arc.tourMax = tour(arc.thDepart, angleDirection2d(reduire(normerEtendu(etendre(P2) - etendre(P1)))), p_cote);
  if (!confondus(A, B)) offrirContactsDroite(arc, etendre(A), etendre(B), r);
  offrirContactsExtremite(arc, A, P1, r);
  if (!arc.meilleur) return false;

  const E2 Q = *arc.meilleur;
  const float angleCoin = -angleVecteurs2d(reduire(normerEtendu(perp(etendre(P0) - etendre(P1), p_cote))),
                                           reduire(normerEtendu(Q - arc.P1)));
  float angleFin = 0.0f;
  float distance = 0.0f;
  if (arc.type == Contact::Segment) {
    distance = static_cast<float>(produitScalaireEtendu(Q - etendre(A), normerEtendu(etendre(B) - etendre(A))));
  } else {
    angleFin = angleVecteurs2d(reduire(perp(etendre(B) - etendre(A), p_cote)), reduire(normerEtendu(Q - etendre(A))));
  }
  if (!std::isfinite(angleCoin) || !std::isfinite(angleFin) || !std::isfinite(distance)) return false;
  pv_angleCoin = angleCoin;
  pv_angleFin = angleFin;
  pv_distance = distance;
  return true;
}

bool contactCercleSegmentSegment(const std::array<t_vect2, 2>& p_segment1, const std::array<t_vect2, 2>& p_segment2,
                                 float p_debut, float p_rayon, bool p_cote, bool p_correctionFin,
                                 float& pv_abscisse1, float& pv_abscisse2, bool& pv_horsLimites) {
  constexpr const char* kNom = "contactCercleSegmentSegment";
  verifierEntrees(kNom, p_segment1);
  verifierEntrees(kNom, p_segment2);
  verifierReel(kNom, "the start abscissa", p_debut);
  verifierRayon(kNom, p_rayon);

  pv_horsLimites = false;
  const auto& [P0, P1] = p_segment1;
  const auto& [A, B] = p_segment2;
  if (confondus(P0, P1) || confondus(A, B)) return false;

  Course c;
  c.P0 = etendre(P0);
  c.L = normeEtendue(etendre(P1) - c.P0);
  c.u = normerEtendu(etendre(P1) - c.P0);
  c.n = perp(c.u, p_cote);
  const ext r = p_rayon;
  const ext g = p_debut;
  const E2 S = c.P0 + r * c.n + g * c.u;
  const E2 v = normerEtendu(etendre(B) - etendre(A));

  if (!segmentDansBande(c, S, g, r, A, B, v)) return false;
  if (!extremiteCommuneAcceptee(P0, P1, A, B, p_cote)) return false;

  const std::optional<ext> p = abscisseContact(c, S, r, A, B, v, p_correctionFin);
  if (!p) return false;
  const float abscisse1 = static_cast<float>(*p);
  if (!std::isfinite(abscisse1)) return false;
  if (*p < 0 || *p > c.L || *p < g) {
    pv_horsLimites = true;
    pv_abscisse1 = abscisse1;
    return false;
  }
  const E2 centre = c.P0 + r * c.n + *p * c.u;
  const float abscisse2 = static_cast<float>(produitScalaireEtendu(centre - etendre(A), v));
  if (!std::isfinite(abscisse2)) return false;
  pv_abscisse1 = abscisse1;
  pv_abscisse2 = abscisse2;
  return true;
}

bool contactCercleSegmentSegmentV2(const std::array<t_vect2, 2>& p_segment1,
                                   const std::array<t_vect2, 2>& p_segment2, float p_debut, float p_rayon,
                                   bool p_cote, float& pv_parcours, float& pv_position, int& pv_typeContact) {
  constexpr const char* kNom = "contactCercleSegmentSegmentV2";
  verifierEntrees(kNom, p_segment1);
  verifierEntrees(kNom, p_segment2);
  verifierReel(kNom, "the start abscissa", p_debut);
  verifierRayon(kNom, p_rayon);

  const auto& [P0, P1] = p_segment1;
  const auto& [M0, M1] = p_segment2;
  const ext L1 = normeEtendue(etendre(P1) - etendre(P0));
  pv_parcours = static_cast<float>(L1);
  pv_position = 0.0f;
  pv_typeContact = kContactAucun;
  if (confondus(P0, P1)) return false;

  const ext c = p_rayon;
  const E2 u = normerEtendu(etendre(P1) - etendre(P0));
  const E2 n = c * perp(u, p_cote);
  const E2 v = normerEtendu(etendre(M1) - etendre(M0));
  const ext L2 = normeEtendue(etendre(M1) - etendre(M0));
  const E2 m = c * perp(v, true);
  const E2 D0 = etendre(P0) + n;
  const E2 Ps = D0 + ext(p_debut) * u;
  const E2 Pe = etendre(P1) + n;
  const t_vect2 psf = reduire(Ps), pef = reduire(Pe), uf = reduire(u);

  // S2 meets the band (Ps + n, Pe + n, Pe - n, Ps - n) or the end circle.
  ext t0 = 0;
  ext t1 = 1;
  const E2 w = Pe - Ps;
  const bool dansBande = (w.x != 0 || w.y != 0) &&
                         dansRectangle(Ps, w, normerEtendu(n), c, etendre(M0), etendre(M1) - etendre(M0), t0, t1);
  const bool peutToucher = dansBande || segmentProcheDuPoint2d(pef, M0, M1, p_rayon, 0.0f) ||
                           distance2d(M0, pef) < p_rayon || distance2d(M1, pef) < p_rayon;
  if (!peutToucher) return false;

  Meilleur meilleur{L1, 0, kContactAucun};
  const auto proposer = [&](const t_vect2& X, int type, ext position) {
    const ext parcours = produitScalaireEtendu(etendre(X) - D0, u);
    if (std::isfinite(parcours) && std::isfinite(position) && parcours < meilleur.parcours) {
      meilleur = {parcours, position, type};
    }
  };
  const auto extremite = [&](const t_vect2& M, int type, ext position) {
    t_vect2 X1, X2;
    if (!intersectionDroiteCercle2d(M, psf, uf, p_rayon, X1, X2)) return;
    for (const t_vect2& X : {X1, X2}) {
      if (produitScalaireEtendu(Ps - etendre(X), Pe - etendre(X)) <= 0) proposer(X, type, position);
    }
  };
  extremite(M0, kContactDebutSegment, 0);
  extremite(M1, kContactFinSegment, L2);
  const t_vect2 m0m1 = difference2d(M0, M1);
  const t_vect2 psPe = difference2d(psf, pef);
  for (const E2& decalage : {m, -m}) {
    t_vect2 X;
    if (intersectionSegments2d(reduire(etendre(M0) + decalage), m0m1, psf, psPe, X)) {
      proposer(X, kContactInterieur, produitScalaireEtendu(etendre(X) - etendre(M0), v));
    }
  }
  if (meilleur.type == kContactAucun) return false;
  pv_parcours = static_cast<float>(meilleur.parcours);
  pv_position = static_cast<float>(meilleur.position);
  pv_typeContact = meilleur.type;
  return true;
}

// ---------------------------------------------------------------------------
// Quick rejections

namespace {

using D2 = std::array<double, 2>;

double distancePointSegmentCarre(const D2& P, const D2& A, const D2& B) {
  const double dx = B[0] - A[0], dy = B[1] - A[1];
  const double l2 = dx * dx + dy * dy;
  double t = l2 > 0 ? ((P[0] - A[0]) * dx + (P[1] - A[1]) * dy) / l2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = P[0] - A[0] - t * dx, ey = P[1] - A[1] - t * dy;
  return ex * ex + ey * ey;
}

double orient(const D2& o, const D2& a, const D2& b) {
  return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

}  // namespace

double distanceSegmentsCarre(const t_vect2& a, const t_vect2& b, const t_vect2& c, const t_vect2& d) {
  const D2 A{a.x, a.y}, B{b.x, b.y}, C{c.x, c.y}, D{d.x, d.y};
  const double o1 = orient(C, D, A), o2 = orient(C, D, B), o3 = orient(A, B, C), o4 = orient(A, B, D);
  if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0))) return 0.0;
  return std::min({distancePointSegmentCarre(A, C, D), distancePointSegmentCarre(B, C, D),
                   distancePointSegmentCarre(C, A, B), distancePointSegmentCarre(D, A, B)});
}

float jeuContact(float p_rayon, float p_echelle) {
  return 1e-5f * std::fabs(p_rayon) + 1e-6f * std::fabs(p_echelle) + 1e-30f;
}

t_trajetDroit::t_trajetDroit(const t_vect2& p_D, const t_vect2& p_F, float p_rayon, float p_jeu)
    : D_(p_D), F_(p_F), portee_(double(p_rayon) + p_jeu), boite_(boiteSegment(p_D, p_F, p_rayon + p_jeu)) {}

bool t_trajetDroit::peutToucher(const t_vect2& A, const t_vect2& B) const {
  return boite_.recouvre(boiteSegment(A, B)) && distanceSegmentsCarre(D_, F_, A, B) <= portee_ * portee_;
}

t_trajetArc::t_trajetArc(const t_vect2& p_P, const t_vect2& p_C1, const t_vect2& p_C2, bool p_trigo, float p_rayon,
                         float p_jeu) {
  const double ax = double(p_C1.x) - p_P.x, ay = double(p_C1.y) - p_P.y;
  const double bx = double(p_C2.x) - p_P.x, by = double(p_C2.y) - p_P.y;
  const double r = std::sqrt(ax * ax + ay * ay);
  const double r2 = std::sqrt(bx * bx + by * by);
  const double produit = ax * bx + ay * by;
  // The turn from C1 to C2 the way asked: within half a turn when the cross
  // product has that way's sign (or is 0), and then with no trigonometry.
  const double sinus = (p_trigo ? 1.0 : -1.0) * (ax * by - ay * bx);
  double fleche = 0.0;
  cordes_[nbPoints_++] = p_C1;
  if (sinus >= 0) {
    const double cosinus = r > 0 && r2 > 0 ? std::clamp(produit / (r * r2), -1.0, 1.0) : 1.0;
    fleche = r * (1 - std::sqrt((1 + cosinus) / 2));
    if (r > 0) {
      demi_ = true;
      px_ = p_P.x;
      py_ = p_P.y;
      n1x_ = ax / r;
      n1y_ = ay / r;
      n2x_ = r2 > 0 ? bx / r2 : n1x_;
      n2y_ = r2 > 0 ? by / r2 : n1y_;
      jeu_ = p_jeu;
    }
  } else {
    // More than half a turn: two halves, through the middle of the arc.
    double angle = std::atan2(ax * by - ay * bx, produit);  // counter-clockwise, in (-pi, pi]
    if (!p_trigo) angle = -angle;
    if (angle < 0) angle += 2 * std::numbers::pi;
    const double pas = (p_trigo ? angle : -angle) / 2;
    const double c = std::cos(pas), sn = std::sin(pas);
    cordes_[nbPoints_++] = {static_cast<float>(p_P.x + c * ax - sn * ay), static_cast<float>(p_P.y + sn * ax + c * ay)};
    fleche = r * (1 - std::cos(angle / 4));
  }
  cordes_[nbPoints_++] = p_C2;
  portee_ = double(p_rayon) + fleche + p_jeu;
  const float marge = static_cast<float>(portee_);
  boite_ = boiteSegment(cordes_[0], cordes_[1], marge);
  for (int k = 2; k < nbPoints_; ++k) boite_ = reunion(boite_, boiteSegment(cordes_[k - 1], cordes_[k], marge));
}

bool t_trajetArc::peutToucher(const t_vect2& A, const t_vect2& B) const {
  if (!boite_.recouvre(boiteSegment(A, B))) return false;
  if (demi_) {
    const auto derriere = [&](const t_vect2& X, double nx, double ny) {
      return (X.x - px_) * nx + (X.y - py_) * ny < -jeu_;
    };
    if (derriere(A, n1x_, n1y_) && derriere(B, n1x_, n1y_) && derriere(A, n2x_, n2y_) && derriere(B, n2x_, n2y_)) {
      return false;
    }
  }
  for (int k = 1; k < nbPoints_; ++k) {
    if (distanceSegmentsCarre(cordes_[k - 1], cordes_[k], A, B) <= portee_ * portee_) return true;
  }
  return false;
}
