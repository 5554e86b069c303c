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
#include <utility>
#include <vector>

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

// An end's stored values as the reader holds them on its corner segment of
// developed length p_L: a fraction within the segment (but for the chord
// modes and ends that may lie on its extensions), a length within it. True
// when a length had to be shortened to fit.
bool tenirDansSegment(int p_mode, bool p_etendu, float p_L, float& p_ratio, float& p_longDevTo) {
  if (!modeSurCorde(p_mode) && !p_etendu) p_ratio = p_ratio >= 0.0f ? std::min(p_ratio, 1.0f) : 0.0f;
  if (!(p_longDevTo >= 0.0f)) {
    p_longDevTo = 0.0f;
  } else if (p_longDevTo > p_L) {
    p_longDevTo = p_L;
    return true;
  }
  return false;
}

// A number the reader takes (see nombre below).
bool nombreLu(float v) { return !(std::isinf(v) || std::fabs(v) > kValeurMax); }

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
  if (!nombreLu(v)) l.refuser(p_champ + " is out of range");
  return v;
}

// Reading and writing walk one table of the record's fields (the `champs`
// functions below), so that a field is named once: its gate, its kind and
// the value a record of a version without it reads as. A walker reads each
// field into its place or writes it from there; `defaut` is the reader's
// value for a field the version lacks (the writer leaves the seam as it
// is). The reader places the ends between the table's parts.
class t_lectureChamps {
 public:
  t_lectureChamps(t_lecteurCouture& p_lecteur, std::string p_version)
      : f_l(p_lecteur), f_version(std::move(p_version)) {}
  bool present(std::string_view p_date) const { return dateVersionAnterieure(p_date, f_version); }
  void champ(const std::string& p_nom, float& v) { v = nombre(f_l, p_nom); }
  void champ(const std::string& p_nom, std::int32_t& v) { v = f_l.entier(p_nom); }
  void champ(const std::string& p_nom, bool& v) { v = f_l.booleen(p_nom); }
  void champ(const std::string& p_nom, std::string& v) { v = f_l.chaine255(p_nom); }
  void octet(const std::string& p_nom, std::int32_t& v) { v = f_l.octet(p_nom); }
  void octet(const std::string& p_nom, std::uint8_t& v) { v = f_l.octet(p_nom); }
  template <class T, class U>
  void defaut(T& v, const U& p_valeur) {
    v = p_valeur;
  }
  void fenetre(t_liste_polygone_2d& p_fenetres) {
    const std::int32_t n = f_l.compte("window outline point count", 8);
    std::vector<t_vect2> points;
    points.reserve(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
      const float x = nombre(f_l, "window outline point");
      const float y = nombre(f_l, "window outline point");
      points.push_back({x, y});
    }
    p_fenetres.Ajouter(std::make_unique<t_polygone_2d>(std::move(points)));
  }
  void fenetres(t_liste_polygone_2d& p_fenetres) {
    const std::int32_t n = f_l.compte("window outline count", 4);
    for (std::int32_t i = 0; i < n; ++i) fenetre(p_fenetres);
  }

 private:
  t_lecteurCouture& f_l;
  std::string f_version;
};

class t_ecritureChamps {
 public:
  t_ecritureChamps(std::string& p_octets, std::string p_version) : f_o(p_octets), f_version(std::move(p_version)) {}
  bool present(std::string_view p_date) const { return dateVersionAnterieure(p_date, f_version); }
  void champ(const std::string&, float v) { fourreau_flux::ecrireReel(f_o, v); }
  void champ(const std::string&, std::int32_t v) { fourreau_flux::ecrireEntier(f_o, v); }
  void champ(const std::string&, bool v) { fourreau_flux::ecrireBooleen(f_o, v); }
  void champ(const std::string&, const std::string& v) { fourreau_flux::ecrireChaine255(f_o, v); }
  void octet(const std::string&, std::int32_t v) {
    fourreau_flux::ecrireOctet(f_o, static_cast<std::uint8_t>(v & 0xFF));
  }
  void octet(const std::string&, std::uint8_t v) { fourreau_flux::ecrireOctet(f_o, v); }
  template <class T, class U>
  void defaut(T&, const U&) {}
  void fenetres(const t_liste_polygone_2d& p_fenetres) {
    fourreau_flux::ecrireEntier(f_o, p_fenetres.Count());
    for (int i = 0; i < p_fenetres.Count(); ++i) {
      const t_polygone_2d& fenetre = p_fenetres.GET_element(i);
      fourreau_flux::ecrireEntier(f_o, fenetre.Count());
      for (const t_vect2& P : fenetre) {
        fourreau_flux::ecrireReel(f_o, P.x);
        fourreau_flux::ecrireReel(f_o, P.y);
      }
    }
  }

