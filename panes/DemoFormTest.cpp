#include "testing/panes/DemoForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/strings/VHandleString.h"
#include "panes/VCheckBox.h"
#include "panes/VCommand.h"
#include "panes/VEditField.h"
#include "panes/VKeyStroke.h"
#include "panes/VPushButton.h"
#include "panes/VScrollBarPane.h"
#include "panes/VTextField.h"
#include "platform/tbport/Events.h"
#include "services/VEnvironment.h"

namespace {

using pane_testing::DemoForm;
using pane_testing::PaneHarness;
using pane_testing::RunSession;
using pane_testing::ScopedSharedWorld;
using pane_testing::SessionStep;

std::string FieldText(VEditField& field) {
  VTextFieldPane* text = field.GetTextField();
  if (text == nullptr) return "<idle>";
  VUniHandleString value;
  text->GetText(value);
  char buffer[256] = {};
  value.GetCString8(buffer, sizeof buffer, kWindowsCharset);
  return buffer;
}

/// The form in a fresh harness; the shared text world goes after it.
class DemoFormTest : public ::testing::Test {
 protected:
  ScopedSharedWorld world_;
  PaneHarness h;
  DemoForm form{h};
};

// --- The edit field ---------------------------------------------------------------------

TEST_F(DemoFormTest, EditFieldRoundTrip) {
  bool refuse = false;
  h.Window().onMessage = [&](VStreamable*, int32_t code, intptr_t) {
    return !(code == DemoForm::kCount && refuse);
  };
  RunSession(h, {
      {"click the field", [&] { h.Click(*form.count, 30, 10); },
       [&] {
         EXPECT_EQ(form.Focus(), form.count);
         EXPECT_NE(form.count->GetTextField(), nullptr);
       }},
      {"type 12a3", [&] { h.Type("12a3"); },
       [&] { EXPECT_EQ(FieldText(*form.count), "123") << "the integer filter refuses the a"; }},
      {"tab commits", [&] { h.Key(kKeyCodeTab); },
       [&] {
         EXPECT_EQ(form.Count(DemoForm::kCount), 1);
         EXPECT_EQ(form.Text(DemoForm::kCount), "123");
         EXPECT_NE(form.Focus(), form.count);
         EXPECT_NE(form.Focus(), nullptr);
       }},
      {"idle field shows 123", [&] { h.Idle(1); },
       [&] { EXPECT_EQ(form.count->GetTextField(), nullptr); }},
      {"refusing handler", [&] {
         refuse = true;
         h.Click(*form.count, 30, 10);
         h.Type("45");
         h.Key(kKeyCodeTab);
       },
       [&] {
         EXPECT_EQ(form.Count(DemoForm::kCount), 2);
         EXPECT_EQ(form.Text(DemoForm::kCount), "123");
         EXPECT_EQ(FieldText(*form.count), "123") << "the text comes back";
         EXPECT_EQ(form.Focus(), form.count) << "the focus stays";
       }},
  });
}

}  // namespace
