// Every drawing and cutting file of the panel list and of the panel, made
// from three curved panels with awkward names and texts, opened by the
// programs a loft uses: ezdxf's strict reader with its audit for every DXF,
// LibreOffice Draw for the AAMA set and the panel DXF, xmllint for the
// pattern XML and the SVG picture, rsvg-convert for the picture's size.
// Then the round trips of the formats we also read, and the settings that
// must never put a yarn on a knife layer.

#include "geometry/dxf/qb_dxf2005.h"
#include "panels/list/qb_ListeLaizes.h"
#include "panels/list/qb_ntv.h"
#include "panels/tests/CourbesEssai.h"
#include "panels/tests/PanelsTestSupport.h"
#include "platform/system/Shell.h"
#include "platform/tests/QtTestSupport.h"
#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Lignes = std::vector<std::string>;

// Panel k: a curved outline (an arc on its right side) at x = 2k, a square
// cut, a yarn trace and a text, placed in the sail at (3k, 1) turned by
// 0.3k.
std::unique_ptr<t_ImageBase_canvas> panneauCourbe(int k, const std::string& p_id, const std::string& p_texte) {
  const float x = 2.0f * static_cast<float>(k);
  auto contour = std::make_unique<t_bezier>();
  ajouterSegmentBezier({x, 0}, {x + 1, 0}, *contour);
  ajouterArcBezier({x + 1, 0.5f}, {x + 1, 0}, {x + 1, 1}, true, true, *contour);
  ajouterSegmentBezier({x + 1, 1}, {x, 1}, *contour);
  ajouterSegmentBezier({x, 1}, {x, 0}, *contour);
  contour->SetLayerIdent("1");
  auto l = std::make_unique<t_ImageBase_canvas>(
      panneauPolylignes({{x, 0}, {x + 1, 0}}, {{{x + 0.2f, 0.2f}, {x + 0.4f, 0.2f}, {x + 0.4f, 0.4f}, {x + 0.2f, 0.4f},
                                                {x + 0.2f, 0.2f}}},
                        {{{x + 0.5f, 0.1f}, {x + 0.6f, 0.9f}}}));
  l->Setcontour(std::move(contour));
  l->traces_internes()->GET_element(0)->SetLayerIdent("yarn 1");
  l->traces_internes()->GET_element(0)->SetCouleur({200, 40, 40});
  l->Setidentificateur(p_id);
  l->Setorigine_RepVoile({3.0f * static_cast<float>(k), 1});
  l->Setangle_RepVoile(0.3f * static_cast<float>(k));
  l->liste_ecriture().AjouterEcriture(p_texte, {x + 0.5f, 0.7f}, 0, 0.05f, 1);
  return l;
}

// "1" and " 1" collide once trimmed; "Ф1" and "Ж1" once in Windows-1252; a
// line break and a NUL hide in a text, an identifier and a material.
struct Ensemble {
  t_ListeImageBaseCanvas liste;
  std::vector<std::string> tissus{"Mylar/Taffetas", "\xD0\xA4" "1", "\xD0\x96" "1",
                                  std::string("A&B <1>\0x", 9)};
  t_liste_indice indices;
  Ensemble() {
    liste.ajoute(panneauCourbe(0, "1", "T\xC3\xAAte \xC3\xA0 l'\xC3\xA9" "coute"));
    liste.ajoute(panneauCourbe(1, " 1", "S1/2\nsuite"));
    liste.ajoute(panneauCourbe(2, "\xD0\xA4" "1\nS1/2", "A&B <1>"));
    for (const int t : {0, 1, 2}) indices.ajouter(t);
  }
};

bool programme(const char* p_chemin) { return fs::exists(p_chemin); }

// Runs the program; its exit code, -1 when it did not end in two minutes.
int lancer(const std::string& p_programme, const std::vector<std::string>& p_arguments) {
  auto enfant = ChildProcess::start(p_programme, p_arguments);
  if (!enfant) return -1;
  if (!enfant->waitFor(std::chrono::seconds(180))) {
    enfant->terminate(std::chrono::seconds(1));
    return -1;
  }
  return enfant->exitCode().value_or(-1);
}

