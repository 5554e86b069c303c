// The readers of long text lines at three sizes, each beside the anchor:
// the standard library's number reader (std::from_chars) taking every
// number out of the same text (the floor any reader pays). The scene text
// reads one line of point displacements, a rig group's list of names, a
// catenoid's angles and its contour, the NTV reader one polyline record of
// one body line, the Dorvan reader one outline line; each checks the sum of
// what it read against the anchor's before timing (the names are numbers).
//
// The panels read at the largest size hold tens of megabytes of points: the
// allocator keeps its heap (banc::garderLeTas).
//
// The scene-description reader also reads a whole rig record (three sails
// in their frames, as the writer puts them) at 1, 4, 16 and 64 copies, the
// names of each copy its own, beside the same number reader taking every
// number out of the text and counting its blocks; checked to build one
// element a block.
//
// And a rig of 2 500, 5 000 and 9 000 cables (the most the text's budget
// takes is about 9 400), each between two of as many anchors, read and
// every mesh built as drawing builds them, beside the same text whose
// cables name no anchor (each point then at the origin without a lookup);
// checked that each cable runs through its anchors' positions.
//
// And a hull of 25 000, 50 000 and 100 000 anchors (the most its text's
// budget takes is about 105 000) with a cable naming 2 000 of them and a
// catenoid whose contour names 1 000, half the names the hull's and half
// none, read and built, beside the hull alone; checked that the cable runs
// through the anchors it names (found by walking the hull's names), the
// origin for the others.
//
// And the same hull of 50 000 anchors beside 2 500, 5 000 and 10 000
// cameras whose eye and target name one of its anchors, or every other
// camera one it lacks, read, built and asked for their target and up
// vector as drawing asks, beside the same cameras bound to nothing;
// checked that each eye and target lies where the first anchor of its
// name does. And 98 tracks of 1 000 anchors named after names of 16,
// 1 024 and 10 240 bytes, a cable through the 500th anchor of each, beside
// the same tracks named after one byte; checked that the cable runs
// through the same points.

#include "bench/Comparaison.h"
#include "geometry/text/TextTools.h"
#include "panels/panel/qb_laizes.h"
#include "rig/elements/Unit_Camera.h"
#include "rig/elements/Unit_Rig.h"
#include "rig/elements/kv_toileobj.h"
#include "rig/reader/kv_compilDES.h"
#include "scene/objects/Unit_ElementRig.h"
#include "scene/objects/kv_objetsBase.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace TextReadersBench {

constexpr int kTailles[] = {20000, 80000, 320000};

std::string nombre(int k) { return std::to_string(k % 1000) + "." + std::to_string(k % 7); }

