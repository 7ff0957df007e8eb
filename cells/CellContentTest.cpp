/*
 * Checks contents in memory: what a constant hands out as value, number, text and host record,
 * when a content may be disposed of, how the attribute holder's count moves, and how much room a
 * text needs in each rotation. Narrow and Text convert between C strings and the library's strings
 * for the comparisons. The value tests pass a TestCellArea wherever an area is asked for; the
 * measuring tests also need a graphics port, which their fixture builds on a memory context and
 * takes down again.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "cells/CellAreaTestSupport.h"
#include "cells/CellAttributes.h"
#include "cells/ConstantContent.h"
#include "cells/EmptyContent.h"
#include "cells/SharedAttributes.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VScalarValues.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/port/VGraphicsPortTestFixture.h"
#include "panes/VPane.h"
#include "host/VHostValue.h"
#include "platform/win32/GdiObjects.h"
#include "services/VEnvironment.h"

namespace cell_content_test {

namespace {

using cell_area_test::TestCellArea;

std::string Narrow(VString& text) {
  std::string out;
  // Character positions run from 1 to the length inclusive. The cast keeps one byte of each
  // character, which is enough for the plain texts used here.
  for (int32_t i = 1; i <= text.GetLength(); ++i)
    out.push_back(static_cast<char>(text.GetCharAt(i)));
  return out;
}

// Returns a new object, which the tests pass straight on to a ConstantContent.
VValue* Text(const char* text) {
  auto* value = new VUniHandleString();
  value->SetFromCString8(text, 1);
  return value;
}

TEST(CellContentTest, NewValueMarksTextsThatWouldBeTypedAsAnotherKind) {
  // Boolean texts come from the environment.
  VEnvironment* const saved = gEnvironment;
  // The global is replaced for the part of the test that reads texts, then the saved pointer is
  // put back so that later tests find what was there before.
  gEnvironment = new VEnvironment();
  TestCellArea area;
  struct Case {
    const char* text;
    std::string handedOut;
  };
  // Texts that read as a number or a date come out with an apostrophe in front, so that entering
  // them again keeps them texts; "abc" needs none. The last text has 56 characters and must come
  // out whole.
  const Case cases[] = {
      {"12", "'12"},
      {"abc", "abc"},
      {"3/7/2001", "'3/7/2001"},
      {"-2.5", "'-2.5"},
      {"a longer text that fills more than thirty-one characters", "a longer text that fills more than thirty-one characters"},
  };
  for (const Case& c : cases) {
    ConstantContent content(Text(c.text));
    // The caller owns what NewValue returns, hence the unique_ptr.
    std::unique_ptr<VValue> value(content.NewValue(area, 1, 1));
    ASSERT_NE(value, nullptr) << c.text;
    ASSERT_EQ(value->GetKind(), kTextKind) << c.text;
    EXPECT_EQ(Narrow(*static_cast<VString*>(value.get())), c.handedOut);
    // The content keeps its own text.
    EXPECT_EQ(Narrow(*static_cast<VString*>(content.GetValue())), c.text);
  }
  // The environment's text for true reads as a boolean.
  VUniStr15 yes;
  gEnvironment->GetBooleanText(yes, true);
  // With an empty text the check below would say nothing about booleans.
  ASSERT_GT(yes.GetLength(), 0);
  {
    // Built from the environment's own wording, so the check does not depend on what that word is.
    ConstantContent content(Text(Narrow(yes).c_str()));
    std::unique_ptr<VValue> value(content.NewValue(area, 1, 1));
    EXPECT_EQ(Narrow(*static_cast<VString*>(value.get())), "'" + Narrow(yes));
  }
  delete gEnvironment;
  gEnvironment = saved;

  ConstantContent real(new VReal(3.5));
  std::unique_ptr<VValue> value(real.NewValue(area, 1, 1));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->GetKind(), kRealKind);
  EXPECT_EQ(value->GetReal(), 3.5);
  // Equal number but another object: the caller gets a copy and may delete it without touching the
  // content.
  EXPECT_NE(value.get(), real.GetValue());
  EXPECT_EQ(ConstantContent(nullptr).NewValue(area, 1, 1), nullptr);
}

TEST(CellContentTest, AConstantAnswersNumbersForRealsAndTextsForAnyValue) {
  TestCellArea area;
  double number = 0;
  VUniStr255 text;

  ConstantContent real(new VReal(2.25));
  EXPECT_TRUE(real.GetNumber(number, area, 1, 1));
  EXPECT_EQ(number, 2.25);
  EXPECT_EQ(real.GetValueKind(area, 1, 1), kRealKind);

  ConstantContent integer(new VLong(4));
  // A VLong is a number too, yet GetNumber answers false for it; its text "4" is still available.
  EXPECT_FALSE(integer.GetNumber(number, area, 1, 1));
  EXPECT_TRUE(integer.GetText(text, area, 1, 1));
  EXPECT_EQ(Narrow(text), "4");

  ConstantContent none(nullptr);
  EXPECT_FALSE(none.GetNumber(number, area, 1, 1));
  EXPECT_FALSE(none.GetText(text, area, 1, 1));
  EXPECT_EQ(none.GetValueKind(area, 1, 1), kNullKind);
  // Filled beforehand so that a length of 0 afterwards proves the text was cleared and not just
  // left alone.
  text.SetFromCString8("junk", 1);
  // The 1 is the sign class for plus, which is answered even though there is no value.
  EXPECT_EQ(none.GetDisplayText(text, area, 1, 1, CellAttributes()), 1);
  EXPECT_EQ(text.GetLength(), 0);
}

TEST(CellContentTest, AConstantFillsAHostRecordWithItsValue) {
  ConstantContent real(new VReal(2.5));
  VHostValue record;
  // Starts from a kind that differs from the expected one, so a record left unwritten would be
  // noticed.
  record.SetKind(kHostUndefinedKind);
  real.StoreInHostValue(record.Bytes());
  EXPECT_EQ(record.Kind(), kHostRealKind);
  EXPECT_EQ(VHostValue::GetReal(record.Bytes(), VHostValue::kPayload), 2.5);

  // Without a value the record stays as it was.
  VHostValue untouched;
  untouched.SetKind(kHostUndefinedKind);
  ConstantContent(nullptr).StoreInHostValue(untouched.Bytes());
  EXPECT_EQ(untouched.Kind(), kHostUndefinedKind);
}

TEST(CellContentTest, OnlyAnEmptyContentWithoutAttributesOrViewsIsDisposable) {
  auto* holder = new SharedAttributes();
  EmptyContent bare;
  // The content takes a reference of its own, raising the count to 2; the release that follows
  // brings it to 1, and the holder lives on until this content is destroyed.
  EmptyContent styled(holder);
  SharedAttributes::Release(holder);  // the content's reference is the last
  // A constant without a value does not count as empty, so this one must be kept even though it
  // has no holder and no view.
  ConstantContent none(nullptr);
  EmptyContent viewed;
  // A view of its own, which the release closes and deletes.
  viewed.AddView(new VPane(nullptr, nullptr));

  EXPECT_TRUE(bare.IsDisposable());
  EXPECT_FALSE(styled.IsDisposable());
  EXPECT_FALSE(none.IsDisposable());
  EXPECT_FALSE(viewed.IsDisposable());
  viewed.ReleaseViews();
}

TEST(CellContentTest, AttributeHoldersAreCountedAcrossSettingAndCloning) {
  auto* holder = new SharedAttributes();  // the test's reference
  ConstantContent content(new VLong(1));
  content.SetAttributes(holder);
  EXPECT_EQ(holder->GetRefCount(), 2);
  // Setting the same holder again goes from 2 to 3 and back to 2. Releasing first would pass
  // through 1 here, and would reach 0 for a holder with no other owner.
  content.SetAttributes(holder);
  EXPECT_EQ(holder->GetRefCount(), 2);
  {
    // The clone shares the attribute holder, which makes 3 references, but has its own copy of the
    // value. Leaving the block destroys the clone and returns the count to 2.
    std::unique_ptr<CellContent> copy(content.Clone());
    EXPECT_EQ(copy->GetAttributes(), holder);
    EXPECT_EQ(holder->GetRefCount(), 3);
    auto* constant = static_cast<ConstantContent*>(copy.get());
    ASSERT_NE(constant->GetValue(), nullptr);
    EXPECT_NE(constant->GetValue(), content.GetValue());
    EXPECT_EQ(constant->GetValue()->GetLong(), 1);
  }
  EXPECT_EQ(holder->GetRefCount(), 2);
  content.SetAttributes(nullptr);
  EXPECT_EQ(holder->GetRefCount(), 1);
  // Gives up the last reference, the one the test has held since creating the holder.
  SharedAttributes::Release(holder);
}

/// A content whose display text the test chooses, so that only the
/// measuring is under test.
class ShowingContent : public EmptyContent {
 public:
  // Keeps the pointer and not the characters, so the text has to outlive the content; the string
  // literals used here do.
  explicit ShowingContent(const char* text) : text_(text) {}
  int16_t GetDisplayText(VString& out, CellArea&, int32_t, int32_t, const CellAttributes&) override {
    out.SetFromCString8(text_, 1);
    return 1;
  }

 private:
  const char* text_;
};

class CellContentMeasureTest : public ::testing::Test {
 protected:
  void SetUp() override { port_ = std::make_unique<VGraphicsPort>(contexts_.Make(200, 100)); }
  // The port goes first because it was built on a context that DeleteAll then removes.
  void TearDown() override {
    port_.reset();
    contexts_.DeleteAll();
    w32::hooks::ResetGdi();
  }
  /// The block's size in the attributes' font, as the port measures it.
  std::pair<int32_t, int32_t> Block(const char* text, const CellAttributes& attributes) {
    // The same arguments as in the code under test; another font or sign could give another size
    // and make the comparison meaningless.
    attributes.ApplyFontToPort(area_, *port_, true, CellAttributes::kSignPlus, false);
    VUniStr255 string;
    string.SetFromCString8(text, 1);
    int32_t width = 0;
    int32_t height = 0;
    port_->MeasureTextBlock(string, &width, &height);
    return {width, height};
  }

  MemoryContexts contexts_;
  std::unique_ptr<VGraphicsPort> port_;
  TestCellArea area_;
};

TEST_F(CellContentMeasureTest, TheRoomNeededFollowsTheRotation) {
  for (const char* text : {"Hello", "two\rlines", ""}) {
    SCOPED_TRACE(text);
    ShowingContent content(text);
    CellAttributes attributes;
    // Measured once, before any rotation is set: the expected numbers rely on rotation choosing
    // between the block's two extents without changing them.
    const auto [w, h] = Block(text, attributes);
    const int32_t across = *text ? w + 5 : 0;  // an empty text needs no width
    const int32_t down = h + 3;                // but a line's height
    struct Case {
      uint8_t rotation;
      int32_t width;
      int32_t height;
    };
    // For a block of 30 by 12, across is 35 and down is 15. Rotation 0 then needs 35 by 15 and
    // rotation 1 needs 15 by 35, while the unlisted 7 measures across for both and needs 35 by 35.
    const Case cases[] = {
        {0, across, down}, {2, across, down}, {255, across, down},
        {1, down, across}, {3, down, across}, {7, across, across},
    };
    for (const Case& c : cases) {
      attributes.rotation = c.rotation;
      EXPECT_EQ(content.WidthNeeded(area_, *port_, attributes, 1, 1), c.width) << int(c.rotation);
      EXPECT_EQ(content.HeightNeeded(area_, *port_, attributes, 1, 1), c.height) << int(c.rotation);
    }
  }
}

}  // namespace

}  // namespace cell_content_test
