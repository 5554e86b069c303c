// The cutting plan's flat panels: the meshes of its tree decorated with the
// marks of the sail's plans, developed, and gathered into its list.

#include "seams/plan/kv_PlanDeCoupe.h"

#include "platform/system/Dialogs.h"
#include "seams/flatten/kv_DeveloppementBande.h"
#include "surface/sleeve/kv_fourreau.h"

#include <algorithm>
#include <exception>
#include <string>

namespace {

// The code each plan's marks are asked for with (the panels plan's code
// marks its internal patches).
constexpr int kMarquageLattes = 1;
constexpr int kMarquagePatches = 2;
constexpr int kMarquageKosmetik = 3;
constexpr int kMarquageHabillage = 7;
constexpr int kMarquagePatchesInternes = 8;

// The pieces of the other plans lie this many widths of the sail to the
// right of its own panels.
constexpr float kDecalagePieces = 1.5f;

// Throws ErreurPlanDeCoupe when the plan or its tree is missing; p_nom only completes the message.
// During a flat calculation the throw reaches calculerPanneauxAplat, which then drops the whole
// list, so a missing plan whose marks are asked for costs all the panels and not just its marks.
t_interfaceNoeudZone& racineDe(t_interfacePlanDeCoupe* p_plan, const char* p_nom) {
  if (p_plan == nullptr || p_plan->arbre_zones() == nullptr) {
    throw ErreurPlanDeCoupe(std::string("The sail has no ") + p_nom + " with a zone tree to mark the panels with");
  }
  return *p_plan->arbre_zones();
}

// The fairing's panel as a flat panel: its own when the flattening made it,
// else its points as an outline.
t_ImageBase laizeDe(const t_interfacePanneauPlat& p_panneau) {
  if (const auto* d = dynamic_cast<const t_panneauPlatDeveloppe*>(&p_panneau)) return t_ImageBase(d->laize());
  t_ImageBase l;
  for (int k = 0; k < p_panneau.Count(); ++k) {
    const t_vect2 p = p_panneau.point(k);
    l.Ajoute(kTipeContour, kModeSimple, p.x, p.y);
  }
  l.Setidentificateur(p_panneau.identificateur());
  return l;
}

// The sleeve's fairing when the sail has one in use.
t_cams* carenageUtilise(t_interfaceVoile& p_voile) {
  // The null test on the sleeve must come first, since the fairing is reached through it. Null
  // covers both no sleeve and a fairing that is not in use.
  t_fourreau* f = p_voile.fourreau();
  return f != nullptr && f->carenage().est_utilise() ? &f->carenage() : nullptr;
}

}  // namespace

// Each half runs only while its own flag says it is not done. p_avecElementsInternes counts only
// when the flat panels are really calculated: a list that is already valid is kept whichever value
// is passed. After a failed flat calculation the flag stays false, so the next call tries again.
void t_plan_de_coupe::calculerSiNecessaire(bool p_3d, bool p_aplat, bool p_avecElementsInternes) {
  if (p_aplat && !f_liste_panneaux_aplat_ok) calculerPanneauxAplat(p_avecElementsInternes);
  if (p_3d && !f_liste_panneaux_3d_calculee) calculerMaillages3D();
}

// The list stays owned by the plan, and the pointer holds only until the next flat calculation
// replaces it. Callers must expect null, which is the answer when the development failed.
const t_liste_ImageBase* t_plan_de_coupe::liste_panneaux_developpes() {
  calculerSiNecessaire(false, true, !f_calculPanneauSansElementsInternes);
  return f_liste_panneaux_aplat_ok ? f_liste_panneaux_aplat.get() : nullptr;
}

t_liste_InfopanneauxOld& t_plan_de_coupe::liste_infoPanneauxOld() {
  calculerSiNecessaire(true, true, true);
  return f_liste_infoPanneauxOld;
}

// The flag goes down before the work and up only after the last panel, so the list never passes
// for complete while it is being filled. The developper methods fill the list made here and must
// not be called without it.
void t_plan_de_coupe::calculerPanneauxAplat(bool p_avecElementsInternes) {
  f_liste_panneaux_aplat = std::make_unique<t_liste_ImageBase>();
  f_liste_panneaux_aplat_ok = false;
  f_resultatDeveloppement = {};
  try {
    if (f_type == kPlanPanneaux) {
      developperPanneaux(p_avecElementsInternes);
    } else {
      developperPieces(p_avecElementsInternes);
    }
    f_liste_panneaux_aplat_ok = true;
  } catch (const std::exception& e) {
    // Part of the panels is no list of panels: none is handed out, and the
    // user hears of it once.
    f_liste_panneaux_aplat.reset();
    f_resultatDeveloppement = resultatDe(e);
    dialogs().showMessage("The flat panels could not be developed: " + f_resultatDeveloppement.description);
  }
}

