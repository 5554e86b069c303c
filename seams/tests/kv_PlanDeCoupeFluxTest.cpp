// The cutting-plan record and the previous panel identities it ends with,
// on fake zone trees (whose record is a length and a text), alone and in
// the sail file.

#include "seams/plan/kv_PlanDeCoupe.h"

#include "seams/tests/PlanDeCoupeEssai.h"

#include "surface/sailfile/kv_stream.h"
#include "surface/tests/BlocsVoileEssai.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace essai_plans;

// The cast to unsigned makes the shifts well defined for negative values too: -1 comes out as four
// 0xFF bytes, and 258 as 02 01 00 00.
std::string le32(std::int32_t v) {
  std::string o;
  for (int k = 0; k < 4; ++k) o.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * k)) & 0xFF));
  return o;
}

// The fake tree's record.
std::string arbre(const std::string& p_texte) { return le32(static_cast<std::int32_t>(p_texte.size())) + p_texte; }

// An identity record; names given as UTF-16LE bytes.
std::string identites(const std::vector<std::tuple<std::string, int, int>>& p_infos) {
  // The record is a count, then for each entry the name's length in UTF-16 units, the name's
  // bytes, the number and the group. The length is half the byte count, so a single entry "X", 1,
  // 2 takes 4 + 4 + 2 + 4 + 4 = 18 bytes.
  std::string o = le32(static_cast<std::int32_t>(p_infos.size()));
  for (const auto& [unites, numero, groupe] : p_infos) {
    o += le32(static_cast<std::int32_t>(unites.size() / 2)) + unites + le32(numero) + le32(groupe);
  }
  return o;
}

t_chaine8 tag(const std::string& p) { return t_chaine8::depuis(p); }

// An ASCII text as UTF-16LE bytes.
std::string u16(const std::string& p_ascii) {
  // Each character becomes its own byte followed by a zero byte, which is right for ASCII alone;
  // other texts are spelt out as bytes by the tests. The braces build a string of exactly two
  // characters, so the zero is kept.
  std::string o;
  for (const char c : p_ascii) o += std::string{c, '\0'};
  return o;
}

// Copies the entries out through Count and GetInfo, so that a test can compare the whole list with
// a literal vector.
std::vector<t_infoPanneauOld> infos(const t_liste_InfopanneauxOld& l) {
  std::vector<t_infoPanneauOld> v;
  for (int i = 0; i < l.Count(); ++i) v.push_back(l.GetInfo(i));
  return v;
}

std::vector<t_vect3> points(const t_polygone_3d& p) { return {p.begin(), p.end()}; }

// Writes the record as the given version would have it. The tag decides which optional parts are
// present, so the same plan can give different bytes for different tags.
std::string ecrit(const t_plan_de_coupe& p, const std::string& p_version) {
  std::ostringstream o;
  p.ecrire_sur_stream(o, tag(p_version));
  return o.str();
}

// ---- Previous panel identities

TEST(t_liste_InfopanneauxOld, KeepsEntriesInOrderAndAnswersOutsideWithEmptyValues) {
  t_liste_InfopanneauxOld l;
  l.Ajouter_element(1, 10, "A");
  l.Ajouter_element(3, 30, "C");
  // Inserting at 1 pushes "C" to index 2. Index 9 is past the end of the three entries, and "D" is
  // then simply appended.
  l.Inserer_element(1, 2, 20, "B");
  l.Inserer_element(9, 4, 40, "D");
  EXPECT_EQ(infos(l), (std::vector<t_infoPanneauOld>{{"A", 1, 10}, {"B", 2, 20}, {"C", 3, 30}, {"D", 4, 40}}));
  // Three entries remain, so index 3 is the first one outside. Reading there gives an empty name
  // with -1 and -1, while removing there throws. Inserting is lenient past the end but refuses a
  // negative index.
  l.supprimer_element(0);
  EXPECT_EQ(l.GetInfo(0), (t_infoPanneauOld{"B", 2, 20}));
  EXPECT_EQ(l.GetInfo(-1), (t_infoPanneauOld{"", -1, -1}));
  EXPECT_EQ(l.GetInfo(3), (t_infoPanneauOld{"", -1, -1}));
  EXPECT_THROW(l.supprimer_element(3), std::out_of_range);
  EXPECT_THROW(l.Inserer_element(-1, 0, 0, ""), std::out_of_range);
  // The copy is taken before the original is emptied and must keep its three entries, so the two
  // lists share no storage.
  const t_liste_InfopanneauxOld copie = l;
  l.vider();
  EXPECT_EQ(copie.Count(), 3);
}

