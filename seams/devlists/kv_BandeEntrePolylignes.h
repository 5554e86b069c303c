#pragma once
// The flat shape of a 3D polyline: the strip between it and a second
// polyline of the same length, developed alone.

#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/polylines3d/kv_polygones3d.h"
#include "seams/flatten/kv_Mizaplat.h"

#include <cstdint>
#include <memory>

// Appends to p_resultat the flat image of polyline B, from its first point
// to its last, its chord on the X axis (B's first point at the origin), Y
// negated with p_miroir. The strip between A (line 0) and B (line 1) is one
// panel whose grain runs along B's chord, developed with the usual seam-end
// angle threshold. Nothing happens when B is empty or the strip gives other
// than one panel; A and B of different lengths (or of one point) make no
// strip: std::invalid_argument.
void developperBandeEntreDeuxPolylignes(const t_polygone_3d& p_polyB, const t_polygone_3d& p_polyA,
                                        t_polygone_2d& p_resultat, bool p_miroir);

// The flattening mesh of the strip between A (seam line 0) and B (seam
// line 1): their points as seam nodes in that order (point type 1, mode 1),
// the grain from B's first node to its last (category 0, no angle offset),
// one zone of two lines. No overlap row, no extremity lines. A and B of
// different lengths (or of one point) make no strip: std::invalid_argument.
std::unique_ptr<t_3dAdevelopper> maillageEntreDeuxPolylignes(const t_polygone_3d& p_polyA,
                                                             const t_polygone_3d& p_polyB);

// Appends a copy of p_point to the mesh's seam nodes and, to p_ligne, a
// reference to it (index pv_indice, p_type, p_mode, no spacing); then
// advances pv_indice, the running index of the mesh's seam nodes.
void ajouterNoeudCouture(t_3dAdevelopper& p_maillage, const t_vect3& p_point, t_liste_Infopoint& p_ligne,
                         std::int32_t& pv_indice, std::int32_t p_mode, std::int32_t p_type);
