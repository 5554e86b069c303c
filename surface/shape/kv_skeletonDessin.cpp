// Display meshes of the shape definition and its cut sections.

#include "surface/shape/kv_skeleton.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/vectors/VectorMath.h"
#include "geometry/curves/kv_CourbeCubik.h"
#include "scene/objects/kv_objetsBase.h"
#include "surface/triangles/VecteursDouble.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace {

// The skeleton colour as material components.
struct t_composantes {
  float r, g, b;
};

// Channels are divided by 255, so 0 to 255 becomes 0 to 1: a red of 51 gives 0.2.
t_composantes composantes(const t_coulRGB& c) { return {c.R / 255.0f, c.G / 255.0f, c.B / 255.0f}; }

// The colour fills the first two colour triples and the remaining triples stay zero, so the
// element shows in one flat colour, with p_alpha repeated beside the first three.
void matiere(t_element3D& e, const t_composantes& c, float p_alpha) {
  e.SetMatiere(c.r, c.g, c.b, p_alpha, c.r, c.g, c.b, p_alpha, 0, 0, 0, p_alpha, 0, 0, 0, 0);
}

// A group with its material set before any child joins: a group passes its
// material on to the children it holds.
std::unique_ptr<t_elt3d_complexe> nouveauGroupe(const std::string& p_identificateur, const t_coulRGB& p_couleur,
                                                float p_alpha) {
  auto g = std::make_unique<t_elt3d_complexe>();
  g->set_identificateur(p_identificateur);
  matiere(*g, composantes(p_couleur), p_alpha);
  return g;
}

// One polyline through the points, identity placement, centred on the origin.
std::unique_ptr<t_3dFilaire> polyligne(const std::string& p_identificateur, const std::string& p_genre,
                                       const t_liste_vect3& p_points, const t_coulRGB& p_couleur) {
  // The mesh starts empty, so node i is point i and the single index list 0, 1, 2... draws one
  // open line in the order of the points. An empty point list gives an empty index list.
  auto m = std::make_unique<t_3dFilaire>();
  m->set_identificateur(p_identificateur);
  m->set_genre(p_genre);
  m->set_couleur(p_couleur);
  m->set_position(matriceTranslation(t_vect3{}));
  m->set_centre_local({0, 0, 0});
  std::vector<std::int32_t> indices;
  for (int i = 0; i < p_points.Count(); ++i) {
    m->Allouer_Noeud(p_points[i]);
    indices.push_back(i);
  }
  m->Allouer_maille(indices);
  return m;
}

// Q, the foot of P on the line through the polyline's ends (its first point
// when both ends meet).
t_vect3 piedSurCorde(const t_vect3& P, const t_polygone_3d& p_poly) {
  const t_vect3& A = p_poly[0];
  return projectionPointDroite3d(P, A, difference3d(A, p_poly[p_poly.Count() - 1]));
}

// A copy of every polyline with each point P moved to P + p_facteur (P - Q).
t_liste_polygone_3d eloignerDesCordes(const t_liste_polygone_3d& p_liste, float p_facteur) {
  t_liste_polygone_3d resultat;
  for (int k = 0; k < p_liste.Count(); ++k) {
    const t_polygone_3d& poly = p_liste.GET_element(k);
    auto copie = std::make_unique<t_polygone_3d>();
    for (const t_vect3& P : poly) {
      // The offset from the chord is scaled by 1 + p_facteur: a point 0.2 off its chord ends 0.4
      // off with a factor of 1. The two ends lie on the chord and so stay in place. An empty
      // polyline never reaches piedSurCorde, which reads its first and last points.
      copie->ajouter(somme3d(P, multScalaire3d(difference3d(piedSurCorde(P, poly), P), p_facteur)));
    }
    resultat.ajouter(std::move(copie));
  }
  return resultat;
}

