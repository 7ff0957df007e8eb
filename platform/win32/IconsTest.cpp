/*
 * Tests icons by drawing small ones, written as character art, into a bitmap and comparing the
 * result as text. MakeIcon turns the art into a mask and a colour image, paints both bitmaps,
 * creates the icon and deletes the bitmaps, so drawing works from the icon's own copies. Picture
 * turns an area of the target back into characters. Icons are noted in `icons_` for TearDown to
 * destroy; a test that destroys them by hand has to empty that list.
 */
#include "platform/win32/Icons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/DeviceBitmaps.h"
#include "platform/win32/GdiDrawingTestSupport.h"

namespace w32 {

namespace icons_test {
namespace {

using testing::kBlack;
using testing::kBlue;
using testing::kGreen;
using testing::kRed;
using testing::kWhite;
using testing::kYellow;
using testing::Rows;

constexpr COLORREF kMagenta = RGB(255, 0, 255);

/// Icons drawn into the fixture's white 40 x 40 bitmap.
class Win32IconsTest : public testing::DrawingFixture {
 protected:
  // Icons go before the base fixture is torn down, and none may be left. An icon made without
  // MakeIcon has to be added to `icons_` or destroyed in the test, or the count fails.
  void TearDown() override {
    for (HICON icon : icons_) DestroyIcon(icon);
    EXPECT_EQ(hooks::LiveIconCount(), 0u);
    DrawingFixture::TearDown();
  }

  /// Sets a bitmap's pixels through a context of its own.
  void Paint(HBITMAP bitmap, const std::vector<std::vector<COLORREF>>& rows) {
    const testing::BitmapContext painter(bitmap);
    for (size_t y = 0; y < rows.size(); ++y)
      for (size_t x = 0; x < rows[y].size(); ++x)
        SetPixel(painter.dc(), static_cast<int32_t>(x), static_cast<int32_t>(y), rows[y][x]);
  }

  /// An icon from art: '.' clear (mask white, image black), 'r' 'b' '#'
  /// opaque in red, blue, black (mask black), 'i' inverting (mask white,
  /// image white).
  HICON MakeIcon(std::initializer_list<const char*> art, BOOL isIcon = 1) {
    std::vector<std::vector<COLORREF>> mask, image;
    for (const char* row : art) {
      mask.emplace_back();
      image.emplace_back();
      for (const char* c = row; *c; ++c) {
        // Clear and inverting pixels share a white mask, which keeps the background; the image
        // tells them apart, black leaving it as it is and white flipping it.
        const bool clear = *c == '.' || *c == 'i';
        mask.back().push_back(clear ? kWhite : kBlack);
        image.back().push_back(*c == 'r' ? kRed : *c == 'b' ? kBlue : *c == 'i' ? kWhite : kBlack);
      }
    }
    // The width comes from the first row, so the rows of the art must be equally long and there
    // must be at least one.
    const auto width = static_cast<int32_t>(mask[0].size());
    const auto height = static_cast<int32_t>(mask.size());
    ICONINFO info;
    info.fIcon = isIcon;
    // This hot spot matters for cursors; for icons CreateIconIndirect puts the centre in its
    // place.
    info.xHotspot = 1;
    info.yHotspot = 0;
    info.hbmMask = CreateBitmap(width, height, 1, 1, nullptr);
    info.hbmColor = CreateBitmap(width, height, 1, 32, nullptr);
    Paint(info.hbmMask, mask);
    Paint(info.hbmColor, image);
    const HICON icon = CreateIconIndirect(&info);
    // The icon keeps copies: the caller's bitmaps may go at once.
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    icons_.push_back(icon);
    return icon;
  }

  /// '.' white, '#' black, r g b, 'y' yellow, 'm' magenta.
  std::string Picture(const RECT& area) const {
    return AsciiArt(dc_, area,
                    {{kWhite, '.'}, {kBlack, '#'}, {kRed, 'r'}, {kGreen, 'g'}, {kBlue, 'b'},
                     {kYellow, 'y'}, {kMagenta, 'm'}});
  }

