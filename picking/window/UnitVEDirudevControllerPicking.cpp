// The picking state machine, the mouse and the keys of the picking window's
// controller.

#include "picking/window/UnitVEDirudevController.h"

#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "picking/window/UnitVEDirudevControllerInternal.h"
#include "settings/config/UnitZovuzareDediroru.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace vedirudev_detail;

namespace {

// The nearest-profile search starts from this distance and accepts only smaller ones, so a profile
// whose polyline leaves it unchanged is never chosen.
constexpr float kNoProfileDistance = 1e10f;

// Ctrl-drag scales a layer by 1 + dy / 200 per mouse move. One long move
// would make that 0 or negative, a scale no drag brings back: a move at most
// halves the scale, and the scale stays within a range where the layer can
// still be seen and drawn.
constexpr float kLayerScaleMin = 1e-3f;
constexpr float kLayerScaleMax = 1e3f;

float draggedLayerScale(float p_scale, float p_dy) {
  const float scaled = p_scale * std::max(1.0f + p_dy / 200.0f, 0.5f);
  // std::clamp lets NaN through, as its comparisons with it are false, so a NaN is replaced by the
  // neutral scale here.
  if (std::isnan(scaled)) return 1.0f;
  return std::clamp(scaled, kLayerScaleMin, kLayerScaleMax);
}

}  // namespace

// ---------------------------------------------------------------------------
// Steps and modes

void TVEDirudevController::SetPickStep(int p_step) {
  // Each call with step 1 in mode 0 appends a profile and selects it, even when the step was 1
  // already. Call it to start a new profile, not to refresh the state.
  f_PickStep = p_step;
  if (f_PickMode == 0 && p_step == 1) {
    AddNewProfile();
    UpdatePropertyPanels();
  }
  Controls.PanelNewProfileToolsVisible = p_step > 0;
}

void TVEDirudevController::SetPickMode(int p_mode) {
  // An unchanged mode keeps the step and the points collected so far. Callers that want picking to
  // end must therefore also call SetPickStep(0).
  if (p_mode == f_PickMode) return;
  f_PickMode = p_mode;
  f_PickStep = 0;
  Controls.PanelNewProfileToolsVisible = false;
  f_listePointsPourPositionnementBitmap.vider();
}

// The tag is the step to start, and unchecking goes back to step 0. The mode has to be set first,
// because changing it resets the step.
void TVEDirudevController::TBXItemPickPointClick(int p_tag, bool p_checked) {
  if (!f_interfaceConnected) return;
  SetPickMode(0);
  SetPickStep(p_checked ? p_tag : 0);
  UpdatePickStatus();
}

void TVEDirudevController::TBXItemAddOutilMesureClick() {
  TBXItemPickPointClick(0, false);
  AddMeasuringTool();
}

void TVEDirudevController::AddNewProfile() {
  auto profile = std::make_unique<t_outilMesure>();
  profile->f_typeOutil = 1;
  // The new profile becomes the selected one, so that the next clicks, which go through
  // GetSelectedPoly, fill it.
  f_indiceSelectedProfile = f_VIZProject.f_liste_profil.ajouter(std::move(profile));
}

// The tool is sized from the diagonal L of the editor's range, so that it fits the view at any
// zoom. For corners (0,0) and (400,300), L is 500: the reference line runs from x 75 to 325 at y
// 150, the measuring line from y 87.5 to 212.5 at x 200.
void TVEDirudevController::AddMeasuringTool() {
  const t_vect2 a = f_editor.minXminY();
  const t_vect2 b = f_editor.maxXmaxY();
  const t_vect2 C = milieu2d(a, b);
  const float L = distance2d(a, b);
  auto tool = std::make_unique<t_outilMesure>();
  tool->f_typeOutil = 0;
  tool->f_PolyRef.Ajouter(creerVect2(C.x - L / 4.0f, C.y));
  tool->f_PolyRef.Ajouter(creerVect2(C.x + L / 4.0f, C.y));
  tool->f_PolyMesure.Ajouter(creerVect2(C.x, C.y - L / 8.0f));
  tool->f_PolyMesure.Ajouter(creerVect2(C.x, C.y + L / 8.0f));
  f_VIZProject.f_liste_outils.ajouter(std::move(tool));
  RefreshDisplay(false);
}

