// The DKS and HPGL readers of a cutting plan at three sizes, each beside
// the anchor: the standard library's number reader (std::from_chars) taking
// the pairs out of the same text and summing the ends of every stroke they
// draw (the floor any reader pays). The plan holds six panels side by side,
// each an outline of n / 6 points on an ellipse, two short traces and a
// square cut; the reader joins the strokes into paths and sorts them into
// panels. The HPGL text is one line, as plotters get it; the DKS text holds
// a path a line. Each checks, before timing, that the ends of the elements
// it joined sum as the anchor's strokes do (so no stroke is lost or drawn
// twice, whatever start and way round the joining gives a path).
//
// The joining alone: the strokes of the same plan as drawing entities in a
// shuffled order, joined into paths on their layer, beside the standard
// library's sort of the same strokes' ends (what any joining that matches
// ends pays at least); checked to give the six outlines, six cuts and
// twelve traces with the ends of every stroke.
//
// The readers' growth with the file: a realistic file of twenty panels
// (HPGL, DKS and DXF text) at 1, 4, 16 and 64 times, beside the same
// number reader taking the numbers out of the text; checked to agree on the
// ends of every stroke read.
//
// A nest of turned panels in the cutter's UC lines (`BM_UcNest`, 250,
// 1 000, 4 000 and 10 000 panels, each with a trace along a side and a seam
// line ending on its sides, 2 mm apart in rows of a hundred), beside the
// same number reader taking the pairs out of the lines; checked that every
// panel is read with its two traces and on the ends of every stroke.
//
// A column of panels plotted one above another from x = 0 (`BM_Column*`,
// 1 000 and 10 000 panels of 100 by 50 mm, 10 mm apart, each with a seam
// line ending on its sides and a line along its bottom), in each pen and
// point format (UC with pen 1 for traces, HPGL in one pen, XY with an
// empty line between paths, DKS in metres), beside the same number reader
// taking the pairs out of the text; checked that every panel is read with
// its two traces and on the ends of every stroke. Every outline starts at
// the same left: the choice of the leftmost must not look at all of them
// again for each panel.
//
// Layouts that must read in time linear in their paths (1 000 and 10 000),
// beside the same number reader, checked on what the plan holds and on the
// ends of every stroke: one panel cut again and again at one place
// (`BM_Stacked*`), one panel with that many windows (`BM_Windows*`), and a
// nest of turned panels in three rows along the roll (`BM_RollNest*`), in
// the pen and point formats and DXF.

#include "bench/Comparaison.h"
#include "geometry/text/TextTools.h"
#include "panels/dxf/qb_dxf.h"
#include "panels/list/qb_ListeLaizes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace CuttingReadersBench {

constexpr int kTailles[] = {20000, 80000, 320000};
constexpr int kPanneaux = 6;

using Chemin = std::vector<std::pair<long, long>>;  // in millimetres

// A closed outline of m points round an angle: p_point(a) in millimetres,
// a point that rounds to the one before it left out.
template <class Point>
Chemin contourFerme(int m, Point&& p_point) {
  Chemin contour;
  for (int k = 0; k < m; ++k) {
    const std::pair<long, long> q = p_point(2 * std::numbers::pi * k / m);
    if (contour.empty() || q != contour.back()) contour.push_back(q);
  }
  contour.push_back(contour.front());
  return contour;
}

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
    chemins.push_back(contourFerme(m, [&](double a) {
      return std::pair<long, long>{x0 + 1000 + std::lround(900 * r * std::cos(a)),
                                   1000 + std::lround(800 * r * std::sin(a))};
    }));
  }
  return chemins;
}

// One line of commands.
std::string texteHpgl(const std::vector<Chemin>& chemins) {
  std::string t = "IN;";
  for (const Chemin& c : chemins) {
    t += "SP1;PU" + std::to_string(c[0].first) + "," + std::to_string(c[0].second) + ";";
    for (std::size_t k = 1; k < c.size(); ++k) {
      t += "PD" + std::to_string(c[k].first) + "," + std::to_string(c[k].second) + ";";
    }
  }
  return t + "\n";
}

// DKS pairs in metres, a path a line, a lone ";" ending it.
std::string texteDks(const std::vector<Chemin>& chemins) {
  std::string t;
  for (const Chemin& c : chemins) {
    for (const auto& [x, y] : c) t += formaterReelFixe(x / 1000.0, 3) + " " + formaterReelFixe(y / 1000.0, 3) + " ";
    t += ";\n";
  }
  return t;
}

