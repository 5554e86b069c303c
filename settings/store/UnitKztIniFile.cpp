/*
 * Stores settings as keys and values behind one interface, with one version on the registry and
 * one on an XML tree in memory. In the XML version LoadData reads the file and gives it to
 * LoadBytes, which unpacks it if needed and swaps in the new tree once its checks have passed.
 * Reads and writes then find their element through resolve and findNamed. A change reaches the
 * settings file when SaveData writes the tree out. The load refuses names and values that the
 * writer could not give back.
 */
#include "settings/store/UnitKztIniFile.h"

#include "platform/files/Codepage.h"
#include "platform/files/SafeSave.h"
#include "platform/files/XmlText.h"

#include <zlib.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

// A settings file, packed or not, is never this large.
constexpr std::uintmax_t maxSettingsSize = 256u << 20;

// Strings handed to the document end at their first NUL.
std::string_view beforeNul(std::string_view text) { return text.substr(0, text.find('\0')); }

// --- Numbers as text (locale-free) ---------------------------------------

std::string decimal(std::int32_t n) {
  // Sixteen characters are enough: the longest value, -2147483648, takes eleven. to_chars writes
  // no terminating NUL, so the end pointer gives the length.
  std::array<char, 16> digits{};
  return {digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), n).ptr};
}

// Decimal integer: optional sign, then digits only; nullopt beyond 32 bits.
std::optional<std::int32_t> parseInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // The sign is already gone, so this refuses a second one: from_chars would accept the minus in
  // "+-5" by itself.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  // 64 bits let the magnitude 2147483648 exist before the sign is applied, so "-2147483648" is
  // read correctly.
  std::int64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

// A real number such as "1", "-1" or "0.5" (no "nan", no "inf").
std::optional<double> parseNumber(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // from_chars would also take "inf", "nan" and a minus sign; the first character rules them out.
  if (text.empty() || !((text.front() >= '0' && text.front() <= '9') || text.front() == '.')) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Text left over makes the whole value unreadable, so "1 " and "0,5" are no numbers.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return negative ? -value : value;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

// A number (non-zero is true) or the word True or False in any case;
// anything else is false.
bool boolFromText(std::string_view text) {
  if (equalsIgnoringCase(text, "true")) return true;
  // The word "false" needs no test of its own: it is no number, and what is no number counts as
  // false. "-1", which the XML WriteBool stores, is true.
  const auto n = parseNumber(text);
  return n && *n != 0;
}

// --- Files ---------------------------------------------------------------

enum class ReadOutcome { Read, Missing, Failed, TooLarge };

ReadOutcome readFile(const fs::path& file, std::string& bytes, std::string& error) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  // Tested before ec, because a missing path may set ec as well.
  if (status.type() == fs::file_type::not_found) return ReadOutcome::Missing;
  if (ec) {
    error = ec.message();
    return ReadOutcome::Failed;
  }
  if (!fs::is_regular_file(status)) {
    error = "it is not a file";
    return ReadOutcome::Failed;
  }
  const std::uintmax_t size = fs::file_size(file, ec);
  // Looking at the size first avoids loading a huge file. When the size cannot be had, reading is
  // still tried.
  if (!ec && size > maxSettingsSize) return ReadOutcome::TooLarge;
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  // Saved at once, since later library calls may change errno. The 0 set before the open keeps an
  // older error out of the message.
  const int openError = errno;
  if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) {
    error = openError != 0 ? std::string("it cannot be read (") + std::strerror(openError) + ")" : "it cannot be read";
    return ReadOutcome::Failed;
  }
  return ReadOutcome::Read;
}

// Whether the name's extension, upper-cased, is ".ZIP".
bool isPackedName(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  const std::size_t dot = name.rfind('.');
  // A dot before the last slash belongs to a directory: "conf.d/settings" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  return equalsIgnoringCase(std::string_view(name).substr(dot), ".ZIP");
}

// Writes a bare zlib stream, not a ZIP archive with entries, although it is chosen by the
// extension ".ZIP". unpackText is its counterpart.
std::string packText(std::string_view text) {
  // size goes in as the room available, the worst case from compressBound, and comes back as the
  // length used; out is then cut to it.
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  std::string out(size, '\0');
  const int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                           static_cast<uLong>(text.size()), Z_DEFAULT_COMPRESSION);
  if (rc != Z_OK) throw std::runtime_error(std::string("Cannot pack the settings: ") + zError(rc));
  out.resize(size);
  return out;
}

