// Broadseams: the plane geometry of the gap between two flat edges, and
// the zone's splines of it along its seams and its zone seam, measured on
// panels (or strips) developed on request.
#include "zones/mesh/kv_pinces.h"

#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"
#include "panels/panel/qb_laizes.h"
#include "seams/devlists/kv_BandeEntrePolylignes.h"
#include "seams/flatten/kv_Mizaplat.h"
#include "zones/tree/kv_zones.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Plane geometry

namespace {

t_vect2 gauche(const t_vect2& v) { return {-v.y, v.x}; }

t_vect2 corde(const t_polygone_2d& p) { return difference2d(p[0], p[p.Count() - 1]); }

// The length of a normalised edge: its last point's distance to the origin.
float longueurNormalisee(const t_polygone_2d& p) { return p.Count() == 0 ? 0.0f : normeVect2(p[p.Count() - 1]); }

void retirer(t_polygone_2d& p, int i) { p.supprimer_element(i); }

}  // namespace

t_polygone_2d normaliserBord(const t_polygone_2d& p_bord) {
  t_polygone_2d r;
  if (p_bord.Count() == 0) return r;
  const t_vect2 o = p_bord[0];
  t_vect2 u = p_bord.Count() >= 2 ? corde(p_bord) : t_vect2{1.0f, 0.0f};
  const float n = normeVect2(u);
  u = n > 0.0f ? t_vect2{u.x / n, u.y / n} : t_vect2{1.0f, 0.0f};
  for (const t_vect2& p : p_bord) {
    const t_vect2 q = difference2d(o, p);
    r.Ajouter({q.x * u.x + q.y * u.y, -q.x * u.y + q.y * u.x});
  }
  return r;
}

float ordonneeCroisementUnique(const t_polygone_2d& p_poly, float p_x) {
  int croisements = 0;
  float y = 0.0f;
  for (int i = 0; i + 1 < p_poly.Count(); ++i) {
    const t_vect2 a = p_poly[i], b = p_poly[i + 1];
    // Half-open on each segment's higher end, so that a vertex counts once.
    if (a.x == b.x || p_x < std::min(a.x, b.x) || p_x >= std::max(a.x, b.x)) continue;
    ++croisements;
    y = a.y + (b.y - a.y) * (p_x - a.x) / (b.x - a.x);
  }
  return croisements == 1 ? y : 0.0f;
}

bool NettoyerExtremitesDecalees(const t_polygone_2d& p_bord, t_polygone_2d& O) {
  const int n = O.Count();
  if (n < 5) {
    bool garde = n > 2;
    if (garde) {
      const t_vect2 ch = corde(O);
      const t_vect2 dernierSeg = difference2d(O[n - 2], O[n - 1]);
      const t_vect2 premierSegInverse = difference2d(O[1], O[0]);
      const t_vect2 chInverse{-ch.x, -ch.y};
      garde = produitScalaire2d(ch, dernierSeg) >= 0.0f && produitScalaire2d(chInverse, premierSegInverse) >= 0.0f;
    }
    if (garde) return true;
    if (n > 2) O = p_bord;
    return false;
  }
  const int im = static_cast<int>(std::lround((n - 1) / 2.0));
  const t_vect2 m = O[im];
  // The end runs back towards the middle while its last segment points
  // towards it.
  while (O.Count() - 1 > im) {
    const int k = O.Count();
    const t_vect2 seg = difference2d(O[k - 2], O[k - 1]);
    if (produitScalaire2d(difference2d(m, O[k - 1]), seg) >= 0.0f) break;
    retirer(O, k - 1);
  }
  while (O.Count() > 2) {
    const t_vect2 seg = difference2d(O[1], O[0]);
    if (produitScalaire2d(difference2d(m, O[0]), seg) >= 0.0f) break;
    retirer(O, 1);
  }
  return true;
}

