// Writing the panel editor's KOV file of a cutting job: 40 panels, each an
// outline of 600 curve elements and four traces of 50, about 10 MB of text
// in Windows-1252. Beside it the floor any writer of that text pays:
// std::snprintf formatting the same lines into one buffer, written with
// stdio and made durable as ours is (fsync). Before timing, both files are
// checked to hold the same bytes.

#include "bench/Comparaison.h"
#include "panels/list/qb_ListeLaizes.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace KovWriteBench {

namespace fs = std::filesystem;

// The tests' short pass writes 4 panels (1 MB) through the same writer and check.
const int kPanneaux = banc::fumee() ? 4 : 40;
constexpr int kContour = 600;
constexpr int kTraces = 4;
constexpr int kElementsTrace = 50;

std::unique_ptr<t_bezier> polyligne(const std::vector<t_vect2>& p) {
  auto b = std::make_unique<t_bezier>();
  for (std::size_t i = 0; i + 1 < p.size(); ++i) ajouterSegmentBezier(p[i], p[i + 1], *b);
  return b;
}

// A sail panel: a curved strip 5 m long, its traces across it.
std::unique_ptr<t_ImageBase_canvas> panneau(int k) {
  const float y0 = 0.9f * static_cast<float>(k);
  std::vector<t_vect2> contour;
  const int moitie = kContour / 2;
  for (int i = 0; i <= moitie; ++i) {
    const float x = 5.0f * static_cast<float>(i) / moitie;
    contour.push_back({x, y0 + 0.05f * std::sin(x)});
  }
  for (int i = moitie; i >= 0; --i) {
    const float x = 5.0f * static_cast<float>(i) / moitie;
    contour.push_back({x, y0 + 0.85f + 0.07f * std::sin(x + 0.3f)});
  }
  auto p = std::make_unique<t_ImageBase_canvas>();
  p->Setcontour(polyligne(contour));
  p->Setdecoupes_internes(std::make_unique<t_liste_bezier>());
  p->Settraces_internes(std::make_unique<t_liste_bezier>());
  for (int t = 0; t < kTraces; ++t) {
    std::vector<t_vect2> trace;
    const float x = 0.7f + 1.1f * static_cast<float>(t);
    for (int i = 0; i <= kElementsTrace; ++i) {
      trace.push_back({x + 0.01f * static_cast<float>(i % 3), y0 + 0.1f + 0.65f * static_cast<float>(i) / kElementsTrace});
    }
    p->traces_internes()->ajouter_element(polyligne(trace));
  }
  return p;
}

// The anchor: every line formatted by snprintf into one buffer, in
// Windows-1252 as it is written ("N\xB0").
class TexteKov {
 public:
  std::string texte;

  void ligne(const char* l) {
    texte += l;
    texte += "\r\n";
  }
  void entier(int n) {
    char t[16];
    std::snprintf(t, sizeof t, "%d\r\n", n);
    texte += t;
  }
  // "   " then the sign (a blank when positive), 15 digits and a
  // four-digit exponent: the first 18 digits, rounded to 15 halves up (as
  // the file has always taken them).
  void reel(double v) {
    char t[48];
    std::snprintf(t, sizeof t, "%.17E", std::fabs(v));
    char chiffres[18];
    chiffres[0] = t[0];
    std::memcpy(chiffres + 1, t + 2, 17);
    int exposant = std::atoi(t + 20);
    if (chiffres[15] >= '5') {
      int i = 14;
      while (i >= 0 && chiffres[i] == '9') chiffres[i--] = '0';
      if (i >= 0) {
        ++chiffres[i];
      } else {
        chiffres[0] = '1';
        ++exposant;
      }
    }
    char ligne[64];
    std::snprintf(ligne, sizeof ligne, "   %c%c.%.14sE%c%04d\r\n", std::signbit(v) && v != 0 ? '-' : ' ',
                  chiffres[0], chiffres + 1, exposant < 0 ? '-' : '+', std::abs(exposant));
    texte += ligne;
  }
  void chemin(const t_bezier& b) {
    ligne("NBELEMENT");
    entier(b.Count());
    char t[32];
    for (int i = 0; i < b.Count(); ++i) {
      const t_element_bezier& e = *b.GET_element(i);
      ligne("ELEMENT N\xB0");
      entier(i);
      ligne("   SEGMENT?");
      ligne(e.Segment() ? "   O" : "   N");
      ligne("   PRECISION");
      std::snprintf(t, sizeof t, "   %d", e.precision());
      ligne(t);
      for (int k = 0; k < 4; ++k) {
        const t_vect2 P = e.GetPoint(k);
        std::snprintf(t, sizeof t, "   X%d", k);
        ligne(t);
        reel(P.x);
        std::snprintf(t, sizeof t, "   Y%d", k);
        ligne(t);
        reel(P.y);
      }
    }
  }
};

