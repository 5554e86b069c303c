/*
 * Turns two polylines into a two-line mesh, develops that mesh as a single job, and reads the flat
 * image of B off the outline of the resulting panel. The mesh builder numbers A's nodes and then
 * B's with one running index, so the references in each line match the order in which the nodes
 * enter the mesh. The two grain ends tie the steps together: they are B's first and last nodes,
 * and the outline walk starts at one and stops at the other.
 */
#include "seams/devlists/kv_BandeEntrePolylignes.h"

#include "geometry/vectors/VectorMath.h"

#include <memory>
#include <stdexcept>

void ajouterNoeudCouture(t_3dAdevelopper& p_maillage, const t_vect3& p_point, t_liste_Infopoint& p_ligne,
                         std::int32_t& pv_indice, std::int32_t p_mode, std::int32_t p_type) {
  p_maillage.Ajouter_Noeud_coutures(p_point);
  p_ligne.Ajouter_element(pv_indice, p_type, p_mode, 0.0f, 0.0f);
  ++pv_indice;
}

std::unique_ptr<t_3dAdevelopper> maillageEntreDeuxPolylignes(const t_polygone_3d& p_polyA,
                                                             const t_polygone_3d& p_polyB) {
  if (p_polyA.Count() != p_polyB.Count() || p_polyA.Count() < 2) {
    throw std::invalid_argument("A strip needs two polylines of the same length, of two points or more");
  }
  auto m = std::make_unique<t_3dAdevelopper>();
  std::int32_t indice = 0;
  auto ligneA = std::make_unique<t_liste_Infopoint>();
  for (const t_vect3& p : p_polyA) ajouterNoeudCouture(*m, p, *ligneA, indice, kModeSimple, kTipeContour);
  auto ligneB = std::make_unique<t_liste_Infopoint>();
  // With four points per line, A takes nodes 0 to 3 and B nodes 4 to 7: premierB is 4 here, and
  // indice - 1 is 7 after the loop, which are the two grain ends below.
  const std::int32_t premierB = indice;
  for (const t_vect3& p : p_polyB) ajouterNoeudCouture(*m, p, *ligneB, indice, kModeSimple, kTipeContour);
  // The grain runs along B, from its first node to its last.
  m->info_indiceNoeudDroitFil().ajouter(premierB);
  m->info_indiceNoeudDroitFil().ajouter(indice - 1);
  m->info_typeNoeudDroitFil().ajouter(kNoeudCouture);
  m->info_typeNoeudDroitFil().ajouter(kNoeudCouture);
  m->info_categorieDroitFil().ajouter(0);
  m->info_OffsetAngleDroitFil().Ajouter(0.0f);
  m->Ajouter_Maille_coutures(std::move(ligneA));
  m->Ajouter_Maille_coutures(std::move(ligneB));
  m->ajout_infozones(2);
  return m;
}

void developperBandeEntreDeuxPolylignes(const t_polygone_3d& p_polyB, const t_polygone_3d& p_polyA,
                                        t_polygone_2d& p_resultat, bool p_miroir) {
  // An empty B must leave before the mesh is built, since maillageEntreDeuxPolylignes throws on
  // it.
  if (p_polyB.Count() == 0) return;
  std::unique_ptr<t_3dAdevelopper> m = maillageEntreDeuxPolylignes(p_polyA, p_polyB);
  t_mizaplat job(std::move(m));
  job.Developpe(kSeuilAngleExtremitesCoutures);
  if (job.GetNb_laizes() != 1) return;
  const t_ImageBase& L = *job.GetLaize(0);
  const int n = L.Count();
  const int fin = L.IdDroitFil2();
  const float signe = p_miroir ? -1.0f : 1.0f;
  // From B's first point backwards round the panel to its last: the panel
  // starts and ends on B's first node, which is taken once.
  int k = L.IdDroitFil1();
  // At most n steps, so the walk ends even if it never meets fin; the point at fin is added before
  // the break.
  for (int pas = 0; pas < n; ++pas) {
    const t_vect2 p = L.get_XY(k);
    p_resultat.Ajouter({p.x, signe * p.y});
    if (k == fin) break;
    const int precedent = k == 0 ? n - 1 : k - 1;
    // At index 0 the outline may close on a copy of its first point, within 1e-5. That copy is
    // skipped: with n = 9 the walk goes from 0 to 7, not 8. When the copy is fin itself it is
    // kept, so that the walk can still stop there.
    if (k == 0 && precedent != fin && distance2dCarre(L.get_XY(precedent), p) < 1e-10f) {
      k = precedent == 0 ? 0 : precedent - 1;
    } else {
      k = precedent;
    }
  }
}
