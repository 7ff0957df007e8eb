#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/collections/VGrowableStack.h"
#include "foundation/memory/VStreamable.h"
#include "foundation/strings/VUniStr.h"
#include "platform/win32/GdiObjects.h"

class VLineShape;
class VLook;
class VPane;
class VPolygonShape;
class VRectShape;
class VRegionShape;
class VRoundRectShape;
class VShape;

/// The framework's drawing context: one GDI device context presented in the
/// manner of the Macintosh drawing model. Callers speak in port coordinates,
/// signed 32-bit pixels from the drawing origin; the port maps them to the
/// device through its origin, zoom and scale, truncating toward zero.
///
/// Pens, brushes and fonts are plain values here and become GDI objects only
/// when something is drawn. GDI failures never reach the caller: each goes
/// to ReportGdiFailure and the operation carries on.
class VGraphicsPort : public VStreamable {
 public:
  /// A port over the device context, or over none (null) until AttachDC.
  explicit VGraphicsPort(w32::HDC dc);
  VGraphicsPort(const VGraphicsPort&) = delete;
  VGraphicsPort& operator=(const VGraphicsPort&) = delete;
  /// Gives the context back as it was and frees what the port owns.
  ~VGraphicsPort() override;

  /// Starts drawing a pane; the base does nothing.
  virtual void BeginDraw(VPane* pane);
  /// Finishes drawing through a region; the base does nothing.
  virtual void EndDrawRegion(VRegionShape* region, bool keep);
  /// Finishes drawing through a rectangle; the base does nothing.
  virtual void EndDrawRect(const VRectShape& rect, bool keep);
  /// Finishes drawing the whole buffer; the base does nothing.
  virtual void EndDrawAll(bool keep);
  /// Drops every stack and returns to unscaled drawing; the context stays.
  virtual void Reset();
  /// Abandons a buffer without copying it; the base does nothing.
  virtual void DropBuffer();
  virtual bool IsRecording() const;
  virtual bool IsScaled() const;
  virtual int32_t PixelWidth() const;
  virtual int32_t PixelHeight() const;

  /// Gives back any current context, then draws into `dc` with the drawing
  /// defaults; null leaves the port without a context.
  void AttachDC(w32::HDC dc);
  /// Gives the context back in the state it had before AttachDC.
  void DetachDC();
  /// The context drawn into now; it differs from GetPortDC while drawing is
  /// redirected.
  w32::HDC GetDC() const { return hdc_; }
  /// The context given to AttachDC.
  w32::HDC GetPortDC() const { return portDC_; }
  bool IsRedirected() const { return hdc_ != portDC_; }
  /// Flushes GDI's batch.
  void Flush();
  /// Hooks around a drawing sequence; they do nothing.
  void SaveState() {}
  void RestoreState() {}

  int32_t GetLookIndex() const { return lookIndex_; }
  /// Takes the look of an appearance index (0, 3 and 4 give look 3, any
  /// other index look 2; -2 and below change nothing) and answers the
  /// previous index.
  int32_t SetLookIndex(int32_t index);
  /// The look of the port's appearance index; null outside the graphics
  /// module's life.
  VLook* GetLook() const { return look_; }

  /// Moves the drawing origin by port units and remembers the move.
  void PushOrigin(int32_t dx, int32_t dy);
  void PopOrigin();
  /// Multiplies the zoom by the factors; the origin is scaled with it.
  void PushZoom(double fx, double fy);
  /// Divides the last pushed factors out again; the origin stays where the
  /// zoom put it. Nothing happens when no zoom is pushed.
  void PopZoom();
  void GetZoom(double* x, double* y) const;
  /// The origin plus the offscreen offset, in port units.
  void GetOriginInPortUnits(int32_t* x, int32_t* y) const;
  void PushMarkFlag(uint8_t value);
  void PopMarkFlag();
  uint8_t GetMarkFlag() const { return markFlag_; }

