// The seam record: little-endian, Single an IEEE float, Integer 32 bits
// signed, Boolean and modes one byte, short texts a length byte and 255
// bytes of Windows-1252 text (zeros after the text). A field gated by a date
// D is present when the record's version is later than D. The reader places
// the ends on the zone outline as it goes, so a record is read for its
// zone.
#include "seams/seam/kv_couture.h"

#include "geometry/curves/kv_CourbeBezier.h"
#include "geometry/curves/kv_CourbeParabole.h"
#include "geometry/curves/kv_CourbePolaire.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "scene/elements/kv_Elements_3D.h"
#include "surface/blocks/kv_fourreauFlux.h"

#include <cmath>
#include <sstream>
#include <string_view>

namespace {

using lecture_bloc::t_lecteur;
using t_lecteurCouture = t_lecteur<ErreurLectureCouture>;

// Gates of the record's fields.
constexpr std::string_view kDateTropVieux = "30112001";
constexpr std::string_view kDateLongueurLatte = "07012003";
constexpr std::string_view kDateParamLatte = "03032004";
constexpr std::string_view kDateRayonEtCouleur = "21052008";
constexpr std::string_view kDateLatteSansModifContour = "18012009";
constexpr std::string_view kDateFibreHorsContour = "25012009";
// Not a calendar day: compared as 20020231 it lets the field in from
// 01/03/2002 on.
constexpr std::string_view kDateModeP2 = "31022002";
constexpr std::string_view kDateAnglesConstants = "31052002";
constexpr std::string_view kDateReferencesAngles = "31072003";
constexpr std::string_view kDateDefinitionPatch = "02062008";
constexpr std::string_view kDateVariablesPosition = "10102011";
constexpr std::string_view kDateVariableRecouvrement = "22092009";
constexpr std::string_view kDateRecouADroite = "04102011";
constexpr std::string_view kDateDoubleRecou = "07062010";
constexpr std::string_view kDateElements = "16042003";
constexpr std::string_view kDateOeilletsExtremites = "25032004";
constexpr std::string_view kDateOeilletsExtremites2 = "30092009";
constexpr std::string_view kDatePenonsRatio = "28012008";
constexpr std::string_view kDateLogo = "10042007";
constexpr std::string_view kDateListeFenetres = "27022005";
constexpr std::string_view kDateFenetre = "29042004";
constexpr std::string_view kDateTexteEtCutAway = "15032012";
constexpr std::string_view kDateCutAwayTracage = "25062006";
constexpr std::string_view kDateCutAwayDefinition = "05072009";
constexpr std::string_view kDateCutAwayVariables = "18032012";
constexpr std::string_view kDatePatchInterneQuantite = "19032012";
constexpr std::string_view kDatePatchInterne = "23062003";
constexpr std::string_view kDateAnciennesLattes = "15062006";
constexpr std::string_view kDateTangentes = "23082010";

constexpr int kDernierTypeCourbe = 3;
// Largest magnitude of a number of the record, as of a curve's: far beyond
// any sail, far enough below the Single's limit for the geometry built on it
// to stay finite.
constexpr float kValeurMax = static_cast<float>(kValeurMaxCourbe);
constexpr int kDernierTypeCouture = kNbTypesCouture - 1;

bool valeurLue(int p_mode) { return p_mode >= 0 && p_mode <= 12; }
bool valeurEnLongueur(int p_mode) { return p_mode == 1 || p_mode == 2; }
bool modeSurCorde(int p_mode) { return p_mode >= 5 && p_mode <= 12; }

// An end placed from a stored value and measured again comes back a rounding
// step or two away from it: keeping the stored value then makes a record read
// and written again give the same bytes. A real move is far larger.
float valeurStable(float p_mesure, float p_stockee) {
  constexpr int kPas = 4;
  float bas = p_stockee, haut = p_stockee;
  for (int i = 0; i < kPas; ++i) {
    bas = std::nextafter(bas, -INFINITY);
    haut = std::nextafter(haut, INFINITY);
  }
  return p_mesure >= bas && p_mesure <= haut ? p_stockee : p_mesure;
}

std::unique_ptr<t_courbe> lireCourbe(int p_type, std::istream& p_stream, const t_vect3& p1, const t_vect3& p2,
                                     const t_chaine8& p_version, std::string& p_erreur) {
  auto lue = lireCourbeDuType(p_type, p_stream, p1, p2, p_version);
  if (!lue) p_erreur = lue.description;
  return std::move(lue.courbe);
}

// A Single of the record. Infinities and magnitudes no sail reaches are
// damage; NaN is not (the program once stored NaN ratios), and it places
// nothing.
float nombre(t_lecteurCouture& l, const std::string& p_champ) {
  const float v = l.reel(p_champ);
  if (std::isinf(v) || std::fabs(v) > kValeurMax) l.refuser(p_champ + " is out of range");
  return v;
}

}  // namespace

