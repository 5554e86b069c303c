#pragma once
// Dense matrix of the Kv_decla unit, with which the system solves its small
// linear systems (spline fits, the fallback of the 4x4 inverse).
//
// t_matrice stores doubles, row after row (element (i, j) at
// i * nbColonnes + j), but its element accessors take and give floats: what
// goes through SET_valeur/GET_valeur (products, sums, transposes, extracts,
// pastes, row combinations) is single precision. Only the copy, Inverse,
// Div_ligne_scalaire, Switch_lignes, remplir and Set_matrice_nulle work on
// the doubles themselves. A matrix is a value: copying it copies its
// elements (rows x columns doubles); every operation that gives a matrix
// gives a new one.
//
// Errors: access outside the matrix and the size checks of sub, extract,
// paste and multSymmetric throw EIndexMatriceInvalid with the messages
// given below. Inverse and InverseOld never throw for a failed inversion: they
// report it through their status byte.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

// Element access outside the matrix, or sizes that do not fit an operation.
class EIndexMatriceInvalid : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class t_matrice {
 public:
  // create: 0 rows, 0 columns, no elements. The copy constructor is copie.
  t_matrice() = default;

  int nbLignes() const { return f_nbLignes; }
  int nbColonnes() const { return f_nbColonnes; }
  // Number of rows.
  int count() const { return f_nbLignes; }

  // Resizes to p_size_lig x p_size_col with every element p_val. Throws
  // std::invalid_argument for a negative size.
  void remplir(int p_size_lig, int p_size_col, float p_val);
  // Every element 0, size unchanged.
  void Set_matrice_nulle();

  // Stores the float widened to double; GET_valeur rounds back to float.
  // Outside the matrix both throw EIndexMatriceInvalid("Acces à l'élément
  // i_lig=2, i_col=0 impossible avec la matrice de taille NbLignes=2
  // NbColonnes=2"), on one line, with the actual numbers.
  void SET_valeur(int i_lig, int i_col, float valeur);
  float GET_valeur(int i_lig, int i_col) const;

  // Appends the values as a new last row. The column count becomes the
  // larger of the current count and the row's count: a shorter row is
  // padded with zeros, a longer one widens the earlier rows with zeros.
  void AjoutLigne(std::span<const float> p_ligne);

  // Row operations; a row outside the matrix throws EIndexMatriceInvalid.
  void Switch_lignes(int i_lig1, int i_lig2);
  // Divides in double; a zero divisor gives inf or NaN, as with the masked
  // floating-point exceptions of the original.
  void Div_ligne_scalaire(int i_lig, float p_Divisor);
  // Row i_target += p_Multiplier * row i_source, each element rounded to float.
  void Add_ligne_multipliee(int i_source, int i_target, float p_Multiplier);

  // One value per row: the sum over j < p_vect.size() of (i, j) * p_vect[j],
  // accumulated in float. A vector longer than the column count throws
  // EIndexMatriceInvalid (element access).
  std::vector<float> Mul_Vecteur(std::span<const float> p_vect) const;
  // self x p_Mat, each sum accumulated in long double and stored as float;
  // no value when the column count of self differs from the rows of p_Mat.
  std::optional<t_matrice> Mul_Matrice(const t_matrice& p_Mat) const;

  bool sameDim(const t_matrice& p_m) const;
  // self - p_m1; "different sizes" unless sameDim.
  t_matrice sub(const t_matrice& p_m1) const;
  t_matrice transpose() const;
  // Rows p_row1..p_row2 and columns p_col1..p_col2, inclusive; a reversed
  // range or one not inside the matrix throws "incorrect range".
  t_matrice extract(int p_row1, int p_row2, int p_col1, int p_col2) const;
  // Copies p_m with its (0, 0) at (p_row, p_col); throws "pasted matrix too
  // large" when it does not fit.
  void paste(int p_row, int p_col, const t_matrice& p_m);
  t_matrice scalmult(float x) const;
  static t_matrice scalmult(const t_matrice& p_m, float x);

  // self x m1 for a product known to be symmetric: only (i, j) with j <= i
  // is summed (in float), then mirrored. Throws "incompatible sizes" unless
  // the columns of self equal the rows of m1 and the rows of self the
  // columns of m1.
  t_matrice multSymmetric(const t_matrice& m1) const;
  static t_matrice multSymmetric(const t_matrice& m1, const t_matrice& m2);
  // transpose(self) x self by the same rule.
  t_matrice multSymmetric() const;

  // 3x3 cross-product matrix of the vector (a, b, c) held in column 0,
  // rows 0..2: rows (0, -c, b), (c, 0, -a), (-b, a, 0).
  t_matrice tilde() const;

  // Inverse through the matrix library (platform/system/MatrixLibrary.h), in
  // double. pv_error: 0 on success, 1 on failure (non-square, singular,
  // ill-conditioned or non-finite); on failure the result is the zero
  // matrix of the same size. A matrix with no rows or no columns gives an
  // empty result of the same size and pv_error 0.
  t_matrice Inverse(std::uint8_t& pv_error) const;

  // In-process Gauss-Jordan inverse: a row exchange only when a diagonal
  // element is below 1e-10, row combinations rounded to float.
  // pv_error: 0 on success; 1 when there are no rows (empty result); 2 when
  // no inverse was found (no usable pivot, a non-square matrix, or a result
  // with non-finite elements), in which case the result is the partly
  // reduced matrix (zeros for a non-square one) and is not an inverse.
  t_matrice InverseOld(std::uint8_t& pv_error) const;

  // Writes the matrix as text to exactly p_NomFic, replacing it safely: per
  // row, each element in fixed notation with 5 decimals right-aligned in 10
  // characters and four spaces, then CR LF. Throws std::runtime_error when
  // the file cannot be written.
  void Editer(const std::filesystem::path& p_NomFic) const;

 private:
  std::size_t position(int i_lig, int i_col) const;
  void verifierLigne(int i_lig) const;

  std::vector<double> f_valeurs;
  int f_nbLignes = 0;
  int f_nbColonnes = 0;
};
