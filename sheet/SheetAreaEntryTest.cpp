#include <gtest/gtest.h>

#include <pthread.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SheetPackResourceIds.h"
#include "cells/CellAttributes.h"
#include "cells/ConstantContent.h"
#include "cells/DependencyIndex.h"
#include "cells/EmptyContent.h"
#include "cells/NextChangeStamp.h"
#include "cells/SharedAttributes.h"
#include "formula/FormulaContent.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VResourceFile.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VScalarValues.h"
#include "sheet/CellContentUndoAction.h"
#include "sheet/LineInfo.h"
#include "sheet/SheetArea.h"
#include "sheet/TableLink.h"
#include "testing/SheetSession.h"
#include "testing/StubColumnSource.h"
#include "testing/host/StandInHost.h"

namespace sheet_area_entry_test {

namespace {

constexpr int32_t kColumns = 6;
constexpr int32_t kRows = 8;
constexpr int32_t kLumoWindowId = 2;

std::u16string Utf16(VString& text) {
  std::u16string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(text.GetCharAt(i));
  return out;
}

/// A new typed text, as the editor hands it over.
VUniHandleString* Typed(const std::u16string& text) {
  auto* out = new VUniHandleString();
  out->SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
  return out;
}

/// An item of one of the plug-in's STR# lists.
std::u16string Item(int16_t list, int16_t index) {
  VUniStr255 text;
  GetPlugInResourceFile()->GetIndexedString(text, list, index);
  return Utf16(text);
}

/// What a cell holds, as a test compares it: "none", "empty", "formula
/// <text>", "text <text>", "real <number>", or the value kind.
std::string Held(SheetArea& area, int32_t column, int32_t row) {
  VGridItem* item = area.GetCell(column, row);
  CellContent* content = item ? item->AsContent() : nullptr;
  if (!content) return "none";
  if (content->IsEmpty()) return "empty";
  VUniHandleString text;
  if (content->IsFormula()) {
    content->GetText(text, area, column, row);
    std::u16string units = Utf16(text);
    return "formula " + std::string(units.begin(), units.end());
  }
  auto* constant = dynamic_cast<ConstantContent*>(content);
  if (!constant || !constant->GetValue()) return "other";
  VValue& value = *constant->GetValue();
  if (value.GetKind() == kRealKind) return "real " + std::to_string(value.GetReal());
  if (value.GetKind() != kTextKind) return "kind " + std::to_string(value.GetKind());
  std::u16string units = Utf16(static_cast<VString&>(value));
  return "text " + std::string(units.begin(), units.end());
}

SharedAttributes* HolderOf(SheetArea& area, int32_t column, int32_t row) {
  VGridItem* item = area.GetCell(column, row);
  CellContent* content = item ? item->AsContent() : nullptr;
  return content ? content->GetAttributes() : nullptr;
}

double Number(SheetArea& area, int32_t column, int32_t row) {
  double value = -1;
  EXPECT_TRUE(area.GetLinkedValue(value, column, row)) << column << "," << row;
  return value;
}

class SheetAreaEntryTest : public ::testing::Test {
 protected:
  SheetArea& Area() { return session_.GetArea(); }
  UndoManager& Undo() { return Area().GetUndoManager(); }
  bool Enter(int32_t column, int32_t row, const std::u16string& text) {
    return Area().EnterCell(column, row, Typed(text));
  }
  /// A constant with a holder of its own, as a formatted cell has.
  SharedAttributes* PutFormatted(int32_t column, int32_t row, VValue* value) {
    CellAttributes attributes;
    attributes.size = 14;
    auto* holder = new SharedAttributes(attributes);
    auto* content = new ConstantContent(value);
    content->SetAttributes(holder);
    SharedAttributes::Release(holder);
    Area().SetCell(column, row, content, true);
    return holder;
  }