// Whether the projection X lies in its triangle itself: the mould's search falls back on the plane of the nearest
// triangle when the line misses every one, and such a point is off the
// mould.
bool dansTriangle(const t_vect3& X, const t_triangleSurface& t) {
  const vd::V3 K0 = vd::d3(*t.vertex[0]), e1 = vd::d3(*t.vertex[1]) - K0, e2 = vd::d3(*t.vertex[2]) - K0;
  const vd::V3 q = vd::d3(X) - K0, n = vd::cross(e1, e2);
  const double nn = vd::dot(n, n);
  // A triangle without area has a zero normal; leaving here avoids the division by nn and counts
  // the point as outside.
  if (nn <= 0) return false;
  // b1 and b2 are the weights of X along e1 and e2, and X is inside when both are at least 0 and
  // their sum is at most 1. With e1 = (2,0,0), e2 = (0,2,0) and q = (0.5,1,0), n is (0,0,4) and nn
  // is 16, giving b1 = 4/16 = 0.25 and b2 = 8/16 = 0.5: inside, as the sum is 0.75.
  const double b1 = vd::dot(vd::cross(q, e2), n) / nn, b2 = vd::dot(vd::cross(e1, q), n) / nn;
  // Rounding of a hit on an edge or a corner.
  const double marge = 1e-4;
  return b1 >= -marge && b2 >= -marge && b1 + b2 <= 1 + marge;
}

std::unique_ptr<t_elt3d_complexe> maillageCoupes(const t_liste_polygone_3d& p_courbes, const t_coulRGB& p_couleur) {
  auto g = nouveauGroupe("MaillageCoupes", p_couleur, 0.7f);
  const t_composantes c = composantes(p_couleur);
  for (int k = 0; k < p_courbes.Count(); ++k) {
    auto m = polyligne("MaillageCoupes_" + std::to_string(k), "MaillageCoupes", p_courbes.GET_element(k), p_couleur);
    // Each line gets its own material, with alpha 0.5 against the group's 0.7. The group's
    // material must already be set at this point, since setting it later would pass it on over
    // this one.
    m->SetMatiere(c.r, c.g, c.b, 0.5f, c.r, c.g, c.b, 0.5f, 0.1f, 0.1f, 0.1f, 0.8f, 0, 0, 0, 0);
    g->ajouter_element(std::move(m));
  }
  return g;
}

// The derivative curves moved p_longueur away from their chords. A point on
// its chord has no side to move to and stays: within rounding of the chord
// the side would be noise, and the point would jump the whole length any
// way.
t_liste_polygone_3d deriveesAffichees(const t_liste_polygone_3d& p_derivees, float p_longueur) {
  t_liste_polygone_3d resultat;
  for (int k = 0; k < p_derivees.Count(); ++k) {
    const t_polygone_3d& poly = p_derivees.GET_element(k);
    // The threshold follows the chord length, so it works at any model size: a chord of 10 gives
    // 1e-4. Reading poly[0] here needs at least one point, which holds for lists from
    // deriverCoupes because it drops polylines shorter than two points.
    const float seuil = 1e-5f * distance3d(poly[0], poly[poly.Count() - 1]);
    auto copie = std::make_unique<t_polygone_3d>();
    for (int j = 0; j < poly.Count(); ++j) {
      const t_vect3& P = poly[j];
      t_vect3 direction = difference3d(piedSurCorde(P, poly), P);
      // normerVect3 turns direction into a unit vector and returns the length it had, so one call
      // serves both the test and the move. The comparison includes equality so that a closed
      // polyline, whose threshold is 0, still catches a zero offset.
      if (normerVect3(direction) <= seuil) direction = {0, 0, 0};
      copie->ajouter(somme3d(P, multScalaire3d(direction, p_longueur)));
    }
    resultat.ajouter(std::move(copie));
  }
  return resultat;
}

}  // namespace

// ---------------------------------------------------------------------------
// Display meshes

