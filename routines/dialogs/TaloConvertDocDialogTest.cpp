/*
 * Runs the conversion warning against a scripted host and checks what the form showed, what
 * RunModal answered and what the box led to.
 */
#include "routines/dialogs/TaloConvertDocDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/HostSession.h"
#include "testing/host/ConversionWarningForm.h"
#include "testing/host/StandInHost.h"

namespace {

using standin::FormRunModel;

class TaloConvertDocDialogTest : public ::testing::Test {
 protected:
  TaloConvertDocDialogTest() { host_.Forms().DefineConvertDocForm(); }

  // Declared before session_, which is built from it and so must be destroyed first.
  standin::StandInHost host_;
  HostSession session_{host_};
};

TEST_F(TaloConvertDocDialogTest, TheWarningShowsWithItsBoxTickedAndTheAnswerReadsTheBox) {
  struct Case {
    const char* name;
    bool accept;
    int32_t box;
    bool doNotWarnAgain;
  };
  // The cancelled case still expects false, because the box is read only on acceptance.
  const Case kCases[] = {
      {"accepted, box left ticked", true, 1, false},
      {"accepted, box cleared", true, 0, true},
      {"cancelled, box cleared", false, 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    conversion_warning::Shown shown;
    // The first step notes the form before the second changes the box, so shown.box is 1 even
    // where the case sets 0.
    host_.FormRuns().Script(
        TaloConvertDocDialog::kForm,
        {conversion_warning::Note(host_, shown), FormRunModel::SetValue("chkDisplayNextTime", c.box),
         c.accept ? FormRunModel::Accept("bOK") : FormRunModel::Cancel("bCancel")});
    TaloConvertDocDialog dialog;
    EXPECT_EQ(dialog.RunModal(0), c.accept);
    EXPECT_EQ(shown.form, "TaloConvertDoc");
    EXPECT_EQ(shown.warning, conversion_warning::kText);
    EXPECT_EQ(shown.box, 1);
    EXPECT_EQ(dialog.DoNotWarnAgain(), c.doNotWarnAgain);
    EXPECT_TRUE(host_.FormRuns().Instances().empty()) << "the form is closed";
  }
}

}  // namespace
