/*
 * Turns settings given along a seam into geometry: points on its 3D polyline, flat outlines, and
 * those outlines carried onto the mould. A distance along the seam becomes an anchor through
 * pointADistanceDeveloppee, creer builds a frame on that anchor, and placer then sends 2D points
 * through the frame. Whether f_surface is set in creer decides which of the two searches placer
 * uses from then on. Window and text outlines are built flat, without knowing the frame they will
 * be placed in.
 */
#include "seams/seam/kv_elementsLigne.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "panels/marking/kv_numeros.h"
#include "seams/seam/kv_couture.h"
#include "surface/patch/UnitInterfaceSurface.h"
#include "surface/ports/InterfaceVoile.h"

namespace {

// Squared distance within which the mould's nearest point counts as found.
constexpr float kSeuilSurfaceCarre = 0.5f;

// Null when a link of the zone, plan, sail chain is absent, so callers must test the result before
// use.
t_surface_trov* surfaceDe(t_couture& p_couture) {
  t_interfaceNoeudZone* zone = p_couture.Parent();
  if (zone == nullptr || zone->parent() == nullptr || zone->parent()->voile() == nullptr) return nullptr;
  return zone->parent()->voile()->surface();
}

}  // namespace

std::optional<t_pointSurPolyligne> pointADistanceDeveloppee(const t_polygone_3d& V, float p_s) {
  float parcouru = 0.0f;
  for (int j = 0; j + 1 < V.Count(); ++j) {
    const float l = distance3d(V[j], V[j + 1]);
    // With segments of length 2 and 3 and p_s = 4, the first is passed (2 < 4) and the second
    // reaches 5, giving segment 1 and reste 2. A distance falling exactly on a vertex belongs to
    // the segment ending there, except 0, which gives the start of segment 0.
    if (parcouru + l >= p_s) {
      const float reste = p_s - parcouru;
      const t_vect3 d = unitaire(difference3d(V[j], V[j + 1]));
      return t_pointSurPolyligne{somme3d(V[j], multScalaire3d(d, reste)), j, reste};
    }
    parcouru += l;
  }
  return std::nullopt;
}

t_vect3 pointAChordeDepuisExtremite(const t_polygone_3d& p_poly, bool p_depuisDebut, float p_distance) {
  const int n = p_poly.Count();
  if (n == 0) return {};
  const t_vect3 origine = p_depuisDebut ? p_poly[0] : p_poly[n - 1];
  t_vect3 atteint = origine;
  // Returns an existing vertex, with no interpolation, so the chord may exceed p_distance. A zero
  // or negative distance stops at the origin itself.
  for (int k = 0; k < n; ++k) {
    atteint = p_poly[p_depuisDebut ? k : n - 1 - k];
    if (distance3d(origine, atteint) >= p_distance) break;
  }
  return atteint;
}

bool repereLocalSurface(t_surface_trov& p_surface, const t_vect3& p_normalePlan, const t_vect3& p_ancre,
                        const t_vect3& p_directionSegment, float p_angle, t_vect3& p_t, t_vect3& p_b, t_vect3& p_n) {
  // Drops the triangle remembered from an earlier search, so that this one does not start from it.
  p_surface.resetCurrentTriangle();
  bool manque = true;
  ptr_triangleSurface triangle = nullptr;
  p_surface.Point_SurfaceLePlusProche(p_ancre, p_normalePlan, manque, kSeuilSurfaceCarre, triangle);
  // The three output vectors are still untouched on this exit, which lets creer go on with the
  // plane frame.
  if (manque || triangle == nullptr) return false;
  p_n = unitaire(triangle->normal);
  // n x (d x n) equals d - (n.d) n: the segment direction with its part along the normal removed,
  // hence tangent to the mould at the anchor.
  const t_vect3 a = produitVectoriel3d(p_directionSegment, p_n);
  const t_vect3 t0 = produitVectoriel3d(p_n, a);
  // The rotation turns a point about the axis through the anchor: turn the
  // tip of t0 and take it back to a direction.
  const t_vect3 tip = rotationAutourAxe3d(p_ancre, p_n, somme3d(p_ancre, t0), -p_angle);
  p_t = unitaire(difference3d(p_ancre, tip));
  p_b = unitaire(produitVectoriel3d(p_n, p_t));
  return true;
}

