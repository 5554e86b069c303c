/*
 * Checks the text formats around the mesher: reading .poly input, parsing the switches, naming the
 * output, and writing the .poly, node and element files. Bad input must be refused with its line
 * and a message, not by an exception, while misuse of PolyWriter throws logic_error. Some tests
 * compare the exact text; others feed what a writer produced to the matching reader, so that both
 * sides stay one format. Changing a format therefore means changing its writer, its reader and the
 * literal strings here together.
 */
#include "meshgen/files/PolyFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <stdexcept>

using namespace meshgen;

namespace {

PolyReadResult read(const std::string& text) {
  std::istringstream in(text);
  return readPoly(in);
}

}  // namespace

TEST(PolyFilesTest, ReadsTheDriversFileWithCommentsAndWindowsLineEnds) {
  const PolyReadResult r = read(
      "# input.poly\r\n# les polys\r\n5 2 1 1\r\n# Closed Poly\r\n"
      "1 0.0000000 0.0000000 1 2\r\n2 4.0000000 0.0000000 2 2\r\n3 4.0000000 3.0000000 3 2\r\n"
      "# Internal Pts\r\n4 1.5000000 1.0000000 4 0\r\n"
      "\r\n5 -2.5e-1 +1 5   # trailing comment, marker missing\r\n"
      "\r\n# segments\r\n3 1\r\n# Closed Poly\r\n0 1 2 2\r\n1 2 3 2\r\n2 3 1 2\r\n# Internal Pts\r\n"
      "\r\n# holes\r\n1\r\n0 0.5000000 0.5000000\r\n"
      "0\r\n");  // regional attributes, not used
  // Has to stop the test on failure, because the next line dereferences the optional input.
  ASSERT_TRUE(r) << r.line << ": " << r.error;
  const PolyInput& in = *r.input;
  EXPECT_EQ(in.attributeCount, 1);
  ASSERT_EQ(in.nodes.size(), 5u);
  EXPECT_EQ(in.nodes[0].number, 1);
  EXPECT_EQ(in.nodes[2].x, 4.0);
  EXPECT_EQ(in.nodes[2].y, 3.0);
  EXPECT_EQ(in.nodes[2].attributes, std::vector<double>{3.0});
  EXPECT_EQ(in.nodes[2].marker, 2);
  EXPECT_EQ(in.nodes[3].marker, 0);
  // Exponents and a leading plus sign are both accepted: -2.5e-1 is -0.25 and +1 is 1.
  EXPECT_EQ(in.nodes[4].x, -0.25);
  EXPECT_EQ(in.nodes[4].y, 1.0);
  // The header announces a marker column, but this line leaves it off, and it reads as 0. A
  // missing attribute is refused instead, as the next test shows.
  EXPECT_EQ(in.nodes[4].marker, 0);
  ASSERT_EQ(in.segments.size(), 3u);
  // Segment ends are the node numbers of the file, which start at 1 here, not indices into nodes.
  EXPECT_EQ(in.segments[2].a, 3);
  EXPECT_EQ(in.segments[2].b, 1);
  EXPECT_EQ(in.segments[2].marker, 2);
  ASSERT_EQ(in.holes.size(), 1u);
  EXPECT_EQ(in.holes[0].x, 0.5);
}

TEST(PolyFilesTest, BrokenFilesAreRefusedWithTheirLine) {
  const std::string square = "4 2 0 1\n0 0 0\n1 1 0\n2 1 1\n3 0 1\n";
  const struct {
    std::string text;
    // Counted from 1; 0 means the text ended too soon and no single line is to blame.
    int line;
  } cases[] = {
      {"", 0},
      {"4 3 0 1\n", 1},                                  // three dimensions
      {"0 2 0 0\n", 1},                                  // nodes in another file
      {"-4 2 0 0\n", 1},                                 // negative count
      {"4 2 0 1\n0 0 0\n1 1 0\n", 0},                    // ends inside the nodes
      {"2 2 1 0\n0 0 0 7\n1 1 0\n", 3},                  // attribute missing
      {"2 2 0 0\n0 0 0\n0 1 0\n", 3},                    // number used twice
      {"2 2 0 0\n0 0 0\nx 1 0\n", 3},                    // number not an integer
      {"2 2 0 0\n0 0 0\n1 nan 0\n", 3},                  // not finite
      {"2 2 0 0\n0 0 0\n1 1e999 0\n", 3},                // out of range
      {"2 2 0 0\n0 0 0\n1 1,5 0\n", 3},                  // comma as decimal separator
      {square, 0},                                       // no segment section
      {square + "1 0\n0 0 9\n", 7},                      // dangling endpoint
      {square + "2 0\n0 0 1\n", 0},                      // ends inside the segments
      {square + "1 0\n0 0 1\n", 0},                      // no hole section
      {square + "0 0\n1\n0 0.5\n", 8},                   // hole without y
      {square + "0 0\n3\n0 0.5 0.5\n", 0},               // ends inside the holes
  };
  for (const auto& c : cases) {
    const PolyReadResult r = read(c.text);
    EXPECT_FALSE(r) << c.text;
    EXPECT_EQ(r.line, c.line) << c.text;
    EXPECT_FALSE(r.error.empty()) << c.text;
  }
  // A count far beyond the lines is an early end, never an allocation.
  EXPECT_FALSE(read("9223372036854775807 2 0 0\n0 0 0\n"));
  // One more than the largest 32-bit signed integer, given as the attribute count.
  EXPECT_FALSE(read("3 2 2147483648 0\n"));
}

