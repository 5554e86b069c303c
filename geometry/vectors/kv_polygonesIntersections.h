#pragma once
// Intersections of 2D point lists with infinite lines, segments and other
// polylines; projection of a point on a polyline; coordinates of a point in
// the frame of a segment.
//
// Every function reads any point list (t_liste_vect2, so t_polygone_2d too)
// and never changes it. Conventions of geometry/vectors/VectorMath.h: y up,
// cross(a, b) = a.x*b.y - a.y*b.x. Segment i of a polyline runs from point i
// to point i + 1; indices reported are those first points.
//
// Line crossing rule: with c1 = (P(i-1) - M) x D and c2 = (P(i) - M) x D for
// the line through M along D, a segment crosses when c1 > 0 and c2 <= 0, or
// c1 < 0 and c2 >= 0, so a vertex lying on the line counts once, with the
// segment that ends at it.
//
// Failures: a crossing that cannot be computed in floats throws
// Eintersection_droites_paralleles (geometry/vectors/HxDroite2d.h); every other
// outcome is reported through the counts, flags and the index -1.

#include "geometry/vectors/Kv_decla.h"

#include <array>
#include <vector>

// Result of a line or polyline intersection.
struct t_res_idpoly {
  // The intersections retained. Entries a function does not fill keep what
  // the caller put there, unless the function says otherwise.
  std::array<t_vect2, 2> point{};
  // For each point, the index of the first point of the segment holding it.
  std::array<int, 2> indice{};
  // Intersections found (before any reduction to two, unless stated).
  int nombre = 0;
  // Usable: exactly two points retained (and distinct where stated).
  bool inter_Ok = false;
  // A relative position on a segment, or -1 / 0 as each function states.
  float position = 0.0f;
};

// One crossing of a segment or a line with a polyline and the polyline
// segment holding it.
struct t_croisementSegment {
  t_vect2 point;
  int segment = -1;
};

// ---------------------------------------------------------------------------
// Segment frame

// Coordinates (a, b) of P in the frame of the segment A -> B, in segment
// lengths: A is (0, 0), B is (1, 0), and b > 0 on the left of A -> B.
// Throws std::domain_error when A and B coincide (there is no frame).
void coordonneesRelativesSegment(const t_vect2& A, const t_vect2& B, const t_vect2& P, float& a,
                                 float& b);
// The inverse: the point with coordinates (a, b) in the frame of A -> B.
// Coinciding A and B give A.
t_vect2 pointDepuisCoordonneesRelatives(const t_vect2& A, const t_vect2& B, float a, float b);

// ---------------------------------------------------------------------------
// Infinite line (through M along D) against a polyline

// Empties both lists (the points through their virtual vider), then appends,
// in segment order, every crossing of a segment at least 1e-6 long and the
// index of its segment. Nothing is appended below two points or for a null D.
void intersectionsDroitePoly(const t_liste_vect2& poly, const t_vect2& M, const t_vect2& D,
                             t_liste_indice& indices, t_liste_vect2& points);

// Appends to `croisements`, in segment order, the crossings of the segments
// debut .. fin - 1 at least 1e-6 long with the line: those
// intersectionsDroitePoly finds, over these segments only (an index of the
// polyline asks only the segments near the line).
void ajouterCroisementsDroite(const t_liste_vect2& poly, int debut, int fin, const t_vect2& M, const t_vect2& D,
                              std::vector<t_croisementSegment>& croisements);

// Below two points res is left untouched. Otherwise nombre = the count of
// crossings and position = 0. Of more than two crossings the two outermost
// along the line are kept (the one on the lower segment in entry 0) and
// nombre becomes 2; two or fewer are copied in segment order.
// inter_Ok = (nombre == 2).
void intersectionDroitePolyExtremes(const t_liste_vect2& poly, const t_vect2& M, const t_vect2& D,
                                    t_res_idpoly& res);

// As intersectionDroitePolyExtremes, except that of more than two crossings
// the two nearest to M are kept (the first of equal distances), the one on
// the lower segment in entry 0.
void intersectionDroitePolyPlusProchesPoint(const t_liste_vect2& poly, const t_vect2& M,
                                            const t_vect2& D, t_res_idpoly& res);

// nombre = 0 and inter_Ok = false, then, with two points or more,
// intersectionDroitePolyExtremes; two entries are ordered along D and
// inter_Ok tells whether they differ by 1e-5 or more in some coordinate.
void intersectionDroitePoly(const t_liste_vect2& poly, const t_vect2& M, const t_vect2& D,
                            t_res_idpoly& res);
// What intersectionDroitePoly makes of the crossings of its line along D,
// in segment order (the list ajouterCroisementsDroite gives for a polyline
// of two points or more): nombre = their count, position = 0; of more than
// two, the two outermost along D (the first of equal lowest, the last of
// equal highest), the one on the lower segment in entry 0, and nombre = 2;
// then two entries are ordered along D (left so when level) and inter_Ok
// tells whether they differ by 1e-5 or more in some coordinate.
void intersectionDroiteDepuisCroisements(const std::vector<t_croisementSegment>& croisements, const t_vect2& D,
                                         t_res_idpoly& res);
