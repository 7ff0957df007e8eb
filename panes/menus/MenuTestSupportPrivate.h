#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/arrays/VLongArray.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VMacResourceFile.h"
#include "foundation/strings/VUniStr.h"
#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "panes/VCommand.h"
#include "panes/menus/MenuModule.h"
#include "panes/menus/VMenuItem.h"
#include "panes/menus/VResourceMenu.h"
#include "platform/tbport/System.h"
#include "platform/win32/Blit.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Menus.h"
#include "platform/win32/Version.h"
#include "services/VEnvironment.h"
#include "testing/CurrentPort.h"
#include "testing/panes/MenuShot.h"
#include "testing/panes/PaneHarness.h"

// What the menu tests share: the ids of their fixtures
// (testing/fixtures/PanesMenus.r), 'XMNU' images written by hand, the
// native items as the stand-in keeps them, and a harness whose window
// answers the fixtures' commands.
namespace menu_testing {

using Bytes = std::vector<uint8_t>;

// The menu fixtures.
constexpr int16_t kMenuCommands = 140;
constexpr int16_t kButtonMenu = 140;
constexpr int16_t kListMenu = 142;
constexpr int16_t kEveryKindMenu = 143;
constexpr int16_t kShortEntriesMenu = 144;
constexpr int16_t kTooShortMenu = 145;
constexpr int16_t kSidesMenu = 147;
constexpr int16_t kMarksMenu = 148;
constexpr int16_t kSelfMenu = 149;
constexpr int16_t kCycleMenu = 151;
constexpr int16_t kCycleBackMenu = 152;
constexpr int16_t kLongMenu = 153;
constexpr int16_t kSmallIcon = 150;  // 8 x 6
constexpr int16_t kTallIcon = 151;   // 20 x 24
constexpr int32_t kLongMenuItems = 70;
constexpr int32_t kCut = 41;
constexpr int32_t kCopy = 42;
constexpr int32_t kPaste = 43;
constexpr int32_t kBold = 44;
constexpr int32_t kMore = 45;
constexpr int32_t kDeeper = 46;
constexpr int32_t kColour = 47;
constexpr int32_t kPattern = 48;
constexpr int32_t kFont = 49;
constexpr int32_t kLineWidth = 50;
constexpr int32_t kMenuCommand = 51;
constexpr int32_t kSides = 52;
constexpr int32_t kLeft = 53;
constexpr int32_t kRight = 54;
constexpr int32_t kItalic = 55;
constexpr int32_t kShown = 301;
constexpr int32_t kNamed = 302;
constexpr int32_t kChoice = 400;
constexpr int32_t kFirstChoice = 401;
constexpr int32_t kSecondChoice = 402;

inline std::string Text(VString& text) {
  char buffer[512] = {};
  text.GetCString8(buffer, sizeof buffer, kWindowsCharset);
  return buffer;
}

inline std::string TitleOf(VMenu& menu) {
  VUniStr255 title;
  menu.GetTitle(title);
  return Text(title);
}

/// An item as "KIND text command argument", with " toggle" for toggles.
inline std::string Describe(VMenuItem* item) {
  std::string kind = "ITEM";
  if (item->IsSeparator()) {
    kind = "LINE";
  } else if (dynamic_cast<VCommandNameMenuItem*>(item)) {
    kind = "NAME";
  } else if (dynamic_cast<VColorSubMenuItem*>(item)) {
    kind = "HCOL";
  } else if (dynamic_cast<VPatternSubMenuItem*>(item)) {
    kind = "HPAT";
  } else if (auto* font = dynamic_cast<VFontSubMenuItem*>(item)) {
    kind = font->IsAllFonts() ? "FONT" : "FNTT";
  } else if (dynamic_cast<VHierSubMenuItem*>(item)) {
    kind = "HIER";
  } else if (dynamic_cast<VNamedMenuItem*>(item)) {
    kind = "TEXT";
  }
  VUniStr255 text;
  item->GetText(text);
  const int32_t command = item->GetCommand() ? item->GetCommand()->GetId() : 0;
  std::string out = kind + " " + Text(text) + " " + std::to_string(command) + " " +
                    std::to_string(item->GetArgument());
  if (item->IsToggle()) out += " toggle";
  return out;
}

inline std::vector<std::string> Describe(VMenu& menu) {
  std::vector<std::string> out;
  for (int32_t i = 1; i <= menu.ItemCount(); ++i) out.push_back(Describe(menu.ItemAt(i)));
  return out;
}

/// One native item as the stand-in keeps it.
struct Native {
  w32::UINT type = 0;
  w32::UINT state = 0;
  w32::UINT id = 0;
  w32::HMENU subMenu = 0;
  w32::HBITMAP checked;
  uintptr_t data = 0;
  std::string text;
};

inline Native NativeAt(w32::HMENU menu, int32_t position) {
  char buffer[128] = {};
  w32::MENUITEMINFOA info;
  info.fMask = w32::MIIM_TYPE | w32::MIIM_STATE | w32::MIIM_ID | w32::MIIM_SUBMENU |
               w32::MIIM_CHECKMARKS | w32::MIIM_DATA;
  info.dwTypeData = buffer;
  info.cch = sizeof buffer;
  Native native;
  if (!w32::GetMenuItemInfoA(menu, static_cast<w32::UINT>(position), 1, &info)) return native;
  native.type = info.fType;
  native.state = info.fState;
  native.id = info.wID;
  native.subMenu = info.hSubMenu;
  native.checked = info.hbmpChecked;
  native.data = info.dwItemData;
  native.text = buffer;
  return native;
}

/// Every entry of the command table is free.
inline bool TableIsFree() {
  for (int32_t id = 1; id <= gMenuCommandTable->Count(); ++id) {
    if (gMenuCommandTable->GetLong(id) != 0) return false;
  }
  return true;
}

struct ImageEntry {
  std::string text;
  int16_t icon;
  int32_t command;
  const char* kind;
  uint8_t flags;
  int16_t argument;
};

inline void PutBE(Bytes& out, uint32_t value, int32_t bytes) {
  for (int32_t i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

/// A 32-byte text field: the length byte as given, then the characters.
inline void PutText(Bytes& out, uint8_t length, const std::string& text) {
  Bytes field(32, 0);
  field[0] = length;
  for (size_t i = 0; i < text.size() && i + 1 < field.size(); ++i) field[i + 1] = text[i];
  out.insert(out.end(), field.begin(), field.end());
}

inline void PutText(Bytes& out, const std::string& text) {
  PutText(out, static_cast<uint8_t>(text.size()), text);
}

/// An 'XMNU' as stored: big-endian, the head and 48-byte entries.
inline Bytes MenuImage(const std::string& title, int32_t command, int16_t count,
                       const std::vector<ImageEntry>& entries) {
  Bytes out;
  PutText(out, title);
  PutBE(out, static_cast<uint32_t>(command), 4);
  PutBE(out, static_cast<uint16_t>(count), 2);
  for (const ImageEntry& entry : entries) {
    PutText(out, entry.text);
    PutBE(out, static_cast<uint16_t>(entry.icon), 2);
    PutBE(out, 0xBEEF, 2);  // reserved, never read
    PutBE(out, static_cast<uint32_t>(entry.command), 4);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(entry.kind[i]));
    out.push_back(entry.flags);
    out.push_back(0x55);  // not read
    PutBE(out, static_cast<uint16_t>(entry.argument), 2);
  }
  return out;
}

/// A memory device context on a 32-bit bitmap, filled with one colour, and
/// a port on it in a look.
class Canvas {
 public:
  Canvas(int32_t width, int32_t height, int32_t look, uint32_t fill = 0x00FF00FF)
      : width_(width),
        height_(height),
        dc_(w32::CreateCompatibleDC(w32::HDC())),
        bitmap_(w32::CreateCompatibleBitmap(w32::HDC(), width, height)) {
    previous_ = w32::SelectObject(dc_, bitmap_);
    port_ = std::make_unique<VGraphicsPort>(dc_);
    port_->SetLookIndex(look);
    Fill(fill);
  }
  ~Canvas() {
    port_.reset();
    w32::SelectObject(dc_, previous_);
    w32::DeleteObject(bitmap_);
    w32::DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  VGraphicsPort& Port() { return *port_; }
  w32::HDC Dc() const { return dc_; }
  void Fill(uint32_t color) {
    port_->SetPaintColorRGB(color);
    port_->PaintRect(0, 0, width_, height_);
  }
  uint32_t Pixel(int32_t x, int32_t y) const { return w32::GetPixel(dc_, x, y) & 0xFFFFFF; }
  /// The points of the rectangle that have the colour.
  std::vector<std::pair<int32_t, int32_t>> PointsOf(uint32_t color, int32_t left, int32_t top,
                                                   int32_t width, int32_t height) const {
    std::vector<std::pair<int32_t, int32_t>> points;
    for (int32_t y = top; y < top + height; ++y) {
      for (int32_t x = left; x < left + width; ++x) {
        if (Pixel(x, y) == color) points.emplace_back(x, y);
      }
    }
    return points;
  }
  /// Every pixel of the rectangle, row by row.
  std::vector<uint32_t> Pixels(int32_t left, int32_t top, int32_t width, int32_t height) const {
    std::vector<uint32_t> pixels;
    for (int32_t y = top; y < top + height; ++y) {
      for (int32_t x = left; x < left + width; ++x) pixels.push_back(Pixel(x, y));
    }
    return pixels;
  }

 private:
  int32_t width_;
  int32_t height_;
  w32::HDC dc_;
  w32::HBITMAP bitmap_;
  w32::HGDIOBJ previous_;
  std::unique_ptr<VGraphicsPort> port_;
};

/// The colour of a look's colour code as pixels show it.
inline uint32_t LookColor(int32_t look, int32_t code) { return GetLook(look)->GetColor(code) & 0xFFFFFF; }

/// The system kind a test runs on (a Windows version of no kind of its
/// own leaves it to the porting layer, which answers it); the stand-ins'
/// own version and the kind they give again afterwards.
class ScopedSystemKind {
 public:
  explicit ScopedSystemKind(int32_t kind) {
    w32::hooks::SetVerifyVersionInfoPresent(false);
    w32::hooks::SetWindowsVersion(w32::VER_PLATFORM_WIN32_NT, 5, 2);
    tbport::hooks::SetSystemVersion(kind);
    Decide();
  }
  ~ScopedSystemKind() {
    w32::hooks::ResetVersion();
    tbport::hooks::ResetSystem();
    Decide();
  }
  ScopedSystemKind(const ScopedSystemKind&) = delete;
  ScopedSystemKind& operator=(const ScopedSystemKind&) = delete;

 private:
  // Each environment decides the kind when it is made.
  static void Decide() { delete new VEnvironment(); }
};

/// A pane world whose window answers the menu fixtures' commands, with a
/// current port as the host always gives (popups measure on it); leaves no
/// native menu behind.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    menusBefore_ = w32::hooks::LiveMenuCount();
    h_.Window().LoadCommands(Fixtures(), kMenuCommands, kMenuCommands);
  }
  void TearDown() override {
    EXPECT_EQ(w32::hooks::LiveMenuCount(), menusBefore_) << "a native menu was left";
  }

  static VResourceFile* Fixtures() { return GetPlugInResourceFile(); }
  VCommand* Command(int32_t id) { return h_.Window().FindCommand(id); }
  std::unique_ptr<VResourceMenu> Menu(int16_t id, int32_t command = 0) {
    return std::make_unique<VResourceMenu>(&h_.Window(), nullptr, command, Fixtures(), id);
  }

  pane_testing::PaneHarness h_;
  CurrentPort currentPort_;
  size_t menusBefore_ = 0;
};

}  // namespace menu_testing
