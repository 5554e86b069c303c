/*
 * Pins down the observable behaviour of the basic records, comparison functions and list
 * containers, including index rules, ownership, copies, statistics, subsampling and the text
 * written to disk. Small builders fill a list from literal values, one operation runs, and the
 * content is read back as a standard vector or through IsSimilar. Tables of cases cover the edges:
 * empty lists, ties, exact thresholds and values that are not numbers. Tests that write files
 * reuse one path, so a refused write can be checked against the bytes left by the previous one;
 * their order of calls matters.
 */
#include "geometry/vectors/Kv_decla.h"

#include "geometry/dxf/kv_dxfMinimal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "platform/tests/TestSupport.h"
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

TEST(Chaine8, TextStopsAtTheFirstZeroByte) {
  EXPECT_EQ(t_chaine8::depuis("17092012").texte(), "17092012");
  EXPECT_EQ(t_chaine8::depuis("020598").texte(), "020598");
  // Eight characters are kept out of ten. With all eight places filled there is no zero among
  // them, so the text has to end by its length.
  EXPECT_EQ(t_chaine8::depuis("1709201299").texte(), "17092012");
  EXPECT_EQ(t_chaine8{}.texte(), "");
}

TEST(VectorRecords, BuildersKeepComponentOrder) {
  EXPECT_EQ(creerVect2(1, 2), (t_vect2{1, 2}));
  EXPECT_EQ(creerVect3(1, 2, 3)[2], 3.0f);
  EXPECT_EQ(creerCoupleEntier(4, 5)[1], 5);
  EXPECT_EQ(creerCoulRGB(1, 2, 3).B, 3);
}

// ---------------------------------------------------------------------------
// Lists

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the carriage returns that the expected texts spell out. A file that cannot be
// opened gives an empty string, not an error.
std::string lireTout(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct DossierTemp : testsupport::WithTempFolder {
};

// The element type comes from the list's own iterator, so one helper serves the different lists.
// The values are copied, and later changes to the list do not reach the result.
template <class L>
std::vector<typename L::const_iterator::value_type> valeurs(const L& l) {
  return {l.begin(), l.end()};
}

// Order and duplicates are kept as given; the search and clean-up tests depend on both.
t_liste_indice indices(std::initializer_list<std::int32_t> v) {
  t_liste_indice l;
  for (auto x : v) l.ajouter(x);
  return l;
}

t_liste_reels reels(std::initializer_list<float> v) {
  t_liste_reels l;
  for (auto x : v) l.Ajouter(x);
  return l;
}

t_liste_vect2 points2(std::initializer_list<t_vect2> v) {
  t_liste_vect2 l;
  for (auto p : v) l.Ajouter(p);
  return l;
}

t_liste_vect3 points3(std::initializer_list<t_vect3> v) {
  t_liste_vect3 l;
  for (auto p : v) l.ajouter(p);
  return l;
}

// Ten points P0..P9 whose x is their number.
t_liste_vect3 dixPoints() {
  t_liste_vect3 l;
  for (int i = 0; i < 10; ++i) l.ajouter({static_cast<float>(i), 0, 0});
  return l;
}

// Enough to identify points built with their number as x, which makes the order of a subsampled
// list readable.
std::vector<float> xDe(const t_liste_vect3& l) {
  std::vector<float> x;
  for (const auto& p : l) x.push_back(p.x);
  return x;
}

// The last line gets its line end too, so blocks built by separate calls can simply be joined.
std::string crlf(std::initializer_list<std::string> lignes) {
  std::string t;
  for (const auto& l : lignes) t += l + "\r\n";
  return t;
}

}  // namespace

// The results are exactly -1, 0 or 1, and the descending forms flip the sign. The point versions
// look at one coordinate only: {1, 9} comes before {2, 0} by x and after it by y.
TEST(Comparaisons, OrderAndEquality) {
  EXPECT_EQ(comparerReelsCroissant(2, 1), 1);
  EXPECT_EQ(comparerReelsCroissant(1, 2), -1);
  EXPECT_EQ(comparerReelsCroissant(1, 1), 0);
  EXPECT_EQ(comparerEntiersCroissant(3, -3), 1);
  EXPECT_EQ(comparerEntiersDecroissant(3, -3), -1);
  EXPECT_EQ(comparerEntiersDecroissant(3, 3), 0);
  EXPECT_EQ(comparerX2dCroissant({1, 9}, {2, 0}), -1);
  EXPECT_EQ(comparerX2dDecroissant({1, 9}, {2, 0}), 1);
  EXPECT_EQ(comparerY2dCroissant({1, 9}, {2, 0}), 1);
  EXPECT_EQ(comparerY2dDecroissant({1, 9}, {2, 0}), -1);
  EXPECT_EQ(comparerY2dCroissant({1, 5}, {2, 5}), 0);
}

TEST(ListeEntiers, SharedVerbsAppendPastTheEndAndCheckIndices) {
  t_liste_entiers l;
  l.ajouter(10);
  l.SET_element(5, 20);   // past the end: appended
  l.inserer(30, 9);       // past the end: appended
  l.inserer(5, 0);
  l.SET_element(1, 11);
  // The list grew as 10, then 10 20, then 10 20 30; inserting 5 at the front moved 10 to position
  // 1, where 11 replaced it.
  EXPECT_EQ(valeurs(l), (std::vector<std::int32_t>{5, 11, 20, 30}));
  l.supprimer_element(2);
  EXPECT_EQ(valeurs(l), (std::vector<std::int32_t>{5, 11, 30}));
  EXPECT_EQ(l.GET_element(2), 30);
  // Reading and removing need an existing position, so the count itself is refused. Writing and
  // inserting accept anything from the count up as an append, and refuse only negative positions.
  EXPECT_THROW(l.GET_element(3), std::out_of_range);
  EXPECT_THROW(l.GET_element(-1), std::out_of_range);
  EXPECT_THROW(l.supprimer_element(3), std::out_of_range);
  EXPECT_THROW(l.SET_element(-1, 0), std::out_of_range);
  EXPECT_THROW(l.inserer(0, -1), std::out_of_range);
  EXPECT_TRUE(l.existe(11));
  EXPECT_FALSE(l.existe(12));

  // The copy has its own storage: it is taken before the write to position 0 and must still show 5
  // there.
  const t_liste_entiers copie(l);
  l.SET_element(0, 99);
  EXPECT_EQ(copie.GET_element(0), 5);
}

