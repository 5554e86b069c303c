/*
 * Stores a matrix as one row-major array of doubles and builds row operations, products, block
 * copies and two inversions on it. Most operations go through GET_valeur and SET_valeur, which
 * check the indices in position and exchange floats, so their results carry float precision; a few
 * work on the array directly. The array length must stay equal to rows times columns, so whatever
 * changes one must change the other. Size mismatches throw, except in Mul_Matrice, which returns
 * an empty optional, and the inversions, which report through an error code.
 */
#include "geometry/matrices/Kv_decla_matrice.h"

#include "geometry/text/TextTools.h"
#include "platform/system/MatrixLibrary.h"
#include "platform/files/SafeSave.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// InverseOld uses this absolute threshold both to reject a pivot and to skip an elimination that
// is not needed.
constexpr float kPivotMinimal = 1e-10f;

std::string entier(int valeur) { return entierVersChaine(valeur); }

std::string messageAcces(int i_lig, int i_col, int nbLignes, int nbColonnes) {
  return "Acces à l'élément i_lig=" + entier(i_lig) + ", i_col=" + entier(i_col) +
         " impossible avec la matrice de taille NbLignes=" + entier(nbLignes) +
         " NbColonnes=" + entier(nbColonnes);
}

std::string formatElement(double valeur) { return formaterReelFixe(valeur, 5, 10); }

}  // namespace

// With 3 columns, element (1, 2) is at 1 * 3 + 2 = 5. Both indices are checked because a column
// too large would otherwise land silently in the next row.
std::size_t t_matrice::position(int i_lig, int i_col) const {
  if (i_lig < 0 || i_lig >= f_nbLignes || i_col < 0 || i_col >= f_nbColonnes) {
    throw EIndexMatriceInvalid(messageAcces(i_lig, i_col, f_nbLignes, f_nbColonnes));
  }
  return static_cast<std::size_t>(i_lig) * static_cast<std::size_t>(f_nbColonnes) +
         static_cast<std::size_t>(i_col);
}

// For operations on a whole row, which must also accept a matrix without columns; the message then
// gives column 0.
void t_matrice::verifierLigne(int i_lig) const {
  if (i_lig < 0 || i_lig >= f_nbLignes) {
    throw EIndexMatriceInvalid(messageAcces(i_lig, 0, f_nbLignes, f_nbColonnes));
  }
}

void t_matrice::remplir(int p_size_lig, int p_size_col, float p_val) {
  if (p_size_lig < 0 || p_size_col < 0) {
    throw std::invalid_argument("remplir: negative matrix size");
  }
  // The old content is dropped, not re-laid. Converting before multiplying keeps the product out
  // of int range limits, and a zero size is accepted.
  f_valeurs.assign(static_cast<std::size_t>(p_size_lig) * static_cast<std::size_t>(p_size_col), p_val);
  f_nbLignes = p_size_lig;
  f_nbColonnes = p_size_col;
}

void t_matrice::Set_matrice_nulle() { std::fill(f_valeurs.begin(), f_valeurs.end(), 0.0); }

void t_matrice::SET_valeur(int i_lig, int i_col, float valeur) { f_valeurs[position(i_lig, i_col)] = valeur; }

// The stored double is rounded to float here, so extra digits left by Div_ligne_scalaire or
// Inverse are not seen by callers.
float t_matrice::GET_valeur(int i_lig, int i_col) const {
  return static_cast<float>(f_valeurs[position(i_lig, i_col)]);
}

// A short row is completed with zeros and a long one widens the whole matrix: adding 3 values to a
// 2x2 matrix gives 3x3, with 0 at the end of the two earlier rows.
void t_matrice::AjoutLigne(std::span<const float> p_ligne) {
  const int anciennesColonnes = f_nbColonnes;
  const int colonnes = std::max(anciennesColonnes, static_cast<int>(p_ligne.size()));
  if (colonnes != anciennesColonnes && f_nbLignes > 0) {
    // Re-lay the earlier rows at the new width, so none of them shifts.
    std::vector<double> elargi(static_cast<std::size_t>(f_nbLignes) * static_cast<std::size_t>(colonnes), 0.0);
    for (int i = 0; i < f_nbLignes; ++i) {
      const auto debut = f_valeurs.begin() + static_cast<std::ptrdiff_t>(i) * anciennesColonnes;
      std::copy(debut, debut + anciennesColonnes, elargi.begin() + static_cast<std::ptrdiff_t>(i) * colonnes);
    }
    f_valeurs = std::move(elargi);
  }
  f_nbColonnes = colonnes;
  // The earlier rows already have the final width, so growing the array only appends a zeroed row.
  f_valeurs.resize(static_cast<std::size_t>(f_nbLignes + 1) * static_cast<std::size_t>(colonnes), 0.0);
  std::copy(p_ligne.begin(), p_ligne.end(), f_valeurs.begin() + static_cast<std::ptrdiff_t>(f_nbLignes) * colonnes);
  // Incremented last, because until here f_nbLignes serves as the index of the new row.
  ++f_nbLignes;
}

