// Writes the binary and written-by-us seeds of the fuzz targets into the
// folder given (fuzz/corpus): each through the program's own writer, laid
// out as the target takes its input. Hand-written text seeds live beside
// them in the corpus and are not touched.
//
//   fuzz_make_seeds <corpus folder>

#include "fuzz/SilentDialogs.h"
#include "geometry/curves/kv_CourbeBezier.h"
#include "geometry/curves/kv_CourbeCubik.h"
#include "geometry/curves/kv_CourbeParabole.h"
#include "geometry/curves/kv_CourbePolaire.h"
#include "geometry/polylists/kv_polygonesListes.h"
#include "panels/list/qb_ListeLaizes.h"
#include "panels/list/qb_ntv.h"
#include "panels/marking/qb_config_export.h"
#include "panels/panel/qb_laizes.h"
#include "panels/panel/qb_liste_ImageBase.h"
#include "panels/tests/CourbesEssai.h"
#include "picking/export/UnitTableurClasseur.h"
#include "picking/export/UnitTableurZip.h"
#include "picking/study/UnitRUVazodoParametersFile.h"
#include "picking/study/UnitVEDirudevFile.h"
#include "picking/study/UnitVEDirudevProject.h"
#include "seams/outline/qb_modifContour.h"
#include "seams/scripts/UnitScriptSliders.h"
#include "seams/scripts/qb_decoupe.h"
#include "seams/scripts/qb_StringSail.h"
#include "seams/seam/UnitThreadDensityEvaluation.h"
#include "platform/drawing/PictureFile.h"
#include "platform/files/Registry.h"
#include "platform/tests/PictureTestSupport.h"
#include "seams/plan/kv_PlanDeCoupe.h"
#include "seams/tests/PlanDeCoupeEssai.h"
#include "settings/store/UnitKztIniFile.h"
#include "settings/config/UnitTypeTrov2004Materials.h"
#include "sail/voile/kv_proprietesVoile.h"
#include "sail/voile/kv_voileSk.h"
#include "sail/boat/kv_bateau.h"
#include "rig/triangulation/kv_cordesTriangu.h"
#include "surface/blocks/kv_LstGrpLaize.h"
#include "surface/blocks/kv_infoPanneau.h"
#include "surface/sailfile/kv_stream.h"
#include "surface/shape/kv_skeleton.h"
#include "surface/sleeve/kv_fourreau.h"
#include "surface/tests/BlocsVoileEssai.h"
#include "surface/tests/SqueletteEssai.h"
#include "fuzz/SeamZone.h"
#include "fuzz/ZoneTreeSail.h"
#include "geometry/vectors/kv_polygonesIntersections.h"
#include "zones/tree/kv_groupeTissu.h"
#include "seams/seam/kv_couture.h"
#include "seams/geodesic/kv_coutureGeo.h"
#include "seams/lists/kv_couture3DL.h"
#include "sail/configurator/UnitAgentConfiguratorModel.h"
#include "sail/orders/UnitAsyKztRJ.h"
#include "sail/orders/UnitBoatRJ.h"
#include "sail/orders/UnitGeKztRJ.h"
#include "sail/orders/UnitGvKztRJ.h"
#include "sail/gauge/UnitGaugeParameters.h"
#include "rig/bodies/Unit_RigidWing.h"
#include "rig/elements/Unit_Camera.h"
#include "rig/elements/Unit_PictureMapping.h"
#include "rig/elements/Unit_Generat.h"
#include "rig/elements/Unit_Mesh.h"
#include "rig/elements/Unit_Rig.h"
#include "rig/bodies/Unit_Coque.h"
#include "rig/mast/Unit_BDF.h"
#include "rig/elements/kv_toileobj.h"
#include "rig/mast/Unit_Mat.h"
#include "rig/mast/Unit_Rail.h"
#include "rig/mast/Unit_RepereMat.h"
#include "rig/reader/kv_compilDES.h"
#include "rig/triangulation/kv_Ge3Triangu.h"
#include "rig/triangulation/kv_Ge4Triangu.h"
#include "rig/triangulation/kv_Ge5Triangu.h"
#include "rig/triangulation/kv_Gv3Triangu.h"
#include "rig/triangulation/kv_ancragesTriangu.h"
#include "rig/triangulation/kv_cordesTriangu.h"
#include "scene/objects/Unit_SupportTriangu.h"
#include "scene/objects/kv_objetsBase.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Set once in main, as an absolute path, before the first seed is written. It has to be absolute
// because richPanels changes the current folder for a while, and a relative path would then lead
// somewhere else. boats also reads finished seeds back through it.
fs::path corpus;

// The target name is the subfolder and the seed name the file in it. Opening the stream empties a
// file of that name, so a second run replaces its own seeds, and two seeds sharing both names
// would leave just the later one.
void seed(const std::string& target, const std::string& name, const std::string& bytes) {
  fs::create_directories(corpus / target);
  // The stream is a temporary: it is flushed and closed at the end of this statement, so the seed
  // can be read back straight afterwards, as boats does. Binary mode keeps line ends and zero
  // bytes as given.
  std::ofstream(corpus / target / name, std::ios::binary) << bytes;
}

// Reads the file whole, byte for byte. A file that cannot be opened gives an empty string and no
// error, so callers must have closed or flushed their writer first.
std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives the tag as its eight bytes, with no length and no terminator. The explicit count matters
// since the array is not treated as a C string; with one selector byte in front, a block therefore
// starts at byte 9.
std::string tagText(const std::string& tag) {
  const t_chaine8 c = t_chaine8::depuis(tag);
  return std::string(c.c.data(), 8);
}

using namespace picturetest;

void pictures() {
  // The size is not square and one pixel differs from the ground near a corner, so a quarter turn
  // or a mirroring changes both the dimensions and the place of the green pixel.
  TBitmap32 pic(6, 4, Color32(200, 30, 40));
  pic.setPixel(1, 1, Color32(0, 255, 0));
  const Bytes plain = encodeJpeg(pic);
  seed("picture_jpeg", "plain.jpg", std::string(plain.begin(), plain.end()));
  // Orientation 6 in EXIF asks the viewer for a quarter turn, so this 6 by 4 picture is shown 4 by
  // 6. The same file is progressive, which puts two less common paths of a JPEG reader into one
  // seed.
  const Bytes turned = encodeJpeg(pic, JpegOptions{.app1 = exifOrientation(6), .progressive = true});
  seed("picture_jpeg", "progressive_turned.jpg", std::string(turned.begin(), turned.end()));
  const Bytes grey = encodeJpeg(pic, JpegOptions{.grey = true});
  seed("picture_jpeg", "grey.jpg", std::string(grey.begin(), grey.end()));
  // The depth is both the writer's argument and the file name, giving 24.bmp and 32.bmp. At 24
  // bits a row of 6 pixels takes 18 bytes and BMP pads it to 20; at 32 bits it takes 24 and needs
  // no padding.
  for (int bits : {24, 32}) {
    std::ostringstream out;
    writeBmp(pic, out, bits);
    seed("picture_bmp", std::to_string(bits) + ".bmp", out.str());
  }
}

void settingsAndRegistry(const fs::path& tmp) {
  for (const char* name : {"settings.xml", "settings.zip"}) {
    // The two stores get the same keys and values and differ just in their file name, and the
    // extension also chooses the target folder further down.
    t_KztXMLIniFile store((tmp / name).string());
    (void)store.OpenKey("\\Software\\qtd\\Trov2K", true);
    store.WriteString("", "Path", "C:\\Sails\\Été");
    store.WriteInteger("Export", "Count", 3);
    store.WriteBool("Export", "Metric", true);
    // The file is read back while the store is still open, so the data must be saved explicitly
    // here and not left to the end of the store's life.
    store.SaveData();
    seed(fs::path(name).extension() == ".zip" ? "settings_zip" : "settings_xml", name, readAll(tmp / name));
  }
  {
    // The registry lives in its own block: it is flushed and then destroyed before tree.xml is
    // read below, so nothing is left pending in memory at that point.
    Registry reg(tmp / "tree.xml");
    reg.writeValue("Software\\qtd\\Trov2K", "Path", RegValue::ofString("/home/sails"));
    reg.writeValue("Software\\qtd\\Trov2K\\Export", "Count", RegValue::ofInteger(3));
    // Together the three values cover text, integer and binary data, and they sit at three depths
    // of one branch: this one on the parent, Path on its child and Count on the grandchild.
    reg.writeValue("Software\\qtd", "Blob", RegValue::ofBinary({1, 2, 3}));
    reg.flush();
  }
  seed("registry_tree", "tree.xml", readAll(tmp / "tree.xml"));
}

void studies(const fs::path& tmp) {
  // One project is filled with a measuring tool and a profile, turned into lines once, and those
  // lines are then saved under two file names. Both study seeds therefore hold the same study.
  t_VIZProject p;
  auto tool = std::make_unique<t_outilMesure>();
  tool->f_PolyRef.Ajouter(t_vect2{0, 0});
  tool->f_PolyRef.Ajouter(t_vect2{100, 0});
  tool->f_PolyMesure.Ajouter(t_vect2{20, 0});
  tool->f_PolyMesure.Ajouter(t_vect2{20, 50});
  tool->f_NomOutil = "Écoute 45°";
  // The list takes the tool over and the local pointer is null from here on, so the fields have to
  // be filled in before this line.
  p.f_liste_outils.ajouter(std::move(tool));
  auto profile = std::make_unique<t_outilMesure>();
  // Measuring tools and profiles are objects of the same class. The profile differs by this type
  // number, by using f_poly in place of the two reference polygons, and by the list it goes into.
  profile->f_typeOutil = 1;
  profile->f_hauteur = 0.25f;
  for (t_vect2 pt : {t_vect2{0, 0}, t_vect2{30, 8}, t_vect2{70, 9}, t_vect2{100, 0}}) profile->f_poly.Ajouter(pt);
  p.f_liste_profil.ajouter(std::move(profile));
  p.f_Comments = {"first line", "angle 30°"};
  // The names and the values are two lists matched by position: Boat goes with "Ré 1" and Sail
  // with "genoa". Adding to one means adding to the other at the same place.
  p.f_GlobalParameters = {"Boat", "Sail"};
  p.f_GlobalParametersValues = {"Ré 1", "genoa"};
  // Run once both tools are in their lists and before the lines are made, so that what is saved
  // comes from the final geometry.
  p.UpdateAllTools();
  std::vector<std::string> lines;
  p.SaveStudyToStringList(lines, 0);

  SaveStudyFile(tmp / "study.viz", lines);
  seed("study_viz", "study.viz", readAll(tmp / "study.viz"));
  // The enciphered target takes the deciphered content.
  SaveStudyFile(tmp / "study.qxvk", lines);
  // The bytes are deciphered in place: the span covers the string's own buffer, so the length
  // stays the same and content holds the plain bytes afterwards. The key object supplies both the
  // XOR key given to the cipher and the key given to Decode.
  std::string content = readAll(tmp / "study.qxvk");
  const t_studyCipherKeys keys;
  T_KztCipher(keys.keyXOR)
      .Decode(keys.key, std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(content.data()), content.size()));
  seed("study_qxvk", "study", content);

  seed("global_parameters", "names.xml", GlobalParametersXml(DefaultGlobalParameterNames()));
}

void materials(const fs::path& tmp) {
  // The list is loaded from the source tree and saved again, so the seed has the layout of the
  // program's own writer and not that of the checked-in file. The folder comes from
  // SAIL_SOURCE_DIR, a compile-time path, hence the source tree must still be there when the tool
  // runs.
  t_materialList list(false);
  list.LoadFromFile(fs::path(SAIL_SOURCE_DIR) / "settings/tests/data/Materials.csv");
  list.SaveToFile(tmp / "materials.csv");
  seed("materials", "materials.csv", readAll(tmp / "materials.csv"));
}

// Writes one default curve of the given class at two tags. The class must have a constructor from
// three points and ecrire_sur_stream. The caller pairs the class with its kind number, and nothing
// here checks that the two agree.
template <class Courbe>
void curve(int kind, const std::string& name) {
  Courbe c(t_vect3{0, 0, 0}, t_vect3{0, 1, 0}, t_vect3{1, 0, 0});
  for (const char* tag : {"01012024", "01012000"}) {
    std::ostringstream out;
    c.ecrire_sur_stream(out, t_chaine8::depuis(tag));
    // The record is one kind byte, the eight tag characters, then the curve's own bytes. For the
    // cubic curve at the older tag the file is cubic_01012000 and begins with the byte 1.
    seed("curve_stream", name + "_" + tag, std::string(1, static_cast<char>(kind)) + tagText(tag) + out.str());
  }
}

