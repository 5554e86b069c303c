// The list of loose drawing entities and their joining into paths.

#include "panels/dxf/qb_dxf.h"

#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using F = t_fonction;

bool touche(const t_vect2& a, const t_vect2& b, float eps) { return distance2d(a, b) < eps; }

std::string cle(std::string_view s) {
  std::string r(trimmer(s));
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// A path being joined: start S, end E.
struct t_chaine {
  t_bezier& b;
  t_vect2 S;
  t_vect2 E;
};

void segmentAuDebut(const t_vect2& A, const t_vect2& B, t_bezier& b) {
  t_bezier t;
  ajouterSegmentBezier(A, B, t);
  b.InsereBezierAuDebut(t);
}

// Adds a line or an arc that touches an end of the chain; false otherwise.
bool joindre(const t_element_dxf& c, t_chaine& ch, float eps) {
  if (c.fonction == F::F_LINE) {
    if (touche(ch.E, c.pt1, eps)) {
      ajouterSegmentBezier(c.pt1, c.pt2, ch.b);
      ch.E = c.pt2;
    } else if (touche(ch.E, c.pt2, eps)) {
      ajouterSegmentBezier(c.pt2, c.pt1, ch.b);
      ch.E = c.pt1;
    } else if (touche(ch.S, c.pt1, eps)) {
      segmentAuDebut(c.pt2, c.pt1, ch.b);
      ch.S = c.pt2;
    } else if (touche(ch.S, c.pt2, eps)) {
      segmentAuDebut(c.pt1, c.pt2, ch.b);
      ch.S = c.pt1;
    } else {
      return false;
    }
    return true;
  }
  if (c.fonction == F::F_ARC) {
    if (touche(ch.E, c.pt2, eps)) {
      ajouterArcBezier(c.pt1, c.pt2, c.pt3, true, true, ch.b);
      ch.E = c.pt3;
    } else if (touche(ch.E, c.pt3, eps)) {
      ajouterArcBezier(c.pt1, c.pt2, c.pt3, false, true, ch.b);
      ch.E = c.pt2;
    } else if (touche(ch.S, c.pt2, eps)) {
      ajouterArcBezier(c.pt1, c.pt2, c.pt3, false, false, ch.b);
      ch.S = c.pt3;
    } else if (touche(ch.S, c.pt3, eps)) {
      ajouterArcBezier(c.pt1, c.pt2, c.pt3, true, false, ch.b);
      ch.S = c.pt2;
    } else {
      return false;
    }
    return true;
  }
  return false;
}

// The entity alone as a path: a line pt1 -> pt2, a full circle, an arc
// (forwards unless p_arcInverse), a point as a degenerate straight element.
// Returns whether the path can grow, with its ends.
bool commencer(const t_element_dxf& e, t_bezier& b, t_vect2& S, t_vect2& E, bool p_arcInverse = false) {
  switch (e.fonction) {
    case F::F_LINE:
      ajouterSegmentBezier(e.pt1, e.pt2, b);
      S = e.pt1;
      E = e.pt2;
      return true;
    case F::F_ARC:
      ajouterArcBezier(e.pt1, e.pt2, e.pt3, !p_arcInverse, true, b);
      S = p_arcInverse ? e.pt3 : e.pt2;
      E = p_arcInverse ? e.pt2 : e.pt3;
      return true;
    case F::F_CIRCLE:
      ajouterCercleBezier(e.pt1, e.pt2, b);
      return false;
    case F::F_POINT:
      ajouterSegmentBezier(e.pt1, e.pt1, b);
      return false;
    case F::F_TEXT:
      return false;
  }
  return false;
}

// Grows a chain from the working list (searched from 0 each step) with the
// candidates p_accepte allows.
template <class A>
void grandir(std::vector<const t_element_dxf*>& p_travail, t_chaine& ch, float eps, A&& p_accepte) {
  bool ferme = false;
  while (!ferme && !p_travail.empty()) {
    bool trouve = false;
    for (std::size_t i = 0; i < p_travail.size(); ++i) {
      if (!p_accepte(*p_travail[i])) continue;
      if (joindre(*p_travail[i], ch, eps)) {
        p_travail.erase(p_travail.begin() + static_cast<std::ptrdiff_t>(i));
        trouve = true;
        break;
      }
    }
    if (!trouve) return;
    ferme = touche(ch.E, ch.S, eps);
  }
}

// Left and right x of one entity; points and texts take the previous ones.
void etendue(const t_element_dxf& e, float& g, float& d) {
  switch (e.fonction) {
    case F::F_LINE:
      g = std::min(e.pt1.x, e.pt2.x);
      d = std::max(e.pt1.x, e.pt2.x);
      break;
    case F::F_CIRCLE:
      g = e.pt2.x;
      d = e.pt3.x;
      break;
    case F::F_ARC: {
      const float r = distance2d(e.pt1, e.pt2);
      if (e.pt2.x < e.pt3.x) {
        g = e.pt2.y - e.pt1.y < 0 ? e.pt2.x : e.pt1.x - r;
        d = e.pt3.y - e.pt1.y < 0 ? e.pt3.x : e.pt1.x + r;
      } else {
        g = e.pt3.y - e.pt1.y > 0 ? e.pt3.x : e.pt1.x - r;
        d = e.pt2.y - e.pt1.y > 0 ? e.pt2.x : e.pt1.x + r;
      }
      break;
    }
    case F::F_POINT:
    case F::F_TEXT:
      break;
  }
}

bool aEtendue(const t_element_dxf& e) {
  return e.fonction == F::F_LINE || e.fonction == F::F_CIRCLE || e.fonction == F::F_ARC;
}

}  // namespace