t_polygone_2d ProfilPince(const t_polygone_2d& A, const t_polygone_2d& B, const t_polygone_2d& CA,
                          const t_polygone_2d& CB, const t_vect2& d, float w) {
  t_polygone_2d profil;
  const auto pointSeul = [&profil]() {
    profil.vider();
    profil.Ajouter({0.0f, 0.0f});
    return profil;
  };
  if (A.Count() < 2 || B.Count() < 2) return pointSeul();
  const float L = distance2d(A[0], A[A.Count() - 1]);
  t_polygone_2d pA = A, pB = B;
  if (L > 1e-10f && w / L > 0.0001f) {
    const bool gaucheA = produitScalaire2d(gauche(corde(A)), d) < 0.0f;
    const bool gaucheB = produitScalaire2d(gauche(corde(B)), d) >= 0.0f;
    A.RecupererPolyRecouvrement(w / 2, gaucheA, &pA);
    B.RecupererPolyRecouvrement(w / 2, gaucheB, &pB);
    int i1 = 0, i2 = 0;
    if (NettoyerExtremitesDecalees(A, pA)) pA.LimiterAuContour(CA, i1, i2, false, false, false, false);
    if (NettoyerExtremitesDecalees(B, pB)) pB.LimiterAuContour(CB, i1, i2, false, false, false, false);
  }
  if (pA.Count() < 2 || pB.Count() < 2) return pointSeul();
  pA = normaliserBord(pA);
  pB = normaliserBord(pB);
  const float lA = longueurNormalisee(pA), lB = longueurNormalisee(pB);
  // An edge of no length has no stations to compare.
  if (!(lA > 0.0f) || !(lB > 0.0f)) return pointSeul();
  const float echelle = lA / lB;
  for (int i = 0; i < pB.Count(); ++i) pB.SET_element(i, {pB[i].x * echelle, pB[i].y});
  const float pas = lA / static_cast<float>(kStationsPince - 1);
  profil.Ajouter({0.0f, 0.0f});
  for (int c = 1; c <= kStationsPince - 2; ++c) {
    const float x = static_cast<float>(c) * pas;
    const float yA = ordonneeCroisementUnique(pA, x);
    const float yB = ordonneeCroisementUnique(pB, x);
    const float signe = d.y * (yB - yA) < 0.0f ? -1.0f : 1.0f;
    profil.Ajouter({x, std::fabs(yB - yA) * 1.0f * signe});
  }
  profil.Ajouter({lA, 0.0f});
  return profil;
}

// ---------------------------------------------------------------------------
// The zone's broadseams

namespace {

constexpr float kSeuilPince = kSeuilAngleExtremitesCoutures;
constexpr float kSeuilRedressement = 0.349f;
// Stations of the zone seam's strip profile, and the strip's half-width
// against the zone seam's chord.
constexpr int kIntervallesBande = 10;
constexpr float kDemiLargeurBande = 0.1f;
constexpr int kPointsBande = 50;

// c lies in the cyclic interval from a to b of n indices.
bool IsIndiceEntre(int c, int a, int b, int n) {
  const auto rang = [&](int i) { return ((i - a) % n + n) % n; };
  return rang(c) <= rang(b);
}

// One side of a developed panel along a seam, in the frame of that seam.
struct t_bordPlat {
  t_polygone_2d bord;     // from the seam's first flat point to its last
  t_polygone_2d contour;  // the panel's flat outline
  t_vect2 barycentre{};
  bool aGauche = true;    // the panel lies on the left of its edge (y > 0)
};

void symetrie(t_polygone_2d& p) {
  for (int i = 0; i < p.Count(); ++i) p.SET_element(i, {p[i].x, -p[i].y});
}

// The same panel seen from its other face: mirrored about its edge's chord.
void retourner(t_bordPlat& b) {
  symetrie(b.bord);
  symetrie(b.contour);
  b.barycentre.y = -b.barycentre.y;
  b.aGauche = !b.aGauche;
}

// The panel normalised on one of its seams (lower or upper) and its edge
// along it, walked the way that passes the seam's middle point.
std::optional<t_bordPlat> bordPlat(t_ImageBase L, bool p_bas) {
  const t_indice_points_coutures pc = L.points_coutures();
  const int i1 = p_bas ? pc.point1_bas : pc.point1_haut;
  const int i2 = p_bas ? pc.point2_bas : pc.point2_haut;
  const int im = p_bas ? pc.pointmid_bas : pc.pointmid_haut;
  const int n = L.DerPtContour() + 1;
  if (n < 2 || i1 < 0 || i2 < 0 || im < 0 || i1 >= n || i2 >= n || im >= n || i1 == i2) return std::nullopt;
  L.TranslateOri(i1);
  L.Rotation2pts(i1, i2);
  t_bordPlat r;
  r.barycentre = L.Barycentre();
  r.contour = L.GetPolyContourType1Mode1(nullptr);
  const int pas = IsIndiceEntre(im, i1, i2, n) ? 1 : -1;
  for (int i = i1;; i = ((i + pas) % n + n) % n) {
    r.bord.Ajouter(L.get_XY(i));
    if (i == i2 || r.bord.Count() > n) break;
  }
  // Walked forwards round a counter-clockwise outline (its points keep the
  // panel's order), the edge has the panel on its left.
  double aire = aireSignee2d(std::span<const t_vect2>(r.contour.begin(), r.contour.end()));
  if (aire == 0.0) {
    std::vector<t_vect2> points;
    for (int i = 0; i < n; ++i) points.push_back(L.get_XY(i));
    aire = aireSignee2d(points);
  }
  r.aGauche = (aire > 0.0) == (pas > 0);
  return r;
}

}  // namespace