t_stripeOrder TVEDirudevController::StripeOrder() const {
  return Controls.TBXItemWhiteAboveBlackUnder.checked ? t_stripeOrder::WhiteAboveBlackUnder
                                                      : t_stripeOrder::BlackAboveWhiteUnder;
}

// Updates the spline and its polyline from the picked points of the selected profile. The work is
// done by the free function of the same name, which needs the leading :: because this member hides
// it.
void TVEDirudevController::FitSelectedProfile(bool p_findStripe) {
  t_outilMesure* profile = f_VIZProject.f_liste_profil.GetOutil(f_indiceSelectedProfile);
  if (profile == nullptr) return;
  // Tracking from points at one place follows no stripe, yet its line
  // would measure as a profile: such points stay as picked, and the
  // results say why they are not measured.
  const bool track = p_findStripe && !ProfilePointsAtOnePlace(profile->f_poly);
  ::FitSelectedProfile(f_Bitmap, StripeOrder(), track, profile->f_poly, profile->f_spline, profile->f_polySpline);
}

// Step 4 lasts only for the tracking and the redraw; the step is 0 again when the click has been
// handled.
void TVEDirudevController::TBXItemFindStripeClick() {
  SetPickMode(0);
  SetPickStep(4);
  FitSelectedProfile(true);
  RefreshDisplay(Autoscale());
  SetPickStep(0);
  UpdatePickStatus();
}

// The two items form an exclusive pair. StripeOrder and the icon read only the white-above item,
// so both flags must be changed together to keep the menu in agreement with them.
void TVEDirudevController::TBXItemWhiteAboveBlackUnderClick() {
  Controls.TBXItemWhiteAboveBlackUnder.checked = true;
  Controls.TBXItemBlackAboveWhiteUnder.checked = false;
  UpdateStripeOrderIcon();
}

void TVEDirudevController::TBXItemBlackAboveWhiteUnderClick() {
  Controls.TBXItemWhiteAboveBlackUnder.checked = false;
  Controls.TBXItemBlackAboveWhiteUnder.checked = true;
  UpdateStripeOrderIcon();
}

void TVEDirudevController::UpdateStripeOrderIcon() {
  Controls.TBXSubmenuStripesOrder.imageIndex = Controls.TBXItemWhiteAboveBlackUnder.checked ? 18 : 17;
}

// ---------------------------------------------------------------------------
// Profiles and selections

int TVEDirudevController::FindNearestProfile(const t_vect2& p_point, int& p_segment, bool p_useSpline,
                                             float p_maxDist) const {
  // A result of -1, with p_segment also -1, means that no profile qualified.
  int best = -1;
  float bestDist = kNoProfileDistance;
  p_segment = -1;
  const t_outilMesureList& profiles = f_VIZProject.f_liste_profil;
  for (int i = 0; i < profiles.Count(); ++i) {
    const t_outilMesure& profile = *profiles.GetOutil(i);
    // The spline's polyline is used only from two picked points up; below that the picked points
    // themselves are measured.
    const t_polygone_2d& poly = (p_useSpline && profile.f_poly.Count() > 1) ? profile.f_polySpline : profile.f_poly;
    float dist = kNoProfileDistance;
    const int segment = poly.trouveIndiceDepSegmentPlusProche(p_point, dist);
    // A negative p_maxDist lifts the limit. The strict comparison lets the earlier profile win
    // when two are equally near.
    if (dist < bestDist && (p_maxDist < 0.0f || dist < p_maxDist)) {
      best = i;
      bestDist = dist;
      p_segment = segment;
    }
  }
  return best;
}

