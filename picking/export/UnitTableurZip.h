#pragma once
// The zip container of the workbook formats (.xlsx, .ods): every entry read
// into memory in archive order, and a new archive built from such a list.
// Built on libzip; nothing here touches the disk, so a caller saves the
// bytes with saveFileSafely and a failed save never harms the old file.

#include "geometry/text/ResultatLecture.h"

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// One entry of an archive, contents uncompressed.
struct t_EntreeArchive {
  std::string nom;        // name inside the archive, "/"-separated; a folder ends with "/"
  std::string octets;     // contents
  bool stockee = false;   // kept uncompressed (the ODF "mimetype" entry must be)
  std::time_t date = 0;   // modification time; 0 takes the time of writing
};

// The entries of an archive, or what made it unreadable (no position: the
// description names the entry).
struct t_ResultatArchive : t_resultatLecture {
  std::vector<t_EntreeArchive> entrees;
};

// Largest entry and largest archive contents that a workbook may unpack to.
// A workbook that receives study rows is a table of some thousands of rows:
// a few megabytes. Parsing a part costs about ten times its size in memory,
// so larger parts are refused rather than allowed to take the machine's
// memory and minutes of the user's time.
inline constexpr std::size_t kTailleMaxEntreeArchive = std::size_t{16} << 20;
inline constexpr std::size_t kTailleMaxTotaleArchive = std::size_t{64} << 20;

// Reads every entry of the archive held in `octets`. Fails (with a
// description) on anything that is no zip archive (an empty file included),
// an encrypted or unsupported entry, a checksum error, two entries of one
// name, or sizes beyond the limits above or beyond what the compressed size
// can hold.
t_ResultatArchive lireArchive(std::string_view octets);

// What a look at an archive's directory tells without unpacking it.
struct t_InfoArchive {
  bool archive = false;      // a zip archive at all
  bool horsLimites = false;  // an entry or the whole beyond the limits above
  bool chiffree = false;     // encrypted entries (zip or OpenDocument encryption)
};
t_InfoArchive infoArchive(std::string_view octets);

// The bytes of a new archive holding `entrees` in order, each compressed
// (deflate) unless marked stored; no entry gives the empty archive (its
// end record alone), which lireArchive reads back as no entry. Throws
// std::runtime_error when libzip fails or two entries share a name.
std::string ecrireArchive(const std::vector<t_EntreeArchive>& entrees);
