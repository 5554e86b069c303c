/*
 * Turns flat, possibly nested shapes into a textured triangle mesh, and reads, writes, copies and
 * scales the record they come from. The record gathers shapes, frame and picture path from the
 * scene text; the element owns it and rebuilds its mesh from it. A build first refreshes the
 * texture and its projection while PictureChanged still tells that the picture is new, then sorts
 * the shapes into outer ones with their holes and hands each group to the mesh generator. Because
 * a description line joins the picture name to the folder at once, the folder has to be read
 * before it.
 */
#include "rig/elements/Unit_PictureMapping.h"

#include "scene/elements/SourceCopie.h"
#include "geometry/text/TextTools.h"
#include "platform/files/TextCase.h"
#include "rig/bodies/PictureTexture.h"
#include "scene/exchange/UnitDelaunay.h"
#include "scene/objects/kv_objetsBase.h"
#include "settings/system/SystemTools.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Largest triangle: this share of the shapes' bounding rectangle.
constexpr float kPartAireMax = 500.0f;
// A hole whose ends are this close is closed.
constexpr float kToleranceFermeture = 1e-8f;

// n pairs x, y, fewer when the group ends first (the count comes from the
// text).
std::vector<t_vect2> pointsLus(t_ligneLue& p_groupe) {
  // The count only caps the loop: a group announcing 4 points but holding 2 pairs gives 2 points,
  // and a zero or negative count gives none.
  const std::int32_t n = entierSuivant(p_groupe);
  std::vector<t_vect2> points;
  for (std::int32_t i = 0; i < n && resteValeur(p_groupe); ++i) {
    const t_marqueGroupe marque(p_groupe);
    const float x = reelSuivant(p_groupe);
    const float y = reelSuivant(p_groupe);
    // Stops when a round consumed nothing; otherwise a large count would keep adding points out of
    // text that no longer yields numbers.
    if (!marque.aAvance()) break;
    points.push_back({x, y});
  }
  return points;
}

// Drops the trailing separators before adding one, so a folder written with or without them ends
// in a single "/" and compares equal. Separators inside the path stay as they are.
std::string avecDelimiteur(std::string p_dossier) {
  while (!p_dossier.empty() && (p_dossier.back() == '/' || p_dossier.back() == '\\')) p_dossier.pop_back();
  return p_dossier + "/";
}

// Needs at least one point, since it reads the first and the last; a single point counts as
// closed.
bool estFerme(const t_polygone_2d& p) {
  const t_vect2 a = p[0], b = p[p.Count() - 1];
  return std::fabs(a.x - b.x) <= kToleranceFermeture && std::fabs(a.y - b.y) <= kToleranceFermeture;
}

// The shape of the list whose leftmost point lies farthest left.
std::size_t plusAGauche(const std::vector<const t_polygone_2d*>& p_liste) {
  // A shape enclosing another reaches at least as far left, so the leftmost one can be taken as
  // outermost. On a tie the earlier shape wins. An empty list gives 0, which is no valid index, so
  // callers check first.
  std::size_t meilleur = 0;
  float xMin = 0;
  for (std::size_t i = 0; i < p_liste.size(); ++i) {
    const float x = p_liste[i]->cadre().minX;
    if (i == 0 || x < xMin) {
      meilleur = i;
      xMin = x;
    }
  }
  return meilleur;
}

// Matches by address, so two shapes with identical points remain separate entries.
void retirer(std::vector<const t_polygone_2d*>& p_liste, const t_polygone_2d* p) {
  p_liste.erase(std::remove(p_liste.begin(), p_liste.end(), p), p_liste.end());
}

}  // namespace

// ---------------------------------------------------------------------------
// Record

t_pPictureMapping::t_pPictureMapping() : CadreMappedOnPicture(CadreImageParDefaut()) { teinte = {180, 180, 180}; }

t_pPictureMapping::t_pPictureMapping(const t_pPictureMapping& p_pElt) : t_pElt(p_pElt) { copierChamps(p_pElt); }