void TVEDirudevController::InsertPointInNearestProfile(const t_vect2& p_point) {
  int segment = -1;
  // The search runs on the picked points, not on the spline, because the segment number is used as
  // an index into f_poly.
  const int index = FindNearestProfile(p_point, segment, false, -1.0f);
  t_outilMesure* profile = f_VIZProject.f_liste_profil.GetOutil(index);
  if (profile == nullptr || segment < 0) return;
  // A click nearest to segment 1, between points 1 and 2, becomes point 2 and moves the later ones
  // up by one.
  profile->f_poly.inserer(p_point, segment + 1);
}

// The selected profile and the permanent selection are remembered by list index. After a removal
// these could name a neighbour or lie past the end, so both are dropped before the redraw.
void TVEDirudevController::AfterRemoval() {
  f_indiceSelectedProfile = -1;
  SetPickMode(0);
  SetPickStep(0);
  UpdatePickStatus();
  ClearPermanentSelection();
  RefreshDisplay(false);
}

// Removes one thing per call. A selected profile takes precedence; only without one does the layer
// or tool of the permanent selection go.
void TVEDirudevController::DeleteSelected() {
  if (f_VIZProject.f_liste_profil.GetOutil(f_indiceSelectedProfile) != nullptr) {
    f_VIZProject.f_liste_profil.supprimer(f_indiceSelectedProfile);
    AfterRemoval();
    return;
  }
  const int kind = f_selectionPermanente.GraphicElement.Tag1;
  const int index = f_selectionPermanente.GraphicElement.Tag2;
  if (kind == kElementLayer && f_VIZProject.f_LayerBitmapList.GetLayer(index) != nullptr) {
    f_VIZProject.f_LayerBitmapList.supprimer(index);
    AfterRemoval();
  } else if ((kind == kElementToolReference || kind == kElementToolMeasure) &&
             f_VIZProject.f_liste_outils.GetOutil(index) != nullptr) {
    f_VIZProject.f_liste_outils.supprimer(index);
    AfterRemoval();
  }
}

void TVEDirudevController::ClearSelection() { f_selection = t_selectionGraphicEditor{}; }

void TVEDirudevController::ClearPermanentSelection() { f_selectionPermanente = t_selectionGraphicEditor{}; }

// Null without a selected profile. The pointer leads into the profile itself, so it must not be
// kept beyond the profile's removal.
t_polygone_2d* TVEDirudevController::GetSelectedPoly() {
  t_outilMesure* profile = f_VIZProject.f_liste_profil.GetOutil(f_indiceSelectedProfile);
  return profile != nullptr ? &profile->f_poly : nullptr;
}

T_Spolaire* TVEDirudevController::GetSelectedSpline() {
  t_outilMesure* profile = f_VIZProject.f_liste_profil.GetOutil(f_indiceSelectedProfile);
  return profile != nullptr ? &profile->f_spline : nullptr;
}

t_polygone_2d* TVEDirudevController::GetSelectedPolySpline() {
  t_outilMesure* profile = f_VIZProject.f_liste_profil.GetOutil(f_indiceSelectedProfile);
  return profile != nullptr ? &profile->f_polySpline : nullptr;
}

// The study's own polyline that an element shows, found from its kind and
// index rather than from the element, whose record dies at the next redraw.
t_polygone_2d* TVEDirudevController::DraggedPolyline(const t_GraphicElement& p_element) {
  if (p_element.Tag2 < 0) return nullptr;
  // The same index can exist in both lists; the element's kind decides below which of the two
  // results counts.
  t_outilMesure* profile = f_VIZProject.f_liste_profil.GetOutil(p_element.Tag2);
  t_outilMesure* tool = f_VIZProject.f_liste_outils.GetOutil(p_element.Tag2);
  switch (p_element.Tag1) {
    case kElementProfileSpline: return profile != nullptr ? &profile->f_polySpline : nullptr;
    case kElementProfilePoints: return profile != nullptr ? &profile->f_poly : nullptr;
    case kElementToolReference: return tool != nullptr ? &tool->f_PolyRef : nullptr;
    case kElementToolMeasure: return tool != nullptr ? &tool->f_PolyMesure : nullptr;
    default: return nullptr;
  }
}

// ---------------------------------------------------------------------------
// Mouse

