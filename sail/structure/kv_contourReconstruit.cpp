/*
 * Rebuilds a panel's closed outline by chaining the lines that touch one another, then fits it
 * onto the panel's developed outline. ReconstruireContourPanneau sorts the traces and tries the
 * chaining with a growing tolerance; an empty result string means success. The references are then
 * checked against the point index before corners are moved, fold-backs removed and points respaced
 * by their 3D lengths. Points and their (kind, number) references live in parallel lists, so
 * whatever adds or removes an entry in one must do the same in the other.
 */
#include "sail/structure/kv_contourReconstruit.h"

#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"
#include "sail/structure/kv_reseauLignes.h"

#include <cmath>
#include <memory>
#include <optional>
#include <utility>

namespace kv_contourReconstruit_detail {

constexpr float kDistanceDepart = 1e8f;
constexpr float kAngleCoin = 0.2617994f;        // 15 degrees
constexpr float kAngleCoinApparie = 0.5235988f;  // twice that
// Compared with squared distances: the search radius is about 0.07.
constexpr float kRayonCoinCarre = 0.005f;
constexpr float kToleranceRetour = 0.02f;
constexpr float kLongueur3dMin = 1e-8f;
constexpr float kConfonduCarre = 1e-12f;
constexpr int kEssais = 4;

const std::string kErreur2 = "error, outline rebuild - 2";
const std::string kErreur3 = "error, outline rebuild - 3";

// With the default rounding mode a half goes to the even neighbour, so 2.5 gives 2 and 1.5 gives
// 2.
int arrondi(float x) { return static_cast<int>(std::nearbyint(x)); }

// The structural point a reference (kind, number) names, or none when the
// number is no entry of the index.
const t_CST_PTS* pointReference(const t_vect2& p_ref, const std::vector<t_CST_PTS*>& p_index) {
  // A NaN would pass both range comparisons below and reach the cast to an index, so it has to be
  // stopped here. The range is likewise tested in float, before the cast. A null entry in the
  // index comes back as null, the same as a number out of range.
  if (!std::isfinite(p_ref.y)) return nullptr;
  const float y = std::nearbyint(p_ref.y);
  if (y < 0.0f || y >= static_cast<float>(p_index.size())) return nullptr;
  return p_index[static_cast<std::size_t>(y)];
}

// The first reference that names no point of the index.
std::optional<t_vect2> referenceHorsIndex(const t_polygone_2d& p_refs, const std::vector<t_CST_PTS*>& p_index) {
  for (const t_vect2& r : p_refs) {
    if (pointReference(r, p_index) == nullptr) return r;
  }
  return std::nullopt;
}

// A trace read from a Bezier path: P0 of its first piece, then the P3 of
// every piece, each with the (kind, number) its densities carry.
struct t_trace {
  std::unique_ptr<t_polygone_2d> points = std::make_unique<t_polygone_2d>();
  std::unique_ptr<t_polygone_2d> refs = std::make_unique<t_polygone_2d>();
};

// A path of n pieces gives n + 1 points. The path must have at least one piece, because the first
// is read before the loop; trierTraces skips empty paths for this reason.
t_trace lireTrace(const t_bezier& p_chemin) {
  t_trace t;
  const t_element_bezier& premier = *p_chemin.GET_element(0);
  t.points->Ajouter(premier.GetPoint(0));
  t.refs->Ajouter(t_vect2{premier.DensiteP0Av(), premier.DensiteP0Ap()});
  for (int e = 0; e < p_chemin.Count(); ++e) {
    const t_element_bezier& el = *p_chemin.GET_element(e);
    t.points->Ajouter(el.GetPoint(3));
    t.refs->Ajouter(t_vect2{el.DensiteP3Av(), el.DensiteP3Ap()});
  }
  return t;
}

// The lines that may bound the panel, points and references side by side.
struct t_candidats {
  t_liste_polygone_2d points;
  t_liste_polygone_2d refs;

