// Panel post-processing for the flattening: the overlaps of the seams that
// cross or bound a panel and the hems, drawing sizes and yarn extensions of
// its sail edges and seams, built on the panel's 2D outline and handed to
// the mesh as references to the panel's own nodes.
#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"
#include "seams/flatten/kv_Mizaplat.h"
#include "surface/shape/kv_skeleton.h"
#include "zones/mesh/kv_postTraitement.h"
#include "zones/tree/kv_zones.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// Seams this narrow or narrower get no overlap or yarn record, and a yarn extension below it ends
// PostModifsYarnsCoutures at once.
constexpr float kLargeurMin = 0.0001f;
constexpr float kValeurMin = 1e-6f;
// 22.5 degrees: a panel side meeting a sail edge at this angle or more does not count as lying
// along it.
constexpr float kAngleCoteBord = kPi / 8.0f;
// A squared distance: TransfererPostModifs takes its root, so a node must lie within 0.001 of the
// outline stretch.
constexpr float kEcartModifCarre = 1e-6f;
// Written over the 2D positions of a transferred record, whose place is from then on given by node
// indices and node types alone.
const t_vect2 kPointTransfere{-999.0f, -999.0f};

t_polygone_2d projeter(const t_polygone_3d& p, t_contour_zone& plan) {
  t_polygone_2d r;
  for (int i = 0; i < p.Count(); ++i) r.Ajouter(plan.Projeter_Point3d_Sur_PlanRef(p[i]));
  return r;
}

t_coutureProjetee projetee(t_couture& c, t_contour_zone& plan) {
  t_coutureProjetee r{projeter(c.Getpolygone3d(), plan), c.Getrecouvrement(), c.GetrecouADroite()};
  // recouvrementSurContour needs two crossings with the outline, which a seam stopping exactly on
  // it could miss.
  r.polygone.prolongerLegerement();
  return r;
}

// Depth first, a zone's own seam before those of its branches. The null test ends the recursion
// and also lets the caller pass a missing root.
void collecter(t_arbre_zones* z, t_contour_zone& plan, std::vector<t_coutureProjetee>& r) {
  if (z == nullptr) return;
  if (t_couture* c = z->couture_fille()) r.push_back(projetee(*c, plan));
  collecter(z->branche_a(), plan, r);
  collecter(z->branche_b(), plan, r);
}

int sansFermeture(const t_polygone_2d& P) { return std::max(P.Count() - 1, 0); }

// The mean of P's points (closing point left out), moved into the panel
// when it lies outside or too near the outline for the seam's width.
t_vect2 pointReference(const t_polygone_2d& P, float w) {
  const int n = sansFermeture(P);
  t_vect2 M{0, 0};
  for (int i = 0; i < n; ++i) M = somme2d(M, P[i]);
  if (n > 0) M = divScalaire2d(M, static_cast<float>(n));
  t_vect2 q;
  projectionPointSurPoly(M, P, q);
  // The mean is kept only with some clearance: for a seam 0.02 wide it must be at least 0.03 from
  // the outline, so that the side test in aGauche does not hinge on a point close to the seam.
  if (P.est_interieur(M) && distance2d(M, q) >= 1.5f * w) return M;
  const int loin = P.trouveIndicePointPlusLoin(M);
  if (loin < 0) return M;
  t_res_idpoly res;
  // The line through M runs at right angles to the direction of the farthest point, and the middle
  // of its two crossings replaces M. Without two crossings the mean is returned after all.
  intersectionDroitePolygone(P, M, perpendiculaire2d(difference2d(M, P[loin]), true), res);
  return res.inter_Ok ? milieu2d(res.point[0], res.point[1]) : M;
}

// The seam lies to the left of M when M is left of its nearest segment.
bool aGauche(const t_polygone_2d& S, const t_vect2& M) {
  const int j = S.trouveIndiceDepSegmentPlusProche(M);
  if (j < 0) return false;
  // For a segment from (0,0) to (1,0) and M at (0,1) the product is 1, hence left. A point exactly
  // on the segment's line gives 0 and counts as not left.
  return produitVectoriel2d(difference2d(S[j], S[j + 1]), difference2d(S[j], M)) > 0.0f;
}

}  // namespace

