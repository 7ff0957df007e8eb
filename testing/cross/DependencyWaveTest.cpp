/*
 * Checks that a dependency wave tells cells of a change in the same order, and with the same
 * answers and failures, as a plain depth-first recursion. Random sheets are built twice, as
 * entries and contents in a real sheet and as a model that recurses, and both get the same stamps
 * while their logs are compared. Register has to run before the model is built, because it also
 * rewrites the formula list into the form the index uses. The remaining tests pin single rules:
 * what a notifier is answered, long chains, wide stamps, throwing notices and the marks on open
 * scans. Each wave must leave no running state or open scan behind, and most tests check that at
 * their end.
 */
#include "cells/DependencyWave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "cells/CompiledFormula.h"
#include "cells/NextChangeStamp.h"
#include "testing/SheetSession.h"
#include "testing/WaveContent.h"
#include "testing/host/StandInHost.h"

namespace dependency_wave_test {

namespace {

using wavetest::Heard;
using wavetest::NoticeFailure;
using wavetest::WaveContent;
using Mode = WaveContent::Mode;

constexpr uint8_t kAbsolute = 1;

// Both flags are set, so the reference means this very cell wherever the reading formula stands.
// The model depends on that, since it compares plain coordinates.
FormulaRef At(int32_t column, int32_t row) { return FormulaRef{column, row, kAbsolute, kAbsolute}; }

/// A sheet whose test contents log what they hear into one list.
class DependencyWaveTest : public ::testing::Test {
 protected:
  DependencyWaveTest() : session_(host_, 100, 100) {}
  // These checks run after the test body while the session is still alive, so a scan left open
  // fails the test that caused it.
  ~DependencyWaveTest() override {
    // Whatever a test did, the wave is left idle.
    EXPECT_FALSE(DependencyWave::IsRunning());
    EXPECT_EQ(DependencyWave::OpenScans(), 0u);
    EXPECT_FALSE(Area().GetDependencyIndex().HasOpenScans());
  }

  SheetArea& Area() { return session_.GetArea(); }
  // The content gets the address of the shared log, so notices from different cells land in one
  // list in the order they were told. The returned pointer is for asking the content later; the
  // test does not delete it.
  WaveContent* Put(int32_t column, int32_t row, Mode mode = Mode::kAnnounce) {
    auto* content = new WaveContent(&log_, mode);
    Area().SetCell(column, row, content, true);
    return content;
  }
  /// The formula at (column, row) reads the cell.
  void Reads(int32_t column, int32_t row, int32_t readColumn, int32_t readRow) {
    Area().AddCellDependency(column, row, At(readColumn, readRow));
  }
  // Drops the stamp and the handled flag, for tests that care only about who heard and in which
  // order. A cell told twice appears twice.
  std::vector<std::pair<int32_t, int32_t>> HeardCells() const {
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (const Heard& heard : log_) cells.emplace_back(heard.column, heard.row);
    return cells;
  }

  // Declared before the session, which is constructed with it: members are built in this order and
  // destroyed in reverse.
  standin::StandInHost host_;
  SheetSession session_;
  std::vector<Heard> log_;
};

// --- The recursive reference -------------------------------------------

/// A formula of the random sheets: where it is, what it reads (cells and
/// blocks), whether it is volatile, and whether its cell holds a content.
struct ModelFormula {
  struct Read {
    bool block;
    // A single cell is kept as a block of one, with c2 equal to c1 and r2 equal to r1, so one
    // containment test serves both kinds.
    int32_t c1, r1, c2, r2;
  };
  int32_t column;
  int32_t row;
  std::vector<Read> reads;
  bool isVolatile = false;
  bool hasContent = true;
  Mode mode = Mode::kAnnounce;
};

/// The notification as written: each notice told inside the one before
/// it, the lists scanned in order (cell entries, then block entries, each
/// by dependent), NotifyAll catching per volatile cell.
class RecursiveReference {
 public:
  // Sorting by column, then row, gives the scan order by dependent: (1, 9) comes before (2, 1).
  // The formulas are taken by value, so sorting leaves the caller's list alone.
  RecursiveReference(SheetArea& area, std::vector<ModelFormula> formulas)
      : area_(area), formulas_(std::move(formulas)) {
    std::stable_sort(formulas_.begin(), formulas_.end(), [](const auto& a, const auto& b) {
      return std::make_pair(a.column, a.row) < std::make_pair(b.column, b.row);
    });
  }

