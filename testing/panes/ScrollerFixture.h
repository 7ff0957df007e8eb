#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "graphics/looks/VCopLook.h"
#include "graphics/port/VGraphicsModule.h"
#include "panes/VScrollBarPane.h"
#include "panes/VScrollablePane.h"
#include "panes/VScrollerPane.h"

namespace pane_testing {

/// The Windows look's scroll-bar metrics (bar and arrow width, thumb
/// length) set to `thickness` for the test's life, then put back.
class ScopedBarMetrics {
 public:
  explicit ScopedBarMetrics(int32_t thickness = 16);
  ~ScopedBarMetrics();
  ScopedBarMetrics(const ScopedBarMetrics&) = delete;
  ScopedBarMetrics& operator=(const ScopedBarMetrics&) = delete;

 private:
  std::vector<std::pair<int32_t, int32_t>> saved_;
};

/// The Cop look with both arrows of a bar at its far end (metric 4 is 1),
/// which no look of the system does.
class ArrowsTogetherLook : public VCopLook {
 public:
  int32_t GetMetric(int32_t code) const override;
};

/// Puts the arrows-together look in an entry of the appearance table for
/// its life. Panes of that appearance take their metrics from it; ports
/// draw them as that entry maps (4 draws with the Cop look). Made after the
/// harness, so it goes before the harness releases the graphics module.
class ScopedArrowsTogetherLook {
 public:
  static constexpr int16_t kAppearance = kAppearanceCopSecond;
  ScopedArrowsTogetherLook();
  ~ScopedArrowsTogetherLook();
  ScopedArrowsTogetherLook(const ScopedArrowsTogetherLook&) = delete;
  ScopedArrowsTogetherLook& operator=(const ScopedArrowsTogetherLook&) = delete;

 private:
  ArrowsTogetherLook look_;
  VLook* previous_ = nullptr;
};

/// Where a fixture's scroller goes and what it holds.
struct ScrollerPlace {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 300;
  int32_t height = 200;
  int32_t imageWidth = 800;
  int32_t imageHeight = 600;
  bool vertical = true;
  bool horizontal = true;
  /// The Windows look's bar metrics while the fixture lives.
  int32_t barThickness = 16;
};

/// A scroller in a container (the test window) with a content of the
/// image size, laid out at the place. The tree owns the panes; the fixture
/// only points at them. Scroller and Content may be a test's subclasses.
template <class Scroller = VScrollerPane, class Content = VScrollablePane>
class ScrollerFixture {
 public:
  ScrollerFixture(VContainerPane& parent, const ScrollerPlace& place)
      : metrics_(place.barThickness) {
    scroller = new Scroller(&parent, place.vertical, place.horizontal);
    scroller->MoveTo(place.x, place.y, kRedrawNone);
    content = new Content(scroller);
    content->SetImageSize(place.imageWidth, place.imageHeight, false, 0);
    scroller->SetScrolledPane(content, false);
    // The size lays the scroller out, content and bars.
    scroller->SetSize(place.width, place.height, kRedrawLater);
    scroller->Layout(kRedrawLater);
  }

  VScrollBarPane* Vertical() const { return scroller->GetVerticalBar(); }
  VScrollBarPane* Horizontal() const { return scroller->GetHorizontalBar(); }

  Scroller* scroller = nullptr;
  Content* content = nullptr;

 private:
  ScopedBarMetrics metrics_;
};

}  // namespace pane_testing
