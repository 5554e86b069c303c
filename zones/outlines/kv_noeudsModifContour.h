#pragma once
// The nodes of a zone outline between which outline modifications bend it:
// the zone's corners and the ends of its battens and slides (or, in the
// other mode, the ends of the zone seams that lie on the outline), in
// outline order. Modification k of the zone bends the stretch from node k
// to node k + 1.

#include "geometry/vectors/Kv_decla.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

class t_couture;
class t_modifContour;

// Which ends make the nodes besides the corners; also the mode of an
// outline modification (its Integer ModeModifContour).
enum class t_mode_modif_contour : std::uint8_t {
  MODIF_CONTOUR_ENTRE_LATTES,         // battens and slides: the stretch is bent square to its chord
  MODIF_CONTOUR_ENTRE_COUTURES_ZONE,  // zone seams: bent from the mould's geodesic between the nodes
};

// One node. The seam and modification it names are borrowed (the zone owns
// them); both may be null.
struct t_NoeudModifContour {
  // Index of the outline vertex starting the segment that holds the node
  // (for a corner, the corner's own outline index).
  int indicePointAv = 0;
  // The seam's index in the zone's seams (battens and slides), 0 for a zone
  // seam end, the corner's index in the zone's corners for a corner.
  int indiceElem = 0;
  int indiceExtremiteElem = 0;  // 0 start, 1 end; -1 for a corner
  t_couture* Elem = nullptr;    // the batten or slide; null for corners and zone seam ends
  t_modifContour* courbeModifContourCorrespondante = nullptr;
  t_vect2 Point2d{};  // position in the zone's reference plane
  int typeElem = 0;   // 0 a seam end, 1 a corner
};

// An index outside the node list: the caller's error. The list is left as
// it was.
class ErreurNoeudModifContour : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// The ordered nodes; holds its records by value. Copies are deep (the
// borrowed seams and modifications are shared).
class t_liste_NoeudModifContour {
 public:
  int Count() const { return static_cast<int>(f_noeuds.size()); }

  void AjouterNoeud(int p_indicePointav, int p_indiceElem, int p_indiceExtremiteElem, int p_typeElem,
                    const t_vect2& p_Point2D, t_couture* p_Elem, t_modifContour* p_courbeModifContourCorrespondante);
  void Ajouter(const t_NoeudModifContour& p_Noeud) { f_noeuds.push_back(p_Noeud); }
  // ErreurNoeudModifContour outside the list.
  const t_NoeudModifContour& GetNoeud(int p_indice) const;
  // Replaces the record at the index, or appends past the last one;
  // ErreurNoeudModifContour for a negative index.
  void SetNoeud(int p_indice, const t_NoeudModifContour& p_Noeud);
  // ErreurNoeudModifContour outside the list.
  void supprimer_Noeud(int p_indice);
  void vider() { f_noeuds.clear(); }

  // Ascending outline index; a corner before a seam end at the same index.
  void trier();

  // The first node whose element index, end and type are those given; -1
  // when none.
  int RetourneIndiceNoeudModifContour(int p_indiceElem, int p_indiceExtremiteElem, int p_typeElem) const;
  // Where this list differs from p_reference, a list lacking up to two of
  // its nodes: walking both together (nodes match when their end, type and
  // seam are equal), the reference positions of the first two mismatches,
  // the reference stepping back after each so that its node meets this
  // list's next one. The walk stops at the end of either list; -1 for a
  // difference not found.
  void findIndicesDifference(const t_liste_NoeudModifContour& p_reference, int& p_indice0, int& p_indice1) const;

  auto begin() const { return f_noeuds.begin(); }
  auto end() const { return f_noeuds.end(); }

 private:
  void verifier(int p_indice) const;
  std::vector<t_NoeudModifContour> f_noeuds;
};
