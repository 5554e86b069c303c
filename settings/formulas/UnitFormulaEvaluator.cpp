/*
 * Turns a parameter text into a number, either by looking up a variable name or by computing an
 * arithmetic formula. For a formula, bracketed names are first replaced by their values as text,
 * then a recursive descent parser computes the result while it reads, without building a tree. A
 * failure inside the parser is thrown as ErreurFormule and becomes a refused result in Evaluate; a
 * variable without a value reaches the caller as std::invalid_argument. ReplaceVariables has to
 * run before Evaluate, because the parser knows no brackets.
 */
#include "settings/formulas/UnitFormulaEvaluator.h"

#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace {

char minusculeAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Works byte by byte, so the result has the same length as s and a position found in it is valid
// in the original text. remplacerSansCasse depends on that.
std::string minusculesAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = minusculeAscii(c);
  return r;
}

bool egauxSansCasse(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (minusculeAscii(a[i]) != minusculeAscii(b[i])) return false;
  return true;
}

// Without the cast, bytes from 0x80 up would be negative where char is signed and would count as
// blanks.
bool estBlanc(char c) { return static_cast<unsigned char>(c) <= 0x20; }

std::string_view rogner(std::string_view s) {
  while (!s.empty() && estBlanc(s.front())) s.remove_prefix(1);
  while (!s.empty() && estBlanc(s.back())) s.remove_suffix(1);
  return s;
}

std::string entreCrochets(const std::string& nom) { return (!nom.empty() && nom.front() == '[') ? nom : "[" + nom + "]"; }

// Replaces every occurrence of motif (any ASCII letter case) by remplacement;
// replaced text is not searched again.
std::string remplacerSansCasse(const std::string& texte, const std::string& motif, const std::string& remplacement) {
  // An empty pattern is found again and again without moving debut forward, so the loop below
  // would not end.
  if (motif.empty()) return texte;
  const std::string bas = minusculesAscii(texte);
  const std::string motifBas = minusculesAscii(motif);
  std::string r;
  std::size_t debut = 0;
  // The search runs in the lower-case copy while the pieces are cut from texte, which keeps the
  // case of the untouched parts. In "2*[LUFF]" with motif "[Luff]", p is 2, "2*" is copied, and
  // debut becomes 2 + 6 = 8.
  for (std::size_t p = bas.find(motifBas); p != std::string::npos; p = bas.find(motifBas, debut)) {
    r.append(texte, debut, p - debut);
    r += remplacement;
    debut = p + motif.size();
  }
  r.append(texte, debut, std::string::npos);
  return r;
}

// ---------------------------------------------------------------------------
// The expression evaluator

struct ErreurFormule {
  std::string message;
};

struct Valeur {
  bool entier = true;
  std::int64_t i = 0;
  long double r = 0;

  long double reel() const { return entier ? static_cast<long double>(i) : r; }
  static Valeur Entier(std::int64_t v) { return {true, v, 0}; }
  static Valeur Reel(long double v) { return {false, 0, v}; }
};

enum class Fonction { Sin, Cos, Sqrt, Abs, Round, Trunc, Int, Pi };

struct NomFonction {
  const char* nom;
  Fonction f;
};
constexpr NomFonction kFonctions[] = {{"sin", Fonction::Sin},     {"cos", Fonction::Cos},
                                      {"sqrt", Fonction::Sqrt},   {"abs", Fonction::Abs},
                                      {"round", Fonction::Round}, {"trunc", Fonction::Trunc},
                                      {"int", Fonction::Int},     {"pi", Fonction::Pi}};

// Recursive descent over the text, one token of look-ahead read on demand:
//   expression := terme { ("+" | "-") terme }
//   terme      := facteur { ("*" | "/" | div | mod) facteur }
//   facteur    := ("+" | "-") facteur | nombre | "(" expression ")"
//               | fonction [ "(" expression ")" ]
class Analyseur {
 public:
  // Keeps a view, not a copy, so the text must outlive the parser. One object serves for one
  // parse, as nothing resets pos_.
  explicit Analyseur(std::string_view texte) : texte_(texte) {}

