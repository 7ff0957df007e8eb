/*
 * Checks the helpers that turn one element of a link's array into a value, a display text or a
 * width. The fixture stores an array in a host variable, reads it back as a value record and
 * copies kind, count and handle into a LinkElement; NewElementValue makes a VValue of that. The
 * text and width helpers then take such a value, or a plain string, together with the sheet's area
 * and the attributes of one cell.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cells/CellAttributes.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VNull.h"
#include "foundation/values/VScalarValues.h"
#include "graphics/port/VBitmapPort.h"
#include "host/VHostBridge.h"
#include "host/VHostValue.h"
#include "sheet/ColumnSource.h"
#include "sheet/SheetArea.h"
#include "sheet/TableLink.h"
#include "testing/PictBuilder.h"
#include "testing/SheetSession.h"
#include "testing/StubColumnSource.h"

namespace column_source_test {

namespace {

using standin::HostValue;
using standin::VariableModel;

/// Opens the shared helpers to the tests.
class Probe : public StubColumnSource {
 public:
  using ColumnSource::DisplayTextOf;
  using ColumnSource::MeasureValue;
  using ColumnSource::NewElementValue;
};

// A picture 12 pixels wide and 9 high, as the host keeps pictures.
std::vector<uint8_t> Picture() { return pict_test::StartedPicture(0, 0, 9, 12).End().HostOrder(); }

// Characters are numbered from 1, so the loop includes GetLength(). Each one is cut to a single
// byte, which suits the plain ASCII texts used here.
std::string Narrow(VString& text) {
  std::string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(static_cast<char>(text.GetCharAt(i)));
  return out;
}

class ColumnSourceHelpersTest : public ::testing::Test {
 protected:
  /// The element of the interprocess array as a link hands it out.
  LinkElement ElementOf(const std::string& name, const HostValue& array, int32_t index) {
    host_.Variables().Set(VariableModel::Scope::kInterprocess, name, array);
    uint8_t record[VHostValue::kSize] = {};
    VUniHandleString text;
    text.SetFromCString8(name.c_str(), 1);
    // Scope 2 has to be the interprocess scope set above, or the read would not find the array.
    EXPECT_TRUE(VHostBridge::ReadVariable(record, text, 2));
    LinkElement element;
    element.kind = record[VHostValue::kKind];
    // The last element's number serves as the count: {1.5, 2.25} gives 2, so indexes 1 and 2 are
    // inside.
    element.count = VHostValue::GetI32(record, VHostValue::kLastElement);
    element.data = VHostValue::GetU32(record, VHostValue::kArrayHandle);
    element.index = index;
    return element;
  }

  // Declared before the sheet, which is built on it and is destroyed first.
  standin::StandInHost host_;
  SheetSession sheet_{host_, 4, 4};
};

TEST_F(ColumnSourceHelpersTest, ElementsBecomeValuesOfTheirKind) {
  struct Case {
    const char* name;
    HostValue array;
    int32_t index;
    // Times are kept in long arrays, so the kind of the array cannot tell them apart; this flag
    // does. {3600} is a time with it and a long without it.
    bool time;
    VValueKind kind;
    std::string text;  // the value's plain text, when it has one
  };
  // Indexes count from 1: "shorts" at 2 is -3, "longs" at 1 is 70000. The last two cases step just
  // outside, to 0 and to 2 in an array of one.
  const Case cases[] = {
      {"reals", HostValue::Reals({1.5, 2.25}), 2, false, kRealKind, ""},
      {"shorts", HostValue::Shorts({7, -3}), 2, false, kShortKind, "-3"},
      {"longs", HostValue::Longs({70000, 5}), 1, false, kLongKind, "70000"},
      {"times", HostValue::Longs({3600}), 1, true, kTimeKind, ""},
      {"dates", HostValue::Dates({{3, 4, 2021}}), 1, false, kDateKind, ""},
      {"texts", HostValue::Texts({"a", "bc"}), 2, false, kTextKind, "bc"},
      {"fixed", HostValue::FixedTexts(6, {"abc"}), 1, false, kTextKind, "abc"},
      {"flags", HostValue::Booleans({false, true}), 2, false, kBooleanKind, ""},
      {"pictures", HostValue::Pictures({Picture()}), 1, false,
       kPictureKind, ""},
      // Outside the array: a null value.
      {"below", HostValue::Reals({1.0}), 0, false, kNullKind, ""},
      {"above", HostValue::Texts({"a"}), 2, false, kNullKind, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LinkElement element = ElementOf(c.name, c.array, c.index);
    std::unique_ptr<VValue> value(Probe::NewElementValue(element, c.time));
    // Stops the test here on a null pointer, since the next lines use the value.
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetKind(), c.kind);
    // An empty text in a case means the text is not checked, not that it should be empty.
    if (!c.text.empty()) {
      VUniHandleString text;
      value->GetText(text, nullptr);
      EXPECT_EQ(Narrow(text), c.text);
    }
  }
  // The numbers themselves.
  std::unique_ptr<VValue> real(Probe::NewElementValue(ElementOf("r", HostValue::Reals({1.5, 2.25}), 2), false));
  EXPECT_EQ(real->GetReal(), 2.25);
  std::unique_ptr<VValue> time(Probe::NewElementValue(ElementOf("t", HostValue::Longs({3600}), 1), true));
  // The long from the array comes through unchanged as the time.
  EXPECT_EQ(time->GetTime(), 3600);
  std::unique_ptr<VValue> flag(Probe::NewElementValue(ElementOf("b", HostValue::Booleans({false, true}), 2), false));
  EXPECT_TRUE(flag->GetBoolean());
  VDateRecord date;
  std::unique_ptr<VValue> day(Probe::NewElementValue(ElementOf("d", HostValue::Dates({{3, 4, 2021}}), 1), false));
  day->GetDate(date);
  // The array's {3, 4, 2021} is therefore in the order day, month, year.
  EXPECT_EQ(date.day, 3);
  EXPECT_EQ(date.month, 4);
  EXPECT_EQ(date.year, 2021);
}

// With no kind, count or data set, the helper still hands out a value object of the null kind
// rather than a null pointer, so callers can use the result without a test.
TEST_F(ColumnSourceHelpersTest, AColumnWithoutDataGivesNullValues) {
  LinkElement none;
  none.index = 1;
  std::unique_ptr<VValue> value(Probe::NewElementValue(none, false));
  EXPECT_EQ(value->GetKind(), kNullKind);
}

TEST_F(ColumnSourceHelpersTest, DisplayTextFollowsTheFormatAndSkipsPictures) {
  CellAttributes attributes;
  sheet_.GetArea().GetCellAttributes(attributes, 1, 1, true);
  VUniHandleString text;
  VUniHandleString word;
  word.SetFromCString8("word", 1);
  Probe::DisplayTextOf(text, sheet_.GetArea(), attributes, word);
  EXPECT_EQ(Narrow(text), "word");

  std::unique_ptr<VValue> picture(
      Probe::NewElementValue(ElementOf("p", HostValue::Pictures({Picture()}), 1), false));
  Probe::DisplayTextOf(text, sheet_.GetArea(), attributes, *picture);
  // The text still held "word" from the call above, so a length of 0 shows that the helper empties
  // its output for a picture and does not just leave it alone.
  EXPECT_EQ(text.GetLength(), 0);
  VNull null;
  Probe::DisplayTextOf(text, sheet_.GetArea(), attributes, null);
  EXPECT_EQ(text.GetLength(), 0);
}

TEST_F(ColumnSourceHelpersTest, WidthsOfTextsPicturesAndNothing) {
  CellAttributes attributes;
  sheet_.GetArea().GetCellAttributes(attributes, 1, 1, true);
  VBitmapPort port;
  VUniHandleString word;
  word.SetFromCString8("wide words", 1);
  VUniHandleString empty;
  empty.SetFromCString8("", 1);
  const int32_t width = Probe::MeasureValue(sheet_.GetArea(), port, attributes, word);
  // The port needs the cell's own font before the text is measured by hand; with another font the
  // two widths could not be compared.
  attributes.ApplyFontToPortScaled(sheet_.GetArea(), port, false);
  int32_t textWidth = 0;
  int32_t textHeight = 0;
  port.MeasureTextBlock(word, &textWidth, &textHeight);
  EXPECT_GT(textWidth, 0);
  // A text gets 5 added to its measured width. The addition belongs to texts with content: the
  // empty text below gives 0 and the picture exactly its 12.
  EXPECT_EQ(width, textWidth + 5);
  EXPECT_EQ(Probe::MeasureValue(sheet_.GetArea(), port, attributes, empty), 0);

  std::unique_ptr<VValue> picture(
      Probe::NewElementValue(ElementOf("p", HostValue::Pictures({Picture()}), 1), false));
  EXPECT_EQ(Probe::MeasureValue(sheet_.GetArea(), port, attributes, *picture), 12);
}

}  // namespace

}  // namespace column_source_test
