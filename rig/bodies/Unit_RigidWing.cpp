/*
 * Turns a wing's text description into a mesh lofted along a bent mast curve, and writes the
 * description back. The record t_pWing holds the level heights, the sections, the named anchors
 * and the picture; t_Wing owns one such record and derives the curve, the anchors, the nodes and
 * the texture frame from it. ReInitFromParams must have built the curve before CalculerMaillage,
 * which dereferences it unchecked. The mesh is computed in curve space, then shifted so that the
 * lower end of the curve is the origin. Reader and writer share one field order, so a change to
 * either side needs the same change in the other.
 */
#include "rig/bodies/Unit_RigidWing.h"

#include "scene/elements/SourceCopie.h"
#include "rig/mast/kv_cintreEspar.h"
#include "rig/mast/kv_lignesEspar.h"
#include "rig/mast/kv_placementReference.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/Vect2d3d.h"
#include "geometry/vectors/VectorMath.h"
#include "rig/bodies/PictureTexture.h"
#include "scene/objects/kv_objetsBase.h"
#include "scene/elements/kv_gardeConstruction.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

namespace {

constexpr float kEpsilon = 0.001f;  // parameter step of the tangents
constexpr float kStationsSpan = 30.0f;  // stations of the whole span, shared out among the intervals

// The stations of each interval between levels, its first the previous
// interval's last. From 22 levels the share rounds to one station, which
// leaves no step: every interval keeps at least two.
int stationsParIntervalle(int p_niveaux) {
  // A single level bounds no interval, so there is nothing to loft.
  if (p_niveaux < 2) return 0;
  // Four levels make three intervals of 30 / 3 = 10 stations. With 22 levels 30 / 21 rounds to 1
  // and the floor raises it to 2, which keeps the divisor n - 1 in CalculerMaillage above zero.
  return std::max(2, static_cast<int>(std::nearbyint(kStationsSpan / static_cast<float>(p_niveaux - 1))));
}

// The frame in which one station is laid out: the curve point and three unit vectors at right
// angles, filled by the repere lambda of CalculerMaillage.
struct t_repereStation {
  t_vect3 P, T, N, B;
};

// Quadratic through three points at t; linear between the middle two when
// two parameters meet.
float lagrange(float t, float x0, float y0, float x1, float y1, float x2, float y2, float lineaire) {
  // Each denominator is the product of one parameter's distances to the other two. Through (0, 0),
  // (1, 1), (2, 4) at t = 1.5 the terms are 0 + 0.75 + 1.5 = 2.25.
  const float d0 = (x0 - x1) * (x0 - x2), d1 = (x1 - x0) * (x1 - x2), d2 = (x2 - x0) * (x2 - x1);
  // Guards the divisions below. The test is exact, so parameters that are merely close still go
  // through the quadratic.
  if (d0 == 0 || d1 == 0 || d2 == 0) return lineaire;
  return y0 * (t - x1) * (t - x2) / d0 + y1 * (t - x0) * (t - x2) / d1 + y2 * (t - x0) * (t - x1) / d2;
}

}  // namespace

// ---------------------------------------------------------------------------
// Record

t_pWing::t_pWing() : CadreMappedOnPicture(CadreImageParDefaut()) {}

t_pWing::t_pWing(const t_pWing& p_pElt) : t_pElt(p_pElt) { TransfererFrom(p_pElt); }

// A record of another type hands over only the common t_pElt fields; the wing's own fields then
// keep their values.
void t_pWing::copie(const t_pElt& p_pElt) {
  if (&p_pElt == this) return;
  t_pElt::copie(p_pElt);
  if (const auto* w = dynamic_cast<const t_pWing*>(&p_pElt)) TransfererFrom(*w);
}

// The copy constructor, copie and get_copy all rely on this list, so a new field has to be added
// here or copies lose it. The f_suite... flags, which track a list being read over several lines,
// are not carried over.
void t_pWing::TransfererFrom(const t_pWing& s) {
  if (&s == this) return;
  f_sections.TransfererFrom(s.f_sections);
  f_vaCintre = s.f_vaCintre;
  f_poCintre = s.f_poCintre;
  diago = s.diago;
  listePoints = s.listePoints;
  listeNoms = s.listeNoms;
  f_SpecificLowerConnection = s.f_SpecificLowerConnection;
  f_SpecificUpperConnection = s.f_SpecificUpperConnection;
  f_LowerConnection = s.f_LowerConnection;
  f_UpperConnection = s.f_UpperConnection;
  f_SpecificLowerConnectionRef = s.f_SpecificLowerConnectionRef;
  f_SpecificUpperConnectionRef = s.f_SpecificUpperConnectionRef;
  f_pt1 = s.f_pt1;
  f_RefPt1 = s.f_RefPt1;
  f_RefInternePt1 = s.f_RefInternePt1;
  SmoothSections = s.SmoothSections;
  CadreMappedOnPicture = t_polygone_2d(s.CadreMappedOnPicture);
  PictureFilename = s.PictureFilename;
  chemin = s.chemin;
  // Travels with the file name, so a copy made before the picture was loaded still loads it at its
  // next mesh.
  PictureChanged = s.PictureChanged;
}

