// The mast in the structural model: nodes along its bent axis, a section
// and a beam per interval, its attachment to the computed rig, relative
// points for its anchors and an optional track for sliders.
#include "rig/mast/Unit_Mat.h"

#include "rig/mast/kv_ajoutCST.h"
#include "geometry/vectors/VectorMath.h"
#include "rig/mast/Unit_RepereMat.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/Vect2d3d.h"
#include "scene/elements/UnitCSTFile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A node's tangent is the difference of two curve points this far apart in the curve parameter,
// not in height.
constexpr float kPasTangentes = 0.001f;         // parameter step of the tangents
// Index 0 of an outline serves as its front and kIndiceArriere as its back, so changing this count
// means changing that index too.
constexpr int kPointsContour = 39;     // outline points of a section
constexpr std::size_t kIndiceArriere = 19;  // the back of an outline, half of 38
constexpr float kFusion = 0.01f;       // nearer heights make one node

// Turns a direction by the matrix: subtracting the image of the origin cancels the translation,
// which must move points but not directions.
t_vect3 vecteurPlace(const t_mat44& M, const t_vect3& v) {
  return transformerPoint3d(M, v) - transformerPoint3d(M, {0, 0, 0});
}

// What the chain needs at one node height.
struct t_noeudMat {
  // The height stays in the mast's own section coordinates, while the centre, axes and face points
  // are moved to placed coordinates before the node is stored.
  float h = 0;
  t_vect3 C, T, N1, N2;
  std::vector<t_vect2> contour;
  t_vect2 taille;
  t_sectionProperties proprietes;
  t_vect3 avant, arriere;
};

}  // namespace

