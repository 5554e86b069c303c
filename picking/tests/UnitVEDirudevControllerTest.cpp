/*
 * Drives a TVEDirudevController the way its window would, with mouse events, keys and menu
 * commands, and checks the study, the Controls state and the written files that result.
 * ControllerTest joins a fixed-size editor, the application settings and the controller to a test
 * environment that supplies the folder dir and the dialog script. Answers are queued in script
 * before the command that asks for them and are used in that order, so a test breaks if a command
 * asks more, fewer or other questions. Points are given in picture coordinates with y upwards and
 * turned into canvas pixels before they reach the controller. Several tests destroy the controller
 * or build a second one on the same settings, to show what lasts beyond one window.
 */
#include "picking/window/UnitVEDirudevController.h"

#include "geometry/text/TextTools.h"
#include "picking/tests/UnitVEDirudevTestSupport.h"
#include "platform/drawing/PictureFile.h"
#include "platform/files/Registry.h"
#include "settings/system/SystemTools.h"
#include "settings/config/UnitZovuzareDediroru.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>

namespace fs = std::filesystem;
using vedirudev_test::stripePicture;

namespace {

// The controller is built from the editor and the settings, so they are declared before it:
// members are built in this order and destroyed in reverse, which ends the controller first.
// Moving c above them would hand it objects not yet built.
struct ControllerTest : vedirudev_test::WithPickingEnvironment {
  std::unique_ptr<TGraphicEditor32> editor = editeurMesureFixe(800, 600);
  t_ZovuzareDediroru app;
  std::unique_ptr<TVEDirudevController> c = std::make_unique<TVEDirudevController>(*editor, app);

  // The bytes are BMP whatever extension the name carries. The path is returned because many tests
  // compare it with ImageFileName or look for the study beside it.
  fs::path writePicture(const std::string& p_name, const TBitmap32& p_picture = stripePicture()) {
    const fs::path file = dir / p_name;
    saveBmp(p_picture, file);
    return file;
  }

  fs::path openPicture(const std::string& p_name = "sail.bmp") {
    const fs::path file = writePicture(p_name);
    c->LoadImage(file, true);
    return file;
  }

  // The mouse works in whole pixels, so the world point is rounded to the nearest one. A picked
  // point therefore comes back slightly off what was asked, which is why the tests compare picked
  // coordinates with a tolerance of 1.
  t_mouseEvent at(const t_vect2& p_world, t_mouseButton p_button = t_mouseButton::Left) {
    const t_vect2 p = editor->ReelToCanvas(p_world);
    t_mouseEvent e;
    e.X = static_cast<int>(std::nearbyint(p.x));
    e.Y = static_cast<int>(std::nearbyint(p.y));
    e.button = p_button;
    return e;
  }

  // Press and release fall on the same pixel with no move between them, so this is a plain click
  // and not a drag. The two modifier flags are set on both events.
  void click(const t_vect2& p_world, bool p_shift = false, bool p_ctrl = false) {
    t_mouseEvent e = at(p_world);
    e.shift = p_shift;
    e.ctrl = p_ctrl;
    c->GraphicEditor32PictureMouseDown(e);
    c->GraphicEditor32PictureMouseUp(e);
  }

  // "New profile", then a click at each point with the pick items in turn.
  void pickProfile(const t_vect2& a, const t_vect2& b, const t_vect2& d) {
    // Step 1 is what creates the profile; steps 2 and 3 go on with the same one. The controller is
    // left at step 3 afterwards, so tests that next want to select or drag first press Escape to
    // leave the pick steps.
    c->TBXItemPickPointClick(1, true);
    click(a);
    c->TBXItemPickPointClick(2, true);
    click(b);
    c->TBXItemPickPointClick(3, true);
    click(d);
  }

  // Gives a reference into the live study: it follows later edits, needs an index that exists, and
  // must not be kept beyond the deletion of the profile or the loading of another study.
  const t_outilMesure& profile(int i) const { return *c->Study().f_liste_profil.GetOutil(i); }

