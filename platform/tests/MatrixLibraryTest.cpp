/*
 * Runs InvMatDbl and ResoudreMatDbl on small row-major matrices and checks both the numbers and
 * the return code: 0 for a result written into the caller's buffer, 1 for a matrix refused, an
 * exception for a buffer whose size does not fit. Success overwrites the input, so the tests that
 * check the numbers keep the original values aside. Accepted matrices are verified by multiplying
 * back or against Eigen, refused ones by comparing the buffer with what went in.
 */
#include "platform/system/MatrixLibrary.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Cas {
  std::string nom;
  int lignes;
  int colonnes;
  std::vector<double> valeurs;
};

// hilbert(2) is 1, 1/2, 1/2, 1/3. The rows come closer to being dependent as n rises, so one
// formula supplies matrices on both sides of the refusal limit.
std::vector<double> hilbert(int n) {
  std::vector<double> h;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) h.push_back(1.0 / (i + j + 1));
  }
  return h;
}

}  // namespace

TEST(InvMatDbl, InvertsInPlaceRowMajor) {
  // The swap case has a zero as its first pivot, so elimination needs a row exchange there.
  const std::vector<Cas> cas = {
      {"1x1", 1, 1, {4}},
      {"swap", 2, 2, {0, 1, 1, 0}},
      {"not symmetric", 3, 3, {2, -1, 0, 1, 3, 4, 0.5, 0, -2}},
      {"hilbert 6", 6, 6, hilbert(6)},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    std::vector<double> inverse = c.valeurs;
    ASSERT_EQ(InvMatDbl(inverse, c.lignes, c.colonnes), 0);
    const int n = c.lignes;
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        double somme = 0;
        for (int k = 0; k < n; ++k) somme += c.valeurs[i * n + k] * inverse[k * n + j];
        EXPECT_NEAR(somme, i == j ? 1.0 : 0.0, 1e-8);
      }
    }
  }
}

TEST(InvMatDbl, FailureReturnsOneAndLeavesTheBufferAlone) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // 1 + 1e-17 rounds to 1, since doubles just above 1 are about 2.2e-16 apart, so that case holds
  // four equal numbers. In the rank 2 case the third row is twice the second minus the first.
  const std::vector<Cas> cas = {
      {"no rows", 0, 3, {}},
      {"not square", 2, 3, {1, 0, 0, 0, 1, 0}},
      {"singular", 2, 2, {1, 2, 2, 4}},
      {"zero", 3, 3, std::vector<double>(9, 0.0)},
      {"rank 2 of 3", 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"singular to double precision", 2, 2, {1, 1, 1, 1 + 1e-17}},
      {"ill-conditioned beyond use", 14, 14, hilbert(14)},
      {"NaN", 2, 2, {1, 0, 0, nan}},
      {"infinite", 2, 2, {inf, 0, 0, 1}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    std::vector<double> bloc = c.valeurs;
    EXPECT_EQ(InvMatDbl(bloc, c.lignes, c.colonnes), 1);
    for (std::size_t i = 0; i < bloc.size(); ++i) {
      // NaN differs from itself, so an untouched NaN would fail the equality test below.
      if (std::isnan(c.valeurs[i])) {
        EXPECT_TRUE(std::isnan(bloc[i]));
      } else {
        EXPECT_EQ(bloc[i], c.valeurs[i]);
      }
    }
  }
}