std::unique_ptr<t_pElt> t_pWing::get_copy() const { return std::make_unique<t_pWing>(*this); }

// Reads the fields in the order in which Ecrire_DansStringList writes its "description=" line.
void t_pWing::DES_InitFromLigneDescription(std::string& p_ligne) {
  t_ligneLue lue(p_ligne);
  sauterParenthese(lue);
  f_SpecificLowerConnection = entierSuivant(lue) == 1;
  // Braces evaluate their elements from left to right, so the three reads give x, y, z in that
  // order. Arguments between parentheses would not have that guarantee.
  f_LowerConnection = {reelSuivant(lue), reelSuivant(lue), reelSuivant(lue)};
  f_SpecificUpperConnection = entierSuivant(lue) == 1;
  f_UpperConnection = {reelSuivant(lue), reelSuivant(lue), reelSuivant(lue)};
  f_SpecificLowerConnectionRef = majusculesAscii(jetonSuivant(lue));
  f_SpecificUpperConnectionRef = majusculesAscii(jetonSuivant(lue));
  f_RefPt1 = majusculesAscii(jetonSuivant(lue));
  f_RefInternePt1 = majusculesAscii(jetonSuivant(lue));
  SmoothSections = entierSuivant(lue) == 1;
  const std::int32_t n = entierSuivant(lue);
  std::vector<t_vect2> cadre;
  // The count comes from the text: points stop where the line does.
  for (std::int32_t i = 0; i < n && resteValeur(lue); ++i) {
    const t_marqueGroupe marque(lue);
    const float x = reelSuivant(lue);
    const float y = reelSuivant(lue);
    // Without an advance the pair just read is dropped and the loop ends, so a large count cannot
    // fill the frame with points the text does not hold.
    if (!marque.aAvance()) break;
    cadre.push_back({x, y});
  }
  CadreMappedOnPicture = CadreImageLu(std::move(cadre));
  // The text holds a bare file name, so chemin has to be set before this line is read.
  PictureFilename = CheminImage(chemin, jetonSuivant(lue));
  garderNonLu(p_ligne, lue);
  // Makes the next CalculerMaillage load the picture; that method clears the flag once it has used
  // it.
  PictureChanged = true;
}

// The base class is asked first, so a parameter it accepts never reaches the switch. Each list
// that can span several lines has its own continuation flag: a fresh line empties the list, a
// continued one appends to it.
bool t_pWing::LireParamValueFromLigneFichierDES(t_parametre p_param, std::string& p_ligne, bool& p_suiteSaisie) {
  if (t_pElt::LireParamValueFromLigneFichierDES(p_param, p_ligne, p_suiteSaisie)) return true;
  switch (p_param) {
    case t_parametre::pa_cintre:
      lireCintre(p_ligne, f_vaCintre, f_poCintre);
      return true;
    case t_parametre::pa_sections:
      // The flag still holds the state left by the previous sections line. It is updated only
      // after the groups are read, so the first line clears the heights and the following ones add
      // to them.
      if (!f_suiteSections) f_sections.f_LevelHeights.vider();
      lireGroupesParentheses(p_ligne, p_suiteSaisie,
                             [&](t_ligneLue& groupe) { f_sections.f_LevelHeights.Ajouter(reelSuivant(groupe)); });
      f_suiteSections = p_suiteSaisie;
      return true;
    case t_parametre::pa_ancragesinduits:
      // Points and names are cleared together because they are matched by index.
      if (!f_suiteAncrages) {
        listePoints.clear();
        listeNoms.clear();
      }
      lireAncragesNommes(p_ligne, p_suiteSaisie, listePoints, listeNoms);
      f_suiteAncrages = p_suiteSaisie;
      return true;
    case t_parametre::pa_tailleancragesinduits:
      diago = lireReelApresEgal(p_ligne, 0.0f);
      return true;
    case t_parametre::pa_sectionsCustom:
      if (!f_suiteCustom) f_sections.Vider(false);
      lireGroupesParentheses(p_ligne, p_suiteSaisie, [&](t_ligneLue& groupe) {
        // One group describes one section, in the order of the "sectionscustom=" writer. The
        // section is filled here and its ownership then passes to f_sections.
        auto s = std::make_unique<t_WingSection>();
        // Counts come from the text: points and connections stop where the
        // group does.
        const std::int32_t nbPoints = entierSuivant(groupe);
        for (std::int32_t i = 0; i < nbPoints && resteValeur(groupe); ++i) {
          const t_marqueGroupe marque(groupe);
          const float x = reelSuivant(groupe);
          const float y = reelSuivant(groupe);
          if (!marque.aAvance()) break;
          s->f_PolySection.Ajouter({x, y});
        }
        const std::int32_t nbConnexions = entierSuivant(groupe);
        for (std::int32_t i = 0; i < nbConnexions && resteValeur(groupe); ++i) {
          const t_marqueGroupe marque(groupe);
          std::string nom = jetonSuivant(groupe);
          const float x = reelSuivant(groupe);
          const float y = reelSuivant(groupe);
          // Tested before either list grows, so names and connection points stay the same length.
          if (!marque.aAvance()) break;
          s->f_listeConnexionsNames.push_back(std::move(nom));
          s->f_listeConnexions.Ajouter({x, y});
        }
        s->f_inclinaison = reelSuivant(groupe);
        // A group that ends early gives -1 for this and the other ids below. The mesh skips any
        // prepared section whose level is negative.
        s->f_idLevel = resteValeur(groupe) ? lireEntierApresEgal(groupe) : -1;
        s->f_idPart = resteValeur(groupe) ? lireEntierApresEgal(groupe) : -1;
        s->f_ConnectedToPart = resteValeur(groupe) ? lireEntierApresEgal(groupe) : -1;
        s->f_ConnectedToConnexion = jetonSuivant(groupe);
        s->f_OrientationMode = entierSuivant(groupe);
        s->f_OrientationAngle = reelSuivant(groupe);
        s->f_OrientationPart = resteValeur(groupe) ? lireEntierApresEgal(groupe) : -1;
        s->f_OrientationConnexion = jetonSuivant(groupe);
        const float ox = reelSuivant(groupe);
        s->f_Offset = {ox, reelSuivant(groupe)};
        f_sections.ajouterSection(std::move(s));
      });
      f_suiteCustom = p_suiteSaisie;
      return true;
    default:
      return false;
  }
}

