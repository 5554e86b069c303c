// Popup commands, right-hand panel, results, global parameters, tool
// windows, picture history and the other commands of the picking window's
// controller.

#include "picking/window/UnitVEDirudevController.h"

#include "geometry/text/TextTools.h"
#include "picking/window/UnitVEDirudevControllerInternal.h"
#include "platform/system/Dialogs.h"
#include "settings/system/SystemTools.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;
using namespace vedirudev_detail;

namespace {

// A whole decimal number and nothing else (blanks around allowed).
bool readWholeNumber(const std::string& p_text, int& p_value) {
  // Blanks go first, so " 12 " reads as 12. "12px" fails because reading stops at the p, before
  // the end of the text, and a number too big for an int fails through the error code. The value
  // may be written even when the result is false, as 12 is for "12px", so callers must test the
  // result before using it.
  const std::string text = TrimText(p_text);
  // Needed before the call to front() below, which must not run on an empty string.
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  // from_chars does not accept a leading plus sign, so it is stepped over here.
  const auto [ptr, ec] = std::from_chars(text.data() + (text.front() == '+' ? 1 : 0), end, p_value);
  return ec == std::errc() && ptr == end;
}

}  // namespace

// ---------------------------------------------------------------------------
// Popup menu

t_outilMesure* TVEDirudevController::SelectedTool() {
  // Tag1 of the lasting selection tells the kind of element and Tag2 its index in the list of that
  // kind. Both the reference and the measure of a tool lead to the same tool. The result is null
  // when something else is selected, so callers must test it.
  const int kind = f_selectionPermanente.GraphicElement.Tag1;
  if (kind != kElementToolReference && kind != kElementToolMeasure) return nullptr;
  return f_VIZProject.f_liste_outils.GetOutil(f_selectionPermanente.GraphicElement.Tag2);
}

// Works like SelectedTool, but Tag2 is here an index into the layer list. The pointer belongs to
// the list and goes stale when MoveLayer rebuilds it.
t_LayerBitmap* TVEDirudevController::SelectedLayer() {
  if (f_selectionPermanente.GraphicElement.Tag1 != kElementLayer) return nullptr;
  return f_VIZProject.f_LayerBitmapList.GetLayer(f_selectionPermanente.GraphicElement.Tag2);
}

// Leaves the current pick mode, then decides from the selection which items to show. A selected
// profile wins over the lasting selection; without one, a layer is tried first and then a tool.
void TVEDirudevController::ShowPopupMenu() {
  SetPickMode(0);
  SetPickStep(0);
  UpdatePickStatus();
  t_popupMenuState& m = Controls.Popup;
  // Everything is hidden first, so the branches below only switch on what suits the selection.
  // NotStripe and TwistRef are not in this list because FillProfilePopupItems sets them in both of
  // its paths.
  for (t_itemState* item : {&m.DeleteAll, &m.DeleteElem, &m.Separator2, &m.FixedPos, &m.Bitmap4PtPosition,
                            &m.BringToFront, &m.SendToBack, &m.SetCustomHeight, &m.RenameTool, &m.Perpendicular,
                            &m.BluePtOnRef, &m.ToolRefLength}) {
    item->visible = false;
  }
  const int kind = f_selectionPermanente.GraphicElement.Tag1;
  const int profiles = f_VIZProject.f_liste_profil.Count();
  // A null result stands for "no profile selected"; other commands set the index to -1 for that.
  const t_outilMesure* profile = f_VIZProject.f_liste_profil.GetOutil(f_indiceSelectedProfile);
  if (profile == nullptr) {
    // Deleting all profiles is offered when the click fell on a profile element but no single
    // profile is selected.
    m.DeleteAll.visible = profiles > 0 && (kind == kElementProfileSpline || kind == kElementProfilePoints);
    if (const t_LayerBitmap* layer = SelectedLayer()) {
      m.DeleteElem.visible = true;
      m.FixedPos.visible = true;
      m.FixedPos.checked = layer->f_Fixed;
      m.BringToFront.visible = true;
      m.SendToBack.visible = true;
      m.RenameTool.visible = true;
      m.RenameTool.caption = "Rename";
      m.Bitmap4PtPosition.visible = true;
    } else if (const t_outilMesure* tool = SelectedTool()) {
      const int index = f_selectionPermanente.GraphicElement.Tag2;
      m.DeleteElem.visible = true;
      m.RenameTool.visible = true;
      m.RenameTool.caption = "Rename " + tool->GetNomOutil(false, index);
      m.Perpendicular.visible = true;
      m.Perpendicular.checked = tool->f_Perpendicular;
      m.BluePtOnRef.visible = true;
      m.BluePtOnRef.checked = tool->f_bluePtOnRef;
      m.ToolRefLength.visible = true;
      m.ToolRefLength.caption = "Ref length: " + formaterReelFixe(tool->f_RefLength, 2);
    }
  } else {
    m.DeleteElem.visible = true;
    m.Separator2.visible = true;
    m.SetCustomHeight.visible = true;
    m.RenameTool.visible = true;
    m.RenameTool.caption = "Rename " + profile->GetNomOutil(true, f_indiceSelectedProfile);
  }
  // With no profiles and nothing selected the popup is not asked for. A negative kind means that
  // the lasting selection is empty.
  if (profiles == 0 && profile == nullptr && kind < 0) return;
  FillProfilePopupItems();
  if (OnShowPopup) OnShowPopup();
}

