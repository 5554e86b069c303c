#pragma once
// Zone outline modifications, as far as the zone tree needs them now: a
// modification with its depth curve, flag and mode, and the owning list a
// zone keeps. The record and the modified outline come later.
//
// Ownership: a modification owns its curve; the list owns its
// modifications. Copies are deep.

#include "geometry/curves/kv_Courbe.h"
#include "geometry/curves/kv_CourbeBezier.h"
#include "geometry/curves/kv_CourbeCubik.h"
#include "geometry/curves/kv_CourbeParabole.h"
#include "geometry/curves/kv_CourbePolaire.h"

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

class t_modifContour {
 public:
  // create: an inactive modification between battens (mode 0) whose curve
  // of the given kind runs from (0, 0, 0) to (1, 0, 0) along (0, 1, 0).
  t_modifContour(const void* p_parent, t_type_courbe p_type_courbe) : f_parent(p_parent) {
    const t_vect3 a{0, 0, 0}, b{1, 0, 0}, dir{0, 1, 0};
    switch (p_type_courbe) {
      case t_type_courbe::cubik:
        f_courbe = std::make_unique<t_courbe_cubik>(a, b, dir);
        break;
      case t_type_courbe::bezier:
        f_courbe = std::make_unique<t_courbe_bezier>(a, b, dir);
        break;
      case t_type_courbe::spolaire:
        f_courbe = std::make_unique<t_courbe_spolaire>(a, b, dir);
        break;
      default:
        f_courbe = std::make_unique<t_courbe_parabolik>(a, b, dir);
    }
  }
  // copie: same owner, flag and mode, a copy of the curve.
  t_modifContour(const t_modifContour& p_modifContour)
      : f_parent(p_modifContour.f_parent),
        f_courbe(p_modifContour.f_courbe->get_copy()),
        f_active(p_modifContour.f_active),
        f_modeModifContour(p_modifContour.f_modeModifContour) {}
  t_modifContour& operator=(const t_modifContour&) = delete;
  virtual ~t_modifContour() = default;

  virtual std::unique_ptr<t_modifContour> get_copie() const { return std::make_unique<t_modifContour>(*this); }
  // Drops the curve's cached geometry.
  virtual void invalider() { f_courbe->invalider_courbe(); }

  const void* Parent() const { return f_parent; }
  t_courbe& courbe() const { return *f_courbe; }
  bool Active() const { return f_active; }
  void SetActive(bool p_value) {
    f_active = p_value;
    invalider();
  }
  int ModeModifContour() const { return f_modeModifContour; }
  void SetModeModifContour(int p_value) {
    f_modeModifContour = p_value;
    invalider();
  }

 private:
  const void* f_parent;
  std::unique_ptr<t_courbe> f_courbe;
  bool f_active = false;
  int f_modeModifContour = 0;
};

class t_liste_modifContour {
 public:
  t_liste_modifContour() = default;
  t_liste_modifContour(const t_liste_modifContour& p_source) {
    for (const auto& m : p_source.f_modifs) f_modifs.push_back(m->get_copie());
  }
  t_liste_modifContour& operator=(const t_liste_modifContour&) = delete;
  t_liste_modifContour(t_liste_modifContour&&) noexcept = default;
  t_liste_modifContour& operator=(t_liste_modifContour&&) noexcept = default;

  int Count() const { return static_cast<int>(f_modifs.size()); }
  // std::out_of_range outside the list.
  t_modifContour& GetModifContour(int p_index) const { return *f_modifs.at(static_cast<std::size_t>(verifier(p_index))); }
  void ajouter(std::unique_ptr<t_modifContour> p_modif) { f_modifs.push_back(std::move(p_modif)); }
  // Inserts at the index, appends past the end.
  void inserer(int p_index, std::unique_ptr<t_modifContour> p_modif) {
    if (p_index >= Count()) {
      ajouter(std::move(p_modif));
      return;
    }
    f_modifs.insert(f_modifs.begin() + verifier(p_index), std::move(p_modif));
  }
  void supprimer(int p_index) { f_modifs.erase(f_modifs.begin() + verifier(p_index)); }
  void vider() {
    while (!f_modifs.empty()) f_modifs.pop_back();
  }
  void invalider() {
    for (auto& m : f_modifs) m->invalider();
  }

 private:
  int verifier(int p_index) const {
    if (p_index < 0 || p_index >= Count()) throw std::out_of_range("Outline modification index outside the list");
    return p_index;
  }

  std::vector<std::unique_ptr<t_modifContour>> f_modifs;
};
