#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cells/CompiledFormula.h"
#include "cells/VariableContent.h"
#include "document/DocumentWindow.h"
#include "formula/FormulaContent.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VScalarValues.h"
#include "panes/VCommandTarget.h"
#include "panes/VDragTypeList.h"
#include "platform/core/TokenRegistry.h"
#include "services/VEnvironment.h"
#include "sheet/SheetArea.h"
#include "plugin/VPackage.h"
#include "testing/HostSession.h"
#include "testing/SheetSession.h"
#include "testing/WaveContent.h"
#include "testing/host/StandInHost.h"
#include "testing/host/WatchModel.h"

namespace {

using Scope = standin::VariableModel::Scope;
using Watch = standin::WatchModel;
using wavetest::Heard;
using wavetest::WaveContent;

constexpr uint8_t kAbsolute = 1;

// Byte offset of the owner's id in the blocks of both the watch and the stop call. OwnersOf and
// the stop override read the same place, so a new block layout must be followed here.
constexpr int32_t kOwnerAt = 266;

VUniStr31 Name(const char* text) {
  VUniStr31 name;
  name.SetFromCString8(text, 1);
  return name;
}

// The watch ids the host got with each call of the selector, in order.
std::vector<uint32_t> OwnersOf(const standin::StandInHost& host, int32_t selector) {
  std::vector<uint32_t> owners;
  for (const standin::HostCall& call : host.Calls()) {
    if (call.selector != selector) continue;
    uint32_t owner = 0;
    // Offset 266 is no multiple of 4, so the id is copied out by bytes and not read through a
    // uint32_t pointer. The recorded block must hold at least 270 bytes.
    std::memcpy(&owner, call.arrived.data() + kOwnerAt, sizeof owner);
    owners.push_back(owner);
  }
  return owners;
}

// The value =WINDOW() answers in the area.
double WindowFunction(SheetArea& area) {
  auto* content = new FormulaContent();
  VUniHandleString source;
  const std::u16string text = u"=WINDOW";
  source.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
  content->CompileText(area, source, 1, 1);
  area.SetCell(1, 1, content, true);
  EXPECT_EQ(content->Evaluate(area, 1, 1), 0);
  VValue* result = content->GetCachedResult();
  // A missing or non-real result becomes -1, which stays distinct from the 0 that an area without
  // a window answers.
  return result != nullptr && result->GetKind() == kRealKind ? result->GetReal() : -1.0;
}

/// A drop type list that counts its deletions.
class CountedTypes : public VDragTypeList {
 public:
  explicit CountedTypes(int32_t& deleted) : deleted_(deleted) {}
  ~CountedTypes() override { ++deleted_; }

