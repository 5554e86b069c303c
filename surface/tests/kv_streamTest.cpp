/*
 * Checks the container of a sail file: a version tag, then typed and sized blocks, then an end
 * marker. Small helpers build file bytes by hand; a test puts them in a stream, opens a t_streamKV
 * on it and compares the parts, the block index or the raw bytes. Other tests write parts through
 * the container and then reopen the result or compare it with hand-built bytes. Cutting plans,
 * fabric groups and properties are played by t_partieEssai parts holding a plain text, read
 * through the t_blocsEssai given to the container. The closing tests cover the streams and files
 * saved by name.
 */
#include "surface/sailfile/kv_stream.h"

#include "surface/sailfile/kv_streamFichier.h"
#include "surface/sailfile/kv_streamFlux.h"
#include "surface/tests/BlocsVoileEssai.h"
#include "surface/tests/SqueletteEssai.h"

#include "platform/system/Dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using essai_blocs::t_blocsEssai;
using essai_blocs::t_partieEssai;

// ---- Bytes of hand-made files

std::string le(std::int64_t v, int n) {
  // Little-endian, lowest byte first. The cast to unsigned keeps the shift well defined for
  // negative values, which the damaged-file cases need: le(-1, 4) gives four FF bytes and le(9, 4)
  // gives 09 00 00 00.
  std::string o;
  for (int k = 0; k < n; ++k) o.push_back(static_cast<char>((static_cast<std::uint64_t>(v) >> (8 * k)) & 0xFF));
  return o;
}
// The NUL is appended as a string of its own, because one inside a literal would end the
// conversion to std::string. With an eight-character tag the header is 9 bytes, so the first block
// starts at byte 9.
std::string entete(const std::string& tag) { return tag + std::string(1, '\0'); }
// The stored length counts the header too: one type byte, eight length bytes, then the payload. A
// 12-byte payload is therefore stored with length 21, and a reader reaches the next block by
// adding the length to the block's position.
std::string bloc9(int type, const std::string& payload) {
  return std::string(1, static_cast<char>(type)) + le(9 + static_cast<std::int64_t>(payload.size()), 8) + payload;
}
// Older layout with a four-byte length, so the header is 5 bytes and an empty block has length 5.
std::string bloc5(int type, const std::string& payload) {
  return std::string(1, static_cast<char>(type)) + le(5 + static_cast<std::int64_t>(payload.size()), 4) + payload;
}
// A block header of type 8 whose length is -1, with no payload: 9 bytes that must be the last of
// the file.
const std::string kFin = std::string("\x08", 1) + std::string(8, '\xFF');
// The payload of a fake part.
std::string charge(const std::string& texte) { return le(static_cast<std::int64_t>(texte.size()), 4) + texte; }

// The cast is to a reference, so a part of another type throws std::bad_cast and fails the test
// instead of giving a null pointer. The pointer itself must not be null.
std::string texteDe(const std::unique_ptr<t_partieVoile>& p) {
  return dynamic_cast<const t_partieEssai&>(*p).texte;
}
std::string quoiDe(const std::unique_ptr<t_partieVoile>& p) {
  return dynamic_cast<const t_partieEssai&>(*p).quoi;
}

// What a part writes at the current version: equal parts write equal bytes.
template <class Partie>
std::string octetsDe(const Partie& p) {
  // Parts are compared through these bytes, so a field that a part does not write at this version
  // goes unnoticed here.
  std::ostringstream o(std::ios::binary);
  p.ecrire_sur_stream(o, t_chaine8::depuis("06062012"));
  return o.str();
}

// A sleeve away from its defaults: another mast and a cam line not in use.
std::unique_ptr<t_fourreau> fourreau() {
  // The section base of 0.08 and the unused cam line are checked again by name after the round
  // trip, so values equal to the defaults would make those checks prove nothing.
  auto f = std::make_unique<t_fourreau>(nullptr);
  f->mat().setSectionBase(0.08f);
  f->mat().setSectionTete(0.02f);
  f->cams().set_utilise(false);
  f->cams().CamAuto().SetCamContrainte(0, {2, 1, 0.5f, 0.2f, 0});
  return f;
}

t_liste_GroupeLaize groupes(std::initializer_list<std::string> noms) {
  t_liste_GroupeLaize l;
  // Setting at index Count() appends, so the groups keep the order of the names.
  for (const std::string& n : noms) l.SetGroupeLaize(l.Count(), n);
  return l;
}

std::unique_ptr<t_skeleton> forme() {
  using namespace essai_squelette;
  // An added profile at 0.4, a law value and an accented law name give the shape content beyond
  // the plain rectangle. The call to invalider comes last, after the edits made directly on the
  // profile and the laws.
  auto sq = squelette(kRectangle, kP, kPlat);
  poser(*sq->RetourneSectionDeControle(sq->Ajouter_profil(0.4f)), kP);
  sq->infos_lois().valeur_loi.Ajouter(2.5f);
  sq->infos_lois().nom_loi = {"Dérive"};
  sq->invalider();
  return sq;
}

// The block types in the file's order, walking its 9-byte headers.
std::vector<int> typesDesBlocs(const std::string& f) {
  // Meant for well-formed files in the nine-byte layout: it trusts each length to be at least 9.
  // The first header is at byte 9, after the tag and its NUL.
  std::vector<int> types;
  std::size_t p = 9;
  while (p + 9 <= f.size()) {
    types.push_back(static_cast<unsigned char>(f[p]));
    std::uint64_t longueur = 0;
    // Rebuilds the little-endian length from its highest byte, at p + 8, down to its lowest, at p
    // + 1.
    for (int k = 7; k >= 0; --k) longueur = (longueur << 8) | static_cast<unsigned char>(f[p + 1 + static_cast<std::size_t>(k)]);
    // The end marker must stop the walk before its length is added: eight FF bytes are no distance
    // to a next block.
    if (f[p] == '\x08') break;
    p += static_cast<std::size_t>(longueur);
  }
  return types;
}

// A part type that no reader here returns, used to show that partieVoileEn refuses a part of the
// wrong type.
struct t_autrePartie : t_partieVoile {
  void ecrire_sur_stream(std::ostream&, const t_chaine8&) const override {}
};

// ---------------------------------------------------------------------------
// The index

