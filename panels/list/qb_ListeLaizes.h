#pragma once
// The list of panels of a cutting plan, each a curve view. The list owns its
// panels, each once, however often it is entered. Its selection of panels is
// shared with a list that Transferer copied it into. It draws and hit-tests
// every panel in a 2D view, draws a miniature with the badges of its first
// panel, and frames the editors that show it (not owned).

#include "panels/view/QBEditeur.h"
#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/text/ErreurDonnees.h"
#include "panels/marking/qb_config_export.h"
#include "panels/curves/qb_laizes_bezier.h"

#include <filesystem>
#include <istream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class t_fichierDxf2005;

// A cutting file refused by its reader, the list left as it was.
class t_erreurFichierLaizes : public ErreurDonneesDe<std::runtime_error> {
 public:
  using ErreurDonneesDe<std::runtime_error>::ErreurDonneesDe;
};

// A cutting file that draws but from which no panel is read: its paths
// enclose nothing, even closed back to their starts (lines, points). The
// list is left as it was.
class t_erreurSansLaize : public t_erreurFichierLaizes {
 public:
  using t_erreurFichierLaizes::t_erreurFichierLaizes;
};

// The namespace of pattern XML files. A placeholder of ours until the
// format owner's address is known; readers match elements by local name.
inline constexpr std::string_view kEspaceNomsPSXML = "https://pattern-format.invalid/psxml";

class t_ListeImageBaseCanvas {
 public:
  // create: empty, the selection holding one entry 0, no editors.
  t_ListeImageBaseCanvas();
  // copie: deep copies of the source's panels, display fields as new, an
  // empty selection.
  t_ListeImageBaseCanvas(const t_ListeImageBaseCanvas& p_source);
  t_ListeImageBaseCanvas& operator=(const t_ListeImageBaseCanvas&) = delete;
  ~t_ListeImageBaseCanvas() = default;

  int Count() const { return static_cast<int>(f_laizes.size()); }
  // Appends the panel, which the list owns from then on.
  void ajoute(std::unique_ptr<t_ImageBase_canvas> p_laize);
  // Appends a panel already in the list once more (it stays owned once).
  void ajouteEncore(int p_indice);
  // Takes the last entry of the panel out without freeing it; the panel is
  // handed back when no entry is left, else null. Null when absent.
  std::unique_ptr<t_ImageBase_canvas> retire(const t_ImageBase_canvas* p_laize);
  // Frees the panel at the index (unless another entry holds it) and
  // removes the entry. Throws std::out_of_range outside the list.
  void supprimer_laize(int p_indiceLaize);
  // The panel at the index. Throws std::out_of_range outside the list.
  t_ImageBase_canvas& get_laize(int p_indice) const;

  // The panel operations of the same name on every panel, first to last.
  void Supprimer_Traces();
  void Supprimer_Decoupes();
  void DecoupesToTraces();
  void TracesToDecoupes();
  void LimiterTracesEtDecoupesAuContourRapide();
  void LimiterTracesEtDecoupesAuContourFin(float p_marge);
  // Takes the source's display fields, editors and selection (then shared
  // by both lists); the panels stay.
  void Transferer(const t_ListeImageBaseCanvas& p_source);

  // Frames the main editor's view (one step of its history) and the
  // miniature on every panel's frame, then draws the miniature; an empty
  // list leaves the views as they were.
  void InitCadreVue();
  // Frames the miniature only.
  void InitCadreVueMini();
  // Draws every panel, or hit-tests them at (X, Y): a control point found
  // wins over curves until a point is kept, a curve only when strictly
  // nearer. The incoming p_ind_laize and its p_ind_pt, p_type,
  // p_num_interne, p_num_elem name the current element; they come back
  // naming what was found. True when something was hit.
  bool qbDessinerVue(t_vue_QB& p_vue, bool p_dessin, bool Numeros, int Points, float X, float Y, int& p_ind_laize,
                     int& p_ind_pt, float& p_dist, float& p_dX, float& p_dY, int& p_type, int& p_num_interne,
                     int& p_num_elem, bool p_lecture_seule) const;
  // The outlines in black, then the first panel's number, its placement
  // badge (green when all are placed, red otherwise), its quantity badge
  // (yellow) and, read-only, a blue frame.
  void qbDessinerMiniature(t_vue_QB& p_vue, bool p_lecture_seule) const;
  // Selects the points in the rectangle on every panel and the panels hit.
  // With several panels selected the outputs are type 0 and -1 each.
  bool ZoneSelectionne(const t_vect2& pt1, const t_vect2& pt2, int& p_ind_pt, int& p_type, int& p_num_interne,
                       int& p_id_laize, TShiftState p_shift);
  // The nearest control point of all panels; (1e10, 1e10) when none.
  t_vect2 pointLePlusProche(const t_vect2& p_point) const;

