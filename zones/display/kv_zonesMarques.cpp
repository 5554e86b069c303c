// What the zone tree puts on the flat panels (marks, seam crossings) and
// the display wires of its normals, seams, zone seams and outline.
#include "zones/tree/kv_zones.h"

#include "geometry/vectors/VectorMath.h"
#include "surface/ports/InterfaceVoile.h"
#include "surface/shape/kv_skeleton.h"

#include <memory>

namespace {

// Walks the zone tree to put marks and seam crossings on flat panels and to add display wires to a
// group supplied by the caller. Most walks share one shape: a divided zone handles the seam
// between its two branches and descends into both, while an undivided zone handles the seams it
// holds itself. The kind of plan, passed down unchanged, decides which seams take part. Results
// accumulate in the mesh list, mesh or group received by reference, so the order of the visits is
// the order of the additions.
constexpr int kCodePanneaux = 8;
constexpr int kCodePatches = 2;
constexpr int kCodeKosmetik = 3;
// The marks of zone seams.
constexpr t_coulRGB kCouleurMarquesCouturesFilles{100, 100, 100};

// A missing branch counts as having neither seams nor a script, so callers can pass the raw
// pointer untested.
bool aCouturesOuScript(const t_arbre_zones* p_branche) {
  return p_branche != nullptr && (p_branche->NbCoutures() > 0 || p_branche->scriptDecoupe().Count() > 0);
}

}  // namespace

void t_arbre_zones::Ajouter_points_marquage(t_liste_3dAdevelopper& pv_liste_maillage, bool p_calculs2d, int p_type,
                                            bool p_IntegrateBattenStripe, bool p_IntegrateReefStripe,
                                            bool p_DoubleMarksForReefEyelets, bool p_MarkToCross,
                                            bool p_IncludeDetailMark, float p_CrossSize) {
  // Binds the arguments common to the whole call, so that the branches below differ only in which
  // list of seams they mark.
  const auto marquer = [&](const t_liste_coutures& p_liste) {
    p_liste.Ajouter_points_marquage(pv_liste_maillage, p_calculs2d, p_type, p_IntegrateBattenStripe,
                                    p_IntegrateReefStripe, p_DoubleMarksForReefEyelets, p_MarkToCross,
                                    p_IncludeDetailMark, p_CrossSize);
  };
  const auto passesStringSail = [&] {
    PoserCoutures_StringSail(false, &pv_liste_maillage, p_calculs2d, p_type, p_IntegrateBattenStripe,
                             p_IntegrateReefStripe, p_DoubleMarksForReefEyelets, p_MarkToCross, p_CrossSize,
                             nullptr, nullptr, nullptr, false);
  };
  // Type 8 marks the inner patches of each zone visited, divided or not. The conditions further
  // down then leave out both f_coutures and the zone seams.
  if (p_type == kCodePanneaux) marquer(f_patchesInternes);
  // Where the zone has such scripts, their pass takes the place of marking f_coutures, whatever
  // the type; the zone seam below is still considered.
  const bool stringSail = f_ListeScriptStringSail.Count() > 0;
  if (estDivisee()) {
    if (stringSail) {
      passesStringSail();
    } else if (p_type != kCodePanneaux) {
      // A divided zone marks its own seams for type 2 as well, whereas an undivided one leaves
      // them out for types 2 and 8.
      marquer(f_coutures);
    }
    // Types 3 and 8 never mark the seam between the branches. Type 2 does so only if at least one
    // branch has seams or a cutting script: with 0 seams in A and 1 in B it is marked, with
    // nothing in either it is not. Other types mark it without looking at the branches.
    const bool coutureFille =
        p_type != kCodeKosmetik && p_type != kCodePanneaux &&
        (p_type != kCodePatches || aCouturesOuScript(f_brancheA.get()) || aCouturesOuScript(f_brancheB.get()));
    if (coutureFille) {
      f_couture_fille->Ajouter_points_marquage(pv_liste_maillage, p_calculs2d, p_type, p_IntegrateBattenStripe,
                                               p_IntegrateReefStripe, p_DoubleMarksForReefEyelets, p_MarkToCross,
                                               p_IncludeDetailMark, p_CrossSize, "", nullptr, nullptr,
                                               kCouleurMarquesCouturesFilles);
    }
    f_brancheA->Ajouter_points_marquage(pv_liste_maillage, p_calculs2d, p_type, p_IntegrateBattenStripe,
                                        p_IntegrateReefStripe, p_DoubleMarksForReefEyelets, p_MarkToCross,
                                        p_IncludeDetailMark, p_CrossSize);
    f_brancheB->Ajouter_points_marquage(pv_liste_maillage, p_calculs2d, p_type, p_IntegrateBattenStripe,
                                        p_IntegrateReefStripe, p_DoubleMarksForReefEyelets, p_MarkToCross,
                                        p_IncludeDetailMark, p_CrossSize);
  } else if (stringSail) {
    passesStringSail();
  } else if (p_type != kCodePatches && p_type != kCodePanneaux) {
    marquer(f_coutures);
  }
  // Layers are visited whether the zone is divided or not, after its own marks and those of its
  // branches.
  for (int k = 0; k < f_layers.Count(); ++k) {
    f_layers.GetArbre(k).Ajouter_points_marquage(pv_liste_maillage, p_calculs2d, p_type, p_IntegrateBattenStripe,
                                                 p_IntegrateReefStripe, p_DoubleMarksForReefEyelets, p_MarkToCross,
                                                 p_IncludeDetailMark, p_CrossSize);
  }
}

