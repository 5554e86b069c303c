/*
 * Checks the sail properties record by writing it to bytes and reading it back in memory, at
 * version dates on both sides of each layout change. One filled record feeds most round trips, and
 * a size computed field by field confirms which fields a version holds. Layouts older than the
 * writer accepts are built byte by byte instead, to reach the reader's own date limits. The
 * remaining tests damage or shorten a written block and expect a refusal, or check defaults, the
 * information text and copying. The block does not tell its own version, so a read must be given
 * the version used for the write.
 */
#include "sail/voile/kv_proprietesVoile.h"

#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "seams/seam/kv_elementsLigne.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace Unit_ProprietesVoileTest {

t_chaine8 tag(const std::string& p_texte) { return t_chaine8::depuis(p_texte); }

// The tag of the day after a "ddmmyyyy" tag.
std::string lendemain(const std::string& p_tag) {
  using namespace std::chrono;
  // The tag is cut by position: year from offset 4, month from 2, day from 0. It must therefore be
  // eight digits, or std::stoi throws or gives a wrong date.
  const year_month_day jour{year{std::stoi(p_tag.substr(4, 4))}, month{static_cast<unsigned>(std::stoi(p_tag.substr(2, 2)))},
                            day{static_cast<unsigned>(std::stoi(p_tag.substr(0, 2)))}};
  // year_month_day has no addition of days, so the sum goes through sys_days, which carries into
  // the month and year: "31122011" gives "01012012".
  const year_month_day suivant{sys_days(jour) + days{1}};
  char t[16];
  // Zero padding keeps the day and month at two digits, so the result is again an eight-character
  // tag.
  std::snprintf(t, sizeof t, "%02u%02u%04d", static_cast<unsigned>(suivant.day()),
                static_cast<unsigned>(suivant.month()), static_cast<int>(suivant.year()));
  return t;
}

// p_version chooses the layout to write. The record's own fileVersion plays no part in that choice
// here.
std::string ecrire(const t_proprietesVoile& p, const std::string& p_version) {
  std::ostringstream o(std::ios::binary);
  p.ecrire_sur_stream(o, tag(p_version));
  return o.str();
}

std::unique_ptr<t_proprietesVoile> lire(const std::string& p_octets, const std::string& p_version) {
  std::istringstream in(p_octets, std::ios::binary);
  return t_proprietesVoile::LoadPropFromStream(in, tag(p_version));
}

// Every field set away from its default.
std::unique_ptr<t_proprietesVoile> complet() {
  auto p = std::make_unique<t_proprietesVoile>();
  p->commentaireDesign = "Design comment";
  p->commentairePrivate = "Private";
  p->DesignerInfoLog().ajouter(0x1234);
  // The low 32 bits of this value are 5, which is what a layout with a 32-bit log must give back.
  p->DesignerInfoLog().ajouter(0x1'0000'0005LL);  // beyond 32 bits
  p->SavedByDesignerVersion = true;
  p->ReleaseTavoreth = 712;
  p->SailLoftGroupId = 9;
  p->FabSheet_OrderRef = "ORD-1";
  p->FabSheet_Customer = "Customer";
  p->FabSheet_Sail = "Genoa";
  p->FabSheet_SailType = "Jib";
  p->FabSheet_Boat = "Boat";
  p->FabSheet_Date = 41000.25;
  // No line break at the end, on purpose: the later layout gives one back after the last line, so
  // 18 bytes here become 20.
  p->FabSheet_MeasurementNotes = "line one\r\nline two";
  p->ExportSettings_PanelPos().Ajouter({1, 2});
  p->ExportSettings_PanelPos().Ajouter({3, 4});
  p->ExportSettings_PanelPos().Ajouter({5, 6});
  p->ExportSettings_PanelRot().Ajouter(0.5f);
  p->ExportSettings_PanelRot().Ajouter(1.5f);
  p->ExportSettings_PanelRot().Ajouter(2.5f);
  auto contour = std::make_unique<t_polygone_2d>();
  contour->Ajouter({0, 0});
  contour->Ajouter({1, 0});
  // The outline list takes ownership, so contour is null after this line.
  p->ExportSettings_StringSailOutline().Ajouter(std::move(contour));
  p->ExportSettings_3DString().ajouter(true);
  p->ExportSettings_NoExport().ajouter(true);
  p->ExportSettings_NoExport().ajouter(false);
  p->ExportSettings_Frame2DString().Ajouter({7, 8});
  p->defaultMRulesAjustementList() = {"rule A", "rule B"};
  p->projectionTexture.idTexture = 4;
  p->projectionTexture.textureRef = 2;
  p->projectionTexture.texturePos = {0.25f, 0.75f};
  p->projectionTexture.textureScale = 2.0f;
  p->projectionTexture.textureRotation = 0.3f;
  // The length is given because the text holds a zero byte, at which a plain C string would stop
  // after "BM".
  p->LogoBitmapMemoryStream() = std::string("BM\0\x01logo", 8);
  p->fileVersion = "06062012";
  return p;
}

