#include "plugin/VDockWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/shapes/VRectShape.h"
#include "panes/VCommandTarget.h"
#include "platform/core/TokenRegistry.h"
#include "platform/win32/Windows.h"
#include "plugin/VHostAreaBlock.h"
#include "plugin/VHostDialog.h"
#include "plugin/VPackage.h"
#include "services/VClipboard.h"
#include "testing/host/StandInHost.h"
#include "testing/panes/DockWindowFixture.h"

namespace vdock_window_test {

namespace {

using pane_testing::DockWindowFixture;
using pane_testing::WindowResources;
using standin::AreaAnswer;
using standin::AreaEvent;
using standin::AreaRect;
using Lines = std::vector<std::string>;

/// A window that notes its closing hooks.
class HookWindow : public VDockWindow {
 public:
  HookWindow(void* block, Lines& lines) : VDockWindow(7, block), lines_(lines) {}

  bool CanClose(bool notForced) override {
    lines_.push_back(notForced ? "may close?" : "may close? (forced)");
    return mayClose;
  }
  void OnAreaClosing() override { lines_.push_back(IsClosing() ? "closing, closed" : "closing"); }

  bool mayClose = true;

 private:
  Lines& lines_;
};

/// A package of the process for the test, and an area whose events go to
/// the window made in it.
class DockWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = VPackage::GetPackage();
    VPackage::SetPackage(&package_);
    host_.Areas().SetDelivery([this](int32_t, void* block) {
      if (!window_)
        window_ = std::make_unique<HookWindow>(block, lines_);
      else
        window_->HandleAreaEvent(block);
    });
  }
  void TearDown() override { VPackage::SetPackage(saved_); }

  standin::StandInHost host_;
  VPackage package_{nullptr};
  standin::PlugInArea& area_ = host_.Areas().Add(1);
  std::unique_ptr<HookWindow> window_;
  Lines lines_;

 private:
  VPackage* saved_ = nullptr;
};

TEST_F(DockWindowTest, AWindowOfAnAreaIsAnAreaWindowInTheSlotUntilDeleted) {
  host_.Areas().Send(area_, AreaEvent::Open(0, 1));
  ASSERT_TRUE(window_);
  const uint32_t token = window_->GetInstanceToken();
  EXPECT_EQ(area_.SlotToken(), token);
  EXPECT_EQ(standin::Tokens().Resolve(token, standin::TokenKind::kPane),
            static_cast<VPane*>(window_.get()));
  EXPECT_EQ(package_.GetInstanceKind(window_.get()), kAreaWindowKind);

  VPane* gone = window_.get();
  window_.reset();
  EXPECT_EQ(package_.GetInstanceKind(gone), kNoInstance) << "compared only";
  EXPECT_EQ(standin::Tokens().Resolve(token, standin::TokenKind::kPane), nullptr);
}

TEST_F(DockWindowTest, AWindowWithoutAreaIsDetached) {
  auto window = std::make_unique<VDockWindow>(3);
  EXPECT_EQ(package_.GetInstanceKind(window.get()), kDetachedKind);
  EXPECT_TRUE(window->IsMadeWithoutArea());
  int32_t x = -1, y = -1, width = 0, height = 0;
  window->GetPosition(&x, &y);
  window->GetSize(&width, &height);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(width, 200);
  EXPECT_EQ(height, 200);
  VPane* gone = window.get();
  window.reset();
  EXPECT_EQ(package_.GetInstanceKind(gone), kNoInstance) << "compared only";
}

TEST_F(DockWindowTest, WithoutAPackageTheWindowStillStandsInTheSlot) {
  VPackage::SetPackage(nullptr);
  host_.Areas().Send(area_, AreaEvent::Open(0, 1));
  ASSERT_TRUE(window_);
  EXPECT_EQ(area_.SlotToken(), window_->GetInstanceToken());
  window_.reset();
}

TEST_F(DockWindowTest, Event17ClosesTheWindowWhenItMayOrWhenTheHostForcesIt) {
  struct Case {
    int32_t message;
    bool mayClose;
    Lines lines;
    bool closed;
    int32_t answer;
  };
  const Case kCases[] = {
      {0, true, {"may close?", "closing"}, true, 0},
      {0, false, {"may close?"}, false, kCloseRefused},
      {5, false, {"may close?"}, false, kCloseRefused},
      {kForcedClose, false, {"may close? (forced)", "closing"}, true, kForcedClose},
      {kForcedClose, true, {"may close? (forced)", "closing"}, true, kForcedClose},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.message << " " << c.mayClose);
    window_.reset();
    host_.Areas().Send(area_, AreaEvent::Open(0, 1));
    lines_.clear();
    window_->mayClose = c.mayClose;
    const AreaAnswer answer = host_.Areas().Send(area_, AreaEvent::Close(c.message));
    EXPECT_EQ(lines_, c.lines);
    EXPECT_EQ(window_->IsClosing(), c.closed);
    EXPECT_EQ(window_->IsDeleteAfterClose(), c.closed);
    EXPECT_EQ(answer.message, c.answer);
  }
  window_.reset();
}

