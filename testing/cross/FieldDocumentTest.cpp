// The package's field loader and writer over the stand-in host: area
// documents kept in picture and blob fields behind their preview picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VValue.h"
#include "grid/VCellRange.h"
#include "host/VHostBridge.h"
#include "platform/tbport/Memory.h"
#include "services/pictures/VPictureData.h"
#include "testing/LegacyImage.h"
#include "testing/cross/FieldDocumentFixture.h"
#include "testing/host/StandInHost.h"

namespace field_document_test {

namespace {

using field_test::ByteList;
using field_test::Document;
using field_test::Join;
using field_test::Preview;
using standin::HostKind;

// The second of the two tables the fixture adds, so kTable + 1 is the first number past the host's
// tables.
constexpr int16_t kTable = 2;
// The fields of the table, by kind.
constexpr int16_t kRealField = 1;
// Its kind is refused with an error of its own, 77, where the real and text fields give 78.
constexpr int16_t kUndefinedField = 2;
constexpr int16_t kPictureField = 3;
constexpr int16_t kBlobField = 4;
constexpr int16_t kTextField = 5;

// Selectors looked up in the host's call log to tell whether a field was written or read; the
// write selector is also made to fail on purpose.
constexpr int32_t kWriteFieldSelector = -18;
constexpr int32_t kReadFieldSelector = -17;

// Sets up a table with one field of each kind the tests need, and turns the errors thrown by the
// package's loader and writer into return values that can be compared.
class FieldDocumentTest : public field_test::FieldDocumentFixture {
 protected:
  FieldDocumentTest() : FieldDocumentFixture(kTable, kPictureField) {
    standin::TableModel& tables = host_.Tables();
    tables.AddTable(1, "People");
    tables.AddTable(kTable, "Orders");
    tables.AddField(kTable, kRealField, HostKind::kReal, "Total");
    tables.AddField(kTable, kUndefinedField, HostKind::kUndefined, "Any");
    tables.AddField(kTable, kPictureField, HostKind::kFieldPicture, "Sheet_");
    tables.AddField(kTable, kBlobField, HostKind::kBlob, "Blob_");
    tables.AddField(kTable, kTextField, HostKind::kText, "Notes");
    // A record has to be current before a field can be loaded or saved; without one both end in
    // error 80.
    tables.SetCurrentRecord(kTable, tables.AddRecord(kTable));
    Area().SetColumnCount(20, false);
    Area().SetRowCount(20, false);
    // Comes last so that calls logged during the setup are not counted by a test.
    host_.ClearCalls();
  }

  /// The error the loader raised; 0 when none.
  int32_t Load(int16_t table, int16_t field) {
    try {
      Package().LoadAreaFromField(Window(), table, field);
    } catch (const LumoLanguageErrorKind& error) {
      // Just this error type is turned into a number; an exception of another type leaves the
      // helper and fails the test.
      return error.kind;
    }
    return 0;
  }
  int32_t Save(int16_t table, int16_t field) {
    try {
      Package().SaveAreaToField(Window(), table, field);
    } catch (const LumoLanguageErrorKind& error) {
      return error.kind;
    }
    return 0;
  }
  /// The bytes the host keeps of the preview the writer makes of the range.
  ByteList PreviewOf(const VCellRange& range) {
    // The picture is owned here and may be null, in which case the result is empty.
    std::unique_ptr<VPictureData> picture(Area().RenderRangeToPicture(range));
    if (!picture) return {};
    int32_t length = 0;
    const ToolboxHandle handle = VHostBridge::ValueToSizedHandle(*picture, &length, false);
    ByteList bytes;
    if (handle != 0 && length > 0) {
      // The handle stays locked while its bytes are copied, because the data pointer is good only
      // as long as the block cannot move. It is disposed of below even when the length is 0.
      const auto* data = static_cast<const uint8_t*>(tbport::HLock(handle));
      bytes.assign(data, data + length);
      tbport::HUnlock(handle);
    }
    if (handle != 0) tbport::DisposeHandle(handle);
    return bytes;
  }

