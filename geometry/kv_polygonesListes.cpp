#include "geometry/kv_polygonesListes.h"

void t_liste_polygone_2d::CopyFrom(const t_liste_polygone_2d& p_source) {
  if (this == &p_source) return;
  while (Count() > p_source.Count()) supprimer(Count() - 1);
  while (Count() < p_source.Count()) Ajouter(std::make_unique<t_polygone_2d>());
  for (int i = 0; i < Count(); ++i) liste(i).transfererFrom(p_source.liste(i));
}