void curvesAndSections() {
  curve<t_courbe_parabolik>(0, "parabolic");
  curve<t_courbe_cubik>(1, "cubic");
  curve<t_courbe_bezier>(2, "bezier");
  curve<t_courbe_spolaire>(3, "polar");

  // A section record: heights and slant, the kind byte, the cubic payload;
  // the legacy record has its own fields after the kind byte.
  const std::string tag = "01012024";
  // These fields are built by hand because they come before the curve in the record. The last one,
  // the byte 1, is the same number as the cubic kind in the calls above, and it has to agree with
  // the cubic payload appended after it.
  t_ecritureCharge head;
  head.reel(1.5f);
  head.reel(1.25f);
  head.reel(0.1f);
  head.octet(1);
  std::ostringstream cubic;
  t_courbe_cubik(t_vect3{0, 0, 0}, t_vect3{1, 0, 0}, t_vect3{0, 1, 0}).ecrire_sur_stream(cubic, t_chaine8::depuis(tag));
  seed("shape_sections", "section", std::string(1, '\0') + tagText(tag) + head.octets() + cubic.str());
  // Copied, so both records open with the same three numbers and kind byte. The legacy one then
  // goes on with eight plain numbers and an integer where the other has the curve payload, and its
  // first byte is 1 in place of 0.
  t_ecritureCharge legacy = head;
  for (float v : {0.1f, 0.4f, 0.2f, 0.3f, 0.5f, 0.6f, 1.0f, 1.0f}) legacy.reel(v);
  legacy.entier(0);
  seed("shape_sections", "legacy", std::string(1, '\1') + tagText(tag) + legacy.octets());

  t_liste_GroupeLaize groups;
  // Two groups at consecutive indexes, the second with a letter outside ASCII, so the text
  // encoding of the names is exercised as well as their count.
  groups.SetGroupeLaize(0, "Head");
  groups.SetGroupeLaize(1, "Täck");
  std::ostringstream block;
  groups.ecrire_sur_stream(block, t_chaine8::depuis(tag));
  seed("panel_groups", "groups", tagText(tag) + block.str());
}

// The shape definition block of a 4 by 10 shape with a parabolic luff, two
// control sections and named laws, at the current tag and two older ones.
void shapeBlocks() {
  using namespace essai_squelette;
  // The rectangle, the profile kP and kPlat come from the essai_squelette test support, which the
  // sail seeds below use too. A change there alters the seeds of several targets.
  auto shape = squelette(kRectangle, kP, kPlat);
  auto luff = std::make_unique<t_courbe_parabolik>(kRectangle.amure, kRectangle.drisse, t_vect3{1, 0, 0});
  luff->SetVa(0.03f);
  (void)shape->contour().guindant().Setrond(std::move(luff));
  // Ajouter_profil returns the index of the new section, which is looked up at once and filled
  // with the profile kP. Looking it up by that index avoids relying on where the section lands
  // among the existing ones.
  for (float height : {0.3f, 0.7f}) poser(*shape->RetourneSectionDeControle(shape->Ajouter_profil(height)), kP);
  t_infos_lois& laws = shape->infos_lois();
  // Values and names are separate lists of two entries: 0.5 stands beside "Dérive" and -2 beside
  // "plain". They have to stay the same length.
  for (float v : {0.5f, -2.0f}) laws.valeur_loi.Ajouter(v);
  laws.nom_loi = {"Dérive", "plain"};
  shape->SetMRulesFilename("rules.rul");
  shape->invalider();
  // The same shape is written three times and is not changed in between, so the seeds differ just
  // by the tag and by what the writer does for it.
  for (const char* tag : {"06062012", "24062010", "08012004"}) {
    std::ostringstream block(std::ios::binary);
    shape->ecrire_sur_stream(block, t_chaine8::depuis(tag));
    seed("shape_block", std::string("shape_") + tag, tagText(tag) + block.str());
  }
}

// Sail files: a whole one written by the container at the current tag and
// one at an older tag, and hand-made ones of the older layouts (5-byte
// headers, the offset table after a six-character version).
void sailFiles() {
  using namespace essai_squelette;
  // The shape, sleeve, groups and parts are declared outside the loop because the container is
  // handed raw pointers to them. They must outlive it, and they serve both tags.
  auto shape = squelette(kRectangle, kP, kPlat);
  poser(*shape->RetourneSectionDeControle(shape->Ajouter_profil(0.5f)), kP);
  shape->invalider();
  t_fourreau sleeve(nullptr);
  sleeve.mat().setSectionBase(0.08f);
  t_liste_GroupeLaize groups;
  groups.SetGroupeLaize(0, "Head");
  const essai_blocs::t_partieEssai plan("plan 1", "cuts"), fabric("fabric groups", "dacron"),
      properties("properties", "main");
  essai_blocs::t_blocsEssai maker;
  for (const char* tag : {"06062012", "08012004"}) {
    // A new memory file and container for each tag. The bytes are taken while the container is
    // still alive, so they are what the setter calls have written up to then.
    t_fluxKVMemoire file;
    t_streamKV kv(file, nullptr, tag, &maker);
    kv.Setskeleton(shape.get());
    kv.Setfourreau(&sleeve);
    // A single plan is handed over, under number 2 and not 0, so the number cannot be mistaken for
    // a count or a position in the file.
    kv.setPlanDeCoupe(2, &plan);
    kv.SetListeGroupLaize(&groups);
    kv.SetListeGroupTissu(&fabric);
    kv.SetProprietesVoile(&properties);
    seed("sail_file", std::string("sail_") + tag, file.octets());
  }
  // Gives the n low bytes of v, lowest first: le(13, 4) is 0D 00 00 00 and le(300, 2) is 2C 01.
  // The cast to unsigned makes the shift well defined for negative values too. n must not exceed
  // 8, as a shift by 64 bits is undefined.
  const auto le = [](std::int64_t v, int n) {
    std::string o;
    for (int k = 0; k < n; ++k) o.push_back(static_cast<char>((static_cast<std::uint64_t>(v) >> (8 * k)) & 0xFF));
    return o;
  };
  // A string as the old layout stores it, with a 4-byte length and then the characters: 4 + 4 = 8
  // bytes. The offsets below are built on this size.
  const std::string payload = le(4, 4) + "plan";
  // Eight version characters and a zero byte, then one block: its type byte 1 and a 4-byte size
  // that counts the header too, 5 + 8 = 13, then the payload. Five zero bytes, the size of one
  // more header, close the file. The explicit counts keep the zero bytes, which would otherwise
  // end a literal.
  seed("sail_file", "headers5", std::string("05052002", 8) + std::string(1, '\0') + std::string(1, '\1') +
                                    le(5 + static_cast<std::int64_t>(payload.size()), 4) + payload + le(0, 5));
  // The version with its length takes 10 bytes and the table 40, so the first block starts at 50
  // and its payload, after a 5-byte header, at 55. A block is 13 bytes long, which puts the second
  // payload at 68. The 32 zero bytes fill the table up to 4 + 4 + 32 = 40.
  std::string table = le(10 + 40 + 5, 4) + le(10 + 40 + 5 + 13, 4) + std::string(32, '\0');
  // Bytes 12 to 15 are the fourth slot; the third stays zero. The value is 55 + 13 + 13 = 81,
  // which is also the length of the whole file, so this block has a header but no content.
  table.replace(12, 4, le(10 + 40 + 5 + 13 + 13, 4));  // O3: the sleeve, to the end
  // The order and sizes here must follow the table: 10 + 40 bytes, blocks of 13 bytes with type 0
  // and type 1, then a bare 5-byte header of type 3, making 81. Changing the payload means working
  // the table out again.
  seed("sail_file", "offsets", le(6, 4) + "010599" + table + std::string(1, '\0') + le(13, 4) + payload +
                                   std::string(1, '\1') + le(13, 4) + payload + std::string(1, '\3') + le(5, 4));
}

// Sail files as a sail writes them: a whole sail (plans, groups, a second
// section, a comment and a logo), a sail without plans, one without shape.
void sailFilesOfSails() {
  using namespace essai_squelette;
  // Takes the sail by reference, so it can be called on a temporary: in the calls below the sail
  // lives until the end of the full statement, after its bytes have been copied out.
  const auto octets = [](const t_VoileSk& v) {
    t_fluxKVMemoire flux;
    v.Ecrire_StreamVoile(flux, "");
    return flux.octets();
  };
  // Builds a fresh sail for each call. The flag decides just whether InitPlans runs, so the
  // "whole" and "whole_but_plans" seeds are otherwise alike.
  const auto garnie = [](bool p_plans) {
    auto v = t_VoileSk::createMoule(squelette(kRectangle, kP, kPlat), nullptr);
    v->skeleton()->Ajouter_profil(0.5f);
    if (p_plans) v->InitPlans();
    v->listeGroupeTissu().Ajouter({"BODY", "DACRON", "WHITE", 0xFFFFFF});
    // The colour is a number with red in its lowest byte: RED is 0x0000FF, the reverse of the
    // order used in HTML colours.
    v->listeGroupeTissu().Ajouter({"LOGO", "NYLON", "RED", 0x0000FF});
    v->ListeGroupeLaize().SetGroupeLaize(0, "Head");
    v->ProprietesVoile().commentaireDesign = "main";
    // The logo is just the two letters a BMP file begins with and has no header or pixels. It
    // fills the logo field with few bytes but is not a picture that can be drawn.
    v->ProprietesVoile().LogoBitmapMemoryStream() = std::string("BM");
    return v;
  };
  seed("sail_file_load", "whole", octets(*garnie(true)));
  // Everything but the plans: a few loads take no time.
  seed("sail_file_load", "whole_but_plans", octets(*garnie(false)));
  seed("sail_file_load", "no_plans", octets(*t_VoileSk::createMoule(squelette(kRectangle, kP, kPlat), nullptr)));
  // A sail made by the default constructor, without createMoule, is what gives the case with no
  // shape.
  seed("sail_file_load", "no_shape", octets(t_VoileSk()));
}

void polylines(const fs::path& tmp) {
  t_liste_polygone_2d list;
  // Two polylines of three points, the second moved by n = 1 along x: its middle point is (2.5,
  // 0.25) where the first has (1.5, 0.25). Two of them are needed to exercise the separation
  // between lines in the file.
  for (int n = 0; n < 2; ++n) {
    auto poly = std::make_unique<t_polygone_2d>();
    for (t_vect2 pt : {t_vect2{0, 0}, t_vect2{1.5f, 0.25f}, t_vect2{2, 1}}) poly->Ajouter(t_vect2{pt.x + n, pt.y});
    list.Ajouter(std::move(poly));
  }
  list.SaveToXYZFile(tmp / "lines.xyz");
  seed("polyline_xyz", "lines.xyz", readAll(tmp / "lines.xyz"));
}

void panels(const fs::path& tmp) {
  // A rectangle of 1000 by 400 is read from text and then written in the formats below from the
  // same object, so those seeds describe the same panel. The second coordinate is 0 throughout:
  // the panel lies in the plane of the first and third.
  t_ImageBase panel;
  std::istringstream square("0 0 0\n1000 0 0\n1000 0 400\n0 0 400\n");
  (void)panel.LireFlux3DP(square);
  panel.Ecrire3DP((tmp / "panel.3dp").string());
  seed("panel_3dp", "panel.3dp", readAll(tmp / "panel.3dp"));
  panel.EcrireDXF_((tmp / "panel.dxf").string());
  seed("panel_dxf", "panel.dxf", readAll(tmp / "panel.dxf"));
  // Each format gets its own stream, since the bytes of one must not run into the next. These
  // writers take a stream, while the 3DP and DXF ones take a path and go through the temporary
  // folder.
  std::ostringstream fli, fo, native;
  panel.EcrireFluxLectraFLI(fli, "PANEL.FLI");
  seed("panel_fli", "panel.fli", fli.str());
  panel.EcrireFluxLectraFOR(fo, "PANEL.FOR");
  seed("panel_for", "panel.for", fo.str());
  panel.ecrire_fichier(native);
  seed("panel_native", "panel", std::string(1, '\0') + native.str());
  // The same bytes as the seed before, behind selector 1 in place of 0, so the target takes one
  // input through both of its ways of reading.
  seed("panel_native", "over_points", std::string(1, '\1') + native.str());
}