  /// Pushes a copy of the clip; with hide, nothing is drawn until
  /// RestoreClip.
  void SaveClip(bool hide);
  /// Makes the last saved clip current again.
  void RestoreClip();
  /// Clips to a rectangle in the pane's content coordinates, or to the whole
  /// pane without one. Intersect narrows the clip; otherwise it is replaced.
  void ClipToPane(const VPane& pane, const VRectShape* rect, bool intersect);
  /// As ClipToPane with a region in the pane's content coordinates. The
  /// region is moved while it is selected and put back afterwards.
  void ClipToPaneRegion(const VPane& pane, VRegionShape* region, bool intersect);
  /// A rectangle in port coordinates.
  void SetClipRect(const VRectShape& rect, bool intersect);
  /// A region in port coordinates.
  void SetClipRegionScaled(const VRegionShape& region, bool intersect);
  /// A rectangle in device coordinates.
  void SetClipRectDevice(const VRectShape& rect, bool intersect);
  /// A region's own GDI region, in device coordinates.
  void SetClipRegion(const VRegionShape& region, bool intersect);
  /// Replaces the clip by the region (device coordinates); answers GDI's
  /// region kind.
  int32_t SelectClipRegionDevice(const VRegionShape& region);
  /// Copies the clip into the region; a context without a clip gives the
  /// rectangle (-32768, -32768, 65535, 65535).
  void GetClipRegion(VRegionShape* region) const;

  /// A rectangle in port coordinates.
  bool IsRectVisible(const VRectShape& rect) const;
  /// A rectangle in device coordinates.
  bool IsDeviceRectVisible(const VRectShape& rect) const;
  /// The pane's frame, placed as ClipToPane places it.
  bool IsPaneVisible(const VPane& pane) const;
  /// Whether the region meets the clip; without a clip, whether the region
  /// is not empty.
  bool RegionIntersectsClip(const VRegionShape& region) const;

  /// Called after every GDI call of the port that fails: the one place for
  /// diagnostics. It reads the last error and changes nothing.
  void ReportGdiFailure() const;

  // --- Pens, brushes, patterns and colours ---------------------------------
  //
  // A pattern is 8 bytes, row 0 first, the most significant bit the leftmost
  // pixel; a set bit draws the foreground (the line or paint colour), a clear
  // bit the back colour. Colours are 0x00BBGGRR; a colour by code comes from
  // the port's look.

  static constexpr int32_t kPatternBytes = 8;
  using Pattern = uint8_t[kPatternBytes];

  /// What the context's mix mode, background mode and colours are set up
  /// for (PrepareDC).
  enum PreparedKind : int16_t {
    kPreparedNothing = 0,
    kPreparedLines = 1,
    kPreparedPaint = 2,
    kPreparedErase = 3,
    kPreparedText = 4,
  };

  /// The width is taken as a signed 16-bit value.
  void SetLineWidth(int32_t width);
  int16_t GetLineWidth() const { return static_cast<int16_t>(lineWidth_); }
  void SetLinePattern(const Pattern& pattern);
  void GetLinePattern(Pattern& pattern) const;
  /// A standard pattern (0 to 12); another index leaves the pattern as it
  /// is but still has the pen rebuilt.
  void SetLinePatternIndex(int32_t index);
  void SetPaintPattern(const Pattern& pattern);
  void GetPaintPattern(Pattern& pattern) const;
  /// A standard pattern (0 to 12); another index leaves the pattern as it
  /// is.
  void SetPaintPatternIndex(int32_t index);
  /// The standard pattern of an index; another index leaves `pattern` as it
  /// is.
  static void GetStandardPattern(int32_t index, Pattern& pattern);
  void SetLineFlag(uint8_t flag);
  uint8_t GetLineFlag() const { return lineFlag_; }
  /// Lines and paint: 0 copy, 1 and 8 mask, 2 not-xor; 3 to 7 leave the
  /// context's mix mode alone. Answers the previous mode.
  int16_t SetTransferMode(int16_t mode);
  int16_t GetTransferMode() const { return transferMode_; }
  /// Text: 0 opaque, 1 and 8 transparent. Answers the previous mode. It
  /// takes effect the next time the context is prepared for text.
  int16_t SetTextMode(int16_t mode);
  int16_t GetTextMode() const { return textMode_; }

