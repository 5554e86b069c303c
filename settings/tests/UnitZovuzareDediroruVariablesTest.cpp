/*
 * Checks the list of 1213 named variables of the application object, their categories and the
 * values they take from the selected sail, the gauge and the configuration. The sail and the gauge
 * are fakes that a test fills in and the fixture supplies through event handlers. A request goes
 * from name to index to GetVariableValue, which asks the fakes and returns a text, a real or an
 * integer. Data that is absent generally comes back as the empty text. The single broadseam
 * values, such as Broadseam0Max, need CalcVariableResults first and hold only for the sail
 * selected then.
 */
#include "settings/config/UnitZovuzareDediroru.h"
#include "settings/variables/UnitVariablesCalculs.h"
#include "settings/variables/UnitVariablesNoms.h"
#include "settings/formulas/UnitFormulaEvaluatorCourbes.h"

#include "geometry/curves/kv_CourbeCubik.h"
#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/polylines3d/kv_polygones3d.h"
#include "geometry/splines/UnitSpline.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace Unit_ZovuzareDediroruVariablesTest {

using testsupport::ScopedEnv;

// A plane curve given by a function of its parameter.
class SplineFonction : public t_Spline {
 public:
  // The function is taken by value and moved in, so the spline owns it and a temporary lambda can
  // be passed.
  explicit SplineFonction(std::function<t_vect2(float)> f) : f_(std::move(f)) {}
  bool EstOk() const override { return true; }
  void RemplirAvec(const t_liste_vect2&) override {}
  t_vect2 Point_a(float t) const override { return f_(t); }
  void vider() override {}
  // With two poles the indices 0 and 1 fall on parameters 0 and 1, so the poles are the two ends
  // of the curve.
  t_vect2 ListePoints(int i) const override { return f_(static_cast<float>(i)); }
  int nbPoles() const override { return 2; }
  // The copy gets its own copy of the function and does not depend on the life of this object.
  std::unique_ptr<t_Spline> GetCopie() const override { return std::make_unique<SplineFonction>(f_); }
  // Depth is not answered here, so the camber that ValeursPince is expected to find has to come
  // from the points of the curve.
  float Creux_a_t(float) const override { return 0; }
  void TransfererFrom(const t_Spline&) override {}

 private:
  std::function<t_vect2(float)> f_;
};

t_polygone_2d poly2(std::initializer_list<t_vect2> pts) {
  t_polygone_2d p;
  for (const auto& q : pts) p.Ajouter(q);
  return p;
}

// Points keep the order given. The batten test relies on this when it passes the same line once
// from each end.
t_polygone_3d poly3(std::initializer_list<t_vect3> pts) {
  t_polygone_3d p;
  for (const auto& q : pts) p.ajouter(q);
  return p;
}

// A sail whose every answer is set by the test; "no value" by default.
struct FakeVoile : t_voileVariables {
  std::string filename;
  t_proprietesVariables proprietes;
  // An empty optional means that the sail cannot give the value, which is different from a value
  // of zero.
  std::optional<float> moule, panneaux;
  std::map<t_coinVariables, float> angles;
  // The key is a plan together with a whole set of seam kinds. A request has to name exactly the
  // same set: asking for Batten alone does not find an entry stored under FullBatten and Batten
  // together.
  std::map<std::pair<t_planVariables, t_genresCoutureVariables>, std::vector<t_coutureVariables>> coutures;
  std::optional<t_coinsVoileVariables> coins;
  std::optional<std::vector<t_groupeTissuVariables>> groupes;
  // Keyed by the name of the group, such as "Body", and not by the reference of its cloth.
  std::map<std::string, std::pair<std::int32_t, float>> tissus;
  std::vector<t_scriptStringSailVariables> scripts;
  // Counts the calls, which shows whether CalcVariableResults reached this sail.
  int sortiesCalculees = 0;
  // One more than the number of slices: 3 here means two slices.
  int tranches = 0;
  std::map<t_bordAPlatVariables, t_polygone_2d> bords;
  std::map<t_bordAPlatVariables, std::vector<t_polygone_2d>> creux;
  std::vector<std::unique_ptr<t_Spline>> pinces;
  // The flag tells the twist curve of an edge from its roach curve. The pointers are not owned, so
  // a curve has to live as long as its entry is used.
  std::map<std::pair<t_bordContourVariables, bool>, const t_courbe*> contour;
  std::vector<t_sectionVariables> sections;

