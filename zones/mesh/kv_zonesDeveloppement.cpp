// Single panels developed on request: a fresh flattening mesh of one panel,
// internal patch or seam-to-seam strip, dressed with what the caller asks
// for, developed by its own job and handed back as a copy of the one flat
// panel it gives.
#include "geometry/vectors/VectorMath.h"
#include "seams/devlists/kv_BandeEntrePolylignes.h"
#include "seams/devlists/kv_ListesADevelopper.h"
#include "seams/flatten/kv_Mizaplat.h"
#include "surface/patch/UnitInterfaceSurface.h"
#include "surface/shape/kv_elements_shape.h"
#include "surface/shape/kv_skeleton.h"
#include "zones/mesh/kv_zonesMaillage.h"
#include "zones/tree/kv_zones.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Reported for a panel, an internal patch or a width; the seam-to-seam strip has its own text
// below.
constexpr const char* kPasDePanneau = "Error : no developed panel";
constexpr const char* kPasDeBande = "Error : no developped panel";
// Points each side of a seam-to-seam strip.
constexpr int kPointsParCote = 50;

// The job's one flat panel as a copy; null (with the zone's message)
// otherwise.
std::unique_ptr<t_ImageBase> copieDeLaSeule(t_arbre_zones& z, const t_mizaplat& p_job, const char* p_message) {
  // No flat panel and several flat panels fail alike, so a caller holding a result knows the job
  // gave exactly one.
  if (p_job.GetNb_laizes() != 1) {
    z.signalerEchec(p_message);
    return nullptr;
  }
  // The job is a local of the calling method and ends with it, so the panel has to be copied out
  // to outlive it.
  return std::make_unique<t_ImageBase>(*p_job.GetLaize(0));
}

// kPointsParCote points evenly spaced in developed length along p_poly.
t_polygone_3d cote(const t_polygone_3d& p_poly) {
  // Works on a copy, because the source may be a seam's own curve or an edge of the skeleton's
  // contour, which must keep its points.
  t_polygone_3d r = p_poly;
  if (r.Count() >= 2) r.RepartirPoints(kPointsParCote);
  return r;
}

}  // namespace

// Throws on the first mismatch and changes nothing, so it can run before a mesh exists. Only
// shortages are refused: longer type, index or normal lists pass and their surplus is ignored. A
// null list of normals is refused even when there are no polylines.
void verifierPolylignesInternes(const t_liste_polygone_3d& p_poly, const t_liste_polygone_3d* p_normales,
                                const t_liste_reels& p_types, const t_liste_reels& p_premiers) {
  const int n = p_poly.Count();
  if (p_types.Count() < n || p_premiers.Count() < n) {
    throw ErreurArbreZones("Internal polylines: a type and a first point index are needed per polyline");
  }
  if (p_normales == nullptr || p_normales->Count() < n) {
    throw ErreurArbreZones("Internal polylines: a list of normals is needed per polyline");
  }
  for (int j = 0; j < n; ++j) {
    if (p_normales->GET_element(j).Count() < p_poly.GET_element(j).Count()) {
      throw ErreurArbreZones("Internal polylines: polyline " + std::to_string(j) + " has fewer normals than points");
    }
  }
}

// Adds each polyline to the mesh as internal nodes joined by one internal line. All lists are
// checked before the first node goes in, so a mismatch cannot leave the mesh partly filled.
void ajouterPolylignesInternes(t_3dAdevelopper& M, const t_liste_polygone_3d& p_poly,
                               const t_liste_polygone_3d* p_normales, const t_liste_reels& p_types,
                               const t_liste_reels& p_premiers) {
  verifierPolylignesInternes(p_poly, p_normales, p_types, p_premiers);
  for (int j = 0; j < p_poly.Count(); ++j) {
    const t_polygone_3d& P = p_poly.GET_element(j);
    const t_polygone_3d& N = p_normales->GET_element(j);
    auto ligne = std::make_unique<t_liste_Infopoint>();
    for (int i = 0; i < P.Count(); ++i) {
      const int num = M.Ajouter_Noeud_interne(P[i], N[i]);
      // The node number links the line to the mesh, and the last value counts on from the
      // polyline's first index: with a first index of 10, points 0, 1 and 2 get 10, 11 and 12. The
      // type is the same for the whole polyline.
      ligne->Ajouter_element(num, 3, kModeSimple, p_types.GET_element(j),
                             p_premiers.GET_element(j) + static_cast<float>(i));
    }
    M.Ajouter_Maille_Interne(std::move(ligne), 0.0f, "OUTLINE", 0.0f, t_coulRGB{255, 0, 0});
  }
  // Both settings are made once the lists pass the check, even when there was no polyline to add.
  M.SetForceUtilisationContourAvecMarge(true);
  M.SetModeExportCST(true);
}

