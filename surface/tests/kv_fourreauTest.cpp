// The luff sleeve's records, block 3 of the sail file, numbering and
// material groups.

#include "surface/sleeve/kv_fourreau.h"

#include "surface/tests/kv_fourreauEssai.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace {

using namespace essai_fourreau;

// Version tags are dates written day, month, year; this one lies after the last gate tested below.
constexpr const char* kCourante = "06062012";

t_chaine8 version(const std::string& tag) { return t_chaine8::depuis(tag); }

// Gives the block as raw bytes, so that tests can compare, cut or patch it. A refused write throws
// through this helper.
std::string ecrire(const t_fourreau& f, const std::string& tag) {
  std::ostringstream o(std::ios::binary);
  f.ecrire_sur_stream(o, version(tag));
  return o.str();
}

std::unique_ptr<t_fourreau> lire(t_interfaceVoile* voile, const std::string& octets, const std::string& tag) {
  std::istringstream in(octets);
  return t_fourreau::LoadFromStream(voile, in, version(tag));
}

// Every field away from its default; the sail's Lc is 10.
std::unique_ptr<t_fourreau> fourreauComplet(VoileEssai& voile) {
  auto f = std::make_unique<t_fourreau>(&voile);
  f->mat().setSectionBase(0.07f);
  f->mat().setSectionTete(0.04f);
  // On a luff of 10 these records stand for positions 2, 10 - 0.5 = 9.5 and 0.9 x 10 = 9, and for
  // heights 0.5, 0.2 and 0.03 x 10 = 0.3. Between them they use the three position modes and both
  // height modes.
  definir(f->cams(), {{1, 1, 2.0f, 0.5f, 0.1f}, {2, 1, 0.5f, 0.2f, 0.0f}, {0, 0, 0.9f, 0.03f, 0.05f}}, 10.0f);
  // The cam line is switched off so that a lost use flag shows: versions without the flag read the
  // line as in use.
  f->cams().set_utilise(false);
  definir(f->carenage(), {{1, 1, 1.0f, 0.3f, 0.0f}, {1, 0, 8.0f, 0.04f, 0.02f}}, 10.0f);
  f->liste_infosPanneaux().GetInfo(0).f_GroupeTissu = "Mylar";
  f->liste_infosPanneaux().GetInfo(0).f_positionDroitFil = t_positionDroitFil::PDF_MILIEU;
  return f;
}

void expectPres(const t_vect3& a, const t_vect3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-6f);
  EXPECT_NEAR(a.y, b.y, 1e-6f);
  EXPECT_NEAR(a.z, b.z, 1e-6f);
}

// Modes must match exactly, while values pass through points and back and so may carry rounding.
void expectPres(const t_CamContrainte& a, const t_CamContrainte& b) {
  EXPECT_EQ(a.modePosition, b.modePosition);
  EXPECT_EQ(a.modeHauteur, b.modeHauteur);
  EXPECT_NEAR(a.valeurPosition, b.valeurPosition, 1e-6f);
  EXPECT_NEAR(a.valeurHauteur, b.valeurHauteur, 1e-6f);
  EXPECT_NEAR(a.marge, b.marge, 1e-6f);
}