Lignes rapportEzdxf(const fs::path& p_dxf, const fs::path& p_dossier) {
  return testsupport::lignesRapportPython(fs::path(SAIL_TEST_DATA_DIR) / "check_dxf_strict.py", p_dxf,
                                          p_dossier / (p_dxf.filename().string() + ".txt"));
}

bool contient(const Lignes& l, const std::string& s) { return std::find(l.begin(), l.end(), s) != l.end(); }
bool texteContenant(const Lignes& l, const std::string& s) {
  return std::any_of(l.begin(), l.end(), [&](const std::string& x) {
    return x.starts_with("TEXT\t") && x.find(s) != std::string::npos;
  });
}

struct LecteursIndependants : testsupport::WithTempFolder {
  // Strict ezdxf: the file reads, audits clean, says its version and code
  // page and files its properties where readers look.
  Lignes verifierDxf(const fs::path& p_dxf) {
    const Lignes r = rapportEzdxf(p_dxf, dir);
    EXPECT_FALSE(r.empty()) << p_dxf;
    if (r.empty()) return r;
    EXPECT_EQ(r[0], "AUDIT\t0") << p_dxf << ": " << r[0];
    EXPECT_TRUE(contient(r, "HEADER\t$ACADVER\tAC1009")) << p_dxf;
    EXPECT_TRUE(contient(r, "HEADER\t$DWGCODEPAGE\tANSI_1252")) << p_dxf;
    return r;
  }
  // LibreOffice Draw makes a PDF of it.
  void verifierLibreOffice(const fs::path& p_dxf) {
    const fs::path sortie = dir / ("pdf_" + p_dxf.stem().string());
    const fs::path profil = dir / "profil";
    lancer("/usr/bin/soffice", {"-env:UserInstallation=file://" + profil.string(), "--headless", "--convert-to",
                                "pdf", "--outdir", sortie.string(), p_dxf.string()});
    EXPECT_TRUE(fs::exists(sortie / (p_dxf.stem().string() + ".pdf"))) << p_dxf << " does not open in LibreOffice";
  }
  Ensemble e;
};

TEST_F(LecteursIndependants, ToolsOfTheChecksAreInstalled) {
  // scripts/setup installs them; a machine without them would skip the
  // checks below unseen.
  for (const char* p : {"/usr/bin/python3", "/usr/bin/soffice", "/usr/bin/xmllint", "/usr/bin/rsvg-convert"}) {
    EXPECT_TRUE(programme(p)) << p;
  }
}

TEST_F(LecteursIndependants, AamaSetReadsStrictAndInLibreOffice) {
  if (!programme("/usr/bin/python3")) GTEST_SKIP();
  const fs::path f = dir / "set.dxf";
  std::vector<std::string> fibres;
  e.liste.EcrireEnsembleDXFAAMA(f.string(), false, configExportDXFAAMAgen, 5, &e.tissus, &e.indices, "Kzt", false,
                                nullptr, &fibres, false, false, nullptr);
  const Lignes r = verifierDxf(f);
  ASSERT_FALSE(r.empty());
  ASSERT_NE(r[0], "NOEZDXF");
  // Three blocks, names safe and apart; the identifiers readable in texts.
  EXPECT_TRUE(contient(r, "BLOCK\t1"));
  EXPECT_TRUE(contient(r, "BLOCK\t1_2"));
  EXPECT_TRUE(contient(r, "BLOCK\t_1_S1_2"));
  EXPECT_TRUE(texteContenant(r, "1 S1/2"));
  EXPECT_TRUE(texteContenant(r, "S1/2 suite"));
  EXPECT_TRUE(texteContenant(r, "T\xC3\xAAte \xC3\xA0 l'\xC3\xA9" "coute"));
  // The two Cyrillic materials stay two layers.
  EXPECT_TRUE(std::any_of(r.begin(), r.end(), [](const std::string& s) { return s.starts_with("LAYER\t_1_2"); }));
  EXPECT_TRUE(contient(r, "DWGPROPS"));
  if (programme("/usr/bin/soffice")) verifierLibreOffice(f);
}

