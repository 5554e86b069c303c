#pragma once
// The first trip of a seam record: what the reader read, taken before the
// writer measures the ends again, against what the reader reads from our
// writer's record. Every stored field must come back as the same bytes (a
// field the record's own version lacked holds the reader's value for it,
// and is compared so) but the ends' values, and the curves and ends lie
// where they lay.
#include "fuzz/Trip.h"
#include "geometry/text/TextTools.h"
#include "seams/seam/kv_couture.h"

#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// The fuzz targets write at the program's current version.
inline const t_chaine8& seamTripVersion() {
  static const t_chaine8 version = t_chaine8::depuis("06062012");
  return version;
}

struct SeamTripRead {
  std::vector<std::pair<std::string, std::string>> champs;
  t_polygone_2d courbe, pince;
  t_vect3 debut, fin;
};

// The fields a record of `version` holds: one written at an older version
// than the seam was read at cannot keep the later ones.
inline SeamTripRead seamTripRead(const t_couture& c, const t_chaine8& version = seamTripVersion()) {
  return {c.champsEnregistrement(version), c.courbe().GetPolygone2d(), c.courbe_pince().GetPolygone2d(),
          c.pointDeb(), c.pointFin()};
}

// A record older than the cut-away's dimensions (15/03/2012) keeps a
// cut-away's ends as stored and takes the dimensions from them; read at a
// later version, the dimensions place the cut-away again (its ends' modes
// and values, its middle point). Such a read is compared as the current
// reader converts it: placed from its dimensions.
inline SeamTripRead seamTripReadAsCurrent(const t_couture& c, const t_chaine8& tag) {
  if (!kTypesCutAway.contient(c.TypeCouture()) || dateVersionAnterieure("15032012", tag.texte())) {
    return seamTripRead(c);
  }
  t_couture placee(c);
  const t_reglagesCouture r = placee.reglages();
  placerCutAway(placee, r.f_CutAwayParamPositionnementPtIntermediaire, r.f_CutAwayModeDefinition, r.f_CutAwayAB,
                r.f_CutAwayBC, r.f_CutAwayAD, r.f_CutAwayDC, placee.TypeCouture(), r.f_CutAwayModeTracage);
  return seamTripRead(placee);
}

inline void seamTripSamePoints(const t_polygone_2d& a, const t_polygone_2d& b, const std::string& what) {
  tripSame(a.Count() == b.Count(), what + "'s point count");
  for (int i = 0; i < a.Count(); ++i) {
    tripSame(tripNear(a[i].x, b[i].x, 1e-4, 1e-5) && tripNear(a[i].y, b[i].y, 1e-4, 1e-5),
             what + " at point " + std::to_string(i));
  }
}

// The ends' stored values, which the writer measures again from where the
// ends lie (a tree moves its seams after reading them, a NaN angle placed
// nothing): compared through the ends and curves they place.
inline bool seamTripMeasured(const std::string& p_champ) {
  for (const char* mesure : {"position of ", "angle of ", "corner before "}) {
    if (p_champ.rfind(mesure, 0) == 0) return true;
  }
  return false;
}

inline void seamTripSame(const SeamTripRead& a, const SeamTripRead& b, const std::string& which) {
  tripSame(a.champs.size() == b.champs.size(), which + ": the field count");
  // With TRIP_DEBUG set, every field that differs is named first.
  if (std::getenv("TRIP_DEBUG") != nullptr) {
    for (std::size_t i = 0; i < a.champs.size(); ++i) {
      if (a.champs[i] == b.champs[i]) continue;
      std::fprintf(stderr, "%s: %s differs", which.c_str(), a.champs[i].first.c_str());
      if (a.champs[i].second.size() == 4 && b.champs[i].second.size() == 4) {
        float x = 0, y = 0;
        std::memcpy(&x, a.champs[i].second.data(), 4);
        std::memcpy(&y, b.champs[i].second.data(), 4);
        std::fprintf(stderr, " (as a Single %.9g then %.9g)", x, y);
      }
      std::fprintf(stderr, "\n");
    }
  }
  for (std::size_t i = 0; i < a.champs.size(); ++i) {
    if (seamTripMeasured(a.champs[i].first)) continue;
    tripSame(a.champs[i] == b.champs[i], which + ": " + a.champs[i].first);
  }
  seamTripSamePoints(a.courbe, b.courbe, which + ": the curve");
  seamTripSamePoints(a.pince, b.pince, which + ": the dart curve");
  for (const auto& [p, q, name] : {std::tuple{a.debut, b.debut, "start"}, std::tuple{a.fin, b.fin, "end"}}) {
    tripSame(tripNear(p.x, q.x, 1e-4, 1e-5) && tripNear(p.y, q.y, 1e-4, 1e-5) && tripNear(p.z, q.z, 1e-4, 1e-5),
             which + ": the " + name + " point");
  }
}