// The anchor: the pairs of the text read with std::from_chars, command by
// command (HPGL: those of "PU" and "PD", ended by ";") or line by line
// (DKS: a path a line); the sum of both ends of every stroke, in metres.
double sommeAncre(const std::string& texte, bool hpgl) {
  double somme = 0;
  const char* p = texte.data();
  const char* const fin = texte.data() + texte.size();
  double precedent[2] = {0, 0};
  bool baissee = false;
  const auto paire = [&](const char*& q, const char* fin2, double facteur) {
    double v[2] = {0, 0};
    for (double& x : v) {
      while (q < fin2 && !((*q >= '0' && *q <= '9') || *q == '-')) ++q;
      q = std::from_chars(q, fin2, x).ptr;
      x /= facteur;
    }
    if (baissee) somme += precedent[0] + precedent[1] + v[0] + v[1];
    precedent[0] = v[0];
    precedent[1] = v[1];
    baissee = true;
  };
  while (p < fin) {
    if (hpgl) {
      const char* fc = std::find(p, fin, ';');
      if (fc - p > 2 && p[0] == 'P' && (p[1] == 'U' || p[1] == 'D')) {
        if (p[1] == 'U') baissee = false;
        const char* q = p + 2;
        paire(q, fc, 1000);
      }
      p = fc == fin ? fin : fc + 1;
      continue;
    }
    const char* eol = std::find(p, fin, '\n');
    const char* q = p;
    baissee = false;
    while (true) {
      while (q < eol && *q == ' ') ++q;
      if (q >= eol || *q == ';') break;
      paire(q, eol, 1);
    }
    p = eol == fin ? fin : eol + 1;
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

// The joining alone: the plan's strokes as entities (outlines on layer
// "0", cuts on "11", traces on "8"), each drawn either way, shuffled.
using Bouts = std::vector<std::pair<float, float>>;

struct Traits {
  std::unique_ptr<t_liste_dxf> liste = std::make_unique<t_liste_dxf>();
  Bouts bouts;       // both ends of every stroke
  double somme = 0;  // their sum, in metres
  int chemins = 0;   // the paths they make
};

Traits traits(int n) {
  std::vector<t_element_dxf> e;
  Traits t;
  for (const Chemin& c : plan(n)) {
    const char* layer = c.size() == 2 ? "8" : c.size() == 5 ? "11" : "0";
    for (std::size_t k = 1; k < c.size(); ++k) {
      t_element_dxf l;
      l.layer = layer;
      l.pt1 = {static_cast<float>(c[k - 1].first / 1000.0), static_cast<float>(c[k - 1].second / 1000.0)};
      l.pt2 = {static_cast<float>(c[k].first / 1000.0), static_cast<float>(c[k].second / 1000.0)};
      e.push_back(std::move(l));
    }
    ++t.chemins;
  }
  std::mt19937 hasard(12345);
  std::shuffle(e.begin(), e.end(), hasard);
  for (t_element_dxf& l : e) {
    if (hasard() & 1) std::swap(l.pt1, l.pt2);
    t.somme += double(l.pt1.x) + l.pt1.y + l.pt2.x + l.pt2.y;
    t.bouts.emplace_back(l.pt1.x, l.pt1.y);
    t.bouts.emplace_back(l.pt2.x, l.pt2.y);
    t.liste->ajoute(l);
  }
  return t;
}

// The entities joined into paths (the list is left as it was); their
// count and the sum of the ends of their elements.
std::pair<int, double> joindre(t_liste_dxf& p_entites) {
  t_liste_bezier chemins;
  float eps = 0;
  std::vector<std::string> layers;
  p_entites.extraire2(chemins, eps, layers, nullptr);
  double somme = 0;
  for (int i = 0; i < chemins.Count(); ++i) {
    const t_bezier& b = *chemins.GET_element(i);
    for (int k = 0; k < b.Count(); ++k) {
      const t_vect2 a = b.GET_element(k)->GetPoint(0);
      const t_vect2 z = b.GET_element(k)->GetPoint(3);
      somme += double(a.x) + a.y + z.x + z.y;
    }
  }
  return {chemins.Count(), somme};
}

// The anchor: the strokes' ends sorted; the ends that meet no other are
// those of the open paths.
int boutsSeuls(Bouts bouts) {
  std::sort(bouts.begin(), bouts.end());
  int seuls = 0;
  for (std::size_t k = 0; k < bouts.size();) {
    std::size_t j = k;
    while (j < bouts.size() && bouts[j] == bouts[k]) ++j;
    seuls += static_cast<int>((j - k) % 2);
    k = j;
  }
  return seuls;
}

struct Lecteur {
  const char* nom;
  bool hpgl;
  std::string (*texte)(const std::vector<Chemin>&);
  double (*lire)(const std::string&);
};

const Lecteur kLecteurs[] = {{"hpgl", true, texteHpgl, lireHpgl}, {"dks", false, texteDks, lireDks}};

void mesurer(benchmark::State& state, const Lecteur& l) {
  banc::garderLeTas();
  const int n = static_cast<int>(state.range(0));
  const std::string texte = l.texte(plan(n));
  const double attendu = sommeAncre(texte, l.hpgl);
  const double lu = l.lire(texte);
  if (!banc::memeSomme(state, lu, attendu, 1e-5)) return;
  banc::comparer(
      state, "std::from_chars taking the pairs out of the text", [&] { benchmark::DoNotOptimize(l.lire(texte)); },
      [&] { benchmark::DoNotOptimize(sommeAncre(texte, l.hpgl)); });
  banc::taille(state, n);
}

void mesurerJonction(benchmark::State& state) {
  banc::garderLeTas();
  const int n = static_cast<int>(state.range(0));
  Traits t = traits(n);
  const auto [chemins, somme] = joindre(*t.liste);
  const int ouverts = 2 * kPanneaux;  // the traces
  if (chemins != t.chemins || std::fabs(somme - t.somme) > 1e-5 * std::max(1.0, std::fabs(t.somme)) ||
      boutsSeuls(t.bouts) != 2 * ouverts) {
    state.SkipWithError("the joining and the strokes disagree");
    return;
  }
  banc::comparer(
      state, "std::sort of the strokes' ends", [&] { benchmark::DoNotOptimize(joindre(*t.liste)); },
      [&] { benchmark::DoNotOptimize(boutsSeuls(t.bouts)); });
  banc::taille(state, n);
}

// A realistic cutting file: twenty panels in two rows of ten (outlines of
// 120 to 310 points on rounded shapes, each with two traces and a square
// cut, and for DXF its name as a text), repeated p_fois times, four
// copies across (100 m), then in rows. The readers' growth is against the
// panels, as a larger file holds more of them.
std::vector<Chemin> plan20(int p_fois) {
  std::vector<Chemin> chemins;
  for (int f = 0; f < p_fois; ++f) {
    for (int p = 0; p < 20; ++p) {
      const long x0 = 2500L * (10L * (f % 4) + p % 10), y0 = 2500L * (2L * (f / 4) + p / 10);
      chemins.push_back({{x0 + 700, y0 + 600}, {x0 + 1300, y0 + 900}});
      chemins.push_back({{x0 + 800, y0 + 1200}, {x0 + 1400, y0 + 1100}});
      chemins.push_back({{x0 + 900, y0 + 700},
                         {x0 + 1100, y0 + 700},
                         {x0 + 1100, y0 + 900},
                         {x0 + 900, y0 + 900},
                         {x0 + 900, y0 + 700}});
      const int m = 120 + 10 * p;
      // A rounded rectangle: a superellipse of exponent 4.
      chemins.push_back(contourFerme(m, [&](double a) {
        const double c = std::cos(a), sn = std::sin(a);
        const double x = std::copysign(std::sqrt(std::fabs(c)), c), y = std::copysign(std::sqrt(std::fabs(sn)), sn);
        return std::pair<long, long>{x0 + 1000 + std::lround((1000 - 5 * p) * x), y0 + 1000 + std::lround(900 * y)};
      }));
    }
  }
  return chemins;
}

// The same plan as a DXF text: traces as LINEs on layer "8", cuts as open
// LWPOLYLINEs on "11", outlines as LWPOLYLINEs on "0" closed by their last
// vertex, and a TEXT of the panel's name inside each outline, in metres.
std::string texteDxf(const std::vector<Chemin>& chemins) {
  std::string t = "0\nSECTION\n2\nENTITIES\n";
  const auto xy = [&](int code, const std::pair<long, long>& q) {
    t += std::to_string(code) + "\n" + formaterReelFixe(q.first / 1000.0, 3) + "\n" + std::to_string(code + 10) +
         "\n" + formaterReelFixe(q.second / 1000.0, 3) + "\n";
  };
  int panneau = 0;
  for (const Chemin& c : chemins) {
    if (c.size() == 2) {
      t += "0\nLINE\n8\n8\n";
      xy(10, c[0]);
      xy(11, c[1]);
      continue;
    }
    t += "0\nLWPOLYLINE\n8\n" + std::string(c.size() == 5 ? "11" : "0") + "\n90\n" + std::to_string(c.size()) +
         "\n70\n0\n";
    for (const auto& q : c) xy(10, q);
    if (c.size() == 5) continue;
    t += "0\nTEXT\n8\n0\n";
    xy(10, {c[0].first - 1000, c[0].second});
    t += "40\n0.1\n1\nP" + std::to_string(++panneau) + "\n";
  }
  return t + "0\nENDSEC\n0\nEOF\n";
}

// The anchor of the DXF text: its group codes and values read with
// std::from_chars; the sum of both ends of every segment of the LINEs and
// LWPOLYLINEs, in metres.
double sommeAncreDxf(const std::string& texte) {
  double somme = 0;
  const char* p = texte.data();
  const char* const fin = texte.data() + texte.size();
  std::string_view entite;
  double precedent[2] = {0, 0}, courant[2] = {0, 0};
  bool sommet = false;  // a vertex of the polyline before this one
  const auto ligne = [&]() {
    const char* eol = std::find(p, fin, '\n');
    std::string_view v(p, static_cast<std::size_t>(eol - p));
    p = eol == fin ? fin : eol + 1;
    return v;
  };
  while (p < fin) {
    int code = -1;
    const std::string_view c = ligne();
    std::from_chars(c.data(), c.data() + c.size(), code);
    const std::string_view v = ligne();
    if (code == 0) {
      entite = v;
      sommet = false;
      continue;
    }
    double x = 0;
    if (code == 10 || code == 20 || code == 11 || code == 21) std::from_chars(v.data(), v.data() + v.size(), x);
    if (entite == "LINE" && (code == 10 || code == 20 || code == 11 || code == 21)) {
      somme += x;
    } else if (entite == "LWPOLYLINE" && code == 10) {
      courant[0] = x;
    } else if (entite == "LWPOLYLINE" && code == 20) {
      courant[1] = x;
      if (sommet) somme += precedent[0] + precedent[1] + courant[0] + courant[1];
      precedent[0] = courant[0];
      precedent[1] = courant[1];
      sommet = true;
    }
  }
  return somme;
}

double lireDxf(const std::string& texte) {
  std::istringstream in(texte);
  t_ListeImageBaseCanvas l;
  l.lireLaizes_DXF(in, false);
  return sommeLue(l);
}

struct LecteurFichier {
  std::string (*texte)(const std::vector<Chemin>&);
  double (*ancre)(const std::string&);
  double (*lire)(const std::string&);
};

double ancreHpgl(const std::string& t) { return sommeAncre(t, true); }
double ancreDks(const std::string& t) { return sommeAncre(t, false); }

void mesurerFichier(benchmark::State& state, const LecteurFichier& l) {
  const int fois = static_cast<int>(state.range(0));
  const std::string texte = l.texte(plan20(fois));
  const double attendu = l.ancre(texte);
  const double lu = l.lire(texte);
  if (!banc::memeSomme(state, lu, attendu, 1e-5)) return;
  banc::comparer(
      state, "std::from_chars taking the numbers out of the text", [&] { benchmark::DoNotOptimize(l.lire(texte)); },
      [&] { benchmark::DoNotOptimize(l.ancre(texte)); });
  banc::taille(state, 20.0 * fois);
}

// A nest of n panels of 1 x 0.5 m, each turned by 37 degrees more than the
// one before, in rows of a hundred 2 mm apart (their frames), traces
// before the outline as our writer puts them: a trace along part of the
// bottom side and a seam line across, its ends on the sides. In UC lines,
// whole millimetres, pen 1 for traces and 0 for outlines.
std::string texteNid(int n) {
  std::string t = "start_plot\n";
  const auto chemin = [&](const std::vector<std::pair<long, long>>& c, const char* plume) {
    for (std::size_t k = 0; k < c.size(); ++k) {
      t += std::to_string(c[k].first) + " " + std::to_string(c[k].second) + " acut\n";
      if (k == 0) t += std::string(plume) + " pendown\n";
    }
    t += std::string(plume) + " penup\n";
  };
  const double w = 1000, h = 500, cellule = 1500 + 2;
  for (int i = 0; i < n; ++i) {
    const double a = (37 * i % 360) * std::numbers::pi / 180, c = std::cos(a), sn = std::sin(a);
    const double gauche = std::min({0.0, c * w, -sn * h, c * w - sn * h});
    const double bas = std::min({0.0, sn * w, c * h, sn * w + c * h});
    const double x0 = cellule * (i % 100) - gauche, y0 = cellule * (i / 100) - bas;
    const auto q = [&](double u, double v) {
      return std::pair<long, long>{std::lround(x0 + c * u - sn * v), std::lround(y0 + sn * u + c * v)};
    };
    chemin({q(0.2 * w, 0), q(0.6 * w, 0)}, "1");
    chemin({q(0, 0.3 * h), q(w, 0.3 * h)}, "1");
    chemin({q(0, 0), q(w, 0), q(w, h), q(0, h), q(0, 0)}, "0");
  }
  return t + "end_plot\n";
}

// The anchor of a text of a pair a line (UC, XY): each pair read with
// std::from_chars, in millimetres; the sum of both ends of every stroke
// the pen draws, in metres. p_xy: an empty line lifts the pen (XY), else
// a "penup" line does, and only "acut" lines hold a pair (UC).
double sommeLignes(const std::string& texte, bool p_xy) {
  double somme = 0, precedent[2] = {0, 0};
  bool baissee = false;
  for (const char* p = texte.data(); p < texte.data() + texte.size();) {
    const char* eol = std::find(p, texte.data() + texte.size(), '\n');
    const std::string_view l(p, static_cast<std::size_t>(eol - p));
    p = eol + 1;
    if (p_xy ? l.empty() : l.ends_with("penup")) baissee = false;
    if (p_xy ? l.empty() : !l.ends_with("acut")) continue;
    double v[2] = {0, 0};
    const char* q = l.data();
    for (double& x : v) {
      q = std::from_chars(q, l.data() + l.size(), x).ptr + 1;
      x /= 1000;
    }
    if (baissee) somme += precedent[0] + precedent[1] + v[0] + v[1];
    precedent[0] = v[0];
    precedent[1] = v[1];
    baissee = true;
  }
  return somme;
}

double ancreUc(const std::string& texte) { return sommeLignes(texte, false); }
double ancreXy(const std::string& texte) { return sommeLignes(texte, true); }

// A plan of n panels in a text, the anchor of that text and the reader.
struct FormatPlan {
  std::string (*texte)(int);
  double (*ancre)(const std::string&);
  void (*lire)(t_ListeImageBaseCanvas&, std::istream&);
  // The text of what the reader keeps, where it keeps less than it reads
  // (copies of a line); the anchor is still timed on the whole text.
  std::string (*texteGarde)(int) = nullptr;
};

// n panels, each with its two traces.
bool deuxTracesChacun(const t_ListeImageBaseCanvas& l, int n) {
  bool r = l.Count() == n;
  for (int i = 0; r && i < n; ++i) r = l.get_laize(i).traces_internes()->Count() == 2;
  return r;
}

// The plan read, checked to give what it holds (by default every panel
// with its two traces) and the ends of every stroke, then timed beside the
// anchor.
void mesurerPlan(benchmark::State& state, const FormatPlan& f,
                 bool (*p_attendu)(const t_ListeImageBaseCanvas&, int) = deuxTracesChacun) {
  banc::garderLeTas();
  const int n = static_cast<int>(state.range(0));
  const std::string texte = f.texte(n);
  const auto lire = [&](t_ListeImageBaseCanvas& l) {
    std::istringstream in(texte);
    f.lire(l, in);
  };
  t_ListeImageBaseCanvas lue;
  lire(lue);
  if (!p_attendu(lue, n)) {
    state.SkipWithError("the plan is not read as written");
    return;
  }
  const double attendu = f.ancre(f.texteGarde ? f.texteGarde(n) : texte);
  if (!banc::memeSomme(state, sommeLue(lue), attendu, 1e-5)) return;
  banc::comparer(
      state, "std::from_chars taking the pairs out of the text",
      [&] {
        t_ListeImageBaseCanvas l;
        lire(l);
        benchmark::DoNotOptimize(l.Count());
      },
      [&] { benchmark::DoNotOptimize(f.ancre(texte)); });
  banc::taille(state, n);
}

void lireUc(t_ListeImageBaseCanvas& l, std::istream& in) { l.LireLaizes_UC(in); }

void BM_UcNest(benchmark::State& state) { mesurerPlan(state, {texteNid, ancreUc, lireUc}); }

// The column: n panels one above another from x = 0, traces first.
std::vector<Chemin> colonne(int n) {
  std::vector<Chemin> chemins;
  for (long i = 0; i < n; ++i) {
    const long y = 60 * i;
    chemins.push_back({{0, y + 25}, {100, y + 25}});
    chemins.push_back({{20, y}, {80, y}});
    chemins.push_back({{0, y}, {100, y}, {100, y + 50}, {0, y + 50}, {0, y}});
  }
  return chemins;
}

// UC lines: pen 1 for the traces (two points), 0 for the outlines.
std::string texteUc(const std::vector<Chemin>& chemins) {
  std::string t = "start_plot\n";
  for (const Chemin& c : chemins) {
    const std::string plume = c.size() == 2 ? "1" : "0";
    for (std::size_t k = 0; k < c.size(); ++k) {
      t += std::to_string(c[k].first) + " " + std::to_string(c[k].second) + " acut\n";
      if (k == 0) t += plume + " pendown\n";
    }
    t += plume + " penup\n";
  }
  return t + "end_plot\n";
}

// XY pairs in millimetres, an empty line after each path.
std::string texteXy(const std::vector<Chemin>& chemins) {
  std::string t;
  for (const Chemin& c : chemins) {
    for (const auto& [x, y] : c) t += std::to_string(x) + " " + std::to_string(y) + "\n";
    t += "\n";
  }
  return t;
}

void BM_ColumnUc(benchmark::State& s) {
  mesurerPlan(s, {[](int n) { return texteUc(colonne(n)); }, ancreUc, lireUc});
}
void BM_ColumnHpgl(benchmark::State& s) {
  mesurerPlan(s, {[](int n) { return texteHpgl(colonne(n)); }, ancreHpgl,
                  [](t_ListeImageBaseCanvas& l, std::istream& in) { l.lireLaizes_pltNew(in, -1); }});
}
void BM_ColumnXy(benchmark::State& s) {
  mesurerPlan(s, {[](int n) { return texteXy(colonne(n)); }, ancreXy,
                  [](t_ListeImageBaseCanvas& l, std::istream& in) { l.LireLaizes_XY(in); }});
}
void BM_ColumnDks(benchmark::State& s) {
  mesurerPlan(s, {[](int n) { return texteDks(colonne(n)); }, ancreDks,
                  [](t_ListeImageBaseCanvas& l, std::istream& in) { l.LireLaizes_DKS(in); }});
}

// A nest of n turned panels of 0.3 x 0.3, 1 x 0.5, 2 x 1 and 6 x 1.2 m in
// turn (`BM_RollNest*`), each turned by 37 degrees more than the one
// before, in three rows along the roll (so that the plan grows in length
// with the panels, 8 km at 10 000), their frames 2 mm apart; each with a
// line along part of its bottom and a seam line ending on its sides,
// traces first. In whole millimetres.
std::vector<Chemin> nidLeLongDuRouleau(int n) {
  std::vector<Chemin> chemins;
  const double tailles[4][2] = {{300, 300}, {1000, 500}, {2000, 1000}, {6000, 1200}};
  const int parRang = (n + 2) / 3;
  double x = 0;
  for (int i = 0; i < n; ++i) {
    if (i % parRang == 0) x = 0;
    const double w = tailles[i % 4][0], h = tailles[i % 4][1];
    const double a = (37 * i % 360) * std::numbers::pi / 180, c = std::cos(a), sn = std::sin(a);
    const double gauche = std::min({0.0, c * w, -sn * h, c * w - sn * h});
    const double droite = std::max({0.0, c * w, -sn * h, c * w - sn * h});
    const double bas = std::min({0.0, sn * w, c * h, sn * w + c * h});
    const double x0 = x - gauche, y0 = 6500.0 * (i / parRang) - bas;
    const auto q = [&](double u, double v) {
      return std::pair<long, long>{std::lround(x0 + c * u - sn * v), std::lround(y0 + sn * u + c * v)};
    };
    chemins.push_back({q(0.2 * w, 0), q(0.6 * w, 0)});
    chemins.push_back({q(0, 0.3 * h), q(w, 0.3 * h)});
    chemins.push_back({q(0, 0), q(w, 0), q(w, h), q(0, h), q(0, 0)});
    x += droite - gauche + 2;
  }
  return chemins;
}

// One panel of 1 x 0.5 m cut n times at one place (`BM_Stacked*`), its
// outline closed through a vertex in the middle of its top side (so that
// the DXF text gives it no cut's layer), with a line along its bottom and
// a seam line ending on its sides, traces first. Each copy's outline lies
// along the others': no window of them. Read as one panel holding the
// other copies, and with the outlines' pen given (HPGL) as n panels.
std::vector<Chemin> empiles(int n) {
  std::vector<Chemin> chemins;
  for (int i = 0; i < n; ++i) {
    chemins.push_back({{200, 0}, {600, 0}});
    chemins.push_back({{0, 150}, {1000, 150}});
    chemins.push_back({{0, 0}, {1000, 0}, {1000, 500}, {500, 500}, {0, 500}, {0, 0}});
  }
  return chemins;
}

// What a pen file's reader keeps of empiles: every outline, and each trace
// once where its strokes are read apart (a line stroked again is a copy),
// twice where they are joined (one line there and back).
template <int p_fois>
std::vector<Chemin> empilesTraces(int n) {
  std::vector<Chemin> chemins = empiles(n);
  std::erase_if(chemins, [k = 0](const Chemin& c) mutable { return c.size() == 2 && k++ >= 2 * p_fois; });
  return chemins;
}

// One panel of 2 x 2.01 m and more with n square windows of 10 mm, 20 mm
// apart in rows of a hundred (`BM_Windows*`), and a line along its
// bottom, the windows first; its outline as in empiles.
std::vector<Chemin> fenetres(int n) {
  std::vector<Chemin> chemins;
  for (long i = 0; i < n; ++i) {
    const long x = 10 + 20 * (i % 100), y = 10 + 20 * (i / 100);
    chemins.push_back({{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}, {x, y}});
  }
  const long haut = 20 + 20 * ((n + 99) / 100);
  chemins.push_back({{400, 0}, {1200, 0}});
  chemins.push_back({{0, 0}, {2010, 0}, {2010, haut}, {1005, haut}, {0, haut}, {0, 0}});
  return chemins;
}

// HPGL with the traces (two points) in pen 2, the outlines and windows in
// pen 1, as our writer draws them with a pen of traces apart.
std::string texteHpglPlumes(const std::vector<Chemin>& chemins) {
  std::string t = "IN;";
  for (const Chemin& c : chemins) {
    t += std::string(c.size() == 2 ? "SP2" : "SP1") + ";PU" + std::to_string(c[0].first) + "," +
         std::to_string(c[0].second) + ";";
    for (std::size_t k = 1; k < c.size(); ++k) {
      t += "PD" + std::to_string(c[k].first) + "," + std::to_string(c[k].second) + ";";
    }
  }
  return t + "\n";
}

// One panel, its cuts as many as p_decoupes says of n (a window a cut, or
// none where the file does not tell them).
template <int p_decoupesParFenetre>
bool unPanneau(const t_ListeImageBaseCanvas& l, int n) {
  return l.Count() == 1 && l.get_laize(0).decoupes_internes()->Count() == p_decoupesParFenetre * n;
}
// n panels and no cut.
bool nPanneaux(const t_ListeImageBaseCanvas& l, int n) {
  bool r = l.Count() == n;
  for (int i = 0; r && i < n; ++i) r = l.get_laize(i).decoupes_internes()->Count() == 0;
  return r;
}

void lirePltNew(t_ListeImageBaseCanvas& l, std::istream& in) { l.lireLaizes_pltNew(in, -1); }
void lirePltNewPlume(t_ListeImageBaseCanvas& l, std::istream& in) { l.lireLaizes_pltNew(in, 1); }
void lirePltOld(t_ListeImageBaseCanvas& l, std::istream& in) { l.lireLaizes_pltOld(in, -1); }
void lireXy(t_ListeImageBaseCanvas& l, std::istream& in) { l.LireLaizes_XY(in); }
void lireDksFlux(t_ListeImageBaseCanvas& l, std::istream& in) { l.LireLaizes_DKS(in); }
void lireDxfFlux(t_ListeImageBaseCanvas& l, std::istream& in) { l.lireLaizes_DXF(in, false); }

// A layout (empiles or fenetres) in a format: its text, anchor and reader.
template <std::vector<Chemin> (*p_plan)(int), std::string (*p_texte)(const std::vector<Chemin>&)>
std::string texteDe(int n) {
  return p_texte(p_plan(n));
}

void BM_RollNestUc(benchmark::State& s) { mesurerPlan(s, {texteDe<nidLeLongDuRouleau, texteUc>, ancreUc, lireUc}); }
void BM_RollNestHpgl(benchmark::State& s) {
  mesurerPlan(s, {texteDe<nidLeLongDuRouleau, texteHpglPlumes>, ancreHpgl, lirePltNew});
}
void BM_RollNestHpglBatch(benchmark::State& s) {
  mesurerPlan(s, {texteDe<nidLeLongDuRouleau, texteHpglPlumes>, ancreHpgl, lirePltOld});
}
void BM_RollNestXy(benchmark::State& s) { mesurerPlan(s, {texteDe<nidLeLongDuRouleau, texteXy>, ancreXy, lireXy}); }
void BM_RollNestDks(benchmark::State& s) {
  mesurerPlan(s, {texteDe<nidLeLongDuRouleau, texteDks>, ancreDks, lireDksFlux});
}
void BM_StackedUc(benchmark::State& s) { mesurerPlan(s, {texteDe<empiles, texteUc>, ancreUc, lireUc}, unPanneau<0>); }
void BM_StackedHpgl(benchmark::State& s) {
  mesurerPlan(s, {texteDe<empiles, texteHpglPlumes>, ancreHpgl, lirePltNew,
                  texteDe<empilesTraces<1>, texteHpglPlumes>}, unPanneau<0>);
}
void BM_StackedHpglOutlinePen(benchmark::State& s) {
  mesurerPlan(s, {texteDe<empiles, texteHpglPlumes>, ancreHpgl, lirePltNewPlume,
                  texteDe<empilesTraces<1>, texteHpglPlumes>}, nPanneaux);
}
void BM_StackedHpglBatch(benchmark::State& s) {
  mesurerPlan(s, {texteDe<empiles, texteHpglPlumes>, ancreHpgl, lirePltOld,
                  texteDe<empilesTraces<2>, texteHpglPlumes>}, unPanneau<0>);
}
void BM_StackedXy(benchmark::State& s) { mesurerPlan(s, {texteDe<empiles, texteXy>, ancreXy, lireXy}, unPanneau<0>); }
void BM_StackedDks(benchmark::State& s) {
  mesurerPlan(s, {texteDe<empiles, texteDks>, ancreDks, lireDksFlux}, unPanneau<0>);
}
void BM_StackedDxf(benchmark::State& s) {
  mesurerPlan(s, {texteDe<empiles, texteDxf>, sommeAncreDxf, lireDxfFlux}, unPanneau<0>);
}
void BM_WindowsUc(benchmark::State& s) { mesurerPlan(s, {texteDe<fenetres, texteUc>, ancreUc, lireUc}, unPanneau<1>); }
void BM_WindowsHpgl(benchmark::State& s) {
  mesurerPlan(s, {texteDe<fenetres, texteHpglPlumes>, ancreHpgl, lirePltNew}, unPanneau<1>);
}
void BM_WindowsHpglOutlinePen(benchmark::State& s) {
  mesurerPlan(s, {texteDe<fenetres, texteHpglPlumes>, ancreHpgl, lirePltNewPlume}, unPanneau<1>);
}
void BM_WindowsHpglBatch(benchmark::State& s) {
  mesurerPlan(s, {texteDe<fenetres, texteHpglPlumes>, ancreHpgl, lirePltOld}, unPanneau<1>);
}
void BM_WindowsHpglOnePen(benchmark::State& s) {
  mesurerPlan(s, {texteDe<fenetres, texteHpgl>, ancreHpgl, lirePltNew}, unPanneau<0>);
}
void BM_WindowsXy(benchmark::State& s) { mesurerPlan(s, {texteDe<fenetres, texteXy>, ancreXy, lireXy}, unPanneau<0>); }
void BM_WindowsDks(benchmark::State& s) {
  mesurerPlan(s, {texteDe<fenetres, texteDks>, ancreDks, lireDksFlux}, unPanneau<0>);
}
void BM_WindowsDxf(benchmark::State& s) {
  mesurerPlan(s, {texteDe<fenetres, texteDxf>, sommeAncreDxf, lireDxfFlux}, unPanneau<1>);
}

void BM_HpglPanels(benchmark::State& s) { mesurerFichier(s, {texteHpgl, ancreHpgl, lireHpgl}); }
void BM_DksPanels(benchmark::State& s) { mesurerFichier(s, {texteDks, ancreDks, lireDks}); }
void BM_DxfTextPanels(benchmark::State& s) { mesurerFichier(s, {texteDxf, sommeAncreDxf, lireDxf}); }

void BM_HpglPlan(benchmark::State& s) { mesurer(s, kLecteurs[0]); }
void BM_DksPlan(benchmark::State& s) { mesurer(s, kLecteurs[1]); }
void BM_JoiningShuffledStrokes(benchmark::State& s) { mesurerJonction(s); }

#define TAILLES ->Arg(kTailles[0])->Arg(kTailles[1])->Arg(kTailles[2])->Unit(benchmark::kMillisecond)->UseManualTime()
BENCHMARK(BM_HpglPlan) TAILLES;
BENCHMARK(BM_DksPlan) TAILLES;
BENCHMARK(BM_JoiningShuffledStrokes) TAILLES;
#undef TAILLES
#define FOIS ->Arg(1)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseManualTime()
BENCHMARK(BM_HpglPanels) FOIS;
BENCHMARK(BM_DksPanels) FOIS;
BENCHMARK(BM_DxfTextPanels) FOIS;
#undef FOIS
BENCHMARK(BM_UcNest)->Arg(250)->Arg(1000)->Arg(4000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime();
#define COLONNE ->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime()
BENCHMARK(BM_ColumnUc) COLONNE;
BENCHMARK(BM_ColumnHpgl) COLONNE;
BENCHMARK(BM_ColumnXy) COLONNE;
BENCHMARK(BM_ColumnDks) COLONNE;
BENCHMARK(BM_RollNestUc) COLONNE;
BENCHMARK(BM_RollNestHpgl) COLONNE;
BENCHMARK(BM_RollNestHpglBatch) COLONNE;
BENCHMARK(BM_RollNestXy) COLONNE;
BENCHMARK(BM_RollNestDks) COLONNE;
BENCHMARK(BM_StackedUc) COLONNE;
BENCHMARK(BM_StackedHpgl) COLONNE;
BENCHMARK(BM_StackedHpglOutlinePen) COLONNE;
BENCHMARK(BM_StackedHpglBatch) COLONNE;
BENCHMARK(BM_StackedXy) COLONNE;
BENCHMARK(BM_StackedDks) COLONNE;
BENCHMARK(BM_StackedDxf) COLONNE;
BENCHMARK(BM_WindowsUc) COLONNE;
BENCHMARK(BM_WindowsHpgl) COLONNE;
BENCHMARK(BM_WindowsHpglOutlinePen) COLONNE;
BENCHMARK(BM_WindowsHpglBatch) COLONNE;
BENCHMARK(BM_WindowsHpglOnePen) COLONNE;
BENCHMARK(BM_WindowsXy) COLONNE;
BENCHMARK(BM_WindowsDks) COLONNE;
BENCHMARK(BM_WindowsDxf) COLONNE;
#undef COLONNE

}  // namespace CuttingReadersBench
