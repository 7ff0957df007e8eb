#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cells/PictureObject.h"
#include "graphics/shapes/VRectShape.h"
#include "grid/VGridPane.h"
#include "panes/VEventState.h"
#include "platform/win32/GdiObjects.h"
#include "panes/VScrollablePane.h"
#include "services/pictures/VPictureData.h"
#include "sheet/SheetArea.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"
#include "testing/panes/PaneHarness.h"

namespace {

pane_testing::TestWindowPane* gWindow = nullptr;

/// An area the session makes in the harness's window.
class WindowedArea : public SheetArea {
 public:
  WindowedArea(VContainerPane*, int32_t identifier) : SheetArea(gWindow, identifier) {}
};

/// An area of many rows in the harness's window, over the pane world's
/// timeline.
class PictureTrackingTest : public ::testing::Test {
 protected:
  void SetUp() override { gWindow = &harness_.Window(); }
  void TearDown() override {
    session_.reset();
    gWindow = nullptr;
  }

  /// A fresh area of 10 columns and 200 rows at (10, 10) in the window,
  /// 400 x 300, scrolled down by `scrolled`.
  void MakeArea(int32_t scrolled) {
    session_.reset();
    session_ = std::make_unique<SheetSessionOf<WindowedArea>>(host_, 10, 200);
    Area().MoveTo(10, 10, kRedrawNone);
    Area().SetSize(400, 300, kRedrawNone);
    Area().ScrollPanes(0, scrolled, 1, 1, kRedrawNone);
    harness_.Update();
  }

  SheetArea& Area() { return session_->GetArea(); }
  PictureObjectList& Pictures() { return Area().GetPictures(); }
  VScrollablePane& View() { return *Area().CurrentPane()->GetScrolledPane(); }

  pane_testing::PaneHarness harness_;
  standin::StandInHost host_;
  std::unique_ptr<SheetSessionOf<WindowedArea>> session_;
};

// The frames the drag drew on the screen, in order: the rectangles of the
// context the first one was drawn on.
// Frames as their edges: left, top, right, bottom.
using Frame = std::array<int64_t, 4>;

std::vector<Frame> FramesOf(const w32::hooks::GdiCallCapture& capture) {
  std::vector<Frame> frames;
  int64_t dc = 0;
  for (const w32::hooks::GdiCallEntry& call : capture.Calls("Rectangle")) {
    if (dc == 0) dc = call.args[0];
    if (call.args[0] != dc) continue;
    frames.push_back(Frame{call.args[1], call.args[2], call.args[3], call.args[4]});
  }
  return frames;
}

// A drag held past an edge of the cells view scrolls the view at every
// pass of the drag, a line at a time; the picture then moves (or its edge
// follows) by the mouse's distance in the grid: on the screen plus what
// the view scrolled. A view that cannot scroll that way stays. Every
// frame drawn is taken off again, and the last one showed where the
// picture lands on the screen.
TEST_F(PictureTrackingTest, ADragPastTheViewScrollsItAndFollowsTheGrid) {
  struct Case {
    const char* name;
    int32_t scrolled;  // the view's scroll before the press
    int32_t handle;    // 0: the body
    int32_t toX;       // where the mouse is held, in the view
    int32_t toY;
    int32_t passes;    // auto-scrolling passes expected
    int32_t stepX;     // their direction
    int32_t stepY;
  };
  const Case kCases[] = {
      {"moved past the bottom", 0, PictureObject::kBody, 110, 310, 3, 0, 1},
      {"resized past the bottom", 0, PictureObject::kBottomRight, 140, 310, 3, 0, 1},
      {"moved past the right", 0, PictureObject::kBody, 410, 100, 3, 1, 0},
      {"scrolled, moved past the top", 100, PictureObject::kBody, 110, -10, 3, 0, -1},
      {"moved past the top of a view at its start", 0, PictureObject::kBody, 110, -10, 0, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    MakeArea(c.scrolled);
    int32_t sx = 0;
    int32_t sy = 0;
    View().GetScrollPosition(&sx, &sy);
    ASSERT_EQ(sy, c.scrolled);
    // Anchored in the grid at (80, 180), 60 x 40.
    auto* picture = new PictureObject(2, 10, static_cast<VPictureData*>(nullptr));
    picture->SetSize(60, 40);
    picture->SetSelected(true);
    Pictures().Append(picture);
    VRectShape before;
    picture->GetRect(Area(), before, true);
    ASSERT_EQ(before.GetTop(), 180);
    // The body's middle or the bottom-right corner, in the grid.
    const int32_t x = c.handle == PictureObject::kBody ? 110 : 140;
    const int32_t y = c.handle == PictureObject::kBody ? 200 : 220;

    VEventState press = harness_.PressAt(View(), x - sx, y - sy);
    press.Offset(sx, sy);
    const w32::POINT to = harness_.ScreenPoint(View(), c.toX, c.toY);
    harness_.input.MoveTo(to.x, to.y).Hold(2).Release();
    std::vector<Frame> frames;
    {
      w32::hooks::GdiCallCapture capture;
      ASSERT_TRUE(Pictures().MouseDown(Area(), press)) << harness_.input.Trace();
      frames = FramesOf(capture);
    }

    int32_t nowX = 0;
    int32_t nowY = 0;
    View().GetScrollPosition(&nowX, &nowY);
    const int32_t scrolledX = nowX - sx;
    const int32_t scrolledY = nowY - sy;
    EXPECT_EQ(scrolledX, c.passes * c.stepX * View().GetHorizontalLineStep(c.stepX < 0));
    EXPECT_EQ(scrolledY, c.passes * c.stepY * View().GetVerticalLineStep(c.stepY < 0));
    // The mouse in the grid: where it is held, plus the scroll.
    const int32_t dx = c.toX + nowX - x;
    const int32_t dy = c.toY + nowY - y;
    VRectShape after;
    picture->GetRect(Area(), after, true);
    if (c.handle == PictureObject::kBody) {
      EXPECT_EQ(after.GetLeft(), before.GetLeft() + dx);
      EXPECT_EQ(after.GetTop(), before.GetTop() + dy);
      EXPECT_EQ(after.GetWidth(), 60);
      EXPECT_EQ(after.GetHeight(), 40);
    } else {
      EXPECT_EQ(after.GetLeft(), before.GetLeft());
      EXPECT_EQ(after.GetTop(), before.GetTop());
      EXPECT_EQ(after.GetWidth(), 60 + dx);
      EXPECT_EQ(after.GetHeight(), 40 + dy);
    }
    ASSERT_GE(frames.size(), 2u);
    ASSERT_EQ(frames.size() % 2, 0u);
    for (size_t i = 0; i < frames.size(); i += 2) {
      EXPECT_EQ(frames[i], frames[i + 1]) << "frame " << i / 2 << " drawn and taken off";
    }
    int32_t viewX = 0;
    int32_t viewY = 0;
    View().GetScreenOrigin(&viewX, &viewY);
    const int64_t left = viewX + after.GetLeft() - nowX;
    const int64_t top = viewY + after.GetTop() - nowY;
    EXPECT_EQ(frames.back(),
              (Frame{left, top, left + after.GetWidth(), top + after.GetHeight()}));
  }
}

}  // namespace
