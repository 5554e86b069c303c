/*
 * Reads, writes, scales and places a mast described by a list of tube sections, with its camber,
 * named anchors and structural properties. The record keeps several lists that run in parallel,
 * where index i means the same section in each, so they have to grow together. ReInitFromParams
 * turns the record into a placement matrix and a camber, in that order after the reference anchor
 * has been applied. When a deformed structure has been handed over, induced anchors take their
 * positions from its points instead of from the mast's own geometry.
 */
#include "rig/mast/Unit_Mat.h"

#include "scene/elements/SourceCopie.h"
#include "rig/mast/kv_cintreEspar.h"
#include "rig/mast/kv_lignesEspar.h"
#include "rig/mast/kv_placementReference.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "scene/elements/UnitCSTFile.h"
#include "scene/objects/kv_objetsBase.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Section properties are written a million times larger, so that the
// small areas and inertias keep their digits in the text.
constexpr float kEchelleProprietes = 1000000.0f;

}  // namespace

// ---------------------------------------------------------------------------
// Section properties

t_sectionProperties t_listeSectionProperties::GetSectionProperties(int p_indice) const {
  // Returns a copy, so changing the result does not change the list.
  if (p_indice < 0 || p_indice >= Count()) throw std::out_of_range("No section properties at this index");
  return f_liste[static_cast<std::size_t>(p_indice)];
}

void t_listeSectionProperties::supprimer(int p_indice) {
  if (p_indice < 0 || p_indice >= Count()) throw std::out_of_range("No section properties at this index");
  // The entries behind the removed one move down by one, so indices held by a caller shift too.
  f_liste.erase(f_liste.begin() + p_indice);
}

// ---------------------------------------------------------------------------
// Record

t_pMat::t_pMat(const t_pMat& p_pElt) : t_pElt(p_pElt) { copie(p_pElt); }

void t_pMat::copie(const t_pElt& p_pElt) {
  if (&p_pElt == this) return;
  t_pElt::copie(p_pElt);
  const auto* m = dynamic_cast<const t_pMat*>(&p_pElt);
  // A record of another type has given its base fields by now, and the mast fields keep their
  // values.
  if (!m) return;
  f_sectionsTube = m->f_sectionsTube;
  f_listePolySections = m->f_listePolySections;
  f_listeRediscretiseSections = m->f_listeRediscretiseSections;
  f_OffsetSectionsTube = m->f_OffsetSectionsTube;
  f_vaCintre = m->f_vaCintre;
  f_poCintre = m->f_poCintre;
  diago = m->diago;
  listePoints = m->listePoints;
  listeNoms = m->listeNoms;
  f_SpecificLowerConnection = m->f_SpecificLowerConnection;
  f_SpecificUpperConnection = m->f_SpecificUpperConnection;
  f_LowerConnection = m->f_LowerConnection;
  f_UpperConnection = m->f_UpperConnection;
  f_SpecificLowerConnectionRef = m->f_SpecificLowerConnectionRef;
  f_SpecificUpperConnectionRef = m->f_SpecificUpperConnectionRef;
  f_StructureAttachmentMode = m->f_StructureAttachmentMode;
  f_StructureDeformationMode = m->f_StructureDeformationMode;
  f_StructureTrackMode = m->f_StructureTrackMode;
  f_StructureYoungCoeff = m->f_StructureYoungCoeff;
  f_ExcludedFromTrimmingPreProcess = m->f_ExcludedFromTrimmingPreProcess;
  f_pt1 = m->f_pt1;
  f_RefPt1 = m->f_RefPt1;
  f_RefInternePt1 = m->f_RefInternePt1;
  f_sectionsProperties = m->f_sectionsProperties;
  f_StructureYoungModulusGPa = m->f_StructureYoungModulusGPa;
  f_StructureShearModulusGPa = m->f_StructureShearModulusGPa;
  f_StructurePoissonRatio = m->f_StructurePoissonRatio;
  f_StructureMassDensity = m->f_StructureMassDensity;
}

std::unique_ptr<t_pElt> t_pMat::get_copy() const { return std::make_unique<t_pMat>(*this); }

