#include "zones/outlines/kv_recouvrementCouture.h"

#include "geometry/segments/PolyIndexe.h"
#include "geometry/vectors/VectEtendu.h"
#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

namespace {

t_vect2 plus2(const t_vect2& a, const t_vect2& b) { return {a.x + b.x, a.y + b.y}; }
t_vect2 moins2(const t_vect2& a, const t_vect2& b) { return {a.x - b.x, a.y - b.y}; }
t_vect2 fois2(const t_vect2& a, float k) { return {a.x * k, a.y * k}; }

// The seam's direction turned by +90 degrees, of length p_longueur.
t_vect2 normaleGauche(const t_vect2& t, float p_longueur) {
  const float l = std::hypot(t.x, t.y);
  if (l <= 0.0f) return {0.0f, 0.0f};
  return {-t.y / l * p_longueur, t.x / l * p_longueur};
}

// 1: the left test point alone is inside, 0: the right one alone, -1: undecided.
int decider(const t_polygone_2d& p_piece, const t_vect2& Q, const t_vect2& M) {
  const bool g = p_piece.est_interieur(Q);
  const bool d = p_piece.est_interieur(M);
  if (g == d) return -1;
  return g ? 1 : 0;
}

struct t_essai {
  t_vect2 gauche, droite;
};

t_essai pointsTestCoteCouture(const t_polygone_2d& P, int i, float w) {
  const int m = P.Count();
  const t_vect2 n = normaleGauche(moins2(P[std::min(i + 1, m - 1)], P[std::max(i - 1, 0)]), w / 10.0f);
  return {plus2(P[i], n), moins2(P[i], n)};
}

// The seam as a saved tree gives it back: the record keeps no anchoring
// flag and reads every seam laid on the mould. Kept in the zone plane, the
// seam stands on no triangle of the mould, which would lay no overlap line,
// and the pieces as placed would differ from the same tree reopened.
std::unique_ptr<t_couture> commeRelue(const t_couture& p_couture) {
  std::unique_ptr<t_couture> c = p_couture.get_copie();
  c->SetAncragePossibleSurContourEtendu(false);
  c->invalider();
  return c;
}

// The first rules: the ends of an overlap line laid on the mould that
// stayed within half the overlap of a seam end go, and the line's end is
// prolonged to the outline as when it stops short of it.
void retirerBoutsRestesSurCouture(t_polygone_3d& p_ligne, const t_polygone_3d& p_couture, float p_w) {
  const float seuil = 0.25f * p_w * p_w;
  const auto reste = [&](const t_vect3& p) {
    return distance3dCarre(p, p_couture[0]) < seuil || distance3dCarre(p, p_couture[p_couture.Count() - 1]) < seuil;
  };
  while (p_ligne.Count() > 0 && reste(p_ligne[p_ligne.Count() - 1])) p_ligne.supprimer_element(p_ligne.Count() - 1);
  while (p_ligne.Count() > 0 && reste(p_ligne[0])) p_ligne.supprimer_element(0);
}

// A walk shorter than this part of the overlap ended on the mould's border.
constexpr float kMarcheCourte = 0.99f;
// How near to a border edge of the mould a walk's end lies on it.
constexpr float kSurBord = 1e-5f;

// The index of the seam's point nearest to p.
int plusProcheDe(const t_polygone_3d& p_couture, const t_vect3& p) {
  int k = 0;
  for (int i = 1; i < p_couture.Count(); ++i) {
    if (distance3dCarre(p_couture[i], p) < distance3dCarre(p_couture[k], p)) k = i;
  }
  return k;
}

float distanceCarreeCouture(const t_polygone_3d& p_couture, const t_vect3& p) {
  float d = distance3dCarre(p, p_couture[0]);
  for (int i = 0; i + 1 < p_couture.Count(); ++i) {
    d = std::min(d, distancePointSegment3dCarre(p, p_couture[i], p_couture[i + 1]));
  }
  return d;
}

// p lies on an edge of the mould that has no neighbour, or off the mould.
bool surBordDuMoule(t_surface_trov& p_moule, const t_vect3& p, const t_vect3& p_normale) {
  bool dehors = false;
  ptr_triangleSurface T = nullptr;
  p_moule.Point_Surface(p, p_normale, dehors, T);
  if (dehors || T == nullptr) return true;
  for (std::size_t k = 0; k < 3; ++k) {
    if (T->neighbours[k] != nullptr) continue;
    const float d = distancePointSegment3dCarre(p, *T->vertex[k], *T->vertex[(k + 1) % 3]);
    if (d < kSurBord * kSurBord) return true;
  }
  return false;
}

// By the third revision of 18/12/2026, an end of the overlap line goes on
// straightest over the facets, as the seam's parallel does: from the walk
// of the seam's end, a step of the overlap along the seam's way carried
// there (p_bout, given by the walk, then the new end); where the mould's
// border cut the walks short (p_court), from the walk of seam point k,
// redone square to the seam's next stretch on the mould, along each of the
// seam's stretches to its end in turn (turning as the seam turns), then
// on along its last, to the border, and a step of the overlap past it off
// the mould, that the line crosses the border where the seam's parallel
// does. Points within p_pas of the seam's end give no way, as for the
// walks. A 3D step or translation turns off a curved mould's facets by up
// to a milliradian: a millimetre along a shallow recut. False when there
// is no such start.
bool prolongerBout(t_polygone_3d& p_ligne, bool p_tete, bool p_court, int k, int b, t_interfaceCouture& p_couture,
                   float p_w, float p_pas, t_surface_trov& p_moule, t_surface_trov::t_boutRecouvrement& p_bout) {
  const t_polygone_3d& Q = p_couture.Getpolygone3d();
  const int dernier = p_tete ? 0 : p_ligne.Count() - 1;
  const auto ajouter = [&](const t_vect3& p) {
    if (p_tete) p_ligne.inserer(p, 0);
    else p_ligne.ajouter(p);
  };
  if (!p_court) {
    if (p_bout.triangle == nullptr || !(p_bout.point == p_ligne[dernier])) return false;
    t_surface_trov::t_finProlongement f;
    const t_polygone_3d suite = p_moule.prolongerSurSurface(p_bout.triangle, p_bout.point, p_bout.voie, p_w, &f);
    for (int i = 0; i < suite.Count(); ++i) ajouter(suite[i]);
    const t_vect3 fin = p_ligne[p_tete ? 0 : p_ligne.Count() - 1];
    p_bout = {};
    if (f.reste > 0.0f) ajouter(somme3d(fin, multScalaire3d(unitaire(f.voie), f.reste)));
    else p_bout = {fin, f.voie, f.triangle};
    return true;
  }
  p_bout = {};
  // The seam's points from k to its end that give its way.
  const int d = b > k ? 1 : -1;
  std::vector<int> S{k};
  for (int j = k + d; j - d != b; j += d) {
    if (j != b && distance3dCarre(Q[j], Q[b]) < p_pas * p_pas) continue;
    if (distance3dCarre(Q[j], Q[S.back()]) < 1e-6f) {
      if (S.size() > 1) S.back() = j;
      continue;
    }
    S.push_back(j);
  }
  if (S.size() < 2) return false;
  const ptr_triangleSurface T = p_couture.refTriangleSurface(k);
  if (T == nullptr || !(normeVect3Carre(T->normal) > 0.0f)) return false;
  const t_vect3 t = p_moule.voieSurSurface(T, Q[k], Q[S[1]]);
  t_vect3 cote = produitVectoriel3d(t, T->normal);
  if (!(normeVect3Carre(cote) > 0.0f)) return false;
  if (produitScalaire3d(cote, difference3d(Q[k], p_ligne[dernier])) < 0.0f) cote = multScalaire3d(cote, -1.0f);
  ptr_triangleSurface F = nullptr;
  t_vect3 P, u;
  if (!p_moule.decalerPolygoneSurSurface(T, Q[k], F, P, T->normal, cote, p_w, true, &u) || F == nullptr) return false;
  t_vect3 voie = produitVectoriel3d(F->normal, u);
  if (!(normeVect3Carre(voie) > 0.0f)) return false;
  if (produitScalaire3d(voie, t) < 0.0f) voie = multScalaire3d(voie, -1.0f);
  p_ligne.SET_element(dernier, P);
  t_surface_trov::t_finProlongement f{F, unitaire(voie), 0.0f};
  for (std::size_t i = 1; i < S.size(); ++i) {
    const bool fin = i + 1 == S.size();
    const float L = fin ? 2.0f * distance3d(Q[k], Q[b]) + 1.0f : distance3d(Q[S[i - 1]], Q[S[i]]);
    const t_polygone_3d suite = p_moule.prolongerSurSurface(F, P, voie, L, &f);
    for (int q = 0; q < suite.Count(); ++q) ajouter(suite[q]);
    if (suite.Count() > 0) P = suite[suite.Count() - 1];
    if (fin || f.reste > 0.0f || f.triangle == nullptr) break;
    // Turned as the seam turns at S[i].
    const ptr_triangleSurface U = p_couture.refTriangleSurface(S[i]);
    if (U == nullptr || !(normeVect3Carre(U->normal) > 0.0f)) break;
    const t_vect3 avant = multScalaire3d(p_moule.voieSurSurface(U, Q[S[i]], Q[S[i - 1]]), -1.0f);
    const t_vect3 apres = p_moule.voieSurSurface(U, Q[S[i]], Q[S[i + 1]]);
    double beta = std::atan2(produitScalaire3d(U->normal, produitVectoriel3d(avant, apres)),
                             produitScalaire3d(avant, apres));
    if (produitScalaire3d(U->normal, f.triangle->normal) < 0.0f) beta = -beta;
    F = f.triangle;
    const t_vect3 n = unitaire(F->normal), v = unitaire(f.voie);
    voie = somme3d(multScalaire3d(v, static_cast<float>(std::cos(beta))),
                   multScalaire3d(produitVectoriel3d(n, v), static_cast<float>(std::sin(beta))));
  }
  ajouter(somme3d(P, multScalaire3d(unitaire(f.voie), p_w)));
  return true;
}

// An overlap line laid on the mould whose walks from the seam's last points
// the mould's border cut short (on the border, at once or part of the way:
// a seam meeting the border at a slant has many) ends instead as the seam
// does, moved as the seam's point of the last whole walk was; every walk
// cut short, the seam moved as far as the whole overlap the way its
// longest walk went. Then each end goes one step of the overlap on along
// the seam's way: the line crosses the border where the parallel of the
// seam does, rather than running along it or ending on it. A walk cut
// short a rounding step shy of the whole overlap is known by its end on the
// border.
void remplacerBoutsSurBord(t_polygone_3d& p_ligne, t_interfaceCouture& p_couture, float p_w, bool p_sens,
                           t_surface_trov& p_moule, const t_vect3& p_normalePlan, float p_pas,
                           std::array<t_surface_trov::t_boutRecouvrement, 2>* p_bouts) {
  const t_polygone_3d& Q = p_couture.Getpolygone3d();
  const int m = Q.Count();
  if (p_ligne.Count() == 0) return;
  // The seam's end each end of the line runs towards (the line runs in the
  // seam's order when p_sens), and the step that reaches it.
  const auto pas = [&](bool p_tete) { return p_tete != p_sens ? 1 : -1; };
  const auto bout = [&](bool p_tete) { return pas(p_tete) > 0 ? m - 1 : 0; };
  const float seuil = kMarcheCourte * kMarcheCourte * p_w * p_w;
  const auto court = [&](int i, bool p_tete) {
    if (distanceCarreeCouture(Q, p_ligne[i]) < seuil) return true;
    const ptr_triangleSurface T = p_couture.refTriangleSurface(bout(p_tete));
    const bool normale = T != nullptr && normeVect3Carre(T->normal) > 0.0f;
    return surBordDuMoule(p_moule, p_ligne[i], normale ? T->normal : p_normalePlan);
  };
  int fin = p_ligne.Count() - 1;
  while (fin >= 0 && court(fin, false)) --fin;
  int debut = 0;
  while (debut < fin && court(debut, true)) ++debut;
  const bool queue = fin < p_ligne.Count() - 1;
  const bool tete = debut > 0 || fin < 0;
  if (fin < 0) {
    int loin = 0;
    for (int i = 1; i < p_ligne.Count(); ++i) {
      if (distanceCarreeCouture(Q, p_ligne[i]) > distanceCarreeCouture(Q, p_ligne[loin])) loin = i;
    }
    const int k = plusProcheDe(Q, p_ligne[loin]);
    const t_vect3 v = difference3d(Q[k], p_ligne[loin]);
    const float l = normeVect3(v);
    if (!(l > 0.0f)) return;
    p_ligne = t_polygone_3d();
    p_ligne.ajouter(somme3d(Q[k], multScalaire3d(v, p_w / l)));
  } else {
    for (int i = p_ligne.Count() - 1; i > fin; --i) p_ligne.supprimer_element(i);
    for (int i = debut - 1; i >= 0; --i) p_ligne.supprimer_element(i);
  }
  for (const bool t : {false, true}) {
    const auto ajouter = [&](const t_vect3& p) {
      if (t) p_ligne.inserer(p, 0);
      else p_ligne.ajouter(p);
    };
    const int b = bout(t), d = pas(t);
    if (p_bouts != nullptr && fin >= 0) {
      const bool court = t ? tete : queue;
      const int k = court ? plusProcheDe(Q, p_ligne[t ? 0 : p_ligne.Count() - 1]) : b;
      if (prolongerBout(p_ligne, t, court, k, b, p_couture, p_w, p_pas, p_moule, (*p_bouts)[t ? 0 : 1])) continue;
    }
    if (t ? tete : queue) {
      const t_vect3 reste = p_ligne[t ? 0 : p_ligne.Count() - 1];
      const int k = plusProcheDe(Q, reste);
      for (int j = k + d; j - d != b; j += d) {
        // Points nearer the end than the step that gives its way are left to
        // that step: the end put on the outline stands a hair off the seam.
        if (p_pas > kSurBord && distance3dCarre(Q[j], Q[b]) < p_pas * p_pas) continue;
        ajouter(somme3d(reste, difference3d(Q[k], Q[j])));
      }
    }
    // The seam's way at its end: from its last point p_pas or more from
    // the end (a shorter step, its end put on the outline aside, runs along
    // it), else from its point furthest from the end.
    int a = b - d;
    while (a >= 0 && a < m && distance3dCarre(Q[a], Q[b]) < p_pas * p_pas) a -= d;
    if (a < 0 || a >= m) {
      a = b;
      for (int j = 0; j < m; ++j) {
        if (distance3dCarre(Q[j], Q[b]) > distance3dCarre(Q[a], Q[b])) a = j;
      }
      if (!(distance3dCarre(Q[a], Q[b]) >= 1e-10f)) continue;
    }
    const t_vect3 u = difference3d(Q[a], Q[b]);
    ajouter(somme3d(p_ligne[t ? 0 : p_ligne.Count() - 1], multScalaire3d(u, p_w / normeVect3(u))));
  }
}

}  // namespace

