/*
 * Keeps a tree of named keys with typed values in memory and mirrors it in one XML file. Queries
 * and edits by path first call refresh, which reloads the tree when the file's stamp has changed
 * and no edit is pending; they then parse the path and walk down from the root. Edits only set
 * dirty_, and flush later writes the whole tree and takes a new stamp. When load meets a file it
 * can neither use nor set aside, blockedReason_ makes creating keys and flushing throw. Such files
 * go on a process-wide list, guarded by a mutex, until takeUnreadableFiles collects them.
 */
#include "platform/files/Registry.h"
#include "platform/files/TextCase.h"

#include "platform/files/SafeSave.h"
#include "platform/files/XmlText.h"

#include <fcntl.h>
#include <pugixml.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <set>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

// One node of the tree. Subkeys are held by pointer, so a Key stays at its address while its
// siblings' vector grows or shifts; walk and moveKey keep raw pointers across insertions and rely
// on this.
struct Registry::Key {
  std::string name;
  std::vector<std::unique_ptr<Key>> subKeys;  // in the order of their folded names
  std::vector<std::pair<std::string, RegValue>> values;  // in creation order
};

namespace {

using Key = Registry::Key;

// Levels allowed below the root, which is depth 0. It bounds the recursion of readKey,
// fillElement, deepCopy and depthBelow, so each way of adding keys has to check it.
constexpr std::size_t maxDepth = 512;
// A larger file is not a key tree of ours.
constexpr std::uintmax_t maxFileSize = 64u << 20;

// A name as the file holds it (texteXmlPermis), folded: names that differ
// only in case, or only in what the file cannot hold, are one name.
std::string nameKey(std::string_view name) { return caseFoldedKey(texteXmlPermis(name)); }

bool sameName(std::string_view a, std::string_view b) { return nameKey(a) == nameKey(b); }

// Without a NUL, find gives npos and substr keeps the whole text.
std::string_view beforeNul(std::string_view text) { return text.substr(0, text.find('\0')); }

// A path split at its backslashes. The names are views into the parsed text, which must outlive
// them. Relative with no names means the open key; absolute with no names means the root.
struct KeyPath {
  bool absolute = false;
  bool valid = true;
  std::vector<std::string_view> names;
};

// One leading backslash makes the path absolute and one trailing backslash is dropped, so "\A\B\"
// gives A and B from the root. An empty name in the middle, as in "A\\B", or a name with nothing
// left after texteXmlPermis makes the path invalid.
KeyPath parsePath(std::string_view path) {
  KeyPath p;
  if (!path.empty() && path.front() == '\\') {
    p.absolute = true;
    path.remove_prefix(1);
  }
  if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  while (!path.empty()) {
    const std::size_t cut = path.find('\\');
    const std::string_view name = path.substr(0, cut);
    if (name.empty() || name.find('\0') != std::string_view::npos || texteXmlPermis(name).empty()) {
      p.valid = false;
      return p;
    }
    p.names.push_back(name);
    if (cut == std::string_view::npos) break;
    path.remove_prefix(cut + 1);
    if (path.empty()) p.valid = false;  // a second trailing backslash
  }
  return p;
}

// Binary search, correct only while subKeys stays sorted by nameKey. Gives the place where the
// name is or would be inserted, so callers must still compare the name found there.
auto subKeyPosition(Key& key, const std::string& foldedName) {
  return std::lower_bound(key.subKeys.begin(), key.subKeys.end(), foldedName,
                          [](const std::unique_ptr<Key>& k, const std::string& n) { return nameKey(k->name) < n; });
}

Key* subKey(Key& key, std::string_view name) {
  const std::string f = nameKey(name);
  const auto it = subKeyPosition(key, f);
  return it != key.subKeys.end() && nameKey((*it)->name) == f ? it->get() : nullptr;
}

// Inserts at the sorted place without looking for a duplicate: walk, readKey and moveKey each make
// sure beforehand that the name is free.
Key& insertSubKey(Key& key, std::unique_ptr<Key> sub) {
  const auto it = subKeyPosition(key, nameKey(sub->name));
  return **key.subKeys.insert(it, std::move(sub));
}

bool eraseSubKey(Key& key, std::string_view name) {
  const std::string f = nameKey(name);
  const auto it = subKeyPosition(key, f);
  if (it == key.subKeys.end() || nameKey((*it)->name) != f) return false;
  key.subKeys.erase(it);
  return true;
}

// Linear, because values keep creation order. An empty name is looked up like any other.
auto valuePosition(Key& key, std::string_view name) {
  const std::string f = nameKey(beforeNul(name));
  return std::find_if(key.values.begin(), key.values.end(), [&](const auto& v) { return nameKey(v.first) == f; });
}

// Walks `names` down from `from`, creating missing keys when `create`;
// appends the stored names to `trail` when given.
Key* walk(Key& from, const std::vector<std::string_view>& names, bool create,
          std::vector<std::string>* trail = nullptr) {
  Key* key = &from;
  for (const std::string_view name : names) {
    Key* next = subKey(*key, name);
    if (next == nullptr) {
      if (!create) return nullptr;
      auto fresh = std::make_unique<Key>();
      fresh->name = texteXmlPermis(name);
      next = &insertSubKey(*key, std::move(fresh));
    }
    // The stored spelling, not the one asked for: opening "abc" when the key is "Abc" records
    // "Abc". If a later name is missing, the trail keeps the names found so far.
    if (trail != nullptr) trail->push_back(next->name);
    key = next;
  }
  return key;
}

// Levels under the key, 0 for a key without subkeys. With A\B\C as the only branch, A gives 2.
std::size_t depthBelow(const Key& key) {
  std::size_t deepest = 0;
  for (const auto& sub : key.subKeys) deepest = std::max(deepest, 1 + depthBelow(*sub));
  return deepest;
}

std::unique_ptr<Key> deepCopy(const Key& key) {
  auto copy = std::make_unique<Key>();
  copy->name = key.name;
  copy->values = key.values;
  // The source is already sorted, so appending keeps the order subKeyPosition needs.
  for (const auto& sub : key.subKeys) copy->subKeys.push_back(deepCopy(*sub));
  return copy;
}

// --- The file ---------------------------------------------------------

const char* kindName(RegValueKind kind) {
  // These words are written to the file and kindOf recognises a type by them, so changing one
  // makes existing files unreadable.
  switch (kind) {
    case RegValueKind::String: return "String";
    case RegValueKind::ExpandString: return "ExpandString";
    case RegValueKind::Integer: return "Integer";
    case RegValueKind::Binary: return "Binary";
  }
  return "String";
}

std::string dataText(const RegValue& value) {
  switch (value.kind) {
    case RegValueKind::String:
    case RegValueKind::ExpandString:
      return value.text;
    case RegValueKind::Integer: {
      // A 32-bit integer takes at most 11 characters ("-2147483648"), so to_chars cannot run out
      // of room. It writes no terminator; its end pointer gives the length.
      char digits[16];
      return std::string(digits, std::to_chars(digits, digits + sizeof digits, value.integer).ptr);
    }
    case RegValueKind::Binary: {
      static constexpr char hex[] = "0123456789abcdef";
      std::string out;
      for (const std::uint8_t b : value.bytes) {
        // High half first: the byte 0xA7 becomes "a7", the order parseValue reads back.
        out.push_back(hex[b >> 4]);
        out.push_back(hex[b & 15]);
      }
      return out;
    }
  }
  return {};
}

void fillElement(pugi::xml_node element, const Key& key) {
  for (const auto& [name, value] : key.values) {
    pugi::xml_node v = element.append_child("Value");
    v.append_attribute("Name").set_value(name.c_str());
    v.append_attribute("Type").set_value(kindName(value.kind));
    v.append_attribute("Data").set_value(dataText(value).c_str());
  }
  for (const auto& sub : key.subKeys) {
    pugi::xml_node k = element.append_child("Key");
    k.append_attribute("Name").set_value(sub->name.c_str());
    fillElement(k, *sub);
  }
}

// Names and strings under the rule of every XML file we write (XmlText.h):
// the tree holds them so since they were written, or as an older file held
// them, which the file then takes in that form.
std::string fileText(const Key& root) {
  pugi::xml_document doc;
  pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
  declaration.append_attribute("version").set_value("1.0");
  declaration.append_attribute("encoding").set_value("UTF-8");
  // The root's own name is not written; only its values and subkeys are.
  fillElement(doc.append_child("Registry"), root);
  return texteXml(doc, "  ", pugi::format_default);
}

// Reverse of dataText. Gives nullopt when the data does not fit the type, which readKey turns into
// an error for the whole file.
std::optional<RegValue> parseValue(RegValueKind kind, std::string_view data) {
  switch (kind) {
    case RegValueKind::String: return RegValue::ofString(std::string(data));
    case RegValueKind::ExpandString: return RegValue::ofExpandString(std::string(data));
    case RegValueKind::Integer: {
      std::int32_t n = 0;
      const auto [end, ec] = std::from_chars(data.data(), data.data() + data.size(), n);
      // from_chars stops at the first character it cannot use, so the end must be checked too:
      // "12x" would otherwise read as 12. Empty text and numbers outside 32 bits fail through ec.
      if (ec != std::errc() || end != data.data() + data.size()) return std::nullopt;
      return RegValue::ofInteger(n);
    }
    case RegValueKind::Binary: {
      if (data.size() % 2 != 0) return std::nullopt;
      std::vector<std::uint8_t> bytes(data.size() / 2);
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto [end, ec] = std::from_chars(data.data() + 2 * i, data.data() + 2 * i + 2, bytes[i], 16);
        // Both digits must be consumed: "1g" stops after one character and is refused. Empty data
        // never reaches this loop and gives an empty byte list.
        if (ec != std::errc() || end != data.data() + 2 * i + 2) return std::nullopt;
      }
      return RegValue::ofBinary(std::move(bytes));
    }
  }
  return std::nullopt;
}