  // Colours by code, by 0x00BBGGRR and by red, green and blue.
  void SetLineColor(int32_t code);
  void SetLineColorRGB(uint32_t color);
  void SetLineColorComponents(uint8_t red, uint8_t green, uint8_t blue);
  /// The line colour with the palette flag kept.
  uint32_t GetLineColor() const;
  void GetLineColorComponents(uint8_t* red, uint8_t* green, uint8_t* blue) const;
  void SetPaintColor(int32_t code);
  void SetPaintColorRGB(uint32_t color);
  void SetPaintColorComponents(uint8_t red, uint8_t green, uint8_t blue);
  uint32_t GetPaintColor() const;
  void GetPaintColorComponents(uint8_t* red, uint8_t* green, uint8_t* blue) const;
  void SetBackColor(int32_t code);
  void SetBackColorRGB(uint32_t color);
  void SetBackColorComponents(uint8_t red, uint8_t green, uint8_t blue);
  uint32_t GetBackColor() const;
  void GetBackColorComponents(uint8_t* red, uint8_t* green, uint8_t* blue) const;
  void SetTextColor(int32_t code);
  void SetTextColorRGB(uint32_t color);
  void SetTextColorComponents(uint8_t red, uint8_t green, uint8_t blue);
  void GetTextColorComponents(uint8_t* red, uint8_t* green, uint8_t* blue) const;
  void SetBitsBackColor(int32_t code);
  void SetBitsBackColorRGB(uint32_t color);
  void SetBitsBackColorComponents(uint8_t red, uint8_t green, uint8_t blue);
  uint32_t GetBitsBackColor() const;
  void SetBitsForeColor(int32_t code);
  void SetBitsForeColorRGB(uint32_t color);
  void SetBitsForeColorComponents(uint8_t red, uint8_t green, uint8_t blue);
  uint32_t GetBitsForeColor() const;

  /// Takes the font of a font code. Only the code is kept so far: choosing
  /// the font from the look comes with the fonts.
  void SetFontByCode(int32_t code);

  /// The drawing defaults: black lines, paint and text on white, solid
  /// patterns, width 1, copy mode, transparent text.
  void ResetState();
  /// Makes the line pen current and prepares the context for lines; with
  /// pushNullBrush the stock null brush replaces the brush, which is pushed.
  void SelectLinePen(bool pushNullBrush);
  /// With popped, selects the object SelectLinePen pushed back.
  void DeselectLinePen(bool popped);
  /// Makes the paint brush current and prepares the context for paint; with
  /// pushNullPen the stock null pen replaces the pen, which is pushed.
  void SelectPaintBrush(bool pushNullPen);
  /// With popped, selects the object SelectPaintBrush pushed back.
  void DeselectPaintBrush(bool popped);
  /// Selects the null pen and the back-colour brush, pushing both.
  void SelectBackBrush();
  void DeselectBackBrush();
  /// Prepares the context for text.
  void PrepareText();
  /// Sets the context's mix mode, background mode and colours up for a kind
  /// of drawing, unless they already are.
  void PrepareDC(int16_t kind);
  /// A new pen from the line attributes; the caller owns it.
  w32::HPEN MakeLinePen();
  /// A brush for a pattern in a colour: solid, stock, hatch or pattern
  /// brush. The caller owns it.
  w32::HBRUSH MakePatternBrush(const Pattern& pattern, uint32_t color);
  /// One line in device coordinates with the selected line pen; the end
  /// point is included where the system's drawing model includes it.
  void StrokeLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  /// Paints the rectangle in a light grey checker pattern.
  void ShadeRect(const VRectShape& rect);

