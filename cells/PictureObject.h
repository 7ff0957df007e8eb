#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/memory/VStreamable.h"
#include "graphics/shapes/VRectShape.h"

class CellArea;
class VCellRange;
class VGraphicsPort;
class VHostFieldRef;
class VPictureData;
class VPictureShape;
class VShape;
class VEventState;
class VStream;
class VValue;

/// Picture lengths are stored in twips of the screen's horizontal
/// resolution (96 pixels per inch before graphics start).
namespace picture_twips {
int32_t Resolution();
int32_t FromPixels(int32_t pixels);
/// Computed wide and clamped to the 16-bit range: a damaged length must
/// neither overflow nor wrap.
int16_t ToPixels(int32_t twips);
}  // namespace picture_twips

/// A picture floating over the grid, hung on a cell by pixel offsets. It
/// shows its own picture value, or the value of a host field or
/// expression it is bound to.
///
/// Stream form (the stream's byte order): version (16, 2), anchor column
/// and row (32 each), width and height in twips (32 each), display mode,
/// behind, keep size and locked (a byte each), x and y offsets in twips
/// (32 each), source (32: 1 host reference, 0 value), then the host
/// reference's record, or the picture value's tagged form, or a 32-bit 0
/// for no picture.
class PictureObject : public VStreamable {
 public:
  static constexpr int16_t kStreamVersion = 2;
  /// A record without a picture.
  static constexpr int32_t kSmallestStreamSize = 38;
  /// The picture scaled to the object's rectangle.
  static constexpr uint8_t kScaledMode = 5;
  static constexpr uint8_t kNaturalMode = 1;
  static constexpr uint8_t kCentredMode = 2;
  /// Handles grow the rectangle by this on every side.
  static constexpr int32_t kHandleReach = 4;
  enum Handle : int32_t {
    kBody = 0,
    kTopLeft = 1,
    kTopMiddle = 2,
    kTopRight = 3,
    kMiddleLeft = 4,
    kMiddleRight = 5,
    kBottomLeft = 6,
    kBottomMiddle = 7,
    kBottomRight = 8,
  };

  /// Takes the picture (null: none).
  PictureObject(int32_t column, int32_t row, VPictureData* picture);
  /// Takes the reference and shows what it evaluates to, when that is a
  /// picture.
  PictureObject(int32_t column, int32_t row, VHostFieldRef* reference);
  /// Reads the stream form. A newer version throws LumoLanguageErrorKind
  /// 24; a source neither 0 nor 1 leaves the stream at status 200.
  explicit PictureObject(VStream& stream);
  ~PictureObject() override;
  PictureObject(const PictureObject&) = delete;
  PictureObject& operator=(const PictureObject&) = delete;

  void Write(VStream& stream);

  /// The shape's picture value, still the object's; null without one.
  VPictureData* GetPicture() const;
  VPictureShape* GetShape() const { return shape_.get(); }
  VHostFieldRef* GetHostObject() const { return host_.get(); }
  /// A bound picture evaluates its reference again; unless it keeps its
  /// size it takes the new picture's natural size.
  void Refresh();

  int32_t GetColumn() const { return column_; }
  int32_t GetRow() const { return row_; }
  void SetAnchor(int32_t column, int32_t row) {
    column_ = column;
    row_ = row;
  }
  int16_t GetXOffset() const { return xOffset_; }
  int16_t GetYOffset() const { return yOffset_; }
  void SetOffsets(int16_t x, int16_t y) {
    xOffset_ = x;
    yOffset_ = y;
  }
  int16_t GetWidth() const { return width_; }
  int16_t GetHeight() const { return height_; }
  void SetSize(int16_t width, int16_t height) {
    width_ = width;
    height_ = height;
  }
  int16_t GetNaturalWidth() const { return naturalWidth_; }
  int16_t GetNaturalHeight() const { return naturalHeight_; }
  uint8_t GetDisplayMode() const { return displayMode_; }
  void SetDisplayMode(uint8_t mode) { displayMode_ = mode; }
  bool IsBehind() const { return behind_ != 0; }
  void SetBehind(bool behind) { behind_ = behind ? 1 : 0; }
  bool IsSelected() const { return selected_ != 0; }
  void SetSelected(bool selected) { selected_ = selected ? 1 : 0; }
  bool IsLocked() const { return locked_ != 0; }
  void SetLocked(bool locked) { locked_ = locked ? 1 : 0; }
  bool KeepsSize() const { return keepSize_ != 0; }
  void SetKeepSize(bool keep) { keepSize_ = keep ? 1 : 0; }

