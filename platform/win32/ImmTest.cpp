/*
 * Checks the recording input method from a caller's side. A fixture window goes through the usual
 * take, use and release sequence with the fake context off and on, and the recorded list is
 * compared with what was sent. A separate test pins the memory layout of the logical font.
 */
#include "platform/win32/Imm.h"

#include <gtest/gtest.h>

#include <cstring>

namespace w32 {
namespace {

class ImmTest : public ::testing::Test {
 protected:
  ImmTest()
      : window_(CreateWindowExA(0, "Test", "", WS_POPUP, 0, 0, 50, 50, 0, 0, 0, nullptr)) {}
  // The recorded state outlives each fixture, so the reset here keeps the fake context and the
  // calls of one test out of the next.
  ~ImmTest() override {
    DestroyWindow(window_);
    hooks::ResetIme();
  }

  /// What a caller does with a context: point, font, completion, release.
  void UseContext() {
    const HIMC context = ImmGetContext(window_);
    // With the fake context off the sequence ends here, so no release is owed.
    if (!context) return;
    if (ImmGetOpenStatus(context)) {
      COMPOSITIONFORM form;
      form.dwStyle = CFS_POINT;
      form.ptCurrentPos = {14, 27};
      ImmSetCompositionWindow(context, &form);
      LOGFONTA font{};
      font.lfHeight = -16;
      font.lfWeight = 700;
      std::strcpy(font.lfFaceName, "Geneva");
      ImmSetCompositionFontA(context, &font);
      ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
    }
    ImmReleaseContext(window_, context);
  }

  HWND window_;
};

TEST_F(ImmTest, WithoutTheFakeContextThereIsNoContextAndNothingIsRecorded) {
  EXPECT_EQ(ImmGetContext(window_), 0u);
  UseContext();
  EXPECT_TRUE(hooks::ImeCalls().empty());
  EXPECT_EQ(hooks::OpenImeContextCount(), 0);
}

TEST_F(ImmTest, TheFakeContextIsOpenAndRecordsEveryCallInOrder) {
  hooks::SetFakeImeContext(true);
  UseContext();
  const auto calls = hooks::ImeCalls();
  // UseContext makes six calls, but ImmGetOpenStatus only reads the open set and is not recorded,
  // which leaves five.
  ASSERT_EQ(calls.size(), 5u);
  const char* kNames[] = {"ImmGetContext", "ImmSetCompositionWindow", "ImmSetCompositionFontA",
                          "ImmNotifyIME", "ImmReleaseContext"};
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].name, kNames[i]);
    EXPECT_EQ(calls[i].context, calls[0].context);
  }
  EXPECT_EQ(calls[0].window, window_);
  EXPECT_EQ(calls[4].window, window_);
  EXPECT_EQ(calls[1].form.dwStyle, CFS_POINT);
  EXPECT_EQ(calls[1].form.ptCurrentPos, (POINT{14, 27}));
  EXPECT_EQ(calls[2].font.lfHeight, -16);
  EXPECT_EQ(calls[2].font.lfWeight, 700);
  EXPECT_STREQ(calls[2].font.lfFaceName, "Geneva");
  EXPECT_EQ(calls[3].action, NI_COMPOSITIONSTR);
  EXPECT_EQ(calls[3].index, CPS_COMPLETE);
  EXPECT_EQ(hooks::OpenImeContextCount(), 0) << "every context taken was released";
}

TEST_F(ImmTest, AReleasedContextTakesNoMoreCallsAndContextsAreNotReused) {
  hooks::SetFakeImeContext(true);
  const HIMC first = ImmGetContext(window_);
  EXPECT_EQ(hooks::OpenImeContextCount(), 1);
  EXPECT_EQ(ImmReleaseContext(window_, first), 1);
  EXPECT_EQ(ImmReleaseContext(window_, first), 0);
  EXPECT_EQ(ImmGetOpenStatus(first), 0);
  // A real form is passed so that the refusal comes from the released context and not from the
  // null check.
  const COMPOSITIONFORM form;
  EXPECT_EQ(ImmSetCompositionWindow(first, &form), 0);
  EXPECT_EQ(ImmNotifyIME(first, NI_COMPOSITIONSTR, CPS_CANCEL, 0), 0);
  const HIMC second = ImmGetContext(window_);
  EXPECT_NE(second, first);
  ImmReleaseContext(window_, second);
  EXPECT_EQ(ImmGetContext(0), 0u) << "no context for a window that does not exist";
  // The second release, the two calls on the released context and the take for window 0 were
  // refused, so none of them adds to the four.
  EXPECT_EQ(hooks::ImeCalls().size(), 4u) << "two takes and two releases";
}

// Five 4-byte fields put lfWeight at 4 * 4 = 16, eight single bytes fill 20 to 27, and the 32-byte
// face name runs from 28 to 60. Fields of 8 bytes, as a long has on some 64-bit platforms, would
// move lfWeight to 32.
TEST(ImmLayoutTest, TheLogicalFontIsSixtyBytesOfThirtyTwoBitFields) {
  static_assert(sizeof(LOGFONTA) == 60);
  EXPECT_EQ(offsetof(LOGFONTA, lfWeight), 16u);
  EXPECT_EQ(offsetof(LOGFONTA, lfItalic), 20u);
  EXPECT_EQ(offsetof(LOGFONTA, lfCharSet), 23u);
  EXPECT_EQ(offsetof(LOGFONTA, lfFaceName), 28u);
}

}  // namespace
}  // namespace w32
