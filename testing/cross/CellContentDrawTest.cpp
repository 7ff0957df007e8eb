#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cells/CellAttributes.h"
#include "cells/ConstantContent.h"
#include "cells/DisplayFormatter.h"
#include "cells/FieldContent.h"
#include "cells/VariableContent.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VScalarValues.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/port/VGraphicsPortTestFixture.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/Text.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"

namespace cell_content_draw_test {

namespace {

using standin::HostKind;
using standin::HostValue;
using Scope = standin::VariableModel::Scope;

// The iterator constructor narrows each UTF-16 unit to a char, so this suits ASCII text.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

std::string Narrow(VString& text) {
  std::string out;
  // Positions in a VString count from 1, so the last one is GetLength().
  for (int32_t i = 1; i <= text.GetLength(); ++i)
    out.push_back(static_cast<char>(text.GetCharAt(i)));
  return out;
}

/// The texts a drawing put on the port, in order.
std::vector<std::string> DrawnTexts(const w32::hooks::GdiCallCapture& capture) {
  std::vector<std::string> texts;
  for (const w32::hooks::GdiCallEntry& call : capture.Calls()) {
    // Searching for part of the name catches the variants of the call, such as ExtTextOutW as well
    // as TextOutW.
    if (call.name.find("TextOut") == std::string::npos) continue;
    texts.push_back(Narrow(w32::hooks::LoggedText(call)));
  }
  return texts;
}

using Texts = std::vector<std::string>;

/// Contents drawn into a cell of an area over the stand-in host: a real
/// variable, an interprocess text variable and a real field.
class CellContentDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This name is the prefix that an interprocess variable's reference is shown with, as in
    // "<>Total" below.
    host_.SetNameByNumber(39, "<>");
    host_.Variables().Set(Scope::kProcess, "Rate", HostValue::Real(2.5));
    host_.Variables().Set(Scope::kInterprocess, "Total", HostValue::String("all"));
    host_.Tables().AddTable(3, "Items");
    host_.Tables().AddField(3, 2, HostKind::kReal, "Price");
    host_.Tables().SetField(3, 2, HostValue::Real(-1.5));
    session_ = std::make_unique<SheetSession>(host_, 10, 10);
    port_ = std::make_unique<VGraphicsPort>(contexts_.Make(300, 100));
    // A size of its own: an unset size would be too big for a number to fit.
    attributes_.size = 10;
  }
  void TearDown() override {
    // The port goes before the contexts it was made on, and the drawing hooks are reset last, when
    // nothing is left to draw with.
    port_.reset();
    contexts_.DeleteAll();
    w32::hooks::ResetGdi();
  }

  Texts Draw(CellContent& content, bool showReferences) {
    // A new capture for each drawing, so texts from an earlier Draw do not show up in this one.
    w32::hooks::GdiCallCapture capture;
    content.Draw(session_->GetArea(), 2, 2, *port_, attributes_, true, showReferences, 10, 10,
                 120, 20, false);
    return DrawnTexts(capture);
  }
  std::unique_ptr<VariableContent> Variable(const char* name, int16_t scope) {
    VUniStr31 text;
    text.SetFromCString8(name, 1);
    return std::make_unique<VariableContent>(2, 2, text, scope);
  }

  standin::StandInHost host_;
  std::unique_ptr<SheetSession> session_;
  MemoryContexts contexts_;
  std::unique_ptr<VGraphicsPort> port_;
  CellAttributes attributes_;
};