std::optional<RegValueKind> kindOf(std::string_view name) {
  for (const RegValueKind k : {RegValueKind::String, RegValueKind::ExpandString, RegValueKind::Integer,
                               RegValueKind::Binary}) {
    if (name == kindName(k)) return k;
  }
  return std::nullopt;
}

// Reads the children of one "Key" (or the root) element; returns an error
// description, empty when all is well.
std::string readKey(pugi::xml_node element, Key& key, std::size_t depth) {
  // Any error abandons the whole tree, since parseTree discards the root when the text returned
  // here is not empty. Nothing is loaded in part.
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    const std::string_view tag = child.name();
    const pugi::xml_attribute nameAttr = child.attribute("Name");
    const std::string name = nameAttr.value();
    if (tag == "Value") {
      const auto kind = kindOf(child.attribute("Type").value());
      if (!nameAttr || !kind) return "a value without name or known type";
      // Compared by nameKey, so "Size" and "size" in one key count as duplicates; lookups could
      // reach only the first of them.
      if (valuePosition(key, name) != key.values.end()) return "two values named \"" + name + "\"";
      auto value = parseValue(*kind, child.attribute("Data").value());
      if (!value) return "the value \"" + name + "\" has unreadable data";
      key.values.emplace_back(name, std::move(*value));
    } else if (tag == "Key") {
      // A backslash inside a name would make the key unreachable, because parsePath splits there.
      if (texteXmlPermis(name).empty() || name.find('\\') != std::string::npos) return "a key without a valid name";
      if (depth + 1 > maxDepth) return "keys nest too deep";
      if (subKey(key, name) != nullptr) return "two keys named \"" + name + "\"";
      auto sub = std::make_unique<Key>();
      sub->name = name;
      const std::string error = readKey(child, *sub, depth + 1);
      if (!error.empty()) return error;
      // Sorts the key into place, so the order of the elements in the file does not matter.
      insertSubKey(key, std::move(sub));
    } else {
      return "an unknown element \"" + std::string(tag) + "\"";
    }
  }
  return {};
}

