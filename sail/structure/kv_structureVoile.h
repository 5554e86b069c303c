#pragma once
// The whole sail in a structural export: its points on the line network
// (corners typed and named), membrane, grid, the four edges (the luff on a
// rail of the rig when the export names one), the clew slider, the battens
// and the string-sail fibre bundles, appended to the export's model list.

#include "geometry/vectors/Kv_decla.h"

#include <stdexcept>
#include <vector>

class t_CST_listeObject;
class t_CST_PTS;
class t_suiviCST;
class t_VoileSk;

// The caller's fault: no export context, a mesh factor that is not a
// positive number, a frame that cannot be inverted, a sail without shape.
// Thrown before anything is appended or changed.
class ErreurExportStructure : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Fills p_CurrentListeObj (which owns every object appended) with the
// sail's structural model. p_repere places the sail's parent in the
// export. p_ListeObjAncrage (may be null) receives, borrowed, the edge and
// corner points for other elements to attach to; p_CurrentListeObjBoat (may be
// null) is searched for the luff rail when the model list lacks it.
// p_isRigid fixes every point the sail creates. The model does not depend
// on p_admin. The seams plan is left out of high precision and the sail
// rebuilt, whatever they were before.
void CompleterListeElementCSTFile2(t_VoileSk& p_voile, const t_mat44& p_repere, const t_suiviCST* p_suiviCST,
                                   t_CST_listeObject& p_CurrentListeObj, std::vector<t_CST_PTS*>* p_ListeObjAncrage,
                                   bool p_admin, bool p_isRigid, t_CST_listeObject* p_CurrentListeObjBoat);