// A panel of every kind of point: an outline with an arc, a mark, a trace
// with an arc, a cut and a mark of the second kind, in its files.
void richPanels(const fs::path& tmp) {
  // A row of the table below, in the order Ajoute takes its arguments: type, mode and position.
  struct P { std::int32_t tipe, mode; float x, y; };
  // The order of the rows is part of the data, as the points are added one by one. The point of
  // type 5 sits between two outline points of type 1 and is 0.2 off the straight line joining
  // them; likewise the point of type 6 sits between the two trace points of type 3.
  const P points[] = {{1, 4, 0, 0},       {5, 1, 1, -0.2f},     {1, 1, 2, 0},         {1, 1, 2, 1},
                      {1, 1, 0, 1},       {4, 1, 0.5f, 0.5f},   {3, 4, 0.2f, 0.2f},   {6, 1, 0.3f, 0.3f},
                      {3, 5, 0.4f, 0.2f}, {8, 1, 1.2f, 0.2f},   {8, 5, 1.6f, 0.2f},   {7, 1, 1.5f, 0.8f}};
  t_ImageBase panel;
  for (const P& q : points) panel.Ajoute(q.tipe, q.mode, q.x, q.y);
  // Run after the last point and before the first writer, so the formats are written from the
  // checked panel.
  panel.Verifi();
  std::ostringstream fli, fo, native;
  panel.EcrireFluxLectraFLI(fli, "RICH.FLI");
  seed("panel_fli", "rich.fli", fli.str());
  panel.EcrireFluxLectraFOR(fo, "RICH.FOR");
  seed("panel_for", "rich.for", fo.str());
  panel.ecrire_fichier(native);
  seed("panel_native", "rich", std::string(1, '\0') + native.str());

  // The NTV header names the file as given: written from its folder.
  const fs::path here = fs::current_path();
  fs::current_path(tmp);
  t_liste_ImageBase typed;
  // The list takes ownership without copying, as its name says, so it is given a copy made here
  // and the local panel stays usable.
  typed.AjouterSansCopier(std::make_unique<t_ImageBase>(panel));
  ecrireNTVListeImageBase("typed.ntv", typed, 5, 2);
  seed("panel_ntv", "typed", std::string(1, '\0') + readAll(tmp / "typed.ntv"));

  // Two panels in curve form with a cut and a trace, in the plan's files.
  t_ListeImageBaseCanvas plan;
  // The panels are 2 wide and start at 0 and 3, which leaves a gap of 1 between them and no
  // overlap in the plan.
  for (const float x0 : {0.0f, 3.0f}) {
    // The outline repeats its first point at the end and so is closed: for x0 = 3 it runs from (3,
    // 0) back to (3, 0). The two inner lines stay open, from x0 + 0.5 to x0 + 1.5.
    auto p = std::make_unique<t_ImageBase_canvas>(panneauPolylignes(
        {{x0, 0}, {x0 + 2, 0}, {x0 + 2, 1}, {x0 + 1, 1.3f}, {x0, 1}, {x0, 0}}, {{{x0 + 0.5f, 0.3f}, {x0 + 1.5f, 0.3f}}},
        {{{x0 + 0.5f, 0.6f}, {x0 + 1, 0.8f}, {x0 + 1.5f, 0.6f}}}));
    // Comparing a float with 0 exactly is sound here because x0 comes straight from the list and
    // is not computed. The name is set before the panel is moved into the plan.
    p->Setidentificateur(x0 == 0 ? "P1" : "P2");
    plan.ajoute(std::move(p));
  }
  const t_config_export config;
  // The bare file name works just while the current folder is the temporary one, so this call has
  // to come before the folder is put back.
  ecrireFichierNTV("curves.ntv", plan, 5, 2, 0.5f, 0.5f);
  fs::current_path(here);
  seed("panel_ntv", "curves", std::string(1, '\0') + readAll(tmp / "curves.ntv"));
  // The writers from here on are given full paths and do not depend on the current folder. They
  // share one plan and one default export configuration.
  plan.EcrirePLT((tmp / "plan.plt").string(), false, config, 0, -1);
  seed("panel_list_plt_new", "written", std::string(1, '\0') + readAll(tmp / "plan.plt"));
  plan.EcrireUC((tmp / "plan.uc").string(), false, config, 0, -1, "plan", false, false);
  seed("panel_list_uc", "written", readAll(tmp / "plan.uc"));
  plan.EcrireXY((tmp / "plan.xy").string(), false, config, 0);
  seed("panel_list_xy", "written", readAll(tmp / "plan.xy"));
  plan.EcrireEnsembleDXFAAMA((tmp / "plan.dxf").string(), false, config, 0, nullptr, nullptr, "v", false, nullptr,
                             nullptr, false, false, nullptr);
  seed("panel_list_dxf", "aama.dxf", readAll(tmp / "plan.dxf"));
  // Both rounds write to the same curves.dxf, so it must be read inside the loop, before the
  // second round replaces it. The selector byte is 0 without the block form and 4 with it.
  for (const bool block : {false, true}) {
    plan.get_laize(0).EcrireDXF((tmp / "curves.dxf").string(), config, 0, nullptr, block);
    seed("panel_curves_dxf", block ? "written_block" : "written", std::string(1, block ? '\4' : '\0') +
                                                                     readAll(tmp / "curves.dxf"));
  }
}

// The sail file's sleeve block and panel settings list, at the program's
// tag, as the round-trip targets take them (tag, then the block).
void sleeveAndPanelSettings() {
  const std::string tag = "06062012";
  t_fourreau sleeve(nullptr);
  sleeve.mat().setSectionBase(0.08f);
  std::ostringstream block(std::ios::binary);
  sleeve.ecrire_sur_stream(block, t_chaine8::depuis(tag));
  seed("sleeve", "sleeve", tagText(tag) + block.str());

  t_listeInfoPanneau settings;
  t_infoPanneau info;
  info.f_QtyPanel = 2;
  info.f_FlipPanel = true;
  // Entry 0 has a quantity and a flip of its own and entry 1 is left at its defaults, so one list
  // holds a changed and an unchanged record.
  settings.SetInfo(0, info);
  settings.SetInfo(1, t_infoPanneau());
  std::ostringstream list(std::ios::binary);
  settings.EcrireSurStream(list, t_chaine8::depuis(tag));
  seed("panel_settings", "two", tagText(tag) + list.str());
}

// The sail properties block at the program's tag and at older layouts.
void sailProperties() {
  t_proprietesVoile p;
  p.commentaireDesign = "Design à corne";
  p.commentairePrivate = "private";
  p.DesignerInfoLog().ajouter(0x1234);
  // This identifier is 4294967301, which does not fit in 32 bits, while the one before it does. A
  // writer or reader that narrows the value would turn it into 5.
  p.DesignerInfoLog().ajouter(0x1'0000'0005LL);
  p.SavedByDesignerVersion = true;
  p.ReleaseTavoreth = 712;
  p.FabSheet_Customer = "Customer";
  p.FabSheet_Date = 41000.25;
  // The note holds a carriage return and line feed inside the text, so a reader must not take the
  // line end for the end of the field.
  p.FabSheet_MeasurementNotes = "line one\r\nline two";
  // This and the following export lists get one entry apiece, so they all describe the same single
  // panel. They have to keep the same number of entries to stay matched by index.
  p.ExportSettings_PanelPos().Ajouter({1, 2});
  p.ExportSettings_PanelRot().Ajouter(0.5f);
  auto contour = std::make_unique<t_polygone_2d>();
  contour->Ajouter({0, 0});
  contour->Ajouter({1, 0});
  p.ExportSettings_StringSailOutline().Ajouter(std::move(contour));
  p.ExportSettings_3DString().ajouter(true);
  p.ExportSettings_NoExport().ajouter(false);
  p.ExportSettings_Frame2DString().Ajouter({7, 8});
  p.defaultMRulesAjustementList() = {"rule A"};
  p.projectionTexture.textureRef = 2;
  // The length is given because the text has a zero byte at its third place: without it the string
  // would stop after "BM". The count is B, M, the zero, the 01 byte and the four letters of logo,
  // 8 in all.
  p.LogoBitmapMemoryStream() = std::string("BM\0\x01logo", 8);
  // The properties are filled once and written at four tags, so a difference between the seeds
  // comes from the tag and not from the data. The tag is also the file name.
  for (const std::string tag : {"06062012", "01012011", "01012009", "15022006"}) {
    std::ostringstream block(std::ios::binary);
    p.ecrire_sur_stream(block, t_chaine8::depuis(tag));
    seed("sail_properties", tag, tagText(tag) + block.str());
  }
}

void workbooks() {
  // The same cells are written to both formats. The cells go to sheet 0, which exists before any
  // sheet is added, so "Results" is a second sheet that stays empty.
  for (auto format : {t_FormatClasseur::Xlsx, t_FormatClasseur::Ods}) {
    auto book = nouveauClasseur(format);
    book->ecrireTexte(0, t_PositionCellule{0, 0}, "Sail");
    book->ecrireTexte(0, t_PositionCellule{1, 0}, "Draft 25%");
    book->ecrireNombre(0, t_PositionCellule{1, 1}, 12.5);
    book->ajouterFeuille("Results");
    // The archive is packed in memory from the workbook's entries, so this needs no temporary
    // file, unlike the panels and settings.
    seed("workbook", format == t_FormatClasseur::Xlsx ? "book.xlsx" : "book.ods", ecrireArchive(book->entrees()));
  }
}
// Seam records for the flat zone of the seam target: each curve kind, line
// elements with their settings, ends on an extension, an older version.
void seamRecords() {
  // The seams below keep a pointer to this zone, so it has to outlive them. They share it, and a
  // change to it, such as the plan type further down, affects the seams made or written
  // afterwards.
  fuzz_couture::ZonePlate zone;
  // The choice byte tells the target how to set up its zone before reading, so it must match the
  // state in which the seam was written. The tag follows it, then the record.
  const auto ecrire = [&](const std::string& name, std::uint8_t choice, t_couture& c, const char* tag) {
    std::ostringstream out;
    c.ecrire_sur_stream(out, t_chaine8::depuis(tag));
    seed("seam_record", name, std::string(1, static_cast<char>(choice)) + tagText(tag) + out.str());
  };
  // Makes a new seam across the zone along the same line each time: the line is cut with the
  // zone's outline and the seam is built on the two crossings. The curve number follows the order
  // of the names below, 0 for parabolic to 3 for polar.
  const auto across = [&](int curve, bool anchoring) {
    t_res_idpoly cut;
    intersectionDroitePolygone(zone.Getcontour().Getpolygone_projete(), {0.2f, 0}, {0.3f, 1}, cut);
    return std::make_unique<t_couture>(&zone, cut, 0.01f, curve, t_dispoContraintes{}, false, false, anchoring, 0);
  };
  const char* curves[] = {"parabolic", "cubic", "bezier", "polar"};
  for (int curve = 0; curve < 4; ++curve) {
    auto c = across(curve, false);
    t_dispoContraintes d;
    // The end modes move with the curve, so the four seeds cover modes 1 to 4 at the first end and
    // 7 to 10 at the second. The bezier seam, number 2, gets modes 3 and 9.
    d.modeP1 = 1 + curve;
    d.modeP2 = 7 + curve;
    d.AngleCstP1 = curve == 1;
    d.VariablePosP1 = "start";
    // The constraints are stored first, then the bezier curve is bent, and the constraints are
    // brought up to date with the resulting position last. Updating earlier would miss the moved
    // control point.
    c->SetDispoContraintesSansMAJPosition(d);
    if (curve == 2) {
      c->SetdispoContraintesTgte1({true, 0, 0, 0});
      c->courbe().Depl_PointControle(3, {0.1f, -0.4f});
    }
    c->MAJDispoContraintesSelonPositionCourante();
    ecrire(std::string("seam_") + curves[curve], 0, *c, "06062012");
  }
  auto reef = across(0, false);
  reef->SetTypeCouture(t_TypeCouture::H_Ris);
  reef->reglages().f_NbOeilletsRis = 3;
  reef->reglages().f_PrintedTextCustom = "Réf 7";
  // A window of three points. It is the one variable-length list of this record, so it makes the
  // seed differ in layout from the plain seams.
  reef->ListePolygoneFenetre().Ajouter(std::make_unique<t_polygone_2d>(std::vector<t_vect2>{{0, 0}, {0.1f, 0}, {0, 0.1f}}));
  ecrire("reef_windows", 1, *reef, "06062012");
  auto cutAway = across(0, false);
  cutAway->SetTypeCouture(t_TypeCouture::H_CutAwayTack);
  ecrire("cut_away_2010", 4, *cutAway, "01012010");
  // A cut-away placed and fitted, read back placed again; a batten and a
  // slide of a batten plan, whose lengths are worked out on reading.
  auto clew = across(2, false);
  placerCutAway(*clew, 0, 0, 0.5f, 0.4f, 0.6f, 0.5f, t_TypeCouture::H_CutAwayClew, 2);
  ecrire("cut_away_clew", 0, *clew, "06062012");
  // The plan is switched to battens before the two seams are made, since their lengths are worked
  // out and written with the plan in this state. It is set to panels again below, before the
  // extended patch.
  zone.plan.type = kPlanLattes;
  auto batten = across(0, false);
  batten->SetTypeCouture(t_TypeCouture::H_Batten);
  batten->reglages().f_ParamLongueurLatte = 0.3f;
  batten->reglages().f_TypeParamLongueurLatte = 1;
  // Works the length out from the parameter and its type, so both must be set before this call.
  // The batten and the slide use types 1 and 2 to cover two ways of giving it.
  batten->MAJLongueurLatte();
  ecrire("batten", 4, *batten, "06062012");
  auto slide = across(0, false);
  slide->SetTypeCouture(t_TypeCouture::H_Slide);
  slide->reglages().f_ParamLongueurLatte = 0.25f;
  slide->reglages().f_TypeParamLongueurLatte = 2;
  slide->MAJLongueurLatte();
  ecrire("slide", 4, *slide, "06062012");
  zone.plan.type = kPlanPanneaux;
  auto extended = across(3, true);
  t_dispoContraintes d;
  d.modeP1 = 1;
  d.longDevToP1 = -0.2f;
  d.modeP2 = 4;
  extended->SetDispoContraintesSansMAJPosition(d);
  extended->MAJDispoContraintesSelonPositionCourante();
  // With the constraints set and brought up to date, the curve is rebuilt against its parent
  // outline. The order matters: the rebuild starts from the negative length asked for at the first
  // end.
  extended->reconstruireSelonContraintes(*extended->Get_ContourParent());
  ecrire("extended_patch", 2, *extended, "06062012");
  t_res_idpoly cut;
  intersectionDroitePolygone(zone.Getcontour().Getpolygone_projete(), {0.2f, 0}, {0.3f, 1}, cut);
  t_couture_Geo geodesique(&zone, cut, 0.01f, t_dispoContraintes{}, true, true, false, 0);
  ecrire("seam_geodesic", 8, geodesique, "06062012");
}
// 3DL group records for the same flat zone: a new group, a group with its
// second guide bent and its own count on the zone's own outline, an older
// version in a batten plan.
void seam3DLRecords() {
  fuzz_couture::ZonePlate zone;
  const auto ecrire = [&](const std::string& name, std::uint8_t choice, t_couture3DL& g, const char* tag) {
    std::ostringstream out;
    g.ecrire_sur_stream(out, t_chaine8::depuis(tag));
    seed("seam3dl_record", name, std::string(1, static_cast<char>(choice)) + tagText(tag) + out.str());
  };
  t_res_idpoly cut;
  intersectionDroitePolygone(zone.Getcontour().Getpolygone_projete(), {0.2f, 0}, {0.3f, 1}, cut);
  // Written twice, at the current tag and at the older one below. The bent group in between is a
  // separate object, so nothing done to it shows in the second writing.
  t_couture3DL fresh(&zone, cut, 3, false);
  ecrire("group_new", 0, fresh, "06062012");
  t_couture3DL bent(&zone, cut, 3, true);
  // The second guide is bent, then invalidated so that what was derived from the old curve is not
  // kept, and the count is raised from 3 to 4. Writing before these steps would give a record much
  // like the plain group.
  bent.Couture2().courbe().Depl_PointControle(10, {0.6f, 0.1f});
  bent.Couture2().invalider();
  bent.SetNbCouturesEntre(4);
  ecrire("group_bent", 1, bent, "06062012");
  ecrire("group_2010", 4, fresh, "01012010");
}

