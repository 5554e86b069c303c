#pragma once
// Per-panel settings (grain line, material group, film settings, flip and
// quantity) of one panel or internal patch, their ordered list, and their
// records in the sail file. Kept here, the lowest folder that stores them:
// the luff sleeve holds one list, each zone of the zone tree two.
//
// Records (little-endian, Integer 32-bit signed, Single IEEE, Boolean one
// byte, ShortString a length byte and 255 bytes of Windows-1252 text; text
// is UTF-8 in memory). A field gated by a date D is present when the
// caller's version is strictly later than D.

#include "geometry/text/ErreurDonnees.h"
#include "geometry/vectors/Kv_decla.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class T_BlocScriptDecoupe;
class t_arbre_zones;

inline constexpr std::string_view kDateInfoPanneau = "17032003";           // the record is read at all
inline constexpr std::string_view kDateInfoPanneauDirection = "06042009";  // grain-line direction
inline constexpr std::string_view kDateInfoPanneauFilm = "11082005";       // cross-cut flag, film values
inline constexpr std::string_view kDateInfoPanneauFlip = "24052007";       // flip, quantity
inline constexpr std::string_view kDateInfoPanneauAngle = "29052008";      // grain-line angle offset

// A panel settings record or list that cannot be read or written: why, and
// the byte of the record where reading stopped (-1 when unknown or writing).
class ErreurInfoPanneau : public ErreurDonneesDe<std::runtime_error> {
 public:
  ErreurInfoPanneau(const std::string& p_message, std::int64_t p_position)
      : ErreurDonneesDe<std::runtime_error>(p_message), position(p_position) {}
  std::int64_t position;
  std::int64_t lieu() const noexcept override { return position; }
};

// Where the grain line is placed on the panel; stored as its ordinal.
enum class t_positionDroitFil : std::uint8_t {
  PDF_DEBUT,
  PDF_MILIEU,
  PDF_FIN,
  PDF_DEBUT_OU_EXTREMITE,
  PDF_FIN_OU_EXTREMITE,
  PDF_DEBUT_OU_NOEXTREMITE,
  PDF_FIN_OU_NOEXTREMITE,
  PDF_DIRECTION,
};

// One panel's settings. A value: copies copy every field, the two
// references included (they are borrowed, never stored in files).
struct t_infoPanneau {
  t_positionDroitFil f_positionDroitFil = t_positionDroitFil::PDF_DEBUT_OU_EXTREMITE;
  std::int32_t f_directionDroitFil = 0;
  float f_offsetAngleDroitFil = 0.0f;
  std::string f_GroupeTissu;
  bool f_GroupeTissuFromScript = false;  // set by the zone's cutting script, not by hand
  bool f_InBrannvikXCutScript = false;   // in a sailmaker-specific cross-cut block
  float f_FilmWidth = -1.0f;             // -1: not set, as the three below
  float f_FilmOverlapWidth = -1.0f;
  std::int32_t f_NumberOfFilmPanelsPerSection = -1;
  float f_SectionOutlineMargin = -1.0f;
  bool f_FlipPanel = false;
  std::int32_t f_QtyPanel = 1;
  T_BlocScriptDecoupe* f_scriptSource = nullptr;  // not owned, not stored
  t_arbre_zones* f_zoneSource = nullptr;          // not owned, not stored

  // One settings record. Fields the record of that version lacks get the
  // reader's values (PDF_DEBUT, 0, empty group; no cross-cut, film values
  // -1; no flip, quantity 1; angle 0); both references are null and the
  // from-script flag false. Throws ErreurInfoPanneau (stream put back where
  // the record started when it can seek) on a cut record, a grain-line
  // position outside its enumeration or a tag that is not a date.
  static t_infoPanneau LoadFromStream(std::istream& p_stream, const t_chaine8& p_version);
  // Throws ErreurInfoPanneau for a version its reader would misread (see
  // versionEcrivable) or when the stream fails.
  void EcrireSurStream(std::ostream& p_stream, const t_chaine8& p_version) const;
  // Every stored field, not the two references.
  void CopyFromPartiel(const t_infoPanneau& p_source);
  void CopyFrom(const t_infoPanneau& p_source) { *this = p_source; }
  // No cross-cut, the four film values -1.
  void Set_NotInBrannvikScript();
  // Bytes of one record of that version as its reader reads it.
  static std::int64_t tailleLue(const t_chaine8& p_version);
  // The record's fields are always written from the group on, but read only
  // after kDateInfoPanneauFilm: a version not later than that cannot be
  // written without its reader taking the wrong bytes.
  static bool versionEcrivable(const t_chaine8& p_version);

  friend bool operator==(const t_infoPanneau&, const t_infoPanneau&) = default;
};

// Ordered list of panel settings; owns its items. Copies are deep.
class t_listeInfoPanneau {
 public:
  t_listeInfoPanneau() = default;

  int Count() const { return static_cast<int>(f_infos.size()); }
  // std::out_of_range outside the list.
  t_infoPanneau& GetInfo(int p_index);
  const t_infoPanneau& GetInfo(int p_index) const;
  // Replaces the item; an index beyond the last appends, whatever it is.
  // std::out_of_range for a negative index.
  void SetInfo(int p_index, const t_infoPanneau& p_info);
  // Inserts before the item at the index; past the end, appends.
  // std::out_of_range for a negative index.
  void inserer(int p_index, const t_infoPanneau& p_info);
  // std::out_of_range outside the list.
  void supprimer(int p_indice);
  void vider();

  // The list record: a count, then that many settings records; nothing and
  // an empty list for a version not later than kDateInfoPanneau. Throws
  // ErreurInfoPanneau (the stream put back where the list started) on a cut
  // record or a count beyond the bytes left.
  static t_listeInfoPanneau LoadFromStream(std::istream& p_stream, const t_chaine8& p_version);
  // Count and records, whatever the version; the same refusals as
  // t_infoPanneau::EcrireSurStream.
  void EcrireSurStream(std::ostream& p_stream, const t_chaine8& p_version) const;

  friend bool operator==(const t_listeInfoPanneau&, const t_listeInfoPanneau&) = default;

 private:
  std::vector<t_infoPanneau> f_infos;
};