// "deplaPoints=(i,dx,dy,dz)..." of one element: a list as long as its line
// (a tube's sections, which each make a cone, have a bound below these
// sizes).
std::string ligneScene(int n) {
  std::string t = "deplaPoints=";
  for (int k = 0; k < n; ++k) {
    t += '(';
    t += std::to_string(k % 1000) + "," + nombre(k) + "," + nombre(k + 1) + "," + nombre(k + 2) + ")";
  }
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

// The record after reading the text as the line of one of its keys.
template <class Record>
Record recordLu(const std::string& texte, t_parametre p_cle) {
  Record r;
  std::string ligne = texte;
  bool suite = false;
  (void)r.LireParamValueFromLigneFichierDES(p_cle, ligne, suite);
  return r;
}

double sommeScene(const std::string& texte) {
  const t_pCube cube = recordLu<t_pCube>(texte, t_parametre::pa_deplaPoints);
  double somme = 0;
  for (const t_deplaPoint& d : cube.deplaPoints) somme += d.indice + static_cast<double>(d.decX) + d.decY + d.decZ;
  return somme;
}

// A rig group's list of n names, each a number.
std::string ligneRig(int n) {
  std::string t = "description=(";
  for (int k = 0; k < n; ++k) t += (k > 0 ? ", " : "") + nombre(k);
  return t + ")";
}

double sommeRig(const std::string& texte) {
  const t_pRig rig = recordLu<t_pRig>(texte, t_parametre::pa_description);
  double somme = 0;
  for (const std::string& nom : rig.f_listeRefElts) somme += texteVersReelOuZero(nom);
  return somme;
}

// A catenoid's n meridian angles, in whole degrees.
std::string ligneAngles(int n) {
  std::string t = "sections=(";
  for (int k = 0; k < n; ++k) t += (k > 0 ? "," : "") + std::to_string(k % 360);
  return t + ")";
}

constexpr double kDegres = 180.0 / 3.14159265358979323846;

double sommeAngles(const std::string& texte) {
  const t_pCatenoide c = recordLu<t_pCatenoide>(texte, t_parametre::pa_sections);
  double somme = 0;
  for (const float a : c.LstAnglesCout) somme += std::round(a * kDegres);
  return somme;
}

// A catenoid's contour of n curves, each from an anchor of its own.
std::string ligneContour(int n) {
  std::string t = "contour=(";
  for (int k = 0; k < n; ++k) {
    t += (k > 0 ? ", " : "") + std::string("HULL, A, ") + nombre(k) + "," + nombre(k + 1) + "," +
         std::to_string(k % 90) + "," + nombre(k + 2) + "," + nombre(k + 3);
  }
  return t + ")";
}

double sommeContour(const std::string& texte) {
  const t_pCatenoide c = recordLu<t_pCatenoide>(texte, t_parametre::pa_contour);
  double somme = 0;
  for (const t_courbeProSpli& k : c.LstInputContour) {
    somme += static_cast<double>(k.va) + k.po + std::round(k.angle * kDegres) + k.tav + k.tar;
  }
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
    {"rig", ligneRig, sommeRig, 2},
    {"angles", ligneAngles, sommeAngles, 2},
    {"contour", ligneContour, sommeContour, 2},
};

// The anchor's sum over the point groups only: the lines around them hold
// numbers that are no points.
double sommeAncrePoints(const Lecteur& l, const std::string& texte) {
  if (std::string_view(l.nom) != "ntv" && std::string_view(l.nom) != "dorvan") return sommeAncre(texte, 0);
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
  if (!banc::memeSomme(state, lu, attendu, 1e-6)) return;
  banc::comparer(
      state, "std::from_chars taking the numbers out of the text", [&] { benchmark::DoNotOptimize(l.lire(texte)); },
      [&] { benchmark::DoNotOptimize(sommeAncrePoints(l, texte)); });
  banc::taille(state, static_cast<double>(n) * l.pointsParGroupe / 2);
}

void BM_SceneTextLine(benchmark::State& s) { mesurer(s, kLecteurs[0]); }
void BM_NtvPolylineLine(benchmark::State& s) { mesurer(s, kLecteurs[1]); }
void BM_DorvanOutlineLine(benchmark::State& s) { mesurer(s, kLecteurs[2]); }
void BM_SceneRigListLine(benchmark::State& s) { mesurer(s, kLecteurs[3]); }
void BM_SceneCatenoidAnglesLine(benchmark::State& s) { mesurer(s, kLecteurs[4]); }
void BM_SceneCatenoidContourLine(benchmark::State& s) { mesurer(s, kLecteurs[5]); }

// A rig record of three sails, each in its frames, as our writer puts it.
constexpr const char* kRig = R"({REPEREMAT
nom=REF_ge_GENOA
translation=(0,0,0)
rotation=(0,0,0)
description=(,)
{REPEREMAT
nom=REF_ge_elements
translation=(0,0,0)
rotation=(0,0,0)
description=(,)
[ANCRAGE
nom=TackAnc
longueur=(0.04)
couleur=(255,0,0)
position=(3.5,0,0)
angles=(0,0,0)
]

[ANCRAGE
nom=TackRef
longueur=(0.04)
couleur=(255,0,0)
position=(3.3972373008728,0.281850695610046,0)
angles=(0,0,0)
]

[ANCRAGE
nom=TopRef
longueur=(0.04)
couleur=(255,0,0)
position=(-0.370732069015503,10.6163759231567,0)
angles=(0,0,0)
]

[ANCRAGE
nom=Hound
longueur=(0.04)
couleur=(255,0,0)
position=(-0.370732009410858,10.6163759231567,0)
angles=(0,0,0)
]

[CABLE
nom=FORESTAY
couleur=(255,0,255)
position=(0,0,0)
angles=(0,0,0)
description=(TackAnc, Hound, , )
]
[RAIL
nom=TRACK
couleur=(255,0,255)
position=(0,0,0)
angles=(0,0,0)
longueur=(0.005)
ancragesinduits=(,1,10, -0.287668466567993, 0.0549787282943726, 0.899999976158142, -1.47377562522888, 0.0303806066513062, 1.10000002384186, 0,0,0,0.483767598867416 )
]
}

[GEOATTACH
nom=GENOA
couleur=(0,0,0)
position=(0,0,0)
angles=(0,0,0)
description=(TackRef, TopRef, TRACK,0.00999999977648258,0,0,0,0,0.164649486541748,0.5,15, , ,TRACK_Traveler)
]
}