 private:
  std::string& f_o;
  std::string f_version;
};

// Takes each field as the writer would write it, apart, with its name.
class t_releveChamps {
 public:
  explicit t_releveChamps(std::string p_version) : f_version(std::move(p_version)) {}
  bool present(std::string_view p_date) const { return dateVersionAnterieure(p_date, f_version); }
  template <class T>
  void champ(const std::string& p_nom, const T& v) {
    releve(p_nom, [&](t_ecritureChamps& e) { e.champ(p_nom, v); });
  }
  template <class T>
  void octet(const std::string& p_nom, const T& v) {
    releve(p_nom, [&](t_ecritureChamps& e) { e.octet(p_nom, v); });
  }
  template <class T, class U>
  void defaut(T&, const U&) {}
  void fenetres(const t_liste_polygone_2d& p_fenetres) {
    releve("window outlines", [&](t_ecritureChamps& e) { e.fenetres(p_fenetres); });
  }
  std::vector<std::pair<std::string, std::string>> champs;

 private:
  template <class Ecrire>
  void releve(const std::string& p_nom, Ecrire&& p_ecrire) {
    std::string octets;
    t_ecritureChamps e(octets, f_version);
    p_ecrire(e);
    champs.emplace_back(p_nom, std::move(octets));
  }
  std::string f_version;
};

// A field of the versions after p_date; p_absent is what a record of an
// earlier version reads as.
template <class Io, class T, class U>
void champDate(Io& io, std::string_view p_date, const std::string& p_nom, T& v, const U& p_absent) {
  if (io.present(p_date)) {
    io.champ(p_nom, v);
  } else {
    io.defaut(v, p_absent);
  }
}

template <class Io>
void champsLatte(Io& io, float& p_longueurLatte, t_reglagesCouture& r) {
  champDate(io, kDateLongueurLatte, "batten length", p_longueurLatte, -1.0f);
  if (io.present(kDateParamLatte)) {
    io.champ("batten length parameter", r.f_ParamLongueurLatte);
    io.champ("batten length parameter kind", r.f_TypeParamLongueurLatte);
    io.champ("calibrated batten", r.f_LatteCalibree);
  } else {
    io.defaut(r.f_ParamLongueurLatte, p_longueurLatte);
    io.defaut(r.f_TypeParamLongueurLatte, 0);
    io.defaut(r.f_LatteCalibree, false);
  }
  champDate(io, kDateRayonEtCouleur, "batten radius", r.f_rayonLatte, 0.0125f);
  champDate(io, kDateLatteSansModifContour, "batten keeps the outline", r.f_LatteSansModifContour, false);
  champDate(io, kDateFibreHorsContour, "fibre outside the outline", r.f_AllowFibreOutsideOutline, true);
}

// The ends' modes and references; a field a version lacks keeps the value
// of a fresh t_dispoContraintes.
template <class Io>
void champsModes(Io& io, t_dispoContraintes& d, std::int32_t& p_coin1, std::int32_t& p_coin2) {
  io.octet("mode of end 1", d.modeP1);
  if (io.present(kDateModeP2)) io.octet("mode of end 2", d.modeP2);
  if (io.present(kDateAnglesConstants)) {
    io.champ("fixed angle of end 1", d.AngleCstP1);
    io.champ("fixed angle of end 2", d.AngleCstP2);
  }
  io.champ("corner before end 1", p_coin1);
  io.champ("corner before end 2", p_coin2);
  if (io.present(kDateReferencesAngles)) {
    io.champ("angle reference of end 1", d.RefAngleP1);
    io.champ("angle reference of end 2", d.RefAngleP2);
  }
}