// Turns the two crossings of seam S with the closed outline P into a stretch of P: the exact
// crossing points, plus the indices of the first and last outline vertices between them. There is
// no result when the seam does not cross, when at most one vertex separates the crossings, or when
// both fall nearest the same seam point.
std::optional<t_recouvrement> recouvrementSurContour(const t_polygone_2d& P, const t_polygone_2d& S, float w) {
  t_res_idpoly res;
  intersectionPolyPoly(P, S, res);
  if (!res.inter_Ok) return std::nullopt;
  int iA = res.indice[0], iB = res.indice[1];
  t_vect2 A = res.point[0], B = res.point[1];
  // The tests below assume that A comes first along the outline, so index and point must be
  // swapped together.
  if (iA > iB) {
    std::swap(iA, iB);
    std::swap(A, B);
  }
  // Crossings on segments 3 and 5 enclose vertices 4 and 5 and are kept; on segments 3 and 4 only
  // vertex 4 lies between them, and the pair is dropped.
  if (iA + 1 >= iB) return std::nullopt;
  const int ja = S.trouveIndicePointPlusProche(A);
  const int jb = S.trouveIndicePointPlusProche(B);
  if (ja == jb) return std::nullopt;
  // The middle of the seam's part between the crossings: the midpoint for neighbouring points,
  // otherwise the middle vertex, so 2 and 7 give 4.5, rounded to 5.
  const t_vect2 milieu = std::abs(ja - jb) == 1 ? milieu2d(S[ja], S[jb])
                                                : S[static_cast<int>(std::lround((ja + jb) / 2.0))];
  const int f = P.trouveIndicePointPlusProche(milieu);
  t_recouvrement r;
  // The crossings cut the outline into two arcs, and the vertex nearest the seam's middle picks
  // the one the seam follows. With iA = 2, iB = 10 and f = 14 the stretch runs from 11 through the
  // outline's start to 2. indiceDebut can then exceed indiceFin, which troncon handles by
  // wrapping.
  if (f < iA || f > iB) {
    r.Vect2Debut = B, r.indiceDebut = iB + 1;
    r.Vect2Fin = A, r.indiceFin = iA;
  } else {
    r.Vect2Debut = A, r.indiceDebut = iA + 1;
    r.Vect2Fin = B, r.indiceFin = iB;
  }
  r.Vect2Milieu = P[f], r.indiceMilieu = f;
  // With fewer than five steps between the seam points the start also serves as the middle. This
  // comes last because f was still needed to choose the arc.
  if (std::abs(ja - jb) < 5) r.Vect2Milieu = r.Vect2Debut, r.indiceMilieu = r.indiceDebut;
  r.Valeur = w;
  return r;
}

// Starts at the root of the parent's tree, so the zone seams of the whole tree are gathered, not
// just those below this zone, all projected on this zone's plane.
void t_arbre_zones::collecterCouturesFilles(std::vector<t_coutureProjetee>& r) {
  collecter(racineArbreZones(parent()), Getcontour(), r);
}

// Panel p lies between seams p - 1 and p. With three seams, panel 0 has only seam 0 and panel 3
// only seam 2. p_seule leaves out seam p - 1.
void t_arbre_zones::collecterCouturesPanneau(int p, std::vector<t_coutureProjetee>& r, bool p_seule) {
  if (Type_Plan() == kPlanPatches && TypeDelimitationPanneau() != 0) return;
  if (!p_seule && p > 0 && p - 1 < NbCoutures()) r.push_back(projetee(GetCouture(p - 1), Getcontour()));
  if (p >= 0 && p < NbCoutures()) r.push_back(projetee(GetCouture(p), Getcontour()));
}

