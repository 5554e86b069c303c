// The panel list's HPGL reader (panels/reader/qb_LectureHPGL.cpp) on the
// commands plotter and cutter programs write besides strokes: each taken
// whole with its parameters, labels with their text.

#include "panels/list/qb_ListeLaizes.h"

#include "panels/tests/CourbesEssai.h"
#include "panels/tests/LecturesEssai.h"
#include "platform/system/Dialogs.h"
#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qb_LectureHPGLTest {

using lectures_essai::lire;
using lectures_essai::nomLecteur;
using lectures_essai::panneauxMm;
using lectures_essai::t_dossierEnMemoire;
using lectures_essai::t_lecteur;

struct LectureHPGL : testsupport::WithTempFolder {
  ScriptedDialogs dialogues;
  ScopedDialogs installes{dialogues};
};

std::string reproducteur(const char* p_nom) {
  std::string octets = testsupport::readAll(std::filesystem::path(__FILE__).parent_path() /
                                            "../../fuzz/reproducers/panel_list_plt_new" / p_nom);
  octets.erase(0, std::min<std::size_t>(1, octets.size()));  // the target's choice byte
  return octets;
}

// The reports' files: a 1000 x 500 mm panel with a seam line of pen 2,
// behind a speed setting, with a label ended by ETX before the seam line's
// pen, and with a label right after the outline's last stroke. Read framed
// and in one batch, with and without the outlines' pen given: the panel
// with its seam line, no spur.
TEST_F(LectureHPGL, ReportsFilesReadAsTheirPanel) {
  const std::vector<std::string> attendu = {"0 0 1000 500 | trace 100 250 900 250"};
  for (const char* nom : {"one_number_command_VS10_drops_rest_of_line_file_reads_as_nothing",
                          "label_swallows_next_pen_seam_line_lost", "label_after_pd_draws_spur_into_outline"}) {
    const std::string texte = reproducteur(nom);
    ASSERT_FALSE(texte.empty()) << nom;
    for (const t_lecteur r : {t_lecteur::PltNew, t_lecteur::PltOld}) {
      for (const int plume : {-1, 1}) {
        SCOPED_TRACE(std::string(nom) + ", " + nomLecteur(r) + ", outline pen " + std::to_string(plume));
        t_ListeImageBaseCanvas l;
        lire(l, r, texte, plume);
        EXPECT_EQ(panneauxMm(l), attendu);
        ASSERT_EQ(l.Count(), 1);
        EXPECT_EQ(l.get_laize(0).contour()->Count(), 4);
      }
    }
  }
}

// A plan of two panels, one with a window cut, a seam line and a short
// mark, the other with a seam line.
t_ListeImageBaseCanvas plan() {
  t_ListeImageBaseCanvas l;
  l.ajoute(std::make_unique<t_ImageBase_canvas>(
      panneauPolylignes({{1, 1}, {3, 1}, {3, 2}, {1, 2}, {1, 1}},
                        {{{1.3f, 1.3f}, {1.8f, 1.3f}, {1.8f, 1.6f}, {1.3f, 1.6f}, {1.3f, 1.3f}}},
                        {{{1, 1.8f}, {3, 1.8f}}, {{2.4f, 1.4f}, {2.6f, 1.4f}}})));
  l.ajoute(std::make_unique<t_ImageBase_canvas>(panneauPolylignes(
      {{3.5f, 1}, {4.5f, 1}, {4.5f, 2.2f}, {3.5f, 2.2f}, {3.5f, 1}}, {}, {{{3.5f, 1.5f}, {4.5f, 1.7f}}})));
  return l;
}

std::vector<std::string> lignes(const std::string& p_texte) {
  std::vector<std::string> r;
  std::size_t debut = 0;
  for (std::size_t fin; (fin = p_texte.find("\r\n", debut)) != std::string::npos; debut = fin + 2) {
    r.push_back(p_texte.substr(debut, fin - debut));
  }
  return r;
}

// Our writer's lines, one a line or all on one.
std::string joindre(const std::vector<std::string>& p_lignes, bool p_uneLigne) {
  std::string r;
  for (const std::string& l : p_lignes) r += l + (p_uneLigne ? "" : "\r\n");
  return r;
}

// Where a command goes among our writer's lines.
enum class t_place { Avant, Entre, Apres };

std::vector<std::string> inserer(std::vector<std::string> p_lignes, t_place p_place, const std::string& p_commande) {
  if (p_place == t_place::Avant) p_lignes.insert(p_lignes.begin(), p_commande);
  if (p_place == t_place::Apres) p_lignes.push_back(p_commande);
  if (p_place == t_place::Entre) {
    // Before each path, right after the last stroke of the one before.
    for (std::size_t i = p_lignes.size(); i-- > 1;) {
      if (p_lignes[i].starts_with("SP"))
        p_lignes.insert(p_lignes.begin() + static_cast<std::ptrdiff_t>(i - 1), p_commande);
    }
  }
  return p_lignes;
}

