#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cells/CellAttributes.h"
#include "cells/ConstantContent.h"
#include "formula/FormulaContent.h"
#include "foundation/arrays/VRealArray.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "cells/CellTablesTestSupport.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VScalarValues.h"
#include "graphics/port/VDibPort.h"
#include "graphics/shapes/VRectShape.h"
#include "sheet/ArrayColumnSource.h"
#include "sheet/LineInfo.h"
#include "sheet/SheetArea.h"
#include "sheet/TableLink.h"
#include "testing/SheetSession.h"

namespace array_column_source_test {

namespace {

using cell_tables_test::Bytes;
using standin::HostValue;
using standin::VariableModel;

constexpr int32_t kInterprocess = 2;
constexpr auto kShared = VariableModel::Scope::kInterprocess;

VUniHandleString Text(const std::string& text) {
  VUniHandleString out;
  out.SetFromCString8(text.c_str(), 1);
  return out;
}

std::string Narrow(VString& text) {
  std::string out;
  // Characters are numbered from 1. The cast keeps one byte of each, which is enough for the ASCII
  // names and texts used here.
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(static_cast<char>(text.GetCharAt(i)));
  return out;
}

// Counts by selector, so other calls the host receives along the way do not disturb the result.
int32_t CallsOf(const standin::StandInHost& host, int32_t selector) {
  return static_cast<int32_t>(std::count_if(host.Calls().begin(), host.Calls().end(),
                                            [&](const auto& call) { return call.selector == selector; }));
}

/// An area whose rows 1 to rows are linked, with an array source in
/// column 2 owned by its column item.
class ArraySheet {
 public:
  explicit ArraySheet(standin::StandInHost& host) : host_(host) {
    // The names are set before the session is created, so they are in place for whatever it does
    // at start. Number 39 is the one GetReferenceText asks for when no prefix is otherwise known.
    host_.SetNameByNumber(9, "{");
    host_.SetNameByNumber(10, "}");
    host_.SetNameByNumber(39, "<>");
    session_ = std::make_unique<SheetSession>(host_, 4, 12);
  }

  // Builds a new link and source on each call and installs them in place of the previous ones.
  // Tests that loop over cases should use just the reference from the latest call.
  ArrayColumnSource& Link(const std::string& name, int32_t rows, int32_t scope = kInterprocess) {
    auto* link = new TableLink(1);
    link->SetRowCount(rows);
    VUniHandleString text = Text(name);
    auto* source = new ArrayColumnSource(kColumn, text, scope);
    link->AddSource(source);
    // The link and the column item both point at the same source, but the column item owns it, so
    // callers must not delete the returned object.
    static_cast<ColumnInfo*>(Area().GetOrCreateColumnItem(kColumn))->SetLinkSource(source, true);
    Area().SetTableLink(link);
    return *source;
  }

  SheetArea& Area() { return session_->GetArea(); }
  TableLink& GetLink() { return *Area().GetTableLink(); }

  static constexpr int32_t kColumn = 2;

