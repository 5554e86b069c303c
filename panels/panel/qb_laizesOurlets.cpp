// Hems, overlaps, contour traces, overlap traces and the seam-to-seam
// adjustment of a flat panel's outline.

#include "panels/panel/qb_laizes.h"

#include "geometry/segments/PolyIndexe.h"
#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"
#include "geometry/polylists/kv_polygonesOperations.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr float kConfondu = 0.00001f;

// Stretch ends move to a corner of more than 15 degrees within 2 steps.
constexpr float kAngleCoinBout = 0.2617994f;
constexpr int kPasCoinBout = 2;

// Offsets of a vertex.
constexpr float kDemiTour = 0.001f;            // a turn this close to pi turns back
constexpr float kAngleBoutDroit = 0.3926991f;  // pi / 8: below it, or above 7 pi / 8, the end is offset square
constexpr float kAngleBoutAigu = 2.7488935f;

// Hems.
constexpr float kAngleCoinVoisin = 0.5235988f;  // 30 degrees
constexpr float kDistanceCoinVoisin = 1e10f;
constexpr float kCordeAlignee = 0.2f;
constexpr float kLongueurNulle = 1e-10f;
constexpr float kDistanceFraction = 1e-8f;

// Overlaps.
constexpr float kCoteCourt = 0.0002f;
constexpr float kSinusFaible = 0.1f;
constexpr float kRebroussement = 1e-6f;  // 1 + cos of the turn: the outline turns back

// Overlap traces.
constexpr float kRecouNul = 1e-8f;
constexpr float kAngleCoinAjuste = 0.1745f;
constexpr int kPasCoinAjuste = 5;
constexpr float kAngleSansDecalage = 2.8274334f;  // 162 degrees
constexpr float kFractionVersContour = 0.95f;
constexpr float kAngleCoupure = 1.0471976f;        // 60 degrees
constexpr float kAngleProlongation = 0.62831855f;  // 36 degrees
constexpr float kProlongationMin = 0.001f;

// Seam-to-seam adjustment.
constexpr int kPointsModeleMin = 3;
constexpr float kModeleConfondu = 1e-8f;

// Throws the list's index error for an index outside 0 .. p_nb - 1.
void exigerIndices(std::initializer_list<int> p_indices, int p_nb) {
  for (const int i : p_indices) {
    if (i < 0 || i >= p_nb) kv_detail::erreurIndice(i, p_nb);
  }
}

// The outline indices from d to f walking forward (p_avant) or backward
// round the closed polygon.
std::vector<int> parcours(const t_polygone_2d& C, int d, int f, bool p_avant) {
  std::vector<int> idx{d};
  for (int k = d, pas = 0; k != f && pas < C.Count(); ++pas) {
    k = p_avant ? C.IndiceSuivant(k, true, true) : C.IndicePrecedent(k, true, true);
    idx.push_back(k);
  }
  return idx;
}

struct t_troncon {
  int d = 0;
  int f = 0;
};

// The stretch ordered so that walking forward from d through p_idMid
// reaches f, each end then moved onto a corner nearby.
t_troncon orienter(const t_polygone_2d& C, int p_i1, int p_i2, int p_idMid, float p_distanceMax) {
  t_troncon t{p_i1, p_i2};
  if (!C.SensParcoursIsIndicesCroissant(p_i1, p_idMid, p_i2)) std::swap(t.d, t.f);
  t.d = C.FindPositionPointAnguleuxPlusProche(t.d, kAngleCoinBout, p_distanceMax, kPasCoinBout, false, true, true, t.f,
                                              nullptr);
  t.f = C.FindPositionPointAnguleuxPlusProche(t.f, kAngleCoinBout, p_distanceMax, kPasCoinBout, false, true, true, t.d,
                                              nullptr);
  return t;
}

enum class t_bout {
  debut,     // first vertex of the stretch
  fin,       // last vertex
  interieur  // any other
};

