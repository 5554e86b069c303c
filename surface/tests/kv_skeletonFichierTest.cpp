/*
 * Tests how a sail shape is saved to and loaded from a binary block whose layout depends on a date
 * tag. Shapes go out through ecrire and come back through lire, or a block is laid down field by
 * field with bloc, which also notes the offsets that later tests overwrite to damage it. Whole
 * blocks are compared as byte strings, so one comparison covers what the layout of that tag
 * stores. Refused blocks are held to a stricter rule: the exception must leave the target shape as
 * it was and, where the stream can seek, its position at the start.
 */
#include "surface/shape/kv_skeleton.h"

#include "surface/tests/SqueletteEssai.h"

#include "geometry/text/TextTools.h"
#include "geometry/curves/kv_CourbeBezier.h"
#include "geometry/curves/kv_CourbeParabole.h"
#include "platform/system/Dialogs.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace kv_skeleton_fichier_test {

using namespace essai_squelette;

// Tags are dates with the day first and are ordered as dates, not as text: "01012030" counts as
// later than "06062012" although it sorts before it as a string.
t_chaine8 version(const std::string& tag) { return t_chaine8::depuis(tag); }

// Returns the shape's block as bytes in the layout of the tag. Comparing two results only covers
// fields that layout holds, so tests that must notice a change anywhere in the shape write it at
// "06062012".
std::string ecrire(const t_skeleton& sq, const std::string& tag) {
  std::ostringstream o(std::ios::binary);
  sq.ecrire_sur_stream(o, version(tag));
  return o.str();
}

// A shape with a parabolic luff and a Bezier head round curve, four control
// sections (one with an inclination, one with mode 1), laws with accented
// names, a rules file, symmetry, a colour and every mode away from its
// default.
std::unique_ptr<t_skeleton> formeComplete() {
  auto sq = squelette(kRectangle, kP, kP);
  auto parabole = std::make_unique<t_courbe_parabolik>(kRectangle.amure, kRectangle.drisse, t_vect3{1, 0, 0});
  parabole->SetVa(0.03f);
  parabole->SetPo(0.45f);
  (void)sq->contour().guindant().Setrond(std::move(parabole));
  (void)sq->contour().corne().Setrond(
      std::make_unique<t_courbe_bezier>(kRectangle.drisse, kRectangle.corne, t_vect3{0, 1, 0}));
  // Heights are added in rising order, so the index k matches the section's place from the foot
  // up, and later tests can address the lowest section as 0 and the highest as 3.
  const float hauteurs[4] = {0.2f, 0.4f, 0.6f, 0.8f};
  for (int k = 0; k < 4; ++k) {
    t_Profil& s = *sq->RetourneSectionDeControle(sq->Ajouter_profil(hauteurs[k]));
    // The leech height differs from the luff height on purpose: with equal values, a reader that
    // filled one from the other would go unnoticed.
    s.SethauteurCh(hauteurs[k] + 0.05f);
    poser(s, {0.05f + 0.01f * k, 0.4f, 0.7f, 0.8f, 1.1f, 1.3f, 0.9f, 1.05f});
  }
  sq->RetourneSectionDeControle(1)->Setinclinaison(0.25f);
  sq->RetourneSectionDeControle(2)->SetMode(1);
  t_infos_lois& lois = sq->infos_lois();
  lois.KSCz = 1.5f;
  // Three values go with the three names below. Loading cuts or pads the names to the number of
  // values, so unequal counts here would make the round trips fail.
  for (float v : {0.5f, -2.0f, 7.25f}) lois.valeur_loi.Ajouter(v);
  lois.nom_loi = {"Dérive", "Grand-voile été", "plain"};
  sq->SetMRulesFilename("Règles/été.rul");
  sq->SetSymetrique(true);
  sq->SetMode_Profil_Sur_Corne(true);
  sq->SetMode_Profil_Sur_Bordure(true);
  sq->SetInterpolationSectionsInduitesSurValeursReelles(false);
  sq->SetAjouteProfilesInduits(false);
  sq->Setcouleur_Squelette({10, 200, 30});
  // Has to follow the setters, because the induced sections are derived from the control sections
  // and modes, and tests compare their number with that of a loaded shape.
  sq->invalider();
  return sq;
}

