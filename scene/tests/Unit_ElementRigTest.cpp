/*
 * Exercises the base rig class through small derived kinds whose builds fill the induced-anchor
 * lists. Reading the anchors, their rotations or their names builds a rig that is not yet valid,
 * and invalider makes the next read build again, so a test that changes a kind's input calls it
 * before looking again. The name lookups are held against a plain walk over the whole names. The
 * remaining tests cover nested update brackets, what a copy keeps, the marker mesh, the DXF output
 * and the anchor parameter list.
 */
#include "scene/objects/Unit_ElementRig.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/dxf/qb_dxf2005.h"
#include "platform/files/TextCase.h"

#include <gtest/gtest.h>

namespace {

// A rig kind whose build places two anchors and counts the builds.
class RigEssai : public t_ElementRig {
 public:
  // Declaring the copy constructor below suppresses the implicit default one, so it has to be
  // asked for here.
  RigEssai() = default;
  RigEssai(const RigEssai&) = default;
  std::unique_ptr<t_element3D> get_copy() const override { return std::make_unique<RigEssai>(*this); }
  void CalculerMaillage() override {
    ++constructions;
    // Emptying first keeps a rebuild from adding to the previous one: without it a second build
    // would leave four anchors instead of two.
    ViderAncragesInduits();
    AjouterAncrageInduit("HEAD", {0, 0, 10}, {0, 0, 0.5f});
    AjouterAncrageInduit("", {1, 0, 0}, {});
  }
  // Lets a test tell a fresh build from a read of lists already there. A copy starts from the
  // count of its source.
  int constructions = 0;
};

TEST(ElementRig, AnchorsAreBuiltOnceOnFirstRead) {
  RigEssai r;
  EXPECT_FALSE(r.maillage_Ok());
  // This first read triggers the build. The rotation and name reads after it find the rig valid,
  // so the count stays at 1 until invalider is called.
  ASSERT_EQ(r.get_AncragesInduits().Count(), 2);
  EXPECT_EQ(r.constructions, 1);
  EXPECT_TRUE(r.maillage_Ok());
  EXPECT_EQ(r.get_RotAncragesInduits()[0], (t_vect3{0, 0, 0.5f}));
  EXPECT_EQ(r.get_NomAncragesInduits(), (std::vector<std::string>{"HEAD", ""}));  // an empty name keeps its place
  EXPECT_EQ(r.constructions, 1);
  r.invalider();
  EXPECT_EQ(r.get_AncragesInduits()[0], (t_vect3{0, 0, 10}));
  EXPECT_EQ(r.constructions, 2);
  EXPECT_EQ(r.get_AncragesInduits().Count(), 2);  // emptied and refilled, not doubled
}

// A rig kind whose build names its anchors from a list the test sets, and
// one that, like a sail, gives its names afresh at every ask.
class RigNomme : public t_ElementRig {
 public:
  std::unique_ptr<t_element3D> get_copy() const override { return std::make_unique<RigNomme>(*this); }
  void CalculerMaillage() override {
    ViderAncragesInduits();
    // The x of an anchor is its index in noms. The list may be empty or hold one name twice.
    for (std::size_t i = 0; i < noms.size(); ++i) AjouterAncrageInduit(noms[i], {static_cast<float>(i), 0, 0}, {});
  }
  std::vector<std::string> noms;
};

class RigNomsAChaqueDemande : public RigNomme {
 public:
  // Refills the name list at every call, with no build and no invalidation, so a lookup has to
  // come through this virtual method and cannot rely on an index made from earlier names.
  const t_nomsAncragesInduits& NomsAncragesInduits() override {
    f_NomAncragesInduits = noms;
    return f_NomAncragesInduits;
  }
};

TEST(ElementRig, AnAnchorIsFoundByItsNameWhateverItsCaseTheFirstOfOneName) {
  struct Cas {
    const char* nom;
    int indice;
  };
  RigNomme r;
  // TACK at 3 differs from Tack at 0 by case alone, so both spellings must give 0. A trailing
  // space or an added accent in the question makes it another name and gives -1.
  r.noms = {"Tack", "LongAnchorNameOfTheSheet", "Head", "TACK", ""};
  for (const Cas& c : {Cas{"tack", 0}, Cas{"TACK", 0}, Cas{"longanchornameofthesheet", 1}, Cas{"HEAD", 2},
                       Cas{"", 4}, Cas{"CLEW", -1}, Cas{"TACK ", -1}, Cas{"Tack\xC3\xA9", -1}}) {
    EXPECT_EQ(r.IndiceAncrageInduit(c.nom), c.indice) << c.nom;
  }
  // Built again with other names, the lookups follow them; a copy keeps
  // what it copied.
  const RigNomme copie(r);
  r.noms = {"Clew", "tack"};
  // The new noms only reach the anchors at the next build, which this call brings about.
  r.invalider();
  EXPECT_EQ(r.IndiceAncrageInduit("TACK"), 1);
  EXPECT_EQ(r.IndiceAncrageInduit("HEAD"), -1);
  EXPECT_EQ(r.IndiceAncrageInduit("clew"), 0);
  // A copy of the copy still answers from the names taken before noms changed: Head is at 2 and
  // Clew is unknown.
  RigNomme c2(copie);
  EXPECT_EQ(c2.IndiceAncrageInduit("HEAD"), 2);
  EXPECT_EQ(c2.IndiceAncrageInduit("CLEW"), -1);

  RigNomsAChaqueDemande s;
  s.noms = {"Clew", "Tack"};
  EXPECT_EQ(s.IndiceAncrageInduit("TACK"), 1);
  // There is no invalider here: Tack goes from 1 to 0 only because the names are given again at
  // the lookup.
  s.noms = {"Tack"};
  EXPECT_EQ(s.IndiceAncrageInduit("TACK"), 0);
  EXPECT_EQ(s.IndiceAncrageInduit("CLEW"), -1);
}

// A rig kind whose build names its anchors after stems, as a track does:
// each piece a stem (null for a name held whole) and the rest.
class RigTroncs : public t_ElementRig {
 public:
  std::unique_ptr<t_element3D> get_copy() const override { return std::make_unique<RigTroncs>(*this); }
  void CalculerMaillage() override {
    ViderAncragesInduits();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const t_vect3 p{static_cast<float>(i), 0, 0};
      // A null stem sends the piece through the whole-name call. Otherwise stem and rest are
      // passed apart, the stem as a shared pointer rather than as text.
      if (pieces[i].first) AjouterAncrageInduitAuTronc(pieces[i].first, pieces[i].second, p, {});
      else AjouterAncrageInduit(pieces[i].second, p, {});
    }
  }
  std::vector<std::pair<t_nomsAncragesInduits::t_tronc, std::string>> pieces;
};