TEST(t_fourreau, BlockRoundTripsAtEachGateAndTheDayAfter) {
  struct Cas {
    const char* tag;
    bool utilise, marge, groupes;
  };
  // The tags come in pairs around a gate: the panel groups enter on 2 April 2007, the margins on 3
  // April 2007 and the use flags on 7 June 2007. The first row is the oldest version that can be
  // written.
  const Cas cas[] = {
      {"01042002", false, false, false}, {"01042007", false, false, false}, {"02042007", false, false, true},
      {"03042007", false, true, true},   {"06062007", false, true, true},   {"07062007", true, true, true},
      {kCourante, true, true, true},
  };
  VoileEssai voile(4, 10, false);
  const auto source = fourreauComplet(voile);
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.tag);
    const std::string octets = ecrire(*source, c.tag);
    // Per point x, y, then z and 20-byte records or 16-byte records.
    const std::size_t point = c.marge ? 8 + 4 + 20 : 8 + 16;
    // The panel list is a 4-byte count followed by one record whose size depends on the version.
    const std::size_t panneaux = c.groupes ? 4 + static_cast<std::size_t>(t_infoPanneau::tailleLue(version(c.tag))) : 0;
    // 48 bytes are the 40 zeros and the two mast sections. Each of the two lines has a 4-byte
    // count, preceded by a flag byte in newer versions, and together they hold 3 + 2 points. The
    // oldest row gives 48 + 8 + 5 x 24 = 176 bytes.
    EXPECT_EQ(octets.size(), 48 + 2 * ((c.utilise ? 1 : 0) + 4) + 5 * point + panneaux);
    EXPECT_EQ(octets.substr(0, 40), std::string(40, '\0'));
    std::istringstream in(octets);
    const auto lu = t_fourreau::LoadFromStream(&voile, in, version(c.tag));
    // The reader must stop exactly at the block's end, or whatever follows in the sail file would
    // be read from the wrong place.
    EXPECT_EQ(in.tellg(), static_cast<std::streamoff>(octets.size()));
    // Writing what was read gives the same bytes, which covers the fields not compared one by one
    // below.
    EXPECT_EQ(ecrire(*lu, c.tag), octets);
    EXPECT_FLOAT_EQ(lu->mat().sectionBase(), 0.07f);
    EXPECT_FLOAT_EQ(lu->mat().sectionTete(), 0.04f);
    // The source has its cam line off. Where the version has no flag, the line comes back in use.
    EXPECT_EQ(lu->cams().utilise(), !c.utilise);
    ASSERT_EQ(lu->cams().contraintes().Count(), 3);
    ASSERT_EQ(lu->carenage().CamAuto().Count(), 2);
    // A version without margins reads them as zero, both in the point's z and in the record.
    EXPECT_FLOAT_EQ(lu->cams().contraintes()[0].z, c.marge ? 0.1f : 0.0f);
    EXPECT_FLOAT_EQ(lu->carenage().CamAuto().GetCamContrainte(1).marge, c.marge ? 0.02f : 0.0f);
    EXPECT_EQ(lu->cams().CamAuto().GetCamContrainte(1), (t_CamContrainte{2, 1, 0.5f, 0.2f, 0.0f}));
    const t_infoPanneau& info = lu->liste_infosPanneaux().GetInfo(0);
    EXPECT_EQ(info.f_GroupeTissu, c.groupes ? "Mylar" : "");
    EXPECT_EQ(info.f_positionDroitFil,
              c.groupes ? t_positionDroitFil::PDF_MILIEU : t_positionDroitFil::PDF_DEBUT_OU_EXTREMITE);
    EXPECT_EQ(lu->liste_poly_Contour(), nullptr);
  }
}

TEST(t_fourreau, VersionsWhoseReadersSkipTheRecordsAreNotWritten) {
  VoileEssai voile(4, 10, false);
  const auto f = fourreauComplet(voile);
  // The same day appears in its eight and six character forms, and both are refused.
  for (const char* tag : {"31032002", "310302", "01012000", "15011999"}) {
    SCOPED_TRACE(tag);
    std::ostringstream o;
    EXPECT_THROW(f->ecrire_sur_stream(o, version(tag)), ErreurBlocFourreau);
    // The refusal comes before the first byte, so a caller's stream is not left with half a block.
    EXPECT_TRUE(o.str().empty());
  }
}

TEST(t_fourreau, OldestFilesMakeUpAbsoluteRecords) {
  // Mast, then a cam line of two points (x, y only) and an empty fairing.
  std::string b(40, '\0');
  // Numbers are appended as their four bytes in memory, the form in which the block holds them.
  const auto reel = [&](float v) { b.append(reinterpret_cast<const char*>(&v), 4); };
  const auto entier = [&](std::int32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); };
  reel(0.06f);
  reel(0.02f);
  // This layout has neither use flag nor records after the points: a count, then x and y for each
  // point.
  entier(2);
  reel(1.5f);
  reel(0.25f);
  reel(7.0f);
  reel(0.5f);
  entier(0);
  VoileEssai voile(4, 10, false);
  for (const char* tag : {"31032002", "310302"}) {
    SCOPED_TRACE(tag);
    const auto f = lire(&voile, b, tag);
    ASSERT_EQ(f->cams().CamAuto().Count(), 2);
    // Without stored records the reader makes one from each point, with both modes at 1, so that
    // position and height are the point's own x and y and the margin is 0.
    EXPECT_EQ(f->cams().CamAuto().GetCamContrainte(1), (t_CamContrainte{1, 1, 7.0f, 0.5f, 0.0f}));
    EXPECT_EQ(f->cams().contraintes()[1], (t_vect3{7.0f, 0.5f, 0.0f}));
    EXPECT_TRUE(f->cams().utilise());
    EXPECT_EQ(f->carenage().contraintes().Count(), 0);
    EXPECT_FLOAT_EQ(f->mat().sectionBase(), 0.06f);
  }
}