// Stations of kWingSectionPoints nodes for each part, two facets a segment
// between neighbouring stations, and a mark at the foot, the head and each
// named point.
std::int64_t t_pWing::borneMaillage() const {
  // Has to follow the loops of CalculerMaillage: a change in how stations, facets or markers are
  // produced there must be carried over here.
  const int niveaux = f_sections.f_LevelHeights.Count();
  // Neighbouring intervals share a station, hence n - 1 new ones each plus the very first. Four
  // levels with n = 10 give 1 + 3 * 9 = 28.
  const std::int64_t stations = niveaux >= 2 ? 1 + std::int64_t{niveaux - 1} * (stationsParIntervalle(niveaux) - 1) : 0;
  const auto parts = static_cast<std::int64_t>(WingPartsPresent(f_sections).size());
  // The 2 stands for Anc_0 and Anc_1. Named anchors stop at the shorter list, as they do when the
  // mesh is built.
  const std::int64_t ancrages = 2 + static_cast<std::int64_t>(std::min(listePoints.size(), listeNoms.size()));
  // 28 stations leave 27 gaps, each with two facets per outline segment. The floor at zero covers
  // a wing with fewer than two levels, which has no station.
  const std::int64_t facettes = std::max<std::int64_t>(stations - 1, 0) * 2 * (kWingSectionPoints - 1);
  return parts * (stations * kWingSectionPoints + facettes) + ancrages * kTailleMarqueAncrage;
}

// ---------------------------------------------------------------------------
// Wing

t_Wing::t_Wing(std::unique_ptr<t_pWing> p_pWing) : f_pWing(std::move(p_pWing)) {
  // Checked before anything uses the record, since the other methods dereference f_pWing without a
  // test.
  if (!f_pWing) throw std::invalid_argument("A wing needs its parameter record");
  DemarrerDepuisRecord("WING");
}

// The record is duplicated, so each wing owns its own and editing one leaves the other alone. The
// loaded texture comes along because the copied record may no longer have PictureChanged set.
t_Wing::t_Wing(const t_Wing& p_elt)
    : t_ElementRig(p_elt),
      t_cintreConnexions(p_elt),
      f_pWing(std::make_unique<t_pWing>(*p_elt.f_pWing)),
      f_texture(p_elt.f_texture),
      f_listePolySectionProjete(p_elt.f_listePolySectionProjete) {}

// Replaces the record object itself, so a pointer or reference to the previous record is invalid
// afterwards.
void t_Wing::copie(const t_element3D& p_elt) {
  if (&p_elt == this) return;
  const t_Wing* w = &sourceDeCopie<t_Wing>(p_elt, "t_Wing");
  t_ElementRig::copie(p_elt);
  f_pWing = std::make_unique<t_pWing>(*w->f_pWing);
  t_cintreConnexions::operator=(*w);
  f_texture = w->f_texture;
  f_listePolySectionProjete = w->f_listePolySectionProjete;
}

std::unique_ptr<t_element3D> t_Wing::get_copy() const { return std::make_unique<t_Wing>(*this); }

