#pragma once
// The material groups of a sail: named groups of fabric with a colour,
// which panels name by their group. Stored as the payload of the sail
// file's fabric-groups block: an Integer count (for tags later than
// 13/03/2003), then per group three short strings (a length byte and 255
// bytes of Windows-1252 text: name, fabric, colour name) and the colour,
// 772 bytes. Text is UTF-8 in memory.

#include "geometry/text/ErreurDonnees.h"
#include "geometry/vectors/Kv_decla.h"
#include "seams/plan/kv_PlanDeCoupe.h"
#include "surface/ports/InterfaceBlocsVoile.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kDateGroupesTissu = "13032003";        // the list is stored at all
inline constexpr std::string_view kDateNomCouleurGroupe = "10102011";     // the colour name is kept
inline constexpr std::int64_t kTailleGroupTissu = 772;

// A material group list that cannot be read or written: why, and the byte
// of the payload where reading stopped (-1 when unknown or writing).
class ErreurGroupeTissu : public ErreurDonneesDe<std::runtime_error> {
 public:
  ErreurGroupeTissu(const std::string& p_message, std::int64_t p_position)
      : ErreurDonneesDe<std::runtime_error>(p_message), position(p_position) {}
  std::int64_t position;
  std::int64_t lieu() const noexcept override { return position; }
};

struct t_groupTissu {
  std::string nom;         // the key panels refer to; at most 255 bytes stored
  std::string tissu;       // fabric name
  std::string nomCouleur;  // colour name
  std::int32_t couleur = 0;  // red in the low byte, then green, then blue
  friend bool operator==(const t_groupTissu&, const t_groupTissu&) = default;
};

class t_listeGroupTissu : public t_partieVoile {
 public:
  int Count() const { return static_cast<int>(f_groupes.size()); }
  void Ajouter(const t_groupTissu& p_group) { f_groupes.push_back(p_group); }
  // A copy; std::out_of_range outside the list.
  t_groupTissu GetGroupe(int p_index) const { return f_groupes.at(static_cast<std::size_t>(p_index)); }
  // Overwrites the group at the index, or appends at or past the count;
  // std::out_of_range for a negative index.
  void SetGroupe(int p_index, const t_groupTissu& p_group);
  // std::out_of_range outside the list.
  void supprimer(int p_indice);
  void vider() { f_groupes.clear(); }
  // The first group named p_nomGroup ignoring case; -1 when none.
  int indexGroupe(const std::string& p_nomGroup) const;
  // The group at the index has the same name, fabric and colour name once
  // trimmed, ignoring case, and the same colour; false outside the list.
  bool IsEqual(int p_index, const t_groupTissu& p_group) const;
  // p_root followed by as many "_" (at least one) as no group bears.
  std::string TrouveNomGroupUnique(const std::string& p_root) const;

  // The list record of the sail file's tag p_version: nothing read and an
  // empty list up to kDateGroupesTissu; the colour name kept only after
  // kDateNomCouleurGroupe. Throws ErreurGroupeTissu (stream put back where
  // the list started) on a cut record, a count beyond the bytes left or a
  // tag that is not a date.
  static std::unique_ptr<t_listeGroupTissu> LoadFromStream(std::istream& p_stream, const t_chaine8& p_version);
  // Count and every group, whatever the tag; texts cut to 255 bytes.
  // Throws ErreurGroupeTissu when the stream fails.
  void ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const override;

  friend bool operator==(const t_listeGroupTissu& a, const t_listeGroupTissu& b) { return a.f_groupes == b.f_groupes; }

 private:
  std::vector<t_groupTissu> f_groupes;
};

// The sail file's block owners this folder answers: the cutting plans on
// the zone trees of the maker given, and the material groups. The sail
// object completes it with the sail properties.
class t_blocsZones : public t_blocsPlansDeCoupe {
 public:
  using t_blocsPlansDeCoupe::t_blocsPlansDeCoupe;
  std::unique_ptr<t_partieVoile> creerListeGroupTissu() override { return std::make_unique<t_listeGroupTissu>(); }
  std::unique_ptr<t_partieVoile> LoadListeGroupTissu(std::istream& p_stream, const t_chaine8& p_version) override {
    return t_listeGroupTissu::LoadFromStream(p_stream, p_version);
  }
};
