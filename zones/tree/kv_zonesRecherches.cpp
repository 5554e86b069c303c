// Searches over a tree: a seam by its number, a node by its identifier, the
// parent of a node.
#include "zones/tree/kv_zones.h"

#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"

// Walks a tree in which a cut zone has two branches and a zone may carry layers, each a tree of
// its own. The searches recurse from the zone they are called on and hand the node found back
// through reference parameters. The parent search also serves the reference point of a panel,
// which starts at the root to find the seam that cut its zone. The point queries project outlines
// into a single plane before testing them, so the point must be given in that plane.
void t_arbre_zones::rechercher_couture_par_nom(int p_nom, int& pv_nom, bool& pv_ok,
                                               t_resultat_recherche_couture_par_nom& pv_resultat) {
  pv_ok = false;
  if (f_couture_fille) {
    // The seam that cuts a zone takes the number before those of its two branches. With numbering
    // from 0, three seams in A and two in B, the cut is 0, A holds 1 to 3 and B holds 4 and 5.
    if (p_nom == pv_nom) {
      pv_resultat = {true, this, -1};
      pv_ok = true;
      return;
    }
    ++pv_nom;
    f_brancheA->rechercher_couture_par_nom(p_nom, pv_nom, pv_ok, pv_resultat);
    // The counter has moved past the seams of A by now, so B must come second and share the same
    // counter.
    if (!pv_ok) f_brancheB->rechercher_couture_par_nom(p_nom, pv_nom, pv_ok, pv_resultat);
    return;
  }
  // A number below the counter was passed already: a negative one names no
  // seam.
  if (p_nom >= pv_nom && p_nom < pv_nom + NbCoutures()) {
    // The last field is the index within this zone's own seams. In the example above, number 5
    // reaches B with the counter at 4 and gives index 1; a cutting seam has -1 there.
    pv_resultat = {false, this, p_nom - pv_nom};
    pv_ok = true;
    return;
  }
  pv_nom += NbCoutures();
}

// Depth-first search that tests the zone, then its layers, then branches A and B, so the first
// match in that order wins when identifiers repeat. A zone answers to its own identifier or to its
// global one.
bool t_arbre_zones::rechercher_arbre_par_identificateur(const std::string& p_identificateur,
                                                        t_arbre_zones*& pv_arbre) {
  if (f_identificateur == p_identificateur || identificateurZoneGlobal() == p_identificateur) {
    pv_arbre = this;
    return true;
  }
  for (int k = 0; k < f_layers.Count(); ++k) {
    if (f_layers.GetArbre(k).rechercher_arbre_par_identificateur(p_identificateur, pv_arbre)) return true;
  }
  if (f_brancheA && (f_brancheA->rechercher_arbre_par_identificateur(p_identificateur, pv_arbre) ||
                     f_brancheB->rechercher_arbre_par_identificateur(p_identificateur, pv_arbre))) {
    return true;
  }
  // A failed search clears the result, even when it fails in a subtree; a later sibling that
  // succeeds sets it again.
  pv_arbre = nullptr;
  return false;
}

// Compares by identifier when one is given and by address otherwise, which lets both public parent
// searches share one recursion.
bool t_arbre_zones::estBrancheCherchee(const t_arbre_zones* p_branche, const t_arbre_zones* p_arbre,
                                       const std::string* p_identificateur) const {
  if (p_branche == nullptr) return false;
  return p_identificateur != nullptr ? p_branche->f_identificateur == *p_identificateur : p_branche == p_arbre;
}

// Looks for the node whose branch is the one sought. The root of the search and the roots of
// layers are nobody's branch, so looking for one of them by address returns false with both
// results null.
bool t_arbre_zones::rechercherParent(const t_arbre_zones* p_arbre, const std::string* p_identificateur,
                                     t_arbre_zones*& pv_arbreParent, t_arbre_zones*& pv_Layer) {
  if (estBrancheCherchee(f_brancheA.get(), p_arbre, p_identificateur) ||
      estBrancheCherchee(f_brancheB.get(), p_arbre, p_identificateur)) {
    pv_arbreParent = this;
    pv_Layer = nullptr;
    return true;
  }
  for (int k = 0; k < f_layers.Count(); ++k) {
    t_arbre_zones& layer = f_layers.GetArbre(k);
    if (layer.rechercherParent(p_arbre, p_identificateur, pv_arbreParent, pv_Layer)) {
      // A branch of the layer itself answers for the layer's owner.
      if (pv_arbreParent == &layer) {
        pv_arbreParent = this;
        pv_Layer = &layer;
      }
      return true;
    }
  }
  if (f_brancheA && (f_brancheA->rechercherParent(p_arbre, p_identificateur, pv_arbreParent, pv_Layer) ||
                     f_brancheB->rechercherParent(p_arbre, p_identificateur, pv_arbreParent, pv_Layer))) {
    return true;
  }
  pv_arbreParent = nullptr;
  pv_Layer = nullptr;
  return false;
}

bool t_arbre_zones::rechercher_parent_arbre(const t_arbre_zones* p_arbre, t_arbre_zones*& pv_arbreParent,
                                            t_arbre_zones*& pv_Layer) {
  return rechercherParent(p_arbre, nullptr, pv_arbreParent, pv_Layer);
}

bool t_arbre_zones::rechercher_parent_arbre_par_identificateur(const std::string& p_identificateur,
                                                               t_arbre_zones*& pv_arbreParent,
                                                               t_arbre_zones*& pv_Layer) {
  return rechercherParent(nullptr, &p_identificateur, pv_arbreParent, pv_Layer);
}

// ---------------------------------------------------------------------------
// Panel and zone under a point

