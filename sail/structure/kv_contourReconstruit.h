#pragma once
// A developed panel's outline rebuilt from the developed lines that bound
// it, so that every outline vertex carries the kind and the global point
// number of the line point it stands for (x = kind, y = number in the
// reference lists), then fitted onto the panel's own developed outline and
// spaced like its structural points in 3D.

#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/polylists/kv_polygonesListes.h"
#include "panels/curves/qb_laizes_bezier.h"
#include "scene/elements/UnitCSTFile.h"

#include <string>
#include <vector>

// The outline (closed: its first point repeated last) and the inner traces
// (battens and patch seams, kinds 6 to 8) of the panel's curve view, each
// with its references. The result is empty on success, else
// "error, outline rebuild - 2" (the walk does not close),
// "error, outline rebuild - 3" (no bounding line),
// "error, outline rebuild - (idPolyStart K with n Pts)" (the longest line
// touches no other) or
// "error, outline rebuild - (point n not in the point index)" when a
// reference names no point of p_indexPoints (or a null one): the caller
// skips the panel on any of them.
std::string ReconstruireContourPanneau(const t_ImageBase_canvas& p_panneau,
                                       const std::vector<t_CST_PTS*>& p_indexPoints, t_polygone_2d& p_contour,
                                       t_polygone_2d& p_refsContour, t_liste_polygone_2d& p_tracesInternes,
                                       t_liste_polygone_2d& p_refsTracesInternes);

// The point of another trace of the list nearest point p_point of trace
// p_trace, by squared distance; both outputs -1 when that distance is not
// below p_tolCarre.
void PointProcheAutresTraces(const t_liste_polygone_2d& p_traces, int p_trace, int p_point, float p_tolCarre,
                             int& p_pointProche, int& p_traceProche);

// Fits the rebuilt outline (closed) onto the developed outline: corners
// paired, the stretches between them carried over, turn-backs removed and
// each stretch between corners spaced by the 3D lengths of its points.
void AjusterContourReconstruit(t_polygone_2d& p_contour, const t_polygone_2d& p_refsContour,
                               const t_polygone_2d& p_contourDeveloppe,
                               const std::vector<t_CST_PTS*>& p_indexPoints);

// Moves the inner points of the stretch along its own developed length so
// that they are spaced as their structural points are in 3D; the ends stay.
// A stretch with a reference outside the index is left as it is.
void RepartirSelonLongueurs3d(t_polygone_2d& p_troncon, const t_polygone_2d& p_refsTroncon,
                              const std::vector<t_CST_PTS*>& p_indexPoints);
