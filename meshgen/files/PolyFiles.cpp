/*
 * Reads and writes the mesh generator's files by way of text buffers. LineReader takes in the
 * whole stream at construction and cuts it into token lines, which readPoly checks section by
 * section and turns into a PolyInput; readCountLine, readNodeLine and readEleLine convert single
 * lines and leave the verdict to their caller. writeNodeFile and writeEleFile append to a
 * PieceWriter, which hands the text to the stream in pieces. PolyWriter builds .poly text in
 * memory: nodes, segments and holes must be begun in that order, filled with exactly the announced
 * number of lines, and closed by finish.
 */
#include "meshgen/files/PolyFiles.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace meshgen {

namespace {

// "\r" counts as blank, so lines ending in "\r\n" leave no stray character on their last token.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A file of known size in one read into one buffer; any other stream as it
// comes.
std::string readAll(std::istream& in) {
  // The size is measured from the current position, so a stream that was partly read gives its
  // remainder.
  const std::istream::pos_type start = in.tellg();
  if (start != std::istream::pos_type(-1) && in.seekg(0, std::ios::end)) {
    const std::istream::pos_type end = in.tellg();
    in.seekg(start);
    if (end != std::istream::pos_type(-1) && end >= start && in) {
      std::string text(static_cast<std::size_t>(end - start), '\0');
      in.read(text.data(), static_cast<std::streamsize>(text.size()));
      // Fewer characters than the measured size may arrive, for instance where text mode
      // translates line ends; the unused tail is cut off.
      text.resize(static_cast<std::size_t>(in.gcount()));
      return text;
    }
  }
  // A stream that can't seek, such as a pipe, may carry a failure flag from the attempt above; it
  // is cleared before reading on.
  in.clear();
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

LineReader::LineReader(std::istream& in) : text_(readAll(in)) {}

// position_ ends up one past the text when the last line has no "\n"; without the min the unsigned
// subtraction would wrap.
std::size_t LineReader::left() const { return text_.size() - std::min(position_, text_.size()); }

// The tokens point into text_, which this method doesn't change, so they stay valid over later
// calls as long as the reader lives. Skipped lines still count in number_.
bool LineReader::next(std::vector<std::string_view>& tokens) {
  while (position_ < text_.size()) {
    // A last line without "\n" makes find return npos, and the min turns that into the end of the
    // text.
    const std::size_t end = std::min(text_.find('\n', position_), text_.size());
    std::string_view line(text_.data() + position_, end - position_);
    position_ = end + 1;
    ++number_;
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    tokens.clear();
    std::size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && isBlank(line[i])) ++i;
      const std::size_t start = i;
      while (i < line.size() && !isBlank(line[i])) ++i;
      if (i > start) tokens.push_back(line.substr(start, i - start));
    }
    if (!tokens.empty()) return true;
  }
  return false;
}

// The whole token must be used up, so "7a" and "7.0" are refused, as are an empty token, a lone
// "+" and a number beyond 64 bits. value may be changed even when the result is false.
bool readInteger(std::string_view token, std::int64_t& value) {
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  return !token.empty() && ec == std::errc() && end == token.data() + token.size();
}

// from_chars accepts "inf" and "nan"; isfinite refuses them.
bool readReal(std::string_view token, double& value) {
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  return !token.empty() && ec == std::errc() && end == token.data() + token.size() && std::isfinite(value);
}

// Tokens after the first are ignored. The end of the text and a malformed number both give
// nullopt, while a negative count is returned as it is, so the range is for the caller to check.
std::optional<std::int64_t> readCountLine(LineReader& lines) {
  std::vector<std::string_view> t;
  std::int64_t count = 0;
  if (!lines.next(t) || !readInteger(t[0], count)) return std::nullopt;
  return count;
}

namespace {

// A missing token and a malformed one both give nullopt; a caller can't tell them apart.
std::optional<std::int64_t> integerAt(std::span<const std::string_view> tokens, std::size_t i) {
  std::int64_t value = 0;
  if (i < tokens.size() && readInteger(tokens[i], value)) return value;
  return std::nullopt;
}

std::optional<double> realAt(std::span<const std::string_view> tokens, std::size_t i) {
  double value = 0.0;
  if (i < tokens.size() && readReal(tokens[i], value)) return value;
  return std::nullopt;
}

}  // namespace

