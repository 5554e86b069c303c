#pragma once
// Internal to the panel list's readers of cutting files (panels/reader):
// the numbers of a pen or point file as they are written, and the step
// each point was placed at. Not for other callers.

#include "geometry/vectors/Kv_decla.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace lecture_laizes {

// A number as written: its value and its count of decimals (an exponent
// counted: "1.25e1" has one); one not read stands for a whole 0.
struct t_nombreEcrit {
  double valeur = 0;
  int decimales = 0;
  bool lu = false;
};

// The first numbers of the text as written (runs of number characters that
// read), into p_nombres; how many were found.
std::size_t nombresEcrits(std::string_view p_texte, std::span<t_nombreEcrit> p_nombres);

// The step of each point of a pen or point file, from the two numbers that
// place it as they are written: one unit for a whole number, 10^-k of a
// unit for one of k decimals, the coarser of the two, but never coarser
// than a millimetre, the coarsest step cutting files are written in (a
// DKS "2" or "2.5" in metres, printed without its trailing zeros, is no
// step of a metre or a tenth: a panel on the roll's edge would reach a
// metre past its sides); so that a file whose numbers show different
// steps (printed with six significant digits, or a nest merged from jobs
// of different steps) is read as each number was written. And a number
// written finer than a millimetre may carry decimals it does not need:
// our XY writer gives every number three decimals, zeros where what it
// saves was read at a coarser step, and far along a roll, or for a panel
// moved, the last bits of the single it was kept in ("100099.998" for
// 100.1 m). Such a number is taken at the step of the decimals it needs,
// up to a millimetre; it needs d decimals where it lies within half its
// last digit and a float's step at the file's largest number of none with
// fewer. A word that is no number reads as 0, a whole number. Points are
// known by their coordinates as the strokes hold them; one placed twice,
// by numbers of different steps, takes the coarser.
class t_pasPoints {
 public:
  // p_unite: metres per unit of the file.
  explicit t_pasPoints(double p_unite) : f_unite(p_unite) {}

  // The point q, as the strokes hold it, placed by the numbers (x, then y).
  void noter(const t_vect2& q, const std::array<t_nombreEcrit, 2>& p_nombres) {
    for (const t_nombreEcrit& e : p_nombres) {
      if (!e.lu) continue;
      f_vu = true;
      f_plusGrand = std::max(f_plusGrand, std::fabs(e.valeur));
    }
    f_notes.push_back({cle(q), p_nombres[0].valeur, p_nombres[1].valeur, static_cast<std::int8_t>(p_nombres[0].decimales),
                       static_cast<std::int8_t>(p_nombres[1].decimales)});
  }

  // Once every point is noted: the steps, in a table of the points by their
  // coordinates (open addressing, at most half full).
  void finir();

  // Whether any number was read: the steps are known.
  bool connu() const { return f_vu; }
  // In metres: the step of the point, the coarsest of the file for a point
  // no number placed.
  float pas(const t_vect2& q) const {
    if (f_table.empty()) return f_pasMax;
    const t_case& c = f_table[place(cle(q))];
    return c.prise ? c.pas : f_pasMax;
  }
  float pasMax() const { return f_pasMax; }

 private:
  struct t_note {
    std::uint64_t cle;
    double x, y;
    std::int8_t dx, dy;  // their decimals
  };
  struct t_case {
    std::uint64_t cle = 0;
    float pas = 0;
    bool prise = false;
  };

  // The case of the table that holds the key, or the free one where it
  // goes.
  std::size_t place(std::uint64_t p_cle) const {
    const std::size_t masque = f_table.size() - 1;
    std::size_t i = static_cast<std::size_t>((p_cle * 0x9E3779B97F4A7C15ull) >> 20) & masque;
    while (f_table[i].prise && f_table[i].cle != p_cle) i = (i + 1) & masque;
    return i;
  }

  static std::uint64_t cle(const t_vect2& q) {
    // -0 and 0 are one place.
    const auto bits = [](float v) { return static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(v == 0 ? 0.0f : v)); };
    return bits(q.x) << 32 | bits(q.y);
  }

  static double puissance(int k);

  // The decimals the number needs: the fewest d within whose rounding (and
  // the noise p_jeu) it lies, as written with its decimals.
  static int decimalesUtiles(const t_nombreEcrit& n, double p_jeu);

  // The number's step, in metres (see the class).
  double pasDe(const t_nombreEcrit& n, double p_jeu) const;

  double f_unite;
  bool f_vu = false;
  double f_plusGrand = 0;
  std::vector<t_note> f_notes;
  std::vector<t_case> f_table;
  float f_pasMax = 0;
};

// How far apart a point and a side may be read where each was placed by
// numbers rounded to a step (s_point, and s_cote for the coarser end of
// the side): each moved by up to half its step in x and in y, so up to
// the half diagonal of its step, with room; and the rounding to single
// where the outline lies (p_bruit), which far along a roll may move them
// more than the step.
inline float atteinte(float s_point, float s_cote, float p_bruit) { return 0.75f * (s_point + s_cote) + p_bruit; }

// The point q placed by the first two numbers of the line.
void noterPaire(t_pasPoints& p_pas, const t_vect2& q, std::string_view p_ligne);

}  // namespace lecture_laizes
