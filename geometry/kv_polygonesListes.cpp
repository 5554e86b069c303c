/*
 * Applies copying, joining, simplifying and limiting to whole lists of polylines, mostly by
 * looping over the items and leaving the geometry to each polyline. The lists own their items
 * through unique_ptr, so adding an item means handing over a new object, and emptying a list
 * without destruction means handing the pointers out.
 */
#include "geometry/kv_polygonesListes.h"

#include <stdexcept>

namespace {

// Runs before remplacerListe, so a null pointer throws while the list is still unchanged.
template <class P>
std::unique_ptr<P> polyligneNonNulle(std::unique_ptr<P> p_poly) {
  if (!p_poly) throw std::invalid_argument("A null polyline cannot be put in a list of polylines");
  return p_poly;
}

}  // namespace

// ---------------------------------------------------------------------------
// 2D polylines

void t_liste_polygone_2d::CopyFrom(const t_liste_polygone_2d& p_source) {
  if (this == &p_source) return;
  while (Count() > p_source.Count()) supprimer(Count() - 1);
  while (Count() < p_source.Count()) ajouterListe(std::make_unique<t_polygone_2d>());
  // The loops above made both counts equal, so index i exists in both lists.
  for (int i = 0; i < Count(); ++i) liste(i).transfererFrom(p_source.liste(i));
}

void t_liste_polygone_2d::SET_element(int i, std::unique_ptr<t_polygone_2d> p_poly) {
  remplacerListe(i, polyligneNonNulle(std::move(p_poly)));
}

void t_liste_polygone_2d::concatener(const t_liste_polygone_2d& p_liste_polygone_2d) {
  // Counted first: the argument may be this list.
  const int n = p_liste_polygone_2d.Count();
  for (int i = 0; i < n; ++i) ajouterListe(std::make_unique<t_polygone_2d>(p_liste_polygone_2d.liste(i)));
}

void t_liste_polygone_2d::discretiser(float p_longueur_max) {
  for (auto& p : items_) p->discretiser(p_longueur_max);
}

void t_liste_polygone_2d::OptimiserNombrePts(float p_seuilDistance, float p_seuilAngle) {
  for (auto& p : items_) p->OptimiserNombrePts(p_seuilDistance, p_seuilAngle, nullptr, true);
}

// ---------------------------------------------------------------------------
// 3D polylines

void t_liste_polygone_3d::SET_element(int i, std::unique_ptr<t_polygone_3d> p_poly) {
  remplacerListe(i, polyligneNonNulle(std::move(p_poly)));
}

std::vector<std::unique_ptr<t_polygone_3d>> t_liste_polygone_3d::viderSansDetruire() {
  std::vector<std::unique_ptr<t_polygone_3d>> rendus;
  // The swap leaves this list empty and passes ownership to the caller without destroying a
  // polyline.
  rendus.swap(items_);
  return rendus;
}

void t_liste_polygone_3d::LimiterPolygones(float p_seuil) {
  // Going from the last item down, each one is limited by the earlier ones while those are still
  // unmodified. With three items the pairs are (2,1), (2,0), (1,0), and item 0 is never altered.
  for (int i = Count() - 1; i >= 1; --i) {
    for (int j = i - 1; j >= 0; --j) liste(i).LimiterPolyALimite(liste(j), p_seuil);
  }
}

void t_liste_polygone_3d::LimiterPolygones(const t_liste_polygone_3d& p_limite, float p_seuil) {
  for (int i = 0; i < Count(); ++i) {
    for (int j = 0; j < p_limite.Count(); ++j) liste(i).LimiterPolyALimite(p_limite.liste(j), p_seuil);
  }
}