// ---------------------------------------------------------------------------
// List

void t_liste_dxf::GET_element(int p_indice, t_element_dxf& p_element) const {
  if (p_indice < 0 || p_indice >= Count()) {
    dialogs().showMessage("plantage lecture, indice hors limite!");
    return;
  }
  p_element = *f_items[static_cast<std::size_t>(p_indice)];
}

void t_liste_dxf::SET_element(int p_indice, const t_element_dxf& p_element) {
  if (p_indice >= 0 && p_indice < Count()) {
    *f_items[static_cast<std::size_t>(p_indice)] = p_element;
  } else {
    ajoute(p_element);
  }
}

void t_liste_dxf::insere(int p_indice, const t_element_dxf& p_element) {
  if (p_indice < 0 || p_indice >= Count()) {
    dialogs().showMessage("plantage insertion, indice hors limite!");
    return;
  }
  f_items.insert(f_items.begin() + p_indice, std::make_unique<t_element_dxf>(p_element));
}

void t_liste_dxf::ajoute(const t_element_dxf& p_element) {
  f_items.push_back(std::make_unique<t_element_dxf>(p_element));
}

void t_liste_dxf::supprime(int p_indice) {
  if (p_indice < 0 || p_indice >= Count()) {
    dialogs().showMessage("plantage suppression, indice hors limite!");
    return;
  }
  f_items.erase(f_items.begin() + p_indice);
}

void t_liste_dxf::ConvertColorToLayerIfNoLayer() {
  if (f_items.empty()) return;
  const std::string layer0 = cle(f_items[0]->layer);
  const std::string couleur0 = cle(f_items[0]->couleur);
  bool autreLayer = false;
  bool autreCouleur = false;
  for (std::size_t i = 1; i < f_items.size() && !(autreLayer && autreCouleur); ++i) {
    autreLayer = autreLayer || cle(f_items[i]->layer) != layer0;
    autreCouleur = autreCouleur || cle(f_items[i]->couleur) != couleur0;
  }
  if (autreLayer || !autreCouleur) return;
  for (auto& e : f_items) e->layer = e->couleur;
}

void t_liste_dxf::DeplacerTextALaFin() {
  std::vector<std::size_t> textes;
  for (std::size_t i = 0; i < f_items.size(); ++i) {
    if (f_items[i]->fonction == F::F_TEXT) textes.push_back(i);
  }
  for (auto it = textes.rbegin(); it != textes.rend(); ++it) {
    auto e = std::move(f_items[*it]);
    f_items.erase(f_items.begin() + static_cast<std::ptrdiff_t>(*it));
    f_items.push_back(std::move(e));
  }
}

void t_liste_dxf::etendues(std::vector<float>& p_gauche, std::vector<float>& p_droite) const {
  float g = 1e10f;
  float d = -1e10f;
  p_gauche.clear();
  p_droite.clear();
  for (const auto& e : f_items) {
    etendue(*e, g, d);
    p_gauche.push_back(g);
    p_droite.push_back(d);
  }
}

int t_liste_dxf::abscisseMin(float& p_valeur) const {
  std::vector<float> g;
  std::vector<float> d;
  etendues(g, d);
  p_valeur = 1e10f;
  int r = -1;
  for (int i = 0; i < Count(); ++i) {
    const float v = g[static_cast<std::size_t>(i)];
    if (v <= p_valeur && v < 1e10f) {
      p_valeur = v;
      r = i;
    }
  }
  return r;
}