  std::vector<HICON> icons_;
};

TEST_F(Win32IconsTest, TheMaskAndsAndTheImageXors) {
  struct Case {
    const char* name;
    UINT flags;
    std::string art;
  };
  // On green: the mask's black clears, the image's colours then XOR in.
  const Case kCases[] = {
      {"normal", DI_NORMAL, Rows({"ggggg", "grbmg", "g#mgg", "ggggg"})},
      {"mask alone", DI_MASK, Rows({"ggggg", "g##gg", "g#ggg", "ggggg"})},
      {"image alone", DI_IMAGE, Rows({"ggggg", "gy?mg", "ggmgg", "ggggg"})},
  };
  // Worked on green: the image alone turns 'r' into green ^ red = yellow and 'b' into cyan, which
  // Picture has no letter for, hence the '?'. The 'i' becomes green ^ white = magenta, while '#'
  // and '.' have a black image and stay green. The mask alone blackens 'r', 'b' and '#'.
  const HICON icon = MakeIcon({"rbi", "#i."});
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Clear(kGreen);
    EXPECT_EQ(DrawIconEx(dc_, 1, 1, icon, 0, 0, 0, HBRUSH(), c.flags), 1);
    EXPECT_EQ(Picture({0, 0, 5, 4}), c.art);
  }
  // DI_COMPAT shares no bit with DI_NORMAL, so there is nothing to draw and the call is refused.
  EXPECT_EQ(DrawIconEx(dc_, 1, 1, icon, 0, 0, 0, HBRUSH(), DI_COMPAT), 0)
      << "neither the mask nor the image";
}

TEST_F(Win32IconsTest, TheIconStretchesToTheSizeGiven) {
  const HICON icon = MakeIcon({"rb", "#."});
  struct Case {
    const char* name;
    int32_t width;
    int32_t height;
    std::string art;
  };
  // For three wide, columns 0, 1 and 2 read source columns 0 * 2 / 3 = 0, 1 * 2 / 3 = 0 and 2 * 2
  // / 3 = 1, hence "rrb"; the single row reads source row 0.
  const Case kCases[] = {
      {"doubled", 4, 4, Rows({"rrbb.", "rrbb.", "##...", "##...", "....."})},
      {"three wide, one high", 3, 1, Rows({"rrb..", ".....", ".....", ".....", "....."})},
      {"its own size for 0", 0, 0, Rows({"rb...", "#....", ".....", ".....", "....."})},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Clear(kWhite);
    ASSERT_EQ(DrawIconEx(dc_, 0, 0, icon, c.width, c.height, 0, HBRUSH(), DI_NORMAL), 1);
    EXPECT_EQ(Picture({0, 0, 5, 5}), c.art);
  }
  // Halved to 2 x 2, it reads source rows and columns 0 and 2: one red row, one blue. At 32 x 32 a
  // source pixel covers 8 x 8, so the upper 16 rows are red and the lower 16 blue, which the 40 x
  // 40 bitmap holds in full.
  const HICON big = MakeIcon({"rrrr", "rrrr", "bbbb", "bbbb"});
  Clear(kWhite);
  ASSERT_EQ(DrawIconEx(dc_, 0, 0, big, 2, 2, 0, HBRUSH(), DI_NORMAL), 1);
  EXPECT_EQ(Picture({0, 0, 3, 3}), Rows({"rr.", "bb.", "..."})) << "shrunk by taking every other";
  Clear(kWhite);
  ASSERT_EQ(DrawIconEx(dc_, 0, 0, big, 0, 0, 0, HBRUSH(), DI_NORMAL | DI_DEFAULTSIZE), 1);
  EXPECT_EQ(Count(kRed), 32 * 16) << "the system's icon size, 32 x 32";
  EXPECT_EQ(Count(kBlue), 32 * 16);
}

TEST_F(Win32IconsTest, AFlickerFreeBrushReplacesTheBackground) {
  const HICON icon = MakeIcon({"r.", ".i"});
  Clear(kGreen);
  const HBRUSH white = HBRUSH(GetStockObject(WHITE_BRUSH));
  // Over the white brush the clear pixels come out white and the inverting one white ^ white =
  // black. Green remains just outside the icon's 2 x 2 pixels, which shows that the old background
  // was not mixed in.
  ASSERT_EQ(DrawIconEx(dc_, 1, 1, icon, 0, 0, 0, white, DI_NORMAL), 1);
  EXPECT_EQ(Picture({0, 0, 4, 4}), Rows({"gggg", "gr.g", "g.#g", "gggg"}))
      << "the clear pixels take the brush, the inverting one inverts it";
}

TEST_F(Win32IconsTest, AMonochromeIconKeepsItsImageBelowItsMask) {
  // Mask rows above, image rows below: clear, black, white, inverting.
  const HBITMAP both = CreateBitmap(4, 2, 1, 1, nullptr);
  // Read by column as mask over image: white over black keeps the blue, black over black gives
  // black, black over white gives white, and white over white flips blue to yellow. That is the
  // "b#.y" expected below.
  Paint(both, {{kWhite, kBlack, kBlack, kWhite}, {kBlack, kBlack, kWhite, kWhite}});
  ICONINFO info;
  info.hbmMask = both;
  // `info` keeps its null colour handle, so the two rows are split into a mask and an image of one
  // row each.
  const HICON icon = CreateIconIndirect(&info);
  DeleteObject(both);
  // Made without MakeIcon, so it has to be listed here for TearDown.
  icons_.push_back(icon);
  ASSERT_NE(icon, 0u);
  Clear(kBlue);
  ASSERT_EQ(DrawIconEx(dc_, 0, 0, icon, 0, 0, 0, HBRUSH(), DI_NORMAL), 1);
  EXPECT_EQ(Picture({0, 0, 5, 2}), Rows({"b#.yb", "bbbbb"})) << "the icon is one row high";

  ICONINFO read;
  ASSERT_EQ(GetIconInfo(icon, &read), 1);
  EXPECT_FALSE(read.hbmColor);
  BITMAP description;
  GetObjectA(read.hbmMask, sizeof description, &description);
  EXPECT_EQ(description.bmHeight, 2) << "the mask comes back whole";
  DeleteObject(read.hbmMask);
}

TEST_F(Win32IconsTest, DrawingIsClippedAndFollowsTheOrigin) {
  const HICON icon = MakeIcon({"rr", "rr"});
  SetViewportOrgEx(dc_, 10, 20, nullptr);
  // With the origin at (10, 20), the point (-1, -1) is device pixel (9, 19), so the icon covers
  // columns 9 and 10 and rows 19 and 20.
  ASSERT_EQ(DrawIconEx(dc_, -1, -1, icon, 0, 0, 0, HBRUSH(), DI_NORMAL), 1);
  // The origin goes back to 0 so that the coordinates below count from the bitmap's corner again.
  SetViewportOrgEx(dc_, 0, 0, nullptr);
  EXPECT_EQ(Picture({8, 18, 12, 22}), Rows({"....", ".rr.", ".rr.", "...."}));
  Clear(kWhite);
  // The icon covers columns 39 and 40 and rows -1 and 0; of its four pixels, (39, 0) alone lies in
  // the bitmap.
  ASSERT_EQ(DrawIconEx(dc_, kSize - 1, -1, icon, 0, 0, 0, HBRUSH(), DI_NORMAL), 1);
  EXPECT_EQ(Count(kRed), 1) << "only the corner inside the bitmap";
}

TEST_F(Win32IconsTest, IconsKeepTheirOwnCopiesUntilDestroyed) {
  const HICON icon = MakeIcon({"rb."});
  const HICON cursor = MakeIcon({"rb."}, 0);
  ASSERT_NE(icon, 0u);
  EXPECT_NE(cursor, icon);
  EXPECT_EQ(hooks::LiveIconCount(), 2u);

  ICONINFO read;
  ASSERT_EQ(GetIconInfo(icon, &read), 1);
  EXPECT_EQ(read.fIcon, 1);
  // The art is 3 x 1, so the centre is 3 / 2 = 1 across and 1 / 2 = 0 down.
  EXPECT_EQ(read.xHotspot, 1u) << "an icon's hot spot is its centre";
  EXPECT_EQ(read.yHotspot, 0u);
  const HBITMAP previous = HBITMAP(SelectObject(dc_, read.hbmColor));
  EXPECT_EQ(GetPixel(dc_, 0, 0), kRed);
  EXPECT_EQ(GetPixel(dc_, 1, 0), kBlue);
  SelectObject(dc_, read.hbmMask);
  EXPECT_EQ(GetPixel(dc_, 0, 0), kBlack);
  EXPECT_EQ(GetPixel(dc_, 2, 0), kWhite);
  // The context has to let go of the copies before they are deleted, as GDI does not delete a
  // bitmap that is still selected.
  SelectObject(dc_, previous);
  EXPECT_EQ(DeleteObject(read.hbmColor), 1) << "the copies are the caller's";
  EXPECT_EQ(DeleteObject(read.hbmMask), 1);
  // `read` can be filled again because both bitmaps from the first call have been deleted; the
  // call overwrites their handles.
  ASSERT_EQ(GetIconInfo(cursor, &read), 1);
  EXPECT_EQ(read.fIcon, 0);
  EXPECT_EQ(read.xHotspot, 1u) << "a cursor keeps the hot spot given";
  DeleteObject(read.hbmColor);
  DeleteObject(read.hbmMask);

  ASSERT_EQ(DestroyIcon(icon), 1);
  EXPECT_EQ(hooks::LiveIconCount(), 1u);
  // The destroyed number is tried in three calls, and each must add one refused handle to this
  // count.
  const uint64_t invalid = hooks::InvalidHandleCount();
  EXPECT_EQ(DestroyIcon(icon), 0);
  EXPECT_EQ(DrawIconEx(dc_, 0, 0, icon, 0, 0, 0, HBRUSH(), DI_NORMAL), 0);
  EXPECT_EQ(GetIconInfo(icon, &read), 0);
  EXPECT_EQ(hooks::InvalidHandleCount(), invalid + 3);
  // Emptied so that TearDown does not destroy these numbers a second time, which would count as
  // refused handles. The cursor is still alive and is destroyed by hand.
  icons_.clear();
  DestroyIcon(cursor);
  // The count of refused handles is process-wide: the next test starts at 0.
  hooks::ResetGdi();
}

TEST_F(Win32IconsTest, AnIconNeedsAMask) {
  ICONINFO info;
  EXPECT_EQ(CreateIconIndirect(&info), 0u) << "no mask";
  EXPECT_EQ(CreateIconIndirect(nullptr), 0u);
  info.hbmMask = CreateBitmap(2, 1, 1, 1, nullptr);
  // The mask is valid here, but without colour its height is halved: 1 / 2 = 0 rows.
  EXPECT_EQ(CreateIconIndirect(&info), 0u) << "a lone mask one row high leaves no image";
  info.hbmColor = HBITMAP(0x70000FFF);
  EXPECT_EQ(CreateIconIndirect(&info), 0u) << "a colour bitmap that is none";
  // The failed calls took nothing over, so the mask is still the test's to delete.
  DeleteObject(info.hbmMask);
  EXPECT_EQ(hooks::LiveIconCount(), 0u);
  hooks::ResetGdi();  // the refused handles
}

TEST_F(Win32IconsTest, TheCallsAreLogged) {
  // The capture has to exist before MakeIcon, whose CreateIconIndirect call is one of those
  // checked.
  hooks::GdiCallCapture capture;
  const HICON icon = MakeIcon({"r"});
  DrawIconEx(dc_, 3, 4, icon, 5, 6, 0, HBRUSH(), DI_NORMAL);
  ASSERT_EQ(capture.Count("CreateIconIndirect"), 1u);
  EXPECT_EQ(capture.Calls("CreateIconIndirect")[0].result, icon);
  ASSERT_EQ(capture.Count("DrawIconEx"), 1u);
  // Arguments are logged in the order of the parameters, with the null brush as 0.
  EXPECT_EQ(capture.Calls("DrawIconEx")[0].args,
            (std::vector<int64_t>{dc_.value, 3, 4, icon, 5, 6, 0, 0, DI_NORMAL}));
  EXPECT_EQ(capture.Calls("DrawIconEx")[0].result, 1);
}

}  // namespace

}  // namespace icons_test
}  // namespace w32
