#pragma once
// The identities of the panels of an earlier layout of a cutting plan (name,
// number, group), kept in the plan's record so that a new layout can give
// its panels back the names they had.
//
// Record (little-endian), present when the record's version is later than
// kDateInfopanneauxOld: an Int32 count, then per entry an Int32 n, n UTF-16
// code units of the name (UTF-16LE, no terminator), Int32 numero, Int32
// idGroup. Names are UTF-8 in memory.

#include "geometry/text/ErreurDonnees.h"
#include "geometry/vectors/Kv_decla.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Records of this date or older hold no identities. Not a calendar day:
// compared as 20020231, it lets the list in from 01/03/2002 on.
inline constexpr std::string_view kDateInfopanneauxOld = "31022002";

// A record of identities that cannot be read or written: why, and the byte
// of the record where reading stopped (-1 when unknown or writing).
class ErreurInfopanneauxOld : public ErreurDonneesDe<std::runtime_error> {
 public:
  ErreurInfopanneauxOld(const std::string& p_message, std::int64_t p_position)
      : ErreurDonneesDe<std::runtime_error>(p_message), position(p_position) {}
  std::int64_t position;
  std::int64_t lieu() const noexcept override { return position; }
};

struct t_infoPanneauOld {
  std::string name;
  std::int32_t numero = -1;
  std::int32_t idGroup = -1;
  friend bool operator==(const t_infoPanneauOld&, const t_infoPanneauOld&) = default;
};

// The ordered identities; a value (copies are deep).
class t_liste_InfopanneauxOld {
 public:
  int Count() const { return static_cast<int>(f_infos.size()); }
  // The entry at p_indice; outside the list an empty name and -1, -1.
  t_infoPanneauOld GetInfo(int p_indice) const;
  void Ajouter_element(std::int32_t p_num, std::int32_t p_idGroup, const std::string& p_name);
  // Before p_indice; appended when p_indice is past the last. Throws
  // std::out_of_range for a negative index.
  void Inserer_element(int p_indice, std::int32_t p_num, std::int32_t p_idGroup, const std::string& p_name);
  // Throws std::out_of_range outside the list.
  void supprimer_element(int p_indice);
  void vider() { f_infos.clear(); }

  // A record of version kDateInfopanneauxOld or older: nothing is read and
  // the list stays as it was. Otherwise the record replaces the list. A
  // record cut short, a count or name length that is negative or larger
  // than the bytes left, or a version tag that is not a date, throws
  // ErreurInfopanneauxOld: the list is unchanged and a seekable stream is
  // put back where the record started.
  void Lire_stream(std::istream& p_stream, const t_chaine8& p_version);
  // Writes the record, the same for every version. Throws
  // ErreurInfopanneauxOld when the stream fails.
  void ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const;

  friend bool operator==(const t_liste_InfopanneauxOld&, const t_liste_InfopanneauxOld&) = default;

 private:
  std::vector<t_infoPanneauOld> f_infos;
};