// Writes one bracketed block. Counts go in front of the values they announce, because the reader
// relies on them to know where the next field starts.
void t_Wing::Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) {
  const t_pWing& r = *f_pWing;
  p_StringList.emplace_back("[WING");
  t_element3D::Ecrire_DansStringList(p_StringList, p_destPath);
  lignesPlacement(r, p_StringList);
  p_StringList.push_back(ligneCintre(r.f_vaCintre, r.f_poCintre));
  p_StringList.push_back("tailleancragesinduits=" + reelVersChaine(r.diago));
  const t_WingSectionList& sl = r.f_sections;
  if (sl.f_LevelHeights.Count() > 0) {
    std::string l = "sections=";
    for (float h : sl.f_LevelHeights) l += "(" + reelVersChaine(h) + ")";
    p_StringList.push_back(l);
  }
  if (sl.Count() > 0) {
    std::string l = "sectionscustom=";
    for (int i = 0; i < sl.Count(); ++i) {
      const t_WingSection& s = sl.GetSection(i);
      // A section with two points and no connection begins "(2,x,y,x,y,0," and goes on with its
      // inclination. The fields must stay in the order the pa_sectionsCustom case reads them.
      l += "(" + entierVersChaine(s.f_PolySection.Count());
      for (const t_vect2& p : s.f_PolySection) l += "," + reelVersChaine(p.x) + "," + reelVersChaine(p.y);
      // Names and points are parallel lists; the shorter one sets the count, so the number written
      // matches the entries that follow.
      const int nc = std::min(s.f_listeConnexions.Count(), static_cast<int>(s.f_listeConnexionsNames.size()));
      l += "," + entierVersChaine(nc);
      for (int k = 0; k < nc; ++k)
        l += "," + texteDossier(s.f_listeConnexionsNames[static_cast<std::size_t>(k)]) + "," +
             reelVersChaine(s.f_listeConnexions[k].x) + "," + reelVersChaine(s.f_listeConnexions[k].y);
      l += "," + reelVersChaine(s.f_inclinaison) + "," + entierVersChaine(s.f_idLevel) + "," +
           entierVersChaine(s.f_idPart) + "," + entierVersChaine(s.f_ConnectedToPart) + "," +
           texteDossier(s.f_ConnectedToConnexion) + "," + entierVersChaine(s.f_OrientationMode) + "," +
           reelVersChaine(s.f_OrientationAngle) + "," + entierVersChaine(s.f_OrientationPart) + "," +
           texteDossier(s.f_OrientationConnexion) + "," + reelVersChaine(s.f_Offset.x) + "," +
           reelVersChaine(s.f_Offset.y) + ")";
    }
    p_StringList.push_back(l);
  }
  p_StringList.push_back("longueur=" + reelVersChaine(r.diago));
  if (!r.listePoints.empty()) p_StringList.push_back(ligneAncragesNommes(r.listePoints, r.listeNoms));
  p_StringList.push_back(ligneDossier(r.infos_dossier));
  auto b = [](bool v) { return std::string(v ? "1" : "0"); };
  auto v3 = [](const t_vect3& v) {
    return reelVersChaine(v.x) + "," + reelVersChaine(v.y) + "," + reelVersChaine(v.z);
  };
  std::string desc = "description=(" + b(r.f_SpecificLowerConnection) + "," + v3(r.f_LowerConnection) + "," +
                     b(r.f_SpecificUpperConnection) + "," + v3(r.f_UpperConnection) + "," +
                     r.f_SpecificLowerConnectionRef + "," + r.f_SpecificUpperConnectionRef + "," + r.f_RefPt1 + "," +
                     r.f_RefInternePt1 + "," + b(r.SmoothSections) + "," +
                     entierVersChaine(r.CadreMappedOnPicture.Count());
  for (const t_vect2& p : r.CadreMappedOnPicture) desc += "," + reelVersChaine(p.x) + "," + reelVersChaine(p.y);
  // Only the file name is written, without its folder; reading joins it to the record's chemin
  // again.
  desc += "," + std::filesystem::path(r.PictureFilename).filename().string() + ")";
  p_StringList.push_back(desc);
  p_StringList.emplace_back("]");
}

// Placement on the reference comes before the matrix because it works on the record's posi. Its
// result can be ignored here, as the matrix is rebuilt in either case.
void t_Wing::ReInitFromParams(bool p_recurse) {
  t_ElementRig::ReInitFromParams(p_recurse);
  if (f_scene) (void)PositionnerSurReference();
  f_position = matriceRotationEuler(f_pWing->angles, f_pWing->posi);
  construireCintre();
}

// The curve runs from the first to the last level height: levels 0, 2, 5 give 0 and 5. Without
// levels both ends are 0. It has to be rebuilt whenever the heights or the bend change.
void t_Wing::construireCintre() {
  const t_pWing& r = *f_pWing;
  const t_liste_reels& h = r.f_sections.f_LevelHeights;
  f_cintre = cintreEspar(r.f_vaCintre, r.f_poCintre, h.Count() > 0 ? h[0] : 0.0f,
                         h.Count() > 0 ? h[h.Count() - 1] : 0.0f);
}

