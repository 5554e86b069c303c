// The "Excel export" of a study's row into a workbook that LibreOffice
// holds for us: an old .xls, and an .xlsx protected by a password, each of
// 24 titles over 40 sails, through the window's own call
// (ExportExcelOneSail: the office and its helper started, the workbook
// opened, its titles and rows searched, the row written, the workbook
// stored and saved over the file, the office stopped). Beside it the
// anchor: LibreOffice converting the same workbook headless
// (soffice --headless --convert-to ods), with a profile made before
// timing, as a user's would be. The protected workbook cannot be converted
// without its password, which that command cannot be given: its anchor
// converts the same workbook stored without one.
//
// Both sides are timed in CPU time, user and system, of their whole
// process tree: this program, the Python helper and the office it starts
// (the office's own processes, waited for by their parents). This
// process adopts whatever either leaves orphaned, and waits for it before
// the side's time is taken, so nothing escapes the count.
//
// Before timing, the exported workbook is read back through LibreOffice and
// checked to hold the anchor's conversion cell for cell, plus the study's
// row under its titles.

#include "bench/Comparaison.h"
#include "picking/export/UnitTableurCalc.h"
#include "picking/export/UnitTableurClasseur.h"
#include "picking/export/UnitVEDirudevExcelExport.h"
#include "platform/system/Dialogs.h"
#include "platform/system/Shell.h"
#include "settings/system/SystemTools.h"

#include <benchmark/benchmark.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace CalcExportBench {

namespace fs = std::filesystem;

constexpr int kVoiles = 40;
constexpr const char* kMotDePasse = "s3cret";
const float kHauteurs[] = {25, 50, 75, 90};
const char* const kValeursProfil[] = {"Camber", "Draft", "Angle", "Entry", "Exit"};
const char* const kOutils[] = {"Luff", "Leech", "Foot"};

std::unique_ptr<t_outilMesure> profil(float hauteur) {
  auto o = std::make_unique<t_outilMesure>();
  o->f_typeOutil = 1;
  o->AjouterValeur("Height", "%", hauteur, true, "");
  float v = hauteur / 10;
  for (const char* nom : kValeursProfil) o->AjouterValeur(nom, "%", v += 0.5f, true, "");
  return o;
}

// Four profiles of five values, three lengths and the sail's name: 24
// values, each with a title in the workbook.
t_VIZProject etude() {
  t_VIZProject s;
  for (const float h : kHauteurs) s.f_liste_profil.ajouter(profil(h));
  float longueur = 9.5f;
  for (const char* nom : kOutils) {
    auto o = std::make_unique<t_outilMesure>();
    o->AjouterValeur("Length", "m", longueur -= 1.25f, true, nom);
    s.f_liste_outils.ajouter(std::move(o));
  }
  s.f_GlobalParameters = {"Sail"};
  s.f_GlobalParametersValues = {"main 41"};
  return s;
}

