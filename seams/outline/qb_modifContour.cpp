/*
 * Builds, copies, reads and writes the depth-curve modifications of an outline, and keeps them in
 * a list that owns them. New and loaded curves get the same chord ends from the constants below.
 * Reading and writing follow one field order: curve kind, curve payload, mode, active flag. The
 * writer assembles the record in memory before it touches the stream. The curve pointer is
 * dereferenced without a test when invalidating, copying and writing, which is why null is refused
 * where a curve is handed in.
 */
#include "seams/outline/qb_modifContour.h"

#include "geometry/curves/kv_CourbeStream.h"
#include "geometry/text/TextTools.h"
#include "surface/blocks/kv_fourreauFlux.h"

#include <sstream>
#include <utility>

namespace {

using t_lecteur = lecture_bloc::t_lecteur<ErreurModifContour>;

// The depth curve's chord, in chord lengths.
constexpr t_vect3 kPoint1{0.0f, 0.0f, 0.0f};
constexpr t_vect3 kPoint2{1.0f, 0.0f, 0.0f};
// Used for newly created curves; a curve read from a stream is given the two chord ends but no
// direction.
constexpr t_vect3 kDirection{0.0f, 1.0f, 0.0f};

bool modePresent(const t_chaine8& p_version) {
  return lecture_bloc::present<ErreurModifContour>(kDateModifContourMode, p_version, "outline modification");
}

}  // namespace

t_modifContour::t_modifContour(void* p_parent, t_type_courbe p_type_courbe)
    : f_parent(p_parent),
      f_courbe(creerCourbeDuType(static_cast<int>(p_type_courbe), kPoint1, kPoint2, kDirection)) {}

t_modifContour::t_modifContour(const t_modifContour& p_source)
    : f_parent(p_source.f_parent),
      f_courbe(p_source.f_courbe->get_copy()),
      f_active(p_source.f_active),
      f_modeModifContour(p_source.f_modeModifContour) {}

t_modifContour::t_modifContour(void* p_parent, std::unique_ptr<t_courbe> p_courbe, bool p_active,
                               std::int32_t p_mode)
    : f_parent(p_parent), f_courbe(std::move(p_courbe)), f_active(p_active), f_modeModifContour(p_mode) {}

std::unique_ptr<t_modifContour> t_modifContour::get_copie() const { return std::make_unique<t_modifContour>(*this); }

void t_modifContour::invalider() { f_courbe->invalider_courbe(); }

void t_modifContour::Setcourbe(std::unique_ptr<t_courbe> p_courbe) {
  // Tested before the assignment, so a refused call leaves the held curve in place.
  if (!p_courbe) throw std::invalid_argument("t_modifContour::Setcourbe: no curve");
  f_courbe = std::move(p_courbe);
}

void t_modifContour::SetActive(bool p_value) {
  f_active = p_value;
  invalider();
}

void t_modifContour::SetModeModifContour(std::int32_t p_value) {
  f_modeModifContour = p_value;
  invalider();
}

std::unique_ptr<t_modifContour> t_modifContour::loadfromStream(void* p_parent, std::istream& p_stream,
                                                               const t_chaine8& p_version) {
  return lecture_bloc::lireEnregistrement<ErreurModifContour>(
      p_stream, "Outline modification record", [&](t_lecteur& l) {
        // Settled before the first field is read, so a tag that is no date is refused without
        // consuming anything.
        const bool mode = modePresent(p_version);
        // The whole four-byte word is consumed but its low byte alone counts: 0x00000102 selects
        // kind 2.
        const auto type = static_cast<int>(l.mot("the curve kind") & 0xFFu);
        t_lectureCourbe<t_courbe> lu = lireCourbeDuType(type, p_stream, kPoint1, kPoint2, p_version);
        if (!lu) l.refuser("the depth curve: " + lu.erreur);
        // An old record is applied as it always was.
        bool active = true;
        std::int32_t modeModif = 0;  // between battens
        if (mode) {
          // The mode comes before the flag, the order in which ecrire_sur_stream writes them;
          // swapping one side would misread every record.
          modeModif = l.entier("the mode");
          active = l.booleen("the active flag");
        }
        // The constructor taking a finished curve is private, so std::make_unique cannot reach it
        // and a plain new is needed.
        return std::unique_ptr<t_modifContour>(
            new t_modifContour(p_parent, std::move(lu.courbe), active, modeModif));
      });
}

