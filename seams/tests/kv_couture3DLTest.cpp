#include "seams/lists/kv_couture3DL.h"

#include "MouleEssai.h"
#include "geometry/curves/kv_Courbe.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace kv_couture_3dl_test {

namespace {

using essai_coutures::expectVect2;
using essai_coutures::expectVect3;
using essai_coutures::t_moule;
using essai_coutures::VoileMoule;
using essai_coutures::ZoneMoule;

constexpr const char* kVersionCourante = "06062012";

// A seam of another class, as the geodesic seam is.
class CoutureDerivee : public t_couture {
 public:
  explicit CoutureDerivee(const t_couture& p_couture) : t_couture(p_couture) {}
  std::unique_ptr<t_couture> get_copie() const override { return std::make_unique<CoutureDerivee>(*this); }
};

// The plane mould: plane coordinates x in [-1.5, 1.5], y in [-1, 1]; the
// foot at y = -1, the head at y = 1.
class Groupe3DL : public ::testing::Test {
 protected:
  Groupe3DL() : voile(t_moule::plan), zone(voile) {}

  // The crossings of the vertical line at plane x with the zone's outline.
  t_res_idpoly verticale(float x) {
    t_res_idpoly res;
    intersectionDroitePolygone(zone.Getcontour().Getpolygone_projete(), {x, 0.0f}, {0.0f, 1.0f}, res);
    EXPECT_TRUE(res.inter_Ok);
    return res;
  }
  std::unique_ptr<t_couture3DL> groupe(float x1, float x2, bool p_ContourNonFlatZone = false) {
    auto g = std::make_unique<t_couture3DL>(&zone, verticale(x1), 3, p_ContourNonFlatZone);
    const t_res_idpoly res = verticale(x2);
    g->Couture2().set_p1_p2(res.point[0], res.point[1], res.indice[0], res.indice[1]);
    return g;
  }

  static std::string ecrire(t_couture3DL& g, const std::string& p_version = kVersionCourante) {
    std::ostringstream o;
    g.ecrire_sur_stream(o, t_chaine8::depuis(p_version));
    return o.str();
  }
  static std::string ecrire(t_couture& c) {
    std::ostringstream o;
    c.ecrire_sur_stream(o, t_chaine8::depuis(kVersionCourante));
    return o.str();
  }
  t_lectureCouture3DL lire(std::istream& p_flux, bool p_ContourNonFlatZone = false,
                           const std::string& p_version = kVersionCourante) {
    return t_couture3DL::loadfromStream(&zone, p_flux, t_chaine8::depuis(p_version), p_ContourNonFlatZone);
  }

  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  VoileMoule voile;
  ZoneMoule zone;
};

void expectMemeGuide(const t_couture& lu, const t_couture& ecrit) {
  EXPECT_EQ(typeid(lu), typeid(t_couture));
  EXPECT_EQ(lu.courbe().Gettype_courbe(), t_type_courbe::spolaire);
  expectVect2(vect3VersVect2(lu.courbe().Point1()), vect3VersVect2(ecrit.courbe().Point1()), 1e-4f);
  expectVect2(vect3VersVect2(lu.courbe().Point2()), vect3VersVect2(ecrit.courbe().Point2()), 1e-4f);
  EXPECT_NEAR(lu.Point_a_courbe(0.3f).x, ecrit.Point_a_courbe(0.3f).x, 1e-4f);
  EXPECT_EQ(lu.ip1(), ecrit.ip1());
  EXPECT_EQ(lu.ip2(), ecrit.ip2());
  EXPECT_EQ(lu.Getrecouvrement(), 0.0f);
  EXPECT_EQ(lu.precision_polygone_specifique(), 0);
  EXPECT_FALSE(lu.AncragePossibleSurContourEtendu());
  EXPECT_FALSE(lu.CreeFromScript());
}

// A new group and one whose guides are of another class (the geodesic seam)
// with a count of its own read back with their count, as plain seams on the
// outline asked for, and the record ends where its count does.
TEST_F(Groupe3DL, ARecordReadsBackWithItsCountAndPlainGuides) {
  auto nouveau = groupe(0.2f, -0.4f);
  auto derive = std::make_unique<t_couture3DL>(std::make_unique<CoutureDerivee>(nouveau->Couture1()),
                                               std::make_unique<CoutureDerivee>(nouveau->Couture2()), 3);
  const struct {
    const char* nom;
    t_couture3DL* groupe;
    bool contourPropre;
    int nb;
  } cas[] = {{"new", nouveau.get(), false, 10}, {"derived guides", derive.get(), true, 3}};
  for (const auto& k : cas) {
    SCOPED_TRACE(k.nom);
    const std::string octets = ecrire(*k.groupe);
    // The next record follows: reading must stop at the group's end.
    std::istringstream flux(octets + "suite");
    const t_lectureCouture3DL r = lire(flux, k.contourPropre);
    ASSERT_TRUE(r) << r.description;
    EXPECT_EQ(flux.tellg(), static_cast<std::streamoff>(octets.size()));
    const t_couture3DL& g = *r.couture3DL;
    EXPECT_EQ(g.NbCouturesEntre(), k.nb);
    EXPECT_NE(&g.Couture1(), &g.Couture2());
    for (const t_couture* guide : {&g.Couture1(), &g.Couture2()}) {
      EXPECT_EQ(guide->Parent(), &zone);
      EXPECT_EQ(guide->ContourNonFlatZone(), k.contourPropre);
    }
    expectMemeGuide(g.Couture1(), k.groupe->Couture1());
    expectMemeGuide(g.Couture2(), k.groupe->Couture2());
  }
  // The count is the last four bytes, little-endian.
  derive->SetNbCouturesEntre(0x01020304);
  const std::string octets = ecrire(*derive);
  EXPECT_EQ(octets.substr(octets.size() - 4), std::string("\x04\x03\x02\x01", 4));
}

// A record cut anywhere (in either guide, between them, in the count) is
// refused whole where the cut is, the stream put back at its start.
TEST_F(Groupe3DL, ACutRecordIsRefusedWhole) {
  auto g = groupe(0.2f, -0.4f);
  g->SetNbCouturesEntre(7);
  const std::string octets = ecrire(*g);
  const std::size_t n1 = ecrire(g->Couture1()).size();
  const std::size_t n2 = ecrire(g->Couture2()).size();
  ASSERT_EQ(octets.size(), n1 + n2 + 4);
  for (const std::size_t longueur : {std::size_t{0}, std::size_t{1}, n1 / 2, n1 - 1, n1, n1 + 4, n1 + n2 / 2,
                                     n1 + n2 - 1, n1 + n2, n1 + n2 + 1, n1 + n2 + 3}) {
    SCOPED_TRACE(longueur);
    std::istringstream flux(octets.substr(0, longueur));
    const t_lectureCouture3DL r = lire(flux);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.couture3DL, nullptr);
    EXPECT_NE(r.description.find("3DL group record"), std::string::npos) << r.description;
    // Reading stopped where the cut is, in the part that was cut.
    EXPECT_LE(r.position, static_cast<std::int64_t>(longueur));
    if (longueur >= n1) {
      EXPECT_GE(r.position, static_cast<std::int64_t>(n1));
    } else {
      EXPECT_NE(r.description.find("first guide"), std::string::npos) << r.description;
    }
    EXPECT_TRUE(flux.good());
    EXPECT_EQ(flux.tellg(), 0);
  }
  std::istringstream entier(octets);
  EXPECT_TRUE(lire(entier));
}

