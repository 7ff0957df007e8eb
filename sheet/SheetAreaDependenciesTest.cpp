/*
 * Checks which formulas hear of a change, in what order and under which stamp, within one area and
 * between two. RecordingArea and RecordingContent write to one event list, so that announced
 * changes and heard notices can be compared as one sequence; the tests with two areas use the log
 * of WaveContent instead, which also names the area. Most of it runs as tables of cases: register
 * the readers, make the change, then compare the whole list, so order and repeats count too.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cells/CompiledFormula.h"
#include "cells/DependencyWave.h"
#include "cells/NextChangeStamp.h"
#include "cells/VariableContent.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VScalarValues.h"
#include "grid/VCellRange.h"
#include "testing/SheetSession.h"
#include "testing/WaveContent.h"
#include "testing/host/StandInHost.h"

namespace sheet_area_dependencies_test {

namespace {

using wavetest::Heard;
using wavetest::WaveContent;

// Used for both coordinates of a reference, so that At(3, 5) means column 3, row 5 whichever cell
// reads it.
constexpr uint8_t kAbsolute = 1;

FormulaRef At(int32_t column, int32_t row) { return FormulaRef{column, row, kAbsolute, kAbsolute}; }

VUniStr31 Name(const char* text) {
  VUniStr31 name;
  name.SetFromCString8(text, 1);
  return name;
}

/// What happened, in order, as text: "heard c,r" for a notice a content
/// handled (one it ignored adds " again"), "notify c,r" for a change the
/// area was told of.
using Events = std::vector<std::string>;

// Cell("heard", 9, 9) gives "heard 9,9", the form the expected lists are written in.
std::string Cell(const char* what, int32_t column, int32_t row) {
  return std::string(what) + " " + std::to_string(column) + "," + std::to_string(row);
}

/// An area that writes the changes it is told of into the events.
class RecordingArea : public SheetArea {
 public:
  using SheetArea::SheetArea;
  // Writes the event before passing the change on, so "notify" stands ahead of the notices it
  // causes. A change that only gets queued is written as well.
  bool NotifyCellChanged(int32_t column, int32_t row, int64_t stamp) override {
    if (events) events->push_back(Cell("notify", column, row));
    stamps.push_back(stamp);
    return SheetArea::NotifyCellChanged(column, row, stamp);
  }
  // Null until the fixture sets it; without a list only the stamps are kept.
  Events* events = nullptr;
  std::vector<int64_t> stamps;
};

/// A test content that writes what it hears into the events.
class RecordingContent : public WaveContent {
 public:
  explicit RecordingContent(Events& events, std::vector<Heard>* log = nullptr)
      : WaveContent(log), events_(events) {}
  // Compares the stamp before the base class handles the notice. The base takes the stamp over, so
  // a later comparison would mark every notice " again".
  void DependencyNotice(CellArea& area, int32_t column, int32_t row, int64_t stamp) override {
    events_.push_back(Cell("heard", column, row) + (stamp == Stamp() ? " again" : ""));
    stamps.push_back(stamp);
    WaveContent::DependencyNotice(area, column, row, stamp);
  }
  std::vector<int64_t> stamps;

 private:
  Events& events_;
};

class SheetAreaDependenciesTest : public ::testing::Test {
 protected:
  // The list is attached once the session and events_ both exist; changes made while the session
  // is being set up are not recorded.
  SheetAreaDependenciesTest() : session_(host_, 20, 20) { Area().events = &events_; }
  // Each test must leave no wave running and no scan open, whatever notices it set off.
  ~SheetAreaDependenciesTest() override {
    EXPECT_FALSE(DependencyWave::IsRunning());
    EXPECT_EQ(DependencyWave::OpenScans(), 0u);
  }

  RecordingArea& Area() { return session_.GetArea(); }
  // The area keeps the content; the pointer is returned so that a test can read its stamp later.
  RecordingContent* Put(int32_t column, int32_t row) {
    auto* content = new RecordingContent(events_);
    Area().SetCell(column, row, content, true);
    return content;
  }

  standin::StandInHost host_;
  SheetSessionOf<RecordingArea> session_;
  Events events_;
};

// --- The pending changes ------------------------------------------------

// Changes wait while automatic recalculation is off; the flush takes one
// stamp, tells the volatile cells, then the waiting cells in the order
// they came (one cell twice), and empties the list. Switching on runs it;
// Recalculate runs it with the switch as it was afterwards.
TEST_F(SheetAreaDependenciesTest, WaitingChangesAreToldInOrderWithOneStamp) {
  struct Case {
    const char* name;
    bool throughTheSwitch;
  };
  // Both ways must give the same events; only the final state of the switch differs.
  const Case cases[] = {{"switched on", true}, {"recalculated while off", false}};
  // 9,9 is volatile, 4,5 reads 3,5 and 2,2 reads 1,1. Three readers with separate sources make the
  // order visible.
  Area().FindOrAddDependencyKey(9, 9);
  Area().AddCellDependency(4, 5, At(3, 5));
  Area().AddCellDependency(2, 2, At(1, 1));
  RecordingContent* contents[] = {Put(9, 9), Put(4, 5), Put(2, 2)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Area().SetAutoRecalculate(false);
    // False because the change only waits. The stamps drawn here must not turn up in the flush.
    EXPECT_FALSE(Area().NotifyCellChanged(3, 5, NextChangeStamp()));
    EXPECT_FALSE(Area().NotifyCellChanged(3, 5, NextChangeStamp()));
    EXPECT_FALSE(Area().NotifyCellChanged(1, 1, NextChangeStamp()));
    // Three and not two: the repeated change of 3,5 keeps its own entry.
    EXPECT_EQ(Area().PendingChangeCount(), 3);
    events_.clear();
    Area().stamps.clear();

    // Stamps are consecutive, so if this draw gives n, the one draw of the flush gives n + 1.
    const int64_t stamp = NextChangeStamp() + 1;
    if (c.throughTheSwitch) {
      Area().SetAutoRecalculate(true);
    } else {
      Area().Recalculate(false);
    }
    // The volatile cell comes first and announces itself. Then 3,5 reaches 4,5, which announces
    // itself. The second 3,5 reaches 4,5 under the same stamp, so it is marked again and no
    // "notify 4,5" follows. Last comes 1,1 with its reader 2,2.
    EXPECT_EQ(events_, (Events{"heard 9,9", "notify 9,9", "notify 3,5", "heard 4,5", "notify 4,5",
                               "notify 3,5", "heard 4,5 again", "notify 1,1", "heard 2,2",
                               "notify 2,2"}));
    for (int64_t told : Area().stamps) EXPECT_EQ(told, stamp);
    for (RecordingContent* content : contents) EXPECT_EQ(content->Stamp(), stamp);
    EXPECT_EQ(Area().PendingChangeCount(), 0);
    // SetAutoRecalculate has turned the flag on before the flush saves it, so it stays on;
    // Recalculate puts back the off state it found.
    EXPECT_EQ(Area().IsAutoRecalculate(), c.throughTheSwitch);
  }
  // Switching on what is on draws no stamp and tells nobody.
  Area().SetAutoRecalculate(true);
  events_.clear();
  // If this draw gives n and the next one n + 1, the call between them has drawn no stamp.
  const int64_t before = NextChangeStamp();
  Area().SetAutoRecalculate(true);
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(NextChangeStamp(), before + 1);
}

// A flush that a notice starts joins the running wave: the volatile cells
// and the waiting cells still hear in the flush's order.
TEST_F(SheetAreaDependenciesTest, AFlushFromANoticeKeepsItsOrder) {
  // Turns the switch on from inside its own notice, before handling it, so the flush starts in the
  // middle of a wave.
  class Switching : public RecordingContent {
   public:
    using RecordingContent::RecordingContent;
    void DependencyNotice(CellArea& area, int32_t column, int32_t row, int64_t stamp) override {
      static_cast<SheetArea&>(area).SetAutoRecalculate(true);
      RecordingContent::DependencyNotice(area, column, row, stamp);
    }
  };
  Area().FindOrAddDependencyKey(9, 9);
  Area().AddCellDependency(4, 5, At(3, 5));
  Area().AddCellDependency(2, 2, At(1, 1));
  // Only 7,7 reads 7,1, so the range change below reaches the switching content and nothing else
  // directly.
  Area().AddCellDependency(7, 7, At(7, 1));
  Put(9, 9);
  Put(4, 5);
  Put(2, 2);
  // A list of its own for the switching content, which keeps its notices out of the order compared
  // below.
  Events heard;
  Area().SetCell(7, 7, new Switching(heard), true);
  Area().SetAutoRecalculate(false);
  Area().NotifyCellChanged(3, 5, NextChangeStamp());
  Area().NotifyCellChanged(1, 1, NextChangeStamp());
  events_.clear();

  // A range is told whatever the switch.
  EXPECT_TRUE(Area().NotifyRangeChanged(VCellRange(7, 1, 7, 1), NextChangeStamp()));
  EXPECT_EQ(heard, Events{"heard 7,7"});
  Events order;
  // Drops the "notify" entries; rfind with position 0 tests whether the text begins with the word.
  for (const std::string& event : events_) {
    if (event.rfind("heard", 0) == 0) order.push_back(event);
  }
  EXPECT_EQ(order, (Events{"heard 9,9", "heard 4,5", "heard 2,2"}));
  // Empty although the flush ran inside another wave: each waiting change was delivered, not
  // queued again.
  EXPECT_EQ(Area().PendingChangeCount(), 0);
}

// --- Notifiers ------------------------------------------------------------

// Ranges and bands are told whatever the switch and never wait; the bands
// draw a stamp of their own.
TEST_F(SheetAreaDependenciesTest, RangesAndBandsAreToldAtOnce) {
  // Reader 10,1 depends on the single cell 3,5 and reader 10,2 on the block from 6,6 to 7,8, so
  // each case shows by the reader's row what was hit.
  Area().AddCellDependency(10, 1, At(3, 5));
  Area().AddRangeDependency(10, 2, At(6, 6), At(7, 8));
  Put(10, 1);
  Put(10, 2);
  constexpr int32_t kLargest = 2147483647;
  struct Case {
    const char* name;
    std::function<void(RecordingArea&, int64_t stamp)> change;
    // False where the change uses the stamp it is given, true where the area draws one itself.
    bool drawsStamp;
    Events heard;
  };
  // Columns 4 to 6 miss column 3 but touch the block's first column, 6. The band of 100 columns
  // from 2147483642 would pass the 32-bit range; it must end at the largest column and reach
  // neither reader, not wrap round to the low columns.
  const Case cases[] = {
      {"range on the cell", [](RecordingArea& a, int64_t s) { EXPECT_TRUE(a.NotifyRangeChanged(VCellRange(3, 5, 3, 5), s)); }, false, {"heard 10,1"}},
      {"range on the block's corner", [](RecordingArea& a, int64_t s) { EXPECT_TRUE(a.NotifyRangeChanged(VCellRange(7, 8, 9, 9), s)); }, false, {"heard 10,2"}},
      {"range beside both", [](RecordingArea& a, int64_t s) { EXPECT_FALSE(a.NotifyRangeChanged(VCellRange(1, 1, 2, 2), s)); }, false, {}},
      {"the cell's column", [](RecordingArea& a, int64_t) { a.NotifyColumnsChanged(3, 1); }, true, {"heard 10,1"}},
      {"columns 4..6", [](RecordingArea& a, int64_t) { a.NotifyColumnsChanged(4, 3); }, true, {"heard 10,2"}},
      {"columns past both", [](RecordingArea& a, int64_t) { a.NotifyColumnsChanged(8, 2); }, true, {}},
      {"columns to the end", [](RecordingArea& a, int64_t) { a.NotifyColumnsChanged(kLargest - 5, 100); }, true, {}},
      {"the cell's row", [](RecordingArea& a, int64_t) { a.NotifyRowsChanged(5, 1); }, true, {"heard 10,1"}},
      {"row 8", [](RecordingArea& a, int64_t) { a.NotifyRowsChanged(8, 1); }, true, {"heard 10,2"}},
      {"rows past both", [](RecordingArea& a, int64_t) { a.NotifyRowsChanged(9, 5); }, true, {}},
  };
  // The whole table runs with the switch on and then off, and the expected notices are the same.
  for (const bool automatic : {true, false}) {
    Area().SetAutoRecalculate(automatic);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (automatic ? "" : ", switched off"));
      events_.clear();
      // Taken as a starting point, because with the switch off the entries of earlier cases are
      // still waiting.
      const int32_t waiting = Area().PendingChangeCount();
      const int64_t given = NextChangeStamp();
      c.change(Area(), given);
      Events heard;
      for (const std::string& event : events_) {
        if (event.rfind("heard", 0) == 0) heard.push_back(event);
      }
      EXPECT_EQ(heard, c.heard);
      if (!heard.empty()) {
        // The first notice tells which of the two readers to ask, in row 1 or row 2 of column 10.
        auto* content = static_cast<WaveContent*>(Area().GetCell(10, heard[0] == "heard 10,1" ? 1 : 2));
        // A band draws the next stamp, given + 1; a range passes on the one it got.
        EXPECT_EQ(content->Stamp(), c.drawsStamp ? given + 1 : given);
      }
      // Only what the readers announce waits.
      EXPECT_EQ(Area().PendingChangeCount() - waiting,
                automatic ? 0 : static_cast<int32_t>(heard.size()));
    }
  }
  // Switching back on also flushes what the second round left waiting.
  Area().SetAutoRecalculate(true);
}

// What the forwards register, move and remove is what a change reaches.
TEST(SheetAreaForwardsTest, RegistrationsMoveAndLeaveThroughTheArea) {
  struct Case {
    const char* name;
    // Gets a second area as well, which only the case of another area's cell uses.
    std::function<void(SheetArea& area, SheetArea& other)> registration;
    // Cells changed, one after the other; (0, 0) tells the volatile cells.
    std::vector<std::pair<int32_t, int32_t>> changes;
    Events heard;
  };
  // One range case names its corners in reverse, 2,2 before 1,1; the change of 2,1 must still
  // count as inside the block.
  const Case cases[] = {
      {"a cell", [](SheetArea& a, SheetArea&) { a.AddCellDependency(8, 1, At(1, 1)); }, {{1, 1}}, {"heard 8,1"}},
      {"a moved cell",
       [](SheetArea& a, SheetArea&) {
         a.AddCellDependency(8, 1, At(1, 1));
         // Both the reader and its reference move. The change of 1,1 must now reach nobody, and
         // that of 1,2 must reach the reader at its new place, 8,2.
         a.MoveCellDependency(8, 1, 8, 2, At(1, 1), At(1, 2));
       },
       {{1, 1}, {1, 2}},
       {"heard 8,2"}},
      {"a range", [](SheetArea& a, SheetArea&) { a.AddRangeDependency(8, 1, At(2, 2), At(1, 1)); }, {{2, 1}}, {"heard 8,1"}},
      {"a moved range",
       [](SheetArea& a, SheetArea&) {
         a.AddRangeDependency(8, 1, At(1, 1), At(2, 2));
         // 2,2 lies in the old block only and 4,3 in the new one only, so a single notice at 9,1
         // shows that the old registration is gone.
         a.MoveRangeDependency(8, 1, 9, 1, At(1, 1), At(2, 2), At(3, 3), At(4, 4));
       },
       {{2, 2}, {4, 3}},
       {"heard 9,1"}},
      {"a key added twice",
       [](SheetArea& a, SheetArea&) {
         a.FindOrAddDependencyKey(8, 1);
         // The second registration adds nothing: a duplicate would show up as an extra "heard 8,1
         // again".
         a.FindOrAddDependencyKey(8, 1);
       },
       {{0, 0}},
       {"heard 8,1"}},
      {"a moved key",
       [](SheetArea& a, SheetArea&) {
         a.FindOrAddDependencyKey(8, 1);
         a.MoveDependencyKey(8, 1, 9, 2);
       },
       {{0, 0}},
       {"heard 9,2"}},
      {"removed for no area",
       [](SheetArea& a, SheetArea&) {
         a.AddCellDependency(8, 1, At(1, 1));
         a.FindOrAddDependencyKey(8, 1);
         // A null area means the area's own cell. The call takes away both the reference and the
         // volatile key.
         a.RemoveDependencies(nullptr, 8, 1);
       },
       {{0, 0}, {1, 1}},
       {}},
      {"removed for the area itself",
       [](SheetArea& a, SheetArea&) {
         a.AddCellDependency(8, 1, At(1, 1));
         a.RemoveDependencies(&a, 8, 1);
       },
       {{1, 1}},
       {}},
      {"kept for another area's cell",
       [](SheetArea& a, SheetArea& other) {
         a.AddCellDependency(8, 1, At(1, 1));
         // The cell 8,1 of the other area has the same position as the reader, yet the reader's
         // registration must survive.
         a.RemoveDependencies(&other, 8, 1);
       },
       {{1, 1}},
       {"heard 8,1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new host, session and area, so that no registration carries over into the
    // next.
    standin::StandInHost host;
    SheetSession session(host, 20, 20);
    SheetArea& area = session.GetArea();
    SheetArea other;
    Events events;
    // The places the cases register readers at or move them to all hold a content, so a notice
    // sent to an old address would be heard too.
    const std::pair<int32_t, int32_t> readers[] = {{8, 1}, {8, 2}, {9, 1}, {9, 2}};
    for (const auto& [column, row] : readers) area.SetCell(column, row, new RecordingContent(events), true);
    c.registration(area, other);
    for (const auto& [column, row] : c.changes) {
      const int64_t stamp = NextChangeStamp();
      if (column == 0) {
        // Goes straight to the index, which tells the volatile cells without a flush of waiting
        // changes.
        area.GetDependencyIndex().NotifyAll(stamp);
      } else {
        area.NotifyCellChanged(column, row, stamp);
      }
    }
    EXPECT_EQ(events, c.heard);
  }
}

// --- Host changes ---------------------------------------------------------

TEST(SheetAreaHostChangeTest, AWatchedVariableReachesTheReadersOfItsCell) {
  using Scope = standin::VariableModel::Scope;
  standin::StandInHost host;
  host.Variables().Set(Scope::kProcess, "Rate", standin::HostValue::Real(2.5));
  SheetSession session(host, 10, 10);
  SheetArea& area = session.GetArea();
  VUniStr31 name = Name("Rate");
  area.SetCell(3, 4, new VariableContent(3, 4, name, 1), true);
  // The reader knows nothing of the variable; it depends only on the cell that holds it.
  area.AddCellDependency(5, 5, At(3, 4));
  std::vector<Heard> log;
  auto* reader = new WaveContent(&log);
  area.SetCell(5, 5, reader, true);

  const int64_t before = NextChangeStamp();
  // The host reports the new value, the area passes it to the watching content, and the change of
  // 3,4 then reaches 5,5.
  host.Variables().Set(Scope::kProcess, "Rate", standin::HostValue::Real(3.0));
  ASSERT_EQ(log.size(), 1u);
  // Heard once, handled, and under the first stamp drawn after before.
  EXPECT_EQ(log[0], (Heard{&area, 5, 5, before + 1, true}));
}

// --- Two areas ------------------------------------------------------------

/// Two areas open in one package: "Alpha" (the session's) and "Beta",
/// registered in that order.
class CrossAreaTest : public ::testing::Test {
 protected:
  CrossAreaTest() : session_(host_, 20, 20) {
    // Made in the body, once the session has opened Alpha, which gives the order of registration
    // that the expected lists rely on.
    beta_ = std::make_unique<SheetArea>();
    beta_->SetColumnCount(20, false);
    beta_->SetRowCount(20, false);
    VUniStr31 alpha = Name("Alpha");
    VUniStr31 beta = Name("Beta");
    Alpha().SetName(alpha);
    Beta().SetName(beta);
  }
  ~CrossAreaTest() override {
    EXPECT_FALSE(DependencyWave::IsRunning());
    EXPECT_EQ(DependencyWave::OpenScans(), 0u);
  }

  SheetArea& Alpha() { return session_.GetArea(); }
  SheetArea& Beta() { return *beta_; }
  void Put(SheetArea& area, int32_t column, int32_t row) {
    area.SetCell(column, row, new WaveContent(&log_), true);
  }
  /// The log as "A c,r" / "B c,r", with "again" for an ignored notice.
  Events Heard() {
    Events heard;
    for (const wavetest::Heard& h : log_) {
      // A "?" would stand for a notice from an area that is neither of the two.
      heard.push_back(Cell(h.area == &Alpha() ? "A" : h.area == &Beta() ? "B" : "?", h.column, h.row) +
                      (h.handled ? "" : " again"));
    }
    return heard;
  }

  standin::StandInHost host_;
  SheetSession session_;
  std::unique_ptr<SheetArea> beta_;
  std::vector<wavetest::Heard> log_;
};

TEST_F(CrossAreaTest, AChangeReachesTheFormulasThatNameItsArea) {
  // Both areas have to be listed in the package, or a change in Alpha could not find the readers
  // in Beta.
  ASSERT_EQ(session_.Package().CountAreas(), 2);
  struct Case {
    const char* name;
    std::function<void(SheetArea& alpha, SheetArea& beta)> registration;
    std::function<void(SheetArea& alpha)> change;
    Events heard;
  };
  VUniStr31 alpha = Name("Alpha");
  // Differs from "Alpha" only in case; the formula registered under it must still be found.
  VUniStr31 alphaBlind = Name("aLPHA");
  VUniStr31 beta = Name("Beta");
  auto cellOfAlpha = [](int32_t column, int32_t row) {
    // The stamp is drawn when the change is made, not when the table is built.
    return [=](SheetArea& a) { a.NotifyCellChanged(column, row, NextChangeStamp()); };
  };
  const Case cases[] = {
      {"once, though the wave passes through the reader's area",
       [&](SheetArea&, SheetArea& b) {
         // B 3,3 hears through B 2,2, which announces its own change. Neither may hear a second
         // time.
         b.AddCellDependency(2, 2, alpha, At(1, 1));
         b.AddCellDependency(3, 3, At(2, 2));
       },
       cellOfAlpha(1, 1),
       {"B 2,2", "B 3,3"}},
      {"a formula naming its own area",
       [&](SheetArea& a, SheetArea&) { a.AddCellDependency(4, 4, alphaBlind, At(1, 1)); },
       cellOfAlpha(1, 1),
       {"A 4,4"}},
      {"a change nobody reads: only the key",
       [&](SheetArea&, SheetArea& b) {
         // The reader of 1,1 stays silent because 2,2 has changed; only the key on the whole area
         // hears it.
         b.AddCellDependency(2, 2, alpha, At(1, 1));
         b.FindOrAddDependencyKey(6, 6, alpha);
       },
       cellOfAlpha(2, 2),
       {"B 6,6"}},
      {"own readers, then the areas in order; cells, blocks, then keys",
       [&](SheetArea& a, SheetArea& b) {
         // A 7,7 and A 4,4 each announce a change in Alpha, and the key at B 1,9 hears both. When
         // the first change gets to Beta, the cell B 2,2 and the block reader B 1,8 come before
         // that key, which ignores the stamp it already has.
         a.AddCellDependency(7, 7, At(1, 1));
         a.AddCellDependency(4, 4, alpha, At(1, 1));
         b.FindOrAddDependencyKey(1, 9, alpha);
         b.AddRangeDependency(1, 8, alpha, At(1, 1), At(2, 2));
         b.AddCellDependency(2, 2, alpha, At(1, 1));
       },
       cellOfAlpha(1, 1),
       // The key hears every change of Alpha: its readers announce theirs.
       {"A 7,7", "B 1,9", "A 4,4", "B 1,9 again", "B 2,2", "B 1,8", "B 1,9 again"}},
      {"a cycle through both areas stops at the stamp",
       [&](SheetArea& a, SheetArea& b) {
         // 1,1 of Alpha reaches B 2,2, that reaches A 5,5, and that reaches B 2,2 once more. The
         // same stamp marks this as a repeat, and the wave ends there.
         b.AddCellDependency(2, 2, alpha, At(1, 1));
         b.AddCellDependency(2, 2, alpha, At(5, 5));
         a.AddCellDependency(5, 5, beta, At(2, 2));
       },
       cellOfAlpha(1, 1),
       {"B 2,2", "A 5,5", "B 2,2 again"}},
      {"a range", [&](SheetArea&, SheetArea& b) { b.AddCellDependency(2, 2, alpha, At(2, 2)); },
       [](SheetArea& a) { a.NotifyRangeChanged(VCellRange(1, 1, 3, 3), NextChangeStamp()); },
       {"B 2,2"}},
      {"a column", [&](SheetArea&, SheetArea& b) { b.AddCellDependency(2, 2, alpha, At(2, 2)); },
       [](SheetArea& a) { a.NotifyColumnsChanged(2, 1); },
       {"B 2,2"}},
      {"a row", [&](SheetArea&, SheetArea& b) { b.AddCellDependency(2, 2, alpha, At(2, 2)); },
       [](SheetArea& a) { a.NotifyRowsChanged(2, 1); },
       {"B 2,2"}},
      {"another row", [&](SheetArea&, SheetArea& b) { b.AddCellDependency(2, 2, alpha, At(2, 2)); },
       [](SheetArea& a) { a.NotifyRowsChanged(3, 1); },
       {}},
      {"moved and removed with the reader",
       [&](SheetArea&, SheetArea& b) {
         // After the moves nobody reads 1,1, so its change reaches only the key, now at 5,6. The
         // change of 1,2 reaches the moved cell reader at 3,2, the moved block reader at 4,5 and
         // the key, but not 6,6, which was removed.
         b.AddCellDependency(2, 2, alpha, At(1, 1));
         b.MoveCellDependency(2, 2, 3, 2, alpha, At(1, 1), At(1, 2));
         b.AddRangeDependency(4, 4, alpha, At(1, 1), At(1, 1));
         b.MoveRangeDependency(4, 4, 4, 5, alpha, At(1, 1), At(1, 1), At(1, 2), At(1, 3));
         b.FindOrAddDependencyKey(5, 5, alpha);
         b.MoveDependencyKey(5, 5, 5, 6, alpha);
         b.AddCellDependency(6, 6, alpha, At(1, 2));
         b.RemoveDependencies(nullptr, 6, 6);
       },
       [](SheetArea& a) {
         // Two changes with a stamp each, which is why the second notice to 5,6 is not marked
         // again.
         a.NotifyCellChanged(1, 1, NextChangeStamp());
         a.NotifyCellChanged(1, 2, NextChangeStamp());
       },
       {"B 5,6", "B 3,2", "B 4,5", "B 5,6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share both areas, so each starts with a cleared index and 81 new contents in each
    // area, none of which has heard a stamp yet.
    for (SheetArea* area : {&Alpha(), &Beta()}) {
      area->GetDependencyIndex().Clear();
      for (int32_t column = 1; column <= 9; ++column) {
        for (int32_t row = 1; row <= 9; ++row) Put(*area, column, row);
      }
    }
    c.registration(Alpha(), Beta());
    // Leaves only the notices of the change itself to be compared.
    log_.clear();
    c.change(Alpha());
    EXPECT_EQ(Heard(), c.heard);
  }
}

// Names are matched when the change happens: an area opened or renamed
// after the formula was registered is found.
TEST_F(CrossAreaTest, AnAreaNamedLaterIsFoundByItsChanges) {
  VUniStr31 gamma = Name("Gamma");
  VUniStr31 delta = Name("Delta");
  // No open area has either name yet; the references are registered all the same.
  Beta().AddCellDependency(2, 2, gamma, At(1, 1));
  Beta().AddCellDependency(3, 3, delta, At(1, 1));
  Put(Beta(), 2, 2);
  Put(Beta(), 3, 3);

  // Alpha has the right cell but the wrong name, so neither reader hears.
  Alpha().NotifyCellChanged(1, 1, NextChangeStamp());
  EXPECT_TRUE(Heard().empty());

  auto later = std::make_unique<SheetArea>();
  // The name alone connects the new area with the waiting reference of B 2,2; nothing is
  // registered again.
  later->SetName(gamma);
  later->NotifyCellChanged(1, 1, NextChangeStamp());
  EXPECT_EQ(Heard(), Events{"B 2,2"});

  log_.clear();
  // Renaming an area that is already open works the same way: its next change reaches the reader
  // of "Delta".
  Alpha().SetName(delta);
  Alpha().NotifyCellChanged(1, 1, NextChangeStamp());
  EXPECT_EQ(Heard(), Events{"B 3,3"});

  // Closed, it is asked and found no more.
  later.reset();
  // The third area has left the package's list, and only the first two are counted.
  EXPECT_EQ(session_.Package().CountAreas(), 2);
}

}  // namespace

}  // namespace sheet_area_dependencies_test
