#pragma once
// The geometry that line elements share: points along a polyline by
// developed length or by chord, the frames in which windows and printed
// texts lay their outlines on the mould, a printed text's string, and the
// stations of a batten's display tube.

#include <optional>
#include <string>
#include <vector>

#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/polylines3d/kv_polygones3d.h"
#include "geometry/vectors/Kv_decla.h"

class t_couture;
class t_interfaceNoeudZone;
class t_surface_trov;

// A point of a polyline at a developed distance: the segment holding it
// (from point `segment` to the next) and the distance beyond that point.
struct t_pointSurPolyligne {
  t_vect3 point;
  int segment = 0;
  float reste = 0.0f;
};

// The point at developed distance p_s from the first point: in the first
// segment where the running length reaches p_s. None beyond the end, or
// for fewer than two points.
std::optional<t_pointSurPolyligne> pointADistanceDeveloppee(const t_polygone_3d& p_poly, float p_s);

// From the first point (or the last), the first point whose straight
// distance from it reaches p_distance; the last point reached when none
// does; the origin for an empty polyline.
t_vect3 pointAChordeDepuisExtremite(const t_polygone_3d& p_poly, bool p_depuisDebut, float p_distance);

// The frame of a window or printed text anchored along its seam. In the
// plane frame an outline point (x, y) is the zone-plane point M + x u + y v
// carried onto the mould by the zone; in the surface frame it is anchor +
// x t + y b laid on the mould along the mould normal n at the anchor.
class t_repereElement {
 public:
  // The anchor at developed distance p_position along the seam polyline,
  // the outline turned by p_angle; with p_surfaceSiPossible the surface
  // frame when the mould answers at the anchor, else the plane frame.
  // None without an anchor (or a zone).
  static std::optional<t_repereElement> creer(t_couture& p_couture, float p_position, float p_angle,
                                              bool p_surfaceSiPossible);
  // The outline point on the mould, with the mould normal there; false when
  // it misses the mould.
  bool placer(const t_vect2& p_point, t_vect3& p_resultat, t_vect3* p_normale) const;
  // projeterPolygones2dSurSurface: the outline's points that land, at most
  // p_nbMax (none when negative), with their normals when asked.
  t_polygone_3d projeterPolygones2dSurSurface(const t_polygone_2d& p_poly, int p_nbMax,
                                              t_polygone_3d* p_normales) const;
  bool surfacique() const { return f_surface != nullptr; }

 private:
  t_interfaceNoeudZone* f_zone = nullptr;
  t_surface_trov* f_surface = nullptr;  // set for the surface frame
  t_vect2 f_M, f_u, f_v;
  t_vect3 f_ancre, f_t, f_b, f_n;
};

// The surface frame at an anchor on segment p_segment of the polyline
// (repereLocalSurface); none when the mould gives no point at the anchor.
bool repereLocalSurface(t_surface_trov& p_surface, const t_vect3& p_normalePlan, const t_vect3& p_ancre,
                        const t_vect3& p_directionSegment, float p_angle, t_vect3& p_t, t_vect3& p_b, t_vect3& p_n);

// The string of a printed text: the custom text (0), the sail file's name
// without its folder (1) or the date p_date as "dd/MM/yyyy" (2); empty for
// any other content type.
std::string textePrintedText(int p_typeContenu, const std::string& p_texte, const std::string& p_fichierVoile,
                             double p_date);

// The window rectangle as one closed outline of 42 points: (0, 0), ten
// steps along each side round to it, and (0, 0) once more.
t_polygone_2d rectangleFenetreFerme(float p_largeur, float p_hauteur);

// Indices of the tube stations of a batten polyline of p_nbPoints points:
// every (p_nbPoints / 25 + 1)-th point and the last.
std::vector<int> stationsTube(int p_nbPoints);

// The telltales along the seam polyline, from the first at its distance
// (or ratio of the line) every spacing; those beyond the end do not exist.
t_polygone_3d positionsPenons(t_couture& p_couture);
// The printed text's stroke polylines in the text's outline frame.
t_liste_polygone_2d polylignesPrintedText(t_couture& p_couture);
// The marker size of a seam's display: the larger side of the frame of its
// plan root's projected outline (its own zone's without a plan) over 400.
float tailleSymboleAffichage(t_couture& p_couture);