  // ---- Frames, bulk operations and printing of the whole list
  // The union of the panels' frames, and of their outline frames in the
  // sail's axes; an empty frame (all zero) for an empty list.
  t_cadre cadre() const;
  t_cadre cadreContourDansRepVoile() const;
  // Takes every entry out, last first, and hands the panels back (each
  // once, in list order) instead of freeing them.
  std::vector<std::unique_ptr<t_ImageBase_canvas>> vider_sans_detruire();
  // Frees every panel, last first.
  void vider_en_detruisant();
  // The panel operations of the same name on every panel, first to last.
  void AjouterMarge(float p_marge);
  void translateToutAOrigine();
  void VectoriserEcritures(int p_outil, bool p_deleteEcritures, bool p_AutoAdjustPos);
  // Prints the list on the installed printer's current page (printer
  // pixels, y down): the drawing and information boxes, the date, the first
  // panel's identifier and the totals in English or French, then every
  // panel at one scale. An empty list prints nothing.
  void imprimer(int p_a, int p_h1, int p_h2, int p_h3, int p_L1, int p_L2, int p_m, bool p_imprimerCadre,
                bool p_imprimerInformations, const std::string& p_language) const;

  // Draws the list into a picture of W x H pixels through its canvas:
  // every panel in one framing, or (p_separerLaizes) each in its own cell
  // of the grid that best suits the panels' proportions, optionally all at
  // one scale, labelled with the position in the list, the name and the
  // size. An empty list draws nothing.
  void dessinerDansMetaFile(TCanvas& p_canevas, int W, int H, const std::string& p_langageStr, bool p_separerLaizes,
                            bool p_afficherNomsLaizes, bool p_afficherDimensionsMax, bool p_dessinerDansOrdreInverse,
                            bool p_conserverProportionsEntreLaizes, int p_penWidth, int p_fontSize) const;

  // The same drawing as an SVG picture file of W x H pixels, its font at
  // 600 pixels an inch. Needs a running Qt application (fonts); throws
  // std::runtime_error when the file cannot be written.
  void dessinerDansMetaFile(const std::filesystem::path& p_fichier, int W, int H, const std::string& p_langageStr,
                            bool p_separerLaizes, bool p_afficherNomsLaizes, bool p_afficherDimensionsMax,
                            bool p_dessinerDansOrdreInverse, bool p_conserverProportionsEntreLaizes, int p_penWidth,
                            int p_fontSize) const;

  // Writes the panels (all, or only the one at p_idLaize when it is not -1)
  // as a pattern XML file, CR LF line ends unless p_linux: name, placement
  // and every trace, cut and outline as a list of coordinates; traces on a
  // yarn layer also carry their clamped yarn densities. Layer names not yet
  // in p_layersFibre are appended to it. An empty list writes the root
  // alone. Throws std::runtime_error when the file cannot be written.
  void EcrirePSXML(const std::filesystem::path& p_nomFic, bool p_linux, const t_config_export& p_configExport,
                   float p_angleMin, int p_idLaize, const std::string& p_chaineDescription, float p_YarnDensiteMin,
                   float p_YarnDensiteMax, std::vector<std::string>& p_layersFibre) const;

