/*
 * Holds the behaviour shared by scene elements: identity, position, colours, lookup by name and
 * named references to other elements. An element backed by a parameter record (get_pElt) takes its
 * name, placement, colour and visibility from it through ReInitFromParams; without a record its
 * own fields stand. References are stored as names and resolved on demand by GetElementDependants
 * through the parent, the scene and the annexes, so f_scene and f_elementsAnnexes have to be
 * assigned first. Renaming relies on an index shared by three methods: position i in
 * GetRefElementDependants, in GetElementDependants and in SetNomRefElementDependant means the same
 * reference. Many of the remaining methods are neutral defaults that do nothing or answer empty.
 */
#include "scene/elements/kv_Elements_3D.h"

#include "geometry/text/TextTools.h"
#include "geometry/matrices/Transform44.h"
#include "platform/files/Codepage.h"
#include "platform/files/TextCase.h"

#include <optional>
#include <stdexcept>

// The signed index is tested before the cast, as -1 would otherwise become a huge unsigned
// position. An index equal to Count() throws too. The returned pointer may be null:
// GetElementDependants adds null for a reference it can't resolve.
t_element3D* t_liste_refs_elements_3d::lire_element(int p_indice) const {
  if (p_indice < 0 || p_indice >= Count()) {
    throw std::out_of_range("Element index " + std::to_string(p_indice) + " outside a list of " +
                            std::to_string(Count()));
  }
  return f_elements[static_cast<std::size_t>(p_indice)];
}

// ---------------------------------------------------------------------------
// t_element3D

t_mat44 t_element3D::matriceIdentite() { return matriceTranslation(t_vect3{}); }

// f_rechercheSimple is initialised here because copie does not carry it over. The qualified call
// runs the base copy only, as the derived part does not exist yet at this point.
t_element3D::t_element3D(const t_element3D& p_elt) : f_rechercheSimple(p_elt.f_rechercheSimple) {
  t_element3D::copie(p_elt);
}

void t_element3D::copie(const t_element3D& p_elt) {
  // Without this return, copying an element onto itself would still clear f_construitParAutre
  // below.
  if (&p_elt == this) return;
  // Its scene and annex stay its own: a copy holds nothing of the scene
  // it came from.
  verifierCopieBudget(p_elt);
  f_position = p_elt.f_position;
  f_numero = p_elt.f_numero;
  changerIdentificateur(p_elt.f_identificateur);
  f_code = p_elt.f_code;
  f_genre = p_elt.f_genre;
  // A copy is an ordinary element: nothing builds it.
  f_construitParAutre = false;
  f_couleur = p_elt.f_couleur;
  f_couleurAmbiante = p_elt.f_couleurAmbiante;
  f_couleurDiffuse = p_elt.f_couleurDiffuse;
  f_couleurSpeculaire = p_elt.f_couleurSpeculaire;
  f_couleurEmission = p_elt.f_couleurEmission;
  f_centre_local = p_elt.f_centre_local;
  f_rayon_Englobant = p_elt.f_rayon_Englobant;
  f_dessinerCouleurs = p_elt.f_dessinerCouleurs;
  f_aDessiner = p_elt.f_aDessiner;
  f_ensemble_a_dessiner = p_elt.f_ensemble_a_dessiner;
  f_vecteur_eclatement = p_elt.f_vecteur_eclatement;
  f_exportable = p_elt.f_exportable;
  f_useTransparency = p_elt.f_useTransparency;
  f_draw3DOutline = p_elt.f_draw3DOutline;
  f_estSelectionnable = p_elt.f_estSelectionnable;
  f_dessinGroupe = p_elt.f_dessinGroupe;
  f_dessinGroupeIsElemSecondaire = p_elt.f_dessinGroupeIsElemSecondaire;
  f_positionnementGlobal = p_elt.f_positionnementGlobal;
}

void t_element3D::set_couleur(const t_coulRGB& p_couleur) { f_couleur = p_couleur; }

void t_element3D::set_dessinerCouleurs(bool p_v) { f_dessinerCouleurs = p_v; }

// p_resultat is the identity both when the name does not match and when the element is positioned
// globally, so only the return value tells the two apart. Otherwise the result is the received
// frame multiplied by the element's own position, in that order.
bool t_element3D::trouve_chgt_repere(const std::string& p_ident, const t_mat44& p_repere, t_mat44& p_resultat) {
  p_resultat = matriceIdentite();
  if (!SameTextNoCase(f_identificateur, p_ident)) return false;
  if (!f_positionnementGlobal) p_resultat = produitMat44(p_repere, f_position);
  return true;
}

