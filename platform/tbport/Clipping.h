#pragma once

#include "platform/tbport/ToolboxTypes.h"
#include "platform/win32/GdiObjects.h"

// The clipping role of the porting layer: the clip region of the current
// port. A port's clip is the clip region of its device context, in that
// context's device coordinates; a context without a clip region clips to
// the wide-open rectangle (kWideOpen), and setting that rectangle as the
// clip removes the context's clip region again, so that a clip saved with
// GetClip and put back with SetClip leaves the port as it was. Without a
// current port nothing is read or changed.
namespace tbport {

/// The clip of a port that clips nothing.
constexpr ToolboxRect kWideOpen{-32768, -32768, 32767, 32767};

/// Sets `region` to a copy of the current port's clip.
void GetClip(w32::HRGN region);
/// The current port's clip becomes a copy of `region`.
void SetClip(w32::HRGN region);
/// The current port's clip becomes the rectangle.
void ClipRect(const ToolboxRect& rect);

}  // namespace tbport
