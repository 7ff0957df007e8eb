#pragma once

#include <cstdint>

#include "graphics/looks/VLook.h"

class VColorIcon;

namespace w32 {
struct LOGFONTA;
}

namespace look_private {
struct Box;
class VLookPainter;
}  // namespace look_private

/// The Windows look: colours from the system colour settings, fonts and
/// sizes from the system's metrics; its check boxes, radio buttons and
/// arrows are pictures.
class VWinLook : public VLook {
 public:
  VWinLook() = default;
  /// Deletes the pictures loaded so far.
  ~VWinLook() override;

  bool DrawElement(VGraphicsPort& port, int32_t element, int32_t state, int32_t left, int32_t top,
                   int32_t width, int32_t height, VString* title, int32_t extra) override;
  /// The system colours are read at every call.
  uint32_t GetColor(int32_t code) const override;
  /// Codes 0 to 5 are the system's menu, icon-title and message fonts.
  bool GetFont(w32::HDC dc, int32_t code, VString& name, int16_t* size, uint8_t* bold,
               uint8_t* italic) const override;
  int32_t GetMetric(int32_t code) const override;

 private:
  using Box = look_private::Box;
  using Painter = look_private::VLookPainter;

  static constexpr int32_t kArrowCount = 4;
  static constexpr int32_t kStatePictureCount = 9;

  /// The system font of a code; false when the system does not answer.
  static bool SystemFont(int32_t code, w32::LOGFONTA* font);

  void Draw(Painter& painter, int32_t element, int32_t state, const Box& box, VString* title);
  void DrawButton(Painter& painter, int32_t element, int32_t state, const Box& box,
                  VString* title);
  void DrawGrip(Painter& painter, const Box& box);

  /// Left, right, up, down, then the nine check box and the nine radio
  /// button pictures; null until first needed.
  VColorIcon* arrows_[kArrowCount] = {};
  VColorIcon* checkBoxes_[kStatePictureCount] = {};
  VColorIcon* radioButtons_[kStatePictureCount] = {};
};