std::optional<t_repereElement> t_repereElement::creer(t_couture& p_couture, float p_position, float p_angle,
                                                      bool p_surfaceSiPossible) {
  t_interfaceNoeudZone* zone = p_couture.Parent();
  t_contour_zone* contour = p_couture.Get_ContourParent();
  if (zone == nullptr || contour == nullptr) return std::nullopt;
  const t_polygone_3d& V = p_couture.Getpolygone3d();
  const std::optional<t_pointSurPolyligne> ancre = pointADistanceDeveloppee(V, p_position);
  if (!ancre) return std::nullopt;
  const int j = ancre->segment;
  t_repereElement r;
  // The frame keeps bare pointers to the zone and the surface, so both must outlive it.
  r.f_zone = zone;
  r.f_ancre = ancre->point;
  // A failed surface search is not an error: f_surface stays null and the code below fills the
  // plane frame instead.
  if (t_surface_trov* surface = surfaceDe(p_couture); p_surfaceSiPossible && surface != nullptr) {
    const t_vect3 d = unitaire(difference3d(V[j], V[j + 1]));
    if (repereLocalSurface(*surface, contour->GetPlanRef_Normale(), r.f_ancre, d, p_angle, r.f_t, r.f_b, r.f_n)) {
      r.f_surface = surface;
      return r;
    }
  }
  r.f_M = contour->Projeter_Point3d_Sur_PlanRef(r.f_ancre);
  // Along the segment's projection: the same direction as from its start
  // to the anchor, and still defined when the anchor is that start.
  const t_vect2 d = unitaire(
      difference2d(contour->Projeter_Point3d_Sur_PlanRef(V[j]), contour->Projeter_Point3d_Sur_PlanRef(V[j + 1])));
  // The angle is negated as in repereLocalSurface, so both frames take p_angle with the same sign
  // convention.
  r.f_u = unitaire(rotation2d(d, -p_angle));
  r.f_v = perpendiculaire2d(r.f_u, true);
  return r;
}

bool t_repereElement::placer(const t_vect2& p, t_vect3& p_resultat, t_vect3* p_normale) const {
  bool manque = true;
  ptr_triangleSurface triangle = nullptr;
  if (f_surface != nullptr) {
    const t_vect3 Q = somme3d(f_ancre, somme3d(multScalaire3d(f_t, p.x), multScalaire3d(f_b, p.y)));
    p_resultat = f_surface->Point_SurfaceLePlusProche(Q, f_n, manque, kSeuilSurfaceCarre, triangle);
  } else {
    const t_vect2 Q = somme2d(f_M, somme2d(multScalaire2d(f_u, p.x), multScalaire2d(f_v, p.y)));
    p_resultat = f_zone->Point_PlanRef_To_Surface(Q, manque, triangle);
  }
  // p_resultat has already been written here, so on false the caller must ignore it; p_normale is
  // left alone.
  if (manque) return false;
  if (p_normale != nullptr) {
    *p_normale = triangle != nullptr ? unitaire(triangle->normal) : f_zone->CalculNormaleLocaleApprox(p_resultat);
  }
  return true;
}

t_polygone_3d t_repereElement::projeterPolygones2dSurSurface(const t_polygone_2d& p_poly, int p_nbMax,
                                                             t_polygone_3d* p_normales) const {
  t_polygone_3d resultat;
  for (int i = 0; i < p_poly.Count() && (p_nbMax < 0 || resultat.Count() < p_nbMax); ++i) {
    t_vect3 P, N;
    // A point that misses is skipped and does not count towards p_nbMax: with a limit of 3 and the
    // second point missing, points 0, 2 and 3 are kept. Result indices therefore need not match
    // those of p_poly. Normals are appended, so they pair with the result only if p_normales comes
    // in empty.
    if (!placer(p_poly[i], P, p_normales != nullptr ? &N : nullptr)) continue;
    resultat.ajouter(P);
    if (p_normales != nullptr) p_normales->ajouter(N);
  }
  return resultat;
}