void TVEDirudevController::GraphicEditor32PictureMouseDown(const t_mouseEvent& p_event) {
  f_oldX = p_event.X;
  f_oldY = p_event.Y;
  f_oldMouseDownX = p_event.X;
  f_oldMouseDownY = p_event.Y;
  f_MouseAtAlmostSamePlace = true;
  f_selection = f_editor.PointEn(p_event.X, p_event.Y, f_PointSize + 1, true, true);
  // The list's record does not outlive the next redraw.
  f_selection.ptrGraphicElement = nullptr;
  // Outside mode 0 the permanent selection stays, so that the layer chosen earlier is still the
  // target while the points for its positioning are clicked.
  if (f_PickMode == 0) f_selectionPermanente = f_selection;
  const bool pointHit = f_selection.idElement >= 0 && f_selection.idPoint >= 0;
  const bool layerHit = f_selection.idElement >= 0 && f_selection.GraphicElement.Tag1 == kElementLayer;
  if (pointHit || layerHit) {
    // The current frame is set as the fixed range, so that the redraws during a drag do not refit
    // the view to the moving element. The former setting is kept for the release of the button.
    f_oldFixedRanges = f_editor.FixedRanges();
    const t_cadrage& frame = f_editor.Cadrage();
    f_editor.SetminXminY(creerVect2(frame.CadreMinX, frame.CadreMinY));
    f_editor.SetmaxXmaxY(creerVect2(frame.CadreMaxX, frame.CadreMaxY));
    f_editor.SetFixedRanges(true);
    f_viewFrozen = true;
  }
  UpdatePropertyPanels();
}

void TVEDirudevController::GraphicEditor32PictureMouseMove(const t_mouseEvent& p_event) {
  if (f_interfaceConnected) {
    const t_vect2 P = f_editor.CanvasToReel(creerVect2(static_cast<float>(p_event.X), static_cast<float>(p_event.Y)));
    Controls.StatusText = "X:" + formaterReelFixe(P.x, 1, 3) + "  Y:" + formaterReelFixe(P.y, 1, 3) +
                          "    Right-clic on the profiles, tools or bitmaps for more options...";
    if (p_event.rightHeld) {
      // Panning uses the pixels moved since the last event, which is why the old position is
      // updated only at the end of this method.
      f_editor.DeplacerVue(f_oldX - p_event.X, f_oldY - p_event.Y);
    } else if (f_PickMode == 0 && p_event.leftHeld && f_selection.idElement >= 0) {
      const t_GraphicElement& hit = f_selection.GraphicElement;
      t_polygone_2d* poly = f_selection.idPoint >= 0 ? DraggedPolyline(hit) : nullptr;
      t_LayerBitmap* layer = hit.Tag1 == kElementLayer ? f_VIZProject.f_LayerBitmapList.GetLayer(hit.Tag2) : nullptr;
      // The polyline is looked up again at each move and the point index checked against its
      // present length, as the selection holds only numbers.
      if (poly != nullptr && f_selection.idPoint < poly->Count()) {
        poly->SET_element(f_selection.idPoint, P);
        RefreshDisplay(false);
      } else if (layer != nullptr && layer->f_Bitmap32 && !layer->f_Fixed) {
        const float dy = static_cast<float>(p_event.Y - f_oldY);
        if (p_event.shift) {
          // The angle is in degrees: 10 pixels down add 2.
          layer->f_angle += dy / 5.0f;
        } else if (p_event.ctrl) {
          layer->f_scale = draggedLayerScale(layer->f_scale, dy);
        } else {
          const t_vect2 last =
              f_editor.CanvasToReel(creerVect2(static_cast<float>(f_oldX), static_cast<float>(f_oldY)));
          // The operands go from old place to new, the same order as in ApplyLayer4PointPosition.
          // Swapping them in one place only would make the layer run against the mouse.
          layer->f_translation = somme2d(layer->f_translation, difference2d(last, P));
        }
        RefreshDisplay(false);
      } else {
        // Nothing here can be dragged, for instance a fixed layer, so the rest of this press is
        // not tried again.
        ClearSelection();
      }
    } else if (!p_event.leftHeld) {
      ClearSelection();
    }
  }
  f_oldX = p_event.X;
  f_oldY = p_event.Y;
  // Once the mouse has gone more than 2 pixels away on either axis, the press counts as a drag,
  // even if it comes back to where it began.
  if (std::abs(p_event.X - f_oldMouseDownX) > 2 || std::abs(p_event.Y - f_oldMouseDownY) > 2) {
    f_MouseAtAlmostSamePlace = false;
  }
}