// The zone's rebuild lays every seam between the guides: a count beyond
// what a sail holds is refused, the stream put back; the bound itself and
// an empty group read.
TEST_F(Groupe3DL, SeamCountsBeyondWhatASailHoldsAreRefused) {
  for (const int n : {t_couture3DL::kNbCouturesEntreMax + 1, 2000000000}) {
    SCOPED_TRACE(n);
    auto g = groupe(0.2f, -0.4f);
    g->SetNbCouturesEntre(n);
    std::istringstream flux(ecrire(*g));
    const t_lectureCouture3DL r = lire(flux);
    EXPECT_FALSE(r);
    EXPECT_NE(r.description.find("a sail holds"), std::string::npos) << r.description;
    EXPECT_EQ(flux.tellg(), 0);
  }
  for (const int n : {t_couture3DL::kNbCouturesEntreMax, 0, -3}) {
    auto g = groupe(0.2f, -0.4f);
    g->SetNbCouturesEntre(n);
    std::istringstream flux(ecrire(*g));
    const t_lectureCouture3DL r = lire(flux);
    ASSERT_TRUE(r) << n;
    EXPECT_EQ(r.couture3DL->NbCouturesEntre(), n);
  }
}

// A version the guides' reader refuses (too old, not a date) refuses the
// group; a version the guides' writer refuses writes nothing, nor does a
// failed stream take half a group.
TEST_F(Groupe3DL, VersionsTheGuidesRefuseRefuseTheGroup) {
  auto g = groupe(0.2f, -0.4f);
  const std::string octets = ecrire(*g);
  for (const char* version : {"30112001", "3011200x"}) {
    SCOPED_TRACE(version);
    std::istringstream flux(octets);
    const t_lectureCouture3DL r = lire(flux, false, version);
    EXPECT_FALSE(r);
    EXPECT_EQ(flux.tellg(), 0);
  }
  for (const char* version : {"25062006", "2606200x"}) {
    SCOPED_TRACE(version);
    std::ostringstream o;
    EXPECT_THROW(g->ecrire_sur_stream(o, t_chaine8::depuis(version)), ErreurEcritureCouture);
    EXPECT_TRUE(o.str().empty());
  }
  std::ostringstream echoue;
  echoue.setstate(std::ios::badbit);
  EXPECT_THROW(g->ecrire_sur_stream(echoue, t_chaine8::depuis(kVersionCourante)), ErreurEcritureCouture);
  EXPECT_THROW(t_couture3DL(nullptr, std::make_unique<t_couture>(g->Couture1()), 10), std::invalid_argument);
}

