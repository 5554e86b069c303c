#pragma once
// A drawing in memory as a DXF file organises it: block definitions holding
// entities, block instances (inserts) that place a block, and a layer table
// with a colour per layer; plus the ASCII DXF writer and reader.
//
// Coordinates are float t_vect3 in drawing units; angles of inserts and texts
// are degrees, as in DXF. Layer and block names are compared ignoring letter
// case where stated.
//
// Ownership: a document owns its block definitions through their holder
// instances (listeBloc, item 0 the default block), its inserts
// (listeInstanceBloc) and its layer table; a block owns its entities; an
// entity owns its point and face lists. An insert refers to a block it does
// not own: removing a holder from listeBloc while an insert still names its
// block leaves that insert dangling, so remove the inserts first. None of
// these classes is copyable.
//
// Units: qb_dxf2005.cpp (model, geometric services, colours),
// qb_dxf2005Ecriture.cpp (writer), qb_dxf2005Lecture.cpp (reader) and
// qb_dxf2005Extraction.cpp (extraction of polylines and faces).

#include "geometry/text/ErreurDonnees.h"
#include "geometry/vectors/Kv_decla.h"
#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/polylines3d/kv_polygones3d.h"
#include "geometry/polylists/kv_polygonesListes.h"
#include "geometry/text/ResultatLecture.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Kind of an entity.
enum class t_fonction2005 {
  F_LINE2005,
  F_CIRCLE2005,
  F_ARC2005,
  F_POINT2005,
  F_POLYLINE2005,
  F_TEXT2005,
};

// One face of a polyline mesh: zero-based indexes of its vertices in the
// polyline's point list; a negative index means no vertex there (a triangle
// has id4 = -1).
struct t_facette {
  std::int32_t id1 = -1;
  std::int32_t id2 = -1;
  std::int32_t id3 = -1;
  std::int32_t id4 = -1;
  friend bool operator==(const t_facette&, const t_facette&) = default;
};

inline constexpr t_facette facetteNulle{-1, -1, -1, -1};

// List of faces, held by value.
class t_liste_facette : public kv_detail::ListeValeurs<t_facette> {
 public:
  void ajouter(const t_facette& p_element) { ajouterValeur(p_element); }
  // Copies face i into p_facette; does nothing when i is out of range.
  void GET_element(int i, t_facette& p_facette) const;
  // Removes face p_indice; an index out of range is ignored.
  void supprimer(int p_indice);
  using ListeValeurs::vider;
};

// List of owned face lists.
class t_liste_liste_facette : public kv_detail::ListeListes<t_liste_facette> {
 public:
  // Takes ownership of p_element (not null: std::invalid_argument).
  void ajouter(std::unique_ptr<t_liste_facette> p_element) { ajouterListe(std::move(p_element)); }
  // Checked access (std::out_of_range).
  t_liste_facette& GET_element(int i) { return liste(i); }
  const t_liste_facette& GET_element(int i) const { return liste(i); }
  // Frees and removes list p_indice; an index out of range is ignored.
  void supprimer(int p_indice);
  using ListeListes::vider;
};

class t_instanceBloc;

// A CIRCLE or an ARC as a DXF file defines it: the centre in the object
// coordinates of the extrusion direction, the radius, the angles in degrees
// about that direction (0 and 0 for a circle) and the direction as read.
struct t_courbeDxf {
  t_vect3 centre;
  float rayon = 0.0f;
  float debut = 0.0f;
  float fin = 0.0f;
  t_vect3 extrusion{0.0f, 0.0f, 1.0f};
};

// One entity. The meaning of the points depends on the kind:
//   F_LINE2005      pt1 start, pt2 end
//   F_CIRCLE2005    pt1 centre, pt2 = pt3 a point on the circle, pt4 axis
//   F_ARC2005       pt1 centre, pt2 start, pt3 end, pt4 axis; the arc runs
//                   counter-clockwise about the axis from start to end
//   F_POINT2005     pt1 the point
//   F_POLYLINE2005  listePoint the vertices (never null for this kind),
//                   liste_facette the faces or null for a plain polyline
//   F_TEXT2005      pt1 insertion point, Text, TextHeight, TextRot (degrees)
// pt5 has no meaning of its own; it is scaled and converted with the others.
// A circle or an arc needs a non-null axis: its range, its polyline and its
// writing throw std::invalid_argument otherwise.
class t_elementDxf2005 {
 public:
  // Empty strings, kind F_LINE2005, points (0, 0, 0), no lists, black, empty
  // text, height 0.01, rotation 0.
  t_elementDxf2005() = default;
  t_elementDxf2005(const t_elementDxf2005&) = delete;
  t_elementDxf2005& operator=(const t_elementDxf2005&) = delete;

