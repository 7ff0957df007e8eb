// Contact sheets: every control of the template families in each state, in
// a grid, one picture per look, written when SHEETPACK_WRITE_IMAGES names a
// folder. People look at them when a look or a control changes; the test
// holds only a few probes at places the controls fix exactly.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/strings/VUniStr.h"
#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsModuleHooks.h"
#include "graphics/port/VOffscreenPort.h"
#include "panes/ButtonTestSupportPrivate.h"
#include "panes/ChoiceTestSupportPrivate.h"
#include "panes/CommandTestSupportPrivate.h"
#include "panes/VBarGrip.h"
#include "panes/VCheckBox.h"
#include "panes/VChoiceButton.h"
#include "panes/VIconControl.h"
#include "panes/VKeyLockIndicator.h"
#include "panes/VMenuButton.h"
#include "panes/VProgressIndicator.h"
#include "panes/VPushButton.h"
#include "panes/VStaticText.h"
#include "platform/core/Timeline.h"

namespace contact_sheet_test {

namespace {

using choice_testing::ChoiceHarness;
using command_testing::CommandHost;

enum Column : int32_t {
  kEnabled = 0,
  kDisabled = 1,
  kPressed = 2,
  kMixed = 3,
  kFocused = 4,
  kPlain = 5,
  kColumnCount = 6,
};

constexpr int32_t kCellWidth = 105;
constexpr int32_t kCellHeight = 34;
constexpr int32_t kMargin = 5;
constexpr int32_t kInset = 4;
constexpr int32_t kProgressCellWidth = 2 * kCellWidth;
constexpr int32_t kProgressMaximum = 100;
constexpr uint32_t kPureRed = 0x0000FF;
constexpr uint32_t kDiamondGreen = 0x00A000;
constexpr int32_t kDiamondHeight = 10;

/// One row of the sheet: how a control is made in a cell, the command it
/// is bound to and the values each column shows.
struct Row {
  const char* name;
  std::function<VControl*(VContainerPane* cell, VGraphicsPort* port, int32_t column)> make;
  int32_t command;
  int32_t value;
  int32_t pressedValue;
  int32_t mixedValue;
};

std::vector<Row> Rows() {
  using namespace choice_testing;
  VResourceFile* file = ChoiceHarness::File();
  return {
      {"check box",
       [=](VContainerPane* cell, VGraphicsPort* port, int32_t) {
         return new VThemedCheckBox(cell, port, file, button_testing::kCheckTitled, choice_testing::kCheck);
       },
       choice_testing::kCheck, kStateOn, kStatePushedOn, kStateMixed},
      {"radio button",
       [=](VContainerPane* cell, VGraphicsPort* port, int32_t) {
         return new VRadioButton(cell, port, file, button_testing::kCheckTitled, choice_testing::kCheck);
       },
       choice_testing::kCheck, kStateOn, kStatePushedOn, kStateMixed},
      {"push button",
       [=](VContainerPane* cell, VGraphicsPort* port, int32_t) {
         return new VPushButton(cell, port, file, button_testing::kButtonTitle, choice_testing::kPush);
       },
       kPush, kStateOff, kStatePushed, kStateMixed},
      {"push button with icons",
       [=](VContainerPane* cell, VGraphicsPort* port, int32_t) {
         return new VPushButton(cell, port, file, button_testing::kButtonIconList, choice_testing::kPush);
       },
       kPush, kStateOn, kStatePushedOn, kStateMixed},
      {"menu button",
       [=](VContainerPane* cell, VGraphicsPort* port, int32_t) {
         return new VMenuButton(cell, port, file, button_testing::kMenuButtonFile, choice_testing::kMenu);
       },
       choice_testing::kMenu, kStateOff, kStatePushed, kStateMixed},
      {"static text",
       [=](VContainerPane* cell, VGraphicsPort* port, int32_t) {
         auto* text = new VStaticText(cell, port, file, kTextTemplate, kCaption);
         text->SetTabWidth(30);
         text->SetSize(kCellWidth - 2 * kInset, 20, kRedrawNone);
         return text;
       },
       kCaption, 0, 0, 0},
      // Num lock is on: the disabled column shows the caps-lock one, off.
      {"key-lock indicator",
       [=](VContainerPane* cell, VGraphicsPort* port, int32_t column) {
         const int16_t id = column == kDisabled ? kCapsLockReferenceTemplate : kNumLockTemplate;
         return new VKeyLockIndicator(cell, port, file, id, 0);
       },
       kSpare, 0, 0, 0},
      {"icon control",
       [=](VContainerPane* cell, VGraphicsPort* port, int32_t) {
         return new VIconControl(cell, port, file, kIconTemplate, kShape);
       },
       kShape, 5, 9, kStateMixed},
      {"colour choice",
       [=](VContainerPane* cell, VGraphicsPort* port, int32_t) {
         return new VColorChoiceButton(cell, port, file, kColorTemplate, kFillColor);
       },
       kFillColor, static_cast<int32_t>(kPureRed), static_cast<int32_t>(kPureRed), 0x01000000},
      {"pattern choice",
       [=](VContainerPane* cell, VGraphicsPort* port, int32_t) {
         return new VPatternChoiceButton(cell, port, file, kPatternIconTemplate, kFillPattern);
       },
       kFillPattern, 3, 3, 1},
      {"line choice",
       [=](VContainerPane* cell, VGraphicsPort* port, int32_t) {
         return new VListChoiceButton(cell, port, file, kLineTemplate, kLineWidth);
       },
       kLineWidth, 3, 3, 0},
      {"bar grip",
       [](VContainerPane* cell, VGraphicsPort*, int32_t) {
         auto* grip = new VBarGrip(cell);
         grip->SetSize(8, 24, kRedrawNone);
         return grip;
       },
       0, 0, 0, 0},
  };
}

/// Puts another look into the table entry the window's port draws with,
/// for its own life.
class ScopedLookInPlace {
 public:
  /// `index` is the entry the window's appearance draws with.
  ScopedLookInPlace(pane_testing::TestWindowPane& window, int32_t index, VLook* look)
      : window_(window), index_(index) {
    previous_ = graphics_hooks::SwapLook(index_, look);
    Refresh();
  }
  ~ScopedLookInPlace() {
    graphics_hooks::SwapLook(index_, previous_);
    Refresh();
  }
  ScopedLookInPlace(const ScopedLookInPlace&) = delete;
  ScopedLookInPlace& operator=(const ScopedLookInPlace&) = delete;

