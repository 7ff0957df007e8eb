/*
 * Paints one rectangle through scaled ports made or rescaled in different ways and compares the
 * changed pixels with the expected box.
 */
#include "graphics/port/VScaledPort.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphics/port/VGraphicsPortTestFixture.h"

namespace {

class ScaledProbe : public VScaledPort {
 public:
  using VScaledPort::VScaledPort;
  // Depends on the factors, unlike IsScaled, which is true for a scaled port even at 1.0.
  bool ScaledFlag() const { return scaled_ != 0; }
};

using VScaledPortTest = PortDrawingTest;

// A scaled port counts as scaled whatever its factors; only factors other
// than 1.0 change where drawing lands.
TEST_F(VScaledPortTest, DrawsAtItsScale) {
  enum class Make { kPlain, kFactors, kSetScale };
  struct Case {
    const char* name;
    Make make;
    double x, y;
    bool flag;
    w32::RECT box;  // where PaintRect(2, 3, 4, 5) lands
  };
  // With factors 2 and 3, left 2 lands at 4, top 3 at 9, right 6 at 12 and bottom 8 at 24.
  const Case kCases[] = {
      {"made without factors", Make::kPlain, 1.0, 1.0, false, {2, 3, 6, 8}},
      {"factors 1.0", Make::kFactors, 1.0, 1.0, false, {2, 3, 6, 8}},
      {"factors 2 and 3", Make::kFactors, 2.0, 3.0, true, {4, 9, 12, 24}},
      {"SetScale 2 and 3", Make::kSetScale, 2.0, 3.0, true, {4, 9, 12, 24}},
      {"SetScale back to 1.0", Make::kSetScale, 1.0, 1.0, false, {2, 3, 6, 8}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Fill(kPaper);
    const std::vector<w32::COLORREF> start = Snapshot();
    const auto port = c.make == Make::kFactors ? std::make_unique<ScaledProbe>(dc_, c.x, c.y)
                                               : std::make_unique<ScaledProbe>(dc_);
    if (c.make == Make::kSetScale) {
      // Other factors go in first, so the second call has to replace them, not multiply onto them;
      // going back to 1.0 must also clear the flag.
      port->SetScale(3.0, 2.0);
      port->SetScale(c.x, c.y);
    }
    EXPECT_TRUE(port->IsScaled());
    EXPECT_EQ(port->ScaledFlag(), c.flag);
    port->SetPaintColorRGB(kRed);
    port->PaintRect(2, 3, 4, 5);
    const Changes changes = ChangesSince(start);
    EXPECT_EQ(changes.box, c.box) << Art({0, 0, 30, 30});
    // The changed pixels must fill the box without gaps: 4 * 5 = 20 unscaled, 8 * 15 = 120 with
    // factors 2 and 3.
    EXPECT_EQ(changes.count, (c.box.right - c.box.left) * (c.box.bottom - c.box.top));
  }
}

}  // namespace
