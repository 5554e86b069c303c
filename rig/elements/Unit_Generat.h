#pragma once
// The generated surface (GENERAT): section outlines read from point files,
// each standing in its own frame along a generatrix polyline read from the
// element's point file, with triangle strips between consecutive sections.

#include "scene/elements/kv_Elements_3D.h"
#include "scene/elements/kv_compiDecla.h"
#include "scene/objects/kv_objetsBase.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// "sections=(name, scale)(name, scale)..." over lines ending with "/";
// "chemin" is the folder of the point files (as the reader stores it:
// upper case, "\" separators).
class t_pGenerat : public t_pElt {
 public:
  t_pGenerat() = default;
  t_pGenerat(const t_pGenerat& p_pElt) = default;
  void copie(const t_pElt& p_pElt) override;
  std::unique_ptr<t_pElt> get_copy() const override;
  // The common keys, then "sections": a name (upper-cased) and a scale
  // from each "(" of the line.
  bool LireParamValueFromLigneFichierDES(t_parametre p_param, std::string& p_ligne, bool& p_suiteSaisie) override;
  // The nodes and facets the element builds when each of its files gives
  // the most points it reads.
  std::int64_t borneMaillage() const;

  std::vector<std::string> f_listeRefSections;
  std::vector<float> f_listeEchelles;
  std::string chemin;
};

class t_Generat : public t_elementAvecRecord<t_pGenerat, t_3dFilaire> {
 public:
  // Points read from one generatrix or section file.
  static constexpr std::size_t kPointsParFichier = 500;

  explicit t_Generat(std::unique_ptr<t_pGenerat> p_pGenerat);
  t_Generat(const t_Generat& p_elt) = default;

  std::unique_ptr<t_element3D> get_copy() const override;
  // "[GENERAT", the common lines, "chemin=", placement, "sections=" (when
  // there are sections), "dossier=(", "distorsion=(", "]".
  void Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) override;
  // The generatrix from "<chemin>/<name without extension>.3DP", section i
  // from "<chemin>/<section name>.3DP" at generatrix point i + 1, each file
  // found without regard to case in the folder, else in the file-system
  // root ("chemin" is kept). A missing generatrix builds nothing; a missing
  // section ends the strips from there on. Sections past the generatrix's
  // point count minus two are left out: their frame has no point ahead.
  void CalculerMaillage() override;
};