  // The value text of the result row `name` under the title row `title`.
  std::string resultValue(const std::string& title, const std::string& name) const {
    // The rows are one flat list in which a title row opens the group of the rows after it. The
    // flag is set anew at each title, so a "Length" under another tool is not taken for the one
    // asked. "(none)" tells an absent row from a row with an empty value.
    bool under = false;
    for (const t_resultRow& row : c->Controls.ResultsRows) {
      if (row.title) under = row.caption == title;
      else if (under && row.caption == name) return row.value;
    }
    return "(none)";
  }
};

// SaveStudyFile gets only the path and the lines, so the extension in p_file is all that can tell
// a ".viz" study from a ".qxvk" one.
void saveStudy(const t_VIZProject& p_study, const fs::path& p_file) {
  std::vector<std::string> lines;
  p_study.SaveStudyToStringList(lines, 0);
  SaveStudyFile(p_file, lines);
}

// Builds arched profiles of three points, each 30 higher than the one before: profile 0 runs (50,
// 100), (200, 130), (350, 100) and profile 1 runs (50, 130), (200, 160), (350, 130). The tests use
// the count to recognise which study was loaded. The tools are updated once, after the last
// profile is in.
t_VIZProject studyWithProfiles(int p_count) {
  t_VIZProject study;
  for (int i = 0; i < p_count; ++i) {
    auto profile = std::make_unique<t_outilMesure>();
    profile->f_typeOutil = 1;
    const float y = 100.0f + 30.0f * static_cast<float>(i);
    for (const t_vect2& p : {creerVect2(50, y), creerVect2(200, y + 30), creerVect2(350, y)}) profile->f_poly.Ajouter(p);
    study.f_liste_profil.ajouter(std::move(profile));
  }
  study.UpdateAllTools();
  return study;
}

TEST_F(ControllerTest, OpeningAPictureReadsTheEncipheredStudyFirstThenThePlainOne) {
  const fs::path picture = writePicture("sail.bmp");
  saveStudy(studyWithProfiles(1), dir / "sail.viz");
  // The two studies differ in their number of profiles, so a count of 2 after loading proves that
  // this one was read although "sail.viz" lies beside it. Once this file is removed, the count of
  // 1 shows the fallback.
  saveStudy(studyWithProfiles(2), dir / "sail.qxvk");

  c->LoadImage(picture, true);
  EXPECT_EQ(c->Study().f_liste_profil.Count(), 2);
  // The saved copy is taken over together with the study. Closing compares the two, so a
  // difference here would make the window ask to save a study nobody has changed.
  EXPECT_TRUE(c->Study().IsSimilar(c->SavedStudy()));
  EXPECT_EQ(c->Controls.Caption, "QX Picking / " + picture.string());
  ASSERT_EQ(c->History().Count(), 1);
  EXPECT_EQ(c->History().Actions()[0], "Load image: " + picture.string());
  EXPECT_EQ(c->History().PositionText(), " 1 / 1");
  EXPECT_TRUE(c->Controls.PanelToolsVisible);
  EXPECT_TRUE(c->Controls.PanelResultsVisible);
  // Autoscale frames the picture, at least 300 by 300; the outline spans it.
  EXPECT_EQ(editor->maxXmaxY().x, 400.0f);
  EXPECT_EQ(editor->maxXmaxY().y, 300.0f);
  // Element 0 is the outline, and its point 2 is the corner opposite the origin: (400, 300) for
  // this picture.
  const t_GraphicElement outline = editor->ListeElements().GET_element(0);
  ASSERT_NE(outline.ListePoints, nullptr);
  EXPECT_EQ(outline.ListePoints->GET_element(2).x, 400.0f);
  EXPECT_EQ(outline.ListePoints->GET_element(2).y, 300.0f);
  EXPECT_EQ(outline.Tag1, kElementOther);

  fs::remove(dir / "sail.qxvk");
  c->LoadImage(picture, true);
  EXPECT_EQ(c->Study().f_liste_profil.Count(), 1);
  EXPECT_EQ(script.calls().size(), 0u);  // a study was there each time: nothing asked
}

TEST_F(ControllerTest, APictureWithoutStudyAsksBeforeDroppingTheTools) {
  openPicture();
  c->TBXItemAddOutilMesureClick();
  // The text is put straight into the box, not through MemoCommentsChange, so the study does not
  // hold it. The load that follows leaves the box empty even though the tool is kept.
  c->Controls.Comments = {"windy"};
  const fs::path other = writePicture("other.bmp");

  // No keeps the tools while the load goes on. Yes, further down, drops them, and Cancel is a
  // third answer with its own test, which stops the load altogether.
  script.answerMessage(ModalResult::No);
  c->LoadImage(other, true);
  EXPECT_EQ(askedTexts(), std::vector<std::string>{"Delete all the current profiles/tools?"});
  EXPECT_EQ(c->Study().f_liste_outils.Count(), 1);
  EXPECT_TRUE(c->Controls.Comments.empty());

  script.answerMessage(ModalResult::Yes);
  c->LoadImage(other, true);
  EXPECT_TRUE(c->Study().IsEmpty());
  EXPECT_EQ(c->ImageFileName(), other);
  EXPECT_FALSE(c->Controls.PanelResultsVisible);

  // A missing picture is ignored; an unreadable one changes nothing.
  c->LoadImage(dir / "missing.bmp", true);
  EXPECT_EQ(c->ImageFileName(), other);
  std::ofstream(dir / "broken.bmp") << "not a picture";
  // LoadImage lets the failure out as an exception and leaves the former picture in place. Turning
  // such a failure into a message is left to callers such as WMDropFiles.
  EXPECT_THROW(c->LoadImage(dir / "broken.bmp", true), std::runtime_error);
  EXPECT_EQ(c->ImageFileName(), other);
}

TEST_F(ControllerTest, APortraitJpegIsTurnedByItsOrientationOnlyUntilItsStudyKnowsIt) {
  const fs::path photo = dir / "portrait.jpg";
  // The pixels are stored 40 wide and 24 high. Tag 6 asks for a quarter turn, so the shown picture
  // is 24 wide and 40 high.
  vedirudev_test::writeJpeg(TBitmap32(40, 24, Color32(200, 200, 200)), photo, 6);
  c->LoadImage(photo, true);
  EXPECT_EQ(c->ShownBitmap().width(), 24);
  EXPECT_EQ(c->ShownBitmap().height(), 40);
  EXPECT_EQ(c->Study().f_BackgroundImageOrientation, 6);
  // The orientation found at loading goes into the saved copy too. Otherwise opening a turned
  // photograph would already count as a change, and closing it would ask to save.
  EXPECT_EQ(c->SavedStudy().f_BackgroundImageOrientation, 6);

  // A study that says the picture is upright wins over the EXIF tag.
  t_VIZProject upright;
  upright.f_BackgroundImageOrientation = 1;
  saveStudy(upright, dir / "portrait.viz");
  c->LoadImage(photo, true);
  EXPECT_EQ(c->ShownBitmap().width(), 40);
  EXPECT_EQ(c->Study().f_BackgroundImageOrientation, 1);

  // Without EXIF data a JPEG is upright (1); a BMP keeps -1.
  fs::remove(dir / "portrait.viz");
  vedirudev_test::writeJpeg(TBitmap32(40, 24), dir / "plain.jpg");
  c->LoadImage(dir / "plain.jpg", true);
  EXPECT_EQ(c->Study().f_BackgroundImageOrientation, 1);
  openPicture();
  EXPECT_EQ(c->Study().f_BackgroundImageOrientation, -1);
}

TEST_F(ControllerTest, NewProfileAndThreeClicksGiveAMeasuredProfile) {
  openPicture();
  c->TBXItemPickPointClick(1, true);
  EXPECT_EQ(c->PickStep(), 1);
  EXPECT_EQ(c->Study().f_liste_profil.Count(), 1);
  EXPECT_EQ(c->SelectedProfile(), 0);
  EXPECT_TRUE(c->Controls.PanelNewProfileToolsVisible);
  EXPECT_TRUE(c->Controls.TBXItemNewProfile.checked);
  EXPECT_TRUE(c->Controls.TBXItemPickStart.checked);
  EXPECT_FALSE(c->Controls.TBXItemSelect.checked);

  click(creerVect2(100, 150));
  c->TBXItemPickPointClick(2, true);
  // Step 2 must go on with the profile begun at step 1; a count of 2 here would leave the first
  // click alone in a profile of its own.
  EXPECT_EQ(c->Study().f_liste_profil.Count(), 1);  // only step 1 starts a profile
  EXPECT_TRUE(c->Controls.TBXItemPickMid.checked);
  click(creerVect2(200, 180));
  EXPECT_EQ(profile(0).f_polySpline.Count(), 50);  // fitted after the second click
  c->TBXItemPickPointClick(3, true);
  click(creerVect2(300, 150));

  const t_polygone_2d& poly = profile(0).f_poly;
  ASSERT_EQ(poly.Count(), 3);
  EXPECT_NEAR(poly.GET_element(0).x, 100.0f, 1.0f);
  EXPECT_NEAR(poly.GET_element(1).y, 180.0f, 1.0f);
  EXPECT_NEAR(poly.GET_element(2).x, 300.0f, 1.0f);

  // The results list: the profile's title row, then its valid results.
  const std::vector<t_resultRow>& rows = c->Controls.ResultsRows;
  ASSERT_GE(rows.size(), 3u);
  EXPECT_TRUE(rows[0].title);
  EXPECT_EQ(rows[0].caption, "stripe_1");
  EXPECT_EQ(rows[1].caption, "Camber");
  EXPECT_EQ(rows[2].caption, "Draft");
  EXPECT_EQ(rows[1].value, formaterReelFixe(profile(0).f_listeValeurs.GET_element(0), 2) + " %");
  const float camber = profile(0).f_listeValeurs.GET_element(0);
  const float draft = profile(0).f_listeValeurs.GET_element(1);
  // The chord runs from (100, 150) to (300, 150), 200 long, and the middle point stands 30 above
  // it: about 30 / 200 = 15 % camber, at half of the chord. The bounds are wide because the values
  // come from a fitted curve and from clicks rounded to pixels.
  EXPECT_GT(camber, 10.0f);
  EXPECT_LT(camber, 20.0f);
  EXPECT_NEAR(draft, 50.0f, 5.0f);
  // "Height" is not set: no row for it.
  EXPECT_EQ(resultValue("stripe_1", "Height"), "(none)");
  EXPECT_NE(resultValue("stripe_1", "Twist"), "(none)");

  // A fourth click at step 3 changes nothing: the profile is complete.
  click(creerVect2(350, 100));
  EXPECT_EQ(profile(0).f_poly.Count(), 3);
}

TEST_F(ControllerTest, DraggingAPickedPointMovesItAndGivesTheViewBack) {
  openPicture();
  pickProfile(creerVect2(100, 150), creerVect2(200, 180), creerVect2(300, 150));
  // Escape leaves the pick steps, so that the next press takes hold of a point instead of picking
  // one.
  c->FormKeyDown(t_pickingKey::Escape);
  ASSERT_TRUE(editor->FixedRanges());

  // The press aims at the stored position of point 1, not at the position first asked for, so it
  // lands on the point as it was rounded when picked.
  t_mouseEvent e = at(profile(0).f_poly.GET_element(1));
  c->GraphicEditor32PictureMouseDown(e);
  EXPECT_EQ(c->PermanentSelection().GraphicElement.Tag1, kElementProfilePoints);
  EXPECT_EQ(c->PermanentSelection().idPoint, 1);
  t_mouseEvent move = at(creerVect2(200, 200));
  // A move event has to say that the left button is held; at() sets only the button field, and
  // without this flag the move would not stand for a drag.
  move.leftHeld = true;
  c->GraphicEditor32PictureMouseMove(move);
  EXPECT_NEAR(profile(0).f_poly.GET_element(1).y, 200.0f, 1.0f);
  EXPECT_NE(c->Controls.StatusText.find("Right-clic on the profiles"), std::string::npos);
  c->GraphicEditor32PictureMouseUp(move);
  // The ranges were fixed before the drag and must be fixed again after the release, or the view
  // would be left in another state than the user had.
  EXPECT_TRUE(editor->FixedRanges());
  EXPECT_NEAR(profile(0).f_poly.GET_element(1).y, 200.0f, 1.0f);
  EXPECT_EQ(profile(0).f_poly.Count(), 3);
}

TEST_F(ControllerTest, ShiftClickInsertsAPointAndCtrlClickRemovesOne) {
  openPicture();
  pickProfile(creerVect2(100, 150), creerVect2(200, 180), creerVect2(300, 150));
  c->FormKeyDown(t_pickingKey::Escape);

  // The segment from (100, 150) to (200, 180) passes x = 150 at y = 165, so this click lies about
  // 1 above it. The new point goes in at index 1, between the ends of that segment, and the former
  // middle point moves on to index 2.
  click(creerVect2(150, 166), true, false);
  ASSERT_EQ(profile(0).f_poly.Count(), 4);
  EXPECT_NEAR(profile(0).f_poly.GET_element(1).x, 150.0f, 1.0f);  // after the nearest segment's start

  // Index 2 now holds the former middle point at x = 200. Taking it out leaves x = 100, 150 and
  // 300, which shows that the inserted point stays and the right one went.
  click(profile(0).f_poly.GET_element(2), false, true);  // Ctrl on an intermediate point
  ASSERT_EQ(profile(0).f_poly.Count(), 3);
  EXPECT_NEAR(profile(0).f_poly.GET_element(1).x, 150.0f, 1.0f);
  EXPECT_NEAR(profile(0).f_poly.GET_element(2).x, 300.0f, 1.0f);

  // Ctrl away from any point removes nothing.
  click(creerVect2(250, 60), false, true);
  EXPECT_EQ(profile(0).f_poly.Count(), 3);
}

TEST_F(ControllerTest, SpaceWalksThroughTheStepsAndFindsTheStripe) {
  openPicture();
  const float H = 300.0f;
  // The stripe is described in rows counted down from the top, while world y goes up from the
  // bottom. Row r of this picture of 300 rows therefore lies at y = 300 - r.
  const auto onEdge = [&](float x) { return creerVect2(x, H - static_cast<float>(vedirudev_test::stripeTopRow(x))); };

  // FormKeyDown tells whether it used the key: true for Space and N, false for a key it has no use
  // for, as the last line of this test checks.
  EXPECT_TRUE(c->FormKeyDown(t_pickingKey::Space));
  EXPECT_EQ(c->PickStep(), 1);
  EXPECT_EQ(c->Study().f_liste_profil.Count(), 1);
  EXPECT_EQ(c->Controls.StatusText,
            "Press \"space bar\" key to switch to next mode. / Press \"n\" key to select next line");
  click(onEdge(40));
  c->FormKeyDown(t_pickingKey::Space);
  EXPECT_EQ(c->PickStep(), 2);
  click(onEdge(200));
  c->FormKeyDown(t_pickingKey::Space);
  EXPECT_EQ(c->PickStep(), 3);
  click(onEdge(360));
  c->FormKeyDown(t_pickingKey::Space);  // step 4: "Find stripe", then back to step 0
  EXPECT_EQ(c->PickStep(), 0);
  EXPECT_FALSE(c->Controls.PanelNewProfileToolsVisible);
  EXPECT_TRUE(c->Controls.TBXItemSelect.checked);

  const t_polygone_2d& poly = profile(0).f_poly;
  ASSERT_EQ(poly.Count(), 6);  // the key points of a curved stripe
  // The two end points are left out, and only the four points between them are compared with the
  // drawn edge. The tolerance is 2.5 rows, as the edge is found in pixels.
  for (int i = 1; i < 5; ++i) {
    const t_vect2 p = poly.GET_element(i);
    EXPECT_NEAR(p.y, onEdge(p.x).y, 2.5f) << "key point " << i;
  }

  EXPECT_TRUE(c->FormKeyDown(t_pickingKey::N));
  EXPECT_EQ(c->PickStep(), 0);
  // After the round of four presses the step is 0 again, so Space begins at step 1 with a new
  // profile and selects it. Escape then leaves the pick steps at once, without the presses in
  // between.
  c->FormKeyDown(t_pickingKey::Space);  // a fifth press starts another profile
  EXPECT_EQ(c->Study().f_liste_profil.Count(), 2);
  EXPECT_EQ(c->SelectedProfile(), 1);
  c->FormKeyDown(t_pickingKey::Escape);
  EXPECT_EQ(c->PickStep(), 0);
  EXPECT_FALSE(c->Controls.PanelNewProfileToolsVisible);
  EXPECT_FALSE(c->FormKeyDown(t_pickingKey::Other));
}

TEST_F(ControllerTest, TheOtherStripeOrderTracksTheOtherEdge) {
  openPicture();
  // The order decides which edge of the band is followed, so it has to be set before "Find stripe"
  // runs. The two menu items exclude each other, and the submenu shows picture 17 for this order
  // and 18 for the other.
  c->TBXItemBlackAboveWhiteUnderClick();
  EXPECT_EQ(c->Controls.TBXSubmenuStripesOrder.imageIndex, 17);
  EXPECT_FALSE(c->Controls.TBXItemWhiteAboveBlackUnder.checked);
  // The lower edge of the band lies 20 rows below the upper one.
  const auto lowerEdge = [](float x) { return creerVect2(x, 300.0f - static_cast<float>(vedirudev_test::stripeTopRow(x) + 20.0)); };
  pickProfile(lowerEdge(40), lowerEdge(200), lowerEdge(360));
  c->TBXItemFindStripeClick();
  const t_polygone_2d& poly = profile(0).f_poly;
  ASSERT_GE(poly.Count(), 3);
  // The band is 20 rows thick and the tolerance is 2.5, so a point tracked on the upper edge could
  // not pass here.
  EXPECT_NEAR(poly.GET_element(2).y, lowerEdge(poly.GET_element(2).x).y, 2.5f);
  c->TBXItemWhiteAboveBlackUnderClick();
  EXPECT_EQ(c->Controls.TBXSubmenuStripesOrder.imageIndex, 18);
}

TEST_F(ControllerTest, FindStripeLeavesPointsAtOnePlaceUntrackedAndUnmeasured) {
  // Start and middle clicked on one pixel, as "Find stripe" and the space
  // bar's fourth press meet them: the points stay as picked, and the
  // results give the reason instead of a straight line's numbers.
  const auto onEdge = [](float x) { return creerVect2(x, 300.0f - static_cast<float>(vedirudev_test::stripeTopRow(x))); };
  for (const bool bySpace : {false, true}) {
    SCOPED_TRACE(bySpace ? "space bar" : "Find stripe");
    if (bySpace) {
      // The old controller is ended before the new one is built. A plain assignment would build
      // the new one first and have both on the same editor for a moment.
      c.reset();
      c = std::make_unique<TVEDirudevController>(*editor, app);
    }
    openPicture();
    pickProfile(onEdge(40), onEdge(40), onEdge(360));
    // A copy is needed, since profile(0) refers to the live study and would be compared with
    // itself after the command.
    const t_polygone_2d picked = profile(0).f_poly;
    ASSERT_EQ(picked.Count(), 3);
    if (bySpace) {
      // The three picks have left the controller at step 3, so a single press of Space is the
      // fourth step, the one that runs "Find stripe".
      ASSERT_EQ(c->PickStep(), 3);
      c->FormKeyDown(t_pickingKey::Space);
    } else {
      c->TBXItemFindStripeClick();
    }
    EXPECT_EQ(c->PickStep(), 0);
    EXPECT_TRUE(std::ranges::equal(profile(0).f_poly, picked));
    EXPECT_EQ(resultValue(profile(0).GetNomOutil(true, 0), "Camber"), "(none)");
    const auto note = std::ranges::find_if(c->Controls.ResultsRows, [](const t_resultRow& r) { return r.note; });
    // Checked with ASSERT because the next line reads the found row, which must not happen at the
    // end of the list.
    ASSERT_NE(note, c->Controls.ResultsRows.end());
    EXPECT_EQ(note->caption, "Not measured: two points at the same place");
  }
}

TEST_F(ControllerTest, AMeasuringToolListsItsResultsAndItsPopupItems) {
  openPicture();
  c->TBXItemAddOutilMesureClick();
  ASSERT_EQ(c->Study().f_liste_outils.Count(), 1);
  const t_outilMesure& tool = *c->Study().f_liste_outils.GetOutil(0);
  // Centred in the fixed ranges (0, 0)-(400, 300), a quarter of the diagonal (500) each side.
  EXPECT_NEAR(tool.f_PolyRef.GET_element(0).x, 200.0f - 125.0f, 1e-3f);
  // The centre is (200, 150) and the quarter diagonal is 125, so the reference runs from x = 75 to
  // x = 325 and is 250 long. The measured line rises half of 125 from the centre, to y = 212.5.
  EXPECT_NEAR(tool.f_PolyRef.GET_element(1).x, 200.0f + 125.0f, 1e-3f);
  EXPECT_NEAR(tool.f_PolyMesure.GET_element(1).y, 150.0f + 62.5f, 1e-3f);

  const std::vector<std::string> expected = {"tool_1", "Length", "Pos", "Angle", "AbsLength", "RefLength"};
  std::vector<std::string> captions;
  for (const t_resultRow& row : c->Controls.ResultsRows) captions.push_back(row.caption);
  EXPECT_EQ(captions, expected);
  // The blue point is held on the reference line: a quarter of the reference long.
  EXPECT_EQ(resultValue("tool_1", "Length"), "25.00 %");
  // The measured line is 62.5 long against a reference of 250, hence 25 %. It starts at x = 200,
  // the middle of the reference, hence position 50 %, and stands upright on it, hence 90 degrees.
  EXPECT_EQ(resultValue("tool_1", "Pos"), "50.00 %");
  EXPECT_EQ(resultValue("tool_1", "Angle"), "90.00 °");
  EXPECT_EQ(resultValue("tool_1", "RefLength"), "1.00 ");

  // A right click on the measured line, at its upper end's segment.
  int shown = 0;
  c->OnShowPopup = [&] { ++shown; };
  const t_mouseEvent right = at(creerVect2(200, 190), t_mouseButton::Right);
  c->GraphicEditor32PictureMouseDown(right);
  c->GraphicEditor32PictureMouseUp(right);
  ASSERT_EQ(shown, 1);
  const t_popupMenuState& m = c->Controls.Popup;
  EXPECT_EQ(c->PermanentSelection().GraphicElement.Tag1, kElementToolMeasure);
  EXPECT_TRUE(m.DeleteElem.visible);
  EXPECT_TRUE(m.RenameTool.visible);
  EXPECT_EQ(m.RenameTool.caption, "Rename tool_1");
  EXPECT_TRUE(m.Perpendicular.visible);
  EXPECT_FALSE(m.Perpendicular.checked);
  EXPECT_TRUE(m.BluePtOnRef.checked);
  EXPECT_EQ(m.ToolRefLength.caption, "Ref length: 1.00");
  // These items do not suit the measuring line of a tool, so they must stay hidden here; a right
  // click on a profile, for one, does show the custom height.
  for (const t_itemState* item : {&m.TwistRef, &m.NotStripe, &m.SetCustomHeight, &m.DeleteAll, &m.FixedPos}) {
    EXPECT_FALSE(item->visible) << item->caption;
  }

  script.answerInput("2");
  c->TBXItemToolRefLengthClick();
  // The box opens with the present reference length, 1, written with three decimals, while the
  // result row shows two.
  EXPECT_EQ(script.calls().back().input.value, "1.000");
  EXPECT_EQ(resultValue("tool_1", "RefLength"), "2.00 ");
  // The absolute length follows the reference length: 25 % of 2 is 0.50.
  EXPECT_EQ(resultValue("tool_1", "AbsLength"), "0.50 ");
  script.answerInput("Luff");
  c->TBXItemRenameToolClick();
  EXPECT_EQ(c->Controls.ResultsRows[0].caption, "Luff");
  c->TBXItemPerpendicularClick();
  EXPECT_TRUE(c->Study().f_liste_outils.GetOutil(0)->f_Perpendicular);

  c->FormKeyDown(t_pickingKey::Delete);
  EXPECT_EQ(c->Study().f_liste_outils.Count(), 0);
  // A Tag1 of -1 stands for no selection. The selection must go together with the deleted tool, or
  // the next command would act on an item that is no longer there.
  EXPECT_EQ(c->PermanentSelection().GraphicElement.Tag1, -1);
}

TEST_F(ControllerTest, ARightClickThatMovedOpensNoPopup) {
  openPicture();
  pickProfile(creerVect2(100, 150), creerVect2(200, 180), creerVect2(300, 150));
  int shown = 0;
  c->OnShowPopup = [&] { ++shown; };
  // Two pixels between press and release still count as a click, three as a drag. The counter goes
  // to 1 in the first round and must stay at 1 in the second, which is why both rounds expect the
  // same number.
  for (const int moved : {2, 3}) {
    t_mouseEvent down = at(creerVect2(200, 180), t_mouseButton::Right);
    c->GraphicEditor32PictureMouseDown(down);
    t_mouseEvent move = down;
    move.X += moved;
    move.button = t_mouseButton::None;
    c->GraphicEditor32PictureMouseMove(move);
    move.button = t_mouseButton::Right;
    c->GraphicEditor32PictureMouseUp(move);
    EXPECT_EQ(shown, 1) << "moved by " << moved;
  }
  EXPECT_EQ(c->SelectedProfile(), 0);
  EXPECT_EQ(c->Controls.Popup.RenameTool.caption, "Rename stripe_1");
  EXPECT_TRUE(c->Controls.Popup.SetCustomHeight.visible);
}

TEST_F(ControllerTest, ProfilePopupItemsShowTheProposedHeightsOnce) {
  openPicture();
  pickProfile(creerVect2(100, 150), creerVect2(200, 180), creerVect2(300, 150));
  // The hook empties the list before filling it, so each opening of the popup sees just these two
  // heights, however often it is called.
  c->OnFillListProfileHeight = [](t_liste_reels& list) {
    list.vider();
    list.Ajouter(0.25f);
    list.Ajouter(0.5f);
  };
  script.answerInput("50");  // "Custom height" on a profile without height proposes 50
  c->TBXItemSetCustomHeightClick();
  EXPECT_EQ(script.calls().back().input.value, "50.00");
  // The second box proposes 50.00 again, this time from the height stored by the first answer and
  // not from the default. The box works in percent and the profile keeps a fraction: 25 becomes
  // 0.25.
  script.answerInput("25");
  c->TBXItemSetCustomHeightClick();
  EXPECT_EQ(script.calls().back().input.value, "50.00");
  EXPECT_FLOAT_EQ(profile(0).f_hauteur, 0.25f);

  // The popup is opened twice because the proposed heights are rebuilt at each opening. If they
  // were added to those already there, the second round would count 4.
  for (int open = 0; open < 2; ++open) {
    c->ShowPopupMenu();
    const auto& heights = c->Controls.Popup.ProposedHeights;
    ASSERT_EQ(heights.size(), 2u);
    EXPECT_EQ(heights[0].caption, "25.00%");
    EXPECT_TRUE(heights[0].checked);
    EXPECT_EQ(heights[1].caption, "50.00%");
    EXPECT_FALSE(heights[1].checked);
  }
  EXPECT_EQ(c->Controls.Popup.SetCustomHeight.caption, "Custom height (25.00%)");
  EXPECT_EQ(c->Controls.Popup.TwistRef.caption, "Set as twist reference");
  // The items count from 1, so 2 is the second proposed height, 0.5. The title row is renamed
  // after it.
  c->TBXItemSetHeightClick(2);
  EXPECT_FLOAT_EQ(profile(0).f_hauteur, 0.5f);
  EXPECT_EQ(c->Controls.ResultsRows[0].caption, "stripe_50.0%");

  script.answerInput("3.5");
  c->TBXItemTwistRefClick();
  EXPECT_EQ(c->indexProfileTwistRef(), 0);
  EXPECT_FLOAT_EQ(c->twistRef(), 3.5f);
  script.answerInput("abc");  // not a number: nothing changes
  c->TBXItemTwistRefClick();
  EXPECT_FLOAT_EQ(c->twistRef(), 3.5f);
  c->ShowPopupMenu();
  EXPECT_EQ(c->Controls.Popup.TwistRef.caption, "Twist reference : 3.5°");
  EXPECT_TRUE(c->Controls.Popup.TwistRef.checked);

  c->TBXItemNotStripeClick();
  // The item turns the sign and keeps the amount: 0.5 becomes -0.5, so the former height can still
  // be told from the value.
  EXPECT_FLOAT_EQ(profile(0).f_hauteur, -0.5f);

  // Deleting the profile keeps the twist reference index as it is.
  c->DeleteSelected();
  EXPECT_EQ(c->Study().f_liste_profil.Count(), 0);
  EXPECT_EQ(c->indexProfileTwistRef(), 0);
  EXPECT_EQ(c->SelectedProfile(), -1);
}

TEST_F(ControllerTest, TheExportNameBoxStoresATypedNameAndEscLeavesAllAsItWas) {
  openPicture();
  pickProfile(creerVect2(100, 150), creerVect2(200, 180), creerVect2(300, 150));
  c->listeGlobaleNomsExport() = {"beta", "Zeta"};
  // Row 1 is "Camber"; the third column spans 140..196 with widths 80, 60, 56.
  c->ListViewPropertiesMouseDown(1, 100, t_mouseButton::Left, 80, 60, 56);
  EXPECT_FALSE(c->Controls.ExportBox.visible);
  c->ListViewPropertiesMouseDown(0, 150, t_mouseButton::Left, 80, 60, 56);  // a title row
  EXPECT_FALSE(c->Controls.ExportBox.visible);
  c->ListViewPropertiesMouseDown(1, 150, t_mouseButton::Left, 80, 60, 56);
  ASSERT_TRUE(c->Controls.ExportBox.visible);
  EXPECT_EQ(c->Controls.ExportBox.text, "");

  c->HideExportBox();  // Esc
  EXPECT_EQ(c->listeGlobaleNomsExport(), (std::vector<std::string>{"beta", "Zeta"}));
  EXPECT_EQ(profile(0).f_listeNomExport[0], "");

  c->ListViewPropertiesMouseDown(1, 150, t_mouseButton::Left, 80, 60, 56);
  // The blanks around the typed name are dropped, and the name is put at its sorted place without
  // regard to case: "Camber1" comes after "beta" and before "Zeta". In plain byte order both
  // capitals would come before "beta".
  c->ApplyExportName("  Camber1 ");
  EXPECT_FALSE(c->Controls.ExportBox.visible);
  EXPECT_EQ(c->listeGlobaleNomsExport(), (std::vector<std::string>{"beta", "Camber1", "Zeta"}));
  EXPECT_EQ(profile(0).f_listeNomExport[0], "Camber1");
  EXPECT_EQ(c->Controls.ResultsRows[1].exportAs, "Camber1");
  c->RefreshDisplay(false);  // recomputing keeps it
  EXPECT_EQ(c->Controls.ResultsRows[1].exportAs, "Camber1");

  // "Manage variables" removes a name from the list, not from the results.
  int shown = 0;
  c->OnShowManageVariables = [&] { ++shown; };
  c->TBXItemManageVariablesClick();
  EXPECT_EQ(shown, 1);
  // Entry 1 is "Camber1". The call after it names an entry that does not exist, and the list must
  // take that without change.
  c->DeleteVariable(1);
  c->DeleteVariable(7);
  EXPECT_EQ(c->listeGlobaleNomsExport(), (std::vector<std::string>{"beta", "Zeta"}));
  EXPECT_EQ(profile(0).f_listeNomExport[0], "Camber1");
  // The profile still holds the name deleted from the list, so collecting the names again brings
  // "Camber1" back to its sorted place.
  c->FormShow();  // showing the window collects the study's names again
  EXPECT_EQ(c->listeGlobaleNomsExport(), (std::vector<std::string>{"beta", "Camber1", "Zeta"}));

  // A right click on a result row selects its item and opens the popup.
  c->OnShowPopup = [&] { ++shown; };
  c->ListViewPropertiesMouseDown(2, 10, t_mouseButton::Right, 80, 60, 56);
  // The counter is shared with the hook for managing variables and stood at 1, so 2 means that the
  // popup opened once.
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(c->SelectedProfile(), 0);
  EXPECT_EQ(c->PermanentSelection().GraphicElement.Tag1, kElementProfileSpline);
}

TEST_F(ControllerTest, SavingAndReloadingKeepsTheStudyAndClosingAsksOnlyAfterAChange) {
  const fs::path picture = openPicture();
  pickProfile(creerVect2(100, 150), creerVect2(200, 180), creerVect2(300, 150));
  c->FormKeyDown(t_pickingKey::Escape);
  c->TBXItemAddOutilMesureClick();
  c->MemoCommentsChange({"light air"});
  // Copied, because the rows of a window loaded from the file are compared with these further
  // down.
  const std::vector<t_resultRow> rows = c->Controls.ResultsRows;

  script.answerFile(dir / "saved.txt");  // the extension becomes ".viz"
  c->TBXItemSaveStudyClick();
  EXPECT_EQ(script.calls().back().file.fileName, "sail.viz");
  EXPECT_EQ(script.calls().back().file.filter, "*.viz|*.viz");
  ASSERT_TRUE(fs::exists(dir / "saved.viz"));
  // In the default mode the study goes out as ".viz" alone. After SetPickingMode(false, ...) it is
  // the other way round, as a later test checks.
  EXPECT_FALSE(fs::exists(dir / "saved.qxvk"));
  EXPECT_TRUE(c->VIZFileSaved());
  // The study file takes the modification time of its picture, not the time of saving.
  EXPECT_EQ(fs::last_write_time(dir / "saved.viz"), fs::last_write_time(picture));
  EXPECT_EQ(app.ConfigTrov2004().f_config.Paths.LastVEDirudevFile, (dir / "saved.viz").string());

  // Only the number of dialogs is compared around FormClose: if it asked anything, the count would
  // go up.
  const std::size_t asked = script.calls().size();
  c->FormClose();  // nothing changed since the save
  EXPECT_EQ(script.calls().size(), asked);

  // A study is found by the name of its picture, so it has to be called "sail" before the second
  // window can load it along with "sail.bmp". That window has its own editor, so equal rows can
  // only come from the file.
  fs::rename(dir / "saved.viz", dir / "sail.viz");
  auto editor2 = editeurMesureFixe(800, 600);
  TVEDirudevController reopened(*editor2, app);
  reopened.LoadImage(picture, true);
  EXPECT_EQ(reopened.Controls.ResultsRows, rows);
  EXPECT_EQ(reopened.Controls.Comments, std::vector<std::string>{"light air"});

  // Moving a point makes closing ask again; "Save" writes the picture's study.
  c->Study().f_liste_profil.GetOutil(0)->f_poly.SET_element(1, creerVect2(200, 190));
  // The file is removed first, so finding it again after FormClose proves that the answer wrote
  // it. The point above was moved directly in the study, without any command, so the question
  // comes from comparing the study with its saved copy.
  fs::remove(dir / "sail.viz");
  script.answerMessage(ModalResult::Yes);
  c->FormClose();
  EXPECT_EQ(script.calls().back().message.captions, (std::vector<std::string>{"Save", "Close without saving"}));
  EXPECT_EQ(script.calls().back().message.widths, (std::vector<int>{80, 150}));
  EXPECT_TRUE(fs::exists(dir / "sail.viz"));
}

TEST_F(ControllerTest, TheEditionSavesOnlyTheEncipheredStudyDatedLikeThePicture) {
  c->SetPickingMode(false, "RUVazodo\\", "Caption", false, "", 32, 4, 5, false, true, 77);
  EXPECT_EQ(c->Controls.Caption, "Caption");
  EXPECT_FALSE(c->Controls.ToolbarAboutVisible);
  EXPECT_FALSE(c->Controls.TBXSubmenuUpdateMould.visible);
  EXPECT_FALSE(c->Controls.PanelImageParamsVisible);
  EXPECT_EQ(c->GlobalParameterNames(), (std::vector<std::string>{"TWS", "TWA", "BS"}));
  const fs::path picture = openPicture();
  // The picture is dated 30 hours back. Without this, a study written a moment after the picture
  // could carry nearly the same time by itself, and the comparison below would show little.
  fs::last_write_time(picture, fs::last_write_time(picture) - std::chrono::hours(30));
  c->TBXItemAddOutilMesureClick();
  // The name chosen in the dialog ends in ".viz", yet the folder must hold only "sail.qxvk"
  // afterwards: in this mode the extension comes from the mode, not from the user.
  script.answerFile(dir / "sail.viz");
  c->TBXItemSaveStudyClick();
  std::vector<fs::path> studies;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".bmp" && entry.is_regular_file()) studies.push_back(entry.path().filename());
  }
  EXPECT_EQ(studies, std::vector<fs::path>{"sail.qxvk"});
  EXPECT_EQ(fs::last_write_time(dir / "sail.qxvk"), fs::last_write_time(picture));

  // "Load" reads it back and offers the picture of the same name.
  // The study changed since: loading another one first offers to save it.
  c->Study().vider();
  // Three dialogs follow in this order: the file to load, the offer to save the changed study, the
  // offer to load the picture. The answers are queued in the same order, and a change in the order
  // of the questions would give each the wrong answer.
  script.answerFile(dir / "sail.qxvk");
  script.answerMessage(ModalResult::No);  // "Close without saving"
  script.answerMessage(ModalResult::No);  // not the picture
  c->TBXItemLoadStudyClick();
  EXPECT_EQ(c->Study().f_liste_outils.Count(), 1);
  EXPECT_EQ(c->Study().f_PrivacyTag, 77);
  const std::vector<std::string> asked = askedTexts();
  ASSERT_GE(asked.size(), 2u);
  EXPECT_EQ(asked[asked.size() - 2], "Closing image... Do you want to save the associated measurements?");
  EXPECT_EQ(asked.back(), "Do you want to load the associated picture?");
}