// The result has four entries in the order leech, head, luff, foot, which PostModifsCotesVoile
// relies on when it indexes its settings. Sides that cannot be determined stay empty but keep
// their place.
t_liste_polygone_2d t_arbre_zones::DecouperContourVoileEnCotes() {
  t_liste_polygone_2d r;
  std::array<t_polygone_2d, 4> cotes;
  t_interfaceVoile* v = voile();
  t_arbre_zones* lattes = v != nullptr ? racineArbreZones(v->PlanDeLattes()) : nullptr;
  const t_skeleton* s = v != nullptr ? v->skeleton() : nullptr;
  if (lattes != nullptr && s != nullptr) {
    const std::unique_ptr<t_polygone_3d> contour = lattes->Get_Polygone_Contour_modifie();
    t_contour_zone& plan = Getcontour();
    const t_polygone_2d P = projeter(*contour, plan);
    const t_triangle T = s->triangle();
    const int i = P.trouveIndicePointPlusProche(plan.Projeter_Point3d_Sur_PlanRef(T.corne));
    const int b = P.trouveIndicePointPlusProche(plan.Projeter_Point3d_Sur_PlanRef(T.drisse));
    const int c = P.trouveIndicePointPlusProche(plan.Projeter_Point3d_Sur_PlanRef(T.amure));
    // Neighbouring sides share their corner point. With 101 points and corners at 30, 40 and 80
    // the sides are 0 to 30, 30 to 40, 40 to 80 and 80 to 100. Corners found out of this order
    // leave all four sides empty.
    const std::array<std::pair<int, int>, 4> bornes{{{0, i}, {i, b}, {b, c}, {c, P.Count() - 1}}};
    if (0 <= i && i <= b && b <= c) {
      for (std::size_t e = 0; e < 4; ++e) {
        for (int k = bornes[e].first; k <= bornes[e].second; ++k) cotes[e].Ajouter(P[k]);
      }
    }
  }
  for (t_polygone_2d& c : cotes) r.Ajouter(std::make_unique<t_polygone_2d>(std::move(c)));
  return r;
}

// Cuts the outline on first request only, and stores the sides in the zone's kept copy when that
// is active, else in the caller's p_calcul. The returned reference points into that storage, so
// p_calcul must outlive its use.
const t_liste_polygone_2d& t_arbre_zones::cotesVoile(std::optional<t_liste_polygone_2d>& p_calcul) {
  std::optional<t_liste_polygone_2d>& r = f_cotesVoileGardes.actif ? f_cotesVoileGardes.cotes : p_calcul;
  if (!r) r = DecouperContourVoileEnCotes();
  return *r;
}

void t_arbre_zones::RecouvrementsCoutures(const t_polygone_2d& P, const std::vector<t_coutureProjetee>& p_coutures,
                                          bool p_avecCotes, t_liste_recouvrement& r) {
  for (const t_coutureProjetee& c : p_coutures) {
    if (c.largeur <= kLargeurMin) continue;
    // Panels on opposite sides of a seam get opposite answers from aGauche, so the overlap goes to
    // one of them: the side given by aDroite, or the left one when sides are ignored.
    const bool cote = p_avecCotes ? c.aDroite : true;
    if (aGauche(c.polygone, pointReference(P, c.largeur)) != cote) continue;
    if (const auto rec = recouvrementSurContour(P, c.polygone, c.largeur)) r.ajouter(*rec);
  }
}

// Unlike RecouvrementsCoutures this makes no side test, so a seam extends the yarns of the panels
// on both its sides. The seam's width only decides whether it counts; the length stored is the
// plan's single extension for seams.
void t_arbre_zones::PostModifsYarnsCoutures(int p, const std::vector<t_coutureProjetee>& p_coutures, int p_type,
                                            t_liste_postModifPanneau& r) {
  const t_interfacePlanDeCoupe* plan = parent();
  const float v = plan != nullptr ? plan->YarnsExtSeams() : 0.0f;
  if (v < kLargeurMin) return;
  const t_polygone_2d& P = GetcontoursInternes(p);
  for (const t_coutureProjetee& c : p_coutures) {
    if (c.largeur <= kLargeurMin) continue;
    const auto rec = recouvrementSurContour(P, c.polygone, c.largeur);
    if (!rec) continue;
    t_postModifPanneau m;
    m.posDeb = rec->Vect2Debut, m.indiceDeb = rec->indiceDebut;
    m.posFin = rec->Vect2Fin, m.indiceFin = rec->indiceFin;
    m.posMid = rec->Vect2Milieu, m.indiceMid = rec->indiceMilieu;
    m.action = p_type;
    m.param1 = v;
    r.SetPostModif(r.Count(), m);
  }
}

