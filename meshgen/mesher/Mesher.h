#pragma once
// Meshes a checked .poly input on CGAL's constrained Delaunay triangulation
// and its 2D mesher, as the switches ask:
//
// - the region meshed is what segments enclose: triangles reachable from
//   outside the segments, or from a hole point, without crossing a segment
//   are removed (concavities and holes are eaten);
// - crossing segments meet at a new node; a segment of zero length is
//   skipped; duplicate input points share one node (the later copies stay in
//   the node list, used by no triangle);
// - q refines to the minimum angle (at most about 20.7 degrees, the bound
//   within which refinement is sure to end), a to the largest area; with Y
//   no node is added on any segment, and a triangle too large is then split
//   at its centroid instead, so the area bound still holds;
// - D (without Y) makes every triangle Delaunay by splitting segments.
//
// Output nodes: the input nodes in input order with their numbers,
// attributes and markers, then the added nodes numbered on from the largest
// input number; an added node's attributes are interpolated linearly from
// the input nodes around it, its marker is the marker of the segment it lies
// on (0 inside). Triangles are counter-clockwise and numbered from the first
// input node's number.

#include <stdexcept>

#include "meshgen/files/PolyFiles.h"

namespace meshgen {

class MeshError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws MeshError when the input cannot be meshed as asked. The input's
// nodes become the output's first nodes (moved there when the caller hands
// the input over).
MeshOutput triangulate(PolyInput input, const MeshSwitches& switches);

}  // namespace meshgen