// Readers give handles to the entities written without one: from the seed
// on, none takes a fixed handle of the objects section, so ezdxf's audit
// drops no insert and its own save keeps every panel placed.
TEST_F(LecteursIndependants, AamaSetOfSixKeepsEveryInsertThroughAuditAndResave) {
  if (!programme("/usr/bin/python3")) GTEST_SKIP();
  t_ListeImageBaseCanvas six;
  t_liste_indice indices;
  for (int k = 0; k < 6; ++k) {
    six.ajoute(panneauCourbe(k, "P" + std::to_string(k), "T"));
    indices.ajouter(0);
  }
  const fs::path f = dir / "six.dxf";
  six.EcrireEnsembleDXFAAMA(f.string(), false, configExportDXFAAMAgen, 5, &e.tissus, &indices, "Kzt", false, nullptr,
                            nullptr, false, false, nullptr);
  const Lignes r = testsupport::lignesRapportPython(fs::path(SAIL_TEST_DATA_DIR) / "check_dxf_resave.py", f,
                                                    dir / "six.txt");
  ASSERT_FALSE(r.empty());
  if (r[0] == "NOEZDXF") GTEST_SKIP() << "ezdxf is missing";
  EXPECT_EQ(r, (Lignes{"AUDIT\t0\t0", "INSERTS\t6\t6"}));
}

TEST_F(LecteursIndependants, AamaFilesPerMaterialAreCheckedBeforeTheFirstIsWritten) {
  if (!programme("/usr/bin/python3")) GTEST_SKIP();
  std::vector<std::string> ecrits;
  e.liste.EcrireEnsembleDXFAAMA((dir / "set.dxf").string(), false, configExportDXFAAMAgen, 5, &e.tissus, &e.indices,
                                "Kzt", true, &ecrits, nullptr, false, false, nullptr);
  ASSERT_EQ(ecrits.size(), 3u);
  for (const std::string& f : ecrits) {
    EXPECT_TRUE(fs::exists(f)) << f;
    verifierDxf(f);
  }
  // A material name too long for the system: refused before any file.
  fs::create_directory(dir / "long");
  std::vector<std::string> tissus = e.tissus;
  tissus[2] = std::string(300, 'm');
  EXPECT_THROW(e.liste.EcrireEnsembleDXFAAMA((dir / "long" / "set.dxf").string(), false, configExportDXFAAMAgen, 5,
                                             &tissus, &e.indices, "Kzt", true, nullptr, nullptr, false, false,
                                             nullptr),
               std::invalid_argument);
  EXPECT_TRUE(fs::is_empty(dir / "long"));
}

TEST_F(LecteursIndependants, PanelDxfLooseAndInBlockReadStrict) {
  if (!programme("/usr/bin/python3")) GTEST_SKIP();
  t_ImageBase_canvas& l = e.liste.get_laize(2);
  l.EcrireDXF((dir / "loose.dxf").string(), configExportDefaut, 5, nullptr, false);
  l.EcrireDXF((dir / "bloc.dxf").string(), configExportDefaut, 5, nullptr, true);
  verifierDxf(dir / "loose.dxf");
  const Lignes r = verifierDxf(dir / "bloc.dxf");
  EXPECT_TRUE(contient(r, "BLOCK\t_1_S1_2"));
  EXPECT_TRUE(texteContenant(r, "1 S1/2"));
  // The typed single-panel DXF of the same panel.
  t_ImageBase_canvas typee(l);
  typee.EcrireToTypePoint(configExportDefaut, 5);
  typee.t_ImageBase::EcrireDXF_((dir / "typee.dxf").string());
  verifierDxf(dir / "typee.dxf");
  if (programme("/usr/bin/soffice")) {
    verifierLibreOffice(dir / "loose.dxf");
    verifierLibreOffice(dir / "typee.dxf");
  }
}