// Takes the first four tokens by position, each empty when missing or malformed. The last field
// tells whether the line has more than four tokens.
NodeLine readNodeLine(std::span<const std::string_view> tokens) {
  return {integerAt(tokens, 0), realAt(tokens, 1), realAt(tokens, 2), realAt(tokens, 3), tokens.size() > 4};
}

// Token 0, the triangle's own number, is not read.
EleLine readEleLine(std::span<const std::string_view> tokens) {
  EleLine line;
  line.corners[0] = integerAt(tokens, 1);
  line.corners[1] = integerAt(tokens, 2);
  // The third corner is taken from a line of exactly four tokens; a shorter or longer line leaves
  // it unset.
  if (tokens.size() == 4) line.corners[2] = integerAt(tokens, 3);
  return line;
}

namespace {

// The node numbers met so far: an open-addressing set that doubles when
// half full, one allocation per doubling rather than one per number.
class NumberSet {
 public:
  // False when the number was there already.
  bool insert(std::int64_t n) {
    // At least half of the slots stay free, which is what ends the probing loops here and in
    // contains. The first insert grows 0 slots to 16; the ninth number gives 18 > 16 and doubles
    // them to 32.
    if (2 * (count_ + 1) > slots_.size()) grow();
    std::size_t h = slot(n);
    while (used_[h]) {
      if (slots_[h] == n) return false;
      // Linear probing; the mask wraps the index round to 0 after the last slot.
      h = (h + 1) & (slots_.size() - 1);
    }
    used_[h] = true;
    slots_[h] = n;
    ++count_;
    return true;
  }

  bool contains(std::int64_t n) const {
    // Before the first insert there are no slots, and slot would compute a mask from size 0.
    if (slots_.empty()) return false;
    for (std::size_t h = slot(n); used_[h]; h = (h + 1) & (slots_.size() - 1)) {
      if (slots_[h] == n) return true;
    }
    return false;
  }

 private:
  // The shifts and multiplications spread neighbouring numbers over the table. Masking with size -
  // 1 works because the size is a power of two: 16, then doubled.
  std::size_t slot(std::int64_t n) const {
    std::uint64_t x = static_cast<std::uint64_t>(n);
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 27;
    return static_cast<std::size_t>(x ^ (x >> 31)) & (slots_.size() - 1);
  }

  void grow() {
    std::vector<std::int64_t> slots;
    std::vector<bool> used;
    slots.swap(slots_);
    used.swap(used_);
    slots_.assign(std::max<std::size_t>(16, 2 * slots.size()), 0);
    used_.assign(slots_.size(), false);
    // insert counts the numbers again as they move. It can't call grow from here: the old table
    // was at most half full, so the new one is at most a quarter full.
    count_ = 0;
    for (std::size_t k = 0; k < slots.size(); ++k) {
      if (used[k]) insert(slots[k]);
    }
  }

  std::vector<std::int64_t> slots_;
  // Kept apart from slots_ because 0 and the other 64-bit values are all possible node numbers,
  // which leaves none to mark a free slot.
  std::vector<bool> used_;
  std::size_t count_ = 0;
};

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
  std::vector<std::string_view> t;
  PolyInput input;

  if (!lines.next(t)) return failed(0, "the file holds no node section");
  std::int64_t nodeCount = 0;
  std::int64_t dimension = 0;
  std::int64_t attributes = 0;
  std::int64_t markers = 0;
  if (!readCount(t[0], nodeCount)) return failed(lines.number(), "the node count is not a count");
  if (t.size() > 1 && !readInteger(t[1], dimension)) return failed(lines.number(), "the dimension is not an integer");
  // A header of one token leaves dimension at 0 and ends here as well.
  if (t.size() < 2 || dimension != 2) return failed(lines.number(), "only two dimensions are meshed");
  if (t.size() > 2 && !readCount(t[2], attributes)) return failed(lines.number(), "the attribute count is not a count");
  if (t.size() > 3 && !readCount(t[3], markers)) return failed(lines.number(), "the marker flag is not 0 or 1");
  if (nodeCount == 0) return failed(lines.number(), "nodes in a separate .node file are not read");
  // Bounds the value for the cast to int and for the sum 3 + attributes.
  if (attributes > std::numeric_limits<int>::max()) return failed(lines.number(), "too many attributes");
  input.attributeCount = static_cast<int>(attributes);

