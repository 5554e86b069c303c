/*
 * Runs triangulate on small hand-built outlines and checks the mesh by measuring it (areas,
 * angles, numbers, markers, attributes) instead of comparing it with a stored list of triangles. A
 * test fills an Input, whose chained helpers append nodes and the segments joining them, and
 * passes its poly with a parsed switch string. corners() turns the triangles' node numbers back
 * into coordinates, and the area, centroid and angle helpers work on those. triangulate takes its
 * input by value and the tests hand over a named object, so in.poly stays whole and can be
 * compared with the mesh afterwards.
 */
#include "meshgen/mesher/Mesher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <utility>

using namespace meshgen;

namespace {

using Points = std::vector<std::pair<double, double>>;

// Builds an input the way the driver writes one: node numbers from `first`
// on, each node's number as its one attribute, the contour's marker on its
// nodes and segments.
struct Input {
  PolyInput poly;
  // The number the next node gets. It runs on across calls, so several contours in one input do
  // not share numbers. Starting from 0, a node's number is also its index in poly.nodes, which the
  // area test uses.
  std::int64_t next;

  // The count has to agree with nodes(), which gives each node exactly one attribute.
  explicit Input(std::int64_t first = 0) : next(first) { poly.attributeCount = 1; }

  // Returns the new numbers in the order of the points, so that closed() and open() can join
  // neighbours without knowing where the numbering stood.
  std::vector<std::int64_t> nodes(const Points& points, std::int64_t marker) {
    std::vector<std::int64_t> numbers;
    for (const auto& [x, y] : points) {
      // next is stepped only after this line, so number and attribute are the same value.
      poly.nodes.push_back({next, x, y, {static_cast<double>(next)}, marker});
      numbers.push_back(next++);
    }
    return numbers;
  }
  Input& closed(const Points& points, std::int64_t marker = 2) {
    const auto n = nodes(points, marker);
    // The modulo joins the last node back to the first: with four nodes, i = 3 gives n[3] to n[0].
    // A single point gives a segment from the node to itself, which DegenerateInputs makes use of.
    for (std::size_t i = 0; i < n.size(); ++i) poly.segments.push_back({n[i], n[(i + 1) % n.size()], marker});
    return *this;
  }
  Input& open(const Points& points, std::int64_t marker = 2) {
    const auto n = nodes(points, marker);
    // Written as i + 1 < size because size() - 1 would wrap round for an empty list. Three points
    // give two segments.
    for (std::size_t i = 0; i + 1 < n.size(); ++i) poly.segments.push_back({n[i], n[i + 1], marker});
    return *this;
  }
  // Free points: marker 0 and no segment.
  Input& inner(const Points& points) {
    nodes(points, 0);
    return *this;
  }
  Input& hole(double x, double y) {
    poly.holes.push_back({x, y});
    return *this;
  }
};

MeshSwitches switchesOf(const char* text) {
  MeshSwitches s;
  std::string error;
  // A string that does not parse fails the test here but does not stop it; the caller still gets
  // the switches as far as they were set.
  EXPECT_TRUE(parseSwitches(text, s, error)) << error;
  return s;
}

// The areas are 16 and 4, so the square with the hole cut out measures 12. These numbers return in
// the expectations below.
const Points kSquare4{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
const Points kHole2{{1, 1}, {3, 1}, {3, 3}, {1, 3}};

struct Corner {
  double x, y;
};

// The mesh's triangles as corner coordinates, checking that every corner
// is a node of the mesh.
std::vector<std::array<Corner, 3>> corners(const MeshOutput& mesh) {
  // Looked up by number and not by position, since the input's numbers may have gaps.
  std::map<std::int64_t, Corner> byNumber;
  for (const PolyNode& n : mesh.nodes) byNumber[n.number] = {n.x, n.y};
  std::vector<std::array<Corner, 3>> result;
  for (const auto& t : mesh.triangles) {
    std::array<Corner, 3> c{};
    for (int k = 0; k < 3; ++k) {
      const auto found = byNumber.find(t[static_cast<std::size_t>(k)]);
      EXPECT_NE(found, byNumber.end()) << "corner " << t[static_cast<std::size_t>(k)] << " is no node";
      // An unknown number has already failed the test above; the corner then stays at (0, 0)
      // instead of reading past the map's end.
      if (found != byNumber.end()) c[static_cast<std::size_t>(k)] = found->second;
    }
    result.push_back(c);
  }
  return result;
}

double signedArea(const std::array<Corner, 3>& c) {
  // Half the cross product of the two edges leaving c[0]: positive for a counter-clockwise turn,
  // negative for a clockwise one. (0,0), (1,0), (0,1) gives 0.5 * (1 * 1 - 0 * 0) = 0.5.
  return 0.5 * ((c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[2].x - c[0].x) * (c[1].y - c[0].y));
}

double totalArea(const MeshOutput& mesh) {
  double sum = 0.0;
  // The areas are summed with their sign, so a triangle turned the wrong way lowers the total
  // instead of hiding in it.
  for (const auto& c : corners(mesh)) sum += signedArea(c);
  return sum;
}

Corner centroid(const std::array<Corner, 3>& c) {
  return {(c[0].x + c[1].x + c[2].x) / 3.0, (c[0].y + c[1].y + c[2].y) / 3.0};
}

double minimumAngleDegrees(const std::array<Corner, 3>& c) {
  double smallest = 180.0;
  for (int k = 0; k < 3; ++k) {
    const Corner& a = c[static_cast<std::size_t>(k)];
    const Corner& b = c[static_cast<std::size_t>((k + 1) % 3)];
    const Corner& d = c[static_cast<std::size_t>((k + 2) % 3)];
    const double ux = b.x - a.x, uy = b.y - a.y, vx = d.x - a.x, vy = d.y - a.y;
    // The angle at corner a, from the cross and dot products of its two edges. atan2 needs no
    // division by the lengths and no argument clamped to [-1, 1] as acos would. Edges (1,0) and
    // (1,1) give atan2(1, 1), 45 degrees.
    const double angle = std::atan2(std::abs(ux * vy - uy * vx), ux * vx + uy * vy);
    smallest = std::min(smallest, angle * 180.0 / std::numbers::pi);
  }
  return smallest;
}

// True when p is within 1e-9 of the line through a and b and its projection falls between them;
// along runs from 0 at a to 1 at b. The ends count as on the segment. a and b must differ, because
// both tests divide by the length.
bool onSegment(const Corner& p, const Corner& a, const Corner& b) {
  const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  const double along = ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / (length * length);
  return std::abs(cross) / length < 1e-9 && along > -1e-9 && along < 1 + 1e-9;
}

}  // namespace

TEST(MesherTest, AUnitSquareIsTwoTrianglesOfAreaOne) {
  Input in;
  in.closed({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  const MeshOutput mesh = triangulate(in.poly, switchesOf("-p"));
  // The loop at the end indexes the first four nodes, so a wrong count has to stop the test here.
  ASSERT_EQ(mesh.nodes.size(), 4u);
  EXPECT_EQ(mesh.triangles.size(), 2u);
  EXPECT_DOUBLE_EQ(totalArea(mesh), 1.0);
  for (const auto& c : corners(mesh)) EXPECT_GT(signedArea(c), 0.0) << "triangles turn counter-clockwise";
  EXPECT_EQ(mesh.firstNumber, 0);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(mesh.nodes[i].number, static_cast<std::int64_t>(i));
    EXPECT_EQ(mesh.nodes[i].attributes, std::vector<double>{static_cast<double>(i)});
    EXPECT_EQ(mesh.nodes[i].marker, 2);
  }
}

TEST(MesherTest, HolesAndConcavitiesAreEaten) {
  {
    Input in;
    in.closed(kSquare4).closed(kHole2, 3).hole(2, 2);
    const MeshOutput mesh = triangulate(in.poly, switchesOf("-p"));
    // 16 for the square less 4 for the hole.
    EXPECT_DOUBLE_EQ(totalArea(mesh), 12.0);
    for (const auto& c : corners(mesh)) {
      // The centroid decides, not the corners: triangles outside the hole also have corners on its
      // outline.
      const Corner g = centroid(c);
      EXPECT_FALSE(g.x > 1 && g.x < 3 && g.y > 1 && g.y < 3) << "a triangle inside the hole";
    }
  }
  {
    // Without its point the hole is meshed like the rest.
    Input in;
    in.closed(kSquare4).closed(kHole2, 3);
    EXPECT_DOUBLE_EQ(totalArea(triangulate(in.poly, switchesOf("-p"))), 16.0);
  }
  {
    // An L: the notch inside the convex hull goes.
    Input in;
    // A 2 by 2 square without its upper right unit square: 4 - 1 = 3. Meshing the convex hull
    // would give 3.5.
    in.closed({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    EXPECT_DOUBLE_EQ(totalArea(triangulate(in.poly, switchesOf("-p"))), 3.0);
  }
  {
    // A hole point outside every contour changes nothing.
    Input in;
    in.closed(kSquare4).hole(10, 10);
    EXPECT_DOUBLE_EQ(totalArea(triangulate(in.poly, switchesOf("-p"))), 16.0);
  }
}

TEST(MesherTest, AnAreaBoundHoldsForEveryTriangleWhateverElseIsAsked) {
  for (const char* switches : {"-pa0.05", "-pqa0.05", "-pqYYa0.050000", "-pDa0.05", "-pYa0.05"}) {
    Input in;
    in.closed(kSquare4).closed(kHole2, 3).hole(2, 2);
    const MeshOutput mesh = triangulate(in.poly, switchesOf(switches));
    // Summing hundreds of small areas rounds, so the total is compared with a tolerance here, not
    // as a double equality.
    EXPECT_NEAR(totalArea(mesh), 12.0, 1e-9) << switches;
    // 12 / 0.05 = 240: with fewer triangles at least one would have to exceed the bound.
    EXPECT_GE(mesh.triangles.size(), 240u) << switches;
    for (const auto& c : corners(mesh)) {
      // The slack covers the rounding in signedArea only, for a triangle that lies right on the
      // bound.
      ASSERT_LE(signedArea(c), 0.05 * (1 + 1e-12)) << switches;
      ASSERT_GT(signedArea(c), 0.0) << switches;
    }
    if (!switchesOf(switches).noNodesOnSegments) continue;
    // No added node on a segment: each outline edge is still one edge.
    for (std::size_t i = in.poly.nodes.size(); i < mesh.nodes.size(); ++i) {
      const Corner p{mesh.nodes[i].x, mesh.nodes[i].y};
      for (const PolySegment& s : in.poly.segments) {
        // A segment names nodes by number. Using the number as an index works because this Input
        // counts from 0.
        const PolyNode& a = in.poly.nodes[static_cast<std::size_t>(s.a)];
        const PolyNode& b = in.poly.nodes[static_cast<std::size_t>(s.b)];
        ASSERT_FALSE(onSegment(p, {a.x, a.y}, {b.x, b.y})) << switches << ": node " << mesh.nodes[i].number;
      }
    }
  }
}

TEST(MesherTest, QualityMeshesKeepTheirAngles) {
  Input in;
  in.closed({{0, 0}, {10, 0}, {10, 1}, {0, 1}});
  const MeshOutput plain = triangulate(in.poly, switchesOf("-p"));
  double worst = 180.0;
  for (const auto& c : corners(plain)) worst = std::min(worst, minimumAngleDegrees(c));
  // Four corners allow only a diagonal cut, whose sharp angle is atan(1/10), about 5.7 degrees.
  // This shows that the refinement below has something to improve.
  EXPECT_LT(worst, 10.0);
  const MeshOutput refined = triangulate(in.poly, switchesOf("-pq"));
  EXPECT_NEAR(totalArea(refined), 10.0, 1e-9);
  // q without a number asks for 20 degrees; the small slack is for the angle computed here.
  for (const auto& c : corners(refined)) EXPECT_GE(minimumAngleDegrees(c), 20.0 - 1e-6);
}

TEST(MesherTest, AddedNodesTakeInterpolatedAttributesAndTheirSegmentsMarker) {
  Input in;
  in.closed(kSquare4, 7);
  // An attribute linear in x and y comes back exactly at every added node.
  for (PolyNode& n : in.poly.nodes) n.attributes = {3 * n.x + 2 * n.y + 1};
  const MeshOutput mesh = triangulate(in.poly, switchesOf("-pqa0.1"));
  // Makes sure the loop below really sees added nodes; without any it would check nothing.
  ASSERT_GT(mesh.nodes.size(), 20u);
  int onBoundary = 0;
  for (std::size_t i = 4; i < mesh.nodes.size(); ++i) {
    const PolyNode& n = mesh.nodes[i];
    EXPECT_EQ(n.number, static_cast<std::int64_t>(i)) << "added nodes are numbered on";
    ASSERT_EQ(n.attributes.size(), 1u);
    EXPECT_NEAR(n.attributes[0], 3 * n.x + 2 * n.y + 1, 1e-9);
    // Exact comparison works because the sides are parallel to the axes at 0 and 4: a node on a
    // side must have exactly that coordinate.
    const bool boundary = n.x == 0 || n.x == 4 || n.y == 0 || n.y == 4;
    onBoundary += boundary ? 1 : 0;
    EXPECT_EQ(n.marker, boundary ? 7 : 0) << n.x << " " << n.y;
  }
  // Shows that the marker 7 case was reached at all.
  EXPECT_GT(onBoundary, 0);
}

TEST(MesherTest, NumbersOfTheInputAreKept) {
  {
    // Numbering from 1 makes each number one more than the node's index, for input and added nodes
    // alike.
    Input in(1);
    in.closed(kSquare4).inner({{2, 2}});
    const MeshOutput mesh = triangulate(in.poly, switchesOf("-pa1"));
    EXPECT_EQ(mesh.firstNumber, 1);
    for (std::size_t i = 0; i < mesh.nodes.size(); ++i) EXPECT_EQ(mesh.nodes[i].number, static_cast<std::int64_t>(i + 1));
    // Index 4 is the inner point, appended after the four corners. It keeps its own marker 0.
    EXPECT_EQ(mesh.nodes[4].marker, 0);
    for (const auto& t : mesh.triangles) {
      for (const auto n : t) EXPECT_TRUE(n >= 1 && n <= static_cast<std::int64_t>(mesh.nodes.size()));
    }
  }
  {
    // Numbers with gaps: added nodes continue after the largest.
    Input in;
    in.closed(kSquare4);
    const std::int64_t numbers[] = {10, 40, 20, 30};
    for (std::size_t i = 0; i < 4; ++i) in.poly.nodes[i].number = numbers[i];
    // Segments refer to nodes by number, so they have to be rewritten after the renumbering. They
    // still go round the square in node order.
    in.poly.segments = {{10, 40, 2}, {40, 20, 2}, {20, 30, 2}, {30, 10, 2}};
    const MeshOutput mesh = triangulate(in.poly, switchesOf("-pa1"));
    ASSERT_GT(mesh.nodes.size(), 4u);
    // One more than 40, the largest number, although the last input node is number 30.
    EXPECT_EQ(mesh.nodes[4].number, 41);
    EXPECT_EQ(mesh.firstNumber, 10);
    EXPECT_NEAR(totalArea(mesh), 16.0, 1e-9);
  }
}

TEST(MesherTest, DegenerateInputs) {
  {
    Input in;
    in.open({{0, 0}, {1, 1}});
    // Two points enclose no area, so even with q and a there is nothing to refine and no node is
    // added.
    const MeshOutput mesh = triangulate(in.poly, switchesOf("-pqa0.1"));
    EXPECT_EQ(mesh.nodes.size(), 2u);
    EXPECT_TRUE(mesh.triangles.empty());
  }
  {
    Input in;
    // Three points on one line span no triangle.
    in.inner({{0, 0}, {1, 1}, {2, 2}});
    EXPECT_TRUE(triangulate(in.poly, switchesOf("-p")).triangles.empty());
  }
  {
    // A repeated point stays in the node list and in no triangle; a contour
    // of one node (a segment from the node to itself) is skipped.
    Input in;
    // The outline's points get the numbers 0 to 4, so 3 is the second (1, 1) and the segment from
    // 2 to 3 has zero length as well. The lone point is number 5, which makes six nodes.
    in.closed({{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}}).closed({{0.5, 0.5}});
    const MeshOutput mesh = triangulate(in.poly, switchesOf("-p"));
    EXPECT_EQ(mesh.nodes.size(), 6u);
    EXPECT_DOUBLE_EQ(totalArea(mesh), 1.0);
    for (const auto& t : mesh.triangles) {
      for (const auto n : t) EXPECT_NE(n, 3);
    }
  }
}

TEST(MesherTest, CrossingSegmentsMeetAtAnAddedNode) {
  Input in;
  in.closed(kSquare4).open({{1, 1}, {3, 3}}, 5).open({{1, 3}, {3, 1}}, 6);
  const MeshOutput mesh = triangulate(in.poly, switchesOf("-p"));
  // Four corners and two ends for each inner line make eight; the crossing is the ninth.
  ASSERT_EQ(mesh.nodes.size(), 9u);
  // Added nodes follow the input nodes, so the only one is at the back.
  const PolyNode& crossing = mesh.nodes.back();
  EXPECT_NEAR(crossing.x, 2.0, 1e-12);
  EXPECT_NEAR(crossing.y, 2.0, 1e-12);
  // The crossing lies on two segments with the markers 5 and 6 and carries neither of them.
  EXPECT_EQ(crossing.marker, 1);
  EXPECT_DOUBLE_EQ(totalArea(mesh), 16.0);
}

TEST(MesherTest, ConformingDelaunaySplitsSegmentsThatBlockIt) {
  // An inner segment with a node just above and just below it: the
  // triangles on the segment see the node across it.
  Input in;
  // The circle through both segment ends and (2, 2.2) has radius (1.5² + 0.2²) / 0.4 = 5.725 and
  // its centre at (2, -3.525). The node (2, 1.8) is 5.325 from that centre and so inside the
  // circle.
  in.closed(kSquare4).open({{0.5, 2}, {3.5, 2}}, 5).inner({{2, 2.2}, {2, 1.8}});
  // Counts pairs of a triangle and a node strictly inside its circumcircle; one triangle may count
  // several times. A mesh in which every triangle is Delaunay gives 0.
  const auto violations = [](const MeshOutput& mesh) {
    int count = 0;
    for (const auto& c : corners(mesh)) {
      const double ax = c[0].x, ay = c[0].y, bx = c[1].x, by = c[1].y, cx = c[2].x, cy = c[2].y;
      // Four times the signed area, the divisor of the centre's coordinates below. It is not zero
      // as long as the triangle has area.
      const double d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
      const double ux = ((ax * ax + ay * ay) * (by - cy) + (bx * bx + by * by) * (cy - ay) + (cx * cx + cy * cy) * (ay - by)) / d;
      const double uy = ((ax * ax + ay * ay) * (cx - bx) + (bx * bx + by * by) * (ax - cx) + (cx * cx + cy * cy) * (bx - ax)) / d;
      const double r2 = (ax - ux) * (ax - ux) + (ay - uy) * (ay - uy);
      for (const PolyNode& n : mesh.nodes) {
        // The factor keeps the triangle's own corners, and other nodes on the same circle, from
        // counting through rounding.
        if ((n.x - ux) * (n.x - ux) + (n.y - uy) * (n.y - uy) < r2 * (1 - 1e-9)) ++count;
      }
    }
    return count;
  };
  // Without D the input does violate the condition, so the zero below is the work of the switch.
  EXPECT_GT(violations(triangulate(in.poly, switchesOf("-p"))), 0);
  const MeshOutput conforming = triangulate(in.poly, switchesOf("-pD"));
  EXPECT_EQ(violations(conforming), 0);
  EXPECT_GT(conforming.nodes.size(), in.poly.nodes.size());
  EXPECT_NEAR(totalArea(conforming), 16.0, 1e-9);
}
