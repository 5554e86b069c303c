/*
 * Checks, with GoogleTest, how a sail specification turns its parameters' options into named
 * combinations and ties one file to each. The tests build a specification through two helpers,
 * call UpdateFileList to rebuild each rule's combinations and file slots, then read the two
 * parallel lists or ask for a file by values. A rule only points at parameters that the
 * specification's own list holds, so both must belong to the same living specification. The
 * remaining tests cover lookups, deep copies and resets.
 */
#include "sail/configurator/UnitAgentConfiguratorModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ConfiguratorModelTest {

using Textes = std::vector<std::string>;

// The list takes ownership and the returned pointer is borrowed, so it must not outlive the
// specification.
t_SailSpecParam* parametre(t_SailSpec& s, const std::string& nom, Textes options) {
  auto* p = s.f_listeParams.Add(std::make_unique<t_SailSpecParam>());
  p->f_Name = nom;
  p->f_Options = std::move(options);
  return p;
}

// The order of associes matters: it sets the order of the bracketed parts in each combination.
// Files given here have no combinations beside them yet, so the first UpdateFileList keeps them
// only if their number equals the number of combinations.
t_SailElemLoadingRule* regle(t_SailSpec& s, std::vector<t_SailSpecParam*> associes, Textes fichiers = {}) {
  auto* r = s.f_listeSailElemLoadingRule.Add(std::make_unique<t_SailElemLoadingRule>());
  for (auto* p : associes) r->f_listeSailSpecAssociated.Add(p);
  r->f_listeFiles = std::move(fichiers);
  return r;
}