void t_matrice::Switch_lignes(int i_lig1, int i_lig2) {
  verifierLigne(i_lig1);
  verifierLigne(i_lig2);
  // swap_ranges requires ranges that do not overlap, so a row is not swapped with itself.
  if (i_lig1 == i_lig2) return;
  const auto debut1 = f_valeurs.begin() + static_cast<std::ptrdiff_t>(i_lig1) * f_nbColonnes;
  const auto debut2 = f_valeurs.begin() + static_cast<std::ptrdiff_t>(i_lig2) * f_nbColonnes;
  std::swap_ranges(debut1, debut1 + f_nbColonnes, debut2);
}

// Divides the stored doubles in place, without the float rounding of SET_valeur. InverseOld tests
// its pivot before passing it as the divisor.
void t_matrice::Div_ligne_scalaire(int i_lig, float p_Divisor) {
  verifierLigne(i_lig);
  const double diviseur = p_Divisor;
  for (int j = 0; j < f_nbColonnes; ++j) {
    f_valeurs[static_cast<std::size_t>(i_lig) * static_cast<std::size_t>(f_nbColonnes) + static_cast<std::size_t>(j)] /= diviseur;
  }
}

void t_matrice::Add_ligne_multipliee(int i_source, int i_target, float p_Multiplier) {
  verifierLigne(i_source);
  verifierLigne(i_target);
  for (int j = 0; j < f_nbColonnes; ++j) {
    // The sum is formed in long double and rounded to float once, when stored.
    const long double somme = static_cast<long double>(GET_valeur(i_target, j)) +
                              static_cast<long double>(p_Multiplier) * GET_valeur(i_source, j);
    SET_valeur(i_target, j, static_cast<float>(somme));
  }
}

std::vector<float> t_matrice::Mul_Vecteur(std::span<const float> p_vect) const {
  std::vector<float> resultat(static_cast<std::size_t>(f_nbLignes), 0.0f);
  for (int i = 0; i < f_nbLignes; ++i) {
    float somme = 0.0f;
    // The vector's length drives the loop: a shorter vector acts as if completed with zeros, and a
    // longer one makes GET_valeur throw.
    for (std::size_t j = 0; j < p_vect.size(); ++j) {
      somme += GET_valeur(i, static_cast<int>(j)) * p_vect[j];
    }
    resultat[static_cast<std::size_t>(i)] = somme;
  }
  return resultat;
}

// A 2x3 matrix times a 3x4 one gives 2x4; when the inner sizes differ the result is nullopt, which
// callers must test.
std::optional<t_matrice> t_matrice::Mul_Matrice(const t_matrice& p_Mat) const {
  if (f_nbColonnes != p_Mat.f_nbLignes) return std::nullopt;
  t_matrice produit;
  produit.remplir(f_nbLignes, p_Mat.f_nbColonnes, 0.0f);
  for (int i = 0; i < f_nbLignes; ++i) {
    for (int j = 0; j < p_Mat.f_nbColonnes; ++j) {
      long double somme = 0.0L;
      for (int k = 0; k < f_nbColonnes; ++k) {
        somme += static_cast<long double>(GET_valeur(i, k)) * p_Mat.GET_valeur(k, j);
      }
      produit.SET_valeur(i, j, static_cast<float>(somme));
    }
  }
  return produit;
}

bool t_matrice::sameDim(const t_matrice& p_m) const {
  return f_nbLignes == p_m.f_nbLignes && f_nbColonnes == p_m.f_nbColonnes;
}

