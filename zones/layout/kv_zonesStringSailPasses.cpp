// String-sail passes as seams of their zone, the real fibre paths and
// their caches, the density coefficient, layer names and seam helpers.
#include <algorithm>
#include <cmath>

#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"
#include "seams/geodesic/kv_coutureGeo.h"
#include "surface/ports/InterfaceVoile.h"
#include "zones/layout/kv_zonesStringSail.h"
#include "zones/tree/kv_zones.h"

namespace {

// Lays the passes of a zone's scripts as seams, and caches the real fibre paths.
// PoserCoutures_StringSail does the work in two modes: passes for display become seams of the
// zone, while real ones live only until their polygons are copied out. Recuperer_poly3d_strings
// fills a zone's cache when it is stale, then gathers pointers to it from the zone, its branches
// and its layers. The recursive getters keep that gathered result under a second validity flag.
// Pass seams are made empty by CreerCoutureVide and filled by InitialiserCoutureAvecListePoints,
// whereas CreerCouture places a seam along a line crossing the outline.
constexpr int kPrecisionPassesReelles = 150;
constexpr float kFacteurRetraitLimites = 0.01f;
constexpr float kFacteurAjustementLimites = 0.4f;
// Share of the neighbouring spacing by which a pass on an outline span
// moves inside, so that it does not lie on the zone's edge.
constexpr float kDecalageSurContour = 0.25f;

// Passes shown for a script: the sail's share of the real passes, at least
// one, capped when the sail sets a maximum.
int nbPassesRepresentation(const t_ScriptStringSail& p_script, const t_interfaceVoile* p_voile) {
  // Without a sail the ratio is 100 and there is no cap, so the real number is shown.
  const float ratio = p_voile != nullptr ? p_voile->ratio_fibreRepresentation() : 100.0f;
  const int max = p_voile != nullptr ? p_voile->maxNumberDisplayedPasses() : 0;
  // 40 passes at a ratio of 25 give 10, and 40 at 1 give 0.4, rounded to 0 and raised to 1. A cap
  // applies only from 1 up, so it cannot bring the result to 0.
  int n = std::max(1, static_cast<int>(std::nearbyint(p_script.f_NbPassesReel / 100.0f * ratio)));
  if (max >= 1) n = std::min(n, max);
  return n;
}

// Moves the chosen ends inwards by a quarter of the gap next to them: 0, 0.25, ..., 1 becomes
// 0.0625, 0.25, ..., 0.9375. The inner positions stay.
void decalerExtremites(t_liste_reels& p_pos, bool p_debut, bool p_fin) {
  const int n = p_pos.Count();
  if (n < 2) return;
  if (p_debut) p_pos.SET_element(0, p_pos[0] + kDecalageSurContour * (p_pos[1] - p_pos[0]));
  if (p_fin) p_pos.SET_element(n - 1, p_pos[n - 1] - kDecalageSurContour * (p_pos[n - 1] - p_pos[n - 2]));
}

}  // namespace

