#pragma once
// Value records passed around the whole system, and the owned typed lists.
//
// Coordinates are single precision (float); x to the right, y up.
// All records are plain values: copying one copies its components.

#include <array>
#include <cassert>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// 2D point or vector.
struct t_vect2 {
  float x = 0.0f;
  float y = 0.0f;

  float& operator[](int i) { return i == 0 ? x : y; }
  float operator[](int i) const { return i == 0 ? x : y; }
  friend bool operator==(const t_vect2&, const t_vect2&) = default;
};

// 3D point or vector.
struct t_vect3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  friend bool operator==(const t_vect3&, const t_vect3&) = default;
};

// Same layout as t_vect3: three singles, despite the name.
using t_vect3Dbl = t_vect3;

// Homogeneous point (x, y, z, w).
struct t_vect4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  friend bool operator==(const t_vect4&, const t_vect4&) = default;
};

using t_vect5 = std::array<float, 5>;
using t_vect7 = std::array<float, 7>;

// 4x4 homogeneous transform, first index the row. Points are columns
// (x, y, z, 1): the translation is column 3 of rows 0..2.
struct t_mat44 {
  float m[4][4] = {};

  float* operator[](int row) { return m[row]; }
  const float* operator[](int row) const { return m[row]; }
  friend bool operator==(const t_mat44&, const t_mat44&) = default;
};

// Pair of 32-bit integers.
struct t_couple_entier {
  std::int32_t a = 0;
  std::int32_t b = 0;

  std::int32_t& operator[](int i) { return i == 0 ? a : b; }
  std::int32_t operator[](int i) const { return i == 0 ? a : b; }
  friend bool operator==(const t_couple_entier&, const t_couple_entier&) = default;
};

// Version date tag of stream formats: up to eight characters ddmmyyyy (six,
// ddmmyy, in older files) followed by zero bytes, nine bytes in all.
struct t_chaine8 {
  std::array<char, 9> c = {};

  // The characters up to the first zero byte.
  std::string texte() const;
  // Stores the first eight characters of the text, zero-filled.
  static t_chaine8 depuis(const std::string& text);
  friend bool operator==(const t_chaine8&, const t_chaine8&) = default;
};

// RGB colour of three bytes, in this order.
struct t_coulRGB {
  std::uint8_t R = 0;
  std::uint8_t G = 0;
  std::uint8_t B = 0;
  friend bool operator==(const t_coulRGB&, const t_coulRGB&) = default;
};

// The platform's 32-bit colour (0x00BBGGRR).
using TColor = std::int32_t;

using ptr_vect2 = t_vect2*;
using ptr_vect3 = t_vect3*;

enum class t_modeProjection { MPPerspective, MPOrtho };

// Stored camera.
struct t_viewPoint {
  t_modeProjection modeProjection = t_modeProjection::MPPerspective;
  t_vect3 posOeil;           // eye
  t_vect3 posVisee;          // point looked at
  t_vect3 posHaut;           // up point
  float largeurChampOrtho = 0.0f;  // width of the orthographic field
  float anglePerspectiveY = 0.0f;  // vertical perspective angle
};

t_vect2 creerVect2(float x, float y);
t_vect3 creerVect3(float x, float y, float z);
t_couple_entier creerCoupleEntier(std::int32_t a, std::int32_t b);
t_coulRGB creerCoulRGB(std::uint8_t R, std::uint8_t G, std::uint8_t B);

// ---------------------------------------------------------------------------
// Comparison functions of the list sorts: 1 when a sorts after b, -1 when
// before, 0 when equal.

int comparerReelsCroissant(float a, float b);
int comparerEntiersCroissant(std::int32_t a, std::int32_t b);
int comparerEntiersDecroissant(std::int32_t a, std::int32_t b);
int comparerX2dCroissant(const t_vect2& a, const t_vect2& b);
int comparerX2dDecroissant(const t_vect2& a, const t_vect2& b);
int comparerY2dCroissant(const t_vect2& a, const t_vect2& b);
int comparerY2dDecroissant(const t_vect2& a, const t_vect2& b);

// ---------------------------------------------------------------------------
// Owned typed lists.
//
// Indices run from 0. Every list owns its elements: values are held by
// value, sub-lists of the lists of lists through std::unique_ptr (a sub-list
// handed to `ajouter` belongs to the outer list from then on). Copying a list
// copies every element, sub-lists deeply. Checked accessors (GET_element,
// GET_liste, premier, dernier, removals) throw std::out_of_range outside the
// list; operator[] is the cheap unchecked read.

