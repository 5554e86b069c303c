/*
 * Reads, places, meshes and exports a spreader made of two mirrored arms. The parameter record
 * holds the lengths, sections and references, and t_Bdf owns one record and derives its placement
 * matrix from it. Placement on the reference anchor writes into the record, so it has to come
 * before the matrix is built. The mesh and the structural export both send their arm points
 * through TransformerPointBras, which keeps the drawn arms and the beams or cables in the same
 * place. The text writer and the record's reader use the same field order and must change
 * together.
 */
#include "rig/mast/Unit_BDF.h"

#include "rig/mast/kv_ajoutCST.h"
#include "rig/mast/kv_placementReference.h"

#include "geometry/vectors/VectorMath.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/Vect2d3d.h"
#include "platform/system/Dialogs.h"
#include "scene/elements/UnitCSTFile.h"
#include "scene/objects/kv_objetsBase.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace {

constexpr float kDegres = 180.0f / std::numbers::pi_v<float>;

// Takes one token off the line whether or not it is readable. A token that does not parse, or is
// not finite as a float, yields the default, so the following fields stay aligned.
float reelJeton(std::string& p_ligne, float p_defaut) {
  int err = 0;
  const double v = chaineVersReel(trimmer(extraireJeton(p_ligne)), err, p_defaut);
  return err == 0 && std::isfinite(static_cast<float>(v)) ? static_cast<float>(v) : p_defaut;
}
// Goes through a float and drops the fraction, so "7.9" gives 7. The 2e9 bound keeps the cast
// inside the 32-bit range, and its negated form also rejects a NaN.
std::int32_t entierJeton(std::string& p_ligne, std::int32_t p_defaut) {
  const float v = reelJeton(p_ligne, static_cast<float>(p_defaut));
  if (!(std::fabs(v) < 2e9f)) return p_defaut;
  return static_cast<std::int32_t>(v);
}

// The ring count a spreader builds with: what it reads is kept, but a
// ring needs three points and an absurd count would exhaust memory.
int pointsAnneau(std::int32_t n) { return std::clamp<std::int32_t>(n, 3, kMaxPointsBdf); }

// s holds the half axes, and the first point is not repeated at the end. With s = (2, 1) and n = 4
// the points are (2, 0), (0, 1), (-2, 0) and (0, -1), up to rounding.
std::vector<t_vect2> ellipseBdf(const t_vect2& s, int n) {
  std::vector<t_vect2> r;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n;
    r.push_back({static_cast<float>(s.x * std::cos(a)), static_cast<float>(s.y * std::sin(a))});
  }
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------
// Record

t_pBdf::t_pBdf(const t_pBdf& p_pElt) : t_pElt(p_pElt) { copie(p_pElt); }

// A source of another record type passes on its base part only, and the spreader fields here keep
// their values.
void t_pBdf::copie(const t_pElt& p_pElt) {
  if (&p_pElt == this) return;
  t_pElt::copie(p_pElt);
  if (const auto* r = dynamic_cast<const t_pBdf*>(&p_pElt)) {
    Longueur = r->Longueur;
    SectionBase = r->SectionBase;
    SectionSommet = r->SectionSommet;
    Npoints = r->Npoints;
    Ecartement = r->Ecartement;
    DecalageAngulaire = r->DecalageAngulaire;
    f_StructureAttachmentMode = r->f_StructureAttachmentMode;
    f_StructureDeformationMode = r->f_StructureDeformationMode;
    f_ExcludedFromTrimmingPreProcess = r->f_ExcludedFromTrimmingPreProcess;
    f_pt1 = r->f_pt1;
    f_RefPt1 = r->f_RefPt1;
    f_RefInternePt1 = r->f_RefInternePt1;
    f_UseRefOrientation = r->f_UseRefOrientation;
  }
}

std::unique_ptr<t_pElt> t_pBdf::get_copy() const { return std::make_unique<t_pBdf>(*this); }

