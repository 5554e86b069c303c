/*
 * Checks t_matrice against small matrices whose results can be worked out by hand: element access,
 * row operations, products, sub-blocks, inversion and text output. The tests build their input
 * from nested lists with matrice(), compare results through attendreEgal(), and read the text of
 * index and size errors through messageDe(). Two tables, one of invertible and one of singular
 * matrices, drive both inversion routines, which report failure through an error byte with
 * different codes. The tests share no mutable matrix; the output test does change the process
 * locale and restores it.
 */
#include "geometry/matrices/Kv_decla_matrice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Lignes = std::vector<std::vector<float>>;

// Rows go in one at a time through AjoutLigne, so a list with uneven rows gives a matrix padded
// with zeros, and an empty list gives one with no rows.
t_matrice matrice(const Lignes& lignes) {
  t_matrice m;
  for (const auto& ligne : lignes) m.AjoutLigne(ligne);
  return m;
}

// With the default tolerance of 0 the values must be equal. The row count is asserted first
// because the loop indexes attendu by the matrix's own rows. A failed ASSERT leaves only this
// helper, so the calling test carries on.
void attendreEgal(const t_matrice& m, const Lignes& attendu, float tolerance = 0.0f) {
  ASSERT_EQ(m.nbLignes(), static_cast<int>(attendu.size()));
  for (int i = 0; i < m.nbLignes(); ++i) {
    ASSERT_EQ(m.nbColonnes(), static_cast<int>(attendu[i].size()));
    for (int j = 0; j < m.nbColonnes(); ++j) {
      EXPECT_NEAR(m.GET_valeur(i, j), attendu[i][j], tolerance) << "element (" << i << ", " << j << ")";
    }
  }
}

// Only EIndexMatriceInvalid is turned into text; an exception of an unrelated type passes through
// and fails the test. An action that completes gives "no exception", which matches none of the
// expected messages.
std::string messageDe(const std::function<void()>& action) {
  try {
    action();
  } catch (const EIndexMatriceInvalid& e) {
    return e.what();
  }
  return "no exception";
}

// Matrices whose inverse exists and is well conditioned.
const std::vector<Lignes>& inversibles() {
  // The second and fourth matrices have a zero in the top left corner, so elimination without a
  // row exchange would divide by zero.
  static const std::vector<Lignes> cas = {
      {{4}},
      {{0, 1}, {1, 0}},
      {{2, -1, 0}, {1, 3, 4}, {0.5f, 0, -2}},
      {{0, 2, 1, 0}, {1, 0, 0, 3}, {0, 1, 4, 1}, {2, 0, 1, 1}},
      {{5, 1, 0, 0, 1}, {1, 6, 1, 0, 0}, {0, 1, 7, 1, 0}, {0, 0, 1, 8, 1}, {1, 0, 0, 1, 9}},
  };
  return cas;
}

// Each matrix has dependent rows or a zero column. In the last one, for example, row 3 is row 0
// plus row 1: {2+1, 4+2, 0+0, 1+3} = {3, 6, 0, 4}.
const std::vector<Lignes>& singulieres() {
  static const std::vector<Lignes> cas = {
      {{0}},
      {{1, 2}, {2, 4}},
      {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}},
      {{0, 0, 1}, {0, 1, 0}, {0, 2, 0}},
      {{2, 4, 0, 1}, {1, 2, 0, 3}, {0, 0, 1, 0}, {3, 6, 0, 4}},
  };
  return cas;
}

}  // namespace