// Scripts and outline modifications of a zone: a two-block cutting script
// (and its blocks alone), a modification of each curve kind and a slider
// script, at the current tag and an older one.
void zoneScripts() {
  // The first block keeps nearly all its defaults and the second sets its cutting type,
  // separation, offset and a list of names. Their order in the script is the number used in the
  // block file names.
  T_ScriptDecoupe script;
  auto radial = std::make_unique<T_BlocScriptDecoupe>();
  radial->f_groupeTissu = "Dacron é";
  radial->f_VariableLargeurPanneau = "Width";
  auto fingers = std::make_unique<T_BlocScriptDecoupe>();
  fingers->f_typeDecoupe = T_TypeDecoupe::TD_PatchDoigtsBG;
  fingers->f_typeSeparationZone = 2;
  fingers->f_CenterVerticalOffset = 0.2f;
  fingers->f_listeScriptStringSailsUsed = {"Fibres 1", "Fibres 2"};
  script.Ajouter(std::move(radial));
  script.Ajouter(std::move(fingers));
  // Each tag gives one seed of the whole script and one for each of its two blocks, so six files
  // in all, for example block1_20112007 for the second block at the older tag.
  for (const char* tag : {"01012024", "20112007"}) {
    std::ostringstream whole(std::ios::binary);
    script.ecrire_sur_stream(whole, t_chaine8::depuis(tag));
    seed("cutting_script", std::string("script_") + tag, tagText(tag) + whole.str());
    for (int i = 0; i < script.Count(); ++i) {
      std::ostringstream one(std::ios::binary);
      script.GetBloc(i)->ecrire_sur_stream(one, t_chaine8::depuis(tag));
      seed("cutting_block", "block" + std::to_string(i) + "_" + tag, tagText(tag) + one.str());
    }
  }
  // Four curve kinds at two tags make eight seeds. The file name carries the enumerator's number,
  // so reordering the enumeration would rename the files and leave the old ones beside them.
  for (auto kind : {t_type_courbe::parabolik, t_type_courbe::cubik, t_type_courbe::bezier, t_type_courbe::spolaire}) {
    t_modifContour modif(nullptr, kind);
    modif.SetActive(true);
    for (const char* tag : {"01012024", "24062003"}) {
      std::ostringstream out(std::ios::binary);
      modif.ecrire_sur_stream(out, t_chaine8::depuis(tag));
      seed("outline_modification", "kind" + std::to_string(static_cast<int>(kind)) + "_" + tag,
           tagText(tag) + out.str());
    }
  }
  T_ScriptSliders sliders;
  sliders.f_NbSlidersBetweenFullBattens = 3;
  sliders.f_TotalNbSlidersMode = 1;
  std::ostringstream out(std::ios::binary);
  // This writer takes no tag, so the script is written once and the same bytes go behind both
  // tags. The two seeds differ just in the tag the target reads them with.
  sliders.ecrire_sur_stream(out);
  for (const char* tag : {"01012024", "01082006"}) {
    seed("slider_script", std::string("sliders_") + tag, tagText(tag) + out.str());
  }
}

// Zone trees on the real tree maker: a leaf, and a root cut twice with
// seams, a geodesic seam, set groups, a patch seam, a script block, a 3DL
// group and a layer, at the current tag and a gate's, and without its layer;
// a root with an empty layer and with a layer seam; material group lists
// at the current tag and before the colour names were kept.
std::unique_ptr<t_couture> zoneSeam(t_arbre_zones& z, t_vect2 M, t_vect2 D) {
  // Cuts the zone's projected outline by the line through M in direction D and builds a plain seam
  // on the crossings. M is in the zone's flat coordinates, hence the projections made by the
  // callers, and the seam points to z, which must outlive it.
  t_res_idpoly res;
  intersectionDroitePolygone(z.Getcontour().Getpolygone_projete(), M, D, res);
  return std::make_unique<t_couture>(&z, res, 0.0f, 0, t_dispoContraintes{}, false, false, true, 0);
}

void zoneTrees() {
  // The plans, their zones and their seams are all made from this sail, so it is declared first
  // and destroyed last.
  fuzz_arbre::VoileArbres voile;
  const auto ecrire = [](const std::string& name, const t_arbre_zones& z, const char* tag) {
    std::ostringstream out(std::ios::binary);
    z.ecrire_sur_stream(out, t_chaine8::depuis(tag));
    seed("zone_tree", name, std::string(1, '\0') + tagText(tag) + out.str());
  };
  auto feuille = voile.nouveauPlan();
  ecrire("leaf_06062012", fuzz_arbre::racine(*feuille), "06062012");
  auto plan = voile.nouveauPlan();
  t_arbre_zones& r = fuzz_arbre::racine(*plan);
  // A point of the sail in space, brought into the flat coordinates of the root. It is taken
  // before the root is cut and then used for both cuts and for the seams of the layers.
  const t_vect2 o = r.Getcontour().Projeter_Point3d_Sur_PlanRef({2.0f, 3.0f, 0.0f});
  r.reglages().f_alias_utilisateur = "Main é";
  r.listeDPITools().Ajouter(std::make_unique<t_toolDPICounter>());
  // Cutting the root gives it its two branches, so branche_a and branche_b may be followed just
  // after this call. Branch A is then cut again, which gives three leaves: AA, A's second branch
  // and B.
  r.Couper_Zone(zoneSeam(r, o, {0.0f, 1.0f}), 0.02f);
  t_arbre_zones& A = *r.branche_a();
  A.Couper_Zone(zoneSeam(A, o, {1.0f, 0.0f}), 0.01f);
  t_arbre_zones& AA = *A.branche_a();
  const t_vect2 m = AA.Getcontour().Getpolygone_projete()[0];
  const t_vect2 c = AA.Getcontour().Projeter_Point3d_Sur_PlanRef({1.0f, 1.5f, 0.0f});
  AA.ajouter_couture(zoneSeam(AA, c, {1.0f, 0.1f}));
  // The geodesic seam is copied from an ordinary one that lives until the end of the statement. It
  // starts at the same point as the seam before it, in a slightly different direction.
  AA.ajouter_couture(std::make_unique<t_couture_Geo>(*zoneSeam(AA, c, {1.0f, -0.2f})));
  AA.panneaux().f_liste_infosPanneaux.GetInfo(0).f_GroupeTissu = "Dacron";
  // The point lies one tenth of the way from the corner m towards c, so the patch seam cuts off a
  // small piece by that corner.
  AA.ajouter_couture_patchInterne(zoneSeam(AA, {0.9f * m.x + 0.1f * c.x, 0.9f * m.y + 0.1f * c.y}, {1.0f, -1.0f}));
  auto bloc = std::make_unique<T_BlocScriptDecoupe>();
  bloc->f_groupeTissu = "Scripted";
  A.branche_b()->scriptDecoupe().Ajouter(std::move(bloc));
  t_arbre_zones& B = *r.branche_b();
  const t_vect2 b = B.Getcontour().Projeter_Point3d_Sur_PlanRef({3.0f, 3.0f, 0.0f});
  B.ajouter_couture3DL(std::make_unique<t_couture3DL>(zoneSeam(B, b, {1.0f, 0.0f}), zoneSeam(B, b, {1.0f, 0.3f}), 2));
  // The reference is to a tree held in the root's layers. It must not be used once the layer is
  // removed further down.
  t_arbre_zones& L = r.CreateNewLayer();
  L.ajouter_couture(zoneSeam(L, o, {1.0f, 0.5f}));
  ecrire("tree_06062012", r, "06062012");
  ecrire("tree_26072007", r, "26072007");
  // The layer is removed after both full trees are written, so the last seed of this plan is the
  // same tree without it. Moved up, this would leave the set with no tree holding both cuts and a
  // layer.
  r.Layers().supprimer(0);
  ecrire("nolayer_26072007", r, "26072007");
  // A new plan is needed because the first root has already been cut. Its layer is written while
  // still empty and once more after a seam is added to it.
  auto plan2 = voile.nouveauPlan();
  t_arbre_zones& r2 = fuzz_arbre::racine(*plan2);
  r2.CreateNewLayer();
  ecrire("emptylayer_26072007", r2, "26072007");
  r2.Layers().GetArbre(0).ajouter_couture(zoneSeam(r2.Layers().GetArbre(0), o, {1.0f, 0.5f}));
  ecrire("layerseam_26072007", r2, "26072007");

  t_listeGroupTissu groupes;
  groupes.Ajouter({"Dacron", "Dacron 6", "Blue", 0x7f5959});
  groupes.Ajouter({"Mylar é", "Film", "", 0x00ff00});
  for (const char* tag : {"06062012", "10102011"}) {
    std::ostringstream out(std::ios::binary);
    groupes.ecrire_sur_stream(out, t_chaine8::depuis(tag));
    // Selector 1 marks a list of material groups, where the trees above use 0: one target folder
    // takes both kinds of block.
    seed("zone_tree", std::string("groups_") + tag, std::string(1, '\1') + tagText(tag) + out.str());
  }
}