TEST_F(ControllerTest, FourPointPositioningPlacesALayer) {
  openPicture();
  const fs::path layerFile = writePicture("layer.bmp", TBitmap32(100, 50, Color32(0, 128, 0)));
  script.answerFile(layerFile);
  // Yes replaces the picture, No adds a layer, and Cancel does neither, as the test of the close
  // prompt checks.
  script.answerMessage(ModalResult::No);  // "Add"
  c->TBXItemLoadImageClick();
  EXPECT_EQ(askedTexts().back(), "Replace the reference image or add this image as a superimposed layer?");
  ASSERT_EQ(c->Study().f_LayerBitmapList.Count(), 1);

  // Selecting the layer: a press on its picture.
  click(creerVect2(50, 25));
  ASSERT_EQ(c->PermanentSelection().GraphicElement.Tag1, kElementLayer);
  EXPECT_TRUE(c->Controls.PanelImagePropertiesVisible);
  EXPECT_EQ(c->Controls.FileNameLabel, "layer.bmp");
  c->TrackBarTransparencyChange(120);
  EXPECT_EQ(c->Study().f_LayerBitmapList.GetLayer(0)->f_MasterAlpha, 120);

  c->TBXItemBitmap4PtPositionClick();
  EXPECT_EQ(c->PickMode(), 1);
  EXPECT_EQ(c->Controls.StatusText, "Bitmap translation/rotation: Select origin 1");
  // The origins are 20 apart along x and the targets 40 apart along y. That gives a scale of 40 /
  // 20 = 2 and a quarter turn, which the layer keeps as -90.
  const t_vect2 A1 = creerVect2(10, 10), A2 = creerVect2(30, 10), B1 = creerVect2(150, 200), B2 = creerVect2(150, 240);
  click(A1);
  EXPECT_EQ(c->Controls.StatusText, "Bitmap translation/rotation: Select origin 2");
  click(A2);
  click(B1);
  EXPECT_EQ(c->Controls.StatusText, "Bitmap translation/rotation: Select target 2");
  // Read before the fourth click, because that click applies the move and empties the list. These
  // are the points as rounded to pixels, so the placement can be checked to 0.01 without the error
  // of the clicks.
  const t_vect2 a1 = c->PositioningPoints().GET_element(0), b1 = c->PositioningPoints().GET_element(2);
  click(B2);
  EXPECT_EQ(c->PickMode(), 0);
  EXPECT_EQ(c->PositioningPoints().Count(), 0);
  EXPECT_EQ(c->Controls.StatusText, "");

  // Targets twice as far apart as the origins, turned by 90 degrees.
  const t_LayerBitmap& layer = *c->Study().f_LayerBitmapList.GetLayer(0);
  EXPECT_NEAR(layer.f_scale, 2.0f, 0.05f);
  EXPECT_NEAR(layer.f_angle, -90.0f, 1.0f);
  // The element is filled from the fields of the layer, so that the point is carried by the
  // transformation that belongs to them: origin 1 must land on target 1.
  t_GraphicElement e;
  e.Bitmap32 = copieMontree(*layer.f_Bitmap32);
  e.BitmapScale = layer.f_scale;
  e.BitmapRotation = layer.f_angle;
  e.BitmapPosX = layer.f_translation.x;
  e.BitmapPosY = layer.f_translation.y;
  const t_vect2 placed = TransformationBitmapElement(e, 100, 50).appliquer(a1);
  EXPECT_NEAR(placed.x, b1.x, 1e-2f);
  EXPECT_NEAR(placed.y, b1.y, 1e-2f);

  // The popup of a layer, and its order in the list.
  c->ShowPopupMenu();
  EXPECT_TRUE(c->Controls.Popup.Bitmap4PtPosition.visible);
  EXPECT_TRUE(c->Controls.Popup.FixedPos.visible);
  EXPECT_FALSE(c->Controls.Popup.FixedPos.checked);
  c->TBXItemFixedPosClick();
  EXPECT_TRUE(c->Study().f_LayerBitmapList.GetLayer(0)->f_Fixed);
  c->DeleteSelected();
  EXPECT_EQ(c->Study().f_LayerBitmapList.Count(), 0);
}