 private:
  // Belongs to the test and must outlive the list, as the last deletion comes from the window's
  // destructor. The test therefore declares its counters outside the block that holds the window.
  int32_t& deleted_;
};

TEST(DocumentWindowTest, TheWindowKeepsOneDropTypeListAndDeletesTheOthers) {
  int32_t firstDeleted = 0;
  int32_t secondDeleted = 0;
  {
    DocumentWindow window(SheetArea::kTaloWindowId);
    EXPECT_EQ(window.GetDropSpec(), nullptr);
    auto* first = new CountedTypes(firstDeleted);
    window.SetDropTypes(first);
    EXPECT_EQ(window.GetDropSpec(), first);
    // The same list again is kept, not deleted.
    window.SetDropTypes(first);
    EXPECT_EQ(firstDeleted, 0);
    EXPECT_EQ(window.GetDropSpec(), first);

    auto* second = new CountedTypes(secondDeleted);
    window.SetDropTypes(second);
    EXPECT_EQ(firstDeleted, 1);
    EXPECT_EQ(window.GetDropSpec(), second);
    // VPane's own drop test reads it.
    VPane& pane = window;
    EXPECT_EQ(pane.GetDropSpec(), second);

    window.SetDropTypes(nullptr);
    EXPECT_EQ(secondDeleted, 1);
    EXPECT_EQ(window.GetDropSpec(), nullptr);
    // A new list on the same counter, which stands at 1 after the null above; the window's
    // destructor brings it to 2.
    window.SetDropTypes(new CountedTypes(secondDeleted));
  }
  // The window deletes the list it keeps.
  EXPECT_EQ(firstDeleted, 1);
  EXPECT_EQ(secondDeleted, 2);
}

TEST(DocumentWindowTest, DeletingTheWindowStopsItsAreasWatchesWithTheirOwnId) {
  standin::StandInHost host;
  host.Variables().Set(Scope::kProcess, "Rate", standin::HostValue::Real(1.0));
  SheetSession session(host, 5, 5, InDocumentWindow(SheetArea::kTaloWindowId));
  // Read now, because the window is gone by the time the recorded owners are compared.
  const uint32_t windowOwner = session.GetWindow()->GetAreaWatchToken();
  VUniStr31 name = Name("Rate");
  session.GetArea().SetCell(2, 2, new VariableContent(2, 2, name, 1), true);

  // Each stop names an owner that still lives.
  std::vector<bool> ownerLived;
  // The token has to be looked up during the call itself: after the deletion nothing would show
  // whether the stop came before or after the owner went. The block then goes on to the watch
  // model, so that the watch is really removed and the list of watches ends up empty.
  host.Override(Watch::kStopWatching, [&](standin::BlockView block) {
    ownerLived.push_back(standin::Tokens().Resolve(block.U32(kOwnerAt),
                                                   standin::TokenKind::kWatchOwner) != nullptr);
    host.Watches().Answer(Watch::kStopWatching, block);
  });
  session.DeleteWindow();
  // The override writes to a local vector that is destroyed before the session and the host, so it
  // is taken out before either of them can call it again.
  host.Override(Watch::kStopWatching, {});
  // One entry, and true: the single variable cell causes a single stop, made while its owner was
  // still registered.
  EXPECT_EQ(ownerLived, std::vector<bool>{true});
  EXPECT_TRUE(host.Watches().Watches().empty());
  EXPECT_EQ(OwnersOf(host, Watch::kWatchVariable), std::vector<uint32_t>{windowOwner});
  EXPECT_EQ(OwnersOf(host, Watch::kStopWatching), std::vector<uint32_t>{windowOwner});
}

TEST(DocumentWindowTest, AHostChangeReachesTheAreaThroughTheWindowsOwner) {
  standin::StandInHost host;
  host.Variables().Set(Scope::kProcess, "Rate", standin::HostValue::Real(1.0));
  SheetSession session(host, 5, 5, InDocumentWindow(SheetArea::kTaloWindowId));
  SheetArea& area = session.GetArea();
  VUniStr31 name = Name("Rate");
  area.SetCell(2, 2, new VariableContent(2, 2, name, 1), true);
  // Makes (3, 3) depend on (2, 2), the cell that shows the variable. The logging cell has no link
  // to the host itself, so it can only hear of the change through the area.
  area.AddCellDependency(3, 3, FormulaRef{2, 2, kAbsolute, kAbsolute});
  std::vector<Heard> log;
  area.SetCell(3, 3, new WaveContent(&log), true);

  // The new value travels from the host's watch to the variable cell at (2, 2) and along the
  // dependency to (3, 3), which logs it exactly once.
  host.Variables().Set(Scope::kProcess, "Rate", standin::HostValue::Real(2.0));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].column, 3);
  EXPECT_EQ(log[0].row, 3);
}