  // ---- Properties
  const std::string& identificateur() const { return f_identificateur; }
  void Setidentificateur(std::string p_value) { f_identificateur = std::move(p_value); }
  const std::string& tag() const { return f_tag; }
  void Settag(std::string p_value) { f_tag = std::move(p_value); }
  const std::string& layer() const { return f_layer; }
  void Setlayer(std::string p_value) { f_layer = std::move(p_value); }
  t_fonction2005 fonction() const { return f_fonction; }
  void Setfonction(t_fonction2005 p_value) { f_fonction = p_value; }
  const t_vect3& pt1() const { return f_pt1; }
  const t_vect3& pt2() const { return f_pt2; }
  const t_vect3& pt3() const { return f_pt3; }
  const t_vect3& pt4() const { return f_pt4; }
  const t_vect3& pt5() const { return f_pt5; }
  void Setpt1(const t_vect3& p_value) { f_pt1 = p_value; }
  void Setpt2(const t_vect3& p_value) { f_pt2 = p_value; }
  void Setpt3(const t_vect3& p_value) { f_pt3 = p_value; }
  void Setpt4(const t_vect3& p_value) { f_pt4 = p_value; }
  void Setpt5(const t_vect3& p_value) { f_pt5 = p_value; }
  const t_coulRGB& Color() const { return f_color; }
  // A colour set by value is written as the nearest index of the table.
  void SetColor(const t_coulRGB& p_value) {
    f_color = p_value;
    f_colorIndex = 0;
  }
  // The DXF colour index read with the colour (0: none, 256: by layer):
  // written back unchanged while the colour is not set again.
  int ColorIndex() const { return f_colorIndex; }
  void SetColorIndex(int p_index) { f_colorIndex = p_index; }
  const std::string& Text() const { return f_text; }
  void SetText(std::string p_value) { f_text = std::move(p_value); }
  float TextHeight() const { return f_textHeight; }
  void SetTextHeight(float p_value) { f_textHeight = p_value; }
  float TextRot() const { return f_textRot; }
  void SetTextRot(float p_value) { f_textRot = p_value; }

  // The vertices, or null.
  t_liste_vect3* listePoint() { return f_listePoint.get(); }
  const t_liste_vect3* listePoint() const { return f_listePoint.get(); }
  // The entity owns the list from then on (the old one is freed).
  void SetlistePoint(std::unique_ptr<t_liste_vect3> p_value) { f_listePoint = std::move(p_value); }
  // Hands the list back to the caller; the entity keeps none.
  std::unique_ptr<t_liste_vect3> ReleaselistePoint() { return std::move(f_listePoint); }

  // The faces, or null.
  t_liste_facette* liste_facette() { return f_listeFacette.get(); }
  const t_liste_facette* liste_facette() const { return f_listeFacette.get(); }
  void Setliste_facette(std::unique_ptr<t_liste_facette> p_value) { f_listeFacette = std::move(p_value); }

  // The definition a CIRCLE or an ARC was read from. Its points are floats
  // worked out from it, and worked back into angles they would move by a
  // rounding step at every save: the writer writes the definition itself
  // back while the kind and points are still the ones it gives.
  const std::optional<t_courbeDxf>& courbeLue() const { return f_courbeLue; }
  void SetcourbeLue(const std::optional<t_courbeDxf>& p_value) { f_courbeLue = p_value; }
  // That definition when the entity still is the circle or arc it gives;
  // null once the entity was moved, scaled or otherwise changed.
  const t_courbeDxf* courbeLueIntacte() const;

  // ---- Geometric services
  // Bounding box and true (an arc whose start is its centre: that point);
  // false with (0, 0, 0) twice for a TEXT (its extent is unknown), for a
  // polyline without vertices and for an unknown kind.
  bool GetRange(t_vect3& p_min, t_vect3& p_max) const;
  // Multiplies the five points, every vertex and the text height.
  void Scale(float p_scaleFactor);
  // pointZAxisUp of the five points and of every vertex.
  void ZAxisUp();
  // The entity's geometry placed by transformerPointBloc2d (a line: its two
  // ends; a circle or an arc: the points of creerCercle3d or creerArc3d; a
  // polyline: its vertices); null for a point, a text and an arc whose
  // start is its centre (a file's ARC of radius 0, which draws nothing).
  std::unique_ptr<t_polygone_2d> CreatePolyline2dFromElement(const t_vect3& p_basePoint, const t_vect3& p_translation,
                                                              const t_vect3& p_rotation, const t_vect3& p_echelle,
                                                              bool p_symX, bool p_symY) const;
  // The same with the instance's placement and its block's base point
  // (identity placement when the instance has no block).
  std::unique_ptr<t_polygone_2d> CreatePolyline2dFromElement(const t_instanceBloc& p_instanceBloc) const;

