/*
 * Adds one sail to a structural model: points, membrane, grid, edges, battens and fibre bundles.
 * CompleterListeElementCSTFile2 checks its input, fills the shared t_exportStructureVoile with
 * frame, mode, names and step, then runs the steps of t_export in a fixed order. The points made
 * from the line network come early because the edges, battens and membrane are built on them and
 * on the types they were given. High precision seams are switched on around these steps and off
 * again on leaving. The network's lines stay in t_export while the shared data only points at
 * them.
 */
#include "sail/structure/kv_structureVoile.h"

#include "sail/structure/kv_exportStructureVoile.h"
#include "sail/structure/kv_indexPointsVoile.h"
#include "sail/structure/kv_lattesStructure.h"
#include "sail/structure/kv_membraneVoile.h"
#include "sail/structure/kv_reseauLignes.h"
#include "sail/voile/kv_voileSk.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "scene/elements/UnitCSTFile.h"
#include "seams/ports/InterfacePlanDeCoupe.h"
#include "seams/scripts/qb_StringSail.h"
#include "surface/shape/kv_skeleton.h"
#include "zones/outputs/kv_zonesSorties.h"
#include "zones/tree/kv_zones.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kv_structureVoile_detail {

t_arbre_zones* racineDe(t_interfacePlanDeCoupe* p_plan) {
  return racineArbreZones(p_plan);
}

// Creates an object marked with its source and hands its ownership to the list. The returned
// pointer does not own it and is good as long as the list keeps the object.
template <class T>
T* ajouter(t_CST_listeObject& p_liste, const std::string& p_source) {
  auto o = std::make_unique<T>();
  o->source = p_source;
  T* brut = o.get();
  p_liste.AjouterCST(std::move(o));
  return brut;
}

// The type a reused point takes when a line of edge kind p_bord meets it:
// where two edges meet, the corner between them. A triangular sail has no
// head line: its luff meets the leech at the head, which must still be the
// head corner the rig hangs the sail from.
int typeCoin(int p_bord, int p_type) {
  struct t_regle {
    int bord, avant, apres;
  };
  // The edges arrive as leech, head, luff, foot. A leech point (0) met by the head (1) becomes -3;
  // on a sail without a head line the luff (2) meets it instead and makes it -2. No rule starts
  // from a corner type, so a point that has become a corner keeps that type, and an unlisted pair
  // changes nothing.
  static constexpr std::array<t_regle, 9> kRegles{{
      {TLR_Guindant, TLR_Chute, -2},
      {TLR_Chute, TLR_Corne, -3},
      {TLR_Chute, TLR_Bordure, -4},
      {TLR_Corne, TLR_Chute, -3},
      {TLR_Corne, TLR_Guindant, -2},
      {TLR_Guindant, TLR_Corne, -2},
      {TLR_Guindant, TLR_Bordure, -5},
      {TLR_Bordure, TLR_Chute, -4},
      {TLR_Bordure, TLR_Guindant, -5},
  }};
  for (const t_regle& r : kRegles) {
    if (r.bord == p_bord && r.avant == p_type) return r.apres;
  }
  return p_type;
}

// Null for a type that is not a corner, which tells the caller to leave the point's name alone.
const char* nomCoin(int p_type) {
  switch (p_type) {
    case -2: return "HeadFwd";
    case -3: return "HeadAft";
    case -4: return "Clew";
    case -5: return "Tack";
    default: return nullptr;
  }
}

// True for the edge kinds 0 to 3 and the corner types -5 to -2; -1 belongs to neither.
bool estTypeBord(int p_type) { return (p_type >= 0 && p_type <= 3) || (p_type >= -5 && p_type <= -2); }

// The steps of one export and what they share. The sail and the context are held by reference and
// must outlive it.
struct t_export {
  t_export(t_VoileSk& p_voile, const t_suiviCST& p_suivi) : voile(p_voile), suivi(p_suivi) {}
  t_VoileSk& voile;
  const t_suiviCST& suivi;
  t_exportStructureVoile e;
  t_reseauLignes lignes;  // the lines e.reseau points into
  bool estVoile1 = false;
  bool estVoile2 = false;

  t_CST_listeObject& modele() { return *e.modele; }