// Loads a block into a flat shape without the settings of formeComplete, so that a field the
// reader skips keeps a value the tests can tell from the saved one. The tag must be the one the
// block was written with, since it decides which fields are expected.
std::unique_ptr<t_skeleton> lire(const std::string& octets, const std::string& tag) {
  auto sq = squelette(kRectangle, kPlat, kPlat);
  std::istringstream in(octets, std::ios::binary);
  sq->loadfromStream(nullptr, in, version(tag));
  // The reader must stop exactly at the end of the block: a field missed leaves bytes over, and
  // the following data in a larger stream would then be read from the wrong place.
  EXPECT_EQ(in.tellg(), static_cast<std::streamoff>(octets.size())) << tag;
  return sq;
}

// ---------------------------------------------------------------------------
// Round trips

TEST(t_skeletonFichier, RoundTripsAtTheCurrentVersion) {
  const auto source = formeComplete();
  const std::string octets = ecrire(*source, "06062012");
  const auto lu = lire(octets, "06062012");

  // The four modes are checked against literals, not against the source: formeComplete set the
  // first two to true and the last two to false, each the opposite of its default.
  EXPECT_TRUE(lu->Mode_Profil_Sur_Corne());
  EXPECT_TRUE(lu->Mode_Profil_Sur_Bordure());
  EXPECT_FALSE(lu->InterpolationSectionsInduitesSurValeursReelles());
  EXPECT_FALSE(lu->AjouteProfilesInduits());
  EXPECT_EQ(lu->triangle(), kRectangle);
  EXPECT_EQ(lu->contour().guindant().rond().Gettype_courbe(), t_type_courbe::parabolik);
  EXPECT_EQ(lu->contour().corne().rond().Gettype_courbe(), t_type_courbe::bezier);
  EXPECT_EQ(lu->contour().bordure().devers().Gettype_courbe(), t_type_courbe::cubik);
  ASSERT_EQ(lu->NbSectionsDeControle(), 4);
  for (int k = 0; k < 4; ++k) {
    const t_Profil& a = *source->RetourneSectionDeControle(k);
    const t_Profil& b = *lu->RetourneSectionDeControle(k);
    // Exact equality is meant here: the heights are stored as 32-bit floats, so a round trip has
    // no rounding to allow for.
    EXPECT_EQ(b.hauteurGu(), a.hauteurGu());
    EXPECT_EQ(b.hauteurCh(), a.hauteurCh());
    EXPECT_EQ(b.inclinaison(), a.inclinaison());
    EXPECT_EQ(b.GetVa(), a.GetVa());
    EXPECT_EQ(b.Mode(), a.Mode());
  }
  EXPECT_EQ(lu->infos_lois().KSCz, 1.5f);
  ASSERT_EQ(lu->infos_lois().valeur_loi.Count(), 3);
  EXPECT_EQ(lu->infos_lois().valeur_loi.GET_element(1), -2.0f);
  EXPECT_EQ(lu->infos_lois().nom_loi, (std::vector<std::string>{"Dérive", "Grand-voile été", "plain"}));
  EXPECT_EQ(lu->MRulesFilename(), "Règles/été.rul");
  EXPECT_TRUE(lu->Symetrique());
  EXPECT_EQ(lu->couleur_Squelette(), (t_coulRGB{10, 200, 30}));
  // Induced sections are there at once, as after any invalidation.
  EXPECT_EQ(lu->NbSectionsInduite(), source->NbSectionsInduite());
  // Accented names are one Windows-1252 byte each: "Dérive" is 6 bytes.
  EXPECT_NE(octets.find(std::string("\x06" "D\xE9rive", 7)), std::string::npos);
}