  // Appends the entity's DXF lines (group code and value lines, without
  // line ends). Throws std::invalid_argument for a coordinate, height or
  // angle that is not finite, a polyline without vertex list, a face index
  // past the vertices, or a circle or arc with a null axis; p_stringList is
  // then left as it was.
  void SaveToDXFStringList(std::vector<std::string>& p_stringList) const;

 private:
  std::string f_identificateur;
  std::string f_tag;
  std::string f_layer;
  t_fonction2005 f_fonction = t_fonction2005::F_LINE2005;
  t_vect3 f_pt1;
  t_vect3 f_pt2;
  t_vect3 f_pt3;
  t_vect3 f_pt4;
  t_vect3 f_pt5;
  std::unique_ptr<t_liste_vect3> f_listePoint;
  std::unique_ptr<t_liste_facette> f_listeFacette;
  std::optional<t_courbeDxf> f_courbeLue;
  t_coulRGB f_color;
  int f_colorIndex = 0;
  std::string f_text;
  float f_textHeight = 0.01f;
  float f_textRot = 0.0f;
};

// A block definition owning its entities, in order.
class t_blocDxf2005 {
 public:
  // Empty, layer "0", base point (0, 0, 0).
  t_blocDxf2005() = default;
  t_blocDxf2005(const t_blocDxf2005&) = delete;
  t_blocDxf2005& operator=(const t_blocDxf2005&) = delete;

  const std::string& identificateur() const { return f_identificateur; }
  void Setidentificateur(std::string p_value) { f_identificateur = std::move(p_value); }
  const std::string& tag() const { return f_tag; }
  void Settag(std::string p_value) { f_tag = std::move(p_value); }
  const std::string& layer() const { return f_layer; }
  void Setlayer(std::string p_value) { f_layer = std::move(p_value); }
  const t_vect3& basePoint() const { return f_BasePoint; }
  void SetbasePoint(const t_vect3& p_value) { f_BasePoint = p_value; }

  int Count() const { return static_cast<int>(f_elements.size()); }
  // Checked access (std::out_of_range).
  t_elementDxf2005& GET_element(int i);
  const t_elementDxf2005& GET_element(int i) const;
  // Takes ownership of the entity (not null: std::invalid_argument) and
  // appends it; returns its index.
  int ajouter(std::unique_ptr<t_elementDxf2005> p_elementDXF);
  // Frees and removes entity p_indice (std::out_of_range outside the list).
  void supprimer(int p_indice);
  // Frees every entity, from the end.
  void vider();

  // Applied to every entity and to the base point.
  void Scale(float p_scaleFactor);
  void ZAxisUp();

 private:
  std::string f_identificateur;
  std::string f_tag;
  std::string f_layer = "0";
  t_vect3 f_BasePoint;
  std::vector<std::unique_ptr<t_elementDxf2005>> f_elements;
};

// A placement of a block: scaled about the block's base point, turned by
// rotation.x degrees about the vertical axis through it, then moved by the
// translation. The mirror flags are carried and copied but used by no
// transform. A holder instance (isBlocOriginal) owns its block; any other
// instance only refers to one. The reader holds an INSERT mirrored by the
// extrusion (0, 0, -1) as the same placement: x and z scales negated, the
// opposite turn, the translation in world coordinates.
class t_instanceBloc {
 public:
  // Layer "0", no block, translation (0, 0, 0), rotation (0, 0, 0), scale
  // (1, 1, 1), no mirror.
  explicit t_instanceBloc(bool p_isBlocOriginal);
  t_instanceBloc(const t_instanceBloc&) = delete;
  t_instanceBloc& operator=(const t_instanceBloc&) = delete;

  const std::string& identificateur() const { return f_identificateur; }
  void Setidentificateur(std::string p_value) { f_identificateur = std::move(p_value); }
  const std::string& tag() const { return f_tag; }
  void Settag(std::string p_value) { f_tag = std::move(p_value); }
  const std::string& layer() const { return f_layer; }
  void Setlayer(std::string p_value) { f_layer = std::move(p_value); }
  bool isBlocOriginal() const { return f_isBlocOriginal; }

