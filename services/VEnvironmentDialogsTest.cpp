#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/quicktime/QuickTime.h"
#include "platform/tbport/QuickTimeSupport.h"
#include "platform/tbport/System.h"
#include "platform/win32/ColorDialog.h"
#include "platform/win32/Imm.h"
#include "platform/win32/Windows.h"
#include "services/QuickTimeServices.h"
#include "services/VEnvironment.h"

namespace {

// The colour dialog, the keyboard layout, QuickTime's presence and the
// alert, each on stand-ins a test resets.
class VEnvironmentDialogsTest : public ::testing::Test {
 protected:
  VEnvironmentDialogsTest() : environment_(new VEnvironment()) {}
  ~VEnvironmentDialogsTest() override {
    delete environment_;
    w32::hooks::ResetColorDialog();
    w32::hooks::ResetIme();
    tbport::hooks::ResetSystem();
  }

  VEnvironment* environment_;
};

TEST_F(VEnvironmentDialogsTest, AColourCountsOnlyWhenConfirmedAndDifferent) {
  const uint32_t kRed = w32::RGB(255, 0, 0);
  const uint32_t kTeal = w32::RGB(0, 128, 128);
  const uint32_t kEdited = w32::RGB(1, 2, 3);
  // The scripted answers are used up in order, one for each ChooseColor call. This first one
  // confirms the starting colour but also edits custom colour 15.
  w32::hooks::ScriptColorConfirm(kRed, {{15, kEdited}});
  w32::hooks::ScriptColorConfirm(kTeal);
  w32::hooks::ScriptColorCancel();

  uint32_t color = kRed;
  EXPECT_FALSE(environment_->ChooseColor(color)) << "the same colour confirmed";
  EXPECT_EQ(color, kRed);
  EXPECT_TRUE(environment_->ChooseColor(color)) << "another colour";
  EXPECT_EQ(color, kTeal);
  EXPECT_FALSE(environment_->ChooseColor(color)) << "cancelled";
  EXPECT_EQ(color, kTeal);
  EXPECT_FALSE(environment_->ChooseColor(color)) << "an empty script cancels";

  const std::vector<w32::hooks::ColorDialogCall> calls = w32::hooks::ColorDialogCalls();
  ASSERT_EQ(calls.size(), 4u);
  for (const w32::hooks::ColorDialogCall& call : calls) {
    EXPECT_EQ(call.structSize, 36u);
    EXPECT_EQ(call.flags, w32::CC_RGBINIT);
  }
  EXPECT_EQ(calls[0].initial, kRed);
  EXPECT_EQ(calls[0].customColors[0], w32::RGB(0, 0, 0));
  // The record holds the colours as the dialog received them, before the edit made in that same
  // call; slot 15 is still the initial grey.
  EXPECT_EQ(calls[0].customColors[15], w32::RGB(204, 204, 204));
  // The first call returned false because its colour was unchanged, yet its edit of slot 15 was
  // kept.
  EXPECT_EQ(calls[1].customColors[15], kEdited) << "the edit of the first call is offered again";
  EXPECT_EQ(calls[2].initial, kTeal);
  EXPECT_EQ(environment_->GetCustomColors()[15], kEdited);
}

TEST_F(VEnvironmentDialogsTest, TheColourDialogBelongsToTheActiveWindow) {
  const w32::HWND window = w32::CreateWindowExA(0, "Main", "Norvo", w32::WS_OVERLAPPEDWINDOW, 0,
                                                0, 100, 100, 0, 0, 0, nullptr);
  // The dialog's owner is taken from the active window, so the window has to be activated before
  // the call.
  w32::SetForegroundWindow(window);
  uint32_t color = 0;
  environment_->ChooseColor(color);
  const std::vector<w32::hooks::ColorDialogCall> calls = w32::hooks::ColorDialogCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].owner, window);
  w32::DestroyWindow(window);
}

// The calls as "name detail" lines.
std::vector<std::string> ImeLog() {
  std::vector<std::string> log;
  for (const w32::hooks::ImeCall& call : w32::hooks::ImeCalls()) {
    std::string line = call.name;
    if (call.name == "LoadKeyboardLayoutA")
      line += " " + call.layoutName + " " + std::to_string(call.layoutFlags);
    if (call.name == "ImmSetConversionStatus")
      line += " " + std::to_string(call.conversion) + " " + std::to_string(call.sentence);
    log.push_back(line);
  }
  return log;
}

