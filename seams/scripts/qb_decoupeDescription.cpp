// A block's validation, comparison and one-line description.
#include "seams/scripts/qb_decoupe.h"

#include "geometry/text/TextTools.h"

#include <array>
#include <cmath>
#include <string_view>
#include <tuple>

namespace {

// Indexed by the byte of the kind, so the order must follow T_TypeDecoupe: byte 28, TD_Custom,
// finds "Custom". A label too many does not compile, but one too few leaves an empty last entry
// without any error.
constexpr std::array<std::string_view, kNbTypesDecoupe> kLibellesTypes = {
    "Radial org Bottom,Left",     "Radial org Bottom,Right",    "Radial org Top,Left",
    "Radial org Top,Right",       "Vertical Left>Right",        "Horizontal Top>Bottom",
    "Vertical Right>Left",        "Horizontal Bottom>Top",      "Pat Rd org Bottom,Left",
    "Pat Rd org Bottom,Right",    "Pat Rd org Top,Left",        "Pat Rd org Top,Right",
    "Pat Et org Bottom,Left",     "Pat Et org Bottom,Right",    "Pat Et org Top,Left",
    "Pat Et org Top,Right",       "Pat Bl org Bottom,Left",     "Pat Bl org Bottom,Right",
    "Pat Bl org Top,Left",        "Pat Bl org Top,Right",       "Distributed org Bottom",
    "Distributed org Top",        "Distributed org Left",       "Distributed org Right",
    "Pat Sp org Bottom,Left",     "Pat Sp org Bottom,Right",    "Pat Sp org Top,Left",
    "Pat Sp org Top,Right",       "Custom",                     "Xcut",
    "Advanced Xcut",              "Brannvik specific Xcut",     "Pat Vertical Left>Right",
    "Pat Horizontal Top>Bottom",  "Pat Vertical Right>Left",    "Pat Horizontal Bottom>Top",
    "Pat Distributed org Bottom", "Pat Distributed org Top",    "Pat Distributed org Left",
    "Pat Distributed org Right",  "Shape curve script",
};

// Appends a reason, after CR LF when the text already holds one.
void AjouterRaison(std::string& p_message, std::string_view p_raison) {
  // The separator goes in front of each reason but the first, so the finished text never ends in
  // CR LF.
  if (!p_message.empty()) p_message += "\r\n";
  p_message += p_raison;
}

// "%3.3f".
std::string fixe3(float x) { return formaterReelFixe(x, 3, 3); }

// Every compared value but the material group and the string-sail names.
auto valeursComparees(const t_valeursBlocScript& b) {
  // The tuple holds references, not copies, so it must not outlive the block. Floats are compared
  // exactly, without tolerance. A value added to the block takes part in EstSimilaire only once it
  // is listed here.
  return std::tie(b.f_typeDecoupe, b.f_recouvrement, b.f_typeSeparationZone, b.f_largeurPanneau,
                  b.f_panelWidthEvolution, b.f_decallage, b.f_CenterVerticalOffset, b.f_CenterHorizontalOffset,
                  b.f_nombrePanneauDansZone, b.f_nombreDivisionEdge, b.f_AddCoutStart, b.f_AddCoutEnd,
                  b.f_DroitFilAvantCouture, b.f_DroitFilApresCouture, b.f_positionDroitFil, b.f_directionDroitFil,
                  b.f_offsetAngleDroitFil, b.f_flipPanels, b.f_critereArretLargeurPanneauSuivantUtilise,
                  b.f_critereArretLargeurPanneauSuivant, b.f_critereMaxNombrePanneauDansBlocUtilise,
                  b.f_critereMaxNombrePanneauDansBloc, b.f_indiceCoinDepart1, b.f_indiceCoinDepart2,
                  b.f_indiceCoinFin1, b.f_indiceCoinFin2, b.f_decallageDepart1, b.f_decallageDepart2,
                  b.f_decallageFin1, b.f_decallageFin2, b.f_indiceDirectionCrossCut,
                  b.f_decallageAngulaireEntreCoutures, b.f_ModePatchBloc, b.f_CoeffProgressionPatchBloc,
                  b.f_RepartitionLargeurActive, b.f_SeuilRepartition_PourcentageLargeurPanneau, b.f_QtyDecoupe,
                  b.f_PatchDoigtsRatio, b.f_criterePanelsNumberRatioUtilise, b.f_criterePanelsNumberRatio,
                  b.f_CoeffLargeurAdvancedXcutScript, b.f_FilmWidth, b.f_FilmOverlapWidth,
                  b.f_NumberOfFilmPanelsPerSection, b.f_SectionOutlineMargin);
}

}  // namespace