// Crosses the polygon with each seam between branches on the way down, and with f_coutures only in
// the undivided zones at the ends of the tree.
void t_arbre_zones::Ajouter_interCoutPoly(const t_polygone_3d& p_poly, t_3dAdevelopper& pv_maillage,
                                          bool p_calculs2d) {
  if (estDivisee()) {
    f_couture_fille->Ajouter_interCoutPoly(p_poly, pv_maillage, p_calculs2d);
    f_brancheA->Ajouter_interCoutPoly(p_poly, pv_maillage, p_calculs2d);
    f_brancheB->Ajouter_interCoutPoly(p_poly, pv_maillage, p_calculs2d);
  } else {
    f_coutures.Ajouter_interCoutPoly(p_poly, pv_maillage, p_calculs2d);
  }
}

void t_arbre_zones::Ajouter_trace_contour_voile(t_liste_3dAdevelopper& /*pv_liste_maillage*/) {}

// Only undivided zones add a wire, so the group receives one normal for each end of the tree.
void t_arbre_zones::calculer_maillage_normales(t_elt3d_complexe& pv_maillage) {
  if (estDivisee()) {
    f_brancheA->calculer_maillage_normales(pv_maillage);
    f_brancheB->calculer_maillage_normales(pv_maillage);
    return;
  }
  t_contour_zone& contour = Getcontour();
  const t_vect3 P = contour.GetBarycentre_coins();
  auto fil = std::make_unique<t_3dFilaire>();
  fil->set_identificateur(f_identificateur);
  fil->set_genre("Normal_Vect");
  fil->SetMatiere(1, 0, 1, 0.7f, 1, 0, 1, 0.7f, 1, 0, 1, 0.2f, 0, 0, 0, 0);
  fil->Allouer_Noeud(P);
  // The segment runs from the mean of the corners to that point plus the mean normal, so its drawn
  // length is the length of the normal.
  fil->Allouer_Noeud(somme3d(P, contour.GetNormale_Moyenne()));
  fil->Allouer_maille({0, 1});
  pv_maillage.ajouter_element(std::move(fil));
}

void t_arbre_zones::calculer_maillage_coutures(t_elt3d_complexe& pv_maillage, int p_type) {
  if (estDivisee()) {
    // For these two kinds of plan a divided zone draws its own seams and patches in place of the
    // seam between its branches. The other kinds draw that seam and leave the zone's own lists
    // aside.
    if (p_type == kPlanPatches || p_type == kPlanKosmetik) {
      f_coutures.calculer_Maillage(pv_maillage, p_type);
      f_patchesInternes.calculer_Maillage(pv_maillage, p_type);
    } else {
      f_couture_fille->calculer_Maillage(pv_maillage, p_type);
    }
    f_brancheA->calculer_maillage_coutures(pv_maillage, p_type);
    f_brancheB->calculer_maillage_coutures(pv_maillage, p_type);
  } else {
    f_coutures.calculer_Maillage(pv_maillage, p_type);
    f_patchesInternes.calculer_Maillage(pv_maillage, p_type);
  }
  for (int k = 0; k < f_layers.Count(); ++k) f_layers.GetArbre(k).calculer_maillage_coutures(pv_maillage, p_type);
}

// An undivided zone has no seam between branches and adds nothing itself, but its layers may be
// divided and are still visited.
void t_arbre_zones::calculer_maillage_couturesFilles(t_elt3d_complexe& pv_maillage, int p_type) {
  if (estDivisee()) {
    f_couture_fille->calculer_Maillage(pv_maillage, p_type);
    f_brancheA->calculer_maillage_couturesFilles(pv_maillage, p_type);
    f_brancheB->calculer_maillage_couturesFilles(pv_maillage, p_type);
  }
  for (int k = 0; k < f_layers.Count(); ++k) {
    f_layers.GetArbre(k).calculer_maillage_couturesFilles(pv_maillage, p_type);
  }
}

void t_arbre_zones::calculer_maillage_outline(t_elt3d_complexe& pv_maillage) {
  const std::unique_ptr<t_polygone_3d> contour = Get_Polygone_Contour_modifie();
  auto fil = std::make_unique<t_3dFilaire>();
  std::vector<std::int32_t> rangee;
  for (int i = 0; i < contour->Count(); ++i) {
    fil->Allouer_Noeud((*contour)[i]);
    // The wire starts empty, so point i of the contour is also node i, and the single cell joins
    // the points in contour order.
    rangee.push_back(i);
  }
  fil->Allouer_maille(rangee);
  t_interfaceVoile* v = voile();
  // The outline takes the skeleton's colour, or a fixed blue when there is no sail or no skeleton.
  const t_coulRGB c = v != nullptr && v->skeleton() != nullptr ? v->skeleton()->couleur_Squelette()
                                                               : t_coulRGB{50, 50, 200};
  const float r = c.R / 255.0f, g = c.G / 255.0f, b = c.B / 255.0f;
  fil->set_couleur(c);
  fil->SetMatiere(r, g, b, 1, r, g, b, 1, 0, 0, 0, 1, 0, 0, 0, 0);
  // Ownership passes to the group here, so fil must not be used afterwards.
  pv_maillage.ajouter_element(std::move(fil));
}