TEST_F(ControllerTest, BringToFrontMovesTheLayerAndItsSelection) {
  openPicture();
  for (const char* name : {"a.bmp", "b.bmp"}) {
    script.answerFile(writePicture(name, TBitmap32(40, 40)));
    script.answerMessage(ModalResult::No);
    c->TBXItemLoadImageClick();
  }
  ASSERT_EQ(c->Study().f_LayerBitmapList.Count(), 2);
  click(creerVect2(20, 20));  // the last layer drawn is hit first
  // Tag2 is the index of the layer in the list. It has to follow the layer when the order changes,
  // since the selection knows the layer by this index alone here.
  const int hit = c->PermanentSelection().GraphicElement.Tag2;
  const std::string name = c->Study().f_LayerBitmapList.GetLayer(hit)->f_filename;
  // The layer is sent to the end where it is not: index 0 goes to the front, any other to the
  // back. So the index must change whichever of the two was hit.
  hit == 0 ? c->TBXItemBringToFrontClick() : c->TBXItemSendToBackClick();
  const int moved = c->PermanentSelection().GraphicElement.Tag2;
  EXPECT_NE(moved, hit);
  EXPECT_EQ(c->Study().f_LayerBitmapList.GetLayer(moved)->f_filename, name);
  // Deleting acts on the selection. If the selection had stayed on the old index, the other layer
  // would go and the one left would bear the name just moved.
  c->DeleteSelected();
  ASSERT_EQ(c->Study().f_LayerBitmapList.Count(), 1);
  EXPECT_NE(c->Study().f_LayerBitmapList.GetLayer(0)->f_filename, name);
}