  // Step: the patch outlines the membrane tests its triangles against.
  void contoursPatches() {
    t_arbre_zones* patches = racineDe(voile.PlanDePatches());
    t_arbre_zones* coupe = racineDe(voile.PlanDeCoupe());
    // Mode 1 also needs grain directions, for the reinforcement triangles, so it uses the
    // functions that supply them.
    if (e.mode == 1) {
      if (patches) RemplirListePolysContourPanneau(*patches, e.contoursPatches, e.tissusPatches, e.droitFilPatches);
      if (coupe) {
        RemplirListePolysContourPatchesInternesFinaux(*coupe, e.contoursPatches, e.tissusPatches, e.droitFilPatches);
      }
      return;
    }
    // These calls give no grain directions; the loop after them pads that list so that it is at
    // least as long as the list of outlines.
    if (patches) RemplirListePolysContourZoneNonVide(*patches, e.contoursPatches, e.tissusPatches);
    if (coupe) RemplirListePolysContourPatchesInternes(*coupe, e.contoursPatches, e.tissusPatches);
    while (e.droitFilPatches.Count() < e.contoursPatches.Count()) e.droitFilPatches.ajouter(t_vect3{});
  }

  // Step: one structural point per network vertex, shared where lines meet.
  void pointsVoile() {
    // The index starts empty, so a point is shared only among this sail's own lines, never with
    // points already in the model.
    t_indexPointsVoile index;
    for (std::size_t k = 0; k < e.reseau.listePoly.size(); ++k) {
      int u = static_cast<int>(e.reseau.listeTypePoly[static_cast<int>(k)]);
      // Both batten kinds open an entry in pointsLattes, in line order; lattes() counts on exactly
      // that.
      if (u == TLR_LatteLeLong) u = TLR_Latte;
      if (u == TLR_Latte) e.pointsLattes.emplace_back();
      for (const t_vect3& Q : *e.reseau.listePoly[k]) {
        // Points are compared in the model's frame, after the transformation, not in the sail's.
        const t_vect3 P = transformerPoint3d(e.M, Q);
        t_CST_PTS* p = index.procheDe(P);
        if (p) {
          // Only an edge may retype a reused point. Edges come first in the network, so a seam or
          // batten ending on one leaves the point its edge or corner type, and bords() and
          // ancrages() still find it.
          if (u <= TLR_Bordure) {
            p->typePoint = typeCoin(u, p->typePoint);
            if (const char* nom = nomCoin(p->typePoint)) p->nom = nom;
          }
        } else {
          p = ajouter<t_CST_PTS>(modele(), e.ident);
          p->Nature = 0;
          p->Liberte = e.liberte;
          p->Pos = P;
          p->typePoint = u;
          e.nouveauxPoints.push_back(p);
          index.ajouter(p);
        }
        if (u == TLR_Latte) e.pointsLattes.back().push_back(p);
        // One entry per network vertex, reused points included, so that point j of line k sits at
        // listeIndicePremierPtPoly[k] + j.
        e.indexPoints.push_back(p);
      }
    }
  }

  // Gives the caller the points on edges and corners; null means they are not wanted. Reading
  // nouveauxPoints rather than indexPoints lists a shared point once.
  void ancrages(std::vector<t_CST_PTS*>* p_ancrage) {
    if (!p_ancrage) return;
    for (t_CST_PTS* p : e.nouveauxPoints) {
      if (estTypeBord(p->typePoint)) p_ancrage->push_back(p);
    }
  }

  // Step: the membrane triangles of every panel, then those under patches.
  void membrane() {
    if (t_arbre_zones* coupe = racineDe(voile.PlanDeCoupe())) TriangulerPanneaux(*coupe, e);
    // Must follow the membrane, since reinforcement triangles are made from the membrane
    // triangles.
    if (e.mode == 1) AjouterTrianglesRenfort(e);
  }

  // Groups the sail's points in one object. It runs after membrane(), which adds the interior
  // points.
  void grille() {
    auto* g = ajouter<t_CST_VOI>(modele(), e.ident);
    g->nom = e.ident;
    g->liste.assign(e.nouveauxPoints.begin(), e.nouveauxPoints.end());
    g->liste.insert(g->liste.end(), e.pointsInterieurs.begin(), e.pointsInterieurs.end());
  }

  // Points come in network order, which is the order along an edge. A shared point can appear more
  // than once, so callers remove duplicates. A point turned into a corner is no longer found under
  // its edge kind.
  std::vector<t_element3D*> pointsDeType(int p_type) const {
    std::vector<t_element3D*> r;
    for (t_CST_PTS* p : e.indexPoints) {
      if (p->typePoint == p_type) r.push_back(p);
    }
    return r;
  }

