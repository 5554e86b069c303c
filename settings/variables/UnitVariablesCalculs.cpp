/*
 * Works out the design variables that take more than a read: date texts, seam end distances,
 * broadseaming ratios and the shape of a broadseam spline. The functions keep no state, so they
 * can be called in any order. Input without a usable value gives an empty text or nullopt, while
 * the spline values have no such answer and fall back to zeros where a division would fail.
 */
#include "settings/variables/UnitVariablesCalculs.h"

#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/polylines3d/kv_polygones3d.h"
#include "geometry/splines/UnitSpline.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"

#include <cmath>

namespace {

std::string deuxChiffres(unsigned v) {
  std::string t = entierVersChaine(static_cast<std::int32_t>(v % 100));
  return t.size() < 2 ? "0" + t : t;
}

}  // namespace

std::string TexteDateVariable(double p_date, t_formeDate p_forme) {
  std::string jourMoisAnnee;
  try {
    jourMoisAnnee = dateVersChaine(p_date);  // "dd/MM/yyyy"
  } catch (const ErreurConversion&) {
    // A date that cannot be converted empties the Time form too, although the time needs only the
    // fraction.
    return {};
  }
  // Swaps day and month by position: "25/12/2023" gives "12/", "25/" and "2023", so "12/25/2023".
  const std::string date = jourMoisAnnee.substr(3, 3) + jourMoisAnnee.substr(0, 3) + jourMoisAnnee.substr(6);
  // Milliseconds of the day, as the platform decodes a time (the fraction
  // counts forward also on a negative date); a fraction that rounds to a
  // whole day stays on the last minute.
  auto ms = static_cast<long long>(std::llround(std::fabs(p_date - std::trunc(p_date)) * 86400000.0));
  if (ms >= 86400000) ms = 86399999;
  // Seconds are cut off, not rounded: 0.75 gives 64800000 ms, 1080 minutes, "18:00".
  const auto minutes = static_cast<unsigned>(ms / 60000);
  const std::string heure = deuxChiffres(minutes / 60) + ":" + deuxChiffres(minutes % 60);
  switch (p_forme) {
    case t_formeDate::DateTime: return date + " " + heure;
    case t_formeDate::Date: return date;
    case t_formeDate::Time: return heure;
  }
  return {};
}

std::optional<t_extremitesCouture> ExtremitesCouture(const t_coinsVoileVariables& p_coins,
                                                     const t_polygone_3d& p_polygone) {
  if (p_polygone.Count() == 0) return std::nullopt;
  const t_vect3 pied = difference3d(p_coins.ecoute, p_coins.amure);  // tack - clew
  const t_vect3 premier = p_polygone.premier();
  const t_vect3 dernier = p_polygone.dernier();
  // A positive product means the seam runs from clew towards tack, so its first point is the leech
  // end. With the clew at x = 4, the tack at 0 and a seam from x = 3 to 1, it is -4 * -2 = 8. A
  // zero product takes the last point.
  const bool premierACute = produitScalaire3d(pied, difference3d(premier, dernier)) > 0;
  const t_vect3& chute = premierACute ? premier : dernier;
  const t_vect3& guindant = premierACute ? dernier : premier;
  return t_extremitesCouture{distance3d(chute, p_coins.ecoute), distance3d(guindant, p_coins.amure)};
}

t_vect2 DirectionBroadseaming(t_bordAPlatVariables p_bord) {
  switch (p_bord) {
    case t_bordAPlatVariables::GuindantAvant:
    case t_bordAPlatVariables::GuindantApres: return {1, 0};
    case t_bordAPlatVariables::ChuteAvant:
    case t_bordAPlatVariables::ChuteApres: return {-1, 0};
    case t_bordAPlatVariables::BordureApres: return {0, -1};
  }
  return {0, 0};
}

std::optional<float> LongueurRefBord(const t_polygone_2d& p_bord) {
  if (p_bord.Count() == 0) return std::nullopt;
  return distance2d(p_bord.premier(), p_bord.dernier());
}

std::optional<float> ValeurBroadseaming(const t_polygone_2d& p_bord, const t_polygone_2d& p_creux,
                                        const t_vect2& p_direction) {
  const auto corde = LongueurRefBord(p_bord);
  if (!corde || p_creux.Count() == 0) return std::nullopt;
  const float d = *corde < 1e-8f ? 1e-8f : *corde;
  // The direction sets the sign: a leech hollow running from x = 0 to -0.02 over a chord of 2
  // gives +0.01.
  return produitScalaire2d(difference2d(p_creux.premier(), p_creux.dernier()), p_direction) / d;
}

std::array<float, 7> ValeursPince(const t_Spline& p_spline) {
  const t_polygone_2d p = p_spline.PolyCourbe(kNbEchantillonsPince + 1);
  float front = 0, draft = 0, camber = 0, back = 0, entry = 0, exit = 0, camber50 = 0;
  p.SortirValeurPrecise(front, draft, camber, back, entry, exit, camber50);
  const t_vect2 a = p.premier();
  const float c = distance2d(a, p.dernier());
  // Unit vector of the chord; it stays null when both ends coincide, which avoids a division by
  // zero.
  const t_vect2 u = c > 0 ? divScalaire2d(difference2d(a, p.dernier()), c) : t_vect2{0, 0};
  std::array<float, 7> r{camber, draft, 0, 0, 0, 0, c};
  for (int k = 0; k < 4; ++k) {
    const t_vect2 q = p.PointaPos(0.2f * static_cast<float>(k + 1), true);
    // The cross product with the unit chord is the signed distance of the point from the chord;
    // dividing by the chord makes it a ratio. A distance of 0.1 on a chord of 2 gives 0.05.
    const float h = c < 1e-12f ? 0.0f : produitVectoriel2d(u, difference2d(a, q)) / c;
    r[static_cast<std::size_t>(k + 2)] = std::fabs(camber) <= 1e-8f ? 0.0f : h / camber;
  }
  return r;
}
