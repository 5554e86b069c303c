// Seam placement from a zone's cutting script: the blocks run in order, each
// seam searched from the cutting reference by its block's layout kind and,
// with division by width, moved until the panel it closes has the block's
// width; a finished block stops on its criteria and may be evened out.
#include "zones/tree/kv_zones.h"

#include "zones/layout/kv_rechercheLargeur.h"
#include "zones/layout/kv_recherchesCouturesInterne.h"
#include "zones/tree/kv_parcoursArbre.h"

#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "surface/ports/InterfaceVoile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace placement_largeur;
using TD = T_TypeDecoupe;

bool entre(int k, TD p_premier, TD p_dernier) {
  return k >= static_cast<int>(p_premier) && k <= static_cast<int>(p_dernier);
}
bool estEtoile(int k) { return entre(k, TD::TD_PatchEtoileBG, TD::TD_PatchEtoileHD); }
bool estDoigts(int k) { return entre(k, TD::TD_PatchDoigtsBG, TD::TD_PatchDoigtsHD); }
bool estPatchBloc(int k) { return entre(k, TD::TD_PatchBlocBG, TD::TD_PatchBlocHD); }
bool estRadial(int k) {
  return entre(k, TD::TD_RadialBG, TD::TD_RadialHD) || entre(k, TD::TD_PatchRadialBG, TD::TD_PatchRadialHD);
}
bool estParallele(int k) {
  return entre(k, TD::TD_VerticalGD, TD::TD_HorizontalBH) || entre(k, TD::TD_BrannvikDkCrossCut, TD::TD_PatchHorizontalBH);
}
bool estReparti(int k) {
  return entre(k, TD::TD_RepartiB, TD::TD_RepartiD) || entre(k, TD::TD_PatchRepartiB, TD::TD_PatchRepartiD);
}
bool estCrossCut(int k) { return entre(k, TD::TD_CrossCut, TD::TD_AdvancedCrossCut); }
bool est(int k, TD p_kind) { return k == static_cast<int>(p_kind); }

// A seam shorter than this (squared) is no seam.
constexpr float kLongueurMinCarre = 1e-6f;
// A block never places more seams than this.
constexpr int kCouturesMaxBloc = 100;
// Evening out seams in pairs narrows the width at most this many times.
constexpr int kPasReaffinageMax = 200;

}  // namespace

void t_arbre_zones::RemplirInfoPanneauDepuisBloc(t_infoPanneau& p_info, T_BlocScriptDecoupe& B) {
  p_info.f_positionDroitFil = B.f_positionDroitFil;
  p_info.f_directionDroitFil = B.f_directionDroitFil;
  p_info.f_offsetAngleDroitFil = B.f_offsetAngleDroitFil;
  p_info.f_GroupeTissu = B.f_groupeTissu;
  p_info.f_GroupeTissuFromScript = true;
  if (B.f_typeDecoupe == TD::TD_BrannvikDkCrossCut) {
    p_info.f_InBrannvikXCutScript = true;
    p_info.f_FilmWidth = B.f_FilmWidth;
    p_info.f_FilmOverlapWidth = B.f_FilmOverlapWidth;
    p_info.f_NumberOfFilmPanelsPerSection = B.f_NumberOfFilmPanelsPerSection;
    p_info.f_SectionOutlineMargin = B.f_SectionOutlineMargin;
  } else {
    p_info.Set_NotInBrannvikScript();
  }
  p_info.f_scriptSource = &B;
  p_info.f_QtyPanel = B.f_QtyDecoupe;
}

namespace {

// The per-panel settings at index k, when the zone has that panel.
t_infoPanneau* info(t_arbre_zones& z, int k) {
  t_listeInfoPanneau& l = z.panneaux().f_liste_infosPanneaux;
  return k >= 0 && k < l.Count() ? &l.GetInfo(k) : nullptr;
}

}  // namespace

void recherches_coutures::remplirInfoDepuisBloc(t_arbre_zones& z, int k, T_BlocScriptDecoupe& B) {
  if (t_infoPanneau* i = info(z, k)) t_arbre_zones::RemplirInfoPanneauDepuisBloc(*i, B);
}