// Fills the list in a fixed order: the panels between seams, the fairing's panel, then the
// internal patches. Only the patches are flagged with SetIsPatch.
void t_plan_de_coupe::developperPanneaux(bool p_avecElementsInternes) {
  t_liste_ImageBase& laizes = *f_liste_panneaux_aplat;
  t_liste_3dAdevelopper& maillages = f_arbre_zones->Getliste_3dAdevelopperCoutures();
  ConfigurerListeMaillagePourTracesInternes(maillages, p_avecElementsInternes);
  // Must follow the configuration: that call empties the internal elements and collects the marks
  // anew, so clearing the split zones first would let their marks come back.
  maillages.ViderElementsInternesPanneauxDansZoneRefendue();
  maillages.SetProgressEvent(f_ProgressEvent);
  // The jobs are built from meshes that already carry their marks and settings, so the
  // configuration has to be finished here.
  t_liste_mizaplat jobs(maillages);
  jobs.developpe();
  for (int j = 0; j < jobs.Count(); ++j) {
    const t_mizaplat& job = jobs.GetMizaplat(j);
    // Setting at index Count() appends: with 4 panels in the list, the next goes to index 4.
    for (int k = 0; k < job.GetNb_laizes(); ++k) laizes.SetLaize(laizes.Count(), *job.GetLaize(k));
  }
  if (t_cams* carenage = carenageUtilise(voileVerifiee())) {
    // A fairing in use may still have no panel, in which case nothing is added for it.
    if (const t_interfacePanneauPlat* p = carenage->panneau()) laizes.SetLaize(laizes.Count(), laizeDe(*p));
  }

  t_liste_3dAdevelopper& patches = f_arbre_zones->Getliste_3dAdevelopperPatchesInternes();
  // Patches are marked only when f_poseTraceSurPatch is set as well. The call is made in either
  // case, because it also clears old marks and passes on the smoothing and cross settings.
  ConfigurerListeMaillagePourTracesInternes(patches, p_avecElementsInternes && f_poseTraceSurPatch);
  patches.SetProgressEvent(f_ProgressEvent);
  t_liste_mizaplat jobsPatches(patches);
  jobsPatches.developpe();
  for (int j = 0; j < jobsPatches.Count(); ++j) {
    const t_mizaplat& job = jobsPatches.GetMizaplat(j);
    for (int k = 0; k < job.GetNb_laizes(); ++k) {
      laizes.SetLaize(laizes.Count(), *job.GetLaize(k));
      laizes.GetLaize(laizes.Count() - 1)->SetIsPatch(true);
    }
  }
}

void t_plan_de_coupe::developperPieces(bool p_avecElementsInternes) {
  t_liste_ImageBase& laizes = *f_liste_panneaux_aplat;
  t_liste_3dAdevelopper maillages;
  // Both kinds of mesh go into one local list, so a single configuration and a single development
  // serve them all.
  maillages.AjouterElementsListe(f_arbre_zones->Getliste_3dAdevelopperCoutures());
  maillages.AjouterElementsListe(f_arbre_zones->Getliste_3dAdevelopperPatchesInternes());
  ConfigurerListeMaillagePourTracesInternes(maillages, p_avecElementsInternes);
  t_liste_mizaplat jobs(maillages);
  jobs.developpe();

  // The bounds start inverted so that the first corner replaces both. With corners from x = -1 to
  // x = 3 the width is 4 and the shift 1.5 * 4 = 6.
  float xMin = 1e8f;
  float xMax = -1e8f;
  for (const t_vect2& c : f_arbre_zones->Getcontour().Getcoins_projete()) {
    xMin = std::min(xMin, c.x);
    xMax = std::max(xMax, c.x);
  }
  const float decalage = kDecalagePieces * (xMax - xMin);
  for (int j = 0; j < jobs.Count(); ++j) {
    const t_mizaplat& job = jobs.GetMizaplat(j);
    for (int k = 0; k < job.GetNb_laizes(); ++k) {
      laizes.SetLaize(laizes.Count(), *job.GetLaize(k));
      t_ImageBase& l = *laizes.GetLaize(laizes.Count() - 1);
      const t_vect2 o = l.origine_RepVoile();
      // The shift is added to the piece's origin in the sail's frame, in x alone: an origin at
      // (0.5, 2) with a shift of 6 becomes (6.5, 2).
      l.Setorigine_RepVoile({o.x + decalage, o.y});
      l.SetIsPatch(true);
    }
  }
}