// Outline vertex k moved by x out of the panel (into it for a negative x),
// p_horaire telling that the outline turns clockwise. An end vertex stays on
// the line of the edge beyond the stretch, x away from the line of its edge
// of the stretch, unless the two edges are nearly in line or turn back (or
// p_forcePerpendiculaire): it then moves square to its edge of the stretch.
// Both sides are taken from the outline's sense, not from the sign of the
// turn alone, so that clockwise outlines and vertices where the outline runs
// straight on or bends in move out as well.
t_vect2 decalerSommet(const t_polygone_2d& C, int k, float x, bool p_horaire, t_bout p_bout,
                      bool p_forcePerpendiculaire) {
  const t_vect2 V = C[k];
  const t_vect2 c = difference2d(C.PointPrecedentNonConfondu(k, true, true), V);
  const t_vect2 o = difference2d(V, C.PointSuivantNonConfondu(k, true, true));
  const float g = angleVecteurs2d(c, o);
  const float h = std::fabs(g);
  if (std::fabs(h - kPi) < kDemiTour) return V;
  const bool carre = h < kAngleBoutDroit || h > kAngleBoutAigu || p_forcePerpendiculaire;
  // The sine of the turn, positive where the outline turns outwards.
  const float sinus = (p_horaire ? -1.0f : 1.0f) * std::cos(g - kPi / 2);
  t_vect2 direction;
  float distance = x;
  switch (p_bout) {
    case t_bout::debut:
      if (carre) {
        direction = perpendiculaire2d(o, p_horaire);
      } else {
        direction = c;
        distance = x / sinus;
      }
      break;
    case t_bout::fin:
      if (carre) {
        direction = perpendiculaire2d(c, p_horaire);
      } else {
        direction = o;
        distance = -x / sinus;
      }
      break;
    case t_bout::interieur:
      direction = rotation2d(perpendiculaire2d(c, p_horaire), g / 2);
      distance = x / std::cos(g / 2);
      break;
  }
  return somme2d(V, multScalaire2d(unitaire(direction), distance));
}

t_vect2 projeteSur(const t_polygone_2d& p_poly, const t_vect2& P) {
  t_vect2 q;
  projectionPointSurPoly(P, p_poly, q);
  return q;
}

// The crossings of the line through P along D with the guide, leaving out
// the guide's own ends: those are outline points, not the hem.
std::vector<std::pair<int, t_vect2>> croisementsHorsBouts(const t_polygone_2d& p_guide, const t_vect2& P,
                                                          const t_vect2& D) {
  t_liste_indice indices;
  t_liste_vect2 points;
  intersectionsDroitePoly(p_guide, P, D, indices, points);
  std::vector<std::pair<int, t_vect2>> res;
  for (int k = 0; k < points.Count(); ++k) {
    if (egaliteTolerante2d(points[k], p_guide[0], kConfondu) ||
        egaliteTolerante2d(points[k], p_guide[p_guide.Count() - 1], kConfondu)) {
      continue;
    }
    res.emplace_back(indices.GET_element(k), points[k]);
  }
  return res;
}

// The edge makes less than 30 degrees with the chord, neither being null.
bool enLigne(const t_vect2& p_cote, const t_vect2& p_corde) {
  return normeVect2(p_cote) > kLongueurNulle && normeVect2(p_corde) > kLongueurNulle &&
         std::fabs(angleVecteurs2d(p_cote, p_corde)) < kAngleCoinVoisin;
}

