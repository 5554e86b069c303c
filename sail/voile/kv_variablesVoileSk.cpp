#include "sail/voile/kv_variablesVoileSk.h"

#include "sail/voile/kv_voileSk.h"
#include "seams/plan/kv_PlanDeCoupe.h"
#include "seams/seam/kv_couture.h"
#include "surface/shape/kv_elements_shape.h"
#include "surface/shape/kv_skeleton.h"
#include "zones/outputs/kv_zonesSorties.h"
#include "zones/plan/kv_descriptionsPanneaux.h"
#include "zones/tree/kv_groupeTissu.h"
#include "zones/tree/kv_zones.h"

namespace {

t_genreCoutureVariables genreDe(t_TypeCouture p_type) {
  switch (p_type) {
    case t_TypeCouture::H_FullBatten: return t_genreCoutureVariables::FullBatten;
    case t_TypeCouture::H_Batten: return t_genreCoutureVariables::Batten;
    case t_TypeCouture::H_Slide: return t_genreCoutureVariables::Slide;
    case t_TypeCouture::H_Ris: return t_genreCoutureVariables::Ris;
    case t_TypeCouture::H_BandeVisu: return t_genreCoutureVariables::BandeVisu;
    default: return t_genreCoutureVariables::Autre;
  }
}

bool dansGenres(const t_couture& p_couture, t_genresCoutureVariables p_genres) {
  const t_genreCoutureVariables g = genreDe(p_couture.TypeCouture());
  return g != t_genreCoutureVariables::Autre && (p_genres & bitGenre(g)) != 0;
}

}  // namespace

std::string t_variablesVoileSk::Filename() { return f_voile.filename(); }

t_proprietesVariables t_variablesVoileSk::Proprietes() {
  const t_proprietesVoile& p = f_voile.ProprietesVoile();
  return {p.FabSheet_OrderRef, p.FabSheet_Customer, p.FabSheet_Sail, p.FabSheet_Boat, p.FabSheet_Date};
}

std::optional<float> t_variablesVoileSk::SuperficieMoule() {
  t_surface_trov* surface = f_voile.surface();
  if (!surface) return std::nullopt;
  return surface->superficie(false);
}

t_arbre_zones* t_variablesVoileSk::racine(t_planVariables p_plan) const {
  t_interfacePlanDeCoupe* plan = nullptr;
  switch (p_plan) {
    case t_planVariables::Coupe: plan = f_voile.PlanDeCoupe(); break;
    case t_planVariables::Lattes: plan = f_voile.PlanDeLattes(); break;
    case t_planVariables::Patches: plan = f_voile.PlanDePatches(); break;
    case t_planVariables::Kosmetik: plan = f_voile.PlanKosmetik(); break;
    case t_planVariables::Habillage: plan = f_voile.PlanHabillage(); break;
  }
  return racineArbreZones(plan);
}

std::optional<float> t_variablesVoileSk::LongueurTotaleCoutures(t_planVariables p_plan, bool p_seams,
                                                                 bool p_zoneSeams) {
  t_arbre_zones* arbre = racine(p_plan);
  if (!arbre) return std::nullopt;
  return GetTotalSeamLength(*arbre, p_seams, p_zoneSeams, true);
}

std::optional<std::int32_t> t_variablesVoileSk::NbScriptsStringSail() {
  t_arbre_zones* arbre = racine(t_planVariables::Kosmetik);
  if (!arbre) return std::nullopt;
  return ReturnStringSailsScriptCount(*arbre);
}

std::optional<t_scriptStringSailVariables> t_variablesVoileSk::ScriptStringSail(int p_indice) {
  t_arbre_zones* arbre = racine(t_planVariables::Kosmetik);
  const t_ScriptStringSail* s = arbre ? ReturnStringSailsScriptById(*arbre, p_indice) : nullptr;
  if (!s) return std::nullopt;
  return t_scriptStringSailVariables{s->f_Identificateur,           s->f_Output_FibreIdent,
                                     s->f_NbPassesReel,             s->f_Output_FibreNumberPerPass,
                                     s->f_Output_FibreAverageDenier, s->f_Output_TotalPassLength,
                                     s->f_Output_TotalFibreLength};
}

void t_variablesVoileSk::CalculerSortiesStringSail() {
  t_arbre_zones* arbre = racine(t_planVariables::Kosmetik);
  if (!arbre) return;
  const std::vector<const t_polygone_3d*>& chemins = arbre->GetRecurseRealStringSailsPaths();
  const t_liste_ScriptStringSail& scripts = arbre->GetRecurseRealStringSailsRefScript();
  CalculateStringSailOutputValues(*arbre, &chemins, &scripts);
}

int t_variablesVoileSk::NbCoutures(t_planVariables p_plan, t_genresCoutureVariables p_genres) {
  const t_arbre_zones* arbre = racine(p_plan);
  if (!arbre) return 0;
  int n = 0;
  for (int k = 0; k < arbre->NbCoutures(); ++k) n += dansGenres(arbre->GetCouture(k), p_genres) ? 1 : 0;
  return n;
}

std::optional<t_coutureVariables> t_variablesVoileSk::Couture(t_planVariables p_plan,
                                                             t_genresCoutureVariables p_genres, int p_indice) {
  const t_arbre_zones* arbre = racine(p_plan);
  if (!arbre || p_indice < 0) return std::nullopt;
  for (int k = 0, vus = 0; k < arbre->NbCoutures(); ++k) {
    t_couture& c = arbre->GetCouture(k);
    if (!dansGenres(c, p_genres) || vus++ < p_indice) continue;
    return t_coutureVariables{genreDe(c.TypeCouture()), c.GetLongueurLatteMesuree(), &c.Getpolygone3d()};
  }
  return std::nullopt;
}

