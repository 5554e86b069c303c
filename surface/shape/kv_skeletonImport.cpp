// Measured profile import: cubic profiles fitted to measured depths.

#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "geometry/curves/kv_CourbeStream.h"
#include "geometry/polylines/kv_polygones2d.h"
#include "surface/shape/kv_skeleton.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace {

// The seven basis functions at x (p_derivee 0), or their first or second
// derivative: 1, x, x^2, x^3 and (x - k)+^3 at the knots 0.25, 0.5, 0.75.
std::array<double, 7> base(double x, int p_derivee) {
  // Cuts negative arguments to 0, so a knot term acts to the right of its knot. At x = 0.6 the
  // three terms are 0.35, 0.1 and 0. As they enter as cubes, value, slope and curvature stay
  // continuous across the knots.
  const auto partiePositive = [](double v) { return v > 0 ? v : 0.0; };
  const double u = partiePositive(x - 0.25), v = partiePositive(x - 0.5), w = partiePositive(x - 0.75);
  switch (p_derivee) {
    case 0: return {1, x, x * x, x * x * x, u * u * u, v * v * v, w * w * w};
    case 1: return {0, 1, 2 * x, 3 * x * x, 3 * u * u, 3 * v * v, 3 * w * w};
    default: return {0, 0, 2, 6 * x, 6 * u, 6 * v, 6 * w};
  }
}

}  // namespace

// Sets up seven equations for the seven coefficients of base: the curve is 0 at both ends, passes
// through the three depths at 0.25, 0.5 and 0.75, and meets one condition at each end.
t_systemeProfilMesure construireSystemeProfilMesure(float d25, float d50, float d75, float fe, float fs) {
  t_systemeProfilMesure s;
  const auto ligne = [&](int i, double x, int derivee, double valeur) {
    s.a[static_cast<std::size_t>(i)] = base(x, derivee);
    s.b[static_cast<std::size_t>(i)] = valeur;
  };
  ligne(0, 0.0, 0, 0.0);
  ligne(1, 0.25, 0, d25);
  ligne(2, 0.5, 0, d50);
  ligne(3, 0.75, 0, d75);
  ligne(4, 1.0, 0, 0.0);
  // The end slopes are the slopes of the straight lines from the ends to the nearest measured
  // depth, times a factor. With d25 = 0.08 and fe = 1.5, s0 = 0.08 / 0.25 * 1.5 = 0.48; with d75 =
  // 0.06 and fs = 1, s1 = 0.06 / -0.25 = -0.24.
  const float s0 = (d25 / 0.25f) * fe;
  const float s1 = (d75 / (0.75f - 1.0f)) * fs;
  // A slope of 0, from a zero depth or a zero factor, is not imposed as a flat end. The row asks
  // for a second derivative of 0 instead, which leaves the slope free.
  if (s0 != 0) {
    ligne(5, 0.0, 1, s0);
  } else {
    ligne(5, 0.0, 2, 0.0);
  }
  if (s1 != 0) {
    ligne(6, 1.0, 1, s1);
  } else {
    ligne(6, 1.0, 2, 0.0);
  }
  return s;
}

// Gaussian elimination with row exchange, then back substitution, on copies of the system. p_c is
// written after the last check, so it keeps its former content when the result is false.
bool resoudreSystemeProfilMesure(const t_systemeProfilMesure& p_systeme, std::array<double, 7>& p_c) {
  auto a = p_systeme.a;
  auto b = p_systeme.b;
  constexpr std::size_t n = 7;
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t pivot = k;
    for (std::size_t i = k + 1; i < n; ++i) {
      // Takes the row with the largest entry in the column. Several entries of this matrix are 0,
      // so dividing by the diagonal without an exchange could fail, and a large divisor also
      // limits the rounding errors.
      if (std::fabs(a[i][k]) > std::fabs(a[pivot][k])) pivot = i;
    }
    // The negated test refuses a NaN pivot as well as a zero one.
    if (!(std::fabs(a[pivot][k]) > 0)) return false;
    std::swap(a[k], a[pivot]);
    std::swap(b[k], b[pivot]);
    for (std::size_t i = k + 1; i < n; ++i) {
      const double f = a[i][k] / a[k][k];
      for (std::size_t j = k; j < n; ++j) a[i][j] -= f * a[k][j];
      b[i] -= f * b[k];
    }
  }
  std::array<double, 7> c{};
  // Counts from 6 down to 0. The test comes before the decrement, so the unsigned index is not
  // used after it wraps.
  for (std::size_t k = n; k-- > 0;) {
    double somme = b[k];
    for (std::size_t j = k + 1; j < n; ++j) somme -= a[k][j] * c[j];
    c[k] = somme / a[k][k];
    if (!std::isfinite(c[k])) return false;
  }
  p_c = c;
  return true;
}

