/*
 * Tests the font menu against a simulated native menu layer and a drawing canvas. Each test fills
 * the environment's family lists, ties a menu to a command, and then checks the native items, the
 * command's value, the messages the window received or the drawn pixels. The family names are
 * generated, so expected positions and texts follow directly from the count passed in.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/arrays/VTextArray.h"
#include "foundation/strings/VUniStr.h"
#include "panes/VCommand.h"
#include "panes/menus/MenuTestSupportPrivate.h"
#include "panes/menus/VSubMenu.h"
#include "platform/win32/Menus.h"
#include "platform/win32/SystemMetrics.h"
#include "services/VEnvironment.h"

namespace vsub_menu_test {

namespace {

using namespace menu_testing;
using pane_testing::ShotMatchesReference;
using w32::hooks::MenuChoice;

constexpr w32::UINT kGrayed = w32::MFS_GRAYED | w32::MFS_DISABLED;

/// A screen of `screen` rows and menu rows of 19 pixels for a scope.
class ScopedMenuMetrics {
 public:
  // Column length follows from these two values: 768 / 19 gives room for 40 rows, 100 / 19 for 5.
  explicit ScopedMenuMetrics(int32_t screen) {
    w32::hooks::SetSystemMetric(w32::SM_CYSCREEN, screen);
    w32::hooks::SetSystemMetric(w32::SM_CYMENU, 19);
  }
  ~ScopedMenuMetrics() { w32::hooks::ResetSystemMetrics(); }
  // The destructor resets the metrics globally, so a copy going out of scope would end the
  // override early.
  ScopedMenuMetrics(const ScopedMenuMetrics&) = delete;
  ScopedMenuMetrics& operator=(const ScopedMenuMetrics&) = delete;
};

class FontMenuTest : public MenuTest {
 protected:
  /// The environment's families from now on: "Face 1" to "Face n" (the
  /// scalable list too).
  static void Families(int32_t count) {
    // Both lists are filled alike, so a test can build its menu with either flag. They are emptied
    // first, which keeps a second call from adding to the earlier names.
    for (const bool all : {true, false}) {
      VTextArray& names = gEnvironment->GetFontNames(all);
      names.SetCount(0, true);
      for (int32_t i = 1; i <= count; ++i) {
        auto* name = new VUniStr255();
        name->SetFromWinCString(("Face " + std::to_string(i)).c_str());
        names.AppendOwned(name, false);
      }
    }
  }

  static std::string ValueOf(VCommand* command) {
    // The marker keeps a missing value apart from an empty text.
    if (command->GetValue() == nullptr) return "<none>";
    VUniStr255 text;
    command->GetValue()->GetText(text, nullptr);
    return Text(text);
  }

  void SetFont(const std::string& name) {
    VUniStr255 text;
    text.SetFromWinCString(name.c_str());
    Command(kFont)->SetTextValue(nullptr, text, 1);
  }

  /// The positions (from 1) of the checked items.
  static std::vector<int32_t> Checked(VMenu& menu) {
    std::vector<int32_t> checked;
    for (int32_t i = 0; i < w32::GetMenuItemCount(menu.GetNativeMenu()); ++i) {
      // Native positions start at 0; adding 1 gives the family's position, as ChooseItem takes it.
      if (NativeAt(menu.GetNativeMenu(), i).state & w32::MFS_CHECKED) checked.push_back(i + 1);
    }
    return checked;
  }
};

TEST_F(FontMenuTest, ACommandWithoutAFamilyGetsTheFirstAndShowsItChecked) {
  Families(5);
  VSubMenu menu(&h_.Window(), nullptr, kFont, true);
  ASSERT_EQ(Command(kFont)->GetValue(), nullptr);
  menu.Build(nullptr, true, 0);
  EXPECT_EQ(ValueOf(Command(kFont)), "Face 1");
  EXPECT_EQ(Checked(menu), (std::vector<int32_t>{1}));
  ASSERT_EQ(w32::GetMenuItemCount(menu.GetNativeMenu()), 5);
  const Native third = NativeAt(menu.GetNativeMenu(), 2);
  EXPECT_EQ(third.text, "Face 3");
  EXPECT_EQ(third.state, 0u);
  // The id in the native item leads back to its record, which holds the family's position from 1,
  // not the native index 2.
  ASSERT_NE(MenuCommandTable::Lookup(static_cast<int32_t>(third.id)), nullptr);
  EXPECT_EQ(MenuCommandTable::Lookup(static_cast<int32_t>(third.id))->GetPosition(), 3);
  // A popup follows no command; a text value stays as it is.
  EXPECT_EQ(Command(kFont)->GetListenerList().Count(), 0);
  menu.ReleaseNative(1);
  SetFont("Face 4");
  menu.Build(nullptr, true, 0);
  EXPECT_EQ(ValueOf(Command(kFont)), "Face 4");
  EXPECT_EQ(Checked(menu), (std::vector<int32_t>{4}));
  menu.ReleaseNative(1);
}

TEST_F(FontMenuTest, AMenuOfABarFollowsItsCommandsFamilyAndState) {
  Families(6);
  SetFont("Face 3");
  VSubMenu menu(&h_.Window(), nullptr, kFont, false);
  menu.Build(nullptr, false, 0);
  EXPECT_EQ(Checked(menu), (std::vector<int32_t>{3}));
  // No second Build happens here: the check moves because the menu built with popup false listens
  // to the command.
  SetFont("face 5");  // families compare without regard to case
  EXPECT_EQ(Checked(menu), (std::vector<int32_t>{5}));
  Command(kFont)->SetEnabled(false, 1);
  for (int32_t i = 0; i < 6; ++i)
    EXPECT_EQ(NativeAt(menu.GetNativeMenu(), i).state & kGrayed, kGrayed) << i;
  // A text that names no family is kept as the value and simply leaves every item unchecked.
  SetFont("Unknown");
  EXPECT_TRUE(Checked(menu).empty());
  menu.ReleaseNative(1);
  Command(kFont)->SetEnabled(true, 1);
}

TEST_F(FontMenuTest, ChoosingAFamilySendsItEvenWhenItIsTheValue) {
  Families(4);
  SetFont("Face 2");
  VSubMenu menu(&h_.Window(), nullptr, kFont, true);
  struct Case {
    int32_t index;
    bool sent;
    std::string value;
  };
  // The order matters: the second case sets Face 3, and the three rejected positions after it must
  // leave that value in place. The first case chooses the family that is already set and still
  // expects a message.
  const Case cases[] = {{2, true, "Face 2"}, {3, true, "Face 3"}, {0, false, "Face 3"},
                        {5, false, "Face 3"}, {-1, false, "Face 3"}};
  for (const Case& c : cases) {
    h_.Window().messages.clear();
    menu.ChooseItem(c.index);
    // Stops the test on a wrong count, so that the reads of the first message below cannot go out
    // of bounds.
    ASSERT_EQ(h_.Window().messages.size(), c.sent ? 1u : 0u) << c.index;
    if (c.sent) {
      EXPECT_EQ(h_.Window().messages[0].code, kFont);
      EXPECT_EQ(h_.Window().messages[0].argument, 0);
    }
    EXPECT_EQ(ValueOf(Command(kFont)), c.value) << c.index;
  }
}

TEST_F(FontMenuTest, ManyFamiliesAreBalancedOverColumns) {
  ScopedMenuMetrics metrics(768);  // 40 a column
  Families(90);
  VSubMenu menu(&h_.Window(), nullptr, kFont, true);
  menu.Build(nullptr, true, 0);
  std::vector<int32_t> breaks;
  for (int32_t i = 0; i < 90; ++i) {
    if (NativeAt(menu.GetNativeMenu(), i).type & w32::MFT_MENUBARBREAK) breaks.push_back(i + 1);
  }
  // Ninety families at 40 a column need three columns; balancing makes them 30 each instead of 40,
  // 40 and 10, so the breaks fall on 31 and 61.
  EXPECT_EQ(breaks, (std::vector<int32_t>{31, 61}));
  menu.ReleaseNative(1);
}

TEST_F(FontMenuTest, WithoutACommandTheFamiliesShowDisabledAndNothingIsSet) {
  Families(3);
  // No command has the id 777, which the assertion below confirms before the rest relies on it.
  VSubMenu menu(&h_.Window(), nullptr, 777, true);
  ASSERT_EQ(menu.GetCommand(), nullptr);
  menu.Build(nullptr, true, 0);
  ASSERT_EQ(w32::GetMenuItemCount(menu.GetNativeMenu()), 3);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(NativeAt(menu.GetNativeMenu(), i).state, kGrayed) << i;
  menu.ChooseItem(1);
  EXPECT_TRUE(h_.Window().messages.empty());
  menu.ReleaseNative(1);
}

TEST_F(FontMenuTest, TheFamiliesDrawAsAListOfRowsWithAMarkColumn) {
  Families(30);
  Canvas canvas(200, 200, 2);
  VSubMenu menu(&h_.Window(), nullptr, kFont, true);
  int32_t width = 0;
  int32_t height = 120;
  menu.MeasureMenu(&canvas.Port(), &width, &height);
  canvas.Port().SetFontByCode(0);
  const int32_t row = canvas.Port().GetLineHeight();
  VUniStr255 widest;
  widest.SetFromWinCString("Face 30");
  // The padding of 2 here and 10 below are written out, so a change to the menu's own constants
  // shows up as a failure.
  const int32_t mark = static_cast<int32_t>(canvas.Port().CharWidth(0x12, kWindowsCharset)) + 2;
  EXPECT_EQ(width, mark + static_cast<int32_t>(canvas.Port().TextWidth(widest)) + 10);
  EXPECT_EQ(height, 120 / row * row);
  // One row fewer than fits, because the last row is kept for the lower arrow.
  EXPECT_EQ(menu.GetLastVisible(), 120 / row - 1);
  menu.DrawItems(&canvas.Port(), width, height);
  // Row 2 highlighted in ink; then the lower arrow row scrolls by one.
  EXPECT_EQ(menu.TrackItemAt(&canvas.Port(), width, height, 5, row + 2, 0, nullptr), 2);
  EXPECT_EQ(canvas.Pixel(width - 1, row + 1), LookColor(2, 10));
  // This point is in the inner half of the arrow row, so the list moves by one family rather than
  // three, and the result is 0 because no family is under the pointer.
  EXPECT_EQ(menu.TrackItemAt(&canvas.Port(), width, height, 5, height - row + 1, 2, nullptr), 0);
  EXPECT_EQ(menu.GetFirstVisible(), 2);
}

TEST_F(FontMenuTest, AFontMenuOfTwoColumnsMatchesItsReference) {
  ScopedMenuMetrics metrics(100);  // 5 a column
  Families(9);
  SetFont("Face 7");
  VSubMenu menu(&h_.Window(), nullptr, kFont, true);
  // The simulated popup closes without a choice, so PopUp returns and the picture of the open menu
  // can be compared.
  h_.ChooseMenuItem(MenuChoice::Nothing());
  menu.PopUp(10, 10, false);
  ASSERT_NE(h_.LastPopup(), nullptr);
  ASSERT_EQ(h_.LastPopup()->windows.size(), 1u);
  EXPECT_TRUE(ShotMatchesReference(h_.LastPopup()->windows[0], "menu-fonts-win"));
}

}  // namespace

}  // namespace vsub_menu_test