namespace {

void remplir(t_arbre_zones& z, int k, T_BlocScriptDecoupe& B) { recherches_coutures::remplirInfoDepuisBloc(z, k, B); }

// Placing or removing one seam moves none of the others: their ends, curves
// and the mould stay, so their polylines on the mould come through the
// zone's invalidation rather than being computed again at the next measure;
// so do the projection of the zone's own outline and a split zone's flat
// outline (else each reference search of a script develops the zone
// again). Outline modifications may follow the seams: such zones keep
// nothing.
void invaliderTout(t_arbre_zones& z) {
  std::vector<std::optional<t_couture::t_polygone3dConstruit>> gardes;
  std::optional<t_contour_zone::t_projections> projections;
  const bool garder = z.NbModifsContour() == 0;
  if (garder) {
    for (int k = 0; k < z.NbCoutures(); ++k) gardes.push_back(z.GetCouture(k).retirerPolygone3d());
    // A split zone's outline is not developed here only to be kept.
    if (!z.ZoneRefendue()) projections = z.Getcontour().retirerProjections();
  }
  z.invaliderApresCoutures(t_type_invalidation::INVALIDE_ALL, t_propagation_invalidation::PI_ALL);
  for (std::size_t k = 0; k < gardes.size(); ++k) {
    if (gardes[k]) z.GetCouture(static_cast<int>(k)).reposerPolygone3d(std::move(*gardes[k]));
  }
  if (projections) z.Getcontour().reposerProjections(std::move(*projections));
}

// The width of a panel; p_repli, with the message, when it cannot be
// developed.
float mesurer(t_arbre_zones& z, int p_panneau, const t_reference_decoupe* R, float p_repli, const char* p_message) {
  try {
    return z.LargeurPanneau(p_panneau, R, 0, "");
  } catch (const std::exception& e) {
    z.signalerEchec(p_message, &e);
    return p_repli;
  }
}

// The seam coloured as its block says, added to the zone.
t_couture* ajouter(t_arbre_zones& z, std::unique_ptr<t_couture> p_couture, const T_BlocScriptDecoupe& B) {
  t_couture* c = p_couture.get();
  c->SetcouleurMaillage(B.f_CouleurMaillageCouture);
  z.ajouter_couture(std::move(p_couture));
  return c;
}

// The zone's last seam lies on the seam before it (both ends within the
// width tolerance, either way round): the panel between them has no width
// of its own. The width search lands there, seam after seam, where the
// next panel gets its width only by taking in what lies beyond the seam
// before it: a seam nearer the sail's edge than its half overlap gives the
// next panel the edge and its hem. The first rules placed such seams.
bool surLaPrecedente(const t_arbre_zones& z) {
  const int k = z.NbCoutures() - 1;
  if (k < 1 || z.reglesPose() == t_reglesPose::premieres) return false;
  const t_couture& a = z.GetCouture(k);
  const t_couture& b = z.GetCouture(k - 1);
  const float e = kTolerance * kTolerance;
  const auto pres = [e](const t_vect3& p, const t_vect3& q) { return distance3dCarre(p, q) < e; };
  return (pres(a.pointDeb(), b.pointDeb()) && pres(a.pointFin(), b.pointFin())) ||
         (pres(a.pointDeb(), b.pointFin()) && pres(a.pointFin(), b.pointDeb()));
}

// A length in millimetres, to a hundredth where it is not whole.
std::string millimetres(float p_metres) {
  std::string t = formaterReelFixe(static_cast<double>(p_metres) * 1000.0, 2);
  while (t.back() == '0') t.pop_back();
  if (t.back() == '.') t.pop_back();
  return t + " mm";
}

// The same with its article, as said aloud: "a 75 mm", "an 80 mm".
std::string uneLongueur(float p_metres) {
  const std::string t = millimetres(p_metres);
  const std::string entier = t.substr(0, t.find_first_not_of("0123456789"));
  return (entier.front() == '8' || entier == "11" || entier == "18" ? "an " : "a ") + t;
}

// The widest hem panel p takes in from the sail's edges, and the edge's
// name; a width of 0 when it takes none (only a panel plan's panels have
// hems).
std::pair<float, const char*> ourletPanneau(t_arbre_zones& z, int p) {
  static constexpr std::array<const char*, 4> kBords{"leech", "head", "luff", "foot"};
  std::pair<float, const char*> r{0.0f, ""};
  if (z.Type_Plan() != kPlanPanneaux) return r;
  const t_liste_polygone_2d cotes = z.DecouperContourVoileEnCotes();
  for (int e = 0; e < 4 && e < cotes.Count(); ++e) {
    // The edge alone, for its name.
    t_liste_polygone_2d seul;
    for (int k = 0; k < cotes.Count(); ++k) {
      seul.Ajouter(std::make_unique<t_polygone_2d>(k == e ? cotes.GET_element(k) : t_polygone_2d()));
    }
    t_liste_postModifPanneau ourlets;
    z.PostModifsCotesVoile(p, seul, true, 0, ourlets);
    for (int i = 0; i < ourlets.Count(); ++i) {
      const float v = ourlets.GetPostModif(i).param1;
      if (v > r.first) r = {v, kBords[static_cast<std::size_t>(e)]};
    }
  }
  return r;
}

// Panel p, closed by the zone's last seam, cannot get the block's width H:
// why, in numbers (the hem it takes in from the sail's edge and the seam's
// overlap; p_auPlusEtroit, the narrowest it came to when its seam never
// lay on the seam before it), and what to change. The block stops after
// its n seams.
std::string messageSansLargeur(t_arbre_zones& z, int p, const T_BlocScriptDecoupe& B, float H,
                               std::optional<float> p_auPlusEtroit, int n) {
  const auto [ourlet, bord] = ourletPanneau(z, p);
  const float recou = std::max(0.0f, B.f_recouvrement);
  std::vector<std::string> dedans;
  if (ourlet > 0.0f) dedans.push_back(uneLongueur(ourlet) + " " + bord + " hem");
  if (recou > 0.0f) dedans.push_back(uneLongueur(recou) + " seam overlap");
  const std::string ceQuiEntre = dedans.size() == 2 ? dedans[0] + " and " + dedans[1] : dedans.empty() ? "" : dedans[0];
  // They take the panel's width: the usual cause.
  const bool pasLaPlace = !dedans.empty() && ourlet + recou >= H - kTolerance;

  std::string m = "Panel " + std::to_string(p + 1) + " of zone \"" + z.identificateur() + "\" cannot get its block's width";
  if (pasLaPlace) {
    m += ": " + ceQuiEntre + (dedans.size() == 2 ? " do" : " does") + " not fit in " + uneLongueur(H) + " panel, ";
    m += p_auPlusEtroit ? "which is " + millimetres(*p_auPlusEtroit) + " at its narrowest"
                        : "so its seam would lie on the seam before it";
  } else {
    m += " of " + millimetres(H) + ": ";
    m += p_auPlusEtroit ? "it is " + millimetres(*p_auPlusEtroit) + " at its narrowest"
                        : "its seam would lie on the seam before it";
    if (!dedans.empty()) m += " (it takes in " + ceQuiEntre + ")";
  }
  m += ". The block stops there, after " + std::to_string(n) + (n == 1 ? " seam" : " seams") + ": give ";
  return m + (ourlet > 0.0f ? std::string("the ") + bord + " a narrower hem, or the block wider panels."
                            : "the block wider panels.");
}

void retirerDernieres(t_arbre_zones& z, int p_nombre) {
  for (int k = 0; k < p_nombre && z.NbCoutures() > 0; ++k) {
    z.retirer_couture(&z.GetCouture(z.NbCoutures() - 1), true);
    invaliderTout(z);
  }
}

// The script seams of the tree under p_racine but p_sauf's: every seam of
// a zone whose script has blocks.
std::int64_t couturesScripts(t_arbre_zones& p_racine, const t_arbre_zones* p_sauf) {
  std::int64_t n = 0;
  parcourirArbre(p_racine, [&](t_arbre_zones& a) {
    if (&a != p_sauf) n += a.NbCouturesScript();
  });
  return n;
}

}  // namespace

