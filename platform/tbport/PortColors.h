#pragma once

#include <cstdint>

#include "platform/tbport/ToolboxTypes.h"
#include "platform/win32/GdiObjects.h"

// The colours of a port, and the port calls that paint with them. A port
// keeps a foreground and a background colour of its own, black on white
// when it is made. They are the port's, not its device context's: setting
// them changes no attribute of the context, so code that draws on the same
// context through GDI keeps its own text and back colours. The layer's own
// drawing (EraseRect, ScrollRect, FrameRect, PaintRect, the text records)
// reads them. The pen is the port's too.
//
// Every call works on the current port; without one nothing is read or
// changed, and the queries answer black (foreground) and white (background).
namespace tbport {

/// The classic colours of ForeColor and BackColor the system uses.
enum ClassicColor : int32_t {
  kWhiteColor = 30,
  kBlackColor = 33,
};

/// The foreground becomes the classic colour; another code changes nothing.
void ForeColor(int32_t color);
/// The background becomes the classic colour; another code changes nothing.
void BackColor(int32_t color);
void RGBForeColor(const ToolboxRgbColor& color);
void RGBBackColor(const ToolboxRgbColor& color);
void GetForeColor(ToolboxRgbColor* color);
void GetBackColor(ToolboxRgbColor* color);

/// The colour as GDI takes it: each component's high byte.
w32::COLORREF ToColorRef(const ToolboxRgbColor& color);

/// Fills the rectangle (port coordinates) with the background colour,
/// inside the port's clip.
void EraseRect(const ToolboxRect& rect);
/// Moves the pixels inside the rectangle by (dh, dv) with ScrollDC, fills
/// the part of the rectangle the move uncovered with the background colour
/// and sets `update` (when not null) to that part, in port coordinates, for
/// the caller to draw. Only pixels inside the rectangle and the port's clip
/// are read or written.
void ScrollRect(const ToolboxRect& rect, int16_t dh, int16_t dv, w32::HRGN update);

/// The current port's pen: `width` columns by `height` rows, 1 x 1 when
/// the port is made.
void PenSize(int16_t width, int16_t height);
/// Paints the rectangle's edge inside it with the foreground colour: the
/// pen's height for the top and bottom rows, its width for the side
/// columns. Inside the port's clip.
void FrameRect(const ToolboxRect& rect);
/// Fills the rectangle with the foreground colour, inside the port's clip.
void PaintRect(const ToolboxRect& rect);

/// The port's origin: the port coordinates of its context's device pixel
/// (0, 0), (0, 0) unless SetOrigin moved it; zeros for an unknown port.
ToolboxPoint GetPortOrigin(ToolboxPort port);
/// Gives the current port's top-left pixel the coordinates (h, v).
void SetOrigin(int16_t h, int16_t v);

/// Controls of the stand-in, for tests.
namespace hooks {

/// Every port black on white again.
void ResetPortColors();

}  // namespace hooks
}  // namespace tbport