namespace {

// The 3D stretch of the outline from index a to index b, increasing and
// wrapping, the closing point skipped.
std::vector<t_vect3> troncon(const t_polygone_3d& C, int a, int b) {
  std::vector<t_vect3> r;
  const int n = std::max(C.Count() - 1, 1);
  if (C.Count() == 0) return r;
  // The modulo turns the closing point into point 0. On an outline of 11 points, 8 to 2 gives 8,
  // 9, 0, 1, 2, and an index of 10 is read as 0.
  a = std::clamp(a, 0, C.Count() - 1) % n;
  b = std::clamp(b, 0, C.Count() - 1) % n;
  for (int i = a;; i = (i + 1) % n) {
    r.push_back(C[i]);
    if (i == b || static_cast<int>(r.size()) > n) break;
  }
  return r;
}

// Measures to each point, then to the inside of each segment, whose ends the points already cover.
// An empty stretch yields the largest float, so no node comes within reach of it.
float distanceTroncon(const std::vector<t_vect3>& T, const t_vect3& q) {
  float d = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < T.size(); ++i) {
    d = std::min(d, distance3d(T[i], q));
    if (i + 1 < T.size()) {
      const t_vect3 u = difference3d(T[i], T[i + 1]);
      const float l2 = produitScalaire3d(u, u);
      // Repeated points give a segment of no length, which would divide by zero.
      if (l2 > 0) {
        const float t = produitScalaire3d(difference3d(T[i], q), u) / l2;
        if (t > 0 && t < 1) d = std::min(d, distance3d(q, somme3d(T[i], multScalaire3d(u, t))));
      }
    }
  }
  return d;
}

// indice counts within the node list that type designates, so neither identifies a node without
// the other.
struct t_candidat {
  t_vect3 position;
  int indice;
  int type;
};

// The two starting indices leave out nodes that were in the lists earlier. Indices still refer to
// the full list: starting at 40, the first node is recorded as 40, not 0.
std::vector<t_candidat> candidats(const t_3dAdevelopper& M, int p_debutCoutures, int p_debutExtremites,
                                  const std::vector<t_vect3>& T, float p_portee) {
  std::vector<t_candidat> r;
  const auto voir = [&](const t_liste_vect3& L, int debut, int type) {
    for (int i = std::max(debut, 0); i < L.Count(); ++i) {
      if (distanceTroncon(T, L.GET_element(i)) < p_portee) r.push_back({L.GET_element(i), i, type});
    }
  };
  voir(M.Noeuds_coutures(), p_debutCoutures, kNoeudCouture);
  voir(M.noeuds_extremites(), p_debutExtremites, 1);
  return r;
}

struct t_reference {
  int indice = -1, type = -1;
  float d2 = std::numeric_limits<float>::max();
};

// On equal distances the first candidate wins, hence a seam node before an end node, as candidats
// lists them in that order. Without candidates, index and type stay -1.
t_reference plusProche(const std::vector<t_candidat>& C, const t_vect3& q) {
  t_reference r;
  for (const t_candidat& c : C) {
    const float d = distance3dCarre(c.position, q);
    if (d < r.d2) r = {c.indice, c.type, d};
  }
  return r;
}

// The three references of a record on the 3D outline; the middle falls
// back to the start when it is missing or lies too far from its point.
std::array<t_reference, 3> references(const t_polygone_3d& C, int a, int m, int b,
                                      const std::vector<t_candidat>& cands) {
  const auto point = [&](int i) { return C[std::clamp(i, 0, std::max(C.Count() - 1, 0))]; };
  const t_vect3 pa = point(a), pm = point(m), pb = point(b);
  std::array<t_reference, 3> r{plusProche(cands, pa), plusProche(cands, pm), plusProche(cands, pb)};
  // Squared distances divided by 4 allow half the longer distance from the middle to an end: ends
  // 4 and 6 away give a limit of 9, that is a distance of 3.
  const float limite = std::max(distance3dCarre(pm, pa), distance3dCarre(pm, pb)) / 4.0f;
  if (r[1].indice < 0 || r[1].d2 > limite) r[1] = r[0];
  return r;
}

// With p_nouvelle the given p is ignored and a list is appended. Otherwise empty lists are added
// until p exists, so panels may be handled in any order.
t_liste_recouvrement& listeRecouvrements(t_3dAdevelopper& M, int p, bool p_nouvelle) {
  t_liste_liste_recouvrement& L = M.liste_liste_recouvrement();
  if (p_nouvelle) p = L.Count();
  while (L.Count() <= p) L.SetListeRecouvrement(L.Count(), std::make_unique<t_liste_recouvrement>());
  return L.GetListeRecouvrement(p);
}

