#pragma once

#include "panes/VTextEditPane.h"
#include "testing/panes/ScrollerFixture.h"

namespace pane_testing {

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
