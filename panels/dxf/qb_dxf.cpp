/*
 * Writes the sections and entities of a DXF file as runs of group code and value lines on the
 * caller's stream. Output passes through lignes, which ends each line, while V formats reals and
 * ansi converts names and texts. Literal handles tie the records together: a handle named in a
 * dictionary entry must be that of a record written elsewhere, and none may serve twice in a file.
 * No state is kept between calls, so the order of the sections is up to the caller. Each public
 * function ends by testing the stream.
 */
#include "panels/dxf/qb_dxf.h"

#include "geometry/text/TextTools.h"
#include "geometry/dxf/kv_dxfMinimal.h"
#include "platform/files/Codepage.h"

#include <initializer_list>
#include <numbers>
#include <stdexcept>
#include <string_view>

namespace {

// The views need to stay valid only during the call: temporaries made by V or ansi inside the
// braces live until the end of the calling statement. Neither the list nor its views may be kept.
void lignes(std::ostream& p_flux, std::initializer_list<std::string_view> p_lignes) {
  for (const std::string_view l : p_lignes) p_flux << l << "\r\n";
}

// A text of ours as the file's code page has it, on one line.
std::string ansi(const std::string& p_texte) { return texteDxf1252(p_texte); }

std::string V(double x) { return formaterReelFixe(x, 6, 10); }

// A failed stream ignores later writes and stays failed until it is cleared, so one test after a
// group of lines also catches a failure in the first of them.
void verifierFlux(const std::ostream& p_flux) {
  if (!p_flux) throw std::runtime_error("The DXF file cannot be written");
}

// The third coordinate of a LINE, POINT or VERTEX: the given value, the
// scientific zero of the plain third coordinate, or none.
void troisieme(std::ostream& p_flux, std::string_view p_code, bool p_avecZ, bool p_avecValeursZ, float p_z) {
  // Code and value go out together or not at all: a lone code line would make a reader take the
  // next code for its value.
  if (p_avecValeursZ) {
    lignes(p_flux, {p_code, V(p_z)});
  } else if (p_avecZ) {
    lignes(p_flux, {p_code, zeroDxf()});
  }
}

void typeLigne(std::ostream& p_flux, std::string_view p_handle, std::string_view p_nom, std::string_view p_desc) {
  lignes(p_flux, {"  0", "LTYPE", "  5", p_handle, "100", "AcDbSymbolTableRecord", "100", "AcDbLinetypeTableRecord",
                  "  2", p_nom, " 70", "     0", "  3", p_desc, " 72", "    65", " 73", "     0", " 40", "0.0"});
}

// A symbol table record: its kind, handle, subclass and name, flags 0.
void enregistrement(std::ostream& p_flux, std::string_view p_genre, std::string_view p_codeHandle,
                    std::string_view p_handle, std::string_view p_sousClasse, std::string_view p_nom) {
  // DIMSTYLE has its handle under 105 where the other records use 5, hence p_codeHandle. The
  // record is left open, so the caller may add groups to it before the next group 0, as LAYER does
  // with its colour and line type.
  lignes(p_flux, {"  0", p_genre, p_codeHandle, p_handle, "100", "AcDbSymbolTableRecord", "100", p_sousClasse, "  2",
                  p_nom, " 70", "     0"});
}

void tableEtendue(std::ostream& p_flux, std::string_view p_nom, std::string_view p_handle,
                  std::string_view p_compte) {
  // Only opens the table: the caller writes the records and then ENDTAB. p_compte goes out as
  // given and is not compared with them.
  lignes(p_flux, {"  0", "TABLE", "  2", p_nom, "  5", p_handle, "100", "AcDbSymbolTable", " 70", p_compte});
}

void tableVide(std::ostream& p_flux, std::string_view p_nom, std::string_view p_compte) {
  lignes(p_flux, {"  0", "TABLE", "  2", p_nom, " 70", p_compte, "  0", "ENDTAB"});
}

}  // namespace

