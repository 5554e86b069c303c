// Reading DXF drawings. Drawings of many blocks placed by as many inserts,
// and of many layers colouring as many lines, beside the floor any reader
// pays: the standard library's line reader splitting the same text into its
// group pairs; both count the INSERT, or LINE, records, checked equal. And
// a drawing in the Windows-1252 code page (lines, circles and texts on
// layers with accented names, 4 MB) beside ezdxf's readfile of the same
// file, run in a child process that times its own reading (its start and
// import are left out); both count the entities, checked equal.

#include "bench/Comparaison.h"
#include "geometry/dxf/qb_dxf2005.h"
#include "platform/system/Shell.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace DxfReadBench {

namespace fs = std::filesystem;

std::string blocsEtInserts(int n) {
  std::string t = "0\nSECTION\n2\nBLOCKS\n";
  for (int k = 0; k < n; ++k) t += "0\nBLOCK\n2\nB" + std::to_string(k) + "\n0\nPOINT\n0\nENDBLK\n";
  t += "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  for (int k = 0; k < n; ++k) t += "0\nINSERT\n2\nB" + std::to_string(n - 1 - k) + "\n";
  return t + "0\nENDSEC\n0\nEOF\n";
}

std::string calques(int n) {
  std::string t = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n";
  for (int k = 0; k < n; ++k) t += "0\nLAYER\n2\nC" + std::to_string(k) + "\n62\n" + std::to_string(1 + k % 6) + "\n";
  t += "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  for (int k = 0; k < n; ++k) t += "0\nLINE\n8\nC" + std::to_string(n - 1 - k) + "\n";
  return t + "0\nENDSEC\n0\nEOF\n";
}

// The records of that kind in the text, read as pairs by std::getline.
int recordsAncre(const std::string& texte, const std::string& genre) {
  std::istringstream in(texte);
  std::string code, valeur;
  int n = 0;
  while (std::getline(in, code) && std::getline(in, valeur)) n += (code == "0" && valeur == genre);
  return n;
}

// The entities of the drawing our reader finds, or its inserts.
int recordsLus(std::string_view texte, bool inserts) {
  t_fichierDxf2005 doc;
  if (!doc.LireDXFFromOctets(texte)) return -1;
  return inserts ? doc.listeInstanceBloc().Count() : doc.listeBloc().GET_element(0).bloc()->Count();
}

