/*
 * Checks menu drawing by its pixels: tests build a VResourceMenu over the fixture's window, fill
 * it with items, measure it, draw it on a Canvas and compare the result with the look's colours. A
 * command's state and value reach the drawn row through the item that names the command. Measuring
 * comes before drawing, and the row height and mark column it leaves in the menu are what the
 * expectations use. The system kind, the plug-in's resource file and the loaded mark icons outlive
 * a test, so they are changed for a scope only. The last tests share a list too long for its room
 * and follow its scrolling and highlight.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/strings/VUniStr.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VColorIcon.h"
#include "panes/VCommand.h"
#include "panes/menus/MenuModule.h"
#include "panes/menus/MenuTestSupportPrivate.h"
#include "panes/menus/VMenuItem.h"
#include "panes/menus/VResourceMenu.h"
#include "platform/win32/SystemMetrics.h"
#include "testing/panes/TemplateFile.h"

namespace vmenu_item_draw_test {

namespace {

using namespace menu_testing;
using pane_testing::TemplateFile;
using Point = std::pair<int32_t, int32_t>;

constexpr int32_t kSystemWindows2000 = 6;
constexpr int32_t kSystemXp = 7;
constexpr int32_t kNewerSystem = 0x1000;
constexpr int32_t kRowWidth = 120;
constexpr uint32_t kBlack = 0x000000;

/// An item of code with no text that draws its own content of a width.
class ContentItem : public VNamedMenuItem {
 public:
  ContentItem(VResourceMenu* menu, int32_t contentWidth)
      : VNamedMenuItem(menu, kCut, Empty(), nullptr), contentWidth_(contentWidth) {}
  // The base answers true only with an icon, and this item is made without one, so the answer has
  // to be given here.
  bool IsOwnerDrawn() const override { return true; }
  int32_t ContentWidth(VGraphicsPort*) override { return contentWidth_; }

 private:
  // The base constructor takes a non-const reference and runs before this class's own members
  // exist, so the text comes from a static.
  static VString& Empty() {
    static VUniStr255 empty;
    return empty;
  }
  int32_t contentWidth_;
};

/// A text item of code; with bullet its mark is the bullet whatever the
/// command holds.
class CodeItem : public VNamedMenuItem {
 public:
  CodeItem(VResourceMenu* menu, int32_t command, const char* text, bool bullet = false)
      : VNamedMenuItem(menu, command, Text(text), nullptr), bullet_(bullet) {}
  uint8_t MarkChar(int32_t value, const int32_t* group, int32_t command) const override {
    if (bullet_) return kMenuMarkBullet;
    return VNamedMenuItem::MarkChar(value, group, command);
  }

 private:
  // One buffer serves every call and is overwritten by the next. That works because the item keeps
  // its text in a VUniStr255 of its own, so the buffer is needed only while the base constructor
  // runs.
  static VString& Text(const char* text) {
    static VUniStr255 shown;
    shown.SetFromWinCString(text);
    return shown;
  }
  bool bullet_;
};

/// Forgets the mark icons loaded so far, now and at the end, so that the
/// next drawing loads them again from whatever file is the plug-in's.
class ScopedMarkIcons {
 public:
  ScopedMarkIcons() { Forget(); }
  ~ScopedMarkIcons() { Forget(); }
  ScopedMarkIcons(const ScopedMarkIcons&) = delete;
  ScopedMarkIcons& operator=(const ScopedMarkIcons&) = delete;

 private:
  static void Forget() {
    // Each entry is set to null as well as deleted, because the array lives on after the test and
    // a stale pointer would be used or deleted a second time.
    for (VShape*& icon : gMenuMarkIcons) {
      delete icon;
      icon = nullptr;
    }
  }
};

// Adds the measure-then-draw step that the row tests share to the menu fixture.
class MenuDrawTest : public MenuTest {
 protected:
  /// Measures the menu on the canvas and draws its item into the top of it.
  static void DrawRow(VResourceMenu& menu, int32_t index, Canvas& canvas, bool selected) {
    int32_t width = 0;
    // The height goes in as the room there is and comes back as the height used. 1000 is far more
    // than the few rows of these menus need, so no arrow rows come into play.
    int32_t height = 1000;
    menu.MeasureMenu(&canvas.Port(), &width, &height);
    menu.DrawItemText(&canvas.Port(), menu.ItemAt(index), kRowWidth, selected);
  }
};

// The widest content counts, not the sum: of 80 and 50 the 80 is taken, and 13 more give the 93
// expected. The total width is another 13 beyond that, 106.
TEST_F(MenuDrawTest, AMenuOfOwnerDrawnItemsIsAsWideAsItsMarksAndContent) {
  Canvas canvas(10, 10, 2);
  VResourceMenu menu(&h_.Window(), nullptr, kMenuCommand, nullptr, 0);
  new ContentItem(&menu, 80);
  new ContentItem(&menu, 50);
  int32_t width = 0;
  int32_t height = 1000;
  menu.MeasureMenu(&canvas.Port(), &width, &height);
  EXPECT_EQ(width, 93);
  EXPECT_EQ(menu.TotalWidth(), 106);

  // An icon taller than the row: its height and 2; the text moves past it.
  auto marks = Menu(kMarksMenu);
  VMenuItem* tall = marks->ItemAt(3);
  int32_t mark = 0;
  int32_t text = 0;
  int32_t keyModifiers = 0;
  int32_t keyName = 0;
  // Measure is called directly here, without MeasureMenu, so the port gets its font first; the
  // expected text width is then taken on the same port.
  canvas.Port().SetFontByCode(0);
  EXPECT_EQ(tall->Measure(&canvas.Port(), 17, &mark, &text, &keyModifiers, &keyName), 26);
  VUniStr255 shown;
  shown.SetFromWinCString("Tall");
  EXPECT_EQ(text, static_cast<int32_t>(canvas.Port().TextWidth(shown)) + 24);
  EXPECT_EQ(mark, w32::GetSystemMetrics(w32::SM_CXMENUCHECK));
}

// Draws one row for each combination of look, system kind, enabled and selected, then checks the
// background at two opposite corners, the text's colour and whether a second, embossed drawing
// shows.
TEST_F(MenuDrawTest, ARowTakesTheLooksColoursOfItsState) {
  struct Case {
    const char* name;
    int32_t look;
    int32_t kind;
    bool enabled;
    bool selected;
    int32_t backCode;
    int32_t textCode;
    bool embossed;
  };
  // The system kind changes the plain background: the same enabled item has code 33 on Windows
  // 2000 and 0 on XP. A selected, disabled item takes the background of the selection, 34, but
  // keeps the disabled text, 29. Embossing needs look 2 and an unselected, disabled item.
  const Case cases[] = {
      {"enabled", 2, kSystemWindows2000, true, false, 33, 25, false},
      {"enabled on XP", 2, kSystemXp, true, false, 0, 25, false},
      {"selected", 2, kSystemWindows2000, true, true, 34, 32, false},
      {"selected, disabled", 2, kSystemWindows2000, false, true, 34, 29, false},
      {"disabled in look 2: embossed", 2, kSystemWindows2000, false, false, 33, 29, true},
      {"disabled in look 3", 3, kSystemWindows2000, false, false, 33, 29, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedSystemKind kind(c.kind);
    Canvas canvas(kRowWidth, 30, c.look);
    VResourceMenu menu(&h_.Window(), nullptr, kMenuCommand, nullptr, 0);
    new CodeItem(&menu, kCut, "Cut");
    menu.SetLook(c.look);
    Command(kCut)->SetEnabled(c.enabled, 0);
    DrawRow(menu, 1, canvas, c.selected);
    // The cases share this command, so it is enabled again at once, ahead of the ASSERT below that
    // can leave the test early.
    Command(kCut)->SetEnabled(true, 0);

    const int32_t height = menu.ItemAt(1)->GetHeight();
    const uint32_t back = LookColor(c.look, c.backCode);
    const uint32_t ink = LookColor(c.look, c.textCode);
    EXPECT_EQ(canvas.Pixel(0, 0), back);
    EXPECT_EQ(canvas.Pixel(kRowWidth - 1, height - 1), back);
    // One pixel below the row the canvas must still have its untouched fill, which shows that the
    // background stops at the item's height.
    EXPECT_EQ(canvas.Pixel(kRowWidth - 1, height), 0x00FF00FFu) << "the row's own height only";
    // Points compare by x first, so the smallest one in this list is the leftmost pixel of the
    // text.
    const std::vector<Point> text = canvas.PointsOf(ink, 0, 0, kRowWidth, height);
    ASSERT_FALSE(text.empty());
    // The text starts at the mark column's end.
    EXPECT_GE(std::min_element(text.begin(), text.end())->first, menu.GetMarkWidth());
    const uint32_t emboss = LookColor(c.look, 20);
    // If the emboss colour equals the background or the text, its pixels can't be told apart and
    // the remaining checks would prove nothing.
    if (back == emboss || ink == emboss) continue;
    const std::vector<Point> raised = canvas.PointsOf(emboss, 0, 0, kRowWidth, height);
    EXPECT_EQ(!raised.empty(), c.embossed);
    // What shows of the first drawing lies one pixel right of and below
    // the second.
    const std::set<Point> inked(text.begin(), text.end());
    // A raised pixel at (20, 6), for example, needs a text pixel at (19, 5). Looking points up in
    // a set keeps this cheap for a whole row.
    for (const Point& p : raised)
      EXPECT_TRUE(inked.count({p.first - 1, p.second - 1})) << p.first << "," << p.second;
  }
}

// Whether a separator is drawn is found by comparing the canvas before and after, so the test
// doesn't depend on the line's colours or exact place.
TEST_F(MenuDrawTest, ASeparatorIsHalfARowAndLeftToTheSystemInItsLooks) {
  struct Case {
    const char* name;
    int32_t look;
    int32_t kind;
    bool drawn;
  };
  const Case cases[] = {
      {"look 3 on the newer systems", 3, kNewerSystem, false},
      {"no look on the newer systems", -1, kNewerSystem, false},
      {"look 3 on XP", 3, kSystemXp, true},
      {"look 2 on the newer systems", 2, kNewerSystem, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedSystemKind kind(c.kind);
    // The menu is given look -1 in one case, but the canvas needs a real look to draw with and
    // gets 3 then.
    Canvas canvas(kRowWidth, 20, c.look < 0 ? 3 : c.look);
    VResourceMenu menu(&h_.Window(), nullptr, kMenuCommand, nullptr, 0);
    auto* separator = new VSeparatorMenuItem(&menu);
    menu.SetLook(c.look);
    // The widths start at -1 so that the zero sum below shows Measure wrote them instead of
    // leaving them alone.
    int32_t mark = -1;
    int32_t text = -1;
    int32_t keyModifiers = -1;
    int32_t keyName = -1;
    // Half of 17 in whole numbers is 8; the odd pixel is dropped.
    EXPECT_EQ(separator->Measure(&canvas.Port(), 17, &mark, &text, &keyModifiers, &keyName), 8);
    EXPECT_EQ(mark + text + keyModifiers + keyName, 0);
    const std::vector<uint32_t> before = canvas.Pixels(0, 0, kRowWidth, 20);
    separator->Draw(&canvas.Port(), false, kRowWidth, 13, 0, 0, 0);
    EXPECT_EQ(canvas.Pixels(0, 0, kRowWidth, 20) != before, c.drawn);
  }
}

// Compares each drawn mark with the same icon drawn alone, so the expected shape comes from the
// resource and not from a table in the test.
TEST_F(MenuDrawTest, MarksAreTheCheckBulletAndMixedIcons) {
  ScopedMarkIcons icons;
  ScopedSystemKind kind(kSystemWindows2000);
  // For a toggle item the value 1 gives the check and 2 the mixed mark.
  Command(kBold)->SetLongValue(nullptr, 1, 0);
  Command(kItalic)->SetLongValue(nullptr, 2, 0);
  VResourceMenu menu(&h_.Window(), nullptr, kMenuCommand, nullptr, 0);
  auto* checked = new CodeItem(&menu, kBold, "Checked");
  auto* mixed = new CodeItem(&menu, kItalic, "Mixed");
  auto* bullet = new CodeItem(&menu, kCut, "Bullet", true);
  auto* none = new CodeItem(&menu, kCut, "None");
  // Only these two are toggles. The bullet comes from the item's own MarkChar, and the last item
  // shares the bullet's command but shows no mark.
  checked->SetToggle(true);
  mixed->SetToggle(true);
  struct Case {
    const char* name;
    int32_t index;
    const char* icon;
  };
  const Case cases[] = {{"check", 1, "WinCheck"},
                        {"mixed", 2, "WinMixed"},
                        {"bullet", 3, "WinBullet"},
                        {"no mark", 4, nullptr}};
  (void)bullet;
  (void)none;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(kRowWidth, 30, 2);
    DrawRow(menu, c.index, canvas, false);
    const int32_t height = menu.ItemAt(c.index)->GetHeight();
    // The mark column, and the icon's opaque pixels centred in it.
    std::vector<Point> expected;
    if (c.icon != nullptr) {
      VColorIcon icon(nullptr, GetPlugInResourceFile(), c.icon);
      ASSERT_TRUE(icon.IsLoaded());
      // The canvas for the lone icon and the centring below both count on 13 by 13, so a different
      // size stops the test here instead of failing as a pixel mismatch.
      ASSERT_EQ(icon.GetWidth(), 13);
      ASSERT_EQ(icon.GetHeight(), 13);
      Canvas alone(13, 13, 2, 0xFFFFFF);
      alone.Port().DrawColorIcon(icon, 0);
      // The icon is centred by height only: in a row 17 high the offset is (17 - 13) / 2 = 2, so a
      // black pixel at (4, 5) of the icon is expected at (4, 7).
      for (const Point& p : alone.PointsOf(kBlack, 0, 0, 13, 13))
        expected.emplace_back(p.first, p.second + (height - 13) / 2);
      ASSERT_FALSE(expected.empty());
    }
    // The lists are compared in order, which holds because moving all points down by the same
    // amount keeps their order. Only the mark column is searched, so the black text beside it
    // doesn't count. Without an icon the expected list is empty.
    EXPECT_EQ(canvas.PointsOf(kBlack, 0, 0, menu.GetMarkWidth(), height), expected);
  }
}

// Draws the same checked item twice, first with a resource file that has no icons and then with
// the real one. The mark must be absent both times. ScopedMarkIcons clears the remembered miss at
// the end, so later tests load the icons again.
TEST_F(MenuDrawTest, AMarkIconThatIsMissingDrawsNoMarkAndIsNotLookedForAgain) {
  ScopedMarkIcons icons;
  ScopedSystemKind kind(kSystemWindows2000);
  Command(kBold)->SetLongValue(nullptr, 1, 0);
  VResourceMenu menu(&h_.Window(), nullptr, kMenuCommand, nullptr, 0);
  (new CodeItem(&menu, kBold, "Checked"))->SetToggle(true);

  // Kept so that the real file can be put back after the drawing.
  VResourceFile* plugInFile = GetPlugInResourceFile();
  {
    TemplateFile bare(VColorIcon::kResourceType, {});
    SetPlugInResourceFile(bare.File());
    Canvas canvas(kRowWidth, 30, 2);
    DrawRow(menu, 1, canvas, false);
    // Put back before the checks and before the bare file goes out of scope, so the global never
    // points at a file that is gone.
    SetPlugInResourceFile(plugInFile);
    const int32_t height = menu.ItemAt(1)->GetHeight();
    EXPECT_TRUE(canvas.PointsOf(kBlack, 0, 0, menu.GetMarkWidth(), height).empty());
    EXPECT_FALSE(canvas.PointsOf(kBlack, menu.GetMarkWidth(), 0, kRowWidth, height).empty())
        << "the text still draws";
  }
  // The file has the icon again, but it was looked for once already.
  Canvas canvas(kRowWidth, 30, 2);
  DrawRow(menu, 1, canvas, false);
  EXPECT_TRUE(canvas.PointsOf(kBlack, 0, 0, menu.GetMarkWidth(), 20).empty());
}

// The edge samples lie away from the corners, where a lit and a shaded edge could meet. Left and
// top have code 0, right and bottom 42, and the inside 33.
TEST_F(MenuDrawTest, ThePlainBoxHasLitAndShadedEdges) {
  Canvas canvas(20, 10, 3);
  VResourceMenu menu(&h_.Window(), nullptr, kMenuCommand, nullptr, 0);
  menu.DrawBackground(&canvas.Port(), 20, 10);
  EXPECT_EQ(canvas.Pixel(0, 5), LookColor(3, 0));
  EXPECT_EQ(canvas.Pixel(10, 0), LookColor(3, 0));
  EXPECT_EQ(canvas.Pixel(19, 5), LookColor(3, 42));
  EXPECT_EQ(canvas.Pixel(10, 9), LookColor(3, 42));
  EXPECT_EQ(canvas.Pixel(10, 5), LookColor(3, 33));
}

// A menu of 30 items measured for a room of 200 pixels, too low for them, so the list shows some
// rows and scrolls by arrow rows.
class MenuListTest : public MenuDrawTest {
 protected:
  static constexpr int32_t kItems = 30;
  static constexpr int32_t kRoom = 200;

  void SetUp() override {
    MenuDrawTest::SetUp();
    menu_ = std::make_unique<VResourceMenu>(&h_.Window(), nullptr, kMenuCommand, nullptr, 0);
    for (int32_t i = 1; i <= kItems; ++i) {
      const std::string text = "Item " + std::to_string(i);
      // Item 2 alone has the copy command, so a test can disable that one row and leave the others
      // enabled.
      new CodeItem(menu_.get(), i == 2 ? kCopy : kCut, text.c_str());
    }
    // Goes in as the room and comes back as the height the list takes, which may be less.
    height_ = kRoom;
    menu_->MeasureMenu(&canvas_.Port(), &width_, &height_);
    row_ = menu_->GetRowHeight();
  }

  // Samples the menu's last column, to read the row's background clear of the text that starts at
  // the left.
  uint32_t RowColor(int32_t y) const { return canvas_.Pixel(width_ - 1, y); }

  // Declared ahead of the canvas and the menu, so the system kind is in force when they are made
  // and until they are gone.
  ScopedSystemKind kind_{kSystemXp};  // rows on white, arrow rows grey
  Canvas canvas_{kRowWidth, kRoom, 2};
  std::unique_ptr<VResourceMenu> menu_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t row_ = 0;
};

TEST_F(MenuListTest, AListTallerThanItsRoomShowsTheRowsThatFitAndTheLowerArrow) {
  EXPECT_EQ(menu_->GetFirstVisible(), 1);
  // One row is given up to the arrow. With rows 17 high, 199 / 17 is 11, so items 1 to 10 show and
  // the height is 11 * 17 = 187.
  EXPECT_EQ(menu_->GetLastVisible(), (kRoom - 1) / row_ - 1);
  EXPECT_EQ(height_, menu_->GetLastVisible() * row_ + row_);
  menu_->DrawItems(&canvas_.Port(), width_, kRoom);
  EXPECT_EQ(RowColor(0), LookColor(2, 0));
  // The lower arrow row sits at the bottom of the room passed to DrawItems, not below the last
  // item, so it is looked for from kRoom - row_ down.
  EXPECT_EQ(RowColor(kRoom - row_), LookColor(2, 33));
  EXPECT_EQ(RowColor(kRoom - 1), LookColor(2, 33));
  int32_t x = -1;
  int32_t y = -1;
  // An unlikely width, to show that GetItemRect leaves it unchanged.
  int32_t w = 777;
  int32_t h = -1;
  menu_->GetItemRect(3, &x, &y, &w, &h);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 2 * row_);
  EXPECT_EQ(h, row_);
  EXPECT_EQ(w, 777) << "the width is the caller's";
}

// Each step starts from where the one before left the list, so their order matters: the first item
// goes from 1 to 4, 5, 4 and back to 1.
TEST_F(MenuListTest, TheArrowRowsScrollByThreeFromTheirOuterHalfElseByOne) {
  menu_->DrawItems(&canvas_.Port(), width_, kRoom);
  const int32_t last = menu_->GetLastVisible();
  struct Step {
    const char* name;
    int32_t y;
    int32_t first;
    int32_t arrow;
  };
  const Step steps[] = {
      {"lower arrow, outer half", kRoom - 2, 4, 2},
      {"lower arrow, inner half", kRoom - row_ + 2, 5, 2},
      {"upper arrow, inner half", row_ - 2, 4, 1},
      {"upper arrow, outer half", 1, 1, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    int32_t under = -1;
    // An arrow row is not an item, so tracking answers 0 although the list moves.
    EXPECT_EQ(menu_->TrackItemAt(&canvas_.Port(), width_, kRoom, 5, s.y, 0, &under), 0);
    EXPECT_EQ(menu_->GetFirstVisible(), s.first);
    // The span of visible items stays the same while scrolling: if 1 to 10 showed at first, 4 to
    // 13 show after the first step.
    EXPECT_EQ(menu_->GetLastVisible(), last + s.first - 1);
    EXPECT_EQ(menu_->GetArrowState(), s.arrow);
    if (s.arrow == 2) {
      EXPECT_EQ(RowColor(kRoom - 1), LookColor(2, 34));
    }
    if (s.first > 1) {
      // Once scrolled, the top row is an arrow row: highlighted while the point is on it,
      // otherwise in the plain arrow colour.
      EXPECT_EQ(RowColor(0), s.arrow == 1 ? LookColor(2, 34) : LookColor(2, 33));
      // Under the upper arrow row: the first visible item.
      int32_t x = 0;
      int32_t y = 0;
      int32_t w = 0;
      int32_t h = 0;
      menu_->GetItemRect(s.first, &x, &y, &w, &h);
      EXPECT_EQ(y, row_);
    }
  }
  // The upper arrow scrolled back to the top and went away.
  EXPECT_EQ(RowColor(0), LookColor(2, 0));
}

// Each call passes the item highlighted so far and gets the new one back, which is how the old row
// is found and repainted plain.
TEST_F(MenuListTest, TheHighlightFollowsTheItemUnderThePointButNotToADisabledOne) {
  menu_->DrawItems(&canvas_.Port(), width_, kRoom);
  const int32_t highlight = LookColor(2, 34);
  const int32_t plain = LookColor(2, 0);
  int32_t under = -1;
  // One pixel into the third row: with rows 17 high, y is 35 and item 3 covers 34 to 50.
  EXPECT_EQ(menu_->TrackItemAt(&canvas_.Port(), width_, kRoom, 5, 2 * row_ + 1, 0, &under), 3);
  EXPECT_EQ(under, 3);
  EXPECT_EQ(static_cast<int32_t>(RowColor(2 * row_)), highlight);
  EXPECT_EQ(menu_->TrackItemAt(&canvas_.Port(), width_, kRoom, 5, 3 * row_ + 1, 3, &under), 4);
  EXPECT_EQ(static_cast<int32_t>(RowColor(2 * row_)), plain);
  EXPECT_EQ(static_cast<int32_t>(RowColor(3 * row_)), highlight);

  Command(kCopy)->SetEnabled(false, 0);
  // The return value is the item that may be highlighted, while the last argument receives the
  // item at the point. For a disabled item they differ: 0 and 2, and item 4 still loses its
  // highlight.
  EXPECT_EQ(menu_->TrackItemAt(&canvas_.Port(), width_, kRoom, 5, row_ + 1, 4, &under), 0);
  EXPECT_EQ(under, 2) << "the item under the point, though disabled";
  EXPECT_EQ(static_cast<int32_t>(RowColor(3 * row_)), plain);
  EXPECT_NE(static_cast<int32_t>(RowColor(row_)), highlight);
  Command(kCopy)->SetEnabled(true, 0);

  // With room for every item the edges are outside.
  int32_t height = 1000;
  menu_->MeasureMenu(&canvas_.Port(), &width_, &height);
  // With a null port only the position is worked out. x = 0 and y = height count as outside, x = 1
  // is the first column inside.
  EXPECT_EQ(menu_->TrackItemAt(nullptr, width_, height, 0, 5, 0, &under), 0);
  EXPECT_EQ(menu_->TrackItemAt(nullptr, width_, height, 1, 5, 0, &under), 1);
  EXPECT_EQ(menu_->TrackItemAt(nullptr, width_, height, 1, height, 0, &under), 0);
}

}  // namespace

}  // namespace vmenu_item_draw_test