// ---------------------------------------------------------------------------
// Reader

t_couture::t_couture(t_avantLecture, t_interfaceNoeudZone* p_parent, bool p_ContourNonFlatZone,
                     bool p_ancragePossibleSurContourEtendu, int p_precision_polygone_specifique)
    : f_CreeFromScript(false),
      f_ContourNonFlatZone(p_ContourNonFlatZone),
      f_parent(p_parent),
      f_recouvrement(0.0f),
      f_DroitFilAvant(false),
      f_DroitFilApres(false),
      f_precision_polygone_specifique(p_precision_polygone_specifique),
      f_couleurMaillage{0, 0, 0},
      f_AncragePossibleSurContourEtendu(p_ancragePossibleSurContourEtendu),
      f_CoutureDansPlanProjection(p_ancragePossibleSurContourEtendu) {}

t_lectureCouture t_couture::loadfromStream(t_interfaceNoeudZone* p_parent, std::istream& p_stream,
                                           const t_chaine8& p_version, bool p_ContourNonFlatZone,
                                           bool p_ancragePossibleSurContourEtendu,
                                           int p_precision_polygone_specifique) {
  if (p_parent == nullptr) throw std::invalid_argument("A seam record is read for a zone");
  return lireDans(std::make_unique<t_couture>(t_avantLecture{}, p_parent, p_ContourNonFlatZone,
                                              p_ancragePossibleSurContourEtendu, p_precision_polygone_specifique),
                  p_stream, p_version);
}

t_lectureCouture t_couture::lireDans(std::unique_ptr<t_couture> p_couture, std::istream& p_stream,
                                     const t_chaine8& p_version) {
  t_lectureCouture r;
  try {
    r.ErrorCode = p_couture->lireEnregistrement(p_stream, p_version);
    r.couture = std::move(p_couture);
  } catch (const ErreurLectureCouture& e) {
    r.refuser(e.position, e.what());
  }
  return r;
}

int t_couture::lireEnregistrement(std::istream& p_stream, const t_chaine8& p_version) {
  t_lecteurCouture l(p_stream, "Seam record");
  try {
    return lireChamps(l, p_stream, p_version);
  } catch (const ErreurLectureCouture&) {
    l.revenir();
    throw;
  }
}