  std::string Filename() override { return filename; }
  t_proprietesVariables Proprietes() override { return proprietes; }
  std::optional<float> SuperficieMoule() override { return moule; }
  std::optional<float> SurfacePanneaux() override { return panneaux; }
  std::optional<float> AngleCoin(t_coinVariables c) override {
    const auto it = angles.find(c);
    // The optional is built explicitly because nullopt and a plain float have no common type for
    // the conditional operator.
    return it == angles.end() ? std::nullopt : std::optional<float>(it->second);
  }
  std::optional<float> LongueurTotaleCoutures(t_planVariables plan, bool seams, bool zoneSeams) override {
    // The result encodes the arguments, so a test can tell which call was made. Plan 2 with seams
    // and without zone seams gives 2 * 100 + 10 = 210.
    return static_cast<float>(static_cast<int>(plan) * 100 + seams * 10 + zoneSeams);
  }
  int NbCoutures(t_planVariables plan, t_genresCoutureVariables genres) override {
    const auto it = coutures.find({plan, genres});
    return it == coutures.end() ? 0 : static_cast<int>(it->second.size());
  }
  // Only the upper bound is checked, and the index must not be negative: the cast to an unsigned
  // type would turn -1 into a huge index.
  std::optional<t_coutureVariables> Couture(t_planVariables plan, t_genresCoutureVariables genres, int i) override {
    const auto it = coutures.find({plan, genres});
    if (it == coutures.end() || i >= static_cast<int>(it->second.size())) return std::nullopt;
    return it->second[static_cast<std::size_t>(i)];
  }
  std::optional<t_coinsVoileVariables> Coins() override { return coins; }
  std::optional<std::vector<t_groupeTissuVariables>> GroupesTissu() override { return groupes; }
  std::optional<std::pair<std::int32_t, float>> NbEtSurfaceTissu(const std::string& nom) override {
    const auto it = tissus.find(nom);
    // An unknown group has 0 panels and area 0, which is a value and not a missing answer.
    return it == tissus.end() ? std::pair<std::int32_t, float>{0, 0} : it->second;
  }
  std::optional<std::int32_t> NbScriptsStringSail() override { return static_cast<std::int32_t>(scripts.size()); }
  std::optional<t_scriptStringSailVariables> ScriptStringSail(int i) override {
    if (i >= static_cast<int>(scripts.size())) return std::nullopt;
    return scripts[static_cast<std::size_t>(i)];
  }
  void CalculerSortiesStringSail() override { ++sortiesCalculees; }
  int NbTranches() override { return tranches; }
  const t_polygone_2d* BordAPlat(t_bordAPlatVariables b) override {
    const auto it = bords.find(b);
    // The address stays valid while the entry is in the map, because a std::map does not move its
    // elements when others are added.
    return it == bords.end() ? nullptr : &it->second;
  }
  const t_polygone_2d* PolyCreux(t_bordAPlatVariables b, int k) override {
    const auto it = creux.find(b);
    if (it == creux.end() || k >= static_cast<int>(it->second.size())) return nullptr;
    return &it->second[static_cast<std::size_t>(k)];
  }
  const t_Spline* SplinePince(int k) override {
    // The spline remains owned by pinces; clearing that vector ends the life of the pointer
    // returned here.
    return k < static_cast<int>(pinces.size()) ? pinces[static_cast<std::size_t>(k)].get() : nullptr;
  }
  const t_courbe* CourbeContour(t_bordContourVariables b, bool devers) override {
    const auto it = contour.find({b, devers});
    return it == contour.end() ? nullptr : it->second;
  }
  int NbSections() override { return static_cast<int>(sections.size()); }
  std::optional<t_sectionVariables> Section(int i) override {
    if (i >= static_cast<int>(sections.size())) return std::nullopt;
    return sections[static_cast<std::size_t>(i)];
  }
};

struct FakeGauge : t_gaugeVariables {
  // The names and the values are set separately, so a name can be listed without having a value.
  std::vector<std::string> noms;
  std::map<std::string, float> valeurs;  // a name missing here fails
  std::vector<std::string> NomsPolygones() override { return noms; }
  std::optional<float> ValeurGauge(const std::string& nom) override {
    const auto it = valeurs.find(nom);
    return it == valeurs.end() ? std::nullopt : std::optional<float>(it->second);
  }
};

std::string texte(const t_valeurVariable& v) {
  const auto* s = std::get_if<std::string>(&v);
  // The substitute text is not empty, so a number is never mistaken for the empty text of a
  // missing value.
  return s ? *s : "<not a text>";
}

// A wrong type is recorded as a failure and the test goes on, with a number far from those the
// tests expect.
double reelDe(const t_valeurVariable& v) {
  if (const auto* d = std::get_if<double>(&v)) return *d;
  ADD_FAILURE() << "not a real";
  return -1e30;
}

std::int32_t entierDe(const t_valeurVariable& v) {
  if (const auto* i = std::get_if<std::int32_t>(&v)) return *i;
  ADD_FAILURE() << "not an integer";
  return -99999;
}

// True only for an empty text. A real or an integer goes through the substitute text and gives
// false.
bool vide(const t_valeurVariable& v) { return texte(v).empty(); }

