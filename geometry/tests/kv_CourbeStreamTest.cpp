/*
 * Checks the binary form of four curve kinds: parabolic, cubic, Bezier and polar spline.
 * ecrire_sur_stream chooses the fields by a date tag, and loadfromStream_pse needs the same tag to
 * read them back. The end points are not in the payload but handed to the reader, which rebuilds
 * vectdir from the chord. A read gives either a curve or an error text with a byte position, and a
 * refused payload leaves a seekable stream where it started. Round trips compare sizes as well as
 * values, and stored files pin the bytes themselves.
 */
#include "geometry/curves/kv_CourbeStream.h"

#include "geometry/text/TextTools.h"
#include "geometry/curves/kv_CourbeBezier.h"
#include "geometry/curves/kv_CourbeCubik.h"
#include "geometry/curves/kv_CourbeParabole.h"
#include "geometry/curves/kv_CourbePolaire.h"
#include "geometry/tests/CourbeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The chord kP1 to kP2 is (4, 2, 0), whose plan perpendicular is (-2, 4, 0). That is the vectdir
// expected after a read, whatever the written curve had.
const t_vect3 kP1{1, 2, 3};
const t_vect3 kP2{5, 4, 3};
const t_chaine8 kActuelle = t_chaine8::depuis("01012024");

t_chaine8 tag(const std::string& s) { return t_chaine8::depuis(s); }

std::string ecrire(const t_courbe& c, const t_chaine8& version) {
  std::ostringstream o(std::ios::binary);
  c.ecrire_sur_stream(o, version);
  return o.str();
}

// A missing file is reported as a failure but does not stop the test; the comparison then runs on
// an empty string.
std::string fixture(const std::string& nom) {
  std::ifstream f(std::filesystem::path(SAIL_TEST_DATA_DIR) / nom, std::ios::binary);
  EXPECT_TRUE(f) << nom;
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

template <class Courbe>
t_lectureCourbe<Courbe> lire(const std::string& octets, const t_chaine8& version) {
  std::istringstream in(octets, std::ios::binary);
  auto r = Courbe::loadfromStream_pse(in, kP1, kP2, version);
  // After a successful read nothing may be left over, or a payload that follows in the same stream
  // would be read from the wrong place.
  if (r) {
    EXPECT_EQ(in.peek(), std::char_traits<char>::eof()) << "the payload was not read whole";
  }
  return r;
}

using courbetest::FluxSansRetour;

t_pole pole(float a, float b, float c, float d, float e, float f) { return t_pole{{a, b, c, d, e, f}}; }

t_courbe_parabolik parabole() {
  t_courbe_parabolik c(kP1, kP2, {0, 0, 5});  // a vectdir that streams do not keep
  c.set_vapo(0.125f, 0.375f);
  c.SetCourbeParametree(true);
  return c;
}

t_courbe_cubik cubique() {
  t_courbe_cubik c(kP1, kP2, {0, 0, 5});
  // The tangents are 0.75 and 1.5 because older formats store them times 4/3: the results are
  // exactly 1 and 2, so EXPECT_EQ can be used on them.
  c.set_VaPoC1C2TavTarPotavPotar(0.125f, 0.375f, 0.75f, 0.5f, 0.75f, 1.5f, 1.25f, 0.875f);
  // Mode 2 is the mode whose tangents are rescaled for older tags.
  c.SetMode(2);
  c.SetCourbeParametree(true);
  return c;
}

t_courbe_bezier bezier() {
  t_courbe_bezier c(kP1, kP2, {0, 0, 5});
  c.SetListePoles({pole(0, 0, 0, 0, 0.25f, 0.125f), pole(0.375f, 0.25f, 0.5f, 0.25f, 0.625f, 0.25f),
                   pole(0.75f, 0.125f, 1, 0, 1, 0)});
  c.SetCourbeParametree(true);
  return c;
}

t_courbe_spolaire polaire() {
  t_courbe_spolaire c(kP1, kP2, {0, 0, 5});
  c.SetListePoles({pole(0, 0, 0, 0, 0, 0), pole(0.25f, 0.125f, 0.25f, 0.125f, 0.25f, 0.125f),
                   pole(0.5f, 0.25f, 0.625f, 0.1875f, 0.75f, 0.125f), pole(1, 0, 1, 0, 1, 0)});
  // Streams do not keep Rho. It is set here so that the round trip can show it coming back as 0.
  c.SetRho(0.3f);
  c.SetCourbeParametree(true);
  return c;
}

// Tags on both sides of every gate, and two older than them all.
const char* const kTags[] = {"01012024", "11022011", "10022011", "03092009", "01102009", "02092009", "12102004",
                             "11102004", "15042003", "14042003", "030598", "020598", "010198", ""};

// A field is present when its gate date comes before the tag. The same answer predicts both the
// size written and the values read.
bool present(std::string_view date, const char* t) { return dateVersionAnterieure(date, t); }

}  // namespace