TEST(t_liste_infoBlocs, KeepsOneEntryPerTypeBeforeTheEndMarker) {
  // A new list already holds the end marker {8, -1, -1}, and it stays last. Looking up an absent
  // type gives that marker and its index, so callers get a valid entry rather than an error.
  t_liste_infoBlocs l;
  const t_infoBloc fin{8, -1, -1};
  ASSERT_EQ(l.Count(), 1);
  EXPECT_EQ(l.GetInfoBloc(3), fin);
  EXPECT_EQ(l.indiceBloc(3), 0);

  l.SetInfoBloc(3, {3, 9, 20});
  l.SetInfoBloc(9, {9, 29, 12});
  // The entry fields are type, position and length. Type 3 moves from position 9 to 41 but keeps
  // index 0 in the list: list order is order of first insertion, not of position.
  l.SetInfoBloc(3, {3, 41, 30});  // replaces, keeps its place
  ASSERT_EQ(l.Count(), 3);
  EXPECT_EQ(l.GetElement(0), (t_infoBloc{3, 41, 30}));
  EXPECT_EQ(l.GetElement(1), (t_infoBloc{9, 29, 12}));
  EXPECT_EQ(l.GetElement(2), fin);
  EXPECT_EQ(l.indiceBloc(9), 1);
  EXPECT_EQ(l.indiceBloc(0), 2);
  // Type 8 belongs to the marker. Letting a caller set it would break the rule that the marker
  // ends the list.
  EXPECT_THROW(l.SetInfoBloc(8, {8, 0, 9}), std::invalid_argument);
  EXPECT_EQ(l.GetElement(2), fin);
}

// ---------------------------------------------------------------------------
// Creation and version header

TEST(t_streamKV, TheGivenVersionReplacesTheFirstCharactersOfTheProgramsOwn) {
  // The given text overlays the front of 06062012 and the result is cut to eight characters:
  // "070720" gives 070720 followed by the remaining 12, and "3112201999" loses its last two
  // digits.
  const struct {
    const char* donnee;
    const char* tag;
  } cas[] = {{"", "06062012"}, {"070720", "07072012"}, {"01012020", "01012020"}, {"3112201999", "31122019"}};
  for (const auto& c : cas) {
    t_fluxKVMemoire flux;
    t_streamKV kv(flux, nullptr, c.donnee);
    EXPECT_EQ(kv.Version().texte(), c.tag) << c.donnee;
    EXPECT_EQ(kv.GetStrVersion(), c.tag) << "an empty stream has nothing to read";
    EXPECT_EQ(kv.getListeInfoBlocs().Count(), 1);
  }
}

TEST(t_streamKV, ANewFileWithOnlyPanelGroupsHoldsTheHeaderOneBlockAndTheEndBlock) {
  t_fluxKVMemoire flux;
  t_streamKV kv(flux, nullptr, "");
  const t_liste_GroupeLaize g = groupes({"AB"});
  kv.SetListeGroupLaize(&g);
  // Four bytes for the number of groups (1), four for the length of the name in characters (2),
  // then two bytes per character. The explicit size of 12 is needed because the literal contains
  // NULs.
  const std::string payload("\x01\0\0\0\x02\0\0\0A\0B\0", 12);
  EXPECT_EQ(flux.octets(), entete("06062012") + bloc9(9, payload) + kFin);
  EXPECT_EQ(flux.octets().substr(flux.octets().size() - 9), std::string("\x08\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"));
  // Position 9 follows the header, and the length 21 is the 9-byte block header plus the 12-byte
  // payload.
  EXPECT_EQ(kv.getListeInfoBlocs().GetInfoBloc(9), (t_infoBloc{9, 9, 21}));
}

TEST(t_streamKV, ANewFileWithOnlyTheSleeveHoldsTheHeaderItsBlockAndTheEndBlock) {
  const auto f = fourreau();
  t_fluxKVMemoire flux;
  t_streamKV kv(flux, nullptr, "");
  kv.Setfourreau(f.get());
  const std::string payload = octetsDe(*f);
  ASSERT_FALSE(payload.empty());
  EXPECT_EQ(flux.octets(), entete("06062012") + bloc9(3, payload) + kFin);
  // Reopening from a copy of the bytes makes the second container find the sleeve by walking the
  // file, with no help from the index of the first.
  t_fluxKVMemoire relu(flux.octets());
  t_streamKV kv2(relu, nullptr, "");
  EXPECT_EQ(octetsDe(*kv2.fourreau()), payload);
}

// A null part leaves the stream fully empty: not even the version header or the end block may
// appear.
TEST(t_streamKV, NothingWrittenForNullParts) {
  t_fluxKVMemoire flux;
  t_streamKV kv(flux, nullptr, "");
  kv.Setskeleton(nullptr);
  kv.Setfourreau(nullptr);
  kv.SetListeGroupLaize(nullptr);
  kv.SetListeGroupTissu(nullptr);
  kv.SetProprietesVoile(nullptr);
  kv.setPlanDeCoupe(2, nullptr);
  EXPECT_TRUE(flux.octets().empty());
}

TEST(t_streamKV, ReadsEachHeaderForm) {
  // The tag may follow a four-byte count of its characters: 9 includes the NUL, and blocks then
  // start at byte 13. A count of 6 means a date with a two-digit year and no NUL, so 010599 is
  // reported as 01051999; the 40 zero bytes after it are an offset table naming no block.
  const struct {
    const char* quoi;
    std::string fichier;
    const char* version;
    int tailleEnte;
  } cas[] = {
      {"current", entete("06062012") + bloc9(9, std::string(4, '\0')) + kFin, "06062012", 9},
      {"four bytes 9, then nine", le(9, 4) + entete("06062012") + bloc9(9, std::string(4, '\0')) + kFin, "06062012",
       9},
      {"four bytes 6, then six", le(6, 4) + "010599" + std::string(40, '\0'), "01051999", 5},
      {"five-byte headers", entete("01052001") + bloc5(9, std::string(4, '\0')) + bloc5(8, ""), "01052001", 5},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.quoi);
    t_fluxKVMemoire flux(c.fichier);
    t_streamKV kv(flux, nullptr, "");
    EXPECT_EQ(kv.GetStrVersion(), c.version);
    EXPECT_EQ(kv.TailleEnteBloc(), c.tailleEnte);
    EXPECT_EQ(kv.ListeGroupLaize().Count(), 0);
  }
}

