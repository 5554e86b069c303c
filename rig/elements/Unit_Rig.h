#pragma once
// The rig group (scene kind RIG): a named, placed group that lists the rig
// elements belonging to one rig by name and keeps a list of sail-corner
// placements for it. Nothing resolves the names into elements and nothing
// fills the placement list: the group carries them as the text gave them.
// Its block holds no element, so it takes none (a save would lose it).

#include "scene/elements/kv_Elements_3D.h"
#include "scene/elements/kv_compiDecla.h"
#include "scene/objects/kv_triangu.h"

#include <memory>
#include <string>
#include <vector>

// RIG: DESCRIPTION=(name, name, ...), continued on the next line after a
// "/".
class t_pRig : public t_pElt {
 public:
  // Name "NewRig", no references.
  t_pRig();
  t_pRig(const t_pRig& p_pElt);
  void copie(const t_pElt& p_pElt) override;
  std::unique_ptr<t_pElt> get_copy() const override;
  // Appends the line's names, upper-cased, up to the first empty one; a
  // line ending with "/" goes on in the next line (without "("), which
  // appends to the same list. The "/" itself is no name.
  void DES_InitFromLigneDescription(std::string& p_ligne) override;

  std::vector<std::string> f_listeRefElts;  // in the order read; a name given twice is listed twice
};

class t_Rig : public t_elt3d_complexe {
 public:
  // Takes the record (not null: std::invalid_argument) and applies it; kind
  // name "RIG"; an empty placement list.
  explicit t_Rig(std::unique_ptr<t_pRig> p_pRig);
  // copie: the group (children and lock), a copy of the record, an empty
  // placement list of its own.
  t_Rig(const t_Rig& p_elt);

  t_pRig& record() { return *f_pRig; }
  const t_pRig& record() const { return *f_pRig; }
  t_liste_triangu& liste_triangu() { return f_liste_triangu; }

  void copie(const t_element3D& p_elt) override;
  t_pElt* get_pElt() override { return f_pRig.get(); }
  std::unique_ptr<t_element3D> get_copy() const override;
  // The block: "[RIG", "nom=" (even when empty), colour, position, angles
  // in degrees, at most one code line, "description=(" and the names joined
  // by ", " with ")" after the last (none after an empty list), "]". No
  // "visible" line; p_destPath is not used.
  void Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) override;
  // The same block in a text file.
  void Ecrire_DansfichierDes(std::ostream& p_fichier) override;
  // Nothing.
  void calculer_triangulations() {}
  // Its block names its members and holds none: it takes no child.
  bool ecritSesEnfants() const override { return false; }

 private:
  std::unique_ptr<t_pRig> f_pRig;
  t_liste_triangu f_liste_triangu;
};