int t_liste_dxf::abscisseMax(float& p_valeur) const {
  std::vector<float> g;
  std::vector<float> d;
  etendues(g, d);
  p_valeur = -1e10f;
  int r = -1;
  for (int i = 0; i < Count(); ++i) {
    if (d[static_cast<std::size_t>(i)] > p_valeur) {
      p_valeur = d[static_cast<std::size_t>(i)];
      r = i;
    }
  }
  return r;
}

float t_liste_dxf::epsilon2() const {
  float mi = 0;
  float ma = 0;
  abscisseMin(mi);
  abscisseMax(ma);
  return (ma - mi) / 8000.0f / 50.0f;
}

int t_liste_dxf::indiceElementDepart() const {
  std::vector<float> g;
  std::vector<float> dr;
  etendues(g, dr);
  float mi = 0;
  float ma = 0;
  abscisseMin(mi);
  abscisseMax(ma);
  const float d = (ma - mi) / 8000.0f;
  float best = 1e10f;
  int choix = -1;
  const auto pente = [](const t_element_dxf& l) { return std::fabs((l.pt2.y - l.pt1.y) / (l.pt2.x - l.pt1.x)); };
  for (int i = 0; i < Count(); ++i) {
    const t_element_dxf& e = *f_items[static_cast<std::size_t>(i)];
    const float v = g[static_cast<std::size_t>(i)];
    if (best + d < v || !aEtendue(e)) continue;
    bool remplace = v < best - d || choix < 0;
    if (!remplace) {
      const t_element_dxf& c = *f_items[static_cast<std::size_t>(choix)];
      if (c.fonction != F::F_LINE) {
        remplace = true;
      } else if (c.pt1.x == c.pt2.x) {
        remplace = true;
      } else if (e.fonction == F::F_LINE && e.pt1.x != e.pt2.x) {
        remplace = pente(c) <= pente(e);
      }
    }
    if (remplace) {
      choix = i;
      best = v;
    }
  }
  return choix;
}

void t_liste_dxf::ecritureDepuisElement(const t_element_dxf& p_element, t_ecriture& p_ecriture) {
  p_ecriture = t_ecriture();
  if (p_element.fonction != F::F_TEXT) return;
  p_ecriture.texte = p_element.texte;
  p_ecriture.position = p_element.pt1;
  p_ecriture.angleRad = static_cast<float>(p_element.angle / 180.0 * std::numbers::pi);
  p_ecriture.hauteur = p_element.taille;
  p_ecriture.facteur_largeur = 0.5f;
}

// ---------------------------------------------------------------------------
// Extraction

namespace {

// A text entity goes to the caller's texts, when it asked for them.
void garderEcriture(const t_element_dxf& p_element, t_liste_ecriture* p_liste_ecriture) {
  if (p_liste_ecriture == nullptr) return;
  t_ecriture t;
  t_liste_dxf::ecritureDepuisElement(p_element, t);
  p_liste_ecriture->Ajouter(t);
}

}  // namespace