// Runs every check rather than stopping at the first failure, so that the caller gets all the
// reasons at once, in the order of the table.
bool T_BlocScriptDecoupe::EstValide(std::string& p_message) const {
  // The result is read from the emptiness of this text, so anything the caller left in it would
  // count as a failure.
  p_message.clear();
  const bool parPanneaux = f_typeSeparationZone == 2;
  // The flag of each pair is true when the check fails. The limits on the stop criteria and on the
  // film values apply whatever the kind, and even when the matching stop flag is off. A finger
  // patch divided by number of panels with 0 panels collects both the min=1 and the min=2 reason;
  // with 1 panel it collects only the second.
  const std::pair<bool, std::string_view> verifications[] = {
      {f_recouvrement < 0.0f, "Invalid overlap value;"},
      {f_typeSeparationZone > 3, "Invalid separation value;"},
      {f_largeurPanneau < 0.0f, "Invalid width value;"},
      {f_panelWidthEvolution < 0.01f, "Invalid panel width evolution factor;"},
      {f_nombrePanneauDansZone < 1 && parPanneaux, "Invalid division parameter value (min=1);"},
      {f_nombreDivisionEdge < 1 && f_typeSeparationZone == 3, "Invalid edge division parameter value (min=1);"},
      {f_nombrePanneauDansZone < 2 && parPanneaux && estTypePatchDoigts(f_typeDecoupe),
       "Invalid division parameter value for this kind of patch (min=2);"},
      {f_nombrePanneauDansZone < 2 && parPanneaux && estTypePatchRadial(f_typeDecoupe),
       "Invalid division parameter value for this kind of patch (min=2);"},
      {f_critereArretLargeurPanneauSuivant < 0.0f, "Invalid max width for last panel;"},
      {f_critereMaxNombrePanneauDansBloc < 2, "Invalid max number of panels;"},
      {f_FilmWidth < 0.0f, "Invalid film width;"},
      {f_FilmOverlapWidth < 0.0f, "Invalid film overlap width;"},
      {f_NumberOfFilmPanelsPerSection < 1, "Invalid number of film panels per section;"},
      {f_SectionOutlineMargin < 0.0f, "Invalid section outline margin;"},
  };
  for (const auto& [echoue, message] : verifications) {
    if (echoue) AjouterRaison(p_message, message);
  }
  return p_message.empty();
}

bool T_BlocScriptDecoupe::EstSimilaire(const T_BlocScriptDecoupe& p_Bloc) const {
  // The cheap comparison of the tuples comes first, and the texts are built only when it succeeds.
  // The material group is left out of the tuple because it needs its letters brought to one case
  // before comparing.
  return valeursComparees(*this) == valeursComparees(p_Bloc) &&
         majusculesAscii(f_groupeTissu) == majusculesAscii(p_Bloc.f_groupeTissu) &&
         texteLignesCRLF(f_listeScriptStringSailsUsed) == texteLignesCRLF(p_Bloc.f_listeScriptStringSailsUsed);
}

// A new block gives "Radial org Bottom,Left - Seam.W.=0.030 - Width=1.370 - Shift / Offset=0.000":
// its stop flags are off and its quantity is 1, so those parts are missing.
std::string T_BlocScriptDecoupe::StringDetail() const {
  const auto genre = static_cast<std::size_t>(f_typeDecoupe);
  // A record may hold a kind byte above 40, which the reader keeps. The bound test stops such a
  // byte from indexing past the table, and the line then starts with no label.
  std::string r(genre < kLibellesTypes.size() ? kLibellesTypes[genre] : std::string_view());
  r += " - Seam.W.=" + fixe3(f_recouvrement);
  switch (f_typeSeparationZone) {
    case 1:
      r += " - Width=" + fixe3(f_largeurPanneau);
      // The evolution is shown only when it differs from 1 by more than 0.001: 0.95 is appended as
      // about 95 percent, while 1.0005 adds nothing.
      if (std::fabs(static_cast<double>(f_panelWidthEvolution) - 1.0) > 0.001) {
        r += "/" + formaterReelFixe(static_cast<double>(f_panelWidthEvolution) * 100.0, 1) + "%";
      }
      break;
    case 2:
      r += " - NbPanels=" + entierVersChaine(f_nombrePanneauDansZone);
      break;
    case 3:
      r += " - NbParts=" + entierVersChaine(f_nombreDivisionEdge);
      break;
    // Mode 0, and a mode outside 1 to 3 taken from a record, add no division text.
    default:
      break;
  }
  r += " - Shift / Offset=" + fixe3(f_decallage);
  // The limits keep a value even when unused, so the flag, not the value, decides whether a stop
  // is shown.
  if (f_critereArretLargeurPanneauSuivantUtilise) r += " - Stop/Width=" + fixe3(f_critereArretLargeurPanneauSuivant);
  if (f_critereMaxNombrePanneauDansBlocUtilise) {
    r += " - Stop/NbPanels=" + entierVersChaine(f_critereMaxNombrePanneauDansBloc);
  }
  if (f_QtyDecoupe > 1) r += " - Qty=x" + entierVersChaine(f_QtyDecoupe);
  return r;
}
