/*
 * Implements the short text tags, the comparison functions and the typed lists that carry points,
 * indices and numbers. Sorts turn a three-way comparison into the strict "less than" the standard
 * algorithms expect, and checked list access reports a bad position through erreurIndice. The 2D
 * point list wraps the base operations so that derived classes hear of changes through a virtual
 * hook. Thinning a 3D list first computes the positions to keep, then rebuilds the list from a
 * copy.
 */
#include "geometry/vectors/Kv_decla.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

// When no zero byte is present, the search stops at the array's end and all nine characters are
// returned.
std::string t_chaine8::texte() const {
  const auto end = std::find(c.begin(), c.end(), '\0');
  return std::string(c.begin(), end);
}

t_chaine8 t_chaine8::depuis(const std::string& text) {
  t_chaine8 tag;
  // The array starts zero-filled and at most eight characters go in, so the ninth byte stays a
  // terminator. Longer text is cut silently: "ABCDEFGHIJ" is stored as "ABCDEFGH".
  std::copy_n(text.begin(), std::min<std::size_t>(text.size(), 8), tag.c.begin());
  return tag;
}

t_vect2 creerVect2(float x, float y) { return {x, y}; }
t_vect3 creerVect3(float x, float y, float z) { return {x, y, z}; }
t_couple_entier creerCoupleEntier(std::int32_t a, std::int32_t b) { return {a, b}; }
t_coulRGB creerCoulRGB(std::uint8_t R, std::uint8_t G, std::uint8_t B) { return {R, G, B}; }

// ---------------------------------------------------------------------------
// Helpers

namespace {

// Comparing instead of subtracting cannot overflow on extreme integers. A NaN is neither greater
// nor smaller, so it compares equal to everything.
constexpr int comparer(auto a, auto b) { return a > b ? 1 : (a < b ? -1 : 0); }

}  // namespace

// ---------------------------------------------------------------------------
// Comparisons

int comparerReelsCroissant(float a, float b) { return comparer(a, b); }
int comparerEntiersCroissant(std::int32_t a, std::int32_t b) { return comparer(a, b); }
// Descending order is the same comparison with its arguments swapped, as in the other Decroissant
// functions.
int comparerEntiersDecroissant(std::int32_t a, std::int32_t b) { return comparer(b, a); }
int comparerX2dCroissant(const t_vect2& a, const t_vect2& b) { return comparer(a.x, b.x); }
int comparerX2dDecroissant(const t_vect2& a, const t_vect2& b) { return comparer(b.x, a.x); }
int comparerY2dCroissant(const t_vect2& a, const t_vect2& b) { return comparer(a.y, b.y); }
int comparerY2dDecroissant(const t_vect2& a, const t_vect2& b) { return comparer(b.y, a.y); }

void kv_detail::erreurIndice(int index, int count) {
  throw std::out_of_range("List index out of bounds (" + std::to_string(index) + "), count " +
                          std::to_string(count));
}

// ---------------------------------------------------------------------------
// Integer and index lists

void t_liste_entiers::trier(bool p_ordreCroissant) {
  const auto cmp = p_ordreCroissant ? comparerEntiersCroissant : comparerEntiersDecroissant;
  // The test must be < 0: with <= 0 two equal values would each sort before the other, which
  // breaks the strict ordering stable_sort requires.
  std::stable_sort(items_.begin(), items_.end(), [cmp](std::int32_t a, std::int32_t b) { return cmp(a, b) < 0; });
}

bool t_liste_entiers::existe(std::int32_t p_valeur) const {
  return std::find(items_.begin(), items_.end(), p_valeur) != items_.end();
}

