// The flattening mesh: filling, internal elements, node searches.

#include "seams/flatten/kv_Mizaplat.h"
#include "seams/flatten/kv_MizaplatInterne.h"

#include "geometry/polylines3d/kv_polygones3d.h"
#include "geometry/vectors/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

// Fills the flattening mesh and answers position queries on it. An internal node is added first,
// and the number it receives is what an internal line stores; the line's attributes go to parallel
// lists under the line's own index. The node searches compare squared distances in space. The
// strip tests join two seam lines into one outline, choose a view plane for it and decide inside
// or outside in 2D, with the outline and the tested point projected from the same origin.
void t_3dAdevelopper::ajout_infoRecou(const t_liste_reels& p_liste_valeurs) {
  const std::vector<float> ligne(p_liste_valeurs.begin(), p_liste_valeurs.end());
  f_info_recouvrement.AjoutLigne(ligne);
}

// Takes ownership of the line and spreads its attributes over five containers that must grow
// together: the traces read them all with one line index. The node numbers are not checked here.
void t_3dAdevelopper::Ajouter_Maille_Interne(std::unique_ptr<t_liste_Infopoint> p_Maille, float p_factProlongation,
                                             const std::string& p_layerIdent, float p_width,
                                             const t_coulRGB& p_couleur) {
  f_mailles_internes.Ajouter(std::move(p_Maille));
  f_prolonge_mailles_internes.Ajouter(p_factProlongation);
  f_width_mailles_internes.Ajouter(p_width);
  f_Ident_Mailles_internes.push_back(p_layerIdent);
  f_couleur_mailles_internes.ajouter(p_couleur);
}

// Lines and nodes are emptied together because lines refer to nodes by number, and numbering
// starts again at 0. Seam and extremity nodes stay.
void t_3dAdevelopper::ViderElementsInternes() {
  f_mailles_internes.vider();
  f_prolonge_mailles_internes.vider();
  f_width_mailles_internes.vider();
  f_Ident_Mailles_internes.clear();
  f_couleur_mailles_internes.vider();
  f_noeuds_internes.vider();
  f_normales_noeuds_internes.vider();
}

// Node and normal share one index, the one returned: with four nodes present the new one is 4. A
// null normal is accepted here, but placerNoeudInterne cannot place such a node.
int t_3dAdevelopper::Ajouter_Noeud_interne(const t_vect3& p_point, const t_vect3& p_normale) {
  f_noeuds_internes.ajouter(p_point);
  f_normales_noeuds_internes.ajouter(p_normale);
  return f_noeuds_internes.Count() - 1;
}

void t_3dAdevelopper::Ajouter_Maille_interne(const std::vector<t_refNoeudInterne>& p_noeuds,
                                             const std::string& p_calque, const t_coulRGB& p_couleur,
                                             float p_largeur, float p_prolongation) {
  auto ligne = std::make_unique<t_liste_Infopoint>();
  for (const t_refNoeudInterne& r : p_noeuds) {
    ligne->Ajouter_element(r.numero, r.tipe, r.mode, r.ecartFibreAv, r.ecartFibreAp);
  }
  // The order of the arguments differs between the two methods, and width and prolongation are
  // both floats, so a mix-up would compile.
  Ajouter_Maille_Interne(std::move(ligne), p_prolongation, p_calque, p_largeur, p_couleur);
}

