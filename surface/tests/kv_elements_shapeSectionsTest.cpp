/*
 * Tests a sail section, a cubic curve with heights and plan views, and the ordered list that owns
 * such sections. The helpers entete, record and recordAncien build the bytes of a section for a
 * given version tag, and kFormes pairs each of the two layouts with its reader, so that the record
 * tests run the same checks on both. Those tests cover the fields that depend on the tag, records
 * cut at each byte and bad values. The later ones work on sections in memory: their plan views,
 * what a copy keeps, and how the list inserts, finds, removes and copies.
 */
#include "surface/shape/kv_elements_shape.h"

#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "geometry/tests/CourbeTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The ends are 4 apart in plan and at heights 1 and 3. The different heights let the exploded view
// show which end was moved by which amount.
const t_vect3 kP1{0, 0, 1};
const t_vect3 kP2{4, 0, 3};

t_chaine8 tag(const std::string& s) { return t_chaine8::depuis(s); }

// The cubic curve every record carries.
t_courbe_cubik cubique() {
  // PoTav 1.25 and mode 1 differ from the 1 and 0 that a section gets when its record lacks them,
  // so a skipped field can't pass for one that was read.
  t_courbe_cubik c(kP1, kP2, {0, 0, 1});
  c.set_VaPoC1C2TavTarPotavPotar(0.125f, 0.375f, 0.75f, 0.5f, 0.75f, 1.5f, 1.25f, 0.875f);
  c.SetMode(1);
  return c;
}

struct t_valeurs {
  float hauteurGu = 2.5f, hauteurCh = 2.75f, inclinaison = 0.0625f;
  std::uint8_t genre = 3;
};

// A section record as the shape definition writes it, for the tag.
// The head both records start with.
t_ecritureCharge entete(const std::string& version, const t_valeurs& v) {
  t_ecritureCharge e;
  // Fields go out in a fixed order and carry no marker, so writer and reader must take the same
  // decision at each gate. The comparison is strict: a tag equal to the gate's date still lacks
  // the field. With "19012003" hauteurCh is absent, with "20012003" it is there.
  e.reel(v.hauteurGu);
  if (dateVersionAnterieure(kDateSectionHauteurCh, version)) e.reel(v.hauteurCh);
  if (dateVersionAnterieure(kDateSectionInclinaison, version)) e.reel(v.inclinaison);
  if (dateVersionAnterieure(kDateSectionGenreCourbe, version)) e.octet(v.genre);
  return e;
}

std::string record(const std::string& version, const t_valeurs& v = {}) {
  const t_ecritureCharge e = entete(version, v);
  std::ostringstream o(std::ios::binary);
  e.envoyer(o);
  // The curve gets the same tag as the head because it writes its part according to the version
  // too.
  cubique().ecrire_sur_stream(o, tag(version));
  return o.str();
}

// The legacy record: the same head, the cubic's six values, then PoTav,
// PoTar and the mode after "11102004".
std::string recordAncien(const std::string& version, const t_valeurs& v = {}) {
  t_ecritureCharge e = entete(version, v);
  const t_courbe_cubik c = cubique();
  for (const float x : {c.GetVa(), c.GetPo(), c.GetC1(), c.GetC2(), c.GetTav(), c.GetTar()}) e.reel(x);
  if (dateVersionAnterieure(kDatePoTavPoTarMode, version)) {
    e.reel(c.GetPoTav());
    e.reel(c.GetPoTar());
    e.entier(c.Mode());
  }
  return e.octets();
}

using t_lecteur = t_lectureCourbe<t_Profil> (*)(std::istream&, const t_vect3&, const t_vect3&, const t_chaine8&);

struct t_forme {
  const char* nom;
  std::string (*ecrire)(const std::string&, const t_valeurs&);
  // Both readers share this signature, which lets one loop drive the two layouts.
  t_lecteur lire;
};
const t_forme kFormes[] = {{"stream", record, &t_Profil::loadfromStream_pse},
                           {"legacy", recordAncien, &t_Profil::loadfromFile_pse}};

using courbetest::FluxSansRetour;

// ---------------------------------------------------------------------------
// Records