// A curve view keeps its shape in curves, not in points: its typed-point
// DXF would be a POLYLINE without VERTEX, which readers refuse. Refused
// instead, no file written.
TEST_F(LecteursIndependants, CurveViewPanelDxfWithoutPointsIsRefused) {
  t_ImageBase_canvas& l = e.liste.get_laize(0);
  ASSERT_EQ(l.Count(), 0);
  EXPECT_THROW(l.t_ImageBase::EcrireDXF_((dir / "vue.dxf").string()), std::invalid_argument);
  EXPECT_FALSE(fs::exists(dir / "vue.dxf"));
}

TEST_F(LecteursIndependants, PatternXmlAndPictureAreWellFormed) {
  if (!programme("/usr/bin/xmllint")) GTEST_SKIP();
  std::vector<std::string> fibres;
  e.liste.EcrirePSXML(dir / "p.xml", false, configExportDefaut, 5, -1, "A&B <1>\n", 0, 1, fibres);
  EXPECT_EQ(lancer("/usr/bin/xmllint", {"--noout", (dir / "p.xml").string()}), 0);
  demarrerApplicationQt();
  e.liste.dessinerDansMetaFile(dir / "p.svg", 1200, 800, "English", true, true, true, false, false, 1, 8);
  EXPECT_EQ(lancer("/usr/bin/xmllint", {"--noout", (dir / "p.svg").string()}), 0);
  if (!programme("/usr/bin/rsvg-convert")) return;
  // Shown at the size of its pixels.
  ASSERT_EQ(lancer("/usr/bin/rsvg-convert", {"-o", (dir / "p.png").string(), (dir / "p.svg").string()}), 0);
  QImage image((dir / "p.png").c_str());
  EXPECT_NEAR(image.width(), 1200, 1);  // millimetres rounded up by a pixel
  EXPECT_NEAR(image.height(), 800, 1);
}

// A control character and a byte that is not UTF-8 in a name and in the
// description: left out and replaced, so that xmllint takes the file.
TEST_F(LecteursIndependants, PatternXmlWithControlCharactersAndBadBytesIsWellFormed) {
  if (!programme("/usr/bin/xmllint")) GTEST_SKIP();
  e.liste.get_laize(1).Setidentificateur("B\x01\xFF" "C");
  std::vector<std::string> fibres;
  e.liste.EcrirePSXML(dir / "p.xml", false, configExportDefaut, 5, -1, "d\x02\xC3", 0, 1, fibres);
  EXPECT_EQ(lancer("/usr/bin/xmllint", {"--noout", (dir / "p.xml").string()}), 0);
  const std::string texte = testsupport::readAll(dir / "p.xml");
  EXPECT_NE(texte.find("\"B\xEF\xBF\xBD" "C\""), std::string::npos);
}

// ---------------------------------------------------------------------------
// Round trips

struct Cadre {
  float x0, y0, x1, y1;
};

Cadre cadreContour(const t_ImageBase_canvas& l) {
  const t_cadre c = l.contour()->Polygone().cadre();
  return {c.minX, c.minY, c.MaxX, c.MaxY};
}