void ecrireSectionObjetsDXF(std::ostream& p_flux, bool p_etendu, const std::string& p_auteur) {
  lignes(p_flux, {"  0", "SECTION", "  2", "OBJECTS"});
  if (p_etendu) {
    // Each 350 names the handle of a record written below: ACAD_GROUP leads to D, ACAD_LAYOUT to
    // 1A, ACAD_MLINESTYLE to 17 and ACAD_PLOTSETTINGS to 19. A handle changed here must change
    // there too.
    lignes(p_flux, {"  0", "DICTIONARY", "  5", "C", "100", "AcDbDictionary", "  3", "ACAD_GROUP", "350", "D", "  3",
                    "ACAD_LAYOUT", "350", "1A", "  3", "ACAD_MLINESTYLE", "350", "17", "  3", "ACAD_PLOTSETTINGS",
                    "350", "19"});
    for (const std::string_view h : {"D", "1A"}) lignes(p_flux, {"  0", "DICTIONARY", "  5", h, "100", "AcDbDictionary"});
    // One level deeper, the STANDARD entry of dictionary 17 leads to the MLINESTYLE record 18.
    lignes(p_flux, {"  0", "DICTIONARY", "  5", "17", "100", "AcDbDictionary", "  3", "STANDARD", "350", "18"});
    lignes(p_flux, {"  0", "DICTIONARY", "  5", "19", "100", "AcDbDictionary"});
    lignes(p_flux, {"  0", "MLINESTYLE", "  5", "18", "100", "AcDbMlineStyle", "  2", "STANDARD", " 62", "   256",
                    " 71", "     2", " 49", "0.5", " 62", "   256", " 49", "-0.5", " 62", "   256"});
  } else {
    // The drawing properties, filed in the root dictionary under DWGPROPS
    // where readers look for them: strict readers refuse an OBJECTS
    // section that does not open with that dictionary. The comments hold
    // caret, M, caret, J as four characters.
    lignes(p_flux, {"  0", "DICTIONARY", "  5", "C", "100", "AcDbDictionary", "  3", "DWGPROPS", "350", "D"});
    // Record D answers the 350 of the root dictionary, and both of its 330 lines point back to C.
    // The extended form uses D for its group dictionary, which cannot clash, since a call writes
    // only one of the two branches.
    lignes(p_flux, {"  0", "XRECORD", "  5", "D", "102", "{ACAD_REACTORS", "330", "C", "102", "}", "330", "C", "100",
                    "AcDbXrecord", "280", "     1", "  1",
                    "DWGPROPS COOKIE", "  2", "Tavoreth _ Title", "  3", "Tavoreth _ DXF AAMA Export", "  4",
                    "Tavoreth _ AU _ " + ansi(p_auteur), "  6", "Tavoreth _^M^JComments", "  7", "Tavoreth _ Keywords",
                    "  8", "Tavoreth _ User", "  9", ""});
  }
  lignes(p_flux, {"  0", "ENDSEC"});
  verifierFlux(p_flux);
}

void ecrireSectionEnteteDXF(std::ostream& p_flux, double p_xMin, double p_yMin, double p_xMax, double p_yMax,
                            bool p_limites) {
  lignes(p_flux, {"  0", "SECTION", "  2", "HEADER"});
  for (const std::string& l : versionEtPageDxf()) lignes(p_flux, {l});
  // Readers give the entities written without handle handles from this
  // seed on: below it, they would take those of the fixed records of the
  // blocks and objects sections (up to 27), and drop an entity as a
  // duplicate.
  lignes(p_flux, {"  9", "$HANDSEED", "  5", "100"});
  t_etendueDxf dessin;
  dessin.inclure(p_xMin, p_yMin, 0);
  dessin.inclure(p_xMax, p_yMax, 0);
  for (const std::string& l : lignesEtendueDxf(dessin, false)) lignes(p_flux, {l});
  if (p_limites) {
    // The limits come from what etendueDxfLisible returns, not from the raw corners.
    const t_etendueDxf e = etendueDxfLisible(dessin);
    lignes(p_flux, {"  9", "$LIMMIN", " 10", V(e.min[0]), " 20", V(e.min[1])});
    lignes(p_flux, {"  9", "$LIMMAX", " 10", V(e.max[0]), " 20", V(e.max[1])});
  }
  lignes(p_flux, {"  0", "ENDSEC"});
  verifierFlux(p_flux);
}

