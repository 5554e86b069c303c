/*
 * Exercises the formula evaluator at two levels. The free helper evaluer hands a bare expression
 * to Evaluate, which returns either a value or a refusal with a message. Variables::evaluer goes
 * through EvaluerParametre: text starting with "=" has its bracketed names replaced by printed
 * numbers before evaluation, while other text is looked up as a variable name. Because values pass
 * through text, their printed form affects both the precision and the type of the result. The last
 * test feeds in generated texts to check that each one ends in a finite value or a refusal.
 */
#include "settings/formulas/UnitFormulaEvaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

t_ResultatFormule evaluer(const std::string& formule) {
  t_VariableFormulaEvaluator e;
  e.FFormula = formule;
  return e.Evaluate();
}

t_liste_reels valeurs(std::initializer_list<float> vs) {
  t_liste_reels l;
  for (float v : vs) l.Ajouter(v);
  return l;
}

// The three lists run in parallel: entry i of noms goes with entry i of valeurs and of textes.
struct Variables {
  std::vector<std::string> noms;
  t_liste_reels valeurs;
  std::vector<std::string> textes;

  bool evaluer(const std::string& texte, float& v, std::string& t) const {
    return EvaluerParametre(texte, noms, valeurs, t, v, textes);
  }
};

TEST(FormulaEvaluator, ParameterFormulaUsesVariableValues) {
  const Variables vars{{"Luff", "Foot"}, valeurs({10.0f, 4.0f}), {"10 m", "4 m"}};
  float v = -1;
  std::string t = "old";
  ASSERT_TRUE(vars.evaluer("=[Luff]*2", v, t));
  EXPECT_FLOAT_EQ(v, 20.0f);
  // A formula result has no text of its own, so success clears the old one.
  EXPECT_EQ(t, "");
  ASSERT_TRUE(vars.evaluer("  =([luff] + [FOOT]) / 2 ", v, t));
  EXPECT_FLOAT_EQ(v, 7.0f);
}

TEST(FormulaEvaluator, ReplacedValuesFollowTheDecimalsRule) {
  struct Cas {
    float valeur;
    const char* texte;
  };
  // The larger the magnitude, the fewer decimals are written: eight for 10, two for 123.456, one
  // for 1234.56 and none for 20000.
  const Cas cas[] = {{10.0f, "10.00000000*2"}, {123.456f, "123.46*2"}, {-1234.56f, "-1234.6*2"},
                     {20000.0f, "20000*2"}, {0.125f, "0.12500000*2"}};
  for (const auto& c : cas) {
    t_VariableFormulaEvaluator e;
    e.FFormula = "[LUFF]*2";
    e.ReplaceVariables({"Luff"}, valeurs({c.valeur}));
    EXPECT_EQ(e.FFormula, c.texte);
  }
  const Variables vars{{"Luff"}, valeurs({123.456f}), {""}};
  float v = 0;
  std::string t;
  ASSERT_TRUE(vars.evaluer("=[Luff]*2", v, t));
  // The rounded text is what gets evaluated: 123.46 * 2 = 246.92, not 246.912.
  EXPECT_FLOAT_EQ(v, 246.92f);
}

TEST(FormulaEvaluator, ReplacementRunsInListOrderOverEarlierResults) {
  t_VariableFormulaEvaluator e;
  // "[[A]]" becomes "[1.00000000]", which the name "[1.00000000]" (taken as
  // it is, beginning with "[") then matches.
  e.FFormula = "[[A]]+[a]";
  // The first name turns the text into "[1.00000000]+1.00000000", and only then can the second
  // name match. In the opposite list order the bracketed number would stay and the formula would
  // be refused.
  e.ReplaceVariables({"A", "[1.00000000]"}, valeurs({1.0f, 5.0f}));
  EXPECT_EQ(e.FFormula, "5.00000000+1.00000000");
  // A name without a value matters only when it occurs.
  EXPECT_NO_THROW(e.ReplaceVariables({"x", "B"}, valeurs({1.0f})));
  e.FFormula = "[B]";
  EXPECT_THROW(e.ReplaceVariables({"x", "B"}, valeurs({1.0f})), std::invalid_argument);
}

