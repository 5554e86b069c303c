// Cross lines of the panel mesher: perpendicular to the mesher seam, along
// its chord inside the panel, or across the panel's seams.
#include "zones/mesh/kv_zonesMaillageInterne.h"

#include "geometry/segments/PolyIndexe.h"
#include "geometry/vectors/kv_polygonesIntersections.h"
#include "zones/tree/kv_zones.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kv_maillage {

namespace {

// Most extension steps ever taken, whatever the outline and step say.
constexpr int kPasExtensionMax = 100000;

float ratio(const t_vect2& P, const t_vect2& A, const t_vect2& B) {
  const float l = distance2dCarre(A, B);
  return l > 0.0f ? std::sqrt(distance2dCarre(P, A) / l) : 0.0f;
}

// The outline's extent (its frame's diagonal) plus how far p lies from the
// frame's centre.
float portee(const t_polygone_2d& p_contour, const t_vect2& p) {
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  p_contour.GetRange(x0, x1, y0, y1);
  const t_vect2 centre{(x0 + x1) / 2, (y0 + y1) / 2};
  return distance2d({x0, y0}, {x1, y1}) + distance2d(centre, p);
}

// Extension steps allowed from p by steps of length l: the outline cannot
// be reached beyond its extent, so a seam that curls cannot loop.
int borneExtension(const t_polygone_2d& p_contour, const t_vect2& p, float l) {
  if (!(l > 1e-9f)) return 0;
  const double n = std::ceil(static_cast<double>(portee(p_contour, p)) / l) + 1.0;
  return n >= kPasExtensionMax ? kPasExtensionMax : static_cast<int>(n);
}

// The new line (entry E, across W) would cross its kept neighbour (E', W')
// inside the panel: it is turned to share one end with it.
std::optional<t_coupe> corriger(const t_polygone_2d& p_contour, const t_coupe& p_nouvelle, const t_coupe& p_voisine,
                                bool p_versDebut) {
  const t_vect2 E = p_nouvelle.entree, W = p_nouvelle.travers;
  const t_vect2 Ev = p_voisine.entree, Wv = p_voisine.travers;
  const float d = produitVectoriel2d(W, Wv);
  if (d == 0.0f) return p_nouvelle;
  const float s = produitVectoriel2d(Ev - E, Wv) / d;
  if (!(s > 0.0f && s < 1.0f)) return p_nouvelle;
  const bool aGauche = distanceSigneePointDroite2d(E, Ev, Ev + Wv) < 0.0f;
  // Same entry and the neighbour's exit, or the neighbour's entry and the
  // same exit.
  const bool memeEntree = aGauche == p_versDebut;
  const t_vect2 A = memeEntree ? E : Ev;
  const t_vect2 B = memeEntree ? Ev + Wv : E + W;
  return couper(p_contour, A, B - A);
}

// The lines of the orthogonal method with their seam points and normals.
class t_orthogonal {
 public:
  t_orthogonal(const t_panneau& p, const t_courbe& p_courbe, std::deque<t_traverse>& pv_traverses)
      : f_p(p), f_courbe(p_courbe), f_decalage(p.zone.angle_decalage_generatrice()), f_traverses(pv_traverses) {}

  void poser() {
    const int N = f_p.N;
    ligneSurCouture(N / 2, false);
    for (int k = N / 2 - 1; k >= 0; --k) ligneSurCouture(k, true);
    for (int k = N / 2 + 1; k <= N; ++k) ligneSurCouture(k, false);
    prolonger(true);
    prolonger(false);
    if (f_gardees.size() < 2) secours();
  }

 private:
  t_vect2 C(float t) const {
    const t_vect3 q = f_courbe.Point_a(t);
    return {q.x, q.y};
  }

  void ligneSurCouture(int k, bool p_versDebut) {
    const float t = static_cast<float>(k) / static_cast<float>(f_p.N);
    const t_vect2 S = C(t);
    const t_vect2 tangente = C(std::min(t + 0.01f, 1.0f)) - C(std::max(t - 0.01f, 0.0f));
    const t_vect2 D = perpendiculaire2d(tangente, true);
    if (p_versDebut) {
      f_S.push_front(S);
      f_N.push_front(D);
    } else {
      f_S.push_back(S);
      f_N.push_back(D);
    }
    enregistrer(S, D, p_versDebut);
  }

  // Records the line through S along D, corrected against its neighbour;
  // false when it does not cut the outline twice.
  bool enregistrer(const t_vect2& S, const t_vect2& D, bool p_versDebut) {
    std::optional<t_coupe> c = couper(f_p.contour, S, D);
    if (c && !f_gardees.empty()) c = corriger(f_p.contour, *c, p_versDebut ? f_gardees.front() : f_gardees.back(), p_versDebut);
    if (!c) return false;
    if (p_versDebut) {
      f_gardees.push_front(*c);
      f_traverses.push_front(c->traverse);
    } else {
      f_gardees.push_back(*c);
      f_traverses.push_back(c->traverse);
    }
    return true;
  }