  // --- Lines, rectangles and inversion --------------------------------------

  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  /// From (x, y) to (x + dx, y + dy).
  void DrawLineBy(int32_t x, int32_t y, int32_t dx, int32_t dy);
  /// Joined lines from (x, y) by each (dx, dy) in turn; a pair of zeros
  /// after the first ends the list, as does the end of the arguments.
  template <typename... Deltas>
  void DrawLines(int32_t x, int32_t y, int32_t dx, int32_t dy, Deltas... more) {
    static_assert(sizeof...(more) % 2 == 0, "deltas come in pairs");
    const int32_t deltas[] = {dx, dy, static_cast<int32_t>(more)...};
    DrawLinesFrom(x, y, deltas, sizeof(deltas) / sizeof(deltas[0]));
  }
  /// The inside of the rectangle: exactly width x height pixels.
  void PaintRect(int32_t left, int32_t top, int32_t width, int32_t height);
  void PaintRectShape(const VRectShape& rect);
  /// The outline with the line pen, inside the rectangle.
  void FrameRect(int32_t left, int32_t top, int32_t width, int32_t height);
  void FrameRectShape(const VRectShape& rect);
  /// Paint inside, line pen around.
  void FillFrameRect(int32_t left, int32_t top, int32_t width, int32_t height);
  void FillFrameRectShape(const VRectShape& rect);
  /// The inside in the back colour: exactly width x height pixels.
  void EraseRect(int32_t left, int32_t top, int32_t width, int32_t height);
  void EraseRectShape(const VRectShape& rect);
  /// Inverts the pixels; only the origin applies, never zoom or scale.
  void InvertRect(int32_t left, int32_t top, int32_t width, int32_t height);
  void InvertRectShape(const VRectShape& rect);
  /// Inverts the region moved by the origin; the region is moved back.
  void DoInvertRegion(VRegionShape& region);
  /// Inverts the polygon's inside (alternate rule); nothing for fewer than
  /// 3 points.
  void InvertPolygon(const VPolygonShape& polygon);

  // --- Shapes ----------------------------------------------------------------

  /// The oval inscribed in the shape's rectangle.
  void FrameOval(const VShape& shape);
  void PaintOval(const VShape& shape);
  void EraseOval(const VShape& shape);
  void FillFrameOval(const VShape& shape);
  void FrameOvalLTWH(int32_t left, int32_t top, int32_t width, int32_t height);
  void PaintOvalLTWH(int32_t left, int32_t top, int32_t width, int32_t height);
  void FrameRoundRect(const VRoundRectShape& shape);
  void PaintRoundRect(const VRoundRectShape& shape);
  void EraseRoundRect(const VRoundRectShape& shape);
  void FillFrameRoundRect(const VRoundRectShape& shape);
  /// Polygons of fewer than 3 points are not drawn at all.
  void FramePolygon(const VPolygonShape& polygon);
  void PaintPolygon(const VPolygonShape& polygon);
  void ErasePolygon(const VPolygonShape& polygon);
  void FillFramePolygon(const VPolygonShape& polygon);
  /// Regions are moved, never resized, by zoom and scale; each is moved back
  /// before the call returns.
  void PaintRegion(VRegionShape& region);
  /// At the region's own size, moved by the origin only.
  void EraseRegion(VRegionShape& region);
  /// The outline, lineWidth pixels wide, in not-xor mode; nothing on a
  /// zoomed or scaled port.
  void FrameRegion(VRegionShape& region);
  void InvertRegion(VRegionShape& region) { DoInvertRegion(region); }
  /// The line between the shape's end points.
  void DrawLineShape(const VLineShape& line);
  /// From (x, y) by (dx1, dy1), then on by (dx2, dy2).
  void DrawLine2(int32_t x, int32_t y, int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2);
  /// From point 1 to point 2 to point 3.
  void DrawPolyline3(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
  /// Moves the pen right by a width in port units, carrying the fraction
  /// of a pixel over to the next advance.
  void AdvancePenX(float dx);

 protected:
  /// Device edges of a rectangle, right and bottom outside.
  struct DeviceRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
  };