// The fields are positional: each call takes the next token, so the order of these statements is
// the file format. Unreadable numbers keep the value already in the record.
void t_pBdf::DES_InitFromLigneDescription(std::string& p_ligne) {
  sauterParenthese(p_ligne);
  Longueur = reelJeton(p_ligne, Longueur);
  SectionBase.x = reelJeton(p_ligne, SectionBase.x);
  SectionBase.y = reelJeton(p_ligne, SectionBase.y);
  SectionSommet.x = reelJeton(p_ligne, SectionSommet.x);
  SectionSommet.y = reelJeton(p_ligne, SectionSommet.y);
  Npoints =
      static_cast<std::int32_t>(compteBorneDES(entierJeton(p_ligne, Npoints), kMaxPointsBdf, "spreader points"));
  Ecartement = reelJeton(p_ligne, Ecartement);
  // The text is in degrees and the record in radians. The default is converted to degrees first,
  // because the result is divided whether it came from the text or from the record.
  DecalageAngulaire.x = reelJeton(p_ligne, DecalageAngulaire.x * kDegres) / kDegres;
  DecalageAngulaire.y = reelJeton(p_ligne, DecalageAngulaire.y * kDegres) / kDegres;
  DecalageAngulaire.z = reelJeton(p_ligne, DecalageAngulaire.z * kDegres) / kDegres;
  f_RefPt1 = majusculesAscii(trimmer(extraireJeton(p_ligne)));
  f_RefInternePt1 = majusculesAscii(trimmer(extraireJeton(p_ligne)));
  f_StructureAttachmentMode = entierJeton(p_ligne, f_StructureAttachmentMode);
  f_StructureDeformationMode = entierJeton(p_ligne, f_StructureDeformationMode);
  f_ExcludedFromTrimmingPreProcess = trimmer(extraireJeton(p_ligne)) == "1";
  f_UseRefOrientation = trimmer(extraireJeton(p_ligne)) == "1";
}

// ---------------------------------------------------------------------------
// Spreader

t_Bdf::t_Bdf(std::unique_ptr<t_pBdf> p_pBdf) : f_pBdf(std::move(p_pBdf)) {
  // This check has to precede ReInitFromParams, which dereferences the record.
  if (!f_pBdf) throw std::invalid_argument("A spreader needs its parameter record");
  f_genre = "BDF";
  f_centre_local = {};
  f_rayon_Englobant = 0.0f;
  ReInitFromParams(false);
}

// The record is duplicated, so that editing the copy leaves the source alone. The
// f_enPositionnement flag is not carried over and starts false.
t_Bdf::t_Bdf(const t_Bdf& p_elt) : t_ElementRig(p_elt), f_pBdf(std::make_unique<t_pBdf>(*p_elt.f_pBdf)) {}

void t_Bdf::copie(const t_element3D& p_elt) {
  if (&p_elt == this) return;
  t_ElementRig::copie(p_elt);
  // The old record is destroyed here, so a pointer from get_pElt or a reference from record()
  // taken earlier no longer holds.
  if (const auto* b = dynamic_cast<const t_Bdf*>(&p_elt)) f_pBdf = std::make_unique<t_pBdf>(*b->f_pBdf);
}

std::unique_ptr<t_element3D> t_Bdf::get_copy() const { return std::make_unique<t_Bdf>(*this); }

void t_Bdf::Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) {
  const t_pBdf& r = *f_pBdf;
  p_StringList.emplace_back("[BDF");
  t_element3D::Ecrire_DansStringList(p_StringList, p_destPath);
  lignesPlacement(r, p_StringList);
  const t_vect3 d = r.DecalageAngulaire;
  p_StringList.push_back(
      "description=(" + reelVersChaine(r.Longueur) + "," + reelVersChaine(r.SectionBase.x) + "," +
      reelVersChaine(r.SectionBase.y) + "," + reelVersChaine(r.SectionSommet.x) + "," +
      reelVersChaine(r.SectionSommet.y) + "," + entierVersChaine(r.Npoints) + "," + reelVersChaine(r.Ecartement) + "," +
      reelVersChaine(d.x * kDegres) + "," + reelVersChaine(d.y * kDegres) + "," + reelVersChaine(d.z * kDegres) + "," +
      r.f_RefPt1 + "," + r.f_RefInternePt1 + "," + entierVersChaine(r.f_StructureAttachmentMode) + "," +
      entierVersChaine(r.f_StructureDeformationMode) + "," + (r.f_ExcludedFromTrimmingPreProcess ? "1" : "0") + "," +
      (r.f_UseRefOrientation ? "1" : "0") + ")");
  p_StringList.emplace_back("]");
}

void t_Bdf::ReInitFromParams(bool p_recurse) {
  t_ElementRig::ReInitFromParams(p_recurse);
  // Placement may overwrite posi and angles, so it runs before the matrix is made from them. Its
  // result is not needed: without an anchor the record's own position serves.
  if (f_scene) (void)PositionnerSurReference();
  f_position = matriceRotationEuler(f_pBdf->angles, f_pBdf->posi);
}