// Places the offsets of the vertices between an end (index 0 of the walk
// when p_avant, else the last) and the first vertex ahead whose offset lies
// ahead of the end's offset E, on the straight segment from E to it; false
// when no such vertex lies within p_portee steps.
bool redresserPli(const std::vector<t_vect2>& p_anciens, std::vector<t_vect2>& p_decales, bool p_avant, int p_portee) {
  const int n = static_cast<int>(p_anciens.size());
  const int b = p_avant ? 0 : n - 1;
  const int pas = p_avant ? 1 : -1;
  const t_vect2 O = p_anciens[static_cast<std::size_t>(b)];
  const t_vect2 E = p_decales[static_cast<std::size_t>(b)];
  int c = -1;
  for (int j = 1; j <= std::min(p_portee, n - 1); ++j) {
    const int k = b + pas * j;
    if (produitScalaire2d(difference2d(O, p_anciens[static_cast<std::size_t>(k)]),
                          difference2d(E, p_decales[static_cast<std::size_t>(k)])) > 0.0f) {
      c = k;
      break;
    }
  }
  if (c < 0) return false;
  const t_vect2 Ec = p_decales[static_cast<std::size_t>(c)];
  t_vect2 u = difference2d(O, p_anciens[static_cast<std::size_t>(c)]);
  const float longueur = normerVect2(u);
  const int nb = std::abs(c - b);
  for (int j = 1; j < nb; ++j) {
    const int k = b + pas * j;
    const float t = longueur <= kDistanceFraction
                        ? static_cast<float>(j) / static_cast<float>(nb)
                        : produitScalaire2d(difference2d(O, p_anciens[static_cast<std::size_t>(k)]), u) / longueur;
    p_decales[static_cast<std::size_t>(k)] = somme2d(E, multScalaire2d(difference2d(E, Ec), t));
  }
  return true;
}

// Offset of an overlap trace's vertex: inside the outline (p_trigo: it turns
// counter-clockwise); nothing at a turn of 162 degrees or more.
std::optional<t_vect2> decalerPointRecou(const t_polygone_2d& Q, int i, float p_recou, bool p_trigo) {
  const int n = Q.Count();
  const t_vect2 P = Q[i];
  const t_vect2 entree = difference2d(Q.PointPrecedentNonConfondu(i, false, false), P);
  const t_vect2 sortie = difference2d(P, Q.PointSuivantNonConfondu(i, false, false));
  if (i == 0) return somme2d(P, multScalaire2d(unitaire(perpendiculaire2d(sortie, p_trigo)), p_recou));
  if (i == n - 1) return somme2d(P, multScalaire2d(unitaire(perpendiculaire2d(entree, p_trigo)), p_recou));
  const float a = angleVecteurs2d(entree, sortie);
  if (std::fabs(a) >= kAngleSansDecalage) return std::nullopt;
  const t_vect2 direction = rotation2d(unitaire(perpendiculaire2d(entree, p_trigo)), a / 2);
  return somme2d(P, multScalaire2d(direction, p_recou / std::cos(a / 2)));
}

// The point 95% of the way from the inside point A to the outline, or
// nothing when the segment A B does not cross it.
std::optional<t_vect2> versContour(const t_polyIndexe& C, const t_vect2& A, const t_vect2& B) {
  const std::vector<t_croisementSegment> croisements = C.croisementsSegment(A, B);
  if (croisements.empty()) return std::nullopt;
  return somme2d(A, multScalaire2d(difference2d(A, croisements.front().point), kFractionVersContour));
}

// Offset points kept inside the outline: an outside point next to inside
// ones is brought just inside, towards the outline from each of them.
t_polygone_2d garderDedans(const t_polygone_2d& p_contour, const std::vector<t_vect2>& p_points) {
  const t_polyIndexe C(p_contour);
  const int n = static_cast<int>(p_points.size());
  std::vector<bool> dedans(p_points.size());
  const auto point = [&](int i) { return p_points[static_cast<std::size_t>(i)]; };
  for (int i = 0; i < n; ++i) dedans[static_cast<std::size_t>(i)] = C.est_interieur(point(i));
  const auto estDedans = [&](int i) { return i >= 0 && i < n && dedans[static_cast<std::size_t>(i)]; };
  t_polygone_2d res;
  const auto ajouter = [&](const t_vect2& q) {
    if (res.Count() == 0 || !egaliteTolerante2d(res[res.Count() - 1], q, kConfondu)) res.Ajouter(q);
  };
  for (int i = 0; i < n; ++i) {
    if (estDedans(i)) {
      ajouter(point(i));
      continue;
    }
    if (estDedans(i - 1)) {
      const std::optional<t_vect2> q = versContour(C, point(i - 1), point(i));
      ajouter(q ? *q : point(i));
    }
    if (estDedans(i + 1)) {
      const std::optional<t_vect2> q = versContour(C, point(i + 1), point(i));
      ajouter(q ? *q : point(i));
    }
  }
  return res;
}