{REPEREMAT
nom=REF_mainsail_MAIN
translation=(0,0,0)
rotation=(0,0,0)
description=(,)
{REPEREMAT
nom=REF_mainsail_elements
translation=(0,0,0)
rotation=(0,0,0)
description=(,)
[ANCRAGE
nom=TackAnc
longueur=(0.04)
couleur=(255,0,0)
position=(-0.202335968613625,1,0)
angles=(0,0,0)
]

[ANCRAGE
nom=HeadAnc
longueur=(0.04)
couleur=(255,0,0)
position=(-0.83036744594574,12.9835538864136,0)
angles=(0,0,0)
]

[ANCRAGE
nom=Clew
longueur=(0.04)
couleur=(255,0,0)
position=(-4.35576152801514,0.782328188419342,0.58452695608139)
angles=(0,0,0)
]

[ANCRAGE
nom=CraneFwd
longueur=(0.04)
couleur=(255,0,0)
position=(-0.83036744594574,12.9835538864136,0)
angles=(0,0,0)
]

[ANCRAGE
nom=CraneAft
longueur=(0.04)
couleur=(255,0,0)
position=(-1.08002483844757,12.9704694747925,0)
angles=(0,0,0)
]

[ANCRAGE
nom=BackstayAnc
longueur=(0.04)
couleur=(255,0,0)
position=(-4.70233583450317,1,0)
angles=(0,0,0)
]

[CABLE
nom=BACKSTAY
couleur=(255,0,255)
position=(0,0,0)
angles=(0,0,0)
description=(CraneAft, BackstayAnc, , )
]
[CABLE
nom=CRANE
couleur=(255,0,255)
position=(0,0,0)
angles=(0,0,0)
description=(CraneFwd, CraneAft, , )
]
}

[GEOATTACH
nom=MAIN
couleur=(0,0,0)
position=(0,0,0)
angles=(0,0,0)
description=(TackAnc, HeadAnc, Clew,0,0,10,0,0,0,0,0, , , )
]
}

{REPEREMAT
nom=REF_asygenASY
translation=(0,0,0)
rotation=(0,0,0)
description=(,)
{REPEREMAT
nom=REF_asygen_elements
translation=(0,0,0)
rotation=(0,0,0)
description=(,)
[ANCRAGE
nom=Tack
longueur=(0.04)
couleur=(255,0,0)
position=(4.5,0,0)
angles=(0,0,0)
]

[ANCRAGE
nom=Head
longueur=(0.04)
couleur=(255,0,0)
position=(-0.457216739654541,13.0929756164551,0)
angles=(0,0,0)
]

[ANCRAGE
nom=Clew
longueur=(0.04)
couleur=(255,0,0)
position=(-2.39012289047241,0.293605327606201,1.20000004768372)
angles=(0,0,0)
]

[MAT
nom=BowSprit
visible=1
couleur=(50,50,50)
position=(3.5,0,0)
angles=(0,0,-90)
cintre=(0,0)
tailleancragesinduits=0.00999999977648258
sections=(0.025000000372529,0.025000000372529,0,0,0)(0.025000000372529,0.025000000372529,1,0,0)
sectionscustom=(0)(0)
propsectionscustom=(0,0,0)(0,0,0)
longueur=0.00999999977648258
dossier=(,,,,,)
description=(0,0,0,0,0,0,0,0,0,0,0,1,,,,,0,0,70,25.5,0.340000003576279,2700)
]
}

[GEOATTACH
nom=ASY
couleur=(0,0,0)
position=(0,0,0)
angles=(0,0,0)
description=(Tack, Head, Clew, 0.0299999993294477,0,0,0,0,3.79999995231628,0.5,30, , , )
]
}

)";