void t_arbre_zones::calculerSplinesPince() {
  if (TypeDelimitationPanneau() == 1) return;
  const int n = NbCoutures();
  while (f_pinces.f_pince_ok.Count() < n) f_pinces.ajouter();
  std::optional<t_bordPlat> precedent;
  for (int p = 0; p <= n; ++p) {
    std::unique_ptr<t_ImageBase> L;
    if (f_reglages.f_idMaillageUtilisePourCalculPince != 0) {
      L = PanneauDeveloppeSelonCoutures(p, true, nullptr, nullptr);
    } else {
      std::unique_ptr<t_polygone_2d> d;
      std::unique_ptr<t_polygone_3d> d3;
      L = PanneauDeveloppe(p, d, d3, false, true, false, false, nullptr, nullptr, nullptr, nullptr, nullptr, false,
                           nullptr, kSeuilPince, false);
    }
    if (p > 0) {
      const int j = p - 1;
      std::optional<t_bordPlat> bas = L ? bordPlat(*L, true) : std::nullopt;
      auto apres = std::make_unique<T_Spolaire>();
      auto pince = std::make_unique<T_Spolaire>();
      if (bas) {
        apres->RemplirAvec(bas->bord);
        if (precedent) {
          const t_vect2 d = difference2d(precedent->barycentre, bas->barycentre);
          pince->RemplirAvec(ProfilPince(precedent->bord, bas->bord, precedent->contour, bas->contour, d,
                                         GetCouture(j).Getrecouvrement()));
        }
      }
      f_pinces.f_listeSplinePinceApres.SET_element(j, std::move(apres));
      f_pinces.f_listeSplinePince.SET_element(j, std::move(pince));
      f_pinces.f_pince_ok.SET_element(j, true);
    }
    precedent.reset();
    if (p < n) {
      std::optional<t_bordPlat> haut = L ? bordPlat(*L, false) : std::nullopt;
      auto avant = std::make_unique<T_Spolaire>();
      if (haut) avant->RemplirAvec(haut->bord);
      f_pinces.f_listeSplinePinceAvant.SET_element(p, std::move(avant));
      precedent = std::move(haut);
    }
  }
}

t_Spline& t_arbre_zones::GetSplinePince(int p_indiceCouture) {
  if (p_indiceCouture < 0 || p_indiceCouture >= NbCoutures()) {
    throw std::out_of_range("Seam " + std::to_string(p_indiceCouture) + " outside zone \"" + f_identificateur + "\"");
  }
  if (p_indiceCouture >= f_pinces.f_pince_ok.Count() || !f_pinces.f_pince_ok.GET_element(p_indiceCouture)) {
    calculerSplinesPince();
  }
  return f_pinces.f_listeSplinePince.GET_element(p_indiceCouture);
}