TEST(CourbeStream, ParabolicRoundTripForEveryTag) {
  const t_courbe_parabolik c = parabole();
  for (const char* t : kTags) {
    const bool cp = present(kDateCourbeParametree, t);
    const std::string octets = ecrire(c, tag(t));
    // Two Singles of 4 bytes, then one byte for CourbeParametree when the tag has it.
    EXPECT_EQ(octets.size(), cp ? 9u : 8u) << t;
    const auto r = lire<t_courbe_parabolik>(octets, tag(t));
    ASSERT_TRUE(r) << t << ": " << r.erreur;
    EXPECT_EQ(r.courbe->GetVa(), 0.125f) << t;
    EXPECT_EQ(r.courbe->GetPo(), 0.375f) << t;
    // The curve written has the flag set, so with a tag that lacks the field it is lost and reads
    // as false.
    EXPECT_EQ(r.courbe->CourbeParametree(), cp) << t;
    EXPECT_EQ(r.courbe->Point1(), kP1);
    EXPECT_EQ(r.courbe->Point2(), kP2);
    EXPECT_EQ(r.courbe->vectdir(), (t_vect3{-2, 4, 0})) << t;  // rebuilt from the chord
  }
}

TEST(CourbeStream, CubicRoundTripForEveryTag) {
  const t_courbe_cubik c = cubique();
  for (const char* t : kTags) {
    const bool champs = present(kDatePoTavPoTarMode, t);
    const bool quatreTiers = !present(kDateTangentesMode2, t);
    const bool cp = present(kDateCourbeParametree, t);
    const std::string octets = ecrire(c, tag(t));
    // Six Singles make 24 bytes. PoTav, PoTar and the mode add 4 bytes each, and CourbeParametree
    // one.
    EXPECT_EQ(octets.size(), 24u + (champs ? 12u : 0u) + (cp ? 1u : 0u)) << t;
    float stocke = 0;
    // Byte 16 is the fifth Single, the first tangent, after the depth, the position, C1 and C2.
    std::memcpy(&stocke, octets.data() + 16, 4);
    EXPECT_EQ(stocke, quatreTiers ? 1.0f : 0.75f) << t;
    const auto r = lire<t_courbe_cubik>(octets, tag(t));
    ASSERT_TRUE(r) << t << ": " << r.erreur;
    const t_courbe_cubik& l = *r.courbe;
    EXPECT_EQ(l.GetVa(), 0.125f);
    EXPECT_EQ(l.GetPo(), 0.375f);
    EXPECT_EQ(l.GetC1(), 0.75f);
    EXPECT_EQ(l.GetC2(), 0.5f);
    // With the mode in the stream the reader knows that the tangents were scaled and brings 1.0
    // back to 0.75. Without it there is nothing to tell, so 0.75 stays 1.0 and 1.5 stays 2.0.
    if (champs) {
      EXPECT_EQ(l.Mode(), 2) << t;
      EXPECT_EQ(l.GetTav(), 0.75f) << t;
      EXPECT_EQ(l.GetTar(), 1.5f) << t;
      EXPECT_EQ(l.GetPoTav(), 1.25f) << t;
      EXPECT_EQ(l.GetPoTar(), 0.875f) << t;
    } else {
      // Formats without the mode: read as mode 0, the tangents as stored.
      EXPECT_EQ(l.Mode(), 0) << t;
      EXPECT_EQ(l.GetTav(), 1.0f) << t;
      EXPECT_EQ(l.GetTar(), 2.0f) << t;
      EXPECT_EQ(l.GetPoTav(), 1.0f) << t;
      EXPECT_EQ(l.GetPoTar(), 1.0f) << t;
    }
    EXPECT_EQ(l.CourbeParametree(), cp) << t;
    EXPECT_EQ(l.vectdir(), (t_vect3{-2, 4, 0}));
  }
}

