/*
 * Turns .poly text into a checked PolyInput and a finished mesh into .node and .ele text, and
 * handles the switches and output names of the command line. readPoly pulls token lines from a
 * LineReader in file order: nodes, segments, holes. The node numbers collected in the first
 * section decide which segment endpoints are accepted in the second, so the order of the sections
 * matters. The first bad line ends the reading with a PolyReadResult that has a reason and no
 * input. The writers build their text line by line, with formatNumber for the doubles.
 */
#include "meshgen/PolyFiles.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace meshgen {

namespace {

// The meaningful lines of a file: comments cut, blank lines skipped, each
// split into blank-separated tokens, with its line number.
class LineReader {
 public:
  // The stream is held by reference, so it must outlive the reader.
  explicit LineReader(std::istream& in) : in_(in) {}

  // The next line with at least one token; false at the end.
  bool next(std::vector<std::string_view>& tokens) {
    // A line of blanks or a pure comment leaves tokens empty and the loop goes on. Such lines
    // still count in number_, so that reported numbers match the file as an editor shows it.
    while (std::getline(in_, text_)) {
      ++number_;
      if (const std::size_t hash = text_.find('#'); hash != std::string::npos) text_.resize(hash);
      tokens.clear();
      std::size_t i = 0;
      while (i < text_.size()) {
        while (i < text_.size() && isBlank(text_[i])) ++i;
        const std::size_t start = i;
        while (i < text_.size() && !isBlank(text_[i])) ++i;
        // The tokens are views into text_, which the next getline overwrites: convert them before
        // calling next again. Trailing blanks give start == i, so "12 0.5 " yields two tokens and
        // no empty third one.
        if (i > start) tokens.emplace_back(text_.data() + start, i - start);
      }
      if (!tokens.empty()) return true;
    }
    return false;
  }

  int number() const { return number_; }

 private:
  static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

  std::istream& in_;
  std::string text_;
  int number_ = 0;
};

// from_chars stops at the first character it can't use, so the comparison with the token's end
// refuses "12x" and "1.0"; a number beyond 64 bits comes back as an error code. It takes no
// leading "+", hence the cut. Use value only after true: "12x" leaves 12 in it.
bool readInteger(std::string_view token, std::int64_t& value) {
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  return ec == std::errc() && end == token.data() + token.size();
}

// Works as readInteger does, with one more test: from_chars reads "inf" and "nan" as doubles, and
// isfinite keeps them out of the geometry. Exponents such as "1e-3" are accepted.
bool readReal(std::string_view token, double& value) {
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  return ec == std::errc() && end == token.data() + token.size() && std::isfinite(value);
}

// Leaves input empty, which is what makes the result test as false.
PolyReadResult failed(int line, std::string error) {
  PolyReadResult r;
  r.line = line;
  r.error = std::move(error);
  return r;
}

// A count from the first token of a section header.
bool readCount(std::string_view token, std::int64_t& count) { return readInteger(token, count) && count >= 0; }

}  // namespace