namespace kv_detail {

[[noreturn]] void erreurIndice(int index, int count);

// Shared storage and verbs of the lists of values. The verbs stay protected
// so that each list publishes only the ones it has.
template <class T>
class ListeValeurs {
 public:
  using const_iterator = typename std::vector<T>::const_iterator;
  using const_reference = typename std::vector<T>::const_reference;

  int Count() const { return static_cast<int>(items_.size()); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  // Unchecked read of element i.
  const_reference operator[](int i) const {
    assert(i >= 0 && i < Count());
    return items_[static_cast<std::size_t>(i)];
  }

 protected:
  ListeValeurs() = default;
  ListeValeurs(const ListeValeurs&) = default;
  ListeValeurs(ListeValeurs&&) noexcept = default;
  ListeValeurs& operator=(const ListeValeurs&) = default;
  ListeValeurs& operator=(ListeValeurs&&) noexcept = default;
  ~ListeValeurs() = default;

  void verifier(int i) const {
    if (i < 0 || i >= Count()) erreurIndice(i, Count());
  }
  T GET_element(int i) const {
    verifier(i);
    return items_[static_cast<std::size_t>(i)];
  }
  // Overwrites element i, or appends past the end.
  void SET_element(int i, const T& valeur) {
    if (i >= Count()) {
      items_.push_back(valeur);
      return;
    }
    verifier(i);
    items_[static_cast<std::size_t>(i)] = valeur;
  }
  int ajouterValeur(const T& valeur) {
    items_.push_back(valeur);
    return Count() - 1;
  }
  // Inserts at p_indice, or appends past the end.
  void inserer(const T& valeur, int p_indice) {
    if (p_indice >= Count()) {
      items_.push_back(valeur);
      return;
    }
    verifier(p_indice);
    items_.insert(items_.begin() + p_indice, valeur);
  }
  void supprimer_element(int i) {
    verifier(i);
    items_.erase(items_.begin() + i);
  }
  void vider() { items_.clear(); }
  T premier() const { return GET_element(0); }
  T dernier() const { return GET_element(Count() - 1); }

  std::vector<T> items_;
};

// Shared storage and verbs of the lists of owned lists.
template <class L>
class ListeListes {
 public:
  int Count() const { return static_cast<int>(items_.size()); }

 protected:
  ListeListes() = default;
  ListeListes(const ListeListes& source) {
    items_.reserve(source.items_.size());
    for (const auto& l : source.items_) items_.push_back(std::make_unique<L>(*l));
  }
  ListeListes(ListeListes&&) noexcept = default;
  ListeListes& operator=(const ListeListes& source) {
    ListeListes copie(source);
    items_.swap(copie.items_);
    return *this;
  }
  ListeListes& operator=(ListeListes&&) noexcept = default;
  ~ListeListes() = default;

  void verifier(int i) const {
    if (i < 0 || i >= Count()) erreurIndice(i, Count());
  }
  static std::unique_ptr<L> nonNulle(std::unique_ptr<L> l) {
    if (!l) throw std::invalid_argument("A null list cannot be added to a list of lists");
    return l;
  }
  int ajouterListe(std::unique_ptr<L> l) {
    items_.push_back(nonNulle(std::move(l)));
    return Count() - 1;
  }
  L& liste(int i) {
    verifier(i);
    return *items_[static_cast<std::size_t>(i)];
  }
  const L& liste(int i) const {
    verifier(i);
    return *items_[static_cast<std::size_t>(i)];
  }
  // Replaces sub-list i (the old one is freed), or appends past the end.
  void remplacerListe(int i, std::unique_ptr<L> l) {
    l = nonNulle(std::move(l));
    if (i >= Count()) {
      items_.push_back(std::move(l));
      return;
    }
    verifier(i);
    items_[static_cast<std::size_t>(i)] = std::move(l);
  }
  void supprimerListe(int i) {
    verifier(i);
    items_.erase(items_.begin() + i);
  }
  void vider() { items_.clear(); }

  std::vector<std::unique_ptr<L>> items_;
};

}  // namespace kv_detail

// List of 32-bit integers.
class t_liste_entiers : public kv_detail::ListeValeurs<std::int32_t> {
 public:
  t_liste_entiers() = default;
  t_liste_entiers(const t_liste_entiers&) = default;  // copie
  t_liste_entiers(t_liste_entiers&&) noexcept = default;
  t_liste_entiers& operator=(const t_liste_entiers&) = default;
  t_liste_entiers& operator=(t_liste_entiers&&) noexcept = default;
  virtual ~t_liste_entiers() = default;

