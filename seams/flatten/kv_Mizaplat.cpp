// The development job: checking the mesh, the loop over zones and panels,
// the strip unfolding, the panel's assembly with its extremities, the
// tracking of named nodes, and the final orientation and placement.

#include "seams/flatten/kv_Mizaplat.h"
#include "seams/flatten/kv_MizaplatInterne.h"

#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

void messageDeveloppement(const std::string& p_texte) { dialogs().showMessage(p_texte); }

namespace {

// Below this the first edge of a strip counts as no edge.
constexpr float kPremierBordNul = 0.000001f;
// What it becomes, and how far a pointed start is moved off its tip.
constexpr float kPremierBordMin = 0.00001f;

std::string texte(int v) { return std::to_string(v); }

[[noreturn]] void maillageInvalide(const std::string& p_raison) {
  throw std::invalid_argument("Mesh to develop: " + p_raison);
}

// Clockwise turn of every point with these cosine and sine, as the flat
// panel's own turns.
void tourner(t_polygone_2d& p_poly, float c, float s) {
  // With cosine and sine taken from a unit vector u, this turn brings u onto the x axis: for (0.6,
  // 0.8) the point (0.6, 0.8) goes to (1, 0).
  for (int k = 0; k < p_poly.Count(); ++k) {
    // Taken by value, since both new coordinates need the old x and y.
    const t_vect2 p = p_poly[k];
    p_poly.SET_element(k, {c * p.x + s * p.y, -s * p.x + c * p.y});
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Job

t_mizaplat::t_mizaplat(std::unique_ptr<t_3dAdevelopper> p_maillage) : f_maillage(std::move(p_maillage)) {
  if (!f_maillage) throw std::invalid_argument("A development job needs a mesh");
}

// The new job gets its own mesh object, then takes over the source's panels one at a time in their
// order.
t_mizaplat::t_mizaplat(const t_mizaplat& p_source)
    : f_maillage(std::make_unique<t_3dAdevelopper>(*p_source.f_maillage)) {
  for (int k = 0; k < p_source.GetNb_laizes(); ++k) importer_laize(*p_source.GetLaize(k));
}

// Null when the index is out of range, which includes a job developed without f_creePolyDev, as
// the outlines are then not recorded. The pointer stays the property of the job.
const t_polygone_2d* t_mizaplat::GetPolyDeveloppement(int p_indice) const {
  if (p_indice < 0 || p_indice >= f_ListPolyDeveloppement.Count()) return nullptr;
  return &f_ListPolyDeveloppement.GET_element(p_indice);
}

// The same index in both lists names the same panel, and the points correspond one to one, because
// deplierBande adds each flat point together with its 3D point.
const t_polygone_3d* t_mizaplat::GetPolyDeveloppement3D(int p_indice) const {
  if (p_indice < 0 || p_indice >= f_ListPolyDeveloppement3D.Count()) return nullptr;
  return &f_ListPolyDeveloppement3D.GET_element(p_indice);
}

// The producers promise these; a mesh that breaks them would read outside
// its node lists, so it is refused whole before anything is developed.
void t_mizaplat::verifierMaillage() const {
  // Walks zones, lines and panels with the same counters as Developpe. A change to how one of them
  // numbers panels has to be made in the other, or the wrong entries get checked.
  const t_3dAdevelopper& m = *f_maillage;
  const auto verifierLigne = [&](const t_liste_Infopoint& p_ligne, int p_type, const std::string& p_quoi) {
    for (int j = 0; j < p_ligne.Count(); ++j) {
      const int num = p_ligne[j].num;
      const int nb = p_type == kNoeudCouture ? m.Noeuds_coutures().Count() : m.noeuds_extremites().Count();
      if (num < 0 || num >= nb) {
        maillageInvalide(p_quoi + " names node " + texte(num) + " at position " + texte(j) + ", of " + texte(nb) +
                         (p_type == kNoeudCouture ? " seam nodes" : " extremity nodes"));
      }
    }
  };
  const auto verifierNoeud = [&](int p_indice, int p_type, const std::string& p_quoi) {
    // Any type other than a seam node is taken as an extremity node, the same reading as in
    // preparerSuivi and orienterEtPlacer.
    const int type = p_type == kNoeudCouture ? kNoeudCouture : kNoeudExtremite;
    const int nb = type == kNoeudCouture ? m.Noeuds_coutures().Count() : m.noeuds_extremites().Count();
    if (p_indice < 0 || p_indice >= nb) {
      maillageInvalide(p_quoi + " is node " + texte(p_indice) + " of " + texte(nb) +
                       (type == kNoeudCouture ? " seam nodes" : " extremity nodes"));
    }
  };

  int k0 = 0;
  int p = 0;
  for (int z = 0; z < m.info_zones().Count(); ++z) {
    const int nbLignes = m.info_zones()[z];
    if (nbLignes < 0) maillageInvalide("zone " + texte(z) + " counts " + texte(nbLignes) + " seam lines");
    // Tested before any line of the zone is fetched, since the loop below reads up to line k0 +
    // nbLignes - 1.
    if (k0 + nbLignes > m.Mailles_coutures().Count()) {
      maillageInvalide("zone " + texte(z) + " needs seam lines " + texte(k0) + " to " + texte(k0 + nbLignes - 1) +
                       ", the mesh has " + texte(m.Mailles_coutures().Count()));
    }
    // A zone of no line or a single line passes the check and yields no panel.
    for (int i = k0; i + 1 < k0 + nbLignes; ++i, ++p) {
      const t_liste_Infopoint& a = m.Mailles_coutures().ligne(i);
      const t_liste_Infopoint& b = m.Mailles_coutures().ligne(i + 1);
      const std::string panneau = "panel " + texte(p) + ": ";
      // The unfolding pairs node j of one line with node j of the next, so both need the same
      // count; with fewer than two nodes there would be no triangle to lay.
      if (a.Count() != b.Count() || a.Count() < 2) {
        maillageInvalide(panneau + "seam lines " + texte(i) + " and " + texte(i + 1) + " hold " + texte(a.Count()) +
                         " and " + texte(b.Count()) + " nodes (the same number, at least two)");
      }
      verifierLigne(a, kNoeudCouture, panneau + "seam line " + texte(i));
      verifierLigne(b, kNoeudCouture, panneau + "seam line " + texte(i + 1));
      for (int e : {2 * p, 2 * p + 1}) {
        if (e < m.mailles_extremites().Count()) {
          verifierLigne(m.mailles_extremites().ligne(e), kNoeudExtremite, panneau + "extremity line " + texte(e));
        }
      }
      // Grain-line data comes in pairs per panel and counts only when both lists hold the whole
      // pair: panel 1 needs at least four entries in each.
      if (m.info_indiceNoeudDroitFil().Count() > 2 * p + 1 && m.info_typeNoeudDroitFil().Count() > 2 * p + 1) {
        for (int k : {2 * p, 2 * p + 1}) {
          verifierNoeud(m.info_indiceNoeudDroitFil()[k], m.info_typeNoeudDroitFil()[k],
                        panneau + "grain-line node " + texte(k - 2 * p + 1));
        }
        const t_liste_indice& ic = m.info_indiceNoeudDroitFilComplementaire();
        const t_liste_indice& tc = m.info_typeNoeudDroitFilComplementaire();
        // A negative index means that the panel has no complementary node, so the pair is checked
        // only when both are given.
        if (ic.Count() > 2 * p + 1 && tc.Count() > 2 * p + 1 && ic[2 * p] >= 0 && ic[2 * p + 1] >= 0) {
          for (int k : {2 * p, 2 * p + 1}) {
            verifierNoeud(ic[k], tc[k], panneau + "complementary grain-line node " + texte(k - 2 * p + 1));
          }
        }
      }
    }
    k0 += nbLignes;
  }
  // Internal lines name internal nodes; a reference past them would place
  // nothing real.
  for (int w = 0; w < m.mailles_internes().Count(); ++w) {
    const t_liste_Infopoint& ligne = m.mailles_internes().ligne(w);
    for (int j = 0; j < ligne.Count(); ++j) {
      const int num = ligne[j].num;
      if (num < 0 || num >= m.noeuds_internes_count()) {
        maillageInvalide("internal line " + texte(w) + " names node " + texte(num) + " at position " + texte(j) +
                         ", of " + texte(m.noeuds_internes_count()) + " internal nodes");
      }
    }
  }
}

void t_mizaplat::Developpe(float p_seuilAngleRechercheExtCoutures) {
  // Comes before any panel is made, so a refused mesh leaves the job's panel list as it was.
  verifierMaillage();
  t_3dAdevelopper& m = *f_maillage;
  const int nbZones = m.info_zones().Count();
  int k0 = 0;
  int p = 0;
  int numero = 1;
  for (int z = 0; z < nbZones; ++z) {
    const int nbLignes = m.info_zones()[z];
    for (int i = k0; i + 1 < k0 + nbLignes; ++i) {
      // The working state is new for each panel; nothing passes from one panel to the next except
      // through the mesh and the job's lists.
      t_panneauEnCours pan;
      pan.zone = z;
      pan.panneau = p;
      pan.numero = numero;
      pan.ligne = i;
      pan.premiereZone = z == 0;
      pan.derniereZone = z == nbZones - 1;
      // Names, overlaps and post-modifications belong to the zone, not the panel, so all panels of
      // a zone share them. Where a list is too short the defaults of t_panneauEnCours remain.
      if (z < static_cast<int>(m.info_Panneaux().size())) pan.nomZone = m.info_Panneaux()[static_cast<std::size_t>(z)];
      if (z < m.liste_liste_recouvrement().Count()) pan.recouvrements = &m.liste_liste_recouvrement().GetListeRecouvrement(z);
      if (z < m.liste_liste_PostModifPanneau().Count()) {
        pan.postModifs = &m.liste_liste_PostModifPanneau().GetListePostModif(z);
      }
      developperPanneau(pan, p_seuilAngleRechercheExtCoutures);
      ++p;
      ++numero;
      // Called once the panel is stored, so the listener finds it in the job it receives.
      if (m.ProgressEvent()) m.ProgressEvent()(*this);
    }
    k0 += nbLignes;
  }
}

// ---------------------------------------------------------------------------
// One panel

void t_mizaplat::developperPanneau(t_panneauEnCours& pan, float p_seuilAngle) {
  // Collects what the mesh says about the panel, lays it flat, completes it and hands it over to
  // the job. The order matters: the extremities need the flat edges, the tracked positions need
  // the laid nodes, and the later steps need both.
  const t_3dAdevelopper& m = *f_maillage;
  pan.maillage = &m;
  const int p = pan.panneau;
  pan.ligneI = &m.Mailles_coutures().ligne(pan.ligne);
  pan.ligneI1 = &m.Mailles_coutures().ligne(pan.ligne + 1);
  pan.n = pan.ligneI->Count();

  if (p < m.info_coutures().Count()) {
    pan.aInfoCouture = true;
    pan.infoCouture = m.info_coutures()[p];
  }
  if (m.info_SeamToSeamPlus().Count() > 2 * p + 1) {
    pan.seamToSeamPlus[0] = &m.info_SeamToSeamPlus().GetInfo(2 * p);
    pan.seamToSeamPlus[1] = &m.info_SeamToSeamPlus().GetInfo(2 * p + 1);
  }
  if (m.info_indiceNoeudDroitFil().Count() > 2 * p + 1 && m.info_typeNoeudDroitFil().Count() > 2 * p + 1) {
    pan.aDroitFil = true;
    for (int k = 0; k < 2; ++k) {
      pan.indiceDroitFil[k] = m.info_indiceNoeudDroitFil()[2 * p + k];
      pan.typeDroitFil[k] = m.info_typeNoeudDroitFil()[2 * p + k];
    }
    const t_liste_indice& ic = m.info_indiceNoeudDroitFilComplementaire();
    const t_liste_indice& tc = m.info_typeNoeudDroitFilComplementaire();
    if (ic.Count() > 2 * p + 1 && tc.Count() > 2 * p + 1) {
      for (int k = 0; k < 2; ++k) {
        pan.indiceDroitFilC[k] = ic[2 * p + k];
        pan.typeDroitFilC[k] = tc[2 * p + k];
      }
    }
    if (p < m.info_categorieDroitFil().Count()) pan.categorieDroitFil = m.info_categorieDroitFil()[p];
    if (p < m.info_OffsetAngleDroitFil().Count()) pan.offsetAngleDroitFil = m.info_OffsetAngleDroitFil()[p];
  }
  // The overlaps and modifications are worked on as copies, written back later by
  // ecrireRecordsSuivis. Tracking keeps addresses inside these two vectors, so they must be filled
  // before preparerSuivi and not resized until the nodes are laid.
  if (pan.recouvrements) pan.recous.assign(pan.recouvrements->begin(), pan.recouvrements->end());
  if (pan.postModifs) pan.modifs.assign(pan.postModifs->begin(), pan.postModifs->end());
  preparerSuivi(pan);

  pan.laize = std::make_unique<t_ImageBase>();
  if (f_creePolyDev) {
    pan.polyDev = std::make_unique<t_polygone_2d>();
    pan.polyDev3D = std::make_unique<t_polygone_3d>();
  }
  deplierBande(pan);
  assemblerPanneau(pan);
  poserExtremites(pan);
  // Removing duplicates shifts point numbers, so the two followed indices are passed along;
  // orienterEtPlacer relies on them afterwards.
  pan.laize->SuppDoublons(&pan.indicesSuivis);
  ajusterSeamToSeamPlus(pan);
  // By now the strip and the extremities are laid, so the positions are known; the zone's lists
  // receive them before the overlaps are laid.
  ecrireRecordsSuivis(pan);
  // This outline is taken before the broadseams are removed, so it still shows them.
  pan.contourT1M1 = pan.laize->GetPolyContourType1Mode1(nullptr);
  if (m.RemoveBroadseams()) supprimerBroadseams(pan, p_seuilAngle);
  pan.laize->SetPanneauZoneRefendue(m.ZoneRefendue());
  pan.laize->SetRefZoneRefendue(m.RefZoneRefendue());
  if (m.poseRecouvrement()) poserRecouvrements(pan);
  if (pan.aDroitFil) poserDroitFil(pan);
  if (pan.aInfoCouture) trouverPointsCoutures(pan, p_seuilAngle);
  if (m.noeuds_internes_count() > 0) poserTracesInternes(pan);
  poserOurletsEtTraces(pan);
  if (pan.aInfoCouture && pan.infoCouture.doubleRecou2) {
    pan.laize->SetDoubleRecouLongueur(pan.infoCouture.doubleRecouLongueur);
    pan.laize->SetDoubleRecouLargeur(pan.infoCouture.recouvrement2);
  } else {
    pan.laize->SetDoubleRecouLongueur(0.0f);
    pan.laize->SetDoubleRecouLargeur(0.0f);
  }
  // Runs after the steps that add to the panel and before the panel is given away, since pan.laize
  // is empty after the move below.
  orienterEtPlacer(pan);
  f_Laizes.AjouterSansCopier(std::move(pan.laize));
  if (f_creePolyDev) {
    f_ListPolyDeveloppement.Ajouter(std::move(pan.polyDev));
    f_ListPolyDeveloppement3D.ajouter(std::move(pan.polyDev3D));
  }
}

// ---------------------------------------------------------------------------
// Tracking of named nodes

void preparerSuivi(t_panneauEnCours& pan) {
  // Registers a node to watch for and the place where its flat position goes. The position is
  // written later by noterPose, when a node with the same index and kind is laid.
  const auto suivre = [&](std::int32_t p_indice, std::int32_t p_type, t_vect2* p_cible) {
    pan.suivis.push_back({p_indice, p_type, p_cible, false});
  };
  // A grain-line node is a seam node (kind 0) or else an extremity node.
  const auto typeDroitFil = [](std::int32_t t) { return t == kNoeudCouture ? kNoeudCouture : kNoeudExtremite; };
  if (pan.aDroitFil) {
    for (int k = 0; k < 2; ++k) {
      suivre(pan.indiceDroitFil[k], typeDroitFil(pan.typeDroitFil[k]), &pan.posDroitFil[k]);
      if (pan.indiceDroitFilC[k] >= 0) {
        suivre(pan.indiceDroitFilC[k], typeDroitFil(pan.typeDroitFilC[k]), &pan.posDroitFilC[k]);
      }
    }
  }
  if (pan.aInfoCouture) {
    const t_infoCouture& c = pan.infoCouture;
    suivre(c.indiceDeb1, c.typeDeb1, &pan.posCoutures[0]);
    suivre(c.indiceFin1, c.typeFin1, &pan.posCoutures[1]);
    suivre(c.indiceMid1, c.typeMid1, &pan.posCoutures[2]);
    suivre(c.indiceDeb2, c.typeDeb2, &pan.posCoutures[3]);
    suivre(c.indiceFin2, c.typeFin2, &pan.posCoutures[4]);
    suivre(c.indiceMid2, c.typeMid2, &pan.posCoutures[5]);
  }
  // Taken by reference because the addresses registered here must be those of the stored records,
  // not of a loop copy.
  for (t_recouvrement& r : pan.recous) {
    suivre(r.indiceDebut, r.TypeNoeudDebut, &r.Vect2Debut);
    suivre(r.indiceMilieu, r.TypeNoeudMilieu, &r.Vect2Milieu);
    suivre(r.indiceFin, r.TypeNoeudFin, &r.Vect2Fin);
  }
  for (t_postModifPanneau& r : pan.modifs) {
    suivre(r.indiceDeb, r.typeDeb, &r.posDeb);
    suivre(r.indiceFin, r.typeFin, &r.posFin);
    suivre(r.indiceMid, r.typeMid, &r.posMid);
  }
  for (int o = 0; o < 2; ++o) {
    const t_info_seamToSeamPlus* s = pan.seamToSeamPlus[o];
    if (!s) continue;
    // A marker value is set first, so that a node which is never laid can be told from one laid at
    // a real position.
    pan.posSeamToSeamPlus[o].fill(kPositionNonTrouvee);
    suivre(s->IndiceMaille0Ext, s->TypeNoeudMaille0Ext, &pan.posSeamToSeamPlus[o][0]);
    suivre(s->IndiceMaille1Ext, s->TypeNoeudMaille1Ext, &pan.posSeamToSeamPlus[o][1]);
    suivre(s->IndiceMaille0Ref, s->TypeNoeudMaille0Ref, &pan.posSeamToSeamPlus[o][2]);
    suivre(s->IndiceMaille1Ref, s->TypeNoeudMaille1Ref, &pan.posSeamToSeamPlus[o][3]);
  }
}

void noterPose(t_panneauEnCours& pan, std::int32_t p_indice, std::int32_t p_type, const t_vect2& p_position) {
  // The search goes on after a match, since one node can serve several records, for instance as a
  // grain-line end and as an overlap end. A node laid twice keeps its last position.
  for (t_noeudSuivi& s : pan.suivis) {
    if (s.indice == p_indice && s.type == p_type) {
      *s.cible = p_position;
      s.trouve = true;
    }
  }
}

void ecrireRecordsSuivis(t_panneauEnCours& pan) {
  // The copies were made in list order, so index k leads back to the same record. With no list for
  // the zone the vectors are empty and the null pointer is not touched.
  for (std::size_t k = 0; k < pan.recous.size(); ++k) {
    pan.recouvrements->SetRecouvrement(static_cast<int>(k), pan.recous[k]);
  }
  for (std::size_t k = 0; k < pan.modifs.size(); ++k) pan.postModifs->SetPostModif(static_cast<int>(k), pan.modifs[k]);
}

// ---------------------------------------------------------------------------
// Laying the strip flat

namespace {

const t_vect3& noeudCouture(const t_panneauEnCours& pan, const t_liste_Infopoint* p_ligne, int j) {
  return pan.maillage->Noeuds_coutures()[(*p_ligne)[j].num];
}

}  // namespace

// Each triangle keeps its three 3D edge lengths: the strip of a developable
// surface comes out exactly, in one pass.
void deplierBande(t_panneauEnCours& pan) {
  const int n = pan.n;
  const t_liste_Infopoint* li = pan.ligneI;
  const t_liste_Infopoint* li1 = pan.ligneI1;
  const auto P = [&](int j) -> const t_vect3& { return noeudCouture(pan, li, j); };
  const auto Q = [&](int j) -> const t_vect3& { return noeudCouture(pan, li1, j); };
  pan.platI.assign(static_cast<std::size_t>(n), t_vect2{});
  pan.platI1.assign(static_cast<std::size_t>(n), t_vect2{});
  std::vector<t_vect2>& a = pan.platI;
  std::vector<t_vect2>& b = pan.platI1;

  // The first edge fixes the flat frame: the first node of line i + 1 is the origin and that of
  // line i lies on the y axis at their 3D distance. An edge of 0.5 gives (0, 0.5); one of no
  // length gives (0, 0.00001), so that there is still a direction to build on.
  const float d0 = distance3d(P(0), Q(0));
  b[0] = {0.0f, 0.0f};
  a[0] = {0.0f, d0 < kPremierBordNul ? kPremierBordMin : d0};
  // Starting values for the grain line: if a named node is not laid, it keeps the end of the first
  // edge.
  pan.posDroitFil[0] = pan.posDroitFilC[0] = a[0];
  pan.posDroitFil[1] = pan.posDroitFilC[1] = b[0];
  noterPose(pan, (*li1)[0].num, kNoeudCouture, b[0]);
  noterPose(pan, (*li)[0].num, kNoeudCouture, a[0]);
  const auto ajouterDev = [&](const t_vect2& p_plat, const t_vect3& p_3d) {
    if (!pan.polyDev) return;
    pan.polyDev->Ajouter(p_plat);
    pan.polyDev3D->ajouter(p_3d);
  };
  ajouterDev(a[0], P(0));
  ajouterDev(b[0], Q(0));

  float dist = 0.0f;
  // Each step lays two triangles on the diagonal from Q(j-1) to P(j): first P(j) from the last
  // edge, then Q(j) from that diagonal. The second needs the a[j] just found, so the two calls
  // cannot be swapped. For a unit square, P(1) is laid at 1 from P(0) and 1.414 from Q(0).
  for (int j = 1; j < n; ++j) {
    // A copy, because a pointed start replaces it for both triangles of the first step. Only the
    // 3D point moves; its flat partner b[0] remains the origin.
    t_vect3 O = Q(j - 1);
    if (j == 1 && distance3d(Q(0), P(0)) < kPremierBordMin) {
      // A pointed start has no first edge to lay from: step off the tip,
      // along the other line when this one stays on the tip (a side of no
      // length).
      const t_vect3& vers = distance3d(Q(0), Q(1)) < kPremierBordMin ? P(1) : Q(1);
      t_vect3 u = difference3d(Q(0), vers);
      normerVect3(u);
      O = somme3d(Q(0), multScalaire3d(u, kPremierBordMin));
    }
    placerPointDeveloppe(O, P(j - 1), P(j), b[j - 1], a[j - 1], a[j], dist, true);
    noterPose(pan, (*li)[j].num, kNoeudCouture, a[j]);
    ajouterDev(a[j], P(j));
    placerPointDeveloppe(O, P(j), Q(j), b[j - 1], a[j], b[j], dist, true);
    noterPose(pan, (*li1)[j].num, kNoeudCouture, b[j]);
    ajouterDev(b[j], Q(j));
  }
}

void assemblerPanneau(t_panneauEnCours& pan) {
  // The outline starts at the first node of line i + 1, runs along line i, and returns along line
  // i + 1 to the same node. With n = 3 that makes 7 points: Q0, P0, P1, P2, Q2, Q1, Q0.
  t_ImageBase& L = *pan.laize;
  const int n = pan.n;
  const t_liste_Infopoint& li = *pan.ligneI;
  const t_liste_Infopoint& li1 = *pan.ligneI1;
  const t_vect2 projete{0.0f, 0.0f};
  // The outline and the extremity lines laid next, allocated once.
  const t_3dAdevelopper& m = *pan.maillage;
  int extremites = 0;
  for (const int e : {2 * pan.panneau, 2 * pan.panneau + 1}) {
    if (e < m.mailles_extremites().Count()) extremites += m.mailles_extremites().ligne(e).Count();
  }
  L.Reserve(L.Count() + 1 + 2 * n + extremites);
  pan.contour.reserver(pan.contour.Count() + 1 + 2 * n + extremites);
  // Panel and contour grow together, so an index means the same point in both; the contour also
  // keeps the node number and its 3D position.
  const auto ajouter = [&](const t_infoPoint& r, std::int32_t p_tipe, std::int32_t p_mode, const t_vect2& p_plat) {
    L.Ajoute(p_tipe, p_mode, p_plat.x, p_plat.y);
    pan.contour.Ajoute(r.num, kNoeudCouture, pan.maillage->Noeuds_coutures()[r.num], projete, p_plat);
  };
  ajouter(li1[0], 1, 1, pan.platI1[0]);
  for (int j = 0; j < n; ++j) ajouter(li[j], li[j].tipe, li[j].mode, pan.platI[static_cast<std::size_t>(j)]);
  for (int j = n - 1; j >= 0; --j) ajouter(li1[j], li1[j].tipe, li1[j].mode, pan.platI1[static_cast<std::size_t>(j)]);
  pan.indicesSuivis.vider();
  pan.indicesSuivis.ajouter(0);
  // Follows the two ends of line i + 1: its first node at 0 and its last at 1 + n, which is 4 for
  // n = 3. They give the direction of the first turn in orienterEtPlacer.
  pan.indicesSuivis.ajouter(1 + n);
}

void poserExtremites(t_panneauEnCours& pan) {
  const t_3dAdevelopper& m = *pan.maillage;
  t_ImageBase& L = *pan.laize;
  const int n = pan.n;
  const int p = pan.panneau;
  const t_vect2 projete{0.0f, 0.0f};
  // Lays extremity line e from the edge O -> A, inserting its nodes from
  // p_position on; the number of nodes laid.
  const auto poser = [&](int e, const t_vect3& O, const t_vect3& A, const t_vect2& O2, const t_vect2& A2,
                         bool p_gauche, int p_position) {
    // No line for this end: nothing is inserted and the count of 0 leaves the positions that
    // follow unshifted.
    if (e >= m.mailles_extremites().Count()) return 0;
    const t_liste_Infopoint& ligne = m.mailles_extremites().ligne(e);
    for (int k = 0; k < ligne.Count(); ++k) {
      const t_infoPoint r = ligne[k];
      const t_vect3& X = m.noeud(r.num, kNoeudExtremite);
      t_vect2 plat;
      float dist = 0.0f;
      placerPointDeveloppe(O, A, X, O2, A2, plat, dist, p_gauche);
      // Panel and contour take the node at the same position to stay in step, and adding k keeps
      // the nodes in line order.
      L.Insere(p_position + k, pointKov(r.tipe, r.mode, plat.x, plat.y));
      pan.contour.Insere(p_position + k, r.num, kNoeudExtremite, X, projete, plat);
      noterPose(pan, r.num, kNoeudExtremite, plat);
    }
    return ligne.Count();
  };
  const t_liste_Infopoint* li = pan.ligneI;
  const t_liste_Infopoint* li1 = pan.ligneI1;
  // The start line goes in at position 1, between the two first nodes. It is laid on the other
  // side from the end line, so that both extend outwards from the strip.
  const int nDebut = poser(2 * p, noeudCouture(pan, li1, 0), noeudCouture(pan, li, 0), pan.platI1[0], pan.platI[0],
                           false, 1);
  // The end line goes between the two last nodes, behind the nDebut points just inserted, which is
  // why the start must be laid first.
  const int nFin = poser(2 * p + 1, noeudCouture(pan, li1, n - 1), noeudCouture(pan, li, n - 1),
                         pan.platI1[static_cast<std::size_t>(n - 1)], pan.platI[static_cast<std::size_t>(n - 1)],
                         true, 1 + nDebut + n);
  // The last node of line i + 1 has moved by both insertions. With n = 3, two start nodes and one
  // end node it is now at 7.
  pan.indicesSuivis.SET_element(1, 1 + nDebut + n + nFin);
}

// ---------------------------------------------------------------------------
// Orientation and placement in the sail's frame

void orienterEtPlacer(t_panneauEnCours& pan) {
  t_ImageBase& L = *pan.laize;
  const auto valide = [&](int k) { return k >= 0 && k < L.Count(); };
  // An index with no point behind it reads as (0, 0), so an identifier that was not set does not
  // reach the panel's list.
  const auto xy = [&](int k) { return valide(k) ? L.get_XY(k) : t_vect2{0.0f, 0.0f}; };

  const int i0 = pan.indicesSuivis[0];
  const int iR = pan.indicesSuivis[1];
  if (valide(i0) && valide(iR)) {
    t_vect2 u = difference2d(L.get_XY(i0), L.get_XY(iR));
    // Normalising gives u as cosine and sine of the turn and also its length. When both ends
    // coincide there is no direction and the turn is skipped; otherwise the recorded outline
    // follows the same turn as the panel.
    if (normerVect2(u) > 0.0f) {
      L.Rotation2pts(i0, iR);
      if (pan.polyDev) tourner(*pan.polyDev, u.x, u.y);
    }
  }

  // The second pair of grain-line points counts only for category 1 and when both were placed on
  // the panel.
  const bool complementaire = pan.aDroitFil && pan.categorieDroitFil == 1 && L.IdDroitFil3() >= 0 &&
                              L.IdDroitFil4() >= 0;
  // With two pairs the flat grain line runs between the midpoints of points 1 and 3 and of points
  // 2 and 4; otherwise it runs from point 1 to point 2.
  t_vect2 g = complementaire ? difference2d(milieu2d(xy(L.IdDroitFil1()), xy(L.IdDroitFil3())),
                                            milieu2d(xy(L.IdDroitFil2()), xy(L.IdDroitFil4())))
                             : difference2d(xy(L.IdDroitFil1()), xy(L.IdDroitFil2()));
  // Without grain-line data the target direction is the flat one itself, so the two do not differ.
  t_vect2 U = g;
  bool versMoinsX = false;
  if (pan.aDroitFil) {
    const t_3dAdevelopper& m = *pan.maillage;
    const auto n3 = [&](std::int32_t i, std::int32_t t) -> const t_vect3& {
      return m.noeud(i, t == kNoeudCouture ? kNoeudCouture : kNoeudExtremite);
    };
    t_vect3 G1 = n3(pan.indiceDroitFil[0], pan.typeDroitFil[0]);
    t_vect3 G2 = n3(pan.indiceDroitFil[1], pan.typeDroitFil[1]);
    if (complementaire && pan.indiceDroitFilC[0] >= 0 && pan.indiceDroitFilC[1] >= 0) {
      G1 = milieu3d(G1, n3(pan.indiceDroitFilC[0], pan.typeDroitFilC[0]));
      G2 = milieu3d(G2, n3(pan.indiceDroitFilC[1], pan.typeDroitFilC[1]));
    }
    const t_vect3 V = difference3d(G1, G2);
    // The same grain line in 3D, seen along z: only x and y set the direction in the sail's frame.
    // Its x sign decides which way the finished panel faces.
    U = {V.x, V.y};
    versMoinsX = V.x < 0.0f;
  }
  // Measured before the offset is applied, so it compares the grain line itself with its direction
  // in the sail.
  const float a0 = angleVecteurs2d(g, U);
  const float co = std::cos(pan.offsetAngleDroitFil);
  const float so = std::sin(pan.offsetAngleDroitFil);
  // Turns the flat grain line counterclockwise by the panel's offset: (1, 0) with a quarter turn
  // becomes (0, 1).
  g = {co * g.x - so * g.y, so * g.x + co * g.y};
  // The clockwise turn by M lays the grain direction along the x axis: for (0, 1), M is a quarter
  // turn. A grain line running towards negative x in the sail gets half a turn more and ends up
  // pointing that way.
  float M = angleVecteurs2d({1.0f, 0.0f}, g);
  if (versMoinsX) M += std::numbers::pi_v<float>;
  L.RotationAngle(M);
  if (pan.polyDev) tourner(*pan.polyDev, std::cos(M), std::sin(M));

  const t_vect3& origine = noeudCouture(pan, pan.ligneI1, 0);
  // Turning back by M and then by a0 restores the direction in the sail. With no offset, a flat
  // grain at 90 degrees and a sail direction of 30 give M = 90, a0 = -60 and a stored angle of 30.
  L.Setangle_RepVoile(M + a0);
  // The first node of line i + 1 was the origin of the unfolding; its x and y in 3D anchor the
  // panel in the sail.
  L.Setorigine_RepVoile({origine.x, origine.y});
  L.Setnumero(pan.numero);
  L.Setidentificateur(pan.nomZone);
}