  /// The scaled port draws at another resolution through this.
  void SetPortScale(double x, double y);
  /// Palette mode: colours the port stores carry kPaletteColorFlag.
  static bool InPaletteMode();
  /// A port coordinate on the device.
  int32_t ToDeviceX(int32_t x) const;
  int32_t ToDeviceY(int32_t y) const;
  /// A rectangle in port coordinates on the device: far edges are the near
  /// edge plus the scaled size.
  DeviceRect ToDevice(const VRectShape& rect) const;
  /// The offscreen buffer's position in window coordinates while drawing is
  /// redirected, else (0, 0).
  void GetOffscreenOffset(int32_t* x, int32_t* y) const;
  /// A rectangle's device edges as the drawing primitives form them; `grow`
  /// is added to the far edges (inside the truncation when there is a
  /// factor).
  DeviceRect DeviceEdges(int32_t left, int32_t top, int32_t width, int32_t height,
                         int32_t grow) const;
  /// A line coordinate on the device: scaled and truncated on its own, then
  /// moved by the origin.
  int32_t LineDeviceX(int32_t x) const;
  int32_t LineDeviceY(int32_t y) const;
  /// A distance on the device: scaled and truncated, without the origin.
  int32_t DeviceDeltaX(int32_t dx) const;
  int32_t DeviceDeltaY(int32_t dy) const;

  static constexpr uint32_t kColorNotSet = 0xFFFFFFFF;
  static constexpr uint32_t kPaletteColorFlag = 0x02000000;
  static constexpr uint32_t kNoStandardPattern = 0x12345678;

  // The fields below are shared with the drawing operations and the port's
  // subclasses. A port made without a context starts with every field as
  // AttachDC would set it, so a later read finds defined values.
  w32::HDC hdc_;
  w32::HDC portDC_;
  int16_t lookIndex_ = -3;
  VLook* look_ = nullptr;  // not owned
  /// Objects displaced by temporary selections; while redirected, the
  /// offscreen offset x, then y on top. Nothing on it is owned.
  VPointerStack objectStack_;
  VByteStack flagStack_;
  /// Device-unit offsets of PushOrigin, x then y.
  VPointerStack originStack_;
  /// Saved clip regions (null for none), owned.
  VPointerStack clipStack_;
  /// widthRemainder, penX, penY per save.
  VDoubleStack penStack_;
  uint8_t fontSizeInPixels_ = 0;
  /// Factors of PushZoom, x then y.
  VDoubleStack scaleStack_;
  uint8_t lineFlag_ = 0;
  int32_t lineWidth_ = 0;
  uint32_t lineColor_ = kColorNotSet;
  uint8_t linePattern_[kPatternBytes] = {};
  uint8_t lineFlagA_ = 0;
  uint8_t lineFlagB_ = 0;
  double lineValueA_ = 0.0;
  double lineValueB_ = 0.0;
  uint8_t lineByPlotting_ = 0;
  uint8_t paintPattern_[kPatternBytes] = {};
  uint32_t paintColor_ = kColorNotSet;
  uint32_t backColor_ = kColorNotSet;
  uint32_t textColor_ = kColorNotSet;
  uint32_t bitsForeColor_ = 0;
  uint32_t bitsBackColor_ = 0xFFFFFF;
  int16_t transferMode_ = 0;
  int16_t textMode_ = 0;
  VUniStr80 fontName_;
  uint8_t fontIsTrueType_ = 0;
  uint8_t textStyle_ = 0;
  double fontSize_ = -1.0;
  double refRatioX_ = 1.0;
  double refRatioY_ = 1.0;
  int16_t fontDirty_ = kFontAllDirty;
  double penX_ = 0.0;
  double penY_ = 0.0;
  float textAngle_ = 0.0F;
  uint8_t markFlag_ = 0;
  uint8_t zoomed_ = 0;
  double zoomX_ = 1.0;
  double zoomY_ = 1.0;
  int32_t originX_ = 0;
  int32_t originY_ = 0;
  uint8_t scaled_ = 0;
  double scaleX_ = 1.0;
  double scaleY_ = 1.0;
  uint8_t linePenDirty_ = 1;
  uint8_t paintBrushDirty_ = 1;
  uint8_t backBrushDirty_ = 1;
  w32::HBRUSH frameBrush_;  // owned
  /// The line pattern frameBrush was made from, as two 32-bit halves.
  uint32_t frameBrushPattern_[2] = {kNoStandardPattern, kNoStandardPattern};
  uint32_t frameBrushColor_ = kColorNotSet;
  w32::HBRUSH backBrush_;  // owned
  int16_t preparedFor_ = 0;
  uint32_t savedTextAlign_ = 0;
  float widthRemainder_ = 0.0F;
  /// Made on first use for drawing colour icons; owned.
  w32::HDC ownedDC_;
  w32::HPALETTE ownedDCPalette_;
  w32::HGDIOBJ savedBrush_;
  w32::HGDIOBJ savedPen_;
  w32::HGDIOBJ savedFont_;
  uint32_t savedTextColor_ = 0;
  uint32_t savedBackColor_ = 0;
  /// The font code last asked for; the font itself comes with the fonts.
  int32_t fontCode_ = 0;