void t_arbre_zones::CalcSplinePincePourRedressementCouture(int p_indiceCouture, t_Spline& p_spline,
                                                           t_liste_vect2& p_splinePoles, bool p_panneauAvant) {
  if (TypeDelimitationPanneau() == 1) return;
  const int p = p_panneauAvant ? p_indiceCouture : p_indiceCouture + 1;
  std::unique_ptr<t_polygone_2d> d;
  std::unique_ptr<t_polygone_3d> d3;
  const std::unique_ptr<t_ImageBase> L =
      PanneauDeveloppe(p, d, d3, false, true, false, false, nullptr, nullptr, nullptr, nullptr, nullptr, false,
                       nullptr, kSeuilRedressement, false);
  if (!L) return;
  const std::optional<t_bordPlat> b = bordPlat(*L, !p_panneauAvant);
  if (!b) return;
  const t_polygone_2d bord = normaliserBord(b->bord);
  p_spline.RemplirAvec(bord);
  p_splinePoles.transfererFrom(bord);
}

namespace {

// A seam of a branch ends on the zone seam's polyline away from its ends.
bool ExtremitesSurCoutureFille(t_arbre_zones& z) {
  t_liste_vect3 extremites;
  if (z.branche_a() != nullptr) z.branche_a()->FillListeExtremitesCoutures(extremites);
  if (z.branche_b() != nullptr) z.branche_b()->FillListeExtremitesCoutures(extremites);
  t_couture& c = *z.couture_fille();
  const t_polygone_3d& P = c.Getpolygone3d();
  if (P.Count() < 2) return false;
  const float t = std::max(c.Getrecouvrement(), 0.005f * distance3d(P[0], P[P.Count() - 1]));
  for (const t_vect3& e : extremites) {
    if (P.calculerDistanceMinPtPoly(e) > t) continue;
    int plusProche = 0;
    float meilleur = distance3dCarre(P[0], e);
    for (int i = 1; i < P.Count(); ++i) {
      const float dd = distance3dCarre(P[i], e);
      if (dd < meilleur) meilleur = dd, plusProche = i;
    }
    if (plusProche != 0 && plusProche != P.Count() - 1) return true;
  }
  return false;
}

// The panel of the branch that lies against the zone seam, developed with
// the zone seam as its reference, seen along it.
std::optional<t_bordPlat> DevelopperPanneauCote(t_couture& p_coutureFille, t_arbre_zones& p_branche) {
  const t_polygone_3d& P = p_coutureFille.Getpolygone3d();
  if (P.Count() == 0) return std::nullopt;
  const t_vect3 M = P[std::min(P.Count() - 1, static_cast<int>(std::lround(P.Count() / 2.0)))];
  const float w = p_coutureFille.Getrecouvrement();
  const float pas = w < 0.00001f ? 0.0001f : w / 10.0f;
  const t_vect3 u = unitaire(difference3d(M, p_branche.Getcontour().GetBarycentre_coins()));
  const t_vect3 Q{M.x + u.x * pas, M.y + u.y * pas, M.z + u.z * pas};
  t_arbre_zones* feuille = &p_branche;
  const std::string id = p_branche.Get_Ident_Zone(p_branche.Getcontour().Projeter_Point3d_Sur_PlanRef(Q), true, false);
  if (!id.empty()) {
    t_arbre_zones* trouve = nullptr;
    if (p_branche.rechercher_arbre_par_identificateur(id, trouve) && trouve != nullptr) feuille = trouve;
  }
  const int panneau = feuille->Get_Id_Panneau(feuille->Getcontour().Projeter_Point3d_Sur_PlanRef(Q), nullptr);
  if (panneau < 0) return std::nullopt;
  std::unique_ptr<t_polygone_2d> d;
  std::unique_ptr<t_polygone_3d> d3;
  const std::unique_ptr<t_ImageBase> L =
      feuille->PanneauDeveloppe(panneau, d, d3, false, true, false, false, nullptr, nullptr, nullptr, nullptr, nullptr,
                                false, &p_coutureFille, kSeuilPince, false);
  if (!L) return std::nullopt;
  return bordPlat(*L, true);
}

// A copy of the zone seam laid across the temporary zone on the line
// through p_point along p_dir, its ends at the line's two crossings with the
// outline; the copy keeps the seam's shape (its depth in chord lengths).
// Its 3D polyline resampled by developed length; empty when the line does
// not cross the outline twice.
t_polygone_3d copieSurLigne(t_arbre_zones& z, const t_couture& p_modele, const t_vect2& p_point,
                            const t_vect2& p_dir) {
  t_res_idpoly res;
  intersectionDroitePolygone(z.Getcontour().Getpolygone_projete(), p_point, p_dir, res);
  t_polygone_3d r;
  if (!res.inter_Ok) return r;
  std::unique_ptr<t_couture> c = p_modele.get_copie();
  c->SetParent(&z);
  c->set_p1_p2(res.point[0], res.point[1], res.indice[0], res.indice[1]);
  c->calculerPointsExtremites3D();
  c->AssignerIndicesCoinsAvP1P2();
  // Its constraints are the zone seam's: measured again so that the
  // rebuild keeps the copy where it was laid.
  c->MAJDispoContraintesSelonPositionCourante();
  t_couture* copie = c.get();
  z.ajouter_couture(std::move(c));
  z.invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_ALL);
  z.reconstruireZone(t_type_invalidation::INVALIDE_ALL, false, t_mode_reconstruction::MR_ALL, nullptr);
  r = copie->Getpolygone3d();
  if (r.Count() >= 2) r.RepartirPoints(kPointsBande);
  return r;
}

}  // namespace