void t_element3D::trouve_elements_genre(const std::string& p_genre, t_liste_refs_elements_3d& p_liste) {
  if (SameTextNoCase(f_genre, p_genre)) p_liste.ajouter(this);
}

void t_element3D::trouve_elements_identContientString(const std::string& p_String,
                                                      t_liste_refs_elements_3d& p_liste) {
  // Unlike the whole-name searches, this one is case-sensitive, and an empty p_String matches
  // whatever the name is.
  if (f_identificateur.find(p_String) != std::string::npos) p_liste.ajouter(this);
}

// Adds one line, the name preceded by p_carac repeated p_niveau times: level 2 with "-" and the
// name "mat" gives "--mat". A level of zero or below gives the bare name. The returned reference
// is p_source itself.
std::vector<std::string>& t_element3D::Liste(std::vector<std::string>& p_source, int p_niveau,
                                             const std::string& p_carac) {
  std::string ligne;
  for (int i = 0; i < p_niveau; ++i) ligne += p_carac;
  p_source.push_back(ligne + f_identificateur);
  return p_source;
}

void t_element3D::set_vecteur_eclatement(const t_vect3& p_vect) { f_vecteur_eclatement = p_vect; }

void t_element3D::set_UseTransparency(bool p_v) { f_useTransparency = p_v; }

void t_element3D::set_Draw3dOutline(bool p_v) { f_draw3DOutline = p_v; }

// Null means the element has no parameter record; nomDes, ReInitFromParams and CheckNomsEnDouble
// test for it and fall back on the element's own fields.
t_pElt* t_element3D::get_pElt() { return nullptr; }

t_element3D* t_element3D::trouve_element(const std::string& p_ident) {
  return SameTextNoCase(f_identificateur, p_ident) ? this : nullptr;
}

void t_element3D::UpdateCouleur(const t_coulRGB& p_couleur, bool /*p_recurse*/) { f_couleur = p_couleur; }

std::string t_element3D::nomDes() {
  const t_pElt* p = get_pElt();
  return p != nullptr ? p->nom : f_identificateur;
}

void t_element3D::Ecrire_DansfichierDes(std::ostream& p_fichier) {
  // The base lines only: a kind's own block goes through its own slot 21.
  std::vector<std::string> lignes;
  t_element3D::Ecrire_DansStringList(lignes, std::string());
  EcrireLignesFichierDes(p_fichier, lignes);
}

void EcrireLignesFichierDes(std::ostream& p_fichier, const std::vector<std::string>& p_lignes) {
  // The line end is written out as CR LF, so the stream should be in binary mode: a Windows text
  // stream would expand the LF again and give CR CR LF.
  for (const std::string& l : p_lignes) p_fichier << utf8ToWindows1252(l) << "\r\n";
}

void t_element3D::Ecrire_DansStringList(std::vector<std::string>& p_StringList,
                                        const std::string& /*p_destPath*/) {
  const std::string nom = nomDes();
  // Trimming serves only the test: a blank name gives no "nom=" line, while any other name is
  // written with its surrounding blanks.
  if (!trimmer(nom).empty()) p_StringList.push_back("nom=" + nom);
  p_StringList.push_back("visible=" + booleenVersChaine(f_aDessiner));
}

void t_element3D::SetMatiere(float p_Ar, float p_Ag, float p_Ab, float p_Aa, float p_Dr, float p_Dg,
                             float p_Db, float p_Da, float p_Sr, float p_Sg, float p_Sb, float p_Sa,
                             float p_Er, float p_Eg, float p_Eb, float p_Ea) {
  t_element3D::SetMatiereNonRecurse(p_Ar, p_Ag, p_Ab, p_Aa, p_Dr, p_Dg, p_Db, p_Da, p_Sr, p_Sg, p_Sb,
                                    p_Sa, p_Er, p_Eg, p_Eb, p_Ea);
}

void t_element3D::SetMatiereNonRecurse(float p_Ar, float p_Ag, float p_Ab, float p_Aa, float p_Dr,
                                       float p_Dg, float p_Db, float p_Da, float p_Sr, float p_Sg,
                                       float p_Sb, float p_Sa, float p_Er, float p_Eg, float p_Eb,
                                       float p_Ea) {
  f_couleurAmbiante = {p_Ar, p_Ag, p_Ab, p_Aa};
  f_couleurDiffuse = {p_Dr, p_Dg, p_Db, p_Da};
  f_couleurSpeculaire = {p_Sr, p_Sg, p_Sb, p_Sa};
  f_couleurEmission = {p_Er, p_Eg, p_Eb, p_Ea};
}

