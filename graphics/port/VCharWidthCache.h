#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"
#include "platform/win32/Fonts.h"
#include "platform/win32/GdiObjects.h"

class VGraphicsPort;

/// The widths and metrics of one font of a port: made for a font record, a
/// pixel size, the style bits and the reference device context (or none).
/// Each UTF-16 unit is measured once, on first use, and kept in a page of
/// 256 widths per high byte.
class VCharWidthCache : public VStreamable {
 public:
  /// Metrics not read yet.
  static constexpr int16_t kNotMeasured = -1;

  VCharWidthCache(w32::HDC dc, w32::LOGFONTA* fontRecord, int16_t pixelSize, uint8_t style);
  VCharWidthCache(const VCharWidthCache&) = delete;
  VCharWidthCache& operator=(const VCharWidthCache&) = delete;
  /// Frees every page.
  ~VCharWidthCache() override;

  /// Stamps the cache as used now.
  void Touch();
  /// The width of one UTF-16 unit measured on `dc` with the port's font; 0
  /// when its page cannot be had or the unit cannot be measured.
  uint16_t CharWidth(char16_t ch, VGraphicsPort& port, w32::HDC dc);
  /// widths[i] = CharWidth(chars[i]) for each of count characters.
  void MeasureChars(const char16_t* chars, uint16_t* widths, int32_t count, VGraphicsPort& port,
                    w32::HDC dc);

  void SetMetrics(int16_t ascent, int16_t descent, int16_t leading);
  int16_t GetAscent() const { return ascent_; }
  int16_t GetDescent() const { return descent_; }
  int16_t GetLeading() const { return leading_; }
  /// The record in the module's font list; not owned, may be null.
  w32::LOGFONTA* GetFontRecord() const { return fontRecord_; }
  int16_t GetPixelSize() const { return pixelSize_; }
  uint8_t GetStyle() const { return style_; }
  w32::HDC GetDC() const { return dc_; }
  uint32_t GetLastUse() const { return lastUse_; }

 private:
  static constexpr int32_t kPageCount = 256;
  static constexpr int32_t kPageEntries = 256;

  uint32_t lastUse_ = 0;
  w32::LOGFONTA* fontRecord_;
  int16_t pixelSize_;
  uint8_t style_;
  int16_t ascent_ = kNotMeasured;
  int16_t descent_ = kNotMeasured;
  int16_t leading_ = kNotMeasured;
  w32::HDC dc_;
  /// Pointer blocks of kPageEntries widths, 0xFFFF for a unit not yet
  /// measured; null until a unit of the page is asked for.
  uint16_t* pages_[kPageCount] = {};
};