TEST(ListeEntiers, TrierBothWays) {
  t_liste_entiers l;
  // The repeated 3 shows that sorting keeps duplicates, unlike trierEtRetirerDoublon on the index
  // list.
  for (int v : {3, -1, 7, 3, 0}) l.ajouter(v);
  l.trier(true);
  EXPECT_EQ(valeurs(l), (std::vector<std::int32_t>{-1, 0, 3, 3, 7}));
  l.trier(false);
  EXPECT_EQ(valeurs(l), (std::vector<std::int32_t>{7, 3, 3, 0, -1}));
}

TEST(ListeIndice, SearchesAndCleanUp) {
  const t_liste_indice l = indices({2, 5, 5, 9});
  // With duplicates the first position is returned; -1 stands for not found, also on an empty
  // list.
  EXPECT_EQ(l.indice(5), 1);
  EXPECT_EQ(l.indice(4), -1);
  EXPECT_EQ(t_liste_indice().indice(0), -1);

  struct Cas { std::int32_t val; int attendu; };
  // The result is the last position whose value does not exceed the one sought: 5 gives 2, the
  // second of the equal values, 8 gives 2 as well, and 1 gives -1 because even the first element
  // is greater.
  for (const Cas& c : {Cas{1, -1}, Cas{2, 0}, Cas{5, 2}, Cas{8, 2}, Cas{9, 3}, Cas{100, 3}}) {
    EXPECT_EQ(l.indiceValInferieure(c.val), c.attendu) << c.val;
  }
  EXPECT_EQ(t_liste_indice().indiceValInferieure(0), -1);
  // Not ascending: the scan stops at the first greater element.
  EXPECT_EQ(indices({1, 8, 2}).indiceValInferieure(3), 0);

  t_liste_indice m = indices({4, 1, 4, 3, 1, 4});
  // Each occurrence goes, including neighbours of removed elements and the one at the end, and the
  // rest keep their order.
  m.SupprimerValeur(4);
  EXPECT_EQ(valeurs(m), (std::vector<std::int32_t>{1, 3, 1}));
  m = indices({4, 1, 4, 3, 1, 4});
  m.trierEtRetirerDoublon();
  EXPECT_EQ(valeurs(m), (std::vector<std::int32_t>{1, 3, 4}));
  m.vider();
  EXPECT_EQ(m.Count(), 0);
}

TEST(MatEntiers, RowsAreOwnedAndCopiedDeeply) {
  t_Mat_entiers m;
  // An empty matrix answers 0 for row 0 instead of throwing. Once it has two rows, asking for row
  // 2 throws.
  EXPECT_EQ(m.GET_count(0), 0);
  m.AjouteTriplet(1, 2, 3);
  m.AjouteTriplet(4, 5, 6);
  EXPECT_EQ(m.Count(), 2);
  EXPECT_EQ(m.GET_element(1, 2), 6);
  EXPECT_EQ(m.GET_count(1), 3);
  EXPECT_THROW(m.GET_count(2), std::out_of_range);
  EXPECT_THROW(m.GET_element(0, 3), std::out_of_range);

  t_Mat_entiers copie(m);
  // Removing row 0 moves row 1 down, so 4 is now first in the original while the copy still starts
  // with 1.
  m.supprimerLigne(0);
  EXPECT_EQ(m.GET_element(0, 0), 4);
  EXPECT_EQ(copie.GET_element(0, 0), 1);
  m.vider();
  EXPECT_EQ(m.Count(), 0);
}

TEST(ListeMatEntiers, SetLigneReplacesOrAppends) {
  // Rows are handed over as unique_ptr, so the matrix list becomes their owner and callers keep no
  // handle to them.
  const auto ligne = [](std::initializer_list<std::int32_t> v) {
    auto l = std::make_unique<t_liste_entiers>();
    for (auto x : v) l->ajouter(x);
    return l;
  };
  t_liste_Mat_entiers lm;
  lm.SET_ligne(3, 7, ligne({1}));  // past the end: a new matrix with that row
  EXPECT_EQ(lm.Count(), 1);
  EXPECT_EQ(lm.GET_count(0), 1);
  lm.SET_ligne(0, 0, ligne({2, 2}));  // replaces row 0
  lm.SET_ligne(0, 5, ligne({3}));     // past the matrix's end: appended
  EXPECT_EQ(lm.GET_count(0), 2);
  EXPECT_EQ(valeurs(lm.GET_ligne(0, 0)), (std::vector<std::int32_t>{2, 2}));
  EXPECT_EQ(valeurs(lm.GET_ligne(0, 1)), (std::vector<std::int32_t>{3}));
  EXPECT_THROW(lm.GET_ligne(0, 2), std::out_of_range);
  // Only indices past the end mean append. A negative index or a null row is refused, the latter
  // even when both indices are valid.
  EXPECT_THROW(lm.SET_ligne(-1, 0, ligne({1})), std::out_of_range);
  EXPECT_THROW(lm.SET_ligne(0, 0, nullptr), std::invalid_argument);

  const t_liste_Mat_entiers copie(lm);
  // GET_ligne gives access to the stored row itself, so this write changes the matrix. The copy
  // made just before must not share that row.
  lm.GET_ligne(0, 0).SET_element(0, 9);
  EXPECT_EQ(copie.GET_ligne(0, 0).GET_element(0), 2);
  lm.supprimer(0);
  EXPECT_EQ(lm.Count(), 0);
  EXPECT_EQ(copie.Count(), 1);
}

