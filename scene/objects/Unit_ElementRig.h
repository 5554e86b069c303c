#pragma once
// The base of the rig's scene elements (mast, track, spreader, hulls,
// cables, sail corners): a mesh element that also produces named anchors,
// points with a rotation that other elements find by name, while it builds
// its mesh.
//
// The anchors are derived data of the mesh: reading them builds the mesh
// first, and every build empties and refills them, so they are valid
// exactly when the mesh is. Positions are in the element's own frame;
// rotations are three angles (radians) of matriceRotation3Angles.
//
// An update bracket (BeginUpdate / EndUpdate, nesting) lets a caller change
// several parameters before the element recomputes.

#include "geometry/vectors/Kv_decla.h"
#include "scene/elements/kv_Elements_3D.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The names of an element's anchors in the order added. A kind that spreads
// anchors along a path names them after one stem and a number (a track's,
// a hull's record name): the stem is held once for all of them, shared
// with copies, so that a long name costs its bytes once however many
// anchors carry it. A name is found in one step through an index of each
// rule (ASCII case ignored; SameTextNoCase, the camera's) made at its first
// lookup after the names changed, which keeps a hash of each name as its
// rule compares it and never a copy of the name. The whole list, one string
// a name, is made only when asked for (outputs naming every anchor).
class t_nomsAncragesInduits {
 public:
  using t_tronc = std::shared_ptr<const std::string>;

  t_nomsAncragesInduits() = default;
  // A copy copies the names (the stems shared), not the indexes.
  t_nomsAncragesInduits(const t_nomsAncragesInduits& p_autre);
  t_nomsAncragesInduits& operator=(const t_nomsAncragesInduits& p_autre);
  t_nomsAncragesInduits& operator=(std::vector<std::string> p_noms);

  operator const std::vector<std::string>&() const { return liste(); }
  // Every name in full, made at the first ask after the names changed.
  const std::vector<std::string>& liste() const;
  std::size_t size() const { return f_noms.size(); }
  bool empty() const { return f_noms.empty(); }
  std::string operator[](std::size_t p_indice) const;
  void push_back(std::string p_nom);
  // A name made of p_tronc and p_suite (a number, "_Traveler"): the stem is
  // held once for every name pushed after it with the same stem.
  void push_back(const t_tronc& p_tronc, std::string p_suite);
  void clear();

  // The index of the first name equal to p_nom ignoring ASCII case; -1
  // when none.
  int indice(std::string_view p_nom) const;
  // The index of the first name equal to p_nom as SameTextNoCase compares
  // (western accented capitals folded too); -1 when none.
  int indiceSansCasse(std::string_view p_nom) const;
  // The bytes the names hold in their own storage beyond the fixed part of
  // each entry: every stem once and the rest of each name.
  std::size_t octetsNoms() const;

 private:
  enum class t_regle : std::uint8_t { ascii, texte };  // the two lookups' rules
  struct t_nom {
    std::uint32_t tronc = 0;  // 1 + its index in f_troncs; 0 for a name held whole
    std::string suite;        // the rest of the name, or the whole of it
  };
  struct t_index {
    std::vector<std::pair<std::uint64_t, std::int32_t>> entrees;  // hash, then index
    bool aJour = false;
  };
  std::string_view tronc(const t_nom& p_nom) const;
  int chercher(t_regle p_regle, std::string_view p_nom) const;
  void changer();

  std::vector<t_tronc> f_troncs;
  std::vector<t_nom> f_noms;
  mutable t_index f_index[2];
  mutable std::vector<std::string> f_liste;
  mutable bool f_listeAJour = false;
};

class t_ElementRig : public t_3dFilaire {
 public:
  // No anchors, outside any bracket.
  t_ElementRig() = default;
  // copie: the mesh element's copy and the anchors; a copy is outside any
  // bracket whatever the source's.
  t_ElementRig(const t_ElementRig& p_elt);

  // True inside an open bracket.
  bool get_IsInUpdate() const { return f_inUpdate > 0; }
  // Empties the three anchor lists (a kind does so at the start of its
  // build).
  void ViderAncragesInduits();
  // Adds the marker of an anchor to the mesh: the interior point p_ancrage
  // and three squares of half-diagonal p_taille standing on their corners
  // in the XY, XZ and YZ planes, each an outline and a fan of four
  // triangles; indices follow the nodes and normals already there.
  void AjouterMaillageAncrage(const t_vect3& p_ancrage, float p_taille);