  // A corner's points; a head corner the sail lacks (a triangular sail has
  // one) is the other head corner, so that the leech still reaches the head.
  std::vector<t_element3D*> pointsDeCoin(int p_type) const {
    std::vector<t_element3D*> r = pointsDeType(p_type);
    if (r.empty() && (p_type == -2 || p_type == -3)) r = pointsDeType(p_type == -2 ? -3 : -2);
    return r;
  }

  // Keeps the first occurrence and the order, on which the run of an edge depends.
  static void sansDoublons(std::vector<t_element3D*>& p_liste) {
    std::vector<t_element3D*> r;
    for (t_element3D* p : p_liste) {
      if (std::find(r.begin(), r.end(), p) == r.end()) r.push_back(p);
    }
    p_liste = std::move(r);
  }

  // Looks in the model first, then in the boat's list if one is given. Null for an empty or
  // unknown name.
  t_element3D* rail(const std::string& p_nom, t_CST_listeObject* p_bateau) {
    if (p_nom.empty()) return nullptr;
    t_element3D* r = modele().RechercheRLSorBLSEGByIdent(p_nom, true, true);
    if (!r && p_bateau) r = p_bateau->RechercheRLSorBLSEGByIdent(p_nom, true, true);
    return r;
  }

  // Step: each edge from its first corner to its last.
  void bords(t_CST_listeObject* p_bateau) {
    struct t_bord {
      const char* nom;
      int premier, dernier;
    };
    // Indexed by edge kind, with corners given as point types. The last corner of an edge is the
    // first of the next: -4 to -3, -3 to -2, -2 to -5, -5 to -4.
    static constexpr std::array<t_bord, 4> kBords{
        {{"Leech", -4, -3}, {"Head", -3, -2}, {"Luff", -2, -5}, {"Foot", -5, -4}}};
    for (int i = 0; i < 4; ++i) {
      const t_bord& b = kBords[static_cast<std::size_t>(i)];
      // Corners carry their own types and are missing from this list, so they are put back at its
      // two ends. On a sail with a single head point and no head line, "Head" shrinks to that
      // point once duplicates are gone.
      std::vector<t_element3D*> liste = pointsDeType(i);
      for (t_element3D* p : pointsDeCoin(b.dernier)) liste.push_back(p);
      for (t_element3D* p : pointsDeCoin(b.premier)) liste.insert(liste.begin(), p);
      sansDoublons(liste);
      const std::string nom = e.ident + e.sep + b.nom;
      t_element3D* r = nullptr;
      // Only the luff can run on a rail, and only when this sail is one of the context's two.
      if (i == TLR_Guindant) {
        if (estVoile1) r = rail(suivi.f_identRailGuindant1, p_bateau);
        if (estVoile2) r = rail(suivi.f_identRailGuindant2, p_bateau);
      }
      // With a rail the edge becomes a slide on it; with no name or no match it becomes a plain
      // segment, under the same name.
      if (r) {
        auto* g = ajouter<t_CST_GLD>(modele(), e.ident);
        g->nom = nom;
        g->liste = std::move(liste);
        g->Rail = r;
      } else {
        auto* s = ajouter<t_CST_BLSEG>(modele(), e.ident);
        s->nom = nom;
        s->liste = std::move(liste);
      }
    }
  }

  // Lets the clew of the first sail slide on its sheet rail. The rail is looked up in the model
  // alone, and nothing is added when it is not found.
  void glissiereEcoute() {
    if (!estVoile1 || suivi.f_identRailEcoute1.empty()) return;
    t_element3D* r = modele().RechercheRLSorBLSEGByIdent(suivi.f_identRailEcoute1, true, true);
    if (!r) return;
    std::vector<t_element3D*> liste = pointsDeType(-4);
    sansDoublons(liste);
    auto* g = ajouter<t_CST_GLD>(modele(), e.ident);
    g->nom = e.ident + e.sep + "Clew";
    g->liste = std::move(liste);
    g->Rail = r;
  }

