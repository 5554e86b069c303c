#pragma once
// Outline modifications of a zone: each bends one stretch of the zone
// outline, between two of its nodes (battens or zone seams), by a depth
// curve. The curve is a section curve whose chord runs from (0, 0, 0) to
// (1, 0, 0): its depth Creux_a(t) at the relative position t along the chord
// between the two nodes is the depth added to the outline there, in chord
// lengths. A zone keeps an ordered list of them and stores it in its record.
//
// Record of one modification (little-endian; a field gated by a date D is
// present when the record's tag is strictly later than D):
//   Integer  the curve's kind (0 parabolic, 1 cubic, 2 Bezier, 3 polar
//            spline); its low byte selects the kind on reading
//   ...      the curve's own payload for the same tag (kv_CourbeStream.h)
//   Integer  the mode                                       gate 23062003
//   Boolean  active (one byte)                              gate 23062003
// A record older than the gate reads as an active modification in mode 0.
//
// The mode is the zone tree's t_mode_modif_contour as an Integer: 0 the
// stretch runs between battens, 1 between zone seams.

#include "geometry/curves/kv_Courbe.h"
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

inline constexpr std::string_view kDateModifContourMode = "23062003";  // mode and active flag

// A modification record that cannot be read or written: why, and the byte
// of the record where reading stopped (-1 when unknown or writing).
class ErreurModifContour : public ErreurDonneesDe<std::runtime_error> {
 public:
  ErreurModifContour(const std::string& p_message, std::int64_t p_position)
      : ErreurDonneesDe<std::runtime_error>(p_message), position(p_position) {}
  std::int64_t position;
  std::int64_t lieu() const noexcept override { return position; }
};

// One modification. It owns its curve; its parent (the zone that made it) is
// borrowed and never read here. Copies are deep (the curve's get_copy).
class t_modifContour {
 public:
  // create: a new curve from (0, 0, 0) to (1, 0, 0) bulging along (0, 1, 0):
  // cubic, Bezier or polar spline for those kinds, parabolic for any other
  // value. Inactive, mode 0 (between battens).
  t_modifContour(void* p_parent, t_type_courbe p_type_courbe);
  // copie: same parent, flag and mode, a copy of the curve.
  t_modifContour(const t_modifContour& p_source);
  t_modifContour& operator=(const t_modifContour&) = delete;
  virtual ~t_modifContour() = default;

  // ---- Virtual operations, in slot order (copie, the copy constructor,
  // comes first).
  virtual std::unique_ptr<t_modifContour> get_copie() const;
  // Drops the curve's cached geometry.
  virtual void invalider();

  // One record, for a zone p_parent. Throws ErreurModifContour, the stream
  // put back where the record started when it can seek, when the record is
  // cut short, its curve kind is not 0 to 3, the curve's payload is refused
  // or the tag is not a date.
  static std::unique_ptr<t_modifContour> loadfromStream(void* p_parent, std::istream& p_stream,
                                                        const t_chaine8& p_version);
  // All four rows. Throws ErreurModifContour for a tag not later than
  // kDateModifContourMode (its reader would leave the last two rows in the
  // stream) or not a date, and when the stream fails; nothing is written then.
  void ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const;

  // ---- Properties
  t_courbe& courbe() { return *f_courbe; }
  const t_courbe& courbe() const { return *f_courbe; }
  // Takes the curve over and frees the one held. Throws
  // std::invalid_argument on null.
  void Setcourbe(std::unique_ptr<t_courbe> p_courbe);
  void* Parent() const { return f_parent; }
  bool Active() const { return f_active; }
  // Each setter stores the value, then invalidates, even for the value held.
  void SetActive(bool p_value);
  std::int32_t ModeModifContour() const { return f_modeModifContour; }
  void SetModeModifContour(std::int32_t p_value);

 private:
  t_modifContour(void* p_parent, std::unique_ptr<t_courbe> p_courbe, bool p_active, std::int32_t p_mode);

  void* f_parent;
  std::unique_ptr<t_courbe> f_courbe;
  bool f_active = false;
  std::int32_t f_modeModifContour = 0;
};

// The ordered modifications of a zone; owns them. Copies are deep.
class t_liste_modifContour {
 public:
  t_liste_modifContour() = default;
  // copie: a copie of each modification, in order.
  t_liste_modifContour(const t_liste_modifContour& p_source);
  t_liste_modifContour& operator=(const t_liste_modifContour&) = delete;
  t_liste_modifContour(t_liste_modifContour&&) noexcept = default;
  t_liste_modifContour& operator=(t_liste_modifContour&&) noexcept = default;
  // Frees every modification, last first.
  ~t_liste_modifContour();

  int Count() const { return static_cast<int>(f_modifs.size()); }
  // Appends; the list takes it over. Throws std::invalid_argument on null.
  void ajouter(std::unique_ptr<t_modifContour> p_modif);
  // Throws std::out_of_range outside the list.
  t_modifContour& GetModifContour(int p_index);
  const t_modifContour& GetModifContour(int p_index) const;
  // Inserts before the index; past the end appends. Throws
  // std::out_of_range for a negative index, std::invalid_argument on null.
  void inserer(int p_index, std::unique_ptr<t_modifContour> p_modif);
  // invalider on every modification.
  void invalider();
  // Frees the modification at the index and removes it. Throws
  // std::out_of_range outside the list.
  void supprimer(int p_indice);
  // supprimer from the last to the first.
  void vider();

 private:
  std::vector<std::unique_ptr<t_modifContour>> f_modifs;
};
