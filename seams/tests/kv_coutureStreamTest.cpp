#include "seams/seam/kv_couture.h"

#include "MouleEssai.h"
#include "geometry/curves/kv_CourbeBezier.h"
#include "geometry/curves/kv_CourbeCubik.h"
#include "geometry/curves/kv_CourbeParabole.h"
#include "geometry/curves/kv_CourbePolaire.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kv_couture_stream_test {

using essai_coutures::expectVect2;
using essai_coutures::expectVect3;
using essai_coutures::kTol;
using essai_coutures::t_moule;
using essai_coutures::VoileMoule;
using essai_coutures::ZoneMoule;
using T = t_TypeCouture;

constexpr const char* kVersionCourante = "06062012";

// ---------------------------------------------------------------------------
// A seam record made by hand, field by field in the reader's order, the
// fields gated by dates left out when the version does not pass them.

void mot(std::string& o, std::uint32_t m) {
  for (int i = 0; i < 4; ++i) o.push_back(static_cast<char>((m >> (8 * i)) & 0xFFu));
}
void entier(std::string& o, std::int32_t v) { mot(o, static_cast<std::uint32_t>(v)); }
void reel(std::string& o, float v) { mot(o, std::bit_cast<std::uint32_t>(v)); }
void octet(std::string& o, std::uint8_t v) { o.push_back(static_cast<char>(v)); }
// ASCII texts only: the length byte, the text, zeros up to 256 bytes.
void texte(std::string& o, const std::string& t) {
  std::string b(256, '\0');
  b[0] = static_cast<char>(t.size());
  t.copy(b.data() + 1, t.size());
  o += b;
}

std::unique_ptr<t_courbe> courbeDeType(int p_type) {
  const t_vect3 a{0, 0, 0}, b{1, 0, 0}, dir{0, 1, 0};
  switch (p_type) {
    case 1: return std::make_unique<t_courbe_cubik>(a, b, dir);
    case 2: return std::make_unique<t_courbe_bezier>(a, b, dir);
    case 3: return std::make_unique<t_courbe_spolaire>(a, b, dir);
    default: return std::make_unique<t_courbe_parabolik>(a, b, dir);
  }
}

struct Enregistrement {
  std::string version = kVersionCourante;
  float longueurLatte = 0.8f;
  float paramLatte = 0.7f;
  std::int32_t typeParam = 2;
  bool calibree = true;
  float rayon = 0.02f;
  bool sansModif = true;
  bool fibreHors = false;
  std::uint8_t modeP1 = 0, modeP2 = 2;
  bool angleCst1 = false, angleCst2 = false;
  std::int32_t coin1 = 0, coin2 = 2;
  std::int32_t ref1 = 3, ref2 = 4;
  // End 1 a quarter along the foot; end 2 0.5 before the head's corner.
  float valeur1 = 0.25f, valeur2 = 0.5f;
  float angle1 = 0.3f, angle2 = 0.4f;
  float patch[6] = {0.11f, 0.12f, 0.13f, 0.14f, 0.15f, 0.16f};
  std::string var1 = "p1", var2 = "p2";
  float recou = 0.015f;
  std::string varRecou = "recou";
  bool recouDroite = false;
  std::int32_t typeCourbe = 0, typePince = 0;
  std::function<void(t_courbe&)> formerCourbe;  // the seam's curve before it is written
  std::int32_t type = 1;  // a reef line
  std::int32_t nbOeillets = 3;
  float offset = 0.05f, lat1 = 0.1f, vert1 = 0.2f, lat2 = 0.3f, vert2 = 0.4f;
  std::int32_t nbPenons = 2;
  float distPenon = 0.5f, espPenon = 0.6f;
  float fenetre[4] = {0.7f, 0.8f, 0.9f, 1.1f};
  std::vector<std::vector<t_vect2>> fenetres = {{{0, 0}, {1, 0}, {1, 1}}, {{2, 2}, {3, 3}}};
  std::optional<std::int32_t> nbFenetresEcrit;  // a count other than the outlines
  std::int32_t contenu = 2, align = 1;
  float posTexte = 0.25f, angleTexte = 0.2f, hauteurTexte = 0.05f;
  std::string texteImprime = "Tavoreth", varTexte = "nom";
  std::int32_t tracage = 2, definition = 1;
  float ab = 0.11f, bc = 0.12f, ad = 0.13f, dc = 0.14f;
  std::int32_t cote = 1;
  std::int32_t quantite = 3;
  std::int32_t patchInterne = 2;
  t_dispoContraintesTgteBezier tgte1{true, 2, 0.5f, 0.3f}, tgte2{false, 0, 0.25f, 0.2f};
  t_coulRGB couleur{10, 20, 30};

  bool present(const char* p_date) const { return dateVersionAnterieure(p_date, version); }

  std::string octets() const {
    std::string o;
    if (present("07012003")) reel(o, longueurLatte);
    if (present("03032004")) {
      reel(o, paramLatte);
      entier(o, typeParam);
      octet(o, calibree);
    }
    if (present("21052008")) reel(o, rayon);
    if (present("18012009")) octet(o, sansModif);
    if (present("25012009")) octet(o, fibreHors);
    octet(o, modeP1);
    const int mode2 = present("31022002") ? modeP2 : 0;
    if (present("31022002")) octet(o, modeP2);
    const bool cst1 = present("31052002") && angleCst1;
    const bool cst2 = present("31052002") && angleCst2;
    if (present("31052002")) {
      octet(o, angleCst1);
      octet(o, angleCst2);
    }
    entier(o, coin1);
    entier(o, coin2);
    if (present("31072003")) {
      entier(o, ref1);
      entier(o, ref2);
    }
    if (modeP1 <= 12) reel(o, valeur1);
    if (cst1) reel(o, angle1);
    if (mode2 <= 12) reel(o, valeur2);
    if (cst2) reel(o, angle2);
    if (present("02062008"))
      for (const float v : patch) reel(o, v);
    if (present("10102011")) {
      texte(o, var1);
      texte(o, var2);
    }
    reel(o, recou);
    if (present("22092009")) texte(o, varRecou);
    if (present("04102011")) octet(o, recouDroite);
    if (present("07062010")) {
      octet(o, 1);
      octet(o, 1);
      octet(o, 0);
      reel(o, 0.3f);
      entier(o, 1);
      reel(o, 0.04f);
      entier(o, 2);
      octet(o, 0);
    }
    entier(o, typeCourbe);
    entier(o, typePince);
    std::ostringstream courbes;
    const t_chaine8 v = t_chaine8::depuis(version);
    const std::unique_ptr<t_courbe> courbe = courbeDeType(typeCourbe);
    if (formerCourbe) formerCourbe(*courbe);
    courbe->ecrire_sur_stream(courbes, v);
    courbeDeType(typePince)->ecrire_sur_stream(courbes, v);
    o += courbes.str();
    if (present("16042003")) element(o);
    if (present("23062003")) entier(o, patchInterne);
    if (present("23082010")) {
      for (const auto& t : {tgte1, tgte2}) {
        octet(o, t.Active);
        entier(o, t.idPolySupport);
        reel(o, t.posPolySupportPercentLDev);
        reel(o, t.ratio);
      }
    }
    if (present("21052008")) {
      octet(o, couleur.R);
      octet(o, couleur.G);
      octet(o, couleur.B);
    }
    return o;
  }

  void element(std::string& o) const {
    entier(o, type);
    entier(o, nbOeillets);
    reel(o, offset);
    if (present("25032004")) {
      reel(o, lat1);
      reel(o, vert1);
      if (present("30092009")) {
        reel(o, lat2);
        reel(o, vert2);
      }
    }
    entier(o, nbPenons);
    reel(o, distPenon);
    reel(o, espPenon);
    if (present("28012008")) {
      octet(o, 1);
      octet(o, 1);
    }
    for (const float v : fenetre) reel(o, v);
    if (present("10042007")) octet(o, 1);
    const auto contour = [&](const std::vector<t_vect2>& f) {
      entier(o, static_cast<std::int32_t>(f.size()));
      for (const t_vect2& P : f) {
        reel(o, P.x);
        reel(o, P.y);
      }
    };
    if (present("27022005")) {
      entier(o, nbFenetresEcrit.value_or(static_cast<std::int32_t>(fenetres.size())));
      for (const auto& f : fenetres) contour(f);
    } else if (present("29042004")) {
      contour(fenetres[0]);
    }
    if (present("15032012")) {
      entier(o, contenu);
      entier(o, align);
      reel(o, posTexte);
      reel(o, angleTexte);
      reel(o, hauteurTexte);
      texte(o, texteImprime);
      texte(o, varTexte);
    }
    if (present("25062006")) entier(o, tracage);
    if (present("05072009")) entier(o, definition);
    if (present("15032012")) {
      reel(o, ab);
      reel(o, bc);
      reel(o, ad);
      reel(o, dc);
      entier(o, cote);
    }
    if (present("18032012"))
      for (const char* v : {"ab", "bc", "ad", "dc"}) texte(o, v);
    if (present("19032012")) {
      entier(o, quantite);
      texte(o, "qte");
    }
  }
};