  // The turn between the last two steps at one end of the seam points.
  float virage(bool p_versDebut) const {
    const std::size_t n = f_S.size();
    if (n < 3) return 0.0f;
    return p_versDebut ? angleVecteurs2d(f_S[1] - f_S[2], f_S[0] - f_S[1])
                       : angleVecteurs2d(f_S[n - 2] - f_S[n - 3], f_S[n - 1] - f_S[n - 2]);
  }

  // One more seam point and normal beyond one end; the new point.
  t_vect2 etendre(bool p_versDebut, float p_theta) {
    const std::size_t n = f_S.size();
    if (p_versDebut) {
      const t_vect2 pas = rotation2d(f_S[0] - f_S[1], -p_theta);
      f_S.push_front(f_S[0] + pas);
      f_N.push_front(rotation2d(perpendiculaire2d(pas, false), -f_decalage));
      return f_S.front();
    }
    const t_vect2 pas = rotation2d(f_S[n - 1] - f_S[n - 2], -p_theta);
    f_S.push_back(f_S[n - 1] + pas);
    f_N.push_back(rotation2d(perpendiculaire2d(pas, true), -f_decalage));
    return f_S.back();
  }

  int borne(bool p_versDebut) const {
    const std::size_t n = f_S.size();
    const t_vect2 a = p_versDebut ? f_S[0] : f_S[n - 1];
    const t_vect2 b = p_versDebut ? f_S[1] : f_S[n - 2];
    return borneExtension(f_p.contour, a, distance2d(a, b));
  }

  // Lines beyond one end of the seam, step by step, until one misses.
  void prolonger(bool p_versDebut) {
    if (f_S.size() < 2) return;
    const float theta = virage(p_versDebut);
    const int n = borne(p_versDebut);
    for (int i = 0; i < n; ++i) {
      etendre(p_versDebut, theta);
      const t_vect2 S = p_versDebut ? f_S.front() : f_S.back();
      const t_vect2 D = p_versDebut ? f_N.front() : f_N.back();
      if (!enregistrer(S, D, p_versDebut)) break;
    }
  }

  bool cote(std::size_t i, const t_vect2& P) const { return pointADroite2d(f_S[i], f_S[i] + f_N[i], P); }

  // Half the sum of the normals of the two consecutive seam points whose
  // lines bracket P, the seam points extended towards P when needed.
  t_vect2 directionEncadrante(const t_vect2& P) {
    if (f_S.size() < 2) return {0.0f, 0.0f};
    std::size_t dernier = f_S.size() - 1;
    if (cote(0, P) != cote(dernier, P)) {
      for (std::size_t i = 0; i < dernier; ++i) {
        if (cote(i, P) != cote(i + 1, P)) return (f_N[i] + f_N[i + 1]) * 0.5f;
      }
    }
    const float d0 = std::fabs(distanceSigneePointDroite2d(P, f_S[0], f_S[0] + f_N[0]));
    const float d1 = std::fabs(distanceSigneePointDroite2d(P, f_S[dernier], f_S[dernier] + f_N[dernier]));
    const bool versDebut = d0 < d1;
    const float theta = virage(versDebut);
    const int n = borne(versDebut);
    for (int i = 0; i < n; ++i) {
      etendre(versDebut, theta);
      dernier = f_S.size() - 1;
      const std::size_t a = versDebut ? 0 : dernier, b = versDebut ? 1 : dernier - 1;
      if (cote(a, P) != cote(b, P)) break;
    }
    dernier = f_S.size() - 1;
    return versDebut ? (f_N[0] + f_N[1]) * 0.5f : (f_N[dernier] + f_N[dernier - 1]) * 0.5f;
  }

  // Fewer than two lines kept: two lines at a third and two thirds.
  void secours() {
    t_vect2 P, D;
    if (f_gardees.size() == 1) {
      P = f_gardees.front().entree;
      D = f_gardees.front().travers;
      f_traverses.clear();
    } else {
      P = f_p.contour.BaryPoints();
      D = directionEncadrante(P);
    }
    traversesEtagees(f_p.contour, P, D, {1.0f / 3.0f, 2.0f / 3.0f}, f_traverses);
  }