void TVEDirudevController::GraphicEditor32PictureMouseUp(const t_mouseEvent& p_event) {
  // The view was frozen for a drag of a point or of a layer: give it back.
  if (f_viewFrozen) {
    f_viewFrozen = false;
    f_editor.SetFixedRanges(f_oldFixedRanges);
    f_editor.Retracer();
  }
  // The hit is copied before it is cleared, because ReleaseInPicking needs it to remove a point
  // with Ctrl.
  const t_selectionGraphicEditor pressHit = f_selection;
  ClearSelection();
  const t_vect2 P = f_editor.CanvasToReel(creerVect2(static_cast<float>(p_event.X), static_cast<float>(p_event.Y)));
  if (p_event.button == t_mouseButton::Left || p_event.button == t_mouseButton::Middle) {
    if (f_PickMode == 0) {
      ReleaseInPicking(p_event, P, pressHit);
    } else if (f_PickMode == 1) {
      // The order of the clicks matters: ApplyLayer4PointPosition reads the points by their index.
      f_listePointsPourPositionnementBitmap.Ajouter(P);
      UpdatePickStatus();
    }
    RefreshDisplay(Autoscale());
  } else if (p_event.button == t_mouseButton::Right && f_PickMode == 0 && f_MouseAtAlmostSamePlace) {
    // A right drag pans, so only a right click almost in place opens the menu. It selects the
    // profile within 5 canvas pixels, or none, and DeleteSelected then turns to the layer or tool
    // under the mouse.
    int segment = -1;
    f_indiceSelectedProfile = FindNearestProfile(P, segment, true, f_editor.DistCanvasToReel(5.0f));
    ShowPopupMenu();
  }
  f_oldX = p_event.X;
  f_oldY = p_event.Y;
}

// While the selected profile has fewer than three points, step n sets point n - 1, replacing it if
// it exists and appending it otherwise. The step is not advanced here, so a second click at step 1
// moves the first point.
void TVEDirudevController::ReleaseInPicking(const t_mouseEvent& p_event, const t_vect2& p_point,
                                            const t_selectionGraphicEditor& p_pressHit) {
  t_polygone_2d* S = GetSelectedPoly();
  if (f_PickStep >= 1 && f_PickStep <= 3 && S != nullptr && S->Count() < 3) {
    const int k = f_PickStep - 1;
    if (k < S->Count()) {
      S->SET_element(k, p_point);
    } else {
      S->Ajouter(p_point);
    }
    // One point gives no line to fit; with two or three the spline follows the points without
    // stripe tracking.
    if (S->Count() == 2 || S->Count() == 3) FitSelectedProfile(false);
    return;
  }
  // Inserting and removing points wait until an unfinished profile has its three points; at step 0
  // they are open at once.
  if (f_PickStep != 0 && (S == nullptr || S->Count() <= 2)) return;
  if (p_event.shift) {
    InsertPointInNearestProfile(p_point);
    f_editor.Retracer();
  } else if (p_event.ctrl && p_pressHit.idElement >= 0 && p_pressHit.GraphicElement.Tag1 == kElementProfilePoints) {
    t_outilMesure* profile = f_VIZProject.f_liste_profil.GetOutil(p_pressHit.GraphicElement.Tag2);
    if (profile != nullptr && p_pressHit.idPoint >= 0 && p_pressHit.idPoint < profile->f_poly.Count()) {
      profile->f_poly.supprimer_element(p_pressHit.idPoint);
    }
  }
}