t_matrice t_matrice::sub(const t_matrice& p_m1) const {
  if (!sameDim(p_m1)) throw EIndexMatriceInvalid("different sizes");
  t_matrice difference;
  difference.remplir(f_nbLignes, f_nbColonnes, 0.0f);
  for (int i = 0; i < f_nbLignes; ++i) {
    for (int j = 0; j < f_nbColonnes; ++j) {
      difference.SET_valeur(i, j, GET_valeur(i, j) - p_m1.GET_valeur(i, j));
    }
  }
  return difference;
}

t_matrice t_matrice::transpose() const {
  t_matrice transposee;
  transposee.remplir(f_nbColonnes, f_nbLignes, 0.0f);
  for (int i = 0; i < f_nbLignes; ++i) {
    for (int j = 0; j < f_nbColonnes; ++j) transposee.SET_valeur(j, i, GET_valeur(i, j));
  }
  return transposee;
}

// Both ends of each range are included, so rows 1 to 2 of column 0 give a 2x1 block, and an empty
// block cannot be requested.
t_matrice t_matrice::extract(int p_row1, int p_row2, int p_col1, int p_col2) const {
  if (p_row1 > p_row2 || p_col1 > p_col2 || p_row1 < 0 || p_col1 < 0 || p_row2 >= f_nbLignes ||
      p_col2 >= f_nbColonnes) {
    throw EIndexMatriceInvalid("incorrect range");
  }
  t_matrice bloc;
  bloc.remplir(p_row2 - p_row1 + 1, p_col2 - p_col1 + 1, 0.0f);
  for (int i = p_row1; i <= p_row2; ++i) {
    for (int j = p_col1; j <= p_col2; ++j) bloc.SET_valeur(i - p_row1, j - p_col1, GET_valeur(i, j));
  }
  return bloc;
}

void t_matrice::paste(int p_row, int p_col, const t_matrice& p_m) {
  // The sums are made in long long so that a large position cannot overflow. A negative position
  // passes this test, but SET_valeur refuses it at the first element, before anything is written.
  if (static_cast<long long>(p_row) + p_m.f_nbLignes > f_nbLignes ||
      static_cast<long long>(p_col) + p_m.f_nbColonnes > f_nbColonnes) {
    throw EIndexMatriceInvalid("pasted matrix too large");
  }
  for (int i = 0; i < p_m.f_nbLignes; ++i) {
    for (int j = 0; j < p_m.f_nbColonnes; ++j) SET_valeur(p_row + i, p_col + j, p_m.GET_valeur(i, j));
  }
}

t_matrice t_matrice::scalmult(float x) const {
  t_matrice produit;
  produit.remplir(f_nbLignes, f_nbColonnes, 0.0f);
  for (int i = 0; i < f_nbLignes; ++i) {
    for (int j = 0; j < f_nbColonnes; ++j) produit.SET_valeur(i, j, x * GET_valeur(i, j));
  }
  return produit;
}

t_matrice t_matrice::scalmult(const t_matrice& p_m, float x) { return p_m.scalmult(x); }

// Computes only the lower triangle and mirrors it, which saves almost half the work. The caller
// must know that the product is symmetric; this is not checked, and otherwise the upper triangle
// would be wrong.
t_matrice t_matrice::multSymmetric(const t_matrice& m1) const {
  if (f_nbColonnes != m1.f_nbLignes || f_nbLignes != m1.f_nbColonnes) {
    throw EIndexMatriceInvalid("incompatible sizes");
  }
  const int n = f_nbLignes;
  t_matrice produit;
  produit.remplir(n, n, 0.0f);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j <= i; ++j) {
      float somme = 0.0f;
      for (int k = 0; k < f_nbColonnes; ++k) somme += GET_valeur(i, k) * m1.GET_valeur(k, j);
      produit.SET_valeur(i, j, somme);
    }
  }
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < i; ++j) produit.SET_valeur(j, i, produit.GET_valeur(i, j));
  }
  return produit;
}

t_matrice t_matrice::multSymmetric(const t_matrice& m1, const t_matrice& m2) { return m1.multSymmetric(m2); }

// Transpose times the matrix itself, which is symmetric by construction: a 3x2 matrix gives a 2x2
// result.
t_matrice t_matrice::multSymmetric() const { return transpose().multSymmetric(*this); }