// Fills the part of the popup that depends on the selected profile. The proposed heights are
// cleared before the early return, so none remain from a profile selected earlier.
void TVEDirudevController::FillProfilePopupItems() {
  t_popupMenuState& m = Controls.Popup;
  m.ProposedHeights.clear();
  const t_outilMesure* profile = f_VIZProject.f_liste_profil.GetOutil(f_indiceSelectedProfile);
  if (profile == nullptr) {
    m.NotStripe.visible = false;
    m.TwistRef.visible = false;
    return;
  }
  const bool reference = f_indiceSelectedProfile == f_VIZProject.f_indexProfileTwistRef;
  m.TwistRef.visible = true;
  m.TwistRef.checked = reference;
  // The caption shows the twist value only on the reference profile itself; on the others it
  // offers to make them the reference.
  m.TwistRef.caption = reference ? "Twist reference : " + formaterReelFixe(f_VIZProject.f_twistRef, 1) + "°"
                                 : "Set as twist reference";
  m.NotStripe.visible = true;
  // A height of -0.5 marks a profile that is not a stripe. Comparing with -0.499 rather than
  // testing for equality leaves room for float rounding.
  m.NotStripe.checked = profile->f_hauteur < -0.499f;
  m.SetCustomHeight.caption = "Custom height";
  // Heights are stored as fractions and shown as percentages, so 0.25 appears as 25%. A negative
  // height is a mark and not a measure, so it is left out of the caption.
  if (profile->f_hauteur >= 0.0f) {
    m.SetCustomHeight.caption += " (" + formaterReelFixe(profile->f_hauteur * 100.0f, 2) + "%)";
  }
  // The handler gets the list before it is read below. Without a handler, the loop shows whatever
  // the list already holds.
  if (OnFillListProfileHeight) OnFillListProfileHeight(f_liste_hauteurs_profils_proposes);
  for (int i = 0; i < f_liste_hauteurs_profils_proposes.Count(); ++i) {
    const float height = f_liste_hauteurs_profils_proposes.GET_element(i);
    t_itemState item;
    item.caption = formaterReelFixe(height * 100.0f, 2) + "%";
    // Ticks the proposal in use within a tolerance of 0.01%: 0.25005 still matches 0.25, while
    // 0.251 does not.
    item.checked = std::fabs(height - profile->f_hauteur) < 1e-4f;
    m.ProposedHeights.push_back(item);
  }
}