  bool NotifyAll(int64_t stamp) {
    bool told = false;
    for (const ModelFormula& formula : formulas_) {
      if (!formula.isVolatile || !formula.hasContent) continue;
      // Set before the notice, so a volatile cell whose notice throws still makes the answer true.
      told = true;
      try {
        Tell(formula, stamp);
      } catch (const NoticeFailure&) {
      }
    }
    return told;
  }

  bool CellChanged(int32_t column, int32_t row, int64_t stamp) {
    bool told = false;
    // Two passes over the formulas put each cell entry ahead of each block entry, even when the
    // block's dependent sorts first.
    for (const bool blocks : {false, true}) {
      for (const ModelFormula& formula : formulas_) {
        // There is no break after a match: a formula that reads the changed cell twice is told
        // twice, and the second notice is logged as not handled.
        for (const ModelFormula::Read& read : formula.reads) {
          if (read.block != blocks) continue;
          const bool meets = read.c1 <= column && column <= read.c2 && read.r1 <= row &&
                             row <= read.r2;
          if (!meets || !formula.hasContent) continue;
          told = true;
          Tell(formula, stamp);
        }
      }
    }
    return told;
  }

  std::vector<Heard> log;

 private:
  void Tell(const ModelFormula& formula, int64_t stamp) {
    // A cell not told before starts at 0 here, so a stamp of 0 would count as already handled.
    int64_t& held = stamps_[{formula.column, formula.row}];
    const bool handled = stamp != held;
    // Logged before the handled test, so repeated notices are compared as well and not only the
    // ones that took effect.
    log.push_back(Heard{&area_, formula.column, formula.row, stamp, handled});
    if (!handled) return;
    // Stored before recursing, which is what ends cycles. If (1, 1) and (2, 1) read each other and
    // (1, 1) changes, the log is (2, 1), (1, 1), then (2, 1) unhandled, and the recursion stops.
    // It also precedes the throw, so a cell that failed does not handle the same stamp again.
    held = stamp;
    if (formula.mode == Mode::kThrowBefore) throw NoticeFailure();
    CellChanged(formula.column, formula.row, stamp);
    if (formula.mode == Mode::kThrowAfter) throw NoticeFailure();
  }