bool coteGaucheDansPiece(const t_polygone_2d& P, const t_polygone_2d& p_piece, float p_w,
                         const t_polygone_2d& p_zone) {
  const int m = P.Count();
  t_essai q{};
  if (m == 2) {
    const t_vect2 milieu = milieu2d(P[0], P[1]);
    t_vect2 n = normaleGauche(moins2(P[1], P[0]), p_w);
    for (int k = 0; k < 10; ++k) {
      n = fois2(n, 0.1f);
      q = {plus2(milieu, n), moins2(milieu, n)};
      const int r = decider(p_piece, q.gauche, q.droite);
      if (r >= 0) return r == 1;
    }
  } else if (m > 2) {
    const int milieu = m / 2;
    for (int i = milieu; i <= m - 2; ++i) {
      q = pointsTestCoteCouture(P, i, p_w);
      const int r = decider(p_piece, q.gauche, q.droite);
      if (r >= 0) return r == 1;
    }
    for (int i = milieu; i >= 1; --i) {
      q = pointsTestCoteCouture(P, i, p_w);
      const int r = decider(p_piece, q.gauche, q.droite);
      if (r >= 0) return r == 1;
    }
    q = pointsTestCoteCouture(P, milieu, p_w);
  }
  // Undecided: the left is the piece's when it points towards the zone's
  // middle.
  const t_vect2 B = p_zone.BaryCentre();
  const t_vect2 M = milieu2d(q.gauche, q.droite);
  return produitScalaire2d(moins2(q.gauche, M), moins2(B, M)) < 0.0f;
}

