#pragma once

#include <cstdint>

#include "graphics/looks/VLook.h"

class VColorIcon;

namespace look_private {
struct Box;
class VLookPainter;
}  // namespace look_private

/// The look with its own grey and blue palette, drawn with lines and fills;
/// its check boxes, radio buttons and drop-down arrow are pictures.
class VCopLook : public VLook {
 public:
  VCopLook() = default;
  /// Deletes the pictures loaded so far.
  ~VCopLook() override;

  bool DrawElement(VGraphicsPort& port, int32_t element, int32_t state, int32_t left, int32_t top,
                   int32_t width, int32_t height, VString* title, int32_t extra) override;
  /// Also codes 37 to 58, the look's own palette.
  uint32_t GetColor(int32_t code) const override;
  bool GetFont(w32::HDC dc, int32_t code, VString& name, int16_t* size, uint8_t* bold,
               uint8_t* italic) const override;
  int32_t GetMetric(int32_t code) const override;

 private:
  using Box = look_private::Box;
  using Painter = look_private::VLookPainter;

  static constexpr int32_t kStatePictureCount = 9;

  void Draw(Painter& painter, int32_t element, int32_t state, const Box& box, VString* title);
  void DrawEditField(Painter& painter, int32_t state, const Box& box, VString* title);
  void DrawButton(Painter& painter, int32_t element, int32_t state, const Box& box,
                  VString* title);
  void DrawGrip(Painter& painter, const Box& box);
  void DrawTrack(Painter& painter, int32_t element, int32_t state, const Box& box);
  void DrawThumb(Painter& painter, int32_t element, int32_t state, const Box& box);
  void DrawSplitter(Painter& painter, int32_t element, int32_t state, const Box& box);
  void DrawArrow(Painter& painter, int32_t element, int32_t state, const Box& box);
  void DrawDropDownArrow(Painter& painter, int32_t state, const Box& box);
  void DrawPopUpBox(Painter& painter, int32_t state, const Box& box);

  /// The nine check box pictures, the nine radio button pictures, then the
  /// drop-down arrow; null until first needed.
  VColorIcon* checkBoxes_[kStatePictureCount] = {};
  VColorIcon* radioButtons_[kStatePictureCount] = {};
  VColorIcon* dropDownArrow_ = nullptr;
};