TEST(CourbeStream, CubicTangentsOutsideModeTwoAreStoredAsTheyAre) {
  t_courbe_cubik c = cubique();
  c.SetMode(3);
  const std::string octets = ecrire(c, tag("10022011"));
  float stocke = 0;
  std::memcpy(&stocke, octets.data() + 16, 4);
  // In mode 3 the tangent is neither scaled on writing nor divided on reading: 0.75 is stored and
  // 0.75 comes back.
  EXPECT_EQ(stocke, 0.75f);
  const auto r = lire<t_courbe_cubik>(octets, tag("10022011"));
  ASSERT_TRUE(r) << r.erreur;
  EXPECT_EQ(r.courbe->GetTav(), 0.75f);
  EXPECT_EQ(r.courbe->Mode(), 3);
}

TEST(CourbeStream, BezierRoundTripForEveryTag) {
  for (const bool polyline : {false, true}) {
    t_courbe_bezier c = bezier();
    c.SetIsPolyline(polyline);
    for (const char* t : kTags) {
      const bool poly = present(kDateIsPolyline, t);
      const bool cp = present(kDateCourbeParametree, t);
      const std::string octets = ecrire(c, tag(t));
      // A 4-byte count, three poles of six Singles (3 * 24 = 72), then one byte for each Boolean
      // that the tag has.
      EXPECT_EQ(octets.size(), 4u + 72u + (poly ? 1u : 0u) + (cp ? 1u : 0u)) << t;
      const auto r = lire<t_courbe_bezier>(octets, tag(t));
      ASSERT_TRUE(r) << t << ": " << r.erreur;
      EXPECT_EQ(r.courbe->ListePoles(), c.ListePoles()) << t;
      EXPECT_EQ(r.courbe->ListeCourbes().size(), 2u);
      // Without its field the flag reads as false, even if the curve written was a polyline.
      EXPECT_EQ(r.courbe->GetIsPolyline(), poly && polyline) << t;
      EXPECT_EQ(r.courbe->CourbeParametree(), cp) << t;
      EXPECT_EQ(r.courbe->vectdir(), (t_vect3{-2, 4, 0}));
      // The depth must agree even where the polyline flag was lost, so Creux_a may not depend on
      // that flag.
      EXPECT_EQ(r.courbe->Creux_a(0.3f), c.Creux_a(0.3f)) << t;
    }
  }
}

TEST(CourbeStream, PolarSplineRoundTripForEveryTag) {
  const t_courbe_spolaire c = polaire();
  // A curve as the constructor leaves it, the reference for tags that hold no poles.
  const t_courbe_spolaire plate(kP1, kP2, {0, 0, 5});
  for (const char* t : kTags) {
    const bool poles = present(kDatePolesSpolaire, t);
    const bool cp = present(kDateCourbeParametree, t);
    const std::string octets = ecrire(c, tag(t));
    // Four poles take 4 + 4 * 24 = 100 bytes. With the oldest tags the payload is empty, and
    // reading nothing still has to succeed.
    EXPECT_EQ(octets.size(), (poles ? 4u + 96u : 0u) + (cp ? 1u : 0u)) << t;
    const auto r = lire<t_courbe_spolaire>(octets, tag(t));
    ASSERT_TRUE(r) << t << ": " << r.erreur;
    // Formats up to "020598" hold no poles: the flat curve of creation.
    EXPECT_EQ(r.courbe->ListePoles(), poles ? c.ListePoles() : plate.ListePoles()) << t;
    EXPECT_EQ(r.courbe->Rho(), 0.0f) << t;
    EXPECT_EQ(r.courbe->CourbeParametree(), cp) << t;
    EXPECT_EQ(r.courbe->Point1(), kP1);
    EXPECT_EQ(r.courbe->vectdir(), (t_vect3{-2, 4, 0}));
    if (!poles) {
      EXPECT_EQ(r.courbe->Creux_a(0.5f), 0.0f) << t;
    }
  }
}