// ---------------------------------------------------------------------------

class EnregistrementCouture : public ::testing::Test {
 protected:
  EnregistrementCouture() : voile(t_moule::plan), zone(voile) {}

  t_lectureCouture lire(const std::string& p_octets, const std::string& p_version,
                        std::istringstream* p_flux = nullptr) {
    std::istringstream local(p_octets);
    std::istringstream& flux = p_flux != nullptr ? *p_flux : local;
    if (p_flux != nullptr) flux.str(p_octets);
    return t_couture::loadfromStream(&zone, flux, t_chaine8::depuis(p_version), false, false, 0);
  }
  t_lectureCouture lire(const Enregistrement& e) { return lire(e.octets(), e.version); }

  static std::string ecrire(t_couture& c, const std::string& p_version = kVersionCourante) {
    std::ostringstream o;
    c.ecrire_sur_stream(o, t_chaine8::depuis(p_version));
    return o.str();
  }

  // A seam from the foot to the head at plane x = 0.2.
  std::unique_ptr<t_couture> nouvelle(int p_typeCourbe = 0) {
    t_res_idpoly res;
    intersectionDroitePolygone(zone.Getcontour().Getpolygone_projete(), {0.2f, 0}, {0, 1}, res);
    return std::make_unique<t_couture>(&zone, res, 0.01f, p_typeCourbe, t_dispoContraintes{}, false, false, false, 0);
  }

  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  VoileMoule voile;
  ZoneMoule zone;
};

// Every field gated by a date is read from a record of the day after the
// gate, and takes the reader's value in a record of the gate's own day.
TEST_F(EnregistrementCouture, EachGateReadsItsFieldFromTheDayAfter) {
  using Verif = std::function<void(const t_couture&, bool)>;
  const struct {
    const char* gate;
    const char* apres;
    Verif verifier;
  } cas[] = {
      {"07012003", "08012003", [](const t_couture& c, bool p) { EXPECT_EQ(c.GetLongueurLatte(), p ? 0.8f : -1.0f); }},
      {"03032004", "04032004",
       [](const t_couture& c, bool p) {
         EXPECT_EQ(c.reglages().f_ParamLongueurLatte, p ? 0.7f : 0.8f);
         EXPECT_EQ(c.reglages().f_TypeParamLongueurLatte, p ? 2 : 0);
         EXPECT_EQ(c.reglages().f_LatteCalibree, p);
       }},
      {"21052008", "22052008",
       [](const t_couture& c, bool p) {
         EXPECT_EQ(c.reglages().f_rayonLatte, p ? 0.02f : 0.0125f);
         // Absent, the colour is the one the reef kind brought.
         EXPECT_EQ(c.couleurMaillage(), (p ? t_coulRGB{10, 20, 30} : t_coulRGB{255, 255, 255}));
       }},
      {"18012009", "19012009", [](const t_couture& c, bool p) { EXPECT_EQ(c.reglages().f_LatteSansModifContour, p); }},
      {"25012009", "26012009",
       [](const t_couture& c, bool p) { EXPECT_EQ(c.reglages().f_AllowFibreOutsideOutline, !p); }},
      // Not a calendar day: the field is in from 01/03/2002 on.
      {"28022002", "01032002", [](const t_couture& c, bool p) { EXPECT_EQ(c.DispoContraintes().modeP2, p ? 2 : 0); }},
      {"31052002", "01062002",
       [](const t_couture& c, bool p) {
         EXPECT_EQ(c.DispoContraintes().AngleCstP1, p);
         EXPECT_FALSE(c.DispoContraintes().AngleCstP2);
       }},
      {"31072003", "01082003",
       [](const t_couture& c, bool p) {
         EXPECT_EQ(c.DispoContraintes().RefAngleP1, p ? 3 : 0);
         EXPECT_EQ(c.DispoContraintes().RefAngleP2, p ? 4 : 0);
       }},
      {"02062008", "03062008",
       [](const t_couture& c, bool p) {
         const t_dispoContraintes& d = c.DispoContraintes();
         EXPECT_EQ(d.PatchDefP1Angle1, p ? 0.11f : 0.0f);
         EXPECT_EQ(d.PatchDefP2Angle1, p ? 0.12f : 0.0f);
         EXPECT_EQ(d.PatchDefP1Distance, p ? 0.13f : 0.0f);
         EXPECT_EQ(d.PatchDefP2Angle2, p ? 0.16f : 0.0f);
       }},
      {"10102011", "11102011",
       [](const t_couture& c, bool p) {
         EXPECT_EQ(c.DispoContraintes().VariablePosP1, p ? "p1" : "");
         EXPECT_EQ(c.DispoContraintes().VariablePosP2, p ? "p2" : "");
       }},
      {"22092009", "23092009",
       [](const t_couture& c, bool p) { EXPECT_EQ(c.reglages().f_VariableRecouvrement, p ? "recou" : ""); }},
      {"04102011", "05102011", [](const t_couture& c, bool p) { EXPECT_EQ(c.GetrecouADroite(), !p); }},
      {"07062010", "08062010",
       [](const t_couture& c, bool p) {
         const t_reglagesCouture& r = c.reglages();
         EXPECT_EQ(r.f_doubleRecou, p);
         EXPECT_EQ(r.f_doubleRecouDroite, p);
         EXPECT_FALSE(r.f_doubleRecouGauche);
         EXPECT_EQ(r.f_doubleRecouLongueur, p ? 0.3f : 0.0f);
         EXPECT_EQ(r.f_doubleRecouLongueurUnit, p ? 1 : 0);
         EXPECT_EQ(r.f_doubleRecouLargeur, p ? 0.04f : 0.0f);
         EXPECT_EQ(r.f_doubleRecouLargeurUnit, p ? 2 : 0);
         EXPECT_EQ(r.f_doubleRecouAuDebut, !p);
       }},
      {"16042003", "17042003",
       [](const t_couture& c, bool p) {
         EXPECT_EQ(c.TypeCouture(), p ? T::H_Ris : T::H_Null);
         EXPECT_EQ(c.reglages().f_NbOeilletsRis, p ? 3 : 0);
         EXPECT_EQ(c.reglages().f_NbPenons, p ? 2 : 0);
         EXPECT_EQ(c.reglages().f_HauteurFenetre, p ? 1.1f : 0.0f);
         // The block without its printed text has a text height of 0.
         EXPECT_EQ(c.reglages().f_PrintedTextHeight, p ? 0.0f : 0.01f);
         EXPECT_EQ(c.reglages().f_CutAwayModeTracage, 1);
         EXPECT_EQ(c.reglages().f_CutAwayParamPositionnementPtIntermediaire, -1);
         EXPECT_EQ(c.couleurMaillage(), (p ? t_coulRGB{255, 255, 255} : t_coulRGB{0, 0, 0}));
       }},
      {"25032004", "26032004",
       [](const t_couture& c, bool p) {
         const t_reglagesCouture& r = c.reglages();
         EXPECT_EQ(r.f_OffsetLatOeilletExtremitesRis, p ? 0.1f : 0.001f);
         EXPECT_EQ(r.f_OffsetVertOeilletExtremitesRis, p ? 0.2f : 0.0f);
         EXPECT_EQ(r.f_OffsetLatOeilletExtremitesRis2, p ? 0.1f : 0.001f);
         EXPECT_EQ(r.f_OffsetVertOeilletExtremitesRis2, p ? 0.2f : 0.0f);
       }},
      {"30092009", "01102009",
       [](const t_couture& c, bool p) {
         EXPECT_EQ(c.reglages().f_OffsetLatOeilletExtremitesRis2, p ? 0.3f : 0.1f);
         EXPECT_EQ(c.reglages().f_OffsetVertOeilletExtremitesRis2, p ? 0.4f : 0.2f);
       }},
      {"28012008", "29012008",
       [](const t_couture& c, bool p) {
         EXPECT_EQ(c.reglages().f_DistPremierPenonIsRatio, p);
         EXPECT_EQ(c.reglages().f_espacementPenonsIsRatio, p);
       }},
      {"10042007", "11042007",
       [](const t_couture& c, bool p) { EXPECT_EQ(c.reglages().f_projectionLocaleDXFLogo, p); }},
      {"27022005", "28022005",
       [](const t_couture& c, bool p) {
         ASSERT_EQ(c.ListePolygoneFenetre().Count(), p ? 2 : 1);
         EXPECT_EQ(c.ListePolygoneFenetre().GET_element(0).Count(), 3);
         if (p) expectVect2(c.ListePolygoneFenetre().GET_element(1)[1], {3, 3});
       }},
      {"29042004", "30042004",
       [](const t_couture& c, bool p) { EXPECT_EQ(c.ListePolygoneFenetre().Count(), p ? 1 : 0); }},
      {"15032012", "16032012",
       [](const t_couture& c, bool p) {
         const t_reglagesCouture& r = c.reglages();
         EXPECT_EQ(r.f_PrintedTextContentType, p ? 2 : 0);
         EXPECT_EQ(r.f_PrintedTextAlign, p ? 1 : 0);
         EXPECT_EQ(r.f_PrintedTextPosition, p ? 0.25f : 0.0f);
         EXPECT_EQ(r.f_PrintedTextAngle, p ? 0.2f : 0.0f);
         EXPECT_EQ(r.f_PrintedTextHeight, p ? 0.05f : 0.0f);
         EXPECT_EQ(r.f_PrintedTextCustom, p ? "Tavoreth" : "");
         EXPECT_EQ(r.f_PrintedTextCustomVariable, p ? "nom" : "");
         EXPECT_EQ(r.f_CutAwayAB, p ? 0.11f : 0.0f);
         EXPECT_EQ(r.f_CutAwayDC, p ? 0.14f : 0.0f);
         EXPECT_EQ(r.f_CutAwayParamPositionnementPtIntermediaire, p ? 1 : -1);
       }},
      {"25062006", "26062006",
       [](const t_couture& c, bool p) { EXPECT_EQ(c.reglages().f_CutAwayModeTracage, p ? 2 : 1); }},
      {"05072009", "06072009",
       [](const t_couture& c, bool p) { EXPECT_EQ(c.reglages().f_CutAwayModeDefinition, p ? 1 : 0); }},
      {"18032012", "19032012",
       [](const t_couture& c, bool p) {
         EXPECT_EQ(c.reglages().f_CutAwayABVariable, p ? "ab" : "");
         EXPECT_EQ(c.reglages().f_CutAwayDCVariable, p ? "dc" : "");
       }},
      {"19032012", "20032012",
       [](const t_couture& c, bool p) {
         EXPECT_EQ(c.reglages().f_InternalPatchQuantity, p ? 3 : 1);
         EXPECT_EQ(c.reglages().f_InternalPatchQuantityVariable, p ? "qte" : "");
       }},
      {"23062003", "24062003",
       [](const t_couture& c, bool p) { EXPECT_EQ(c.reglages().f_type_couture_patch_interne, p ? 2 : 0); }},
      {"23082010", "24082010",
       [](const t_couture& c, bool p) {
         EXPECT_EQ(c.dispoContraintesTgte1(),
                   (p ? t_dispoContraintesTgteBezier{true, 2, 0.5f, 0.3f} : t_dispoContraintesTgteBezier{}));
         EXPECT_EQ(c.dispoContraintesTgte2().posPolySupportPercentLDev, p ? 0.25f : 0.0f);
       }},
  };
  for (const auto& k : cas) {
    for (const bool present : {false, true}) {
      SCOPED_TRACE(std::string(k.gate) + (present ? ", the day after" : ", the gate's day"));
      Enregistrement e;
      e.angleCst1 = true;
      e.version = present ? k.apres : k.gate;
      const std::string octets = e.octets();
      std::istringstream flux(octets);
      const t_lectureCouture r = t_couture::loadfromStream(&zone, flux, t_chaine8::depuis(e.version), false, false, 0);
      ASSERT_TRUE(r) << r.description;
      EXPECT_EQ(r.ErrorCode, 0);
      // The whole record and nothing more.
      EXPECT_EQ(flux.tellg(), static_cast<std::streamoff>(octets.size()));
      k.verifier(*r.couture, present);
    }
  }
  EXPECT_TRUE(dialogues.calls().empty());
}