  // The placed block, or null.
  t_blocDxf2005* bloc() { return f_bloc; }
  const t_blocDxf2005* bloc() const { return f_bloc; }
  // For an instance that is not a holder: the block it places (not owned,
  // may be null). Throws std::logic_error on a holder.
  void Setbloc(t_blocDxf2005* p_bloc);
  // For a holder: the block it owns from then on (the old one is freed).
  // Throws std::logic_error on an instance that is not a holder.
  void SetblocOriginal(std::unique_ptr<t_blocDxf2005> p_bloc);

  const t_vect3& translation() const { return f_translation; }
  void Settranslation(const t_vect3& p_value) { f_translation = p_value; }
  // x: rotation about the z axis in degrees; y and z not used.
  const t_vect3& rotation() const { return f_rotation; }
  void Setrotation(const t_vect3& p_value) { f_rotation = p_value; }
  const t_vect3& echelle() const { return f_echelle; }
  void Setechelle(const t_vect3& p_value) { f_echelle = p_value; }
  bool SymX() const { return f_symX; }
  void SetSymX(bool p_value) { f_symX = p_value; }
  bool SymY() const { return f_symY; }
  void SetSymY(bool p_value) { f_symY = p_value; }

  // Bounding box of the block in block coordinates (the placement is not
  // applied): the union of the entities' true ranges; true when at least one
  // entity has one. False with (0, 0, 0) twice otherwise or without block.
  bool GetRange(t_vect3& p_min, t_vect3& p_max) const;
  // Scales the block when p_ScaleBloc and there is one, and the translation.
  void Scale(float p_scaleFactor, bool p_ScaleBloc);
  // Converts the block when p_ChangeBloc and there is one, and the
  // translation.
  void ZAxisUp(bool p_ChangeBloc);

 private:
  std::string f_identificateur;
  std::string f_tag;
  std::string f_layer = "0";
  t_blocDxf2005* f_bloc = nullptr;
  std::unique_ptr<t_blocDxf2005> f_blocPossede;  // set only for a holder
  t_vect3 f_translation;
  t_vect3 f_rotation;
  t_vect3 f_echelle{1.0f, 1.0f, 1.0f};
  bool f_symX = false;
  bool f_symY = false;
  bool f_isBlocOriginal;
};

// List of owned instances.
class t_listeInstanceBloc {
 public:
  t_listeInstanceBloc() = default;
  t_listeInstanceBloc(const t_listeInstanceBloc&) = delete;
  t_listeInstanceBloc& operator=(const t_listeInstanceBloc&) = delete;

  int Count() const { return static_cast<int>(f_instances.size()); }
  // Checked access (std::out_of_range).
  t_instanceBloc& GET_element(int i);
  const t_instanceBloc& GET_element(int i) const;
  // Takes ownership (not null: std::invalid_argument) and appends; returns
  // the new index.
  int Ajouter(std::unique_ptr<t_instanceBloc> p_instanceBloc);
  // Frees and removes instance p_indice (std::out_of_range outside).
  void supprimer(int p_indice);
  // Frees every instance, from the end.
  void vider();

  // The first instance whose block's name equals the name, both trimmed,
  // ignoring letter case; instances without block are passed over. Null
  // when none matches.
  t_instanceBloc* FindInstanceBloc(std::string_view p_identificateurBloc);
  const t_instanceBloc* FindInstanceBloc(std::string_view p_identificateurBloc) const;
  // The block of FindInstanceBloc, or null.
  t_blocDxf2005* FindBloc(std::string_view p_identificateurBloc);
  const t_blocDxf2005* FindBloc(std::string_view p_identificateurBloc) const;

 private:
  std::vector<std::unique_ptr<t_instanceBloc>> f_instances;
};

// One VERTEX record of a POLYLINE as the reader sees it.
struct t_vertexDxf2005 {
  t_vect3 point;
  float bulge = 0.0f;
  bool isFacette = false;  // a face record (70 = 128)
  t_facette facette = facetteNulle;
};

// DXF data that cannot be read: a number that does not read, a text cut
// short, a null extrusion direction, a face pointing past its mesh. Thrown
// by the pair and record readers below; LireDXFFromStream turns it into a
// failed t_resultatLectureDxf.
class ErreurLectureDxf : public ErreurDonneesDe<std::runtime_error> {
 public:
  // p_ligne: 1-based line of the text; p_code: group code, -1 when none.
  ErreurLectureDxf(int p_ligne, int p_code, const std::string& p_description);
  int ligne() const { return f_ligne; }
  int code() const { return f_code; }
  std::int64_t lieu() const noexcept override { return f_ligne; }