TEST(CourbeStream, FixturesHoldTheLayout) {
  // A round trip would still pass if writer and reader changed in the same way. Comparing with
  // stored files catches such a change of layout.
  struct Cas {
    const char* fichier;
    const char* tag;
    std::string octets;
  };
  t_courbe_cubik cu = cubique();
  cu.SetCourbeParametree(false);
  t_courbe_bezier b = bezier();
  const Cas cas[] = {{"courbe_parabolik_03092009.bin", "03092009", ecrire(parabole(), tag("03092009"))},
                     {"courbe_cubik_mode2_10022011.bin", "10022011", ecrire(cu, tag("10022011"))},
                     {"courbe_bezier_3poles_01012024.bin", "01012024", ecrire(b, tag("01012024"))}};
  for (const Cas& k : cas) EXPECT_EQ(fixture(k.fichier), k.octets) << k.fichier;

  const auto p = lire<t_courbe_parabolik>(fixture(cas[0].fichier), tag(cas[0].tag));
  ASSERT_TRUE(p) << p.erreur;
  EXPECT_EQ(p.courbe->GetPo(), 0.375f);
  const auto c = lire<t_courbe_cubik>(fixture(cas[1].fichier), tag(cas[1].tag));
  ASSERT_TRUE(c) << c.erreur;
  EXPECT_EQ(c.courbe->GetTav(), 0.75f);
  EXPECT_EQ(c.courbe->GetTar(), 1.5f);
  EXPECT_EQ(c.courbe->Mode(), 2);
  const auto z = lire<t_courbe_bezier>(fixture(cas[2].fichier), tag(cas[2].tag));
  ASSERT_TRUE(z) << z.erreur;
  EXPECT_EQ(z.courbe->GetNbPointsControle(), 3);
  EXPECT_EQ(z.courbe->ListePoles()[1].P[4], 0.625f);
}

TEST(CourbeStream, PayloadsFollowOneAnother) {
  std::ostringstream o(std::ios::binary);
  parabole().ecrire_sur_stream(o, kActuelle);
  bezier().ecrire_sur_stream(o, kActuelle);
  cubique().ecrire_sur_stream(o, kActuelle);
  polaire().ecrire_sur_stream(o, tag("010598"));  // nothing to write
  polaire().ecrire_sur_stream(o, kActuelle);
  std::istringstream in(o.str(), std::ios::binary);
  // Nothing marks the border between payloads, so each reader has to stop at the last byte of its
  // own. The parabola takes 9 bytes, as tellg confirms.
  EXPECT_TRUE(t_courbe_parabolik::loadfromStream_pse(in, kP1, kP2, kActuelle));
  EXPECT_EQ(in.tellg(), 9);
  EXPECT_TRUE(t_courbe_bezier::loadfromStream_pse(in, kP1, kP2, kActuelle));
  const auto c = t_courbe_cubik::loadfromStream_pse(in, kP1, kP2, kActuelle);
  ASSERT_TRUE(c) << c.erreur;
  EXPECT_EQ(c.courbe->GetPoTar(), 0.875f);
  // This tag holds no poles, so the read consumes nothing and gives the flat curve of two poles.
  // The next read then finds the payload with four.
  EXPECT_EQ(t_courbe_spolaire::loadfromStream_pse(in, kP1, kP2, tag("010598")).courbe->GetNbPointsControle(), 2);
  EXPECT_EQ(t_courbe_spolaire::loadfromStream_pse(in, kP1, kP2, kActuelle).courbe->GetNbPointsControle(), 4);
  EXPECT_EQ(in.peek(), std::char_traits<char>::eof());
}

