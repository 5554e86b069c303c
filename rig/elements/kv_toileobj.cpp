/*
 * Reads, writes and meshes two fabric surfaces held by anchors of other scene elements: a panel
 * between four corners, and a tent surface between an apex ring and a closed contour. A record
 * keeps the parsed parameters, with angles in radians, and an element owns one record and turns it
 * into nodes, cells and facets. The names in the record are listed in a fixed order, the elements
 * found for them are fetched by the same index, and PositionAncrageInduitDansRepere turns them
 * into the points the mesh starts from. Readers and writers have to agree on order and units,
 * because a written block is meant to be read back.
 */
#include "rig/elements/kv_toileobj.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "rig/elements/proSplin.h"
#include "scene/objects/Unit_ElementRig.h"
#include "scene/objects/kv_objetsBase.h"
#include "scene/elements/kv_gardeConstruction.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

// Degrees in one radian, about 57.2958. Readers divide by it and writers multiply by it, so 90 in
// the text is held as about 1.5708 and goes back out as 90.
constexpr float kDegres = 180.0f / std::numbers::pi_v<float>;

// Replaces a non-finite result by 0, so that an infinity or NaN in the text cannot reach the
// record through here and spread into the mesh.
float nombreLu(const std::string& p_mot) {
  const float v = static_cast<float>(texteVersReelOuZero(p_mot));
  return std::isfinite(v) ? v : 0.0f;
}

// The catenoid's lists are read along their line, not from its front, so
// that a line of any length is read in one pass.

// The next number of a list whose values are separated by spaces or commas.
float reelLu(t_ligneLue& p_ligne) { return nombreLu(extraireMotApresSeparateurs(p_ligne)); }

std::int32_t entierLu(t_ligneLue& p_ligne) {
  const float v = reelLu(p_ligne);
  if (!std::isfinite(v)) return 0;
  // The bounds stay inside the 32-bit range (about 2.147e9), because converting a float outside
  // that range to an integer is undefined. The conversion drops the fraction: 12.7 gives 12.
  return static_cast<std::int32_t>(std::clamp(v, -1e9f, 1e9f));
}

// Drops the "/" that continues a list on the next line; it names nothing.
bool retirerSuite(std::string& p_ligne) {
  if (!finitParCaractere('/', p_ligne)) return false;
  p_ligne.pop_back();
  return true;
}

// A key's first line starts its value at "(" (or after "=" without one); a
// continued line is all value.
void allerALaValeur(t_ligneLue& p_ligne) {
  // The search for "=" runs only when no "(" was found. A continued line normally has neither, so
  // the reading stays at its first character.
  if (sauterParenthese(p_ligne)) return;
  const auto egal = p_ligne.chercher('=');
  if (egal != std::string_view::npos) p_ligne.avancer(egal + 1);
}

std::string nomMaj(t_ligneLue& p_ligne) { return majusculesAscii(extraireMot(p_ligne, true)); }

// Where the line's last character that is neither blank nor a control
// ends (0 for a blank line): the rest read holds a value while the reading
// stands before it.
std::size_t finDesValeurs(std::string_view p_ligne) {
  const std::string_view v = trimmer(p_ligne);
  // The trimmed view points into p_ligne itself, so the difference of the two data pointers is the
  // number of leading characters dropped. For "10, 20)" followed by blanks the result is 7, just
  // after the ")". A blank line is handled apart, so its empty view is not used for pointer
  // arithmetic.
  return v.empty() ? 0 : static_cast<std::size_t>(v.data() - p_ligne.data()) + v.size();
}

}  // namespace

// ---------------------------------------------------------------------------
// Anchors

t_vect3 PositionAncrageInduitDansRepere(t_element3D* p_scene, t_element3D* p_elem, const std::string& p_nom,
                                        const t_element3D* p_demandeur) {
  if (!p_elem || !p_scene || p_elem == p_demandeur) return {};
  // The element is brought up to date before its matrix and anchors are read; otherwise the point
  // could date from before its last change. The test above has already excluded the asking
  // element, which would be re-entered here.
  p_elem->RecalculerSiNecessaire();
  t_mat44 M;
  if (!p_scene->trouve_chgt_repere_elem(p_elem, matriceTranslation({}), M)) return {};
  t_vect3 local;
  // local keeps its starting value when the element is no t_ElementRig or has no anchor of that
  // name. M is still applied, so the result is then the element's own local origin seen from the
  // scene.
  if (auto* rig = dynamic_cast<t_ElementRig*>(p_elem)) {
    if (const int k = rig->IndiceAncrageInduit(p_nom); k >= 0) local = rig->get_AncragesInduits()[k];
  }
  const t_vect3 p = transformerPoint3d(M, local);
  return fini(p) ? p : t_vect3{};
}

// ---------------------------------------------------------------------------
// Four-corner surface record

