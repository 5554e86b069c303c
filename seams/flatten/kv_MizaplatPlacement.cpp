// Placing an internal node on the flat panel through the panel's developed
// strip: the triangle that holds the node seen along its normal, or else
// the nearest well-shaped triangle, laid on the node's own side of it.

#include "seams/flatten/kv_MizaplatInterne.h"

#include "geometry/vectors/VectorMath.h"

#include <algorithm>
#include <cmath>

namespace {

// A node this close (squared) to a strip vertex takes its flat position.
constexpr float kConfonduCarre = 1e-12f;
// A triangle whose edges are shorter (squared) carries nothing.
constexpr float kAreteCourteCarre = 1e-20f;
// Nor one whose heights fall below this share of its longest edge.
constexpr float kHauteurRelativeMin = 0.001f;
// Below this many nodes a line is too short for the side test.
constexpr int kNoeudsTestCote = 5;

// The plane of the node's normal, through node (i, 0): unit normal n,
// e_b = unit(n x X) (n x Y when n runs along X), e_a = e_b x n.
struct t_repereTangent {
  t_vect3 origine, n, ea, eb;
  t_vect2 operator()(const t_vect3& P) const {
    const t_vect3 v = difference3d(origine, P);
    return {produitScalaire3d(v, ea), produitScalaire3d(v, eb)};
  }
};

std::optional<t_repereTangent> repereTangent(const t_vect3& p_origine, t_vect3 n) {
  if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z) || normerVect3(n) <= 0.0f) {
    return std::nullopt;
  }
  t_vect3 eb = produitVectoriel3d(n, {1.0f, 0.0f, 0.0f});
  // A normal along X gives no plane with it: Y serves instead.
  if (normeVect3(eb) < 1e-4f) eb = produitVectoriel3d(n, {0.0f, 1.0f, 0.0f});
  normerVect3(eb);
  return t_repereTangent{p_origine, n, produitVectoriel3d(eb, n), eb};
}

// A triangle of the strip: the edge between the lines (d on line i at
// position jd, e on line i + 1) and the third vertex f.
struct t_triangle {
  int jd = 0;
  t_vect3 d, e, f;
  t_vect2 platD, platE;
};

// The triangles in the order the development laid them.
std::vector<t_triangle> trianglesBande(const t_panneauEnCours& pan) {
  const t_3dAdevelopper& m = *pan.maillage;
  const auto P = [&](int j) { return m.Noeuds_coutures()[(*pan.ligneI)[j].num]; };
  const auto Q = [&](int j) { return m.Noeuds_coutures()[(*pan.ligneI1)[j].num]; };
  std::vector<t_triangle> t;
  for (int j = 1; j < pan.n; ++j) {
    const auto k = static_cast<std::size_t>(j);
    t.push_back({j - 1, P(j - 1), Q(j - 1), P(j), pan.platI[k - 1], pan.platI1[k - 1]});
    t.push_back({j, P(j), Q(j - 1), Q(j), pan.platI[k], pan.platI1[k - 1]});
  }
  return t;
}

// Every edge long enough and every height above a share of the longest
// edge. Whether the triangle turns one way or the other seen along the
// node's normal depends only on which way the panel's lines run: both are
// well shaped.
bool bienForme(const t_vect2& d, const t_vect2& e, const t_vect2& f) {
  const float a2 = distance2dCarre(d, e), b2 = distance2dCarre(e, f), c2 = distance2dCarre(f, d);
  if (a2 <= kAreteCourteCarre || b2 <= kAreteCourteCarre || c2 <= kAreteCourteCarre) return false;
  const float seuil = kHauteurRelativeMin * std::sqrt(std::max({a2, b2, c2}));
  const float h[3] = {distanceSigneePointDroite2d(d, e, f), distanceSigneePointDroite2d(e, f, d),
                      distanceSigneePointDroite2d(f, d, e)};
  const bool droite = h[0] > seuil && h[1] > seuil && h[2] > seuil;
  const bool gauche = h[0] < -seuil && h[1] < -seuil && h[2] < -seuil;
  return droite || gauche;
}

