#pragma once
// Free operations on polylines that sit beside t_polygone_2d and
// t_polygone_3d: index intervals on a cycle, frame overlap, point cleaning
// and the interior grid of a contour.

#include "geometry/vectors/Kv_decla.h"
#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/polylists/kv_polygonesListes.h"

// ---- Corners, orientation and index walking


// ---- Positions, nearest points and measures

// The frames overlap, touching borders included.
bool cadresSeChevauchent(const t_cadre& a, const t_cadre& b);

// ---- Simplification and cleaning

// Removes interior points where the polyline runs nearly straight on, on
// segments shorter than a fifth of the frame's diagonal: a point goes when
// the way from the run's start to the point after it differs by less than
// p_angleLimiteDeg degrees from both the current segment and the run's first
// segment. Nothing below three points or for a limit of 1e-6 rad or less.
void supprimerPointsAlignes(t_polygone_2d& p_poly, float p_angleLimiteDeg);
// Removes interior points that turn by less than p_angleLimiteDeg degrees
// when their two neighbours lie within a fiftieth of the frame's diagonal
// of each other (short zigzags). Nothing below three points or for a limit
// of 1e-6 rad or less.
void supprimerPointes(t_polygone_2d& p_poly, float p_angleLimiteDeg);

// ---- Against a contour

// Appends to p_sortie points inside the contour on vertical chords p_pas
// apart, starting on the line through its barycentre and going right and
// left until a line meets the contour fewer than twice: each chord (its
// lowest to its highest crossing) is divided into about p_pas long parts,
// and a division point is kept unless it lies within p_pas / 2 of the
// contour or of one of p_polysAEviter (may be null). Throws
// std::invalid_argument for a step that is not positive and finite, or one
// so small for the contour's frame that the grid would exceed ten million
// points.
void grillePointsInterieurs(const t_polygone_2d& p_contour, t_polygone_2d& p_sortie,
                           const t_liste_polygone_2d* p_polysAEviter, float p_pas);
// The lowest and the highest point by y (the first on ties); left as they
// were for an empty list.
void pointsYExtremes(const t_liste_vect2& p_points, t_vect2& p_plusBas, t_vect2& p_plusHaut);