void TVEDirudevController::TBXItemSetHeightClick(int p_tag) {
  t_outilMesure* profile = f_VIZProject.f_liste_profil.GetOutil(f_indiceSelectedProfile);
  // Tags count from 1 in the order of the proposed heights, so tag 1 stands for element 0. Tag 0
  // and tags past the end of the list are ignored.
  if (profile == nullptr || p_tag < 1 || p_tag > f_liste_hauteurs_profils_proposes.Count()) return;
  profile->f_hauteur = f_liste_hauteurs_profils_proposes.GET_element(p_tag - 1);
  RefreshDisplay(Autoscale());
}

void TVEDirudevController::TBXItemDeleteAllClick() {
  f_VIZProject.f_liste_profil.vider();
  // The index would otherwise point into a list that is now empty. It is reset, and the lasting
  // selection cleared, before the display is refreshed.
  f_indiceSelectedProfile = -1;
  SetPickMode(0);
  SetPickStep(0);
  UpdatePickStatus();
  ClearPermanentSelection();
  RefreshDisplay(Autoscale());
}

void TVEDirudevController::TBXItemTwistRefClick() {
  if (f_VIZProject.f_liste_profil.GetOutil(f_indiceSelectedProfile) == nullptr) return;
  const std::optional<std::string> text =
      dialogs().inputQuery({"Twist reference", "Enter the twist value for this reference profile (°/foot)",
                            formaterReelFixe(f_VIZProject.f_twistRef, 1)});
  // The index is copied so that the function below carries its own value and does not depend on
  // the controller's selection.
  const int selected = f_indiceSelectedProfile;
  if (text) {
    // The index and the twist value are written together, in the study that is handed in, so the
    // reference never gets a new profile with the old value.
    AcceptStudyNumber(*text, "Twist reference", [selected](t_VIZProject& p_study, float p_value) {
      p_study.f_indexProfileTwistRef = selected;
      p_study.f_twistRef = p_value;
    });
  }
  RefreshDisplay(Autoscale());
}

void TVEDirudevController::TBXItemNotStripeClick() {
  t_outilMesure* profile = f_VIZProject.f_liste_profil.GetOutil(f_indiceSelectedProfile);
  if (profile == nullptr) return;
  // The mark that FillProfilePopupItems recognises. It replaces the former height, which is not
  // kept. ProfileHeightsDistinct treats two profiles with this mark as having the same height.
  profile->f_hauteur = -0.5f;
  RefreshDisplay(false);
}

void TVEDirudevController::TBXItemSetCustomHeightClick() {
  t_outilMesure* profile = f_VIZProject.f_liste_profil.GetOutil(f_indiceSelectedProfile);
  if (profile == nullptr) return;
  // A profile marked with -0.5 would show as -50%, so 50 is proposed instead. Other heights are
  // turned into percentages: 0.375 gives 37.5.
  const float shown = std::fabs(profile->f_hauteur + 0.5f) < 0.01f ? 50.0f : profile->f_hauteur * 100.0f;
  const std::optional<std::string> text =
      dialogs().inputQuery({"Profile height", "Enter profile height (%):", formaterReelFixe(shown, 2)});
  const int selected = f_indiceSelectedProfile;
  if (text) {
    AcceptStudyNumber(*text, "Profile height", [selected](t_VIZProject& p_study, float p_value) {
      // Back from percentage to fraction: 37.5 is stored as 0.375. The index must still name a
      // profile in the study handed in, since the pointer is used directly.
      p_study.f_liste_profil.GetOutil(selected)->f_hauteur = p_value / 100.0f;
    });
  }
  RefreshDisplay(Autoscale());
}

void TVEDirudevController::TBXItemBitmap4PtPositionClick() {
  SetPickMode(1);
  UpdatePickStatus();
  RefreshDisplay(false);
}

void TVEDirudevController::TBXItemFixedPosClick() {
  // Flips the flag that ShowPopupMenu shows as the tick of FixedPos; without a selected layer
  // nothing happens.
  if (t_LayerBitmap* layer = SelectedLayer()) layer->f_Fixed = !layer->f_Fixed;
}