// The text of a zlib stream that fills `packed` exactly; nullopt with
// `error` set when the stream is damaged, cut short or too large.
std::optional<std::string> unpackText(std::string_view packed, std::string& error) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) throw std::runtime_error("Cannot start unpacking the settings");
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  zs.avail_in = static_cast<uInt>(packed.size());
  std::string text;
  std::array<char, 65536> chunk{};
  int rc = Z_OK;
  // Each pass fills at most one chunk. Z_OK means more may follow; when the input ends early,
  // inflate can make no progress and returns Z_BUF_ERROR, which ends the loop.
  while (rc == Z_OK) {
    zs.next_out = reinterpret_cast<Bytef*>(chunk.data());
    zs.avail_out = static_cast<uInt>(chunk.size());
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    text.append(chunk.data(), chunk.size() - zs.avail_out);
    // Checked while unpacking, because a small input can expand enormously; text exceeds the limit
    // by at most one chunk.
    if (text.size() > maxSettingsSize) {
      inflateEnd(&zs);
      error = "the packed settings are too large";
      return std::nullopt;
    }
  }
  // The message and the count of unread bytes are taken before inflateEnd gives up the stream's
  // state.
  const char* zlibMessage = zs.msg;
  const uInt trailing = zs.avail_in;
  inflateEnd(&zs);
  if (rc == Z_STREAM_END && trailing == 0) return text;
  if (rc == Z_STREAM_END) {
    error = "data follows the end of the packed settings";
  } else if (rc == Z_BUF_ERROR) {
    error = "the packed settings are cut short";
  } else {
    error = std::string("the packed settings are damaged: ") + (zlibMessage != nullptr ? zlibMessage : zError(rc));
  }
  return std::nullopt;
}

// --- Encodings -----------------------------------------------------------

// The encoding named in the XML declaration at the start of 8-bit text;
// empty when there is none.
std::string declaredEncoding(std::string_view bytes) {
  if (bytes.substr(0, 5) != "<?xml") return {};
  const std::string_view declaration = bytes.substr(0, bytes.find("?>"));
  const std::size_t at = declaration.find("encoding");
  if (at == std::string_view::npos) return {};
  std::size_t i = declaration.find_first_of("\"'", at);
  if (i == std::string_view::npos) return {};
  // The value ends at the same kind of quote that opened it, so single and double quotes both
  // work.
  const std::size_t end = declaration.find(declaration[i], i + 1);
  if (end == std::string_view::npos) return {};
  std::string name(declaration.substr(i + 1, end - i - 1));
  for (char& c : name) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c;
  return name;
}

bool isWesternSingleByte(const std::string& encoding) {
  for (const char* name : {"iso-8859-1", "iso8859-1", "iso_8859-1", "latin1", "latin-1", "l1", "windows-1252",
                           "cp1252"}) {
    if (encoding == name) return true;
  }
  return false;
}

// The last mark begins with NUL bytes, so its length is given; as a plain literal it would be an
// empty view, which matches any text. The little-endian UTF-32 mark needs no entry, as it begins
// with FF FE.
bool hasByteOrderMark(std::string_view bytes) {
  const auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  return starts("\xEF\xBB\xBF") || starts("\xFE\xFF") || starts("\xFF\xFE") ||
         starts(std::string_view("\x00\x00\xFE\xFF", 4));
}

// One UTF-8 sequence at the start of `s`: its code point (-1 when invalid)
// and its length.
std::pair<long, std::size_t> decodeUtf8(std::string_view s) {
  // s must not be empty. Invalid input gives length 1, so a caller skips one byte and goes on, and
  // its loop still ends.
  const auto lead = static_cast<unsigned char>(s[0]);
  if (lead < 0x80) return {lead, 1};
  std::size_t n = 0;
  long cp = 0;
  if (lead >= 0xC2 && lead <= 0xDF) { n = 2; cp = lead & 0x1F; }
  else if (lead >= 0xE0 && lead <= 0xEF) { n = 3; cp = lead & 0x0F; }
  else if (lead >= 0xF0 && lead <= 0xF4) { n = 4; cp = lead & 0x07; }
  else return {-1, 1};
  if (s.size() < n) return {-1, 1};
  for (std::size_t i = 1; i < n; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if ((c & 0xC0) != 0x80) return {-1, 1};
    // Each following byte adds six bits: C3 A9 starts with 3 and becomes 3 * 64 + 41 = 233, "é".
    cp = (cp << 6) | (c & 0x3F);
  }
  const long least[] = {0, 0, 0x80, 0x800, 0x10000};
  // Refuses overlong forms, such as E0 80 80, which decodes to 0 where three bytes must give at
  // least 0x800, as well as surrogates and values past U+10FFFF.
  if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {-1, 1};
  return {cp, n};
}

