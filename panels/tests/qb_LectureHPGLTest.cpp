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
#include <array>
#include <cmath>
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
// pen, with a label right after the outline's last stroke, and with an
// RS-232 handshake (ESC.I, ESC.N) right after the seam line's stroke. Read
// framed and in one batch, with and without the outlines' pen given: the
// panel with its seam line, no spur.
TEST_F(LectureHPGL, ReportsFilesReadAsTheirPanel) {
  const std::vector<std::string> attendu = {"0 0 1000 500 | trace 100 250 900 250"};
  for (const char* nom : {"one_number_command_VS10_drops_rest_of_line_file_reads_as_nothing",
                          "label_swallows_next_pen_seam_line_lost", "label_after_pd_draws_spur_into_outline",
                          "rs232_handshake_after_pd_draws_stroke_to_origin"}) {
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

// Our writer's file of p_ecrite with each built-in setting that tells the
// tools apart or not (default, "ISO gen"), read framed and in one batch:
// p_cas(name, reader, the file's lines, what they read) for each.
template <class Cas>
void pourChaqueEcriture(t_ListeImageBaseCanvas& p_ecrite, const std::filesystem::path& p_dossier, Cas&& p_cas) {
  for (const t_config_export* c : {&configExportDefaut, &configExportISOgen}) {
    const std::vector<std::string> lignesEcrites =
        lignes(lectures_essai::ecrire(p_ecrite, t_lecteur::PltNew, *c, p_dossier));
    ASSERT_FALSE(lignesEcrites.empty());
    for (const t_lecteur r : {t_lecteur::PltNew, t_lecteur::PltOld}) {
      t_ListeImageBaseCanvas reference;
      lire(reference, r, joindre(lignesEcrites, false));
      const std::string nom = std::string(c->nom) + ", " + nomLecteur(r);
      ASSERT_EQ(reference.Count(), 2) << nom;
      p_cas(nom, r, lignesEcrites, reference);
    }
  }
}

// The lines read by r, one command a line and all on one line, give the
// points p_attendu (p_cas: what the lines are, for the trace).
void memesPoints(t_lecteur r, const std::vector<std::string>& p_lignes, const std::string& p_attendu,
                 const std::string& p_cas) {
  for (const bool uneLigne : {false, true}) {
    SCOPED_TRACE(p_cas + (uneLigne ? ", on one line" : ", one command a line"));
    t_ListeImageBaseCanvas l;
    lire(l, r, joindre(p_lignes, uneLigne));
    EXPECT_EQ(lectures_essai::points(l), p_attendu);
  }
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
  pourChaqueEcriture(ecrite, memoire.chemin(), [&](const std::string& p_nom, t_lecteur r,
                                                    const std::vector<std::string>& lignesEcrites,
                                                    const t_ListeImageBaseCanvas& reference) {
    const std::string attendu = lectures_essai::points(reference);
    const auto verifier = [&](const std::string& p_cas, const std::vector<std::string>& p_lignes) {
      memesPoints(r, p_lignes, attendu, p_nom + ", " + p_cas);
    };
    for (const t_commande& m : commandes) {
      for (const auto& [place, nomPlace] : places) {
        verifier(std::string(m.nom) + " " + nomPlace, inserer(lignesEcrites, place, m.texte));
      }
    }
    verifier("strokes by relative pairs", enRelatif(lignesEcrites));
    verifier("pairs after PA", parPA(lignesEcrites));
  });
}

// The device-control sequences a plotter's interface takes (handshakes,
// buffer and status queries, plotter on and off), with their parameters
// and ":", or the sequence's own end without: put before the strokes,
// between the paths, after each stroke of a run and inside a pair, read
// framed and in one batch: every panel, cut and trace as without them.
TEST_F(LectureHPGL, DeviceControlSequencesDrawNothing) {
  const t_dossierEnMemoire memoire(dir);
  t_ListeImageBaseCanvas ecrite = plan();
  struct t_sequence {
    const char* nom;
    std::string texte;
    bool terminee;  // ended by ":" or the sequence's own end, so that it may stand inside a number
  };
  const std::vector<t_sequence> sequences = {
      {"handshake mode 2 (ESC.I)", "\x1b.I81;;17:", true},
      {"extended output and handshake (ESC.N)", "\x1b.N;19:", true},
      {"the report's handshake", "\x1b.I81;;17:\x1b.N;19:", true},
      {"handshake mode 1 (ESC.H)", "\x1b.H80;;17:", true},
      {"output mode (ESC.M)", "\x1b.M10;;;13:", true},
      {"configuration (ESC.@)", "\x1b.@4096;1:", true},
      {"handshake (ESC.P)", "\x1b.P1:", true},
      {"memory (ESC.T)", "\x1b.T1024;;;;:", true},
      {"plotter on (ESC.( and ESC.Y)", "\x1b.(\x1b.Y", true},
      {"plotter off (ESC.) and ESC.Z)", "\x1b.)\x1b.Z", true},
      {"queries (ESC.B, ESC.E, ESC.L, ESC.O)", "\x1b.B\x1b.E\x1b.L\x1b.O", true},
      {"abort and reset (ESC.J, ESC.K, ESC.R)", "\x1b.J\x1b.K\x1b.R", true},
      {"parameters without their \":\"", "\x1b.I81;;17", false},
  };
  // Each sequence before, between the paths, after every stroke, or inside
  // every pair, after its comma.
  const auto inserer = [](std::vector<std::string> p_lignes, int p_place, const std::string& p_sequence) {
    if (p_place < 2) return qb_LectureHPGLTest::inserer(p_lignes, p_place == 0 ? t_place::Avant : t_place::Entre,
                                                         p_sequence);
    for (std::string& l : p_lignes) {
      if (!l.starts_with("PU") && !l.starts_with("PD")) continue;
      if (p_place == 2 && l.starts_with("PD")) l += p_sequence;
      if (p_place == 3) l.insert(l.find(',') + 1, p_sequence);
    }
    return p_lignes;
  };
  const char* const places[] = {"before the strokes", "between the paths", "after each stroke", "inside each pair"};
  pourChaqueEcriture(ecrite, memoire.chemin(), [&](const std::string& p_nom, t_lecteur r,
                                                    const std::vector<std::string>& lignesEcrites,
                                                    const t_ListeImageBaseCanvas& reference) {
    const std::string attendu = lectures_essai::points(reference);
    for (const t_sequence& q : sequences) {
      for (int place = 0; place < 4; ++place) {
        if (place == 3 && !q.terminee) continue;
        memesPoints(r, inserer(lignesEcrites, place, q.texte), attendu,
                    p_nom + ", " + q.nom + " " + places[place]);
      }
    }
  });
}

// How two lists read differ: their panels, paths and points, each point
// within the tolerance in metres; empty when alike.
std::string ecart(const t_ListeImageBaseCanvas& a, const t_ListeImageBaseCanvas& b, double p_tolerance) {
  if (a.Count() != b.Count()) return std::to_string(a.Count()) + " panels for " + std::to_string(b.Count());
  const auto chemins = [](const t_ImageBase_canvas& p) {
    std::vector<t_polygone_2d> r;
    if (!p.aCourbes()) return r;
    r.push_back(p.contour()->Polygone());
    for (int k = 0; k < p.decoupes_internes()->Count(); ++k) r.push_back(p.decoupes_internes()->GET_element(k)->Polygone());
    for (int k = 0; k < p.traces_internes()->Count(); ++k) r.push_back(p.traces_internes()->GET_element(k)->Polygone());
    return r;
  };
  for (int i = 0; i < a.Count(); ++i) {
    const std::vector<t_polygone_2d> ca = chemins(a.get_laize(i)), cb = chemins(b.get_laize(i));
    const std::string ici = "panel " + std::to_string(i);
    if (ca.size() != cb.size()) return ici + ": " + std::to_string(ca.size()) + " paths for " + std::to_string(cb.size());
    for (std::size_t k = 0; k < ca.size(); ++k) {
      if (ca[k].Count() != cb[k].Count()) return ici + ", path " + std::to_string(k) + ": other points";
      for (int j = 0; j < ca[k].Count(); ++j) {
        if (std::hypot(double(ca[k][j].x) - cb[k][j].x, double(ca[k][j].y) - cb[k][j].y) > p_tolerance) {
          return ici + ", path " + std::to_string(k) + ": (" + reelVersChaine(ca[k][j].x) + ", " +
                 reelVersChaine(ca[k][j].y) + ") for (" + reelVersChaine(cb[k][j].x) + ", " +
                 reelVersChaine(cb[k][j].y) + ")";
        }
      }
    }
  }
  return "";
}

// Our writer's lines in millimetres, their pairs in user units u = s mm + o
// on each axis, printed with the decimals given.
struct t_unites {
  std::array<double, 2> s{1, 1}, o{0, 0};
  int decimales = 0;
};

std::vector<std::string> enUnites(const std::vector<std::string>& p_lignes, const t_unites& u) {
  std::vector<std::string> r;
  for (const std::string& l : p_lignes) {
    if (!l.starts_with("PU") && !l.starts_with("PD")) {
      r.push_back(l);
      continue;
    }
    const auto [x, y] = paire(l);
    r.push_back(l.substr(0, 2) + formaterReelFixe(double(x) * u.s[0] + u.o[0], u.decimales) + "," +
                formaterReelFixe(double(y) * u.s[1] + u.o[1], u.decimales) + ";");
  }
  return r;
}

// Our writer's file of a plan, written again by a program that scales its
// user units (SC) to its scaling points (IP) in plotter units of 0.025 mm:
// user units of plotter units, millimetres, centimetres and inches, on
// each axis its own, from another origin, isotropic (placed left and
// bottom or in the middle), by a point factor (with P1 or the plotter's),
// the scaling given before its points or P1 moved alone, drawn by relative
// pairs, and a scaling set and then taken back (IP alone, SC;, IN). Read
// framed and in one batch: the panels of our writer's own file, at its
// size and place.
TEST_F(LectureHPGL, ScaledFilesReadAtTheirSize) {
  const t_dossierEnMemoire memoire(dir);
  t_ListeImageBaseCanvas ecrite = plan();
  constexpr double kPouce = 1 / 25.4;
  struct t_cas {
    const char* nom;
    std::string entete;
    t_unites unites;
    bool relatif = false;
  };
  const std::vector<t_cas> cas = {
      {"plotter units", "IN;IP0,0,4000,4000;SC0,4000,0,4000;", {{40, 40}, {0, 0}, 0}},
      {"plotter units, relative pairs", "IN;IP0,0,4000,4000;SC0,4000,0,4000;", {{40, 40}, {0, 0}, 0}, true},
      {"millimetres", "IN;IP0,0,40000,40000;SC0,1000,0,1000;", {{1, 1}, {0, 0}, 0}},
      {"centimetres", "IN;IP0,0,400,400;SC0,1,0,1;", {{0.1, 0.1}, {0, 0}, 1}},
      {"inches", "IN;IP0,0,1016,1016;SC0,1,0,1;", {{kPouce, kPouce}, {0, 0}, 5}},
      {"centimetres across, inches up", "IN;IP0,0,400,1016;SC0,1,0,1;", {{0.1, kPouce}, {0, 0}, 5}},
      {"millimetres from another origin", "IN;IP1000,2000,1400,2400;SC-5,5,-3,7,0;", {{1, 1}, {-30, -53}, 0}},
      {"isotropic, left and bottom", "IN;IP0,0,8000,4000;SC0,100,0,100,1,0,0;", {{1, 1}, {0, 0}, 0}},
      {"isotropic, in the middle", "IN;IP0,0,8000,4000;SC0,100,0,100,1;", {{1, 1}, {-50, 0}, 0}},
      {"point factor", "IN;IP200,400;SC0,4,0,4,2;", {{10, 10}, {-50, -100}, 0}},
      {"point factor, the plotter's P1", "IN;SC0,400,0,400,2;", {{0.1, 0.1}, {0, 0}, 1}},
      {"scaling before its points", "IN;SC0,1,0,1;IP0,0,400,400;", {{0.1, 0.1}, {0, 0}, 1}},
      {"P1 moved alone", "IN;IP0,0,400,400;IP1000,1000;SC0,1,0,1;", {{0.1, 0.1}, {-2.5, -2.5}, 1}},
      {"IP alone", "IN;IP0,0,4000,4000;", {}},
      {"SC; takes it back", "IN;IP0,0,400,400;SC0,1,0,1;SC;", {}},
      {"IN takes it back", "IP0,0,400,400;SC0,1,0,1;IN;", {}},
  };
  pourChaqueEcriture(ecrite, memoire.chemin(), [&](const std::string& p_nom, t_lecteur r,
                                                    const std::vector<std::string>& lignesEcrites,
                                                    const t_ListeImageBaseCanvas& reference) {
    for (const t_cas& k : cas) {
      SCOPED_TRACE(p_nom + ", " + k.nom);
      std::vector<std::string> l = enUnites(lignesEcrites, k.unites);
      if (k.relatif) l = enRelatif(l);
      l.insert(l.begin(), k.entete);
      t_ListeImageBaseCanvas lue;
      lire(lue, r, joindre(l, false));
      EXPECT_EQ(ecart(lue, reference, 1e-5), "");
    }
  });
}

// A scaling whose size the file does not give: to the plotter's own P1
// and P2 (none set, P1 alone, or relative to its limits, IR), of a type
// other than 0, 1 and 2, of an empty range, of a wrong count of
// parameters, or P1 on P2. The file is refused naming the scaling, the
// list as it was.
TEST_F(LectureHPGL, ScalingsOfNoKnownSizeAreRefused) {
  const t_dossierEnMemoire memoire(dir);
  t_ListeImageBaseCanvas ecrite = plan();
  const std::vector<std::string> lignesEcrites =
      lignes(lectures_essai::ecrire(ecrite, t_lecteur::PltNew, configExportDefaut, memoire.chemin()));
  ASSERT_FALSE(lignesEcrites.empty());
  const std::pair<const char*, const char*> cas[] = {
      {"IN;SC0,1,0,1;", "IP"},           {"IN;IP0,0;SC0,1,0,1;", "IP"},
      {"IN;IR0,0,100,100;SC0,1,0,1;", "IP"}, {"IN;SC0,1,0,1,1;", "IP"},
      {"IN;IP0,0,400,400;SC0,1,0,1,3;", "type"}, {"IN;IP0,0,400,400;SC0,0,0,1;", "no size"},
      {"IN;IP0,0,400,400;SC0,1,0;", "3 parameters"}, {"IN;IP0,0,400,400;SC0,1,0,1,2,3;", "6 parameters"},
      {"IN;IP0,0,0,0;SC0,1,0,1;", "no size"}, {"IN;IP0,0,400,400;SC0,0,0,1,2;", "no size"},
  };
  for (const t_lecteur r : {t_lecteur::PltNew, t_lecteur::PltOld}) {
    for (const auto& [entete, mot] : cas) {
      SCOPED_TRACE(std::string(nomLecteur(r)) + ", " + entete);
      std::vector<std::string> l = lignesEcrites;
      l.insert(l.begin(), entete);
      t_ListeImageBaseCanvas lue = plan();
      const std::string avant = lectures_essai::points(lue);
      try {
        lire(lue, r, joindre(l, false));
        ADD_FAILURE() << "read";
      } catch (const t_erreurFichierLaizes& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("(SC)"), std::string::npos) << message;
        EXPECT_NE(message.find(mot), std::string::npos) << message;
      }
      EXPECT_EQ(lectures_essai::points(lue), avant);
    }
  }
}

}  // namespace qb_LectureHPGLTest