std::string textePrintedText(int p_typeContenu, const std::string& p_texte, const std::string& p_fichierVoile,
                             double p_date) {
  switch (p_typeContenu) {
    case 0:
      return p_texte;
    case 1:
      return std::filesystem::path(p_fichierVoile).filename().string();
    case 2:
      return dateVersChaine(p_date);
    default:
      return {};
  }
}

t_polygone_2d rectangleFenetreFerme(float p_largeur, float p_hauteur) {
  t_polygone_2d r;
  const float dx = p_largeur / 10.0f, dy = p_hauteur / 10.0f;
  r.Ajouter({0.0f, 0.0f});
  for (int k = 1; k <= 10; ++k) r.Ajouter({k * dx, 0.0f});
  for (int k = 1; k <= 10; ++k) r.Ajouter({p_largeur, k * dy});
  // Starts at 9 because the previous loop already added the corner (p_largeur, p_hauteur); the
  // next loop does likewise for (0, p_hauteur).
  for (int k = 9; k >= 0; --k) r.Ajouter({k * dx, p_hauteur});
  for (int k = 9; k >= 0; --k) r.Ajouter({0.0f, k * dy});
  r.Ajouter({0.0f, 0.0f});
  return r;
}

std::vector<int> stationsTube(int p_nbPoints) {
  std::vector<int> stations;
  if (p_nbPoints <= 0) return stations;
  // The step grows with the count to keep at most 26 stations: 24 points give step 1, and 60 give
  // step 3, that is 0 to 57 plus the last point, 59.
  const int pas = p_nbPoints / 25 + 1;
  for (int i = 0; i < p_nbPoints; i += pas) stations.push_back(i);
  if (stations.back() != p_nbPoints - 1) stations.push_back(p_nbPoints - 1);
  return stations;
}

t_polygone_3d positionsPenons(t_couture& p_couture) {
  const t_reglagesCouture& r = p_couture.reglages();
  const t_polygone_3d& V = p_couture.Getpolygone3d();
  const float T = V.longueur_dev();
  // First distance and spacing each have their own ratio flag, so one may be a fraction of the
  // line and the other a length. On a line of 8, ratios of 0.25 for both put telltales at 2, 4, 6
  // and 8.
  const float premier = r.f_DistPremierPenonIsRatio ? r.f_DistPremierPenon * T : r.f_DistPremierPenon;
  const float espacement = r.f_espacementPenonsIsRatio ? r.f_espacementPenons * T : r.f_espacementPenons;
  t_polygone_3d penons;
  for (int k = 0; k < r.f_NbPenons; ++k) {
    if (const auto p = pointADistanceDeveloppee(V, premier + k * espacement)) penons.ajouter(p->point);
  }
  return penons;
}

t_liste_polygone_2d polylignesPrintedText(t_couture& p_couture) {
  const t_reglagesCouture& r = p_couture.reglages();
  std::string fichier;
  // Without a sail the file name stays empty, so content type 1 then yields no strokes.
  if (t_interfaceNoeudZone* z = p_couture.Parent(); z != nullptr && z->parent() != nullptr && z->parent()->voile()) {
    fichier = z->parent()->voile()->filename();
  }
  const std::string texte = textePrintedText(r.f_PrintedTextContentType, r.f_PrintedTextCustom, fichier, dateDuJour());
  t_liste_polygone_2d traits;
  if (!texte.empty()) texteVersPolylignes(traits, texte, r.f_PrintedTextAlign, r.f_PrintedTextHeight);
  return traits;
}

float tailleSymboleAffichage(t_couture& p_couture) {
  t_interfaceNoeudZone* zone = p_couture.Parent();
  if (zone == nullptr) return 0.0f;
  // Measuring the plan's root rather than the seam's own zone gives seams of one plan the same
  // marker size; a 4 by 10 frame gives 0.025.
  t_interfaceNoeudZone* racine = zone->parent() != nullptr ? zone->parent()->arbre_zones() : nullptr;
  t_contour_zone& contour = (racine != nullptr ? racine : zone)->Getcontour();
  const t_cadre cadre = contour.Getpolygone_projete().cadre();
  return std::max(cadre.largeur, cadre.hauteur) / 400.0f;
}
