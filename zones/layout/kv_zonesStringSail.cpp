// Plane geometry of string-sail passes.
#include "zones/layout/kv_zonesStringSail.h"

#include <algorithm>
#include <cmath>

#include "geometry/splines/UnitNaturalSpline2d.h"
#include "geometry/splines/UnitSpline.h"
#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"

namespace {

// Turns shape polylines into support curves and spreads passes between them by density.
// CreerCourbeSupport yields a curve and its middle; the outermost pair may then be pushed apart.
// RecupereReferenceDensite measures a line through the middles, and RecupereFonctionDensite gives
// positions from 0 to 1. A position times the reference length goes to
// RechercheSectionEtPositionCourbe_StringSail, whose section and local parameter feed
// RechercherCouture_StringSail. The multi-density variant skips that reference and blends the
// first and last curves with a parameter that changes along the pass. Nothing is kept between
// calls: results go to the caller's lists and curves.
constexpr float kLongueurNulle = 1e-6f;

t_vect2 posi(const t_courbe& c, int id) {
  t_vect2 p;
  c.Posi_PointControle(id, p);
  return p;
}

// The two ends are not poles: 21 control points give 19. The lower bound of 0 keeps the counts
// built on it from going negative.
int nbPoles(const t_courbe_spolaire& c) { return std::max(0, c.GetNbPointsControle() - 2); }

// The point at developed length p_l along p_poly (its last point beyond).
t_vect2 pointALongueur(const t_polygone_2d& p_poly, float p_l) {
  // With segments of 3 and 4 and p_l = 5, the first leaves cumul at 3, the second reaches 7, and
  // the point lies (5 - 3) / 4 = 0.5 of the way along it.
  float cumul = 0.0f;
  for (int i = 1; i < p_poly.Count(); ++i) {
    const float l = distance2d(p_poly[i - 1], p_poly[i]);
    // The test l > 0 passes over doubled points, where the division by l would fail.
    if (cumul + l >= p_l && l > 0.0f)
      return p_poly[i - 1] + (p_poly[i] - p_poly[i - 1]) * ((p_l - cumul) / l);
    cumul += l;
  }
  // Also reached when rounding leaves the summed length just short of p_l. The polyline needs at
  // least one point.
  return p_poly[p_poly.Count() - 1];
}

// 51 samples of a spline at 0, 0.02, ..., 1, x scaled by p_echelleX, with
// flat run-outs to x = -1 and x = 2 so that every x of [0, 1] is met.
t_polygone_2d echantillonsDensite(const t_Spline& p_spline, float p_echelleX, float p_yDebut, float p_yFin) {
  t_polygone_2d poly;
  poly.Ajouter({-1.0f, p_yDebut});
  for (int i = 0; i < kEchantillonsDensite; ++i) {
    // Dividing by 50, one less than the sample count, makes the last parameter exactly 1, so both
    // ends of the spline are sampled.
    const t_vect2 p = p_spline.Point_a(static_cast<float>(i) / (kEchantillonsDensite - 1));
    poly.Ajouter({p.x * p_echelleX, p.y});
  }
  poly.Ajouter({2.0f, p_yFin});
  return poly;
}

// S + t dS, then each common pole P_k + f(k) d_k, then E + t dE; the flags
// tell where the two curves' ends lie farther apart than the shorter chord.
template <class F>
t_polygone_2d interpoler(const t_courbe_spolaire& C1, const t_courbe_spolaire& C2, F&& p_t, bool& p_debut,
                         bool& p_fin) {
  // Ids follow the support curve numbering: 0 and 2 are the ends, 10k the poles. p_t receives the
  // rank of the control point (0 to n + 1) and n, so a caller may return a constant or a value
  // that varies along the pass.
  const t_vect2 S1 = posi(C1, 0), E1 = posi(C1, 2), S2 = posi(C2, 0), E2 = posi(C2, 2);
  const t_vect2 dS = S2 - S1, dE = E2 - E1;
  const float Lmin = std::min(distance2d(S1, E1), distance2d(S2, E2));
  // The smaller count, so that every pole id asked for below exists on both curves.
  const int n = std::min(nbPoles(C1), nbPoles(C2));
  t_polygone_2d pass;
  pass.Ajouter(S1 + dS * p_t(0, n));
  for (int k = 1; k <= n; ++k) {
    const t_vect2 Pk = posi(C1, 10 * k);
    pass.Ajouter(Pk + (posi(C2, 10 * k) - Pk) * p_t(k, n));
  }
  pass.Ajouter(E1 + dE * p_t(n + 1, n));
  // With chords of 10 and 12, starts lying 11 apart set the flag since 11 > 10; exactly 10 apart
  // does not.
  p_debut = normeVect2(dS) > Lmin;
  p_fin = normeVect2(dE) > Lmin;
  return pass;
}

}  // namespace