TEST(t_streamKV, TheVersionDecidesTheLayout) {
  // Each file holds one fake cutting plan of kind 0 (type 1) in the layout
  // its version asks for; read in another layout it would not be found.
  const std::string plan = charge("X");
  // Only O1 is set: the plan runs to the end of the file.
  const auto offsets = [&](const std::string& version) {
    // The ten four-byte slots take 40 bytes, and slot 1 is at byte 4. An offset points past the
    // block's 5-byte header: with the 9-byte version header it is 9 + 40 + 5 = 54, and with the
    // 10-byte form it is 55.
    std::string t(40, '\0');
    t.replace(4, 4, le(static_cast<std::int64_t>(version.size()) + 40 + 5, 4));
    return version + t + bloc5(1, plan);
  };
  // Tags are compared as dates, not as text. 07072003 has nine-byte headers and 07072002 five-byte
  // ones; 01052001 is walked block by block while 31042001 uses the offset table. That last tag is
  // accepted although April has 30 days.
  const struct {
    std::string fichier;
    int tailleEnte;
  } cas[] = {
      {entete("07072003") + bloc9(1, plan) + kFin, 9},
      {entete("07072002") + bloc5(1, plan) + bloc5(8, ""), 5},
      {entete("01052001") + bloc5(1, plan) + le(0, 5), 5},
      {offsets(entete("31042001")), 5},
      {offsets(le(6, 4) + "311299"), 5},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.fichier.substr(0, 8));
    t_fluxKVMemoire flux(c.fichier);
    t_blocsEssai fab;
    t_streamKV kv(flux, nullptr, "", &fab);
    EXPECT_EQ(texteDe(kv.getPlanDeCoupe(1)), "X");
    EXPECT_EQ(kv.TailleEnteBloc(), c.tailleEnte);
  }
}

TEST(t_streamKV, ReadsTheOffsetTable) {
  // Payloads in the order 3 (sleeve, last), with O1 < O0 for the shape.
  const std::string debut = entete("01012000");
  // Version header of 9 bytes plus the table of 40: the first block starts at byte 49.
  const std::int64_t base = 9 + 40;
  std::string corps;
  std::array<std::int64_t, 10> O{};
  // The block type byte is written as 0 for each block, so the types found below can come from the
  // table slots alone. The first call sets O1 to 49 + 0 + 5 = 54, and its 14 bytes put O2 at 68.
  const auto poser = [&](int k, const std::string& payload) {
    O[static_cast<std::size_t>(k)] = base + static_cast<std::int64_t>(corps.size()) + 5;
    corps += bloc5(0, payload);
  };
  poser(1, charge("plan0"));
  poser(2, charge("plan1"));
  poser(0, charge("shape"));
  poser(4, charge("plan2"));
  poser(7, charge("plan3"));
  poser(3, charge("sleeve"));
  // The file is 134 bytes long, so using this slot as an offset would point far past its end.
  O[5] = 12345;  // read and not used
  std::string table;
  for (std::int64_t o : O) table += le(o, 4);
  t_fluxKVMemoire flux(debut + table + corps);
  const std::int64_t taille = flux.taille();
  t_blocsEssai fab;
  t_streamKV kv(flux, nullptr, "", &fab);
  const t_liste_infoBlocs& index = kv.getListeInfoBlocs();
  // Positions step back over the 5-byte header. The shape's length is O0 - O1, here 82 - 54 = 28,
  // and the plans chain past the shape: plan1 gets O4 - O2 = 96 - 68 = 28. Slot 7 becomes type 5,
  // and the sleeve, last in the chain, runs from its offset to the end of the file: 134 - 124 =
  // 10.
  EXPECT_EQ(index.GetInfoBloc(0), (t_infoBloc{0, O[0] - 5, O[0] - O[1]}));
  EXPECT_EQ(index.GetInfoBloc(1), (t_infoBloc{1, O[1] - 5, O[2] - O[1]}));
  EXPECT_EQ(index.GetInfoBloc(2), (t_infoBloc{2, O[2] - 5, O[4] - O[2]}));
  EXPECT_EQ(index.GetInfoBloc(4), (t_infoBloc{4, O[4] - 5, O[7] - O[4]}));
  EXPECT_EQ(index.GetInfoBloc(5), (t_infoBloc{5, O[7] - 5, O[3] - O[7]}));
  EXPECT_EQ(index.GetInfoBloc(3), (t_infoBloc{3, O[3] - 5, taille - O[3]}));
  EXPECT_EQ(index.GetInfoBloc(12), (t_infoBloc{12, 0, 0}));
  const struct {
    int type;
    const char* texte;
  } plans[] = {{1, "plan0"}, {2, "plan1"}, {4, "plan2"}, {5, "plan3"}};
  for (const auto& p : plans) EXPECT_EQ(texteDe(kv.getPlanDeCoupe(p.type)), p.texte);
  // Type 12 has no slot in this table, so its entry {12, 0, 0} makes the container hand over a new
  // part instead of reading one.
  EXPECT_EQ(quoiDe(kv.getPlanDeCoupe(12)), "plan 7");
  EXPECT_EQ(fab.nbNeufs, 1) << "no plan of kind 7 in this layout";
}

// ---------------------------------------------------------------------------
// Round trips

