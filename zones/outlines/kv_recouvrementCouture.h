#pragma once
// Seam overlaps on piece outlines: each of the two pieces that meet at a
// seam takes half of the seam's overlap beyond the seam line. The overlap
// line (laid on the mould, or in a split zone the planar parallel of the
// seam) is clipped by the zone outline and spliced into the piece outline
// in place of the seam; where it meets the zone outline it makes overlap
// corners.

#include "geometry/segments/PolyIndexe.h"
#include "seams/outline/kv_contourzones.h"
#include "seams/seam/kv_couture.h"
#include "surface/patch/UnitInterfaceSurface.h"
#include "surface/ports/InterfaceArbreZones.h"
#include "zones/outlines/kv_contourPiece.h"
#include "zones/outlines/kv_reglesPose.h"

#include <array>
#include <memory>
#include <vector>

// The index of a zone outline, kept for the many overlap lines clipped by
// it (two a panel): made again when asked for other points.
class t_indexContour {
 public:
  const t_polyIndexe& pour(const t_polygone_2d& p_contour);

 private:
  struct t_index {
    explicit t_index(const t_polygone_2d& p) : points(p), index(points) {}
    t_index(const t_index&) = delete;
    t_polygone_2d points;
    t_polyIndexe index;  // over `points`
  };
  std::unique_ptr<t_index> index_;
};

// The zone whose plane and outline an overlap is worked in.
struct t_zoneRecou {
  t_contourReference contour;
  t_contour_zone& plan;          // projection into the zone plane
  t_interfaceArbreZones& noeud;  // crossings carried onto the mould
  bool plate;                    // a split zone or one below: planar parallel
  t_surface_trov* moule;         // the mould, null without one
  t_reglesPose regles = kReglesPoseCourantes;  // the zone's
  // Shared by the zone's panels; one of its own when none is given.
  std::shared_ptr<t_indexContour> index = nullptr;
};

// A seam that bounds a piece, and whether its points run from its start to
// its end along the piece outline.
struct t_coutureBordante {
  t_couture* couture;
  bool sens;
};

// Applies the overlap of each seam in order (half its width; nothing for a
// width of 0 or less) to the piece walked in direction p_d: the outline,
// its corners and overlap corners and the seams' positions follow. On a
// mould the line is laid from the seam as a saved tree reads it back: on
// the mould, also when it was placed in the zone plane. The piece's entry
// and exit indices name the zone outline segments each seam enters and
// leaves it by.
void appliquerRecouvrementsCoutures(t_contourPiece& p_piece, bool p_d, const std::vector<t_coutureBordante>& p_coutures,
                                    t_zoneRecou& p_zone);

// True when the left of the seam's direction (in the zone plane) lies
// inside the piece outline; tested at points beside the seam's middle, then
// beside its other points, then by the zone's barycentre.
bool coteGaucheDansPiece(const t_polygone_2d& p_seam2d, const t_polygone_2d& p_piece, float p_w,
                         const t_polygone_2d& p_zone);

// An overlap line being clipped, and what the clipping records: the points
// the first outline stretch added, the position of the last crossing, and
// the corners and overlap corners met (positions in the line).
struct t_ligneRecou {
  t_polygone_2d l2d;
  t_polygone_3d l3d;
  int nbTete = 0;
  int indiceQueue = 0;
  t_liste_indice coins, coinsRecou;
  // The line's first and last ends where they lie on the mould with the
  // seam's way carried there (by the rules of the third revision of
  // 18/12/2026): a prolongation goes on from them straightest.
  std::array<t_surface_trov::t_boutRecouvrement, 2> bouts{};
};

// Later points repeating an earlier one go (2D and 3D alike).
void retirerPointsRepetes(t_polygone_2d& p_2d, t_polygone_3d& p_3d);
// Ends that fold back (an interior angle below a right angle within the
// first or last third) are cut off.
void rognerReplisExtremites(t_polygone_2d& p_2d, t_polygone_3d& p_3d);
// Clips the line by the zone outline between the seam's entry segment s and
// exit segment e, walking in direction p_d: prolonged when an end falls
// short, replaced by the outline stretch when it never crosses.
void decouperRecouvrementParContourZone(t_ligneRecou& p_ligne, int s, int e, bool p_d, t_zoneRecou& p_zone);
