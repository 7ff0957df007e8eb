/*
 * Puts tagged blocks at the end of a minimal native document, reads it into a sheet area and
 * checks the panes, page breaks and preferences that result. A test opens an area first, then
 * passes a function that writes its blocks into the image. Where a block is unknown or malformed,
 * an ordinary break for column 4 usually follows it: if that break arrives, the reader stepped
 * over the block, and if not, it ended the list there.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/formats/NativeReadingTestSupport.h"
#include "sheet/LineInfo.h"

namespace native_document_blocks_test {

namespace {

using native_reading_test::kLumo;
using native_reading_test::kTalo;
using native_test::ByteList;
using native_test::DocumentImage;
using native_test::NativeImage;

using Blocks = std::function<void(NativeImage&)>;

class NativeDocumentBlocksTest : public native_reading_test::NativeReadingTest {
 protected:
  /// The minimal Lumo document with these blocks read into a Lumo area.
  void ReadBlocks(const Blocks& blocks) {
    DocumentImage image;
    image.talo = false;
    image.blocks = blocks;
    // Even damaged blocks are expected to leave the reading successful, since the block reader
    // returns no error and merely stops. A failed assertion here leaves only this helper; the
    // calling test runs on.
    ASSERT_EQ(Read(image.Build().Data()), std::nullopt);
  }

  bool HasBreak(bool rows, int32_t number) {
    // A line without an item gives a null pointer, which the cast keeps null, so it counts as
    // having no break.
    auto* line = dynamic_cast<LineInfo*>(rows ? Area().GetRowItem(number) : Area().GetColumnItem(number));
    return line != nullptr && line->DocumentMark() != 0;
  }

  /// Sizes the area so that, once a document is read, its first pane
  /// column is that wide.
  void SizeFirstPaneTo(int32_t width) {
    ReadBlocks({});
    int32_t areaWidth = 0, areaHeight = 0;
    Area().GetSize(&areaWidth, &areaHeight);
    // The area is wider than its pane by some fixed amount, so the area is changed by the pane's
    // difference: an area of 500 with a pane of 440 becomes 460 for a pane of 400. The second
    // reading then confirms the width as a document leaves it.
    Area().SetSize(areaWidth + width - Area().PaneColumnWidth(1), areaHeight, kRedrawNone);
    ReadBlocks({});
    ASSERT_EQ(Area().PaneColumnWidth(1), width);
  }
};

TEST_F(NativeDocumentBlocksTest, PaneColumnsThatDoNotFitAreScaledIntoTheArea) {
  Open(kLumo);
  SizeFirstPaneTo(400);
  // Two panes have one divider, so the reader makes one split and uses only the first flag; the
  // second, although set, locks nothing.
  ReadBlocks([](NativeImage& out) { native_test::PaneBlock(out, "VSPI", {300, 300}, {false, true}); });
  ASSERT_EQ(Area().PaneColumns(), 2);
  // trunc(300 x 400 / 610): the sizes and their dividers are scaled; the
  // last pane takes what the first and its divider leave.
  ASSERT_EQ(Area().DividerGap(), 5);
  EXPECT_EQ(Area().PaneColumnWidth(1), 196);
  EXPECT_EQ(Area().PaneColumnWidth(1) + Area().DividerGap() + Area().PaneColumnWidth(2), 400);
  EXPECT_FALSE(Area().IsColumnDividerLocked(1));
}

TEST_F(NativeDocumentBlocksTest, PanesThatFitKeepTheirSizesAndLocks) {
  Open(kLumo);
  SizeFirstPaneTo(400);
  ReadBlocks([](NativeImage& out) {
    // With a gap of 5 each, the sizes need 105 + 125 + 55 = 285 of 400, so nothing is scaled. The
    // stored 50 is not used as a size: the last pane gets the remaining 170.
    native_test::PaneBlock(out, "VSPI", {100, 120, 50}, {true, false, false});
  });
  ASSERT_EQ(Area().PaneColumns(), 3);
  EXPECT_EQ(Area().PaneColumnWidth(1), 100);
  EXPECT_EQ(Area().PaneColumnWidth(2), 120);
  EXPECT_TRUE(Area().IsColumnDividerLocked(1));
  EXPECT_FALSE(Area().IsColumnDividerLocked(2));
}

TEST_F(NativeDocumentBlocksTest, PaneBlocksTheContainerCannotTakeAreIgnored) {
  const std::vector<std::pair<const char*, Blocks>> kCases = {
      {"negative count",
       [](NativeImage& out) {
         // A count that is refused returns before the sizes are read, so the rest of the body is
         // still unread and only the block's end leads to the next tag.
         native_test::Block(out, "VSPI", [](NativeImage& body) { body.Long(-2).Long(2).Short(50).Short(50); });
       }},
      {"count past the container",
       [](NativeImage& out) {
         native_test::Block(out, "HSPI", [](NativeImage& body) { body.Long(40000).Long(2).Short(50).Short(50); });
       }},
      {"negative size",
       [](NativeImage& out) { native_test::PaneBlock(out, "VSPI", {-50, 50}); }},
  };
  for (const auto& [name, pane] : kCases) {
    SCOPED_TRACE(name);
    Open(kLumo);
    ReadBlocks([&](NativeImage& out) {
      pane(out);
      native_test::BreakBlock(out, "COLB", {4});
    });
    EXPECT_EQ(Area().PaneColumns(), 1);
    EXPECT_EQ(Area().PaneRows(), 1);
    EXPECT_TRUE(HasBreak(false, 4));
  }
}

TEST_F(NativeDocumentBlocksTest, BreakBlocksInvertTheFlagOfEachNumberListed) {
  Open(kTalo);
  DocumentImage image;
  image.blocks = [](NativeImage& out) {
    // Column 5 is switched on and off again, 6 stays on, and numbers below 1 are passed over
    // without ending the block.
    native_test::BreakBlock(out, "COLB", {5, 5, 6, 0, -3});
    native_test::BreakBlock(out, "ROWB", {7});
    // The mark is kept on the row itself, so the second block for row 8 undoes the first just as a
    // repeat within one block would.
    native_test::BreakBlock(out, "ROWB", {8});
    native_test::BreakBlock(out, "ROWB", {8});
  };
  ASSERT_EQ(Read(image.Build().Data()), std::nullopt);
  EXPECT_FALSE(HasBreak(false, 5));
  EXPECT_TRUE(HasBreak(false, 6));
  EXPECT_TRUE(HasBreak(true, 7));
  EXPECT_FALSE(HasBreak(true, 8));
}

TEST_F(NativeDocumentBlocksTest, UnknownBlocksAreSteppedOverByTheirEnd) {
  Open(kLumo);
  ReadBlocks([](NativeImage& out) {
    // Its data would read as a tag and a backward end.
    native_test::Block(out, "ZZZZ", [](NativeImage& body) { body.Tag("COLB").Long(1).Long(1).Long(9); });
    // No end: the next tag follows the end's long.
    out.Tag("YYYY").Long(0);
    native_test::BreakBlock(out, "COLB", {4});
  });
  // Had the reader entered the data of ZZZZ, the inner COLB would either mark column 9 or, with
  // its end of 1 lying behind, stop the list before column 4.
  EXPECT_FALSE(HasBreak(false, 9));
  EXPECT_TRUE(HasBreak(false, 4));
}

TEST_F(NativeDocumentBlocksTest, AnEndThatIsNotAheadOfItsLongEndsTheList) {
  struct Case {
    const char* name;
    Blocks blocks;
  };
  const Case kCases[] = {
      {"unknown block ending at its own tag",
       [](NativeImage& out) {
         // The tag is written before Position() is evaluated, so this end points back at the tag's
         // first byte; following it would read the same block forever.
         out.Tag("ZZZZ").Long(out.Position() - 4);
         native_test::BreakBlock(out, "COLB", {4});
       }},
      {"known block whose data passes its end",
       [](NativeImage& out) {
         // The end equals the position right after its own long. That is not ahead, so the reader
         // stops before the block's data and column 3 stays unmarked too.
         out.Tag("COLB").Long(out.Position() + 4).Long(1).Long(3);
         native_test::BreakBlock(out, "COLB", {4});
       }},
      {"negative end",
       [](NativeImage& out) {
         out.Tag("PRFS").Long(-1).Byte(1).Byte(1).Byte(1).Byte(1);
         native_test::BreakBlock(out, "COLB", {4});
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Open(kLumo);
    ReadBlocks(c.blocks);
    EXPECT_FALSE(HasBreak(false, 3));
    EXPECT_FALSE(HasBreak(false, 4));
  }
}

TEST_F(NativeDocumentBlocksTest, PreferencesApplyTheirFourOptions) {
  Open(kLumo);
  ReadBlocks([](NativeImage& out) { native_test::PreferencesBlock(out, 1, 1, 0, 1); });
  EXPECT_TRUE(Area().DoubleClickFitsColumn());
  EXPECT_TRUE(Area().DoubleClickFitsRow());
  EXPECT_FALSE(Area().IsAutoRecalculate());
  EXPECT_TRUE(Area().ShowsFormulas());

  // Every option is now the opposite of the first reading, so none of the eight checks can pass on
  // a value that never changes.
  ReadBlocks([](NativeImage& out) { native_test::PreferencesBlock(out, 0, 0, 1, 0); });
  EXPECT_FALSE(Area().DoubleClickFitsColumn());
  EXPECT_FALSE(Area().DoubleClickFitsRow());
  EXPECT_TRUE(Area().IsAutoRecalculate());
  EXPECT_FALSE(Area().ShowsFormulas());
}

}  // namespace

}  // namespace native_document_blocks_test
