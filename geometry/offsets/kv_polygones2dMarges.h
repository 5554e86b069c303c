#pragma once
// The two margin walks behind t_polygone_2d::get_polygone_marge (mitred
// corners) and get_polygone_marge2 (rounded corners), with the way they
// look for contacts: every contact test the walk calls for (Complet), or
// only those that quick exact rejections and, for the rounded margin, a grid
// of the segments leave (Accelere). Both give the same points; the methods
// use Accelere, the tests compare the two.

#include "geometry/polylines/kv_polygones2d.h"

#include <memory>

enum class t_rechercheContacts { Complet, Accelere };

std::unique_ptr<t_polygone_2d> margeVive(const t_polygone_2d& p_source, float p_marge, bool p_interieur,
                                         bool p_polyFerme, t_rechercheContacts p_recherche);

std::unique_ptr<t_polygone_2d> margeArrondie(const t_polygone_2d& p_source, float p_marge, bool p_interieur,
                                             bool p_polyFerme, bool p_optimiserPolySource,
                                             bool p_optimiserPolyMarge, float p_optimisationDistance,
                                             float p_optimisationAngle, float p_precisionDistPtArc,
                                             float p_precisionAngulaireArc, t_rechercheContacts p_recherche);