TEST(t_Profil, RecordsReadRightOnEitherSideOfEveryGate) {
  const t_valeurs v;
  const struct {
    const char* version;
    bool hauteurCh, inclinaison;
  } cas[] = {
      {"020598", false, false},   {"030598", false, false},   {"11102004", true, false},
      {"12102004", true, false},  {"19012003", false, false}, {"20012003", true, false},
      {"24012011", true, false},  {"25012011", true, true},   {"01012024", true, true},
  };
  for (const t_forme& forme : kFormes) {
    for (const auto& k : cas) {
      const std::string quoi = std::string(forme.nom) + " " + k.version;
      // Another record follows: the reader stops at its own end.
      const std::string octets = forme.ecrire(k.version, v);
      std::istringstream in(octets + "\x7f\x7f", std::ios::binary);
      const auto r = forme.lire(in, kP1, kP2, tag(k.version));
      ASSERT_TRUE(r) << quoi << ": " << r.erreur;
      // The position also covers the curve kind byte, which leaves no value to compare: one byte
      // too many or too few shifts the end.
      EXPECT_EQ(in.tellg(), static_cast<std::streamoff>(octets.size())) << quoi;
      const t_Profil& p = *r.courbe;
      EXPECT_EQ(p.hauteurGu(), v.hauteurGu) << quoi;
      // Without its own field, hauteurCh takes the value of hauteurGu, here 2.5 instead of 2.75,
      // and the inclination is 0.
      EXPECT_EQ(p.hauteurCh(), k.hauteurCh ? v.hauteurCh : v.hauteurGu) << quoi;
      EXPECT_EQ(p.inclinaison(), k.inclinaison ? v.inclinaison : 0.0f) << quoi;
      EXPECT_EQ(p.posVa(), 0.0f) << quoi;
      EXPECT_EQ(p.posC1(), 0.0f) << quoi;
      EXPECT_EQ(p.posC2(), 0.0f) << quoi;
      EXPECT_EQ(p.Point1(), kP1) << quoi;
      EXPECT_EQ(p.Point2(), kP2) << quoi;
      const t_courbe_cubik c = cubique();
      EXPECT_EQ(p.GetVa(), c.GetVa()) << quoi;
      EXPECT_EQ(p.GetTar(), c.GetTar()) << quoi;
      // PoTav, PoTar and the mode exist only after "11102004".
      const bool positions = dateVersionAnterieure(kDatePoTavPoTarMode, k.version);
      EXPECT_EQ(p.GetPoTav(), positions ? c.GetPoTav() : 1.0f) << quoi;
      EXPECT_EQ(p.Mode(), positions ? c.Mode() : 0) << quoi;
    }
  }
}

TEST(t_Profil, TheCurveKindByteIsReadAndNotUsed) {
  // A record naming another kind still gives a cubic section.
  t_valeurs v;
  // The other records carry 3 here.
  v.genre = 0;
  for (const t_forme& forme : kFormes) {
    std::istringstream in(forme.ecrire("01012024", v), std::ios::binary);
    const auto r = forme.lire(in, kP1, kP2, tag("01012024"));
    ASSERT_TRUE(r) << forme.nom;
    EXPECT_EQ(r.courbe->Gettype_courbe(), t_type_courbe::cubik) << forme.nom;
  }
}

TEST(t_Profil, RecordCutShortIsRefusedAndPutBack) {
  for (const t_forme& forme : kFormes) {
    for (const char* version : {"01012024", "12102004", "010198"}) {
      const std::string octets = forme.ecrire(version, {});
      for (std::size_t n = 0; n < octets.size(); ++n) {
        const std::string quoi = std::string(forme.nom) + " " + version + " cut at " + std::to_string(n);
        const std::string court = octets.substr(0, n);
        std::istringstream in(court, std::ios::binary);
        const auto r = forme.lire(in, kP1, kP2, tag(version));
        EXPECT_FALSE(r) << quoi;
        EXPECT_FALSE(r.erreur.empty()) << quoi;
        // tellg gives -1 on a failed stream, so 0 shows both that the position was restored and
        // that the error state was cleared.
        EXPECT_EQ(in.tellg(), 0) << quoi;
        FluxSansRetour tampon(court);
        std::istream sansRetour(&tampon);
        // Over this buffer just the refusal is checked, not the position.
        EXPECT_FALSE(forme.lire(sansRetour, kP1, kP2, tag(version))) << "unseekable " << quoi;
      }
    }
  }
  // The message names the field that is missing.
  std::istringstream in(record("01012024").substr(0, 6), std::ios::binary);
  const auto r = t_Profil::loadfromStream_pse(in, kP1, kP2, tag("01012024"));
  EXPECT_NE(r.erreur.find("hauteurCh"), std::string::npos) << r.erreur;
}

