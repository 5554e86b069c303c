#pragma once
// The drawing frame: a window of drawing coordinates fitted into a pixel
// rectangle (pixel y downwards) with equal scales in x and y, the mapping of
// points through it and the bounding box of a set of polylines.

#include "geometry/vectors/Kv_decla.h"
#include "geometry/polylines/kv_polygones2d.h"
#include "platform/drawing/Canvas.h"

#include <vector>

struct t_infoCadrage {
  float cadreMinX = 0.0f;
  float cadreMinY = 0.0f;
  float cadreMaxX = 0.0f;
  float cadreMaxY = 0.0f;
  float echX = 0.0f;  // pixels per drawing unit
  float echY = 0.0f;
  float decX = 0.0f;  // pixel offsets added after scaling
  float decY = 0.0f;
  t_vect2 minXminY;
  t_vect2 maxXmaxY;
  t_vect2 scaleMin;  // smallest window extent; a component <= 0: none
  t_vect2 scaleMax;  // largest window extent; a component <= 0: none
};

using t_polylignes = std::vector<const t_liste_vect2*>;

// Frames the polylines into W x H pixels with the margins (mx, my): 5 %
// more than their box, at least 0.02 wide and high, within the extent
// limits, widened to the pixel area's aspect.
void calculerCadrage(t_infoCadrage& p_info, const t_polylignes& p_polylignes, int W, int H, const TPoint& p_marge);
// The pixel position of the point, not rounded.
t_vect2 reelVersPixel(const t_vect2& p_point, const t_infoCadrage& p_info, int H);
// New scales; the point P keeps its pixel position.
void changerEchelleCadrage(t_infoCadrage& p_info, const t_vect2& P, float p_echX, float p_echY);
// The box of every point below 1e8 in size (larger ones mark a missing
// value). True when no point was taken: the box is then (1e8, 1e8, -1e8, -1e8).
bool boiteEnglobantePolylignes(const t_polylignes& p_polylignes, t_cadre& p_cadre);
