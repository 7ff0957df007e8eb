#include "document/FormulaBar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cells/LineStyleControls.h"
#include "document/DocumentWindow.h"
#include "document/FormulaField.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/text/VTextEncoding.h"
#include "foundation/values/VScalarValues.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "panes/VCommand.h"
#include "panes/VCommandList.h"
#include "panes/menus/VResourceMenu.h"
#include "panes/VScrollerPane.h"
#include "platform/win32/SystemMetrics.h"
#include "plugin/VToolbar.h"
#include "sheet/SheetArea.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"
#include "testing/panes/PaneHarness.h"

namespace formula_bar_test {

namespace {

using pane_testing::PaneHarness;
using pane_testing::TestWindowPane;

constexpr uint32_t kFormulaBarItem = 0x464F4544;  // FOED
constexpr uint32_t kLineStyleItem = 0x50424348;   // PBCH

/// The stand-in's message font (the looks' font code 5) as tall as it is
/// asked for while the fixture lives, so that the bar's lines are 16
/// pixels high; the fixed fonts again afterwards.
class MessageFontHeight {
 public:
  explicit MessageFontHeight(int32_t height) {
    w32::NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    w32::SystemParametersInfoA(w32::SPI_GETNONCLIENTMETRICS, 0, &metrics, 0);
    metrics.lfMessageFont.lfHeight = height;
    w32::hooks::SetNonClientMetrics(metrics);
  }
  ~MessageFontHeight() { w32::hooks::ResetSystemMetrics(); }
  MessageFontHeight(const MessageFontHeight&) = delete;
  MessageFontHeight& operator=(const MessageFontHeight&) = delete;
};

/// The area in a document window filling the harness's window, whose
/// commands include the formula bars' 52 and 223, with an empty tool bar in
/// the window's dock holding a formula bar made by the window's factory.
class FormulaBarTest : public ::testing::Test {
 protected:
  explicit FormulaBarTest(int32_t windowId = SheetArea::kTaloWindowId, int16_t look = 2)
      : h_(look), session_(h_, host_, 8, 8, windowId) {
    VUniStr255 name;
    Window().Commands()->Add(FormulaBar::kTaloCommand, name);
    Window().Commands()->Add(FormulaBar::kLumoCommand, name);
    toolbar_ = new VToolbar(session_.GetWindow());
    bar_ = MakeBar();
    session_.GetWindow()->PlaceBar(toolbar_, kEdgeTop, VDockHost::kNoPosition,
                                   VDockHost::kNoPosition, true);
  }

  /// As a tool bar makes its items: with the window's port, given back
  /// afterwards.
  FormulaBar* MakeBar() {
    VGraphicsPort* port = session_.GetWindow()->GetPort();
    VPane* item =
        session_.GetWindow()->CreatePaneByKind(toolbar_, port, nullptr, kFormulaBarItem, 0);
    session_.GetWindow()->Flush();
    return dynamic_cast<FormulaBar*>(item);
  }

  TestWindowPane& Window() { return h_.Window(); }
  SheetArea& Area() { return session_.GetArea(); }
  FormulaBar& Bar() { return *bar_; }

  static constexpr int32_t kMessageFontHeight = -15;