int t_arbre_zones::IndicePointDansContourProjetePourReferencePanneau() {
  // A stored index of zero or more is returned as it is; a negative one means it has yet to be
  // computed.
  if (f_IndicePointDansContourProjetePourReferencePanneauPourPose >= 0) {
    return f_IndicePointDansContourProjetePourReferencePanneauPourPose;
  }
  const t_couture* coupure = nullptr;
  t_arbre_zones* racine = racineArbreZones(f_parent);
  t_arbre_zones* pere = nullptr;
  t_arbre_zones* layer = nullptr;
  if (racine != nullptr && racine->rechercher_parent_arbre(this, pere, layer)) {
    // For a direct branch of a layer, the parent found is the layer's owner, whose seam is not the
    // one that cut this zone, so the layer is asked first. Without a parent the seam stays null
    // and the plain case below applies.
    coupure = layer != nullptr ? layer->couture_fille() : pere != nullptr ? pere->couture_fille() : nullptr;
  }
  t_contour_zone& c = Getcontour();
  const t_polygone_2d& P = c.Getpolygone_projete();
  if (TypeDelimitationPanneau() != 2 || coupure == nullptr || NbCoutures() == 0) {
    const int i = P.trouveIndicePointPlusProche(f_PointDansContourProjetePourReferencePanneauPourPose);
    f_IndicePointDansContourProjetePourReferencePanneauPourPose = i;
    return i;
  }
  // Layered patches in a split zone: the point beyond the first seam seen
  // from the middle of the seam that split the zone.
  const t_vect2 A = c.Projeter_Point3d_Sur_PlanRef(const_cast<t_couture*>(coupure)->Getpolygone3d().PointaRel(0.5f));
  const t_polygone_2d& premiere = GetCouture(0).Getpolygone2d_projection();
  const t_vect2 B = premiere.Count() >= 2 ? premiere.PointaRel(0.5f) : A;
  t_vect2 D{B.x - A.x, B.y - A.y};
  normerVect2(D);
  // Stays in place when the line misses the outline, which then gives the same nearest point as
  // the plain case.
  t_vect2 cible = f_PointDansContourProjetePourReferencePanneauPourPose;
  t_res_idpoly res;
  intersectionDroitePolygone(P, A, D, res);
  if (res.nombre >= 2) {
    cible = res.point[1];
  } else if (res.nombre == 1) {
    cible = res.point[0];
  }
  // This index is not stored, so it is worked out again at each call.
  return P.trouveIndicePointPlusProche(cible);
}

namespace {

bool contientContenu(t_arbre_zones& z) {
  return z.estDivisee() || z.scriptDecoupe().Count() > 0 || z.NbCoutures() > 0 ||
         z.ListeScriptStringSail().Count() > 0;
}

// Writes the identifier of each zone entered that holds the point, even when it then returns
// false, so pv_reponse may name a zone that did not satisfy the search. Without p_final the first
// zone holding the point is enough. With it, a zone needs content, and a cut zone hands the
// decision to its branches and then its layers.
bool visiterZone(t_arbre_zones& Z, const t_vect2& u, bool p_final, t_contour_zone& p_plan, std::string& pv_reponse) {
  const t_polygone_2d contour = p_plan.Projeter_Poly3d_Sur_PlanRef(Z.Getcontour().polygone());
  if (!contour.est_interieur(u)) return false;
  pv_reponse = Z.identificateur();
  const bool trouve = !p_final || contientContenu(Z);
  if (!(trouve && p_final && Z.estDivisee())) return trouve;
  if (visiterZone(*Z.branche_a(), u, p_final, p_plan, pv_reponse)) return true;
  if (visiterZone(*Z.branche_b(), u, p_final, p_plan, pv_reponse)) return true;
  for (int k = 0; k < Z.Layers().Count(); ++k) {
    if (visiterZone(Z.Layers().GetArbre(k), u, p_final, p_plan, pv_reponse)) return true;
  }
  return false;
}

}  // namespace

// Starts at the branches, so a zone that is not cut finds nothing by itself and returns an empty
// string unless the search from the root is asked for. That second search replaces the answer only
// if the root's outline holds the point.
std::string t_arbre_zones::Get_Ident_Zone(const t_vect2& p_u, bool p_selectFinalChildZone,
                                          bool p_startFromTopIfNotFound) {
  std::string reponse;
  t_contour_zone& plan = Getcontour();
  bool trouve = false;
  if (estDivisee()) {
    trouve = visiterZone(*f_brancheA, p_u, p_selectFinalChildZone, plan, reponse) ||
             visiterZone(*f_brancheB, p_u, p_selectFinalChildZone, plan, reponse);
  }
  if (!trouve && p_selectFinalChildZone && p_startFromTopIfNotFound) {
    if (t_arbre_zones* racine = racineArbreZones(f_parent)) {
      visiterZone(*racine, p_u, p_selectFinalChildZone, plan, reponse);
    }
  }
  return reponse;
}

int t_arbre_zones::Get_Id_Panneau(const t_vect2& p_u, t_arbre_zones* p_arbreProjection) {
  if (estDivisee()) return -1;
  // Goes from the last panel to the first, so the highest index wins where panels overlap.
  for (int i = NbPanneaux() - 1; i >= 0; --i) {
    if (p_arbreProjection == nullptr) {
      if (GetcontoursInternes(i).est_interieur(p_u)) return i;
    } else {
      // The point belongs to the other tree's plane here, so the 3D outline is projected there
      // instead of using this zone's own 2D outline.
      const t_polygone_2d projete = p_arbreProjection->Getcontour().Projeter_Poly3d_Sur_PlanRef(GetcontoursInternes3D(i));
      if (projete.est_interieur(p_u)) return i;
    }
  }
  return -1;
}