  standin::StandInHost host_;
  SheetSession session_{host_, kColumns, kRows};
};

// --- Entering a text ---------------------------------------------------------

// Each text goes into a formatted cell holding 5. The undo step is recorded
// whether the entry succeeds or not; the cell keeps its holder.
TEST_F(SheetAreaEntryTest, TypedTextsBecomeTheirContents) {
  struct Case {
    std::u16string typed;
    bool answer;
    std::string held;  // with "old" the content that was there stays itself
  };
  const Case cases[] = {
      {u"=1+", false, "old"},
      {u"", true, "empty"},
      {u"'123", true, "text 123"},
      {u"\"abc\"", true, "text abc"},
      {u"'abc'", true, "text abc"},
      {u"\"abc", true, "text abc"},
      {u"\"'abc'\"", true, "text 'abc'"},  // only the first rule that applies
      {u"''abc", true, "text 'abc"},
      {u"abc", true, "text abc"},
      {u"12", true, "real 12.000000"},
      {u"-2.5", true, "real -2.500000"},
      {u"=A1*2", true, "formula =A1*2"},
  };
  Area().SetCell(1, 1, new ConstantContent(new VReal(3)), true);
  int32_t row = 1;
  for (const Case& c : cases) {
    ++row;
    if (row > kRows) row = 2;
    SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
    SharedAttributes* holder = PutFormatted(2, row, new VReal(5));
    VGridItem* before = Area().GetCell(2, row);
    Undo().Clear();
    Undo().SetLimit(8);

    EXPECT_EQ(Enter(2, row, c.typed), c.answer);
    EXPECT_EQ(Undo().UndoCount(), 1);
    EXPECT_EQ(Area().LastEnteredColumn(), 2);
    EXPECT_EQ(Area().LastEnteredRow(), row);
    if (c.held == "old") {
      EXPECT_EQ(Area().GetCell(2, row), before);
      EXPECT_EQ(Held(Area(), 2, row), "real 5.000000");
      continue;
    }
    EXPECT_EQ(Held(Area(), 2, row), c.held);
    EXPECT_EQ(HolderOf(Area(), 2, row), holder);
    EXPECT_TRUE(Area().IsDocumentModified());
  }
  // The formula was registered: a change of A1 reaches it.
  std::vector<DependentCell> dependents;
  Area().GetDependencyIndex().Collect(DependencyChange::Cell(1, 1, 0, 0), dependents);
  EXPECT_EQ(dependents, (std::vector<DependentCell>{{&Area(), 2, row}}));
  EXPECT_EQ(Number(Area(), 2, row), 6);
  EXPECT_TRUE(Enter(1, 1, u"4"));
  EXPECT_EQ(Number(Area(), 2, row), 8);
}

// Only a text that is the host's own formula prefix as a whole goes to the
// compiler; one that merely starts with it is a text.
TEST(SheetAreaEntryHostPrefix, OnlyTheWholePrefixMakesAFormula) {
  constexpr int32_t kFormulaPrefixName = 15;
  standin::StandInHost host;
  host.SetNameByNumber(kFormulaPrefixName, "::");
  SheetSession session(host, kColumns, kRows);
  SheetArea& area = session.GetArea();
  struct Case {
    std::u16string typed;
    bool answer;
    std::string held;
  };
  const Case cases[] = {
      {u"::", false, "none"},
      {u"::A1", true, "text ::A1"},
      {u":", true, "text :"},
      {u"=A1", true, "formula =A1"},
  };
  int32_t row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
    ++row;
    EXPECT_EQ(area.EnterCell(2, row, Typed(c.typed)), c.answer);
    EXPECT_EQ(Held(area, 2, row), c.held);
  }
}

// Nothing of a cell without attributes stays after an empty entry or a
// null value.
TEST_F(SheetAreaEntryTest, EmptyingACellWithoutAttributesRemovesIt) {
  Area().SetCell(3, 3, new ConstantContent(new VReal(1)), true);
  Area().SetCell(3, 4, new ConstantContent(new VReal(1)), true);
  EXPECT_TRUE(Enter(3, 3, u""));
  EXPECT_TRUE(Area().EnterCell(3, 4, nullptr));
  EXPECT_EQ(Area().GetCell(3, 3), nullptr);
  EXPECT_EQ(Area().GetCell(3, 4), nullptr);
  // The column record went with its last cell.
  EXPECT_EQ(Area().GetColumnRecord(3), nullptr);
}

// Outside 1..count nothing is stored, recorded or remembered as entered.
TEST_F(SheetAreaEntryTest, CellsOutsideTheGridTakeNoEntry) {
  struct Case {
    int32_t column;
    int32_t row;
  };
  const Case cases[] = {{kColumns + 1, 1}, {0, 5}, {1, kRows + 1}, {2, 0}, {-1, -1}};
  Undo().SetLimit(8);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row));
    EXPECT_FALSE(Enter(c.column, c.row, u"7"));
    EXPECT_EQ(Area().GetCell(c.column, c.row), nullptr);
    EXPECT_EQ(Undo().UndoCount(), 0);
    EXPECT_EQ(Area().LastEnteredColumn(), 0);
    EXPECT_FALSE(Area().GetEventFlag(SheetArea::kCellEnteredFlag));
    EXPECT_FALSE(Area().IsDocumentModified());
  }
}

