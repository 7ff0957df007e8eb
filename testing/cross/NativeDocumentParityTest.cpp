/*
 * Checks that a document written by this program reads back the same in either byte order. Fill
 * builds an area with cells, borders, a style, a picture, a table link and panes; Snapshot records
 * what can be seen of it; and the reverser makes a big-endian twin of the written bytes. The twin
 * and the original are then read into fresh sessions, through a memory stream or a host field, and
 * the snapshots are compared. The area must get its reading width before the document is read,
 * because the reader fits the panes into it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "cells/BorderSpec.h"
#include "cells/BorderStore.h"
#include "cells/CellAttributes.h"
#include "cells/CellRect.h"
#include "cells/PictureObject.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VMemoryStream.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VHandleString.h"
#include "grid/VCellRange.h"
#include "host/VHostFieldStream.h"
#include "platform/tbport/PicturesTestSupport.h"
#include "services/pictures/VPictData.h"
#include "sheet/FieldColumnSource.h"
#include "sheet/SheetArea.h"
#include "sheet/TableLink.h"
#include "testing/DocumentSession.h"
#include "testing/PlainText.h"
#include "testing/NativeDocumentIO.h"
#include "testing/NativeImage.h"
#include "testing/NativeImageReverser.h"
#include "testing/host/StandInHost.h"
#include "testing/host/TableModel.h"

namespace native_document_parity_test {

namespace {

using Bytes = std::vector<uint8_t>;
using standin::HostKind;
using standin::HostValue;

constexpr int16_t kTable = 5;
constexpr int16_t kPrice = 3;
constexpr int16_t kDocumentField = 6;
constexpr int32_t kListedColumns = 5;
constexpr int32_t kListedRows = 9;

using plain_text::Narrow;
using plain_text::Text;

/// What the parity compares: the listing, each cell's own attributes, the
/// names, the borders, the link and the panes.
struct Snapshot {
  // Filled column by column, so column c and row r stand at (c - 1) * 9 + (r - 1). Index 9 is
  // therefore the first row of column 2, and index 1 the second row of column 1.
  std::vector<std::string> texts;
  std::vector<CellAttributes> attributes;
  std::vector<std::string> names;
  std::vector<BorderSegment> borders;
  std::string fonts;
  std::string styles;
  int32_t linkTable = 0;
  int32_t linkFirstRow = 0;
  int32_t linkSources = 0;
  // One flat list: the number of column panes, their widths, the number of row panes, their
  // heights. The first entry is thus the column count and the last one a row height.
  std::vector<int32_t> panes;
  // Four numbers for a picture, in the order column, row, width and height.
  std::vector<int32_t> pictures;

  static Snapshot Of(SheetArea& area) {
    Snapshot shot;
    for (int32_t column = 1; column <= kListedColumns; ++column) {
      for (int32_t row = 1; row <= kListedRows; ++row) {
        VUniHandleString text;
        area.CellDisplayText(text, column, row);
        shot.texts.push_back(Narrow(text));
        CellAttributes attributes;
        area.GetCellAttributes(attributes, column, row, true);
        shot.attributes.push_back(attributes);
      }
    }
    for (int32_t i = 1; i <= area.GetNamedCells().Count(); ++i) {
      VUniHandleString name;
      area.GetNamedCells().NameAt(i, name);
      int32_t column = 0;
      int32_t row = 0;
      // The position is looked up by the name just read from the list, so list and lookup are both
      // covered. A name that is not found would show as 0,0 if the lookup leaves its outputs
      // alone.
      area.GetNamedCells().Find(name, &column, &row);
      shot.names.push_back(Narrow(name) + "@" + std::to_string(column) + "," + std::to_string(row));
    }
    BorderStore& borders = area.GetBorders();
    for (int32_t i = 1; i <= borders.CountHorizontal(); ++i) shot.borders.push_back(borders.GetHorizontalAt(i));
    for (int32_t i = 1; i <= borders.CountVertical(); ++i) shot.borders.push_back(borders.GetVerticalAt(i));
    VTextArray fontNames;
    area.ListFonts(fontNames, nullptr);
    for (int32_t i = 1; i <= fontNames.Count(); ++i) {
      VUniHandleString name;
      fontNames.GetText(name, nullptr, i);
      shot.fonts += Narrow(name) + ";";
    }
    VUniHandleString style;
    if (area.GetStyleName(1, style)) shot.styles = Narrow(style);
    // Without a link the three numbers stay 0, so a link lost in reading shows up as a difference.
    if (TableLink* link = area.GetTableLink()) {
      shot.linkTable = link->GetTable();
      shot.linkFirstRow = link->GetFirstRow();
      shot.linkSources = link->SourceCount();
    }
    shot.panes.push_back(area.PaneColumns());
    for (int32_t i = 1; i <= area.PaneColumns(); ++i) shot.panes.push_back(area.PaneColumnWidth(i));
    shot.panes.push_back(area.PaneRows());
    for (int32_t i = 1; i <= area.PaneRows(); ++i) shot.panes.push_back(area.PaneRowHeight(i));
    PictureObjectList& pictures = area.GetPictures();
    for (int32_t i = 1; i <= pictures.Count(); ++i) {
      PictureObject& picture = *pictures.GetAt(i);
      shot.pictures.push_back(picture.GetColumn());
      shot.pictures.push_back(picture.GetRow());
      shot.pictures.push_back(picture.GetWidth());
      shot.pictures.push_back(picture.GetHeight());
    }
    return shot;
  }
};

/// The same area, but that the reader fits the panes into its own width:
/// only their count and the first pane's stored width come back as written
/// in an area wide enough for all the stored sizes and their dividers.
void ExpectSame(const Snapshot& read, const Snapshot& written) {
  EXPECT_EQ(read.texts, written.texts);
  // Must stop here when the sizes differ, as the loop below uses one index for both lists.
  ASSERT_EQ(read.attributes.size(), written.attributes.size());
  for (size_t i = 0; i < read.attributes.size(); ++i) {
    EXPECT_TRUE(read.attributes[i].Equals(written.attributes[i])) << "cell " << i;
  }
  EXPECT_EQ(read.names, written.names);
  EXPECT_EQ(read.borders, written.borders);
  EXPECT_EQ(read.fonts, written.fonts);
  EXPECT_EQ(read.styles, written.styles);
  EXPECT_EQ(read.linkTable, written.linkTable);
  EXPECT_EQ(read.linkFirstRow, written.linkFirstRow);
  EXPECT_EQ(read.linkSources, written.linkSources);
  ASSERT_GE(read.panes.size(), 2u);
  // Compares the number of column panes, the width of the first one, and the last entry, which is
  // the height of the last row pane. The widths of later column panes are left out because the
  // reader may change them.
  EXPECT_EQ(read.panes[0], written.panes[0]);
  EXPECT_EQ(read.panes[1], written.panes[1]);
  EXPECT_EQ(read.panes.back(), written.panes.back());
  EXPECT_EQ(read.pictures, written.pictures);
}

// For two areas read at the same width. The reader then fits the panes in the same way, so the
// full lists must match.
void ExpectIdentical(const Snapshot& read, const Snapshot& other) {
  ExpectSame(read, other);
  EXPECT_EQ(read.panes, other.panes);
}

/// A PICT picture of 40 bytes whose frame is 16 x 12.
VPictData* Picture() {
  Bytes bytes = picture_layout::Head(0, 0, 0, 12, 16);
  // Fills the picture up to 40 bytes with a running count, so that a byte lost or moved changes
  // the content.
  for (uint8_t i = 0; bytes.size() < 40; ++i) bytes.push_back(i);
  auto* picture = new VPictData();
  picture->SetBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  return picture;
}

/// An area with something of every kind the document carries.
void Fill(SheetArea& area) {
  area.ResetToEmpty();
  area.SetColumnCount(256, true);
  area.SetRowCount(8190, true);
  // The width 505 is what the split at the end needs: a pane of 300, a divider of 5 and a pane of
  // 200.
  area.SetSize(505, 300, kRedrawNone);

  VUniHandleString ab = Text("ab");
  area.EnterCell(2, 1, ab.Clone());
  VUniHandleString two = Text("2");
  // A1 is entered before the formula that uses it; 2 + 1 gives the 3 that the test later looks for
  // in A2.
  area.EnterCell(1, 1, two.Clone());
  VUniHandleString formula = Text("=A1+1");
  area.EnterCell(1, 2, formula.Clone());

  BorderSet sides;
  // The six sides get the same line, so inner and outer borders of the 2 x 2 range are both
  // present in the document.
  for (BorderSpec* side : {&sides.left, &sides.innerVertical, &sides.right, &sides.top,
                           &sides.innerHorizontal, &sides.bottom}) {
    *side = BorderSpec(1, 0x10, 0x20, 0x30);
  }
  area.SetRangeBorders(VCellRange(1, 1, 2, 2), sides);

  VUniHandleString name = Text("Start");
  area.SetCellName(1, 1, name);

  VUniHandleString face = Text("Courier New");
  CellAttributes font;
  // The attributes hold the font as the number the area's font table gave it, not as a name. The
  // document therefore has to carry the table too, or the number would mean nothing in another
  // session.
  font.font = area.GetFontTable().AddByName(face);
  font.size = 12;
  area.ApplyAttributesToRect(CellRect(2, 1, 2, 1), font);

  VUniHandleString styleName = Text("Money");
  const uint16_t style = area.AddStyle(styleName);
  CellAttributes styled;
  styled.horizontal = CellAttributes::kAlignCentre;
  // One set of attributes defines the style itself, and a second one, holding just the style's
  // number, is applied to the cell.
  area.SetStyleAttributes(style, styled);
  CellAttributes withStyle;
  withStyle.style = style;
  area.ApplyAttributesToRect(CellRect(1, 2, 1, 2), withStyle);

  auto* picture = new PictureObject(3, 3, Picture());
  // The size differs from the picture's own frame of 16 x 12, so a reader that fell back on the
  // frame would be noticed.
  picture->SetSize(80, 40);
  area.GetPictures().Append(picture);

  auto* link = new TableLink(4);
  // The order matters here: the link knows its table before the area takes it, the column source
  // follows, and the refresh comes last, when both are in place.
  link->SetTable(kTable);
  area.SetTableLink(link);
  area.SetColumnSource(new FieldColumnSource(3, kTable, kTable, kPrice));
  area.RefreshTableLink();

  area.SplitRowOrColumn(false, 1, 300, false, false);
}

/// Reads the document; a refusal fails the test with its kind.
void Read(SheetArea& area, VStream& stream) {
  try {
    area.ReadNativeDocument(stream);
  } catch (const LumoLanguageErrorKind& error) {
    // Records the failure but does not stop, so the caller still compares whatever was read.
    // Catching the error here puts its kind into the message.
    ADD_FAILURE() << "refused with " << error.kind;
  }
}

// Room for both stored panes and a divider after each.
constexpr int32_t kReadWidth = 300 + 5 + 200 + 5;

// The size is set before the stream is opened and read, and the stream works on the caller's
// bytes, which stay alive for the whole call.
void ReadInto(SheetArea& area, const Bytes& image) {
  area.SetSize(kReadWidth, 300, kRedrawNone);
  VMemoryStream stream(image.data(), static_cast<int32_t>(image.size()));
  stream.OpenForReading();
  Read(area, stream);
}

// Gives the host a table with three records, priced 10.5, 11.5 and 12.5 and all selected, for the
// link to show, and a blob field that can hold a document.
class NativeDocumentParityTest : public ::testing::Test {
 protected:
  NativeDocumentParityTest() {
    standin::TableModel& tables = host_.Tables();
    tables.AddTable(kTable, "Items");
    tables.AddField(kTable, kPrice, HostKind::kReal, "Price");
    tables.AddField(kTable, kDocumentField, HostKind::kBlob, "Document");
    for (int32_t i = 0; i < 3; ++i) {
      const int32_t record = tables.AddRecord(kTable);
      tables.SetRecordField(kTable, record, kPrice, HostValue::Real(10.5 + i));
    }
    tables.SetSelection(kTable, {1, 2, 3});
  }

  standin::StandInHost host_;
};

// The area is written in one session and read in others, so nothing can survive in memory and hide
// a value missing from the document. Reversing twice must give the first bytes again, which shows
// that the reverser itself loses nothing before its twin is used as input.
TEST_F(NativeDocumentParityTest, TheBigEndianTwinReadsAsTheAreaThatWasWritten) {
  for (int32_t windowId : {1, 2}) {
    SCOPED_TRACE(windowId);
    Bytes image;
    Snapshot written;
    {
      DocumentSession session(host_, {windowId, 96});
      Fill(session.Area());
      written = Snapshot::Of(session.Area());
      image = native_test::WrittenDocument(session.Area(), session.Area().IsTaloArea());
    }
    // The area holds what the parity is about.
    ASSERT_EQ(written.linkSources, 1);
    ASSERT_EQ(written.panes.front(), 2);
    ASSERT_FALSE(written.borders.empty());
    ASSERT_EQ(written.names.size(), 1u);
    ASSERT_EQ(written.styles, "Money");
    ASSERT_NE(written.fonts.find("Courier New"), std::string::npos);
    ASSERT_EQ(written.pictures.size(), 4u);
    ASSERT_EQ(written.texts[kListedRows], "ab");
    ASSERT_EQ(written.texts[1], "3");

    Bytes twin;
    std::string why;
    ASSERT_TRUE(native_image::Reverse(image, twin, &why)) << why;
    EXPECT_NE(twin, image);
    Bytes back;
    ASSERT_TRUE(native_image::Reverse(twin, back, &why)) << why;
    EXPECT_EQ(back, image);

    Snapshot fromTwin;
    {
      DocumentSession session(host_, {windowId, 96});
      ReadInto(session.Area(), twin);
      fromTwin = Snapshot::Of(session.Area());
    }
    // The written area was 505 wide and the reading one is 510, so the panes are compared loosely
    // here; the two areas that were read are compared in full below.
    ExpectSame(fromTwin, written);
    DocumentSession session(host_, {windowId, 96});
    ReadInto(session.Area(), image);
    ExpectIdentical(fromTwin, Snapshot::Of(session.Area()));
  }
}

// The same round trip through a blob field of a record instead of memory. The stream is opened,
// written and closed with its status checked at each step, and the stored bytes are fetched only
// after closing.
TEST_F(NativeDocumentParityTest, AHostFieldCarriesTheDocumentAndItsTwinThereAndBack) {
  Snapshot written;
  {
    DocumentSession session(host_, {1, 96});
    Fill(session.Area());
    written = Snapshot::Of(session.Area());
    VHostFieldStream out(kTable, kDocumentField, false);
    ASSERT_EQ(out.OpenForWriting(), kStreamOK);
    session.Area().WriteNativeDocument(out, true);
    EXPECT_EQ(out.GetStatus(), kStreamOK);
    ASSERT_EQ(out.CloseWriting(true), kStreamOK);
  }
  const Bytes stored = host_.Tables().Field(kTable, kDocumentField).bytes;
  Bytes twin;
  std::string why;
  ASSERT_TRUE(native_image::Reverse(stored, twin, &why)) << why;
  ASSERT_NE(twin, stored);

  // The field as written, then the field holding the big-endian twin.
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "twin" : "as written");
    // The first pass reads what the stream stored; the second replaces the field's bytes with the
    // twin, so the same reading code must find out the byte order by itself.
    if (reversed) host_.Tables().SetField(kTable, kDocumentField, HostValue::Blob(twin));
    DocumentSession session(host_, {1, 96});
    session.Area().SetSize(kReadWidth, 300, kRedrawNone);
    VHostFieldStream in(kTable, kDocumentField, false);
    ASSERT_EQ(in.OpenForReading(), kStreamOK);
    Read(session.Area(), in);
    in.CloseReading();
    ExpectSame(Snapshot::Of(session.Area()), written);
  }
}

// A lock flag count the bytes left cannot hold marks a cut image, even at
// the top of the long's range.
TEST(NativeImageReverserTest, AFlagCountBeyondTheBytesLeftIsACut) {
  struct Case {
    int32_t flags;
    bool reverses;
  };
  // Two flags fit into the single byte that follows the count. The largest long needs far more
  // bytes than are left, and rounding it up to whole bytes in 32 bits would overflow, so the test
  // must be made without adding to the count first.
  const Case cases[] = {{2, true}, {std::numeric_limits<int32_t>::max(), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    native_test::DocumentImage document;
    document.blocks = [&c](native_test::NativeImage& image) {
      native_test::Block(image, "VSPI", [&c](native_test::NativeImage& body) {
        body.Long(2).Long(2).Short(300).Short(200).Long(c.flags).Byte(0);
      });
    };
    Bytes twin;
    EXPECT_EQ(native_image::Reverse(document.Build().Data(), twin), c.reverses);
  }
}

}  // namespace

}  // namespace native_document_parity_test