TEST(t_streamKV, AWholeFileReopensWithEveryPartEqual) {
  const auto sq = forme();
  const auto f = fourreau();
  const t_liste_GroupeLaize g = groupes({"Head", "Täck"});
  const t_partieEssai plan("plan 1", "cuts");
  const t_partieEssai tissu("fabric groups", "dacron");

  t_fluxKVMemoire flux;
  t_blocsEssai fab;
  {
    t_streamKV kv(flux, nullptr, "06062012", &fab);
    kv.Setskeleton(sq.get());
    kv.Setfourreau(f.get());
    kv.setPlanDeCoupe(2, &plan);
    kv.SetListeGroupLaize(&g);
    kv.SetListeGroupTissu(&tissu);
  }
  // Blocks stand in the order of the calls, not by type number, with the end marker moved behind
  // the latest one.
  EXPECT_EQ(typesDesBlocs(flux.octets()), (std::vector<int>{0, 3, 2, 9, 11, 8}));
  EXPECT_EQ(plan.versionEcrite, "06062012");

  // A fresh stream and container make the reads below depend on the stored bytes alone. The
  // version argument is empty, so the tag reported next is the file's own.
  t_fluxKVMemoire relu(flux.octets());
  t_streamKV kv(relu, nullptr, "", &fab);
  EXPECT_EQ(kv.GetStrVersion(), "06062012");
  const auto sqLu = kv.skeleton();
  ASSERT_NE(sqLu, nullptr);
  EXPECT_EQ(octetsDe(*sqLu), octetsDe(*sq));
  const auto fLu = kv.fourreau();
  EXPECT_EQ(octetsDe(*fLu), octetsDe(*f));
  EXPECT_EQ(fLu->mat().sectionBase(), 0.08f);
  EXPECT_FALSE(fLu->cams().utilise());
  EXPECT_EQ(kv.ListeGroupLaize(), g);
  EXPECT_EQ(texteDe(kv.getPlanDeCoupe(2)), "cuts");
  EXPECT_EQ(quoiDe(kv.getPlanDeCoupe(2)), "plan 1");
  EXPECT_EQ(texteDe(kv.ListeGroupTissu()), "dacron");
  EXPECT_EQ(fab.derniereVersion, "06062012");
  EXPECT_EQ(quoiDe(kv.ProprietesVoile()), "properties") << "absent: new default properties";
  EXPECT_EQ(relu.octets(), flux.octets()) << "reading changes nothing";
}

TEST(t_streamKV, TheShapeIsStoredAsTypeZeroAndRewrittenInPlaceOfIt) {
  const auto sq = forme();
  t_fluxKVMemoire flux;
  {
    t_streamKV kv(flux, nullptr, "");
    kv.Setskeleton(sq.get());
    // Byte 9 is the type byte of the first block.
    EXPECT_EQ(flux.octets()[9], '\0');
    EXPECT_EQ(kv.getListeInfoBlocs().GetInfoBloc(0).position, 9);
    ASSERT_NE(kv.skeleton(), nullptr) << "found as type 0 by the container that wrote it";
  }
  const t_liste_GroupeLaize g = groupes({"A"});
  const std::string avant = flux.octets();
  // A later container finds the block as 0 on disk: the rewrite replaces it.
  t_streamKV kv(flux, nullptr, "");
  kv.SetListeGroupLaize(&g);
  kv.Setskeleton(sq.get());
  // The old shape stood first. It is removed, the groups move up to byte 9 and the new shape goes
  // to the end.
  EXPECT_EQ(typesDesBlocs(flux.octets()), (std::vector<int>{9, 0, 8}));
  // The shape takes the same space as before, so the file grows by the groups block alone: a
  // 9-byte header and 10 bytes for one group of one letter (4 + 4 + 2).
  EXPECT_EQ(flux.octets().size(), avant.size() + 9 + 10);
}

TEST(t_streamKV, RewritingABlockLeavesOneBlockOfItsTypeAtTheEnd) {
  t_fluxKVMemoire flux;
  t_blocsEssai fab;
  const t_partieEssai a("", "first"), b("", "plan"), c("", "second, longer");
  t_streamKV kv(flux, nullptr, "", &fab);
  kv.SetListeGroupTissu(&a);
  kv.setPlanDeCoupe(1, &b);
  kv.SetListeGroupTissu(&c);
  // The first fabric block is cut out, the plan moves up to byte 9 and the longer block is added
  // before the end marker. The index must follow the move, or the reads below would start at stale
  // positions.
  EXPECT_EQ(flux.octets(), entete("06062012") + bloc9(1, charge("plan")) + bloc9(11, charge("second, longer")) + kFin);
  const t_liste_infoBlocs& index = kv.getListeInfoBlocs();
  ASSERT_EQ(index.Count(), 3);
  // charge("plan") is 4 + 4 = 8 bytes, so the plan's block is 17 long and the next one starts at 9
  // + 17 = 26.
  EXPECT_EQ(index.GetElement(0), (t_infoBloc{1, 9, 9 + 8}));
  EXPECT_EQ(index.GetElement(1), (t_infoBloc{11, 26, 9 + 18}));
  EXPECT_EQ(texteDe(kv.ListeGroupTissu()), "second, longer");

  t_fluxKVMemoire relu(flux.octets());
  t_streamKV kv2(relu, nullptr, "", &fab);
  EXPECT_EQ(texteDe(kv2.ListeGroupTissu()), "second, longer");
  EXPECT_EQ(texteDe(kv2.getPlanDeCoupe(1)), "plan");
}

// ---------------------------------------------------------------------------
// What reads hand over

TEST(t_streamKV, EveryReadHandsOverAPartOfItsOwn) {
  t_fluxKVMemoire flux(entete("06062012") + bloc9(13, charge("props")) + kFin);
  t_blocsEssai fab;
  t_streamKV kv(flux, nullptr, "", &fab);
  const auto p1 = kv.ProprietesVoile();
  const auto p2 = kv.ProprietesVoile();
  EXPECT_NE(p1.get(), p2.get());
  EXPECT_EQ(texteDe(p1), "props");
  EXPECT_EQ(texteDe(p2), "props");
  // Two calls mean two reads by the maker: the container keeps no part back, so a caller may
  // change what it got without affecting the next caller.
  EXPECT_EQ(fab.nbLus, 2);

  // Absent blocks: nothing for the shape, a new empty part otherwise.
  EXPECT_EQ(kv.skeleton(), nullptr);
  const auto f1 = kv.fourreau();
  const auto f2 = kv.fourreau();
  EXPECT_NE(f1.get(), f2.get());
  EXPECT_EQ(octetsDe(*f1), octetsDe(t_fourreau(nullptr)));
  EXPECT_EQ(kv.ListeGroupLaize().Count(), 0);
  const auto t1 = kv.ListeGroupTissu();
  const auto t2 = kv.ListeGroupTissu();
  EXPECT_NE(t1.get(), t2.get());
  EXPECT_EQ(quoiDe(t1), "fabric groups");
  const struct {
    int type;
    const char* quoi;
  } plans[] = {{1, "plan 0"}, {2, "plan 1"}, {4, "plan 2"}, {5, "plan 3"}, {12, "plan 7"}, {7, "plan 0"}};
  for (const auto& p : plans) EXPECT_EQ(quoiDe(kv.getPlanDeCoupe(p.type)), p.quoi) << p.type;

  // The converter takes over the ownership of the part. Null passes through as null, and a part of
  // another type is a programming error reported by std::logic_error.
  const auto plan = partieVoileEn<t_partieEssai>(kv.getPlanDeCoupe(1));
  EXPECT_EQ(plan->quoi, "plan 0");
  EXPECT_EQ(partieVoileEn<t_partieEssai>(nullptr), nullptr);
  EXPECT_THROW((void)partieVoileEn<t_autrePartie>(kv.getPlanDeCoupe(1)), std::logic_error);
}

