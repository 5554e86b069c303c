/*
 * Creates, copies, reads and writes a pair of guide seams with the number of seams to lay between
 * them, and keeps such groups in an ordered list that owns them. New guides start straight between
 * the two crossings, while stored ones go through the plain seam reader. Reading and writing take
 * the first guide, the second guide and the count in that same order, so one side cannot change
 * without the other. A refusal met while reading is thrown up to the group's loadfromStream, which
 * turns it into a result.
 */
#include "seams/lists/kv_couture3DL.h"

#include "geometry/vectors/VectorMath.h"
#include "surface/blocks/kv_fourreauFlux.h"

#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// Curve kind of every guide: a polar spline.
constexpr int kCourbeSpolaire = 3;

std::unique_ptr<t_couture> nouveauGuide(t_interfaceNoeudZone* p_parent, const t_res_idpoly& p_res_idpoly,
                                        bool p_ContourNonFlatZone) {
  auto guide = std::make_unique<t_couture>(p_parent, p_res_idpoly, 0.0f, kCourbeSpolaire, t_dispoContraintes{},
                                           false, p_ContourNonFlatZone, false, 0);
  // A straight guide to start with: the middle pole halfway between the ends,
  // then a pole added at the active point, where the user drags the guide.
  t_courbe& courbe = guide->courbe();
  // Poles 0 and 2 are the ends only while the curve has its three starting poles, so they are
  // read, and pole 1 placed, before diviser adds another. Ends at (0, 2) and (4, 6) put pole 1 at
  // (2, 4).
  t_vect2 debut;
  t_vect2 fin;
  courbe.Posi_PointControle(0, debut);
  courbe.Posi_PointControle(2, fin);
  courbe.Depl_PointControle(1, milieu2d(debut, fin));
  courbe.diviser(courbe.temps_actif());
  // The poles were changed directly on the curve, so the seam has to be told that its shape is no
  // longer the one it was built with.
  guide->invalider();
  return guide;
}

using t_lecteur3DL = lecture_bloc::t_lecteur<ErreurLectureCouture>;

// One guide of the record; a refusal is the group's, at the byte of the
// group where the guide's reader stopped.
std::unique_ptr<t_couture> lireGuide(t_lecteur3DL& p_lecteur, t_interfaceNoeudZone* p_parent, std::istream& p_stream,
                                     const t_chaine8& p_version, bool p_ContourNonFlatZone, const char* p_quel) {
  const std::int64_t debut = p_lecteur.position();
  t_lectureCouture lue = t_couture::loadfromStream(p_parent, p_stream, p_version, p_ContourNonFlatZone, false, 0);
  if (lue) return std::move(lue.couture);
  // The guide's reader counts from its own first byte, so the group's offset is added: a guide
  // starting at byte 120 and refused at its byte 35 is reported at 155. An unknown position on
  // either side gives -1.
  const std::int64_t position = debut >= 0 && lue.position >= 0 ? debut + lue.position : -1;
  throw ErreurLectureCouture(std::string("3DL group record: ") + p_quel + " guide refused: " + lue.description, position);
}

}  // namespace

t_couture3DL::t_couture3DL(t_interfaceNoeudZone* p_parent, const t_res_idpoly& p_res_idpoly, int /*p_type_courbe*/,
                           bool p_ContourNonFlatZone)
    : f_couture1(nouveauGuide(p_parent, p_res_idpoly, p_ContourNonFlatZone)),
      f_couture2(nouveauGuide(p_parent, p_res_idpoly, p_ContourNonFlatZone)) {}

t_couture3DL::t_couture3DL(std::unique_ptr<t_couture> p_couture1, std::unique_ptr<t_couture> p_couture2,
                           int p_NbCouturesEntre)
    : f_couture1(std::move(p_couture1)), f_couture2(std::move(p_couture2)), f_NbCouturesEntre(p_NbCouturesEntre) {
  // The members are tested, not the parameters, which the initialisers have already emptied. The
  // copy, the writer and the accessors dereference both guides without a test and rely on this
  // check.
  if (!f_couture1 || !f_couture2) throw std::invalid_argument("A 3DL group needs both its guide seams");
}

t_couture3DL::t_couture3DL(const t_couture3DL& p_couture3DL)
    : f_couture1(p_couture3DL.f_couture1->get_copie()),
      f_couture2(p_couture3DL.f_couture2->get_copie()),
      f_NbCouturesEntre(p_couture3DL.f_NbCouturesEntre) {}

void t_couture3DL::reconstruire(t_contour_zone& p_zone) {
  f_couture1->reconstruire(p_zone);
  f_couture2->reconstruire(p_zone);
}