// The tree in `bytes`, or nullptr with `error` set.
std::unique_ptr<Key> parseTree(std::string_view bytes, std::string& error) {
  pugi::xml_document doc;
  // The encoding is stated rather than detected, to match the UTF-8 that fileText declares.
  const pugi::xml_parse_result parsed =
      doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) {
    error = std::string("not XML (") + parsed.description() + ")";
    return nullptr;
  }
  const pugi::xml_node top = doc.document_element();
  if (std::string_view(top.name()) != "Registry") {
    error = "not a key tree";
    return nullptr;
  }
  auto root = std::make_unique<Key>();
  error = readKey(top, *root, 0);
  return error.empty() ? std::move(root) : nullptr;
}

}  // namespace

// --- RegValue -----------------------------------------------------------

RegValue RegValue::ofString(std::string text) {
  // The kind is not set here, so the result relies on RegValue's default. The text is cut at its
  // first NUL, as in ofExpandString.
  RegValue v;
  v.text = std::move(text);
  v.text.resize(beforeNul(v.text).size());
  return v;
}

RegValue RegValue::ofExpandString(std::string text) {
  RegValue v;
  v.kind = RegValueKind::ExpandString;
  v.text = std::move(text);
  v.text.resize(beforeNul(v.text).size());
  return v;
}