// An end's stored value, which its mode chooses, and its fixed angle.
template <class Io>
void champsExtremite(Io& io, int p_mode, float& p_ratio, float& p_longDevTo, bool p_angleCst, float& p_angle,
                     const std::string& p_quelle) {
  if (valeurLue(p_mode)) io.champ("position of " + p_quelle, valeurEnLongueur(p_mode) ? p_longDevTo : p_ratio);
  if (p_angleCst) io.champ("angle of " + p_quelle, p_angle);
}

template <class Io>
void champsDefinitionPatch(Io& io, t_dispoContraintes& d) {
  if (!io.present(kDateDefinitionPatch)) return;
  io.champ("patch definition angle 1 of end 1", d.PatchDefP1Angle1);
  io.champ("patch definition angle 1 of end 2", d.PatchDefP2Angle1);
  io.champ("patch definition distance of end 1", d.PatchDefP1Distance);
  io.champ("patch definition distance of end 2", d.PatchDefP2Distance);
  io.champ("patch definition angle 2 of end 1", d.PatchDefP1Angle2);
  io.champ("patch definition angle 2 of end 2", d.PatchDefP2Angle2);
}

template <class Io>
void champsRecouvrement(Io& io, t_dispoContraintes& d, float& p_recouvrement, bool& p_recouADroite,
                        t_reglagesCouture& r) {
  if (io.present(kDateVariablesPosition)) {
    io.champ("position variable of end 1", d.VariablePosP1);
    io.champ("position variable of end 2", d.VariablePosP2);
  }
  io.champ("overlap", p_recouvrement);
  if (io.present(kDateVariableRecouvrement)) io.champ("overlap variable", r.f_VariableRecouvrement);
  champDate(io, kDateRecouADroite, "overlap on the right", p_recouADroite, true);
  if (io.present(kDateDoubleRecou)) {
    io.champ("double overlap", r.f_doubleRecou);
    io.champ("double overlap on the right", r.f_doubleRecouDroite);
    io.champ("double overlap on the left", r.f_doubleRecouGauche);
    io.champ("double overlap length", r.f_doubleRecouLongueur);
    io.champ("double overlap length unit", r.f_doubleRecouLongueurUnit);
    io.champ("double overlap width", r.f_doubleRecouLargeur);
    io.champ("double overlap width unit", r.f_doubleRecouLargeurUnit);
    io.champ("double overlap at the start", r.f_doubleRecouAuDebut);
  }
}