// Element k of the result is pole id 10k, and the last element is id 2.
// EcrirePointsControleSupport relies on this same order to put the points back.
t_polygone_2d PointsControleSupport(const t_courbe_spolaire& p_courbe) {
  t_polygone_2d p;
  p.Ajouter(posi(p_courbe, 0));
  for (int k = 1; k <= nbPoles(p_courbe); ++k) p.Ajouter(posi(p_courbe, 10 * k));
  p.Ajouter(posi(p_courbe, 2));
  return p;
}

void EcrirePointsControleSupport(t_courbe_spolaire& p_courbe, const t_polygone_2d& p_points) {
  const int n = p_points.Count();
  if (n < 2) return;
  p_courbe.Depl_PointControle(0, p_points[0]);
  p_courbe.Depl_PointControle(2, p_points[n - 1]);
  // Bounded by both counts: surplus points are ignored, and surplus poles get no position of their
  // own. The last point has gone to id 2 in either case.
  for (int k = 1; k < n - 1 && k <= nbPoles(p_courbe); ++k) p_courbe.Depl_PointControle(10 * k, p_points[k]);
}

std::unique_ptr<t_courbe_spolaire> CreerCourbeSupport(const t_polygone_2d& p_poly, t_vect2& p_milieu,
                                                      t_polygone_2d* p_polyRechantillonne) {
  const t_vect2 P0 = p_poly[0], P1 = p_poly[p_poly.Count() - 1];
  const t_vect2 dir = perpendiculaire2d(P1 - P0, true);
  auto courbe =
      std::make_unique<t_courbe_spolaire>(vect2VersVect3(P0, 0), vect2VersVect3(P1, 0), vect2VersVect3(dir, 0));
  courbe->SetCourbeParametree(true);

  t_polygone_2d r;
  r.Ajouter(P0);
  const float ldev = p_poly.longueur_dev();
  if (ldev < kLongueurNulle) {
    p_milieu = milieu2d(P0, P1);
    for (int i = 1; i < SupportCurveIntervals; ++i) r.Ajouter(P0);
  } else {
    p_milieu = pointALongueur(p_poly, ldev / 2);
    // A length of 40 gives steps of 2: r[i] lies at 2i and the middle at 20.
    const float pas = ldev / SupportCurveIntervals;
    for (int i = 1; i < SupportCurveIntervals; ++i) r.Ajouter(pointALongueur(p_poly, pas * i));
  }
  // Added as it stands instead of being measured, so that rounding cannot shift the curve's end. r
  // now holds 21 points.
  r.Ajouter(P1);

  const int m = r.Count();
  // Divides at 0.05, 0.10, ..., 0.95 while the curve still has its initial shape. The moves come
  // in a second loop because pole 10g must exist before it can be addressed.
  for (int g = 1; g <= m - 2; ++g) courbe->diviser(static_cast<float>(g) / (m - 1));
  for (int g = 1; g <= m - 2; ++g) courbe->Depl_PointControle(10 * g, r[g]);
  // r is given away only here, after its last use in the loop above.
  if (p_polyRechantillonne != nullptr) *p_polyRechantillonne = std::move(r);
  return courbe;
}