  SheetArea& area_;
  std::vector<ModelFormula> formulas_;
  std::map<std::pair<int32_t, int32_t>, int64_t> stamps_;
};

std::vector<ModelFormula> RandomSheet(std::mt19937& random, int32_t side) {
  // The standard leaves the algorithm of these distributions to the library, so a seed repeats its
  // sheet with one standard library but may give another sheet elsewhere.
  std::uniform_int_distribution<int32_t> coordinate(1, side);
  std::uniform_int_distribution<int32_t> percent(1, 100);
  std::uniform_int_distribution<int32_t> readCount(1, 3);
  std::vector<ModelFormula> formulas;
  std::map<std::pair<int32_t, int32_t>, bool> taken;
  for (int32_t i = 0; i < side * 2; ++i) {
    ModelFormula formula;
    formula.column = coordinate(random);
    formula.row = coordinate(random);
    // A cell holds at most one formula. With side 5 there are ten attempts, and each one that hits
    // a taken cell is dropped, so a sheet may have fewer than ten formulas.
    if (taken[{formula.column, formula.row}]) continue;
    taken[{formula.column, formula.row}] = true;
    const int32_t reads = readCount(random);
    for (int32_t r = 0; r < reads; ++r) {
      // Braced initialisers are evaluated left to right, so the draws have a fixed order: kind,
      // column, row. The second corner is drawn in the statements below and may lie left of or
      // above the first.
      ModelFormula::Read read{percent(random) <= 25, coordinate(random), coordinate(random), 0, 0};
      read.c2 = read.block ? coordinate(random) : read.c1;
      read.r2 = read.block ? coordinate(random) : read.r1;
      formula.reads.push_back(read);
      // Now and then the same read twice.
      if (percent(random) <= 15) formula.reads.push_back(read);
    }
    formula.isVolatile = percent(random) <= 20;
    // About 15 in 100 formulas keep their dependency entries but have no content, so scans meet
    // dependents that cannot be told.
    formula.hasContent = percent(random) > 15;
    const int32_t kind = percent(random);
    formula.mode = kind <= 10 ? Mode::kThrowBefore : kind <= 20 ? Mode::kThrowAfter : Mode::kAnnounce;
    formulas.push_back(formula);
  }
  return formulas;
}

// Enters the formulas into the real sheet and changes the list on the way, hence the non-const
// reference.
void Register(SheetArea& area, std::vector<Heard>& log, std::vector<ModelFormula>& formulas) {
  for (ModelFormula& formula : formulas) {
    for (ModelFormula::Read& read : formula.reads) {
      if (!read.block) {
        area.AddCellDependency(formula.column, formula.row, At(read.c1, read.r1));
        continue;
      }
      // The corners go in as drawn, so the index has to order them itself. Corners (4, 1) and (2,
      // 5) become columns 2 to 4 and rows 1 to 5 in the model.
      area.AddRangeDependency(formula.column, formula.row, At(read.c1, read.r1),
                              At(read.c2, read.r2));
      // The model holds the block as the index keeps it.
      read = {true, std::min(read.c1, read.c2), std::min(read.r1, read.r2),
              std::max(read.c1, read.c2), std::max(read.r1, read.r2)};
    }
    // The key alone, without any read, is what makes NotifyAll tell this cell.
    if (formula.isVolatile) area.FindOrAddDependencyKey(formula.column, formula.row);
    if (formula.hasContent)
      area.SetCell(formula.column, formula.row, new WaveContent(&log, formula.mode), true);
  }
}

// When the call threw, answer stays false, so two failed calls compare equal.
struct Outcome {
  bool answer = false;
  bool threw = false;
  bool operator==(const Outcome&) const = default;
};

// Catches the one failure the contents throw on purpose; any other exception passes through and
// fails the test.
template <class Notify>
Outcome Catching(Notify notify) {
  Outcome outcome;
  try {
    outcome.answer = notify();
  } catch (const NoticeFailure&) {
    outcome.threw = true;
  }
  return outcome;
}

// Cycles, repeated reads, empty dependents, volatile cells and throwing
// notices: the wave tells the same cells in the same order, with the same
// answers and failures, as the recursion it replaces.
TEST(DependencyWaveOrderTest, RandomSheetsHearAsTheRecursionWouldTellThem) {
  // A small grid makes cycles, shared reads and overlapping blocks likely.
  constexpr int32_t kSide = 5;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    standin::StandInHost host;
    SheetSession session(host, kSide, kSide);
    SheetArea& area = session.GetArea();
    std::vector<Heard> log;
    std::vector<ModelFormula> formulas = RandomSheet(random, kSide);
    Register(area, log, formulas);
    // Copies the formulas, so it must come after Register has put the block corners in order.
    RecursiveReference reference(area, formulas);

    std::uniform_int_distribution<int32_t> coordinate(1, kSide);
    // The sheet, the model and both logs last through all rounds, so stamps held from earlier
    // rounds, including those ended by a failure, affect later ones.
    for (int32_t round = 0; round < 12; ++round) {
      const int64_t stamp = NextChangeStamp();
      const int32_t column = coordinate(random);
      const int32_t row = coordinate(random);
      if (round % 3 == 0) {
        // As an entry does: the volatile cells first, with the same stamp.
        const Outcome expected = Catching([&] { return reference.NotifyAll(stamp); });
        const Outcome actual =
            Catching([&] { return area.GetDependencyIndex().NotifyAll(stamp); });
        EXPECT_EQ(actual, expected) << "NotifyAll, round " << round;
      }
      // In rounds 0, 3, 6 and 9 the stamp was already used by NotifyAll, so cells told there log
      // this notice as unhandled and do not pass it on.
      const Outcome expected = Catching([&] { return reference.CellChanged(column, row, stamp); });
      const Outcome actual = Catching([&] { return area.NotifyCellChanged(column, row, stamp); });
      EXPECT_EQ(actual, expected) << "round " << round;
      // Compares the whole history and stops at the first difference, since later rounds would
      // only repeat it.
      ASSERT_EQ(log, reference.log) << "round " << round;
      ASSERT_FALSE(DependencyWave::IsRunning());
      ASSERT_EQ(DependencyWave::OpenScans(), 0u);
      ASSERT_FALSE(area.GetDependencyIndex().HasOpenScans());
    }
  }
}

// --- Cases --------------------------------------------------------------

TEST_F(DependencyWaveTest, TheStarterAnswersForItsOwnScanAndAJoinerFalse) {
  struct Case {
    const char* name;
    bool headHasDependent;
    bool dependentHasContent;
    bool answer;
  };
  const Case cases[] = {
      {"no dependent", false, false, false},
      {"a dependent without content", true, false, false},
      {"a dependent with content", true, true, true},
  };
  // Each case gets a column of its own, so the dependencies of one case cannot reach the next.
  int32_t column = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.headHasDependent) Reads(column, 2, column, 1);
    WaveContent* dependent = c.dependentHasContent ? Put(column, 2) : nullptr;
    EXPECT_EQ(Area().NotifyCellChanged(column, 1, NextChangeStamp()), c.answer);
    // The dependent announced its cell inside the wave: that joined and
    // answered false, though nobody depends on it anyway.
    if (dependent) {
      EXPECT_EQ(dependent->Answers(), std::vector<bool>{false});
    }
    ++column;
  }
}