// Cut at the first sharp corner on each side of the point nearest the
// middle of the line.
void couperAuxCoins(t_polygone_2d& Q) {
  if (Q.Count() <= 2) return;
  t_vect2 moyenne = Q.BaryPoints();
  int c = 0;
  for (int i = 1; i < Q.Count() - 1; ++i) {
    if (distance2dCarre(Q[i], moyenne) < distance2dCarre(Q[c], moyenne)) c = i;
  }
  const auto aigu = [&](int k) { return std::fabs(Q.AngleAuPoint(k, false, false)) > kAngleCoupure; };
  for (int k = c + 1; k < Q.Count() - 1; ++k) {
    if (aigu(k)) {
      while (Q.Count() > k + 1) Q.supprimer_element(Q.Count() - 1);
      break;
    }
  }
  for (int k = c - 1; k >= 1; --k) {
    if (aigu(k)) {
      for (int j = 0; j < k; ++j) Q.supprimer_element(0);
      break;
    }
  }
}

// Carries an end that runs on nearly straight out to the outline, along its
// end segment, when that line crosses the outline exactly twice.
void prolongerBoutAuContour(t_polygone_2d& Q, const t_polygone_2d& C, bool p_debut) {
  const int n = Q.Count();
  if (n <= 2) return;
  const int iE = p_debut ? 0 : n - 1;
  const int iV = p_debut ? 1 : n - 2;
  if (!(Q.AngleAuPoint(iV, false, false) < kAngleProlongation)) return;
  t_liste_indice indices;
  t_liste_vect2 points;
  intersectionsDroitePoly(C, Q[iE], difference2d(Q[iE], Q[iV]), indices, points);
  if (points.Count() != 2) return;
  const t_vect2 X = distance2dCarre(points[0], Q[iE]) <= distance2dCarre(points[1], Q[iE]) ? points[0] : points[1];
  if (distance2d(X, Q[iE]) < kProlongationMin) return;
  Q.inserer(X, p_debut ? 0 : n);
}

}  // namespace

// ---------------------------------------------------------------------------
// Contour trace and hem

void t_ImageBase::PoserTraceContour(float p_distanceContour, int p_i1, int p_i2, int p_idMid,
                                    const t_liste_indice* /*p_suivi_indices*/, const std::string& p_ElemIdent) {
  const t_polygone_2d C = GetPolyContourType1Mode1(nullptr);
  if (C.Count() == 0) return;
  exigerIndices({p_i1, p_i2, p_idMid}, C.Count() - 1);
  const t_troncon t = orienter(C, p_i1, p_i2, p_idMid, -1.0f);
  if (t.d == t.f) return;
  const bool horaire = !C.SensRotationIsTrigo();
  const std::vector<int> idx = parcours(C, t.d, t.f, true);
  t_polygone_2d trace;
  for (std::size_t j = 0; j < idx.size(); ++j) {
    const t_bout bout = j == 0 ? t_bout::debut : (j + 1 == idx.size() ? t_bout::fin : t_bout::interieur);
    trace.Ajouter(decalerSommet(C, idx[j], -p_distanceContour, horaire, bout, false));
  }
  trace.LimiterAuContourSansProlonger(C, p_distanceContour / 100);
  trace.retirer_doublons(kConfondu);
  poserTraceSimple(trace, p_ElemIdent);
}

