#include "meshgen/mesher/Mesher.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_mesh_size_criteria_2.h>
#include <CGAL/Delaunay_mesh_face_base_2.h>
#include <CGAL/Delaunay_mesh_vertex_base_2.h>
#include <CGAL/Delaunay_mesher_2.h>
#include <CGAL/Delaunay_mesher_no_edge_refinement_2.h>
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Spatial_sort_traits_adapter_2.h>
#include <CGAL/property_map.h>
#include <CGAL/spatial_sort.h>
#include <CGAL/Triangulation_conformer_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace meshgen {

namespace {

struct VertexInfo {
  std::int64_t input = -1;  // index of the input node, -1 for an added node
  std::int64_t number = 0;  // number in the output
};

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = K::Point_2;
using Vb = CGAL::Triangulation_vertex_base_with_info_2<VertexInfo, K, CGAL::Delaunay_mesh_vertex_base_2<K>>;
using Fb = CGAL::Delaunay_mesh_face_base_2<K>;
using CDT = CGAL::Constrained_Delaunay_triangulation_2<K, CGAL::Triangulation_data_structure_2<Vb, Fb>,
                                                       CGAL::Exact_predicates_tag>;

// Refinement criteria: a triangle larger than the area bound must go first,
// one whose smallest angle has a squared sine below B next. (The library's
// own area criteria compare a quarter of the squared sine, which no
// triangle can meet for bounds near 20 degrees.)
class Criteria {
 public:
  // First the squared sine of the smallest angle, then area over the bound.
  using Quality = CGAL::Delaunay_mesh_size_criteria_2<CDT>::Quality;

  Criteria(double squaredSineBound, double maximumArea) : B_(squaredSineBound), maximumArea_(maximumArea) {}

  class Is_bad {
   public:
    Is_bad(double B, double maximumArea) : B_(B), maximumArea_(maximumArea) {}

    CGAL::Mesh_2::Face_badness operator()(const Quality& q) const {
      if (q.size() > 1) return CGAL::Mesh_2::IMPERATIVELY_BAD;
      return q.sine() < B_ ? CGAL::Mesh_2::BAD : CGAL::Mesh_2::NOT_BAD;
    }

    CGAL::Mesh_2::Face_badness operator()(const CDT::Face_handle& f, Quality& q) const {
      const Point& a = f->vertex(0)->point();
      const Point& b = f->vertex(1)->point();
      const Point& c = f->vertex(2)->point();
      const double twiceArea = std::abs(CGAL::to_double(CGAL::area(a, b, c))) * 2.0;
      q.second = maximumArea_ > 0.0 ? twiceArea / 2.0 / maximumArea_ : 0.0;
      if (q.size() > 1) {
        q.first = 1.0;
        return CGAL::Mesh_2::IMPERATIVELY_BAD;
      }
      // The smallest angle lies between the two longest edges.
      double lengths[3] = {CGAL::to_double(CGAL::squared_distance(b, c)), CGAL::to_double(CGAL::squared_distance(c, a)),
                           CGAL::to_double(CGAL::squared_distance(a, b))};
      std::sort(lengths, lengths + 3);
      q.first = lengths[1] > 0.0 ? twiceArea * twiceArea / (lengths[1] * lengths[2]) : 0.0;
      return (*this)(q);
    }

   private:
    double B_;
    double maximumArea_;
  };

  Is_bad is_bad_object() const { return Is_bad(B_, maximumArea_); }

