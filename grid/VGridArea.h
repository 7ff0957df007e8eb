#pragma once

/// The grid of a spreadsheet area. For now it holds the zoom alone; the
/// panes, sizes and selection come with the grid itself.
class VGridArea {
 public:
  VGridArea() = default;
  virtual ~VGridArea() = default;
  VGridArea(const VGridArea&) = delete;
  VGridArea& operator=(const VGridArea&) = delete;

  /// The zoom factor; 1.0 unzoomed.
  double GetZoom() const { return zoom_; }
  /// Stores the factor and nothing more: callers clamp it and update the
  /// sizes that depend on it.
  void SetZoom(double zoom) { zoom_ = zoom; }

 private:
  double zoom_ = 1.0;
};