// Rebuilt on an outline grown 1 higher, both guides of every group reach it
// along their tangents, each at its own place.
TEST_F(Groupe3DL, RebuildingSnapsBothGuidesOfEveryGroupToTheChangedOutline) {
  t_liste_coutures3DL liste;
  liste.ajouter(groupe(0.2f, -0.4f));
  liste.ajouter(groupe(0.9f, 0.6f));
  zone.contourPlat = std::make_unique<t_contour_zone>(essai_coutures::contourMoule(
      essai::rectangle(essai_coutures::kPlanHauteur + 1, essai_coutures::kPlanLargeur), 12));
  liste.reconstruire(zone.Getcontour());
  const float xs[2][2] = {{0.2f, -0.4f}, {0.9f, 0.6f}};
  for (int i = 0; i < 2; ++i) {
    const t_couture3DL& g = liste.GetCouture3DL(i);
    int j = 0;
    for (const t_couture* guide : {&g.Couture1(), &g.Couture2()}) {
      SCOPED_TRACE(std::to_string(i) + "/" + std::to_string(j));
      const float x = xs[i][j++];
      expectVect2(vect3VersVect2(guide->courbe().Point1()), {x, -1.5f}, 1e-4f);
      expectVect2(vect3VersVect2(guide->courbe().Point2()), {x, 1.5f}, 1e-4f);
      // The grown outline is the plane's y from 0 to 3.
      expectVect3(guide->pointDeb(), {x + 1.5f, 0.0f, 0.0f}, 1e-4f);
      expectVect3(guide->pointFin(), {x + 1.5f, 3.0f, 0.0f}, 1e-4f);
    }
  }
}

// Found by the fuzzer. The first guide's end 1 is turned by end 2's fixed
// angle from where end 2's stored corner and ratio put it, then end 2 is
// placed by its patch definition from end 1, about the middle of the
// diagonal of both ends' stored corners. Measured where the ends lie, the
// corners named another middle and end 2 moved 1.8 m at the first trip:
// the group reads back where it was read, its stored corners, ratio and
// angle kept, and writes the same bytes again.
TEST_F(Groupe3DL, AGuideEndPlacedFromTheOtherEndReadsBackWhereItLies) {
  const std::filesystem::path fichier = std::filesystem::path(__FILE__).parent_path() /
                                        "../../fuzz/reproducers/seam3dl_record" /
                                        "guide_end_placed_by_its_patch_from_an_end_a_fixed_angle_turned";
  std::ifstream in(fichier, std::ios::binary);
  ASSERT_TRUE(in) << fichier;
  const std::string entree((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(entree.size(), 9u);
  const bool contourPropre = (entree[0] & 1) != 0;
  std::istringstream flux(entree.substr(9));
  const t_lectureCouture3DL r = lire(flux, contourPropre, entree.substr(1, 8));
  ASSERT_TRUE(r) << r.description;
  const t_couture& guide = r.couture3DL->Couture1();
  const t_dispoContraintes d = guide.DispoContraintes();
  ASSERT_EQ(d.modeP2, 4);
  ASSERT_TRUE(d.AngleCstP2);
  const int coin1 = guide.indiceCoinAv1(), coin2 = guide.indiceCoinAv2();
  std::vector<t_vect3> bouts;
  for (const t_couture* g : {&r.couture3DL->Couture1(), &r.couture3DL->Couture2()}) {
    for (const float t : {0.0f, 1.0f}) bouts.push_back(g->Point_a_courbe(t));
  }

  const std::string octets = ecrire(*r.couture3DL);
  std::istringstream relu(octets);
  const t_lectureCouture3DL r2 = lire(relu, contourPropre);
  ASSERT_TRUE(r2) << r2.description;
  std::size_t i = 0;
  for (const t_couture* g : {&r2.couture3DL->Couture1(), &r2.couture3DL->Couture2()}) {
    for (const float t : {0.0f, 1.0f}) expectVect3(g->Point_a_courbe(t), bouts[i++], 1e-4f);
  }
  const t_couture& guide2 = r2.couture3DL->Couture1();
  EXPECT_EQ(guide2.indiceCoinAv1(), coin1);
  EXPECT_EQ(guide2.indiceCoinAv2(), coin2);
  EXPECT_EQ(guide2.DispoContraintes().ratioP2, d.ratioP2);
  EXPECT_EQ(guide2.DispoContraintes().AngleP2, d.AngleP2);
  EXPECT_TRUE(ecrire(*r2.couture3DL) == octets);
}

}  // namespace

}  // namespace kv_couture_3dl_test