void t_Bdf::Scale(float p_facteur, t_element3D* p_elemPosFixe) {
  t_ElementRig::Scale(p_facteur, p_elemPosFixe);
  t_pBdf& r = *f_pBdf;
  r.Longueur *= p_facteur;
  r.SectionBase = {r.SectionBase.x * p_facteur, r.SectionBase.y * p_facteur};
  r.SectionSommet = {r.SectionSommet.x * p_facteur, r.SectionSommet.y * p_facteur};
  r.Ecartement *= p_facteur;
  // The element that stays fixed during scaling grows around its own origin, while the others also
  // move away from the scene's origin in proportion. Angles do not depend on scale and are left
  // alone.
  if (p_elemPosFixe != this) r.posi = {r.posi.x * p_facteur, r.posi.y * p_facteur, r.posi.z * p_facteur};
  ReInitFromParams(false);
}

// Adds exactly one entry, even when the name is empty. That entry is the one
// SetNomRefElementDependant renames as index 0.
void t_Bdf::GetRefElementDependants(std::vector<std::string>& p_liste_refs, bool /*p_recurse*/) {
  p_liste_refs.push_back(f_pBdf->f_RefPt1);
}

void t_Bdf::GetRefInterneElementDependants(std::vector<std::string>& p_liste_refsInternes, bool /*p_recurse*/) {
  p_liste_refsInternes.push_back(f_pBdf->f_RefInternePt1);
}

void t_Bdf::SetNomRefElementDependant(int p_index, const std::string& p_nouveauNom) {
  if (p_index == 0) f_pBdf->f_RefPt1 = p_nouveauNom;
}

bool t_Bdf::PositionnerSurReference() {
  t_pBdf& r = *f_pBdf;
  return placerSurAncrageReference(*this, f_enPositionnement, r.f_RefPt1, r.f_RefInternePt1,
                                   [&](const t_ancrageReference& p_ancrage) {
                                     t_vect3 pos = transformerPoint3d(p_ancrage.repere, p_ancrage.position);
                                     t_mat44 R = produitMat44(p_ancrage.repere, matriceRotationEuler(p_ancrage.rotation, {}));
                                     t_mat44 Pi;
                                     // The anchor is first expressed through its own frame. A
                                     // spreader that is not positioned globally stores its
                                     // placement relative to its group, so position and rotation
                                     // both go through the group's inverse.
                                     if (!f_positionnementGlobal && inverseRepereGroupe(*this, Pi)) {
                                       pos = transformerPoint3d(Pi, pos);
                                       R = produitMat44(Pi, R);
                                     }
                                     r.f_pt1 = pos;
                                     r.posi = pos;
                                     // Without the flag the spreader follows the anchor's position
                                     // but keeps the rotation set in its record.
                                     if (r.f_UseRefOrientation) r.angles = anglesEulerDepuisMat44(R);
                                     return true;
                                   });
}

// The order matters: distortion, turn about z, turn about y, turn about x, then the shift by
// Ecartement, which is therefore never turned. The x and y turns change sign for arm 1 and the z
// turn does not, which makes the arms mirror images across z = 0. With Longueur = 2, an x turn of
// 30 degrees, no distortion and no spacing, the tips land at y = -1 and z = 1.73 and -1.73.
t_vect3 t_Bdf::TransformerPointBras(const t_vect3& p_point, int p_bras) const {
  const t_pBdf& r = *f_pBdf;
  const float signe = p_bras == 0 ? 1.0f : -1.0f;
  t_vect3 q{p_point.x * r.distorsion.x, p_point.y * r.distorsion.y, p_point.z * r.distorsion.z};
  auto tourner = [](float& a, float& b, float angle) {  // (a, b) turned by angle
    const float c = std::cos(angle), s = std::sin(angle);
    // Both results need the old a, so it is overwritten last.
    const float na = a * c - b * s;
    b = a * s + b * c;
    a = na;
  };
  tourner(q.x, q.y, r.DecalageAngulaire.z);
  tourner(q.z, q.x, signe * r.DecalageAngulaire.y);
  tourner(q.y, q.z, signe * r.DecalageAngulaire.x);
  q.z += signe * r.Ecartement;
  return q;
}

// Each arm two rings of n nodes, two facets a segment of its side and
// between the two halves of its root cap.
std::int64_t t_pBdf::borneMaillage() const {
  const std::int64_t n = pointsAnneau(Npoints);
  // For n = 8 each arm has 16 nodes, 16 side facets and 6 cap facets, which makes 76 for the two
  // arms.
  return 2 * (4 * n + 2 * (n / 2 - 1));
}