std::int64_t t_arbre_zones::couturesScriptsArbre() {
  std::int64_t hors = 0;
  if (f_couturesScriptsHors) {
    hors = *f_couturesScriptsHors;
  } else if (t_arbre_zones* racine = racineArbre()) {
    hors = couturesScripts(*racine, this);
  }
  return hors + NbCouturesScript();
}

bool t_arbre_zones::poseBornee() {
  return (f_compterDemande ? NbCouturesScript() : couturesScriptsArbre()) > kNbCouturesScriptsMax;
}

void t_arbre_zones::Script_reconstruire_selon_script(bool p_recupManual_GroupTissu) {
  editerArbre(*this, t_editionArbre::t_sorte::pose, [&] {
    t_arbre_zones* racine = racineArbre();
    const auto refus = poserScript(p_recupManual_GroupTissu, racine != nullptr ? couturesScripts(*racine, this) : 0);
    // Within a rebuild that reads its tree back, the rebuild tells it.
    if (refus && !t_editionArbre::reconstructionRelue(*this)) {
      signalerEchec(refus->message("The zone is kept as it was: give its blocks wider panels, or fewer panels."));
    }
  });
}

// A script is laid whole or not at all: a tree holding part of a script's
// seams would lay others when read or rebuilt in another order. The seams
// the zone held are kept aside until the script is laid. Refused, it is
// laid on, past the tree's bound, until it ends or asks for more than the
// bound on its own: the seams it asks for say how much wider its panels
// must be.
std::optional<t_refusBorneScripts> t_arbre_zones::poserScript(bool p_recupManual_GroupTissu, std::int64_t p_hors) {
  // The edit's reading back lays it, and refuses it past the bound.
  if (f_scriptDecoupe.Count() > 0 && t_editionArbre::laisserALaRelecture(*this, p_recupManual_GroupTissu)) {
    return std::nullopt;
  }
  const t_listeInfoPanneau anciennes = f_panneaux.f_liste_infosPanneaux;
  const std::int32_t delimitation = f_TypeDelimitationPanneauPourPose;
  const std::int32_t indicePoint = f_IndicePointDansContourProjetePourReferencePanneauPourPose;
  const t_vect2 point = f_PointDansContourProjetePourReferencePanneauPourPose;
  std::optional<t_liste_modifContour> modifs;
  if (f_coutures_modifs_contour.Count() > 0) modifs.emplace(f_coutures_modifs_contour);
  std::vector<std::unique_ptr<t_couture>> gardees;
  while (NbCoutures() > 0) gardees.push_back(retirer_couture(&GetCouture(NbCoutures() - 1), false));

  struct t_finPose {
    std::optional<std::int64_t>& hors;
    bool& compter;
    ~t_finPose() {
      hors.reset();
      compter = false;
    }
  } finPose{f_couturesScriptsHors, f_compterDemande};
  f_couturesScriptsHors = p_hors;
  f_compterDemande = false;
  bool passe = false;
  // Past the bound: the laying goes on, counting, once.
  const auto arreter = [&] {
    if (!poseBornee()) return false;
    if (passe) return true;
    passe = f_compterDemande = true;
    return poseBornee();
  };

  t_reference_decoupe R;
  t_reference_decoupe debutBloc;
  t_reference_decoupe derniere;
  T_BlocScriptDecoupe* B = nullptr;
  int i = 0;
  int n = 0;
  bool blocSuivant = true;
  while (true) {
    if (blocSuivant) {
      if (i >= f_scriptDecoupe.Count()) break;
      Script_PreparerPoseCoutureScript();
      B = f_scriptDecoupe.GetBloc(i);
      n = 0;
      R.f_nouveauBloc = true;
      debutBloc = R;
      derniere = R;
    }
    Script_RechercherReference(R, *B);
    int out = 1;
    int iterations = 0;
    const bool pose = Script_PoserCoutureSuivantReferenceEtScript(R, *B, n, out, iterations);
    if (arreter()) break;
    const bool fini = Script_ConditionArretBlocScriptRemplie(*B, n, out, iterations);
    if (pose) derniere = R;
    if (fini) Script_ReaffinerLargeurDernierBloc(n, debutBloc, derniere, *B, true);
    if (arreter()) break;
    blocSuivant = fini;
    if (fini) ++i;
  }

  if (passe) {
    t_refusBorneScripts refus{f_identificateur, NbCouturesScript(), p_hors};
    while (NbCoutures() > 0) retirer_couture(&GetCouture(NbCoutures() - 1), true);
    f_scriptDecoupe = T_ScriptDecoupe(f_scriptPose.script);
    f_TypeDelimitationPanneauPourPose = delimitation;
    f_IndicePointDansContourProjetePourReferencePanneauPourPose = indicePoint;
    f_PointDansContourProjetePourReferencePanneauPourPose = point;
    for (auto c = gardees.rbegin(); c != gardees.rend(); ++c) ajouter_couture(std::move(*c));
    if (modifs) f_coutures_modifs_contour = std::move(*modifs);
    f_panneaux.f_liste_infosPanneaux = anciennes;
    // Their panels name the blocks they were laid from, now in the copy.
    for (int k = 0; k < f_panneaux.f_liste_infosPanneaux.Count(); ++k) {
      t_infoPanneau& info = f_panneaux.f_liste_infosPanneaux.GetInfo(k);
      const auto b = std::find(f_scriptPose.blocs.begin(), f_scriptPose.blocs.end(),
                               static_cast<const void*>(info.f_scriptSource));
      info.f_scriptSource = b == f_scriptPose.blocs.end()
                                ? nullptr
                                : f_scriptDecoupe.GetBloc(static_cast<int>(b - f_scriptPose.blocs.begin()));
    }
    invaliderApresCoutures(t_type_invalidation::INVALIDE_ALL, t_propagation_invalidation::PI_ALL);
    return refus;
  }
  f_scriptPose.script = T_ScriptDecoupe(f_scriptDecoupe);
  f_scriptPose.blocs.clear();
  for (int k = 0; k < f_scriptDecoupe.Count(); ++k) f_scriptPose.blocs.push_back(f_scriptDecoupe.GetBloc(k));

  if (p_recupManual_GroupTissu) reprendreGroupesTapes(anciennes);
  return std::nullopt;
}