TEST(ListeReels, VerbsAndSupprimeOutsideIsIgnored) {
  t_liste_reels l = reels({1, 2, 3});
  // Ajouter returns the position of the new element, here 3 after three existing values.
  EXPECT_EQ(l.Ajouter(4), 3);
  // Positions outside the list are ignored here, whereas supprime on the Boolean list throws
  // std::out_of_range.
  l.supprime(7);
  l.supprime(-1);
  EXPECT_EQ(l.Count(), 4);
  l.supprime(0);
  EXPECT_EQ(valeurs(l), (std::vector<float>{2, 3, 4}));
  t_liste_reels autre;
  // The transfer copies the values: emptying the source afterwards leaves them in the destination.
  autre.transfererFrom(l);
  l.vider();
  EXPECT_EQ(valeurs(autre), (std::vector<float>{2, 3, 4}));
}

TEST(ListeReels, IsSimilarIsStrict) {
  const t_liste_reels a = reels({1.0f, 2.0f});
  struct Cas { t_liste_reels b; float seuil; bool attendu; };
  // A difference must stay strictly below the threshold, and 1.5 - 1.0 is exactly 0.5 in a float.
  // Lengths must match in both directions, and a NaN makes the lists differ, since no comparison
  // with it holds.
  const Cas cas[] = {
      {reels({1.25f, 2.0f}), 0.5f, true},
      {reels({1.5f, 2.0f}), 0.5f, false},  // differs by exactly the threshold
      {reels({1.0f}), 0.5f, false},
      {reels({1.0f, 2.0f, 3.0f}), 0.5f, false},
      {reels({1.0f, std::nanf("")}), 0.5f, false},
  };
  for (const Cas& c : cas) EXPECT_EQ(a.IsSimilar(c.b, c.seuil), c.attendu);
}

TEST(ListeReels, StatisticsAndNeutralResults) {
  const t_liste_reels l = reels({3, -1, 5, -1, 5});
  float mini = 0, maxi = 0, moy = 0;
  EXPECT_EQ(l.Get_Max(), 5);
  // The minimum -1 stands at positions 1 and 3, and the first is returned; the value itself comes
  // back through the argument. The mean below is 11 / 5 = 2.2.
  EXPECT_EQ(l.Get_IndiceMin(mini), 1);
  EXPECT_EQ(mini, -1);
  EXPECT_EQ(l.Get_Min(), -1);
  EXPECT_NEAR(l.Get_Moyenne(), 2.2f, 1e-6);
  l.Get_MinMaxAvg(mini, maxi, moy);
  EXPECT_EQ(mini, -1);
  EXPECT_EQ(maxi, 5);
  EXPECT_NEAR(moy, 2.2f, 1e-6);
  l.RetourneMinMax(mini, maxi);
  EXPECT_EQ(mini, -1);
  EXPECT_EQ(maxi, 5);

  const t_liste_reels vide;
  EXPECT_EQ(vide.Get_Max(), 0);
  // On an empty list the position is -1 and the argument is still written: it held -1 from the
  // calls above and must become 0.
  EXPECT_EQ(vide.Get_IndiceMin(mini), -1);
  EXPECT_EQ(mini, 0);
  EXPECT_EQ(vide.Get_Min(), 0);
  EXPECT_EQ(vide.Get_Moyenne(), 0);
  // With nothing to compare, the starting bounds 1e10 and -1e10 come back, so the minimum exceeds
  // the maximum. RetourneMinMax gives zeros for the same empty list, so the two are not
  // interchangeable.
  vide.Get_MinMaxAvg(mini, maxi, moy);
  EXPECT_EQ(mini, 1e10f);
  EXPECT_EQ(maxi, -1e10f);
  EXPECT_EQ(moy, 0);
  vide.RetourneMinMax(mini, maxi);
  EXPECT_EQ(mini, 0);
  EXPECT_EQ(maxi, 0);

  // Values beyond the starting bounds of Get_MinMaxAvg.
  reels({2e10f, 3e10f}).Get_MinMaxAvg(mini, maxi, moy);
  EXPECT_EQ(mini, 1e10f);
  EXPECT_EQ(maxi, 3e10f);
}

TEST(ListeReels, Scaling) {
  t_liste_reels l = reels({2, -4});
  // The order of the three steps matters: 2 becomes 6, 7, then 3.5, and -4 becomes -12, -11, then
  // -5.5.
  l.Mult_Scalaire(3);
  l.Add_Scalaire(1);
  l.Div_scalaire(2);
  EXPECT_EQ(valeurs(l), (std::vector<float>{3.5f, -5.5f}));
}

TEST(ListeReels, TrouveIndex) {
  struct Cas { t_liste_reels l; float val; int indice; float ratio; };
  // The index names the segment's lower end and the ratio the place along it. Outside values
  // extend the first or last segment: 5 gives segment 1 with (5 - 1) / 1 = 4. The last value 2 is
  // ratio 1 of segment 1, not index 2. Fewer than two values form no segment, hence -1 and 0.
  const Cas cas[] = {
      {reels({0, 1, 2}), 1.5f, 1, 0.5f},
      {reels({0, 1, 2}), -1.0f, 0, -1.0f},
      {reels({0, 1, 2}), 5.0f, 1, 4.0f},
      {reels({0, 1, 2}), 1.0f, 1, 0.0f},
      {reels({0, 1, 2}), 0.0f, 0, 0.0f},
      {reels({0, 1, 2}), 2.0f, 1, 1.0f},
      {reels({7}), 3.0f, -1, 0.0f},
      {reels({7}), 9.0f, -1, 0.0f},
      {reels({}), 1.0f, -1, 0.0f},
      {reels({1, 1, 2}), 0.0f, 0, 0.0f},  // flat segment: ratio 0
  };
  for (const Cas& c : cas) {
    // The 99s cannot be mistaken for a result, so both outputs are shown to be written even when
    // no segment exists.
    int indice = 99;
    float ratio = 99;
    c.l.TrouveIndex(c.val, indice, ratio);
    EXPECT_EQ(indice, c.indice) << c.val;
    EXPECT_NEAR(ratio, c.ratio, 1e-6) << c.val;
  }
}