  const t_panneau& f_p;
  const t_courbe& f_courbe;
  const float f_decalage;
  std::deque<t_traverse>& f_traverses;
  std::deque<t_vect2> f_S, f_N;
  std::deque<t_coupe> f_gardees;
};

// The first crossing of the outline by the ray from O along D.
std::optional<t_vect2> rayon(const t_polygone_2d& p_contour, const t_vect2& O, const t_vect2& D) {
  t_liste_indice indices;
  t_liste_vect2 points;
  intersectionsDroitePoly(p_contour, O, D, indices, points);
  std::optional<t_vect2> meilleur;
  float tMin = std::numeric_limits<float>::max();
  for (const t_vect2& X : points) {
    const float t = produitScalaire2d(X - O, D);
    if (t > 0.0f && t < tMin) {
      tMin = t;
      meilleur = X;
    }
  }
  return meilleur;
}

void deplacer(t_polygone_2d& p_poly, const t_vect2& p_de, const t_vect2& p_vers) { p_poly.Deplacer(p_vers - p_de); }

t_vect2 sommetLePlusProche(const t_polygone_2d& p_poly, const t_vect2& P) {
  return p_poly[std::max(0, p_poly.Rechercher_indice_point_le_plus_proche(P, true))];
}

// The direction of the parallel lines: the mesher seam's chord inside the
// panel, the seam moved onto the panel when it misses it.
t_vect2 directionParallele(const t_polygone_2d& p_contour, t_polygone_2d p_poly) {
  const t_vect2 moyenne = p_contour.BaryPoints();
  for (int passe = 0; passe < 2; ++passe) {
    const int n = p_poly.Count();
    const t_vect2 M0 = p_poly[0], M1 = p_poly[n - 1];
    t_liste_indice iA, iB;
    t_liste_vect2 croisements;
    intersectionsPolyPolyIndexees(p_contour, p_poly, iA, croisements, iB);
    if (croisements.Count() > 0) {
      std::deque<t_vect2> L(croisements.begin(), croisements.end());
      if (L.size() == 1) {
        const t_vect2 X = L.front();
        if (p_contour.est_interieur(M0)) {
          if (const auto Y = rayon(p_contour, M0, M0 - p_poly[1])) L.push_front(*Y);
        }
        if (p_contour.est_interieur(M1)) {
          if (const auto Z = rayon(p_contour, M1, M1 - p_poly[n - 2])) L.push_back(*Z);
        }
        if (L.size() < 2) {
          if (distance2dCarre(M0, X) >= distance2dCarre(M1, X)) L.push_front(M0);
          else L.push_back(M1);
        }
      }
      if (distance2d(L.front(), L.back()) < 1e-6f) {
        const t_vect2 D = M1 - M0;
        return normeVect2(D) < 1e-6f ? t_vect2{1.0f, 0.0f} : D;
      }
      return L.back() - L.front();
    }
    if (passe == 1) break;
    const t_vect2 perp = perpendiculaire2d(M1 - M0, true);
    t_res_idpoly r0, r1;
    intersectionDroitePoly(p_contour, M0, perp, r0);
    intersectionDroitePoly(p_contour, M1, perp, r1);
    if (r0.nombre > 0 || r1.nombre > 0) {
      deplacer(p_poly, sommetLePlusProche(p_poly, moyenne), moyenne);
      continue;
    }
    const t_vect2 V0 = p_contour[0];
    const float c0 = distanceSigneePointDroite2d(V0, M0, M0 + perp);
    const float c1 = distanceSigneePointDroite2d(V0, M1, M1 + perp);
    if ((c0 < 0.0f && c1 > 0.0f) || (c0 > 0.0f && c1 < 0.0f)) {
      const t_vect2 pied = projectionPointDroite2d(moyenne, M0, M1 - M0);
      t_liste_indice indices;
      t_liste_vect2 points;
      intersectionsDroitePoly(p_poly, moyenne, pied - moyenne, indices, points);
      deplacer(p_poly, points.Count() > 0 ? points[0] : sommetLePlusProche(p_poly, moyenne), moyenne);
      continue;
    }
    if (pointADroite2d(M0, M0 + perp, V0)) return p_poly[n - 1] - p_poly[n - 2];
    return p_poly[0] - p_poly[1];
  }
  // The moved seam lies wholly inside or outside the panel.
  const int n = p_poly.Count();
  const t_vect2 M0 = p_poly[0], M1 = p_poly[n - 1];
  if (p_contour.est_interieur(M0)) {
    t_res_idpoly r0, r1;
    intersectionDroitePoly(p_contour, M0, p_poly[1] - M0, r0);
    intersectionDroitePoly(p_contour, M1, M1 - p_poly[n - 2], r1);
    if (r0.inter_Ok && r1.inter_Ok) return r1.point[1] - r0.point[0];
  }
  return M1 - M0;
}

// k / (N + 1) for k = 1 .. N.
std::vector<float> fractionsEtagees(int N) {
  std::vector<float> f;
  for (int k = 1; k <= N; ++k) f.push_back(static_cast<float>(k) / static_cast<float>(N + 1));
  return f;
}

}  // namespace

