/*
 * Gives the elements of a structural model their copying, their display mesh and their property
 * strings, and gives the groups that hold them searches, cleaning and a check for isolated
 * triangle edges. Positions go through PositionAbsoluePointCST, which follows a chain of offset
 * points down to its base point. The searches walk the tree through parGroupes and differ mainly
 * in the test they apply. Property strings carry no field names, so each load must read in exactly
 * the order its save writes. Links between elements are plain pointers that a copy shares with its
 * source, while groups own their children.
 */
#include "scene/elements/UnitCSTFile.h"

#include "scene/elements/SourceCopie.h"
#include "geometry/text/TextTools.h"
#include "geometry/matrices/Transform44.h"
#include "platform/system/Dialogs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <string_view>
#include <cstdint>

namespace {

// The minus sign counts as a word character so that lireMotCST, which skips everything else in
// front of a word, keeps the sign of a negative number.
bool estAlphanumerique(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// The next word of a property string, taken off its front.
std::string lireMotCST(std::string& p_texte) {
  // Skips the separator the previous call left in front. "12;3.5;" yields "12" and leaves ";3.5;",
  // then yields "3.5". Separators in a row count as one, so an empty field is not seen and the
  // next value takes its place.
  std::size_t debut = 0;
  while (debut < p_texte.size() && !estAlphanumerique(p_texte[debut])) ++debut;
  std::size_t fin = debut;
  while (fin < p_texte.size() && std::string_view(";,)\t\r\n").find(p_texte[fin]) == std::string_view::npos) ++fin;
  std::string mot = p_texte.substr(debut, fin - debut);
  p_texte.erase(0, fin);
  return mot;
}

std::string valeurEntiere(std::int32_t n) { return entierVersChaine(n) + ";"; }

// facteur turns the stored unit into the written one; lireReelCST divides by the same factor on
// the way back.
std::string valeurReelle(float x, int decimales, double facteur = 1.0) {
  return formaterReelFixe(static_cast<double>(x) * facteur, decimales) + ";";
}

// A semicolon ends a field in the property strings, so one inside a free text would split it and
// shift every field after it: "a;b" becomes "a,b".
std::string sansPointVirgule(std::string p_texte) {
  std::replace(p_texte.begin(), p_texte.end(), ';', ',');
  return p_texte;
}

// Left squared to spare the square root: the limits it is compared with must be squared too.
float distanceCarre(const t_vect3& a, const t_vect3& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

// A t_CST_PTS counts here only when its Nature is 0; null and other kinds answer false.
bool estPointGeometrique(const t_element3D* e) {
  const auto* p = dynamic_cast<const t_CST_PTS*>(e);
  return p != nullptr && p->Nature == 0;
}

// p_visite on each model group of p_groupe's tree (itself first; only
// itself without p_recurse): a group's direct children are all looked at
// before its nested groups, each of which is then taken whole in order.
// Stops at the first group for which p_visite answers true.
template <class F>
void parGroupes(t_CST_listeObject& p_groupe, bool p_recurse, F&& p_visite) {
  if (p_visite(p_groupe) || !p_recurse) return;
  parcourirSous(p_groupe, [&](t_element3D& e, const t_pileParcours&) {
    auto* g = dynamic_cast<t_CST_listeObject*>(&e);
    // An element that is not a group is passed over without going into it, since p_visite has
    // already seen it among the children of its group.
    if (g == nullptr) return t_suiteParcours::passer;
    return p_visite(*g) ? t_suiteParcours::arreter : t_suiteParcours::entrer;
  });
}

// The search rule of the model's groups: from the top when asked, then the
// direct children in order, then the nested groups depth first.
t_element3D* rechercher(t_CST_listeObject& p_groupe, bool p_recurse, bool p_fromTop,
                        const std::function<bool(t_element3D*)>& p_critere) {
  // The jump to the top is made once, with p_fromTop set to false for the second call. A group
  // without a topliste is searched from itself.
  if (p_fromTop && p_groupe.topliste != nullptr) return rechercher(*p_groupe.topliste, p_recurse, false, p_critere);
  t_element3D* trouve = nullptr;
  parGroupes(p_groupe, p_recurse, [&](t_CST_listeObject& g) {
    for (const auto& e : g.elements()) {
      // The criterion receives every direct child, nested groups included, and must therefore test
      // the kind itself before reading a field.
      if (p_critere(e.get())) {
        trouve = e.get();
        return true;
      }
    }
    return false;
  });
  return trouve;
}

template <class T>
T* rechercherNomme(t_CST_listeObject& p_groupe, const std::string& p_ident, bool p_recurse, bool p_fromTop) {
  // The static_cast relies on the criterion, which accepts only elements that dynamic_cast to T;
  // when nothing is found, null stays null.
  return static_cast<T*>(rechercher(p_groupe, p_recurse, p_fromTop, [&](t_element3D* e) {
    const auto* o = dynamic_cast<const T*>(e);
    return o != nullptr && o->nom == p_ident;
  }));
}

}  // namespace

// ---------------------------------------------------------------------------
// Helpers

std::string NomPointCST(const std::string& p_nomElement, const std::string& p_nomPoint) {
  // Both names are put in capitals before joining: "mast" and "top" give "MAST - TOP".
  return majusculesAscii(p_nomElement) + " - " + majusculesAscii(p_nomPoint);
}

std::string AjouterCommentaireNomCST(const std::string& p_nom, const std::string& p_commentaire) {
  return p_nom + " // " + p_commentaire;
}

std::string SeparateurNomPoint(int n) { return n == 1 ? ">" : " "; }

std::string DescriptionPTS(const t_element3D* p_objet) {
  const auto* p = dynamic_cast<const t_CST_PTS*>(p_objet);
  // Also the answer for a null pointer and for an offset point, whose Pos alone is not a place in
  // the model.
  if (p == nullptr) return "not a PTS";
  return formaterReelFixe(p->Pos.x, 5) + ";" + formaterReelFixe(p->Pos.y, 5) + ";" + formaterReelFixe(p->Pos.z, 5) +
         ";[" + entierVersChaine(p->typePoint) + "]";
}

bool EstAreteDeBordCST(const t_element3D* p_a, const t_element3D* p_b) {
  const auto bord = [](const t_element3D* e) {
    const auto* p = dynamic_cast<const t_CST_PTS*>(e);
    // Types -5 to 3 without -1 mark a border point, and both ends must have one: types 0 and 3
    // make a border edge, 0 and -1 do not. A null end or an offset point makes the answer false.
    return p != nullptr && p->typePoint >= -5 && p->typePoint <= 3 && p->typePoint != -1;
  };
  return bord(p_a) && bord(p_b);
}

void lireEntierCST(std::int32_t& p_champ, std::string& p_texte) {
  const std::string mot(trimmer(lireMotCST(p_texte)));
  std::int32_t v = 0;
  const auto r = std::from_chars(mot.data(), mot.data() + mot.size(), v);
  // The whole word must be a number that fits, otherwise the field keeps its value: "12.5" stops
  // at the point and changes nothing. The word has been taken off the text either way, so the next
  // field is still read from its own place.
  if (!mot.empty() && r.ec == std::errc() && r.ptr == mot.data() + mot.size()) p_champ = v;
}

void lireReelCST(float& p_champ, std::string& p_texte, double p_facteur) {
  const std::string mot = lireMotCST(p_texte);
  int err = 0;
  const double v = chaineVersReel(mot, err, 0.0) / p_facteur;
  // The test is made on the float, not the double, so a number such as 1e40 that a float cannot
  // hold leaves the field unchanged. With p_facteur 10000, "12.5" is stored as 0.00125.
  if (err == 0 && std::isfinite(static_cast<float>(v))) p_champ = static_cast<float>(v);
}

// Follows lienP from offset point to offset point until a t_CST_PTS gives its own Pos. An offset
// {1, 0, 0} without rotation on a point at {2, 3, 4} lies at {3, 3, 4}. The chain must not loop,
// as only a point of another kind or a null link ends the recursion.
t_vect3 PositionAbsoluePointCST(const t_element3D* p_objet) {
  if (const auto* s = dynamic_cast<const t_CST_PTS*>(p_objet)) return s->Pos;
  const auto* d = dynamic_cast<const t_CST_PTD*>(p_objet);
  if (d == nullptr) return {};
  // Without a rotation point the offset is taken as it stands.
  t_vect3 decalage = d->Pos;
  if (d->lienPr != nullptr) {
    // The Pos of the rotation point is not used as a place: its coordinates are the first three
    // parts of a quaternion, whose matrix turns this offset only. The base position added below is
    // not turned by it.
    const t_vect3& q = d->lienPr->Pos;
    decalage = transformerPoint3d(quaternionVersMat44(completerQuaternion({q.x, q.y, q.z, 0.0f})), d->Pos);
  }
  const t_vect3 base = PositionAbsoluePointCST(d->lienP);
  return {decalage.x + base.x, decalage.y + base.y, decalage.z + base.z};
}

// Walks the same chain as PositionAbsoluePointCST but returns the point at its end. A t_CST_PTS is
// its own base; a chain that ends on null or on another kind gives null.
t_CST_PTS* PointAbsoluDeBaseCST(t_element3D* p_objet) {
  t_element3D* e = p_objet;
  while (auto* d = dynamic_cast<t_CST_PTD*>(e)) e = d->lienP;
  return dynamic_cast<t_CST_PTS*>(e);
}

// ---------------------------------------------------------------------------
// Points

void t_CST_PTS::copie(const t_element3D& p_elt) {
  if (&p_elt == this) return;
  // The kind is checked before the inherited part is copied, so a source of the wrong kind throws
  // while this object is still unchanged. The other copie methods built on sourceDeCopie keep the
  // same order.
  const t_CST_PTS* s = &sourceDeCopie<t_CST_PTS>(p_elt, "t_CST_PTS");
  t_3dFilaire::copie(p_elt);
  source = s->source;
  nom = s->nom;
  Pos = s->Pos;
  Nature = s->Nature;
  Liberte = s->Liberte;
  Masse = s->Masse;
  indice = s->indice;
  indiceNastran = s->indiceNastran;
  // Only the pointer is copied: the copy refers to the same associated point as its source, and
  // moving a copy to another model requires linking it again.
  lienPAssoc = s->lienPAssoc;
  typePoint = s->typePoint;
}

std::unique_ptr<t_element3D> t_CST_PTS::get_copy() const { return std::make_unique<t_CST_PTS>(*this); }

void t_CST_PTS::CalculerMaillage() {
  t_3dFilaire::CalculerMaillage();
  invalider();
  // Points with another Nature get no drawn point, the same condition that estPointGeometrique
  // applies in the searches.
  if (Nature == 0) Allouer_PointInt(Pos);
}

void t_CST_PTD::copie(const t_element3D& p_elt) {
  if (&p_elt == this) return;
  const t_CST_PTD* s = &sourceDeCopie<t_CST_PTD>(p_elt, "t_CST_PTD");
  t_3dFilaire::copie(p_elt);
  source = s->source;
  nom = s->nom;
  Pos = s->Pos;
  PosAbsolueDebug = s->PosAbsolueDebug;
  indice = s->indice;
  indiceNastran = s->indiceNastran;
  lienP = s->lienP;
  lienPr = s->lienPr;
}

std::unique_ptr<t_element3D> t_CST_PTD::get_copy() const { return std::make_unique<t_CST_PTD>(*this); }

void t_CST_PTD::CalculerMaillage() {
  t_3dFilaire::CalculerMaillage();
  invalider();
  // The drawn place depends on the whole chain of links, so it has to be meshed again after a base
  // or rotation point moves.
  Allouer_PointInt(PositionAbsoluePointCST(this));
}

std::int32_t t_CST_PTD::GetIndiceLienP() const {
  if (const auto* s = dynamic_cast<const t_CST_PTS*>(lienP)) return s->indice;
  if (const auto* d = dynamic_cast<const t_CST_PTD*>(lienP)) return d->indice;
  return -1;
}

// Shortens a chain of offset points that share one rotation point, without moving this one:
// turning two offsets by the same rotation and adding them equals turning their sum. {1, 0, 0} on
// an offset {2, 0, 0} on point P becomes {3, 0, 0} directly on P. The bases passed over are not
// modified.
void t_CST_PTD::CheckLiensPTDRecurse() {
  while (const auto* base = dynamic_cast<const t_CST_PTD*>(lienP)) {
    // Offsets under different rotations cannot be added before turning, so the chain stops there.
    // The second test ends the loop for a point linked to itself.
    if (base->lienPr != lienPr || base == this) return;
    Pos = {Pos.x + base->Pos.x, Pos.y + base->Pos.y, Pos.z + base->Pos.z};
    lienP = base->lienP;
  }
}

// ---------------------------------------------------------------------------
// Beams, cables, fabrics

void t_CST_SCM::copie(const t_element3D& p_elt) {
  if (&p_elt == this) return;
  const t_CST_SCM* s = &sourceDeCopie<t_CST_SCM>(p_elt, "t_CST_SCM");
  t_element3D::copie(p_elt);
  liste = s->liste;
  source = s->source;
  nom = s->nom;
  NbFaces = s->NbFaces;
  ES = s->ES;
  EIy = s->EIy;
  EIz = s->EIz;
  GJ = s->GJ;
  Ml = s->Ml;
  kCisy = s->kCisy;
  kCisz = s->kCisz;
  indice = s->indice;
}

std::string t_CST_SCM::SavePropToString() const {
  return valeurEntiere(ES) + valeurEntiere(EIy) + valeurEntiere(EIz) + valeurEntiere(GJ) + valeurReelle(Ml, 3) +
         valeurReelle(kCisy, 3) + valeurReelle(kCisz, 3);
}

void t_CST_SCM::LoadPropFromString(const std::string& p_prop) {
  // Reading eats the text from the front, hence the working copy. The four integers come first and
  // the three reals after, as SavePropToString writes them.
  std::string s = p_prop;
  for (std::int32_t* champ : {&ES, &EIy, &EIz, &GJ}) lireEntierCST(*champ, s);
  for (float* champ : {&Ml, &kCisy, &kCisz}) lireReelCST(*champ, s);
}

namespace {
constexpr double kCm2 = 10000.0;       // m² to cm²
constexpr double kCm4 = 100000000.0;   // m⁴ to cm⁴
}  // namespace

std::string t_CST_PRL::SavePropToString() const {
  // Section values are written in cm² and cm⁴ because three decimals in metres would drop most of
  // their digits: an area of 0.0025 m² is written "25.000;".
  return valeurReelle(AverageSectionArea, 3, kCm2) + valeurReelle(AverageSectionI1, 3, kCm4) +
         valeurReelle(AverageSectionI2, 3, kCm4) + valeurReelle(AverageSectionI12, 3, kCm4) +
         valeurReelle(AverageSectionJ, 3, kCm4) + valeurReelle(YoungModulusGPa, 5) +
         valeurReelle(ShearModulusGpa, 5) + valeurReelle(PoissonRatio, 3) + valeurReelle(MassDensity, 3);
}

void t_CST_PRL::LoadPropFromString(const std::string& p_prop) {
  std::string s = p_prop;
  lireReelCST(AverageSectionArea, s, kCm2);
  // These four are the only fields in cm⁴: each is divided by 100000000 on reading, so "1.000"
  // becomes 0.00000001 m⁴. The moduli, ratio and density below are stored as written.
  for (float* champ : {&AverageSectionI1, &AverageSectionI2, &AverageSectionI12, &AverageSectionJ}) {
    lireReelCST(*champ, s, kCm4);
  }
  for (float* champ : {&YoungModulusGPa, &ShearModulusGpa, &PoissonRatio, &MassDensity}) lireReelCST(*champ, s);
}

void t_CST_SFT::copie(const t_element3D& p_elt) {
  if (&p_elt == this) return;
  const t_CST_SFT* s = &sourceDeCopie<t_CST_SFT>(p_elt, "t_CST_SFT");
  t_3dFilaire::copie(p_elt);
  source = s->source;
  nom = s->nom;
  lienP1 = s->lienP1;
  lienP2 = s->lienP2;
  // The list holds links, not points of its own: the copy passes through the same intermediate
  // points as its source.
  PtsIntermediaires = s->PtsIntermediaires;
  lienTFL = s->lienTFL;
  deltaIni = s->deltaIni;
  subElementNumber = s->subElementNumber;
  nobuckle = s->nobuckle;
  notrim = s->notrim;
  indice = s->indice;
  indiceNastranConRod = s->indiceNastranConRod;
  indiceNastranMat = s->indiceNastranMat;
}

std::unique_ptr<t_element3D> t_CST_SFT::get_copy() const { return std::make_unique<t_CST_SFT>(*this); }

void t_CST_SFT::CalculerMaillage() {
  t_3dFilaire::CalculerMaillage();
  invalider();
  // The order of the nodes is the path of the element, from lienP1 through the intermediate points
  // to lienP2, and each node is joined to the next: two intermediate points give the segments {0,
  // 1}, {1, 2} and {2, 3}.
  Allouer_Noeud(PositionAbsoluePointCST(lienP1));
  for (const t_element3D* p : PtsIntermediaires) Allouer_Noeud(PositionAbsoluePointCST(p));
  Allouer_Noeud(PositionAbsoluePointCST(lienP2));
  for (std::int32_t i = 0; i + 1 < f_Noeuds.Count(); ++i) Allouer_maille({i, i + 1});
}

std::string t_CST_TFL::SavePropToString() const {
  return valeurReelle(RayonExt, 4) + valeurReelle(Rigidite, 3) + valeurReelle(masseL, 3) +
         valeurReelle(SectionArea, 3, kCm2) + valeurReelle(TorsionalConstant, 3) + valeurReelle(YoungModulusGPa, 3) +
         valeurReelle(ShearModulusGpa, 3) + valeurReelle(PoissonRatio, 3) + valeurReelle(MassDensity, 3);
}

void t_CST_TFL::LoadPropFromString(const std::string& p_prop) {
  std::string s = p_prop;
  for (float* champ : {&RayonExt, &Rigidite, &masseL}) lireReelCST(*champ, s);
  // The area is the only field stored in another unit than it is written in, so it is read by
  // itself between the two loops. TorsionalConstant is written and read without a factor.
  lireReelCST(SectionArea, s, kCm2);
  for (float* champ : {&TorsionalConstant, &YoungModulusGPa, &ShearModulusGpa, &PoissonRatio, &MassDensity}) {
    lireReelCST(*champ, s);
  }
}

void t_CST_TIS::set_Descriptif(const std::string& p_texte) { f_Descriptif = sansPointVirgule(p_texte); }

std::string t_CST_TIS::SavePropToString() const {
  std::string s = valeurReelle(PoidsSurfacique, 2) + valeurReelle(Epaisseur, 6);
  // The first digit runs fastest: 11, 21, 31, then 12, 22, 32. LoadPropFromString lists the fields
  // in this same order, and changing one list alone would mix up the stored matrix.
  for (float m : {MComp11, MComp21, MComp31, MComp12, MComp22, MComp32, MComp13, MComp23, MComp33}) {
    s += valeurReelle(m, 2);
  }
  return s;
}

void t_CST_TIS::LoadPropFromString(const std::string& p_prop) {
  std::string s = p_prop;
  for (float* champ : {&PoidsSurfacique, &Epaisseur, &MComp11, &MComp21, &MComp31, &MComp12, &MComp22, &MComp32,
                       &MComp13, &MComp23, &MComp33}) {
    lireReelCST(*champ, s);
  }
}

void t_CST_T3L::copie(const t_element3D& p_elt) {
  if (&p_elt == this) return;
  const t_CST_T3L* s = &sourceDeCopie<t_CST_T3L>(p_elt, "t_CST_T3L");
  t_3dFilaire::copie(p_elt);
  source = s->source;
  nom = s->nom;
  lienP1 = s->lienP1;
  lienP2 = s->lienP2;
  lienP3 = s->lienP3;
  Tissu = s->Tissu;
  Angle = s->Angle;
  L1 = s->L1;
  L2 = s->L2;
  L3 = s->L3;
  IsTriangleRenfort = s->IsTriangleRenfort;
  indice = s->indice;
  indiceNastran = s->indiceNastran;
  tempPosP1 = s->tempPosP1;
  tempPosP2 = s->tempPosP2;
  tempPosP3 = s->tempPosP3;
}

std::unique_ptr<t_element3D> t_CST_T3L::get_copy() const { return std::make_unique<t_CST_T3L>(*this); }

void t_CST_T3L::CalculerMaillage() {
  t_3dFilaire::CalculerMaillage();
  invalider();
  // The corners come from tempPosP1 to tempPosP3 and not from the lienP links, so these three must
  // be up to date before the mesh is computed.
  Allouer_Noeud(tempPosP1);
  Allouer_Noeud(tempPosP2);
  Allouer_Noeud(tempPosP3);
  // The first node is repeated to close the outline; the facet below fills the same three nodes.
  Allouer_maille({0, 1, 2, 0});
  faireFacette(0, 1, 2, {}, false);
}

t_vect3 t_CST_T3L::Coord(const t_element3D* p_lien) const { return PositionAbsoluePointCST(p_lien); }

// ---------------------------------------------------------------------------
// Sliders, fibres

std::string t_CST_GLD::SavePropToString() const { return valeurReelle(kgli, 1); }

void t_CST_GLD::LoadPropFromString(const std::string& p_prop) {
  std::string s = p_prop;
  lireReelCST(kgli, s);
}

void t_CST_FFB::set_TypeFibre(const std::string& p_texte) { f_TypeFibre = sansPointVirgule(p_texte); }

std::string t_CST_FFB::SavePropToString() const {
  // The fibre type goes first, as text without quotes. It holds no semicolon because set_TypeFibre
  // has replaced them with commas.
  return f_TypeFibre + ";" + valeurReelle(ModuleEquivalent, 1) + valeurReelle(LargeurFuseau, 3) +
         valeurReelle(MasseLineaire, 5);
}

void t_CST_FFB::LoadPropFromString(const std::string& p_prop) {
  if (p_prop.empty()) return;
  // The type is cut at the first semicolon rather than read by lireMotCST, which would also stop
  // at a comma and drop leading signs. Without a semicolon the whole string is the type and no
  // text is left for the three numbers.
  const std::size_t fin = p_prop.find(';');
  set_TypeFibre(p_prop.substr(0, fin));
  std::string s = fin == std::string::npos ? std::string() : p_prop.substr(fin + 1);
  for (float* champ : {&ModuleEquivalent, &LargeurFuseau, &MasseLineaire}) lireReelCST(*champ, s);
}

// ---------------------------------------------------------------------------
// t_CST_listeObject

t_CST_listeObject::t_CST_listeObject(const t_CST_listeObject& p_elt)
    : t_elt3d_complexe(p_elt), source(p_elt.source), nom(p_elt.nom), topliste(p_elt.topliste) {}

t_CST_listeObject::~t_CST_listeObject() { vider(); }

void t_CST_listeObject::copie(const t_element3D& p_elt) {
  if (&p_elt == this) return;
  t_elt3d_complexe::copie(p_elt);
  // Unlike the copie methods of the simple elements, a source that is not a model group is not
  // refused here: this group then keeps its own source, nom and topliste.
  if (const auto* s = dynamic_cast<const t_CST_listeObject*>(&p_elt)) {
    source = s->source;
    nom = s->nom;
    topliste = s->topliste;
  }
}

std::unique_ptr<t_element3D> t_CST_listeObject::get_copy() const {
  return std::make_unique<t_CST_listeObject>(*this);
}

t_CST_PTD* t_CST_listeObject::RecherchePTDByIdent(const std::string& p_ident, bool p_recurse, bool p_fromTop) {
  return rechercherNomme<t_CST_PTD>(*this, p_ident, p_recurse, p_fromTop);
}

t_element3D* t_CST_listeObject::RecherchePTDPTSByIdent(const std::string& p_ident, bool p_recurse, bool p_fromTop) {
  return rechercher(*this, p_recurse, p_fromTop, [&](t_element3D* e) {
    if (const auto* d = dynamic_cast<const t_CST_PTD*>(e)) return d->nom == p_ident;
    // An offset point is accepted on its name alone, a t_CST_PTS only if its Nature is 0 as well.
    // The static_cast is valid because estPointGeometrique has already tested the kind.
    return estPointGeometrique(e) && static_cast<const t_CST_PTS*>(e)->nom == p_ident;
  });
}

t_CST_PTS* t_CST_listeObject::RecherchePTSByIndice(std::int32_t p_indice, bool p_recurse, bool p_fromTop) {
  return static_cast<t_CST_PTS*>(rechercher(*this, p_recurse, p_fromTop, [&](t_element3D* e) {
    const auto* s = dynamic_cast<const t_CST_PTS*>(e);
    return s != nullptr && s->indice == p_indice;
  }));
}

t_element3D* t_CST_listeObject::RecherchePTDPTSByIndice(std::int32_t p_indice, bool p_recurse, bool p_fromTop) {
  return rechercher(*this, p_recurse, p_fromTop, [&](t_element3D* e) {
    // Nature is not tested here, unlike in the search by name, so any t_CST_PTS with this index
    // matches.
    if (const auto* s = dynamic_cast<const t_CST_PTS*>(e)) return s->indice == p_indice;
    const auto* d = dynamic_cast<const t_CST_PTD*>(e);
    return d != nullptr && d->indice == p_indice;
  });
}

t_CST_TIS* t_CST_listeObject::RechercheTISByIdent(const std::string& p_ident, bool p_recurse, bool p_fromTop) {
  return static_cast<t_CST_TIS*>(rechercher(*this, p_recurse, p_fromTop, [&](t_element3D* e) {
    const auto* t = dynamic_cast<const t_CST_TIS*>(e);
    // An empty name accepts any t_CST_TIS, which makes the call return the first one in search
    // order.
    return t != nullptr && (p_ident.empty() || t->Nom == p_ident);
  }));
}

t_element3D* t_CST_listeObject::RechercheRLSorBLSEGByIdent(const std::string& p_ident, bool p_recurse,
                                                           bool p_fromTop) {
  return rechercher(*this, p_recurse, p_fromTop, [&](t_element3D* e) {
    if (const auto* r = dynamic_cast<const t_CST_RLS*>(e)) return r->nom == p_ident;
    const auto* b = dynamic_cast<const t_CST_BLSEG*>(e);
    return b != nullptr && b->nom == p_ident;
  });
}

t_CST_SFT* t_CST_listeObject::RechercheSFTByIdent(const std::string& p_ident, bool p_recurse, bool p_fromTop) {
  return rechercherNomme<t_CST_SFT>(*this, p_ident, p_recurse, p_fromTop);
}

t_CST_FFF* t_CST_listeObject::RechercheFFFByIdSail(std::int32_t p_idSail, bool p_recurse, bool p_fromTop) {
  return static_cast<t_CST_FFF*>(rechercher(*this, p_recurse, p_fromTop, [&](t_element3D* e) {
    const auto* f = dynamic_cast<const t_CST_FFF*>(e);
    return f != nullptr && f->idSail == p_idSail;
  }));
}

// p_distMinCarre goes in as the square of the search radius and comes out as the squared distance
// of the nearest point: pass 4 to look closer than 2 units. When nothing is nearer it is unchanged
// and the result is null.
t_CST_PTS* t_CST_listeObject::RecherchePTSPlusProche(const t_vect3& p_point, float& p_distMinCarre, bool p_recurse,
                                                    bool p_fromTop) {
  if (p_fromTop && topliste != nullptr) return topliste->RecherchePTSPlusProche(p_point, p_distMinCarre, p_recurse, false);
  // The last point that came nearer, in the order of the searches.
  t_CST_PTS* resultat = nullptr;
  parGroupes(*this, p_recurse, [&](t_CST_listeObject& g) {
    for (const auto& e : g.elements()) {
      t_vect3 position;
      t_CST_PTS* candidat = nullptr;
      if (estPointGeometrique(e.get())) {
        candidat = static_cast<t_CST_PTS*>(e.get());
        position = candidat->Pos;
      } else if (dynamic_cast<t_CST_PTD*>(e.get()) != nullptr) {
        // An offset point competes with its own absolute position, but the point returned is the
        // base of its chain. The Pos of the result can therefore lie farther away than
        // p_distMinCarre says.
        candidat = PointAbsoluDeBaseCST(e.get());
        position = PositionAbsoluePointCST(e.get());
      } else {
        continue;
      }
      const float d = distanceCarre(position, p_point);
      // The strict comparison keeps the first of several points at the same distance and refuses
      // one exactly on the radius.
      if (d < p_distMinCarre) {
        p_distMinCarre = d;
        resultat = candidat;
      }
    }
    // Never stops the walk, since a later group may hold a nearer point.
    return false;
  });
  return resultat;
}

t_element3D* t_CST_listeObject::RecherchePTDPTSPlusProche(const t_vect3& p_point, float& p_distMinCarre,
                                                          bool p_recurse, bool p_fromTop, t_CST_PTS*& p_PTSRot) {
  if (p_fromTop && topliste != nullptr) {
    return topliste->RecherchePTDPTSPlusProche(p_point, p_distMinCarre, p_recurse, false, p_PTSRot);
  }
  t_element3D* resultat = nullptr;
  t_CST_PTS* rotation = nullptr;
  parGroupes(*this, p_recurse, [&](t_CST_listeObject& g) {
    for (const auto& e : g.elements()) {
      t_vect3 position;
      t_CST_PTS* rot = nullptr;
      if (estPointGeometrique(e.get())) {
        const auto* s = static_cast<const t_CST_PTS*>(e.get());
        position = s->Pos;
        // The rotation point that goes with a match is lienPAssoc for a plain point and lienPr for
        // an offset one; either may be null.
        rot = s->lienPAssoc;
      } else if (const auto* d = dynamic_cast<const t_CST_PTD*>(e.get())) {
        position = PositionAbsoluePointCST(d);
        rot = d->lienPr;
      } else {
        continue;
      }
      const float dist = distanceCarre(position, p_point);
      if (dist < p_distMinCarre) {
        p_distMinCarre = dist;
        resultat = e.get();
        rotation = rot;
      }
    }
    return false;
  });
  // Written on every call, so a search that finds nothing does not leave the caller with the
  // rotation point of an earlier one.
  p_PTSRot = resultat != nullptr ? rotation : nullptr;
  return resultat;
}

std::vector<t_CST_PTS*> t_CST_listeObject::RecherchePTSListeSelonType(std::int32_t p_type) {
  std::vector<t_CST_PTS*> points;
  // Only direct children are looked at, whatever their Nature; nested groups are not entered.
  for (const auto& e : f_elements) {
    if (auto* s = dynamic_cast<t_CST_PTS*>(e.get()); s != nullptr && s->typePoint == p_type) points.push_back(s);
  }
  return points;
}

t_CST_listeObject* t_CST_listeObject::RechercheListeObjectParentElement(const t_element3D* p_object) {
  return dynamic_cast<t_CST_listeObject*>(parent_element(p_object));
}

void t_CST_listeObject::AjouterCST(std::unique_ptr<t_element3D> p_object) {
  // A group that joins takes over the topliste of this one, so that searches from the top started
  // in it reach the same list. Groups already nested inside it keep the topliste they had.
  if (auto* g = dynamic_cast<t_CST_listeObject*>(p_object.get())) g->topliste = topliste;
  ajouter_element(std::move(p_object));
}

void t_CST_listeObject::InsererCST(std::unique_ptr<t_element3D> p_object, int p_pos) {
  if (auto* g = dynamic_cast<t_CST_listeObject*>(p_object.get())) g->topliste = topliste;
  inserer_element(p_pos, std::move(p_object));
}

void t_CST_listeObject::retirerDoublons() {
  for (int i = 0; i < f_elements.Count(); ++i) {
    const t_element3D* e = f_elements.lire_element(i);
    // Going down from the end keeps the indices still to visit valid after a removal: [A, B, A, A]
    // loses entry 3, then entry 2, and becomes [A, B].
    for (int j = f_elements.Count() - 1; j > i; --j) {
      // The earlier entry keeps the object: the later one lets it go.
      if (f_elements.lire_element(j) == e) static_cast<void>(f_elements.retirer_at_indice(j).release());
    }
  }
}

void t_CST_listeObject::retirerBranchesVides() {
  // Each nested group is cleaned before its own group decides whether it
  // went empty, on a stack rather than one call per level.
  struct t_niveau {
    // Not owned. A group on the stack stays alive because its parent removes it only after its own
    // level has been popped.
    t_CST_listeObject* groupe;
    int i;
    bool nettoye;  // the group at i has been cleaned
  };
  std::vector<t_niveau> pile{{this, 0, false}};
  while (!pile.empty()) {
    t_niveau& n = pile.back();
    if (n.i >= n.groupe->f_elements.Count()) {
      pile.pop_back();
      continue;
    }
    auto* g = dynamic_cast<t_CST_listeObject*>(n.groupe->f_elements.lire_element(n.i));
    if (g == nullptr) {
      ++n.i;
    } else if (!n.nettoye) {
      // Must be set before the push: push_back may move the levels in memory, after which n no
      // longer refers to one.
      n.nettoye = true;
      pile.push_back({g, 0, false});
    } else {
      // Cleared for the element that comes next at this level. After a removal that element slides
      // into index i, so i advances only when the group stays. A group whose only child was an
      // empty group is itself empty by now and goes too.
      n.nettoye = false;
      if (g->elements().Count() == 0) {
        n.groupe->f_elements.retirer_at_indice(n.i);
      } else {
        ++n.i;
      }
    }
  }
}

void t_CST_listeObject::FillListeTriangles(std::vector<t_CST_T3L*>& p_liste) {
  pourChaqueTriangle([&p_liste](t_CST_T3L& t) { p_liste.push_back(&t); });
}

void t_CST_listeObject::vider() { f_elements.vider(); }

std::vector<std::unique_ptr<t_element3D>> t_CST_listeObject::viderSansDetruire() {
  // Ownership passes to the caller, in the original order, and the group ends up empty. Nested
  // groups are handed over whole, with their own children.
  std::vector<std::unique_ptr<t_element3D>> enfants;
  while (f_elements.Count() > 0) enfants.push_back(f_elements.retirer_at_indice(0));
  return enfants;
}

namespace {

// The points of the triangles numbered 0, 1, 2... in the order met, through
// an open-addressing table keyed by address that doubles when half full.
class NumerotationPoints {
 public:
  explicit NumerotationPoints(std::size_t p_attendus) {
    // The capacity is kept a power of two because the cell index is obtained with a mask of
    // capacity - 1. For 1024 expected points it starts at 2048.
    std::size_t capacite = 16;
    while (capacite < 2 * p_attendus) capacite *= 2;
    cles_.assign(capacite, nullptr);
    numeros_.assign(capacite, kLibre);
  }

  std::uint32_t numero(const t_element3D* p) {
    std::size_t h = case0(p);
    // A free cell is recognised by its number, not by its key, so a null pointer is a key like
    // another and gets a number. The probe moves cell by cell and always ends, as at least half
    // the cells are free.
    while (numeros_[h] != kLibre) {
      if (cles_[h] == p) return numeros_[h];
      h = (h + 1) & (cles_.size() - 1);
    }
    cles_[h] = p;
    numeros_[h] = nombre_++;
    // With 16 cells the ninth point triggers the doubling. From then on h no longer points to the
    // new entry, which is why the number is returned from nombre_.
    if (2 * static_cast<std::size_t>(nombre_) > cles_.size()) doubler();
    return nombre_ - 1;
  }
  std::uint32_t nombre() const { return nombre_; }

 private:
  static constexpr std::uint32_t kLibre = 0xFFFFFFFFu;

  // Addresses of elements share their low bits through alignment, and the mask keeps only low
  // bits: the mixing spreads the high ones down to avoid long runs of occupied cells.
  std::size_t case0(const t_element3D* p) const {
    std::uint64_t x = reinterpret_cast<std::uintptr_t>(p);
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBULL;
    return static_cast<std::size_t>(x ^ (x >> 31)) & (cles_.size() - 1);
  }

  void doubler() {
    std::vector<const t_element3D*> cles(2 * cles_.size(), nullptr);
    std::vector<std::uint32_t> numeros(2 * cles_.size(), kLibre);
    // The swap comes first because case0 takes its mask from the size of cles_. Each key then gets
    // a new cell but keeps its number, so numbers already handed out remain valid.
    cles.swap(cles_);
    numeros.swap(numeros_);
    for (std::size_t k = 0; k < cles.size(); ++k) {
      if (numeros[k] == kLibre) continue;
      std::size_t h = case0(cles[k]);
      while (numeros_[h] != kLibre) h = (h + 1) & (cles_.size() - 1);
      cles_[h] = cles[k];
      numeros_[h] = numeros[k];
    }
  }

  std::vector<const t_element3D*> cles_;
  std::vector<std::uint32_t> numeros_;
  std::uint32_t nombre_ = 0;
};

// The edges of the triangles whose corners are numbered in `coins` (three
// per triangle; edge 3t + k runs from corner k to corner k + 1 of triangle
// t) that an odd number of edges share, each by its last occurrence, in
// edge order: a walk taking out each edge with the next one of the same two
// points leaves exactly these. The edges are sorted by their lower point (a
// counting sort), so that each pairs only with the few around that point.
std::vector<std::uint32_t> aretesImpaires(const std::vector<std::uint32_t>& coins, std::uint32_t p_points) {
  const std::size_t n = coins.size();
  const auto bout = [&coins](std::size_t e, bool p_second) {
    // The third side returns to the first corner: edge 5 runs from corner 5 to corner 3.
    return coins[p_second ? e - e % 3 + (e % 3 + 1) % 3 : e];
  };
  std::vector<std::uint32_t> debut(static_cast<std::size_t>(p_points) + 1, 0);
  // Counts are stored one place further, so that the running sum below turns debut[p] into the
  // first position of point p. Triangles {0, 1, 2} and {2, 1, 3} give {0, 2, 5, 6, 6}.
  for (std::size_t e = 0; e < n; ++e) ++debut[std::min(bout(e, false), bout(e, true)) + 1];
  for (std::size_t p = 1; p < debut.size(); ++p) debut[p] += debut[p - 1];
  // Per lower point, its edges in edge order.
  std::vector<std::uint32_t> parPoint(n);
  for (std::size_t e = 0; e < n; ++e) {
    // Each placement advances debut[p], which finally holds the end of point p and thus the start
    // of the next. The loop below depends on this when it takes premier from the previous
    // debut[p].
    parPoint[debut[std::min(bout(e, false), bout(e, true))]++] = static_cast<std::uint32_t>(e);
  }
  std::vector<std::uint32_t> impaires;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> groupe;
  for (std::uint32_t p = 0, premier = 0; p < p_points; premier = debut[p], ++p) {
    // By upper point, then in edge order: each run is one pair of points.
    groupe.clear();
    for (std::uint32_t i = premier; i < debut[p]; ++i) {
      const std::uint32_t e = parPoint[i];
      groupe.emplace_back(std::max(bout(e, false), bout(e, true)), e);
    }
    std::sort(groupe.begin(), groupe.end());
    for (auto it = groupe.begin(); it != groupe.end();) {
      auto fin = it + 1;
      while (fin != groupe.end() && fin->first == it->first) ++fin;
      // In the example, edges 1 and 3 both join points 1 and 2 and cancel out, leaving {0, 2, 4,
      // 5}. Three triangles on one edge leave its last occurrence.
      if ((fin - it) % 2 == 1) impaires.push_back((fin - 1)->second);
      it = fin;
    }
  }
  // The runs come out by lower point; sorting restores the edge order in which the isolated edges
  // are reported.
  std::sort(impaires.begin(), impaires.end());
  return impaires;
}

}  // namespace

void t_CST_listeObject::CheckMaillage(std::int32_t& p_ngEdgesIsolated, std::string& p_details,
                                      t_liste_polygone_3d& p_listePoly, const t_mat44& p_repMiseEnPlace) {
  struct Arete {
    const t_element3D* a;
    const t_element3D* b;
  };
  // The membrane's triangles as the numbers of their corners.
  std::vector<const t_CST_T3L*> triangles;
  std::vector<std::uint32_t> coins;
  // Points are told apart by address: two triangles share an edge only if they link to the same
  // point objects, not merely to points at the same place.
  NumerotationPoints numeros(1024);
  pourChaqueTriangle([&](const t_CST_T3L& t) {
    // Reinforcement triangles are left out altogether, so their sides neither pair with a membrane
    // edge nor show up as isolated.
    if (t.IsTriangleRenfort) return;
    triangles.push_back(&t);
    for (const t_element3D* p : {t.lienP1, t.lienP2, t.lienP3}) coins.push_back(numeros.numero(p));
  });
  const auto arete = [&triangles](std::size_t e) {
    // Edge numbers follow the order in which the corners were pushed: edge 7 is side 1 of triangle
    // 2, from lienP2 to lienP3.
    const t_CST_T3L& t = *triangles[e / 3];
    switch (e % 3) {
      case 0: return Arete{t.lienP1, t.lienP2};
      case 1: return Arete{t.lienP2, t.lienP3};
      default: return Arete{t.lienP3, t.lienP1};
    }
  };
  std::vector<Arete> isolees;
  for (const std::uint32_t e : aretesImpaires(coins, numeros.nombre())) {
    const Arete a = arete(e);
    // An unpaired edge is expected along the border, so it is reported only when at least one end
    // is not a border point.
    if (!EstAreteDeBordCST(a.a, a.b)) isolees.push_back(a);
  }
  p_ngEdgesIsolated = static_cast<std::int32_t>(isolees.size());
  // With nothing to report, the text and the list of the caller stay untouched and no inverse is
  // needed.
  if (isolees.empty()) return;
  // The inverse takes the reported ends out of the frame of p_repMiseEnPlace. The text keeps the
  // Pos values as they are, so its coordinates can differ from those of the polygons.
  const t_mat44 inverse = inverserMat44(p_repMiseEnPlace);
  for (const Arete& e : isolees) {
    if (!p_details.empty()) p_details += "\r\n";
    p_details += "(" + DescriptionPTS(e.a) + ");(" + DescriptionPTS(e.b) + ")";
    auto poly = std::make_unique<t_polygone_3d>();
    poly->ajouter(transformerPoint3d(inverse, PositionAbsoluePointCST(e.a)));
    poly->ajouter(transformerPoint3d(inverse, PositionAbsoluePointCST(e.b)));
    p_listePoly.ajouter(std::move(poly));
  }
}

std::int32_t t_CST_listeObject::CheckMaillage(const std::string& p_ident, const std::filesystem::path& p_dirProject,
                                              bool p_outputDebug, const t_mat44& p_repMiseEnPlace) {
  std::int32_t nombre = 0;
  std::string details;
  t_liste_polygone_3d polylignes;
  CheckMaillage(nombre, details, polylignes, p_repMiseEnPlace);
  if (nombre == 0) return 0;
  dialogs().showMessage("Warning: " + entierVersChaine(nombre) + " triangle edges are isolated! (" + p_ident + ")" +
                        "\r\n" + details);
  std::error_code erreur;
  // The error_code form makes a missing or unreadable directory answer false instead of throwing;
  // the file is then skipped and the count is still returned.
  if (p_outputDebug && std::filesystem::is_directory(p_dirProject, erreur)) {
    std::string nomFichier = "ListePolyEdgesIsolated_" + p_ident;
    // A slash in p_ident would be taken for a directory: "A/B" gives
    // ListePolyEdgesIsolated_A_B.dxf.
    std::replace(nomFichier.begin(), nomFichier.end(), '/', '_');
    polylignes.EcrireDansFichierDXF(p_dirProject / (nomFichier + ".dxf"));
  }
  return nombre;
}