// Pairs control points of equal rank and takes the widest pair as the one that tells which side
// each curve belongs on. Pairs that are too close or on the wrong side are set anew, symmetrically
// about their middle. With p_distMin = 0 only crossed pairs move.
void AdjustCourbesSupportTropProchesOuCroises_StringSail(t_courbesSupport& p_liste_courbesSupport, float p_distMin) {
  if (p_liste_courbesSupport.size() < 2) return;
  t_courbe_spolaire& C1 = *p_liste_courbesSupport.front();
  t_courbe_spolaire& C2 = *p_liste_courbesSupport.back();
  t_polygone_2d P = PointsControleSupport(C1), Q = PointsControleSupport(C2);
  const int n = std::min(P.Count(), Q.Count());
  // The tangent at rank 0 reads M[1], hence two pairs at least.
  if (n < 2 || p_distMin < 0) return;

  std::vector<t_vect2> M(static_cast<std::size_t>(n));
  std::vector<float> d(static_cast<std::size_t>(n));
  int c = 0;
  for (int i = 0; i < n; ++i) {
    M[i] = milieu2d(P[i], Q[i]);
    d[i] = distance2d(P[i], Q[i]);
    // The strict comparison keeps the first of equally wide pairs.
    if (d[i] > d[c]) c = i;
  }
  const auto tangente = [&](int i) { return i == 0 ? M[1] - M[0] : M[i] - M[i - 1]; };
  // Chooses the quarter turn whose normal at the widest pair points from P to Q. The same turn
  // then serves at each rank, which is what reveals a crossing.
  const bool plus90 = produitScalaire2d(perpendiculaire2d(tangente(c), true), Q[c] - P[c]) >= 0;
  for (int i = 0; i < n; ++i) {
    const t_vect2 ni = perpendiculaire2d(unitaire(tangente(i)), plus90);
    // With p_distMin = 4, a gap of 1 becomes 4, each point 2 from the middle. A crossed pair 6
    // apart keeps its width of 6 and changes sides.
    const float w = std::max(p_distMin, d[i]);
    // A pair that is wide enough and on the right side keeps its exact points, even where it is
    // not square to the middle line.
    if (p_distMin <= d[i] && produitScalaire2d(Q[i] - P[i], ni) >= 0) continue;
    Q.SET_element(i, M[i] + ni * (w / 2));
    P.SET_element(i, M[i] - ni * (w / 2));
  }
  // Written back after the loop. P and Q hold their curve's full set of points, so those past the
  // common count return unchanged.
  EcrirePointsControleSupport(C1, P);
  EcrirePointsControleSupport(C2, Q);
}

bool OrdonneeSurVerticale(const t_liste_vect2& p_poly, float p_x, float& p_y) {
  t_liste_indice indices;
  t_liste_vect2 points;
  intersectionsDroitePoly(p_poly, {p_x, 0.0f}, {0.0f, 1.0f}, indices, points);
  // A curve that folds back over itself meets the vertical several times and has no single height
  // there. p_y is written only on success.
  if (points.Count() != 1) return false;
  p_y = points[0].y;
  return true;
}

bool RecupereFonctionDensite(const t_liste_vect2& p_densityCurve, int p_NbCourbes, t_liste_reels& p_ListePos) {
  bool lisse = true;
  // The list may already hold values; normalising starts from this offset so that they stay
  // untouched.
  const int debut = p_ListePos.Count();
  p_ListePos.Ajouter(0.0f);
  if (p_NbCourbes > 0) {
    // The spline is fitted on x stretched tenfold so that its chord frame
    // does not flatten the density's variations. A curve without points
    // (a record may hold none) spaces the passes evenly.
    const bool vide = p_densityCurve.Count() == 0;
    t_liste_vect2 points;
    for (int i = 0; i < p_densityCurve.Count(); ++i) points.Ajouter({p_densityCurve[i].x * 10, p_densityCurve[i].y});
    T_Spolaire spline;
    spline.RemplirAvec(points);
    // The factor 0.1 undoes the tenfold stretch, bringing x back to 0 to 1. The first and last
    // densities are read only when the curve has points.
    const t_polygone_2d echantillons =
        vide ? t_polygone_2d()
             : echantillonsDensite(spline, 0.1f, p_densityCurve[0].y, p_densityCurve[p_densityCurve.Count() - 1].y);
    const float N = static_cast<float>(p_NbCourbes);
    float cumul = 0.0f;
    for (int j = 0; j <= p_NbCourbes; ++j) {
      float d = 1.0f;
      if (vide) {
        d = 1.0f;
      } else if (OrdonneeSurVerticale(echantillons, j / N, d)) {
        // Keeps the division below finite: a density of 0 or less counts as 0.01, a spacing 100
        // times that of density 1.
        d = std::max(d, kDensiteMinimale);
      } else {
        d = 1.0f;
        lisse = false;
      }
      // The width a pass takes up. The two end passes count for half of theirs, and an inner pass
      // sits in the middle of its own. With N = 4 and density 1, b = 0.25 and the positions are
      // 0.25, 0.5 and 0.75, with cumul ending at 1.
      const float b = (1.0f / N) / d;
      if (j == 0 || j == p_NbCourbes) {
        cumul += b / 2;
      } else {
        p_ListePos.Ajouter(cumul + b / 2);
        cumul += b;
      }
    }
    p_ListePos.Ajouter(1.0f);
    // Scales the inner positions by the total width; 0 and 1 are already exact. For N = 2 and
    // densities 1, 1, 0.5 the widths are 0.5, 0.5, 1, cumul is 1.25, and the middle pass moves
    // from 0.5 to 0.4, towards the denser start.
    for (int j = 1; j < p_NbCourbes; ++j) p_ListePos.SET_element(debut + j, p_ListePos[debut + j] / cumul);
  } else {
    p_ListePos.Ajouter(1.0f);
  }
  return lisse;
}