int t_couture::lireChamps(lecture_bloc::t_lecteur<ErreurLectureCouture>& l, std::istream& p_stream,
                          const t_chaine8& p_version) {
  const std::string version = p_version.texte();
  bool recent = false;
  try {
    recent = dateVersionAnterieure(kDateTropVieux, version);
  } catch (const ErreurConversion&) {
    l.refuser("the version tag '" + version + "' is not a date");
  }
  if (!recent) {
    // Read on, such a record would leave the seam without a curve and the
    // stream in the middle of the record.
    dialogs().showMessage("Too old !");
    l.refuser("a record of 30/11/2001 or earlier");
  }
  const auto present = [&](std::string_view p_date) { return dateVersionAnterieure(p_date, version); };
  t_contour_zone* contour = Get_ContourParent();
  if (!contourUtilisable(*contour)) l.refuser("the zone outline has no corner segment to place the ends on");
  t_reglagesCouture& r = f_reglages;
  int codeErreur = 0;

  f_LongueurLatte = present(kDateLongueurLatte) ? nombre(l, "batten length") : -1.0f;
  if (present(kDateParamLatte)) {
    r.f_ParamLongueurLatte = nombre(l, "batten length parameter");
    r.f_TypeParamLongueurLatte = l.entier("batten length parameter kind");
    r.f_LatteCalibree = l.booleen("calibrated batten");
  } else {
    r.f_ParamLongueurLatte = f_LongueurLatte;
    r.f_TypeParamLongueurLatte = 0;
    r.f_LatteCalibree = false;
  }
  r.f_rayonLatte = present(kDateRayonEtCouleur) ? nombre(l, "batten radius") : 0.0125f;
  r.f_LatteSansModifContour = present(kDateLatteSansModifContour) && l.booleen("batten keeps the outline");
  r.f_AllowFibreOutsideOutline = !present(kDateFibreHorsContour) || l.booleen("fibre outside the outline");

  t_dispoContraintes& d = f_dispoContraintes;
  d = t_dispoContraintes{};
  d.modeP1 = l.octet("mode of end 1");
  if (present(kDateModeP2)) d.modeP2 = l.octet("mode of end 2");
  if (present(kDateAnglesConstants)) {
    d.AngleCstP1 = l.booleen("fixed angle of end 1");
    d.AngleCstP2 = l.booleen("fixed angle of end 2");
  }
  f_indiceCoinAv1 = l.entier("corner before end 1");
  f_indiceCoinAv2 = l.entier("corner before end 2");
  if (present(kDateReferencesAngles)) {
    d.RefAngleP1 = l.entier("angle reference of end 1");
    d.RefAngleP2 = l.entier("angle reference of end 2");
  }

  // Each end on its corner segment, its stored value kept within it.
  const auto placerLue = [&](int& p_k, int p_mode, float& p_ratio, float& p_longDevTo, bool p_angleCst, float& p_angle,
                             const char* p_quelle, const char* p_message) {
    if (valeurLue(p_mode)) {
      const std::string champ = std::string("position of ") + p_quelle;
      if (valeurEnLongueur(p_mode)) {
        p_longDevTo = nombre(l, champ);
      } else {
        p_ratio = nombre(l, champ);
      }
    }
    if (p_angleCst) p_angle = nombre(l, std::string("angle of ") + p_quelle);
    const int nbCoins = contour->indices_coins().Count();
    if (p_k < 0 || p_k > nbCoins - 2) {
      p_k = nbCoins - 2;
      dialogs().showMessage(p_message);
    }
    const float L = longueurSegmentCoins(*contour, p_k);
    if (!modeSurCorde(p_mode) && !f_AncragePossibleSurContourEtendu)
      p_ratio = p_ratio >= 0.0f ? std::min(p_ratio, 1.0f) : 0.0f;
    if (!(p_longDevTo >= 0.0f)) {
      p_longDevTo = 0.0f;
    } else if (p_longDevTo > L) {
      p_longDevTo = L;
      codeErreur = 1;
    }
    const t_extremite e = placerExtremite(*contour, p_mode, p_ratio, p_longDevTo, p_k, p_k + 1, L);
    if (!fini(e.point)) l.refuser(std::string("the position of ") + p_quelle + " lies nowhere on the outline");
    return e;
  };
  t_extremite e1 = placerLue(f_indiceCoinAv1, d.modeP1, d.ratioP1, d.longDevToP1, d.AngleCstP1, d.AngleP1, "end 1",
                             "Be careful, bug seg1");
  t_extremite e2 = placerLue(f_indiceCoinAv2, d.modeP2, d.ratioP2, d.longDevToP2, d.AngleCstP2, d.AngleP2, "end 2",
                             "Be careful, bug seg2");
  appliquerAnglesFixes(*contour, e1, e2);
  if (e1.ip == e2.ip && distance2dCarre(e1.point, e2.point) < 1e-10f) {
    const t_polygone_2d& p = contour->Getpolygone_projete();
    e2.ip = e1.ip < 1 ? e1.ip + 1 : e1.ip - 1;
    e2.point = p[e2.ip];
    e2.ancree = false;
  }

  if (present(kDateDefinitionPatch)) {
    d.PatchDefP1Angle1 = nombre(l, "patch definition angle 1 of end 1");
    d.PatchDefP2Angle1 = nombre(l, "patch definition angle 1 of end 2");
    d.PatchDefP1Distance = nombre(l, "patch definition distance of end 1");
    d.PatchDefP2Distance = nombre(l, "patch definition distance of end 2");
    d.PatchDefP1Angle2 = nombre(l, "patch definition angle 2 of end 1");
    d.PatchDefP2Angle2 = nombre(l, "patch definition angle 2 of end 2");
  }
  const std::optional<t_vect2> milieu = appliquerDefinitionsPatch(*contour, e1, e2);
  if (present(kDateVariablesPosition)) {
    d.VariablePosP1 = l.chaine255("position variable of end 1");
    d.VariablePosP2 = l.chaine255("position variable of end 2");
  }
  f_recouvrement = nombre(l, "overlap");
  if (present(kDateVariableRecouvrement)) r.f_VariableRecouvrement = l.chaine255("overlap variable");
  f_recouADroite = !present(kDateRecouADroite) || l.booleen("overlap on the right");
  if (present(kDateDoubleRecou)) {
    r.f_doubleRecou = l.booleen("double overlap");
    r.f_doubleRecouDroite = l.booleen("double overlap on the right");
    r.f_doubleRecouGauche = l.booleen("double overlap on the left");
    r.f_doubleRecouLongueur = nombre(l, "double overlap length");
    r.f_doubleRecouLongueurUnit = l.entier("double overlap length unit");
    r.f_doubleRecouLargeur = nombre(l, "double overlap width");
    r.f_doubleRecouLargeurUnit = l.entier("double overlap width unit");
    r.f_doubleRecouAuDebut = l.booleen("double overlap at the start");
  }

  const std::int32_t typeCourbe = l.entier("curve kind");
  const std::int32_t typePince = l.entier("dart curve kind");
  if (typeCourbe < 0 || typeCourbe > kDernierTypeCourbe) l.refuser("unknown curve kind " + std::to_string(typeCourbe));
  if (typePince < 0 || typePince > kDernierTypeCourbe)
    l.refuser("unknown dart curve kind " + std::to_string(typePince));
  const t_vect3 p1 = vect2VersVect3(e1.point, 0.0f);
  const t_vect3 p2 = vect2VersVect3(e2.point, 0.0f);
  std::string erreurCourbe;
  f_courbe = lireCourbe(typeCourbe, p_stream, p1, p2, p_version, erreurCourbe);
  if (f_courbe == nullptr) l.refuser("curve: " + erreurCourbe);
  f_courbe_pince = lireCourbe(typePince, p_stream, p1, p2, p_version, erreurCourbe);
  if (f_courbe_pince == nullptr) l.refuser("dart curve: " + erreurCourbe);
  f_ip1 = e1.ip;
  f_ip2 = e2.ip;
  f_PointDebAncreSurContourEtendu = e1.ancree;
  f_PointFinAncreSurContourEtendu = e2.ancree;
  f_signature_Pano = -1;
  f_valeur_pince = 0.0f;
  f_position_pince = 0.5f;

  if (present(kDateElements)) lireElement(l, p_version);
  r.f_type_couture_patch_interne = present(kDatePatchInterne) ? l.entier("internal patch kind") : 0;

  // Battens of old batten plans carried no kind of their own.
  const bool planDeLattes = f_parent->parent() != nullptr && f_parent->parent()->Type_Plan() == kPlanLattes;
  if (!present(kDateAnciennesLattes) && planDeLattes) {
    if (r.f_ParamLongueurLatte < 0.0f) SetTypeCouture(t_TypeCouture::H_FullBatten);
    if (f_TypeCouture == t_TypeCouture::H_Null) SetTypeCouture(t_TypeCouture::H_Batten);
  }

  calculerPointsExtremites3D();
  if (present(kDateTangentes)) {
    for (t_dispoContraintesTgteBezier* t : {&f_dispoContraintesTgte1, &f_dispoContraintesTgte2}) {
      t->Active = l.booleen("tangent constraint");
      t->idPolySupport = l.entier("tangent support");
      t->posPolySupportPercentLDev = nombre(l, "tangent support position");
      t->ratio = nombre(l, "tangent ratio");
    }
    appliquerContraintesTangentes(*contour);
  }
  MAJLongueurLatte();
  if (present(kDateRayonEtCouleur)) {
    f_couleurMaillage.R = l.octet("colour");
    f_couleurMaillage.G = l.octet("colour");
    f_couleurMaillage.B = l.octet("colour");
  }
  if (milieu) placerPointMilieuCourbe(*milieu);
  if (kTypesCutAway.contient(f_TypeCouture)) {
    if (present(kDateTexteEtCutAway)) {
      placerCutAway(*this, r.f_CutAwayParamPositionnementPtIntermediaire, r.f_CutAwayModeDefinition, r.f_CutAwayAB,
                    r.f_CutAwayBC, r.f_CutAwayAD, r.f_CutAwayDC, f_TypeCouture, r.f_CutAwayModeTracage);
    } else {
      r.f_CutAwayAD = d.longDevToP1;
      r.f_CutAwayAB = d.longDevToP2;
      GetPositionPtCutAway(r.f_CutAwayBC, r.f_CutAwayDC, r.f_CutAwayParamPositionnementPtIntermediaire);
    }
  }
  return codeErreur;
}

