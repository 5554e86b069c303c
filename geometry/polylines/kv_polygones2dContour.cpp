// t_polygone_2d against a closed contour: prolonging to it and cutting at it.

#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/segments/PolyIndexe.h"

#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Points this close (squared) count as one.
constexpr float kConfondu2 = 1e-12f;
// Two crossings this close (squared) are the same one.
constexpr float kMemeCroisement2 = 1e-10f;
// Length of the second, straight prolongation when a crossing is missing.
constexpr float kProlongationSecours = 100.0f;
// A prolongation that bends stops bending past this total turn (30 degrees).
constexpr float kTourMaxProlongation = 0.5235988f;
// The smallest step of a bending prolongation.
constexpr float kPasMinProlongation = 0.001f;
// No prolongation adds more points than this.
constexpr std::size_t kPointsProlongationMax = 1000000;

}  // namespace

// ---------------------------------------------------------------------------
// Prolonging to the contour

void t_polygone_2d::ProlongerJusquAuContour(bool p_debut, const t_polygone_2d& p_contour) {
  if (Count() == 0) return;
  const int iE = p_debut ? 0 : Count() - 1;
  const t_vect2 E = pt(iE);
  const t_vect2 N = p_debut ? PointSuivantNonConfondu(0, false, true) : PointPrecedentNonConfondu(iE, false, true);
  const t_vect2 d = difference2d(N, E);
  t_res_idpoly r;
  intersectionDroitePolyExtremes(p_contour, E, d, r);
  const auto devant = [&](int k) { return r.nombre > k && produitScalaire2d(difference2d(E, r.point[k]), d) > 0.0f; };
  std::optional<t_vect2> X;
  if (devant(0)) {
    X = r.point[0];
  } else if (devant(1)) {
    X = r.point[1];
  }
  if (!X) return;
  if (p_debut) {
    inserer(*X, 0);
  } else {
    Ajouter(*X);
  }
}

void t_polygone_2d::ProlongerJusquAuContour(const t_polygone_2d& p_contour) {
  if (Count() < 2) return;
  const t_polygone_2d contour(p_contour);  // the contour may be this polyline
  ProlongerJusquAuContour(true, contour);
  ProlongerJusquAuContour(false, contour);
}

// ---------------------------------------------------------------------------
// Limiting to the contour

namespace {

// The working state of LimiterAuContour on the points of the polyline.
class Limiteur {
 public:
  Limiteur(std::vector<t_vect2>& points, const t_polygone_2d& contour, float tourGlobal)
      : S_(points), C_(contour), tourGlobal_(tourGlobal) {}

  // Prolongs one end by R: straight by steps of 1, 2, 4 ... end segments,
  // or bending on as the polyline bends.
  void etendre(bool debut, float R, bool courbure) {
    if (!(R > 0.0f)) return;
    std::vector<t_vect2> ajout = courbure ? etendreCourbe(debut, R) : std::vector<t_vect2>{};
    if (ajout.empty()) ajout = etendreDroit(debut, R);
    if (debut) {
      S_.insert(S_.begin(), ajout.rbegin(), ajout.rend());
    } else {
      S_.insert(S_.end(), ajout.begin(), ajout.end());
    }
  }

  // Index of the point of S nearest M; -1 when M's point lies outside the
  // contour (the extreme crossings are used from then on).
  int localiser(const t_vect2& M, bool& extremes) const {
    if (extremes) return -1;
    const int iM = vue().trouveIndicePointPlusProche(M);
    if (iM < 0 || !C_.est_interieur(S_[static_cast<std::size_t>(iM)])) {
      extremes = true;
      return -1;
    }
    return iM;
  }

  // First crossing met walking from point `depuis` to point `vers` over the
  // segments of S listed, in order; k = the segment's lower point.
  bool chercher(const std::vector<std::pair<int, int>>& segments, int& k, t_vect2& X, int& ip) const {
    for (const auto& [depuis, vers] : segments) {
      const std::vector<t_croisementSegment> c =
          croisementsSegmentPoly(C_, S_[static_cast<std::size_t>(depuis)], S_[static_cast<std::size_t>(vers)], 1e-10f);
      if (c.empty()) continue;
      k = std::min(depuis, vers);
      X = c.front().point;
      ip = c.front().segment;
      return true;
    }
    return false;
  }