  /// A picture's head: its size word, then its frame.
  static constexpr int32_t kPictureHead = 10;
  // Reads the word low byte first: the bytes 0x2C, 0x01 give 0x012C, which is 300. The picture
  // must hold at least two bytes.
  static size_t SizeWord(const ByteList& picture) { return picture[0] | picture[1] << 8; }
  // Returns the eight bytes from offset 2 to 9, or nothing for a picture shorter than its head.
  // Two short pictures would therefore compare equal, which is why callers first check the size of
  // what was saved.
  static ByteList Frame(const ByteList& picture) {
    if (picture.size() < kPictureHead) return {};
    return ByteList(picture.begin() + 2, picture.begin() + kPictureHead);
  }
};

TEST_F(FieldDocumentTest, TheDocumentIsReadPastAPreviewOfAnyLength) {
  struct Case {
    const char* name;
    int16_t field;
    ByteList bytes;
  };
  // The size word holds 16 bits, so a preview of 65536 + 300 bytes carries the word 300 and the
  // document does not start where the word points. The origin given to Document matches the
  // preview's true length in each case.
  const Case kCases[] = {
      {"a preview of 300 bytes", kPictureField, Join(Preview(300, 300), Document(300))},
      {"in a blob field", kBlobField, Join(Preview(300, 300), Document(300))},
      {"a preview longer than its size word", kBlobField,
       Join(Preview(65536 + 300, 300), Document(65536 + 300))},
      {"a big-endian document", kPictureField, Join(Preview(40, 40), Document(40, 9, true))},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A marker the stored document does not contain, so its absence after the load shows that the
    // old cells went. The changed flag is cleared next so that the load itself must set it.
    Enter(5, 5, "7");
    Area().ClearChanged();
    PutField(c.field, c.bytes);
    ASSERT_EQ(Load(kTable, c.field), 0);
    EXPECT_EQ(RealAt(2, 3), 1.5);
    EXPECT_TRUE(std::isnan(RealAt(5, 5))) << "the document replaced the area";
    EXPECT_FALSE(Package().IsConversionPending());
    EXPECT_TRUE(Area().IsChanged());
  }
}

TEST_F(FieldDocumentTest, ADocumentOfAnOlderVersionIsPendingConversionUntilTheNextLoad) {
  PutField(kBlobField, Join(Preview(300, 300), Document(300, 8)));
  ASSERT_EQ(Load(kTable, kBlobField), 0);
  EXPECT_EQ(RealAt(2, 3), 1.5);
  EXPECT_TRUE(Package().IsConversionPending());

  PutField(kBlobField, Join(Preview(300, 300), Document(300, 9)));
  ASSERT_EQ(Load(kTable, kBlobField), 0);
  EXPECT_FALSE(Package().IsConversionPending());

  // Makes a conversion pending again, so that the failing load that follows has a flag to clear.
  PutField(kBlobField, Join(Preview(300, 300), Document(300, 8)));
  ASSERT_EQ(Load(kTable, kBlobField), 0);
  PutField(kBlobField, Preview(300, 300));
  EXPECT_EQ(Load(kTable, kBlobField), 21);
  EXPECT_FALSE(Package().IsConversionPending()) << "every load starts afresh";
}

TEST_F(FieldDocumentTest, AFieldWithoutADocumentTagIsRefusedAndLeavesANewDocument) {
  struct Case {
    const char* name;
    ByteList bytes;
    int32_t error;
  };
  // Error 1 is for a field with no bytes; content without an accepted document gives 21, including
  // one byte, which is too short for a size word.
  const Case kCases[] = {
      {"no tag before the end", Preview(70000, 300), 21},
      {"a size word past the end", Preview(200, 300), 21},
      {"a field of one byte", ByteList{0x01}, 21},
      {"an empty field", ByteList{}, 1},
      // The older chunked form's signature, then a long that is not 0.
      {"the older chunked form's tag", Join(Preview(300, 300), Document(300, 9, false, "NVss")),
       21},
      {"the older chunked form's tag, reversed",
       Join(Preview(300, 300), Document(300, 9, true, "NVss")), 21},
      {"the Lumo form", Join(Preview(300, 300), Document(300, 9, false, "LUMD")), 21},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Enter(5, 5, "7");
    Area().ClearChanged();
    PutField(kBlobField, c.bytes);
    EXPECT_EQ(Load(kTable, kBlobField), c.error);
    EXPECT_EQ(Area().LastError(), c.error);
    EXPECT_TRUE(std::isnan(RealAt(5, 5))) << "the area is emptied";
    EXPECT_TRUE(Area().IsChanged());
    EXPECT_FALSE(Package().IsConversionPending());
  }
}

TEST_F(FieldDocumentTest, AnOlderChunkedDocumentIsReadAndPendsConversion) {
  legacy_test::Document document;
  document.data = {{2, 1, document.strings.Text("1.5")}};
  // One document is built in both byte orders; its cell is stored as the text 1.5 and must read
  // back as a number.
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "Mac order" : "Windows order");
    Enter(5, 5, "7");
    PutField(kBlobField, Join(Preview(300, 300), document.Build(bigEndian)));
    ASSERT_EQ(Load(kTable, kBlobField), 0);
    EXPECT_EQ(RealAt(2, 3), 1.5);
    EXPECT_TRUE(std::isnan(RealAt(5, 5))) << "the document replaced the area";
    // The fixture set 20 columns, so 256 can only come from the load.
    EXPECT_EQ(Area().ColumnCount(), 256);
    EXPECT_TRUE(Package().IsConversionPending());
  }
}