  MessageFontHeight font_{kMessageFontHeight};
  PaneHarness h_;
  standin::StandInHost host_;
  SheetSession session_;
  VToolbar* toolbar_ = nullptr;  // the document window's child
  FormulaBar* bar_ = nullptr;    // the tool bar's child
};

class LumoFormulaBarTest : public FormulaBarTest {
 protected:
  LumoFormulaBarTest() : FormulaBarTest(2) {}
};

/// In a look whose edit-field frame shows a disabled state.
class FramedFormulaBarTest : public FormulaBarTest {
 protected:
  FramedFormulaBarTest() : FormulaBarTest(SheetArea::kTaloWindowId, kAppearanceCop) {}
};

void SizeOf(const VPane& pane, int32_t* width, int32_t* height) {
  const_cast<VPane&>(pane).GetSize(width, height);
}

int32_t HeightOf(const VPane& pane) {
  int32_t width = 0;
  int32_t height = 0;
  SizeOf(pane, &width, &height);
  return height;
}

// --- The window's bar items ---

// "FOED" makes a bar bound to the edition's command whose field is the
// area's formula field, both ways; "PBCH" a line-style button; other kinds
// nothing.
TEST_F(FormulaBarTest, TheFactoryMakesTheFormulaBarLinkedToTheArea) {
  ASSERT_NE(bar_, nullptr);
  EXPECT_EQ(Bar().GetCommandId(), FormulaBar::kTaloCommand);
  FormulaField* field = Bar().GetField();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(Bar().GetArea(), &Area());
  EXPECT_EQ(field->GetNextKeyHandler(), &Area());
  EXPECT_EQ(session_.GetWindow()->GetFormulaField(), field);
  EXPECT_EQ(Area().GetFormulaField(), static_cast<SheetFormulaBar*>(field));
  ASSERT_NE(field->GetPopupMenu(), nullptr);
  EXPECT_EQ(field->GetPopupMenu()->GetCommandId(), FormulaField::kInsertFunctionCommand);

  VPane* button = session_.GetWindow()->CreatePaneByKind(
      toolbar_, session_.GetWindow()->GetPort(), GetPlugInResourceFile(), kLineStyleItem, 0);
  session_.GetWindow()->Flush();
  EXPECT_NE(dynamic_cast<LineStyleButton*>(button), nullptr);
  EXPECT_EQ(session_.GetWindow()->CreatePaneByKind(toolbar_, nullptr, nullptr, 0x54455354, 0),
            nullptr);
}

TEST_F(LumoFormulaBarTest, ALumoWindowsBarTakesCommand223) {
  ASSERT_NE(bar_, nullptr);
  EXPECT_EQ(Bar().GetCommandId(), FormulaBar::kLumoCommand);
  EXPECT_EQ(Bar().GetArea(), &Area());
}

// --- Geometry ---

// Lines of the port's font code 5 and a frame of 6; the bar runs to 6
// short of its parent's right edge and the scroller fills the frame less
// 2 on each side.
TEST_F(FormulaBarTest, TheBarIsWholeLinesHighAndFillsItsParentsWidth) {
  VGraphicsPort* port = session_.GetWindow()->GetPort();
  ASSERT_NE(port, nullptr);
  port->SetFontByCode(FormulaBar::kLineFontCode);
  const int32_t lineHeight = port->GetLineHeight();
  session_.GetWindow()->Flush();
  ASSERT_GT(lineHeight, 0);
  EXPECT_EQ(Bar().GetLineHeight(), lineHeight);
  EXPECT_EQ(Bar().GetLineCount(), 1);
  EXPECT_EQ(HeightOf(Bar()), lineHeight + 6);

  Bar().MoveTo(30, 4, kRedrawNone);
  int32_t width = 0;
  int32_t height = 0;
  SizeOf(Bar(), &width, &height);
  int32_t toolbarWidth = 0;
  int32_t toolbarHeight = 0;
  SizeOf(*toolbar_, &toolbarWidth, &toolbarHeight);
  EXPECT_EQ(width, toolbarWidth - 30 - 6);
  EXPECT_EQ(height, lineHeight + 6);
  VPane* scroller = Bar().GetField()->GetParent();
  ASSERT_NE(dynamic_cast<VScrollerPane*>(scroller), nullptr);
  int32_t x = 0;
  int32_t y = 0;
  scroller->GetPosition(&x, &y);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 2);
  int32_t innerWidth = 0;
  int32_t innerHeight = 0;
  SizeOf(*scroller, &innerWidth, &innerHeight);
  EXPECT_EQ(innerWidth, width - 4);
  EXPECT_EQ(innerHeight, height - 4);

