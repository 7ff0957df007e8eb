#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/collections/PointerList.h"
#include "platform/quicktime/QuickTime.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/QuickTimeSupport.h"
#include "platform/win32/Process.h"
#include "platform/win32/Version.h"
#include "services/FileItemTestSupport.h"
#include "services/QuickTimeExports.h"
#include "services/QuickTimePictures.h"
#include "services/QuickTimeServices.h"
#include "services/VFileItem.h"
#include "services/pictures/PictureImagesTestSupport.h"

namespace quick_time_exports_test {

namespace {

using ByteVec = std::vector<uint8_t>;
using picture_images::kBigEndian42;
using picture_images::kHostOrder42;

constexpr int32_t kQuickTime3 = 0x03000000;
constexpr int32_t kQuickTime4 = 0x04000000;
constexpr uint32_t kPngType = 0x504E4766;   // 'PNGf'
constexpr uint32_t kJpegType = 0x4A504547;  // 'JPEG'
constexpr uint32_t kOgle = 0x6F676C65;      // 'ogle'
constexpr uint32_t kUnknown = 0x3F3F3F3F;   // '????'

ByteVec CodeBytes(uint32_t code) {
  return {static_cast<uint8_t>(code >> 24), static_cast<uint8_t>(code >> 16),
          static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code)};
}

std::string Text(VString& text) {
  std::string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out += static_cast<char>(text.GetCharAt(i));
  return out;
}

std::string PathOf(VFileItem& item) {
  char path[1024] = {};
  item.GetFullPathCString(path, sizeof path, kWindowsCharset);
  return path;
}

// Owns a list of formats and its items.
struct Formats {
  explicit Formats(PointerList* list) : list(list) {}
  ~Formats() { list->RemoveAll(false); }
  VPictureExportFormat& operator[](int32_t index) const {
    return *static_cast<VPictureExportFormat*>(list->GetAt(index));
  }
  std::unique_ptr<PointerList> list;
};

class QuickTimeExportsTest : public MappedFolderTest {
 protected:
  QuickTimeExportsTest() : MappedFolderTest("SheetPackExports") {}
  void SetUp() override {
    MappedFolderTest::SetUp();
    Reset();
  }
  void TearDown() override {
    EXPECT_EQ(qt::hooks::OpenComponentCount(), 0u) << "every component is closed";
    EXPECT_EQ(qt::hooks::LiveHandleCount(), 0u) << "every QuickTime handle is disposed of";
    QuickTimeTeardown();
    Reset();
    MappedFolderTest::TearDown();
  }
  static void Reset() {
    qt::hooks::RemoveStandIn();
    tbport::hooks::ResetQuickTimeSupport();
    w32::hooks::ResetProcess();
    w32::hooks::ResetVersion();
  }
  static void StartQuickTime(int32_t version = kQuickTime4) {
    qt::hooks::InstallStandIn({version, 0, 0});
    QuickTimeInit();
    ASSERT_EQ(QuickTimeVersion(), version);
  }
  static ToolboxHandle Picture() {
    const ToolboxHandle handle = tbport::NewHandle(static_cast<int32_t>(kHostOrder42.size()));
    std::memcpy(tbport::HLock(handle), kHostOrder42.data(), kHostOrder42.size());
    tbport::HUnlock(handle);
    return handle;
  }
};

TEST_F(QuickTimeExportsTest, WithoutQuickTimeNothingIsListedWrittenOrChosen) {
  QuickTimeInit();
  ASSERT_EQ(QuickTimeVersion(), 0);
  Formats formats(ListPictureExportFormats(qt::kGraphicsExporterType));
  EXPECT_EQ(formats.list->Count(), 0);

  VFileItem destination("M:\\out.png", kPngType, 0);
  const ToolboxHandle picture = Picture();
  struct Case {
    bool askSettings;
    bool askFile;
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
    VFileItem* chosen = nullptr;
    EXPECT_EQ(ExportPictureFile(destination, picture, kPngType, c.askSettings, c.askFile, &chosen),
              -108)
        << c.askSettings << c.askFile;
    EXPECT_EQ(chosen, nullptr);
  }
  tbport::DisposeHandle(picture);
  EXPECT_FALSE(HostExists("out.png"));
  EXPECT_EQ(ChooseQuickTimeImageFile(), nullptr);
}

// Components with flag bit 0 set are not listed; one whose information
// cannot be had keeps zero codes and empty strings.
TEST_F(QuickTimeExportsTest, QuickTime4ListsTheMatchingComponents) {
  StartQuickTime();
  qt::hooks::ComponentScript png;
  png.description = {qt::kGraphicsExporterType, kPngType, 0, 0, 0};
  png.name = "PNG";
  png.info = "Portable";
  png.fileType = kPngType;
  png.creator = kOgle;
  png.extension = 0x706E6720;  // 'png '
  qt::hooks::ComponentScript jpeg = png;
  jpeg.description.subtype = kJpegType;
  jpeg.name = "JPEG";
  jpeg.info = "";
  jpeg.fileType = kJpegType;
  jpeg.extension = 0x6A706720;  // 'jpg '
  qt::hooks::ComponentScript hidden = png;
  hidden.description.flags = 1;
  hidden.name = "Hidden";
  qt::hooks::ComponentScript other = png;
  other.description.type = qt::kGraphicsImporterType;
  qt::hooks::ComponentScript mute = png;
  mute.infoError = -2001;
  qt::hooks::ScriptComponents({png, hidden, other, jpeg, mute});

  Formats formats(ListPictureExportFormats(qt::kGraphicsExporterType));
  ASSERT_EQ(formats.list->Count(), 3);
  struct Want {
    uint32_t subtype;
    const char* name;
    const char* info;
    uint32_t fileType;
    uint32_t creator;
    uint32_t extension;
  };
  const Want wants[] = {{kPngType, "PNG", "Portable", kPngType, kOgle, 0x706E6720},
                        {kJpegType, "JPEG", "", kJpegType, kOgle, 0x6A706720},
                        {0, "", "", 0, 0, 0}};
  for (int32_t i = 1; i <= 3; ++i) {
    const Want& want = wants[i - 1];
    VPictureExportFormat& format = formats[i];
    EXPECT_EQ(format.componentType, want.subtype ? qt::kGraphicsExporterType : 0u) << i;
    EXPECT_EQ(format.componentSubtype, want.subtype) << i;
    EXPECT_EQ(Text(format.name), want.name) << i;
    EXPECT_EQ(Text(format.information), want.info) << i;
    EXPECT_EQ(format.fileType, want.fileType) << i;
    EXPECT_EQ(format.creator, want.creator) << i;
    EXPECT_EQ(format.extension, want.extension) << i;
  }
}

// A name is read only when its length byte leaves it inside the handle.
TEST_F(QuickTimeExportsTest, ANameLongerThanItsHandleStaysEmpty) {
  StartQuickTime();
  struct Case {
    ByteVec bytes;
    const char* name;
  };
  const Case kCases[] = {
      {{5, 'a', 'b', 'c', 'd'}, ""},
      {{4, 'a', 'b', 'c', 'd'}, "abcd"},
      {{255}, ""},
  };
  std::vector<qt::hooks::ComponentScript> scripts;
  for (const Case& c : kCases) {
    qt::hooks::ComponentScript script;
    script.description = {qt::kGraphicsExporterType, kPngType, 0, 0, 0};
    script.nameBytes = c.bytes;
    script.info = "i";
    scripts.push_back(script);
  }
  qt::hooks::ScriptComponents(scripts);
  Formats formats(ListPictureExportFormats(qt::kGraphicsExporterType));
  ASSERT_EQ(formats.list->Count(), 3);
  for (int32_t i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Text(formats[i].name), kCases[i - 1].name);
    EXPECT_EQ(Text(formats[i].information), "i");
  }
}