RegValue RegValue::ofInteger(std::int32_t value) {
  RegValue v;
  v.kind = RegValueKind::Integer;
  v.integer = value;
  return v;
}

RegValue RegValue::ofBinary(std::vector<std::uint8_t> bytes) {
  RegValue v;
  v.kind = RegValueKind::Binary;
  v.bytes = std::move(bytes);
  return v;
}

// --- Registry -----------------------------------------------------------

Registry::Registry() : Registry(currentUserFile()) {}

// An empty tree must be in place before load runs, and load leaves it empty when the file does not
// exist.
Registry::Registry(fs::path file) : file_(std::move(file)), root_(std::make_unique<Key>()) { load(); }

Registry::~Registry() {
  try {
    // An exception leaving a destructor would end the program, so a failed write is dropped here.
    // Call closeKey or flush first to learn of it.
    flush();
  } catch (...) {
    // Nothing can report it here; closeKey and flush do.
  }
}

// Includes edits not yet flushed, and does not refresh first.
std::string Registry::toBytes() const { return fileText(*root_); }

// Builds a registry with no file behind it. The empty path has no stamp, so refresh sees no change
// and never replaces the tree, while the blocked reason makes creating keys, writing values and
// flushing edits throw.
std::unique_ptr<Registry> Registry::fromBytes(std::string_view bytes, std::string& error) {
  if (bytes.size() > maxFileSize) {
    error = "too large";
    return nullptr;
  }
  std::unique_ptr<Key> tree = parseTree(bytes, error);
  if (!tree) return nullptr;
  std::unique_ptr<Registry> reg(new Registry(fs::path()));
  reg->root_ = std::move(tree);
  reg->blockedReason_ = "it is held in memory only";
  return reg;
}

fs::path Registry::currentUserFile() {
  fs::path config;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // An unset, empty or relative XDG_CONFIG_HOME is ignored in favour of HOME: with HOME at /home/u
  // the folder is /home/u/.config.
  if (xdg != nullptr && fs::path(xdg).is_absolute()) {
    config = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') throw std::runtime_error("No home folder for the registry file");
    config = fs::path(home) / ".config";
  }
  return config / "RUVazodo" / "HKEY_CURRENT_USER.xml";
}