// Cutting-plan blocks on the fake trees of the target: each kind with
// identities (an empty name, one outside the BMP), the flag false, and the
// versions around the flag's and the identities' gates.
void cuttingPlans() {
  // The sail supplies both the fake sail and the tree maker the plans are built with, so it has to
  // outlive them.
  essai_plans::VoileLattes sail;
  const auto write = [&](const std::string& name, std::uint8_t choice, const t_plan_de_coupe& plan, const char* tag) {
    std::ostringstream out;
    plan.ecrire_sur_stream(out, t_chaine8::depuis(tag));
    seed("cutting_plan", name, std::string(1, static_cast<char>(choice)) + tagText(tag) + out.str());
  };
  // The number is both the index into the order of plan kinds and the selector byte, so the target
  // must use the same order as kOrdrePlans. A new kind needs this bound raised.
  for (std::uint8_t choice = 0; choice < 5; ++choice) {
    t_plan_de_coupe plan(&sail.voile, essai_plans::kOrdrePlans[choice], sail.fabrique);
    essai_plans::racine(plan).texte = "tree " + std::to_string(choice);
    plan.infoPanneauxOld().Ajouter_element(1, 0, "Z1_0");
    plan.infoPanneauxOld().Ajouter_element(2, 3, "");
    // The four last bytes are the UTF-8 form of U+1D11E, which needs a surrogate pair in UTF-16. A
    // name stored as 16-bit units therefore has one more unit than it has characters.
    plan.infoPanneauxOld().Ajouter_element(-1, -1, "Täck \xF0\x9D\x84\x9E");
    if (choice == 1) plan.SetuseOutlineWithNegatives(false);
    write("kind" + std::to_string(plan.Type_Plan()) + "_06062012", choice, plan, "06062012");
    if (choice == 1) {
      // For one kind of plan, tags standing just before and just after a change of layout are
      // added, such as 09042007 and 10042007. The other kinds are written at the current tag
      // alone.
      for (const char* tag : {"10042007", "09042007", "01032002", "31022002"}) {
        write(std::string("kind0_") + tag, choice, plan, tag);
      }
    }
  }
}

// Scenes of every kind the scene reader builds, written to a file by their
// own writers; the selector byte asks for the development of marked meshes.
void sceneDescriptions(const fs::path& tmp) {
  // The scene owns its elements, and their order is used later: the anchor at index 0 and then the
  // square are taken out for the frames, and the mast, added last, is found by the count.
  t_elt3d_complexe scene;
  auto ajouter = [&](std::unique_ptr<t_element3D> e) { scene.ajouter_element(std::move(e)); };
  auto ancrage = std::make_unique<t_pAncrage>();
  ancrage->nom = "A1";
  ancrage->diago = 0.5f;
  ajouter(std::make_unique<t_Ancrage>(std::move(ancrage)));
  auto carre = std::make_unique<t_pCarre>();
  carre->largeur = 4;
  ajouter(std::make_unique<t_Carre>(std::move(carre)));
  auto cube = std::make_unique<t_pCube>();
  cube->nom = "BOX";
  cube->Developpement = true;
  ajouter(std::make_unique<t_CUBE>(std::move(cube)));
  auto cone = std::make_unique<t_pCone>();
  cone->nom = "SPAR";
  cone->Symetrique = true;
  cone->Npoints = 12;
  ajouter(std::make_unique<t_Cone>(std::move(cone)));
  auto demi = std::make_unique<t_pCone>();
  demi->Developpement = true;
  ajouter(std::make_unique<t_DemiCone>(std::move(demi)));
  auto tube = std::make_unique<t_pTube>();
  // Two sections, one at 0 of size 1 by 1 and one at 2 of half that size, so the tube tapers along
  // its length.
  tube->sections.ajouter({0, 1, 1});
  tube->sections.ajouter({2, 0.5f, 0.5f});
  ajouter(std::make_unique<t_Tube>(std::move(tube)));
  auto support = std::make_unique<t_pSupportTriangu>();
  support->nom = "SUPPORT";
  ajouter(std::make_unique<t_SupportTriangu>(std::move(support)));
  for (const char* type : {"MAINSAIL", "GENOA"}) {
    auto chord = std::make_unique<t_ptri_cordes>();
    chord->nom = type;
    chord->f_RefSupport = "SUPPORT";
    chord->f_RefTypeVoile = type;
    chord->f_marge_Amure = 0.2f;
    chord->f_ModeCalculCorne = 0;
    ajouter(std::make_unique<t_tri_Cordes>(std::move(chord)));
  }
  auto genoa5 = std::make_unique<t_ptri_genois5>();
  genoa5->f_LuffTapeOffset = 0.02f;
  genoa5->f_ModeCalculCorne = 0;
  ajouter(std::make_unique<t_tri_genois5>(std::move(genoa5)));
  auto genoa4 = std::make_unique<t_ptri_genois4>();
  genoa4->f_RefSupport = "SUPPORT";
  genoa4->f_trackExt = 0.5f;
  genoa4->f_ModeCalculCorne = 0;
  ajouter(std::make_unique<t_tri_genois4>(std::move(genoa4)));
  {
    // Mainsail from P and E and genoa from stay and track on a mast support.
    std::vector<std::string> lignesVoiles;
    // The support is written first, since the mainsail and the genoa refer to it by name. It is a
    // second object of the same name: these lines form a text of their own, apart from the big
    // scene.
    auto pSupport = std::make_unique<t_pSupportTriangu>();
    pSupport->nom = "SUPPORT";
    t_SupportTriangu(std::move(pSupport)).Ecrire_DansStringList(lignesVoiles, "");
    auto main3 = std::make_unique<t_ptri_gV3>();
    main3->f_RefSupport = "SUPPORT";
    main3->f_incidence = 0.2f;
    main3->f_LuffBackStayEval_LuffPercent = 0.7f;
    main3->f_ModeCalculCorne = 0;
    t_tri_gv3(std::move(main3)).Ecrire_DansStringList(lignesVoiles, "");
    auto genoa3 = std::make_unique<t_ptri_genois3>();
    genoa3->f_RefSupport = "SUPPORT";
    genoa3->f_angleTireMode = 0;
    t_tri_genois3(std::move(genoa3)).Ecrire_DansStringList(lignesVoiles, "");
    seed("scene_description", "mainsail_genoa_stay", std::string(1, '\0') + texteLignesCRLF(lignesVoiles));
  }
  auto cable = std::make_unique<t_pCable>();
  cable->nom = "STAY";
  // The two lists are matched by position: the stay runs from MASTHEAD of SUPPORT to SPAREXT of
  // SPAR. Both elements were added to the scene before it.
  cable->f_listeRefPt = {"SUPPORT", "SPAR"};
  cable->f_listeRefInternePt = {"MASTHEAD", "SPAREXT"};
  ajouter(std::make_unique<t_Cable>(std::move(cable)));
  auto rig = std::make_unique<t_pRig>();
  rig->nom = "RIG";
  rig->f_listeRefElts = {"SUPPORT", "STAY"};
  ajouter(std::make_unique<t_Rig>(std::move(rig)));
  auto mat = std::make_unique<t_pMat>();
  mat->nom = "MAST1";
  // Three stations, at 0, 5 and 10. The outline, rediscretisation and offset lists below also have
  // three entries, one for each station, and an empty entry stands for a station without one.
  mat->f_sectionsTube = {{0.1f, 0.05f, 0}, {0.09f, 0.045f, 5}, {0.06f, 0.03f, 10}};
  mat->f_listePolySections = {{}, {{0.1f, 0}, {0, 0.05f}, {-0.1f, 0}, {0, -0.05f}, {0.1f, 0}}, {{0.05f, 0}, {0, 0.03f}}};
  mat->f_listeRediscretiseSections = {true, true, false};
  mat->f_OffsetSectionsTube = {{}, {0.01f, 0}, {}};
  mat->f_vaCintre = 0.02f;
  mat->f_poCintre = 0.4f;
  // Points and names are matched by position: HOUNDS is at (0, 0, 8) and HEEL at (0.1, 0, -1). The
  // spreader below hangs on HOUNDS by that name.
  mat->listePoints = {{0, 0, 8}, {0.1f, 0, -1}};
  mat->listeNoms = {"HOUNDS", "HEEL"};
  mat->f_SpecificLowerConnection = true;
  mat->f_LowerConnection = {0, 0, 0.5f};
  mat->f_RefPt1 = "SUPPORT";
  mat->f_sectionsProperties.ajouter({0, 0.0012f, 3.5e-6f, 2.1e-6f, 0, 4e-6f});
  ajouter(std::make_unique<t_Mat>(std::move(mat)));

  t_fichierDes f;
  t_element3D::Ouvrir_FichierDes(tmp / "scene.des", f);
  for (const auto& e : scene.elements()) e->Ecrire_DansfichierDes(f.flux());
  // The file is closed before it is read back, so that what the elements wrote has left the
  // stream's buffer.
  t_element3D::Fermer_FichierDes(f);
  const std::string texte = readAll(tmp / "scene.des");
  seed("scene_description", "every_kind", std::string(1, '\0') + texte);
  seed("scene_description", "every_kind_developed", std::string(1, '\1') + texte);
  // Nested frames, as a group writes itself.
  auto cadre = std::make_unique<t_repere_cplx>();
  cadre->set_identificateur("FRAME");
  cadre->set_Translation({1, 2, 3});
  cadre->set_locked(true);
  // Takes the first element, the anchor A1, out of the scene and gives it to the frame. This comes
  // after the full scene has been saved, which would otherwise lack it.
  cadre->ajouter_element(scene.retirer_element_at_indice(0));
  std::vector<std::string> lignes;
  cadre->Ecrire_DansStringList(lignes, "");
  seed("scene_description", "frame", std::string(1, '\0') + texteLignesCRLF(lignes));
  // What a mirrored cone builds, one anchor renamed: the group writes them
  // marked built and tells the cone's block not to build.
  {
    auto pCone = std::make_unique<t_pCone>();
    pCone->nom = "K";
    pCone->Symetrique = true;
    pCone->posi = {0, 5, 0.2f};
    auto coneMarque = std::make_unique<t_Cone>(std::move(pCone));
    t_repere_cplx groupe;
    groupe.set_identificateur("SPREADERS");
    // The elements the cone builds are added before the cone itself, so index 0 below is one of
    // them. They are taken from the cone while it is still held here, then the cone is moved in
    // after them.
    for (auto& c : coneMarque->construitsALaLecture()) groupe.ajouter_element(std::move(c));
    groupe.ajouter_element(std::move(coneMarque));
    groupe.elements().lire_element(0)->set_identificateur("FOOT");
    // The name is held twice, as the element's identifier and in its parameters, and both are
    // changed so that they stay in agreement.
    groupe.elements().lire_element(0)->pElt()->nom = "FOOT";
    std::vector<std::string> lignesMarques;
    groupe.Ecrire_DansStringList(lignesMarques, "");
    seed("scene_description", "built_marked", std::string(1, '\0') + texteLignesCRLF(lignesMarques));
  }
  // A mast frame on the mast's top, written before the mast it names.
  auto pRepere = std::make_unique<t_pRepere_Mat>();
  pRepere->nom = "TOP";
  pRepere->f_RefPt1 = "MAST1";
  pRepere->f_RefInternePt1 = "ANC_1";
  pRepere->f_UseRefOrientation = true;
  auto repereMat = std::make_unique<t_repere_mat>(std::move(pRepere));
  // The anchor has already left, so index 0 is now the square. It becomes the content of the mast
  // frame.
  repereMat->ajouter_element(scene.retirer_element_at_indice(0));
  std::vector<std::string> lignesMat;
  repereMat->Ecrire_DansStringList(lignesMat, "");
  // The mast was added last, so the last index still finds it. Writing it after the frame makes
  // the frame's reference to MAST1 point forward in the text.
  scene.elements().lire_element(scene.elements().Count() - 1)->Ecrire_DansStringList(lignesMat, "");
  seed("scene_description", "mast_frame", std::string(1, '\0') + texteLignesCRLF(lignesMat));
  // Both hulls, with anchors spread along a rail and an old description.
  {
    t_param_ancrage_induit rail;
    rail.modeAncrageInduit = 1;
    rail.nb = 3;
    // This one set of parameters, three anchors along a rail, is given to both hulls.
    rail.PtRail2 = {-2, 0, 0.5f};
    auto pAdv = std::make_unique<t_pCoqueAdv>();
    pAdv->nom = "HULL";
    pAdv->CreerCoqueParDefaut();
    pAdv->listeParamsAncragesInduits.mettre_param(0, rail);
    auto pCoque = std::make_unique<t_pCoque>();
    pCoque->nom = "HULL2";
    pCoque->f_listeParams.SetParam(0, {1, 2, 3, 4});
    pCoque->listeParamsAncragesInduits.mettre_param(0, rail);
    std::vector<std::string> lignesCoques;
    t_CoqueAdv(std::move(pAdv)).Ecrire_DansStringList(lignesCoques, "");
    t_Coque(std::move(pCoque)).Ecrire_DansStringList(lignesCoques, "");
    // Turns the description into an old one by putting 0 in place of the last character but one of
    // the last line but one. It relies on the second hull being written last and on how its writer
    // ends the block, so a line added there would move the change elsewhere.
    lignesCoques[lignesCoques.size() - 2].replace(lignesCoques[lignesCoques.size() - 2].size() - 2, 1, "0");
    seed("scene_description", "hulls", std::string(1, '\0') + texteLignesCRLF(lignesCoques));
  }
  // A spreader on the mast's hounds and a track.
  auto pBdf = std::make_unique<t_pBdf>();
  pBdf->nom = "SPREADER1";
  pBdf->SectionBase = {0.03f, 0.01f};
  pBdf->SectionSommet = {0.02f, 0.008f};
  pBdf->Ecartement = 0.05f;
  pBdf->DecalageAngulaire = {0.05f, 0.1f, 0};
  pBdf->f_RefPt1 = "MAST1";
  // The reference is by two names, the mast and one of its named points, so it has to match MAST1
  // and HOUNDS given above. The text itself does not contain the mast; boats joins it with the one
  // that does.
  pBdf->f_RefInternePt1 = "HOUNDS";
  pBdf->f_StructureAttachmentMode = 1;
  std::vector<std::string> lignesBdf;
  t_Bdf(std::move(pBdf)).Ecrire_DansStringList(lignesBdf, "");
  // A track with a straight and a curved path.
  auto pRail = std::make_unique<t_pRail>();
  pRail->nom = "TRACK1";
  t_param_ancrage_induit chemin;
  chemin.nom = "CAR";
  chemin.modeAncrageInduit = 2;
  chemin.nb = 4;
  chemin.PtRail1 = {1, 0, 0};
  chemin.PtRail2 = {3, 0, 0.2f};
  chemin.PtRailInter = {2, 0.3f, 0.1f};
  chemin.TravelerPosition = 0.7f;
  pRail->listeParamsAncragesInduits.mettre_param(-1, chemin);
  t_Rail(std::move(pRail)).Ecrire_DansStringList(lignesBdf, "");
  seed("scene_description", "spreader_track", std::string(1, '\0') + texteLignesCRLF(lignesBdf));
  // A wing: a main part and a flap hung on its aft connection, two levels,
  // a named anchor and a picture frame.
  auto pWing = std::make_unique<t_pWing>();
  pWing->nom = "WING1";
  pWing->f_vaCintre = 0.05f;
  pWing->f_poCintre = 0.4f;
  pWing->listePoints = {{0.1f, 0, 5}};
  pWing->listeNoms = {"MID"};
  pWing->PictureFilename = "wing.bmp";
  for (float h : {0.0f, 10.0f}) pWing->f_sections.f_LevelHeights.Ajouter(h);
  // Two levels with two parts make four sections, and the level number is the index into the
  // heights 0 and 10 just added.
  for (int level = 0; level < 2; ++level)
    for (int part = 0; part < 2; ++part) {
      auto s = std::make_unique<t_WingSection>();
      s->f_idLevel = level;
      s->f_idPart = part;
      s->f_PolySection = t_polygone_2d({{1, 0}, {0.5f, 0.1f}, {0, 0}, {0.5f, -0.1f}});
      s->f_listeConnexions.Ajouter({0, 0});
      s->f_listeConnexionsNames.push_back("Aft");
      // The second part is hung on part 0 by the connection name "Aft", which must be among the
      // names given to that part. The first part keeps its defaults and so is the one that carries
      // the other.
      if (part == 1) {
        s->f_ConnectedToPart = 0;
        s->f_ConnectedToConnexion = "Aft";
        s->f_OrientationAngle = 0.2f;
      }
      pWing->f_sections.ajouterSection(std::move(s));
    }
  std::vector<std::string> lignesWing;
  t_Wing(std::move(pWing)).Ecrire_DansStringList(lignesWing, "");
  seed("scene_description", "wing", std::string(1, '\0') + texteLignesCRLF(lignesWing));
}

