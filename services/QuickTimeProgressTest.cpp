/*
 * Drives QuickTimeProgress through message 0, which opens the dialog, 1, which updates it, and 2,
 * which closes it, and reads the outcome from the porting layer: live dialogs, pixels, item texts
 * and queued input. The fixture lends the plug-in a resource file, where the dialog's template
 * comes from, and closes what a test left open. Dialog() takes the window in front, and Bar() and
 * BlackColumns() build on it, so the progress dialog must be open and in front when they are
 * called.
 */
#include "services/QuickTimeProgress.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VMacResourceFile.h"
#include "foundation/resources/VMemoryResourceSet.h"
#include "foundation/strings/VUniStr.h"
#include "platform/core/Timeline.h"
#include "platform/tbport/Dialogs.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/Events.h"
#include "platform/tbport/Resources.h"
#include "platform/tbport/Windows.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/SystemMetrics.h"
#include "platform/win32/Time.h"
#include "platform/win32/Windows.h"
#include "services/QuickTimeServices.h"

namespace {

constexpr w32::COLORREF kBlack = w32::RGB(0, 0, 0);
constexpr w32::COLORREF kWhite = w32::RGB(255, 255, 255);
constexpr int16_t kBarItem = 3;
constexpr int16_t kTextItem = 2;
constexpr int16_t kStopItem = 1;

// The plug-in's resource file that the test main opened is the plug-in's
// while each test runs; the dialog is closed and the texts are gone after.
class QuickTimeProgressTest : public ::testing::Test {
 protected:
  // The window count is the baseline for TearDown, so it is taken before a test opens anything.
  void SetUp() override {
    previousFile_ = GetPlugInResourceFile();
    file_ = std::make_unique<VMacResourceFile>(tbport::CurResFile());
    SetPlugInResourceFile(file_.get());
    tbport::hooks::ResetEvents();
    w32::hooks::SetTickCount(0);
    windowsBefore_ = tbport::hooks::LiveToolboxWindowCount();
  }

  // A failed ASSERT leaves its test at once, perhaps with a dialog open, so message 2 is sent
  // again here; with no dialog it does nothing. The previous resource file goes back before file_
  // is destroyed with the fixture, and the live counts are checked last, after all the closing.
  void TearDown() override {
    QuickTimeProgress(2, 0, 0);
    QuickTimeTeardown();
    SetPlugInResourceFile(previousFile_);
    w32::hooks::ResetSystemMetrics();
    w32::hooks::ResetClock();
    tbport::hooks::ResetEvents();
    tbport::hooks::ResetDialogs();
    EXPECT_EQ(tbport::hooks::LiveDialogCount(), 0u);
    EXPECT_EQ(tbport::hooks::LiveToolboxWindowCount(), windowsBefore_);
  }

  /// The open progress dialog: the dialog in front; 0 when none is open.
  static tbport::ToolboxDialog Dialog() {
    const tbport::ToolboxWindow front = tbport::FrontWindow();
    return tbport::IsDialog(front) ? front : 0;
  }

  static ToolboxRect Bar() {
    ToolboxRect box;
    tbport::GetDialogItem(Dialog(), kBarItem, nullptr, nullptr, &box);
    return box;
  }

  /// Black pixels from the bar's left edge on each row inside its frame;
  /// -1 when the rows differ or a pixel after the run, up to the right
  /// edge of the frame, is not white.
  static int32_t BlackColumns() {
    const ToolboxRect box = Bar();
    const w32::HDC dc = tbport::GetPortDC(Dialog());
    // Here -1 means no row measured yet: the first row sets the count and each later one must
    // match it.
    int32_t columns = -1;
    for (int32_t y = box.top + 1; y < box.bottom - 1; ++y) {
      // The run starts on the frame's own left column, so an empty bar counts 1. A full bar runs
      // on into the right frame column: 1 + 98 + 1 makes 100.
      int32_t x = box.left;
      while (x < box.right && w32::GetPixel(dc, x, y) == kBlack) ++x;
      for (int32_t after = x; after < box.right - 1; ++after) {
        if (w32::GetPixel(dc, after, y) != kWhite) return -1;
      }
      if (columns != -1 && columns != x - box.left) return -1;
      columns = x - box.left;
    }
    return columns;
  }

