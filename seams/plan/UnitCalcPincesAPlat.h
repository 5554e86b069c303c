#pragma once
// Slice flattening: the sail cut into strips, each strip developed flat and
// chained onto the one below, and the side edges read off the chain as flat
// polygons with depth segments at the slice stations. The edge rounds and
// broadseams of a design are read from them.
//
// The plane steps here work on developed strips (flat panels whose seam
// indices mark the ends and middle of their lower and upper seams) and on
// flat edges; they know nothing of the zone tree.

#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/polylists/kv_polygonesListes.h"
#include "panels/panel/qb_laizes.h"

#include <memory>
#include <vector>

// Squared distance under which two consecutive edge points are one.
inline constexpr float kDistanceCarreeBordConfondus = 1e-12f;

// The first strip turned about its upper seam's first end so that the seam
// (point1_haut to point2_haut) points along -X (horizontal slicing) or +X
// (vertical).
void orienterPremiereBande(t_ImageBase& pv_bande, bool p_horizontal);

// Strip pv_bande laid on p_precedente: its point1_bas moved onto the
// previous point1_haut, turned about it so that its point2_bas points to the
// previous point2_haut, then moved so that the middle of its lower seam ends
// lies on the middle of the previous upper seam ends.
void placerBandeSurPrecedente(t_ImageBase& pv_bande, const t_ImageBase& p_precedente);

// The strip's upper and lower seams as three points (first end, middle,
// second end).
t_polygone_2d coutureHautePlate(const t_ImageBase& p_bande);
t_polygone_2d coutureBassePlate(const t_ImageBase& p_bande);

// One side edge along a chain of placed strips, from the lower seam's
// second end (p_depuisPoint2) or first end of the first strip: on each
// strip the outline is walked away from its lower seam up to the first
// upper seam end met, and the next strip starts at the lower end that joins
// the upper end reached. Each strip's walk is moved so that it starts on the
// edge's last point. A strip whose seam indices fall outside its outline
// ends the edge there.
t_polygone_2d collecterBord(const std::vector<const t_ImageBase*>& p_bandes, bool p_depuisPoint2);

// Consecutive points closer than 1e-6 dropped; the last point is kept.
t_polygone_2d nettoyerBord(const t_polygone_2d& p_bord);

// The edge moved so that its first point is the origin and turned about it
// so that its last point lies on p_direction (a unit vector). An edge whose
// ends coincide is only moved.
t_polygone_2d redresserBord(const t_polygone_2d& p_bord, const t_vect2& p_direction);

// -1 when p_vecteur points against p_reference (negative dot product),
// else +1.
int signeBande(const t_vect2& p_vecteur, const t_vect2& p_reference);

// Every X (p_axe 0) or Y (p_axe 1) of the edge negated.
void negerAxe(t_polygone_2d& pv_bord, int p_axe);

// Depth segments of a turned edge: at the stations k/n (k = 1 .. n-1) of
// its chord from the first point, the line of direction p_direction is cut
// with the edge. p_avantPinces (before broadseaming): the segment [station,
// first crossing], or [station, station] when there is none. Otherwise
// (after broadseaming) [station, crossing] only when it crosses once.
t_liste_polygone_2d segmentsProfondeur(const t_polygone_2d& p_bord, int p_nbTranches, const t_vect2& p_direction,
                                       bool p_avantPinces);

// ---- The operations the sail object calls

class t_interfaceVoile;
class t_interfaceFabriqueArbreZones;
class t_interfaceTranchesZone;
class t_plan_de_coupe;

// The sail cut into p_nbTranches strips by geodesic seams at k/n of luff
// and leech (p_horizontal) or of head and foot, each strip developed along
// its seams and chained onto the one below. Edge 1 is the leech (head when
// vertical), edge 2 the luff (foot), each cleaned, moved to start at the
// origin and turned to end on (0, 1) (horizontal) or (-1, 0) (vertical),
// mirrored when the first strip's upper seam points against that axis'
// X (Y); their depth segments at the stations. pv_coutures receives every
// strip's upper and lower flat seam, pv_contours every strip's outline then
// the two edges as collected. The new cutting plan of the slicing replaces
// pv_plan. Without a sail only pv_plan is dropped and the depth lists
// emptied.
void calculerPlanDePinceBeforeBroadseaming(t_interfaceVoile* p_voile, t_interfaceFabriqueArbreZones& p_fabrique,
                                           t_interfaceTranchesZone& p_tranches,
                                           std::unique_ptr<t_plan_de_coupe>& pv_plan, t_polygone_2d& pv_bord1,
                                           bool p_horizontal, int p_nbTranches, t_liste_polygone_2d& pv_coutures,
                                           t_liste_polygone_2d& pv_contours, t_liste_polygone_2d& pv_profondeurs2,
                                           t_liste_polygone_2d& pv_profondeurs1, t_polygone_2d& pv_bord2);

// The four edges after broadseaming. Along each edge a line parallel to it
// (the luff and leech ones at the foot lengths p_fractionGuindant and
// p_fractionChute from the corners, carried up the sail on seven temporary
// cross seams; the foot and head ones joining luff and leech at
// p_fractionBordure and 1 - p_fractionTetiere) bounds one strip, developed
// alone at 51 samples; the edge's flat image, moved to start at the origin
// and turned to end on (0, 1) (luff, leech, the luff's X negated) or (1, 0)
// (foot, head, the head's Y negated), comes back with its depth segments
// where a station's line crosses it once. The luff and leech lines become
// geodesic seams, or spline seams fitted through the line with
// p_modeBandeParallele. A symmetric sail's luff strip runs from the centre
// line. An edge whose line does not cross the outline twice, or whose strip
// does not develop into one panel, comes back empty (so do its depth
// segments) and the user is told which; the others are still computed. The
// new plan, holding the five seams, replaces pv_plan. Without a sail every
// output is emptied and no plan is handed back.
void calculerPlanDePinceAfterBroadseaming(t_interfaceVoile* p_voile, t_interfaceFabriqueArbreZones& p_fabrique,
                                          t_interfaceTranchesZone& p_tranches,
                                          std::unique_ptr<t_plan_de_coupe>& pv_plan, t_polygone_2d& pv_chute,
                                          bool p_modeBandeParallele, float p_fractionTetiere,
                                          float p_fractionBordure, float p_fractionChute, float p_fractionGuindant,
                                          int p_nbTranches, t_liste_polygone_2d& pv_profondeursTetiere,
                                          t_liste_polygone_2d& pv_profondeursBordure,
                                          t_liste_polygone_2d& pv_profondeursGuindant,
                                          t_liste_polygone_2d& pv_profondeursChute, t_polygone_2d& pv_tetiere,
                                          t_polygone_2d& pv_bordure, t_polygone_2d& pv_guindant);
