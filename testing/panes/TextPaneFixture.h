#pragma once

#include "panes/TextEditModule.h"
#include "panes/VTextEditPane.h"
#include "testing/panes/ScrollerFixture.h"

namespace pane_testing {

/// Leaves the module's shared offscreen world as it found it: a world the
/// test's panes made goes at the end. Declare it before the harness, so
/// that the panes go first.
class ScopedSharedWorld {
 public:
  ScopedSharedWorld() : found_(gTextEditSharedWorld) {}
  ~ScopedSharedWorld() {
    if (gTextEditSharedWorld == found_) return;
    TextEditModuleTeardown();
    gTextEditSharedWorld = found_;
  }
  ScopedSharedWorld(const ScopedSharedWorld&) = delete;
  ScopedSharedWorld& operator=(const ScopedSharedWorld&) = delete;

 private:
  ToolboxOffscreenWorld found_;
};

/// A focusable styled text-edit pane made the way ScrollerFixture makes
/// its content (from the parent alone).
class ScrolledTextEditPane : public VTextEditPane {
 public:
  explicit ScrolledTextEditPane(VContainerPane* parent) : VTextEditPane(parent, true, false, false) {}
};

/// A text-edit pane inside a scroller with both bars.
template <class Scroller = VScrollerPane>
using TextScrollerFixture = ScrollerFixture<Scroller, ScrolledTextEditPane>;

}  // namespace pane_testing
