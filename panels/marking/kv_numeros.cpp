/*
 * Draws characters as straight strokes between the points of a 7 by 7 grid. Stroke tables written
 * as text are parsed into glyphs for the current size, density and underlining, and the glyphs are
 * kept until f_invalide asks for a rebuild at the next request. A request for a character returns
 * its strokes as pairs of points, shortened at floating ends when the density is below 0.99. On
 * top of this, texteVersPolylignes decodes a text, sets the glyphs side by side, joins touching
 * strokes into polylines and aligns the result.
 */
#include "panels/marking/kv_numeros.h"

#include "geometry/vectors/VectorMath.h"
#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/polylists/kv_polygonesListes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace {

// A glyph as written: strokes "a-b" between grid points, a star marking a
// floating end; the underlined form of a digit first, when it has one.
struct t_definition {
  char symbole;
  const char* traits;
  // nullptr when the same strokes serve with and without underlining.
  const char* traitsSansSoulignement;
};

// Used below a density of 0.99. The stars are where gaps open: in 'L' both strokes stop short of
// corner 43, so they do not touch there. The array size must match the number of entries, since a
// missing one would be zero-filled and its null stroke text would then be read.
constexpr std::array<t_definition, 36> kAjoure = {{
    {'A', "43-1*, 1*-7*, 7*-49, 22*-28*", nullptr},
    {'B', "43*-1*, 1*-6*, 6*-20*, 20*-28*, 28*-49*, 49*-43*, 22*-28*", nullptr},
    {'C', "7-1*, 1*-43*, 43*-49", nullptr},
    {'D', "6*-1*, 1*-43*, 43*-48*, 48-42, 42*-14*, 14-6", nullptr},
    {'E', "6-1*, 1*-43*, 43*-49, 22*-25", nullptr},
    {'F', "6-1*, 1*-43, 22*-25", nullptr},
    {'G', "6-1*, 1*-43*, 43*-49*, 49*-28*, 28*-25", nullptr},
    {'H', "1-43, 7-49, 22*-28*", nullptr},
    {'I', "3-5, 4*-46*, 45-47", nullptr},
    {'J', "3-5, 4*-46*, 46-44*, 44-30", nullptr},
    {'K', "1-43, 22*-6, 22*-49", nullptr},
    {'L', "1-43*, 43*-49", nullptr},
    {'M', "43-1, 1*-25*, 25*-7*, 7-49", nullptr},
    {'N', "43-1, 1*-49*, 49-7", nullptr},
    {'O', "1*-43*, 43*-49*, 49*-7*, 7*-1*", nullptr},
    {'P', "43-1*, 1*-7*, 7*-28*, 28*-22*", nullptr},
    {'Q', "49*-7*, 7*-1*, 1*-43*, 43*-49*, 49-32", nullptr},
    {'R', "43-1*, 1*-7*, 7*-28*, 28*-22*, 26*-49", nullptr},
    {'S', "7-1*, 1*-22*, 22*-28*, 28*-49*, 49*-43", nullptr},
    {'T', "1-7, 4*-46", nullptr},
    {'U', "1-43*, 43*-49*, 49*-7", nullptr},
    {'V', "1-46*, 46*-7", nullptr},
    {'W', "1-44, 44*-25*, 25*-48*, 48-7", nullptr},
    {'X', "1-49, 43-25*, 25*-7", nullptr},
    {'Y', "1-25*, 7-25*, 25-46", nullptr},
    {'Z', "1-7, 7*-43*, 43-49", nullptr},
    {'0', "1*-36*, 36*-42*, 42*-7*, 7*-1*, 1*-42*, 49*-43*", "1*-43*, 43*-49*, 49*-7*, 7*-1*, 1*-49*"},
    {'1', "16-4, 4*-46*, 44-48", nullptr},
    {'2', "8-2, 2*-7, 7*-21*, 21*-29*, 29-43, 43*-49", nullptr},
    {'3', "1-7*, 7*-49*, 49*-43, 25-28*", nullptr},
    {'4', "4-29*, 29-32*, 32*-35, 18-46", nullptr},
    {'5', "7-1*, 1*-22*, 22*-28*, 28*-42*, 49*-43, 36-42*", "7-1*, 1*-22*, 22*-28*, 28*-49*, 49*-43"},
    {'6', "6-1*, 1*-43*, 43*-49*, 49*-28*, 28*-22*, 36*-42", "6-1*, 1*-43*, 43*-49*, 49*-28*, 28*-22*"},
    {'7', "1-7, 7*-43, 24-25*, 25*-26", nullptr},
    {'8',
     "2-6, 6*-14*, 14-21, 21*-27*, 27*-35*, 35-42, 42*-48*, 48-44, 44*-36*, 36-29, 29*-23*, 23*-15*, 15-8, 8*-2*, "
     "23*-27*, 36*-42*",
     "2-6, 6*-14*, 14-21, 21*-27*, 27*-35*, 35-42, 42*-48*, 48-44, 44*-36*, 36-29, 29*-23*, 23*-15*, 15-8, 8*-2*, "
     "23*-27*"},
    {'9', "43-49*, 49*-7*, 7*-1*, 1*-22*, 22*-28*, 42*-36", "43-49*, 49*-7*, 7*-1*, 1*-22*, 22*-28*"},
}};

