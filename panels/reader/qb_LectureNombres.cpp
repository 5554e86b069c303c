// The numbers of a pen or point file as written, and the steps of its
// points (see qb_LectureNombres.h).

#include "panels/reader/qb_LectureNombres.h"

#include "geometry/text/TextTools.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

namespace lecture_laizes {

// Reads numbers with their decimals out of a text line, then turns the pairs noted for points into
// one step per point. noterPaire parses and stores; finir must come after the last pair, since the
// noise allowed in each number depends on the largest one noted.
std::size_t nombresEcrits(std::string_view p_texte, std::span<t_nombreEcrit> p_nombres) {
  constexpr std::string_view kChiffres = "0123456789.+-eE";
  constexpr int kMax = 15;  // decimals past a double's digits tell nothing more
  std::size_t n = 0;
  std::size_t i = 0;
  while (n < p_nombres.size() && i < p_texte.size()) {
    const std::size_t debut = p_texte.find_first_of(kChiffres, i);
    if (debut == std::string_view::npos) break;
    const std::size_t fin = std::min(p_texte.size(), p_texte.find_first_not_of(kChiffres, debut));
    const std::string_view mot = p_texte.substr(debut, fin - debut);
    i = fin;
    int err = 0;
    const double v = chaineVersReel(mot, err, 0.0);
    // The index is already past this run, so the next number that reads takes the slot.
    if (err != 0) continue;
    const std::size_t e = mot.find_first_of("eE");
    const std::string_view mantisse = mot.substr(0, e);
    const std::size_t point = mantisse.find('.');
    int k = point == std::string_view::npos ? 0 : static_cast<int>(mantisse.size() - point - 1);
    if (e != std::string_view::npos) {
      // An exponent shifts the decimals: "1.5e-3" gives 1 + 3 = 4, while "5e3" gives -3, raised to
      // 0 below.
      k -= static_cast<int>(std::clamp(chaineVersReel(mot.substr(e + 1), err, 0.0), -99.0, 99.0));
    }
    p_nombres[n++] = {v, std::clamp(k, 0, kMax), true};
  }
  return n;
}

void t_pasPoints::finir() {
  const double jeu = std::numeric_limits<float>::epsilon() * f_plusGrand;
  // A power of two, as place() masks its index, with free cases left to end its probing: 3 points
  // give 8.
  f_table.assign(std::bit_ceil(2 * f_notes.size() + 2), t_case{});
  for (const t_note& n : f_notes) {
    const float s = static_cast<float>(std::max(pasDe({n.x, n.dx}, jeu), pasDe({n.y, n.dy}, jeu)));
    t_case& c = f_table[place(n.cle)];
    c.cle = n.cle;
    c.pas = std::max(c.pas, s);
    c.prise = true;
    f_pasMax = std::max(f_pasMax, s);
  }
  // A second call would find no notes and replace the table with an empty one.
  f_notes = {};
}

double t_pasPoints::puissance(int k) {
  static const std::array<double, 16> p = [] {
    std::array<double, 16> r{};
    double v = 1;
    for (double& x : r) x = v, v *= 10;
    return r;
  }();
  return p[static_cast<std::size_t>(std::clamp(k, 0, 15))];
}

int t_pasPoints::decimalesUtiles(const t_nombreEcrit& n, double p_jeu) {
  for (int d = 0; d < n.decimales; ++d) {
    const double ecart = std::fabs(n.valeur - std::nearbyint(n.valeur * puissance(d)) / puissance(d));
    // With 100099.998 the largest number, p_jeu is about 0.012: at d = 0 the gap of 0.002 less
    // 0.0005 fits, so no decimals are needed.
    if (ecart - 0.5 / puissance(n.decimales) <= p_jeu) return d;
  }
  return n.decimales;
}

double t_pasPoints::pasDe(const t_nombreEcrit& n, double p_jeu) const {
  constexpr double kMillimetre = 1e-3;
  const double ecrit = f_unite / puissance(n.decimales);
  if (ecrit >= kMillimetre) return kMillimetre;
  return std::min(f_unite / puissance(decimalesUtiles(n, p_jeu)), kMillimetre);
}

void noterPaire(t_pasPoints& p_pas, const t_vect2& q, std::string_view p_ligne) {
  std::array<t_nombreEcrit, 2> nombres{};
  // A line with fewer than two numbers leaves the rest as unread zeros.
  nombresEcrits(p_ligne, nombres);
  p_pas.noter(q, nombres);
}

}  // namespace lecture_laizes