// The application object reads its sail and gauge through its events.
struct VariablesTest : testsupport::WithTempFolder {
  // Declared before app, so both variables are set when the application object is built.
  ScopedEnv setHome{"HOME", (dir / "home").string()};
  ScopedEnv setConfig{"XDG_CONFIG_HOME", (dir / "config").string()};
  t_ZovuzareDediroru app;
  FakeVoile voile;
  FakeGauge gauge;

  // The pointer is captured as it is and may be null. That gives a handler that answers "no sail",
  // which is not the same as having no handler.
  void selectionner(t_voileVariables* v) {
    app.f_OnGetSelectedVoileVariables = [v] { return v; };
  }
  void SetUp() override {
    selectionner(&voile);
    app.f_OnGetActiveGaugeVariables = [this] { return &gauge; };
  }
  // Finds a variable by its name, so the value tests do not depend on the numbering. An unknown
  // name is a failure, and the -1 returned leads to an empty text.
  int indice(const std::string& nom) {
    for (int i = 0; i < app.GetVariablesNumber(); ++i)
      if (app.GetVariableName(i) == nom) return i;
    ADD_FAILURE() << "no variable " << nom;
    return -1;
  }
  t_valeurVariable valeur(const std::string& nom) { return app.GetVariableValue(indice(nom)); }
};

// --- Names and categories ----------------------------------------------------------

TEST(NomsVariables, EveryGroupFollowsItsIndexRule) {
  t_ZovuzareDediroru app;
  // ASSERT stops the test here, because the rows and the loop below rely on indices up to 1212.
  ASSERT_EQ(app.GetVariablesNumber(), 1213);
  // The rows sit where groups begin and end and where the numbering changes step. Battens run
  // field by field: the 20 lengths start at 64, so the first leech position is 64 + 20 = 84.
  // Profiles run item by item with nine values each, so the last one is 1033 + 19 * 9 + 8 = 1212.
  const struct {
    int indice;
    const char* nom;
    int categorie;
  } cas[] = {
      {0, "Filename", 0},
      {10, "Time", 0},
      {11, "MouldArea", 1},
      {13, "MRuleName0", 1},
      {33, "MRuleValue0", 1},
      {52, "MRuleValue19", 1},
      {57, "HeadAngle", 1},
      {61, "TotalPatchZoneSeamsLength", 2},
      {63, "BattensNumber", 3},
      {64, "Batten0Length", 3},
      {84, "Batten0LeechPos", 3},
      {143, "Batten19Type", 3},
      {144, "ReefsNumber", 4},
      {155, "Reef0LeechPos", 4},
      {174, "Reef9LuffPos", 4},
      {176, "Material0Id", 5},
      {375, "Material19SurfaceWeight", 5},
      {377, "ThreadGroup0Id", 6},
      {437, "ThreadGroup0Fibre", 6},
      {796, "ThreadGroup59TotalFibreLength", 6},
      {798, "ShapeStripe0Length", 7},
      {857, "ShapeStripe19LuffPos", 7},
      {858, "BroadseamingInformationNbPt", 8},
      {869, "LuffAfterBroadseamingValue0", 8},
      {908, "FootAfterBroadseamingValue9", 8},
      {909, "Broadseam0Max", 8},
      {978, "Broadseam9_RefLength", 8},
      {983, "FootAfterBroadseamingRefLength", 8},
      {984, "Outline_LuffRoach_Camber", 9},
      {990, "Outline_LuffTwist_Camber", 9},
      {1031, "Outline_FootTwist_Exit", 9},
      {1032, "ProfilesNb", 9},
      {1033, "Profile0_LuffHeight", 9},
      {1041, "Profile0_Twist", 9},
      {1042, "Profile1_LuffHeight", 9},
      {1212, "Profile19_Twist", 9},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(app.GetVariableName(c.indice), c.nom) << c.indice;
    EXPECT_EQ(app.GetVariableIdCategory(c.indice), c.categorie) << c.indice;
  }
  // A set drops repeated names, so its size equals the count only if every index has its own name.
  std::set<std::string> noms;
  for (int i = 0; i < 1213; ++i) noms.insert(app.GetVariableName(i));
  EXPECT_EQ(noms.size(), 1213u) << "names repeat: groups overlap";
  // The empty name is the answer for an index outside the list, so no variable may have it.
  EXPECT_EQ(noms.count(""), 0u);
}