// A catenoid membrane in a named frame: regular meridians, explicit angles,
// a contour of three profile splines and a load.
void membranes() {
  auto pMembrane = std::make_unique<t_pCatenoide>();
  pMembrane->nom = "TENT";
  pMembrane->a = 2;
  pMembrane->debV = 0.1f;
  pMembrane->Rsommet = 1;
  pMembrane->NLarg = 6;
  // The top refers to a mast that this text does not describe, so the reader meets a reference it
  // cannot find here. The three profile splines refer to anchors by name as well.
  pMembrane->SommetRef = "MAST1";
  pMembrane->SommetRefInterne = "ANC_1";
  pMembrane->LstAnglesCout = {0, 1, 2};
  pMembrane->LstInputContour = {{"P0", "ANC_0", 8, 40, 0, 50, 50}, {"P1", "ANC_0", 5, 30, 0.2f, 60, 40},
                                {"P2", "ANC_0", 0, 50, 0, 50, 50}};
  pMembrane->Chargement = {0, -1, 0};
  auto cadre = std::make_unique<t_repere_cplx>();
  cadre->set_identificateur("TENTFRAME");
  // The membrane is moved into the frame and written through it, so the text shows the frame with
  // the membrane nested inside.
  cadre->ajouter_element(std::make_unique<t_Catenoide>(std::move(pMembrane)));
  std::vector<std::string> lignes;
  cadre->Ecrire_DansStringList(lignes, "");
  seed("scene_description", "membranes", std::string(1, '\0') + texteLignesCRLF(lignes));
}

// A four-corner surface between four posts' anchors, with curved edges.
void fourCornerSurfaces() {
  auto pSurface = std::make_unique<t_pSurf4P>();
  pSurface->nom = "SHADE";
  pSurface->nb_cout = 3;
  pSurface->nb_point = 7;
  pSurface->Ha = {0.08f, 0.4f, 0.2f};
  pSurface->Ba = {0.05f, 0.5f, 0};
  pSurface->C1 = {-0.04f, 0.6f, 0};
  pSurface->Ge = {0.12f, 0.45f, 1.5f};
  pSurface->PoGeHa = 0.4f;
  pSurface->NomH1 = "POST1";
  pSurface->NomH2 = "POST2";
  // A name in mixed case with a space, beside three in capitals, and "Foot" beside "TOP", so the
  // seed covers names of both forms.
  pSurface->NomB1 = "Post 3";
  pSurface->NomB2 = "POST4";
  pSurface->NomH1Interne = pSurface->NomH2Interne = "TOP";
  pSurface->NomB1Interne = pSurface->NomB2Interne = "Foot";
  std::vector<std::string> lignes;
  t_Surf4P(std::move(pSurface)).Ecrire_DansStringList(lignes, "");
  seed("scene_description", "four_corner_surface", std::string(1, '\0') + texteLignesCRLF(lignes));
}

// A generated surface with two scaled sections over two lines.
void generatedSurfaces() {
  auto pGenerat = std::make_unique<t_pGenerat>();
  pGenerat->nom = "BOOM";
  // The doubled backslash is one in the text, so the path written is SHAPES\BOOM. The section
  // names and scales that follow are matched by position: S1 at 1 and S2 at 2.5.
  pGenerat->chemin = "SHAPES\\BOOM";
  pGenerat->f_listeRefSections = {"S1", "S2"};
  pGenerat->f_listeEchelles = {1, 2.5f};
  pGenerat->distorsion = {1, 1, 2};
  std::vector<std::string> lignes;
  t_Generat(std::move(pGenerat)).Ecrire_DansStringList(lignes, "");
  seed("scene_description", "generated_surface", std::string(1, '\0') + texteLignesCRLF(lignes));
}

// Attachment geometries on a mast support's anchors and a clew anchor read
// before them: one with every margin, turn and a peak anchor, one with its
// references missing.
void attachmentGeometries() {
  // The lines gather four elements in order: the support and the clew anchor first, so that the
  // names used by the first geometry are already known when it is read, then the two geometries.
  std::vector<std::string> lignes;
  auto support = std::make_unique<t_pSupportTriangu>();
  support->nom = "SUPPORT";
  t_SupportTriangu(std::move(support)).Ecrire_DansStringList(lignes, "");
  auto ancrage = std::make_unique<t_pAncrage>();
  ancrage->nom = "CLEWPT";
  ancrage->posi = {-4, 0.8f, 0.3f};
  t_Ancrage(std::move(ancrage)).Ecrire_DansStringList(lignes, "");
  auto geo = std::make_unique<t_ptri_ancrages>();
  geo->nom = "MAINGEO";
  geo->f_RefAm = "SUPPORT";
  geo->f_RefInterneAm = "MASTFOOTBACK";
  geo->f_RefDr = "SUPPORT";
  geo->f_RefInterneDr = "MASTHEADBACK";
  // The clew refers to the anchor as a whole and so gives no inner point, while the tack, head and
  // peak name a point inside the support.
  geo->f_RefEc = "CLEWPT";
  geo->f_RefCo = "SUPPORT";
  geo->f_RefInterneCo = "MASTHEAD";
  geo->f_marge_Amure = 0.1f;
  geo->f_marge_Drisse = 0.2f;
  geo->f_marge_Ecoute = 0.3f;
  geo->f_twistEcoute = 0.1f;
  geo->f_ForestayTopAngle = 0.05f;
  geo->f_ForestayBottomTwist = 0.02f;
  geo->f_marge_Corne = 0.4f;
  geo->f_angle_marge_corne = 0.1f;
  geo->f_SlidersOffset = 0.03f;
  t_tri_ancrages(std::move(geo)).Ecrire_DansStringList(lignes, "");
  // Built from default parameters, this one names no anchors at all, which gives the case of
  // missing references.
  t_tri_ancrages(std::make_unique<t_ptri_ancrages>()).Ecrire_DansStringList(lignes, "");
  seed("scene_description", "attachment_geometry", std::string(1, '\0') + texteLignesCRLF(lignes));
}

// A mesh given in full (nodes, a cell and a facet) and one read from a
// DXF file.
void meshes() {
  auto pMesh = std::make_unique<t_pMesh>();
  pMesh->nom = "FITTING";
  pMesh->f_initok = true;
  // The counts are written beside the lists and are not worked out from them, so they must agree
  // with what is added below: four nodes, one cell and one facet.
  pMesh->f_NbNoeud = 4;
  pMesh->f_nbMailles = 1;
  pMesh->f_nbFacettes = 1;
  for (const t_vect3& p : {t_vect3{0, 0, 0}, t_vect3{1, 0, 0}, t_vect3{1, 1, 0.5f}, t_vect3{0, 1, 0}}) {
    pMesh->f_pNoeuds.ajouter(p);
  }
  auto maille = std::make_unique<t_liste_entiers>();
  // The cell lists its nodes by index and comes back to the first, 0, at the end, so it has five
  // entries for four nodes. The indexes start at 0 and must stay below the node count.
  for (std::int32_t i : {0, 1, 2, 3, 0}) maille->ajouter(i);
  pMesh->f_pMailles.Add(std::move(maille));
  pMesh->f_pFacettes.AjouteTriplet(0, 1, 2);
  std::vector<std::string> lignesMesh;
  t_Mesh(std::move(pMesh)).Ecrire_DansStringList(lignesMesh, "");
  auto pDXFMesh = std::make_unique<t_pDXFMesh>();
  // This mesh has just a name and a folder, with no nodes of its own, in contrast to the one
  // written above.
  pDXFMesh->nom = "HULL";
  pDXFMesh->chemin = "FITTINGS";
  t_DXFMesh(std::move(pDXFMesh)).Ecrire_DansStringList(lignesMesh, "");
  seed("scene_description", "meshes", std::string(1, '\0') + texteLignesCRLF(lignesMesh));
}