// Moves a layer by copies (the list hands out no ownership); the lasting
// selection follows it, so that later commands act on the same layer.
void TVEDirudevController::MoveLayer(int p_from, int p_to) {
  // The target is the index the layer will have in the finished list, from 0 to the count less
  // one. An unknown source or a move onto itself changes nothing.
  t_LayerBitmapList& layers = f_VIZProject.f_LayerBitmapList;
  if (layers.GetLayer(p_from) == nullptr || p_from == p_to) return;
  std::vector<std::unique_ptr<t_LayerBitmap>> order;
  for (int i = 0; i < layers.Count(); ++i) order.push_back(std::make_unique<t_LayerBitmap>(*layers.GetLayer(i)));
  // With layers A B C D, moving 1 to 3 takes out B, leaving A C D, and inserts it at 3, giving A C
  // D B. Since the target is counted after the removal, it needs no correction when moving
  // forward.
  auto moved = std::move(order[static_cast<std::size_t>(p_from)]);
  order.erase(order.begin() + p_from);
  order.insert(order.begin() + p_to, std::move(moved));
  // The copies must be complete before the list is emptied. Afterwards the list holds new objects,
  // so layer pointers fetched before the move must not be used any more.
  layers.vider();
  for (auto& layer : order) layers.ajouter(std::move(layer));
  f_selectionPermanente.GraphicElement.Tag2 = p_to;
}

void TVEDirudevController::TBXItemBringToFrontClick() {
  if (SelectedLayer() == nullptr) return;
  // The front is the last index and the back is index 0, so the list runs from back to front.
  MoveLayer(f_selectionPermanente.GraphicElement.Tag2, f_VIZProject.f_LayerBitmapList.Count() - 1);
  RefreshDisplay(false);
}

void TVEDirudevController::TBXItemSendToBackClick() {
  if (SelectedLayer() == nullptr) return;
  MoveLayer(f_selectionPermanente.GraphicElement.Tag2, 0);
  RefreshDisplay(false);
}

void TVEDirudevController::TBXItemRenameToolClick() {
  // A selected profile comes before a selected tool, the same priority as in ShowPopupMenu. The
  // current name is offered as the starting text.
  t_outilMesure* item = f_VIZProject.f_liste_profil.GetOutil(f_indiceSelectedProfile);
  InputRequest request{"Profile name", "Enter the profile name: ", ""};
  if (item != nullptr) {
    request.value = item->GetNomOutil(true, f_indiceSelectedProfile);
  } else if ((item = SelectedTool()) != nullptr) {
    request = {"Tool name", "Enter the tool name: ", item->GetNomOutil(false, f_selectionPermanente.GraphicElement.Tag2)};
  } else {
    return;
  }
  const std::optional<std::string> name = dialogs().inputQuery(request);
  // Only a cancelled dialog keeps the old name; an empty answer is stored like any other.
  if (!name) return;
  item->f_NomOutil = *name;
  RefreshDisplay(false);
}

void TVEDirudevController::TBXItemPerpendicularClick() {
  if (t_outilMesure* tool = SelectedTool()) {
    tool->f_Perpendicular = !tool->f_Perpendicular;
    RefreshDisplay(false);
  }
}

void TVEDirudevController::TBXItemBluePtOnRefClick() {
  if (t_outilMesure* tool = SelectedTool()) {
    tool->f_bluePtOnRef = !tool->f_bluePtOnRef;
    RefreshDisplay(false);
  }
}

void TVEDirudevController::TBXItemToolRefLengthClick() {
  t_outilMesure* tool = SelectedTool();
  if (tool == nullptr) return;
  const std::optional<std::string> text =
      dialogs().inputQuery({"Ref. Length", "Enter new ref. length", formaterReelFixe(tool->f_RefLength, 3)});
  // Copied for the function below, which looks the tool up again by index in the study it is given
  // instead of keeping the pointer from above.
  const int index = f_selectionPermanente.GraphicElement.Tag2;
  if (text) {
    AcceptStudyNumber(*text, "Ref. Length", [index](t_VIZProject& p_study, float p_value) {
      p_study.f_liste_outils.GetOutil(index)->f_RefLength = p_value;
    });
  }
  RefreshDisplay(false);
}

// ---------------------------------------------------------------------------
// Right-hand panel