TEST_F(DossierTemp, EditerWritesOneLineWithoutLineEnd) {
  // The .TXT ending is added to the given path. Each value fills at least nine columns with four
  // decimals and is followed by four blanks, the last one included.
  reels({1.0f, -2.5f}).Editer(dir / "valeurs");
  EXPECT_EQ(lireTout(dir / "valeurs.TXT"), "   1.0000      -2.5000    ");
  reels({123456.5f}).Editer(dir / "valeurs");  // wider than the field: not cut
  EXPECT_EQ(lireTout(dir / "valeurs.TXT"), "123456.5000    ");
  // A value that is not a number is refused without touching the file, as the unchanged content on
  // the next line shows. A missing folder is not created either; that is a runtime error.
  EXPECT_THROW(reels({std::nanf("")}).Editer(dir / "valeurs"), std::invalid_argument);
  EXPECT_EQ(lireTout(dir / "valeurs.TXT"), "123456.5000    ");
  EXPECT_THROW(reels({1}).Editer(dir / "absent" / "valeurs"), std::runtime_error);
}

TEST(ListeBoolean, AndOrAndSimilar) {
  const auto b = [](std::initializer_list<bool> v) {
    t_liste_Boolean l;
    for (bool x : v) l.ajouter(x);
    return l;
  };
  struct Cas { t_liste_Boolean l; bool et; bool ou; };
  // An empty list gives false for both, so AndValue does not follow the convention that a
  // conjunction of nothing is true.
  const Cas cas[] = {{b({}), false, false}, {b({true}), true, true}, {b({true, false}), false, true},
                     {b({false, false}), false, false}};
  for (const Cas& c : cas) {
    EXPECT_EQ(c.l.AndValue(), c.et);
    EXPECT_EQ(c.l.OrValue(), c.ou);
  }
  t_liste_Boolean l = b({true, false});
  // From true false, the list becomes false true false, then false true true, then false true once
  // position 1 is removed.
  l.inserer(false, 0);
  l.SET_element(2, true);
  l.supprime(1);
  EXPECT_TRUE(l.IsSimilar(b({false, true})));
  EXPECT_FALSE(l.IsSimilar(b({false, true, true})));
  EXPECT_FALSE(l.IsSimilar(b({true, true})));
  EXPECT_THROW(l.supprime(2), std::out_of_range);
}

TEST(ListesDeListes, OwnershipReplacementAndDeepCopy) {
  t_liste_liste_Boolean lb;
  lb.ajouter(std::make_unique<t_liste_Boolean>());
  // Sub-list 0 is empty, so position 0 is past its end and the value is appended, as in the simple
  // lists.
  lb.SET_element(0, 0, true);  // appended to sub-list 0
  auto remplacante = std::make_unique<t_liste_Boolean>();
  remplacante->ajouter(false);
  remplacante->ajouter(false);
  lb.SET_liste(4, std::move(remplacante));  // past the end: appended
  EXPECT_EQ(lb.Count(), 2);
  EXPECT_TRUE(lb.GET_element(0, 0));
  EXPECT_EQ(lb.GET_liste(1).Count(), 2);
  // Replacing keeps the number of sub-lists; the one that held true gives way to an empty one.
  lb.SET_liste(0, std::make_unique<t_liste_Boolean>());
  EXPECT_EQ(lb.GET_liste(0).Count(), 0);
  EXPECT_THROW(lb.GET_liste(2), std::out_of_range);
  EXPECT_THROW(lb.ajouter(nullptr), std::invalid_argument);

  const t_liste_liste_Boolean copie(lb);
  // Sub-list 1 is changed in the original after the copy was made, so a copy sharing its sub-lists
  // would show true here.
  lb.SET_element(1, 0, true);
  EXPECT_FALSE(copie.GET_element(1, 0));
  lb.supprime(0);
  EXPECT_EQ(lb.Count(), 1);

  t_liste_liste_reels lr;
  EXPECT_EQ(lr.ajouter(std::make_unique<t_liste_reels>(reels({1}))), 0);
  EXPECT_EQ(lr.ajouter(std::make_unique<t_liste_reels>(reels({2, 3}))), 1);
  EXPECT_EQ(lr.GET_liste(1).GET_element(1), 3);
  // The remaining sub-list of two values moves to position 0, which its count confirms.
  lr.supprimer(0);
  EXPECT_EQ(lr.GET_liste(0).Count(), 2);
  lr.vider();
  EXPECT_EQ(lr.Count(), 0);

  t_liste_liste_indice li;
  li.ajouter(std::make_unique<t_liste_indice>(indices({4, 2})));
  const t_liste_liste_indice copieIndices(li);
  // Sorting would turn 4 2 into 2 4; the copy must keep the unsorted order.
  li.GET_liste(0).trierEtRetirerDoublon();
  EXPECT_EQ(valeurs(copieIndices.GET_liste(0)), (std::vector<std::int32_t>{4, 2}));
  li.supprimer_liste(0);
  EXPECT_THROW(li.supprimer_liste(0), std::out_of_range);
}

TEST(ListesSimples, ColoursAndInt64) {
  t_liste_Color c;
  EXPECT_EQ(c.ajouter(0x0000FF), 0);
  EXPECT_EQ(c.ajouter(0x00FF00), 1);
  c.supprime(0);
  EXPECT_EQ(c[0], 0x00FF00);
  const t_liste_Color copieC(c);
  c.vider();
  EXPECT_EQ(copieC.Count(), 1);

  t_liste_CoulRGB rgb;
  EXPECT_EQ(rgb.ajouter(creerCoulRGB(1, 2, 3)), 0);
  EXPECT_EQ(rgb.GET_element(0), creerCoulRGB(1, 2, 3));
  EXPECT_THROW(rgb.supprime(1), std::out_of_range);

  t_liste_int64 l;
  // The value 2 to the power 40 does not fit in 32 bits, so narrower storage would be noticed on
  // reading.
  l.ajouter(std::int64_t{1} << 40);
  l.ajouter(-1);
  EXPECT_EQ(l.GET_element(0), std::int64_t{1} << 40);
  l.supprimer_element(0);
  EXPECT_EQ(l.GET_element(0), -1);
}

