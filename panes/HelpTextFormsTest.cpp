/*
 * Tests how help-text types and forms are told apart, then how both forms load into text-edit
 * records. Images are built field by field, or patched from a good one, and handed over in a block
 * of exactly their size. Good images are checked by the record's text, runs and selection;
 * malformed ones must return false and leave a record that holds "old" as it was. The fixture
 * gives the records a port of their own and compares the live record and handle counts of SetUp
 * with those of TearDown, so a load that leaves either behind fails its test.
 */
#include "panes/HelpTextForms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "panes/HelpTextTestSupportPrivate.h"
#include "platform/tbport/Memory.h"
#include "platform/core/HandleTable.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/Fonts.h"
#include "platform/tbport/TextEdit.h"
#include "platform/win32/Gdi.h"

namespace {

using help_text_test::Bytes;
using help_text_test::ExactBlock;
using help_text_test::Image;
using help_text_test::PackedImage;
using help_text_test::StreamImage;

// Packs four characters with the first in the highest byte, so "HECO" gives 0x4845434F. The array
// reference admits only four-character literals, and the casts through uint8_t keep a character
// above 0x7F from spreading its sign over the other bytes.
constexpr uint32_t Code(const char (&c)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(c[0])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(c[1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(c[2])) << 8 | static_cast<uint8_t>(c[3]);
}

// --- Types and forms ---------------------------------------------------------

TEST(HelpTextTypes, NamedTypesAndTypesBeginningWithHE) {
  // XYHE is the counterpart of the named types: ending in HE is not enough, so NVHE and its like
  // must be known by their whole code. EHXY and HXEY show that both leading characters count, in
  // their order.
  const struct {
    const char* type;
    bool help;
  } kCases[] = {
      {"NVHE", true},  {"BAHE", true},  {"CCHE", true},  {"FIHE", true},  {"FOHE", true},
      {"GRHE", true},  {"IHHE", true},  {"MEHE", true},  {"HEXY", true},  {"HECO", true},
      {"XYHE", false}, {"EHXY", false}, {"TEXT", false}, {"styl", false}, {"HXEY", false},
  };
  for (const auto& c : kCases) {
    const char code[5] = {c.type[0], c.type[1], c.type[2], c.type[3], 0};
    EXPECT_EQ(IsHelpTextType(Code(code)), c.help) << c.type;
  }
}

TEST(HelpTextTypes, FirstValuePicksTheForm) {
  // The value 0x00010000 holds no text in 4 bytes but is the packed form in 5: the form needs
  // something after the first value, not a complete image. Whether the rest is whole is left to
  // the loaders.
  const struct {
    Bytes data;
    HelpTextForm form;
  } kCases[] = {
      {{}, kHelpTextNoText},
      {{0x4F, 0x43, 0x45}, kHelpTextNoText},
      {{0x00, 0x00, 0x00, 0x00}, kHelpTextNoText},
      {{0xFF, 0xFF, 0x00, 0x00, 1, 2}, kHelpTextNoText},              // 0x0000FFFF
      {{0x00, 0x00, 0x01, 0x00}, kHelpTextNoText},                    // packed, form word only
      {{0x00, 0x00, 0x01, 0x00, 5}, kHelpTextPacked},
      {{0xFF, 0xFF, 0x01, 0x00, 5, 0, 0, 0}, kHelpTextPacked},        // low half unused
      {{0x4F, 0x43, 0x45, 0x48, 0x80, 0, 0, 0}, kHelpTextStream},     // HECO
      {{0x00, 0x00, 0x02, 0x00, 0, 0, 0, 0}, kHelpTextStream},
      {{0x00, 0x00, 0x00, 0x01, 0, 0, 0, 0}, kHelpTextStream},        // 0x01000000: big-endian 1
  };
  // The rows have no names, so a failure is reported by its row, counted from 0.
  int32_t row = 0;
  for (const auto& c : kCases) {
    const ExactBlock block(c.data);
    EXPECT_EQ(HelpTextFormOf(block.data(), block.size()), c.form) << "row " << row;
    ++row;
  }
}

// --- Loading into records ----------------------------------------------------

// Records on a port of their own. Panes of other tests may leave the shared
// offscreen world behind, so the checks count what these tests made.
class HelpTextFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The font numbers' first use keeps the screen's context for the
    // process: take it before counting.
    uint8_t name[256];
    tbport::GetFontName(1, name);
    // Both counts are taken before the context and the port are made, so TearDown can expect the
    // same numbers once all of it is gone.
    handlesBefore_ = standin::Handles().LiveCount();
    recordsBefore_ = tbport::hooks::LiveTextEditCount();
    dc_ = w32::CreateCompatibleDC(w32::HDC());
    previousPort_ = tbport::GetPort();
    port_ = tbport::NewPort(dc_);
    tbport::SetPort(port_);
  }