 private:
  int f_ligne;
  int f_code;
};

// A kind of entity a read passed over, and how many of it.
struct t_entitesIgnorees {
  std::string genre;  // the DXF record name, upper case ("SPLINE", "MTEXT")
  int nombre = 0;
  friend bool operator==(const t_entitesIgnorees&, const t_entitesIgnorees&) = default;
};

// Outcome of a read or an extraction: true, or false with the place and
// the description of the fault (position: the line, 0 when the fault is
// tied to no line; code: the group code, -1 when none). A
// successful read also tells which kinds of entity it passed over (those
// the reader does not take: SPLINE, ELLIPSE, MTEXT, HATCH, ATTRIB, ..., an
// INSERT inside a block definition, an INSERT whose extrusion is tilted
// off the z axis), in the order first met.
struct t_resultatLectureDxf : t_resultatLecture {
  int code = -1;
  std::vector<t_entitesIgnorees> ignorees;
};

// The sentence that tells a user what a read passed over, empty when
// nothing was: "Not read: 2 SPLINE, 1 INSERT inside a block."
std::string texteEntitesIgnorees(const t_resultatLectureDxf& p_resultat);

// Bounds of one read and of one extraction, against files that are small
// but make far more than a sensible drawing (a bulge on every vertex, a
// block placed thousands of times). Past a bound the read or extraction is
// refused with a clear error and changes nothing.
struct t_limitesDxf {
  // Bytes of the file.
  std::size_t octetsMax = std::size_t{256} << 20;
  // Memory a read may make of the text: entities, blocks, inserts, points
  // and faces. The text and the index of its lines are bounded by
  // octetsMax (8 bytes a line).
  std::size_t memoireMax = std::size_t{256} << 20;
  // Points and faces one extraction may make, every placement counted.
  std::size_t elementsExtractionMax = 16'000'000;
};

// Points an arc or a bulge is divided into at most: one per degree of its
// sweep and its end point (creerArc3d).
inline constexpr int kPointsArcDxfMax = 362;

// The memory one read has made so far, refused past its bound.
class t_budgetLectureDxf {
 public:
  explicit t_budgetLectureDxf(std::size_t p_octetsMax) : f_max(p_octetsMax) {}
  // Counts p_octets more; throws ErreurLectureDxf at line p_ligne past the
  // bound (before what they stand for is made).
  void consommer(std::size_t p_octets, int p_ligne);
  void consommerPoints(std::size_t p_points, int p_ligne) { consommer(p_points * sizeof(t_vect3), p_ligne); }
  std::size_t consomme() const { return f_consomme; }

 private:
  std::size_t f_max;
  std::size_t f_consomme = 0;
};

// The lines of a DXF text, held as the text itself and where each line lies
// in it: a line costs 8 bytes beside its characters.
class t_lignesDxf {
 public:
  t_lignesDxf() = default;
  // The lines given, each as it stands (a plain list handed to a reader).
  t_lignesDxf(const std::vector<std::string>& p_lignes);  // NOLINT: converts on purpose
  // The lines of p_texte, ending at CR LF, CR or LF (a final line end adds
  // no empty line). ErreurLectureDxf (line 0) for a text of 4 GiB or more.
  static t_lignesDxf decouper(std::string p_texte);

  std::size_t size() const { return f_lignes.size(); }
  std::string_view operator[](std::size_t i) const {
    return {f_texte.data() + f_lignes[i].debut, f_lignes[i].longueur};
  }
  // Line i becomes p_texte, which is no longer than it.
  void raccourcir(std::size_t i, std::string_view p_texte);

 private:
  struct Ligne {
    std::uint32_t debut;
    std::uint32_t longueur;
  };
  std::string f_texte;
  std::vector<Ligne> f_lignes;
};

// The document.
class t_fichierDxf2005 {
 public:
  // The four lists and the default block "DEFAULT_BLOC" held by the holder
  // instance "INST_DEFAULT_BLOC", item 0 of listeBloc.
  t_fichierDxf2005();
  t_fichierDxf2005(const t_fichierDxf2005&) = delete;
  t_fichierDxf2005& operator=(const t_fichierDxf2005&) = delete;