std::string texteAncre(const t_ListeImageBaseCanvas& l) {
  TexteKov o;
  o.texte.reserve(12u << 20);
  for (int k = 0; k < 5; ++k) o.ligne("");
  o.ligne("NBLAIZES");
  o.entier(l.Count());
  for (int k = 0; k < l.Count(); ++k) {
    const t_ImageBase_canvas& p = l.get_laize(k);
    o.ligne("LAIZE N\xB0");
    o.entier(k);
    o.ligne("CONTOUR");
    o.chemin(*p.contour());
    o.ligne("DECOUPESINTERNES");
    o.ligne("NBDECOUPES");
    o.entier(p.decoupes_internes()->Count());
    for (int d = 0; d < p.decoupes_internes()->Count(); ++d) {
      o.ligne("DECOUPE N\xB0");
      o.entier(d);
      o.chemin(*p.decoupes_internes()->GET_element(d));
    }
    o.ligne("TRACESINTERNES");
    o.ligne("NBTRACES");
    o.entier(p.traces_internes()->Count());
    for (int t = 0; t < p.traces_internes()->Count(); ++t) {
      o.ligne("TRACE N\xB0");
      o.entier(t);
      o.chemin(*p.traces_internes()->GET_element(t));
    }
  }
  for (const char* l : {"", "", "PLACEMENT", "NBSUPPORT", "0"}) o.ligne(l);
  return o.texte;
}

void ecrireAncre(const t_ListeImageBaseCanvas& l, const fs::path& p_fichier) {
  const std::string texte = texteAncre(l);
  std::FILE* f = std::fopen(p_fichier.c_str(), "wb");
  if (f == nullptr) return;
  std::fwrite(texte.data(), 1, texte.size(), f);
  std::fflush(f);
  ::fsync(::fileno(f));
  std::fclose(f);
}

std::string contenu(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_KovWrite(benchmark::State& state) {
  t_ListeImageBaseCanvas l;
  for (int k = 0; k < kPanneaux; ++k) l.ajoute(panneau(k));
  char modele[] = "/tmp/sail-bench-kov-XXXXXX";
  const fs::path dossier = ::mkdtemp(modele);
  const fs::path nous = dossier / "nous.kov", ancre = dossier / "ancre.kov";
  const t_config_export config;
  l.EcrireKOV(nous.string(), config, 0);
  ecrireAncre(l, ancre);
  const std::string octets = contenu(nous);
  if (octets != contenu(ancre)) {
    state.SkipWithError("our KOV file differs from the anchor's");
  } else {
    banc::comparer(
        state, "snprintf into one buffer, fwrite and fsync", [&] { l.EcrireKOV(nous.string(), config, 0); },
        [&] { ecrireAncre(l, ancre); });
    state.counters["MB"] = static_cast<double>(octets.size()) / (1 << 20);
  }
  fs::remove_all(dossier);
}
BENCHMARK(BM_KovWrite)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace KovWriteBench