void retirerPointsRepetes(t_polygone_2d& p_2d, t_polygone_3d& p_3d) {
  if (p_2d.Count() < 2) return;
  for (int r = 0; r < p_2d.Count(); ++r) {
    for (int i = r + 1; i < p_2d.Count();) {
      if (memePoint2d(p_2d[i], p_2d[r])) {
        p_2d.supprimer_element(i);
        p_3d.supprimer_element(i);
      } else {
        ++i;
      }
    }
  }
}

void rognerReplisExtremites(t_polygone_2d& p_2d, t_polygone_3d& p_3d) {
  const int n = p_2d.Count();
  if (n < 3) return;
  const int m = (n == 4 || n == 5) ? 2 : static_cast<int>(std::lround(n / 3.0));
  const auto pli = [&](int i) {
    const float a = angleVecteurs2d(moins2(p_2d[i - 1], p_2d[i]), moins2(p_2d[i + 1], p_2d[i]));
    return std::fabs(a) < std::numbers::pi_v<float> / 2.0f;
  };
  int debut = -1;
  for (int i = 1; i <= m - 1 && i <= n - 2; ++i) {
    if (pli(i)) debut = i;
  }
  int fin = n;
  const int bas = (n == 4 || n == 5) ? n - 2 : n - m;
  for (int i = n - 2; i >= std::max(bas, 1); --i) {
    if (pli(i)) fin = i;
  }
  // The tail first: its indices are the higher ones.
  for (int i = n - 1; i >= std::max(fin, debut + 1); --i) {
    p_2d.supprimer_element(i);
    p_3d.supprimer_element(i);
  }
  for (int i = std::min(debut, p_2d.Count() - 1); i >= 0; --i) {
    p_2d.supprimer_element(i);
    p_3d.supprimer_element(i);
  }
}