TEST(NomsVariables, OutsideTheListAndBeforeAnyFill) {
  // Name and category fill the lists themselves.
  t_ZovuzareDediroru app;
  EXPECT_EQ(app.GetVariableName(1212), "Profile19_Twist");
  // A second new object is asked for a category first, so that this call too has to fill the lists
  // by itself.
  t_ZovuzareDediroru autre;
  // The first index past the end and the first before the start are both refused, with category -1
  // and an empty name.
  EXPECT_EQ(autre.GetVariableIdCategory(1213), -1);
  EXPECT_EQ(autre.GetVariableIdCategory(-1), -1);
  EXPECT_EQ(autre.GetVariableName(-1), "");
  EXPECT_EQ(autre.GetVariableName(1213), "");
  EXPECT_FALSE(DecoderVariable(1213).has_value());
  // The position of a text is the category number returned for a variable: "Seams" stands at 2,
  // the number of TotalPatchZoneSeamsLength.
  const std::vector<std::string> attendues{"General", "Measurements", "Seams", "Battens & sliders", "Reefs",
                                           "Materials", "Threads", "Shape stripes",
                                           "Before and after broadseaming values", "Mould"};
  EXPECT_EQ(autre.VariableCategories(), attendues);
  autre.FillListVariablesNames();  // a second fill adds nothing
  EXPECT_EQ(autre.GetVariablesNumber(), 1213);
}

// --- Values ------------------------------------------------------------------------

TEST_F(VariablesTest, WithoutASailEveryValueIsTheEmptyText) {
  // First case: the handler exists but answers with no sail.
  selectionner(nullptr);
  EXPECT_TRUE(vide(app.GetVariableValue(0)));
  EXPECT_TRUE(vide(app.GetVariableValue(1032)));
  app.CalcVariableResults();
  EXPECT_EQ(voile.sortiesCalculees, 0);
  // Second case: there is no handler at all, and the result has to be the same.
  app.f_OnGetSelectedVoileVariables = nullptr;
  EXPECT_TRUE(vide(app.GetVariableValue(11)));
  // The sail is selected again, so the empty texts below are due to the index and not to a missing
  // sail.
  selectionner(&voile);
  EXPECT_TRUE(vide(app.GetVariableValue(-1)));
  EXPECT_TRUE(vide(app.GetVariableValue(1213)));
}

TEST_F(VariablesTest, GeneralTextsAndTheSheetDate) {
  voile.filename = "/loft/sails/genoa.trv";
  // Day 0 is 30 December 1899 and the fraction is the time of day. Here 0.588194444 * 1440 comes
  // to just under 847 minutes, so simply cutting off would give 14:06 instead of 14:07.
  voile.proprietes = {"R-12", "Ann", "Genoa", "Lark", 40973.588194444};  // 5 March 2012, 14:07
  // The designer and the fabric come from the configuration, the other texts of this group from
  // the sail.
  app.ConfigTrov2004().f_config.FabrikSheet.DesignersName = "Designer A";
  app.ConfigTrov2004().f_config.FabrikSheet.FabricsName = "Fabric B";
  const std::pair<const char*, const char*> cas[] = {
      {"Filename", "/loft/sails/genoa.trv"}, {"ShortFilename", "genoa.trv"}, {"Designer", "Designer A"},
      {"SailFabric", "Fabric B"},            {"OrderRef", "R-12"},           {"Customer", "Ann"},
      {"Sail", "Genoa"},                     {"Boat", "Lark"},               {"DateTime", "03/05/2012 14:07"},
      {"Date", "03/05/2012"},                {"Time", "14:07"},
  };
  for (const auto& [nom, attendu] : cas) EXPECT_EQ(texte(valeur(nom)), attendu) << nom;
  // A backslash separates folders as well, so a path written on Windows gives its short name on
  // other platforms too.
  voile.filename = "C:\\Sails\\jib.trv";
  EXPECT_EQ(texte(valeur("ShortFilename")), "jib.trv");
}

TEST(TexteDateVariable, MonthFirstAndTwentyFourHours) {
  EXPECT_EQ(TexteDateVariable(0.0, t_formeDate::DateTime), "12/30/1899 00:00");
  // Days count back, the fraction forward: 29 December 1899, 18:00.
  EXPECT_EQ(TexteDateVariable(-1.75, t_formeDate::DateTime), "12/29/1899 18:00");
  // A time that rounds to the whole day stays in its day.
  EXPECT_EQ(TexteDateVariable(1.0 - 1e-12, t_formeDate::DateTime), "12/30/1899 23:59");
  // A value that is not a number or lies far outside the calendar gives an empty text and no
  // error.
  EXPECT_EQ(TexteDateVariable(std::nan(""), t_formeDate::Date), "");
  EXPECT_EQ(TexteDateVariable(1e12, t_formeDate::Time), "");
}

