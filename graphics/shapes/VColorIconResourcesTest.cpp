// The colour icons compiled into the plug-in's resource file: each is
// there, decodes, and is white wherever its mask is clear. A contact sheet
// of all of them in the four modes is written on request.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VMacResourceFile.h"
#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VColorIcon.h"
#include "platform/tbport/Resources.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/PngWriter.h"
#include "platform/win32/Version.h"
#include "services/VEnvironment.h"
#include "testing/ReferenceImage.h"

namespace {

struct NamedIcon {
  std::string name;
  int32_t size;  // width and height
};

constexpr int32_t kCheckSize = 13;
constexpr int32_t kArrowSize = 14;
constexpr int32_t kGrowSize = 16;

// Every name the looks and the grow box draw.
const std::vector<NamedIcon>& AllIcons() {
  static const std::vector<NamedIcon> icons = [] {
    std::vector<NamedIcon> list{{"GrowWin95", kGrowSize}};
    for (const char* arrow : {"ArrowLeft", "ArrowRight", "ArrowTop", "ArrowBottom"}) {
      list.push_back({arrow, kArrowSize});
    }
    for (const char* arrow : {"ArrowLeftMac", "ArrowRightMac", "ArrowTopMac", "ArrowBottomMac"}) {
      list.push_back({arrow, kArrowSize});
    }
    for (const char* kind : {"WinCheck", "WinRadio", "CopCheck", "CopRadio"}) {
      for (const char* state : {"Normal", "Checked", "Mixed", "PushedNormal", "PushedChecked",
                                "PushedMixed", "DisabledNormal", "DisabledChecked",
                                "DisabledMixed"}) {
        list.push_back({std::string(kind) + state, kCheckSize});
      }
    }
    return list;
  }();
  return icons;
}

int16_t Read16(const uint8_t* at) {
  int16_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

bool BitSet(const MacBitMapView& map, int32_t x, int32_t y) {
  const uint8_t byte = map.bits[y * (map.rowBytes & 0x7FFF) + x / 8];
  return (byte & (0x80 >> (x % 8))) != 0;
}

/// The colour of an index by the icon's table (white for index 0 unless
/// named, as the bitmap maker does); -1 when the table does not name it.
int64_t TableColor(const MacPixMapView& map, int32_t index) {
  const int32_t count = Read16(map.colorTable + 6) + 1;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* entry = map.colorTable + 8 + 8 * i;
    if (Read16(entry) != index) continue;
    return w32::RGB(static_cast<uint8_t>(static_cast<uint16_t>(Read16(entry + 2)) >> 8),
                    static_cast<uint8_t>(static_cast<uint16_t>(Read16(entry + 4)) >> 8),
                    static_cast<uint8_t>(static_cast<uint16_t>(Read16(entry + 6)) >> 8));
  }
  return index == 0 ? int64_t{w32::RGB(255, 255, 255)} : -1;
}

class CompiledIconsTest : public ::testing::Test {
 protected:
  static constexpr w32::COLORREF kPaper = w32::RGB(250, 240, 230);

  void SetUp() override {
    InitGraphics();
    plugInFile_ = new VMacResourceFile(tbport::CurResFile());
    SetPlugInResourceFile(plugInFile_);
  }
  void TearDown() override {
    SetPlugInResourceFile(nullptr);
    delete plugInFile_;
    ReleaseGraphics();
    w32::hooks::ResetVersion();
    // The system kind is module-wide: decided again on the reset Windows.
    delete new VEnvironment();
  }

  /// A memory context over a fresh 32-bit bitmap filled with the colour.
  struct Canvas {
    Canvas(int32_t width, int32_t height, w32::COLORREF fill)
        : dc(w32::CreateCompatibleDC(w32::HDC())),
          bitmap(w32::CreateCompatibleBitmap(w32::HDC(), width, height)) {
      was = w32::SelectObject(dc, bitmap);
      for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) w32::SetPixel(dc, x, y, fill);
      }
    }
    ~Canvas() {
      w32::SelectObject(dc, was);
      w32::DeleteObject(bitmap);
      w32::DeleteDC(dc);
    }
    w32::HDC dc;
    w32::HBITMAP bitmap;
    w32::HGDIOBJ was;
  };

  /// Every icon in the four modes, three times its size, on the light grey
  /// of a button face, drawn on the canvas the sheet makes.
  struct IconSheet {
    static constexpr int32_t kCell = 20;
    static constexpr int32_t kPerRow = 5;
    static constexpr int32_t kZoom = 3;
    static constexpr int32_t kModes = 4;

    explicit IconSheet(VMacResourceFile* file)
        : canvas(kPerRow * kModes * kCell * kZoom, Rows() * kCell * kZoom,
                 w32::RGB(212, 208, 200)) {
      VGraphicsPort port(canvas.dc);
      port.PushZoom(kZoom, kZoom);
      for (size_t i = 0; i < AllIcons().size(); ++i) {
        VColorIcon icon(nullptr, file, AllIcons()[i].name.c_str());
        const auto column = static_cast<int32_t>(i) % kPerRow;
        const auto row = static_cast<int32_t>(i) / kPerRow;
        for (int32_t mode = 0; mode < kModes; ++mode) {
          icon.SetOrigin((column * kModes + mode) * kCell + 2, row * kCell + 2);
          port.DrawColorIcon(icon, mode);
        }
      }
    }
    static int32_t Rows() {
      return (static_cast<int32_t>(AllIcons().size()) + kPerRow - 1) / kPerRow;
    }

    Canvas canvas;
  };

  VMacResourceFile* plugInFile_ = nullptr;
};