// These helpers copy the record's lists into standard vectors, so that a single comparison covers
// both count and values.
std::vector<std::int64_t> journal(const t_proprietesVoile& p) { return {p.DesignerInfoLog().begin(), p.DesignerInfoLog().end()}; }
std::vector<t_vect2> points(const t_liste_vect2& l) { return {l.begin(), l.end()}; }
std::vector<float> reels(const t_liste_reels& l) { return {l.begin(), l.end()}; }
std::vector<bool> booleens(const t_liste_Boolean& l) { return {l.begin(), l.end()}; }
std::vector<std::vector<t_vect2>> contours(const t_proprietesVoile& p) {
  std::vector<std::vector<t_vect2>> r;
  for (int i = 0; i < p.ExportSettings_StringSailOutline().Count(); ++i) {
    r.push_back(points(p.ExportSettings_StringSailOutline().GET_element(i)));
  }
  return r;
}

TEST(ProprietesVoile, DefaultsAndTheirInformationText) {
  // Taken before the record is built, so that the default date cannot be earlier. Dates count in
  // days, so 1.0 / 24 below allows one hour.
  const double avant = maintenantDateHeure();
  const t_proprietesVoile p;
  EXPECT_GE(p.FabSheet_Date, avant);
  EXPECT_LT(p.FabSheet_Date - avant, 1.0 / 24);  // now, not today's midnight or a UTC day
  EXPECT_GT(p.FabSheet_Date, 40000);             // after 2009: counted from 30/12/1899
  EXPECT_EQ(p.projectionTexture, ProjectionTextureParDefaut);
  EXPECT_FALSE(p.LogoBitmapMemoryStream().has_value());
  // With an empty log the text stops at the heading, with no line break after it, and the designer
  // mark is absent.
  EXPECT_EQ(p.StringInfo(),
            "File saved by Tavoreth / Release: 0 group:0\r\nFile version: \r\n"
            "Design interventions (from the latest to the oldest):");
}

TEST(ProprietesVoile, InformationTextListsTheLogFromTheLatest) {
  t_proprietesVoile p;
  p.ReleaseTavoreth = 12;
  p.SavedByDesignerVersion = true;
  p.SailLoftGroupId = 3;
  p.fileVersion = "06062012";
  p.DesignerInfoLog().ajouter(0x1F);
  p.DesignerInfoLog().ajouter(0xABCDE);
  // Keys are in upper-case hexadecimal, padded to at least four digits: 0x1F gives 001F, while
  // 0xABCDE keeps its five. The second one added comes first.
  EXPECT_EQ(p.StringInfo(),
            "File saved by Tavoreth / Release: 12 [designer version] group:3\r\nFile version: 06062012\r\n"
            "Design interventions (from the latest to the oldest):\r\nDesign Key: ABCDE\r\nDesign Key: 001F");
}

TEST(ProprietesVoile, AddDesignerInfoIfDifferentComparesWithTheLastValue) {
  struct Cas {
    std::vector<std::int64_t> avant;
    std::int64_t ajout;
    std::vector<std::int64_t> apres;
  };
  // Only the last entry counts: adding 2 to {2, 3} appends it although 2 is already there. On an
  // empty log -1 adds nothing, as if it were the last value, while 5 is added.
  const Cas cas[] = {
      {{2}, 2, {2}}, {{2}, 3, {2, 3}}, {{}, -1, {}}, {{}, 5, {5}}, {{2, 3}, 2, {2, 3, 2}},
  };
  for (const Cas& c : cas) {
    t_proprietesVoile p;
    for (const auto v : c.avant) p.DesignerInfoLog().ajouter(v);
    p.AddDesignerInfoIfDifferent(c.ajout);
    EXPECT_EQ(journal(p), c.apres) << c.ajout;
  }
}

