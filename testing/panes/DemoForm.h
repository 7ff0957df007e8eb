#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/collections/PointerList.h"
#include "panes/VCellGridList.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/TextPaneFixture.h"

class VCheckBox;
class VChoiceButton;
class VCommand;
class VDropDownList;
class VEditField;
class VMenuButton;
class VPushButton;
class VRadioButton;
class VStaticText;

namespace pane_testing {

/// The demo form's cell grid: each cell painted whole, one colour for the
/// selected cells and another for the rest, so pictures show the choice.
class DemoGrid : public VCellGridList {
 public:
  static constexpr uint32_t kCellInk = 0x00D0E0C0;
  static constexpr uint32_t kSelectedInk = 0x00A04020;

  using VCellGridList::VCellGridList;
  void DrawCell(VGraphicsPort* port, void* element, bool selected, bool redrawOnly) override;
};

/// A realistic form in the harness window, built from the demo fixtures
/// (ids 270 to 299): an integer edit field, an editable drop-down list
/// over a string list, a radio group of three, a
/// tri-state box, an auto-repeating push button, a menu button, a colour
/// choice button, a static text with columns, a text pane with a phone
/// mask in a scroller and a cell grid. The window owns the panes; the form
/// only points at them. Declare a ScopedSharedWorld before the harness.
class DemoForm {
 public:
  // The fixtures' commands.
  static constexpr int32_t kCount = 50;
  static constexpr int32_t kSizeGroup = 51;
  static constexpr int32_t kSmall = 52;
  static constexpr int32_t kMedium = 53;
  static constexpr int32_t kLarge = 54;
  static constexpr int32_t kBold = 55;
  static constexpr int32_t kRepeat = 56;
  static constexpr int32_t kInsert = 57;
  static constexpr int32_t kFill = 60;
  static constexpr int32_t kCaption = 61;
  static constexpr int32_t kSave = 62;
  static constexpr int32_t kFruit = 63;
  // The grid's messages.
  static constexpr int32_t kGridSelect = 70;
  static constexpr int32_t kGridActivate = 71;
  static constexpr int32_t kGridCells = 12;

  explicit DemoForm(PaneHarness& harness);
  DemoForm(const DemoForm&) = delete;
  DemoForm& operator=(const DemoForm&) = delete;

  VCommand* Command(int32_t number);
  int32_t Value(int32_t number);
  /// The command's value as text; empty without a value.
  std::string Text(int32_t number);
  /// The positive messages that reached the window, in order.
  std::vector<int32_t> Sent() const;
  /// How many messages of the code reached the window.
  int32_t Count(int32_t code) const;
  VPane* Focus() const;
  /// The scrolled pane's text.
  std::string PaneText() const;
  /// Takes the mask off the scrolled pane and empties it, for free text.
  void DropMask();

  PaneHarness& h;
  VEditField* count = nullptr;
  VDropDownList* fruit = nullptr;
  VRadioButton* small = nullptr;
  VRadioButton* medium = nullptr;
  VRadioButton* large = nullptr;
  VCheckBox* bold = nullptr;
  VPushButton* repeat = nullptr;
  VMenuButton* insert = nullptr;
  VChoiceButton* fill = nullptr;
  VStaticText* caption = nullptr;
  /// Made after the controls, so the tab order follows the form.
  std::optional<TextScrollerFixture<>> text;
  DemoGrid* grid = nullptr;

 private:
  std::vector<int32_t> cells_;
  PointerList items_;
};

/// One step of a session: what the user does, then what must hold.
struct SessionStep {
  std::string name;
  std::function<void()> act;
  std::function<void()> check;
};

/// Runs the steps in order through the window's routing. After each step
/// the window is updated, the check runs, and a picture of the window is
/// written as <Suite>.<Test>.<nn>-<name> (always on failure, otherwise when
/// SHEETPACK_WRITE_IMAGES asks). Stops at the first step that fails.
void RunSession(PaneHarness& h, const std::vector<SessionStep>& steps);

}  // namespace pane_testing