// Appends UTF-8 text as ISO-8859-1. In attribute values (already as
// texteXmlPermis leaves them) the XML specials become entities and every
// character that is a control or lies beyond ISO-8859-1 becomes a
// character reference; in names such a character becomes "?".
void appendLatin1(std::string& out, std::string_view utf8, bool attribute) {
  while (!utf8.empty()) {
    const auto [cp, length] = decodeUtf8(utf8);
    utf8.remove_prefix(length);
    if (!attribute) {
      out.push_back(cp >= 0x20 && cp <= 0xFF && !(cp >= 0x7F && cp <= 0x9F) ? static_cast<char>(cp) : '?');
      continue;
    }
    switch (cp) {
      case '&': out += "&amp;"; continue;
      case '<': out += "&lt;"; continue;
      case '>': out += "&gt;"; continue;
      case '"': out += "&quot;"; continue;
      default: break;
    }
    if (cp < 0) {
      out.push_back('?');
    } else if (cp < 0x20 || (cp >= 0x80 && cp <= 0x9F) || cp > 0xFF) {
      // U+20AC is written as "&#8364;". An XML reader would turn a raw line break in an attribute
      // into a space, and LoadBytes reads the bytes 0x80 to 0x9F as windows-1252, so these
      // characters go out as references.
      out += "&#" + decimal(static_cast<std::int32_t>(cp)) + ";";
    } else {
      out.push_back(static_cast<char>(cp));
    }
  }
}

// --- The document ----------------------------------------------------------

pugi::xml_node firstElement(pugi::xml_node node) {
  pugi::xml_node child = node.first_child();
  while (child && child.type() != pugi::node_element) child = child.next_sibling();
  return child;
}

pugi::xml_node nextElement(pugi::xml_node node) {
  pugi::xml_node next = node.next_sibling();
  while (next && next.type() != pugi::node_element) next = next.next_sibling();
  return next;
}

// Visits the elements under and including `top` depth first, without
// recursion: enter(node, depth, hasChildren) before the children,
// leave(node, depth) after them (only for elements that have children).
template <class Enter, class Leave>
void walkElements(pugi::xml_node top, Enter enter, Leave leave) {
  // Goes down to the first child, else to the next sibling, else climbs until a parent has one.
  // For A holding B the calls are enter(A, 0), enter(B, 1), leave(A, 0). The callbacks must not
  // change the tree during the walk.
  pugi::xml_node node = top;
  int depth = 0;
  for (;;) {
    const pugi::xml_node child = firstElement(node);
    enter(node, depth, static_cast<bool>(child));
    if (child) {
      node = child;
      ++depth;
      continue;
    }
    for (;;) {
      if (node == top) return;
      const pugi::xml_node next = nextElement(node);
      if (next) {
        node = next;
        break;
      }
      node = node.parent();
      --depth;
      leave(node, depth);
    }
  }
}

// The settings file's text, ISO-8859-1.
std::string settingsText(pugi::xml_node root) {
  // Elements and attributes are written and nothing else, so comments or loose text in a loaded
  // file do not come back. The encoding named here must match what appendLatin1 produces, as
  // LoadBytes goes by it.
  std::string out = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n";
  walkElements(
      root,
      [&](pugi::xml_node node, int depth, bool hasChildren) {
        out.append(static_cast<std::size_t>(2 * depth), ' ');
        out += '<';
        appendLatin1(out, node.name(), false);
        for (const pugi::xml_attribute a : node.attributes()) {
          out += ' ';
          appendLatin1(out, a.name(), false);
          out += "=\"";
          appendLatin1(out, texteXmlPermis(a.value()), true);
          out += '"';
        }
        out += hasChildren ? ">\r\n" : "/>\r\n";
      },
      [&](pugi::xml_node node, int depth) {
        out.append(static_cast<std::size_t>(2 * depth), ' ');
        out += "</";
        appendLatin1(out, node.name(), false);
        out += ">\r\n";
      });
  return out;
}

