// The paths of a cutting file sorted into panels: each outline, the leftmost
// candidate left, with its cuts and the traces it holds (see the rules in
// this folder's README).

#include "panels/reader/qb_LectureAssemblage.h"

#include "geometry/offsets/GrilleSegments.h"
#include "geometry/vectors/VectorMath.h"
#include "panels/curves/qb_laizes_bezier.h"
#include "panels/list/qb_ListeLaizes.h"
#include "panels/reader/qb_LectureGrilles.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace lecture_laizes {
namespace {

constexpr const char* kSansLaize = "The cutting file holds no panel: it draws only lines and points, no outline";

// How far past a panel's edge a seam line may be drawn (metres): an end of a
// line reaching no farther into a neighbour is no part of the neighbour's.
constexpr double kDepassementMax = 0.01;

// The paths not yet taken, in file order, with what the sorting asks of
// each again and again kept from the start: its frame, and a grid of the
// frames, so that an outline looks only at the paths that reach its frame
// and the leftmost outline is found without walking every path. Taken
// paths stay in place, marked; the others keep their order.
class t_restants {
 public:
  explicit t_restants(const t_chemins& p_chemins)
      : f_vivant(p_chemins.chemins.size(), true), f_grille(boites(p_chemins, f_cadres)) {}

  bool vide() const { return f_premier >= f_vivant.size(); }
  // The first path left in file order; needs one.
  std::size_t premier() const { return f_premier; }
  bool vivant(std::size_t k) const { return f_vivant[k]; }
  const t_cadre& cadre(std::size_t k) const { return f_cadres[k]; }

  void retirer(std::size_t k) {
    f_vivant[k] = false;
    while (f_premier < f_vivant.size() && !f_vivant[f_premier]) ++f_premier;
  }

  // The paths left whose frames meet p_boite, or may (those with points
  // that are not finite), in file order; all of them for a box that is not
  // finite.
  std::vector<std::size_t> pres(const t_boite2d& p_boite) const {
    f_grille.chercher(p_boite, f_trouves);
    std::vector<std::size_t> r;
    for (const std::size_t k : f_trouves) {
      if (f_vivant[k]) r.push_back(k);
    }
    return r;
  }

 private:
  static std::vector<t_boite2d> boites(const t_chemins& p_chemins, std::vector<t_cadre>& p_cadres) {
    std::vector<t_boite2d> r;
    for (const auto& c : p_chemins.chemins) {
      p_cadres.push_back(c->Polygone().cadre());
      r.push_back(boiteDuChemin(c->Polygone()));
    }
    return r;
  }

  std::vector<bool> f_vivant;
  std::vector<t_cadre> f_cadres;
  std::size_t f_premier = 0;
  t_boitesIndexees f_grille;
  mutable std::vector<std::size_t> f_trouves;
};

class t_assembleur {
 public:
  // p_pas: the steps the file's numbers were written in (pen and point
  // files), none when they are not known. p_plumes: the paths' layers are
  // the pens they were drawn with (HPGL, UC), not a point file's groups.
  // p_outils: the export settings that wrote the file (HPGL, DXF), whose
  // tools tell the outlines, cuts and traces apart; none where the file's
  // own evidence decides.
  t_assembleur(t_regle p_regle, float p_eps, int p_plume, const t_pasPoints* p_pas = nullptr, bool p_plumes = false,
               const t_config_export* p_outils = nullptr)
      : f_regle(p_regle), f_eps(p_eps), f_plume(entierVersChaine(p_plume)), f_plumeDonnee(p_plume >= 0),
        f_pas(p_pas && p_pas->connu() ? p_pas : nullptr), f_plumes(p_plumes || p_regle == t_regle::Hpgl) {
    if (p_outils) {
      f_outils = t_outils{entierVersChaine(p_outils->outilContour), entierVersChaine(p_outils->outilDecoupe),
                          entierVersChaine(p_outils->outilTrace)};
    }
  }

  std::vector<t_laizeLue> assembler(t_chemins& p_reste) const {
    // Lines and points alone (seam lines, marks) bound no panel: the file
    // is refused before the list is touched. A file that draws nothing
    // leaves the first panel reset instead (see poser).
    const auto ligneOuPoint = [](const auto& c) { return sansAire(c->Polygone()); };
    if (!p_reste.chemins.empty() && std::all_of(p_reste.chemins.begin(), p_reste.chemins.end(), ligneOuPoint)) {
      throw t_erreurSansLaize(kSansLaize);
    }
    std::vector<t_laizeLue> laizes;
    // A drawing of one layer names no tool apart (and its colours may stand
    // for its layers, see extraire2): with the settings given, its paths
    // are on their outlines' layer.
    if (f_regle == t_regle::Dxf && f_outils && !plusieursPlumes(p_reste)) {
      for (std::string& l : p_reste.layers) l = f_outils->contour;
    }
    // Where the pens tell the outline from the traces (a pen file without
    // an outline pen given, drawn with several pens, as our writers draw
    // traces apart from outlines), the pen of the first outline is the
    // outlines' pen: a path of another pen is no outline while one of that
    // pen is left, so that a trace is read back as a trace. But an open
    // first outline that a closed path of another pen holds, as it holds
    // its traces (along a run the outline draws out and back, or on one
    // crossing itself, by their points), takes that path's pen: our
    // writers close every outline, while traces of one pen that touch at
    // their ends join on reading into an open path that may wind round the
    // outline and seem larger. And a line there and back of the outlines' pen is an
    // outline of its own, never a trace: only an outline is closed so by
    // our writers (a cut, the other path of that pen, is written as drawn),
    // and lying along another outline's side it would join that panel.
    t_etat etat(p_reste);
    const bool parPlumes = (f_regle == t_regle::Hpgl || f_regle == t_regle::Points) && plusieursPlumes(p_reste);
    t_restants restants(p_reste);
    if (parPlumes) etat.plumeContour = plumeDesContours(p_reste, restants, etat);
    // An outline pen given names the outlines' pen: a window drawn with it
    // is a cut, as in a file whose pens tell it.
    // So does the pen our UC writer names where its pens do not tell.
    if (f_regle == t_regle::HpglPlume || (f_regle == t_regle::Points && f_plumeDonnee)) {
      etat.plumeContour = f_plume;
    }
    if ((f_regle == t_regle::Hpgl || f_regle == t_regle::HpglPlume) && etat.plumeContour) {
      plumesDesDecoupes(p_reste, restants, etat);
    }
    t_candidats candidats = trierCandidats(p_reste, restants, etat.plumeContour);
    std::vector<t_pris> pris;
    while (!restants.vide()) {
      const std::size_t c = choisirContour(p_reste, restants, candidats, etat);
      // In a panel's window and no panel nested there: that panel's trace.
      if (const std::optional<std::size_t> j = fenetreQuiTient(p_reste, c, candidats, etat)) {
        restants.retirer(c);
        pris.push_back({*j, kCheminTrace, c, nullptr});
        continue;
      }
      // No outline left but an open path: its pieces may be traces of the
      // panels its parts lie in (traces of panels side by side, meeting on
      // the side they share, joined on reading), or it a trace of the panel
      // whose side it crosses.
      if (!candidats.reste() && partagerEntreLesPanneaux(p_reste, c, restants, etat, pris)) continue;
      restants.retirer(c);
      // With the outlines' pen given, a path of that pen is no trace: copies
      // of the outline point for point are panels of their own, taken with
      // it so that a stack of them is not looked over again for each.
      const std::vector<std::size_t> copies =
          f_regle == t_regle::HpglPlume ? copiesDe(p_reste, restants, candidats, c) : std::vector<std::size_t>{};
      for (const std::size_t k : copies) restants.retirer(k);
      const auto poserContour = [&](std::size_t k) -> t_laizeLue& {
        t_laizeLue& l = laizes.emplace_back();
        l.contour = std::move(p_reste.chemins[k]);
        const int elements = l.contour->Count();
        if (f_regle != t_regle::Dxf) fermer(*l.contour);
        etat.devenuContour(k, laizes.size() - 1, l.contour->Count() != elements);
        return l;
      };
      const std::size_t laize = laizes.size();
      const t_laizeLue& l = poserContour(c);
      t_tests& tests = testsDe(etat, c);
      const std::vector<std::size_t> proches = restants.pres(zoneDesContenus(*l.contour));
      const t_decoupes& decoupes = etat.decoupes.emplace_back(decoupesDe(p_reste, proches, tests, etat));
      etat.fenetres = etat.fenetres || !decoupes.chemins.empty();
      for (const std::size_t w : decoupes.chemins) {
        restants.retirer(w);
        pris.push_back({laize, kCheminDecoupe, w, nullptr});
      }
      for (const std::size_t i : proches) {
        if (!restants.vivant(i) || dansUneDecoupe(*p_reste.chemins[i], decoupes, etat)) continue;
        const bool contourAllerRetour = etat.dePlumeContour(p_reste, i) && allerRetour(*p_reste.chemins[i]);
        int genre = contourAllerRetour ? kCheminAucun
                                       : dedans(tests, *p_reste.chemins[i], p_reste.layers[i],
                                                etat.traceParSaPlume(p_reste, i, f_regle));
        if (genre == kCheminAucun) continue;
        if (genre == kCheminTrace && fenteDesOutils(p_reste, i)) genre = kCheminDecoupe;
        // A line over this panel and others waits for them all, to give
        // each its part.
        if (surPlusieurs(p_reste, i, tests, restants, candidats, etat)) continue;
        restants.retirer(i);
        pris.push_back({laize, genre, i, nullptr});
      }
      for (const std::size_t k : copies) {
        poserContour(k);
        etat.decoupes.emplace_back(p_reste, std::vector<std::size_t>{});
      }
    }
    if (partageable()) donnerAuPlusProche(p_reste, etat, pris);
    // A panel's cuts and traces in the order the paths were sorted in,
    // whichever rule took them (inside its outline, crossing its side, a
    // window's, the nearest): our writer writes them in that order, and
    // the next read gives it again.
    std::stable_sort(pris.begin(), pris.end(), [](const t_pris& a, const t_pris& b) { return a.chemin < b.chemin; });
    for (t_pris& p : pris) {
      std::unique_ptr<t_bezier> chemin = p.morceau ? std::move(p.morceau) : std::move(p_reste.chemins[p.chemin]);
      t_laizeLue& l = laizes[p.laize];
      (p.genre == kCheminDecoupe ? l.decoupes : l.traces)->ajouter_element(std::move(chemin));
    }
    p_reste = t_chemins();
    if (f_regle != t_regle::HpglPlume) laizesSansAireDansUneAutre(laizes, etat);
    if (f_regle == t_regle::Points || f_regle == t_regle::Hpgl) rattacherPoints(laizes);
    if (f_regle == t_regle::Hpgl || f_regle == t_regle::HpglPlume) {
      for (t_laizeLue& l : laizes) sansCopies(*l.traces);
    }
    if (f_regle == t_regle::Points) {
      for (t_laizeLue& l : laizes) ordonner(*l.traces);
    }
    return laizes;
  }