TEST_F(DependencyWaveTest, AJoiningScanAnswersFalseThoughItTellsSomebody) {
  Reads(1, 2, 1, 1);
  Reads(1, 3, 1, 2);
  // Its own announcement runs inside the wave started for (1, 1), so it is answered false although
  // (1, 3) hears because of it.
  WaveContent* middle = Put(1, 2);
  Put(1, 3);
  ASSERT_TRUE(Area().NotifyCellChanged(1, 1, NextChangeStamp()));
  EXPECT_EQ(middle->Answers(), std::vector<bool>{false});
  EXPECT_EQ(HeardCells(), (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {1, 3}}));
}

TEST_F(DependencyWaveTest, ALongChainCostsHeapNotStack) {
  constexpr int32_t kLength = 100000;
  // The fixture's sheet has only 100 rows, too few for the chain.
  session_.GetArea().SetRowCount(kLength, false);
  std::vector<WaveContent*> chain;
  for (int32_t row = 2; row <= kLength; ++row) {
    Reads(1, row, 1, row - 1);
    // No log is given; the stamp each content holds afterwards shows whether it heard.
    auto* content = new WaveContent();
    Area().SetCell(1, row, content, true);
    chain.push_back(content);
  }
  const int64_t stamp = NextChangeStamp();
  EXPECT_TRUE(Area().NotifyCellChanged(1, 1, stamp));
  // Reports just the first cell the wave missed, as everything below it would fail too. Index 0 is
  // row 2, hence i + 2.
  for (size_t i = 0; i < chain.size(); ++i) {
    if (chain[i]->Stamp() == stamp) continue;
    ADD_FAILURE() << "row " << i + 2 << " holds " << chain[i]->Stamp();
    break;
  }
}

TEST_F(DependencyWaveTest, AChangeStillArrivesAfterManyUnrelatedStamps) {
  Reads(2, 1, 1, 1);
  WaveContent* dependent = Put(2, 1);
  const int64_t first = NextChangeStamp();
  Area().NotifyCellChanged(1, 1, first);
  // A 16-bit counter would come round to the stamp the dependent holds.
  for (int32_t i = 0; i < 65535; ++i) NextChangeStamp();
  const int64_t again = NextChangeStamp();
  // Proves the premise: with first at 7, again would be 65543, and both have 7 in their low 16
  // bits. Without this the test could pass without trying the collision.
  ASSERT_EQ(static_cast<uint16_t>(again), static_cast<uint16_t>(first));
  EXPECT_TRUE(Area().NotifyCellChanged(1, 1, again));
  EXPECT_EQ(dependent->Stamp(), again);
  ASSERT_EQ(log_.size(), 2u);
  EXPECT_TRUE(log_[1].handled);
}