void t_ImageBase::PoserOurlet(float p_taille, int p_i1, int p_i2, int p_idMid, t_liste_indice* p_suivi_indices,
                              const std::string& p_ElemIdent, bool p_avecTrace) {
  const t_polygone_2d C = GetPolyContourType1Mode1(nullptr);
  if (C.Count() == 0) return;
  const int m = C.Count() - 1;
  exigerIndices({p_i1, p_i2, p_idMid}, m);

  // Every stored index, in one list, to follow the points through the
  // insertions.
  std::vector<std::int32_t> sauves(f_ind_pt_select.begin(), f_ind_pt_select.end());
  t_indice_points_coutures& coutures = f_points_coutures;
  std::int32_t* const champs[] = {&coutures.point1_bas,  &coutures.point2_bas,   &coutures.point1_haut,
                                  &coutures.point2_haut, &coutures.pointmid_bas, &coutures.pointmid_haut,
                                  &f_idDroitFil1,        &f_idDroitFil2,         &f_idDroitFil3,
                                  &f_idDroitFil4,        &f_indicePosMarquage,   &f_indiceDirMarquage,
                                  &f_indicePosMarquage2, &f_indiceDirMarquage2};
  for (const std::int32_t* v : champs) sauves.push_back(*v);
  if (p_suivi_indices != nullptr) sauves.insert(sauves.end(), p_suivi_indices->begin(), p_suivi_indices->end());

  const t_cadre cadre = C.cadre();
  const t_troncon t = orienter(C, p_i1, p_i2, p_idMid, std::max(cadre.largeur, cadre.hauteur) / 4);
  if (t.d == t.f) return;
  const t_vect2 Pd = C[t.d];
  const t_vect2 Pf = C[t.f];
  const t_vect2 corde = difference2d(Pd, Pf);

  // The corners beyond each end, and whether the hem runs in line with the
  // edge that reaches them.
  const int g = C.FindPositionPointAnguleuxPlusProche(C.IndicePrecedent(t.d, true, true), kAngleCoinVoisin,
                                                      kDistanceCoinVoisin, m / 2, false, true, false, t.f, nullptr);
  const int h = C.FindPositionPointAnguleuxPlusProche(C.IndiceSuivant(t.f, true, true), kAngleCoinVoisin,
                                                      kDistanceCoinVoisin, m / 2, false, false, true, t.d, nullptr);
  const t_vect2 coteAvant = difference2d(C[g], Pd);
  const t_vect2 coteApres = difference2d(Pf, C[h]);
  const float lCorde = normeVect2(corde);
  const bool aligne = (enLigne(coteAvant, corde) && lCorde < kCordeAlignee * normeVect2(coteAvant) &&
                       normeVect2(coteApres) > kLongueurNulle) ||
                      (enLigne(coteApres, corde) && lCorde < kCordeAlignee * normeVect2(coteApres) &&
                       normeVect2(coteAvant) > kLongueurNulle);

  const bool horaire = !C.SensRotationIsTrigo();
  const std::vector<int> idx = parcours(C, t.d, t.f, true);
  const int n = static_cast<int>(idx.size());
  std::vector<t_vect2> anciens;
  std::vector<t_vect2> decales;
  for (int j = 0; j < n; ++j) {
    const t_bout bout = j == 0 ? t_bout::debut : (j == n - 1 ? t_bout::fin : t_bout::interieur);
    anciens.push_back(C[idx[static_cast<std::size_t>(j)]]);
    decales.push_back(decalerSommet(C, idx[static_cast<std::size_t>(j)], p_taille, horaire, bout, false));
  }
  const t_polygone_2d pli(anciens);
  if (pli.longueur_corde() < p_taille / 100 && pli.longueur_dev() < p_taille / 100) return;

  t_vect2& S = decales.front();
  t_vect2& F = decales.back();
  if (produitScalaire2d(difference2d(S, F), corde) < 0.0f) {
    const t_vect2 S2 = decalerSommet(C, t.d, p_taille, horaire, t_bout::debut, true);
    const t_vect2 F2 = decalerSommet(C, t.f, p_taille, horaire, t_bout::fin, true);
    if (produitScalaire2d(difference2d(S, S2), corde) < 0.0f) S = S2;
    if (produitScalaire2d(difference2d(F, F2), corde) > 0.0f) F = F2;
  }

  int portee = p_taille <= lCorde / 4 ? static_cast<int>(std::nearbyint((n > 9 ? n : 2 * n) / 3.0)) : n - 1;
  if (t.f < t.d) ++portee;
  if (!redresserPli(anciens, decales, true, portee + 1) || !redresserPli(anciens, decales, false, portee + 1)) return;

  if (aligne) {
    t_polygone_2d guide;
    guide.Ajouter(Pd);
    for (const t_vect2& q : decales) guide.Ajouter(q);
    guide.Ajouter(Pf);
    if (enLigne(coteAvant, corde)) {
      const auto x = croisementsHorsBouts(guide, Pd, coteAvant);
      if (x.size() == 1) {
        t_polygone_2d reste;
        reste.Ajouter(x[0].second);
        for (int k = x[0].first + 1; k < guide.Count(); ++k) reste.Ajouter(guide[k]);
        guide = reste;
      }
    }
    if (enLigne(coteApres, corde)) {
      const auto x = croisementsHorsBouts(guide, Pf, coteApres);
      if (x.size() == 1) {
        t_polygone_2d debut;
        for (int k = 0; k <= x[0].first; ++k) debut.Ajouter(guide[k]);
        debut.Ajouter(x[0].second);
        guide = debut;
      }
    }
    for (t_vect2& q : decales) q = projeteSur(guide, q);
  }

  for (int j = 1; j < n - 1; ++j) {
    set_X(idx[static_cast<std::size_t>(j)], decales[static_cast<std::size_t>(j)].x);
    set_Y(idx[static_cast<std::size_t>(j)], decales[static_cast<std::size_t>(j)].y);
  }
  const auto inserer = [&](int p_position, int p_modele, const t_vect2& p_point) {
    t_pointKov q = get_point(p_modele);
    q.X = p_point.x;
    q.Y = p_point.y;
    Insere(p_position, q);
    for (std::int32_t& v : sauves) {
      if (v >= p_position) ++v;
    }
  };
  const t_vect2 pointS = S;
  const t_vect2 pointF = F;
  if (t.f > t.d) {
    inserer(t.f, t.f, pointF);
    inserer(t.d + 1, t.d, pointS);
  } else {
    inserer(t.d + 1, t.d, pointS);
    inserer(t.f, t.f, pointF);
  }

  if (p_avecTrace) {
    t_polygone_2d trace(pli);
    trace.retirer_doublons(kConfondu);
    poserTraceSimple(trace, p_ElemIdent);
  }

  for (std::int32_t& v : sauves) {
    if (v >= m + 2) v = 0;
  }
  auto it = sauves.begin();
  for (int k = 0; k < f_ind_pt_select.Count(); ++k) f_ind_pt_select.SET_element(k, *it++);
  for (std::int32_t* v : champs) *v = *it++;
  if (p_suivi_indices != nullptr) {
    for (int k = 0; k < p_suivi_indices->Count(); ++k) p_suivi_indices->SET_element(k, *it++);
  }
}

