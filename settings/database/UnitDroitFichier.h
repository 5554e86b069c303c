#pragma once
// A user's right on a file of the sail database, and the owned list of them
// that a file set carries. Plain in-memory records: nothing here touches the
// database.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace droit_detail {

// The verbs shared by the owned lists of the sail-database records: each
// element lives in its own heap cell that the list owns; an index outside
// the list is ignored by supprimer and gives nullptr from Items.
template <class T>
class ListePossedee {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  T* Items(int p_indice) { return dedans(p_indice) ? items_[static_cast<std::size_t>(p_indice)].get() : nullptr; }
  const T* Items(int p_indice) const {
    return dedans(p_indice) ? items_[static_cast<std::size_t>(p_indice)].get() : nullptr;
  }

  // Appends; the list takes ownership. Throws std::invalid_argument for null.
  T& ajouter(std::unique_ptr<T> p_element) {
    if (!p_element) throw std::invalid_argument("A null element cannot be added to a list");
    items_.push_back(std::move(p_element));
    return *items_.back();
  }
  // Frees and removes the element; outside the list: nothing.
  void supprimer(int p_indice) {
    if (dedans(p_indice)) items_.erase(items_.begin() + p_indice);
  }
  // Frees and removes every element, first element first.
  void vider() {
    std::vector<std::unique_ptr<T>> anciens = std::move(items_);
    items_.clear();
    for (auto& e : anciens) e.reset();
  }

 protected:
  ListePossedee() = default;
  ListePossedee(ListePossedee&&) noexcept = default;
  ListePossedee& operator=(ListePossedee&&) noexcept = default;
  ~ListePossedee() { vider(); }

  bool dedans(int i) const { return i >= 0 && i < Count(); }

  std::vector<std::unique_ptr<T>> items_;
};

}  // namespace droit_detail

// One user's right on one file. Both identifiers are 0 after creation.
// Copying (copie) copies both fields.
class T_DroitFichier {
 public:
  std::int32_t f_idDroit = 0;  // the right's identifier
  std::int32_t f_idUser = 0;   // the user's identifier

  void CopyFrom(const T_DroitFichier& p_source) { *this = p_source; }
  // Both identifiers 0.
  void Raz() { *this = T_DroitFichier(); }
};

// Owned list of rights. Copying copies every right.
class T_ListDroitsFichier : public droit_detail::ListePossedee<T_DroitFichier> {
 public:
  T_ListDroitsFichier() = default;
  T_ListDroitsFichier(const T_ListDroitsFichier& p_source);
  T_ListDroitsFichier& operator=(const T_ListDroitsFichier& p_source);
  T_ListDroitsFichier(T_ListDroitsFichier&&) noexcept = default;
  T_ListDroitsFichier& operator=(T_ListDroitsFichier&&) noexcept = default;
  ~T_ListDroitsFichier() = default;

  // vider, then a copy of every right of p_source; a list copied onto itself
  // stays as it is.
  void CopyFrom(const T_ListDroitsFichier& p_source);
  // A new list holding a copy of every right.
  std::unique_ptr<T_ListDroitsFichier> copie() const;

  // For each right: " idUser :", the user, " id Droit :", the right and a
  // CR, all concatenated.
  std::string toString() const;
  // The rights take no part in searches: always "".
  std::string toSQL() const { return {}; }
  // Does nothing.
  void Raz() {}
};