TEST(ProprietesVoile, CurrentVersionReadsBackButTheTextureNameAndTheFileVersion) {
  const auto source = complet();
  const auto lu = lire(ecrire(*source, "06062012"), "06062012");
  EXPECT_EQ(lu->commentaireDesign, source->commentaireDesign);
  EXPECT_EQ(lu->commentairePrivate, source->commentairePrivate);
  EXPECT_EQ(journal(*lu), journal(*source));
  EXPECT_TRUE(lu->SavedByDesignerVersion);
  EXPECT_EQ(lu->ReleaseTavoreth, 712);
  EXPECT_EQ(lu->SailLoftGroupId, 9);
  EXPECT_EQ(lu->FabSheet_OrderRef, "ORD-1");
  EXPECT_EQ(lu->FabSheet_Customer, "Customer");
  EXPECT_EQ(lu->FabSheet_Sail, "Genoa");
  EXPECT_EQ(lu->FabSheet_SailType, "Jib");
  EXPECT_EQ(lu->FabSheet_Boat, "Boat");
  EXPECT_EQ(lu->FabSheet_Date, 41000.25);
  // The notes come back with a line break after each line, including the last, which had none in
  // the source.
  EXPECT_EQ(lu->FabSheet_MeasurementNotes, "line one\r\nline two\r\n");
  EXPECT_EQ(points(lu->ExportSettings_PanelPos()), points(source->ExportSettings_PanelPos()));
  EXPECT_EQ(reels(lu->ExportSettings_PanelRot()), reels(source->ExportSettings_PanelRot()));
  EXPECT_EQ(contours(*lu), contours(*source));
  EXPECT_EQ(booleens(lu->ExportSettings_3DString()), booleens(source->ExportSettings_3DString()));
  EXPECT_EQ(booleens(lu->ExportSettings_NoExport()), booleens(source->ExportSettings_NoExport()));
  EXPECT_EQ(points(lu->ExportSettings_Frame2DString()), points(source->ExportSettings_Frame2DString()));
  EXPECT_EQ(lu->defaultMRulesAjustementList(), source->defaultMRulesAjustementList());
  t_projectionTexture attendue = source->projectionTexture;
  // The block does not keep idTexture: it reads back as -1 whatever was set, while the other
  // texture fields must survive.
  attendue.idTexture = -1;
  EXPECT_EQ(lu->projectionTexture, attendue);
  EXPECT_EQ(lu->LogoBitmapMemoryStream(), source->LogoBitmapMemoryStream());
  EXPECT_EQ(lu->fileVersion, "");
}

TEST(ProprietesVoile, TextsAreCutTo255BytesAndKeepTheirAccents) {
  t_proprietesVoile p;
  p.commentaireDesign = std::string(300, 'x');
  p.commentairePrivate = "Grand-voile à corne, €, ü";
  p.FabSheet_MeasurementNotes = "Guindant: 12,5 m — chute ±2 cm";  // — and ± are in Windows-1252
  p.defaultMRulesAjustementList() = {"Règle é"};
  const auto lu = lire(ecrire(p, "06062012"), "06062012");
  EXPECT_EQ(lu->commentaireDesign, std::string(255, 'x'));
  EXPECT_EQ(lu->commentairePrivate, p.commentairePrivate);
  EXPECT_EQ(lu->FabSheet_MeasurementNotes, p.FabSheet_MeasurementNotes + "\r\n");
  EXPECT_EQ(lu->defaultMRulesAjustementList(), p.defaultMRulesAjustementList());
  // The text field holds Windows-1252: "à" is one byte.
  const std::string octets = ecrire(p, "06062012");
  // The first text field fills bytes 0 to 255, a length byte and 255 characters, so byte 256 is
  // the length of the second. The X's stand for one byte each, giving 25; UTF-8 would give 29. The
  // cast keeps lengths above 127 from turning negative.
  EXPECT_EQ(static_cast<unsigned char>(octets[256]), std::string("Grand-voile X corne, X, X").size());
}