// The fields are positional and follow the order in which Ecrire_DansStringList writes the
// description. Reading goes through lue, and p_ligne is only brought up to date by the last call.
void t_pMat::DES_InitFromLigneDescription(std::string& p_ligne) {
  t_ligneLue lue(p_ligne);
  sauterParenthese(lue);
  f_SpecificLowerConnection = lireEntierApresEgal(lue) == 1;
  f_LowerConnection.x = lireReelApresEgal(lue, 0.0f);
  f_LowerConnection.y = lireReelApresEgal(lue, 0.0f);
  f_LowerConnection.z = lireReelApresEgal(lue, 0.0f);
  f_SpecificUpperConnection = lireEntierApresEgal(lue) == 1;
  f_UpperConnection.x = lireReelApresEgal(lue, 0.0f);
  f_UpperConnection.y = lireReelApresEgal(lue, 0.0f);
  f_UpperConnection.z = lireReelApresEgal(lue, 0.0f);
  f_StructureAttachmentMode = lireEntierApresEgal(lue);
  f_StructureDeformationMode = lireEntierApresEgal(lue);
  f_StructureTrackMode = lireEntierApresEgal(lue);
  f_StructureYoungCoeff = lireReelApresEgal(lue, 1.0f);
  f_SpecificLowerConnectionRef = jetonMaj(lue);
  f_SpecificUpperConnectionRef = jetonMaj(lue);
  f_RefPt1 = jetonMaj(lue);
  f_RefInternePt1 = jetonMaj(lue);
  f_ExcludedFromTrimmingPreProcess = lireEntierApresEgal(lue) == 1;
  const std::int32_t n = lireEntierApresEgal(lue);
  // Emptied first, so that reading a second description replaces the properties and does not add
  // to them.
  f_sectionsProperties.vider();
  // The count comes from the text: records stop where the line does.
  for (std::int32_t i = 0; i < n && resteValeur(lue); ++i) {
    const t_marqueGroupe marque(lue);
    t_sectionProperties s;
    s.Height = reelSuivant(lue, 0.0f);
    // Undoes the scaling applied on writing: 1234.5 in the text becomes an area of 0.0012345.
    // Height is stored unscaled.
    s.Area = reelSuivant(lue, 0.0f) / kEchelleProprietes;
    s.I1 = reelSuivant(lue, 0.0f) / kEchelleProprietes;
    s.I2 = reelSuivant(lue, 0.0f) / kEchelleProprietes;
    s.I12 = reelSuivant(lue, 0.0f) / kEchelleProprietes;
    s.J = reelSuivant(lue, 0.0f) / kEchelleProprietes;
    // A pass that consumed nothing adds no record and ends the loop, whatever count the text
    // announced.
    if (!marque.aAvance()) break;
    f_sectionsProperties.ajouter(s);
  }
  // The present values serve as defaults, so a line that gives no material constants leaves them
  // as they are.
  f_StructureYoungModulusGPa = reelSuivant(lue, f_StructureYoungModulusGPa);
  f_StructureShearModulusGPa = reelSuivant(lue, f_StructureShearModulusGPa);
  f_StructurePoissonRatio = reelSuivant(lue, f_StructurePoissonRatio);
  f_StructureMassDensity = reelSuivant(lue, f_StructureMassDensity);
  garderNonLu(p_ligne, lue);
}