void ecrireSectionBlocsDXF(std::ostream& p_flux, bool p_avecZ) {
  // Writes what the two blocks have in common. The BLOCK line stays with the caller because paper
  // space needs its group 67 between that line and the layer.
  const auto bloc = [&](std::string_view p_nom) {
    lignes(p_flux, {"  2", p_nom, " 70", "     0", " 10", "0.0", " 20", "0.0"});
    if (p_avecZ) lignes(p_flux, {" 30", "0.0"});
    lignes(p_flux, {"  3", p_nom, "  1", ""});
  };
  lignes(p_flux, {"  0", "BLOCK", "  8", "0"});
  bloc("$MODEL_SPACE");
  // Handles are hexadecimal texts. 20 here and 1C below must differ from those of the tables and
  // objects sections and stay under the seed 100.
  lignes(p_flux, {"  0", "ENDBLK", "  5", "20", "  8", "0"});
  lignes(p_flux, {"  0", "BLOCK", " 67", "     1", "  8", "0"});
  bloc("$PAPER_SPACE");
  lignes(p_flux, {"  0", "ENDBLK", "  5", "1C", " 67", "     1", "  8", "0"});
  verifierFlux(p_flux);
}

void ecrireSectionTablesDXF(std::ostream& p_flux, bool p_etendu, const std::vector<std::string>* p_nomsBlocs) {
  lignes(p_flux, {"  0", "SECTION", "  2", "TABLES"});
  if (!p_etendu) {
    tableVide(p_flux, "VPORT", "     2");
    lignes(p_flux, {"  0", "TABLE", "  2", "LTYPE", " 70", "     1", "  0", "LTYPE", "  2", "CONTINUOUS", " 70",
                    "     0", "  3", "Solid line", " 72", "    65", " 73", "     0", " 40", "0.0", "  0", "ENDTAB"});
    // The 5 is the number of rows in calques: a layer added there needs this count changed by
    // hand.
    lignes(p_flux, {"  0", "TABLE", "  2", "LAYER", " 70", "     5"});
    const std::pair<std::string_view, std::string_view> calques[] = {
        {"0", "    12"}, {"1", "    10"}, {"19", "    70"}, {"8", "    50"}, {"11", "    20"}};
    for (const auto& [nom, couleur] : calques) {
      lignes(p_flux, {"  0", "LAYER", "  2", nom, " 70", "     0", " 62", couleur, "  6", "CONTINUOUS"});
    }
    lignes(p_flux, {"  0", "ENDTAB"});
    for (const auto& [nom, compte] : {std::pair<std::string_view, std::string_view>{"STYLE", "     1"},
                                      {"VIEW", "     0"},
                                      {"UCS", "     0"},
                                      {"APPID", "     1"},
                                      {"DIMSTYLE", "     1"}}) {
      tableVide(p_flux, nom, compte);
    }
    lignes(p_flux, {"  0", "ENDSEC"});
    // This branch returns early, so it has to test the stream itself.
    verifierFlux(p_flux);
    return;
  }
  // From here on the fixed tables and records carry handles. A new one needs a number not used
  // here nor in the blocks and objects sections, where 17, 1C and 20 for instance are taken.
  tableEtendue(p_flux, "VPORT", "8", "     5");
  lignes(p_flux, {"  0", "ENDTAB"});
  tableEtendue(p_flux, "LTYPE", "5", "     1");
  typeLigne(p_flux, "14", "BYBLOCK", "");
  typeLigne(p_flux, "15", "BYLAYER", "");
  typeLigne(p_flux, "16", "CONTINUOUS", "Solid line");
  lignes(p_flux, {"  0", "ENDTAB"});
  tableEtendue(p_flux, "LAYER", "2", "     1");
  enregistrement(p_flux, "LAYER", "  5", "10", "AcDbLayerTableRecord", "0");
  // These groups complete the layer record just opened, so they must directly follow
  // enregistrement.
  lignes(p_flux, {" 62", "     7", "  6", "CONTINUOUS", "  0", "ENDTAB"});
  tableEtendue(p_flux, "STYLE", "3", "     1");
  enregistrement(p_flux, "STYLE", "  5", "11", "AcDbTextStyleTableRecord", "STANDARD");
  lignes(p_flux, {"  0", "ENDTAB"});
  tableEtendue(p_flux, "VIEW", "6", "     0");
  lignes(p_flux, {"  0", "ENDTAB"});
  tableEtendue(p_flux, "UCS", "7", "     0");
  lignes(p_flux, {"  0", "ENDTAB"});
  tableEtendue(p_flux, "APPID", "9", "     1");
  enregistrement(p_flux, "APPID", "  5", "12", "AcDbRegAppTableRecord", "ACAD");
  lignes(p_flux, {"  0", "ENDTAB"});
  tableEtendue(p_flux, "DIMSTYLE", "A", "     1");
  enregistrement(p_flux, "DIMSTYLE", "105", "27", "AcDbDimStyleTableRecord", "STANDARD");
  lignes(p_flux, {"  0", "ENDTAB"});
  // The count says 1 whatever the records that follow.
  tableEtendue(p_flux, "BLOCK_RECORD", "1", "     1");
  for (const auto& [handle, nom] : {std::pair<std::string_view, std::string_view>{"1F", "*MODEL_SPACE"},
                                    {"1B", "*PAPER_SPACE"}}) {
    lignes(p_flux, {"  0", "BLOCK_RECORD", "  5", handle, "100", "AcDbSymbolTableRecord", "100",
                    "AcDbBlockTableRecord", "  2", nom});
  }
  // A null list and an empty one give the same output. These records have no handle, as their
  // number is not known in advance and fixed handles could run out or collide.
  if (p_nomsBlocs != nullptr) {
    for (const std::string& nom : *p_nomsBlocs) {
      lignes(p_flux, {"  0", "BLOCK_RECORD", "100", "AcDbSymbolTableRecord", "100", "AcDbBlockTableRecord", "  2",
                      ansi(nom)});
    }
  }
  lignes(p_flux, {"  0", "ENDTAB", "  0", "ENDSEC"});
  verifierFlux(p_flux);
}

