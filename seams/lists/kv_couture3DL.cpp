#include "seams/lists/kv_couture3DL.h"

#include "geometry/vectors/VectorMath.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace {

// Curve kind of every guide: a polar spline.
constexpr int kCourbeSpolaire = 3;

std::unique_ptr<t_couture> nouveauGuide(t_interfaceNoeudZone* p_parent, const t_res_idpoly& p_res_idpoly,
                                        bool p_ContourNonFlatZone) {
  auto guide = std::make_unique<t_couture>(p_parent, p_res_idpoly, 0.0f, kCourbeSpolaire, t_dispoContraintes{},
                                           false, p_ContourNonFlatZone, false, 0);
  // A straight guide to start with: the middle pole halfway between the ends,
  // then a pole added at the active point, where the user drags the guide.
  t_courbe& courbe = guide->courbe();
  t_vect2 debut;
  t_vect2 fin;
  courbe.Posi_PointControle(0, debut);
  courbe.Posi_PointControle(2, fin);
  courbe.Depl_PointControle(1, milieu2d(debut, fin));
  courbe.diviser(courbe.temps_actif());
  guide->invalider();
  return guide;
}

}  // namespace

t_couture3DL::t_couture3DL(t_interfaceNoeudZone* p_parent, const t_res_idpoly& p_res_idpoly, int /*p_type_courbe*/,
                           bool p_ContourNonFlatZone)
    : f_couture1(nouveauGuide(p_parent, p_res_idpoly, p_ContourNonFlatZone)),
      f_couture2(nouveauGuide(p_parent, p_res_idpoly, p_ContourNonFlatZone)) {}

t_couture3DL::t_couture3DL(const t_couture3DL& p_couture3DL)
    : f_couture1(p_couture3DL.f_couture1->get_copie()),
      f_couture2(p_couture3DL.f_couture2->get_copie()),
      f_NbCouturesEntre(p_couture3DL.f_NbCouturesEntre) {}

t_liste_coutures3DL::t_liste_coutures3DL(const t_liste_coutures3DL& p_liste_coutures3DL) {
  f_groupes.reserve(p_liste_coutures3DL.f_groupes.size());
  for (const auto& g : p_liste_coutures3DL.f_groupes) f_groupes.push_back(std::make_unique<t_couture3DL>(*g));
}

void t_liste_coutures3DL::verifier(int p_index) const {
  if (p_index < 0 || p_index >= Count()) {
    throw std::out_of_range("3DL group index " + std::to_string(p_index) + " outside a list of " +
                            std::to_string(Count()));
  }
}

t_couture3DL& t_liste_coutures3DL::GetCouture3DL(int p_index) const {
  verifier(p_index);
  return *f_groupes[static_cast<std::size_t>(p_index)];
}

void t_liste_coutures3DL::ajouter(std::unique_ptr<t_couture3DL> p_couture3DL) {
  if (!p_couture3DL) throw std::invalid_argument("A 3DL group list cannot hold a null group");
  f_groupes.push_back(std::move(p_couture3DL));
}

void t_liste_coutures3DL::Supprimer(int p_indice) { extraire(p_indice); }

std::unique_ptr<t_couture3DL> t_liste_coutures3DL::extraire(int p_indice) {
  verifier(p_indice);
  auto groupe = std::move(f_groupes[static_cast<std::size_t>(p_indice)]);
  f_groupes.erase(f_groupes.begin() + p_indice);
  return groupe;
}

int t_liste_coutures3DL::indice(const t_couture3DL* p_couture3DL) const {
  for (int i = 0; i < Count(); ++i) {
    if (f_groupes[static_cast<std::size_t>(i)].get() == p_couture3DL) return i;
  }
  return -1;
}

void t_liste_coutures3DL::vider() {
  while (!f_groupes.empty()) f_groupes.pop_back();
}