  // ---- Cutting files of the list (qb_ListeLaizesEcriture.cpp). Each
  // writes every panel in list order at its own coordinates, scaled by the
  // export factors and by 1000; p_idLaize, where taken, -1 for all or the
  // index of the one panel to write (none when outside the list). Curved
  // elements are sampled at 101 parameters less their spikes sharper than
  // p_angleMin degrees; one-element traces and cuts shorter than the
  // marking threshold become crosses when the settings ask. Windows-1252,
  // CR LF unless p_linux, saved safely: a failed save throws
  // std::runtime_error; a panel without curves throws t_erreurFormeCourbe,
  // nothing written.
  // ISO program: numbered lines, traces, cuts and outline of each panel
  // under their tools, panels separated by ":"; with p_linux lines end
  // with "*" and LF.
  void EcrireISO(const std::string& p_nomFic, bool p_linux, const t_config_export& p_configExport,
                 float p_angleMin) const;
  // HPGL pen file: "PU" / "SP" / "PD" lines in whole file units.
  void EcrirePLT(const std::string& p_nomFic, bool p_linux, const t_config_export& p_configExport, float p_angleMin,
                 int p_idLaize) const;
  // Plain list of "x y" lines with three decimals, no tools and no crosses.
  void EcrireXY(const std::string& p_nomFic, bool p_linux, const t_config_export& p_configExport,
                float p_angleMin) const;
  // UC cutter script between "start_plot" and "end_plot", the description
  // as one comment line, pens 1 for traces and 0 for the rest (swapped by
  // p_invertPen), cuts first with p_CutFirst; "flush_plot" and "Interrupt"
  // where the layer changes from a named one. A file with cuts and no trace
  // names the outlines' pen in a comment (commentairePlumeContoursUC).
  void EcrireUC(const std::string& p_nomFic, bool p_linux, const t_config_export& p_configExport, float p_angleMin,
                int p_idLaize, const std::string& p_chaineDescription, bool p_invertPen, bool p_CutFirst) const;
  // Hexadecimal machine program: "M1" moves from the lower left corner of
  // the frame written (the list's, or the one panel's), offsets per kind of
  // path; the outline too may become a cross. p_chaineDescription is not
  // written. A coordinate that is not finite or beyond 64 bits throws
  // std::invalid_argument, nothing written.
  void EcrireGCode(const std::string& p_nomFic, bool p_linux, const t_config_export& p_configExport,
                   float p_angleMin, int p_idLaize, const std::string& p_chaineDescription) const;
  // The panel editor's KOV file of every panel, each record numbered from
  // 0; every panel's kind code becomes 9. The settings are not read.
  void EcrireKOV(const std::string& p_nomFic, const t_config_export& p_configExport, float p_angleMin);
  // The NTV cutting file of every panel (qb_ntv.cpp, ecrireFichierNTV with
  // dimensions 5 x 2 and 0.5 for the angle limit and the tolerance); only
  // the file name is read.
  void EcrireNTV(const std::string& p_nomFic, bool p_linux, const t_config_export& p_configExport, float p_angleMin,
                 int p_idLaize) const;

  // Sums of the panels' areas and developed lengths.
  float Surface() const;
  float Ldev() const;

  // ---- Identifiers and exports
  // Every panel whose trimmed identifier is empty takes, in list order, the
  // smallest number from 0 up that no other panel uses.
  void CheckIdentificateurLaizesNonVides();
  // The first panel whose identifier equals p_id exactly; null when none.
  t_ImageBase_canvas* findLaizeSelonID(const std::string& p_id) const;
  // The traces and cuts on the layer, summed over the panels.
  int RetourneNbElemsLayer(const std::string& p_LayerIdent) const;
  // Evaluates the export factors and writes nothing.
  void ExportToFile(const std::string& p_nomFic, bool p_linux, const t_config_export& p_configExport,
                    float p_angleMin, const std::vector<std::string>* p_listeTissu,
                    const t_liste_indice* p_ListeIndiceTissuLaize, int p_idLaize,
                    const std::string& p_chaineDescription) const;
  // The plotter's ASCII panel file (every panel, or the one at p_idLaize
  // when not -1), side by side along x, with its Mac OS companion file
  // "._" + name; or one such pair per material. Every file written is added
  // to p_listeNomFichiersExportes when given. Saved safely; a failed save
  // throws std::runtime_error.
  void EcrirePlotmakerASCII(const std::string& p_nomFic, bool p_linux, const t_config_export& p_configExport,
                            float p_angleMin, int p_idLaize, const std::string& p_chaineDescription,
                            const std::vector<std::string>* p_listeTissu,
                            const t_liste_indice* p_ListeIndiceTissuLaize, bool p_OneFilePerMat,
                            std::vector<std::string>* p_listeNomFichiersExportes, bool p_FlipPanels);

  // The AAMA DXF set: one block per panel (named after it, on its material
  // layer, paths on tool layers), each inserted at the panel's place and
  // angle in the sail; or one such file per material. Fills empty
  // identifiers first. p_ZCoordTracingPointProperties, when given, holds
  // per panel one list per trace of one Z value per element. Every file
  // written is added to p_listeNomFichiersExportes; path layer names the
  // caller's p_stringListLayerFibre lacks are appended to it. Saved
  // safely; a failed save throws std::runtime_error.
  void EcrireEnsembleDXFAAMA(const std::string& p_nomFic, bool p_linux, const t_config_export& p_configExport,
                             float p_angleMin, const std::vector<std::string>* p_listeTissu,
                             const t_liste_indice* p_ListeIndiceTissuLaize, const std::string& p_version,
                             bool p_OneFilePerMat, std::vector<std::string>* p_listeNomFichiersExportes,
                             std::vector<std::string>* p_stringListLayerFibre, bool p_useOriginalLayer,
                             bool p_splitPolylinesAtCorners,
                             const std::vector<t_liste_liste_indice>* p_ZCoordTracingPointProperties);

