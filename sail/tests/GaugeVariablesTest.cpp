// The design variables read a real gauge on a real flat sail: the names it
// publishes, their measured values, and "Error" where the gauge fails.
#include "sail/gaugevars/VariablesGauge.h"

#include "geometry/vectors/VectorMath.h"
#include "sail/gaugecalc/UnitGaugeCalculs.h"
#include "sail/gauge/UnitGaugeParameters.h"
#include "sail/gaugeview/VoileGaugeSk.h"
#include "sail/voile/kv_variablesVoileSk.h"
#include "sail/voile/kv_voileSk.h"
#include "settings/config/UnitZovuzareDediroru.h"
#include "surface/tests/SqueletteEssai.h"

#include "sail/tests/ValeursVariablesEssai.h"

#include <gtest/gtest.h>

namespace Unit_GaugeVariablesTest {

// Tack, head, clew, peak of a flat sail in the plane y = 0.
const t_triangle kTriangle{{0, 0, 0}, {0, 0, 10}, {4, 0, 0}, {1, 0, 10}};

using essai_variables::reelDe;
using essai_variables::texte;

struct GaugeVariables : ::testing::Test {
  std::unique_ptr<t_VoileSk> voile =
      t_VoileSk::createMoule(essai_squelette::squelette(kTriangle, essai_squelette::kPlat, essai_squelette::kPlat),
                             nullptr);
  std::unique_ptr<t_voileGaugeSk> vueVoile;
  std::unique_ptr<t_gaugeParameters> gauge;
  std::unique_ptr<t_variablesGauge> vue;
  t_variablesVoileSk vueVoileVariables{*voile};
  t_ZovuzareDediroru app;

  void SetUp() override {
    voile->InitPlans();
    vueVoile = std::make_unique<t_voileGaugeSk>(*voile);
    gauge = std::make_unique<t_gaugeParameters>(vueVoile.get(), std::make_unique<t_calculsGaugeMoule>());
    vue = std::make_unique<t_variablesGauge>(*gauge);
    // The variables answer only with a sail selected.
    app.f_OnGetSelectedVoileVariables = [this] { return &vueVoileVariables; };
    app.f_OnGetActiveGaugeVariables = [this] { return vue.get(); };
  }
  t_valeurVariable valeur(const std::string& nom) { return essai_variables::valeurDe(app, nom); }
};

TEST_F(GaugeVariables, PublishedCurvesShowTheirMeasurementsOrError) {
  const t_vect3 a{1, 0, 2};
  const t_vect3 b{3, 0, 5};
  gauge->markagesPoints().SET_element(gauge->markagesPoints().Count(), {a, "A"});
  gauge->markagesPoints().SET_element(gauge->markagesPoints().Count(), {b, "B"});
  gauge->calculGeodesicCurveBetweenPoints("A", "B", "AB", -1);
  gauge->AjouterFormule("double", "[AB] * 2", "TU_M", -1);
  gauge->AjouterFormule("statement", "TempFormulaName := 1", "TU_M", -1);
  gauge->AjouterFormule("unknownWord", "[AB] + nothing", "TU_M", -1);
  gauge->setNomsPolygoneUsedForGauge({"AB", "double", "Ratio", "statement", "unknownWord", "missing"});

  const double ab = distance3d(a, b);
  struct Cas {
    const char* nom;
    double valeur;  // negative: "Error"
  };
  const Cas cas[] = {{"AB", ab}, {"double", 2 * ab}, {"Ratio", 2.5}, {"statement", -1}, {"unknownWord", -1},
                     {"missing", -1}};
  for (std::size_t i = 0; i < std::size(cas); ++i) {
    const std::string n = std::to_string(i);
    EXPECT_EQ(texte(valeur("MRuleName" + n)), cas[i].nom);
    if (cas[i].valeur < 0) {
      EXPECT_EQ(texte(valeur("MRuleValue" + n)), "Error") << cas[i].nom;
    } else {
      EXPECT_NEAR(reelDe(valeur("MRuleValue" + n)), cas[i].valeur, 1e-3 * cas[i].valeur) << cas[i].nom;
    }
  }
  EXPECT_EQ(texte(valeur("MRuleName6")), "");
  EXPECT_EQ(texte(valeur("MRuleValue6")), "");

  // The area as the mould gives it, unconverted.
  gauge->setNomsPolygoneUsedForGauge({"Area"});
  float aire = 0;
  t_TypeMesure type{};
  std::string unite;
  ASSERT_TRUE(gauge->RetourneValeurGauge(nullptr, "Area", aire, type, unite));
  EXPECT_DOUBLE_EQ(reelDe(valeur("MRuleValue0")), aire);
  EXPECT_EQ(texte(valeur("MRuleName1")), "");
}

// A replay on a changed gauge shows the new values: the variables hold no
// copy of them.
TEST_F(GaugeVariables, ValuesFollowTheGauge) {
  gauge->AjouterFormule("f", "3 * 2", "", -1);
  gauge->setNomsPolygoneUsedForGauge({"f"});
  EXPECT_DOUBLE_EQ(reelDe(valeur("MRuleValue0")), 6);
  gauge->AjouterFormule("f", "1 +", "", 0);
  EXPECT_EQ(texte(valeur("MRuleValue0")), "Error");
  gauge->viderGauge();
  EXPECT_EQ(texte(valeur("MRuleName0")), "");
}

}  // namespace Unit_GaugeVariablesTest