void ecrireTexteDXF(std::ostream& p_flux, const std::string& p_texte, const t_vect2& p_echelle, float p_x, float p_y,
                    float p_angle, float p_hauteur, const std::string& p_calque, bool p_avecZ) {
  lignes(p_flux, {"  0", "TEXT", "100", "AcDbEntity", "  8", ansi(p_calque), "  6", "Continuous", "100", "AcDbText",
                  " 10", V(p_x * p_echelle.x), " 20", V(p_y * p_echelle.y)});
  if (p_avecZ) lignes(p_flux, {" 30", V(0)});
  // The height follows the x scale alone, while the scale leaves the angle as it is. Radians
  // become degrees: 0.5 is written as 28.647890.
  lignes(p_flux, {" 40", V(p_hauteur * p_echelle.x), "  1", ansi(p_texte), " 50",
                  V(p_angle / std::numbers::pi * 180)});
  verifierFlux(p_flux);
}

void ecrireLigneDXF(std::ostream& p_flux, const t_vect2& p_echelle, const std::string& p_calque, float p_x1,
                    float p_y1, float p_x2, float p_y2, int p_couleur, bool p_avecZ, bool p_avecValeursZ, float p_z1,
                    float p_z2) {
  // Scaling comes before the rounding to six decimals: x = 3 with a scale of 0.5 is written as
  // 1.500000.
  lignes(p_flux, {"  0", "LINE", "  8", ansi(p_calque), " 62", entierVersChaine(p_couleur), " 10",
                  V(p_x1 * p_echelle.x), " 20", V(p_y1 * p_echelle.y)});
  // Each third coordinate follows its own x and y: 30 after 10 and 20, then 31 after 11 and 21.
  troisieme(p_flux, " 30", p_avecZ, p_avecValeursZ, p_z1);
  lignes(p_flux, {" 11", V(p_x2 * p_echelle.x), " 21", V(p_y2 * p_echelle.y)});
  troisieme(p_flux, " 31", p_avecZ, p_avecValeursZ, p_z2);
  verifierFlux(p_flux);
}

