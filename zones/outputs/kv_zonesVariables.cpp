/*
 * Lists, renames and evaluates the variables bound to a zone tree, all three through the one walk
 * in pourChaqueLiaison. That walk hands seams to one callback, which forwards to the seam overload
 * of the same name, and block bindings to another. The block bindings come from the table built by
 * liaisons, whose pointers lead into the block itself, so a callback's writes change the block
 * directly.
 */
#include "zones/outputs/kv_zonesVariables.h"

#include "platform/files/TextCase.h"
#include "seams/variables/kv_coutureVariables.h"
#include "settings/formulas/UnitFormulaEvaluator.h"
#include "zones/tree/kv_parcoursArbre.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// One binding of a block: its text and the value it drives, real or count.
struct t_liaisonBloc {
  std::string* nom;
  // Exactly one of reel and entier is set, and the callbacks test which. Both point into the
  // block, so a binding must not outlive it.
  float* reel;
  std::int32_t* entier;
  t_TypeMesure type;
  t_Unite unite;
  bool grandeUnite;
};

std::vector<t_liaisonBloc> liaisons(T_BlocScriptDecoupe& b) {
  const int t = static_cast<int>(b.f_typeDecoupe);
  // The offset's measure follows the cutting kind, read afresh on each call: kind 9 gives
  // millimetres, kind 5 degrees.
  const bool decalageLongueur = t < 4 || (t >= 8 && t <= 11);
  return {
      {&b.f_VariableRecouvrement, &b.f_recouvrement, nullptr, TM_LONGUEUR, TU_MM, false},
      {&b.f_VariableDecallage, &b.f_decallage, nullptr, decalageLongueur ? TM_LONGUEUR : TM_ANGLE,
       decalageLongueur ? TU_MM : TU_DEGRE, false},
      {&b.f_VariableDecallageAngulaireEntreCoutures, &b.f_decallageAngulaireEntreCoutures, nullptr, TM_ANGLE,
       TU_DEGRE, false},
      {&b.f_VariableLargeurPanneau, &b.f_largeurPanneau, nullptr, TM_LONGUEUR, TU_M, true},
      {&b.f_VariableNPanneau, nullptr, &b.f_nombrePanneauDansZone, TM_SANSUNITE, TU_NOUNIT, false},
      {&b.f_VariableDivisionEdge, nullptr, &b.f_nombreDivisionEdge, TM_SANSUNITE, TU_NOUNIT, false},
      {&b.f_VariableQtyDecoupe, nullptr, &b.f_QtyDecoupe, TM_SANSUNITE, TU_NOUNIT, false},
      {&b.f_VariableVerticalOffset, &b.f_CenterVerticalOffset, nullptr, TM_LONGUEUR, TU_MM, false},
      {&b.f_VariableHorizontalOffset, &b.f_CenterHorizontalOffset, nullptr, TM_LONGUEUR, TU_MM, false},
  };
}

// The seams of a zone that carry bindings, in walk order: its seams, its
// patch seams, then its zone seam (after the blocks).
template <class F>
void pourChaqueCouture(t_arbre_zones& z, F&& f) {
  for (int i = 0; i < z.NbCoutures(); ++i) f(z.GetCouture(i));
  for (int i = 0; i < z.NbPatchesInternes(); ++i) f(z.GetPatchInterne(i));
}

template <class FCouture, class FBloc>
void pourChaqueLiaison(t_arbre_zones& p_zone, FCouture&& p_couture, FBloc&& p_bloc) {
  // The order matters to FillVariableList, which keeps the first binding of a name; moving a step
  // can change which value and unit are listed.
  parcourirArbre(p_zone, [&](t_arbre_zones& z) {
    // The callback is passed on without being forwarded, since it is called again for later zones.
    pourChaqueCouture(z, p_couture);
    T_ScriptDecoupe& script = z.scriptDecoupe();
    for (int k = 0; k < script.Count(); ++k) {
      for (const t_liaisonBloc& l : liaisons(*script.GetBloc(k))) p_bloc(l);
    }
    if (z.estDivisee()) p_couture(*z.couture_fille());
  });
}

}  // namespace

void FillVariableList(t_arbre_zones& p_zone, std::vector<std::string>& p_variableList,
                      t_liste_reels& p_defaultValues, std::vector<std::string>& p_defaultValuesText,
                      std::vector<t_TypeMesure>& p_typeMesureList, std::vector<t_Unite>& p_uniteMesureList,
                      t_liste_Boolean& p_UseLargeUnitList) {
  pourChaqueLiaison(
      p_zone,
      [&](t_couture& c) {
        // Chosen by the argument type: this is the overload for a seam, not a recursive call.
        FillVariableList(c, p_variableList, p_defaultValues, p_defaultValuesText, p_typeMesureList,
                         p_uniteMesureList, p_UseLargeUnitList);
      },
      [&](const t_liaisonBloc& l) {
        if (l.nom->empty()) return;
        // Compares with everything listed so far, seam variables and the caller's own entries
        // included. If one block binds "Lap" at 10 and a later one "LAP" at 12, only "Lap" with 10
        // is listed.
        const bool dejaListee = std::any_of(p_variableList.begin(), p_variableList.end(),
                                            [&](const std::string& nom) { return SameTextNoCase(nom, *l.nom); });
        if (dejaListee) return;
        // From here each of the six lists gets exactly one entry; skipping one would shift every
        // later variable. A formula is listed under its whole text.
        p_variableList.push_back(*l.nom);
        p_defaultValues.Ajouter(l.reel != nullptr ? *l.reel : static_cast<float>(*l.entier));
        p_defaultValuesText.emplace_back();
        p_typeMesureList.push_back(l.type);
        p_uniteMesureList.push_back(l.unite);
        p_UseLargeUnitList.ajouter(l.grandeUnite);
      });
}

void RenameVariable(t_arbre_zones& p_zone, const std::string& p_oldName, const std::string& p_newName) {
  pourChaqueLiaison(
      p_zone, [&](t_couture& c) { RenameVariable(c, p_oldName, p_newName); },
      [&](const t_liaisonBloc& l) {
        // The result goes to a separate string so that the text being read isn't overwritten
        // midway. It then replaces the binding unconditionally, so it must hold the full text even
        // when nothing was renamed.
        std::string renomme;
        RenommerVariableDansFormule(*l.nom, p_oldName, p_newName, renomme);
        *l.nom = renomme;
      });
}

void UpdateVariables(t_arbre_zones& p_zone, const std::vector<std::string>& p_variableList,
                     const t_liste_reels& p_variableValues, const std::vector<std::string>& p_variableValuesText) {
  pourChaqueLiaison(
      p_zone, [&](t_couture& c) { UpdateVariables(c, p_variableList, p_variableValues, p_variableValuesText); },
      [&](const t_liaisonBloc& l) {
        std::string texte;
        float valeur = 0.0f;
        // Evaluation reads only the caller's lists, never the fields being set, so the order of
        // the block bindings doesn't affect their results.
        if (!EvaluerParametre(*l.nom, p_variableList, p_variableValues, texte, valeur, p_variableValuesText)) return;
        // A formula dividing by zero, or a count beyond the integers, drives
        // nothing: the field keeps its value.
        if (!std::isfinite(valeur)) return;
        if (l.reel != nullptr) *l.reel = valeur;
        // Rounds to the nearest integer, halves to even: 2.5 gives 2 and 3.5 gives 4.
        if (l.entier != nullptr) arrondiEntier(valeur, *l.entier);
      });
}
