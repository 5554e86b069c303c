// The layout of one branch of a tree mirrored onto the opposite branch, so
// that the second half of a symmetric sail is laid out like the first.
#include "zones/tree/kv_zones.h"

#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"

#include <utility>

namespace {

// P mirrored across the plane through O with unit normal n: 2 proj(P) - P.
t_vect3 symetriquePoint(const t_vect3& P, const t_vect3& O, const t_vect3& n) {
  const float d = produitScalaire3d(difference3d(O, P), n);
  return somme3d(P, multScalaire3d(n, -2.0f * d));
}

}  // namespace

void t_arbre_zones::ReproduireSymetriquement(t_arbre_zones& p_brancheOpposee, const t_vect3& p_PtAxeSym,
                                             const t_vect3& p_normalePlanSym) {
  // Mirrored into itself, a layout would feed on the cuts it makes.
  if (p_brancheOpposee.ArbreIsChild(this, true) || ArbreIsChild(&p_brancheOpposee, true)) {
    throw ErreurArbreZones("A zone's layout cannot be mirrored onto the zone itself or a zone it holds or lies in");
  }
  // Layers are not mirrored.
  verifierProfondeur(p_brancheOpposee.HauteurSousArbre(false), "The mirrored cuts");
  editerArbre(*this, t_editionArbre::t_sorte::edition,
              [&] { reproduireSymetriquement(p_brancheOpposee, p_PtAxeSym, p_normalePlanSym); });
}

void t_arbre_zones::reproduireSymetriquement(t_arbre_zones& p_brancheOpposee, const t_vect3& p_PtAxeSym,
                                             const t_vect3& p_normalePlanSym) {
  t_arbre_zones& O = p_brancheOpposee;
  // A seam's ends mirrored and put on this zone's plane.
  const auto extremites = [&](t_couture& p_couture) {
    t_contour_zone& contour = Getcontour();
    const t_vect2 p1 = contour.Projeter_Point3d_Sur_PlanRef(
        symetriquePoint(p_couture.GetPDebut(), p_PtAxeSym, p_normalePlanSym));
    const t_vect2 p2 = contour.Projeter_Point3d_Sur_PlanRef(
        symetriquePoint(p_couture.GetPFin(), p_PtAxeSym, p_normalePlanSym));
    return std::pair{p1, p2};
  };
  // The mirror of one of O's seams as a seam of this zone, or null.
  const auto miroir = [&](t_couture& S) {
    const auto [p1, p2] = extremites(S);
    return CreerCouture(S.Getrecouvrement(), t_type_courbe::polyline, p1, difference2d(p1, p2), &S, false, true, 0);
  };

  SetMethodeMailleur(O.MethodeMailleur());
  if (O.f_couture_mailleur) {
    const auto [p1, p2] = extremites(*O.f_couture_mailleur);
    t_res_idpoly res;
    intersectionDroitePolygone(Getcontour().Getpolygone_projete(), p1, difference2d(p1, p2), res);
    if (res.inter_Ok) {
      std::unique_ptr<t_couture> c = O.f_couture_mailleur->get_copie();
      c->courbe().SymAxis();
      c->SetParent(this);
      c->SetDispoContraintesSansMAJPosition(t_dispoContraintes{});
      c->set_p1_p2(res.point[0], res.point[1], res.indice[0], res.indice[1]);
      Setcouture_mailleur(std::move(c));
      f_couture_mailleur->reconstruire(Getcontour());
    }
  }

  if (O.f_couture_fille) {
    std::unique_ptr<t_couture> c = miroir(*O.f_couture_fille);
    if (!c) return;
    const float recou = c->Getrecouvrement();
    const t_couture* coupe = c.get();
    Couper_Zone(std::move(c), recou);
    invalider(t_type_invalidation::INVALIDE_ALL, coupe, t_propagation_invalidation::PI_ALL);
    reconstruireZone(t_type_invalidation::INVALIDE_ALL, true, t_mode_reconstruction::MR_CURRENTLAYER, nullptr);
    // The mirror turns the cut round: each branch faces the other's image.
    f_brancheA->reproduireSymetriquement(*O.f_brancheB, p_PtAxeSym, p_normalePlanSym);
    f_brancheB->reproduireSymetriquement(*O.f_brancheA, p_PtAxeSym, p_normalePlanSym);
    return;
  }

  for (int i = 0; i < O.NbCoutures(); ++i) {
    std::unique_ptr<t_couture> c = miroir(O.GetCouture(i));
    if (!c) continue;
    t_couture& ajoutee = *c;
    ajouter_couture(std::move(c));
    ajoutee.reconstruire(Getcontour());
  }
  t_listeInfoPanneau& infos = f_panneaux.f_liste_infosPanneaux;
  const t_listeInfoPanneau& infosO = O.f_panneaux.f_liste_infosPanneaux;
  for (int i = 0; i < infosO.Count() && i < infos.Count(); ++i) infos.GetInfo(i).CopyFromPartiel(infosO.GetInfo(i));
}