TEST(ConfiguratorModel, CombinationsFirstParameterSlowest) {
  struct Cas {
    const char* nom;
    std::vector<Textes> options;  // one list per associated parameter
    Textes attendu;
  };
  const std::vector<Cas> cas = {
      {"two by two", {{"a", "b"}, {"x", "y"}}, {"[a][x]", "[a][y]", "[b][x]", "[b][y]"}},
      {"no parameter", {}, {"[Default]"}},
      {"a parameter without options", {{"a", "b"}, {}}, {"[Default]"}},
      {"one parameter", {{"Dacron", "Cut A"}}, {"[Dacron]", "[Cut A]"}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    t_SailSpec s;
    std::vector<t_SailSpecParam*> ps;
    // Parameters are named P0, P1 and so on; the names don't appear in the combinations, which are
    // built from option texts alone.
    for (std::size_t i = 0; i < c.options.size(); ++i) ps.push_back(parametre(s, "P" + std::to_string(i), c.options[i]));
    auto* r = regle(s, ps);
    s.UpdateFileList();
    EXPECT_EQ(r->f_listeOptionsMixAssociatedToFile, c.attendu);
    // The file list is sized to match the combinations, with an empty string where no file is
    // known, so one index serves both lists.
    EXPECT_EQ(r->f_listeFiles, Textes(c.attendu.size()));
  }
}

TEST(ConfiguratorModel, FilesCarriedOverWhenOptionsChange) {
  t_SailSpec s;
  auto* p = parametre(s, "P", {"a", "b"});
  auto* r = regle(s, {p});
  s.UpdateFileList();
  r->f_listeFiles = {"f1", "f2"};
  p->f_Options = {"c", "A", "b"};  // "A" meets "[a]" ignoring case
  s.UpdateFileList();
  EXPECT_EQ(r->f_listeOptionsMixAssociatedToFile, (Textes{"[c]", "[A]", "[b]"}));
  // Files follow the combination's text and not its position: "[A]" takes f1 from the old "[a]",
  // "[b]" keeps f2 although it moved from index 1 to 2, and the new "[c]" starts empty.
  EXPECT_EQ(r->f_listeFiles, (Textes{"", "f1", "f2"}));

  // Combinations lost (as after a read): files carried by position when the
  // counts match, else lost.
  r->f_listeOptionsMixAssociatedToFile.clear();
  r->f_listeFiles = {"g1", "g2", "g3"};
  s.UpdateFileList();
  EXPECT_EQ(r->f_listeFiles, (Textes{"g1", "g2", "g3"}));
  r->f_listeOptionsMixAssociatedToFile.clear();
  // Two files against three combinations can't be paired by position, so both are dropped and
  // three empty slots remain.
  r->f_listeFiles = {"g1", "g2"};
  s.UpdateFileList();
  EXPECT_EQ(r->f_listeFiles, (Textes{"", "", ""}));
}

TEST(ConfiguratorModel, TooManyCombinationsRefusedBeforeEnumerating) {
  t_SailSpec s;
  Textes cent;
  for (int i = 0; i < 100; ++i) cent.push_back("o" + std::to_string(i));
  // The small rule comes first in the list, so checking and rebuilding rule by rule would fill it
  // before the large one is refused. Its staying empty shows that the counts are checked
  // beforehand.
  auto* petite = regle(s, {parametre(s, "A", {"a", "b"})});
  auto* grande = regle(s, {parametre(s, "P", cent), parametre(s, "Q", cent), parametre(s, "R", cent)});
  // 100 x 100 x 100 gives 1,000,000 combinations, but the count stops at one past the limit, which
  // is enough to refuse and keeps long products from overflowing.
  EXPECT_EQ(grande->NombreCombinaisons(), kMaxCombinaisons + 1);
  EXPECT_THROW(s.UpdateFileList(), std::length_error);
  // Nothing changed, not even the rule that could be rebuilt.
  EXPECT_TRUE(petite->f_listeOptionsMixAssociatedToFile.empty());
  EXPECT_TRUE(grande->f_listeOptionsMixAssociatedToFile.empty());
}

TEST(ConfiguratorModel, RuleOverVeryManyParameters) {
  // One option each: one combination, however many parameters the rule names.
  t_SailSpec s;
  auto* p = parametre(s, "P", {"x"});
  // The same parameter is listed 200,000 times, so the list must accept duplicates. An enumeration
  // that nested one call per parameter would need as many stack frames.
  auto* r = regle(s, std::vector<t_SailSpecParam*>(200000, p));
  s.UpdateFileList();
  ASSERT_EQ(r->f_listeOptionsMixAssociatedToFile.size(), 1u);
  // "[x]" is 3 characters, repeated 200,000 times.
  EXPECT_EQ(r->f_listeOptionsMixAssociatedToFile[0].size(), 600000u);
}

TEST(ConfiguratorModel, FilenameFromValues) {
  t_SailSpec s;
  auto* p = parametre(s, "P", {"a", "b"});
  auto* q = parametre(s, "Q", {"x"});
  auto* sansParametre = regle(s, {}, {"seul"});
  // Without parameters there is the single combination "[Default]", so these two files don't match
  // the count and are lost at the update, hence the empty answer expected below.
  auto* deuxFichiers = regle(s, {}, {"f1", "f2"});
  auto* surP = regle(s, {p}, {"f1", "f2"});
  auto* surQP = regle(s, {q, p}, {"qa", "qb"});
  // Must precede the lookups, since it pairs the files with their combinations.
  s.UpdateFileList();
  struct Cas {
    t_SailElemLoadingRule* r;
    // One value per parameter of the specification, in its list's order (P, then Q), whatever
    // order the rule uses. For surQP, {"b", "X"} is read as Q = X, P = b, which gives "[X][b]" and
    // matches the second combination, "[x][b]".
    Textes valeurs;
    std::string attendu;
  };
  const std::vector<Cas> cas = {
      {sansParametre, {}, "seul"},
      {sansParametre, {"b", "x"}, "seul"},
      {deuxFichiers, {"a"}, ""},
      {surP, {"B", "x"}, "f2"},   // key looked up ignoring case
      {surP, {"c", "x"}, ""},     // not an option
      {surQP, {"b", "X"}, "qb"},  // the rule's order, the list's indices
      {surQP, {"b"}, ""},         // a value missing
      {surP, {}, ""},
  };
  for (std::size_t i = 0; i < cas.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cas[i].r->GetFilenameFromValues(s.f_listeParams, cas[i].valeurs), cas[i].attendu);
  }
}