TEST(t_liste_InfopanneauxOld, TheRecordCountsUtf16UnitsAndAnEmptyNameIsAZeroLength) {
  t_liste_InfopanneauxOld l;
  l.Ajouter_element(5, 6, "");
  l.Ajouter_element(7, -1, "\xC3\xA9\xF0\x9D\x84\x9E");  // é and a character outside the BMP
  std::ostringstream o;
  l.ecrire_sur_stream(o, tag("06062012"));
  // The second name counts three units: one for U+00E9 and a surrogate pair, D834 DD1E, for
  // U+1D11E. The explicit length 6 is needed because the literal holds a zero byte, where a plain
  // conversion would stop.
  const std::string attendu = le32(2) + le32(0) + le32(5) + le32(6) + le32(3) +
                              std::string("\xE9\x00\x34\xD8\x1E\xDD", 6) + le32(7) + le32(-1);
  EXPECT_EQ(o.str(), attendu);
  t_liste_InfopanneauxOld lue;
  // An entry already in the list must be gone after the read: reading replaces the content and
  // does not add to it.
  lue.Ajouter_element(9, 9, "replaced");
  std::istringstream in(o.str());
  lue.Lire_stream(in, tag("06062012"));
  EXPECT_EQ(lue, l);
}

// The gate 31022002 is compared as 20020231: the list is in from March 2002.
TEST(t_liste_InfopanneauxOld, RecordsOfTheGateOrOlderHoldNoList) {
  // The bytes hold a valid list for all five tags, so the tag alone decides whether they are read.
  // 28022002 orders as 20020228, before the gate; 01032002 as 20020301, after it; the gate's own
  // tag still counts as without a list.
  const std::string octets = identites({{u16("X"), 1, 2}});
  for (const auto& [version, present] : std::vector<std::pair<std::string, bool>>{
           {"28022002", false}, {"31022002", false}, {"311201", false}, {"01032002", true}, {"06062012", true}}) {
    SCOPED_TRACE(version);
    t_liste_InfopanneauxOld l;
    l.Ajouter_element(0, 0, "kept");
    std::istringstream in(octets);
    l.Lire_stream(in, tag(version));
    // Without a list in the record, the read must consume nothing and leave the earlier entry in
    // place; otherwise whatever follows in the stream would be read from the wrong byte.
    const t_infoPanneauOld attendu = present ? t_infoPanneauOld{"X", 1, 2} : t_infoPanneauOld{"kept", 0, 0};
    EXPECT_EQ(infos(l), std::vector<t_infoPanneauOld>{attendu});
    EXPECT_EQ(in.tellg(), present ? static_cast<std::streampos>(octets.size()) : std::streampos(0));
  }
}

TEST(t_liste_InfopanneauxOld, ADamagedRecordIsRefusedAndTheListKept) {
  // The whole record is 4 + 16 + 12 = 32 bytes, so the loop below makes 32 truncations, from the
  // empty stream up to one byte short.
  const std::string entier = identites({{u16("AB"), 1, 2}, {"", 3, 4}});
  std::vector<std::string> abimes;
  for (std::size_t n = 0; n < entier.size(); ++n) abimes.push_back(entier.substr(0, n));
  abimes.push_back(le32(0x7FFFFFFF) + entier.substr(4));                 // a count beyond the bytes left
  abimes.push_back(le32(-1));                                              // a negative count
  // The length 0x40000000 is positive, but doubled into bytes it is 0x80000000, which no longer
  // fits a signed 32-bit integer. A check on the bytes left has to allow for that.
  abimes.push_back(le32(1) + le32(0x40000000) + std::string(20, 'x'));   // a name beyond the bytes left
  abimes.push_back(le32(1) + le32(-2) + le32(0) + le32(0));               // a negative name length
  for (const std::string& a : abimes) {
    SCOPED_TRACE(a.size());
    t_liste_InfopanneauxOld l;
    l.Ajouter_element(0, 0, "kept");
    std::istringstream in(a);
    // A refusal must leave both sides as they were: the list keeps its entry and the stream is
    // back at 0. As tellg returns -1 on a failed stream, this also requires the error state to be
    // cleared.
    EXPECT_THROW(l.Lire_stream(in, tag("06062012")), ErreurInfopanneauxOld);
    EXPECT_EQ(infos(l), (std::vector<t_infoPanneauOld>{{"kept", 0, 0}}));
    EXPECT_EQ(in.tellg(), std::streampos(0));
  }
  // Here the bytes are whole and the tag is at fault: its last character is not a digit, so it
  // cannot be ordered against the gate.
  t_liste_InfopanneauxOld l;
  std::istringstream in(entier);
  EXPECT_THROW(l.Lire_stream(in, tag("0101200X")), ErreurInfopanneauxOld);
}