// Adds a two-node line at the start of the polyline, pointing from its first point to its second;
// later points play no part. From (0,0,0) towards (5,0,0) the nodes stand at x = 0.01 and 0.02.
// p_nom becomes the line's identifier, which poserLigne reads for its yarn and mark tests.
void t_3dAdevelopper::Ajouter_MailleMarquage(const t_polygone_3d& p_polygone, const t_vect3& p_normale,
                                             const std::string& p_nom, bool p_IncludeDetailMark) {
  if (!p_IncludeDetailMark || p_polygone.Count() < 2) return;
  t_vect3 u = difference3d(p_polygone[0], p_polygone[1]);
  normerVect3(u);
  const int a = Ajouter_Noeud_interne(somme3d(p_polygone[0], multScalaire3d(u, 0.01f)), p_normale);
  const int b = Ajouter_Noeud_interne(somme3d(p_polygone[0], multScalaire3d(u, 0.02f)), p_normale);
  auto ligne = std::make_unique<t_liste_Infopoint>();
  ligne->Ajouter_element(a, kTipeTrace, kModeSimple, 0.0f, 0.0f);
  ligne->Ajouter_element(b, kTipeTrace, kModeSimple, 0.0f, 0.0f);
  Ajouter_Maille_Interne(std::move(ligne), kProlongationMarque, p_nom, 0.0f, kCouleurLigneDefaut);
}

// The kind picks both the list and the word used in the error. An unknown kind throws as a bad
// index does, so liste is set once the switch is passed.
const t_vect3& t_3dAdevelopper::noeud(int p_indice, int p_type) const {
  const t_liste_vect3* liste = nullptr;
  const char* nom = "";
  switch (p_type) {
    case kNoeudCouture: liste = &f_Noeuds_coutures; nom = "seam"; break;
    case kNoeudExtremite: liste = &f_noeuds_extremites; nom = "extremity"; break;
    case kNoeudInterne: liste = &f_noeuds_internes; nom = "internal"; break;
    default: throw std::out_of_range("No node kind " + std::to_string(p_type));
  }
  if (p_indice < 0 || p_indice >= liste->Count()) {
    throw std::out_of_range("No " + std::string(nom) + " node " + std::to_string(p_indice) + " (the mesh has " +
                            std::to_string(liste->Count()) + ")");
  }
  return (*liste)[p_indice];
}

// Returns the position in the line, not the node's number, and the true distance in pv_dist.
// Squared distances 9, 4, 4 give position 1 and distance 2. An empty line gives -1 with distance
// 0, so test the index, not the distance.
int t_3dAdevelopper::iNoeud_plus_proche(const t_vect3& p_point, int p_imaille, float& pv_dist) const {
  const t_liste_Infopoint& ligne = f_Mailles_coutures.ligne(p_imaille);
  int meilleur = -1;
  float d2Min = 0.0f;
  for (int j = 0; j < ligne.Count(); ++j) {
    const float d2 = distance3dCarre(p_point, noeud(ligne[j].num, kNoeudCouture));
    if (meilleur < 0 || d2 < d2Min) {
      meilleur = j;
      d2Min = d2;
    }
  }
  pv_dist = std::sqrt(d2Min);
  return meilleur;
}

t_vect3 t_3dAdevelopper::RechercheNoeudLePlusProche(const t_vect3& p_Point, bool p_rechercheNoeudsCoutures,
                                                    bool p_rechercheNoeudsExtremites, bool p_rechercheNoeudsInternes,
                                                    int p_indiceNoeudCoutureDeb, int p_indiceNoeudExtremiteDeb,
                                                    int p_indiceNoeudInterneDeb, int& p_indiceNoeud,
                                                    int& p_typeNoeud) const {
  // When nothing is found these values remain, with a position at the origin, and they read like a
  // hit on seam node 0.
  p_indiceNoeud = 0;
  p_typeNoeud = kNoeudCouture;
  t_vect3 position{0.0f, 0.0f, 0.0f};
  // Being a squared distance, this start value excludes nodes 1e10 or farther away.
  float d2Min = 1e20f;
  const auto chercher = [&](bool p_actif, const t_liste_vect3& p_noeuds, int p_debut, int p_type) {
    if (!p_actif) return;
    for (int i = std::max(p_debut, 0); i < p_noeuds.Count(); ++i) {
      const float d2 = distance3dCarre(p_Point, p_noeuds[i]);
      // The three searches share d2Min, and the strict comparison keeps the earlier node on a tie:
      // seam, then extremity, then internal.
      if (d2 < d2Min) {
        d2Min = d2;
        p_indiceNoeud = i;
        p_typeNoeud = p_type;
        position = p_noeuds[i];
      }
    }
  };
  chercher(p_rechercheNoeudsCoutures, f_Noeuds_coutures, p_indiceNoeudCoutureDeb, kNoeudCouture);
  chercher(p_rechercheNoeudsExtremites, f_noeuds_extremites, p_indiceNoeudExtremiteDeb, kNoeudExtremite);
  chercher(p_rechercheNoeudsInternes, f_noeuds_internes, p_indiceNoeudInterneDeb, kNoeudInterne);
  return position;
}