  // A line holds at least six bytes ("1 0 0\n"): the text bounds what a
  // count may reserve.
  const auto place = [&lines](std::int64_t count) {
    // The count must not be negative, which readCount has ensured. A header announcing a million
    // nodes with 600 bytes left reserves room for 100; the vectors still grow if more is needed.
    return static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(count), lines.left() / 6));
  };
  input.nodes.reserve(place(nodeCount));
  NumberSet numbers;
  for (std::int64_t k = 0; k < nodeCount; ++k) {
    if (!lines.next(t)) return failed(0, "the file ends inside the node section");
    // Index of the first token after the attributes, which is where the marker stands if there is
    // one.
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
    // A missing marker is no error and stays 0; one that is present must be an integer if the
    // header's flag is not 0.
    if (markers != 0 && t.size() > needed && !readInteger(t[needed], node.marker)) {
      return failed(lines.number(), "a node marker is not an integer");
    }
    // Inserted before the node is moved away; the set then serves the endpoint check of the
    // segment section.
    if (!numbers.insert(node.number)) return failed(lines.number(), "a node number is used twice");
    input.nodes.push_back(std::move(node));
  }

  if (!lines.next(t)) return failed(0, "the file holds no segment section");
  std::int64_t segmentCount = 0;
  std::int64_t segmentMarkers = 0;
  if (!readCount(t[0], segmentCount)) return failed(lines.number(), "the segment count is not a count");
  if (t.size() > 1 && !readCount(t[1], segmentMarkers)) return failed(lines.number(), "the marker flag is not 0 or 1");
  input.segments.reserve(place(segmentCount));
  for (std::int64_t k = 0; k < segmentCount; ++k) {
    if (!lines.next(t)) return failed(0, "the file ends inside the segment section");
    if (t.size() < 3) return failed(lines.number(), "a segment line lacks an endpoint");
    PolySegment segment;
    // Checked for form but dropped: segments are known by their position in input.segments.
    std::int64_t ignored = 0;
    if (!readInteger(t[0], ignored) || !readInteger(t[1], segment.a) || !readInteger(t[2], segment.b)) {
      return failed(lines.number(), "a segment number is not an integer");
    }
    if (!numbers.contains(segment.a) || !numbers.contains(segment.b)) {
      return failed(lines.number(), "a segment ends at a node that does not exist");
    }
    if (segmentMarkers != 0 && t.size() > 3 && !readInteger(t[3], segment.marker)) {
      return failed(lines.number(), "a segment marker is not an integer");
    }
    input.segments.push_back(segment);
  }

  // Even a file without holes needs this header, as "0".
  if (!lines.next(t)) return failed(0, "the file holds no hole section");
  std::int64_t holeCount = 0;
  if (!readCount(t[0], holeCount)) return failed(lines.number(), "the hole count is not a count");
  for (std::int64_t k = 0; k < holeCount; ++k) {
    if (!lines.next(t)) return failed(0, "the file ends inside the hole section");
    PolyPoint hole;
    std::int64_t ignored = 0;
    // The order of the tests matters: the size guards the token accesses after it.
    if (t.size() < 3 || !readInteger(t[0], ignored) || !readReal(t[1], hole.x) || !readReal(t[2], hole.y)) {
      return failed(lines.number(), "a hole line is not a number and two finite coordinates");
    }
    input.holes.push_back(hole);
  }
  // Regional attributes may follow; they are not used.

  PolyReadResult result;
  result.input = std::move(input);
  return result;
}