  /// fontDirty bits: font record and widths, GDI font, metrics.
  static constexpr int16_t kFontAllDirty = 7;

 private:
  /// The four manners of drawing a shape and the objects each selects.
  enum class Manner { kFrame, kPaint, kErase, kFillFrame };

  void SelectFor(Manner manner);
  void DeselectFor(Manner manner);
  /// Selects an object the port owns and deletes the one it replaces. A
  /// refused object is deleted instead; answers whether it was selected.
  bool SelectOwned(w32::HGDIOBJ object);
  /// Selects an object and pushes the one it replaces.
  void SelectPushing(w32::HGDIOBJ object);
  /// Pops an object and selects it again.
  void PopAndSelect();
  /// A colour as the port stores it: 24 bits, plus the palette flag in
  /// palette mode; kColorNotSet stays as it is.
  static uint32_t StoredColor(uint32_t color);
  /// The colour of a code through the port's look (the standard table
  /// without one).
  uint32_t ColorOfCode(int32_t code) const;
  void DrawLinesFrom(int32_t x, int32_t y, const int32_t* deltas, size_t count);
  /// Plots the patterned line pixel by pixel.
  void PlotLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void DrawRectIn(Manner manner, const DeviceRect& r);
  void DrawOvalIn(Manner manner, const DeviceRect& r);
  void DrawRoundRectIn(Manner manner, const VRoundRectShape& shape);
  void DrawPolygonIn(Manner manner, const VPolygonShape& polygon);
  /// Frames with the cached frame brush, made again when the line pattern
  /// or colour changed.
  void FrameRegionUnscaled(VRegionShape& region);
  /// The polygon's points on the device; empty for fewer than 3 points.
  std::vector<w32::POINT> PolygonOnDevice(const VPolygonShape& polygon) const;
  void ResetDrawingDefaults();
  static void CheckPalette(w32::HDC dc);
  void RestoreContext(w32::HDC dc);
  void ReleaseOwnedDC();
  void DeleteSavedClips();
  bool HasFactor() const { return zoomed_ != 0 || scaled_ != 0; }
  double FactorX() const { return zoomX_ * scaleX_; }
  double FactorY() const { return zoomY_ * scaleY_; }
  /// A rectangle of a pane's content (the pane's frame without one) on the
  /// device.
  DeviceRect PlaceInPane(const VPane& pane, const VRectShape* rect) const;
  void ApplyClipRect(const DeviceRect& rect, bool intersect);
  void ApplyClipRegion(w32::HRGN region, bool intersect);
  bool DeviceRectVisible(const DeviceRect& rect) const;
  /// Reports a failed call; answers ok.
  bool Check(bool ok) const;
};