TEST_F(FieldDocumentTest, TheTableFieldAndRecordAreCheckedBeforeTheFieldIsRead) {
  struct Case {
    const char* name;
    int16_t table;
    int16_t field;
    bool recordGone;
    int32_t error;
  };
  const Case kCases[] = {
      {"table 0", 0, kBlobField, false, 76},
      {"a table past the host's", kTable + 1, kBlobField, false, 76},
      {"a field of kind 5", kTable, kUndefinedField, false, 77},
      {"a real field", kTable, kRealField, false, 78},
      {"a text field", kTable, kTextField, false, 78},
      {"a field that is not there", kTable, 40, false, 78},
      {"no current record", kTable, kBlobField, true, 80},
  };
  // The blob field holds a valid document, so a refusal in the cases that name it comes from the
  // table or the record and not from the contents.
  PutField(kBlobField, Join(Preview(300, 300), Document(300)));
  const ByteList stored = FieldBytes(kBlobField);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const int32_t record = host_.Tables().CurrentRecord(kTable);
    if (c.recordGone) host_.Tables().SetCurrentRecord(kTable, -1);
    Enter(5, 5, "7");
    host_.ClearCalls();
    EXPECT_EQ(Load(c.table, c.field), c.error);
    EXPECT_TRUE(std::isnan(RealAt(5, 5)));
    // No read was logged, so the refusal came before the host was asked for the field.
    EXPECT_FALSE(Count(kReadFieldSelector) > 0);

    // Entered again because the refused load has emptied the area, while a refused save must leave
    // the cell as it is.
    Enter(5, 5, "7");
    host_.ClearCalls();
    EXPECT_EQ(Save(c.table, c.field), c.error);
    EXPECT_EQ(Area().LastError(), c.error);
    EXPECT_EQ(RealAt(5, 5), 7.0) << "saving leaves the area";
    EXPECT_FALSE(Count(kWriteFieldSelector) > 0);
    // Put back before the bytes are compared, since FieldBytes names just a table and a field, and
    // before the next case, which needs a current record.
    if (c.recordGone) host_.Tables().SetCurrentRecord(kTable, record);
    EXPECT_EQ(FieldBytes(kBlobField), stored);
  }
}