PolyReadResult readPoly(std::istream& in) {
  LineReader lines(in);
  // Reused for each line; its views die with the next call of lines.next, so each section converts
  // its tokens before moving on.
  std::vector<std::string_view> t;
  PolyInput input;

  if (!lines.next(t)) return failed(0, "the file holds no node section");
  std::int64_t nodeCount = 0;
  std::int64_t dimension = 0;
  std::int64_t attributes = 0;
  std::int64_t markers = 0;
  if (!readCount(t[0], nodeCount)) return failed(lines.number(), "the node count is not a count");
  if (t.size() > 1 && !readInteger(t[1], dimension)) return failed(lines.number(), "the dimension is not an integer");
  // A header with the count alone leaves dimension at 0 and is refused here. The attribute count
  // and the marker flag may be missing and then stay 0.
  if (t.size() < 2 || dimension != 2) return failed(lines.number(), "only two dimensions are meshed");
  if (t.size() > 2 && !readCount(t[2], attributes)) return failed(lines.number(), "the attribute count is not a count");
  if (t.size() > 3 && !readCount(t[3], markers)) return failed(lines.number(), "the marker flag is not 0 or 1");
  if (nodeCount == 0) return failed(lines.number(), "nodes in a separate .node file are not read");
  // Checked before the narrowing cast; the bound also keeps 3 + attributes below from wrapping.
  if (attributes > std::numeric_limits<int>::max()) return failed(lines.number(), "too many attributes");
  input.attributeCount = static_cast<int>(attributes);

  // Node numbers may start anywhere and have gaps, so endpoints are looked up in a set instead of
  // being compared with a range.
  std::unordered_set<std::int64_t> numbers;
  for (std::int64_t k = 0; k < nodeCount; ++k) {
    if (!lines.next(t)) return failed(0, "the file ends inside the node section");
    // Number, x and y come before the attributes: with 2 attributes needed is 5, and t[5] is the
    // marker.
    const std::size_t needed = 3 + static_cast<std::size_t>(attributes);
    if (t.size() < needed) return failed(lines.number(), "a node line lacks coordinates or attributes");
    PolyNode node;
    if (!readInteger(t[0], node.number)) return failed(lines.number(), "a node number is not an integer");
    if (!readReal(t[1], node.x) || !readReal(t[2], node.y)) {
      return failed(lines.number(), "a node coordinate is not a finite number");
    }
    for (std::size_t a = 3; a < needed; ++a) {
      double value = 0.0;
      if (!readReal(t[a], value)) return failed(lines.number(), "a node attribute is not a finite number");
      node.attributes.push_back(value);
    }
    // The marker may be left out even when the header announces markers; it then stays 0. With a
    // flag of 0, extra tokens are ignored.
    if (markers != 0 && t.size() > needed && !readInteger(t[needed], node.marker)) {
      return failed(lines.number(), "a node marker is not an integer");
    }
    // Two nodes of one number would make a segment endpoint ambiguous.
    if (!numbers.insert(node.number).second) return failed(lines.number(), "a node number is used twice");
    input.nodes.push_back(std::move(node));
  }

  if (!lines.next(t)) return failed(0, "the file holds no segment section");
  std::int64_t segmentCount = 0;
  std::int64_t segmentMarkers = 0;
  if (!readCount(t[0], segmentCount)) return failed(lines.number(), "the segment count is not a count");
  if (t.size() > 1 && !readCount(t[1], segmentMarkers)) return failed(lines.number(), "the marker flag is not 0 or 1");
  for (std::int64_t k = 0; k < segmentCount; ++k) {
    if (!lines.next(t)) return failed(0, "the file ends inside the segment section");
    if (t.size() < 3) return failed(lines.number(), "a segment line lacks an endpoint");
    PolySegment segment;
    // The segment's own number must be an integer but is not kept, so gaps and repeats in it don't
    // matter.
    std::int64_t ignored = 0;
    if (!readInteger(t[0], ignored) || !readInteger(t[1], segment.a) || !readInteger(t[2], segment.b)) {
      return failed(lines.number(), "a segment number is not an integer");
    }
    // Needs the complete node section, since numbers is filled there.
    if (!numbers.contains(segment.a) || !numbers.contains(segment.b)) {
      return failed(lines.number(), "a segment ends at a node that does not exist");
    }
    if (segmentMarkers != 0 && t.size() > 3 && !readInteger(t[3], segment.marker)) {
      return failed(lines.number(), "a segment marker is not an integer");
    }
    input.segments.push_back(segment);
  }

  // The header is required even when there are no holes; a line "0" is enough.
  if (!lines.next(t)) return failed(0, "the file holds no hole section");
  std::int64_t holeCount = 0;
  if (!readCount(t[0], holeCount)) return failed(lines.number(), "the hole count is not a count");
  for (std::int64_t k = 0; k < holeCount; ++k) {
    if (!lines.next(t)) return failed(0, "the file ends inside the hole section");
    PolyPoint hole;
    std::int64_t ignored = 0;
    // The size test comes first, so that a short line is refused before t[1] and t[2] are touched.
    if (t.size() < 3 || !readInteger(t[0], ignored) || !readReal(t[1], hole.x) || !readReal(t[2], hole.y)) {
      return failed(lines.number(), "a hole line is not a number and two finite coordinates");
    }
    input.holes.push_back(hole);
  }
  // Regional attributes may follow; they are not used.

  PolyReadResult result;
  // Filled in at the very end, so a failure on the way gives out no partial input.
  result.input = std::move(input);
  return result;
}