const t_Spline& t_arbre_zones::GetSplinePinceCoutureFille() {
  t_Spline& spline = *f_splinePinceCoutureFille;
  spline.vider();
  f_splinePinceCoutureFilleIsApprox = true;
  if (!f_couture_fille) return spline;
  t_couture& cf = *f_couture_fille;
  t_polygone_2d profil;
  if (ExtremitesSurCoutureFille(*this)) {
    const t_vect2 S = vect3VersVect2(cf.Point_a_courbe(0.0f));
    const t_vect2 E = vect3VersVect2(cf.Point_a_courbe(1.0f));
    const float w = kDemiLargeurBande * distance2d(S, E);
    const t_vect2 D = difference2d(S, E);
    const t_vect2 nrm = unitaire(gauche(D));
    // The strips are laid on a zone of their own over the same outline.
    t_arbre_zones tmp(f_contour_zone->coins(), f_contour_zone->indices_coins(), f_contour_zone->polygone(), f_parent);
    const t_polygone_3d haut = copieSurLigne(tmp, cf, {S.x + w * nrm.x, S.y + w * nrm.y}, D);
    const t_polygone_3d milieu = copieSurLigne(tmp, cf, S, D);
    const t_polygone_3d bas = copieSurLigne(tmp, cf, {S.x - w * nrm.x, S.y - w * nrm.y}, D);
    t_polygone_2d l1, l2;
    if (milieu.Count() >= 2 && haut.Count() == milieu.Count() && bas.Count() == milieu.Count()) {
      developperBandeEntreDeuxPolylignes(milieu, haut, l1, false);
      developperBandeEntreDeuxPolylignes(milieu, bas, l2, true);
    }
    if (l1.Count() >= 2 && l2.Count() >= 2) {
      l1 = normaliserBord(l1);
      l2 = normaliserBord(l2);
      const float L = std::max(longueurNormalisee(l1), longueurNormalisee(l2));
      for (int k = 0; k <= kIntervallesBande; ++k) {
        const float x = static_cast<float>(k) * L / kIntervallesBande;
        profil.Ajouter({x, ordonneeCroisementUnique(l1, x) - ordonneeCroisementUnique(l2, x)});
      }
    }
  } else {
    f_splinePinceCoutureFilleIsApprox = false;
    std::optional<t_bordPlat> a, b;
    if (f_brancheA) a = DevelopperPanneauCote(cf, *f_brancheA);
    if (f_brancheB) b = DevelopperPanneauCote(cf, *f_brancheB);
    if (a && b) {
      // Each branch is meshed in its own plane, and a plane facing the
      // other way than its neighbour's lays its panel flat mirrored: both
      // are laid as they meet, A on the left of the seam and B on its right.
      if (!a->aGauche) retourner(*a);
      if (b->aGauche) retourner(*b);
      profil = ProfilPince(a->bord, b->bord, a->contour, b->contour, difference2d(a->barycentre, b->barycentre),
                           cf.Getrecouvrement());
      // Signed as the strips sign it: positive where the two flat edges
      // overlap (a sphere's broadseam), where ProfilPince counts them
      // parting.
      symetrie(profil);
    }
  }
  if (profil.Count() > 0) spline.RemplirAvec(profil);
  return spline;
}