namespace {

// The file's bytes; nothing, with the system's reason in `error`, when it
// cannot be opened or read.
std::optional<std::string> readFile(const fs::path& file, std::string& error) {
  const auto failed = [&] {
    error = std::generic_category().message(errno);
    return std::nullopt;
  };
  // The path may have changed since load looked at it. O_NONBLOCK keeps the open from waiting on a
  // pipe with no writer, and O_NOCTTY keeps a terminal from becoming the controlling one.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return failed();
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      // close may change errno, so the cause of the read failure is saved around it.
      const int why = errno;
      ::close(fd);
      errno = why;
      return failed();
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
    // Grown while being read: no key tree of ours.
    if (bytes.size() > maxFileSize) break;
  }
  ::close(fd);
  return bytes;
}

std::mutex unreadableMutex;

struct UnreadableFiles {
  std::vector<Registry::UnreadableFile> untold;
  // Files left in place, with their reason, listed once per process: every
  // Registry over that file meets it again.
  std::set<std::pair<fs::path, std::string>> listed;
};

UnreadableFiles& unreadableFiles() {
  // Built at first use, so a Registry created during static initialisation can already report to
  // it.
  static UnreadableFiles files;
  return files;
}

void listUnreadable(Registry::UnreadableFile file) {
  const std::lock_guard<std::mutex> lock(unreadableMutex);
  UnreadableFiles& files = unreadableFiles();
  // An empty `aside` means the file was left in place. That report is dropped when the same path
  // and reason were listed before; a file that was set aside is reported each time.
  if (file.aside.empty() && !files.listed.emplace(file.file, file.reason).second) return;
  files.untold.push_back(std::move(file));
}

}  // namespace

std::vector<Registry::UnreadableFile> Registry::takeUnreadableFiles() {
  const std::lock_guard<std::mutex> lock(unreadableMutex);
  // Hands over the pending reports and leaves the list empty. `listed` is kept, so a file left in
  // place is not reported again for the same reason.
  return std::exchange(unreadableFiles().untold, {});
}