 private:
  // The candidates for an outline, leftmost first (those of the same left
  // in file order); a frame whose left is NaN is never the leftmost.
  struct t_candidats {
    // A candidate as far left as the leftmost, by the order it is taken
    // in: largest area, then largest frame (each to about six digits), then
    // by its points, then by its place in the file.
    struct t_rang {
      double aire, taille;
      std::size_t points, place, chemin;
      bool operator<(const t_rang& b) const {
        if (aire != b.aire) return aire > b.aire;
        if (taille != b.taille) return taille > b.taille;
        if (points != b.points) return points < b.points;
        return place < b.place;
      }
    };
    std::vector<std::size_t> parGauche;
    std::size_t debut = 0;  // those before are taken or put off
    std::size_t fin = 0;    // those before have entered the group
    std::set<t_rang> groupe;  // those as far left (some since taken or put off)
    std::vector<std::size_t> rangPoints;  // by path, its rank by its points
    std::vector<std::size_t> parPoints;   // the candidates by their rank
    std::vector<std::size_t> placePoints;  // by candidate, its place there
    std::vector<bool> copiesPrises;       // by rank, its copies taken (see copiesDe)
    std::vector<bool> candidat;  // by path
    std::vector<bool> reporte;   // open paths that closed ones hold: no outlines
    std::vector<std::optional<t_rang>> rang;  // by path, once in the group
    std::vector<std::size_t> tenuPar;         // by open path, the closed one found holding it
    bool reste() const { return debut < parGauche.size(); }
  };

  // An outline's tests, made once for all the paths asked of it: the
  // outline grown by each margin asked (one where the file's steps are not
  // known, one by step of the paths where they are).
  struct t_tests {
    t_tests(const t_bezier& p_contour, float p_pasMax, float p_bruit) : contour(p_contour), pasMax(p_pasMax), bruit(p_bruit) {}
    // The outline grown by the margin holds the path.
    bool contient(const t_bezier& p_chemin, float p_marge) {
      auto ici = std::find_if(parMarge.begin(), parMarge.end(), [&](const auto& m) { return m.first == p_marge; });
      if (ici == parMarge.end()) {
        parMarge.emplace_back(p_marge, std::make_unique<t_contenantChemins>(contour, p_marge));
        ici = parMarge.end() - 1;
      }
      return ici->second->contient(p_chemin);
    }
    // The point tests, which take no margin.
    t_contenantChemins& points() {
      if (parMarge.empty()) parMarge.emplace_back(0.0f, std::make_unique<t_contenantChemins>(contour, 0.0f));
      return *parMarge.front().second;
    }
    const t_bezier& contour;
    float pasMax;  // the coarsest step of the outline's points (steps known)
    float bruit;   // the rounding to single where the outline lies
    std::vector<std::pair<float, std::unique_ptr<t_contenantChemins>>> parMarge;
    // Only an outline with an inside has sides for a trace to lie along.
    std::optional<t_cotesContour> cotes;
  };

  // A panel's cuts, in file order, and a grid of their frames: a path asks
  // only those whose frames reach its own.
  struct t_decoupes {
    explicit t_decoupes(const t_chemins& p_chemins, std::vector<std::size_t> p_decoupes)
        : chemins(std::move(p_decoupes)), cadres(boites(p_chemins, chemins)) {}
    std::vector<std::size_t> chemins;
    t_boitesIndexees cadres;

   private:
    static std::vector<t_boite2d> boites(const t_chemins& p_chemins, const std::vector<std::size_t>& p_decoupes) {
      std::vector<t_boite2d> r;
      for (const std::size_t w : p_decoupes) r.push_back(boiteDuChemin(p_chemins.chemins[w]->Polygone()));
      return r;
    }
  };

  // A path an outline took, kept aside until every outline is made: the
  // panel, the kind, the path (or the path a piece was cut from) and the
  // piece.
  struct t_pris {
    std::size_t laize;
    int genre;
    std::size_t chemin;
    std::unique_ptr<t_bezier> morceau;
  };

  // What the sorting keeps as it goes: the outlines' pen, the panel each
  // outline made is, and the tests of the paths that are or may become
  // outlines, made once for every path asked of them.
  struct t_etat {
    explicit t_etat(const t_chemins& p_chemins)
        : laize(p_chemins.chemins.size(), kAucune), tests(p_chemins.chemins.size()),
          fermees(p_chemins.chemins.size()) {
      for (const auto& c : p_chemins.chemins) objets.push_back(c.get());
    }

    bool dePlumeContour(const t_chemins& p_chemins, std::size_t i) const {
      return plumeContour && trimmer(p_chemins.layers[i]) == *plumeContour;
    }
    // Of a pen that draws cuts: the outlines' (our UC writer's, our HPGL
    // writer's with the default settings) or the cut tool's.
    bool dePlumeDecoupes(const t_chemins& p_chemins, std::size_t i) const {
      return (contourDecoupe && dePlumeContour(p_chemins, i)) ||
             (plumeDecoupes && trimmer(p_chemins.layers[i]) == *plumeDecoupes);
    }
    // In a point file (UC), whose writer draws traces with a pen of their
    // own, a path of another pen than the outlines' is no outline.
    bool traceParSaPlume(const t_chemins& p_chemins, std::size_t i, t_regle p_regle) const {
      return plumeContour && !dePlumeContour(p_chemins, i) && p_regle == t_regle::Points;
    }
    // Path c is the outline of panel p_laize; closing it added a side
    // (p_ferme): its tests are made anew.
    void devenuContour(std::size_t c, std::size_t p_laize, bool p_ferme) {
      if (p_ferme) tests[c].reset();
      laize[c] = p_laize;
      contours.push_back(c);
      cadres.push_back(objets[c]->Polygone().cadre());
    }

    static constexpr std::size_t kAucune = std::numeric_limits<std::size_t>::max();
    std::optional<std::string> plumeContour;
    std::optional<std::string> plumeDecoupes;  // a pen of cuts but the outlines'
    bool contourDecoupe = true;                // the outlines' pen draws cuts too
    bool fenetres = false;                     // a panel has a cut
    std::vector<const t_bezier*> objets;  // each path, which lives on where it is taken
    std::vector<std::size_t> laize;       // by path: the panel it is the outline of, or kAucune
    std::vector<std::size_t> contours;    // the paths made outlines, in order, and their frames
    std::vector<t_cadre> cadres;
    std::vector<t_decoupes> decoupes;  // by panel, its cuts
    std::vector<std::unique_ptr<t_tests>> tests;     // by path, once asked
    // An open candidate closed as it would be made an outline, and its tests.
    struct t_fermee {
      std::unique_ptr<t_bezier> chemin;
      std::unique_ptr<t_tests> tests;
    };
    std::vector<std::unique_ptr<t_fermee>> fermees;  // by path, once asked (see testsGardien)
  };

  t_tests& testsDe(t_etat& p_etat, std::size_t k) const {
    std::unique_ptr<t_tests>& t = p_etat.tests[k];
    if (!t) t = nouveauxTests(*p_etat.objets[k]);
    return *t;
  }

  // The tests of the outline c, which outlives them.
  std::unique_ptr<t_tests> nouveauxTests(const t_bezier& c) const {
    auto t = std::make_unique<t_tests>(c, pasMaxDe(c), bruit(c));
    if (!sansAire(c.Polygone())) t->cotes.emplace(c, distanceCotes(c), f_pas, t->bruit);
    return t;
  }