 private:
  // Declared before the session, which is built on the host and is therefore destroyed first.
  standin::StandInHost& host_;
  std::unique_ptr<SheetSession> session_;
};

class ArrayColumnSourceTest : public ::testing::Test {
 protected:
  standin::StandInHost host_;
  // Must stay after host_: members are built in order of declaration, and the sheet's constructor
  // already uses the host.
  ArraySheet sheet_{host_};
};

// --- Resolution ---------------------------------------------------------------

TEST_F(ArrayColumnSourceTest, ABraceIndexShowsThatRowOfATwoDimensionalArray) {
  // Row 1 holds two numbers and row 2 three texts, so a mix-up of rows shows in the count as well
  // as in the values.
  host_.Variables().Set(kShared, "arr",
                        HostValue::Rows({HostValue::Reals({1.5, 2.5}),
                                         HostValue::Texts({"north", "south", "east"})}));
  struct Case {
    const char* name;
    // An empty string means that no text is compared; a null value is then required only when the
    // count is 0.
    std::vector<std::string> shown;  // the texts of records 1 to 3; "" for a null value
    int32_t count;
  };
  const Case cases[] = {
      {"arr{2}", {"north", "south", "east"}, 3},
      {"arr{1}", {"", "", ""}, 2},  // numbers: checked below
      {"arr{9}", {"", "", ""}, 0},
      {"arr{0}", {"", "", ""}, 0},
      {"arr", {"", "", ""}, 0},  // a two-dimensional array needs a row
      {"missing{1}", {"", "", ""}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so an expression evaluated for an earlier name cannot satisfy the
    // check at the end of the loop.
    host_.Language().ClearEvaluated();
    ArrayColumnSource& source = sheet_.Link(c.name, 3);
    EXPECT_EQ(source.GetCount(), c.count);
    // Asks for three records whatever the count, so "arr{1}" with its two elements is also read
    // past its end and must still return an object.
    for (int32_t record = 1; record <= 3; ++record) {
      std::unique_ptr<VValue> value(source.GetValue(sheet_.Area(), record, sheet_.GetLink()));
      ASSERT_NE(value, nullptr);
      if (c.shown[record - 1].empty()) {
        if (c.count == 0) {
          EXPECT_EQ(value->GetKind(), kNullKind);
        }
        continue;
      }
      VUniHandleString text;
      value->GetText(text, nullptr);
      EXPECT_EQ(Narrow(text), c.shown[record - 1]);
    }
    // The host evaluated what the braces hold.
    const std::string name = c.name;
    const size_t open = name.find('{');
    if (open != std::string::npos) {
      // For "arr{2}" the braces stand at 3 and 5, so one character from position 4 is taken: "2".
      const std::string inside = name.substr(open + 1, name.find('}') - open - 1);
      EXPECT_NE(std::find(host_.Language().Evaluated().begin(), host_.Language().Evaluated().end(),
                          inside),
                host_.Language().Evaluated().end());
    } else {
      EXPECT_TRUE(host_.Language().Evaluated().empty());
    }
  }
  // The numeric row is checked through GetNumber: record 2 is 2.5, and record 3 fails because the
  // row has two elements.
  ArrayColumnSource& numbers = sheet_.Link("arr{1}", 3);
  double number = 0;
  ASSERT_TRUE(numbers.GetNumber(number, 2, sheet_.GetLink()));
  EXPECT_EQ(number, 2.5);
  EXPECT_FALSE(numbers.GetNumber(number, 3, sheet_.GetLink()));
}

TEST_F(ArrayColumnSourceTest, AnOutOfRangeRowDrawsNothing) {
  host_.Variables().Set(kShared, "arr", HostValue::Rows({HostValue::Texts({"word", "word"})}));
  // The array has one row, so index 9 leaves the source unresolved although the variable exists.
  sheet_.Link("arr{9}", 2);
  CellAttributes attributes;
  sheet_.Area().GetCellAttributes(attributes, 2, 1, true);
  VDibPort port(80, 20, 32);
  // Copies the untouched pixels before drawing, 80 by 20 at 4 bytes each, because the port's
  // buffer is drawn into directly.
  const std::vector<uint8_t> blank(static_cast<const uint8_t*>(port.GetBits()),
                                   static_cast<const uint8_t*>(port.GetBits()) + 80 * 20 * 4);
  sheet_.Area().GetColumnSource(2)->DrawCell(sheet_.Area(), sheet_.GetLink(), nullptr, 2, 1, 1,
                                             port, attributes, VRectShape(0, 0, 80, 20), false);
  EXPECT_EQ(std::memcmp(blank.data(), port.GetBits(), blank.size()), 0);
  VUniHandleString text;
  sheet_.Area().GetColumnSource(2)->GetDisplayText(text, sheet_.Area(), sheet_.GetLink(), nullptr,
                                                   1, attributes);
  // The display text must be empty as well, so neither path falls back to some other row.
  EXPECT_EQ(text.GetLength(), 0);
}

TEST_F(ArrayColumnSourceTest, AHostChangeForgetsTheArrayAndTellsTheLinkedRows) {
  host_.Variables().Set(kShared, "totals", HostValue::Reals({1, 2, 3}));
  ArrayColumnSource& source = sheet_.Link("totals", 3);
  auto* formula = new FormulaContent();
  // Column B is column 2, the linked one, so the sum covers exactly the three linked records.
  VUniHandleString sum = Text("=SUM(B1:B3)");
  ASSERT_TRUE(formula->CompileText(sheet_.Area(), sum, 4, 6));
  sheet_.Area().SetCell(4, 6, formula, true);
  double value = 0;
  // This first read gives 1 + 2 + 3 = 6 and leaves a cached result, without which the later check
  // that the cache is gone would prove nothing.
  ASSERT_TRUE(formula->GetNumber(value, sheet_.Area(), 4, 6));
  EXPECT_EQ(value, 6);

  // The variable changes in the host alone; the source still holds its old resolution until the
  // next call reports the change.
  host_.Variables().Set(kShared, "totals", HostValue::Reals({10, 20, 30}));
  host_.Language().ClearEvaluated();
  source.OnHostChange(sheet_.Area());

  // Checked before the formula is read again, since that read would resolve the source anew.
  EXPECT_FALSE(source.IsResolved());
  EXPECT_TRUE(sheet_.GetLink().NeedsRecount());
  // The formula over the linked rows was told and reads the new elements.
  EXPECT_FALSE(formula->HasCachedResult());
  ASSERT_TRUE(formula->GetNumber(value, sheet_.Area(), 4, 6));
  // 10 + 20 + 30, so both the formula's cached result and the source's cached array were dropped.
  EXPECT_EQ(value, 60);
}

TEST_F(ArrayColumnSourceTest, WatchingNamesTheVariableWithoutItsBraces) {
  host_.Variables().Set(kShared, "arr", HostValue::Rows({HostValue::Reals({1})}));
  ArrayColumnSource& source = sheet_.Link("arr{1}", 1);
  // The new source has not resolved yet, so StartWatching has to do it to learn the bare name.
  host_.ClearCalls();
  source.StartWatching(sheet_.Area().GetWatchId(), VHostWatchOwner::GetCallBackToken());
  EXPECT_EQ(CallsOf(host_, 500), 1);
  ASSERT_EQ(host_.Watches().Watches().size(), 1u);
  const auto& watch = host_.Watches().Watches()[0];
  // The host watches the whole variable; a change to any row therefore reaches a source that shows
  // one of them.
  EXPECT_EQ(watch.name, "arr");
  EXPECT_TRUE(watch.interprocess);
  EXPECT_EQ(watch.owner, sheet_.Area().GetWatchId());
  // The token ties the watch to this source, and StopWatching passes the same one to remove it.
  EXPECT_EQ(watch.watcher, source.GetWatchToken());
  source.StopWatching(sheet_.Area().GetWatchId());
  EXPECT_EQ(CallsOf(host_, 503), 1);
  EXPECT_TRUE(host_.Watches().Watches().empty());
}

// --- Writing elements ---------------------------------------------------------

TEST_F(ArrayColumnSourceTest, WritingAnElementStoresItByTheArrayKindAndTellsTheHost) {
  struct Case {
    const char* name;
    HostValue array;
    // SetValue takes ownership of this pointer, so each case can be written only once.
    VValue* value;
    HostValue expected;
  };
  std::vector<Case> cases;
  // The eight letters are cut to "abcde" for width 6. The neighbour "keep" shows that the write
  // stays inside its own element.
  cases.push_back({"fixed", HostValue::FixedTexts(6, {"old", "keep"}),
                   new VUniHandleString(Text("abcdefgh")), HostValue::FixedTexts(6, {"abcde", "keep"})});
  // A number written to a text array is stored as its text, so the array's kind decides the form
  // and not the value's type.
  cases.push_back({"texts", HostValue::Texts({"old", "keep"}), new VReal(2.5),
                   HostValue::Texts({"2.5", "keep"})});
  cases.push_back({"reals", HostValue::Reals({1, 9}), new VReal(-4.25), HostValue::Reals({-4.25, 9})});
  cases.push_back({"longs", HostValue::Longs({1, 9}), new VLong(123456), HostValue::Longs({123456, 9})});
  cases.push_back({"shorts", HostValue::Shorts({1, 9}), new VShort(-7), HostValue::Shorts({-7, 9})});
  cases.push_back({"flags", HostValue::Booleans({false, false}), new VBoolean(1),
                   HostValue::Booleans({true, false})});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_.Variables().Set(kShared, c.name, c.array);
    ArrayColumnSource& source = sheet_.Link(c.name, 2);
    // Forgets the calls made while linking, so the last call seen below comes from SetValue.
    host_.ClearCalls();
    source.SetValue(c.value, 1, sheet_.GetLink());
    EXPECT_EQ(host_.Variables().Get(kShared, c.name), c.expected);
    ASSERT_FALSE(host_.Calls().empty());
    // Being the last call, the notice comes after the element was stored, so a listener that reads
    // the array finds the new value.
    EXPECT_EQ(host_.LastCall().selector, -511);
  }
}

TEST_F(ArrayColumnSourceTest, AWriteOutsideTheArrayChangesNothing) {
  host_.Variables().Set(kShared, "few", HostValue::Reals({1, 2}));
  // Three rows are linked over two elements, so record 3 is a row of the sheet without an element
  // behind it.
  ArrayColumnSource& source = sheet_.Link("few", 3);
  host_.ClearCalls();
  source.SetValue(new VReal(5), 3, sheet_.GetLink());
  // Record 0 tests the lower bound, as elements are numbered from 1. The new values are freed by
  // SetValue even though nothing is written.
  source.SetValue(new VReal(5), 0, sheet_.GetLink());
  EXPECT_EQ(host_.Variables().Get(kShared, "few"), HostValue::Reals({1, 2}));
  // A rejected write must not be announced either.
  EXPECT_EQ(CallsOf(host_, -511), 0);
}

// --- Aggregates ---------------------------------------------------------------

TEST_F(ArrayColumnSourceTest, AggregatesRunOverTheElementsOfARangeInsideTheArray) {
  host_.Variables().Set(kShared, "numbers", HostValue::Reals({3, -1, 4, 1, 5}));
  host_.Variables().Set(kShared, "words", HostValue::Texts({"a", "b"}));
  struct Case {
    const char* name;
    const char* array;
    int32_t first, last;
    bool answers;
    double sum, min, max;
  };
  // A range that leaves the array is refused whole and not clipped: 2 to 6 over five elements
  // gives no answer. The range 3 to 4 covers 4 and 1, hence sum 5, minimum 1 and maximum 4.
  const Case cases[] = {
      {"all", "numbers", 1, 5, true, 12, -1, 5},
      {"inside", "numbers", 3, 4, true, 5, 1, 4},
      {"one", "numbers", 5, 5, true, 5, 5, 5},
      {"before the first", "numbers", 0, 2, false, 0, 0, 0},
      {"past the last", "numbers", 2, 6, false, 0, 0, 0},
      {"backwards", "numbers", 3, 2, false, 0, 0, 0},
      {"texts", "words", 1, 2, false, 0, 0, 0},
      {"unknown", "nothing", 1, 1, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArrayColumnSource& source = sheet_.Link(c.array, 5);
    // No case has 99 as a result, so finding it afterwards shows that a refused sum did not write
    // to its output.
    double sum = 99;
    double min = 99;
    double max = 99;
    VRealArray values;
    EXPECT_EQ(source.Sum(sheet_.Area(), sum, c.first, c.last), c.answers);
    EXPECT_EQ(source.Min(sheet_.Area(), min, c.first, c.last), c.answers);
    EXPECT_EQ(source.Max(sheet_.Area(), max, c.first, c.last), c.answers);
    EXPECT_EQ(source.AppendNumbers(sheet_.Area(), values, c.first, c.last), c.answers);
    if (!c.answers) {
      EXPECT_EQ(sum, 99);
      EXPECT_EQ(values.Count(), 0);
      continue;
    }
    EXPECT_EQ(sum, c.sum);
    EXPECT_EQ(min, c.min);
    EXPECT_EQ(max, c.max);
    // Both ends are included: 3 to 4 must append 4 - 3 + 1 = 2 numbers.
    ASSERT_EQ(values.Count(), c.last - c.first + 1);
  }
}

// --- Reference text and drawing -----------------------------------------------

TEST_F(ArrayColumnSourceTest, ShowingFormulasDrawsTheReferenceWithTheRecordInElementBrackets) {
  host_.Variables().Set(kShared, "arr", HostValue::Rows({HostValue::Texts({"a", "b"})}));
  host_.Variables().Set(VariableModel::Scope::kProcess, "local", HostValue::Texts({"a", "b"}));
  struct Case {
    const char* name;
    int32_t scope;
    const char* reference;
    const char* drawn;
  };
  // The two scopes differ in the prefix. The drawn text adds the record in braces, so row 1 of
  // "arr" at record 2 becomes "<>arr{1}{2}".
  const Case cases[] = {
      {"arr{1}", kInterprocess, "<>arr{1}", "<>arr{1}{2}"},
      {"local", 1, "local", "local{2}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArrayColumnSource& source = sheet_.Link(c.name, 2, c.scope);
    VUniHandleString reference;
    source.GetReferenceText(reference);
    EXPECT_EQ(Narrow(reference), c.reference);

    CellAttributes attributes;
    sheet_.Area().GetCellAttributes(attributes, 2, 2, true);
    const VRectShape rect(0, 0, 120, 20);
    // Both ports get the same white ground first, so a difference between them can come only from
    // the drawn text.
    auto white = [](VDibPort& port) {
      port.SetPaintPatternIndex(6);  // solid
      port.SetPaintColorRGB(0xFFFFFF);
      port.PaintRect(0, 0, 120, 20);
    };
    VDibPort drawn(120, 20, 32);
    white(drawn);
    // The final true asks for the reference instead of the element; the record is 2, matching the
    // expected text.
    source.DrawCell(sheet_.Area(), sheet_.GetLink(), nullptr, 2, 2, 2, drawn, attributes, rect, true);
    VDibPort expected(120, 20, 32);
    white(expected);
    VUniHandleString text = Text(c.drawn);
    // Draws the expected text through the sheet's own cell drawing with equal attributes and
    // rectangle, so no stored picture is needed.
    sheet_.Area().DrawCellValue(expected, text, attributes, 2, 2, rect, true, true);
    VDibPort blank(120, 20, 32);
    white(blank);
    const size_t size = 120 * 20 * 4;
    // Without this check two empty drawings would compare equal and the test would pass with
    // nothing drawn.
    EXPECT_NE(std::memcmp(drawn.GetBits(), blank.GetBits(), size), 0);
    EXPECT_EQ(std::memcmp(drawn.GetBits(), expected.GetBits(), size), 0);
  }
}

// --- Records ------------------------------------------------------------------

TEST_F(ArrayColumnSourceTest, TheRecordIsWrittenInTheStreamsOrderAndReadInEither) {
  using cell_tables_test::Image;
  // Spelled out by hand so that a mistake shared by the image builder and the writer would still
  // be noticed.
  const Bytes little = {0x41, 0x4E, 0x59, 0x44, 0x01, 0x00, 0x03, 0x00, 0x00, 0x00,
                        0x02, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
                        0x61, 0x00, 0x72, 0x00, 0x72, 0x00, 0x00, 0x00};
  VUniHandleString name = Text("arr");
  ArrayColumnSource source(3, name, kInterprocess);
  for (const cell_tables_test::Order& order : cell_tables_test::kOrders) {
    SCOPED_TRACE(order.name);
    // Follows WriteRecord's order: tag, version, column, scope and then the name with its three
    // characters.
    const Bytes image = Image(order.code)
                            .Long(ArrayColumnSource::kRecordTag)
                            .Word(1)
                            .Long(3)
                            .Word(2)
                            .Long(3)
                            .Long(2)
                            .Word(u'a')
                            .Word(u'r')
                            .Word(u'r')
                            .Word(0)
                            .bytes();
    if (order.code == kLittleEndian) {
      EXPECT_EQ(image, little);
    }
    EXPECT_EQ(cell_tables_test::Written(order.code, [&](VStream& s) { source.WriteRecord(s); }),
              image);
    std::unique_ptr<ColumnSource> read;
    EXPECT_EQ(cell_tables_test::ReadBack(image, order.code,
                                         [&](VStream& s) {
                                           // The tag is read first and handed over, because it
                                           // selects the source type and the record's reader
                                           // starts after it.
                                           const int32_t tag = s.GetLong();
                                           read.reset(ColumnSource::ReadRecord(s, tag));
                                         }),
              kStreamOK);
    ASSERT_NE(read, nullptr);
    // Must hold before the static cast below, which does not check the type itself.
    ASSERT_TRUE(read->IsArraySource());
    auto& array = static_cast<ArrayColumnSource&>(*read);
    EXPECT_EQ(array.GetColumn(), 3);
    EXPECT_EQ(array.GetScope(), kInterprocess);
    EXPECT_EQ(Narrow(const_cast<VUniStr31&>(array.GetName())), "arr");
    // A record carries the column, scope and name, so a source read from it has yet to look for
    // its array.
    EXPECT_FALSE(array.IsResolved());
  }
}

TEST_F(ArrayColumnSourceTest, ANewerVersionIsRefusedAndACutRecordReadsNothing) {
  using cell_tables_test::Image;
  for (const cell_tables_test::Order& order : cell_tables_test::kOrders) {
    SCOPED_TRACE(order.name);
    // Version 2 is one above the highest accepted. The tag is left out of the image because it is
    // passed to ReadRecord directly.
    const Bytes newer = Image(order.code).Word(2).Long(3).Word(2).Long(0).bytes();
    int32_t kind = 0;
    cell_tables_test::ReadBack(newer, order.code, [&](VStream& s) {
      // Caught inside the callback, so the error does not pass through ReadBack and only its kind
      // is kept for the check.
      try {
        delete ColumnSource::ReadRecord(s, ArrayColumnSource::kRecordTag);
      } catch (const LumoLanguageErrorKind& error) {
        kind = error.kind;
      }
    });
    EXPECT_EQ(kind, 24);

    // Ends after the column, so reading the scope runs out of bytes; the stream's status reports
    // it and no source is returned.
    const Bytes cut = Image(order.code).Word(1).Long(3).bytes();
    ColumnSource* read = nullptr;
    EXPECT_NE(cell_tables_test::ReadBack(cut, order.code,
                                         [&](VStream& s) {
                                           read = ColumnSource::ReadRecord(s, ArrayColumnSource::kRecordTag);
                                         }),
              kStreamOK);
    EXPECT_EQ(read, nullptr);
    // No source has the tag.
    EXPECT_EQ(cell_tables_test::ReadBack(cut, order.code,
                                         [&](VStream& s) {
                                           // Differs from the source's own tag in the last byte.
                                           // An unknown tag must give null and a failed status
                                           // too.
                                           read = ColumnSource::ReadRecord(s, 0x44594E58);
                                         }),
              kStreamOK);
    EXPECT_EQ(read, nullptr);
  }
}

TEST_F(ArrayColumnSourceTest, AClonedSourceStartsUnresolved) {
  host_.Variables().Set(kShared, "arr", HostValue::Reals({1}));
  ArrayColumnSource& source = sheet_.Link("arr", 1);
  // Resolves the original first; otherwise an unresolved clone would not show that the cached
  // array is left behind.
  EXPECT_EQ(source.GetCount(), 1);
  std::unique_ptr<ColumnSource> clone(source.Clone());
  auto& copy = static_cast<ArrayColumnSource&>(*clone);
  EXPECT_FALSE(copy.IsResolved());
  EXPECT_EQ(copy.GetColumn(), 2);
  EXPECT_EQ(copy.GetScope(), kInterprocess);
  // The clone finds the variable by itself from the copied name and scope.
  EXPECT_EQ(copy.GetCount(), 1);
}

}  // namespace

}  // namespace array_column_source_test