TEST_F(VEnvironmentDialogsTest, AKeyboardLayoutIsLoadedAndTheInputSetToNativeFullShape) {
  const w32::HWND window = w32::CreateWindowExA(0, "Main", "Norvo", w32::WS_OVERLAPPEDWINDOW, 0,
                                                0, 100, 100, 0, 0, 0, nullptr);
  w32::SetForegroundWindow(window);
  // Made later, it is the top window but not the foreground one.
  const w32::HWND other = w32::CreateWindowExA(0, "Other", "", w32::WS_OVERLAPPEDWINDOW, 0, 0,
                                               50, 50, 0, 0, 0, nullptr);
  // The window test in the loop means something only if the foreground window differs from the one
  // made last.
  ASSERT_EQ(w32::GetForegroundWindow(), window);
  struct Case {
    const char* what;
    int32_t layout;
    bool context;
    bool failLoad;
    // The exact calls expected, in order. An empty log shows that the function left before
    // reaching the system; a log of one line shows that it stopped after the load. The flags 1, 2
    // and 16 add up to 19, and the modes 1 and 8 to 9.
    std::vector<std::string> log;
  };
  // KLF_ACTIVATE | KLF_SUBSTITUTE_OK | KLF_REPLACELANG; NATIVE | FULLSHAPE.
  const Case kCases[] = {
      {"no layout", 0, true, false, {}},
      {"keep the layout", -2, true, false, {}},
      {"Japanese", 0x00000411, true, false,
       {"LoadKeyboardLayoutA 00000411 19", "ImmGetContext", "ImmSetConversionStatus 9 0",
        "ImmReleaseContext"}},
      {"upper-case digits", 0x0000E0A1, true, false,
       {"LoadKeyboardLayoutA 0000E0A1 19", "ImmGetContext", "ImmSetConversionStatus 9 0",
        "ImmReleaseContext"}},
      {"a negative id", -1, false, false, {"LoadKeyboardLayoutA FFFFFFFF 19"}},
      {"without an input context", 0x00000411, false, false, {"LoadKeyboardLayoutA 00000411 19"}},
      {"a layout that fails to load", 0x00000411, true, true, {"LoadKeyboardLayoutA 00000411 19"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The reset comes before the two settings, so that each case starts with an empty log and its
    // own conditions.
    w32::hooks::ResetIme();
    w32::hooks::SetFakeImeContext(c.context);
    w32::hooks::FailKeyboardLayouts(c.failLoad);
    environment_->SelectKeyboardLayout(c.layout);
    EXPECT_EQ(ImeLog(), c.log);
    // A context that was obtained but not released would leave this count above 0.
    EXPECT_EQ(w32::hooks::OpenImeContextCount(), 0);
    for (const w32::hooks::ImeCall& call : w32::hooks::ImeCalls()) {
      if (call.name == "ImmGetContext" || call.name == "ImmReleaseContext") {
        EXPECT_EQ(call.window, window) << call.name << ": the foreground window's context";
      }
    }
  }
  w32::DestroyWindow(other);
  w32::DestroyWindow(window);
}

TEST_F(VEnvironmentDialogsTest, QuickTimeIsAskedForOnEveryCall) {
  EXPECT_FALSE(environment_->HasQuickTime());
  qt::hooks::InstallStandIn({0x06008000, 0, 0});
  QuickTimeInit();
  EXPECT_TRUE(environment_->HasQuickTime()) << "started after the environment";
  QuickTimeTeardown();
  EXPECT_FALSE(environment_->HasQuickTime());
  qt::hooks::RemoveStandIn();
  tbport::hooks::ResetQuickTimeSupport();
}

TEST_F(VEnvironmentDialogsTest, TheBeepIsOneAlertOfNoDuration) {
  environment_->Beep();
  EXPECT_EQ(tbport::hooks::Beeps(), std::vector<int16_t>{0});
}

}  // namespace