// Documents hold cells beyond the counts: what the stores take is kept.
TEST_F(SheetAreaEntryTest, StoringAContentBeyondTheCountsKeepsIt) {
  auto* content = new ConstantContent(new VReal(9));
  Area().SetCellContent(kColumns + 5, 2, content, true);
  EXPECT_EQ(Area().GetCell(kColumns + 5, 2), content);
  EXPECT_TRUE(Area().IsDocumentModified());
}

// Without keepAttributes the caller has taken the old content: it is only
// detached, marked replaced, so that the grid would drop it.
TEST_F(SheetAreaEntryTest, AContentStoredOverAnotherMarksItReplaced) {
  struct Case {
    const char* name;
    bool keepAttributes;
  };
  for (const Case& c : {Case{"keeping", true}, Case{"handing over", false}}) {
    SCOPED_TRACE(c.name);
    SharedAttributes* holder = PutFormatted(1, 2, new VReal(5));
    auto* old = static_cast<CellContent*>(Area().GetCell(1, 2)->AsContent());
    auto* content = new ConstantContent(new VReal(6));
    Area().SetCellContent(1, 2, content, c.keepAttributes);
    EXPECT_EQ(Area().GetCell(1, 2), content);
    EXPECT_FALSE(content->IsReplaced());
    EXPECT_EQ(content->GetAttributes() == holder, c.keepAttributes);
    if (c.keepAttributes) continue;
    EXPECT_TRUE(old->IsReplaced());
    old->SetAttributes(nullptr);
    EXPECT_TRUE(old->IsDisposable());
    delete old;
  }
}

// --- Undo ---------------------------------------------------------------------

// Undo brings back what the cell held before, Redo the entry; the replays
// record nothing of their own.
TEST_F(SheetAreaEntryTest, UndoAndRedoExchangeAnEntry) {
  struct Case {
    const char* name;
    std::u16string before;  // empty: no cell
    std::u16string typed;
    std::string held;
    std::string heldBefore;
  };
  const Case cases[] = {
      {"text over a number", u"12", u"abc", "text abc", "real 12.000000"},
      {"number over a text of digits", u"'123", u"4", "real 4.000000", "text 123"},
      {"number over a formula", u"=A1*2", u"5", "real 5.000000", "formula =A1*2"},
      {"formula over nothing", u"", u"=A1+1", "formula =A1+1", "none"},
  };
  Area().SetCell(1, 1, new ConstantContent(new VReal(3)), true);
  Undo().SetLimit(8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Area().SetCell(2, 2, nullptr, true);
    if (!c.before.empty()) {
      ASSERT_TRUE(Enter(2, 2, c.before));
    }
    Undo().Clear();

    ASSERT_TRUE(Enter(2, 2, c.typed));
    EXPECT_EQ(Held(Area(), 2, 2), c.held);
    Undo().Undo(Area());
    EXPECT_EQ(Held(Area(), 2, 2), c.heldBefore);
    EXPECT_EQ(Undo().UndoCount(), 0);
    EXPECT_EQ(Undo().RedoCount(), 1);
    Undo().Redo(Area());
    EXPECT_EQ(Held(Area(), 2, 2), c.held);
    EXPECT_EQ(Undo().UndoCount(), 1);
    EXPECT_EQ(Undo().RedoCount(), 0);
  }
  // The formula brought back is registered again.
  Undo().Undo(Area());
  Undo().Redo(Area());
  EXPECT_EQ(Number(Area(), 2, 2), 4);
  EXPECT_TRUE(Enter(1, 1, u"10"));
  EXPECT_EQ(Number(Area(), 2, 2), 11);
}

