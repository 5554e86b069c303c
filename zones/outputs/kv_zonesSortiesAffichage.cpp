/*
 * Turns the panel outlines of a zone tree into coloured wire groups for display. Both public
 * functions wrap their colour source, the sail or a given list, in a lookup by group name and pass
 * it to one walk, which goes down through the cut zones to the leaves. Each leaf keeps its own
 * group of wires with a validity flag; the walk rebuilds it when needed, then adds a copy to the
 * caller's element. A colour is therefore looked up only during a rebuild.
 */
#include "geometry/text/TextTools.h"
#include "scene/elements/kv_Elements_3D.h"
#include "surface/ports/InterfaceVoile.h"
#include "zones/outputs/kv_zonesSorties.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace {

// The colour of a material group by its name; none when there is no such
// group.
using t_couleurGroupe = std::function<std::optional<t_coulRGB>(const std::string&)>;

// Used when the lookup finds no group and also when a panel has no entry in its zone's list.
constexpr t_coulRGB kCouleurSansGroupe{89, 89, 127};

// A wire through the points (no line below two), in the colour, kept when
// the scene invalidates: nothing would rebuild it.
std::unique_ptr<t_3dFilaire> filaire(const t_polygone_3d& p_points, const t_coulRGB& c) {
  auto m = std::make_unique<t_3dFilaire>();
  m->set_ViderContenuSiInvalidation(false);
  std::vector<std::int32_t> ligne;
  for (int k = 0; k < p_points.Count(); ++k) {
    ligne.push_back(static_cast<std::int32_t>(m->get_Noeuds().Count()));
    m->Allouer_Noeud(p_points[k]);
  }
  if (ligne.size() >= 2) m->Allouer_maille(ligne);
  m->set_couleur(c);
  // The material takes components from 0 to 1; dividing by a float avoids integer division, so 89
  // gives about 0.35 and not 0.
  const float r = c.R / 255.0f, g = c.G / 255.0f, b = c.B / 255.0f;
  m->SetMatiere(r, g, b, 0.8f, r, g, b, 0.8f, 0.95f, 0.95f, 0.95f, 0.99f, 0.0f, 0.0f, 0.0f, 1.0f);
  return m;
}

t_coulRGB couleurPanneau(const t_arbre_zones& p_zone, int p, const t_couleurGroupe& p_couleur) {
  const t_listeInfoPanneau& infos = p_zone.panneaux().f_liste_infosPanneaux;
  // The info list may be shorter than the number of panels, so the index is checked before the
  // entry is read.
  if (p >= infos.Count()) return kCouleurSansGroupe;
  return p_couleur(infos.GetInfo(p).f_GroupeTissu).value_or(kCouleurSansGroupe);
}

void reconstruireGroupeFeuille(t_arbre_zones& p_zone, int p_numPanneau, bool p_contours, bool p_coins,
                               const t_couleurGroupe& p_couleur) {
  auto groupe = std::make_unique<t_elt3d_complexe>();
  for (int p = 0; p < p_zone.NbPanneaux(); ++p) {
    if (p_numPanneau != -1 && p != p_numPanneau) continue;
    const t_coulRGB c = couleurPanneau(p_zone, p, p_couleur);
    if (p_contours) groupe->ajouter_element(filaire(p_zone.GetcontoursInternes3D(p), c));
    if (p_coins) groupe->ajouter_element(filaire(p_zone.GetcoinsInternes3D(p), c));
  }
  // The zone takes ownership and its former group is destroyed; the flag is raised only once the
  // new group is in place.
  p_zone.elt3d_complexe_ContoursInternesLoc() = std::move(groupe);
  p_zone.validites().f_elt3d_complexe_ContoursInternesLoc_ok = true;
}

// A cut zone contributes nothing itself: without recursion the element stays as it was. Layers are
// not visited.
void remplir(t_arbre_zones& p_zone, t_elt3d_complexe& p_element, bool p_recursivite, int p_numPanneau,
             bool p_contours, bool p_coins, const t_couleurGroupe& p_couleur) {
  if (p_zone.estDivisee()) {
    if (!p_recursivite) return;
    remplir(*p_zone.branche_a(), p_element, p_recursivite, p_numPanneau, p_contours, p_coins, p_couleur);
    remplir(*p_zone.branche_b(), p_element, p_recursivite, p_numPanneau, p_contours, p_coins, p_couleur);
    return;
  }
  // The pointer is tested as well as the flag, because the group is dereferenced just below.
  if (!p_zone.validites().f_elt3d_complexe_ContoursInternesLoc_ok || !p_zone.elt3d_complexe_ContoursInternesLoc()) {
    reconstruireGroupeFeuille(p_zone, p_numPanneau, p_contours, p_coins, p_couleur);
  }
  // The leaf keeps its own group for later calls, so the element gets a copy.
  p_element.ajouter_element(p_zone.elt3d_complexe_ContoursInternesLoc()->get_copy());
}

}  // namespace

std::unique_ptr<t_elt3d_complexe> TestContoursInternes(t_arbre_zones& p_arbreZone, bool p_recursivite,
                                                       int p_numPanneau, bool p_dessinerContoursInternes,
                                                       bool p_dessinerCoinsInternes) {
  auto element = std::make_unique<t_elt3d_complexe>();
  element->set_identificateur("ee");
  element->set_genre("tt");
  element->set_centre_local({0.0f, 0.0f, 0.0f});
  element->set_ensemble_a_dessiner({t_partieDessin::DMAILLAGE});
  const t_interfaceVoile* voile = p_arbreZone.voile();
  // The lambda holds a bare pointer, which is enough because the walk uses it only during this
  // call and does not store it.
  const t_couleurGroupe couleur = [voile](const std::string& p_nom) -> std::optional<t_coulRGB> {
    return voile != nullptr ? voile->couleurGroupeTissu(p_nom) : std::nullopt;
  };
  remplir(p_arbreZone, *element, p_recursivite, p_numPanneau, p_dessinerContoursInternes, p_dessinerCoinsInternes,
          couleur);
  return element;
}

void maillageContoursInternesGraphique(t_arbre_zones& p_arbreZone, t_elt3d_complexe& p_element,
                                       bool p_recursivite, int p_numPanneau, bool p_dessinerContoursInternes,
                                       bool p_dessinerCoinsInternes, const t_listeGroupTissu* p_listeGroupTissu) {
  const t_couleurGroupe couleur = [p_listeGroupTissu](const std::string& p_nom) -> std::optional<t_coulRGB> {
    // A null list gives -1, as for a name not found, so the return below also keeps the list from
    // being dereferenced when null.
    const int i = p_listeGroupTissu != nullptr ? p_listeGroupTissu->indexGroupe(p_nom) : -1;
    if (i < 0) return std::nullopt;
    return couleurVersRGB(p_listeGroupTissu->GetGroupe(i).couleur);
  };
  remplir(p_arbreZone, p_element, p_recursivite, p_numPanneau, p_dessinerContoursInternes, p_dessinerCoinsInternes,
          couleur);
}