float RecupereReferenceDensite(const t_liste_vect2& p_milieux, t_liste_reels& p_longueurs,
                               t_liste_indice& p_indicesPoles) {
  T_Spolaire spline;
  spline.RemplirAvec(p_milieux);
  t_polygone_2d ref;
  for (int i = 0; i < kEchantillonsDensite; ++i)
    ref.Ajouter(spline.Point_a(static_cast<float>(i) / (kEchantillonsDensite - 1)));
  float total = 0.0f;
  // Entry i is the length from the start to reference point i. The indices below address this list
  // directly, so it must arrive empty.
  p_longueurs.Ajouter(0.0f);
  for (int i = 1; i < ref.Count(); ++i) {
    total += distance2d(ref[i - 1], ref[i]);
    p_longueurs.Ajouter(total);
  }
  const int nb = p_milieux.Count();
  // The first and last indices are fixed, not searched, so that the sections run from length 0 to
  // the full length.
  p_indicesPoles.ajouter(0);
  for (int s = 1; s < nb - 1; ++s)
    p_indicesPoles.ajouter(ref.Rechercher_indice_point_le_plus_proche(p_milieux[s], true));
  p_indicesPoles.ajouter(kEchantillonsDensite - 1);
  return total;
}

void RechercheSectionEtPositionCourbe_StringSail(float p_paramGeneral, int p_nbMilieux,
                                                 const t_liste_reels& p_liste_ldev_poly_ref_densite,
                                                 const t_liste_indice& p_liste_indices_poles_ref_densite,
                                                 int& p_indiceSection, float& p_paramLocal) {
  // Reference length at the middle of support curve a.
  const auto l = [&](int a) { return p_liste_ldev_poly_ref_densite[p_liste_indices_poles_ref_densite[a]]; };
  p_indiceSection = 0;
  if (p_nbMilieux >= 2) {
    int a = 1;
    while (true) {
      // With middles at 0, 10 and 30, a parameter of 15 passes 10 and stops at 30: section 1,
      // local (15 - 10) / 20 = 0.25. A parameter of exactly 10 opens section 1 with local 0.
      if (l(a) > p_paramGeneral) {
        p_indiceSection = a - 1;
        break;
      }
      // The full length is never exceeded by a middle, so the search ends here in the last
      // section, with local parameter 1.
      if (a >= p_nbMilieux - 1) {
        p_indiceSection = p_nbMilieux - 2;
        break;
      }
      ++a;
    }
  }
  p_paramLocal = 0.0f;
  if (p_nbMilieux < 2) return;
  const float ecart = l(p_indiceSection + 1) - l(p_indiceSection);
  // A section of no length keeps 0 instead of dividing by it.
  if (ecart > kLongueurNulle) p_paramLocal = (p_paramGeneral - l(p_indiceSection)) / ecart;
}

t_polygone_2d RechercherCouture_StringSail(const t_courbesSupport& p_liste_courbesSupport, int p_indiceSection,
                                           float p_paramLocal, bool& p_prolongerDebutEnConservantCourbure,
                                           bool& p_prolongerFinEnConservantCourbure) {
  // at() throws when there is no following curve, so the section must be at most the curve count
  // less 2.
  const auto s = static_cast<std::size_t>(p_indiceSection);
  return interpoler(
      *p_liste_courbesSupport.at(s), *p_liste_courbesSupport.at(s + 1),
      [p_paramLocal](int, int) { return p_paramLocal; }, p_prolongerDebutEnConservantCourbure,
      p_prolongerFinEnConservantCourbure);
}