// A new document keeps one step: only the last entry comes back.
TEST_F(SheetAreaEntryTest, ALimitOfOneKeepsOnlyTheLastEntry) {
  Undo().SetLimit(1);
  ASSERT_TRUE(Enter(1, 1, u"1"));
  ASSERT_TRUE(Enter(2, 1, u"2"));
  EXPECT_EQ(Undo().UndoCount(), 1);
  Undo().Undo(Area());
  EXPECT_EQ(Held(Area(), 1, 1), "real 1.000000");
  EXPECT_EQ(Held(Area(), 2, 1), "none");
  EXPECT_EQ(Undo().UndoCount(), 0);
  Undo().Undo(Area());
  EXPECT_EQ(Held(Area(), 1, 1), "real 1.000000");
}

TEST_F(SheetAreaEntryTest, AnEntryIsNamedInTheEditMenu) {
  ASSERT_TRUE(Enter(1, 1, u"1"));
  VUniStr255 text;
  Undo().UndoText(text);
  EXPECT_EQ(Utf16(text), Item(kStrUndoStepTexts, 3) +
                             Item(kStrUndoStepNames, CellContentUndoAction::kKind));
  EXPECT_FALSE(Item(kStrUndoStepNames, CellContentUndoAction::kKind).empty());
}

// A step recorded to select its cell makes it current when replayed; one
// from an entry leaves the current cell.
TEST_F(SheetAreaEntryTest, AReplayMovesTheCurrentCellOnlyWhenAskedTo) {
  for (const bool select : {false, true}) {
    SCOPED_TRACE(select ? "select" : "entry");
    Area().SetCurrentCell(1, 1, false, 0);
    ASSERT_TRUE(Enter(3, 4, u"1"));
    Undo().Clear();
    Undo().AddAction(Area(), new CellContentUndoAction(Area(), 3, 4, select));
    {
      const UndoManager::ReplayScope quiet(Undo());
      ASSERT_TRUE(Enter(3, 4, u"2"));
    }
    Undo().Undo(Area());
    EXPECT_EQ(Held(Area(), 3, 4), "real 1.000000");
    EXPECT_EQ(Area().CurrentColumn(), select ? 3 : 1);
    EXPECT_EQ(Area().CurrentRow(), select ? 4 : 1);
  }
}

// --- Event flags and notification -----------------------------------------------

// An entry raises the cell-entered flag in a Talo area only; the flags
// stay until cleared.
TEST(SheetAreaEntryEvents, AnEntryRaisesTheCellEnteredFlagInATaloArea) {
  for (const int32_t identifier : {SheetArea::kTaloWindowId, kLumoWindowId}) {
    SCOPED_TRACE(identifier);
    standin::StandInHost host;
    SheetSession session(host, kColumns, kRows, identifier);
    SheetArea& area = session.GetArea();
    ASSERT_TRUE(area.EnterCell(2, 3, Typed(u"x")));
    EXPECT_EQ(area.LastEnteredColumn(), 2);
    EXPECT_EQ(area.LastEnteredRow(), 3);
    for (int32_t index = 0; index < SheetArea::kEventFlagCount; ++index) {
      EXPECT_EQ(area.GetEventFlag(index),
                index == SheetArea::kCellEnteredFlag && identifier == SheetArea::kTaloWindowId)
          << index;
    }
    area.SetEventFlag(4, true);
    EXPECT_TRUE(area.GetEventFlag(4));
    area.ClearEventFlags();
    for (int32_t index = 0; index < SheetArea::kEventFlagCount; ++index) {
      EXPECT_FALSE(area.GetEventFlag(index)) << index;
    }
  }
}