// S and the reference node lie on the same side of the edge e -> d, seen in
// the plane of the edge and the reference node.
bool memeCote(const t_vect3& S, const t_vect3& ref, const t_vect3& d, const t_vect3& e) {
  const t_vect3 ed = difference3d(e, d);
  const t_vect3 plan = produitVectoriel3d(ed, difference3d(e, ref));
  return produitScalaire3d(produitVectoriel3d(ed, difference3d(e, S)), plan) > 0.0f;
}

}  // namespace

std::optional<t_vect2> placerNoeudInterne(const t_panneauEnCours& pan, const t_vect3& p_noeud,
                                          const t_vect3& p_normale) {
  const t_3dAdevelopper& m = *pan.maillage;
  const t_vect3 origine = m.Noeuds_coutures()[(*pan.ligneI)[0].num];
  const std::optional<t_repereTangent> rep = repereTangent(origine, p_normale);
  if (!rep) return std::nullopt;
  const std::vector<t_triangle> triangles = trianglesBande(pan);
  const t_vect2 s = (*rep)(p_noeud);

  int plusProche = -1;
  float d2Min = 1e16f;
  for (std::size_t k = 0; k < triangles.size(); ++k) {
    const t_triangle& t = triangles[k];
    if (distance3dCarre(p_noeud, t.d) < kConfonduCarre) return t.platD;
    if (distance3dCarre(p_noeud, t.e) < kConfonduCarre) return t.platE;
    const t_vect2 d = (*rep)(t.d), e = (*rep)(t.e), f = (*rep)(t.f);
    float d2 = 0.0f;
    if (pointDansTriangle2d(s, e, d, f, d2, false)) {
      // Seen along its normal, the node lies on this facet.
      bool degenere = false;
      t_vect3 X;
      intersectionDroitePlanVecteurs(p_noeud, somme3d(p_noeud, rep->n), t.e, difference3d(t.e, t.d),
                                     difference3d(t.e, t.f), degenere, X);
      if (degenere) X = p_noeud;
      t_vect2 plat;
      float dist = 0.0f;
      placerPointDeveloppe(t.e, t.d, X, t.platE, t.platD, plat, dist, true);
      return plat;
    }
    if (d2 < d2Min && bienForme(d, e, f)) {
      d2Min = d2;
      plusProche = static_cast<int>(k);
    }
  }
  if (plusProche < 0) return std::nullopt;

  // Outside the strip: laid from the nearest triangle's edge, on the side
  // where the node lies of it.
  const t_triangle& t = triangles[static_cast<std::size_t>(plusProche)];
  const int n = pan.n;
  const int dernier = static_cast<int>(triangles.size()) - 1;
  bool gauche = false;
  int jRef = 0;
  if (plusProche == 0) {
    jRef = std::min(static_cast<int>(std::nearbyint(n / 4.0f)), n - 1);
  } else if (plusProche == dernier) {
    gauche = true;
    jRef = std::min(static_cast<int>(std::nearbyint(3.0f * n / 4.0f)), n - 1);
  } else if (static_cast<float>(t.jd) <= (n - 1) / 2.0f) {
    jRef = n - 1;
  } else {
    gauche = true;
  }
  t_vect3 S = p_noeud;
  if (m.ModeExportCST()) {
    t_vect3 normale = produitVectoriel3d(difference3d(t.e, t.d), difference3d(t.e, t.f));
    if (normerVect3(normale) > 0.0f) S = projectionPointPlan(t.e, normale, S);
  }
  const t_vect3 ref = m.Noeuds_coutures()[(*pan.ligneI)[jRef].num];
  if (n >= kNoeudsTestCote && memeCote(S, ref, t.d, t.e)) gauche = !gauche;
  t_vect2 plat;
  float dist = 0.0f;
  placerPointDeveloppe(t.e, t.d, S, t.platE, t.platD, plat, dist, gauche);
  return plat;
}
