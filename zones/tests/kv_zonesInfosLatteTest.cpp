// Batten, reef and visual-band information: which plans list what, the
// order from the clew up the leech, the positions on the edges and the
// angles with them, against hand-worked values on the plane and cone sails.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "VoileZonesEssai.h"
#include "geometry/vectors/VectorMath.h"
#include "zones/tree/kv_zones.h"

namespace Unit_kv_zonesInfosLatteTest {

using essai_coutures::t_moule;
using essai_voile_zones::VoileZones;

// A seam whose polyline never lands on the mould.
class CoutureSansPolyligne : public t_couture {
 public:
  explicit CoutureSansPolyligne(const t_couture& p_couture) : t_couture(p_couture) {}
  void calculerPolygone3d() override { poserPolygone3d({}, {}); }
};

// A seam of the kind from the outline point a to the outline point b (3D
// points of the outline, their segments found on the projected outline).
t_couture& poser(t_arbre_zones& z, const t_vect3& a, const t_vect3& b, t_TypeCouture p_type) {
  t_contour_zone& c = z.Getcontour();
  const t_vect2 pa = c.Projeter_Point3d_Sur_PlanRef(a);
  const t_vect2 pb = c.Projeter_Point3d_Sur_PlanRef(b);
  auto s = essai_voile_zones::coutureLe(z, pa, difference2d(pa, pb), 0.0f);
  s->SetTypeCouture(p_type);
  t_couture& r = *s;
  z.ajouter_couture(std::move(s));
  return r;
}

TEST(InfosLatte, APanelsPlanListsNothing) {
  VoileZones v(t_moule::plan);
  t_arbre_zones& z = v.racine(kPlanPanneaux);
  poser(z, {0.0f, 1.0f, 0.0f}, {3.0f, 1.0f, 0.0f}, t_TypeCouture::H_Batten);
  poser(z, {0.0f, 0.5f, 0.0f}, {3.0f, 0.5f, 0.0f}, t_TypeCouture::H_Ris);
  poser(z, {0.0f, 1.5f, 0.0f}, {3.0f, 1.5f, 0.0f}, t_TypeCouture::H_BandeVisu);
  EXPECT_EQ(z.ListeInfosLatte().Count(), 0);
  EXPECT_EQ(z.ListeInfoRis().Count(), 0);
  EXPECT_EQ(z.ListeInfoBandeVisu().Count(), 0);
}

// The battens plan of the plane sail: tack (0, 0), clew (3, 0), peak (3, 2),
// head (0, 2).
TEST(InfosLatte, BattensFromTheClewUpThenTheOthers) {
  VoileZones v(t_moule::plan);
  t_arbre_zones& z = v.racine(kPlanLattes);
  poser(z, {0.0f, 0.3f, 0.0f}, {0.5f, 0.0f, 0.0f}, t_TypeCouture::H_Batten);      // 0: luff to foot
  poser(z, {3.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, t_TypeCouture::H_FullBatten);  // 1: leech 1.0
  poser(z, {3.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, t_TypeCouture::H_Batten);      // 2: leech 1.0 too
  poser(z, {0.0f, 0.5f, 0.0f}, {3.0f, 1.5f, 0.0f}, t_TypeCouture::H_Batten);      // 3: leech 1.5
  poser(z, {3.0f, 0.5f, 0.0f}, {0.0f, 0.5f, 0.0f}, t_TypeCouture::H_Ris);         // not a batten
  poser(z, {0.0f, 1.8f, 0.0f}, {3.0f, 0.5f, 0.0f}, t_TypeCouture::H_Batten);      // 5: leech 0.5
  const t_liste_infosLatte& l = z.ListeInfosLatte();
  ASSERT_EQ(l.Count(), 5);
  const int ordre[] = {5, 1, 2, 3, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(l.GetInfo(i).indiceCouture, ordre[i]) << i;

  struct Cas {
    int rang;
    float guindant, bordure, chute, tetiere;        // angles in degrees
    float posGuindant, posChute, posTetiere, posBordure;
  };
  const float a = std::atan(1.0f / 3.0f) * 180.0f / kPi;  // slope 1 in 3
  const Cas cas[] = {
      // Leech to luff, horizontal: square to the luff and leech, along
      // the foot and head run backwards.
      {1, 90.0f, 180.0f, 90.0f, 180.0f, 1.0f, 1.0f, -1.0f, -1.0f},
      {3, 90.0f - a, a, 90.0f - a, a, 0.5f, 1.5f, -1.0f, -1.0f},
      {4, 180.0f - std::atan(0.5f / 0.3f) * 180.0f / kPi, 90.0f - std::atan(0.5f / 0.3f) * 180.0f / kPi,
       180.0f - std::atan(0.5f / 0.3f) * 180.0f / kPi, 90.0f - std::atan(0.5f / 0.3f) * 180.0f / kPi, 0.3f, -1.0f,
       -1.0f, 0.5f},
  };
  for (const Cas& c : cas) {
    const t_infoLatte info = l.GetInfo(c.rang);
    EXPECT_NEAR(info.angleGuindant, c.guindant, 0.05f) << c.rang;
    EXPECT_NEAR(info.angleBordure, c.bordure, 0.05f) << c.rang;
    EXPECT_NEAR(info.angleChute, c.chute, 0.05f) << c.rang;
    EXPECT_NEAR(info.angleTetiere, c.tetiere, 0.05f) << c.rang;
    EXPECT_NEAR(info.posGuindant, c.posGuindant, 1e-3f) << c.rang;
    EXPECT_NEAR(info.posChute, c.posChute, 1e-3f) << c.rang;
    EXPECT_NEAR(info.posTetiere, c.posTetiere, 1e-3f) << c.rang;
    EXPECT_NEAR(info.posBordure, c.posBordure, 1e-3f) << c.rang;
    EXPECT_EQ(info.nbOeilletsRis, 0);
    EXPECT_GT(info.longueurMesuree, 0.0f);
  }
  EXPECT_EQ(z.ListeInfoRis().Count(), 0);

  // A batten without a polyline has no chord: left out.
  auto vide = std::make_unique<CoutureSansPolyligne>(z.GetCouture(1));
  t_couture& dehors = *vide;
  z.ajouter_couture(std::move(vide));
  ASSERT_EQ(dehors.Getpolygone3d().Count(), 0);
  z.invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_LOCAL);
  EXPECT_EQ(z.ListeInfosLatte().Count(), 5);
  z.retirer_couture(&dehors, true);

  // An invalidation makes the list follow the seams.
  z.retirer_couture(&z.GetCouture(5), true);
  z.invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_LOCAL);
  EXPECT_EQ(z.ListeInfosLatte().Count(), 4);
}

// The cone sail's trim plan: the luff and the leech are straight, sqrt(10)
// long.
TEST(InfosLatte, ReefsOfTheTrimPlanFromTheClewUp) {
  VoileZones v(t_moule::cone);
  t_arbre_zones& z = v.racine(kPlanHabillage);
  const auto F = [&](double s, double t) { return essai::f3(v.F(s, t)); };
  const double cote = std::sqrt(10.0);
  t_couture& haut = poser(z, F(2.5 / cote, 1), F(3.0 / cote, 0), t_TypeCouture::H_Ris);
  haut.reglages().f_NbOeilletsRis = 4;
  haut.reglages().f_OffsetOeilletRis = 0.02f;
  poser(z, F(1.0 / cote, 1), F(1.2 / cote, 0), t_TypeCouture::H_Ris);
  poser(z, F(1.5 / cote, 1), F(1.5 / cote, 0), t_TypeCouture::H_BandeVisu);
  EXPECT_EQ(z.ListeInfosLatte().Count(), 0);
  const t_liste_infosLatte& ris = z.ListeInfoRis();
  ASSERT_EQ(ris.Count(), 2);
  EXPECT_EQ(ris.GetInfo(0).indiceCouture, 1);
  const t_infoLatte r = ris.GetInfo(1);
  EXPECT_EQ(r.indiceCouture, 0);
  EXPECT_NEAR(r.posChute, 2.5f, 5e-3f);
  EXPECT_NEAR(r.posGuindant, 3.0f, 5e-3f);
  EXPECT_EQ(r.posTetiere, -1.0f);
  EXPECT_EQ(r.posBordure, -1.0f);
  EXPECT_EQ(r.nbOeilletsRis, 4);
  EXPECT_FLOAT_EQ(r.offsetOeilletRis, 0.02f);
  ASSERT_EQ(z.ListeInfoBandeVisu().Count(), 1);
  EXPECT_EQ(z.ListeInfoBandeVisu().GetInfo(0).indiceCouture, 2);
}

TEST(InfosLatte, ListOfRecords) {
  t_liste_infosLatte l;
  t_infoLatte a;
  a.indiceCouture = 1;
  l.SetInfo(5, a);  // past the end: appended
  a.indiceCouture = 2;
  l.SetInfo(1, a);
  a.indiceCouture = 3;
  l.SetInfo(0, a);  // overwritten
  ASSERT_EQ(l.Count(), 2);
  EXPECT_EQ(l.GetInfo(0).indiceCouture, 3);
  l.supprimer(0);
  EXPECT_EQ(l.GetInfo(0).indiceCouture, 2);
  EXPECT_THROW(l.supprimer(1), std::out_of_range);
  EXPECT_THROW(l.SetInfo(-1, a), std::out_of_range);
  EXPECT_THROW((void)l.GetInfo(1), std::out_of_range);
  static_assert(sizeof(t_infoLatte) == 48);
}

}  // namespace Unit_kv_zonesInfosLatteTest