// ---- The plan's record

struct Voile : VoileLattes {
  std::unique_ptr<t_plan_de_coupe> lire(const std::string& p_octets, const std::string& p_version,
                                        int p_type = kPlanPanneaux) {
    std::istringstream in(p_octets);
    // Cleared just before the load, so that the journal compared by the tests holds the calls of
    // this reading and none from earlier plans.
    fabrique.journal.clear();
    return t_plan_de_coupe::LoadFromStream(&voile, p_type, in, tag(p_version), fabrique);
  }
};

TEST(t_plan_de_coupe_record, RoundTripAtTheCurrentVersion) {
  Voile v;
  t_plan_de_coupe p(&v.voile, kPlanPanneaux, v.fabrique);
  // The flag set to false is written as a single zero byte ahead of the tree's record, which is
  // what the expected bytes below begin with.
  p.SetuseOutlineWithNegatives(false);
  racine(p).texte = "the tree";
  p.infoPanneauxOld().Ajouter_element(1, 2, "Z1_0");
  p.infoPanneauxOld().Ajouter_element(3, 4, "");
  // Two characters of three UTF-8 bytes each, U+6F22 and U+5B57. In the record they are two units,
  // the bytes 22 6F 57 5B. The number -1 checks that negative values survive as well.
  p.infoPanneauxOld().Ajouter_element(-1, 7, "\xE6\xBC\xA2\xE5\xAD\x97");
  const std::string octets = ecrit(p, kVersionProgrammeKV.data());
  EXPECT_EQ(octets, std::string(1, '\0') + arbre("the tree") +
                        identites({{u16("Z1_0"), 1, 2}, {"", 3, 4}, {"\x22\x6F\x57\x5B", -1, 7}}));
  EXPECT_EQ(racine(p).versionEcrite, kVersionProgrammeKV);

  const auto lu = v.lire(octets, kVersionProgrammeKV.data());
  EXPECT_FALSE(lu->useOutlineWithNegatives());
  EXPECT_EQ(racine(*lu).texte, "the tree");
  EXPECT_EQ(lu->infoPanneauxOld(), p.infoPanneauxOld());
  EXPECT_EQ(lu->Type_Plan(), kPlanPanneaux);
  EXPECT_EQ(racine(*lu).identificateur(), "A");
  // Writing the plan just read must give the same bytes, which also catches a field that is read
  // wrongly but not compared above.
  EXPECT_EQ(ecrit(*lu, kVersionProgrammeKV.data()), octets);
}

// Records made by hand on either side of the flag's gate. A flag read false
// rebuilds the plan over the outline without negatives before the tree is
// read; no flag, or a flag read true, leaves the outline with negatives.
TEST(t_plan_de_coupe_record, HandMadeRecordsOfBothSidesOfTheFlagGate) {
  struct Cas {
    std::string version;
    std::string drapeau;
    bool negatifs;
    t_journal arbre;
  };
  // The three cases share these bytes, so they differ in the tag and the flag byte alone. 09042007
  // is the day before 10042007 and has no flag.
  const std::string reste = arbre("old tree") + identites({{u16("P"), 4, 5}});
  const Cas cas[] = {
      {"09042007", "", true, {"A: Lire_Stream 09042007"}},
      {"10042007", std::string(1, '\0'), false,
       {"A: reconstruireZone ALL MR_ALL modified", "A: AdjustSeamLimitsRecurse 0.0001", "A: Lire_Stream 10042007"}},
      {"10042007", std::string(1, '\1'), true, {"A: Lire_Stream 10042007"}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.version + (c.drapeau.empty() ? " without flag" : " with flag"));
    Voile v;
    const auto p = v.lire(c.drapeau + reste, c.version);
    // The journal fixes the order as well as the calls: for a false flag, the rebuild and the seam
    // adjustment must come before the tree's own reading, which would otherwise be overwritten by
    // them.
    EXPECT_EQ(v.fabrique.journal, c.arbre);
    EXPECT_EQ(p->useOutlineWithNegatives(), c.negatifs);
    EXPECT_EQ(racine(*p).texte, "old tree");
    EXPECT_EQ(infos(p->infoPanneauxOld()), (std::vector<t_infoPanneauOld>{{"P", 4, 5}}));
    // With negatives the root's contour is the mould's outline passed through decale; without them
    // it is the mould's outline itself.
    const t_polygone_3d& moule = v.voile.surface()->GetContour3D();
    EXPECT_EQ(points(racine(*p).Getcontour().polygone()), points(c.negatifs ? decale(moule) : moule));
    // Written again at its own version, it is the record it was read from.
    EXPECT_EQ(ecrit(*p, c.version), c.drapeau + reste);
  }
}