bool TVEDirudevController::FormMouseWheel(int p_X, int p_Y, bool p_wheelDown) {
  if (p_X < 0 || p_X > f_editor.Width() || p_Y < 0 || p_Y > f_editor.Height()) return false;
  const bool invert = f_app.ConfigTrov2004().f_config.Misc.InvertMouseWheelZoom;
  // Wheel down zooms in and wheel up zooms out, unless the setting swaps them.
  if (p_wheelDown != invert) {
    f_editor.ZoomIn(p_X, p_Y, true);
  } else {
    f_editor.ZoomOut(p_X, p_Y, true);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Keys

bool TVEDirudevController::FormKeyDown(t_pickingKey p_key) {
  switch (p_key) {
    case t_pickingKey::Space:
      // Space cycles through steps 0 to 4 and back to 0; passing step 1 adds a new profile.
      if (f_PickMode == 0) SetPickStep(f_PickStep >= 4 ? 0 : f_PickStep + 1);
      UpdatePickStatus();
      return true;
    case t_pickingKey::Escape:
      SetPickMode(0);
      // Needed besides the mode change, which does nothing when mode 0 is already set.
      SetPickStep(0);
      UpdatePickStatus();
      return true;
    case t_pickingKey::N:
      return true;
    case t_pickingKey::Delete:
      DeleteSelected();
      return true;
    case t_pickingKey::Other:
      break;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Four-point positioning of a layer

void TVEDirudevController::ApplyLayer4PointPosition() {
  // Points 0 and 1 lie on the layer, points 2 and 3 are where they should land. Scale, angle and
  // translation are worked out from these two pairs.
  const t_liste_vect2& points = f_listePointsPourPositionnementBitmap;
  const int index = f_selectionPermanente.GraphicElement.Tag2;
  t_LayerBitmap* layer = f_selectionPermanente.GraphicElement.Tag1 == kElementLayer
                             ? f_VIZProject.f_LayerBitmapList.GetLayer(index)
                             : nullptr;
  if (layer != nullptr && layer->f_Bitmap32 && points.Count() >= 4) {
    const t_GraphicElement element = LayerElement(index);
    // The layer points are taken into the bitmap's own coordinates, so the results replace the old
    // placement instead of adding to it.
    const t_vect2 A1 = f_editor.PointDansBitmapElement(element, points.GET_element(0));
    const t_vect2 A2 = f_editor.PointDansBitmapElement(element, points.GET_element(1));
    const t_vect2 B1 = points.GET_element(2);
    const t_vect2 B2 = points.GET_element(3);
    const float la = distance2d(A1, A2);
    const float lb = distance2d(B1, B2);
    // Two equal points in a pair give no direction and no usable scale; the layer then stays as it
    // is, though the mode still ends.
    if (la > 0.0f && lb > 0.0f) {
      const float s = lb / la;
      const t_vect2 a = multScalaire2d(difference2d(A1, A2), s);
      const t_vect2 b = difference2d(B1, B2);
      // Signed angle from a to b, from their cross and dot products: a = (1,0) and b = (0,1) give
      // a quarter turn, stored below as -90 degrees.
      const float r = std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
      // The turn is about the middle of the scaled picture: 200 x 100 pixels at scale 2 give the
      // centre (200,100).
      const t_vect2 C = creerVect2(static_cast<float>(layer->f_Bitmap32->width()) * s / 2.0f,
                                   static_cast<float>(layer->f_Bitmap32->height()) * s / 2.0f);
      const t_vect2 R1 = rotation2dAutourPoint(C, multScalaire2d(A1, s), r);
      layer->f_angle = -r / std::numbers::pi_v<float> * 180.0f;
      layer->f_scale = s;
      // R1 is the first point after scaling and turning, so the translation only has to bring it
      // onto B1. The second point follows, as length and direction already agree.
      layer->f_translation = difference2d(R1, B1);
    }
  }
  // Must come after the calculation: leaving the positioning mode empties the list that points
  // refers to.
  SetPickMode(0);
  RefreshDisplay(false);
}