// The block's size at a target, from the table of fields (the rich record
// above: a log of 2, notes of 20 bytes as a block, 3 positions, 3
// rotations, one outline of 2 points, 1 + 2 flags, 1 frame point, 2 rules,
// an 8-byte logo).
std::size_t tailleAttendue(const std::string& v) {
  // True when the gate d is before v. On the gate's own day the field is still absent; it appears
  // from the next day.
  const auto apres = [&](const char* d) { return dateVersionAnterieure(d, v); };
  // In order: two comments, the log count and its two entries, the flag, release, group, four
  // texts and the date. Log entries grow from 4 to 8 bytes after 22022012.
  std::size_t n = 256 * 2 + 4 + 2 * (apres("22022012") ? 8 : 4) + 1 + 4 + 4 + 4 * 256 + 8;
  if (apres("25032010")) n += 256;
  // The notes are in each layout, as an 8-byte length with 20 bytes of text or as a fixed 256-byte
  // field.
  n += apres("04102011") ? 8 + 20 : 256;
  if (apres("19082008")) {
    n += 4 + 3 * 8;
    if (apres("27022012")) n += 4 + 3 * 4;
    // One count for the outlines, one for the points of the single outline, then two points of two
    // 4-byte floats.
    n += 4 + 4 + 2 * 8;
    n += 4 + 1;
    if (apres("20032012")) n += 4 + 2;
    n += 4 + 8;
  }
  if (apres("27092010")) n += 4 + 2 * 256;
  // 24 bytes of texture, the 8-byte logo size, then the logo's 8 bytes.
  if (apres("05032012")) n += 4 + 4 + 8 + 4 + 4 + 8 + 8;
  return n;
}

TEST(ProprietesVoile, EveryWritableGateAndTheDayAfterReadsWhatWasWritten) {
  const auto source = complet();
  const char* const portes[] = {"19082008", "25032010", "27092010", "04102011", "22022012",
                                "27022012", "05032012", "20032012", "06062012"};
  for (const char* porte : portes) {
    const std::string jour = porte;
    // The gate's own day must still use the former layout and the next day the new one, so an
    // off-by-one in a date comparison shows on one side.
    for (const std::string& v : {jour, lendemain(jour)}) {
      SCOPED_TRACE(v);
      const auto apres = [&](const char* d) { return dateVersionAnterieure(d, v); };
      const std::string octets = ecrire(*source, v);
      // Checked apart from the read: a reader and writer wrong in the same way would still agree
      // with each other.
      EXPECT_EQ(octets.size(), tailleAttendue(v));
      const auto lu = lire(octets, v);
      EXPECT_EQ(lu->FabSheet_Boat, "Boat");
      EXPECT_EQ(lu->FabSheet_Date, 41000.25);
      EXPECT_EQ(lu->FabSheet_SailType, apres("25032010") ? "Jib" : "");
      EXPECT_EQ(lu->FabSheet_MeasurementNotes,
                apres("04102011") ? "line one\r\nline two\r\n" : source->FabSheet_MeasurementNotes);
      // In a 32-bit log 0x100000005 loses its high part and reads back as 5.
      const std::vector<std::int64_t> journal32{0x1234, 5};
      // From 20082008 to 27022012 the block has positions but no rotations, and the reader
      // supplies one zero for each of the three positions. Up to 19082008 there are no positions
      // either, so the list stays empty.
      const std::vector<float> rotationsNulles =
          apres("19082008") ? std::vector<float>({0, 0, 0}) : std::vector<float>();
      EXPECT_EQ(journal(*lu), apres("22022012") ? journal(*source) : journal32);
      EXPECT_EQ(reels(lu->ExportSettings_PanelRot()),
                apres("27022012") ? reels(source->ExportSettings_PanelRot()) : rotationsNulles);
      EXPECT_EQ(lu->ExportSettings_NoExport().Count(), apres("20032012") ? 2 : 0);
      EXPECT_EQ(lu->defaultMRulesAjustementList().size(), apres("27092010") ? 2u : 0u);
      EXPECT_EQ(lu->LogoBitmapMemoryStream().has_value(), apres("05032012"));
      EXPECT_EQ(lu->projectionTexture.textureRef, apres("05032012") ? 2 : 0);
      EXPECT_EQ(lu->ExportSettings_Frame2DString().Count(), apres("19082008") ? 1 : 0);
    }
  }
}

