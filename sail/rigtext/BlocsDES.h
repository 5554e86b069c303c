#pragma once
// The scene-description text the measurement records write: mast frames,
// ready-made anchors and cables, a track with one traveller, the
// attachment-geometry block and a bowsprit tube, one entry per line.
// Numbers go through the general real-to-text; a value that is not finite
// is written 0, so a degenerate measurement never puts an unreadable number
// in the text.

#include "geometry/polylines3d/kv_polygones3d.h"
#include "geometry/vectors/Kv_decla.h"

#include <optional>
#include <string>
#include <vector>

using t_lignesDES = std::vector<std::string>;

// The number as the scene text takes it (0 when not finite).
std::string nombreDES(float x);

// A name as the scene text carries it. The reader takes a bracket or a brace
// for a block or frame mark wherever it stands, so each becomes the
// parenthesis of its side; a line break becomes a space; outer blanks go,
// as the reader trims them. Every "nom="
// line below writes its name through it, so the reader finds the name it
// gives (letters upper-cased, as it reads every name) and nothing else
// changes. A name without those characters is kept as given.
std::string nomDES(const std::string& p_nom);

// "{REPEREMAT" with its name, at the origin, on no reference.
void ouvrirRepereDES(t_lignesDES& p_lignes, const std::string& p_nom);
// "}" and an empty line.
void fermerRepereDES(t_lignesDES& p_lignes);
void ancrageDES(t_lignesDES& p_lignes, const std::string& p_nom, const t_vect3& p_position);
// A cable between two anchors named in the same frame; colour "r,g,b".
void cableDES(t_lignesDES& p_lignes, const std::string& p_nom, const std::string& p_couleur,
              const std::string& p_ancrage1, const std::string& p_ancrage2);
// A straight track from p_avant to p_arriere with p_nb anchors and its
// traveller at p_traveller from the front end.
void railDES(t_lignesDES& p_lignes, const std::string& p_nom, const std::string& p_couleur, int p_nb,
             const t_vect3& p_avant, const t_vect3& p_arriere, float p_traveller);
// The attachment-geometry block; p_description is the whole
// "description=(...)" line.
void trianguDES(t_lignesDES& p_lignes, const std::string& p_nom, const std::string& p_description);
// "description=(" + the items joined by "," + ", , , )" for the corners'
// references and the values that follow them; p_debut holds the three
// references, already with their separators.
std::string descriptionTrianguDES(const std::string& p_debut, std::initializer_list<float> p_valeurs,
                                  const std::string& p_fin = ", , , )");

// The bowsprit: a mast element "BowSprit" from p_pied to p_bout, a tube
// whose width is an eighth of the mast's, at least 0.01.
void beaupreDES(t_lignesDES& p_lignes, const t_vect3& p_pied, const t_vect3& p_bout, float p_largeurMat);

// ---- Geometry the records share, in the boat's centre plane (x forward, y
// up). None of them gives a value that is not finite for finite inputs.

// The mast direction raked aft by p_quete degrees.
t_vect2 directionMatDES(float p_quete);
// The third vertex of a triangle on base b (at its start) with side s at that
// start and o opposite: its height above the base and the distance along
// the base to the foot of that height. Sides that form no triangle give a
// flat one; a zero base gives 0 and 0.
void hauteurEtPiedDES(float b, float s, float o, float& pv_h, float& pv_a);
// The other leg of a right triangle; 0 when the hypotenuse is not longer.
float catheteDES(float p_jambe, float p_hypotenuse);
// The first meeting point, along the mast's front-face polyline seen in the
// centre plane, with the circle (p_centre, p_rayon); none without a
// polyline or a meeting point.
std::optional<t_vect2> faceAvantCercleDES(const std::optional<t_polygone_3d>& p_faceAvant, const t_vect2& p_centre,
                                          float p_rayon);
// The meeting point with the larger y of the line through the origin along
// p_direction with the circle; none when they do not meet.
std::optional<t_vect2> droiteCercleHautDES(const t_vect2& p_direction, const t_vect2& p_centre, float p_rayon);