// Written at a tag, read back and written again, the block is the same to
// the byte; fields the tag predates come back with their old-file values.
TEST(t_skeletonFichier, RoundTripsAtEveryWritableGateAndTheDayAfter) {
  // The flags say whether the block at this tag holds the field, not what value the field has.
  struct Cas {
    const char* tag;
    bool corne, bordure, interpolation, ajoute, inclinaison, couleur;
  };
  // Apart from the first and last rows, tags come in pairs, the day before a field enters the
  // layout and the day it does. The colour, for example, is absent at "29012007" and present at
  // "30012007". The first row is the earliest tag that can be written, the last a date beyond the
  // newest gate.
  const Cas cas[] = {
      {"08012004", false, false, false, false, false, false}, {"29012007", false, false, false, false, false, false},
      {"30012007", false, false, false, false, false, true},  {"25032010", false, false, false, false, false, true},
      {"26032010", true, false, false, false, false, true},   {"09052010", true, false, false, false, false, true},
      {"10052010", true, false, true, false, false, true},    {"23062010", true, false, true, false, false, true},
      {"24062010", true, false, true, true, false, true},     {"24012011", true, false, true, true, false, true},
      {"25012011", true, false, true, true, true, true},      {"05062012", true, false, true, true, true, true},
      {"06062012", true, true, true, true, true, true},       {"01012030", true, true, true, true, true, true},
  };
  const auto source = formeComplete();
  for (const Cas& c : cas) {
    const std::string octets = ecrire(*source, c.tag);
    const auto lu = lire(octets, c.tag);
    // Equal bytes alone would not show a field that both the writer and the reader leave out,
    // which is why the fields are also checked one by one below.
    EXPECT_EQ(ecrire(*lu, c.tag), octets) << c.tag;
    EXPECT_EQ(lu->Mode_Profil_Sur_Corne(), c.corne) << c.tag;
    EXPECT_EQ(lu->Mode_Profil_Sur_Bordure(), c.bordure) << c.tag;
    // Negated because the source holds false for this mode and the next: a stored field reads back
    // as false, a missing one falls back to true.
    EXPECT_EQ(lu->InterpolationSectionsInduitesSurValeursReelles(), !c.interpolation) << c.tag;
    EXPECT_EQ(lu->AjouteProfilesInduits(), !c.ajoute) << c.tag;
    // Section 1 is the one formeComplete inclines. Before "25012011" the inclination has no place
    // in the block and comes back as 0.
    EXPECT_EQ(lu->RetourneSectionDeControle(1)->inclinaison(), c.inclinaison ? 0.25f : 0.0f) << c.tag;
    EXPECT_EQ(lu->couleur_Squelette(), c.couleur ? (t_coulRGB{10, 200, 30}) : (t_coulRGB{0, 0, 0})) << c.tag;
    EXPECT_EQ(lu->RetourneSectionDeControle(0)->hauteurCh(), 0.25f) << c.tag;
    EXPECT_EQ(lu->infos_lois().nom_loi.size(), 3u) << c.tag;
    EXPECT_TRUE(lu->Symetrique()) << c.tag;
  }
}

// Writing starts at "08012004": the day before is refused, and so are the six-digit tags. The
// refusal has to come before the first byte goes out, or the caller would be left with part of a
// block in the stream.
TEST(t_skeletonFichier, VersionsTheirReadersCannotTakeAreNotWritten) {
  const auto source = formeComplete();
  for (const char* tag : {"07012004", "06012004", "311299", "020598"}) {
    std::ostringstream o(std::ios::binary);
    EXPECT_THROW(source->ecrire_sur_stream(o, version(tag)), std::invalid_argument) << tag;
    EXPECT_TRUE(o.str().empty()) << tag;
  }
  // Eight characters that do not form a date give a conversion error, distinct from the
  // invalid_argument of a real date that is too old.
  std::ostringstream o;
  EXPECT_THROW(source->ecrire_sur_stream(o, version("2012-06-")), ErreurConversion);
}

// ---------------------------------------------------------------------------
// Blocks of older versions, made by hand

struct t_octets {
  std::ostringstream o{std::ios::binary};
  // Floats go out as their bit pattern, so a value reaches the block unchanged, NaN and infinity
  // included; the corner tests depend on that.
  void reel(float v) { mot(std::bit_cast<std::uint32_t>(v)); }
  void entier(std::int32_t v) { mot(static_cast<std::uint32_t>(v)); }
  void octet(std::uint8_t v) { o.put(static_cast<char>(v)); }
  void point(const t_vect3& p) {
    reel(p.x);
    reel(p.y);
    reel(p.z);
  }
  // Writes a fixed field of 256 bytes: a length byte, the characters, then zeros. "a" becomes 1,
  // 'a' and 254 zeros. The text must be at most 255 bytes, since the length has one byte and the
  // copy would run past the buffer. It is taken as bytes already in the file's encoding; nothing
  // is converted here.
  void chaine(const std::string& ansi) {
    std::string b(256, '\0');
    b[0] = static_cast<char>(ansi.size());
    ansi.copy(b.data() + 1, ansi.size());
    o << b;
  }
  // Lowest byte first whatever the machine's own order: 1.0f, which is 0x3F800000, is written as
  // 00 00 80 3F.
  void mot(std::uint32_t m) {
    for (int i = 0; i < 4; ++i) octet(static_cast<std::uint8_t>(m >> (8 * i)));
  }
  // The offset of the next byte to be written. Taken just before a field, it is the place where a
  // test can later overwrite that field.
  std::int64_t ici() { return static_cast<std::int64_t>(o.tellp()); }
};