  // The windows of the outline of the tests among the paths near it: where
  // the pens tell the outlines from the traces (a pen file, see assembler),
  // a closed path of a pen of cuts (see dePlumeDecoupes) enclosing an area
  // that the outline holds; in a drawing, such a path on the cuts' layer
  // that the outline takes. Never one that runs along the outline's sides
  // (a copy of the outline at its place, or of part of it, is a trace drawn
  // over it). What lies inside a window is none of the panel's: a closed
  // path there is a panel of its own, so of those nested the outermost is
  // the cut; each asks only the larger ones whose frames reach its own. In
  // file order. (A drawing's other paths of that layer are cuts too.)
  t_decoupes decoupesDe(const t_chemins& p_chemins, const std::vector<std::size_t>& p_proches, t_tests& p_tests,
                        t_etat& p_etat) const {
    const bool dessin = f_regle == t_regle::Dxf;
    if (!dessin && (!f_plumes || !p_etat.plumeContour)) return t_decoupes(p_chemins, {});
    std::vector<std::pair<double, std::size_t>> fermes;
    for (const std::size_t i : p_proches) {
      const t_bezier& b = *p_chemins.chemins[i];
      const bool deDecoupe =
          dessin ? trimmer(p_chemins.layers[i]) == calqueDecoupes() : p_etat.dePlumeDecoupes(p_chemins, i);
      if (!deDecoupe || !ferme(b) || sansAire(b.Polygone())) continue;
      const bool tenu =
          dessin ? dedans(p_tests, b, p_chemins.layers[i], false) != kCheminAucun : contient(p_tests, b);
      if (!tenu || leLongDesCotes(p_tests, b)) continue;
      fermes.emplace_back(aire(b.Polygone()), i);
    }
    if (fermes.empty()) return t_decoupes(p_chemins, {});
    std::stable_sort(fermes.begin(), fermes.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<t_boite2d> boites;
    for (const auto& [a, i] : fermes) boites.push_back(boiteDuChemin(p_chemins.chemins[i]->Polygone()));
    const t_boitesIndexees cadres(boites);
    std::vector<bool> prise(fermes.size(), false);
    std::vector<std::size_t> pres;
    std::vector<std::size_t> decoupes;
    for (std::size_t k = 0; k < fermes.size(); ++k) {
      const t_bezier& b = *p_chemins.chemins[fermes[k].second];
      cadres.chercher(boites[k], pres);
      prise[k] = std::none_of(pres.begin(), pres.end(),
                              [&](std::size_t j) { return prise[j] && dansLaDecoupe(b, fermes[j].second, p_etat); });
      if (prise[k]) decoupes.push_back(fermes[k].second);
    }
    std::sort(decoupes.begin(), decoupes.end());
    return t_decoupes(p_chemins, std::move(decoupes));
  }

  // The pens of the cuts of a pen file whose outlines' pen is known. With
  // the settings that wrote it, their cut tool (the outlines' pen only
  // where it is that tool). Otherwise the outlines' pen, as our HPGL writer
  // draws the cuts with the default settings, and the cut tool of the
  // built-in settings other than the default, pen 11, as in DXF; but not
  // where pen 11 alone draws open paths that run to an outline or beyond:
  // a pen that draws seam lines is a trace pen there (settings with the
  // traces in 11), and a closed mark of it a trace. A slit, an open path
  // lying wholly inside an outline, tells nothing: our writer draws it
  // with the cut tool. Where another pen draws open lines too, those are
  // the traces and pen 11's open ones slits.
  void plumesDesDecoupes(const t_chemins& p_chemins, const t_restants& p_restants, t_etat& p_etat) const {
    if (f_outils) {
      p_etat.contourDecoupe = f_outils->decoupe == *p_etat.plumeContour;
      if (!p_etat.contourDecoupe) p_etat.plumeDecoupes = f_outils->decoupe;
      return;
    }
    if (*p_etat.plumeContour == kCalqueDecoupes) return;
    std::vector<std::size_t> ouverts11;
    for (std::size_t k = 0; k < p_chemins.chemins.size(); ++k) {
      if (ferme(*p_chemins.chemins[k])) continue;
      if (trimmer(p_chemins.layers[k]) != kCalqueDecoupes) {
        ouverts11.clear();
        break;
      }
      ouverts11.push_back(k);
    }
    const bool traces11 = std::any_of(ouverts11.begin(), ouverts11.end(),
                                      [&](std::size_t k) { return !fente(p_chemins, p_restants, k, p_etat); });
    if (!traces11) p_etat.plumeDecoupes = std::string(kCalqueDecoupes);
  }

  // The open path k lies wholly inside a closed path of the outlines' pen
  // enclosing an area, each of its points off that path's sides.
  bool fente(const t_chemins& p_chemins, const t_restants& p_restants, std::size_t k, t_etat& p_etat) const {
    const t_polygone_2d& p = p_chemins.chemins[k]->Polygone();
    for (const std::size_t j : p_restants.pres(boiteDuChemin(p))) {
      const t_bezier& b = *p_chemins.chemins[j];
      if (j == k || !p_etat.dePlumeContour(p_chemins, j) || !ferme(b) || sansAire(b.Polygone())) continue;
      t_tests& t = testsDe(p_etat, j);
      const auto dedans = [&](const t_vect2& q) { return dedansLoinDesCotes(t, q, pas(q)); };
      if (p.Count() > 0 && std::all_of(p.begin(), p.end(), dedans)) return true;
    }
    return false;
  }

  // With the settings that wrote the file given (HPGL), path k is a slit:
  // a path of their cut tool enclosing nothing, where no outline or trace
  // is drawn with that tool.
  bool fenteDesOutils(const t_chemins& p_chemins, std::size_t k) const {
    if (!f_outils || f_regle == t_regle::Dxf || f_outils->decoupe == f_outils->contour ||
        f_outils->decoupe == f_outils->trace || trimmer(p_chemins.layers[k]) != f_outils->decoupe) {
      return false;
    }
    const t_bezier& b = *p_chemins.chemins[k];
    return !ferme(b) || sansAire(b.Polygone());
  }

  // The point lies inside the outline of the tests, off the reach of its
  // sides for a point of the step.
  bool dedansLoinDesCotes(t_tests& p_tests, const t_vect2& q, float p_pas) const {
    return p_tests.cotes && p_tests.points().contientPoint(q, 0) && !p_tests.cotes->proche(q, p_pas);
  }

  // The step of the point's numbers, 0 where the steps are not known.
  float pas(const t_vect2& q) const { return f_pas ? f_pas->pas(q) : 0.0f; }

  // The cut layer of a drawing: the cut tool of the settings given, or 11.
  std::string_view calqueDecoupes() const {
    return f_outils ? std::string_view(f_outils->decoupe) : kCalqueDecoupes;
  }
  // A drawing's path on a layer that draws no outline: with the settings
  // given, any layer but their outline tool's.
  bool horsContour(const std::string& p_layer) const {
    return f_outils ? trimmer(p_layer) != f_outils->contour : layerHorsContour(p_layer);
  }
  // A drawing's path on the cut layer that an outline takes is its cut; but
  // where the settings given draw outlines or traces with that tool too,
  // only a window is (see decoupesDe).
  bool decoupeDuDessin(const std::string& p_layer) const {
    if (trimmer(p_layer) != calqueDecoupes()) return false;
    return !f_outils || (f_outils->decoupe != f_outils->contour && f_outils->decoupe != f_outils->trace);
  }

  // The panel whose window holds path c, which is no panel: what lies
  // inside a window stays with the panel around it, as its trace, but a
  // closed candidate enclosing an area, a panel nested there (which takes
  // what it holds before, being further left). An open path is never a
  // panel, nor a mark in a window.
  std::optional<std::size_t> fenetreQuiTient(const t_chemins& p_chemins, std::size_t c, const t_candidats& p_candidats,
                                             t_etat& p_etat) const {
    if (!p_etat.fenetres) return std::nullopt;
    const t_bezier& b = *p_chemins.chemins[c];
    if (p_candidats.candidat[c] && ferme(b) && !sansAire(b.Polygone())) return std::nullopt;
    for (const std::size_t k : contoursPres(p_etat, boiteDuChemin(b.Polygone()))) {
      const std::size_t laize = p_etat.laize[k];
      if (dansUneDecoupe(b, p_etat.decoupes[laize], p_etat)) return laize;
    }
    return std::nullopt;
  }

  // The path lies inside one of the cuts (see dansLaDecoupe).
  bool dansUneDecoupe(const t_bezier& p_chemin, const t_decoupes& p_decoupes, t_etat& p_etat) const {
    if (p_decoupes.chemins.empty()) return false;
    std::vector<std::size_t> pres;
    p_decoupes.cadres.chercher(boiteDuChemin(p_chemin.Polygone()), pres);
    return std::any_of(pres.begin(), pres.end(),
                       [&](std::size_t k) { return dansLaDecoupe(p_chemin, p_decoupes.chemins[k], p_etat); });
  }

  // The path lies inside the cut w: the cut holds it, with a point inside
  // it off its sides (a trace along a window's edge is the panel's).
  bool dansLaDecoupe(const t_bezier& p_chemin, std::size_t w, t_etat& p_etat) const {
    t_tests& t = testsDe(p_etat, w);
    if (!contient(t, p_chemin)) return false;
    const t_polygone_2d& p = p_chemin.Polygone();
    return std::any_of(p.begin(), p.end(), [&](const t_vect2& q) {
      return t.points().contientPoint(q, 0) && !(t.cotes && t.cotes->proche(q, pas(q)));
    });
  }

  // The path runs along the sides of the outline of the tests: each of its
  // points, and the middle of each of its segments, within their reach.
  bool leLongDesCotes(t_tests& p_tests, const t_bezier& p_chemin) const {
    if (!p_tests.cotes) return false;
    const t_polygone_2d& p = p_chemin.Polygone();
    for (int k = 0; k < p.Count(); ++k) {
      const t_vect2 a = p.GET_element(k);
      if (!p_tests.cotes->proche(a, pas(a))) return false;
      if (k + 1 == p.Count()) break;
      const t_vect2 b = p.GET_element(k + 1);
      if (!p_tests.cotes->proche({(a.x + b.x) / 2, (a.y + b.y) / 2}, std::max(pas(a), pas(b)))) return false;
    }
    return p.Count() > 0;
  }

  // The open paths that a closed one, an outline or a candidate, may hold
  // (the pen and point formats): an open path is taken for an outline only
  // where no closed one holds it, whole or piece by piece.
  bool partageable() const { return f_regle == t_regle::Hpgl || f_regle == t_regle::Points; }

  // A piece of an open path and the path whose outline holds it.
  struct t_morceau {
    std::unique_ptr<t_bezier> chemin;
    std::size_t gardien = 0;
  };

  // The open path k cut at its vertices into pieces, each a trace of one of
  // the outlines p_gardiens: from its start, the longest run of vertices
  // one of them holds (the first of those as long), and so on from the
  // vertex where that run ends. None where a part lies in none of them, or
  // the path is not made of straight strokes.
  std::vector<t_morceau> partager(const t_chemins& p_chemins, std::size_t k, const std::vector<std::size_t>& p_gardiens,
                                  t_etat& p_etat) const {
    const t_bezier& b = *p_chemins.chemins[k];
    const int n = b.Count();
    if (n == 0 || p_gardiens.empty()) return {};
    std::vector<t_vect2> sommets;
    for (int i = 0; i < n; ++i) {
      if (!b.GET_element(i)->Segment()) return {};
      sommets.push_back(b.GET_element(i)->GetPoint(0));
    }
    sommets.push_back(b.GET_element(n - 1)->GetPoint(3));
    std::vector<std::vector<bool>> tient;  // by guardian, by vertex
    for (const std::size_t g : p_gardiens) {
      t_tests& t = testsDe(p_etat, g);
      std::vector<bool>& v = tient.emplace_back();
      for (const t_vect2& q : sommets) v.push_back(surOuDans(t, q));
    }
    const bool parSaPlume = p_etat.traceParSaPlume(p_chemins, k, f_regle);
    std::vector<t_morceau> morceaux;
    for (int i = 0; i < n;) {
      int fin = i;
      std::size_t h = 0;
      for (std::size_t g = 0; g < p_gardiens.size(); ++g) {
        int j = i;
        while (j < n && tient[g][static_cast<std::size_t>(j)] && tient[g][static_cast<std::size_t>(j) + 1]) ++j;
        if (j > fin) fin = j, h = g;
      }
      if (fin == i) return {};
      auto morceau = std::make_unique<t_bezier>();
      for (int m = i; m < fin; ++m) morceau->ajoute(std::make_unique<t_element_bezier>(*b.GET_element(m)));
      if (dedans(testsDe(p_etat, p_gardiens[h]), *morceau, p_chemins.layers[k], parSaPlume) == kCheminAucun) return {};
      morceaux.push_back({std::move(morceau), p_gardiens[h]});
      i = fin;
    }
    return morceaux;
  }

  // The path k cut where it crosses the sides of the closed paths
  // p_gardiens, each part given to the one it lies in, reaching into it off
  // the reach of its sides (at an end of the path, farther than a line is
  // drawn past an edge): a line over panels side by side gives each the
  // part on it. A part on none goes with the part it continues at an end of
  // the path (a line drawn past an edge) or between two parts on one of
  // them; between two of them it is none of theirs. None where the path
  // lies on fewer than two of them, is not made of straight strokes, or is
  // a line there and back (its pieces would be drawn there and back apart).
  std::vector<t_morceau> couperAuxCotes(const t_chemins& p_chemins, std::size_t k,
                                        const std::vector<std::size_t>& p_gardiens, t_etat& p_etat) const {
    const t_bezier& b = *p_chemins.chemins[k];
    if (p_gardiens.size() < 2 || allerRetour(b)) return {};
    constexpr std::size_t kAucun = t_etat::kAucune;
    // The runs of the path on one closed path each (or on none), in order.
    struct t_partie {
      std::size_t gardien;
      bool loin;  // a point off the reach of its sides
      std::vector<t_vect2> points;
    };
    std::vector<t_partie> parties;
    const auto ajouter = [&](std::size_t g, bool loin, const t_vect2& de, const t_vect2& a) {
      if (parties.empty() || parties.back().gardien != g) parties.push_back({g, false, {de}});
      parties.back().loin = parties.back().loin || loin;
      parties.back().points.push_back(a);
    };
    std::vector<float> t;
    std::vector<float> coupes;
    for (int i = 0; i < b.Count(); ++i) {
      const t_element_bezier& e = *b.GET_element(i);
      if (!e.Segment()) return {};
      const t_vect2 de = e.GetPoint(0), a = e.GetPoint(3);
      coupes.assign({0.0f, 1.0f});
      for (const std::size_t g : p_gardiens) {
        t_tests& tg = testsGardien(p_etat, g);
        if (!tg.cotes) continue;
        tg.cotes->croisements(de, a, t);
        for (const float u : t) {
          if (u > 0 && u < 1) coupes.push_back(u);
        }
      }
      std::sort(coupes.begin(), coupes.end());
      const auto point = [&](float u) {
        return u <= 0 ? de : u >= 1 ? a : t_vect2{de.x + u * (a.x - de.x), de.y + u * (a.y - de.y)};
      };
      for (std::size_t j = 0; j + 1 < coupes.size(); ++j) {
        if (!(coupes[j + 1] > coupes[j])) continue;
        const t_vect2 p0 = point(coupes[j]), p1 = point(coupes[j + 1]);
        const t_vect2 m = point((coupes[j] + coupes[j + 1]) / 2);
        std::size_t h = kAucun;
        bool loin = false;
        for (const std::size_t g : p_gardiens) {
          t_tests& tg = testsGardien(p_etat, g);
          if (!tg.cotes || !tg.points().contientPoint(m, 0)) continue;
          h = g;
          const t_vect2 trois[] = {p0, m, p1};
          loin = std::any_of(std::begin(trois), std::end(trois),
                             [&](const t_vect2& q) { return dedansLoinDesCotes(tg, q, pas(q)); });
          break;
        }
        ajouter(h, loin, p0, p1);
      }
    }
    // A part that reaches nowhere off the sides of the one it lies in is on
    // none, and so is one at an end of the path no longer than a line drawn
    // past an edge overshoots; then the runs on one alike join.
    const auto longueur = [](const t_partie& p) {
      double l = 0;
      for (std::size_t i = 1; i < p.points.size(); ++i) l += distance2d(p.points[i - 1], p.points[i]);
      return l;
    };
    if (!parties.empty()) {
      for (t_partie* p : {&parties.front(), &parties.back()}) {
        if (longueur(*p) <= kDepassementMax) p->loin = false;
      }
    }
    std::vector<t_partie> runs;
    std::set<std::size_t> sur;
    for (t_partie& p : parties) {
      if (!p.loin) p.gardien = kAucun;
      if (p.gardien != kAucun) sur.insert(p.gardien);
      if (!runs.empty() && runs.back().gardien == p.gardien) {
        runs.back().points.insert(runs.back().points.end(), p.points.begin() + 1, p.points.end());
      } else {
        runs.push_back(std::move(p));
      }
    }
    if (sur.size() < 2) return {};
    // The pieces by the closed path they go to, each its points in order.
    std::vector<std::pair<std::size_t, std::vector<t_vect2>>> pieces;
    std::vector<t_vect2> enAttente;  // a run on none, before the next run on one
    for (t_partie& p : runs) {
      if (p.gardien == kAucun) {
        enAttente = std::move(p.points);
        continue;
      }
      // A run on none goes on before the first piece and between two runs
      // on one; between two on different ones it is dropped.
      const bool suite = !pieces.empty() && pieces.back().first == p.gardien;
      if (!suite) pieces.emplace_back(p.gardien, std::vector<t_vect2>{});
      if (suite || pieces.size() == 1) {
        std::vector<t_vect2>& q = pieces.back().second;
        q.insert(q.end(), enAttente.begin(), enAttente.end());
      }
      enAttente.clear();
      std::vector<t_vect2>& q = pieces.back().second;
      q.insert(q.end(), p.points.begin(), p.points.end());
    }
    std::vector<t_vect2>& dernier = pieces.back().second;
    dernier.insert(dernier.end(), enAttente.begin(), enAttente.end());
    std::vector<t_morceau> morceaux;
    for (const auto& [g, points] : pieces) {
      auto morceau = std::make_unique<t_bezier>();
      for (std::size_t i = 1; i < points.size(); ++i) {
        const t_vect2 de = morceau->Count() > 0 ? morceau->GetPoint(1) : points.front();
        if (points[i].x != de.x || points[i].y != de.y) ajouterSegmentBezier(de, points[i], *morceau);
      }
      if (morceau->Count() > 0) morceaux.push_back({std::move(morceau), g});
    }
    return morceaux;
  }

  // The outlines made so far whose frames reach the path's, grown by the
  // reach of the tests; only those with an inside hold anything.
  std::vector<std::size_t> contoursPres(const t_etat& p_etat, const t_boite2d& p_boite) const {
    std::vector<std::size_t> r;
    for (std::size_t i = 0; i < p_etat.contours.size(); ++i) {
      const t_cadre& c = p_etat.cadres[i];
      const std::size_t k = p_etat.contours[i];
      if (c.MaxX >= p_boite.minX && c.minX <= p_boite.maxX && c.MaxY >= p_boite.minY && c.minY <= p_boite.maxY &&
          !sansAire(p_etat.objets[k]->Polygone())) {
        r.push_back(k);
      }
    }
    return r;
  }

  // An open candidate that a closed path, an outline or a candidate,
  // holds, whole or piece by piece (pen and point formats), or mostly,
  // crossing its side (a seam line drawn past the edge, in every format),
  // or that lies over several of them (a line drawn over panels side by
  // side), is put off: no outline. So is a line drawn there and back, two
  // strokes of one line joined on reading, of any pen, crossing a side as
  // an open path does. Rounded to a pen file's step, a trace's end on an
  // outline's leftmost side may lie left of it. True when it was put off.
  bool reporter(const t_chemins& p_chemins, const t_restants& p_restants, t_candidats& p_candidats, std::size_t k,
                t_etat& p_etat) const {
    const bool aller = allerRetour(*p_chemins.chemins[k]);
    if (ferme(*p_chemins.chemins[k]) && !aller) return false;
    const bool tenu = partageable() && !aller &&
                      !partager(p_chemins, k, gardiensDe(p_chemins, p_restants, p_candidats, k, p_etat, false), p_etat)
                           .empty();
    if (!tenu) {
      const std::vector<std::size_t> gardiens = gardiensDe(p_chemins, p_restants, p_candidats, k, p_etat, true);
      if (!traversePar(p_chemins, k, gardiens, p_etat) && couperAuxCotes(p_chemins, k, gardiens, p_etat).empty()) {
        return false;
      }
    }
    p_candidats.reporte[k] = true;
    return true;
  }

  // The closed paths that may hold path k, or a part of it: the outlines
  // made so far and the candidates left enclosing an area whose frames
  // reach its own, those closed, or with p_ouverts any (see testsGardien).
  std::vector<std::size_t> gardiensDe(const t_chemins& p_chemins, const t_restants& p_restants,
                                      const t_candidats& p_candidats, std::size_t k, const t_etat& p_etat,
                                      bool p_ouverts) const {
    const t_boite2d boite = zoneDesContenus(*p_chemins.chemins[k]);
    std::vector<std::size_t> gardiens = contoursPres(p_etat, boite);
    for (const std::size_t j : p_restants.pres(boite)) {
      if (j != k && p_candidats.candidat[j] && !p_candidats.reporte[j] &&
          (p_ouverts || ferme(*p_chemins.chemins[j])) && !sansAire(p_chemins.chemins[j]->Polygone())) {
        gardiens.push_back(j);
      }
    }
    return gardiens;
  }

  // The tests of path k as a path another may cross or lie over: an open
  // candidate as it would be made an outline, closed back to its start (as
  // the next read finds it, our writers closing every outline), but in a
  // drawing, whose outlines are not closed on reading.
  t_tests& testsGardien(t_etat& p_etat, std::size_t k) const {
    const t_bezier& b = *p_etat.objets[k];
    if (f_regle == t_regle::Dxf || p_etat.laize[k] != t_etat::kAucune || b.Count() == 0 || ferme(b)) {
      return testsDe(p_etat, k);
    }
    std::unique_ptr<t_etat::t_fermee>& f = p_etat.fermees[k];
    if (!f) {
      f = std::make_unique<t_etat::t_fermee>();
      f->chemin = std::make_unique<t_bezier>(b);
      fermer(*f->chemin);
      f->tests = nouveauxTests(*f->chemin);
    }
    return *f->tests;
  }

  // With no outline left to choose: an open path whose pieces the panels
  // made hold goes to them as their traces; one over several panels gives
  // each the part on it; one that crosses an outline's side (a seam line
  // drawn past the edge) is that panel's trace: an open path is no panel
  // where an outline holds part of it. A line drawn there and back crosses
  // as an open path does. True when it went.
  bool partagerEntreLesPanneaux(t_chemins& p_chemins, std::size_t c, t_restants& p_restants, t_etat& p_etat,
                                std::vector<t_pris>& p_pris) const {
    const bool aller = allerRetour(*p_chemins.chemins[c]);
    if (ferme(*p_chemins.chemins[c]) && !aller) return false;
    const std::vector<std::size_t> gardiens = contoursPres(p_etat, zoneDesContenus(*p_chemins.chemins[c]));
    std::vector<t_morceau> morceaux;
    if (partageable() && !aller) morceaux = partager(p_chemins, c, gardiens, p_etat);
    if (morceaux.empty()) morceaux = couperAuxCotes(p_chemins, c, gardiens, p_etat);
    const int genre = genreTraversant(p_chemins.layers[c]);
    if (!morceaux.empty()) {
      for (t_morceau& m : morceaux) p_pris.push_back({p_etat.laize[m.gardien], genre, c, std::move(m.chemin)});
      p_restants.retirer(c);
      p_chemins.chemins[c].reset();
      return true;
    }
    const std::optional<std::size_t> g = traversePar(p_chemins, c, gardiens, p_etat);
    if (!g) return false;
    p_pris.push_back({p_etat.laize[*g], genre, c, nullptr});
    p_restants.retirer(c);
    return true;
  }

  // Path i, which the outline of the tests would take, lies over it and
  // other closed paths (see couperAuxCotes): an open path or a line there
  // and back with a point off the outline and its sides.
  bool surPlusieurs(const t_chemins& p_chemins, std::size_t i, t_tests& p_tests, const t_restants& p_restants,
                    const t_candidats& p_candidats, t_etat& p_etat) const {
    const t_bezier& b = *p_chemins.chemins[i];
    if (ferme(b) && !allerRetour(b)) return false;
    const t_polygone_2d& p = b.Polygone();
    if (std::all_of(p.begin(), p.end(), [&](const t_vect2& q) { return surOuDans(p_tests, q); })) return false;
    return !couperAuxCotes(p_chemins, i, gardiensDe(p_chemins, p_restants, p_candidats, i, p_etat, true), p_etat)
                .empty();
  }

  // The kind of a path an outline takes for crossing its side or lying
  // over it in part: a trace, but in a drawing a path of its cut layer, a
  // cut (a drawing keeps its layers' rules).
  int genreTraversant(const std::string& p_layer) const {
    return f_regle == t_regle::Dxf && decoupeDuDessin(p_layer) ? kCheminDecoupe : kCheminTrace;
  }

  // Of the closed paths p_gardiens, the one the open path k crosses into
  // (see traverse) that it reaches least out of, the first of those as
  // near; none.
  std::optional<std::size_t> traversePar(const t_chemins& p_chemins, std::size_t k,
                                         const std::vector<std::size_t>& p_gardiens, t_etat& p_etat) const {
    return traversePar(*p_chemins.chemins[k], p_gardiens, p_etat);
  }
  std::optional<std::size_t> traversePar(const t_bezier& b, const std::vector<std::size_t>& p_gardiens,
                                         t_etat& p_etat) const {
    std::optional<std::size_t> r;
    float meilleur = 0;
    for (const std::size_t g : p_gardiens) {
      t_tests& t = testsGardien(p_etat, g);
      if (!traverse(t, b) || !surtoutDedans(t, b)) continue;
      const float d = depassement(t, b);
      if (!r || d < meilleur) r = g, meilleur = d;
    }
    return r;
  }

  // More than half the path's length lies inside the outline of the tests:
  // a line drawn past a side, not a path of its own that dips in.
  static bool surtoutDedans(t_tests& p_tests, const t_bezier& p_chemin) {
    const t_polygone_2d& p = p_chemin.Polygone();
    double dedans = 0, tout = 0;
    std::vector<float> t;
    for (int k = 0; k + 1 < p.Count(); ++k) {
      const t_vect2 a = p.GET_element(k), b = p.GET_element(k + 1);
      const double longueur = distance2d(a, b);
      tout += longueur;
      p_tests.cotes->croisements(a, b, t);
      t.push_back(0);
      t.push_back(1);
      std::sort(t.begin(), t.end());
      for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        const float m = (t[i] + t[i + 1]) / 2;
        if (p_tests.points().contientPoint({a.x + m * (b.x - a.x), a.y + m * (b.y - a.y)}, 0)) {
          dedans += (double(t[i + 1]) - t[i]) * longueur;
        }
      }
    }
    return dedans > tout / 2;
  }