void t_modifContour::ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const {
  using namespace fourreau_flux;
  if (!modePresent(p_version)) {
    throw ErreurModifContour("an outline modification cannot be written for the version " + p_version.texte() +
                                 ", dated 23/06/2003 or earlier: its reader would leave its mode in the stream",
                             -1);
  }
  std::string o;
  ecrireEntier(o, static_cast<std::int32_t>(f_courbe->Gettype_courbe()));
  // The curve writes to a memory stream first. If it throws, p_stream has not received a partial
  // record.
  std::ostringstream courbe(std::ios::binary);
  f_courbe->ecrire_sur_stream(courbe, p_version);
  o += courbe.str();
  ecrireEntier(o, f_modeModifContour);
  ecrireBooleen(o, f_active);
  if (p_stream) p_stream.write(o.data(), static_cast<std::streamsize>(o.size()));
  // Catches both a stream that had already failed, for which the write was skipped, and a write
  // that failed just now.
  if (!p_stream) throw ErreurModifContour("outline modification write error", -1);
}

// ---- The list

t_liste_modifContour::t_liste_modifContour(const t_liste_modifContour& p_source) {
  f_modifs.reserve(p_source.f_modifs.size());
  for (const auto& m : p_source.f_modifs) f_modifs.push_back(m->get_copie());
}

t_liste_modifContour::~t_liste_modifContour() { vider(); }

void t_liste_modifContour::ajouter(std::unique_ptr<t_modifContour> p_modif) {
  if (!p_modif) throw std::invalid_argument("t_liste_modifContour::ajouter: no modification");
  f_modifs.push_back(std::move(p_modif));
}

void t_liste_modifContour::inserer(int p_index, std::unique_ptr<t_modifContour> p_modif) {
  if (p_index < 0) throw std::out_of_range("outline modification index out of range");
  if (!p_modif) throw std::invalid_argument("t_liste_modifContour::inserer: no modification");
  // An index past the end is not an error: with 3 modifications, index 7 appends at position 3.
  if (p_index >= Count()) {
    f_modifs.push_back(std::move(p_modif));
  } else {
    f_modifs.insert(f_modifs.begin() + p_index, std::move(p_modif));
  }
}

t_modifContour& t_liste_modifContour::GetModifContour(int p_index) {
  if (p_index < 0 || p_index >= Count()) throw std::out_of_range("outline modification index out of range");
  // The element is held by pointer, so this reference survives insertions and removals of other
  // modifications, until its own modification is removed.
  return *f_modifs[static_cast<std::size_t>(p_index)];
}

const t_modifContour& t_liste_modifContour::GetModifContour(int p_index) const {
  if (p_index < 0 || p_index >= Count()) throw std::out_of_range("outline modification index out of range");
  return *f_modifs[static_cast<std::size_t>(p_index)];
}

void t_liste_modifContour::invalider() {
  for (auto& m : f_modifs) m->invalider();
}

void t_liste_modifContour::supprimer(int p_indice) {
  if (p_indice < 0 || p_indice >= Count()) throw std::out_of_range("outline modification index out of range");
  // Later modifications move down by one: after removing index 1, the former index 2 answers to 1.
  f_modifs.erase(f_modifs.begin() + p_indice);
}

// Popping from the back fixes the order of destruction, which a plain clear of the vector would
// leave to the library.
void t_liste_modifContour::vider() {
  while (!f_modifs.empty()) f_modifs.pop_back();
}
