#pragma once

#include <cstdint>

#include "graphics/looks/VLook.h"

class VColorIcon;

namespace look_private {
struct Box;
class VLookPainter;
}  // namespace look_private

/// The classic Macintosh look, drawn with lines and fills; only its arrows
/// are pictures.
class VMacLook : public VLook {
 public:
  VMacLook() = default;
  /// Deletes the pictures loaded so far.
  ~VMacLook() override;

  bool DrawElement(VGraphicsPort& port, int32_t element, int32_t state, int32_t left, int32_t top,
                   int32_t width, int32_t height, VString* title, int32_t extra) override;
  uint32_t GetColor(int32_t code) const override;
  bool GetFont(w32::HDC dc, int32_t code, VString& name, int16_t* size, uint8_t* bold,
               uint8_t* italic) const override;
  int32_t GetMetric(int32_t code) const override;

 private:
  using Box = look_private::Box;
  using Painter = look_private::VLookPainter;

  static constexpr int32_t kArrowCount = 4;

  void Draw(Painter& painter, int32_t element, int32_t state, const Box& box, VString* title);
  void DrawButton(Painter& painter, int32_t element, int32_t state, const Box& box,
                  VString* title);
  void DrawCheckBox(Painter& painter, int32_t state, const Box& box, VString* title);
  void DrawGrip(Painter& painter, const Box& box);
  void DrawPopUpBox(Painter& painter, const Box& box);

  /// Left, right, up, down; null until first needed.
  VColorIcon* arrows_[kArrowCount] = {};
};
