#pragma once

#include <cstdint>

#include "panes/VPane.h"

class VContainerPane;
class VGraphicsPort;
class VResourceFile;

/// The item types of the bar templates ('XBAR', 'XMBA'): each entry is a
/// type and a 16-bit id. Most types name a control template; the others are
/// separators and the markers a bar reads for itself.
enum BarItemType : uint32_t {
  kBarItemButton = 0x58425554,          // XBUT
  kBarItemColorChoice = 0x58434348,     // XCCH
  kBarItemCheckBox = 0x5843484B,        // XCHK
  kBarItemDropDown = 0x58445250,        // XDRP
  kBarItemEditField = 0x58454454,       // XEDT
  kBarItemGroup = 0x58475250,           // XGRP: a radio group, the id its command
  kBarItemIcon = 0x5849434F,            // XICO
  kBarItemKeyLock = 0x584B4C49,         // XKLI
  kBarItemListChoice = 0x584C4348,      // XLCH
  kBarItemMenuButton = 0x584D4255,      // XMBU
  kBarItemPatternChoice = 0x58504348,   // XPCH
  kBarItemSeparator = 0x58535043,       // XSPC: drawn
  kBarItemSpacer = 0x58545350,          // XTSP: a blank separator
  kBarItemTab = 0x58544142,             // XTAB: the status bar's right group follows
  kBarItemStaticText = 0x58545854,      // XTXT
};

/// The bytes of one entry of a bar template's item list.
constexpr int32_t kBarItemEntrySize = 6;

/// The item of an entry, a new child of the bar: the control of the
/// template of that id in the file, with the template's own command, or a
/// separator. A push button draws as a tool bar's (lit under the mouse).
/// Null for the markers and for any type that is not an item of its own.
VPane* MakeBarItem(VContainerPane* bar, VGraphicsPort* port, VResourceFile* file, uint32_t type,
                   int16_t id);

/// An item's width and height, which the bars' layouts read one at a time.
inline int32_t ItemWidth(const VPane* item) {
  int32_t width = 0;
  int32_t height = 0;
  item->GetSize(&width, &height);
  return width;
}
inline int32_t ItemHeight(const VPane* item) {
  int32_t width = 0;
  int32_t height = 0;
  item->GetSize(&width, &height);
  return height;
}