TEST(CourbeStream, TruncatedPayloadsAreRefused) {
  struct Cas {
    std::string octets;
    // Each kind returns its own result type; turning it into bool lets one loop serve all four.
    std::function<bool(std::istream&)> lire;
  };
  const Cas cas[] = {
      {ecrire(parabole(), kActuelle),
       [](std::istream& in) { return bool(t_courbe_parabolik::loadfromStream_pse(in, kP1, kP2, kActuelle)); }},
      {ecrire(cubique(), kActuelle),
       [](std::istream& in) { return bool(t_courbe_cubik::loadfromStream_pse(in, kP1, kP2, kActuelle)); }},
      {ecrire(bezier(), kActuelle),
       [](std::istream& in) { return bool(t_courbe_bezier::loadfromStream_pse(in, kP1, kP2, kActuelle)); }},
      {ecrire(polaire(), kActuelle),
       [](std::istream& in) { return bool(t_courbe_spolaire::loadfromStream_pse(in, kP1, kP2, kActuelle)); }},
  };
  for (const Cas& k : cas) {
    // Cuts the payload at every length short of the whole, so a missing last Boolean is refused as
    // well as a missing pole.
    for (std::size_t n = 0; n < k.octets.size(); ++n) {
      const std::string court = k.octets.substr(0, n);
      std::istringstream in(court, std::ios::binary);
      EXPECT_FALSE(k.lire(in)) << n;
      EXPECT_EQ(in.tellg(), 0) << "put back, " << n;
      // Without seeking, the reader can neither know the remaining length in advance nor go back,
      // so only the refusal is checked.
      FluxSansRetour tampon(court);
      std::istream sansRetour(&tampon);
      EXPECT_FALSE(k.lire(sansRetour)) << "unseekable, " << n;
    }
  }
  // Of these 50 bytes the count takes 4, leaving 46 where three poles need 72. The shortage is
  // reported at byte 4, where the poles begin.
  std::istringstream in(ecrire(bezier(), kActuelle).substr(0, 50), std::ios::binary);
  const auto r = t_courbe_bezier::loadfromStream_pse(in, kP1, kP2, kActuelle);
  EXPECT_EQ(r.erreur, "Curve stream error in the Bezier payload at byte 4: the poles need 72 bytes but only 46 remain");
  EXPECT_EQ(r.position, 4);
}

TEST(CourbeStream, InconsistentPayloadsAreRefused) {
  const std::string bon = ecrire(bezier(), kActuelle);
  // The count is the first field, in bytes 0 to 3; the rest of the valid payload stays as it was.
  const auto avecEntier = [&](std::int32_t n) {
    std::string s = bon;
    std::memcpy(s.data(), &n, 4);
    return s;
  };
  const auto avecReel = [&](std::size_t position, float v) {
    std::string s = bon;
    std::memcpy(s.data() + position, &v, 4);
    return s;
  };
  std::string booleen = bon;
  // Byte 76 comes right after the count and the poles, 4 + 72, and holds IsPolyline.
  booleen[76] = 2;
  struct Cas {
    std::string octets;
    t_chaine8 version;
    std::string message;
  };
  // The payload is 78 bytes, so 74 remain after the count. 2000000000 poles of 24 bytes need
  // 48000000000, more than 32 bits can hold. Byte 32 is 4 + 4 * 7, the eighth pole value.
  const Cas cas[] = {
      {avecEntier(1), kActuelle, "a curve needs at least two poles, the stream holds 1"},
      {avecEntier(-7), kActuelle, "a curve needs at least two poles, the stream holds -7"},
      {avecEntier(2000000000), kActuelle, "the poles need 48000000000 bytes but only 74 remain"},
      {avecReel(4 + 4 * 7, NAN), kActuelle, "at byte 32: a pole value is not a finite number"},
      {avecReel(4, INFINITY), kActuelle, "at byte 4: a pole value is not a finite number"},
      {booleen, kActuelle, "at byte 76: IsPolyline holds 2, not a Boolean 0 or 1"},
      {bon, tag("1/1/2024"), "the version tag '1/1/2024' is not a date"},
  };
  for (const Cas& k : cas) {
    std::istringstream in(k.octets, std::ios::binary);
    const auto r = t_courbe_bezier::loadfromStream_pse(in, kP1, kP2, k.version);
    EXPECT_FALSE(r);
    EXPECT_NE(r.erreur.find(k.message), std::string::npos) << r.erreur;
    EXPECT_EQ(in.tellg(), 0);
  }
  // A huge count on a stream that cannot tell its length: refused when the
  // bytes run out, without reserving for the count.
  FluxSansRetour tampon(avecEntier(2000000000));
  std::istream sansRetour(&tampon);
  const auto r = t_courbe_bezier::loadfromStream_pse(sansRetour, kP1, kP2, kActuelle);
  EXPECT_FALSE(r);
  EXPECT_NE(r.erreur.find("cut short"), std::string::npos) << r.erreur;

  // The polar spline has to refuse a count below two in the same words as the Bezier.
  std::string polaireCourte = ecrire(polaire(), kActuelle);
  const std::int32_t un = 1;
  std::memcpy(polaireCourte.data(), &un, 4);
  const auto p = lire<t_courbe_spolaire>(polaireCourte, kActuelle);
  EXPECT_NE(p.erreur.find("a curve needs at least two poles, the stream holds 1"), std::string::npos) << p.erreur;

  std::string va = ecrire(parabole(), kActuelle);
  const float inf = INFINITY;
  std::memcpy(va.data(), &inf, 4);
  EXPECT_FALSE(lire<t_courbe_parabolik>(va, kActuelle));
  std::istringstream fin(va, std::ios::binary);
  // The end points come from the caller and not from the stream, so a NaN there throws instead of
  // giving an error result.
  EXPECT_THROW(t_courbe_parabolik::loadfromStream_pse(fin, {NAN, 0, 0}, kP2, kActuelle), std::invalid_argument);
}