  // Undoes SetUp in reverse: the records go while their port is still current, the previous port
  // is current again before this one is disposed of, and the context goes after the port made on
  // it. The handle count comes last, when nothing of the test should be left.
  void TearDown() override {
    for (tbport::ToolboxTextEdit record : records_) tbport::DisposeRecord(record);
    EXPECT_EQ(tbport::hooks::LiveTextEditCount(), recordsBefore_);
    tbport::SetPort(previousPort_);
    tbport::DisposePort(port_);
    w32::DeleteDC(dc_);
    EXPECT_EQ(standin::Handles().LiveCount(), handlesBefore_);
  }

  // The fixture owns the record and disposes of it in TearDown, unless Drop has done so earlier.
  tbport::ToolboxTextEdit Make(bool styled) {
    const ToolboxRect rect{10, 10, 110, 230};
    const tbport::ToolboxTextEdit record =
        styled ? tbport::NewStyledRecord(rect, rect) : tbport::NewPlainRecord(rect, rect);
    EXPECT_NE(record, 0u);
    records_.push_back(record);
    return record;
  }

  // Takes the record off the list first, so that TearDown does not dispose of it a second time.
  void Drop(tbport::ToolboxTextEdit record) {
    std::erase(records_, record);
    tbport::DisposeRecord(record);
  }

  static bool Set(tbport::ToolboxTextEdit record, const std::string& text) {
    return tbport::SetText(record, reinterpret_cast<const uint8_t*>(text.data()),
                           static_cast<int32_t>(text.size()));
  }

  // Copies the text out while its handle is locked. An empty record returns before the lock.
  static std::string Text(tbport::ToolboxTextEdit record) {
    const tbport::ToolboxTextEditRecord* f = tbport::Record(record);
    if (!f || f->length == 0) return "";
    std::string text(static_cast<const char*>(tbport::HLock(f->text)), static_cast<size_t>(f->length));
    tbport::HUnlock(f->text);
    return text;
  }

  static std::string Dump(tbport::ToolboxTextEdit record) { return tbport::hooks::DumpTextEdit(record); }

  // Cuts the run list out of the dump: what stands between "runs [" (6 characters) and the next
  // "]".
  static std::string Runs(tbport::ToolboxTextEdit record) {
    const std::string dump = Dump(record);
    const size_t from = dump.find("runs [") + 6;
    return dump.substr(from, dump.find(']', from) - from);
  }

  // A copy of the raw style record, handle fields included, so that two moments can be compared
  // byte by byte.
  static Bytes StyleRecordBytes(tbport::ToolboxTextEdit record) {
    const ToolboxHandle handle = tbport::GetStyleRecord(record);
    const int32_t size = tbport::GetHandleSize(handle);
    Bytes bytes(static_cast<size_t>(size));
    if (size == 0) return bytes;
    std::memcpy(bytes.data(), tbport::HLock(handle), bytes.size());
    tbport::HUnlock(handle);
    return bytes;
  }

  // Reads four bytes, lowest first; the caller must see that at + 3 lies inside the bytes.
  static uint32_t Le32(const Bytes& b, size_t at) {
    return static_cast<uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
  }

 private:
  w32::HDC dc_;
  ToolboxPort port_ = 0;
  ToolboxPort previousPort_ = 0;
  size_t handlesBefore_ = 0;
  size_t recordsBefore_ = 0;
  std::vector<tbport::ToolboxTextEdit> records_;
};