t_liste_postModifPanneau& listePostModifs(t_3dAdevelopper& M, int p, bool p_nouvelle) {
  t_liste_liste_postModifPanneau& L = M.liste_liste_PostModifPanneau();
  if (p_nouvelle) p = L.Count();
  while (L.Count() <= p) L.SetListePostModif(L.Count(), std::make_unique<t_liste_postModifPanneau>());
  return L.GetListePostModif(p);
}

}  // namespace

// A non-negative q selects piece s of patch q; otherwise the panel p is used and s is ignored.
const t_polygone_3d& t_arbre_zones::contour3dPiece(int p, int q, int s) {
  return q >= 0 ? GetcontoursPatchesInternes3D(q, s) : GetcontoursInternes3D(p);
}

// Replaces the outline indices of each overlap by references to the mesh's nodes. The indices in
// p_liste must be valid on the 3D outline chosen by contour3dPiece. The target list is emptied
// first, so a second call for the same panel replaces the first.
void t_arbre_zones::TransfererRecouvrements(t_3dAdevelopper& M, int p, int s, int q, bool p_nouvelle,
                                            int p_debutNoeudsExtremites, int p_debutNoeudsCoutures,
                                            const t_liste_recouvrement& p_liste) {
  const t_polygone_3d& C = contour3dPiece(p, q, s);
  t_liste_recouvrement& cible = listeRecouvrements(M, p, p_nouvelle);
  cible.vider();
  for (int i = 0; i < p_liste.Count(); ++i) {
    t_recouvrement r = p_liste.GetRecouvrement(i);
    // The stretch is read from the outline indices, so this must precede their replacement below.
    // An overlap 0.02 wide searches nodes closer than 0.04.
    const auto cands = candidats(M, p_debutNoeudsCoutures, p_debutNoeudsExtremites,
                                 troncon(C, r.indiceDebut, r.indiceFin), 2.0f * r.Valeur);
    const auto ref = references(C, r.indiceDebut, r.indiceMilieu, r.indiceFin, cands);
    r.indiceDebut = ref[0].indice, r.TypeNoeudDebut = ref[0].type;
    r.indiceMilieu = ref[1].indice, r.TypeNoeudMilieu = ref[1].type;
    r.indiceFin = ref[2].indice, r.TypeNoeudFin = ref[2].type;
    r.Vect2Debut = r.Vect2Milieu = r.Vect2Fin = kPointTransfere;
    cible.ajouter(r);
  }
}

void t_arbre_zones::TransfererPostModifs(t_3dAdevelopper& M, int p, bool p_vider, bool p_nouvelle,
                                         int p_debutNoeudsExtremites, int p_debutNoeudsCoutures,
                                         const t_liste_postModifPanneau& p_liste) {
  const t_polygone_3d& C = GetcontoursInternes3D(p);
  t_liste_postModifPanneau& cible = listePostModifs(M, p, p_nouvelle);
  // Without p_vider the records join those already there, which lets several kinds of modification
  // share one panel's list.
  if (p_vider) cible.vider();
  for (int i = 0; i < p_liste.Count(); ++i) {
    t_postModifPanneau m = p_liste.GetPostModif(i);
    const auto cands = candidats(M, p_debutNoeudsCoutures, p_debutNoeudsExtremites,
                                 troncon(C, m.indiceDeb, m.indiceFin), std::sqrt(kEcartModifCarre));
    const auto ref = references(C, m.indiceDeb, m.indiceMid, m.indiceFin, cands);
    m.indiceDeb = ref[0].indice, m.typeDeb = ref[0].type;
    m.indiceMid = ref[1].indice, m.typeMid = ref[1].type;
    m.indiceFin = ref[2].indice, m.typeFin = ref[2].type;
    m.posDeb = m.posMid = m.posFin = kPointTransfere;
    cible.SetPostModif(cible.Count(), m);
  }
}