// The element's settings after its kind: eyelets, telltales, windows,
// printed text, cut-away, internal patch.
template <class Io>
void champsElement(Io& io, t_reglagesCouture& r, t_liste_polygone_2d& p_fenetres) {
  io.champ("reef eyelet count", r.f_NbOeilletsRis);
  io.champ("reef eyelet offset", r.f_OffsetOeilletRis);
  if (io.present(kDateOeilletsExtremites)) {
    io.champ("end eyelet offset along", r.f_OffsetLatOeilletExtremitesRis);
    io.champ("end eyelet offset across", r.f_OffsetVertOeilletExtremitesRis);
    if (io.present(kDateOeilletsExtremites2)) {
      io.champ("last end eyelet offset along", r.f_OffsetLatOeilletExtremitesRis2);
      io.champ("last end eyelet offset across", r.f_OffsetVertOeilletExtremitesRis2);
    } else {
      io.defaut(r.f_OffsetLatOeilletExtremitesRis2, r.f_OffsetLatOeilletExtremitesRis);
      io.defaut(r.f_OffsetVertOeilletExtremitesRis2, r.f_OffsetVertOeilletExtremitesRis);
    }
  }
  io.champ("telltale count", r.f_NbPenons);
  io.champ("first telltale distance", r.f_DistPremierPenon);
  io.champ("telltale spacing", r.f_espacementPenons);
  if (io.present(kDatePenonsRatio)) {
    io.champ("first telltale distance is a ratio", r.f_DistPremierPenonIsRatio);
    io.champ("telltale spacing is a ratio", r.f_espacementPenonsIsRatio);
  }
  io.champ("window position", r.f_PositionFenetre);
  io.champ("window angle", r.f_AngleFenetre);
  io.champ("window width", r.f_LargeurFenetre);
  io.champ("window height", r.f_HauteurFenetre);
  champDate(io, kDateLogo, "logo projection", r.f_projectionLocaleDXFLogo, false);
  if (io.present(kDateListeFenetres)) {
    io.fenetres(p_fenetres);
  } else if (io.present(kDateFenetre)) {
    // Writing never comes here: its versions all have the list.
    if constexpr (requires { io.fenetre(p_fenetres); }) io.fenetre(p_fenetres);
  }
  if (io.present(kDateTexteEtCutAway)) {
    io.champ("printed text content", r.f_PrintedTextContentType);
    io.champ("printed text alignment", r.f_PrintedTextAlign);
    io.champ("printed text position", r.f_PrintedTextPosition);
    io.champ("printed text angle", r.f_PrintedTextAngle);
    io.champ("printed text height", r.f_PrintedTextHeight);
    io.champ("printed text", r.f_PrintedTextCustom);
    io.champ("printed text variable", r.f_PrintedTextCustomVariable);
  } else {
    io.defaut(r.f_PrintedTextHeight, 0.0f);
  }
  champDate(io, kDateCutAwayTracage, "cut-away drawing mode", r.f_CutAwayModeTracage, 1);
  champDate(io, kDateCutAwayDefinition, "cut-away definition mode", r.f_CutAwayModeDefinition, 0);
  if (io.present(kDateTexteEtCutAway)) {
    io.champ("cut-away AB", r.f_CutAwayAB);
    io.champ("cut-away BC", r.f_CutAwayBC);
    io.champ("cut-away AD", r.f_CutAwayAD);
    io.champ("cut-away DC", r.f_CutAwayDC);
    io.champ("cut-away intermediate point side", r.f_CutAwayParamPositionnementPtIntermediaire);
  }
  if (io.present(kDateCutAwayVariables)) {
    io.champ("cut-away AB variable", r.f_CutAwayABVariable);
    io.champ("cut-away BC variable", r.f_CutAwayBCVariable);
    io.champ("cut-away AD variable", r.f_CutAwayADVariable);
    io.champ("cut-away DC variable", r.f_CutAwayDCVariable);
  }
  if (io.present(kDatePatchInterneQuantite)) {
    io.champ("internal patch quantity", r.f_InternalPatchQuantity);
    io.champ("internal patch quantity variable", r.f_InternalPatchQuantityVariable);
  }
}

template <class Io>
void champsPatchInterne(Io& io, t_reglagesCouture& r) {
  champDate(io, kDatePatchInterne, "internal patch kind", r.f_type_couture_patch_interne, 0);
}

template <class Io>
void champsTangentes(Io& io, t_dispoContraintesTgteBezier& p_tgte1, t_dispoContraintesTgteBezier& p_tgte2) {
  if (!io.present(kDateTangentes)) return;
  for (t_dispoContraintesTgteBezier* t : {&p_tgte1, &p_tgte2}) {
    io.champ("tangent constraint", t->Active);
    io.champ("tangent support", t->idPolySupport);
    io.champ("tangent support position", t->posPolySupportPercentLDev);
    io.champ("tangent ratio", t->ratio);
  }
}