// Used from a density of 0.99 up; no end floats. Strokes are ordered to start where the last one
// ended wherever possible, even by going back over a line: 'E' draws 22-26 and then 26-22, so the
// whole letter comes out as one polyline.
constexpr std::array<t_definition, 36> kPlein = {{
    {'A', "43-23, 23-3, 3-5, 5-27, 27-49, 49-27, 27-23", nullptr},
    {'B', "43-1, 1-4, 4-12, 12-19, 19-25, 25-22, 22-27, 27-35, 35-42, 42-48, 48-43", nullptr},
    {'C', "14-6, 6-2, 2-8, 8-36, 36-44, 44-48, 48-42", nullptr},
    {'D', "1-5, 5-14, 14-42, 42-47, 47-43, 43-1", nullptr},
    {'E', "6-1, 1-22, 22-26, 26-22, 22-43, 43-49", nullptr},
    {'F', "6-1, 1-22, 22-26, 26-22, 22-43", nullptr},
    {'G', "6-2, 2-8, 8-36, 36-44, 44-48, 48-42, 42-35, 35-27, 27-25", nullptr},
    {'H', "1-43, 43-22, 22-28, 28-49, 49-7", nullptr},
    {'I', "3-5, 5-4, 4-46, 46-45, 45-47", nullptr},
    {'J', "6-7, 7-42, 42-48, 48-44, 44-36", nullptr},
    {'K', "1-43, 43-22, 22-5, 5-22, 22-49", nullptr},
    {'L', "1-43, 43-49", nullptr},
    {'M', "43-1, 1-25, 25-7, 7-49", nullptr},
    {'N', "44-2, 2-48, 48-6", nullptr},
    {'O', "2-8, 8-36, 36-44, 44-48, 48-42, 42-14, 14-6, 6-2", nullptr},
    {'P', "43-1, 1-6, 6-14, 14-21, 21-27, 27-22", nullptr},
    {'Q', "42-14, 14-6, 6-2, 2-8, 8-36, 36-44, 44-48, 48-42, 42-49, 49-33", nullptr},
    {'R', "43-1, 1-6, 6-14, 14-28, 28-22, 22-26, 26-49", nullptr},
    {'S', "14-6, 6-2, 2-8, 8-15, 15-23, 23-27, 27-35, 35-42, 42-48, 48-44, 44-36", nullptr},
    {'T', "1-7, 7-4, 4-46", nullptr},
    {'U', "1-36, 36-44, 44-48, 48-42, 42-7", nullptr},
    {'V', "1-46, 46-7", nullptr},
    {'W', "1-44, 44-25, 25-48, 48-7", nullptr},
    {'X', "1-49, 49-25, 25-43, 43-7", nullptr},
    {'Y', "1-25, 25-7, 7-25, 25-46", nullptr},
    {'Z', "1-7, 7-43, 43-49", nullptr},
    {'0', "1-36, 36-42, 42-7, 7-1, 1-42, 42-49, 49-43", "1-43, 43-49, 49-7, 7-1, 1-49"},
    {'1', "16-4, 4-46, 46-44, 44-48", nullptr},
    {'2', "8-2, 2-7, 7-21, 21-29, 29-43, 43-49", nullptr},
    {'3', "1-7, 7-28, 28-25, 25-28, 28-49, 49-43", nullptr},
    {'4', "4-29, 29-35, 35-32, 32-18, 18-46", nullptr},
    {'5', "7-1, 1-22, 22-28, 28-42, 42-36, 36-43, 43-49", "7-1, 1-22, 22-28, 28-49, 49-43"},
    {'6', "6-1, 1-43, 43-49, 49-28, 28-22, 22-36, 36-42", "6-1, 1-43, 43-49, 49-28, 28-22"},
    {'7', "1-7, 7-25, 25-24, 24-26, 26-25, 25-43", nullptr},
    {'8', "2-6, 6-14, 14-21, 21-27, 27-35, 35-42, 42-36, 36-42, 42-48, 48-44, 44-36, 36-29, 29-23, 23-27, 27-23, 23-15, 15-8, 8-2", "2-6, 6-14, 14-21, 21-27, 27-35, 35-42, 42-48, 48-44, 44-36, 36-29, 29-23, 23-27, 27-23, 23-15, 15-8, 8-2"},
    {'9', "43-49, 49-7, 7-1, 1-22, 22-28, 28-42, 42-36", "43-49, 49-7, 7-1, 1-22, 22-28"},
}};