void t_arbre_zones::reprendreGroupesTapes(const t_listeInfoPanneau& p_anciennes) {
  if (p_anciennes.Count() == 0) return;
  // Groups typed by hand stay on their panels. An empty group is no
  // choice: the script's group stands there. A group typed as the script
  // gives it is the script's, as a reading takes it.
  const t_infoPanneau& derniereAncienne = p_anciennes.GetInfo(p_anciennes.Count() - 1);
  for (int k = 0; k < f_panneaux.f_liste_infosPanneaux.Count(); ++k) {
    const t_infoPanneau& ancienne = k < p_anciennes.Count() ? p_anciennes.GetInfo(k) : derniereAncienne;
    if (ancienne.f_GroupeTissuFromScript || ancienne.f_GroupeTissu.empty()) continue;
    t_infoPanneau& nouvelle = f_panneaux.f_liste_infosPanneaux.GetInfo(k);
    nouvelle.f_GroupeTissuFromScript = nouvelle.f_GroupeTissu == ancienne.f_GroupeTissu;
    nouvelle.f_GroupeTissu = ancienne.f_GroupeTissu;
  }
}

bool t_arbre_zones::Script_PoserCoutureSuivantReferenceEtScript(t_reference_decoupe& R, T_BlocScriptDecoupe& B,
                                                               int& n, int& p_out, int& p_NbIterations) {
  const BusyCursor sablier;
  const int kind = static_cast<int>(B.f_typeDecoupe);
  const int mode = B.f_typeSeparationZone;
  t_correction_decoupe c;
  p_NbIterations = 0;
  p_out = 1;
  // Past the bound (a block evened out placing again) nothing more is
  // placed: the script is refused as it is.
  if (poseBornee()) return true;

  if ((estEtoile(kind) || estDoigts(kind)) && !(estDoigts(kind) && mode == 2)) {
    std::unique_ptr<t_couture> c1;
    std::unique_ptr<t_couture> c2;
    if (estEtoile(kind)) {
      Script_RechercherCouturesEtoiles(R, c, B, n, c1, c2);
    } else {
      Script_RechercherCouturesDoigts(R, c, B, n, c1, c2);
    }
    const bool second = c2 != nullptr;
    bool ajoute = false;
    for (std::unique_ptr<t_couture>* s : {&c1, &c2}) {
      if (!*s) continue;
      ajouter(*this, std::move(*s), B);
      ++n;
      ajoute = true;
      invaliderTout(*this);
    }
    if (ajoute) {
      // Only the group and the block's marks: the grain line of a star or
      // finger panel is its own.
      if (t_infoPanneau* i = info(*this, NbCoutures() / 2)) {
        i->f_GroupeTissu = B.f_groupeTissu;
        i->f_GroupeTissuFromScript = true;
        i->Set_NotInBrannvikScript();
        i->f_scriptSource = &B;
        i->f_QtyPanel = B.f_QtyDecoupe;
      }
    }
    p_out = second ? 0 : 1;
    return true;
  }
  if (estDoigts(kind)) {
    // Fingers fitted by number place the whole block at once; the block's
    // count stays as the caller gave it.
    p_out = Script_PoserCouturesDoigtsReparties(R, B, n);
    return false;
  }
  if (estPatchBloc(kind)) {
    std::unique_ptr<t_couture> s = Script_RechercherCouturePatchBloc(R, c, B, n);
    const bool trouvee = s != nullptr;
    if (trouvee) {
      ajouter(*this, std::move(s), B);
      remplir(*this, NbCoutures() - 1, B);
      ++n;
      invaliderTout(*this);
    }
    remplir(*this, NbCoutures(), B);
    p_out = trouvee ? 0 : 1;
    return true;
  }
  if (est(kind, TD::TD_AdvancedCrossCut) && n < 2) {
    std::unique_ptr<t_couture> milieuPaire;
    std::unique_ptr<t_couture> croise;
    Script_RechercherCouturesAdvancedCrossCut(R, c, B, n, milieuPaire, croise);
    const bool avecCroise = croise != nullptr;
    for (std::unique_ptr<t_couture>* s : {&milieuPaire, &croise}) {
      if (!*s) continue;
      ajouter(*this, std::move(*s), B);
      remplir(*this, NbCoutures() - 1, B);
      remplir(*this, NbCoutures(), B);
      ++n;
      invaliderTout(*this);
    }
    remplir(*this, NbCoutures(), B);
    p_out = avecCroise ? 0 : 1;
    return true;
  }

  // One seam, moved until its panel fits. The searches work on the panel
  // left as it is now: copies, since trial seams come and go.
  const int restant = std::min(NbCoutures(), f_panneaux.NbCases() - 1);
  const t_polygone_2d contourRestant =
      restant >= 0 ? GetcontoursInternes(restant) : Getcontour().Getpolygone_projete();
  const t_polygone_2d coinsRestants = restant >= 0 ? GetcoinsInternes(restant) : Getcontour().Getcoins_projete();
  const bool formes = est(kind, TD::TD_ShapeCurveScript);
  const bool custom = est(kind, TD::TD_Custom);

  // The sail's sides are cut once for every measure below, unless the
  // battens outline is this tree's own and may follow its seams.
  struct t_garde {
    t_cotesVoileGardes& g;
    ~t_garde() { g = {}; }
  } garde{f_cotesVoileGardes};
  {
    t_interfaceVoile* v = voile();
    const t_arbre_zones* lattes = v != nullptr ? racineArbreZones(v->PlanDeLattes()) : nullptr;
    f_cotesVoileGardes.actif = lattes != racineArbreZones(parent());
  }

  t_rechercheLargeur recherche;
  // The width of the panel left and its target, measured once a call.
  std::optional<float> Wrestant;
  float Hrestant = 0.0f;
  bool mesure = false;  // a width was measured in this call
  const auto mesurerRestant = [&](const char* p_message) {
    if (!Wrestant) {
      Hrestant = B.GetLargeurEvolutivePanneau(n);
      Wrestant = mesurer(*this, NbCoutures(), &R, Hrestant, p_message);
      mesure = true;
    }
    return *Wrestant > Hrestant;
  };
  bool fermeture = false;  // the custom block's closing seam is due
  bool derniere = false;   // the last placement, at the best narrow sample
  float auPlusEtroit = std::numeric_limits<float>::max();  // the narrowest panel measured
  t_couture* placee = nullptr;
  int t = 0;
  while (true) {
    ++t;
    c.f_decallage = recherche.correction();
    std::unique_ptr<t_couture> s;
    if (estReparti(kind)) {
      s = Script_RechercherCoutureRepartie(R, c, B, n, contourRestant, coinsRestants);
    } else if (estParallele(kind)) {
      s = Script_RechercherCoutureParallele(R, c, B, n, contourRestant, coinsRestants);
    } else if (estRadial(kind)) {
      if (mode != 1 || mesurerRestant("Panel calc. error. (-11)")) {
        s = Script_RechercherCoutureRadiale(R, c, B, n, contourRestant, coinsRestants);
      }
    } else if (estCrossCut(kind)) {
      s = Script_RechercherCoutureCrossCut(R, c, B, n, contourRestant, coinsRestants);
    } else if (custom) {
      s = Script_RechercherCoutureCustom(R, c, B, n, contourRestant, coinsRestants, fermeture);
    } else if (formes) {
      s = Script_RechercherCoutureShapeCurve(R, c, B, n, contourRestant, coinsRestants);
    } else {
      signalerEchec("Pose couture, cas non géré");
    }
    if (s && distance3dCarre(s->Point_a_courbe(0.0f), s->Point_a_courbe(1.0f)) < kLongueurMinCarre) s.reset();
    remplir(*this, NbCoutures(), B);

    if (s) {
      t_couture* p = ajouter(*this, std::move(s), B);
      remplir(*this, NbCoutures() - 1, B);
      remplir(*this, NbCoutures(), B);
      ++n;
      invaliderTout(*this);
      if (mode != 1 || formes || fermeture || derniere) {
        placee = p;
        break;
      }
      // The panel the seam closes, against its target.
      const float H = B.GetLargeurEvolutivePanneau(n - 1);
      const float w = mesurer(*this, NbCoutures() - 1, &R, H, "Panel calc. error. (-9)");
      mesure = true;
      auPlusEtroit = std::min(auPlusEtroit, w);
      const t_suite suite = recherche.apresCouture(H, w, t, !estCrossCut(kind) || NbCoutures() > 1);
      if (suite == t_suite::accepter) {
        placee = p;
        break;
      }
      if (suite == t_suite::arreter) {
        // Wider than its target at every try: the block stops, and says why.
        const std::string m = messageSansLargeur(*this, NbCoutures() - 1, B, H, auPlusEtroit, n - 1);
        retirer_couture(p, true);
        --n;
        invaliderTout(*this);
        signalerEchec(m);
        break;
      }
      retirer_couture(p, true);
      --n;
      invaliderTout(*this);
      derniere = suite == t_suite::dernierePlacement;
      continue;
    }

    // No seam this time.
    if (formes || derniere || fermeture || t >= kIterationsMax) break;
    if (custom) {
      const float H = B.GetLargeurEvolutivePanneau(n);
      const float W = mesurer(*this, NbCoutures(), &R, H, "Panel calc. error. (-10)");
      if (W <= H) break;
      // What is left is wider than a panel: the guides' ends close it.
      fermeture = true;
      recherche.bornerHaut();
      continue;
    }
    if (t == 1 || !mesure) {
      if (mode == 1 && mesurerRestant("Panel calc. error. (-11)")) {
        recherche.premiereSansCouture(Hrestant);
        continue;
      }
      break;
    }
    if (mode == 2 || mode == 3) break;
    if (mode == 1 && recherche.sansCouture(B.GetLargeurEvolutivePanneau(n - 1)) == t_suite::arreter) break;
  }
  if (placee != nullptr && surLaPrecedente(*this)) {
    const std::string m =
        messageSansLargeur(*this, NbCoutures() - 1, B, B.GetLargeurEvolutivePanneau(n - 1), std::nullopt, n - 1);
    retirer_couture(placee, true);
    --n;
    invaliderTout(*this);
    placee = nullptr;
    signalerEchec(m);
  }
  p_NbIterations = t;
  p_out = placee == nullptr ? 1 : fermeture ? 3 : 0;
  return true;
}

