#pragma once
// The battens of a sail's structural model: each batten a chain of beams of
// one rectangular section, tied to the membrane by sliders and, at its outer
// end, to the first point of its line by a trimming cable.
//
// Mode 1 (p_export.mode): a straight bar of the batten's length whose nodes
// slide in the pocket (the sail's points along the batten line). Any other
// mode: the beams follow the batten line, the sail's batten points slide on
// the batten, which is tied to the sail at its last point.
//
// Every object is appended to p_export.modele, which owns it; the pointers
// handed back only borrow. Positions of the line are in the sail's frame,
// those of the model in the model's (p_export.M).

#include "sail/structure/kv_exportStructureVoile.h"

#include <string>
#include <vector>

// What one batten appended to the model, in the order it was appended
// (with a mode other than 1, the last node is the sail's own point).
struct t_objetsLatte {
  // Node 0, its orientation point, node 1, its orientation point ...
  std::vector<t_CST_PTS*> noeuds;
  t_CST_SCM* section = nullptr;
  std::vector<t_CST_PRL*> poutres;
  // Mode 1: pocket, batten slider, pocket end, batten end slider.
  t_CST_BLSEG* poche = nullptr;
  t_CST_GLD* glissiereLatte = nullptr;
  t_CST_BLSEG* finPoche = nullptr;
  t_CST_GLD* glissiereFinLatte = nullptr;
  // Other modes: the batten rail and the pocket slider on it.
  t_CST_RLS* railLatte = nullptr;
  t_CST_GLD* glissierePoche = nullptr;
  t_CST_TFL* typeCableReglage = nullptr;
  t_CST_SFT* cableReglage = nullptr;
};

// Batten p_numero (0 for the first batten line of the combined list): its
// line p_ligne in the sail's frame (at least two points) and p_pointsLatte,
// the sail's structural points of that line in line order (at least one).
// Throws std::invalid_argument when either is too short or p_export has no
// model list.
t_objetsLatte CreerLatteStructure(int p_numero, const t_polygone_3d& p_ligne,
                                  const std::vector<t_CST_PTS*>& p_pointsLatte, t_exportStructureVoile& p_export);

// A node at p_point (sail frame, placed by p_export.M) named p_nom, with its
// orientation point (Pos (0, 0, 0)) as lienPAssoc; both appended, node
// first, to p_noeuds and to the model.
void CreerNoeudsLatte(const t_vect3& p_point, const std::string& p_nom, t_exportStructureVoile& p_export,
                      std::vector<t_CST_PTS*>& p_noeuds);

// Straightens p_points in place: the same number of points evenly spread
// over the same developed length along the chord, shifted a tenth of that
// length beyond the line's bow. Throws std::invalid_argument for fewer than
// two points.
void RedresserLatte(t_polygone_3d& p_points);