// Whether a character of a name can be written in the file: names cannot
// hold character references, so only ISO-8859-1 without its controls.
bool writableInName(long cp) { return (cp >= 0x20 && cp <= 0x7E) || (cp >= 0xA0 && cp <= 0xFF); }

// A name or value as a message shows it: bytes that are no UTF-8 as \xNN.
std::string shown(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const auto [cp, length] = decodeUtf8(text);
    if (cp < 0) {
      static constexpr char hex[] = "0123456789ABCDEF";
      const auto b = static_cast<unsigned char>(text[0]);
      out += "\\x";
      out += hex[b >> 4];
      out += hex[b & 15];
    } else {
      out.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return out;
}

// Why the elements under `root` cannot be written back so that they read
// the same; empty when they can. Names must be writable as they are, values
// must be text (a character reference covers anything else).
std::string unwritable(pugi::xml_node root) {
  std::string why;
  int ordinal = 0;
  const auto check = [&](std::string_view text, bool name, const char* what, pugi::xml_node node) {
    if (!why.empty()) return;
    for (std::string_view rest = text; !rest.empty();) {
      const auto [cp, length] = decodeUtf8(rest);
      rest.remove_prefix(length);
      // Values need nothing but valid UTF-8, as appendLatin1 can write other characters as
      // references. In a name it would put "?", so such a name is refused.
      if (cp >= 0 && (!name || writableInName(cp))) continue;
      why = std::string(what) + " \"" + shown(text) + "\" of element " + decimal(ordinal) + " (\"" +
            shown(node.name()) + "\") " +
            (cp < 0 ? "is not valid text in the file's encoding" : "holds a character beyond ISO-8859-1");
      return;
    }
  };
  walkElements(
      root,
      [&](pugi::xml_node node, int, bool) {
        ++ordinal;
        check(node.name(), true, "the name", node);
        for (const pugi::xml_attribute a : node.attributes()) {
          check(a.name(), true, "the attribute name", node);
          check(a.value(), false, "the attribute value", node);
        }
      },
      [](pugi::xml_node, int) {});
  return why;
}

// The first child element `tag` whose "Name" is `name`, both as the file
// holds them: what a name the file cannot hold names is what it reads back.
pugi::xml_node findNamed(pugi::xml_node parent, const char* tag, std::string_view name) {
  const std::string wanted = texteXmlPermis(name);
  // The comparison is case-sensitive, and with duplicates the first in document order is taken.
  for (pugi::xml_node c = parent.child(tag); c; c = c.next_sibling(tag)) {
    const std::string_view held = c.attribute("Name").value();
    if (texteXmlPermis(held) == wanted) return c;
  }
  return {};
}

struct Resolved {
  pugi::xml_node node;     // the key reached; null when not found
  pugi::xml_node deepest;  // the last key reached on the way
};

// Resolves a key path from `start`; a "\" at the start of the path, or of
// what remains of it, goes back to the root. Creates missing keys when
// `create`.
Resolved resolve(pugi::xml_node root, pugi::xml_node start, std::string_view path, bool create) {
  // An empty path gives start itself. "A\B" goes to A, then B; in "A\\B" the second backslash is
  // at the front of what remains, so B is looked up under the root.
  pugi::xml_node node = start;
  while (!path.empty()) {
    if (path.front() == '\\') {
      path.remove_prefix(1);
      node = root;
      continue;
    }
    const std::size_t cut = path.find('\\');
    const std::string_view first = path.substr(0, cut);
    path = cut == std::string_view::npos ? std::string_view() : path.substr(cut + 1);
    pugi::xml_node next = findNamed(node, "Key", first);
    if (!next) {
      // When nothing may be created, deepest tells MoveKey how far the existing path went.
      if (!create) return {{}, node};
      next = node.append_child("Key");
      next.append_attribute("Name").set_value(texteXmlPermis(first).c_str());
    }
    node = next;
  }
  return {node, node};
}

bool isWithin(pugi::xml_node node, pugi::xml_node ancestor) {
  // A node counts as within itself, and a null node is within nothing.
  for (; node; node = node.parent()) {
    if (node == ancestor) return true;
  }
  return false;
}

// Splits a path (one trailing "\" dropped) at its last "\" into the parent
// path and the last name; a path "\name" has the root as parent.
std::pair<std::string_view, std::string_view> splitLast(std::string_view path) {
  // "A\B\C" gives "A\B" and "C", "\C" gives "\" and "C", and "C" gives an empty parent, which
  // resolve takes as the starting key. "\" alone leaves an empty name, which the callers refuse.
  // Both views point into path.
  if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  const std::size_t cut = path.rfind('\\');
  if (cut == std::string_view::npos) return {{}, path};
  return {cut == 0 ? path.substr(0, 1) : path.substr(0, cut), path.substr(cut + 1)};
}

}  // namespace