// Raises the ASCII letters and leaves other bytes alone, so the UTF-8 forms of a small and a
// capital accented letter stay different. This is the rule IndiceAncrageInduit is held to below.
std::string majusculesAsciiEssai(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

TEST(ElementRig, NamesMadeOfAStemAreListedAndFoundByEachRuleAsAWalkOfTheWholeNamesFindsThem) {
  using Tronc = t_nomsAncragesInduits::t_tronc;
  const auto tronc = [](std::string s) { return std::make_shared<const std::string>(std::move(s)); };
  const Tronc rail = tronc("RAIL\xC3\x89");      // "RAILÉ"
  const Tronc court = tronc("Rail");
  // long1 with "7" and long2 with "x7" spell the same 10002 characters when case is ignored, but
  // their cuts fall one byte apart, so comparing stem with stem would miss the match.
  const Tronc long1 = tronc(std::string(10000, 'L') + "x");
  const Tronc long2 = tronc(std::string(10000, 'l'));
  const Tronc coupe = tronc("X\xC3");             // ends inside "é"
  RigTroncs r;
  r.pieces = {{nullptr, "Tack"},         {nullptr, "\xC3\xA9tai"},  // "étai"
              {nullptr, "\xC3\x89TAI"},  // "ÉTAI": the same name once accents fold
              {rail, "0"},               {rail, "1"},
              {rail, "_Traveler"},       {court, "\xC3\x89" "0"},  // "RailÉ0": the first "RAILÉ0" cut elsewhere
              {nullptr, "\xC5\x92il"},   // "Œil"
              {nullptr, "\xC5\x93IL"},   // "œIL"
              {nullptr, "\xC0"},          // a byte that starts no character, folded as À
              {nullptr, "\xC3\xA0"},     // "à"
              {long1, "7"},              {long2, "x7"},  // equal ignoring ASCII case, cut apart
              {coupe, "\xA9"},            // the rest starting inside a character: held whole, "Xé"
              {coupe, "1"},              {nullptr, ""}, {rail, "0"}};
  const std::vector<std::string> noms = r.get_NomAncragesInduits();
  ASSERT_EQ(noms.size(), r.pieces.size());
  for (std::size_t i = 0; i < noms.size(); ++i) {
    EXPECT_EQ(noms[i], (r.pieces[i].first ? *r.pieces[i].first : std::string()) + r.pieces[i].second) << i;
  }
  // The questions are the names as given, then in ASCII capitals and small letters, then others
  // such as "RAIL", a stem piece that no anchor bears as its whole name.
  std::vector<std::string> demandes = noms;
  for (const std::string& n : noms) {
    demandes.push_back(majusculesAsciiEssai(n));
    std::string bas = n;
    for (char& c : bas)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    demandes.push_back(bas);
  }
  for (const char* autre : {"RAIL", "RAIL\xC3\xA9" "0", "rail\xC3\xA9_traveler", "X\xC3\x89", "X\xC3" "1", "\xC3\x80",
                            "\xE0", "TACK ", "CLEW"}) {
    demandes.push_back(autre);
  }
  for (const std::string& q : demandes) {
    int ascii = -1;
    int texte = -1;
    // Walking from last to first lets the lowest matching index be the one that remains, which is
    // the "first of a name" rule. Both results stay -1 when nothing matches.
    for (int i = static_cast<int>(noms.size()) - 1; i >= 0; --i) {
      if (majusculesAsciiEssai(noms[static_cast<std::size_t>(i)]) == majusculesAsciiEssai(q)) ascii = i;
      if (SameTextNoCase(noms[static_cast<std::size_t>(i)], q)) texte = i;
    }
    // One lookup ignores ASCII case only, the other also folds accents as SameTextNoCase does. The
    // question is cut to 40 bytes in the message because some names run to 10000.
    EXPECT_EQ(r.IndiceAncrageInduit(q), ascii) << q.substr(0, 40);
    EXPECT_EQ(r.IndiceAncrageInduitSansCasse(q), texte) << q.substr(0, 40);
  }
  // The rules differ where accents do, and the first of a name wins.
  EXPECT_EQ(r.IndiceAncrageInduit("\xC3\x89TAI"), 2);
  EXPECT_EQ(r.IndiceAncrageInduitSansCasse("\xC3\x89tai"), 1);
  EXPECT_EQ(r.IndiceAncrageInduitSansCasse("rail\xC3\xA9" "0"), 3);
  EXPECT_EQ(r.IndiceAncrageInduit(std::string(10000, 'l') + "X7"), 11);

  // A stem is held once for the anchors named after it, and so in a copy.
  RigTroncs grand;
  for (int i = 0; i < 1000; ++i) grand.pieces.emplace_back(long2, std::to_string(i));
  const t_nomsAncragesInduits& tenus = grand.NomsAncragesInduits();
  // The stem takes 10000 bytes and the numbers 0 to 999 take 10 + 180 + 2700 = 2890, well under
  // the 14000 allowed. A stem repeated for each anchor would take some ten million.
  EXPECT_LT(tenus.octetsNoms(), 10000u + 4 * 1000);
  EXPECT_EQ(tenus.indice(std::string(10000, 'L') + "999"), 999);
  const t_nomsAncragesInduits copie(tenus);
  EXPECT_EQ(copie.octetsNoms(), tenus.octetsNoms());
  EXPECT_EQ(copie[998], std::string(10000, 'l') + "998");
}

TEST(ElementRig, UpdateBracketsNestAndNeverGoBelowZero) {
  RigEssai r;
  // An EndUpdate with no bracket open must leave the depth at 0. The two BeginUpdate and one
  // EndUpdate that follow then give 1, so the rig is still in update.
  r.EndUpdate();
  EXPECT_FALSE(r.get_IsInUpdate());
  r.BeginUpdate();
  r.BeginUpdate();
  r.EndUpdate();
  EXPECT_TRUE(r.get_IsInUpdate());
  const auto copie = r.get_copy();
  EXPECT_FALSE(dynamic_cast<RigEssai&>(*copie).get_IsInUpdate());  // a copy is outside any bracket
  RigEssai autre;
  // copie writes over an existing rig where get_copy makes a new one. The bracket of r is still
  // open here and neither way carries it over.
  autre.copie(r);
  EXPECT_FALSE(autre.get_IsInUpdate());
  r.EndUpdate();
  EXPECT_FALSE(r.get_IsInUpdate());
  r.BeginUpdate();
  EXPECT_TRUE(r.get_IsInUpdate());  // one EndUpdate too many did not leave a debt

  r.get_AncragesInduits();
  // The bracket of r is open again while its anchors are read and copied, and the copy must still
  // give both names.
  const auto c2 = r.get_copy();
  EXPECT_EQ(dynamic_cast<RigEssai&>(*c2).get_NomAncragesInduits().size(), 2u);
}

TEST(ElementRig, AnchorMarkerFollowsTheMeshAlreadyThere) {
  struct Cas {
    int noeudsAvant;
    int normalesAvant;
  };
  // The second case puts 3 nodes and 2 normals in the rig first. The marker must then number from
  // there: its centre is node 3 and its first normal is 2, where fixed indices would point at the
  // older ones.
  for (const Cas c : {Cas{0, 0}, Cas{3, 2}}) {
    t_ElementRig r;
    for (int i = 0; i < c.noeudsAvant; ++i) r.Allouer_Noeud({});
    for (int i = 0; i < c.normalesAvant; ++i) r.Allouer_Normale({});
    r.AjouterMaillageAncrage({1, 2, 3}, 0.5f);
    const int n = c.noeudsAvant;
    const int k = c.normalesAvant;
    ASSERT_EQ(r.get_Noeuds().Count(), n + 7);
    EXPECT_EQ(r.get_Noeuds()[n], (t_vect3{1, 2, 3}));
    EXPECT_EQ(r.get_Noeuds()[n + 3], (t_vect3{0.5f, 2, 3}));
    EXPECT_EQ(r.get_Noeuds()[n + 6], (t_vect3{1, 2, 3.5f}));
    EXPECT_EQ(r.get_PointsInt()[0], (t_vect3{1, 2, 3}));
    ASSERT_EQ(r.get_Mailles().Count(), 3);
    const t_liste_entiers& yz = r.get_Mailles().GET_liste(2);
    EXPECT_EQ(std::vector<int>(yz.begin(), yz.end()), (std::vector<int>{n + 2, n + 6, n + 4, n + 5}));
    ASSERT_EQ(r.get_Normales().Count(), k + 3);
    EXPECT_EQ(r.get_Normales()[k + 2], (t_vect3{1, 0, 0}));
    ASSERT_EQ(r.get_facettes().Count(), 12);
    // A row alternates normal index and node index, one pair per corner. Rows 0, 5 and 11 are
    // taken from the groups using the first, second and third normal.
    const auto facette = [&](int i) {
      const t_liste_entiers& f = r.get_facettes().GET_liste(i);
      return std::vector<int>(f.begin(), f.end());
    };
    EXPECT_EQ(facette(0), (std::vector<int>{k, n, k, n + 1, k, n + 2}));
    EXPECT_EQ(facette(5), (std::vector<int>{k + 1, n, k + 1, n + 5, k + 1, n + 3}));
    EXPECT_EQ(facette(11), (std::vector<int>{k + 2, n, k + 2, n + 5, k + 2, n + 2}));
  }
}

TEST(ElementRig, AnchorsAsDxfPoints) {
  struct Cas {
    bool visible;
    bool seulementVisibles;
    bool global;
    int points;
  };
  // A hidden rig is left out only when visible elements alone are asked for. The anchor with the
  // empty name still counts, so two points are expected, not one.
  const Cas cas[] = {{true, true, false, 2}, {false, true, false, 0}, {false, false, false, 2}, {true, true, true, 2}};
  for (const Cas& c : cas) {
    RigEssai r;
    r.set_aDessiner(c.visible);
    r.set_positionnementGlobal(c.global);
    r.set_couleur({1, 2, 3});
    r.set_position(matriceTranslation({5, 0, 0}));
    t_blocDxf2005 bloc;
    r.CompleterListeElementDXF2005(matriceTranslation({0, 1, 0}), bloc, c.seulementVisibles);
    // Each point is followed by its name as a text on it.
    ASSERT_EQ(bloc.Count(), 2 * c.points);
    // An empty block has no element 0 to look at.
    if (c.points == 0) continue;
    const t_elementDxf2005& tete = bloc.GET_element(0);
    EXPECT_EQ(tete.fonction(), t_fonction2005::F_POINT2005);
    EXPECT_EQ(tete.identificateur(), "HEAD");
    EXPECT_EQ(tete.Color(), (t_coulRGB{1, 2, 3}));
    EXPECT_EQ(tete.layer(), "0");
    // The anchor (0, 0, 10) is moved by the rig's (5, 0, 0) and the caller's (0, 1, 0) to (5, 1,
    // 10). With global placement neither is applied.
    EXPECT_EQ(tete.pt1(), (c.global ? t_vect3{0, 0, 10} : t_vect3{5, 1, 10}));
    const t_elementDxf2005& nom = bloc.GET_element(1);
    EXPECT_EQ(nom.fonction(), t_fonction2005::F_TEXT2005);
    EXPECT_EQ(nom.Text(), "HEAD");
    EXPECT_EQ(nom.pt1(), tete.pt1());
    EXPECT_GT(nom.TextHeight(), 0.0f);
  }
}

TEST(ElementRig, AnchorParameterList) {
  t_liste_param_ancrage_induit l;
  t_param_ancrage_induit p;
  p.nom = "TRAVELLER";
  p.modeAncrageInduit = 2;
  p.PtRailInter = {1, 2, 3};
  l.mettre_param(1000, p);
  EXPECT_EQ(l.Count(), 1);  // appended, not grown to the index
  EXPECT_EQ(l.lire_param(0), p);
  t_param_ancrage_induit q = p;
  q.nom = "OTHER";
  l.mettre_param(0, q);
  EXPECT_EQ(l.Count(), 1);
  EXPECT_EQ(l.lire_param(0).nom, "OTHER");
  // A negative index appends as one past the end does; only an index already in the list replaces
  // its entry.
  l.mettre_param(-1, p);
  EXPECT_EQ(l.Count(), 2);
  const t_liste_param_ancrage_induit copie = l;
  // Removal moves the later entries down, so the one at 1 is now read at 0, and index 1 is out of
  // range for the check below.
  l.supprimer_param(0);
  EXPECT_EQ(l.lire_param(0).nom, "TRAVELLER");
  EXPECT_EQ(copie.Count(), 2);
  EXPECT_THROW(l.lire_param(1), std::out_of_range);
  EXPECT_THROW(l.supprimer_param(3), std::out_of_range);
  l.vider();
  EXPECT_EQ(l.Count(), 0);
}

}  // namespace
