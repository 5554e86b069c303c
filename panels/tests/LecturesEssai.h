#pragma once
// The panel list's readers of cutting files and our writers of them, for
// the tests: a text read by format, a list written by the writer of a
// format into a folder in memory, panels told by the frames of their
// paths, and the files kept among the fuzz targets' reproducers.

#include "geometry/text/TextTools.h"
#include "panels/list/qb_ListeLaizes.h"
#include "panels/marking/qb_config_export.h"
#include "platform/tests/TestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace lectures_essai {

enum class t_lecteur { PltNew, PltOld, UC, DKS, XY, DXF };

inline const char* nomLecteur(t_lecteur r) {
  const char* noms[] = {"HPGL framed", "HPGL in one batch", "UC", "DKS", "XY", "AAMA DXF"};
  return noms[static_cast<int>(r)];
}

// p_reglage: the export settings that wrote the file, given to the HPGL
// and DXF readers.
inline void lire(t_ListeImageBaseCanvas& l, t_lecteur p_lecteur, const std::string& p_texte, int p_plume = -1,
                 const t_config_export* p_reglage = nullptr) {
  std::istringstream in(p_texte);
  switch (p_lecteur) {
    case t_lecteur::PltNew:
      l.lireLaizes_pltNew(in, p_plume, p_reglage);
      break;
    case t_lecteur::PltOld:
      l.lireLaizes_pltOld(in, p_plume, p_reglage);
      break;
    case t_lecteur::UC:
      l.LireLaizes_UC(in);
      break;
    case t_lecteur::DKS:
      l.LireLaizes_DKS(in);
      break;
    case t_lecteur::XY:
      l.LireLaizes_XY(in);
      break;
    case t_lecteur::DXF:
      l.lireLaizes_DXF(in, false, p_reglage);
      break;
  }
}

// A folder of the test in memory where the machine has one: our writers
// sync every file they save, which a sweep of many files would wait on.
class t_dossierEnMemoire {
 public:
  explicit t_dossierEnMemoire(const std::filesystem::path& p_sinon) : f_chemin(p_sinon) {
    std::error_code ec;
    if (!std::filesystem::is_directory("/dev/shm", ec)) return;
    std::string modele = "/dev/shm/sail-test-XXXXXX";
    if (::mkdtemp(modele.data()) != nullptr) f_chemin = f_cree = modele;
  }
  ~t_dossierEnMemoire() {
    std::error_code ec;
    if (!f_cree.empty()) std::filesystem::remove_all(f_cree, ec);
  }
  t_dossierEnMemoire(const t_dossierEnMemoire&) = delete;
  t_dossierEnMemoire& operator=(const t_dossierEnMemoire&) = delete;
  const std::filesystem::path& chemin() const { return f_chemin; }

 private:
  std::filesystem::path f_chemin;
  std::filesystem::path f_cree;
};

// The list as our writer of the reader's format writes it with the
// settings (DKS, which we do not write: our UC writer, as a plan read from
// DKS goes to the cutter).
inline std::string ecrire(t_ListeImageBaseCanvas& l, t_lecteur p_lecteur, const t_config_export& c,
                          const std::filesystem::path& p_dossier) {
  const std::string f = (p_dossier / "plan").string();
  switch (p_lecteur) {
    case t_lecteur::PltNew:
    case t_lecteur::PltOld:
      l.EcrirePLT(f, false, c, 0, -1);
      break;
    case t_lecteur::UC:
    case t_lecteur::DKS:
      l.EcrireUC(f, false, c, 0, -1, "", false, false);
      break;
    case t_lecteur::XY:
      l.EcrireXY(f, false, c, 0);
      break;
    case t_lecteur::DXF:
      l.EcrireEnsembleDXFAAMA(f, false, c, 0, nullptr, nullptr, "j", false, nullptr, nullptr, false, false, nullptr);
      break;
  }
  return testsupport::readAll(p_dossier / "plan");
}

// The default settings with the tools of outlines, cuts and traces given.
inline t_config_export reglage(const char* p_nom, int p_contour, int p_decoupe, int p_trace) {
  t_config_export c = configExportDefaut;
  c.nom = p_nom;
  c.outilContour = p_contour;
  c.outilDecoupe = p_decoupe;
  c.outilTrace = p_trace;
  return c;
}

// The reader of the file a list read is saved to.
inline t_lecteur lecteurDeSauvegarde(t_lecteur r) { return r == t_lecteur::DKS ? t_lecteur::UC : r; }

// A path's frame as "x0 y0 x1 y1" in millimetres rounded to whole ones.
inline std::string cadreMm(const t_bezier& b) {
  const t_cadre c = b.Polygone().cadre();
  std::string r;
  for (const float v : {c.minX, c.minY, c.MaxX, c.MaxY}) {
    const double mm = std::nearbyint(double(v) * 1000);
    r += (r.empty() ? "" : " ") + formaterReelFixe(mm == 0 ? 0.0 : mm, 0);
  }
  return r;
}

// A panel's paths by their frames: "outline | cut ... | trace ...".
inline std::string panneauMm(const t_ImageBase_canvas& p) {
  if (!p.aCourbes()) return "no curves";
  std::string r = cadreMm(*p.contour());
  for (int k = 0; k < p.decoupes_internes()->Count(); ++k)
    r += " | cut " + cadreMm(*p.decoupes_internes()->GET_element(k));
  for (int k = 0; k < p.traces_internes()->Count(); ++k)
    r += " | trace " + cadreMm(*p.traces_internes()->GET_element(k));
  return r;
}

inline std::vector<std::string> panneauxMm(const t_ListeImageBaseCanvas& l) {
  std::vector<std::string> r;
  for (int i = 0; i < l.Count(); ++i) r.push_back(panneauMm(l.get_laize(i)));
  return r;
}

// Every point of every path of the list, panel by panel: two lists read
// alike give the same text.
inline std::string points(const t_ListeImageBaseCanvas& l) {
  const auto chemin = [](const t_bezier& b) {
    std::string s;
    for (const t_vect2& q : b.Polygone()) s += " " + reelVersChaine(q.x) + "," + reelVersChaine(q.y);
    return s + "\n";
  };
  std::string r;
  for (int i = 0; i < l.Count(); ++i) {
    const t_ImageBase_canvas& p = l.get_laize(i);
    if (!p.aCourbes()) continue;
    r += "panel" + chemin(*p.contour());
    for (int k = 0; k < p.decoupes_internes()->Count(); ++k)
      r += "  cut" + chemin(*p.decoupes_internes()->GET_element(k));
    for (int k = 0; k < p.traces_internes()->Count(); ++k)
      r += "  trace" + chemin(*p.traces_internes()->GET_element(k));
  }
  return r;
}

// A file kept among a fuzz target's reproducers, without the first
// p_saut bytes (the target's choice byte, where it has one).
inline std::string reproducteur(const char* p_cible, const char* p_nom, std::size_t p_saut = 0) {
  std::string octets = testsupport::readAll(std::filesystem::path(__FILE__).parent_path() /
                                            "../../fuzz/reproducers" / p_cible / p_nom);
  octets.erase(0, std::min(p_saut, octets.size()));
  return octets;
}

// Whether the long sweeps are asked for (scripts/reader-sweeps): the tests
// then run every case of their tables, not a share of them.
inline bool balayagesEntiers() { return std::getenv("SAIL_READER_SWEEPS") != nullptr; }

}  // namespace lectures_essai