namespace {

struct t_croisement {
  t_vect2 point;
  int segment;  // zone outline segment
  int ligne;    // line segment (-1 before the first point)
  int trouve;   // the outline segment it was found on
};

// The crossing prolonging the line's end p_bout away from its nearest
// distinct point; false when the prolongation does not meet the outline
// twice.
bool prolonger(const t_polygone_2d& L, const t_polygone_2d& Z, bool p_debut, t_croisement& p_x) {
  const int n = L.Count();
  const int bout = p_debut ? 0 : n - 1;
  const int pas = p_debut ? 1 : -1;
  for (int j = bout + pas; j >= 0 && j < n; j += pas) {
    if (distance2dCarre(L[bout], L[j]) < 1e-10f) continue;
    t_res_idpoly res;
    intersectionDroitePolygone(Z, L[bout], moins2(L[bout], L[j]), res);
    if (res.nombre != 2) return false;
    p_x = {res.point[1], res.indice[1], p_debut ? -1 : n - 1, res.indice[1]};
    return true;
  }
  return false;
}

// The 3D point of outline segment a at its plane point p.
t_vect3 surContour(const t_contourReference& Z, int a, const t_vect2& p) {
  const int b = a + 1 < Z.projete.Count() ? a + 1 : 0;
  return interpolerSegment3dSelon2d(Z.projete[a], Z.projete[b], p, Z.polygone[a], Z.polygone[b]);
}

// Where segments a and b of space pass nearest each other, or cross seen
// along p_vue when given: the parameters along each, false when they run
// near parallel.
bool auPlusPres(const t_vect3& A0, const t_vect3& A1, const t_vect3& B0, const t_vect3& B1, double& p_a,
                double& p_b, const t_vect3* p_vue = nullptr) {
  double u[3] = {A1.x - A0.x, A1.y - A0.y, A1.z - A0.z};
  double v[3] = {B1.x - B0.x, B1.y - B0.y, B1.z - B0.z};
  double r[3] = {A0.x - B0.x, A0.y - B0.y, A0.z - B0.z};
  const auto scal = [](const double* x, const double* y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; };
  if (p_vue != nullptr) {
    const double m[3] = {p_vue->x, p_vue->y, p_vue->z};
    const double mm = scal(m, m);
    if (!(mm > 0.0)) return false;
    for (double* x : {u, v, r}) {
      const double k = scal(x, m) / mm;
      for (int i = 0; i < 3; ++i) x[i] -= k * m[i];
    }
  }
  const double uu = scal(u, u), uv = scal(u, v), vv = scal(v, v), ur = scal(u, r), vr = scal(v, r);
  const double det = uu * vv - uv * uv;
  if (!(det > 1e-12 * uu * vv)) return false;
  p_a = (uv * vr - vv * ur) / det;
  p_b = (uu * vr - uv * ur) / det;
  return true;
}

// The 3D point of a crossing: where the line's segment and the outline's
// pass nearest each other in space, not under the plane crossing. The zone
// plane leans on the mould's normal, more the further from its middle, so
// that the step between the line and the outline's chord moves the plane
// crossing along both, the more the flatter they meet. On the line where
// it reaches the outline; on the outline where the line was prolonged to
// it, having no point of its own there (on the outline's chord under the
// plane crossing when the two run near parallel in space). Given the
// mould's normal there (p_vue), where they cross seen along it: the
// outline's chord sags under the mould between its points, and two lines
// meeting at a slant pass nearest each other a step along from where the
// one on the mould crosses the other (0.1 mm at 35 degrees to a foot
// sampled every 0.2 m).
t_vect3 croisementAuPlusPres(const t_polygone_2d& L, const t_polygone_3d& L3, const t_contourReference& Z,
                             const t_croisement& c, const t_vect3* p_vue = nullptr, double p_marge = 0.0) {
  const int n = L.Count();
  const bool prolonge = c.ligne < 0 || c.ligne + 1 >= n;
  const int a = c.ligne < 0 ? 0 : prolonge ? n - 2 : c.ligne;
  const int o = c.trouve;
  const t_vect3& O0 = Z.polygone[o];
  const t_vect3& O1 = Z.polygone[o + 1 < Z.polygone.Count() ? o + 1 : 0];
  double tl = 0.0, to = 0.0;
  const bool net = auPlusPres(L3[a], L3[a + 1], O0, O1, tl, to, p_vue);
  if (prolonge) return net ? interpolerEtendu(O0, O1, std::clamp(to, 0.0, 1.0)) : surContour(Z, o, c.point);
  if (net && tl >= -p_marge && tl <= 1.0 + p_marge) return interpolerEtendu(L3[a], L3[a + 1], std::clamp(tl, 0.0, 1.0));
  return interpolerSegment3dSelon2d(L[a], L[a + 1], c.point, L3[a], L3[a + 1]);
}

// The mould's normal under the line at crossing c; false off the mould.
bool normaleSous(const t_polygone_2d& L, const t_polygone_3d& L3, const t_contourReference& Z,
                 const t_croisement& c, t_zoneRecou& p_zone, t_vect3& p_normale) {
  const int n = L.Count();
  const bool prolonge = c.ligne < 0 || c.ligne + 1 >= n;
  const t_vect3 P = prolonge ? surContour(Z, c.trouve, c.point)
                             : interpolerSegment3dSelon2d(L[c.ligne], L[c.ligne + 1], c.point, L3[c.ligne],
                                                          L3[c.ligne + 1]);
  bool dehors = false;
  ptr_triangleSurface T = nullptr;
  p_zone.moule->Point_Surface(P, p_zone.plan.GetPlanRef_Normale(), dehors, T);
  if (dehors || T == nullptr || !(normeVect3Carre(T->normal) > 0.0f)) return false;
  p_normale = p_zone.regles >= t_reglesPose::du18122026bis ? normaleLissee(*T, P) : T->normal;
  return true;
}

// An end of the line that stops inside the zone outline is prolonged on
// the mould, straightest over its facets, until it crosses the outline: a
// straight prolongation leaves a curved mould (a seam across a cylinder's
// axis), and where it meets the outline at a slant the step under it moves
// the crossing along the outline many times over (2.7 mm at 10 degrees).
// What crosses the outline is then the line's own, and clipped as such.
void prolongerSurMoule(t_polygone_2d& L, t_polygone_3d& L3, t_zoneRecou& p_zone, const t_polyIndexe& I,
                       const std::array<t_surface_trov::t_boutRecouvrement, 2>& p_bouts) {
  const t_polygone_2d& Z = p_zone.contour.projete;
  float diametre = -1.0f;
  for (const bool debut : {true, false}) {
    const int n = L.Count();
    const int bout = debut ? 0 : n - 1;
    if (!I.est_interieur(L[bout])) continue;
    if (diametre < 0.0f) {
      diametre = 0.0f;
      for (int i = 1; i < Z.Count(); ++i) diametre = std::max(diametre, distance2d(Z[0], Z[i]));
    }
    // An end on the mould with the seam's way carried to it goes on from
    // there; another along its last step.
    const t_surface_trov::t_boutRecouvrement& b = p_bouts[debut ? 0 : 1];
    const bool porte = p_zone.regles >= t_reglesPose::du18122026ter && b.triangle != nullptr && b.point == L3[bout];
    ptr_triangleSurface T = b.triangle;
    t_vect3 P = b.point, voie = b.voie;
    if (!porte) {
      int j = bout + (debut ? 1 : -1);
      while (j >= 0 && j < n && distance3dCarre(L3[bout], L3[j]) < 1e-10f) j += debut ? 1 : -1;
      if (j < 0 || j >= n) continue;
      voie = difference3d(L3[j], L3[bout]);
      bool dehors = false;
      T = nullptr;
      P = p_zone.moule->Point_Surface(L3[bout], p_zone.plan.GetPlanRef_Normale(), dehors, T);
      if (dehors || T == nullptr) continue;
    }
    if (!porte && p_zone.regles >= t_reglesPose::du18122026bis) {
      // The line's end a step off a curved mould goes onto it along the
      // mould's normal: along the zone plane's it lands aside.
      bool hors = false;
      ptr_triangleSurface U = nullptr;
      const t_vect3 R = p_zone.moule->Point_Surface(L3[bout], normaleLissee(*T, P), hors, U);
      if (!hors && U != nullptr) P = R, T = U;
    }
    // Twice across the zone at most: it crosses the outline before.
    const t_polygone_3d suite = p_zone.moule->prolongerSurSurface(T, P, voie, 2.0f * diametre + 1.0f);
    const t_polygone_2d suite2d = p_zone.plan.Projeter_Poly3d_Sur_PlanRef(suite);
    t_polygone_2d chemin;
    chemin.Ajouter(L[bout]);
    for (int i = 0; i < suite2d.Count(); ++i) chemin.Ajouter(suite2d[i]);
    t_liste_indice segZone, segChemin;
    t_liste_vect2 points;
    intersectionsPolyPolyIndexees(I, chemin, segZone, points, segChemin);
    if (points.Count() == 0) continue;
    int premier = segChemin[0];
    for (int k = 1; k < segChemin.Count(); ++k) premier = std::min(premier, segChemin[k]);
    // Up to the point past the first crossing.
    for (int i = 0; i <= premier && i < suite.Count(); ++i) {
      if (debut) {
        L.inserer(suite2d[i], 0);
        L3.inserer(suite[i], 0);
      } else {
        L.Ajouter(suite2d[i]);
        L3.ajouter(suite[i]);
      }
    }
  }
}

// Whether p lies inside outline Z (indexed by I) by tol or more (or by
// a distance that is not a number). The outline's segments whose boxes
// stay clear of p by far more than the rounding of a distance lie further
// than tol: only the others are measured.
bool dansZoneDe(const t_polyIndexe& I, const t_polygone_2d& Z, const t_vect2& p, float tol) {
  const int m = Z.Count();
  if (m < 2 || !I.est_interieur(p)) return false;
  float d = distancePointSegment2d(p, Z[m - 1], Z[0]);
  const float marge = 4.0f * tol + 1e-5f * (1.0f + std::max(std::fabs(p.x), std::fabs(p.y)));
  for (const int k : I.segmentsDans(boiteSegment(p, p, marge))) {
    d = std::min(d, distancePointSegment2d(p, Z[k], Z[k + 1]));
  }
  return !(d < tol);
}

// A line that nowhere enters the zone by more than float noise, at its
// points and between the crossings it makes: an overlap reaching just to
// the border lies along it, and crosses it wherever the rounding of the
// walk put it (a corner on the foot on reopen). A quarter of what puts a
// walk's end on the border, that seams a round hundredth of a millimetre
// off touching lie clear of it.
bool horsDeZone(const t_polygone_2d& L, const t_polyIndexe& I, const t_polygone_2d& Z,
                const t_liste_vect2& p_croisements) {
  constexpr float tol = kSurBord / 4.0f;
  // A line inside the zone is deepest about its middle: asked first.
  if (L.Count() > 2 && dansZoneDe(I, Z, L[L.Count() / 2], tol)) return false;
  for (int i = 0; i < L.Count(); ++i) {
    if (dansZoneDe(I, Z, L[i], tol)) return false;
  }
  for (int k = 0; k + 1 < p_croisements.Count(); ++k) {
    if (dansZoneDe(I, Z, milieu2d(p_croisements[k], p_croisements[k + 1]), tol)) return false;
  }
  return true;
}

}  // namespace