TEST_F(ControllerTest, DroppedFilesOpenOnlyPicturesAndReportFailures) {
  std::ofstream(dir / "notes.txt") << "text";
  std::ofstream(dir / "broken.jpg") << "not a picture";
  // A JPEG cut short in its data.
  const picturetest::Bytes jpeg = vedirudev_test::encodeJpeg(stripePicture());
  // Half of the encoded bytes keep the start of a real JPEG, so the file is accepted as one and
  // fails only while its data are decoded. The broken file fails earlier, on not being a picture
  // at all, and so has another message.
  std::ofstream(dir / "cut.jpg", std::ios::binary)
      .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size() / 2));
  const fs::path picture = writePicture("drop.BMP");
  // The failing files come before the good one, which shows that a failure does not end the loop.
  // The text file and the missing picture are passed over without a message, and ".BMP" in
  // capitals counts as a picture.
  c->WMDropFiles({dir / "notes.txt", dir / "broken.jpg", dir / "cut.jpg", picture, dir / "missing.bmp"});
  EXPECT_EQ(c->ImageFileName(), picture);
  // The first line as ever, then the file and the reason.
  EXPECT_EQ(askedTexts(), (std::vector<std::string>{
                              "Error during file loading\n" + (dir / "broken.jpg").string() + ": not a JPEG or BMP picture",
                              "Error during file loading\n" + (dir / "cut.jpg").string() + ": JPEG: Premature end of JPEG file",
                          }));
}

TEST_F(ControllerTest, TheWindowSettingsAndBoundsSurviveAStart) {
  EXPECT_FALSE(c->InitialBounds().stored);
  EXPECT_EQ(c->InitialBounds().left, 300);
  EXPECT_EQ(c->InitialBounds().top, 100);
  EXPECT_EQ(c->PointSize(), 3);
  EXPECT_FALSE(c->Controls.TBXItemAutoscale.checked);

  c->TBXItemAutoscaleClick(true);
  c->TBXItemBlackAboveWhiteUnderClick();
  c->RadioViewPointClick(false);
  script.answerInput("5");
  // Three boxes follow each other: 5 is taken, -2 is refused and the last is cancelled. The size
  // read back by the second window is still 5.
  c->TBXItemSetPointSizeClick();
  script.answerInput("-2");  // refused
  c->TBXItemSetPointSizeClick();
  script.answerInput(std::nullopt);
  c->TBXItemSetPointSizeClick();
  c->SetPanelHeights(90, 260);
  c->FormDestroy({true, 12, 34, 900, 700}, true);
  // The first controller is ended before the second is built, so the second can have its values
  // only from what was stored.
  c.reset();

  TVEDirudevController again(*editor, app);
  EXPECT_TRUE(again.InitialBounds().stored);
  EXPECT_EQ(again.InitialBounds().left, 12);
  EXPECT_EQ(again.InitialBounds().top, 34);
  EXPECT_EQ(again.InitialBounds().width, 900);
  EXPECT_EQ(again.InitialBounds().height, 700);
  EXPECT_TRUE(again.Controls.TBXItemAutoscale.checked);
  EXPECT_TRUE(again.Controls.TBXItemBlackAboveWhiteUnder.checked);
  EXPECT_FALSE(again.Controls.TBXItemWhiteAboveBlackUnder.checked);
  EXPECT_EQ(again.Controls.TBXSubmenuStripesOrder.imageIndex, 17);
  EXPECT_TRUE(again.Controls.RadioFromTop);
  EXPECT_FALSE(again.Controls.RadioFromDeck);
  EXPECT_EQ(again.PointSize(), 5);
  EXPECT_EQ(again.Controls.CommentsHeight, 90);
  EXPECT_EQ(again.Controls.CommentsAndParametersHeight, 260);

  // The values are texts under the window's key, Booleans as "1" and "0".
  const Registry reg;
  // Reads a stored text through the Registry class instead of a controller, so the form in which a
  // value is kept is checked too. "(missing)" tells an absent value from an empty one.
  const auto value = [&](const char* key, const char* name) {
    const std::optional<RegValue> v = reg.readValue(std::string("\\Software\\qtd\\Trov2K\\VEDirudev\\") + key, name);
    return v ? v->text : std::string("(missing)");
  };
  EXPECT_EQ(value("AutoscaleOnMouseRelease", "value"), "1");
  EXPECT_EQ(value("DeckView", "value"), "0");
  EXPECT_EQ(value("Controls", "PointSize"), "5");
}

TEST_F(ControllerTest, FilteringPushesHistoryStepsThatPrevAndNextShow) {
  openPicture();
  int shown = 0;
  c->OnShowFiltersToolbox = [&] { ++shown; };
  c->TBXItemFilterImageClick();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(c->Controls.FilterToolbox.kind, 1);
  EXPECT_EQ(c->Controls.FilterSize, 3);
  c->ComboBoxFilterTypeChange(19);
  EXPECT_EQ(c->Controls.FilterToolbox.param, "45");
  c->ComboBoxFilterTypeChange(12);
  c->TBXItemTestFilterClick();
  EXPECT_EQ(c->History().Count(), 2);
  EXPECT_EQ(c->History().Actions()[1], "Filter: BINARISE S64");
  // A copy of the filtered picture, needed because ShownBitmap changes with each step through the
  // history and has to come back to this one.
  const TBitmap32 filtered = c->ShownBitmap();
  EXPECT_NE(filtered, c->LoadedBitmap());

  c->TBXItemPrevClick();
  EXPECT_EQ(c->ShownBitmap(), c->LoadedBitmap());
  EXPECT_EQ(c->History().PositionText(), " 1 / 2");
  c->TBXItemNextClick();
  EXPECT_EQ(c->ShownBitmap(), filtered);
  c->ListBoxActionsClick(0);
  // A click on an entry goes straight to that step, as the previous and next commands do one at a
  // time. The position counts from 0, while the text shown counts from 1.
  EXPECT_EQ(c->ShownBitmap(), c->LoadedBitmap());
  c->ListBoxActionsClick(5);  // no entry: nothing
  EXPECT_EQ(c->History().Position(), 0);
  c->ComboBoxFilterTypeChange(-1);
  c->TBXItemTestFilterClick();  // no kind: nothing
  // Neither the click on a missing entry nor the filter without a kind may add a step, so the
  // count is still 2.
  EXPECT_EQ(c->History().Count(), 2);
}

