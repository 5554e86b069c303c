#pragma once
// The width search of a seam placed from a cutting script (internal to the
// room): the correction that moves the seam, the samples of the panel widths
// it gave, and what the placement does next. A panel is done within 0.001 of
// its target and never wider; after 30 tries a too-wide panel gives way to
// one last placement at the best narrow sample.

#include <optional>

namespace placement_largeur {

// A panel within this of its target (and not wider) is done.
inline constexpr float kTolerance = 0.001f;
inline constexpr int kIterationsMax = 30;
// From this iteration on the bracket is halved: the secant may stall.
inline constexpr int kIterationSecante = 15;
inline constexpr float kEcartDegenere = 1e-8f;

// A correction tried and the width its panel measured; a bound set where
// no seam was found has no width.
struct t_echantillon {
  float c = 0.0f;
  float w = 0.0f;
  bool deCouture = false;
};

enum class t_suite {
  accepter,           // the seam stays
  reessayer,          // the seam goes; try again at correction()
  dernierePlacement,  // the seam goes; one last seam at correction(), kept whatever it measures
  arreter,            // the seam goes (when there is one); no seam
};

class t_rechercheLargeur {
 public:
  float correction() const { return f_c; }
  const std::optional<t_echantillon>& bas() const { return f_bas; }
  const std::optional<t_echantillon>& haut() const { return f_haut; }

  // The seam placed at the current correction closed a panel of width w
  // for the target H, in try t (from 1). p_demiPas: a first step that would
  // leave no width halves the way back instead (not for a cross-cut whose
  // seam is the zone's only one).
  t_suite apresCouture(float H, float w, int t, bool p_demiPas);
  // No seam in the first try while the panel left is wider than its target
  // H: the correction goes half the target back.
  void premiereSansCouture(float H);
  // The current correction is too far: an upper bound without a seam.
  void bornerHaut() { f_haut = t_echantillon{f_c, 0.0f, false}; }
  // No seam in a later try, division by width; Hp is the target of the
  // panel before. reessayer or arreter.
  t_suite sansCouture(float Hp);

 private:
  // The bracket's width difference; the secant or (when degenerate or
  // late) the midpoint. True when the bracket did not shrink.
  bool resserrer(float H, int t);
  float milieu() const { return (f_bas->c + f_haut->c) / 2.0f; }

  float f_c = 0.0f;
  std::optional<t_echantillon> f_bas;
  std::optional<t_echantillon> f_haut;
  std::optional<t_echantillon> f_meilleur;  // the narrow sample nearest its target
  float f_ecart = -1.0f;                    // no bracket yet
};

}  // namespace placement_largeur
