#pragma once

#include <cstdint>

#include "platform/win32/Text.h"

// DrawTextExA of the Win32 user interface, laid out with the GDI stand-in's
// font model and drawn with its text output.
//
// - Lines end at CR, LF or CRLF (not with DT_SINGLELINE). A text ending in a
//   line break ends with an empty line; an empty text has no line.
// - DT_WORDBREAK breaks a line that is wider than the rectangle at its last
//   space that fits, dropping the spaces there and at the end; a word wider
//   than the rectangle stands alone on its line, and with DT_EDITCONTROL it
//   is broken between characters.
// - Unless DT_NOPREFIX: "&&" shows one ampersand and "&x" shows x
//   underlined (not with DT_HIDEPREFIX); a lone "&" at the end shows as is.
// - Each line is aligned by DT_LEFT, DT_CENTER or DT_RIGHT; DT_VCENTER and
//   DT_BOTTOM place a DT_SINGLELINE line in the rectangle. The device
//   context's text alignment plays no part.
// - Lines are tmHeight apart (plus the external leading with
//   DT_EXTERNALLEADING). DT_EDITCONTROL leaves out the lines the rectangle
//   would show only in part, though never the first line.
// - DT_END_ELLIPSIS shortens a line wider than the rectangle so that it ends
//   in "..." within it.
// - Output is clipped to the rectangle unless DT_NOCLIP.
// - DT_CALCRECT draws nothing: it keeps the rectangle's left and top and
//   sets right to left + the widest line, bottom to top + the lines' height.
// Answers the text's height (for DT_VCENTER and DT_BOTTOM, the bottom of the
// text measured from the rectangle's top); 0 on failure. DT_EXPANDTABS,
// DT_TABSTOP and DT_MODIFYSTRING are not supported; tabs measure and draw as
// any other character.
namespace w32 {

constexpr UINT DT_TOP = 0x00000000;
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
constexpr UINT DT_VCENTER = 0x00000004;
constexpr UINT DT_BOTTOM = 0x00000008;
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
constexpr UINT DT_TABSTOP = 0x00000080;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_EXTERNALLEADING = 0x00000200;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;
constexpr UINT DT_EDITCONTROL = 0x00002000;
constexpr UINT DT_END_ELLIPSIS = 0x00008000;
constexpr UINT DT_MODIFYSTRING = 0x00010000;
constexpr UINT DT_HIDEPREFIX = 0x00100000;

struct DRAWTEXTPARAMS {
  UINT cbSize = 20;
  int32_t iTabLength = 0;
  int32_t iLeftMargin = 0;
  int32_t iRightMargin = 0;
  /// Set by the call: the characters laid out.
  UINT uiLengthDrawn = 0;
};

/// `count` -1 takes the text up to its terminating zero. `params` may be
/// null; its margins narrow the rectangle.
int32_t DrawTextExA(HDC dc, const char* text, int32_t count, RECT* rect, UINT format,
                    DRAWTEXTPARAMS* params);

}  // namespace w32
