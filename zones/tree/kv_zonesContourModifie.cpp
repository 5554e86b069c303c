// The nodes of a zone's outline, its outline bent between them by the
// outline modifications, and the modifications kept in step with the
// battens of a battens plan.
#include "zones/tree/kv_zones.h"

#include "geometry/vectors/VectorMath.h"
#include "zones/outlines/kv_contourModifie.h"

#include <cmath>
#include <utility>

namespace {

// Gathers the points where an outline may bend into one list of nodes, then bends the outline
// between them. The nodes come from the zone's own battens and slides or from the seams that split
// it, depending on f_mode_modif_contour, and the corners join them. The node list and the 3D
// outline are cached behind flags in f_validites. The modifications sit in a separate list matched
// by position, so the two adjusting methods insert or remove entries at the node indices when a
// seam comes or goes.
bool bordeLeContour(const t_couture& c) { return !c.reglages().f_LatteSansModifContour; }

bool estLatte(t_TypeCouture t) { return t == t_TypeCouture::H_Batten || t == t_TypeCouture::H_FullBatten; }

// The seam makes a node between battens: a batten (with p_lattes) or a
// slide (with p_slides) that bends the outline.
bool faitNoeud(const t_couture& s, bool p_lattes, bool p_slides) {
  if (!bordeLeContour(s)) return false;
  const t_TypeCouture type = s.TypeCouture();
  return (estLatte(type) && p_lattes) || (type == t_TypeCouture::H_Slide && p_slides);
}

// The point lies on segment p_indice of the closed projected outline: on
// one of its ends within 1e-5, or between them (its distances to both add
// up to the segment's length within 1e-6).
bool surContour(const t_polygone_2d& p_contour, int p_indice, const t_vect2& p_point) {
  // The outline repeats its first point at the end, so 5 points make segments 0 to 3, and p_indice
  // + 1 is valid after this test.
  if (p_indice < 0 || p_indice >= p_contour.Count() - 1) return false;
  const t_vect2& a = p_contour[p_indice];
  const t_vect2& b = p_contour[p_indice + 1];
  // Tested before the sum of distances, which is stricter past an end: a point 5e-6 beyond b makes
  // the sum 1e-5 too long and would fail there.
  if (egaliteTolerante2d(p_point, a, 1e-5f) || egaliteTolerante2d(p_point, b, 1e-5f)) return true;
  return std::fabs(distance2d(a, p_point) + distance2d(p_point, b) - distance2d(a, b)) < 1e-6f;
}

// Walks down the splitting seams but keeps testing against the outline it started with. A seam end
// off that outline, such as one that stops on another seam inside the zone, makes no node. A zone
// with a child seam must have both branches, since they are dereferenced unchecked.
void noeudsCouturesFilles(t_arbre_zones& p_zone, const t_polygone_2d& p_contour, t_liste_NoeudModifContour& p_liste) {
  if (t_couture* z = p_zone.couture_fille()) {
    const t_vect2 debut = vect3VersVect2(z->Point_a_courbe(0.0f));
    const t_vect2 fin = vect3VersVect2(z->Point_a_courbe(1.0f));
    if (surContour(p_contour, z->ip1(), debut)) p_liste.AjouterNoeud(z->ip1(), 0, 0, 0, debut, nullptr, nullptr);
    if (surContour(p_contour, z->ip2(), fin)) p_liste.AjouterNoeud(z->ip2(), 0, 1, 0, fin, nullptr, nullptr);
    noeudsCouturesFilles(*p_zone.branche_a(), p_contour, p_liste);
    noeudsCouturesFilles(*p_zone.branche_b(), p_contour, p_liste);
  }
}

}  // namespace

void t_arbre_zones::RemplirListeNoeudPourModifContour(t_liste_NoeudModifContour& p_liste, bool p_lattes,
                                                     bool p_slides, bool p_coins) {
  p_liste.vider();
  t_contour_zone& contour = Getcontour();
  if (f_mode_modif_contour == t_mode_modif_contour::MODIF_CONTOUR_ENTRE_LATTES) {
    for (int k = 0; k < NbCoutures(); ++k) {
      t_couture& s = GetCouture(k);
      if (!faitNoeud(s, p_lattes, p_slides)) continue;
      // A batten or slide makes one node, at its start (parameter 0); a full batten makes a second
      // at its other end. The third argument tells the two ends apart and is -1 for corners.
      p_liste.AjouterNoeud(s.ip1(), k, 0, 0, vect3VersVect2(s.Point_a_courbe(0.0f)), &s, nullptr);
      if (s.TypeCouture() == t_TypeCouture::H_FullBatten && p_lattes) {
        p_liste.AjouterNoeud(s.ip2(), k, 1, 0, vect3VersVect2(s.Point_a_courbe(1.0f)), &s, nullptr);
      }
    }
  } else {
    // In this mode p_lattes and p_slides have no effect.
    noeudsCouturesFilles(*this, contour.Getpolygone_projete(), p_liste);
  }
  if (p_coins) {
    const t_polygone_2d& coins = contour.Getcoins_projete();
    const t_liste_indice& indices = contour.indices_coins();
    for (int i = 0; i < indices.Count() && i < coins.Count(); ++i) {
      p_liste.AjouterNoeud(indices[i], i, -1, 1, coins[i], nullptr, nullptr);
    }
  }
  // Nodes went in seam by seam with the corners last, so their final ranks, which the
  // modifications depend on, exist only after this sort.
  p_liste.trier();
}