  std::unique_ptr<VMacResourceFile> file_;
  VResourceFile* previousFile_ = nullptr;
  size_t windowsBefore_ = 0;
};

// Each value shows at the next message: the bar is drawn with the fraction
// so far before the new one is kept.
TEST_F(QuickTimeProgressTest, TheBarShowsEachFractionAtTheNextMessage) {
  struct Case {
    int32_t fraction;
    int32_t black;  // columns from the left edge; the frame's own is one
  };
  // Fractions are 65536ths of a 100-column bar: 32768 gives 50, and 655, just under one column,
  // shows no more than the frame. The last case sets a bit above the low 16 and still gives 50, so
  // only the low 16 bits count.
  const Case cases[] = {{65535, 100}, {32768, 50}, {655, 1}, {0, 1}, {0x10000 + 32768, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fraction);
    ASSERT_EQ(QuickTimeProgress(0, 0, 1), 0);
    ASSERT_NE(Dialog(), 0u);
    ASSERT_EQ(Bar().right - Bar().left, 100);
    EXPECT_EQ(BlackColumns(), 1) << "an empty bar when it opens";
    EXPECT_EQ(QuickTimeProgress(1, c.fraction, 1), 0);
    EXPECT_EQ(BlackColumns(), 1) << "the value shows only at the next message";
    // This call draws the value that the call before it kept.
    EXPECT_EQ(QuickTimeProgress(1, c.fraction, 1), 0);
    EXPECT_EQ(BlackColumns(), c.black);
    // Two calls because of the same delay: the first still draws c.fraction and keeps 0, the
    // second draws the 0.
    QuickTimeProgress(1, 0, 1);
    QuickTimeProgress(1, 0, 1);
    EXPECT_EQ(BlackColumns(), 1) << "a smaller value clears the bar first";
    EXPECT_EQ(QuickTimeProgress(2, 0, 1), 0);
    EXPECT_EQ(tbport::hooks::LiveDialogCount(), 0u);
  }
}

TEST_F(QuickTimeProgressTest, OnlyMessage0OpensAndOnlyWhenNoDialogIsOpen) {
  standin::Timeline input;
  const standin::ScopedTimeline installed(input);
  // The steps serve as a counter: a call that took an event would leave fewer than 3.
  input.Wait(1).Wait(1).Wait(1);
  for (int16_t message : {int16_t{1}, int16_t{2}, int16_t{3}, int16_t{-1}, int16_t{100}}) {
    SCOPED_TRACE(message);
    EXPECT_EQ(QuickTimeProgress(message, 65535, 1), 0);
    EXPECT_EQ(tbport::hooks::LiveDialogCount(), 0u);
    EXPECT_EQ(input.PendingSteps(), 3u) << "no event was taken";
  }

  ASSERT_EQ(QuickTimeProgress(0, 0, 1), 0);
  const tbport::ToolboxDialog dialog = Dialog();
  ASSERT_NE(dialog, 0u);
  // Keeps 65535 without drawing it yet. Messages 3 and -1 below carry fraction 0; had they kept
  // it, the last check would find 1 column and not 100.
  EXPECT_EQ(QuickTimeProgress(1, 65535, 1), 0);
  const size_t pending = input.PendingSteps();
  for (int16_t message : {int16_t{3}, int16_t{-1}}) {
    EXPECT_EQ(QuickTimeProgress(message, 0, 1), 0) << message;
  }
  EXPECT_EQ(input.PendingSteps(), pending) << "other messages take no event";
  EXPECT_EQ(BlackColumns(), 1) << "and draw nothing";
  input.Wait(1).Wait(1);
  const size_t before = input.PendingSteps();
  EXPECT_EQ(QuickTimeProgress(0, 0, 2), 0);
  EXPECT_EQ(input.PendingSteps(), before - 1) << "one event: the drawn dialog gets no update";
  EXPECT_EQ(Dialog(), dialog) << "an open dialog stays the one";
  EXPECT_EQ(tbport::hooks::LiveDialogCount(), 1u);
  EXPECT_EQ(BlackColumns(), 100) << "message 0 draws the value kept";
}

TEST_F(QuickTimeProgressTest, AClickOnStopCancelsAndClosesTheDialog) {
  struct Case {
    const char* what;
    int16_t item;
    bool enable;  // a click picks the item
    int16_t answer;
    size_t dialogsAfter;
  };
  const Case cases[] = {
      {"Stop", kStopItem, false, kProgressCancelled, 0},
      {"the text", kTextItem, false, 0, 1},
      {"the bar", kBarItem, false, 0, 1},
      {"the bar, enabled", kBarItem, true, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    standin::Timeline input;
    const standin::ScopedTimeline installed(input);
    ASSERT_EQ(QuickTimeProgress(0, 0, 1), 0);
    const tbport::ToolboxDialog dialog = Dialog();
    ASSERT_NE(dialog, 0u);
    int16_t kind = 0;
    tbport::UserItemProc proc = nullptr;
    ToolboxRect box;
    tbport::GetDialogItem(dialog, c.item, &kind, &proc, &box);
    // With the disabled bit cleared the click picks the bar, and the answer must still be 0: only
    // Stop cancels. The other values go back as they were read.
    if (c.enable) tbport::SetDialogItem(dialog, c.item, kind & ~tbport::kItemDisabled, proc, box);
    w32::POINT at{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    w32::ClientToScreen(tbport::GetWindowHwnd(dialog), &at);
    input.Press(at.x, at.y).Release();
    EXPECT_EQ(QuickTimeProgress(1, 1000, 1), c.answer);
    EXPECT_EQ(tbport::hooks::LiveDialogCount(), c.dialogsAfter);
    // After Stop there is no dialog left to answer; in the other cases it is still open and the
    // click is used up.
    EXPECT_EQ(QuickTimeProgress(1, 2000, 1), 0) << "no click this time";
    EXPECT_EQ(QuickTimeProgress(2, 0, 1), 0);
  }
}

// Numbers 1 to 4 show the text that was set, here only for 3, or else the plug-in's default. 0 and
// 5 are out of range and leave the item empty.
TEST_F(QuickTimeProgressTest, TheTextIsTheOneSetElseThePlugInsDefault) {
  VUniStr255 own;
  own.SetFromUniCString(u"Own words");
  SetProgressText3(own);
  struct Case {
    int32_t number;
    const char* text;
  };
  const Case cases[] = {
      {1, "Compressing the picture"},
      {2, "Converting the picture"},
      {3, "Own words"},
      {4, "Copying the picture"},
      {0, ""},
      {5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    ASSERT_EQ(QuickTimeProgress(0, 0, c.number), 0);
    EXPECT_EQ(tbport::hooks::DialogItemText(Dialog(), kTextItem), c.text);
    QuickTimeProgress(2, 0, c.number);
  }
}

// The dialog is 280 x 90; the screen counts one less each way.
TEST_F(QuickTimeProgressTest, TheDialogIsCentredOnTheScreenInFront) {
  struct Case {
    int32_t screenWidth;
    int32_t screenHeight;
    int32_t left;
    int32_t top;
  };
  // For 1024 x 768: (1023 - 280) / 2 = 371.5 and (767 - 90) / 2 = 338.5, both rounded down. The
  // last case tells this from cutting towards zero, which would give -40 and -15.
  const Case cases[] = {
      {1024, 768, 371, 338},
      {800, 600, 259, 254},
      {281, 91, 0, 0},
      {200, 60, -41, -16},  // halves of -81 and -31, rounded down
  };
  const tbport::ToolboxWindow other = tbport::NewWindow({0, 0, 50, 50}, "", true, 0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screenWidth);
    w32::hooks::SetSystemMetric(w32::SM_CXSCREEN, c.screenWidth);
    w32::hooks::SetSystemMetric(w32::SM_CYSCREEN, c.screenHeight);
    // Another window is put in front first, so the dialog has to come forward by itself when it
    // opens.
    tbport::SelectWindow(other);
    ASSERT_EQ(QuickTimeProgress(0, 0, 1), 0);
    const tbport::ToolboxDialog dialog = Dialog();
    ASSERT_NE(dialog, 0u);
    const w32::HWND hwnd = tbport::GetWindowHwnd(dialog);
    w32::POINT origin{0, 0};
    w32::ClientToScreen(hwnd, &origin);
    EXPECT_EQ(origin.x, c.left);
    EXPECT_EQ(origin.y, c.top);
    EXPECT_TRUE(tbport::IsWindowVisible(dialog));
    EXPECT_EQ(w32::GetForegroundWindow(), hwnd);
    QuickTimeProgress(2, 0, 1);
  }
  tbport::DisposeWindow(other);
}

TEST_F(QuickTimeProgressTest, WithoutTheTemplateNoDialogOpensAndNothingIsDrawn) {
  const VMemoryHandle image = gMemoryManager->NewEmptyHandle();
  {
    // The inner block ends the set before the handle under it is disposed of, and the plug-in gets
    // file_ back before the set goes.
    VMemoryResourceSet empty(image, true);
    SetPlugInResourceFile(&empty);
    const ToolboxPort port = tbport::GetPort();
    // The second 0 tries again after a failed opening; 1 and 2 must find no half-made dialog to
    // draw in or close.
    for (int16_t message : {int16_t{0}, int16_t{1}, int16_t{0}, int16_t{2}}) {
      EXPECT_EQ(QuickTimeProgress(message, 65535, 1), 0) << message;
      EXPECT_EQ(tbport::hooks::LiveDialogCount(), 0u);
      EXPECT_EQ(tbport::hooks::LiveToolboxWindowCount(), windowsBefore_);
      EXPECT_EQ(tbport::GetPort(), port);
    }
    SetPlugInResourceFile(nullptr);
    EXPECT_EQ(QuickTimeProgress(0, 0, 1), 0) << "no resource file at all";
    EXPECT_EQ(tbport::hooks::LiveDialogCount(), 0u);
    SetPlugInResourceFile(file_.get());
  }
  gMemoryManager->DisposeHandle(image);
}

}  // namespace
