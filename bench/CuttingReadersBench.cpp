// The DKS and HPGL readers of a cutting plan at three sizes, each beside
// the anchor: the standard library's number reader (std::from_chars) taking
// the pairs out of the same text and summing the ends of every stroke they
// draw (the floor any reader pays). The plan holds six panels side by side,
// each an outline of n / 6 points on an ellipse, two short traces and a
// square cut; the reader joins the strokes into paths and sorts them into
// panels. Each checks, before timing, that the ends of the elements it
// joined sum as the anchor's strokes do (so no stroke is lost or drawn
// twice, whatever start and way round the joining gives a path). At exit
// the summary gives each reader's medians and its growth exponent: the
// slope of log(time) over log(size) between the smallest and the largest.

#include "bench/BenchMedianes.h"
#include "geometry/text/TextTools.h"
#include "panels/list/qb_ListeLaizes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kTailles[] = {20000, 80000, 320000};
constexpr int kPanneaux = 6;

using Chemin = std::vector<std::pair<long, long>>;  // in millimetres

// The paths of the plan, n points in all (about).
std::vector<Chemin> plan(int n) {
  std::vector<Chemin> chemins;
  const int m = n / kPanneaux;
  for (int p = 0; p < kPanneaux; ++p) {
    const long x0 = 3000L * p * std::max(1L, static_cast<long>(m / 5000));
    // Traces and cut first, as the writers put them.
    chemins.push_back({{x0 + 700, 600}, {x0 + 1300, 900}});
    chemins.push_back({{x0 + 800, 1200}, {x0 + 1400, 1100}});
    chemins.push_back({{x0 + 900, 700}, {x0 + 1100, 700}, {x0 + 1100, 900}, {x0 + 900, 900}, {x0 + 900, 700}});
    // On an ellipse scaled with n, so that neighbours stay a millimetre
    // or more apart.
    const double r = std::max(1.0, m / 5000.0);
    Chemin contour;
    for (int k = 0; k < m; ++k) {
      const double a = 2 * std::numbers::pi * k / m;
      const std::pair<long, long> q{x0 + 1000 + std::lround(900 * r * std::cos(a)),
                                    1000 + std::lround(800 * r * std::sin(a))};
      if (contour.empty() || q != contour.back()) contour.push_back(q);
    }
    contour.push_back(contour.front());
    chemins.push_back(std::move(contour));
  }
  return chemins;
}

std::string texteHpgl(const std::vector<Chemin>& chemins) {
  std::string t = "IN;\n";
  for (const Chemin& c : chemins) {
    t += "SP1;\nPU" + std::to_string(c[0].first) + "," + std::to_string(c[0].second) + ";\n";
    for (std::size_t k = 1; k < c.size(); ++k) {
      t += "PD" + std::to_string(c[k].first) + "," + std::to_string(c[k].second) + ";\n";
    }
  }
  return t;
}

// DKS pairs in metres, one a line, a lone ";" after each path.
std::string texteDks(const std::vector<Chemin>& chemins) {
  std::string t;
  for (const Chemin& c : chemins) {
    for (const auto& [x, y] : c) t += formaterReelFixe(x / 1000.0, 3) + " " + formaterReelFixe(y / 1000.0, 3) + "\n";
    t += ";\n";
  }
  return t;
}

// The anchor: the pairs of the text read with std::from_chars, line by
// line (HPGL: those of "PU" and "PD"), a path ended by "PU" or a lone ";";
// the sum of both ends of every stroke, in metres.
double sommeAncre(const std::string& texte, bool hpgl) {
  double somme = 0;
  const char* p = texte.data();
  const char* const fin = texte.data() + texte.size();
  double precedent[2] = {0, 0};
  bool baissee = false;
  while (p < fin) {
    const char* eol = std::find(p, fin, '\n');
    const char* q = p;
    bool paire = true;
    if (hpgl) {
      paire = eol - p > 2 && p[0] == 'P' && (p[1] == 'U' || p[1] == 'D');
      if (paire && p[1] == 'U') baissee = false;
      q = p + 2;
    } else if (*p == ';') {
      baissee = false;
      paire = false;
    }
    if (paire) {
      double v[2] = {0, 0};
      for (double& x : v) {
        while (q < eol && !((*q >= '0' && *q <= '9') || *q == '-')) ++q;
        q = std::from_chars(q, eol, x).ptr;
        if (hpgl) x /= 1000;
      }
      if (baissee) somme += precedent[0] + precedent[1] + v[0] + v[1];
      precedent[0] = v[0];
      precedent[1] = v[1];
      baissee = true;
    }
    p = eol + 1;
  }
  return somme;
}

