#pragma once
// The minimal DXF writer: a HEADER section with the drawing's extents and
// limits, then an ENTITIES section that the caller fills one entity at a
// time, all on layer "0" or on none. Values are written as given (no unit),
// in fixed notation with six decimals right-aligned in ten characters; text
// is Windows-1252, lines end with CR LF. An entity with a value that is not
// finite is refused (std::invalid_argument) before any of its lines.
//
// The file is built in memory and replaces the named file in one safe save
// (platform/files/SafeSave.h) when the writer is closed: Close reports a failure,
// the destructor completes an unclosed file and cannot report one. Until
// then an older file of that name stays as it was.

#include "geometry/vectors/Kv_decla.h"

#include <string>

class TDXFwriter {
 public:
  // The header with these extents (the limits carry the same numbers) and
  // the opening of the entity section.
  TDXFwriter(const std::string& p_FileName, double p_XLimMin, double p_YLimMin, double p_XLimMax,
             double p_YLimMax);
  // Completes and saves the file when Close was not called (a failure is
  // lost here), unless an exception is on its way out: a write that failed
  // half-way leaves the older file whole.
  ~TDXFwriter();
  TDXFwriter(const TDXFwriter&) = delete;
  TDXFwriter& operator=(const TDXFwriter&) = delete;

  // Ends the entity section and the file and saves it. Throws
  // std::runtime_error naming the file when it cannot be written (an older
  // file then stays whole). Later calls do nothing; an entity written
  // after it throws std::logic_error.
  void Close();

  void Line(double p_x0, double p_y0, double p_x1, double p_y1);
  void Point(double p_x0, double p_y0);
  // No layer line.
  void Circle(double p_xCenter, double p_yCenter, double p_Radius);
  // No layer line; the angles go as given (degrees, counter-clockwise).
  void Arc(double p_xCenter, double p_yCenter, double p_Radius, double p_StartAngle, double p_EndAngle);
  // Four lines: (x0, y0) to (x0, y1) to (x1, y1) to (x1, y0) and back.
  void Rectangle(double p_x0, double p_y0, double p_x1, double p_y1);
  // One closed POLYLINE, a VERTEX per point, SEQEND.
  void Polygon(const t_liste_vect2& listePoints);
  // The same POLYLINE left open (group 70 is 0): a line drawn by pen must
  // not come back to its start.
  // p_calque: the layer (a name as nomTableDxf gives it), "0" by default;
  // the single-panel DXF puts its cuts on "11", where readers take cuts.
  // p_couleur: the colour number (group 62) when not negative; the
  // single-panel DXF gives its pen traces 7, by which its reader tells
  // them from the outline.
  void Polyline(const t_liste_vect2& listePoints, const std::string& p_calque = "0", int p_couleur = -1);
  // No layer line; a line break in the text becomes a blank.
  void Text(double p_x0, double p_y0, double p_Height, const std::string& p_Text);

 private:
  void ligne(std::string_view p_texte);
  void code(std::string_view p_code, double p_valeur);
  void polyligne(const t_liste_vect2& p_points, bool p_fermee, const std::string& p_calque, int p_couleur);

  std::string f_nomFichier;
  std::string f_texte;  // UTF-8 until the save
  bool f_ferme = false;
  int f_exceptions;  // exceptions in flight when the writer was made
};