// String-sail scripts and their fibre mix, a list of them, and yarn-density
// tools, at the current tag and at older ones around their gates.
void stringSailsAndTools() {
  t_ScriptStringSail script;
  script.f_StartPointA = {0, 0, 1};
  script.f_StartPointB = {1, 2, 0};
  script.f_EndPointA = {0, 0, 3};
  script.f_EndPointB = {1, 4, 1};
  script.liste_RefCurveStringSailScript().ajouter({0, 1, 0.1f, 0.2f, 1, 0});
  script.liste_RefCurveStringSailScript().ajouter({1, 3, 0.0f, 0.5f, 0, 1});
  script.densityCurve().Ajouter({0.5f, 2});
  script.AddDensityCurve();
  script.f_Identificateur = "Fibres \xc3\xa9";
  script.f_FiberName = "Carbon";
  script.f_Head_NbFibers = 0;
  script.FibreList().f_identMix = "Mix";
  script.FibreList().f_commentMix = "head";
  script.FibreList().AddFibre("Carbon", 800, -1);
  script.FibreList().AddFibre("Aramid", 1500, 0.004f);
  // The same script is written at three tags, alone and in a list with a default one beside it,
  // which makes six seeds. It is not changed in between.
  for (const char* tag : {"06062012", "17012007", "02082011"}) {
    std::ostringstream one(std::ios::binary);
    script.ecrire_sur_stream(one, t_chaine8::depuis(tag));
    seed("string_sail_script", std::string("script_") + tag, tagText(tag) + one.str());
    t_liste_ScriptStringSail list;
    // The list takes ownership of what it is given, so it gets a copy: the script itself is needed
    // again for the next tag and for the fibre mixes below.
    list.ajouter(script.copie());
    list.ajouter(std::make_unique<t_ScriptStringSail>());
    std::ostringstream all(std::ios::binary);
    list.ecrire_sur_stream(all, t_chaine8::depuis(tag));
    seed("string_sail_list", std::string("list_") + tag, tagText(tag) + all.str());
  }
  // The mix is also written alone, at tags of its own. 28082008 and 27082008 stand on either side
  // of a change of layout.
  for (const char* tag : {"06062012", "24112009", "28082008", "27082008"}) {
    std::ostringstream mix(std::ios::binary);
    script.FibreList().ecrire_sur_stream(mix, t_chaine8::depuis(tag));
    seed("fibre_mix", std::string("mix_") + tag, tagText(tag) + mix.str());
  }

  t_listeTools tools;
  tools.Ajouter(std::make_unique<t_toolDPICounter>());
  auto tool = std::make_unique<t_toolDPICounter>();
  // After the three moves the control points are (0.5, 1.5), (1.5, 2) and (2.5, 1), still in
  // rising order along x although they are set as 0, 2, 1.
  tool->courbeControl().Depl_PointControle(0, {0.5f, 1.5f});
  tool->courbeControl().Depl_PointControle(2, {2.5f, 1});
  tool->courbeControl().Depl_PointControle(1, {1.5f, 2});
  tool->SettoleranceAngulaire(3.5f);
  // The bytes C3 AA are the letter ê in UTF-8. The escape ends before the t, as t is not a
  // hexadecimal digit; a letter from a to f there would be taken into it.
  tool->Settitle("T\xc3\xaate");
  tools.Ajouter(std::move(tool));
  for (const char* tag : {"06062012", "31052012"}) {
    std::ostringstream all(std::ios::binary);
    tools.EcrireSurStream(all, t_chaine8::depuis(tag));
    seed("yarn_tool_list", std::string("tools_") + tag, tagText(tag) + all.str());
    // The first tool has its defaults and the second the bent curve and title, so tool0 and tool1
    // differ at both tags.
    for (int i = 0; i < tools.Count(); ++i) {
      std::ostringstream one(std::ios::binary);
      tools.GetTool(i).EcrireSurStream(one, t_chaine8::depuis(tag));
      seed("yarn_tool", "tool" + std::to_string(i) + "_" + tag, tagText(tag) + one.str());
    }
  }
}


// A camera whose eye follows the wing's top and a picture decal of an
// outer shape, a closed hole and an island in it, with its frame and
// picture (the folder being the description's own).
void camerasAndDecals() {
  std::vector<std::string> lignes;
  auto pCamera = std::make_unique<t_pCamera>();
  pCamera->nom = "VIEW1";
  pCamera->f_RefPtOeil = "WING1";
  pCamera->f_RefInternePtOeil = "ANC_1";
  pCamera->f_ptViseeOuDir = {1, 0, -0.2f};
  // With this flag the vector given just before is a direction to look in and not a point to look
  // at.
  pCamera->f_DirectionInsteadOfTarget = true;
  pCamera->f_largeurChampOrtho = 12;
  t_Camera(std::move(pCamera)).Ecrire_DansStringList(lignes, "");
  auto pDecal = std::make_unique<t_pPictureMapping>();
  pDecal->nom = "LOGO";
  pDecal->posi = {0.5f, 2, 0};
  // The shapes lie one inside another: a 4 by 2 outline, a hole from (1, 0.5) to (3, 1.5) that
  // repeats its first point, and a triangle inside the hole. The outline and the triangle are left
  // open, so both ways of ending a shape occur.
  for (const auto& forme : {std::vector<t_vect2>{{0, 0}, {4, 0}, {4, 2}, {0, 2}},
                            std::vector<t_vect2>{{1, 0.5f}, {3, 0.5f}, {3, 1.5f}, {1, 1.5f}, {1, 0.5f}},
                            std::vector<t_vect2>{{1.5f, 0.8f}, {2.5f, 0.8f}, {2, 1.2f}}})
    pDecal->ListPolyShape.Ajouter(std::make_unique<t_polygone_2d>(forme));
  pDecal->CadreMappedOnPicture = t_polygone_2d({{10, 5}, {600, 0}, {0, 470}, {630, 480}});
  pDecal->PictureFilename = "/seeds/logo.jpg";
  // The folder passed here is the one the picture name starts with, so the picture counts as lying
  // beside the description.
  t_PictureMapping(std::move(pDecal)).Ecrire_DansStringList(lignes, "/seeds");
  seed("scene_description", "cameras_decals", std::string(1, '\0') + texteLignesCRLF(lignes));
}

}  // namespace

// Boat streams as a boat writes them: an empty boat, and a rig with a chord
// and a genoa triangulation carrying two sails, at the current tag and at
// each gate of the entry record. The first byte picks the tag the target
// reads at (0 current, 1 "02032008", 2 "03032008", 3 "29072009", 4 "30072009").
void boats() {
  using namespace essai_squelette;
  t_bateau vide;
  // Gives the bytes of the boat alone. The tag is not put in front as in the other seeds; the
  // target learns it from the selector byte added by the callers.
  const auto ecrire = [](t_bateau& b, const char* tag) {
    std::ostringstream o;
    b.WriteToStream(o, t_chaine8::depuis(tag), "");
    return o.str();
  };
  seed("boat_stream", "empty", std::string(1, '\0') + ecrire(vide, "06062012"));
  // Two sails, each with a native triangulation, on the boat's
  // triangulations 0 and 1.
  const auto ajouterVoiles = [](t_bateau& p_bateau, bool p_genoaDabord) {
    for (int i = 0; i < 2; ++i) {
      // With the flag true, sail 0 is the genoa and sail 1 the mainsail; with it false the two
      // change places. This lets the caller match the sails to the order of the triangulations in
      // its rig.
      const bool genoa = (i == 0) == p_genoaDabord;
      auto v = t_VoileSk::createMoule(squelette(kRectangle, kP, kPlat), nullptr);
      v->set_identificateur(genoa ? "GENOA" : "MAIN");
      v->setFilename(genoa ? "genoa.sl" : "main.sl");
      auto tri = std::make_unique<t_tri_Cordes>(std::make_unique<t_ptri_cordes>());
      tri->set_identificateur("NATIVE");
      // The boat takes over the sail and its native triangulation, and i is the number of the
      // boat's triangulation the sail is set on, so the rig must have at least two.
      p_bateau.AjouterVoile(std::make_unique<t_elt_listeVoiles>(std::move(v), std::move(tri), i, "model", 1, 0, 2));
    }
  };
  t_bateau b;
  const std::vector<std::string> rig{"[GEOCHORD", "nom=chord", "description=(10,9.5,3.4)", "]",
                                     "{", "nom=groupe", "[GEOGENOA", "nom=genoa", "]", "}"};
  (void)b.InitialiserWithStringList(&rig, "boat", "");
  ajouterVoiles(b, true);
  // The position in this list is the selector byte written below, so the order must stay that of
  // the target: the byte 3, for example, goes with 29072009.
  const char* tags[] = {"06062012", "02032008", "03032008", "29072009", "30072009"};
  for (int k = 0; k < 5; ++k) {
    seed("boat_stream", std::string("two_sails_") + tags[k], std::string(1, static_cast<char>(k)) + ecrire(b, tags[k]));
  }
  // Real boats: the rigs of the scene seeds (a hull, a mast in its frame with
  // spreaders and a track, the mainsail and genoa triangulations on the
  // mast) and the rig a boat record writes, each with a sail on its first
  // two triangulations.
  const auto lignesSeed = [](const char* p_nom) {
    // Reads a scene seed written earlier in the same run and drops its selector byte, which is not
    // part of the text. If the seed is missing, the text is empty and substr(1) throws, which is
    // why the scene functions must run before this one.
    const std::string octets = readAll(corpus / "scene_description" / p_nom);
    return decouperLignes(octets.substr(1));
  };
  std::vector<std::string> mat;
  // The four texts are joined into one rig, so references that lead out of a single seed, such as
  // the spreader's to MAST1, find their element here.
  for (const char* nom : {"hulls", "mast_frame", "spreader_track", "mainsail_genoa_stay"}) {
    const std::vector<std::string> l = lignesSeed(nom);
    mat.insert(mat.end(), l.begin(), l.end());
  }
  const std::pair<const char*, std::vector<std::string>> rigs[] = {
      {"rig_mast_hull", mat}, {"rig_records", lignesSeed("records_rig")}};
  for (const auto& [nom, lignes] : rigs) {
    t_bateau reel;
    // A rig that gives no lines or is refused ends the run with status 1. Going on would write a
    // seed of a boat without its rig, which would look valid but exercise little.
    if (lignes.empty() || !reel.InitialiserWithStringList(&lignes, "boat", "")) {
      std::fprintf(stderr, "the rig of the boat seed %s does not read\n", nom);
      std::exit(1);
    }
    // The mainsail comes first here, on triangulation 0, and the genoa on 1, the reverse of the
    // small boat above.
    ajouterVoiles(reel, false);
    seed("boat_stream", nom, std::string(1, '\0') + ecrire(reel, "06062012"));
  }
}

// Configurator models: two sail types with pages, categories, hint pictures,
// a rule over two parameters and a workbook, at the current tag and at
// older ones.
void configurator() {
  t_ListeSailSpec m(true);
  m.f_VersionSailSpec = "1.2";
  // Add takes ownership and returns a plain pointer, used here and below to fill the item in place
  // and to link items together. The pointers are good for as long as the model holds the items.
  auto* liste = m.f_ListeSailSpecListeOptions.Add(std::make_unique<t_SailSpecListeOptions>());
  liste->f_Name = "Cloths";
  liste->f_options = {"Dacron", "Mylar"};
  m.f_LogoFilename = "logo.bmp";
  m.f_Logo = TBitmap32(3, 2, Color32(10, 200, 30));
  auto* s = m.Add(std::make_unique<t_SailSpec>());
  s->f_TypeVoile = "Genoa";
  s->f_EnableMaterialSelection = true;
  auto* page = s->f_listePages.Add(std::make_unique<t_sailSpecPage>());
  page->f_Title = "Cloth";
  auto* categorie = s->f_listeCategories.Add(std::make_unique<t_sailSpecCategory>());
  categorie->f_Title = "Material";
  // The category points to its page, and the parameter below to its category, so the pages and
  // categories have to be created first.
  categorie->f_Page = page;
  auto* p = s->f_listeParams.Add(std::make_unique<t_SailSpecParam>());
  p->f_Name = "Cloth";
  p->f_Options = {"Dacron", "Mylar"};
  p->f_Category = categorie;
  p->f_HintImageFilename = "cloth.bmp";
  p->f_HintImage = TBitmap32(2, 2, Color32(1, 2, 3));
  auto* q = s->f_listeParams.Add(std::make_unique<t_SailSpecParam>());
  q->f_Name = "Cut";
  q->f_Options = {"Radial", "Cross"};
  // The condition refers to the first parameter and one of its options by their text, so renaming
  // either there means changing it here.
  q->f_Condition = "Cloth = Mylar";
  auto* regle = s->f_listeSailElemLoadingRule.Add(std::make_unique<t_SailElemLoadingRule>());
  regle->f_typeImport = 2;
  regle->f_listeSailSpecAssociated.Add(p);
  regle->f_listeSailSpecAssociated.Add(q);
  // Run once both parameters are tied to the rule: two options times two make four files. The
  // names are assigned after it so that they are the ones kept, with the second parameter changing
  // fastest: Dacron with Radial, Dacron with Cross, then Mylar with each.
  s->UpdateFileList();
  regle->f_listeFiles = {"dr.sail", "dc.sail", "mr.sail", "mc.sail"};
  auto* config = s->f_ListeSailSpecExcelExport.Add(std::make_unique<t_SailSpecExcelExport>());
  config->f_ConfigName = "Offshore";
  // Begins with the four bytes that open a zip archive, followed by plain text, so it is not a
  // workbook that can be opened. It fills the field at little cost.
  config->f_ExcelModelMemoryStream = "PK\x03\x04 workbook";
  config->f_listeExcelVarNames = {"Cloth"};
  config->f_listeExcelVarCells = {"B2"};
  // A second sail type with a name and nothing else, so its lists are written empty.
  m.Add(std::make_unique<t_SailSpec>())->f_TypeVoile = "Main";
  for (const char* tag : {"09012012", "05012012", "07092011", "15082011"}) {
    std::ostringstream o;
    m.SaveListeSailSpecToStream(o, t_chaine8::depuis(tag), true, "", 3);
    // The bytes are stored as written, with no selector and no tag added in front, unlike most
    // seeds here.
    seed("configurator_file", std::string("model_") + tag, o.str());
  }
}