// Which fields a version's block holds.
struct t_champs {
  // With everything true by default, an empty {} stands for the full layout of "06062012".
  // Aggregate initialisation goes by position, so the tables below depend on the order of these
  // members.
  bool corne = true, bordure = true, interpolation = true, ajoute = true;
  bool hauteurCh = true, inclinaison = true, genre = true, noms = true, regles = true, symetrique = true,
       couleur = true;
};

// Where the counts and the first edge kind lie in a hand-made block.
struct t_blocFait {
  std::string octets;
  // Offsets from the start of octets. premierGenre is a single byte with the curve record right
  // after it; the three counts are 32-bit integers. nbNoms is a count only if the block holds
  // names, otherwise it marks the field that follows the values.
  std::int64_t premierGenre = 0, nbSections = 0, nbValeurs = 0, nbNoms = 0;
};

// A block of the fields given: every mode away from its default, the
// rectangle's corners (p_coins overrides them), cubic edges, sections at
// 0.3 and 0.6 (leech 0.35 and 0.65, inclination 0.2), p_valeurs law values
// and p_noms names, a rules file, symmetry and the colour (10, 20, 30).
t_blocFait bloc(const std::string& tag, const t_champs& f, const std::vector<float>& p_valeurs = {1, 2},
                const std::vector<std::string>& p_noms = {"a", "b"}, const std::vector<t_vect3>& p_coins = {}) {
  // The order of the writes below is the file's order and must match the reader's. Nothing checks
  // that the field set suits the tag, so the caller has to pass the pair that belong together.
  t_octets b;
  t_blocFait r;
  if (f.corne) b.octet(1);
  if (f.bordure) b.octet(1);
  if (f.interpolation) b.octet(0);
  if (f.ajoute) b.octet(0);
  // Corners are stored as clew, aft head, forward head, tack, which is not the order of t_triangle
  // (tack, forward head, clew, aft head).
  const std::vector<t_vect3> coins =
      p_coins.empty() ? std::vector<t_vect3>{kRectangle.ecoute, kRectangle.corne, kRectangle.drisse, kRectangle.amure}
                      : p_coins;
  for (const t_vect3& p : coins) b.point(p);
  // With all four mode bytes and four corners of 12 bytes this is offset 52; without the mode
  // bytes it is 48.
  r.premierGenre = b.ici();
  // Eight edge curves, each a kind byte followed by its record. The record is left to the curve's
  // own writer, which gets the same tag.
  for (int k = 0; k < 8; ++k) {
    b.octet(1);
    t_courbe_cubik c({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    poser(c, kP);
    c.ecrire_sur_stream(b.o, version(tag));
  }
  r.nbSections = b.ici();
  b.entier(2);
  for (float h : {0.3f, 0.6f}) {
    b.reel(h);
    if (f.hauteurCh) b.reel(h + 0.05f);
    if (f.inclinaison) b.reel(0.2f);
    if (f.genre) b.octet(1);
    t_courbe_cubik c({0, 0, 0}, {0, 0, 0}, {0, 0, 0});
    poser(c, kP);
    c.ecrire_sur_stream(b.o, version(tag));
  }
  // This is the value that reads back as KSCz; it stands between the sections and the law values
  // at each tag.
  b.reel(2.5f);
  r.nbValeurs = b.ici();
  b.entier(static_cast<std::int32_t>(p_valeurs.size()));
  for (float v : p_valeurs) b.reel(v);
  r.nbNoms = b.ici();
  if (f.noms) {
    b.entier(static_cast<std::int32_t>(p_noms.size()));
    for (const std::string& n : p_noms) b.chaine(n);
  }
  if (f.regles) b.chaine("r.txt");
  if (f.symetrique) b.octet(1);
  if (f.couleur) {
    b.octet(10);
    b.octet(20);
    b.octet(30);
  }
  r.octets = b.o.str();
  return r;
}

// Blocks are made by hand because the writer refuses tags before "08012004", which covers the
// first five rows. Each row's layout holds at least one field more than the row above, and fields
// not yet present must come back with their defaults.
TEST(t_skeletonFichier, OlderBlocksReadWithTheirDefaults) {
  struct Cas {
    const char* tag;
    t_champs f;
  };
  // corne, bordure, interpolation, ajoute, hauteurCh, inclinaison, genre,
  // noms, regles, symetrique, couleur
  const Cas cas[] = {
      {"02051998", {false, false, false, false, false, false, false, false, false, false, false}},
      {"19012003", {false, false, false, false, false, false, true, false, false, false, false}},
      {"07072003", {false, false, false, false, true, false, true, false, false, false, false}},
      {"21092003", {false, false, false, false, true, false, true, false, true, false, false}},
      {"07012004", {false, false, false, false, true, false, true, true, true, false, false}},
      {"29012007", {false, false, false, false, true, false, true, true, true, true, false}},
      {"24012011", {true, false, true, true, true, false, true, true, true, true, true}},
      {"05062012", {true, false, true, true, true, true, true, true, true, true, true}},
  };
  for (const Cas& c : cas) {
    const auto lu = lire(bloc(c.tag, c.f).octets, c.tag);
    const t_champs& f = c.f;
    EXPECT_EQ(lu->Mode_Profil_Sur_Corne(), f.corne) << c.tag;
    EXPECT_EQ(lu->Mode_Profil_Sur_Bordure(), f.bordure) << c.tag;
    EXPECT_EQ(lu->InterpolationSectionsInduitesSurValeursReelles(), !f.interpolation) << c.tag;
    EXPECT_EQ(lu->AjouteProfilesInduits(), !f.ajoute) << c.tag;
    ASSERT_EQ(lu->NbSectionsDeControle(), 2) << c.tag;
    const t_Profil& s = *lu->RetourneSectionDeControle(1);
    EXPECT_EQ(s.hauteurGu(), 0.6f) << c.tag;
    // An old section has no leech height of its own and takes the luff height, 0.6. Otherwise the
    // sum is computed in float just as in bloc, so exact equality holds.
    EXPECT_EQ(s.hauteurCh(), f.hauteurCh ? 0.6f + 0.05f : 0.6f) << c.tag;
    EXPECT_EQ(s.inclinaison(), f.inclinaison ? 0.2f : 0.0f) << c.tag;
    EXPECT_FLOAT_EQ(s.GetVa(), kP.va) << c.tag;
    EXPECT_EQ(lu->infos_lois().KSCz, 2.5f) << c.tag;
    EXPECT_EQ(lu->infos_lois().valeur_loi.Count(), 2) << c.tag;
    // Without names, one empty name per value.
    const std::vector<std::string> noms = f.noms ? std::vector<std::string>{"a", "b"} : std::vector<std::string>{"", ""};
    EXPECT_EQ(lu->infos_lois().nom_loi, noms) << c.tag;
    // Saved at the current tag, the block reads back the same.
    const auto relu = lire(ecrire(*lu, "06062012"), "06062012");
    // Loading an old block already fills the names up to the number of values, so saving it in the
    // newest layout and loading it again changes nothing.
    EXPECT_EQ(relu->infos_lois().nom_loi, lu->infos_lois().nom_loi) << c.tag;
    EXPECT_EQ(relu->infos_lois().valeur_loi.Count(), 2) << c.tag;
    EXPECT_EQ(lu->MRulesFilename(), f.regles ? "r.txt" : "") << c.tag;
    EXPECT_EQ(lu->Symetrique(), f.symetrique) << c.tag;
    EXPECT_EQ(lu->couleur_Squelette(), f.couleur ? (t_coulRGB{10, 20, 30}) : (t_coulRGB{0, 0, 0})) << c.tag;
    EXPECT_EQ(lu->triangle(), kRectangle) << c.tag;
  }
}

// The values decide the count: surplus names are dropped, lacking ones become empty. Five names
// for three values leave "a", "b", "c". The dropped names must still be read from the stream,
// since the rules file name comes after them and lire checks the final position.
TEST(t_skeletonFichier, NamesAreBroughtToTheNumberOfValues) {
  struct Cas {
    std::vector<float> valeurs;
    std::vector<std::string> noms, attendus;
  };
  const Cas cas[] = {
      {{1, 2, 3}, {"a", "b", "c", "d", "e"}, {"a", "b", "c"}},
      {{1, 2, 3, 4, 5}, {"a", "b", "c"}, {"a", "b", "c", "", ""}},
      {{}, {"a"}, {}},
  };
  for (const Cas& c : cas) {
    const auto lu = lire(bloc("06062012", {}, c.valeurs, c.noms).octets, "06062012");
    EXPECT_EQ(lu->infos_lois().nom_loi, c.attendus);
    EXPECT_EQ(lu->infos_lois().valeur_loi.Count(), static_cast<int>(c.valeurs.size()));
  }
}

// ---------------------------------------------------------------------------
// Corners

TEST(t_skeletonFichier, CornersThatAreNotNumbersAreReplacedAndNamed) {
  // Replacement goes by coordinate, not by corner: a clew of (NaN, 1, 2) becomes (-5, 1, 2),
  // keeping its two good numbers. One message names the corners touched, in stream order, however
  // many coordinates were replaced. Since NaN never equals itself, the triangle comparison would
  // also fail if one were left in.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Cas {
    std::vector<t_vect3> coins;  // clew, aft head, forward head, tack
    t_triangle attendu;           // tack, forward head, clew, aft head
    const char* noms;
  };
  const Cas cas[] = {
      {{{nan, 0, 0}, kRectangle.corne, kRectangle.drisse, kRectangle.amure},
       {kRectangle.amure, kRectangle.drisse, {-5, 0, 0}, kRectangle.corne},
       "Clew"},
      {{{nan, 1, 2}, kRectangle.corne, kRectangle.drisse, kRectangle.amure},
       {kRectangle.amure, kRectangle.drisse, {-5, 1, 2}, kRectangle.corne},
       "Clew"},
      {{kRectangle.ecoute, {4, inf, nan}, kRectangle.drisse, {1, 0, nan}},
       {{1, 0, 0}, kRectangle.drisse, kRectangle.ecoute, {4, 12, 0}},
       "Head-Aft, Tack"},
      {{kRectangle.ecoute, kRectangle.corne, {nan, nan, nan}, kRectangle.amure},
       {kRectangle.amure, {-4.5f, 12, 0}, kRectangle.ecoute, kRectangle.corne},
       "Head-Fwd"},
      // Numbers too large for the edge curves between the corners.
      {{{3e38f, 0, 0}, kRectangle.corne, kRectangle.drisse, {0, -2e12f, 0}},
       {{0, 0, 0}, kRectangle.drisse, {-5, 0, 0}, kRectangle.corne},
       "Clew, Tack"},
  };
  for (const Cas& c : cas) {
    // The recorder is declared before the scope that uses it and is therefore destroyed after it.
    ScriptedDialogs dlg;
    ScopedDialogs portee(dlg);
    const auto lu = lire(bloc("06062012", {}, {1, 2}, {"a", "b"}, c.coins).octets, "06062012");
    EXPECT_EQ(lu->triangle(), c.attendu) << c.noms;
    ASSERT_EQ(dlg.calls().size(), 1u) << c.noms;
    EXPECT_EQ(dlg.calls()[0].kind, ScriptedDialogs::Kind::Message);
    EXPECT_EQ(dlg.calls()[0].text, std::string("Error during geometry loading. Invalid parameters for the point(s): ") +
                                       c.noms + "\r\nPlease check the geometry parameters of the sail.");
  }
}

TEST(t_skeletonFichier, ADegenerateTriangleIsReplacedSilently) {
  ScriptedDialogs dlg;
  ScopedDialogs portee(dlg);
  // Clew, forward head and tack lie within 0.0005 of the origin, while the aft head is at (3, 3,
  // 3): that corner does not keep the outline from counting as degenerate, and it is replaced with
  // the others.
  const std::vector<t_vect3> presQueNuls = {{0.0005f, 0, 0}, {3, 3, 3}, {0, 0.0005f, 0}, {0, 0, 0.0005f}};
  const auto lu = lire(bloc("06062012", {}, {1, 2}, {"a", "b"}, presQueNuls).octets, "06062012");
  EXPECT_EQ(lu->triangle(), (t_triangle{{0, 0, 0}, {-0.5f, 1.2f, 0}, {-1, 0, 0}, {-0.505f, 1.2f, 0}}));
  EXPECT_TRUE(dlg.calls().empty());

  // One corner a little farther out keeps the corners as they are.
  const std::vector<t_vect3> unLoin = {{0.002f, 0, 0}, {3, 3, 3}, {0, 0.0005f, 0}, {0, 0, 0.0005f}};
  // A clew at 0.002 is enough to keep the corners, which puts the limit between 0.0005 and 0.002.
  EXPECT_EQ(lire(bloc("06062012", {}, {1, 2}, {"a", "b"}, unLoin).octets, "06062012")->triangle().ecoute.x, 0.002f);
}

// ---------------------------------------------------------------------------
// Refusals

// The shape and stream as they were after a refused block.
void attendreRefus(const std::string& octets, const std::string& tag, const std::string& quoi) {
  // The target is a full shape, so a partial load that touched a mode, name, colour or section
  // would change the bytes compared below.
  auto cible = formeComplete();
  const std::string avant = ecrire(*cible, "06062012");
  std::istringstream in(octets, std::ios::binary);
  EXPECT_THROW(cible->loadfromStream(nullptr, in, version(tag)), ErreurBlocSkeleton) << quoi;
  // tellg gives -1 on a stream in a failed state, so 0 shows both that the position was restored
  // and that no failure flag is left behind.
  EXPECT_EQ(in.tellg(), 0) << quoi;
  EXPECT_EQ(ecrire(*cible, "06062012"), avant) << quoi;
  // Induced sections are derived, not part of the round-trip fields, so they are counted against a
  // fresh shape.
  EXPECT_EQ(cible->NbSectionsInduite(), formeComplete()->NbSectionsInduite()) << quoi;
}

TEST(t_skeletonFichier, ABlockCutAnywhereIsRefusedAndTheShapeKept) {
  const auto source = formeComplete();
  // One target takes all the refused loads in turn, so the comparison after the loops catches
  // damage done by a cut at whatever length.
  auto cible = squelette(kRectangle, kPlat, kP);
  cible->Setcouleur_Squelette({1, 2, 3});
  const std::string avant = ecrire(*cible, "06062012");
  for (const char* tag : {"06062012", "02051998"}) {
    const t_champs aucun{false, false, false, false, false, false, false, false, false, false, false};
    const std::string octets = std::string(tag) == "06062012" ? ecrire(*source, tag) : bloc(tag, aucun).octets;
    // Stops one short of the full size, as the complete block is valid. Length 0, an empty stream,
    // is refused too.
    for (std::size_t n = 0; n < octets.size(); ++n) {
      std::istringstream in(octets.substr(0, n), std::ios::binary);
      EXPECT_THROW(cible->loadfromStream(nullptr, in, version(tag)), ErreurBlocSkeleton) << tag << " cut at " << n;
      EXPECT_EQ(in.tellg(), 0) << tag << " cut at " << n;
    }
  }
  EXPECT_EQ(ecrire(*cible, "06062012"), avant);
  EXPECT_EQ(cible->couleur_Squelette(), (t_coulRGB{1, 2, 3}));
}

TEST(t_skeletonFichier, CountsBeyondTheBytesLeftAndUnknownKindsAreRefused) {
  const t_blocFait b = bloc("06062012", {});
  // Returns a copy of the good block with taille bytes at offset ou replaced, lowest byte first,
  // so each case has one fault only.
  const auto avec = [&](std::int64_t ou, std::uint32_t valeur, int taille) {
    std::string o = b.octets;
    for (int i = 0; i < taille; ++i) o[static_cast<std::size_t>(ou + i)] = static_cast<char>(valeur >> (8 * i));
    return o;
  };
  attendreRefus(avec(b.nbSections, 0x7FFFFFFF, 4), "06062012", "huge section count");
  // As a signed 32-bit count, 0xFFFFFFFF is -1.
  attendreRefus(avec(b.nbSections, 0xFFFFFFFF, 4), "06062012", "negative section count");
  // 0x40000000 values of 4 bytes make 2^32 bytes, which is 0 in 32-bit arithmetic; the size check
  // must use a wider product or a division. The name count below does the same with 0x01000000
  // fields of 256 bytes.
  attendreRefus(avec(b.nbValeurs, 0x40000000, 4), "06062012", "huge value count");
  attendreRefus(avec(b.nbNoms, 0x01000000, 4), "06062012", "huge name count");
  // Comparing this count with the bytes left is not enough: three names need 768 bytes and 772
  // remain. The third would swallow the rules file name, leaving 4 bytes for the fields after it.
  attendreRefus(avec(b.nbNoms, 3, 4), "06062012", "one name more than there is");
  attendreRefus(avec(b.premierGenre, 4, 1), "06062012", "edge curve kind 4");
  attendreRefus(avec(b.premierGenre, 255, 1), "06062012", "edge curve kind 255");
  // A refused curve record refuses the block too: a NaN in the first edge's
  // Va.
  attendreRefus(avec(b.premierGenre + 1, 0x7FC00000, 4), "06062012", "NaN in a curve");
  // Corners that are numbers but make no outline: all four at one point.
  attendreRefus(bloc("06062012", {}, {1, 2}, {"a", "b"}, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}).octets,
                "06062012", "coincident corners");
}

