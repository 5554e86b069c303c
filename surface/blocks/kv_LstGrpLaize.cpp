#include "surface/blocks/kv_LstGrpLaize.h"

#include "geometry/text/LecteurBloc.h"
#include "geometry/text/TextTools.h"
#include "platform/files/Codepage.h"
#include "surface/blocks/kv_fourreauFlux.h"

namespace {

// The block's refusals carry no byte of their own: the message names it.
struct t_refusGroupes : ErreurGroupesLaize {
  t_refusGroupes(const std::string& p_message, std::int64_t) : ErreurGroupesLaize(p_message) {}
};

}  // namespace

t_liste_GroupeLaize t_liste_GroupeLaize::LoadFromStream(std::istream& p_stream, const t_chaine8& p_version) {
  t_liste_GroupeLaize liste;
  liste.Lire_stream(p_stream, p_version);
  return liste;
}

t_GroupeLaize t_liste_GroupeLaize::GetGroupeLaize(int p_index) const {
  if (p_index < 0 || p_index >= Count()) throw std::out_of_range("panel group index out of range");
  return f_groupes[static_cast<std::size_t>(p_index)];
}

void t_liste_GroupeLaize::SetGroupeLaize(int p_index, const std::string& p_nom) {
  if (p_index < 0) throw std::out_of_range("panel group index out of range");
  if (p_index < Count()) {
    f_groupes[static_cast<std::size_t>(p_index)].nom = p_nom;
  } else {
    f_groupes.push_back({p_nom});
  }
}

void t_liste_GroupeLaize::supprimer_element(int p_indice) {
  if (p_indice < 0 || p_indice >= Count()) throw std::out_of_range("panel group index out of range");
  f_groupes.erase(f_groupes.begin() + p_indice);
}

void t_liste_GroupeLaize::vider() {
  while (!f_groupes.empty()) f_groupes.pop_back();
}

void t_liste_GroupeLaize::Lire_stream(std::istream& p_stream, const t_chaine8& p_version) {
  bool present = false;
  try {
    present = dateVersionAnterieure(kDateGroupesLaize, p_version.texte());
  } catch (const ErreurConversion&) {
    // The tag comes from the file: a damaged one refuses the block like any other damage.
    throw ErreurGroupesLaize("panel groups: the version tag \"" + p_version.texte() + "\" is not a date");
  }
  if (!present) return;
  lecture_bloc::t_lecteur<t_refusGroupes> lecteur(p_stream,
                                                  lecture_bloc::t_entete{"Panel group block unreadable", true});
  try {
    const std::int32_t nombre = lecteur.compte("the count", 4);
    std::vector<t_GroupeLaize> lus;
    lus.reserve(static_cast<std::size_t>(nombre));
    for (std::int32_t i = 0; i < nombre; ++i) {
      const std::int32_t longueur = lecteur.compte("a name length", 2);
      const std::string unites = lecteur.octets(2 * static_cast<std::int64_t>(longueur), "a name");
      lus.push_back({utf16LEToUtf8(unites)});
    }
    f_groupes = std::move(lus);
  } catch (const ErreurGroupesLaize&) {
    lecteur.revenir();
    throw;
  }
}

void t_liste_GroupeLaize::ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& /*p_version*/) const {
  std::string bloc;
  fourreau_flux::ecrireEntier(bloc, Count());
  for (const t_GroupeLaize& g : f_groupes) {
    if (!fourreau_flux::ecrireNomUtf16(bloc, g.nom)) throw ErreurGroupesLaize("a panel group name is too long to save");
  }
  p_stream.write(bloc.data(), static_cast<std::streamsize>(bloc.size()));
  if (!p_stream) throw ErreurGroupesLaize("the panel group block could not be written");
}
