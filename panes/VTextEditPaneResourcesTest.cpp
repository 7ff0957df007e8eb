/*
 * Drives VTextEditPane's LoadFromResource and SaveToResource against real resource files and
 * checks the record that results. TextPane puts a pane on the harness window and reads text, runs
 * and selection straight from the record, so checks don't depend on the pane's own getters. Loads
 * come from the plug-in's fixture file, or from a ScratchResources file when a test needs data of
 * its own or must look at the bytes on disk. Pane and files are made afresh by each test and
 * cleaned up by destructors, so no test relies on another's order.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VMacResourceFile.h"
#include "foundation/strings/VUniStr.h"
#include "panes/HelpTextTestSupportPrivate.h"
#include "panes/TextEditModule.h"
#include "panes/VTextEditPane.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/TextEditStyleImages.h"
#include "platform/win32/CodePage.h"
#include "testing/panes/PaneHarness.h"

namespace vtext_edit_pane_resources_test {

namespace {

using help_text_test::Bytes;
using help_text_test::Image;
using help_text_test::PackedImage;
using pane_testing::PaneHarness;

// Fixtures of testing/fixtures/PanesText.r.
// 'TEXT' 200 "Plain words"; 'TEXT' 201 "Plain then italic" with 'styl' 201:
// font 1 size 12, plain from 0 and italic from 11.
constexpr int16_t kPlainText = 200;
constexpr int16_t kStyledText = 201;
// Expected to be absent under 'TEXT', 'styl' and 'GRHE' alike; the missing-resource cases below
// depend on the fixtures never using it.
constexpr int16_t kMissing = 999;
// Stream-form help texts: 'GRHE' 200, 'HEXY' 200 and 'XYHE' 200 hold
// "Hello World", one bold run with spare byte 4, selection (2, 5); 'NVHE'
// 201 is version 127, 202 tagged "HECP", 203 starts with 0x0000FFFF.
constexpr int16_t kHelpText = 200;
constexpr int16_t kHelpOldVersion = 201;
constexpr int16_t kHelpWrongTag = 202;
constexpr int16_t kHelpNoText = 203;

// Types are four characters packed with the first in the high byte: 'T' is 0x54, so "TEXT" is
// 0x54455854.
constexpr uint32_t kText = 0x54455854;   // TEXT
constexpr uint32_t kStyl = 0x7374796C;   // styl
constexpr uint32_t kGrhe = 0x47524845;   // GRHE
constexpr uint32_t kHexy = 0x48455859;   // HEXY
// Ends in HE instead of beginning with it. The fixtures do hold a 'XYHE' 200, so an empty pane
// after loading it shows that the type was refused, not that the data was missing.
constexpr uint32_t kXyhe = 0x58594845;   // XYHE
constexpr uint32_t kNvhe = 0x4E564845;   // NVHE
constexpr uint32_t kOther = 0x57585958;  // WXYX

/// Loads draw at once, and the first pane to draw makes the shared world:
/// one the test made goes when the test's panes have gone.
class SharedWorldScope {
 public:
  SharedWorldScope() : hadWorld_(gTextEditSharedWorld != 0) {}
  ~SharedWorldScope() {
    if (!hadWorld_) TextEditModuleTeardown();
  }
  // A copy would run the teardown a second time.
  SharedWorldScope(const SharedWorldScope&) = delete;
  SharedWorldScope& operator=(const SharedWorldScope&) = delete;

 private:
  bool hadWorld_;
};

/// A text-edit pane on the harness window, 300 x 200 at (10, 10).
class TextPane {
 public:
  TextPane(PaneHarness& h, bool singleStyle) : pane_(&h.Window(), true, false, singleStyle) {
    pane_.MoveTo(10, 10, kRedrawNone);
    pane_.SetSize(300, 200, kRedrawNone);
  }
  VTextEditPane& operator*() { return pane_; }
  VTextEditPane* operator->() { return &pane_; }

  tbport::ToolboxTextEdit Record() const { return pane_.GetRecord(); }
  std::string Dump() const { return tbport::hooks::DumpTextEdit(Record()); }
  std::string Text() const {
    const tbport::ToolboxTextEditRecord* f = tbport::Record(Record());
    // No record and an empty record both read as "".
    if (!f || f->length <= 0) return "";
    std::string text(static_cast<const char*>(tbport::HLock(f->text)), static_cast<size_t>(f->length));
    tbport::HUnlock(f->text);
    return text;
  }
  std::string Runs() const {
    const std::string dump = Dump();
    // Steps past the six characters of the marker, so the result is what stands between the
    // brackets, such as "0: f1 b s12". The dump must contain the marker.
    const size_t from = dump.find("runs [") + 6;
    return dump.substr(from, dump.find(']', from) - from);
  }
  std::pair<int32_t, int32_t> Selection() const {
    const tbport::ToolboxTextEditRecord* f = tbport::Record(Record());
    // No real selection has negative ends, so a missing record can't pass for a caret at 0.
    if (!f) return {-1, -1};
    return {f->selStart, f->selEnd};
  }
  /// Text set on the record itself, so that the load is all the test sees
  /// of the pane.
  void Put(const std::string& text, uint8_t face = tbport::kFacePlain) {
    tbport::SetText(Record(), reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()));
    // A single-style record has no runs to restyle, so the text alone is set and face is ignored.
    if (pane_.IsSingleStyle()) return;
    // SetStyle works on the selection, so everything is selected first. The mode names the face
    // alone, which leaves font and size as they were, and the caret ends at 0.
    tbport::SetSelect(Record(), 0, tbport::kMaxTextEditLength);
    tbport::ToolboxTextStyle style;
    style.face = face;
    tbport::SetStyle(Record(), tbport::kStyleFace, style, false);
    tbport::SetSelect(Record(), 0, 0);
  }

 private:
  // Declared first, so that it outlives the pane.
  SharedWorldScope world_;
  VTextEditPane pane_;
};

/// A resource file of its own in a folder of its own, removed at the end.
class ScratchResources {
 public:
  ScratchResources() {
    std::string pattern = (std::filesystem::temp_directory_path() / "SheetPackText-XXXXXX").string();
    // mkdtemp replaces the X's in place. If it fails, folder_ stays empty and the destructor
    // removes nothing.
    if (mkdtemp(pattern.data())) folder_ = pattern;
    Open();
  }
  ~ScratchResources() {
    // The file is closed before its folder goes, because closing writes it. The error_code form of
    // remove_all keeps a failed removal from throwing out of the destructor.
    file_.reset();
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  ScratchResources(const ScratchResources&) = delete;
  ScratchResources& operator=(const ScratchResources&) = delete;

  VResourceFile* File() { return file_.get(); }
  void Add(uint32_t type, int16_t id, const Bytes& data) {
    // AddResource answers the id it stored under, so this also catches data filed under another
    // id.
    ASSERT_EQ(file_->AddResource(type, id, nullptr, data.data(), static_cast<int32_t>(data.size())), id);
  }
  /// The bytes of the file on the disk (the folder holds nothing else).
  Bytes DiskBytes() const {
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      std::ifstream in(entry.path(), std::ios::binary);
      return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return {};
  }
  /// Closes the file (writing it) and opens it again from the disk.
  void Reopen() {
    // The old file object must be gone before Open runs: closing it is what writes the resources
    // that the new one reads.
    file_.reset();
    Open();
  }

 private:
  // Returns void because ASSERT_TRUE needs a function it can leave with a plain return. A failed
  // open is reported here but doesn't stop the caller.
  void Open() {
    VUniStr255 path;
    path.SetFromWinCString((folder_ + "/Texts").c_str());
    file_ = std::make_unique<VMacResourceFile>(path, true);
    ASSERT_TRUE(file_->IsOpen());
    file_->SetThisFileOnly(true);
  }

  std::string folder_;
  std::unique_ptr<VMacResourceFile> file_;
};

// --- Loading ------------------------------------------------------------------

TEST(VTextEditPaneResources, TextKeepsTheStylesAndStylWithTextGivesItsRuns) {
  PaneHarness h;
  TextPane pane(h, false);
  // Bold is the mark to look for: LoadFromResource deletes the old characters, yet 'TEXT' alone
  // brings no styles, so the new words must still come out bold in font 1, size 12.
  pane.Put("Old bold text", tbport::kFaceBold);
  pane->LoadFromResource(GetPlugInResourceFile(), kText, kPlainText, 0);
  EXPECT_EQ(pane.Text(), "Plain words");
  EXPECT_EQ(pane.Runs(), "0: f1 b s12");
  EXPECT_TRUE(pane->GetModified());

  // Cleared so that the check after the second load can't pass on the flag left by the first.
  pane->SetModified(false);
  pane->LoadFromResource(GetPlugInResourceFile(), kStyl, kStyledText, 0);
  EXPECT_EQ(pane.Text(), "Plain then italic");
  // The runs as stored big-endian, turned by the resource layer.
  EXPECT_EQ(pane.Runs(), "0: f1 s12, 11: f1 i s12");
  EXPECT_TRUE(pane->GetModified());
}

TEST(VTextEditPaneResources, EachTypeLoadsWhatItNames) {
  struct Case {
    const char* name;
    uint32_t type;
    int16_t id;
    std::string text;
    std::string runs;  // empty: not checked
    std::pair<int32_t, int32_t> selection;
  };
  // "Old text" is in the pane before each load, so an empty result proves that the deletion
  // happens even when nothing is loaded. 'styl' 200 doesn't exist, so that case falls back to
  // plain text and leaves the caret after its 11 characters. The help cases expect underline,
  // which differs from the bold set before a help text is read, so the run must have come from the
  // resource.
  const Case kCases[] = {
      {"TEXT missing", kText, kMissing, "", "", {0, 0}},
      {"styl missing", kStyl, kMissing, "", "", {0, 0}},
      {"styl without its styles", kStyl, kPlainText, "Plain words", "", {11, 11}},
      {"named help type", kGrhe, kHelpText, "Hello World", "0: f1 u s9", {2, 5}},
      {"type beginning with HE", kHexy, kHelpText, "Hello World", "0: f1 u s9", {2, 5}},
      {"type ending with HE", kXyhe, kHelpText, "", "", {0, 0}},
      {"help text missing", kGrhe, kMissing, "", "", {0, 0}},
      {"version 127", kNvhe, kHelpOldVersion, "", "", {0, 0}},
      {"tag HECP", kNvhe, kHelpWrongTag, "", "", {0, 0}},
      {"first value 0x0000FFFF", kNvhe, kHelpNoText, "", "", {0, 0}},
      {"other type", kOther, kPlainText, "", "", {0, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh harness and pane for each case keep the modified flag and the selection of one from
    // reaching the next.
    PaneHarness h;
    TextPane pane(h, false);
    pane.Put("Old text");
    pane->LoadFromResource(GetPlugInResourceFile(), c.type, c.id, 0);
    EXPECT_EQ(pane.Text(), c.text);
    if (!c.runs.empty()) {
      EXPECT_EQ(pane.Runs(), c.runs);
    }
    EXPECT_EQ(pane.Selection(), c.selection);
    // Loaded or not, the pane counts as changed.
    EXPECT_TRUE(pane->GetModified());
  }
}

TEST(VTextEditPaneResources, LongTextsAreCutToThePanesLimit) {
  PaneHarness h;
  ScratchResources scratch;
  // 31999 single bytes, then double-byte characters: in the double-byte
  // code page the cut may not part the one that straddles 32000.
  Bytes text(31999, 'a');
  // Makes 31999 + 2 * 4000 = 39999 bytes. The first pair occupies offsets 31999 and 32000, so a
  // cut at 32000 would keep its first byte only; the double-byte case must therefore stop at
  // 31999.
  for (int32_t i = 0; i < 4000; ++i) text.insert(text.end(), {0x82, 0xA0});
  scratch.Add(kText, 300, text);
  scratch.Add(kText, 301, Bytes(40000, 'b'));
  scratch.Add(kStyl, 301, Bytes{0x00, 0x01, 0, 0, 0, 0, 0, 15, 0, 12, 0, 1, 1, 0, 0, 12, 0, 0, 0, 0, 0, 0});
  const struct {
    const char* name;
    uint32_t type;
    int16_t id;
    bool doubleByte;
    int32_t length;
  } kCases[] = {
      {"TEXT", kText, 301, false, 32000},
      {"styl", kStyl, 301, false, 32000},
      {"TEXT, single bytes", kText, 300, false, 32000},
      {"TEXT, double bytes", kText, 300, true, 31999},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Set before the load, as the cut is made during it, and put back before the check so that the
    // setting doesn't reach the next case.
    w32::hooks::SetDoubleByteCodePage(c.doubleByte);
    TextPane pane(h, false);
    pane->LoadFromResource(scratch.File(), c.type, c.id, 0);
    w32::hooks::SetDoubleByteCodePage(false);
    EXPECT_EQ(pane->GetLength(false), c.length);
  }
}

TEST(VTextEditPaneResources, SingleStylePaneIgnoresLoads) {
  PaneHarness h;
  TextPane pane(h, true);
  pane.Put("Kept");
  // The whole dump is compared, so a change to any part of the record that it prints would show,
  // not just to the text.
  const std::string before = pane.Dump();
  for (const uint32_t type : {kText, kStyl, kGrhe}) {
    // The ids name resources that exist for these types, so an unchanged record comes from the
    // pane's refusal and not from a failed lookup.
    pane->LoadFromResource(GetPlugInResourceFile(), type, type == kGrhe ? kHelpText : kStyledText, 0);
    EXPECT_EQ(pane.Dump(), before);
    EXPECT_FALSE(pane->GetModified());
  }
}

TEST(VTextEditPaneResources, PackedHelpTextKeepsTheRecordsHandles) {
  PaneHarness h;
  ScratchResources scratch;
  // The three large values stand where a live style record keeps its handles, and the load must
  // not take them over. The pairs after them are (0, 0), (2, 1) and (5, 0): style 0 from 0 and
  // style 1 from 2, as the expected runs say, with 5 the length of "Hello".
  const Image record = Image()
                           .I16(2).I16(2).I32(0x0BADF00D).I32(0x0DEADBEE).I32(0x00C0FFEE)
                           .I32(0).I16(0).I32(2).I16(1).I32(5).I16(0);
  const Image table = Image().TableEntry(1, 1, tbport::kFacePlain, 9).TableEntry(1, 1, tbport::kFaceItalic, 9);
  scratch.Add(kGrhe, 300, PackedImage("Hello", record, table));
  scratch.Add(kGrhe, 301, Bytes{0x00, 0x00, 0x01, 0x00, 0x05, 0x00});

  TextPane pane(h, false);
  const ToolboxHandle styleRecord = tbport::GetStyleRecord(pane.Record());
  // Copies bytes 4 to 15 of the style record: the three 4-byte values that follow its two 16-bit
  // counts. Each call locks the handle again, so no pointer is kept across the load.
  auto handles = [styleRecord] {
    const auto* image = static_cast<const uint8_t*>(tbport::HLock(styleRecord));
    const Bytes bytes(image + 4, image + 16);
    tbport::HUnlock(styleRecord);
    return bytes;
  };
  const Bytes own = handles();
  pane->LoadFromResource(scratch.File(), kGrhe, 300, 0);
  EXPECT_EQ(pane.Text(), "Hello");
  EXPECT_EQ(pane.Runs(), "0: f1 s9, 2: f1 i s9");
  EXPECT_EQ(handles(), own);

  pane->SetModified(false);
  // "Hello" is still in the pane here. The six-byte resource yields no text, so the pane must end
  // up empty and still count as changed.
  pane->LoadFromResource(scratch.File(), kGrhe, 301, 0);
  EXPECT_EQ(pane.Text(), "");
  EXPECT_TRUE(pane->GetModified());
}

// --- Saving -------------------------------------------------------------------

TEST(VTextEditPaneResources, SaveAnswersWhatStoppedIt) {
  PaneHarness h;
  ScratchResources scratch;
  TextPane empty(h, false);
  // Literal numbers, because the result names are private to the source that implements saving. A
  // null file is answered before the record is touched, and the empty text is noticed before any
  // styles are asked for, hence -3 and not -2.
  EXPECT_EQ(empty->SaveToResource(nullptr, 400), -1);
  EXPECT_EQ(empty->SaveToResource(scratch.File(), 400), -3);
  TextPane single(h, true);
  single.Put("No styles");
  // There is text but no style scrap to save. The scrap is stored ahead of the text, so stopping
  // there must leave neither resource behind.
  EXPECT_EQ(single->SaveToResource(scratch.File(), 400), -2);
  EXPECT_FALSE(scratch.File()->HasResource(kText, 400));
  EXPECT_FALSE(scratch.File()->HasResource(kStyl, 400));
}

TEST(VTextEditPaneResources, SavedTextAndRunsLoadBackFromTheDisk) {
  PaneHarness h;
  ScratchResources scratch;
  {
    TextPane pane(h, false);
    pane->LoadFromResource(GetPlugInResourceFile(), kStyl, kStyledText, 0);
    ASSERT_EQ(pane.Runs(), "0: f1 s12, 11: f1 i s12");
    EXPECT_EQ(pane->SaveToResource(scratch.File(), 400), 0);
    // Saving selects the whole text and leaves it selected: "Plain then italic" is 17 bytes long.
    EXPECT_EQ(pane.Selection(), std::make_pair(0, 17));
  }
  scratch.Reopen();
  // On the disk the scrap is big-endian: count 00 02, first start 0, and the
  // second run's start 00 00 00 0B one run further on.
  const Bytes disk = scratch.DiskBytes();
  const Bytes head = {0x00, 0x02, 0x00, 0x00, 0x00, 0x00};
  const Bytes second = {0x00, 0x00, 0x00, 0x0B};
  bool bigEndian = false;
  // The six head bytes may also occur elsewhere in the file, so every match is tried. The count
  // takes 2 bytes and a run 20, which puts the second run's start at 22; reading its 4 bytes needs
  // 26 bytes from the match on.
  for (auto at = std::search(disk.begin(), disk.end(), head.begin(), head.end()); at != disk.end();
       at = std::search(at + 1, disk.end(), head.begin(), head.end())) {
    if (disk.end() - at >= 26 && std::equal(second.begin(), second.end(), at + 22)) bigEndian = true;
  }
  EXPECT_TRUE(bigEndian);
  TextPane back(h, false);
  back->LoadFromResource(scratch.File(), kStyl, 400, 0);
  EXPECT_EQ(back.Text(), "Plain then italic");
  EXPECT_EQ(back.Runs(), "0: f1 s12, 11: f1 i s12");
}

}  // namespace

}  // namespace vtext_edit_pane_resources_test