namespace {

// The developed length of the sail's foot (its last corner stretch).
float longueurBordure(t_interfaceVoile* v) {
  t_surface_trov* S = v != nullptr ? v->surface() : nullptr;
  if (S == nullptr) return 0.0f;
  const t_polygone_3d& C = S->GetContour3D();
  const t_liste_indice& coins = S->Getindices_coins();
  // The foot runs from coins[3] to coins[4], so fewer than five entries cannot delimit it and the
  // length is 0.
  if (coins.Count() < 5) return 0.0f;
  float L = 0.0f;
  for (int i = coins[3]; i < coins[4] && i + 1 < C.Count(); ++i) L += distance3d(C[i], C[i + 1]);
  return L;
}

float angleEntre(t_vect2 a, t_vect2 b) {
  // Opposite senses count as parallel, which keeps the angle between 0 and 90 degrees. A vector of
  // no length returns kPi below, too large to pass as lying along an edge.
  if (produitScalaire2d(a, b) < 0.0f) a = multScalaire2d(a, -1.0f);
  const float na = normeVect2(a), nb = normeVect2(b);
  if (na <= 0.0f || nb <= 0.0f) return kPi;
  // Rounding can push the cosine slightly past 1, where acos would return NaN.
  return std::acos(std::clamp(produitScalaire2d(a, b) / (na * nb), -1.0f, 1.0f));
}

}  // namespace

// p_type selects the size applied to each sail edge: 0 the hem, 1 the drawing size, 2 the yarn
// extension. Hem settings come from the root of the tree, or from this zone when there is none.
void t_arbre_zones::PostModifsCotesVoile(int p, const t_liste_polygone_2d& p_cotes, bool p_longueurMin, int p_type,
                                         t_liste_postModifPanneau& r) {
  t_arbre_zones* racine = racineArbre();
  if (racine == nullptr) racine = this;
  const t_reglagesZone& R = racine->reglages();
  const t_polygone_2d& Q = GetcoinsInternesAvecRecou(p);
  const t_polygone_2d& P = GetcontoursInternes(p);
  if (Q.Count() < 2 || P.Count() < 2) return;
  float x0, x1, y0, y1;
  Q.GetRange(x0, x1, y0, y1);
  // Corners count as on a sail edge within a thousandth of the panel's larger extent: 0.005 for a
  // panel of 5 by 1.2.
  const float t = std::max(x1 - x0, y1 - y0) / 1000.0f;
  float Lmin = R.f_HemmingsMinimumPanelEdgeLength;
  // In unit 1 the minimum is a fraction of the foot: 0.1 with a foot of 4 gives 0.4.
  if (R.f_HemmingsMinimumPanelEdgeLengthUnit == 1) Lmin *= longueurBordure(voile());

  const std::array<float, 4> ourlets{R.f_LeechHemming, R.f_HeadHemming, R.f_LuffHemming, R.f_FootHemming};
  const std::array<bool, 4> marques{R.f_MarkLeechHemming, R.f_MarkHeadHemming, R.f_MarkLuffHemming,
                                    R.f_MarkFootHemming};
  const t_interfacePlanDeCoupe* plan = parent();
  for (int e = 0; e < 4 && e < p_cotes.Count(); ++e) {
    const auto k = static_cast<std::size_t>(e);
    int type = p_type;
    float v = 0.0f;
    if (p_type == 0) {
      v = ourlets[k];
      // A hem that is not marked keeps its width and is still recorded, under action 4 instead of
      // 0.
      if (!marques[k]) type = 4;
    } else if (p_type == 1) {
      t_interfaceVoile* voileZ = voile();
      t_arbre_zones* habillage = voileZ != nullptr ? racineArbreZones(voileZ->PlanHabillage()) : nullptr;
      if (habillage != nullptr) {
        const t_reglagesZone& H = habillage->reglages();
        const std::array<float, 4> tailles{H.f_LeechEdgeDrawingSize, H.f_HeadEdgeDrawingSize,
                                           H.f_LuffEdgeDrawingSize, H.f_FootEdgeDrawingSize};
        v = tailles[k];
        // The drawing is widened by the hem, 0.05 and 0.02 giving 0.07, but a size of zero stays
        // zero so that the hem alone creates no drawing.
        if (v > 0.0f) v += ourlets[k];
      }
    } else if (p_type == 2 && plan != nullptr) {
      const std::array<float, 4> yarns{plan->YarnsExtLeech(), plan->YarnsExtHead(), plan->YarnsExtLuff(),
                                       plan->YarnsExtFoot()};
      v = yarns[k];
    }
    if (v <= kValeurMin) continue;
    // A negative minimum switches off the length test in ajouterCotesSurBord.
    ajouterCotesSurBord(P, Q, p_cotes.GET_element(e), t, p_longueurMin ? Lmin : -1.0f, type, v, r);
  }
}