void t_liste_dxf::extraire(std::unique_ptr<t_bezier>& p_contour, std::unique_ptr<t_liste_bezier>& p_decoupes_internes,
                           std::unique_ptr<t_liste_bezier>& p_traces_internes, int p_facteur_eps,
                           t_liste_ecriture* p_liste_ecriture, bool p_sortPolyPoints) {
  if (f_items.empty()) {
    p_contour = std::make_unique<t_bezier>();
    p_contour->ajoute(std::make_unique<t_element_bezier>());
    p_decoupes_internes = std::make_unique<t_liste_bezier>();
    p_traces_internes = std::make_unique<t_liste_bezier>();
    dialogs().showMessage("Erreur de lecture du fichier...");
    return;
  }
  if (p_liste_ecriture != nullptr) p_liste_ecriture->vider();
  ConvertColorToLayerIfNoLayer();
  auto contour = std::make_unique<t_bezier>();
  auto decoupes = std::make_unique<t_liste_bezier>();
  auto traces = std::make_unique<t_liste_bezier>();
  std::vector<const t_element_dxf*> travail;
  for (const auto& e : f_items) travail.push_back(e.get());
  float mi = 0;
  float ma = 0;
  abscisseMin(mi);
  abscisseMax(ma);
  const float eps = (ma - mi) / 1000000.0f * static_cast<float>(p_facteur_eps);

  const auto prendre = [&](std::size_t i) {
    const t_element_dxf* e = travail[i];
    travail.erase(travail.begin() + static_cast<std::ptrdiff_t>(i));
    return e;
  };
  int depart = p_sortPolyPoints ? indiceElementDepart() : 0;
  if (depart < 0) depart = 0;
  {
    const t_element_dxf& e = *prendre(static_cast<std::size_t>(depart));
    if (e.fonction == F::F_TEXT) {
      garderEcriture(e, p_liste_ecriture);
    } else {
      t_chaine ch{*contour, {}, {}};
      if (commencer(e, *contour, ch.S, ch.E)) {
        const std::string layer = e.layer;
        grandir(travail, ch, eps, [&](const t_element_dxf& c) { return c.layer == layer; });
      }
    }
  }
  while (!travail.empty()) {
    const t_element_dxf& e = *prendre(0);
    if (e.fonction == F::F_TEXT) {
      garderEcriture(e, p_liste_ecriture);
      continue;
    }
    auto b = std::make_unique<t_bezier>();
    t_chaine ch{*b, {}, {}};
    if (commencer(e, *b, ch.S, ch.E)) grandir(travail, ch, eps, [](const t_element_dxf&) { return true; });
    (e.layer == "11" ? *decoupes : *traces).ajouter_element(std::move(b));
  }
  p_contour = std::move(contour);
  p_decoupes_internes = std::move(decoupes);
  p_traces_internes = std::move(traces);
}

void t_liste_dxf::extraire2(t_liste_bezier& p_liste_bezier, float& p_eps, std::vector<std::string>& p_liste_layer,
                            t_liste_ecriture* p_liste_ecriture) {
  if (f_items.empty()) return;
  if (p_liste_ecriture != nullptr) p_liste_ecriture->vider();
  ConvertColorToLayerIfNoLayer();
  p_eps = epsilon2();
  std::vector<const t_element_dxf*> travail;
  for (const auto& e : f_items) travail.push_back(e.get());
  std::size_t prochain = static_cast<std::size_t>(std::max(0, indiceElementDepart()));
  while (!travail.empty()) {
    const t_element_dxf& e = *travail[prochain];
    travail.erase(travail.begin() + static_cast<std::ptrdiff_t>(prochain));
    prochain = 0;
    if (e.fonction == F::F_TEXT) {
      garderEcriture(e, p_liste_ecriture);
      continue;
    }
    auto b = std::make_unique<t_bezier>();
    t_chaine ch{*b, {}, {}};
    if (commencer(e, *b, ch.S, ch.E)) {
      grandir(travail, ch, p_eps, [&](const t_element_dxf& c) { return c.layer == e.layer; });
    }
    p_liste_bezier.ajouter_element(std::move(b));
    p_liste_layer.push_back(e.layer);
  }
}