// Sorts the heights, drops near duplicates, then splits the gaps that are too long. The lowest and
// highest heights survive the merge, so the mast keeps its full length. With fewer than two
// heights there is nothing to split and the list comes back as it is.
std::vector<float> HauteursNoeudsCST(std::vector<float> p_hauteurs, bool p_modelePoutres) {
  std::vector<float>& h = p_hauteurs;
  std::sort(h.begin(), h.end());
  for (std::size_t i = 0; i + 2 < h.size();) {
    // After an erase the index stays put, so the next height is compared with the one that was
    // kept and a run of close heights cannot creep upward.
    if (h[i + 1] - h[i] < kFusion) h.erase(h.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    else ++i;
  }
  if (h.size() < 2) return h;
  // The longest gap allowed is a tenth of the span for beams and a sixth otherwise.
  const double d = (static_cast<double>(h.back()) - h.front()) / (p_modelePoutres ? 10.0 : 6.0);
  // Written as a negated test so that a NaN span leaves here as well as a zero one, before the
  // division by d.
  if (!(d > 0)) return h;
  std::vector<float> resultat{h.front()};
  for (std::size_t i = 1; i < h.size(); ++i) {
    const double ecart = static_cast<double>(h[i]) - h[i - 1];
    if (ecart > d) {
      const double parts = ecart / d;
      // A quotient that is whole but for rounding takes no extra part.
      int k = std::max(1, static_cast<int>(std::nearbyint(parts)));
      // Rounds up unless the quotient is whole within a millionth. With d = 2, a gap of 5 gives
      // 2.5, which rounds to 2 and is raised to 3 parts; a gap of 6 that yields 3.0000001 stays at
      // 3.
      if (k < parts * (1 - 1e-6)) ++k;
      // Inner heights are counted from the lower end in double precision, so errors do not add up,
      // and the upper end is then pushed unchanged.
      for (int j = 1; j < k; ++j) resultat.push_back(static_cast<float>(h[i - 1] + ecart * j / k));
    }
    resultat.push_back(h[i]);
  }
  return resultat;
}

float InterpolerDimensionsSection(float p_a, float p_ta, float p_b, float p_tb, float p_t) {
  // Two sections at one height: the lower section stands for both.
  if (p_tb == p_ta) return p_a;
  // Linear in the curve parameter: 2 at parameter 0 and 1 at parameter 1 give 1.75 at 0.25.
  return p_a + (p_b - p_a) * (p_t - p_ta) / (p_tb - p_ta);
}

// Between the two heights, both end sections are scaled to the wanted size and the results
// averaged. At or beyond an end, that end's values are taken whole, I12 included.
t_sectionProperties InterpolerProprietesSection(const t_sectionProperties& p_A, const t_sectionProperties& p_B,
                                                const t_vect2& p_S, const t_vect2& p_SA, const t_vect2& p_SB,
                                                float p_h) {
  t_sectionProperties r;
  if (p_h >= p_B.Height) r = p_B;
  else if (p_h <= p_A.Height) r = p_A;
  else {
    // Area scales with x times y, I1 with x cubed times y, I2 with x times y cubed, J with both
    // squared. With equal y, an I1 of 8 at x = 2 and of 1 at x = 1 both become 3.375 at x = 1.5,
    // and so does their average.
    const float ax = p_S.x / p_SA.x, ay = p_S.y / p_SA.y;
    const float bx = p_S.x / p_SB.x, by = p_S.y / p_SB.y;
    r.Area = (p_A.Area * ax * ay + p_B.Area * bx * by) / 2;
    r.I1 = (p_A.I1 * ax * ax * ax * ay + p_B.I1 * bx * bx * bx * by) / 2;
    r.I2 = (p_A.I2 * ax * ay * ay * ay + p_B.I2 * bx * by * by * by) / 2;
    r.J = (p_A.J * ax * ax * ay * ay + p_B.J * bx * bx * by * by) / 2;
    r.I12 = 0;
  }
  // The result carries the height asked for, which lets a node's properties serve later as an end
  // of another interpolation.
  r.Height = p_h;
  return r;
}

void t_Mat::CompleterListeElementCSTFile(const t_mat44& p_repere, t_suiviCST* p_suiviCST,
                                         t_elt3d_complexe* p_CurrentListeObj, bool p_forTrimmingPreProcess) {
  t_ElementRig::CompleterListeElementCSTFile(p_repere, p_suiviCST, p_CurrentListeObj, p_forTrimmingPreProcess);
  auto* liste = dynamic_cast<t_CST_listeObject*>(p_CurrentListeObj);
  t_pMat& r = *f_pMat;
  if (p_suiviCST == nullptr || liste == nullptr) return;
  // The two flags must differ: an excluded mast is written when the call is not for the trimming
  // pre-process, any other mast when it is. Each mast thus appears in one of the two passes.
  if (!f_aDessiner || p_forTrimmingPreProcess == r.f_ExcludedFromTrimmingPreProcess) return;
  if (r.f_sectionsTube.size() < 2) return;  // no interval to make a beam of
  get_Noeuds();  // connections, turn and anchors of a current build

  const bool poutres = p_suiviCST->mode == 1;
  // Two frames come back: points are placed with G, directions with B.
  const t_reperesCST reperes = reperesCST(*p_suiviCST, p_repere, f_position, f_positionnementGlobal);
  const t_mat44& B = reperes.element;
  const t_mat44& G = reperes.points;
  const std::string& id = f_identificateur;
  const auto& sections = r.f_sectionsTube;
  const float zmin = std::min_element(sections.begin(), sections.end(), [](auto& a, auto& b) { return a.z < b.z; })->z;
  const float zmax = std::max_element(sections.begin(), sections.end(), [](auto& a, auto& b) { return a.z < b.z; })->z;

  // Heights: sections, named points inside the span, connections.
  std::vector<float> hauteurs;
  for (const t_vect3& s : sections) hauteurs.push_back(s.z);
  // The bounds are strict because the end heights are already in the list as sections.
  auto dedans = [&](float z) { return z > zmin && z < zmax; };
  for (const t_vect3& p : r.listePoints) {
    if (dedans(p.z)) hauteurs.push_back(p.z);
  }
  // The mast is attached at its lowest section unless a specific lower connection lies inside the
  // span. The upper connection adds a node but does not move the attachment.
  float za = zmin;
  if (r.f_SpecificLowerConnection && dedans(r.f_LowerConnection.z)) {
    hauteurs.push_back(r.f_LowerConnection.z);
    za = r.f_LowerConnection.z;
  }
  if (r.f_SpecificUpperConnection && dedans(r.f_UpperConnection.z)) hauteurs.push_back(r.f_UpperConnection.z);
  hauteurs = HauteursNoeudsCST(std::move(hauteurs), poutres);

  const auto contours = CalculerSectionsTube(kPointsContour);
  const t_vect3 D = TournerVecteurZ(f_cintre->vectdir(), f_Orientation);
  // Heights are measured from the first section before being turned into a parameter of the bend.
  const float z0 = sections.front().z;
  auto courbe = [&](float t) { return RecalerPointMat(f_cintre->Point_a(t)); };

  std::vector<t_noeudMat> noeuds;
  int attache = 0;
  float meilleur = 1e10f;
  // Kept outside the loop: a node whose interval has no properties recorded reuses the last ones
  // read, or the defaults if there were none, with the heights of its own interval.
  t_sectionProperties propP, propQ;
  for (std::size_t c = 0; c < hauteurs.size(); ++c) {
    t_noeudMat n;
    n.h = hauteurs[c];
    // The attachment height may have been merged into a neighbour, so the nearest node is sought
    // rather than an equal one. On a tie the lower node wins.
    if (std::fabs(n.h - za) < meilleur) {
      meilleur = std::fabs(n.h - za);
      attache = static_cast<int>(c);
    }
    // Falls back to the last interval when none contains the height. A node on a shared section
    // takes the interval below it, whose upper end gives that section's values.
    std::size_t P = sections.size() - 2;
    for (std::size_t i = 0; i + 1 < sections.size(); ++i) {
      if (sections[i].z <= n.h && n.h <= sections[i + 1].z) {
        P = i;
        break;
      }
    }
    const std::size_t Q = P + 1;
    if (static_cast<int>(Q) < r.f_sectionsProperties.Count()) {
      propP = r.f_sectionsProperties.GetSectionProperties(static_cast<int>(P));
      propQ = r.f_sectionsProperties.GetSectionProperties(static_cast<int>(Q));
    }
    propP.Height = sections[P].z;
    propQ.Height = sections[Q].z;

    const float tP = ParametreCintreAHauteur(sections[P].z - z0);
    const float tQ = ParametreCintreAHauteur(sections[Q].z - z0);
    const float t = ParametreCintreAHauteur(n.h - z0);
    n.C = courbe(t);
    // The tangent looks backward along the curve, except near its start, where a step back would
    // make the parameter negative. Both forms point toward growing parameters.
    n.T = t - kPasTangentes < 0 ? unitaire(courbe(t + kPasTangentes) - n.C) : unitaire(n.C - courbe(t - kPasTangentes));
    // N2 is D with its part along the tangent removed, and N1 is square to both. For T = (0,0,1)
    // and D = (1,0,0), N1 is (0,1,0) and N2 is (1,0,0).
    n.N1 = unitaire(produitVectorielVecteurs3d(n.T, D));
    n.N2 = unitaire(produitVectorielVecteurs3d(n.N1, n.T));
    for (std::size_t k = 0; k < static_cast<std::size_t>(kPointsContour); ++k) {
      const t_vect2& a = contours[P][k];
      const t_vect2& b = contours[Q][k];
      n.contour.push_back({InterpolerDimensionsSection(a.x, tP, b.x, tQ, t), InterpolerDimensionsSection(a.y, tP, b.y, tQ, t)});
    }
    const t_vect2 SA{sections[P].x, sections[P].y};
    const t_vect2 SB{sections[Q].x, sections[Q].y};
    n.taille = {InterpolerDimensionsSection(SA.x, tP, SB.x, tQ, t), InterpolerDimensionsSection(SA.y, tP, SB.y, tQ, t)};
    n.proprietes = InterpolerProprietesSection(propP, propQ, n.taille, SA, SB, n.h);
    auto surFace = [&](const t_vect2& uw) { return n.C + (n.N2 * uw.x + n.N1 * uw.y); };
    // The face points use the centre and axes in the mast's own frame, so they must be computed
    // before the lines below overwrite these with placed values.
    n.avant = transformerPoint3d(G, surFace(n.contour[0]));
    n.arriere = transformerPoint3d(G, surFace(n.contour[kIndiceArriere]));
    n.C = transformerPoint3d(G, n.C);
    n.T = vecteurPlace(B, n.T);
    n.N1 = vecteurPlace(B, n.N1);
    n.N2 = vecteurPlace(B, n.N2);
    // A degenerate bend yields nothing finite: such a mast has no model.
    if (!fini(n.C) || !fini(n.N2)) return;
    noeuds.push_back(std::move(n));
  }
  const int nb = static_cast<int>(noeuds.size());

  t_ajoutCST ajout(*liste, id);
  ajout.vide();

  // The attachment: the reference point of the enclosing mast frame, as the
  // computed rig named it.
  t_CST_PTD* trouve = nullptr;
  // Climbs from the mast through its parents to the first enclosing mast frame. Without a scene, a
  // computed rig or such a frame, no point is found and the branches below create their own.
  if (auto* racine = dynamic_cast<t_elt3d_complexe*>(f_scene); racine && p_suiviCST->listeObjRig) {
    t_elt3d_complexe* groupe = racine->parent_element(this);
    while (groupe != nullptr && dynamic_cast<t_repere_mat*>(groupe) == nullptr) groupe = racine->parent_element(groupe);
    if (auto* repere = dynamic_cast<t_repere_mat*>(groupe)) {
      const t_pRepere_Mat& rr = repere->record();
      trouve = p_suiviCST->listeObjRig->RecherchePTDByIdent(NomPointCST(rr.f_RefPt1, rr.f_RefInternePt1), true, true);
    }
  }
  const bool attacheLibre = r.f_StructureAttachmentMode != 0;
  auto nomNoeud = [&](int i) {
    const std::string rang = entierVersChaine(i + 1) + "/" + entierVersChaine(nb);
    return i == attache ? "TubeAnchorage (Point " + rang + ")" : "TubePoint " + rang;
  };

  std::vector<t_element3D*> locale;  // node i at 2i, its rotation point at 2i + 1
  // With a deformation mode, nodes have points and rotations of their own and the beams can bend.
  // Otherwise all nodes are offsets from one base sharing one rotation, so the tube moves as a
  // rigid body.
  if (r.f_StructureDeformationMode != 0) {
    for (int i = 0; i < nb; ++i) {
      const t_vect3& C = noeuds[static_cast<std::size_t>(i)].C;
      if (i == attache && trouve) {
        t_element3D* base = trouve->lienP;
        t_CST_PTS* rot = attacheLibre ? ajout.point("", 1, {}, true) : trouve->lienPr;
        // The offset is taken from the base's absolute position, so the node stays at C although
        // it is stored relative to the rig.
        locale.push_back(ajout.relatif(nomNoeud(i), base, C - PositionAbsoluePointCST(base), rot));
        locale.push_back(rot);
        continue;
      }
      const bool libre = i != attache || attacheLibre;
      t_CST_PTS* p = ajout.point(nomNoeud(i), 0, C, libre);
      t_CST_PTS* rot = ajout.point("", 1, {}, libre);
      p->lienPAssoc = rot;
      locale.push_back(p);
      locale.push_back(rot);
    }
  } else {
    t_element3D* base = nullptr;
    t_CST_PTS* rot = nullptr;
    if (trouve) {
      // A free attachment hangs from the found point itself with a new rotation; a fixed one
      // shares that point's own base and rotation.
      base = attacheLibre ? static_cast<t_element3D*>(trouve) : trouve->lienP;
      rot = attacheLibre ? ajout.point("", 1, {}, true) : trouve->lienPr;
    } else {
      auto* p = ajout.point("TubeAnchorage", 0, {}, attacheLibre);
      rot = ajout.point("", 1, {}, attacheLibre);
      p->lienPAssoc = rot;
      base = p;
    }
    // Read once the base is chosen, since the offsets of all nodes are measured from it.
    const t_vect3 origine = PositionAbsoluePointCST(base);
    for (int i = 0; i < nb; ++i) {
      locale.push_back(ajout.relatif("TubePoint " + entierVersChaine(i + 1) + "/" + entierVersChaine(nb), base,
                                      noeuds[static_cast<std::size_t>(i)].C - origine, rot));
      // The shared rotation is pushed once per node to keep the 2i and 2i + 1 layout that the
      // beams index.
      locale.push_back(rot);
    }
  }

  if (f_ListeObjRigDeforme == nullptr) {
    ajout.rattacherAncrages(get_AncragesInduits(), get_NomAncragesInduits(), G, locale);
  }

  std::vector<t_CST_SCM*> scms;
  const t_CST_SCM defaut;
  for (int k = 0; k < nb; ++k) {
    const t_noeudMat& n = noeuds[static_cast<std::size_t>(k)];
    auto s = std::make_unique<t_CST_SCM>();
    s->source = id;
    const std::string hauteur = std::fabs(n.h) >= 100 ? formaterReelFixeSignificatif(n.h, 6, 3) : formaterReelFixe(n.h, 3);
    s->nom = AjouterCommentaireNomCST(id + "_" + entierVersChaine(k), hauteur);
    // The stiffnesses are the defaults of a new section times the mast's coefficient, rounded to
    // the nearest integer.
    auto arrondi = [&](std::int32_t v) { return static_cast<std::int32_t>(std::lround(v * r.f_StructureYoungCoeff)); };
    s->EIy = arrondi(defaut.EIy);
    s->EIz = arrondi(defaut.EIz);
    s->GJ = arrondi(defaut.GJ);
    for (const t_vect2& p : n.contour) s->liste.Ajouter(p);
    // The list takes ownership on the next line, so the plain pointer for the beams is taken
    // before the move.
    scms.push_back(s.get());
    liste->AjouterCST(std::move(s));
  }

  std::vector<t_element3D*> poutresCST;
  for (int k = 0; k + 1 < nb; ++k) {
    const t_noeudMat& a = noeuds[static_cast<std::size_t>(k)];
    const t_noeudMat& b = noeuds[static_cast<std::size_t>(k) + 1];
    const std::size_t i = 2 * static_cast<std::size_t>(k);
    // Beam k joins nodes k and k + 1: for k = 3 it reads entries 6 and 7 for its start, 8 and 9
    // for its end.
    t_CST_PRL* p = &ajout.poutre(id + "_" + entierVersChaine(k), a.C, b.C, a.N2, locale[i], locale[i + 1],
                                 locale[i + 2], locale[i + 3], scms[static_cast<std::size_t>(k)],
                                 scms[static_cast<std::size_t>(k) + 1]);
    if (poutres) {
      const float h = (a.h + b.h) / 2;
      const t_vect2 S{(a.taille.x + b.taille.x) / 2, (a.taille.y + b.taille.y) / 2};
      t_sectionProperties A = a.proprietes, Bp = b.proprietes;
      // The beam's values are those at mid-height for the mean size of its two nodes. This relies
      // on the node properties carrying their own node's height.
      const t_sectionProperties m = InterpolerProprietesSection(A, Bp, S, a.taille, b.taille, h);
      p->AverageSectionArea = m.Area;
      p->AverageSectionI1 = m.I1;
      p->AverageSectionI2 = m.I2;
      p->AverageSectionI12 = m.I12;
      p->AverageSectionJ = m.J;
      p->YoungModulusGPa = r.f_StructureYoungModulusGPa;
      p->ShearModulusGpa = r.f_StructureShearModulusGPa;
      p->PoissonRatio = r.f_StructurePoissonRatio;
      p->MassDensity = r.f_StructureMassDensity;
    }
    poutresCST.push_back(p);
  }
  ajout.vide();

  const std::int32_t piste = r.f_StructureTrackMode;
  if (piste <= 0) return;
  if (poutres) {
    if (piste > 2) return;  // no face line to follow
    auto segments = std::make_unique<t_CST_BLSEG>();
    segments->source = id;
    segments->nom = id;
    for (int i = 0; i < nb; ++i) {
      const t_noeudMat& n = noeuds[static_cast<std::size_t>(i)];
      // Mode 1 follows the front of the outline and mode 2 its back.
      const t_vect3& p = piste == 1 ? n.avant : n.arriere;
      segments->liste.push_back(
          ajout.relatifAuPlusProche(NomPointCST(id, "TrackPt_" + entierVersChaine(i + 1)), p, locale));
    }
    liste->AjouterCST(std::move(segments));
    return;
  }
  auto rail = std::make_unique<t_CST_RLS>();
  rail->source = id;
  rail->nom = id;
  // Mode 2 gets one more than kIndiceArriere; the other modes get 1, one more than the front's
  // index 0.
  rail->nSection = piste == 2 ? 20 : 1;
  rail->liste = poutresCST;
  liste->AjouterCST(std::move(rail));
}
