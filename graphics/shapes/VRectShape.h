#pragma once

#include <cstdint>

#include "foundation/geometry/VShape.h"

class VPortPane;
struct ToolboxRect;
namespace w32 {
struct RECT;
}

/// The rectangle that ports, panes and the application pass around.
class VRectShape : public VShape {
 public:
  VRectShape() = default;
  /// Keeps left and top; width and height are stored as their magnitudes.
  VRectShape(int32_t left, int32_t top, int32_t width, int32_t height)
      : VShape(left, top, width, height) {}
  VRectShape(const VRectShape&) = default;
  VRectShape& operator=(const VRectShape&) = default;
  /// The rectangle of any shape, its four fields as they are.
  explicit VRectShape(const VShape& shape);
  /// The pane's position in its parent and its size.
  explicit VRectShape(const VPortPane& pane);
  /// Sizes are right - left and bottom - top, as FromEdges.
  explicit VRectShape(const ToolboxRect& rect);
  ~VRectShape() override = default;

  /// The rectangle between two edges; sizes are right - left and bottom - top,
  /// kept negative when the edges are crossed.
  static VRectShape FromEdges(int32_t left, int32_t top, int32_t right, int32_t bottom);

  /// Takes another shape's rectangle through SetOrigin then SetSize, so a
  /// derived receiver reacts as its overrides say.
  void Assign(const VShape& shape);
  /// As Assign, from the pane's position and size.
  void AssignFromPane(const VPortPane& pane);

  bool Equals(const VRectShape& other) const;
  bool NotEquals(const VRectShape& other) const { return !Equals(other); }

  /// Becomes the smallest rectangle holding both.
  VRectShape& UnionWith(const VRectShape& other);
  /// Becomes the overlap, or (0, 0, 0, 0) when the overlap has no area.
  VRectShape& IntersectWith(const VRectShape& other);

  /// The rectangle as a Win32 RECT: left, top, left + width, top + height.
  void ToWinRect(w32::RECT* rect) const;
  /// The rectangle as the porting layer's: each edge keeps its low 16 bits.
  void ToToolboxRect(ToolboxRect* rect) const;

 private:
  void SetEdges(int64_t left, int64_t top, int64_t right, int64_t bottom);
};