// ---------------------------------------------------------------------------
// Overlaps

void t_ImageBase::PoserRecou(float Recou, int p_i1, int p_i2, bool p_coinsRecou, int /*p_param*/, bool /*p_ajoutTrace*/,
                             bool /*p_conserveAlignementCoteAdjacent*/) {
  if (Count() == 0) return;
  const int s = DerPtContour();
  exigerIndices({p_i1, p_i2}, s + 1);
  if (p_i2 == 0 && egaliteTolerante2d(XY(s), XY(0), kConfondu)) p_i2 = s;
  if (p_i1 == p_i2) return;
  const int e = std::min(p_i1, p_i2);
  const int f = std::max(p_i1, p_i2);
  const float R = p_i1 <= p_i2 ? Recou : -Recou;  // to the left of e -> f, times the sense of travel
  std::vector<t_vect2> anciens;
  for (int k = 0; k <= s; ++k) anciens.push_back(XY(k));
  const auto ancien = [&](int k) { return anciens[static_cast<std::size_t>(k)]; };
  const auto perp = [](const t_vect2& v) { return perpendiculaire2d(v, true); };
  const auto deplacer = [&](int k, const t_vect2& v) {
    set_X(k, ancien(k).x + v.x);
    set_Y(k, ancien(k).y + v.y);
  };

  for (int k = e; k <= f; ++k) Ajoute(kTipeTrace, k == f ? kModeFinLigne : kModeSimple, ancien(k).x, ancien(k).y);

  // The start slides along the edge before the stretch.
  const t_vect2 entreeE = difference2d(ancien(e == 0 ? 0 : e - 1), ancien(e));
  if (normeVect2(entreeE) < kCoteCourt) {
    deplacer(e, multScalaire2d(perp(unitaire(difference2d(ancien(e), ancien(e + 1)))), R));
  } else {
    const t_vect2 i = unitaire(entreeE);
    const t_vect2 o = unitaire(difference2d(ancien(e), ancien(e + 1)));
    const float E = produitVectoriel2d(i, o);
    deplacer(e, std::fabs(E) < kSinusFaible ? multScalaire2d(perp(i), R) : multScalaire2d(i, -R / E));
  }

  // Inner points on the mitre of their two edges.
  for (int k = e + 1; k < f; ++k) {
    const t_vect2 i = unitaire(difference2d(ancien(k - 1), ancien(k)));
    const t_vect2 o = unitaire(difference2d(ancien(k), ancien(k + 1)));
    const float H = produitScalaire2d(i, o);
    if (std::fabs(1 - H) < kSinusFaible) {
      deplacer(k, multScalaire2d(perp(i), R));
    } else if (1 + H < kRebroussement) {
      // The outline turns back on itself: the mitre has no length.
      continue;
    } else {
      t_vect2 b = unitaire(difference2d(o, i));
      if (produitScalaire2d(b, perp(i)) < 0.0f) b = -b;
      deplacer(k, multScalaire2d(b, R * std::sqrt(2 / (H + 1))));
    }
  }

  // The finish slides along the edge after the stretch.
  const t_vect2 i = unitaire(difference2d(ancien(f - 1), ancien(f)));
  const t_vect2 sortieF = difference2d(ancien(f), ancien(f == s ? f : f + 1));
  if (normeVect2(sortieF) < kCoteCourt) {
    deplacer(f, multScalaire2d(perp(i), R));
  } else {
    const t_vect2 o = unitaire(sortieF);
    const float G = produitVectoriel2d(i, o);
    deplacer(f, std::fabs(G) < kSinusFaible ? multScalaire2d(perp(o), R) : multScalaire2d(o, R / G));
  }

  if (p_coinsRecou) {
    const auto coin = [&](int k) {
      t_pointKov q;
      q.X = ancien(k).x;
      q.Y = ancien(k).y;
      q.Tipe = kTipeContour;
      q.Mode = kModeSimple;
      q.Couleur = kCouleurLigneDefaut;
      return q;
    };
    Insere(e, coin(e));
    set_tipe(e + 1, kTipeContour);
    set_mode(e + 1, kModeDebutArc);
    set_tipe(f + 1, kTipeContour);
    set_mode(f + 1, kModeSimple);
    Insere(f + 2, coin(f));
  }
}

