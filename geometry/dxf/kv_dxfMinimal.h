#pragma once
// The minimal DXF file of POLYLINE entities that the system hands to other
// programs: an empty HEADER section (holding only the extents that mean
// "nothing drawn" when no vertex is written, see etenduesVidesDxf), an ENTITIES section of POLYLINE heads
// each followed by its VERTEX records and SEQEND, then EOF. Written line by
// line without a DXF document model: a group code right-aligned in three
// characters, then its value, each line ended by CR LF.
//
// The builder only lays the lines out; callers format the coordinates
// (coordonneeDxf) and choose the layers, and check what they write (a value
// holding a line break would end the DXF value early).

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class t_dxfMinimal {
 public:
  // Opens the file: the empty header section and the entities section.
  // p_3d: 3D polylines (subclass markers, flags 8) rather than plane ones
  // (flags 0).
  explicit t_dxfMinimal(bool p_3d);

  // POLYLINE head on layer p_calque: the subclass marker for 3D, the vertex
  // flag and the dummy base point, then p_groupes (code and value lines, a
  // name for instance), then the polyline flags.
  void debutPolyligne(std::string_view p_calque, std::initializer_list<std::string_view> p_groupes = {});
  // VERTEX on layer p_calque with the coordinate texts.
  void sommet(std::string_view p_calque, std::string_view p_x, std::string_view p_y, std::string_view p_z);
  // SEQEND of the polyline.
  void finPolyligne();
  // Closes the entities section and the file; gives the whole text (once:
  // the builder is spent).
  std::string terminer();

 private:
  void ligne(std::string_view p_ligne);
  void lignes(std::initializer_list<std::string_view> p_lignes);

  bool f_3d;
  bool f_sommetEcrit = false;
  std::string f_texte;  // the entities section
};

// The header lines ($EXTMIN at 1e20 three times, $EXTMAX at -1e20) with
// which other programs write a drawing that has nothing drawn: readers take
// them as "no extent", where extents at one point make some (LibreOffice)
// refuse the file.
const std::vector<std::string>& etenduesVidesDxf();

// A coordinate with p_decimales decimals, right-aligned in 10 characters (a
// longer value written whole). The value must be finite.
std::string coordonneeDxf(float p_valeur, int p_decimales = 6);
// The same with 6 decimals for point p_point of polyline p_polyligne (as
// written in the file, from 0). Throws std::invalid_argument naming them
// when the value is not finite.
std::string coordonneeDxfVerifiee(float p_valeur, int p_polyligne, int p_point);
// The zero of a plane vertex's third coordinate, " 0.00000000000000E+0000".
const std::string& zeroDxf();