TEST(t_Profil, BadValuesAndTagsAreRefused) {
  for (const t_forme& forme : kFormes) {
    std::string octets = forme.ecrire("01012024", {});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Offset 4 is hauteurCh in both layouts, since they share the head and this tag is late enough
    // to include the field.
    std::memcpy(octets.data() + 4, &nan, 4);
    std::istringstream in(octets, std::ios::binary);
    EXPECT_FALSE(forme.lire(in, kP1, kP2, tag("01012024"))) << forme.nom << " NaN height";
    std::istringstream in2(forme.ecrire("01012024", {}), std::ios::binary);
    // The second character is the letter O, not a zero.
    EXPECT_FALSE(forme.lire(in2, kP1, kP2, tag("1O012024"))) << forme.nom << " tag not a date";
    std::istringstream in3(forme.ecrire("01012024", {}), std::ios::binary);
    // A corner that is not finite comes from the caller, not from the record: it throws instead of
    // returning an error, and before any byte is consumed.
    EXPECT_THROW(forme.lire(in3, {nan, 0, 0}, kP2, tag("01012024")), std::invalid_argument) << forme.nom;
    EXPECT_EQ(in3.tellg(), 0) << forme.nom;
  }
}

// ---------------------------------------------------------------------------
// Section values and plan views

TEST(t_Profil, PlanViewsRunAcrossTheChordSeenFromAbove) {
  t_Profil p(kP1, kP2, {0, 0, 1});
  p.set_VaPoC1C2TavTarPotavPotar(0.125f, 0.5f, 0.75f, 0.75f, 1.2f, 1.2f, 1, 1);
  const t_polygone_2d& plan = p.Polygone_vuePlanNonEclate();
  // A precision of n means n intervals, hence n + 1 points.
  ASSERT_EQ(plan.Count(), p.precision() + 1);
  EXPECT_NEAR(plan[0].x, 0, 1e-6f);
  EXPECT_NEAR(plan[0].y, 0, 1e-6f);
  EXPECT_NEAR(plan.dernier().x, 4, 1e-6f);
  EXPECT_NEAR(plan.dernier().y, 0, 1e-6f);
  // The chord (4, 0) turned by -90 degrees is (0, -4): a positive depth lies
  // on the -y side, in chord lengths.
  const t_vect2 milieu = plan[p.precision() / 2];
  EXPECT_NEAR(milieu.x, 2, 1e-5f);
  EXPECT_NEAR(milieu.y, -4 * p.Creux_a(0.5f), 1e-5f);
  EXPECT_LT(milieu.y, 0);

  // Exploded: each end moves across the chord by its own height, along the
  // unit -90 degree turn (0, -1).
  const t_liste_vect2& eclate = p.Polygone_vuePlan();
  ASSERT_EQ(eclate.Count(), p.precision() + 1);
  EXPECT_NEAR(eclate[0].x, 0, 1e-6f);
  EXPECT_NEAR(eclate[0].y, -1, 1e-6f);
  EXPECT_NEAR(eclate.dernier().x, 4, 1e-5f);
  EXPECT_NEAR(eclate.dernier().y, -3, 1e-5f);
  // The chord F1 -> F2 is (4, -2), turned -90 degrees (-2, -4).
  const t_vect2 m = eclate[p.precision() / 2];
  // The moved ends are (0, -1) and (4, -3), with their middle at (2, -2); the depth then adds its
  // multiple of (-2, -4).
  EXPECT_NEAR(m.x, 2 - 2 * p.Creux_a(0.5f), 1e-5f);
  EXPECT_NEAR(m.y, -2 - 4 * p.Creux_a(0.5f), 1e-5f);

  // Heights leave the views as they are; a change of the curve rebuilds them.
  p.SethauteurGu(7);
  p.Setinclinaison(0.3f);
  // The value in milieu is a copy of the point, so it stays comparable after the views are
  // rebuilt.
  EXPECT_EQ(p.Polygone_vuePlanNonEclate()[p.precision() / 2], milieu);
  p.set_VaPoC1C2TavTarPotavPotar(0.25f, 0.5f, 0.75f, 0.75f, 1.2f, 1.2f, 1, 1);
  EXPECT_NEAR(p.Polygone_vuePlanNonEclate()[p.precision() / 2].y, -4 * p.Creux_a(0.5f), 1e-5f);
  EXPECT_LT(p.Polygone_vuePlanNonEclate()[p.precision() / 2].y, milieu.y);
  p.Setprecision(10);
  EXPECT_EQ(p.Polygone_vuePlan().Count(), 11);
  EXPECT_EQ(p.Polygone_vuePlanNonEclate().Count(), 11);
}