// Without a maker, even an absent block cannot be answered, since a new empty part has to be made
// too. The shape, sleeve and panel groups need none, as other tests here read them without one.
TEST(t_streamKV, PartsOfTheFoldersAboveNeedTheirMaker) {
  t_fluxKVMemoire flux;
  t_streamKV kv(flux, nullptr, "");
  EXPECT_THROW((void)kv.ListeGroupTissu(), std::logic_error);
  EXPECT_THROW((void)kv.getPlanDeCoupe(1), std::logic_error);
}

// ---------------------------------------------------------------------------
// Files newer than the program

TEST(t_streamKV, ANewerFileIsReadAfterOneMessageUnlessSilent) {
  // One day later than the program's 06062012. The explicit size of 10 keeps the NULs of the
  // payload: one group, one character, "x" in two bytes.
  const std::string fichier = entete("07062012") + bloc9(9, std::string("\x01\0\0\0\x01\0\0\0x\0", 10)) + kFin;
  for (const bool silencieux : {false, true}) {
    ScriptedDialogs dlg;
    ScopedDialogs installe(dlg);
    t_fluxKVMemoire flux(fichier);
    t_streamKV kv(flux, nullptr, "");
    // The container already exists here, so opening it must not show the message; it may appear at
    // the first read at the earliest. The two reads below must together give one message, not two.
    kv.SetSilent(silencieux);
    EXPECT_EQ(kv.ListeGroupLaize(), groupes({"x"}));
    EXPECT_EQ(kv.GetStrVersion(), "07062012");
    if (silencieux) {
      EXPECT_TRUE(dlg.calls().empty());
    } else {
      ASSERT_EQ(dlg.calls().size(), 1u);
      EXPECT_EQ(dlg.calls()[0].text,
                "This version of the program is too old to read this file. [Program:06062012 / File:07062012]");
    }
  }
  ScriptedDialogs dlg;
  ScopedDialogs installe(dlg);
  t_fluxKVMemoire flux(entete("06062012") + kFin);
  t_streamKV kv(flux, nullptr, "");
  (void)kv.getListeInfoBlocs();
  EXPECT_TRUE(dlg.calls().empty()) << "the program's own version";
}

// ---------------------------------------------------------------------------
// Damaged files

TEST(t_streamKV, DamagedFilesAreRefused) {
  const std::string v = entete("06062012");
  const std::string groupe = charge("");
  std::string offsetsHors(40, '\0');
  offsetsHors.replace(0, 4, le(1000, 4));
  // Both offsets lie past the table, which ends at 49, and inside the 69-byte file. Only their
  // order is wrong, so this case reaches the check of the difference, 54 - 60 = -6.
  std::string offsetsNegatif(40, '\0');
  offsetsNegatif.replace(4, 4, le(60, 4));  // O2 < O1
  offsetsNegatif.replace(8, 4, le(54, 4));
  // Each case breaks one rule. The length past the end is 23, one more than the 13 bytes of the
  // block and the 9 of the end marker that remain. The huge length would overflow if it were
  // simply added to a position. The 49 zero bytes are long enough for a header and a table, so
  // size is not what refuses them.
  const struct {
    const char* quoi;
    std::string fichier;
  } cas[] = {
      {"three bytes", "060"},
      {"a version cut short", "0606201"},
      {"a version that is no date", entete("06O62012") + kFin},
      {"a version of zero bytes", std::string(49, '\0')},
      {"a version of seven digits", std::string("0606201\0\0", 9) + kFin},
      {"a negative length", v + std::string("\x09", 1) + le(-20, 8) + groupe + kFin},
      {"a length below the header", v + std::string("\x09", 1) + le(4, 8) + groupe + kFin},
      {"a length of the end marker on a block", v + std::string("\x09", 1) + le(-1, 8) + groupe + kFin},
      {"a length past the end", v + std::string("\x09", 1) + le(9 + 4 + 9 + 1, 8) + groupe + kFin},
      {"a huge length", v + std::string("\x09", 1) + le(INT64_MAX, 8) + groupe + kFin},
      {"a file cut inside a block", (v + bloc9(9, groupe + groupe) + kFin).substr(0, 20)},
      {"a five-byte header below its size", entete("01052001") + std::string("\x09", 1) + le(3, 4) + groupe},
      {"a five-byte block past the end", entete("01052001") + std::string("\x09", 1) + le(50, 4) + groupe},
      {"an offset table cut short", entete("01012000") + std::string(39, '\0')},
      {"an offset past the end", entete("01012000") + offsetsHors},
      {"an offset inside the table", entete("01012000") + le(20, 4) + std::string(36, '\0')},
      {"a negative offset difference", entete("01012000") + offsetsNegatif + std::string(20, '\0')},
  };
  // Construction stands outside the expectations, so it must not throw on a damaged file; the
  // error comes with the first access. The second access must throw as well: a failed walk may not
  // leave an empty index behind that looks like a file without parts.
  for (const auto& c : cas) {
    t_fluxKVMemoire flux(c.fichier);
    t_streamKV kv(flux, nullptr, "");
    EXPECT_THROW((void)kv.getListeInfoBlocs(), ErreurFichierVoile) << c.quoi;
    EXPECT_THROW((void)kv.ListeGroupLaize(), ErreurFichierVoile) << c.quoi;
    EXPECT_EQ(flux.octets(), c.fichier) << c.quoi;
  }
}