 private:
  void Refresh() {
    // The port fetches the entry again when its index moves away and back.
    const int32_t other = index_ == kAppearanceCop ? kAppearanceWindowsSecond : kAppearanceCop;
    window_.Port().SetLookIndex(other);
    window_.Port().SetLookIndex(index_);
  }

  pane_testing::TestWindowPane& window_;
  int32_t index_;
  VLook* previous_ = nullptr;
};

/// A cell of the grid with the choice fixtures' commands of its own, so
/// every cell holds its own values and enabled states.
CommandHost* MakeCell(ChoiceHarness& h, int32_t left, int32_t top, int32_t width) {
  auto* cell = new CommandHost(&h.Window());
  cell->MoveTo(left, top, kRedrawNone);
  cell->SetSize(width, kCellHeight, kRedrawNone);
  cell->commands.Load(ChoiceHarness::File(), choice_testing::kCommands);
  return cell;
}

struct Sheet {
  // Window positions of the probed controls.
  int32_t colorLeft = 0, colorTop = 0, colorWidth = 0, colorHeight = 0;
  int32_t iconLeft = 0, iconTop = 0, iconHeight = 0;
  int32_t barLeft = 0, barTop = 0, barHeight = 0;
};

Sheet DrawSheet(ChoiceHarness& h) {
  Sheet sheet;
  h.input.Key(standin::Timeline::kNumLock, true);
  h.input.Advance();
  VUniStr255 columns;
  columns.SetFromWinCString("a\tb\tc");
  std::vector<VControl*> focused;
  const std::vector<Row> rows = Rows();
  for (size_t r = 0; r < rows.size(); ++r) {
    const Row& row = rows[r];
    for (int32_t c = 0; c < kColumnCount; ++c) {
      const int32_t left = kMargin + c * kCellWidth;
      const int32_t top = kMargin + static_cast<int32_t>(r) * kCellHeight;
      CommandHost* cell = MakeCell(h, left, top, kCellWidth);
      VCommand* command = cell->commands.Get(row.command);
      int32_t value = row.value;
      if (c == kPressed) value = row.pressedValue;
      if (c == kMixed) value = row.mixedValue;
      if (command != nullptr) {
        command->SetLongValue(nullptr, value, kRedrawNone);
        if (row.command == choice_testing::kCaption) {
          command->SetTextValue(nullptr, columns, kRedrawNone);
        }
        command->SetEnabled(c != kDisabled, kRedrawNone);
      }
      VGraphicsPort* port = h.Window().GetPort();
      VControl* control = row.make(cell, port, c);
      if (port != nullptr) h.Window().Flush();
      control->MoveTo(kInset, kInset, kRedrawNone);
      if (c == kPlain) control->SetDrawingStyle(kDrawingPlain);
      if (c == kFocused) focused.push_back(control);
      int32_t width = 0;
      int32_t height = 0;
      control->GetSize(&width, &height);
      if (row.command == choice_testing::kFillColor && c == kEnabled) {
        sheet.colorLeft = left + kInset;
        sheet.colorTop = top + kInset;
        sheet.colorWidth = width;
        sheet.colorHeight = height;
      }
      if (row.command == choice_testing::kShape && c == kEnabled) {
        sheet.iconLeft = left + kInset;
        sheet.iconTop = top + kInset;
        sheet.iconHeight = height;
      }
    }
  }
  // The progress indicator: on its way, complete, and plain.
  const int32_t progressTop = kMargin + static_cast<int32_t>(rows.size()) * kCellHeight;
  for (int32_t k = 0; k < 3; ++k) {
    CommandHost* cell = MakeCell(h, kMargin + k * kProgressCellWidth, progressTop,
                                 kProgressCellWidth);
    VGraphicsPort* port = h.Window().GetPort();
    auto* progress = new VProgressIndicator(cell, port, ChoiceHarness::File(),
                                            choice_testing::kProgressLabels, 1, kProgressMaximum);
    if (port != nullptr) h.Window().Flush();
    int32_t width = 0;
    int32_t height = 0;
    progress->GetSize(&width, &height);
    progress->MoveTo(kInset, kInset, kRedrawNone);
    progress->SetSize(width, 20, kRedrawNone);
    progress->Advance(kProgressMaximum * 3 / 5);
    if (k > 0) progress->SetComplete();
    if (k == 2) progress->SetDrawingStyle(kDrawingPlain);
    if (k == 1) {
      sheet.barLeft = kMargin + k * kProgressCellWidth + kInset;
      sheet.barTop = progressTop + kInset;
      sheet.barHeight = 20;
    }
  }
  h.Window().Invalidate(kRedrawLater);
  h.Update();
  // Each control of the focused column draws while it holds the focus.
  for (VControl* control : focused) {
    if (!control->CanTakeFocus()) continue;
    control->RequestFocus();
    control->Invalidate(kRedrawNow);
  }
  return sheet;
}

TEST(ContactSheetTest, EveryControlInEveryStateForEachLook) {
  struct Case {
    const char* look;
    int16_t appearance;
    bool macLook;
  };
  const Case kCases[] = {
      {"Mac", kAppearanceCop, true},
      {"Windows", kAppearanceWindowsSecond, false},
      {"Cop", kAppearanceCop, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.look);
    ChoiceHarness h(c.appearance);
    std::unique_ptr<ScopedLookInPlace> mac;
    if (c.macLook) mac = std::make_unique<ScopedLookInPlace>(h.Window(), kAppearanceCop, GetLook(kAppearanceMac));
    const Sheet sheet = DrawSheet(h);
    h.WriteImage(std::string("ContactSheet.") + c.look, false);

    // The colour swatch of the enabled column: pure red in its box.
    EXPECT_EQ(h.Pixel(sheet.colorLeft + sheet.colorWidth / 2, sheet.colorTop + sheet.colorHeight / 2),
              kPureRed);
    // The icon control's diamond: at the left (there is a title), upright
    // in the middle.
    EXPECT_EQ(h.Pixel(sheet.iconLeft + 6,
                      sheet.iconTop + (sheet.iconHeight - kDiamondHeight) / 2 + 5),
              kDiamondGreen);
    // The complete bar: 158 pixels from x = 1, and the track's inside after.
    const int32_t row = sheet.barTop + sheet.barHeight / 2;
    const uint32_t bar = h.Pixel(sheet.barLeft + 1 + 80, row);
    EXPECT_EQ(h.Pixel(sheet.barLeft + 1, row), bar);
    EXPECT_EQ(h.Pixel(sheet.barLeft + 1 + VProgressIndicator::kTrackLength - 1, row), bar);
    EXPECT_NE(h.Pixel(sheet.barLeft + 1 + VProgressIndicator::kTrackLength, row), bar);
  }
}

}  // namespace

}  // namespace contact_sheet_test