std::string octets(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// This process adopts the orphans of the processes it starts, so that a
// side's time counts them too.
void adopterLesOrphelins() {
  static const bool fait = ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
  (void)fait;
}

// Waits for every process started by a side (the desktop's opener stand-in
// through its watch); false when one still runs after a minute.
bool attendreLesEnfants() {
  const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (PollShellOpenings() > 0 && std::chrono::steady_clock::now() < limite)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  while (true) {
    int etat = 0;
    const pid_t pid = ::waitpid(-1, &etat, WNOHANG);
    if (pid > 0) continue;
    if (pid < 0 && errno == EINTR) continue;
    if (pid < 0) return true;  // no child left
    if (std::chrono::steady_clock::now() > limite) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// A cell as both readers give it: numbers by value, the rest by text.
using Cellules = std::map<std::pair<std::int32_t, std::int32_t>, std::string>;

Cellules cellulesDe(t_Classeur& c) {
  Cellules r;
  for (const auto& [p, lue] : c.cellules(0)) {
    char nombre[64];
    std::snprintf(nombre, sizeof nombre, "n:%.17g", lue.nombre);
    r[{p.ligne, p.colonne}] = lue.genre == t_CelluleLue::Genre::Nombre ? std::string(nombre) : "t:" + lue.texte;
  }
  return r;
}

struct Atelier {
  fs::path dossier;
  fs::path bin;
  fs::path profilAncre;
  ScriptedDialogs dialogues;
  std::string pathAvant;

  Atelier() {
    char modele[] = "/tmp/sail-bench-calc-XXXXXX";
    dossier = ::mkdtemp(modele);
    // The desktop's opener: a stand-in that opens nothing.
    bin = dossier / "bin";
    fs::create_directories(bin);
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nexit 0\n";
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    pathAvant = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    ::setenv("PATH", (bin.string() + ":" + pathAvant).c_str(), 1);
    profilAncre = dossier / "profile";
    setDialogs(&dialogues);
    adopterLesOrphelins();
  }
  ~Atelier() {
    setDialogs(nullptr);
    ::setenv("PATH", pathAvant.c_str(), 1);
    std::error_code ec;
    fs::remove_all(dossier, ec);
  }

  // The workbook, made by LibreOffice: sheet "Sails", headings over the
  // profiles and lengths in row 1, the titles in row 2 from column B (each
  // searched through row 1 first), one sail a row below with its name in
  // column A.
  void faireClasseur(const fs::path& fichier, const std::string& filtre, const std::string& motDePasse) const {
    std::vector<std::string> titres;
    for (const float h : kHauteurs)
      for (const char* nom : kValeursProfil) titres.push_back(AngleToTwist(nom) + " " + ExcelValueText(h));
    for (const char* nom : kOutils) titres.push_back(nom);
    titres.push_back("Sail");
    // Every cell in one write request: sheet, column, row, kind, value.
    std::vector<std::string> ecrire;
    const auto cellule = [&](std::size_t col, int ligne, const char* genre, const std::string& valeur) {
      ecrire.insert(ecrire.end(), {"0", std::to_string(col), std::to_string(ligne), genre, valeur});
    };
    const auto texte = [&](std::size_t col, int ligne, const std::string& t) { cellule(col, ligne, "text", t); };
    texte(0, 0, "Sails measured");
    std::size_t colonne = 1;
    for (const float h : kHauteurs) {
      texte(colonne, 0, "Profile at " + ExcelValueText(h) + " %");
      colonne += std::size(kValeursProfil);
    }
    texte(colonne, 0, "Lengths (m)");
    texte(0, 1, "Name");
    for (std::size_t k = 0; k < titres.size(); ++k) texte(k + 1, 1, titres[k]);
    for (int v = 1; v <= kVoiles; ++v) {
      texte(0, v + 1, "sail " + std::to_string(v));
      for (std::size_t k = 0; k + 1 < titres.size(); ++k)
        cellule(k + 1, v + 1, "number", ExcelValueText(static_cast<float>(v) + 0.125f * static_cast<float>(k)));
      texte(titres.size(), v + 1, "main " + std::to_string(v));
    }
    const std::shared_ptr<t_SessionCalc> session = t_SessionCalc::partagee();
    const std::string id = session->demander({"new", filtre}).at(0);
    session->demander({"rename", id, "0", "Sails"});
    ecrire.insert(ecrire.begin(), {"write", id});
    session->demander(ecrire);
    session->demander({"store", id, fichier.string(), filtre, motDePasse});
    session->demander({"close", id});
  }

  // The anchor: LibreOffice's own conversion, into `sortie`.
  bool convertir(const fs::path& fichier, const fs::path& sortie) const {
    const ProgramRun run = runAndWait("soffice",
                                      {"-env:UserInstallation=file://" + profilAncre.string(), "--headless",
                                       "--convert-to", "ods", "--outdir", sortie.string(), fichier.string()},
                                      {}, std::chrono::minutes(10), false);
    return run.ended && run.exitCode == 0;
  }
};

void BM_CalcExport(benchmark::State& state) {
  const bool protege = state.range(0) != 0;
  Atelier atelier;
  const fs::path source = atelier.dossier / (protege ? "source-protected.xlsx" : "source.xls");
  const fs::path clair = atelier.dossier / (protege ? "clear.xlsx" : "source.xls");
  const fs::path cible = atelier.dossier / (protege ? "sails.xlsx" : "sails.xls");
  const fs::path sortie = atelier.dossier / "converted";
  const std::string filtre = protege ? "Calc MS Excel 2007 XML" : "MS Excel 97";
  atelier.faireClasseur(source, filtre, protege ? kMotDePasse : "");
  if (protege) atelier.faireClasseur(clair, filtre, "");
  const t_VIZProject s = etude();
  bool ok = attendreLesEnfants();

  const auto exporter = [&] {
    atelier.dialogues.answerFile(cible);
    if (protege) atelier.dialogues.answerInput(std::optional<std::string>(kMotDePasse));
    const bool exporte = ExportExcelOneSail(s, atelier.dossier);
    return attendreLesEnfants() && exporte && atelier.dialogues.pendingAnswers() == 0;
  };
  const auto convertir = [&] { return atelier.convertir(clair, sortie) && attendreLesEnfants(); };
  const auto preparer = [&](bool nous) {
    std::error_code ec;
    if (nous) fs::copy_file(source, cible, fs::copy_options::overwrite_existing, ec);
    else fs::remove_all(sortie, ec);
  };

  // The check, untimed; the anchor's first run also makes its profile.
  preparer(true);
  preparer(false);
  if (!ok || !exporter() || !convertir()) {
    state.SkipWithError("the export or the conversion failed");
    return;
  }
  Cellules attendu = cellulesDe(*chargerClasseur(octets(sortie / (clair.stem().string() + ".ods"))));
  {
    std::vector<t_excelExportValue> valeurs = ExcelExportValues(s);
    for (std::size_t k = 0; k < valeurs.size(); ++k) {
      const std::optional<double> x = tableur_detail::lireNombreXml(valeurs[k].text);
      char nombre[64];
      std::snprintf(nombre, sizeof nombre, "n:%.17g", x.value_or(0));
      attendu[{kVoiles + 2, static_cast<std::int32_t>(k) + 1}] = x ? std::string(nombre) : "t:" + valeurs[k].text;
    }
  }
  if (protege) atelier.dialogues.answerInput(std::optional<std::string>(kMotDePasse));
  const Cellules lu = cellulesDe(*ouvrirClasseurCalc(cible.string()));
  if (!attendreLesEnfants() || lu != attendu || octets(cible).starts_with("PK")) {
    state.SkipWithError("the exported workbook is not the converted one plus the study's row (or lost its password)");
    return;
  }

  banc::comparer(
      state, "soffice --headless --convert-to ods of the same workbook",
      [&] { ok = exporter() && ok; }, [&] { ok = convertir() && ok; }, preparer, true);
  if (!ok) state.SkipWithError("an export or a conversion failed while timed");
  state.counters["cells"] = static_cast<double>(attendu.size());
}
// The tests' short pass exports the .xls alone: each workbook costs it
// about 90 s of CPU time, most of it the office's starts.
BENCHMARK(BM_CalcExport)
    ->ArgName("protected_xlsx")
    ->DenseRange(0, banc::fumee() ? 0 : 1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace CalcExportBench