void ecrirePolyligneDXF(std::ostream& p_flux, bool p_etendu, const t_liste_vect2& p_points,
                        const t_vect2& p_echelle, const std::string& p_calque, bool p_fermee, int p_couleur,
                        bool p_avecZ, bool p_avecValeursZ, const t_liste_reels* p_z) {
  // Converted once, because the POLYLINE, each VERTEX and the SEQEND repeat the layer.
  const std::string calque = ansi(p_calque);
  // Either flag makes the polyline 3D. The subclass markers of the polyline and of its vertices
  // both depend on this one value, so that they agree.
  const bool troisD = p_avecZ || p_avecValeursZ;
  lignes(p_flux, {"  0", "POLYLINE"});
  if (p_etendu) lignes(p_flux, {"100", "AcDbEntity"});
  lignes(p_flux, {"  8", calque});
  if (p_etendu) lignes(p_flux, {"100", troisD ? "AcDb3dPolyline" : "AcDb2dPolyline"});
  lignes(p_flux, {" 62", entierVersChaine(p_couleur), " 66", "     1", " 10", "0.0", " 20", "0.0"});
  if (p_avecZ) lignes(p_flux, {" 30", "0.0"});
  lignes(p_flux, {" 70", p_fermee ? "     1" : "     0"});
  for (int i = 0; i < p_points.Count(); ++i) {
    const t_vect2 p = p_points[i];
    // With three points and two heights, the third vertex gets 0. Without p_avecValeursZ,
    // troisieme does not use this value.
    const float z = p_avecValeursZ && p_z != nullptr && i < p_z->Count() ? (*p_z)[i] : 0.0f;
    lignes(p_flux, {"  0", "VERTEX"});
    if (p_etendu) lignes(p_flux, {"100", "AcDbEntity"});
    lignes(p_flux, {"  8", calque});
    if (p_etendu) lignes(p_flux, {"100", "AcDbVertex", "100", troisD ? "AcDb3dVertex" : "AcDb2dVertex"});
    lignes(p_flux, {" 10", V(p.x * p_echelle.x), " 20", V(p.y * p_echelle.y)});
    troisieme(p_flux, " 30", p_avecZ, p_avecValeursZ, z);
  }
  // Ends the run of VERTEX records that group 66 announced; without it a reader could not tell
  // where the polyline stops.
  lignes(p_flux, {"  0", "SEQEND"});
  if (p_etendu) lignes(p_flux, {"100", "AcDbEntity"});
  lignes(p_flux, {"  8", calque});
  verifierFlux(p_flux);
}

void ecrirePointDXF(std::ostream& p_flux, const t_vect2& p_echelle, const std::string& p_calque, float p_x, float p_y,
                    int p_couleur, bool p_avecZ, bool p_avecValeursZ, float p_z) {
  lignes(p_flux, {"  0", "POINT", "  8", ansi(p_calque), " 62", entierVersChaine(p_couleur), " 10",
                  V(p_x * p_echelle.x), " 20", V(p_y * p_echelle.y)});
  troisieme(p_flux, " 30", p_avecZ, p_avecValeursZ, p_z);
  // The test follows the writes, so a throw can leave part of the record in the stream: the caller
  // has to give up the file, not repeat the point.
  verifierFlux(p_flux);
}