TEST_F(VariablesTest, AreasAnglesAndSeamLengths) {
  voile.moule = 12.5f;
  voile.panneaux = 13.25f;
  // The sail gives angles in radians and the variables show degrees: a half pi becomes 90.
  voile.angles = {{t_coinVariables::Tack, kPi / 2}, {t_coinVariables::HeadAft, kPi / 6}};
  EXPECT_DOUBLE_EQ(reelDe(valeur("MouldArea")), 12.5);
  EXPECT_DOUBLE_EQ(reelDe(valeur("ClothArea")), 13.25);
  EXPECT_NEAR(reelDe(valeur("TackAngle")), 90.0, 1e-5);
  EXPECT_NEAR(reelDe(valeur("HeadAftAngle")), 30.0, 1e-5);
  EXPECT_TRUE(vide(valeur("ClewAngle"))) << "a corner without an angle";
  // The fake encodes plan * 100 + seams * 10 + zone seams.
  EXPECT_EQ(reelDe(valeur("TotalSeamsLength")), 10);
  EXPECT_EQ(reelDe(valeur("TotalZoneSeamsLength")), 1);
  // The patch lengths are asked for plan 2, the sail's own for plan 0. The last two digits show
  // that seams and zone seams are requested separately.
  EXPECT_EQ(reelDe(valeur("TotalPatchSeamsLength")), 210);
  EXPECT_EQ(reelDe(valeur("TotalPatchZoneSeamsLength")), 201);
}

TEST_F(VariablesTest, BattensReefsAndStripesReadTheirEndsAlongTheFoot) {
  // Tack at the origin, clew 10 aft along x, head above the tack.
  voile.coins = t_coinsVoileVariables{{0, 0, 0}, {0, 0, 20}, {10, 0, 0}, {0, 0, 20}};
  static const t_polygone_3d luffVersChute = poly3({{1, 0, 5}, {8, 0, 5}});
  // The same line from the other end. Both have to give the same positions, so the end nearer the
  // luff is found by its place along the foot and not by the order of the points.
  static const t_polygone_3d chuteVersLuff = poly3({{8, 0, 5}, {1, 0, 5}});
  // Battens are requested with both kinds in one set, so they share one numbering and the type
  // text tells them apart.
  constexpr auto lattes = bitGenre(t_genreCoutureVariables::FullBatten) | bitGenre(t_genreCoutureVariables::Batten);
  voile.coutures[{t_planVariables::Lattes, lattes}] = {
      {t_genreCoutureVariables::FullBatten, 7.5f, &luffVersChute},
      {t_genreCoutureVariables::Batten, 2.5f, &chuteVersLuff}};
  // Sliders lie in the same plan as the battens but are requested as a kind of their own, so they
  // do not add to the number of battens.
  voile.coutures[{t_planVariables::Lattes, bitGenre(t_genreCoutureVariables::Slide)}] = {
      {t_genreCoutureVariables::Slide, 1, &luffVersChute}};
  voile.coutures[{t_planVariables::Habillage, bitGenre(t_genreCoutureVariables::Ris)}] = {
      {t_genreCoutureVariables::Ris, 7, &chuteVersLuff}};
  voile.coutures[{t_planVariables::Habillage, bitGenre(t_genreCoutureVariables::BandeVisu)}] = {
      {t_genreCoutureVariables::BandeVisu, 6, &luffVersChute}};

  EXPECT_EQ(entierDe(valeur("BattensNumber")), 2);
  EXPECT_EQ(entierDe(valeur("IntermediateSlidersNumber")), 1);
  EXPECT_EQ(entierDe(valeur("ReefsNumber")), 1);
  EXPECT_EQ(entierDe(valeur("ShapeStripesNumber")), 1);
  EXPECT_EQ(texte(valeur("Batten0Type")), "Full");
  EXPECT_EQ(texte(valeur("Batten1Type")), "Short");
  EXPECT_DOUBLE_EQ(reelDe(valeur("Batten1Length")), 2.5);
  // Each end is measured from the corner on its side. The leech end (8, 0, 5) lies 2 and 5 from
  // the clew at (10, 0, 0), the luff end (1, 0, 5) lies 1 and 5 from the tack.
  const double leech = std::hypot(2.0, 5.0), luff = std::hypot(1.0, 5.0);
  for (const char* nom : {"Batten0", "Batten1", "Reef0", "ShapeStripe0"}) {
    EXPECT_NEAR(reelDe(valeur(std::string(nom) + "LeechPos")), leech, 1e-5) << nom;
    EXPECT_NEAR(reelDe(valeur(std::string(nom) + "LuffPos")), luff, 1e-5) << nom;
  }
  // Numbers past the seams present are valid names without a value, and the count does not shorten
  // the list.
  for (const char* nom : {"Batten2Length", "Batten19Type", "Reef1LeechPos", "ShapeStripe1Length"})
    EXPECT_TRUE(vide(valeur(nom))) << nom;
}

