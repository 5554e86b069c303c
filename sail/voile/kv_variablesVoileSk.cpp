#include "sail/voile/kv_variablesVoileSk.h"

#include "sail/voile/kv_voileSk.h"
#include "seams/plan/kv_PlanDeCoupe.h"
#include "seams/seam/kv_couture.h"
#include "surface/shape/kv_elements_shape.h"
#include "surface/shape/kv_skeleton.h"
#include "zones/outputs/kv_zonesSorties.h"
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
  return plan ? dynamic_cast<t_arbre_zones*>(plan->arbre_zones()) : nullptr;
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