  int Count() const { return points.Count(); }
  void ajouter(t_trace t) {
    points.Ajouter(std::move(t.points));
    refs.Ajouter(std::move(t.refs));
  }
  // Later candidates move down by one, so loops that delete must not advance, and any index kept
  // across the call must be corrected.
  void supprimer(int i) {
    points.supprimer(i);
    refs.supprimer(i);
  }
};

// Consecutive points closer than the tolerance: the greater kind goes, the
// later one on equal kinds.
void fusionnerPointsConfondus(t_polygone_2d& p_points, t_polygone_2d& p_refs, float p_tolCarre) {
  int i = 0;
  while (i + 1 < p_points.Count()) {
    if (distance2dCarre(p_points[i], p_points[i + 1]) >= p_tolCarre) {
      ++i;
      continue;
    }
    // The index stays put after a removal, so the survivor is compared with its new neighbour and
    // a whole cluster shrinks to one point. With kinds 5 then 2 the first goes; with 2 then 5, or
    // equal kinds, the second goes.
    const int retire = arrondi(p_refs[i].x) > arrondi(p_refs[i + 1].x) ? i : i + 1;
    p_points.supprimer_element(retire);
    p_refs.supprimer_element(retire);
  }
}

struct t_contact {
  int point = -1;
  int trace = -1;
  bool existe() const { return trace >= 0; }
};

t_contact contact(const t_liste_polygone_2d& p_traces, int p_trace, int p_point, float p_tol) {
  t_contact c;
  PointProcheAutresTraces(p_traces, p_trace, p_point, p_tol, c.point, c.trace);
  return c;
}

// A bounding line has to link two different neighbours. Several contacts with the same neighbour
// do not count, and each point reports only the nearest line within the tolerance.
bool toucheDeuxAutres(const t_liste_polygone_2d& p_traces, int p_trace, float p_tol) {
  int premier = -1;
  for (int i = 0; i < p_traces.GET_element(p_trace).Count(); ++i) {
    const t_contact c = contact(p_traces, p_trace, i, p_tol);
    if (!c.existe()) continue;
    if (premier < 0) {
      premier = c.trace;
    } else if (c.trace != premier) {
      return true;
    }
  }
  return false;
}

void filtrerCandidats(t_candidats& p_cand, float p_tol) {
  // Lines whose two ends coincide go first, so that they cannot serve as a neighbour in the
  // contact test of the last pass.
  for (int k = 0; k < p_cand.Count();) {
    const t_polygone_2d& pts = p_cand.points.GET_element(k);
    if (pts.Count() < 2 || distance2dCarre(pts[0], pts[pts.Count() - 1]) < p_tol) {
      p_cand.supprimer(k);
    } else {
      ++k;
    }
  }
  for (int k = 0; k < p_cand.Count(); ++k) {
    // Merging uses a tenth of the squared contact tolerance, so points of one line are merged at a
    // shorter distance than the one at which two lines are said to touch.
    fusionnerPointsConfondus(p_cand.points.GET_element(k), p_cand.refs.GET_element(k), p_tol / 10.0f);
  }
  for (int k = 0; k < p_cand.Count();) {
    if (toucheDeuxAutres(p_cand.points, k, p_tol)) {
      ++k;
    } else {
      p_cand.supprimer(k);
    }
  }
}

struct t_marche {
  int arret = 0;  // first index not taken (one past the end when none)
  bool ferme = false;
  t_contact suite;
};

// Walks line J from L (excluded) in one direction to the point that closes
// the outline or touches another line.
std::optional<t_marche> marcher(const t_candidats& p_cand, int J, int L, int p_pas, const t_polygone_2d& p_contour,
                                float p_tol) {
  const t_polygone_2d& pts = p_cand.points.GET_element(J);
  // L is skipped because it is the point where the walk came onto this line; on the first line it
  // still touches the starting line and would stop the walk at once.
  for (int p = L + p_pas; p >= 0 && p < pts.Count(); p += p_pas) {
    // Closing is tested before contact, so a point that meets the outline's start ends the walk
    // even if another line is near. The outline is still empty while the first line is walked, so
    // that line cannot close on itself.
    if (p_contour.Count() > 1 && distance2dCarre(pts[p], p_contour[0]) < p_tol) {
      return t_marche{p, true, {}};
    }
    const t_contact c = contact(p_cand.points, J, p, p_tol);
    if (c.existe()) return t_marche{p, false, c};
  }
  return std::nullopt;
}

void ajouterPoints(const t_candidats& p_cand, int J, int L, int p_arret, int p_pas, t_polygone_2d& p_contour,
                   t_polygone_2d& p_refs) {
  const t_polygone_2d& pts = p_cand.points.GET_element(J);
  const t_polygone_2d& refs = p_cand.refs.GET_element(J);
  // The stop point is left out because its twin follows: either the first point taken from the
  // next line, or the outline's own first point when it is closed.
  for (int p = L; p != p_arret; p += p_pas) {
    p_contour.Ajouter(pts[p]);
    p_refs.Ajouter(refs[p]);
  }
}

// The walk from line to line; true when the outline closed.
bool parcourir(t_candidats& p_cand, t_contact p_depart, float p_tol, t_polygone_2d& p_contour,
               t_polygone_2d& p_refs) {
  t_contact courant = p_depart;
  while (courant.existe()) {
    const int J = courant.trace;
    const int L = courant.point;
    const int n = p_cand.points.GET_element(J).Count();
    // Heads for the farther end first: with n = 10, entering at 1 walks forward and entering at 9
    // walks backward. The other direction is tried only if this one meets nothing.
    int pas = 2 * L < n ? 1 : -1;
    std::optional<t_marche> m = marcher(p_cand, J, L, pas, p_contour, p_tol);
    if (!m) {
      pas = -pas;
      m = marcher(p_cand, J, L, pas, p_contour, p_tol);
    }
    // When neither direction meets anything, the line is taken to its end in the second direction.
    // With no next contact the loop then stops and the walk reports failure.
    const t_marche fin = m.value_or(t_marche{pas > 0 ? n : -1, false, {}});
    ajouterPoints(p_cand, J, L, fin.arret, pas, p_contour, p_refs);
    // A walked line leaves the candidates, so it cannot be entered twice and the loop must end.
    p_cand.supprimer(J);
    if (fin.ferme) return true;
    courant = fin.suite;
    if (courant.trace > J) --courant.trace;
  }
  return false;
}

// Longest means the most points, not the greatest length. The first wins on a tie, and -1 means
// that no candidate is left.
int candidatLePlusLong(const t_candidats& p_cand) {
  int K = -1;
  for (int k = 0; k < p_cand.Count(); ++k) {
    if (K < 0 || p_cand.points.GET_element(k).Count() > p_cand.points.GET_element(K).Count()) K = k;
  }
  return K;
}

struct t_essai {
  std::string resultat;
  t_polygone_2d contour;
  t_polygone_2d refs;
};

// The candidates are taken by value because filtering and walking use them up. The longest line
// only supplies the starting contact: the walk begins on the neighbour it touches, and the longest
// line stays a candidate so that it can be walked in its turn and close the outline.
t_essai essayer(t_candidats p_cand, float p_tol) {
  t_essai e;
  filtrerCandidats(p_cand, p_tol);
  const int K = candidatLePlusLong(p_cand);
  if (K < 0) {
    e.resultat = kErreur3;
    return e;
  }
  const int n = p_cand.points.GET_element(K).Count();
  t_contact depart;
  // The search for the first contact covers the later part of the line: with n = 6 it starts at
  // index 3, with n = 2 at index 1, the last point.
  for (int p = arrondi((n - 1) / 2.0f) + 1; p < n && !depart.existe(); ++p) {
    depart = contact(p_cand.points, K, p, p_tol);
  }
  if (!depart.existe()) {
    e.resultat = "error, outline rebuild - (idPolyStart " + std::to_string(K) + " with " + std::to_string(n) +
                 " Pts)";
    return e;
  }
  if (!parcourir(p_cand, depart, p_tol, e.contour, e.refs)) {
    e.resultat = kErreur2;
    return e;
  }
  e.contour.fermer();
  // The closing point needs a reference too, or the two lists would differ in length.
  e.refs.Ajouter(e.refs[0]);
  return e;
}

// Lines of kinds up to 5 may bound the panel; battens and patch seams
// (6 to 8) are inner traces.
void trierTraces(const t_ImageBase_canvas& p_panneau, t_candidats& p_cand, t_liste_polygone_2d& p_traces,
                 t_liste_polygone_2d& p_refsTraces) {
  const t_liste_bezier* chemins = p_panneau.traces_internes();
  if (chemins == nullptr) return;
  for (int c = 0; c < chemins->Count(); ++c) {
    const t_bezier& chemin = *chemins->GET_element(c);
    if (chemin.Count() < 1) continue;
    // The kind of the first point decides for the whole line, whatever kinds the later points
    // carry. A kind above both limits is left out of both lists.
    const int k = arrondi(chemin.GET_element(0)->DensiteP0Av());
    if (k <= TLR_Couture) {
      p_cand.ajouter(lireTrace(chemin));
    } else if (k <= TLR_LatteLeLong) {
      t_trace t = lireTrace(chemin);
      p_traces.Ajouter(std::move(t.points));
      p_refsTraces.Ajouter(std::move(t.refs));
    }
  }
}

std::string erreurHorsIndex(const t_vect2& p_ref) {
  return "error, outline rebuild - (point " + formaterReelGeneral(p_ref.y) + " not in the point index)";
}

// The outline is checked before the inner traces, and the first bad reference found makes the
// message.
std::optional<std::string> verifierReferences(const t_polygone_2d& p_refsContour,
                                              const t_liste_polygone_2d& p_refsTraces,
                                              const std::vector<t_CST_PTS*>& p_index) {
  if (auto r = referenceHorsIndex(p_refsContour, p_index)) return erreurHorsIndex(*r);
  for (int k = 0; k < p_refsTraces.Count(); ++k) {
    if (auto r = referenceHorsIndex(p_refsTraces.GET_element(k), p_index)) return erreurHorsIndex(*r);
  }
  return std::nullopt;
}

// ---- Fitting onto the developed outline

bool estFerme(const t_polygone_2d& p_poly) {
  return p_poly.Count() > 1 && distance2dCarre(p_poly[0], p_poly[p_poly.Count() - 1]) < kConfonduCarre;
}

struct t_voisins {
  t_vect2 u;  // towards the previous distinct point
  t_vect2 w;  // towards the next distinct point
};

t_voisins voisins(const t_polygone_2d& p_poly, int i, bool p_sauteFin) {
  return {difference2d(p_poly[i], p_poly.PointPrecedentNonConfondu(i, p_sauteFin, true)),
          difference2d(p_poly[i], p_poly.PointSuivantNonConfondu(i, p_sauteFin, true))};
}

struct t_paire {
  int i;  // corner of the rebuilt outline
  int j;  // its point on the developed outline
};

// Finds the developed point that matches corner i: it must lie within the search radius and both
// its arms must be within 30 degrees of the corner's. When the two outlines turn in opposite
// senses, the previous arm of one is compared with the next arm of the other.
std::optional<int> coinDeveloppe(const t_polygone_2d& S, int i, const t_polygone_2d& G, bool p_memeSens) {
  const t_voisins v = voisins(S, i, true);
  const bool gFerme = estFerme(G);
  float meilleur1 = kAngleCoinApparie;
  float meilleur2 = kAngleCoinApparie;
  std::optional<int> trouve;
  for (int j = 0; j < G.Count(); ++j) {
    if (distance2dCarre(G[j], S[i]) >= kRayonCoinCarre) continue;
    const t_voisins g = voisins(G, j, gFerme);
    const float a1 = std::fabs(angleVecteurs2d(g.u, p_memeSens ? v.u : v.w));
    const float a2 = std::fabs(angleVecteurs2d(g.w, p_memeSens ? v.w : v.u));
    // A later point must improve both angles to replace the current match: after 10 and 12
    // degrees, 8 and 11 wins, but 5 and 20 does not.
    if (a1 < meilleur1 && a2 < meilleur2) {
      meilleur1 = a1;
      meilleur2 = a2;
      trouve = j;
    }
  }
  return trouve;
}

// Keeps the points that turn by more than 15 degrees and have a match. Pairs come out in
// increasing i, the order reporterTroncons relies on to treat neighbours in the list as the ends
// of a section.
std::vector<t_paire> apparierCoins(const t_polygone_2d& S, const t_polygone_2d& G) {
  std::vector<t_paire> paires;
  if (G.Count() < 2) return paires;
  const bool memeSens = S.SensRotationIsTrigo() == G.SensRotationIsTrigo();
  for (int i = 0; i < S.Count(); ++i) {
    if (std::fabs(S.AngleAuPoint(i, true, true)) <= kAngleCoin) continue;
    if (auto j = coinDeveloppe(S, i, G, memeSens)) paires.push_back({i, *j});
  }
  return paires;
}

// Index 0 and the last point are the same place on a closed outline, so moving the first means
// copying it to the last.
void fermerSur(t_polygone_2d& O, int i) {
  if (i == 0) O.SET_element(O.Count() - 1, O[0]);
}

// The points between two paired corners keep their place relative to the
// corners' chord, carried onto the developed corners' chord.
void reporterTroncons(t_polygone_2d& O, const t_polygone_2d& S, const t_polygone_2d& G,
                      const std::vector<t_paire>& p_paires) {
  const int n = O.Count();
  for (std::size_t k = 0; k < p_paires.size(); ++k) {
    const t_paire a = p_paires[k];
    const t_paire b = p_paires[(k + 1) % p_paires.size()];
    // The closing copy opens no section, since the pair at index 0 does that. With ten points and
    // pairs at 0, 4 and 9, the sections run 0 to 4 and 4 to 9, and the third is skipped.
    if (a.i == n - 1) continue;
    O.SET_element(a.i, G[a.j]);
    // One corner only, or its closing copy next: no chord to carry over.
    if (distance2dCarre(S[a.i], S[b.i]) >= kConfonduCarre) {
      // The walk wraps past the end, so a section from the last corner to the first also carries
      // the points around index 0. Positions are read from S, the untouched copy, because O
      // already holds moved corners.
      for (int c = (a.i + 1) % n; c != b.i; c = (c + 1) % n) {
        float x = 0.0f;
        float y = 0.0f;
        coordonneesRelativesSegment(S[a.i], S[b.i], S[c], x, y);
        O.SET_element(c, pointDepuisCoordonneesRelatives(G[a.j], G[b.j], x, y));
      }
    }
    O.SET_element(b.i, G[b.j]);
  }
}

// Point q moved onto the line from p towards r, at its former distance
// from p when that fits on the line, else halfway.
t_vect2 ramenerSurLigne(const t_vect2& p, const t_vect2& q, const t_vect2& r) {
  const float d = distance2d(p, q);
  const float longueur = distance2d(p, r);
  // With d = 0.2 on a line of length 1 the point lands at 0.2; with d = 2 it would overshoot r, so
  // it goes to the middle.
  const float f = d > 0.0f && d < longueur ? d / longueur : 0.5f;
  return somme2d(p, multScalaire2d(difference2d(p, r), f));
}

void retirerRetours(t_polygone_2d& O) {
  for (int p = 0; p + 1 < O.Count(); ++p) {
    // A turn close to half a circle, within 0.02 radian on either side, means that the outline
    // runs back over itself at this point.
    if (std::fabs(std::fabs(O.AngleAuPoint(p, true, true)) - kPi) > kToleranceRetour) continue;
    const int prec = O.IndicePrecedent(p, true, true);
    const int suiv = O.IndiceSuivant(p, true, true);
    // The nearer neighbour is the one moved, onto the line from this point to the next distinct
    // point beyond that neighbour.
    if (distance2d(O[p], O[prec]) >= distance2d(O[p], O[suiv])) {
      O.SET_element(suiv, ramenerSurLigne(O[p], O[suiv], O.PointSuivantNonConfondu(suiv, true, true)));
      fermerSur(O, suiv);
    } else {
      O.SET_element(prec, ramenerSurLigne(O[p], O[prec], O.PointPrecedentNonConfondu(prec, true, true)));
      fermerSur(O, prec);
    }
  }
}

// Respaces the points from index a round to index b (b after a on the
// cycle of n distinct points; b == a goes all the way round).
void repartirTroncon(t_polygone_2d& O, const t_polygone_2d& p_refs, int a, int b,
                     const std::vector<t_CST_PTS*>& p_index) {
  const int n = O.Count() - 1;
  std::vector<int> indices{a};
  // With n = 8, a = 6 and b = 2 the indices are 6, 7, 0, 1, 2. Because c starts after a, equal
  // ends give the full loop instead of an empty section.
  for (int c = (a + 1) % n; c != b; c = (c + 1) % n) indices.push_back(c);
  indices.push_back(b);
  t_polygone_2d troncon;
  t_polygone_2d refs;
  for (int c : indices) {
    troncon.Ajouter(O[c]);
    refs.Ajouter(p_refs[c]);
  }
  RepartirSelonLongueurs3d(troncon, refs, p_index);
  // Both ends of the section stay where they are; only inner points are written back, with the
  // closing copy refreshed if index 0 is among them.
  for (std::size_t k = 1; k + 1 < indices.size(); ++k) {
    O.SET_element(indices[k], troncon[static_cast<int>(k)]);
    fermerSur(O, indices[k]);
  }
}

// Corners are looked for again on the fitted outline, so they need not be the paired ones. They
// stay fixed while the points between them slide; a single corner gives one section running round
// to itself, and with no corner point 0 takes that role.
void repartirEntreCoins(t_polygone_2d& O, const t_polygone_2d& p_refs, const std::vector<t_CST_PTS*>& p_index) {
  const int n = O.Count() - 1;
  std::vector<int> coins;
  for (int i = 0; i < n; ++i) {
    if (std::fabs(O.AngleAuPoint(i, true, true)) > kAngleCoin) coins.push_back(i);
  }
  if (coins.empty()) {
    repartirTroncon(O, p_refs, 0, 0, p_index);
    return;
  }
  for (std::size_t k = 0; k < coins.size(); ++k) {
    repartirTroncon(O, p_refs, coins[k], coins[(k + 1) % coins.size()], p_index);
  }
}

}  // namespace kv_contourReconstruit_detail

