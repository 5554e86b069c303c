#pragma once
// Sail-corner placement: the corner triangle of a sail and the base of every
// placement element with its list. The geometry that puts a point (the peak)
// beside a corner of a triangle and measures it back is geometry's
// PlacementCoin.

#include "geometry/vectors/Kv_decla.h"
#include "geometry/vectors/PlacementCoin.h"
#include "scene/objects/Unit_ElementRig.h"
#include "scene/elements/kv_compiDecla.h"

#include <memory>
#include <string>
#include <vector>

// A sail's corner triangle. For a triangular sail the peak is the head.
struct t_triangle {
  t_vect3 amure;   // tack
  t_vect3 drisse;  // head
  t_vect3 ecoute;  // clew
  t_vect3 corne;   // peak
  friend bool operator==(const t_triangle&, const t_triangle&) = default;
};

// The corners of a sail: tack, head, clew and peak (the head again for a
// triangular sail).

// The base of every sail-corner placement: it computes, lazily, the sail's
// corners and the rig points they hang from, and places its own frame from
// its parameters and a foot angle about the luff. Coordinates are the
// scene's (placed globally).
class t_triangulation : public t_ElementRig {
 public:
  // Genre "Triangulation", no parameters, not computed, valid.
  t_triangulation();
  // copie: not computed, both triangles, a copy of the parameters (none
  // when the source has none), the foot angle, kind name and validity.
  t_triangulation(const t_triangulation& p_elt);

  void copie(const t_element3D& p_elt) override;
  std::unique_ptr<t_element3D> get_copy() const override = 0;
  t_pElt* get_pElt() override { return f_pTri.get(); }
  // The base's; then, unless the kind sits on its support, initPosition
  // when the element is in a scene.
  void ReInitFromParams(bool p_recurse) override;
  // The mesh dropped and the corners no longer current.
  void invalider() override;

  // ---- New virtual operations.
  // Computes f_tri, f_ancragesTri and f_valide, and sets f_calcul_ok.
  virtual void calculer_triangulation() = 0;
  // Places the element on its support element; whether it did.
  virtual bool PositionnerSurSupport() = 0;
  // One named parameter of a kind (0 / nothing in the base).
  virtual float valeurParam(const std::string& p_param);
  virtual void modifParam(const std::string& p_param, float p_val);
  virtual void UpdateAngleTetiere(float p_AngleTetiereDegre) = 0;
  // Nothing in the base.
  virtual void UpdateAngleBordure(float p_AngleBordureDegre);
  virtual void GetInfosTetieres(float& pv_longueurCorne, float& pv_angleCorne, float& pv_twistCorne) = 0;

  // Note the order: peak before clew.
  void AffecterTriangle(const t_vect3& p_amure, const t_vect3& p_drisse, const t_vect3& p_corne,
                        const t_vect3& p_ecoute);
  void AffecterAncragesTriangle(const t_vect3& p_amure, const t_vect3& p_drisse, const t_vect3& p_corne,
                                const t_vect3& p_ecoute);
  // Each computes first when the corners are not current.
  t_triangle get_Triangle();
  t_vect3 get_Amure();
  t_vect3 get_Drisse();
  t_vect3 get_Ecoute();
  t_vect3 get_Corne();
  t_vect3 get_AncrageAmure();
  t_vect3 get_AncrageDrisse();
  t_vect3 get_AncrageEcoute();
  t_vect3 get_AncrageCorne();
  bool get_Valide();
  t_pElt* get_pTri() const { return f_pTri.get(); }
  bool initOk() const { return f_calcul_ok; }
  void set_initOk(bool p_v) { f_calcul_ok = p_v; }
  float angleBo() const { return f_angleBo; }
  void set_angleBo(float p_v) { f_angleBo = p_v; }
  const std::string& NomTypeTriangulation() const { return f_NomTypeTriangulation; }

  // Position := Euler placement of the parameters' angles and posi (the
  // identity without parameters), times the scene's change of frame for
  // this element when it has one, times the turn by the foot angle about
  // the luff (tack to head, computed first).
  void initPosition();
  // On the stored corners, without computing: luff and leech of equal
  // length, foot and gaff parallel within a degree, the gaff's offset and
  // the foot's midpoint square to the gaff's middle, each within p_seuil.
  bool IsSymmetrical(float p_seuil) const;

 protected:
  t_triangle f_tri;
  t_triangle f_ancragesTri;
  std::unique_ptr<t_pElt> f_pTri;
  bool f_calcul_ok = false;
  float f_angleBo = 0.0f;  // radians
  std::string f_NomTypeTriangulation;
  bool f_valide = true;
};

// Placements, owned; an entry may be empty for a while (SetElemToNil).
class t_liste_triangu {
 public:
  t_liste_triangu() = default;
  t_liste_triangu(const t_liste_triangu&) = delete;
  t_liste_triangu& operator=(const t_liste_triangu&) = delete;
  virtual ~t_liste_triangu() { vider(); }

  int Count() const { return static_cast<int>(f_items.size()); }
  // A new list of copies, in order; an empty entry stays empty.
  static std::unique_ptr<t_liste_triangu> copie(const t_liste_triangu& p_source);
  // The entry (std::out_of_range outside the list).
  t_triangulation* lire_triangu(int p_index) const;
  // Past the last entry: appends; otherwise frees the entry there and puts
  // p_item in its place.
  void mettre_triangu(int p_index, std::unique_ptr<t_triangulation> p_item);
  // Empties the entry and hands it over to the caller; null outside the
  // list.
  [[nodiscard]] std::unique_ptr<t_triangulation> SetElemToNil(int p_indice);
  // First entry whose identifier equals p_nomTriangu in upper case; -1 when
  // none. Empty entries are skipped.
  int IndexNomTriangu(const std::string& p_nomTriangu) const;
  // Frees and removes the entry (std::out_of_range outside the list).
  void supprimer_element(int p_indice);
  // Frees every entry, the last first.
  virtual void vider();
  // Removes every entry, handing them back in order (empty ones too).
  [[nodiscard]] std::vector<std::unique_ptr<t_triangulation>> vider_sans_detruire();

 private:
  std::vector<std::unique_ptr<t_triangulation>> f_items;
};