// The panels read back match those written, in any order: the outline's
// frame within p_tolerance, the number of paths inside it.
void memesPanneaux(const t_ListeImageBaseCanvas& p_ecrits, const t_ListeImageBaseCanvas& p_lus, float p_tolerance,
                   const std::string& p_format) {
  ASSERT_EQ(p_lus.Count(), p_ecrits.Count()) << p_format;
  for (int i = 0; i < p_ecrits.Count(); ++i) {
    const Cadre a = cadreContour(p_ecrits.get_laize(i));
    bool trouve = false;
    for (int j = 0; j < p_lus.Count() && !trouve; ++j) {
      const Cadre b = cadreContour(p_lus.get_laize(j));
      if (std::fabs(a.x0 - b.x0) > p_tolerance || std::fabs(a.y0 - b.y0) > p_tolerance ||
          std::fabs(a.x1 - b.x1) > p_tolerance || std::fabs(a.y1 - b.y1) > p_tolerance)
        continue;
      trouve = true;
      const t_ImageBase_canvas& e = p_ecrits.get_laize(i);
      const t_ImageBase_canvas& l = p_lus.get_laize(j);
      EXPECT_EQ(l.decoupes_internes()->Count() + l.traces_internes()->Count(),
                e.decoupes_internes()->Count() + e.traces_internes()->Count())
          << p_format << " panel " << i;
    }
    EXPECT_TRUE(trouve) << p_format << ": panel " << i << " did not come back where it was (" << a.x0 << ", "
                        << a.y0 << ") - (" << a.x1 << ", " << a.y1 << ")";
  }
}

// The points of a path as read.
std::vector<t_vect2> pointsDe(const t_bezier& b) {
  std::vector<t_vect2> r;
  const t_polygone_2d& p = b.Polygone();
  for (int k = 0; k < p.Count(); ++k) r.push_back(p.GET_element(k));
  return r;
}

bool memesPoints(const std::vector<t_vect2>& a, const std::vector<t_vect2>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (std::fabs(a[k].x - b[k].x) > 1e-6f || std::fabs(a[k].y - b[k].y) > 1e-6f) return false;
  }
  return true;
}

// The same panels in the same order, each path with the same points from
// the same start the same way round.
void memesChemins(const t_ListeImageBaseCanvas& a, const t_ListeImageBaseCanvas& b, const std::string& p_format,
                  bool p_traces = true) {
  ASSERT_EQ(b.Count(), a.Count()) << p_format;
  for (int i = 0; i < a.Count(); ++i) {
    const t_ImageBase_canvas& x = a.get_laize(i);
    const t_ImageBase_canvas& y = b.get_laize(i);
    EXPECT_TRUE(memesPoints(pointsDe(*x.contour()), pointsDe(*y.contour()))) << p_format << ": outline of " << i;
    if (!p_traces) continue;
    ASSERT_EQ(y.traces_internes()->Count(), x.traces_internes()->Count()) << p_format << " panel " << i;
    for (int k = 0; k < x.traces_internes()->Count(); ++k) {
      EXPECT_TRUE(memesPoints(pointsDe(*x.traces_internes()->GET_element(k)),
                              pointsDe(*y.traces_internes()->GET_element(k))))
          << p_format << ": trace " << k << " of " << i;
    }
  }
}