// Measurement records' project documents, behind the selector byte of
// their class in the registry (0 gaff, 1 symmetric spinnaker, 2 asymmetric
// spinnaker, 3 genoa, 4 mainsail); the gaff reads the mainsail's document.
void measurementRecords() {
  // The class is a small number stored as a raw byte, not as a digit: 3 is the byte 03 and not the
  // character 3.
  const auto ecrire = [](const t_PriseCotesRJ& r, char classe) {
    std::ostringstream o;
    r.SaveToStream(o);
    return std::string(1, classe) + o.str();
  };
  t_GeKztRJ bateau;
  bateau.f_B_TopToTackRef = 14.25f;
  bateau.f_B_ClewDefMode = 2;
  bateau.f_B_ClewDefLP = 5.1f;
  bateau.f_identificateur = "B-01";
  seed("order_record", "genoa_boat", ecrire(bateau, 3));
  t_GeKztRJ voile;
  // These two flags turn the record from a boat measurement into a measured sail, so the two genoa
  // seeds cover both uses of one class.
  voile.f_ISBOATMEASUREMENT = 0;
  voile.f_ISMEASUREDSAIL = 1;
  voile.f_S_LUFF = 13.5f;
  voile.f_S_FOOT = -1;
  voile.f_S_LPSAIL = 4.75f;
  // Holds the characters XML reserves, together with an accented letter, so the text must be
  // escaped on writing and restored on reading.
  voile.f_COMMENT = "Génois <old> & \"worn\"";
  // The key holds a number and the parameter's name. The numbers 0 and 2 leave 1 out, so a reader
  // cannot count on them following one another.
  voile.LoadSailSpecValue("SailSpecValue_0_Cloth", "Mylar");
  voile.LoadSailSpecValue("SailSpecValue_2_Cut", "Radial");
  seed("order_record", "genoa_sail", ecrire(voile, 3));
  t_GvKztRJ gv;
  gv.f_B_P = 12;
  gv.f_B_E = 4.2f;
  gv.f_B_HEAD = 0.12f;
  gv.f_NomJauge = "ORC";
  gv.f_S_HEAD = 0.2f;
  seed("order_record", "mainsail", ecrire(gv, 4));
  seed("order_record", "gaff", ecrire(gv, 0));
  // This document too is the mainsail's, now behind the selector of the symmetric spinnaker, so
  // that class is given fields written by another.
  seed("order_record", "spinnaker_symmetric", ecrire(gv, 1));
  t_AsyKztRJ asy;
  asy.f_ClewDefinitionMode = 1;
  asy.f_ClewDefinitionFootLength = 6.5f;
  asy.LoadSailSpecValue("SailSpecValue_1_Colour", "Red");
  seed("order_record", "spinnaker_asymmetric", ecrire(asy, 2));
}

// Boat and order records (selector 5): a new one, an older document that
// gives the spreader angle instead of the chain plates, and one holding a
// control character.
void boatRecords() {
  std::ostringstream o;
  t_BoatGenRJ neuf;
  // A fixed date keeps this field the same from one run to the next.
  neuf.f_RequiredDeliveryDate = chaineVersDate("01/06/2027");
  neuf.SaveToStream(o);
  seed("order_record", "boat_new", "\x05" + o.str());
  t_BoatGenRJ b;
  b.f_nomBateau = "Aile & <co>";
  b.f_mast_NbBdf = 2;
  b.f_Spreader1Length = 1.5f;
  b.f_MastWidth = 0.2f;
  b.f_RequiredDeliveryDate = chaineVersDate("05/03/2027");
  std::string ancien = b.texteDocument();
  // The extra entry goes in before the first info element, and the line end and two spaces after
  // it put that element on a line of its own again. It needs at least one such element: find would
  // otherwise give npos and insert would throw.
  ancien.insert(ancien.find("<info"), "<info name=\"MASTBDFANGLE\" data=\"20\" />\n  ");
  std::ostringstream o2;
  // The altered text is split into lines and written as a string list, since it no longer matches
  // the record and cannot go through SaveToStream.
  ecrireStringListDansStream(decouperLignes(ancien), o2);
  seed("order_record", "boat_spreader_angle", "\x05" + o2.str());
  // A line break pasted from a word processor (0x0B), which XML 1.0 has no
  // place for, and a text that looks like its escaped form.
  t_BoatGenRJ saisi;
  // The escape ends at the bracket, which is not a hexadecimal digit, so exactly one control byte
  // is put into the text.
  saisi.f_customerEmail = "ann@example.org\x0b(office)";
  saisi.f_OrderComment = "_x0041_ as typed";
  saisi.f_RequiredDeliveryDate = chaineVersDate("01/06/2027");
  std::ostringstream o3;
  saisi.SaveToStream(o3);
  seed("order_record", "boat_control_character", "\x05" + o3.str());
}

// The rig text of the sail records, as the scene reader gets it: the genoa's
// forestay and track, the mainsail's crane and backstay, the asymmetric
// spinnaker's bowsprit.
void recordsRigText() {
  t_GeKztRJ ge;
  ge.f_B_TackToForestayDeckInter = 0.3f;
  ge.f_B_TopToTackRef = 11;
  ge.f_B_TACKROLLERFWD = 3.8f;
  ge.f_B_TOPROLLERFWD = 10.6f;
  ge.f_B_CENTERLINEROLLERFWD = 0.9f;
  ge.f_B_TACKROLLERAFT = 5;
  ge.f_B_TOPROLLERAFT = 10.7f;
  ge.f_B_CENTERLINEROLLERAFT = 1.1f;
  ge.f_B_ClewDefMode = 2;
  ge.f_B_ClewDefLP = 4;
  ge.f_B_ClewDefClewHeight = 0.15f;
  // Works out the positions from the fields above, so it must come after them and before
  // SaveToDES. The same order holds for the mainsail and the spinnaker below.
  ge.MAJInfoPositionnementGeometry(1.2f, 2, 12, 3.5f, 0.15f, 0, 0, nullptr);
  std::vector<std::string> lignes;
  // The three records add to the same lines, so the seed is a single text with the parts of GENOA,
  // MAIN and ASY one after another.
  ge.SaveToDES("GENOA", lignes);
  t_GvKztRJ gv;
  gv.f_B_P = 12;
  gv.f_B_E = 4.2f;
  gv.f_B_CRANE = 0.25f;
  gv.f_B_TACKBACKSTAY = 4.5f;
  gv.f_B_SHEETINGANGLE = 8;
  gv.MAJInfoPositionnementGeometry(1, 3, 0, 0, 0.15f, 0, 0, nullptr);
  gv.SaveToDES("MAIN", lignes);
  t_AsyKztRJ asy;
  asy.f_distamuredrisse = 14;
  asy.f_distpoulieamure = 7;
  asy.f_distpouliedrisse = 13;
  asy.f_distpoulieBoatCenterLine = 1.2f;
  asy.MAJInfoPositionnementGeometry(1, 2, 12, 3.5f, 0.2f, 13, 4.5f, nullptr);
  asy.SaveToDES("ASY", lignes);
  // boats reads this seed back under this name to build its second rig, so renaming it means
  // changing the name there too.
  seed("scene_description", "records_rig", std::string(1, '\0') + texteLignesCRLF(lignes));
}

// Gauge texts: a new gauge, and one with an action of each kind (an older
// two-input kind 2 among them), published names and two adjustments.
void gauges() {
  t_gaugeParameters vide(nullptr, nullptr);
  std::ostringstream o;
  vide.saveGaugeToStream(o);
  seed("gauge_text", "new", o.str());

  t_gaugeParameters g(nullptr, nullptr);
  // A reference to the gauge's own list, so the actions added below are part of g when it is
  // saved.
  auto& a = g.actions();
  // An action has a kind, its inputs and the names of its results. Results feed later actions:
  // geo1 goes into the formula, P1 from the next line into the geodesic after it, and P2 from
  // there into the projection. An action must therefore come after those it uses.
  a.AddAction(GEODESIC_BETWEEN_POINT, {"Tack", "HeadAft"}, {"geo1"});
  a.AddAction(POSITION_POINT_ON_CURVE, {"[Luff]", "-25", "0", "TU_M", "TU_M"}, {"P1", "L1", "L2"});
  a.AddAction(GEODESIC_BETWEEN_POINT_AND_CURVE, {"[Leech]", "P1", "1"}, {"g2", "P2", "C1", "C2"});
  // The same kind as the line before but with two inputs in place of three: the older form, which
  // lacks the last one.
  a.AddAction(GEODESIC_BETWEEN_POINT_AND_CURVE, {"[Foot]", "P1"}, {"g3", "P3", "D1", "D2"});
  a.AddAction(PROJECTION_POINT_ON_CURVE, {"[Foot]", "P2", "[Leech]"}, {"P4", "s4", "F1", "F2"});
  // This action takes no input and yields five names, three of them in brackets and two of those
  // with a space inside, so the text format has to keep such names whole.
  a.AddAction(SMW, {}, {"SMW1", "SMW2", "[SMW]", "[Tack SMW1]", "[SMW1 HeadFwd]"});
  a.AddAction(FORMULA, {"[geo1]*2 + [Area]"}, {"f1", "TU_M"});
  a.AddAction(POSITION_POINT_ON_CURVE_DIST_POINT, {"[Foot]", "1.5", "P1", "TU_M", "TU_MM"}, {"P5"});
  a.AddAction(LONGEST_GEODESIK, {"[Luff]", "[Leech]"}, {"lg", "A7", "B7"});
  a.AddAction(ANGLE, {"Tack", "Clew", "Tack", "HeadFwd", "1"}, {"ang"});
  // The published names refer to results of the actions above, except the last, which no action
  // gives: it brings in a letter outside ASCII and a name that cannot be found.
  g.setNomsPolygoneUsedForGauge({"geo1", "f1", "[SMW]", "Caf\xC3\xA9"});
  g.setNomsPointsUsedForGauge({"P1", "SMW1"});
  auto& l = g.defaultMRulesAjustementList();
  l.f_nom = "IRC";
  l.f_NbLoops = 2;
  auto r1 = std::make_unique<t_MRulesAjustement>();
  r1->f_targetParam = "geo1";
  r1->f_targetValue = 1.25f;
  r1->f_param1 = "[Luff] 1";
  r1->f_param2 = "Bottom camber";
  l.ajouter(std::move(r1));
  auto r2 = std::make_unique<t_MRulesAjustement>();
  // The second adjustment sets mode 1 and the symmetrical flag and leaves the second parameter
  // unset, while the first keeps the default mode and names both parameters.
  r2->f_mode = 1;
  r2->f_targetParam = "[SMW]";
  r2->f_targetValue = -0.5f;
  r2->f_param1 = "[Leech]";
  r2->f_symetricalModification = true;
  l.ajouter(std::move(r2));
  std::ostringstream p;
  g.saveGaugeToStream(p);
  seed("gauge_text", "every_kind", p.str());
}

// Ends with 2 when the folder is not given, with 1 when a boat's rig does not read, and with 0
// once the seeds are written.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  // Made absolute before anything else, as the current folder changes during the run.
  corpus = fs::absolute(argv[1]);
  // Stays in scope until main returns, so it covers every seed function below.
  SilentDialogs silent;
  // The process number keeps two runs at the same time from writing into each other's files. Names
  // inside the folder are reused by some functions, which read each file back before the next one
  // is written.
  const fs::path tmp = fs::temp_directory_path() / ("sail_seeds_" + std::to_string(::getpid()));
  fs::create_directories(tmp);
  pictures();
  settingsAndRegistry(tmp);
  studies(tmp);
  materials(tmp);
  curvesAndSections();
  shapeBlocks();
  sailFiles();
  sailFilesOfSails();
  polylines(tmp);
  panels(tmp);
  richPanels(tmp);
  sleeveAndPanelSettings();
  workbooks();
  sailProperties();
  seamRecords();
  zoneScripts();
  seam3DLRecords();
  stringSailsAndTools();
  cuttingPlans();
  zoneTrees();
  // Must run before boats, which takes four of the scene texts written here as its rig.
  sceneDescriptions(tmp);
  membranes();
  fourCornerSurfaces();
  generatedSurfaces();
  meshes();
  camerasAndDecals();
  attachmentGeometries();
  configurator();
  measurementRecords();
  boatRecords();
  // Also needed by boats, for the rig it calls rig_records.
  recordsRigText();
  boats();  // on the rigs of the scene seeds and of the boat record
  gauges();
  // Done last: the seeds have been copied into the corpus by now, and nothing refers to the
  // temporary files any more.
  fs::remove_all(tmp);
  return 0;
}
