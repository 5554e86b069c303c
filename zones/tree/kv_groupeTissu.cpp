/*
 * Edits, searches and serialises an ordered list of fabric groups kept in one vector, where a
 * group's position is its index. Name searches ignore case, and the unique name is found by
 * repeating that search. Reading uses the version tag to decide whether there is a record and
 * whether its colour names are kept, then fills a new list; writing builds the whole record in
 * memory before touching the stream.
 */
#include "zones/tree/kv_groupeTissu.h"

#include "platform/files/TextCase.h"
#include "surface/blocks/kv_fourreauFlux.h"

#include <stdexcept>

// Appending leaves no gap: index 10 on a list of 2 stores the group at index 2, so the index
// passed is not always where it ends up.
void t_listeGroupTissu::SetGroupe(int p_index, const t_groupTissu& p_group) {
  if (p_index < 0) throw std::out_of_range("material group index " + std::to_string(p_index));
  if (p_index >= Count()) {
    f_groupes.push_back(p_group);
  } else {
    f_groupes[static_cast<std::size_t>(p_index)] = p_group;
  }
}

// Groups after the erased one move down by one, so indices held by a caller go stale.
void t_listeGroupTissu::supprimer(int p_indice) {
  if (p_indice < 0 || p_indice >= Count()) throw std::out_of_range("material group index " + std::to_string(p_indice));
  f_groupes.erase(f_groupes.begin() + p_indice);
}

// Names are compared untrimmed, unlike in IsEqual; of two groups with the same name only the first
// is found.
int t_listeGroupTissu::indexGroupe(const std::string& p_nomGroup) const {
  for (int i = 0; i < Count(); ++i) {
    if (SameTextNoCase(f_groupes[static_cast<std::size_t>(i)].nom, p_nomGroup)) return i;
  }
  return -1;
}

bool t_listeGroupTissu::IsEqual(int p_index, const t_groupTissu& p_group) const {
  if (p_index < 0 || p_index >= Count()) return false;
  const t_groupTissu& g = f_groupes[static_cast<std::size_t>(p_index)];
  const auto pareil = [](const std::string& a, const std::string& b) {
    return SameTextNoCase(trimmer(a), trimmer(b));
  };
  return pareil(g.nom, p_group.nom) && pareil(g.tissu, p_group.tissu) && pareil(g.nomCouleur, p_group.nomCouleur) &&
         g.couleur == p_group.couleur;
}

// With "Main_" taken, "Main" gives "Main__". Nothing is reserved: a second call before the group
// is added returns the same name.
std::string t_listeGroupTissu::TrouveNomGroupUnique(const std::string& p_root) const {
  std::string nom = p_root + "_";
  while (indexGroupe(nom) >= 0) nom += "_";
  return nom;
}

std::unique_ptr<t_listeGroupTissu> t_listeGroupTissu::LoadFromStream(std::istream& p_stream,
                                                                     const t_chaine8& p_version) {
  auto liste = std::make_unique<t_listeGroupTissu>();
  // Returns before any read, leaving the stream where it was.
  if (!lecture_bloc::present<ErreurGroupeTissu>(kDateGroupesTissu, p_version, "material groups")) return liste;
  const bool nomCouleur = lecture_bloc::present<ErreurGroupeTissu>(kDateNomCouleurGroupe, p_version, "material groups");
  lecture_bloc::lireEnregistrement<ErreurGroupeTissu>(
      p_stream, "Material group list", [&](lecture_bloc::t_lecteur<ErreurGroupeTissu>& l) {
        const int n = l.compte("the group count", kTailleGroupTissu);
        for (int i = 0; i < n; ++i) {
          t_groupTissu g;
          g.nom = l.chaine255("a group name");
          g.tissu = l.chaine255("a fabric name");
          // Read even when it is dropped, so that the colour integer after it is taken from the
          // right bytes.
          const std::string couleur = l.chaine255("a colour name");
          if (nomCouleur) g.nomCouleur = couleur;
          g.couleur = l.entier("a colour");
          liste->Ajouter(g);
        }
      });
  return liste;
}

void t_listeGroupTissu::ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& /*p_version*/) const {
  using namespace fourreau_flux;
  std::string o;
  ecrireEntier(o, Count());
  for (const t_groupTissu& g : f_groupes) {
    ecrireChaine255(o, g.nom);
    ecrireChaine255(o, g.tissu);
    ecrireChaine255(o, g.nomCouleur);
    ecrireEntier(o, g.couleur);
  }
  if (!p_stream) throw ErreurGroupeTissu("material groups write error: the stream is not writable", -1);
  p_stream.write(o.data(), static_cast<std::streamsize>(o.size()));
  if (!p_stream) throw ErreurGroupeTissu("material groups write error", -1);
}
