/*
 * These tests encode drop-down templates as byte images, load them through a resource file of
 * their own and build real lists in a test window. They follow a template from its source code and
 * items to the choice array, and from there to the text the list's command holds. Others check the
 * height worked out for the opened list. Each test makes its own world, and a second list in the
 * same world gets another command number so that the two do not share a value.
 */
#include "panes/VDropDownList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "foundation/arrays/VTextArray.h"
#include "foundation/resources/VMacResourceFile.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"
#include "panes/DropDownTestSupportPrivate.h"
#include "panes/VKeyFilter.h"
#include "platform/win32/Gdi.h"
#include "services/VEnvironment.h"
#include "testing/panes/TemplateFile.h"

namespace vdrop_down_list_test {

namespace {

using namespace dropdown_testing;
using pane_testing::TemplateFile;

constexpr uint32_t kXdrp = VDropDownList::kTemplateType;
constexpr int32_t kCommand = 240;

/// Images of one test in a file of their own, which looks further down the
/// resource chain (the fixtures, the plug-in's file) as the plug-in's own
/// resource file does.
struct ImageFile {
  // The images all get the drop-down template type, so the string lists and text references that
  // the items name have to come from further down the chain.
  explicit ImageFile(const std::vector<std::pair<int16_t, Bytes>>& images)
      : file(kXdrp, images) {
    // With the search kept to this file, list 260 or the reference ":9000,2" could not be found,
    // since the file holds templates alone.
    if (file.File() != nullptr) file.File()->SetThisFileOnly(false);
  }
  // The list becomes a child of the world's window, and the tests do not delete it themselves.
  // Passing 0 as the command makes the list take the number stored in its template.
  VDropDownList* Make(DropDownWorld& w, int16_t id, int32_t command = kCommand) {
    return new VDropDownList(&w.h.Window(), nullptr, file.File(), id, command);
  }
  TemplateFile file;
};

// --- Sources -----------------------------------------------------------------

TEST(VDropDownListSources, EachSourceBuildsItsChoicesAndShowsTheFirst) {
  // An empty `expected` means that no choice array is built at all, which differs from an array
  // with no elements.
  struct Case {
    const char* what;
    uint32_t source;
    std::vector<std::string> items;
    std::vector<std::string> expected;  // element texts
  };
  // "260" reads as a number and is looked up by id, while "Shrubs" reads as 0 and so is looked up
  // by name. The reference ":9000,2" is resolved to its text, "Ctrl", before it goes into the
  // array. The last source code matches no case of the switch in BuildChoices and gives null.
  const Case kCases[] = {
      {"reals", kDropDownReals, {"1.5", "2"}, {"1.5", "2"}},
      {"longs", kDropDownLongs, {"42"}, {"42"}},
      {"a text reference", kDropDownTexts, {":9000,2", "Plain"}, {"Ctrl", "Plain"}},
      {"a list by id", kDropDownStringList, {"260"}, {"Oak", "Birch", "Ash"}},
      {"a list by name", kDropDownStringList, {"Shrubs"}, {"Hazel", "Broom"}},
      {"an unknown list", kDropDownStringList, {"Nowhere"}, {}},
      {"no source", 0x4E4F4E45, {"x"}, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    DropDownWorld w;
    DropImage image;
    image.source = c.source;
    image.items = c.items;
    ImageFile images({{1, image.Encode()}});
    VDropDownList* list = images.Make(w, 1);
    VValueArray* choices = list->GetChoices();
    if (c.expected.empty()) {
      EXPECT_EQ(choices, nullptr);
      EXPECT_FALSE(list->CanPopUp());
      // No list: the value is an empty text.
      ASSERT_NE(w.Command(kCommand)->GetValue(), nullptr);
      EXPECT_EQ(w.CommandText(kCommand), "");
      continue;
    }
    ASSERT_NE(choices, nullptr);
    EXPECT_EQ(ElementTexts(*choices), c.expected);
    // A new list picks its first choice and passes it to the command at once, without being
    // opened.
    EXPECT_EQ(choices->GetCurrent(), 1);
    EXPECT_EQ(w.CommandText(kCommand), c.expected.front());
    // The command holds text even when the choices are reals or longs.
    EXPECT_EQ(w.Command(kCommand)->GetValue()->GetKind(), kTextKind);
  }
}

TEST(VDropDownListSources, NumbersAreReadIntoTypedArrays) {
  DropDownWorld w;
  DropImage reals;
  reals.source = kDropDownReals;
  reals.items = {"1.5", "2"};
  DropImage longs;
  longs.source = kDropDownLongs;
  longs.items = {"42"};
  // The second list is made with command 0, so this number decides which command it serves.
  longs.command = 241;
  ImageFile images({{1, reals.Encode()}, {2, longs.Encode()}});
  VValueArray* r = images.Make(w, 1)->GetChoices();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetKind(), kRealArrayKind);
  EXPECT_DOUBLE_EQ(r->GetReal(1), 1.5);
  EXPECT_DOUBLE_EQ(r->GetReal(2), 2.0);
  // Command 0: the template's.
  VValueArray* l = images.Make(w, 2, 0)->GetChoices();
  ASSERT_NE(l, nullptr);
  // The command's value provider is the very same array as the list's choices, not a copy.
  EXPECT_EQ(l, w.Command(241)->GetValueProvider());
  EXPECT_EQ(l->GetKind(), kLongArrayKind);
  EXPECT_EQ(l->GetLong(1), 42);
}

// The names of the fixtures' 'XCOM' resources, as the Panes*.r files name
// them; the unnamed ones list as empty texts.
TEST(VDropDownListSources, ResourceNamesListTheTypeOfItemOne) {
  DropDownWorld w;
  DropImage image;
  image.source = kDropDownResourceNames;
  image.items = {"XCOM"};
  ImageFile images({{1, image.Encode()}});
  VValueArray* choices = images.Make(w, 1)->GetChoices();
  ASSERT_NE(choices, nullptr);
  std::vector<std::string> named;
  // Unnamed resources come back as empty texts, so they are dropped before the names are compared.
  for (const std::string& name : ElementTexts(*choices)) {
    if (!name.empty()) named.push_back(name);
  }
  // Sorting makes the comparison independent of the order in which the chain lists the resources.
  std::sort(named.begin(), named.end());
  const std::vector<std::string> expected = {"Align",     "ButtonGroup", "Choice",
                                             "DemoSizeGroup", "DockAlign", "Menu side",
                                             "Pair",      "Selfish"};
  EXPECT_EQ(named, expected);
  // More entries than the eight names shows that the unnamed resources are counted too.
  EXPECT_GT(choices->Count(), static_cast<int32_t>(expected.size()));
  EXPECT_EQ(w.CommandText(kCommand), ElementText(*choices, 1));
}

// The font lists are the environment's: shared, and still whole after the
// command that showed them is gone.
TEST(VDropDownListSources, FontListsAreSharedWithTheEnvironment) {
  // `allFonts` serves twice: it selects the environment's list and is also the expected IsFontList
  // answer, because BuildChoices marks the list as a font list for kDropDownFonts but not for
  // kDropDownScalableFonts.
  struct Case {
    const char* what;
    uint32_t source;
    bool allFonts;
  };
  const Case kCases[] = {{"FONT", kDropDownFonts, true}, {"FNTT", kDropDownScalableFonts, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    DropDownWorld w;
    ASSERT_TRUE(gEnvironment->LoadFontsAndPrinter());
    VTextArray& fonts = gEnvironment->GetFontNames(c.allFonts);
    // The texts are copied here so that the array can be compared after the command is deleted.
    const std::vector<std::string> before = ElementTexts(fonts);
    ASSERT_FALSE(before.empty());
    DropImage image;
    image.source = c.source;
    ImageFile images({{1, image.Encode()}});
    VDropDownList* list = images.Make(w, 1);
    EXPECT_EQ(list->GetChoices(), &fonts);
    EXPECT_EQ(list->IsFontList(), c.allFonts);
    EXPECT_EQ(w.CommandText(kCommand), before.front());
    // Deleting the command must clear the list's pointer to it but leave the array alone, as
    // BuildChoices reported the array as shared.
    w.h.Window().Commands()->Delete(kCommand);
    EXPECT_EQ(list->GetCommand(), nullptr);
    EXPECT_EQ(ElementTexts(fonts), before);
  }
}

// Stored as Oak, Birch, Ash, the list has to be sorted before its first choice is taken; otherwise
// the command would show "Oak" instead of "Ash".
TEST(VDropDownListSources, SortedFlagSortsTheChoices) {
  DropDownWorld w;
  DropImage image;
  image.source = kDropDownStringList;
  image.items = {"260"};
  image.flags = kDropFlagSorted;
  ImageFile images({{1, image.Encode()}});
  VValueArray* choices = images.Make(w, 1)->GetChoices();
  ASSERT_NE(choices, nullptr);
  EXPECT_TRUE(choices->IsSorted());
  EXPECT_EQ(ElementTexts(*choices), (std::vector<std::string>{"Ash", "Birch", "Oak"}));
  EXPECT_EQ(w.CommandText(kCommand), "Ash");
}

// Counts and length bytes are cut to what the data holds.
TEST(VDropDownListSources, CountsAndItemLengthsAreClampedToTheData) {
  DropDownWorld w;
  DropImage overCounted;
  overCounted.source = kDropDownTexts;
  overCounted.items = {"first", "second"};
  // The count claims four items while the data holds two and a piece of a third. The room is
  // divided by the item size and rounded down, so the piece does not count and two items remain.
  overCounted.count = 4;
  Bytes partial = overCounted.Encode();
  // Part of a third item.
  partial.insert(partial.end(), {0, 0, 3, 't', 'h', 'i'});
  DropImage negative = overCounted;
  // A count of -3 is raised to 0, which gives an empty array rather than null.
  negative.count = -3;
  DropImage longItem;
  longItem.source = kDropDownTexts;
  longItem.items = {std::string(63, 'x') + "yz"};
  // The length byte claims 200 characters, but the text field of an item has room for 63 after
  // that byte, so the trailing "yz" must not show up.
  longItem.itemLengthByte = 200;
  Bytes shortImage = overCounted.Encode();
  shortImage.resize(65);  // shorter than the fixed part: missing
  ImageFile images(
      {{1, partial}, {2, negative.Encode()}, {3, longItem.Encode()}, {4, shortImage}});

  VValueArray* two = images.Make(w, 1)->GetChoices();
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(ElementTexts(*two), (std::vector<std::string>{"first", "second"}));
  VValueArray* none = images.Make(w, 2, 241)->GetChoices();
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->Count(), 0);
  VValueArray* cut = images.Make(w, 3, 242)->GetChoices();
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(ElementTexts(*cut), (std::vector<std::string>{std::string(63, 'x')}));

  VDropDownList* missing = images.Make(w, 4, 243);
  EXPECT_EQ(missing->GetChoices(), nullptr);
  // The position starts at -1 so that a result of 0, 0 proves GetPosition wrote it.
  int32_t x = -1, y = -1, width = 0, height = 0;
  missing->GetPosition(&x, &y);
  missing->GetSize(&width, &height);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 0));
  EXPECT_EQ(std::make_pair(width, height), std::make_pair(60, 20));
}

