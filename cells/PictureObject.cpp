/*
 * Anchors pictures to grid cells, streams them, draws them and finds the one under a point. A
 * picture stores its cell, an offset from that cell's corner and a size, all unzoomed and clamped
 * to 16 bits where they are pixels; GetRect applies the zoom and SetFromRect takes it out again.
 * Its content comes from a value or from evaluating a host reference, and both pass through
 * AdoptValue, which sets the natural size that width and height are then copied from. The list
 * owns its pictures, draws them first to last and searches them last to first.
 */
#include "cells/PictureObject.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "foundation/geometry/VPoint.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VCountedRead.h"
#include "foundation/streams/VStream.h"
#include "foundation/values/VValue.h"
#include "foundation/strings/VUniStr.h"
#include "graphics/port/VDibPort.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VPictureShape.h"
#include "grid/VCellRange.h"
#include "host/VHostFieldRef.h"
#include "services/pictures/VPictureData.h"
#include "cells/CellArea.h"
#include "grid/VGridArea.h"

namespace {

constexpr int64_t kTwipsPerInch = 1440;
// Stands in when the screen reports no positive resolution, which would otherwise make FromPixels
// divide by zero. At 96 a pixel is 15 twips.
constexpr int32_t kUsualResolution = 96;
// The handle points sit this far apart before the middle ones appear.
constexpr int32_t kMiddleHandleSpan = 24;
// What stays of a picture inside the grid on its first and last cells.
constexpr int32_t kVisibleEdge = 10;

// The stand-in for a picture not shown: a cross in the sheet's line colour,
// over the reference's title on a bound one while formulas show.
constexpr int32_t kLineColor = 10;
constexpr int32_t kSolidPattern = 5;
constexpr int32_t kReferenceFillColor = 19;
constexpr int32_t kTitleFont = 5;
// Handles: white squares framed in the line colour.
constexpr int32_t kHandlePattern = 6;
constexpr int32_t kHandleFillColor = 0;
constexpr int32_t kHandleSize = 8;


// Takes 64 bits so that callers can finish their arithmetic before the range is cut: 40000 becomes
// 32767 instead of wrapping negative.
int16_t Clamp16(int64_t value) {
  return static_cast<int16_t>(std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

// Sums of two 32-bit coordinates are formed in 64 bits and then held at the nearest bound here.
int32_t Clamp32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Converting a double outside the int32_t range is undefined in C++, so the bounds are answered
// instead. The comparisons are negated to catch NaN as well, which answers the minimum. Other
// values are cut toward zero: 2.9 gives 2 and -2.9 gives -2.
int32_t Truncate(double value) {
  if (!(value > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (!(value < std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

// An anchor before the position stays; one at or after it moves by the signed count, but never
// below 1. Inserting 2 at 3 takes 5 to 7, deleting 2 at 3 takes 5 to 3, and deleting 3 at 2 takes
// 2 to 1 rather than to -1.
int32_t Shifted(int32_t anchor, int32_t position, int64_t by) {
  if (anchor < position) return anchor;
  return std::max<int32_t>(1, Clamp32(anchor + by));
}

// A square around the point, edges included. The 64-bit sums keep handles near the ends of the
// coordinate range from overflowing.
bool Near(int32_t x, int32_t y, int64_t hx, int64_t hy) {
  const int64_t reach = PictureObject::kHandleReach;
  return x >= hx - reach && x <= hx + reach && y >= hy - reach && y <= hy + reach;
}

}  // namespace

// --- Twips -----------------------------------------------------------------------

int32_t picture_twips::Resolution() {
  const int32_t resolution = GetScreenResolutionX();
  return resolution > 0 ? resolution : kUsualResolution;
}

// Multiplies before dividing, in 64 bits, so no precision is lost early: at 96 per inch, 100
// pixels are 1500 twips.
int32_t picture_twips::FromPixels(int32_t pixels) {
  return Clamp32(int64_t{pixels} * kTwipsPerInch / Resolution());
}

// The fraction is cut, not rounded: at 96 per inch, 1500 twips are 100 pixels and 1499 are 99.
int16_t picture_twips::ToPixels(int32_t twips) {
  return Clamp16(int64_t{twips} * Resolution() / kTwipsPerInch);
}

// --- Making and streaming --------------------------------------------------------

PictureObject::PictureObject(int32_t column, int32_t row, VPictureData* picture) {
  Init(column, row, picture);
}

PictureObject::PictureObject(int32_t column, int32_t row, VHostFieldRef* reference)
    : host_(reference) {
  // Init copies the natural size while there is no picture yet, which is 0, so width and height
  // have to be set again after the evaluation. The reference must not be null, as it is used at
  // once.
  Init(column, row, nullptr);
  AdoptValue(host_->Evaluate());
  width_ = naturalWidth_;
  height_ = naturalHeight_;
}

PictureObject::PictureObject(VStream& stream) {
  // Checked before any other field is read, since the layout of a newer version is not known here.
  if (stream.GetShort() > kStreamVersion) {
    throw LumoLanguageErrorKind{LumoLanguageErrorKind::kVersionTooNew};
  }
  column_ = stream.GetLong();
  row_ = stream.GetLong();
  // Lengths are stored in twips, so that they keep their measure on a screen of another
  // resolution.
  width_ = picture_twips::ToPixels(stream.GetLong());
  height_ = picture_twips::ToPixels(stream.GetLong());
  displayMode_ = stream.GetByte();
  behind_ = stream.GetByte();
  keepSize_ = stream.GetByte();
  locked_ = stream.GetByte();
  xOffset_ = picture_twips::ToPixels(stream.GetLong());
  yOffset_ = picture_twips::ToPixels(stream.GetLong());
  const int32_t source = stream.GetLong();
  // Leaves before acting on a source that may not have been read. The constructor does not throw
  // here; whoever reads has to check the stream's status, as the list does.
  if (stream.GetStatus() != kStreamOK) return;
  if (source == 1) {
    host_.reset(new VHostFieldRef(stream));
    if (stream.GetStatus() != kStreamOK) return;
    AdoptValue(host_->Evaluate());
    // The stored size counts only when it is to be kept; otherwise the freshly evaluated picture
    // decides.
    if (!keepSize_) {
      width_ = naturalWidth_;
      height_ = naturalHeight_;
    }
  } else if (source == 0) {
    // The stored width and height stand, even where they differ from the natural size.
    AdoptValue(stream.GetValue());
  } else {
    // Nothing tells how long the payload is: the rest cannot be trusted.
    stream.SetStatus(kStreamEndOfData);
  }
}

PictureObject::~PictureObject() = default;

void PictureObject::Init(int32_t column, int32_t row, VPictureData* picture) {
  column_ = column;
  row_ = row;
  xOffset_ = 0;
  yOffset_ = 0;
  shape_.reset();
  naturalWidth_ = 0;
  naturalHeight_ = 0;
  if (picture != nullptr) AdoptValue(picture);
  // Has to follow AdoptValue, which sets the natural size; without a picture both are 0.
  width_ = naturalWidth_;
  height_ = naturalHeight_;
  displayMode_ = kScaledMode;
  behind_ = 0;
  selected_ = 0;
  locked_ = 0;
  keepSize_ = 0;
}

// Takes over the value: one that is not a picture is deleted, a picture goes to the new shape. The
// old shape and natural size are dropped first, so null or another kind leaves the object with no
// picture and a natural size of 0. Width and height are left to the caller.
void PictureObject::AdoptValue(VValue* value) {
  shape_.reset();
  naturalWidth_ = 0;
  naturalHeight_ = 0;
  if (value == nullptr) return;
  if (value->GetKind() != kPictureKind) {
    delete value;
    return;
  }
  shape_ = std::make_unique<VPictureShape>(static_cast<VPictureData*>(value));
  naturalWidth_ = Clamp16(shape_->GetWidth());
  naturalHeight_ = Clamp16(shape_->GetHeight());
}

void PictureObject::Write(VStream& stream) {
  // The order and widths of the fields from here on must match what the stream constructor reads.
  stream.PutShort(kStreamVersion);
  stream.PutLong(column_);
  stream.PutLong(row_);
  stream.PutLong(picture_twips::FromPixels(width_));
  stream.PutLong(picture_twips::FromPixels(height_));
  stream.PutByte(displayMode_);
  stream.PutByte(behind_);
  stream.PutByte(keepSize_);
  stream.PutByte(locked_);
  stream.PutLong(picture_twips::FromPixels(xOffset_));
  stream.PutLong(picture_twips::FromPixels(yOffset_));
  if (host_) {
    stream.PutLong(1);
    // A bound picture stores its reference and no picture bits; reading it evaluates the reference
    // again.
    host_->WriteTo(stream, 0);
    return;
  }
  stream.PutLong(0);
  VPictureData* picture = GetPicture();
  // A value without a stream form writes nothing: the reader would take
  // the next record for its kind.
  if (picture == nullptr || stream.PutValue(*picture, true) == -2) stream.PutLong(0);
}

VPictureData* PictureObject::GetPicture() const {
  return shape_ ? shape_->GetPicture() : nullptr;
}

// Only a bound picture can change. If the evaluation yields no picture, the shape goes, and
// without a kept size width and height drop to 0 as well.
void PictureObject::Refresh() {
  if (!host_) return;
  AdoptValue(host_->Evaluate());
  if (!keepSize_) {
    width_ = naturalWidth_;
    height_ = naturalHeight_;
  }
}

// --- Geometry --------------------------------------------------------------------

void PictureObject::GetOrigin(CellArea& area, int32_t& x, int32_t& y, bool zoomed) {
  if (!zoomed) {
    x = Clamp32(int64_t{area.GetGrid().ColumnLeft(column_, false)} + xOffset_);
    y = Clamp32(int64_t{area.GetGrid().RowTop(row_, false)} + yOffset_);
    return;
  }
  // The grid's edge is already zoomed, so only the offset is scaled: at zoom 2, an edge at 130 and
  // an offset of 10 give 150.
  const double zoom = area.GetGrid().GetZoom();
  x = Truncate(area.GetGrid().ColumnLeft(column_, true) + zoom * xOffset_);
  y = Truncate(area.GetGrid().RowTop(row_, true) + zoom * yOffset_);
}

void PictureObject::GetRect(CellArea& area, VRectShape& rect, bool zoomed) {
  int32_t x = 0;
  int32_t y = 0;
  GetOrigin(area, x, y, zoomed);
  const double zoom = zoomed ? area.GetGrid().GetZoom() : 1.0;
  rect = VRectShape(x, y, Truncate(zoom * width_), Truncate(zoom * height_));
}

// The reverse of GetRect: the cell under the top left corner becomes the new anchor, and the rest
// of the way to the corner becomes the offset, so a moved picture can change its cell.
void PictureObject::SetFromRect(CellArea& area, const VRectShape& rect, bool zoomed) {
  const int32_t left = rect.GetLeft();
  const int32_t top = rect.GetTop();
  int32_t column = area.GetGrid().ColumnAtX(left, zoomed);
  // Column 0 means the corner lies outside the grid; a negative left takes the first column,
  // anything else the last. Rows go alike.
  if (column == 0) column = left < 0 ? 1 : area.GetGrid().ColumnCount();
  int32_t row = area.GetGrid().RowAtY(top, zoomed);
  if (row == 0) row = top < 0 ? 1 : area.GetGrid().RowCount();

  const double zoom = zoomed ? area.GetGrid().GetZoom() : 1.0;
  // At zoom 2, a left of 150 in a column that starts at 130 gives an offset of 10. The difference
  // is formed in 64 bits so it cannot overflow.
  int32_t x = Truncate((int64_t{left} - area.GetGrid().ColumnLeft(column, zoomed)) / zoom);
  int32_t y = Truncate((int64_t{top} - area.GetGrid().RowTop(row, zoomed)) / zoom);
  const int16_t width = Clamp16(Truncate(rect.GetWidth() / zoom));
  const int16_t height = Clamp16(Truncate(rect.GetHeight() / zoom));

  // Keeps a strip of the picture in reach: a width of 100 in column 1 allows no offset below -90,
  // and a last column 60 wide none above 50. The limits are unzoomed, as offset and width already
  // are here.
  if (column == 1) x = std::max(x, kVisibleEdge - width);
  if (column == area.GetGrid().ColumnCount()) x = std::min(x, area.GetGrid().ColumnWidth(column, false) - kVisibleEdge);
  if (row == 1) y = std::max(y, kVisibleEdge - height);
  if (row == area.GetGrid().RowCount()) y = std::min(y, area.GetGrid().RowHeight(row, false) - kVisibleEdge);

  column_ = column;
  row_ = row;
  xOffset_ = Clamp16(x);
  yOffset_ = Clamp16(y);
  width_ = width;
  height_ = height;
}

void PictureObject::InsertColumns(int32_t position, int32_t count) {
  column_ = Shifted(column_, position, count);
}

void PictureObject::InsertRows(int32_t position, int32_t count) {
  row_ = Shifted(row_, position, count);
}

void PictureObject::DeleteColumns(int32_t position, int32_t count) {
  // Widened before negating, because the smallest int32_t has no positive counterpart in 32 bits.
  column_ = Shifted(column_, position, -int64_t{count});
}

void PictureObject::DeleteRows(int32_t position, int32_t count) {
  row_ = Shifted(row_, position, -int64_t{count});
}

void PictureObject::ExtendExtent(CellArea& area, int32_t& lastColumn, int32_t& lastRow,
                                 const VCellRange* range) {
  // Raises the extent to the cell under the bottom right corner and never lowers it. Columns and
  // rows are judged apart, each only if the corner lies within the grid on that axis and, with a
  // range, the anchor does not lie beyond the range's last column or row.
  VRectShape rect;
  GetRect(area, rect, false);
  const int32_t column = area.GetGrid().ColumnAtX(rect.GetRight(), false);
  const int32_t row = area.GetGrid().RowAtY(rect.GetBottom(), false);
  if (column != 0 && column > lastColumn && (!range || range->lastColumn >= column_)) {
    lastColumn = column;
  }
  if (row != 0 && row > lastRow && (!range || range->lastRow >= row_)) lastRow = row;
}

int32_t PictureObject::HandleAt(const VRectShape& rect, int32_t x, int32_t y) {
  const int64_t left = rect.GetLeft();
  const int64_t top = rect.GetTop();
  const int64_t right = left + rect.GetWidth();
  const int64_t bottom = top + rect.GetHeight();
  const int64_t middleX = left + rect.GetWidth() / 2;
  const int64_t middleY = top + rect.GetHeight() / 2;

  // Later matches replace earlier ones: where a point is near two handles, a middle one wins over
  // a corner, and left or right wins over top or bottom. A point near none stays kBody, even one
  // outside the rectangle, so the caller checks that itself.
  int32_t handle = kBody;
  if (Near(x, y, left, top)) {
    handle = kTopLeft;
  } else if (Near(x, y, left, bottom)) {
    handle = kBottomLeft;
  } else if (Near(x, y, right, top)) {
    handle = kTopRight;
  } else if (Near(x, y, right, bottom)) {
    handle = kBottomRight;
  }
  // The same limit as in DrawHandles, so that only handles drawn can be hit. A width of 24 has no
  // middle handle; 25 puts one at left + 12.
  if (rect.GetWidth() > kMiddleHandleSpan) {
    if (Near(x, y, middleX, top)) {
      handle = kTopMiddle;
    } else if (Near(x, y, middleX, bottom)) {
      handle = kBottomMiddle;
    }
  }
  if (rect.GetHeight() > kMiddleHandleSpan) {
    if (Near(x, y, left, middleY)) {
      handle = kMiddleLeft;
    } else if (Near(x, y, right, middleY)) {
      handle = kMiddleRight;
    }
  }
  return handle;
}

// --- Drawing ---------------------------------------------------------------------

void PictureObject::Draw(CellArea& area, VGraphicsPort& port, bool zoomed) {
  if (!shape_) return;
  VRectShape rect;
  GetRect(area, rect, zoomed);
  if (area.ShowsPictures() && (!area.ShowsFormulas() || !host_)) {
    DrawPicture(area, port, rect, zoomed);
    return;
  }
  const bool reference = host_ && area.ShowsFormulas();
  if (reference) {
    // The fill comes first, or it would cover the frame and the cross.
    port.SetPaintColor(kReferenceFillColor);
    port.PaintRectShape(rect);
  }
  port.SetLineWidth(1);
  port.SetLinePatternIndex(kSolidPattern);
  port.SetLineColor(kLineColor);
  port.SetTransferMode(0);
  port.FrameRectShape(rect);
  const int32_t right = rect.GetRight() - 1;
  const int32_t bottom = rect.GetBottom() - 1;
  port.DrawLine(rect.GetLeft(), rect.GetTop(), right, bottom);
  port.DrawLine(rect.GetLeft(), bottom, right, rect.GetTop());
  if (reference) {
    VUniStr255 title;
    host_->GetTitle(title);
    port.SetFontByCode(kTitleFont);
    port.DrawTextInRect(title, 0, 0, rect, false);
  }
}

void PictureObject::DrawPicture(CellArea& area, VGraphicsPort& port, const VRectShape& rect,
                                bool zoomed) {
  const double zoom = zoomed ? area.GetGrid().GetZoom() : 1.0;
  // A picture at its natural size can be larger than its rectangle, so drawing is clipped to it;
  // RestoreClip at the end undoes this.
  port.SaveClip(false);
  port.SetClipRect(rect, true);
  // By default the shape fills the rectangle; the modes below that show the natural size change
  // this again.
  shape_->SetOrigin(rect.GetLeft(), rect.GetTop());
  shape_->SetSize(rect.GetWidth(), rect.GetHeight());
  if (displayMode_ == kCentredMode || (displayMode_ == kNaturalMode && zoomed)) {
    // A picture smaller than the rectangle leaves part of it uncovered, which is cleared here.
    port.EraseRectShape(rect);
    // The shape gets the zoomed natural size as its exact size, so scaling into it brings in the
    // zoom without distorting the picture.
    shape_->SetPlacement(kScaledMode);
    shape_->SetSize(Truncate(zoom * naturalWidth_), Truncate(zoom * naturalHeight_));
    if (displayMode_ == kCentredMode) {
      // Half the spare room on each side: a width of 200 around a natural 100 gives 50 at zoom 1.
      // A natural 300 gives -50, and the clip cuts both sides equally.
      const int32_t dx = Truncate(zoom * (width_ - naturalWidth_) * 0.5);
      const int32_t dy = Truncate(zoom * (height_ - naturalHeight_) * 0.5);
      shape_->SetOrigin(Clamp32(int64_t{rect.GetLeft()} + dx), Clamp32(int64_t{rect.GetTop()} + dy));
    }
  } else {
    shape_->SetPlacement(displayMode_);
  }
  if (port.IsRecording()) {
    // A metafile keeps the picture as the bits the screen shows. The shape
    // is placed at the zoomed size: the bitmap spans the zoomed rectangle,
    // or a zoomed picture would be cut or shrunk into a corner.
    VDibPort bitmap(rect.GetWidth(), rect.GetHeight(), 0);
    // The bitmap starts at 0, 0, so the shape is moved by the rectangle's corner for the drawing
    // and put back afterwards.
    const int32_t left = shape_->GetLeft();
    const int32_t top = shape_->GetTop();
    shape_->SetOrigin(Clamp32(int64_t{left} - rect.GetLeft()), Clamp32(int64_t{top} - rect.GetTop()));
    bitmap.DrawPicture(*shape_);
    shape_->SetOrigin(left, top);
    bitmap.CopyBits(VRectShape(0, 0, rect.GetWidth(), rect.GetHeight()), port, rect, 0);
  } else {
    port.DrawPicture(*shape_);
  }
  port.RestoreClip();
}

void PictureObject::DrawHandles(CellArea& area, VGraphicsPort& port) {
  VRectShape rect;
  GetRect(area, rect, true);
  port.SetTransferMode(0);
  port.SetPaintPatternIndex(kHandlePattern);
  port.SetPaintColor(kHandleFillColor);
  port.SetLineWidth(1);
  port.SetLineColor(kLineColor);
  port.SetLinePatternIndex(kHandlePattern);
  port.FrameRectShape(rect);
  // A locked picture shows its frame alone, in step with FindAt, which answers kBody for it.
  if (locked_) return;
  const int32_t left = rect.GetLeft();
  const int32_t top = rect.GetTop();
  const int32_t right = rect.GetRight();
  const int32_t bottom = rect.GetBottom();
  const int32_t middleX = left + rect.GetWidth() / 2;
  const int32_t middleY = top + rect.GetHeight() / 2;
  std::vector<std::pair<int32_t, int32_t>> points = {
      {left, top}, {right, top}, {left, bottom}, {right, bottom}};
  if (rect.GetWidth() > kMiddleHandleSpan) {
    points.emplace_back(middleX, top);
    points.emplace_back(middleX, bottom);
  }
  if (rect.GetHeight() > kMiddleHandleSpan) {
    points.emplace_back(left, middleY);
    points.emplace_back(right, middleY);
  }
  for (const auto& [x, y] : points) {
    port.FillFrameRect(x - kHandleReach, y - kHandleReach, kHandleSize, kHandleSize);
  }
}

// --- The list --------------------------------------------------------------------

PictureObject* PictureObjectList::GetAt(int32_t index) const {
  // Positions are 1-based; 0 and anything past Count answer null.
  if (index < 1 || index > Count()) return nullptr;
  return items_[static_cast<size_t>(index - 1)].get();
}

// The list owns the picture from here on. It must not be null, since the loops over the list use
// each item unchecked.
void PictureObjectList::Append(PictureObject* picture) { items_.emplace_back(picture); }

void PictureObjectList::InsertColumns(int32_t position, int32_t count) {
  for (auto& item : items_) item->InsertColumns(position, count);
}

void PictureObjectList::InsertRows(int32_t position, int32_t count) {
  for (auto& item : items_) item->InsertRows(position, count);
}

void PictureObjectList::DeleteColumns(int32_t position, int32_t count) {
  for (auto& item : items_) item->DeleteColumns(position, count);
}

void PictureObjectList::DeleteRows(int32_t position, int32_t count) {
  for (auto& item : items_) item->DeleteRows(position, count);
}

void PictureObjectList::RefreshAll() {
  for (auto& item : items_) item->Refresh();
}

void PictureObjectList::ExtendExtent(CellArea& area, int32_t& lastColumn, int32_t& lastRow,
                                     const VCellRange* range) {
  for (auto& item : items_) item->ExtendExtent(area, lastColumn, lastRow, range);
}

void PictureObjectList::SelectAll() {
  for (auto& item : items_) item->SetSelected(true);
}

bool PictureObjectList::SelectOnly(PictureObject* picture) {
  bool changed = false;
  for (auto& item : items_) {
    // Null deselects everything, and so does a locked picture, which cannot be selected this way.
    const bool selected = item.get() == picture && !item->IsLocked();
    if (item->IsSelected() != selected) {
      item->SetSelected(selected);
      changed = true;
    }
  }
  return changed;
}

int32_t PictureObjectList::CountSelected() const {
  return static_cast<int32_t>(
      std::count_if(items_.begin(), items_.end(), [](const auto& item) { return item->IsSelected(); }));
}

void PictureObjectList::DeleteSelected(CellArea& area) {
  bool removed = false;
  int32_t column = 0;
  int32_t row = 0;
  // Runs backwards, so that erasing an item does not shift those still to be visited.
  for (size_t i = items_.size(); i-- > 0;) {
    if (!items_[i]->IsSelected()) continue;
    // Read before the erase destroys the picture. Later rounds overwrite it, so the cell selected
    // at the end is that of the selected picture nearest the front of the list.
    column = items_[i]->GetColumn();
    row = items_[i]->GetRow();
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
    removed = true;
  }
  if (!removed) return;
  area.GetGrid().SelectCell(column, row, VGridArea::kSelectReplace, column, row, true);
  area.SetDocumentModified(true);
}

void PictureObjectList::MoveSelected(CellArea& area, int32_t dx, int32_t dy) {
  for (auto& item : items_) {
    if (!item->IsSelected()) continue;
    VRectShape rect;
    // The distances apply to the zoomed rectangle; SetFromRect then finds the new anchor cell and
    // keeps the visible edge.
    item->GetRect(area, rect, true);
    rect.SetOrigin(Clamp32(int64_t{rect.GetLeft()} + dx), Clamp32(int64_t{rect.GetTop()} + dy));
    item->SetFromRect(area, rect, true);
  }
  area.SetDocumentModified(true);
}

PictureObject* PictureObjectList::FindAt(CellArea& area, int32_t x, int32_t y, int32_t& handle) {
  handle = PictureObject::kBody;
  const VPoint point(x, y);
  // From last to first, against the drawing order, so that of two overlapping pictures the later
  // one is found.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    PictureObject& item = **it;
    VRectShape rect;
    item.GetRect(area, rect, true);
    if (item.IsSelected() && !item.IsLocked()) {
      VRectShape grown = rect;
      // Handles stick out of the rectangle, so an unlocked selected picture is tested with a
      // margin around it.
      grown.Inset(-PictureObject::kHandleReach, -PictureObject::kHandleReach);
      if (!grown.ContainsPoint(point)) continue;
      const int32_t hit = PictureObject::HandleAt(rect, x, y);
      // A point in the margin but on no handle misses this picture, and the search goes on with
      // the ones before it.
      if (hit != PictureObject::kBody || rect.ContainsPoint(point)) {
        handle = hit;
        return &item;
      }
    } else if (rect.ContainsPoint(point)) {
      return &item;
    }
  }
  return nullptr;
}

void PictureObjectList::CursorAt(CellArea& area, int32_t x, int32_t y, int32_t& cursor) {
  if (items_.empty()) return;
  int32_t handle = PictureObject::kBody;
  PictureObject* hit = FindAt(area, x, y, handle);
  // The cursor passed in stays as it is when nothing is hit or the picture is locked.
  if (hit == nullptr || hit->IsLocked()) return;
  switch (handle) {
    case PictureObject::kMiddleLeft:
    case PictureObject::kMiddleRight:
      cursor = kLeftRightCursor;
      break;
    case PictureObject::kTopMiddle:
    case PictureObject::kBottomMiddle:
      cursor = kUpDownCursor;
      break;
    case PictureObject::kTopLeft:
    case PictureObject::kBottomRight:
      cursor = kFallingDiagonalCursor;
      break;
    case PictureObject::kTopRight:
    case PictureObject::kBottomLeft:
      cursor = kRisingDiagonalCursor;
      break;
    default:
      cursor = kBodyCursor;
      break;
  }
}

void PictureObjectList::DrawInRect(CellArea& area, VGraphicsPort& port, const VShape* clip,
                                   int32_t x, int32_t y, int32_t width, int32_t height,
                                   bool drawHandles, int32_t pass, bool zoomed) {
  // Pictures behind the cells belong to pass 1 and the others to pass 3; in any other pass nothing
  // is drawn.
  if (pass != 1 && pass != 3) return;
  const bool behind = pass == 1;
  const VRectShape bounds(x, y, width, height);
  for (auto& item : items_) {
    if (item->IsBehind() != behind) continue;
    VRectShape reach;
    item->GetRect(area, reach, zoomed);
    // Widened by the handles' reach, or a picture with only its handles inside the bounds would be
    // skipped.
    reach.Inset(-PictureObject::kHandleReach, -PictureObject::kHandleReach);
    if (!reach.Intersects(bounds) || (clip && !clip->Intersects(reach))) continue;
    item->Draw(area, port, zoomed);
    if (drawHandles && item->IsSelected()) item->DrawHandles(area, port);
  }
}

void PictureObjectList::Read(VStream& stream) {
  if (stream.GetShort() > kStreamVersion) {
    throw LumoLanguageErrorKind{LumoLanguageErrorKind::kVersionTooNew};
  }
  VCountedRead entries(stream, stream.GetLong(), PictureObject::kSmallestStreamSize);
  for (int32_t i = 0; entries.More(i); ++i) {
    auto picture = std::make_unique<PictureObject>(stream);
    // Also ends the loop on an unknown source, which the constructor reports through the status.
    // The incomplete picture is dropped and those read before it stay.
    if (stream.GetStatus() != kStreamOK) break;
    // No cell before the first holds a picture: such an entry is read past
    // and left out.
    if (picture->GetColumn() < 1 || picture->GetRow() < 1) continue;
    items_.push_back(std::move(picture));
  }
  entries.Finish();
}

void PictureObjectList::Write(VStream& stream) {
  stream.PutShort(kStreamVersion);
  stream.PutLong(Count());
  for (auto& item : items_) item->Write(stream);
}
