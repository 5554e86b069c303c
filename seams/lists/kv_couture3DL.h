#pragma once
// A 3DL seam group: two guide seams across one zone, between which a number
// of seams are laid out; and the owning, ordered list of a zone's groups.
//
// Ownership: a group owns both guides; the list owns its groups and frees
// them, last first, when emptied or destroyed. A copy copies both guides
// through their get_copie and the count.
//
// Record (inside the zone tree record, without a version of its own): the
// seam record of each guide, then the count as a little-endian 32-bit
// integer. No class tag precedes the guides: they are read back as plain
// seams whatever class wrote them.

#include "seams/lists/kv_coutureListe.h"
#include "geometry/vectors/kv_polygonesIntersections.h"
#include "geometry/text/ResultatLecture.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class t_couture3DL;

// The outcome of reading a 3DL group record: the new group, or why the
// record was refused and at which byte of it reading stopped.
struct t_lectureCouture3DL : t_resultatLecture {
  std::unique_ptr<t_couture3DL> couture3DL;  // null when refused
};

class t_couture3DL {
 public:
  // Seams laid between the guides of a new group.
  static constexpr int kNbCouturesEntreDefaut = 10;
  // Most seams a group lays between its guides: one every ten centimetres
  // across a hundred metres. Each becomes a seam when the zone is rebuilt,
  // so a stored count beyond it is refused; the zone tree's reader holds
  // the groups of all its zones to it too.
  static constexpr int kNbCouturesEntreMax = 1000;

  // create: each guide is a new seam on the two crossings of p_res_idpoly,
  // with overlap 0, the default constraints, not from a script, no anchoring
  // on the extended outline, precision 0, on the zone's own outline when
  // p_ContourNonFlatZone, and always a polar-spline curve whatever
  // p_type_courbe asks; its middle control point is then set halfway
  // between its ends and the curve divided at its active point.
  t_couture3DL(t_interfaceNoeudZone* p_parent, const t_res_idpoly& p_res_idpoly, int p_type_courbe,
               bool p_ContourNonFlatZone);
  // A group of the two guides given (the record reader's); both must be
  // seams, std::invalid_argument otherwise.
  t_couture3DL(std::unique_ptr<t_couture> p_couture1, std::unique_ptr<t_couture> p_couture2,
               int p_NbCouturesEntre);
  // copie: both guides through their get_copie, and the count.
  t_couture3DL(const t_couture3DL& p_couture3DL);
  t_couture3DL& operator=(const t_couture3DL&) = delete;
  virtual ~t_couture3DL() = default;

  // Snaps both guides to p_zone, the zone's changed outline
  // (t_couture::reconstruire).
  virtual void reconstruire(t_contour_zone& p_zone);

  // Reads one group record for the zone p_parent at the stream's position:
  // each guide as a plain seam on the zone's current outline (its own with
  // p_ContourNonFlatZone), with no extended anchoring and no precision of
  // its own; a shortened length of a guide is not reported. A record either
  // guide's reader refuses, or cut before the end of its count, is refused
  // whole, the stream put back where the record started; so is a count of
  // seams between the guides above kNbCouturesEntreMax. Throws
  // std::invalid_argument without a zone.
  static t_lectureCouture3DL loadfromStream(t_interfaceNoeudZone* p_parent, std::istream& p_stream,
                                            const t_chaine8& p_version, bool p_ContourNonFlatZone);
  // Appends the record for version p_version, each guide written as its
  // own writer does (its constraints measured from its ends first). Throws
  // ErreurEcritureCouture, with nothing written, when a guide's writer
  // refuses the version, or when the stream fails.
  void ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version);

  t_couture& Couture1() const { return *f_couture1; }
  t_couture& Couture2() const { return *f_couture2; }
  int NbCouturesEntre() const { return f_NbCouturesEntre; }
  void SetNbCouturesEntre(int p_nb) { f_NbCouturesEntre = p_nb; }

 private:
  std::unique_ptr<t_couture> f_couture1;
  std::unique_ptr<t_couture> f_couture2;
  int f_NbCouturesEntre = kNbCouturesEntreDefaut;
};

class t_liste_coutures3DL {
 public:
  t_liste_coutures3DL() = default;
  // copie: a copy of every group, in order.
  t_liste_coutures3DL(const t_liste_coutures3DL& p_liste_coutures3DL);
  t_liste_coutures3DL& operator=(const t_liste_coutures3DL&) = delete;
  ~t_liste_coutures3DL() { vider(); }

  int Count() const { return static_cast<int>(f_groupes.size()); }
  // std::out_of_range outside the list.
  t_couture3DL& GetCouture3DL(int p_index) const;
  // Appends; std::invalid_argument for a null group.
  void ajouter(std::unique_ptr<t_couture3DL> p_couture3DL);
  // Frees and removes; std::out_of_range outside the list.
  void Supprimer(int p_indice);
  // Removes the group and hands it over; std::out_of_range outside the list.
  std::unique_ptr<t_couture3DL> extraire(int p_indice);
  // Position of the group; -1 when the list does not hold it.
  int indice(const t_couture3DL* p_couture3DL) const;
  // Frees every group, last first.
  void vider();
  // Each group's reconstruire on p_zone, in order.
  void reconstruire(t_contour_zone& p_zone);

 private:
  void verifier(int p_index) const;

  std::vector<std::unique_ptr<t_couture3DL>> f_groupes;
};