void t_arbre_zones::PoserCoutures_StringSail(
    bool p_modeRepresentation, t_liste_3dAdevelopper* p_liste_maillage, bool p_calculs2d, int p_type,
    bool p_IntegrateBattenStripe, bool p_IntegrateReefStripe, bool p_DoubleMarksForReefEyelets, bool p_MarkToCross,
    float p_CrossSize, t_liste_polygone_3d* p_listePoly3dExport, std::vector<std::string>* p_listeLayerIdent,
    t_liste_ScriptStringSail* p_listeRefScript, bool p_UseAlsoConstructionLineScripts) {
  for (int i = 0; i < f_ListeScriptStringSail.Count(); ++i) {
    t_ScriptStringSail& script = f_ListeScriptStringSail.GetScript(i);
    std::string erreurs;
    // A skipped script still uses up its index i, so the layer names of the others do not depend
    // on it.
    if (!script.IsValid(erreurs)) continue;
    if (script.f_IsConstructionLine && !p_UseAlsoConstructionLineScripts) continue;

    int n = script.f_NbPassesReel;
    if (p_modeRepresentation) {
      // Stored in the script as well, so it tells how many passes were asked for, not how many
      // could be built.
      script.f_NbPassesRepresentation = nbPassesRepresentation(script, voile());
      n = script.f_NbPassesRepresentation;
    }
    const bool avecDebut = script.f_IncludePathAtBeginningOfGroup;
    const bool avecFin = script.f_IncludePathAtEndOfGroup;
    // N counts intervals. Five passes with both ends included need N = 4 (j from 0 to 4); with
    // neither they need N = 6 and j = 0 and 6 are left out, which again makes five.
    const int N = n - 1 + (avecDebut ? 0 : 1) + (avecFin ? 0 : 1);

    t_courbesSupport courbes;
    t_liste_Boolean estContour;
    t_liste_vect2 milieux;
    RecupereCourbesSupport_StringSail(*this, script, courbes, estContour, milieux, nullptr);
    // Nothing lies between fewer than two support curves.
    if (courbes.size() < 2) continue;
    // Done before the first pass is interpolated. The middles were recorded earlier, so the
    // density reference still follows the curves as they were before this adjustment.
    AdjustCourbesSupportTropProchesOuCroises_StringSail(courbes, script.f_MinimumWidth);

    const bool multi = script.f_MultiDensityCurvesMode;
    t_liste_liste_reels listeListePos;
    t_liste_reels posCourbesDensite, positions, longueursRef;
    t_liste_indice indicesPoles;
    float longueurRef = 0.0f;
    bool lisse = true;
    if (multi) {
      lisse = RecupereListeFonctionDensite_StringSail(script, N, listeListePos, posCourbesDensite);
    } else {
      longueurRef =
          RecupereFonctionDensite_StringSail(script, N, milieux, positions, longueursRef, indicesPoles, lisse);
    }
    // An end is shifted only if a pass is laid there and its support curve is an outline span.
    const bool debutSurContour = avecDebut && estContour[0];
    const bool finSurContour = avecFin && estContour[estContour.Count() - 1];
    // Each density curve's positions are shifted alike, because a pass takes its place from all of
    // them through the spline.
    if (multi) {
      for (int l = 0; l < listeListePos.Count(); ++l) {
        decalerExtremites(listeListePos.GET_liste(l), debutSurContour, finSurContour);
      }
    } else {
      decalerExtremites(positions, debutSurContour, finSurContour);
    }

    // Owns the real passes until the script is finished: passes holds plain pointers, and marking
    // a pass also reads its neighbours.
    std::vector<std::unique_ptr<t_couture>> temporaires;
    // One slot per j, null where there is no pass, so that j - 1 and j + 1 remain the true
    // neighbours.
    std::vector<t_couture*> passes;
    for (int j = 0; j <= N; ++j) {
      if ((j == 0 && !avecDebut) || (j == N && !avecFin)) {
        passes.push_back(nullptr);
        continue;
      }
      bool prolongerDebut = false, prolongerFin = false;
      t_polygone_2d poly;
      if (multi) {
        // Without density curves there are no positions to read; the slot stays null.
        if (listeListePos.Count() == 0) {
          passes.push_back(nullptr);
          continue;
        }
        bool erreur = false;
        poly = RechercherCoutureMultiDensityCurvesMode_StringSail(courbes, j, listeListePos, posCourbesDensite,
                                                                  prolongerDebut, prolongerFin, erreur);
        lisse = lisse && !erreur;
      } else {
        int section = 0;
        float local = 0.0f;
        // Converts the normalised position to a length along the reference, the unit in which
        // longueursRef is kept.
        RechercheSectionEtPositionCourbe_StringSail(positions[j] * longueurRef, milieux.Count(), longueursRef,
                                                    indicesPoles, section, local);
        poly = RechercherCouture_StringSail(courbes, section, local, prolongerDebut, prolongerFin);
      }
      int ip1 = 0, ip2 = 0;
      poly.LimiterAuContour(Getcontour().Getpolygone_projete(), ip1, ip2, script.f_AllowFibreOutsideOutline,
                            prolongerDebut, prolongerFin, true);
      poly.RetirerPointsTropProchesLimites(kFacteurRetraitLimites);

      std::unique_ptr<t_couture> couture = CreerCoutureVide(script.f_GeodesikFibrePasses, false);
      couture->reglages().f_AllowFibreOutsideOutline = script.f_AllowFibreOutsideOutline;
      InitialiserCoutureAvecListePoints(*couture, poly);
      // Geodesic passes get an angle check flag on their ends; the others have points close to the
      // limits adjusted.
      if (script.f_GeodesikFibrePasses) {
        couture->reglages().f_NeedCheckAngleExtremiteYarnPassGeo = true;
      } else {
        couture->AjusterPointsTropProchesLimites(kFacteurAjustementLimites);
      }
      couture->SetcouleurMaillage(couleurVersRGB(script.f_FiberColor));
      // Taken before the ownership moves to the zone or to temporaires. The seam itself stays in
      // place, so the pointer remains good.
      t_couture* pass = couture.get();
      if (p_modeRepresentation) {
        ajouter_couture(std::move(couture));
      } else {
        couture->Setprecision_polygone_specifique(kPrecisionPassesReelles);
        temporaires.push_back(std::move(couture));
      }
      bool ok = false;
      try {
        ok = pass->reconstruire(Getcontour());
        // Called for its effect alone: if the 3D polygon throws, just this pass is dropped instead
        // of the whole laying being broken off.
        if (ok) pass->Getpolygone3d();
      } catch (const std::exception&) {
        ok = false;
      }
      if (!ok) {
        if (p_modeRepresentation) {
          retirer_couture(pass, true);
        } else {
          // The failed pass is the one pushed last, so removing the last element is enough.
          temporaires.pop_back();
        }
        pass = nullptr;
      }
      passes.push_back(pass);
    }
    // Once per script, not per pass: a script of hundreds of passes would
    // otherwise stack as many message boxes.
    if (!lisse) signalerEchec(std::string(kMessageDensiteNonLisse));

    const std::string couche = GetIdentScriptForLayers(i);
    const auto polyligne = [&passes](int k) -> const t_polygone_3d* {
      // The first and last passes have a neighbour on one side only; a missing one is passed on as
      // null.
      if (k < 0 || k >= static_cast<int>(passes.size()) || passes[k] == nullptr) return nullptr;
      return &passes[k]->Getpolygone3d();
    };
    // A second loop, because marking pass j needs the polygon of pass j + 1, which must be built
    // by then.
    for (int j = 0; j < static_cast<int>(passes.size()); ++j) {
      t_couture* pass = passes[j];
      if (pass == nullptr) continue;
      pass->Setref_fuseau_maillage(couche);
      if (!p_modeRepresentation && p_liste_maillage != nullptr) {
        pass->Ajouter_points_marquage(*p_liste_maillage, p_calculs2d, p_type, p_IntegrateBattenStripe,
                                      p_IntegrateReefStripe, p_DoubleMarksForReefEyelets, p_MarkToCross, false,
                                      p_CrossSize, couche, polyligne(j - 1), polyligne(j + 1),
                                      couleurVersRGB(script.f_FiberColor));
      }
      if (p_listePoly3dExport != nullptr) {
        // A copy, since a real pass is destroyed at the end of its script.
        p_listePoly3dExport->ajouter(std::make_unique<t_polygone_3d>(pass->Getpolygone3d()));
      }
      // Each laid pass adds one entry to every list given, so path, layer name and script share an
      // index.
      if (p_listeLayerIdent != nullptr) p_listeLayerIdent->push_back(couche);
      if (p_listeRefScript != nullptr) p_listeRefScript->ajouterReference(script);
    }
  }
}

