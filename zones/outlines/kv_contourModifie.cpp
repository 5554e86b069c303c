/*
 * Moves the vertices of a projected zone outline according to the modification of the stretch they
 * lie in. contourProjeteModifie finds the two nodes around each vertex and passes the vertex to
 * GetElementsCalculContourProjeteModifie, which offsets it square to the chord between those
 * nodes. Depending on the mode, the offset starts from the vertex or from the mould's geodesic,
 * which the caller keeps for one stretch at a time.
 */
#include "zones/outlines/kv_contourModifie.h"

#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"
#include "surface/patch/UnitInterfaceSurface.h"
#include "surface/ports/InterfaceVoile.h"

#include <string>
#include <vector>

namespace {

// The geodesic of the mould between the two plane points, projected back
// on the plane; none when an end is off the mould or the zone has no mould.
std::optional<t_polygone_2d> geodesiqueProjetee(t_interfaceNoeudZone& p_zone, const t_vect2& A, const t_vect2& B) {
  t_interfacePlanDeCoupe* plan = p_zone.parent();
  t_interfaceVoile* voile = plan != nullptr ? plan->voile() : nullptr;
  t_surface_trov* surface = voile != nullptr ? voile->surface() : nullptr;
  if (surface == nullptr) return std::nullopt;
  // Both flags start as true, so an end counts as off the mould unless the lookup clears its flag.
  bool horsA = true;
  bool horsB = true;
  const t_vect3 A3 = p_zone.Point_PlanRef_To_Surface(A, horsA);
  const t_vect3 B3 = p_zone.Point_PlanRef_To_Surface(B, horsB);
  if (horsA || horsB) return std::nullopt;
  std::vector<ptr_triangleSurface> triangles;
  int methode = 0;
  std::string trace;
  std::unique_ptr<t_polygone_3d> g =
      surface->geodesic(A3, B3, p_zone, triangles, 0.0001f, 30, methode, trace, false, 0);
  if (!g || g->Count() < 2) return std::nullopt;
  t_polygone_2d projetee;
  for (const t_vect3& P : *g) projetee.Ajouter(p_zone.Getcontour().Projeter_Point3d_Sur_PlanRef(P));
  return projetee;
}

}  // namespace

void GetElementsCalculContourProjeteModifie(t_interfaceNoeudZone& p_zone, const t_vect2& p_pointSource,
                                            const t_NoeudModifContour& p_NoeudA,
                                            const t_NoeudModifContour& p_NoeudB,
                                            const t_modifContour& p_ModifContour,
                                            t_geodesiqueTroncon& p_geoProjetee, t_vect2& p_PointRefCalcule,
                                            t_vect2& p_PointModifieCalcule) {
  // Both results start at the source point, so each early return below leaves the vertex where it
  // was.
  p_PointRefCalcule = p_pointSource;
  p_PointModifieCalcule = p_pointSource;
  const t_vect2& A = p_NoeudA.Point2d;
  const t_vect2& B = p_NoeudB.Point2d;
  // Coinciding nodes give no chord to measure along.
  if (egaliteTolerante2d(A, B, 1e-5f)) return;
  const t_vect2 AB = difference2d(A, B);
  const float L = normeVect2(AB);
  const t_vect2 u = multScalaire2d(AB, 1.0f / L);
  const float c = produitScalaire2d(difference2d(A, p_pointSource), u);
  // The depth is a fraction of the chord. For A = (0, 0), B = (10, 0), the point (5, 1) and a
  // depth of 0.1 at 0.5, h is 0.05 and the shift 0.5 along (0, -1), giving (5, 0.5).
  const float h = p_ModifContour.courbe().Creux_a(c / L) / 2.0f;
  t_vect2 n{AB.y, -AB.x};  // the chord turned by -90 degrees
  normerVect2(n);
  const t_vect2 decalage = multScalaire2d(n, h * L);

  if (p_ModifContour.ModeModifContour() == static_cast<int>(t_mode_modif_contour::MODIF_CONTOUR_ENTRE_LATTES)) {
    p_PointModifieCalcule = somme2d(p_pointSource, decalage);
    return;
  }
  if (!p_geoProjetee.calculee) {
    p_geoProjetee.points = geodesiqueProjetee(p_zone, A, B);
    // Set even when no geodesic was found, so a failed computation is not repeated for the other
    // points of the stretch.
    p_geoProjetee.calculee = true;
  }
  if (!p_geoProjetee.points) return;
  t_vect2 S = p_pointSource;
  const t_vect2 pied = somme2d(A, multScalaire2d(AB, c / L));
  t_liste_indice segments;
  t_liste_vect2 rencontres;
  // The line through the point's foot on the chord is cut with the geodesic and the first crossing
  // becomes the new start; with no crossing the source point itself is shifted.
  intersectionsDroitePoly(*p_geoProjetee.points, pied, n, segments, rencontres);
  if (rencontres.Count() > 0) S = rencontres[0];
  p_PointRefCalcule = S;
  p_PointModifieCalcule = somme2d(S, decalage);
}

t_polygone_2d contourProjeteModifie(t_interfaceNoeudZone& p_zone, const t_polygone_2d& p_contourProjete,
                                    const t_liste_NoeudModifContour& p_noeuds, const t_liste_modifContour& p_modifs) {
  t_polygone_2d resultat;
  t_geodesiqueTroncon geodesique;
  int tronconCourant = -1;
  for (int i = 0; i < p_contourProjete.Count(); ++i) {
    t_vect2 sommet = p_contourProjete[i];
    // k becomes the first node at or after vertex i, which needs nodes in increasing order. With
    // nodes at 0, 4 and 9, vertex 4 gives k = 1 and lands on a node, while vertex 6 gives k = 2
    // and lies in stretch 1.
    int k = 0;
    while (k < p_noeuds.Count() && p_noeuds.GetNoeud(k).indicePointAv < i) ++k;
    if (k < p_noeuds.Count() && k > 0) {
      const t_NoeudModifContour& B = p_noeuds.GetNoeud(k);
      const t_NoeudModifContour& A = p_noeuds.GetNoeud(k - 1);
      if (B.indicePointAv == i) {
        sommet = B.Point2d;
      } else if (A.indicePointAv != i && k - 1 < p_modifs.Count() && p_modifs.GetModifContour(k - 1).Active()) {
        // A stretch has no modification in a zone whose plan keeps none.
        if (tronconCourant != k - 1) {
          // The kept geodesic belongs to the previous pair of nodes; without this reset the new
          // stretch would be measured from the wrong curve.
          geodesique = {};
          tronconCourant = k - 1;
        }
        t_vect2 reference;
        GetElementsCalculContourProjeteModifie(p_zone, p_contourProjete[i], A, B, p_modifs.GetModifContour(k - 1),
                                               geodesique, reference, sommet);
      }
    }
    resultat.Ajouter(sommet);
  }
  return resultat;
}