// The fields outside the record start as a read seam has them.
TEST_F(EnregistrementCouture, ARecordOfTheFirstReadableDayHasTheReadersDefaults) {
  Enregistrement e;
  e.version = "01122001";
  e.modeP2 = 5;  // not read: the mode is 0
  const t_lectureCouture r = lire(e);
  ASSERT_TRUE(r) << r.description;
  const t_couture& c = *r.couture;
  EXPECT_EQ(c.DispoContraintes().modeP2, 0);
  EXPECT_FALSE(c.DispoContraintes().AngleCstP1);
  EXPECT_EQ(c.GetLongueurLatte(), -1.0f);
  EXPECT_EQ(c.reglages().f_rayonLatte, 0.0125f);
  EXPECT_EQ(c.TypeCouture(), T::H_Null);
  EXPECT_EQ(c.couleurMaillage(), (t_coulRGB{0, 0, 0}));
  EXPECT_FALSE(c.DroitFilAvant());
  EXPECT_FALSE(c.DroitFilApres());
  EXPECT_FALSE(c.CreeFromScript());
  EXPECT_FALSE(c.refendu());
  EXPECT_EQ(c.signature_Pano(), -1);
  EXPECT_EQ(c.position_pince(), 0.5f);
  EXPECT_EQ(c.Getrecouvrement(), 0.015f);
  // End 1 a quarter along the foot; end 2 by ratio 0.5 on the head.
  expectVect2(vect3VersVect2(c.courbe().Point1()), {-0.75f, -1});
  expectVect2(vect3VersVect2(c.courbe().Point2()), {0, 1});
  expectVect3(c.pointDeb(), {0.75f, 0, 0});
}

TEST_F(EnregistrementCouture, ARecordOfThe30November2001OrEarlierIsRefusedTooOld) {
  for (const char* version : {"30112001", "01012000", "311299"}) {
    SCOPED_TRACE(version);
    const std::size_t avant = dialogues.calls().size();
    Enregistrement e;
    e.version = version;
    std::istringstream flux;
    const t_lectureCouture r = lire(e.octets(), version, &flux);
    EXPECT_FALSE(r);
    EXPECT_NE(r.description.find("30/11/2001"), std::string::npos) << r.description;
    EXPECT_EQ(flux.tellg(), 0);
    ASSERT_EQ(dialogues.calls().size(), avant + 1);
    EXPECT_EQ(dialogues.calls().back().text, "Too old !");
  }
}

// A stored length past its corner segment puts the end on the segment's far
// corner and says so with error code 1; a negative one the near corner.
TEST_F(EnregistrementCouture, AStoredLengthIsKeptWithinItsSegment) {
  const struct {
    int mode;
    float valeur;
    t_vect2 fin1;
    int code;
  } cas[] = {
      {1, 5.0f, {1.5f, -1}, 1},
      {2, 5.0f, {-1.5f, -1}, 1},
      {1, -0.5f, {-1.5f, -1}, 0},
      {1, 3.0f, {1.5f, -1}, 0},
      {0, 1.5f, {1.5f, -1}, 0},
      {0, -0.5f, {-1.5f, -1}, 0},
      // A NaN places nothing: the end stays on its corner.
      {0, std::numeric_limits<float>::quiet_NaN(), {-1.5f, -1}, 0},
      {7, std::numeric_limits<float>::quiet_NaN(), {-1.5f, -1}, 0},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(std::to_string(k.mode) + " " + std::to_string(k.valeur));
    Enregistrement e;
    e.modeP1 = static_cast<std::uint8_t>(k.mode);
    e.valeur1 = k.valeur;
    const t_lectureCouture r = lire(e);
    ASSERT_TRUE(r) << r.description;
    EXPECT_EQ(r.ErrorCode, k.code);
    expectVect2(vect3VersVect2(r.couture->courbe().Point1()), k.fin1);
  }
}