namespace {

// The longest 64-bit integer has 20 characters with its sign, so to_chars can't run out of room
// and ec needs no test.
void appendInteger(std::string& text, std::int64_t value) {
  char buffer[24];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  text.append(buffer, end);
}

// Shortest form that reads back as the same double, at most 24 characters; appending to text
// avoids a temporary string per number.
void appendNumber(std::string& text, double value) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec == std::errc()) text.append(buffer, end);
  else text += '0';
}

}  // namespace

std::string formatNumber(double value) {
  std::string text;
  appendNumber(text, value);
  return text;
}

namespace {

// The text of a file built a piece at a time and written out whenever a
// piece is full: few writes, and little memory whatever the mesh.
class PieceWriter {
 public:
  // The 256 extra bytes take the line that crosses the limit, so ordinary lines cause no
  // reallocation.
  explicit PieceWriter(std::ostream& out) : out_(out) { text_.reserve(kPiece + 256); }
  // Writes the last, partly filled piece. The stream must therefore outlive the writer, and the
  // output is complete only once the writer is gone.
  ~PieceWriter() { flush(); }
  PieceWriter(const PieceWriter&) = delete;
  PieceWriter& operator=(const PieceWriter&) = delete;

  std::string& text() { return text_; }
  // After each line.
  void line() {
    // Testing after whole lines means that a piece ends at a line end. A piece can exceed kPiece
    // by the length of its last line.
    if (text_.size() >= kPiece) flush();
  }

 private:
  static constexpr std::size_t kPiece = 1 << 16;
  void flush() {
    out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }
  std::ostream& out_;
  std::string text_;
};

}  // namespace

void writeNodeFile(const MeshOutput& mesh, std::ostream& out) {
  PieceWriter pieces(out);
  // The reference stays good across flushes, because flush clears the string in place and keeps
  // its capacity.
  std::string& text = pieces.text();
  appendInteger(text, static_cast<std::int64_t>(mesh.nodes.size()));
  text += "  2  ";
  appendInteger(text, mesh.attributeCount);
  text += "  1\n";
  for (const PolyNode& node : mesh.nodes) {
    appendInteger(text, node.number);
    text += ' ';
    appendNumber(text, node.x);
    text += ' ';
    appendNumber(text, node.y);
    // The count in the header is mesh.attributeCount, so each node's list must have that length
    // for the columns to agree.
    for (const double a : node.attributes) {
      text += ' ';
      appendNumber(text, a);
    }
    text += ' ';
    appendInteger(text, node.marker);
    text += '\n';
    pieces.line();
  }
}

void writeEleFile(const MeshOutput& mesh, std::ostream& out) {
  PieceWriter pieces(out);
  std::string& text = pieces.text();
  appendInteger(text, static_cast<std::int64_t>(mesh.triangles.size()));
  text += "  3  0\n";
  // Numbers run on from firstNumber: starting at 1, three triangles get 1, 2 and 3.
  std::int64_t number = mesh.firstNumber;
  for (const auto& t : mesh.triangles) {
    appendInteger(text, number++);
    for (const std::int64_t corner : t) {
      text += ' ';
      appendInteger(text, corner);
    }
    text += '\n';
    pieces.line();
  }
}

// switches is filled as the letters are met, so several arguments add up, and a false result
// leaves the earlier letters applied.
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
    // Steps back to the number's last character, since the loop adds one: in "-q30Y" i goes from 1
    // to 3 and the loop continues at "Y". Without digits i stays where it is.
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
        // No text after q is valid and leaves minimumAngle alone.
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
        // Read into a local first, so maximumArea changes only for a valid, positive area.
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
  // A point in a directory name doesn't count: "a.1/mesh.poly" gives "a.1/mesh.1". Neither does a
  // point at the very end of the name.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash) && dot + 1 < base.size()) {
    std::int64_t iteration = 0;
    const std::string_view digits(base.data() + dot + 1, base.size() - dot - 1);
    // Only plain digits count as an iteration, and the largest 64-bit number is left out because
    // adding one would overflow. "mesh.09" becomes "mesh.10".
    if (digits.find_first_not_of("0123456789") == std::string_view::npos && readInteger(digits, iteration) &&
        iteration < std::numeric_limits<std::int64_t>::max()) {
      return base.substr(0, dot + 1) + std::to_string(iteration + 1);
    }
  }
  return base + ".1";
}