// ---------------------------------------------------------------------------
// 2D point list

namespace {

// Records the calls of the virtual hooks, as a polyline with caches would.
struct ListeEspion : t_liste_vect2 {
  int invalidations = 0;
  int vidages = 0;
  // Only counts. The hook is called by the list operations themselves, which is how a derived
  // class learns that its cached results are out of date.
  void invalider() override { ++invalidations; }
  // Counts the call, then lets the base class empty the list; without that the points would stay.
  void vider() override {
    ++vidages;
    t_liste_vect2::vider();
  }
};

}  // namespace

TEST(ListeVect2, OperationsThatChangePointsInvalidate) {
  const t_liste_vect2 source = points2({{1, 1}, {2, 2}});
  // One index per point is the least trierPointsAlignes accepts, and the list under test starts
  // with three points.
  t_liste_indice idx = indices({0, 1, 2});
  struct Cas { const char* nom; std::function<void(ListeEspion&)> op; int invalidations; };
  // Each change must be announced exactly once, even when nothing really moves, as when sorting
  // points already in order, and pure queries must not announce anything. The assignment goes
  // through a reference to the base, because the derived class's own operator= hides the one
  // taking a plain point list.
  const Cas cas[] = {
      {"Ajouter", [](ListeEspion& l) { l.Ajouter({9, 9}); }, 1},
      {"inserer", [](ListeEspion& l) { l.inserer({9, 9}, 1); }, 1},
      {"SET_element", [](ListeEspion& l) { l.SET_element(0, {9, 9}); }, 1},
      {"supprimer_element", [](ListeEspion& l) { l.supprimer_element(0); }, 1},
      {"vider", [](ListeEspion& l) { l.vider(); }, 1},
      {"inverser", [](ListeEspion& l) { l.inverser(); }, 1},
      {"SymetrieAxeX", [](ListeEspion& l) { l.SymetrieAxeX(1); }, 1},
      {"trierPointsAlignes", [&idx](ListeEspion& l) { l.trierPointsAlignes(idx); }, 1},
      {"trier", [](ListeEspion& l) { l.trier(0, false); }, 1},
      {"viderSansDetruire", [](ListeEspion& l) { l.viderSansDetruire(); }, 1},
      {"transfererFrom", [&source](ListeEspion& l) { l.transfererFrom(source); }, 1},
      {"operator=", [&source](ListeEspion& l) { static_cast<t_liste_vect2&>(l) = source; }, 1},
      {"GetRange", [](ListeEspion& l) { float a, b, c, d; l.GetRange(a, b, c, d); }, 0},
      {"IsSimilar", [&source](ListeEspion& l) { (void)l.IsSimilar(source, 1); }, 0},
      {"CoordPointLePlusProcheProjete", [](ListeEspion& l) { (void)l.CoordPointLePlusProcheProjete({0, 0}); }, 0},
  };
  for (const Cas& c : cas) {
    ListeEspion l;
    l.transfererFrom(points2({{0, 0}, {1, 0}, {3, 0}}));
    // Filling the list has already raised both counters, so they are cleared to count the tested
    // operation alone.
    l.invalidations = 0;
    l.vidages = 0;
    c.op(l);
    EXPECT_EQ(l.invalidations, c.invalidations) << c.nom;
  }

  // The transfer goes through the overridable vider, once, before copying.
  ListeEspion l;
  l.Ajouter({5, 5});
  l.vidages = 0;
  l.transfererFrom(source);
  EXPECT_EQ(l.vidages, 1);
  EXPECT_TRUE(l.IsSimilar(source, 1e-6f));
  // Since a transfer empties the destination first, a list given to itself would lose its points
  // unless that case is recognised.
  l.transfererFrom(l);  // a transfer from itself keeps the points
  EXPECT_EQ(l.Count(), 2);
}

TEST(ListeVect2, SharedVerbs) {
  t_liste_vect2 l = points2({{0, 0}, {1, 1}});
  EXPECT_EQ(l.Ajouter({2, 2}), 2);
  l.inserer({-1, -1}, 0);
  // Position 10 is past the end, so the point becomes the fifth and last.
  l.SET_element(10, {3, 3});
  EXPECT_EQ(l.Count(), 5);
  EXPECT_EQ(l.premier(), (t_vect2{-1, -1}));
  EXPECT_EQ(l.dernier(), (t_vect2{3, 3}));
  EXPECT_EQ(l[2], (t_vect2{1, 1}));
  EXPECT_THROW(l.GET_element(5), std::out_of_range);
  // An empty list has no first or last point to return, so both calls throw instead of giving a
  // zero point.
  EXPECT_THROW(t_liste_vect2().premier(), std::out_of_range);
  EXPECT_THROW(t_liste_vect2().dernier(), std::out_of_range);

  t_liste_vect2 copie(l);
  l.inverser();
  EXPECT_EQ(l.premier(), (t_vect2{3, 3}));
  EXPECT_EQ(copie.premier(), (t_vect2{-1, -1}));
}

TEST(ListeVect2, IsSimilarOnBothCoordinatesStrictly) {
  const t_liste_vect2 a = points2({{0, 0}, {1, 1}});
  // Signs do not matter and each coordinate is tested on its own. In the next two checks a single
  // coordinate differs by exactly the threshold, which is enough to fail.
  EXPECT_TRUE(a.IsSimilar(points2({{0.05f, -0.05f}, {1, 1}}), 0.1f));
  EXPECT_FALSE(a.IsSimilar(points2({{0, 0.5f}, {1, 1}}), 0.5f));
  EXPECT_FALSE(a.IsSimilar(points2({{0.5f, 0}, {1, 1}}), 0.5f));
  EXPECT_FALSE(a.IsSimilar(points2({{0, 0}}), 0.5f));
}