TEST_F(ControllerTest, MouldUpdateNeedsDistinctHeightsAndATwistReference) {
  openPicture();
  int fired = 0;
  c->OnUpdateMoule = [&] { ++fired; };
  pickProfile(creerVect2(100, 150), creerVect2(200, 180), creerVect2(300, 150));
  pickProfile(creerVect2(100, 60), creerVect2(200, 90), creerVect2(300, 60));
  c->TBXItemModifyMouldClick();  // both without height
  EXPECT_EQ(askedTexts().back(), "Error : You need to assign different height values for each profile.");
  // One profile now has 0.25 and the other still has no height. The heights are no longer
  // reported, so a single profile without height passes as different from the other.
  c->Study().f_liste_profil.GetOutil(0)->f_hauteur = 0.25f;
  // With the item unticked, the first call named only the heights although there was no twist
  // reference either. Once it is ticked, the missing reference is reported too; what then
  // satisfies the check is f_indexProfileTwistRef, set further down, and not the tick.
  c->Controls.Popup.TwistRef.checked = true;
  c->TBXItemModifyMouldCopyClick();
  EXPECT_EQ(askedTexts().back(), "Error : You need to set the reference twist for one profile.");
  c->Study().f_liste_profil.GetOutil(1)->f_hauteur = 0.25f;
  c->TBXItemModifyMouldClick();
  EXPECT_EQ(askedTexts().back(),
            "Error : You need to assign different height values for each profile and to set the reference twist for "
            "one profile.");
  EXPECT_EQ(fired, 0);
  c->Study().f_liste_profil.GetOutil(1)->f_hauteur = 0.5f;
  c->Study().f_indexProfileTwistRef = 1;
  c->TBXItemModifyMouldCopyClick();
  EXPECT_EQ(fired, 1);
  // The copy command leaves 1 in ModeSortie for the hook to read. FormShow sets it back to -1, so
  // a new showing does not carry the former choice.
  EXPECT_EQ(c->ModeSortie(), 1);
  c->FormShow();
  EXPECT_EQ(c->ModeSortie(), -1);
  EXPECT_FALSE(c->Controls.TBXSubmenuUpdateMould.visible);  // not working for the design suite
}

TEST_F(ControllerTest, HostSettingsShowTheSplashTheWebItemAndTheBackground) {
  std::vector<std::string> events;
  c->OnShowSplashAsked = [&] { events.push_back("splash"); };
  c->OnKillSplashAsked = [&] { events.push_back("kill"); };
  c->OnShowAboutAsked = [&] { events.push_back("about"); };
  c->OnNewVersionClick = [&] { events.push_back("version"); };
  std::vector<TBitmap32> pictures(6, TBitmap32(8, 8, Color32(10, 10, 10)));
  // The pictures are given before SetPickingMode, whose 4 picks this one from the list. Its size
  // of 500 by 350 differs from the five others, so the width and the range of 500 below show which
  // was taken.
  pictures[4] = TBitmap32(500, 350, Color32(200, 210, 220));
  c->SetPictureList(pictures);
  c->SetPickingMode(true, "RUVazodo\\", "Tavoreth-Vision - X - v1.0", true, "www.example.org", 32, 4, 5, false, true, 3);
  EXPECT_TRUE(c->Controls.TBXItemWeb.visible);
  EXPECT_EQ(c->Controls.TBXItemWeb.caption, "www.example.org");
  EXPECT_EQ(c->Controls.TBXItemWeb.imageIndex, 32);
  EXPECT_EQ(c->WebAddressToOpen(), "http://www.example.org");
  {
    // No browser, nor anything to start one: the address is said.
    testsupport::ScopedEnv noOpener("PATH", (dir / "empty").string());
    // PATH points to a folder that holds no program, so nothing can be started. The setting ends
    // with this block, before the other commands run.
    c->TBXItemWebClick();
    EXPECT_EQ(askedTexts(), std::vector<std::string>{"The web page could not be shown: no program opened it. The "
                                                     "address is http://www.example.org"});
  }
  EXPECT_TRUE(c->Controls.ToolbarAboutVisible);
  EXPECT_TRUE(c->Controls.PanelImageParamsVisible);
  EXPECT_TRUE(c->Controls.TBXItemSwapResults.visible);
  EXPECT_EQ(c->ShownBitmap().width(), 500);
  EXPECT_TRUE(editor->UseLogoFond());
  EXPECT_EQ(editor->maxXmaxY().x, 500.0f);
  EXPECT_TRUE(c->ImageFileName().empty());
  c->FormShow();
  EXPECT_FALSE(c->Controls.TBXSubmenuUpdateMould.visible);  // no mould hook assigned

  c->TBXItemAboutClick();
  c->SetNewVersionAvailable(true);
  EXPECT_TRUE(c->Controls.TBXItemNewVersionAvailable.visible);
  c->TBXItemNewVersionAvailableClick();
  c->FormClose();
  // The list keeps the order of the calls: the splash is asked for before the click on "About",
  // and it is ended by FormClose.
  EXPECT_EQ(events, (std::vector<std::string>{"splash", "about", "version", "kill"}));
  // An index of -1 takes the background picture away.
  c->SetLogoFromList(-1);
  EXPECT_FALSE(editor->UseLogoFond());
}

TEST_F(ControllerTest, ParametersAndCommentsGoIntoTheStudy) {
  c->SetPickingMode(false, "RUVazodo\\", "C", false, "", 32, 4, 5, false, true, 3);
  openPicture();
  ASSERT_EQ(c->Controls.ParameterRows.size(), 3u);
  // Row 1 is "TWA". The blanks around the value are dropped, and only the parameter that was given
  // a value goes into the study: the other two names are absent from it.
  c->ValueListEditorParametersValidate(1, " 45 ");
  EXPECT_EQ(c->Study().f_GlobalParameters, std::vector<std::string>{"TWA"});
  EXPECT_EQ(c->Study().f_GlobalParametersValues, std::vector<std::string>{"45"});
  // While this flag is off, changes of the controls are not passed on to the study. Without it, a
  // window filling its boxes would write their contents back as if the user had typed them.
  c->SetInterfaceConnected(false);  // the window fills its controls: nothing is written back
  c->ValueListEditorParametersValidate(0, "9");
  c->MemoCommentsChange({"ignored"});
  c->SetInterfaceConnected(true);
  EXPECT_EQ(c->Study().f_GlobalParameters, std::vector<std::string>{"TWA"});
  EXPECT_TRUE(c->Study().f_Comments.empty());

  c->SetGlobalParameterNames({"Heel", "TWA"});
  // The values stay with their names when the list of names changes: "TWA" keeps 45 and the new
  // "Heel" starts empty.
  EXPECT_EQ(c->Controls.ParameterRows, (std::vector<t_ParameterRow>{{"Heel", ""}, {"TWA", "45"}}));
  EXPECT_TRUE(fs::exists(GlobalParametersFilePath("RUVazodo\\")));

  // A study that brings a new name adds it to the list.
  t_VIZProject withName;
  withName.f_GlobalParameters = {"Wind"};
  withName.f_GlobalParametersValues = {"12"};
  saveStudy(withName, dir / "windy.viz");
  // The study is written before the picture is loaded, so it is found beside it. Its unknown name
  // is added after the present ones, with its value 12.
  c->LoadImage(writePicture("windy.bmp"), true);
  EXPECT_EQ(c->GlobalParameterNames(), (std::vector<std::string>{"Heel", "TWA", "Wind"}));
  EXPECT_EQ(c->Controls.ParameterRows.back(), (t_ParameterRow{"Wind", "12"}));
}

TEST_F(ControllerTest, TheColourItemColoursTheTools) {
  openPicture();
  c->TBXItemAddOutilMesureClick();
  script.answerColor(0x00FF00u);
  c->TBXColorItemClick();
  EXPECT_EQ(c->Controls.ToolsColor, 0x00FF00);
  script.answerColor(std::nullopt);
  c->TBXColorItemClick();
  EXPECT_EQ(c->Controls.ToolsColor, 0x00FF00);
  bool annotated = false;
  // Looks through what the editor really draws, not only at the stored colour: at least one
  // element with points that is not editable must have taken the new colour.
  for (int i = 0; i < editor->ListeElements().Count(); ++i) {
    const t_GraphicElement& e = editor->ListeElements().Items(i);
    if (!e.Editer && e.ListePoints != nullptr) annotated = annotated || e.CouleurCourbe == 0x00FF00;
  }
  EXPECT_TRUE(annotated);
  c->TBXItemLockPickingClick();
  EXPECT_TRUE(c->Controls.TBXItemLockPicking.checked);
  EXPECT_EQ(c->Controls.TBXItemLockPicking.imageIndex, 14);
}

// ---------------------------------------------------------------------------
// Loading safely, every photograph upright, nothing lost, failures told

