#pragma once
// The plane geometry of panel post-processing, on a panel's 2D outline:
// the overlap a seam lays across it and the runs of its sides lying on a
// sail edge.

#include "geometry/polylines/kv_polygones2d.h"
#include "seams/flatten/kv_Mizaplat.h"

#include <optional>

// The overlap of seam S (width w) across outline P: the stretch of P
// between S's two crossings on the side of S's middle, its middle the
// outline point nearest that middle (the start when S crosses over fewer
// than five of its points). Indices into P; nothing when S does not cross
// P twice, or crosses neighbouring segments, or one point of S stands for
// both crossings.
std::optional<t_recouvrement> recouvrementSurContour(const t_polygone_2d& P, const t_polygone_2d& S, float w);

// Appends a record (kind, value v) for each run of the sides of the
// corners Q lying on edge B: corners within t of it, sides under pi/8 to
// the edge, consecutive sides merged. Its points are P's points nearest the
// run's ends and middle. Runs not longer than Lmin are skipped; a negative
// Lmin keeps all.
void ajouterCotesSurBord(const t_polygone_2d& P, const t_polygone_2d& Q, const t_polygone_2d& B, float t,
                         float Lmin, int p_type, float v, t_liste_postModifPanneau& r);