TEST(ListeVect2, TrierSortsByXWhateverTheIndex) {
  // Two points share x = 1. They must keep their order, y = 5 before y = -5, in both directions,
  // so the descending result is not the ascending one reversed.
  const t_liste_vect2 depart = points2({{3, 0}, {1, 5}, {2, 1}, {1, -5}});
  t_liste_vect2 a(depart), b(depart);
  a.trier(0, true);
  b.trier(1, true);
  EXPECT_TRUE(a.IsSimilar(b, 1e-9f));
  EXPECT_TRUE(a.IsSimilar(points2({{1, 5}, {1, -5}, {2, 1}, {3, 0}}), 1e-9f));
  a.trier(0, false);
  EXPECT_TRUE(a.IsSimilar(points2({{3, 0}, {2, 1}, {1, 5}, {1, -5}}), 1e-9f));
}

TEST(ListeVect2, TrierPointsAlignesCarriesTheIndices) {
  // Along the direction from the first point to the second.
  t_liste_vect2 l = points2({{2, 2}, {3, 3}, {0, 0}, {5, 5}, {1, 1}});
  t_liste_indice idx = indices({10, 11, 12, 13, 14, 99});
  // The first point is not the start of the sorted line: {0, 0} lies behind {2, 2} along the
  // direction and comes first. Its index 12 moves with it, and the surplus index 99 stays at the
  // end.
  l.trierPointsAlignes(idx);
  EXPECT_TRUE(l.IsSimilar(points2({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {5, 5}}), 1e-9f));
  EXPECT_EQ(valeurs(idx), (std::vector<std::int32_t>{12, 14, 10, 11, 13, 99}));

  t_liste_indice court = indices({0});
  // Five points need at least five indices; a shorter list is refused. The same short list is
  // accepted below, where a single point leaves nothing to sort.
  EXPECT_THROW(l.trierPointsAlignes(court), std::invalid_argument);
  t_liste_vect2 seul = points2({{1, 1}});
  seul.trierPointsAlignes(court);  // fewer than two points: nothing
  EXPECT_EQ(seul.Count(), 1);
}

TEST(ListeVect2, MirrorAndRange) {
  t_liste_vect2 l = points2({{5, 3}, {-2, 7}});
  // The mirror line is y = 1, so y becomes 2 - y: 3 gives -1 and 7 gives -5, while x is unchanged.
  l.SymetrieAxeX(1);
  EXPECT_EQ(l[0], (t_vect2{5, -1}));
  float minX, maxX, minY, maxY;
  l.GetRange(minX, maxX, minY, maxY);
  EXPECT_EQ(minX, -2);
  EXPECT_EQ(maxX, 5);
  EXPECT_EQ(minY, -5);
  EXPECT_EQ(maxY, -1);
  // The four variables still hold the previous extents, so the zeros show that an empty list
  // writes its outputs.
  t_liste_vect2().GetRange(minX, maxX, minY, maxY);
  EXPECT_EQ(minX, 0);
  EXPECT_EQ(maxX, 0);
  EXPECT_EQ(minY, 0);
  EXPECT_EQ(maxY, 0);
}

TEST(ListeVect2, NearestVertex) {
  struct Cas { t_liste_vect2 l; t_vect2 p; bool dernier; int attendu; };
  // The flag tells whether the last point takes part. A list of one point returns 0 either way,
  // and an empty one returns -1.
  const Cas cas[] = {
      {points2({}), {0, 0}, true, -1},
      {points2({{5, 5}}), {0, 0}, false, 0},
      {points2({{5, 5}}), {0, 0}, true, 0},
      {points2({{-1, 0}, {1, 0}, {3, 0}}), {0, 0}, true, 0},  // tie: lower position
      {points2({{0, 0}, {5, 0}, {1, 0}}), {1, 0}, true, 2},
      {points2({{0, 0}, {5, 0}, {1, 0}}), {1, 0}, false, 0},  // last point left out
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(c.l.Rechercher_indice_point_le_plus_proche(c.p, c.dernier), c.attendu);
  }
}

TEST(ListeVect2, NearestPointOnThePolyline) {
  const t_liste_vect2 l = points2({{0, 0}, {10, 0}, {10, 10}});
  struct Cas { t_vect2 p; t_vect2 attendu; };
  // The search starts from the nearest vertex and looks at the segments touching it. For {9, 2}
  // that is {10, 0}: the feet are {9, 0} at distance 2 and {10, 2} at distance 1.
  const Cas cas[] = {
      {{9, 2}, {10, 2}},    // both feet inside; the nearer wins
      {{4, 1}, {4, 0}},     // nearest vertex 0: its next segment
      {{12, -3}, {10, 0}},  // both feet outside: the vertex
      {{11, 11}, {10, 10}},
  };
  for (const Cas& c : cas) {
    const t_vect2 r = l.CoordPointLePlusProcheProjete(c.p);
    EXPECT_NEAR(r.x, c.attendu.x, 1e-5) << c.p.x << "," << c.p.y;
    EXPECT_NEAR(r.y, c.attendu.y, 1e-5) << c.p.x << "," << c.p.y;
  }
  EXPECT_EQ(t_liste_vect2().CoordPointLePlusProcheProjete({3, 3}), (t_vect2{0, 0}));
  // A degenerate segment is skipped.
  EXPECT_EQ(points2({{1, 1}, {1, 1}}).CoordPointLePlusProcheProjete({3, 3}), (t_vect2{1, 1}));
}

TEST(ListeVect2, XyzLines) {
  std::vector<std::string> lignes = {"avant"};
  // Lines are added after those already present, and a closing empty line follows the points, even
  // when there are none. The third column is the fixed text 0.0, without the eight decimals of the
  // others.
  points2({{1.5f, -0.25f}, {0, 2}}).AddToXYZStringList(lignes);
  EXPECT_EQ(lignes, (std::vector<std::string>{"avant", "1.50000000\t-0.25000000\t0.0", "0.00000000\t2.00000000\t0.0", ""}));

  std::vector<std::string> vide;
  t_liste_vect2().AddToXYZStringList(vide);
  EXPECT_EQ(vide, (std::vector<std::string>{""}));

  std::vector<std::string> intacte = {"x"};
  // The first point is valid and only the second is infinite, yet no line of either may reach the
  // caller's list.
  EXPECT_THROW(points2({{1, 1}, {std::numeric_limits<float>::infinity(), 0}}).AddToXYZStringList(intacte),
               std::invalid_argument);
  EXPECT_EQ(intacte, (std::vector<std::string>{"x"}));
}

