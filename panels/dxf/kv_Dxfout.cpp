/*
 * Builds a DXF drawing as one growing string and hands it to the disk in a single save. The
 * constructor writes the header and opens the entity section, the drawing methods append their
 * records through ligne and code, and Close adds the end marks, converts the text and saves it.
 * Polygon and Polyline share polyligne, and Rectangle is made of Line calls. Drawing methods test
 * their numbers before the first append, so an entity refused for a bad number leaves the string
 * as it was.
 */
#include "panels/dxf/kv_Dxfout.h"

#include "geometry/text/TextTools.h"
#include "geometry/dxf/kv_dxfMinimal.h"
#include "platform/files/Codepage.h"
#include "platform/files/SafeSave.h"

#include <cmath>
#include <initializer_list>
#include <exception>
#include <stdexcept>
#include <string>

namespace {

// A value that is not finite would not read back: the entity is refused
// before any of its lines is written.
void verifierFinis(std::initializer_list<double> p_valeurs) {
  for (const double v : p_valeurs) {
    if (!std::isfinite(v)) throw std::invalid_argument("A DXF value is not a finite number");
  }
}

}  // namespace

TDXFwriter::TDXFwriter(const std::string& p_FileName, double p_XLimMin, double p_YLimMin, double p_XLimMax,
                       double p_YLimMax)
    : f_nomFichier(p_FileName), f_exceptions(std::uncaught_exceptions()) {
  // A throw here ends the construction, so the destructor does not run and nothing is saved.
  verifierFinis({p_XLimMin, p_YLimMin, p_XLimMax, p_YLimMax});
  for (const std::string_view l : {"  0", "SECTION", "  2", "HEADER"}) ligne(l);
  for (const std::string& l : versionEtPageDxf()) ligne(l);
  t_etendueDxf dessin;
  dessin.inclure(p_XLimMin, p_YLimMin, 0);
  dessin.inclure(p_XLimMax, p_YLimMax, 0);
  for (const std::string& l : lignesEtendueDxf(dessin, false)) ligne(l);
  const t_etendueDxf e = etendueDxfLisible(dessin);
  for (const auto& [nom, coin] : {std::pair{"$LIMMIN", e.min}, std::pair{"$LIMMAX", e.max}}) {
    ligne("  9");
    ligne(nom);
    code(" 10", coin[0]);
    code(" 20", coin[1]);
  }
  for (const std::string_view l : {"  0", "ENDSEC", "  0", "SECTION", "  2", "ENTITIES"}) ligne(l);
}

TDXFwriter::~TDXFwriter() {
  // A count above the stored one means a newer exception is leaving the scope, so a half-drawn
  // file is not saved. Comparing counts lets a writer made while an older exception is already
  // unwinding still save: 1 against 1 goes on to Close.
  if (std::uncaught_exceptions() > f_exceptions) return;
  try {
    Close();
  } catch (const std::exception&) {
    // Nobody is left to tell; the older file, if any, is still whole.
  }
}

void TDXFwriter::Close() {
  if (f_ferme) return;
  for (const std::string_view l : {"  0", "ENDSEC", "  0", "EOF"}) ligne(l);
  // Set after the end marks, since ligne throws once it is true, and before the save, so that
  // after a failed save the destructor's Close returns at once instead of adding a second EOF.
  f_ferme = true;
  saveFileSafely(f_nomFichier, utf8ToWindows1252(f_texte));
}

void TDXFwriter::ligne(std::string_view p_texte) {
  if (f_ferme) throw std::logic_error("The DXF file \"" + f_nomFichier + "\" is already closed");
  f_texte += p_texte;
  f_texte += "\r\n";
}

void TDXFwriter::code(std::string_view p_code, double p_valeur) {
  ligne(p_code);
  ligne(formaterReelFixe(p_valeur, 6, 10));
}

void TDXFwriter::Line(double p_x0, double p_y0, double p_x1, double p_y1) {
  verifierFinis({p_x0, p_y0, p_x1, p_y1});
  for (const std::string_view l : {"  0", "LINE", "  8", "0"}) ligne(l);
  code(" 10", p_x0);
  code(" 20", p_y0);
  code(" 11", p_x1);
  code(" 21", p_y1);
}