template <class Io>
void champsCouleur(Io& io, t_coulRGB& p_couleur) {
  if (!io.present(kDateRayonEtCouleur)) return;
  io.octet("colour", p_couleur.R);
  io.octet("colour", p_couleur.G);
  io.octet("colour", p_couleur.B);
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
  t_lectureChamps io(l, version);

  champsLatte(io, f_LongueurLatte, r);
  t_dispoContraintes& d = f_dispoContraintes;
  d = t_dispoContraintes{};
  champsModes(io, d, f_indiceCoinAv1, f_indiceCoinAv2);

  // Each end on its corner segment, its stored value kept within it.
  const auto placerLue = [&](int& p_k, int p_mode, float& p_ratio, float& p_longDevTo, bool p_angleCst, float& p_angle,
                             const char* p_quelle, const char* p_message) {
    champsExtremite(io, p_mode, p_ratio, p_longDevTo, p_angleCst, p_angle, p_quelle);
    const int nbCoins = contour->indices_coins().Count();
    if (p_k < 0 || p_k > nbCoins - 2) {
      p_k = nbCoins - 2;
      dialogs().showMessage(p_message);
    }
    const float L = longueurSegmentCoins(*contour, p_k);
    if (tenirDansSegment(p_mode, f_AncragePossibleSurContourEtendu, L, p_ratio, p_longDevTo)) codeErreur = 1;
    const t_extremite e = placerExtremite(*contour, p_mode, p_ratio, p_longDevTo, p_k, p_k + 1, L);
    if (!fini(e.point)) l.refuser(std::string("the position of ") + p_quelle + " lies nowhere on the outline");
    return e;
  };
  t_extremite e1 = placerLue(f_indiceCoinAv1, d.modeP1, d.ratioP1, d.longDevToP1, d.AngleCstP1, d.AngleP1, "end 1",
                             "Be careful, bug seg1");
  t_extremite e2 = placerLue(f_indiceCoinAv2, d.modeP2, d.ratioP2, d.longDevToP2, d.AngleCstP2, d.AngleP2, "end 2",
                             "Be careful, bug seg2");
  champsDefinitionPatch(io, d);
  const std::optional<t_vect2> milieu =
      placerDepuisAutreExtremite(*contour, d, f_indiceCoinAv1, f_indiceCoinAv2, e1, e2);
  champsRecouvrement(io, d, f_recouvrement, f_recouADroite, r);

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
  champsPatchInterne(io, r);

  // Battens of old batten plans carried no kind of their own.
  const bool planDeLattes = f_parent->parent() != nullptr && f_parent->parent()->Type_Plan() == kPlanLattes;
  if (!present(kDateAnciennesLattes) && planDeLattes) {
    if (r.f_ParamLongueurLatte < 0.0f) SetTypeCouture(t_TypeCouture::H_FullBatten);
    if (f_TypeCouture == t_TypeCouture::H_Null) SetTypeCouture(t_TypeCouture::H_Batten);
  }

  calculerPointsExtremites3D();
  champsTangentes(io, f_dispoContraintesTgte1, f_dispoContraintesTgte2);
  if (present(kDateTangentes)) appliquerContraintesTangentes(*contour);
  MAJLongueurLatte();
  champsCouleur(io, f_couleurMaillage);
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
  const int type = static_cast<int>(static_cast<std::uint32_t>(l.entier("element kind")) & 0xFFu);
  if (type > kDernierTypeCouture) l.refuser("unknown element kind " + std::to_string(type));
  SetTypeCouture(static_cast<t_TypeCouture>(type));
  t_lectureChamps io(l, p_version.texte());
  champsElement(io, f_reglages, f_listePolygoneFenetre);
}

// ---------------------------------------------------------------------------
// Writer

