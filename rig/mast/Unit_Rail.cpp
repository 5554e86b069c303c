/*
 * Models a sliding track: groups of anchors spread along a point, a straight line or a parabola,
 * plus a traveller set at a distance along it. The parameter record is read from text lines, and
 * the track writes it back in the same field order. Building the mesh turns each group into a
 * path, marks, nodes and named anchors. Writing the structural model repeats the path and spacing
 * steps for the first group and takes the anchor names from the mesh, so both must produce the
 * points in the same order.
 */
#include "rig/mast/Unit_Rail.h"

#include "rig/mast/kv_ajoutCST.h"

#include "geometry/vectors/VectorMath.h"

#include "geometry/curves/kv_CourbeParabole.h"
#include "geometry/matrices/Transform44.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/Vect2d3d.h"
#include "scene/elements/UnitCSTFile.h"
#include "scene/objects/kv_objetsBase.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

float scalaire(const t_vect3& a, const t_vect3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Values that are not finite read as 0: no such position reaches the model.
float reelFini(t_ligneLue& p_groupe) {
  const float v = reelSuivant(p_groupe);
  return std::isfinite(v) ? v : 0.0f;
}
std::string triplet(const t_vect3& p) {
  return reelVersChaine(p.x) + "," + reelVersChaine(p.y) + "," + reelVersChaine(p.z);
}
// The mesh, its size bound and the model all pass their count through here, so they agree; a
// negative count means no points.
int compte(std::int32_t n) { return std::clamp<std::int32_t>(n, 0, kMaxAncragesRail); }

}  // namespace

// ---------------------------------------------------------------------------
// Record

t_pRail::t_pRail(const t_pRail& p_pElt) : t_pElt(p_pElt) { copie(p_pElt); }

void t_pRail::copie(const t_pElt& p_pElt) {
  if (&p_pElt == this) return;
  t_pElt::copie(p_pElt);
  // A record of another kind passes on its common part only, and the track fields here keep their
  // values.
  if (const auto* r = dynamic_cast<const t_pRail*>(&p_pElt)) {
    f_ExcludedFromTrimmingPreProcess = r->f_ExcludedFromTrimmingPreProcess;
    diago = r->diago;
    listeParamsAncragesInduits = r->listeParamsAncragesInduits;
  }
}

std::unique_ptr<t_pElt> t_pRail::get_copy() const { return std::make_unique<t_pRail>(*this); }

void t_pRail::DES_InitFromLigneDescription(std::string& p_ligne) {
  sauterParenthese(p_ligne);
  // Anything but a plain 1 as the first token reads as not excluded.
  f_ExcludedFromTrimmingPreProcess = trimmer(extraireJeton(p_ligne)) == "1";
}