  std::vector<std::pair<int, int>> segmentsDebut(bool extremes, int iM) const {
    std::vector<std::pair<int, int>> s;
    const int n = static_cast<int>(S_.size());
    if (extremes) {
      for (int i = 0; i + 1 < n; ++i) s.emplace_back(i, i + 1);
    } else {
      for (int i = iM; i >= 1; --i) s.emplace_back(i, i - 1);
    }
    return s;
  }

  std::vector<std::pair<int, int>> segmentsFin(bool extremes, int iM) const {
    std::vector<std::pair<int, int>> s;
    const int n = static_cast<int>(S_.size());
    if (extremes) {
      for (int i = n - 1; i >= 1; --i) s.emplace_back(i, i - 1);
    } else {
      for (int i = iM; i + 1 < n; ++i) s.emplace_back(i, i + 1);
    }
    return s;
  }

 private:
  t_polygone_2d vue() const { return t_polygone_2d(S_); }

  int voisinNonConfondu(int i, bool versInterieur, bool debut) const {
    const t_polygone_2d v = vue();
    const bool avant = debut == versInterieur;
    return avant ? v.IndicePointSuivantNonConfondu(i, false, false) : v.IndicePointPrecedentNonConfondu(i, false, false);
  }

  std::vector<t_vect2> etendreDroit(bool debut, float R) const {
    std::vector<t_vect2> ajout;
    const int iE = debut ? 0 : static_cast<int>(S_.size()) - 1;
    const t_vect2 E = S_[static_cast<std::size_t>(iE)];
    const t_vect2 N = S_[static_cast<std::size_t>(voisinNonConfondu(iE, true, debut))];
    t_vect2 v = difference2d(N, E);
    float s = normeVect2(v);
    // Every point alike: no end direction to prolong along.
    if (!(s > 0.0f)) return ajout;
    t_vect2 bout = E;
    while (s < R && ajout.size() < kPointsProlongationMax) {
      bout = somme2d(bout, v);
      ajout.push_back(bout);
      v = multScalaire2d(v, 2.0f);
      s *= 2.0f;
    }
    return ajout;
  }

  // Empty when the end has no usable shape to follow (the caller then
  // prolongs straight).
  std::vector<t_vect2> etendreCourbe(bool debut, float R) const {
    std::vector<t_vect2> ajout;
    const int i0 = debut ? 0 : static_cast<int>(S_.size()) - 1;
    const int i1 = voisinNonConfondu(i0, true, debut);
    const int i2 = voisinNonConfondu(i1, true, debut);
    const int i3 = voisinNonConfondu(i2, true, debut);
    const auto P = [&](int i) { return S_[static_cast<std::size_t>(i)]; };
    float s = distance2d(P(i0), P(i1));
    const float d12 = distance2d(P(i1), P(i2));
    if (!(s > 0.0f) || !(d12 > 0.0f)) return ajout;
    const float ratio = s / d12;
    float a1 = angleVecteurs2d(difference2d(P(i2), P(i1)), difference2d(P(i1), P(i0)));
    const float a2 = angleVecteurs2d(difference2d(P(i3), P(i2)), difference2d(P(i2), P(i1)));
    float g = 1.0f;
    if (a1 * a2 > 1e-7f && std::fabs(a2) > 1e-7f) g = a1 / a2;
    g = std::min(g, 1.0f) * 0.75f;
    t_vect2 v = difference2d(P(i1), P(i0));
    t_vect2 bout = P(i0);
    float t = 0.0f;
    float w = 0.0f;
    while (t < R && ajout.size() < kPointsProlongationMax) {
      a1 *= g;
      if (std::fabs(w) > kTourMaxProlongation) a1 = 0.0f;
      // It may only keep bending the way the whole polyline bends.
      if (debut ? tourGlobal_ * a1 > 0.0f : tourGlobal_ * a1 < 0.0f) a1 = 0.0f;
      s = std::max(s * ratio, kPasMinProlongation);
      v = rotation2d(multScalaire2d(unitaire(v), s), a1);
      bout = somme2d(bout, v);
      ajout.push_back(bout);
      t += s;
      w += a1;
    }
    return ajout;
  }

