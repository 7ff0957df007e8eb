#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/collections/VGrowableStack.h"
#include "foundation/memory/VStreamable.h"
#include "foundation/strings/VUniStr.h"
#include "platform/win32/GdiObjects.h"

class VColorIcon;
class VLineShape;
class VLook;
class VPortPane;
class VPictureShape;
class VPolygonShape;
class VRectShape;
class VRegionShape;
class VRoundRectShape;
class VShape;
class VCharWidthCache;
class VString;
class VWinPrintRecord;
struct MacBitMapView;
struct MacPixMapView;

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
  virtual void BeginDraw(VPortPane* pane);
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
  void ClipToPane(const VPortPane& pane, const VRectShape* rect, bool intersect);
  /// As ClipToPane with a region in the pane's content coordinates. The
  /// region is moved while it is selected and put back afterwards.
  void ClipToPaneRegion(const VPortPane& pane, VRegionShape* region, bool intersect);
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
  bool IsPaneVisible(const VPortPane& pane) const;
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

  /// Takes the name, size, bold and italic of the look's font for a font
  /// code ("MS Sans Serif" 8 points, plain, when the look has none); the
  /// other style bits are cleared.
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

  // --- Bitmaps from Mac images, colour icons and the grow box ---------------

  /// A monochrome bitmap of a one-bit Mac bit map, every bit complemented
  /// (a set Mac bit is black; a 0 bit draws in the text colour). None for a
  /// map without pixels.
  w32::HBITMAP MakeBitmapFromMacBitmap(const MacBitMapView& map);
  /// A device-independent bitmap of a Mac pixel map and its colour table,
  /// made on the port's context; none when the map cannot be converted.
  w32::HBITMAP MakeBitmapFromPixMap(const MacPixMapView& map);
  /// A new bitmap with the same size, format and pixels; none for none.
  w32::HBITMAP CopyBitmap(w32::HBITMAP bitmap);
  /// The 16 x 16 grow box with its top-left corner at the port point.
  void DrawGrowBox(int32_t x, int32_t y);
  /// Draws the icon at its rectangle: 0 full colour through the mask, 1 the
  /// silhouette in colour code 21, 2 that silhouette over a white copy one
  /// pixel right and down, 3 the silhouette in white. Modes below 0 act as
  /// 0, above 3 as 3.
  void DrawColorIcon(VColorIcon& icon, int32_t mode);
  void DrawIconNormal(VColorIcon& icon) { DrawColorIcon(icon, 1); }
  void DrawIconShaded(VColorIcon& icon) { DrawColorIcon(icon, 2); }
  void DrawIconWhite(VColorIcon& icon) { DrawColorIcon(icon, 3); }

  // --- Fonts, text style and text measuring ----------------------------------
  //
  // The font is a face name, a size and style bits; the GDI font, the width
  // cache and the metrics are made from them at the first text operation
  // after a change. Widths and metrics are in port units.

  /// Bits of the text style; only bold, italic and underline reach the GDI
  /// font, the others are part of the font's identity.
  enum TextStyleBit : uint8_t {
    kStyleBold = 0x01,
    kStyleItalic = 0x02,
    kStyleUnderline = 0x04,
    kStyleOutline = 0x08,
    kStyleShadow = 0x10,
    kStyleCondense = 0x20,
    kStyleExtend = 0x40,
  };
  /// What UpdateFont brings up to date; 4 implies 2, and 2 implies 1.
  enum FontPart : int16_t {
    kFontRecordAndWidths = 1,
    kFontObject = 2,
    kFontMetrics = 4,
  };

  /// Compared without regard to case; only a different name marks the font.
  void SetFontName(VString& name);
  void GetFontName(VString& name);
  /// Points, or device pixels with inPixels.
  void SetFontSize(double size, bool inPixels);
  double GetFontSize() const { return fontSize_; }
  void SetBold(bool on);
  void SetItalic(bool on);
  void SetUnderline(bool on);
  void SetOutline(bool on);
  void SetShadow(bool on);
  void SetCondense(bool on);
  void SetExtend(bool on);
  bool IsBold() const { return (textStyle_ & kStyleBold) != 0; }
  bool IsItalic() const { return (textStyle_ & kStyleItalic) != 0; }
  bool IsUnderline() const { return (textStyle_ & kStyleUnderline) != 0; }
  bool IsOutline() const { return (textStyle_ & kStyleOutline) != 0; }
  bool IsShadow() const { return (textStyle_ & kStyleShadow) != 0; }
  bool IsCondensed() const { return (textStyle_ & kStyleCondense) != 0; }
  bool IsExtended() const { return (textStyle_ & kStyleExtend) != 0; }
  /// Always marks the font, even with the same bits.
  void SetTextStyle(uint8_t bits);
  void GetTextStyle(uint8_t* bits) const { *bits = textStyle_; }
  void ClearTextStyle();
  /// Degrees counter-clockwise; text at an angle is drawn through a bitmap.
  void SetTextAngle(float degrees);
  float GetTextAngle() const { return textAngle_; }
  /// Measures text on the printer of the record from now on, converted to
  /// the port's resolution; ignored while the port is scaled.
  void SetReferenceDevice(VWinPrintRecord* device);
  void ClearReferenceDevice();
  /// Brings the font up to date: kFontRecordAndWidths, kFontObject,
  /// kFontMetrics.
  void UpdateFont(int16_t flags);
  /// Ascent including the external leading.
  int16_t GetFontAscent();
  int16_t GetFontDescent();
  /// Minus the external leading, so that ascent + descent + leading is the
  /// font's height.
  int16_t GetFontLeading();
  /// Ascent + descent + leading.
  int16_t GetLineHeight();
  /// Ascent + descent.
  int32_t GetFontHeight();
  /// The width of a run: charset 0 Mac 8-bit, 1 Windows 8-bit, 2 UTF-16.
  float TextWidthChars(const void* chars, int32_t count, int32_t charset);
  float TextWidth(VString& text);
  /// One character (a byte for charsets 0 and 1) through TextWidthChars.
  float CharWidth(uint16_t character, int32_t charset);
  /// One UTF-16 unit through the width cache.
  float CachedCharWidth(char16_t character);

  // --- Text drawing ----------------------------------------------------------
  //
  // Alignment codes: 0 left (top), 2 right (bottom), 1 and 3 centre.

  /// Port units; resetRemainder drops the fraction of a pixel carried
  /// between runs.
  void MoveTo(double x, double y, bool resetRemainder = true);
  /// Port units.
  void GetPen(double* x, double* y) const;
  void Move(int32_t dx, int32_t dy);
  void SavePen();
  void RestorePen();
  /// At the pen, which then stands after the text; at textAngle when it is
  /// not 0.
  void DrawText(VString& text);
  void DrawChars(const void* chars, int32_t count, int32_t charset);
  /// One line ended by an ellipsis when it does not fit, with truncate;
  /// otherwise lines broken at spaces.
  void DrawTextInBox(VString& text, int32_t hAlign, int32_t vAlign, int32_t left, int32_t top,
                     int32_t width, int32_t height, bool truncate);
  void DrawTextInRect(VString& text, int32_t hAlign, int32_t vAlign, const VRectShape& rect,
                      bool truncate);
  /// Lines laid out by the system's text formatter; hAlign 0 left, 1
  /// centre, 2 right; vAlign 1 centre, 2 bottom, else top. Ampersands are
  /// shown as typed.
  void DrawTextBlock(VString& text, int32_t hAlign, int32_t vAlign, const VRectShape& rect);
  /// The size DrawTextBlock gives the text.
  void MeasureTextBlock(VString& text, int32_t* width, int32_t* height);

  // --- Pictures, bit copies and pixels ----------------------------------------

  /// Draws the shape's picture in its placement (1 natural, 2 centred, 3
  /// tiled, 4 scaled to fit, 5 stretched, 6 scaled to fit and centred),
  /// with white transparent for transfer mode 8. A PICT picture is drawn
  /// through its metafile conversion, made once and kept with it. A
  /// placement that would scale a picture of no width or height draws
  /// nothing.
  void DrawPicture(VPictureShape& shape);
  /// Copies a rectangle of this port into one of another port, stretched
  /// when the sizes differ, with the destination's colours set to the bits
  /// colours. Modes: 0 copy, 1 or, 2 xor, 3 erase, 4 not copy, 5 merge
  /// paint, 7 not erase, 9 and; the others copy nothing. Only the origins
  /// apply, never zoom or scale.
  void CopyBits(const VRectShape& source, VGraphicsPort& destination, const VRectShape& target,
                int32_t mode);
  /// As CopyBits into a rectangle of the pane's content, through the
  /// pane's visible region and its own port's DC.
  void CopyBitsToPane(const VRectShape& source, VPortPane& pane, const VRectShape& target,
                      int32_t mode);
  /// Fills the area of the colour found at the point with the paint
  /// pattern in `color` (0x00BBGGRR); the paint colour stays as it was.
  void FloodFill(int32_t x, int32_t y, uint32_t color);
  /// The colour the pixel got.
  uint32_t SetPixel(int32_t x, int32_t y, uint32_t color);
  uint32_t GetPixel(int32_t x, int32_t y) const;
  /// A module-wide flag nothing sets: false.
  static bool GetModuleFlag();

  // --- Standard elements -------------------------------------------------------

  /// Has the port's look draw a standard element (VLookElement) in a state
  /// (VLookState) inside the box, with the title when there is one; `extra`
  /// goes to the look unread. When the look does not draw it, or there is
  /// no look, a white box framed in black with the title at its left
  /// stands in. Answers whether the look drew it.
  bool DrawElement(int32_t element, int32_t state, int32_t left, int32_t top, int32_t width,
                   int32_t height, VString* title, int32_t extra = 0);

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
  /// The font code last asked for.
  int32_t fontCode_ = 0;

  // --- Fonts and text ---------------------------------------------------------
  VWinPrintRecord* refDevice_ = nullptr;  // not owned
  w32::HDC refDC_;
  w32::HFONT refFont_;  // owned
  VCharWidthCache* fontInfo_ = nullptr;  // owned

  /// Called after text was drawn at the pen; the base does nothing.
  virtual void AfterText() {}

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
  /// palette mode.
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
  DeviceRect PlaceInPane(const VPortPane& pane, const VRectShape* rect) const;
  void ApplyClipRect(const DeviceRect& rect, bool intersect);
  void ApplyClipRegion(w32::HRGN region, bool intersect);
  bool DeviceRectVisible(const DeviceRect& rect) const;
  /// Reports a failed call; answers ok.
  bool Check(bool ok) const;

  // --- Bitmaps from Mac images, colour icons and the grow box ---------------

  /// The memory context icons are drawn from (ownedDC), made on first use.
  w32::HDC IconDC();
  /// Copies the bitmap selected in the icon context to the icon's place,
  /// moved by `offset` pixels right and down before any scaling.
  void CopyIconBits(w32::HDC iconDC, const VColorIcon& icon, int32_t offset, uint32_t rop);

  // --- Fonts and text ---------------------------------------------------------

  /// A text laid out in a box, in device pixels once the port is scaled.
  struct BoxText {
    const void* chars = nullptr;
    int32_t count = 0;
    int32_t charset = 0;
    int32_t textWidth = 0;
    int32_t lineHeight = 0;
    int32_t ascent = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
  };

  void SetStyleBit(uint8_t bit, bool on);
  /// The reference context's resolution over the port context's; kept as
  /// they are when either context reports none.
  void ComputeReferenceRatios();
  /// The font size in pixels on the context.
  int32_t FontPixelSize(w32::HDC dc) const;
  void MakeFontRecordAndWidths();
  /// Clears *reselect once the reference context has the new font.
  void MakeGdiFont(bool* reselect);
  void ReadFontMetrics();
  /// The characters at the context's current position, which they advance.
  void OutputChars(const void* chars, int32_t count, int32_t charset);
  void OutputWithReferenceAdvances(const void* chars, int32_t count, int32_t charset);
  void OutputOneByOne(const char* chars, int32_t count, const int32_t* advances);
  void DrawRotatedChars(const void* chars, int32_t count, int32_t charset);
  /// A width in port units on the device: scaled when the port is scaled.
  int32_t ScaledToDevice(float width) const;
  /// How many characters of the box's text fit in `available` pixels.
  int32_t FittingChars(const BoxText& box, int32_t available);
  void DrawTruncatedLine(const BoxText& box, int32_t hAlign, int32_t vAlign);
  void DrawWrappedLines(const BoxText& box, int32_t hAlign, int32_t vAlign);
  /// The length of the next wrapped line of Windows text and its width.
  int32_t NextLineLength(const char* chars, int32_t count, int32_t width, int32_t* lineWidth);
  /// The lengths of the lines the text wraps into.
  void WrapLines(const char* chars, int32_t count, int32_t width, int32_t textWidth,
                 std::vector<int32_t>* lengths);
  /// Draws the block in `placed`, clipped to the part of `inset` it shares
  /// and to the context's clip.
  void ClipAndDrawBlock(const char* chars, int32_t count, const w32::RECT& inset,
                        w32::RECT placed, w32::UINT format);
};