// Heights far outside the sail would extrapolate its edges without bound
// and ask for millions of induced sections: such a block is refused, the
// heights a real sail uses (down to a sail below the foot, up to one above
// the head) are read.
TEST(t_skeletonFichier, SectionHeightsOutsideTheSailAreRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct t_cas {
    int section;
    float gu, ch;
  };
  // Both heights must lie from -1 to 2, bounds included, and each is checked by itself: 2.01 at
  // the leech is refused although the luff is at 0.8. NaN is refused as well. The setters and the
  // writer accept these values, so the refusals come from the reader.
  const t_cas refuses[] = {{3, 7563, 7563}, {0, -21474836, -21474836}, {3, 0.8f, 2.01f}, {0, -1.01f, 0.2f},
                           {1, nan, 0.4f},  {2, 0.6f, nan}};
  for (const t_cas& c : refuses) {
    auto source = formeComplete();
    source->RetourneSectionDeControle(c.section)->SethauteurGu(c.gu);
    source->RetourneSectionDeControle(c.section)->SethauteurCh(c.ch);
    attendreRefus(ecrire(*source, "06062012"), "06062012",
                  "section " + std::to_string(c.section) + " at " + std::to_string(c.gu) + ", " + std::to_string(c.ch));
  }

  auto source = formeComplete();
  // The exact bounds, which must still load.
  source->RetourneSectionDeControle(0)->SethauteurGu(-1);
  source->RetourneSectionDeControle(0)->SethauteurCh(-1);
  source->RetourneSectionDeControle(3)->SethauteurGu(2);
  source->RetourneSectionDeControle(3)->SethauteurCh(2);
  const auto lu = lire(ecrire(*source, "06062012"), "06062012");
  ASSERT_EQ(lu->NbSectionsDeControle(), 4);
  EXPECT_EQ(lu->RetourneSectionDeControle(0)->hauteurCh(), -1.0f);
  EXPECT_EQ(lu->RetourneSectionDeControle(3)->hauteurGu(), 2.0f);
}