TEST(PolyFilesTest, SwitchesOfTheDriver) {
  const struct {
    const char* text;
    bool conforming, quality, noNodesOnSegments;
    // 20 unless q brings its own number, as in -pq30.5; it is also 20 where q is not given at all.
    double angle;
    // Empty when there is no a switch, so "no bound" cannot be mistaken for a bound of 0.
    std::optional<double> area;
  } cases[] = {
      {"-p", false, false, false, 20.0, std::nullopt},
      {"-pqYYa0.500000", false, true, true, 20.0, 0.5},
      {"-pDqYY", true, true, true, 20.0, std::nullopt},
      {"-pDa12", true, false, false, 20.0, 12.0},
      {"-pq30.5QV", false, true, false, 30.5, std::nullopt},
  };
  for (const auto& c : cases) {
    MeshSwitches s;
    std::string error;
    ASSERT_TRUE(parseSwitches(c.text, s, error)) << c.text << ": " << error;
    EXPECT_TRUE(s.poly) << c.text;
    EXPECT_EQ(s.conformingDelaunay, c.conforming) << c.text;
    EXPECT_EQ(s.quality, c.quality) << c.text;
    EXPECT_EQ(s.noNodesOnSegments, c.noNodesOnSegments) << c.text;
    EXPECT_EQ(s.minimumAngle, c.angle) << c.text;
    EXPECT_EQ(s.maximumArea, c.area) << c.text;
  }
  // In turn: no leading dash, a without a number, an area of zero, a lone decimal point, an
  // unknown letter, a number with two points, and another unknown letter.
  for (const char* bad : {"p", "-pa", "-pa0.000000", "-pa.", "-pz", "-pq1.2.3", "-pc"}) {
    MeshSwitches s;
    std::string error;
    EXPECT_FALSE(parseSwitches(bad, s, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST(PolyFilesTest, OutputNamesFollowTheIterationNumber) {
  // .poly is taken off first. If what follows the last dot is then a number it goes up by one,
  // otherwise .1 is appended: input.1 becomes input.2, while v2 is no number and stays. A dot in a
  // folder name plays no part.
  const struct {
    const char* input;
    const char* base;
  } cases[] = {
      {"/tmp/work/input.poly", "/tmp/work/input.1"},
      {"/tmp/work/input.1.poly", "/tmp/work/input.2"},
      {"/tmp/my.folder/input.poly", "/tmp/my.folder/input.1"},
      {"plain", "plain.1"},
      {"mesh.v2.poly", "mesh.v2.1"},
  };
  for (const auto& c : cases) EXPECT_EQ(outputBase(c.input), c.base) << c.input;
}

TEST(PolyFilesTest, WrittenNumbersReadBackExactlyAndIgnoreTheLocale) {
  MeshOutput mesh;
  mesh.attributeCount = 1;
  mesh.firstNumber = 1;
  // The values are chosen to lose digits under a fixed or short format: 1e-9 would become 0 and
  // 0.3333333333333333 would be cut.
  mesh.nodes = {{1, 0.1, -1234.5678, {3.0}, 2}, {2, 1e-9, 3.0, {0.3333333333333333}, 0}};
  mesh.triangles = {{1, 2, 1}};
  std::ostringstream node;
  std::ostringstream ele;
  // German formatting writes a decimal comma, which the reader refuses, so the writer must not
  // follow the stream's locale. The std::locale constructor throws where this locale is not
  // installed, so the test needs it on the machine.
  node.imbue(std::locale("de_DE.UTF-8"));
  writeNodeFile(mesh, node);
  writeEleFile(mesh, ele);
  // The header gives the node count, 2 dimensions, the attribute count and 1 for markers. Whole
  // numbers come out without a decimal point.
  EXPECT_EQ(node.str(), "2  2  1  1\n1 0.1 -1234.5678 3 2\n2 1e-09 3 0.3333333333333333 0\n");
  // The header gives the triangle count, 3 corners and 0 attributes. The first triangle is
  // numbered 1, from firstNumber.
  EXPECT_EQ(ele.str(), "1  3  0\n1 1 2 1\n");
}

// The driver's writer and the generator's reader are one format: what the
// writer gives reads back whole, numbers as written.
TEST(PolyFilesTest, TheWrittenPolyFileReadsBack) {
  // Seven decimals and Windows line ends, both visible in the text expected below.
  PolyWriter w(7, "\r\n");
  w.comment("# input.poly");
  w.beginNodes(3, 1, true);
  w.comment("# Closed Poly");
  const double attributes[] = {0.0, 1.0, 2.0};
  // A view of one value inside the array above; its length has to match the attribute count given
  // to beginNodes.
  w.node(0, 0.0, 0.0, {&attributes[0], 1}, 2);
  w.node(1, 4.25, -0.5, {&attributes[1], 1}, 2);
  w.node(2, 1.0 / 3.0, 4.0, {&attributes[2], 1}, 2);
  w.blank();
  w.beginSegments(3, true);
  w.segment(0, 0, 1, 2);
  w.segment(1, 1, 2, 2);
  w.segment(2, 2, 0, 2);
  w.beginHoles(1);
  w.hole(0, 1.5, 1.0);
  const std::string text = w.finish();
  EXPECT_EQ(text,
            "# input.poly\r\n3 2 1 1\r\n# Closed Poly\r\n0 0.0000000 0.0000000 0 2\r\n"
            "1 4.2500000 -0.5000000 1 2\r\n2 0.3333333 4.0000000 2 2\r\n\r\n3 1\r\n0 0 1 2\r\n1 1 2 2\r\n"
            "2 2 0 2\r\n1\r\n0 1.5000000 1.0000000\r\n");
  const PolyReadResult r = read(text);
  ASSERT_TRUE(r) << r.line << ": " << r.error;
  ASSERT_EQ(r.input->nodes.size(), 3u);
  // The file holds 1/3 rounded to seven decimals, so that is what comes back, not the double that
  // was passed in.
  EXPECT_EQ(r.input->nodes[2].x, 0.3333333);
  EXPECT_EQ(r.input->nodes[1].attributes, std::vector<double>{1.0});
  EXPECT_EQ(r.input->segments.size(), 3u);
  ASSERT_EQ(r.input->holes.size(), 1u);
  EXPECT_EQ(r.input->holes[0].x, 1.5);
}

// Ties are tested with 0.00390625, which is 2^-8 and therefore exact in binary. Rounding halves to
// the even digit would give 0.0039062; away from zero gives 0.0039063.
TEST(PolyFilesTest, PolyCoordinatesRoundHalvesAwayFromZero) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.00390625, "0.0039063"},  // an exact half at the eighth decimal
      {-0.00390625, "-0.0039063"},
      {0.000000051, "0.0000001"},
      {-0.00000001, "0.0000000"},  // rounds to zero: no sign
      {-0.0, "0.0000000"},
      {0.99999999, "1.0000000"},
      {123456.7, "123456.7000000"},
      {1e20, "100000000000000000000.0000000"},
      {1e-300, "0.0000000"},
      {std::nan(""), "NAN"},
      {-HUGE_VAL, "-INF"},
  };
  for (const auto& c : cases) {
    // The smallest file that prints one coordinate: the node and segment sections must be opened
    // in order even though they are empty, and the value is the x of the only hole.
    PolyWriter w(7, "\n");
    w.beginNodes(0, 0, false);
    w.beginSegments(0, false);
    w.beginHoles(1);
    w.hole(0, c.value, 0.0);
    EXPECT_EQ(w.finish(), std::string("0 2 0 0\n0 0\n1\n0 ") + c.text + " 0.0000000\n") << c.value;
  }
}

TEST(PolyFilesTest, APolySectionMustHoldWhatItsCountSays) {
  // Gives the empty attribute views a real address; with length 0 the value is not used.
  const double none[] = {0.0};
  {
    PolyWriter w(7, "\n");
    w.beginNodes(1, 0, false);
    w.node(0, 0, 0, {none, 0}, 0);
    // The surplus node is refused by its own call, not only when the next section begins.
    EXPECT_THROW(w.node(1, 0, 0, {none, 0}, 0), std::logic_error) << "more nodes than counted";
  }
  {
    PolyWriter w(7, "\n");
    w.beginNodes(2, 0, false);
    w.node(0, 0, 0, {none, 0}, 0);
    // Too few nodes can only be noticed once the section is closed, which is when the next one
    // begins.
    EXPECT_THROW(w.beginSegments(0, false), std::logic_error) << "fewer nodes than counted";
  }
  {
    PolyWriter w(7, "\n");
    EXPECT_THROW(w.beginSegments(0, false), std::logic_error) << "segments before nodes";
  }
  {
    PolyWriter w(7, "\n");
    w.beginNodes(0, 0, false);
    w.beginSegments(0, false);
    // finish() also checks that the hole section was opened, even if it would hold nothing.
    EXPECT_THROW(w.finish(), std::logic_error) << "no hole section";
  }
  {
    PolyWriter w(7, "\n");
    w.beginNodes(1, 1, false);
    // beginNodes promised one attribute for each node and the view here is empty.
    EXPECT_THROW(w.node(0, 0, 0, {none, 0}, 0), std::logic_error) << "an attribute missing";
  }
}

// The generator's writers and the driver's line readers are one format too.
TEST(PolyFilesTest, NodeAndElementFilesReadBackLineByLine) {
  MeshOutput mesh;
  mesh.attributeCount = 1;
  mesh.firstNumber = 0;
  // The numbers jump from 1 to 5, so a reader that returned positions instead of the written
  // numbers would fail.
  mesh.nodes = {{0, 0.1, -2.5, {7.0}, 2}, {1, 1e-9, 3.0, {0.25}, 0}, {5, 4.0, 4.0, {1.0}, 3}};
  mesh.triangles = {{0, 1, 5}, {5, 1, 0}};
  std::stringstream node;
  std::stringstream ele;
  writeNodeFile(mesh, node);
  writeEleFile(mesh, ele);

  LineReader nodes(node);
  // Only the leading count of the header is returned; the other header fields are passed over.
  EXPECT_EQ(readCountLine(nodes), 3);
  std::vector<std::string_view> t;
  for (const PolyNode& expected : mesh.nodes) {
    ASSERT_TRUE(nodes.next(t));
    const NodeLine l = readNodeLine(t);
    EXPECT_EQ(l.number, expected.number);
    EXPECT_EQ(l.x, expected.x);
    EXPECT_EQ(l.y, expected.y);
    EXPECT_EQ(l.attribute, expected.attributes[0]);
    // Also true for node 1, whose marker is 0, so marked does not mean a marker other than zero.
    EXPECT_TRUE(l.marked);
  }
  // The count and the lines agree: nothing follows the last node.
  EXPECT_FALSE(nodes.next(t));

  LineReader elements(ele);
  EXPECT_EQ(readCountLine(elements), 2);
  for (const auto& expected : mesh.triangles) {
    ASSERT_TRUE(elements.next(t));
    const EleLine l = readEleLine(t);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(l.corners[k], expected[k]);
  }
  EXPECT_FALSE(elements.next(t));

  // Fields that do not read stay empty; a third corner with more after it too.
  std::istringstream broken("x 2 1\n0 1 y 3\n1 0 1 2 9\n");
  LineReader b(broken);
  EXPECT_EQ(readCountLine(b), std::nullopt);
  ASSERT_TRUE(b.next(t));
  const EleLine l = readEleLine(t);
  // The first field is the triangle's own number, 0, so the corners are 1, y and 3. The unreadable
  // y leaves its neighbours intact.
  EXPECT_EQ(l.corners[0], 1);
  EXPECT_EQ(l.corners[1], std::nullopt);
  EXPECT_EQ(l.corners[2], 3);
  ASSERT_TRUE(b.next(t));
  // The line is triangle 1 with corners 0, 1, 2 and a 9 too many.
  EXPECT_EQ(readEleLine(t).corners[2], std::nullopt);
  // The line number goes on counting past the lines whose fields could not be read.
  EXPECT_EQ(b.number(), 3);
}