// One bold run whose spare byte is 4: the spare byte wins, so the text is
// underlined and no longer bold.
Image UnderlineScrap() { return Image().I16(1).ScrapRun(0, 1, tbport::kFaceBold, 4, 9); }

// Size 9 and font 1 come from the scrap run; "u" without "b" in the dump shows that the spare byte
// 4 replaced the bold face.
TEST_F(HelpTextFormsTest, StreamFormInsertsStyledTextAndSelects) {
  const auto record = Make(true);
  const ExactBlock block(StreamImage(UnderlineScrap(), "Hello World", 2, 5));
  ASSERT_TRUE(LoadHelpText(record, block.data(), block.size()));
  EXPECT_EQ(Text(record), "Hello World");
  EXPECT_EQ(Runs(record), "0: f1 u s9");
  EXPECT_EQ(tbport::Record(record)->selStart, 2);
  EXPECT_EQ(tbport::Record(record)->selEnd, 5);
}

TEST_F(HelpTextFormsTest, StreamFormKeepsTheFaceOfRunsWithoutSpare) {
  const auto record = Make(true);
  // Both spare bytes are 0, so bold and italic must survive. The second run starts at 6, the "W",
  // and its full red is dumped as c65535,0,0, while the black of the first run is not dumped at
  // all.
  const Image scrap = Image()
                          .I16(2)
                          .ScrapRun(0, 1, tbport::kFaceBold, 0, 9)
                          .ScrapRun(6, 1, tbport::kFaceItalic, 0, 9, 0xFFFF, 0, 0);
  // The selection is clamped to the text.
  const ExactBlock block(StreamImage(scrap, "Hello World", -4, 99));
  ASSERT_TRUE(LoadHelpText(record, block.data(), block.size()));
  EXPECT_EQ(Runs(record), "0: f1 b s9, 6: f1 i s9 c65535,0,0");
  EXPECT_EQ(tbport::Record(record)->selStart, 0);
  EXPECT_EQ(tbport::Record(record)->selEnd, 11);
}

// S is 0 here while the five bytes of text are in order: without a scrap even good text is
// refused.
TEST_F(HelpTextFormsTest, StreamFormWithoutScrapInsertsNothing) {
  const auto record = Make(true);
  const ExactBlock block(StreamImage(Image(), "Hello", 0, 0));
  EXPECT_FALSE(LoadHelpText(record, block.data(), block.size()));
  EXPECT_EQ(Text(record), "");
}