// Meshes the panel, adds the requested extras to that mesh, then gives it to a local job that
// flattens it. A bad index, an empty mesh or a job without exactly one panel signals a failure and
// returns null; mismatched polyline lists throw instead.
std::unique_ptr<t_ImageBase> t_arbre_zones::PanneauDeveloppe(
    int p_indicePanneau, std::unique_ptr<t_polygone_2d>& p_polyDev, std::unique_ptr<t_polygone_3d>& p_polyDev3D,
    bool p_exportePolyDev, bool p_suiviExtremitesCoutures, bool /*p_avecRecouvrementCouture*/, bool p_avecOurlets,
    const t_reference_decoupe* p_reference, const t_liste_polygone_3d* p_listePoly,
    const t_liste_polygone_3d* p_listePolyNormales, const t_liste_reels* p_listeTypePoly,
    const t_liste_reels* p_listeIndicePremierPtPoly, bool p_AddElementsInternes, t_couture* p_coutureRef,
    float p_seuilAngleRechercheExtCoutures, bool p_AvecTracesRecouvrements) {
  // Cleared first so that no exit, early or by exception, leaves the outlines of a previous call
  // in the caller's hands.
  p_polyDev.reset();
  p_polyDev3D.reset();
  // The normals are left out of this test on purpose: without one of these three lists the
  // polylines are silently skipped, but with all three present, missing normals make the check
  // below throw.
  const bool avecPolylignes = p_listePoly != nullptr && p_listeTypePoly != nullptr &&
                              p_listeIndicePremierPtPoly != nullptr;
  if (avecPolylignes) {
    // Checked here, ahead of the index test and the meshing, so wrong lists throw before any work
    // is done.
    verifierPolylignesInternes(*p_listePoly, p_listePolyNormales, *p_listeTypePoly, *p_listeIndicePremierPtPoly);
  }
  const int p = p_indicePanneau;
  if (p < 0 || p >= panneaux().NbCases()) {
    signalerEchec(kPasDePanneau);
    return nullptr;
  }

  auto M = std::make_unique<t_3dAdevelopper>();
  std::int32_t iNoeud = 0, iExt = 0;
  bool mailleOk = false;
  {
    // The block limits the life of these points to the meshing, the one step that uses them.
    const std::unique_ptr<t_polygone_3d> lattes = ExtremitesLattesSurContourInterne(p);
    mailleOk = MaillerPanneau(*this, *M, iExt, iNoeud, GetcontoursInternes(p), GetcoinsInternesAvecRecou(p),
                              GetcontoursInternes3D(p), GetcoinsInternes3DAvecRecou(p),
                              GetindicesPositionsCoutureSurContourInterne(p),
                              GetindicesPositionCoutureVirtuelleSurContourInterne(p), *lattes);
  }
  // The grain line is recorded as the nearest existing nodes, so this must follow the meshing.
  // Both starts are 0 because the mesh is new and holds this panel's nodes alone.
  EnregistrerDroitFilPanneau(*M, p, p_reference, 0, 0);
  if (p_suiviExtremitesCoutures) {
    // A reference seam replaces the panel's own seams as the source of this information; the two
    // are not combined.
    if (p_coutureRef != nullptr) {
      InfoCouturesSeam(*M, *p_coutureRef, 0, 0);
    } else {
      InfoCouturesPanneau(*M, p, nullptr, nullptr, 0, 0);
    }
  }
  AjouterNomPanneau(*M, p, false, -1);
  if (p_AvecTracesRecouvrements) {
    std::vector<t_coutureProjetee> coutures;
    collecterCouturesFilles(coutures);
    t_liste_recouvrement recous;
    RecouvrementsCoutures(GetcontoursInternes(p), coutures, true, recous);
    // Emptied so that the second pass handles the panel's own seams and not the daughter seams
    // again; both passes share recous, which is transferred once.
    coutures.clear();
    collecterCouturesPanneau(p, coutures, false);
    RecouvrementsCoutures(GetcontoursInternes(p), coutures, true, recous);
    TransfererRecouvrements(*M, p, -1, -1, true, 0, 0, recous);
  }
  if (Type_Plan() == kPlanPanneaux && p_avecOurlets) {
    t_liste_postModifPanneau ourlets;
    std::optional<t_liste_polygone_2d> cotes;
    PostModifsCotesVoile(p, cotesVoile(cotes), true, 0, ourlets);
    TransfererPostModifs(*M, p, false, true, 0, 0, ourlets);
  }
  if (avecPolylignes) {
    ajouterPolylignesInternes(*M, *p_listePoly, p_listePolyNormales, *p_listeTypePoly, *p_listeIndicePremierPtPoly);
  }
  M->SetZoneRefendue(f_ZoneRefendue);
  M->SetRemoveBroadseams(f_RemoveBroadseams);
  if (p_AddElementsInternes) {
    if (t_interfacePlanDeCoupe* plan = parent()) {
      t_liste_3dAdevelopper temporaire;
      temporaire.Ajouter(M.get());
      plan->ConfigurerListeMaillagePourTracesInternes(temporaire, true);
      // M still owns the mesh and the list merely borrowed its pointer. Emptying it without
      // destroying keeps the mesh alive for the job below.
      temporaire.ViderSansDetruire();
    }
  }

  // M is null from here on, so anything to be added to the mesh must come before this line.
  t_mizaplat job(std::move(M));
  job.SetCreePolyDev(p_exportePolyDev);
  std::unique_ptr<t_ImageBase> r;
  // Without a single node there is nothing to flatten, and the job is never run.
  if (iNoeud < 1) {
    signalerEchec(kPasDePanneau);
  } else {
    job.Developpe(p_seuilAngleRechercheExtCoutures);
    r = copieDeLaSeule(*this, job, kPasDePanneau);
    if (r && p_exportePolyDev) {
      if (const t_polygone_2d* d = job.GetPolyDeveloppement(0)) p_polyDev = std::make_unique<t_polygone_2d>(*d);
      if (const t_polygone_3d* d = job.GetPolyDeveloppement3D(0)) p_polyDev3D = std::make_unique<t_polygone_3d>(*d);
    }
  }
  // Signalled last and without dropping the result: a caller can receive a panel together with
  // this error, or null with both messages.
  if (!mailleOk) signalerEchec("Panel calc. error. (-13)");
  return r;
}