  // The path has a part inside the outline of the tests, off the reach of
  // its sides: a vertex, or the middle of a segment.
  bool traverse(t_tests& p_tests, const t_bezier& p_chemin) const {
    const t_polygone_2d& p = p_chemin.Polygone();
    for (int k = 0; k < p.Count(); ++k) {
      const t_vect2 a = p.GET_element(k);
      if (dedansLoinDesCotes(p_tests, a, pas(a))) return true;
      if (k + 1 == p.Count()) break;
      const t_vect2 b = p.GET_element(k + 1);
      if (dedansLoinDesCotes(p_tests, {(a.x + b.x) / 2, (a.y + b.y) / 2}, std::max(pas(a), pas(b)))) return true;
    }
    return false;
  }

  // Each trace goes to the outline that holds it best: where the outline
  // that took it (the first to come, leftmost) only touches it, another
  // that holds it too within the reach of the file's step may lie nearer,
  // a panel side by side with it. The one the trace lies inside first, then
  // the one it reaches least out of; of those as near, the one that took
  // it (a trace on a side two panels share stays where it was taken).
  void donnerAuPlusProche(const t_chemins& p_chemins, t_etat& p_etat, std::vector<t_pris>& p_pris) const {
    std::optional<t_grilleSegments> grille;
    std::vector<std::size_t> dansGrille;  // the panel of each box of the grid
    std::vector<int> trouves;
    for (t_pris& p : p_pris) {
      if (p.genre != kCheminTrace) continue;
      const t_bezier& trace = p.morceau ? *p.morceau : *p_chemins.chemins[p.chemin];
      float meilleur = depassement(testsDe(p_etat, p_etat.contours[p.laize]), trace);
      if (!(meilleur > 0) || std::isinf(meilleur)) continue;
      if (!grille) grille.emplace(cadresDesContours(p_etat, dansGrille));
      const t_cadre c = trace.Polygone().cadre();
      const t_boite2d boite{c.minX, c.minY, c.MaxX, c.MaxY};
      if (!finie(boite)) continue;
      grille->chercher(boite, trouves);
      std::vector<std::size_t> laizes;
      for (const int i : trouves) laizes.push_back(dansGrille[static_cast<std::size_t>(i)]);
      std::sort(laizes.begin(), laizes.end());
      const bool parSaPlume = p_etat.traceParSaPlume(p_chemins, p.chemin, f_regle);
      for (const std::size_t j : laizes) {
        // A trace in a panel's window is none of that panel's.
        if (j == p.laize || dansUneDecoupe(trace, p_etat.decoupes[j], p_etat)) continue;
        t_tests& tests = testsDe(p_etat, p_etat.contours[j]);
        if (dedans(tests, trace, p_chemins.layers[p.chemin], parSaPlume) == kCheminAucun) continue;
        const float d = depassement(tests, trace);
        if (d < meilleur) meilleur = d, p.laize = j;
      }
    }
  }

