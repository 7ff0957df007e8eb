/*
 * Carries out cut, copy, paste and clear on the pane's text-edit record. Each makes its edit or
 * copy inside a PortScope for the record's port. The three that change text then recompute the
 * image size and set modified_, while a copy leaves both alone.
 */
#include <vector>

#include "panes/VTextEditPane.h"
#include "panes/VTextEditPanePrivate.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/Scrap.h"
#include "services/VClipboard.h"

using namespace text_edit_pane;

namespace {

bool ClipboardHasText() {
  if (gClipboard) return gClipboard->HasFlavor(tbport::kScrapText);
  const auto item = tbport::GetScrap(tbport::kScrapText);
  return item.has_value() && !item->empty();
}

// The scrap's style runs as a handle of the layer; 0 without them.
ToolboxHandle StyleScrapHandle() {
  const auto runs = tbport::GetScrap(tbport::kScrapStyle);
  if (!runs || runs->empty()) return 0;
  const ToolboxHandle handle = tbport::NewHandle(static_cast<int32_t>(runs->size()));
  if (handle == 0) return 0;
  auto* bytes = static_cast<uint8_t*>(tbport::HLock(handle));
  if (!bytes) {
    tbport::DisposeHandle(handle);
    return 0;
  }
  std::copy(runs->begin(), runs->end(), bytes);
  tbport::HUnlock(handle);
  return handle;
}

}  // namespace

void VTextEditPane::CutText() {
  {
    PortScope scope(RecordPort());
    tbport::Cut(record_);
  }
  UpdateImageSize(false);
  modified_ = true;
}

void VTextEditPane::CopyText() {
  PortScope scope(RecordPort());
  tbport::Copy(record_);
}

// The clipboard's text goes in cut to the room left, on a whole character;
// when nothing fits nothing changes.
void VTextEditPane::PasteText() {
  if (!ClipboardHasText()) return;
  const auto text = tbport::GetScrap(tbport::kScrapText);
  if (!text) return;
  // With a limit of 32000 bytes, a pane holding 1000 takes 31000 bytes of a 40000-byte clip.
  const int32_t count = FittingCount(text->data(), static_cast<int32_t>(text->size()),
                                     RoomForReplacement(record_));
  if (count <= 0) return;
  {
    PortScope scope(RecordPort());
    // A single-style pane never asks for the style runs. Elsewhere a failure to build the handle
    // costs only the styles, since 0 leads to the plain insert.
    const ToolboxHandle runs = singleStyle_ ? 0 : StyleScrapHandle();
    if (runs != 0) {
      tbport::StyledInsert(record_, text->data(), count, runs);
      tbport::DisposeHandle(runs);
    } else {
      tbport::Insert(record_, text->data(), count);
    }
  }
  tbport::CalText(record_);
  UpdateImageSize(false);
  modified_ = true;
}

void VTextEditPane::ClearSelection() {
  activeStart_ = activeStartLine_ = false;
  {
    PortScope scope(RecordPort());
    int32_t start = 0;
    int32_t end = 0;
    GetSelection(&start, &end);
    // A caret is widened to the next whole character so that Delete has something to take. At the
    // end of the text nothing goes, yet modified_ is still set.
    if (start == end) tbport::SetSelect(record_, start, tbport::CharacterAfter(record_, start));
    tbport::Delete(record_);
  }
  UpdateImageSize(false);
  modified_ = true;
}