void t_Bdf::CalculerMaillage() {
  invalider();
  t_pBdf& r = *f_pBdf;
  // The matrix is rebuilt only when an anchor was found, since otherwise posi and angles have not
  // changed here.
  if (PositionnerSurReference()) f_position = matriceRotationEuler(r.angles, r.posi);
  ViderAncragesInduits();
  const int n = pointsAnneau(r.Npoints);
  const auto base = ellipseBdf(r.SectionBase, n);
  const auto sommet = ellipseBdf(r.SectionSommet, n);
  for (int a = 0; a < 2; ++a) {
    const float z = a == 0 ? r.Longueur : -r.Longueur;
    // Taken before the rings are allocated: the root nodes are premier to premier + n - 1 and the
    // tip nodes are the n that follow. The cap and the lengthwise lines below rely on this
    // numbering.
    const std::int32_t premier = f_Noeuds.Count();
    auto anneau = [&](const std::vector<t_vect2>& s, float h) {
      std::vector<std::int32_t> indices;
      const std::int32_t debut = f_Noeuds.Count();
      for (const t_vect2& p : s) {
        indices.push_back(f_Noeuds.Count());
        Allouer_Noeud(TransformerPointBras({p.x, p.y, h}, a));
      }
      // Repeating the first index closes the ring without a second node at the same place.
      indices.push_back(debut);
      return Allouer_maille(indices);
    };
    const int racine = anneau(base, 0);
    const int bout = anneau(sommet, z);
    faireFacettes_entreMailles(racine, bout);
    std::vector<std::int32_t> haut, bas;
    // The cap is a strip between two half rings of equal length that run side by side. For n = 8
    // they are 0, 1, 2, 3 and 7, 6, 5, 4. For an odd n the middle node belongs to neither half.
    for (int i = 0; i < n / 2; ++i) haut.push_back(premier + i);
    for (int i = n - 1; i >= n - n / 2; --i) bas.push_back(premier + i);
    const int mh = Allouer_maille(haut);
    const int mb = Allouer_maille(bas);
    faireFacettes_entreMailles(mh, mb);
    for (int i = 0; i < n; ++i) Allouer_maille({premier + i, premier + n + i});
    AjouterAncrageInduit("Anc_" + entierVersChaine(a), TransformerPointBras({0, 0, z}, a), {});
  }
  AjouterAncrageInduit("Anc_C", {}, {});
  f_maillage_Ok = true;
}

