#pragma once
// The settings store: the one interface through which the configuration
// reads and writes its settings, as a tree of named keys holding named
// values and named sub-keys. Two back ends:
// - t_KztRegistryIniFile, on the current user's registry (platform/files/Registry.h);
// - t_KztXMLIniFile, on an XML settings file, zlib-packed when the file
//   name's extension is ".zip" in any letter case.
//
// Key paths: key names separated by "\"; a trailing "\" changes nothing; a
// path that begins with "\" starts at the root, any other at the current
// key. The XML back end compares names exactly, the registry back end
// without regard to case.
//
// `Section` in the operations names a key relative to the current key (an
// empty `Section` is the current key itself). Integers are 32-bit. Texts are
// UTF-8 and end at their first NUL.
//
// A store lives for one load or one save of the configuration; it is not
// copyable. Destroying it never saves the XML file (the registry is written
// as keys are closed).

#include "geometry/text/ResultatLecture.h"
#include "platform/files/Registry.h"

#include <pugixml.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What LoadData made of the settings file. A failed load leaves the store as
// it was; the caller falls back to another source.
// description says why the file could not be loaded; position is unused.
struct [[nodiscard]] t_KztLoadResult : t_resultatLecture {
  std::filesystem::path keptAside;    // where the unreadable file was moved; empty if it stayed
};

class t_KztIniFile {
 public:
  explicit t_KztIniFile(std::string p_param);
  virtual ~t_KztIniFile();
  t_KztIniFile(const t_KztIniFile&) = delete;
  t_KztIniFile& operator=(const t_KztIniFile&) = delete;

  // The settings file path given at creation; empty for the registry.
  const std::string f_param;

  virtual bool ReadBool(std::string_view Section, std::string_view Ident, bool Default) const = 0;
  virtual void WriteBool(std::string_view Section, std::string_view Ident, bool Value) = 0;
  virtual std::int32_t ReadInteger(std::string_view Section, std::string_view Ident,
                                   std::int32_t Default) const = 0;
  virtual void WriteInteger(std::string_view Section, std::string_view Ident, std::int32_t Value) = 0;
  virtual std::string ReadString(std::string_view Section, std::string_view Ident,
                                 std::string_view Default) const = 0;
  virtual void WriteString(std::string_view Section, std::string_view Ident, std::string_view Value) = 0;
  virtual bool OpenKey(std::string_view Key, bool CanCreate) = 0;
  virtual void CloseKey() = 0;
  // The XML back end appends to `Strings`; the registry back end replaces
  // its content.
  virtual void GetKeyNames(std::vector<std::string>& Strings) const = 0;
  virtual void GetValueNames(std::vector<std::string>& Strings) const = 0;
  virtual bool KeyExists(std::string_view Key) const = 0;
  virtual void EraseSection(std::string_view Section) = 0;
  virtual bool DeleteValue(std::string_view Name) = 0;
  virtual void DeleteKey(std::string_view Section, std::string_view Ident) = 0;
  // Throws std::runtime_error when the file cannot be written.
  virtual void WriteToTextFile(const std::string& p_filename) const = 0;
  virtual t_KztLoadResult LoadData() = 0;
  // Throws std::runtime_error when the file cannot be written; the old file
  // then stays as it was.
  virtual void SaveData() = 0;
};

// The registry back end. Every value is written as a string value: integers
// in decimal, booleans "1" and "0". Reads give `Default` when the key or the
// value is missing (ReadString too, with an empty `Section`), and the integer
// reads also when the text is not a
// decimal 32-bit integer; a value of integer kind (written by someone else)
// reads as its number, a binary value as missing. Registry write failures
// throw std::runtime_error (from the write, from CloseKey when the tree is
// written, or from OpenKey when a key must be created in a tree whose file
// could not be read). WriteToTextFile, LoadData and SaveData do nothing.
class t_KztRegistryIniFile : public t_KztIniFile {
 public:
  // Over the current user's tree (Registry::currentUserFile()); no key open.
  t_KztRegistryIniFile();
  ~t_KztRegistryIniFile() override;

  bool ReadBool(std::string_view Section, std::string_view Ident, bool Default) const override;
  void WriteBool(std::string_view Section, std::string_view Ident, bool Value) override;
  std::int32_t ReadInteger(std::string_view Section, std::string_view Ident, std::int32_t Default) const override;
  void WriteInteger(std::string_view Section, std::string_view Ident, std::int32_t Value) override;
  std::string ReadString(std::string_view Section, std::string_view Ident, std::string_view Default) const override;
  void WriteString(std::string_view Section, std::string_view Ident, std::string_view Value) override;
  // Relative to the current key unless `Key` begins with "\".
  bool OpenKey(std::string_view Key, bool CanCreate) override;
  void CloseKey() override;
  void GetKeyNames(std::vector<std::string>& Strings) const override;
  void GetValueNames(std::vector<std::string>& Strings) const override;
  bool KeyExists(std::string_view Key) const override;
  // Deletes the key `Section` with everything under it.
  void EraseSection(std::string_view Section) override;
  bool DeleteValue(std::string_view Name) override;
  // With a non-empty `Section`: deletes the VALUE `Ident` of the key
  // `Section`. With an empty one: deletes the sub-key `Ident` of the current
  // key with everything under it.
  void DeleteKey(std::string_view Section, std::string_view Ident) override;
  void WriteToTextFile(const std::string& p_filename) const override;
  t_KztLoadResult LoadData() override;
  void SaveData() override;

