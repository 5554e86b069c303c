#pragma once
// Our stand-in of the registry under the current user: a tree of keys, each
// holding named values and named sub-keys, kept in one file of ours.
//
// The file is "$XDG_CONFIG_HOME/RUVazodo/HKEY_CURRENT_USER.xml" (with
// ~/.config when XDG_CONFIG_HOME is unset, empty or relative): a small XML
// file, one "Key" element per key and one "Value" element per value, saved
// through saveFileSafely. A file that cannot be parsed is kept aside
// (keepFileAside) and the tree starts empty; a file that cannot be read at
// all (no permission, not a file) also gives an empty tree, but then
// nothing is ever written over it. Both are listed by takeUnreadableFiles.
//
// As in the registry:
// - key and value names keep the case they were created with and are
//   compared without regard to case (ASCII and Latin-1 letters);
// - a key path is key names separated by "\"; a path that begins with "\"
//   starts at the root, any other at the current key; one trailing "\" is
//   ignored; an empty name inside a path makes the path invalid (it names no
//   key, and creating it throws std::invalid_argument);
// - keys nest at most 512 deep;
// - sub-keys list in name order, values in the order they were created;
// - one key is "open" (the current key); none is open after creation and
//   after closeKey, and then the root stands for it.
//
// Changes are kept in memory and written to the file when a key is closed
// (closeKey, or openKey closing the previous one), on flush() and, as a last
// resort that cannot report a failure, on destruction. Before each operation
// without unwritten changes, a file changed by another Registry object or
// process is read again, so several objects over the same file stay in step.
//
// Strings are UTF-8 and end at their first NUL, as registry strings do.
// Names and string values are kept as the file can hold them, by the rule
// of every XML file we write (platform/files/XmlText.h): the control
// characters XML 1.0 refuses left out, bytes that are not UTF-8 as U+FFFD.
// They read back so, and names are compared so: "a\x01" names the key "a",
// and a name that holds nothing else names no key. A file written before
// holds them as they were written; it reads as it did, and a save writes
// them by the rule (a file with two names that the rule makes one, or a key
// named by nothing else, is unreadable as any other).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The kinds of registry values this stand-in keeps.
enum class RegValueKind {
  String,        // text
  ExpandString,  // text with environment references, kept unexpanded
  Integer,       // 32-bit integer
  Binary,        // bytes
};

// One value: its kind and the member that holds the data of that kind.
struct RegValue {
  RegValueKind kind = RegValueKind::String;
  std::string text;                 // String and ExpandString
  std::int32_t integer = 0;         // Integer
  std::vector<std::uint8_t> bytes;  // Binary

  static RegValue ofString(std::string text);
  static RegValue ofExpandString(std::string text);
  static RegValue ofInteger(std::int32_t value);
  static RegValue ofBinary(std::vector<std::uint8_t> bytes);
  friend bool operator==(const RegValue&, const RegValue&) = default;
};

class Registry {
 public:
  // The current user's tree, in currentUserFile().
  Registry();
  // A tree kept in the given file.
  explicit Registry(std::filesystem::path file);
  // Writes pending changes; a failure here is lost (call flush() to see it).
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // A tree read from the bytes of a tree file and kept in no file: flush
  // refuses to write it. nullptr, with the reason in `error`, when the bytes
  // are not a key tree.
  static std::unique_ptr<Registry> fromBytes(std::string_view bytes, std::string& error);
  // The bytes of the tree file that flush() writes.
  std::string toBytes() const;

  // Where the current user's tree lives. Throws std::runtime_error when
  // neither XDG_CONFIG_HOME nor a home folder is known.
  static std::filesystem::path currentUserFile();

  const std::filesystem::path& file() const { return file_; }
  // Where the last unreadable file was kept aside; empty when none was.
  const std::filesystem::path& keptAside() const { return keptAside_; }

  // A tree file that could not be read: where it was kept aside (empty:
  // left where it is, and never written over) and why.
  struct UnreadableFile {
    std::filesystem::path file;
    std::filesystem::path aside;
    std::string reason;
  };
  // Every file that a Registry of this process found unreadable since the
  // last call, so that the program can tell the user. A file left in place
  // is listed once per process for one reason, however many Registry
  // objects meet it.
  static std::vector<UnreadableFile> takeUnreadableFiles();

  // Makes `path` the current key, creating it when `canCreate`; false (and
  // the current key unchanged) when it does not exist or cannot be created.
  // Throws std::runtime_error, naming the file and why, when it would have
  // to be created in a tree whose file could not be read.
  bool openKey(std::string_view path, bool canCreate);
  void closeKey();
  // The current key's path from the root, without leading "\"; empty when
  // no key is open.
  std::string currentPath() const;

  bool keyExists(std::string_view path) const;
  // Deletes the key with everything under it; false when it does not exist
  // (an empty path names no key to delete).
  bool deleteKey(std::string_view path);
  // Copies the key `oldPath` with everything under it to `newPath`, then
  // deletes the old key when `deleteOld`. Does nothing and returns false
  // when the old key is missing, the new one already exists, or the new one
  // would lie inside the old one.
  bool moveKey(std::string_view oldPath, std::string_view newPath, bool deleteOld);

  // Names of the sub-keys, and of the values, of the key at `path`; empty
  // when that key does not exist.
  std::vector<std::string> keyNames(std::string_view path = {}) const;
  std::vector<std::string> valueNames(std::string_view path = {}) const;

  // The value `name` of the key at `path`; nullopt when either is missing.
  std::optional<RegValue> readValue(std::string_view path, std::string_view name) const;
  // Sets the value `name` of the key at `path`, creating the key as needed.
  // Throws std::invalid_argument for an invalid path, std::runtime_error
  // when the open key was deleted meanwhile.
  void writeValue(std::string_view path, std::string_view name, RegValue value);
  // Deletes the value; false when it or its key does not exist.
  bool deleteValue(std::string_view path, std::string_view name);

  // Writes pending changes to the file now. Throws std::runtime_error when
  // the file cannot be written, or when it could not be read and was not
  // kept aside (writing would destroy it).
  void flush();

  // One key of the tree; its layout is private to Registry.cpp.
  struct Key;

 private:
  struct FileStamp {
    bool exists = false;
    bool regular = false;
    std::uintmax_t device = 0, inode = 0, size = 0;
    std::int64_t modifiedNs = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
  };

  static FileStamp stampOf(const std::filesystem::path& file);
  std::string blockedMessage() const;
  void refresh() const;
  void load() const;
  Key* existingKey(std::string_view path) const;
  Key& createdKey(std::string_view path);

  std::filesystem::path file_;
  mutable std::unique_ptr<Key> root_;
  mutable FileStamp stamp_;
  mutable std::filesystem::path keptAside_;
  mutable std::string blockedReason_;  // why the file must not be written
  std::vector<std::string> current_;   // names from the root; empty: no key open
  bool dirty_ = false;
};