TEST(ConfiguratorModel, ConditionsAndLookups) {
  t_SailSpec s;
  parametre(s, "Luff", {});
  parametre(s, "Reef", {})->f_Condition = "Luff > 10";
  parametre(s, "Battens", {})->f_Condition = "(Luff<3) or Reef";
  std::string noms = "stale";
  // The count is of parameters whose condition mentions the name; their own names replace the old
  // content of noms, in list order.
  EXPECT_EQ(s.CheckNbUtilisationDansCondition("Luff", noms), 2);
  EXPECT_EQ(noms, "Reef, Battens");
  // The match is case-sensitive, and finding nothing still clears noms.
  EXPECT_EQ(s.CheckNbUtilisationDansCondition("luff", noms), 0);
  EXPECT_EQ(noms, "");

  Textes vars;
  s.FillListeExcelVars(vars);
  EXPECT_EQ(vars, (Textes{"Luff", "Reef", "Battens"}));
  EXPECT_EQ(s.f_listeParams.FindIndexParamByName("Reef"), 1);
  EXPECT_EQ(s.f_listeParams.FindParamByName("reef"), nullptr);

  t_ListeSailSpec modele(true);
  modele.Add(std::make_unique<t_SailSpec>())->f_TypeVoile = "Genoa";
  EXPECT_NE(modele.FindSailSpec("Genoa"), nullptr);
  EXPECT_EQ(modele.FindSailSpec("GENOA"), nullptr);

  auto* config = s.f_ListeSailSpecExcelExport.Add(std::make_unique<t_SailSpecExcelExport>());
  config->f_ConfigName = "Offshore Été";
  // Unlike parameter and sail type names, configuration names are matched ignoring case, accented
  // letters included.
  EXPECT_EQ(s.f_ListeSailSpecExcelExport.ReturnExcelConfigName("OFFSHORE ÉTÉ"), config);
  EXPECT_EQ(s.f_ListeSailSpecExcelExport.ReturnIndexExcelConfigName("inshore"), -1);

  auto* r = regle(s, {s.f_listeParams[1]});
  r->f_typeImport = 7;
  EXPECT_EQ(s.f_listeSailElemLoadingRule.FindSailElemLoadingRuleFromTypeImport(7), r);
  EXPECT_TRUE(s.f_listeSailElemLoadingRule.IsSailSpecParamUsedInRule(s.f_listeParams[1]));
  // Luff appears in the condition of Reef, which the rule uses, but only direct association counts
  // as use.
  EXPECT_FALSE(s.f_listeSailElemLoadingRule.IsSailSpecParamUsedInRule(s.f_listeParams[0]));
}

TEST(ConfiguratorModel, CopyGivesNewObjectsWithEqualContent) {
  t_ListeSailSpec source(true);
  source.f_Logo = TBitmap32(3, 2, Color32(10, 20, 30));
  auto* s = source.Add(std::make_unique<t_SailSpec>());
  s->f_TypeVoile = "Main";
  auto* p = parametre(*s, "Cloth", {"Dacron", "Cut A"});
  p->f_HintImageFilename = "cloth.bmp";
  p->f_HintImage = TBitmap32(2, 2, Color32(200, 100, 50));
  auto* opts = source.f_ListeSailSpecListeOptions.Add(std::make_unique<t_SailSpecListeOptions>());
  opts->f_Name = "Colours";
  opts->f_options = {"red", "blue"};

  t_ListeSailSpec copie(true);
  copie.CopyListeSailSpecFrom(source);
  ASSERT_EQ(copie.Count(), 1);
  // The address differs while the contents below match, so the copy holds its own objects.
  EXPECT_NE(copie[0], s);
  EXPECT_EQ(copie.f_Logo, source.f_Logo);
  EXPECT_EQ(copie[0]->f_listeParams[0]->f_HintImage, p->f_HintImage);
  EXPECT_EQ(copie[0]->f_listeParams[0]->f_Options, p->f_Options);
  EXPECT_EQ(copie.f_ListeSailSpecListeOptions.FindListeOptionsByName("Colours")->f_options, opts->f_options);

  t_SailSpec seul;
  seul.CopySailSpecFrom(*s);
  EXPECT_EQ(seul.f_TypeVoile, "Main");
  EXPECT_EQ(seul.f_listeParams[0]->f_HintImage, p->f_HintImage);
}

TEST(ConfiguratorModel, ResetsGiveDefaults) {
  t_SailSpecParam p;
  // The fields are first moved off their defaults, so the checks after RAZ can tell a reset from
  // an untouched value.
  p.f_Name = "x";
  p.f_TypeMesureVariable = TM_TEXT;
  p.f_HintImage = TBitmap32(1, 1);
  p.f_IndiceCategoryForLoadSave = 4;
  p.RAZ();
  EXPECT_TRUE(p.f_Name.empty());
  EXPECT_EQ(p.f_TypeMesureVariable, TM_SANSUNITE);
  EXPECT_EQ(p.f_UnitMesureVariable, TU_NOUNIT);
  EXPECT_TRUE(p.f_HintImage.empty());
  EXPECT_EQ(p.f_IndiceCategoryForLoadSave, -1);

  // A rule's reset removes its parameters without freeing them.
  t_SailSpec s;
  auto* q = parametre(s, "Q", {"a"});
  auto* r = regle(s, {q}, {"f"});
  r->RAZ();
  EXPECT_EQ(r->f_typeImport, -3);
  EXPECT_EQ(r->f_listeSailSpecAssociated.Count(), 0);
  // The parameter is still held by the specification's list, the rule having dropped only its
  // pointer.
  EXPECT_EQ(s.f_listeParams[0]->f_Name, "Q");

  t_ListeSailSpec modele(false);
  EXPECT_TRUE(modele.f_AllowLogoChange);
  EXPECT_TRUE(modele.f_AllowBackGroundPictureChange);
}

}  // namespace ConfiguratorModelTest
