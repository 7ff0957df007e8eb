#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cells/CellTablesTestSupport.h"
#include "foundation/arrays/VRealArray.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/strings/VHandleString.h"
#include "host/VFieldListRequest.h"
#include "host/VHostBridge.h"
#include "host/VHostValue.h"
#include "sheet/ExpressionColumnSource.h"
#include "sheet/LineInfo.h"
#include "sheet/SheetArea.h"
#include "sheet/TableLink.h"
#include "testing/SheetSession.h"

namespace expression_column_source_test {

namespace {

using cell_tables_test::Bytes;
using cell_tables_test::Image;
using standin::HostKind;
using standin::HostValue;
using standin::MethodCall;
using standin::VariableModel;

constexpr auto kShared = VariableModel::Scope::kInterprocess;

VUniHandleString Text(const std::string& text) {
  VUniHandleString out;
  out.SetFromCString8(text.c_str(), 1);
  return out;
}

// Characters count from 1 here. Each one is cut to a char, so this serves only for text whose
// characters fit in one byte, as the method names below do.
std::string Narrow(VString& text) {
  std::string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(static_cast<char>(text.GetCharAt(i)));
  return out;
}

// Copies the bytes rather than casting the pointer, since the position inside a reference need not
// be aligned for an int32_t. The bytes are taken in the machine's own order.
int32_t ReadI32(const uint8_t* at) {
  int32_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

/// What the stand-in method saw of one call.
struct Seen {
  // Copied out of the call so that they can still be checked after Evaluate has returned.
  std::vector<HostValue> arguments;
  // Stays -1 when the method was defined without a window to watch.
  int32_t nesting = -1;
  // The array's last element number on entry, before the method stores its own answer.
  int32_t hiddenElements = -1;
};

class ExpressionColumnSourceTest : public ::testing::Test {
 protected:
  /// A method that answers count reals, first record x 10 onwards, in the
  /// hidden variable it is given.
  void DefineCompute(DocumentWindow* window) {
    // Arg counts from 1 while the recorded vector counts from 0, so Arg(5), the first record, is
    // arguments[4] in the checks. For first record 2 and count 3 the answer is 20, 30, 40.
    host_.Methods().Define("Compute", [this, window](MethodCall& call) {
      Seen seen;
      seen.arguments = call.arguments;
      if (window != nullptr) seen.nesting = window->nesting;
      // Has to be read before Set below, which replaces the array that Evaluate prepared.
      seen.hiddenElements = host_.Variables().Get(kShared, "__LUMO_XR__").Last();
      std::vector<double> reals;
      for (int32_t i = 0; i < call.Arg(6).number; ++i) reals.push_back((call.Arg(5).number + i) * 10.0);
      host_.Variables().Set(kShared, "__LUMO_XR__", HostValue::Reals(reals));
      calls_.push_back(seen);
    });
  }

  // As a fixture member it outlives the SheetSession that each test builds on it as a local.
  standin::StandInHost host_;
  std::vector<Seen> calls_;
};

TEST_F(ExpressionColumnSourceTest, EvaluatingCallsTheMethodWithItsSixArgumentsInOrder) {
  SheetSession sheet(host_, 4, 8, InDocumentWindow(SheetArea::kTaloWindowId));
  DocumentWindow* window = sheet.GetWindow();
  ASSERT_NE(window, nullptr);
  DefineCompute(window);
  VUniHandleString name = Text("Compute");
  ExpressionColumnSource source(3, 1, name);

  // A handle of 0 makes Evaluate create the results. The same handle is passed again further down
  // to collect a second column.
  VMemoryHandle results = 0;
  source.Evaluate(sheet.GetArea(), results, 2, 3);

  ASSERT_EQ(calls_.size(), 1u);
  const Seen& seen = calls_[0];
  ASSERT_EQ(seen.arguments.size(), 6u);
  EXPECT_EQ(seen.arguments[0].kind, HostKind::kLong);
  EXPECT_EQ(static_cast<uint32_t>(seen.arguments[0].number), window->GetInstanceToken());
  EXPECT_EQ(seen.arguments[1].number, 3);  // the column
  EXPECT_EQ(seen.arguments[2].number, 1);  // the result type
  ASSERT_EQ(seen.arguments[3].kind, HostKind::kVariableRef);
  // Must stop the test on failure, because ReadI32 then reads four bytes at kReferenceId without a
  // bounds check.
  ASSERT_GE(seen.arguments[3].bytes.size(), static_cast<size_t>(VariableModel::kReferenceId + 4));
  EXPECT_EQ(ReadI32(seen.arguments[3].bytes.data() + VariableModel::kReferenceId),
            host_.Variables().IdOf(kShared, "__LUMO_XR__"));
  EXPECT_EQ(seen.arguments[4].number, 2);  // the first record
  EXPECT_EQ(seen.arguments[5].number, 3);  // the count
  // Argument 0 was checked above and argument 3 is the variable reference, so the others have to
  // be plain longs.
  for (size_t i = 1; i < seen.arguments.size(); ++i) {
    if (i != 3) {
      EXPECT_EQ(seen.arguments[i].kind, HostKind::kLong);
    }
  }
  // The window's nesting count was raised while the method ran, and the
  // hidden array had room for the records.
  EXPECT_EQ(seen.nesting, 1);
  EXPECT_EQ(seen.hiddenElements, 3);
  EXPECT_EQ(window->nesting, 0);
  EXPECT_EQ(source.GetEvaluationDepth(), 0);

  // The answer is the results' first column; the hidden variable is left
  // with no elements.
  EXPECT_EQ(source.GetResultIndex(), 1);
  int16_t kind = 0;
  uint8_t array[VHostValue::kArrayRecordSize] = {};
  // Columns of results count from 1, matching the source's result index.
  VFieldListRequest::GetResult(results, 1, &kind, array);
  EXPECT_EQ(kind, kHostRealArrayKind);
  ASSERT_EQ(VHostBridge::GetArraySize(array), 3);
  // Element 1 belongs to record 2, hence 20, and element 3 to record 4, hence 40.
  EXPECT_EQ(VHostBridge::GetArrayReal(array, 1), 20);
  EXPECT_EQ(VHostBridge::GetArrayReal(array, 3), 40);
  EXPECT_EQ(host_.Variables().Get(kShared, "__LUMO_XR__").Last(), 0);

  // A second source appends a second column.
  ExpressionColumnSource second(4, 1, name);
  // Starts at record 1, so its only element is 10, which tells the second column apart from the
  // first, whose element 1 is 20.
  second.Evaluate(sheet.GetArea(), results, 1, 1);
  EXPECT_EQ(second.GetResultIndex(), 2);
  VFieldListRequest::GetResult(results, 2, &kind, array);
  EXPECT_EQ(VHostBridge::GetArrayReal(array, 1), 10);
  VFieldListRequest::FreeResults(results);
}

TEST_F(ExpressionColumnSourceTest, AnAreaWithoutAWindowPassesItsOwnToken) {
  SheetSession sheet(host_, 4, 8);
  // There is no window whose nesting could be watched, so only the token argument is of interest
  // here.
  DefineCompute(nullptr);
  VUniHandleString name = Text("Compute");
  ExpressionColumnSource source(1, 1, name);
  VMemoryHandle results = 0;
  source.Evaluate(sheet.GetArea(), results, 1, 2);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(static_cast<uint32_t>(calls_[0].arguments[0].number), sheet.GetArea().GetPaneToken());
  VFieldListRequest::FreeResults(results);
}

TEST_F(ExpressionColumnSourceTest, ResultTypesWithoutAHiddenVariableNeverCallTheHost) {
  SheetSession sheet(host_, 4, 8, InDocumentWindow(SheetArea::kTaloWindowId));
  DefineCompute(sheet.GetWindow());
  VUniHandleString name = Text("Compute");
  for (const int32_t type : {30, 5, 7, 23}) {
    SCOPED_TRACE(type);
    ExpressionColumnSource source(1, type, name);
    TableLink link(1);
    // Registering first gives the source index 1, so the 0 found after Evaluate shows that
    // Evaluate itself cleared it.
    source.Register(link);
    EXPECT_EQ(source.GetResultIndex(), 1);
    // Drops the calls made so far, so that the check below sees only what Evaluate does.
    host_.ClearCalls();
    VMemoryHandle results = 0;
    source.Evaluate(sheet.GetArea(), results, 1, 4);
    EXPECT_TRUE(host_.Calls().empty());
    // No results were made, so there is nothing to free in this loop.
    EXPECT_EQ(results, 0u);
    EXPECT_EQ(source.GetResultIndex(), 0);
  }
  EXPECT_TRUE(calls_.empty());
}

TEST_F(ExpressionColumnSourceTest, EachResultTypeHasItsHiddenArray) {
  SheetSession sheet(host_, 4, 8);
  struct Case {
    int32_t type;
    const char* variable;
    HostKind kind;
  };
  // Several result types share one array: 0 and 24 use the fixed text array, 3 and 10 the picture
  // array, 9 and 11 the long array.
  const Case cases[] = {
      {0, "__LUMO_XA__", HostKind::kFixedTextArray}, {24, "__LUMO_XA__", HostKind::kFixedTextArray},
      {1, "__LUMO_XR__", HostKind::kRealArray},      {2, "__LUMO_XT__", HostKind::kTextArray},
      {3, "__LUMO_XP__", HostKind::kPictureArray},   {10, "__LUMO_XP__", HostKind::kPictureArray},
      {4, "__LUMO_XD__", HostKind::kDateArray},      {6, "__LUMO_XB__", HostKind::kBooleanArray},
      {8, "__LUMO_XI__", HostKind::kShortArray},     {9, "__LUMO_XL__", HostKind::kLongArray},
      {11, "__LUMO_XL__", HostKind::kLongArray},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Starts as a kind that no case expects, so a method that was not called fails the check.
    HostKind seen = HostKind::kUndefined;
    // Captures this pass's locals by reference, so it has to be defined anew for every case. It
    // stores nothing, yet the source still gets result index 1.
    host_.Methods().Define("Peek", [&](MethodCall&) { seen = host_.Variables().Get(kShared, c.variable).kind; });
    VUniHandleString name = Text("Peek");
    ExpressionColumnSource source(1, c.type, name);
    VMemoryHandle results = 0;
    source.Evaluate(sheet.GetArea(), results, 1, 2);
    EXPECT_EQ(seen, c.kind);
    EXPECT_EQ(host_.Variables().Get(kShared, c.variable).Last(), 0);
    EXPECT_EQ(source.GetResultIndex(), 1);
    VFieldListRequest::FreeResults(results);
  }
}

TEST_F(ExpressionColumnSourceTest, LinkedCellsReadTheMethodsResultsAndAggregateThem) {
  SheetSession sheet(host_, 4, 8, InDocumentWindow(SheetArea::kTaloWindowId));
  DefineCompute(sheet.GetWindow());
  SheetArea& area = sheet.GetArea();
  auto* link = new TableLink(2);
  link->SetRowCount(3);
  VUniHandleString name = Text("Compute");
  auto* source = new ExpressionColumnSource(3, 1, name);
  link->AddSource(source);
  static_cast<ColumnInfo*>(area.GetOrCreateColumnItem(3))->SetLinkSource(source, true);
  area.SetTableLink(link);
  // Gives the source its place in the link's expression results. At index 0 it would have no
  // column to read its cells from.
  source->Register(*link);

  // Row 3 shows record 2.
  std::unique_ptr<VValue> value(area.GetCellValue(3, 3));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->GetReal(), 20);
  double number = 0;
  // Row 4 shows record 3, so the number is 3 x 10 = 30 and the latest call starts at record 3.
  ASSERT_TRUE(area.GetLinkedValue(number, 3, 4));
  EXPECT_EQ(number, 30);
  ASSERT_FALSE(calls_.empty());
  EXPECT_EQ(calls_.back().arguments[4].number, 3);

  struct Case {
    const char* name;
    int32_t first, last;
    bool answers;
    double sum, min, max;
  };
  // The link's three records hold 10, 20 and 30, so records 2 to 3 sum to 50. A range is refused
  // when it starts below 1, ends past the row count or runs backwards; the numbers in those rows
  // are not compared.
  const Case cases[] = {
      {"all", 1, 3, true, 60, 10, 30},
      {"inside", 2, 3, true, 50, 20, 30},
      {"before the first", 0, 3, false, 0, 0, 0},
      {"past the last", 1, 4, false, 0, 0, 0},
      {"backwards", 3, 2, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No case expects -1, so a refusal that wrote to sum would show.
    double sum = -1;
    double min = -1;
    double max = -1;
    VRealArray values;
    EXPECT_EQ(source->Sum(area, sum, c.first, c.last), c.answers);
    EXPECT_EQ(source->Min(area, min, c.first, c.last), c.answers);
    EXPECT_EQ(source->Max(area, max, c.first, c.last), c.answers);
    EXPECT_EQ(source->AppendNumbers(area, values, c.first, c.last), c.answers);
    if (!c.answers) {
      EXPECT_EQ(sum, -1);
      continue;
    }
    EXPECT_EQ(sum, c.sum);
    EXPECT_EQ(min, c.min);
    EXPECT_EQ(max, c.max);
    EXPECT_EQ(values.Count(), c.last - c.first + 1);
  }
  // Every evaluation above went through the same hidden array, which must end up empty again.
  EXPECT_EQ(host_.Variables().Get(kShared, "__LUMO_XR__").Last(), 0);
}

TEST_F(ExpressionColumnSourceTest, ResultsAreReadOnlyAndNamedByTheMethod) {
  VUniHandleString name = Text("Compute");
  ExpressionColumnSource source(2, 9, name);
  TableLink link(1);
  EXPECT_TRUE(source.IsReadOnly(1, link));
  EXPECT_TRUE(source.IsExpressionSource());
  EXPECT_FALSE(source.HasComparableValues(false));
  EXPECT_EQ(source.GetHostKind(), 9);
  EXPECT_EQ(source.GetArrayKind(), kLongArrayKind);
  VUniHandleString reference;
  source.GetReferenceText(reference);
  EXPECT_EQ(Narrow(reference), "Compute");
  // The caller owns the clone. The cast below relies on a clone having the same class as its
  // source.
  std::unique_ptr<ColumnSource> clone(source.Clone());
  auto& copy = static_cast<ExpressionColumnSource&>(*clone);
  EXPECT_EQ(copy.GetColumn(), 2);
  EXPECT_EQ(copy.GetResultType(), 9);
  EXPECT_EQ(Narrow(copy.GetMethodName()), "Compute");
}

TEST_F(ExpressionColumnSourceTest, TheRecordRoundTripsItsResultTypeAndMethodInEitherOrder) {
  VUniHandleString name = Text("Compute");
  ExpressionColumnSource source(4, 8, name);
  for (const cell_tables_test::Order& order : cell_tables_test::kOrders) {
    SCOPED_TRACE(order.name);
    Image image(order.code);
    // The tag is followed by version 1, column 4 and result type 8, which differ so that swapped
    // fields would be noticed. The 7 is the length of the name, whose characters follow as words
    // closed by a zero word.
    image.Long(ExpressionColumnSource::kRecordTag).Word(1).Long(4).Long(8).Long(7).Long(2);
    for (char c : std::string("Compute")) image.Word(static_cast<uint16_t>(c));
    image.Word(0);
    EXPECT_EQ(cell_tables_test::Written(order.code, [&](VStream& s) { source.WriteRecord(s); }),
              image.bytes());
    std::unique_ptr<ColumnSource> read;
    EXPECT_EQ(cell_tables_test::ReadBack(image.bytes(), order.code,
                                         [&](VStream& s) {
                                           // ReadRecord takes the tag as an argument, so it has to
                                           // be consumed from the stream first.
                                           const int32_t tag = s.GetLong();
                                           read.reset(ColumnSource::ReadRecord(s, tag));
                                         }),
              kStreamOK);
    ASSERT_NE(read, nullptr);
    ASSERT_TRUE(read->IsExpressionSource());
    auto& expression = static_cast<ExpressionColumnSource&>(*read);
    EXPECT_EQ(expression.GetColumn(), 4);
    EXPECT_EQ(expression.GetResultType(), 8);
    EXPECT_EQ(Narrow(expression.GetMethodName()), "Compute");
    EXPECT_EQ(expression.GetEvaluationDepth(), 0);

    // Holds version 2 and no tag, since the tag is handed to ReadRecord directly.
    const Bytes newer = Image(order.code).Word(2).Long(4).Long(8).Long(0).bytes();
    int32_t kind = 0;
    cell_tables_test::ReadBack(newer, order.code, [&](VStream& s) {
      // Caught inside the callback so that the exception does not pass through ReadBack. If
      // nothing is thrown, the record is deleted and kind stays 0, which fails the check.
      try {
        delete ColumnSource::ReadRecord(s, ExpressionColumnSource::kRecordTag);
      } catch (const LumoLanguageErrorKind& error) {
        kind = error.kind;
      }
    });
    EXPECT_EQ(kind, 24);
  }
}

}  // namespace

}  // namespace expression_column_source_test