  /// The anchor cell's corner plus the offsets; zoomed, each truncated
  /// after scaling by the grid's zoom.
  void GetOrigin(CellArea& area, int32_t& x, int32_t& y, bool zoomed);
  void GetRect(CellArea& area, VRectShape& rect, bool zoomed);
  /// Hangs the picture on the cell under the rectangle's top-left corner.
  /// On the first and last column (row) at least 10 pixels stay inside
  /// the grid.
  void SetFromRect(CellArea& area, const VRectShape& rect, bool zoomed);

  /// An anchor at or after position moves by count; deleting stops at 1.
  void InsertColumns(int32_t position, int32_t count);
  void InsertRows(int32_t position, int32_t count);
  void DeleteColumns(int32_t position, int32_t count);
  void DeleteRows(int32_t position, int32_t count);

  /// Raises the last column (row) to the cell under the bottom-right
  /// corner, when range is null or its last column (row) reaches the
  /// anchor.
  void ExtendExtent(CellArea& area, int32_t& lastColumn, int32_t& lastRow,
                    const VCellRange* range);

  /// The picture in its display mode, with the area's show-pictures
  /// option on and, for a bound picture, its show-formulas option off;
  /// otherwise a framed cross, over a bound picture's reference and title
  /// while formulas show. Nothing without a picture.
  void Draw(CellArea& area, VGraphicsPort& port, bool zoomed);
  /// The zoomed rectangle framed, and the handles of an unlocked picture.
  void DrawHandles(CellArea& area, VGraphicsPort& port);

  /// A press on a handle (the event's point in the area's zoomed
  /// coordinates): handle 8 with Ctrl takes the natural size at once;
  /// otherwise the picture's rectangle follows the handle until the
  /// button goes up, in the cells view of the grid's current pane, which
  /// scrolls while the mouse is outside it.
  void TrackResize(CellArea& area, const VEventState& event, int32_t handle);
  /// The rectangle a handle dragged to (x, y) makes of start; proportional
  /// keeps its shape, unless start has no width or no height.
  static VRectShape ResizedRect(const VRectShape& start, int32_t handle, int32_t x, int32_t y,
                                bool proportional);

  /// The handle under the point for a picture with that zoomed rectangle;
  /// kBody when none. The middle handles exist past 24 pixels.
  static int32_t HandleAt(const VRectShape& rect, int32_t x, int32_t y);

 private:
  /// No offsets, the picture's natural size, mode 5, flags clear.
  void Init(int32_t column, int32_t row, VPictureData* picture);
  void DrawPicture(CellArea& area, VGraphicsPort& port, const VRectShape& rect, bool zoomed);
  /// Takes the value when it is a picture, else deletes it.
  void AdoptValue(VValue* value);

  int32_t column_ = 1;
  int32_t row_ = 1;
  int16_t xOffset_ = 0;
  int16_t yOffset_ = 0;
  std::unique_ptr<VPictureShape> shape_;
  int16_t naturalWidth_ = 0;
  int16_t naturalHeight_ = 0;
  int16_t width_ = 0;
  int16_t height_ = 0;
  std::unique_ptr<VHostFieldRef> host_;
  uint8_t displayMode_ = kScaledMode;
  uint8_t behind_ = 0;
  uint8_t selected_ = 0;
  uint8_t locked_ = 0;
  uint8_t keepSize_ = 0;
};

