#pragma once
// The mast frame ("{REPEREMAT" ... "}"): a frame that stands its contents
// on a point of another element, one of its anchors or its origin, and may
// take that anchor's orientation, so the parts drawn inside follow the
// point when the element moves.

#include "scene/elements/kv_Elements_3D.h"
#include "scene/elements/kv_compiDecla.h"

#include <memory>
#include <string>
#include <vector>

// DESCRIPTION=(element, anchor, flag): names upper-cased, the flag true
// only for "1".
class t_pRepere_Mat : public t_pElt {
 public:
  t_pRepere_Mat() = default;
  t_pRepere_Mat(const t_pRepere_Mat& p_pElt);
  void copie(const t_pElt& p_pElt) override;
  std::unique_ptr<t_pElt> get_copy() const override;
  void DES_InitFromLigneDescription(std::string& p_ligne) override;

  t_vect3 f_pt1;                    // copied along, not used by the frame
  std::string f_RefPt1;             // element the frame stands on
  std::string f_RefInternePt1;      // that element's anchor
  bool f_UseRefOrientation = false;  // also take the anchor's rotation
};

class t_repere_mat : public t_repere_cplx {
 public:
  // Takes the record (not null: std::invalid_argument) and applies it;
  // kind name "REPEREMAT".
  explicit t_repere_mat(std::unique_ptr<t_pRepere_Mat> p_pRepere);
  t_repere_mat(const t_repere_mat& p_elt);

  t_pRepere_Mat& record() { return *f_pRepere_Mat; }

  // ---- Slots, in order.
  void copie(const t_element3D& p_elt) override;
  t_pElt* get_pElt() override { return f_pRepere_Mat.get(); }
  std::unique_ptr<t_element3D> get_copy() const override;
  // The plain frame's placement, then the reference point's when the frame
  // is in a scene and finds it.
  void ReInitFromParams(bool p_recurse) override;
  void invalider() override;
  void Recalculer() override;
  // The reference element, then the contents' when recursing.
  void GetRefElementDependants(std::vector<std::string>& p_liste_refs, bool p_recurse) override;
  void GetRefInterneElementDependants(std::vector<std::string>& p_liste_refsInternes, bool p_recurse) override;
  void SetNomRefElementDependant(int p_index, const std::string& p_nouveauNom) override;
  // "{REPEREMAT".
  void Ecrire_DebutDansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) override;
  // The plain frame's lines, then the description.
  void Ecrire_ContenuDansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) override;

  // Sets the translation (and, with the flag, the rotation) so the frame
  // stands on the reference point, expressed in the group that holds it.
  // False, the frame unchanged, when there is no reference, no such
  // element, or no group holds the frame.
  bool PositionnerSurReference();

 private:
  std::unique_ptr<t_pRepere_Mat> f_pRepere_Mat;
  bool f_enPositionnement = false;
};
