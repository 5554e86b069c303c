/*
 * Appends segment records to their list through the base's ajouterValeur.
 */
#include "geometry/curves/kv_profil_aero.h"

int t_liste_segments::Add(const t_segmentProfil& p_segment) { return ajouterValeur(p_segment); }