TEST(InvMatDbl, SameInverseAsAFreshCallWhateverCameBefore) {
  // Calls of changing sizes (small ones and ones past the plain loops), one
  // after the other, each against a call made alone on a thread of its own:
  // the same doubles, bit for bit, and an inverse indeed (against a
  // full-pivoting LU).
  using Lignes = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
  std::uint32_t graine = 3;
  for (const int n : {3, 10, 3, 40, 7, 1, 12, 33, 7}) {
    SCOPED_TRACE(n);
    std::vector<double> valeurs;
    for (int k = 0; k < n * n; ++k) {
      graine = graine * 1103515245u + 12345u;
      // The remainder gives -1000 to 1000, hence -4 to 4 after the division. k % (n + 1) is 0 on
      // the diagonal (k = 0, 4, 8 for n = 3), which gets 5 more and so lies between 1 and 9.
      valeurs.push_back((static_cast<int>(graine >> 8) % 2001 - 1000) / 250.0 + (k % (n + 1) == 0 ? 5.0 : 0.0));
    }
    std::vector<double> seul = valeurs;
    int codeSeul = -1;
    std::thread([&] { codeSeul = InvMatDbl(seul, n, n); }).join();
    ASSERT_EQ(codeSeul, 0);
    std::vector<double> bloc = valeurs;
    ASSERT_EQ(InvMatDbl(bloc, n, n), 0);
    for (int k = 0; k < n * n; ++k) EXPECT_EQ(bloc[static_cast<std::size_t>(k)], seul[static_cast<std::size_t>(k)]) << k;
    // The result is stored row-major like bloc; Eigen's default column order would line up bloc[k]
    // with the transposed entry.
    const Lignes plein = Eigen::FullPivLU<Lignes>(Eigen::Map<const Lignes>(valeurs.data(), n, n)).inverse();
    for (int k = 0; k < n * n; ++k) EXPECT_NEAR(bloc[static_cast<std::size_t>(k)], plein.data()[k], 1e-12) << k;
  }
  // Conditioning: Hilbert 11 (condition about 5e14) is inverted, Hilbert 13
  // (about 1e18 in the 1-norm) is not.
  std::vector<double> h11 = hilbert(11);
  EXPECT_EQ(InvMatDbl(h11, 11, 11), 0);
  std::vector<double> h13 = hilbert(13);
  EXPECT_EQ(InvMatDbl(h13, 13, 13), 1);
}

TEST(InvMatDbl, BufferOfTheWrongSizeIsTheCallersError) {
  std::vector<double> bloc(3, 1.0);
  // Three values cannot fill 2 x 2. A negative row count throws too, whereas zero rows returned 1
  // above.
  EXPECT_THROW(InvMatDbl(bloc, 2, 2), std::invalid_argument);
  EXPECT_THROW(InvMatDbl(bloc, -1, 3), std::invalid_argument);
}

TEST(ResoudreMatDbl, SolvesOrRefusesAsTheInverseDoes) {
  // What the inverse accepts is solved; what it refuses is refused, the
  // buffers left intact.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Cas> resolus = {
      {"swap", 2, 2, {0, 1, 1, 0}},
      {"not symmetric", 3, 3, {2, -1, 0, 1, 3, 4, 0.5, 0, -2}},
      {"hilbert 11", 11, 11, hilbert(11)},
  };
  for (const auto& c : resolus) {
    SCOPED_TRACE(c.nom);
    const int n = c.lignes;
    std::vector<double> b;
    for (int i = 0; i < n; ++i) b.push_back(1.0 + i);
    std::vector<double> inverse = c.valeurs;
    ASSERT_EQ(InvMatDbl(inverse, n, n), 0);
    std::vector<double> x = b;
    ASSERT_EQ(ResoudreMatDbl(c.valeurs, x, n), 0);
    // The residual is at rounding level, however ill-conditioned.
    for (int i = 0; i < n; ++i) {
      // Large terms may cancel, so the error is measured against the sum of their sizes. For the
      // swap case x is {2, 1}: row 0 gives -1 + 0 + 1 = 0 with taille 2, so an error of 2e-12
      // would be allowed.
      double residu = -b[i];
      double taille = std::abs(b[i]);
      for (int j = 0; j < n; ++j) {
        residu += c.valeurs[i * n + j] * x[j];
        taille += std::abs(c.valeurs[i * n + j] * x[j]);
      }
      EXPECT_LE(std::abs(residu), 1e-12 * taille) << i;
    }
  }
  const std::vector<Cas> refuses = {
      {"no rows", 0, 0, {}},
      {"singular", 2, 2, {1, 2, 2, 4}},
      {"rank 2 of 3", 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"ill-conditioned beyond use", 14, 14, hilbert(14)},
      {"NaN", 2, 2, {1, 0, 0, nan}},
  };
  for (const auto& c : refuses) {
    SCOPED_TRACE(c.nom);
    std::vector<double> x(static_cast<std::size_t>(c.lignes), 1.0);
    EXPECT_EQ(ResoudreMatDbl(c.valeurs, x, c.lignes), 1);
    for (const double v : x) EXPECT_EQ(v, 1.0);
  }
  std::vector<double> x(2, 1.0);
  EXPECT_THROW(ResoudreMatDbl(std::vector<double>(3, 1.0), x, 2), std::invalid_argument);
  EXPECT_THROW(ResoudreMatDbl(std::vector<double>(4, 1.0), x, -1), std::invalid_argument);
}
