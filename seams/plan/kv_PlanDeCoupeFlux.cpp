// The cutting-plan record: the payload of the plan's sail-file block.
#include "seams/plan/kv_PlanDeCoupe.h"

#include "geometry/text/TextTools.h"
#include "surface/blocks/LecteurBloc.h"

namespace {

// The flag is present when the version is later than its gate; a tag that
// is not a date is damage like any other.
bool drapeauPresent(const t_chaine8& p_version) {
  try {
    return dateVersionAnterieure(kDateUseOutlineWithNegatives, p_version.texte());
  } catch (const ErreurConversion&) {
    throw ErreurBlocPlanDeCoupe("cutting plan: the version tag \"" + p_version.texte() + "\" is not a date", -1);
  }
}

// Puts a seekable stream back where the record started.
void revenir(std::istream& p_stream, std::streampos p_debut) {
  if (p_debut == std::streampos(-1)) return;
  p_stream.clear();
  p_stream.seekg(p_debut);
}

}  // namespace

std::unique_ptr<t_plan_de_coupe> t_plan_de_coupe::LoadFromStream(t_interfaceVoile* p_parent, int p_type,
                                                                 std::istream& p_stream, const t_chaine8& p_version,
                                                                 t_interfaceFabriqueArbreZones& p_fabrique) {
  auto plan = std::make_unique<t_plan_de_coupe>(p_parent, p_type, p_fabrique);
  plan->lireEnregistrement(p_stream, p_version);
  return plan;
}

void t_plan_de_coupe::lireEnregistrement(std::istream& p_stream, const t_chaine8& p_version) {
  const std::streampos debut = p_stream.tellg();
  try {
    if (drapeauPresent(p_version)) {
      lecture_bloc::t_lecteur<ErreurBlocPlanDeCoupe> lecteur(p_stream, "cutting plan");
      f_useOutlineWithNegatives = lecteur.booleen("useOutlineWithNegatives");
      // The root was made on the outline with negatives: the tree is read
      // over the outline it was saved on.
      if (!f_useOutlineWithNegatives) reconstruire();
    }
    f_arbre_zones->Lire_Stream(p_stream, p_version, nullptr);
    const std::streampos debutIdentites = p_stream.tellg();
    try {
      f_liste_infoPanneauxOld.Lire_stream(p_stream, p_version);
    } catch (const ErreurInfopanneauxOld& e) {
      const bool connue = e.position >= 0 && debut != std::streampos(-1) && debutIdentites != std::streampos(-1);
      throw ErreurBlocPlanDeCoupe(std::string("cutting plan: ") + e.what(),
                                  connue ? static_cast<std::int64_t>(debutIdentites - debut) + e.position : -1);
    }
  } catch (...) {
    revenir(p_stream, debut);
    throw;
  }
}

void t_plan_de_coupe::ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const {
  if (drapeauPresent(p_version)) p_stream.put(f_useOutlineWithNegatives ? '\1' : '\0');
  f_arbre_zones->ecrire_sur_stream(p_stream, p_version);
  try {
    f_liste_infoPanneauxOld.ecrire_sur_stream(p_stream, p_version);
  } catch (const ErreurInfopanneauxOld& e) {
    throw ErreurBlocPlanDeCoupe(std::string("cutting plan: ") + e.what(), -1);
  }
  if (!p_stream) throw ErreurBlocPlanDeCoupe("the cutting plan could not be written", -1);
}
