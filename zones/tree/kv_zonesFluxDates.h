#pragma once
// The zone tree record's gates: the date tag from which each field is in
// the record, shared by its writer (kv_zonesFlux.cpp) and its reader
// (zones/rebuild/kv_zonesLecture.cpp).

#include "zones/tree/kv_zones.h"

#include <algorithm>
#include <string_view>

namespace flux_arbre_zones {

// Gates of the node record.
constexpr std::string_view kDateAlias = "02052004";
constexpr std::string_view kDateReserve = "170799";
constexpr std::string_view kDateOurlets = "30112005";
constexpr std::string_view kDateMarquesOurlets = "26042011";
constexpr std::string_view kDateLongueurMinOurlets = "22032010";
constexpr std::string_view kDateTaillesBords = "26072007";
constexpr std::string_view kDateSansLaizes = "01052005";
constexpr std::string_view kDateRefendue = "29042008";
constexpr std::string_view kDateNegatifs = "13082008";
constexpr std::string_view kDateInverserNumeros = "08062009";
constexpr std::string_view kDateAjustement = "31052006";
constexpr std::string_view kDatePrecisionMaillage = "05062007";
constexpr std::string_view kDateContenuNoeudCoupe = "09012003";
constexpr std::string_view kDateTagsClasse = "03022003";
constexpr std::string_view kDateLayers = "14042003";
// Gates of the content record.
constexpr std::string_view kDateSliders = "21062006";
constexpr std::string_view kDateContenu = "29122002";
constexpr std::string_view kDateMethodeMailleur = "24032003";
constexpr std::string_view kDateDelimitation = "18032003";
constexpr std::string_view kDatePointReference = "06052012";
constexpr std::string_view kDateModifsContour = "07012003";
constexpr std::string_view kDate3DL = "23022003";
constexpr std::string_view kDateStringSail = "16052004";
constexpr std::string_view kDateTagsStringSail = "08122005";
constexpr std::string_view kDatePatches = "18032003";
constexpr std::string_view kDateNbInfosPatch = "26062003";

// The reserved bytes of a node record: a revision, then the date tag of
// the rules its zone was laid by (kv_reglesPose.h), or 12 zeros for the
// first rules, as every record written before them holds. Rules revised
// later keep the date of 17/12/2026 and count their revision in the first
// byte (the others zero), so that a program reading the date alone lays
// them by the rules nearest to them it knows. Other programs write these
// bytes without meaning and read them not at all.
constexpr int kTailleReserve = 12;
constexpr std::string_view kDateRegles17122026 = "17122026";

// The revision of the rules of 17/12/2026 that each later rule is: its
// place after them in t_reglesPose, which lists the rules in order.
inline char revisionRegles(t_reglesPose p_regles) {
  const int r = static_cast<int>(p_regles) - static_cast<int>(t_reglesPose::du17122026);
  return static_cast<char>(std::max(r, 0));
}

inline void ecrireOctetsReserves(std::string& o, t_reglesPose p_regles) {
  if (p_regles == t_reglesPose::premieres) {
    o.append(kTailleReserve, '\0');
    return;
  }
  o.push_back(revisionRegles(p_regles));
  o.append(3, '\0');
  o.append(kDateRegles17122026);
}

// The rules named by the reserved bytes; the first ones for anything else.
// A revision later than any known is read as the latest known.
inline t_reglesPose lireReglesPose(std::string_view p_octets) {
  if (p_octets.size() != kTailleReserve || p_octets.substr(4) != kDateRegles17122026) {
    return t_reglesPose::premieres;
  }
  const int derniere = static_cast<int>(kReglesPoseCourantes) - static_cast<int>(t_reglesPose::du17122026);
  const int r = std::min(static_cast<int>(static_cast<unsigned char>(p_octets[0])), derniere);
  return static_cast<t_reglesPose>(static_cast<int>(t_reglesPose::du17122026) + r);
}

// The class tag of a geodesic seam; 0 for a plain one.
constexpr int kTagGeodesique = 1;

inline bool present(std::string_view p_date, const t_chaine8& p_version) {
  return lecture_bloc::present<ErreurFluxArbreZones>(p_date, p_version, "zone tree");
}

}  // namespace flux_arbre_zones