Registry::FileStamp Registry::stampOf(const fs::path& file) {
  // A failed stat gives the blank stamp, which reads as "no file". The modification time is in
  // nanoseconds, so 1 s and 5 ns gives 1000000005; device and inode numbers tell a replaced file
  // from the old one even at equal size and time.
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return {};
  return {true, S_ISREG(st.st_mode), static_cast<std::uintmax_t>(st.st_dev),
          static_cast<std::uintmax_t>(st.st_ino), static_cast<std::uintmax_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

void Registry::load() const {
  root_ = std::make_unique<Key>();
  blockedReason_.clear();
  // Taken before reading: if the file changes meanwhile, the next refresh sees another stamp and
  // loads again. Taken afterwards, it would hide that change.
  stamp_ = stampOf(file_);
  if (!stamp_.exists) return;
  // Leaves the tree empty and the file untouched. The reason kept here stops flush from writing
  // that empty tree over a file that could not be read.
  const auto block = [this](std::string reason) {
    blockedReason_ = std::move(reason);
    listUnreadable({file_, {}, blockedReason_});
  };
  if (!stamp_.regular) return block("it is not a file");
  std::string error;
  std::unique_ptr<Key> tree;
  if (stamp_.size > maxFileSize) {
    error = "too large";
  } else {
    const auto bytes = readFile(file_, error);
    if (!bytes) return block("it cannot be read: " + error);
    tree = parseTree(*bytes, error);
  }
  if (tree) {
    root_ = std::move(tree);
    return;
  }
  try {
    keptAside_ = keepFileAside(file_);
    // The blank stamp is what refresh will find while no file stands at that path. blockedReason_
    // stays empty, so the registry starts afresh and can be written.
    stamp_ = {};
    listUnreadable({file_, keptAside_, error});
  } catch (const std::exception& e) {
    block("it is unreadable (" + error + ") and " + e.what());
  }
}

// A reload replaces root_ and frees the old keys, so call this before taking any Key pointer. The
// open key survives because current_ holds names, not a pointer.
void Registry::refresh() const {
  if (dirty_) return;  // our unwritten changes win
  if (!(stampOf(file_) == stamp_)) load();
}

namespace {

// The full list of names from the root that `p` designates.
std::vector<std::string_view> fullNames(const KeyPath& p, const std::vector<std::string>& current) {
  // The result views both the parsed path and `current`; neither may change while it is used.
  std::vector<std::string_view> names;
  if (!p.absolute) names.assign(current.begin(), current.end());
  names.insert(names.end(), p.names.begin(), p.names.end());
  return names;
}

}  // namespace

// Does not refresh; callers do so first. Gives null for an invalid path as for a missing key.
Registry::Key* Registry::existingKey(std::string_view path) const {
  const KeyPath p = parsePath(path);
  if (!p.valid) return nullptr;
  return walk(*root_, fullNames(p, current_), false);
}

// Every check comes before the first insertion, so a throw leaves the tree unchanged. A blocked
// registry throws even when the key exists, since the caller is about to write.
Registry::Key& Registry::createdKey(std::string_view path) {
  const KeyPath p = parsePath(path);
  if (!p.valid) throw std::invalid_argument("Invalid registry key path \"" + std::string(path) + "\"");
  // The open key may have been deleted, here or by a reload. Without this check the creating walk
  // below would silently bring it back.
  if (!p.absolute && walk(*root_, fullNames(KeyPath{}, current_), false) == nullptr) {
    throw std::runtime_error("The open registry key \"" + currentPath() + "\" no longer exists");
  }
  const auto names = fullNames(p, current_);
  if (names.size() > maxDepth) throw std::invalid_argument("Registry key path too deep");
  if (!blockedReason_.empty()) throw std::runtime_error(blockedMessage());
  // Looks before creating, so that dirty_ is set here only when a key was really added.
  Key* key = walk(*root_, names, false);
  if (key == nullptr) {
    key = walk(*root_, names, true);
    dirty_ = true;
  }
  return *key;
}

bool Registry::openKey(std::string_view path, bool canCreate) {
  refresh();
  const KeyPath p = parsePath(path);
  if (!p.valid) return false;
  const auto names = fullNames(p, current_);
  std::vector<std::string> trail;
  if (walk(*root_, names, false, &trail) == nullptr) {
    if (!canCreate || names.size() > maxDepth) return false;
    if (!blockedReason_.empty()) throw std::runtime_error(blockedMessage());
    if (!p.absolute && walk(*root_, fullNames(KeyPath{}, current_), false) == nullptr) return false;
    // The failed walk left the names it had found; the second walk records the full path again.
    trail.clear();
    walk(*root_, names, true, &trail);
    dirty_ = true;
  }
  // Runs before current_ changes: if the write throws, the previous key is still the open one.
  flush();  // closing the previous key writes it, as closeKey does
  current_ = std::move(trail);
  return true;
}

void Registry::closeKey() {
  // Cleared first, so the key is closed even when flush throws. Relative paths then start at the
  // root.
  current_.clear();
  flush();
}

// Has no leading backslash, so passing it back as a path makes it relative to the open key. Empty
// when the root is open.
std::string Registry::currentPath() const {
  std::string path;
  for (const std::string& name : current_) {
    if (!path.empty()) path += '\\';
    path += name;
  }
  return path;
}

bool Registry::keyExists(std::string_view path) const {
  refresh();
  return existingKey(path) != nullptr;
}

bool Registry::deleteKey(std::string_view path) {
  refresh();
  const KeyPath p = parsePath(path);
  // A path without names would mean the root or the open key itself; neither can be deleted this
  // way.
  if (!p.valid || p.names.empty()) return false;
  auto names = fullNames(p, current_);
  const std::string_view last = names.back();
  names.pop_back();
  Key* parent = walk(*root_, names, false);
  // The subkeys go with their parent, which owns them. If the open key was among them, current_
  // still names it and relative lookups find nothing.
  if (parent == nullptr || !eraseSubKey(*parent, last)) return false;
  dirty_ = true;
  return true;
}

bool Registry::moveKey(std::string_view oldPath, std::string_view newPath, bool deleteOld) {
  refresh();
  const KeyPath oldP = parsePath(oldPath);
  const KeyPath newP = parsePath(newPath);
  if (!oldP.valid || !newP.valid || oldP.names.empty() || newP.names.empty()) return false;
  auto oldNames = fullNames(oldP, current_);
  auto newNames = fullNames(newP, current_);
  const Key* old = walk(*root_, oldNames, false);
  // The target must be free, and names match without regard to case, so renaming "Abc" to "ABC" is
  // refused.
  if (old == nullptr || walk(*root_, newNames, false) != nullptr) return false;
  // Into itself: deleting the old key would take the copy with it.
  const bool inside = newNames.size() > oldNames.size() &&
                      std::equal(oldNames.begin(), oldNames.end(), newNames.begin(), sameName);
  // The deepest copied key lands at the target's level plus its own depth: a target three names
  // deep and a key with two levels below it need five.
  if (inside || newNames.size() + depthBelow(*old) > maxDepth) return false;

  auto copy = deepCopy(*old);
  copy->name = texteXmlPermis(newNames.back());
  newNames.pop_back();
  // Missing parents of the target are created on the way. The old key goes only after the copy is
  // in place.
  insertSubKey(*walk(*root_, newNames, true), std::move(copy));
  if (deleteOld) {
    const std::string_view last = oldNames.back();
    oldNames.pop_back();
    eraseSubKey(*walk(*root_, oldNames, false), last);
  }
  dirty_ = true;
  return true;
}

std::vector<std::string> Registry::keyNames(std::string_view path) const {
  refresh();
  std::vector<std::string> names;
  if (const Key* key = existingKey(path)) {
    for (const auto& sub : key->subKeys) names.push_back(sub->name);
  }
  // In folded name order. A missing key and one without subkeys both give an empty list.
  return names;
}

std::vector<std::string> Registry::valueNames(std::string_view path) const {
  refresh();
  std::vector<std::string> names;
  if (const Key* key = existingKey(path)) {
    for (const auto& value : key->values) names.push_back(value.first);
  }
  return names;
}

std::optional<RegValue> Registry::readValue(std::string_view path, std::string_view name) const {
  refresh();
  Key* key = existingKey(path);
  if (key == nullptr) return std::nullopt;
  const auto it = valuePosition(*key, name);
  if (it == key->values.end()) return std::nullopt;
  return it->second;
}

void Registry::writeValue(std::string_view path, std::string_view name, RegValue value) {
  refresh();
  if (value.kind == RegValueKind::String || value.kind == RegValueKind::ExpandString) {
    // Stored in the form the file can hold, so a read before the flush gives the same text as a
    // read after a reload.
    value.text = texteXmlPermis(beforeNul(value.text));
  }
  Key& key = createdKey(path);
  const std::string_view shortName = beforeNul(name);
  const auto it = valuePosition(key, shortName);
  if (it != key.values.end()) {
    // Keeps the value's place in the list and the spelling of its stored name; only type and data
    // change.
    it->second = std::move(value);
  } else {
    key.values.emplace_back(texteXmlPermis(shortName), std::move(value));
  }
  dirty_ = true;
}

bool Registry::deleteValue(std::string_view path, std::string_view name) {
  refresh();
  Key* key = existingKey(path);
  if (key == nullptr) return false;
  const auto it = valuePosition(*key, name);
  if (it == key->values.end()) return false;
  key->values.erase(it);
  dirty_ = true;
  return true;
}

std::string Registry::blockedMessage() const {
  return "Cannot write the registry file \"" + file_.string() + "\": " + blockedReason_;
}

void Registry::flush() {
  if (!dirty_) return;
  if (!blockedReason_.empty()) throw std::runtime_error(blockedMessage());
  // On first use the settings folder may not exist yet.
  if (file_.has_parent_path()) fs::create_directories(file_.parent_path());
  saveFileSafely(file_, fileText(*root_));
  // Reached only when the save did not throw; after a failure the edits stay pending and a later
  // flush tries again.
  dirty_ = false;
  // Without the new stamp, the next refresh would take our own write for a foreign change and
  // reload.
  stamp_ = stampOf(file_);
}
