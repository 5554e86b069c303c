#pragma once
// The single-stroke font that numbers and names are plotted or cut with on
// flat panels: every character is a few straight strokes between points of
// a 7 x 7 grid T wide and 2T high. Two styles: solid, and gapped, where
// strokes stop short of each other at "floating" ends. The strokes come out
// upright with y up: row 0 of the grid (points 1 to 7) is the top, y = 2T,
// and row 6 (points 43 to 49) the baseline, y = 0.

#include "geometry/vectors/Kv_decla.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class t_liste_polygone_2d;

// One stroke of a glyph, in grid coordinates.
struct t_segmentNumero {
  t_vect2 pointDeb;
  bool pointDebFlottant = false;
  t_vect2 pointFin;
  bool pointFinFlottant = false;
};

// A character and its strokes, in the order they are drawn.
class t_representationGraphiqueSymbol {
 public:
  t_representationGraphiqueSymbol(char16_t p_symbol, int p_nbSegment);
  // Throws std::out_of_range outside the glyph's entries.
  void setSegment(int p_indice, const t_vect2& p_pointDeb, bool p_pointDebEstFlottant, const t_vect2& p_pointFin,
                  bool p_pointFinEstFlottant);
  int nbSeg() const { return static_cast<int>(f_arraySegment.size()); }
  char16_t symbol() const { return f_symbol; }
  const t_segmentNumero& segment(int i) const { return f_arraySegment.at(static_cast<std::size_t>(i)); }

 private:
  char16_t f_symbol;
  std::vector<t_segmentNumero> f_arraySegment;
};

// The font: its settings and the 44 glyphs (A to Z, 0 to 9, then
// . , - _ \ / ^ +). Writing any setting rebuilds the glyphs before their
// next use.
class t_Numeros {
 public:
  t_Numeros();

  // Rebuilds the grid from Taille and the 44 glyphs: the gapped style when
  // Densite < 0.99, else the solid one; underlined 0, 5, 6, 8, 9 with
  // UnderlineChars.
  void init_dessin_Numeros() const;
  // The strokes of the character (upper-cased), two points a stroke, start
  // first; a gapped stroke's floating ends come (1 - Densite) T / 2 nearer
  // its other end, and a stroke left with no length is dropped. Empty for a
  // character outside the font.
  std::unique_ptr<t_liste_vect2> recupereListePointsSegments(char32_t p_symbol) const;

  bool NumAuto() const { return f_NumAuto; }
  void SetNumAuto(bool v) { f_NumAuto = v; f_invalide = true; }
  // Below 0.99: the gapped style, floating ends shortened.
  float Densite() const { return f_Densite; }
  void SetDensite(float v) { f_Densite = v; f_invalide = true; }
  // The character width T; the height is 2T.
  float Taille() const { return f_Taille; }
  void SetTaille(float v) { f_Taille = v; f_invalide = true; }
  // Offsets of a text from its reference point, along and across.
  float DecX() const { return f_DecX; }
  void SetDecX(float v) { f_DecX = v; f_invalide = true; }
  float DecY() const { return f_DecY; }
  void SetDecY(float v) { f_DecY = v; f_invalide = true; }
  // 0: strokes become traces; others: cuts.
  int Outil() const { return f_Outil; }
  void SetOutil(int v) { f_Outil = v; f_invalide = true; }
  int Forme() const { return f_Forme; }
  void SetForme(int v) { f_Forme = v; f_invalide = true; }
  bool UnderlineChars() const { return f_UnderlineChars; }
  void SetUnderlineChars(bool v) { f_UnderlineChars = v; f_invalide = true; }
  // The table must be rebuilt before its next use.
  bool invalide() const { return f_invalide; }

 private:
  // The glyphs are a cache of the settings, rebuilt on first use.
  mutable bool f_invalide = true;
  bool f_NumAuto = false;
  float f_Densite = 0.5f;
  float f_Taille = 1.0f;
  float f_DecX = 20.0f;
  float f_DecY = 20.0f;
  int f_Outil = 1;
  int f_Forme = 0;
  bool f_UnderlineChars = false;
  mutable std::vector<t_representationGraphiqueSymbol> f_representationsSymbol;
};

// The code points of a UTF-8 text; a byte that starts no valid sequence
// stands for itself.
std::u32string pointsDeCode(std::string_view s);

// Appends to p_resultat the strokes of p_texte (UTF-8) as polylines, in the
// solid style with characters h high, each advancing by h ("." and ","
// pull themselves and what follows 0.7 h back), from x = 0 (mode 0 and
// others), ending at x = 0 (mode 1) or centred on x = 0 (mode 2); the
// baseline is y = 0, letters upright.
void texteVersPolylignes(t_liste_polygone_2d& p_resultat, std::string_view p_texte, int p_mode, float p_h);