// Builds the cross-product matrix of the vector (a, b, c) held in the first column: multiplying it
// by v gives (a, b, c) x v. Fewer than three rows make GET_valeur throw.
t_matrice t_matrice::tilde() const {
  const float a = GET_valeur(0, 0);
  const float b = GET_valeur(1, 0);
  const float c = GET_valeur(2, 0);
  t_matrice croix;
  croix.remplir(3, 3, 0.0f);
  croix.SET_valeur(0, 1, -c);
  croix.SET_valeur(0, 2, b);
  croix.SET_valeur(1, 0, c);
  croix.SET_valeur(1, 2, -a);
  croix.SET_valeur(2, 0, -b);
  croix.SET_valeur(2, 1, a);
  return croix;
}

t_matrice t_matrice::Inverse(std::uint8_t& pv_error) const {
  pv_error = 0;
  t_matrice inverse;
  // An empty matrix comes back empty with the error code at 0, unlike in InverseOld, which sets 1.
  if (f_nbLignes < 1 || f_nbColonnes < 1) {
    inverse.remplir(f_nbLignes, f_nbColonnes, 0.0f);
    return inverse;
  }
  // The library works on the copy that becomes the result.
  inverse.f_valeurs = f_valeurs;
  inverse.f_nbLignes = f_nbLignes;
  inverse.f_nbColonnes = f_nbColonnes;
  if (InvMatDbl(inverse.f_valeurs, f_nbLignes, f_nbColonnes) == 1) {
    pv_error = 1;
    // On failure the caller gets zeros, not whatever the library left in the working copy.
    inverse.Set_matrice_nulle();
  }
  return inverse;
}

// Gauss-Jordan elimination: each row operation that turns the copy a into the identity is repeated
// on inverse, which starts as the identity. The code is 1 for an empty matrix and 2 for a
// non-square one, a missing pivot or a non-finite result. After an error in the elimination the
// returned matrix is only partly reduced, so pv_error must be read first.
t_matrice t_matrice::InverseOld(std::uint8_t& pv_error) const {
  const int n = f_nbLignes;
  t_matrice inverse;
  inverse.remplir(n, n, 0.0f);
  if (n == 0) {
    pv_error = 1;
    return inverse;
  }
  if (f_nbColonnes != n) {
    pv_error = 2;
    return inverse;
  }
  pv_error = 0;
  for (int i = 0; i < n; ++i) inverse.SET_valeur(i, i, 1.0f);

  t_matrice a(*this);
  for (int i = 0; i < n && pv_error == 0; ++i) {
    // Rows are swapped only when the diagonal is too small, with the first usable row below; rows
    // above already hold their own pivots. For [0 2; 4 0] the swap gives pivots 4 and 2, and the
    // inverse is [0 0.25; 0.5 0].
    if (std::fabs(a.GET_valeur(i, i)) < kPivotMinimal) {
      int k = i + 1;
      while (k < n && !(std::fabs(a.GET_valeur(k, i)) > kPivotMinimal)) ++k;
      if (k == n) {
        pv_error = 2;
        break;
      }
      a.Switch_lignes(i, k);
      inverse.Switch_lignes(i, k);
    }
    // Copied first, since dividing row i changes a(i, i) and inverse needs the same divisor.
    const float pivot = a.GET_valeur(i, i);
    a.Div_ligne_scalaire(i, pivot);
    inverse.Div_ligne_scalaire(i, pivot);
    // Rows above the pivot are cleared as well as those below, so no back substitution follows.
    for (int t = 0; t < n; ++t) {
      if (t == i || !(std::fabs(a.GET_valeur(t, i)) > kPivotMinimal)) continue;
      const float multiplicateur = static_cast<float>(-static_cast<long double>(a.GET_valeur(t, i)) / a.GET_valeur(i, i));
      a.Add_ligne_multipliee(i, t, multiplicateur);
      inverse.Add_ligne_multipliee(i, t, multiplicateur);
    }
  }
  // A non-finite element (from a non-finite input) is no inverse.
  if (pv_error == 0 &&
      !std::all_of(inverse.f_valeurs.begin(), inverse.f_valeurs.end(), [](double v) { return std::isfinite(v); })) {
    pv_error = 2;
  }
  return inverse;
}

// The whole text is built in memory, one CRLF-ended line per row, and then saved in a single call.
void t_matrice::Editer(const std::filesystem::path& p_NomFic) const {
  std::string texte;
  for (int i = 0; i < f_nbLignes; ++i) {
    for (int j = 0; j < f_nbColonnes; ++j) {
      texte += formatElement(f_valeurs[position(i, j)]);
      texte += "    ";
    }
    texte += "\r\n";
  }
  saveFileSafely(p_NomFic, texte);
}