// Added after either table. Without stars these keep their full strokes at any density, and only
// traits is read for them.
constexpr std::array<t_definition, 8> kCommuns = {{
    {'.', "46-46", nullptr},
    {',', "39-45", nullptr},
    {'-', "22-28", nullptr},
    {'_', "43-49", nullptr},
    {'\\', "1-49", nullptr},
    {'/', "7-43", nullptr},
    {'^', "22-4, 4-28, 49-25, 25-43", nullptr},
    {'+', "4-18, 26-28, 32-46, 24-22", nullptr},
}};

// The grid point n (1 to 49) of a character T wide, y up: row 0 on top.
t_vect2 pointGrille(int n, float T) {
  // With T = 8, m is 1, the columns lie at 0, 1, 3, 4, 5, 7, 8 and the rows at 16, 15, 9, 8, 7, 1,
  // 0. Point 1 is then (0,16), point 25 the centre (4,8) and point 49 (8,0). A number outside 1 to
  // 49 would index outside the arrays.
  const float m = T / 8;
  const std::array<float, 7> abscisses = {0, m, T / 2 - m, T / 2, T / 2 + m, T - m, T};
  const std::array<float, 7> hauteurs = {2 * T, 2 * T - m, T + m, T, T - m, m, 0};
  return {abscisses[static_cast<std::size_t>((n - 1) % 7)], hauteurs[static_cast<std::size_t>((n - 1) / 7)]};
}

// One end "n" or "n*" of a stroke.
int lireExtremite(std::string_view& s, bool& p_flottant) {
  // Eats what it reads from the front of s: "43*-49" gives 43, floating, and leaves "-49" for the
  // caller.
  int n = 0;
  std::size_t i = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') n = 10 * n + (s[i++] - '0');
  p_flottant = i < s.size() && s[i] == '*';
  if (p_flottant) ++i;
  s.remove_prefix(i);
  return n;
}

// Parses all strokes first, because the glyph takes their number when it is constructed.
t_representationGraphiqueSymbol construireGlyphe(char p_symbole, std::string_view p_traits, float T) {
  struct t_trait {
    int a, b;
    bool fa, fb;
  };
  std::vector<t_trait> traits;
  while (!p_traits.empty()) {
    t_trait t{};
    t.a = lireExtremite(p_traits, t.fa);
    p_traits.remove_prefix(1);  // '-'
    t.b = lireExtremite(p_traits, t.fb);
    traits.push_back(t);
    // Strokes must be parted by exactly a comma and one blank; any other separator would stay in
    // front of the next number and upset its reading.
    if (p_traits.starts_with(", ")) p_traits.remove_prefix(2);
  }
  t_representationGraphiqueSymbol g(static_cast<char16_t>(p_symbole), static_cast<int>(traits.size()));
  for (std::size_t i = 0; i < traits.size(); ++i) {
    const t_trait& t = traits[i];
    g.setSegment(static_cast<int>(i), pointGrille(t.a, T), t.fa, pointGrille(t.b, T), t.fb);
  }
  return g;
}