TEST_F(DockWindowTest, Events16And602PutTheWindowInTheSlotAndOtherEventsLeaveIt) {
  host_.Areas().Send(area_, AreaEvent::Open(0, 1));
  const uint32_t token = window_->GetInstanceToken();
  for (const AreaEvent& event : {AreaEvent::Open(0, 1), AreaEvent::OpenWithRecord(true, false)}) {
    area_.SetSlotToken(0);
    host_.Areas().Send(area_, event);
    EXPECT_EQ(area_.SlotToken(), token) << event.code;
  }
  for (const AreaEvent& event : {AreaEvent::Click(4, 5, 6), AreaEvent::FocusGained(),
                                 AreaEvent::FocusLost(1), AreaEvent::Other(6, 2),
                                 AreaEvent::EndDesign()}) {
    SCOPED_TRACE(event.code);
    area_.SetSlotToken(0);
    host_.Areas().Send(area_, event);
    EXPECT_EQ(area_.SlotToken(), 0u);
    EXPECT_FALSE(window_->IsClosing());
  }
  EXPECT_TRUE(lines_.empty());
  window_.reset();
}

// --- Windows of a host area in a form window of the stand-in's --------------------

constexpr AreaRect kSheetArea{10, 20, 110, 220};

/// The area's data from event 16: the table at 6 (-1 none), the page at
/// 12, the interprocess byte at 10; the rectangle gives the geometry, with
/// a line more for an area without table. The title is the routine name of
/// the window's id without its mark.
TEST(DockWindowOpening, Event16GivesTheAreaDataGeometryTitleAndSlot) {
  const std::string longName(50, 'n');
  struct Case {
    int32_t table;
    int16_t page;
    bool interprocess;
    std::string name;
    int16_t wantTable;
    int16_t wantPage;
    int32_t wantHeight;
    std::string wantName;
    bool wantInterprocess;
  };
  const Case kCases[] = {
      {-1, 3, true, "Grid", 0, -1, 101, "", false},
      {0, 3, false, "Grid", 0, -1, 101, "", false},
      {5, 3, true, "Grid", 5, 3, 100, "Grid", true},
      {5, 2, false, longName, 5, 2, 100, std::string(40, 'n'), false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.table << " " << c.name.size());
    DockWindowFixture fixture(WindowResources::kPlugIn, 1, kSheetArea, c.name);
    fixture.Send(AreaEvent::OpenArea(c.table, c.page, c.interprocess));
    VDockWindow* window = fixture.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetTable(), c.wantTable);
    EXPECT_EQ(window->GetPage(), c.wantPage);
    EXPECT_EQ(window->IsInterprocess(), c.wantInterprocess);
    EXPECT_EQ(window->GetState(), VDockWindow::kLive);
    int32_t x = 0, y = 0, ox = 0, oy = 0, width = 0, height = 0;
    window->GetPosition(&x, &y);
    window->GetOrigin(&ox, &oy);
    window->GetSize(&width, &height);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 10);
    EXPECT_EQ(ox, 20);
    EXPECT_EQ(oy, 10);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, c.wantHeight);
    VUniStr255 text;
    window->GetAreaName(text);
    EXPECT_EQ(text.GetLength(), static_cast<int32_t>(c.wantName.size()));
    char chars[256] = {};
    text.GetCString8(chars, sizeof chars, kWindowsCharset);
    EXPECT_EQ(std::string(chars), c.wantName);
    window->GetTitle(text);
    text.GetCString8(chars, sizeof chars, kWindowsCharset);
    EXPECT_EQ(std::string(chars), "Sheet Area") << "STR# 12250 item 1 without its mark";
    EXPECT_EQ(fixture.Area().SlotToken(), window->GetInstanceToken());
    EXPECT_EQ(standin::Tokens().Resolve(fixture.Area().SlotToken(), standin::TokenKind::kPane),
              static_cast<VPane*>(window));
    EXPECT_EQ(fixture.Package().GetInstanceKind(window), kAreaWindowKind);
    EXPECT_NE(window->GetNativeWindow(), nullptr) << "the host's form window, wrapped";
  }
}

