#pragma once
// Fixed parts and single entities of a DXF text file, written to a stream
// that the caller has opened and frames with its own HEADER and section
// lines. Each procedure writes whole lines ended by CR LF: group codes
// right-aligned in three characters, reals in fixed notation with six
// decimals right-aligned in ten characters, handles and table counts as
// fixed texts. Layer names, texts and block names go out in Windows-1252,
// on one line (control characters as blanks, other characters escaped);
// callers make names safe and unique (nomTableDxf, t_nomsUniquesDxf).
//
// The extended form (AutoCAD 2000 style) adds object handles, subclass
// markers and the dictionary objects; the plain form writes the short
// records of R12. A file uses one form throughout.
//
// Coordinates are multiplied by the scale (x by its x, y by its y, a text
// height by its x); third coordinates are not. "With Z" adds zero third
// coordinates; "with Z values" writes the given ones and wins over it.
//
// Nothing is validated; a stream that fails throws std::runtime_error.

#include "geometry/vectors/Kv_decla.h"
#include "geometry/splines/qb_liste_bezier.h"
#include "panels/marking/qb_ecriturelaize.h"

#include <cstdint>
#include <memory>

#include <istream>
#include <ostream>
#include <string>
#include <vector>

// The HEADER section: version ($ACADVER) and code page ($DWGCODEPAGE), the
// handle seed above every fixed handle of the other sections ($HANDSEED),
// the extents (etendueDxfLisible of the corners), and with p_limites the
// limits at the same corners.
void ecrireSectionEnteteDXF(std::ostream& p_flux, double p_xMin, double p_yMin, double p_xMax, double p_yMax,
                            bool p_limites);
// The OBJECTS section; the plain form's author line ends with p_auteur.
void ecrireSectionObjetsDXF(std::ostream& p_flux, bool p_etendu, const std::string& p_auteur);
// The model and paper space blocks of the BLOCKS section (the section's
// own lines are the caller's).
void ecrireSectionBlocsDXF(std::ostream& p_flux, bool p_avecZ);
// The TABLES section; the extended form lists the block names, when there
// are any, after the two standard block records.
void ecrireSectionTablesDXF(std::ostream& p_flux, bool p_etendu, const std::vector<std::string>* p_nomsBlocs);
// A TEXT at (x, y), turned by p_angle radians.
void ecrireTexteDXF(std::ostream& p_flux, const std::string& p_texte, const t_vect2& p_echelle, float p_x, float p_y,
                    float p_angle, float p_hauteur, const std::string& p_calque, bool p_avecZ);
void ecrireLigneDXF(std::ostream& p_flux, const t_vect2& p_echelle, const std::string& p_calque, float p_x1,
                    float p_y1, float p_x2, float p_y2, int p_couleur, bool p_avecZ, bool p_avecValeursZ, float p_z1,
                    float p_z2);
// A POLYLINE of the points with its VERTEX records and SEQEND; vertex i
// takes element i of p_z with Z values (0 past its end or without a list).
void ecrirePolyligneDXF(std::ostream& p_flux, bool p_etendu, const t_liste_vect2& p_points,
                        const t_vect2& p_echelle, const std::string& p_calque, bool p_fermee, int p_couleur,
                        bool p_avecZ, bool p_avecValeursZ, const t_liste_reels* p_z);
void ecrirePointDXF(std::ostream& p_flux, const t_vect2& p_echelle, const std::string& p_calque, float p_x, float p_y,
                    int p_couleur, bool p_avecZ, bool p_avecValeursZ, float p_z);

// ---------------------------------------------------------------------------
// Loose entities read from a drawing, and their joining into paths.

enum class t_fonction : std::uint8_t { F_LINE = 0, F_CIRCLE = 1, F_ARC = 2, F_POINT = 3, F_TEXT = 4 };

// A line runs pt1 -> pt2; a circle has its centre pt1, its leftmost point
// pt2 and its rightmost pt3; an arc its centre pt1 and runs counter-
// clockwise from pt2 to pt3; a point and a text stand at pt1.
struct t_element_dxf {
  t_fonction fonction = t_fonction::F_LINE;
  std::string layer;
  std::string couleur;
  std::string texte;
  float taille = 0;  // text height
  float angle = 0;   // text angle, degrees
  t_vect2 pt1, pt2, pt3, pt4, pt5;
  // A stroke that starts a pen-down run of its own even where the stroke
  // before it ends: a pen file's stroke after a lift, a drawing's entity or
  // the first piece of its polyline.
  bool apresLevee = false;
};