void TVEDirudevController::UpdatePropertyPanels() {
  // Works on the flag that TrackBarTransparencyChange and MemoCommentsChange test, so that values
  // set here are not taken for edits by the user.
  const t_interfaceGuard guard(f_interfaceConnected);
  const t_LayerBitmap* layer = SelectedLayer();
  // Transparency and file name are refreshed only for a layer that holds a bitmap, while the panel
  // itself appears for a selected layer even without one.
  const bool layerShown = layer != nullptr && layer->f_Bitmap32.has_value();
  if (layerShown) {
    Controls.Transparency = layer->f_MasterAlpha;
    Controls.FileNameLabel = fs::path(layer->f_filename).filename().string();
    Controls.FileNameHint = layer->f_filename;
  }
  Controls.PanelImagePropertiesVisible = SelectedLayer() != nullptr;
  FillResultsList();
  const int kind = f_selectionPermanente.GraphicElement.Tag1;
  const int index = f_selectionPermanente.GraphicElement.Tag2;
  t_liste_GraphicElement& elements = f_editor.ListeElements();
  for (int i = 0; i < elements.Count(); ++i) {
    t_GraphicElement& e = elements.Items(i);
    // Both tags must match, since an index alone could belong to a tool, a layer or a profile. The
    // test on the kind keeps an empty selection from matching elements whose tags are negative
    // too.
    e.Selected = kind >= 0 && e.Tag1 == kind && e.Tag2 == index;
  }
  // This opens the tools panel when there is something to show but does not close it again. It
  // relies on FillResultsList having just set the visibility of the results.
  if (!Controls.PanelToolsVisible) {
    Controls.PanelToolsVisible =
        Controls.PanelImagePropertiesVisible || Controls.PanelResultsVisible || !f_imageFileName.empty();
  }
  f_editor.Retracer();
}

// Rebuilds the rows from the study, so it has to run after a change to the tools, profiles or
// export names for the list to show it.
void TVEDirudevController::FillResultsList() {
  Controls.ResultsRows = BuildResultsRows(f_VIZProject);
  Controls.PanelResultsVisible = f_VIZProject.f_liste_outils.Count() > 0 || f_VIZProject.f_liste_profil.Count() > 0;
  // The export box remembers a row number. If it was on row 5 and only rows 0 to 4 remain, it is
  // reset.
  if (Controls.ExportBox.row >= static_cast<int>(Controls.ResultsRows.size())) Controls.ExportBox = {};
}

void TVEDirudevController::ListViewPropertiesMouseDown(int p_row, int p_X, t_mouseButton p_button, int p_width0,
                                                       int p_width1, int p_width2) {
  // A click outside the rows closes the export box and leaves the selection alone.
  if (p_row < 0 || p_row >= static_cast<int>(Controls.ResultsRows.size())) {
    Controls.ExportBox.visible = false;
    return;
  }
  const t_resultRow row = Controls.ResultsRows[static_cast<std::size_t>(p_row)];
  // A right click first makes the row's item the selection, because ShowPopupMenu and the commands
  // behind it read their target from there.
  if (p_button == t_mouseButton::Right) {
    if (row.profile) {
      f_indiceSelectedProfile = row.index;
      f_selectionPermanente = t_selectionGraphicEditor{};
      f_selectionPermanente.GraphicElement.Tag1 = kElementProfileSpline;
      f_selectionPermanente.GraphicElement.Tag2 = row.index;
    } else {
      // Without this reset, a profile selected earlier would take priority and the popup would act
      // on it instead of on the tool.
      f_indiceSelectedProfile = -1;
      f_selectionPermanente = t_selectionGraphicEditor{};
      f_selectionPermanente.GraphicElement.Tag1 = kElementToolReference;
      f_selectionPermanente.GraphicElement.Tag2 = row.index;
    }
    ShowPopupMenu();
    return;
  }
  // The export name sits in the third column. With widths 100, 60 and 80 it opens for positions
  // 161 to 239. Title and note rows have no name to edit.
  const int left = p_width0 + p_width1;
  if (!row.title && !row.note && p_X > left && p_X < left + p_width2) {
    Controls.ExportBox = {true, p_row, row.exportAs};
  } else {
    Controls.ExportBox.visible = false;
  }
}