std::optional<t_dispoContraintes> t_couture::contraintesRelues(t_contour_zone& p_contour, bool p_definitionsPatch,
                                                               const t_vect2& p_P1, const t_vect2& p_P2) const {
  const t_dispoContraintes& s = f_dispoContraintes;
  const int dernier = p_contour.indices_coins().Count() - 2;
  const int av1 = f_indiceCoinAv1, av2 = f_indiceCoinAv2;
  if (av1 < 0 || av2 < 0 || av1 > dernier || av2 > dernier) return std::nullopt;
  // What the record holds, the rest as the reader starts it.
  t_dispoContraintes d;
  d.modeP1 = s.modeP1 & 0xFF;
  d.modeP2 = s.modeP2 & 0xFF;
  d.AngleCstP1 = s.AngleCstP1;
  d.AngleCstP2 = s.AngleCstP2;
  d.RefAngleP1 = s.RefAngleP1;
  d.RefAngleP2 = s.RefAngleP2;
  bool lisible = true;
  const auto prendre = [&](float p_valeur, float& p_champ) {
    lisible = lisible && nombreLu(p_valeur);
    p_champ = p_valeur;
  };
  const auto valeur = [&](int p_mode, float p_ratio, float p_longDevTo, float& p_r, float& p_l) {
    if (!valeurLue(p_mode)) return;
    if (valeurEnLongueur(p_mode)) {
      prendre(p_longDevTo, p_l);
    } else {
      prendre(p_ratio, p_r);
    }
  };
  valeur(d.modeP1, s.ratioP1, s.longDevToP1, d.ratioP1, d.longDevToP1);
  valeur(d.modeP2, s.ratioP2, s.longDevToP2, d.ratioP2, d.longDevToP2);
  if (d.AngleCstP1) prendre(s.AngleP1, d.AngleP1);
  if (d.AngleCstP2) prendre(s.AngleP2, d.AngleP2);
  if (p_definitionsPatch) {
    prendre(s.PatchDefP1Angle1, d.PatchDefP1Angle1);
    prendre(s.PatchDefP2Angle1, d.PatchDefP2Angle1);
    prendre(s.PatchDefP1Distance, d.PatchDefP1Distance);
    prendre(s.PatchDefP2Distance, d.PatchDefP2Distance);
    prendre(s.PatchDefP1Angle2, d.PatchDefP1Angle2);
    prendre(s.PatchDefP2Angle2, d.PatchDefP2Angle2);
  }
  if (!lisible) return std::nullopt;
  const float L1 = longueurSegmentCoins(p_contour, av1);
  const float L2 = longueurSegmentCoins(p_contour, av2);
  tenirDansSegment(d.modeP1, f_AncragePossibleSurContourEtendu, L1, d.ratioP1, d.longDevToP1);
  tenirDansSegment(d.modeP2, f_AncragePossibleSurContourEtendu, L2, d.ratioP2, d.longDevToP2);
  t_extremite e1 = placerExtremite(p_contour, d.modeP1, d.ratioP1, d.longDevToP1, av1, av1 + 1, L1);
  t_extremite e2 = placerExtremite(p_contour, d.modeP2, d.ratioP2, d.longDevToP2, av2, av2 + 1, L2);
  placerDepuisAutreExtremite(p_contour, d, av1, av2, e1, e2);
  const auto ici = [](const t_extremite& e, const t_vect2& P, int ip, bool ancree) {
    return e.ip == ip && e.ancree == ancree && distance2dCarre(e.point, P) < kCarreConfondus;
  };
  if (!ici(e1, p_P1, f_ip1, f_PointDebAncreSurContourEtendu) || !ici(e2, p_P2, f_ip2, f_PointFinAncreSurContourEtendu))
    return std::nullopt;
  return d;
}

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

t_vect2 t_couture::boutCourbe(float t) const {
  const t_vect2 P = vect3VersVect2(f_courbe->Point_a(t));
  const t_vect2 C = vect3VersVect2(t == 0.0f ? f_courbe->Point1() : f_courbe->Point2());
  return distance2dCarre(P, C) < kCarreConfondus ? P : C;
}