// The tables hold capitals only, so a to z are folded onto them. Other characters, accented
// letters included, pass unchanged.
char32_t majuscule(char32_t c) { return c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c; }

}  // namespace

// Decodes UTF-8 but never fails: a byte that does not fit becomes a code point of its own.
std::u32string pointsDeCode(std::string_view s) {
  std::u32string v;
  for (std::size_t i = 0; i < s.size();) {
    const auto o = static_cast<unsigned char>(s[i]);
    const int n = o >= 0xF0 && o < 0xF8 ? 4 : o >= 0xE0 ? 3 : o >= 0xC0 ? 2 : 1;
    // The length is checked before the loop, so a sequence cut off by the end of the text is not
    // read past it.
    bool valide = n == 1 || i + static_cast<std::size_t>(n) <= s.size();
    // The shift leaves the payload bits of the lead byte: five for two bytes, four for three,
    // three for four. For C3 A9, C3 gives 3, and 3 shifted by six with 29 hex added gives E9, the
    // code of "é".
    char32_t c = n == 1 ? o : o & (0x7F >> n);
    for (int k = 1; valide && k < n; ++k) {
      const auto suite = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      valide = (suite & 0xC0) == 0x80;
      c = (c << 6) | (suite & 0x3F);
    }
    if (!valide) {
      c = o;
      v.push_back(c);
      // Only one byte is skipped, so the bytes after it are tried afresh as the start of a
      // character. A lone E9 thus still comes out as "é".
      ++i;
      continue;
    }
    v.push_back(c);
    i += static_cast<std::size_t>(n);
  }
  return v;
}

t_representationGraphiqueSymbol::t_representationGraphiqueSymbol(char16_t p_symbol, int p_nbSegment)
    : f_symbol(p_symbol), f_arraySegment(static_cast<std::size_t>(std::max(0, p_nbSegment))) {}

void t_representationGraphiqueSymbol::setSegment(int p_indice, const t_vect2& p_pointDeb, bool p_pointDebEstFlottant,
                                                 const t_vect2& p_pointFin, bool p_pointFinEstFlottant) {
  // Tested while the index is still signed; the cast below would turn a negative one into a huge
  // position.
  if (p_indice < 0 || p_indice >= nbSeg()) throw std::out_of_range("No such stroke in the glyph");
  f_arraySegment[static_cast<std::size_t>(p_indice)] = {p_pointDeb, p_pointDebEstFlottant, p_pointFin,
                                                        p_pointFinEstFlottant};
}

t_Numeros::t_Numeros() = default;

// Rebuilds all glyphs, since their points are stored already scaled to the size. Being const, it
// works on cached state that a lookup may refresh.
void t_Numeros::init_dessin_Numeros() const {
  f_invalide = false;
  const float T = f_Taille;
  f_representationsSymbol.clear();
  for (const t_definition& d : f_Densite < 0.99f ? kAjoure : kPlein) {
    // The second form is taken only when one exists and underlining is off; letters fall back to
    // their single form.
    const char* traits = d.traitsSansSoulignement != nullptr && !f_UnderlineChars ? d.traitsSansSoulignement : d.traits;
    f_representationsSymbol.push_back(construireGlyphe(d.symbole, traits, T));
  }
  for (const t_definition& d : kCommuns) f_representationsSymbol.push_back(construireGlyphe(d.symbole, d.traits, T));
}