TEST(ProprietesVoile, WriterRefusesTargetsItsReaderMisreads) {
  const auto source = complet();
  // The reader takes the notes from 15022006 on, so that is the earliest target accepted.
  for (const char* v : {"14022006", "13022006", "01012005", "not-date"}) {
    std::ostringstream o(std::ios::binary);
    EXPECT_THROW(source->ecrire_sur_stream(o, tag(v)), ErreurProprietesVoile) << v;
    // The refusal must come before the first byte, so that the stream is not left with part of a
    // block.
    EXPECT_TRUE(o.str().empty()) << v;
  }
  EXPECT_NO_THROW(ecrire(*source, "15022006"));
}

// ---- Old blocks, made by hand: the reader's own gates.

void texte255(std::string& o, const std::string& t) {
  // One length byte, the text, then zeros up to 256. The text must not exceed 255 bytes: a longer
  // one would wrap the length and overrun the field.
  std::string b(256, '\0');
  b[0] = static_cast<char>(t.size());
  t.copy(b.data() + 1, t.size());
  o += b;
}
void int32(std::string& o, std::int32_t v) {
  // Lowest byte first. The unsigned cast makes the shift work on the bit pattern, so -3 gives FD
  // FF FF FF.
  for (int i = 0; i < 4; ++i) o.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
}
void int64(std::string& o, std::int64_t v) {
  for (int i = 0; i < 8; ++i) o.push_back(static_cast<char>((static_cast<std::uint64_t>(v) >> (8 * i)) & 0xFF));
}

// A block of the 2006 layout: comments, log of Int32, flag, release,
// group, four texts, date, notes as a text field.
std::string blocAncien() {
  std::string o;
  texte255(o, "design");
  texte255(o, "private");
  int32(o, 2);
  int32(o, 7);
  // A negative entry, to check that the sign survives widening from 32 to 64 bits.
  int32(o, -3);
  o.push_back(1);
  int32(o, 44);
  int32(o, 5);
  for (const char* t : {"order", "customer", "sail", "boat"}) texte255(o, t);
  // The date is stored as the eight bytes of the double itself, not as a whole number of days.
  int64(o, std::bit_cast<std::int64_t>(39000.5));
  texte255(o, "notes");
  return o;
}

TEST(ProprietesVoile, OldFilesReadOnlyTheFieldsOfTheirDay) {
  struct Cas {
    const char* version;
    bool commentaires, journal, fiche, notes;
  };
  // The same full block serves each version. Fields were added at the end, so an older version
  // reads a shorter beginning and leaves the rest. The pairs sit on each side of a limit: 09102005
  // has no log, 10102005 has one.
  const Cas cas[] = {
      {"07122004", false, false, false, false}, {"08122004", true, false, false, false},
      {"01012005", true, false, false, false},  {"09102005", true, false, false, false},
      {"10102005", true, true, false, false},   {"11122005", true, true, false, false},
      {"12122005", true, true, true, false},    {"14022006", true, true, true, false},
      {"15022006", true, true, true, true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.version);
    const auto lu = lire(blocAncien(), c.version);
    EXPECT_EQ(lu->commentaireDesign, c.commentaires ? "design" : "");
    EXPECT_EQ(lu->commentairePrivate, c.commentaires ? "private" : "");
    const std::vector<std::int64_t> attendu = c.journal ? std::vector<std::int64_t>({7, -3}) : std::vector<std::int64_t>();
    EXPECT_EQ(journal(*lu), attendu);
    EXPECT_EQ(lu->ReleaseTavoreth, c.journal ? 44 : 0);
    EXPECT_EQ(lu->FabSheet_Customer, c.fiche ? "customer" : "");
    // Without the sheet the date keeps its default, the current time, which has no fixed value to
    // compare with.
    if (c.fiche) {
      EXPECT_EQ(lu->FabSheet_Date, 39000.5);
    }
    EXPECT_EQ(lu->FabSheet_MeasurementNotes, c.notes ? "notes" : "");
    EXPECT_EQ(lu->projectionTexture, ProjectionTextureParDefaut);
    EXPECT_FALSE(lu->LogoBitmapMemoryStream().has_value());
  }
}