// Scales the lengths in the record, then rebuilds what is derived from them.
void t_Wing::Scale(float p_facteur, t_element3D* p_elemPosFixe) {
  t_ElementRig::Scale(p_facteur, p_elemPosFixe);
  t_pWing& r = *f_pWing;
  r.f_sections.Scale(p_facteur);
  r.diago *= p_facteur;
  for (t_vect3& p : r.listePoints) p = p * p_facteur;
  // The element that serves as the fixed point keeps its position; the others move with the scale.
  if (p_elemPosFixe != this) r.posi = r.posi * p_facteur;
  r.f_LowerConnection = r.f_LowerConnection * p_facteur;
  r.f_UpperConnection = r.f_UpperConnection * p_facteur;
  // The matrix and the curve still reflect the old sizes until this call.
  ReInitFromParams(true);
}

// The wing has a single outer reference, pushed even when its name is empty. Its place in the list
// is the index 0 that SetNomRefElementDependant expects.
void t_Wing::GetRefElementDependants(std::vector<std::string>& p_liste_refs, bool) {
  p_liste_refs.push_back(f_pWing->f_RefPt1);
}

void t_Wing::GetRefInterneElementDependants(std::vector<std::string>& p_liste_refsInternes, bool) {
  p_liste_refsInternes.push_back(f_pWing->f_RefInternePt1);
}

// Indices other than 0 are ignored without an error.
void t_Wing::SetNomRefElementDependant(int p_index, const std::string& p_nouveauNom) {
  if (p_index == 0) f_pWing->f_RefPt1 = p_nouveauNom;
}

// CalculerMaillage rebuilds the placement matrix only when this returns true.
bool t_Wing::PositionnerSurReference() {
  auto& r = *f_pWing;
  return placerPointSurAncrageReference(*this, f_enPositionnement, r.f_RefPt1, r.f_RefInternePt1, r.f_pt1, r.posi);
}

// Needs f_cintre to exist already, so construireCintre must have run.
float t_Wing::ParametreCintreALongueur(float p_s) const { return parametreALongueur(*f_cintre, p_s); }

// Places a named anchor given as two offsets across the curve and a height along it. The height
// picks the curve point and the orientation angle, and the offsets are then laid out in the frame
// found there.
void t_Wing::placerAncrage(const t_vect3& p_point, float p_L, t_vect3& p_position, t_vect3& p_rotation) const {
  const t_pWing& r = *f_pWing;
  // Heights outside the span stay at its ends.
  const float t = ParametreCintreALongueur(std::clamp(p_point.z, 0.0f, std::max(p_L, 0.0f)));
  const t_vect3 A = f_cintre->Point_a(t);
  // The step goes forward near the start and backward elsewhere, so the curve is never sampled
  // outside its ends. Both forms point towards growing t.
  const t_vect3 T = t - kEpsilon < 0 ? f_cintre->Point_a(t + kEpsilon) - A : A - f_cintre->Point_a(t - kEpsilon);
  // -1 means no level was found, and the angle then stays 0.
  int av = -1, ap = -1;
  r.f_sections.FindSectionLevelsAtHeight(p_point.z, av, ap);
  // Only part 0 gives the angle; a level without a section of that part counts as 0.
  auto angleNiveau = [&](int level) {
    const t_WingSection* s = r.f_sections.FindWingSection(level, 0);
    return s ? s->f_OrientationAngle : 0.0f;
  };
  float angle = 0;
  if (av >= 0) {
    angle = angleNiveau(av);
    const float hAv = r.f_sections.f_LevelHeights[av], hAp = r.f_sections.f_LevelHeights[ap];
    // Linear between the two levels: angles 10 at height 1 and 20 at height 3 give 10 + 10 * 0.5 /
    // 2 = 12.5 at height 1.5. The test avoids dividing by zero when both levels are one or share a
    // height.
    if (av != ap && hAp != hAv) angle += (angleNiveau(ap) - angle) * (p_point.z - hAv) / (hAp - hAv);
  }
  const t_vect2 xy = rotation2d({p_point.x, p_point.y}, -angle);
  const t_vect3 V = f_cintre->vectdir();
  // Successive cross products give three directions at right angles. This needs a tangent that is
  // not parallel to V, otherwise B has no direction.
  const t_vect3 B = unitaire(produitVectorielVecteurs3d(V, T));
  const t_vect3 N = unitaire(produitVectorielVecteurs3d(T, B));
  const t_vect3 T2 = unitaire(produitVectorielVecteurs3d(B, N));
  p_position = A + (N * xy.x + B * xy.y);
  p_rotation = anglesEulerDepuisMat44(
      produitMat44(matriceRepere({}, N, T2, B), matriceRotationAxe({0, 1, 0}, angle)));
}

