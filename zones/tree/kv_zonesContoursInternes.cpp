// The panel outlines of a leaf zone, computed on demand and kept per panel
// until the zone invalidates them, and the batten ends on them.
#include "zones/tree/kv_zones.h"

#include "geometry/vectors/VectorMath.h"
#include "surface/ports/InterfaceVoile.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace {

// Computes the results of a panel together and hands them out through getters that trigger the
// computation when needed. A getter goes through panneauCalcule, which checks the panel index and
// its valid flag and calls calculer_contoursInternes if the flag is off. That method assembles the
// zone, its seams and the root corners, runs calculerContourInterne and stores outlines, corners
// and seam positions under the same panel index. Corner index lists are closed, so their last
// entry is dropped on the way in. Batten ends are then found by matching points on these outlines
// or on the zone's own.
t_liste_indice sansFermeture(const t_liste_indice& l) {
  t_liste_indice r = l;
  if (r.Count() > 0) r.supprimer_element(r.Count() - 1);
  return r;
}

// t_Mat_entiers has no row setter: the rows are copied round row p.
void remplacerLigne(t_Mat_entiers& m, int p, t_liste_entiers ligne) {
  t_Mat_entiers r;
  for (int i = 0; i < m.Count(); ++i) {
    // ligne is moved from once, at i == p; the other rows are copied. With p outside the matrix
    // the rows come back unchanged and ligne is dropped.
    r.Add(std::make_unique<t_liste_entiers>(i == p ? std::move(ligne) : m.GET_liste(i)));
  }
  m = std::move(r);
}

}  // namespace

t_zoneRecou t_arbre_zones::zoneRecou() {
  t_contour_zone& c = Getcontour();
  t_interfaceVoile* v = voile();
  // Created on first use and then shared, so the computations of the zone's panels work with the
  // same index object.
  if (f_indexContour == nullptr) f_indexContour = std::make_shared<t_indexContour>();
  return t_zoneRecou{
      t_contourReference{c.Getpolygone_projete(), c.polygone(), sansFermeture(c.indices_coins()),
                         sansFermeture(c.indices_coinsAvecRecou())},
      c, *this, estPlate(), v != nullptr ? v->surface() : nullptr, f_reglesPose, f_indexContour};
}

// Computes panel p even if it is already valid, and replaces its stored results. An index out of
// range throws before anything is touched.
void t_arbre_zones::calculer_contoursInternes(int p, int p_type, int p_reference) {
  if (p < 0 || p >= f_panneaux.NbCases()) {
    throw std::out_of_range("Panel " + std::to_string(p) + " of zone \"" + f_identificateur + "\" with " +
                            std::to_string(f_panneaux.NbCases()) + " panels");
  }
  t_zoneRecou zone = zoneRecou();
  t_zonePanneaux z{zone, {}, {}};
  // These are bare pointers into f_coutures, so the seam list must not change until the
  // computation returns.
  for (int i = 0; i < f_coutures.Count(); ++i) z.coutures.push_back(&f_coutures.GetCouture(i));
  t_interfaceNoeudZone* racine = f_parent != nullptr ? f_parent->arbre_zones() : nullptr;
  // Without a parent or a root tree, the zone's own corners stand in for those of the root.
  const t_polygone_3d& coinsRacine = racine != nullptr ? racine->contour_Non_Flat_zone().coins() : zone.plan.coins();
  // Leaves out the closing corner: 5 stored corners give 4. They are projected on this zone's
  // reference plane, not on the root's, to share a plane with the rest of the input.
  for (int k = 0; k + 1 < coinsRacine.Count(); ++k) {
    z.coinsRacine.Ajouter(zone.plan.Projeter_Point3d_Sur_PlanRef(coinsRacine[k]));
  }
  // Runs before any storing, so an exception here leaves the panel's earlier results and its flag
  // as they were.
  t_panneauCalcule r = calculerContourInterne(p, p_type, p_reference, z);

  t_donneesPanneaux& d = f_panneaux;
  d.f_contoursInternes.SET_element(p, std::make_unique<t_polygone_2d>(std::move(r.contour)));
  d.f_contoursInternesSansRecou.SET_element(p, std::make_unique<t_polygone_2d>(std::move(r.contourSansRecou)));
  d.f_coinsInternes.SET_element(p, std::make_unique<t_polygone_2d>(std::move(r.coins)));
  d.f_coinsInternesAvecRecou.SET_element(p, std::make_unique<t_polygone_2d>(std::move(r.coinsRecou)));
  d.f_contoursInternes3D.SET_element(p, std::make_unique<t_polygone_3d>(std::move(r.contour3d)));
  d.f_contoursInternes3DSansRecou.SET_element(p, std::make_unique<t_polygone_3d>(std::move(r.contour3dSansRecou)));
  d.f_coinsInternes3D.SET_element(p, std::make_unique<t_polygone_3d>(std::move(r.coins3d)));
  d.f_coinsInternes3DAvecRecou.SET_element(p, std::make_unique<t_polygone_3d>(std::move(r.coinsRecou3d)));
  remplacerLigne(d.f_indicesPositionsCoutureSurContourInterne, p, std::move(r.positions));
  remplacerLigne(d.f_indicesPositionsCoutureSurContourInterneSansRecou, p, std::move(r.positionsSansRecou));
  remplacerLigne(d.f_indicesPositionCoutureVirtuelleSurContourInterne, p, std::move(r.virtuelles));
  // Set last: if storing throws during a first computation, the panel is not taken for valid and
  // the next getter computes it again.
  d.f_contoursEtCoinsInternes_ok.SET_element(p, true);
}

