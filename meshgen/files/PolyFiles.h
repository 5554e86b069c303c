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
//
// Both sides use this one unit: the scene's driver writes the .poly file
// (PolyWriter) and reads the .node and .ele files (LineReader with the line
// readers below); the generator reads the .poly file (readPoly) and writes
// the .node and .ele files.

#include <array>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace meshgen {

// The meaningful lines of a file: comments cut, blank lines skipped, each
// split into blank-separated tokens, with its line number. The file is read
// whole first: tokens are views of it, valid while the reader lives.
class LineReader {
 public:
  explicit LineReader(std::istream& in);

  // The next line with at least one token; false at the end.
  bool next(std::vector<std::string_view>& tokens);
  // Line number of the last line returned, from 1.
  int number() const { return number_; }
  // Bytes of text left: a bound on the lines still to come.
  std::size_t left() const;

 private:
  std::string text_;
  std::size_t position_ = 0;
  int number_ = 0;
};

// A whole token as an integer or a finite number ("+" allowed in front).
bool readInteger(std::string_view token, std::int64_t& value);
bool readReal(std::string_view token, double& value);

// The count on the first line of a .node or .ele file; nullopt when the
// file is empty or the count does not read.
std::optional<std::int64_t> readCountLine(LineReader& lines);

// The fields of one .node line as far as they read: number, coordinates
// and the first attribute; `marked` when a boundary marker follows that
// attribute (a fifth field).
struct NodeLine {
  std::optional<std::int64_t> number;
  std::optional<double> x;
  std::optional<double> y;
  std::optional<double> attribute;
  bool marked = false;
};
NodeLine readNodeLine(std::span<const std::string_view> tokens);

// The corners of one .ele line, each as far as it reads; the third only
// when nothing follows it.
struct EleLine {
  std::array<std::optional<std::int64_t>, 3> corners;
};
EleLine readEleLine(std::span<const std::string_view> tokens);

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

// A .poly file written section by section, each announced with its count:
// a section that gets more or fewer lines than it announced throws
// std::logic_error, so the file always reads back whole. Coordinates are
// written in fixed notation with `decimals` decimals (halves away from
// zero, from the first 18 significant digits, no sign on a zero; NAN, INF,
// -INF when not finite), attributes as integers when they are whole
// numbers, else as the coordinates.
class PolyWriter {
 public:
  PolyWriter(int decimals, std::string_view lineEnd);

  // A line "<text>"; the caller writes its own "#".
  void comment(std::string_view text);
  void blank();
  void beginNodes(std::int64_t count, int attributes, bool markers);
  void node(std::int64_t number, double x, double y, std::span<const double> attributes, std::int64_t marker);
  void beginSegments(std::int64_t count, bool markers);
  void segment(std::int64_t number, std::int64_t a, std::int64_t b, std::int64_t marker);
  void beginHoles(std::int64_t count);
  void hole(std::int64_t number, double x, double y);
  // The whole text, once every section is complete.
  std::string finish();

 private:
  enum class Section { none, nodes, segments, holes };
  void begin(Section section, std::int64_t count);
  void line(Section section);
  void end();
  void appendFixed(double value);

  std::string text_;
  int decimals_;
  std::string lineEnd_;
  Section section_ = Section::none;
  Section last_ = Section::none;
  std::int64_t left_ = 0;
  int attributes_ = 0;
  bool markers_ = false;
};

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