  using ListeValeurs::GET_element;
  using ListeValeurs::SET_element;
  using ListeValeurs::inserer;
  using ListeValeurs::supprimer_element;

  void ajouter(std::int32_t p_valeur) { ajouterValeur(p_valeur); }
  // Ascending or descending; equal values keep their order.
  void trier(bool p_ordreCroissant);
  bool existe(std::int32_t p_valeur) const;
};

// List of integers used as indices into another list.
class t_liste_indice : public t_liste_entiers {
 public:
  using ListeValeurs::vider;

  // Position of the first element equal to p_val; -1 when absent.
  int indice(std::int32_t p_val) const;
  // Scanning from the start, the position just before the first element
  // greater than p_val (for an ascending list: the last one not above it);
  // -1 when the first element is already greater or the list is empty.
  int indiceValInferieure(std::int32_t p_val) const;
  // Removes every element equal to p_val.
  void SupprimerValeur(std::int32_t p_val);
  // Sorts ascending and keeps one element of each value.
  void trierEtRetirerDoublon();
};

// Ragged integer matrix: one owned t_liste_entiers per row.
class t_Mat_entiers : public kv_detail::ListeListes<t_liste_entiers> {
 public:
  t_Mat_entiers() = default;
  t_Mat_entiers(const t_Mat_entiers&) = default;  // copie (deep)
  t_Mat_entiers(t_Mat_entiers&&) noexcept = default;
  t_Mat_entiers& operator=(const t_Mat_entiers&) = default;
  t_Mat_entiers& operator=(t_Mat_entiers&&) noexcept = default;

  using ListeListes::vider;

  // Appends a row holding the three integers.
  void AjouteTriplet(std::int32_t p_id1, std::int32_t p_id2, std::int32_t p_id3);
  // Takes the row (not null: std::invalid_argument) and appends it;
  // returns its index.
  int Add(std::unique_ptr<t_liste_entiers> p_ligne) { return ajouterListe(std::move(p_ligne)); }
  // Row i (std::out_of_range outside the matrix).
  const t_liste_entiers& GET_liste(int i) const { return liste(i); }
  std::int32_t GET_element(int p_ligne, int p_colonne) const;
  // Number of integers in row i_lig; 0 when the matrix has no rows.
  int GET_count(int i_lig) const;
  void supprimerLigne(int i_lig);

 private:
  friend class t_liste_Mat_entiers;
};

// List of owned integer matrices.
class t_liste_Mat_entiers : public kv_detail::ListeListes<t_Mat_entiers> {
 public:
  t_liste_Mat_entiers() = default;
  t_liste_Mat_entiers(const t_liste_Mat_entiers&) = default;  // copie (deep)
  t_liste_Mat_entiers(t_liste_Mat_entiers&&) noexcept = default;
  t_liste_Mat_entiers& operator=(const t_liste_Mat_entiers&) = default;
  t_liste_Mat_entiers& operator=(t_liste_Mat_entiers&&) noexcept = default;

  using ListeListes::vider;

  // Matrix i (std::out_of_range outside the list).
  t_Mat_entiers& GET_matrice(int i) { return liste(i); }
  const t_Mat_entiers& GET_matrice(int i) const { return liste(i); }
  // Row j of matrix i.
  t_liste_entiers& GET_ligne(int i, int j);
  const t_liste_entiers& GET_ligne(int i, int j) const;
  // Replaces row j of matrix i (or appends it past the matrix's end); past
  // the end of this list, appends a new matrix holding only that row.
  void SET_ligne(int i, int j, std::unique_ptr<t_liste_entiers> p_ligne);
  // Number of rows of matrix i.
  int GET_count(int i) const;
  void supprimer(int p_index) { supprimerListe(p_index); }
};

// List of singles.
class t_liste_reels : public kv_detail::ListeValeurs<float> {
 public:
  using ListeValeurs::GET_element;
  using ListeValeurs::SET_element;
  using ListeValeurs::inserer;
  using ListeValeurs::vider;

  // Appends; returns the new element's index.
  int Ajouter(float p_value) { return ajouterValeur(p_value); }
  // Removes element p_indice; a position outside the list is ignored.
  void supprime(int p_indice);
  void transfererFrom(const t_liste_reels& p_source) { items_ = p_source.items_; }
  // Same count and every pair differs by less than p_seuil (strictly).
  bool IsSimilar(const t_liste_reels& p_listeCompare, float p_seuil) const;