TEST_F(EnregistrementCouture, ACornerWithoutNextCornerIsRepairedAndTold) {
  Enregistrement e;
  e.coin1 = std::numeric_limits<std::int32_t>::max();
  e.coin2 = -1;
  const t_lectureCouture r = lire(e);
  ASSERT_TRUE(r) << r.description;
  // The last corner segment, the luff side, from the head down.
  EXPECT_EQ(r.couture->indiceCoinAv1(), 3);
  EXPECT_EQ(r.couture->indiceCoinAv2(), 3);
  expectVect2(vect3VersVect2(r.couture->courbe().Point1()), {-1.5f, 0.5f});
  ASSERT_EQ(dialogues.calls().size(), 2u);
  EXPECT_EQ(dialogues.calls()[0].text, "Be careful, bug seg1");
  EXPECT_EQ(dialogues.calls()[1].text, "Be careful, bug seg2");
}

TEST_F(EnregistrementCouture, UnknownKindsAndCountsBeyondTheBytesAreRefused) {
  const struct {
    const char* nom;
    std::function<void(Enregistrement&)> changer;
    const char* raison;
  } cas[] = {
      {"curve kind 4", [](Enregistrement& e) { e.typeCourbe = 4; }, "curve kind 4"},
      {"curve kind -1", [](Enregistrement& e) { e.typeCourbe = -1; }, "curve kind -1"},
      {"dart curve kind 7", [](Enregistrement& e) { e.typePince = 7; }, "dart curve kind 7"},
      {"element kind 13", [](Enregistrement& e) { e.type = 13; }, "element kind 13"},
      {"element kind 13 in the low byte", [](Enregistrement& e) { e.type = 0x10D; }, "element kind 13"},
      {"window outlines beyond the bytes", [](Enregistrement& e) { e.nbFenetresEcrit = 0x7FFFFFFF; }, "window outline"},
      {"negative window outline count", [](Enregistrement& e) { e.nbFenetresEcrit = -1; }, "negative"},
      {"an infinite position", [](Enregistrement& e) { e.valeur1 = std::numeric_limits<float>::infinity(); },
       "position of end 1 is out of range"},
      {"a position no sail reaches", [](Enregistrement& e) { e.valeur2 = -1e13f; },
       "position of end 2 is out of range"},
      {"window points beyond the bytes",
       [](Enregistrement& e) {
         e.fenetres = {{}};
         e.nbFenetresEcrit = 1;
       },
       ""},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.nom);
    Enregistrement e;
    k.changer(e);
    std::string octets = e.octets();
    if (std::string(k.nom) == "window points beyond the bytes") {
      // The one outline claims a million points.
      const std::string vide = std::string(4, '\0');
      const std::size_t i = octets.rfind(std::string("\x01\x00\x00\x00", 4) + vide);
      ASSERT_NE(i, std::string::npos);
      octets.replace(i + 4, 4, std::string("\x40\x42\x0F\x00", 4));
    }
    std::istringstream flux;
    const t_lectureCouture r = lire(octets, e.version, &flux);
    EXPECT_FALSE(r);
    EXPECT_NE(r.description.find(k.raison), std::string::npos) << r.description;
    EXPECT_GE(r.position, 0);
    EXPECT_EQ(flux.tellg(), 0);
  }
  Enregistrement e;
  e.type = 0x100;  // only the low byte counts
  const t_lectureCouture r = lire(e);
  ASSERT_TRUE(r) << r.description;
  EXPECT_EQ(r.couture->TypeCouture(), T::H_Null);
}

// Battens of old batten plans got their kind from their length parameter.
TEST_F(EnregistrementCouture, OldBattenPlansMakeTheirSeamsBattens) {
  const struct {
    const char* version;
    int plan;
    float param;
    int type;
    T attendu;
  } cas[] = {
      {"15062006", kPlanLattes, -1.0f, 0, T::H_FullBatten}, {"15062006", kPlanLattes, 0.5f, 0, T::H_Batten},
      {"15062006", kPlanLattes, -1.0f, 1, T::H_FullBatten}, {"15062006", kPlanLattes, 0.5f, 1, T::H_Ris},
      {"16062006", kPlanLattes, -1.0f, 0, T::H_Null},       {"15062006", kPlanPanneaux, -1.0f, 0, T::H_Null},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(std::string(k.version) + " plan " + std::to_string(k.plan) + " " + std::to_string(k.param));
    zone.plan.type = k.plan;
    Enregistrement e;
    e.version = k.version;
    e.paramLatte = k.param;
    e.type = k.type;
    const t_lectureCouture r = lire(e);
    ASSERT_TRUE(r) << r.description;
    EXPECT_EQ(r.couture->TypeCouture(), k.attendu);
    if (k.attendu == T::H_FullBatten || k.attendu == T::H_Batten) {
      EXPECT_EQ(r.couture->couleurMaillage(), (t_coulRGB{89, 64, 64}));
    }
  }
}

// Active tangent constraints move the handles of a Bezier curve on
// loading; a parabolic curve has none to move.
TEST_F(EnregistrementCouture, TangentConstraintsMoveTheBezierHandlesOnLoading) {
  Enregistrement e;
  e.typeCourbe = 2;
  t_lectureCouture r = lire(e);
  ASSERT_TRUE(r) << r.description;
  t_vect2 poignee;
  // End 1 at (-0.75, -1), the aim point the middle of the head (0, 1).
  r.couture->courbe().Posi_PointControle(3, poignee);
  expectVect2(poignee, {-0.525f, -0.4f});
  // The inactive one where the curve's record had it: 0.7 along the chord.
  r.couture->courbe().Posi_PointControle(4, poignee);
  expectVect2(poignee, {-0.925f, 0.4f});

  // The parabolic curve as its own record gives it.
  e.typeCourbe = 0;
  r = lire(e);
  ASSERT_TRUE(r) << r.description;
  std::ostringstream charge;
  courbeDeType(0)->ecrire_sur_stream(charge, t_chaine8::depuis(e.version));
  std::istringstream flux(charge.str());
  const auto seule = t_courbe_parabolik::loadfromStream_pse(flux, r.couture->courbe().Point1(),
                                                            r.couture->courbe().Point2(), t_chaine8::depuis(e.version));
  ASSERT_TRUE(seule);
  t_vect2 sommet;
  seule.courbe->Posi_PointControle(1, sommet);
  r.couture->courbe().Posi_PointControle(1, poignee);
  expectVect2(poignee, sommet);
}

// Ends that a record puts on one point are set apart: end 2 goes to the
// vertex before (after, on the first segment).
TEST(EnregistrementCoutureMoules, CoincidentEndsAreSetApart) {
  ScriptedDialogs dialogues;
  ScopedDialogs installe(dialogues);
  for (const t_moule moule : {t_moule::plan, t_moule::cylindre}) {
    SCOPED_TRACE(essai_coutures::nomMoule(moule));
    VoileMoule voile(moule);
    ZoneMoule zone(voile);
    const t_polygone_2d& p = zone.Getcontour().Getpolygone_projete();
    t_res_idpoly res;
    intersectionDroitePolygone(p, {0.2f, 0}, {0, 1}, res);
    const struct {
      t_vect2 P;
      int ip;
      int ip2;
    } cas[] = {{res.point[0], res.indice[0], res.indice[0] - 1},
               {milieu2d(p[0], p[1]), 0, 1},
               {milieu2d(p[12], p[13]), 12, 11}};
    // On the cylinder's arcs the mould lies off the outline's chords: a seam
    // kept in the plane is measured on them exactly.
    const bool dansLePlan = moule == t_moule::cylindre;
    for (const auto& k : cas) {
      SCOPED_TRACE(k.ip);
      t_couture c(&zone, res, 0.01f, 0, t_dispoContraintes{}, false, false, dansLePlan, 0);
      c.set_p1_p2(k.P, k.P, k.ip, k.ip);
      ASSERT_TRUE(c.calculerPointsExtremites3D());
      c.AssignerIndicesCoinsAvP1P2();
      std::ostringstream o;
      c.ecrire_sur_stream(o, t_chaine8::depuis(kVersionCourante));
      std::istringstream flux(o.str());
      const t_lectureCouture r =
          t_couture::loadfromStream(&zone, flux, t_chaine8::depuis(kVersionCourante), false, dansLePlan, 0);
      ASSERT_TRUE(r) << r.description;
      expectVect2(vect3VersVect2(r.couture->courbe().Point1()), k.P);
      EXPECT_EQ(r.couture->ip1(), k.ip);
      EXPECT_EQ(r.couture->ip2(), k.ip2);
      expectVect2(vect3VersVect2(r.couture->courbe().Point2()), p[k.ip2]);
    }
  }
}

