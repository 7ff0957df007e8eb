#pragma once

#include <cstdint>

/// The framework's pane messages: HandleMessage(sender, code, argument)
/// carries them up the parent chain until a pane answers true. Positive
/// codes are command numbers (1 to 7 the edit commands). Where a message
/// asks a question, the argument points to the answer's storage.
enum VPaneMessage : int32_t {
  kEditUndo = 1,
  kEditRedo = 2,
  kEditCut = 3,
  kEditCopy = 4,
  kEditPaste = 5,
  kEditClear = 6,
  kEditSelectAll = 7,

  // The focus protocol, answered by the focus group.
  kMsgGetFocusGroup = -2000,        // argument: VCommandTarget** out
  kMsgMergeFocusGroup = -1999,      // sender: the other group
  kMsgFocusGroupReference = -1998,  // non-zero adds a reference, zero drops one
  kMsgGetFocusGroupReferences = -1997,  // argument: int32_t* out
  kMsgJoinTabOrder = -1996,         // argument: true joins, false leaves
  kMsgListenToFocus = -1995,        // argument: true listens, false stops
  kMsgMakeDefaultFocus = -1994,
  kMsgGetDefaultFocus = -1993,      // argument: VPane** out
  kMsgRequestFocus = -1992,
  kMsgGetFocus = -1991,             // argument: VPane** out
  kMsgTookFocus = -1990,
  kMsgLostFocus = -1989,            // argument: the new focus or null

  kMsgPopupTakesChoice = -1000,     // the popup list's own

  kMsgDetach = -999,                // the sender leaves its window
  kMsgDeactivate = -998,
  kMsgActivate = -997,
  kMsgMayMoveFocus = -996,
  kMsgMayShowTip = -995,
  kMsgCloseRequest = -994,
  kMsgIdleNow = -993,
  kMsgBarGripDrag = -992,
  kMsgScrollH = -989,               // argument: dx
  kMsgScrollV = -988,               // argument: dy
  kMsgScrollBoth = -987,            // argument: PackScroll(dx, dy)
  kMsgGetCurrentPane = -984,        // argument: VPane** out
  kMsgRelayoutScroller = -983,      // argument: redraw mode
  kMsgGridFirst = -978,
  kMsgSplitFromBox = -978,          // argument: the mouse event
  kMsgDragSeparator = -977,         // argument: the mouse event
  kMsgMoveDivider = -976,           // argument: PackScroll(position, distance)
  kMsgRemoveAtDivider = -975,       // argument: divider position, negated for a row
  kMsgGetFocusedScrolledPane = -974,  // argument: VPane** out
  kMsgGridLast = -974,
  kMsgDrawGrowBox = -973,           // argument: a graphics port or null
  kMsgBeginBatchDraw = -972,
  kMsgEndBatchDraw = -971,
  kMsgDockLayoutChanged = -970,
};

/// The -987 argument: dx in the high 16 bits, dy in the low, built in 32
/// bits so that a negative dy does not spill into dx.
inline intptr_t PackScroll(int32_t dx, int32_t dy) {
  return static_cast<int32_t>((static_cast<uint32_t>(dx) << 16) |
                              static_cast<uint16_t>(dy));
}

inline void UnpackScroll(intptr_t argument, int32_t* dx, int32_t* dy) {
  const auto packed = static_cast<int32_t>(argument);
  *dx = packed >> 16;
  *dy = static_cast<int16_t>(packed & 0xFFFF);
}
