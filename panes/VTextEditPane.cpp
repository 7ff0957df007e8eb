/*
 * Keeps a text-edit record of the porting layer in step with a scrollable pane, moving text in and
 * out as Mac-character-set bytes. Size, origin and scroll changes go to the base class first and
 * then to SyncRects, which works the record's rectangles out of the new state; OffsetScroll only
 * notes its offsets. Text changes run with the record's own port current, and UpdateImageSize then
 * passes the new text height to the scrolling side. ScrollToSelection goes the other way: the
 * record moves itself, and its shift is taken back into scrollH_ and scrollV_. A saved pair of
 * offsets carries the selection across deactivation.
 */
#include "panes/VTextEditPane.h"

#include <algorithm>
#include <vector>

#include "foundation/strings/VString.h"
#include "foundation/text/VTextEncoding.h"
#include "graphics/looks/VLook.h"
#include "panes/TextEditModule.h"
#include "panes/VScrollBarPane.h"
#include "panes/VScrollerPane.h"
#include "panes/VTextEditPanePrivate.h"
#include "platform/tbport/Clipping.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/Keyboard.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/PortColors.h"
#include "platform/tbport/Scrap.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Regions.h"

using namespace text_edit_pane;

namespace {

// The line break in the record's text; GetLineAt and UpdateImageSize look for it.
constexpr uint8_t kCarriageReturn = 13;

}  // namespace

// --- Shared helpers ---------------------------------------------------------------------

