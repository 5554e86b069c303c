#include "meshgen/PolyFiles.h"

#include <gtest/gtest.h>

#include <sstream>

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
  EXPECT_EQ(in.nodes[4].x, -0.25);
  EXPECT_EQ(in.nodes[4].y, 1.0);
  EXPECT_EQ(in.nodes[4].marker, 0);
  ASSERT_EQ(in.segments.size(), 3u);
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
  EXPECT_FALSE(read("3 2 2147483648 0\n"));
}

TEST(PolyFilesTest, SwitchesOfTheDriver) {
  const struct {
    const char* text;
    bool conforming, quality, noNodesOnSegments;
    double angle;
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
  for (const char* bad : {"p", "-pa", "-pa0.000000", "-pa.", "-pz", "-pq1.2.3", "-pc"}) {
    MeshSwitches s;
    std::string error;
    EXPECT_FALSE(parseSwitches(bad, s, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST(PolyFilesTest, OutputNamesFollowTheIterationNumber) {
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
  mesh.nodes = {{1, 0.1, -1234.5678, {3.0}, 2}, {2, 1e-9, 3.0, {0.3333333333333333}, 0}};
  mesh.triangles = {{1, 2, 1}};
  std::ostringstream node;
  std::ostringstream ele;
  node.imbue(std::locale("de_DE.UTF-8"));
  writeNodeFile(mesh, node);
  writeEleFile(mesh, ele);
  EXPECT_EQ(node.str(), "2  2  1  1\n1 0.1 -1234.5678 3 2\n2 1e-09 3 0.3333333333333333 0\n");
  EXPECT_EQ(ele.str(), "1  3  0\n1 1 2 1\n");
}