// Settings unlike a new seam's in every stored field.
t_reglagesCouture reglagesDistincts() {
  t_reglagesCouture r;
  r.f_doubleRecou = r.f_doubleRecouGauche = true;
  r.f_doubleRecouLongueur = 0.25f;
  r.f_doubleRecouLongueurUnit = 1;
  r.f_doubleRecouLargeur = 0.03f;
  r.f_doubleRecouLargeurUnit = 2;
  r.f_doubleRecouAuDebut = false;
  r.f_VariableRecouvrement = "recou";
  r.f_AllowFibreOutsideOutline = false;
  r.f_rayonLatte = 0.02f;
  r.f_LatteSansModifContour = true;
  r.f_ParamLongueurLatte = 1.5f;
  r.f_TypeParamLongueurLatte = 1;
  r.f_LatteCalibree = false;
  r.f_NbOeilletsRis = 4;
  r.f_OffsetOeilletRis = 0.05f;
  r.f_OffsetLatOeilletExtremitesRis = 0.1f;
  r.f_OffsetVertOeilletExtremitesRis = 0.2f;
  r.f_OffsetLatOeilletExtremitesRis2 = 0.3f;
  r.f_OffsetVertOeilletExtremitesRis2 = 0.4f;
  r.f_NbPenons = 5;
  r.f_DistPremierPenon = 0.5f;
  r.f_espacementPenons = 0.6f;
  r.f_DistPremierPenonIsRatio = r.f_espacementPenonsIsRatio = true;
  r.f_PositionFenetre = 0.7f;
  r.f_AngleFenetre = 0.8f;
  r.f_LargeurFenetre = 0.9f;
  r.f_HauteurFenetre = 1.1f;
  r.f_projectionLocaleDXFLogo = true;
  r.f_PrintedTextContentType = 2;
  r.f_PrintedTextAlign = 3;
  r.f_PrintedTextPosition = 0.3f;
  r.f_PrintedTextAngle = 0.2f;
  r.f_PrintedTextHeight = 0.05f;
  r.f_PrintedTextCustom = "Voile n\u00b0 7";
  r.f_PrintedTextCustomVariable = "nom";
  r.f_CutAwayModeTracage = 2;
  r.f_CutAwayModeDefinition = 1;
  r.f_CutAwayAB = 0.11f;
  r.f_CutAwayBC = 0.12f;
  r.f_CutAwayAD = 0.13f;
  r.f_CutAwayDC = 0.14f;
  r.f_CutAwayParamPositionnementPtIntermediaire = 1;
  r.f_CutAwayABVariable = "ab";
  r.f_CutAwayBCVariable = "bc";
  r.f_CutAwayADVariable = "ad";
  r.f_CutAwayDCVariable = "dc";
  r.f_type_couture_patch_interne = 2;
  r.f_InternalPatchQuantity = 3;
  r.f_InternalPatchQuantityVariable = "qte";
  return r;
}

void expectPolygones(const t_polygone_2d& a, const t_polygone_2d& b) {
  ASSERT_EQ(a.Count(), b.Count());
  for (int i = 0; i < a.Count(); ++i) expectVect2(a[i], b[i]);
}

// A seam of every element kind and curve kind, written at the current
// version, reads back field for field.
TEST_F(EnregistrementCouture, EveryKindRoundTripsFieldForField) {
  for (int type = 0; type < kNbTypesCouture; ++type) {
    for (int typeCourbe = 0; typeCourbe <= 3; ++typeCourbe) {
      SCOPED_TRACE("element " + std::to_string(type) + ", curve " + std::to_string(typeCourbe));
      auto c = nouvelle(typeCourbe);
      c->SetTypeCouture(static_cast<T>(type));
      c->reglages() = reglagesDistincts();
      c->SetcouleurMaillage({10, 20, 30});
      c->SetLongueurLatte(0.9f);
      c->Setrecouvrement(0.02f);
      c->SetrecouADroite(false);
      c->ListePolygoneFenetre().Ajouter(std::make_unique<t_polygone_2d>(std::vector<t_vect2>{{0, 0}, {1, 0}, {1, 1}}));
      c->ListePolygoneFenetre().Ajouter(std::make_unique<t_polygone_2d>());
      t_dispoContraintes d;
      // Every mode but the patch definition, which puts a middle point on
      // the curve.
      const int modes[] = {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12};
      d.modeP1 = modes[type % 12];
      d.modeP2 = modes[(type * 5 + typeCourbe) % 12];
      d.RefAngleP1 = type % 12;
      d.RefAngleP2 = 11 - type % 12;
      d.AngleCstP1 = type % 3 == 1;
      d.PatchDefP1Angle1 = 0.1f, d.PatchDefP2Angle1 = 0.2f, d.PatchDefP1Distance = 0.3f;
      d.PatchDefP2Distance = 0.4f, d.PatchDefP1Angle2 = 0.5f, d.PatchDefP2Angle2 = 0.6f;
      d.VariablePosP1 = "debut";
      d.VariablePosP2 = "fin";
      c->SetDispoContraintesSansMAJPosition(d);
      const bool cutAway = kTypesCutAway.contient(static_cast<T>(type));
      if (typeCourbe == 2 && !cutAway) {
        c->courbe().Depl_PointControle(3, {0.4f, -0.5f});
        c->courbe().Depl_PointControle(4, {0.0f, 0.6f});
        c->SetdispoContraintesTgte1({true, 0, 0, 0});
        c->SetdispoContraintesTgte2({true, 0, 0, 0});
      } else if (typeCourbe != 3) {
        c->courbe().Depl_PointControle(1, {0.35f, 0.1f});
      }
      // A cut-away is read back placed from its dimensions: write one placed
      // so.
      if (cutAway) placerCutAway(*c, 1, 0, 0.5f, 0.4f, 0.6f, 0.5f, static_cast<T>(type), 2);
      // Constraints that match the ends, as a seam placed from them has.
      c->MAJDispoContraintesSelonPositionCourante();
      const std::string octets = ecrire(*c);

      std::istringstream flux(octets);
      const t_lectureCouture r =
          t_couture::loadfromStream(&zone, flux, t_chaine8::depuis(kVersionCourante), false, false, 0);
      ASSERT_TRUE(r) << r.description;
      EXPECT_EQ(flux.tellg(), static_cast<std::streamoff>(octets.size()));
      EXPECT_EQ(r.ErrorCode, 0);
      const t_couture& l = *r.couture;
      EXPECT_EQ(l.TypeCouture(), static_cast<T>(type));
      EXPECT_EQ(l.reglages(), c->reglages());
      EXPECT_EQ(l.couleurMaillage(), (t_coulRGB{10, 20, 30}));
      EXPECT_EQ(l.GetLongueurLatte(), 0.9f);
      EXPECT_EQ(l.Getrecouvrement(), 0.02f);
      EXPECT_FALSE(l.GetrecouADroite());
      ASSERT_EQ(l.ListePolygoneFenetre().Count(), 2);
      expectPolygones(l.ListePolygoneFenetre().GET_element(0), c->ListePolygoneFenetre().GET_element(0));
      EXPECT_EQ(l.ListePolygoneFenetre().GET_element(1).Count(), 0);
      EXPECT_EQ(l.dispoContraintesTgte1(), c->dispoContraintesTgte1());
      EXPECT_EQ(l.dispoContraintesTgte2(), c->dispoContraintesTgte2());
      const t_dispoContraintes& a = l.DispoContraintes();
      const t_dispoContraintes& b = c->DispoContraintes();
      EXPECT_EQ(a.modeP1, b.modeP1);
      EXPECT_EQ(a.modeP2, b.modeP2);
      EXPECT_EQ(a.AngleCstP1, b.AngleCstP1);
      EXPECT_EQ(a.RefAngleP1, b.RefAngleP1);
      EXPECT_EQ(a.RefAngleP2, b.RefAngleP2);
      // The value each mode stores.
      const auto enLongueur = [](int mode) { return mode == 1 || mode == 2; };
      EXPECT_NEAR(enLongueur(b.modeP1) ? a.longDevToP1 : a.ratioP1, enLongueur(b.modeP1) ? b.longDevToP1 : b.ratioP1,
                  kTol);
      EXPECT_NEAR(enLongueur(b.modeP2) ? a.longDevToP2 : a.ratioP2, enLongueur(b.modeP2) ? b.longDevToP2 : b.ratioP2,
                  kTol);
      EXPECT_NEAR(a.AngleP1, b.AngleCstP1 ? b.AngleP1 : 0.0f, kTol);
      EXPECT_EQ(a.PatchDefP1Angle1, b.PatchDefP1Angle1);
      EXPECT_EQ(a.PatchDefP2Angle2, b.PatchDefP2Angle2);
      EXPECT_EQ(a.VariablePosP1, "debut");
      EXPECT_EQ(a.VariablePosP2, "fin");
      EXPECT_EQ(l.indiceCoinAv1(), c->indiceCoinAv1());
      EXPECT_EQ(l.indiceCoinAv2(), c->indiceCoinAv2());
      EXPECT_EQ(l.ip1(), c->ip1());
      EXPECT_EQ(l.ip2(), c->ip2());
      expectVect3(l.pointDeb(), c->pointDeb());
      expectVect3(l.pointFin(), c->pointFin());
      EXPECT_EQ(l.courbe().Gettype_courbe(), c->courbe().Gettype_courbe());
      expectPolygones(l.courbe().GetPolygone2d(), c->courbe().GetPolygone2d());
      expectPolygones(l.courbe_pince().GetPolygone2d(), c->courbe_pince().GetPolygone2d());
    }
  }
}

