#pragma once
// What every gauge computation shares: how its marks are recorded or put in
// place of an action's, which geodesics count, the plane that cuts across a
// polyline, the pieces a new point cuts a curve into, and the test that
// warns of a geodesic that may leave the sail.

#include "sail/gauge/UnitGaugeParameters.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

inline constexpr TColor kGaugeBleu = 0x00FF0000;
inline constexpr TColor kGaugeRouge = 0x000000FF;
inline constexpr const char* kGaugeAvertissementHorsVoile =
    "Warning, the geodesik measurement may be out of the sail.";

// The marks one computation made, in the order they are appended.
struct t_marquesCalcul {
  std::vector<t_markagePoint> points;
  std::vector<t_markageCourbe> courbes;
};

// Appends the marks and the action (p_idActionToUpdate negative), or, for
// an update, puts the marks in place of the records that the stored
// outputs at p_sortiesPoints and p_sortiesCourbes name (in the marks'
// order) and rewrites the action; when one of those records is missing (or
// the index names no action) nothing changes. Returns whether it stored.
bool enregistrerCalcul(t_gaugeParameters& g, t_typeActionGauge p_type, const t_array_strings& p_inputs,
                       const t_array_strings& p_outputs, const t_marquesCalcul& p_marques,
                       const std::vector<int>& p_sortiesPoints, const std::vector<int>& p_sortiesCourbes,
                       int p_idActionToUpdate);

// A geodesic from p_a to p_b counts when it has two points or more and its
// ends lie within |AB| / p_diviseur of A and of B.
bool geodesiqueAcceptee(const t_polygone_3d* p_geo, const t_vect3& p_a, const t_vect3& p_b, float p_diviseur = 100);

// The geodesic on the gauge's mould, or null when there is no working plan,
// none is found or it is not accepted.
std::unique_ptr<t_polygone_3d> geodesiqueGauge(t_gaugeParameters& g, const t_vect3& p_a, const t_vect3& p_b);

// The single point where the plane through p_point across the unit
// direction p_t cuts p_polyligne, with the index of its segment; none when
// it cuts no or several times.
std::optional<std::pair<t_vect3, int>> couperEnTravers(const t_polygone_3d& p_polyligne, const t_vect3& p_point,
                                                       const t_vect3& p_t);

// The piece of p_r between p_a and p_b (either may lie on a segment, or at
// an end), in the order of p_r; from A back to the start when B was found
// at the start and A further on. None when either is not on the polyline.
std::optional<t_polygone_3d> sousCourbeEntrePoints(const t_polygone_3d* p_r, const t_vect3& p_a, const t_vect3& p_b);

// The two pieces of p_r cut at p_x on segment p_segment (clamped within the
// polyline): names, ends, associated points, parent and colour as every
// computation makes them; no polyline when p_r has none.
std::pair<t_markageCourbe, t_markageCourbe> piecesCourbe(const t_markageCourbe& p_r, const t_vect3& p_x,
                                                        int p_segment, const std::string& p_nomPoint,
                                                        const std::string& p_nom1, const std::string& p_nom2,
                                                        TColor p_couleur);

// Whether the geodesic may leave the sail: at a quarter, half and three
// quarters of its length, the point lies beyond the end of the mould's
// section across it, or too far aside of it. Never for fewer than three
// points.
bool geodesiqueHorsVoile(const t_voileGauge& p_voile, const t_polygone_3d& p_geo);

// Adds the point name to the stored curve's associated points (once).
void associerPoint(t_gaugeParameters& g, const std::string& p_nomCourbe, const std::string& p_nomPoint);

// The stored curve of that name, or the default record under that name
// (p_manque set).
t_markageCourbe courbeNommee(const t_gaugeParameters& g, const std::string& p_nom, bool& p_manque);

// A new point mark.
t_markagePoint nouveauPoint(const std::string& p_nom, const t_vect3& p_position, bool p_dessiner, TColor p_couleur);
