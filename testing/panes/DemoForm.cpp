/*
 * Builds a form of controls in the harness window and runs scripted sessions against that window.
 * Construction loads the commands, gives two of them starting values, makes the controls, the
 * masked text pane and the grid, and last empties the message log. What a test reads back comes
 * from the window's commands, message log and focus group, or from the text pane itself; the form
 * keeps no copy. The session runner needs only the harness: each step acts, updates the window,
 * checks and writes a picture, in that order.
 */
#include "testing/panes/DemoForm.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VValue.h"
#include "graphics/port/VGraphicsPort.h"
#include "panes/VCheckBox.h"
#include "panes/VChoiceButton.h"
#include "panes/VCommand.h"
#include "panes/VCommandTarget.h"
#include "panes/VDropDownList.h"
#include "panes/VEditField.h"
#include "panes/VEntryMaskFilter.h"
#include "panes/VKeyStroke.h"
#include "panes/VMenuButton.h"
#include "panes/VPushButton.h"
#include "panes/VStaticText.h"

namespace pane_testing {

namespace {

// The fixtures (PanesDemo.r).
constexpr int16_t kDemoCommands = 270;
constexpr int16_t kDemoKeyBindings = 270;
constexpr int16_t kCountTemplate = 270;
constexpr int16_t kSmallTemplate = 270;
constexpr int16_t kMediumTemplate = 271;
constexpr int16_t kLargeTemplate = 272;
constexpr int16_t kBoldTemplate = 273;
constexpr int16_t kRepeatTemplate = 270;
constexpr int16_t kInsertTemplate = 270;
constexpr int16_t kFillTemplate = 270;
constexpr int16_t kCaptionTemplate = 270;
constexpr int16_t kFruitTemplate = 270;

constexpr char kPhoneMask[] = "(###) ###-####";
constexpr char kCaptionText[] = "Name\tSize\tColour";

// Where the scrolled text pane and the grid sit.
constexpr ScrollerPlace kTextPlace{300, 20, 300, 150, 300, 150, true, false, 16};
constexpr int32_t kInsertX = 100;
constexpr int32_t kInsertY = 170;
constexpr int32_t kGridX = 300;
constexpr int32_t kGridY = 200;
constexpr int32_t kGridWidth = 200;
constexpr int32_t kGridHeight = 60;
constexpr int16_t kCellWidth = 40;
constexpr int16_t kCellHeight = 20;

constexpr int32_t kTextBufferSize = 512;

std::string Bytes(VString& text) {
  char buffer[kTextBufferSize] = {};
  text.GetCString8(buffer, sizeof buffer, kWindowsCharset);
  return buffer;
}

}  // namespace

// Painting starts at 0, 0, so the port's origin must already be at the cell's corner. A cell of 40
// by 20 is painted up to 39 and 19.
void DemoGrid::DrawCell(VGraphicsPort* port, void*, bool selected, bool) {
  int16_t width = 0;
  int16_t height = 0;
  GetCellSize(&width, &height);
  port->SetPaintColorRGB(selected ? kSelectedInk : kCellInk);
  // A gap of one pixel keeps the cells apart in pictures.
  port->PaintRect(0, 0, width - 1, height - 1);
}

DemoForm::DemoForm(PaneHarness& harness)
    : h(harness) {
  TestWindowPane& window = h.Window();
  VResourceFile* file = GetPlugInResourceFile();
  // The commands must be loaded before the two values below are set, because the result of Command
  // is used there without a null check.
  window.LoadCommands(file, kDemoCommands, kDemoKeyBindings);
  VUniStr255 captionText;
  captionText.SetFromWinCString(kCaptionText);
  Command(kCaption)->SetTextValue(nullptr, captionText, kRedrawNone);
  // The form opens with the first size chosen.
  Command(kSizeGroup)->SetLongValue(nullptr, kSmall, kRedrawNone);

  VGraphicsPort* port = window.GetPort();
  count = new VEditField(&window, port, file, kCountTemplate, 0);
  fruit = new VDropDownList(&window, port, file, kFruitTemplate, 0);
  small = new VRadioButton(&window, port, file, kSmallTemplate, 0);
  medium = new VRadioButton(&window, port, file, kMediumTemplate, 0);
  large = new VRadioButton(&window, port, file, kLargeTemplate, 0);
  bold = new VThemedCheckBox(&window, port, file, kBoldTemplate, 0);
  repeat = new VPushButton(&window, port, file, kRepeatTemplate, 0);
  insert = new VMenuButton(&window, port, file, kInsertTemplate, 0);
  // A menu button's template leaves its place to the form.
  insert->MoveTo(kInsertX, kInsertY, kRedrawNone);
  fill = new VColorChoiceButton(&window, port, file, kFillTemplate, 0);
  caption = new VStaticText(&window, port, file, kCaptionTemplate, 0);
  window.Flush();

  text.emplace(window, kTextPlace);
  VMacHandleString mask;
  mask.SetFromMacCString(kPhoneMask);
  text->content->SetKeyFilter(new VEntryMaskFilter(mask));
  VMacHandleString empty;
  empty.SetFromMacCString("");
  text->content->SetValue(empty, true);

  // All the numbers, 1 to 12, are stored before the first address is taken. Growing the vector can
  // move its elements, so appending addresses in the same loop could leave the list with dangling
  // pointers. For the same reason cells_ must not grow later.
  for (int32_t i = 0; i < kGridCells; ++i) cells_.push_back(i + 1);
  for (int32_t& cell : cells_) items_.Append(&cell);
  // At 200 by 60, the grid has room for 5 cells of 40 across and 3 of 20 down.
  grid = new DemoGrid(&window, kCellWidth, kCellHeight, &items_, kGridSelect, kGridActivate);
  grid->MoveTo(kGridX, kGridY, kRedrawNone);
  grid->SetSize(kGridWidth, kGridHeight, kRedrawNone);
  // Whatever building the form sent is dropped here, so Sent and Count begin with the test's own
  // actions.
  window.messages.clear();
}

VCommand* DemoForm::Command(int32_t number) { return h.Window().FindCommand(number); }

// A missing command also gives 0, so a result of 0 does not prove that the command exists.
int32_t DemoForm::Value(int32_t number) {
  VCommand* command = Command(number);
  return command != nullptr ? command->GetLongValue() : 0;
}

std::string DemoForm::Text(int32_t number) {
  VCommand* command = Command(number);
  if (command == nullptr || command->GetValue() == nullptr) return "";
  VUniHandleString text;
  command->GetValue()->GetText(text, nullptr);
  return Bytes(text);
}

std::vector<int32_t> DemoForm::Sent() const {
  std::vector<int32_t> codes;
  for (const LoggedMessage& message : h.Window().messages) {
    // Codes of 0 and below are left out: logged codes 70, -5, 71 would give 70, 71.
    if (message.code > 0) codes.push_back(message.code);
  }
  return codes;
}

int32_t DemoForm::Count(int32_t code) const {
  return static_cast<int32_t>(h.MessagesOf(code).size());
}

VPane* DemoForm::Focus() const { return h.Window().FocusGroup()->GetCurrentPane(); }

std::string DemoForm::PaneText() const { return PaneHarness::TextOf(*text->content); }

// The filter goes first, so the mask is no longer set when the text is replaced by zero bytes.
void DemoForm::DropMask() {
  text->content->SetKeyFilter(nullptr);
  text->content->SetTextBytes(nullptr, 0, true);
}

// Must be called from inside a running test, since GoogleTest has no current test info elsewhere
// and the pointer is used unchecked.
void RunSession(PaneHarness& h, const std::vector<SessionStep>& steps) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string prefix = std::string(test->test_suite_name()) + "." + test->name() + ".";
  int32_t number = 0;
  for (const SessionStep& step : steps) {
    ++number;
    SCOPED_TRACE("step " + std::to_string(number) + ": " + step.name);
    // Either function may be left empty: a step without an action just updates and checks, and one
    // without a check only yields its picture.
    if (step.act) step.act();
    h.Update();
    if (step.check) step.check();
    char index[16] = {};
    std::snprintf(index, sizeof index, "%02d-", static_cast<int>(number));
    h.WriteImage(prefix + index + step.name, ::testing::Test::HasFailure());
    // HasFailure covers the whole test, not just this step. A failure recorded before the session
    // therefore ends it after step 1, whose picture, numbered "01-", is still written.
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace pane_testing