/// A 602 names its record by its message: only then are the table and page
/// read from it. A 602 whose message is 0 reads nothing.
TEST(DockWindowOpening, AnOpeningRecordIsReadOnlyWhenA602NamesOne) {
  struct Case {
    AreaEvent event;
    int16_t wantTable;
    int16_t wantPage;
  };
  const Case kCases[] = {
      {AreaEvent::OpenWindowWithRecord(0x606, 4, 2, 3), 4, 2},
      {AreaEvent::OpenWindowWithRecord(0x606, 0, 2, 3), 0, -1},
      {AreaEvent::OpenWithoutRecord(), 0, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.event.withOpeningRecord);
    DockWindowFixture fixture(WindowResources::kPlugIn, 1, kSheetArea);
    fixture.Send(c.event);
    ASSERT_NE(fixture.Window(), nullptr);
    EXPECT_EQ(fixture.Window()->GetTable(), c.wantTable);
    EXPECT_EQ(fixture.Window()->GetPage(), c.wantPage);
  }
}

/// A table area below its minimum size shows its placeholder; a click then
/// asks to detach, and the end of the event detaches (for now the window
/// stays, live). Pane message 20 asks to detach from a live window only.
TEST(DockWindowStates, APlaceholderDetachesOnAClickAndMessage20OnlyWhenLive) {
  DockWindowFixture fixture(WindowResources::kDockFixtures, DockWindowFixture::kFixtureWindowId,
                            {0, 0, 80, 120});
  fixture.Send(AreaEvent::OpenArea(5));
  auto* window = fixture.Window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetState(), VDockWindow::kLive);
  window->SetMinimumSize(150, 100);
  EXPECT_EQ(window->GetState(), VDockWindow::kPlaceholder);

  fixture.log.clear();
  const AreaAnswer click = fixture.Send(AreaEvent::Click(20, 40));
  EXPECT_EQ(fixture.log, (Lines{"detach from 2"}));
  EXPECT_EQ(window->GetState(), VDockWindow::kLive);
  EXPECT_EQ(click.message, 0) << "no answer in placeholder state";

  window->SetMinimumSize(150, 100);
  ASSERT_EQ(window->GetState(), VDockWindow::kPlaceholder);
  window->HandleMessage(nullptr, 20, 0);
  EXPECT_EQ(window->GetState(), VDockWindow::kPlaceholder);
  window->SetMinimumSize(0, 0);
  ASSERT_EQ(window->GetState(), VDockWindow::kLive);
  window->HandleMessage(nullptr, 20, 0);
  EXPECT_EQ(window->GetState(), VDockWindow::kDetachRequested);
}

/// An area without a table is always live, whatever its size.
TEST(DockWindowStates, AnAreaWithoutTableIsAlwaysLive) {
  DockWindowFixture fixture(WindowResources::kDockFixtures, DockWindowFixture::kFixtureWindowId,
                            {0, 0, 80, 120});
  fixture.Send(AreaEvent::OpenArea(0));
  fixture.Window()->SetMinimumSize(150, 100);
  EXPECT_EQ(fixture.Window()->GetState(), VDockWindow::kLive);
}

/// Redraw requests collect in the pending region; the first idle past the
/// deadline invalidates their union in the host's window, once.
TEST(DockWindowRedraw, RedrawRequestsWaitForAnIdlePastTheDeadline) {
  DockWindowFixture fixture(WindowResources::kDockFixtures, DockWindowFixture::kFixtureWindowId,
                            {10, 20, 110, 220});
  fixture.Send(AreaEvent::OpenArea(0));
  auto* window = fixture.Window();
  const VRectShape firstBox(10, 5, 30, 20);
  const VRectShape secondBox(60, 40, 20, 10);
  auto* first = new VPane(window, &firstBox);
  auto* second = new VPane(window, &secondBox);
  const w32::HWND hwnd = fixture.FormHwnd();
  w32::ValidateRect(hwnd, nullptr);

  first->Invalidate(kRedrawByRoot);
  second->Invalidate(kRedrawByRoot);
  EXPECT_FALSE(window->GetPendingRegion().IsEmpty());
  fixture.Harness().input.AdvanceClock(1);
  fixture.Send(AreaEvent::Idle());
  EXPECT_TRUE(w32::hooks::UpdateRegionRects(hwnd).empty()) << "before the deadline";

  fixture.Harness().input.AdvanceClock(1);
  fixture.Send(AreaEvent::Idle());
  // The panes' boxes in the host's window: the area's origin (20, 10) on.
  const std::vector<w32::RECT> union_{{30, 15, 60, 35}, {80, 50, 100, 60}};
  const std::vector<w32::RECT> marked = w32::hooks::UpdateRegionRects(hwnd);
  ASSERT_EQ(marked.size(), union_.size());
  for (size_t i = 0; i < marked.size(); ++i) {
    EXPECT_EQ(marked[i].left, union_[i].left);
    EXPECT_EQ(marked[i].top, union_[i].top);
    EXPECT_EQ(marked[i].right, union_[i].right);
    EXPECT_EQ(marked[i].bottom, union_[i].bottom);
  }
  EXPECT_TRUE(window->GetPendingRegion().IsEmpty());
  EXPECT_EQ(window->GetRedrawDeadline(), 0u);

  w32::ValidateRect(hwnd, nullptr);
  fixture.Harness().input.AdvanceClock(5);
  fixture.Send(AreaEvent::Idle());
  EXPECT_TRUE(w32::hooks::UpdateRegionRects(hwnd).empty()) << "once";
}