  // Reads one expression, then insists that the whole text was used: "1+2;" gives 3, while "2 3"
  // stops with "unexpected '3' at position 3".
  Valeur analyser() {
    const Valeur v = expression();
    sauterBlancs();
    if (pos_ < texte_.size() && texte_[pos_] == ';') {
      ++pos_;
      sauterBlancs();
      if (pos_ < texte_.size()) echec("only one expression is allowed");
    }
    if (pos_ < texte_.size()) echec(std::string("unexpected '") + texte_[pos_] + "'");
    return v;
  }

 private:
  // Reports where pos_ stands, counted from 1, so a method that wants an earlier position must
  // leave or put pos_ there before calling.
  [[noreturn]] void echec(const std::string& quoi) const {
    throw ErreurFormule{quoi + " at position " + std::to_string(pos_ + 1)};
  }

  void sauterBlancs() {
    while (pos_ < texte_.size() && estBlanc(texte_[pos_])) ++pos_;
  }

  bool lettre(char c) const { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
  bool chiffre(char c) const { return c >= '0' && c <= '9'; }
  bool chiffreHexa(char c) const {
    return chiffre(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  }

  // The identifier at pos_ (pos_ is on a letter), not consumed.
  std::string_view identifiant() const {
    std::size_t fin = pos_;
    while (fin < texte_.size() && (lettre(texte_[fin]) || chiffre(texte_[fin]))) ++fin;
    return texte_.substr(pos_, fin - pos_);
  }

  // div or mod at pos_, consumed; 0 when neither.
  char motOperateur() {
    if (pos_ >= texte_.size() || !lettre(texte_[pos_])) return 0;
    // The whole identifier is compared, digits included, so "7 div 2" works while "7 div2" reads
    // the word "div2" and finds no operator.
    const std::string_view mot = identifiant();
    if (egauxSansCasse(mot, "div") || egauxSansCasse(mot, "mod")) {
      pos_ += mot.size();
      return minusculeAscii(mot[0]);
    }
    return 0;
  }

  // Folds from left to right, so "8-3-2" goes 8, 5, 3. Any character that is not a sign is left
  // for the caller, which is how a closing parenthesis reaches fermer.
  Valeur expression() {
    Valeur v = terme();
    for (;;) {
      sauterBlancs();
      if (pos_ >= texte_.size()) return v;
      const char op = texte_[pos_];
      if (op != '+' && op != '-') return v;
      ++pos_;
      v = additionner(v, terme(), op == '-');
    }
  }

  Valeur terme() {
    Valeur v = facteur();
    for (;;) {
      sauterBlancs();
      if (pos_ >= texte_.size()) return v;
      char op = texte_[pos_];
      if (op == '*' || op == '/') {
        ++pos_;
      } else if ((op = motOperateur()) == 0) {
        return v;
      }
      // Position just after the operator. facteur moves pos_ past the right operand, and
      // multiplier needs the earlier place to report a wrong operand kind.
      const std::size_t posOperateur = pos_;
      const Valeur droite = facteur();
      v = multiplier(v, droite, op, posOperateur);
    }
  }

  // Counts a level for each sign, parenthesis or call around a value, plus one for the value
  // itself. With the limit at 64, "1" inside 64 pairs of parentheses enters 65 times and passes;
  // one more pair makes 66 and is refused. This bounds the depth of the call stack.
  Valeur facteur() {
    // The innermost value is a factor of its own, inside the levels counted.
    if (++profondeur_ > kProfondeurMaxFormule + 1) echec("nesting too deep");
    const Valeur v = facteurSimple();
    --profondeur_;
    return v;
  }

  Valeur facteurSimple() {
    sauterBlancs();
    if (pos_ >= texte_.size()) echec("a value is missing");
    const char c = texte_[pos_];
    if (c == '-' || c == '+') {
      ++pos_;
      // The operand is a factor, not an expression, so a sign binds tighter than any operator:
      // "-2+3" is 1.
      const Valeur v = facteur();
      if (c == '+') return v;
      if (!v.entier) return Valeur::Reel(-v.r);
      if (v.i == std::numeric_limits<std::int64_t>::min()) echec("integer overflow");
      return Valeur::Entier(-v.i);
    }
    if (c == '(') {
      ++pos_;
      const Valeur v = expression();
      fermer();
      return v;
    }
    if (chiffre(c)) return nombre();
    if (c == '$') return hexadecimal();
    if (lettre(c)) return appel();
    echec(std::string("unexpected '") + c + "'");
  }

  void fermer() {
    sauterBlancs();
    if (pos_ >= texte_.size() || texte_[pos_] != ')') echec("')' expected");
    ++pos_;
  }

  // The spelling decides the kind: "2" is an integer, "2.0" and "2e0" are reals. In "1." the point
  // has no digit behind it, stays unread and is refused later.
  Valeur nombre() {
    const std::size_t debut = pos_;
    while (pos_ < texte_.size() && chiffre(texte_[pos_])) ++pos_;
    bool reel = false;
    if (pos_ + 1 < texte_.size() && texte_[pos_] == '.' && chiffre(texte_[pos_ + 1])) {
      reel = true;
      pos_ += 1;
      while (pos_ < texte_.size() && chiffre(texte_[pos_])) ++pos_;
    }
    if (pos_ < texte_.size() && (texte_[pos_] == 'e' || texte_[pos_] == 'E')) {
      // p looks ahead without moving pos_, so an "e" with no digits behind it stays in the text:
      // "2e+" is read as 2 and then fails on the "e".
      std::size_t p = pos_ + 1;
      if (p < texte_.size() && (texte_[p] == '+' || texte_[p] == '-')) ++p;
      if (p < texte_.size() && chiffre(texte_[p])) {
        reel = true;
        pos_ = p;
        while (pos_ < texte_.size() && chiffre(texte_[pos_])) ++pos_;
      }
    }
    const std::string_view jeton = texte_.substr(debut, pos_ - debut);
    if (reel) {
      int err = 0;
      const double v = chaineVersReel(jeton, err, 0.0);
      if (err != 0) echec("number out of range");
      return Valeur::Reel(v);
    }
    std::int64_t v = 0;
    const auto res = std::from_chars(jeton.data(), jeton.data() + jeton.size(), v);
    if (res.ec != std::errc()) echec("integer out of range");
    return Valeur::Entier(v);
  }

  Valeur hexadecimal() {
    // Moves past the "$", which from_chars would not accept. "$1F" gives 31; sixteen F digits
    // exceed the signed range and are refused instead of wrapping to -1.
    const std::size_t debut = ++pos_;
    while (pos_ < texte_.size() && chiffreHexa(texte_[pos_])) ++pos_;
    if (pos_ == debut) echec("hexadecimal digits expected");
    std::int64_t v = 0;
    const auto res = std::from_chars(texte_.data() + debut, texte_.data() + pos_, v, 16);
    if (res.ec != std::errc()) echec("integer out of range");
    return Valeur::Entier(v);
  }

  Valeur appel() {
    const std::string_view nom = identifiant();
    const Fonction* f = nullptr;
    for (const auto& n : kFonctions)
      if (egauxSansCasse(nom, n.nom)) f = &n.f;
    if (f == nullptr) echec("unknown name '" + std::string(nom) + "'");
    pos_ += nom.size();
    sauterBlancs();
    if (*f == Fonction::Pi) {
      if (pos_ < texte_.size() && texte_[pos_] == '(') {
        ++pos_;
        fermer();
      }
      return Valeur::Reel(kPiEtendu);
    }
    if (pos_ >= texte_.size() || texte_[pos_] != '(') echec("'(' expected");
    ++pos_;
    const Valeur argument = expression();
    fermer();
    return appliquer(*f, argument);
  }

  Valeur appliquer(Fonction f, const Valeur& a) const {
    switch (f) {
      case Fonction::Sin: return Valeur::Reel(std::sin(a.reel()));
      case Fonction::Cos: return Valeur::Reel(std::cos(a.reel()));
      case Fonction::Sqrt: return Valeur::Reel(std::sqrt(a.reel()));
      // An integer argument still becomes a real here, so "Int(4) div 2" is refused.
      case Fonction::Int: return Valeur::Reel(a.entier ? a.reel() : std::trunc(a.r));
      case Fonction::Abs:
        if (!a.entier) return Valeur::Reel(std::fabs(a.r));
        if (a.i == std::numeric_limits<std::int64_t>::min()) echec("integer overflow");
        return Valeur::Entier(a.i < 0 ? -a.i : a.i);
      // nearbyint follows the current rounding mode; in the default mode 2.5 gives 2 and 3.5 gives
      // 4.
      case Fonction::Round: return a.entier ? a : versEntier(std::nearbyint(a.r));
      case Fonction::Trunc: return a.entier ? a : versEntier(std::trunc(a.r));
      case Fonction::Pi: break;
    }
    return Valeur::Reel(kPiEtendu);
  }

  // An integral real as an integer; NaN, infinities and values beyond 64
  // bits fail.
  Valeur versEntier(long double x) const {
    constexpr long double limite = 9223372036854775808.0L;  // 2^63
    // The test is written as a negation so that NaN, for which both comparisons are false, fails
    // too. The upper bound is excluded because 2^63 itself does not fit; -2^63 does.
    if (!(x >= -limite && x < limite)) echec("value out of the integer range");
    return Valeur::Entier(static_cast<std::int64_t>(x));
  }

  Valeur additionner(const Valeur& a, const Valeur& b, bool soustraire) const {
    if (a.entier && b.entier) {
      std::int64_t r = 0;
      const bool deborde = soustraire ? __builtin_sub_overflow(a.i, b.i, &r) : __builtin_add_overflow(a.i, b.i, &r);
      if (deborde) echec("integer overflow");
      return Valeur::Entier(r);
    }
    return Valeur::Reel(soustraire ? a.reel() - b.reel() : a.reel() + b.reel());
  }

  Valeur multiplier(const Valeur& a, const Valeur& b, char op, std::size_t posOperateur) {
    if (op == '/') return Valeur::Reel(a.reel() / b.reel());
    if (op == '*') {
      if (!(a.entier && b.entier)) return Valeur::Reel(a.reel() * b.reel());
      std::int64_t r = 0;
      if (__builtin_mul_overflow(a.i, b.i, &r)) echec("integer overflow");
      return Valeur::Entier(r);
    }
    const char* const mot = op == 'd' ? "div" : "mod";
    if (!(a.entier && b.entier)) {
      // Steps back to the operator: "1.5 div 2" is reported at position 8, right behind the word.
      pos_ = posOperateur;
      echec(std::string(mot) + " needs integer operands");
    }
    if (b.i == 0) echec("division by zero");
    // This quotient would be 2^63, which overflows, and C++ leaves the remainder undefined as
    // well. The mathematical remainder is 0, so mod can still answer.
    if (a.i == std::numeric_limits<std::int64_t>::min() && b.i == -1) {
      if (op == 'm') return Valeur::Entier(0);
      echec("integer overflow");
    }
    // Both operators truncate towards zero: "-7 div 2" is -3 and "-7 mod 2" is -1.
    return Valeur::Entier(op == 'd' ? a.i / b.i : a.i % b.i);
  }

  std::string_view texte_;
  std::size_t pos_ = 0;
  int profondeur_ = 0;
};

t_ResultatFormule echecFormule(std::string message) {
  t_ResultatFormule r;
  r.message = std::move(message);
  return r;
}

}  // namespace

// Works on text, so the spelling of a value decides its kind for the parser: "10.00000000" is read
// as a real, "12346" as an integer. When a later name turns out to have no value, the replacements
// already made stay in FFormula.
void t_VariableFormulaEvaluator::ReplaceVariables(const std::vector<std::string>& p_variableList,
                                                  const t_liste_reels& p_variableValues) {
  for (std::size_t i = 0; i < p_variableList.size(); ++i) {
    const std::string nom = entreCrochets(p_variableList[i]);
    // The occurrence is tested first, so a name without a value matters only when the formula uses
    // it.
    if (minusculesAscii(FFormula).find(minusculesAscii(nom)) == std::string::npos) continue;
    if (static_cast<int>(i) >= p_variableValues.Count())
      throw std::invalid_argument("The variable " + p_variableList[i] + " has no value");
    const std::string valeur = formaterReelDecimales(8, false, p_variableValues[static_cast<int>(i)]);
    FFormula = remplacerSansCasse(FFormula, nom, valeur);
  }
}

t_ResultatFormule t_VariableFormulaEvaluator::Evaluate() {
  if (FFormula.size() > kLongueurMaxFormule) return echecFormule("formula too long");
  FCurrentVariableName = "QXVarFormula";
  while (FFormula.find(FCurrentVariableName) != std::string::npos) FCurrentVariableName += '0';

  Valeur v;
  try {
    v = Analyseur(FFormula).analyser();
  } catch (const ErreurFormule& e) {
    return echecFormule(e.message);
  }
  const long double x = v.reel();
  // NaN and infinities fail the first test. The second keeps the cast below defined: 1e39 is
  // finite as a long double but beyond the float range.
  if (!std::isfinite(x) || std::fabs(x) > std::numeric_limits<float>::max())
    return echecFormule("the result is not a finite number");
  t_ResultatFormule r;
  r.ok = true;
  r.valeur = static_cast<float>(x);
  return r;
}

bool EvaluerParametre(const std::string& p_texte, const std::vector<std::string>& p_variableList,
                      const t_liste_reels& p_variableValues, std::string& p_valeurTexte, float& p_valeur,
                      const std::vector<std::string>& p_variableValuesText) {
  const std::string_view t = rogner(p_texte);
  if (t.empty()) return false;
  if (t.front() == '=') {
    t_VariableFormulaEvaluator evaluateur;
    evaluateur.FFormula = std::string(t.substr(1));
    evaluateur.ReplaceVariables(p_variableList, p_variableValues);
    const t_ResultatFormule r = evaluateur.Evaluate();
    if (!r) return false;
    p_valeur = r.valeur;
    p_valeurTexte.clear();
    return true;
  }
  bool trouve = false;
  for (std::size_t i = 0; i < p_variableList.size(); ++i) {
    if (!egauxSansCasse(p_texte, p_variableList[i])) continue;
    if (static_cast<int>(i) >= p_variableValues.Count() || i >= p_variableValuesText.size())
      throw std::invalid_argument("The variable " + p_variableList[i] + " has no value");
    p_valeur = p_variableValues[static_cast<int>(i)];
    p_valeurTexte = p_variableValuesText[i];
    trouve = true;
  }
  if (!trouve) p_valeurTexte.clear();
  return trouve;
}

bool EstFormule(std::string_view p_texte) {
  const std::string_view t = rogner(p_texte);
  return !t.empty() && t.front() == '=';
}

void RenommerVariableDansFormule(const std::string& p_texte, const std::string& p_ancienNom,
                                 const std::string& p_nouveauNom, std::string& p_resultat) {
  // Names are looked up without regard to case, so a plain reference written
  // in another case is the same variable and must follow the rename.
  if (egauxSansCasse(p_texte, p_ancienNom)) {
    p_resultat = p_nouveauNom;
    return;
  }
  const std::string ancien = entreCrochets(p_ancienNom);
  if (minusculesAscii(p_texte).find(minusculesAscii(ancien)) == std::string::npos) {
    p_resultat = p_texte;
    return;
  }
  // In "=[LUFF]*2", renaming Luff to Mast gives "=[Mast]*2". Each branch reads p_texte before it
  // writes p_resultat, so both may be the same string.
  p_resultat = remplacerSansCasse(p_texte, ancien, entreCrochets(p_nouveauNom));
}
