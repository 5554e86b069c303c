/*
 * Reads, keeps, copies and writes a group that refers to its members by name alone. The record
 * collects the names from its description lines, and the group owns that record, duplicating it
 * whenever the group is copied. The names are neither looked up nor checked here, so unknown or
 * repeated ones pass straight through to the written scene.
 */
#include "rig/elements/Unit_Rig.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/text/TextTools.h"
#include "scene/objects/kv_objetsBase.h"

#include <stdexcept>

// ---------------------------------------------------------------------------
// Record

t_pRig::t_pRig() { nom = "NewRig"; }

t_pRig::t_pRig(const t_pRig& p_pElt) : t_pElt(p_pElt), f_listeRefElts(p_pElt.f_listeRefElts) {}

void t_pRig::copie(const t_pElt& p_pElt) {
  if (&p_pElt == this) return;
  t_pElt::copie(p_pElt);
  if (const auto* r = dynamic_cast<const t_pRig*>(&p_pElt)) f_listeRefElts = r->f_listeRefElts;
}

std::unique_ptr<t_pElt> t_pRig::get_copy() const { return std::make_unique<t_pRig>(*this); }

void t_pRig::DES_InitFromLigneDescription(std::string& p_ligne) {
  // The "/" that continues the list on the next line names nothing.
  if (finitParCaractere('/', p_ligne)) p_ligne.pop_back();
  // Read along the line, not from its front: a list of any length in one pass.
  t_ligneLue lue(p_ligne);
  sauterParenthese(lue);
  for (std::string nom = extraireJeton(lue); !nom.empty(); nom = extraireJeton(lue)) {
    // Adds to the list without clearing it, which lets continued lines accumulate. Names are
    // stored in upper case, so "(wheel, Axle)" gives WHEEL and AXLE; the first empty name ends the
    // reading.
    f_listeRefElts.push_back(majusculesAscii(nom));
  }
  garderNonLu(p_ligne, lue);
}

// ---------------------------------------------------------------------------
// Group

t_Rig::t_Rig(std::unique_ptr<t_pRig> p_pRig) : f_pRig(std::move(p_pRig)) {
  if (!f_pRig) throw std::invalid_argument("A rig group needs its parameter record");
  DemarrerDepuisRecord("RIG");
}

// The cast relies on the record's get_copy making a t_pRig; release hands the copy straight to its
// new owner.
t_Rig::t_Rig(const t_Rig& p_elt)
    : t_elt3d_complexe(p_elt), f_pRig(static_cast<t_pRig*>(p_elt.f_pRig->get_copy().release())) {}

void t_Rig::copie(const t_element3D& p_elt) {
  if (&p_elt == this) return;
  t_elt3d_complexe::copie(p_elt);
  if (const auto* r = dynamic_cast<const t_Rig*>(&p_elt)) {
    f_pRig.reset(static_cast<t_pRig*>(r->f_pRig->get_copy().release()));
    // Comes after the base copy, so the list ends up empty whatever that copy put in it.
    f_liste_triangu.vider();
  }
}

std::unique_ptr<t_element3D> t_Rig::get_copy() const { return std::make_unique<t_Rig>(*this); }

void t_Rig::Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& /*p_destPath*/) {
  p_StringList.emplace_back("[RIG");
  p_StringList.push_back("nom=" + f_identificateur);
  lignesPlacement(*f_pRig, p_StringList);
  std::string description = "description=(";
  const std::vector<std::string>& refs = f_pRig->f_listeRefElts;
  // Two names give "description=(A, B)".
  for (std::size_t i = 0; i < refs.size(); ++i) description += refs[i] + (i + 1 < refs.size() ? ", " : ")");
  p_StringList.push_back(description);
  p_StringList.emplace_back("]");
}

void t_Rig::Ecrire_DansfichierDes(std::ostream& p_fichier) {
  std::vector<std::string> lignes;
  // This writer ignores the path, so an empty one will do.
  Ecrire_DansStringList(lignes, "");
  EcrireLignesFichierDes(p_fichier, lignes);
}
