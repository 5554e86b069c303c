#pragma once
// The lines of the sail's structural network one at a time: resampling at
// the mesh step, a line end put on another line, the crossings of two
// lines, a batten laid along the line that carries it, and close points
// merged. A line keeps three lists of one length: its points, the mould
// normal at each, and a junction flag each (true where other lines share
// or may share the point, so merging keeps it).
//
// The normal of a point a line gains comes from the caller (the sail's
// mould in the network; a plane in tests).

#include "geometry/polylines3d/kv_polygones3d.h"
#include "geometry/vectors/Kv_decla.h"

#include <functional>
#include <vector>

class t_contour_zone;

struct t_ligneReseau {
  t_polygone_3d points;
  t_polygone_3d normales;
  t_liste_Boolean jonctions;

  int Count() const { return points.Count(); }
};

// The mould normal at a point near the mould.
using t_normaleMoule = std::function<t_vect3(const t_vect3&)>;

// A fresh line over p_points: a normal each from p_normale, its ends
// flagged.
t_ligneReseau ligneFraiche(t_polygone_3d p_points, const t_normaleMoule& p_normale);
// New normals for every point (after a resampling) and fresh flags.
void renouvelerNormalesEtJonctions(t_ligneReseau& p_ligne, const t_normaleMoule& p_normale);

// Resamples in place at step p_pas through a natural spline with free
// ends: round(D / p_pas) even segments in parameter (one at least), then
// each segment halved while its mid-parameter point lies farther than
// C / 300 from it, 25 levels at most. C is the chord, or the developed
// length D when the chord is shorter than the step, so that a closed
// outline (chord 0) is not halved 25 times everywhere. Below two points
// the line stays as it is.
void ReechantillonnerPolyligne(t_polygone_3d& p_ligne, float p_pas);

// Inserts p_point (with p_normale and a true flag) into the line when it
// lies on it: on the segment ahead of or behind its nearest vertex (by the
// line's local direction there), closer than chord / 300 to that segment,
// and either seen across the segment at 180 degrees within 30, or within a
// tenth of that distance of the vertex. Never ahead of the last vertex nor
// behind the first. True when inserted.
bool InsererPointSurLigne(t_ligneReseau& p_ligne, const t_vect3& p_normale, const t_vect3& p_point);
// The other line's first point, then its last, each with its own normal;
// nothing when the other line has fewer than two points.
void InsererExtremitesSurLigne(t_ligneReseau& p_ligne, const t_ligneReseau& p_autre);

// Removes one of each two neighbours closer than sqrt(p_seuilCarre): the
// unflagged one (the second when both or neither are flagged); two flagged
// points both stay unless closer than sqrt(1e-7). Never below two points.
void FusionnerPointsProches(t_ligneReseau& p_ligne, float p_seuilCarre);

// The first line of p_lignes that holds every point of the batten closer
// than p_tolerance; -1 when none.
int TrouverLigneSupportLatte(const t_polygone_3d& p_latte, const std::vector<t_ligneReseau>& p_lignes,
                             float p_tolerance);
// One end of the batten (p_indiceExtremite: its first or last point) made a
// vertex of the line: nothing at the line's ends, the batten's end moved
// onto a vertex within 1e-6, else inserted beside its nearest vertex.
void InsererExtremiteLatteSurLigne(t_ligneReseau& p_ligne, int p_indiceExtremite, t_ligneReseau& p_latte,
                                   const t_normaleMoule& p_normale);
// The batten becomes the stretch of the line between its ends (both made
// vertices first), in the batten's direction, flagged at its ends only.
void ReporterLatteSurLigne(t_ligneReseau& p_ligne, t_ligneReseau& p_latte, const t_normaleMoule& p_normale);

// The 3D crossing point of segment i of A and segment j of B whose plane
// projections A2, B2 cross at X: the mean of the points at X's fractions
// of both segments; one segment's point alone when the other has no length
// in the plane.
t_vect3 PointCroisement3d(const t_polygone_3d& A, const t_polygone_2d& A2, int i, const t_polygone_3d& B,
                          const t_polygone_2d& B2, int j, const t_vect2& X);
// Every crossing of A and B in the reference plane of p_contour, away from
// their ends, becomes a flagged vertex of both at one 3D point. The number
// of crossings inserted.
int InsererCroisements(t_ligneReseau& A, t_ligneReseau& B, t_contour_zone& p_contour, const t_normaleMoule& p_normale);
