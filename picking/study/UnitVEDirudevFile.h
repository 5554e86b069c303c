#pragma once
// Study files on disk and the study cipher.
//
// A study is kept next to its reference picture as lines of text (the line
// layout is written and read by the study model, picking/study/UnitVEDirudevProject.h;
// its implementation lives in this unit's .cpp beside the disk layouts):
// - plain (".viz", and any extension but ".qxvk"): the lines, each ended by
//   CR LF, in Windows-1252 without a byte-order mark; a reader also takes a
//   UTF-8 or UTF-16 byte-order mark. When a line holds a character that
//   Windows-1252 lacks, the whole text is written as UTF-8 behind its
//   byte-order mark instead, so that no name or comment is ever lost;
// - enciphered (".qxvk", in any letter case): an 8-byte little-endian signed
//   byte count N, then the N bytes of the same text, the whole passed through
//   T_KztCipher.
//
// Failures: a file that cannot be read or that holds no study gives a
// t_studyLoadResult with the message "Error during file loading" and a
// description; the target is then left as it was. Saves replace the file
// atomically (platform/files/SafeSave.h) and throw std::runtime_error when the file
// cannot be written, leaving the old file whole.

#include "picking/picture/FileLoadMessage.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Outcome of reading a study file or study text.
struct [[nodiscard]] t_studyLoadResult {
  bool ok = true;
  std::string message;  // kStudyLoadErrorMessage on failure, empty otherwise
  std::string detail;   // what was wrong and where (1-based line number or byte offset)

  explicit operator bool() const { return ok; }
  static t_studyLoadResult succes() { return {}; }
  static t_studyLoadResult echec(std::string p_detail);
};

// The two keys of the study cipher. They are settings of the picking window
// (its store under "Software\qtd\Trov2K\VEDirudev" fills this record when it
// holds other keys); the defaults are the keys every existing ".qxvk" file
// was written with, so those files keep opening. Keys are byte strings (an
// ASCII key gives the same bytes as the original's 8-bit keys).
struct t_studyCipherKeys {
  std::string key = "tebwinu";
  std::string keyXOR = "vutemarqobnel";
};

// The study cipher: a byte-wise add of the key K followed by an XOR with
// keyXOR, both cycling (with the default keys the key stream repeats every
// 91 bytes). Decode inverts Encode exactly. Stateless between calls.
class T_KztCipher {
 public:
  explicit T_KztCipher(std::string p_keyXOR) : keyXOR(std::move(p_keyXOR)) {}

  std::string keyXOR;

  // Change the buffer in place; nothing happens when K or the buffer is
  // empty. An empty keyXOR XORs nothing.
  void Encode(std::string_view K, std::span<std::uint8_t> buffer) const;
  void Decode(std::string_view K, std::span<std::uint8_t> buffer) const;

  // (a + 256 + b) mod 256.
  static std::uint8_t AddModulo256(std::uint8_t a, std::uint8_t b);
};

// True when the extension, lower-cased, is ".jpg" or ".jpeg".
bool IsJpegFileName(const std::filesystem::path& p_fileName);

// True when the extension, lower-cased, is ".qxvk".
bool IsEncipheredStudyFileName(const std::filesystem::path& p_fileName);

// The study file of a picture: its name with the extension ".qxvk"
// (enciphered) or ".viz" (plain).
std::filesystem::path StudyFileNameOf(const std::filesystem::path& p_pictureFile, bool p_enciphered);

// Bounds of a study's text besides its 64 MiB on disk: its lines, and the
// memory its lines take (characters and one string each).
inline constexpr std::size_t kStudyMaxLines = std::size_t{1} << 20;
inline constexpr std::size_t kStudyMaxMemory = std::size_t{128} << 20;

// Fills p_lines from the file, enciphered or plain by its extension. On
// failure (missing or unreadable file, a file above 64 MiB, a stored count
// that is negative or larger than the bytes that follow it, a text beyond
// the bounds above, no memory left) p_lines is left as it was. An
// enciphered count of 0 gives no lines.
t_studyLoadResult LoadStudyFile(const std::filesystem::path& p_fileName, std::vector<std::string>& p_lines,
                                const t_studyCipherKeys& p_keys = {});

// The same from the file's bytes, enciphered or plain as told; p_name names
// the file in the failure's detail (empty: "the study").
t_studyLoadResult LoadStudyBytes(std::string p_bytes, bool p_enciphered, std::vector<std::string>& p_lines,
                                 const t_studyCipherKeys& p_keys = {}, std::string_view p_name = {});

// Writes the file, enciphered or plain by its extension, replacing any old
// one atomically. Throws std::runtime_error when it cannot be written.
void SaveStudyFile(const std::filesystem::path& p_fileName, const std::vector<std::string>& p_lines,
                   const t_studyCipherKeys& p_keys = {});

// Gives the study file the last-write time of its reference picture, so that
// a study keeps the date of the photograph it measures. False, and nothing
// changed, when the picture's time cannot be read (no picture) or the study's
// cannot be set.
bool SetStudyFileDateFromPicture(const std::filesystem::path& p_studyFile,
                                 const std::filesystem::path& p_pictureFile);
