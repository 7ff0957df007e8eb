#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "document/DocumentWindow.h"
#include "document/FormulaBar.h"
#include "document/FormulaField.h"
#include "foundation/strings/VUniStr.h"
#include "panes/VDragTypeList.h"
#include "plugin/VDockMenuBar.h"
#include "plugin/VToolbar.h"
#include "sheet/SheetArea.h"
#include "sheet/SheetDragRecord.h"
#include "testing/DocumentWindowFixture.h"
#include "testing/host/MethodModel.h"
#include "testing/host/StandInHost.h"

namespace document_window_bars_test {

namespace {

constexpr int32_t kDetachCommand = 20;
constexpr int32_t kMenuBarCommand = 412;
constexpr int32_t kFormulaBar = 12007;

std::string CommandName(DocumentWindow& window, int32_t command) {
  VUniStr255 name;
  window.GetCommandName(name, command);
  std::string out;
  for (int32_t i = 1; i <= name.GetLength(); ++i) out.push_back(static_cast<char>(name.GetCharAt(i)));
  return out;
}

/// The head of a drag record as the area reads it: type, description,
/// two values, source area and source window, in the machine's order.
std::vector<uint8_t> DragRecordImage(int32_t type, const std::string& description, int32_t first,
                                     int32_t second, uint32_t sourceArea, uint32_t sourceWindow) {
  std::vector<uint8_t> bytes(SheetDragRecord::kSize, 0);
  const auto put = [&](size_t at, uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); };
  put(SheetDragRecord::kType, static_cast<uint32_t>(type));
  std::copy_n(description.begin(), description.size(), bytes.begin() + SheetDragRecord::kDescription);
  put(SheetDragRecord::kFirstValue, static_cast<uint32_t>(first));
  put(SheetDragRecord::kSecondValue, static_cast<uint32_t>(second));
  put(SheetDragRecord::kSourceArea, sourceArea);
  put(SheetDragRecord::kSourceWindow, sourceWindow);
  return bytes;
}

// The detach command is named for what it does next, from the edition's
// items; the Talo window's menu bar command waits while detached.
TEST(DocumentWindowBarsTest, DetachingAndComingBackRenameTheDetachCommand) {
  struct Case {
    int32_t windowId;
    const char* detached;
    const char* reattached;
  };
  const Case cases[] = {
      {1, "Reattach Window", "Detach Window"},
      {2, "Reattach", "Detach"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.windowId);
    DocumentWindowFixture fixture;
    DocumentWindow& window = fixture.MakeByCode(c.windowId);
    ASSERT_NE(window.FindCommand(kDetachCommand), nullptr);
    window.OnDetached();
    EXPECT_EQ(CommandName(window, kDetachCommand), c.detached);
    if (window.IsTaloMode()) {
      EXPECT_FALSE(window.IsCommandEnabled(kMenuBarCommand));
    }
    window.OnReattached();
    EXPECT_EQ(CommandName(window, kDetachCommand), c.reattached);
    if (window.IsTaloMode()) {
      EXPECT_TRUE(window.IsCommandEnabled(kMenuBarCommand));
    }
  }
}

// The bars go and come in the dock, and the area takes their room.
TEST(DocumentWindowBarsTest, ShowBarsHidesAndShowsTheMenuAndFormulaBars) {
  DocumentWindowFixture fixture;
  DocumentWindow* window = fixture.Open("Invoices");
  ASSERT_NE(window, nullptr);
  VDockMenuBar* menuBar = window->GetMenuBar();
  VToolbar* formulaBar = window->FindBar(kFormulaBar);
  ASSERT_NE(menuBar, nullptr);
  ASSERT_NE(formulaBar, nullptr);
  SheetArea& area = *window->GetArea();
  int32_t x = 0;
  int32_t shownTop = 0;
  area.GetPosition(&x, &shownTop);
  ASSERT_TRUE(window->BarsShown());

  window->ShowBars(false);
  EXPECT_FALSE(window->BarsShown());
  EXPECT_FALSE(menuBar->IsLayoutVisible());
  EXPECT_FALSE(menuBar->IsShown());
  EXPECT_FALSE(formulaBar->IsLayoutVisible());
  EXPECT_FALSE(formulaBar->IsShown());
  int32_t hiddenTop = 0;
  area.GetPosition(&x, &hiddenTop);
  EXPECT_LT(hiddenTop, shownTop) << "the area moved up into the bars' room";

  window->ShowBars(true);
  EXPECT_TRUE(window->BarsShown());
  EXPECT_TRUE(menuBar->IsLayoutVisible());
  EXPECT_TRUE(formulaBar->IsShown());
  int32_t top = 0;
  area.GetPosition(&x, &top);
  EXPECT_EQ(top, shownTop);
}

// Message 20 runs the host method installed for it unless a routine runs;
// then the window detaches itself, once.
TEST(DocumentWindowBarsTest, MessageTwentyGoesToTheHostMethodOnlyWhileNoRoutineRuns) {
  struct Case {
    int32_t routines;
    int32_t calls;
    int16_t state;
  };
  const Case cases[] = {
      {0, 1, VDockWindow::kLive},
      {1, 0, VDockWindow::kDetachRequested},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routines);
    DocumentWindowFixture fixture;
    int32_t calls = 0;
    std::vector<double> commands;
    fixture.Host().Methods().Define("OnDetach", [&](standin::MethodCall& call) {
      ++calls;
      commands.push_back(call.Arg(2).number);
    });
    VUniStr31 method;
    method.SetFromUniCString(u"OnDetach");
    fixture.Package().SetCommandMethod(kDetachCommand, method);
    DocumentWindow* window = fixture.Open("Invoices");
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->GetState(), VDockWindow::kLive);
    window->runningRoutines = c.routines;
    EXPECT_TRUE(window->HandleMessage(window, kDetachCommand, 0));
    window->runningRoutines = 0;
    EXPECT_EQ(calls, c.calls);
    if (c.calls > 0) {
      EXPECT_EQ(commands, std::vector<double>{kDetachCommand});
    }
    EXPECT_EQ(window->GetState(), c.state);
  }
}