// --- t_KztIniFile --------------------------------------------------------

t_KztIniFile::t_KztIniFile(std::string p_param) : f_param(std::move(p_param)) {}

t_KztIniFile::~t_KztIniFile() = default;

// --- t_KztRegistryIniFile -------------------------------------------------

namespace {

// Nothing comes back for a missing value, a binary one or text that is no 32-bit integer, so
// ReadInteger gives its default in all these cases.
std::optional<std::int32_t> registryInteger(const std::optional<RegValue>& value) {
  if (!value) return std::nullopt;
  switch (value->kind) {
    case RegValueKind::String:
    case RegValueKind::ExpandString:
      return parseInteger(value->text);
    case RegValueKind::Integer:
      return value->integer;
    case RegValueKind::Binary:
      break;
  }
  return std::nullopt;
}

}  // namespace

t_KztRegistryIniFile::t_KztRegistryIniFile() : t_KztIniFile(""), f_reg(std::make_unique<Registry>()) {}

t_KztRegistryIniFile::~t_KztRegistryIniFile() = default;

bool t_KztRegistryIniFile::ReadBool(std::string_view Section, std::string_view Ident, bool Default) const {
  // Goes through ReadInteger, so "1" and "-1" are true while the word "true" is not a number and
  // gives the default.
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void t_KztRegistryIniFile::WriteBool(std::string_view Section, std::string_view Ident, bool Value) {
  f_reg->writeValue(Section, Ident, RegValue::ofString(Value ? "1" : "0"));
}

std::int32_t t_KztRegistryIniFile::ReadInteger(std::string_view Section, std::string_view Ident,
                                               std::int32_t Default) const {
  return registryInteger(f_reg->readValue(Section, Ident)).value_or(Default);
}

void t_KztRegistryIniFile::WriteInteger(std::string_view Section, std::string_view Ident, std::int32_t Value) {
  f_reg->writeValue(Section, Ident, RegValue::ofString(decimal(Value)));
}

std::string t_KztRegistryIniFile::ReadString(std::string_view Section, std::string_view Ident,
                                             std::string_view Default) const {
  const auto value = f_reg->readValue(Section, Ident);
  if (!value) return std::string(beforeNul(Default));
  switch (value->kind) {
    case RegValueKind::String:
    case RegValueKind::ExpandString:
      return value->text;
    case RegValueKind::Integer:
      return decimal(value->integer);
    case RegValueKind::Binary:
      break;
  }
  return std::string(beforeNul(Default));
}

void t_KztRegistryIniFile::WriteString(std::string_view Section, std::string_view Ident, std::string_view Value) {
  f_reg->writeValue(Section, Ident, RegValue::ofString(std::string(Value)));
}

bool t_KztRegistryIniFile::OpenKey(std::string_view Key, bool CanCreate) { return f_reg->openKey(Key, CanCreate); }

void t_KztRegistryIniFile::CloseKey() { f_reg->closeKey(); }

void t_KztRegistryIniFile::GetKeyNames(std::vector<std::string>& Strings) const { Strings = f_reg->keyNames(); }

void t_KztRegistryIniFile::GetValueNames(std::vector<std::string>& Strings) const { Strings = f_reg->valueNames(); }

bool t_KztRegistryIniFile::KeyExists(std::string_view Key) const { return f_reg->keyExists(Key); }

void t_KztRegistryIniFile::EraseSection(std::string_view Section) { f_reg->deleteKey(Section); }

bool t_KztRegistryIniFile::DeleteValue(std::string_view Name) { return f_reg->deleteValue({}, Name); }

void t_KztRegistryIniFile::DeleteKey(std::string_view Section, std::string_view Ident) {
  // With a Section, Ident names a value in it; without one, Ident names a key. With both empty
  // nothing is deleted.
  if (!Section.empty()) {
    f_reg->deleteValue(Section, Ident);
  } else if (!Ident.empty()) {
    f_reg->deleteKey(Ident);
  }
}

void t_KztRegistryIniFile::WriteToTextFile(const std::string&) const {}

// This version keeps no settings file, so loading and saving do nothing, and the default result is
// the one the XML version gives on success.
t_KztLoadResult t_KztRegistryIniFile::LoadData() { return {}; }

void t_KztRegistryIniFile::SaveData() {}

void t_KztRegistryIniFile::MoveKey(std::string_view OldName, std::string_view NewName, bool Delete) {
  f_reg->moveKey(OldName, NewName, Delete);
}

// --- t_KztXMLIniFile ------------------------------------------------------

t_KztXMLIniFile::t_KztXMLIniFile(std::string p_param) : t_KztIniFile(std::move(p_param)) {
  // An object that was not loaded has an empty root element, so reads, writes and saving work
  // before LoadData or when there is no file.
  f_CurrentKey = f_XMLDoc.append_child("QXCnf");
}

t_KztXMLIniFile::~t_KztXMLIniFile() = default;

pugi::xml_node t_KztXMLIniFile::root() const { return f_XMLDoc.document_element(); }

// f_CurrentKey is null after a failed OpenKey or after its key was removed; access then starts at
// the root.
pugi::xml_node t_KztXMLIniFile::startKey() const { return f_CurrentKey ? f_CurrentKey : root(); }

namespace {

// The value element `Ident` of the key `Section`; null when either is missing.
pugi::xml_node findValue(pugi::xml_node root, pugi::xml_node start, std::string_view Section,
                         std::string_view Ident) {
  const pugi::xml_node key = resolve(root, start, beforeNul(Section), false).node;
  return key ? findNamed(key, "Value", beforeNul(Ident)) : pugi::xml_node();
}

}  // namespace

bool t_KztXMLIniFile::ReadBool(std::string_view Section, std::string_view Ident, bool Default) const {
  const pugi::xml_node value = findValue(root(), startKey(), Section, Ident);
  if (!value) return Default;
  // An element without "Val" gives empty text and so false; Default is for a missing element.
  return boolFromText(value.attribute("Val").value());
}

void t_KztXMLIniFile::WriteBool(std::string_view Section, std::string_view Ident, bool Value) {
  writeVal(Section, Ident, Value ? "-1" : "0");
}

std::int32_t t_KztXMLIniFile::ReadInteger(std::string_view Section, std::string_view Ident,
                                          std::int32_t Default) const {
  const pugi::xml_node value = findValue(root(), startKey(), Section, Ident);
  if (!value) return Default;
  // Three cases are told apart: a missing element gives Default, a missing "Val" gives 0, and text
  // that is no 32-bit integer gives -1.
  const pugi::xml_attribute val = value.attribute("Val");
  if (!val) return 0;
  return parseInteger(val.value()).value_or(-1);
}

void t_KztXMLIniFile::WriteInteger(std::string_view Section, std::string_view Ident, std::int32_t Value) {
  writeVal(Section, Ident, decimal(Value));
}

std::string t_KztXMLIniFile::ReadString(std::string_view Section, std::string_view Ident,
                                        std::string_view Default) const {
  const pugi::xml_node value = findValue(root(), startKey(), Section, Ident);
  if (!value) return std::string(beforeNul(Default));
  return value.attribute("Val").value();
}

void t_KztXMLIniFile::WriteString(std::string_view Section, std::string_view Ident, std::string_view Value) {
  writeVal(Section, Ident, std::string(beforeNul(Value)));
}

void t_KztXMLIniFile::writeVal(std::string_view Section, std::string_view Ident, const std::string& text) {
  // Missing keys on the path are created here, so the value has a key to go into; an empty Section
  // means the current key.
  pugi::xml_node key = resolve(root(), startKey(), beforeNul(Section), true).node;
  const std::string name = texteXmlPermis(beforeNul(Ident));
  pugi::xml_node value = findNamed(key, "Value", name);
  if (!value) {
    value = key.append_child("Value");
    value.append_attribute("Name").set_value(name.c_str());
  }
  value.remove_attribute("Val");
  value.append_attribute("Val").set_value(texteXmlPermis(text).c_str());
  f_modified = true;
}

bool t_KztXMLIniFile::OpenKey(std::string_view Key, bool CanCreate) {
  // Resolves from the root, not from the current key. When the key is missing, f_CurrentKey
  // becomes null, so the key that was open is given up and startKey falls back to the root.
  f_CurrentKey = resolve(root(), root(), beforeNul(Key), CanCreate).node;
  return static_cast<bool>(f_CurrentKey);
}

void t_KztXMLIniFile::CloseKey() { f_CurrentKey = root(); }

void t_KztXMLIniFile::GetKeyNames(std::vector<std::string>& Strings) const {
  // Adds to Strings without clearing it; keys with an empty or missing "Name" are left out.
  for (const pugi::xml_node k : startKey().children("Key")) {
    const std::string_view name = k.attribute("Name").value();
    if (!name.empty()) Strings.emplace_back(name);
  }
}

void t_KztXMLIniFile::GetValueNames(std::vector<std::string>& Strings) const {
  for (const pugi::xml_node v : startKey().children("Value")) {
    const std::string_view name = v.attribute("Name").value();
    if (!name.empty()) Strings.emplace_back(name);
  }
}

bool t_KztXMLIniFile::KeyExists(std::string_view Key) const {
  return static_cast<bool>(resolve(root(), startKey(), beforeNul(Key), false).node);
}

void t_KztXMLIniFile::removeKey(pugi::xml_node key) {
  // The current key must not outlive its element.
  if (isWithin(f_CurrentKey, key)) f_CurrentKey = pugi::xml_node();
  key.parent().remove_child(key);
  f_modified = true;
}

void t_KztXMLIniFile::EraseSection(std::string_view Section) {
  const auto [parentPath, last] = splitLast(beforeNul(Section));
  // Keeps the root from being erased: an empty path and "\" both end here.
  if (last.empty()) return;
  const pugi::xml_node parent = resolve(root(), startKey(), parentPath, false).node;
  if (!parent) return;
  if (const pugi::xml_node key = findNamed(parent, "Key", last)) removeKey(key);
}

bool t_KztXMLIniFile::DeleteValue(std::string_view Name) {
  const pugi::xml_node value = findNamed(startKey(), "Value", beforeNul(Name));
  if (!value) return false;
  startKey().remove_child(value);
  f_modified = true;
  return true;
}

void t_KztXMLIniFile::DeleteKey(std::string_view Section, std::string_view Ident) {
  // Ident is one name, not a path: a backslash in it is compared like any other character.
  const pugi::xml_node parent = resolve(root(), startKey(), beforeNul(Section), false).node;
  if (!parent) return;
  if (const pugi::xml_node key = findNamed(parent, "Key", beforeNul(Ident))) removeKey(key);
}

void t_KztXMLIniFile::MoveKey(std::string_view OldName, std::string_view NewName, bool Delete) {
  const pugi::xml_node old = resolve(root(), startKey(), beforeNul(OldName), false).node;
  const auto [parentPath, last] = splitLast(beforeNul(NewName));
  if (!old || old == root() || last.empty()) return;
  // Resolved without creating anything, so a move refused by the checks below leaves no new keys
  // behind.
  const Resolved target = resolve(root(), startKey(), parentPath, false);
  // An existing key would hide the copy; a copy inside the old key would go
  // with it.
  if (target.node && findNamed(target.node, "Key", last)) return;
  // For a move of "A" to "A\X\B" the path breaks off at A, so deepest is A, inside the old key,
  // and nothing is done.
  if (isWithin(target.deepest, old)) return;

  pugi::xml_node parent = resolve(root(), startKey(), parentPath, true).node;
  pugi::xml_node copy = parent.append_copy(old);
  copy.attribute("Name").set_value(texteXmlPermis(last).c_str());
  // The copy must exist before the old key goes. removeKey clears f_CurrentKey when that lies in
  // the old key; it does not follow to the copy.
  if (Delete) removeKey(old);
  f_modified = true;
}

void t_KztXMLIniFile::WriteToTextFile(const std::string& p_filename) const {
  std::string text;
  walkElements(
      root(),
      [&](pugi::xml_node node, int depth, bool) {
        // One line per element: the depth, three spaces for each level plus three more, the name,
        // then the attributes without quotes or escapes, so LoadBytes cannot read it back. At
        // depth 1 the number is followed by six spaces.
        text += decimal(depth);
        for (int i = 0; i <= depth; ++i) text += "   ";
        text += node.name();
        for (const pugi::xml_attribute a : node.attributes()) {
          text += ' ';
          text += a.name();
          text += '=';
          text += a.value();
        }
        text += "\r\n";
      },
      [](pugi::xml_node, int) {});
  saveFileSafely(p_filename, utf8ToWindows1252(text));
}

// Returns an empty string on success, otherwise the reason. The members are assigned in the last
// steps, so a refused load leaves the current tree and key as they were.
std::string t_KztXMLIniFile::LoadBytes(std::string p_bytes, bool p_packed) {
  std::string error;
  std::optional<std::string> text = std::move(p_bytes);
  if (p_packed) text = unpackText(*text, error);
  if (!text) return error;

  pugi::xml_encoding encoding = pugi::encoding_auto;
  // The text is converted here because the single-byte encodings are read as windows-1252, where
  // most bytes from 0x80 to 0x9F are printable characters. The parser must then be told UTF-8,
  // since the declaration in the text still names the old encoding. A byte order mark overrules
  // the declaration.
  if (!hasByteOrderMark(*text) && isWesternSingleByte(declaredEncoding(*text))) {
    *text = windows1252ToUtf8(*text);
    encoding = pugi::encoding_utf8;
  }
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(text->data(), text->size(), pugi::parse_default, encoding);
  if (!parsed) {
    // The offset counts in the unpacked and converted text, so it can differ from the position in
    // the file.
    return std::string("not readable XML at byte ") + decimal(static_cast<std::int32_t>(parsed.offset)) + " (" +
           parsed.description() + ")";
  }
  // What the next save could not write back as it is read now would be lost
  // or, in a name, make the saved file unreadable: refused here instead.
  if (const std::string why = unwritable(doc.document_element()); !why.empty()) return why;
  f_XMLDoc = std::move(doc);
  // The old handle belonged to the replaced document.
  f_CurrentKey = root();
  return {};
}

t_KztLoadResult t_KztXMLIniFile::LoadData() {
  t_KztLoadResult result;
  const fs::path file(f_param);
  std::string bytes;
  std::string error;
  switch (readFile(file, bytes, error)) {
    case ReadOutcome::Missing:
      // No file is no error: result keeps its defaults and the tree stays as it was.
      return result;
    case ReadOutcome::Failed: {
      // A file that is there but cannot be read (no read permission) goes
      // aside like a broken one: the next save must not replace it.
      std::error_code ec;
      // A regular file goes on to the code after the switch and is put aside. Something else, such
      // as a directory, is reported and left in place.
      if (fs::is_regular_file(file, ec)) break;
      result.ok = false;
      result.description = "Cannot read the settings file \"" + f_param + "\": " + error;
      return result;
    }
    case ReadOutcome::TooLarge:
      error = "the file is too large";
      break;
    case ReadOutcome::Read:
      error = LoadBytes(std::move(bytes), isPackedName(f_param));
      if (error.empty()) return result;
      break;
  }
  result.ok = false;
  result.description = "The settings file \"" + f_param + "\" is unreadable: " + error;
  try {
    // A failure to put the file aside is added to the description instead of thrown, so the caller
    // still learns why the load failed.
    result.keptAside = keepFileAside(file);
  } catch (const std::exception& e) {
    result.description += "; " + std::string(e.what());
  }
  return result;
}

void t_KztXMLIniFile::SaveData() { saveFileSafely(f_param, SavedBytes()); }

std::string t_KztXMLIniFile::SavedBytes() const {
  const std::string text = settingsText(root());
  // The same name test decides packing here and unpacking in LoadData, so a file is read the way
  // it was written.
  return isPackedName(f_param) ? packText(text) : text;
}

// --- Millionths -----------------------------------------------------------

t_Millionths millionthsFromSingle(float value) {
  // Must come first: NaN fails both range comparisons below and would reach the integer cast,
  // where the result is undefined.
  if (std::isnan(value)) return {0, t_MillionthsFit::NotANumber};
  // 0.5 gives 500000. 3000 gives 3000000000, which is above 2147483647 and is clamped, as are
  // infinities; the range ends near 2147.48 on both sides.
  const long double scaled = std::nearbyint(static_cast<long double>(value) * 1000000.0L);
  if (scaled > std::numeric_limits<std::int32_t>::max()) {
    return {std::numeric_limits<std::int32_t>::max(), t_MillionthsFit::Clamped};
  }
  if (scaled < std::numeric_limits<std::int32_t>::min()) {
    return {std::numeric_limits<std::int32_t>::min(), t_MillionthsFit::Clamped};
  }
  return {static_cast<std::int32_t>(scaled), t_MillionthsFit::InRange};
}

float singleFromMillionths(std::int32_t count) {
  // 1500000 gives 1.5. A float holds about seven digits, so a large count may not come back
  // exactly through millionthsFromSingle.
  return static_cast<float>(static_cast<long double>(count) / 1000000.0L);
}