// Removes all seams of the zone, from the last one back, and lays the display passes again. A zone
// without scripts keeps its seams. Construction line scripts are left out here, while
// Recuperer_poly3d_strings includes them.
void t_arbre_zones::Reconstruire_StringSail() {
  if (f_ListeScriptStringSail.Count() == 0) return;
  while (NbCoutures() > 0) retirer_couture(&GetCouture(NbCoutures() - 1), true);
  PoserCoutures_StringSail(true, nullptr, false, 0, false, false, false, false, 0.0f, nullptr, nullptr, nullptr, false);
}

// Each call rounds the stored counts, so coefficients do not cancel out: 5 passes times 0.5 give
// 2, and times 2 then give 4.
void t_arbre_zones::AppliquerCoeffSurDensiteScript_StringSail(float p_Coeff, bool p_recurse) {
  for (int i = 0; i < f_ListeScriptStringSail.Count(); ++i) {
    t_ScriptStringSail& s = f_ListeScriptStringSail.GetScript(i);
    // Rounded half to even, the default rounding mode.
    s.f_NbPassesReel = static_cast<std::int32_t>(std::nearbyint(static_cast<double>(p_Coeff) * s.f_NbPassesReel));
  }
  if (p_recurse) {
    if (f_brancheA) f_brancheA->AppliquerCoeffSurDensiteScript_StringSail(p_Coeff, true);
    if (f_brancheB) f_brancheB->AppliquerCoeffSurDensiteScript_StringSail(p_Coeff, true);
    for (int k = 0; k < f_layers.Count(); ++k)
      f_layers.GetArbre(k).AppliquerCoeffSurDensiteScript_StringSail(p_Coeff, true);
  }
  invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_ALL);
}