/// An area that logs the changes it is told of.
class LoggingArea : public SheetArea {
 public:
  using SheetArea::SheetArea;
  struct Told {
    int32_t column;
    int32_t row;
    int64_t stamp;
  };
  bool NotifyCellChanged(int32_t column, int32_t row, int64_t stamp) override {
    told.push_back(Told{column, row, stamp});
    return SheetArea::NotifyCellChanged(column, row, stamp);
  }
  std::vector<Told> told;
};

// Entries made while automatic recalculation is off wait; switching it on
// tells them in the order they came, in one wave.
TEST(SheetAreaEntryRecalculation, EntriesWaitUntilRecalculationIsSwitchedOn) {
  standin::StandInHost host;
  SheetSessionOf<LoggingArea> session(host, kColumns, kRows);
  LoggingArea& area = session.GetArea();
  ASSERT_TRUE(area.EnterCell(1, 1, Typed(u"1")));
  ASSERT_TRUE(area.EnterCell(3, 1, Typed(u"=A1+B1")));
  EXPECT_EQ(Number(area, 3, 1), 1);

  area.SetAutoRecalculate(false);
  ASSERT_TRUE(area.EnterCell(1, 1, Typed(u"2")));
  ASSERT_TRUE(area.EnterCell(2, 1, Typed(u"3")));
  ASSERT_TRUE(area.EnterCell(1, 1, Typed(u"4")));
  EXPECT_EQ(area.PendingChangeCount(), 3);
  area.told.clear();

  area.SetAutoRecalculate(true);
  // The formula's own announcement comes between them.
  std::vector<std::pair<int32_t, int32_t>> entered;
  for (const LoggingArea::Told& told : area.told) {
    EXPECT_EQ(told.stamp, area.told[0].stamp);
    if (told.column != 3) entered.emplace_back(told.column, told.row);
  }
  EXPECT_EQ(entered, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {2, 1}, {1, 1}}));
  EXPECT_EQ(area.PendingChangeCount(), 0);
  EXPECT_EQ(Number(area, 3, 1), 7);
}

// --- Linked cells ---------------------------------------------------------------

/// A column of a table that keeps what is written into it.
class WrittenSource : public StubColumnSource {
 public:
  using StubColumnSource::StubColumnSource;
  struct Write {
    int32_t record;
    std::string held;
  };
  void SetValue(VValue* value, int32_t record, TableLink&) override {
    std::unique_ptr<VValue> owned(value);
    std::string held = "null";
    if (value && value->GetKind() == kRealKind) held = "real " + std::to_string(value->GetReal());
    if (value && value->GetKind() == kTextKind) {
      std::u16string units = Utf16(static_cast<VString&>(*value));
      held = "text " + std::string(units.begin(), units.end());
    }
    writes.push_back(Write{record, held});
  }
  std::vector<Write> writes;
};