/// The tick count wraps at 2^32: a deadline set just before the wrap is
/// reached after it, and one ahead is not reached before.
TEST(DockWindowRedraw, ADeadlineIsReachedAcrossTheWrapOfTheTickCount) {
  struct Case {
    uint32_t now;
    uint32_t deadline;
    bool reached;
  };
  const Case kCases[] = {
      {100, 102, false},          {102, 102, true},          {103, 102, true},
      {0xFFFFFFFF, 1, false},     {0, 1, false},             {1, 1, true},
      {2, 0xFFFFFFFF, true},      {0xFFFFFFFE, 0xFFFFFFFF, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.now << " " << c.deadline);
    EXPECT_EQ(VDockWindow::IsDeadlineReached(c.now, c.deadline), c.reached);
  }
}

/// A pane with the edit state a test gives it.
class EditPane : public VPane {
 public:
  EditPane(VContainerPane* parent, int32_t flags, bool modified, uint32_t accepted)
      : VPane(parent, nullptr), flags_(flags), modified_(modified), accepted_(accepted) {
    SetFocusable(true);
  }
  int32_t GetEditFlags() override { return flags_; }
  bool IsModified() override { return modified_; }
  bool AcceptsScrapType(uint32_t type) override { return type == accepted_; }

 private:
  int32_t flags_;
  bool modified_;
  uint32_t accepted_;
};

constexpr uint32_t kTextType = 0x54455854;  // TEXT

/// The host's Edit menu follows the focused pane: paste only for a scrap
/// type the pane takes, undo and redo only from a modified pane, the texts
/// from STR# 9002; and only while the window has the focus and is in its
/// area.
TEST(DockWindowEditMenu, UpdateEditCommandsTellsTheHostWhatTheFocusedPaneCanDo) {
  struct Case {
    bool modified;
    uint32_t accepted;
    int32_t flags;
    std::string undo;
    std::string redo;
  };
  const int32_t asked = kEditCanUndo | kEditCanCopy | kEditCanPaste;
  const Case kCases[] = {
      {true, 0, kEditCanUndo | kEditCanCopy, "Undo", "Cannot Redo"},
      {true, kTextType, kEditCanUndo | kEditCanCopy | kEditCanPaste, "Undo", "Cannot Redo"},
      {false, 0, kEditCanCopy, "Cannot Undo", "Cannot Redo"},
  };
  VClipboard clipboard;
  VClipboard* saved = gClipboard;
  gClipboard = &clipboard;
  VUniStr255 scrap;
  scrap.SetFromWinCString("text");
  VClipboard::PutText(scrap);
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.modified << " " << c.accepted);
    DockWindowFixture fixture(WindowResources::kPlugIn, 1, kSheetArea);
    fixture.Send(AreaEvent::OpenArea(0));
    auto* window = fixture.Window();
    auto* pane = new EditPane(window, asked, c.modified, c.accepted);
    window->TakeFocus();
    ASSERT_TRUE(pane->RequestFocus());
    auto& ui = fixture.Host().Interface();

    ui.ClearEditMenus();
    window->UpdateEditCommands(2);
    ASSERT_EQ(ui.EditMenus().size(), 1u);
    EXPECT_EQ(ui.EditMenus()[0].flags, c.flags);
    EXPECT_EQ(ui.EditMenus()[0].first, c.undo);
    EXPECT_EQ(ui.EditMenus()[0].second, c.redo);

    window->SetState(VDockWindow::kDetached);
    ui.ClearEditMenus();
    window->UpdateEditCommands(2);
    EXPECT_TRUE(ui.EditMenus().empty()) << "detached";
    window->SetState(VDockWindow::kLive);

    window->LoseFocus(nullptr);
    ui.ClearEditMenus();
    window->UpdateEditCommands(2);
    EXPECT_TRUE(ui.EditMenus().empty()) << "without the focus";
  }
  gClipboard = saved;
}