TEST(FormulaEvaluator, FormattingTrapOfDivAndMod) {
  const Variables vars{{"X"}, valeurs({4.0f}), {""}};
  float v = 99;
  std::string t;
  // 4 is written "4.00000000": a real, which div refuses.
  EXPECT_FALSE(vars.evaluer("=[X] div 2", v, t));
  EXPECT_FLOAT_EQ(v, 99.0f);
  const Variables grand{{"X"}, valeurs({20001.0f}), {""}};
  ASSERT_TRUE(grand.evaluer("=[X] div 2", v, t));  // above 10000: no decimals, an integer
  EXPECT_FLOAT_EQ(v, 10000.0f);
  ASSERT_TRUE(grand.evaluer("=[X] mod 7", v, t));
  EXPECT_FLOAT_EQ(v, 20001 % 7);
  // Trunc turns the real 4.00000000 back into an integer, so div accepts it and 4 div 3 gives 1.
  ASSERT_TRUE(vars.evaluer("=Trunc([X]) div 3", v, t));
  EXPECT_FLOAT_EQ(v, 1.0f);
}

TEST(FormulaEvaluator, ArithmeticFollowsTheLanguage) {
  struct Cas {
    const char* formule;
    float attendu;
  };
  // Integer division truncates toward zero and mod takes the sign of the dividend, so -7 mod 3 is
  // -1. Round sends halves to the even neighbour: 2.5 gives 2 and 3.5 gives 4. An infinity may
  // occur inside an expression, so 1/(1/0) gives 0, although 1/0 as the final result is refused.
  const Cas cas[] = {
      {"1+1", 2},          {"1+1;", 2},           {" 1 + 1 ; ", 2},     {"7/2", 3.5f},
      {"7 div 2", 3},      {"-7 div 2", -3},      {"7 MOD -3", 1},      {"-7 mod 3", -1},
      {"2*-3", -6},        {"--2", 2},            {"+-+2", -2},         {"2-3*4", -10},
      {"(2-3)*4", -4},     {"10/4*2", 5},         {"$1F", 31},          {"$ff + 1", 256},
      {"1.5e2", 150},      {"2E-1", 0.2f},        {"1e3 / 8", 125},     {"Round(2.5)", 2},
      {"round(3.5)", 4},   {"Round(-2.5)", -2},   {"Trunc(-2.7)", -2},  {"Int(2.7)", 2},
      {"Int(-2.7)", -2},   {"Abs(-3)", 3},        {"ABS(-2.5)", 2.5f},  {"Sqrt(16)", 4},
      {"sin(0)", 0},       {"Cos(0)", 1},         {"Pi", 3.14159265f},  {"pi()*2", 6.28318531f},
      {"Round(7/2) div 2", 2}, {"1/(1/0)", 0},    {"3000000000*3", 9e9f},
  };
  for (const auto& c : cas) {
    const t_ResultatFormule r = evaluer(c.formule);
    ASSERT_TRUE(r) << c.formule << ": " << r.message;
    // The absolute part of the tolerance is needed for the rows expecting 0, where the relative
    // part vanishes.
    EXPECT_NEAR(r.valeur, c.attendu, std::fabs(c.attendu) * 1e-6 + 1e-6) << c.formule;
  }
}