// Evaluates the same seven functions as base with derivative 0, in the same order; the two must
// stay in step, or the solved coefficients would describe another curve.
double evaluerProfilMesure(const std::array<double, 7>& p_c, double x) {
  const auto cube = [](double v) { return v > 0 ? v * v * v : 0.0; };
  return p_c[0] + p_c[1] * x + p_c[2] * x * x + p_c[3] * x * x * x + p_c[4] * cube(x - 0.25) +
         p_c[5] * cube(x - 0.5) + p_c[6] * cube(x - 0.75);
}

// Fits the curve through the measured depths, samples it, has the polygon measure its
// characteristic values, and converts those to curve parameters. An unsolvable system or a failed
// measurement raises ErreurImportProfilMesure.
t_parametresProfilMesure parametresProfilMesure(float d25, float d50, float d75, float fe, float fs) {
  std::array<double, 7> c{};
  if (!resoudreSystemeProfilMesure(construireSystemeProfilMesure(d25, d50, d75, fe, fs), c)) {
    throw ErreurImportProfilMesure("the measured profile cannot be fitted: its system has no single solution");
  }
  constexpr int kIntervalles = 5000;
  t_polygone_2d profil;
  for (int i = 0; i <= kIntervalles; ++i) {
    // Computes x from the index instead of adding up steps, so no error accumulates and the last
    // of the 5001 points lies exactly at 1.
    const float x = static_cast<float>(i) / kIntervalles;
    profil.Ajouter({x, static_cast<float>(evaluerProfilMesure(c, x))});
  }
  float front = 0, draft = 0, camber = 0, back = 0, entry = 0, exit = 0, camber50 = 0;
  if (!profil.SortirValeurPrecise(front, draft, camber, back, entry, exit, camber50)) {
    throw ErreurImportProfilMesure("the fitted measured profile cannot be measured");
  }
  return parametresDepuisMesures(front, draft, camber, back, entry, exit);
}

t_parametresProfilMesure parametresDepuisMesures(float p_Front, float p_Draft, float p_Camber, float p_Back,
                                                 float p_Entry, float p_Exit) {
  float draft = p_Draft, entry = p_Entry, exit = p_Exit;
  // Keeps the position of the depth between about 0.01 and 0.99 and puts anything outside in the
  // middle: 0.995 is 0.495 away from 0.5 and becomes 0.5.
  if (std::fabs(draft - 0.5f) > 0.49f) draft = 0.5f;
  constexpr float kDegEnRad = std::numbers::pi_v<float> / 180.0f;
  // With no depth the ratios below would divide by nearly 0, so both end values are set to 0.
  if (std::fabs(p_Camber) < 1e-6f) {
    entry = 0;
    exit = 0;
  } else {
    const auto signe = static_cast<float>(signeReel(p_Camber));
    // Turns the angle in degrees into a slope relative to the front depth. With 30 degrees, draft
    // 0.4, camber 0.1 and front 0.8: 0.577 * 0.2 / 0.08 = 1.44. The factor signe offsets the sign
    // of the camber in the divisor. The exit uses 1 - draft in the same way.
    entry = std::fabs(p_Front) < 1e-6f ? 0.0f
                                       : std::tan(entry * kDegEnRad) * (draft / 2) / (p_Camber * p_Front) * signe;
    exit = std::fabs(p_Back) < 1e-6f ? 0.0f
                                     : std::tan(exit * kDegEnRad) * ((1 - draft) / 2) / (p_Camber * p_Back) * signe;
  }
  // PoTav and PoTar are not set here and keep the values the structure starts with.
  t_parametresProfilMesure p;
  p.Va = p_Camber;
  p.Po = draft;
  p.C1 = p_Front;
  p.C2 = p_Back;
  p.Tav = entry;
  p.Tar = exit;
  return p;
}

