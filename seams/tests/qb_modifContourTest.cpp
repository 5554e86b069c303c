/*
 * Checks the outline modification class and its list: creation for each curve kind, the record
 * written to and read from a stream, invalidation by the setters, ownership of the curve and
 * independence of copies. Most stream tests pass through ecrire and lire under one shared date
 * tag, since the tag decides which fields a record holds. CourbeEspion stands in for a real curve
 * where a test must count invalidations and destructions.
 */
#include "seams/outline/qb_modifContour.h"

#include "geometry/curves/kv_CourbeParabole.h"
#include "surface/blocks/kv_fourreauFlux.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Modes of the zone tree's t_mode_modif_contour.
constexpr int kEntreLattes = 0;
// A new object is in mode 0, so the tests store this mode to tell a value that was read from one
// left at its default.
constexpr int kEntreCouturesZone = 1;

t_chaine8 tag(const std::string& t) { return t_chaine8::depuis(t); }

const std::string kActuelle = "01012024";
int kParent = 0;

// A parabolic curve that counts its invalidations and its destruction.
class CourbeEspion : public t_courbe_parabolik {
 public:
  // The counters are held by reference and written from the destructor, so they must outlive every
  // spy.
  CourbeEspion(int& p_invalidations, int& p_detruites)
      : t_courbe_parabolik({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), f_invalidations(p_invalidations),
        f_detruites(p_detruites) {}
  ~CourbeEspion() override { ++f_detruites; }
  void invalider_courbe() override {
    ++f_invalidations;
    t_courbe_parabolik::invalider_courbe();
  }

 private:
  int& f_invalidations;
  int& f_detruites;
};

std::string ecrire(const t_modifContour& m, const std::string& t = kActuelle) {
  std::ostringstream o(std::ios::binary);
  m.ecrire_sur_stream(o, tag(t));
  return o.str();
}

std::unique_ptr<t_modifContour> lire(const std::string& octets, const std::string& t = kActuelle) {
  std::istringstream in(octets);
  auto m = t_modifContour::loadfromStream(&kParent, in, tag(t));
  // The reader must take exactly one record. tellg gives -1 on a failed stream, so reading past
  // the end shows here too.
  EXPECT_EQ(in.tellg(), static_cast<std::streamoff>(octets.size()));
  return m;
}

TEST(t_modifContour, CreatesEachCurveKindInactiveBetweenBattens) {
  // Each pair is the kind asked for and the kind obtained; asking for a polyline yields a
  // parabolic curve.
  const std::pair<t_type_courbe, t_type_courbe> cas[] = {
      {t_type_courbe::parabolik, t_type_courbe::parabolik}, {t_type_courbe::cubik, t_type_courbe::cubik},
      {t_type_courbe::bezier, t_type_courbe::bezier},       {t_type_courbe::spolaire, t_type_courbe::spolaire},
      {t_type_courbe::polyline, t_type_courbe::parabolik},
  };
  for (const auto& [demande, obtenu] : cas) {
    const t_modifContour m(&kParent, demande);
    EXPECT_EQ(m.courbe().Gettype_courbe(), obtenu);
    EXPECT_EQ(m.courbe().Point1(), (t_vect3{0, 0, 0}));
    EXPECT_EQ(m.courbe().Point2(), (t_vect3{1, 0, 0}));
    EXPECT_EQ(m.courbe().vectdir(), (t_vect3{0, 1, 0}));
    EXPECT_FALSE(m.Active());
    EXPECT_EQ(m.ModeModifContour(), kEntreLattes);
    EXPECT_EQ(m.Parent(), &kParent);
  }
}

TEST(t_modifContour, RoundTripsEveryCurveKind) {
  for (auto type : {t_type_courbe::parabolik, t_type_courbe::cubik, t_type_courbe::bezier, t_type_courbe::spolaire}) {
    SCOPED_TRACE(static_cast<int>(type));
    // Written with no parent: the one found after reading can then only come from the call to
    // loadfromStream.
    t_modifContour m(nullptr, type);
    m.courbe().Depl_PointControle_adim(1, {0.4f, 0.08f});
    m.SetActive(true);
    m.SetModeModifContour(kEntreCouturesZone);
    const std::string octets = ecrire(m);
    const auto lu = lire(octets);
    EXPECT_EQ(lu->Parent(), &kParent);
    EXPECT_TRUE(lu->Active());
    EXPECT_EQ(lu->ModeModifContour(), kEntreCouturesZone);
    EXPECT_EQ(lu->courbe().Gettype_courbe(), type);
    // Curves are compared by their depth at three abscissas, and the rewritten bytes below cover
    // the rest of the record.
    for (float t : {0.25f, 0.5f, 0.75f}) EXPECT_FLOAT_EQ(lu->courbe().Creux_a(t), m.courbe().Creux_a(t));
    EXPECT_EQ(ecrire(*lu), octets);
  }
}

TEST(t_modifContour, OldRecordsReadActiveBetweenBattens) {
  // A record of 22062003: the kind and the curve's payload only.
  const t_courbe_parabolik courbe({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  std::ostringstream charge(std::ios::binary);
  courbe.ecrire_sur_stream(charge, tag("22062003"));
  std::string octets;
  // The bytes are put together by hand, so the expected layout does not depend on the writer of
  // t_modifContour.
  fourreau_flux::ecrireEntier(octets, 0);
  octets += charge.str();
  const auto m = lire(octets, "22062003");
  EXPECT_TRUE(m->Active());
  EXPECT_EQ(m->ModeModifContour(), kEntreLattes);

  // From the day after, the mode and flag are read: inactive in mode 1.
  t_modifContour inactive(nullptr, t_type_courbe::parabolik);
  // The flag is left at false, which differs from the true given to older records, so reading
  // false proves that it was stored.
  inactive.SetModeModifContour(kEntreCouturesZone);
  const auto lu = lire(ecrire(inactive, "24062003"), "24062003");
  EXPECT_FALSE(lu->Active());
  EXPECT_EQ(lu->ModeModifContour(), kEntreCouturesZone);
  // A tag whose reader would not read them cannot be written.
  std::ostringstream o;
  EXPECT_THROW(inactive.ecrire_sur_stream(o, tag("23062003")), ErreurModifContour);
  // The refusal has to come before the first byte, or a partial record would stay in the stream.
  EXPECT_TRUE(o.str().empty());
}

TEST(t_modifContour, BadOrCutRecordsAreRefusedAndTheStreamPutBack) {
  const std::string bon = ecrire(t_modifContour(nullptr, t_type_courbe::bezier));
  for (std::int32_t genre : {4, 9, -1, 0x7F}) {
    SCOPED_TRACE(genre);
    std::string octets = bon;
    std::string entier;
    fourreau_flux::ecrireEntier(entier, genre);
    // The kind fills the first four bytes of the record; the remainder stays valid, so only the
    // kind can cause the refusal.
    octets.replace(0, 4, entier);
    std::istringstream in(octets);
    try {
      (void)t_modifContour::loadfromStream(nullptr, in, tag(kActuelle));
      ADD_FAILURE() << "kind " << genre << " read";
    } catch (const ErreurModifContour& e) {
      EXPECT_NE(std::string(e.what()).find("curve kind"), std::string::npos) << e.what();
    }
    // Position 0 also proves that the stream is usable again, as tellg would give -1 in a failed
    // state.
    EXPECT_EQ(in.tellg(), 0);
  }
  // Only the low byte of the kind counts.
  std::string haut = bon;
  haut[1] = 1;
  EXPECT_EQ(lire(haut)->courbe().Gettype_courbe(), t_type_courbe::bezier);

  // Tries every proper prefix, from no byte up to one byte short of the full record.
  for (std::size_t n = 0; n < bon.size(); ++n) {
    std::istringstream in(bon.substr(0, n));
    EXPECT_THROW((void)t_modifContour::loadfromStream(nullptr, in, tag(kActuelle)), ErreurModifContour) << n;
    EXPECT_EQ(in.tellg(), 0) << n;
  }
  std::istringstream pasDate(bon);
  EXPECT_THROW((void)t_modifContour::loadfromStream(nullptr, pasDate, tag("x")), ErreurModifContour);
}

TEST(t_modifContour, SettersInvalidateAndTheCurveIsOwned) {
  // Declared outside the block so that destructions at its end can still be counted.
  int invalidations = 0, detruites = 0;
  {
    t_modifContour m(nullptr, t_type_courbe::parabolik);
    m.Setcourbe(std::make_unique<CourbeEspion>(invalidations, detruites));
    m.SetActive(false);  // the value held: still invalidated
    EXPECT_EQ(invalidations, 1);
    m.SetModeModifContour(kEntreLattes);
    EXPECT_EQ(invalidations, 2);
    m.Setcourbe(std::make_unique<CourbeEspion>(invalidations, detruites));
    EXPECT_EQ(detruites, 1) << "the curve replaced is freed";
    // A refused null must leave the held curve in place, which the next line checks by using it.
    EXPECT_THROW(m.Setcourbe(nullptr), std::invalid_argument);
    EXPECT_EQ(m.courbe().Gettype_courbe(), t_type_courbe::parabolik);
  }
  // One for the curve replaced and one for the curve freed with its owner: nothing leaked or freed
  // twice.
  EXPECT_EQ(detruites, 2);
}

TEST(t_modifContour, CopiesHaveTheirOwnCurve) {
  t_modifContour m(&kParent, t_type_courbe::parabolik);
  m.SetActive(true);
  m.SetModeModifContour(kEntreCouturesZone);
  const float avant = m.courbe().Creux_a(0.5f);
  const auto copie = m.get_copie();
  EXPECT_EQ(copie->Parent(), &kParent);
  EXPECT_TRUE(copie->Active());
  EXPECT_EQ(copie->ModeModifContour(), kEntreCouturesZone);
  copie->courbe().Depl_PointControle_adim(1, {0.5f, 0.2f});
  EXPECT_NE(copie->courbe().Creux_a(0.5f), avant);
  EXPECT_FLOAT_EQ(m.courbe().Creux_a(0.5f), avant);
}

TEST(t_liste_modifContour, OwnsCopiesAndRemoves) {
  t_liste_modifContour l;
  // The modes 0 to 3 serve as labels that identify each element after insertions and removals.
  for (int i = 0; i < 4; ++i) {
    auto m = std::make_unique<t_modifContour>(nullptr, t_type_courbe::parabolik);
    m->SetModeModifContour(i);
    l.ajouter(std::move(m));
  }
  EXPECT_THROW(l.ajouter(nullptr), std::invalid_argument);
  auto premiere = std::make_unique<t_modifContour>(nullptr, t_type_courbe::cubik);
  l.inserer(0, std::move(premiere));
  // A position beyond the end appends: with five elements held, 9 becomes index 5. A negative
  // position throws instead.
  l.inserer(9, std::make_unique<t_modifContour>(nullptr, t_type_courbe::bezier));
  ASSERT_EQ(l.Count(), 6);
  EXPECT_EQ(l.GetModifContour(0).courbe().Gettype_courbe(), t_type_courbe::cubik);
  EXPECT_EQ(l.GetModifContour(5).courbe().Gettype_courbe(), t_type_courbe::bezier);
  EXPECT_THROW(l.inserer(-1, std::make_unique<t_modifContour>(nullptr, t_type_courbe::bezier)), std::out_of_range);
  // The last goes first so that index 5 is still valid; modes 0, 1, 2, 3 remain.
  l.supprimer(5);
  l.supprimer(0);
  const t_liste_modifContour copie(l);
  // Removes mode 1 and leaves 0, 2, 3, so index 1 then holds mode 2 while the copy keeps all four.
  l.supprimer(1);
  ASSERT_EQ(l.Count(), 3);
  EXPECT_EQ(l.GetModifContour(1).ModeModifContour(), 2);
  EXPECT_THROW(l.GetModifContour(3), std::out_of_range);
  EXPECT_THROW(l.supprimer(-1), std::out_of_range);
  l.invalider();
  l.vider();
  EXPECT_EQ(l.Count(), 0);
  ASSERT_EQ(copie.Count(), 4);
  EXPECT_EQ(copie.GetModifContour(1).ModeModifContour(), 1);
}

}  // namespace