TEST_F(CompiledIconsTest, EveryIconIsThereWithItsSize) {
  ASSERT_EQ(AllIcons().size(), 45u);
  for (const NamedIcon& named : AllIcons()) {
    SCOPED_TRACE(named.name);
    const VColorIcon icon(nullptr, plugInFile_, named.name.c_str());
    ASSERT_TRUE(icon.IsLoaded());
    EXPECT_EQ(icon.GetWidth(), named.size);
    EXPECT_EQ(icon.GetHeight(), named.size);
  }
}

TEST_F(CompiledIconsTest, EachIconDecodesAndIsWhiteOutsideItsMask) {
  for (const NamedIcon& named : AllIcons()) {
    SCOPED_TRACE(named.name);
    const int16_t id = plugInFile_->IdFromCName(VColorIcon::kResourceType, named.name.c_str());
    const ResHandle resource = plugInFile_->GetResource(VColorIcon::kResourceType, id, nullptr);
    ASSERT_NE(resource, kNoResHandle);
    const auto* data = static_cast<const uint8_t*>(plugInFile_->LockData(resource));
    VColorIcon::Layout layout;
    ASSERT_TRUE(VColorIcon::ReadLayout(data, plugInFile_->GetDataSize(resource), &layout));
    const MacPixMapView& map = layout.pixMap;
    EXPECT_EQ(map.pixelType, 0);
    EXPECT_EQ(map.pixelSize, 8);
    EXPECT_EQ(map.componentCount, 1);
    EXPECT_EQ(map.rowBytes & 1, 0) << "even pixel rows";

    // The colours drawing will show: the table's, then through the port.
    std::vector<int64_t> expected;
    int32_t opaque = 0;
    for (int32_t y = 0; y < named.size; ++y) {
      for (int32_t x = 0; x < named.size; ++x) {
        const int32_t index = map.bits[y * (map.rowBytes & 0x7FFF) + x];
        const int64_t color = TableColor(map, index);
        EXPECT_NE(color, -1) << "index " << index << " has no colour";
        const bool inMask = BitSet(layout.mask, x, y);
        opaque += inMask ? 1 : 0;
        if (!inMask) {
          EXPECT_EQ(color, w32::RGB(255, 255, 255)) << "outside the mask at " << x << "," << y;
        }
        expected.push_back(inMask ? color : kPaper);
      }
    }
    EXPECT_GT(opaque, 0);
    plugInFile_->UnlockData(resource);

    VColorIcon icon(nullptr, plugInFile_, named.name.c_str());
    Canvas canvas(named.size, named.size, kPaper);
    VGraphicsPort port(canvas.dc);
    port.DrawColorIcon(icon, 0);
    std::vector<int64_t> drawn;
    for (int32_t y = 0; y < named.size; ++y) {
      for (int32_t x = 0; x < named.size; ++x) drawn.push_back(w32::GetPixel(canvas.dc, x, y));
    }
    EXPECT_EQ(drawn, expected);
  }
}

TEST_F(CompiledIconsTest, TheGrowBoxShowsItsRidges) {
  w32::hooks::SetWindowsVersion(w32::VER_PLATFORM_WIN32_NT, 5, 1);
  delete new VEnvironment();
  Canvas canvas(16, 16, kPaper);
  VGraphicsPort port(canvas.dc);
  const w32::COLORREF face = port.GetLook()->GetColor(18);
  port.DrawGrowBox(0, 0);
  // The first ridge from the corner: shadow, shadow, highlight.
  EXPECT_EQ(w32::GetPixel(canvas.dc, 15, 14), w32::RGB(128, 128, 128));
  EXPECT_EQ(w32::GetPixel(canvas.dc, 15, 13), w32::RGB(128, 128, 128));
  EXPECT_EQ(w32::GetPixel(canvas.dc, 15, 12), w32::RGB(255, 255, 255));
  EXPECT_EQ(w32::GetPixel(canvas.dc, 15, 15), face);
  EXPECT_EQ(w32::GetPixel(canvas.dc, 0, 0), face);
  EXPECT_EQ(w32::GetPixel(canvas.dc, 8, 8), face);
}

// Every icon in the four modes, three times its size, on the light grey of
// a button face, against the reviewed image: a changed pixel of any icon, or
// of the way icons are drawn, shows as a difference.
TEST_F(CompiledIconsTest, TheSheetMatchesItsReference) {
  IconSheet sheet(plugInFile_);
  EXPECT_TRUE(testimages::MatchesReference(sheet.canvas.dc, "colour-icons"));
}

// The same sheet for a person to look at.
TEST_F(CompiledIconsTest, ContactSheetOnRequest) {
  if (w32::TestImageFolder().empty()) GTEST_SKIP() << "SHEETPACK_WRITE_IMAGES is not set";
  IconSheet sheet(plugInFile_);
  EXPECT_FALSE(w32::WriteTestImage(sheet.canvas.dc, "colour-icons", false).empty());
}

}  // namespace