  void lattes() {
    int R = 0;
    for (std::size_t k = 0; k < e.reseau.listePoly.size(); ++k) {
      const int u = static_cast<int>(e.reseau.listeTypePoly[static_cast<int>(k)]);
      if (u != TLR_Latte && u != TLR_LatteLeLong) continue;
      CreerLatteStructure(R, *e.reseau.listePoly[k], e.pointsLattes[static_cast<std::size_t>(R)], e);
      ++R;
    }
  }

  // The head's fibre count is used from 1 up, else the length of the fibre list; an identifier "F"
  // with 12 fibres gives "F-12y.".
  static std::string typeFibre(const t_ScriptStringSail& s) {
    const int n = s.f_Head_NbFibers >= 1 ? s.f_Head_NbFibers : s.FibreList().Count();
    return s.f_Output_FibreIdent + "-" + std::to_string(n) + "y.";
  }

  // Step: the fibre bundles of the cosmetic plan's string-sail scripts.
  void fibres() {
    t_arbre_zones* k = racineDe(voile.PlanKosmetik());
    if (!k) return;
    const int idSail = estVoile1 ? 1 : 0;
    std::vector<t_polygone_3d> chemins;
    // Parallel to chemins: entry i is the script that path i came from.
    std::vector<const t_ScriptStringSail*> scriptsChemins;
    {
      const std::vector<const t_polygone_3d*>& c = k->GetRecurseRealStringSailsPaths();
      const t_liste_ScriptStringSail& s = k->GetRecurseRealStringSailsRefScript();
      // The paths are copied into the model's frame here, so the bundles no longer depend on the
      // tree's path list.
      for (std::size_t i = 0; i < c.size(); ++i) {
        t_polygone_3d p;
        for (const t_vect3& Q : *c[i]) p.ajouter(transformerPoint3d(e.M, Q));
        chemins.push_back(std::move(p));
        // A path beyond the end of the script list gets null and so joins no bundle.
        scriptsChemins.push_back(static_cast<int>(i) < s.Count() ? &s.GetScript(static_cast<int>(i)) : nullptr);
      }
    }
    CalculateStringSailOutputValues(*k, nullptr, nullptr);
    // The list must hold references: paths are matched to scripts by address further down, and
    // copies would never match.
    t_liste_ScriptStringSail scripts(t_liste_ScriptStringSail::t_sorte::references);
    FillListScriptStringSailRecurse(*k, scripts);
    if (scripts.Count() == 0) return;
    // One file object serves all the bundles, each of which points to it. It is added only once
    // there is a script.
    auto* fichier = ajouter<t_CST_FFF>(modele(), e.ident);
    fichier->nom = e.ident + " File " + std::to_string(chemins.size());
    fichier->idSail = idSail;
    for (int i = 0; i < scripts.Count(); ++i) {
      const t_ScriptStringSail& s = scripts.GetScript(i);
      auto* b = ajouter<t_CST_FFB>(modele(), e.ident);
      b->nom = e.ident + e.sep + "Script " + std::to_string(i) + " " + s.f_Identificateur;
      b->idSail = idSail;
      b->FichierFibre = fichier;
      b->set_TypeFibre(typeFibre(s));
      b->ModuleEquivalent = s.f_EquivalentModulus;
      b->LargeurFuseau = s.GetHeadWidth();
      b->MasseLineaire = 0.01f;
      for (std::size_t j = 0; j < chemins.size(); ++j) {
        // Each bundle owns its own copy of the path.
        if (scriptsChemins[j] == &s) b->ListePassages.ajouter(std::make_unique<t_polygone_3d>(chemins[j]));
      }
      b->ListeIndicesPassages.vider();
      // The warning does not stop the export: the bundle is already in the model and stays there.
      if (b->LargeurFuseau < 0.001f) {
        dialogs().showMessage("Warning: The head width of the yarn group \"" + s.f_Identificateur +
                              "\" is set to 0.0mm!");
      }
    }
  }
};

// Where the sail stands in the scene, read without filling its display
// group.
t_mat44 positionAffichage(t_VoileSk& p_voile) {
  // The flag goes back to the value it had, which may already have been false.
  const bool actif = p_voile.maillage_3D_actif();
  p_voile.Setmaillage_3D_actif(false);
  const t_mat44 m = p_voile.Maillage_3D().position();
  p_voile.Setmaillage_3D_actif(actif);
  return m;
}

