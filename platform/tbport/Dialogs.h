#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/tbport/Events.h"
#include "platform/tbport/ToolboxTypes.h"
#include "platform/tbport/Windows.h"

// The dialogs of the porting layer: a window made from a 'DLOG' template
// with the items of its 'DITL' list, drawn and clicked by the layer.
//
// Both templates are read as the resource file stores them, big-endian:
//
// 'DLOG':
//   0   8  bounds: top, left, bottom, right (the content on the screen)
//   8   2  window definition id (see WindowDefinition)
//   10  1  visible (non-zero), then a filler byte
//   12  1  close box (non-zero), then a filler byte
//   14  4  reference value
//   18  2  id of the 'DITL'
//   20     title: a length byte and its bytes
//
// 'DITL': a 16-bit count less one (-1: no items), then each item:
//   0   4  reserved (the item's handle or routine in memory)
//   4   8  box: top, left, bottom, right, in the dialog's coordinates
//   12  1  kind (DialogItemKind, kItemDisabled added for a disabled item)
//   13  1  length of the data, then the data (a title or text), then a
//          filler byte when the item would end at an odd offset
namespace tbport {

/// A dialog: the number of its window, which is its port; 0 meaning none.
using ToolboxDialog = ToolboxWindow;

enum DialogItemKind : uint8_t {
  kUserItem = 0,  // drawn by the routine SetDialogItem gives it
  kButtonItem = 4,
  kStaticTextItem = 8,  // "^0" to "^3" show the parameter texts
  kItemDisabled = 128,  // added: clicks pass it by
};

/// Draws a user item into the dialog, which is the current port.
using UserItemProc = void (*)(ToolboxDialog dialog, int16_t item);

struct DialogTemplate {
  ToolboxRect bounds;
  int16_t definition = 0;
  bool visible = false;
  bool closeBox = false;
  int32_t refCon = 0;
  int16_t itemsId = 0;
  std::string title;
};

struct DialogItem {
  ToolboxRect box;
  uint8_t kind = kUserItem;
  /// The item's data: a button's title, a static text.
  std::string text;
  UserItemProc proc = nullptr;
};

/// Reads 'DLOG' data; false when it is shorter than its fields and title.
bool ReadDialogTemplate(const uint8_t* data, size_t size, DialogTemplate* out);
/// Reads 'DITL' data; false when an item, or its data, runs past the end
/// or the count is below -1. The last item's filler byte may be missing.
bool ReadDialogItems(const uint8_t* data, size_t size, std::vector<DialogItem>* out);

/// The texts "^0" to "^3" stand for in static texts from now on, each a
/// length byte and its bytes; null is empty.
void ParamText(const uint8_t* text0, const uint8_t* text1, const uint8_t* text2,
               const uint8_t* text3);

/// A new dialog in front of all windows from 'DLOG' `id` and its 'DITL',
/// both found through the open resource files (GetResource). Shown at once
/// only when the template says visible; its whole content waits for an
/// update. 0 when a template is missing or malformed or the window cannot
/// be made.
ToolboxDialog GetNewDialog(int16_t id);
/// Forgets the items and disposes of the window. Nothing for a window that
/// is no dialog.
void DisposeDialog(ToolboxDialog dialog);
/// True for a dialog made and not yet disposed of.
bool IsDialog(ToolboxWindow window);

/// The item's kind, routine and box (each output may be null); zeros and
/// null for an item the dialog does not have (items count from 1).
void GetDialogItem(ToolboxDialog dialog, int16_t item, int16_t* kind, UserItemProc* proc,
                   ToolboxRect* box);
/// Sets the item's kind, routine and box; nothing for an item the dialog
/// does not have.
void SetDialogItem(ToolboxDialog dialog, int16_t item, int16_t kind, UserItemProc proc,
                   const ToolboxRect& box);
/// Draws every item in order on the dialog's port: a button's frame and
/// title, a static text, a user item by its routine (none: nothing). The
/// current port is put back after.
void DrawDialog(ToolboxDialog dialog);

/// Does the layer's background work once (one step of the input timeline,
/// its window messages dispatched, windows needing paint told), then takes
/// the oldest event the mask lets through, as GetNextEvent. `sleep` ticks
/// are not waited: the timeline moves the clock.
bool WaitNextEvent(uint16_t mask, ToolboxEventRecord* event, uint32_t sleep);
/// True for an update or activate event of a dialog and for a mouse-down on
/// a dialog (FindWindow); false for every other event.
bool IsDialogEvent(const ToolboxEventRecord& event);
/// Handles an event of a dialog (IsDialogEvent) and sets `dialog` to it:
/// - an update draws the items within the update (BeginUpdate, DrawDialog,
///   EndUpdate);
/// - a mouse-down in an enabled item's box picks it: for a button only when
///   the button is released inside it (the button followed while still
///   down), for any other kind at once.
/// True, with `item` set, when an item was picked; false otherwise.
bool DialogSelect(const ToolboxEventRecord& event, ToolboxDialog* dialog, int16_t* item);

/// Controls of the stand-in, for tests.
namespace hooks {

/// Dialogs made and not yet disposed of.
size_t LiveDialogCount();
/// A static text item as it is drawn, "^0" to "^3" replaced; empty for
/// any other item.
std::string DialogItemText(ToolboxDialog dialog, int16_t item);
/// No parameter texts.
void ResetDialogs();

}  // namespace hooks
}  // namespace tbport