namespace {

constexpr int kColonnes = 10;
constexpr int kLignesMin = 42;

bool contientChiffre(std::string_view s) {
  return s.find_first_of("0123456789") != std::string_view::npos;
}

// Reads the numbers of one line of the measured-profile file.
class t_ligneMesure {
 public:
  // p_numero is the zero-based index into the list and must exist in it; the import checks the
  // line count before it creates a reader. refuser adds 1 for the message.
  t_ligneMesure(const std::vector<std::string>& p_lignes, int p_numero)
      : f_reste(p_lignes[static_cast<std::size_t>(p_numero)]), f_numero(p_numero) {
    // Line ends of a file read whole may still be there.
    while (!f_reste.empty() && (f_reste.back() == '\r' || f_reste.back() == '\n')) f_reste.pop_back();
  }

  // Drops the first two characters, then everything before the next space.
  void sauterEtiquette() {
    if (f_reste.size() <= 2) refuser("is too short to hold a label");
    // The search starts at index 2, so a space within the first two characters does not end the
    // label. In "1 Depth 12.5" the space at index 7 is found and " 12.5" remains.
    const std::size_t espace = f_reste.find(' ', 2);
    if (espace == std::string::npos) refuser("has no space after its label");
    f_reste.erase(0, espace);
  }
  float signe() { return lire(true); }
  void sauter(int p_n) {
    // The skipped numbers go through lire too, so a missing or oversized one refuses the line even
    // though its value is dropped.
    for (int k = 0; k < p_n; ++k) (void)lire(false);
  }
  std::array<float, kColonnes> colonnes(float p_diviseur) {
    sauterEtiquette();
    std::array<float, kColonnes> v{};
    // Reads ten numbers from left to right, each call to signe consuming its part of the line. A
    // divisor of 100 turns percentages into fractions.
    for (float& x : v) x = signe() / p_diviseur;
    return v;
  }
  [[noreturn]] void refuser(const std::string& p_raison) const {
    throw ErreurImportProfilMesure("Measured profile file: line " + entierVersChaine(f_numero + 1) + " " + p_raison);
  }

 private:
  float lire(bool p_signe) {
    // Keeps the text from before the extraction, because the returned value alone cannot tell a
    // written 0 from a missing number. The part consumed, the difference in length, must contain a
    // digit: from " 12 7" to " 7" it is " 12".
    const std::string avant = f_reste;
    const float v = p_signe ? extraireNombreSigne(f_reste) : extraireNombre(f_reste);
    if (!contientChiffre(std::string_view(avant).substr(0, avant.size() - f_reste.size()))) refuser("lacks a number");
    // The measures become curve parameters: beyond the curves' range they
    // would give a shape of infinite points.
    if (!(std::fabs(v) <= kValeurMaxCourbe)) refuser("holds a number too large: " + formaterReelGeneral(v));
    return v;
  }
  std::string f_reste;
  int f_numero;
};

t_courbe_cubik& cubique(t_courbe& p_courbe, const char* p_quoi) {
  // The reference leads to the contour's own curve, so poser changes the shape directly. Another
  // curve kind gives a null pointer here and stops the import.
  auto* c = dynamic_cast<t_courbe_cubik*>(&p_courbe);
  if (c == nullptr) {
    throw ErreurImportProfilMesure(std::string("Measured profile import: the ") + p_quoi +
                                   " is not a cubic curve");
  }
  return *c;
}

void poser(t_courbe_cubik& c, const t_parametresProfilMesure& p) {
  c.set_VaPoC1C2TavTarPotavPotar(p.Va, p.Po, p.C1, p.C2, p.Tav, p.Tar, p.PoTav, p.PoTar);
}

t_parametresProfilMesure lireParametres(const t_courbe_cubik& c) {
  // The order must match the fields of t_parametresProfilMesure, since the list is assigned by
  // position. With poser this makes the save and restore pair used for the rollback.
  return {c.GetVa(), c.GetPo(), c.GetC1(), c.GetC2(), c.GetTav(), c.GetTar(), c.GetPoTav(), c.GetPoTar()};
}

}  // namespace