TEST(VDropDownListSources, TemplateSetsPlaceRowsEditingAndFilter) {
  DropDownWorld w;
  DropImage image;
  image.source = kDropDownLongs;
  image.items = {"1"};
  image.x = 30;
  image.y = 50;
  image.width = 90;
  image.height = 22;
  image.title = "Size";
  image.rows = 3;
  image.flags = kDropFlagEditable;
  image.filter = -2;
  // The copy differs in rows, flags and filter alone, so those three explain every difference
  // checked below.
  DropImage plain = image;
  // Zero rows stands for the default number of rows, and the filter kind 7 matches no filter, so
  // none is made.
  plain.rows = 0;
  plain.flags = 0;
  plain.filter = 7;
  ImageFile images({{1, image.Encode()}, {2, plain.Encode()}});
  VDropDownList* list = images.Make(w, 1);
  int32_t x = 0, y = 0, width = 0, height = 0;
  list->GetPosition(&x, &y);
  list->GetSize(&width, &height);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(30, 50));
  EXPECT_EQ(std::make_pair(width, height), std::make_pair(90, 22));
  ASSERT_NE(list->GetTitle(), nullptr);
  EXPECT_EQ(Text(*list->GetTitle()), "Size");
  EXPECT_EQ(list->GetVisibleRows(), 3);
  EXPECT_TRUE(list->IsEditable());
  EXPECT_TRUE(list->IsFocusable());
  EXPECT_NE(dynamic_cast<VIntegerFilter*>(list->GetKeyFilter()), nullptr);

  VDropDownList* other = images.Make(w, 2, 241);
  EXPECT_EQ(other->GetVisibleRows(), VDropDownList::kDefaultVisibleRows);
  EXPECT_FALSE(other->IsEditable());
  EXPECT_EQ(other->GetKeyFilter(), nullptr);
}