// --- The .poly writer --------------------------------------------------------------

PolyWriter::PolyWriter(int decimals, std::string_view lineEnd)
    : decimals_(std::clamp(decimals, 0, 18)), lineEnd_(lineEnd) {}

// The text goes in unchanged, so the caller supplies the "#".
void PolyWriter::comment(std::string_view text) {
  text_ += text;
  text_ += lineEnd_;
}

void PolyWriter::blank() { text_ += lineEnd_; }

// Writes just the count; the calling begin method adds the rest of the header and the line end.
void PolyWriter::begin(Section section, std::int64_t count) {
  // last_ keeps the section begun last, even after end has reset section_. This needs the Section
  // values to be numbered consecutively in file order, and it rules out skipping or repeating a
  // section.
  if (static_cast<int>(section) != static_cast<int>(last_) + 1) throw std::logic_error("a .poly section out of order");
  end();
  if (count < 0) throw std::logic_error("a .poly section of a negative count");
  section_ = last_ = section;
  left_ = count;
  appendInteger(text_, count);
}

// Runs when the next section begins and in finish, so a section left short is noticed there and
// not at its last line.
void PolyWriter::end() {
  if (left_ != 0) throw std::logic_error("a .poly section has fewer lines than its count");
  section_ = Section::none;
}

// Counts down the announced lines and also refuses a line of another section: after
// beginSegments(2), a third segment throws, and so does a node.
void PolyWriter::line(Section section) {
  if (section_ != section || left_ == 0) throw std::logic_error("a .poly section has more lines than its count");
  --left_;
}

// attributes_ and markers_ set the columns that node writes, so header and lines agree. A negative
// attribute count is taken as 0.
void PolyWriter::beginNodes(std::int64_t count, int attributes, bool markers) {
  begin(Section::nodes, count);
  attributes_ = std::max(attributes, 0);
  markers_ = markers;
  text_ += " 2 ";
  appendInteger(text_, attributes_);
  text_ += markers ? " 1" : " 0";
  text_ += lineEnd_;
}

void PolyWriter::node(std::int64_t number, double x, double y, std::span<const double> attributes,
                      std::int64_t marker) {
  // Both checks come before the first append, so a throw leaves no half-written line in text_.
  line(Section::nodes);
  if (attributes.size() != static_cast<std::size_t>(attributes_)) {
    throw std::logic_error("a .poly node with another count of attributes than announced");
  }
  appendInteger(text_, number);
  text_ += ' ';
  appendFixed(x);
  text_ += ' ';
  appendFixed(y);
  for (const double a : attributes) {
    text_ += ' ';
    // Whole values are written without decimals, so 3.0 gives "3". Below 9e15 a double holds whole
    // numbers exactly and the cast fits; NaN and infinities fail the comparison and go to
    // appendFixed.
    if (std::abs(a) < 9e15 && a == std::trunc(a)) appendInteger(text_, static_cast<std::int64_t>(a));
    else appendFixed(a);
  }
  if (markers_) {
    text_ += ' ';
    appendInteger(text_, marker);
  }
  text_ += lineEnd_;
}

void PolyWriter::beginSegments(std::int64_t count, bool markers) {
  begin(Section::segments, count);
  // Replaces the flag of the node section; segments may have markers when nodes have none, and the
  // other way round.
  markers_ = markers;
  text_ += markers ? " 1" : " 0";
  text_ += lineEnd_;
}

void PolyWriter::segment(std::int64_t number, std::int64_t a, std::int64_t b, std::int64_t marker) {
  line(Section::segments);
  appendInteger(text_, number);
  text_ += ' ';
  appendInteger(text_, a);
  text_ += ' ';
  appendInteger(text_, b);
  if (markers_) {
    text_ += ' ';
    appendInteger(text_, marker);
  }
  text_ += lineEnd_;
}

// Needed even without holes, as beginHoles(0): finish insists on it, and so does readPoly.
void PolyWriter::beginHoles(std::int64_t count) {
  begin(Section::holes, count);
  text_ += lineEnd_;
}