qt::hooks::AtomScript ExportAtom(uint32_t fileType, uint32_t extension,
                                 const ByteVec& description) {
  return {0x6578706F,
          {},
          {{0x66747970, CodeBytes(fileType), {}},
           {0x65787420, CodeBytes(extension), {}},
           {0x64657363, description, {}}}};
}

// QuickTime 3 has no component list: the PICT importer's export list is read.
TEST_F(QuickTimeExportsTest, QuickTime3ListsThePictImportersExports) {
  StartQuickTime(kQuickTime3);
  qt::hooks::ScriptDataImporter(0x50494354, {});
  const ByteVec png = {'P', 'N', 'G'};
  const ByteVec longText(300, 'd');
  qt::hooks::ScriptExportTypeList({ExportAtom(kPngType, 0x706E6720, png),
                                   {0x6F746872, {}, {}},  // not an export atom
                                   ExportAtom(kJpegType, 0x6A706720, longText)});
  Formats formats(ListPictureExportFormats(qt::kGraphicsExporterType));
  ASSERT_EQ(formats.list->Count(), 2);
  EXPECT_EQ(formats[1].componentType, qt::kGraphicsImporterType);
  EXPECT_EQ(formats[1].componentSubtype, kPngType);
  EXPECT_EQ(formats[1].fileType, kPngType);
  EXPECT_EQ(formats[1].extension, 0x706E6720u);
  EXPECT_EQ(Text(formats[1].name), "PNG");
  EXPECT_EQ(formats[1].information.GetLength(), 0);
  EXPECT_EQ(formats[2].componentSubtype, kJpegType);
  EXPECT_EQ(formats[2].extension, 0x6A706720u);
  EXPECT_EQ(Text(formats[2].name), std::string(255, 'd')) << "a length byte holds 255";
  for (int32_t i = 1; i <= 2; ++i) EXPECT_EQ(formats[i].creator, kOgle) << i;
}