// The pair of a "PUx,y;" or "PDx,y;" line.
std::pair<long, long> paire(const std::string& p_ligne) {
  const std::size_t virgule = p_ligne.find(',');
  return {std::stol(p_ligne.substr(2, virgule - 2)), std::stol(p_ligne.substr(virgule + 1))};
}

// Each run of strokes drawn relative to the point before ("PR"), back to
// absolute pairs ("PA") before the pen moves up.
std::vector<std::string> enRelatif(const std::vector<std::string>& p_lignes) {
  std::vector<std::string> r;
  std::pair<long, long> ici{0, 0};
  bool relatif = false;
  for (const std::string& l : p_lignes) {
    if (l.starts_with("PD")) {
      const auto q = paire(l);
      r.push_back((relatif ? "" : "PR;") + std::string("PD") + std::to_string(q.first - ici.first) + "," +
                  std::to_string(q.second - ici.second) + ";");
      relatif = true;
      ici = q;
      continue;
    }
    if (l.starts_with("PU")) {
      if (relatif) r.push_back("PA;");
      relatif = false;
      ici = paire(l);
    }
    r.push_back(l);
  }
  if (relatif) r.push_back("PA;");
  return r;
}

// Each pair given by PA after the pen command alone.
std::vector<std::string> parPA(const std::vector<std::string>& p_lignes) {
  std::vector<std::string> r;
  for (const std::string& l : p_lignes) {
    r.push_back(l.starts_with("PU") || l.starts_with("PD") ? l.substr(0, 2) + ";PA" + l.substr(2) : l);
  }
  return r;
}

// Our writer's file of a plan (with the default settings, all in one pen,
// and with "ISO gen", cuts and traces with pens of their own), the
// commands other programs write besides strokes put before, between and
// after them, with one command a line and all on one line: read framed and
// in one batch, every panel, cut and trace as in our writer's file without
// them. Speed, force and line settings, pen width, character set and size,
// initialisation, labels ended by ETX or by the terminator DT sets (their
// text looking like commands and pairs), and the strokes drawn by absolute
// pairs after PA and relative ones after PR.
TEST_F(LectureHPGL, CommandsBesidesTheStrokesChangeNothing) {
  const t_dossierEnMemoire memoire(dir);
  t_ListeImageBaseCanvas ecrite = plan();
  struct t_commande {
    const char* nom;
    std::string texte;
  };
  const std::vector<t_commande> commandes = {
      {"IN", "IN;"},
      {"DF", "DF;"},
      {"VS", "VS10;"},
      {"FS", "FS40;"},
      {"LT with its pattern", "LT2;"},
      {"LT alone", "LT;"},
      {"PT", "PT0.3;"},
      {"PW", "PW.35;"},
      {"PW with its pen", "PW0.35,1;"},
      {"CS", "CS0;"},
      {"SI", "SI.19,.27;"},
      {"LB ended by ETX", "LBPanel .5 mm\x03"},
      {"LB of numbers ended by ETX", "LB12\x03"},
      {"LB ended by the terminator DT sets", "DT*,1;LBSP2;PD100,100;*"},
      {"DT set back, LB ended by ETX", "DT@;DT;LB1,2\x03;"},
      {"PA alone", "PA;"},
      {"PR and PA alone", "PR;PA;"},
  };
  const std::pair<t_place, const char*> places[] = {{t_place::Avant, "before the strokes"},
                                                    {t_place::Entre, "between the paths"},
                                                    {t_place::Apres, "after the strokes"}};
  for (const t_config_export* c : {&configExportDefaut, &configExportISOgen}) {
    const std::vector<std::string> lignesEcrites =
        lignes(lectures_essai::ecrire(ecrite, t_lecteur::PltNew, *c, memoire.chemin()));
    ASSERT_FALSE(lignesEcrites.empty());
    for (const t_lecteur r : {t_lecteur::PltNew, t_lecteur::PltOld}) {
      t_ListeImageBaseCanvas reference;
      lire(reference, r, joindre(lignesEcrites, false));
      ASSERT_EQ(reference.Count(), 2) << c->nom << ", " << nomLecteur(r);
      const std::string attendu = lectures_essai::points(reference);
      const auto verifier = [&](const std::string& p_cas, const std::vector<std::string>& p_lignes) {
        for (const bool uneLigne : {false, true}) {
          SCOPED_TRACE(std::string(c->nom) + ", " + nomLecteur(r) + ", " + p_cas +
                       (uneLigne ? ", on one line" : ", one command a line"));
          t_ListeImageBaseCanvas l;
          lire(l, r, joindre(p_lignes, uneLigne));
          EXPECT_EQ(lectures_essai::points(l), attendu);
        }
      };
      for (const t_commande& m : commandes) {
        for (const auto& [place, nomPlace] : places) {
          verifier(std::string(m.nom) + " " + nomPlace, inserer(lignesEcrites, place, m.texte));
        }
      }
      verifier("strokes by relative pairs", enRelatif(lignesEcrites));
      verifier("pairs after PA", parPA(lignesEcrites));
    }
  }
}

}  // namespace qb_LectureHPGLTest