// Writing for a version between 25/06/2006 and 15/03/2012 leaves out the
// printed text and the cut-away dimensions: read back, they are the
// reader's; an old cut-away takes its two sides from the ends' distances.
TEST_F(EnregistrementCouture, AnOlderVersionDropsThePrintedTextAndCutAwayFields) {
  for (const T type : {T::H_PrintedText, T::H_CutAwayTack}) {
    SCOPED_TRACE(static_cast<int>(type));
    auto c = nouvelle();
    c->SetTypeCouture(type);
    c->reglages() = reglagesDistincts();
    t_dispoContraintes d;
    d.modeP1 = 1;
    d.modeP2 = 2;
    c->SetDispoContraintesSansMAJPosition(d);
    c->MAJDispoContraintesSelonPositionCourante();
    const t_lectureCouture r = lire(ecrire(*c, "01012010"), "01012010");
    ASSERT_TRUE(r) << r.description;
    const t_reglagesCouture& l = r.couture->reglages();
    EXPECT_EQ(l.f_PrintedTextContentType, 0);
    EXPECT_EQ(l.f_PrintedTextAlign, 0);
    EXPECT_EQ(l.f_PrintedTextPosition, 0.0f);
    EXPECT_EQ(l.f_PrintedTextAngle, 0.0f);
    EXPECT_EQ(l.f_PrintedTextHeight, 0.0f);
    EXPECT_EQ(l.f_PrintedTextCustom, "");
    EXPECT_EQ(l.f_PrintedTextCustomVariable, "");
    if (type == T::H_CutAwayTack) {
      // The foot's tack to the seam, the seam to the head's corner after.
      EXPECT_NEAR(l.f_CutAwayAD, 1.7f, kTol);
      EXPECT_NEAR(l.f_CutAwayAB, 1.7f, kTol);
      // BC and DC measured on the curve (definition mode 1): the distances
      // of its top from the head and the foot, which the seam joins, and the
      // side of the chord the top lies on.
      t_vect2 sommet, adim;
      r.couture->courbe().Posi_PointControle(1, sommet);
      r.couture->courbe().Posi_PointControle_adim(1, adim);
      const float y = sommet.y + 1.0f;  // plane coordinates are centred on the mould
      EXPECT_NEAR(l.f_CutAwayBC, 2.0f - y, 1e-4f);
      EXPECT_NEAR(l.f_CutAwayDC, y, 1e-4f);
      EXPECT_EQ(l.f_CutAwayParamPositionnementPtIntermediaire, adim.y < 0.0f ? 1 : 0);
    } else {
      EXPECT_EQ(l.f_CutAwayBC, 0.0f);
      EXPECT_EQ(l.f_CutAwayDC, 0.0f);
      EXPECT_EQ(l.f_CutAwayParamPositionnementPtIntermediaire, -1);
      EXPECT_EQ(l.f_CutAwayAB, 0.0f);
      EXPECT_EQ(l.f_CutAwayAD, 0.0f);
    }
    // What the version still holds reads back.
    EXPECT_EQ(l.f_CutAwayModeTracage, 2);
    EXPECT_EQ(l.f_CutAwayModeDefinition, 1);
    EXPECT_EQ(l.f_DistPremierPenonIsRatio, true);
    EXPECT_EQ(l.f_InternalPatchQuantity, 1);
  }
}

// A record cut anywhere is refused, the stream put back where it started;
// no seam comes out, so the zone keeps the seams it has.
TEST_F(EnregistrementCouture, ACutRecordIsRefusedWhole) {
  auto c = nouvelle(2);
  c->reglages() = reglagesDistincts();
  c->ListePolygoneFenetre().Ajouter(std::make_unique<t_polygone_2d>(std::vector<t_vect2>{{0, 0}, {1, 0}, {1, 1}}));
  const std::string octets = ecrire(*c);
  for (const std::size_t longueur : {std::size_t{0}, std::size_t{1}, std::size_t{4}, std::size_t{20}, std::size_t{300},
                                     octets.size() / 2, octets.size() - 600, octets.size() - 1}) {
    SCOPED_TRACE(longueur);
    std::istringstream flux;
    const t_lectureCouture r = lire(octets.substr(0, longueur), kVersionCourante, &flux);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.couture, nullptr);
    EXPECT_NE(r.description.find("Seam record"), std::string::npos) << r.description;
    EXPECT_LE(r.position, static_cast<std::int64_t>(longueur));
    EXPECT_EQ(flux.tellg(), 0);
  }
  EXPECT_TRUE(lire(octets, kVersionCourante));
}

TEST_F(EnregistrementCouture, TheWriterRefusesVersionsItsReaderWouldMisread) {
  auto c = nouvelle();
  for (const char* version : {"25062006", "01012003", "2606200x"}) {
    SCOPED_TRACE(version);
    std::ostringstream o;
    EXPECT_THROW(c->ecrire_sur_stream(o, t_chaine8::depuis(version)), ErreurEcritureCouture);
    EXPECT_TRUE(o.str().empty());
  }
  std::ostringstream o;
  c->ecrire_sur_stream(o, t_chaine8::depuis("26062006"));
  EXPECT_TRUE(lire(o.str(), "26062006"));
  std::ostringstream echoue;
  echoue.setstate(std::ios::badbit);
  EXPECT_THROW(c->ecrire_sur_stream(echoue, t_chaine8::depuis(kVersionCourante)), ErreurEcritureCouture);
}

// Short texts: a length byte, the text in Windows-1252, zeros after it, 256
// bytes in all.
TEST_F(EnregistrementCouture, ShortTextsAre256BytesOfWindows1252) {
  auto c = nouvelle();
  t_dispoContraintes d;
  d.VariablePosP1 = "\u00c9lan \u20ac";
  c->SetDispoContraintesSansMAJPosition(d);
  const std::string octets = ecrire(*c);
  std::string attendu(256, '\0');
  const std::string ansi = "\xC9lan \x80";
  attendu[0] = static_cast<char>(ansi.size());
  ansi.copy(attendu.data() + 1, ansi.size());
  EXPECT_NE(octets.find(attendu), std::string::npos);
  const t_lectureCouture r = lire(octets, kVersionCourante);
  ASSERT_TRUE(r) << r.description;
  EXPECT_EQ(r.couture->DispoContraintes().VariablePosP1, "\u00c9lan \u20ac");
}