// High precision seams for the length of the export; the sail rebuilt at
// both ends, also when a step throws.
class t_hautePrecision {
 public:
  explicit t_hautePrecision(t_VoileSk& p_voile) : f_voile(p_voile) { regler(true); }
  ~t_hautePrecision() {
    // An exception leaving a destructor would end the program, so a failing rebuild is swallowed
    // here.
    try {
      regler(false);
    } catch (...) {
      // Already unwinding or done: the flag is down, the rebuild is the
      // next reader's.
    }
  }
  // A copy would switch high precision off when it ended, while the export was still running.
  t_hautePrecision(const t_hautePrecision&) = delete;
  t_hautePrecision& operator=(const t_hautePrecision&) = delete;

 private:
  // The invalidation follows the flag, so that what is rebuilt afterwards sees the new setting. A
  // sail without a panel plan root is just invalidated.
  void regler(bool p_valeur) {
    if (t_arbre_zones* r = racineDe(f_voile.PlanDeCoupe())) r->SetCouturesHautePrecision(p_valeur);
    f_voile.invaliderVSk(true, false);
  }
  t_VoileSk& f_voile;
};

}  // namespace kv_structureVoile_detail

void CompleterListeElementCSTFile2(t_VoileSk& p_voile, const t_mat44& p_repere, const t_suiviCST* p_suiviCST,
                                   t_CST_listeObject& p_CurrentListeObj, std::vector<t_CST_PTS*>* p_ListeObjAncrage,
                                   bool /*p_admin*/, bool p_isRigid, t_CST_listeObject* p_CurrentListeObjBoat) {
  using namespace kv_structureVoile_detail;
  if (!p_suiviCST) throw ErreurExportStructure("structural export of a sail: no export context");
  const t_suiviCST& suivi = *p_suiviCST;
  // Written as a negated test so that NaN fails too. Infinity is refused because it would bring
  // the step down to zero.
  if (!(suivi.f_facteurMaillage > 0.0f) || !std::isfinite(suivi.f_facteurMaillage)) {
    throw ErreurExportStructure("structural export of a sail: the mesh factor must be a positive number");
  }
  if (!p_voile.skeleton()) throw ErreurExportStructure("structural export of a sail: the sail has no shape");

  t_export x(p_voile, suivi);
  t_exportStructureVoile& e = x.e;
  e.mode = suivi.mode;
  // Takes points from the sail's frame to the model's; pointsVoile() and fibres() apply it, and
  // Minv is the way back.
  e.M = produitMat44(produitMat44(suivi.placement, p_repere), positionAffichage(p_voile));
  try {
    e.Minv = inverserMat44(e.M);
  } catch (const EMat44NonInversible&) {
    throw ErreurExportStructure("structural export of a sail: its frame cannot be inverted");
  }
  e.liberte = p_isRigid ? 0 : 1;
  e.ident = p_voile.identificateur();
  e.sep = SeparateurNomPoint(suivi.mode);
  e.cheminTemporaire = suivi.f_cheminTemporaire;
  e.modele = &p_CurrentListeObj;
  // The sail is recognised by address, not by name. When it is neither of the two, no rail is
  // looked up and its fibres get idSail 0.
  const t_element3D* soi = &p_voile;
  x.estVoile1 = suivi.f_voile1 == soi;
  x.estVoile2 = suivi.f_voile2 == soi;

  // Set up after the checks that throw, so a refused export leaves the seams untouched. Declared
  // after x, it is undone before x goes.
  const t_hautePrecision hautePrecision(p_voile);
  if (!p_voile.skeleton()) return;  // the rebuild lost the shape: nothing to export
  const t_triangle t = p_voile.skeleton()->triangle();
  // Measured on the rebuilt sail. A luff of 12 with a mesh factor of 2 gives 12 / 60 / 2 = 0.1.
  e.pas = distance3d(t.drisse, t.amure) / 60.0f / suivi.f_facteurMaillage;

  x.contoursPatches();
  // The lines must be in x.lignes before sortie() is called, and stay unchanged from then on,
  // because e.reseau keeps pointers to them.
  x.lignes = construireReseauLignes(p_voile, e.pas);
  e.reseau = x.lignes.sortie();
  x.pointsVoile();
  x.ancrages(p_ListeObjAncrage);
  x.membrane();
  x.grille();
  // Comes after pointsVoile(), when the corner types are settled; called earlier, it would find no
  // points.
  x.bords(p_CurrentListeObjBoat);
  x.glissiereEcoute();
  x.lattes();
  x.fibres();
}