void t_pSurf4P::copie(const t_pElt& p_pElt) {
  // The common part is taken from a record of whatever kind, the fields below only from another
  // t_pSurf4P. The list is kept by hand, while the copy constructor is defaulted: a new field has
  // to be added here too, or copie would leave its old value.
  if (&p_pElt == this) return;
  t_pElt::copie(p_pElt);
  const auto* r = dynamic_cast<const t_pSurf4P*>(&p_pElt);
  if (!r) return;
  nb_cout = r->nb_cout;
  nb_point = r->nb_point;
  Ha = r->Ha;
  Ba = r->Ba;
  C1 = r->C1;
  C2 = r->C2;
  Ge = r->Ge;
  PoGeHa = r->PoGeHa;
  PoGeBa = r->PoGeBa;
  NomH1 = r->NomH1;
  NomH2 = r->NomH2;
  NomB1 = r->NomB1;
  NomB2 = r->NomB2;
  NomH1Interne = r->NomH1Interne;
  NomH2Interne = r->NomH2Interne;
  NomB1Interne = r->NomB1Interne;
  NomB2Interne = r->NomB2Interne;
}

// The copy's real type is t_pSurf4P, which t_Surf4P relies on when it casts the returned base
// pointer back without a check.
std::unique_ptr<t_pElt> t_pSurf4P::get_copy() const { return std::make_unique<t_pSurf4P>(*this); }

// A curve of n nodes for the generatrix, the sides, the base, each row and
// the top; two facets a segment between the base, the rows and the top.
std::int64_t t_pSurf4P::borneMaillage() const {
  // The clamps repeat those of CalculerMaillage, so the bound also holds for a record changed
  // after reading. With the defaults, 11 nodes and 8 rows, it gives 11 * 13 = 143 nodes and 2 * 10
  // * 9 = 180 facets, 323 together. The 64-bit type keeps the products from overflowing.
  const std::int64_t n = nb_point <= 1 ? 11 : std::min(nb_point, kPointsCourbeMax);
  const std::int64_t rangs = std::clamp(nb_cout, 0, kRangsMax);
  return n * (rangs + 5) + 2 * (n - 1) * (rangs + 1);
}

void t_pSurf4P::DES_InitFromLigneDescription(std::string& p_ligne) {
  sauterParenthese(p_ligne);
  // Five curves of three values in the order the writer uses. Depth and position go from percent
  // to fractions: "12, 40, 90" gives va 0.12, po 0.4 and an angle of about 1.5708. A change of
  // order or unit here must be made in Ecrire_DansStringList as well.
  for (t_courbeSxP* c : {&Ha, &Ba, &C1, &C2, &Ge}) {
    c->va = lireReelApresEgalOuZero(p_ligne) / 100.0f;
    c->po = lireReelApresEgalOuZero(p_ligne) / 100.0f;
    c->angle = lireReelApresEgalOuZero(p_ligne) / kDegres;
  }
  PoGeHa = lireReelApresEgalOuZero(p_ligne) / 100.0f;
  PoGeBa = lireReelApresEgalOuZero(p_ligne) / 100.0f;
  nb_cout = static_cast<std::int32_t>(compteBorneDES(lireEntierApresEgal(p_ligne), kRangsMax, "surface rows"));
  nb_point = static_cast<std::int32_t>(
      compteBorneDES(lireEntierApresEgal(p_ligne), kPointsCourbeMax, "surface points per curve"));
  // A curve needs two nodes at least, since its parameter is k / (n - 1); a single node would
  // divide by zero.
  if (nb_point <= 1) nb_point = 11;
}

bool t_pSurf4P::LireParamValueFromLigneFichierDES(t_parametre p_param, std::string& p_ligne, bool& p_suiteSaisie) {
  if (t_pElt::LireParamValueFromLigneFichierDES(p_param, p_ligne, p_suiteSaisie)) return true;
  // The base class has had its turn with the common keys; false tells the caller that the key is
  // not known here either.
  if (p_param != t_parametre::pa_installation) return false;
  sauterParenthese(p_ligne);
  // Four element names come first, then the four anchor names in the same corner order. The mesh
  // pairs them by position, so the name at place i and the anchor at place i + 4 describe one
  // corner.
  for (std::string* nom : {&NomH1, &NomH2, &NomB1, &NomB2, &NomH1Interne, &NomH2Interne, &NomB1Interne,
                           &NomB2Interne})
    *nom = extraireJeton(p_ligne);
  return true;
}

// ---------------------------------------------------------------------------
// Four-corner surface

namespace {

// The parabolic edge from A to B whose depth leaves the plane through the
// chord and E at the record's angle. Degenerate chords give a straight
// edge, never a non-finite one.
std::unique_ptr<t_courbe_parabolik> arete(const t_vect3& A, const t_vect3& B, const t_vect3& E,
                                          const t_courbeSxP& c) {
  // D runs from A to B and N is perpendicular to the plane of D and E. At angle 0 the depth points
  // along N, at 90 degrees along E. The direction is multiplied by the chord length L because va
  // is a fraction of the chord: va 0.1 on a chord of 4 stands for a depth of 0.4.
  const t_vect3 D = difference3d(A, B);
  const float L = normeVect3(D);
  const t_vect3 N = unitaire(produitVectoriel3d(D, E));
  t_vect3 V = multScalaire3d(somme3d(multScalaire3d(N, std::cos(c.angle)), multScalaire3d(E, std::sin(c.angle))), L);
  // A zero chord, or an E parallel to it, gives no usable normal. A non-finite V becomes the zero
  // vector, which leaves the edge without depth.
  if (!fini(V)) V = {};
  auto courbe = std::make_unique<t_courbe_parabolik>(A, B, V);
  courbe->set_vapo(fini(c.va) ? c.va : 0.0f, fini(c.po) ? c.po : 0.5f);
  return courbe;
}

// Unit vector from p_de towards p_a; a non-finite result, as two equal points could give, becomes
// zero.
t_vect3 directionUnitaire(const t_vect3& p_de, const t_vect3& p_a) {
  const t_vect3 u = unitaire(difference3d(p_de, p_a));
  return fini(u) ? u : t_vect3{};
}

}  // namespace