namespace {

// A panel whose mean normal leans less than this off z lies horizontal.
constexpr float kHorizontale = 1e-5f;

}  // namespace

// For an upright panel with u = (1,0,0) and v = (0,0,1), a point 2 along and 3 above the origin
// gives (2, 3); from above it would be (2, 0).
t_vect2 t_vue::vu(const t_vect3& p_origine, const t_vect3& p) const {
  if (dessus) return {p.x - p_origine.x, p.y - p_origine.y};
  const t_vect3 d = difference3d(p_origine, p);
  return {produitScalaire3d(d, u), produitScalaire3d(d, v)};
}

t_vue vuePanneau(const t_polygone_3d& p_contour) {
  t_vect3 G, U, V, N;
  if (!p_contour.GetPlanMoyen(G, U, V, N)) return {};
  // This must come before the cross product, which vanishes as N nears the vertical.
  if (std::hypot(N.x, N.y) <= kHorizontale) return {};
  const t_vect3 h = unitaire(produitVectoriel3d({0, 0, 1}, N));
  // A unit vector has squared length 1, so the 0.5 bound only tells it from a null result.
  if (!fini(h) || normeVect3Carre(h) < 0.5f) return {};
  // The mean plane's own U and V are dropped, since h is horizontal by construction. N = (0,-1,0)
  // gives h = (1,0,0) and a second axis (0,0,1).
  return {h, produitVectoriel3d(N, h), N, false};
}

// The strip between the two lines is seen in its own plane, as the
// development's traces see a panel.
t_bandeVue bandeEntreMailles(const t_3dAdevelopper& p_m, int i_maille1, int i_maille2) {
  const t_liste_Infopoint& l1 = p_m.Mailles_coutures().ligne(i_maille1);
  const t_liste_Infopoint& l2 = p_m.Mailles_coutures().ligne(i_maille2);
  t_polygone_3d bande3d;
  for (int j = 0; j < l1.Count(); ++j) bande3d.ajouter(p_m.noeud(l1[j].num, kNoeudCouture));
  // The second line is walked backwards so that the outline goes round the strip: A, B, C and D,
  // E, F give A, B, C, F, E, D. Walked forwards, it would cross itself.
  for (int j = l2.Count() - 1; j >= 0; --j) bande3d.ajouter(p_m.noeud(l2[j].num, kNoeudCouture));
  t_bandeVue b;
  if (bande3d.Count() == 0) return b;
  b.vue = vuePanneau(bande3d);
  b.origine = bande3d[0];
  for (const t_vect3& q : bande3d) b.bande.Ajouter(b.vue.vu(b.origine, q));
  return b;
}

bool t_bandeVue::contient(const t_vect3& p) const {
  // The distance from the plane is ignored: a point far off the panel along its normal still
  // counts as inside.
  return bande.Count() > 0 && bande.est_interieur(vue.vu(origine, p));
}

// Rebuilds the strip at each call; to test many points between the same lines, keep the result of
// bandeEntreMailles.
bool t_3dAdevelopper::PtEntreLesMailles(const t_vect3& p_p, int i_maille1, int i_maille2) const {
  return bandeEntreMailles(*this, i_maille1, i_maille2).contient(p_p);
}
