// The AAMA DXF set of a panel list: one block per panel, inserted at the
// panel's place in the sail.

#include "panels/list/qb_ListeLaizes.h"

#include "geometry/text/TextTools.h"
#include "geometry/dxf/kv_dxfMinimal.h"
#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/polylists/kv_polygonesListes.h"
#include "geometry/polylists/kv_polygonesOperations.h"
#include "geometry/dxf/qb_dxf2005.h"
#include "panels/dxf/qb_dxf.h"
#include "platform/files/Codepage.h"
#include "platform/files/SafeSave.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <sstream>

namespace {

// The number format of the coordinates and angles that this file writes itself, in the blocks and
// in the inserts.
std::string reel(float x) { return formaterReelFixe(x, 6, 10); }

// Turns the paths of the panels into DXF entities on one stream. It keeps the stream and the
// settings by reference and the fibre list by pointer, so all three must outlive it.
class t_ecrivainAAMA {
 public:
  t_ecrivainAAMA(std::ostream& p_flux, const t_config_export& p_config, float p_angleMin, bool p_avecZ, float p_T,
                 float p_s, std::vector<std::string>* p_fibres, bool p_calqueOriginal, bool p_eclater)
      : flux_(p_flux),
        config_(p_config),
        k_(facteurEchelleExport(p_config)),
        angleMin_(p_angleMin),
        avecZ_(p_avecZ),
        T_(p_T),
        s_(p_s),
        fibres_(p_fibres),
        calqueOriginal_(p_calqueOriginal),
        eclater_(p_eclater) {}

  // DXF alternates a group code line and a value line, so callers pass whole pairs: one string too
  // few would shift every pair after it. Lines end in CR LF on every platform.
  void lignes(std::initializer_list<std::string> p_lignes) {
    for (const std::string& l : p_lignes) flux_ << l << "\r\n";
  }

