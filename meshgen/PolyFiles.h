#pragma once
// The mesh generator's files, in the generator's documented layouts:
//
//   .poly  a node section ("<count> 2 <attributes> <markers>", then
//          "<number> <x> <y> [attributes...] [marker]" per node), a segment
//          section ("<count> <markers>", then "<number> <a> <b> [marker]"),
//          a hole section ("<count>", then "<number> <x> <y>"), optionally
//          followed by regional attributes, which are not used here;
//   .node  "<count> 2 <attributes> 1", then one line per node;
//   .ele   "<count> 3 0", then "<number> <a> <b> <c>" per triangle,
//          counter-clockwise.
//
// Blank lines and everything after "#" are ignored. Numbers are read and
// written without regard to the locale. Reading never sizes anything by a
// count in the file: a count only says how many lines to expect.

#include <array>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace meshgen {

struct PolyNode {
  std::int64_t number = 0;
  double x = 0.0;
  double y = 0.0;
  std::vector<double> attributes;
  std::int64_t marker = 0;
};

// Endpoints by node number.
struct PolySegment {
  std::int64_t a = 0;
  std::int64_t b = 0;
  std::int64_t marker = 0;
};

struct PolyPoint {
  double x = 0.0;
  double y = 0.0;
};

// A checked input: node numbers unique, every segment endpoint a node,
// every coordinate finite, every node with `attributeCount` attributes.
struct PolyInput {
  int attributeCount = 0;
  std::vector<PolyNode> nodes;
  std::vector<PolySegment> segments;
  std::vector<PolyPoint> holes;
};

// The input, or where and why it could not be read (line counted from 1;
// 0 when the file ended early).
struct PolyReadResult {
  std::optional<PolyInput> input;
  int line = 0;
  std::string error;
  explicit operator bool() const { return input.has_value(); }
};

PolyReadResult readPoly(std::istream& in);

// A mesh as written out: nodes in output order, triangles by node number.
struct MeshOutput {
  int attributeCount = 0;
  std::vector<PolyNode> nodes;
  std::vector<std::array<std::int64_t, 3>> triangles;
  std::int64_t firstNumber = 0;  // number of the first triangle
};

void writeNodeFile(const MeshOutput& mesh, std::ostream& out);
void writeEleFile(const MeshOutput& mesh, std::ostream& out);

// The switches the driver passes ("-pqYYa0.5"): p reads a .poly file
// (required), D asks for a conforming Delaunay mesh, q[angle] for a quality
// mesh (minimum angle in degrees, 20 by default), Y (once or more) forbids
// new nodes on segments, a<area> bounds the triangles' area; Q and V (quiet,
// verbose) are accepted and change nothing. Numbers after q and a are
// digits and ".", as the generator's own command line has them.
struct MeshSwitches {
  bool poly = false;
  bool conformingDelaunay = false;
  bool quality = false;
  double minimumAngle = 20.0;
  bool noNodesOnSegments = false;
  std::optional<double> maximumArea;
};

// Adds the letters of one argument (with its leading "-") to switches;
// false with a reason for an unknown letter or a malformed number.
bool parseSwitches(std::string_view argument, MeshSwitches& switches, std::string& error);

// Base name of the outputs for an input file name: "input.poly" gives
// "input.1", "input.1.poly" gives "input.2" (the generator's iteration
// numbering).
std::string outputBase(const std::string& inputFile);

// Shortest text that reads back as exactly the same double.
std::string formatNumber(double value);

}  // namespace meshgen