TEST(ProprietesVoile, BlockOf2009GivesARotationOfZeroPerPanelPosition) {
  const auto source = complet();
  const auto lu = lire(ecrire(*source, "01012009"), "01012009");
  EXPECT_EQ(reels(lu->ExportSettings_PanelRot()), (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(points(lu->ExportSettings_PanelPos()), points(source->ExportSettings_PanelPos()));
}

// ---- Damaged blocks.

TEST(ProprietesVoile, BlockCutAtAnyByteIsRefused) {
  const std::string octets = ecrire(*complet(), "06062012");
  // Starts from an empty stream and stops one byte short of the full block, so each cut falls
  // inside some field.
  for (std::size_t n = 0; n < octets.size(); ++n) {
    std::istringstream in(octets.substr(0, n), std::ios::binary);
    EXPECT_THROW(t_proprietesVoile::LoadPropFromStream(in, tag("06062012")), ErreurProprietesVoile) << n;
    // tellg gives -1 on a failed stream, so 0 also shows that the error state was cleared and the
    // caller can read again.
    EXPECT_EQ(in.tellg(), 0) << n;  // back where the block began
  }
}

TEST(ProprietesVoile, CountsBeyondTheBytesLeftAreRefused) {
  // An empty record: log count at 512, positions count at 1821, then
  // rotations, outlines, flags, no-export flags, frame points, rules,
  // the texture and the logo size.
  t_proprietesVoile vide;
  const std::string octets = ecrire(vide, "06062012");
  // Confirms the offsets used below: seven 4-byte counts from 1821, 24 bytes of texture and the
  // logo size, 1881 bytes in all.
  ASSERT_EQ(octets.size(), 1821u + 7 * 4 + 24 + 8);
  const std::size_t logo = octets.size() - 8;
  struct Cas {
    std::size_t decalage;
    std::int64_t valeur;
    int largeur;
  };
  // Some counts aim at size arithmetic: 0x20000000 points of 8 bytes make 2^32, which is 0 in 32
  // bits. Two outlines at 1829 would fit, but they take the next two counts as their own and leave
  // the block 8 bytes short. A logo of 1 fails because nothing follows its size.
  const Cas cas[] = {
      {512, 0x7FFFFFFF, 4},  {512, -1, 4},          {1813, 1LL << 40, 8}, {1813, -5, 8},
      {1821, 0x10000000, 4}, {1825, 100000, 4},     {1829, 2, 4},         {1833, -1, 4},
      {1837, 0x7FFFFFFF, 4}, {1841, 0x20000000, 4}, {1845, 3, 4},         {logo, 1LL << 62, 8},
      {logo, -1, 8},         {logo, 1, 8},
  };
  for (const Cas& c : cas) {
    std::string abime = octets;
    for (int i = 0; i < c.largeur; ++i) {
      // Overwrites the count in place, lowest byte first, leaving the block's length unchanged.
      abime[c.decalage + static_cast<std::size_t>(i)] =
          static_cast<char>((static_cast<std::uint64_t>(c.valeur) >> (8 * i)) & 0xFF);
    }
    EXPECT_THROW(lire(abime, "06062012"), ErreurProprietesVoile) << c.decalage << " " << c.valeur;
  }
  // The untouched block must read, which ties the refusals above to the changed count alone.
  EXPECT_NO_THROW(lire(octets, "06062012"));
}

TEST(ProprietesVoile, VersionTagThatIsNotADateIsRefused) {
  EXPECT_THROW(lire(blocAncien(), "xx122005"), ErreurProprietesVoile);
}

TEST(ProprietesVoile, CopyTakesEverythingButTheFileVersion) {
  const auto source = complet();
  t_proprietesVoile cible;
  cible.fileVersion = "01012010";
  // This entry must be replaced, not added to: a log still holding 99 would make the written block
  // longer than the source's.
  cible.DesignerInfoLog().ajouter(99);
  cible.copierValeursFrom(*source);
  EXPECT_EQ(cible.fileVersion, "01012010");
  EXPECT_EQ(ecrire(cible, "06062012"), ecrire(*source, "06062012"));
  // Changed only after the byte comparison above, which needs both records still equal.
  source->LogoBitmapMemoryStream()->assign("other");
  EXPECT_EQ(cible.LogoBitmapMemoryStream(), std::string("BM\0\x01logo", 8));  // its own bytes
  const auto copie = t_proprietesVoile::copie(cible);
  // Unlike copierValeursFrom, which leaves the target's fileVersion alone, a new copy starts with
  // an empty one although cible has "01012010".
  EXPECT_EQ(copie->fileVersion, "");
  EXPECT_EQ(ecrire(*copie, "06062012"), ecrire(cible, "06062012"));
}

}  // namespace Unit_ProprietesVoileTest