void t_ImageBase::PoserTraceRecouSpeciale(float Recou, int p_i1, int p_i2, bool /*p_coinsRecou*/, int p_param,
                                          const std::string& p_ElemIdent, bool p_adjustCornerPosition) {
  if (p_i1 == p_i2 || std::fabs(Recou) < kRecouNul) return;
  const t_polygone_2d C = GetPolyContourType1Mode1(nullptr);
  const int N = C.Count();
  if (N == 0) return;
  exigerIndices({p_i1, p_i2}, N);

  // Which way round: the one holding p_param, or from one of its ends the
  // shorter (through index 0 on a tie).
  bool sensI1I2 = true;
  if (p_param == p_i1 || p_param == p_i2) {
    const auto longueur = [N](int a, int b) { return b >= a ? b - a : N - a + b; };
    const int l12 = longueur(p_i1, p_i2);
    const int l21 = longueur(p_i2, p_i1);
    sensI1I2 = l12 != l21 ? l12 < l21 : C.IsEntreIndice(0, p_i1, p_i2, true);
  } else {
    sensI1I2 = C.IsEntreIndice(p_param, p_i1, p_i2, true);
  }
  int debut = sensI1I2 ? p_i1 : p_i2;
  int fin = sensI1I2 ? p_i2 : p_i1;

  if (p_adjustCornerPosition) {
    const float r = Recou + distance2d(C[p_i1], C[p_i2]) / 5;
    const float r2 = r * r;
    const auto tour = [&](int k) { return std::fabs(C.AngleAuPoint(k, true, true)); };
    // The first clearly sharper corner a few points in from the end, if any.
    const auto ajuster = [&](int p_bout, int p_autre, bool p_avant) {
      const float tourBout = tour(p_bout);
      int k = p_bout;
      for (int pas = 0; pas < kPasCoinAjuste; ++pas) {
        k = p_avant ? C.IndiceSuivant(k, true, true) : C.IndicePrecedent(k, true, true);
        if (k == p_param || k == p_autre || distance2dCarre(C[k], C[p_bout]) >= r2) break;
        if (tour(k) > kAngleCoinAjuste && tour(k) > 2 * tourBout) return k;
      }
      return p_bout;
    };
    const int d2 = ajuster(debut, fin, true);
    fin = ajuster(fin, d2, false);
    debut = d2;
  }
  if (debut == N - 1) debut = 0;
  if (fin == N - 1) fin = 0;
  t_polygone_2d Q;
  for (const int k : parcours(C, debut, fin, true)) Q.Ajouter(C[k]);

  const bool trigo = C.SensRotationIsTrigo();
  std::vector<t_vect2> decales;
  for (int i = 0; i < Q.Count(); ++i) {
    if (const std::optional<t_vect2> q = decalerPointRecou(Q, i, Recou, trigo)) decales.push_back(*q);
  }
  t_polygone_2d trace = garderDedans(C, decales);
  couperAuxCoins(trace);
  prolongerBoutAuContour(trace, C, true);
  prolongerBoutAuContour(trace, C, false);
  poserTraceSimple(trace, p_ElemIdent);
}