// Same course as PanneauDeveloppe for sub-patch s of patch q, but without overlaps, hems,
// polylines or internal elements, with the default angle threshold, and with the 2D outline as the
// only one exported.
std::unique_ptr<t_ImageBase> t_arbre_zones::PatchInterneDeveloppe(int p_indicePatch, int p_indiceSousPatch,
                                                                  std::unique_ptr<t_polygone_2d>& p_polyDev,
                                                                  bool p_exportePolyDev,
                                                                  bool /*p_suiviExtremitesCoutures*/) {
  p_polyDev.reset();
  const int q = p_indicePatch, s = p_indiceSousPatch;
  if (q < 0 || q >= NbPatchesInternes() || s < 0 || s >= GetNbSousPatchesInternes(q)) {
    signalerEchec(kPasDePanneau);
    return nullptr;
  }
  auto M = std::make_unique<t_3dAdevelopper>();
  std::int32_t iNoeud = 0, iExt = 0;
  bool mailleOk = false;
  {
    const std::unique_ptr<t_polygone_3d> lattes = ExtremitesLattesSurContourPatchInterne(q, s);
    // The outline getter computes the patch; the positions are read after it.
    const t_polygone_2d& contour = GetcontoursPatchesInternes(q, s);
    const t_donneesPatches& d = patches();
    mailleOk = MaillerPanneau(*this, *M, iExt, iNoeud, contour, GetcoinsPatchesInternes(q, s),
                              GetcontoursPatchesInternes3D(q, s), GetcoinsPatchesInternes3D(q, s),
                              d.f_indicesPositionsCoutureSurPatchInterne.GET_matrice(q).GET_liste(s),
                              d.f_indicesPositionCoutureVirtuelleSurPatchInterne.GET_matrice(q).GET_liste(s), *lattes);
  }
  // The two zeros are the node starts of a new mesh; the sub-patch index comes after them.
  EnregistrerDroitFilPatchInterne(*M, q, 0, 0, s);
  AjouterNomPanneau(*M, q, true, s);

  t_mizaplat job(std::move(M));
  job.SetCreePolyDev(p_exportePolyDev);
  std::unique_ptr<t_ImageBase> r;
  if (iNoeud < 1) {
    signalerEchec(kPasDePanneau);
  } else {
    job.Developpe(kSeuilAngleExtremitesCoutures);
    r = copieDeLaSeule(*this, job, kPasDePanneau);
    if (r && p_exportePolyDev) {
      if (const t_polygone_2d* d = job.GetPolyDeveloppement(0)) p_polyDev = std::make_unique<t_polygone_2d>(*d);
    }
  }
  if (!mailleOk) signalerEchec("Panel calc. error. (-12)");
  return r;
}