TEST_F(DossierTemp, XyzFiles) {
  points2({{1.5f, -0.25f}}).SaveToXYZFile(dir / "p.xyz");
  // The closing empty line also gets a line end, hence the doubled one. The second save replaces
  // the file, and 3D points write their own z with eight decimals.
  EXPECT_EQ(lireTout(dir / "p.xyz"), "1.50000000\t-0.25000000\t0.0\r\n\r\n");
  points3({{1, 2, -3.125f}}).SaveToXYZFile(dir / "p.xyz");
  EXPECT_EQ(lireTout(dir / "p.xyz"), "1.00000000\t2.00000000\t-3.12500000\r\n\r\n");
}

namespace {

// The header holds the extents of the vertices as written, as readers take
// them (etendueDxfLisible).
std::string dxfAttendu(const std::vector<std::array<std::string, 3>>& sommets, bool en3d) {
  std::string t = crlf({"  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", "AC1009", "  9",
                         "$DWGCODEPAGE", "  3", "ANSI_1252"});
  // The extents are computed from the printed numbers, so rounding to the written decimals is
  // already included.
  t_etendueDxf e;
  for (const auto& s : sommets) e.inclure(std::stod(s[0]), std::stod(s[1]), std::stod(s[2]));
  for (const std::string& l : lignesEtendueDxf(e)) t += crlf({l});
  t += crlf({"  0", "ENDSEC", "  0", "SECTION", "  2", "ENTITIES", "  0", "POLYLINE", "  8", "test"});
  if (en3d) t += crlf({"100", "AcDb3dPolyline"});
  // In DXF, group 66 set to 1 announces the vertices that follow up to SEQEND, and bit 8 of group
  // 70 marks a 3D polyline.
  t += crlf({" 66", "     1", " 10", "0.0", " 20", "0.0", " 30", "0.0", " 70", en3d ? "     8" : "     0"});
  for (const auto& s : sommets) {
    t += crlf({"  0", "VERTEX", "  8", "test"});
    if (en3d) t += crlf({"100", "AcDb3dPolylineVertex"});
    t += crlf({" 10", s[0], " 20", s[1], " 30", s[2]});
  }
  return t + crlf({"  0", "SEQEND", "  0", "ENDSEC", "  0", "EOF"});
}

}  // namespace

TEST_F(DossierTemp, DxfPolyline2d) {
  const fs::path f = dir / "p.dxf";
  const t_liste_vect2 l = points2({{12.5f, -3}, {-1234.5f, 0.125f}});
  l.EcrireDansFichierDXF(f, false);
  // The short form uses six decimals padded to ten columns, and longer numbers such as
  // -1234.500000 are not cut. The long form below uses twelve decimals without padding. Both write
  // the same fixed zero for z.
  EXPECT_EQ(lireTout(f), dxfAttendu({{" 12.500000", " -3.000000", " 0.00000000000000E+0000"},
                                     {"-1234.500000", "  0.125000", " 0.00000000000000E+0000"}},
                                    false));
  l.EcrireDansFichierDXF(f, true);
  EXPECT_EQ(lireTout(f), dxfAttendu({{"12.500000000000", "-3.000000000000", " 0.00000000000000E+0000"},
                                     {"-1234.500000000000", "0.125000000000", " 0.00000000000000E+0000"}},
                                    false));
  const std::string ecrit = lireTout(f);

  // No points, or a point that is not a number, leaves the old file in place.
  EXPECT_THROW(t_liste_vect2().EcrireDansFichierDXF(f, false), std::invalid_argument);
  EXPECT_THROW(points2({{std::nanf(""), 0}}).EcrireDansFichierDXF(f, false), std::invalid_argument);
  EXPECT_EQ(lireTout(f), ecrit);
  EXPECT_THROW(l.EcrireDansFichierDXF(dir / "absent" / "p.dxf", false), std::runtime_error);
}

TEST_F(DossierTemp, DxfPolyline3dAndPlaneViews) {
  const fs::path f = dir / "p.dxf";
  const t_liste_vect3 l = points3({{1, 2, 3}});
  // A view of -1 writes a true 3D polyline. View 2 keeps y and z and writes them as a 2D one, and
  // 3 is refused because views end at 2.
  l.EcrireDansFichierDXF(f, -1, false);
  EXPECT_EQ(lireTout(f), dxfAttendu({{"  1.000000", "  2.000000", "  3.000000"}}, true));
  l.EcrireDansFichierDXF(f, 2, true);
  EXPECT_EQ(lireTout(f), dxfAttendu({{"2.000000000000", "3.000000000000", " 0.00000000000000E+0000"}}, false));
  EXPECT_THROW(l.EcrireDansFichierDXF(f, 3, false), std::invalid_argument);
}

// ---------------------------------------------------------------------------
// 3D point list

TEST(ListeVect3, SousEchantilloner) {
  t_liste_vect3 l = dixPoints();
  // Positions 0 2 4 6 9 are one more than the four wanted, so the middle one, 4, is dropped. The
  // remaining points come out last first.
  l.sousEchantilloner(4);
  EXPECT_EQ(xDe(l), (std::vector<float>{9, 6, 2, 0}));

  struct Cas { int n; int m; std::vector<float> attendu; };
  // A reduced list is reversed, but one left unchanged keeps its original order; callers cannot
  // assume either direction without comparing m with n - 2.
  const Cas cas[] = {
      {10, 3, {9, 5, 0}},                    // indices 0 3 5 9, middle removed
      {10, 8, {9, 8, 7, 6, 3, 2, 1, 0}},     // step 1: all ten, then two middles removed
      {10, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},  // m > n - 2: unchanged
      {2, 1, {0, 1}},                        // m > n - 2: unchanged
  };
  for (const Cas& c : cas) {
    t_liste_vect3 p;
    for (int i = 0; i < c.n; ++i) p.ajouter({static_cast<float>(i), 0, 0});
    p.sousEchantilloner(c.m);
    EXPECT_EQ(xDe(p), c.attendu) << c.n << " " << c.m;
  }
  EXPECT_THROW(l.sousEchantilloner(0), std::invalid_argument);
}