 private:
  double B_;
  double maximumArea_;
};

using Mesher = CGAL::Delaunay_mesher_2<CDT, Criteria>;
using MesherKeepingSegments = CGAL::Delaunay_mesher_no_edge_refinement_2<CDT, Criteria>;
using VertexHandle = CDT::Vertex_handle;

// Plain Delaunay triangulation of the input nodes, to interpolate attributes.
using DVb = CGAL::Triangulation_vertex_base_with_info_2<std::size_t, K>;
using DT = CGAL::Delaunay_triangulation_2<K, CGAL::Triangulation_data_structure_2<DVb>>;

// The largest angle bound for which refinement is sure to end: B = 1/8 is
// the squared sine of about 20.7 degrees.
constexpr double kLargestAngleBound = 0.125;
// Rounds of centroid splits allowed when segments must stay whole.
constexpr int kAreaRounds = 200;

// Marks the faces to mesh: enclosed by segments, not reachable from outside
// or from a hole point without crossing a segment.
void markDomain(CDT& cdt, const std::vector<Point>& holes) {
  Mesher::mark_facets(cdt, holes.begin(), holes.end(), false);
}

double faceArea(const CDT::Face_handle& f) {
  return std::abs(CGAL::to_double(CGAL::area(f->vertex(0)->point(), f->vertex(1)->point(), f->vertex(2)->point())));
}

// Squared sine of the minimum angle the q switch asks for.
double angleBound(const MeshSwitches& switches) {
  if (!switches.quality) return 0.0;
  const double s = std::sin(std::min(switches.minimumAngle, 90.0) * std::numbers::pi / 180.0);
  return std::min(s * s, kLargestAngleBound);
}

// Splits every meshed triangle larger than the bound at its centroid, as
// long as the centroid lies strictly inside it (never on a segment); the
// number of nodes added.
std::size_t splitLargeTriangles(CDT& cdt, double maximumArea) {
  std::vector<Point> centroids;
  for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
    if (!f->is_in_domain() || faceArea(f) <= maximumArea) continue;
    const Point c = CGAL::centroid(f->vertex(0)->point(), f->vertex(1)->point(), f->vertex(2)->point());
    if (cdt.triangle(f).has_on_bounded_side(c)) centroids.push_back(c);
  }
  for (const Point& c : centroids) {
    CDT::Locate_type type;
    int index = 0;
    const CDT::Face_handle f = cdt.locate(c, type, index);
    if (type == CDT::FACE) cdt.insert(c, f);
  }
  return centroids.size();
}

void refine(CDT& cdt, const std::vector<Point>& holes, const MeshSwitches& switches) {
  const Criteria criteria(angleBound(switches), switches.maximumArea.value_or(0.0));
  if (!switches.noNodesOnSegments) {
    Mesher mesher(cdt, criteria);
    mesher.set_seeds(holes.begin(), holes.end(), false);
    mesher.refine_mesh();
    return;
  }
  for (int round = 0;; ++round) {
    MesherKeepingSegments mesher(cdt, criteria);
    mesher.set_seeds(holes.begin(), holes.end(), false);
    mesher.refine_mesh();
    if (!switches.maximumArea) return;
    markDomain(cdt, holes);
    if (splitLargeTriangles(cdt, *switches.maximumArea) == 0) {
      // A triangle still too large is one whose centroid could not be used.
      for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
        if (f->is_in_domain() && faceArea(f) > *switches.maximumArea) {
          throw MeshError("the area bound cannot be met without nodes on segments");
        }
      }
      return;
    }
    if (round == kAreaRounds) throw MeshError("the area bound cannot be met without nodes on segments");
  }
}

// The marker of each input segment by its two end nodes (either way
// round); the first segment given wins.
class SegmentMarkers {
 public:
  void add(std::int64_t a, std::int64_t b, std::int64_t marker) {
    entries_.push_back({std::minmax(a, b), marker});
  }
  // Sorted once all are in; stable, so the first given stays first.
  void seal() {
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& x, const Entry& y) { return x.ends < y.ends; });
  }
  const std::int64_t* find(std::int64_t a, std::int64_t b) const {
    const std::pair<std::int64_t, std::int64_t> ends = std::minmax(a, b);
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), ends,
                                     [](const Entry& x, const auto& e) { return x.ends < e; });
    return it != entries_.end() && it->ends == ends ? &it->marker : nullptr;
  }

 private:
  struct Entry {
    std::pair<std::int64_t, std::int64_t> ends;
    std::int64_t marker;
  };
  std::vector<Entry> entries_;
};

// The nodes joined to v by segments.
std::vector<VertexHandle> segmentNeighbours(const CDT& cdt, VertexHandle v) {
  std::vector<VertexHandle> result;
  auto edge = cdt.incident_edges(v);
  const auto done = edge;
  if (edge == nullptr) return result;
  do {
    if (cdt.is_constrained(*edge)) {
      const CDT::Face_handle f = edge->first;
      const int i = edge->second;
      const VertexHandle a = f->vertex(CDT::cw(i));
      const VertexHandle b = f->vertex(CDT::ccw(i));
      result.push_back(a == v ? b : a);
    }
  } while (++edge != done);
  return result;
}