TEST(Matrice, AccessorsStoreFloatsAndRejectOutsideIndices) {
  t_matrice m;
  EXPECT_EQ(m.nbLignes(), 0);
  EXPECT_EQ(m.nbColonnes(), 0);
  m.remplir(2, 2, 7.0f);
  m.SET_valeur(0, 0, 0.1f);
  EXPECT_EQ(m.GET_valeur(0, 0), 0.1f);
  EXPECT_EQ(m.GET_valeur(1, 1), 7.0f);
  // For a 2 x 2 matrix count() is 2, not the 4 elements.
  EXPECT_EQ(m.count(), 2);

  EXPECT_EQ(messageDe([&] { m.GET_valeur(2, 0); }),
            "Acces à l'élément i_lig=2, i_col=0 impossible avec la matrice de taille NbLignes=2 NbColonnes=2");
  EXPECT_EQ(messageDe([&] { m.SET_valeur(0, -1, 1.0f); }),
            "Acces à l'élément i_lig=0, i_col=-1 impossible avec la matrice de taille NbLignes=2 NbColonnes=2");
  // A bad row number in a swap is reported as an access to column 0 of that row.
  EXPECT_EQ(messageDe([&] { m.Switch_lignes(0, 5); }),
            "Acces à l'élément i_lig=5, i_col=0 impossible avec la matrice de taille NbLignes=2 NbColonnes=2");

  m.Set_matrice_nulle();
  attendreEgal(m, {{0, 0}, {0, 0}});
  EXPECT_THROW(m.remplir(-1, 2, 0.0f), std::invalid_argument);
}

TEST(Matrice, AjoutLigneKeepsEveryRowInPlace) {
  t_matrice m = matrice({{1, 2}, {3}});
  attendreEgal(m, {{1, 2}, {3, 0}});
  // A longer row widens the earlier rows instead of shifting them.
  m.AjoutLigne(std::vector<float>{4, 5, 6});
  attendreEgal(m, {{1, 2, 0}, {3, 0, 0}, {4, 5, 6}});
}

TEST(Matrice, RowOperations) {
  t_matrice m = matrice({{1, 2}, {3, 4}});
  m.Switch_lignes(0, 1);
  attendreEgal(m, {{3, 4}, {1, 2}});
  m.Div_ligne_scalaire(0, 2.0f);
  attendreEgal(m, {{1.5f, 2}, {1, 2}});
  // The first index is the source and the second the row that changes: row 1 becomes {1 - 2*1.5, 2
  // - 2*2} = {-2, -2}.
  m.Add_ligne_multipliee(0, 1, -2.0f);
  attendreEgal(m, {{1.5f, 2}, {-2, -2}});
}

TEST(Matrice, Products) {
  const t_matrice a = matrice({{1, 2, 3}, {4, 5, 6}});
  const t_matrice b = matrice({{1, 0}, {0, 1}, {2, -1}});
  const auto ab = a.Mul_Matrice(b);
  ASSERT_TRUE(ab.has_value());
  attendreEgal(*ab, {{7, -1}, {16, -1}});
  // A 2 x 3 matrix cannot multiply another 2 x 3 one; this mismatch gives an empty optional,
  // whereas sub and Mul_Vecteur throw.
  EXPECT_FALSE(a.Mul_Matrice(a).has_value());

  EXPECT_EQ(a.Mul_Vecteur(std::vector<float>{1, 1, 1}), (std::vector<float>{6, 15}));
  // Fewer values than columns: only those columns count.
  EXPECT_EQ(a.Mul_Vecteur(std::vector<float>{1}), (std::vector<float>{1, 4}));
  EXPECT_THROW(a.Mul_Vecteur(std::vector<float>{1, 1, 1, 1}), EIndexMatriceInvalid);

  attendreEgal(a.scalmult(2.0f), {{2, 4, 6}, {8, 10, 12}});
  attendreEgal(t_matrice::scalmult(a, -1.0f), {{-1, -2, -3}, {-4, -5, -6}});
  attendreEgal(a.sub(a.scalmult(2.0f)), {{-1, -2, -3}, {-4, -5, -6}});
  EXPECT_EQ(messageDe([&] { a.sub(b); }), "different sizes");
  attendreEgal(a.transpose(), {{1, 4}, {2, 5}, {3, 6}});
}

TEST(Matrice, MultSymmetricMatchesTheFullProduct) {
  const t_matrice a = matrice({{1, 2, 3}, {4, 5, 6}});
  const t_matrice ata = *a.transpose().Mul_Matrice(a);
  // The result is the transpose times the matrix, hence 3 x 3 from a 2 x 3 input: the first
  // element is 1*1 + 4*4 = 17.
  attendreEgal(a.multSymmetric(), {{17, 22, 27}, {22, 29, 36}, {27, 36, 45}});
  attendreEgal(t_matrice::multSymmetric(a.transpose(), a), {{17, 22, 27}, {22, 29, 36}, {27, 36, 45}});
  EXPECT_TRUE(a.multSymmetric().sameDim(ata));
  EXPECT_EQ(messageDe([&] { a.multSymmetric(a); }), "incompatible sizes");
}