void t_couture::lireElement(lecture_bloc::t_lecteur<ErreurLectureCouture>& l, const t_chaine8& p_version) {
  const std::string version = p_version.texte();
  const auto present = [&](std::string_view p_date) { return dateVersionAnterieure(p_date, version); };
  t_reglagesCouture& r = f_reglages;

  const int type = static_cast<int>(static_cast<std::uint32_t>(l.entier("element kind")) & 0xFFu);
  if (type > kDernierTypeCouture) l.refuser("unknown element kind " + std::to_string(type));
  SetTypeCouture(static_cast<t_TypeCouture>(type));
  r.f_NbOeilletsRis = l.entier("reef eyelet count");
  r.f_OffsetOeilletRis = nombre(l, "reef eyelet offset");
  if (present(kDateOeilletsExtremites)) {
    r.f_OffsetLatOeilletExtremitesRis = nombre(l, "end eyelet offset along");
    r.f_OffsetVertOeilletExtremitesRis = nombre(l, "end eyelet offset across");
    if (present(kDateOeilletsExtremites2)) {
      r.f_OffsetLatOeilletExtremitesRis2 = nombre(l, "last end eyelet offset along");
      r.f_OffsetVertOeilletExtremitesRis2 = nombre(l, "last end eyelet offset across");
    } else {
      r.f_OffsetLatOeilletExtremitesRis2 = r.f_OffsetLatOeilletExtremitesRis;
      r.f_OffsetVertOeilletExtremitesRis2 = r.f_OffsetVertOeilletExtremitesRis;
    }
  }
  r.f_NbPenons = l.entier("telltale count");
  r.f_DistPremierPenon = nombre(l, "first telltale distance");
  r.f_espacementPenons = nombre(l, "telltale spacing");
  if (present(kDatePenonsRatio)) {
    r.f_DistPremierPenonIsRatio = l.booleen("first telltale distance is a ratio");
    r.f_espacementPenonsIsRatio = l.booleen("telltale spacing is a ratio");
  }
  r.f_PositionFenetre = nombre(l, "window position");
  r.f_AngleFenetre = nombre(l, "window angle");
  r.f_LargeurFenetre = nombre(l, "window width");
  r.f_HauteurFenetre = nombre(l, "window height");
  r.f_projectionLocaleDXFLogo = present(kDateLogo) && l.booleen("logo projection");

  const auto lireFenetre = [&]() {
    const std::int32_t n = l.compte("window outline point count", 8);
    std::vector<t_vect2> points;
    points.reserve(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
      const float x = nombre(l, "window outline point");
      const float y = nombre(l, "window outline point");
      points.push_back({x, y});
    }
    f_listePolygoneFenetre.Ajouter(std::make_unique<t_polygone_2d>(std::move(points)));
  };
  if (present(kDateListeFenetres)) {
    const std::int32_t n = l.compte("window outline count", 4);
    for (std::int32_t i = 0; i < n; ++i) lireFenetre();
  } else if (present(kDateFenetre)) {
    lireFenetre();
  }

  if (present(kDateTexteEtCutAway)) {
    r.f_PrintedTextContentType = l.entier("printed text content");
    r.f_PrintedTextAlign = l.entier("printed text alignment");
    r.f_PrintedTextPosition = nombre(l, "printed text position");
    r.f_PrintedTextAngle = nombre(l, "printed text angle");
    r.f_PrintedTextHeight = nombre(l, "printed text height");
    r.f_PrintedTextCustom = l.chaine255("printed text");
    r.f_PrintedTextCustomVariable = l.chaine255("printed text variable");
  } else {
    r.f_PrintedTextHeight = 0.0f;
  }
  r.f_CutAwayModeTracage = present(kDateCutAwayTracage) ? l.entier("cut-away drawing mode") : 1;
  r.f_CutAwayModeDefinition = present(kDateCutAwayDefinition) ? l.entier("cut-away definition mode") : 0;
  if (present(kDateTexteEtCutAway)) {
    r.f_CutAwayAB = nombre(l, "cut-away AB");
    r.f_CutAwayBC = nombre(l, "cut-away BC");
    r.f_CutAwayAD = nombre(l, "cut-away AD");
    r.f_CutAwayDC = nombre(l, "cut-away DC");
    r.f_CutAwayParamPositionnementPtIntermediaire = l.entier("cut-away intermediate point side");
  }
  if (present(kDateCutAwayVariables)) {
    r.f_CutAwayABVariable = l.chaine255("cut-away AB variable");
    r.f_CutAwayBCVariable = l.chaine255("cut-away BC variable");
    r.f_CutAwayADVariable = l.chaine255("cut-away AD variable");
    r.f_CutAwayDCVariable = l.chaine255("cut-away DC variable");
  }
  if (present(kDatePatchInterneQuantite)) {
    r.f_InternalPatchQuantity = l.entier("internal patch quantity");
    r.f_InternalPatchQuantityVariable = l.chaine255("internal patch quantity variable");
  }
}