bool t_pMat::LireParamValueFromLigneFichierDES(t_parametre p_param, std::string& p_ligne, bool& p_suiteSaisie) {
  // The base class is asked first, and only the parameters it does not take reach the switch.
  if (t_pElt::LireParamValueFromLigneFichierDES(p_param, p_ligne, p_suiteSaisie)) return true;
  switch (p_param) {
    case t_parametre::pa_cintre:
      lireCintre(p_ligne, f_vaCintre, f_poCintre);
      return true;
    case t_parametre::pa_sections:
      // A group is (x, y, z) with an optional offset pair. Such a group without the pair gets the
      // offset (0, 0), and one with a single extra value sets only its x.
      lireGroupesParentheses(p_ligne, p_suiteSaisie, [&](t_ligneLue& groupe) {
        t_vect3 s;
        s.x = reelSuivant(groupe, 0.0f);
        s.y = reelSuivant(groupe, 0.0f);
        s.z = reelSuivant(groupe, 0.0f);
        t_vect2 decalage;
        // An offset is there only when a "," follows the previous value.
        auto suiteVirgule = [&] {
          const std::string_view reste = groupe.reste();
          // Skips leading blanks by pointer difference, which works only because trimmer returns a
          // view into the same text. For "  ,0.1" the reader moves by 2 and then sees the comma.
          groupe.avancer(static_cast<std::size_t>(trimmer(reste).data() - reste.data()));
          return !groupe.empty() && groupe.reste().front() == ',';
        };
        if (suiteVirgule()) {
          decalage.x = lireReelApresEgal(groupe, 0.0f);
          if (suiteVirgule()) decalage.y = lireReelApresEgal(groupe, 0.0f);
        }
        // The size after the addition is checked before the four lists grow, so a refused section
        // cannot leave them with different lengths.
        compteBorneDES(static_cast<std::int64_t>(f_sectionsTube.size()) + 1, kSectionsMatMax, "mast sections");
        f_sectionsTube.push_back(s);
        // Each section starts with no custom outline and with the flag set. The sectionscustom and
        // propsectionscustom lines fill these entries in later.
        f_listePolySections.emplace_back();
        f_listeRediscretiseSections.push_back(true);
        f_OffsetSectionsTube.push_back(decalage);
      });
      return true;
    case t_parametre::pa_sectionsCustom: {
      std::size_t k = 0;
      lireGroupesParentheses(p_ligne, p_suiteSaisie, [&](t_ligneLue& groupe) {
        const std::int32_t n = resteValeur(groupe) ? lireEntierApresEgal(groupe) : 0;
        std::vector<t_vect2> points;
        // The count comes from the text: points stop where the group does.
        for (std::int32_t i = 0; i < n && resteValeur(groupe); ++i) {
          const t_marqueGroupe marque(groupe);
          t_vect2 p;
          p.x = reelSuivant(groupe, 0.0f);
          p.y = reelSuivant(groupe, 0.0f);
          if (!marque.aAvance()) break;
          points.push_back(p);
        }
        // Group k belongs to section k. Groups without a section are read and dropped, so the
        // sections line has to come before this one.
        if (k < f_listePolySections.size()) {
          auto& poly = f_listePolySections[k];
          poly.insert(poly.end(), points.begin(), points.end());
        }
        ++k;
      });
      return true;
    }
    case t_parametre::pa_propSectionsCustom: {
      std::size_t k = 0;
      lireGroupesParentheses(p_ligne, p_suiteSaisie, [&](t_ligneLue& groupe) {
        // Only the flag is kept. The two numbers after it are read to stay in step with the text,
        // and the writer puts 0,0 in their place.
        const bool b = trimmer(extraireJeton(groupe)) == "1";
        (void)reelSuivant(groupe, 0.0f);
        (void)reelSuivant(groupe, 0.0f);
        if (k < f_listeRediscretiseSections.size()) f_listeRediscretiseSections[k] = b;
        else f_listeRediscretiseSections.push_back(b);
        ++k;
      });
      // Brings the flags back to one for each section: surplus ones are cut and absent ones become
      // true. With three sections and the single group (0,0,0) the flags are false, true, true.
      f_listeRediscretiseSections.resize(f_listePolySections.size(), true);
      return true;
    }
    case t_parametre::pa_ancragesinduits:
      lireAncragesNommes(p_ligne, p_suiteSaisie, listePoints, listeNoms);
      return true;
    case t_parametre::pa_tailleancragesinduits:
      diago = lireReelApresEgal(p_ligne, 0.0f);
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Mast

t_Mat::t_Mat(std::unique_ptr<t_pMat> p_pMat) : f_pMat(std::move(p_pMat)) {
  // Checked before DemarrerDepuisRecord, because the methods that work from the record dereference
  // it unconditionally.
  if (!f_pMat) throw std::invalid_argument("A mast needs its parameter record");
  // A zero translation is the identity, so the placement changes nothing until
  // setListeObjRigDeforme supplies one.
  f_MatMiseEnPlaceCSTRigDeforme = matriceTranslation({});
  DemarrerDepuisRecord("MAT");
}

// The record is duplicated, so each mast can be edited alone. The deformed list and the front face
// polygon are not taken from the source.
t_Mat::t_Mat(const t_Mat& p_elt)
    : t_ElementRig(p_elt),
      t_cintreConnexions(p_elt),
      f_pMat(std::make_unique<t_pMat>(*p_elt.f_pMat)),
      f_MatMiseEnPlaceCSTRigDeforme(p_elt.f_MatMiseEnPlaceCSTRigDeforme) {}

void t_Mat::copie(const t_element3D& p_elt) {
  if (&p_elt == this) return;
  // The source is resolved before the base part is copied, so if that call throws, this mast is
  // still unchanged.
  const t_Mat* m = &sourceDeCopie<t_Mat>(p_elt, "t_Mat");
  t_ElementRig::copie(p_elt);
  f_pMat = std::make_unique<t_pMat>(*m->f_pMat);
  t_cintreConnexions::operator=(*m);
  f_MatMiseEnPlaceCSTRigDeforme = m->f_MatMiseEnPlaceCSTRigDeforme;
  // The copy is detached from the deformed structure and takes anchor positions from its own
  // geometry until a new list is set. The face polygon is dropped because it was built from the
  // previous record.
  f_ListeObjRigDeforme = nullptr;
  f_poly3dFaceAvant.reset();
}

std::unique_ptr<t_element3D> t_Mat::get_copy() const { return std::make_unique<t_Mat>(*this); }

void t_Mat::Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) {
  const t_pMat& r = *f_pMat;
  p_StringList.emplace_back("[MAT");
  t_element3D::Ecrire_DansStringList(p_StringList, p_destPath);
  lignesPlacement(r, p_StringList);
  p_StringList.push_back(ligneCintre(r.f_vaCintre, r.f_poCintre));
  p_StringList.push_back("tailleancragesinduits=" + reelVersChaine(r.diago));
  const std::size_t n = r.f_sectionsTube.size();
  // The three lines carry one group for each section in the same order, which is how the reader
  // matches them. The sections line goes first because the reader fills the outlines only of
  // sections it already knows. A mast without sections writes none of the three.
  if (n > 0) {
    std::string sections = "sections=";
    std::string custom = "sectionscustom=";
    std::string props = "propsectionscustom=";
    for (std::size_t i = 0; i < n; ++i) {
      const t_vect3& s = r.f_sectionsTube[i];
      // A section without a stored offset is written with (0, 0), so that each group has its five
      // values.
      const t_vect2 o = i < r.f_OffsetSectionsTube.size() ? r.f_OffsetSectionsTube[i] : t_vect2{};
      sections += "(" + reelVersChaine(s.x) + "," + reelVersChaine(s.y) + "," + reelVersChaine(s.z) + "," +
                  reelVersChaine(o.x) + "," + reelVersChaine(o.y) + ")";
      const std::vector<t_vect2> poly =
          i < r.f_listePolySections.size() ? r.f_listePolySections[i] : std::vector<t_vect2>{};
      // The number of points leads the group, and the reader uses it as the upper limit of its
      // loop. An empty outline is written as (0).
      custom += "(" + entierVersChaine(static_cast<std::int32_t>(poly.size()));
      for (const t_vect2& p : poly) custom += "," + reelVersChaine(p.x) + "," + reelVersChaine(p.y);
      custom += ")";
      if (i < r.f_listeRediscretiseSections.size()) {
        props += std::string("(") + (r.f_listeRediscretiseSections[i] ? "1" : "0") + ",0,0)";
      }
    }
    p_StringList.push_back(sections);
    p_StringList.push_back(custom);
    p_StringList.push_back(props);
  }
  p_StringList.push_back("longueur=" + reelVersChaine(r.diago));
  if (!r.listePoints.empty()) p_StringList.push_back(ligneAncragesNommes(r.listePoints, r.listeNoms));
  p_StringList.push_back(ligneDossier(r.infos_dossier));
  auto b = [](bool v) { return std::string(v ? "1" : "0"); };
  auto v3 = [](const t_vect3& v) {
    return reelVersChaine(v.x) + "," + reelVersChaine(v.y) + "," + reelVersChaine(v.z);
  };
  // This order is the one DES_InitFromLigneDescription reads. The property count closes this part
  // because the records that follow are six numbers each with no separators of their own.
  std::string desc = "description=(" + b(r.f_SpecificLowerConnection) + "," + v3(r.f_LowerConnection) + "," +
                     b(r.f_SpecificUpperConnection) + "," + v3(r.f_UpperConnection) + "," +
                     entierVersChaine(r.f_StructureAttachmentMode) + "," +
                     entierVersChaine(r.f_StructureDeformationMode) + "," + entierVersChaine(r.f_StructureTrackMode) +
                     "," + reelVersChaine(r.f_StructureYoungCoeff) + "," + r.f_SpecificLowerConnectionRef + "," +
                     r.f_SpecificUpperConnectionRef + "," + r.f_RefPt1 + "," + r.f_RefInternePt1 + "," +
                     b(r.f_ExcludedFromTrimmingPreProcess) + "," + entierVersChaine(r.f_sectionsProperties.Count());
  for (int i = 0; i < r.f_sectionsProperties.Count(); ++i) {
    const t_sectionProperties s = r.f_sectionsProperties.GetSectionProperties(i);
    desc += "," + reelVersChaine(s.Height) + "," + reelVersChaine(s.Area * kEchelleProprietes) + "," +
            reelVersChaine(s.I1 * kEchelleProprietes) + "," + reelVersChaine(s.I2 * kEchelleProprietes) + "," +
            reelVersChaine(s.I12 * kEchelleProprietes) + "," + reelVersChaine(s.J * kEchelleProprietes);
  }
  desc += "," + reelVersChaine(r.f_StructureYoungModulusGPa) + "," + reelVersChaine(r.f_StructureShearModulusGPa) +
          "," + reelVersChaine(r.f_StructurePoissonRatio) + "," + reelVersChaine(r.f_StructureMassDensity) + ")";
  p_StringList.push_back(desc);
  p_StringList.emplace_back("]");
}

void t_Mat::Ecrire_DansfichierDes(std::ostream& p_fichier) {
  std::vector<std::string> lignes;
  Ecrire_DansStringList(lignes, "");
  EcrireLignesFichierDes(p_fichier, lignes);
}

void t_Mat::ReInitFromParams(bool p_recurse) {
  t_ElementRig::ReInitFromParams(p_recurse);
  // The anchor may change posi, so it is applied before the matrix is made. A mast outside a scene
  // has no other element to refer to and uses its record as it stands.
  if (f_scene) (void)PositionnerSurReference();
  f_position = matriceRotationEuler(f_pMat->angles, f_pMat->posi);
  construireCintre();
}

void t_Mat::construireCintre() {
  const t_pMat& r = *f_pMat;
  const bool vide = r.f_sectionsTube.empty();
  // The camber spans the z of the first and last entries, not the lowest and highest, so the order
  // of the sections matters. Without sections both ends are 0, and front() and back() are not
  // called on an empty list.
  f_cintre = cintreEspar(r.f_vaCintre, r.f_poCintre, vide ? 0.0f : r.f_sectionsTube.front().z,
                         vide ? 0.0f : r.f_sectionsTube.back().z);
}

void t_Mat::invalider() {
  t_ElementRig::invalider();
  // The polygon is a cache made with the mesh and has to go with it. Getpoly3dFaceAvant would
  // otherwise return the old shape.
  f_poly3dFaceAvant.reset();
}

void t_Mat::Scale(float p_facteur, t_element3D* p_elemPosFixe) {
  t_ElementRig::Scale(p_facteur, p_elemPosFixe);
  t_pMat& r = *f_pMat;
  // All three components are lengths: with a factor of 2 the section (0.1, 0.2, 5) becomes (0.2,
  // 0.4, 10).
  for (t_vect3& s : r.f_sectionsTube) s = s * p_facteur;
  for (t_vect2& o : r.f_OffsetSectionsTube) o = o * p_facteur;
  r.diago *= p_facteur;
  for (t_vect3& p : r.listePoints) p = p * p_facteur;
  r.f_LowerConnection = r.f_LowerConnection * p_facteur;
  r.f_UpperConnection = r.f_UpperConnection * p_facteur;
  // The element that stays fixed keeps its position and only changes size.
  if (p_elemPosFixe != this) r.posi = r.posi * p_facteur;
  // Needed at the end because the camber depends on the section heights and the matrix on posi,
  // both of which have just changed.
  ReInitFromParams(true);
}

// Adds one name, possibly empty, which SetNomRefElementDependant later addresses as index 0.
void t_Mat::GetRefElementDependants(std::vector<std::string>& p_liste_refs, bool /*p_recurse*/) {
  p_liste_refs.push_back(f_pMat->f_RefPt1);
}

void t_Mat::GetRefInterneElementDependants(std::vector<std::string>& p_liste_refsInternes, bool /*p_recurse*/) {
  p_liste_refsInternes.push_back(f_pMat->f_RefInternePt1);
}

void t_Mat::SetNomRefElementDependant(int p_index, const std::string& p_nouveauNom) {
  if (p_index == 0) f_pMat->f_RefPt1 = p_nouveauNom;
}

// The list is kept as a plain pointer and searched each time an anchor is added, so it has to
// outlive that use or be replaced by null. The matrix describes where the mast stands in that
// structure.
void t_Mat::setListeObjRigDeforme(t_elt3d_complexe* p_ListeObjRigDeforme, const t_mat44& p_MatMiseEnPlaceCST) {
  t_ElementRig::setListeObjRigDeforme(p_ListeObjRigDeforme, p_MatMiseEnPlaceCST);
  f_ListeObjRigDeforme = p_ListeObjRigDeforme;
  f_MatMiseEnPlaceCSTRigDeforme = p_MatMiseEnPlaceCST;
}

t_vect3 t_Mat::AjouterAncrageInduit(const std::string& p_nom, const t_vect3& p_ancrage, const t_vect3& p_rotAncrage) {
  t_vect3 position = p_ancrage;
  // The cast gives null both for no list and for a list of another kind, and the anchor then keeps
  // the position passed in.
  if (auto* liste = dynamic_cast<t_CST_listeObject*>(f_ListeObjRigDeforme)) {
    if (t_CST_PTD* point = liste->RecherchePTDByIdent(NomPointCST(f_identificateur, p_nom), true, true)) {
      t_mat44 M = f_MatMiseEnPlaceCSTRigDeforme;
      // A mast that is not positioned globally needs its own placement combined with that of the
      // structure. f_position is the starting value handed to the scene, and it is used unchanged
      // when there is no scene.
      if (!f_positionnementGlobal) {
        t_mat44 placement = f_position;
        if (f_scene) (void)f_scene->trouve_chgt_repere_elem(this, matriceTranslation({}), placement);
        M = produitMat44(M, placement);
      }
      try {
        // The structural point is absolute while anchors are stored in the mast's frame, hence the
        // inverse. If M moves by 2 along z and the point lies at z = 12, the anchor is stored at z
        // = 10. The rotation is passed on as given.
        position = transformerPoint3d(inverserMat44(M), PositionAbsoluePointCST(point));
      } catch (const EMat44NonInversible&) {
        // A placement without inverse cannot carry the point back: the
        // anchor stays where the mast puts it.
      }
    }
  }
  return t_ElementRig::AjouterAncrageInduit(p_nom, position, p_rotAncrage);
}

const t_polygone_3d& t_Mat::Getpoly3dFaceAvant() {
  // Built on first request. The line below relies on CalculerMaillage having filled the polygon,
  // and the returned reference holds only until the next invalider or copie.
  if (!f_poly3dFaceAvant) CalculerMaillage();
  return *f_poly3dFaceAvant;
}

bool t_Mat::PositionnerSurReference() {
  auto& r = *f_pMat;
  return placerPointSurAncrageReference(*this, f_enPositionnement, r.f_RefPt1, r.f_RefInternePt1, r.f_pt1, r.posi);
}

// Turns counterclockwise about z for a positive angle in radians and leaves z alone: (1, 0, 5)
// turned by pi/2 gives (0, 1, 5).
t_vect3 t_Mat::TournerVecteurZ(const t_vect3& p_vecteur, float p_angle) {
  const float c = std::cos(p_angle);
  const float s = std::sin(p_angle);
  return {p_vecteur.x * c - p_vecteur.y * s, p_vecteur.x * s + p_vecteur.y * c, p_vecteur.z};
}

t_vect3 t_Mat::RecalerPointMat(const t_vect3& p_point) const {
  // The shift comes before the turn, so that f_PLowerCon itself lands on the origin for any
  // orientation. With f_PLowerCon = (1, 0, 0) and f_Orientation = pi/2, the point (2, 0, 3)
  // becomes (1, 0, 3) and then (0, 1, 3).
  const t_vect3 v{p_point.x - f_PLowerCon.x, p_point.y - f_PLowerCon.y, p_point.z - f_PLowerCon.z};
  return TournerVecteurZ(v, f_Orientation);
}
