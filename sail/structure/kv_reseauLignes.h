#pragma once
// The network of 3D lines the sail's structural model stands on: the four
// edges, the seams that split zones, the panel seams, the battens and the
// patch seams, resampled at one mesh step, every line end, crossing and
// batten laid along a line made a vertex shared by both lines, close
// vertices merged. All in the sail's own frame (the mould's).
//
// The lines are read from the sail's cutting plans: the root outline and
// the seams of the panel plan, the battens of the batten plan, the zone
// seams of the patch plan and the internal patches of the panel plan.

#include "sail/structure/kv_lignesReseau.h"

#include <string>
#include <vector>

class t_interfaceVoile;
class t_VoileSk;

// Line kinds of the combined output (and the structural point types).
enum t_typeLigneReseau {
  TLR_Chute = 0,
  TLR_Corne = 1,
  TLR_Guindant = 2,
  TLR_Bordure = 3,
  TLR_CoupureZone = 4,
  TLR_Couture = 5,
  TLR_Latte = 6,
  TLR_Patch = 7,
  TLR_LatteLeLong = 8,  // a batten along an edge or a seam
};

// The combined lists in line order (edges, zone seams, panel seams,
// battens, patch seams), lines of fewer than two points left out. The
// polylines stay the network's.
struct t_sortieReseau {
  std::vector<const t_polygone_3d*> listePoly;
  std::vector<const t_polygone_3d*> listePolyNormales;
  t_liste_reels listeTypePoly;
  // The points of all lines before each line: point j of line k is point
  // number listeIndicePremierPtPoly[k] + j of the whole network.
  t_liste_reels listeIndicePremierPtPoly;
};

struct t_reseauLignes {
  std::vector<t_ligneReseau> bords;  // leech, head, luff, foot
  std::vector<t_ligneReseau> coupuresZones;
  std::vector<t_ligneReseau> coutures;
  std::vector<t_ligneReseau> lattes;
  std::vector<bool> lattesLeLong;  // per batten: laid along another line
  std::vector<t_ligneReseau> patches;
  // The lines left out for having fewer than two points, as "<group> <n>".
  std::vector<std::string> lignesEcartees;
  // The crossings made shared vertices (battens and patch seams).
  int nbCroisements = 0;

  t_sortieReseau sortie() const;
};

// The whole network at mesh step p_pas (merge threshold p_pas / 5). A sail
// without shape definition, mould or panel plan root gives an empty one.
t_reseauLignes construireReseauLignes(t_interfaceVoile& p_voile, float p_pas);

// The first stage for edges and seams only (no battens, no patches): the
// lines at step p_pas, the line ends inserted, merged at p_pas / 5.
t_reseauLignes construireReseauBordsEtCoutures(t_interfaceVoile& p_voile, float p_pas);

// The test entry of a flattening method: the panel plan's zone tree goes
// to high-precision seams, the sail is invalidated and rebuilt, and the
// first stage of the network is built at a sixtieth of the luff and
// dropped.
void TestMethodeMiseAPlatKEpsilon(t_VoileSk& p_voile);