  // The frames of the outlines with an inside, grown by the reach of their
  // tests, and by box the panel it is; for a grid.
  t_grilleSegments cadresDesContours(t_etat& p_etat, std::vector<std::size_t>& p_laizes) const {
    std::vector<t_boite2d> boites;
    std::vector<float> cotes;
    for (std::size_t i = 0; i < p_etat.contours.size(); ++i) {
      const t_bezier& contour = *p_etat.objets[p_etat.contours[i]];
      const t_boite2d b = zoneDesContenus(contour);
      if (sansAire(contour.Polygone()) || !finie(b)) continue;
      p_laizes.push_back(i);
      boites.push_back(b);
      cotes.push_back(std::max(b.maxX - b.minX, b.maxY - b.minY));
    }
    return t_grilleSegments(std::move(boites), coteMedian(std::move(cotes)));
  }

  // How far the path reaches out of the outline of the tests: the largest
  // distance of its points outside it from its sides (0 when every point
  // lies inside); infinite for an outline without sides or a point beyond
  // a few reaches.
  static float depassement(t_tests& p_tests, const t_bezier& p_chemin) {
    if (!p_tests.cotes) return std::numeric_limits<float>::infinity();
    float r = 0;
    for (const t_vect2& q : p_chemin.Polygone()) {
      if (p_tests.points().contientPoint(q, 0)) continue;
      r = std::max(r, p_tests.cotes->distance(q, 4 * p_tests.cotes->portee()));
    }
    return r;
  }

  static bool plusieursPlumes(const t_chemins& p_chemins) {
    for (const std::string& l : p_chemins.layers) {
      if (trimmer(l) != trimmer(p_chemins.layers.front())) return true;
    }
    return false;
  }

  bool candidat(const std::string& p_layer, const std::optional<std::string>& p_plumeContour) const {
    if (p_plumeContour && trimmer(p_layer) != *p_plumeContour) return false;
    switch (f_regle) {
      case t_regle::HpglPlume:
        return trimmer(p_layer) == f_plume;
      case t_regle::Dxf:
        return !horsContour(p_layer);
      default:
        return true;
    }
  }