using namespace kv_contourReconstruit_detail;

std::string ReconstruireContourPanneau(const t_ImageBase_canvas& p_panneau,
                                       const std::vector<t_CST_PTS*>& p_indexPoints, t_polygone_2d& p_contour,
                                       t_polygone_2d& p_refsContour, t_liste_polygone_2d& p_tracesInternes,
                                       t_liste_polygone_2d& p_refsTracesInternes) {
  // Any text that is not empty lets the first try run.
  std::string resultat = "notok";
  float tol = 1e-8f;
  for (int essai = 0; essai < kEssais && !resultat.empty(); ++essai) {
    // Each try starts from empty outputs, since trierTraces appends to the inner traces and would
    // otherwise store them once per try.
    p_contour.vider();
    p_refsContour.vider();
    p_tracesInternes.vider();
    p_refsTracesInternes.vider();
    t_candidats candidats;
    trierTraces(p_panneau, candidats, p_tracesInternes, p_refsTracesInternes);
    t_essai e = essayer(std::move(candidats), tol);
    resultat = e.resultat;
    p_contour = e.contour;
    p_refsContour = e.refs;
    // The tolerance is a squared distance: the four tries use 1e-8 to 1e-5, that is contact
    // distances from 0.0001 to about 0.003.
    if (!resultat.empty()) tol *= 10.0f;
  }
  if (!resultat.empty()) return resultat;
  if (auto erreur = verifierReferences(p_refsContour, p_refsTracesInternes, p_indexPoints)) return *erreur;
  t_polygone_2d developpe;
  // Without a developed contour the polygon stays empty and no corner is paired, but fold-backs
  // are still removed and points still respaced.
  if (const t_bezier* contour = p_panneau.contour()) developpe = contour->Polygone();
  AjusterContourReconstruit(p_contour, p_refsContour, developpe, p_indexPoints);
  return resultat;
}