// The entities in file order, owned by the list. Index errors show their
// message and change nothing. Two points touch when they are less than eps
// apart.
class t_liste_dxf {
 public:
  int Count() const { return static_cast<int>(f_items.size()); }
  // Copies the record at the index into p_element.
  void GET_element(int p_indice, t_element_dxf& p_element) const;
  // Overwrites the record at an index below Count, else appends.
  void SET_element(int p_indice, const t_element_dxf& p_element);
  // Inserts before an existing record; never appends.
  void insere(int p_indice, const t_element_dxf& p_element);
  void ajoute(const t_element_dxf& p_element);
  void supprime(int p_indice);

  // A drawing on one layer that uses several colours is split by colour:
  // every layer becomes the entity's colour text.
  void ConvertColorToLayerIfNoLayer();
  // The texts go to the end, in the reverse of their order.
  void DeplacerTextALaFin();
  // Smallest left x (1e10 when nothing has an extent) at its last index;
  // largest right x (-1e10) at its first index; -1 without a line, circle
  // or arc.
  int abscisseMin(float& p_valeur) const;
  int abscisseMax(float& p_valeur) const;
  // The leftmost line, circle or arc, preferring among near-equals the
  // steepest line that is not vertical, equals taken by their points (the
  // choice does not depend on the order of the list); a line of no length
  // only when nothing else is there; -1 when none.
  int indiceElementDepart() const;
  // The panel text of an F_TEXT; an empty text for another kind.
  static void ecritureDepuisElement(const t_element_dxf& p_element, t_ecriture& p_ecriture);

  // The outline (from the start entity with p_sortPolyPoints, else the
  // first; joined on its layer only), then cuts (layer "11") and traces
  // joined across layers; texts to p_liste_ecriture (emptied first) when
  // given. The three outputs are replaced by new objects; an empty list
  // gives a one-element outline and shows "Erreur de lecture du fichier...".
  void extraire(std::unique_ptr<t_bezier>& p_contour, std::unique_ptr<t_liste_bezier>& p_decoupes_internes,
                std::unique_ptr<t_liste_bezier>& p_traces_internes, int p_facteur_eps,
                t_liste_ecriture* p_liste_ecriture, bool p_sortPolyPoints);
  // Every chain joined on its own layer, appended with its layer name;
  // lines shorter than eps join no chain: one on an end of an element of a
  // path of its layer is dropped, the others come after as paths of their
  // own. p_eps is epsilon2(); when that is 0 (a drawing of no extent), equal
  // ends still join, in extraire3 too.
  void extraire2(t_liste_bezier& p_liste_bezier, float& p_eps, std::vector<std::string>& p_liste_layer,
                 t_liste_ecriture* p_liste_ecriture);
  // Chains of consecutive lines of one layer, each starting where the one
  // before ends and none drawn after a lift (a pen-down run), the leftmost
  // first; then each open chain takes the later open chains that touch its
  // ends until none does or it closes; isolated short pieces back as point
  // marks. Empties this list. Joined with p_distance when given (the whole
  // drawing's, for strokes read apart), else epsilon2.
  void extraire3(t_liste_bezier& p_liste_bezier, float& p_eps, float p_distance = 0);
  // One path per entity but texts (arcs run backwards).
  void extraireEclate(t_liste_bezier& p_liste_bezier, float p_eps) const;
  // One path per entity in the order the joining would take them; a text
  // gives an empty path.
  void extraireDebug(t_liste_bezier& p_liste_bezier, float& p_eps);
  // The drawing's width (its height when it has none) / 400000, but never
  // below 2^-23 of its largest coordinate (far from the origin a float
  // tells less apart than a small drawing's share of its width); 0 for a
  // drawing of no extent.
  float epsilon2() const;

 private:
  // Left and right x of every entity.
  void etendues(std::vector<float>& p_gauche, std::vector<float>& p_droite) const;

  std::vector<std::unique_ptr<t_element_dxf>> f_items;
};

// The entities of a DXF text file, one value a line in pairs of a group
// code and a value: lines, polylines (bulges as arcs, closed ones closed),
// circles, arcs, points and texts, with their layer and colour texts.
// Layers and texts are read as Windows-1252. An LWPOLYLINE ends at the next
// group 0. A stream that fails throws std::runtime_error.
std::unique_ptr<t_liste_dxf> lireEntitesDxf(std::istream& p_flux);
// The same on the named file; one that cannot be opened throws
// std::runtime_error.
std::unique_ptr<t_liste_dxf> lireEntitesDxf(const std::string& p_nomFic);