TEST_F(LecteursIndependants, RoundTripsComeBackWhereTheyWere) {
  struct Cas {
    const char* format;
    float tolerance;  // the format's rounding, in metres
    std::function<void(const t_ListeImageBaseCanvas&, const fs::path&)> ecrire;
    std::function<void(t_ListeImageBaseCanvas&, const fs::path&)> lire;
  };
  const auto flux = [](const fs::path& f) { return std::ifstream(f, std::ios::binary); };
  const Cas cas[] = {
      {"XY", 2e-3f, [](const auto& l, const auto& f) { l.EcrireXY(f.string(), false, configExportDefaut, 5); },
       [&](auto& l, const auto& f) {
         auto s = flux(f);
         l.LireLaizes_XY(s);
       }},
      // The outline pen apart from the others, as the reader with a pen
      // needs it.
      {"HPGL", 2e-3f,
       [](const auto& l, const auto& f) { l.EcrirePLT(f.string(), false, configExportDXFAAMAgen, 5, -1); },
       [&](auto& l, const auto& f) {
         auto s = flux(f);
         l.lireLaizes_pltNew(s, configExportDXFAAMAgen.outilContour);
       }},
      {"HPGL any pen", 2e-3f,
       [](const auto& l, const auto& f) { l.EcrirePLT(f.string(), false, configExportDefaut, 5, -1); },
       [&](auto& l, const auto& f) {
         auto s = flux(f);
         l.lireLaizes_pltNew(s, -1);
       }},
      {"UC", 2e-3f,
       [](const auto& l, const auto& f) {
         l.EcrireUC(f.string(), false, configExportDefaut, 5, -1, "", false, false);
       },
       [&](auto& l, const auto& f) {
         auto s = flux(f);
         l.LireLaizes_UC(s);
       }},
  };
  for (const Cas& c : cas) {
    const fs::path f = dir / (std::string("rt.") + c.format);
    c.ecrire(e.liste, f);
    t_ListeImageBaseCanvas lue;
    c.lire(lue, f);
    memesPanneaux(e.liste, lue, c.tolerance, c.format);
    // A second trip changes nothing.
    const fs::path g = dir / (std::string("rt2.") + c.format);
    c.ecrire(lue, g);
    t_ListeImageBaseCanvas relue;
    c.lire(relue, g);
    memesPanneaux(lue, relue, c.tolerance, std::string(c.format) + " (second trip)");
    // Each outline starts where it did and runs the same way round (pens
    // put together may order the traces anew once); the third trip
    // changes nothing at all.
    memesChemins(lue, relue, std::string(c.format) + " (second trip)", false);
    const fs::path h = dir / (std::string("rt3.") + c.format);
    c.ecrire(relue, h);
    t_ListeImageBaseCanvas troisieme;
    c.lire(troisieme, h);
    memesChemins(relue, troisieme, std::string(c.format) + " (third trip)");
  }
}

TEST_F(LecteursIndependants, AamaRoundTripPutsEachPanelBackInItsPlace) {
  const fs::path f = dir / "set.dxf";
  e.liste.EcrireEnsembleDXFAAMA(f.string(), false, configExportDXFAAMAgen, 5, &e.tissus, &e.indices, "Kzt", false,
                                nullptr, nullptr, false, false, nullptr);
  t_fichierDxf2005 doc;
  ASSERT_TRUE(doc.LireDXFFromFile(f));
  t_ListeImageBaseCanvas lue;
  lue.ExtractFromFichierDXF2005(doc, f.string());
  memesPanneaux(e.liste, lue, 1e-4f, "AAMA");
  for (int i = 0; i < lue.Count() && i < e.liste.Count(); ++i) {
    EXPECT_NEAR(lue.get_laize(i).origine_RepVoile().x, e.liste.get_laize(i).origine_RepVoile().x, 1e-5f) << i;
    EXPECT_NEAR(lue.get_laize(i).origine_RepVoile().y, e.liste.get_laize(i).origine_RepVoile().y, 1e-5f) << i;
    EXPECT_NEAR(lue.get_laize(i).angle_RepVoile(), e.liste.get_laize(i).angle_RepVoile(), 1e-5f) << i;
  }
}

TEST_F(LecteursIndependants, TypedPanelDxfReadsItsOutlineAsOutlineAndKeepsItsCut) {
  t_ImageBase_canvas typee(e.liste.get_laize(1));
  typee.EcrireToTypePoint(configExportDefaut, 5);
  typee.t_ImageBase::EcrireDXF_((dir / "typee.dxf").string());
  t_ImageBase_canvas lue;
  ASSERT_TRUE(lue.LireFicDXF((dir / "typee.dxf").string(), false, false));
  const Cadre a = cadreContour(e.liste.get_laize(1));
  const Cadre b = cadreContour(lue);
  // The arc is written as its chord: the frame's right side may come in.
  EXPECT_NEAR(b.x0, a.x0, 1e-4f);
  EXPECT_NEAR(b.y0, a.y0, 1e-4f);
  EXPECT_NEAR(b.y1, a.y1, 1e-4f);
  EXPECT_EQ(lue.decoupes_internes()->Count(), 1);
  EXPECT_EQ(lue.traces_internes()->Count(), 1);
}