std::optional<t_coinsVoileVariables> t_variablesVoileSk::Coins() {
  const t_skeleton* s = f_voile.skeleton();
  if (!s) return std::nullopt;
  const t_triangle t = s->triangle();
  return t_coinsVoileVariables{t.amure, t.drisse, t.ecoute, t.corne};
}

int t_variablesVoileSk::NbTranches() { return f_voile.slicesNumber(); }

const t_courbe* t_variablesVoileSk::CourbeContour(t_bordContourVariables p_bord, bool p_devers) {
  const t_skeleton* s = f_voile.skeleton();
  if (!s) return nullptr;
  const t_Contour& c = s->contour();
  const t_bicourbe* bord = nullptr;
  switch (p_bord) {
    case t_bordContourVariables::Guindant: bord = &c.guindant(); break;
    case t_bordContourVariables::Corne: bord = &c.corne(); break;
    case t_bordContourVariables::Chute: bord = &c.chute(); break;
    case t_bordContourVariables::Bordure: bord = &c.bordure(); break;
  }
  return p_devers ? &bord->devers() : &bord->rond();
}

int t_variablesVoileSk::NbSections() {
  const t_skeleton* s = f_voile.skeleton();
  return s ? s->NbSectionsDeControle() : 0;
}

std::optional<t_sectionVariables> t_variablesVoileSk::Section(int p_indice) {
  const t_skeleton* s = f_voile.skeleton();
  const t_Profil* p = s ? s->RetourneSectionDeControle(p_indice) : nullptr;
  if (!p) return std::nullopt;
  return t_sectionVariables{p, p->hauteurGu(), p->hauteurCh()};
}

std::optional<float> t_variablesVoileSk::SurfacePanneaux() {
  return f_voile.GetListeDescriptionsPanneaux()->SurfaceTotale(false);
}

std::optional<std::pair<std::int32_t, float>> t_variablesVoileSk::NbEtSurfaceTissu(const std::string& p_nom) {
  std::int32_t nb = 0;
  float aire = 0;
  f_voile.GetListeDescriptionsPanneaux()->getNbAndAreaTissu(p_nom, nb, aire);
  return std::pair{nb, aire};
}

std::optional<float> t_variablesVoileSk::AngleCoin(t_coinVariables p_coin) {
  switch (p_coin) {
    case t_coinVariables::Tack: return f_voile.GetTackAngle();
    case t_coinVariables::Clew: return f_voile.GetClewAngle();
    case t_coinVariables::HeadFwd: return f_voile.GetHeadFwdAngle();
    case t_coinVariables::HeadAft: return f_voile.GetHeadAftAngle();
    case t_coinVariables::Head: return f_voile.GetHeadAngle();
  }
  return std::nullopt;
}

std::optional<std::vector<t_groupeTissuVariables>> t_variablesVoileSk::GroupesTissu() {
  const t_listeGroupTissu& liste = f_voile.GetListeGroupeTissu();
  std::vector<t_groupeTissuVariables> groupes;
  for (int i = 0; i < liste.Count(); ++i) {
    const t_groupTissu g = liste.GetGroupe(i);
    groupes.push_back({g.nom, g.tissu, g.nomCouleur});
  }
  return groupes;
}

const t_polygone_2d* t_variablesVoileSk::BordAPlat(t_bordAPlatVariables p_bord) {
  if (!f_voile.surface()) return nullptr;  // nothing to lay flat
  switch (p_bord) {
    case t_bordAPlatVariables::GuindantAvant: return &f_voile.GetguindantBeforeBroadSeaming();
    case t_bordAPlatVariables::GuindantApres: return &f_voile.GetGuindantAfterBroadseaming();
    case t_bordAPlatVariables::ChuteAvant: return &f_voile.GetchuteBeforeBroadseaming();
    case t_bordAPlatVariables::ChuteApres: return &f_voile.GetChuteAfterBroadseaming();
    case t_bordAPlatVariables::BordureApres: return &f_voile.GetBordureAfterBroadseaming();
  }
  return nullptr;
}

const t_polygone_2d* t_variablesVoileSk::PolyCreux(t_bordAPlatVariables p_bord, int p_tranche) {
  if (!f_voile.surface()) return nullptr;
  const t_liste_polygone_2d* liste = nullptr;
  switch (p_bord) {
    case t_bordAPlatVariables::GuindantAvant: liste = &f_voile.GetlistePolyCreuxGuindantBefore(); break;
    case t_bordAPlatVariables::GuindantApres: liste = &f_voile.GetlistePolyCreuxGuindantAfter(); break;
    case t_bordAPlatVariables::ChuteAvant: liste = &f_voile.GetlistePolyCreuxChuteBefore(); break;
    case t_bordAPlatVariables::ChuteApres: liste = &f_voile.GetlistePolyCreuxChuteAfter(); break;
    case t_bordAPlatVariables::BordureApres: liste = &f_voile.GetlistePolyCreuxBordureAfter(); break;
  }
  if (!liste || p_tranche < 0 || p_tranche >= liste->Count()) return nullptr;
  return &liste->GET_element(p_tranche);
}

const t_Spline* t_variablesVoileSk::SplinePince(int p_tranche) {
  if (!f_voile.surface()) return nullptr;
  const t_plan_de_coupe* plan = f_voile.GetplanDePinceHorizBeforeBroadseaming();
  t_arbre_zones* arbre = racineArbreZones(plan);
  if (!arbre || p_tranche < 0 || p_tranche >= arbre->NbCoutures() || arbre->TypeDelimitationPanneau() == 1)
    return nullptr;
  return &arbre->GetSplinePince(p_tranche);
}
