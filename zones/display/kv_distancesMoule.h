#pragma once
// The geometry and colours of the display of a panel's distance to the
// mould: a final panel wire filled with rows between its two seam lines,
// and the colour of a facet from its distance and the full scale.

#include "scene/elements/kv_Elements_3D.h"

#include <memory>

// The intermediate rows between two lines at most p_L apart with rows
// p_espacement apart: trunc(p_L / p_espacement - 1), at least 0. A
// spacing that is not above 0 (head on clew) gives none.
int nbRangsIntermediaires(float p_L, float p_espacement);

// A new wire: the first two cells of p_fil (node lists A and B, the
// shorter length taken), with nbRangsIntermediaires of their largest gap
// rows evenly between them; one cell per row, facets between consecutive
// rows. Empty when p_fil has fewer than two cells.
std::unique_ptr<t_3dFilaire> fil_en_bandes(t_3dFilaire& p_fil, float p_espacement);

// The ambient and diffuse colour of a facet at distance p_distance from the
// mould: blue at 0 to red at the full scale p_pleineEchelle and beyond,
// alpha 0.7; white and clear for no distance (negative). A full scale that
// is not above 0 colours at full scale.
t_coul4 couleurDistance(float p_distance, float p_pleineEchelle);