// The editor is redrawn (a resize, an expose) while each question or message
// is open: nothing it draws may have been freed or half replaced by then.
TEST_F(ControllerTest, RedrawsWhileLoadQuestionsAreOpenDrawOnlyWholeStudies) {
  const fs::path first = writePicture("first.bmp");
  saveStudy(studyWithProfiles(3), dir / "first.viz");
  c->LoadImage(first, true);
  c->TBXItemAddOutilMesureClick();  // a change, so that loading asks to save it
  ASSERT_EQ(c->Study().f_liste_profil.Count(), 3);

  // One profile against three, and no tool against one: the counts taken during each question tell
  // which of the two studies is in place.
  t_VIZProject other = studyWithProfiles(1);
  other.f_GlobalParameters = {"Heel"};  // a new name: the names file is written
  other.f_GlobalParametersValues = {"5"};
  saveStudy(other, dir / "other.qxvk");
  const fs::path otherPicture = writePicture("other.bmp", stripePicture(300, 200));
  // The names file cannot be written: its folder is a file.
  std::ofstream(dir / "home" / "Documents" / "Tavoreth") << "in the way";

  // What the window held at the moment a question was open, kept for checking after the command
  // has ended.
  struct t_seenState {
    std::string asked;
    fs::path picture;
    int profiles;
    int tools;
  };
  std::vector<t_seenState> seen;
  // Called while a dialog is open. File dialogs are passed over; for each question or message the
  // editor is made one pixel wider, so that it really is a resize, and drawn again before the
  // state is noted.
  script.whileAsking = [&](const ScriptedDialogs::Call& p_call) {
    if (p_call.kind != ScriptedDialogs::Kind::Message && p_call.kind != ScriptedDialogs::Kind::MessageDialog) return;
    editor->EditorResize(editor->Width() + 1, editor->Height());  // redraws
    editor->Retracer();
    seen.push_back({p_call.kind == ScriptedDialogs::Kind::Message ? p_call.text : p_call.message.text,
                    c->ImageFileName(), c->Study().f_liste_profil.Count(), c->Study().f_liste_outils.Count()});
  };
  // Loading a study asks first for the file, then whether to save, then whether to load the
  // picture. The message about the names file needs no answer queued here.
  script.answerFile(dir / "other.qxvk");
  script.answerMessage(ModalResult::No);   // "Close without saving"
  script.answerMessage(ModalResult::Yes);  // load the associated picture
  c->TBXItemLoadStudyClick();

  EXPECT_EQ(c->ImageFileName(), otherPicture);
  EXPECT_EQ(c->Study().f_liste_profil.Count(), 1);
  ASSERT_EQ(seen.size(), 3u);
  // Both questions come while the window still holds the former study and picture...
  EXPECT_EQ(seen[0].asked, "Closing image... Do you want to save the associated measurements?");
  EXPECT_EQ(seen[1].asked, "Do you want to load the associated picture?");
  for (int k : {0, 1}) {
    EXPECT_EQ(seen[k].picture, first);
    EXPECT_EQ(seen[k].profiles, 3);
    EXPECT_EQ(seen[k].tools, 1);
  }
  // ...and the failure to write the names only once the new ones are whole.
  EXPECT_NE(seen[2].asked.find("Tavoreth"), std::string::npos) << seen[2].asked;
  // By the time this message appears, picture and study have both been replaced. Telling the
  // failure between the two would have the redraw show a new study on the former picture, or the
  // reverse.
  EXPECT_EQ(seen[2].picture, otherPicture);
  EXPECT_EQ(seen[2].profiles, 1);
  EXPECT_EQ(seen[2].tools, 0);

  // The same through a picture whose study brings a new name.
  other.f_GlobalParameters = {"Trim"};
  saveStudy(other, dir / "third.viz");
  const fs::path third = writePicture("third.bmp");
  seen.clear();
  c->LoadImage(third, true);
  // The study just loaded is unchanged and the new picture has its own, so neither a save question
  // nor one about the tools comes up. The single message must already find the new picture in
  // place.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].picture, third);
  EXPECT_EQ(seen[0].profiles, 1);
}

// Cancelling the question about the picture, or the one about the tools,
// leaves everything as it was.
TEST_F(ControllerTest, CancelledLoadQuestionsChangeNothing) {
  const fs::path first = openPicture("first.bmp");
  c->TBXItemAddOutilMesureClick();
  // Saving first keeps the save question away, so the one Cancel queued below reaches the question
  // about the picture.
  c->SaveStudy(dir / "first.viz", true, false, true);
  saveStudy(studyWithProfiles(2), dir / "other.qxvk");
  writePicture("other.bmp");

  script.answerFile(dir / "other.qxvk");
  script.answerMessage(ModalResult::Cancel);  // Escape on "Do you want to load the associated picture?"
  c->TBXItemLoadStudyClick();
  EXPECT_EQ(c->ImageFileName(), first);
  // The chosen study had already been picked in the file dialog, yet Cancel keeps the former one:
  // one tool and no profile, not the two profiles of the other file.
  EXPECT_EQ(c->Study().f_liste_outils.Count(), 1);
  EXPECT_EQ(c->Study().f_liste_profil.Count(), 0);

  script.answerMessage(ModalResult::Cancel);  // Escape on "Delete all the current profiles/tools?"
  c->LoadImage(writePicture("bare.bmp"), true);
  EXPECT_EQ(c->ImageFileName(), first);
  EXPECT_EQ(c->Study().f_liste_outils.Count(), 1);
  EXPECT_EQ(askedTexts().back(), "Delete all the current profiles/tools?");

  // A study that cannot be read says which and why, and changes nothing.
  std::ofstream(dir / "bad.qxvk") << "not a study";
  script.answerFile(dir / "bad.qxvk");
  c->TBXItemLoadStudyClick();
  const std::string said = askedTexts().back();
  // Searching backwards from position 0 can match only at the start, so this checks the beginning
  // of the text. The next check wants the text to be longer, which means a reason follows the file
  // name.
  EXPECT_EQ(said.rfind("Error during file loading\n" + (dir / "bad.qxvk").string() + ": ", 0), 0u) << said;
  EXPECT_GT(said.size(), ("Error during file loading\n" + (dir / "bad.qxvk").string() + ": ").size());
  EXPECT_EQ(c->Study().f_liste_outils.Count(), 1);
}

// An asymmetric arched stripe (its deepest point at a third of the chord) on
// a picture whose sides are whole JPEG blocks: every stored orientation
// compresses the same blocks.
TBitmap32 asymmetricStripe() {
  // 400 is 25 times 16 and 304 is 19 times 16. With a side that is no whole number of blocks, a
  // turned or mirrored picture would be cut into other blocks and its compressed edge would differ
  // a little.
  constexpr int W = 400, H = 304;
  TBitmap32 picture(W, H, Color32(255, 255, 255));
  for (int x = 0; x < W; ++x) {
    // The sine is greatest where (x / W) to the power 0.63 is 0.5, that is at x / W = 0.333. The
    // upper edge is at row 160 at the left end and rises to row 110 near x = 133.
    const double top = 160.0 - 50.0 * std::sin(3.14159265358979 * std::pow(x / double(W), 0.63));
    for (int y = 0; y < H; ++y) {
      if (y >= top && y < top + 22.0) picture.row(y)[x] = Color32(20, 20, 30);
    }
  }
  return picture;
}

TEST_F(ControllerTest, EveryOrientationTagGivesTheMeasuresOfTheUprightPicture) {
  const TBitmap32 upright = asymmetricStripe();
  const auto measure = [&](int p_tag) {
    // Stored so that the tag turns it upright: 6 and 8 undo each other, the
    // others undo themselves.
    const int undo = p_tag == 6 ? 8 : p_tag == 8 ? 6 : p_tag;
    // Each tag gets its own file, without a study beside it, so the orientation comes from the tag
    // in the picture.
    const fs::path file = dir / ("tag" + std::to_string(p_tag) + ".jpg");
    vedirudev_test::writeJpeg(TurnByOrientation(upright, undo), file, p_tag);
    // A new editor and a new window for each tag keep the study, the view and the pick step of one
    // round out of the next.
    auto ed = editeurMesureFixe(800, 600);
    TVEDirudevController window(*ed, app);
    window.LoadImage(file, true);
    EXPECT_EQ(window.ShownBitmap().width(), upright.width()) << p_tag;
    window.TBXItemPickPointClick(1, true);
    for (const float x : {40.0f, 150.0f, 360.0f}) {
      // The same curve as in asymmetricStripe, before the turn to y upwards; a change to one must
      // be made in the other, or the clicks miss the edge.
      const double row = 160.0 - 50.0 * std::sin(3.14159265358979 * std::pow(x / 400.0, 0.63));
      const t_vect2 p = ed->ReelToCanvas(creerVect2(x, static_cast<float>(304.0 - row)));
      t_mouseEvent e;
      e.X = static_cast<int>(std::nearbyint(p.x));
      e.Y = static_cast<int>(std::nearbyint(p.y));
      e.button = t_mouseButton::Left;
      window.GraphicEditor32PictureMouseDown(e);
      window.GraphicEditor32PictureMouseUp(e);
      window.FormKeyDown(t_pickingKey::Space);  // the next pick; after the third, Find stripe
    }
    const t_outilMesure& profile = *window.Study().f_liste_profil.GetOutil(0);
    // Three points were clicked, so more than three can only come from tracking the stripe. The
    // measures would otherwise agree between tags from the clicks alone.
    EXPECT_GT(profile.f_poly.Count(), 3) << "the stripe was tracked, tag " << p_tag;
    return std::pair{profile.f_listeValeurs.GET_element(0), profile.f_listeValeurs.GET_element(1)};
  };
  const auto [camber, draft] = measure(1);
  EXPECT_GT(camber, 5.0f);
  // Here the asymmetry counts. A picture left mirrored from side to side would have its deepest
  // point at two thirds of the chord instead of one third, which a tolerance of 0.5 on the draft
  // cannot hide.
  for (int tag = 2; tag <= 8; ++tag) {
    const auto [c, d] = measure(tag);
    EXPECT_NEAR(c, camber, 0.1f) << "camber, tag " << tag;
    EXPECT_NEAR(d, draft, 0.5f) << "draft, tag " << tag;
  }
}

TEST_F(ControllerTest, EscapeOnTheClosePromptKeepsTheWindowAndTheStudy) {
  openPicture();
  int killed = 0;
  c->OnKillSplashAsked = [&] { ++killed; };
  c->TBXItemAddOutilMesureClick();
  const t_VIZProject before = c->Study();

  script.answerMessage(ModalResult::Cancel);  // Escape, or the prompt's close button
  // False tells the window to stay open. The study still differs from its saved copy, so a later
  // attempt to close asks again, and the splash is not ended.
  EXPECT_FALSE(c->FormClose());
  EXPECT_TRUE(c->Study().IsSimilar(before));
  EXPECT_FALSE(c->Study().IsSimilar(c->SavedStudy()));
  EXPECT_EQ(killed, 0);
  EXPECT_FALSE(fs::exists(dir / "sail.viz"));

  // Loading another picture in its place stops there too.
  script.answerFile(writePicture("next.bmp"));
  script.answerMessage(ModalResult::Yes);     // "Replace"
  script.answerMessage(ModalResult::Cancel);  // Escape on the save question
  c->TBXItemLoadImageClick();
  EXPECT_EQ(c->ImageFileName(), dir / "sail.bmp");
  EXPECT_EQ(c->Study().f_liste_outils.Count(), 1);
  script.answerFile(writePicture("next.bmp"));
  script.answerMessage(ModalResult::Cancel);  // Escape on "Replace ... or add ... layer?"
  c->TBXItemLoadImageClick();
  EXPECT_EQ(c->Study().f_LayerBitmapList.Count(), 0) << "Escape adds no layer";

  // Only "Close without saving" discards.
  script.answerMessage(ModalResult::No);
  EXPECT_TRUE(c->FormClose());
  EXPECT_EQ(killed, 1);
  // No answer is left over, so each question expected above was really asked. A skipped one would
  // have left its answer for the next dialog.
  EXPECT_EQ(script.pendingAnswers(), 0u);
}