t_lectureCouture3DL t_couture3DL::loadfromStream(t_interfaceNoeudZone* p_parent, std::istream& p_stream,
                                                 const t_chaine8& p_version, bool p_ContourNonFlatZone) {
  // A missing zone is the caller's mistake, not a bad record, so it throws before the stream is
  // touched.
  if (p_parent == nullptr) throw std::invalid_argument("A 3DL group record is read for a zone");
  t_lecteur3DL l(p_stream, "3DL group record");
  t_lectureCouture3DL r;
  try {
    auto guide1 = lireGuide(l, p_parent, p_stream, p_version, p_ContourNonFlatZone, "first");
    auto guide2 = lireGuide(l, p_parent, p_stream, p_version, p_ContourNonFlatZone, "second");
    const std::int32_t nb = l.entier("count of seams between the guides");
    // A count of 1000 is accepted and 1001 refused, before the group is built.
    if (nb > kNbCouturesEntreMax) {
      l.refuserChamp(std::to_string(nb) + " seams between the guides are more than the " +
                     std::to_string(kNbCouturesEntreMax) + " a sail holds");
    }
    r.couture3DL = std::make_unique<t_couture3DL>(std::move(guide1), std::move(guide2), nb);
  } catch (const ErreurLectureCouture& e) {
    // Guides read before the refusal were local to the try block and are already freed here.
    // Exceptions of other types are not caught and go on to the caller.
    l.revenir();
    r.refuser(e.position, e.what());
  }
  return r;
}

void t_couture3DL::ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) {
  // Gathered first: a guide refused leaves nothing half written.
  std::ostringstream guides;
  f_couture1->ecrire_sur_stream(guides, p_version);
  f_couture2->ecrire_sur_stream(guides, p_version);
  std::string octets = std::move(guides).str();
  // The count goes into the same buffer behind the guides, so the whole record leaves in a single
  // write.
  fourreau_flux::ecrireEntier(octets, f_NbCouturesEntre);
  p_stream.write(octets.data(), static_cast<std::streamsize>(octets.size()));
  if (!p_stream) throw ErreurEcritureCouture("3DL group record: stream write error");
}

t_liste_coutures3DL::t_liste_coutures3DL(const t_liste_coutures3DL& p_liste_coutures3DL) {
  f_groupes.reserve(p_liste_coutures3DL.f_groupes.size());
  for (const auto& g : p_liste_coutures3DL.f_groupes) f_groupes.push_back(std::make_unique<t_couture3DL>(*g));
}

void t_liste_coutures3DL::verifier(int p_index) const {
  if (p_index < 0 || p_index >= Count()) {
    throw std::out_of_range("3DL group index " + std::to_string(p_index) + " outside a list of " +
                            std::to_string(Count()));
  }
}

t_couture3DL& t_liste_coutures3DL::GetCouture3DL(int p_index) const {
  verifier(p_index);
  return *f_groupes[static_cast<std::size_t>(p_index)];
}

void t_liste_coutures3DL::ajouter(std::unique_ptr<t_couture3DL> p_couture3DL) {
  // Keeping null out here lets the copy and reconstruire dereference each group unchecked.
  if (!p_couture3DL) throw std::invalid_argument("A 3DL group list cannot hold a null group");
  f_groupes.push_back(std::move(p_couture3DL));
}

// The pointer handed back by extraire is dropped at once, which frees the group after it has left
// the list.
void t_liste_coutures3DL::Supprimer(int p_indice) { extraire(p_indice); }

std::unique_ptr<t_couture3DL> t_liste_coutures3DL::extraire(int p_indice) {
  verifier(p_indice);
  // Moved out first, so that erase destroys only an empty pointer. Taking index 1 out of three
  // groups brings the third from index 2 down to 1.
  auto groupe = std::move(f_groupes[static_cast<std::size_t>(p_indice)]);
  f_groupes.erase(f_groupes.begin() + p_indice);
  return groupe;
}

int t_liste_coutures3DL::indice(const t_couture3DL* p_couture3DL) const {
  for (int i = 0; i < Count(); ++i) {
    // Groups are compared by address, so an identical copy is not found.
    if (f_groupes[static_cast<std::size_t>(i)].get() == p_couture3DL) return i;
  }
  return -1;
}

void t_liste_coutures3DL::vider() {
  while (!f_groupes.empty()) f_groupes.pop_back();
}

void t_liste_coutures3DL::reconstruire(t_contour_zone& p_zone) {
  for (auto& g : f_groupes) g->reconstruire(p_zone);
}
