// A panel split along all its internal cuts, the pieces added to a panel
// list: here, beside the list it fills.

#include "panels/curves/qb_laizes_bezier.h"

#include "panels/list/qb_ListeLaizes.h"

#include <memory>
#include <utility>

// Works depth first: the panel is split along cut 0, and each half that still has cuts is split in
// turn, so A's pieces enter the list before B's. A panel without cuts, or one whose split does not
// give both halves, is added as a copy.
void t_ImageBase_canvas::splitSelonDecoupesInternes(t_ListeImageBaseCanvas& p_listeLaizeResultat, bool p_topLaize,
                                                    bool p_prolongerDecoupesJusquauContour) {
  exigerCourbes("Splitting a panel");
  if (f_decoupes_internes->Count() == 0) {
    p_listeLaizeResultat.ajoute(std::make_unique<t_ImageBase_canvas>(*this));
    return;
  }
  std::unique_ptr<t_ImageBase_canvas> A;
  std::unique_ptr<t_ImageBase_canvas> B;
  SplitSelonUneDecoupeInterne(*f_decoupes_internes->GET_element(0), A, B, p_prolongerDecoupesJusquauContour);
  if (A && B) {
    for (std::unique_ptr<t_ImageBase_canvas>* piece : {&A, &B}) {
      if ((*piece)->f_decoupes_internes->Count() > 0) {
        (*piece)->splitSelonDecoupesInternes(p_listeLaizeResultat, false, p_prolongerDecoupesJusquauContour);
      } else {
        p_listeLaizeResultat.ajoute(std::move(*piece));
      }
    }
  } else {
    p_listeLaizeResultat.ajoute(std::make_unique<t_ImageBase_canvas>(*this));
  }
  // Only panels reached through the recursion drop their first cut, after their results are
  // listed.
  if (!p_topLaize) f_decoupes_internes->supprimer_element(0);
}
