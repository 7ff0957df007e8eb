#include "services/Win32Utilities.h"

#include <gtest/gtest.h>

namespace {

w32::LRESULT FirstProc(w32::HWND, w32::UINT, w32::WPARAM, w32::LPARAM) { return 1; }
w32::LRESULT SecondProc(w32::HWND, w32::UINT, w32::WPARAM, w32::LPARAM) { return 2; }

TEST(Win32UtilitiesTest, SetWindowProcAnswersTheProcedureItReplaced) {
  const w32::HWND window = w32::CreateWindowExA(0, "Test", "", w32::WS_POPUP, 0, 0, 10, 10, 0, 0,
                                                0, nullptr);
  ASSERT_NE(window, 0u);
  EXPECT_EQ(SetWindowProc(window, FirstProc), &w32::DefWindowProcA);
  EXPECT_EQ(SetWindowProc(window, SecondProc), &FirstProc);
  EXPECT_EQ(w32::SendMessageA(window, w32::WM_USER, 0, 0), 2);
  EXPECT_EQ(SetWindowProc(window, nullptr), nullptr);  // refused: the window keeps its own
  EXPECT_EQ(w32::SendMessageA(window, w32::WM_USER, 0, 0), 2);

  w32::DestroyWindow(window);
  EXPECT_EQ(SetWindowProc(window, FirstProc), nullptr);
}

}  // namespace