// n copies of the rig, every name of copy k (and every reference to it)
// followed by "_k".
std::string rigs(int n) {
  std::set<std::string> noms;
  std::istringstream in(kRig);
  std::vector<std::string> lignes;
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("nom=", 0) == 0) noms.insert(l.substr(4));
    lignes.push_back(l);
  }
  std::string t;
  for (int k = 0; k < n; ++k) {
    const std::string suffixe = '_' + std::to_string(k);
    for (const std::string& l : lignes) {
      std::string jeton;
      auto finir = [&] {
        t += jeton;
        if (noms.count(std::string(trimmer(jeton))) != 0) t += suffixe;
        jeton.clear();
      };
      for (char c : l) {
        if (c == '=' || c == '(' || c == ')' || c == ',') {
          finir();
          t += c;
        } else {
          jeton += c;
        }
      }
      finir();
      t += "\n";
    }
  }
  return t;
}

// The anchor: every number summed, and the blocks counted.
std::pair<double, int> ancreRigs(const std::string& texte) {
  int blocs = 0;
  for (std::size_t p = texte.find("\n]"); p != std::string::npos; p = texte.find("\n]", p + 1)) ++blocs;
  return {sommeAncre(texte, 0), blocs};
}

int elementsLus(const std::string& texte) {
  t_elt3d_complexe scene;
  std::vector<std::string> noms;
  t_cibleLectureDES cible;
  cible.scene = &scene;
  cible.nomsElements = &noms;
  if (!CompilerDescriptionDESOctets(texte, cible)) return -1;
  return static_cast<int>(noms.size());
}

void BM_SceneDescriptionRigs(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string texte = rigs(n);
  if (elementsLus(texte) != ancreRigs(texte).second) {
    state.SkipWithError("the reader did not build one element a block");
    return;
  }
  banc::comparer(
      state, "std::from_chars taking the numbers out of the text", [&] { benchmark::DoNotOptimize(elementsLus(texte)); },
      [&] { benchmark::DoNotOptimize(ancreRigs(texte)); });
  banc::taille(state, n);
}

BENCHMARK(BM_SceneDescriptionRigs)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseManualTime();

// n anchors at (k, 2k, 0) and n cables, cable k from anchor k to anchor
// k + 1 (the last back to the first); without names, cables that name none.
std::string cables(int n, bool p_noms) {
  std::string t;
  for (int k = 0; k < n; ++k) {
    t += "[ANCRAGE\nnom=P" + std::to_string(k) + "\nposition=(" + std::to_string(k) + "," + std::to_string(2 * k) +
         ",0)\n]\n";
  }
  for (int k = 0; k < n; ++k) {
    const std::string a = p_noms ? "P" + std::to_string(k) : "";
    const std::string b = p_noms ? "P" + std::to_string((k + 1) % n) : "";
    t += "[CABLE\nnom=C" + std::to_string(k) + "\ndescription=(" + a + ", " + b +
         ", , , 0, 0, 1, 0,0.0000785,0.000000000982,207,70,0.3,7910)\n]\n";
  }
  return t;
}

// Reads the text into p_scene, builds every mesh in order and gathers the
// points p_recueillir takes from each element built.
template <class Recueillir>
std::vector<t_vect3> construits(const std::string& p_texte, t_elt3d_complexe& p_scene, Recueillir p_recueillir) {
  t_cibleLectureDES cible;
  cible.scene = &p_scene;
  if (!CompilerDescriptionDESOctets(p_texte, cible)) return {};
  std::vector<t_vect3> points;
  for (const auto& e : p_scene.elements()) {
    auto* m = dynamic_cast<t_3dFilaire*>(e.get());
    if (m == nullptr) continue;
    (void)m->get_Noeuds();
    p_recueillir(*m, points);
  }
  return points;
}

// The points of the cables.
std::vector<t_vect3> cablesConstruits(const std::string& p_texte, t_elt3d_complexe& p_scene) {
  return construits(p_texte, p_scene, [](t_3dFilaire& m, std::vector<t_vect3>& points) {
    if (dynamic_cast<t_Cable*>(&m) == nullptr) return;
    const t_liste_vect3& noeuds = m.get_Noeuds();
    for (int i = 0; i < noeuds.Count(); ++i) points.push_back(noeuds[i]);
  });
}