TEST(t_Profil, CopyKeepsTheSectionValuesAndTheCurveCopyDoesNot) {
  t_Profil p(kP1, kP2, {0, 0, 1});
  p.set_VaPoC1C2TavTarPotavPotar(0.125f, 0.375f, 0.75f, 0.5f, 0.75f, 1.5f, 1.25f, 0.875f);
  p.SethauteurGu(1);
  p.SethauteurCh(2);
  p.Setinclinaison(3);
  p.SetposVa(4);
  p.SetposC1(5);
  p.SetposC2(6);
  const t_Profil c(p);
  EXPECT_EQ((std::vector<float>{c.hauteurGu(), c.hauteurCh(), c.inclinaison(), c.posVa(), c.posC1(), c.posC2()}),
            (std::vector<float>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(c.GetPoTar(), 0.875f);
  EXPECT_EQ(c.Polygone_vuePlanNonEclate()[20], p.Polygone_vuePlanNonEclate()[20]);
  // get_copy gives the bare curve: same shape, but no longer a section, so the heights and
  // positions are lost. The copy constructor is the way to duplicate a section.
  const auto courbe = p.get_copy();
  EXPECT_EQ(dynamic_cast<const t_Profil*>(courbe.get()), nullptr);
  EXPECT_EQ(courbe->Creux_a(0.3f), p.Creux_a(0.3f));
}

// ---------------------------------------------------------------------------
// Section list

// A section that counts its invalidations.
class ProfilEspion : public t_Profil {
 public:
  // The counter must be set before the body runs, because a setter called there may reach the
  // override, which dereferences it.
  ProfilEspion(float p_hauteurGu, int* p_compte) : t_Profil(kP1, kP2, {0, 0, 1}), compte(p_compte) {
    SethauteurGu(p_hauteurGu);
  }
  void invalider_courbe() override {
    ++*compte;
    t_Profil::invalider_courbe();
  }
  // Belongs to the test and has to outlive the sections that point to it.
  int* compte;
};

std::unique_ptr<t_Profil> section(float p_hauteurGu) {
  auto p = std::make_unique<t_Profil>(kP1, kP2, t_vect3{0, 0, 1});
  p->SethauteurGu(p_hauteurGu);
  return p;
}

std::vector<float> hauteurs(const t_Sections& s) {
  std::vector<float> r;
  for (int i = 0; i < s.Count(); ++i) r.push_back(s.GetProfil(i).hauteurGu());
  return r;
}

TEST(t_Sections, InsertRemoveAndFindByHeight) {
  t_Sections s;
  s.Ajouter(0, section(2));
  s.Ajouter(1, section(4));       // at Count: appended
  s.Ajouter(0, section(1));       // in front
  s.Ajouter(2, section(2.000005f));  // 5e-6 above the section at 2: found as it
  EXPECT_EQ(hauteurs(s), (std::vector<float>{1, 2, 2.000005f, 4}));
  // Valid places run from 0 to Count, which is 4 here.
  EXPECT_THROW(s.Ajouter(5, section(9)), std::out_of_range);
  EXPECT_THROW(s.Ajouter(-1, section(9)), std::out_of_range);
  EXPECT_THROW(s.Ajouter(0, nullptr), std::invalid_argument);
  EXPECT_THROW((void)s.GetProfil(4), std::out_of_range);

  const struct {
    float h;
    int indice;
  } cas[] = {{2, 1}, {2.000005f, 1}, {1.99999f, -1}, {4, 3}, {1.000009f, 0}, {3, -1}};
  // The tolerance is just under 1e-5: 1.000009 still finds the section at 1, while 1.99999 finds
  // nothing. Of several sections within it the lowest index wins, so 2.000005 gives 1 although the
  // section at index 2 matches exactly.
  for (const auto& k : cas) EXPECT_EQ(s.IndiceSection(k.h), k.indice) << k.h;

  // Unlike Ajouter, Supprimer ignores an index outside the list.
  s.Supprimer(4);
  s.Supprimer(-1);
  EXPECT_EQ(s.Count(), 4);
  s.Supprimer(1);
  EXPECT_EQ(hauteurs(s), (std::vector<float>{1, 2.000005f, 4}));
  // With the section at 2 gone, its close neighbour has moved to index 1 and now answers for that
  // height.
  EXPECT_EQ(s.IndiceSection(2), 1);
}

TEST(t_Sections, CopyIsDeepAndInvalidationReachesEverySection) {
  int compte = 0;
  t_Sections s;
  s.Ajouter(0, std::make_unique<ProfilEspion>(1, &compte));
  s.Ajouter(1, std::make_unique<ProfilEspion>(2, &compte));
  s.GetProfil(1).SetposC1(0.5f);
  // Building and editing the sections may already have counted; from here on just the list's own
  // call does.
  compte = 0;
  s.invalider_sections();
  EXPECT_EQ(compte, 2);

  const t_Sections c(s);
  ASSERT_EQ(c.Count(), 2);
  // Different addresses show that the copy owns its sections; the height changed below then
  // confirms that nothing is shared.
  EXPECT_NE(&c.GetProfil(0), &s.GetProfil(0));
  EXPECT_EQ(hauteurs(c), hauteurs(s));
  EXPECT_EQ(c.GetProfil(1).posC1(), 0.5f);
  s.GetProfil(0).SethauteurGu(9);
  EXPECT_EQ(c.GetProfil(0).hauteurGu(), 1);
}

}  // namespace