  // The leftmost candidate. Of those as far left (within eps for the pen
  // and drawing formats, exactly for the point formats) the one of the
  // largest area, then of the largest frame: an outline holds the paths
  // that reach its left side, and a trace drawn from its leftmost vertex,
  // written before it as cutters draw before they cut, must not take its
  // place. Equals (a trace drawn over the whole outline) go by the paths'
  // points (closed, where outlines are closed on reading, as the next read
  // finds them), so that the file's order, which a writer sets, does not
  // decide and a save does not swap them; but where the outline is closed on
  // reading, an open one that a closed one holds after the closed ones. Of
  // the same points the first in the file, but the last in a pen or point
  // file, where the writers put the outline after its traces: a trace that
  // is a copy of the outline keeps its place. In the pen and point formats
  // an open path that a closed one holds, whole or piece by piece, is put
  // off (see reporter). No candidate: the first path.
  // The outlines' pen of a file drawn with several pens (see assembler).
  std::string plumeDesContours(const t_chemins& p_chemins, const t_restants& p_restants, t_etat& p_etat) const {
    t_candidats tous = trierCandidats(p_chemins, p_restants, std::nullopt);
    const std::size_t premier = choisirContour(p_chemins, p_restants, tous, p_etat);
    const std::string plume(trimmer(p_chemins.layers[premier]));
    if (ferme(*p_chemins.chemins[premier])) return plume;
    for (std::size_t k = 0; k < p_chemins.chemins.size(); ++k) {
      if (trimmer(p_chemins.layers[k]) == plume || !ferme(*p_chemins.chemins[k])) continue;
      const bool trace = dedans(testsDe(p_etat, k), *p_chemins.chemins[premier], p_chemins.layers[premier],
                                f_regle == t_regle::Points) != kCheminAucun;
      if (trace) return std::string(trimmer(p_chemins.layers[k]));
    }
    return plume;
  }

  t_candidats trierCandidats(const t_chemins& p_reste, const t_restants& p_restants,
                             const std::optional<std::string>& p_plumeContour) const {
    t_candidats c;
    c.candidat.assign(p_reste.chemins.size(), false);
    c.reporte.assign(p_reste.chemins.size(), false);
    for (std::size_t k = 0; k < p_reste.chemins.size(); ++k) {
      if (p_restants.vivant(k) && candidat(p_reste.layers[k], p_plumeContour) &&
          !std::isnan(p_restants.cadre(k).minX)) {
        c.parGauche.push_back(k);
        c.candidat[k] = true;
      }
    }
    std::stable_sort(c.parGauche.begin(), c.parGauche.end(), [&](std::size_t a, std::size_t b) {
      return p_restants.cadre(a).minX < p_restants.cadre(b).minX;
    });
    // The candidates ranked by their points once (closed, where outlines
    // are closed on reading, as the next read finds them): by their first
    // point as a number, then those of the same first point by all.
    const bool fermes = f_regle != t_regle::Dxf;
    const auto compare = [&](std::size_t a, std::size_t b) {
      return comparerPoints(*p_reste.chemins[a], *p_reste.chemins[b], fermes);
    };
    std::vector<std::pair<std::uint64_t, std::size_t>> parPoints;
    for (const std::size_t k : c.parGauche) parPoints.emplace_back(clePremierPoint(*p_reste.chemins[k]), k);
    std::sort(parPoints.begin(), parPoints.end());
    c.rangPoints.assign(p_reste.chemins.size(), 0);
    c.placePoints.assign(p_reste.chemins.size(), 0);
    std::size_t rang = 0;
    for (std::size_t i = 0; i < parPoints.size();) {
      std::size_t j = i + 1;
      while (j < parPoints.size() && parPoints[j].first == parPoints[i].first) ++j;
      if (j - i > 1) {
        std::sort(parPoints.begin() + static_cast<std::ptrdiff_t>(i), parPoints.begin() + static_cast<std::ptrdiff_t>(j),
                  [&](const auto& a, const auto& b) { return compare(a.second, b.second) < 0; });
      }
      for (std::size_t m = i; m < j; ++m) {
        if (m > i && compare(parPoints[m - 1].second, parPoints[m].second) < 0) ++rang;
        c.rangPoints[parPoints[m].second] = rang;
        c.placePoints[parPoints[m].second] = m;
        c.parPoints.push_back(parPoints[m].second);
      }
      ++rang;
      i = j;
    }
    c.copiesPrises.assign(rang, false);
    c.rang.resize(p_reste.chemins.size());
    c.tenuPar.assign(p_reste.chemins.size(), t_etat::kAucune);
    return c;
  }

  // The box of the paths an outline may take: its frame grown by the
  // margin of its path test and by the reach of its point tests, twice,
  // and the slack of a point test at the outline's coordinates. Nothing
  // that grows with the plan (its joining distance follows the drawing's
  // extent) where the steps are known: along a long roll the box would
  // take the neighbours in, and each outline would look them over.
  t_boite2d zoneDesContenus(const t_bezier& p_contour) const {
    const t_cadre c = p_contour.Polygone().cadre();
    const float coord = std::max({std::fabs(c.minX), std::fabs(c.MaxX), std::fabs(c.minY), std::fabs(c.MaxY)});
    const float marge = std::max(std::fabs(margeMax(p_contour)), distanceCotes(p_contour));
    const float e = 2.0f * marge + 1e-5f * (1.0f + coord);
    return {c.minX - e, c.minY - e, c.MaxX + e, c.MaxY + e};
  }

  std::size_t choisirContour(const t_chemins& p_reste, const t_restants& p_restants, t_candidats& p_candidats,
                             t_etat& p_etat) const {
    for (;;) {
      const std::optional<std::size_t> k = plusAGauche(p_reste, p_restants, p_candidats, p_etat);
      if (!k) return p_restants.premier();
      if (!reporter(p_reste, p_restants, p_candidats, *k, p_etat)) return *k;
    }
  }

  // The candidate choisirContour takes, putting nothing off; none left.
  // Those as far left enter a group once, kept in the order they are taken
  // in, so that panels sharing their left side (a column of them) are not
  // all looked at again for each.
  std::optional<std::size_t> plusAGauche(const t_chemins& p_reste, const t_restants& p_restants,
                                         t_candidats& p_candidats, t_etat& p_etat) const {
    std::vector<std::size_t>& parGauche = p_candidats.parGauche;
    std::size_t& debut = p_candidats.debut;
    const auto pris = [&](std::size_t k) { return !p_restants.vivant(k) || p_candidats.reporte[k]; };
    while (debut < parGauche.size() && pris(parGauche[debut])) ++debut;
    if (debut == parGauche.size()) return std::nullopt;
    const float gauche = std::min(1e10f, p_restants.cadre(parGauche[debut]).minX);
    const bool points = f_regle == t_regle::Points;
    // The gap, not the sum: gauche + eps far from the origin may round
    // back to gauche, and nothing would be as far left as itself.
    const auto loin = [&](std::size_t k) {
      const t_cadre& c = p_restants.cadre(k);
      return points ? c.minX != gauche : !(c.minX - gauche < f_eps);
    };
    if (loin(parGauche[debut])) return std::nullopt;
    // Those as far left enter the group: the leftmost only moves right, so
    // none leaves it but by being taken.
    std::size_t& fin = p_candidats.fin;
    fin = std::max(fin, debut);
    for (; fin < parGauche.size() && !loin(parGauche[fin]); ++fin) {
      const std::size_t k = parGauche[fin];
      if (pris(k)) continue;
      const t_cadre& c = p_restants.cadre(k);
      const std::size_t place = f_regle == t_regle::Dxf ? k : p_reste.chemins.size() - k;
      p_candidats.rang[k] = t_candidats::t_rang{arrondiMesure(aire(p_reste.chemins[k]->Polygone())),
                                                arrondiMesure((double(c.MaxX) - c.minX) + (double(c.MaxY) - c.minY)),
                                                p_candidats.rangPoints[k], place, k};
      p_candidats.groupe.insert(*p_candidats.rang[k]);
    }
    // Of the same measures, an open path that a closed one holds comes
    // after the closed ones: it stays open, a trace, on the next read too
    // (an open copy of the outline would turn closed on every save). One
    // that none holds is an outline of its own, closed on the next read:
    // its points place it, as they will then.
    std::set<t_candidats::t_rang>& groupe = p_candidats.groupe;
    std::optional<std::size_t> premier;
    for (auto i = groupe.begin(); i != groupe.end();) {
      const std::size_t k = i->chemin;
      if (pris(k)) {
        i = groupe.erase(i);
        continue;
      }
      if (premier) {
        const t_candidats::t_rang& r = *p_candidats.rang[*premier];
        if (i->aire != r.aire || i->taille != r.taille) break;
      }
      if (!premier) premier = k;
      if (!tenuParUnFerme(p_reste, p_restants, p_candidats, k, p_etat)) return k;
      ++i;
    }
    return premier;
  }

  // The open candidate k of the group is held by a closed one of the group
  // of the same measures (never in a drawing, whose paths are not closed
  // on reading).
  bool tenuParUnFerme(const t_chemins& p_reste, const t_restants& p_restants, t_candidats& p_candidats, std::size_t k,
                      t_etat& p_etat) const {
    const t_bezier& chemin = *p_reste.chemins[k];
    if (f_regle == t_regle::Dxf || ferme(chemin)) return false;
    const auto tient = [&](std::size_t j) {
      if (j == k || !p_restants.vivant(j) || p_candidats.reporte[j] || !p_candidats.rang[j] ||
          !ferme(*p_reste.chemins[j])) {
        return false;
      }
      const t_candidats::t_rang& a = *p_candidats.rang[j];
      const t_candidats::t_rang& b = *p_candidats.rang[k];
      return a.aire == b.aire && a.taille == b.taille;
    };
    std::size_t& j = p_candidats.tenuPar[k];
    if (j != t_etat::kAucune && tient(j)) return true;
    const t_cadre c = p_restants.cadre(k);
    for (const std::size_t i : p_restants.pres({c.minX, c.minY, c.MaxX, c.MaxY})) {
      if (tient(i) && contient(testsDe(p_etat, i), chemin)) {
        j = i;
        return true;
      }
    }
    return false;
  }