void PolyWriter::hole(std::int64_t number, double x, double y) {
  line(Section::holes);
  appendInteger(text_, number);
  text_ += ' ';
  appendFixed(x);
  text_ += ' ';
  appendFixed(y);
  text_ += lineEnd_;
}

std::string PolyWriter::finish() {
  if (last_ != Section::holes) throw std::logic_error("a .poly file without its hole section");
  end();
  // text_ is a member, so it takes the explicit move to avoid a copy. The text is gone from the
  // writer afterwards; call finish once.
  return std::move(text_);
}

// Writes decimals_ places and no exponent. The value is held as digits and the position of the
// point: 0.125 is "125" with exponent 0, and 1500 is "15" with exponent 4. NaN and infinities
// become words, which readReal refuses.
void PolyWriter::appendFixed(double value) {
  if (std::isnan(value)) {
    text_ += "NAN";
    return;
  }
  if (std::isinf(value)) {
    text_ += value < 0 ? "-INF" : "INF";
    return;
  }
  // The first 18 significant digits, then rounded at the last decimal with
  // halves away from zero: the digits the design core's own number texts
  // give for the same value.
  char digits[20] = {};
  int count = 0;  // significant digits kept, 0 for zero
  int exponent = 0;  // digits before the point
  // Zero skips this and keeps count and exponent at 0, which the code below prints as zero.
  if (value != 0.0) {
    char buffer[40];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::abs(value), std::chars_format::scientific, 17);
    const std::string_view t(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t e = t.find('e');
    digits[count++] = t[0];
    // Starts at 2 because t[1] is the point.
    for (std::size_t k = 2; k < e; ++k) digits[count++] = t[k];
    int power = 0;
    std::string_view p = t.substr(e + 1);
    // to_chars writes "e+03", but from_chars takes no "+".
    if (p.front() == '+') p.remove_prefix(1);
    std::from_chars(p.data(), p.data() + p.size(), power);
    exponent = power + 1;
    while (count > 0 && digits[count - 1] == '0') --count;
  }
  // Number of leading digits that survive at this many decimals. If it is not below count, nothing
  // is cut and digit supplies the missing zeros.
  const int keep = exponent + decimals_;
  // The value is below a tenth of the last decimal place, so it rounds to zero: 0.0078125 with one
  // decimal has exponent -2 and keep -1.
  if (keep < 0) {
    count = 0;
  } else if (keep < count) {
    // 0.125 with two decimals keeps "12", sees "5" and becomes 0.13. The digit is read before the
    // carry below can change the array.
    const bool up = digits[keep] >= '5';
    count = keep;
    if (up) {
      int k = count - 1;
      while (k >= 0 && digits[k] == '9') digits[k--] = '0';
      if (k >= 0) {
        ++digits[k];
      } else {
        // The carry ran through all kept digits: 99.5 without decimals turns "99" into "00", then
        // "100" with exponent 3. With no digits kept, 0.5 becomes "1" the same way. count was at
        // most 17 here, so the array has room.
        std::memmove(digits + 1, digits, static_cast<std::size_t>(count));
        digits[0] = '1';
        ++count;
        ++exponent;
      }
    }
  }
  // Rounded to nothing: the old exponent would print extra zeros before the point.
  if (count == 0) exponent = 0;
  // Positions outside the kept digits read as "0", which fills in the zeros on both sides of them.
  const auto digit = [&](int k) { return k >= 0 && k < count ? digits[k] : '0'; };
  // A value that rounded to zero gets no sign: -0.001 with two decimals gives "0.00".
  if (std::signbit(value) && count > 0) text_ += '-';
  if (exponent <= 0) text_ += '0';
  for (int k = 0; k < exponent; ++k) text_ += digit(k);
  if (decimals_ > 0) {
    text_ += '.';
    // A negative exponent gives the zeros after the point: 0.0078125 with four decimals has digits
    // "78" and exponent -2, so positions -2 to 1 print "0078".
    for (int k = 0; k < decimals_; ++k) text_ += digit(exponent + k);
  }
}

}  // namespace meshgen