TEST(Matrice, ExtractAndPasteCheckTheirRanges) {
  t_matrice m = matrice({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  // Arguments are first row, last row, first column, last column, with both ends included.
  attendreEgal(m.extract(0, 1, 0, 1), {{1, 2}, {4, 5}});
  attendreEgal(m.extract(2, 2, 1, 2), {{8, 9}});
  struct Plage {
    int r1, r2, c1, c2;
  };
  // In turn: rows reversed, last row past the end, columns reversed, negative first row, last
  // column past the end.
  for (const Plage p : {Plage{1, 0, 0, 1}, Plage{0, 3, 0, 1}, Plage{0, 1, 2, 1}, Plage{-1, 1, 0, 1}, Plage{0, 1, 0, 3}}) {
    SCOPED_TRACE(testing::Message() << p.r1 << ".." << p.r2 << ", " << p.c1 << ".." << p.c2);
    EXPECT_EQ(messageDe([&] { m.extract(p.r1, p.r2, p.c1, p.c2); }), "incorrect range");
  }

  const t_matrice bloc = matrice({{-1, -2}, {-3, -4}});
  m.paste(1, 1, bloc);
  attendreEgal(m, {{1, 2, 3}, {4, -1, -2}, {7, -3, -4}});
  EXPECT_EQ(messageDe([&] { m.paste(2, 2, bloc); }), "pasted matrix too large");
  // Here the rows fit and only the columns run over, so each direction has to be checked.
  EXPECT_EQ(messageDe([&] { m.paste(0, 2, bloc); }), "pasted matrix too large");
}

TEST(Matrice, TildeIsTheCrossProductMatrix) {
  // Multiplying this matrix by a vector gives (1, 2, 3) x that vector: for (1, 0, 0) both give (0,
  // 3, -2).
  attendreEgal(matrice({{1}, {2}, {3}}).tilde(), {{0, -3, 2}, {3, 0, -1}, {-2, 1, 0}});
  EXPECT_THROW(matrice({{1}, {2}}).tilde(), EIndexMatriceInvalid);
}

TEST(Matrice, InverseOldCases) {
  struct Cas {
    Lignes entree;
    std::uint8_t erreur;
    Lignes attendu;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // InverseOld returns 0 on success, 1 for a matrix with no rows, and 2 for a singular, non-square
  // or NaN input.
  const std::vector<Cas> cas = {
      {{{4}}, 0, {{0.25f}}},
      {{{0, 1}, {1, 0}}, 0, {{0, 1}, {1, 0}}},
      {{{1, 2}, {2, 4}}, 2, {}},
      {{}, 1, {}},
      {{{1, 2, 3}, {4, 5, 6}}, 2, {}},
      {{{1, 0}, {0, nan}}, 2, {}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(testing::Message() << "rows " << c.entree.size());
    // Starting from 99 shows that the call really writes the code, even when it is 0.
    std::uint8_t erreur = 99;
    const t_matrice inverse = matrice(c.entree).InverseOld(erreur);
    EXPECT_EQ(erreur, c.erreur);
    if (c.erreur == 0) attendreEgal(inverse, c.attendu);
  }
}

// A 0 x 3 matrix is not square, yet Inverse accepts it and keeps its 3 columns; InverseOld reports
// code 1 for an empty input.
TEST(Matrice, InverseOfAnEmptyMatrixIsEmptyWithoutError) {
  t_matrice vide;
  vide.remplir(0, 3, 0.0f);
  std::uint8_t erreur = 99;
  const t_matrice inverse = vide.Inverse(erreur);
  EXPECT_EQ(erreur, 0);
  EXPECT_EQ(inverse.nbLignes(), 0);
  EXPECT_EQ(inverse.nbColonnes(), 3);
}

TEST(Matrice, InverseAndInverseOldAgreeOnWellConditionedMatrices) {
  for (const auto& lignes : inversibles()) {
    SCOPED_TRACE(testing::Message() << "size " << lignes.size());
    const t_matrice m = matrice(lignes);
    std::uint8_t erreurExterne = 99;
    std::uint8_t erreurInterne = 99;
    const t_matrice externe = m.Inverse(erreurExterne);
    const t_matrice interne = m.InverseOld(erreurInterne);
    ASSERT_EQ(erreurExterne, 0);
    ASSERT_EQ(erreurInterne, 0);
    const int n = m.nbLignes();
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) EXPECT_NEAR(externe.GET_valeur(i, j), interne.GET_valeur(i, j), 1e-5);
    }
    // Agreement alone would miss an error common to both routines, so the product with the
    // original must also be the identity.
    const t_matrice produit = *m.Mul_Matrice(externe);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) EXPECT_NEAR(produit.GET_valeur(i, j), i == j ? 1.0f : 0.0f, 1e-5);
    }
  }
}