void t_liste_dxf::extraire3(t_liste_bezier& p_liste_bezier, float& p_eps) {
  ConvertColorToLayerIfNoLayer();
  p_eps = epsilon2();
  const float eps = p_eps;
  int i = std::max(0, indiceElementDepart());
  bool retour = false;
  std::vector<t_vect2> isoles;
  const int premierChemin = p_liste_bezier.Count();
  const auto prendre = [&](int k) {
    std::unique_ptr<t_element_dxf> e = std::move(f_items[static_cast<std::size_t>(k)]);
    f_items.erase(f_items.begin() + k);
    return e;
  };
  const auto degenere = [&](const t_element_dxf& e) {
    return e.fonction != F::F_POINT && e.fonction != F::F_TEXT && touche(e.pt1, e.pt2, eps);
  };
  // Every entity is taken: a chain that stops at the end of the list, past
  // entities it started after, goes on from the start.
  while (Count() > 0) {
    if (i >= Count()) i = 0;
    std::unique_ptr<t_element_dxf> e = prendre(i);
    if (e->fonction == F::F_TEXT) continue;
    while (degenere(*e) && i < Count()) {
      isoles.push_back(e->pt1);
      e = prendre(i);
    }
    if (degenere(*e)) {
      // The last entity was short too: it is only a point.
      isoles.push_back(e->pt1);
      continue;
    }
    if (e->fonction == F::F_TEXT) continue;
    if (e->fonction == F::F_POINT) {
      isoles.push_back(e->pt1);
      continue;
    }
    auto b = std::make_unique<t_bezier>();
    t_chaine ch{*b, {}, {}};
    bool peutGrandir = commencer(*e, *b, ch.S, ch.E);
    const std::string layer = e->layer;
    while (peutGrandir && i < Count()) {
      const t_element_dxf& c = *f_items[static_cast<std::size_t>(i)];
      if (c.layer != layer) {
        ++i;
      } else if (c.fonction != F::F_LINE) {
        peutGrandir = false;
      } else if (degenere(c)) {
        isoles.push_back(c.pt1);
        prendre(i);
      } else if (touche(ch.E, ch.S, eps) || !joindre(c, ch, eps)) {
        peutGrandir = false;
      } else {
        prendre(i);
      }
      if (!retour && i >= Count()) {
        retour = true;
        i = 0;
      }
    }
    p_liste_bezier.ajouter_element(std::move(b));
    i = 0;
  }

  // The leftmost path first.
  const auto minX = [](const t_bezier& b) {
    float m = 1e30f;
    const t_polygone_2d& p = b.Polygone();
    for (int k = 0; k < p.Count(); ++k) m = std::min(m, p.GET_element(k).x);
    return m;
  };
  int gauche = -1;
  float mGauche = 0;
  for (int k = premierChemin; k < p_liste_bezier.Count(); ++k) {
    const float m = minX(*p_liste_bezier.GET_element(k));
    if (gauche < 0 || m < mGauche) {
      gauche = k;
      mGauche = m;
    }
  }
  if (gauche > premierChemin) p_liste_bezier.permuter(premierChemin, gauche);

  // Open paths merged end to end.
  for (int k = premierChemin; k < p_liste_bezier.Count(); ++k) {
    t_bezier& a = *p_liste_bezier.GET_element(k);
    if (a.Count() == 0 || touche(a.GetPoint(1), a.GetPoint(0), eps)) continue;
    int j = k + 1;
    while (j < p_liste_bezier.Count()) {
      t_bezier& b = *p_liste_bezier.GET_element(j);
      if (b.Count() == 0) {
        ++j;
        continue;
      }
      if (touche(a.GetPoint(1), b.GetPoint(0), eps)) {
        a.AjouteBezier(b);
      } else if (touche(a.GetPoint(1), b.GetPoint(1), eps)) {
        b.inverser();
        a.AjouteBezier(b);
      } else if (touche(a.GetPoint(0), b.GetPoint(0), eps)) {
        b.inverser();
        a.InsereBezierAuDebut(b);
      } else if (touche(a.GetPoint(0), b.GetPoint(1), eps)) {
        a.InsereBezierAuDebut(b);
      } else {
        ++j;
        continue;
      }
      p_liste_bezier.supprimer_element(j);
    }
  }

  // Isolated points that no path ends on come back as marks.
  for (const t_vect2& q : isoles) {
    bool pris = false;
    for (int k = premierChemin; k < p_liste_bezier.Count() && !pris; ++k) {
      const t_bezier& b = *p_liste_bezier.GET_element(k);
      for (int n = 0; n < b.Count() && !pris; ++n) {
        const t_element_bezier& el = *b.GET_element(n);
        pris = touche(el.GetPoint(0), q, eps) || touche(el.GetPoint(3), q, eps);
      }
    }
    if (!pris) {
      auto m = std::make_unique<t_bezier>();
      ajouterSegmentBezier(q, q, *m);
      p_liste_bezier.ajouter_element(std::move(m));
    }
  }
}

void t_liste_dxf::extraireEclate(t_liste_bezier& p_liste_bezier, float) const {
  for (const auto& e : f_items) {
    if (e->fonction == F::F_TEXT) continue;
    auto b = std::make_unique<t_bezier>();
    t_vect2 S;
    t_vect2 E;
    commencer(*e, *b, S, E, true);
    p_liste_bezier.ajouter_element(std::move(b));
  }
}

void t_liste_dxf::extraireDebug(t_liste_bezier& p_liste_bezier, float& p_eps) {
  if (f_items.empty()) return;
  ConvertColorToLayerIfNoLayer();
  p_eps = epsilon2();
  std::vector<const t_element_dxf*> ordre;
  for (const auto& e : f_items) ordre.push_back(e.get());
  const int depart = indiceElementDepart();
  if (depart > 0) std::rotate(ordre.begin(), ordre.begin() + depart, ordre.begin() + depart + 1);
  for (const t_element_dxf* e : ordre) {
    auto b = std::make_unique<t_bezier>();
    t_vect2 S;
    t_vect2 E;
    commencer(*e, *b, S, E);
    p_liste_bezier.ajouter_element(std::move(b));
  }
}