// Script 2 of a zone identified as A gives Yarn_A_layout2. The laying and
// FillList_IdentScriptForLayers both use this method, which keeps their names equal.
std::string t_arbre_zones::GetIdentScriptForLayers(int p_idScriptDansZone) const {
  return "Yarn_" + f_identificateur + "_layout" + std::to_string(p_idScriptDansZone);
}

void t_arbre_zones::FillList_IdentScriptForLayers(std::vector<std::string>& p_stringList) const {
  // Names are listed for every script, including those that lay no pass.
  for (int i = 0; i < f_ListeScriptStringSail.Count(); ++i) p_stringList.push_back(GetIdentScriptForLayers(i));
  // The branches are used without a null test, so a daughter seam must imply that both exist.
  if (f_couture_fille) {
    f_brancheA->FillList_IdentScriptForLayers(p_stringList);
    f_brancheB->FillList_IdentScriptForLayers(p_stringList);
  }
  for (int k = 0; k < f_layers.Count(); ++k) f_layers.GetArbre(k).FillList_IdentScriptForLayers(p_stringList);
}

void t_arbre_zones::Recuperer_poly3d_strings(std::vector<const t_polygone_3d*>* p_listePoly3dExport,
                                             std::vector<std::string>* p_listeLayerIdent,
                                             t_liste_ScriptStringSail* p_listeRefScript, bool p_modeRepresentation) {
  // p_modeRepresentation matters only when the cache is filled; a valid cache is returned as it
  // is, whichever mode filled it.
  if (!f_validites.f_RealStringSailsPathsValid) {
    // Emptied first because the laying appends to these lists.
    f_RealStringSailsPaths.vider();
    f_RealStringSailsPathsProjeteZoneMere.vider();
    f_RealStringSailsId.clear();
    f_RealStringSailsRefScript.vider();
    if (f_ListeScriptStringSail.Count() > 0) {
      PoserCoutures_StringSail(p_modeRepresentation, nullptr, false, 0, false, false, false, false, 0.0f,
                               &f_RealStringSailsPaths, &f_RealStringSailsId, &f_RealStringSailsRefScript, true);
    }
    // Set even for a zone without scripts, which then counts as valid with empty lists.
    f_validites.f_RealStringSailsPathsValid = true;
  }
  for (int i = 0; i < f_RealStringSailsPaths.Count(); ++i) {
    // Hands out pointers into this zone's cache, not copies. They hold until the cache is next
    // emptied.
    if (p_listePoly3dExport != nullptr) p_listePoly3dExport->push_back(&f_RealStringSailsPaths.GET_element(i));
    if (p_listeLayerIdent != nullptr) p_listeLayerIdent->push_back(f_RealStringSailsId[static_cast<std::size_t>(i)]);
    if (p_listeRefScript != nullptr) p_listeRefScript->ajouterReference(f_RealStringSailsRefScript.GetScript(i));
  }
  if (f_couture_fille) {
    f_brancheA->Recuperer_poly3d_strings(p_listePoly3dExport, p_listeLayerIdent, p_listeRefScript,
                                         p_modeRepresentation);
    f_brancheB->Recuperer_poly3d_strings(p_listePoly3dExport, p_listeLayerIdent, p_listeRefScript,
                                         p_modeRepresentation);
  }
  for (int k = 0; k < f_layers.Count(); ++k) {
    f_layers.GetArbre(k).Recuperer_poly3d_strings(p_listePoly3dExport, p_listeLayerIdent, p_listeRefScript,
                                                  p_modeRepresentation);
  }
}