// The marker of an added node: that of the input segment it splits, found
// by following the split pieces to the segment's input endpoints; 0 inside;
// 1 where segments cross.
std::int64_t addedNodeMarker(const CDT& cdt, VertexHandle v, const SegmentMarkers& segmentMarkers) {
  const std::vector<VertexHandle> first = segmentNeighbours(cdt, v);
  if (first.empty()) return 0;
  if (first.size() != 2) return 1;
  std::int64_t ends[2];
  for (int side = 0; side < 2; ++side) {
    VertexHandle previous = v;
    VertexHandle current = first[static_cast<std::size_t>(side)];
    while (current->info().input < 0) {
      std::vector<VertexHandle> next = segmentNeighbours(cdt, current);
      std::erase(next, previous);
      if (next.size() != 1) return 1;
      previous = std::exchange(current, next.front());
    }
    ends[side] = current->info().input;
  }
  const std::int64_t* found = segmentMarkers.find(ends[0], ends[1]);
  return found == nullptr ? 1 : *found;
}

// Attributes at p, linear over the Delaunay triangulation of the input
// nodes; those of the nearest node outside it. The search starts from
// `hint` and leaves there the face p lies in, for the next point nearby.
std::vector<double> interpolatedAttributes(const DT& dt, const std::vector<PolyNode>& nodes, int attributeCount,
                                           const Point& p, DT::Face_handle& hint) {
  const auto attributesOf = [&nodes](const DT::Vertex_handle& v) -> const std::vector<double>& {
    return nodes[v->info()].attributes;
  };
  const auto blend = [attributeCount](std::initializer_list<std::pair<const std::vector<double>*, double>> parts) {
    std::vector<double> result(static_cast<std::size_t>(attributeCount), 0.0);
    for (const auto& [values, weight] : parts) {
      for (std::size_t k = 0; k < result.size(); ++k) result[k] += weight * (*values)[k];
    }
    return result;
  };
  DT::Locate_type type;
  int index = 0;
  const DT::Face_handle f = dt.locate(p, type, index, hint);
  hint = f;
  if (type == DT::VERTEX) return attributesOf(f->vertex(index));
  if (type == DT::EDGE) {
    const DT::Vertex_handle a = f->vertex(DT::cw(index));
    const DT::Vertex_handle b = f->vertex(DT::ccw(index));
    const double dx = b->point().x() - a->point().x();
    const double dy = b->point().y() - a->point().y();
    const double length2 = dx * dx + dy * dy;
    if (length2 > 0.0) {
      const double t = ((p.x() - a->point().x()) * dx + (p.y() - a->point().y()) * dy) / length2;
      return blend({{&attributesOf(a), 1.0 - t}, {&attributesOf(b), t}});
    }
  }
  if (type == DT::FACE) {
    const Point& a = f->vertex(0)->point();
    const Point& b = f->vertex(1)->point();
    const Point& c = f->vertex(2)->point();
    const double whole = CGAL::to_double(CGAL::area(a, b, c));
    if (whole != 0.0) {
      const double wa = CGAL::to_double(CGAL::area(p, b, c)) / whole;
      const double wb = CGAL::to_double(CGAL::area(a, p, c)) / whole;
      return blend({{&attributesOf(f->vertex(0)), wa}, {&attributesOf(f->vertex(1)), wb},
                    {&attributesOf(f->vertex(2)), 1.0 - wa - wb}});
    }
  }
  return attributesOf(dt.nearest_vertex(p));
}

}  // namespace