TEST(CourbeStream, FiniteButHugeValuesAreRefusedForEveryKind) {
  // Poles of 3e38 are finite Singles, but the curve's sums overflow and
  // every point it gives is NaN.
  std::string poles = ecrire(bezier(), kActuelle);
  // Overwrites all 18 pole values. The error names the first one, at byte 4.
  for (std::size_t at = 4; at + 4 <= 4 + 72; at += 4) {
    const float v = 3e38f;
    std::memcpy(poles.data() + at, &v, 4);
  }
  const auto b = lire<t_courbe_bezier>(poles, kActuelle);
  EXPECT_FALSE(b);
  EXPECT_EQ(b.position, 4);
  EXPECT_NE(b.erreur.find("at byte 4: a pole value is beyond the range of a curve (at most 1000000000000 in magnitude)"),
            std::string::npos)
      << b.erreur;

  const auto avec = [](std::string s, std::size_t at, float v) {
    std::memcpy(s.data() + at, &v, 4);
    return s;
  };
  const std::string parabolique = ecrire(parabole(), kActuelle);
  const std::string cubik = ecrire(cubique(), kActuelle);
  const std::string spolaire = ecrire(polaire(), kActuelle);
  // The limit is 1e12 in magnitude, so both signs are tried just beyond it, then a value close to
  // the largest Single. Byte 4 is the second value of the parabola, byte 8 the third of the cubic
  // and the second pole value of the other two.
  for (const float v : {2e12f, -2e12f, 3.4e38f}) {
    SCOPED_TRACE(v);
    EXPECT_FALSE(lire<t_courbe_parabolik>(avec(parabolique, 4, v), kActuelle));
    EXPECT_FALSE(lire<t_courbe_cubik>(avec(cubik, 8, v), kActuelle));
    EXPECT_FALSE(lire<t_courbe_bezier>(avec(ecrire(bezier(), kActuelle), 8, v), kActuelle));
    EXPECT_FALSE(lire<t_courbe_spolaire>(avec(spolaire, 8, v), kActuelle));
  }
  // The largest values kept are read.
  const auto grand = lire<t_courbe_bezier>(avec(ecrire(bezier(), kActuelle), 8, static_cast<float>(-kValeurMaxCourbe)), kActuelle);
  ASSERT_TRUE(grand) << grand.erreur;
}

TEST(CourbeStream, TagsCompareAsDates) {
  // 1 October 2009 is later than 2 September 2009, though "01..." < "02...".
  EXPECT_EQ(ecrire(parabole(), tag("01102009")).size(), 9u);
  // As text "31122008" would come after "02092009", yet it is the earlier date, so
  // CourbeParametree is not written.
  EXPECT_EQ(ecrire(parabole(), tag("31122008")).size(), 8u);
  // Six-character tags are of the 1900s.
  EXPECT_EQ(ecrire(parabole(), tag("010110")).size(), 8u);
}