t_polygone_2d RechercherCoutureMultiDensityCurvesMode_StringSail(
    const t_courbesSupport& p_liste_courbesSupport, int p_idCouture, const t_liste_liste_reels& p_listeListePos,
    const t_liste_reels& p_listePosCourbeDensite, bool& p_prolongerDebutEnConservantCourbure,
    bool& p_prolongerFinEnConservantCourbure, bool& p_erreurDensite) {
  t_liste_vect2 points;
  for (int i = 0; i < p_listeListePos.Count(); ++i) {
    // One point per density curve: x is its place along the pass, y the position it gives this
    // pass between the two support curves. Both lists must run in the same order.
    points.Ajouter({p_listePosCourbeDensite[i], p_listeListePos.GET_liste(i)[p_idCouture]});
  }
  T_NaturalSpline2d spline(BoundaryNaturalSplineType2::BT2_FREE);
  spline.RemplirAvec(points);
  const t_vect2 premier = spline.Point_a(0.0f), dernier = spline.Point_a(1.0f);
  const t_polygone_2d echantillons = echantillonsDensite(spline, 1.0f, premier.y, dernier.y);
  // Cleared once, then only ever set, so a failure at one control point survives the later ones.
  p_erreurDensite = false;
  const auto f = [&](float x) {
    float y = 1.0f;
    if (!OrdonneeSurVerticale(echantillons, x, y)) {
      // The fallback of 1 puts this control point on the last support curve.
      y = 1.0f;
      p_erreurDensite = true;
    }
    return y;
  };
  // k / (n + 1) turns the rank into a place along the pass: with 19 common poles, k = 5 gives 0.25
  // and the ends give 0 and 1.
  return interpoler(
      *p_liste_courbesSupport.front(), *p_liste_courbesSupport.back(),
      [&](int k, int n) { return f(static_cast<float>(k) / (n + 1)); }, p_prolongerDebutEnConservantCourbure,
      p_prolongerFinEnConservantCourbure);
}

void RechercherCourbesGeneratrices(t_courbesGeneratrices& p_liste_courbesGeneratrices,
                                   const t_courbesSupport& p_liste_courbesSupport, int p_indiceSection) {
  const auto s = static_cast<std::size_t>(p_indiceSection);
  const t_courbe_spolaire& C1 = *p_liste_courbesSupport.at(s);
  const t_courbe_spolaire& C2 = *p_liste_courbesSupport.at(s + 1);
  const int b = std::min(nbPoles(C1), nbPoles(C2));
  // Unlike PointsControleSupport, stops at the common pole count, so that rank i designates
  // matching points in P and Q.
  const auto polyligne = [b](const t_courbe_spolaire& c) {
    t_polygone_2d p;
    p.Ajouter(posi(c, 0));
    for (int k = 1; k <= b; ++k) p.Ajouter(posi(c, 10 * k));
    p.Ajouter(posi(c, 2));
    return p;
  };
  const t_polygone_2d P = polyligne(C1), Q = polyligne(C2);
  const int n = P.Count();
  // From the middle of P's chord to that of Q's; it decides which of the two perpendiculars is
  // kept in normaleGlobale.
  const t_vect2 versQ = milieu2d(Q[0], Q[n - 1]) - milieu2d(P[0], P[n - 1]);
  const auto normaleGlobale = [&](const t_polygone_2d& p) {
    t_vect2 v = unitaire(perpendiculaire2d(p[n - 1] - p[0], true));
    return produitScalaire2d(v, versQ) < 0 ? v * (-1.0f) : v;
  };
  const t_vect2 NP = normaleGlobale(P), NQ = normaleGlobale(Q);
  // The turn that makes the first point's normal face the other curve.
  const auto sens = [](const t_polygone_2d& p, const t_vect2& N) {
    return produitScalaire2d(perpendiculaire2d(unitaire(p[1] - p[0]), true), N) >= 0;
  };
  // Found once on the first segment and reused at each rank, so that the normals do not change
  // side along a bent curve.
  const bool sensP = sens(P, NP), sensQ = sens(Q, NQ);
  for (int i = 0; i < n; ++i) {
    const auto normale = [i](const t_polygone_2d& p, bool plus90) {
      const t_vect2 t = i == 0 ? p[1] - p[0] : p[i] - p[i - 1];
      return perpendiculaire2d(unitaire(t), plus90);
    };
    const float h = distance2d(P[i], Q[i]) / 3;
    const t_vect2 controle = milieu2d(P[i] + normale(P, sensP) * h, Q[i] + normale(Q, sensQ) * h);
    auto g = std::make_unique<t_courbe_parabolik>(vect2VersVect3(P[i], 0), vect2VersVect3(Q[i], 0),
                                                  vect2VersVect3(perpendiculaire2d(Q[i] - P[i], true), 0));
    g->SetCourbeParametree(true);
    g->Depl_PointControle(1, controle);
    // Appended in rank order, the order in which RechercherCoutureAvecGeneratrices_StringSail
    // strings its points together. The list is not emptied first.
    p_liste_courbesGeneratrices.push_back(std::move(g));
  }
}

t_polygone_2d RechercherCoutureAvecGeneratrices_StringSail(const t_courbesGeneratrices& p_liste_courbesGeneratrices,
                                                           float p_paramLocal) {
  t_polygone_2d p;
  for (const auto& g : p_liste_courbesGeneratrices) p.Ajouter(vect3VersVect2(g->Point_a(p_paramLocal)));
  return p;
}