  // Largest value (the first of equal maxima); 0 for an empty list.
  float Get_Max() const;
  // Index of the first smallest value, stored in p_min; -1 and 0 when empty.
  int Get_IndiceMin(float& p_min) const;
  float Get_Min() const;
  // Sum divided by count; 0 for an empty list.
  float Get_Moyenne() const;
  // One pass from minimum 1e10 and maximum -1e10: an empty list gives those
  // two and a mean of 0.
  void Get_MinMaxAvg(float& p_min, float& p_max, float& p_avg) const;
  // Minimum and maximum starting from the first value; 0 and 0 when empty.
  void RetourneMinMax(float& p_min, float& p_max) const;
  void Div_scalaire(float p_Divisor);
  void Mult_Scalaire(float p_Scalaire);
  void Add_Scalaire(float p_Scalaire);

  // Writes "<p_NomFic>.TXT": every value as "%9.4f" followed by four
  // spaces, on one line without line end. Throws std::invalid_argument for a
  // value that is not finite, std::runtime_error when the file cannot be
  // written.
  void Editer(const std::filesystem::path& p_NomFic) const;

  // For an ascending list: the segment [p_indexInf, p_indexInf + 1] where
  // p_val falls and its position p_ratio along it (below 0 or above 1 outside
  // the list's range). An empty list gives -1 and 0, a single value -1 and 0.
  void TrouveIndex(float p_val, int& p_indexInf, float& p_ratio) const;
};

// List of owned single lists.
class t_liste_liste_reels : public kv_detail::ListeListes<t_liste_reels> {
 public:
  t_liste_liste_reels() = default;
  t_liste_liste_reels(const t_liste_liste_reels&) = delete;
  t_liste_liste_reels(t_liste_liste_reels&&) noexcept = default;
  t_liste_liste_reels& operator=(const t_liste_liste_reels&) = delete;
  t_liste_liste_reels& operator=(t_liste_liste_reels&&) noexcept = default;

  using ListeListes::vider;

  // Takes ownership; returns the index. Throws std::invalid_argument on null.
  int ajouter(std::unique_ptr<t_liste_reels> p_liste) { return ajouterListe(std::move(p_liste)); }
  t_liste_reels& GET_liste(int i) { return liste(i); }
  const t_liste_reels& GET_liste(int i) const { return liste(i); }
  void supprimer(int p_index) { supprimerListe(p_index); }
};

// List of booleans.
class t_liste_Boolean : public kv_detail::ListeValeurs<bool> {
 public:
  using ListeValeurs::GET_element;
  using ListeValeurs::SET_element;
  using ListeValeurs::inserer;
  using ListeValeurs::vider;

  void ajouter(bool p_valeur) { ajouterValeur(p_valeur); }
  void supprime(int p_indice) { supprimer_element(p_indice); }
  void transfererFrom(const t_liste_Boolean& p_source) { items_ = p_source.items_; }
  // Same count and equal values.
  bool IsSimilar(const t_liste_Boolean& p_listeCompare) const { return items_ == p_listeCompare.items_; }
  // Conjunction / disjunction of all elements; false for an empty list.
  bool AndValue() const;
  bool OrValue() const;
};

// List of owned boolean lists.
class t_liste_liste_Boolean : public kv_detail::ListeListes<t_liste_Boolean> {
 public:
  t_liste_liste_Boolean() = default;
  t_liste_liste_Boolean(const t_liste_liste_Boolean&) = default;  // copie (deep)
  t_liste_liste_Boolean(t_liste_liste_Boolean&&) noexcept = default;
  t_liste_liste_Boolean& operator=(const t_liste_liste_Boolean&) = default;
  t_liste_liste_Boolean& operator=(t_liste_liste_Boolean&&) noexcept = default;

  using ListeListes::vider;

  // Takes ownership. Throws std::invalid_argument on null.
  void ajouter(std::unique_ptr<t_liste_Boolean> p_liste) { ajouterListe(std::move(p_liste)); }
  t_liste_Boolean& GET_liste(int i) { return liste(i); }
  const t_liste_Boolean& GET_liste(int i) const { return liste(i); }
  bool GET_element(int i, int j) const { return liste(i).GET_element(j); }
  // Replaces sub-list i (freeing the old one), or appends past the end.
  void SET_liste(int i, std::unique_ptr<t_liste_Boolean> p_liste) { remplacerListe(i, std::move(p_liste)); }
  void SET_element(int i, int j, bool p_valeur) { liste(i).SET_element(j, p_valeur); }
  void supprime(int p_indice) { supprimerListe(p_indice); }
};

// List of platform colours, read through operator[] or iteration.
class t_liste_Color : public kv_detail::ListeValeurs<TColor> {
 public:
  using ListeValeurs::vider;