// Reads and fits everything, and checks the kind of the seven edge curves, before the first change
// to the shape. Then it sets the edges, brings the control sections to three and gives them
// heights and parameters. If adding a section fails, the edges and the section count are restored.
void t_skeleton::LoadFromStringListOutFile(const std::vector<std::string>& p_stringList) {
  if (p_stringList.size() < static_cast<std::size_t>(kLignesMin)) {
    throw ErreurImportProfilMesure("Measured profile file: " + entierVersChaine(static_cast<int>(p_stringList.size())) +
                                   " lines, fewer than the 42 its layout needs");
  }
  // 1. Every number first, so that a bad line changes nothing.
  (void)t_ligneMesure(p_stringList, 10).colonnes(1);
  (void)t_ligneMesure(p_stringList, 13).colonnes(1);
  const auto d25 = t_ligneMesure(p_stringList, 16).colonnes(100);
  const auto d50 = t_ligneMesure(p_stringList, 17).colonnes(100);
  const auto d75 = t_ligneMesure(p_stringList, 18).colonnes(100);
  const auto fe = t_ligneMesure(p_stringList, 28).colonnes(1);
  const auto fs = t_ligneMesure(p_stringList, 29).colonnes(1);
  // The height lines lose no label: a fixed number of leading numbers is skipped and the next one
  // is the height in percent. So 85 gives 0.85, and the message turns it back into percent.
  const auto hauteur = [&](int p_ligne, int p_sautes) {
    t_ligneMesure l(p_stringList, p_ligne);
    l.sauter(p_sautes);
    const float h = l.signe() / 100;
    if (!hauteurSectionAdmise(h)) {
      l.refuser("gives a section height of " + formaterReelGeneral(h * 100.0) +
                " %, outside the sail (from -100 % to 200 %)");
    }
    return h;
  };
  const float haut = hauteur(37, 3), milieu = hauteur(39, 3), bas = hauteur(41, 2);

  std::array<t_parametresProfilMesure, kColonnes> p{};
  // The fit can throw, so the ten columns are done while the shape is still unchanged.
  for (std::size_t k = 0; k < kColonnes; ++k) p[k] = parametresProfilMesure(d25[k], d50[k], d75[k], fe[k], fs[k]);

  // 2. The seven edge curves, in this order, each with its column.
  t_Contour& ct = *f_Contour;
  // The column indices count from 0. Edges use 0 to 5 and 9 and the sections below use 6 to 8, so
  // each of the ten columns serves once. cubique throws while this table is being built, before
  // any curve is altered.
  const std::pair<t_courbe_cubik*, std::size_t> bords[] = {
      {&cubique(ct.chute().rond(), "leech round curve"), 0},   {&cubique(ct.chute().devers(), "leech cant curve"), 4},
      {&cubique(ct.guindant().rond(), "luff round curve"), 2}, {&cubique(ct.guindant().devers(), "luff cant curve"), 5},
      {&cubique(ct.bordure().rond(), "foot round curve"), 3},  {&cubique(ct.bordure().devers(), "foot cant curve"), 9},
      {&cubique(ct.corne().rond(), "head round curve"), 1},
  };
  std::array<t_parametresProfilMesure, 7> anciens{};
  for (std::size_t k = 0; k < 7; ++k) {
    // The former parameters are saved before the curve is overwritten; the handler below needs
    // them.
    anciens[k] = lireParametres(*bords[k].first);
    poser(*bords[k].first, p[bords[k].second]);
  }

  // 3. Three control sections: the lowest go, or sections come at 0.5.
  while (NbSectionsDeControle() > 3) Supprimer_profil(0);
  // Remembers the insertion indices for the rollback. Sections removed by the loop above need no
  // restoring there: that loop stops at three, so the adding loop then has nothing to do and
  // cannot fail.
  std::vector<int> ajoutes;
  try {
    while (NbSectionsDeControle() < 3) ajoutes.push_back(Ajouter_profil(0.5f));
  } catch (...) {
    // Put the shape back as it was: later sections were inserted after the
    // earlier ones, so they go first.
    for (auto i = ajoutes.rbegin(); i != ajoutes.rend(); ++i) Supprimer_profil(*i);
    for (std::size_t k = 0; k < 7; ++k) poser(*bords[k].first, anciens[k]);
    throw;
  }

  // 4. and 5. Heights and parameters, lower section from column 9, middle
  // from 8, upper from 7.
  const std::pair<float, std::size_t> sections[] = {{bas, 8}, {milieu, 7}, {haut, 6}};
  // Index 0 takes the lower height, 2 the upper one. Luff and leech get the same height, so the
  // section lies level with respect to the two edges.
  for (int i = 0; i < 3; ++i) {
    t_Profil& s = f_SectionsDeControle.GetProfil(i);
    s.SethauteurGu(sections[i].first);
    s.SethauteurCh(sections[i].first);
  }
  for (int i = 0; i < 3; ++i) poser(f_SectionsDeControle.GetProfil(i), p[sections[i].second]);
}