// Ratios over a corner segment of no length, or over a reference chord of
// no length, are 0: a NaN would be stored and written.
TEST_F(EnregistrementCouture, RatiosOverALengthOfZeroAreZero) {
  // The zone's outline starts with its tack twice: corner segment 0 has no
  // length.
  const t_contour_zone& propre = zone.contour_Non_Flat_zone();
  t_polygone_3d polygone;
  polygone.ajouter(propre.polygone()[0]);
  for (const t_vect3& P : propre.polygone()) polygone.ajouter(P);
  t_polygone_3d coins;
  t_liste_indice indices;
  for (const int k : {0, 1, 13, 25, 37, 49}) {
    coins.ajouter(polygone[k]);
    indices.ajouter(k);
  }
  zone.contourPlat = std::make_unique<t_contour_zone>(std::move(coins), std::move(polygone), std::move(indices));
  auto c = nouvelle();
  const t_polygone_2d& p = zone.Getcontour().Getpolygone_projete();
  c->set_p1_p2(p[0], p[32], 0, 32);
  ASSERT_TRUE(c->calculerPointsExtremites3D());
  c->MAJDispoContraintesSelonPositionCourante();
  EXPECT_EQ(c->indiceCoinAv1(), 0);
  EXPECT_EQ(c->DispoContraintes().ratioP1, 0.0f);

  // Without a sail every reference chord is 0.
  zone.plan = essai_coutures::PlanEssai(kPlanPanneaux, nullptr);
  t_dispoContraintes d;
  d.modeP1 = 7;
  d.modeP2 = 12;
  c->SetDispoContraintesSansMAJPosition(d);
  c->MAJDispoContraintesSelonPositionCourante();
  EXPECT_EQ(c->DispoContraintes().ratioP1, 0.0f);
  EXPECT_EQ(c->DispoContraintes().ratioP2, 0.0f);
  const std::string octets = ecrire(*c);
  EXPECT_EQ(octets.find(std::string("\x00\x00\xc0\x7f", 4)), std::string::npos);
  const t_lectureCouture r = lire(octets, kVersionCourante);
  ASSERT_TRUE(r) << r.description;
  EXPECT_FALSE(std::isnan(r.couture->DispoContraintes().ratioP1));
}

// An end measured again on writing comes back a rounding step or two from
// the value it was placed from: the record keeps that value, so a record read
// and written again gives the same bytes. A real move is written as measured.
TEST_F(EnregistrementCouture, AReadRecordWritesBackItsStoredEnds) {
  const struct {
    int mode;
    float valeur;
    bool angleCst;
  } cas[] = {{0, 0.3f, false}, {1, 0.7f, false}, {2, 0.45f, true}, {3, 0.6f, false}, {6, 0.35f, true}};
  for (const auto& k : cas) {
    SCOPED_TRACE("mode " + std::to_string(k.mode));
    Enregistrement e;
    e.modeP1 = static_cast<std::uint8_t>(k.mode);
    e.valeur1 = k.valeur;
    e.angleCst1 = k.angleCst;
    const t_lectureCouture r = lire(e);
    ASSERT_TRUE(r) << r.description;
    const std::string premiere = ecrire(*r.couture);
    const t_lectureCouture relue = lire(premiere, kVersionCourante);
    ASSERT_TRUE(relue) << relue.description;
    EXPECT_EQ(ecrire(*relue.couture), premiere);

    // The stored value a few steps off the measurement is kept; far off,
    // the measurement is written.
    const bool enLongueur = k.mode == 1 || k.mode == 2;
    const auto stocke = [&](const t_dispoContraintes& d) { return enLongueur ? d.longDevToP1 : d.ratioP1; };
    const float mesure = stocke(relue.couture->DispoContraintes());
    const auto ecritAvec = [&](float p_stockee) {
      t_dispoContraintes d = relue.couture->DispoContraintes();
      (enLongueur ? d.longDevToP1 : d.ratioP1) = p_stockee;
      relue.couture->SetDispoContraintesSansMAJPosition(d);
      const t_lectureCouture ecrite = lire(ecrire(*relue.couture), kVersionCourante);
      EXPECT_TRUE(ecrite) << ecrite.description;
      return ecrite ? stocke(ecrite.couture->DispoContraintes()) : -1.0f;
    };
    const float proche = std::nextafter(std::nextafter(mesure, 2.0f), 2.0f);
    EXPECT_EQ(ecritAvec(proche), proche);
    EXPECT_NEAR(ecritAvec(mesure - 0.01f), mesure, 1e-5f);
  }
}

// A fixed angle stored as NaN turns nothing on reading: the other end stays
// where its own value puts it. Written back it stays NaN, since the angle
// measured there need not put that end back where it lies.
TEST_F(EnregistrementCouture, AFixedAngleThatPlacedNothingIsWrittenBackAsRead) {
  Enregistrement e;
  e.angleCst1 = true;
  e.angle1 = std::numeric_limits<float>::quiet_NaN();
  const t_lectureCouture r = lire(e);
  ASSERT_TRUE(r) << r.description;
  const std::string premiere = ecrire(*r.couture);
  const t_lectureCouture relue = lire(premiere, kVersionCourante);
  ASSERT_TRUE(relue) << relue.description;
  EXPECT_TRUE(std::isnan(relue.couture->DispoContraintes().AngleP1));
  expectVect3(relue.couture->pointFin(), r.couture->pointFin());
  EXPECT_EQ(ecrire(*relue.couture), premiere);
}

// A zone whose mould carries its plane points by a shift beside the
// outline, as a mould does along its edge: the seam's line on it starts off
// the outline.
class ZoneMouleDecalee : public ZoneMoule {
 public:
  ZoneMouleDecalee(VoileMoule& p_voile, const t_vect3& p_decalage) : ZoneMoule(p_voile), f_decalage(p_decalage) {}
  t_vect3 Point_PlanRef_To_Surface(const t_vect2& p, bool& p_out, ptr_triangleSurface& p_triangle) override {
    return somme3d(ZoneMoule::Point_PlanRef_To_Surface(p, p_out, p_triangle), f_decalage);
  }
  using ZoneMoule::Point_PlanRef_To_Surface;

  // A record of the current version read into this zone.
  t_lectureCouture lire(const std::string& p_octets) {
    std::istringstream flux(p_octets);
    return t_couture::loadfromStream(this, flux, t_chaine8::depuis(kVersionCourante), false, false, 0);
  }

 private:
  t_vect3 f_decalage;
};

// Its ends are written where they lie on the outline, not where the line
// on the mould measures them: read again they stay, and write the same.
TEST_F(EnregistrementCouture, AnEndBesideItsLineOnTheMouldIsWrittenWhereItLies) {
  ZoneMouleDecalee decalee(voile, {0.005f, 0.0f, 0.0f});
  const auto lireSur = [&](const std::string& p_octets) { return decalee.lire(p_octets); };
  Enregistrement e;
  e.modeP2 = 0;
  const t_lectureCouture r = lireSur(e.octets());
  ASSERT_TRUE(r) << r.description;
  const std::string premiere = ecrire(*r.couture);
  EXPECT_EQ(r.couture->DispoContraintes().ratioP1, e.valeur1);
  EXPECT_EQ(r.couture->DispoContraintes().ratioP2, e.valeur2);
  const t_lectureCouture relue = lireSur(premiere);
  ASSERT_TRUE(relue) << relue.description;
  for (const float t : {0.0f, 1.0f}) expectVect3(relue.couture->Point_a_courbe(t), r.couture->Point_a_courbe(t));
  EXPECT_EQ(ecrire(*relue.couture), premiere);
}