bool t_arbre_zones::Script_ConditionArretBlocScriptRemplie(T_BlocScriptDecoupe& B, int n, int p_outputPoseCouture,
                                                           int /*p_NbIterationsPoseCouture*/) {
  const int kind = static_cast<int>(B.f_typeDecoupe);
  const int mode = B.f_typeSeparationZone;
  const bool doigts = estDoigts(kind);
  if (est(kind, TD::TD_ShapeCurveScript)) return B.f_idLastShapeCurve < 0;
  // Fingers fitted by number place the whole block in one call; asking
  // again would place it once more.
  if (doigts && mode == 2) return true;
  if (B.f_criterePanelsNumberRatioUtilise && mode != 3) {
    const int fermes = std::min(NbCoutures(), NbPanneaux() - 1);
    float S = 0.0f;
    for (int k = 0; k < fermes; ++k) S += GetcontoursInternesSansRecou(k).surface();
    if (S >= Getcontour().Getpolygone_projete().surface() * B.f_criterePanelsNumberRatio) return true;
  }
  if (B.f_critereMaxNombrePanneauDansBlocUtilise && mode != 3) {
    const int m = doigts ? n / 2 : n;
    if (m >= B.f_critereMaxNombrePanneauDansBloc - 1) return true;
  }
  if (B.f_critereArretLargeurPanneauSuivantUtilise && mode != 3) {
    // Seams in pairs make half as many panels: the width left is the
    // zone's last panel's.
    const int dernier = estEtoile(kind) || doigts ? NbPanneaux() - 1 : NbCoutures();
    float W;
    try {
      W = LargeurPanneau(dernier, nullptr, 0, "");
    } catch (const std::exception& e) {
      signalerEchec("Panel calc. error. - stop bloc", &e);
      W = 10.0f * B.f_critereArretLargeurPanneauSuivant;
    }
    if (W < B.f_critereArretLargeurPanneauSuivant) return true;
  }
  if (p_outputPoseCouture == 1 || p_outputPoseCouture == 3) return true;
  const int m = doigts ? n / 2 : n;
  if (mode == 2 && p_outputPoseCouture == 0 && m >= B.f_nombrePanneauDansZone - 1) return true;
  if (mode == 3 && !doigts && B.f_liste_Ext_Cout_radiales_div_edge1.Count() == 0 &&
      B.f_liste_Ext_Cout_radiales_div_edge2.Count() == 0) {
    return true;
  }
  if (n >= kCouturesMaxBloc) return true;
  if (estPatchBloc(kind)) {
    if (mode == 2 && n >= B.f_nombrePanneauDansZone - 1) return true;
    if (B.f_critereMaxNombrePanneauDansBlocUtilise && n >= B.f_critereMaxNombrePanneauDansBloc - 1) return true;
  }
  return false;
}