// The counterpart of trouve_chgt_repere that matches by address instead of by name, so namesakes
// are not confused and a null p_elem matches nothing.
bool t_element3D::trouve_chgt_repere_elem(const t_element3D* p_elem, const t_mat44& p_repere,
                                          t_mat44& p_resultat) {
  p_resultat = matriceIdentite();
  if (p_elem != this) return false;
  if (!f_positionnementGlobal) p_resultat = produitMat44(p_repere, f_position);
  return true;
}

void t_element3D::ReInitFromParams(bool p_recurse) {
  if (const t_pElt* p = get_pElt()) {
    verifierRecordBudget();
    changerIdentificateur(p->nom);
    // This has to come before r, g and b are computed below, since they are read from f_couleur.
    // The recursion flag is false whatever p_recurse says.
    UpdateCouleur(p->teinte, false);
    // The first flag set wins, so a record with both intersections and Symetrique gets
    // "INTERSECTIONS". With no flag set, f_code keeps its earlier value.
    if (p->intersections) f_code = "INTERSECTIONS";
    else if (p->Developpement) f_code = "DEVELOPPEMENT";
    else if (p->Ecrire3DP) f_code = "ECRIRE3DP";
    else if (p->Symetrique) f_code = "SYMETRIQUE";
    f_position = matriceRotationEuler(p->angles, p->posi);
    f_aDessiner = p->visible;
  }
  // Colour components go from 0..255 to 0..1, for example 51 to 0.2. This part also runs without a
  // record, so the material then follows the current colour.
  const float r = f_couleur.R / 255.0f;
  const float g = f_couleur.G / 255.0f;
  const float b = f_couleur.B / 255.0f;
  if (p_recurse) {
    SetMatiere(r, g, b, 1, r, g, b, 1, 0.2f, 0.8f, 0.2f, 1, 0, 0, 0, 0);
  } else {
    SetMatiereNonRecurse(r, g, b, 1, r, g, b, 1, 0.2f, 0.8f, 0.2f, 1, 0, 0, 0, 0);
  }
}

// The record is applied first; the centre and enclosing radius are then cleared because
// ReInitFromParams leaves them as they were.
void t_element3D::DemarrerDepuisRecord(const std::string& p_genre, bool p_recurse) {
  ReInitFromParams(p_recurse);
  f_centre_local = {};
  f_rayon_Englobant = 0.0f;
  f_genre = p_genre;
}

void t_element3D::invalider() {}

void t_element3D::Recalculer() {}

void t_element3D::RecalculerSiNecessaire() {}

void t_element3D::reassigne_scene(t_element3D* p_scene) { f_scene = p_scene; }

void t_element3D::reassigne_elementsAnnexes(t_element3D* p_elementsAnnexes) {
  f_elementsAnnexes = p_elementsAnnexes;
}

void t_element3D::Scale(float /*p_facteur*/, t_element3D* /*p_elemPosFixe*/) {}

void t_element3D::CompleterListeElementDXF2005(const t_mat44& /*p_repere*/, t_blocDxf2005& /*p_liste*/,
                                               bool /*p_onlyVisibleElems*/) {}

void t_element3D::CompleterListeElementCSTFile(const t_mat44& /*p_repere*/, t_suiviCST* /*p_suiviCST*/,
                                               t_elt3d_complexe* /*p_CurrentListeObj*/,
                                               bool /*p_forTrimmingPreProcess*/) {}

// Call this while p_elem still answers to its old name: the references are resolved by name, and
// one that no longer leads to p_elem would not be updated.
void t_element3D::MAJElementDependant(const std::string& p_NouveauNom, const t_element3D* p_elem) {
  // A null element would match every unresolved reference and rename it.
  if (p_elem == nullptr) return;
  t_liste_refs_elements_3d dependants;
  GetElementDependants(dependants);
  // Index i can be passed straight on because GetElementDependants adds one entry for each
  // reference name, in the same order.
  for (int i = 0; i < dependants.Count(); ++i) {
    if (dependants.lire_element(i) == p_elem) SetNomRefElementDependant(i, p_NouveauNom);
  }
}