TEST_F(VariablesTest, MaterialGroupsAndTheCatalogue) {
  // Both rows have the same material and differ in colour, so the reference alone does not
  // identify an entry.
  const auto fichier = dir / "Materials.csv";
  testsupport::writeAll(fichier,
                        "Dacron 6;Loft Cloth;Polyester;Woven;137;White;Soft finish;W1;220\r\n"
                        "Dacron 6;Loft Cloth;Polyester;Woven;137;Red;Red finish;R1;230\r\n");
  app.ConfigTrov2004().f_config.Paths.MaterialsFile = fichier.string();
  // "Red" selects the second row, hence the red finish and the weight 230 below. Mylar is not in
  // the catalogue.
  voile.groupes = std::vector<t_groupeTissuVariables>{{"Body", "Dacron 6", "Red"}, {"Patch", "Mylar", "Grey"}};
  voile.tissus["Body"] = {12, 20.5f};
  EXPECT_EQ(entierDe(valeur("MaterialsNumber")), 2);
  // The weight is delivered as the catalogue's text, not as a number. A material without an entry
  // and a group that does not exist both give empty texts.
  const std::pair<const char*, const char*> textes[] = {
      {"Material0Id", "Body"},          {"Material0Ref", "Dacron 6"},      {"Material0Color", "Red"},
      {"Material0Company", "Loft Cloth"}, {"Material0Type", "Polyester"},    {"Material0Category", "Woven"},
      {"Material0Description", "Red finish"}, {"Material0SurfaceWeight", "230"},
      {"Material1Company", ""},         {"Material2Id", ""},               {"Material2NbPanels", ""},
  };
  for (const auto& [nom, attendu] : textes) EXPECT_EQ(texte(valeur(nom)), attendu) << nom;
  EXPECT_EQ(entierDe(valeur("Material0NbPanels")), 12);
  EXPECT_DOUBLE_EQ(reelDe(valeur("Material0Area")), 20.5);
  // The group exists but no panels are recorded for it, so the answer is 0; Material2 has no group
  // and gives an empty text.
  EXPECT_EQ(entierDe(valeur("Material1NbPanels")), 0);
  // A catalogue that cannot be read gives no entry, not a failure.
  std::filesystem::remove(fichier);
  // A folder now bears the catalogue's name, so something exists at the path but cannot be read as
  // a file. The company was found before, so the empty text also shows that the earlier entry is
  // not kept.
  std::filesystem::create_directory(fichier);
  EXPECT_EQ(texte(valeur("Material0Company")), "");
}

TEST_F(VariablesTest, GaugeNamesValuesAndFailures) {
  gauge.noms = {"Luff", "Girth"};
  // "Girth" is listed without a value. That gives the text "Error", while a number past the list
  // gives an empty text.
  gauge.valeurs = {{"Luff", 12.25f}};
  EXPECT_EQ(texte(valeur("MRuleName0")), "Luff");
  EXPECT_EQ(texte(valeur("MRuleName1")), "Girth");
  EXPECT_EQ(texte(valeur("MRuleName2")), "");
  EXPECT_DOUBLE_EQ(reelDe(valeur("MRuleValue0")), 12.25);
  EXPECT_EQ(texte(valeur("MRuleValue1")), "Error");
  EXPECT_EQ(texte(valeur("MRuleValue2")), "");
  // Without a handler there is no gauge, and names and values are then empty instead of "Error".
  app.f_OnGetActiveGaugeVariables = nullptr;
  EXPECT_EQ(texte(valeur("MRuleName0")), "");
  EXPECT_EQ(texte(valeur("MRuleValue0")), "");
}

TEST_F(VariablesTest, ThreadGroupsAfterTheOutputs) {
  voile.scripts = {{"T1", "Carbon", 3, 12, 1500.5f, 40, 480}};
  // The outputs have to be calculated once per call and not once for each value read afterwards.
  app.CalcVariableResults();
  EXPECT_EQ(voile.sortiesCalculees, 1);
  EXPECT_EQ(entierDe(valeur("ThreadGroupNumber")), 1);
  EXPECT_EQ(texte(valeur("ThreadGroup0Id")), "T1");
  EXPECT_EQ(texte(valeur("ThreadGroup0Fibre")), "Carbon");
  EXPECT_EQ(entierDe(valeur("ThreadGroup0PassesNumber")), 3);
  EXPECT_EQ(entierDe(valeur("ThreadGroup0FibreNumberPerPass")), 12);
  EXPECT_DOUBLE_EQ(reelDe(valeur("ThreadGroup0FibreAverageDenier")), 1500.5);
  // The total is the last field, 480; the 40 before it must not be taken for it.
  EXPECT_DOUBLE_EQ(reelDe(valeur("ThreadGroup0TotalFibreLength")), 480);
  EXPECT_TRUE(vide(valeur("ThreadGroup1Id")));
}