  // The candidates left that are closed copies of candidate c point for
  // point (of one rank by their points), in file order; none once the
  // copies of that rank are taken, so that a stack is looked over once.
  std::vector<std::size_t> copiesDe(const t_chemins& p_reste, const t_restants& p_restants, t_candidats& p_candidats,
                                    std::size_t c) const {
    std::vector<std::size_t> r;
    if (!p_candidats.candidat[c]) return r;
    const std::size_t rang = p_candidats.rangPoints[c];
    if (p_candidats.copiesPrises[rang]) return r;
    p_candidats.copiesPrises[rang] = true;
    const std::vector<std::size_t>& ordre = p_candidats.parPoints;
    const auto copie = [&](std::size_t k) {
      if (k != c && p_restants.vivant(k) && !p_candidats.reporte[k] && ferme(*p_reste.chemins[k])) r.push_back(k);
    };
    const auto deCeRang = [&](std::size_t m) { return p_candidats.rangPoints[ordre[m]] == rang; };
    for (std::size_t m = p_candidats.placePoints[c]; m > 0 && deCeRang(m - 1); --m) copie(ordre[m - 1]);
    for (std::size_t m = p_candidats.placePoints[c]; m < ordre.size() && deCeRang(m); ++m) copie(ordre[m]);
    std::sort(r.begin(), r.end());
    return r;
  }

  // A measure to about six digits: measures equal but for their rounding
  // (a loop summed from another start) fall together. NaN below all.
  static double arrondiMesure(double u) {
    if (std::isnan(u)) return -1;
    if (u == 0 || std::isinf(u)) return u;
    int e = 0;
    const double m = std::frexp(u, &e);
    return std::ldexp(std::nearbyint(std::ldexp(m, 20)), e - 20);
  }

  // A line drawn there and back: closed, longer than eps, enclosing nothing.
  bool allerRetour(const t_bezier& p_chemin) const {
    if (!ferme(p_chemin)) return false;
    const t_cadre c = p_chemin.Polygone().cadre();
    const double portee = std::max(double(c.MaxX) - c.minX, double(c.MaxY) - c.minY);
    return portee >= f_eps && sansAire(p_chemin.Polygone());
  }

  // The path, closed from its last point to its first, encloses nothing
  // (for its size): it runs along a line, or there and back.
  static bool sansAire(const t_polygone_2d& p) {
    const t_cadre c = p.cadre();
    const double portee = std::max(double(c.MaxX) - c.minX, double(c.MaxY) - c.minY);
    return aire(p) <= 1e-9 * portee * portee;
  }

  // How far out of an outline a path it holds may reach: in a file whose
  // steps are known, the reach of the rounding of the outline's numbers and
  // the path's (the coarsest of each); otherwise a share of eps, which
  // follows the drawing's extent.
  float margeContenant(const t_tests& p_tests, const t_bezier& p_chemin) const {
    return f_pas ? atteinte(pasMaxDe(p_chemin), p_tests.pasMax, p_tests.bruit) : margeSansPas();
  }
  // The most it may be, for any path of the file.
  float margeMax(const t_bezier& p_contour) const {
    return f_pas ? atteinte(f_pas->pasMax(), pasMaxDe(p_contour), bruit(p_contour)) : margeSansPas();
  }
  float margeSansPas() const { return f_eps * (f_regle == t_regle::Points ? 20 : 10); }

  // The outline of the tests grown by the margin for the path holds it.
  bool contient(t_tests& p_tests, const t_bezier& p_chemin) const {
    return p_tests.contient(p_chemin, margeContenant(p_tests, p_chemin));
  }

  // The coarsest step of the path's points (steps known).
  float pasMaxDe(const t_bezier& p_chemin) const {
    float s = 0;
    if (f_pas) {
      for (const t_vect2& q : p_chemin.Polygone()) s = std::max(s, f_pas->pas(q));
    }
    return s;
  }

  // The distance within which strokes join: eps, or the least there is.
  float jonction() const { return f_eps > 0 ? f_eps : std::numeric_limits<float>::min(); }

  // How far from an outline's sides a point of a trace along them may lie
  // where no step is known: the joining distance; where the steps are, the
  // most for a point of the outline's coarsest step (each point and side is
  // judged by its own, see t_cotesContour).
  float distanceCotes(const t_bezier& p_contour) const {
    if (!f_pas) return jonction();
    const float s = pasMaxDe(p_contour);
    return atteinte(s, s, bruit(p_contour));
  }

  // The rounding to single where the outline lies: a few units in the
  // last place of its coordinates, not the plan's length.
  static float bruit(const t_bezier& p_contour) {
    const t_cadre c = p_contour.Polygone().cadre();
    float coord = std::max({std::fabs(c.minX), std::fabs(c.MaxX), std::fabs(c.minY), std::fabs(c.MaxY)});
    if (!std::isfinite(coord)) coord = 0;
    return 4.0f * std::numeric_limits<float>::epsilon() * coord;
  }

  // Whether the path ends where it starts, within eps.
  bool ferme(const t_bezier& p_chemin) const { return fermeA(p_chemin, f_eps); }

  // An outline ends where it starts: one a pen file leaves open (strokes
  // joined into an open path) is closed by a stroke back to its start, as
  // the writers close it, so that a save does not add that stroke. Ends
  // apart by less than eps too: the next read, joining a pen's strokes with
  // a tolerance of its own, may keep the stroke the writer closes them by
  // (and where it drops it, it is put back here). Moving an end instead
  // would change the path's area, by which the next read picks outlines.
  void fermer(t_bezier& p_contour) const {
    if (p_contour.Count() == 0) return;
    const t_vect2 debut = p_contour.GetPoint(0);
    const t_vect2 fin = p_contour.GetPoint(1);
    if (fin.x == debut.x && fin.y == debut.y) return;
    ajouterSegmentBezier(fin, debut, p_contour);
  }

  // A panel of no area and nothing else, a line drawn there and back or an
  // open path, that crosses the side of a panel made after it and lies
  // mostly inside it (see traversePar) is that panel's trace: no panel of
  // no area lies over another. Made first, the line had no outline to go
  // to; a save that draws the pens as one makes that panel a candidate
  // first, and the next read gives the line to it.
  void laizesSansAireDansUneAutre(std::vector<t_laizeLue>& p_laizes, t_etat& p_etat) const {
    std::vector<bool> prise(p_laizes.size(), false);
    for (std::size_t k = 0; k < p_laizes.size(); ++k) {
      const t_laizeLue& l = p_laizes[k];
      if (!sansAire(l.contour->Polygone()) || !contourSeul(l)) continue;
      std::vector<std::size_t> apres;
      for (const std::size_t c : contoursPres(p_etat, zoneDesContenus(*l.contour))) {
        if (p_etat.laize[c] > k && !prise[p_etat.laize[c]]) apres.push_back(c);
      }
      const std::optional<std::size_t> g = traversePar(*l.contour, apres, p_etat);
      if (!g) continue;
      p_laizes[p_etat.laize[*g]].traces->ajouter_element(std::move(p_laizes[k].contour));
      prise[k] = true;
    }
    retirerPrises(p_laizes, prise);
  }

  // The panel is its outline alone: no cut, trace or text.
  static bool contourSeul(const t_laizeLue& l) {
    return l.traces->Count() == 0 && l.decoupes->Count() == 0 && l.ecritures.empty();
  }

  // The panels p_prises marks, given to others, taken out of the list.
  static void retirerPrises(std::vector<t_laizeLue>& p_laizes, const std::vector<bool>& p_prises) {
    std::vector<t_laizeLue> restent;
    for (std::size_t k = 0; k < p_laizes.size(); ++k) {
      if (!p_prises[k]) restent.push_back(std::move(p_laizes[k]));
    }
    p_laizes = std::move(restent);
  }

  // A panel that is only a point on a vertex of another panel's outline
  // (a mark that outline holds none of, having no area) is that panel's
  // mark; one on another such point, before it, that point's panel's.
  // Written as a panel, the point would take the outlines' pen, and the
  // next read would drop it there as a plotter's leftover.
  void rattacherPoints(std::vector<t_laizeLue>& p_laizes) const {
    const float eps = jonction();
    const auto ponctuel = [&](const t_bezier& b) {
      const t_cadre c = b.Polygone().cadre();
      return b.Count() > 0 && double(c.MaxX) - c.minX < eps && double(c.MaxY) - c.minY < eps;
    };
    const auto seul = [&](const t_laizeLue& l) { return ponctuel(*l.contour) && contourSeul(l); };
    if (std::none_of(p_laizes.begin(), p_laizes.end(), seul)) return;
    // Points by square of side eps: a point looks at the squares around its
    // own, whatever the number of panels.
    using t_grillePoints = std::map<std::pair<std::int64_t, std::int64_t>, std::vector<std::pair<std::size_t, t_vect2>>>;
    const auto caseDe = [&](double v) {
      return static_cast<std::int64_t>(std::clamp(std::floor(v / eps), -1e15, 1e15));
    };
    const auto ranger = [&](t_grillePoints& g, std::size_t k, const t_vect2& q) {
      g[{caseDe(q.x), caseDe(q.y)}].push_back({k, q});
    };
    // The first panel with a point of g within eps of q, or none.
    const auto premierPres = [&](const t_grillePoints& g, const t_vect2& q) {
      std::size_t hote = p_laizes.size();
      for (std::int64_t i = caseDe(q.x) - 1; i <= caseDe(q.x) + 1; ++i) {
        for (std::int64_t j = caseDe(q.y) - 1; j <= caseDe(q.y) + 1; ++j) {
          const auto ici = g.find({i, j});
          if (ici == g.end()) continue;
          for (const auto& [h, s] : ici->second) {
            if (h < hote && distance2d(s, q) < eps) hote = h;
          }
        }
      }
      return hote;
    };
    t_grillePoints sommets;
    for (std::size_t k = 0; k < p_laizes.size(); ++k) {
      const t_bezier& c = *p_laizes[k].contour;
      if (seul(p_laizes[k])) continue;
      for (int n = 0; n < c.Count(); ++n) {
        for (const int code : {0, 3}) ranger(sommets, k, c.GET_element(n)->GetPoint(code));
      }
    }
    t_grillePoints points;  // the lone points left panels so far
    std::vector<bool> pris(p_laizes.size(), false);
    for (std::size_t k = 0; k < p_laizes.size(); ++k) {
      if (!seul(p_laizes[k])) continue;
      const t_vect2 q = p_laizes[k].contour->GetPoint(0);
      std::size_t hote = premierPres(sommets, q);
      if (hote == p_laizes.size()) hote = premierPres(points, q);
      if (hote == p_laizes.size()) {
        ranger(points, k, q);
        continue;
      }
      p_laizes[hote].traces->ajouter_element(std::move(p_laizes[k].contour));
      pris[k] = true;
    }
    retirerPrises(p_laizes, pris);
  }

