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

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The names of an element's anchors in the order added, read as the list
// they are, with an index of their upper-case forms (majusculesAscii) made
// at the first lookup after they changed, so that a name is found in one
// step however many anchors there are. A copy copies the names only.
class t_nomsAncragesInduits {
 public:
  t_nomsAncragesInduits() = default;
  t_nomsAncragesInduits(const t_nomsAncragesInduits& p_autre) : f_noms(p_autre.f_noms) {}
  t_nomsAncragesInduits& operator=(const t_nomsAncragesInduits& p_autre);
  t_nomsAncragesInduits& operator=(std::vector<std::string> p_noms);

  operator const std::vector<std::string>&() const { return f_noms; }
  const std::vector<std::string>& liste() const { return f_noms; }
  std::size_t size() const { return f_noms.size(); }
  bool empty() const { return f_noms.empty(); }
  const std::string& operator[](std::size_t p_indice) const { return f_noms[p_indice]; }
  void push_back(std::string p_nom);
  void clear();

  // The index of the first name equal to p_nom ignoring ASCII case; -1
  // when none.
  int indice(std::string_view p_nom) const;

 private:
  std::vector<std::string> f_noms;
  mutable std::unordered_map<std::string, int> f_index;
  mutable bool f_indexAJour = false;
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
  // The index in those lists of the first anchor named p_nom ignoring ASCII
  // case (the description upper-cases the names it reads, while kinds name
  // their anchors in mixed case), the mesh built first; -1 when none.
  // Found in one step through the names' index.
  int IndiceAncrageInduit(std::string_view p_nom);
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