TEST(t_plan_de_coupe_record, ADamagedRecordIsRefusedWithTheStreamPutBack) {
  Voile v;
  t_plan_de_coupe p(&v.voile, kPlanPatches, v.fabrique);
  racine(p).texte = "tree";
  p.infoPanneauxOld().Ajouter_element(1, 2, "name");
  // The record is 33 bytes: the flag at 0, the tree in bytes 1 to 8 and the identities in 9 to 32.
  // The loop cuts it at each length from 0 to 32.
  const std::string entier = ecrit(p, "06062012");
  for (std::size_t n = 0; n < entier.size(); ++n) {
    SCOPED_TRACE(n);
    std::istringstream in(entier.substr(0, n));
    bool refuse = false;
    try {
      (void)t_plan_de_coupe::LoadFromStream(&v.voile, kPlanPatches, in, tag("06062012"), v.fabrique);
    } catch (const ErreurBlocPlanDeCoupe&) {
      refuse = true;
    } catch (const ErreurArbreEssai&) {
      // The tree's own error is accepted just for cuts inside the tree, n from 1 to 8. A cut at
      // the flag or in the identities must surface as the plan record's error.
      refuse = n >= 1 && n < 1 + arbre("tree").size();
    }
    EXPECT_TRUE(refuse);
    EXPECT_EQ(in.tellg(), std::streampos(0));
  }
  // Where the identities fail, the byte is the plan record's.
  std::istringstream in(entier.substr(0, entier.size() - 1));
  // With one byte missing, the last integer, the group, cannot be read. It starts at 33 - 4 = 29
  // in the plan's record, though at 20 counted from the start of the identities, so the position
  // has to be shifted by the 9 bytes before them.
  try {
    (void)t_plan_de_coupe::LoadFromStream(&v.voile, kPlanPatches, in, tag("06062012"), v.fabrique);
    ADD_FAILURE();
  } catch (const ErreurBlocPlanDeCoupe& e) {
    EXPECT_EQ(e.position, static_cast<std::int64_t>(entier.size()) - 4);
  }
}

TEST(t_plan_de_coupe_record, ATagThatIsNotADateIsRefusedBothWays) {
  Voile v;
  const t_plan_de_coupe p(&v.voile, kPlanPanneaux, v.fabrique);
  std::ostringstream o;
  EXPECT_THROW(p.ecrire_sur_stream(o, tag("1204x007")), ErreurBlocPlanDeCoupe);
  // The bytes are written under a valid tag, so the refusal can come from the reading tag alone.
  EXPECT_THROW((void)v.lire(ecrit(p, "06062012"), "1204x007"), ErreurBlocPlanDeCoupe);
}

// ---- In the sail file

// The block owners of a sail: real plans on fake trees, fake fabric groups
// and properties.
class BlocsEssai : public t_blocsPlansDeCoupe {
 public:
  using t_blocsPlansDeCoupe::t_blocsPlansDeCoupe;
  // Fabric groups and properties are stand-alone fakes holding a text; a new one starts empty. The
  // plans' own creation and loading are inherited, so those run the real code.
  std::unique_ptr<t_partieVoile> creerListeGroupTissu() override {
    return std::make_unique<essai_blocs::t_partieEssai>("fabric groups", "");
  }
  std::unique_ptr<t_partieVoile> LoadListeGroupTissu(std::istream& p_stream, const t_chaine8&) override {
    return essai_blocs::t_partieEssai::lire("fabric groups", p_stream);
  }
  std::unique_ptr<t_partieVoile> creerProprietesVoile() override {
    return std::make_unique<essai_blocs::t_partieEssai>("properties", "");
  }
  std::unique_ptr<t_partieVoile> LoadPropFromStream(std::istream& p_stream, const t_chaine8&) override {
    return essai_blocs::t_partieEssai::lire("properties", p_stream);
  }
};

