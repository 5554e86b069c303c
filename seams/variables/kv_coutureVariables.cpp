/*
 * Links a seam's settings to the variable names or formulas that drive them. A t_liaisonsCouture
 * copies the seam's settings and builds a table of pointers into those copies; the three public
 * operations walk that table to evaluate, list or rename. UpdateVariables and RenameVariable
 * change the copies and must call appliquer to bring them back to the seam, while FillVariableList
 * only reads. The table's order decides which binding is listed when two share a name.
 */
#include "seams/variables/kv_coutureVariables.h"

#include "platform/files/TextCase.h"
#include "settings/formulas/UnitFormulaEvaluator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// One binding: its text and the setting it drives (none for an end whose
// mode has no value to drive), with how that setting is measured.
struct t_liaison {
  // These pointers refer to the copies inside t_liaisonsCouture and own nothing. At most one of
  // reel, texte and quantite is set.
  std::string* nom = nullptr;
  float* reel = nullptr;
  std::string* texte = nullptr;
  std::int32_t* quantite = nullptr;
  t_TypeMesure type = TM_SANSUNITE;
  t_Unite unite = TU_NOUNIT;
  bool grandeUnite = false;

  bool pilote() const { return reel != nullptr || texte != nullptr || quantite != nullptr; }
};

// The seam's bound settings, copied out so that the same table serves
// reading and writing; appliquer writes them back.
class t_liaisonsCouture {
 public:
  explicit t_liaisonsCouture(const t_couture& p_couture)
      : d(p_couture.DispoContraintes()), recouvrement(p_couture.Getrecouvrement()), r(p_couture.reglages()) {
    liaisons.push_back({&r.f_VariableRecouvrement, &recouvrement, nullptr, nullptr, TM_LONGUEUR, TU_MM, false});
    // Each end is given the other end's angle: with modeP1 at 0 and AngleCstP2 true, VariablePosP1
    // drives AngleP2.
    liaisons.push_back(position(d.VariablePosP1, d.modeP1, d.AngleCstP2, d.longDevToP1, d.ratioP1, d.AngleP2));
    liaisons.push_back(position(d.VariablePosP2, d.modeP2, d.AngleCstP1, d.longDevToP2, d.ratioP2, d.AngleP1));
    liaisons.push_back({&r.f_PrintedTextCustomVariable, nullptr, &r.f_PrintedTextCustom, nullptr, TM_TEXT,
                        TU_NOUNIT, false});
    for (auto [nom, valeur] : {std::pair{&r.f_CutAwayABVariable, &r.f_CutAwayAB},
                               std::pair{&r.f_CutAwayBCVariable, &r.f_CutAwayBC},
                               std::pair{&r.f_CutAwayADVariable, &r.f_CutAwayAD},
                               std::pair{&r.f_CutAwayDCVariable, &r.f_CutAwayDC}}) {
      liaisons.push_back({nom, valeur, nullptr, nullptr, TM_LONGUEUR, TU_MM, false});
    }
    liaisons.push_back({&r.f_InternalPatchQuantityVariable, nullptr, nullptr, &r.f_InternalPatchQuantity,
                        TM_SANSUNITE, TU_NOUNIT, false});
  }
  // The table points into this object.
  t_liaisonsCouture(const t_liaisonsCouture&) = delete;
  t_liaisonsCouture& operator=(const t_liaisonsCouture&) = delete;

  void appliquer(t_couture& p_couture) const {
    // Writes the three copies back whole, so a change made to the seam after the table was built
    // would be lost.
    p_couture.SetDispoContraintesSansMAJPosition(d);
    p_couture.Setrecouvrement(recouvrement);
    p_couture.reglages() = r;
  }

  std::vector<t_liaison> liaisons;

 private:
  // The binding of an end's position value (p_angleAutre: the other end's
  // fixed angle).
  static t_liaison position(std::string& p_nom, int p_mode, bool p_angleCstAutre, float& p_longDevTo,
                            float& p_ratio, float& p_angleAutre) {
    switch (p_mode) {
      case 1:
      case 2:
        return {&p_nom, &p_longDevTo, nullptr, nullptr, TM_LONGUEUR, TU_M, true};
      case 0:
        if (p_angleCstAutre) return {&p_nom, &p_angleAutre, nullptr, nullptr, TM_ANGLE, TU_RADIAN, false};
        [[fallthrough]];
      case 5:
      case 6:
      case 7:
      case 8:
      case 9:
      case 10:
      case 11:
      case 12:
        return {&p_nom, &p_ratio, nullptr, nullptr, TM_SANSUNITE, TU_PERCENT, false};
      default:
        return {&p_nom};
    }
  }

