/*
 * Turns a few rig dimensions into a raked, bent and tapered mast. The record reads and copies the
 * dimensions, and the element writes them back in the same order and builds the geometry from
 * them. CalculerMaillage first lays rings around an upright axis at the origin, then tilts and
 * shifts the results to the mast's place. Outlines and anchors come out of every build, while the
 * tube and the deck line depend on MatPresent. A change to the record has to be followed by a new
 * build before the outlines and anchors agree with it.
 */
#include "scene/objects/Unit_SupportTriangu.h"

#include "geometry/text/TextTools.h"
#include "geometry/matrices/Transform44.h"
#include "geometry/vectors/VectorMath.h"
#include "geometry/curves/kv_CourbeParabole.h"

#include <cmath>

namespace {

constexpr int kStations = 30;
// The ring's angle step (36 divisions) and the index of its rear point (18, half a turn from point
// 0) in CalculerMaillage belong to this value: a change here needs both of them changed too.
constexpr int kPointsSection = 37;  // the last repeats the first

}  // namespace

t_pSupportTriangu::t_pSupportTriangu(const t_pSupportTriangu& p_pElt) : t_pElt(p_pElt), cotes(p_pElt.cotes) {}

void t_pSupportTriangu::copie(const t_pElt& p_pElt) {
  if (&p_pElt == this) return;
  t_pElt::copie(p_pElt);
  // A record of another kind hands over its t_pElt part alone; the dimensions here then keep their
  // values.
  if (const auto* r = dynamic_cast<const t_pSupportTriangu*>(&p_pElt)) cotes = r->cotes;
}

std::unique_ptr<t_pElt> t_pSupportTriangu::get_copy() const { return std::make_unique<t_pSupportTriangu>(*this); }

std::int64_t t_pSupportTriangu::borneMaillage() const { return cotes.MatPresent ? maillageSupportTrianguMax() : 0; }

// The rings and the foot line's two nodes; two facets a segment between
// neighbouring lines along the mast.
std::int64_t maillageSupportTrianguMax() {
  // 30 × 37 = 1110 ring nodes, 2 for the foot line and 2 × 36 × 29 = 2088 facets: 3200 in all.
  return kStations * kPointsSection + 2 + 2 * (kPointsSection - 1) * (kStations - 1);
}

void t_pSupportTriangu::DES_InitFromLigneDescription(std::string& p_ligne) {
  sauterParenthese(p_ligne);
  // Each read takes the next value of the line, so the order of these statements is the file
  // format and must stay that of Ecrire_DansStringList.
  cotes.quete = lireReelApresEgal(p_ligne, 0.0f);
  cotes.J = lireReelApresEgal(p_ligne, 0.0f);
  cotes.BAS = lireReelApresEgal(p_ligne, 0.0f);
  cotes.MatPresent = lireEntierApresEgal(p_ligne) == 1;
  cotes.diamBasMat = lireReelApresEgal(p_ligne, 0.0f);
  cotes.diamHautMat = lireReelApresEgal(p_ligne, 0.0f);
  cotes.P = lireReelApresEgal(p_ligne, 0.0f);
  cotes.vaCintreMat = lireReelApresEgal(p_ligne, 0.0f);
  cotes.poCintreMat = lireReelApresEgal(p_ligne, 0.0f);
}

t_SupportTriangu::t_SupportTriangu(std::unique_ptr<t_pSupportTriangu> p_pSupportTriangu)
    : t_elementAvecRecord(std::move(p_pSupportTriangu)) {
  ReInitFromParams(true);
  f_centre_local = {};
  f_rayon_Englobant = 0;
}

std::unique_ptr<t_element3D> t_SupportTriangu::get_copy() const { return std::make_unique<t_SupportTriangu>(*this); }

void t_SupportTriangu::Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& /*p_destPath*/) {
  const t_cotesSupportTriangu& c = record().cotes;
  p_StringList.emplace_back("[GEOCOMBINATION");
  t_3dFilaire::Ecrire_DansStringList(p_StringList, "");
  lignesPlacement(record(), p_StringList);
  p_StringList.push_back("description=(" + reelVersChaine(c.quete) + "," + reelVersChaine(c.J) + "," +
                         reelVersChaine(c.BAS) + "," + (c.MatPresent ? "1" : "0") + "," + reelVersChaine(c.diamBasMat) +
                         "," + reelVersChaine(c.diamHautMat) + "," + reelVersChaine(c.P) + "," +
                         reelVersChaine(c.vaCintreMat) + "," + reelVersChaine(c.poCintreMat) + ")");
  p_StringList.emplace_back("]");
}

void t_SupportTriangu::Scale(float p_facteur, t_element3D* p_elemPosFixe) {
  t_3dFilaire::Scale(p_facteur, p_elemPosFixe);
  t_cotesSupportTriangu& c = record().cotes;
  // The rake is an angle and the two bend values are ratios, so they stay out of the scaling.
  c.J *= p_facteur;
  c.BAS *= p_facteur;
  c.diamBasMat *= p_facteur;
  c.diamHautMat *= p_facteur;
  c.P *= p_facteur;
  if (p_elemPosFixe != this) record().posi = multScalaire3d(record().posi, p_facteur);
  ReInitFromParams(true);
  invalider();
}