// In a window the window decides; alone, the area's identifier.
TEST(DocumentWindowTest, TheAreaAnswersForItsWindowOrForItself) {
  struct Case {
    const char* name;
    SheetSessionPlace place;
    bool talo;
  };
  const Case cases[] = {
      {"alone, identifier 1", {1, false}, true},
      {"alone, identifier 2", {2, false}, false},
      {"in window 1", InDocumentWindow(1), true},
      {"in window 2", InDocumentWindow(2), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::StandInHost host;
    SheetSession session(host, 5, 5, c.place);
    SheetArea& area = session.GetArea();
    EXPECT_EQ(area.IsTaloArea(), c.talo);
    EXPECT_EQ(area.IsTaloMode(), c.talo);
    // Null for the two cases that stand alone, which take the other branch.
    if (DocumentWindow* window = session.GetWindow()) {
      EXPECT_NE(window->GetInstanceToken(), 0u);
      EXPECT_EQ(area.GetWatchId(), window->GetAreaWatchToken());
      EXPECT_EQ(area.GetWindowToken(), window->GetInstanceToken());
      // The function's name belongs to the Talo language.
      if (c.talo) {
        EXPECT_EQ(WindowFunction(area), static_cast<double>(window->GetInstanceToken()));
      }
    } else {
      // Without a window the area still has a watch id of its own, but no window token, so WINDOW
      // answers 0.
      EXPECT_NE(area.GetWatchId(), 0u);
      EXPECT_EQ(area.GetWindowToken(), 0u);
      if (c.talo) {
        EXPECT_EQ(WindowFunction(area), 0.0);
      }
    }
  }
}

/// The environment the package makes at start-up, for the window's clock.
class ScopedEnvironment {
 public:
  ScopedEnvironment() : previous_(gEnvironment) { gEnvironment = &environment_; }
  // Runs before environment_ is destroyed, so the global pointer does not outlast the object it
  // points to.
  ~ScopedEnvironment() { gEnvironment = previous_; }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  VEnvironment environment_;
  VEnvironment* previous_;
};

TEST(DocumentWindowTest, RestrictingTheAreaSchedulesTheCommandRefresh) {
  // Declared first and so destroyed last: the window still finds its clock while the session is
  // torn down.
  ScopedEnvironment environment;
  standin::StandInHost host;
  SheetSession session(host, 5, 5, InDocumentWindow(SheetArea::kTaloWindowId));
  DocumentWindow& window = *session.GetWindow();
  // Building the window refreshed at once.
  EXPECT_FALSE(window.IsRefreshScheduled());
  const uint32_t now = gEnvironment->ElapsedTicks();
  session.GetArea().SetRestricted(true, false);
  EXPECT_TRUE(window.IsRefreshScheduled());
  // A refresh asked for at tick 100 is due at tick 106.
  EXPECT_EQ(window.GetRefreshDueTick(), now + 6);
  // An immediate update also takes back the scheduled one.
  window.UpdateCommandStates(true);
  EXPECT_FALSE(window.IsRefreshScheduled());
}

TEST(DocumentWindowTest, TheWindowOwnsItsAreaAsItsContentPane) {
  standin::StandInHost host;
  SheetSession session(host, 5, 5, InDocumentWindow(SheetArea::kTaloWindowId));
  DocumentWindow& window = *session.GetWindow();
  EXPECT_EQ(window.GetContentPane(), &session.GetArea());
  EXPECT_EQ(session.GetArea().GetParent(), &window);
  EXPECT_TRUE(window.IsTaloMode());
  EXPECT_EQ(window.GetFormulaBar(), nullptr);
  // The package counts living areas. The fall from 1 to 0 shows that the area goes with the
  // window, though the test never deletes it directly.
  EXPECT_EQ(session.Package().CountAreas(), 1);
  session.DeleteWindow();
  EXPECT_EQ(session.Package().CountAreas(), 0);
}

// Closing on the host's event 17 deletes the children first; the window
// deleted after must not delete its area again.
TEST(DocumentWindowTest, AClosedWindowHasNoAreaLeftToDelete) {
  standin::StandInHost host;
  SheetSession session(host, 5, 5, InDocumentWindow(SheetArea::kTaloWindowId));
  DocumentWindow& window = *session.GetWindow();
  window.Close();
  // The window object itself outlives Close, so it can still be asked; both getters must have
  // forgotten the deleted area.
  EXPECT_EQ(window.GetContentPane(), nullptr);
  EXPECT_EQ(window.GetArea(), nullptr);
  EXPECT_EQ(session.Package().CountAreas(), 0);
  session.DeleteWindow();
}

TEST(DocumentWindowTest, AFailingRoutineNamesItsWindowToThePackage) {
  standin::StandInHost host;
  SheetSession session(host, 5, 5, InDocumentWindow(SheetArea::kTaloWindowId));
  SheetArea& area = session.GetArea();
  // Kind 0 is no error: the call returns without throwing and leaves the package's error window at
  // 0.
  area.SetErrorAndThrow(0);
  EXPECT_EQ(session.Package().GetErrorWindow(), 0u);
  try {
    area.SetErrorAndThrow(60);
    ADD_FAILURE() << "no throw";
  } catch (const LumoLanguageErrorKind& error) {
    EXPECT_EQ(error.kind, 60);
  }
  // The kind is kept in the area as well as thrown, and the package learns which window it came
  // from.
  EXPECT_EQ(area.LastError(), 60);
  EXPECT_EQ(session.Package().GetErrorWindow(), session.GetWindow()->GetInstanceToken());
}

TEST(DocumentWindowTest, TheModeCheckNamesNoWindow) {
  standin::StandInHost host;
  SheetSession session(host, 5, 5, InDocumentWindow(2));
  SheetArea& area = session.GetArea();
  int32_t thrown = 0;
  try {
    // Unlike SetErrorAndThrow with 60, this check throws and keeps its kind in the area but leaves
    // the package's error window at 0.
    area.RequireTaloMode();
  } catch (const LumoLanguageErrorKind& error) {
    thrown = error.kind;
  }
  EXPECT_EQ(thrown, SheetArea::kNotTaloMode);
  EXPECT_EQ(area.LastError(), SheetArea::kNotTaloMode);
  EXPECT_EQ(session.Package().GetErrorWindow(), 0u);
}


TEST(DocumentWindowTest, TheDocumentNameIsTheAreasOnlyForAWindowOfAHostTable) {
  standin::StandInHost host;
  SheetSession session(host, 5, 5, InDocumentWindow(SheetArea::kTaloWindowId));
  auto name = [](DocumentWindow& window) {
    VUniStr255 text;
    window.DocumentName(text);
    std::u16string seen;
    // Characters count from 1, so the loop includes the length itself.
    for (int32_t i = 1; i <= text.GetLength(); ++i) seen.push_back(text.GetCharAt(i));
    return seen;
  };
  VUniStr31 sheet;
  sheet.SetFromUniCString(u"Sheet");
  session.GetArea().SetName(sheet);
  // The positive number makes no difference here, because this window was not made from a host's
  // block.
  session.GetWindow()->SetTableNumber(3);
  EXPECT_EQ(name(*session.GetWindow()), u"Lumo_") << "made by code";

  // The constructor with a block argument makes a hosted window, even when the block is null.
  DocumentWindow hosted(SheetArea::kTaloWindowId, nullptr);
  // Gives the window its area, which the next line needs to set the name.
  hosted.InitWithoutArea();
  hosted.GetArea()->SetName(sheet);
  struct Case {
    int16_t table;
    const char16_t* expected;
  };
  // Only a positive table number brings in the area's name: 3 gives "Sheet_", while 0 and -1 fall
  // back to "Lumo_".
  for (const Case& c : {Case{3, u"Sheet_"}, Case{0, u"Lumo_"}, Case{-1, u"Lumo_"}}) {
    hosted.SetTableNumber(c.table);
    EXPECT_EQ(name(hosted), c.expected) << c.table;
  }

  // The title is the pane's and the window's alike.
  VUniStr255 title;
  title.SetFromUniCString(u"book.TAD");
  hosted.SetTitle(title);
  VUniStr255 kept;
  hosted.GetTitle(kept);
  // The qualified call reads the pane's own title past the window's GetTitle, which fills a string
  // instead. Both must hold the 8 characters of "book.TAD".
  ASSERT_NE(hosted.VPane::GetTitle(), nullptr);
  EXPECT_EQ(hosted.VPane::GetTitle()->GetLength(), 8);
  EXPECT_EQ(kept.GetLength(), 8);
}

// A document window the host opens with event 16 is a window with docked
// bars of its own: titled by its routine's name, standing in the area's
// slot, with a focus group that serves its panes.
TEST(DocumentWindowTest, AWindowOpenedByTheHostIsADockWindowWithTitleAndFocusGroup) {
  standin::StandInHost host;
  HostSession session(host);
  VPackage package;
  VPackage* saved = VPackage::GetPackage();
  VPackage::SetPackage(&package);
  std::unique_ptr<DocumentWindow> window;
  // The first event creates the window from its block and is then handled by that same window, so
  // the opening event is not lost. Later events find the window already there.
  host.Areas().SetDelivery([&](int32_t, void* block) {
    if (!window) window = std::make_unique<DocumentWindow>(SheetArea::kTaloWindowId, block);
    window->HandleAreaEvent(block);
  });
  standin::PlugInArea& area = host.Areas().Add(1, "Sheet", {10, 20, 110, 220});
  host.Areas().Send(area, standin::AreaEvent::OpenArea(-1));
  ASSERT_NE(window, nullptr);
  VUniStr255 title;
  window->GetTitle(title);
  char text[64] = {};
  title.GetCString8(text, sizeof text, kWindowsCharset);
  EXPECT_STREQ(text, "Sheet Area");
  // The host's slot for the area holds the window's token, which ties the two together.
  EXPECT_EQ(area.SlotToken(), window->GetInstanceToken());
  EXPECT_EQ(package.GetInstanceKind(window.get()), kAreaWindowKind);
  VCommandTarget* group = window->GetFocusGroupObject();
  ASSERT_NE(group, nullptr);
  // The focus group exists before the area does; the area made here must join it and not bring
  // another.
  window->InitWithoutArea();
  ASSERT_NE(window->GetArea(), nullptr);
  EXPECT_EQ(window->GetArea()->GetFocusGroup(), group) << "its panes' group";
  // The window is deleted while the test's package is still the running one; only then does the
  // saved package return.
  window.reset();
  VPackage::SetPackage(saved);
}

}  // namespace