t_Surf4P::t_Surf4P(std::unique_ptr<t_pSurf4P> p_pSurf4P) : f_pSurf4P(std::move(p_pSurf4P)) {
  if (!f_pSurf4P) throw std::invalid_argument("A four-corner surface needs its parameter record");
  f_positionnementGlobal = true;
  DemarrerDepuisRecord("SURF4P", false);
}

// The record is duplicated, so the two elements can be edited apart. The edge curves and
// f_enCalcul are not in the list: they start null and false, and the copy gets its own edges at
// its next computation.
t_Surf4P::t_Surf4P(const t_Surf4P& p_elt)
    : t_3dFilaire(p_elt),
      H1(p_elt.H1),
      H2(p_elt.H2),
      B1(p_elt.B1),
      B2(p_elt.B2),
      f_pSurf4P(static_cast<t_pSurf4P*>(p_elt.f_pSurf4P->get_copy().release())) {
  f_positionnementGlobal = true;
}

void t_Surf4P::copie(const t_element3D& p_elt) {
  if (&p_elt == this) return;
  // The base part is copied from an element of whatever kind, the record only from another
  // t_Surf4P. With another source this element keeps the record it has, so f_pSurf4P is not left
  // null.
  t_3dFilaire::copie(p_elt);
  f_positionnementGlobal = true;
  if (const auto* s = dynamic_cast<const t_Surf4P*>(&p_elt))
    f_pSurf4P.reset(static_cast<t_pSurf4P*>(s->f_pSurf4P->get_copy().release()));
}

std::unique_ptr<t_element3D> t_Surf4P::get_copy() const { return std::make_unique<t_Surf4P>(*this); }

void t_Surf4P::Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) {
  const t_pSurf4P& r = *f_pSurf4P;
  p_StringList.emplace_back("[SURF4P");
  t_3dFilaire::Ecrire_DansStringList(p_StringList, p_destPath);
  lignesPlacement(r, p_StringList);
  std::string d = "description=(";
  // The inverse of DES_InitFromLigneDescription: fractions times 100 and radians to degrees, in
  // the same curve order. A depth held as 0.12 is written as 12.
  for (const t_courbeSxP* c : {&r.Ha, &r.Ba, &r.C1, &r.C2, &r.Ge})
    d += reelVersChaine(c->va * 100.0f) + ", " + reelVersChaine(c->po * 100.0f) + ", " +
         reelVersChaine(c->angle * kDegres) + ", ";
  p_StringList.push_back(d + reelVersChaine(r.PoGeHa * 100.0f) + ", " + reelVersChaine(r.PoGeBa * 100.0f) + ", " +
                         entierVersChaine(r.nb_cout) + ", " + entierVersChaine(r.nb_point) + ")");
  p_StringList.push_back("installation=(" + r.NomH1 + ", " + r.NomH2 + ", " + r.NomB1 + ", " + r.NomB2 + ", " +
                         r.NomH1Interne + ", " + r.NomH2Interne + ", " + r.NomB1Interne + ", " + r.NomB2Interne +
                         ")");
  p_StringList.emplace_back("]");
}

void t_Surf4P::Ecrire_DansfichierDes(std::ostream& p_fichier) {
  std::vector<std::string> lignes;
  Ecrire_DansStringList(lignes, "");
  EcrireLignesFichierDes(p_fichier, lignes);
}

void t_Surf4P::GetRefElementDependants(std::vector<std::string>& p_liste_refs, bool /*p_recurse*/) {
  const t_pSurf4P& r = *f_pSurf4P;
  // CalculerMaillage and SetNomRefElementDependant count on this order: 0 and 1 are the top
  // corners, 2 and 3 the base corners.
  p_liste_refs.insert(p_liste_refs.end(), {r.NomH1, r.NomH2, r.NomB1, r.NomB2});
}

void t_Surf4P::GetRefInterneElementDependants(std::vector<std::string>& p_liste_refsInternes, bool /*p_recurse*/) {
  const t_pSurf4P& r = *f_pSurf4P;
  p_liste_refsInternes.insert(p_liste_refsInternes.end(),
                              {r.NomH1Interne, r.NomH2Interne, r.NomB1Interne, r.NomB2Interne});
}