namespace {

// The zone's list of one result, panel p computed first when not valid.
template <class Liste>
const Liste& panneauCalcule(t_arbre_zones& z, int p, Liste t_donneesPanneaux::*p_liste) {
  t_donneesPanneaux& d = z.panneaux();
  // Must come before the flag is read, because the flag list is indexed by p as well.
  if (p < 0 || p >= d.NbCases()) {
    throw std::out_of_range("Panel " + std::to_string(p) + " of zone \"" + z.identificateur() + "\" with " +
                            std::to_string(d.NbCases()) + " panels");
  }
  // One computation fills all eleven results of the panel, so after the first getter the others
  // find the flag set until the zone invalidates it.
  if (!d.f_contoursEtCoinsInternes_ok[p]) {
    z.calculer_contoursInternes(p, z.TypeDelimitationPanneau(), z.IndicePointDansContourProjetePourReferencePanneau());
  }
  return d.*p_liste;
}

}  // namespace

// panneauCalcule returns only once panel p is in range and computed, so the element read here
// exists. The reference points into the stored results and should not be held across a new
// computation of the panel.
const t_polygone_2d& t_arbre_zones::GetcontoursInternes(int p) {
  return panneauCalcule(*this, p, &t_donneesPanneaux::f_contoursInternes).GET_element(p);
}
const t_polygone_2d& t_arbre_zones::GetcontoursInternesSansRecou(int p) {
  return panneauCalcule(*this, p, &t_donneesPanneaux::f_contoursInternesSansRecou).GET_element(p);
}
const t_polygone_2d& t_arbre_zones::GetcoinsInternes(int p) {
  return panneauCalcule(*this, p, &t_donneesPanneaux::f_coinsInternes).GET_element(p);
}
const t_polygone_2d& t_arbre_zones::GetcoinsInternesAvecRecou(int p) {
  return panneauCalcule(*this, p, &t_donneesPanneaux::f_coinsInternesAvecRecou).GET_element(p);
}
const t_polygone_3d& t_arbre_zones::GetcontoursInternes3D(int p) {
  return panneauCalcule(*this, p, &t_donneesPanneaux::f_contoursInternes3D).GET_element(p);
}
const t_polygone_3d& t_arbre_zones::GetcontoursInternes3DSansRecou(int p) {
  return panneauCalcule(*this, p, &t_donneesPanneaux::f_contoursInternes3DSansRecou).GET_element(p);
}
const t_polygone_3d& t_arbre_zones::GetcoinsInternes3D(int p) {
  return panneauCalcule(*this, p, &t_donneesPanneaux::f_coinsInternes3D).GET_element(p);
}
const t_polygone_3d& t_arbre_zones::GetcoinsInternes3DAvecRecou(int p) {
  return panneauCalcule(*this, p, &t_donneesPanneaux::f_coinsInternes3DAvecRecou).GET_element(p);
}
// The rows of the three index matrices live shorter than the outlines: remplacerLigne rebuilds the
// whole matrix, so computing another panel also replaces this row. Use or copy it before asking
// for a different panel.
const t_liste_entiers& t_arbre_zones::GetindicesPositionsCoutureSurContourInterne(int p) {
  return panneauCalcule(*this, p, &t_donneesPanneaux::f_indicesPositionsCoutureSurContourInterne).GET_liste(p);
}
const t_liste_entiers& t_arbre_zones::GetindicesPositionsCoutureSurContourInterneSansRecou(int p) {
  return panneauCalcule(*this, p, &t_donneesPanneaux::f_indicesPositionsCoutureSurContourInterneSansRecou)
      .GET_liste(p);
}
const t_liste_entiers& t_arbre_zones::GetindicesPositionCoutureVirtuelleSurContourInterne(int p) {
  return panneauCalcule(*this, p, &t_donneesPanneaux::f_indicesPositionCoutureVirtuelleSurContourInterne)
      .GET_liste(p);
}

// A negative p selects the outline of the zone itself instead of a panel's, and then no panel is
// computed.
std::unique_ptr<t_polygone_3d> t_arbre_zones::ExtremitesLattesSurContourInterne(int p) {
  if (p < 0) return extremitesLattesSur(Getcontour().polygone());
  return extremitesLattesSur(GetcontoursInternes3D(p));
}

std::unique_ptr<t_polygone_3d> t_arbre_zones::extremitesLattesSur(const t_polygone_3d& contour) {
  auto resultat = std::make_unique<t_polygone_3d>();
  t_interfaceVoile* v = voile();
  t_arbre_zones* racine = v != nullptr ? racineArbreZones(v->PlanDeLattes()) : nullptr;
  // Without a sail or a tree for its battens plan there is nothing to match, and the result is
  // empty, not null.
  if (racine == nullptr) return resultat;
  std::vector<t_vect3> candidats;
  for (int i = 0; i < racine->NbCoutures(); ++i) {
    const t_polygone_3d& q = racine->GetCouture(i).Getpolygone3d();
    // A seam without points has no ends; q[0] would be read out of range.
    if (q.Count() == 0) continue;
    candidats.push_back(q[0]);
    candidats.push_back(q[q.Count() - 1]);
  }
  // The closing point repeats the first and is skipped, so it cannot claim a second batten end.
  // The results follow the order of the outline, not that of the battens.
  for (int i = 0; i + 1 < contour.Count(); ++i) {
    for (auto it = candidats.begin(); it != candidats.end(); ++it) {
      if (egaliteTolerante3d(contour[i], *it, 1e-5f)) {
        // Keeps the batten's own coordinates, which may differ from the outline point by up to the
        // tolerance.
        resultat->ajouter(*it);
        // Each batten end is used once. The erase invalidates the iterator, so the break must
        // follow it.
        candidats.erase(it);
        break;
      }
    }
  }
  return resultat;
}