  // One holder instance per block definition; item 0 the default block,
  // where the drawing's own entities live.
  t_listeInstanceBloc& listeBloc() { return f_listeBloc; }
  const t_listeInstanceBloc& listeBloc() const { return f_listeBloc; }
  // The inserts; they do not own their blocks.
  t_listeInstanceBloc& listeInstanceBloc() { return f_listeInstanceBloc; }
  const t_listeInstanceBloc& listeInstanceBloc() const { return f_listeInstanceBloc; }
  // Layer names and, parallel to them, their colour indexes (filled by the
  // reader).
  const std::vector<std::string>& liste_Layers() const { return f_liste_Layers; }
  const t_liste_indice& listeColor() const { return f_listeColor; }

  // Bounding box of all block definitions in block coordinates (the holder
  // instances' ranges; inserts are not visited); true when at least one
  // range was true, (0, 0, 0) twice otherwise.
  bool GetRange(t_vect3& p_min, t_vect3& p_max) const;
  // Scales every block definition, then the translation of every insert.
  void Scale(float p_scaleFactor);
  // Converts every block definition, then the translation of every insert.
  void ZAxisUp();

  // ---- Writer (qb_dxf2005Ecriture.cpp)
  // The lines of the DXF file, without line ends: header with the extents
  // of the drawing as the file reads back (entities stored rounded, as a
  // circle on a tilted axis or a placed block, come back slightly moved;
  // the header must match them for a second save to be the same), or those
  // that mean "nothing drawn", 1e20 and -1e20, for a drawing without
  // extent, as other programs write them; tables (the layer table holds the
  // five fixed layers, then the document's layers, whose colours win over a fixed layer of the same
  // name, then any other layer an entity, block or insert names), block
  // definitions other than the default block and the model and paper space
  // containers of a read file, then the entities of the default block and
  // the inserts. When the document has no insert, every other block
  // definition is placed once by an insert at its holder's placement, so
  // that nothing drawn is lost. Names and texts have their line breaks
  // turned into spaces, names their reserved characters into "_"; an empty
  // layer is written "0". Lines are UTF-8.
  // Throws std::invalid_argument as SaveToDXFStringList of an entity, or
  // for a placement or base point that is not finite; p_stringList is then
  // left as it was.
  void SaveToDXFStringList(std::vector<std::string>& p_stringList) const;
  // The header names ($DWGCODEPAGE) the first ANSI code page after
  // Windows-1252 that holds every character the file writes, when
  // Windows-1252 does not; when none does, the first that holds all but
  // block names (else Windows-1252), and block names lose the letters it
  // lacks ("_"): the file read back and saved again names that page.
  //
  // Those lines with CR LF after each, in that code page, a character it
  // lacks written "\U+XXXX" (UTF-16 units, as DXF escapes them; the reader
  // decodes them), replacing the file safely (platform/files/SafeSave.h).
  // Errors: as SaveToDXFStringList (nothing written), std::runtime_error
  // when the file cannot be written (an existing file is then left as it was).
  void SaveToDXFFile(const std::filesystem::path& p_filename) const;

  // ---- Reader (implemented in qb_dxf2005Lecture.cpp) ----------------------
  // A failure (the file does not exist, cannot be opened, or holds more
  // than octetsMax bytes: refused by its size, unread) leaves the document
  // as it was; otherwise LireDXFFromOctets of its bytes.
  t_resultatLectureDxf LireDXFFromFile(const std::filesystem::path& p_filename, const t_limitesDxf& p_limites = {});
  // LireDXFFromOctets of the whole stream from its start; a null stream
  // fails, and so does one past octetsMax (unread when it can seek).
  t_resultatLectureDxf LireDXFFromStream(std::istream* p_Stream, const t_limitesDxf& p_limites = {});
  // Reads an ASCII DXF text into the document: blocks, inserts and
  // entities are added, the layer table is replaced. The text is decoded as
  // its byte-order mark says, else as UTF-8 from version AC1021 ($ACADVER)
  // on, else in the code page of $DWGCODEPAGE (Windows-1252 without one);
  // "\U+XXXX" escapes in values are decoded. Lines end at CR LF, CR or LF;
  // the text must end with the EOF record. A failure (a binary DXF file,
  // data that ErreurLectureDxf describes, a bound of p_limites passed)
  // leaves the document as it was and says where and why.
  t_resultatLectureDxf LireDXFFromOctets(std::string_view p_octets, const t_limitesDxf& p_limites = {});
  // Sets the entity's colour from a DXF colour index, through the entity's
  // layer when the index is 256 (black when the layer is not in the table).
  void SetCoulElementDXF(int p_colorIndex, t_elementDxf2005& p_element) const;