  std::vector<t_vect2>& S_;
  const t_polygone_2d& C_;
  float tourGlobal_;
};

}  // namespace

void t_polygone_2d::LimiterAuContour(const t_polygone_2d& p_contour, int& p_ip1, int& p_ip2,
                                     bool p_intersectionsExtremes, bool p_prolongerDebutPolyEnConservantCourbure,
                                     bool p_prolongerFinPolyEnConservantCourbure, bool p_supprimeAnciennesExtremites) {
  p_ip1 = 0;
  p_ip2 = 0;
  if (Count() <= 1 || p_contour.Count() < 3) return;
  const t_polygone_2d C(p_contour);  // the contour may be this polyline
  const int n0 = Count();
  const t_vect2 P0 = pt(0);
  const t_vect2 Pn = pt(n0 - 1);

  // Ends already on the contour.
  const auto surContour = [&](const t_vect2& P, int& ip) {
    const int c = C.trouveIndicePointPlusProche(P);
    if (c >= 0 && distance2dCarre(C[c], P) < kConfondu2) {
      ip = c;
      return true;
    }
    return false;
  };
  const bool debutSur = surContour(P0, p_ip1);
  const bool finSur = surContour(Pn, p_ip2);

  const float L = distance2d(Pn, P0) / 2.0f;
  const bool courbeDebut = p_prolongerDebutPolyEnConservantCourbure && n0 >= 4 && !debutSur;
  const bool courbeFin = p_prolongerFinPolyEnConservantCourbure && n0 >= 4 && !finSur;

  // A reference point inside the contour, if one of three will do.
  const auto auPlusPres = [&](double x) {
    return std::clamp(static_cast<int>(std::nearbyint(x)), 0, n0 - 1);
  };
  t_vect2 M = pt(n0 / 2);
  if (!C.est_interieur(M)) {
    M = pt(auPlusPres(n0 / 4.0));
    if (!C.est_interieur(M)) M = pt(auPlusPres(3.0 * n0 / 4.0));
  }
  const float tourGlobal = angleVecteurs2d(difference2d(pt(0), PointSuivantNonConfondu(0, false, false)),
                                           difference2d(PointPrecedentNonConfondu(n0 - 1, false, false), pt(n0 - 1)));

  std::vector<t_vect2> S = items_;
  Limiteur lim(S, C, tourGlobal);
  if (!debutSur) lim.etendre(true, L, courbeDebut);
  if (!finSur) lim.etendre(false, L, courbeFin);

  bool extremes = p_intersectionsExtremes;
  int k1 = -1;
  int k2 = -1;
  t_vect2 X1;
  t_vect2 X2;
  const auto chercher = [&](bool debut, bool fin) {
    const int iM = lim.localiser(M, extremes);
    if (debut) {
      if (debutSur) {
        k1 = 0;
        X1 = P0;
      } else {
        lim.chercher(lim.segmentsDebut(extremes, iM), k1, X1, p_ip1);
      }
    }
    if (fin) {
      if (finSur) {
        k2 = static_cast<int>(S.size()) - 1;
        X2 = Pn;
      } else {
        lim.chercher(lim.segmentsFin(extremes, iM), k2, X2, p_ip2);
      }
    }
  };
  chercher(true, true);

  // The same crossing found from both sides: the one farther from its own
  // end is not one.
  if (k1 >= 0 && k2 >= 0 && distance2dCarre(X1, X2) <= kMemeCroisement2) {
    if (distance2dCarre(X2, Pn) > distance2dCarre(X1, P0)) {
      k2 = -1;
    } else {
      k1 = -1;
    }
  }
  if (k1 < 0 || k2 < 0) {
    const bool manqueDebut = k1 < 0;
    const bool manqueFin = k2 < 0;
    if (!debutSur) {
      k1 = -1;
      if (manqueDebut) lim.etendre(true, kProlongationSecours, false);
    }
    if (!finSur) {
      k2 = -1;
      if (manqueFin) lim.etendre(false, kProlongationSecours, false);
    }
    chercher(!debutSur, !finSur);
  }

  // Cut.
  const int n = static_cast<int>(S.size());
  bool coupe = false;
  if (k1 >= 0 && k1 == k2) {
    const int k = k1;
    const t_vect2 dir = difference2d(S[static_cast<std::size_t>(k)], S[static_cast<std::size_t>(k + 1)]);
    if (distance2dCarre(X1, X2) > kMemeCroisement2 && produitScalaire2d(difference2d(X1, X2), dir) > 0.0f) {
      // Both crossings on one segment, in order: the part between them.
      S = {X1, X2};
    } else if (n - 1 - k > k) {
      if (!debutSur) {
        S.erase(S.begin(), S.begin() + k);
        S.front() = X1;
      }
      p_ip2 = 0;
    } else {
      if (!finSur) {
        S.erase(S.end() - (n - k - 2), S.end());
        S.back() = X2;
      }
      p_ip1 = 0;
    }
    coupe = true;
  } else if (k1 >= 0 && k2 > k1) {
    const int m = n - k2 - 2;
    if (!debutSur) {
      S.erase(S.begin(), S.begin() + k1);
      S.front() = X1;
    }
    if (!finSur) {
      S.erase(S.end() - m, S.end());
      S.back() = X2;
    }
    coupe = true;
  }
  // Nothing to cut at: the prolongations would only leave stray lengths.
  if (!coupe) return;

  if (p_supprimeAnciennesExtremites) {
    const auto retirerAncien = [&](const t_vect2& P) {
      const int i = t_polygone_2d(S).trouveIndicePointPlusProche(P);
      const int dernier = static_cast<int>(S.size()) - 1;
      if (i > 0 && i < dernier && distance2dCarre(S[static_cast<std::size_t>(i)], P) < kConfondu2) {
        S.erase(S.begin() + i);
      }
    };
    if (!debutSur) retirerAncien(P0);
    if (!finSur) retirerAncien(Pn);
  }
  items_ = std::move(S);
  invalider();
}