  int ajouter(TColor p_value) { return ajouterValeur(p_value); }
  void supprime(int p_indice) { supprimer_element(p_indice); }
};

// List of RGB colours.
class t_liste_CoulRGB : public kv_detail::ListeValeurs<t_coulRGB> {
 public:
  using ListeValeurs::GET_element;
  using ListeValeurs::vider;

  int ajouter(const t_coulRGB& p_value) { return ajouterValeur(p_value); }
  void supprime(int p_indice) { supprimer_element(p_indice); }
};

// List of 64-bit integers (not copyable).
class t_liste_int64 : public kv_detail::ListeValeurs<std::int64_t> {
 public:
  t_liste_int64() = default;
  t_liste_int64(const t_liste_int64&) = delete;
  t_liste_int64(t_liste_int64&&) noexcept = default;
  t_liste_int64& operator=(const t_liste_int64&) = delete;
  t_liste_int64& operator=(t_liste_int64&&) noexcept = default;

  using ListeValeurs::GET_element;
  using ListeValeurs::supprimer_element;
  using ListeValeurs::vider;

  void ajouter(std::int64_t p_valeur) { ajouterValeur(p_valeur); }
};

// List of owned index lists.
class t_liste_liste_indice : public kv_detail::ListeListes<t_liste_indice> {
 public:
  t_liste_liste_indice() = default;
  t_liste_liste_indice(const t_liste_liste_indice&) = default;  // copie (deep)
  t_liste_liste_indice(t_liste_liste_indice&&) noexcept = default;
  t_liste_liste_indice& operator=(const t_liste_liste_indice&) = default;
  t_liste_liste_indice& operator=(t_liste_liste_indice&&) noexcept = default;

  using ListeListes::vider;

  // Takes ownership. Throws std::invalid_argument on null.
  void ajouter(std::unique_ptr<t_liste_indice> p_liste) { ajouterListe(std::move(p_liste)); }
  t_liste_indice& GET_liste(int i) { return liste(i); }
  const t_liste_indice& GET_liste(int i) const { return liste(i); }
  void supprimer_liste(int p_indice) { supprimerListe(p_indice); }
};

// List of 2D points; base of t_polygone_2d, which caches measures of its
// points. Every operation that changes the points calls the virtual
// `invalider` afterwards (transfererFrom through the `vider` it starts with),
// so a derived class never reads a stale cache. Points are read-only through
// operator[] and iteration; they change only through the operations below.
class t_liste_vect2 : public kv_detail::ListeValeurs<t_vect2> {
 public:
  t_liste_vect2() = default;
  // copie
  t_liste_vect2(const t_liste_vect2& p_source);
  t_liste_vect2(t_liste_vect2&&) noexcept = default;
  // Same as transfererFrom.
  t_liste_vect2& operator=(const t_liste_vect2& p_source);
  virtual ~t_liste_vect2() = default;

  // Hook by which derived classes drop their caches; nothing here.
  virtual void invalider();
  // Empties the list (vider), then appends copies of the source's points.
  virtual void transfererFrom(const t_liste_vect2& p_source);
  virtual void vider();
  virtual t_vect2 dernier() const;

  using ListeValeurs::GET_element;
  using ListeValeurs::premier;

  // Appends; returns the new point's index.
  int Ajouter(const t_vect2& p_point);
  void inserer(const t_vect2& p_valeur, int p_indice);
  void SET_element(int i, const t_vect2& p_valeur);
  void supprimer_element(int i);
  // Same count and both coordinates of every pair differ by less than
  // p_seuil (strictly).
  bool IsSimilar(const t_liste_vect2& p_listeCompare, float p_seuil) const;

