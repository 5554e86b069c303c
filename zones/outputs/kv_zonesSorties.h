#pragma once
// What a zone tree hands to the rest of the system: its zone, panel, patch
// and seam polylines with their material groups and labels (for the
// structural model), its panel outlines as a display group, its seam
// totals, the output values and lookups of its string-sail scripts.
//
// Free functions over the tree. Unless said otherwise a query walks the
// zone, then (when it is cut) branch A and branch B, then its layers in
// order. Polylines are appended as copies the caller owns; the lists of
// texts run parallel to them.

#include "zones/tree/kv_groupeTissu.h"
#include "zones/tree/kv_zones.h"

#include <memory>
#include <string>
#include <vector>

class t_elt3d_complexe;

// ---- Polylines
// For every leaf with seams or cutting-script blocks: its outline (3D) and
// the material group of its first panel. A cut zone gives its branches'.
void RemplirListePolysContourZoneNonVide(t_arbre_zones& p_zone, t_liste_polygone_3d& p_listeContours,
                                         std::vector<std::string>& p_listeTissus);
// For every panel of those leaves, in panel order: its 3D outline with
// overlaps, its material group and its grain direction (a unit vector; at
// PDF_MILIEU the line between the midpoints of the grain line and its
// complementary one).
void RemplirListePolysContourPanneau(t_arbre_zones& p_zone, t_liste_polygone_3d& p_listeContours,
                                     std::vector<std::string>& p_listeTissus,
                                     t_liste_vect3& p_listeOrientationDroitFil3D);
// Branches first, then every sub-patch of the zone in induced order: its
// 3D outline and material group. Layers are not visited. The final form
// adds a zero grain direction per sub-patch.
void RemplirListePolysContourPatchesInternes(t_arbre_zones& p_zone, t_liste_polygone_3d& p_listeContours,
                                             std::vector<std::string>& p_listeTissus);
void RemplirListePolysContourPatchesInternesFinaux(t_arbre_zones& p_zone, t_liste_polygone_3d& p_listeContours,
                                                   std::vector<std::string>& p_listeTissus,
                                                   t_liste_vect3& p_listeOrientationDroitFil3D);
// Branches first, then each patch seam's 3D polyline and its mould normals
// (each list only when given). Layers are not visited.
void RemplirListePolysCouturesPatchesInternes(t_arbre_zones& p_zone, t_liste_polygone_3d* p_liste_PolyCouturesPatchesInternes,
                                              t_liste_polygone_3d* p_liste_PolyCouturesPatchesInternesNormales);
// With an empty kind set: a cut zone's zone seam (and its normals) go to the
// "filles" lists, then every seam gets a label "Seam<n> ($mat1 = ..)($mat2 =
// ..)" with the "($left = 0.0)" / "($right = 0.0)" marks of zero grain
// angle, n the labels already in p_stringListinfoPanneau; its polyline and
// normals go to the seam lists. With a kind set holding a batten kind: the
// seams of a kind in the set, labelled "Batten <index in the zone>", as
// battens at their real length; no zone seams. Any other set adds nothing.
// Polyline lists may be null.
void RemplirListePolysCoutures(t_arbre_zones& p_zone, t_liste_polygone_3d* p_liste_PolyCouturesFilles,
                               t_liste_polygone_3d* p_liste_PolyCoutures,
                               std::vector<std::string>& p_stringListinfoPanneau,
                               t_liste_polygone_3d* p_liste_PolyCouturesFillesNormales,
                               t_liste_polygone_3d* p_liste_PolyCouturesNormales,
                               const t_setTypeCouture& p_typeCouture);

// ---- Panel outlines on display
// A new group ("ee", genre "tt", at the origin, drawn as polylines) holding
// a copy of every leaf's panel-outline group (see below), coloured from the
// sail's material groups.
std::unique_ptr<t_elt3d_complexe> TestContoursInternes(t_arbre_zones& p_arbreZone, bool p_recursivite,
                                                       int p_numPanneau, bool p_dessinerContoursInternes,
                                                       bool p_dessinerCoinsInternes);
// Adds to p_element a copy of the panel-outline group of the zone (a leaf)
// or, for a cut zone with p_recursivite, of its branches' leaves. A leaf's
// group is rebuilt when stale: per panel (every one for p_numPanneau -1)
// a wire through its 3D outline and one through its 3D corners, as asked,
// in its material group's colour ((89, 89, 127) without list, setting or
// group).
void maillageContoursInternesGraphique(t_arbre_zones& p_arbreZone, t_elt3d_complexe& p_element,
                                       bool p_recursivite, int p_numPanneau, bool p_dessinerContoursInternes,
                                       bool p_dessinerCoinsInternes, const t_listeGroupTissu* p_listeGroupTissu);

// ---- Totals and string sails
// The developed 3D lengths of the zone's seams (p_seams) and of its zone
// seam (p_zoneseams); with p_recurse those of the branches and layers too.
float GetTotalSeamLength(t_arbre_zones& p_zone, bool p_seams, bool p_zoneseams, bool p_recurse);
// Sets the outputs of every string-sail script of the tree: fibre name,
// fibres per pass and average denier from the head (or the fibre mix when
// the head lays none: its name, its fibre count and mean denier, 0 for a
// mix without fibres), the developed length of the paths given for the
// script (same index in both lists; 0 without either list) and that times
// the fibres per pass.
void CalculateStringSailOutputValues(t_arbre_zones& p_zone, const std::vector<const t_polygone_3d*>* p_StringSailsPaths,
                                     const t_liste_ScriptStringSail* p_listeScriptAssocieAuPaths);
// The string-sail scripts of the tree in walk order: their count, the one
// at a 0-based position (null outside), all of them appended to a
// reference list.
int ReturnStringSailsScriptCount(t_arbre_zones& p_zone);
t_ScriptStringSail* ReturnStringSailsScriptById(t_arbre_zones& p_zone, int p_idScript);
void FillListScriptStringSailRecurse(t_arbre_zones& p_zone, t_liste_ScriptStringSail& p_liste);
// Whether two consecutive support curves of one of the tree's string-sail
// scripts cross each other.
bool TestCroisementShapeCurveStringSails(t_arbre_zones& p_zone);