TEST(t_fourreau, DamagedBlocksAreRefusedWithTheStreamPutBack) {
  VoileEssai voile(4, 10, false);
  const std::string octets = ecrire(*fourreauComplet(voile), kCourante);
  // The block is cut every five bytes, from nothing at all up to near its end, so the cuts fall in
  // the header, the mast, the lines and the panel list.
  for (std::size_t n = 0; n < octets.size(); n += 5) {
    SCOPED_TRACE(n);
    std::istringstream in(octets.substr(0, n));
    EXPECT_THROW(t_fourreau::LoadFromStream(&voile, in, version(kCourante)), ErreurBlocFourreau);
    // tellg gives -1 on a failed stream, so 0 shows both that the position was put back and that
    // the error state was cleared.
    EXPECT_EQ(in.tellg(), 0);
  }
  // The cam line's count, huge or negative.
  for (const std::string& compte : {std::string("\xff\xff\xff\x7f", 4), std::string("\xfe\xff\xff\xff", 4)}) {
    std::string b = octets;
    // The cam line's flag is byte 48, after the header and the mast, and its count takes bytes 49
    // to 52. The two patterns are 2147483647 and -2 with the low byte first.
    b.replace(49, 4, compte);
    std::istringstream in(b);
    EXPECT_THROW(t_fourreau::LoadFromStream(&voile, in, version(kCourante)), ErreurBlocFourreau);
    EXPECT_EQ(in.tellg(), 0);
  }
  // A foot section or a cam point that is not a number.
  for (const std::size_t ou : {std::size_t{40}, std::size_t{53}}) {
    std::string b = octets;
    // The four bytes are a quiet NaN with the low byte first. Offset 40 is the foot section and 53
    // the first cam point's x, just after the count.
    b.replace(ou, 4, std::string("\x00\x00\xc0\x7f", 4));
    std::istringstream in(b);
    EXPECT_THROW(t_fourreau::LoadFromStream(&voile, in, version(kCourante)), ErreurBlocFourreau);
    EXPECT_EQ(in.tellg(), 0);
  }
  std::istringstream in(octets);
  // The block itself is whole here: a tag that is not a date is enough for the same error.
  EXPECT_THROW(t_fourreau::LoadFromStream(&voile, in, version("6 juin")), ErreurBlocFourreau);
}

TEST(t_fourreau, ValuesItsReaderWouldRefuseAreNotWritten) {
  VoileEssai voile(4, 10, false);
  auto f = fourreauComplet(voile);
  // One bad height in the last point of the second line: the values are checked before output
  // starts, since the stream stays empty.
  f->carenage().contraintes().SET_element(1, {1.0f, std::nanf(""), 0.0f});
  std::ostringstream o;
  EXPECT_THROW(f->ecrire_sur_stream(o, version(kCourante)), ErreurBlocFourreau);
  EXPECT_TRUE(o.str().empty());
}

TEST(t_fourreau, PanelSettingsReadGiveTheGroupAndThePositionWhenTheCountsAgree) {
  VoileEssai voile(4, 10, false);
  auto f = fourreauComplet(voile);
  t_infoPanneau deuxieme;
  deuxieme.f_GroupeTissu = "Other";
  // A second record is added although the fairing makes one panel, so the written count disagrees
  // with the number of panels.
  f->liste_infosPanneaux().SetInfo(1, deuxieme);
  const auto lu = lire(&voile, ecrire(*f, kCourante), kCourante);
  ASSERT_EQ(lu->liste_infosPanneaux().Count(), 1);
  EXPECT_EQ(lu->liste_infosPanneaux().GetInfo(0).f_GroupeTissu, "Mylar");
  // The first record still gives its group, but its grain-line position stays at the default. With
  // one record, as in the round trip above, the position is kept as well.
  EXPECT_EQ(lu->liste_infosPanneaux().GetInfo(0).f_positionDroitFil, t_positionDroitFil::PDF_DEBUT_OU_EXTREMITE);
}

