/*
 * Checks the native document writer byte for byte: the tests set up an area in a session, write it
 * and compare the bytes with an image made by the DocumentImage builder. MakeMinimal brings the
 * area to the state of the builder's default document, so a test states only what it changes, once
 * on the area and once in the image. Some tests also compare literal bytes or offsets, so that an
 * error shared by writer and builder would show. FailingStream covers failure: it stops at a
 * chosen position, must keep its status and must receive no later write or move.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "cells/BoundCellControl.h"
#include "cells/CellAttributes.h"
#include "cells/ConstantContent.h"
#include "cells/SharedAttributes.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/streams/VMemoryStream.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VScalarValues.h"
#include "grid/VCellRange.h"
#include "host/VHostFieldStream.h"
#include "sheet/SheetArea.h"
#include "testing/DocumentSession.h"
#include "testing/NativeDocumentIO.h"
#include "testing/NativeImage.h"
#include "testing/host/StandInHost.h"

namespace native_document_writer_test {

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kTaloId = 1;
constexpr int32_t kLumoId = 2;

using native_test::CellImage;
using native_test::DocumentImage;
using native_test::NativeImage;

/// The document the builder gives for the form and the cells.
Bytes MinimalImage(bool talo, std::vector<CellImage> cells = {}) {
  DocumentImage document;
  document.talo = talo;
  document.cells = std::move(cells);
  return document.Build().Data();
}

/// A cell whose content is the given bytes, tag first.
CellImage RawCell(int32_t column, int32_t row, const Bytes& content) {
  CellImage cell;
  cell.column = column;
  cell.row = row;
  cell.content = [content](NativeImage& image) { image.Bytes(content); };
  return cell;
}

// Reads the long with its low byte first, so 1E 00 00 00 gives 30. The at() call throws when a
// short document doesn't reach that far, instead of reading past its end.
uint32_t LongAt(const Bytes& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= uint32_t{bytes.at(at + i)} << (8 * i);
  return value;
}

std::string Hex(const Bytes& bytes, size_t from, size_t count) {
  std::string text;
  for (size_t i = from; i < bytes.size() && i < from + count; ++i) {
    char part[4];
    std::snprintf(part, sizeof part, "%02X ", bytes[i]);
    text += part;
  }
  return text;
}

/// Equal images, or the first offset where they part with the bytes around.
::testing::AssertionResult SameImage(const Bytes& written, const Bytes& expected) {
  // Only the common length is compared byte by byte. When one image is a prefix of the other, the
  // loop ends at the shorter one's end and the sizes decide; that end is then the difference
  // reported.
  const size_t common = std::min(written.size(), expected.size());
  size_t at = 0;
  while (at < common && written[at] == expected[at]) ++at;
  if (at == common && written.size() == expected.size()) return ::testing::AssertionSuccess();
  const size_t from = at >= 8 ? at - 8 : 0;
  return ::testing::AssertionFailure()
         << "sizes " << written.size() << " / " << expected.size() << ", first difference at "
         << at << "\n written:  " << Hex(written, from, 24) << "\n expected: "
         << Hex(expected, from, 24);
}

/// The area as the minimal document shows it: emptied, 256 x 8190, headers
/// 20 / 40 px, defaults 108 x 15 px, plain grid lines of 0x00C0C0C0, no
/// headers and scroll bars shown, no automatic sizing, no displayed
/// counts, no current cell.
void MakeMinimal(SheetArea& area) {
  area.ResetToEmpty();
  area.SetColumnCount(256, true);
  area.SetRowCount(8190, true);
  area.SetColumnHeaderHeight(20);
  area.SetRowHeaderWidth(40);
  area.SetColumnWidth(108, 0, kRedrawNone);
  area.SetRowHeight(15, 0, kRedrawNone);
  area.SetHorizontalGridPattern(0);
  area.SetVerticalGridPattern(0);
  area.SetHorizontalGridColor(0x00C0C0C0, false);
  area.SetVerticalGridColor(0x00C0C0C0, false);
  area.ShowColumnHeaders(true, false);
  area.ShowRowHeaders(true, false);
  area.ShowHorizontalScrollBars(true, true);
  area.ShowVerticalScrollBars(true, true);
  area.SetDoubleClickFitsColumn(false);
  area.SetDoubleClickFitsRow(false);
  area.SetDisplayedCounts(0, 0);
}

Bytes Written(SheetArea& area, bool talo) { return native_test::WrittenDocument(area, talo); }

struct Form {
  const char* name;
  int32_t windowId;
  bool talo;
};
const Form kForms[] = {{"Talo", kTaloId, true}, {"Lumo", kLumoId, false}};

TEST(NativeDocumentWriterTest, TheMinimalDocumentOfEachFormIsItsImage) {
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.name);
    standin::StandInHost host;
    DocumentSession session(host, {form.windowId, 96});
    MakeMinimal(session.Area());
    // A stamp of another day shows that writing renews it from the clock.
    DocumentSession::SetClock(2026, 12, 13, 5);
    session.Area().GetSettings().Touch();
    DocumentSession::SetClock(2026, 12, 14, 10 * 3600);
    const Bytes written = Written(session.Area(), form.talo);
    EXPECT_TRUE(SameImage(written, MinimalImage(form.talo)));
    if (form.talo) {
      // The blocks and the end as literal bytes, so the builder is not the
      // only witness of their offsets.
      const Bytes blocks = {
          0x49, 0x50, 0x53, 0x56, 0xD6, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // VSPI
          0x49, 0x50, 0x53, 0x48, 0xE2, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // HSPI
          0x42, 0x4C, 0x4F, 0x43, 0xEE, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // COLB
          0x42, 0x57, 0x4F, 0x52, 0xFA, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // ROWB
          0x53, 0x46, 0x52, 0x50, 0x06, 0x02, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00,  // PRFS
          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // the end
          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
      // 458 bytes before the blocks, five blocks of 12 and 24 bytes of closing zeros make 542. The
      // size is asserted first because the next line builds its range from offset 458.
      ASSERT_EQ(written.size(), 542u);
      // Each block here is a tag with its low byte first, the position just past the block and
      // four more bytes: VSPI starts at 458 and holds 0x1D6, which is 470, where HSPI starts.
      EXPECT_EQ(Bytes(written.begin() + 458, written.end()), blocks);
    }
  }
}

// A new area's reset leaves no selection and no current cell behind, so a
// document read into it writes back the same.
TEST(NativeDocumentWriterTest, AResetAreaHasNoSelectionAndNoCurrentCell) {
  standin::StandInHost host;
  DocumentSession session(host);
  SheetArea& area = session.Area();
  area.SetColumnCount(10, true);
  area.SetRowCount(10, true);
  // A current cell and a selected range are set first, so that the reset has something to clear;
  // on an untouched area the checks below could pass without it.
  area.SetCurrentCell(2, 2, false, kRedrawNone);
  area.Select(VCellRange(2, 2, 3, 3), 1, -1, -1, false);
  area.ResetToEmpty();
  VCellRange range;
  EXPECT_FALSE(area.GetSelectionRange(range, 1));
  EXPECT_EQ(area.CurrentColumn(), 0);
  EXPECT_EQ(area.CurrentRow(), 0);
}

// Each expected record is written out in full, place and has-attributes byte included; the lambda
// cuts those off, because the builder adds them itself, and the Lumo size in front as well.
TEST(NativeDocumentWriterTest, ACellRecordIsItsContentsFormBehindItsPlace) {
  // Real 1.5 at (2, 3); the text "ab" as a UTF-16 handle string at (1, 1).
  const Bytes real = {0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x4C, 0x41, 0x56,
                      0x56, 0x01, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                      0x00, 0x00, 0xF8, 0x3F, 0x00};
  const Bytes text = NativeImage()
                         .Long(1)
                         .Long(1)
                         .Bytes({0x4C, 0x41, 0x56, 0x56})
                         .Bytes({0x01, 0x00, 0x08, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00})
                         .Bytes({0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00})
                         .Bytes({0x61, 0x00, 0x62, 0x00, 0x00, 0x00, 0x00})
                         .Data();
  // Between the place and the has-attributes byte.
  const auto content = [](const Bytes& record) { return Bytes(record.begin() + 8, record.end() - 1); };
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.name);
    standin::StandInHost host;
    DocumentSession session(host, {form.windowId, 96});
    SheetArea& area = session.Area();
    MakeMinimal(area);
    area.SetCellContent(2, 3, new ConstantContent(new VReal(1.5)), false);
    VUniHandleString* ab = new VUniHandleString;
    ab->SetFromCString8("ab", 1);
    area.SetCellContent(1, 1, new ConstantContent(ab), false);

    // Column by column: (1, 1) first.
    const Bytes written = Written(area, form.talo);
    EXPECT_TRUE(SameImage(written, MinimalImage(form.talo, {RawCell(1, 1, content(text)),
                                                            RawCell(2, 3, content(real))})));
    if (!form.talo) {
      // A Lumo record starts with its size, 12 + the content's length,
      // which leaves the has-attributes byte out.
      DocumentImage document;
      document.talo = false;
      // Built without cells just for its mark: what comes before the cells is the same, and the 4
      // skips the cell count.
      const NativeImage image = document.Build();
      const size_t first = static_cast<size_t>(image.MarkOf("cells")) + 4;
      // Here 37 - 1 + 4 = 40: the has-attributes byte is out, the size's own four bytes are in.
      EXPECT_EQ(LongAt(written, first), text.size() - 1 + 4);
      // The next record starts 4 + 37 = 41 bytes on, and its size is 27 - 1 + 4 = 30.
      EXPECT_EQ(LongAt(written, first + text.size() + 4), 0x1Eu);
    }
  }
}

TEST(NativeDocumentWriterTest, ACellsOwnAttributesFollowWithTheirVersion) {
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.name);
    standin::StandInHost host;
    DocumentSession session(host, {form.windowId, 96});
    SheetArea& area = session.Area();
    MakeMinimal(area);
    auto* content = new ConstantContent(nullptr);
    auto* holder = new SharedAttributes(CellAttributes());
    content->SetAttributes(holder);
    // The content keeps its own hold on the attributes, so the test gives up the one it got with
    // new.
    SharedAttributes::Release(holder);
    area.SetCellContent(1, 1, content, false);

    CellImage cell;
    cell.content = [](NativeImage& image) { image.Tag("VVAL").Short(1).Tag("NONE"); };
    cell.withAttributes = true;
    const Bytes written = Written(area, form.talo);
    EXPECT_TRUE(SameImage(written, MinimalImage(form.talo, {cell})));
    if (!form.talo) {
      // Sizes of the record (its place, tag, version and value kind) and of
      // the attributes: their own long and the record with its version.
      DocumentImage document;
      document.talo = false;
      const size_t at = static_cast<size_t>(document.Build().MarkOf("cells")) + 4;
      EXPECT_EQ(LongAt(written, at), 4u + 4 + 4 + 4 + 2 + 4);
      // The record's size covers 22 bytes and the has-attributes byte follows outside it, so the
      // attributes' size stands at 22 + 1.
      EXPECT_EQ(LongAt(written, at + 22 + 1), 4u + 64);
    }
  }
}

TEST(NativeDocumentWriterTest, ACellShowingABoundControlIsTheControlsRecord) {
  // A check box bound to element 2 of "Flag", with its method and no title.
  NativeImage body;
  body.Short(2).Short(1);
  body.String(u"Flag{2}");
  body.String(u"OnClick");
  body.Long(10000).Byte(0);
  const Bytes bodyBytes = body.Data();
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.name);
    standin::StandInHost host;
    DocumentSession session(host, {form.windowId, 96});
    SheetArea& area = session.Area();
    MakeMinimal(area);
    // The control is read from the same bytes the document is expected to hold, so the test is a
    // round trip through the control's own stream form. The stream must be open before NewOfKind
    // reads from it.
    VMemoryStream in(bodyBytes.data(), static_cast<int32_t>(bodyBytes.size()));
    in.OpenForReading();
    BoundCellControl* control = BoundCellControl::NewOfKind(BoundCellControl::kCheckBox, nullptr, in);
    ASSERT_NE(control, nullptr);
    // Placing the view in the cell is what lets the writer find it in the first pane and write the
    // control in place of the content.
    area.PlaceViewInCell(2, 2, control, false, true);

    CellImage cell;
    cell.column = 2;
    cell.row = 2;
    cell.content = [&bodyBytes](NativeImage& image) {
      image.Tag("LUCC").Long(BoundCellControl::kCheckBox).Bytes(bodyBytes);
    };
    EXPECT_TRUE(SameImage(Written(area, form.talo), MinimalImage(form.talo, {cell})));
  }
}

TEST(NativeDocumentWriterTest, SizesListOnlyExplicitOnesWithTheStoredSizeOfAHiddenLine) {
  standin::StandInHost host;
  DocumentSession session(host, {kTaloId, 96});
  SheetArea& area = session.Area();
  MakeMinimal(area);
  // The width is set before the column is hidden, so the stored width of 20 px remains and goes
  // out as 300 twips with a visible byte of 0.
  area.SetColumnWidth(20, 3, kRedrawNone);
  area.SetColumnVisible(3, false, kRedrawNone);
  area.SetColumnVisible(5, false, kRedrawNone);  // hidden at the default width: not listed
  area.SetRowHeight(30, 7, kRedrawNone);
  ASSERT_EQ(area.ColumnWidth(3, false), 0);

  DocumentImage document;
  document.columnWidths = {{3, 300, 0}};  // hidden
  document.rowHeights = {{7, 450, 1}};
  EXPECT_TRUE(SameImage(Written(area, true), document.Build().Data()));
}

// Sizes go out as trunc(px x 1440.0 / r): exact at 96 and 120 pixels per
// inch, cut at 110.
TEST(NativeDocumentWriterTest, SizesAreTwipsOfTheHorizontalResolution) {
  struct Case {
    int32_t pixelsPerInch;
    uint32_t headerTwips;  // 20 px
    uint32_t widthTwips;   // 37 px
  };
  // At 96 a pixel is 15 twips, at 120 it is 12. At 110, 20 px are 261.8 and 37 px are 484.4, and
  // both lose their fraction.
  const Case kCases[] = {{96, 300, 555}, {120, 240, 444}, {110, 261, 484}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pixelsPerInch);
    standin::StandInHost host;
    DocumentSession session(host, {kTaloId, c.pixelsPerInch});
    SheetArea& area = session.Area();
    MakeMinimal(area);
    area.SetColumnWidth(37, 2, kRedrawNone);
    const Bytes written = Written(area, true);
    // The column list ends at 83: the count at 70 takes 4 bytes and its one entry 4 + 4 + 1. The
    // header height is the short at 58.
    ASSERT_GE(written.size(), 83u);
    EXPECT_EQ(Bytes(written.begin() + 58, written.begin() + 60),
              NativeImage().Short(static_cast<int32_t>(c.headerTwips)).Data());
    EXPECT_EQ(Bytes(written.begin() + 70, written.begin() + 83),
              NativeImage().Long(1).Long(2).Long(c.widthTwips).Byte(1).Data());
  }
}

TEST(NativeDocumentWriterTest, SplitPaneColumnsAreWrittenInPixelsWithTheirLocks) {
  standin::StandInHost host;
  DocumentSession session(host, {kTaloId, 96});
  SheetArea& area = session.Area();
  MakeMinimal(area);
  area.SetSize(505, 300, kRedrawNone);
  ASSERT_TRUE(area.SplitRowOrColumn(false, 1, 300, false, false));
  area.SetPaneColumnWidth(1, 300);
  area.SetColumnDividerLocked(2, true);
  ASSERT_EQ(area.PaneColumns(), 2);
  ASSERT_EQ(area.PaneColumnWidth(1), 300);
  ASSERT_EQ(area.PaneColumnWidth(2), 200);

  // In pixels, not twips: 2C 01 is 300 and C8 00 is 200, where twips would be 4500 and 3000. The
  // last byte holds the locks as bits, so 02 is the second column alone. With its 25 bytes the
  // block ends at 483, or 0x1E3.
  const Bytes panes = {0x49, 0x50, 0x53, 0x56, 0xE3, 0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02,
                       0x00, 0x00, 0x00, 0x2C, 0x01, 0xC8, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02};
  DocumentImage document;
  // All five blocks are listed though only the first has other contents, because each later end
  // offset moves too: VSPI is 13 bytes longer than when empty.
  document.blocks = [](NativeImage& image) {
    native_test::PaneBlock(image, "VSPI", {300, 200}, {false, true});
    native_test::PaneBlock(image, "HSPI", {});
    native_test::BreakBlock(image, "COLB", {});
    native_test::BreakBlock(image, "ROWB", {});
    native_test::PreferencesBlock(image, 0, 0, 1, 0);
  };
  const Bytes written = Written(area, true);
  ASSERT_GE(written.size(), 483u);
  EXPECT_EQ(Bytes(written.begin() + 458, written.begin() + 483), panes);
  EXPECT_TRUE(SameImage(written, document.Build().Data()));
}

TEST(NativeDocumentWriterTest, AHostFieldTakesTheSameDocument) {
  constexpr int16_t kTable = 3;
  constexpr int16_t kField = 2;
  standin::StandInHost host;
  DocumentSession session(host, {kTaloId, 96});
  SheetArea& area = session.Area();
  MakeMinimal(area);
  area.SetCellContent(2, 3, new ConstantContent(new VReal(1.5)), false);
  host.Tables().AddField(kTable, kField, standin::HostKind::kBlob);

  VHostFieldStream stream(kTable, kField, false);
  ASSERT_EQ(stream.OpenForWriting(), kStreamOK);
  area.WriteNativeDocument(stream, true);
  EXPECT_EQ(stream.GetStatus(), kStreamOK);
  // Closing comes before the field's bytes are read below; the status check above it tells a
  // failed write from a failed close.
  ASSERT_EQ(stream.CloseWriting(true), kStreamOK);
  EXPECT_TRUE(SameImage(host.Tables().Field(kTable, kField).bytes, Written(area, true)));
}

/// A stream that fails every write whose end would pass a position, and
/// counts what reaches it after the failure. Its positions start where
/// asked, so a document can be written close to the largest 32-bit one.
class FailingStream : public VStream {
 public:
  explicit FailingStream(int64_t failPast, int32_t start = 0)
      : failPast_(failPast), start_(start), position_(start) {}
  int32_t OpenForReading() override { return kStreamNotSupported; }
  int32_t OpenForWriting() override {
    SetStatus(kStreamOK);
    return kStreamOK;
  }
  int32_t CloseReading() override { return kStreamNotSupported; }
  int32_t CloseWriting(bool) override { return GetStatus(); }
  // A write that would pass the limit is refused whole, so written ends at the last complete
  // write. The code is only returned here; the tests then expect to find it as the stream's
  // status.
  int32_t WriteData(const void* bytes, int32_t length) override {
    if (failed_) ++afterFailure;
    // Widened to 64 bits, as position plus length can pass the largest 32-bit number in the test
    // that writes close to it.
    if (int64_t{position_} + length > failPast_) {
      failed_ = true;
      return kStreamCannotGrow;
    }
    const auto* data = static_cast<const uint8_t*>(bytes);
    // The vector begins at the start position, so the offset is taken from there. It grows only
    // when the write passes its end; a patch overwrites bytes already there.
    const size_t at = static_cast<size_t>(int64_t{position_} - start_);
    if (at + length > written.size()) written.resize(at + length);
    std::copy(data, data + length, written.begin() + at);
    position_ += length;
    return kStreamOK;
  }
  int32_t ReadData(void*, int32_t* length) override {
    *length = 0;
    return kStreamNotSupported;
  }
  int32_t GetLength() override { return static_cast<int32_t>(written.size()); }
  int32_t GetPosition() override { return position_; }
  int32_t SetLength(int32_t) override { return kStreamNotSupported; }
  // A move after the failure counts too: Patch must not even position a failed stream.
  int32_t SetPosition(int32_t position) override {
    if (failed_) ++afterFailure;
    position_ = position;
    return kStreamOK;
  }
  int32_t Skip(int32_t delta) override { return SetPosition(position_ + delta); }
  int32_t FindByte(uint8_t) override { return 0; }
  int32_t FindShort(int16_t) override { return 0; }
  int32_t FindLong(int32_t) override { return 0; }

  /// The bytes from the start position on.
  Bytes written;
  // Writes and moves that arrive after the first refused write; the refused one isn't counted,
  // since failed_ is still false when it enters.
  int32_t afterFailure = 0;

 private:
  int64_t failPast_;
  int32_t start_;
  int32_t position_;
  bool failed_ = false;
};

/// A Lumo area with a column width and a cell, and the builder's image of it.
DocumentImage FailingDocument(SheetArea& area) {
  // Sets up the area and describes the same state in the image, so the two have to be changed
  // together. A width of 20 px is 300 twips at 96 pixels per inch, so the session must use that
  // resolution.
  MakeMinimal(area);
  area.SetCellContent(2, 3, new ConstantContent(new VReal(1.5)), false);
  area.SetColumnWidth(20, 3, kRedrawNone);
  DocumentImage document;
  document.talo = false;
  document.columnWidths = {{3, 300, 1}};
  CellImage cell;
  cell.column = 2;
  cell.row = 3;
  cell.content = native_test::RealContent(1.5);
  document.cells = {cell};
  return document;
}

TEST(NativeDocumentWriterTest, AFailingStreamKeepsItsStatusAndGetsNothingMore) {
  standin::StandInHost host;
  DocumentSession session(host, {kLumoId, 96});
  SheetArea& area = session.Area();
  const NativeImage image = FailingDocument(area).Build();
  // The marks below are offsets in the builder's image; they hold for the written document only if
  // the two are equal.
  ASSERT_TRUE(SameImage(Written(area, false), image.Data()));
  const int64_t cell = image.MarkOf("cell1");
  const int64_t blocks = image.MarkOf("blocks");
  struct Case {
    const char* where;
    int64_t failPast;
  };
  // A write fails when its end passes the limit. The formula option fills 70 to 74, so 72 cuts it;
  // the first column number fills 78 to 82, so 80 cuts that. In the cell record the size, column
  // and row fill the first 12 bytes, so a limit of cell + 12 refuses the tag.
  const Case cases[] = {
      {"inside the formula option", 72},
      {"inside the column list", 80},
      {"inside the cell's size placeholder", cell + 2},
      {"inside the cell record, its size still a placeholder", cell + 12},
      {"inside the end offset placeholder of VSPI", blocks + 4 + 2},
      {"inside the count of VSPI", blocks + 8 + 1},
      {"inside the end", image.MarkOf("end") + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    FailingStream stream(c.failPast);
    stream.OpenForWriting();
    area.WriteNativeDocument(stream, false);
    EXPECT_EQ(stream.GetStatus(), kStreamCannotGrow);
    EXPECT_EQ(stream.afterFailure, 0);
    EXPECT_LE(stream.written.size(), static_cast<size_t>(c.failPast));
  }
}

// Positions are 32-bit: a document that would grow past the largest one
// fails there like any stream that cannot grow, and nothing is patched.
TEST(NativeDocumentWriterTest, ADocumentReachingTheLargestPositionStopsThere) {
  standin::StandInHost host;
  DocumentSession session(host, {kLumoId, 96});
  SheetArea& area = session.Area();
  const NativeImage image = FailingDocument(area).Build();
  // The failure falls inside the cell's tag, while the cell count and the
  // cell's size are still placeholders.
  constexpr int64_t kLargest = std::numeric_limits<int32_t>::max();
  const auto count = static_cast<size_t>(image.MarkOf("cells"));
  const auto cell = static_cast<size_t>(image.MarkOf("cell1"));
  // 12 bytes of size, column and row, then 2 of the tag's 4. The start is chosen so that the limit
  // falls there: the tag would begin at the limit less 2 and end 2 past it.
  const int64_t before = static_cast<int64_t>(cell) + 12 + 2;
  FailingStream stream(kLargest, static_cast<int32_t>(kLargest - before));
  stream.OpenForWriting();
  area.WriteNativeDocument(stream, false);
  EXPECT_EQ(stream.GetStatus(), kStreamCannotGrow);
  EXPECT_EQ(stream.afterFailure, 0);
  ASSERT_EQ(stream.written.size(), cell + 12);
  EXPECT_EQ(Bytes(stream.written.begin(), stream.written.begin() + count),
            Bytes(image.Data().begin(), image.Data().begin() + count));
  EXPECT_EQ(LongAt(stream.written, count), 0u) << "the cell count is not patched";
  EXPECT_EQ(LongAt(stream.written, cell), 0u) << "the cell's size is not patched";
  EXPECT_EQ(LongAt(stream.written, cell + 4), 2u);
  EXPECT_EQ(LongAt(stream.written, cell + 8), 3u);
}

}  // namespace

}  // namespace native_document_writer_test