bool t_pRail::LireParamValueFromLigneFichierDES(t_parametre p_param, std::string& p_ligne, bool& p_suiteSaisie) {
  // The base record gets the first try; the keys below are those it did not take.
  if (t_pElt::LireParamValueFromLigneFichierDES(p_param, p_ligne, p_suiteSaisie)) return true;
  switch (p_param) {
    // Both keys set the same field, so the later line in the text wins.
    case t_parametre::pa_Longueur:
    case t_parametre::pa_tailleancragesinduits:
      diago = lireReelApresEgal(p_ligne, 0.0f);
      return true;
    case t_parametre::pa_ancragesinduits:
      // Runs on one group at a time, reading name, mode, count, the two ends and, if present, the
      // intermediate point and traveller distance. This order must match Ecrire_DansStringList.
      lireGroupesParentheses(p_ligne, p_suiteSaisie, [&](t_ligneLue& groupe) {
        t_param_ancrage_induit p;
        p.nom = majusculesAscii(trimmer(extraireJeton(groupe)));
        // A mode written as a real beyond the integers cannot be converted as it stands.
        p.modeAncrageInduit = static_cast<std::int32_t>(std::clamp(reelFini(groupe), -2e9f, 2e9f));
        const float nb = reelFini(groupe);
        // The value is brought within range before the integer conversion, which would be
        // undefined for a huge float. A count of 12.7 becomes 12, and 3e9 is handed on as
        // 2000000000 to be bounded.
        p.nb = nb <= -2e9f ? 0
                           : static_cast<std::int32_t>(compteBorneDES(
                                 nb < 2e9f ? static_cast<std::int64_t>(nb) : std::int64_t{2000000000},
                                 kMaxAncragesRail, "rail anchors"));
        // Braces evaluate their items from left to right, so x, y and z are read in the order
        // written. Function arguments in parentheses would not guarantee that.
        p.PtRail1 = {reelFini(groupe), reelFini(groupe), reelFini(groupe)};
        p.PtRail2 = {reelFini(groupe), reelFini(groupe), reelFini(groupe)};
        // A group may end after its second point; the intermediate point and the traveller then
        // keep their defaults.
        if (resteValeur(groupe)) {
          p.PtRailInter = {reelFini(groupe), reelFini(groupe), reelFini(groupe)};
          p.TravelerPosition = reelFini(groupe);
        }
        listeParamsAncragesInduits.mettre_param(-1, p);
      });
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Track

t_Rail::t_Rail(std::unique_ptr<t_pRail> p_pRail) : f_pRail(std::move(p_pRail)) {
  // Tests the member, because the parameter has already been moved from.
  if (!f_pRail) throw std::invalid_argument("A track needs its parameter record");
  f_genre = "RAIL";
  f_centre_local = {};
  f_rayon_Englobant = 0.0f;
  // Comes last, once the record is known to exist and the fields above are set.
  ReInitFromParams(false);
}

// The record is cloned, not shared, so scaling or editing one track leaves its copy alone.
t_Rail::t_Rail(const t_Rail& p_elt) : t_ElementRig(p_elt), f_pRail(std::make_unique<t_pRail>(*p_elt.f_pRail)) {}

void t_Rail::copie(const t_element3D& p_elt) {
  if (&p_elt == this) return;
  t_ElementRig::copie(p_elt);
  if (const auto* r = dynamic_cast<const t_Rail*>(&p_elt)) f_pRail = std::make_unique<t_pRail>(*r->f_pRail);
}

std::unique_ptr<t_element3D> t_Rail::get_copy() const { return std::make_unique<t_Rail>(*this); }

void t_Rail::Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) {
  const t_pRail& r = *f_pRail;
  p_StringList.emplace_back("[RAIL");
  t_element3D::Ecrire_DansStringList(p_StringList, p_destPath);
  lignesPlacement(r, p_StringList);
  p_StringList.push_back("longueur=" + reelVersChaine(r.diago));
  const auto& l = r.listeParamsAncragesInduits;
  if (l.Count() > 0) {
    std::string s = "ancragesinduits=";
    // Writes all fields of a group, even those that reading treats as optional, so the traveller's
    // position in the group stays fixed.
    for (int i = 0; i < l.Count(); ++i) {
      const t_param_ancrage_induit p = l.lire_param(i);
      s += "(" + p.nom + "," + entierVersChaine(p.modeAncrageInduit) + "," + entierVersChaine(p.nb) + "," +
           triplet(p.PtRail1) + "," + triplet(p.PtRail2) + "," + triplet(p.PtRailInter) + "," +
           reelVersChaine(p.TravelerPosition) + ")";
    }
    p_StringList.push_back(s);
    // Same form as DES_InitFromLigneDescription reads. It goes out only along with anchors, and a
    // track without anchors adds nothing of its own to the model either.
    p_StringList.push_back(std::string("description=(") + (r.f_ExcludedFromTrimmingPreProcess ? "1" : "0") + ")");
  }
  p_StringList.emplace_back("]");
}

void t_Rail::Scale(float p_facteur, t_element3D* p_elemPosFixe) {
  t_ElementRig::Scale(p_facteur, p_elemPosFixe);
  t_pRail& r = *f_pRail;
  r.diago *= p_facteur;
  for (int i = 0; i < r.listeParamsAncragesInduits.Count(); ++i) {
    t_param_ancrage_induit p = r.listeParamsAncragesInduits.lire_param(i);
    // Lengths and positions scale, the traveller's distance among them; mode and count do not. The
    // group is a local copy and must be put back into the list.
    p.PtRail1 = p.PtRail1 * p_facteur;
    p.PtRail2 = p.PtRail2 * p_facteur;
    p.PtRailInter = p.PtRailInter * p_facteur;
    p.TravelerPosition *= p_facteur;
    r.listeParamsAncragesInduits.mettre_param(i, p);
  }
  // The element that is to stay fixed grows in place, so its position is not scaled.
  if (p_elemPosFixe != this) r.posi = r.posi * p_facteur;
  ReInitFromParams(false);
}

// Mode 0 gives a single point and mode 1 a straight line. Other modes give a parabola shaped by
// the intermediate point, or a straight line if that point lies on the chord or the ends coincide.
t_polygone_3d t_Rail::CalculerPolygoneRail(const t_param_ancrage_induit& p) {
  t_polygone_3d chemin;
  if (p.modeAncrageInduit == 0) {
    chemin.ajouter(p.PtRail1);
    return chemin;
  }
  const t_vect3 c = p.PtRail2 - p.PtRail1;
  const float L = normeVecteur3d(c);
  const t_vect3 w = p.PtRailInter - p.PtRail1;
  // This double product is the part of w square to the chord, times the chord length squared. It
  // vanishes when the intermediate point is on the line through the ends.
  const t_vect3 n = produitVectorielVecteurs3d(produitVectorielVecteurs3d(c, w), c);
  const bool bombe = p.modeAncrageInduit != 1 && normeVecteur3d(n) > 1e-10f && L > 1e-10f;
  // Points far beyond any rig overflow the products: such a path runs
  // straight rather than bend through infinities.
  const t_vect3 nn = bombe ? unitaire(n) : t_vect3{};
  if (!bombe || !fini(nn * L)) {
    chemin.ajouter(p.PtRail1);
    chemin.ajouter(p.PtRail2);
    return chemin;
  }
  t_courbe_parabolik courbe(p.PtRail1, p.PtRail2, nn * L);
  // The control point is given in fractions of the chord length. For ends (0,0,0) and (4,0,0) and
  // an intermediate point (1,0,1), the normal is (0,0,1) and the control point is {0.25, 0.25}.
  // The position along the chord is held between the two ends.
  const float po = std::clamp(scalaire(unitaire(c), w) / L, 0.0f, 1.0f);
  courbe.Depl_PointControle_adim(1, {po, scalaire(nn, w) / L});
  const t_polygone_3d& poly = courbe.GetPolygone3d();
  // The polygon belongs to the local curve, so its points are copied out before the curve goes
  // away.
  for (int i = 0; i < poly.Count(); ++i) chemin.ajouter(poly[i]);
  return chemin;
}

// Walks the segments, adding lengths until the distance falls inside one. Outside the path it
// either stops at the nearer end or runs on along the end segment. An empty path gives the origin
// and a single point gives itself.
t_vect3 t_Rail::PointADistance(const t_polygone_3d& p_chemin, float p_d, bool p_extrapoler) {
  const int n = p_chemin.Count();
  if (n == 0) return {};
  if (n == 1) return p_chemin[0];
  if (p_d < 0) {
    if (!p_extrapoler) return p_chemin[0];
    return p_chemin[0] + unitaire(p_chemin[1] - p_chemin[0]) * p_d;
  }
  float somme = 0;
  for (int i = 1; i < n; ++i) {
    const float l = normeVecteur3d(p_chemin[i] - p_chemin[i - 1]);
    // On points at x = 0, 3 and 5, a distance of 4 passes the first segment and lands halfway
    // along the second, at x = 4. Segments of zero length are skipped, which avoids a division by
    // zero.
    if (somme + l >= p_d && l > 0) return p_chemin[i - 1] + (p_chemin[i] - p_chemin[i - 1]) * ((p_d - somme) / l);
    somme += l;
  }
  if (!p_extrapoler) return p_chemin[n - 1];
  return p_chemin[n - 1] + unitaire(p_chemin[n - 1] - p_chemin[n - 2]) * (p_d - somme);
}

// Spaces the points evenly by developed length, both ends included: a length of 6 with 4 points
// gives 0, 2, 4 and 6. One point goes to the start, and a count of zero gives an empty list.
std::vector<t_vect3> t_Rail::ReechantillonnerChemin(const t_polygone_3d& p_chemin, int p_k) {
  std::vector<t_vect3> points;
  const float D = p_chemin.Count() > 1 ? p_chemin.longueur_dev() : 0.0f;
  for (int i = 0; i < p_k; ++i) {
    const float d = p_k < 2 ? 0.0f : D * static_cast<float>(i) / static_cast<float>(p_k - 1);
    // Rounding could push the last distance just past the end, hence the minimum.
    points.push_back(PointADistance(p_chemin, std::min(d, D), false));
  }
  return points;
}

void t_Rail::AjouterAncragesChemin(const t_polygone_3d& p_chemin, int p_k, const std::string& p_nom,
                                   float p_traveler) {
  const float diago = f_pRail->diago;
  const auto points = ReechantillonnerChemin(p_chemin, p_k);
  // The anchors share the name they are numbered after.
  const auto tronc = std::make_shared<const std::string>(p_nom);
  for (std::size_t i = 0; i < points.size(); ++i) {
    AjouterMaillageAncrage(points[i], diago);
    AjouterAncrageInduitAuTronc(tronc, entierVersChaine(static_cast<std::int32_t>(i)), points[i], {});
  }
  // A second loop, so that the path nodes follow one another in the node list. Mixed with the
  // anchor marks, the link from the previous index to the last would join the wrong nodes.
  for (std::size_t i = 0; i < points.size(); ++i) {
    Allouer_Noeud(points[i]);
    const std::int32_t dernier = f_Noeuds.Count() - 1;
    if (i > 0) Allouer_maille({dernier - 1, dernier});
  }
  // Here the traveller may run beyond either end of the path, unlike in the model, where it is
  // held on the track. Its anchor comes after the numbered ones of its group.
  const t_vect3 t = PointADistance(p_chemin, p_traveler, true);
  AjouterMaillageAncrage(t, 2 * diago);
  AjouterAncrageInduitAuTronc(tronc, "_Traveler", t, {});
}

// A mark at each anchor, the traveller's too, and a node at each point
// spread along a path.
std::int64_t t_pRail::borneMaillage() const {
  std::int64_t n = 0;
  for (int i = 0; i < listeParamsAncragesInduits.Count(); ++i) {
    const t_param_ancrage_induit p = listeParamsAncragesInduits.lire_param(i);
    // Mode 0 meshes one mark and no path. For a path with 5 points the bound is 6 marks plus 5
    // nodes, the sixth mark being the traveller's.
    const std::int64_t points = p.modeAncrageInduit == 0 ? 0 : compte(p.nb);
    n += points * (kTailleMarqueAncrage + 1) + kTailleMarqueAncrage;
  }
  return n;
}

void t_Rail::CalculerMaillage() {
  invalider();
  // Old anchors are cleared first, otherwise a rebuild would add a second set beside them.
  ViderAncragesInduits();
  const t_pRail& r = *f_pRail;
  for (int i = 0; i < r.listeParamsAncragesInduits.Count(); ++i) {
    const t_param_ancrage_induit p = r.listeParamsAncragesInduits.lire_param(i);
    // A group with a blank name takes the track's own identifier.
    const std::string nom = trimmer(p.nom).empty() ? f_identificateur : p.nom;
    if (p.modeAncrageInduit == 0) {
      AjouterMaillageAncrage(p.PtRail1, r.diago);
      AjouterAncrageInduit(nom, p.PtRail1, {});
    } else {
      AjouterAncragesChemin(CalculerPolygoneRail(p), compte(p.nb), nom, p.TravelerPosition);
    }
  }
  f_maillage_Ok = true;
}

void t_Rail::CompleterListeElementCSTFile(const t_mat44& p_repere, t_suiviCST* p_suiviCST,
                                          t_elt3d_complexe* p_CurrentListeObj, bool p_forTrimmingPreProcess) {
  t_ElementRig::CompleterListeElementCSTFile(p_repere, p_suiviCST, p_CurrentListeObj, p_forTrimmingPreProcess);
  auto* liste = dynamic_cast<t_CST_listeObject*>(p_CurrentListeObj);
  const t_pRail& r = *f_pRail;
  if (p_suiviCST == nullptr || liste == nullptr || r.listeParamsAncragesInduits.Count() == 0) return;
  // As for the mast, the two flags must differ, so a given track is written in one of the two
  // passes.
  if (!f_aDessiner || p_forTrimmingPreProcess == r.f_ExcludedFromTrimmingPreProcess) return;
  const auto& noms = get_NomAncragesInduits();  // the mesh built first

  const t_reperesCST reperes = reperesCST(*p_suiviCST, p_repere, f_position, f_positionnementGlobal);
  const t_mat44& G = reperes.points;
  const std::string& id = f_identificateur;
  // The steps below use the first anchor group alone; its points also come first among the mesh's
  // anchor names, which is why index i fits both lists.
  const t_param_ancrage_induit p = r.listeParamsAncragesInduits.lire_param(0);
  const t_polygone_3d chemin = CalculerPolygoneRail(p);
  const float D = chemin.Count() > 1 ? chemin.longueur_dev() : 0.0f;
  std::vector<t_vect3> points = ReechantillonnerChemin(chemin, compte(p.nb));
  // Points are spaced in the track's own frame and placed afterwards, so distances such as the
  // traveller's are in local lengths.
  for (t_vect3& q : points) q = transformerPoint3d(G, q);
  const t_vect3 S = transformerPoint3d(G, p.PtRail1);
  const t_vect3 E = transformerPoint3d(G, p.PtRail2);
  // Held between 0.001 and the path length: on a length of 5, a distance of -1 becomes 0.001 and 8
  // becomes 5. The length wins if it is below 0.001.
  const t_vect3 traveler =
      transformerPoint3d(G, PointADistance(chemin, std::min(std::max(p.TravelerPosition, 0.001f), D), false));

  t_ajoutCST ajout(*liste, id);

  const std::string nomDepart = NomPointCST(id, "TrackStart");
  t_CST_PTS* depart = ajout.point(nomDepart, 0, S, false);
  t_CST_PTS* rot = ajout.point(nomDepart, 1, {}, false);
  depart->lienPAssoc = rot;
  // The end and the anchors are offsets from the start under one shared rotation, so the track
  // keeps its shape.
  ajout.relatif(NomPointCST(id, "TrackEnd"), depart, E - S, rot);
  std::vector<t_element3D*> locale;
  std::vector<t_element3D*> relatifs;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const std::string nom = i < noms.size() ? noms[i] : entierVersChaine(static_cast<std::int32_t>(i));
    t_CST_PTD* q = ajout.relatif(NomPointCST(id, nom), depart, points[i] - S, rot);
    relatifs.push_back(q);
    // Same layout as for the mast: point j at 2j and its rotation at 2j + 1, here the shared one.
    locale.push_back(q);
    locale.push_back(rot);
  }
  // The traveller is a point of its own instead of an offset from the start, but it shares the
  // track's rotation.
  t_CST_PTS* chariot = ajout.point(NomPointCST(id, noms.empty() ? std::string() : noms.back()), 0, traveler, false);
  chariot->lienPAssoc = rot;

  // Frames at the points; a path along z takes x as its cross direction.
  auto repere = [](const t_vect3& T, const t_vect3& ref, t_vect3& N1, t_vect3& N2) {
    // N2 ends up as the reference with its part along T removed. For T = (0,0,1) and the z
    // reference the first product is zero, so x steps in and gives N1 = (0,1,0) and N2 = (1,0,0).
    N1 = produitVectorielVecteurs3d(T, ref);
    if (normeVecteur3d(N1) <= 1e-6f) N1 = produitVectorielVecteurs3d(T, t_vect3{1, 0, 0});
    N1 = unitaire(N1);
    N2 = unitaire(produitVectorielVecteurs3d(N1, T));
  };
  std::vector<t_vect3> N2s;
  for (std::size_t j = 0; j < points.size(); ++j) {
    t_vect3 T;
    // The first point looks ahead and the others look back. A single point has no direction, but
    // it has no beam to orient either.
    if (points.size() > 1) T = unitaire(j == 0 ? points[1] - points[0] : points[j] - points[j - 1]);
    t_vect3 N1, N2;
    repere(T, {0, 0, 1}, N1, N2);
    N2s.push_back(N2);
  }
  std::vector<t_CST_SCM*> sections;
  for (std::size_t j = 0; j < points.size(); ++j) {
    auto s = std::make_unique<t_CST_SCM>();
    s->source = id;
    s->nom = id + "_" + entierVersChaine(static_cast<std::int32_t>(j));
    s->EIy = s->EIz = s->GJ = 10000;
    s->liste.Ajouter(t_vect2{-0.01f, 0});
    s->liste.Ajouter(t_vect2{0.01f, 0});
    sections.push_back(s.get());
    liste->AjouterCST(std::move(s));
  }
  std::vector<t_element3D*> poutres;
  for (std::size_t j = 0; j + 1 < points.size(); ++j) {
    const t_vect3 T = unitaire(points[j + 1] - points[j]);
    t_vect3 N1, N2;
    // The beam uses its own direction with the N2 of its first point as reference, so the roll is
    // carried over from that point.
    repere(T, N2s[j], N1, N2);
    auto b = std::make_unique<t_CST_PRL>();
    b->source = id;
    b->nom = id + "_" + entierVersChaine(static_cast<std::int32_t>(j));
    // The natural length is the distance between the placed ends, so the beam starts unstretched.
    b->longueurNaturelle = normeVecteur3d(points[j + 1] - points[j]);
    const auto q = quaternionDepuisRepere(T, N2, N1);
    // The scalar part comes first in q and is stored last. A frame that gives no finite value
    // falls back to no rotation.
    b->quaternion = std::isfinite(q[0]) ? t_vect4{q[1], q[2], q[3], q[0]} : t_vect4{0, 0, 0, 1};
    b->lienP1 = locale[2 * j];
    b->lienPR1 = rot;
    b->lienP2 = locale[2 * j + 2];
    b->lienPR2 = rot;
    b->lienSec1 = sections[j];
    b->lienSec2 = sections[j + 1];
    poutres.push_back(b.get());
    liste->AjouterCST(std::move(b));
  }
  auto vide = std::make_unique<t_CST_NUL>();
  vide->source = id;
  liste->AjouterCST(std::move(vide));

  auto glisseur = std::make_unique<t_CST_GLD>();
  glisseur->source = id;
  glisseur->nom = id;
  glisseur->liste.push_back(chariot);
  // In mode 1 the slider's path is written as segments through the relative points; otherwise as a
  // rail over the beams, which the slider links to.
  if (p_suiviCST->mode == 1) {
    auto segments = std::make_unique<t_CST_BLSEG>();
    segments->source = id;
    segments->nom = id;
    segments->liste = relatifs;
    liste->AjouterCST(std::move(segments));
  } else {
    auto rail = std::make_unique<t_CST_RLS>();
    rail->source = id;
    rail->nom = id;
    rail->nSection = -1;
    rail->liste = poutres;
    // The link is taken before the rail is moved into the list, which empties the local pointer.
    glisseur->Rail = rail.get();
    liste->AjouterCST(std::move(rail));
  }
  liste->AjouterCST(std::move(glisseur));

  const std::string nomTrim = NomPointCST(id, "Trimmer");
  auto type = std::make_unique<t_CST_TFL>();
  type->source = id;
  type->nom = nomTrim;
  // The cable refers to this type, so its address is kept before ownership passes to the list.
  t_CST_TFL* pType = type.get();
  liste->AjouterCST(std::move(type));
  auto cable = std::make_unique<t_CST_SFT>();
  cable->source = id;
  cable->nom = nomTrim;
  cable->lienTFL = pType;
  // The cable runs from the start of the track to the traveller.
  cable->lienP1 = depart;
  cable->lienP2 = chariot;
  liste->AjouterCST(std::move(cable));
}