// Compares the point with every point of the other lines. The strict comparison keeps the first of
// equally near points, and both outputs are -1 when nothing lies strictly within the squared
// tolerance.
void PointProcheAutresTraces(const t_liste_polygone_2d& p_traces, int p_trace, int p_point, float p_tolCarre,
                             int& p_pointProche, int& p_traceProche) {
  const t_vect2 P = p_traces.GET_element(p_trace)[p_point];
  float meilleure = kDistanceDepart;
  p_pointProche = -1;
  p_traceProche = -1;
  for (int b = 0; b < p_traces.Count(); ++b) {
    if (b == p_trace) continue;
    const t_polygone_2d& autre = p_traces.GET_element(b);
    for (int j = 0; j < autre.Count(); ++j) {
      const float d = distance2dCarre(P, autre[j]);
      if (d < meilleure) {
        meilleure = d;
        p_pointProche = j;
        p_traceProche = b;
      }
    }
  }
  if (meilleure >= p_tolCarre) {
    p_pointProche = -1;
    p_traceProche = -1;
  }
}

void AjusterContourReconstruit(t_polygone_2d& p_contour, const t_polygone_2d& p_refsContour,
                               const t_polygone_2d& p_contourDeveloppe,
                               const std::vector<t_CST_PTS*>& p_indexPoints) {
  if (p_contour.Count() < 3) return;
  // The sections are measured on this copy while the outline itself is rewritten. Respacing comes
  // last because the two steps before it move points and so change the distances along the
  // outline.
  const t_polygone_2d S = p_contour;
  reporterTroncons(p_contour, S, p_contourDeveloppe, apparierCoins(S, p_contourDeveloppe));
  retirerRetours(p_contour);
  repartirEntreCoins(p_contour, p_refsContour, p_indexPoints);
}