const t_polyIndexe& t_indexContour::pour(const t_polygone_2d& p_contour) {
  // The same bits: a zero's sign or a not-a-number's may change an answer.
  const auto memes = [&p_contour](const t_polygone_2d& p_points) {
    return p_points.Count() == p_contour.Count() &&
           (p_points.Count() == 0 ||
            std::memcmp(&*p_points.begin(), &*p_contour.begin(), sizeof(t_vect2) * p_points.Count()) == 0);
  };
  if (index_ == nullptr || !memes(index_->points)) index_ = std::make_unique<t_index>(p_contour);
  return index_->index;
}

void decouperRecouvrementParContourZone(t_ligneRecou& p_l, int s, int e, bool p_d, t_zoneRecou& p_zone) {
  retirerPointsRepetes(p_l.l2d, p_l.l3d);
  rognerReplisExtremites(p_l.l2d, p_l.l3d);
  p_l.nbTete = 0;
  p_l.indiceQueue = 0;
  p_l.coins.vider();
  p_l.coinsRecou.vider();
  if (p_l.l2d.Count() < 2) return;
  const t_contourReference& Z = p_zone.contour;
  if (p_zone.index == nullptr) p_zone.index = std::make_shared<t_indexContour>();
  const t_polyIndexe& I = p_zone.index->pour(Z.projete);
  if (!p_zone.plate && p_zone.moule != nullptr && p_zone.regles >= t_reglesPose::du18122026) {
    prolongerSurMoule(p_l.l2d, p_l.l3d, p_zone, I, p_l.bouts);
  }
  const t_polygone_2d& L = p_l.l2d;

  t_liste_indice segZone;
  t_liste_vect2 points;
  t_liste_indice segLigne;
  std::vector<t_croisement> X;
  intersectionsPolyPolyIndexees(I, L, segZone, points, segLigne);
  // Off the zone, it crosses none of it: the panel takes the outline.
  const bool horsZone = p_zone.regles >= t_reglesPose::du18122026 && horsDeZone(L, I, Z.projete, points);
  if (horsZone) points = t_liste_vect2();
  for (int k = 0; k < points.Count(); ++k) X.push_back({points[k], segZone[k], segLigne[k], segZone[k]});
  t_croisement x{};
  if (!horsZone && I.est_interieur(L[0]) && prolonger(L, Z.projete, true, x)) X.insert(X.begin(), x);
  if (!horsZone && I.est_interieur(L[L.Count() - 1]) && prolonger(L, Z.projete, false, x)) X.push_back(x);

  // Crossings off the neighbour's stretch of outline are taken as lying on it.
  for (std::size_t k = 0; k < X.size(); ++k) {
    const int i = X[k].segment;
    if (i == s || i == e || Z.projete.IsEntreIndice(i, s, e, p_d)) continue;
    X[k].segment = k == 0 ? s : k + 1 == X.size() ? e : X[k - 1].segment;
  }

  t_ligneRecou r;
  if (X.empty()) {
    parcourirContour(Z, s, e, p_d, r.l2d, r.l3d, r.coins, r.coinsRecou);
    r.indiceQueue = std::max(r.l2d.Count() - 1, 0);
    p_l = std::move(r);
    return;
  }

  // A crossing's 3D point. On the mould it is the line's own point where it
  // passes the outline, carried onto the mould: the zone outline's chord
  // under the same plane point lies a step aside, and the panel's side
  // would turn there, the more the nearer the mould's triangles sampled the
  // seam to it. Where the line was prolonged to the outline it has no point
  // of its own: the outline's, carried. In a split zone it lies on the
  // outline, the first of each pair carried.
  // By the first rules a zone on the mould takes its crossings as a split
  // zone does.
  const bool commeRefendue = p_zone.plate || p_zone.regles == t_reglesPose::premieres;
  const auto ajouterCroisement = [&](const t_croisement& c, bool p_premier) {
    t_vect3 P;
    bool vue = false;
    if (commeRefendue) {
      P = surContour(Z, c.segment, c.point);
    } else {
      t_vect3 normale;
      vue = p_zone.regles >= t_reglesPose::du18122026 && p_zone.moule != nullptr &&
            normaleSous(L, p_l.l3d, Z, c, p_zone, normale);
      // By the third revision a crossing at a point of the line (the line
      // put on the mould's border, then a step past it) is that point, not
      // the plane crossing under it when rounding puts it a hair outside.
      const double marge = p_zone.regles >= t_reglesPose::du18122026ter ? 1e-6 : 0.0;
      P = croisementAuPlusPres(L, p_l.l3d, Z, c, vue ? &normale : nullptr, marge);
    }
    if (!commeRefendue || p_premier) {
      bool dehors = false;
      ptr_triangleSurface T = nullptr;
      t_vect3 Q = p_zone.noeud.Point3d_To_Surface_WithLocalNormalVect(P, dehors, T);
      if (!dehors && T != nullptr && vue && p_zone.regles >= t_reglesPose::du18122026bis) {
        // Carried along the smooth normal it was seen along: along a
        // facet's, a point under the chord between facets moves aside.
        bool hors = false;
        ptr_triangleSurface U = nullptr;
        const t_vect3 R = p_zone.moule->Point_Surface(P, normaleLissee(*T, Q), hors, U);
        if (!hors) Q = R;
      }
      if (!dehors) P = Q;
    }
    r.l2d.Ajouter(c.point);
    r.l3d.ajouter(P);
  };

  parcourirContour(Z, s, X.front().segment, p_d, r.l2d, r.l3d, r.coins, r.coinsRecou);
  r.nbTete = r.l2d.Count();
  ajouterCroisement(X.front(), true);
  r.coinsRecou.ajouter(r.l2d.Count() - 1);
  for (std::size_t k = 1; k < X.size(); ++k) {
    for (int j = X[k - 1].ligne + 1; j <= X[k].ligne && j < L.Count(); ++j) {
      r.l2d.Ajouter(L[j]);
      r.l3d.ajouter(p_l.l3d[j]);
    }
    ajouterCroisement(X[k], k % 2 == 0);
  }
  r.indiceQueue = r.l2d.Count() - 1;
  if (X.size() > 1) r.coinsRecou.ajouter(r.indiceQueue);
  parcourirContour(Z, X.back().segment, e, p_d, r.l2d, r.l3d, r.coins, r.coinsRecou);
  p_l = std::move(r);
}

