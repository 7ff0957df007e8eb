/*
 * Sets the system highlight colour, reads it back through the layer, and checks black, white and a
 * mixed colour, then the default after a reset.
 */
#include "platform/tbport/Highlight.h"

#include <gtest/gtest.h>

#include "platform/win32/SystemColors.h"

namespace tbport {
namespace {

TEST(TbportHighlightTest, TheHighlightIsTheSystemSelectionColourWidened) {
  struct Case {
    w32::COLORREF selection;
    ToolboxRgbColor expected;
  };
  const Case kCases[] = {
      {w32::RGB(0, 0, 0), {0, 0, 0}},
      {w32::RGB(255, 255, 255), {65535, 65535, 65535}},
      {w32::RGB(10, 36, 106), {10 * 257, 36 * 257, 106 * 257}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.selection);
    w32::hooks::SetSystemColor(w32::COLOR_HIGHLIGHT, c.selection);
    // Starts from values no case expects, so a call that wrote nothing would fail even for black.
    ToolboxRgbColor color{1, 2, 3};
    LMGetHiliteRGB(&color);
    EXPECT_EQ(color, c.expected);
  }
  // Also keeps the last case's colour from reaching other tests.
  w32::hooks::ResetSystemColors();
  ToolboxRgbColor color;
  LMGetHiliteRGB(&color);
  EXPECT_EQ(color, (ToolboxRgbColor{10 * 257, 36 * 257, 106 * 257})) << "the fixed table's";
}

}  // namespace
}  // namespace tbport