// Slides the inner points along the section so that their spacing follows the 3D distances between
// the structural points. Cumulated 3D lengths of 0, 1 and 4 put the middle point at a quarter of
// the section.
void RepartirSelonLongueurs3d(t_polygone_2d& p_troncon, const t_polygone_2d& p_refsTroncon,
                              const std::vector<t_CST_PTS*>& p_indexPoints) {
  const int n = p_troncon.Count();
  if (n < 2 || p_refsTroncon.Count() < n) return;
  std::vector<t_vect3> positions;
  for (int k = 0; k < n; ++k) {
    const t_CST_PTS* point = pointReference(p_refsTroncon[k], p_indexPoints);
    // One unresolved reference leaves the whole section as it was, because nothing has been
    // written yet.
    if (point == nullptr) return;
    positions.push_back(point->Pos);
  }
  std::vector<float> abscisses{0.0f};
  for (int k = 1; k < n; ++k) abscisses.push_back(abscisses.back() + distance3d(positions[k - 1], positions[k]));
  const float L3 = abscisses.back();
  // Written as a negation so that a NaN length also returns here, before the division.
  if (!(L3 > kLongueur3dMin)) return;
  // Every new position is read from the original line; reading from the section being changed
  // would let each move shift the next.
  const t_polygone_2d avant = p_troncon;
  for (int a = 1; a + 1 < n; ++a) p_troncon.SET_element(a, avant.PointaRel(abscisses[a] / L3));
}