std::vector<t_vect3> cablesConstruits(const std::string& p_texte) {
  t_elt3d_complexe scene;
  return cablesConstruits(p_texte, scene);
}

// Times p_construire on p_nous beside p_ancre, each read into a fresh scene.
template <class Construire>
void comparerEnScene(benchmark::State& state, const std::string& p_nomAncre, const std::string& p_nous,
                     const std::string& p_ancre, Construire p_construire) {
  banc::comparer(
      state, p_nomAncre,
      [&] {
        t_elt3d_complexe s;
        benchmark::DoNotOptimize(p_construire(p_nous, s));
      },
      [&] {
        t_elt3d_complexe s;
        benchmark::DoNotOptimize(p_construire(p_ancre, s));
      });
}

// Skips with p_erreur unless the check held; else times the text p_nous
// read and built beside p_ancre.
void comparerCables(benchmark::State& state, bool p_justes, const char* p_erreur, const std::string& p_nomAncre,
                    const std::string& p_nous, const std::string& p_ancre, double p_taille) {
  if (!p_justes) {
    state.SkipWithError(p_erreur);
    return;
  }
  comparerEnScene(state, p_nomAncre, p_nous, p_ancre,
                  [](const std::string& t, t_elt3d_complexe& s) { return cablesConstruits(t, s); });
  banc::taille(state, p_taille);
}

void BM_SceneCablesNamingAnchors(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string nommes = cables(n, true);
  const std::string anonymes = cables(n, false);
  const std::vector<t_vect3> points = cablesConstruits(nommes);
  const std::vector<t_vect3> origines = cablesConstruits(anonymes);
  bool justes = points.size() == 2 * static_cast<std::size_t>(n) && origines.size() == points.size();
  for (int k = 0; justes && k < n; ++k) {
    const int b = (k + 1) % n;
    justes = points[2 * k] == t_vect3{static_cast<float>(k), static_cast<float>(2 * k), 0} &&
             points[2 * k + 1] == t_vect3{static_cast<float>(b), static_cast<float>(2 * b), 0} &&
             origines[2 * k] == t_vect3{} && origines[2 * k + 1] == t_vect3{};
  }
  comparerCables(state, justes, "a cable does not run through its anchors", "the same cables naming no anchor", nommes,
                 anonymes, n);
}