void t_Bdf::CompleterListeElementCSTFile(const t_mat44& p_repere, t_suiviCST* p_suiviCST,
                                         t_elt3d_complexe* p_CurrentListeObj, bool p_forTrimmingPreProcess) {
  t_ElementRig::CompleterListeElementCSTFile(p_repere, p_suiviCST, p_CurrentListeObj, p_forTrimmingPreProcess);
  auto* liste = dynamic_cast<t_CST_listeObject*>(p_CurrentListeObj);
  const t_pBdf& r = *f_pBdf;
  if (p_suiviCST == nullptr || liste == nullptr) return;
  // The two flags must differ, so the spreader goes out in exactly one of the two passes: the
  // trimming pre-process normally, the other one when it is excluded from it.
  if (!f_aDessiner || p_forTrimmingPreProcess == r.f_ExcludedFromTrimmingPreProcess) return;
  // The nodes themselves are not used. The call stands before f_position and the induced anchors
  // are read, both of which CalculerMaillage sets.
  get_Noeuds();

  const t_reperesCST reperes = reperesCST(*p_suiviCST, p_repere, f_position, f_positionnementGlobal);
  const t_mat44& B = reperes.element;
  const t_mat44& G = reperes.points;
  const std::string& id = f_identificateur;
  const int n = pointsAnneau(r.Npoints);
  const bool cables = p_suiviCST->mode == 1 && r.f_StructureAttachmentMode == 1;

  t_ajoutCST ajout(*liste, id);

  std::vector<t_element3D*> locale;  // points and rotation points in pairs
  t_CST_TFL* typeCable = nullptr;
  for (int a = 0; a < 2; ++a) {
    const float s = a == 0 ? 1.0f : -1.0f;
    const t_vect3 o = TransformerPointBras({}, a);
    auto place = [&](const t_vect3& p) { return transformerPoint3d(G, TransformerPointBras(p, a)); };
    auto direction = [&](const t_vect3& d) {
      // A direction must not carry an offset: subtracting o removes the arm's spacing, and the
      // next line removes the translation of B.
      const t_vect3 v = TransformerPointBras(d, a) - o;
      return transformerPoint3d(B, v) - transformerPoint3d(B, {});
    };
    const t_vect3 p0 = place({0, 0, 0});
    const t_vect3 p1 = place({0, 0, s * r.Longueur});
    const t_vect3 X = direction({1, 0, 0});
    ajout.vide();

    t_element3D* base = nullptr;
    t_CST_PTS* rotBase = nullptr;
    // The root attaches to the structural point already made for the reference anchor when there
    // is one. Otherwise the arm makes its own point and rotation point just below.
    if (p_suiviCST->listeObjRig) {
      if (t_CST_PTD* trouve =
              p_suiviCST->listeObjRig->RecherchePTDByIdent(NomPointCST(r.f_RefPt1, r.f_RefInternePt1), true, true)) {
        base = trouve->lienP;
        rotBase = trouve->lienPr;
      }
    }
    if (base == nullptr) {
      auto* p = ajout.point("", 0, {}, false);
      rotBase = ajout.point("", 1, {}, false);
      p->lienPAssoc = rotBase;
      base = p;
    }
    const t_vect3 bpos = PositionAbsoluePointCST(base);

    if (cables) {
      // One cable type is made on first need and shared by the cables of both arms.
      if (typeCable == nullptr) {
        auto t = std::make_unique<t_CST_TFL>();
        t->source = id;
        t->nom = id;
        // The raw pointer is taken before the move, because t is empty once the list owns the
        // object.
        typeCable = t.get();
        liste->AjouterCST(std::move(t));
      }
      auto* bout = ajout.point("", 0, p1, true);
      auto* rotBout = ajout.point("", 1, {}, true);
      bout->lienPAssoc = rotBout;
      locale.insert(locale.end(), {bout, rotBout});
      for (float cote : {1.0f, -1.0f}) {
        // The two root points lie on either side of the arm's axis, so each arm is held by a V of
        // two cables. With SectionBase.x = 0.05 they stand at p0 plus and minus 0.05 X.
        const float e = cote * r.SectionBase.x;
        const t_vect3 pr{p0.x + X.x * e, p0.y + X.y * e, p0.z + X.z * e};
        auto* rot = ajout.point("", 1, {}, true);
        auto* racine = ajout.relatif("", base, pr - bpos, rot);
        locale.insert(locale.end(), {racine, rot});
        auto c = std::make_unique<t_CST_SFT>();
        c->source = id;
        c->nom = id;
        c->lienTFL = typeCable;
        c->lienP1 = bout;
        c->lienP2 = racine;
        c->nobuckle = true;
        c->notrim = true;
        liste->AjouterCST(std::move(c));
      }
      continue;
    }

    std::vector<t_element3D*> bras;
    // Either way bras ends up as root, its rotation, tip, its rotation, the order the beam call
    // expects. A non-zero mode gives each end its own points, while mode 0 defines both ends as
    // offsets from the base and shares its rotation point.
    if (r.f_StructureDeformationMode != 0) {
      for (const t_vect3& p : {p0, p1}) {
        auto* pt = ajout.point("", 0, p, true);
        auto* rot = ajout.point("", 1, {}, true);
        pt->lienPAssoc = rot;
        bras.insert(bras.end(), {pt, rot});
      }
    } else {
      if (r.f_StructureAttachmentMode == 1) dialogs().showMessage("Free connection for spreaders not yet available");
      for (const t_vect3& p : {p0, p1}) bras.insert(bras.end(), {ajout.relatif("", base, p - bpos, rotBase), rotBase});
    }
    locale.insert(locale.end(), bras.begin(), bras.end());
    std::vector<t_CST_SCM*> secs;
    // Section 0 is the root ellipse and section 1 the tip ellipse, and the beam receives both so
    // that it can taper.
    for (int k = 0; k < 2; ++k) {
      auto sc = std::make_unique<t_CST_SCM>();
      sc->source = id;
      sc->nom = id + "_" + entierVersChaine(a) + "_" + entierVersChaine(k);
      for (const t_vect2& p : ellipseBdf(k == 0 ? r.SectionBase : r.SectionSommet, n)) sc->liste.Ajouter(p);
      secs.push_back(sc.get());
      liste->AjouterCST(std::move(sc));
    }
    ajout.poutre(id + "_" + entierVersChaine(a) + "_0", p0, p1, X, bras[0], bras[1], bras[2], bras[3], secs[0],
                 secs[1]);
  }

  // Done after the loop, when locale holds the point pairs of both arms.
  ajout.rattacherAncrages(get_AncragesInduits(), get_NomAncragesInduits(), G, locale);
  ajout.vide();
}