t_3dFilaire& t_skeleton::Maillage_triangle() {
  // The cached mesh is reused only when both the flag and the pointer are set. Whatever changes
  // the corners or the control sections has to clear the flag, or the old mesh keeps being
  // returned.
  if (f_maillage_triangle_ok && f_maillage_triangle) return *f_maillage_triangle;
  f_maillage_triangle.reset();
  auto m = std::make_unique<t_3dFilaire>();
  m->set_identificateur("MaillageTriangle");
  matiere(*m, composantes(f_couleur_Squelette), 0.7f);
  for (const t_vect3& coin : {f_triangle.ecoute, f_triangle.corne, f_triangle.drisse, f_triangle.amure}) {
    m->Allouer_Noeud(coin);
  }
  // The corners are nodes 0 to 3 in the order added above, and the repeated 0 closes the outline.
  m->Allouer_maille({0, 1, 2, 3, 0});
  for (int k = 0; k < NbSectionsDeControle(); ++k) {
    const t_Profil& s = f_SectionsDeControle.GetProfil(k);
    // Each section adds two nodes after the four corners, so section 0 uses nodes 4 and 5, and
    // section 3 uses 10 and 11. Adding another node before this loop would shift these indices.
    const int premier = 4 + 2 * k;
    m->Allouer_Noeud(s.Point1());
    m->Allouer_Noeud(s.Point2());
    m->Allouer_maille({premier, premier + 1});
  }
  f_maillage_triangle = std::move(m);
  f_maillage_triangle_ok = true;
  return *f_maillage_triangle;
}

t_elt3d_complexe& t_skeleton::Maillage_Squelette() {
  if (f_maillage_Squelette_ok && f_maillage_Squelette) return *f_maillage_Squelette;
  f_maillage_Squelette.reset();
  auto g = nouveauGroupe("MaillageSquelette", f_couleur_Squelette, 1);
  // The group takes ownership of its children, so it receives a copy and the contour keeps its own
  // mesh.
  g->ajouter_element(f_Contour->Maillage_contour().get_copy());
  const t_composantes c = composantes(f_couleur_Squelette);
  for (int k = 0; k < NbSectionsDeControle(); ++k) {
    auto m = polyligne("M_Profils_" + std::to_string(k), "M_Profils",
                       f_SectionsDeControle.GetProfil(k).GetPolygone3d(), f_couleur_Squelette);
    matiere(*m, c, 1);
    g->ajouter_element(std::move(m));
  }
  f_maillage_Squelette = std::move(g);
  f_maillage_Squelette_ok = true;
  return *f_maillage_Squelette;
}

t_elt3d_complexe& t_skeleton::Maillage_SqueletteCMax() {
  if (f_maillage_SqueletteCMax_ok && f_maillage_SqueletteCMax) return *f_maillage_SqueletteCMax;
  f_maillage_SqueletteCMax.reset();
  auto g = nouveauGroupe("MaillageSqueletteCMax", f_couleur_Squelette, 1);
  const t_triangle& T = f_triangle;
  // The marker size is the longest of the four sides divided by 400, so a longest side of 20 gives
  // 0.05. Squared lengths are compared so that a single square root is enough.
  const float arete = std::sqrt(std::max({distance3dCarre(T.amure, T.drisse), distance3dCarre(T.amure, T.ecoute),
                                          distance3dCarre(T.ecoute, T.corne), distance3dCarre(T.drisse, T.corne)})) /
                      400;
  const auto marquer = [&](const t_vect3& p_point) {
    g->ajouter_element(CreerCubeMarqueur(p_point, "MaxCamber", true, f_couleur_Squelette, arete));
  };
  for (int k = 0; k < NbSectionsDeControle(); ++k) {
    const t_Profil& s = f_SectionsDeControle.GetProfil(k);
    // GetPo gives the position along the section and Point_a turns it into the point to mark.
    marquer(s.Point_a(s.GetPo()));
  }
  // The lower edge gets its own marker only when no profile lies below it and the profile-on-edge
  // mode is off. Its position is read from the edge's devers curve, then placed on the edge
  // itself.
  if (!ProfileBasEnDessousBordure() && !f_mode_Profil_Sur_Bordure) {
    marquer(f_Contour->bordure().Point_a(t_courbe_cubik::convertir(f_Contour->bordure().devers())->GetPo()));
  }
  if (!f_mode_Profil_Sur_Corne) {
    marquer(f_Contour->corne().Point_a(t_courbe_cubik::convertir(f_Contour->corne().devers())->GetPo()));
  }
  f_maillage_SqueletteCMax = std::move(g);
  f_maillage_SqueletteCMax_ok = true;
  return *f_maillage_SqueletteCMax;
}