std::optional<t_coupe> couper(const t_polygone_2d& p_contour, const t_vect2& P, const t_vect2& D) {
  t_res_idpoly res;
  intersectionDroitePoly(p_contour, P, D, res);
  if (!res.inter_Ok) return std::nullopt;
  const int n = p_contour.Count();
  const auto suivant = [n](int i) { return i + 1 >= n ? 1 : i + 1; };
  t_coupe c;
  c.traverse.i0 = res.indice[0];
  c.traverse.i0s = suivant(res.indice[0]);
  c.traverse.i1 = res.indice[1];
  c.traverse.i1s = suivant(res.indice[1]);
  c.traverse.r0 = ratio(res.point[0], p_contour[c.traverse.i0], p_contour[c.traverse.i0s]);
  c.traverse.r1 = ratio(res.point[1], p_contour[c.traverse.i1], p_contour[c.traverse.i1s]);
  c.entree = res.point[0];
  c.travers = res.point[1] - res.point[0];
  return c;
}

void traversesEtagees(const t_polygone_2d& p_contour, const t_vect2& P, const t_vect2& D,
                      const std::vector<float>& p_fractions, std::deque<t_traverse>& pv_traverses) {
  const int n = p_contour.Count() - 1;
  if (n < 1) return;
  const t_vect2 Q = P + D;
  int iMin = 0, iMax = 0;
  float dMin = distanceSigneePointDroite2d(p_contour[0], P, Q), dMax = dMin;
  for (int i = 1; i < n; ++i) {
    const float d = distanceSigneePointDroite2d(p_contour[i], P, Q);
    if (d < dMin) {
      dMin = d;
      iMin = i;
    }
    if (d > dMax) {
      dMax = d;
      iMax = i;
    }
  }
  const t_vect2 Pmin = p_contour[iMin], ecart = p_contour[iMax] - Pmin;
  for (const float f : p_fractions) {
    if (const auto c = couper(p_contour, Pmin + ecart * f, D)) pv_traverses.push_back(c->traverse);
  }
}

bool traversesOrthogonales(const t_panneau& p, std::deque<t_traverse>& pv_traverses) {
  const t_couture* couture = p.zone.couture_mailleur();
  if (couture == nullptr) return false;
  t_orthogonal(p, couture->courbe(), pv_traverses).poser();
  return true;
}

bool traversesParalleles(const t_panneau& p, std::deque<t_traverse>& pv_traverses) {
  const t_couture* couture = p.zone.couture_mailleur();
  if (couture == nullptr) return false;
  const t_polygone_2d& poly = couture->courbe().GetPolygone2d();
  if (poly.Count() < 2) return true;
  const t_vect2 D = directionParallele(p.contour, poly);
  traversesEtagees(p.contour, p.contour.BaryCentre(), D, fractionsEtagees(p.N), pv_traverses);
  return true;
}

void traversesAuto(const t_panneau& p, const t_polygone_2d& p_coins2d, const t_liste_entiers& p_positions,
                   std::deque<t_traverse>& pv_traverses) {
  const t_polygone_2d& V = p.contour;
  const auto valide = [&](int i) { return i >= 0 && i < V.Count(); };
  const auto distincts = [&](int a, int b) {
    return valide(p_positions[a]) && valide(p_positions[b]) &&
           distance2d(V[p_positions[a]], V[p_positions[b]]) > 1e-6f;
  };
  t_vect2 direction{0.0f, 0.0f};
  const int n = p_positions.Count();
  if (n == 2 && distincts(0, 1)) {
    direction = V[p_positions[1]] - V[p_positions[0]];
  } else if (n >= 4 && distincts(0, 1) && distincts(2, 3)) {
    // The second seam runs the other way round the outline.
    direction = V[p_positions[1]] - V[p_positions[0]] + (V[p_positions[2]] - V[p_positions[3]]);
  } else {
    const t_vect2 centre = p_coins2d.BaryCentre();
    for (int i = 0; i + 1 < p_coins2d.Count(); ++i) {
      t_vect2 v = p_coins2d[i] - centre;
      if (v.x <= 0.0f) v = v * (-1.0f);
      direction = direction + v;
    }
  }
  const t_vect2 D = perpendiculaire2d(unitaire(direction), true);
  traversesEtagees(V, V.BaryCentre(), D, fractionsEtagees(p.N), pv_traverses);
}

}  // namespace kv_maillage
