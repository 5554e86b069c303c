/*
 * Keeps an ordered list of panel names and numbers in a vector and moves it to and from a binary
 * record. Lire_stream decides from the version tag whether there is a record, reads it whole into
 * a separate vector and only then replaces the list. ecrire_sur_stream builds the whole record in
 * a string before it touches the stream. Both must keep the same field order, since the record
 * carries no field tags.
 */
#include "seams/plan/kv_InfopanneauxOld.h"

#include "geometry/text/TextTools.h"
#include "platform/files/Codepage.h"
#include "surface/blocks/kv_fourreauFlux.h"

namespace {

using t_lecteur = lecture_bloc::t_lecteur<ErreurInfopanneauxOld>;
using fourreau_flux::ecrireEntier;
using fourreau_flux::ecrireNomUtf16;

// The smallest entry: a name length and the two integers.
constexpr std::int64_t kTailleEntreeMin = 12;

std::string lireNom(t_lecteur& p_lecteur) {
  // The length counts UTF-16 units of 2 bytes each; one that the remaining bytes cannot hold is
  // refused before the reserve below.
  const std::int32_t n = p_lecteur.compte("a name length", 2);
  std::string unites;
  unites.reserve(2 * static_cast<std::size_t>(n));
  // Counted in 64 bits because 2 * n no longer fits an Int32 once n reaches 1073741824.
  for (std::int64_t i = 0; i < 2 * static_cast<std::int64_t>(n); ++i) {
    unites.push_back(static_cast<char>(p_lecteur.octet("a name")));
  }
  return utf16LEToUtf8(unites);
}

}  // namespace

t_infoPanneauOld t_liste_InfopanneauxOld::GetInfo(int p_indice) const {
  if (p_indice < 0 || p_indice >= Count()) return {};
  return f_infos[static_cast<std::size_t>(p_indice)];
}

void t_liste_InfopanneauxOld::Ajouter_element(std::int32_t p_num, std::int32_t p_idGroup,
                                              const std::string& p_name) {
  f_infos.push_back({p_name, p_num, p_idGroup});
}

void t_liste_InfopanneauxOld::Inserer_element(int p_indice, std::int32_t p_num, std::int32_t p_idGroup,
                                              const std::string& p_name) {
  if (p_indice < 0) throw std::out_of_range("panel identity index out of range");
  // With 3 entries, index 1 inserts before the second, while 3 and 10 both append.
  const auto ici = p_indice >= Count() ? f_infos.end() : f_infos.begin() + p_indice;
  f_infos.insert(ici, {p_name, p_num, p_idGroup});
}

void t_liste_InfopanneauxOld::supprimer_element(int p_indice) {
  if (p_indice < 0 || p_indice >= Count()) throw std::out_of_range("panel identity index out of range");
  f_infos.erase(f_infos.begin() + p_indice);
}

void t_liste_InfopanneauxOld::Lire_stream(std::istream& p_stream, const t_chaine8& p_version) {
  bool present = false;
  // Settled before the reader exists, so a bad tag or an absent record takes nothing from the
  // stream.
  try {
    present = dateVersionAnterieure(kDateInfopanneauxOld, p_version.texte());
  } catch (const ErreurConversion&) {
    throw ErreurInfopanneauxOld("panel identities: the version tag \"" + p_version.texte() + "\" is not a date", -1);
  }
  if (!present) return;
  t_lecteur lecteur(p_stream, "panel identities");
  try {
    const std::int32_t nombre = lecteur.compte("the count", kTailleEntreeMin);
    std::vector<t_infoPanneauOld> lues;
    lues.reserve(static_cast<std::size_t>(nombre));
    for (std::int32_t i = 0; i < nombre; ++i) {
      t_infoPanneauOld info;
      info.name = lireNom(lecteur);
      info.numero = lecteur.entier("a panel number");
      info.idGroup = lecteur.entier("a group number");
      lues.push_back(std::move(info));
    }
    f_infos = std::move(lues);
  } catch (const ErreurInfopanneauxOld&) {
    lecteur.revenir();
    throw;
  }
}

void t_liste_InfopanneauxOld::ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& /*p_version*/) const {
  std::string octets;
  // One entry named A1 makes a record of 20 bytes: 4 for the count, 4 for the length 2, 4 for the
  // name and 4 for each integer.
  ecrireEntier(octets, Count());
  for (const t_infoPanneauOld& info : f_infos) {
    if (!ecrireNomUtf16(octets, info.name)) throw ErreurInfopanneauxOld("a panel name is too long to save", -1);
    ecrireEntier(octets, info.numero);
    ecrireEntier(octets, info.idGroup);
  }
  p_stream.write(octets.data(), static_cast<std::streamsize>(octets.size()));
  if (!p_stream) throw ErreurInfopanneauxOld("the panel identities could not be written", -1);
}