// The drawing's objects take about 160 MB at 200 000 blocks. With glibc's
// default settings each read gives them back and the next takes them
// afresh, unless an earlier read in the process raised glibc's moving
// thresholds: run alone, the layer drawings read four times slower than
// after the block drawings. The heap is kept, and the check's reads warm it
// for both sides.
void BM_DxfRead(benchmark::State& state) {
  banc::garderLeTas();
  const bool inserts = state.range(1) == 0;
  const int n = static_cast<int>(state.range(0));
  const std::string texte = inserts ? blocsEtInserts(n) : calques(n);
  const std::string genre = inserts ? "INSERT" : "LINE";
  if (recordsLus(texte, inserts) != recordsAncre(texte, genre)) {
    state.SkipWithError("a record is missing");
    return;
  }
  banc::comparer(
      state, "std::getline splitting the group pairs", [&] { benchmark::DoNotOptimize(recordsLus(texte, inserts)); },
      [&] { benchmark::DoNotOptimize(recordsAncre(texte, genre)); });
  banc::taille(state, n);
}
BENCHMARK(BM_DxfRead)
    ->ArgNames({"", "layers"})
    ->ArgsProduct({{2000, 20000, 200000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// A drawing of n lines, circles and texts in Windows-1252, on 50 layers.
std::string dessin1252(int n) {
  std::string t = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n9\n$DWGCODEPAGE\n3\nANSI_1252\n0\nENDSEC\n";
  t += "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n50\n";
  for (int k = 0; k < 50; ++k) {
    t += "0\nLAYER\n2\nLaize_\xE9" + std::to_string(k) + "\n70\n0\n62\n" + std::to_string(1 + k % 6) +
         "\n6\nCONTINUOUS\n";
  }
  t += "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  for (int k = 0; k < n; ++k) {
    const std::string calque = "Laize_\xE9" + std::to_string(k % 50);
    const std::string x = std::to_string(k % 1000) + ".125", y = std::to_string(k / 1000) + ".5";
    switch (k % 3) {
      case 0: t += "0\nLINE\n8\n" + calque + "\n10\n" + x + "\n20\n" + y + "\n30\n0.0\n11\n" + y + "\n21\n" + x +
                   "\n31\n0.0\n"; break;
      case 1: t += "0\nCIRCLE\n8\n" + calque + "\n10\n" + x + "\n20\n" + y + "\n30\n0.0\n40\n0.25\n"; break;
      default: t += "0\nTEXT\n8\n" + calque + "\n10\n" + x + "\n20\n" + y + "\n30\n0.0\n40\n0.2\n1\nLaize N\xB0" +
                    std::to_string(k) + " \x96 coupe \xE0 droite\n"; break;
    }
  }
  return t + "0\nENDSEC\n0\nEOF\n";
}

// ezdxf reads the file in a child; it writes its own reading time (process
// time, seconds) and the entities of the model space.
constexpr const char* kScriptEzdxf =
    "import sys, time, ezdxf\n"
    "t = time.process_time()\n"
    "doc = ezdxf.readfile(sys.argv[1])\n"
    "t = time.process_time() - t\n"
    "open(sys.argv[2], 'w').write('%r %d' % (t, len(doc.modelspace())))\n";

struct LectureEzdxf {
  double secondes = -1;
  int entites = -1;
};

LectureEzdxf lireAvecEzdxf(const fs::path& p_fichier, const fs::path& p_resultat) {
  const ProgramRun run = runAndWait("/usr/bin/python3", {"-c", kScriptEzdxf, p_fichier.string(), p_resultat.string()},
                                    p_fichier.parent_path(), std::chrono::minutes(10), false,
                                    std::chrono::milliseconds(5));
  LectureEzdxf l;
  if (!run.ended || run.exitCode != 0) return l;
  std::ifstream in(p_resultat);
  in >> l.secondes >> l.entites;
  return l;
}

void BM_DxfReadCodePage(benchmark::State& state) {
  if (!banc::tasIntact(state)) return;
  const int n = static_cast<int>(state.range(0));
  const std::string texte = dessin1252(n);
  char modele[] = "/tmp/sail-bench-dxf-XXXXXX";
  const fs::path dossier = ::mkdtemp(modele);
  const fs::path fichier = dossier / "dessin.dxf";
  std::ofstream(fichier, std::ios::binary) << texte;
  const LectureEzdxf controle = lireAvecEzdxf(fichier, dossier / "ezdxf.txt");
  const int nous = recordsLus(texte, false);
  state.counters["entities"] = nous;
  if (controle.entites < 0 || nous != controle.entites) {
    state.SkipWithError(controle.entites < 0 ? "ezdxf could not read the drawing"
                                             : "our reader and ezdxf count different entities");
  } else {
    banc::Paire somme;
    for (auto _ : state) {
      const double debut = banc::secondesCpu();
      benchmark::DoNotOptimize(recordsLus(texte, false));
      const double notre = banc::secondesCpu() - debut;
      const LectureEzdxf ezdxf = lireAvecEzdxf(fichier, dossier / "ezdxf.txt");
      somme.nous += notre;
      somme.ancre += ezdxf.secondes;
      state.SetIterationTime(notre + ezdxf.secondes);
    }
    banc::rapporter(state, somme, "ezdxf readfile (Python, its own reading time)");
    state.counters["MB"] = static_cast<double>(texte.size()) / (1 << 20);
  }
  std::error_code ec;
  fs::remove_all(dossier, ec);
}
BENCHMARK(BM_DxfReadCodePage)->Arg(banc::fumee() ? 6000 : 60000)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace DxfReadBench