// The reference is to the cached member, which a later refill overwrites: copy it to compare the
// nodes before and after a change.
const t_liste_NoeudModifContour& t_arbre_zones::ListeNoeudPourModifContour() {
  if (!f_validites.f_ListeNoeudPourModifContour_ok) {
    RemplirListeNoeudPourModifContour(f_ListeNoeudPourModifContour, true, true, true);
    f_validites.f_ListeNoeudPourModifContour_ok = true;
  }
  return f_ListeNoeudPourModifContour;
}

int t_arbre_zones::NbModifsContour() const {
  if (Type_Plan() != kPlanLattes) return 0;
  // The count starts at 4 and follows the node rule for seams: two battens and one full batten
  // give 4 + 2 + 2 = 8.
  int n = 4;
  for (const auto& c : f_coutures) {
    if (!faitNoeud(*c, true, true)) continue;
    ++n;
    if (c->TypeCouture() == t_TypeCouture::H_FullBatten) ++n;
  }
  return n;
}

t_polygone_2d t_arbre_zones::Get_Polygone_Contour_projete_modifie() {
  const t_polygone_2d& projete = Getcontour().Getpolygone_projete();
  if (NbCoutures() == 0) return projete;
  return contourProjeteModifie(*this, projete, ListeNoeudPourModifContour(), f_coutures_modifs_contour);
}

std::unique_ptr<t_polygone_3d> t_arbre_zones::Get_Polygone_Contour_modifie() {
  if (!f_validites.f_Polygone_Contour_modifie_ok || !f_polygone_contour_modifie) {
    t_contour_zone& contour = Getcontour();
    auto polygone = std::make_unique<t_polygone_3d>();
    if (NbCoutures() == 0) {
      *polygone = contour.polygone();
    } else {
      const t_polygone_2d modifie = Get_Polygone_Contour_projete_modifie();
      const t_polygone_2d& projete = contour.Getpolygone_projete();
      for (int i = 0; i < modifie.Count(); ++i) {
        bool hors = false;
        t_vect3 P = Point_PlanRef_To_Surface(modifie[i], hors);
        // A bent point that falls outside the surface gives way to the unbent point of the same
        // index, then to the 3D outline's own point. The three outlines must therefore match index
        // for index.
        if (hors) P = Point_PlanRef_To_Surface(projete[i], hors);
        if (hors) P = contour.polygone()[i];
        polygone->ajouter(P);
      }
    }
    f_polygone_contour_modifie = std::move(polygone);
    f_validites.f_Polygone_Contour_modifie_ok = true;
  }
  // The caller gets a copy it may alter; the cached outline stays as computed.
  return std::make_unique<t_polygone_3d>(*f_polygone_contour_modifie);
}

bool t_arbre_zones::faitNoeudsModifContour(const t_couture& p_couture) const {
  return f_mode_modif_contour == t_mode_modif_contour::MODIF_CONTOUR_ENTRE_LATTES && faitNoeud(p_couture, true, true);
}

// p_reference is the node list from before the seam was added. The cached list must have been
// invalidated since, or the comparison sees the old nodes. Two modifications go in on each path.
void t_arbre_zones::ajusterModifsApresAjout(const std::optional<t_liste_NoeudModifContour>& p_reference) {
  int i0 = -1;
  int i1 = -1;
  // Without a reference the seam made no node: the nodes differ nowhere.
  if (p_reference) ListeNoeudPourModifContour().findIndicesDifference(*p_reference, i0, i1);
  const auto nouvelle = [this] { return std::make_unique<t_modifContour>(f_parent, t_type_courbe::parabolik); };
  t_liste_modifContour& modifs = f_coutures_modifs_contour;
  if (i0 < 0) {
    modifs.ajouter(nouvelle());
  } else {
    modifs.inserer(i0, nouvelle());
    // The first insertion pushes later entries up by one: i0 = 1 and i1 = 3 insert at 1, then at
    // 4.
    if (i1 >= 0) ++i1;
  }
  if (i1 < 0) {
    modifs.ajouter(nouvelle());
  } else {
    modifs.inserer(i1, nouvelle());
  }
}

void t_arbre_zones::ajusterModifsAvantRetrait(int p_noeudA, int p_noeudB) {
  // Puts a negative index, meaning no node, first, and lets the shift below be a plain decrement.
  if (p_noeudA > p_noeudB) std::swap(p_noeudA, p_noeudB);
  t_liste_modifContour& modifs = f_coutures_modifs_contour;
  // A list read shorter than its nodes loses its last modification instead.
  const auto supprimer = [&modifs](int p_indice) {
    if (modifs.Count() == 0) return;
    modifs.supprimer(p_indice < 0 || p_indice >= modifs.Count() ? modifs.Count() - 1 : p_indice);
  };
  supprimer(p_noeudA);
  // Removing the first entry moves the second down: nodes 2 and 5 remove entry 2, then entry 4.
  // With p_noeudA negative the last entry went instead, so p_noeudB keeps its index.
  if (p_noeudA >= 0) --p_noeudB;
  supprimer(p_noeudB);
}