  // Appends a panel for each block instance of the document (each block
  // when there is no instance) that draws on layer "1": its outline chained
  // from those pieces, its other lines as cuts (layer "11") or traces, its
  // texts, turned back into the block's axes with the instance's angle
  // kept. A single panel found is named after the file.
  void ExtractFromFichierDXF2005(const t_fichierDxf2005& p_fichierDXF2005, const std::string& p_filename);

  // ---- Readers of cutting files holding several panels
  // (panels/reader/, a file a format). Each joins the file's strokes into paths
  // and sorts them into panels: an outline each (the leftmost candidate
  // left), with the paths inside it as traces (or cuts). The first panel
  // takes the first outline, its former curves freed; the others are new
  // panels with the first one's colours, appended after those already in
  // the list. A list without panels gets its first panel. A file without
  // any stroke gives the first panel its default shape; one whose paths
  // enclose nothing (lines and points only) throws t_erreurSansLaize, the
  // list as it was. The list changes only once the whole file is read; a
  // stream that fails throws std::runtime_error.
  //
  // p_configExport, where given, is the export settings that wrote the file
  // (HPGL, DXF): its outline, cut and trace tools, whatever their numbers,
  // tell the outlines, cuts and traces apart. Without it the file's own
  // evidence decides.
  //
  // HPGL in thousandths of the unit (or in the user units its scaling
  // gives, SC with IP; one whose scaling points the file does not give
  // throws t_erreurFichierLaizes): strokes of each pen joined apart,
  // frames ("NF") shifted right by the width drawn before the first one;
  // with p_plumeContour other than -1 (or the settings' outline tool) only
  // paths of that pen are outlines and a path belongs to the outline that
  // holds its middle. Device-control sequences (ESC.) are no part of it.
  void lireLaizes_pltNew(std::istream& p_fichier, int p_plumeContour,
                         const t_config_export* p_configExport = nullptr);
  // HPGL as one batch of strokes, pens ignored but for the outline pen.
  void lireLaizes_pltOld(std::istream& p_fichier, int p_plumeContour,
                         const t_config_export* p_configExport = nullptr);
  // A DXF drawing: paths on layers "11", "8" and "plot" are never outlines
  // ("11" gives cuts); with the settings given, paths on any layer but
  // their outline tool's (their cut tool's gives cuts). Each text goes to
  // the first panel that holds it. p_vectoriseTexte writes the texts of the
  // panels read as strokes.
  void lireLaizes_DXF(const std::string& p_nomfic, bool p_vectoriseTexte,
                      const t_config_export* p_configExport = nullptr);
  void lireLaizes_DXF(std::istream& p_flux, bool p_vectoriseTexte, const t_config_export* p_configExport = nullptr);
  // The cutter's UC lines ("<pen> pendown", "<x> <y> acut", "penup"), in
  // thousandths of the unit.
  void LireLaizes_UC(std::istream& p_fichier);
  // DKS pairs in panel units, several a line; a lone ";" ends a path.
  void LireLaizes_DKS(std::istream& p_fichier);
  // XY pairs in panel units, one a line, all in one chain.
  void LireLaizes_XY(std::istream& p_fichier);

  bool aff_num() const { return f_aff_num; }
  void Setaff_num(bool v) { f_aff_num = v; }
  int aff_pts() const { return f_aff_pts; }
  void Setaff_pts(int v) { f_aff_pts = v; }
  bool lecture_seule() const { return f_lecture_seule; }
  void Setlecture_seule(bool v) { f_lecture_seule = v; }
  t_editeur* editeur() const { return f_editeur; }
  void Setediteur(t_editeur* v) { f_editeur = v; }
  t_editeur* miniature() const { return f_miniature; }
  void Setminiature(t_editeur* v) { f_miniature = v; }
  t_liste_indice& ind_lz_select() { return *f_ind_lz_select; }
  const t_liste_indice& ind_lz_select() const { return *f_ind_lz_select; }