TEST(FormulaEvaluator, RefusesWhatIsNotOneExpression) {
  // Several entries sit just past a numeric limit: 9223372036854775808 is one above the largest
  // signed 64-bit integer, and adding 1 to that largest value must be refused rather than wrap.
  // 1e39 fits a double but not the float result. One trailing semicolon is allowed, a second is
  // not.
  const char* const refuses[] = {
      "",
      "   ",
      "0; while true do;",
      "1;;",
      "1; 2",
      "x := 3",
      "QXVarFormula",
      "begin end",
      "1 + ",
      "(1",
      "1)",
      "'abc'",
      "1 {comment}",
      "1 // comment",
      "[Luff]*2",  // a variable that was not replaced
      "2 div 0",
      "5 mod 0",
      "2.5 div 2",
      "5 mod 2.0",
      "1/0",
      "-1/0",
      "0/0",
      "Sqrt(-1)",
      "Round(1e30)",
      "Trunc(0/0)",
      "1e999",
      "9223372036854775808",
      "9223372036854775807+1",
      "$",
      "$10000000000000000",
      "1e39",
      "Sin",
      "Sin(1, 2)",
      "Foo(1)",
      ".5",
      "1.",
      "1..2",
      "1 div2",
      "ShowMessage('x')",
      "1\xC3\xA9",
  };
  for (const char* f : refuses) {
    const t_ResultatFormule r = evaluer(f);
    EXPECT_FALSE(r) << "accepted: " << f;
    EXPECT_EQ(r.valeur, 0.0f);
    EXPECT_FALSE(r.message.empty());
  }
}

TEST(FormulaEvaluator, FailedFormulaKeepsTheCallersValue) {
  const Variables vars{{"Luff"}, valeurs({10.0f}), {"10"}};
  float v = 42;
  std::string t = "kept";
  EXPECT_FALSE(vars.evaluer("=0; while true do;", v, t));
  // No variable is called Mast, so its brackets survive replacement and the evaluation is refused.
  EXPECT_FALSE(vars.evaluer("=[Mast]*2", v, t));
  EXPECT_EQ(v, 42.0f);
  EXPECT_EQ(t, "kept");
}

TEST(FormulaEvaluator, BoundsLengthAndNesting) {
  const t_ResultatFormule profond = evaluer(std::string(100000, '('));
  EXPECT_FALSE(profond);
  EXPECT_FALSE(evaluer(std::string(kLongueurMaxFormule + 1, '1')));
  // Each leading minus sign counts as a nesting level, just like a parenthesis.
  EXPECT_FALSE(evaluer(std::string(5000, '-') + "1"));
  // The documented limit: 64 levels accepted, the 65th refused.
  const std::string juste = std::string(kProfondeurMaxFormule, '(') + "1" + std::string(kProfondeurMaxFormule, ')');
  EXPECT_TRUE(evaluer(juste));
  EXPECT_FALSE(evaluer("(" + juste + ")"));
  EXPECT_TRUE(evaluer("Abs" + juste));  // the call's own parentheses
  EXPECT_FALSE(evaluer("Abs(" + juste + ")"));
  EXPECT_TRUE(evaluer(std::string(kProfondeurMaxFormule, '-') + "1"));
  EXPECT_FALSE(evaluer(std::string(kProfondeurMaxFormule + 1, '-') + "1"));
}

TEST(FormulaEvaluator, ResultNameAvoidsTheFormula) {
  t_VariableFormulaEvaluator e;
  e.FFormula = "1+1;";
  EXPECT_TRUE(e.Evaluate());
  EXPECT_EQ(e.FCurrentVariableName, "QXVarFormula");
  e.FFormula = "1 + QXVarFormula0";
  EXPECT_FALSE(e.Evaluate());  // an unknown name all the same
  // A 0 is appended until the name no longer occurs in the formula: both QXVarFormula and
  // QXVarFormula0 are found in this text, so two zeros are needed.
  EXPECT_EQ(e.FCurrentVariableName, "QXVarFormula00");
}

TEST(FormulaEvaluator, PlainNamesAndBlankTexts) {
  const Variables vars{{"LUFF", "luff", "Foot"}, valeurs({1.0f, 2.0f, 3.0f}), {"a", "b", "c"}};
  float v = -1;
  std::string t = "x";
  ASSERT_TRUE(vars.evaluer("luff", v, t));
  EXPECT_EQ(v, 2.0f);  // the last match wins
  EXPECT_EQ(t, "b");
  v = -1;
  t = "x";
  // Names are not trimmed, so the leading space makes the lookup fail. An unknown name clears the
  // text but keeps the value, whereas blank input and a failed formula leave the text alone.
  EXPECT_FALSE(vars.evaluer(" luff", v, t));
  EXPECT_EQ(v, -1.0f);
  EXPECT_EQ(t, "");
  t = "x";
  EXPECT_FALSE(vars.evaluer("", v, t));
  EXPECT_FALSE(vars.evaluer(" \t ", v, t));
  EXPECT_EQ(t, "x");
  const Variables court{{"Luff"}, valeurs({1.0f}), {}};
  // The name is found but has no matching text, which throws instead of returning false.
  EXPECT_THROW(court.evaluer("Luff", v, t), std::invalid_argument);

  EXPECT_TRUE(EstFormule("  =1"));
  EXPECT_FALSE(EstFormule("1="));
  EXPECT_FALSE(EstFormule("   "));
}