void t_plan_de_coupe::ConfigurerListeMaillagePourTracesInternes(t_liste_3dAdevelopper& p_liste_maillage,
                                                                bool p_ajoutElemInternes) {
  // Emptying first keeps marks from piling up when the same meshes are configured again, and it is
  // also what removes them when p_ajoutElemInternes is false.
  p_liste_maillage.ViderElementsInternes();
  if (p_ajoutElemInternes) {
    collecterPointsMarquage(p_liste_maillage, f_marquageLattes, f_marquageKosmetiks, f_marquageDetails,
                            f_marquageContourPatchs);
  }
  for (int k = 0; k < p_liste_maillage.Count(); ++k) {
    t_3dAdevelopper& m = p_liste_maillage.GetMaillage(k);
    m.SetposeRecouvrement(f_poseTraceRecouvrement);
    m.SetMarkToCross(f_MarkToCross);
    m.SetCrossSize(f_crossSize);
    m.SetlissageYarns(f_lissageYarns);
    m.SetlissageYarnsHautePrecision(f_lissageYarnsHautePrecision);
    m.SetcoeffLissage1(f_coeffLissageYarns1);
    m.SetcoeffLissage2(f_coeffLissageYarns2);
    m.SetminimumYarnLength(f_minimumYarnLength);
    m.SetmaxNodeSpacingOnPasses(f_maxNodeSpacingOnPasses);
    m.SetAllowFiberPathToStopInTheMiddleOfAPanel(f_AllowFiberPathToStopInTheMiddleOfAPanel);
    m.SetdoubleNumerotation(f_doubleNumerotation);
  }
}

// Works for the panels plan, and for the patches plan when f_poseTraceSurPatch is set; other kinds
// leave before the sail is even looked up. A source plan is required only if its flag is on, and
// its absence then throws through racineDe.
void t_plan_de_coupe::collecterPointsMarquage(t_liste_3dAdevelopper& p_liste, bool p_lattes, bool p_kosmetiks,
                                              bool p_details, bool p_contourPatchs) {
  const bool panneaux = f_type == kPlanPanneaux;
  if (!panneaux && !(f_type == kPlanPatches && f_poseTraceSurPatch)) return;
  t_interfaceVoile& voile = voileVerifiee();
  // Passes the plan's own marking options with every request, so the calls below differ only in
  // the tree asked and the code.
  const auto marquer = [&](t_interfaceNoeudZone& p_arbre, int p_code) {
    p_arbre.Ajouter_points_marquage(p_liste, f_calculs_2D, p_code, f_IntegrateBattenStripe, f_IntegrateReefStripe,
                                    f_DoubleMarksForReefEyelets, f_MarkToCross, f_IncludeDetailMark, f_crossSize);
  };
  if (p_lattes) marquer(racineDe(voile.PlanDeLattes(), "battens plan"), kMarquageLattes);
  if (p_kosmetiks) marquer(racineDe(voile.PlanKosmetik(), "cosmetic-seams plan"), kMarquageKosmetik);
  if (p_details) {
    t_interfaceNoeudZone& habillage = racineDe(voile.PlanHabillage(), "trim plan");
    marquer(habillage, kMarquageHabillage);
    if (panneaux) habillage.Ajouter_trace_contour_voile(p_liste);
  }
  // A patches plan stops here: it can receive batten, cosmetic-seam and trim marks, but neither
  // the fairing's marks nor the patch outlines.
  if (!panneaux) return;
  // The fairing's marks depend on no flag of their own; a fairing in use is enough.
  if (t_cams* carenage = carenageUtilise(voile)) carenage->Ajouter_points_marquage(p_liste, f_calculs_2D, f_IncludeDetailMark);
  if (p_contourPatchs) {
    marquer(racineDe(voile.PlanDePatches(), "patches plan"), kMarquagePatches);
    marquer(racineDe(voile.PlanDeCoupe(), "panels plan"), kMarquagePatchesInternes);
  }
}