TEST_F(HelpTextFormsTest, MalformedStreamsLoadNothing) {
  const Bytes good = StreamImage(UnderlineScrap(), "Hello", 0, 0);
  // Overwrites four bytes of a copy, lowest first. Going through uint64_t keeps negative values in
  // two's complement, so -1 is written as FF FF FF FF.
  auto patched = [&good](size_t at, int64_t value) {
    Bytes b = good;
    for (int32_t i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
    return b;
  };
  // The scrap starts at 12 and takes 22 bytes, a 2-byte run count and one 20-byte run, so T stands
  // at 34.
  constexpr size_t kTextLengthAt = 12 + 22;
  const Bytes longText(32001, 'x');
  // Apart from the patched and shortened rows the lengths agree with the data, so the fault lies
  // in the contents. 32001 bytes of text are one over the limit, 1000 runs would need 20002 bytes
  // of scrap, and a run starting at 5 already lies past the five bytes of "Hello".
  const struct {
    const char* name;
    Bytes data;
  } kCases[] = {
      {"version 127", StreamImage(UnderlineScrap(), "Hello", 0, 0, 127)},
      {"tag HECP", patched(0, 0x48454350)},
      {"S 0x7FFFFFFF", patched(8, 0x7FFFFFFF)},
      {"S negative", patched(8, -2)},
      {"S one byte", StreamImage(Image().U8(0), "Hello", 0, 0)},
      {"T beyond the data", patched(kTextLengthAt, 200)},
      {"T negative", patched(kTextLengthAt, -1)},
      {"T 0x7FFFFFFF", patched(kTextLengthAt, 0x7FFFFFFF)},
      {"T over 32000", StreamImage(UnderlineScrap(), std::string(longText.begin(), longText.end()), 0, 0)},
      {"1000 runs in S 22", StreamImage(Image().I16(1000).ScrapRun(0, 1, 0, 0, 9), "Hello", 0, 0)},
      {"negative run count", StreamImage(Image().I16(-1).ScrapRun(0, 1, 0, 0, 9), "Hello", 0, 0)},
      {"run past the text", StreamImage(Image().I16(1).ScrapRun(5, 1, 0, 0, 9), "Hello", 0, 0)},
      {"runs descending",
       StreamImage(Image().I16(2).ScrapRun(3, 1, 0, 0, 9).ScrapRun(1, 1, 0, 0, 9), "Hello", 0, 0)},
      {"trailer cut short", Bytes(good.begin(), good.end() - 1)},
      {"tag only", Bytes{0x4F, 0x43, 0x45, 0x48}},
  };
  for (const auto& c : kCases) {
    const auto record = Make(true);
    // The old text and its dump make a loader visible that clears or changes the record before it
    // has checked everything.
    ASSERT_TRUE(Set(record, "old"));
    const std::string before = Dump(record);
    const ExactBlock block(c.data);
    EXPECT_FALSE(LoadHelpTextStream(record, block.data(), block.size())) << c.name;
    EXPECT_EQ(Dump(record), before) << c.name;
    Drop(record);
  }
}

// "Hello" (T = 5, one pad byte) in two runs: plain from 0, italic red from 2.
// The image names handles of its own, which must not reach the record.
Image PackedRecord(int16_t runs, int16_t styles, std::vector<std::pair<int32_t, int16_t>> entries) {
  Image image;
  image.I16(runs).I16(styles).I32(0x0BADF00D).I32(0x0DEADBEE).I32(0x00C0FFEE);
  for (const auto& [start, index] : entries) image.I32(start).I16(index);
  return image;
}

Image PackedTable() {
  return Image().TableEntry(1, 1, tbport::kFacePlain, 9).TableEntry(1, 1, tbport::kFaceItalic, 9, 0xFFFF, 0, 0);
}

TEST_F(HelpTextFormsTest, PackedFormFillsTheRecordAndKeepsItsHandles) {
  const auto record = Make(true);
  const Bytes own = StyleRecordBytes(record);
  // Two runs come with three entries: the last one, {5, 0}, closes the list at the text's length
  // and is not counted as a run.
  const Bytes packed = PackedImage("Hello", PackedRecord(2, 2, {{0, 0}, {2, 1}, {5, 0}}), PackedTable());
  ASSERT_EQ(packed[13], 0);  // the pad byte after the text
  // S follows 8 bytes of header, 5 of text and the pad byte, at 14. The record image is 16 bytes
  // of counts and handles plus three 6-byte entries, 34 in all.
  ASSERT_EQ(Le32(packed, 14), 16u + 3 * 6);
  const ExactBlock block(packed);
  ASSERT_TRUE(LoadHelpText(record, block.data(), block.size()));
  EXPECT_EQ(Text(record), "Hello");
  EXPECT_EQ(Runs(record), "0: f1 s9, 2: f1 i s9 c65535,0,0");
  const Bytes now = StyleRecordBytes(record);
  // Offsets 4, 8 and 12 are the three handle fields, where the image carries 0x0BADF00D,
  // 0x0DEADBEE and 0x00C0FFEE. Copying the image whole would put those into the record.
  for (size_t at : {4u, 8u, 12u}) EXPECT_EQ(Le32(now, at), Le32(own, at)) << "handle at " << at;
  // The record goes on working with its own tables.
  tbport::SetSelect(record, 5, 5);
  // Typing at the end extends the run that starts at 2, so the text grows to six bytes while the
  // run list stays the same.
  ASSERT_TRUE(tbport::Insert(record, reinterpret_cast<const uint8_t*>("!"), 1));
  EXPECT_EQ(Text(record), "Hello!");
  EXPECT_EQ(Runs(record), "0: f1 s9, 2: f1 i s9 c65535,0,0");
}

// A plain record has nowhere to put styles, but the images that come with the text are still
// complete and describe it.
TEST_F(HelpTextFormsTest, PackedFormGivesAPlainRecordItsText) {
  const auto record = Make(false);
  const ExactBlock block(PackedImage("Hi", PackedRecord(1, 1, {{0, 0}, {2, 0}}), Image().TableEntry(1, 1, 0, 9)));
  ASSERT_TRUE(LoadHelpText(record, block.data(), block.size()));
  EXPECT_EQ(Text(record), "Hi");
}

TEST_F(HelpTextFormsTest, MalformedPackedFormsLoadNothing) {
  const Image table = PackedTable();
  const Image record = PackedRecord(2, 2, {{0, 0}, {2, 1}, {5, 0}});
  const Bytes good = PackedImage("Hello", record, table);
  auto patched = [&good](size_t at, int64_t value) {
    Bytes b = good;
    for (int32_t i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
    return b;
  };
  // S stands at 8 + 5 + 1 = 14. The record image starts at 18 and takes 34 bytes, which puts U at
  // 52.
  constexpr size_t kRecordSizeAt = 14;
  constexpr size_t kTableSizeAt = 18 + 34;
  // The table holds 40 bytes, so a U of 41 reaches one byte too far. The long text has 32002
  // bytes, an even length with a matching closing entry, so only the limit is broken. Without the
  // pad byte S is read from 14 instead of 13, and U would need bytes 18 to 21 of only 21. 200 runs
  // would need 1222 bytes of record image.
  const struct {
    const char* name;
    Bytes data;
  } kCases[] = {
      {"6 bytes", Bytes{0x00, 0x00, 0x01, 0x00, 0x05, 0x00}},
      {"T beyond the data", patched(4, 300)},
      {"T 0x7FFFFFFF", patched(4, 0x7FFFFFFF)},
      {"T negative", patched(4, -5)},
      {"T over 32000", PackedImage(std::string(32002, 'x'), PackedRecord(1, 1, {{0, 0}, {32002, 0}}),
                                   Image().TableEntry(1, 1, 0, 9))},
      {"no pad byte", Image().I32(0x00010000).I32(5).Text("Hello").I32(0).I32(0).bytes()},
      {"S 0x7FFFFFFF", patched(kRecordSizeAt, 0x7FFFFFFF)},
      {"S negative", patched(kRecordSizeAt, -1)},
      {"U beyond the data", patched(kTableSizeAt, 41)},
      {"U short of the styles", PackedImage("Hello", record, Image().TableEntry(1, 1, 0, 9))},
      {"run start at the length", PackedImage("Hello", PackedRecord(2, 2, {{0, 0}, {5, 1}, {5, 0}}), table)},
      {"runs descending", PackedImage("Hello", PackedRecord(3, 2, {{0, 0}, {3, 1}, {2, 0}, {5, 0}}), table)},
      {"first run after 0", PackedImage("Hello", PackedRecord(1, 1, {{1, 0}, {5, 0}}), table)},
      {"style index past the count", PackedImage("Hello", PackedRecord(2, 2, {{0, 0}, {2, 2}, {5, 0}}), table)},
      {"run count past S", PackedImage("Hello", PackedRecord(200, 2, {{0, 0}, {2, 1}, {5, 0}}), table)},
      {"record image cut", PackedImage("Hello", Image().I16(1).I16(1).I32(0), table)},
  };
  for (const auto& c : kCases) {
    const auto target = Make(true);
    ASSERT_TRUE(Set(target, "old"));
    const std::string before = Dump(target);
    // The raw style record is compared besides the dump, so a changed handle or count is noticed
    // even where the dump would not show it.
    const Bytes imageBefore = StyleRecordBytes(target);
    const ExactBlock block(c.data);
    EXPECT_FALSE(LoadHelpTextPacked(target, block.data(), block.size())) << c.name;
    EXPECT_EQ(Dump(target), before) << c.name;
    EXPECT_EQ(StyleRecordBytes(target), imageBefore) << c.name;
    Drop(target);
  }
}

}  // namespace
