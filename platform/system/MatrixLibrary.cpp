#include "platform/system/MatrixLibrary.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <stdexcept>

namespace {

using MatriceLignes = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

constexpr int kEchec = 1;

bool toutFini(std::span<const double> valeurs) {
  return std::all_of(valeurs.begin(), valeurs.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace

int InvMatDbl(std::span<double> valeurs, int nbLignes, int nbColonnes) {
  if (nbLignes < 0 || nbColonnes < 0) {
    throw std::invalid_argument("InvMatDbl: negative matrix size");
  }
  const std::size_t attendu = static_cast<std::size_t>(nbLignes) * static_cast<std::size_t>(nbColonnes);
  if (valeurs.size() != attendu) {
    throw std::invalid_argument("InvMatDbl: buffer size does not match the matrix size");
  }
  if (nbLignes == 0 || nbLignes != nbColonnes) return kEchec;
  if (!toutFini(valeurs)) return kEchec;

  const Eigen::Map<const MatriceLignes> a(valeurs.data(), nbLignes, nbColonnes);
  // The decomposition and the inverse keep their storage from one call to
  // the next (a refit solves one small system per profile).
  thread_local Eigen::FullPivLU<MatriceLignes> lu;
  thread_local MatriceLignes inverse;
  lu.compute(a);
  // isInvertible catches an exact zero pivot (rank-revealing).
  if (!lu.isInvertible()) return kEchec;
  inverse = lu.inverse();
  // The reciprocal condition number in the 1-norm, from the inverse itself
  // rather than from an estimate that would solve the system again: below
  // the double epsilon the inverse is dominated by rounding. !(x >= eps)
  // also rejects a NaN.
  const double normeA = a.cwiseAbs().colwise().sum().maxCoeff();
  const double normeInverse = inverse.cwiseAbs().colwise().sum().maxCoeff();
  const double rcond = normeA > 0 && normeInverse > 0 ? (1 / normeInverse) / normeA : 0.0;
  if (!(rcond >= std::numeric_limits<double>::epsilon())) return kEchec;
  const std::span<const double> resultat(inverse.data(), attendu);
  if (!toutFini(resultat)) return kEchec;
  std::copy(resultat.begin(), resultat.end(), valeurs.begin());
  return 0;
}
