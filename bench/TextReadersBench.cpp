// The readers of long text lines at three sizes, each beside the anchor:
// the standard library's number reader (std::from_chars) taking every
// number out of the same text (the floor any reader pays). The scene text
// reads one line of tube sections, the NTV reader one polyline record of
// one body line, the Dorvan reader one outline line; each checks the sum of
// what it read against the anchor's before timing.
//
// The panels read at the largest size hold tens of megabytes of points: the
// allocator keeps its heap (banc::garderLeTas).

#include "bench/Comparaison.h"
#include "geometry/text/TextTools.h"
#include "panels/panel/qb_laizes.h"
#include "scene/objects/kv_objetsBase.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <string>

namespace {

constexpr int kTailles[] = {20000, 80000, 320000};

std::string nombre(int k) { return std::to_string(k % 1000) + "." + std::to_string(k % 7); }

// "sections=(x,w1,w2)(x,w1,w2)..." of one tube.
std::string ligneScene(int n) {
  std::string t = "sections=";
  for (int k = 0; k < n; ++k) t += "(" + nombre(k) + "," + nombre(k + 1) + "," + nombre(k + 2) + ")";
  return t;
}

// A panel of one outline polyline of n points on one body line.
std::string fichierNtv(int n) {
  std::string t = "1A 2 P1 (0,0) 0 0 0 0 0 0\n1A P 1 C 0 0 0\nA " + std::to_string(n) + " ";
  for (int k = 0; k < n; ++k) t += " (" + nombre(k) + "," + nombre(k + 1) + ")";
  return t + " 0 0\n0\n";
}

// A Dorvan panel of one outline line of n points.
std::string fichierDorvan(int n) {
  std::string t = "PANEL\nPOSITION (X=0,Y=0) 0\nNB OF OUTLINE = 1\n0 LINE N=" + std::to_string(n);
  for (int k = 0; k < n; ++k) t += " (X=" + nombre(k) + ",Y=" + nombre(k + 1) + ")";
  return t + "\nNB OF LINES = 0\nNB OF MARK POINTS = 0\nNB OF OUTLINE POINTS = 0\n";
}

// The anchor: every number of the text after `debut`, summed.
double sommeAncre(const std::string& texte, std::size_t debut) {
  double somme = 0;
  const char* p = texte.data() + debut;
  const char* const fin = texte.data() + texte.size();
  while (p < fin) {
    if ((*p >= '0' && *p <= '9') || *p == '-') {
      double v = 0;
      const auto [q, ec] = std::from_chars(p, fin, v);
      if (ec == std::errc()) {
        somme += v;
        p = q;
        continue;
      }
    }
    ++p;
  }
  return somme;
}

double sommeScene(const std::string& texte) {
  t_pTube tube;
  std::string ligne = texte;
  bool suite = false;
  (void)tube.LireParamValueFromLigneFichierDES(t_parametre::pa_sections, ligne, suite);
  double somme = 0;
  // The record keeps half widths.
  for (const t_vect3& s : tube.sections) somme += s.x + 2.0 * s.y + 2.0 * s.z;
  return somme;
}

double sommePanneau(const t_ImageBase& p, double facteur) {
  double somme = 0;
  for (int i = 0; i < p.Count(); ++i) somme += (p.get_point(i).X + p.get_point(i).Y) / facteur;
  return somme;
}

double sommeNtv(const std::string& texte) {
  std::istringstream in(texte);
  t_ImageBase p;
  bool fin = false;
  (void)p.lire_Laizes_ntv(in, 0, false, fin, false);
  return sommePanneau(p, 0.0254);
}

double sommeDorvan(const std::string& texte) {
  std::istringstream in(texte);
  t_ImageBase p;
  float a = 0, x = 0, y = 0;
  (void)p.LireLaizeDorvan(in, 1, a, x, y);
  return sommePanneau(p, 0.025399);
}

struct Lecteur {
  const char* nom;
  std::string (*texte)(int);
  double (*lire)(const std::string&);
  int pointsParGroupe;
};

const Lecteur kLecteurs[] = {
    {"scene", ligneScene, sommeScene, 3},
    {"ntv", fichierNtv, sommeNtv, 2},
    {"dorvan", fichierDorvan, sommeDorvan, 2},
};

// The anchor's sum over the point groups only: the lines around them hold
// numbers that are no points.
double sommeAncrePoints(const Lecteur& l, const std::string& texte) {
  if (std::string_view(l.nom) == "scene") return sommeAncre(texte, 0);
  const std::size_t ligne = std::string_view(l.nom) == "ntv" ? texte.find("\nA ") : texte.find("N=");
  const std::size_t debut = texte.find('(', ligne);
  const std::size_t fin = texte.rfind(')');
  return sommeAncre(texte.substr(0, fin + 1), debut);
}

void mesurer(benchmark::State& state, const Lecteur& l) {
  banc::garderLeTas();
  const int n = static_cast<int>(state.range(0));
  const std::string texte = l.texte(n);
  const double attendu = sommeAncrePoints(l, texte);
  const double lu = l.lire(texte);
  if (std::fabs(lu - attendu) > 1e-6 * std::max(1.0, std::fabs(attendu))) {
    state.SkipWithError("the reader and the anchor disagree");
    return;
  }
  banc::comparer(
      state, "std::from_chars taking the numbers out of the text", [&] { benchmark::DoNotOptimize(l.lire(texte)); },
      [&] { benchmark::DoNotOptimize(sommeAncrePoints(l, texte)); });
  banc::taille(state, static_cast<double>(n) * l.pointsParGroupe / 2);
}

void BM_SceneTextLine(benchmark::State& s) { mesurer(s, kLecteurs[0]); }
void BM_NtvPolylineLine(benchmark::State& s) { mesurer(s, kLecteurs[1]); }
void BM_DorvanOutlineLine(benchmark::State& s) { mesurer(s, kLecteurs[2]); }

#define TAILLES ->Arg(kTailles[0])->Arg(kTailles[1])->Arg(kTailles[2])->Unit(benchmark::kMillisecond)->UseManualTime()
BENCHMARK(BM_SceneTextLine) TAILLES;
BENCHMARK(BM_NtvPolylineLine) TAILLES;
BENCHMARK(BM_DorvanOutlineLine) TAILLES;
#undef TAILLES

}  // namespace
