#pragma once
// Where the slides of one side of a sail go: positions along the side's
// developed length from the slider script and the battens that meet the
// side. The zone turns them into slide seams (kv_zonesSlides.cpp).
//
// Lengths in metres; spacings in the script are in millimetres.

#include "seams/scripts/UnitScriptSliders.h"

#include <vector>

// Most slides the slider scripts of a zone tree lay in all: one every ten
// centimetres along a hundred metres of edges. Each is a seam of its zone,
// made again at every rebuild of the zone.
inline constexpr int kNbSlidesMax = 1000;

// Which interval a count rule serves: the spacing form differs for the
// slides between two battens (both excluded) and along the whole side
// (both ends included).
enum class t_intervalleSlides { extremite, entreLattes, total };

// The slide count of an interval of length p_D for the script value
// p_valeur in its mode (1: a spacing in millimetres, else a count). A
// spacing gives D / spacing intervals (one fewer between battens, one more
// for the whole side), rounded up beyond 0.01 and down within it; a
// spacing of 0 or below gives none.
int nbSlidesIntervalle(int p_valeur, int p_mode, double p_D, t_intervalleSlides p_intervalle);

// The positions of the side's slides in the order they are placed: in
// distribution mode 0 those above the top batten (from the first slide
// down), below the lowest (from the last slide up), then between each pair
// of battens; otherwise the first, the last, then those between. p_L is the
// side's developed length, p_lattes the positions of its batten nodes in
// side order. Mode 0 places nothing on a side without battens.
std::vector<double> positionsSlidesCote(const T_ScriptSliders& p_script, double p_L,
                                        const std::vector<double>& p_lattes);