// This mesh has no flag of its own: it is rebuilt on each call from the cached display sections.
// The new mesh replaces the held one, so a reference from an earlier call should not be kept.
t_elt3d_complexe& t_skeleton::Maillage_Coupes() {
  f_maillage_Coupes = maillageCoupes(GetCoupesAffichees(), f_couleur_Squelette);
  return *f_maillage_Coupes;
}

t_elt3d_complexe& t_skeleton::Maillage_Coupes_derivee1() {
  f_maillage_Coupes_derivee1 = maillageCoupes(GetCoupesAffichees_derivee1(), f_couleur_Squelette);
  return *f_maillage_Coupes_derivee1;
}

t_elt3d_complexe& t_skeleton::Maillage_Coupes_derivee2() {
  f_maillage_Coupes_derivee2 = maillageCoupes(GetCoupesAffichees_derivee2(), f_couleur_Squelette);
  return *f_maillage_Coupes_derivee2;
}

// ---------------------------------------------------------------------------
// Cut sections

const t_liste_polygone_3d& t_skeleton::GetCoupes() {
  if (f_Coupes_ok) return f_Coupes;
  // Built aside: a cut that throws leaves the list to be computed again.
  t_liste_polygone_3d coupes;
  const std::optional<t_vect3> barycentre =
      f_parent != nullptr ? f_parent->BarycentreCoinsPlanDeLattes() : std::nullopt;
  t_surface_trov* moule = f_parent != nullptr ? f_parent->surface() : nullptr;
  // The cutting plane is horizontal, at z = 0 under the barycentre. It is set even when there is
  // no mould to cut, and it keeps its former values when there is no barycentre. deriverCoupes
  // measures its heights from this plane.
  if (barycentre) {
    f_OriginePlanCoupes = {barycentre->x, barycentre->y, 0};
    f_uPlanCoupes = {1, 0, 0};
    f_vPlanCoupes = {0, 1, 0};
    f_NormPlanCoupes = {0, 0, 1};
  }
  if (barycentre && moule != nullptr && f_ptr_listeDroitesSections != nullptr) {
    // Takes a 2D point of the cutting plane to the mould: u and v are offsets from the barycentre,
    // so (1,-1) with a barycentre at (3,2) becomes (4,1,0), which is then projected along the
    // plane normal. Returns false when the projection misses. dehors starts as true and the
    // triangle as null, so a search that sets neither counts as a miss.
    const auto surLeMoule = [&](const t_vect2& p_uv, t_vect3& p_point, ptr_triangleSurface& p_triangle) {
      const t_vect3 P = somme3d(f_OriginePlanCoupes, somme3d(multScalaire3d(f_uPlanCoupes, p_uv.x),
                                                              multScalaire3d(f_vPlanCoupes, p_uv.y)));
      bool dehors = true;
      p_triangle = nullptr;
      p_point = Point_Surface(P, f_NormPlanCoupes, dehors, p_triangle);
      return !dehors && p_triangle != nullptr && dansTriangle(p_point, *p_triangle);
    };
    for (const t_liste_vect2& droite : *f_ptr_listeDroitesSections) {
      // A line needs its two ends.
      if (droite.Count() < 2) continue;
      t_vect3 debut, fin;
      ptr_triangleSurface tDebut = nullptr, tFin = nullptr;
      // A line with either end off the mould is skipped whole, so section k does not necessarily
      // come from line k of the list.
      if (!surLeMoule(droite[0], debut, tDebut)) continue;
      if (!surLeMoule(droite[1], fin, tFin)) continue;
      coupes.ajouter(moule->getSlice(debut, fin, f_NormPlanCoupes, tDebut, tFin));
    }
  }
  f_Coupes = std::move(coupes);
  // An empty result is cached too, for instance without a parent or a mould, and stays until the
  // flag is cleared.
  f_Coupes_ok = true;
  return f_Coupes;
}