// --- List height ---------------------------------------------------------------

TEST(VDropDownListHeight, WholeRowsThatFitUpToTheVisibleRows) {
  DropDownWorld w;
  VDropDownList* twelve = w.Make(kTwelve);
  // The row height of 17 holds at 96 dots per inch, so the test stops here at any other
  // resolution.
  ASSERT_EQ(GetScreenResolutionX(), 96);
  EXPECT_EQ(twelve->GetRowHeight(), 17);
  struct Case {
    int32_t available;
    int32_t expected;
  };
  // With 400 available, five rows of 17 give 85, although the list has more choices. With 40, two
  // whole rows give 34. A space of 10 is less than one row, and a negative space also gives 0.
  for (const Case& c : {Case{400, 85}, Case{40, 34}, Case{10, 0}, Case{-5, 0}}) {
    EXPECT_EQ(twelve->ListHeight(c.available), c.expected) << c.available;
  }
  DropImage empty;
  // With no items there are no rows, whatever space is available.
  empty.source = kDropDownTexts;
  ImageFile images({{1, empty.Encode()}});
  EXPECT_EQ(images.Make(w, 1)->ListHeight(400), 0);
}

// At 120 dots per inch the row is 20 high, which is not 17 scaled by 120/96 (21.25), so the
// expected value cannot be had by scaling the other test's number. Five rows then give 100.
TEST(VDropDownListHeight, RowHeightFollowsTheScreenResolution) {
  w32::hooks::DeviceCaps caps;
  caps.logPixelsX = 120;
  caps.logPixelsY = 120;
  w32::hooks::SetDeviceCaps(caps);
  {
    // The inner block ends the world while the changed resolution is still in force.
    DropDownWorld w;
    VDropDownList* twelve = w.Make(kTwelve);
    EXPECT_EQ(twelve->GetRowHeight(), 20);
    EXPECT_EQ(twelve->ListHeight(400), 100);
  }
  // The setting outlives the test, so the default is put back for tests that count on 96.
  w32::hooks::SetDeviceCaps(w32::hooks::DeviceCaps{});
}

}  // namespace

}  // namespace vdrop_down_list_test