  // A path with the tool of its kind; p_z its Z values, when given.
  void chemin(const t_bezier& b, int p_outil, bool p_contour, const t_liste_indice* p_z) {
    const std::string N(trimmer(b.LayerIdent()));
    // Lower case serves only the searches below, so "Yarn" and "YARN" both match; the fibre list
    // and the layer keep the name as it was given.
    std::string bas = N;
    std::transform(bas.begin(), bas.end(), bas.begin(), [](unsigned char c) { return std::tolower(c); });
    // Rank of the layer name in the fibre list, added at the end when new: with {"A"} in the list,
    // "yarn1" gets 1. Every path's name takes a rank, not only yarns, and even a path without
    // elements. Without a list the rank stays 0.
    int i = 0;
    if (fibres_) {
      const auto it = std::find(fibres_->begin(), fibres_->end(), N);
      i = static_cast<int>(it - fibres_->begin());
      if (it == fibres_->end()) fibres_->push_back(N);
    }
    const bool fibre = bas.find("yarn") != std::string::npos;
    // "marker" is tested first: a layer named "marker yarn" gets the marker tool, though its
    // colour is still that of a yarn.
    int outil = p_outil;
    if (bas.find("marker") != std::string::npos)
      outil = config_.outilMarker;
    else if (fibre)
      outil = config_.ChangeFibreIntoTrace ? config_.outilTrace : outilFibre(config_, i);
    const std::string calque = calqueOriginal_ ? N : std::to_string(outil);
    // 256 is DXF's BYLAYER: only yarns carry a colour of their own.
    const int couleur = fibre ? indexCouleurDXF(false, b.Couleur()) : 256;
    const bool avecValeursZ = p_z && p_z->Count() > 0;
    // An element past the end of the Z list, or a path without one, reads 0.
    auto z = [&](int e) { return p_z && e < p_z->Count() ? static_cast<float>(p_z->GET_element(e)) : 0.0f; };

    const int n = b.Count();
    if (n == 0) return;
    if (n == 1) {
      const t_element_bezier& e = *b.GET_element(0);
      const t_vect2 P0 = e.GetPoint(0), P1 = e.GetPoint(1), P2 = e.GetPoint(2), P3 = e.GetPoint(3);
      // A curve counts as a mark only if its control points also stay near its ends; a loop that
      // returns to its start is drawn as a curve.
      const bool ponctuel =
          distance(P0, P3) < T_ && (e.Segment() || (distance(P0, P1) < T_ && distance(P3, P2) < T_));
      if (ponctuel && config_.PointsDeMarquagesTransformesEnCroix) {
        ecrireLigneDXF(flux_, k_, calque, P0.x - s_, P0.y, P3.x + s_, P3.y, couleur, avecZ_, avecValeursZ, z(0), z(0));
        ecrireLigneDXF(flux_, k_, calque, P0.x, P0.y - s_, P3.x, P3.y + s_, couleur, avecZ_, avecValeursZ, z(0), z(0));
      } else if (ponctuel) {
        ecrirePointDXF(flux_, k_, calque, P0.x, P0.y, couleur, avecZ_, avecValeursZ, z(0));
      } else if (e.Segment()) {
        // A lone segment is the one case where both ends have their own Z, so the second value is
        // read here.
        ecrireLigneDXF(flux_, k_, calque, P0.x, P0.y, P3.x, P3.y, couleur, avecZ_, avecValeursZ, z(0), z(1));
      } else {
        // No element follows to supply the last point, so the curve is sampled up to its end. The
        // Z list is filled after the cleaning, which may drop points, so that both lists have the
        // same length.
        t_polygone_2d echantillons = courbe(e, true);
        t_liste_reels zs;
        for (int j = 0; j < echantillons.Count(); ++j) zs.Ajouter(z(0));
        ecrirePolyligneDXF(flux_, false, echantillons, k_, calque, false, couleur, avecZ_, avecValeursZ, &zs);
      }
      return;
    }

    t_polygone_2d points;
    t_liste_reels zs;
    // Each element adds its start but not its end, which the next element supplies; the last end
    // is added after the loop. Three segments thus give 3 + 1 = 4 points.
    for (int k = 0; k < n; ++k) {
      const t_element_bezier& e = *b.GET_element(k);
      if (e.Segment()) {
        points.Ajouter(e.GetPoint(0));
        zs.Ajouter(z(k));
      } else {
        const t_polygone_2d echantillons = courbe(e, false);
        for (int j = 0; j < echantillons.Count(); ++j) {
          points.Ajouter(echantillons.GET_element(j));
          zs.Ajouter(z(k));
        }
      }
    }
    points.Ajouter(b.GET_element(n - 1)->GetPoint(3));
    // The end point takes the last value of the list, whether the list holds one value per element
    // or one more.
    zs.Ajouter(p_z && p_z->Count() > 0 ? static_cast<float>(p_z->GET_element(p_z->Count() - 1)) : 0.0f);
    // A path with Z values stays whole even when splitting is asked for, because the sides written
    // below carry none.
    if (!eclater_ || avecValeursZ) {
      ecrirePolyligneDXF(flux_, false, points, k_, calque, p_contour, couleur, avecZ_, avecValeursZ, &zs);
      return;
    }
    t_liste_polygone_2d cotes;
    points.RetrouveCotesPoly(cotes, -1, 1.0f, true);
    // Only an outline that was not split may be flagged closed; on one side among several, the
    // flag would draw a stroke between its two ends.
    const bool fermee = p_contour && cotes.Count() == 1;
    for (int c = 0; c < cotes.Count(); ++c)
      ecrirePolyligneDXF(flux_, false, cotes.GET_element(c), k_, calque, fermee, couleur, avecZ_, false, nullptr);
  }

 private:
  static float distance(const t_vect2& a, const t_vect2& b) { return std::hypot(a.x - b.x, a.y - b.y); }