  // ---- Slots of the base that a rig element overrides.
  void copie(const t_element3D& p_elt) override;
  std::unique_ptr<t_element3D> get_copy() const override;
  // The mesh's entities, then, unless the element is hidden and only
  // visible ones are asked, one point entity per anchor, named after it, in
  // the element's colour, placed by p_repere x placement unless global;
  // after each point a text of the anchor's name on it (a fiftieth of the
  // anchors' diagonal high, 0.1 when they are all at one place), since a
  // DXF point carries no name.
  void CompleterListeElementDXF2005(const t_mat44& p_repere, t_blocDxf2005& p_liste,
                                    bool p_onlyVisibleElems) override;
  // The mesh element's (nothing); the kinds of the structural model
  // override it.
  void CompleterListeElementCSTFile(const t_mat44& p_repere, t_suiviCST* p_suiviCST,
                                    t_elt3d_complexe* p_CurrentListeObj, bool p_forTrimmingPreProcess) override;

  // ---- Slots 52 to 57.
  // 52 to 54: the anchor lists, the mesh built first; the lists themselves.
  virtual const t_liste_vect3& get_AncragesInduits();
  virtual const t_liste_vect3& get_RotAncragesInduits();
  virtual const std::vector<std::string>& get_NomAncragesInduits();
  // 55: appends the anchor to the three lists and returns its position. A
  // kind may move it first and then call this one.
  virtual t_vect3 AjouterAncrageInduit(const std::string& p_nom, const t_vect3& p_ancrage,
                                       const t_vect3& p_rotAncrage);
  // The anchor named p_tronc followed by p_suite, appended as slot 55 of
  // this base does, the stem held once for the anchors that share it (a
  // kind that spreads anchors along a path and moves none of them).
  t_vect3 AjouterAncrageInduitAuTronc(const t_nomsAncragesInduits::t_tronc& p_tronc, std::string p_suite,
                                      const t_vect3& p_ancrage, const t_vect3& p_rotAncrage);
  // The names as the kind gives them, the mesh built first (54 reads them
  // in full): a kind that names its anchors afresh at every ask (a sail)
  // refills them here.
  virtual const t_nomsAncragesInduits& NomsAncragesInduits();
  // The index in the anchor lists of the first anchor named p_nom ignoring
  // ASCII case (the description upper-cases the names it reads, while kinds
  // name their anchors in mixed case), the mesh built first; -1 when none.
  // Found in one step through the names' index.
  int IndiceAncrageInduit(std::string_view p_nom);
  // The same as SameTextNoCase compares names (a camera's binding): accented
  // western capitals folded too.
  int IndiceAncrageInduitSansCasse(std::string_view p_nom);
  // 56: opens a bracket.
  virtual void BeginUpdate();
  // 57: closes one; the depth never goes below 0.
  virtual void EndUpdate();

 protected:
  std::int32_t f_inUpdate = 0;
  t_liste_vect3 f_ancragesInduits;
  t_liste_vect3 f_rotAncragesInduits;
  t_nomsAncragesInduits f_NomAncragesInduits;
};

// How a track or hull spreads anchors of its own.
struct t_param_ancrage_induit {
  std::string nom;  // blank: the element's identifier
  // 0: one anchor at PtRail1; 1: straight from PtRail1 to PtRail2; other:
  // a parabola from PtRail1 through PtRailInter to PtRail2.
  std::int32_t modeAncrageInduit = 0;
  std::int32_t nb = 0;  // anchors along the path (modes other than 0)
  t_vect3 PtRail1;
  t_vect3 PtRail2;
  t_vect3 PtRailInter;
  float TravelerPosition = 0.0f;  // developed distance of the traveller
  friend bool operator==(const t_param_ancrage_induit&, const t_param_ancrage_induit&) = default;
};

// Anchor parameters held by value, in order.
class t_liste_param_ancrage_induit {
 public:
  int Count() const { return static_cast<int>(f_params.size()); }
  // The record at p_index (std::out_of_range outside the list).
  t_param_ancrage_induit lire_param(int p_index) const;
  // Overwrites the record at p_index; any index outside the list appends
  // one record.
  void mettre_param(int p_index, const t_param_ancrage_induit& p_param);
  // Removes the record at p_indice (std::out_of_range outside the list).
  void supprimer_param(int p_indice);
  void vider() { f_params.clear(); }

 private:
  std::vector<t_param_ancrage_induit> f_params;
};

// The nodes and facets of one anchor mark (AjouterMaillageAncrage): seven
// nodes and twelve facets.
inline constexpr std::int64_t kTailleMarqueAncrage = 19;