void t_Surf4P::SetNomRefElementDependant(int p_index, const std::string& p_nouveauNom) {
  t_pSurf4P& r = *f_pSurf4P;
  std::string* noms[] = {&r.NomH1, &r.NomH2, &r.NomB1, &r.NomB2};
  // The index is a position in the list given by GetRefElementDependants. One outside 0 to 3
  // changes nothing, and the anchor names stay as they are.
  if (p_index >= 0 && p_index < 4) *noms[p_index] = p_nouveauNom;
}

// Finds the corners, builds the edge curves, then samples edges and rows into cells of n nodes and
// joins neighbouring cells by strips of facets. The lists are emptied first, so an early return
// leaves no mesh from an older state of the record.
void t_Surf4P::CalculerMaillage() {
  f_Noeuds.vider();
  f_Normales.vider();
  f_Mailles.vider();
  f_facettes.vider();
  if (f_enCalcul) return;
  const t_pSurf4P& r = *f_pSurf4P;
  // A panel with an unnamed corner has no mesh. This return leaves f_maillage_Ok, the corners and
  // the edge curves as they were.
  if (r.NomH1.empty() || r.NomH2.empty() || r.NomB1.empty() || r.NomB2.empty()) return;
  // Marks the build as running, so that a corner element which depends in turn on this surface
  // cannot start a second build inside it. The anchors are read before the first node is made; the
  // emptying done by such a nested call therefore loses nothing.
  const t_gardeConstruction garde(f_enCalcul);

  t_liste_refs_elements_3d deps;
  GetElementDependants(deps);
  const auto ancrage = [&](int i, const std::string& nom) {
    return PositionAncrageInduitDansRepere(f_scene, i < deps.Count() ? deps.lire_element(i) : nullptr, nom, this);
  };
  H1 = ancrage(0, r.NomH1Interne);
  H2 = ancrage(1, r.NomH2Interne);
  B1 = ancrage(2, r.NomB1Interne);
  B2 = ancrage(3, r.NomB2Interne);

  // Every edge's normal on the same side, with H1, H2 on top and B1, B2
  // below them in the same order.
  f_Haut = arete(H1, H2, directionUnitaire(H1, B2), r.Ha);
  // On a unit square with H1 (0,1), H2 (1,1), B1 (0,0) and B2 (1,0), the product of chord and E
  // points along -z for the top, the base, both sides and the generatrix. Changing one of these
  // direction pairs could make its edge bulge to the other side.
  f_Base = arete(B1, B2, directionUnitaire(H2, B1), r.Ba);
  f_Cote1 = arete(H1, B1, directionUnitaire(B2, H1), r.C1);
  f_Cote2 = arete(H2, B2, directionUnitaire(H2, B1), r.C2);
  // Built last because its ends lie on the finished top and base curves. It runs from top to base,
  // like the two sides, so one parameter means the same level on the three of them.
  f_Generatrice = arete(f_Haut->Point_a(r.PoGeHa), f_Base->Point_a(r.PoGeBa), directionUnitaire(H2, H1), r.Ge);

  const std::int32_t n = r.nb_point <= 1 ? 11 : std::min(r.nb_point, kPointsCourbeMax);
  std::int32_t compteur = 0;
  // Samples a curve at n even steps, both ends included, and returns the index of its cell.
  // compteur has to follow the order of the Allouer_Noeud calls from the emptied list on: a node
  // added elsewhere without raising it would shift the indices of later cells.
  const auto ajouterCourbe = [&](const t_courbe& c) {
    std::vector<std::int32_t> cellule;
    for (std::int32_t k = 0; k < n; ++k) {
      const t_vect3 p = c.Point_a(static_cast<float>(k) / static_cast<float>(n - 1));
      Allouer_Noeud(fini(p) ? p : c.Point1());
      cellule.push_back(compteur++);
    }
    return Allouer_maille(cellule);
  };
  ajouterCourbe(*f_Generatrice);
  ajouterCourbe(*f_Cote1);
  ajouterCourbe(*f_Cote2);
  // The base is the fourth cell and the first side of the first strip. The base, the rows and the
  // top have n nodes each and run from side 1 to side 2, so nodes of equal rank face each other in
  // a strip.
  int precedente = ajouterCourbe(*f_Base);

  // Rows from the base up, each through the generatrix at its deepest point.
  const std::int32_t nbRangs = std::clamp(r.nb_cout, 0, kRangsMax);
  for (std::int32_t i = nbRangs; i >= 1; --i) {
    // The sides start at the top, so a parameter near 1 is near the base. With 8 rows f goes from
    // 8/9 down to 1/9; 0 and 1 are left out because the top and the base are cells of their own.
    // With no rows the base is joined directly to the top.
    const float f = static_cast<float>(i) / static_cast<float>(nbRangs + 1);
    const t_vect3 S1 = f_Cote1->Point_a(f);
    const t_vect3 S2 = f_Cote2->Point_a(f);
    const t_vect3 G = f_Generatrice->Point_a(f);
    const t_vect3 D = difference3d(S1, S2);
    const float L = normeVect3(D);
    t_courbeSxP rang;
    t_vect3 W;
    if (L > 0.0f && fini(L)) {
      const t_vect3 Dh = multScalaire3d(D, 1.0f / L);
      const t_vect3 E = difference3d(S1, G);
      // The foot of the perpendicular from G gives the position, the distance of G from the chord
      // gives the depth, both as fractions of L. For S1 (0,0,0), S2 (4,0,0) and G (1,0,2): po =
      // 1/4, va = 2/4, F = (1,0,0) and W = (0,0,4), so the depth va * W ends at G.
      rang.po = produitScalaire3d(Dh, E) / L;
      rang.va = normeVect3(produitVectoriel3d(Dh, E)) / L;
      const t_vect3 F = somme3d(S1, multScalaire3d(Dh, L * rang.po));
      W = multScalaire3d(directionUnitaire(F, G), L);
      if (!fini(W) || !fini(rang.va) || !fini(rang.po)) rang = {}, W = {};
    }
    auto courbe = std::make_unique<t_courbe_parabolik>(S1, S2, W);
    courbe->set_vapo(rang.va, rang.po);
    const int cellule = ajouterCourbe(*courbe);
    faireFacettes_entreMailles(precedente, cellule);
    precedente = cellule;
  }
  faireFacettes_entreMailles(precedente, ajouterCourbe(*f_Haut));
  f_maillage_Ok = true;
}