TEST_F(CellContentDrawTest, ValuesAreDrawnOrTheReferencesWhenTheyAreShown) {
  ConstantContent constant(new VReal(2.5));
  ConstantContent none(nullptr);
  auto rate = Variable("Rate", 1);
  auto total = Variable("Total", 2);
  auto missing = Variable("Missing", 1);
  FieldContent price(2, 2, 3, 2);

  // A constant has no reference, so it shows its value with either setting. The missing variable
  // draws nothing as a value, yet its name still appears when references are shown.
  EXPECT_EQ(Draw(constant, false), Texts{"2.5"});
  EXPECT_EQ(Draw(constant, true), Texts{"2.5"});
  EXPECT_EQ(Draw(none, false), Texts{});
  EXPECT_EQ(Draw(*rate, false), Texts{"2.5"});
  EXPECT_EQ(Draw(*rate, true), Texts{"Rate"});
  EXPECT_EQ(Draw(*total, false), Texts{"all"});
  EXPECT_EQ(Draw(*total, true), Texts{"<>Total"});
  EXPECT_EQ(Draw(*missing, false), Texts{});
  EXPECT_EQ(Draw(*missing, true), Texts{"Missing"});
  EXPECT_EQ(Draw(price, false), Texts{"-1.5"});
  EXPECT_EQ(Draw(price, true), Texts{"[Items]Price"});
}

TEST_F(CellContentDrawTest, DisplayTextsAreTheFormattedValuesWithTheirSignClass) {
  struct Case {
    const char* name;
    std::unique_ptr<CellContent> content;
    std::string text;
    int16_t sign;
  };
  Case cases[] = {
      {"constant", std::make_unique<ConstantContent>(new VReal(-3.0)), "-3", -1},
      {"zero", std::make_unique<ConstantContent>(new VLong(0)), "0", 0},
      {"variable", Variable("Rate", 1), "2.5", 1},
      {"field", std::make_unique<FieldContent>(2, 2, 3, 2), "-1.5", -1},
  };
  for (Case& c : cases) {
    VUniStr255 text;
    // The return value is the sign of the number and not a success flag: -1 for -3, 0 for 0 and 1
    // for 2.5.
    EXPECT_EQ(c.content->GetDisplayText(text, session_->GetArea(), 2, 2, attributes_), c.sign)
        << c.name;
    EXPECT_EQ(Narrow(text), c.text) << c.name;
  }
}

TEST_F(CellContentDrawTest, AFieldAnswersByItsHostKind) {
  FieldContent price(2, 2, 3, 2);
  SheetArea& area = session_->GetArea();
  double number = 0;
  EXPECT_TRUE(price.GetNumber(number, area, 2, 2));
  EXPECT_EQ(number, -1.5);
  EXPECT_EQ(price.GetValueKind(area, 2, 2), kRealKind);
  VUniStr255 text;
  EXPECT_TRUE(price.GetText(text, area, 2, 2));

  // The second field differs from Price in its kind: a string field refuses GetNumber even though
  // it has a value, and still answers GetText.
  host_.Tables().AddField(3, 4, HostKind::kString, "Label");
  host_.Tables().SetField(3, 4, HostValue::String("x"));
  FieldContent label(2, 2, 3, 4);
  EXPECT_FALSE(label.GetNumber(number, area, 2, 2));
  EXPECT_EQ(label.GetValueKind(area, 2, 2), kTextKind);
  EXPECT_TRUE(label.GetText(text, area, 2, 2));
  EXPECT_EQ(Narrow(text), "x");
}

// A timestamp constant reads as its date and time, as the timestamp
// format code 16 shows them with every other format unset.
TEST_F(CellContentDrawTest, ATimestampConstantReadsAsDateAndTime) {
  constexpr int64_t kDay = 730485 + 430;  // 7 March 2001
  // The time part is 13:05:09, which is 46800 + 300 + 9 = 47109 seconds into the day.
  constexpr int64_t kSeconds = kDay * 86400 + 13 * 3600 + 5 * 60 + 9;
  ConstantContent stamp(new VLongLong(kSeconds));
  VUniStr255 text;
  ASSERT_TRUE(stamp.GetText(text, session_->GetArea(), 1, 1));
  CellAttributes code16;
  code16.dateTimeFormat = 16;
  VUniStr255 expected;
  // The expected text comes from the formatter itself, so the test does not fix the wording of a
  // date. The length check that follows keeps two empty texts from passing as equal.
  DisplayFormatter::FormatTimestamp(code16, session_->GetArea(), kSeconds, expected);
  EXPECT_GT(expected.GetLength(), 0);
  EXPECT_EQ(Narrow(text), Narrow(expected));
}

}  // namespace

}  // namespace cell_content_draw_test