// Writes the text typed in the export box to the item behind its row. The row number is checked
// again before use. The box closes and the rows are rebuilt even when the number no longer fits.
void TVEDirudevController::ApplyExportName(const std::string& p_text) {
  const int row = Controls.ExportBox.row;
  if (row >= 0 && row < static_cast<int>(Controls.ResultsRows.size())) {
    ApplyResultExportName(f_VIZProject, Controls.ResultsRows[static_cast<std::size_t>(row)], p_text,
                          f_listeGlobaleNomsExport);
  }
  Controls.ExportBox.visible = false;
  FillResultsList();
}

void TVEDirudevController::TrackBarTransparencyChange(int p_value) {
  if (!f_interfaceConnected) return;
  t_LayerBitmap* layer = SelectedLayer();
  if (layer == nullptr || !layer->f_Bitmap32) return;
  // The opacity of a layer runs from 0 to 255, so 300 becomes 255. The next line puts the limited
  // value back in the control.
  layer->f_MasterAlpha = std::clamp(p_value, 0, 255);
  Controls.Transparency = layer->f_MasterAlpha;
  RefreshDisplay(false);
}

void TVEDirudevController::MemoCommentsChange(const std::vector<std::string>& p_lines) {
  // While the interface is being filled by the program, the text is not written back to the study.
  if (!f_interfaceConnected) return;
  Controls.Comments = p_lines;
  f_VIZProject.f_Comments = p_lines;
}

// ---------------------------------------------------------------------------
// Global parameters

void TVEDirudevController::LoadGlobalParameterNames() {
  const t_GlobalParametersLoad load = ReadGlobalParameterNamesFile(f_applicationFolder);
  // The names are taken over even when loading reports a problem; the message only tells the user
  // about it.
  f_listeGlobaleParameters = load.names;
  if (!load.ok) dialogs().showMessage(load.description);
}

void TVEDirudevController::SaveGlobalParameterNames() {
  const std::string failure = WriteGlobalParameterNames();
  if (!failure.empty()) dialogs().showMessage(failure);
}