void appliquerRecouvrementsCoutures(t_contourPiece& p, bool p_d, const std::vector<t_coutureBordante>& p_coutures,
                                    t_zoneRecou& p_zone) {
  for (std::size_t k = 0; k < p_coutures.size(); ++k) {
    t_couture& posee = *p_coutures[k].couture;
    const bool sens = p_coutures[k].sens;
    const float w = posee.Getrecouvrement() / 2.0f;
    if (!(w > 0.0f)) continue;
    std::unique_ptr<t_couture> relue;
    if (!p_zone.plate && p_zone.moule != nullptr && posee.CoutureDansPlanProjection()) relue = commeRelue(posee);
    t_couture& couture = relue ? *relue : posee;
    const int ik = static_cast<int>(k);
    const t_polygone_3d& Q3 = couture.Getpolygone3d();
    if (Q3.Count() < 2) continue;
    const t_polygone_2d Q2 = p_zone.plan.Projeter_Poly3d_Sur_PlanRef(Q3);
    const bool gauche = coteGaucheDansPiece(Q2, p.contour2d, w, p_zone.contour.projete);

    t_ligneRecou l;
    if (p_zone.plate) {
      t_polygone_2d plat;
      plat.CopyFromPoly3D(Q3);
      t_polygone_2d parallele;
      plat.RecupererPolyRecouvrement(w, !gauche, &parallele);
      if (!sens) parallele.inverser();
      for (int i = 0; i < parallele.Count(); ++i) l.l3d.ajouter({parallele[i].x, parallele[i].y, 0.0f});
    } else if (p_zone.moule != nullptr) {
      // The mould lays the line on the side of tangent x its normal: the
      // right in the zone plane only when its normal agrees with the plane's.
      const ptr_triangleSurface T = couture.refTriangleSurface(Q3.Count() / 2);
      const bool normaleInverse =
          T != nullptr && produitScalaire3d(T->normal, p_zone.plan.GetPlanRef_Normale()) < 0.0f;
      const bool bis = p_zone.regles >= t_reglesPose::du18122026bis;
      auto* bouts = p_zone.regles >= t_reglesPose::du18122026ter ? &l.bouts : nullptr;
      l.l3d = *p_zone.moule->PoserRecouvrementCouture(couture, gauche != normaleInverse, sens, bis, bouts);
      if (p_zone.regles == t_reglesPose::premieres) {
        retirerBoutsRestesSurCouture(l.l3d, Q3, w);
      } else {
        remplacerBoutsSurBord(l.l3d, couture, w, sens, *p_zone.moule, p_zone.plan.GetPlanRef_Normale(),
                              bis ? t_surface_trov::kBoutSansDirection : kSurBord, bouts);
      }
    }
    l.l3d.retirer_doublons();
    l.l2d = p_zone.plan.Projeter_Poly3d_Sur_PlanRef(l.l3d);
    // No line at all: the seam stays where it is rather than vanish.
    if (l.l2d.Count() == 0) continue;
    if (l.l2d.Count() >= 2) decouperRecouvrementParContourZone(l, p.entrees[ik], p.sorties[ik], p_d, p_zone);
    if (l.l2d.Count() == 0) continue;

    const int debut = p.debuts[ik];
    const int fin = p.fins[ik];
    if (!memePoint2d(l.l2d[0], p.contour2d[debut])) {
      l.l2d.inserer(p.contour2d[debut], 0);
      l.l3d.inserer(p.contour3d[debut], 0);
      for (t_liste_indice* li : {&l.coins, &l.coinsRecou}) {
        for (int j = 0; j < li->Count(); ++j) li->SET_element(j, (*li)[j] + 1);
      }
      if (l.nbTete != l.indiceQueue) ++l.nbTete;
      ++l.indiceQueue;
    }
    if (!memePoint2d(l.l2d[l.l2d.Count() - 1], p.contour2d[fin])) {
      l.l2d.Ajouter(p.contour2d[fin]);
      l.l3d.ajouter(p.contour3d[fin]);
    }

    const int supprimes = fin - debut + 1;
    for (int i = fin; i >= debut; --i) {
      p.contour2d.supprimer_element(i);
      p.contour3d.supprimer_element(i);
    }
    for (int i = 0; i < l.l2d.Count(); ++i) {
      p.contour2d.inserer(l.l2d[i], debut + i);
      p.contour3d.inserer(l.l3d[i], debut + i);
    }
    const int delta = l.l2d.Count() - supprimes;

    for (int j = 0; j < p.coins.Count(); ++j) {
      const int c = p.coins[j];
      if (c <= debut || (k == 1 && c - debut <= 1)) continue;
      p.coins.SET_element(j, std::max(c + delta, 0));
    }
    for (int j = 0; j < p.coinsRecou.Count(); ++j) {
      const int c = p.coinsRecou[j];
      if (c > debut) p.coinsRecou.SET_element(j, std::max(c + delta, 0));
    }
    for (int j = 0; j < l.coins.Count(); ++j) p.coins.ajouter(l.coins[j] + debut);
    for (int j = 0; j < l.coinsRecou.Count(); ++j) p.coinsRecou.ajouter(l.coinsRecou[j] + debut);

    p.debuts.SET_element(ik, debut + std::max(l.nbTete, 0));
    p.fins.SET_element(ik, debut + std::max(l.indiceQueue, 0));
    for (int j = ik + 1; j < p.debuts.Count(); ++j) {
      p.debuts.SET_element(j, p.debuts[j] + delta);
      p.fins.SET_element(j, p.fins[j] + delta);
    }
  }
}