// ---------------------------------------------------------------------------
// Seam-to-seam adjustment

void t_ImageBase::AjustementContourSeamToSeamPlus(const t_vect2& p_PtMaille0Ext, const t_vect2& p_PtMaille1Ext,
                                                  const t_vect2& p_PtMaille0Ref, const t_vect2& p_PtMaille1Ref,
                                                  const t_polygone_2d& p_polyModele,
                                                  t_liste_vect2& p_listePtsAvantAjustement,
                                                  t_liste_vect2& p_listePtsApresAjustement) {
  if (p_polyModele.Count() < kPointsModeleMin) return;
  const t_polygone_2d C = GetPolyContourType1Mode1(nullptr);
  const int N = C.Count();
  if (N == 0) return;
  const auto surCycle = [N](int i) { return i == N - 1 ? 0 : i; };
  const int i0 = surCycle(C.trouveIndicePointPlusProche(p_PtMaille0Ext));
  const int i1 = surCycle(C.trouveIndicePointPlusProche(p_PtMaille1Ext));
  const int r0 = surCycle(C.trouveIndicePointPlusProche(p_PtMaille0Ref));
  const int r1 = surCycle(C.trouveIndicePointPlusProche(p_PtMaille1Ref));
  if (i0 == i1) return;
  const int reference = r0 == i0 ? r1 : r0;
  const std::vector<int> idx = parcours(C, i0, i1, indiceDansIntervalleCyclique(i0, i1, reference));

  t_polygone_2d modele(p_polyModele);
  modele.AccrochePolyOuvertSurPoints(C[i0], C[i1]);
  modele.retirer_doublons_consecutif(kModeleConfondu);

  t_polygone_2d troncon;
  for (const int k : idx) troncon.Ajouter(C[k]);
  for (const t_vect2& q : troncon) p_listePtsAvantAjustement.Ajouter(q);
  troncon.ProjetePolySurModele(0, troncon.Count() - 1, modele, 0, modele.Count() - 1);
  for (const t_vect2& q : troncon) p_listePtsApresAjustement.Ajouter(q);
  for (std::size_t j = 0; j < idx.size(); ++j) {
    set_X(idx[j], troncon[static_cast<int>(j)].x);
    set_Y(idx[j], troncon[static_cast<int>(j)].y);
  }
}