// Without a precision to_chars picks the fewest digits that still identify the double: 0.1 gives
// "0.1". The longest such text has 24 characters, so the buffer is large enough.
std::string formatNumber(double value) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// The header announces one marker column, so each line ends with a marker, 0 included. The
// attribute column count comes from mesh.attributeCount, and each node must carry that many values
// for the lines to match it.
void writeNodeFile(const MeshOutput& mesh, std::ostream& out) {
  std::string line = std::to_string(mesh.nodes.size()) + "  2  " + std::to_string(mesh.attributeCount) + "  1\n";
  out << line;
  for (const PolyNode& node : mesh.nodes) {
    line = std::to_string(node.number) + ' ' + formatNumber(node.x) + ' ' + formatNumber(node.y);
    for (const double a : node.attributes) line += ' ' + formatNumber(a);
    line += ' ' + std::to_string(node.marker) + '\n';
    out << line;
  }
}

// Triangles are numbered consecutively from firstNumber. The corners are written as they stand:
// they are node numbers, not indexes into mesh.nodes.
void writeEleFile(const MeshOutput& mesh, std::ostream& out) {
  out << std::to_string(mesh.triangles.size()) + "  3  0\n";
  std::int64_t number = mesh.firstNumber;
  for (const auto& t : mesh.triangles) {
    out << std::to_string(number++) + ' ' + std::to_string(t[0]) + ' ' + std::to_string(t[1]) + ' ' +
               std::to_string(t[2]) + '\n';
  }
}

// Letters take effect one by one, so after false the ones before the bad letter remain set. A lone
// "-" is accepted and changes nothing.
bool parseSwitches(std::string_view argument, MeshSwitches& switches, std::string& error) {
  if (argument.empty() || argument.front() != '-') {
    error = "switches start with \"-\"";
    return false;
  }
  // The number written right after a letter: digits and ".".
  const auto numberAfter = [&argument](std::size_t& i) {
    const std::size_t start = i + 1;
    std::size_t end = start;
    while (end < argument.size() && ((argument[end] >= '0' && argument[end] <= '9') || argument[end] == '.')) ++end;
    // Leaves i on the last character used, because the loop's ++i steps past it. In "-a0.5" i goes
    // from 1 to 4; with no number after the letter it stays on the letter.
    i = end - 1;
    return argument.substr(start, end - start);
  };
  for (std::size_t i = 1; i < argument.size(); ++i) {
    const char letter = argument[i];
    switch (letter) {
      case 'p': switches.poly = true; break;
      case 'D': switches.conformingDelaunay = true; break;
      case 'Y': switches.noNodesOnSegments = true; break;
      case 'Q':
      case 'V': break;
      case 'q': {
        switches.quality = true;
        const std::string_view text = numberAfter(i);
        // A bare q keeps the angle already in switches, which is 20 unless an earlier q set
        // another.
        if (!text.empty() && (!readReal(text, switches.minimumAngle) || switches.minimumAngle < 0.0)) {
          error = "the angle after q is not a number";
          return false;
        }
        break;
      }
      case 'a': {
        const std::string_view text = numberAfter(i);
        double area = 0.0;
        if (text.empty()) {
          error = "a needs the largest triangle area after it";
          return false;
        }
        // numberAfter takes digits and points in a row, so "1.2.3" arrives here whole and is
        // refused.
        if (!readReal(text, area)) {
          error = "the area after a is not a number";
          return false;
        }
        if (area <= 0.0) {
          error = "the largest triangle area must be greater than zero";
          return false;
        }
        switches.maximumArea = area;
        break;
      }
      default:
        error = std::string("switch ") + letter + " is not supported";
        return false;
    }
  }
  return true;
}

std::string outputBase(const std::string& inputFile) {
  std::string base = inputFile;
  if (base.size() >= 5 && base.compare(base.size() - 5, 5, ".poly") == 0) base.resize(base.size() - 5);
  // "name.<n>" becomes "name.<n+1>", anything else "name.1".
  const std::size_t dot = base.rfind('.');
  const std::size_t slash = base.rfind('/');
  // The point must lie in the last path component and have something after it: "run.2/part" gives
  // "run.2/part.1", not "run.3".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash) && dot + 1 < base.size()) {
    std::int64_t iteration = 0;
    const std::string_view digits(base.data() + dot + 1, base.size() - dot - 1);
    // The digit test keeps signs out, which readInteger would accept: "part.-3" gives "part.-3.1".
    // Numbers that don't fit, or that can't be raised by one, also fall through to ".1". Leading
    // zeros are lost: "part.007" gives "part.8".
    if (digits.find_first_not_of("0123456789") == std::string_view::npos && readInteger(digits, iteration) &&
        iteration < std::numeric_limits<std::int64_t>::max()) {
      return base.substr(0, dot + 1) + std::to_string(iteration + 1);
    }
  }
  return base + ".1";
}

}  // namespace meshgen
