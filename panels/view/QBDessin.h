#pragma once
// The small drawing routines of flat panels: world-coordinate geometry put
// on the canvas of a 2D view through its conversions, in the view's drawing
// colour. A view without a canvas draws nothing.

#include "geometry/polylines/kv_polygones2d.h"
#include "panels/view/QBvue.h"

#include <string>

// With p_dessin, draws the segment (x1, y1) - (x2, y2) with a solid pen of
// the view's colour, p_largeur rounded to pixels (0, the thinnest, when not
// above 0), and returns false; p_distance is left alone.
// Without, tests whether (xt, yt) picks the segment: true when its distance
// from the segment's line is at most p_tolerance and its foot falls strictly
// between the ends (the end zones never pick); p_distance is then that
// distance, otherwise 1e10.
bool DessinerSegment(t_vue_QB& p_vue, bool p_dessin, float& p_distance, float x1, float y1, float x2, float y2,
                     float p_largeur, float xt, float yt, float p_tolerance);
// The text with its top-left corner at (x, y), 8 points, in the view's
// colour on its background colour.
void DessinerTexte(t_vue_QB& p_vue, const std::string& p_texte, float x, float y);
// A filled disc of the view's colour, of radius p_taille + 2 pixels for a
// size of 1 to 9 and of 2 pixels otherwise.
void DessinerPoint(t_vue_QB& p_vue, int p_taille, float x, float y);
// When the view's dessin_repere is set: the two axes across the window, and
// on each axis that lies in view a tick at every whole coordinate, every
// tenth tick three times longer.
void DessinerRepere(t_vue_QB& p_vue);
// The polyline in p_couleur (the view's colour meanwhile, restored after).
void DessinerPolyligne(t_vue_QB& p_vue, const t_polygone_2d& p_polyligne, TColor p_couleur);
