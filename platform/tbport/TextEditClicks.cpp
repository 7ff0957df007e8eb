/*
 * Turns a click into a selection: the point becomes an offset, the offset pairs with an anchor,
 * and while the button stays down the mouse moves the end opposite the anchor. The anchor stays in
 * the record, so a later extending click can go on from it.
 */
#include <algorithm>

#include "platform/tbport/Drawing.h"
#include "platform/tbport/Events.h"
#include "platform/tbport/TextEdit.h"
#include "platform/tbport/TextEditPrivate.h"

namespace tbport {
namespace {

// The mouse may be on either side of the anchor: anchor 8 and offset 1 select [1, 8).
void SelectFromAnchor(TextEditNative& te, int32_t anchor, int32_t offset) {
  SelectRange(te, std::min(anchor, offset), std::max(anchor, offset));
}

/// The mouse in the record's port.
ToolboxPoint MouseInPort(ToolboxPort port) {
  const PortScope scope(port);
  ToolboxPoint point;
  GetMouse(&point);
  return point;
}

}  // namespace

void Click(ToolboxTextEdit record, ToolboxPoint point, bool extend) {
  TextEditNative* te = NativeOf(record);
  if (!te) return;
  EnsureLaidOut(*te);
  const int32_t offset = OffsetAt(*te, point.h, point.v);
  const ToolboxTextEditRecord& f = te->fields;
  // Extending keeps the end the last click started from, or the start.
  const bool anchorHolds = te->anchor == f.selStart || te->anchor == f.selEnd;
  const int32_t anchor = extend ? (anchorHolds ? te->anchor : f.selStart) : offset;
  te->anchor = static_cast<int16_t>(anchor);
  te->keepX = false;
  SelectFromAnchor(*te, anchor, offset);
  // Read once, so a call-back that sets another one affects only later clicks.
  const TextEditClickLoop loop = te->clickLoop;
  while (StillDown()) {
    // Returns without touching te, which may be gone after the call.
    if (loop && !loop(record)) return;
    // The call-back may have ended the record.
    te = NativeOf(record);
    if (!te) return;
    const ToolboxPoint mouse = MouseInPort(te->fields.port);
    SelectFromAnchor(*te, anchor, OffsetAt(*te, mouse.h, mouse.v));
  }
}

void SetClickLoop(ToolboxTextEdit record, TextEditClickLoop loop) {
  TextEditNative* te = NativeOf(record);
  if (te) te->clickLoop = loop;
}

}  // namespace tbport