BENCHMARK(BM_SceneCablesNamingAnchors)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(9000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// A hull of n anchors, a thousand along each of its rails (rail g from
// (g, 0, 0) to (g, 1, 0), its anchors "RAILANCHORLONGNAMEG<g>_<s>"); with
// the names, a cable from the hull through 2 000 of its anchors and a
// catenoid whose contour runs through 1 000, every other name one the
// hull lacks.
std::string coqueNommee(int n, bool p_noms) {
  const int rails = n / 1000;
  std::string t = "[Coque\nnom=H\nancragesinduits=";
  for (int g = 0; g < rails; ++g) {
    t += "(RAILANCHORLONGNAMEG" + std::to_string(g) + "_,1,1000," + std::to_string(g) + ",0,0," + std::to_string(g) +
         ",1,0)";
  }
  t += "\ndescription=(9.12,0.4,0.92,5.4,2,4,0.82,0.1,0.68,21.5,-0.3,0.91,12,0,0,0,0)\n]\n";
  if (!p_noms) return t;
  const auto nom = [rails](int k) {
    return k % 2 != 0 ? std::string("Z")
                      : "RAILANCHORLONGNAMEG" + std::to_string(k % rails) + "_" + std::to_string((7 * k) % 1000);
  };
  t += "[CABLE\nnom=C\ndescription=(H,H," + nom(0) + "," + nom(1) + ",1998";
  for (int k = 2; k < 2000; ++k) t += ",H," + nom(k);
  t += ",0,1,0,1,1,1,1,1,1)\n]\n[CATENOIDE\ndescription=(1,90,0,1,4,0,H," + nom(0) + ")\ncontour=(";
  for (int k = 0; k < 1000; ++k) t += "H," + nom(k) + ",10,40,0,50,50,";
  return t + ")\n]\n";
}

void BM_SceneNamesOfAHullsAnchors(benchmark::State& state) {
  // The short pass: a hull of two rails, the same names.
  const int n = banc::fumee() ? 2000 : static_cast<int>(state.range(0));
  const std::string nommee = coqueNommee(n, true);
  const std::string seule = coqueNommee(n, false);
  t_elt3d_complexe scene;
  const std::vector<t_vect3> points = cablesConstruits(nommee, scene);
  // The cable's references in order: each where the first anchor of its
  // name lies, found by walking the hull's names, or at the origin.
  bool justes = points.size() == 2000 && scene.elements().Count() == 3;
  if (justes) {
    auto& coque = dynamic_cast<t_ElementRig&>(*scene.elements().lire_element(0));
    const t_pCable& r = dynamic_cast<t_Cable&>(*scene.elements().lire_element(1)).record();
    const std::vector<std::string>& noms = coque.get_NomAncragesInduits();
    for (std::size_t i = 0; justes && i < points.size(); ++i) {
      const std::string& cherche = r.f_listeRefInternePt[i];
      const auto it = std::find_if(noms.begin(), noms.end(),
                                   [&](const std::string& nom) { return majusculesAscii(nom) == cherche; });
      const t_vect3 attendu =
          it == noms.end() ? t_vect3{} : coque.get_AncragesInduits()[static_cast<int>(it - noms.begin())];
      justes = points[i] == attendu && (it == noms.end()) == (cherche == "Z");
    }
  }
  comparerCables(state, justes && cablesConstruits(seule).empty(), "a cable does not run through the anchors it names",
                 "the hull alone", nommee, seule, n);
}

BENCHMARK(BM_SceneNamesOfAHullsAnchors)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// A hull of p_ancrages anchors (coqueNommee) and n cameras, each with its
// eye and its target bound to the hull: every other camera names an anchor
// of the hull, the others one it lacks (the 1 001st of a rail); without
// the names, cameras bound to nothing.
std::string camerasNommant(int n, int p_ancrages, bool p_noms) {
  std::string t = coqueNommee(p_ancrages, false);
  const int rails = p_ancrages / 1000;
  for (int k = 0; k < n; ++k) {
    const std::string nom =
        "RAILANCHORLONGNAMEG" + std::to_string(k % rails) + "_" + std::to_string(k % 2 != 0 ? 1000 : k % 1000);
    t += p_noms ? "[CAMERA\ndescription=(0,0,0,H," + nom + ",0,0,0,H," + nom + ",0,1,0,50,0,10)\n]\n"
                : std::string("[CAMERA\ndescription=(0,0,0,,,0,0,0,,,0,1,0,50,0,10)\n]\n");
  }
  return t;
}

// Each camera's eye and target, its up vector asked too, as drawing does,
// once every mesh is built (a camera binds its eye).
std::vector<t_vect3> camerasConstruites(const std::string& p_texte, t_elt3d_complexe& p_scene) {
  return construits(p_texte, p_scene, [](t_3dFilaire& m, std::vector<t_vect3>& points) {
    auto* c = dynamic_cast<t_Camera*>(&m);
    if (c == nullptr) return;
    t_mat44 R;
    bool trouvee = false;
    points.push_back(c->GetPosOeil(R));
    points.push_back(c->GetPosVisee(trouvee));
    benchmark::DoNotOptimize(c->GetVectHaut());
  });
}

void BM_SceneCamerasNamingAnAnchor(benchmark::State& state) {
  // The short pass: 200 cameras on a hull of two rails.
  const int n = banc::fumee() ? 200 : static_cast<int>(state.range(0));
  const int ancrages = banc::fumee() ? 2000 : 50000;
  const std::string nommees = camerasNommant(n, ancrages, true);
  const std::string libres = camerasNommant(n, ancrages, false);
  t_elt3d_complexe scene;
  const std::vector<t_vect3> points = camerasConstruites(nommees, scene);
  // Each eye and target where the first anchor of its name lies, found
  // through a map of the hull's names made here, or at the origin.
  bool justes = points.size() == 2 * static_cast<std::size_t>(n);
  if (justes) {
    auto& coque = dynamic_cast<t_ElementRig&>(*scene.elements().lire_element(0));
    const std::vector<std::string>& noms = coque.get_NomAncragesInduits();
    std::unordered_map<std::string, int> premier;
    for (std::size_t i = 0; i < noms.size(); ++i) premier.try_emplace(noms[i], static_cast<int>(i));
    for (int k = 0; justes && k < n; ++k) {
      const auto& c = dynamic_cast<t_Camera&>(*scene.elements().lire_element(k + 1));
      const auto it = premier.find(c.record().f_RefInternePtOeil);
      const t_vect3 attendu = it == premier.end() ? t_vect3{} : coque.get_AncragesInduits()[it->second];
      justes = points[2 * k] == attendu && points[2 * k + 1] == attendu && (it == premier.end()) == (k % 2 != 0);
    }
  }
  if (!justes) {
    state.SkipWithError("a camera is not where the first anchor of its name lies");
    return;
  }
  comparerEnScene(state, "the same cameras bound to nothing", nommees, libres, camerasConstruites);
  banc::taille(state, n);
}

BENCHMARK(BM_SceneCamerasNamingAnAnchor)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// p_pistes tracks of 1 000 anchors each (the budget takes 99), every
// track's anchors named after a name of p_longueur bytes of its own, and a
// cable naming the 500th anchor of each.
std::string pistesNommees(int p_longueur, int p_pistes) {
  const int der = p_pistes - 1;
  std::string t;
  std::string cable = "[CABLE\nnom=C\ndescription=(R0,R" + std::to_string(der) + ",";
  const auto nom = [p_longueur](int r) {
    std::string n = "N" + std::to_string(r) + "_";
    return n + std::string(static_cast<std::size_t>(std::max(p_longueur - static_cast<int>(n.size()), 0)), 'A');
  };
  for (int r = 0; r < p_pistes; ++r) {
    t += "[RAIL\nnom=R" + std::to_string(r) + "\nancragesinduits=(" + nom(r) + ",1,1000," + std::to_string(r) +
         ",0,0," + std::to_string(r) + ",1,0)\n]\n";
  }
  cable += nom(0) + "500," + nom(der) + "500," + std::to_string(p_pistes - 2);
  for (int r = 1; r < der; ++r) cable += ",R" + std::to_string(r) + "," + nom(r) + "500";
  return t + cable + ",0,1,0,1,1,1,1,1,1)\n]\n";
}

void BM_SceneLongAnchorNames(benchmark::State& state) {
  // The short pass: four tracks named after 100 bytes.
  const int longueur = banc::fumee() ? 100 : static_cast<int>(state.range(0));
  const int pistes = banc::fumee() ? 4 : 98;
  const std::string longs = pistesNommees(longueur, pistes);
  const std::string courts = pistesNommees(1, pistes);
  // The cable runs through the 500th anchor of every track, at (r, 0.5).
  const std::vector<t_vect3> points = cablesConstruits(longs);
  bool justes = points.size() == static_cast<std::size_t>(pistes) && cablesConstruits(courts) == points;
  for (int r = 0; justes && r < pistes; ++r) {
    justes = std::abs(points[static_cast<std::size_t>(r)].x - static_cast<float>(r)) < 1e-6f &&
             std::abs(points[static_cast<std::size_t>(r)].y - 500.0f / 999.0f) < 1e-6f;
  }
  comparerCables(state, justes, "the cable does not run through the anchors it names",
                 "the same tracks named after one byte", longs, courts, longueur);
}

BENCHMARK(BM_SceneLongAnchorNames)
    ->Arg(16)
    ->Arg(1024)
    ->Arg(10240)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

#define TAILLES ->Arg(kTailles[0])->Arg(kTailles[1])->Arg(kTailles[2])->Unit(benchmark::kMillisecond)->UseManualTime()
BENCHMARK(BM_SceneTextLine) TAILLES;
BENCHMARK(BM_NtvPolylineLine) TAILLES;
BENCHMARK(BM_DorvanOutlineLine) TAILLES;
BENCHMARK(BM_SceneRigListLine) TAILLES;
BENCHMARK(BM_SceneCatenoidAnglesLine) TAILLES;
BENCHMARK(BM_SceneCatenoidContourLine) TAILLES;
#undef TAILLES

}  // namespace TextReadersBench