TEST(t_skeletonFichier, TheErrorSaysWhereAndWhy) {
  const t_blocFait b = bloc("06062012", {});
  std::string o = b.octets;
  o[static_cast<std::size_t>(b.premierGenre)] = 7;
  auto cible = formeComplete();
  std::istringstream in(o, std::ios::binary);
  try {
    cible->loadfromStream(nullptr, in, version("06062012"));
    FAIL() << "accepted";
  } catch (const ErreurBlocSkeleton& e) {
    // The position is that just after the offending kind byte, 52 + 1 = 53 in this block, as the
    // kind is known only once it has been read.
    EXPECT_EQ(e.position, b.premierGenre + 1);
    EXPECT_NE(std::string(e.what()).find("leech round curve is of kind 7"), std::string::npos) << e.what();
  }
}

// A stream that cannot seek nor tell its length, as a pipe.
class t_fluxSansRetour : public std::streambuf {
 public:
  // Only the get area is set; seeking is left to std::streambuf, whose default reports failure, so
  // tellg yields -1. The area must point into f_octets, not into the parameter, which is moved
  // from and gone after construction. A copied buffer would still point into the string of the
  // first one.
  explicit t_fluxSansRetour(std::string p_octets) : f_octets(std::move(p_octets)) {
    setg(f_octets.data(), f_octets.data(), f_octets.data() + f_octets.size());
  }