// Rows 3 and 4 show records 1 and 2 of a table whose column 2 has a
// source: an entry there goes to the host, not to the cell store.
TEST_F(SheetAreaEntryTest, AnEntryIntoALinkedCellGoesToItsSource) {
  auto* source = new WrittenSource(2);  // the column's item owns it
  auto* link = new TableLink(3);
  link->SetRowCount(2);
  link->AddSource(source);
  Area().SetTableLink(link);
  static_cast<ColumnInfo*>(Area().GetOrCreateColumnItem(2))->SetLinkSource(source, true);
  Area().SetCell(2, 4, new ConstantContent(new VReal(1)), true);
  VGridItem* stored = Area().GetCell(2, 4);
  Undo().SetLimit(8);
  host_.ClearCalls();

  EXPECT_TRUE(Enter(2, 4, u"12"));
  EXPECT_TRUE(Enter(2, 3, u"abc"));
  ASSERT_EQ(source->writes.size(), 2u);
  EXPECT_EQ(source->writes[0].record, 2);
  EXPECT_EQ(source->writes[0].held, "text 12");
  EXPECT_EQ(source->writes[1].record, 1);
  EXPECT_EQ(source->writes[1].held, "text abc");
  int32_t notices = 0;
  for (const standin::HostCall& call : host_.Calls()) notices += call.selector == -65 ? 1 : 0;
  EXPECT_EQ(notices, 2);
  EXPECT_EQ(host_.Tables().Notices65(), 2);
  EXPECT_EQ(Area().GetCell(2, 4), stored);
  EXPECT_EQ(Area().GetCell(2, 3), nullptr);
  EXPECT_EQ(Held(Area(), 2, 4), "real 1.000000");

  // Below the link the column's cells are the area's own.
  EXPECT_TRUE(Enter(2, 5, u"12"));
  EXPECT_EQ(source->writes.size(), 2u);
  EXPECT_EQ(Held(Area(), 2, 5), "real 12.000000");
}

// --- Long chains and many entries ---------------------------------------------------

/// Runs the work on a thread whose stack holds stackBytes, so that a depth
/// proportional to some count shows with a small count.
void RunOnStackOf(size_t stackBytes, const std::function<void()>& work) {
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, stackBytes), 0);
  pthread_t thread;
  auto run = [](void* argument) -> void* {
    (*static_cast<const std::function<void()>*>(argument))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

// =A(r - 1) + 1 typed down column A: a change of A1 reaches the last cell
// through the whole chain without deep recursion. On a stack of 512 KiB,
// 5,000 links leave about 100 bytes a link, less than an evaluation's frame,
// while the few dozen nested evaluations that are allowed fit.
TEST(SheetAreaEntryChain, AChangeAtTheHeadReachesTheEndOfALongTypedChain) {
  constexpr int32_t kChain = 5000;
  constexpr size_t kStackBytes = 512 * 1024;
  standin::StandInHost host;
  SheetSession session(host, 2, kChain + 1);
  SheetArea& area = session.GetArea();
  area.GetUndoManager().SetLimit(0);
  RunOnStackOf(kStackBytes, [&] {
    ASSERT_TRUE(area.EnterCell(1, 1, Typed(u"1")));
    for (int32_t row = 2; row <= kChain + 1; ++row) {
      const std::string text = "=A" + std::to_string(row - 1) + "+1";
      ASSERT_TRUE(area.EnterCell(1, row, Typed(std::u16string(text.begin(), text.end())))) << row;
    }
    EXPECT_EQ(Number(area, 1, kChain + 1), kChain + 1);
    ASSERT_TRUE(area.EnterCell(1, 1, Typed(u"5")));
    EXPECT_EQ(Number(area, 1, kChain + 1), kChain + 5);
  });
}

// The stamps of many changes never come round to one a formula still
// holds: A1's change draws the 65,536th stamp after the formula's own.
TEST(SheetAreaEntryChain, ADependentFollowsItsCellAfterManyOtherEntries) {
  standin::StandInHost host;
  SheetSession session(host, kColumns, kRows);
  SheetArea& area = session.GetArea();
  area.GetUndoManager().SetLimit(0);
  ASSERT_TRUE(area.EnterCell(1, 1, Typed(u"1")));
  ASSERT_TRUE(area.EnterCell(2, 1, Typed(u"=A1*2")));
  EXPECT_EQ(Number(area, 2, 1), 2);
  // What each other entry would draw.
  for (int32_t i = 0; i < 65534; ++i) NextChangeStamp();
  ASSERT_TRUE(area.EnterCell(4, 4, new VReal(1)));
  ASSERT_TRUE(area.EnterCell(1, 1, Typed(u"3")));
  EXPECT_EQ(Number(area, 2, 1), 6);
}

}  // namespace

}  // namespace sheet_area_entry_test
