// The panel list's DXF reader: a drawing's paths on their layers sorted
// into panels, then its texts placed in the panels that hold them.

#include "panels/list/qb_ListeLaizes.h"

#include "panels/dxf/qb_dxf.h"
#include "panels/reader/qb_LectureAssemblage.h"
#include "panels/reader/qb_LectureCommun.h"
#include "panels/reader/qb_LectureGrilles.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace lecture_laizes {
namespace {

// Each text, in order, to the first panel of the list whose outline holds
// it exactly, then within the tolerance; the others are dropped. But a text
// in a panel's window (a cut closed within p_jonction) goes first to a
// panel that holds it out of its windows: a panel nested in the window.
// Panels already in the list count as much as those just read.
void placerTextes(t_ListeImageBaseCanvas& p_liste, const t_liste_ecriture& p_textes, float p_tolerance,
                  float p_jonction) {
  // Each outline's tests, and a grid of their frames grown by the reach of
  // a point test (twice the tolerance and the rounding slack of the
  // outline's coordinates, with room to spare): a text asks only the
  // outlines whose grown frames hold it, in the list's order. Outlines with
  // a frame that is not finite, and texts placed where nothing is finite,
  // ask every outline.
  struct t_receveur {
    t_ImageBase_canvas* laize;
    std::unique_ptr<t_contenantChemins> contour;
    std::vector<std::unique_ptr<t_contenantChemins>> fenetres;
  };
  std::vector<t_receveur> receveurs;
  std::vector<t_boite2d> boites;
  for (int k = 0; k < p_liste.Count(); ++k) {
    t_ImageBase_canvas& l = p_liste.get_laize(k);
    if (!l.aCourbes()) continue;
    t_receveur& r =
        receveurs.emplace_back(t_receveur{&l, std::make_unique<t_contenantChemins>(*l.contour(), 0.0f), {}});
    for (int j = 0; j < l.decoupes_internes()->Count(); ++j) {
      const t_bezier& d = *l.decoupes_internes()->GET_element(j);
      if (fermeA(d, p_jonction)) {
        r.fenetres.push_back(std::make_unique<t_contenantChemins>(d, 0.0f));
      }
    }
    const t_cadre c = l.contour()->Polygone().cadre();
    const float coord = std::max({std::fabs(c.minX), std::fabs(c.MaxX), std::fabs(c.minY), std::fabs(c.MaxY)});
    const float e = 4.0f * std::fabs(p_tolerance) + 1e-4f * (1.0f + coord);
    boites.push_back({c.minX - e, c.minY - e, c.MaxX + e, c.MaxY + e});
  }
  const t_boitesIndexees grille(boites);
  std::vector<std::size_t> candidats;
  const auto receveurDe = [&](const t_vect2& q, float p_tol) -> t_ImageBase_canvas* {
    grille.chercher({q.x, q.y, q.x, q.y}, candidats);
    t_ImageBase_canvas* autour = nullptr;  // the first whose window holds it
    for (const std::size_t i : candidats) {
      t_receveur& r = receveurs[i];
      if (!r.contour->contientPoint(q, p_tol)) continue;
      const bool fenetre = std::any_of(r.fenetres.begin(), r.fenetres.end(),
                                       [&](const auto& f) { return f->contientPoint(q, 0); });
      if (!fenetre) return r.laize;
      if (!autour) autour = r.laize;
    }
    return autour;
  };

  std::vector<t_ecriture> restants;
  for (int i = 0; i < p_textes.Count(); ++i) restants.push_back(p_textes.GET_element(i));
  for (const float tolerance : {0.0f, p_tolerance}) {
    std::vector<t_ecriture> suivants;
    for (t_ecriture& t : restants) {
      if (t_ImageBase_canvas* receveur = receveurDe(t.position, tolerance)) {
        receveur->liste_ecriture().Ajouter(t);
      } else {
        suivants.push_back(std::move(t));
      }
    }
    restants = std::move(suivants);
  }
}

}  // namespace
}  // namespace lecture_laizes

using namespace lecture_laizes;

void t_ListeImageBaseCanvas::lireLaizes_DXF(const std::string& p_nomfic, bool p_vectoriseTexte,
                                           const t_config_export* p_configExport) {
  std::ifstream f(p_nomfic, std::ios::binary);
  if (!f) throw std::runtime_error("The file \"" + p_nomfic + "\" cannot be opened");
  lireLaizes_DXF(f, p_vectoriseTexte, p_configExport);
}

void t_ListeImageBaseCanvas::lireLaizes_DXF(std::istream& p_flux, bool p_vectoriseTexte,
                                           const t_config_export* p_configExport) {
  std::unique_ptr<t_liste_dxf> entites = lireEntitesDxf(p_flux);
  t_liste_bezier liste;
  float eps = 0;
  std::vector<std::string> layers;
  t_liste_ecriture textes;
  entites->extraire2(liste, eps, layers, &textes);
  entites.reset();
  t_chemins chemins;
  chemins.ajouter(liste, layers);
  std::vector<t_laizeLue> lues = assemblerLaizes(chemins, t_regle::Dxf, eps, -1, nullptr, false, p_configExport);
  const std::vector<t_ImageBase_canvas*> posees = poser(*this, std::move(lues));
  if (posees.empty()) return;
  placerTextes(*this, textes, eps * 10, eps);
  for (t_ImageBase_canvas* p : posees) {
    if (p_vectoriseTexte) p->VectoriserEcritures(0, true, false);
  }
}