void t_pPictureMapping::copie(const t_pElt& p_pElt) {
  if (&p_pElt == this) return;
  t_pElt::copie(p_pElt);
  // A record of another kind gives only its common fields; shapes, frame and picture stay.
  if (const auto* p = dynamic_cast<const t_pPictureMapping*>(&p_pElt)) copierChamps(*p);
}

void t_pPictureMapping::copierChamps(const t_pPictureMapping& s) {
  diago = s.diago;
  ListPolyShape = s.ListPolyShape;
  CadreMappedOnPicture = t_polygone_2d(s.CadreMappedOnPicture);
  PictureFilename = s.PictureFilename;
  chemin = s.chemin;
  PictureChanged = s.PictureChanged;
}

std::unique_ptr<t_pElt> t_pPictureMapping::get_copy() const { return std::make_unique<t_pPictureMapping>(*this); }

// The generator's mesh is its own: about a node a point of the shapes, and
// for each shape meshed as an outer one, the nodes its area bound adds (a
// shape is at most the frame, cut in triangles of a kPartAireMax-th of it),
// with two triangles a node.
std::int64_t t_pPictureMapping::borneMaillage() const {
  std::int64_t points = 0;
  for (int i = 0; i < ListPolyShape.Count(); ++i) points += ListPolyShape.GET_element(i).Count();
  // Gives 1,000 per shape: one square of 4 points is estimated at 3 * (4 + 1,000) = 3,012, one
  // part nodes and two parts triangles.
  const auto parForme = static_cast<std::int64_t>(2 * kPartAireMax);
  return 3 * (points + parForme * ListPolyShape.Count());
}

void t_pPictureMapping::DES_InitFromLigneDescription(std::string& p_ligne) {
  t_ligneLue lue(p_ligne);
  sauterParenthese(lue);
  CadreMappedOnPicture = CadreImageLu(pointsLus(lue));
  // Uses chemin as it stands now; a folder read later does not change this name.
  PictureFilename = CheminImage(chemin, jetonSuivant(lue));
  garderNonLu(p_ligne, lue);
  PictureChanged = true;
}

