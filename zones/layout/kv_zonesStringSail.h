#pragma once
// The plane geometry of string-sail passes, apart from any zone: support
// curves from shape polylines, the outermost pair pushed apart, spacing of
// the passes by a density curve, and the pass polylines interpolated
// between support curves. Everything lies in a zone's reference plane.
//
// A support curve is a parametrised polar-spline curve of 21 control
// points: its first point (id 0), poles 1 to 19 (ids 10k) and its last
// point (id 2). "Poles" below are the inner ones.

#include <memory>
#include <string_view>
#include <vector>

#include "geometry/curves/kv_Courbe.h"
#include "geometry/curves/kv_CourbeParabole.h"
#include "geometry/curves/kv_CourbePolaire.h"
#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/polylists/kv_polygonesListes.h"
#include "seams/scripts/qb_StringSail.h"

inline constexpr int SupportCurveIntervals = 20;
// Points sampled on a density spline and on the density reference.
inline constexpr int kEchantillonsDensite = 51;
inline constexpr float kDensiteMinimale = 0.01f;
inline constexpr std::string_view kMessageDensiteNonLisse = "Error: Density curve not enough smooth!";

using t_courbesSupport = std::vector<std::unique_ptr<t_courbe_spolaire>>;
using t_courbesGeneratrices = std::vector<std::unique_ptr<t_courbe_parabolik>>;

// The control points of a support curve in order: first point, poles, last
// point.
t_polygone_2d PointsControleSupport(const t_courbe_spolaire& p_courbe);
// Writes them back (ends first: the poles are kept relative to the chord).
void EcrirePointsControleSupport(t_courbe_spolaire& p_courbe, const t_polygone_2d& p_points);

// A support curve through a shape polyline of two points or more: the
// polyline resampled at 20 equal developed steps; p_milieu gets the point
// at half its developed length, p_polyRechantillonne (when given) the
// resampled points. A polyline of no length puts every pole at its first
// point.
std::unique_ptr<t_courbe_spolaire> CreerCourbeSupport(const t_polygone_2d& p_poly, t_vect2& p_milieu,
                                                      t_polygone_2d* p_polyRechantillonne = nullptr);

// Moves the control points of the first and last support curves so that
// they lie at least p_distMin apart and on the same sides as at their
// widest place (about the middle line). Nothing for fewer than two common
// control points or a negative p_distMin.
void AdjustCourbesSupportTropProchesOuCroises_StringSail(t_courbesSupport& p_liste_courbesSupport, float p_distMin);

// The y of the one crossing of p_poly with the vertical line at p_x; false
// when there is not exactly one.
bool OrdonneeSurVerticale(const t_liste_vect2& p_poly, float p_x, float& p_y);

// Appends p_NbCourbes + 1 normalised pass positions (0 and 1 alone for 0)
// spaced inversely to the density curve (x from 0 to 1, densities at or
// below 0.01 taken as 0.01; a curve without points as uniform). Where the
// curve does not cross a vertical exactly once, density 1 is used; returns
// false then (the caller tells the user, once).
bool RecupereFonctionDensite(const t_liste_vect2& p_densityCurve, int p_NbCourbes, t_liste_reels& p_ListePos);

// The density reference polyline: the 51 points of a polar spline through
// the support middles; p_longueurs its cumulative developed lengths (0
// first), p_indicesPoles per support curve the reference point nearest its
// middle (0 first, 50 last). Returns the total length.
float RecupereReferenceDensite(const t_liste_vect2& p_milieux, t_liste_reels& p_longueurs,
                               t_liste_indice& p_indicesPoles);

// The section (pair of support curves) holding the reference length
// p_paramGeneral, and the local parameter inside it.
void RechercheSectionEtPositionCourbe_StringSail(float p_paramGeneral, int p_nbMilieux,
                                                 const t_liste_reels& p_liste_ldev_poly_ref_densite,
                                                 const t_liste_indice& p_liste_indices_poles_ref_densite,
                                                 int& p_indiceSection, float& p_paramLocal);