TEST(t_cams, RecordsGivePointsAndAreWrittenBackFromThem) {
  VoileEssai voile(4, 10, false);
  t_fourreau f(&voile);
  ASSERT_FLOAT_EQ(f.Lc(), 10.0f);
  // Three ways to place a point on a luff of 10: 0.5 back from the head, 3 from the foot, and a
  // quarter of the length. The last two heights are fractions of the length: 0.01 gives 0.1 and
  // 0.02 gives 0.2.
  definir(f.cams(), {{2, 1, 0.5f, 0.2f, 0.0f}, {1, 0, 3.0f, 0.01f, 0.0f}, {0, 0, 0.25f, 0.02f, 0.0f}}, 10.0f);
  f.cams().calculerContraintes();
  expectPres(f.cams().contraintes()[0], {9.5f, 0.2f, 0.0f});
  expectPres(f.cams().contraintes()[1], {3.0f, 0.1f, 0.0f});
  expectPres(f.cams().contraintes()[2], {2.5f, 0.2f, 0.0f});
  // Moved points are written back in their own modes.
  f.cams().contraintes().SET_element(0, {9.0f, 0.4f, 0.0f});
  f.cams().contraintes().SET_element(2, {5.0f, 0.3f, 0.0f});
  const auto lu = lire(&voile, ecrire(f, kCourante), kCourante);
  expectPres(lu->cams().CamAuto().GetCamContrainte(0), {2, 1, 1.0f, 0.4f, 0.0f});
  expectPres(lu->cams().CamAuto().GetCamContrainte(1), {1, 0, 3.0f, 0.01f, 0.0f});
  expectPres(lu->cams().CamAuto().GetCamContrainte(2), {0, 0, 0.5f, 0.03f, 0.0f});
  // The unchanged record reads as it was written.
  const auto relu = lire(&voile, ecrire(*fourreauComplet(voile), kCourante), kCourante);
  EXPECT_FLOAT_EQ(relu->cams().CamAuto().GetCamContrainte(1).valeurPosition, 0.5f);
}

TEST(t_cams, PointsBeyondTheLuffAreScaledBack) {
  VoileEssai voile(4, 10, false);
  t_fourreau f(&voile);
  // The raw positions are 12, 6 and 10 + 2 = 12. The largest exceeds the luff, so positions are
  // multiplied by 10 / 12 and become 10, 5 and 10; heights are left alone.
  definir(f.cams(), {{1, 1, 12.0f, 0.2f, 0.0f}, {1, 1, 6.0f, 0.3f, 0.0f}, {2, 1, -2.0f, 0.3f, 0.0f}}, 10.0f);
  f.cams().calculerContraintes();
  EXPECT_FLOAT_EQ(f.cams().contraintes()[0].x, 10.0f);
  EXPECT_FLOAT_EQ(f.cams().contraintes()[1].x, 5.0f);
  EXPECT_FLOAT_EQ(f.cams().contraintes()[2].x, 10.0f);
  EXPECT_FLOAT_EQ(f.cams().contraintes()[1].y, 0.3f);
}

TEST(t_cams, WithoutASailNothingIsDividedByZero) {
  t_fourreau f(nullptr);
  EXPECT_EQ(f.Lc(), 0.0f);
  definir(f.cams(), {{0, 0, 0.25f, 0.1f, 0.0f}}, 0.0f);
  // The moved point cannot be turned into fractions of a zero length, so the record keeps its old
  // 0.25 and 0.1 when written.
  f.cams().contraintes().SET_element(0, {1.0f, 1.0f, 0.0f});
  const auto lu = lire(nullptr, ecrire(f, kCourante), kCourante);
  EXPECT_EQ(lu->cams().CamAuto().GetCamContrainte(0), (t_CamContrainte{0, 0, 0.25f, 0.1f, 0.0f}));
  // With no sail there is no geometry: the line is empty and the mast mesh is null.
  EXPECT_EQ(f.cams().Polygone3d().Count(), 0);
  EXPECT_EQ(f.Maillage_mat(), nullptr);
}