void TDXFwriter::Point(double p_x0, double p_y0) {
  verifierFinis({p_x0, p_y0});
  for (const std::string_view l : {"  0", "POINT", "  8", "0"}) ligne(l);
  code(" 10", p_x0);
  code(" 20", p_y0);
}

void TDXFwriter::Circle(double p_xCenter, double p_yCenter, double p_Radius) {
  verifierFinis({p_xCenter, p_yCenter, p_Radius});
  for (const std::string_view l : {"  0", "CIRCLE"}) ligne(l);
  code(" 10", p_xCenter);
  code(" 20", p_yCenter);
  code(" 40", p_Radius);
}

void TDXFwriter::Arc(double p_xCenter, double p_yCenter, double p_Radius, double p_StartAngle, double p_EndAngle) {
  verifierFinis({p_xCenter, p_yCenter, p_Radius, p_StartAngle, p_EndAngle});
  for (const std::string_view l : {"  0", "ARC"}) ligne(l);
  code(" 10", p_xCenter);
  code(" 20", p_yCenter);
  code(" 40", p_Radius);
  code(" 50", p_StartAngle);
  code(" 51", p_EndAngle);
}

void TDXFwriter::Rectangle(double p_x0, double p_y0, double p_x1, double p_y1) {
  // Line tests only its own ends: with a bad p_x1 the first side would already be in the text when
  // the second is refused.
  verifierFinis({p_x0, p_y0, p_x1, p_y1});
  Line(p_x0, p_y0, p_x0, p_y1);
  Line(p_x0, p_y1, p_x1, p_y1);
  Line(p_x1, p_y1, p_x1, p_y0);
  Line(p_x1, p_y0, p_x0, p_y0);
}

void TDXFwriter::Polygon(const t_liste_vect2& listePoints) { polyligne(listePoints, true, "0", -1); }

void TDXFwriter::Polyline(const t_liste_vect2& listePoints, const std::string& p_calque, int p_couleur) {
  polyligne(listePoints, false, p_calque, p_couleur);
}

void TDXFwriter::polyligne(const t_liste_vect2& p_points, bool p_fermee, const std::string& p_calque,
                           int p_couleur) {
  // A POLYLINE without VERTEX is refused by readers, ours included.
  if (p_points.Count() == 0) throw std::invalid_argument("A DXF polyline needs at least one point");
  // A bad value in the last point must stop the polyline before its first line is appended, hence
  // a loop of its own.
  for (const t_vect2& p : p_points) verifierFinis({p.x, p.y});
  for (const std::string_view l : {"  0", "POLYLINE", "  8"}) ligne(l);
  ligne(p_calque);
  if (p_couleur >= 0) {
    ligne(" 62");
    std::string c = std::to_string(p_couleur);
    // Right-aligned in four characters: 7 gets three blanks before it. The size is compared first
    // because 4 minus a larger size would wrap round, being unsigned.
    ligne(std::string(c.size() < 4 ? 4 - c.size() : 0, ' ') + c);
  }
  for (const std::string_view l : {" 66", "   1", " 10", "0.0", " 20", "0.0", " 70"}) ligne(l);
  ligne(p_fermee ? "   1" : "   0");
  for (const t_vect2& p : p_points) {
    for (const std::string_view l : {"  0", "VERTEX", "  8"}) ligne(l);
    ligne(p_calque);
    code(" 10", p.x);
    code(" 20", p.y);
  }
  for (const std::string_view l : {"  0", "SEQEND", "  8"}) ligne(l);
  ligne(p_calque);
}

void TDXFwriter::Text(double p_x0, double p_y0, double p_Height, const std::string& p_Text) {
  verifierFinis({p_x0, p_y0, p_Height});
  for (const std::string_view l : {"  0", "TEXT"}) ligne(l);
  code(" 10", p_x0);
  code(" 20", p_y0);
  code(" 40", p_Height);
  ligne("  1");
  // A line break would end the value early and shift every later line.
  std::string texte = p_Text;
  // A CR LF pair leaves two blanks. Going byte by byte works in UTF-8, where neither value occurs
  // inside a longer character.
  for (char& c : texte) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  ligne(texte);
}