void t_couture::mesurerContraintes(bool p_definitionsPatch, float& p_longueur1, float& p_longueur2, float& p_angle1,
                                   float& p_angle2) {
  t_dispoContraintes& d = f_dispoContraintes;
  // The ends as they lie now.
  float L1 = 0.0f, d1 = 0.0f, L2 = 0.0f, d2 = 0.0f;
  int av1 = 0, av2 = 0, ap1 = 0, ap2 = 0;
  get_PositionExtremitesParRapportAuxCoinsEtRetourneIndicesCoins(L1, d1, L2, d2, av1, av2, ap1, ap2);
  get_AnglesExtremitesParRapportAuSupport(d.RefAngleP1, d.RefAngleP2, p_angle1, p_angle2);
  const auto bout = [&](float t) { return boutCourbe(t); };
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
    // The definitions as the reader takes them, both ends by definition.
    t_dispoContraintes paire = p_definitionsPatch ? d : t_dispoContraintes{};
    paire.modeP1 = paire.modeP2 = 4;
    // This end (t) placed from where the other lies, with corners av before
    // it and avAutre before the other.
    const auto placeLaOuElleEst = [&](float t, int av, int avAutre, float angle1, float distance, float angle2) {
      t_extremite e;
      const int a1 = t == 0.0f ? av : avAutre, a2 = t == 0.0f ? avAutre : av;
      return placerExtremiteParDefinitionPatch(*contour, a1, a2, bout(1.0f - t), angle1, distance, angle2, e) &&
             distance2dCarre(e.point, bout(t)) < kCarreConfondus;
    };
    const auto garderCoinLu = [&](float t, std::int32_t& av, int avAutre, float& ratio, int avLu, float ratioLu,
                                  float angle1, float distance, float angle2) {
      if (av == avLu || placeLaOuElleEst(t, av, avAutre, angle1, distance, angle2)) return;
      if (placeLaOuElleEst(t, avLu, avAutre, angle1, distance, angle2)) {
        av = avLu;
        ratio = ratioLu;
      }
    };
    if (d.modeP1 == 4)
      garderCoinLu(0.0f, f_indiceCoinAv1, f_indiceCoinAv2, d.ratioP1, avLu1, ratioLu1, paire.PatchDefP1Angle1,
                   paire.PatchDefP1Distance, paire.PatchDefP1Angle2);
    if (d.modeP2 == 4)
      garderCoinLu(1.0f, f_indiceCoinAv2, f_indiceCoinAv1, d.ratioP2, avLu2, ratioLu2, paire.PatchDefP2Angle1,
                   paire.PatchDefP2Distance, paire.PatchDefP2Angle2);
    // Both ends by definition: the reader takes the first from where the
    // second's corner and ratio put it before its own definition moved it,
    // so the pair is checked as the reader places it.
    if (d.modeP1 == 4 && d.modeP2 == 4) {
      const int dernier = contour->indices_coins().Count() - 2;
      const auto redonne = [&](int a1, float r1, int a2, float r2) {
        if (a1 < 0 || a2 < 0 || a1 > dernier || a2 > dernier) return false;
        t_extremite e1 = placerExtremite(*contour, 4, r1, 0.0f, a1, a1 + 1, longueurSegmentCoins(*contour, a1));
        t_extremite e2 = placerExtremite(*contour, 4, r2, 0.0f, a2, a2 + 1, longueurSegmentCoins(*contour, a2));
        appliquerDefinitionsPatch(*contour, paire, a1, a2, e1, e2);
        return distance2dCarre(e1.point, bout(0.0f)) < kCarreConfondus &&
               distance2dCarre(e2.point, bout(1.0f)) < kCarreConfondus;
      };
      if (!redonne(f_indiceCoinAv1, d.ratioP1, f_indiceCoinAv2, d.ratioP2) &&
          redonne(avLu1, ratioLu1, avLu2, ratioLu2)) {
        f_indiceCoinAv1 = avLu1;
        f_indiceCoinAv2 = avLu2;
        d.ratioP1 = ratioLu1;
        d.ratioP2 = ratioLu2;
      }
    }
    av1 = f_indiceCoinAv1;
    av2 = f_indiceCoinAv2;
  }
  // The reader turns the other end by the first fixed angle. A measured
  // angle need not place it back (one along the outline meets it elsewhere),
  // nor need the read one have placed it (NaN places nothing): the read one
  // is kept while, turned from this end, it leaves the other where it lies.
  p_angle1 = valeurStable(p_angle1, d.AngleP1);
  p_angle2 = valeurStable(p_angle2, d.AngleP2);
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
      if (distance2dCarre(autre.point, ici) < kCarreConfondus) angle = angleLu;
    };
    const t_extremite e1 = extremite(0.0f, f_ip1), e2 = extremite(1.0f, f_ip2);
    if (d.AngleCstP1) {
      garderAngleLu(e1, e2, d.RefAngleP1, d.AngleP1, p_angle1);
    } else if (d.AngleCstP2) {
      garderAngleLu(e2, e1, d.RefAngleP2, d.AngleP2, p_angle2);
    }
  }

  // A length is written as measured now, kept as stored within rounding or
  // while it places the end where it lies.
  const auto longueur = [&](int mode, float distance, float L, float longDevTo) {
    if (mode == 1) return valeurStable(distance, longDevTo);
    if (mode == 2) return valeurStable(L - distance, longDevTo);
    return longDevTo;
  };
  p_longueur1 = longueur(d.modeP1, d1, L1, d.longDevToP1);
  p_longueur2 = longueur(d.modeP2, d2, L2, d.longDevToP2);
  garderLongueurSiMemePlace(d.modeP1, av1, bout(0.0f), p_longueur1, d.longDevToP1);
  garderLongueurSiMemePlace(d.modeP2, av2, bout(1.0f), p_longueur2, d.longDevToP2);
}