namespace {

// The block placed again from its start reference until it is finished;
// the seams it placed.
int placerBloc(t_arbre_zones& z, T_BlocScriptDecoupe& B, const t_reference_decoupe& p_debut) {
  t_reference_decoupe R = p_debut;
  R.f_nouveauBloc = true;
  z.Script_PreparerPoseCoutureScript();
  int n = 0;
  bool fini = false;
  while (!fini) {
    z.Script_RechercherReference(R, B);
    int out = 1;
    int iterations = 0;
    z.Script_PoserCoutureSuivantReferenceEtScript(R, B, n, out, iterations);
    fini = z.Script_ConditionArretBlocScriptRemplie(B, n, out, iterations);
  }
  return n;
}

}  // namespace

bool t_arbre_zones::Script_ReaffinerLargeurDernierBloc(int& n, const t_reference_decoupe& p_ReferenceDebutBloc,
                                                       const t_reference_decoupe& p_LastReferenceUsed,
                                                       T_BlocScriptDecoupe& B, bool p_EnCours) {
  const int delimitation = TypeDelimitationPanneau();
  if (!B.f_RepartitionLargeurActive || B.f_typeSeparationZone != 1 || B.f_critereArretLargeurPanneauSuivantUtilise ||
      B.f_critereMaxNombrePanneauDansBlocUtilise || (delimitation != 0 && delimitation != 1) ||
      (p_EnCours && n < 1)) {
    return false;
  }
  const int k = NbPanneaux();
  float W;
  try {
    W = LargeurPanneau(k - 1, &p_LastReferenceUsed, 0, "");
  } catch (const std::exception&) {
    // A last panel that cannot be measured gives no reason to move the block.
    return false;
  }
  if (!(B.GetLargeurEvolutivePanneau(n) * B.f_SeuilRepartition_PourcentageLargeurPanneau > W)) return false;

  // The copy drives the placement; the panels name the script's block.
  T_BlocScriptDecoupe copie(B);
  const float b = B.f_largeurPanneau;
  if (delimitation == 1) {
    const float pas = b / 10.0f / static_cast<float>(k);
    int i = 1;
    for (; i <= kPasReaffinageMax; ++i) {
      copie.f_largeurPanneau = b - static_cast<float>(i) * pas;
      retirerDernieres(*this, n);
      n = placerBloc(*this, copie, p_ReferenceDebutBloc);
      if (NbPanneaux() > k) break;
    }
    copie.f_largeurPanneau = b - static_cast<float>(i - 1) * pas;
  } else {
    copie.f_largeurPanneau = (static_cast<float>(n) * b + W) / static_cast<float>(n + 1);
    copie.f_critereMaxNombrePanneauDansBlocUtilise = true;
    copie.f_critereMaxNombrePanneauDansBloc = n + 1;
  }
  retirerDernieres(*this, n);
  n = placerBloc(*this, copie, p_ReferenceDebutBloc);
  for (int p = 0; p < f_panneaux.f_liste_infosPanneaux.Count(); ++p) {
    t_infoPanneau& i = f_panneaux.f_liste_infosPanneaux.GetInfo(p);
    if (i.f_scriptSource == &copie) i.f_scriptSource = &B;
  }
  return true;
}