// Replaces each point's height above the cutting plane with a height difference between
// neighbours, keeping its x and y. The result is again a list of polylines over the same plane, so
// passing it back in gives the second derivative. GetCoupes must have set the plane first.
t_liste_polygone_3d t_skeleton::deriverCoupes(const t_liste_polygone_3d& p_coupes) const {
  t_liste_polygone_3d resultat;
  const auto hauteur = [&](const t_vect3& P) {
    return produitScalaire3d(difference3d(f_OriginePlanCoupes, P), f_NormPlanCoupes);
  };
  for (int k = 0; k < p_coupes.Count(); ++k) {
    const t_polygone_3d& poly = p_coupes.GET_element(k);
    const int n = poly.Count();
    if (n < 2) continue;
    auto derivee = std::make_unique<t_polygone_3d>();
    for (int j = 0; j < n; ++j) {
      const t_vect3& P = poly[j];
      const t_vect3 pied = somme3d(P, multScalaire3d(f_NormPlanCoupes, -hauteur(P)));
      // The window runs five points each way and is clamped at the ends. The value is the earlier
      // height minus the later one, not divided by the distance. For heights 0, 1, 2... 10, point
      // 5 gives 0 - 10 = -10 and point 0 gives 0 - 5 = -5.
      const float h5 = hauteur(poly[std::max(j - 5, 0)]);
      const float h6 = hauteur(poly[std::min(j + 5, n - 1)]);
      derivee->ajouter({pied.x, pied.y, h5 - h6});
    }
    resultat.ajouter(std::move(derivee));
  }
  return resultat;
}

const t_liste_polygone_3d& t_skeleton::GetCoupes_derivee1() {
  if (f_Coupes_derivee1_ok) return f_Coupes_derivee1;
  f_Coupes_derivee1 = deriverCoupes(GetCoupes());
  f_Coupes_derivee1_ok = true;
  return f_Coupes_derivee1;
}

const t_liste_polygone_3d& t_skeleton::GetCoupes_derivee2() {
  if (f_Coupes_derivee2_ok) return f_Coupes_derivee2;
  // Going through GetCoupes_derivee1 computes whatever earlier stage is still lacking, down to the
  // sections and their plane.
  f_Coupes_derivee2 = deriverCoupes(GetCoupes_derivee1());
  f_Coupes_derivee2_ok = true;
  return f_Coupes_derivee2;
}

// The scale is applied only to this display copy; GetCoupes and the derivatives work on the
// unscaled sections. A change of f_ScaleCoupes therefore calls for clearing the display flags
// only.
const t_liste_polygone_3d& t_skeleton::GetCoupesAffichees() {
  if (f_CoupesAffichees_ok) return f_CoupesAffichees;
  const t_liste_polygone_3d& coupes = GetCoupes();
  if (f_ScaleCoupes == 0) {
    f_CoupesAffichees = coupes;
  } else {
    // A scale of 0.1 gives a factor of 1, which doubles the distance of each point from its chord.
    f_CoupesAffichees = eloignerDesCordes(coupes, 10 * f_ScaleCoupes);
  }
  f_CoupesAffichees_ok = true;
  return f_CoupesAffichees;
}

const t_liste_polygone_3d& t_skeleton::GetCoupesAffichees_derivee1() {
  if (f_CoupesAffichees_derivee1_ok) return f_CoupesAffichees_derivee1;
  const t_liste_polygone_3d& derivees = GetCoupes_derivee1();
  // Unlike the sections, whose offsets are multiplied, points here move by a fixed length: with
  // amure and drisse 12 apart and a scale of 0.5, a point off its chord moves 6 further out.
  f_CoupesAffichees_derivee1 =
      f_ScaleCoupes == 1 ? derivees
                         : deriveesAffichees(derivees, distance3d(f_triangle.amure, f_triangle.drisse) * f_ScaleCoupes);
  f_CoupesAffichees_derivee1_ok = true;
  return f_CoupesAffichees_derivee1;
}

const t_liste_polygone_3d& t_skeleton::GetCoupesAffichees_derivee2() {
  if (f_CoupesAffichees_derivee2_ok) return f_CoupesAffichees_derivee2;
  const t_liste_polygone_3d& derivees = GetCoupes_derivee2();
  f_CoupesAffichees_derivee2 =
      f_ScaleCoupes == 1 ? derivees
                         : deriveesAffichees(derivees, distance3d(f_triangle.amure, f_triangle.drisse) * f_ScaleCoupes);
  f_CoupesAffichees_derivee2_ok = true;
  return f_CoupesAffichees_derivee2;
}
