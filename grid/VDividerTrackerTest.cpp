/*
 * Drags a band over a pane with scripted mouse input and checks both the position the tracker
 * reports and the pixels that change on the screen. Each case saves a strip of the screen, queues
 * its moves with a probe after each one, and then runs the script inside Track(). The probes
 * compare the strip with the saved one through BandOn, and after the drag the strip must equal it
 * again.
 */
#include "grid/VDividerTracker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panes/VPane.h"
#include "platform/core/Timeline.h"
#include "testing/panes/PaneHarness.h"

namespace vdivider_tracker_test {

namespace {

using pane_testing::PaneHarness;

constexpr int32_t kSize = 200;

/// Where the band shows on the screen: the first and last line of a
/// two-pixel strip across the axis that differ from the screen before.
struct Band {
  // -1 in both fields means that no line of the strip differs.
  int32_t first = -1;
  int32_t last = -1;
  friend bool operator==(const Band&, const Band&) = default;
};

std::ostream& operator<<(std::ostream& out, const Band& band) {
  return out << "[" << band.first << ", " << band.last << "]";
}

// The source sits at (50, 40) of the window, 200 x 200.
class VDividerTrackerTest : public ::testing::Test {
 protected:
  VDividerTrackerTest() : source_(new VPane(&h_.Window(), nullptr)) {
    source_->MoveTo(50, 40, kRedrawNone);
    source_->SetSize(kSize, kSize, kRedrawNone);
  }
  ~VDividerTrackerTest() override { EXPECT_EQ(h_.Window().PortsOut(), 0); }

  w32::RECT Strip(bool vertical) const {
    const w32::POINT origin = h_.ScreenPoint(*source_, 0, 0);
    return vertical ? w32::RECT{origin.x + 30, origin.y, origin.x + 32, origin.y + kSize}
                    : w32::RECT{origin.x, origin.y + 30, origin.x + kSize, origin.y + 32};
  }
  Band BandOn(bool vertical, const std::vector<uint32_t>& before) const {
    const std::vector<uint32_t> now = h_.ScreenPixels(Strip(vertical));
    Band band;
    for (int32_t at = 0; at < kSize; ++at) {
      // A line counts as soon as one of its two pixels differs, so a dotted pattern that leaves
      // the other one unpainted still shows.
      for (int32_t across = 0; across < 2; ++across) {
        const size_t index = vertical ? static_cast<size_t>(at * 2 + across)
                                      : static_cast<size_t>(across * kSize + at);
        if (now[index] == before[index]) continue;
        if (band.first < 0) band.first = at;
        band.last = at;
      }
    }
    return band;
  }

  PaneHarness h_;
  VPane* source_;
};

TEST_F(VDividerTrackerTest, TheBandFollowsTheSummedMovesBetweenTheLimits) {
  struct Case {
    const char* what;
    bool vertical;
    int32_t start;
    int32_t minimum;
    int32_t maximum;
    std::vector<int32_t> moves;
    std::vector<int32_t> positions;  // after each move
  };
  // In the last case the limits are crossed at 105 and 103: the sums 114, 94 and 124 all give 105.
  const Case kCases[] = {
      {"50 past the maximum, then back", true, 100, 0, 150, {100, -30, -30}, {150, 150, 140}},
      {"the same across", false, 100, 0, 150, {100, -30, -30}, {150, 150, 140}},
      {"50 below the minimum, then back", true, 100, 50, 150, {-100, 30, 30}, {50, 50, 60}},
      {"inside", false, 100, 0, 150, {-20, 45}, {80, 125}},
      {"crossed limits: the lower one", true, 104, 105, 103, {10, -20, 30}, {105, 105, 105}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const w32::RECT strip = Strip(c.vertical);
    const std::vector<uint32_t> before = h_.ScreenPixels(strip);
    const int32_t x = c.vertical ? 10 : c.start;
    const int32_t y = c.vertical ? c.start : 10;
    VDividerTracker tracker(source_, h_.PressAt(*source_, x, y), c.start, c.minimum, c.maximum,
                            c.vertical);
    EXPECT_EQ(tracker.GetCurrentPosition(), c.start);
    std::vector<int32_t> positions;
    std::vector<Band> bands;
    w32::POINT mouse = h_.ScreenPoint(*source_, x, y);
    for (const int32_t move : c.moves) {
      (c.vertical ? mouse.y : mouse.x) += move;
      h_.input.MoveTo(mouse.x, mouse.y);
      // Queued behind its move, so it sees the band as that move left it. It captures by
      // reference: the vectors and the tracker must live until Track() returns.
      h_.input.Then({"probe",
                     [&](standin::InputState&) {
                       positions.push_back(tracker.GetCurrentPosition());
                       bands.push_back(BandOn(c.vertical, before));
                     },
                     1});
    }
    h_.input.Release();
    tracker.Track();
    EXPECT_EQ(positions, c.positions) << h_.input.Trace();
    std::vector<Band> expected;
    for (const int32_t at : c.positions) expected.push_back({at, at + 4});
    EXPECT_EQ(bands, expected) << "five lines at the position shown";
    EXPECT_EQ(h_.ScreenPixels(strip), before) << "the screen after the drag";
  }
}

}  // namespace

}  // namespace vdivider_tracker_test