// Works on the stored names alone, comparing them exactly, so it needs neither a scene nor an
// element that can be found.
void t_element3D::RemplacerNomElementDependant(const std::string& p_ancienNom,
                                               const std::string& p_NouveauNom) {
  std::vector<std::string> refs;
  GetRefElementDependants(refs, false);
  for (std::size_t i = 0; i < refs.size(); ++i) {
    if (refs[i] == p_ancienNom) SetNomRefElementDependant(static_cast<int>(i), p_NouveauNom);
  }
}

void t_element3D::GetElementDependants(t_liste_refs_elements_3d& p_liste_elems) {
  t_element3D* annexesScene = f_scene != nullptr ? f_scene->f_elementsAnnexes : nullptr;
  std::vector<std::string> refs;
  GetRefElementDependants(refs, false);
  // The parent is a walk of the scene: sought once, and only for a name.
  std::optional<t_element3D*> parentTrouve;
  const auto parent = [&]() -> t_element3D* {
    if (!parentTrouve) {
      auto* groupeScene = dynamic_cast<t_elt3d_complexe*>(f_scene);
      // The optional separates "not sought yet" from "sought and none found", so a null parent is
      // remembered too and the scene is not walked again.
      parentTrouve = groupeScene != nullptr ? groupeScene->parent_element(this) : nullptr;
    }
    return *parentTrouve;
  };
  for (const std::string& nom : refs) {
    t_element3D* trouve = nullptr;
    if (!nom.empty()) {
      // The order decides between namesakes: the parent is asked first, then the scene, the
      // element's own annexes and the scene's annexes. The first match ends the search.
      for (t_element3D* ou : {parent(), f_scene, f_elementsAnnexes, annexesScene}) {
        if (ou != nullptr && (trouve = ou->trouve_element(nom)) != nullptr) break;
      }
    }
    // Null is added for an empty or unresolved name to keep positions aligned: names "a", "", "b"
    // give three entries, with "b" still at index 2.
    p_liste_elems.ajouter(trouve);
  }
}

// A kind that overrides this must list its names in the order SetNomRefElementDependant numbers
// them, because both renaming methods pass positions from this list to it.
void t_element3D::GetRefElementDependants(std::vector<std::string>& /*p_liste_refs*/, bool /*p_recurse*/) {}

void t_element3D::GetRefInterneElementDependants(std::vector<std::string>& /*p_liste_refsInternes*/,
                                                 bool /*p_recurse*/) {}

void t_element3D::SetNomRefElementDependant(int /*p_index*/, const std::string& /*p_nouveauNom*/) {}

// Adds "x" until the target scene knows no such name: with "mat" and "matx" taken, "mat" becomes
// "matxx". Run it before the element joins p_sceneCible, or it would find itself there and be
// renamed without need.
void t_element3D::CheckNomsEnDouble(t_element3D* p_sceneSource, t_element3D* p_sceneCible) {
  if (p_sceneCible == nullptr) return;
  const std::string ancien = f_identificateur;
  std::string nom = ancien;
  while (p_sceneCible->trouve_element(nom) != nullptr) nom += "x";
  if (nom == ancien) return;
  changerIdentificateur(nom);
  // The record has to follow, otherwise the next ReInitFromParams would bring the old name back.
  if (t_pElt* p = get_pElt()) p->nom = nom;
  // References held in the source scene still carry the old name, so they are renamed as well; a
  // null p_sceneSource skips this.
  if (p_sceneSource != nullptr) p_sceneSource->RemplacerNomElementDependant(ancien, nom);
}

t_infosZones t_element3D::GetInfosZones() { return {}; }

void t_element3D::setListeObjRigDeforme(t_elt3d_complexe* /*p_ListeObjRigDeforme*/,
                                        const t_mat44& /*p_MatMiseEnPlaceCST*/) {}

bool t_element3D::HasTexture() { return false; }

std::istream* t_element3D::GetStreamTexture() { return nullptr; }

// The angles come from the element's own position matrix, so they are the same at whatever local
// position is asked.
t_vect3 t_element3D::GetRotationLocale(const t_vect3& /*p_PositionLocale*/) {
  return anglesEulerDepuisMat44(f_position);
}

std::vector<std::unique_ptr<t_element3D>> t_element3D::construitsALaLecture() const { return {}; }

// Null has two meanings here: the element has no references, or its first one is empty or could
// not be resolved. Later references are not tried.
t_element3D* t_element3D::GetPremierElementDependant() {
  t_liste_refs_elements_3d dependants;
  GetElementDependants(dependants);
  return dependants.Count() > 0 ? dependants.lire_element(0) : nullptr;
}