// ---------------------------------------------------------------------------
// Membrane record

void t_pCatenoide::copie(const t_pElt& p_pElt) {
  // Follows the same rule as the surface record: common part first, own fields only from the same
  // kind. translav, nPtsU and nPtsV are copied too, since no other method of the record derives
  // them.
  if (&p_pElt == this) return;
  t_pElt::copie(p_pElt);
  const auto* r = dynamic_cast<const t_pCatenoide*>(&p_pElt);
  if (!r) return;
  SommetRef = r->SommetRef;
  SommetRefInterne = r->SommetRefInterne;
  Chargement = r->Chargement;
  a = r->a;
  angleU = r->angleU;
  debV = r->debV;
  Rsommet = r->Rsommet;
  nLong = r->nLong;
  NLarg = r->NLarg;
  LstInputContour = r->LstInputContour;
  LstAnglesCout = r->LstAnglesCout;
  SurfaceDev = r->SurfaceDev;
  SurfaceExpo = r->SurfaceExpo;
  ResultChar = r->ResultChar;
  translav = r->translav;
  nPtsU = r->nPtsU;
  nPtsV = r->nPtsV;
}

std::unique_ptr<t_pElt> t_pCatenoide::get_copy() const { return std::make_unique<t_pCatenoide>(*this); }

// Ten nodes a contour curve; a meridian of NLarg nodes (two at least) for
// each of the nLong + 1 angles (or of the explicit ones), two facets a
// segment between neighbours.
std::int64_t t_pCatenoide::borneMaillage() const {
  // nLong intervals need nLong + 1 meridians. With nLong 12, NLarg 10 and 4 contour records the
  // bound is 13 * 10 nodes, 2 * 12 * 9 facets and 40 contour nodes: 130 + 216 + 40 = 386. The apex
  // ring adds nothing, as it reuses the first node of the meridians.
  const std::int64_t meridiens =
      nLong != 0 ? std::clamp(nLong, 0, kMeridiensMax) + 1 : static_cast<std::int64_t>(LstAnglesCout.size());
  const std::int64_t noeuds = std::clamp(NLarg, 0, kNoeudsMeridienMax);
  const std::int64_t surface =
      noeuds >= 2 ? meridiens * noeuds + 2 * std::max<std::int64_t>(meridiens - 1, 0) * (noeuds - 1) : 0;
  return 10 * static_cast<std::int64_t>(LstInputContour.size()) + surface;
}

void t_pCatenoide::DES_InitFromLigneDescription(std::string& p_ligne) {
  t_ligneLue l(p_ligne);
  sauterParenthese(l);
  // Lengths are taken as written, without the percent scaling of the four-corner record; the angle
  // alone changes unit.
  a = reelLu(l);
  angleU = reelLu(l) / kDegres;
  debV = reelLu(l);
  Rsommet = reelLu(l);
  nLong = static_cast<std::int32_t>(compteBorneDES(entierLu(l), kMeridiensMax, "catenoid meridians"));
  NLarg = static_cast<std::int32_t>(compteBorneDES(entierLu(l), kNoeudsMeridienMax, "catenoid nodes per meridian"));
  SommetRef = nomMaj(l);
  SommetRefInterne = nomMaj(l);
  garderNonLu(p_ligne, l);
}