TEST(FormulaEvaluator, RenamesVariables) {
  struct Cas {
    const char* texte;
    const char* ancien;
    const char* nouveau;
    const char* attendu;
  };
  // Inside a formula only bracketed names are replaced; a plain text is renamed only when it
  // equals the whole name, so luff2 stays. A name already given with brackets does not get a
  // second pair.
  const Cas cas[] = {
      {"=[luff]+[LUFF]", "Luff", "Leech", "=[Leech]+[Leech]"},
      {"Luff", "Luff", "Leech", "Leech"},
      {"luff", "Luff", "Leech", "Leech"},  // the same variable in another case
      {"luff2", "Luff", "Leech", "luff2"},
      {"=[Foot]*2", "Luff", "Leech", "=[Foot]*2"},
      {"=[Luff]", "[Luff]", "[Leech]", "=[Leech]"},
  };
  for (const auto& c : cas) {
    std::string r = "garbage";
    RenommerVariableDansFormule(c.texte, c.ancien, c.nouveau, r);
    EXPECT_EQ(r, c.attendu) << c.texte;
  }
}

// Random texts of the formula alphabet and mutations of valid formulas: every
// one ends in a value or a refusal, never a crash or a hang.
TEST(FormulaEvaluator, SurvivesRandomAndMutatedTexts) {
  // The fixed seed makes runs repeatable with one standard library, but the distribution's
  // algorithm is left to the implementation, so another library may generate other texts.
  std::mt19937 gen(20240611u);
  const std::string alphabet = "0123456789$.eE+-*/();[] \tdivmodSinCosSqrtAbsRoundTruncIntPi'{}:=xQ\x80\xff";
  const std::vector<std::string> graines = {"1+2*3",          "(1.5e2-3)/7",         "Round(2.5) div 2",
                                            "Sqrt(Abs(-16))", "$FF mod 7;",          "-(Sin(Pi/2)+Cos(0))",
                                            "Trunc(1e3) * Int(2.5)", "((((1))))"};
  // Draws an index from 0 to n - 1. n must be at least 1, since 0 - 1 would wrap to a huge bound.
  auto tirer = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(gen); };
  int acceptes = 0;
  for (int i = 0; i < 4000; ++i) {
    std::string f;
    if (i % 2 == 0) {
      const std::size_t n = tirer(40);
      for (std::size_t k = 0; k < n; ++k) f += alphabet[tirer(alphabet.size())];
    } else {
      f = graines[tirer(graines.size())];
      for (std::size_t m = tirer(4) + 1; m > 0; --m) {
        // The position may equal the length: insert accepts that, but writing f[p] there would be
        // out of range, hence the checks below. The + 1 also keeps the draw valid once erasures
        // have emptied the text.
        const std::size_t p = tirer(f.size() + 1);
        switch (tirer(4)) {
          case 0: f.insert(p, 1, alphabet[tirer(alphabet.size())]); break;
          case 1: if (p < f.size()) f.erase(p, 1); break;
          case 2: if (p < f.size()) f[p] = static_cast<char>(tirer(256)); break;
          default: f.insert(p, f.substr(0, p)); break;
        }
      }
    }
    const t_ResultatFormule r = evaluer(f);
    if (r) {
      ++acceptes;
      EXPECT_TRUE(std::isfinite(r.valeur)) << f;
    } else {
      EXPECT_EQ(r.valeur, 0.0f) << f;
    }
  }
  EXPECT_GT(acceptes, 100);  // the mutations also reach the evaluation paths
}

}  // namespace