  // The next pair: false (code -1, empty value, index advanced by one) at or
  // past the last line; otherwise code (-1 when the line is not an integer;
  // leading blanks allowed) and the value line unchanged, index advanced by
  // two. Throws ErreurLectureDxf when the code line is the last line.
  static bool LireCouple(const t_lignesDxf& p_lignes, int& p_indice, std::string& p_valeur,
                         int& p_code);
  // A TABLE up to ENDTAB (or the ENDSEC or EOF of a table left open),
  // stepping back over that pair; a LAYER table appends its layer names and
  // colours (an entry without 62 keeps the previous entry's colour).
  void LireTable(const t_lignesDxf& p_lignes, int& p_indice);
  // The readers of one entity: they read its pairs from p_indice up to the
  // code-0 pair that ends it, step back over that pair (POLYLINE consumes
  // its SEQEND), set p_colorIndex (the first 62 group that is an integer;
  // 256, by layer, without one) and fill the entity's layer, kind, points,
  // lists and text values. Coordinates are world coordinates (the arbitrary
  // axis algorithm applied; a TEXT's angle is that of its baseline seen
  // from above, so a text about (0, 0, -1) turns the other way); 2D polylines stand at their elevation (38 of
  // an LWPOLYLINE, the header's 30 of a POLYLINE); a closed LWPOLYLINE or
  // POLYLINE ends with its closing segment. Throw ErreurLectureDxf for a
  // number that does not read, a text that ends inside the entity, a null
  // extrusion direction or a face index past the mesh's vertices. The
  // polyline readers count the points they make in p_budget, when given,
  // before making them.
  static void LireLine(const t_lignesDxf& p_lignes, int& p_indice, int& p_colorIndex,
                       t_elementDxf2005& p_element);
  static void LireCircle(const t_lignesDxf& p_lignes, int& p_indice, int& p_colorIndex,
                         t_elementDxf2005& p_element);
  static void LireArc(const t_lignesDxf& p_lignes, int& p_indice, int& p_colorIndex,
                      t_elementDxf2005& p_element);
  static void LirePoint(const t_lignesDxf& p_lignes, int& p_indice, int& p_colorIndex,
                        t_elementDxf2005& p_element);
  static void LireText(const t_lignesDxf& p_lignes, int& p_indice, int& p_colorIndex,
                       t_elementDxf2005& p_element);
  static void LireLWPolyline(const t_lignesDxf& p_lignes, int& p_indice, int& p_colorIndex,
                             t_elementDxf2005& p_element, t_budgetLectureDxf* p_budget = nullptr);
  static void LirePolyline(const t_lignesDxf& p_lignes, int& p_indice, int& p_colorIndex,
                           t_elementDxf2005& p_element, t_budgetLectureDxf* p_budget = nullptr);
  static void Lire3DFace(const t_lignesDxf& p_lignes, int& p_indice, int& p_colorIndex,
                         t_elementDxf2005& p_element);
  // One VERTEX record of a POLYLINE; face indexes are the file's absolute
  // values minus 1 (a negative one marks an invisible edge, not a missing
  // vertex).
  static void LireVertex(const t_lignesDxf& p_lignes, int& p_indice, t_vertexDxf2005& p_vertex);

  // ---- Extraction (implemented in qb_dxf2005Extraction.cpp) ---------------
  // Each form first counts the points and faces it would make, every
  // placement of a block counted, and refuses (a failed result, nothing
  // appended) when they pass p_limites.elementsExtractionMax.
  //
  // Appends the placed 2D polylines of every insert's block, then of the
  // default block. Inserts without block are passed over, and so is an arc
  // of radius 0 (it has no direction to turn from).
  t_resultatLectureDxf ExtraireListePolyLines2D(t_liste_polygone_2d& p_listePolylines,
                                                const t_limitesDxf& p_limites = {}) const;
  // Appends the placed 3D polylines with their colours and mesh flags
  // (p_polyIsMesh may be null), and all faces with indexes into the
  // concatenation of the polylines' points, with their colours.
  t_resultatLectureDxf ExtraireListePolyLines3DEtListeFacettes(t_liste_polygone_3d& p_listePolylines,
                                                               t_liste_CoulRGB& p_listeColorPoly,
                                                               t_liste_facette& p_liste_facettes,
                                                               t_liste_CoulRGB& p_listeColorFacettes,
                                                               t_liste_Boolean* p_polyIsMesh,
                                                               const t_limitesDxf& p_limites = {}) const;
  // The same with one face list per polyline, indexes into its own points.
  t_resultatLectureDxf ExtraireListePolyLines3DEtListeFacettesSepare(t_liste_polygone_3d& p_listePolylines,
                                                                     t_liste_CoulRGB& p_listeColorPoly,
                                                                     t_liste_liste_facette& p_liste_liste_facettes,
                                                                     const t_limitesDxf& p_limites = {}) const;
  // The extraction of one instance; p_idNoeud counts the points extracted
  // so far. The face outputs that a form does not use are null.
  void AjouterInstance(const t_instanceBloc& p_instanceBloc, int& p_idNoeud, t_liste_polygone_3d& p_listePolylines,
                       t_liste_CoulRGB& p_listeColorPoly, t_liste_liste_facette* p_liste_liste_facettes,
                       t_liste_facette* p_liste_facettes, t_liste_CoulRGB* p_listeColorFacettes,
                       t_liste_Boolean* p_polyIsMesh) const;