void t_SupportTriangu::CalculerMaillage() {
  invalider();
  ViderAncragesInduits();
  f_polygoneAvantMat.vider();
  f_polygoneAvantMatProlongeEnHaut.vider();
  f_polygoneArriereMat.vider();
  const t_cotesSupportTriangu& c = record().cotes;
  AjouterAncrageInduit("GenoaTack", {0, 0, 0}, {0, 0, 0});
  // The foot anchors are set straight on the deck line, without the rake; with J = 1.7 and a foot
  // diameter of 0.1 the front one is at x = -1.65 and the back one at -1.75.
  AjouterAncrageInduit("MastFoot", {-c.J, 0, 0}, {0, 0, 0});
  AjouterAncrageInduit("MastFootFront", {-c.J + c.diamBasMat / 2, 0, 0}, {0, 0, 0});
  AjouterAncrageInduit("MastFootBack", {-c.J - c.diamBasMat / 2, 0, 0}, {0, 0, 0});

  const float L = c.P + c.BAS;
  t_courbe_parabolik axe({0, 0, 0}, {0, L, 0}, {L, 0, 0});
  axe.set_vapo(c.vaCintreMat, c.poCintreMat);
  // Rake about z through the tack, then back to the mast.
  const t_mat44 T = produitMat44(matriceTranslation({-c.J, 0, 0}), matriceRotationAxe({0, 0, 1}, c.quete));

  // Kept before the rake and filled even without a mesh, since the outlines are taken from it.
  std::vector<t_vect3> sections;
  sections.reserve(static_cast<std::size_t>(kStations * kPointsSection));
  const float rb = c.diamBasMat / 2;
  const float rt = c.diamHautMat / 2;
  for (int e = 0; e < kStations; ++e) {
    const float t = static_cast<float>(e) / (kStations - 1);
    const t_vect3 C = axe.Point_a(t);
    // The axis direction comes from a short step backwards, so the first station samples the curve
    // at t = -0.001, just before its start.
    const t_vect3 q = difference3d(C, axe.Point_a(t - 0.001f));
    // With vectdir along +x and the axis going up, e1 points to +z and e2 to +x. Angle 0 is
    // therefore the front of the mast and half a turn its back.
    const t_vect3 e1 = unitaire(produitVectoriel3d(axe.vectdir(), q));
    const t_vect3 e2 = unitaire(produitVectoriel3d(q, e1));
    const float r = rb + (rt - rb) * t;
    for (int l = 0; l < kPointsSection; ++l) {
      const double theta = l * 2 * kPiDouble / 36;
      const float a = static_cast<float>(std::cos(theta));
      const float b = static_cast<float>(std::sin(theta));
      sections.push_back(somme3d(C, multScalaire3d(somme3d(multScalaire3d(e2, a), multScalaire3d(e1, b)), r)));
    }
    const t_vect3& avant = sections[static_cast<std::size_t>(e * kPointsSection)];
    const t_vect3& arriere = sections[static_cast<std::size_t>(e * kPointsSection + 18)];
    f_polygoneAvantMat.Ajouter(vect3VersVect2(transformerPoint3d(T, {avant.x, avant.y, 0})));
    f_polygoneArriereMat.Ajouter(vect3VersVect2(transformerPoint3d(T, {arriere.x, arriere.y, 0})));
  }
  // The last points belong to the top station and are already raked, so the head anchors follow
  // the rake and the bend.
  const t_vect2 hautAvant = f_polygoneAvantMat.dernier();
  const t_vect2 hautArriere = f_polygoneArriereMat.dernier();
  const t_vect2 haut = milieu2d(hautAvant, hautArriere);
  AjouterAncrageInduit("MastHead", {haut.x, haut.y, 0}, {0, 0, 0});
  AjouterAncrageInduit("MastHeadFront", {hautAvant.x, hautAvant.y, 0}, {0, 0, 0});
  AjouterAncrageInduit("MastHeadBack", {hautArriere.x, hautArriere.y, 0}, {0, 0, 0});

  if (c.MatPresent) {
    for (int e = 0; e < kStations; ++e) {
      std::vector<std::int32_t> anneau;
      for (int l = 0; l < kPointsSection; ++l) {
        // Point l of ring e becomes node e × 37 + l. The polylines below count on this, so no
        // other node may be allocated before the rings.
        Allouer_Noeud(sections[static_cast<std::size_t>(e * kPointsSection + l)]);
        anneau.push_back(e * kPointsSection + l);
      }
      Allouer_maille(anneau);
    }
    for (int l = 0; l < kPointsSection; ++l) {
      std::vector<std::int32_t> ligne;
      for (int e = 0; e < kStations; ++e) ligne.push_back(e * kPointsSection + l);
      const int m = Allouer_maille(ligne);
      // Line m joins the one allocated just before it, so nothing may be allocated between two of
      // them. Point 36 lies on point 0, which closes the tube without a special case.
      if (l >= 1) faireFacettes_entreMailles(m - 1, m);
    }
    // Done before the deck line's nodes are added, which keeps that line level and unraked.
    for (int i = 0; i < f_Noeuds.Count(); ++i) f_Noeuds.SET_element(i, transformerPoint3d(T, f_Noeuds[i]));
    const std::int32_t k = f_Noeuds.Count();
    Allouer_Noeud({0, 0, 0});
    Allouer_Noeud({-2 * c.J, 0, 0});
    Allouer_maille({k, k + 1});
  }
  f_maillage_Ok = true;
}

t_polygone_2d t_SupportTriangu::get_polygoneAvantMat() {
  CalculerMaillage();
  return f_polygoneAvantMat;
}

t_polygone_2d t_SupportTriangu::get_polygoneArriereMat() {
  CalculerMaillage();
  return f_polygoneArriereMat;
}

t_polygone_2d t_SupportTriangu::get_polygoneAvantMatProlongeEnHaut() {
  CalculerMaillage();
  return f_polygoneAvantMatProlongeEnHaut;
}