// Returns an empty string on success and the error text on failure. It shows no dialog itself:
// SaveGlobalParameterNames displays the text, while MergeStudyParameters hands it to its caller.
std::string TVEDirudevController::WriteGlobalParameterNames() const {
  try {
    WriteGlobalParameterNamesFile(f_listeGlobaleParameters, f_applicationFolder);
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

void TVEDirudevController::FillParametersEditor() {
  Controls.ParameterRows = BuildParametersEditorRows(f_listeGlobaleParameters, f_VIZProject);
}

std::string TVEDirudevController::MergeStudyParameters(const t_VIZProject& p_study) {
  // The file is written only when the merge reports a change. An empty result therefore means
  // either that nothing had to be written or that writing succeeded.
  if (!MergeStudyParameterNames(f_listeGlobaleParameters, p_study)) return {};
  return WriteGlobalParameterNames();
}

void TVEDirudevController::ValueListEditorParametersValidate(int p_row, const std::string& p_value) {
  if (!f_interfaceConnected || p_row < 0 || p_row >= static_cast<int>(Controls.ParameterRows.size())) return;
  // The study is updated while the row still holds its former value; the row takes the new one
  // afterwards.
  ValidateParametersEditorEdit(f_VIZProject, Controls.ParameterRows, p_row, p_value);
  Controls.ParameterRows[static_cast<std::size_t>(p_row)].value = p_value;
}

void TVEDirudevController::SetGlobalParameterNames(std::vector<std::string> p_names) {
  // The new list is in place before it is saved, so if writing fails the user sees a message and
  // the names stay in use for this session.
  f_listeGlobaleParameters = std::move(p_names);
  SaveGlobalParameterNames();
  FillParametersEditor();
}

// ---------------------------------------------------------------------------
// Tool windows and the picture history

void TVEDirudevController::TBXItemManageVariablesClick() {
  if (OnShowManageVariables) OnShowManageVariables();
}

void TVEDirudevController::DeleteVariable(int p_index) {
  // Indexes after the deleted name move down by one, so a caller deleting several should go from
  // the highest to the lowest.
  if (p_index < 0 || p_index >= static_cast<int>(f_listeGlobaleNomsExport.size())) return;
  f_listeGlobaleNomsExport.erase(f_listeGlobaleNomsExport.begin() + p_index);
}

void TVEDirudevController::TBXItemFilterImageClick() {
  // Selects kind 1 before the toolbox is shown, so that it opens with a filter and its size
  // already set.
  ComboBoxFilterTypeChange(1);
  if (OnShowFiltersToolbox) OnShowFiltersToolbox();
}

void TVEDirudevController::ComboBoxFilterTypeChange(int p_kind) {
  Controls.FilterSize = SelectImageFilterKind(Controls.FilterToolbox, p_kind);
}

void TVEDirudevController::TBXItemTestFilterClick() {
  t_filterCommandResult result;
  try {
    result = RunImageFilter(f_Bitmap, f_LoadedBitmap, Controls.FilterToolbox, f_history);
  } catch (const std::invalid_argument&) {
    return;  // no kind chosen: nothing to filter
  }
  Controls.FilterSize = result.size;
  // An empty text leaves the time of the previous run on display.
  if (!result.timeText.empty()) Controls.FilterTimeText = result.timeText;
  RefreshDisplay(Autoscale());
}

void TVEDirudevController::PushHistory(const TBitmap32& p_bitmap, const std::string& p_action) {
  f_history.PushHistory(p_bitmap, p_action);
}

void TVEDirudevController::PushHistoryAfter(const TBitmap32& p_bitmap, int p_pos, const std::string& p_action) {
  f_history.PushHistoryAfter(p_bitmap, p_pos, p_action);
}

void TVEDirudevController::TruncateHistory(int p_pos) { f_history.TruncateHistory(p_pos); }

void TVEDirudevController::ClearHistory() { f_history.ClearHistory(); }

void TVEDirudevController::ShowHistoryState() {
  // Makes the history's current picture the working bitmap. With an empty history there is no
  // current picture, so the bitmap stays as it is.
  if (f_history.Count() == 0) return;
  f_Bitmap.assignShared(f_history.Current());
  RefreshDisplay(Autoscale());
}

void TVEDirudevController::TBXItemPrevClick() {
  // The history moves its own position first and ShowHistoryState then reads it. The picture is
  // replaced only if the step is reported as done; the other two navigation commands work the same
  // way.
  if (f_history.Previous()) ShowHistoryState();
}

void TVEDirudevController::TBXItemNextClick() {
  if (f_history.Next()) ShowHistoryState();
}

void TVEDirudevController::ListBoxActionsClick(int p_index) {
  if (f_history.Select(p_index)) ShowHistoryState();
}

// ---------------------------------------------------------------------------
// Setup commands

void TVEDirudevController::TBXColorItemClick() {
  const std::optional<std::uint32_t> color = dialogs().chooseColor({static_cast<std::uint32_t>(Controls.ToolsColor)});
  if (!color) return;
  // Only the low 24 bits are kept, so 0xFF336699 is stored as 0x336699.
  Controls.ToolsColor = static_cast<TColor>(*color & 0x00FFFFFFu);
  RefreshDisplay(false);
}

void TVEDirudevController::TBXItemLockPickingClick() {
  Controls.TBXItemLockPicking.checked = !Controls.TBXItemLockPicking.checked;
  // The picture follows the new state, so the flag has to be flipped first.
  Controls.TBXItemLockPicking.imageIndex = Controls.TBXItemLockPicking.checked ? 14 : 15;
}

void TVEDirudevController::TBXItemSetPointSizeClick() {
  const std::string text = dialogs().inputBox({"Point size", "Enter the size of the points",
                                               entierVersChaine(f_PointSize), std::pair{kPointSizeMin, kPointSizeMax}});
  int size = 0;
  // Outside its range a size would draw nothing, or take seconds to draw.
  if (!readWholeNumber(text, size) || size < kPointSizeMin || size > kPointSizeMax) return;
  f_PointSize = size;
  RefreshDisplay(false);
}

// ---------------------------------------------------------------------------
// Other commands

std::string TVEDirudevController::WebAddressToOpen() const {
  // An address that already names its scheme (https:// too) is opened as it is.
  if (f_WebAddress.find("://") != std::string::npos) return f_WebAddress;
  // An address without a scheme gets a default one, so that what is passed on is a full web
  // address.
  return "http://" + f_WebAddress;
}

void TVEDirudevController::TBXItemWebClick() { ShellOpenAddressOrSayWhere(WebAddressToOpen(), "The web page"); }

fs::path TVEDirudevController::HelpFileName() {
  std::error_code ec;
  // On Linux this link leads to the running program. The help is a PDF beside it with the same
  // base name: /opt/app/picker gives /opt/app/picker.pdf. If the link cannot be read the path is
  // empty, and TBXItemHelpClick then does nothing.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  exe.replace_extension(".pdf");
  return exe;
}

void TVEDirudevController::TBXItemHelpClick() {
  const fs::path help = HelpFileName();
  if (!help.empty()) ShellOpenFileOrSayWhere(help, "The help");
}

void TVEDirudevController::TBXItemAboutClick() {
  if (OnShowAboutAsked) OnShowAboutAsked();
}

void TVEDirudevController::TBXItemNewVersionAvailableClick() {
  if (OnNewVersionClick) OnNewVersionClick();
}

void TVEDirudevController::TBXItemExportHtmlClick() {
  if (OnExportHtml) OnExportHtml();
}

void TVEDirudevController::TBXItemExcelOneSailClick() {
  if (OnExportExcel) OnExportExcel();
}

// Compares each pair of profiles once. With no profile, or just one, there is no pair and the
// answer is true.
bool TVEDirudevController::ProfileHeightsDistinct() const {
  const t_outilMesureList& profiles = f_VIZProject.f_liste_profil;
  const auto height = [&](int i) {
    const float h = profiles.GetOutil(i)->f_hauteur;
    // Negative heights all count as the single value -0.5. Heights 0, 0.5 and -0.5 are distinct,
    // but two negative ones clash.
    return h >= 0.0f ? h : -0.5f;
  };
  for (int i = 0; i < profiles.Count(); ++i) {
    for (int j = i + 1; j < profiles.Count(); ++j) {
      // Heights closer than 0.001% count as equal, which a plain comparison of floats could miss.
      if (std::fabs(height(i) - height(j)) < 1e-5f) return false;
    }
  }
  return true;
}

bool TVEDirudevController::HasTwistReference() const {
  return f_VIZProject.f_liste_profil.GetOutil(f_VIZProject.f_indexProfileTwistRef) != nullptr;
}

// Checks the profiles before asking for the update. If a condition fails, the handler is not
// called and the message names exactly what is lacking: the heights, the twist reference or both.
void TVEDirudevController::AskMouldUpdate(int p_mode) {
  const bool distinct = ProfileHeightsDistinct();
  const bool twistOk = !Controls.Popup.TwistRef.checked || HasTwistReference();
  if (distinct && twistOk) {
    // The mode is stored before the call because the handler receives no arguments and can only
    // find it in this field.
    f_ModeSortie = p_mode;
    if (OnUpdateMoule) OnUpdateMoule();
  } else if (!distinct && twistOk) {
    dialogs().showMessage("Error : You need to assign different height values for each profile.");
  } else if (distinct) {
    dialogs().showMessage("Error : You need to set the reference twist for one profile.");
  } else {
    dialogs().showMessage(
        "Error : You need to assign different height values for each profile and to set the reference twist for one "
        "profile.");
  }
}

void TVEDirudevController::TBXItemModifyMouldClick() { AskMouldUpdate(0); }

void TVEDirudevController::TBXItemModifyMouldCopyClick() { AskMouldUpdate(1); }