// Gathers the real paths of the zone and those under it. Since the list holds pointers into each
// zone's own cache, its flag has to be cleared whenever one of those caches is refilled; otherwise
// the getters return dangling pointers.
void t_arbre_zones::CalculerRecurseRealStringSails() {
  if (f_validites.f_RecurseRealStringSailsPathsValid) return;
  f_RecurseRealStringSailsPaths.clear();
  f_RecurseRealStringSailsPathsProjeteZoneMere.vider();
  f_RecurseRealStringSailsId.clear();
  f_RecurseRealStringSailsRefScript.vider();
  Recuperer_poly3d_strings(&f_RecurseRealStringSailsPaths, &f_RecurseRealStringSailsId,
                           &f_RecurseRealStringSailsRefScript, false);
  f_validites.f_RecurseRealStringSailsPathsValid = true;
}

// Like the getters below, refreshes the gathered lists first, then returns a reference to the
// member. What it refers to changes with the next refresh.
const std::vector<const t_polygone_3d*>& t_arbre_zones::GetRecurseRealStringSailsPaths() {
  CalculerRecurseRealStringSails();
  return f_RecurseRealStringSailsPaths;
}

const std::vector<std::string>& t_arbre_zones::GetRecurseRealStringSailsId() {
  CalculerRecurseRealStringSails();
  return f_RecurseRealStringSailsId;
}

const t_liste_ScriptStringSail& t_arbre_zones::GetRecurseRealStringSailsRefScript() {
  CalculerRecurseRealStringSails();
  return f_RecurseRealStringSailsRefScript;
}

const t_liste_polygone_2d& t_arbre_zones::GetRecurseRealStringSailsPathsProjeteZoneMere() {
  CalculerRecurseRealStringSails();
  return f_RecurseRealStringSailsPathsProjeteZoneMere;
}

// Compares addresses, not contents, so a copy of a script is not found. Searches the zone itself,
// then its layers, then its two branches; null when none holds the script.
t_arbre_zones* t_arbre_zones::rechercher_arbre_Qui_Contient_StringSailScript(const t_ScriptStringSail* p_script) {
  for (int i = 0; i < f_ListeScriptStringSail.Count(); ++i) {
    if (&f_ListeScriptStringSail.GetScript(i) == p_script) return this;
  }
  for (int k = 0; k < f_layers.Count(); ++k) {
    if (t_arbre_zones* z = f_layers.GetArbre(k).rechercher_arbre_Qui_Contient_StringSailScript(p_script)) return z;
  }
  for (t_arbre_zones* branche : {f_brancheA.get(), f_brancheB.get()}) {
    if (branche == nullptr) continue;
    if (t_arbre_zones* z = branche->rechercher_arbre_Qui_Contient_StringSailScript(p_script)) return z;
  }
  return nullptr;
}

std::unique_ptr<t_couture> t_arbre_zones::CreerCoutureVide(bool p_geod, bool p_AncragePossibleSurContourEtendu) {
  // The seam constructors expect the result of a line crossing an outline. This one is filled by
  // hand with the points (0,0) and (1,0), which InitialiserCoutureAvecListePoints then moves to
  // their real places.
  t_res_idpoly res;
  res.point = {t_vect2{0.0f, 0.0f}, t_vect2{1.0f, 0.0f}};
  res.indice = {0, 0};
  res.nombre = 2;
  res.inter_Ok = true;
  if (p_geod) {
    return std::make_unique<t_couture_Geo>(this, res, 0.0f, t_dispoContraintes{}, false, false,
                                           p_AncragePossibleSurContourEtendu, 0);
  }
  auto c = std::make_unique<t_couture>(this, res, 0.0f, static_cast<int>(t_type_courbe::spolaire), t_dispoContraintes{},
                                       false, false, p_AncragePossibleSurContourEtendu, 0);
  c->courbe().SetCourbeParametree(true);
  return c;
}

