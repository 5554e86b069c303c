#pragma once
// The two margin walks behind t_polygone_2d::get_polygone_marge (mitred
// corners) and get_polygone_marge2 (rounded corners), with the way they
// look for contacts: every contact test the walk calls for (Complet), or
// only those that quick exact rejections and, for the rounded margin, a grid
// of the segments leave (Accelere). Both give the same points; the methods
// use Accelere, the tests compare the two.

#include "geometry/polylines/kv_polygones2d.h"

#include <memory>
#include <string>

enum class t_rechercheContacts { Complet, Accelere };

std::unique_ptr<t_polygone_2d> margeVive(const t_polygone_2d& p_source, float p_marge, bool p_interieur,
                                         bool p_polyFerme, t_rechercheContacts p_recherche);

// The sharp margin, or why none is drawn. A closed outline that crosses,
// touches or runs straight back over itself is cut at its crossings into
// loops; outside, the margin is the union of their margins, so that every
// point of the outline lies inside it at the margin's distance; inside, it
// is the margin of the one loop that has room for one. Either is checked
// against the whole outline: it must keep the margin's distance from it,
// outside round all of it, inside with all of it outside. An outline whose
// inside falls into several loops with room for a margin, or a margin that
// fails the check, is refused: no polygon, and the reason, with a place on
// the outline. A simple outline takes the walk alone. get_polygone_marge
// gives the polygon, empty when refused.
struct t_resultatMarge {
  std::unique_ptr<t_polygone_2d> polygone;
  std::string refus;  // empty unless refused
};
t_resultatMarge margeViveOuRefus(const t_polygone_2d& p_source, float p_marge, bool p_interieur, bool p_polyFerme,
                                 t_rechercheContacts p_recherche = t_rechercheContacts::Accelere);

// The walk alone, whatever the outline, as it has always gone: where the
// outline crosses or runs back over itself, the margin is cut short where
// its parts meet and comes back at the tip of a spike; no cutting into
// loops, no squared tips.
std::unique_ptr<t_polygone_2d> margeViveSansBoucles(const t_polygone_2d& p_source, float p_marge, bool p_interieur,
                                                    bool p_polyFerme);

// The closed outline without the runs it draws out along a line and back
// (they enclose nothing, and the walk goes wrong on them); the outline
// itself when it has none, or nothing else.
t_polygone_2d anneauSansAllersRetours(const t_polygone_2d& p_contour);

std::unique_ptr<t_polygone_2d> margeArrondie(const t_polygone_2d& p_source, float p_marge, bool p_interieur,
                                             bool p_polyFerme, bool p_optimiserPolySource,
                                             bool p_optimiserPolyMarge, float p_optimisationDistance,
                                             float p_optimisationAngle, float p_precisionDistPtArc,
                                             float p_precisionAngulaireArc, t_rechercheContacts p_recherche);