// A volatile cell that fails does not keep the next from hearing, whether
// it failed itself or a cell it told did; nothing is reported.
TEST(DependencyWaveFailureTest, AFailureDuringNotifyAllGoesOnWithTheNextVolatileCell) {
  struct Case {
    const char* name;
    Mode first;
    Mode dependentOfFirst;
    std::vector<std::pair<int32_t, int32_t>> heard;
  };
  const Case cases[] = {
      {"the first throws", Mode::kThrowBefore, Mode::kAnnounce, {{1, 1}, {3, 3}}},
      {"its dependent throws", Mode::kAnnounce, Mode::kThrowBefore, {{1, 1}, {2, 2}, {3, 3}}},
      {"its dependent throws after telling its own",
       Mode::kAnnounce,
       Mode::kThrowAfter,
       {{1, 1}, {2, 2}, {2, 3}, {3, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::StandInHost host;
    SheetSession session(host, 10, 10);
    SheetArea& area = session.GetArea();
    std::vector<Heard> log;
    // (1, 1) and (3, 3) are the volatile cells. (2, 2) reads (1, 1) and (2, 3) reads (2, 2), so a
    // failure can come from a volatile cell or from further down its chain.
    area.FindOrAddDependencyKey(1, 1);
    area.FindOrAddDependencyKey(3, 3);
    area.AddCellDependency(2, 2, At(1, 1));
    area.AddCellDependency(2, 3, At(2, 2));
    area.SetCell(1, 1, new WaveContent(&log, c.first), true);
    area.SetCell(2, 2, new WaveContent(&log, c.dependentOfFirst), true);
    area.SetCell(2, 3, new WaveContent(&log), true);
    area.SetCell(3, 3, new WaveContent(&log), true);

    // True in each case, although a notice threw: the failure is neither passed on nor turned into
    // a false answer.
    EXPECT_TRUE(area.GetDependencyIndex().NotifyAll(NextChangeStamp()));
    std::vector<std::pair<int32_t, int32_t>> heard;
    for (const Heard& h : log) heard.emplace_back(h.column, h.row);
    EXPECT_EQ(heard, c.heard);
    EXPECT_FALSE(DependencyWave::IsRunning());
    EXPECT_EQ(DependencyWave::OpenScans(), 0u);
  }
}

// Outside NotifyAll a failure ends the wave and reaches the notifier that
// started it; the next change starts a fresh wave.
TEST(DependencyWaveFailureTest, AFailureInACellScanReachesTheFirstNotifier) {
  struct Case {
    const char* name;
    Mode middle;
    std::vector<std::pair<int32_t, int32_t>> heard;
  };
  // (1, 1) is read by (2, 1) and (3, 1); (2, 1) is read by (2, 2).
  const Case cases[] = {
      {"throwing at once", Mode::kThrowBefore, {{2, 1}}},
      {"throwing once its own dependents heard", Mode::kThrowAfter, {{2, 1}, {2, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::StandInHost host;
    SheetSession session(host, 10, 10);
    SheetArea& area = session.GetArea();
    std::vector<Heard> log;
    area.AddCellDependency(2, 1, At(1, 1));
    area.AddCellDependency(3, 1, At(1, 1));
    area.AddCellDependency(2, 2, At(2, 1));
    auto* middle = new WaveContent(&log, c.middle);
    area.SetCell(2, 1, middle, true);
    area.SetCell(3, 1, new WaveContent(&log), true);
    area.SetCell(2, 2, new WaveContent(&log), true);

    // (3, 1) is missing from both expected lists, because the failure of (2, 1) drops what was
    // left of the scan of (1, 1).
    EXPECT_THROW(area.NotifyCellChanged(1, 1, NextChangeStamp()), NoticeFailure);
    std::vector<std::pair<int32_t, int32_t>> heard;
    for (const Heard& h : log) heard.emplace_back(h.column, h.row);
    EXPECT_EQ(heard, c.heard);
    EXPECT_FALSE(DependencyWave::IsRunning());
    EXPECT_EQ(DependencyWave::OpenScans(), 0u);
    EXPECT_FALSE(area.GetDependencyIndex().HasOpenScans());

    log.clear();
    middle->SetMode(Mode::kAnnounce);
    // A fresh stamp is needed, since (2, 1) may already hold the failed one. (2, 2) is expected
    // before (3, 1): the dependents of a told cell come before its next sibling.
    EXPECT_TRUE(area.NotifyCellChanged(1, 1, NextChangeStamp()));
    heard.clear();
    for (const Heard& h : log) heard.emplace_back(h.column, h.row);
    EXPECT_EQ(heard, (std::vector<std::pair<int32_t, int32_t>>{{2, 1}, {2, 2}, {3, 1}}));
  }
}

// While a scan is open the index is marked, and only then.
TEST_F(DependencyWaveTest, TheIndexIsMarkedWhileItsScansAreOpen) {
  // A content that looks at the marks while it is told.
  class Looking : public WaveContent {
   public:
    void DependencyNotice(CellArea& area, int32_t column, int32_t row, int64_t stamp) override {
      // Both marks are read before the base class handles the notice, so they show the scan that
      // is telling this cell and not one its own announcement opens.
      marked = area.GetDependencyIndex().HasOpenScans();
      running = DependencyWave::IsRunning();
      WaveContent::DependencyNotice(area, column, row, stamp);
    }
    // Both start false, so the test also fails if the notice never arrives.
    bool marked = false;
    bool running = false;
  };
  Reads(2, 2, 1, 1);
  auto* looking = new Looking();
  Area().SetCell(2, 2, looking, true);
  // The mark must be off before the change; that it is off again afterwards is checked when the
  // fixture is destroyed.
  EXPECT_FALSE(Area().GetDependencyIndex().HasOpenScans());
  EXPECT_TRUE(Area().NotifyCellChanged(1, 1, NextChangeStamp()));
  EXPECT_TRUE(looking->marked);
  EXPECT_TRUE(looking->running);
}

}  // namespace

}  // namespace dependency_wave_test