/// A window of an area without table tells the host its title (66), cut to
/// 80 characters, naming itself by its token and its form window.
TEST(DockWindowTitle, OnlyAWindowOfAnAreaWithoutTableTellsTheHostItsTitle) {
  const std::string title(90, 't');
  for (const int32_t table : {0, 3}) {
    SCOPED_TRACE(table);
    DockWindowFixture fixture(WindowResources::kDockFixtures, DockWindowFixture::kFixtureWindowId,
                              kSheetArea);
    fixture.Send(AreaEvent::OpenArea(table));
    VUniStr255 text;
    text.SetFromWinCString(title.c_str());
    fixture.Window()->SetTitle(text);
    const auto& titles = fixture.Host().Interface().WindowTitles();
    if (table != 0) {
      EXPECT_TRUE(titles.empty());
      continue;
    }
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0].title, std::string(80, 't'));
    EXPECT_EQ(titles[0].window, fixture.Window()->GetInstanceToken());
    EXPECT_EQ(titles[0].portWindow, static_cast<int32_t>(fixture.FormWindow()));
  }
}

/// The window's port is one checkout at a time; a table area's window makes
/// it anew after each one, others keep it.
TEST(DockWindowPort, ThePortIsRefusedWhileOutAndATableAreasIsDeletedOnFlush) {
  for (const int32_t table : {0, 4}) {
    SCOPED_TRACE(table);
    DockWindowFixture fixture(WindowResources::kDockFixtures, DockWindowFixture::kFixtureWindowId,
                              kSheetArea);
    fixture.Send(AreaEvent::OpenArea(table));
    auto* window = fixture.Window();
    VGraphicsPort* port = window->GetPort();
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(window->GetPort(), nullptr) << "in use";
    window->Flush();
    EXPECT_FALSE(window->IsPortInUse());
    EXPECT_EQ(window->HasPort(), table == 0);
    EXPECT_NE(window->GetPort(), nullptr) << "given back";
    window->Flush();
  }
}

/// -996 asks the host to move its focus to the area object (-306), by the
/// area's name cut to 31 and its kind, when the window of a table area has
/// no focus.
TEST(DockWindowFocus, MayTheFocusMoveAsksTheHostToFocusTheAreaObject) {
  const std::string name(35, 'a');
  struct Case {
    int32_t table;
    bool interprocess;
    bool focused;
    bool asks;
  };
  const Case kCases[] = {{5, false, false, true},
                         {5, true, false, true},
                         {0, false, false, false},
                         {5, false, true, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.table << c.interprocess << c.focused);
    DockWindowFixture fixture(WindowResources::kDockFixtures, DockWindowFixture::kFixtureWindowId,
                              kSheetArea, name);
    fixture.Send(AreaEvent::OpenArea(c.table, 1, c.interprocess));
    auto* window = fixture.Window();
    if (c.focused) window->TakeFocus();
    const bool answer = window->HandleMessage(nullptr, kMsgMayMoveFocus, 0);
    EXPECT_EQ(answer, c.focused);
    const auto& requests = fixture.Host().Variables().FocusRequests();
    if (!c.asks) {
      EXPECT_TRUE(requests.empty());
      continue;
    }
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].name, std::string(31, 'a'));
    EXPECT_EQ(requests[0].interprocess, c.interprocess);
  }
}

/// The last reference to the focus group deletes it with the window; a
/// group other windows share outlives it.
TEST(DockWindowFocus, TheWindowDropsItsReferenceToASharedFocusGroup) {
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared);
    DockWindowFixture fixture(WindowResources::kDockFixtures, DockWindowFixture::kFixtureWindowId,
                              kSheetArea);
    fixture.Send(AreaEvent::OpenArea(0));
    VCommandTarget* group = fixture.Window()->GetFocusGroupObject();
    if (shared) group->HandleMessage(nullptr, kMsgFocusGroupReference, 1);
    group->BecomeCurrent();
    fixture.DropWindow();
    if (!shared) {
      EXPECT_EQ(VCommandTarget::GetCurrent(), nullptr) << "deleted";
      continue;
    }
    ASSERT_EQ(VCommandTarget::GetCurrent(), group);
    EXPECT_EQ(group->GetReferenceCount(), 1);
    delete group;
  }
}

}  // namespace

}  // namespace vdock_window_test