 private:
  std::string f_octets;
};

TEST(t_skeletonFichier, StreamsThatCannotSeekAreReadAndCheckedReadByRead) {
  const std::string octets = ecrire(*formeComplete(), "06062012");
  {
    t_fluxSansRetour tampon(octets);
    std::istream in(&tampon);
    auto sq = squelette(kRectangle, kPlat, kPlat);
    sq->loadfromStream(nullptr, in, version("06062012"));
    EXPECT_EQ(ecrire(*sq, "06062012"), octets);
  }
  // Cuts at nothing, at 60 bytes, a little past the first edge's kind byte at 52, at half and one
  // byte short of the end. With no length to compare against, the shortage shows only when a read
  // comes up short, yet the shape must stay untouched.
  for (std::size_t n : {std::size_t{0}, std::size_t{60}, octets.size() / 2, octets.size() - 1}) {
    t_fluxSansRetour tampon(octets.substr(0, n));
    std::istream in(&tampon);
    auto sq = squelette(kRectangle, kPlat, kPlat);
    const std::string avant = ecrire(*sq, "06062012");
    EXPECT_THROW(sq->loadfromStream(nullptr, in, version("06062012")), ErreurBlocSkeleton) << n;
    EXPECT_EQ(ecrire(*sq, "06062012"), avant) << n;
  }
}

TEST(t_skeletonFichier, ATagThatIsNotADateReadsNothing) {
  auto cible = formeComplete();
  // The block itself is valid, so the tag alone causes the refusal, and it must come before a byte
  // is consumed.
  std::istringstream in(bloc("06062012", {}).octets, std::ios::binary);
  EXPECT_THROW(cible->loadfromStream(nullptr, in, version("06-06-12")), ErreurConversion);
  EXPECT_EQ(in.tellg(), 0);
}

}  // namespace kv_skeleton_fichier_test