namespace text_edit_pane {

// Port 0, which RecordPort answers without a record, leaves the current port in place; the
// destructor's restore is then harmless.
PortScope::PortScope(ToolboxPort port) : saved_(tbport::GetPort()) {
  if (port != 0) tbport::SetPort(port);
}

PortScope::~PortScope() { tbport::SetPort(saved_); }

// The region starts empty and only serves to receive the current clip; the scope owns it until the
// destructor.
ClipScope::ClipScope() : saved_(w32::CreateRectRgn(0, 0, 0, 0)) { tbport::GetClip(saved_); }

// The clip is put back before the region is deleted, since SetClip still has to read it.
ClipScope::~ClipScope() {
  tbport::SetClip(saved_);
  w32::DeleteObject(saved_);
}

// Clamps where a plain cast would wrap: 40000 becomes 32767, not -25536. Callers that add or
// subtract do so in 64 bits, so the sum cannot overflow before it gets here.
int16_t ToEdge(int64_t value) {
  return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

// Copies the bytes of [start, end). Both ends are clamped to the text and end is never before
// start, so callers may pass an oversized end for "up to the end" or a start of -1 on an empty
// text. The answer is empty when there is no record, no range or no text pointer.
std::vector<uint8_t> RecordBytes(tbport::ToolboxTextEdit record, int32_t start, int32_t end) {
  const tbport::ToolboxTextEditRecord* fields = tbport::Record(record);
  if (!fields) return {};
  const int32_t length = fields->length;
  start = std::clamp(start, 0, length);
  end = std::clamp(end, start, length);
  if (end == start) return {};
  const ToolboxHandle text = fields->text;
  // The handle stays locked while its bytes are read, and the copy is complete before the unlock,
  // so nothing returned points into the record.
  const auto* bytes = static_cast<const uint8_t*>(tbport::HLock(text));
  if (!bytes) return {};
  std::vector<uint8_t> copy(bytes + start, bytes + end);
  tbport::HUnlock(text);
  return copy;
}

// How many bytes fit into the room without splitting a two-byte character. With 12 bytes and room
// for 10, the byte at index 9 decides: a lead byte there gives 9, anything else 10.
int32_t FittingCount(const uint8_t* bytes, int32_t count, int32_t room) {
  if (room <= 0 || count <= 0 || bytes == nullptr) return 0;
  if (count <= room) return count;
  // A lead byte at the cut would lose its trail.
  if (tbport::CharacterByteType(bytes, room - 1) == tbport::kFirstByte) return room - 1;
  return room;
}

// The selection's bytes count as free, since an insert replaces them: of 31990 bytes with 100 to
// 150 selected, 31940 are kept and 60 fit. The answer is never negative.
int32_t RoomForReplacement(tbport::ToolboxTextEdit record) {
  const tbport::ToolboxTextEditRecord* fields = tbport::Record(record);
  if (!fields) return 0;
  const int32_t kept = fields->length - (fields->selEnd - fields->selStart);
  return std::max(0, kTextEditPaneMaxBytes - kept);
}

// Red sits in the low byte and blue in the third; each is scaled up to a 16-bit component.
ToolboxRgbColor ToRgb(uint32_t color) {
  ToolboxRgbColor rgb;
  rgb.red = static_cast<uint16_t>((color & 0xFF) * kColorScale);
  rgb.green = static_cast<uint16_t>(((color >> 8) & 0xFF) * kColorScale);
  rgb.blue = static_cast<uint16_t>(((color >> 16) & 0xFF) * kColorScale);
  return rgb;
}

// Dividing by 257 brings 16 bits down to 8: 65535 gives 255 and 0x8080 gives 128. Remainders are
// dropped.
uint32_t FromRgb(const ToolboxRgbColor& color) {
  return uint32_t{color.red / 257u} | (uint32_t{color.green / 257u} << 8) |
         (uint32_t{color.blue / 257u} << 16);
}

}  // namespace text_edit_pane

// --- Construction ---------------------------------------------------------------------

VTextEditPane::VTextEditPane(VContainerPane* parent, bool flagA, bool flagB, bool singleStyle)
    : VScrollablePane(parent), singleStyle_(singleStyle), flagA_(flagA), flagB_(flagB) {
  SetFitWidth(true);
  const VLook* look = GetLook();
  const uint32_t lookColor = look ? look->GetColor(kBackgroundColorCode) : VLook::kNoColor;
  // White stands in when there is no look or the look has no colour for the code.
  background_ = lookColor == VLook::kNoColor ? uint32_t{kWhite} : lookColor;

  // The port's colours are changed while the record is made, so they are saved here and put back
  // before the scope restores the previous port.
  PortScope scope(GetMacPort());
  ToolboxRgbColor savedFore;
  ToolboxRgbColor savedBack;
  tbport::GetForeColor(&savedFore);
  tbport::GetBackColor(&savedBack);
  tbport::ForeColor(tbport::kBlackColor);
  tbport::RGBBackColor(ToRgb(background_));
  ToolboxRect view = ViewRect();
  ToolboxRect destination = view;
  int32_t originX = 0;
  int32_t originY = 0;
  GetOrigin(&originX, &originY);
  // The destination reaches far below the view, so the visible height does not bound the text.
  destination.bottom = ToEdge(int64_t{originY} + kDestinationBottom);
  if (singleStyle_) {
    record_ = tbport::NewPlainRecord(destination, view);
    // The font fields are written directly into the record, so the lines have to be calculated
    // afterwards.
    if (tbport::ToolboxTextEditRecord* fields = tbport::Record(record_)) {
      fields->font = kDefaultFont;
      fields->face = tbport::kFacePlain;
      fields->size = kDefaultSize;
    }
    tbport::CalText(record_);
  } else {
    record_ = tbport::NewStyledRecord(destination, view);
    tbport::CalText(record_);
    // There is no text yet, so the selection is a bare insertion point, and the style set next is
    // the one for text inserted there.
    tbport::SetSelect(record_, 1, 1);
    tbport::ToolboxTextStyle style;
    style.font = kDefaultFont;
    style.face = tbport::kFacePlain;
    style.size = kDefaultSize;
    tbport::SetStyle(record_, tbport::kStyleAll, style, false);
  }
  // The record starts inactive; TakeFocus activates it.
  tbport::Deactivate(record_);
  tbport::RGBForeColor(savedFore);
  tbport::RGBBackColor(savedBack);

  SetFocusable(flagA_ || flagB_);
  if (IsFocusable()) SetCursorId(1);
}

VTextEditPane::~VTextEditPane() {
  tbport::DisposeRecord(record_);
  // The shared world is the module's: only a world of the pane's own goes.
  if (privateWorld_ != 0) tbport::DisposeOffscreenWorld(privateWorld_);
  DeleteKeyFilter();
}

// --- Rectangles ----------------------------------------------------------------------

ToolboxRect VTextEditPane::ViewRect() const {
  int32_t originX = 0;
  int32_t originY = 0;
  GetOrigin(&originX, &originY);
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  ToolboxRect view;
  // An origin of 10, a width of 200 and an inset of 1 give left 11 and right 209.
  view.left = ToEdge(int64_t{originX} + insetH_);
  view.top = ToEdge(int64_t{originY} + insetV_);
  view.right = ToEdge(int64_t{originX} + width - insetH_);
  view.bottom = ToEdge(int64_t{originY} + height - insetV_);
  return view;
}

// Works from the full scroll position, not from a difference, so a second call with nothing
// changed moves nothing and lays out nothing. The destination is the view shifted against the
// scroll: with the view's top at 11 and scrollV_ 30, its top is -19.
void VTextEditPane::SyncRects() {
  tbport::ToolboxTextEditRecord* fields = tbport::Record(record_);
  if (!fields) return;
  const ToolboxRect view = ViewRect();
  ToolboxRect destination = view;
  destination.left = ToEdge(int64_t{view.left} - scrollH_);
  destination.right = ToEdge(int64_t{view.right} - scrollH_);
  destination.top = ToEdge(int64_t{view.top} - scrollV_);
  destination.bottom = kDestinationBottom;
  // Copied before destRect is overwritten, because the selection rectangle has to move by the same
  // distance as the destination.
  const ToolboxRect old = fields->destRect;
  const int16_t dh = static_cast<int16_t>(destination.left - old.left);
  const int16_t dv = static_cast<int16_t>(destination.top - old.top);
  fields->selRect.left = ToEdge(int64_t{fields->selRect.left} + dh);
  fields->selRect.right = ToEdge(int64_t{fields->selRect.right} + dh);
  fields->selRect.top = ToEdge(int64_t{fields->selRect.top} + dv);
  fields->selRect.bottom = ToEdge(int64_t{fields->selRect.bottom} + dv);
  fields->viewRect = view;
  fields->destRect = destination;
  // The new rectangles already contain the whole scroll position, so no noted offset is left to
  // catch up with.
  pendingScrollX_ = 0;
  pendingScrollY_ = 0;
  // The bottom is left out of the test, since it has no bearing on where lines break.
  const bool relayout = destination.left != old.left || destination.right != old.right ||
                        destination.top != old.top;
  if (relayout) tbport::CalText(record_);
}

void VTextEditPane::SetSize(int32_t width, int32_t height, int32_t redrawMode) {
  int32_t oldWidth = 0;
  int32_t oldHeight = 0;
  GetSize(&oldWidth, &oldHeight);
  if (width == oldWidth && height == oldHeight) return;
  VScrollablePane::SetSize(width, height, redrawMode);
  // The order matters: the rectangles set the line width, CalText breaks the lines to it, and
  // UpdateImageSize reads the resulting line count.
  SyncRects();
  tbport::CalText(record_);
  UpdateImageSize(false);
}

void VTextEditPane::UpdateOrigin(bool parentScrolls) {
  VScrollablePane::UpdateOrigin(parentScrolls);
  SyncRects();
}

void VTextEditPane::ScrollTo(int32_t x, int32_t y, bool notifyScroller, int32_t barRedrawMode) {
  VScrollablePane::ScrollTo(x, y, notifyScroller, barRedrawMode);
  // This has to follow the base call, as SyncRects reads the scroll position that the call
  // changes.
  SyncRects();
}

void VTextEditPane::SetImageSize(int32_t width, int32_t height, bool adjust, intptr_t argument) {
  VScrollablePane::SetImageSize(width, height, adjust, argument);
  SyncRects();
}

// The rectangles catch up at the next draw.
void VTextEditPane::OffsetScroll(int32_t dx, int32_t dy) {
  pendingScrollX_ = ToEdge(dx);
  pendingScrollY_ = ToEdge(dy);
  VScrollablePane::OffsetScroll(dx, dy);
}

void VTextEditPane::ScrollContentBy(VGraphicsPort* port, int32_t dx, int32_t dy) {
  VScrollablePane::ScrollContentBy(port, dx, dy);
  SyncRects();
}

int32_t VTextEditPane::GetVerticalLineStep(bool backwards) {
  const tbport::ToolboxTextEditRecord* fields = tbport::Record(record_);
  if (!fields) return kDefaultLineStep;
  ToolboxPoint probe;
  probe.h = fields->viewRect.left;
  probe.v = ToEdge(int64_t{fields->viewRect.top} + (backwards ? -kLineProbe : kLineProbe));
  const int32_t offset = tbport::GetOffset(record_, probe);
  const auto& starts = fields->lineStarts;
  for (int32_t line = 1; line <= fields->lineCount; ++line) {
    if (starts[static_cast<size_t>(line - 1)] >= offset) {
      return tbport::GetHeight(record_, line, line);
    }
  }
  return kDefaultLineStep;
}

// --- Text ---------------------------------------------------------------------------

void VTextEditPane::SetText(VString& text, bool replaceAll) {
  const int32_t length = text.GetLength();
  // The empty string goes through Clear, which sets the modified flag; other text goes through
  // SetTextBytes, which does not.
  if (length == 0) {
    Clear(replaceAll);
    return;
  }
  // Two bytes a character is the most a Mac form takes.
  std::vector<uint8_t> bytes(static_cast<size_t>(length) * 2 + 100);
  const int32_t count = text.GetChars8(bytes.data(), static_cast<int32_t>(bytes.size()), kMacCharset);
  SetTextBytes(bytes.data(), count, replaceAll);
}

void VTextEditPane::SetTextBytes(const uint8_t* bytes, int32_t length, bool replaceAll) {
  PortScope scope(RecordPort());
  if (replaceAll) tbport::SetSelect(record_, 0, kSelectEverything);
  // The delete comes before the room is measured. The selection is then empty, so the room is
  // simply the limit less what remains: 31990 bytes left over give room for 10.
  tbport::Delete(record_);
  const int32_t count = FittingCount(bytes, length, RoomForReplacement(record_));
  if (count > 0) tbport::Insert(record_, bytes, count);
  if (replaceAll && (scrollH_ != 0 || scrollV_ != 0)) ScrollTo(0, 0, true, kRedrawLater);
  UpdateImageSize(false);
}

void VTextEditPane::Clear(bool replaceAll) {
  {
    // The block ends the port scope, so the previous port is current again before the pane
    // scrolls.
    PortScope scope(RecordPort());
    if (replaceAll) tbport::SetSelect(record_, 0, kSelectEverything);
    tbport::Delete(record_);
  }
  if (replaceAll) ScrollTo(0, 0, true, kRedrawLater);
  tbport::CalText(record_);
  UpdateImageSize(false);
  // Set even when there was nothing to delete.
  modified_ = true;
}

void VTextEditPane::GetText(VString& text, bool selectionOnly) {
  int32_t start = 0;
  int32_t end = kSelectEverything;
  if (selectionOnly) GetSelection(&start, &end);
  const std::vector<uint8_t> bytes = RecordBytes(record_, start, end);
  text.SetFromChars8(bytes.data(), 0, static_cast<int32_t>(bytes.size()), kMacCharset);
}

// Writes no terminating zero; the caller has to go by the returned count.
int32_t VTextEditPane::CopyTextBytes(uint8_t* buffer, int32_t length, bool selectionOnly) {
  if (!buffer || length <= 0) return 0;
  int32_t start = 0;
  int32_t end = kSelectEverything;
  if (selectionOnly) GetSelection(&start, &end);
  const std::vector<uint8_t> bytes = RecordBytes(record_, start, end);
  const int32_t count = std::min(length, static_cast<int32_t>(bytes.size()));
  std::copy_n(bytes.begin(), count, buffer);
  return count;
}

int32_t VTextEditPane::GetLength(bool selectionOnly) {
  const tbport::ToolboxTextEditRecord* fields = tbport::Record(record_);
  if (!fields) return 0;
  return selectionOnly ? fields->selEnd - fields->selStart : fields->length;
}

void VTextEditPane::GetSelection(int32_t* start, int32_t* end) {
  const tbport::ToolboxTextEditRecord* fields = tbport::Record(record_);
  *start = fields ? fields->selStart : 0;
  *end = fields ? fields->selEnd : 0;
}

int32_t VTextEditPane::GetSelectionStart() {
  int32_t start = 0;
  int32_t end = 0;
  GetSelection(&start, &end);
  return start;
}

// Whatever the caller passes, the record only ever sees a pair inside the
// text, end not before start: deletes and copies trust it.
void VTextEditPane::SetSelection(int32_t start, int32_t end) {
  // In a text of 10 bytes, (-3, 50) becomes 0 to 10 and (8, 2) becomes the insertion point 8.
  const int32_t length = GetLength(false);
  const int32_t first = std::clamp(start, 0, length);
  const int32_t last = std::clamp(end, first, length);
  // The casts lose nothing while the text keeps to its limit of 32000 bytes. Activate restores
  // this pair.
  savedSelStart_ = static_cast<int16_t>(first);
  savedSelEnd_ = static_cast<int16_t>(last);
  if (IsLive()) {
    PortScope scope(RecordPort());
    tbport::SetSelect(record_, first, last);
    return;
  }
  if (start == 0 || end == 0) return;
  // Writing the fields directly changes the selection without drawing anything for a pane that is
  // not live.
  if (tbport::ToolboxTextEditRecord* fields = tbport::Record(record_)) {
    fields->selStart = static_cast<int16_t>(first);
    fields->selEnd = static_cast<int16_t>(last);
  }
}

// Reads a single byte: position 1 is the byte range [0, 1). Without an encoding object that byte
// is returned unconverted.
char16_t VTextEditPane::GetCharAt(int32_t position) {
  if (position < 1 || position > GetLength(false)) return 0;
  const std::vector<uint8_t> bytes = RecordBytes(record_, position - 1, position);
  if (bytes.empty()) return 0;
  if (!gTextEncoding) return bytes[0];
  return gTextEncoding->MacCharToUnicode(bytes[0]);
}

// Searches both ways from the position for a carriage return, which belongs to neither end. In
// "ab", CR, "cd", position 4 gives 3 to 5, and position 2, on the CR itself, gives 0 to 2. The
// position just after the last byte is valid. When the answer is false, the caller's values stay
// untouched.
bool VTextEditPane::GetLineAt(VString& line, int32_t* position, int32_t* end) {
  const int32_t length = GetLength(false);
  if (*position < 0 || *position > length) return false;
  const std::vector<uint8_t> text = RecordBytes(record_, 0, length);
  int32_t start = *position;
  while (start > 0 && text[static_cast<size_t>(start - 1)] != kCarriageReturn) --start;
  int32_t stop = *position;
  while (stop < length && text[static_cast<size_t>(stop)] != kCarriageReturn) ++stop;
  *position = start;
  *end = stop;
  line.SetFromChars8(text.data(), start, stop - start, kMacCharset);
  return true;
}

// Only the selection's end is looked at. In an empty text it touches both sides, so the answer is
// 1 + 16 = 17.
int32_t VTextEditPane::GetCaretEdges() {
  const tbport::ToolboxTextEditRecord* fields = tbport::Record(record_);
  if (!fields) return 0;
  int32_t edges = 0;
  if (fields->selEnd == fields->length) edges |= kCaretAtTextEnd;
  if (fields->selEnd == 0) edges |= kCaretAtTextStart;
  return edges;
}

void VTextEditPane::SetPortFrom(VPane* pane) {
  if (!pane) return;
  if (tbport::ToolboxTextEditRecord* fields = tbport::Record(record_)) fields->port = pane->GetMacPort();
}

ToolboxPort VTextEditPane::RecordPort() const {
  const tbport::ToolboxTextEditRecord* fields = tbport::Record(record_);
  return fields ? fields->port : 0;
}

// --- Image size and following the selection -------------------------------------------

void VTextEditPane::UpdateImageSize(bool redraw) {
  VContainerPane* parent = GetParent();
  if (!parent) return;
  const tbport::ToolboxTextEditRecord* fields = tbport::Record(record_);
  if (!fields) return;
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  auto* scroller = dynamic_cast<VScrollerPane*>(parent);
  const VScrollBarPane* bar = scroller ? scroller->GetHorizontalBar() : nullptr;
  // With a visible horizontal bar the image has a fixed width to scroll over; otherwise it is as
  // wide as the pane and leaves nothing to scroll sideways.
  const int32_t imageWidth = (bar && bar->IsVisible()) ? kScrollingImageWidth : width;

  const int32_t lines = fields->lineCount;
  int32_t imageHeight = 0;
  if (lines >= 1) {
    imageHeight = tbport::GetHeight(record_, lines, 1) + 2 * insetV_;
    if (imageHeight > kImageHeightLimit) imageHeight = kImageHeightCapped;
    // A final carriage return leaves the caret on an empty line below, which needs its own height.
    // Three lines of 16 with an inset of 1 make 50, and 66 with that extra line.
    const std::vector<uint8_t> last = RecordBytes(record_, fields->length - 1, fields->length);
    if (!last.empty() && last[0] == kCarriageReturn) {
      imageHeight += tbport::GetHeight(record_, lines, lines);
    }
  } else {
    imageHeight = tbport::GetHeight(record_, 1, 1) + 2 * insetV_;
  }
  // The image is never lower than the pane itself.
  imageHeight = std::max(imageHeight, height);

  int32_t currentWidth = 0;
  int32_t currentHeight = 0;
  GetImageSize(&currentWidth, &currentHeight);
  // An unchanged size ends here, so the pane is not redrawn either, even when redraw is set.
  if (imageWidth == currentWidth && imageHeight == currentHeight) return;
  SetImageSize(imageWidth, imageHeight, true, 1);
  if (redraw) Invalidate(kRedrawNow);
}

// Lets the record do the scrolling: automatic view is switched on just for SelView, and the shift
// of the destination rectangle shows how far it went.
void VTextEditPane::ScrollToSelection() {
  tbport::ToolboxTextEditRecord* fields = tbport::Record(record_);
  if (!fields) return;
  int32_t dx = 0;
  int32_t dy = 0;
  {
    PortScope scope(RecordPort());
    const ToolboxRect before = fields->destRect;
    tbport::SetAutoView(record_, true);
    tbport::SelView(record_);
    tbport::SetAutoView(record_, false);
    // The record is looked up again, as the calls above may have changed it.
    fields = tbport::Record(record_);
    dx = fields->destRect.left - before.left;
    dy = fields->destRect.top - before.top;
  }
  if (dx == 0 && dy == 0) return;
  // The destination moves against the scroll, hence the minus: if its top goes from 11 to -19, dy
  // is -30 and scrollV_ grows by 30. This keeps the relation SyncRects works by, so its next call
  // does not undo the scrolling.
  scrollH_ -= dx;
  scrollV_ -= dy;
  // The pane changed its scroll position by itself, so the scroller has to be laid out again to
  // match.
  if (auto* scroller = dynamic_cast<VScrollerPane*>(GetParent())) scroller->Layout(kRedrawLater);
}

// --- Focus and activation ------------------------------------------------------------

bool VTextEditPane::IsLive() const { return IsVisible() && HasFocus(); }

void VTextEditPane::LoseFocus(VPane* newFocus) {
  if (!IsLive()) return;
  {
    PortScope scope(RecordPort());
    // Clipping to the view keeps what Deactivate draws off the insets and neighbouring panes.
    ClipScope clip;
    if (const tbport::ToolboxTextEditRecord* fields = tbport::Record(record_)) {
      tbport::ClipRect(fields->viewRect);
    }
    tbport::Deactivate(record_);
  }
  VScrollablePane::LoseFocus(newFocus);
}

void VTextEditPane::TakeFocus() {
  // Only visibility is asked here, not IsLive, because the base class call that takes the focus
  // comes last.
  if (IsVisible()) {
    PortScope scope(RecordPort());
    ClipScope clip;
    if (const tbport::ToolboxTextEditRecord* fields = tbport::Record(record_)) {
      tbport::ClipRect(fields->viewRect);
    }
    tbport::Activate(record_);
  }
  VScrollablePane::TakeFocus();
}

void VTextEditPane::Activate(bool active) {
  if (IsLive()) {
    PortScope scope(RecordPort());
    if (active) {
      // The saved selection goes in before the record is activated, so the record comes up showing
      // the right range.
      tbport::SetSelect(record_, savedSelStart_, savedSelEnd_);
      tbport::Activate(record_);
    } else {
      tbport::Deactivate(record_);
      // Reads back the selection as it stands now, since typing or clicks may have moved it since
      // the pair was last saved.
      int32_t start = 0;
      int32_t end = 0;
      GetSelection(&start, &end);
      savedSelStart_ = static_cast<int16_t>(start);
      savedSelEnd_ = static_cast<int16_t>(end);
    }
  }
  VScrollablePane::Activate(active);
}

bool VTextEditPane::AcceptsScrapType(uint32_t type) { return type == tbport::kScrapText; }

void VTextEditPane::GetInsets(int16_t* insetH, int16_t* insetV) const {
  *insetH = insetH_;
  *insetV = insetV_;
}

void VTextEditPane::SetSharingWorld(bool share) {
  // A pane that starts sharing gives up its own world at once, and the zero keeps the destructor
  // from disposing of it again. Ending the sharing makes no world here.
  if (share && privateWorld_ != 0) {
    tbport::DisposeOffscreenWorld(privateWorld_);
    privateWorld_ = 0;
  }
  sharesWorld_ = share;
}