// The walk of the blocks must end on the end marker filling the file's last
// bytes, and name each part once: otherwise the file is refused whole, not
// read with a part missing that the next save would lose.
TEST(t_streamKV, TheWalkMustEndOnTheEndMarkerAtTheEndOfTheFile) {
  const std::string g = std::string("\x01\0\0\0\x01\0\0\0x\0", 10);
  const std::string v = entete("06062012");
  // In the nine-byte layout type 8 ends the walk whatever its length. In the five-byte layout a
  // length of 0 or below ends it too, whatever the type byte. Types 6 and 7 pass when empty, and
  // an unknown type passes in a file newer than the program.
  const struct {
    const char* quoi;
    std::string fichier;
  } lus[] = {
      {"end block", v + bloc9(9, g) + kFin},
      {"an end block of another length", v + bloc9(9, g) + std::string("\x08", 1) + le(0, 8)},
      {"five-byte headers, a negative length", entete("01072002") + bloc5(9, g) + std::string("\x09", 1) + le(-7, 4)},
      {"five-byte headers, a length of 0", entete("01072002") + bloc5(9, g) + std::string("\x0B", 1) + le(0, 4)},
      {"five-byte headers, the end block", entete("01072002") + bloc5(9, g) + std::string("\x08", 1) + le(-1, 4)},
      {"empty blocks of the types without an owner", v + bloc9(6, "") + bloc9(9, g) + bloc9(7, "") + kFin},
      {"an unknown type in a newer file", entete("07062012") + bloc9(9, g) + bloc9(40, "later") + kFin},
  };
  for (const auto& c : lus) {
    t_fluxKVMemoire flux(c.fichier);
    t_streamKV kv(flux, nullptr, "");
    kv.SetSilent(true);
    EXPECT_NO_THROW((void)kv.getListeInfoBlocs()) << c.quoi;
    EXPECT_EQ(kv.ListeGroupLaize(), groupes({"x"})) << c.quoi;
  }
  // The same elements in forms that would lose data on the next save: a length of 0 does not end
  // the nine-byte layout, an unknown type is refused at the program's own version, and an end
  // marker counts only when nothing follows it.
  const struct {
    const char* quoi;
    std::string fichier;
  } refuses[] = {
      {"an empty file", ""},
      {"only the version", v},
      {"no end block", v + bloc9(9, g)},
      {"bytes after the end block", v + bloc9(9, g) + kFin + bloc9(11, charge(""))},
      {"a second end block", v + bloc9(9, g) + kFin + kFin},
      {"a header cut short", v + bloc9(9, g) + std::string("\x09\x05", 2)},
      {"an end block cut short", v + bloc9(9, g) + kFin.substr(0, 8)},
      {"a length of 0", v + bloc9(9, g) + std::string("\x0B", 1) + le(0, 8) + kFin},
      {"a part named twice", v + bloc9(9, g) + bloc9(9, g) + kFin},
      {"the shape named twice", v + bloc9(0, "") + bloc9(9, g) + bloc9(0, "") + kFin},
      {"an unknown type", v + bloc9(9, g) + bloc9(40, "later") + kFin},
      {"type 10, which is stored as 0", v + bloc9(10, "") + bloc9(9, g) + kFin},
      {"a type without an owner holding bytes", v + bloc9(9, g) + bloc9(6, "x") + kFin},
      {"five-byte headers, no end marker", entete("01072002") + bloc5(9, g)},
      {"five-byte headers, bytes after the end marker", entete("01072002") + bloc5(9, g) + le(0, 5) + bloc5(11, "")},
      {"five-byte headers, a part named twice", entete("01072002") + bloc5(9, g) + bloc5(9, g) + le(0, 5)},
  };
  for (const auto& c : refuses) {
    t_fluxKVMemoire flux(c.fichier);
    t_streamKV kv(flux, nullptr, "");
    EXPECT_THROW((void)kv.ListeGroupLaize(), ErreurFichierVoile) << c.quoi;
    EXPECT_EQ(flux.octets(), c.fichier) << c.quoi;
  }
}

// ---- Every cut and every flipped header bit of a whole sail file

// Every part of a sail as read back, in a form to compare; empty when a
// reader refused the file.
std::optional<std::vector<std::string>> lireTout(const std::string& p_octets) {
  t_fluxKVMemoire flux(p_octets);
  t_blocsEssai fab;
  t_streamKV kv(flux, nullptr, "", &fab);
  kv.SetSilent(true);
  std::vector<std::string> parties;
  // Each read runs inside this function so that a refusal by any part's reader counts for the
  // whole file. An absent shape gets a text of its own, which keeps a lost shape different from a
  // shape that was read.
  const auto lire = [&] {
    const auto sq = kv.skeleton();
    parties.push_back(sq ? octetsDe(*sq) : "no shape");
    parties.push_back(octetsDe(*kv.fourreau()));
    parties.push_back(octetsDe(kv.ListeGroupLaize()));
    for (int type : {1, 2, 4, 5, 12}) {
      const auto plan = kv.getPlanDeCoupe(type);
      parties.push_back(quoiDe(plan) + ":" + texteDe(plan));
    }
    parties.push_back(quoiDe(kv.ListeGroupTissu()) + ":" + texteDe(kv.ListeGroupTissu()));
    parties.push_back(quoiDe(kv.ProprietesVoile()) + ":" + texteDe(kv.ProprietesVoile()));
  };
  try {
    // Both ways of refusing end in nullopt. Another exception type that partieLue lets through is
    // not caught here and fails the test.
    if (essai_blocs::partieLue(lire)) return parties;
  } catch (const ErreurFichierVoile&) {
  }
  return std::nullopt;
}