/// The pictures of an area in drawing order: the last lies on top and is
/// hit first. The list owns them.
///
/// Stream form: version (16, 1), count (32), then each picture.
class PictureObjectList {
 public:
  static constexpr int16_t kStreamVersion = 1;
  /// The 'CURS' over a picture's body and over its handles.
  static constexpr int32_t kBodyCursor = 9001;
  static constexpr int32_t kLeftRightCursor = 9003;
  static constexpr int32_t kUpDownCursor = 9004;
  static constexpr int32_t kFallingDiagonalCursor = 9005;
  static constexpr int32_t kRisingDiagonalCursor = 9006;

  PictureObjectList() = default;
  PictureObjectList(const PictureObjectList&) = delete;
  PictureObjectList& operator=(const PictureObjectList&) = delete;

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  /// 1-based.
  PictureObject* GetAt(int32_t index) const;
  /// Takes the picture.
  void Append(PictureObject* picture);
  /// Deletes every picture.
  void RemoveAll() { items_.clear(); }

  void InsertColumns(int32_t position, int32_t count);
  void InsertRows(int32_t position, int32_t count);
  void DeleteColumns(int32_t position, int32_t count);
  void DeleteRows(int32_t position, int32_t count);
  void RefreshAll();
  void ExtendExtent(CellArea& area, int32_t& lastColumn, int32_t& lastRow,
                    const VCellRange* range);

  /// Locked pictures too.
  void SelectAll();
  /// The picture (null: none) becomes selected unless it is locked; the
  /// others are deselected. Whether anything changed.
  bool SelectOnly(PictureObject* picture);
  int32_t CountSelected() const;
  /// Removes and deletes the selected pictures; the anchor of the earliest
  /// of them becomes the selected current cell and the document is
  /// modified.
  void DeleteSelected(CellArea& area);
  /// Every selected picture's zoomed rectangle moves by (dx, dy).
  void MoveSelected(CellArea& area, int32_t dx, int32_t dy);

  /// A press over the cells (the area's zoomed coordinates) for the
  /// pictures: on one it selects, moves, resizes or opens the pictures
  /// dialog, and the cells lose their selection. Whether it was taken; a
  /// context click and a press beside every picture are not.
  bool MouseDown(CellArea& area, const VEventState& event);
  /// The selected pictures follow the mouse until the button goes up, in
  /// the cells view of the grid's current pane, which scrolls while the
  /// mouse is outside it.
  void TrackMove(CellArea& area, const VEventState& event);

  /// The picture under the point (the area's zoomed coordinates), last
  /// first, and the handle hit; null when none.
  PictureObject* FindAt(CellArea& area, int32_t x, int32_t y, int32_t& handle);
  /// The cursor for an unlocked picture under the point; the id is left
  /// alone elsewhere.
  void CursorAt(CellArea& area, int32_t x, int32_t y, int32_t& cursor);

  /// Pass 1 draws the pictures behind the cells, pass 3 the others, each
  /// whose rectangle grown by the handles' reach meets (x, y, width,
  /// height) and the clip (null: none); then the handles of the selected
  /// ones when asked.
  void DrawInRect(CellArea& area, VGraphicsPort& port, const VShape* clip, int32_t x, int32_t y,
                  int32_t width, int32_t height, bool drawHandles, int32_t pass, bool zoomed);

  /// A newer version throws LumoLanguageErrorKind 24. A count the bytes
  /// cannot hold, or a damaged picture, ends the stream at status 200; the
  /// whole pictures before it are kept. A picture anchored at a column or
  /// row below 1 is dropped.
  void Read(VStream& stream);
  void Write(VStream& stream);

 private:
  std::vector<std::unique_ptr<PictureObject>> items_;
};