int t_liste_indice::indice(std::int32_t p_val) const {
  const auto it = std::find(items_.begin(), items_.end(), p_val);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

int t_liste_indice::indiceValInferieure(std::int32_t p_val) const {
  const auto premierPlusGrand = std::find_if(items_.begin(), items_.end(), [p_val](std::int32_t v) { return v > p_val; });
  // In {2, 5, 5, 9}, 5 finds the 9 at position 3 and gives 2; 1 finds position 0 and gives -1; 9
  // finds nothing greater and gives 3, the last position.
  return static_cast<int>(premierPlusGrand - items_.begin()) - 1;
}

void t_liste_indice::SupprimerValeur(std::int32_t p_val) { std::erase(items_, p_val); }

void t_liste_indice::trierEtRetirerDoublon() {
  // std::unique drops only neighbouring equals, so the sort has to come first.
  std::sort(items_.begin(), items_.end());
  items_.erase(std::unique(items_.begin(), items_.end()), items_.end());
}

void t_Mat_entiers::AjouteTriplet(std::int32_t p_id1, std::int32_t p_id2, std::int32_t p_id3) {
  auto ligne = std::make_unique<t_liste_entiers>();
  ligne->ajouter(p_id1);
  ligne->ajouter(p_id2);
  ligne->ajouter(p_id3);
  ajouterListe(std::move(ligne));
}

std::int32_t t_Mat_entiers::GET_element(int p_ligne, int p_colonne) const {
  return liste(p_ligne).GET_element(p_colonne);
}

// Only a matrix without rows gives 0 for any i_lig; once it has rows, a position outside them
// throws std::out_of_range.
int t_Mat_entiers::GET_count(int i_lig) const { return Count() == 0 ? 0 : liste(i_lig).Count(); }

void t_Mat_entiers::supprimerLigne(int i_lig) { supprimerListe(i_lig); }

t_liste_entiers& t_liste_Mat_entiers::GET_ligne(int i, int j) { return liste(i).liste(j); }

const t_liste_entiers& t_liste_Mat_entiers::GET_ligne(int i, int j) const { return liste(i).liste(j); }

void t_liste_Mat_entiers::SET_ligne(int i, int j, std::unique_ptr<t_liste_entiers> p_ligne) {
  // Any i past the end lands on the next free position, and j is ignored: with 2 matrices, i = 7
  // creates matrix 2 with the row at 0. A null row throws before the new matrix joins the list.
  if (i >= Count()) {
    auto matrice = std::make_unique<t_Mat_entiers>();
    matrice->ajouterListe(std::move(p_ligne));
    ajouterListe(std::move(matrice));
    return;
  }
  liste(i).remplacerListe(j, std::move(p_ligne));
}

int t_liste_Mat_entiers::GET_count(int i) const { return liste(i).Count(); }

// ---------------------------------------------------------------------------
// Real lists

void t_liste_reels::supprime(int p_indice) {
  // The range test turns a bad position into a no-op; supprimer_element alone would throw.
  if (p_indice >= 0 && p_indice < Count()) supprimer_element(p_indice);
}

bool t_liste_reels::IsSimilar(const t_liste_reels& p_listeCompare, float p_seuil) const {
  if (Count() != p_listeCompare.Count()) return false;
  for (int i = 0; i < Count(); ++i) {
    // Written as a negated "<" so that a NaN difference counts as dissimilar; a plain ">=" would
    // let it through.
    if (!(std::fabs(items_[i] - p_listeCompare.items_[i]) < p_seuil)) return false;
  }
  return true;
}

float t_liste_reels::Get_Max() const {
  if (items_.empty()) return 0.0f;
  float maxi = items_.front();
  for (const float v : items_) {
    if (v > maxi) maxi = v;
  }
  return maxi;
}

int t_liste_reels::Get_IndiceMin(float& p_min) const {
  // Set before the empty test because Get_Min ignores the returned index and relies on this 0 for
  // an empty list.
  p_min = 0.0f;
  if (items_.empty()) return -1;
  int indice = 0;
  for (int i = 1; i < Count(); ++i) {
    if (items_[i] < items_[indice]) indice = i;
  }
  p_min = items_[indice];
  return indice;
}

float t_liste_reels::Get_Min() const {
  float mini = 0.0f;
  Get_IndiceMin(mini);
  return mini;
}

float t_liste_reels::Get_Moyenne() const {
  if (items_.empty()) return 0.0f;
  float somme = 0.0f;
  for (const float v : items_) somme += v;
  return somme / static_cast<float>(Count());
}

void t_liste_reels::Get_MinMaxAvg(float& p_min, float& p_max, float& p_avg) const {
  p_min = 1e10f;
  p_max = -1e10f;
  float somme = 0.0f;
  for (const float v : items_) {
    if (v < p_min) p_min = v;
    if (v > p_max) p_max = v;
    somme += v;
  }
  p_avg = items_.empty() ? 0.0f : somme / static_cast<float>(Count());
}

void t_liste_reels::RetourneMinMax(float& p_min, float& p_max) const {
  p_min = 0.0f;
  p_max = 0.0f;
  if (items_.empty()) return;
  // Starting from a real value, rather than the fixed bounds of Get_MinMaxAvg, makes the result
  // independent of the data's magnitude.
  p_min = p_max = items_.front();
  for (const float v : items_) {
    if (v < p_min) p_min = v;
    if (v > p_max) p_max = v;
  }
}

void t_liste_reels::Div_scalaire(float p_Divisor) {
  for (float& v : items_) v /= p_Divisor;
}

void t_liste_reels::Mult_Scalaire(float p_Scalaire) {
  for (float& v : items_) v *= p_Scalaire;
}

void t_liste_reels::Add_Scalaire(float p_Scalaire) {
  for (float& v : items_) v += p_Scalaire;
}

void t_liste_reels::TrouveIndex(float p_val, int& p_indexInf, float& p_ratio) const {
  p_ratio = 0.0f;
  const int n = Count();
  if (n == 0) {
    p_indexInf = -1;
    return;
  }
  // With {0, 10, 20}: 15 gives segment 1 and ratio 0.5, -5 gives segment 0 and ratio -0.5, 25
  // gives segment 1 and ratio 1.5.
  if (items_.front() >= p_val) {
    p_indexInf = 0;
  } else if (!(items_.back() > p_val)) {
    // A value equal to the last element also comes here, so 20 in {0, 10, 20} is the end of
    // segment 1 (ratio 1), not the start of a segment that does not exist.
    p_indexInf = n - 2;
  } else {
    int i = 0;
    while (i < n && items_[i] <= p_val) ++i;
    p_indexInf = i - 1;
  }
  // A single value has no segment, so its index 0 becomes -1 here; the return below then keeps
  // that -1 from being used to read an element.
  if (p_indexInf >= n - 1) p_indexInf = n - 2;
  if (n < 2) return;
  const float a = items_[p_indexInf];
  const float b = items_[p_indexInf + 1];
  // Neighbours closer than 1e-6 leave the ratio at 0, avoiding a division by almost nothing.
  if (std::fabs(a - b) > 1e-6f) p_ratio = (p_val - a) / (b - a);
}

// ---------------------------------------------------------------------------
// Boolean lists

bool t_liste_Boolean::AndValue() const {
  // std::all_of is true on an empty range, hence the explicit emptiness test; std::any_of in
  // OrValue already gives false.
  return !items_.empty() && std::all_of(items_.begin(), items_.end(), [](bool b) { return b; });
}

bool t_liste_Boolean::OrValue() const {
  return std::any_of(items_.begin(), items_.end(), [](bool b) { return b; });
}

// ---------------------------------------------------------------------------
// 2D point list

t_liste_vect2::t_liste_vect2(const t_liste_vect2& p_source) : ListeValeurs(p_source) { invalider(); }

t_liste_vect2& t_liste_vect2::operator=(const t_liste_vect2& p_source) {
  if (this != &p_source) transfererFrom(p_source);
  return *this;
}

void t_liste_vect2::invalider() {}

void t_liste_vect2::transfererFrom(const t_liste_vect2& p_source) {
  // Without this test a self-transfer would lose every point, since vider would empty the source
  // as well.
  if (this == &p_source) return;
  vider();
  items_ = p_source.items_;
}

void t_liste_vect2::vider() {
  items_.clear();
  invalider();
}

// On an empty list the base asks for position -1, which throws std::out_of_range.
t_vect2 t_liste_vect2::dernier() const { return ListeValeurs::dernier(); }

int t_liste_vect2::Ajouter(const t_vect2& p_point) {
  const int indice = ajouterValeur(p_point);
  invalider();
  return indice;
}

void t_liste_vect2::inserer(const t_vect2& p_valeur, int p_indice) {
  ListeValeurs::inserer(p_valeur, p_indice);
  invalider();
}

void t_liste_vect2::SET_element(int i, const t_vect2& p_valeur) {
  // The base call comes first: if it throws on a negative position, the points are unchanged and
  // invalider is not called. The other wrappers keep the same order.
  ListeValeurs::SET_element(i, p_valeur);
  invalider();
}

void t_liste_vect2::supprimer_element(int i) {
  ListeValeurs::supprimer_element(i);
  invalider();
}

void t_liste_vect2::inverser() {
  std::reverse(items_.begin(), items_.end());
  invalider();
}

void t_liste_vect2::viderSansDetruire() {
  items_.clear();
  invalider();
}

void t_liste_vect2::trier(int /*p_indice*/, bool p_ordreCroissant) {
  const auto cmp = p_ordreCroissant ? comparerX2dCroissant : comparerX2dDecroissant;
  // Only x is compared, so points sharing an x keep their relative order whatever their y.
  std::stable_sort(items_.begin(), items_.end(),
                   [cmp](const t_vect2& a, const t_vect2& b) { return cmp(a, b) < 0; });
  invalider();
}

void t_liste_vect2::SymetrieAxeX(float p_hauteurY) {
  // A mirror about the horizontal line at p_hauteurY: with height 5, y = 3 becomes 7, and y = 5
  // stays.
  for (t_vect2& p : items_) p.y = 2.0f * p_hauteurY - p.y;
  invalider();
}

void t_liste_vect2::GetRange(float& p_minX, float& p_maxX, float& p_minY, float& p_maxY) const {
  p_minX = p_maxX = p_minY = p_maxY = 0.0f;
  if (items_.empty()) return;
  p_minX = p_maxX = items_.front().x;
  p_minY = p_maxY = items_.front().y;
  for (const t_vect2& p : items_) {
    p_minX = std::min(p_minX, p.x);
    p_maxX = std::max(p_maxX, p.x);
    p_minY = std::min(p_minY, p.y);
    p_maxY = std::max(p_maxY, p.y);
  }
}

// ---------------------------------------------------------------------------
// 3D point list

t_liste_vect3& t_liste_vect3::operator=(const t_liste_vect3& p_source) {
  if (this != &p_source) transfererFrom(p_source);
  return *this;
}

void t_liste_vect3::sousEchantilloner(int p_nbPointsSouhaites) {
  const t_liste_indice indices = indicesSousEchantillonnage(*this, p_nbPointsSouhaites);
  // No indices means the list is already short enough, so it is left untouched and in its original
  // order.
  if (indices.Count() == 0) return;
  // vider empties items_, so the kept points must be read from a copy.
  const std::vector<t_vect3> copie = items_;
  vider();
  for (int k = indices.Count() - 1; k >= 0; --k) items_.push_back(copie[static_cast<std::size_t>(indices[k])]);
  // The index list can hold more entries than wanted, so points near the middle go and both ends
  // stay. For 10 points and 4 wanted, indices 0, 2, 4, 6, 9 give points 9, 6, 4, 2, 0; 5 / 2.0
  // rounds to 2, point 4 is removed, and 9, 6, 2, 0 remain.
  while (Count() > p_nbPointsSouhaites) {
    supprimer_element(static_cast<int>(std::nearbyint(Count() / 2.0)));
  }
}

void t_liste_vect3::vider() { items_.clear(); }

t_vect3 t_liste_vect3::dernier() const { return ListeValeurs::dernier(); }

void t_liste_vect3::transfererFrom(const t_liste_vect3& p_source) {
  if (this == &p_source) return;
  vider();
  items_ = p_source.items_;
}

bool t_liste_vect3::IsSimilar(const t_liste_vect3& p_listeCompare, float p_seuil) const {
  if (Count() != p_listeCompare.Count()) return false;
  for (int i = 0; i < Count(); ++i) {
    const t_vect3& a = items_[i];
    const t_vect3& b = p_listeCompare.items_[i];
    if (!(std::fabs(a.x - b.x) < p_seuil && std::fabs(a.y - b.y) < p_seuil && std::fabs(a.z - b.z) < p_seuil)) {
      return false;
    }
  }
  return true;
}

void t_liste_vect3::inverser() { std::reverse(items_.begin(), items_.end()); }

t_liste_vect2 t_liste_vect3::CreerListe2d(int p_mode) const {
  // Checked before the loop, so a bad mode throws even on an empty list, and the default case
  // below can only mean mode 2.
  if (p_mode < 0 || p_mode > 2) throw std::invalid_argument("CreerListe2d: mode " + std::to_string(p_mode));
  t_liste_vect2 plan;
  for (const t_vect3& p : items_) {
    switch (p_mode) {
      case 0: plan.Ajouter({p.x, p.y}); break;
      case 1: plan.Ajouter({p.x, p.z}); break;
      default: plan.Ajouter({p.y, p.z}); break;
    }
  }
  return plan;
}

bool t_liste_vect3::GetRange(t_vect3& p_min, t_vect3& p_max) const {
  p_min = p_max = t_vect3{};
  if (items_.empty()) return false;
  p_min = p_max = items_.front();
  for (const t_vect3& p : items_) {
    for (int c = 0; c < 3; ++c) {
      p_min[c] = std::min(p_min[c], p[c]);
      p_max[c] = std::max(p_max[c], p[c]);
    }
  }
  return true;
}

void t_liste_vect3::Scale(float p_scale) {
  for (t_vect3& p : items_) p = {p.x * p_scale, p.y * p_scale, p.z * p_scale};
}

void t_liste_vect3::TransformZtoY() {
  // The right-hand side is built in full before p is overwritten, so the swap needs no temporary.
  // Negating x along with the swap makes this a rotation, not a mirror: (1, 2, 3) becomes (-1, 3,
  // 2).
  for (t_vect3& p : items_) p = {-p.x, p.z, p.y};
}

// ---------------------------------------------------------------------------
// Index lists of point lists

t_liste_indice indicesSousEchantillonnage(const t_liste_vect3& p_liste, int m) {
  if (m < 1) throw std::invalid_argument("indicesSousEchantillonnage: " + std::to_string(m) + " points wanted");
  const int n = p_liste.Count();
  t_liste_indice indices;
  if (n - 2 < m) return indices;
  // The early return leaves n - 2 >= m, so the step is at least 1. For n = 12 and m = 4 it is 2.5.
  const float pas = static_cast<float>(static_cast<long double>(n - 2) / m);
  float somme = 0.0f;
  int i = 0;
  while (i <= n - 1) {
    indices.ajouter(i);
    somme += pas;
    // Rounding the running sum, not each step, keeps the spacing even; halves go to the even
    // number under the default rounding mode. Step 2.5 visits 0, 2, 5, 8, 10.
    const float suivant = std::nearbyint(somme);
    // On very long lists the single sum stops growing: end there.
    if (suivant > static_cast<long double>(n - 1) || static_cast<int>(suivant) <= i) break;
    i = static_cast<int>(suivant);
  }
  // The last index is replaced, not followed, by the final point, so the count does not grow: 0,
  // 2, 5, 8, 10 becomes 0, 2, 5, 8, 11 for 12 points.
  indices.SET_element(indices.Count() - 1, n - 1);
  return indices;
}

void trierIndicesDepuis(t_liste_indice& p_indices, std::int32_t a, bool p_ordreCroissant) {
  const int n = p_indices.Count();
  if (n == 0) return;
  p_indices.trier(p_ordreCroissant);
  int debut = 0;
  // After sorting, the last element is the extreme one, so this test proves the unbounded scan
  // will stop. When no value qualifies, debut stays 0 and the plain sorted order is kept.
  if (p_ordreCroissant && p_indices[n - 1] >= a) {
    while (p_indices[debut] < a) ++debut;
  } else if (!p_ordreCroissant && p_indices[n - 1] <= a) {
    while (p_indices[debut] > a) ++debut;
  }
  if (debut == 0) return;
  std::vector<std::int32_t> valeurs(p_indices.begin(), p_indices.end());
  // Ascending {7, 1, 4} with a = 3 sorts to {1, 4, 7}, finds debut = 1 and rotates to {4, 7, 1}.
  // The work is done on a copy because the list's iterators are read-only.
  std::rotate(valeurs.begin(), valeurs.begin() + debut, valeurs.end());
  for (int i = 0; i < n; ++i) p_indices.SET_element(i, valeurs[static_cast<std::size_t>(i)]);
}
