#pragma once
// What the sail-corner placements from boat measurements share: the head
// measures of their record, the computation around the kind's points (the
// older head convention converted once, the peak beside the head, the
// triangles stored), the scene-description block, indexed properties that
// store and then invalidate, and the wire-sketch marks at the corners.
//
// Each kind computes its boat points in the element's own frame (x toward
// the bow, y up) and draws them untransformed: its nodes are local.

#include "geometry/vectors/Kv_decla.h"
#include "scene/elements/kv_compiDecla.h"
#include "scene/objects/kv_triangu.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// The head measures every measurement record holds.
class t_ptri_mesures : public t_pElt {
 public:
  t_ptri_mesures();
  t_ptri_mesures(const t_ptri_mesures& p_pElt);
  void copie(const t_pElt& p_pElt) override;

  float f_longueur_corne = 0.02f;  // head to peak
  float f_angle_corne = 0.0f;      // radians
  float f_twist_corne = 0.0f;      // radians
  float f_LuffTapeOffset = 0.0f;   // tack and head off the luff line, toward the clew
  // 0: head angle and twist in the older convention, converted (and this
  // set to 1) at the next computation; 1: the current convention.
  std::int32_t f_ModeCalculCorne = 1;
};

// The corners a kind computes from its measurements, with the rig points
// they hang from; the peak is added by the shared computation.
struct t_coinsMesures {
  t_vect3 amure;
  t_vect3 drisse;
  t_vect3 ecoute;
  t_vect3 ancrageAmure;
  t_vect3 ancrageDrisse;
  t_vect3 ancrageEcoute;
};

class t_SupportTriangu;

class t_tri_mesures : public t_triangulation {
 public:
  t_ptri_mesures& mesures() { return static_cast<t_ptri_mesures&>(*f_pTri); }
  const t_ptri_mesures& mesures() const { return static_cast<const t_ptri_mesures&>(*f_pTri); }

  // The base copy, not globally positioned.
  void copie(const t_element3D& p_elt) override;

  // ---- Slots, in the order the measurement kinds share.
  // "[" keyword, the common lines, colour, placement, code, description, "]".
  void Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) override;
  void Ecrire_DansfichierDes(std::ostream& p_fichier) override;
  // The corners dropped; outside an update bracket the element re-places
  // itself at once.
  void invalider() override;
  void EndUpdate() override;
  // The kind's points, the head convention, the peak. Measurements that
  // give a value that is not finite (no closing triangle, a sheet square
  // to the track normal, a base of no length) show the kind's message
  // through the platform's dialogs once; the points they spoil are stored
  // as the origin and the record keeps its head measures. Either way the
  // element counts as computed until the next invalidation, and valid only
  // when it succeeded.
  void calculer_triangulation() override;
  // These kinds never stand on a support.
  bool PositionnerSurSupport() override { return false; }
  // The record's head length, angle and twist.
  void GetInfosTetieres(float& pv_longueurCorne, float& pv_angleCorne, float& pv_twistCorne) override;

  // Indexed Single properties: reading outside the kind's table reads 0;
  // writing stores, then invalidates (outside the table, only invalidates).
  float GetParamIndice(int p_index) const;
  void SetParamIndice(int p_index, float p_valeur);

 protected:
  t_tri_mesures() = default;
  t_tri_mesures(const t_tri_mesures& p_elt);
  // Takes the record and names the kind; the kind's constructor then
  // applies the parameters (its own ReInitFromParams).
  void initialiser(std::unique_ptr<t_ptri_mesures> p_pTri, std::uint8_t p_code);

  // ---- What each kind says.
  virtual std::uint8_t codeType() const = 0;
  // The items of "description=(", without the parentheses.
  virtual std::string itemsDescription() const = 0;
  // The kind's points and corners; the tack and head already moved by the
  // luff tape offset and the head twisted.
  virtual t_coinsMesures calculerPoints() = 0;
  // Every stored point that is not finite set to the origin (and any other
  // computed value to 0); whether there was one.
  virtual bool remettreNonFinisAOrigine() = 0;
  // Mode 2 measured on the edge (true) or mode 0 (false) for the older
  // head convention.
  virtual bool conversionSurArete() const = 0;
  virtual std::string messageErreur() const = 0;
  // The record field behind a Single property; null outside the table.
  virtual float* champIndice(int p_index) = 0;

  // The support a sail stands on, for the kinds that stand on one: the
  // triangulation computed, the support p_refSupport names and its frame in
  // the scene (into p_repere). Null, the element not placed globally,
  // without a name or a support; else the element is placed globally.
  t_SupportTriangu* supportDePlacement(const std::string& p_refSupport, t_mat44& p_repere);

  // Nodes clew, peak, head, tack appended.
  void noeudsCoins();
  // The four corner marks appended: clew + (head - clew)/14, head -
  // (head - clew)/14, clew + 0.1 (tack - clew), tack - 0.1 (tack - clew).
  void noeudsMarquesCoins();
};

// Items of a description line: reals exactly as written, degrees for
// angles held in radians; a percentage is the value times 100.
std::string itemReel(float x);
std::string itemDegres(float radians);
std::string itemEntier(std::int32_t n);
// The items joined by "," (no blank).
std::string joindreItems(const std::vector<std::string>& p_items);
// Reading them back from a "description=" line past its "(": a missing or
// unreadable item reads 0; texts are upper-cased tokens.
float lireItemReel(std::string& p_ligne);
float lireItemDegres(std::string& p_ligne);
float lireItemPourcentage(std::string& p_ligne);
std::int32_t lireItemEntier(std::string& p_ligne);
std::string lireItemTexte(std::string& p_ligne);

// Helpers for the kinds' points.
bool pointFini(const t_vect3& v);
bool pointFini(const t_vect2& v);
// Sets v to the origin when it is not finite; whether it did.
bool origineSiNonFini(t_vect3& v);
bool origineSiNonFini(t_vect2& v);