// Same as intersectionDroitePoly (the name the polygon callers use).
void intersectionDroitePolygone(const t_liste_vect2& poly, const t_vect2& M, const t_vect2& D,
                                t_res_idpoly& res);
// intersectionDroitePoly built on intersectionDroitePolyPlusProchesPoint.
void intersectionDroitePolyPlusProches(const t_liste_vect2& poly, const t_vect2& M,
                                       const t_vect2& D, t_res_idpoly& res);

// With res.nombre = 2: the entry nearer to R (entry 1 on equal distances)
// and the other, each with its index. With nombre = 1: both outputs are
// entry 0. Otherwise the points and indices are left as they were.
// trouve is always res.inter_Ok.
void choisirIntersectionPlusProche(const t_vect2& R, const t_res_idpoly& res, t_vect2& plusProche,
                                   int& indicePlusProche, t_vect2& autre, int& indiceAutre,
                                   bool& trouve);

// ---------------------------------------------------------------------------
// Polyline against polyline

// Crossings of the closed polygon C (closing point stored) with the polyline
// Q. Points closer than 1e-6 to a segment's start are passed over, parallel
// segments are skipped, and a crossing within 1e-7 of the first one found is
// not counted again. position = -1 always.
// - C with fewer than three points, Q with fewer than two, or bounding
//   frames apart (touching counts as overlap): nombre 0, points and indices
//   untouched;
// - no crossing: nombre 0, indices -1, null points;
// - one: entry 0 with its index in C, indice[1] = -1, point[1] null;
// - more: the two farthest apart, nombre 2.
// inter_Ok = (nombre == 2).
void intersectionPolyPoly(const t_liste_vect2& C, const t_liste_vect2& Q, t_res_idpoly& res);

// The first segment of B (in order) that crosses A. Its start runs from each
// point i of B to the next point at 1e-5 or more (or the last point).
// Segments of A shorter than 1e-4 are ignored. For that segment of B,
// point[0] is its last crossing in the order of A, indice = (segment of A,
// i), position = the crossing's relative position on A's segment, nombre =
// the crossings of that segment of B, inter_Ok = true. Nothing found:
// nombre 0, inter_Ok false, position -1, points and indices untouched.
void premiereIntersectionPolyPoly(const t_liste_vect2& A, const t_liste_vect2& B, t_res_idpoly& res);

// Every crossing of the segments of B with A (intersectionSegmentPolyDepuis,
// tolerance 0), in the order of B's segments and, within one segment, by
// distance from its start. The three lists are emptied first, then get for
// each crossing the segment of A, the point and the segment of B.
void intersectionsPolyPolyListes(const t_liste_vect2& A, const t_liste_vect2& B,
                                 t_liste_indice& indicesA, t_liste_vect2& points,
                                 t_liste_indice& indicesB);

// ---------------------------------------------------------------------------
// Segment A B against a polyline

// Searches the segments of poly from index `debut` for the first one that
// crosses the segment A B (ends touching count; `tol` widens the first side
// test, a cross product). trouve tells whether one was found; point is then
// the crossing and indice its segment. point and indice are also written for
// the last segment examined that was neither apart, too short (below ~3e-8)
// nor parallel, even when nothing is found; otherwise they are untouched.
// Throws std::invalid_argument for a negative `debut`.
void intersectionSegmentPolyDepuis(const t_liste_vect2& poly, const t_vect2& A, const t_vect2& B,
                                   float tol, int debut, bool& trouve, t_vect2& point, int& indice);
// The same search from segment 0 with a tolerance of 0.
void intersectionSegmentPoly(const t_liste_vect2& poly, const t_vect2& A, const t_vect2& B,
                             bool& trouve, t_vect2& point, int& indice);

// One segment P0 P1 of a polyline against the segment A B, examined as
// intersectionSegmentPolyDepuis examines each segment with a tolerance of 0:
// true when they cross, point then the crossing (untouched otherwise).
bool croisementDeuxSegments(const t_vect2& P0, const t_vect2& P1, const t_vect2& A, const t_vect2& B,
                            t_vect2& point);

// Every crossing of the segment A B with poly, one per segment of poly
// (intersectionSegmentPolyDepuis with `tol`, walked on), the one nearest A
// first (poly's order on equal distances); none below two points.
std::vector<t_croisementSegment> croisementsSegmentPoly(const t_liste_vect2& poly, const t_vect2& A,
                                                        const t_vect2& B, float tol);

// ---------------------------------------------------------------------------
// Projection

// The nearest point of the polyline to M and the index of its segment (the
// lower one on ties). Below two points, or when M is 1e4 or farther from
// every segment: indice = -1 and point = M.
void projectionPointSurPolyIndice(const t_vect2& M, const t_liste_vect2& poly, int& indice,
                                  t_vect2& point);
// projectionPointSurPolyIndice without the index.
void projectionPointSurPoly(const t_vect2& M, const t_liste_vect2& poly, t_vect2& point);
