/*
 * Supplies the parts of the configuration record that need code or data: equality of saved view
 * points, the default values of the VSig array, and the table tying window key names to their
 * placement fields. The functions keep no state, and the table is constant, so all three can be
 * used in any order.
 */
#include "settings/config/UnitTypeTrov2004Record.h"

// Compares the name and each listed field of the nested view point exactly, without tolerance, so
// a tiny difference in a position already makes two view points unequal. A field not listed here
// has no influence on the result, so one added to t_viewPoint must be added here too.
bool operator==(const t_visuViewPoint& a, const t_visuViewPoint& b) {
  const t_viewPoint& p = a.viewPoint;
  const t_viewPoint& q = b.viewPoint;
  return a.nom == b.nom && p.modeProjection == q.modeProjection && p.posOeil == q.posOeil &&
         p.posVisee == q.posVisee && p.posHaut == q.posHaut && p.largeurChampOrtho == q.largeurChampOrtho &&
         p.anglePerspectiveY == q.anglePerspectiveY;
}

t_arrayVSig defaultArrayVSig() {
  // The braces set every element to zero, so any element the loop does not reach still has a
  // defined value.
  t_arrayVSig values{};
  for (int i = 0; i < t_vsigStored; ++i) {
    // The defaults come in three bands that rely on the numeric order of the VS_ constants: up to
    // and including VS_HEADCHORD 0.001, from there up to and including VS_HEADTWIST 1.0, and 0.01
    // for the rest. Reordering or inserting constants moves indices from one band to another.
    values[static_cast<std::size_t>(i)] = i <= VS_HEADCHORD ? 0.001f : (i <= VS_HEADTWIST ? 1.0f : 0.01f);
  }
  return values;
}

// Each row pairs a key name with a pointer to a member of t_confWindows, so one table serves any
// object of that type. The text is what a lookup by name compares, and it need not equal the
// member's name: "confFormQXBatch2" leads to confFormQXBatchOnlineDesign, "confFormQXBatch3" to
// confFormQXWizard, and "confFormQXO" differs from its member in the first letter's case. Renaming
// a member therefore must not change its text. Keep t_confWindowsCount equal to the number of
// rows: extra rows do not compile, while missing ones leave entries with a null member pointer at
// the end.
const std::array<t_confWindowEntry, t_confWindowsCount> confWindowsTable = {{
    {"confFormMainTrov2004", &t_confWindows::confFormMainTrov2004},
    {"confFormCoupe", &t_confWindows::confFormCoupe},
    {"confFormActionsTrov2004", &t_confWindows::confFormActionsTrov2004},
    {"confFormMouldEditor", &t_confWindows::confFormMouldEditor},
    {"confFormVisuSkeleton", &t_confWindows::confFormVisuSkeleton},
    {"confFormVisuSection", &t_confWindows::confFormVisuSection},
    {"confFormOutlineEditor", &t_confWindows::confFormOutlineEditor},
    {"confFormMouldProductor", &t_confWindows::confFormMouldProductor},
    {"confFormMouldNumbers", &t_confWindows::confFormMouldNumbers},
    {"confFormVoileAPlat", &t_confWindows::confFormVoileAPlat},
    {"confFormCoupeDialog", &t_confWindows::confFormCoupeDialog},
    {"confFormFabricSheet", &t_confWindows::confFormFabricSheet},
    {"confFormMaterials", &t_confWindows::confFormMaterials},
    {"confFormBattensNumbers", &t_confWindows::confFormBattensNumbers},
    {"confFormMainBateau", &t_confWindows::confFormMainBateau},
    {"confFormMainTriangu", &t_confWindows::confFormMainTriangu},
    {"confFormTrianguCorrectionFromMRU", &t_confWindows::confFormTrianguCorrectionFromMRU},
    {"confFormAero", &t_confWindows::confFormAero},
    {"confFormShortcut", &t_confWindows::confFormShortcut},
    {"confFormRig", &t_confWindows::confFormRig},
    {"confFormQXO", &t_confWindows::ConfFormQXO},
    {"confFormSelectProject", &t_confWindows::ConfFormSelectProject},
    {"confFormProducteurLoi", &t_confWindows::confFormProducteurLoi},
    {"confFormStringSailScriptEditor", &t_confWindows::confFormStringSailScriptEditor},
    {"confFormQXBatch", &t_confWindows::confFormQXBatch},
    {"confFormQXBatch2", &t_confWindows::confFormQXBatchOnlineDesign},
    {"confFormQXBatch3", &t_confWindows::confFormQXWizard},
    {"confFormHullDesigner", &t_confWindows::confFormHullDesigner},
    {"confFormAnalyse", &t_confWindows::confFormAnalyse},
    {"confFormZVBOFFileEdition", &t_confWindows::confFormZVBOFFileEdition},
    {"confFormZVInterface", &t_confWindows::confFormZVInterface},
    {"confFormZVSituationPublish", &t_confWindows::confFormZVSituationPublish},
    {"confFormStringSailInfo", &t_confWindows::confFormStringSailInfo},
    {"confFormSlidersScriptEditor", &t_confWindows::confFormSlidersScriptEditor},
    {"confFormCutAwayProperties", &t_confWindows::confFormCutAwayProperties},
    {"confFormSailOutlineDrawingProperties", &t_confWindows::confFormSailOutlineDrawingProperties},
    {"confFormPresentation", &t_confWindows::confFormPresentation},
    {"confFormVEDirudev", &t_confWindows::confFormVEDirudev},
    {"confFormMaterialLibrary", &t_confWindows::confFormMaterialLibrary},
    {"confFormEditNavadataProperties", &t_confWindows::confFormEditNavadataProperties},
    {"confFormCamFourreau", &t_confWindows::confFormCamFourreau},
    {"confFormPreExport", &t_confWindows::confFormPreExport},
    {"confFormBroadseamsCheck", &t_confWindows::confFormBroadseamsCheck},
    {"confFormDrawingImport", &t_confWindows::confFormDrawingImport},
    {"confFormSQLFileDialogSave", &t_confWindows::confFormSQLFileDialogSave},
    {"confFormSQLFileDialogOpen", &t_confWindows::confFormSQLFileDialogOpen},
    {"confFormFibreMix", &t_confWindows::confFormFibreMix},
    {"confFormCSTFileExportOptions", &t_confWindows::confFormCSTFileExportOptions},
    {"confFormFabricSheetPreview", &t_confWindows::confFormFabricSheetPreview},
    {"confFormDefineSimpleGeometry", &t_confWindows::confFormDefineSimpleGeometry},
    {"confFormSailVariables", &t_confWindows::confFormSailVariables},
    {"confFormStringSail2DExport", &t_confWindows::confFormStringSail2DExport},
    {"confFormDhowSailShaper", &t_confWindows::confFormDhowSailShaper},
    {"confFormSunPosParams", &t_confWindows::confFormSunPosParams},
    {"confFormWorldPosition", &t_confWindows::confFormWorldPosition},
}};