TEST(ListeVect3, IndicesSousEchantillonnageEndWithTheLastPoint) {
  struct Cas { int n; int m; std::vector<std::int32_t> attendu; };
  // Positions come out ascending, begin at 0 and close with n - 1. There can be more than m of
  // them: m = 4 over ten points gives five. When m exceeds n - 2, as with 3 and 2, the result is
  // empty, not the full range.
  const Cas cas[] = {
      {10, 4, {0, 2, 4, 6, 9}},
      {10, 3, {0, 3, 5, 9}},  // the running sum stops at 8
      {7, 2, {0, 2, 6}},      // step 2.5: 2.5 rounds to 2, 5 to 5, 7.5 past the end
      {3, 1, {0, 1, 2}},
      {3, 2, {}},
  };
  for (const Cas& c : cas) {
    t_liste_vect3 p;
    for (int i = 0; i < c.n; ++i) p.ajouter({});
    EXPECT_EQ(valeurs(indicesSousEchantillonnage(p, c.m)), c.attendu) << c.n << " " << c.m;
  }
  EXPECT_THROW(indicesSousEchantillonnage(dixPoints(), -1), std::invalid_argument);
}

TEST(ListeVect3, TransformsRangesAndViews) {
  t_liste_vect3 l = points3({{1, 2, 3}, {-4, 0, 8}});
  // Each point (x, y, z) becomes (-x, z, y), so {-4, 0, 8} turns into {4, 8, 0} and, once doubled,
  // {8, 16, 0}.
  l.TransformZtoY();
  EXPECT_EQ(l[0], (t_vect3{-1, 3, 2}));
  l.Scale(2);
  EXPECT_EQ(l[1], (t_vect3{8, 16, 0}));
  t_vect3 mini, maxi;
  EXPECT_TRUE(l.GetRange(mini, maxi));
  EXPECT_EQ(mini, (t_vect3{-2, 6, 0}));
  EXPECT_EQ(maxi, (t_vect3{8, 16, 4}));
  // An empty list returns false and also resets both corners, which still held the previous range.
  EXPECT_FALSE(t_liste_vect3().GetRange(mini, maxi));
  EXPECT_EQ(mini, (t_vect3{}));
  EXPECT_EQ(maxi, (t_vect3{}));

  const t_liste_vect3 p = points3({{1, 2, 3}});
  // View 0 keeps x and y, view 1 x and z, view 2 y and z; other numbers are refused.
  EXPECT_EQ(p.CreerListe2d(0)[0], (t_vect2{1, 2}));
  EXPECT_EQ(p.CreerListe2d(1)[0], (t_vect2{1, 3}));
  EXPECT_EQ(p.CreerListe2d(2)[0], (t_vect2{2, 3}));
  EXPECT_THROW(p.CreerListe2d(-1), std::invalid_argument);
}

TEST(ListeVect3, SharedVerbs) {
  t_liste_vect3 l = points3({{1, 1, 1}});
  l.inserer({0, 0, 0}, 0);
  l.SET_element(5, {2, 2, 2});
  EXPECT_EQ(l.premier(), (t_vect3{0, 0, 0}));
  EXPECT_EQ(l.dernier(), (t_vect3{2, 2, 2}));
  const t_liste_vect3 copie(l);
  l.inverser();
  // Reversed, the list starts with {2, 2, 2}; removing that leaves {1, 1, 1} in front. The copy
  // taken before keeps its three points in order for the checks below.
  l.supprimer_element(0);
  EXPECT_EQ(l.premier(), (t_vect3{1, 1, 1}));
  EXPECT_TRUE(copie.IsSimilar(points3({{0, 0, 0}, {1, 1, 1}, {2, 2, 2.05f}}), 0.1f));
  EXPECT_FALSE(copie.IsSimilar(points3({{0, 0, 0}, {1, 1, 1}, {2, 2, 2.2f}}), 0.1f));
  l.transfererFrom(copie);
  EXPECT_EQ(l.Count(), 3);
  l.vider();
  EXPECT_EQ(l.Count(), 0);
}

TEST(TrierIndicesDepuis, SortsThenRotates) {
  struct Cas { std::vector<std::int32_t> depart; std::int32_t a; bool croissant; std::vector<std::int32_t> attendu; };
  // Ascending, the list starts at the first value not below a: sorted 1 3 5 9 with a = 4 gives 5 9
  // 1 3. Descending, it starts at the first value not above a: 9 5 3 1 gives 3 1 9 5. A value
  // equal to a comes first.
  const Cas cas[] = {
      {{5, 1, 9, 3}, 4, true, {5, 9, 1, 3}},
      {{5, 1, 9, 3}, 3, true, {3, 5, 9, 1}},
      {{5, 1, 9, 3}, 10, true, {1, 3, 5, 9}},  // nothing reaches a: sorted only
      {{5, 1, 9, 3}, 0, true, {1, 3, 5, 9}},
      {{5, 1, 9, 3}, 4, false, {3, 1, 9, 5}},
      {{5, 1, 9, 3}, 0, false, {9, 5, 3, 1}},  // nothing at or below a
      {{}, 4, true, {}},
  };
  for (const Cas& c : cas) {
    t_liste_indice l;
    for (auto v : c.depart) l.ajouter(v);
    trierIndicesDepuis(l, c.a, c.croissant);
    EXPECT_EQ(valeurs(l), c.attendu) << c.a << " " << c.croissant;
  }
}