TEST_F(QuickTimeExportsTest, ListsNothingBeforeQuickTime3) {
  StartQuickTime(0x02FFFFFF);
  qt::hooks::ScriptDataImporter(0x50494354, {});
  qt::hooks::ScriptExportTypeList({ExportAtom(kPngType, 0x706E6720, {'P'})});
  Formats formats(ListPictureExportFormats(qt::kGraphicsExporterType));
  EXPECT_EQ(formats.list->Count(), 0);
}

TEST_F(QuickTimeExportsTest, ExportWritesTheExportersImageToThePath) {
  StartQuickTime();
  const ByteVec image = {0x89, 'P', 'N', 'G', 1, 2, 3};
  qt::hooks::ScriptExporter(kPngType, {0, image});
  VFileItem destination("M:\\out.png", kPngType, 0);
  const ToolboxHandle picture = Picture();
  for (const bool askSettings : {false, true}) {
    VFileItem* chosen = nullptr;
    EXPECT_EQ(ExportPictureFile(destination, picture, kPngType, askSettings, false, &chosen), 0);
    EXPECT_EQ(chosen, nullptr) << "no file is chosen without the dialog";
    EXPECT_EQ(Bytes("out.png"), image);
    const auto exports = qt::hooks::Exports();
    ASSERT_FALSE(exports.empty());
    EXPECT_EQ(exports.back().subtype, kPngType);
    EXPECT_EQ(exports.back().settingsAsked, askSettings);
    EXPECT_EQ(exports.back().destination, "M:\\out.png");
    EXPECT_EQ(exports.back().picture, kBigEndian42) << "QuickTime gets the head big-endian";
  }
  const auto* held = static_cast<const uint8_t*>(tbport::HLock(picture));
  EXPECT_EQ(ByteVec(held, held + kHostOrder42.size()), kHostOrder42) << "the picture is left alone";
  tbport::HUnlock(picture);
  tbport::DisposeHandle(picture);
}

// The exporter's failure is answered as QuickTime gave it; an unknown
// subtype fails at opening, before anything is exported.
TEST_F(QuickTimeExportsTest, ExportAnswersQuickTimesStatus) {
  StartQuickTime();
  qt::hooks::ScriptExporter(kPngType, {-50, {1}});
  VFileItem destination("M:\\out.png", kPngType, 0);
  const ToolboxHandle picture = Picture();
  EXPECT_EQ(ExportPictureFile(destination, picture, kPngType, false, false, nullptr), -50);
  EXPECT_EQ(ExportPictureFile(destination, picture, kJpegType, false, false, nullptr),
            qt::kNoComponent);
  EXPECT_EQ(qt::hooks::Exports().size(), 1u);
  EXPECT_FALSE(HostExists("out.png"));
  tbport::DisposeHandle(picture);
}

TEST_F(QuickTimeExportsTest, ExportWithTheDialogHandsOverAPictFile) {
  StartQuickTime();
  qt::hooks::ScriptDataImporter(0x50494354, {});
  qt::hooks::ScriptExportDialog("M:\\picked.jpg");
  VFileItem destination("M:\\ignored.png", kPngType, 0);
  const ToolboxHandle picture = Picture();
  VFileItem* chosen = nullptr;
  ASSERT_EQ(ExportPictureFile(destination, picture, kPngType, false, true, &chosen), 0);
  ByteVec expected(512, 0);
  expected.insert(expected.end(), kBigEndian42.begin(), kBigEndian42.end());
  EXPECT_EQ(qt::hooks::ExportDialogData(), expected);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(PathOf(*chosen), "M:\\picked.jpg");
  EXPECT_EQ(chosen->GetFileType(), kUnknown);
  delete chosen;

  qt::hooks::ScriptExportDialog(std::nullopt);
  chosen = nullptr;
  EXPECT_EQ(ExportPictureFile(destination, picture, kPngType, false, true, &chosen),
            qt::kUserCanceled);
  EXPECT_EQ(chosen, nullptr);
  EXPECT_TRUE(qt::hooks::Exports().empty()) << "the path's exporter is not used";
  tbport::DisposeHandle(picture);
}

TEST_F(QuickTimeExportsTest, ChoosesAnImageFileInTheOpenDialog) {
  StartQuickTime();
  struct Case {
    std::optional<std::string> picked;
    const char* path;  // null: nothing chosen
  };
  const Case cases[] = {
      {"M:\\photo.qtif", "M:\\photo.qtif"}, {std::nullopt, nullptr}, {"", nullptr}};
  for (const Case& c : cases) {
    qt::hooks::ScriptOpenDialog(c.picked);
    std::unique_ptr<VFileItem> chosen(ChooseQuickTimeImageFile());
    EXPECT_EQ(qt::hooks::OpenDialogTypes(), std::vector<uint32_t>{0x71746966});
    if (c.path == nullptr) {
      EXPECT_EQ(chosen, nullptr) << c.picked.value_or("cancelled");
      continue;
    }
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(PathOf(*chosen), c.path);
    EXPECT_EQ(chosen->GetFileType(), kUnknown);
  }
}

}  // namespace

}  // namespace quick_time_exports_test