TEST_F(VariablesTest, BroadseamingValuesAndReferenceLengths) {
  voile.tranches = 3;  // two slices
  // The straight line between the ends of an edge is its reference length: 4 here, and 5 for the
  // leech from (5, 0) to (2, 4).
  voile.bords[t_bordAPlatVariables::GuindantAvant] = poly2({{0, 0}, {0, 4}});
  voile.bords[t_bordAPlatVariables::ChuteApres] = poly2({{5, 0}, {2, 4}});
  voile.bords[t_bordAPlatVariables::BordureApres] = poly2({{3, 3}, {3, 3}});  // chord 0
  // The offset between the ends of a slice is divided by the reference length: 0.2 / 4 = 0.05 and
  // -0.4 / 4 = -0.1, so the sign is kept.
  voile.creux[t_bordAPlatVariables::GuindantAvant] = {poly2({{0, 0}, {0.2f, 1}}), poly2({{0, 1}, {-0.4f, 2}})};
  // On the leech the sign is reversed: x falls from 5 to 4.5 and the value is 0.5 / 5 = 0.1.
  voile.creux[t_bordAPlatVariables::ChuteApres] = {poly2({{5, 0}, {4.5f, 1}})};
  // On the foot the offset is taken in y, so the drop of 1e-7 over the substitute length 1e-8
  // gives 10.
  voile.creux[t_bordAPlatVariables::BordureApres] = {poly2({{0, 0}, {1, -1e-7f}})};
  EXPECT_EQ(entierDe(valeur("BroadseamingInformationNbPt")), 2);
  EXPECT_NEAR(reelDe(valeur("LuffBeforeBroadseamingValue0")), 0.05, 1e-6);
  EXPECT_NEAR(reelDe(valeur("LuffBeforeBroadseamingValue1")), -0.1, 1e-6);
  EXPECT_NEAR(reelDe(valeur("LeechAfterBroadseamingValue0")), 0.1, 1e-6);
  // A flat edge whose ends meet divides by 1e-8, not by zero.
  EXPECT_NEAR(reelDe(valeur("FootAfterBroadseamingValue0")), 10.0, 1e-4);
  // With two slices only the indices 0 and 1 have values.
  EXPECT_TRUE(vide(valeur("LuffBeforeBroadseamingValue2"))) << "only below slicesNumber - 1";
  EXPECT_TRUE(vide(valeur("LuffAfterBroadseamingValue0"))) << "no flat edge";
  EXPECT_NEAR(reelDe(valeur("LuffBeforeBroadseamingRefLength")), 4, 1e-6);
  EXPECT_NEAR(reelDe(valeur("LeechAfterBroadseamingRefLength")), 5, 1e-6);
  // The edge before broadseaming was not set, so its length is missing and not 0.
  EXPECT_TRUE(vide(valeur("LeechBeforeBroadseamingRefLength")));
}

TEST(ValeursPince, CamberDraftDepthsAndChord) {
  // An arc of a parabola over the chord (0,0)-(10,0), depth 1 at mid-chord.
  const SplineFonction parabole([](float t) { return t_vect2{10 * t, 4 * t * (1 - t)}; });
  // The depth at fraction r of the chord is 4 * r * (1 - r). At 0.2 and 0.8 it is 0.64, which is
  // 0.064 chords; at 0.4 and 0.6 it is 0.96, or 0.096 chords. Divided by the camber of 0.1 these
  // give the four expected depths.
  const auto v = ValeursPince(parabole);
  EXPECT_NEAR(v[0], 0.1, 1e-3);    // camber, in chords
  EXPECT_NEAR(v[1], 0.5, 1e-2);    // draft
  // h / camber with h in chords: 4 r (1 - r) depth over 0.1 camber.
  EXPECT_NEAR(v[2], 0.064 / 0.1, 1e-2);
  EXPECT_NEAR(v[3], 0.096 / 0.1, 1e-2);
  EXPECT_NEAR(v[4], 0.096 / 0.1, 1e-2);
  EXPECT_NEAR(v[5], 0.064 / 0.1, 1e-2);
  EXPECT_NEAR(v[6], 10, 1e-5);
  // A straight spline has no camber: the four depths are 0, not 0 / 0.
  const auto plat = ValeursPince(SplineFonction([](float t) { return t_vect2{5 * t, 0}; }));
  // Compared exactly, since the result has to be a true zero and a division of zero by zero would
  // not be equal to it.
  for (int k = 2; k < 6; ++k) EXPECT_EQ(plat[static_cast<std::size_t>(k)], 0.0f) << k;
  EXPECT_NEAR(plat[6], 5, 1e-5);
}

