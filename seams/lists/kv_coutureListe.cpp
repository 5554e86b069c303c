/*
 * Keeps a zone's seams in order and owns them, passing whole-list operations on to each seam in
 * turn. Seams come in and go out as unique_ptr, so ownership is visible at each call, and null is
 * refused on entry because the loops dereference without a test. Index checks go through verifier,
 * except that setting or inserting past the end appends. Sorting takes the seams out, orders them
 * by a height read from their projections, and puts them back.
 */
#include "seams/lists/kv_coutureListe.h"

#include "geometry/vectors/VectorMath.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

// Sort key of a seam: a point of its projected polyline, (0, 0) when empty.
using t_cleHauteur = float (*)(const t_polygone_2d&);

float hauteurDebut(const t_polygone_2d& p) { return p.Count() == 0 ? 0.0f : p[0].y; }

float hauteurMilieu(const t_polygone_2d& p) {
  if (p.Count() == 0) return 0.0f;
  // This is the midpoint of the straight line between the ends, not the point halfway along the
  // seam: ends at heights 1 and 5 give 3 whatever the seam does in between.
  return milieu2d(p[0], p[p.Count() - 1]).y;
}

void trierParCle(std::vector<std::unique_ptr<t_couture>>& p_coutures, t_cleHauteur p_cle) {
  // The keys are read once: reading a projection may build it.
  std::vector<std::pair<float, std::unique_ptr<t_couture>>> cles;
  cles.reserve(p_coutures.size());
  for (auto& c : p_coutures) {
    const float y = p_cle(c->Getpolygone2d_projection());
    // From here until the last loop puts them back, the seams are held by cles and the list's own
    // slots are empty.
    cles.emplace_back(y, std::move(c));
  }
  // Only the heights are compared; comparing whole pairs would settle equal heights by the seams'
  // addresses.
  std::sort(cles.begin(), cles.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < cles.size(); ++i) p_coutures[i] = std::move(cles[i].second);
}

}  // namespace

t_liste_coutures::t_liste_coutures(const t_liste_coutures& p_liste_coutures) {
  f_coutures.reserve(p_liste_coutures.f_coutures.size());
  for (const auto& c : p_liste_coutures.f_coutures) f_coutures.push_back(c->get_copie());
}

t_liste_coutures& t_liste_coutures::operator=(t_liste_coutures&& p_autre) noexcept {
  // Without this test, assigning a list to itself would free its seams before moving them. Calling
  // vider first keeps the last-first order of destruction for the old seams.
  if (this != &p_autre) {
    vider();
    f_coutures = std::move(p_autre.f_coutures);
  }
  return *this;
}

std::unique_ptr<t_couture> t_liste_coutures::nonNulle(std::unique_ptr<t_couture> p_couture) {
  if (!p_couture) throw std::invalid_argument("A seam list cannot hold a null seam");
  return p_couture;
}

void t_liste_coutures::verifier(int p_index) const {
  if (p_index < 0 || p_index >= Count()) {
    throw std::out_of_range("Seam index " + std::to_string(p_index) + " outside a list of " +
                            std::to_string(Count()));
  }
}

t_couture& t_liste_coutures::GetCouture(int p_index) const {
  verifier(p_index);
  return *f_coutures[static_cast<std::size_t>(p_index)];
}

std::unique_ptr<t_couture> t_liste_coutures::SetCouture(int p_index, std::unique_ptr<t_couture> p_couture) {
  // Null is refused before the index is looked at. With three seams, index 3 or 7 both append at
  // position 3, while a negative index falls through to verifier, which throws; the rejected seam
  // is then freed with the parameter that owns it.
  p_couture = nonNulle(std::move(p_couture));
  if (p_index >= Count()) {
    f_coutures.push_back(std::move(p_couture));
    return nullptr;
  }
  verifier(p_index);
  // After the swap p_couture holds the seam that was displaced, and the caller receives it.
  std::swap(f_coutures[static_cast<std::size_t>(p_index)], p_couture);
  return p_couture;
}

void t_liste_coutures::ajouter(std::unique_ptr<t_couture> p_couture) {
  f_coutures.push_back(nonNulle(std::move(p_couture)));
}

void t_liste_coutures::inserer(int p_index, std::unique_ptr<t_couture> p_couture) {
  p_couture = nonNulle(std::move(p_couture));
  if (p_index >= Count()) {
    f_coutures.push_back(std::move(p_couture));
    return;
  }
  verifier(p_index);
  // The seams from p_index on move up by one: X inserted at 1 in A, B gives A, X, B.
  f_coutures.insert(f_coutures.begin() + p_index, std::move(p_couture));
}

void t_liste_coutures::supprimerCouture(int p_index) { extraire(p_index); }

std::unique_ptr<t_couture> t_liste_coutures::extraire(int p_index) {
  verifier(p_index);
  auto couture = std::move(f_coutures[static_cast<std::size_t>(p_index)]);
  f_coutures.erase(f_coutures.begin() + p_index);
  return couture;
}

int t_liste_coutures::indice(const t_couture* p_couture) const {
  if (p_couture == nullptr) return -1;
  // From the last: a zone empties its list from the end, and a seam is in
  // it once.
  for (int i = Count() - 1; i >= 0; --i) {
    if (f_coutures[static_cast<std::size_t>(i)].get() == p_couture) return i;
  }
  return -1;
}

void t_liste_coutures::vider() {
  while (!f_coutures.empty()) f_coutures.pop_back();
}

std::vector<std::unique_ptr<t_couture>> t_liste_coutures::viderSansDetruire() {
  std::vector<std::unique_ptr<t_couture>> coutures = std::move(f_coutures);
  // This frees nothing, since the seams went with the moved vector; it makes sure the list is
  // empty and ready for use.
  f_coutures.clear();
  return coutures;
}

void t_liste_coutures::invalider(const t_couture* p_elementModifie) {
  if (p_elementModifie == nullptr) {
    for (auto& c : f_coutures) c->invalider();
    return;
  }
  // The seam is looked up because the pointer given is const and may belong to another list; one
  // that is not held here is ignored.
  if (const int i = indice(p_elementModifie); i >= 0) f_coutures[static_cast<std::size_t>(i)]->invalider();
}

void t_liste_coutures::reconstruire(t_contour_zone& p_contour_zone) {
  for (auto& c : f_coutures) c->reconstruire(p_contour_zone);
}

void t_liste_coutures::reconstruireSelonContraintes(t_contour_zone& p_contour_zone) {
  for (auto& c : f_coutures) c->reconstruireSelonContraintes(p_contour_zone);
}

void t_liste_coutures::ToutHomothetic() {
  for (auto& c : f_coutures) c->ToutHomothetic();
}

void t_liste_coutures::trierParHauteurDebutCoutureDansVoile() { trierParCle(f_coutures, hauteurDebut); }

void t_liste_coutures::trierParHauteurMilieuCoutureDansVoile() { trierParCle(f_coutures, hauteurMilieu); }