bool t_pCatenoide::LireParamValueFromLigneFichierDES(t_parametre p_param, std::string& p_ligne,
                                                     bool& p_suiteSaisie) {
  if (t_pElt::LireParamValueFromLigneFichierDES(p_param, p_ligne, p_suiteSaisie)) return true;
  switch (p_param) {
    case t_parametre::pa_sections: {
      // The "/" is removed before the reader and the end position are taken from p_ligne, so both
      // refer to the shortened text. The flag asks the caller for a continued line, whose angles
      // are added to the same list.
      p_suiteSaisie = retirerSuite(p_ligne);
      t_ligneLue l(p_ligne);
      allerALaValeur(l);
      const std::size_t fin = finDesValeurs(p_ligne);
      // With "sections=(0, 30, 60)" the ")" still follows 60, so three angles are kept; without
      // the ")" and without a "/", the 60 would be dropped.
      while (l.lus() < fin) {
        const std::size_t avant = l.lus();
        const std::string mot = extraireMotApresSeparateurs(l);
        // A character that neither parts words nor starts one (";") would
        // be met again and again: the angles cannot be read.
        if (l.lus() == avant) {
          throw std::runtime_error("The catenoid's angles hold \"" + std::string(trimmer(l.reste()).substr(0, 1)) +
                                   "\", which is no part of a number");
        }
        // A number that ends the line is a trailing remainder: the closing
        // ")" keeps the last angle, and so does a line going on after "/".
        if (!mot.empty() && (!l.empty() || p_suiteSaisie)) LstAnglesCout.push_back(nombreLu(mot) / kDegres);
      }
      garderNonLu(p_ligne, l);
      return true;
    }
    case t_parametre::pa_contour: {
      p_suiteSaisie = retirerSuite(p_ligne);
      t_ligneLue l(p_ligne);
      allerALaValeur(l);
      for (;;) {
        // A record is seven values, and an empty element name ends the list. Each call starts with
        // a new record, so a "/" belongs between two records: after one inside a record, the next
        // line's first value would be taken as an element name.
        t_courbeProSpli c;
        c.NomAncra = nomMaj(l);
        if (c.NomAncra.empty()) break;
        c.NomAncraInterne = nomMaj(l);
        c.va = reelLu(l);
        c.po = reelLu(l);
        c.angle = reelLu(l) / kDegres;
        c.tav = reelLu(l);
        c.tar = reelLu(l);
        LstInputContour.push_back(std::move(c));
      }
      garderNonLu(p_ligne, l);
      return true;
    }
    case t_parametre::pa_chargement:
      Chargement = lireTripletReels(p_ligne);
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Membrane

t_Catenoide::t_Catenoide(std::unique_ptr<t_pCatenoide> p_pCatenoide) : f_pCatenoide(std::move(p_pCatenoide)) {
  if (!f_pCatenoide) throw std::invalid_argument("A catenoid membrane needs its parameter record");
  f_positionnementGlobal = true;
  DemarrerDepuisRecord("CATENOIDE");
  t_pCatenoide& r = *f_pCatenoide;
  // These values are derived once, after the record has been applied, and the mesh reads them
  // instead of Rsommet, nLong and NLarg. A later change to those three therefore shows only in an
  // element built anew from the record. With a 2, debV 0 and Rsommet 5, translav is 3 and the ring
  // radius 2 * cosh(0) + 3 = 5.
  r.translav = r.Rsommet - (1.0f - r.debV) * r.a;
  r.nPtsU = r.nLong;
  r.nPtsV = r.NLarg;
  r.SurfaceDev = r.SurfaceExpo = r.ResultChar = 0.0f;
}

t_Catenoide::t_Catenoide(const t_Catenoide& p_elt)
    : t_3dFilaire(p_elt),
      f_pCatenoide(static_cast<t_pCatenoide*>(p_elt.f_pCatenoide->get_copy().release())),
      f_contour(p_elt.f_contour) {
  f_positionnementGlobal = true;
}

void t_Catenoide::copie(const t_element3D& p_elt) {
  if (&p_elt == this) return;
  t_3dFilaire::copie(p_elt);
  f_positionnementGlobal = true;
  if (const auto* c = dynamic_cast<const t_Catenoide*>(&p_elt)) {
    f_pCatenoide.reset(static_cast<t_pCatenoide*>(c->f_pCatenoide->get_copy().release()));
    // The contour is copied along with the base part, so the two stay from the same computation.
    f_contour = c->f_contour;
  }
}

std::unique_ptr<t_element3D> t_Catenoide::get_copy() const { return std::make_unique<t_Catenoide>(*this); }

void t_Catenoide::Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) {
  const t_pCatenoide& r = *f_pCatenoide;
  p_StringList.emplace_back("[CATENOIDE");
  t_3dFilaire::Ecrire_DansStringList(p_StringList, p_destPath);
  lignesPlacement(r, p_StringList);
  p_StringList.push_back("description=(" + reelVersChaine(r.a) + ", " + reelVersChaine(r.angleU * kDegres) + ", " +
                         reelVersChaine(r.debV) + ", " + reelVersChaine(r.Rsommet) + ", " + entierVersChaine(r.nLong) +
                         ", " + entierVersChaine(r.NLarg) + ", " + r.SommetRef + ", " + r.SommetRefInterne + ")");
  // An empty list writes no line at all; reading the block back then leaves the list empty as
  // well.
  if (!r.LstAnglesCout.empty()) {
    std::string l = "sections=(";
    for (std::size_t i = 0; i < r.LstAnglesCout.size(); ++i)
      l += (i ? ", " : "") + reelVersChaine(r.LstAnglesCout[i] * kDegres);
    p_StringList.push_back(l + ")");
  }
  if (!r.LstInputContour.empty()) {
    std::string l = "contour=(";
    for (std::size_t i = 0; i < r.LstInputContour.size(); ++i) {
      // The angle is converted to degrees, while va, po, tav and tar go out as held, because the
      // reader stores them without scaling.
      const t_courbeProSpli& c = r.LstInputContour[i];
      l += (i ? ", " : "") + c.NomAncra + ", " + c.NomAncraInterne + ", " + reelVersChaine(c.va) + ", " +
           reelVersChaine(c.po) + ", " + reelVersChaine(c.angle * kDegres) + ", " + reelVersChaine(c.tav) + ", " +
           reelVersChaine(c.tar);
    }
    p_StringList.push_back(l + ")");
  }
  p_StringList.push_back("chargement=(" + reelVersChaine(r.Chargement.x) + ", " + reelVersChaine(r.Chargement.y) +
                         ", " + reelVersChaine(r.Chargement.z) + ")");
  p_StringList.emplace_back("]");
}

void t_Catenoide::Ecrire_DansfichierDes(std::ostream& p_fichier) {
  std::vector<std::string> lignes;
  Ecrire_DansStringList(lignes, "");
  EcrireLignesFichierDes(p_fichier, lignes);
}

void t_Catenoide::GetRefElementDependants(std::vector<std::string>& p_liste_refs, bool /*p_recurse*/) {
  // The apex comes first, so contour record j has index j + 1. CalculerMaillage and
  // SetNomRefElementDependant use the same shift, and the anchor names below follow it too.
  p_liste_refs.push_back(f_pCatenoide->SommetRef);
  for (const t_courbeProSpli& c : f_pCatenoide->LstInputContour) p_liste_refs.push_back(c.NomAncra);
}

void t_Catenoide::GetRefInterneElementDependants(std::vector<std::string>& p_liste_refsInternes,
                                                 bool /*p_recurse*/) {
  p_liste_refsInternes.push_back(f_pCatenoide->SommetRefInterne);
  for (const t_courbeProSpli& c : f_pCatenoide->LstInputContour) p_liste_refsInternes.push_back(c.NomAncraInterne);
}

void t_Catenoide::SetNomRefElementDependant(int p_index, const std::string& p_nouveauNom) {
  t_pCatenoide& r = *f_pCatenoide;
  if (p_index == 0)
    r.SommetRef = p_nouveauNom;
  else if (p_index >= 1 && p_index <= static_cast<int>(r.LstInputContour.size()))
    r.LstInputContour[static_cast<std::size_t>(p_index - 1)].NomAncra = p_nouveauNom;
}

// Builds the contour curves first, then meridians from the apex ring out to the contour, then the
// ring cell and the strips between neighbouring meridians. The contour is kept even when the
// parameters allow no surface.
void t_Catenoide::CalculerMaillage() {
  f_Noeuds.vider();
  f_Normales.vider();
  f_Mailles.vider();
  f_facettes.vider();
  f_contour.clear();
  if (f_enCalcul) return;
  const t_gardeConstruction garde(f_enCalcul);

  const t_pCatenoide& r = *f_pCatenoide;
  t_liste_refs_elements_3d deps;
  GetElementDependants(deps);
  // An index past the resolved elements gives null, which the anchor function turns into (0, 0, 0)
  // instead of reading outside the list.
  const auto dep = [&](std::size_t i) { return i < static_cast<std::size_t>(deps.Count()) ? deps.lire_element(static_cast<int>(i)) : nullptr; };
  const auto ancrage = [&](std::size_t i, const std::string& nom) {
    return PositionAncrageInduitDansRepere(f_scene, dep(i), nom, this);
  };
  const t_vect3 S = ancrage(0, r.SommetRefInterne);

  // Contour: a profile spline from each corner to the next, closed.
  const t_vect3 Y{0, 1, 0};
  const std::size_t n = r.LstInputContour.size();
  std::int32_t compteur = 0;
  for (std::size_t j = 0; j < n; ++j) {
    const t_courbeProSpli& c = r.LstInputContour[j];
    const t_vect3 A = ancrage(j + 1, c.NomAncraInterne);
    // The last curve ends at the start of the first, dependant 1, which closes the contour. With
    // four records the ends are dependants 2, 3, 4 and 1.
    const bool dernier = j + 1 == n;
    const t_vect3 B =
        ancrage(dernier ? 1 : j + 2, dernier ? r.LstInputContour[0].NomAncraInterne : r.LstInputContour[j + 1].NomAncraInterne);
    const t_vect3 C = difference3d(A, B);
    const float Lc = normeVect3(C);
    t_vect3 N = produitVectoriel3d(Y, C);
    normerVect3(N);
    // The depth direction is horizontal and square to the chord at angle 0, and along Y at 90
    // degrees. It is scaled by the chord length Lc, and a non-finite result is passed on as zero.
    const t_vect3 D = multScalaire3d(
        somme3d(multScalaire3d(N, std::cos(c.angle)), multScalaire3d(Y, std::sin(c.angle))), Lc);
    t_proSpline p;
    p.Init("ProSpline", Lc, c.va, c.po, c.tav, c.tar, A, B, fini(D) ? D : t_vect3{}, 180);
    std::vector<std::int32_t> cellule;
    for (int k = 0; k < 10; ++k) {
      t_vect3 q;
      p.support(static_cast<float>(k) / 9.0f, q);
      if (!fini(q)) q = A;
      Allouer_Noeud(q);
      cellule.push_back(compteur++);
      // The tenth point is the next curve's start, so it goes into the cell but not into
      // f_contour. Four curves give 40 nodes and 36 contour points, 37 once the first is repeated
      // to close the polygon.
      if (k < 9) f_contour.push_back(q);
    }
    Allouer_maille(cellule);
  }
  if (n > 0) f_contour.push_back(f_contour[0]);

  // Meridians, in the apex frame with the scene's vertical as local z.
  std::vector<t_vect3> local;
  for (const t_vect3& P : f_contour) {
    // A rotation about x after moving the apex to the origin: it mirrors nothing. With S (0,5,0),
    // the point (3,1,-2) becomes (3,2,-4). The node allocation below applies the inverse, so the
    // two have to change together.
    local.push_back({P.x - S.x, S.z - P.z, P.y - S.y});
  }
  const bool explicites = r.nPtsU == 0;
  // One less than the number of meridians in both cases. An empty list of explicit angles gives -1
  // and ends at the test below, with the contour as the whole mesh.
  const std::int32_t nU = explicites ? static_cast<std::int32_t>(r.LstAnglesCout.size()) - 1
                                     : std::min(r.nPtsU, kMeridiensMax);
  const std::int32_t nV = std::min(r.nPtsV, kNoeudsMeridienMax);
  // Without two nodes a meridian, or with no catenary, there is no surface.
  if (nU < 0 || nV < 2 || !(std::fabs(r.a) > 0.0f) || !std::isfinite(r.a)) {
    f_maillage_Ok = true;
    return;
  }
  // Heights are taken from the ring's own catenary height, a |debV|: the
  // ring then lies at the apex height on every meridian, whatever each
  // meridian's scale (with debV 0 both are 0).
  const float R0 = r.a * cosHyperbolique(r.debV) + r.translav;
  const auto catenaire = [&](float rayon) { return r.a * argCosHyperbolique((rayon - r.translav) / r.a); };
  const float hauteurAnneau = catenaire(R0);
  const auto hauteur = [&](float rayon) { return catenaire(rayon) - hauteurAnneau; };
  std::vector<int> meridiens;
  std::vector<std::int32_t> anneau;
  bool dejaX = false;
  t_vect3 X;
  for (std::int32_t b = 0; b <= nU && nU >= 0; ++b) {
    // Both ends of the extent get a meridian. Over 360 degrees with nU 12 the step is 30, and the
    // last meridian falls on the first; that closes the surface, since strips join consecutive
    // meridians only.
    const float theta = explicites ? r.LstAnglesCout[static_cast<std::size_t>(b)]
                                   : (nU == 0 ? 0.0f : static_cast<float>(b) * r.angleU / static_cast<float>(nU));
    const t_vect2 d{std::cos(theta), std::sin(theta)};
    const t_vect2 Pt0{R0 * d.x, R0 * d.y};
    t_vect3 premier, second;
    // A crossing counts only when exactly two points are found, and the second is the outer end.
    // Otherwise the meridian reuses the last outer end found, which is why X and dejaX live
    // outside the loop.
    if (local.size() >= 2 && intersectionDroitePolygone3d(local, d, Pt0, premier, second) == 2) {
      X = second;
      dejaX = true;
    } else if (!dejaX) {
      // No crossing yet: the meridian stays on its ring point.
      X = {Pt0.x, Pt0.y, 0.0f};
    }
    const t_vect2 V{X.x - Pt0.x, X.y - Pt0.y};
    const float h1 = hauteur(std::hypot(X.x, X.y));
    // Scales the catenary so that the meridian ends at the height of X. With a 1, translav 1 and
    // ring radius 2, an end at radius 3 and height -3 gives h1 = 1.317 and k = -2.278; halfway, at
    // radius 2.5, the height is 0.962 * k, about -2.19.
    const float k = X.z / h1;
    // A zero or non-finite scale cannot give heights, so this meridian is left out before a node
    // is made. The strips then join the meridians on either side of it.
    if (!(std::fabs(h1) > 0.0f) || !std::isfinite(k) || !std::isfinite(R0)) continue;
    std::vector<std::int32_t> cellule;
    for (std::int32_t c = 0; c < nV; ++c) {
      const float f = static_cast<float>(c) / static_cast<float>(nV - 1);
      const t_vect2 Q{Pt0.x + f * V.x, Pt0.y + f * V.y};
      const float h = hauteur(std::hypot(Q.x, Q.y)) * k;
      Allouer_Noeud({Q.x + S.x, h + S.y, S.z - Q.y});
      cellule.push_back(compteur++);
    }
    // The first node, at f = 0, lies on the ring, so the ring cell is made of existing nodes and
    // compteur needs no change.
    anneau.push_back(cellule.front());
    meridiens.push_back(Allouer_maille(cellule));
  }
  if (!anneau.empty()) Allouer_maille(anneau);
  for (std::size_t m = 1; m < meridiens.size(); ++m) faireFacettes_entreMailles(meridiens[m - 1], meridiens[m]);
  f_maillage_Ok = true;
}