 private:
  // Calls f(sub-list, file name, material, indices of its panels here) for
  // each material that has panels: the sub-list holds them in list order
  // without owning them.
  template <class F>
  void pourChaqueTissu(const std::string& p_nomFic, const std::vector<std::string>& p_listeTissu,
                       const t_liste_indice& p_ListeIndiceTissuLaize, F&& f) const;
  // The frame of every panel; false for an empty list.
  bool cadre(float& MinX, float& MaxX, float& MinY, float& MaxY) const;
  // The union of one frame of each panel; false for an empty list.
  using t_cadrePanneau = void (t_ImageBase_canvas::*)(float&, float&, float&, float&) const;
  bool unionCadres(t_cadrePanneau p_cadre, t_cadre& p_union) const;
  template <class F>
  void pourChaque(F&& f) const {
    for (t_ImageBase_canvas* l : f_laizes) f(*l);
  }
  // pourChaque, where a margin refused names a panel without a name by its
  // place in the list.
  template <class F>
  void pourChaqueMarge(F&& f) const {
    for (std::size_t i = 0; i < f_laizes.size(); ++i) {
      t_ImageBase_canvas& l = *f_laizes[i];
      try {
        f(l);
      } catch (const t_erreurMarge& e) {
        throw t_erreurMarge(nomPanneauMessage(l.identificateur(), static_cast<int>(i)), e.raison());
      }
    }
  }
  // Frees the panel when no entry holds it any more.
  void libererSiSansEntree(const t_ImageBase_canvas* p_laize);

  // The entries in list order; a panel may stand at several. Each points
  // into f_possedes, or, in a sub-list of pourChaqueTissu, at a panel of the
  // list it was made from.
  std::vector<t_ImageBase_canvas*> f_laizes;
  // The panels this list owns, each once.
  std::vector<std::unique_ptr<t_ImageBase_canvas>> f_possedes;
  bool f_aff_num = false;
  int f_aff_pts = -1;
  bool f_lecture_seule = false;
  t_editeur* f_editeur = nullptr;
  t_editeur* f_miniature = nullptr;
  std::shared_ptr<t_liste_indice> f_ind_lz_select;
};

// The comment line our UC writer puts after "start_plot" where its file
// draws with one pen only, outlines and cuts (a panel with a window and no
// trace): it names that pen, the outlines' and cuts', which the pens drawn
// do not tell. Cutters skip it as any comment.
std::string commentairePlumeContoursUC(int p_plume);
// The pen such a line names; -1 for any other line.
int plumeContoursUC(std::string_view p_ligne);

// p_nomFic with "_" + the material name (characters a file name may not
// hold replaced by "#") put before its extension: sail.dxf, Dacron gives
// sail_Dacron.dxf.
std::string nomFichierTissu(const std::string& p_nomFic, const std::string& p_tissu);

template <class F>
void t_ListeImageBaseCanvas::pourChaqueTissu(const std::string& p_nomFic, const std::vector<std::string>& p_listeTissu,
                                             const t_liste_indice& p_ListeIndiceTissuLaize, F&& f) const {
  const auto aDesPanneaux = [&](int j) {
    for (int i = 0; i < Count() && i < p_ListeIndiceTissuLaize.Count(); ++i)
      if (p_ListeIndiceTissuLaize.GET_element(i) == j) return true;
    return false;
  };
  // Two materials whose names clean to one file name would overwrite each
  // other's file: refused before any file is written.
  std::map<std::string, std::string> tissuDuFichier;
  for (int j = 0; j < static_cast<int>(p_listeTissu.size()); ++j) {
    if (!aDesPanneaux(j)) continue;
    const std::string nom = nomFichierTissu(p_nomFic, p_listeTissu[j]);
    // A name the system cannot hold would fail after other files are
    // written; 253 leaves room for a companion file's "._".
    if (std::filesystem::path(nom).filename().string().size() > 253)
      throw std::invalid_argument("The material \"" + p_listeTissu[j] + "\" gives a file name too long: " + nom);
    const auto [ici, neuf] = tissuDuFichier.emplace(nom, p_listeTissu[j]);
    if (!neuf)
      throw std::invalid_argument("The materials \"" + ici->second + "\" and \"" + p_listeTissu[j] +
                                  "\" would both be written to " + nom);
  }
  for (int j = 0; j < static_cast<int>(p_listeTissu.size()); ++j) {
    // Entries without owners: the sub-list borrows the panels.
    t_ListeImageBaseCanvas sousListe;
    std::vector<int> indices;
    for (int i = 0; i < Count(); ++i)
      if (i < p_ListeIndiceTissuLaize.Count() && p_ListeIndiceTissuLaize.GET_element(i) == j) {
        sousListe.f_laizes.push_back(f_laizes[i]);
        indices.push_back(i);
      }
    if (sousListe.Count() > 0) f(sousListe, nomFichierTissu(p_nomFic, p_listeTissu[j]), j, indices);
  }
}
