// The sail file of a sail: loading (whole or in part), writing, copying, and
// the material-group services the loaders rely on.
#include "sail/voile/kv_voileSk.h"

#include "geometry/text/TextTools.h"
#include "platform/files/SafeSave.h"
#include "platform/system/Dialogs.h"
#include "sail/voile/kv_blocsVoileSk.h"
#include "seams/plan/kv_PlanDeCoupe.h"
#include "surface/sailfile/kv_stream.h"
#include "surface/shape/kv_skeleton.h"
#include "surface/sleeve/kv_fourreau.h"
#include "zones/tree/kv_groupeTissu.h"
#include "zones/tree/kv_zones.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <sstream>

// What the sail file holds of a sail, as the loaders read it before it
// replaces the sail's own. Members go in reverse order: plans before the
// sleeve, before the surface, before its definition, before the shape.
struct t_VoileSk::t_contenuFichier {
  std::unique_ptr<t_skeleton> skeleton;
  std::unique_ptr<t_definition_surface> defSurf;
  std::unique_ptr<t_surface_trov> surface;
  std::unique_ptr<t_fourreauVoile> fourreau;
  std::unique_ptr<t_planVoile> lattes, coupe, patches, kosmetik, habillage;
  t_liste_GroupeLaize groupesLaize;
  std::unique_ptr<t_listeGroupTissu> groupesTissu;
  std::unique_ptr<t_proprietesVoile> proprietes;
};

namespace {

enum : unsigned {
  kForme = 1,
  kSurface = 2,
  kGroupes = 8,
  kProprietes = 16,
  kFourreau = 32,
  kLattes = 64,
  kKosmetik = 128,
  kCoupe = 256,
  kPatches = 512,
  kHabillage = 1024,
  kPlans = kFourreau | kLattes | kKosmetik | kCoupe | kPatches | kHabillage
};

// The refusals that are not a reader's: what the file or the sail lacks.
constexpr const char* kFichierSansForme = "Sail file refused: it holds no shape definition";
constexpr const char* kVoileSansForme = "The sail has no shape definition";

t_resultatLecture refus(std::string p_raison) {
  t_resultatLecture r;
  r.refuser(0, std::move(p_raison));
  return r;
}

// Opens the container over the stream (or over a copy of all of it) and
// hands it to p_lire, which changes nothing of the sail (what it read is
// taken in by the caller afterwards) and gives its own refusals. Refused
// besides: a file newer than this program (the container has shown its
// message), a damaged file, a block its reader refuses, each with its
// reason.
t_resultatChargementVoile lireFichierVoile(
    t_fluxKV& p_stream, bool p_UseTempStream, t_interfaceVoile* p_voile,
    const std::function<t_resultatLecture(t_streamKV&, const std::string&)>& p_lire) {
  // A file says each thing once, whichever of its plans met it.
  const GatheredMessages messages;
  t_fluxKVMemoire copie;
  t_fluxKV* source = &p_stream;
  if (p_UseTempStream) {
    copie = t_fluxKVMemoire(p_stream.lire(0, p_stream.taille()));
    source = &copie;
  }
  t_blocsVoileSk blocs;
  t_streamKV kv(*source, p_voile, "", &blocs);
  t_resultatChargementVoile r;
  try {
    const std::string version = kv.GetStrVersion();
    if (dateVersionAnterieure(kVersionProgrammeKV, version)) {
      r.refuser(0, "Sail file refused: it was written by a newer version of the program (" + version + ")");
      r.signale = true;
      return r;
    }
    static_cast<t_resultatLecture&>(r) = p_lire(kv, version);
  } catch (const std::exception& e) {
    // Whatever stopped the reading, the sail has not been touched yet.
    static_cast<t_resultatLecture&>(r) = resultatDe(e);
  }
  return r;
}

// The user's names of the parts, by block type.
std::string nomPartie(int p_type) {
  switch (p_type) {
    case bloc_kv::skeleton: return "shape definition";
    case bloc_kv::planDeCoupe0: return "panel plan";
    case bloc_kv::planDeCoupe1: return "batten plan";
    case bloc_kv::fourreau: return "luff sleeve";
    case bloc_kv::planDeCoupe2: return "patch plan";
    case bloc_kv::planDeCoupe3: return "cosmetic plan";
    case bloc_kv::groupesLaize: return "panel groups";
    case bloc_kv::groupesTissu: return "material groups";
    case bloc_kv::planDeCoupe7: return "trim plan";
    case bloc_kv::proprietesVoile: return "properties";
    default: return "block";
  }
}

// One part read through p_lire. What its owner refuses refuses the file,
// placed at the part's block (its owner counts bytes from its own record):
// the container's own refusals are placed already.
template <class F>
auto partieLue(t_streamKV& p_kv, int p_type, F&& p_lire) {
  try {
    return p_lire();
  } catch (const ErreurFichierVoile&) {
    throw;
  } catch (const std::exception& e) {
    const std::int64_t position = p_kv.getListeInfoBlocs().GetInfoBloc(p_type).position;
    const std::string partie = "its " + nomPartie(p_type) + " (block " + std::to_string(p_type) + ")";
    if (position < 0) throw ErreurFichierVoile("Sail file refused, " + partie + ": " + e.what(), 0);
    throw ErreurFichierVoile("Sail file refused at byte " + std::to_string(position) + ", " + partie + ": " + e.what(),
                             position);
  }
}

// Runs its action on the way out unless kept: what a load put in place
// goes back when the reading stops midway.
class t_annulation {
 public:
  explicit t_annulation(std::function<void()> p_action) : f_action(std::move(p_action)) {}
  t_annulation(const t_annulation&) = delete;
  t_annulation& operator=(const t_annulation&) = delete;
  ~t_annulation() {
    if (!garder) f_action();
  }
  bool garder = false;

