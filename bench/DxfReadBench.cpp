// Reading DXF drawings of many blocks placed by as many inserts, and of
// many layers colouring as many lines, beside the anchor: the standard
// library's line reader splitting the same text into its group pairs (the
// floor any reader pays). Both count the INSERT, or LINE, records; the
// counts are checked equal.

#include "geometry/dxf/qb_dxf2005.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace {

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

// The inserts, or the entities of the drawing, our reader finds.
int recordsLus(const std::string& texte, bool inserts) {
  t_fichierDxf2005 doc;
  std::istringstream in(texte);
  if (!doc.LireDXFFromStream(&in)) return -1;
  return inserts ? doc.listeInstanceBloc().Count() : doc.listeBloc().GET_element(0).bloc()->Count();
}

void BM_DxfBlocsEtInserts(benchmark::State& state) {
  const std::string texte = blocsEtInserts(static_cast<int>(state.range(0)));
  if (recordsLus(texte, true) != recordsAncre(texte, "INSERT")) state.SkipWithError("an insert is missing");
  for (auto _ : state) benchmark::DoNotOptimize(recordsLus(texte, true));
}
BENCHMARK(BM_DxfBlocsEtInserts)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_AncreBlocsEtInserts(benchmark::State& state) {
  const std::string texte = blocsEtInserts(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(recordsAncre(texte, "INSERT"));
}
BENCHMARK(BM_AncreBlocsEtInserts)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_DxfCalques(benchmark::State& state) {
  const std::string texte = calques(static_cast<int>(state.range(0)));
  if (recordsLus(texte, false) != recordsAncre(texte, "LINE")) state.SkipWithError("a line is missing");
  for (auto _ : state) benchmark::DoNotOptimize(recordsLus(texte, false));
}
BENCHMARK(BM_DxfCalques)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_AncreCalques(benchmark::State& state) {
  const std::string texte = calques(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(recordsAncre(texte, "LINE"));
}
BENCHMARK(BM_AncreCalques)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
