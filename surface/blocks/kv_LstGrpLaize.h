#pragma once
// The sail's named panel groups and their block of the sail file.
//
// Payload (little-endian, 32-bit signed integers): the count, then per group
// the name's length in UTF-16 code units and those code units (UTF-16LE, no
// terminator). Names are UTF-8 in memory.

#include "geometry/text/ErreurDonnees.h"
#include "geometry/vectors/Kv_decla.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Files of this date or older hold no panel groups.
inline constexpr std::string_view kDateGroupesLaize = "31022002";

// A panel-group block that cannot be read or written.
class ErreurGroupesLaize : public ErreurDonneesDe<std::runtime_error> {
 public:
  using ErreurDonneesDe<std::runtime_error>::ErreurDonneesDe;
};

struct t_GroupeLaize {
  std::string nom;
  friend bool operator==(const t_GroupeLaize&, const t_GroupeLaize&) = default;
};

class t_liste_GroupeLaize {
 public:
  t_liste_GroupeLaize() = default;
  // A new list read from the stream (see Lire_stream).
  static t_liste_GroupeLaize LoadFromStream(std::istream& p_stream, const t_chaine8& p_version);

  int Count() const { return static_cast<int>(f_groupes.size()); }
  // A copy of the record at p_index. Throws std::out_of_range.
  t_GroupeLaize GetGroupeLaize(int p_index) const;
  // Renames the record at p_index, or appends one when p_index is past the
  // last. Throws std::out_of_range for a negative index.
  void SetGroupeLaize(int p_index, const std::string& p_nom);
  // Throws std::out_of_range.
  void supprimer_element(int p_indice);
  void vider();

  // Files of version kDateGroupesLaize or older: nothing is read and the
  // list stays as it was. Otherwise the block replaces the list. A block cut
  // short, a count or length that is negative or larger than the bytes
  // left, or a version tag that is not a date, throws ErreurGroupesLaize: the list is unchanged and a seekable
  // stream is put back where the block started.
  void Lire_stream(std::istream& p_stream, const t_chaine8& p_version);
  // Writes the block, the same for every version. Throws ErreurGroupesLaize
  // when the stream fails.
  void ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const;

  friend bool operator==(const t_liste_GroupeLaize&, const t_liste_GroupeLaize&) = default;

 private:
  std::vector<t_GroupeLaize> f_groupes;
};