 private:
  std::function<void()> f_action;
};

std::unique_ptr<t_skeleton> skeletonLu(t_streamKV& p_kv) {
  return partieLue(p_kv, bloc_kv::skeleton, [&] { return p_kv.skeleton(); });
}

std::unique_ptr<t_planVoile> planLu(t_streamKV& p_kv, int p_bloc) {
  return partieLue(p_kv, p_bloc,
                   [&] { return planVoileReel(partieVoileEn<t_plan_de_coupe>(p_kv.getPlanDeCoupe(p_bloc))); });
}

std::unique_ptr<t_fourreauVoile> fourreauLu(t_streamKV& p_kv, bool p_fourreauActif) {
  std::unique_ptr<t_fourreau> fourreau = partieLue(p_kv, bloc_kv::fourreau, [&] { return p_kv.fourreau(); });
  if (!p_fourreauActif) {
    fourreau->cams().set_utilise(false);
    fourreau->carenage().set_utilise(false);
  }
  return fourreauVoileReel(std::move(fourreau));
}

t_liste_GroupeLaize groupesLaizeLus(t_streamKV& p_kv) {
  return partieLue(p_kv, bloc_kv::groupesLaize, [&] { return p_kv.ListeGroupLaize(); });
}

std::unique_ptr<t_listeGroupTissu> groupesTissuLus(t_streamKV& p_kv) {
  return partieLue(p_kv, bloc_kv::groupesTissu,
                   [&] { return partieVoileEn<t_listeGroupTissu>(p_kv.ListeGroupTissu()); });
}

std::unique_ptr<t_proprietesVoile> proprietesLues(t_streamKV& p_kv) {
  return partieLue(p_kv, bloc_kv::proprietesVoile,
                   [&] { return partieVoileEn<t_proprietesVoile>(p_kv.ProprietesVoile()); });
}

std::string enMajuscules(std::string p_texte) {
  std::transform(p_texte.begin(), p_texte.end(), p_texte.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return p_texte;
}

t_arbre_zones* arbreDe(t_planVoile* p_plan) {
  return p_plan != nullptr ? racineArbreZones(p_plan->plan()) : nullptr;
}

// A layer the file's layout left without anything of its own.
bool layerVide(const t_arbre_zones& p_layer) {
  return !p_layer.estDivisee() && p_layer.NbCoutures() == 0 && p_layer.NbPatchesInternes() == 0 &&
         p_layer.NbCourbeStringSail() == 0 && p_layer.NbCoutures3DL() == 0 && p_layer.Layers().Count() == 0;
}

// Renames the groups that a merge gave a new name in the zone tree: only the
// panels of that group (with "all", every panel would take the last new
// name).
void renommerGroupes(t_arbre_zones* p_arbre, const std::vector<std::string>& p_anciens,
                     const std::vector<std::string>& p_nouveaux) {
  if (p_arbre == nullptr) return;
  for (std::size_t i = 0; i < p_anciens.size(); ++i) {
    p_arbre->RemplacerMaterialGroups(p_anciens[i], p_nouveaux[i], false, true, false);
  }
}

}  // namespace

void t_VoileSk::echanger(t_contenuFichier& p_contenu, unsigned p_quoi) {
  if (p_quoi & kForme) std::swap(f_skeleton, p_contenu.skeleton);
  if (p_quoi & kSurface) {
    std::swap(f_defSurf, p_contenu.defSurf);
    std::swap(f_Surface, p_contenu.surface);
  }
  if (p_quoi & kFourreau) std::swap(f_fourreau, p_contenu.fourreau);
  if (p_quoi & kLattes) std::swap(f_PlanDeLattes, p_contenu.lattes);
  if (p_quoi & kCoupe) std::swap(f_PlanDeCoupe, p_contenu.coupe);
  if (p_quoi & kPatches) std::swap(f_PlanDePatches, p_contenu.patches);
  if (p_quoi & kKosmetik) std::swap(f_PlanKosmetik, p_contenu.kosmetik);
  if (p_quoi & kHabillage) std::swap(f_PlanHabillage, p_contenu.habillage);
  if (p_quoi & kGroupes) {
    std::swap(f_ListeGroupeLaize, p_contenu.groupesLaize);
    std::swap(f_listeGroupeTissu, p_contenu.groupesTissu);
  }
  if (p_quoi & kProprietes) std::swap(f_ProprietesVoile, p_contenu.proprietes);
}

// The plans after the batten plan lay their zones on its outline and its
// batten ends: read aside, they would keep the outline of the plan they
// replace (none in a new sail) and lose the battens' points.
void t_VoileSk::lirePlansEnPlace(t_streamKV& p_kv, t_contenuFichier& p_contenu, unsigned& p_enPlace,
                                 bool p_fourreauActif, bool p_chargementPlanKosmetikAutorise) {
  const auto enPlace = [&](unsigned p_bit) {
    echanger(p_contenu, p_bit);
    p_enPlace |= p_bit;
  };
  p_contenu.fourreau = fourreauLu(p_kv, p_fourreauActif);
  enPlace(kFourreau);
  p_contenu.lattes = planLu(p_kv, bloc_kv::planDeCoupe1);
  enPlace(kLattes);
  p_contenu.kosmetik = p_chargementPlanKosmetikAutorise ? planLu(p_kv, bloc_kv::planDeCoupe3)
                                                        : f_parties->creerPlan(this, kPlanKosmetik);
  enPlace(kKosmetik);
  p_contenu.coupe = planLu(p_kv, bloc_kv::planDeCoupe0);
  enPlace(kCoupe);
  p_contenu.patches = planLu(p_kv, bloc_kv::planDeCoupe2);
  enPlace(kPatches);
  p_contenu.habillage = planLu(p_kv, bloc_kv::planDeCoupe7);
  enPlace(kHabillage);
}

void t_VoileSk::viderGroupeAffichage() {
  t_elt3d_complexe& groupe = *f_maillage_3D;
  while (groupe.elements().Count() > 0) groupe.retirer_element_at_indice(groupe.elements().Count() - 1);
}

// ---------------------------------------------------------------------------
// Writing

void t_VoileSk::Ecrire_StreamVoile(t_fluxKV& p_stream, const std::string& p_version) const {
  t_blocsVoileSk blocs;
  t_streamKV kv(p_stream, const_cast<t_VoileSk*>(this), p_version, &blocs);
  kv.Setskeleton(f_skeleton.get());
  kv.Setfourreau(f_fourreau ? f_fourreau->fourreau() : nullptr);
  const auto partie = [](const std::unique_ptr<t_planVoile>& p) { return p ? p->partie() : nullptr; };
  kv.setPlanDeCoupe(bloc_kv::planDeCoupe1, partie(f_PlanDeLattes));
  kv.setPlanDeCoupe(bloc_kv::planDeCoupe0, partie(f_PlanDeCoupe));
  kv.setPlanDeCoupe(bloc_kv::planDeCoupe2, partie(f_PlanDePatches));
  kv.setPlanDeCoupe(bloc_kv::planDeCoupe3, partie(f_PlanKosmetik));
  kv.setPlanDeCoupe(bloc_kv::planDeCoupe7, partie(f_PlanHabillage));
  kv.SetListeGroupLaize(&f_ListeGroupeLaize);
  kv.SetListeGroupTissu(f_listeGroupeTissu.get());
  kv.SetProprietesVoile(f_ProprietesVoile.get());
}

// The file is built in memory and replaces the old one in a single rename,
// so a writer that fails midway leaves the customer's file whole.
void t_VoileSk::Ecrire_Voile(const std::string& p_filename) {
  const std::string nom = p_filename.empty() ? f_filename : p_filename;
  if (!f_skeleton || nom.empty()) return;
  t_fluxKVMemoire flux;
  Ecrire_StreamVoile(flux, "");
  saveFileSafely(nom, flux.octets());
}

std::unique_ptr<t_VoileSk> t_VoileSk::copie(const t_VoileSk& p_source) {
  auto voile = std::make_unique<t_VoileSk>();
  voile->t_ElementRig::copie(p_source);
  t_fluxKVMemoire flux;
  p_source.Ecrire_StreamVoile(flux, "");
  // A source without shape cannot be loaded whole: its groups and
  // properties still come.
  const t_resultatChargementVoile lu =
      voile->Charger_Voile(flux, {p_source.f_skeleton ? OCV_ALL : OCV_None}, false, true, true, true);
  if (!lu) throw ErreurFichierVoile(lu.description, lu.position);
  voile->SetTextureProp(p_source.ProprietesVoile().projectionTexture);
  voile->set_identificateur(p_source.identificateur());
  voile->f_filename = p_source.f_filename;
  voile->f_voileModified = p_source.f_voileModified;
  voile->CopyQXFileSetFrom(p_source.f_QXFileSet.get());
  voile->f_LastSailEdgesMeasurements = p_source.f_LastSailEdgesMeasurements;
  return voile;
}

// ---------------------------------------------------------------------------
// Loading

t_resultatChargementVoile t_VoileSk::Charger_Voile(t_fluxKV& p_stream, const t_OptionChargementVoile& p_option,
                                                   bool p_UseTempStream, bool p_fourreauActif,
                                                   bool p_chargementPlanKosmetikAutorise, bool p_resetIdTexture) {
  const bool forme = p_option.contient(OCV_ALL) || p_option.contient(OCV_Skeleton) || p_option.contient(OCV_Surface);
  const bool surface = p_option.contient(OCV_ALL) || p_option.contient(OCV_Surface);
  const bool plans = p_option.contient(OCV_ALL) || p_option.contient(OCV_Plans);
  t_contenuFichier lu;
  std::string version;
  // The new shape, mould and plans are put in place as they are read (a
  // plan lays its zones on the sail's mould and on the plans before it)
  // and taken out again when the load fails.
  unsigned enPlace = 0;
  const auto r = lireFichierVoile(p_stream, p_UseTempStream, this, [&](t_streamKV& kv, const std::string& v) {
    version = v;
    t_annulation retour([&] { echanger(lu, enPlace); });
    if (forme) {
      lu.skeleton = skeletonLu(kv);
      if (!lu.skeleton) return refus(kFichierSansForme);
      // A mould left on the old shape would refer to a freed one: it is
      // rebuilt even when only the shape is selected.
      if (surface || f_Surface) std::tie(lu.defSurf, lu.surface) = construireSurface(*lu.skeleton, f_Surface.get());
      enPlace = lu.surface ? kForme | kSurface : kForme;
      echanger(lu, enPlace);
    }
    if (plans) {
      if (!f_skeleton) return refus(kVoileSansForme);
      lirePlansEnPlace(kv, lu, enPlace, p_fourreauActif, p_chargementPlanKosmetikAutorise);
    }
    lu.groupesLaize = groupesLaizeLus(kv);
    lu.groupesTissu = groupesTissuLus(kv);
    lu.proprietes = proprietesLues(kv);
    retour.garder = true;
    return t_resultatLecture{};
  });
  if (!r) return r;

  // The display group refers to meshes of the parts replaced.
  viderGroupeAffichage();
  echanger(lu, kGroupes | kProprietes);
  if (p_resetIdTexture) f_ProprietesVoile->projectionTexture.idTexture = -1;
  f_ProprietesVoile->fileVersion = version;
  f_initOk = true;
  if (surface) Raffraichir_identification_globale();
  f_voileModified = false;
  return r;
}

t_resultatChargementVoile t_VoileSk::Charger_MouldElements(t_fluxKV& p_stream, bool p_UseTempStream,
                                                           bool p_LoadMouldGeometry, bool p_LoadMouldOutlineCurves,
                                                           bool p_LoadMouldProfiles) {
  // Read, then rebuilt several times: one action.
  const GatheredMessages messages;
  if (!f_skeleton) return {refus(kVoileSansForme)};
  std::unique_ptr<t_skeleton> S;
  const auto r = lireFichierVoile(p_stream, p_UseTempStream, this, [&](t_streamKV& kv, const std::string&) {
    (void)proprietesLues(kv);
    S = skeletonLu(kv);
    return S ? t_resultatLecture{} : refus(kFichierSansForme);
  });
  if (!r) return r;

  viderGroupeAffichage();
  for (t_planVoile* plan : cinqPlans()) {
    if (plan) plan->invalider();
  }
  if (p_LoadMouldGeometry) {
    f_skeleton->Settriangle(S->triangle());
    invaliderVSk(false, false);
  }
  if (p_LoadMouldOutlineCurves) {
    const auto copier = [](t_bicourbe& p_vers, const t_bicourbe& p_de) {
      p_vers.rond().recopierValeurs(p_de.rond());
      p_vers.devers().recopierValeurs(p_de.devers());
    };
    t_Contour& c = f_skeleton->contour();
    const t_Contour& s = S->contour();
    copier(c.chute(), s.chute());
    copier(c.guindant(), s.guindant());
    copier(c.bordure(), s.bordure());
    copier(c.corne(), s.corne());
    invaliderVSk(false, false);
  }
  if (p_LoadMouldProfiles) {
    while (f_skeleton->NbSectionsDeControle() > 0) f_skeleton->Supprimer_profil(0);
    for (int i = 0; i < S->NbSectionsDeControle(); ++i) {
      const t_Profil& source = *S->RetourneSectionDeControle(i);
      t_Profil& section = *f_skeleton->RetourneSectionDeControle(f_skeleton->Ajouter_profil(source.hauteurGu()));
      section.SethauteurGu(source.hauteurGu());
      section.SethauteurCh(source.hauteurCh());
      section.Setinclinaison(source.inclinaison());
      section.recopierValeurs(source);
    }
    invaliderVSk(false, false);
  }
  S.reset();
  invaliderVSk(true, false);
  return r;
}

t_resultatChargementVoile t_VoileSk::Charger_SLplans(t_fluxKV& p_stream, int p_type_plan,
                                                     bool p_remplaceLayoutExistant, bool p_UseTempStream,
                                                     bool p_chargementPlanKosmetikAutorise,
                                                     bool p_purgerTissuInitiaux,
                                                     bool p_reconstruireApresInvalidation) {
  // Read, then laid into the plans and rebuilt: one action.
  const GatheredMessages messages;
  if (!f_skeleton) return {refus(kVoileSansForme)};
  // Which plan the type reads, and from which block; a type without one
  // reads no plan.
  std::unique_ptr<t_planVoile>* cible = nullptr;
  int bloc = -1;
  switch (p_type_plan) {
    case 0: cible = &f_PlanDeCoupe; bloc = bloc_kv::planDeCoupe0; break;
    case 1: cible = &f_PlanDeLattes; bloc = bloc_kv::planDeCoupe1; break;
    case 2: cible = &f_PlanDePatches; bloc = bloc_kv::planDeCoupe2; break;
    case 3:
      if (p_chargementPlanKosmetikAutorise) {
        cible = &f_PlanKosmetik;
        bloc = bloc_kv::planDeCoupe3;
      }
      break;
    case 7: cible = &f_PlanHabillage; bloc = bloc_kv::planDeCoupe7; break;
    default: break;
  }
  const bool avecTissu = p_type_plan == 0 || p_type_plan == 2;
  std::unique_ptr<t_planVoile> plan;
  std::unique_ptr<t_listeGroupTissu> tissu;
  t_liste_GroupeLaize laize;
  const auto r = lireFichierVoile(p_stream, p_UseTempStream, this, [&](t_streamKV& kv, const std::string&) {
    (void)proprietesLues(kv);
    if (cible) plan = planLu(kv, bloc);
    if (cible && avecTissu) tissu = groupesTissuLus(kv);
    laize = groupesLaizeLus(kv);
    return t_resultatLecture{};
  });
  if (!r) return r;

  viderGroupeAffichage();
  for (t_planVoile* p : cinqPlans()) {
    if (p) p->invalider();
  }
  // The layers the file's layout became (layering), else the new plan's
  // tree: where merged groups get their new names.
  std::vector<t_arbre_zones*> renommes;
  if (cible) {
    t_arbre_zones* existant = arbreDe(cible->get());
    t_arbre_zones* lu = arbreDe(plan.get());
    const bool superposer = !p_remplaceLayoutExistant && existant && lu && (p_type_plan == 2 || p_type_plan == 3 ||
                                                                           p_type_plan == 7);
    if (avecTissu && p_purgerTissuInitiaux) PurgerListeGroupTissu(-1);
    if (superposer) {
      // The file's layout goes through its record into the existing tree.
      const t_chaine8 version = t_chaine8::depuis(std::string(kVersionProgrammeKV));
      std::stringstream record(std::ios::in | std::ios::out | std::ios::binary);
      lu->ecrire_sur_stream(record, version);
      if (p_type_plan == 7) {
        existant->Lire_Stream(record, version, nullptr);
        renommes.push_back(existant);
      } else {
        const int premier = existant->Layers().Count();
        t_arbre_zones& layer = existant->CreateNewLayer();
        try {
          layer.Lire_Stream(record, version, existant);
        } catch (...) {
          existant->DeleteLayer(premier, false);
          throw;
        }
        int i = premier;
        while (i < existant->Layers().Count()) {
          if (layerVide(existant->Layers().GetArbre(i))) {
            existant->DeleteLayer(i, true);
          } else {
            renommes.push_back(&existant->Layers().GetArbre(i));
            ++i;
          }
        }
      }
      plan.reset();
    } else {
      *cible = std::move(plan);
      renommes.push_back(arbreDe(cible->get()));
    }
    if (avecTissu) {
      std::vector<std::string> anciens, nouveaux;
      MergeListeGroupTissu(*tissu, anciens, nouveaux);
      for (t_arbre_zones* arbre : renommes) renommerGroupes(arbre, anciens, nouveaux);
      if (p_purgerTissuInitiaux) PurgerListeGroupTissu(-1);
    }
  }
  f_ListeGroupeLaize = std::move(laize);
  Raffraichir_identification_globale();
  invaliderVSk(p_reconstruireApresInvalidation, false);
  return r;
}

t_resultatChargementVoile t_VoileSk::Charger_plans(t_fluxKV& p_stream, bool p_UseTempStream, bool p_fourreauActif,
                                                   bool p_chargementPlanKosmetikAutorise) {
  if (!f_skeleton) return {refus(kVoileSansForme)};
  t_contenuFichier lu;
  unsigned enPlace = 0;
  const auto r = lireFichierVoile(p_stream, p_UseTempStream, this, [&](t_streamKV& kv, const std::string&) {
    // The old plans come back when the reading stops midway.
    t_annulation retour([&] { echanger(lu, enPlace); });
    (void)proprietesLues(kv);
    lirePlansEnPlace(kv, lu, enPlace, p_fourreauActif, p_chargementPlanKosmetikAutorise);
    lu.groupesLaize = groupesLaizeLus(kv);
    lu.groupesTissu = groupesTissuLus(kv);
    retour.garder = true;
    return t_resultatLecture{};
  });
  if (!r) return r;
  viderGroupeAffichage();
  echanger(lu, kGroupes);
  Raffraichir_identification_globale();
  return r;
}

t_resultatChargementVoile t_VoileSk::Charger_imageMapping(t_fluxKV& p_stream, bool p_UseTempStream) {
  std::unique_ptr<t_proprietesVoile> F;
  const auto r = lireFichierVoile(p_stream, p_UseTempStream, this, [&](t_streamKV& kv, const std::string&) {
    F = proprietesLues(kv);
    return t_resultatLecture{};
  });
  if (!r) return r;
  f_ProprietesVoile->projectionTexture = F->projectionTexture;
  f_ProprietesVoile->projectionTexture.idTexture = -1;
  f_ProprietesVoile->LogoBitmapMemoryStream() = F->LogoBitmapMemoryStream();
  return r;
}

t_resultatChargementVoile t_VoileSk::Charger_materials(t_fluxKV& p_stream, bool p_UseTempStream) {
  std::unique_ptr<t_listeGroupTissu> tissu;
  const auto r = lireFichierVoile(p_stream, p_UseTempStream, this, [&](t_streamKV& kv, const std::string&) {
    tissu = groupesTissuLus(kv);
    return t_resultatLecture{};
  });
  if (!r) return r;
  std::vector<std::string> anciens, nouveaux;
  MergeListeGroupTissu(*tissu, anciens, nouveaux);
  return r;
}

// ---------------------------------------------------------------------------
// Material groups

std::vector<std::string> t_VoileSk::GroupesTissuUtilises() const {
  std::vector<std::string> noms;
  if (const t_arbre_zones* a = arbreDe(f_PlanDeCoupe.get())) a->RemplirListeMaterialGroups(&noms);
  if (const t_arbre_zones* a = arbreDe(f_PlanDePatches.get())) a->RemplirListeMaterialGroups(&noms);
  if (f_fourreau && f_fourreau->carenageUtilise() && f_fourreau->fourreau()) {
    f_fourreau->fourreau()->RemplirListeMaterialGroups(&noms);
  }
  return noms;
}

bool t_VoileSk::PurgerListeGroupTissu(int p_idTissuToDelete) {
  const std::vector<std::string> utilises = GroupesTissuUtilises();
  const auto utilise = [&](int i) {
    const std::string nom = enMajuscules(f_listeGroupeTissu->GetGroupe(i).nom);
    return std::find(utilises.begin(), utilises.end(), nom) != utilises.end();
  };
  t_listeGroupTissu& liste = *f_listeGroupeTissu;
  if (p_idTissuToDelete < 0) {
    int i = 1;
    while (i < liste.Count()) {
      if (utilise(i)) {
        ++i;
      } else {
        liste.supprimer(i);
      }
    }
    if (liste.Count() > 1 && !utilise(0)) liste.supprimer(0);
    return true;
  }
  if (p_idTissuToDelete >= liste.Count()) return true;
  if (utilise(p_idTissuToDelete)) return false;
  liste.supprimer(p_idTissuToDelete);
  return true;
}

void t_VoileSk::MergeListeGroupTissu(const t_listeGroupTissu& p_liste, std::vector<std::string>& p_oldNames,
                                     std::vector<std::string>& p_newNames) {
  t_listeGroupTissu& liste = *f_listeGroupeTissu;
  for (int i = 0; i < p_liste.Count(); ++i) {
    t_groupTissu g = p_liste.GetGroupe(i);
    const int present = liste.indexGroupe(g.nom);
    if (present < 0) {
      liste.Ajouter(g);
    } else if (!liste.IsEqual(present, g)) {
      const std::string nouveau = liste.TrouveNomGroupUnique(g.nom);
      p_oldNames.push_back(g.nom);
      p_newNames.push_back(nouveau);
      g.nom = nouveau;
      liste.Ajouter(g);
    }
  }
}