TEST(t_streamKV, EveryCutAndEveryFlippedHeaderBitIsRefusedOrReadsWhole) {
  // A sail with every part, written in the sail object's order.
  const auto sq = forme();
  const auto f = fourreau();
  const t_liste_GroupeLaize g = groupes({"Head", "Foot"});
  const t_partieEssai p1("", "plan a"), p2("", "plan b"), p4("", "plan c"), p5("", "plan d"), p12("", "plan e");
  const t_partieEssai tissu("", "dacron"), proprietes("", "props");
  t_fluxKVMemoire flux;
  {
    // No maker is given: writing parts does not need one, unlike reading them in lireTout.
    t_streamKV kv(flux, nullptr, "");
    kv.Setskeleton(sq.get());
    kv.Setfourreau(f.get());
    kv.setPlanDeCoupe(2, &p2);
    kv.setPlanDeCoupe(1, &p1);
    kv.setPlanDeCoupe(4, &p4);
    kv.setPlanDeCoupe(5, &p5);
    kv.setPlanDeCoupe(12, &p12);
    kv.SetListeGroupLaize(&g);
    kv.SetListeGroupTissu(&tissu);
    kv.SetProprietesVoile(&proprietes);
  }
  const std::string fichier = flux.octets();
  ASSERT_EQ(typesDesBlocs(fichier), (std::vector<int>{0, 3, 2, 1, 4, 5, 12, 9, 11, 13, 8}));
  const auto entier = lireTout(fichier);
  ASSERT_TRUE(entier.has_value());

  // n stays below the full size, so each copy lacks at least one byte. A cut may be refused or may
  // read equal, but never give different parts.
  for (std::size_t n = 0; n < fichier.size(); ++n) {
    const auto lu = lireTout(fichier.substr(0, n));
    EXPECT_TRUE(!lu || *lu == *entier) << "cut at byte " << n;
  }
  // The block headers: 9 bytes from each block's position on.
  std::vector<std::size_t> entetes;
  for (std::size_t p = 9; p < fichier.size();) {
    entetes.push_back(p);
    std::uint64_t longueur = 0;
    for (int k = 7; k >= 0; --k) longueur = (longueur << 8) | static_cast<unsigned char>(fichier[p + 1 + static_cast<std::size_t>(k)]);
    // The end block's length is not a distance, so the loop is ended by jumping to the file's
    // size.
    p = fichier[p] == '\x08' ? fichier.size() : p + static_cast<std::size_t>(longueur);
  }
  // Ten parts and the end block.
  ASSERT_EQ(entetes.size(), 11u);
  int refuses = 0;
  for (const std::size_t debut : entetes) {
    for (std::size_t octet = debut; octet < debut + 9; ++octet) {
      for (int bit = 0; bit < 8; ++bit) {
        std::string abime = fichier;
        abime[octet] = static_cast<char>(abime[octet] ^ (1 << bit));
        const auto lu = lireTout(abime);
        EXPECT_TRUE(!lu || *lu == *entier) << "bit " << bit << " of byte " << octet;
        refuses += lu ? 0 : 1;
      }
    }
  }
  // Only the end block's length may change unseen.
  EXPECT_EQ(refuses, 10 * 72 + 8);
}

TEST(t_streamKV, AnOwnerSeesNoByteAfterItsBlock) {
  // The block claims one byte less than its groups need; the next block's
  // bytes would complete them.
  const std::string g("\x01\0\0\0\x01\0\0\0x\0", 10);
  // The cut drops the second byte of "x". The next byte in the file is the type byte 11 of the
  // following block, which a reader not held to its block would take as the missing half.
  const std::string fichier = entete("06062012") + bloc9(9, g.substr(0, 9)) + bloc9(11, "") + kFin;
  t_fluxKVMemoire flux(fichier);
  t_streamKV kv(flux, nullptr, "");
  // The walk accepts this file, since both lengths lead to valid headers; the refusal comes from
  // the reader of the groups.
  EXPECT_THROW((void)kv.ListeGroupLaize(), ErreurGroupesLaize);
}

// ---------------------------------------------------------------------------
// Refused writes

TEST(t_streamKV, WritingIsRefusedForOldTagsAndFilesWithoutAnEndBlock) {
  const t_liste_GroupeLaize g = groupes({"A"});
  // One tag of the five-byte layout, one of the offset table and one that is no date. Creating the
  // container is allowed; the write is refused before the header reaches the stream.
  for (const char* tag : {"07072002", "01012000", "abcdefgh"}) {
    t_fluxKVMemoire flux;
    t_streamKV kv(flux, nullptr, tag);
    EXPECT_THROW(kv.SetListeGroupLaize(&g), std::invalid_argument) << tag;
    EXPECT_TRUE(flux.octets().empty()) << tag;
  }
  const std::string ancien = entete("07072002") + bloc5(9, charge("")) + bloc5(8, "");
  const std::string sansFin = entete("06062012") + bloc9(9, charge(""));
  const std::string coupe = entete("06062012") + bloc9(9, charge("")) + kFin.substr(0, 8);
  // The walk stops at a length of 0 before the last block: a block written
  // at the end could not be found.
  const std::string arret = entete("06062012") + bloc9(9, charge("")) + std::string(1, '\x0B') + le(0, 8) +
                            bloc9(13, charge("")) + kFin;
  {
    t_fluxKVMemoire flux(ancien);
    t_streamKV kv(flux, nullptr, "06062012");
    EXPECT_THROW(kv.SetListeGroupLaize(&g), std::invalid_argument) << "the file's own tag counts";
    EXPECT_EQ(flux.octets(), ancien);
  }
  // Adding a block means writing over the end marker at the file's end, so a walk that does not
  // finish there must stop the write with the bytes unchanged.
  for (const std::string& f : {sansFin, coupe, arret}) {
    t_fluxKVMemoire flux(f);
    t_streamKV kv(flux, nullptr, "");
    EXPECT_THROW(kv.SetListeGroupLaize(&g), ErreurFichierVoile);
    EXPECT_EQ(flux.octets(), f);
  }
  t_fluxKVMemoire flux;
  t_streamKV kv(flux, nullptr, "");
  const t_partieEssai plan("", "p");
  // These types belong to other parts, to the end marker or to no owner. Accepting one would let a
  // cutting plan replace, for example, the sleeve of type 3.
  for (int type : {0, 3, 6, 8, 9, 10, 13}) EXPECT_THROW(kv.setPlanDeCoupe(type, &plan), std::invalid_argument) << type;
  EXPECT_TRUE(flux.octets().empty());
}

