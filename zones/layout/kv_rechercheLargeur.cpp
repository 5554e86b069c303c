// The width search of a seam placed from a cutting script.
#include "zones/layout/kv_rechercheLargeur.h"

#include <cmath>

namespace placement_largeur {

// Searches for the position f_c at which a seam's width comes as near as possible to H without
// exceeding it. The caller tries f_c and reports the outcome, with or without a seam, and the
// returned value says whether to try again, accept or stop. Both reports tighten a bracket: f_haut
// holds a try that was too wide, f_bas one that was not, and either may hold a try that gave no
// seam. This step needs both bounds set; it interpolates between their widths, or takes milieu()
// when they are too close or the tries too many.
bool t_rechercheLargeur::resserrer(float H, int t) {
  const float precedent = f_ecart;
  f_ecart = std::fabs(f_haut->w - f_bas->w);
  if (f_ecart < kEcartDegenere || t >= kIterationSecante) {
    f_c = milieu();
  } else {
    f_c = f_bas->c + (f_haut->c - f_bas->c) / (f_haut->w - f_bas->w) * (H - f_bas->w);
  }
  return precedent >= 0.0f && f_ecart >= precedent;
}

t_suite t_rechercheLargeur::apresCouture(float H, float w, int t, bool p_demiPas) {
  if (std::fabs(w - H) < kTolerance && w <= H) return t_suite::accepter;
  const float essai = f_c;
  if (w > H) {
    f_haut = t_echantillon{essai, w, true};
    if (!f_bas) {
      f_c = essai - H / 3.0f;
      if (H + f_c < kEcartDegenere && p_demiPas) f_c = (H + essai) / 2.0f - H;
    } else if (f_bas->deCouture) {
      resserrer(H, t);
    } else {
      f_c = milieu();
    }
    if (t < kIterationsMax) return t_suite::reessayer;
    if (!f_meilleur) return t_suite::arreter;
    // Tries have run out on the wide side, so the search goes back to the best position that did
    // not exceed H.
    f_c = f_meilleur->c;
    return t_suite::dernierePlacement;
  }
  if (!f_meilleur || std::fabs(w - H) < std::fabs(f_meilleur->w - H)) f_meilleur = t_echantillon{essai, w, true};
  f_bas = t_echantillon{essai, w, true};
  bool accepte = false;
  if (!f_haut) {
    f_c = essai + H / 3.0f;
  } else if (f_haut->deCouture) {
    accepte = resserrer(H, t);
  } else {
    f_c = milieu();
  }
  return accepte || t >= kIterationsMax ? t_suite::accepter : t_suite::reessayer;
}

void t_rechercheLargeur::premiereSansCouture(float H) {
  bornerHaut();
  f_c = (f_c - H) / 2.0f;
}

t_suite t_rechercheLargeur::sansCouture(float Hp) {
  const auto vers = [this](std::optional<t_echantillon>& p_borne) {
    p_borne = t_echantillon{f_c, 0.0f, false};
    f_c = milieu();
    return t_suite::reessayer;
  };
  if (f_haut && f_bas) {
    // One bound must come from a seam and the other not; the new failure then replaces the one
    // without.
    if (f_bas->deCouture == f_haut->deCouture) return t_suite::arreter;
    return vers(f_bas->deCouture ? f_haut : f_bas);
  }
  if (f_haut) {
    if (f_haut->deCouture) return vers(f_bas);
    if (std::fabs(f_c) > Hp) return t_suite::arreter;
    bornerHaut();
    f_c -= Hp / 6.0f;
    return t_suite::reessayer;
  }
  if (f_bas && f_bas->deCouture) return vers(f_haut);
  return t_suite::arreter;
}

}  // namespace placement_largeur