  // The element sampled at 0, 0.01, .. 0.99 (and 1 with p_fin), cleaned of
  // short zigzags.
  t_polygone_2d courbe(const t_element_bezier& e, bool p_fin) const {
    t_polygone_2d p;
    for (int j = 0; j < (p_fin ? 101 : 100); ++j) p.Ajouter(e.coordonnees(static_cast<float>(j) / 100));
    supprimerPointes(p, angleMin_);
    return p;
  }

  std::ostream& flux_;
  const t_config_export& config_;
  t_vect2 k_;
  float angleMin_;
  bool avecZ_;
  // Both are in panel units: they are compared with, or added to, points not yet scaled by k_.
  float T_, s_;
  std::vector<std::string>* fibres_;
  bool calqueOriginal_, eclater_;
};

}  // namespace

// Either splits the list by fabric and calls itself for each sub-list, or builds one whole file in
// memory and saves it at the end. Names are settled first, because the tables, the blocks and the
// inserts must agree on them.
void t_ListeImageBaseCanvas::EcrireEnsembleDXFAAMA(
    const std::string& p_nomFic, bool p_linux, const t_config_export& p_configExport, float p_angleMin,
    const std::vector<std::string>* p_listeTissu, const t_liste_indice* p_ListeIndiceTissuLaize,
    const std::string& p_version, bool p_OneFilePerMat, std::vector<std::string>* p_listeNomFichiersExportes,
    std::vector<std::string>* p_stringListLayerFibre, bool p_useOriginalLayer, bool p_splitPolylinesAtCorners,
    const std::vector<t_liste_liste_indice>* p_ZCoordTracingPointProperties) {
  CheckIdentificateurLaizesNonVides();
  if (p_OneFilePerMat && p_listeTissu && p_ListeIndiceTissuLaize) {
    pourChaqueTissu(p_nomFic, *p_listeTissu, *p_ListeIndiceTissuLaize,
                    [&](t_ListeImageBaseCanvas& p_sousListe, const std::string& p_nom, int p_tissu,
                        const std::vector<int>& p_indices) {
                      // The sub-list knows a single fabric, so each of its panels gets index 0.
                      // For panels 1 and 4 of fabric 2, the call receives that one name, the
                      // indices {0, 0} and the Z lists of panels 1 and 4.
                      const std::vector<std::string> tissu{(*p_listeTissu)[p_tissu]};
                      t_liste_indice indices;
                      std::vector<t_liste_liste_indice> z;
                      for (int i : p_indices) {
                        indices.ajouter(0);
                        // A panel past the end of the Z data gets an empty entry, which keeps the
                        // entries in step with the panels.
                        if (p_ZCoordTracingPointProperties)
                          z.push_back(i < static_cast<int>(p_ZCoordTracingPointProperties->size())
                                          ? (*p_ZCoordTracingPointProperties)[i]
                                          : t_liste_liste_indice());
                      }
                      // The false stops a second split, and the null file list leaves the name to
                      // be recorded once, just below. The fibre list is shared, so a yarn keeps
                      // its rank from one file to the next.
                      p_sousListe.EcrireEnsembleDXFAAMA(p_nom, p_linux, p_configExport, p_angleMin, &tissu, &indices,
                                                        p_version, false, nullptr, p_stringListLayerFibre,
                                                        p_useOriginalLayer, p_splitPolylinesAtCorners,
                                                        p_ZCoordTracingPointProperties ? &z : nullptr);
                      if (p_listeNomFichiersExportes) p_listeNomFichiersExportes->push_back(p_nom);
                    });
    return;
  }

  for (const t_ImageBase_canvas* l : f_laizes)
    if (!l->aCourbes()) throw t_erreurFormeCourbe("EcrireEnsembleDXFAAMA: a panel has no curves");
  const t_vect2 k = facteurEchelleExport(p_configExport);
  const bool avecZ = p_configExport.IntegrerCoordZNulle || p_ZCoordTracingPointProperties;
  float MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
  cadre(MinX, MaxX, MinY, MaxY);
  // For a frame of 1 by 10 this gives 21 by 210, so m = 21, the mark threshold T = 0.00105 and the
  // half cross s = 0.105. A cross size from the settings is a full width, hence its halving.
  const float largeur = 21 * (MaxX - MinX), hauteur = 21 * (MaxY - MinY);
  const float m = std::min(largeur, hauteur);
  const float T = m / 20000;
  const float s = p_configExport.TailleCroix > 0 ? p_configExport.TailleCroix / 2 : m / 200;

  // Block and layer names as DXF readers take them (Windows-1252, no
  // reserved character) and unique in the file: "1" and " 1", or "Ф1" and
  // "Ж1", would otherwise give one block for two panels.
  std::vector<std::string> ids;
  std::vector<std::string> calques;
  t_nomsUniquesDxf blocsPris = t_nomsUniquesDxf::pourBlocs();
  t_nomsUniquesDxf calquesPris;
  std::map<std::string, std::string> calqueDuTissu;
  for (int i = 0; i < Count(); ++i) {
    ids.push_back(blocsPris.unique(nomTableDxf(trimmer(f_laizes[i]->identificateur()), "0", "WINDOWS-1252")));
    std::string L = "0";
    if (p_ListeIndiceTissuLaize && i < p_ListeIndiceTissuLaize->Count()) {
      // An index outside the fabric list serves as the name itself: 7 with three fabrics gives
      // layer "7".
      const int t = p_ListeIndiceTissuLaize->GET_element(i);
      L = std::to_string(t);
      if (p_listeTissu && t >= 0 && t < static_cast<int>(p_listeTissu->size())) L = (*p_listeTissu)[t];
    }
    if (trimmer(L).empty()) L = "0";
    // Panels of one fabric share a layer, so a unique name is drawn only the first time the fabric
    // is met. The key is the name before conversion: two fabrics that convert to the same text
    // still get separate layers.
    auto [ici, neuf] = calqueDuTissu.try_emplace(L);
    if (neuf) ici->second = calquesPris.unique(nomTableDxf(L, "0", "WINDOWS-1252"));
    calques.push_back(ici->second);
  }

  // The extents of the panels where the inserts put them.
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  for (int i = 0; i < Count(); ++i) {
    const t_ImageBase_canvas& l = *f_laizes[i];
    float a = 0, b = 0, cc = 0, d = 0;
    l.InitCadre(a, b, cc, d);
    const double ca = std::cos(l.angle_RepVoile()), sa = std::sin(l.angle_RepVoile());
    // All four corners are turned, since any of them can become the extreme. With a 90 degree
    // angle, a frame of 0..2 by 0..1 covers -1..0 by 0..2 before the origin is added.
    for (const auto& [x, y] : {std::pair{a, cc}, std::pair{b, cc}, std::pair{a, d}, std::pair{b, d}}) {
      const float X = k.x * static_cast<float>(l.origine_RepVoile().x + x * ca - y * sa);
      const float Y = k.y * static_cast<float>(l.origine_RepVoile().y + x * sa + y * ca);
      // The first corner replaces the initial zeros; otherwise a sail lying wholly at 10..12 would
      // have extents starting at 0. An empty list keeps the zeros.
      const bool premier = i == 0 && x == a && y == cc;
      xMin = premier ? X : std::min(xMin, X), xMax = premier ? X : std::max(xMax, X);
      yMin = premier ? Y : std::min(yMin, Y), yMax = premier ? Y : std::max(yMax, Y);
    }
  }

  std::ostringstream flux;
  t_ecrivainAAMA e(flux, p_configExport, p_angleMin, avecZ, T, s, p_stringListLayerFibre, p_useOriginalLayer,
                   p_splitPolylinesAtCorners);
  ecrireSectionEnteteDXF(flux, xMin, yMin, xMax, yMax, false);
  ecrireSectionTablesDXF(flux, false, &ids);
  // The names are safe in Windows-1252; the blocks and inserts that must
  // match the tables are written here, in that code page.
  for (std::string& id : ids) id = utf8ToWindows1252(id);
  for (std::string& calque : calques) calque = utf8ToWindows1252(calque);
  e.lignes({"  0", "SECTION", "  2", "BLOCKS"});
  ecrireSectionBlocsDXF(flux, avecZ);
  const t_config_export& c = p_configExport;
  for (int i = 0; i < Count(); ++i) {
    const t_ImageBase_canvas& l = *f_laizes[i];
    // The base point is 0,0, so the panel keeps its own coordinates and the insert alone places
    // it.
    e.lignes({"  0", "BLOCK", "  8", calques[i], "  2", ids[i], " 70", "0", " 10", reel(0), " 20", reel(0)});
    if (avecZ) e.lignes({" 30", reel(0)});
    e.lignes({"  3", ids[i]});
    e.chemin(*l.contour(), c.outilContour, true, nullptr);
    for (int j = 0; j < l.decoupes_internes()->Count(); ++j)
      e.chemin(*l.decoupes_internes()->GET_element(j), c.outilDecoupe, false, nullptr);
    for (int j = 0; j < l.traces_internes()->Count(); ++j) {
      const t_bezier& b = *l.traces_internes()->GET_element(j);
      const int outil = c.UseSpecificToolForInternalDrawings && b.LayerIdent() == "Window" ? c.outilTrace2
                                                                                            : c.outilTrace;
      const t_liste_indice* z = nullptr;
      // A drawing without Z data keeps a null pointer, which also lets it be split at its corners.
      if (p_ZCoordTracingPointProperties && i < static_cast<int>(p_ZCoordTracingPointProperties->size()) &&
          j < (*p_ZCoordTracingPointProperties)[i].Count())
        z = &(*p_ZCoordTracingPointProperties)[i].GET_liste(j);
      e.chemin(b, outil, false, z);
    }
    const t_liste_ecriture& textes = l.liste_ecriture();
    for (int j = 0; j < textes.Count(); ++j) {
      const t_ecriture t = textes.GET_element(j);
      ecrireTexteDXF(flux, t.texte, k, t.position.x, t.position.y, t.angleRad, t.hauteur,
                     std::to_string(c.outilNumerotation), avecZ);
    }
    ecrireNomLisible(flux, l, ids[i], k, std::to_string(c.outilNumerotation), avecZ);
    e.lignes({"  0", "ENDBLK", "  8", calques[i]});
  }
  e.lignes({"  0", "ENDSEC", "  0", "SECTION", "  2", "ENTITIES"});
  for (int i = 0; i < Count(); ++i) {
    const t_ImageBase_canvas& l = *f_laizes[i];
    // The name must be the one its BLOCK was given. The origin is scaled here by the same factors
    // that the block's entities receive.
    e.lignes({"  0", "INSERT", "  2", ids[i], "  8", calques[i], " 10", reel(k.x * l.origine_RepVoile().x), " 20",
              reel(k.y * l.origine_RepVoile().y)});
    if (avecZ) e.lignes({" 30", reel(0)});
    // DXF takes the rotation of an insert in degrees: pi/2 becomes 90.
    e.lignes({" 50", reel(static_cast<float>(l.angle_RepVoile() * 180 / std::numbers::pi))});
  }
  e.lignes({"  0", "ENDSEC"});
  ecrireSectionObjetsDXF(flux, false, p_version);
  e.lignes({"  0", "EOF"});
  // Nothing reaches the disk before this point, so an exception while the text is built leaves no
  // partial file.
  saveFileSafely(p_nomFic, flux.str());
  if (p_listeNomFichiersExportes) p_listeNomFichiersExportes->push_back(p_nomFic);
}