// The pass at p_paramLocal between support curves p_indiceSection and the
// next; each flag is set when the curves' ends are farther apart there than
// the shorter chord (the pass is then prolonged to the outline at that end
// keeping its bend).
t_polygone_2d RechercherCouture_StringSail(const t_courbesSupport& p_liste_courbesSupport, int p_indiceSection,
                                           float p_paramLocal, bool& p_prolongerDebutEnConservantCourbure,
                                           bool& p_prolongerFinEnConservantCourbure);

// Pass p_idCouture of the multi-density mode between the first and last
// support curves: its position varies along the pass as the density curves
// at their positions p_listePosCourbeDensite give. p_erreurDensite is set
// when a position could not be read off (1 is used).
t_polygone_2d RechercherCoutureMultiDensityCurvesMode_StringSail(
    const t_courbesSupport& p_liste_courbesSupport, int p_idCouture, const t_liste_liste_reels& p_listeListePos,
    const t_liste_reels& p_listePosCourbeDensite, bool& p_prolongerDebutEnConservantCourbure,
    bool& p_prolongerFinEnConservantCourbure, bool& p_erreurDensite);

// Parabolic curves crossing from support curve p_indiceSection to the next,
// one per common control point, bulging along the curves' normals.
void RechercherCourbesGeneratrices(t_courbesGeneratrices& p_liste_courbesGeneratrices,
                                   const t_courbesSupport& p_liste_courbesSupport, int p_indiceSection);
// The point at p_paramLocal of every generator curve, in order.
t_polygone_2d RechercherCoutureAvecGeneratrices_StringSail(const t_courbesGeneratrices& p_liste_courbesGeneratrices,
                                                           float p_paramLocal);

// ---------------------------------------------------------------------------
// The stages that read a zone (kv_zonesStringSailFormes.cpp)

class t_arbre_zones;

// The plane point a reference point designates: a corner of the zone's
// projected outline, or an end of one of its string-sail curves projected
// on its plane.
t_vect2 RecuperePointReference_StringSail(t_arbre_zones& p_zone, const t_RefPointStringSailScript& p_ref);

// Shape curve p_indice of p_script as a polyline oriented from the group's
// A side to its B side, extended as the curve asks; p_estContour tells an
// outline span. Empty for a string-sail curve the zone does not have.
t_polygone_2d PolyligneForme_StringSail(t_arbre_zones& p_zone, const t_ScriptStringSail& p_script, int p_indice,
                                        bool& p_estContour);

// Cuts p_poly in place to its part inside p_contour around its middle: the
// first point outside on each side stays. Unchanged when no point is
// inside.
void LimitShapeCurvePolyToZoneOutline(const t_polygone_2d& p_contour, t_polygone_2d& p_poly);

// One support curve per shape curve of two points or more, in order, with
// its outline flag, its middle and (when given) its resampled polyline.
void RecupereCourbesSupport_StringSail(t_arbre_zones& p_zone, const t_ScriptStringSail& p_script,
                                       t_courbesSupport& p_liste_courbesSupport,
                                       t_liste_Boolean& p_liste_courbesSupport_is_outline,
                                       t_liste_vect2& p_liste_milieu_courbesSupport,
                                       t_liste_polygone_2d* p_listePolyCourbeSupport);

// The density reference through the middles and the script's positions
// for p_NbCourbes intervals; returns the reference's total length.
// p_lisse turns false when the density curve could not be read somewhere.
float RecupereFonctionDensite_StringSail(const t_ScriptStringSail& p_script, int p_NbCourbes,
                                         const t_liste_vect2& p_liste_milieu_courbesSupport,
                                         t_liste_reels& p_liste_pos_courbes,
                                         t_liste_reels& p_liste_ldev_poly_ref_densite,
                                         t_liste_indice& p_liste_indices_poles_ref_densite, bool& p_lisse);
// Per density curve of the script its positions and its place along the
// passes; p_listeListePos emptied first. False when a curve could not be
// read somewhere.
bool RecupereListeFonctionDensite_StringSail(const t_ScriptStringSail& p_script, int p_NbCourbes,
                                             t_liste_liste_reels& p_listeListePos,
                                             t_liste_reels& p_listePosCourbesDensite);