void t_Wing::chargerTexture() {
  f_texture.charger(f_pWing->PictureFilename);
}

// Rebuilds everything derived from the record: anchors first, then each part's stations, then
// nodes and facets, the shift to the lower end, the projected outlines and the texture frame. The
// later steps read the shifted nodes, so the order matters.
void t_Wing::CalculerMaillage() {
  // Placing the wing on its reference can lead back here; a nested call returns at once instead of
  // starting a second build.
  if (f_enConstruction) return;
  const t_gardeConstruction garde(f_enConstruction);

  invalider();
  t_pWing& r = *f_pWing;
  if (PositionnerSurReference()) f_position = matriceRotationEuler(r.angles, r.posi);
  // The anchors are added again below, so without this each rebuild would pile up another set.
  ViderAncragesInduits();

  const float L = f_cintre->GetPolygone2d().longueur_dev();
  f_PLowerCon = f_cintre->Point_a(0);
  f_PUpperCon = f_cintre->Point_a(1);
  // The angle recaler turns by; at zero it reduces to a plain shift.
  f_Orientation = 0;
  // Marker positions are kept aside and meshed after the stations, so that the station nodes come
  // first in f_Noeuds.
  std::vector<t_vect3> marqueurs;
  marqueurs.push_back(AjouterAncrageInduit("Anc_0", f_PLowerCon, {}));
  marqueurs.push_back(AjouterAncrageInduit("Anc_1", f_PUpperCon, {}));
  for (std::size_t i = 0; i < r.listePoints.size() && i < r.listeNoms.size(); ++i) {
    t_vect3 position, rotation;
    placerAncrage(r.listePoints[i], L, position, rotation);
    marqueurs.push_back(AjouterAncrageInduit(r.listeNoms[i], position, rotation));
  }

  // Two prepared versions of the same sections: plates supplies the 2D outlines and connection
  // offsets, placees the tilt and orientation, and it also receives the connections computed in
  // 3D.
  t_WingSectionList plates, placees;
  PrepareWingSections(r.f_sections, kWingSectionPoints, false, plates);
  PrepareWingSections(r.f_sections, kWingSectionPoints, true, placees);
  const t_liste_reels& hauteurs = r.f_sections.f_LevelHeights;
  const int niveaux = hauteurs.Count();
  // Must be in ascending order, since parNiveau finds a part by binary search.
  const std::vector<int> parts = WingPartsPresent(r.f_sections);
  const int n = stationsParIntervalle(niveaux);
  const t_vect3 V = f_cintre->vectdir();
  // Both branches take the tangent towards decreasing t, so the frame does not flip between the
  // start and the rest of the curve.
  auto repere = [&](float t) {
    t_repereStation f;
    f.P = f_cintre->Point_a(t);
    const t_vect3 T = t - kEpsilon < 0 ? f.P - f_cintre->Point_a(t + kEpsilon) : f_cintre->Point_a(t - kEpsilon) - f.P;
    f.B = unitaire(produitVectorielVecteurs3d(V, T));
    f.N = unitaire(produitVectorielVecteurs3d(T, f.B));
    f.T = unitaire(produitVectorielVecteurs3d(f.B, f.N));
    return f;
  };
  // Lays a 2D point out along N and B from X, then applies the tilt about the vertical and after
  // it the orientation about the tangent. The two turns do not commute. Connections and stations
  // both use this lambda, so parts stay attached where they connect.
  auto place = [](const t_repereStation& f, t_vect2 p, const t_vect3& X, float W, float Vr) {
    t_vect3 q = f.N * p.x + f.B * p.y + X;
    q = rotationAutourAxe3d(X, {0, 0, 1}, q, W);
    return rotationAutourAxe3d(X, f.T, q, -Vr);
  };
  std::vector<float> tNiveau;
  // Measured from the first level, where the curve starts: heights 2 and 5 become lengths 0 and 3.
  for (int u = 0; u < niveaux; ++u) tNiveau.push_back(ParametreCintreALongueur(hauteurs[u] - hauteurs[0]));

  // The prepared sections of each part, level by level, found once: the
  // stations ask for them at every point.
  const auto parNiveau = [&](t_WingSectionList& p_liste) {
    // Indexed by part, then level, with null where there is no section. The pointers lead into
    // p_liste, so plates and placees must not gain or lose sections while the tables are in use.
    std::vector<std::vector<t_WingSection*>> t(parts.size(),
                                               std::vector<t_WingSection*>(static_cast<std::size_t>(niveaux)));
    for (int i = 0; i < p_liste.Count(); ++i) {
      t_WingSection& s = p_liste.GetSection(i);
      const auto p = std::lower_bound(parts.begin(), parts.end(), s.f_idPart);
      if (p == parts.end() || *p != s.f_idPart || s.f_idLevel < 0 || s.f_idLevel >= niveaux) continue;
      t_WingSection*& c = t[static_cast<std::size_t>(p - parts.begin())][static_cast<std::size_t>(s.f_idLevel)];
      // When two sections share a part and a level, the first one wins.
      if (c == nullptr) c = &s;
    }
    return t;
  };
  const auto placeesParPart = parNiveau(placees);
  const auto platesParPart = parNiveau(plates);

  std::vector<std::vector<std::vector<t_vect3>>> stations(parts.size());
  // Each part writes its 3D connections into placees before its own reference points, and those of
  // the parts after it, are looked up there.
  for (std::size_t iPart = 0; iPart < parts.size(); ++iPart) {
    const std::vector<t_WingSection*>& placeesPart = placeesParPart[iPart];
    const std::vector<t_WingSection*>& platesPart = platesParPart[iPart];
    const auto placee = [&](int u) { return placeesPart[static_cast<std::size_t>(u)]; };
    const auto plate = [&](int u) -> const t_WingSection* { return platesPart[static_cast<std::size_t>(u)]; };
    for (int U = 0; U < niveaux; ++U) {
      t_WingSection* pl = placee(U);
      const t_WingSection* fl = plate(U);
      if (!pl || !fl) continue;
      const t_repereStation f = repere(tNiveau[static_cast<std::size_t>(U)]);
      // The curve point is handed over as the fallback position.
      const t_vect3 X = placees.FindConnection3DFromRef(*pl, f.P);
      pl->f_listeConnexions3DCalculated.vider();
      for (int k = 0; k < fl->f_listeConnexions.Count(); ++k)
        pl->f_listeConnexions3DCalculated.ajouter(place(f, fl->f_listeConnexions[k], X, pl->f_inclinaison, pl->f_OrientationAngle));
    }
    // Where each level's section hangs from its reference, once the part's
    // connections are placed.
    std::vector<t_vect3> refs;
    for (int u = 0; u < niveaux; ++u) {
      const t_WingSection* s = placee(u);
      const t_vect3 def = f_cintre->Point_a(tNiveau[static_cast<std::size_t>(u)]);
      refs.push_back(s ? placees.FindConnection3DFromRef(*s, def) : def);
    }
    auto& liste = stations[iPart];
    for (int U = 0; U + 1 < niveaux; ++U) {
      // Smoothing needs a level beyond the interval. With four levels the first interval looks
      // only ahead, the middle one both ways and the last only back; with two levels all stays
      // linear.
      const bool avant = r.SmoothSections && U > 0;
      const bool apres = r.SmoothSections && U + 2 < niveaux;
      const float t0 = tNiveau[static_cast<std::size_t>(U)], t1 = tNiveau[static_cast<std::size_t>(U + 1)];
      const float tm = avant ? tNiveau[static_cast<std::size_t>(U - 1)] : t0;
      const float t2 = apres ? tNiveau[static_cast<std::size_t>(U + 2)] : t1;
      // c and b are the values at the interval's ends, d and a those one level further out. Both
      // quadratics pass through c and b, so their mean does too and the surface still meets every
      // level. For evenly spaced levels with values 0, 1, 1, 0, the middle of the central interval
      // gets 1.125 against a linear 1.
      auto interpoler = [&](float t, float f, float c, float b, float d, float a) {
        const float lin = c + (b - c) * f;
        const float q1 = avant ? lagrange(t, tm, d, t0, c, t1, b, lin) : lin;
        const float q2 = apres ? lagrange(t, t0, c, t1, b, t2, a, lin) : lin;
        if (avant && apres) return (q1 + q2) / 2;
        if (avant) return q1;
        if (apres) return q2;
        return lin;
      };
      auto refNiveau = [&](int u) { return refs[static_cast<std::size_t>(u)]; };
      // A missing section or point gives a default point rather than an error, so each station
      // keeps the same number of points.
      auto pointNiveau = [&](int u, int j) {
        const t_WingSection* s = plate(u);
        return s && j < s->f_PolySection.Count() ? s->f_PolySection[j] : t_vect2{};
      };
      const t_vect3 Xc = refNiveau(U), Xb = refNiveau(U + 1);
      const t_vect3 Xd = avant ? refNiveau(U - 1) : Xc, Xa = apres ? refNiveau(U + 2) : Xb;
      const t_WingSection* pc = placee(U);
      const t_WingSection* pb = placee(U + 1);
      const float Vc = pc ? pc->f_OrientationAngle : 0, Vb = pb ? pb->f_OrientationAngle : 0;
      const float Wc = pc ? pc->f_inclinaison : 0, Wb = pb ? pb->f_inclinaison : 0;
      for (int R = 0; R < n; ++R) {
        // The first station of a later interval coincides with the last of the previous one;
        // adding it again would make zero-length facets and exceed the count in borneMaillage.
        if (R == 0 && !liste.empty()) continue;
        // Runs from 0 to 1 inclusive: with n = 10, R = 3 gives 1/3 and R = 9 gives 1.
        const float f = static_cast<float>(R) / static_cast<float>(n - 1);
        const float t = t0 + (t1 - t0) * f;
        const t_repereStation rep = repere(t);
        const t_vect3 X{interpoler(t, f, Xc.x, Xb.x, Xd.x, Xa.x), interpoler(t, f, Xc.y, Xb.y, Xd.y, Xa.y),
                        interpoler(t, f, Xc.z, Xb.z, Xd.z, Xa.z)};
        // Angles stay linear between the levels even when the sections are smoothed.
        const float Vr = Vc + (Vb - Vc) * f, Wr = Wc + (Wb - Wc) * f;
        std::vector<t_vect3> station;
        for (int j = 0; j < kWingSectionPoints; ++j) {
          const t_vect2 c = pointNiveau(U, j), b = pointNiveau(U + 1, j);
          const t_vect2 d = avant ? pointNiveau(U - 1, j) : c, a = apres ? pointNiveau(U + 2, j) : b;
          const t_vect2 p{interpoler(t, f, c.x, b.x, d.x, a.x), interpoler(t, f, c.y, b.y, d.y, a.y)};
          station.push_back(place(rep, p, X, Wr, Vr));
        }
        liste.push_back(std::move(station));
      }
    }
  }

  for (const auto& liste : stations) {
    // Starts over for each part, so no facets join the last station of one part to the first of
    // the next.
    int precedente = -1;
    for (const auto& station : liste) {
      std::vector<std::int32_t> indices;
      for (const t_vect3& p : station) {
        // Read before the node is allocated, so it is the index the new node will take.
        indices.push_back(f_Noeuds.Count());
        Allouer_Noeud(p);
      }
      const int ligne = Allouer_maille(indices);
      if (precedente >= 0) faireFacettes_entreMailles(precedente, ligne);
      precedente = ligne;
    }
  }
  // Taken before the markers are added, which keeps them out of the texture frame computed below.
  const int nbNoeudsStations = f_Noeuds.Count();
  for (const t_vect3& p : marqueurs) AjouterMaillageAncrage(p, r.diago);

  // Moves the lower end of the curve to the origin. Nodes, interior points and anchors all go
  // through it, otherwise the anchors would no longer sit on the mesh.
  auto recaler = [this](t_liste_vect3& liste) {
    for (int i = 0; i < liste.Count(); ++i) {
      t_vect3 out = liste[i] - f_PLowerCon;  // the turn keeps z
      rotationZVect3(out, f_Orientation, out);
      liste.SET_element(i, out);
    }
  };
  recaler(f_Noeuds);
  recaler(f_PointsInt);
  recaler(f_ancragesInduits);
  // Anchor rotations follow the same turn about z; the shift does not affect them.
  for (int i = 0; i < f_rotAncragesInduits.Count(); ++i)
    f_rotAncragesInduits.SET_element(i, anglesEulerDepuisMat44(produitMat44(
        matriceRotationAxe({0, 0, 1}, f_Orientation), matriceRotation3Angles(f_rotAncragesInduits[i]))));

  // One outline per mesh row, taken from the nodes after the shift, so it cannot be filled any
  // earlier.
  f_listePolySectionProjete.clear();
  for (int m = 0; m < f_Mailles.Count(); ++m) {
    const t_liste_entiers& row = f_Mailles.GET_liste(m);
    if (row.Count() < 1) continue;
    t_liste_vect3 points;
    for (std::int32_t idx : row)
      if (idx >= 0 && idx < f_Noeuds.Count()) points.ajouter(f_Noeuds[idx]);
    f_listePolySectionProjete.push_back(*creerPolygone2dDansPlan(points, {}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}));
  }

  if (r.PictureChanged) chargerTexture();
  // The picture lies on the wing seen along -z (chord across, span up), the
  // plane its texture coordinates are read in: the frame of the stations'
  // x and y, not the one of the projected sections, whose axes are z and x.
  t_cadre cadre;
  for (int i = 0; i < nbNoeudsStations; ++i) {
    const t_cadre point{f_Noeuds[i].x, f_Noeuds[i].y, f_Noeuds[i].x, f_Noeuds[i].y, 0, 0};
    // The first node is the box itself and later ones widen it, so the origin is not drawn in when
    // the wing lies away from it.
    if (i == 0) cadre = point;
    else englobeCadre(cadre, point);
  }
  t_projectionTexture proj = f_projectionTexture;
  RemplirProjectionQuatreCoins(proj, cadre, r.CadreMappedOnPicture, r.PictureChanged);
  f_projectionTexture = proj;
  // Cleared only now, because both the loading of the picture and the projection above depend on
  // it.
  r.PictureChanged = false;
  // Set last, once nodes, facets and texture frame agree with the record.
  f_maillage_Ok = true;
}