// A sail's five plans, made or read in the sail's order.
struct Sail {
  // The order of the members matters: blocs is built from fabrique, and plans, declared last, is
  // destroyed first, while the sail and the factory the plans refer to still exist.
  FabriqueEssai fabrique;
  BlocsEssai blocs{fabrique};
  VoilePlans voile;
  std::vector<std::unique_ptr<t_plan_de_coupe>> plans;

  // The part is converted to a plan and owned by the vector; the sail is handed a plain pointer to
  // it. Plans are added in the order of kOrdrePlans, which lets the tests find the battens at
  // index 0 and the panels at index 1.
  void tenir(std::unique_ptr<t_partieVoile> p_partie) {
    plans.push_back(partieVoileEn<t_plan_de_coupe>(std::move(p_partie)));
    voile.tenir(plans.back().get());
  }
  void creer() {
    for (const int type : kOrdrePlans) tenir(blocs.creerPlanDeCoupe(&voile, type));
  }
  void lire(t_fluxKVMemoire& p_flux) {
    t_streamKV kv(p_flux, &voile, "", &blocs);
    for (const int type : kOrdrePlans) tenir(kv.getPlanDeCoupe(TypeBlocPlanDeCoupe(type)));
  }
};

// A plan block's payload as another writer left it: cut short.
class PartieCoupee : public t_partieVoile {
 public:
  explicit PartieCoupee(std::string p_octets) : f_octets(std::move(p_octets)) {}
  // Puts the stored bytes out as they are and ignores the version, so a test can place any payload
  // in a plan's block.
  void ecrire_sur_stream(std::ostream& p_stream, const t_chaine8&) const override { p_stream << f_octets; }

 private:
  std::string f_octets;
};

TEST(t_plan_de_coupe_sailfile, FivePlansAreWrittenAndReopenedThroughTheContainer) {
  Sail s;
  s.creer();
  for (std::size_t i = 0; i < s.plans.size(); ++i) {
    t_plan_de_coupe& p = *s.plans[i];
    // Text and identity differ from plan to plan, so two blocks exchanged on the way would show.
    // The flag is turned off for indexes 1 and 3, so both values pass through the file.
    racine(p).texte = "tree of kind " + std::to_string(p.Type_Plan());
    p.infoPanneauxOld().Ajouter_element(static_cast<int>(i), 1, "panel " + std::to_string(i));
    if (i % 2 == 1) p.SetuseOutlineWithNegatives(false);
  }
  t_fluxKVMemoire flux;
  {
    // The inner scope ends the writer before the stream's bytes are copied for the second sail.
    t_streamKV kv(flux, &s.voile, "", &s.blocs);
    for (const auto& p : s.plans) kv.setPlanDeCoupe(TypeBlocPlanDeCoupe(p->Type_Plan()), p.get());
  }
  Sail relue;
  t_fluxKVMemoire copie(flux.octets());
  relue.lire(copie);
  ASSERT_EQ(relue.plans.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    const t_plan_de_coupe& a = *s.plans[i];
    const t_plan_de_coupe& b = *relue.plans[i];
    SCOPED_TRACE(a.Type_Plan());
    EXPECT_EQ(b.Type_Plan(), a.Type_Plan());
    EXPECT_EQ(b.parent(), &relue.voile);
    EXPECT_EQ(b.useOutlineWithNegatives(), a.useOutlineWithNegatives());
    EXPECT_EQ(racine(b).texte, racine(a).texte);
    EXPECT_EQ(b.infoPanneauxOld(), a.infoPanneauxOld());
  }
  EXPECT_EQ(relue.voile.PlanDeLattes(), relue.plans[0].get());
}