 private:
  t_listeInstanceBloc f_listeBloc;
  t_listeInstanceBloc f_listeInstanceBloc;
  std::vector<std::string> f_liste_Layers;
  t_liste_indice f_listeColor;
  // The first layer of each name, trimmed, ignoring case: by-layer colours
  // are looked up here rather than along the table.
  std::unordered_map<std::string, int> f_indexLayers;
};

// ---- Colours

// 256 when p_byLayer; otherwise the index of the nearest colour of the DXF
// colour table (1 .. 255; black gives 7, white 255).
int indexCouleurDXF(bool p_byLayer, const t_coulRGB& p_couleur);
// The colour of a DXF colour index (its absolute value: a negative index is
// a layer switched off). p_byLayer is set only for 256, which gives black;
// 0 and indexes above 256 give black.
void couleurDXFVersRGB(int p_index, bool& p_byLayer, t_coulRGB& p_couleur);

// ---- Placement of block points

// (v.x, -v.z, v.y).
t_vect3 pointZAxisUp(const t_vect3& v);
// An insert's turn of p_degres in radians, as transformerPointBloc3d turns:
// whoever undoes the turn must use this very float.
float angleInsertRadians(float p_degres);
// P scaled componentwise by S about the base point B, turned by R.x degrees
// about the vertical axis through B, then moved by T. The mirror flags have
// no effect.
t_vect3 transformerPointBloc3d(const t_vect3& P, const t_vect3& B, const t_vect3& T, const t_vect3& R, const t_vect3& S,
                               bool p_symX, bool p_symY);
// x and y of transformerPointBloc3d.
t_vect2 transformerPointBloc2d(const t_vect3& P, const t_vect3& B, const t_vect3& T, const t_vect3& R, const t_vect3& S,
                               bool p_symX, bool p_symY);
std::unique_ptr<t_polygone_3d> transformerListeBloc3d(const t_liste_vect3& p_liste, const t_vect3& B, const t_vect3& T,
                                                      const t_vect3& R, const t_vect3& S, bool p_symX, bool p_symY);
std::unique_ptr<t_polygone_2d> transformerListeBloc2d(const t_liste_vect3& p_liste, const t_vect3& B, const t_vect3& T,
                                                      const t_vect3& R, const t_vect3& S, bool p_symX, bool p_symY);
// transformerPointBloc2d with the instance's block base point ((0, 0, 0)
// without block), translation, rotation, scale and mirror flags.
t_vect2 transformerPointParInstance(const t_vect3& P, const t_instanceBloc& p_instance);

// True when the texts are equal ignoring letter case.
bool texteEgalSansCasse(std::string_view a, std::string_view b);

// The DXF arbitrary axis algorithm: the object x and y axes Ax, Ay of the
// extrusion direction N (taken as given, normally a unit vector).
// Implemented in qb_dxf2005.cpp: the writer uses it too.
void axesArbitraires(const t_vect3& N, t_vect3& Ax, t_vect3& Ay);
// The world centre, start and end points of a circle or an arc so defined
// (for a circle start and end are the point at angle 0), through the
// arbitrary axis algorithm of its direction normalised; false for a null or
// non-finite direction. The reader makes an entity's points with it.
bool pointsCourbeDxf(const t_courbeDxf& p_courbe, t_vect3& p_centre, t_vect3& p_debut, t_vect3& p_fin);

// ---- Reader helper (implemented in qb_dxf2005Lecture.cpp)
// The value as a number ("." as decimal separator, blanks around allowed);
// nullopt when it is not a number or does not fit a float.
std::optional<float> lireReelDXF(std::string_view p_valeur);