// Strip p lies between seams p - 1 and p, so n seams bound n + 1 strips. With 3 seams p runs from
// 0 to 3: strip 0 has no seam before it and strip 3 none after. With no seams, strip 0 lacks both.
std::unique_ptr<t_ImageBase> t_arbre_zones::PanneauDeveloppeSelonCoutures(int p_indicePanneau,
                                                                          bool p_suiviExtremitesCoutures,
                                                                          const t_polygone_3d* p_polyAv,
                                                                          const t_polygone_3d* p_polyAp) {
  const int p = p_indicePanneau;
  const int n = NbCoutures();
  if (p < 0 || p > n) {
    signalerEchec(kPasDeBande);
    return nullptr;
  }
  t_couture* avant = p >= 1 ? &GetCouture(p - 1) : nullptr;
  t_couture* apres = p < n ? &GetCouture(p) : nullptr;
  t_interfaceVoile* v = voile();
  if (v != nullptr && v->surface() != nullptr) v->surface()->resetCurrentTriangle();
  const t_skeleton* squelette = v != nullptr ? v->skeleton() : nullptr;

  // A side comes from its seam if there is one, else from the caller's polyline, else from the
  // skeleton's edge. A polyline passed for a side that has a seam therefore does not shape the
  // strip.
  const auto source = [&](t_couture* c, const t_polygone_3d* p_poly, bool p_bas) -> const t_polygone_3d* {
    if (c != nullptr) return &c->Getpolygone3d();
    if (p_poly != nullptr) return p_poly;
    if (squelette == nullptr) return nullptr;
    return p_bas ? &squelette->contour().Polygone_bordure() : &squelette->contour().Polygone_corne();
  };
  const t_polygone_3d* A = source(avant, p_polyAv, true);
  const t_polygone_3d* B = source(apres, p_polyAp, false);
  // A side can be missing when there is neither seam, polyline nor skeleton; one with fewer than
  // two points has no length to spread points along.
  if (A == nullptr || B == nullptr || A->Count() < 2 || B->Count() < 2) {
    signalerEchec(kPasDeBande);
    return nullptr;
  }

  std::unique_ptr<t_3dAdevelopper> M = maillageEntreDeuxPolylignes(cote(*A), cote(*B));
  if (p_suiviExtremitesCoutures) InfoCouturesPanneau(*M, p, p_polyAv, p_polyAp, 0, 0);
  const t_listeInfoPanneau& infos = panneaux().f_liste_infosPanneaux;
  // No grain line is recorded for a strip, and that step is what stores the flip flag for a panel,
  // so it is added here. A strip beyond the information list counts as not flipped.
  M->info_flipPanel().ajouter(p >= 0 && p < infos.Count() && infos.GetInfo(p).f_FlipPanel);

  t_mizaplat job(std::move(M));
  job.SetCreePolyDev(false);
  job.Developpe(kSeuilAngleExtremitesCoutures);
  return copieDeLaSeule(*this, job, kPasDeBande);
}

// Develops the whole panel, hems included where the plan type has them, and measures the flat
// result. Returns 0 both on failure and for a mode other than 0, 1 or 2.
float t_arbre_zones::LargeurPanneau(int p_indicePanneau, const t_reference_decoupe* p_reference, int p_mode,
                                    const std::string& p_debugOutputFile) {
  std::unique_ptr<t_polygone_2d> polyDev;
  std::unique_ptr<t_polygone_3d> polyDev3D;
  const std::unique_ptr<t_ImageBase> L =
      PanneauDeveloppe(p_indicePanneau, polyDev, polyDev3D, false, false, false, true, p_reference, nullptr, nullptr,
                       nullptr, nullptr, false, nullptr, kSeuilAngleExtremitesCoutures, false);
  if (!L) {
    signalerEchec(kPasDePanneau);
    return 0.0f;
  }
  float r = 0.0f;
  switch (p_mode) {
    case 0:
      r = L->LargeurDroitFil();
      break;
    case 1:
      r = L->MaxLargeur();
      break;
    case 2:
      r = L->LargeurPourRadial();
      break;
    default:
      break;
  }
  if (!p_debugOutputFile.empty()) {
    // A debug file that cannot be written does not cost the width.
    try {
      // Written after the width is measured, so a failed write is signalled and the value still
      // returned.
      L->EcrireDXF_(p_debugOutputFile);
    } catch (const std::exception& e) {
      signalerEchec(e.what());
    }
  }
  return r;
}