  void inverser();
  // Drops every point (ownership of elements never leaves a value list, so
  // this is an emptying that keeps no cell alive).
  void viderSansDetruire();
  // Sorts by x, ascending or descending; p_indice is not used.
  void trier(int p_indice, bool p_ordreCroissant);
  // Orders the points along the direction from the first point to the
  // second, applying the same exchanges to p_indices, which must hold at
  // least Count() entries (std::invalid_argument otherwise).
  void trierPointsAlignes(t_liste_indice& p_indices);
  // Every y becomes 2 * p_hauteurY - y.
  void SymetrieAxeX(float p_hauteurY);
  // Smallest and largest x and y; all four 0 for an empty list.
  void GetRange(float& p_minX, float& p_maxX, float& p_minY, float& p_maxY) const;
  // Nearest vertex (lowest position on ties), the last point left out unless
  // p_compareDernierPoint; -1 for an empty list, 0 when nothing is examined.
  int Rechercher_indice_point_le_plus_proche(const t_vect2& p_point, bool p_compareDernierPoint) const;
  // Nearest point among the nearest vertex and the feet of the perpendicular
  // on its two segments; (0, 0) for an empty list.
  t_vect2 CoordPointLePlusProcheProjete(const t_vect2& p_point) const;

  // Minimal DXF polyline at z = 0, CRLF line ends, replacing the file.
  // Throws std::invalid_argument for an empty list or a coordinate that is
  // not finite (the file is then left alone), std::runtime_error when
  // writing fails.
  void EcrireDansFichierDXF(const std::filesystem::path& p_nomFichier, bool p_highAccuracy) const;
  // Appends one "x<TAB>y<TAB>0.0" line per point, then an empty line.
  // Throws std::invalid_argument for a coordinate that is not finite.
  void AddToXYZStringList(std::vector<std::string>& p_strings) const;
  // Saves those lines with CRLF line ends, replacing the file.
  void SaveToXYZFile(const std::filesystem::path& p_filename) const;
};

// List of 3D points; base of t_polygone_3d.
class t_liste_vect3 : public kv_detail::ListeValeurs<t_vect3> {
 public:
  t_liste_vect3() = default;
  t_liste_vect3(const t_liste_vect3&) = default;  // copie
  t_liste_vect3(t_liste_vect3&&) noexcept = default;
  // Same as transfererFrom.
  t_liste_vect3& operator=(const t_liste_vect3& p_source);
  virtual ~t_liste_vect3() = default;

  // Keeps about p_nbPointsSouhaites points (at most that many), in reverse
  // order: see indicesSousEchantillonnage. Unchanged when Count() - 2 <
  // p_nbPointsSouhaites. Throws std::invalid_argument when
  // p_nbPointsSouhaites < 1.
  virtual void sousEchantilloner(int p_nbPointsSouhaites);
  virtual void vider();
  virtual t_vect3 dernier() const;
  // Empties the list (vider), then appends copies of the source's points.
  virtual void transfererFrom(const t_liste_vect3& p_source);

  using ListeValeurs::GET_element;
  using ListeValeurs::SET_element;
  using ListeValeurs::inserer;
  using ListeValeurs::supprimer_element;
  using ListeValeurs::premier;

  void ajouter(const t_vect3& p_valeur) { ajouterValeur(p_valeur); }
  // Same count and every coordinate of every pair differs by less than
  // p_seuil (strictly).
  bool IsSimilar(const t_liste_vect3& p_listeCompare, float p_seuil) const;

  void inverser();
  // Plane view: mode 0 gives (x, y), 1 gives (x, z), 2 gives (y, z); any
  // other mode throws std::invalid_argument.
  t_liste_vect2 CreerListe2d(int p_mode) const;
  // p_mode >= 0: the plane view CreerListe2d(p_mode) as a 2D polyline;
  // p_mode < 0: a 3D polyline. Same errors as the 2D writer.
  void EcrireDansFichierDXF(const std::filesystem::path& p_nomFichier, int p_mode, bool p_highAccuracy) const;
  // Appends one "x<TAB>y<TAB>z" line per point, then an empty line.
  void AddToXYZStringList(std::vector<std::string>& p_strings) const;
  void SaveToXYZFile(const std::filesystem::path& p_filename) const;
  // Componentwise minimum and maximum and true; (0, 0, 0) twice and false
  // for an empty list.
  bool GetRange(t_vect3& p_min, t_vect3& p_max) const;
  void Scale(float p_scale);
  // (x, y, z) becomes (-x, z, y).
  void TransformZtoY();
};

// Indices of the points that sousEchantilloner keeps, ascending and ending
// with Count() - 1; empty when Count() - 2 < m. Throws std::invalid_argument
// when m < 1.
t_liste_indice indicesSousEchantillonnage(const t_liste_vect3& p_liste, int m);

// Sorts the indices (ascending or descending), then rotates them so that they
// start at the first value not below a (ascending) or not above a
// (descending) and continue cyclically.
void trierIndicesDepuis(t_liste_indice& p_indices, std::int32_t a, bool p_ordreCroissant);
