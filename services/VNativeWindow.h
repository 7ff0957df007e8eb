#pragma once

#include "platform/tbport/ToolboxTypes.h"
#include "platform/win32/Windows.h"

class VContainerPane;
class VRectShape;

/// A top-level window of the plug-in's own, over a window of the porting
/// layer, which holds the window pane's token as its reference value.
class VNativeWindow {
 public:
  /// The window pane of a porting-layer window: the live pane whose token
  /// the window holds; null for a window without one.
  static VContainerPane* FindByWindow(ToolboxPort window);
};

/// Marks the shape's rectangle of the window's client area for update, or
/// takes it off the update region when `validate`; the whole client area
/// without a shape.
void InvalidateWindowRect(w32::HWND window, const VRectShape* rect, bool validate);