bool t_pPictureMapping::LireParamValueFromLigneFichierDES(t_parametre p_param, std::string& p_ligne,
                                                          bool& p_suiteSaisie) {
  // The base record gets the first go; the cases below see only what it did not take.
  if (t_pElt::LireParamValueFromLigneFichierDES(p_param, p_ligne, p_suiteSaisie)) return true;
  switch (p_param) {
    case t_parametre::pa_Longueur:
    case t_parametre::pa_tailleancragesinduits:
      diago = lireReelApresEgal(p_ligne, 0.0f);
      return true;
    case t_parametre::pa_sectionsCustom:
      // Groups are appended, so a list continued over several lines accumulates in ListPolyShape
      // instead of replacing it.
      lireGroupesParentheses(p_ligne, p_suiteSaisie, [&](t_ligneLue& groupe) {
        std::vector<t_vect2> points = pointsLus(groupe);
        // A shape without points can be neither ordered nor meshed.
        if (!points.empty()) ListPolyShape.Ajouter(std::make_unique<t_polygone_2d>(std::move(points)));
      });
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Decal

t_PictureMapping::t_PictureMapping(std::unique_ptr<t_pPictureMapping> p_pPictureMapping)
    : f_pPictureMapping(std::move(p_pPictureMapping)) {
  if (!f_pPictureMapping) throw std::invalid_argument("A picture mapping needs its parameter record");
  DemarrerDepuisRecord("PICTUREMAPPING");
}

// The record is duplicated, not shared, so changing the copy's shapes or size leaves the source
// alone.
t_PictureMapping::t_PictureMapping(const t_PictureMapping& p_elt)
    : t_ElementRig(p_elt),
      f_pPictureMapping(std::make_unique<t_pPictureMapping>(*p_elt.f_pPictureMapping)),
      f_texture(p_elt.f_texture) {}

void t_PictureMapping::copie(const t_element3D& p_elt) {
  if (&p_elt == this) return;
  const t_PictureMapping* p = &sourceDeCopie<t_PictureMapping>(p_elt, "t_PictureMapping");
  t_ElementRig::copie(p_elt);
  f_pPictureMapping = std::make_unique<t_pPictureMapping>(*p->f_pPictureMapping);
  f_texture = p->f_texture;
}

std::unique_ptr<t_element3D> t_PictureMapping::get_copy() const { return std::make_unique<t_PictureMapping>(*this); }

fs::path t_PictureMapping::DossierTravail() { return fs::path(GetSpecialFolderPath(5)) / kDossierTravail; }

void t_PictureMapping::Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) {
  const t_pPictureMapping& r = *f_pPictureMapping;
  p_StringList.emplace_back("[PICTUREMAPPING");
  t_element3D::Ecrire_DansStringList(p_StringList, p_destPath);
  const std::string dossier = fs::path(r.PictureFilename).parent_path().string();
  // True as well for a picture name without a folder. Both sides go through avecDelimiteur, so a
  // trailing separator on one of them makes no difference.
  const bool ici = dossier.empty() || SameTextNoCase(avecDelimiteur(dossier), avecDelimiteur(p_destPath));
  p_StringList.push_back("chemin=" + (ici ? std::string() : avecDelimiteur(dossier)));
  lignesPlacement(r, p_StringList);
  // Looks at the last line only, so it has to follow lignesPlacement directly.
  if (p_StringList.back() == "code=Symetrique") p_StringList.pop_back();  // not a code of this kind
  p_StringList.push_back("longueur=" + reelVersChaine(r.diago));
  if (r.ListPolyShape.Count() > 0) {
    std::string l = "sectionscustom=";
    for (int i = 0; i < r.ListPolyShape.Count(); ++i) {
      const t_polygone_2d& p = r.ListPolyShape.GET_element(i);
      l += "(" + entierVersChaine(p.Count());
      for (const t_vect2& v : p) l += "," + reelVersChaine(v.x) + "," + reelVersChaine(v.y);
      l += ")";
    }
    p_StringList.push_back(l);
  }
  // Only the file name goes here, as its folder is already covered by the chemin line above.
  std::string desc = "description=(" + entierVersChaine(r.CadreMappedOnPicture.Count());
  for (const t_vect2& v : r.CadreMappedOnPicture) desc += "," + reelVersChaine(v.x) + "," + reelVersChaine(v.y);
  p_StringList.push_back(desc + "," + fs::path(r.PictureFilename).filename().string() + ")");
  p_StringList.emplace_back("]");
}

void t_PictureMapping::Scale(float p_facteur, t_element3D* p_elemPosFixe) {
  t_ElementRig::Scale(p_facteur, p_elemPosFixe);
  t_pPictureMapping& r = *f_pPictureMapping;
  r.diago *= p_facteur;
  // Scaled about the origin: (1, 2, 0) with factor 2 goes to (2, 4, 0).
  if (p_elemPosFixe != this) r.posi = {r.posi.x * p_facteur, r.posi.y * p_facteur, r.posi.z * p_facteur};
  // Comes last, so that it finds the record already scaled.
  ReInitFromParams(true);
}

t_infosZones t_PictureMapping::GetInfosZones() { return {2, 2}; }

void t_PictureMapping::chargerTexture() {
  f_texture.charger(f_pPictureMapping->PictureFilename);
}

void t_PictureMapping::CalculerMaillage() {
  invalider();
  ViderAncragesInduits();
  t_pPictureMapping& r = *f_pPictureMapping;
  if (r.PictureChanged) chargerTexture();
  const t_cadre cadre = r.ListPolyShape.cadre();
  t_projectionTexture proj = f_projectionTexture;
  // Still needs PictureChanged, so the flag is cleared only afterwards; clearing it earlier would
  // hide the new picture from this call.
  RemplirProjectionQuatreCoins(proj, cadre, r.CadreMappedOnPicture, r.PictureChanged);
  f_projectionTexture = proj;
  r.PictureChanged = false;

  const fs::path dossier = DossierTravail();
  // Shapes spanning 100 by 50 allow triangles of at most 5,000 / 500 = 10. The bound is shared by
  // all regions, however small.
  const float aireMax = cadre.hauteur * cadre.largeur / kPartAireMax;
  std::vector<const t_polygone_2d*> enAttente;
  for (int i = 0; i < r.ListPolyShape.Count(); ++i)
    if (r.ListPolyShape.GET_element(i).Count() > 0) enAttente.push_back(&r.ListPolyShape.GET_element(i));
  // Each round takes at least one shape off the list, so the loop ends. With A around B around C
  // around D, the first round meshes A with hole B and the second meshes C with hole D. The
  // entries point into ListPolyShape, which must not change meanwhile.
  while (!enAttente.empty()) {
    const t_polygone_2d* exterieur = enAttente[plusAGauche(enAttente)];
    retirer(enAttente, exterieur);
    std::vector<const t_polygone_2d*> dedans;
    for (const t_polygone_2d* p : enAttente)
      if (exterieur->poly_est_interieur(*p)) dedans.push_back(p);
    // The outermost shapes inside are holes; what lies inside a hole waits
    // to be meshed as an outer shape of its own.
    std::vector<const t_polygone_2d*> trous;
    while (!dedans.empty()) {
      const t_polygone_2d* trou = dedans[plusAGauche(dedans)];
      trous.push_back(trou);
      retirer(enAttente, trou);
      retirer(dedans, trou);
      // Drops the islands from this region's candidates only; they remain in enAttente for a later
      // round.
      std::erase_if(dedans, [&](const t_polygone_2d* p) { return trou->poly_est_interieur(*p); });
    }
    mailler(*exterieur, trous, dossier, aireMax);
  }
  f_maillage_Ok = true;
}

void t_PictureMapping::mailler(const t_polygone_2d& p_exterieur, const std::vector<const t_polygone_2d*>& p_trous,
                               const fs::path& p_dossier, float p_aireMax) {
  t_delaunay_ext delaunay;
  delaunay.InitialiseListePoint(p_exterieur, 0, TListepoint::kPolygoneFerme);
  // Points are numbered on from contour to contour: an outer shape of 4 points takes 0 to 3, a
  // first hole of 3 points takes 4 to 6, and the next hole starts at 7.
  std::int32_t decalage = p_exterieur.Count();
  for (const t_polygone_2d* trou : p_trous) {
    delaunay.InitialiseListePoint(*trou, decalage, estFerme(*trou) ? TListepoint::kTrouFerme : TListepoint::kPolyligneOuverte);
    decalage += trou->Count();
  }
  // A failure leaves before any node is allocated, so the element keeps just what the other
  // regions add.
  if (!delaunay.Trianguler(nullptr, p_dossier, true, 1, 0, 0, true, p_aireMax)) return;
  // Node numbers of this region only: another outer shape shares none.
  delaunay.ListeListePoints.ResetIndices();
  // Creates the mesh node the first time a triangle names the point and returns the stored number
  // afterwards, which is how triangles of one region share nodes. An indice of -1 means no node
  // yet; the number is the node count before the addition.
  auto noeud = [this](TNoeudPoint* p) {
    if (p->indice == -1) {
      p->indice = f_Noeuds.Count();
      const t_vect2 v = *p->NLirePtrPoint();
      Allouer_Noeud({v.x, v.y, 0});
    }
    return p->indice;
  };
  for (const TNoeudTriang* t = delaunay.ListeTriang.LireTete(); t != nullptr; t = t->LireSuivant()) {
    // A triangle lacking a corner is skipped before noeud can create nodes for it.
    if (!t->LireTriP1() || !t->LireTriP2() || !t->LireTriP3()) continue;
    const std::int32_t a = noeud(t->LireTriP1()), b = noeud(t->LireTriP2()), c = noeud(t->LireTriP3());
    faireFacette(a, b, c, {}, false);
  }
}