// The ends of every element of every path read.
double sommeLue(const t_ListeImageBaseCanvas& l) {
  double somme = 0;
  const auto chemin = [&](const t_bezier& b) {
    for (int k = 0; k < b.Count(); ++k) {
      const t_vect2 a = b.GET_element(k)->GetPoint(0);
      const t_vect2 z = b.GET_element(k)->GetPoint(3);
      somme += double(a.x) + a.y + z.x + z.y;
    }
  };
  for (int i = 0; i < l.Count(); ++i) {
    const t_ImageBase_canvas& p = l.get_laize(i);
    if (!p.aCourbes()) continue;
    chemin(*p.contour());
    for (const t_liste_bezier* c : {p.traces_internes(), p.decoupes_internes()}) {
      for (int k = 0; k < c->Count(); ++k) chemin(*c->GET_element(k));
    }
  }
  return somme;
}

double lireHpgl(const std::string& texte) {
  std::istringstream in(texte);
  t_ListeImageBaseCanvas l;
  l.lireLaizes_pltNew(in, -1);
  return sommeLue(l);
}

double lireDks(const std::string& texte) {
  std::istringstream in(texte);
  t_ListeImageBaseCanvas l;
  l.LireLaizes_DKS(in);
  return sommeLue(l);
}

struct Lecteur {
  const char* nom;
  bool hpgl;
  std::string (*texte)(const std::vector<Chemin>&);
  double (*lire)(const std::string&);
};

const Lecteur kLecteurs[] = {{"hpgl", true, texteHpgl, lireHpgl}, {"dks", false, texteDks, lireDks}};

std::string cle(const char* qui, const char* lecteur, int n) {
  return std::string(qui) + "/" + lecteur + "/" + std::to_string(n);
}

void mesurer(benchmark::State& state, const Lecteur& l, bool ancre) {
  const int n = static_cast<int>(state.range(0));
  const std::string texte = l.texte(plan(n));
  const double attendu = sommeAncre(texte, l.hpgl);
  const double lu = l.lire(texte);
  if (std::fabs(lu - attendu) > 1e-5 * std::max(1.0, std::fabs(attendu))) {
    state.SkipWithError("the reader and the anchor disagree");
    return;
  }
  for (auto _ : state) {
    const auto debut = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ancre ? sommeAncre(texte, l.hpgl) : l.lire(texte));
    banc::noter(cle(ancre ? "anchor" : "reader", l.nom, n), std::chrono::steady_clock::now() - debut, 1);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * texte.size()));
  state.counters["points"] = n;
}

struct Resume {
  Resume() { banc::temps(); }
  ~Resume() {
    for (const Lecteur& l : kLecteurs) {
      for (const char* qui : {"reader", "anchor"}) {
        const double t0 = banc::mediane(cle(qui, l.nom, kTailles[0]));
        const double t2 = banc::mediane(cle(qui, l.nom, kTailles[2]));
        if (t0 <= 0 || t2 <= 0) continue;
        std::string ligne = std::string("summary: ") + l.nom + " " + qui + " medians";
        for (const int n : kTailles) {
          ligne += " " + formaterReelFixe(banc::mediane(cle(qui, l.nom, n)) / 1e6, 3) + " ms";
        }
        const double exposant = std::log(t2 / t0) / std::log(double(kTailles[2]) / kTailles[0]);
        ligne += ", growth exponent " + formaterReelFixe(exposant, 2) + "\n";
        std::fputs(ligne.c_str(), stdout);
      }
    }
  }
} g_resume;

void BM_HpglPlan(benchmark::State& s) { mesurer(s, kLecteurs[0], false); }
void BM_AnchorHpglPlan(benchmark::State& s) { mesurer(s, kLecteurs[0], true); }
void BM_DksPlan(benchmark::State& s) { mesurer(s, kLecteurs[1], false); }
void BM_AnchorDksPlan(benchmark::State& s) { mesurer(s, kLecteurs[1], true); }

#define TAILLES ->Arg(kTailles[0])->Arg(kTailles[1])->Arg(kTailles[2])->Unit(benchmark::kMillisecond)->Repetitions(5)
BENCHMARK(BM_HpglPlan) TAILLES;
BENCHMARK(BM_AnchorHpglPlan) TAILLES;
BENCHMARK(BM_DksPlan) TAILLES;
BENCHMARK(BM_AnchorDksPlan) TAILLES;
#undef TAILLES

}  // namespace