TEST_F(ControllerTest, EveryFileDialogStartsNextToThePicture) {
  // Without a picture, "Load image" and "Load" start where the last file
  // was; once a picture is shown, they and "Save" start in its folder, where
  // its study is looked for when it opens again.
  fs::create_directories(dir / "photos");
  fs::create_directories(dir / "elsewhere");
  const fs::path picture = dir / "photos" / "sail.bmp";
  saveBmp(stripePicture(), picture);
  app.ConfigTrov2004().SaveLastVEDirudevFileName((dir / "elsewhere" / "old.viz").string());
  // Runs a command given as a member pointer, cancels its file dialog and reads the folder it
  // proposed. As the dialog is cancelled, one command leaves nothing behind that could alter the
  // next.
  const auto startFolder = [&](void (TVEDirudevController::*p_command)()) {
    script.answerFile(std::nullopt);
    ((*c).*p_command)();
    return fs::path(script.calls().back().file.initialFolder);
  };
  // Both sides are normalised before they are compared, so that different spellings of one path do
  // not count as different folders.
  for (const auto command : {&TVEDirudevController::TBXItemLoadImageClick, &TVEDirudevController::TBXItemLoadStudyClick})
    EXPECT_EQ(startFolder(command).lexically_normal(), (dir / "elsewhere/").lexically_normal());

  c->LoadImage(picture, true);
  for (const auto command : {&TVEDirudevController::TBXItemLoadImageClick, &TVEDirudevController::TBXItemLoadStudyClick,
                             &TVEDirudevController::TBXItemSaveStudyClick})
    EXPECT_EQ(startFolder(command), dir / "photos");
  EXPECT_EQ(script.calls().back().file.fileName, "sail.viz");
}

TEST_F(ControllerTest, BoxesRefuseNumbersTheStudyCannotKeep) {
  openPicture();
  pickProfile(creerVect2(100, 150), creerVect2(200, 180), creerVect2(300, 150));
  c->TBXItemAddOutilMesureClick();
  c->TBXItemPickPointClick(0, false);
  // Each row gives a command, whether it acts on the profile or the tool, the typed text, and the
  // field named in the refusal. 9e12 is taken and 1e13 is refused, so the limit is held between
  // close values, and a negative number goes the same way.
  const struct {
    void (TVEDirudevController::*command)();
    bool profile;
    const char* typed;
    const char* refusedField;  // null: taken
  } cases[] = {
      {&TVEDirudevController::TBXItemToolRefLengthClick, false, "1e13", "Ref. Length"},
      {&TVEDirudevController::TBXItemToolRefLengthClick, false, "9e12", nullptr},
      {&TVEDirudevController::TBXItemToolRefLengthClick, false, "-2e13", "Ref. Length"},
      {&TVEDirudevController::TBXItemTwistRefClick, true, "1e13", "Twist reference"},
      {&TVEDirudevController::TBXItemTwistRefClick, true, "-3.5", nullptr},
      {&TVEDirudevController::TBXItemSetCustomHeightClick, true, "1e13", "Profile height"},  // its result too
      {&TVEDirudevController::TBXItemSetCustomHeightClick, true, "9e12", nullptr},
  };
  // Finds the title row of the profile or of the tool afresh for each case, as accepted values
  // change the rows. It gives -1 if there is none.
  const auto titleRow = [&](bool p_profile) {
    const std::vector<t_resultRow>& rows = c->Controls.ResultsRows;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (rows[r].title && rows[r].profile == p_profile) return static_cast<int>(r);
    }
    return -1;
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.typed);
    // A right click on the title row selects the item, which the command then acts on. The copy of
    // the study is taken after it, so only the command can make a difference.
    c->ListViewPropertiesMouseDown(titleRow(k.profile), 10, t_mouseButton::Right, 80, 60, 56);
    const t_VIZProject before = c->Study();
    const std::size_t calls = script.calls().size();
    script.answerInput(k.typed);
    (c.get()->*k.command)();
    if (k.refusedField != nullptr) {
      EXPECT_TRUE(c->Study().IsSimilar(before));
      // A refusal makes two dialogs, the box and the message after it; an accepted value makes
      // only the box.
      ASSERT_EQ(script.calls().size(), calls + 2);
      const std::string said = script.calls().back().text;
      EXPECT_EQ(said.rfind(std::string(k.refusedField) + ": " + k.typed + " is refused. A study cannot hold the value ", 0),
                0u)
          << said;
    } else {
      EXPECT_FALSE(c->Study().IsSimilar(before));
      EXPECT_EQ(script.calls().size(), calls + 1);
    }
  }
  // Every value taken can be saved, and saved again on closing.
  EXPECT_NO_THROW(c->SaveStudy(dir / "sail.viz", true, false, true));

  // A value that escaped the boxes: the save says which.
  c->SettwistRef(2e13f);
  // SettwistRef does not go through the box, so nothing stops the value before saving. SaveStudy
  // must then refuse by itself, and reaching the line after it counts as a failure.
  try {
    c->SaveStudy(dir / "sail.viz", true, false, true);
    ADD_FAILURE() << "saved a twist the file cannot hold";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()).rfind("A study cannot hold the value 2e+13: ", 0), 0u) << e.what();
  }
}

TEST_F(ControllerTest, ThePointSizeStaysWithinTheRangeOfItsBox) {
  openPicture();
  // The cases run one after another on the same window, so their order matters: the 7 taken first
  // must outlast the three refused values, which shows that a typed number out of range is dropped
  // and not brought to the nearest limit.
  const struct {
    const char* typed;
    int kept;
  } cases[] = {{"7", 7}, {"1000000", 7}, {"2147483647", 7}, {"0", 7}, {"50", 50}, {"1", 1}};
  for (const auto& k : cases) {
    script.answerInput(k.typed);
    c->TBXItemSetPointSizeClick();
    EXPECT_EQ(c->PointSize(), k.kept) << k.typed;
  }
  const InputRequest& asked = script.calls().back().input;
  EXPECT_EQ(asked.wholeNumberRange, (std::pair{kPointSizeMin, kPointSizeMax}));

  // A size kept by an earlier run comes back within the range.
  for (const auto& [stored, read] : {std::pair{"1000000", kPointSizeMax}, {"2147483647", kPointSizeMax},
                                     {"-4", kPointSizeMin}, {"12", 12}}) {
    {
      Registry reg;
      RegValue value;
      value.text = stored;
      reg.writeValue("\\Software\\qtd\\Trov2K\\VEDirudev\\Controls", "PointSize", value);
    }
    TVEDirudevController again(*editor, app);
    // A stored size is treated otherwise than a typed one: 1000000 becomes the largest allowed and
    // -4 the smallest, since there is no earlier size to keep when a window starts.
    EXPECT_EQ(again.PointSize(), read) << stored;
  }
}

TEST_F(ControllerTest, CtrlDragKeepsALayerScalePositiveAndFinite) {
  openPicture();
  script.answerFile(writePicture("layer.bmp", TBitmap32(100, 50, Color32(0, 128, 0))));
  script.answerMessage(ModalResult::No);  // "Add"
  c->TBXItemLoadImageClick();
  // A reference to the layer in the study, so the scale read after each drag is the present one.
  // It holds as long as no layer is removed.
  const t_LayerBitmap& layer = *c->Study().f_LayerBitmapList.GetLayer(0);
  const auto drag = [&](int p_dy) {
    // A press on the layer's middle, wherever its scale puts it.
    t_mouseEvent press = at(creerVect2(50 * layer.f_scale, 25 * layer.f_scale));
    c->GraphicEditor32PictureMouseDown(press);
    t_mouseEvent move = press;
    move.Y += p_dy;
    move.leftHeld = true;
    move.ctrl = true;
    c->GraphicEditor32PictureMouseMove(move);
    c->GraphicEditor32PictureMouseUp(move);
  };
  drag(-200);  // one long move up: once the scale became 0 here
  EXPECT_GT(layer.f_scale, 0.0f);
  // A move of 200 pixels up reaches the limit of one move, half the scale it began with: from 1 to
  // 0.5. Three longer ones then give 0.25, 0.125 and 0.0625, so the scale shrinks without reaching
  // 0.
  EXPECT_NEAR(layer.f_scale, 0.5f, 1e-6f);
  for (int k = 0; k < 3; ++k) drag(-400);
  EXPECT_NEAR(layer.f_scale, 0.0625f, 1e-6f) << "each long move halves it";
  const float smallest = layer.f_scale;
  drag(20);  // and a drag down brings it back up
  EXPECT_GT(layer.f_scale, smallest);
}

TEST_F(ControllerTest, ThePhotographIsOneBufferUntilAFilterChangesIt) {
  const fs::path photo = dir / "photo.jpg";
  vedirudev_test::writeJpeg(stripePicture(), photo, 1);
  c->LoadImage(photo, true);
  // The loaded picture, the shown one, the history entry and the editor's background share one set
  // of pixels, so a large photograph is held only once.
  EXPECT_TRUE(c->ShownBitmap().sharesPixelsWith(c->LoadedBitmap()));
  EXPECT_TRUE(c->History().Current().sharesPixelsWith(c->ShownBitmap()));
  EXPECT_TRUE(editor->BitmapFond().sharesPixelsWith(c->ShownBitmap()));

  c->ComboBoxFilterTypeChange(12);  // binarise
  c->TBXItemTestFilterClick();
  // The filter must work on pixels of its own. If it wrote into the shared ones, the loaded
  // picture and the first history entry would change with it, and stepping back could not bring
  // the photograph back.
  EXPECT_FALSE(c->ShownBitmap().sharesPixelsWith(c->LoadedBitmap()));
  EXPECT_NE(c->ShownBitmap(), c->LoadedBitmap());
  EXPECT_TRUE(c->History().Current().sharesPixelsWith(c->ShownBitmap()));
  EXPECT_TRUE(editor->BitmapFond().sharesPixelsWith(c->ShownBitmap()));
  c->TBXItemPrevClick();
  EXPECT_TRUE(c->ShownBitmap().sharesPixelsWith(c->LoadedBitmap())) << "the first entry is the loaded picture";
  EXPECT_TRUE(editor->BitmapFond().sharesPixelsWith(c->LoadedBitmap()));
}

TEST_F(ControllerTest, HelpWithoutItsFileSaysWhereItIsLookedFor) {
  // The test relies on the help file being absent where it runs. The message must give the full
  // path looked for, as HelpFileName states it.
  c->TBXItemHelpClick();
  EXPECT_EQ(askedTexts(), std::vector<std::string>{"The help could not be shown: the file " +
                                                   TVEDirudevController::HelpFileName().string() +
                                                   " does not exist."});
}

}  // namespace