  // Copies the key `OldName` to `NewName`, then removes the old key when
  // `Delete`; nothing happens when the old key is missing, the new one
  // exists, or the new one would lie inside the old one.
  void MoveKey(std::string_view OldName, std::string_view NewName, bool Delete);

 private:
  std::unique_ptr<Registry> f_reg;
};

// The XML back end. The whole document lives in memory between LoadData and
// SaveData; nothing touches the file in between.
//
// File layout: declaration version "1.0", encoding "iso-8859-1"; root
// "QXCnf"; nested "Key" elements (attribute "Name") and "Value" elements
// (attributes "Name" then "Val"); two blanks of indentation per level; CR LF
// after every line; no byte-order mark. Names and values hold what every
// XML file we write holds (platform/files/XmlText.h): the control
// characters XML 1.0 refuses left out, bytes that are not UTF-8 as U+FFFD;
// they read back so, and names are compared so ("a\x01" names "a").
// Characters beyond ISO-8859-1, tab, line breaks and 0x80-0x9F are written
// as character references. A file written before with references to the
// refused controls ("&#1;") reads as it did. On reading, a byte-order mark
// or the declaration gives the encoding; files declared ISO-8859-1 are read
// as Windows-1252, which is what older settings files hold (the two differ
// only on 0x80-0x9F, controls in ISO-8859-1, which we always write as
// references).
//
// Values are text: integers in decimal, booleans "-1" and "0". Reads give
// `Default` when the key or the value element is missing; a value element
// without a usable "Val" reads as false, as -1 when "Val" is not an integer
// (0 when "Val" is missing), as "" when "Val" is missing.
//
// A file that is not XML, is cut short, is too large, or (packed) is not a
// valid zlib stream is reported by LoadData and moved aside with
// keepFileAside, so that the next SaveData cannot overwrite it. So is a file
// that the next save could not write back as it reads: an element or
// attribute name with a character beyond ISO-8859-1 (names hold no
// character references), or a name or value with bytes that are not valid
// in the file's encoding (Latin-1 bytes in a file declaring none).
class t_KztXMLIniFile : public t_KztIniFile {
 public:
  explicit t_KztXMLIniFile(std::string p_param);
  ~t_KztXMLIniFile() override;

  bool ReadBool(std::string_view Section, std::string_view Ident, bool Default) const override;
  void WriteBool(std::string_view Section, std::string_view Ident, bool Value) override;
  std::int32_t ReadInteger(std::string_view Section, std::string_view Ident, std::int32_t Default) const override;
  void WriteInteger(std::string_view Section, std::string_view Ident, std::int32_t Value) override;
  std::string ReadString(std::string_view Section, std::string_view Ident, std::string_view Default) const override;
  void WriteString(std::string_view Section, std::string_view Ident, std::string_view Value) override;
  // Resolves `Key` from the root. When nothing is found there is no current
  // key, and relative paths start at the root until the next OpenKey or
  // CloseKey.
  bool OpenKey(std::string_view Key, bool CanCreate) override;
  void CloseKey() override;
  void GetKeyNames(std::vector<std::string>& Strings) const override;
  void GetValueNames(std::vector<std::string>& Strings) const override;
  bool KeyExists(std::string_view Key) const override;
  // Removes the key at path `Section` with everything under it.
  void EraseSection(std::string_view Section) override;
  bool DeleteValue(std::string_view Name) override;
  // Removes the sub-key `Ident` of the key `Section`.
  void DeleteKey(std::string_view Section, std::string_view Ident) override;
  // One line per element, depth first: the depth, three blanks per level
  // plus three, the name, then " name=value" per attribute; CR LF line ends,
  // Windows-1252 text.
  void WriteToTextFile(const std::string& p_filename) const override;
  // A missing file leaves the store as it is and succeeds.
  t_KztLoadResult LoadData() override;
  // The same from the file's bytes (zlib-packed when p_packed), without the
  // disk: empty on success, else why the bytes are no settings (the store
  // then as it was).
  std::string LoadBytes(std::string p_bytes, bool p_packed);
  void SaveData() override;
  // The bytes SaveData writes, packed when the file name says so.
  std::string SavedBytes() const;

  // Copies the key `OldName` with everything under it to `NewName`, then
  // removes the old key when `Delete`; nothing happens when the old key is
  // missing, the new one exists, or the new one would lie inside the old one.
  void MoveKey(std::string_view OldName, std::string_view NewName, bool Delete);

  // The document, root first.
  const pugi::xml_document& XMLDoc() const { return f_XMLDoc; }
  // Whether anything was written or deleted since creation.
  bool modified() const { return f_modified; }

 private:
  pugi::xml_node root() const;
  pugi::xml_node startKey() const;
  void writeVal(std::string_view Section, std::string_view Ident, const std::string& text);
  void removeKey(pugi::xml_node key);

  pugi::xml_document f_XMLDoc;
  pugi::xml_node f_CurrentKey;  // null: none (after an OpenKey that found nothing)
  bool f_modified = false;
};

// Single settings are stored as integer counts of millionths. Out-of-range
// values are clamped to the nearest count that the encoding holds (about
// +-2147.48), not wrapped; a NaN has no count and must not be written.
enum class t_MillionthsFit {
  InRange,     // the count is the value times a million, rounded
  Clamped,     // the value lay beyond the encoding (or was infinite)
  NotANumber,  // no count: leave the stored setting as it is
};
struct t_Millionths {
  std::int32_t count = 0;
  t_MillionthsFit fit = t_MillionthsFit::InRange;
};
// value * 1 000 000 rounded half to even.
t_Millionths millionthsFromSingle(float value);
float singleFromMillionths(std::int32_t count);
