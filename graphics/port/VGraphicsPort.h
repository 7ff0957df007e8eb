#pragma once

#include <cstdint>

#include "foundation/collections/VGrowableStack.h"
#include "foundation/memory/VStreamable.h"
#include "foundation/strings/VUniStr.h"
#include "platform/win32/GdiObjects.h"

class VLook;
class VPane;
class VRectShape;
class VRegionShape;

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
  uint32_t linePattern_[2] = {kNoStandardPattern, kNoStandardPattern};
  uint8_t lineFlagA_ = 0;
  uint8_t lineFlagB_ = 0;
  double lineValueA_ = 0.0;
  double lineValueB_ = 0.0;
  uint8_t lineByPlotting_ = 0;
  uint32_t paintPattern_[2] = {kNoStandardPattern, kNoStandardPattern};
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

  /// fontDirty bits: font record and widths, GDI font, metrics.
  static constexpr int16_t kFontAllDirty = 7;

 private:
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