  // A line drawn twice is one trace: of a panel's traces that enclose
  // nothing (lines, lines there and back; not points, marks), a copy of one
  // before it, point for point either way, is dropped. HPGL read framed
  // keeps each stroke of a pen in a batch of its own, where the other
  // readers join the two strokes of a line drawn twice into a line there
  // and back.
  static void sansCopies(t_liste_bezier& p_traces) {
    std::vector<std::unique_ptr<t_bezier>> t = p_traces.viderSansDetruire();
    std::set<std::vector<std::uint64_t>> vues;
    for (auto& b : t) {
      const t_polygone_2d& p = b->Polygone();
      const t_cadre c = p.cadre();
      if (p.Count() > 0 && sansAire(p) && (c.MaxX > c.minX || c.MaxY > c.minY)) {
        std::vector<std::uint64_t> aller;
        for (const t_vect2& q : p) aller.push_back(clePoint(q));
        std::vector<std::uint64_t> retour(aller.rbegin(), aller.rend());
        if (!vues.insert(std::min(aller, retour)).second) continue;
      }
      p_traces.ajouter_element(std::move(b));
    }
  }

  // The traces of a point format (one kind, its pens read apart) by their
  // points, leftmost first: the order the pens' runs and the joining gave
  // is that of the file, which the writer sets, and the next read would
  // give another.
  static void ordonner(t_liste_bezier& p_traces) {
    std::vector<std::unique_ptr<t_bezier>> t = p_traces.viderSansDetruire();
    const auto gauche = [](const t_bezier& b) { return b.Polygone().cadre().minX; };
    std::stable_sort(t.begin(), t.end(), [&](const auto& a, const auto& b) {
      const float ga = gauche(*a), gb = gauche(*b);
      if (ga != gb) return ga < gb;
      return avantParSesPoints(*a, *b);
    });
    for (auto& b : t) p_traces.ajouter_element(std::move(b));
  }

  // The area the path encloses, closed from its last point to its first.
  static double aire(const t_polygone_2d& p) {
    double s = 0;
    for (int k = 0; k < p.Count(); ++k) {
      const t_vect2 u = p.GET_element(k);
      const t_vect2 v = p.GET_element(k + 1 < p.Count() ? k + 1 : 0);
      s += double(u.x) * v.y - double(v.x) * u.y;
    }
    return std::fabs(s) / 2;
  }

  // A coordinate as a number in the order of comparerPoints (NaN after
  // every number, -0 as 0).
  static std::uint32_t cleCoordonnee(float v) {
    if (std::isnan(v)) return std::numeric_limits<std::uint32_t>::max();
    const std::uint32_t u = std::bit_cast<std::uint32_t>(v == 0 ? 0.0f : v);
    return (u & 0x80000000u) != 0 ? ~u : (u | 0x80000000u);
  }

  // A point as a number in the order of comparerPoints; never 0, a
  // coordinate's key being never 0.
  static std::uint64_t clePoint(const t_vect2& q) {
    return std::uint64_t{cleCoordonnee(q.x)} << 32 | cleCoordonnee(q.y);
  }

  // The path's first point as a number in the order of comparerPoints; a
  // path without points first (0, the key of no point).
  static std::uint64_t clePremierPoint(const t_bezier& b) {
    const t_polygone_2d& p = b.Polygone();
    return p.Count() == 0 ? 0 : clePoint(p.GET_element(0));
  }

  // avantParSesPoints as an order of every path: -1 when a comes first, 1
  // when b does, 0 for the same points; a coordinate that is NaN after
  // every number.
  static int comparerPoints(const t_bezier& a, const t_bezier& b, bool p_fermes) {
    const t_polygone_2d& p = a.Polygone();
    const t_polygone_2d& q = b.Polygone();
    const auto compte = [&](const t_polygone_2d& r) {
      if (!p_fermes || r.Count() == 0) return r.Count();
      const t_vect2 debut = r.GET_element(0), fin = r.GET_element(r.Count() - 1);
      return r.Count() + ((fin.x == debut.x && fin.y == debut.y) ? 0 : 1);
    };
    const auto point = [](const t_polygone_2d& r, int k) { return r.GET_element(k < r.Count() ? k : 0); };
    const auto ordre = [](float u, float v) {
      if (std::isnan(u) || std::isnan(v)) return std::isnan(u) == std::isnan(v) ? 0 : std::isnan(u) ? 1 : -1;
      return u < v ? -1 : v < u ? 1 : 0;
    };
    const int np = compte(p), nq = compte(q);
    for (int k = 0; k < np && k < nq; ++k) {
      const t_vect2 u = point(p, k);
      const t_vect2 v = point(q, k);
      if (const int o = ordre(u.x, v.x)) return o;
      if (const int o = ordre(u.y, v.y)) return o;
    }
    return np < nq ? -1 : nq < np ? 1 : 0;
  }

  // The first point where the two paths differ is lower in x, then in y; a
  // path that is the other's start comes first; the same points: neither.
  // p_fermes: the paths as they are closed on reading (back to their start),
  // the form the next read finds them in, so that it orders them alike.
  static bool avantParSesPoints(const t_bezier& a, const t_bezier& b, bool p_fermes = false) {
    return comparerPoints(a, b, p_fermes) < 0;
  }

  // The kind the path takes inside the outline of the tests, or none.
  // p_traceParSaPlume: the path's pen makes it a trace (see surLesCotes).
  // The path's middle inside the outline, or on a side within the rounding
  // of the numbers that placed it (those of the path's ends) and the side's:
  // a line drawn along a side is the panel's.
  bool milieuDedans(t_tests& p_tests, const t_bezier& p_chemin) const {
    const t_vect2 milieu = p_chemin.coordonnees(0.5f);
    if (p_tests.points().contientPoint(milieu, 0)) return true;
    if (!p_tests.cotes) return false;
    const t_polygone_2d& p = p_chemin.Polygone();
    const float pas = f_pas && p.begin() != p.end() ? std::max(f_pas->pas(*p.begin()), f_pas->pas(*(p.end() - 1))) : 0.0f;
    return p_tests.cotes->proche(milieu, pas);
  }

  int dedans(t_tests& p_tests, const t_bezier& p_chemin, const std::string& p_layer, bool p_traceParSaPlume) const {
    t_contenantChemins& p_contenant = p_tests.points();
    switch (f_regle) {
      case t_regle::Hpgl:
      case t_regle::Points:
        // The sides first: they answer without growing the outline.
        return surLesCotes(p_tests, p_chemin, p_traceParSaPlume) || contient(p_tests, p_chemin) ? kCheminTrace
                                                                                                : kCheminAucun;
      case t_regle::HpglPlume: {
        // A path of the outlines' pen is a trace only where it encloses
        // nothing (an open line, a point): an open path is never a panel.
        const bool autrePlume =
            trimmer(p_layer) != f_plume || !ferme(p_chemin) || sansAire(p_chemin.Polygone());
        return autrePlume && p_chemin.Count() > 0 && milieuDedans(p_tests, p_chemin) ? kCheminTrace : kCheminAucun;
      }
      case t_regle::Dxf: {
        const bool pris = contient(p_tests, p_chemin) || (horsContour(p_layer) && finDedans(p_contenant, p_chemin));
        if (!pris) return kCheminAucun;
        return decoupeDuDessin(p_layer) ? kCheminDecoupe : kCheminTrace;
      }
    }
    return kCheminAucun;
  }

  // A trace along a side: a path that encloses nothing, each of its points
  // inside the outline or within the joining distance of its sides (in a
  // file of whole steps, the reach of their rounding). The outline grown by
  // the margin holds it only where the growing goes well: the outline is
  // grown without the runs it draws out along a line and back, and along
  // sides it nearly so runs out and back on, the grown
  // outline is cut short where its parts meet, by how much depending on the
  // margin, and so on eps, which a save changes; the trace would turn a
  // panel of its own on one read and not on another. A path that encloses
  // an area with its points on the sides (a copy of part of the outline) is
  // left to the outline test, but for a path that its pen makes a trace
  // (p_traceParSaPlume): traces of that pen meeting at a vertex of the
  // outline, read apart (two pens) and written with that one, join on the
  // next read into such a path, which on an outline crossing itself the
  // outline test misses.
  bool surLesCotes(t_tests& p_tests, const t_bezier& p_chemin, bool p_traceParSaPlume) const {
    const t_polygone_2d& p = p_chemin.Polygone();
    if (!p_tests.cotes || p.Count() == 0 || !(p_traceParSaPlume || sansAire(p))) return false;
    return std::all_of(p.begin(), p.end(), [&](const t_vect2& q) { return surOuDans(p_tests, q); });
  }

  // The point lies inside the outline or within the reach of its sides.
  bool surOuDans(t_tests& p_tests, const t_vect2& q) const {
    return p_tests.points().contientPoint(q, 0) ||
           (p_tests.cotes && p_tests.cotes->proche(q, pas(q)));
  }

  // The middle of the path's last segment lies in the outline.
  bool finDedans(t_contenantChemins& p_contenant, const t_bezier& p_chemin) const {
    const t_polygone_2d& p = p_chemin.Polygone();
    const int n = p.Count();
    if (n < 2) return false;
    const t_vect2 a = p.GET_element(n - 2);
    const t_vect2 b = p.GET_element(n - 1);
    return p_contenant.contientPoint({(a.x + b.x) / 2, (a.y + b.y) / 2}, f_eps * 10);
  }

  // The tools of the settings given, as the file names them.
  struct t_outils {
    std::string contour, decoupe, trace;
  };

  t_regle f_regle;
  float f_eps;
  std::string f_plume;
  bool f_plumeDonnee;  // an outline pen given (HPGL) or named by the file (our UC writer's)
  const t_pasPoints* f_pas;
  bool f_plumes;
  std::optional<t_outils> f_outils;
};

}  // namespace

std::vector<t_laizeLue> assemblerLaizes(t_chemins& p_chemins, t_regle p_regle, float p_eps, int p_plume,
                                        const t_pasPoints* p_pas, bool p_plumes, const t_config_export* p_outils) {
  return t_assembleur(p_regle, p_eps, p_plume, p_pas, p_plumes, p_outils).assembler(p_chemins);
}

}  // namespace lecture_laizes