// ---------------------------------------------------------------------------
// Writer

void t_couture::ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) {
  const std::string version = p_version.texte();
  bool ecrivable = false;
  try {
    ecrivable = dateVersionAnterieure(kDateCutAwayTracage, version);
  } catch (const ErreurConversion&) {
    throw ErreurEcritureCouture("Seam record: the version tag '" + version + "' is not a date");
  }
  if (!ecrivable) {
    throw ErreurEcritureCouture("Seam record: a record of " + version +
                                " would be misread, its reader expecting fewer fields than are written");
  }
  std::string octets;
  ecrireEnregistrement(octets, p_version);
  p_stream.write(octets.data(), static_cast<std::streamsize>(octets.size()));
  if (!p_stream) throw ErreurEcritureCouture("Seam record: stream write error");
}

void t_couture::ecrireEnregistrement(std::string& o, const t_chaine8& p_version) {
  using namespace fourreau_flux;
  const std::string version = p_version.texte();
  const auto present = [&](std::string_view p_date) { return dateVersionAnterieure(p_date, version); };
  const t_reglagesCouture& r = f_reglages;
  t_dispoContraintes& d = f_dispoContraintes;

  // The ends as they lie now.
  float L1 = 0.0f, d1 = 0.0f, L2 = 0.0f, d2 = 0.0f;
  int av1 = 0, av2 = 0, ap1 = 0, ap2 = 0;
  get_PositionExtremitesParRapportAuxCoinsEtRetourneIndicesCoins(L1, d1, L2, d2, av1, av2, ap1, ap2);
  float angle1 = 0.0f, angle2 = 0.0f;
  get_AnglesExtremitesParRapportAuSupport(d.RefAngleP1, d.RefAngleP2, angle1, angle2);
  // The reader builds the curve on the ends it places. A curve whose depth
  // does not come back to nothing at its ends (wild parameters solved in
  // Single) lies off them there; the ends of its chord are then where the
  // reader put the seam's ends, and are what is measured.
  const auto bout = [&](float t) {
    const t_vect2 P = vect3VersVect2(f_courbe->Point_a(t));
    const t_vect2 C = vect3VersVect2(t == 0.0f ? f_courbe->Point1() : f_courbe->Point2());
    return distance2dCarre(P, C) < 1e-10f ? P : C;
  };
  mesurerSurContourSiDecalee(av1, f_ip1, bout(0.0f), d1);
  mesurerSurContourSiDecalee(av2, f_ip2, bout(1.0f), d2);
  const auto ratioMesure = [&](int mode, float distance, float L) {
    const auto rapport = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    if (mode == 5 || mode == 6 || mode == 7 || mode == 11) return rapport(distance, cordeReference(mode));
    if (mode == 8 || mode == 9 || mode == 10 || mode == 12) return rapport(L - distance, cordeReference(mode));
    return rapport(distance, L);
  };
  float ratio1 = valeurStable(ratioMesure(d.modeP1, d1, L1), d.ratioP1);
  float ratio2 = valeurStable(ratioMesure(d.modeP2, d2, L2), d.ratioP2);
  garderLectureSiMemePlace(d.modeP1, av1, ratio1, f_indiceCoinAv1, d.ratioP1);
  garderLectureSiMemePlace(d.modeP2, av2, ratio2, f_indiceCoinAv2, d.ratioP2);
  garderSegmentSiMemePlace(d.modeP1, av1, f_ip1, bout(0.0f), ratio1);
  garderSegmentSiMemePlace(d.modeP2, av2, f_ip2, bout(1.0f), ratio2);
  const int avLu1 = f_indiceCoinAv1, avLu2 = f_indiceCoinAv2;
  const float ratioLu1 = d.ratioP1, ratioLu2 = d.ratioP2;
  d.ratioP1 = ratio1;
  d.ratioP2 = ratio2;
  f_indiceCoinAv1 = av1;
  f_indiceCoinAv2 = av2;
  // The reader puts a mode 4 end where its patch definition takes it from
  // the other end, about the middle of the diagonal of both ends' corners
  // as written. An end the definition took off the corner segment stored
  // for it is measured on another one, which would move that middle and
  // the end with it: its stored corner and ratio are kept while, with them,
  // the definition leaves it where it lies.
  if (t_contour_zone* contour = Get_ContourParent(); contour != nullptr && contourUtilisable(*contour)) {
    const t_dispoContraintes lue = present(kDateDefinitionPatch) ? d : t_dispoContraintes{};
    const auto placeLaOuElleEst = [&](float t, float angle1, float distance, float angle2) {
      t_extremite e;
      return placerExtremiteParDefinitionPatch(*contour, bout(1.0f - t), angle1, distance, angle2, e) &&
             distance2dCarre(e.point, bout(t)) < 1e-10f;
    };
    const auto garderCoinLu = [&](float t, std::int32_t& av, float& ratio, int avLu, float ratioLu, float angle1,
                                  float distance, float angle2) {
      if (av == avLu || placeLaOuElleEst(t, angle1, distance, angle2)) return;
      const std::int32_t mesure = av;
      av = avLu;
      if (placeLaOuElleEst(t, angle1, distance, angle2)) {
        ratio = ratioLu;
      } else {
        av = mesure;
      }
    };
    if (d.modeP1 == 4)
      garderCoinLu(0.0f, f_indiceCoinAv1, d.ratioP1, avLu1, ratioLu1, lue.PatchDefP1Angle1, lue.PatchDefP1Distance,
                   lue.PatchDefP1Angle2);
    if (d.modeP2 == 4)
      garderCoinLu(1.0f, f_indiceCoinAv2, d.ratioP2, avLu2, ratioLu2, lue.PatchDefP2Angle1, lue.PatchDefP2Distance,
                   lue.PatchDefP2Angle2);
    av1 = f_indiceCoinAv1;
    av2 = f_indiceCoinAv2;
  }
  // The reader turns the other end by the first fixed angle. A measured
  // angle need not place it back (one along the outline meets it elsewhere),
  // nor need the read one have placed it (NaN places nothing): the read one
  // is kept while, turned from this end, it leaves the other where it lies.
  angle1 = valeurStable(angle1, d.AngleP1);
  angle2 = valeurStable(angle2, d.AngleP2);
  if (t_contour_zone* contour = Get_ContourParent(); contour != nullptr && contourUtilisable(*contour)) {
    const t_polygone_2d& p = contour->Getpolygone_projete();
    const auto extremite = [&](float t, int ip) {
      t_extremite e;
      e.point = bout(t);
      e.ip = ip;
      if (ip >= 0 && ip + 1 < p.Count()) e.directionContour = unitaire(difference2d(p[ip], p[ip + 1]));
      return e;
    };
    const auto garderAngleLu = [&](const t_extremite& depuis, t_extremite autre, int ref, float angleLu,
                                   float& angle) {
      if (angle == angleLu) return;
      const t_vect2 ici = autre.point;
      placerParAngleFixe(*contour, depuis, ref, angleLu, autre);
      if (distance2dCarre(autre.point, ici) < 1e-10f) angle = angleLu;
    };
    const t_extremite e1 = extremite(0.0f, f_ip1), e2 = extremite(1.0f, f_ip2);
    if (d.AngleCstP1) {
      garderAngleLu(e1, e2, d.RefAngleP1, d.AngleP1, angle1);
    } else if (d.AngleCstP2) {
      garderAngleLu(e2, e1, d.RefAngleP2, d.AngleP2, angle2);
    }
  }

  ecrireReel(o, f_LongueurLatte);
  ecrireReel(o, r.f_ParamLongueurLatte);
  ecrireEntier(o, r.f_TypeParamLongueurLatte);
  ecrireBooleen(o, r.f_LatteCalibree);
  if (present(kDateRayonEtCouleur)) ecrireReel(o, r.f_rayonLatte);
  if (present(kDateLatteSansModifContour)) ecrireBooleen(o, r.f_LatteSansModifContour);
  if (present(kDateFibreHorsContour)) ecrireBooleen(o, r.f_AllowFibreOutsideOutline);
  ecrireOctet(o, static_cast<std::uint8_t>(d.modeP1 & 0xFF));
  ecrireOctet(o, static_cast<std::uint8_t>(d.modeP2 & 0xFF));
  ecrireBooleen(o, d.AngleCstP1);
  ecrireBooleen(o, d.AngleCstP2);
  ecrireEntier(o, av1);
  ecrireEntier(o, av2);
  ecrireEntier(o, d.RefAngleP1);
  ecrireEntier(o, d.RefAngleP2);
  const auto valeur = [&](int mode, float ratio, float distance, float L, float longDevTo, bool angleCst,
                          float angle) {
    if (mode == 1) {
      ecrireReel(o, valeurStable(distance, longDevTo));
    } else if (mode == 2) {
      ecrireReel(o, valeurStable(L - distance, longDevTo));
    } else if (valeurLue(mode)) {
      ecrireReel(o, ratio);
    }
    if (angleCst) ecrireReel(o, angle);
  };
  valeur(d.modeP1, d.ratioP1, d1, L1, d.longDevToP1, d.AngleCstP1, angle1);
  valeur(d.modeP2, d.ratioP2, d2, L2, d.longDevToP2, d.AngleCstP2, angle2);
  if (present(kDateDefinitionPatch)) {
    for (const float v : {d.PatchDefP1Angle1, d.PatchDefP2Angle1, d.PatchDefP1Distance, d.PatchDefP2Distance,
                          d.PatchDefP1Angle2, d.PatchDefP2Angle2})
      ecrireReel(o, v);
  }
  if (present(kDateVariablesPosition)) {
    ecrireChaine255(o, d.VariablePosP1);
    ecrireChaine255(o, d.VariablePosP2);
  }
  ecrireReel(o, Getrecouvrement());
  if (present(kDateVariableRecouvrement)) ecrireChaine255(o, r.f_VariableRecouvrement);
  if (present(kDateRecouADroite)) ecrireBooleen(o, f_recouADroite);
  if (present(kDateDoubleRecou)) {
    ecrireBooleen(o, r.f_doubleRecou);
    ecrireBooleen(o, r.f_doubleRecouDroite);
    ecrireBooleen(o, r.f_doubleRecouGauche);
    ecrireReel(o, r.f_doubleRecouLongueur);
    ecrireEntier(o, r.f_doubleRecouLongueurUnit);
    ecrireReel(o, r.f_doubleRecouLargeur);
    ecrireEntier(o, r.f_doubleRecouLargeurUnit);
    ecrireBooleen(o, r.f_doubleRecouAuDebut);
  }
  ecrireEntier(o, static_cast<std::int32_t>(f_courbe->Gettype_courbe()));
  ecrireEntier(o, static_cast<std::int32_t>(f_courbe_pince->Gettype_courbe()));
  std::ostringstream courbes;
  f_courbe->ecrire_sur_stream(courbes, p_version);
  f_courbe_pince->ecrire_sur_stream(courbes, p_version);
  o += courbes.str();

  ecrireEntier(o, static_cast<std::int32_t>(f_TypeCouture));
  ecrireEntier(o, r.f_NbOeilletsRis);
  ecrireReel(o, r.f_OffsetOeilletRis);
  ecrireReel(o, r.f_OffsetLatOeilletExtremitesRis);
  ecrireReel(o, r.f_OffsetVertOeilletExtremitesRis);
  if (present(kDateOeilletsExtremites2)) {
    ecrireReel(o, r.f_OffsetLatOeilletExtremitesRis2);
    ecrireReel(o, r.f_OffsetVertOeilletExtremitesRis2);
  }
  ecrireEntier(o, r.f_NbPenons);
  ecrireReel(o, r.f_DistPremierPenon);
  ecrireReel(o, r.f_espacementPenons);
  if (present(kDatePenonsRatio)) {
    ecrireBooleen(o, r.f_DistPremierPenonIsRatio);
    ecrireBooleen(o, r.f_espacementPenonsIsRatio);
  }
  ecrireReel(o, r.f_PositionFenetre);
  ecrireReel(o, r.f_AngleFenetre);
  ecrireReel(o, r.f_LargeurFenetre);
  ecrireReel(o, r.f_HauteurFenetre);
  if (present(kDateLogo)) ecrireBooleen(o, r.f_projectionLocaleDXFLogo);
  ecrireEntier(o, f_listePolygoneFenetre.Count());
  for (int i = 0; i < f_listePolygoneFenetre.Count(); ++i) {
    const t_polygone_2d& fenetre = f_listePolygoneFenetre.GET_element(i);
    ecrireEntier(o, fenetre.Count());
    for (const t_vect2& P : fenetre) {
      ecrireReel(o, P.x);
      ecrireReel(o, P.y);
    }
  }
  if (present(kDateTexteEtCutAway)) {
    ecrireEntier(o, r.f_PrintedTextContentType);
    ecrireEntier(o, r.f_PrintedTextAlign);
    ecrireReel(o, r.f_PrintedTextPosition);
    ecrireReel(o, r.f_PrintedTextAngle);
    ecrireReel(o, r.f_PrintedTextHeight);
    ecrireChaine255(o, r.f_PrintedTextCustom);
    ecrireChaine255(o, r.f_PrintedTextCustomVariable);
  }
  ecrireEntier(o, r.f_CutAwayModeTracage);
  if (present(kDateCutAwayDefinition)) ecrireEntier(o, r.f_CutAwayModeDefinition);
  if (present(kDateTexteEtCutAway)) {
    ecrireReel(o, r.f_CutAwayAB);
    ecrireReel(o, r.f_CutAwayBC);
    ecrireReel(o, r.f_CutAwayAD);
    ecrireReel(o, r.f_CutAwayDC);
    ecrireEntier(o, r.f_CutAwayParamPositionnementPtIntermediaire);
  }
  if (present(kDateCutAwayVariables)) {
    ecrireChaine255(o, r.f_CutAwayABVariable);
    ecrireChaine255(o, r.f_CutAwayBCVariable);
    ecrireChaine255(o, r.f_CutAwayADVariable);
    ecrireChaine255(o, r.f_CutAwayDCVariable);
  }
  if (present(kDatePatchInterneQuantite)) {
    ecrireEntier(o, r.f_InternalPatchQuantity);
    ecrireChaine255(o, r.f_InternalPatchQuantityVariable);
  }
  ecrireEntier(o, r.f_type_couture_patch_interne);
  if (present(kDateTangentes)) {
    for (const t_dispoContraintesTgteBezier* t : {&f_dispoContraintesTgte1, &f_dispoContraintesTgte2}) {
      ecrireBooleen(o, t->Active);
      ecrireEntier(o, t->idPolySupport);
      ecrireReel(o, t->posPolySupportPercentLDev);
      ecrireReel(o, t->ratio);
    }
  }
  if (present(kDateRayonEtCouleur)) {
    ecrireOctet(o, f_couleurMaillage.R);
    ecrireOctet(o, f_couleurMaillage.G);
    ecrireOctet(o, f_couleurMaillage.B);
  }
}
