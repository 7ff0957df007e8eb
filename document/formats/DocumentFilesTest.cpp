/*
 * Opens documents of many types, by file and by stream, and checks which ones are read, whether
 * the area keeps the file and what a failure leaves behind. The table-driven tests start a new
 * session for each case, put the bytes where they are looked for, open them and compare cells,
 * error kind and document file. A sentinel number far from the cells under test shows that the
 * former content went. Whether a file is held open is tested by trying to delete it, which fails
 * as long as it is.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cells/ConstantContent.h"
#include "document/formats/DocumentFilesTestSupport.h"
#include "foundation/streams/VMemoryStream.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VScalarValues.h"
#include "platform/win32/Files.h"

namespace document_files_test_cases {

namespace {

using namespace document_files_test;

constexpr uint32_t kUnknown = 0x58585858;  // 'XXXX'

constexpr int32_t kCannotRead = LumoLanguageErrorKind::kCannotRead;
constexpr int32_t kUnreadableType = LumoLanguageErrorKind::kCannotOpenType;

ByteList Bytes(const std::string& text) { return ByteList(text.begin(), text.end()); }

// Adds a sentinel and a text reader to the common fixture, whose Number sees only what the area
// can give as a number.
class OpenByTypeTest : public DocumentFilesTest {
 protected:
  /// A number the opening must remove.
  void PutSentinel() { Area().SetCellContent(9, 9, new ConstantContent(new VReal(7.25)), true); }

  // An empty cell and a cell holding an empty text both give "". The value handed out is deleted
  // here, and the string's characters count from 1.
  std::u16string TextAt(int32_t column, int32_t row) {
    std::unique_ptr<VValue> value(Area().GetCellValue(column, row));
    std::u16string seen;
    if (!value) return seen;
    VUniHandleString text;
    value->GetText(text, nullptr);
    for (int32_t i = 1; i <= text.GetLength(); ++i) seen.push_back(text.GetCharAt(i));
    return seen;
  }
};

// Each case names the item without an extension and finds it on disk under the one its type maps
// to: "doc" of type LUTD is "doc.TAD", while a type of 0 or the swapped tag leaves the name bare.
TEST_F(OpenByTypeTest, EachTypeReachesItsReaderAndOnlyNativeDocumentsAdoptTheFile) {
  struct Case {
    const char* name;
    std::string itemName;  // as the item is made
    uint32_t itemType;
    std::string onDisk;    // the name the item has on disk
    ByteList bytes;
    uint32_t type;         // asked for
    std::optional<int32_t> error;
    bool adopted;
  };
  const std::vector<Case> cases = {
      {"native document", "doc", kLutd, "doc.TAD", NativeDocument(7), kLutd, {}, true},
      {"native by the file's own type", "doc", kLutd, "doc.TAD", NativeDocument(7), kAnyType, {}, true},
      {"template", "doc", kLutt, "doc.TAT", NativeDocument(7), kLutt, {}, false},
      {"other byte order's tag", "doc", kDmul, "doc", NativeDocument(7, true), kDmul, {}, true},
      {"Talo edition's older document", "old", kTaloType, "old.TAS", LegacyDocument(), kTaloType, {}, false},
      {"older chunked document", "old", kNvss, "old.NVS", LegacyDocument(), kNvss, {}, false},
      {"SYLK", "s", kSylk, "s.SLK", Bytes("ID;P\r\nC;Y1;X1;K7\r\nE\r\n"), kSylk, {}, false},
      {"text", "t", kText, "t.TXT", Bytes("7\t8\r\n"), kText, {}, false},
      {"little-endian native without a type", "plain", 0, "plain", NativeDocument(7), kAnyType, {}, true},
      {"big-endian native without a type", "plain", 0, "plain", NativeDocument(7, true), kAnyType, {}, true},
      {"web page", "page", kHtml, "page.HTM", Bytes("<html></html>"), kHtml, kUnreadableType, false},
      {"unknown type", "x", kUnknown, "x", Bytes("7"), kUnknown, kUnreadableType, false},
      // Without a type the first long decides, read in the Windows order.
      {"Mac-order older document without a type", "plain", 0, "plain", LegacyDocument(true),
       kAnyType, kUnreadableType, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new session drops the document file the case before may have adopted, so neither its cells
    // nor its open file can pass for this case's result.
    Open(kTalo);
    Put(c.onDisk, c.bytes);
    PutSentinel();
    // Set beforehand so that the cleared flag checked below must come from the opening.
    Area().SetDocumentModified(true);
    EXPECT_EQ(OpenFile(Item(c.itemName, c.itemType), c.type), c.error);
    EXPECT_EQ(Number(9, 9), std::nullopt) << "the area is emptied first";
    if (!c.error) {
      // The native image stores 7 as a number and the older one as the text "7", so either form
      // counts as read.
      EXPECT_TRUE(Number(1, 1) == 7 || TextAt(1, 1) == u"7");
    }
    // Holds for the failing cases too: they must leave no document file.
    EXPECT_EQ(Area().GetDocumentFile() != nullptr, c.adopted);
    if (c.adopted) {
      EXPECT_FALSE(Area().IsDocumentModified());
      std::string path = "K:\\" + c.onDisk;
      EXPECT_FALSE(w32::DeleteFileA(path.c_str())) << "the document file is held open";
    }
    std::filesystem::remove(Disk(c.onDisk));
  }
}

TEST_F(OpenByTypeTest, TheTextImportGetsTheTypeTheCallerAskedFor) {
  // 0x8E is "é" in the Mac set and "Ž" in the Windows set.
  Put("m.TXT", Bytes("\x8E\r\n"));
  ASSERT_EQ(OpenFile(Item("m", kMtxt), kAnyType), std::nullopt);
  EXPECT_EQ(TextAt(1, 1), u"\u017D");
  ASSERT_EQ(OpenFile(Item("m", kMtxt), kMtxt), std::nullopt);
  EXPECT_EQ(TextAt(1, 1), u"\u00E9");
}

TEST_F(OpenByTypeTest, FailuresLeaveTheAreaEmptyAndPassTheReadersKindOn) {
  struct Case {
    const char* name;
    ByteList bytes;  // none: no file
    bool failOpen;
    int32_t error;
  };
  const Case cases[] = {
      {"missing file", {}, false, kCannotRead},
      {"the system refuses the open", NativeDocument(7), true, kCannotRead},
      {"a document of the other edition", Bytes("LUMDLUMDLUMD"), false,
       LumoLanguageErrorKind::kOtherEdition},
      {"cut in its cells", NativeDocumentCutInCells(7), false, LumoLanguageErrorKind::kUnknownTag},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(kTalo);
    // Empty bytes stand for a file that is not there, so nothing is put on the disk.
    if (!c.bytes.empty()) Put("doc.TAD", c.bytes);
    PutSentinel();
    if (c.failOpen) w32::hooks::FailFileCall(w32::hooks::FileFunction::kCreateFile, 1, w32::ERROR_ACCESS_DENIED);
    const std::optional<int32_t> error = OpenFile(Item("doc", kLutd), kLutd);
    // Disarmed before the checks, since a failure left armed could strike the session opened for
    // the next case.
    w32::hooks::FailFileCall(w32::hooks::FileFunction::kCreateFile, 0, 0);
    EXPECT_EQ(error, c.error);
    // The sentinel lies outside the cut document's cells, (1, 1) and (1, 2), so its absence shows
    // emptying and not overwriting.
    EXPECT_EQ(Number(9, 9), std::nullopt);
    EXPECT_EQ(Area().GetDocumentFile(), nullptr);
    EXPECT_EQ(w32::hooks::OpenFileCount(), 0u) << "nothing is left open";
    std::filesystem::remove(Disk("doc.TAD"));
  }
}

TEST_F(OpenByTypeTest, OpeningAnotherFileLetsTheFormerDocumentFileGo) {
  Put("one.TAD", NativeDocument(1));
  Put("two.TAD", NativeDocument(2));
  ASSERT_EQ(OpenFile(Item("one", kLutd), kLutd), std::nullopt);
  // The refusal proves the first file is held, without which the successful deletion further down
  // would say nothing.
  EXPECT_FALSE(w32::DeleteFileA("K:\\one.TAD"));
  ASSERT_EQ(OpenFile(Item("two", kLutd), kLutd), std::nullopt);
  EXPECT_EQ(Number(1, 1), 2);
  EXPECT_TRUE(w32::DeleteFileA("K:\\one.TAD")) << "closed";

  // Kept by the caller's wish, the file is read but not adopted.
  ASSERT_EQ(OpenFile(Item("two", kLutd), kLutd, true), std::nullopt);
  EXPECT_EQ(Area().GetDocumentFile(), nullptr);
  // Succeeds only if both holds are gone: the one from adopting the file before and the one from
  // reading it just now.
  EXPECT_TRUE(w32::DeleteFileA("K:\\two.TAD"));
}

TEST_F(OpenByTypeTest, AStreamReadsOnlyTheTypesAStreamCanHold) {
  struct Case {
    const char* name;
    uint32_t type;
    ByteList bytes;
    bool read;
  };
  const Case cases[] = {
      {"native", kLutd, NativeDocument(7), true},
      {"template type", kLutt, NativeDocument(7), false},
      {"other order's tag", kDmul, NativeDocument(7, true), false},
      {"older Talo document", kTaloType, LegacyDocument(), true},
      {"older chunked document", kNvss, LegacyDocument(), false},
      {"SYLK", kSylk, Bytes("ID;P\r\nC;Y1;X1;K7\r\nE\r\n"), true},
      {"text", kText, Bytes("7\r\n"), true},
      {"unknown", kAnyType, Bytes("7\r\n"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(kTalo);
    VMemoryStream in(c.bytes.data(), static_cast<int32_t>(c.bytes.size()));
    in.OpenForReading();
    // A type the stream cannot hold must be passed over without an error: nothing is caught here,
    // so a raised kind would fail the test.
    Area().OpenStreamByType(in, c.type);
    in.CloseReading();
    // The area is new for each case, so a 7 in (1, 1) can only have come from the stream; for the
    // refused types the cell must still be without it.
    EXPECT_EQ(Number(1, 1) == 7 || TextAt(1, 1) == u"7", c.read);
  }
}

}  // namespace

}  // namespace document_files_test_cases
