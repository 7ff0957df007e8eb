/*
 * Gives simulated presses, drags and double clicks to the picture list of a sheet area in a
 * document window and checks what becomes of the pictures, the cell selection and the modified
 * mark. The helpers make the press and queue its drag or release first; MouseDown then runs the
 * whole gesture in one call, so results can be read as soon as it returns. Its result tells
 * whether the pictures took the press.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cells/PictureObject.h"
#include "foundation/streams/StreamTestSupport.h"
#include "graphics/shapes/VRectShape.h"
#include "panes/VEventState.h"
#include "platform/tbport/PicturesTestSupport.h"
#include "services/pictures/VPictData.h"
#include "sheet/SheetArea.h"
#include "testing/SheetSession.h"
#include "testing/host/FormRunModel.h"
#include "testing/host/StandInHost.h"
#include "testing/panes/PaneHarness.h"

namespace picture_mouse_test {

namespace {

using pane_testing::ClickOptions;

/// A PICT picture whose frame is width x height.
VPictData* Picture(int16_t width, int16_t height) {
  // The head takes the frame's height before its width. A counting filler brings the data to 40
  // bytes; the tests here depend only on the frame, which gives the natural size.
  stream_test::Bytes bytes = picture_layout::Head(0, 0, 0, height, width);
  for (uint8_t i = 0; bytes.size() < 40; ++i) bytes.push_back(i);
  auto* picture = new VPictData();
  picture->SetBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  return picture;
}

/// An area in a document window over the pane world's timeline, with the
/// pictures forms defined in the host.
class PictureMouseTest : public ::testing::Test {
 protected:
  // The session is held by pointer so that it can be built here, after the host has its pictures
  // forms; a plain member would be built before SetUp runs.
  void SetUp() override {
    host_.Forms().DefinePicturesForms();
    session_ = std::make_unique<SheetSession>(host_, 10, 10, InDocumentWindow(1));
    // Room for every drag: none reaches an edge and scrolls the cells.
    session_->GetWindow()->SetSize(800, 600, kRedrawNone);
  }

  SheetArea& Area() { return session_->GetArea(); }
  PictureObjectList& Pictures() { return Area().GetPictures(); }

  /// A picture anchored at (column, row), width x height, without a
  /// picture unless natural sizes are given.
  PictureObject* Add(int32_t column, int32_t row, int16_t width, int16_t height,
                     int16_t naturalWidth = 0, int16_t naturalHeight = 0) {
    // A natural width of 0 gives a null picture. SetSize has to follow the constructor, because a
    // new object starts at its picture's natural size. Append hands the object to the list, so the
    // tests do not delete it.
    VPictData* data = naturalWidth > 0 ? Picture(naturalWidth, naturalHeight) : nullptr;
    auto* picture = new PictureObject(column, row, data);
    picture->SetSize(width, height);
    Pictures().Append(picture);
    return picture;
  }

  VRectShape RectOf(PictureObject& picture) {
    VRectShape rect;
    picture.GetRect(Area(), rect, true);
    return rect;
  }

  /// A press at the area's (x, y), dragged by (dx, dy) and released, given
  /// to the pictures; whether they took it.
  bool Drag(int32_t x, int32_t y, int32_t dx, int32_t dy, ClickOptions options = {}) {
    // The drag must be queued before MouseDown, which follows the mouse to its release within the
    // call.
    VEventState press = harness_.PressWith(Area(), x, y, options);
    harness_.DragBy(Area(), x, y, dx, dy, 3);
    return Pictures().MouseDown(Area(), press);
  }

  /// A press released in place.
  bool Click(int32_t x, int32_t y, ClickOptions options = {}) {
    VEventState press = harness_.PressWith(Area(), x, y, options);
    harness_.input.Release();
    return Pictures().MouseDown(Area(), press);
  }

  // Members are destroyed in reverse order, so the session goes before the host it was built with.
  pane_testing::PaneHarness harness_;
  standin::StandInHost host_;
  std::unique_ptr<SheetSession> session_;
};

// Taking the click moves the selection from the cells to the picture: column 0, row 0 is no cell,
// since both count from 1. Flag 7 is cleared after the block is selected, so finding it set is the
// click's doing.
TEST_F(PictureMouseTest, AClickOnAPictureLeavesTheCells) {
  PictureObject* picture = Add(2, 2, 60, 40);
  Area().SelectBlock(2, 3, 2, 3, VGridArea::kSelectReplace, 2, 2, false);
  ASSERT_TRUE(Area().IsCellSelected(3, 3));
  Area().ClearEventFlags();
  const VRectShape rect = RectOf(*picture);

  EXPECT_TRUE(Click(rect.GetLeft() + 20, rect.GetTop() + 20));

  EXPECT_TRUE(picture->IsSelected());
  EXPECT_EQ(Area().CurrentColumn(), 0);
  EXPECT_EQ(Area().CurrentRow(), 0);
  EXPECT_EQ(Area().SelectionKind(), 0) << "no cell selected";
  EXPECT_TRUE(Area().GetEventFlag(7));
}

// Both presses return false and leave the cells alone, but the context click keeps the picture
// selected while the click beside it deselects it. No drag or release is queued, as neither press
// is followed.
TEST_F(PictureMouseTest, ClicksThePicturesDoNotTake) {
  PictureObject* picture = Add(2, 2, 60, 40);
  picture->SetSelected(true);
  const VRectShape rect = RectOf(*picture);
  struct Case {
    const char* name;
    int32_t x;
    int32_t y;
    bool context;
    bool staysSelected;
  };
  const Case kCases[] = {
      {"a context click on the picture", rect.GetLeft() + 20, rect.GetTop() + 20, true, true},
      {"a click beside every picture", rect.GetRight() + 40, rect.GetBottom() + 40, false,
       false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Area().SelectBlock(3, 3, 3, 3, VGridArea::kSelectReplace, 3, 3, false);
    picture->SetSelected(true);
    Area().ClearEventFlags();
    const VEventState press(c.x, c.y, 0, false, c.context, false, false, false, 1, 0);
    EXPECT_FALSE(Pictures().MouseDown(Area(), press));
    EXPECT_EQ(picture->IsSelected(), c.staysSelected);
    EXPECT_EQ(Area().CurrentColumn(), 3) << "the cells keep their selection";
    EXPECT_FALSE(Area().GetEventFlag(7));
  }
}

// The press lands in the middle of a 60 x 40 picture, clear of the handles, so it moves and does
// not resize. Pictures 0 and 1 start selected: pressing 0 moves both, Shift drops 0 and moves only
// 1, and pressing 2 deselects the others and moves 2 alone.
TEST_F(PictureMouseTest, DragsMoveTheSelectedPictures) {
  struct Case {
    const char* name;
    int32_t pressed;  // 0, 1 or 2: which picture the press is on
    bool shift;
    bool moved[3];
    bool selected[3];
  };
  const Case kCases[] = {
      {"a selected picture carries the others", 0, false, {true, true, false},
       {true, true, false}},
      {"Shift deselects the pressed one and moves the others", 0, true, {false, true, false},
       {false, true, false}},
      {"an unselected picture goes alone", 2, false, {false, false, true},
       {false, false, true}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Pictures().RemoveAll();
    PictureObject* pictures[3] = {Add(2, 2, 60, 40), Add(4, 6, 60, 40), Add(6, 2, 60, 40)};
    pictures[0]->SetSelected(true);
    pictures[1]->SetSelected(true);
    VRectShape before[3];
    for (int i = 0; i < 3; ++i) before[i] = RectOf(*pictures[i]);
    const VRectShape& pressed = before[c.pressed];
    Area().SetDocumentModified(false);

    EXPECT_TRUE(Drag(pressed.GetLeft() + 30, pressed.GetTop() + 20, 30, 20, {c.shift}));

    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const VRectShape after = RectOf(*pictures[i]);
      EXPECT_EQ(after.GetLeft() - before[i].GetLeft(), c.moved[i] ? 30 : 0);
      EXPECT_EQ(after.GetTop() - before[i].GetTop(), c.moved[i] ? 20 : 0);
      EXPECT_EQ(after.GetWidth(), 60);
      EXPECT_EQ(pictures[i]->IsSelected(), c.selected[i]);
    }
    EXPECT_TRUE(Area().IsDocumentModified());
  }
}

// The picture stands at 100 x 50 and takes its natural 40 x 20. A drag by 30, 30 is queued all the
// same; the unchanged number of pending steps shows that MouseDown returned without reading it.
TEST_F(PictureMouseTest, CtrlOnTheBottomRightHandleTakesTheNaturalSizeAtOnce) {
  PictureObject* picture = Add(2, 2, 100, 50, 40, 20);
  picture->SetSelected(true);
  Area().SetDocumentModified(false);
  const VRectShape rect = RectOf(*picture);
  ClickOptions ctrl;
  ctrl.ctrl = true;
  const VEventState press = harness_.PressWith(Area(), rect.GetRight(), rect.GetBottom(), ctrl);
  harness_.DragBy(Area(), rect.GetRight(), rect.GetBottom(), 30, 30);
  const size_t queued = harness_.input.PendingSteps();

  EXPECT_TRUE(Pictures().MouseDown(Area(), press));

  EXPECT_EQ(picture->GetWidth(), 40);
  EXPECT_EQ(picture->GetHeight(), 20);
  EXPECT_EQ(harness_.input.PendingSteps(), queued) << "no tracking";
  EXPECT_TRUE(Area().IsDocumentModified());
  harness_.input.Release();
}

// With Shift on a corner the larger factor sets both sides: 200 / 100 and 75 / 50 give factor 2,
// so 200 x 100. A middle handle uses its own axis only: 150 / 100 gives 150 x 75, and the 7
// downwards is ignored. A corner pulled past the opposite one swaps the edges: left 130 and right
// 100 become a width of 30 starting at 100. A picture of 0 x 0 has no factor, so Shift changes
// nothing.
TEST_F(PictureMouseTest, HandlesResizeThePicture) {
  struct Case {
    const char* name;
    int16_t width;
    int16_t height;
    int32_t handle;
    int32_t dx;
    int32_t dy;
    bool shift;
    int32_t left;  // of the result, from the start's left and top
    int32_t top;
    int32_t resultWidth;
    int32_t resultHeight;
  };
  const Case kCases[] = {
      {"bottom-right, plain", 100, 50, 8, 100, 25, false, 0, 0, 200, 75},
      {"bottom-right, Shift, factors 2 and 1.5", 100, 50, 8, 100, 25, true, 0, 0, 200, 100},
      {"bottom-right, Shift, factors 1.2 and 2", 100, 50, 8, 20, 50, true, 0, 0, 200, 100},
      {"top-left past the opposite corner", 100, 50, 1, 130, 70, false, 100, 50, 30, 20},
      {"middle-right, Shift", 100, 50, 5, 50, 7, true, 0, 0, 150, 75},
      {"bottom-middle, Shift", 100, 50, 7, 9, 50, true, 0, 0, 200, 100},
      {"no size, Shift, resizes plainly", 0, 0, 1, 30, 20, true, 0, 0, 30, 20},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Pictures().RemoveAll();
    PictureObject* picture = Add(3, 3, c.width, c.height);
    picture->SetSelected(true);
    const VRectShape start = RectOf(*picture);
    // Handle positions on a 100 x 50 picture, indexed by handle number. Entry 0 is a filler:
    // handles count from 1, row by row, leaving out the centre.
    const int32_t handleX[] = {0, 0, 50, 100, 0, 100, 0, 50, 100};
    const int32_t handleY[] = {0, 0, 0, 0, 25, 25, 50, 50, 50};
    const int32_t x = start.GetLeft() + handleX[c.handle] * c.width / 100;
    const int32_t y = start.GetTop() + handleY[c.handle] * c.height / 50;
    ClickOptions options;
    options.shift = c.shift;

    EXPECT_TRUE(Drag(x, y, c.dx, c.dy, options));

    const VRectShape after = RectOf(*picture);
    EXPECT_EQ(after.GetLeft() - start.GetLeft(), c.left);
    EXPECT_EQ(after.GetTop() - start.GetTop(), c.top);
    EXPECT_EQ(after.GetWidth(), c.resultWidth);
    EXPECT_EQ(after.GetHeight(), c.resultHeight);
  }
}

// The check step looks at the form instances and the selection while the dialog is open; the
// accept step then ends it so that MouseDown can return.
TEST_F(PictureMouseTest, ADoubleClickOpensThePicturesDialogOnThePictureAlone) {
  PictureObject* other = Add(5, 5, 60, 40);
  other->SetSelected(true);
  PictureObject* picture = Add(2, 2, 60, 40);
  const VRectShape rect = RectOf(*picture);
  std::vector<std::string> opened;
  bool selectedAlone = false;
  host_.FormRuns().Script("TaloPictures",
                          {standin::FormRunModel::Check([&] {
                             for (const auto& [form, instance] : host_.FormRuns().Instances())
                               opened.push_back(instance.name);
                             selectedAlone = picture->IsSelected() && !other->IsSelected();
                           }),
                           standin::FormRunModel::Accept()});
  ClickOptions twice;
  twice.count = 2;

  EXPECT_TRUE(Click(rect.GetLeft() + 10, rect.GetTop() + 10, twice));

  EXPECT_EQ(opened, std::vector<std::string>{"TaloPictures"});
  EXPECT_TRUE(selectedAlone);
}

// The check step deletes the window while MouseDown is still inside the dialog, so the call
// finishes without its window and must still return true. Nothing is read from the area, the list
// or the picture afterwards.
TEST_F(PictureMouseTest, AWindowClosedDuringTheDialogIsLeftAlone) {
  PictureObject* picture = Add(2, 2, 60, 40);
  const VRectShape rect = RectOf(*picture);
  host_.FormRuns().Script("TaloPictures",
                          {standin::FormRunModel::Check([&] { session_->DeleteWindow(); }),
                           standin::FormRunModel::Accept()});
  ClickOptions twice;
  twice.count = 2;
  VEventState press = harness_.PressWith(Area(), rect.GetLeft() + 10, rect.GetTop() + 10, twice);
  harness_.input.Release();
  PictureObjectList& pictures = Pictures();
  SheetArea& area = Area();

  EXPECT_TRUE(pictures.MouseDown(area, press));
}

}  // namespace

}  // namespace picture_mouse_test