TEST_F(LecteursIndependants, NtvRoundTripKeepsPanelsAndTexts) {
  const fs::path f = dir / "p.ntv";
  e.liste.EcrireNTV(f.string(), false, configExportDefaut, 5, -1);
  std::ifstream s(f, std::ios::binary);
  std::string entete;
  std::getline(s, entete);
  t_ListeImageBaseCanvas lue;
  for (int k = 0; k < 10; ++k) {
    auto l = std::make_unique<t_ImageBase_canvas>();
    bool fin = false;
    (void)l->lire_Laizes_ntv(s, 0, false, fin, false);
    if (fin) break;
    lue.ajoute(std::move(l));
  }
  memesPanneaux(e.liste, lue, 1e-4f, "NTV");
  for (int i = 0; i < lue.Count(); ++i) EXPECT_EQ(lue.get_laize(i).liste_ecriture().Count(), 1) << i;
}

// ---------------------------------------------------------------------------
// Settings

TEST(CouchesFibres, NoYarnOnAKnifeOrPenLayerOfAnyBuiltInSetting) {
  for (const t_config_export* c : {&configExportDefaut, &configExportISOgen, &configExportDXFAAMAgen}) {
    const int outils[] = {c->outilContour, c->outilDecoupe, c->outilTrace, c->outilTrace2, c->outilMarker,
                          c->outilNumerotation};
    std::vector<int> vus;
    for (int k = 0; k < 40; ++k) {
      const int n = outilFibre(*c, k);
      EXPECT_EQ(std::find(std::begin(outils), std::end(outils), n), std::end(outils)) << c->nom << " yarn " << k;
      EXPECT_EQ(std::find(vus.begin(), vus.end(), n), vus.end()) << c->nom << " yarn " << k;
      vus.push_back(n);
    }
  }
}

// ---------------------------------------------------------------------------
// Numbers that cannot be written

TEST_F(LecteursIndependants, ACoordinateNoCutterReadsIsRefusedByEveryWriterNamingThePanel) {
  t_bezier& trace = *e.liste.get_laize(1).traces_internes()->GET_element(0);
  trace.GET_element(0)->SetPoint(3, {3e38f, 0.5f});
  trace.invalider();
  struct Cas {
    const char* format;
    std::function<void(const fs::path&)> ecrire;
  };
  const Cas cas[] = {
      {"ISO", [&](const fs::path& f) { e.liste.EcrireISO(f.string(), false, configExportDefaut, 5); }},
      {"PLT", [&](const fs::path& f) { e.liste.EcrirePLT(f.string(), false, configExportDefaut, 5, -1); }},
      {"XY", [&](const fs::path& f) { e.liste.EcrireXY(f.string(), false, configExportDefaut, 5); }},
      {"UC",
       [&](const fs::path& f) { e.liste.EcrireUC(f.string(), false, configExportDefaut, 5, -1, "", false, false); }},
      {"GCode",
       [&](const fs::path& f) { e.liste.EcrireGCode(f.string(), false, configExportDefaut, 5, -1, ""); }},
      {"NTV", [&](const fs::path& f) { e.liste.EcrireNTV(f.string(), false, configExportDefaut, 5, -1); }},
      {"Plotmaker",
       [&](const fs::path& f) {
         e.liste.EcrirePlotmakerASCII(f.string(), false, configExportDefaut, 5, -1, "", nullptr, nullptr, false,
                                      nullptr, false);
       }},
  };
  for (const Cas& c : cas) {
    const fs::path f = dir / (std::string("grand.") + c.format);
    try {
      c.ecrire(f);
      ADD_FAILURE() << c.format << " wrote the coordinate";
    } catch (const std::invalid_argument& x) {
      EXPECT_NE(std::string(x.what()).find("Panel \"1\""), std::string::npos) << c.format << ": " << x.what();
    }
    EXPECT_FALSE(fs::exists(f)) << c.format;
  }
}

}  // namespace
