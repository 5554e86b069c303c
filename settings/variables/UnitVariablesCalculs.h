#pragma once
// The computations behind the design variables that are more than a read:
// the sheet's date and time as texts, the end distances of a batten-like
// seam, the broadseaming value of a slice and the values of a broadseam
// spline.

#include "settings/variables/InterfaceVariablesVoile.h"

#include <array>
#include <optional>
#include <string>

class t_polygone_2d;
class t_polygone_3d;
class t_Spline;

enum class t_formeDate : std::uint8_t {
  DateTime,  // "MM/dd/yyyy HH:mm"
  Date,      // "MM/dd/yyyy"
  Time,      // "HH:mm", 24 hours, whatever the locale
};

// A date value (days since 30/12/1899, the fraction the time of day; a
// negative value counts its days back and its fraction forward, as the
// platform's dates do). Empty for a value that is no date of the years 1 to
// 9999.
std::string TexteDateVariable(double p_date, t_formeDate p_forme);

struct t_extremitesCouture {
  float leechPos = 0;  // from the leech end to the clew
  float luffPos = 0;   // from the luff end to the tack
};

// Which end of the seam is the leech end follows the foot direction (tack
// minus clew), so a seam drawn either way gives the same distances. nullopt
// for a polyline without points.
std::optional<t_extremitesCouture> ExtremitesCouture(const t_coinsVoileVariables& p_coins,
                                                     const t_polygone_3d& p_polygone);

// The broadseaming value of a slice: the run of the hollow polyline (last
// point minus first) along p_direction, over the flat edge's chord (at least
// 1e-8). nullopt when either polyline has no points.
std::optional<float> ValeurBroadseaming(const t_polygone_2d& p_bord, const t_polygone_2d& p_creux,
                                        const t_vect2& p_direction);
// (1, 0) for the luff, (-1, 0) for the leech, (0, -1) for the foot.
t_vect2 DirectionBroadseaming(t_bordAPlatVariables p_bord);

// The chord of a flat edge, first to last point; nullopt without points.
std::optional<float> LongueurRefBord(const t_polygone_2d& p_bord);

// Points sampled on a broadseam spline, parameters 0 to 1.
inline constexpr int kNbEchantillonsPince = 100;

// The values of a broadseam slice: camber, draft, the depths at 20, 40, 60
// and 80 % of the chord relative to the camber (0 when the camber is at most
// 1e-8), and the chord. The spline is sampled at 101 points.
std::array<float, 7> ValeursPince(const t_Spline& p_spline);
