#pragma once
// The minimal DXF file of POLYLINE entities that the system hands to other
// programs: a HEADER section (version, code page and the extents of the
// vertices, see etendueDxfLisible), an ENTITIES section of POLYLINE heads
// each followed by its VERTEX records and SEQEND (a polyline without
// vertices left out), then EOF. Written line by
// line without a DXF document model: a group code right-aligned in three
// characters, then its value, each line ended by CR LF.
//
// The builder only lays the lines out; callers format the coordinates
// (coordonneeDxf) and choose the layers, and check what they write (a value
// holding a line break would end the DXF value early).

#include <array>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// What a drawing spans, corner to corner, for the header's $EXTMIN and
// $EXTMAX.
struct t_etendueDxf {
  std::array<double, 3> min{0, 0, 0};
  std::array<double, 3> max{1, 1, 1};

  // Grows the box to hold the point; the first point of an empty box sets
  // it.
  void inclure(double x, double y, double z);
  bool vide = true;
};

// The extents a header states for a drawing that spans p_dessin. Readers
// refuse extents without span in x or y (LibreOffice: "could not be
// loaded"), and an upright sail is flat in y: x or y without span (less
// than a millionth of the drawing's size) is widened about its middle to
// half the largest span, or to 1 when the drawing is one point; z is kept
// as drawn, flat in a 2D drawing. Nothing drawn gives the unit box at the
// origin, which every reader takes.
t_etendueDxf etendueDxfLisible(const t_etendueDxf& p_dessin);

// The header's $EXTMIN and $EXTMAX lines of etendueDxfLisible(p_dessin), with
// three coordinates or, when p_avecZ is false, two.
std::vector<std::string> lignesEtendueDxf(const t_etendueDxf& p_dessin, bool p_avecZ = true);

class t_dxfMinimal {
 public:
  // Opens the file: the empty header section and the entities section.
  // p_3d: 3D polylines (subclass markers, flags 8) rather than plane ones
  // (flags 0).
  explicit t_dxfMinimal(bool p_3d);

  // POLYLINE head on layer p_calque: the subclass marker for 3D, the vertex
  // flag and the dummy base point, then p_groupes (code and value lines, a
  // name for instance), then the polyline flags. A polyline that gets no
  // vertex before finPolyligne is left out of the file.
  void debutPolyligne(std::string_view p_calque, std::initializer_list<std::string_view> p_groupes = {});
  // VERTEX on layer p_calque with the coordinate texts.
  void sommet(std::string_view p_calque, std::string_view p_x, std::string_view p_y, std::string_view p_z);
  // SEQEND of the polyline.
  void finPolyligne();
  // Closes the entities section and the file; gives the whole text (once:
  // the builder is spent).
  std::string terminer();

 private:
  static void ajouter(std::string& p_texte, std::initializer_list<std::string_view> p_lignes);
  void ligne(std::string_view p_ligne);
  void lignes(std::initializer_list<std::string_view> p_lignes);

  bool f_3d;
  t_etendueDxf f_etendue;  // of the vertices written
  std::string f_texte;  // the entities section
  std::string f_tete;   // the head of the polyline begun, until its first vertex
  bool f_sommets = false;  // the polyline begun has a vertex
};



// A coordinate with p_decimales decimals, right-aligned in 10 characters (a
// longer value written whole). The value must be finite.
std::string coordonneeDxf(float p_valeur, int p_decimales = 6);
// The same with 6 decimals for point p_point of polyline p_polyligne (as
// written in the file, from 0). Throws std::invalid_argument naming them
// when the value is not finite.
std::string coordonneeDxfVerifiee(float p_valeur, int p_polyligne, int p_point);
// The zero of a plane vertex's third coordinate, " 0.00000000000000E+0000".
const std::string& zeroDxf();

// ---- What every DXF file we write shares

// The header variables a reader needs before the extents: the version
// ($ACADVER AC1009, the R12 layout of our files: without it some readers
// refuse the file or guess its code page) and the code page
// ($DWGCODEPAGE, "ANSI_1252" unless the file says another).
std::vector<std::string> versionEtPageDxf(std::string_view p_page = "ANSI_1252");

// A layer or block name as DXF readers take it: one line, trimmed, the
// characters the format reserves (<>/\":;?*|=` and control characters)
// replaced by "_", p_parDefaut when nothing is left. With p_pageIconv
// (an iconv code page name), the letters that page lacks become "_" too:
// an escaped name is not taken as a name by some readers.
std::string nomTableDxf(std::string_view p_nom, std::string_view p_parDefaut, const char* p_pageIconv = nullptr);

// "\\U+XXXX" of each UTF-16 unit of a character, as DXF escapes the
// characters its code page lacks.
std::string echappementDxf(char32_t c);
// A text value in Windows-1252, on one line: control characters (a line
// break would end the value early) become blanks, characters the page
// lacks are escaped.
std::string texteDxf1252(std::string_view p_texte);

// Names unique within one file, ignoring case: a name already given comes
// back with "_2", "_3", ... appended. The reserved names count as given.
class t_nomsUniquesDxf {
 public:
  explicit t_nomsUniquesDxf(std::initializer_list<std::string_view> p_reserves = {});
  // For the block names of a file: "$MODEL_SPACE" and "$PAPER_SPACE", the
  // layouts of an R12 file to DXF readers (ezdxf), reserved too. A block of
  // ours so named would be taken for a layout and its inserts dropped.
  static t_nomsUniquesDxf pourBlocs(std::initializer_list<std::string_view> p_reserves = {});
  std::string unique(const std::string& p_nom);

 private:
  std::set<std::string> f_pris;
};