MeshOutput triangulate(PolyInput input, const MeshSwitches& switches) {
  CDT cdt;
  std::vector<VertexHandle> handles;
  handles.reserve(input.nodes.size());
  // Node numbers to their input index, sorted once (numbers are unique).
  std::vector<std::pair<std::int64_t, std::size_t>> byNumber;
  byNumber.reserve(input.nodes.size());
  // Inserted in Hilbert order: each point lands near the last one, and the
  // triangulation grows with fewer flips than along the contours. Of equal
  // points, the first given keeps the node.
  std::vector<std::pair<Point, std::size_t>> order;
  order.reserve(input.nodes.size());
  for (std::size_t i = 0; i < input.nodes.size(); ++i) {
    order.emplace_back(Point(input.nodes[i].x, input.nodes[i].y), i);
    byNumber.emplace_back(input.nodes[i].number, i);
  }
  CGAL::spatial_sort(order.begin(), order.end(),
                     CGAL::Spatial_sort_traits_adapter_2<K, CGAL::First_of_pair_property_map<std::pair<Point, std::size_t>>>());
  handles.resize(input.nodes.size());
  CDT::Face_handle hint;
  for (const auto& [p, i] : order) {
    const VertexHandle v = cdt.insert(p, hint);
    if (v->info().input < 0 || static_cast<std::int64_t>(i) < v->info().input) v->info().input = static_cast<std::int64_t>(i);
    handles[i] = v;
    hint = v->face();
  }

  std::stable_sort(byNumber.begin(), byNumber.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  const auto handleOf = [&](std::int64_t number) {
    const auto it = std::lower_bound(byNumber.begin(), byNumber.end(), number,
                                     [](const auto& e, std::int64_t n) { return e.first < n; });
    if (it == byNumber.end() || it->first != number) throw MeshError("a segment ends at a node that does not exist");
    return handles[it->second];
  };

  SegmentMarkers segmentMarkers;
  for (const PolySegment& s : input.segments) {
    const VertexHandle a = handleOf(s.a);
    const VertexHandle b = handleOf(s.b);
    if (a == b) continue;
    cdt.insert_constraint(a, b);
    segmentMarkers.add(a->info().input, b->info().input, s.marker);
  }
  segmentMarkers.seal();

  std::vector<Point> holes;
  for (const PolyPoint& h : input.holes) holes.emplace_back(h.x, h.y);

  if (cdt.dimension() == 2) {
    if (switches.conformingDelaunay && !switches.noNodesOnSegments) CGAL::make_conforming_Delaunay_2(cdt);
    if (switches.quality || switches.maximumArea) refine(cdt, holes, switches);
    markDomain(cdt, holes);
  }

  MeshOutput mesh;
  mesh.attributeCount = input.attributeCount;
  // The input nodes first, as they came; the nodes added follow.
  const std::size_t inputCount = input.nodes.size();
  mesh.nodes = std::move(input.nodes);
  std::int64_t last = std::numeric_limits<std::int64_t>::min();
  for (std::size_t i = 0; i < inputCount; ++i) {
    last = std::max(last, mesh.nodes[i].number);
    if (handles[i]->info().input == static_cast<std::int64_t>(i)) handles[i]->info().number = mesh.nodes[i].number;
  }
  mesh.firstNumber = inputCount == 0 ? 0 : mesh.nodes.front().number;

  for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) {
    if (v->info().input >= 0) continue;
    if (last == std::numeric_limits<std::int64_t>::max()) throw MeshError("no number is left for an added node");
    PolyNode node;
    node.number = v->info().number = ++last;
    node.x = v->point().x();
    node.y = v->point().y();
    node.marker = addedNodeMarker(cdt, v, segmentMarkers);
    mesh.nodes.push_back(std::move(node));
  }
  if (input.attributeCount > 0 && mesh.nodes.size() > inputCount) {
    std::vector<std::pair<Point, std::size_t>> points;
    for (std::size_t i = 0; i < inputCount; ++i) points.emplace_back(Point(mesh.nodes[i].x, mesh.nodes[i].y), i);
    const DT inputTriangulation(points.begin(), points.end());
    // The added nodes in an order that keeps neighbours together, so that
    // each search starts near where the last one ended.
    std::vector<std::pair<Point, std::size_t>> added;
    for (std::size_t i = inputCount; i < mesh.nodes.size(); ++i) {
      added.emplace_back(Point(mesh.nodes[i].x, mesh.nodes[i].y), i);
    }
    CGAL::spatial_sort(added.begin(), added.end(),
                       CGAL::Spatial_sort_traits_adapter_2<K, CGAL::First_of_pair_property_map<std::pair<Point, std::size_t>>>());
    DT::Face_handle hint;
    for (const auto& [p, i] : added) {
      mesh.nodes[i].attributes = interpolatedAttributes(inputTriangulation, mesh.nodes, input.attributeCount, p, hint);
    }
  }

  if (cdt.dimension() == 2) {
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
      if (!f->is_in_domain()) continue;
      mesh.triangles.push_back({f->vertex(0)->info().number, f->vertex(1)->info().number, f->vertex(2)->info().number});
    }
  }
  return mesh;
}

}  // namespace meshgen