// Below its minimum size the window draws its placeholder: the area's
// name, after the host's name 39 for an area without a field binding.
TEST(DocumentWindowBarsTest, ThePlaceholderNamesTheAreaAfterTheHostsNameWithoutFieldBinding) {
  constexpr int32_t kNameByNumber = -505;
  for (const bool interprocess : {false, true}) {
    SCOPED_TRACE(interprocess);
    DocumentWindowFixture fixture;
    fixture.Host().SetNameByNumber(39, "Shared ");
    DocumentWindow* window =
        fixture.Open("Invoices", DocumentWindowFixture::OpenInTable(3, interprocess),
                     {10, 20, 60, 80});
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->GetState(), VDockWindow::kPlaceholder);
    fixture.Host().ClearCalls();
    fixture.Send(fixture.LastArea(), standin::AreaEvent::Update());
    int32_t asked = 0;
    for (const standin::HostCall& call : fixture.Host().Calls()) {
      asked += call.selector == kNameByNumber ? 1 : 0;
    }
    EXPECT_EQ(asked, interprocess ? 1 : 0);
  }
}

// A host drag over the window: its types must take the offered ones, then
// the area decides by where the point falls in its own coordinates: over
// its cells, yes; over the bars above it, no.
TEST(DocumentWindowBarsTest, AHostDragIsAcceptedOverTheCellsAndNotOverTheBars) {
  constexpr uint16_t kAccepted = 0x4F4B;
  constexpr uint16_t kRefused = 0x4E4F;
  constexpr int32_t kCellKind = 0x2;
  DocumentWindowFixture fixture;
  fixture.SetHostVersion(0x683);
  const standin::AreaRect rect{10, 20, 310, 420};
  DocumentWindow* window = fixture.Open("Invoices", DocumentWindowFixture::OpenInTable(3), rect);
  ASSERT_NE(window, nullptr);
  auto* types = new VDragTypeList();
  types->SetKinds(0x7FE);
  VUniStr31 name;
  name.SetFromUniCString(u"cells");
  types->AddType(false, true, name);
  window->SetDropTypes(types);
  // Screen points: the form's content starts at its bounds' top-left.
  const int16_t left = DocumentWindowFixture::kFormX + rect.left;
  const int16_t top = DocumentWindowFixture::kFormY + rect.top;
  struct Case {
    const char* where;
    int16_t v;
    int16_t h;
    std::vector<std::string> offered;
    uint16_t answer;
  };
  const Case cases[] = {
      {"over the cells", static_cast<int16_t>(top + 250), static_cast<int16_t>(left + 200),
       {"cells"}, kAccepted},
      {"over the cells, another type", static_cast<int16_t>(top + 250),
       static_cast<int16_t>(left + 200), {"text"}, kRefused},
      {"over the menu bar", static_cast<int16_t>(top + 2), static_cast<int16_t>(left + 200),
       {"cells"}, kRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const standin::AreaAnswer answer = fixture.Send(
        fixture.LastArea(), standin::AreaEvent::DragOver(c.v, c.h, kCellKind, c.offered));
    EXPECT_EQ(answer.modifiers, c.answer);
  }
}

// The formula bar of a window the host opens is the window's own item,
// given the window's area; its field is the window's formula field and
// leaves its keys to the area. The bar spans the window: laying the dock
// out again keeps its width, and it follows the window when the host
// resizes the area.
TEST(DocumentWindowBarsTest, TheFormulaBarIsTheWindowsItemAndSpansTheWindow) {
  constexpr int32_t kRightMargin = 6;
  DocumentWindowFixture fixture;
  DocumentWindow* window = fixture.Open("Invoices");
  ASSERT_NE(window, nullptr);
  FormulaField* field = window->GetFormulaField();
  ASSERT_NE(field, nullptr);
  ASSERT_NE(field->GetParent(), nullptr);
  auto* bar = dynamic_cast<FormulaBar*>(field->GetParent()->GetParent());
  ASSERT_NE(bar, nullptr);
  VToolbar* toolbar = window->FindBar(kFormulaBar);
  ASSERT_NE(toolbar, nullptr);
  EXPECT_EQ(bar->GetParent(), toolbar);
  EXPECT_EQ(bar->GetField(), field);
  EXPECT_EQ(bar->GetArea(), window->GetArea());
  EXPECT_EQ(field->GetNextKeyHandler(), window->GetArea());

  // What the window leaves right of the bar.
  const auto gap = [&] {
    int32_t windowWidth = 0, height = 0, barX = 0, toolbarX = 0, y = 0, barWidth = 0;
    window->GetSize(&windowWidth, &height);
    toolbar->GetPosition(&toolbarX, &y);
    bar->GetPosition(&barX, &y);
    bar->GetSize(&barWidth, &height);
    return windowWidth - (toolbarX + barX + barWidth);
  };
  const auto windowWidth = [&] {
    int32_t width = 0, height = 0;
    window->GetSize(&width, &height);
    return width;
  };
  EXPECT_EQ(gap(), kRightMargin);
  window->Layout();
  window->Layout();
  EXPECT_EQ(gap(), kRightMargin) << "two layouts";
  struct Case {
    const char* name;
    standin::AreaRect rect;
  };
  const Case cases[] = {
      {"wider", {10, 20, 310, 620}},
      {"narrower", {10, 20, 310, 320}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture.LastArea().SetRect(c.rect);
    fixture.Send(fixture.LastArea(), standin::AreaEvent::Resized());
    ASSERT_EQ(windowWidth(), c.rect.right - c.rect.left);
    EXPECT_EQ(gap(), kRightMargin);
    window->Layout();
    EXPECT_EQ(gap(), kRightMargin) << "laid out again";
  }
}

// The host's drop (82) hands its drag record to the area before the drop
// is received: a drag from outside leaves its own source in the area's
// drag state; one that started in another open area brings that area's.
TEST(DocumentWindowBarsTest, AHostDropHandsItsDragRecordToTheArea) {
  constexpr int32_t kCellKind = 0x2;
  constexpr int32_t kRowKind = 0x8;
  DocumentWindowFixture fixture;
  fixture.SetHostVersion(0x683);
  DocumentWindow* source = fixture.Open("Orders");
  DocumentWindow* window = fixture.Open("Invoices");
  ASSERT_NE(source, nullptr);
  ASSERT_NE(window, nullptr);
  const std::vector<uint8_t> started = DragRecordImage(kCellKind, "source", 11, 12, 0, 77);
  ASSERT_TRUE(source->GetArea()->TakeDragSource(started.data(), started.size()));
  window->SetDropTypes(new VDragTypeList());
  struct Case {
    const char* name;
    uint32_t sourceArea;
    int32_t first;
    uint32_t sourceWindow;
  };
  const Case cases[] = {
      {"from outside", 0, 21, 99},
      {"from another area", source->GetInstanceToken(), 11, 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::AreaEvent drop = standin::AreaEvent::Drop(
        DocumentWindowFixture::kFormY + 200, DocumentWindowFixture::kFormX + 200, kRowKind, {"cells"});
    const std::vector<uint8_t> head = DragRecordImage(kRowKind, "rows", 21, 22, c.sourceArea, 99);
    std::copy(head.begin(), head.end(), drop.dragRecord.begin());
    fixture.Send(fixture.LastArea(), drop);
    const SheetDragState& state = window->GetArea()->GetDragState();
    EXPECT_EQ(state.dragType, kRowKind);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(state.description)), "rows");
    EXPECT_EQ(state.values[0], c.first);
    EXPECT_EQ(state.sourceWindow, c.sourceWindow);
  }
}

}  // namespace

}  // namespace document_window_bars_test