// A mould carrying plane points a little along the foot, within the
// outline's tolerance: an end placed by a length comes back measured that
// much further from its corner. The stored length puts the end back where
// it lies: it is written as read, near its corner too, where the shift is
// many steps of the length. Written as measured, it would creep along the
// foot at each trip.
TEST_F(EnregistrementCouture, ALengthMeasuredALittleOffOnTheMouldIsWrittenAsRead) {
  ZoneMouleDecalee glissee(voile, {2e-6f, 0.0f, 0.0f});
  const auto lireSur = [&](const std::string& p_octets) { return glissee.lire(p_octets); };
  const struct {
    int mode;
    float longueur;
  } cas[] = {{1, 0.75f}, {1, 9.5367432e-7f}, {2, 1.25f}, {2, 2e-6f}};
  for (const auto& k : cas) {
    SCOPED_TRACE(testing::Message() << "mode " << k.mode << ", length " << k.longueur);
    Enregistrement e;
    e.modeP1 = static_cast<std::uint8_t>(k.mode);
    e.valeur1 = k.longueur;
    e.modeP2 = 0;
    const t_lectureCouture r = lireSur(e.octets());
    ASSERT_TRUE(r) << r.description;
    const std::string premiere = ecrire(*r.couture);
    const t_lectureCouture relue = lireSur(premiere);
    ASSERT_TRUE(relue) << relue.description;
    EXPECT_EQ(relue.couture->DispoContraintes().longDevToP1, k.longueur);
    expectVect3(relue.couture->Point_a_courbe(0.0f), r.couture->Point_a_courbe(0.0f), 0.0f);
    EXPECT_TRUE(ecrire(*relue.couture) == premiere);
  }
}

}  // namespace kv_couture_stream_test

namespace kv_couture_stream_test {

// Both ends read on one corner: end 2 goes to the vertex beside it on the
// outline, on the segment that starts there. Written as a fraction of its
// corner segment, it must read back on that segment, not at the end of
// the one before (the zone is cut on the segment the end is on).
TEST_F(EnregistrementCouture, AnEndOnAVertexReadsBackOnTheSegmentItWasOn) {
  for (const int k : {7, 12, 37, 149}) {
    ZoneMoule fine(voile, kPlanPanneaux, k);
    const auto lireSur = [&](const std::string& p_octets) {
      std::istringstream flux(p_octets);
      return t_couture::loadfromStream(&fine, flux, t_chaine8::depuis(kVersionCourante), false, false, 0);
    };
    for (const std::int32_t coin : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << k << " segments a side, corner " << coin);
      Enregistrement e;
      e.modeP1 = e.modeP2 = 0;
      e.coin1 = e.coin2 = coin;
      e.valeur1 = e.valeur2 = 0.0f;
      const t_lectureCouture r = lireSur(e.octets());
      ASSERT_TRUE(r) << r.description;
      ASSERT_NE(r.couture->ip2(), r.couture->ip1());
      const std::string premiere = ecrire(*r.couture);
      const t_lectureCouture relue = lireSur(premiere);
      ASSERT_TRUE(relue) << relue.description;
      EXPECT_EQ(relue.couture->ip2(), r.couture->ip2());
      expectVect3(relue.couture->Point_a_courbe(1.0f), r.couture->Point_a_courbe(1.0f));
      EXPECT_EQ(ecrire(*relue.couture), premiere);
    }
  }
}

}  // namespace kv_couture_stream_test

namespace kv_couture_stream_test {

// A mode 4 end lies where its patch definition takes it, about the middle
// of the diagonal of both ends' corners, here off the corner segment stored
// for it. Written with the corner it lies on, it would move that middle and
// read back elsewhere: it reads back where it lay, and writes the same.
TEST_F(EnregistrementCouture, AnEndPlacedByItsPatchOffItsCornerReadsBackWhereItLay) {
  for (const bool premiere : {true, false}) {
    SCOPED_TRACE(premiere ? "end 1 by its patch" : "end 2 by its patch");
    Enregistrement e;
    e.modeP1 = premiere ? 4 : 0;
    e.modeP2 = premiere ? 0 : 4;
    e.coin1 = premiere ? 3 : 1;
    e.coin2 = premiere ? 1 : 3;
    e.valeur1 = e.valeur2 = 0.5f;
    for (float& v : e.patch) v = 0.0f;
    const float t = premiere ? 0.0f : 1.0f;
    const t_lectureCouture r = lire(e);
    ASSERT_TRUE(r) << r.description;
    const int ip = premiere ? r.couture->ip1() : r.couture->ip2();
    ASSERT_LT(ip, 3 * 12) << "the patch definition left the end on its stored corner segment";
    const std::string premiere_ecriture = ecrire(*r.couture);
    const t_lectureCouture relue = lire(premiere_ecriture, kVersionCourante);
    ASSERT_TRUE(relue) << relue.description;
    expectVect3(relue.couture->Point_a_courbe(t), r.couture->Point_a_courbe(t));
    EXPECT_EQ(ecrire(*relue.couture), premiere_ecriture);
  }
}

// Both ends by their patch definitions, each taken through the middle of
// the corners' diagonal to the far side: the reader places end 1 from where
// end 2's stored corner and ratio put it, then end 2 from end 1. Measured
// where they lie, the ends would name other corners, moving that middle:
// the stored corners and ratios, which place both ends back, are kept.
TEST_F(EnregistrementCouture, BothEndsByTheirPatchesKeepTheirStoredCornersAndRatios) {
  const struct {
    std::int32_t coin1, coin2;
    float valeur1, valeur2;
  } cas[] = {{0, 0, 0.25f, 0.5f}, {0, 0, 1.0f, 0.5f}, {0, 1, 0.25f, 0.0f}, {0, 1, 0.5f, 0.0f}};
  for (const auto& k : cas) {
    SCOPED_TRACE(testing::Message() << "corners " << k.coin1 << ", " << k.coin2 << ", ratios " << k.valeur1 << ", "
                                    << k.valeur2);
    Enregistrement e;
    e.modeP1 = e.modeP2 = 4;
    e.coin1 = k.coin1;
    e.coin2 = k.coin2;
    e.valeur1 = k.valeur1;
    e.valeur2 = k.valeur2;
    // Angles 0, distances 0.5 for both ends.
    for (float& v : e.patch) v = 0.0f;
    e.patch[2] = e.patch[3] = 0.5f;
    const t_lectureCouture r = lire(e);
    ASSERT_TRUE(r) << r.description;
    ASSERT_GT(distance3d(r.couture->Point_a_courbe(0.0f), r.couture->Point_a_courbe(1.0f)), 0.5f);
    const std::string premiere = ecrire(*r.couture);
    const t_lectureCouture relue = lire(premiere, kVersionCourante);
    ASSERT_TRUE(relue) << relue.description;
    EXPECT_EQ(relue.couture->indiceCoinAv1(), k.coin1);
    EXPECT_EQ(relue.couture->indiceCoinAv2(), k.coin2);
    EXPECT_EQ(relue.couture->DispoContraintes().ratioP1, k.valeur1);
    EXPECT_EQ(relue.couture->DispoContraintes().ratioP2, k.valeur2);
    for (const float t : {0.0f, 1.0f}) expectVect3(relue.couture->Point_a_courbe(t), r.couture->Point_a_courbe(t));
    EXPECT_TRUE(ecrire(*relue.couture) == premiere);
  }
}

// A cubic whose depths span fifteen decades is solved in Single to a curve
// that does not come back to its chord at its ends. The reader builds it on
// the ends it placed: those, not where the curve ends, are measured and
// written, else each trip would move the ends by the curve's miss.
TEST_F(EnregistrementCouture, ACurveMissingItsChordEndsKeepsTheEndsTheReaderPlaced) {
  Enregistrement e;
  e.typeCourbe = 1;
  e.formerCourbe = [](t_courbe& c) {
    static_cast<t_courbe_cubik&>(c).set_VaPoC1C2TavTarPotavPotar(2.6226e-06f, 0.001f, 1.4071477e8f, 2.0e-19f, 0, 0,
                                                                 1, 1);
  };
  const t_lectureCouture r = lire(e);
  ASSERT_TRUE(r) << r.description;
  const t_courbe& courbe = r.couture->courbe();
  ASSERT_GT(distance2d(vect3VersVect2(courbe.Point_a(1.0f)), vect3VersVect2(courbe.Point2())), 0.01f)
      << "the curve reaches its chord's end";
  const std::string premiere_ecriture = ecrire(*r.couture);
  const t_lectureCouture relue = lire(premiere_ecriture, kVersionCourante);
  ASSERT_TRUE(relue) << relue.description;
  expectVect3(relue.couture->courbe().Point1(), courbe.Point1());
  expectVect3(relue.couture->courbe().Point2(), courbe.Point2());
  EXPECT_EQ(ecrire(*relue.couture), premiere_ecriture);
}

}  // namespace kv_couture_stream_test
