/*
 * Checks two ways of reaching a look: the port's DrawElement, and the calls StandardColor,
 * SplitStandardColor and StandardFont. The drawing tests put a fake look into the port, then read
 * both what the fake was given and which pixels changed. The path tests run a host session and
 * switch the host's look index between calls, so an answer has to come from the look named at that
 * moment. The last test opens no session and expects no font.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "graphics/looks/VLook.h"
#include "graphics/looks/VLookTestFixture.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

namespace {

/// A look that answers DrawElement as told and notes what it was given.
class FakeLook : public VLook {
 public:
  explicit FakeLook(bool draws) : draws_(draws) {}

  bool DrawElement(VGraphicsPort& port, int32_t element, int32_t state, int32_t left, int32_t top,
                   int32_t width, int32_t height, VString* title, int32_t extra) override {
    asked.port = &port;
    asked.element = element;
    asked.state = state;
    // Stored as edges, not as a size: left 10 and width 30 give right 40, top 20 and height 14
    // give bottom 34.
    asked.box = {left, top, left + width, top + height};
    // Kept as an address so that a test can tell the very same string arrived; it is good only
    // while the caller's title lives.
    asked.title = title;
    asked.extra = extra;
    ++calls;
    return draws_;
  }
  uint32_t GetColor(int32_t code) const override { return StandardTableColor(code); }
  bool GetFont(w32::HDC, int32_t, VString&, int16_t*, uint8_t*, uint8_t*) const override {
    return false;
  }
  int32_t GetMetric(int32_t) const override { return 0; }

  struct Asked {
    VGraphicsPort* port = nullptr;
    int32_t element = 0;
    int32_t state = 0;
    w32::RECT box{};
    VString* title = nullptr;
    int32_t extra = 0;
  };
  Asked asked;
  int32_t calls = 0;

 private:
  bool draws_;
};

using VGraphicsPortElementTest = LookDrawingTest;

TEST_F(VGraphicsPortElementTest, TheLookDrawsWithEverythingItIsGiven) {
  FakeLook look(true);
  Port().SetLookForTest(&look);
  VUniStr255 title;
  title.SetFromWinCString("Hi");
  EXPECT_TRUE(Port().DrawElement(kElementPushButton, kStatePushed, 10, 20, 30, 14, &title, 77));
  EXPECT_EQ(look.calls, 1);
  EXPECT_EQ(look.asked.port, &Port());
  EXPECT_EQ(look.asked.element, kElementPushButton);
  EXPECT_EQ(look.asked.state, kStatePushed);
  EXPECT_EQ(look.asked.box.left, 10);
  EXPECT_EQ(look.asked.box.top, 20);
  EXPECT_EQ(look.asked.box.right, 40);
  EXPECT_EQ(look.asked.box.bottom, 34);
  EXPECT_EQ(look.asked.title, &title);
  EXPECT_EQ(look.asked.extra, 77);
  // The fake returns true without painting, so a changed pixel could only come from the port's own
  // box.
  EXPECT_EQ(CountDrawn({0, 0, width_, height_}), 0) << "the look drew nothing, nor did the port";
  // The fake is a local of this test, so the port must let go of it before the body ends.
  Port().SetLookForTest(GetLook(kWin));
}

// A look that does not draw the element, or no look at all: a white box
// framed in black, the title in black at its left.
TEST_F(VGraphicsPortElementTest, WithoutTheLookAPlainBoxAndTitleStandIn) {
  FakeLook refusing(false);
  VUniStr255 title;
  title.SetFromWinCString("Hi");
  struct Case {
    const char* name;
    VLook* look;
    VString* title;
  };
  const Case kCases[] = {
      {"refusing look, title", &refusing, &title},
      {"refusing look, no title", &refusing, nullptr},
      {"no look", nullptr, &title},
  };
  // Right and bottom are exclusive: the box covers columns 10 to 59 and rows 10 to 25, and its
  // one-pixel frame leaves columns 11 to 58 and rows 11 to 24.
  const w32::RECT inside{11, 11, 59, 25};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Wipes the previous case's box, so the counts below belong to this case alone.
    Fill(kPaper);
    Port().SetLookForTest(c.look);
    EXPECT_FALSE(Port().DrawElement(kElementCheckBox, kStateOn, 10, 10, 50, 16, c.title, 0));
    EXPECT_EQ(Pixel(10, 10), kBlack) << Art({8, 8, 62, 28});
    EXPECT_EQ(Pixel(59, 25), kBlack);
    EXPECT_EQ(CountDrawn({0, 0, width_, height_}), 50 * 16) << "nothing outside the box";
    const int32_t insideCount = 48 * 14;
    const int32_t titlePixels = Count(kBlack, inside);
    // Black and white together must fill all 672 inner pixels, which rules out a third colour or
    // paper showing through.
    EXPECT_EQ(titlePixels + Count(kWhite, inside), insideCount);
    if (!c.title) {
      EXPECT_EQ(titlePixels, 0);
      continue;
    }
    EXPECT_GT(titlePixels, 0);
    EXPECT_GT(Count(kBlack, {11, 11, 20, 25}), 0) << "the title starts at the left";
    EXPECT_EQ(Count(kBlack, {40, 11, 59, 25}), 0) << "and is not centred";
  }
  Port().SetLookForTest(GetLook(kWin));
}

class StandardLookPathTest : public LookDrawingTest {
 protected:
  // A fixture member, so it outlives the session each test opens on it.
  standin::StandInHost host_;
};

// StandardColor asks the look the host names now; codes below 17 are the
// same in every look.
TEST_F(StandardLookPathTest, StandardColorAnswersTheCurrentLooksColour) {
  HostSession session(host_);
  w32::hooks::SetSystemColor(w32::COLOR_BTNHIGHLIGHT, w32::RGB(1, 2, 3));
  struct Case {
    int32_t hostIndex;
    uint32_t highlight;  // colour code 20
  };
  // RGB keeps red in the lowest byte, so the highlight set above reads 0x030201. Indexes 1, 2 and
  // 9 follow that system colour; 0, 3 and 4 keep their own.
  const Case kCases[] = {
      {0, 0xEEEEEE}, {1, 0x030201}, {2, 0x030201}, {3, 0xFFFFFF}, {4, 0xFFFFFF}, {9, 0x030201},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.hostIndex);
    host_.SetLookIndex(c.hostIndex);
    EXPECT_EQ(StandardColor(20), c.highlight);
    EXPECT_EQ(StandardColor(15), 0xFF0FFFu);
    uint8_t red = 0, green = 0, blue = 0;
    SplitStandardColor(20, &red, &green, &blue);
    // Packing the parts again would expose red and blue swapped, as 1 and 3 differ.
    EXPECT_EQ(w32::RGB(red, green, blue), c.highlight);
  }
  host_.SetLookIndex(3);
  EXPECT_EQ(StandardColor(58), 0x880000u) << "the picture-based look's own palette";
  host_.SetLookIndex(0);
  EXPECT_EQ(StandardColor(58), VLook::kNoColor);
}

TEST_F(StandardLookPathTest, StandardFontAnswersTheCurrentLooksFont) {
  HostSession session(host_);
  VUniStr255 name;
  int16_t size = 0;
  uint8_t bold = 0;
  uint8_t italic = 0;

  host_.SetLookIndex(0);
  ASSERT_TRUE(StandardFont(w32::HDC(), kFontMenuBar, name, &size, &bold, &italic));
  EXPECT_EQ(name.CompareCString("Arial", 1, 0), 0);
  EXPECT_EQ(size, 10);
  EXPECT_EQ(bold, 1);
  EXPECT_FALSE(StandardFont(w32::HDC(), kFontMenu, name, &size, &bold, &italic))
      << "the Macintosh look has no menu font";

  host_.SetLookIndex(1);
  w32::NONCLIENTMETRICSA metrics{};
  // A negative height is a character height in pixels; the 18 points expected below are 24 * 72 /
  // 96.
  metrics.lfMenuFont.lfHeight = -24;
  std::snprintf(metrics.lfMenuFont.lfFaceName, w32::LF_FACESIZE, "Menu Face");
  w32::hooks::SetNonClientMetrics(metrics);
  ASSERT_TRUE(StandardFont(w32::HDC(), kFontMenu, name, &size, &bold, &italic));
  EXPECT_EQ(name.CompareCString("Menu Face", 1, 0), 0);
  EXPECT_EQ(size, 18);
}

// Outside the module's life there is no look: the table answers colours,
// and there is no font.
TEST(StandardFont, NoLookNoFont) {
  // Pins the premise first: with a module still running, the font check below would prove nothing.
  ASSERT_EQ(GetLook(2), nullptr);
  VUniStr255 name;
  int16_t size = 0;
  uint8_t bold = 0;
  uint8_t italic = 0;
  EXPECT_FALSE(StandardFont(w32::HDC(), kFontSerif, name, &size, &bold, &italic));
}

}  // namespace