  Bar().SetLineCount(3);
  EXPECT_EQ(HeightOf(Bar()), 3 * lineHeight + 6);
  SizeOf(*scroller, &innerWidth, &innerHeight);
  EXPECT_EQ(innerHeight, 3 * lineHeight + 2);
}

// The resize cursor over the bottom 2 pixels, the default above them.
TEST_F(FormulaBarTest, TheBottomEdgeShowsTheResizeCursor) {
  const int32_t height = HeightOf(Bar());
  struct Case {
    int32_t y;
    int32_t cursor;
  };
  const Case cases[] = {
      {0, 0}, {height - 3, 0}, {height - 2, FormulaBar::kResizeCursor},
      {height - 1, FormulaBar::kResizeCursor}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    VEventState event = h_.PressAt(Bar(), 10, c.y);
    EXPECT_EQ(Bar().GetCursorAt(event), c.cursor);
  }
}

// --- Height tracker ---

// (y - h/2)/h + 1, each division truncating toward zero, within 1..8.
TEST(FormulaBarHeightTrackerLines, TruncateAndClamp) {
  struct Case {
    int32_t y;
    int32_t lineHeight;
    int32_t lines;
  };
  const Case cases[] = {
      {40, 16, 3},   {23, 16, 1},  {24, 16, 2},  {-100, 16, 1}, {-7, 16, 1},
      {1000, 16, 8}, {135, 16, 8}, {119, 16, 7}, {17, 15, 1},   {22, 15, 2},
      {8, 16, 1},    {0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    EXPECT_EQ(FormulaBarHeightTracker::LinesAt(c.y, c.lineHeight), c.lines);
  }
}

// A drag of the bottom edge: the count the summed movement reaches, the
// feedback line under the last line, and the bar, its tool bar and the
// dock laid out with the new height once the button is up.
TEST_F(FormulaBarTest, DraggingTheBottomEdgeSetsWholeLines) {
  const int32_t h = Bar().GetLineHeight();
  ASSERT_EQ(h, 16) << "the stand-in's font code 5";
  struct Case {
    const char* name;
    int32_t startLines;
    int32_t dy;
    int32_t lines;
  };
  const Case cases[] = {
      {"up past the top", 3, -100, 1},
      {"far down", 1, 1000, 8},
      {"from y 20 by 20", 1, 20, 3},
      {"a little, same count", 2, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bar().SetLineCount(c.startLines);
    const int32_t bottom = HeightOf(Bar()) - 2;
    {
      FormulaBarHeightTracker tracker(&Bar(), h_.PressAt(Bar(), 10, bottom));
      h_.DragBy(Bar(), 10, bottom, 0, c.dy);
      tracker.Track();
      EXPECT_EQ(tracker.GetLineCount(), c.lines);
      EXPECT_EQ(tracker.GetFeedbackY(), h * c.lines + 4);
    }
    Bar().SetLineCount(c.startLines);
    VEventState press = h_.PressAt(Bar(), 10, bottom);
    h_.DragBy(Bar(), 10, bottom, 0, c.dy);
    EXPECT_TRUE(Bar().MouseDown(press));
    EXPECT_EQ(Bar().GetLineCount(), c.lines);
    EXPECT_EQ(HeightOf(Bar()), c.lines * h + 6);
    // The docked bar holding it, and the area below it, follow.
    const int32_t toolbarHeight = HeightOf(*toolbar_);
    EXPECT_GE(toolbarHeight, c.lines * h + 6);
    EXPECT_LE(toolbarHeight, c.lines * h + 6 + 8);
    int32_t x = 0;
    int32_t y = 0;
    Area().GetPosition(&x, &y);
    EXPECT_GE(y, toolbarHeight) << "the dock did not lay out again";
  }
}

// The worked case: a one-line bar pressed at y 20, dragged to 40.
TEST_F(FormulaBarTest, TheWorkedDragGivesThreeLines) {
  ASSERT_EQ(Bar().GetLineHeight(), 16);
  ASSERT_EQ(HeightOf(Bar()), 22);
  FormulaBarHeightTracker tracker(&Bar(), h_.PressAt(Bar(), 10, 20));
  h_.DragBy(Bar(), 10, 20, 0, 20);
  tracker.Track();
  EXPECT_EQ(tracker.GetLineCount(), 3);
  EXPECT_EQ(tracker.GetFeedbackY(), 52);
  VEventState press = h_.PressAt(Bar(), 10, 20);
  h_.DragBy(Bar(), 10, 20, 0, 20);
  Bar().MouseDown(press);
  EXPECT_EQ(HeightOf(Bar()), 54);
}

// The feedback draws by inversion in black, 50 % grey, 3 wide; the end puts
// copy mode, solid and 1 wide back.
TEST_F(FormulaBarTest, TheTrackerRestoresThePort) {
  VGraphicsPort* port = session_.GetWindow()->GetPort();
  ASSERT_NE(port, nullptr);
  FormulaBarHeightTracker tracker(&Bar(), h_.PressAt(Bar(), 10, 20));
  tracker.BeginTracking(port);
  EXPECT_EQ(port->GetTransferMode(), 2);
  EXPECT_EQ(port->GetLineWidth(), 3);
  VGraphicsPort::Pattern pattern = {};
  VGraphicsPort::Pattern expected = {};
  port->GetLinePattern(pattern);
  VGraphicsPort::GetStandardPattern(3, expected);
  EXPECT_EQ(std::string(pattern, pattern + 8), std::string(expected, expected + 8));
  tracker.EndTracking(port, nullptr);
  EXPECT_EQ(port->GetTransferMode(), 0);
  EXPECT_EQ(port->GetLineWidth(), 1);
  port->GetLinePattern(pattern);
  VGraphicsPort::GetStandardPattern(6, expected);
  EXPECT_EQ(std::string(pattern, pattern + 8), std::string(expected, expected + 8));
  session_.GetWindow()->Flush();
}

// A click above the bottom edge is the control's: no tracking.
TEST_F(FormulaBarTest, AClickAboveTheEdgeLeavesTheHeight) {
  VEventState press = h_.PressAt(Bar(), 10, 5);
  h_.DragBy(Bar(), 10, 5, 0, 100);
  Bar().MouseDown(press);
  EXPECT_EQ(Bar().GetLineCount(), 1);
}

// --- Copies and the command's value ---

// A clone keeps the command, the line count and the area, and holds one
// scroller with one field of its own.
TEST_F(FormulaBarTest, ACloneKeepsTheLinesAndTheArea) {
  Bar().SetLineCount(4);
  auto* copy = dynamic_cast<FormulaBar*>(Bar().Clone(toolbar_, 0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetCommandId(), FormulaBar::kTaloCommand);
  EXPECT_EQ(copy->GetLineCount(), 4);
  EXPECT_EQ(copy->GetLineHeight(), Bar().GetLineHeight());
  ASSERT_NE(copy->GetField(), nullptr);
  EXPECT_NE(copy->GetField(), Bar().GetField());
  EXPECT_EQ(copy->GetArea(), &Area());
  EXPECT_EQ(copy->CountChildren(), 1) << "the source's scroller was cloned as well";
}

// A value of another kind becomes a text holding its text.
TEST_F(FormulaBarTest, TheCommandsValueBecomesAText) {
  VCommand* command = Bar().GetCommand();
  ASSERT_NE(command, nullptr);
  struct Case {
    const char* name;
    VValue* value;  // adopted by the command; null for none
    std::u16string text;
  };
  const Case cases[] = {
      {"none", nullptr, u""},
      {"a long", new VLong(27), u"27"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.value != nullptr) {
      command->SetValue(nullptr, c.value, true, kRedrawNone);
    } else {
      command->ClearValue(nullptr, kRedrawNone);
    }
    Bar().EnsureCommandValue();
    ASSERT_NE(command->GetValue(), nullptr);
    EXPECT_EQ(command->GetValue()->GetKind(), kTextKind);
    VUniHandleString text;
    command->GetValue()->GetText(text, nullptr);
    std::u16string held;
    for (int32_t i = 1; i <= text.GetLength(); ++i) held += text.GetCharAt(i);
    EXPECT_EQ(held, c.text);
  }
  VValue* before = command->GetValue();
  Bar().EnsureCommandValue();
  EXPECT_EQ(command->GetValue(), before) << "a text stays";
}

// --- The field's font ---

// Japanese and Korean systems get their own font at 12 points, held in a
// single-style record; others keep the pane's styled record. (The
// stand-in's font list holds neither far-eastern face, so the name itself
// does not show here.)
TEST_F(FormulaBarTest, TheFieldsFontFollowsTheSystemLanguage) {
  struct Case {
    int32_t language;
    bool ownFont;
  };
  const Case cases[] = {{1041, true}, {1042, true}, {2066, true}, {1033, false}, {1028, false}};
  VTextEncoding* saved = gTextEncoding;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    VTextEncoding encoding;
    encoding.LoadTables(c.language);
    ASSERT_EQ(encoding.CurrentLanguage(), c.language);
    gTextEncoding = &encoding;
    FormulaBar* bar = MakeBar();
    gTextEncoding = saved;
    ASSERT_NE(bar, nullptr);
    FormulaField* field = bar->GetField();
    EXPECT_EQ(field->IsSingleStyle(), c.ownFont);
    double size = 0;
    field->GetFontSize(&size, 0, 0);
    EXPECT_EQ(size, 12);
  }
}

// The edit-field frame shows whether the bar's command is there and
// enabled: a disabled command draws it as an unbound bar does.
TEST_F(FramedFormulaBarTest, TheFrameShowsTheCommandsState) {
  auto frame = [&]() {
    Bar().Invalidate(kRedrawLater);
    h_.Update();
    return PaneHarness::WindowPixels(Window());
  };
  const std::vector<uint32_t> enabled = frame();
  Bar().GetCommand()->SetEnabled(false, kRedrawNone);
  const std::vector<uint32_t> disabled = frame();
  // Compared whole; the pixels themselves would say little.
  EXPECT_TRUE(disabled != enabled) << "the disabled frame looks enabled";
  Bar().GetCommand()->SetEnabled(true, kRedrawNone);
  EXPECT_TRUE(frame() == enabled);
  Bar().AttachCommand(0);
  EXPECT_TRUE(frame() == disabled) << "a bar without a command";
}

}  // namespace

}  // namespace formula_bar_test