// ---------------------------------------------------------------------------
// Cutting without prolonging

void t_polygone_2d::LimiterAuContourSansProlonger(const t_polygone_2d& p_contour, float p_seuil) {
  if (Count() == 0) return;
  const t_polygone_2d C(p_contour);  // the contour may be this polyline
  // A line along the contour asks about each of its segments and points:
  // through the tree of the contour's segments, not each of them.
  const t_polyIndexe index(C);
  const float e2 = p_seuil * p_seuil;
  std::vector<t_vect2> avecCroisements;
  for (int i = 0; i < Count(); ++i) {
    avecCroisements.push_back(pt(i));
    if (i + 1 == Count()) break;
    // Every crossing of the segment, in order along it: a line that enters
    // and leaves the contour on one segment keeps both ends.
    for (const t_croisementSegment& c : index.croisementsSegment(pt(i), pt(i + 1))) {
      if (distance2dCarre(c.point, pt(i)) > e2 && distance2dCarre(c.point, pt(i + 1)) > e2 &&
          distance2dCarre(c.point, avecCroisements.back()) > e2) {
        avecCroisements.push_back(c.point);
      }
    }
  }
  std::vector<t_vect2> dedans;
  for (const t_vect2& p : avecCroisements) {
    if (index.est_interieur_eps(p, p_seuil)) dedans.push_back(p);
  }
  items_ = std::move(dedans);
  invalider();
}

// ---------------------------------------------------------------------------
// Point tests

bool t_polygone_2d::PointIsOnPolygone(const t_vect2& p_point, float p_seuil) const {
  float distance = 0.0f;
  trouveIndiceDepSegmentPlusProche(p_point, distance);
  return distance < p_seuil;
}

bool t_polygone_2d::PointIsPolygoneNode(const t_vect2& p_point, float p_seuil, int& p_idNode) const {
  p_idNode = -1;
  for (int i = 0; i < Count(); ++i) {
    if (distance2dCarre(pt(i), p_point) < p_seuil * p_seuil) {
      p_idNode = i;
      return true;
    }
  }
  return false;
}