TEST(t_streamKV, AWriterThatFailsLeavesTheFileAsItWas) {
  t_fluxKVMemoire flux;
  t_blocsEssai fab;
  t_streamKV kv(flux, nullptr, "", &fab);
  t_partieEssai a("", "first"), b("", "second");
  kv.SetListeGroupTissu(&a);
  kv.SetProprietesVoile(&b);
  const std::string avant = flux.octets();
  // The part now throws while writing, and its block is the first of two in the file. The new
  // bytes must therefore be complete before the old block is removed, or the first text would be
  // lost and the second block moved.
  a.echoue = true;
  EXPECT_THROW(kv.SetListeGroupTissu(&a), std::runtime_error);
  EXPECT_EQ(flux.octets(), avant);
  EXPECT_EQ(texteDe(kv.ListeGroupTissu()), "first");
}

// ---------------------------------------------------------------------------
// Streams

TEST(t_fluxKV, AStringStreamAndAFileStreamAreCutWhenABlockIsRewritten) {
  // The second name is much shorter, so the file has to shrink: it reaches 86 bytes after the plan
  // (9 + 51 + 17 + 9) and ends at 54 (9 + 17 + 19 + 9). Without a cut, 32 old bytes would stay
  // behind the end marker.
  const t_liste_GroupeLaize g1 = groupes({"a long first name"}), g2 = groupes({"B"});
  t_blocsEssai fab;
  const t_partieEssai plan("", "plan");
  const auto ecrire = [&](t_fluxKV& flux) {
    t_streamKV kv(flux, nullptr, "", &fab);
    kv.SetListeGroupLaize(&g1);
    kv.setPlanDeCoupe(4, &plan);
    kv.SetListeGroupLaize(&g2);
  };
  t_fluxKVMemoire memoire;
  ecrire(memoire);

  std::stringstream ss(std::ios::in | std::ios::out | std::ios::binary);
  t_fluxKVIostream surChaine(ss);
  ecrire(surChaine);
  EXPECT_EQ(ss.str(), memoire.octets());

  const std::filesystem::path chemin =
      std::filesystem::temp_directory_path() / ("kv_stream_" + std::to_string(::getpid()) + ".sail");
  {
    // Opening an fstream for both reading and writing does not create a missing file, so an empty
    // one is made first. The temporary closes it at the end of the statement.
    std::ofstream(chemin, std::ios::binary).flush();
    std::fstream fs(chemin, std::ios::in | std::ios::out | std::ios::binary);
    // A standard file stream cannot shorten its file, so the adapter is given a function that
    // does. The string stream above works without one.
    t_fluxKVIostream surFichier(fs, [&](std::int64_t n) { std::filesystem::resize_file(chemin, static_cast<std::uintmax_t>(n)); });
    ecrire(surFichier);
  }
  // The stream used for writing was closed with the block above, so its buffered bytes are on disk
  // by now.
  std::ifstream in(chemin, std::ios::binary);
  const std::string lu{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::filesystem::remove(chemin);
  EXPECT_EQ(lu, memoire.octets());
}

TEST(t_fluxKV, MemoryBytesRefusePositionsOutsideThem) {
  t_fluxKVMemoire flux("abc");
  // A read past the end is shortened to what is there, and a read at the end gives nothing.
  // Position 4 is refused, because a write there would leave a gap after the three bytes.
  EXPECT_EQ(flux.lire(1, 10), "bc");
  EXPECT_EQ(flux.lire(3, 1), "");
  EXPECT_THROW((void)flux.lire(4, 1), std::out_of_range);
  EXPECT_THROW(flux.ecrire(4, "x"), std::out_of_range);
  EXPECT_THROW(flux.tronquer(4), std::out_of_range);
  // Overwrites from byte 2 and grows the content: "c" is replaced and two bytes are added.
  flux.ecrire(2, "XYZ");
  EXPECT_EQ(flux.octets(), "abXYZ");
}

// ---------------------------------------------------------------------------
// Files by name

class t_fichierKVTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on at the same time out of each other's folder.
    dossier = std::filesystem::temp_directory_path() / ("kv_stream_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dossier);
  }
  void TearDown() override {
    // A test may leave the file read-only, so the owner's rights are added back before the
    // removal. The error_code form matters: if no voile.sail was made, the call sets erreur
    // instead of throwing.
    std::filesystem::permissions(dossier / "voile.sail", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, erreur);
    std::filesystem::remove_all(dossier);
  }
  std::string lireDisque() const {
    // Reads through a stream of its own, so the result shows what is on disk and not what a
    // t_fichierKV holds in memory.
    std::ifstream in(dossier / "voile.sail", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::filesystem::path dossier;
  std::error_code erreur;
};

TEST_F(t_fichierKVTest, SavesReopensAndLeavesTheOldFileWhenASaveFails) {
  const auto chemin = dossier / "voile.sail";
  // Opening needs an existing file; a missing one is an error and is not created silently.
  EXPECT_THROW(t_fichierKV(chemin, t_ouvertureKV::Ouvrir, nullptr, ""), std::runtime_error);

  const t_liste_GroupeLaize g = groupes({"A", "B"});
  {
    // Creating and filling work in memory. The file appears with enregistrer, so leaving the scope
    // without that call would write nothing.
    t_fichierKV f(chemin, t_ouvertureKV::Creer, nullptr, "06062012");
    f.kv().SetListeGroupLaize(&g);
    EXPECT_FALSE(std::filesystem::exists(chemin)) << "nothing on disk before the save";
    f.enregistrer();
  }
  const std::string sauve = lireDisque();
  {
    t_fichierKV f(chemin, t_ouvertureKV::Ouvrir, nullptr, "");
    EXPECT_EQ(f.kv().ListeGroupLaize(), g);
    const t_liste_GroupeLaize autre = groupes({"C"});
    f.kv().SetListeGroupLaize(&autre);
    // The user's file cannot be replaced: the save fails and keeps it.
    std::filesystem::permissions(chemin, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    EXPECT_THROW(f.enregistrer(), std::runtime_error);
  }
  EXPECT_EQ(lireDisque(), sauve);
  std::vector<std::string> noms;
  // The folder itself stays writable, so a temporary file left by the failed save would show up in
  // this listing.
  for (const auto& e : std::filesystem::directory_iterator(dossier)) noms.push_back(e.path().filename().string());
  EXPECT_EQ(noms, std::vector<std::string>{"voile.sail"}) << "no temporary left";
}

}  // namespace
