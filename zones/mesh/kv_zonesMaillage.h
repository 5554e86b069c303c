#pragma once
// The panel mesher: the flattening mesh of one panel or internal patch of a
// leaf zone, appended to a mesh that may already hold other panels.
//
// A panel is meshed as two seam mesh lines (one node per cross line along
// each long side), the cross lines joining their k-th nodes, and two
// extremity mesh lines closing its ends. How the cross lines are laid is the
// zone's mesher method, mesher seam and precision factor. The operations
// read the zone (its plane, mesher settings, plan kind and mould) and change
// only the mesh, the counters and the lists they take by non-const
// reference. All geometry in single precision, plane coordinates of the
// zone's reference plane (its working outline, Getcontour).
//
// The two counters run over the whole mesh: a caller that meshes several
// panels into one mesh passes the same counters for all, so node numbers
// stay valid across panels.

#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/polylines3d/kv_polygones3d.h"
#include "seams/flatten/kv_Mizaplat.h"

#include <cstdint>
#include <optional>

class t_arbre_zones;

// Divisions of a panel for a precision factor: round(|factor| x 40) with
// halves to even, at least 10, made even. None for a factor the zone
// refuses (facteurPrecisionMaillageValide).
std::optional<int> NbDivisionsMaillage(float p_facteur);

// Meshes one panel. The corner lists are read, never changed: the mesher
// works on copies (a tip corner it adds for the end meshing never reaches
// the zone's cached corners). Batten ends that a cell takes are removed from
// p_extremitesLattes. Returns false, the mesh keeping whatever was
// appended, when a shortest-path ordering failed; false with nothing added
// when the zone's precision factor is refused, or the method needs a mesher
// seam the zone does not have.
bool MaillerPanneau(t_arbre_zones& p_zone, t_3dAdevelopper& p_maillage, std::int32_t& pv_compteurExtremites,
                    std::int32_t& pv_compteurCoutures, const t_polygone_2d& p_contour2d,
                    const t_polygone_2d& p_coins2d, const t_polygone_3d& p_contour3d,
                    const t_polygone_3d& p_coins3d, const t_liste_entiers& p_positionsCoutures,
                    const t_liste_entiers& p_positionsVirtuelles, t_polygone_3d& p_extremitesLattes);

// The first step: the seam nodes, the two seam mesh lines, the zone record
// (2) and the overlap row (0, 0). May append tip corners to p_coins2d and
// p_coins3d, which MaillerPanneau_Extremites removes again. False with
// nothing added for a refused precision factor or a missing mesher seam
// (orthogonal and parallel methods); false when a shortest-path ordering
// failed.
bool MaillerPanneau_Coutures(t_arbre_zones& p_zone, t_3dAdevelopper& p_maillage, std::int32_t& pv_compteurCoutures,
                             const t_polygone_2d& p_contour2d, t_polygone_2d& p_coins2d,
                             const t_polygone_3d& p_contour3d, t_polygone_3d& p_coins3d,
                             const t_liste_entiers& p_positionsCoutures,
                             const t_liste_entiers& p_positionsVirtuelles, t_polygone_3d& p_extremitesLattes);

// The second step, on the last two seam mesh lines of the mesh: the end
// nodes, the two extremity mesh lines and, for the seam-to-seam-plus
// method, its two end records (nodes searched from the start values of the
// counters). Trailing corners are removed until the corner lists close
// again. False when a shortest-path ordering failed.
bool MaillerPanneau_Extremites(t_arbre_zones& p_zone, t_3dAdevelopper& p_maillage,
                               std::int32_t& pv_compteurExtremites, std::int32_t& pv_compteurCoutures,
                               t_polygone_2d& p_coins2d, t_polygone_3d& p_coins3d,
                               const t_polygone_3d& p_extremitesLattes, const t_polygone_3d& p_contour3d,
                               std::int32_t p_debutCoutures, std::int32_t p_debutExtremites);

// Internal polylines a single-panel development lays into its mesh
// (defined with it, kv_zonesDeveloppement.cpp). The lists must cover the
// polylines: a type and a first point index per polyline, a normal per
// point; ErreurArbreZones otherwise (a null normal list included).
void verifierPolylignesInternes(const t_liste_polygone_3d& p_listePoly, const t_liste_polygone_3d* p_listePolyNormales,
                                const t_liste_reels& p_listeTypePoly, const t_liste_reels& p_listeIndicePremierPtPoly);
// Each polyline j becomes internal nodes (with its normals) and one red
// internal line "OUTLINE" of no width or prolongation, references of point
// type 3, mode 1, spacing before the polyline's type and after its first
// point index plus the point's rank. The mesh is then told to use the
// outline with margins and the export mode. Checks first, as above.
void ajouterPolylignesInternes(t_3dAdevelopper& p_maillage, const t_liste_polygone_3d& p_listePoly,
                               const t_liste_polygone_3d* p_listePolyNormales, const t_liste_reels& p_listeTypePoly,
                               const t_liste_reels& p_listeIndicePremierPtPoly);