TEST(t_fourreau, ANewSleeveIsNotInUseAndNumbersOnlyItsFairing) {
  VoileEssai voile(4, 10, false);
  t_fourreau f(&voile);
  EXPECT_FALSE(f.cams().est_utilise());
  EXPECT_FALSE(f.carenage().est_utilise());
  // A new fairing does have two points, the second just short of the head and almost on the luff,
  // yet it does not count as in use.
  EXPECT_EQ(f.carenage().contraintes()[1], (t_vect3{9.99f, 0.001f, 0.0f}));
  EXPECT_EQ(f.carenage().panneau(), nullptr);
  EXPECT_EQ(f.NbPanneaux(), 0);
  EXPECT_EQ(f.identificateurZoneGlobal(), "-");
  int panneau = 5, zone = 3;
  // Both counters are passed by reference as the next free numbers. A sleeve without a panel takes
  // none and leaves them for the next caller.
  f.Raffraichir_identification_globale(panneau, zone);
  EXPECT_EQ(f.identificateurZoneGlobal(), "-");
  EXPECT_EQ(panneau, 5);
  EXPECT_EQ(zone, 3);

  definir(f.carenage(), {{1, 1, 0.0f, 0.3f, 0.0f}, {1, 1, 9.0f, 0.3f, 0.0f}}, 10.0f);
  ASSERT_TRUE(f.carenage().est_utilise());
  f.Raffraichir_identification_globale(panneau, zone);
  EXPECT_EQ(panneau, 6);
  EXPECT_EQ(zone, 4);
  // The sleeve took zone 3 and panel 5 and moved the counters past them. The name joins the zone
  // number and the panel's index within the sleeve.
  EXPECT_EQ(f.GetNomPanneau(0), "Z3_0");
  EXPECT_EQ(f.GetNumeroPanneauDansVoile(0), 5);
  // The search ignores case and returns the address of the sleeve's own settings, so a change made
  // through it reaches the panel.
  EXPECT_EQ(f.RechercheInfoPanneauOuPatchInterne("z3_0"), &f.liste_infosPanneaux().GetInfo(0));
  EXPECT_EQ(f.RechercheInfoPanneauOuPatchInterne("Z3_1"), nullptr);
  f.carenage().set_utilise(false);
  // The number of panels follows the fairing's use flag at once.
  EXPECT_EQ(f.NbPanneaux(), 0);
}

TEST(t_fourreau, MaterialGroups) {
  VoileEssai voile(4, 10, false);
  t_fourreau f(&voile);
  EXPECT_EQ(f.couleurGroupeTissu(), (t_coulRGB{89, 89, 127}));
  // Spaces and case do not count when the old name is compared, and the new name replaces the
  // stored text whole.
  f.liste_infosPanneaux().GetInfo(0).f_GroupeTissu = " mylar ";
  f.RemplacerMaterialGroups("MYLAR", "mylar", false);
  EXPECT_EQ(f.liste_infosPanneaux().GetInfo(0).f_GroupeTissu, "mylar");
  EXPECT_EQ(f.couleurGroupeTissu(), (t_coulRGB{10, 20, 30}));
  // The sleeve's group is not the one to replace, so it stays.
  f.RemplacerMaterialGroups("KEVLAR", "Kevlar", false);
  EXPECT_EQ(f.liste_infosPanneaux().GetInfo(0).f_GroupeTissu, "mylar");
  std::vector<std::string> groupes{"DACRON", "Mylar"};
  f.RemplirListeMaterialGroups(&groupes);
  // Mylar is already in the list in another case and is not added twice.
  EXPECT_EQ(groupes.size(), 2u);
  f.RemplacerMaterialGroups("", "Kevlar", true);
  f.RemplirListeMaterialGroups(&groupes);
  // A group new to the list goes to its end, in upper case.
  EXPECT_EQ(groupes, (std::vector<std::string>{"DACRON", "Mylar", "KEVLAR"}));
  // A null list is accepted and ignored.
  f.RemplirListeMaterialGroups(nullptr);
  EXPECT_EQ(f.couleurGroupeTissu(), (t_coulRGB{89, 89, 127}));
}

TEST(t_fourreau, CopiesAreDeepAndKeepTheSail) {
  VoileEssai voile(4, 10, false);
  const auto source = fourreauComplet(voile);
  auto liste = std::make_unique<t_liste_polygone_3d>();
  liste->ajouter(std::make_unique<t_polygone_3d>());
  // The sleeve takes ownership of the contour list, so a copy needs a list of its own.
  source->setListe_poly_Contour(std::move(liste));
  t_fourreau copie(*source);
  EXPECT_EQ(copie.parent(), &voile);
  EXPECT_EQ(ecrire(copie, kCourante), ecrire(*source, kCourante));
  ASSERT_NE(copie.liste_poly_Contour(), nullptr);
  EXPECT_NE(copie.liste_poly_Contour(), source->liste_poly_Contour());
  // The copied lines must point to the copy as their parent; pointing to the source, they would
  // use its geometry and dangle once it is gone.
  EXPECT_EQ(copie.cams().parent(), &copie);
  copie.mat().setSectionBase(1.0f);
  EXPECT_FLOAT_EQ(source->mat().sectionBase(), 0.07f);
  copie.invalider();
  // Invalidating drops the contour list.
  EXPECT_EQ(copie.liste_poly_Contour(), nullptr);
}

}  // namespace