void t_arbre_zones::InitialiserCoutureAvecListePoints(t_couture& p_couture, const t_liste_vect2& p_liste_points) {
  const int n = p_liste_points.Count();
  // Without points the seam keeps its placeholder ends.
  if (n == 0) return;
  t_courbe& courbe = p_couture.courbe();
  courbe.Depl_PointControle(0, p_liste_points[0]);
  courbe.Depl_PointControle(2, p_liste_points[n - 1]);
  // A geodesic seam receives just its two ends. For the others, five points mean ends 0 and 4,
  // with points 1 to 3 inserted at ranks 1 to 3.
  if (dynamic_cast<t_couture_Geo*>(&p_couture) == nullptr) {
    for (int i = 1; i < n - 1; ++i) courbe.InsererPoint(p_liste_points[i], i);
  }
  // Comes after the last change to the control points, so that nothing computed from the earlier
  // ones is kept.
  p_couture.invalider();
}

std::unique_ptr<t_couture> t_arbre_zones::CreerCouture(float p_recou, t_type_courbe p_type_courbe, t_vect2 p_point,
                                                       t_vect2 p_dir, const t_couture* p_coutureReference,
                                                       bool p_adapteOrientationPourEviterIntersection,
                                                       bool p_coutureReferenceSymAxis,
                                                       int p_precision_polygone_specifique) {
  // Replaces the caller's line by one parallel to the last seam, through the barycentre of the
  // last panel. Each half is replaced only if its polygon has enough points: two for the
  // direction, three for the barycentre.
  if (p_adapteOrientationPourEviterIntersection && NbCoutures() > 0) {
    const t_polygone_2d& derniere = GetCouture(NbCoutures() - 1).Getpolygone2d_projection();
    if (derniere.Count() > 1) {
      p_dir = difference2d(derniere[0], derniere[derniere.Count() - 1]);
      normerVect2(p_dir);
    }
    const t_polygone_2d& panneau = GetcontoursInternes(NbPanneaux() - 1);
    if (panneau.Count() > 2) p_point = panneau.BaryCentre();
  }
  t_res_idpoly res;
  intersectionDroitePolygone(Getcontour().Getpolygone_projete(), p_point, p_dir, res);
  // A line that misses the outline gives no seam, so the caller must expect null.
  if (!res.inter_Ok) return nullptr;
  // The copy brings its own kind of curve, so p_recou, p_type_courbe and
  // p_precision_polygone_specifique have no effect here. It is mirrored if asked, attached to this
  // zone, freed of its constraints and only then set on the new ends.
  if (p_coutureReference != nullptr) {
    std::unique_ptr<t_couture> c = p_coutureReference->get_copie();
    if (p_coutureReferenceSymAxis) c->courbe().SymAxis();
    c->SetParent(this);
    c->SetDispoContraintesSansMAJPosition(t_dispoContraintes{});
    c->set_p1_p2(res.point[0], res.point[1], res.indice[0], res.indice[1]);
    return c;
  }
  const auto nouvelle = [&](t_type_courbe p_type) {
    return std::make_unique<t_couture>(this, res, p_recou, static_cast<int>(p_type), t_dispoContraintes{}, false, false,
                                       false, p_precision_polygone_specifique);
  };
  std::unique_ptr<t_couture> c;
  // Several kinds are a base curve plus flags: polyline is a bezier marked as polyline, bezier2
  // and spolaire2 are their base marked as parametrised, and polyline2 carries both marks. A
  // geodesic seam is a class of its own and returns directly.
  switch (p_type_courbe) {
    case t_type_courbe::geodesique:
      return std::make_unique<t_couture_Geo>(this, res, p_recou, t_dispoContraintes{}, false, false, false,
                                             p_precision_polygone_specifique);
    case t_type_courbe::polyline:
      c = nouvelle(t_type_courbe::bezier);
      c->courbe().SetIsPolyline(true);
      break;
    case t_type_courbe::bezier2:
      c = nouvelle(t_type_courbe::bezier);
      c->courbe().SetCourbeParametree(true);
      break;
    case t_type_courbe::spolaire2:
      c = nouvelle(t_type_courbe::spolaire);
      c->courbe().SetCourbeParametree(true);
      break;
    case t_type_courbe::polyline2:
      c = nouvelle(t_type_courbe::bezier);
      c->courbe().SetIsPolyline(true);
      c->courbe().SetCourbeParametree(true);
      break;
    default:
      // The remaining kinds go to the constructor unchanged, without extra flags.
      c = nouvelle(p_type_courbe);
      break;
  }
  return c;
}
