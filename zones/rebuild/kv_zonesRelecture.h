#pragma once
// A tree read back from its own record taken into the nodes that hold the
// layout, so that what is held is what the reader lays and no node a
// caller holds goes (internal to zones/rebuild/).
#include "zones/tree/kv_zones.h"

#include <unordered_map>

class t_relectureArbre {
 public:
  // p_lu, read from p_tenu's record (or from one p_tenu was read from
  // before an edit), gives p_tenu its content node by node. Where the two
  // differ in shape (an edit cut, merged or layered), p_lu's nodes are
  // taken there. p_lu is left with what p_tenu held.
  static void greffer(t_arbre_zones& p_tenu, t_arbre_zones& p_lu);

 private:
  // For each node of the read tree, the held node standing for it now.
  using t_correspondances = std::unordered_map<const t_arbre_zones*, t_arbre_zones*>;
  static void garderScripts(t_arbre_zones& T, t_arbre_zones& L);
  static void grefferNoeud(t_arbre_zones& T, t_arbre_zones& L, t_correspondances& p_vers);
  static void rattacher(t_arbre_zones& p_tenu, const t_correspondances& p_vers);
};