TEST(Matrice, BothInversesReportASingularMatrix) {
  for (const auto& lignes : singulieres()) {
    SCOPED_TRACE(testing::Message() << "size " << lignes.size());
    const t_matrice m = matrice(lignes);
    // The codes start at 0 here because failure is expected: a call that left them untouched would
    // be caught.
    std::uint8_t erreurExterne = 0;
    std::uint8_t erreurInterne = 0;
    const t_matrice externe = m.Inverse(erreurExterne);
    m.InverseOld(erreurInterne);
    EXPECT_EQ(erreurExterne, 1);
    EXPECT_EQ(erreurInterne, 2);
    // The failed external inverse is the zero matrix of the same size.
    attendreEgal(externe, Lignes(lignes.size(), std::vector<float>(lignes.size(), 0.0f)));
  }
}

TEST(Matrice, InverseReportsNonSquareAndNonFiniteMatrices) {
  const float inf = std::numeric_limits<float>::infinity();
  for (const Lignes& lignes : {Lignes{{1, 2, 3}, {4, 5, 6}}, Lignes{{inf, 0}, {0, 1}}}) {
    std::uint8_t erreur = 0;
    const t_matrice inverse = matrice(lignes).Inverse(erreur);
    EXPECT_EQ(erreur, 1);
    // Even on failure the result keeps the input's dimensions, so the 2 x 3 case stays 2 x 3.
    EXPECT_EQ(inverse.nbLignes(), static_cast<int>(lignes.size()));
    EXPECT_EQ(inverse.nbColonnes(), static_cast<int>(lignes[0].size()));
  }
}

TEST(Matrice, EditerWritesFixedColumnsWithCrLf) {
  // The process id keeps test processes running at the same time out of each other's directory.
  const fs::path dossier = fs::temp_directory_path() / ("matrice-" + std::to_string(::getpid()));
  fs::create_directories(dossier);
  const fs::path fichier = dossier / "matrice.txt";
  // The text must not follow a locale with a decimal comma.
  const std::string ancienneLocale = std::setlocale(LC_ALL, nullptr);
  // Where this locale is not installed, setlocale changes nothing; the expected text is the same
  // either way.
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  matrice({{1, -2.5f}, {1234.5f, 0}}).Editer(fichier);
  // The locale belongs to the whole process, so it is put back before anything else runs. The old
  // name was copied into a string because a later setlocale call may overwrite the returned
  // buffer.
  std::setlocale(LC_ALL, ancienneLocale.c_str());

  // Binary mode keeps the \r\n pairs as they are on platforms that translate line ends.
  std::ifstream lecture(fichier, std::ios::binary);
  std::ostringstream contenu;
  contenu << lecture.rdbuf();
  // Each value takes 10 characters, right-aligned with 5 decimals, then 4 spaces, including after
  // the last column. 1234.50000 fills its field exactly.
  EXPECT_EQ(contenu.str(), "   1.00000      -2.50000    \r\n1234.50000       0.00000    \r\n");
  fs::remove_all(dossier);
}
