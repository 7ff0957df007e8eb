#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/shapes/VRectShape.h"

/// The drag record the document window hands to its area when a drag
/// enters it. The host keeps no layout of its own for it; this one is
/// fixed, 64 bytes in the machine's order, like the host's other records:
///
///   0  int32   drag type
///   4  36 bytes description: the window's own, copied as bytes
///   40 int32   first value      44 int32  second value
///   48 uint32  source area: the host's instance reference of the window
///              the drag started in (that window's instance token)
///   52 uint32  source window: a registry token, only copied
///   56 int32   start point x    60 int32  start point y
///
/// The record comes from outside: a view over fewer bytes than the layout
/// holds reads as no record at all.
class SheetDragRecord {
 public:
  enum Field : int32_t {
    kType = 0,
    kDescription = 4,
    kFirstValue = 40,
    kSecondValue = 44,
    kSourceArea = 48,
    kSourceWindow = 52,
    kStartX = 56,
    kStartY = 60,
    kSize = 64,
  };
  static constexpr int32_t kDescriptionSize = kFirstValue - kDescription;

  SheetDragRecord(const uint8_t* bytes, size_t length)
      : bytes_(bytes != nullptr && length >= kSize ? bytes : nullptr) {}

  /// False for a record shorter than the layout.
  bool IsWhole() const { return bytes_ != nullptr; }
  int32_t GetType() const { return Load32(kType); }
  const uint8_t* GetDescription() const { return bytes_ + kDescription; }
  int32_t GetFirstValue() const { return Load32(kFirstValue); }
  int32_t GetSecondValue() const { return Load32(kSecondValue); }
  uint32_t GetSourceArea() const { return static_cast<uint32_t>(Load32(kSourceArea)); }
  uint32_t GetSourceWindow() const { return static_cast<uint32_t>(Load32(kSourceWindow)); }
  int32_t GetStartX() const { return Load32(kStartX); }
  int32_t GetStartY() const { return Load32(kStartY); }

 private:
  int32_t Load32(int32_t offset) const;

  const uint8_t* bytes_;
};

/// What an area keeps of a drag over it and of the drag it takes: the
/// feedback it shows, and where the drag came from.
struct SheetDragState {
  // The feedback: the mode and rectangle drawn last, and the cell and
  // mode the window reads after each showing.
  int32_t lastMode = 0;
  VRectShape lastRect;
  int32_t column = 0;
  int32_t row = 0;
  int32_t windowMode = 0;
  // The drag.
  int32_t dragType = 0;
  uint8_t description[SheetDragRecord::kDescriptionSize] = {};
  int32_t values[2] = {};
  uint32_t sourceArea = 0;    // an instance token
  uint32_t sourceWindow = 0;  // a registry token
  int32_t startX = 0;
  int32_t startY = 0;
};