// The result holds two points per stroke, start then end, so its count is even. A character
// without a glyph gives an empty list, not an error.
std::unique_ptr<t_liste_vect2> t_Numeros::recupereListePointsSegments(char32_t p_symbol) const {
  if (f_invalide) init_dessin_Numeros();
  auto liste = std::make_unique<t_liste_vect2>();
  const char32_t c = majuscule(p_symbol);
  const auto g = std::find_if(f_representationsSymbol.begin(), f_representationsSymbol.end(),
                              [&](const t_representationGraphiqueSymbol& s) { return s.symbol() == c; });
  if (g == f_representationsSymbol.end()) return liste;
  // How far a floating end draws back. For size 8 and density 0.5, r is 2: the upright of 'L',
  // from (0,16) to its floating end (0,0), has 14 of its 16 units left and stops at (0,2).
  const float r = (1 - f_Densite) * f_Taille / 2;
  const bool ajoure = f_Densite < 0.99f;
  for (int i = 0; i < g->nbSeg(); ++i) {
    const t_segmentNumero& s = g->segment(i);
    t_vect2 A = s.pointDeb;
    t_vect2 B = s.pointFin;
    const float L0 = distance2d(A, B);
    const float L = L0 - (s.pointDebFlottant ? r : 0) - (s.pointFinFlottant ? r : 0);
    // Skips strokes that the shortening uses up, and those of no length, before the division by L0
    // below. Written this way, the test also rejects a NaN length.
    if (!(L > 0)) continue;
    // Moved along the stroke's own direction, both from the original ends.
    const t_vect2 u{(B.x - A.x) / L0, (B.y - A.y) / L0};
    if (ajoure && s.pointDebFlottant) A = {A.x + r * u.x, A.y + r * u.y};
    if (ajoure && s.pointFinFlottant) B = {B.x - r * u.x, B.y - r * u.y};
    liste->Ajouter(A);
    liste->Ajouter(B);
  }
  return liste;
}

// Modes: 1 puts the right edge of the drawing at x = 0, 2 centres it there, any other leaves the
// first character's cell at 0. The polylines are added to whatever p_resultat already holds.
void texteVersPolylignes(t_liste_polygone_2d& p_resultat, std::string_view p_texte, int p_mode, float p_h) {
  t_Numeros police;
  // Full density selects the strokes without gaps, which can be joined.
  police.SetDensite(1);
  // A glyph is twice as tall as its size, so half of p_h gives characters p_h high.
  police.SetTaille(p_h / 2);
  police.SetDecX(0);
  police.SetDecY(0);
  police.SetOutil(0);
  police.SetForme(0);
  police.SetUnderlineChars(false);
  const float T = police.Taille();
  std::vector<std::unique_ptr<t_polygone_2d>> polylignes;
  float recul = 0;
  const std::u32string caracteres = pointsDeCode(p_texte);
  for (std::size_t i = 0; i < caracteres.size(); ++i) {
    const char32_t c = caracteres[i];
    // A point or comma moves itself and all that follows 0.7 of a cell to the left. With T = 4 a
    // cell is 8 wide, so in "1,5" the characters start at 0, 2.4 and 10.4.
    if (c == U'.' || c == U',') recul += 0.7f;
    const std::unique_ptr<t_liste_vect2> points = police.recupereListePointsSegments(c);
    const float x0 = (static_cast<float>(i) - recul) * 2 * T + police.DecX();
    t_polygone_2d* courante = nullptr;
    t_vect2 finPrecedente;
    for (int k = 0; k + 1 < points->Count(); k += 2) {
      const t_vect2 a{x0 + (*points)[k].x, (*points)[k].y};
      const t_vect2 b{x0 + (*points)[k + 1].x, (*points)[k + 1].y};
      // A stroke goes on the current polyline only if it starts where the last one ended. The
      // limit is a squared distance, so about 0.003 in length. As courante is reset for each
      // character, two characters never share a polyline.
      if (courante == nullptr || distance2dCarre(a, finPrecedente) > 0.00001f) {
        polylignes.push_back(std::make_unique<t_polygone_2d>());
        // The pointer stays good while the vector grows, because only the owning pointers move,
        // not the polylines.
        courante = polylignes.back().get();
        courante->Ajouter(a);
      }
      courante->Ajouter(b);
      finPrecedente = b;
    }
  }
  float minX = 1e30f;
  float maxX = -1e30f;
  for (const auto& p : polylignes) {
    for (const t_vect2& q : *p) {
      minX = std::min(minX, q.x);
      maxX = std::max(maxX, q.x);
    }
  }
  // Measured on the drawn points, not on the cells: for a drawing from 0 to 12, mode 1 shifts by
  // -12 and mode 2 by -6. If nothing was drawn the starting bounds remain, but there is no
  // polyline to shift.
  const float dx = p_mode == 1 ? -maxX : p_mode == 2 ? -(minX + maxX) / 2 : 0;
  for (auto& p : polylignes) {
    if (dx != 0) {
      t_polygone_2d deplacee;
      for (const t_vect2& q : *p) deplacee.Ajouter({q.x + dx, q.y});
      *p = std::move(deplacee);
    }
    p_resultat.Ajouter(std::move(p));
  }
}