void t_couture::ecrireEnregistrement(std::string& o, const t_chaine8& p_version) {
  using namespace fourreau_flux;
  const std::string version = p_version.texte();
  const auto present = [&](std::string_view p_date) { return dateVersionAnterieure(p_date, version); };
  t_reglagesCouture& r = f_reglages;
  t_dispoContraintes& d = f_dispoContraintes;

  // Constraints that, read back, place both ends where they lie are written
  // as they stand. Measured again, an end placed from the other one (by a
  // fixed angle, a patch definition) can name another corner or angle than
  // the reader started from, and the reader would put it elsewhere.
  std::optional<t_dispoContraintes> lues;
  if (t_contour_zone* contour = Get_ContourParent(); contour != nullptr && contourUtilisable(*contour)) {
    lues = contraintesRelues(*contour, present(kDateDefinitionPatch), boutCourbe(0.0f), boutCourbe(1.0f));
  }
  float longueur1 = 0.0f, longueur2 = 0.0f, angle1 = 0.0f, angle2 = 0.0f;
  if (lues) {
    if (valeurLue(d.modeP1) && !valeurEnLongueur(d.modeP1)) d.ratioP1 = lues->ratioP1;
    if (valeurLue(d.modeP2) && !valeurEnLongueur(d.modeP2)) d.ratioP2 = lues->ratioP2;
    longueur1 = lues->longDevToP1;
    longueur2 = lues->longDevToP2;
    angle1 = lues->AngleP1;
    angle2 = lues->AngleP2;
  } else {
    mesurerContraintes(present(kDateDefinitionPatch), longueur1, longueur2, angle1, angle2);
  }

  t_ecritureChamps io(o, version);
  champsLatte(io, f_LongueurLatte, r);
  champsModes(io, d, f_indiceCoinAv1, f_indiceCoinAv2);
  champsExtremite(io, d.modeP1, d.ratioP1, longueur1, d.AngleCstP1, angle1, "end 1");
  champsExtremite(io, d.modeP2, d.ratioP2, longueur2, d.AngleCstP2, angle2, "end 2");
  champsDefinitionPatch(io, d);
  champsRecouvrement(io, d, f_recouvrement, f_recouADroite, r);
  ecrireEntier(o, static_cast<std::int32_t>(f_courbe->Gettype_courbe()));
  ecrireEntier(o, static_cast<std::int32_t>(f_courbe_pince->Gettype_courbe()));
  std::ostringstream courbes;
  f_courbe->ecrire_sur_stream(courbes, p_version);
  f_courbe_pince->ecrire_sur_stream(courbes, p_version);
  o += courbes.str();

  ecrireEntier(o, static_cast<std::int32_t>(f_TypeCouture));
  champsElement(io, r, f_listePolygoneFenetre);
  champsPatchInterne(io, r);
  champsTangentes(io, f_dispoContraintesTgte1, f_dispoContraintesTgte2);
  champsCouleur(io, f_couleurMaillage);
}

std::vector<std::pair<std::string, std::string>> t_couture::champsEnregistrement(const t_chaine8& p_version) const {
  // The table's parts take their fields to fill them on reading; this
  // walker only reads them.
  t_couture& c = const_cast<t_couture&>(*this);
  t_reglagesCouture& r = c.f_reglages;
  t_dispoContraintes& d = c.f_dispoContraintes;
  t_releveChamps io(p_version.texte());
  champsLatte(io, c.f_LongueurLatte, r);
  champsModes(io, d, c.f_indiceCoinAv1, c.f_indiceCoinAv2);
  champsExtremite(io, d.modeP1, d.ratioP1, d.longDevToP1, d.AngleCstP1, d.AngleP1, "end 1");
  champsExtremite(io, d.modeP2, d.ratioP2, d.longDevToP2, d.AngleCstP2, d.AngleP2, "end 2");
  champsDefinitionPatch(io, d);
  champsRecouvrement(io, d, c.f_recouvrement, c.f_recouADroite, r);
  io.champ("curve kind", static_cast<std::int32_t>(f_courbe->Gettype_courbe()));
  io.champ("dart curve kind", static_cast<std::int32_t>(f_courbe_pince->Gettype_courbe()));
  io.champ("element kind", static_cast<std::int32_t>(f_TypeCouture));
  champsElement(io, r, c.f_listePolygoneFenetre);
  champsPatchInterne(io, r);
  champsTangentes(io, c.f_dispoContraintesTgte1, c.f_dispoContraintesTgte2);
  champsCouleur(io, c.f_couleurMaillage);
  return std::move(io.champs);
}