TEST(CourbeStream, WritingFailures) {
  std::ostringstream o(std::ios::binary);
  EXPECT_THROW(bezier().ecrire_sur_stream(o, tag("2009-1")), ErreurConversion);
  // The tag has to be checked before the first byte goes out, so that a refused call leaves no
  // partial payload.
  EXPECT_TRUE(o.str().empty());
  o.setstate(std::ios::badbit);
  EXPECT_THROW(bezier().ecrire_sur_stream(o, kActuelle), ErreurEcritureCourbe);
  EXPECT_THROW(parabole().ecrire_sur_disque(o), ErreurEcritureCourbe);

  // A kind that defines its depth but no stream form falls back on the base class, which throws
  // for both ways of writing.
  struct SansFlux : t_courbe {
    SansFlux() : t_courbe({0, 0, 0}, {1, 0, 0}, {0, 1, 0}) {}
    float Creux_a(float) const override { return 0; }
  } autre;
  std::ostringstream p;
  EXPECT_THROW(autre.ecrire_sur_stream(p, kActuelle), ECourbeOperationAbstraite);
  EXPECT_THROW(autre.ecrire_sur_disque(p), ECourbeOperationAbstraite);
}

TEST(CourbeStream, UntaggedFilePayloads) {
  const auto disque = [](const t_courbe& c) {
    std::ostringstream o(std::ios::binary);
    c.ecrire_sur_disque(o);
    return o.str();
  };
  // ecrire_sur_disque takes no tag. For the parabola its bytes are those of the oldest tags, two
  // Singles without the flag.
  EXPECT_EQ(disque(parabole()), ecrire(parabole(), tag("010198")));
  const std::string cu = disque(cubique());
  ASSERT_EQ(cu.size(), 24u);
  float tav = 0;
  std::memcpy(&tav, cu.data() + 16, 4);
  // The tagged form would store 1.0 here for mode 2 under an old tag.
  EXPECT_EQ(tav, 0.75f);  // as it is, whatever the mode
  const std::string b = disque(bezier());
  EXPECT_EQ(b, ecrire(bezier(), tag("010198")));
  EXPECT_EQ(b.size(), 76u);
  // Here the spline does write its poles, 4 + 4 * 24 = 100 bytes, while the tag "010198" would
  // give none. Hence the comparison with "030598".
  EXPECT_EQ(disque(polaire()), ecrire(polaire(), tag("030598")).substr(0, 100));

}

TEST(CourbeStream, KindsByTheirNumber) {
  const t_vect3 dir{0, 0, 1};
  for (int type : {0, 1, 2, 3}) {
    SCOPED_TRACE(type);
    const auto c = creerCourbeDuType(type, kP1, kP2, dir);
    ASSERT_EQ(static_cast<int>(c->Gettype_courbe()), type);
    const std::string octets = ecrire(*c, kActuelle);
    std::istringstream in(octets, std::ios::binary);
    const auto lu = lireCourbeDuType(type, in, kP1, kP2, kActuelle);
    ASSERT_TRUE(lu) << lu.erreur;
    EXPECT_EQ(static_cast<int>(lu.courbe->Gettype_courbe()), type);
    // Writing the curve just read must give the same bytes, which compares each stored field
    // without naming it.
    EXPECT_EQ(ecrire(*lu.courbe, kActuelle), octets);
  }
  // Creation falls back on the parabola for an unknown number. Reading does not, since the bytes
  // of another kind would be misread.
  EXPECT_EQ(creerCourbeDuType(7, kP1, kP2, dir)->Gettype_courbe(), t_type_courbe::parabolik);
  // 256 has a low byte of 0, which is a known kind, so a number cut down to one byte would be
  // accepted by mistake.
  for (int type : {4, -1, 256}) {
    std::istringstream in(ecrire(parabole(), kActuelle), std::ios::binary);
    const auto lu = lireCourbeDuType(type, in, kP1, kP2, kActuelle);
    EXPECT_FALSE(lu);
    EXPECT_NE(lu.erreur.find("has no reader"), std::string::npos);
    EXPECT_EQ(in.tellg(), 0) << "nothing read";
  }
}