TEST(t_plan_de_coupe_sailfile, EachKindHasItsBlockAndAnAbsentBlockGivesANewPlan) {
  // The block numbers are spelt out because they are part of the file format: a changed mapping
  // would make existing files unreadable, even if writing and reading still agreed.
  const std::pair<int, int> blocs[] = {{kPlanPanneaux, 1}, {kPlanLattes, 2}, {kPlanPatches, 4},
                                       {kPlanKosmetik, 5}, {kPlanHabillage, 12}};
  Sail s;
  // A sail file with its fabric groups and no plan.
  t_fluxKVMemoire sansPlans;
  {
    const essai_blocs::t_partieEssai tissus("fabric groups", "dacron");
    t_streamKV kv(sansPlans, &s.voile, "", &s.blocs);
    kv.SetListeGroupTissu(&tissus);
  }
  t_streamKV kv(sansPlans, &s.voile, "", &s.blocs);
  for (const auto& [type, bloc] : blocs) {
    SCOPED_TRACE(type);
    EXPECT_EQ(TypeBlocPlanDeCoupe(type), bloc);
    s.tenir(kv.getPlanDeCoupe(bloc));
    EXPECT_EQ(s.plans.back()->Type_Plan(), type);
    EXPECT_EQ(racine(*s.plans.back()).identificateur(), "A");
  }
  // The factory has made one tree for each of the five plans, so an absent block costs no second
  // creation.
  EXPECT_EQ(s.fabrique.nbCrees, 5);
  // 4 and 5 are block numbers, for the patches and the cosmetic seams, but not plan kinds: passing
  // a block where a kind is expected throws.
  for (const int autre : {4, 5, 6, -1}) EXPECT_THROW(TypeBlocPlanDeCoupe(autre), std::invalid_argument) << autre;
}

TEST(t_plan_de_coupe_sailfile, ATruncatedPlanBlockIsRefusedAndThePlansHeldStayAsTheyWere) {
  Sail s;
  s.creer();
  racine(*s.plans[1]).texte = "panels";
  s.plans[1]->infoPanneauxOld().Ajouter_element(1, 2, "P");
  // This payload is 1 + 10 + 18 = 29 bytes: the flag, the tree with "panels" and one identity. The
  // loop further down tries the 29 shorter lengths.
  const std::string payload = ecrit(*s.plans[1], kVersionProgrammeKV.data());
  Sail tenue;
  {
    t_fluxKVMemoire flux;
    {
      t_streamKV kv(flux, &s.voile, "", &s.blocs);
      for (const auto& p : s.plans) kv.setPlanDeCoupe(TypeBlocPlanDeCoupe(p->Type_Plan()), p.get());
    }
    tenue.lire(flux);
  }
  for (std::size_t n = 0; n < payload.size(); ++n) {
    SCOPED_TRACE(n);
    t_fluxKVMemoire flux;
    {
      t_streamKV kv(flux, &s.voile, "", &s.blocs);
      const PartieCoupee coupee(payload.substr(0, n));
      for (const auto& p : s.plans) {
        const int bloc = TypeBlocPlanDeCoupe(p->Type_Plan());
        // The two branches have unrelated pointer types, so one is cast to the common base for the
        // conditional to compile.
        kv.setPlanDeCoupe(bloc, p->Type_Plan() == kPlanPanneaux ? static_cast<const t_partieVoile*>(&coupee) : p.get());
      }
    }
    t_streamKV kv(flux, &tenue.voile, "", &tenue.blocs);
    // The other plans read; the cut one is refused.
    EXPECT_NO_THROW((void)kv.getPlanDeCoupe(2));
    EXPECT_NO_THROW((void)kv.getPlanDeCoupe(12));
    // Either error will do here, as the cut may fall in the tree or outside it. At n = 0 the block
    // exists but is empty, and it must be refused rather than replaced by a new plan as an absent
    // block is.
    bool refuse = false;
    try {
      (void)kv.getPlanDeCoupe(1);
    } catch (const ErreurBlocPlanDeCoupe&) {
      refuse = true;
    } catch (const ErreurArbreEssai&) {
      refuse = true;
    }
    EXPECT_TRUE(refuse);
    // The sail must still point to the plan it held, with text and identities unchanged: a failed
    // read may not touch it before the new plan is complete.
    EXPECT_EQ(tenue.voile.PlanDeCoupe(), tenue.plans[1].get());
    EXPECT_EQ(racine(*tenue.plans[1]).texte, "panels");
    EXPECT_EQ(infos(tenue.plans[1]->infoPanneauxOld()), (std::vector<t_infoPanneauOld>{{"P", 1, 2}}));
  }
}

}  // namespace