TEST_F(VariablesTest, BroadseamValuesOnlyForTheSailTheyWereComputedFor) {
  voile.tranches = 3;
  // Two slices but only one spline, so the second slice has nothing to compute.
  voile.pinces.push_back(std::make_unique<SplineFonction>([](float t) { return t_vect2{10 * t, 4 * t * (1 - t)}; }));
  EXPECT_TRUE(vide(valeur("Broadseam0Max"))) << "before CalcVariableResults";
  // Computes the broadseam values for the selected sail and keeps them; before this call they were
  // empty although the spline was there.
  app.CalcVariableResults();
  EXPECT_NEAR(reelDe(valeur("Broadseam0Max")), 0.1, 1e-3);
  EXPECT_NEAR(reelDe(valeur("Broadseam0_RefLength")), 10, 1e-5);
  EXPECT_TRUE(vide(valeur("Broadseam1Max"))) << "a slice without a spline";
  EXPECT_TRUE(vide(valeur("Broadseam2Max"))) << "past the slices";
  // This sail has as many slices as the first, so the empty text is due to the change of sail and
  // not to the index.
  FakeVoile autre;
  autre.tranches = 3;
  selectionner(&autre);
  EXPECT_TRUE(vide(valeur("Broadseam0Max"))) << "computed for another sail";
  // The values are kept as they were, not recomputed for a changed sail.
  selectionner(&voile);
  // Clearing destroys the spline. The value must still be available, so it cannot depend on the
  // spline once computed.
  voile.pinces.clear();
  EXPECT_NEAR(reelDe(valeur("Broadseam0Max")), 0.1, 1e-3);
}

TEST_F(VariablesTest, OutlineCurvesAndControlSections) {
  t_courbe_cubik rond({0, 0, 0}, {0, 0, 10}, {1, 0, 0});
  // The first four arguments come back below as camber, draft, front and back.
  rond.set_VaPoC1C2TavTarPotavPotar(0.05f, 0.45f, 0.7f, 0.8f, 1, 1, 1, 1);
  t_courbe_cubik deversPied({0, 0, 0}, {10, 0, 0}, {0, 1, 0});
  t_courbe_cubik section({0, 0, 10}, {8, 1, 10}, {0, 1, 0});
  section.set_VaPoC1C2TavTarPotavPotar(0.1f, 0.4f, 0.6f, 0.9f, 1, 1, 1, 1);
  // False stands for the roach curve and true for the twist curve. Only these two exist, so the
  // luff roach stays without values.
  voile.contour[{t_bordContourVariables::Chute, false}] = &rond;
  voile.contour[{t_bordContourVariables::Bordure, true}] = &deversPied;
  voile.coins = t_coinsVoileVariables{{0, 0, 0}, {0, 0, 20}, {10, 0, 0}, {0, 0, 20}};
  // A section is its curve followed by its heights on the luff and on the leech.
  voile.sections = {{&section, 10, 9}};
  EXPECT_NEAR(reelDe(valeur("Outline_LeechRoach_Camber")), 0.05, 1e-6);
  EXPECT_NEAR(reelDe(valeur("Outline_LeechRoach_Draft")), 0.45, 1e-6);
  EXPECT_NEAR(reelDe(valeur("Outline_LeechRoach_Front")), 0.7, 1e-6);
  EXPECT_NEAR(reelDe(valeur("Outline_LeechRoach_Back")), 0.8, 1e-6);
  // The entry is compared with the result of the same function called directly. This checks that
  // the right curve and value number are used, not the formula itself.
  EXPECT_NEAR(reelDe(valeur("Outline_LeechRoach_Entry")), ValeurVariableCourbe(4, rond, nullptr, false, {}, nullptr),
              1e-5);
  EXPECT_NEAR(reelDe(valeur("Outline_LeechRoach_Exit")), ValeurVariableCourbe(5, rond, nullptr, false, {}, nullptr),
              1e-5);
  EXPECT_TRUE(vide(valeur("Outline_LuffRoach_Camber"))) << "no curve";
  EXPECT_EQ(entierDe(valeur("ProfilesNb")), 1);
  EXPECT_DOUBLE_EQ(reelDe(valeur("Profile0_LuffHeight")), 10);
  EXPECT_DOUBLE_EQ(reelDe(valeur("Profile0_LeechHeight")), 9);
  EXPECT_NEAR(reelDe(valeur("Profile0_Camber")), 0.1, 1e-6);
  EXPECT_NEAR(reelDe(valeur("Profile0_Back")), 0.9, 1e-6);
  // The twist needs the foot's twist curve as its reference, besides the section. The vector has
  // to agree with the corners set above.
  const float twist = ValeurVariableCourbe(6, section, &deversPied, false, {0, 0, 20}, nullptr);
  // Guards the comparison below, which would otherwise also pass if both sides were zero.
  EXPECT_NE(twist, 0.0f);
  EXPECT_NEAR(reelDe(valeur("Profile0_Twist")), twist, 1e-5);
  EXPECT_TRUE(vide(valeur("Profile1_Camber")));
  // Removing the contour takes away the reference, so the twist disappears although its section is
  // still there.
  voile.contour.clear();
  EXPECT_TRUE(vide(valeur("Profile0_Twist"))) << "no foot twist curve to measure against";
}

}  // namespace Unit_ZovuzareDediroruVariablesTest