TEST_F(FieldDocumentTest, ASavedAreaIsItsPreviewThenItsDocumentAndReadsBackEqual) {
  Enter(1, 1, "12.5");
  // A1 is 12.5, so this cell must come back as 25. The cell at (9, 9) lies outside the preview's 8
  // columns and 4 rows and shows that the document is not cut to the preview's range.
  Enter(2, 3, "=A1*2");
  Enter(9, 9, "far");
  ASSERT_EQ(Save(kTable, kBlobField), 0);
  const ByteList saved = FieldBytes(kBlobField);
  ASSERT_GT(saved.size(), size_t{kPictureHead});
  EXPECT_EQ(Frame(saved), Frame(PreviewOf(VCellRange(1, 1, 8, 4))));
  // The preview of this small range is expected to fit in 16 bits, so here its size word is also
  // the offset of the document.
  const size_t documentAt = SizeWord(saved);
  ASSERT_GT(saved.size(), documentAt + 4);
  const ByteList tag(saved.begin() + static_cast<long>(documentAt),
                     saved.begin() + static_cast<long>(documentAt) + 4);
  EXPECT_EQ(tag, (ByteList{0x44, 0x54, 0x55, 0x4C})) << "'LUTD', little-endian";

  // Emptied first, so the values read below must come from the field.
  Area().ResetToEmpty();
  ASSERT_TRUE(std::isnan(RealAt(1, 1)));
  ASSERT_EQ(Load(kTable, kBlobField), 0);
  EXPECT_EQ(RealAt(1, 1), 12.5);
  EXPECT_EQ(RealAt(2, 3), 25.0);
  std::unique_ptr<VValue> far(Area().GetCellValue(9, 9));
  ASSERT_TRUE(far);
  VUniHandleString text;
  far->GetText(text, nullptr);
  EXPECT_EQ(text.GetLength(), 3);
  EXPECT_FALSE(Package().IsConversionPending());
}

TEST_F(FieldDocumentTest, ThePreviewIsCutToTheAreasCounts) {
  Area().SetColumnCount(3, false);
  Area().SetRowCount(2, false);
  Enter(1, 1, "4");
  ASSERT_EQ(Save(kTable, kPictureField), 0);
  const ByteList saved = FieldBytes(kPictureField);
  ASSERT_GT(saved.size(), size_t{kPictureHead});
  // The full preview range is 8 columns by 4 rows; with 3 columns and 2 rows in the area it
  // shrinks to (1, 1) to (3, 2).
  const ByteList cut = Frame(PreviewOf(VCellRange(1, 1, 3, 2)));
  EXPECT_EQ(Frame(saved), cut);
  // The area is widened so that the full range can be drawn; if its frame equalled the cut one,
  // the comparison above would prove nothing.
  Area().SetColumnCount(8, false);
  Area().SetRowCount(4, false);
  EXPECT_NE(Frame(PreviewOf(VCellRange(1, 1, 8, 4))), cut) << "the frame tells the range";
}

TEST_F(FieldDocumentTest, AFieldTheHostRefusesKeepsWhatItHad) {
  PutField(kBlobField, Join(Preview(300, 300), Document(300)));
  const ByteList stored = FieldBytes(kBlobField);
  Enter(1, 1, "3");
  // The host answers the write with -1, which the writer must report as error 19. Setting 0
  // afterwards takes the failure back.
  host_.FailSelector(kWriteFieldSelector, -1);
  EXPECT_EQ(Save(kTable, kBlobField), 19);
  host_.FailSelector(kWriteFieldSelector, 0);
  EXPECT_EQ(FieldBytes(kBlobField), stored);
  EXPECT_EQ(RealAt(1, 1), 3.0);
}

}  // namespace

}  // namespace field_document_test
