#include "platform/system/MatrixLibrary.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>
#include <stdexcept>

namespace {

using MatriceLignes = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

constexpr int kEchec = 1;

bool toutFini(std::span<const double> valeurs) {
  return std::all_of(valeurs.begin(), valeurs.end(), [](double v) { return std::isfinite(v); });
}

// The 1-norm (largest column sum of magnitudes) of an n x n matrix held
// row after row; a NaN sum wins, so that it is refused.
double norme1(const double* m, int n, std::vector<double>& colonnes) {
  colonnes.assign(static_cast<std::size_t>(n), 0.0);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) colonnes[static_cast<std::size_t>(j)] += std::abs(m[static_cast<std::size_t>(i) * n + j]);
  }
  double plus = 0.0;
  for (const double c : colonnes) {
    if (!(c <= plus)) plus = c;
  }
  return plus;
}

// Up to this size the inverse is worked out in plain loops: the library's
// blocked kernels only pay on larger matrices.
constexpr int kPetiteTaille = 32;

// The inverse of the n x n matrix `a` (row after row) into `inverse`, by an
// LU decomposition with partial pivoting, in place in `lu`. An exact zero
// pivot leaves numbers that are not finite, which the caller refuses.
void inverserPetite(const double* a, int n, std::vector<double>& lu, std::vector<double>& inverse) {
  const auto N = static_cast<std::size_t>(n);
  lu.assign(a, a + N * N);
  int permutation[kPetiteTaille];
  for (int i = 0; i < n; ++i) permutation[i] = i;
  const auto L = [&](int i, int j) -> double& { return lu[static_cast<std::size_t>(i) * N + j]; };
  for (int k = 0; k < n; ++k) {
    int pivot = k;
    for (int i = k + 1; i < n; ++i) {
      if (std::abs(L(i, k)) > std::abs(L(pivot, k))) pivot = i;
    }
    if (pivot != k) {
      std::swap_ranges(&L(k, 0), &L(k, 0) + n, &L(pivot, 0));
      std::swap(permutation[k], permutation[pivot]);
    }
    const double p = L(k, k);
    if (p == 0.0) continue;
    for (int i = k + 1; i < n; ++i) {
      const double f = L(i, k) /= p;
      if (f == 0.0) continue;
      for (int j = k + 1; j < n; ++j) L(i, j) -= f * L(k, j);
    }
  }
  // The inverse solves L U X = P, a whole row at a time (each step is
  // independent work along a row): forward through L, back through U.
  inverse.assign(N * N, 0.0);
  const auto X = [&](int i) { return inverse.data() + static_cast<std::size_t>(i) * N; };
  for (int i = 0; i < n; ++i) X(i)[permutation[i]] = 1.0;
  for (int i = 1; i < n; ++i) {
    double* xi = X(i);
    for (int k = 0; k < i; ++k) {
      const double f = L(i, k);
      if (f == 0.0) continue;
      const double* xk = X(k);
      for (int j = 0; j < n; ++j) xi[j] -= f * xk[j];
    }
  }
  for (int i = n - 1; i >= 0; --i) {
    double* xi = X(i);
    for (int k = i + 1; k < n; ++k) {
      const double f = L(i, k);
      if (f == 0.0) continue;
      const double* xk = X(k);
      for (int j = 0; j < n; ++j) xi[j] -= f * xk[j];
    }
    const double d = L(i, i);
    for (int j = 0; j < n; ++j) xi[j] /= d;
  }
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

  // Partial pivoting is enough here: an exact zero pivot gives an inverse
  // that is not finite, and the condition below refuses what is merely
  // near singular. The buffers serve every call of the thread (a refit
  // inverts one small system per profile).
  thread_local std::vector<double> lu;
  thread_local std::vector<double> inverse;
  thread_local std::vector<double> colonnes;
  if (nbLignes <= kPetiteTaille) {
    inverserPetite(valeurs.data(), nbLignes, lu, inverse);
  } else {
    const Eigen::Map<const MatriceLignes> a(valeurs.data(), nbLignes, nbColonnes);
    thread_local Eigen::PartialPivLU<MatriceLignes> decomposition;
    decomposition.compute(a);
    inverse.resize(attendu);
    Eigen::Map<MatriceLignes>(inverse.data(), nbLignes, nbColonnes) = decomposition.inverse();
  }
  // The reciprocal condition number in the 1-norm, from the inverse itself
  // rather than from an estimate that would solve the system again: below
  // the double epsilon the inverse is dominated by rounding. !(x >= eps)
  // also rejects a NaN.
  const double normeA = norme1(valeurs.data(), nbLignes, colonnes);
  const double normeInverse = norme1(inverse.data(), nbLignes, colonnes);
  const double rcond = normeA > 0 && normeInverse > 0 ? (1 / normeInverse) / normeA : 0.0;
  if (!(rcond >= std::numeric_limits<double>::epsilon())) return kEchec;
  // An element that is not finite has made its column sum, so the norm,
  // infinite or not a number: refused above.
  std::copy(inverse.begin(), inverse.begin() + static_cast<std::ptrdiff_t>(attendu), valeurs.begin());
  return 0;
}

int ResoudreMatDbl(std::span<const double> a, std::span<double> b, int n) {
  if (n < 0) throw std::invalid_argument("ResoudreMatDbl: negative matrix size");
  const auto N = static_cast<std::size_t>(n);
  if (a.size() != N * N || b.size() != N) {
    throw std::invalid_argument("ResoudreMatDbl: buffer size does not match the matrix size");
  }
  if (n == 0 || !toutFini(a) || !toutFini(b)) return kEchec;
  using Vecteur = Eigen::Matrix<double, Eigen::Dynamic, 1>;
  thread_local Eigen::PartialPivLU<MatriceLignes> decomposition;
  thread_local Vecteur x;
  decomposition.compute(Eigen::Map<const MatriceLignes>(a.data(), n, n));
  // The library's estimate of the 1-norm of the inverse (Hager and Higham),
  // from solves with the factors. !(x >= eps) also rejects a NaN.
  if (!(decomposition.rcond() >= std::numeric_limits<double>::epsilon())) return kEchec;
  x = decomposition.solve(Eigen::Map<const Vecteur>(b.data(), n));
  if (!toutFini(std::span<const double>(x.data(), N))) return kEchec;
  std::copy(x.data(), x.data() + n, b.begin());
  return 0;
}
