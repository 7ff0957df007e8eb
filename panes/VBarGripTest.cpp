/*
 * Checks a tool bar grip in a test window: the drag message a press sends, what a handler may
 * destroy meanwhile, and the grip's cursor and drawing. MakeGrip places the same grip for the
 * tests, which then click it through the harness or call it directly. The window's onMessage hook
 * plays the host that answers the drag, and it runs while the grip's MouseDown is still on the
 * stack.
 */
#include "panes/VBarGrip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "foundation/resources/VResourceFile.h"
#include "graphics/looks/VLook.h"
#include "panes/ChoiceTestSupportPrivate.h"
#include "panes/VEventState.h"
#include "panes/VPaneGuard.h"
#include "panes/VPaneMessage.h"
#include "platform/tbport/Cursors.h"
#include "services/VCursorManager.h"
#include "testing/panes/RecordingLook.h"

namespace vbar_grip_test {

namespace {

using choice_testing::ChoiceHarness;
using pane_testing::ScopedRecordingLook;

constexpr uint32_t kCursorType = 0x43555253;  // CURS

// The window is the parent; the expected numbers in the tests come from this place, (20, 30), and
// this size, 8 by 24.
VBarGrip* MakeGrip(ChoiceHarness& h) {
  auto* grip = new VBarGrip(&h.Window());
  grip->MoveTo(20, 30, kRedrawNone);
  grip->SetSize(8, 24, kRedrawNone);
  h.Update();
  return grip;
}

TEST(VBarGripTest, APressAsksTheChainToDragWithTheEvent) {
  ChoiceHarness h;
  VBarGrip* grip = MakeGrip(h);
  // -1 is no expected coordinate, so a handler that never ran shows up in the checks below.
  int32_t seenX = -1;
  int32_t seenY = -1;
  h.Window().onMessage = [&](VStreamable*, int32_t code, intptr_t argument) {
    if (code != kMsgBarGripDrag) return false;
    // The event lives only while the message travels.
    const auto* event = reinterpret_cast<const VEventState*>(argument);
    seenX = event->GetEventX();
    seenY = event->GetEventY();
    return true;
  };
  EXPECT_TRUE(h.Click(*grip, 3, 5));
  ASSERT_EQ(h.Window().messages.size(), 1U);
  EXPECT_EQ(h.Window().messages[0].sender, grip);
  EXPECT_EQ(h.Window().messages[0].code, kMsgBarGripDrag);
  // The press itself, where it happened in the window.
  EXPECT_EQ(seenX, 20 + 3);
  EXPECT_EQ(seenY, 30 + 5);
}

TEST(VBarGripTest, AHandlerMayDeleteTheGripOrCloseTheWindow) {
  for (const bool closeWindow : {false, true}) {
    SCOPED_TRACE(closeWindow);
    ChoiceHarness h;
    VBarGrip* grip = MakeGrip(h);
    // After the click the grip pointer may dangle, so its end is checked through the guard and not
    // through the pointer.
    const VPaneGuard guard(grip);
    int32_t sent = 0;
    h.Window().onMessage = [&h, &sent, closeWindow](VStreamable* sender, int32_t code, intptr_t) {
      if (code != kMsgBarGripDrag) return false;
      ++sent;
      // Nothing of the handler is read after: it may go with the window.
      if (closeWindow) {
        h.DropWindow();
        return true;
      }
      auto* pane = static_cast<VBarGrip*>(sender);
      pane->Close();
      delete pane;
      return true;
    };
    h.Click(*grip, 3, 5);
    EXPECT_EQ(sent, 1);
    EXPECT_FALSE(guard.IsAlive());
    // The hook holds a reference to sent, which goes before the harness does, so a window that is
    // still there must lose the hook first. After DropWindow the window must not be touched.
    if (!closeWindow) h.Window().onMessage = nullptr;
  }
}

TEST(VBarGripTest, ShowsTheMoveCursorAndDrawsTheGripElement) {
  ChoiceHarness h;
  // The manager is a global, so the earlier one is kept to be put back at the end.
  VCursorManager* previous = gCursorManager;
  auto cursors = std::make_unique<VCursorManager>();
  gCursorManager = cursors.get();
  VBarGrip* grip = MakeGrip(h);
  VEventState event(2, 2, 0, false, false, false, false, false, 1, 0);
  grip->MouseEnter(event);
  EXPECT_EQ(gCursorManager->GetCursor(), VBarGrip::kCursorId);
  // The shown cursor is the resource's image.
  VResourceFile* file = ChoiceHarness::File();
  const ResHandle resource = file->GetResource(kCursorType, VBarGrip::kCursorId, nullptr);
  ASSERT_NE(resource, kNoResHandle);
  const tbport::hooks::CursorRecord shown = tbport::hooks::ShownCursor();
  EXPECT_EQ(shown.shape, tbport::hooks::CursorShape::kData);
  EXPECT_EQ(std::memcmp(shown.data.data(), file->LockData(resource), shown.data.size()), 0);
  file->UnlockData(resource);

  // A clone is a grip too.
  VPane* copy = grip->Clone(&h.Window(), 0);
  ASSERT_NE(dynamic_cast<VBarGrip*>(copy), nullptr);
  EXPECT_EQ(copy->GetCursorId(), VBarGrip::kCursorId);
  // Hidden, so that the one call recorded below is the grip's own and not the clone's.
  copy->Show(false);

  ScopedRecordingLook look(h.Window());
  grip->Invalidate(kRedrawLater);
  h.Update();
  ASSERT_EQ(look.Calls().size(), 1U);
  const auto& call = look.Calls()[0];
  EXPECT_EQ(call.element, kElementGrip);
  EXPECT_EQ(call.state, kStateOff);
  EXPECT_EQ(call.width, 8);
  EXPECT_EQ(call.height, 24);

  cursors.reset();
  gCursorManager = previous;
}

}  // namespace

}  // namespace vbar_grip_test