  t_dispoContraintes d;
  float recouvrement;
  t_reglagesCouture r;
};

}  // namespace

bool arrondiEntier(float p_valeur, std::int32_t& p_entier) {
  // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  const double q = std::nearbyint(static_cast<double>(p_valeur));
  // Compared as doubles, which hold both limits exactly; as a float the upper one would round up
  // to 2147483648 and let that value through to an overflowing cast. NaN fails both comparisons,
  // hence the negated test.
  if (!(q >= std::numeric_limits<std::int32_t>::min() && q <= std::numeric_limits<std::int32_t>::max())) return false;
  p_entier = static_cast<std::int32_t>(q);
  return true;
}

void UpdateVariables(t_couture& p_couture, const std::vector<std::string>& p_variableList,
                     const t_liste_reels& p_variableValues, const std::vector<std::string>& p_variableValuesText) {
  t_liaisonsCouture table(p_couture);
  for (const t_liaison& l : table.liaisons) {
    if (!l.pilote()) continue;
    std::string texte;
    float valeur = 0.0f;
    if (!EvaluerParametre(*l.nom, p_variableList, p_variableValues, texte, valeur, p_variableValuesText)) continue;
    if (l.texte != nullptr) {
      *l.texte = texte;
      continue;
    }
    // A formula dividing by zero gives no value to drive a seam with.
    if (!std::isfinite(valeur)) continue;
    if (l.reel != nullptr) *l.reel = valeur;
    // The result can be ignored because a refused value leaves the quantity as it was.
    if (l.quantite != nullptr) arrondiEntier(valeur, *l.quantite);
  }
  table.appliquer(p_couture);
}

void FillVariableList(const t_couture& p_couture, std::vector<std::string>& p_variableList,
                      t_liste_reels& p_defaultValues, std::vector<std::string>& p_defaultValuesText,
                      std::vector<t_TypeMesure>& p_typeMesureList, std::vector<t_Unite>& p_uniteMesureList,
                      t_liste_Boolean& p_UseLargeUnitList) {
  const t_liaisonsCouture table(p_couture);
  for (const t_liaison& l : table.liaisons) {
    if (l.nom->empty() || !l.pilote()) continue;
    // The list also holds names added earlier in this loop, so two bindings with the same text
    // give one entry, with the value and unit of the first.
    const bool dejaListee = std::any_of(p_variableList.begin(), p_variableList.end(),
                                        [&](const std::string& nom) { return SameTextNoCase(nom, *l.nom); });
    if (dejaListee) continue;
    p_variableList.push_back(*l.nom);
    // A text binding keeps 0 here and a numeric one gets an empty text, so that the six lists grow
    // together and one index serves them all.
    float valeur = 0.0f;
    if (l.reel != nullptr) valeur = *l.reel;
    if (l.quantite != nullptr) valeur = static_cast<float>(*l.quantite);
    p_defaultValues.Ajouter(valeur);
    p_defaultValuesText.push_back(l.texte != nullptr ? *l.texte : std::string());
    p_typeMesureList.push_back(l.type);
    p_uniteMesureList.push_back(l.unite);
    p_UseLargeUnitList.ajouter(l.grandeUnite);
  }
}

void RenameVariable(t_couture& p_couture, const std::string& p_oldName, const std::string& p_newName) {
  t_liaisonsCouture table(p_couture);
  // Unlike the two other operations, this one also visits bindings that drive nothing, so a name
  // kept by an end in mode 3 follows the renaming and is still right if the mode changes.
  for (const t_liaison& l : table.liaisons) {
    std::string renomme;
    RenommerVariableDansFormule(*l.nom, p_oldName, p_newName, renomme);
    *l.nom = renomme;
  }
  table.appliquer(p_couture);
}