// Finds the sides of the corner polygon Q that lie along the sail edge B, joins consecutive ones
// into runs, and appends to r one record per run, placed on the nearest vertices of the outline P.
void ajouterCotesSurBord(const t_polygone_2d& P, const t_polygone_2d& Q, const t_polygone_2d& B, float t,
                         float Lmin, int p_type, float v, t_liste_postModifPanneau& r) {
  if (B.Count() < 2) return;
  const int n = Q.Count() - 1;  // the closing corner left out
  std::vector<int> segment(static_cast<std::size_t>(n + 1), -1);
  for (int i = 0; i < n; ++i) {
    float d = 0.0f;
    const int s = B.trouveIndiceDepSegmentPlusProche(Q[i], d);
    if (s >= 0 && d <= t) segment[static_cast<std::size_t>(i)] = s;
  }
  // Repeats the first corner at the end, so that the last side can read its second corner at i +
  // 1.
  if (segment[0] >= 0) segment[static_cast<std::size_t>(n)] = segment[0];
  // Sides of Q on the edge: both corners kept and the side along the edge.
  std::vector<bool> cote(static_cast<std::size_t>(n), false);
  for (int i = 0; i < n; ++i) {
    const int sa = segment[static_cast<std::size_t>(i)], sb = segment[static_cast<std::size_t>(i + 1)];
    if (sa < 0 || sb < 0) continue;
    // Two corners near the edge are not enough, since the side between them may cut across. Its
    // direction is compared with the edge's segment, or with the chord between segment starts when
    // the corners fall on different ones.
    const t_vect2 direction = sa == sb ? difference2d(B[sa], B[sa + 1]) : difference2d(B[sa], B[sb]);
    cote[static_cast<std::size_t>(i)] = angleEntre(difference2d(Q[i], Q[i + 1]), direction) < kAngleCoteBord;
  }
  // Runs of consecutive sides, the last joining the first.
  int depart = 0;
  if (std::all_of(cote.begin(), cote.end(), [](bool b) { return b; })) {
    depart = 0;
  } else {
    // Starts at a kept side whose predecessor is not kept, so a run passing corner 0 is not split.
    // With five sides, of which 4 and 0 are kept, depart is 4 and both form one run.
    while (depart < n && !(cote[static_cast<std::size_t>(depart)] &&
                           !cote[static_cast<std::size_t>((depart + n - 1) % n)])) {
      ++depart;
    }
  }
  for (int c = 0; c < n;) {
    const int i = (depart + c) % n;
    if (!cote[static_cast<std::size_t>(i)]) {
      ++c;
      continue;
    }
    int fin = c;
    while (fin < n && cote[static_cast<std::size_t>((depart + fin) % n)]) ++fin;
    // fin is one past the run's last side, so e is that side's far corner: with n = 5, depart = 4
    // and fin = 2 the run goes from corner 4 to corner 1.
    const int s = i, e = (depart + fin) % n;
    c = fin;
    const int dernier = P.Count() - 1;
    int a = P.trouveIndicePointPlusProche(Q[s]);
    // The outline's first and last points coincide. A run starting there takes index 0 and one
    // ending there the last index, so the walk from a to b does not wrap needlessly.
    if (a == dernier) a = 0;
    int b = P.trouveIndicePointPlusProche(Q[e]);
    if (b == 0) b = dernier;
    const t_vect2 milieu = milieu2d(Q[s], Q[e]);
    int m = a;
    float dm = std::numeric_limits<float>::max();
    // Looks for the middle only on the stretch from a to b, since another part of the outline may
    // be nearer the chord's midpoint. pas limits the walk to one turn.
    for (int k = a, pas = 0; pas <= dernier; k = (k + 1) % (dernier + 1), ++pas) {
      const float d = distance2dCarre(P[k], milieu);
      if (d < dm) dm = d, m = k;
      if (k == b) break;
    }
    // The straight distance between the run's ends is tested, not the sum of its sides. c has
    // already moved past the run, so skipping it cannot loop.
    if (Lmin >= 0.0f && distance2d(Q[s], Q[e]) <= Lmin) continue;
    t_postModifPanneau pm;
    pm.posDeb = P[a], pm.posFin = P[b], pm.posMid = P[m];
    pm.indiceDeb = a, pm.indiceFin = b, pm.indiceMid = m;
    pm.action = p_type;
    pm.param1 = v;
    r.SetPostModif(r.Count(), pm);
  }
}
