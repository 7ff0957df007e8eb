/*
 * Tests the two template readers on bytes built in memory, then whole dialogs made from a resource
 * file written to a temporary directory. The dialog tests run on a timeline of scripted mouse
 * input: they make a dialog, pump events until its update has been drawn, then queue a click and
 * hand the resulting event to DialogSelect. All of them share the item list built by Items, so
 * item numbers and boxes mean the same throughout. The fixture checks at the end that no dialog,
 * window or drawing object is left, so each test must dispose of what it makes.
 */
#include "platform/tbport/Dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Timeline.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/ResourceFileFormat.h"
#include "platform/tbport/Resources.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/Time.h"

namespace tbport {

namespace dialogs_test {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kDlog = 0x444C4F47;
constexpr uint32_t kDitl = 0x4449544C;
constexpr w32::COLORREF kBlack = w32::RGB(0, 0, 0);
constexpr w32::COLORREF kWhite = w32::RGB(255, 255, 255);

/// Big-endian bytes as a resource file stores them.
class Bytes {
 public:
  // Returns the builder, as the other writers do, so that calls can be chained in the order of the
  // bytes.
  Bytes& U8(uint8_t v) {
    bytes_.push_back(v);
    return *this;
  }
  // High byte first: 300 becomes 1 and 44, and -1 becomes 255 and 255.
  Bytes& I16(int32_t v) { return U8(static_cast<uint8_t>(v >> 8)).U8(static_cast<uint8_t>(v)); }
  Bytes& I32(int32_t v) { return I16(v >> 16).I16(v & 0xFFFF); }
  Bytes& Rect(int16_t top, int16_t left, int16_t bottom, int16_t right) {
    return I16(top).I16(left).I16(bottom).I16(right);
  }
  // The length takes one byte, so a text may have at most 255 characters.
  Bytes& Text(const std::string& text) {
    U8(static_cast<uint8_t>(text.size()));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }
  /// One item of a list: reserved, box, kind, data, and the filler byte
  /// when asked.
  Bytes& Item(ToolboxRect box, uint8_t kind, const std::string& text, bool filler) {
    // Text writes the length byte too, so an item with empty text is exactly its 14-byte head.
    I32(0).Rect(box.top, box.left, box.bottom, box.right).U8(kind).Text(text);
    // The caller decides about the filler; nothing here works out whether the item ended at an odd
    // offset.
    return filler ? U8(0) : *this;
  }
  const std::vector<uint8_t>& Get() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

std::vector<uint8_t> Template(ToolboxRect bounds, bool visible, int16_t itemsId,
                              const std::string& title) {
  // Get returns a reference into the temporary builder; the bytes are copied into the result
  // before the builder is destroyed. The zeros are the filler after the visible flag, a close box
  // of none and its filler.
  return Bytes()
      .Rect(bounds.top, bounds.left, bounds.bottom, bounds.right)
      .I16(kDialogBox)
      .U8(visible ? 1 : 0)
      .U8(0)
      .U8(0)
      .U8(0)
      .I32(77)
      .I16(itemsId)
      .Text(title)
      .Get();
}

// Content (60, 50) to (340, 140) on the screen.
constexpr ToolboxRect kBounds{50, 60, 140, 340};
// Top, left, bottom, right within the dialog. None of the four item boxes overlap, so a click in
// the middle of one can hit only that item.
constexpr ToolboxRect kButton{55, 190, 75, 260};
constexpr ToolboxRect kText{10, 15, 42, 265};
constexpr ToolboxRect kBar{58, 15, 70, 115};
constexpr ToolboxRect kDisabled{80, 15, 88, 60};

// A button, a static text of odd length (so a filler follows), a user
// item, and a disabled text that ends the list without its filler.
std::vector<uint8_t> Items() {
  // The items start at offsets 2, 20, 44 and 58, and the list ends at 73. Only the text needs its
  // filler, as it ends at 43.
  return Bytes()
      .I16(3)
      .Item(kButton, kButtonItem, "Stop", false)
      .Item(kText, kStaticTextItem, "^0 of ^1!", true)
      .Item(kBar, kUserItem, "", false)
      .Item(kDisabled, kStaticTextItem | kItemDisabled, "x", false)
      .Get();
}

struct Drawn {
  ToolboxDialog dialog;
  int16_t item;
  ToolboxPort port;
};
// An item routine is a plain function pointer and cannot carry data of its own, so the calls are
// gathered here. SetUp empties the list.
std::vector<Drawn> gDrawn;

void RecordDrawing(ToolboxDialog dialog, int16_t item) { gDrawn.push_back({dialog, item, GetPort()}); }

TEST(DialogTemplateReadingTest, TheTemplateFieldsAndTheirLimits) {
  const std::vector<uint8_t> bytes = Template(kBounds, true, 300, "Busy");
  DialogTemplate read;
  ASSERT_TRUE(ReadDialogTemplate(bytes.data(), bytes.size(), &read));
  EXPECT_EQ(read.bounds, kBounds);
  EXPECT_EQ(read.definition, kDialogBox);
  EXPECT_TRUE(read.visible);
  EXPECT_FALSE(read.closeBox);
  EXPECT_EQ(read.refCon, 77);
  EXPECT_EQ(read.itemsId, 300);
  EXPECT_EQ(read.title, "Busy");

  // The title's length byte claims one byte more than there is; no title.
  for (size_t size : {bytes.size() - 1, size_t{20}, size_t{0}}) {
    SCOPED_TRACE(size);
    // The full template has 25 bytes. 24 cuts the title, 20 leaves out the length byte, and 0
    // leaves nothing.
    EXPECT_FALSE(ReadDialogTemplate(bytes.data(), size, &read));
  }
}

TEST(DialogTemplateReadingTest, TheItemListAndItsLimits) {
  const std::vector<uint8_t> bytes = Items();
  std::vector<DialogItem> items;
  ASSERT_TRUE(ReadDialogItems(bytes.data(), bytes.size(), &items));
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].box, kButton);
  EXPECT_EQ(items[0].kind, kButtonItem);
  EXPECT_EQ(items[0].text, "Stop");
  EXPECT_EQ(items[1].text, "^0 of ^1!");
  // A reader that missed the filler at 43 would take this box from one byte too early.
  EXPECT_EQ(items[2].box, kBar) << "read after the filler byte";
  EXPECT_EQ(items[2].kind, kUserItem);
  EXPECT_EQ(items[3].kind, kStaticTextItem | kItemDisabled);
  EXPECT_EQ(items[3].text, "x");

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool read;
    size_t count;
  };
  // In the fourth case the first item ends at 16 and only 4 bytes follow, fewer than a head. In
  // the fifth the length claims 5 bytes and one is there.
  const Case cases[] = {
      {"no items", Bytes().I16(-1).Get(), true, 0},
      {"a count below none", Bytes().I16(-2).Get(), false, 0},
      {"no count", Bytes().U8(0).Get(), false, 0},
      {"the head of the second item missing",
       Bytes().I16(1).Item(kBar, kUserItem, "", false).I32(0).Get(), false, 0},
      {"data past the end",
       Bytes().I16(0).I32(0).Rect(0, 0, 1, 1).U8(kButtonItem).U8(5).U8('a').Get(), false, 0},
      {"one item", Bytes().I16(0).Item(kBar, kUserItem, "", false).Get(), true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A failed read leaves the vector as it was, so the items of the case before are removed
    // first.
    items.clear();
    EXPECT_EQ(ReadDialogItems(c.bytes.data(), c.bytes.size(), &items), c.read);
    if (c.read) {
      EXPECT_EQ(items.size(), c.count);
    }
  }
  // Cut anywhere inside, the list reads no item past its end.
  for (size_t size = 0; size < bytes.size() - 1; ++size) {
    // At size 43 the cut falls just before the filler; there is none to skip, and the third item's
    // head is missing.
    EXPECT_FALSE(ReadDialogItems(bytes.data(), size, &items)) << size;
  }
}

// A resource file with the dialogs 200 (hidden), 201 (its items missing)
// and 202 (visible), current while the test runs; the timeline installed.
// Each test disposes of what it made.
class ToolboxDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Counted before anything is made, so TearDown can compare against objects that were already
    // there.
    objectsBefore_ = w32::hooks::LiveObjectCount();
    hooks::ResetEvents();
    gDrawn.clear();
    w32::hooks::SetTickCount(0);
    installed_ = std::make_unique<standin::ScopedTimeline>(input_);
    // mkdtemp writes the final name over the X characters, so it needs a string it may change.
    std::string pattern = (fs::temp_directory_path() / "TbportDialogs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;

    format::ResourceFileImage image;
    image.resources.push_back({kDlog, 200, std::nullopt, 0, Template(kBounds, false, 200, "")});
    // Names item list 299, which the file does not hold, so reading the template works and reading
    // the items fails.
    image.resources.push_back({kDlog, 201, std::nullopt, 0, Template(kBounds, false, 299, "")});
    image.resources.push_back({kDlog, 202, std::nullopt, 0, Template(kBounds, true, 200, "")});
    image.resources.push_back({kDitl, 200, std::nullopt, 0, Items()});
    const std::vector<uint8_t> bytes = format::EncodeResourceFile(image);
    const fs::path path = dir_ / "dialogs.rsrc";
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before it is opened below.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const std::string name = path.string();
    // The path goes in with a length byte in front, which limits it to 255 bytes.
    std::vector<uint8_t> pascal{static_cast<uint8_t>(name.size())};
    pascal.insert(pascal.end(), name.begin(), name.end());
    file_ = OpenResFile(pascal.data());
    ASSERT_NE(file_, kNoResFile);
  }

  void TearDown() override {
    CloseResFile(file_);
    installed_.reset();
    w32::hooks::ResetClock();
    hooks::ResetEvents();
    hooks::ResetDialogs();
    std::error_code ec;
    // The error code overload does not throw, so a failed removal cannot hide the checks that
    // follow.
    fs::remove_all(dir_, ec);
    EXPECT_EQ(hooks::LiveDialogCount(), 0u);
    EXPECT_EQ(hooks::LiveToolboxWindowCount(), 0u);
    EXPECT_EQ(w32::hooks::LiveWindowCount(), 0u);
    EXPECT_EQ(w32::hooks::LiveObjectCount(), objectsBefore_);
  }

  /// Takes events until the dialog's update has come and been handled.
  void PumpUntilDrawn(ToolboxDialog dialog) {
    // The limit makes a missing update fail the test instead of hanging it.
    for (int pass = 0; pass < 5; ++pass) {
      ToolboxEventRecord event;
      if (!WaitNextEvent(kEveryEvent, &event, 2)) continue;
      // Other events that arrive first are taken and dropped.
      if (event.What() != kUpdateEvent) continue;
      ASSERT_TRUE(IsDialogEvent(event));
      ToolboxDialog which = 0;
      int16_t item = 0;
      EXPECT_FALSE(DialogSelect(event, &which, &item)) << "an update picks no item";
      EXPECT_EQ(which, dialog);
      return;
    }
    FAIL() << "no update came for the dialog";
  }

  // The middle of a box in screen coordinates, as the timeline and the events use them: the
  // button's is v 50 + 65 = 115, h 60 + 225 = 285.
  static ToolboxPoint OnScreen(ToolboxRect box) {
    return {static_cast<int16_t>(kBounds.top + (box.top + box.bottom) / 2),
            static_cast<int16_t>(kBounds.left + (box.left + box.right) / 2)};
  }

  // Declared before the scope that installs it, so it is destroyed after that scope.
  standin::Timeline input_;
  std::unique_ptr<standin::ScopedTimeline> installed_;
  fs::path dir_;
  int16_t file_ = kNoResFile;
  size_t objectsBefore_ = 0;
};

TEST_F(ToolboxDialogTest, ADialogIsMadeFromItsTemplatesInFrontOfAllWindows) {
  // Its bounds enclose the whole dialog, so the front window check depends on order, not on place.
  const ToolboxWindow behind = NewWindow({20, 20, 300, 400}, "", true, kPlainBox, 0);
  const ToolboxDialog dialog = GetNewDialog(202);
  ASSERT_NE(dialog, 0u);
  EXPECT_TRUE(IsDialog(dialog));
  EXPECT_FALSE(IsDialog(behind));
  EXPECT_EQ(FrontWindow(), dialog);
  EXPECT_EQ(GetWRefCon(dialog), 77);
  // The port starts at (0, 0) whatever the place on the screen: 140 - 50 = 90 high and 340 - 60 =
  // 280 wide.
  EXPECT_EQ(GetPortRect(dialog), (ToolboxRect{0, 0, 90, 280}));
  EXPECT_EQ(GetWindowDefinition(dialog), kDialogBox);

  // The starting values are deliberately not the expected ones, so the checks prove that the
  // outputs were written.
  int16_t kind = -1;
  UserItemProc proc = &RecordDrawing;
  ToolboxRect box;
  GetDialogItem(dialog, 1, &kind, &proc, &box);
  EXPECT_EQ(kind, kButtonItem);
  EXPECT_EQ(proc, nullptr);
  EXPECT_EQ(box, kButton);
  // The list has four items counted from 1, so 0 and 5 lie just outside it.
  for (int16_t missing : {int16_t{0}, int16_t{5}, int16_t{-1}}) {
    GetDialogItem(dialog, missing, &kind, &proc, &box);
    EXPECT_EQ(kind, 0) << missing;
    EXPECT_EQ(box, ToolboxRect()) << missing;
  }
  DisposeDialog(dialog);
  EXPECT_FALSE(IsDialog(dialog));
  DisposeDialog(dialog);  // no longer a dialog: nothing
  DisposeDialog(behind);  // no dialog: the window stays
  EXPECT_NE(GetWindowHwnd(behind), 0u);
  DisposeWindow(behind);
}

TEST_F(ToolboxDialogTest, AMissingTemplateMakesNoWindow) {
  // 201 has a template but no item list; 203 has no template at all.
  for (int16_t id : {int16_t{201}, int16_t{203}}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(GetNewDialog(id), 0u);
    EXPECT_EQ(hooks::LiveToolboxWindowCount(), 0u);
  }
}

TEST_F(ToolboxDialogTest, AHiddenDialogWaitsToBeShownAndThenDrawsItsItemsOnUpdate) {
  const ToolboxDialog dialog = GetNewDialog(200);
  ASSERT_NE(dialog, 0u);
  EXPECT_FALSE(IsWindowVisible(dialog));
  SetDialogItem(dialog, 3, kUserItem, &RecordDrawing, kBar);
  UserItemProc proc = nullptr;
  // The null outputs are skipped, so one value can be asked for alone.
  GetDialogItem(dialog, 3, nullptr, &proc, nullptr);
  EXPECT_EQ(proc, &RecordDrawing);

  const uint8_t first[] = {5, 'S', 'a', 'v', 'e', 'd'};
  const uint8_t second[] = {1, '3'};
  ParamText(first, second, nullptr, nullptr);
  EXPECT_EQ(hooks::DialogItemText(dialog, 2), "Saved of 3!");
  EXPECT_EQ(hooks::DialogItemText(dialog, 1), "") << "a button";

  ShowWindow(dialog);
  const ToolboxPort before = GetPort();
  PumpUntilDrawn(dialog);
  // Only item 3 has a routine, and one update must call it exactly once.
  ASSERT_EQ(gDrawn.size(), 1u);
  EXPECT_EQ(gDrawn[0].dialog, dialog);
  EXPECT_EQ(gDrawn[0].item, 3);
  EXPECT_EQ(gDrawn[0].port, dialog) << "the dialog is the current port while drawn";
  EXPECT_EQ(GetPort(), before);
  const w32::HDC dc = GetPortDC(dialog);
  EXPECT_EQ(w32::GetPixel(dc, kButton.left, kButton.top), kBlack) << "the button's frame";
  // The right and bottom edges lie outside the box, so the frame's last pixel is one less in each
  // direction.
  EXPECT_EQ(w32::GetPixel(dc, kButton.right - 1, kButton.bottom - 1), kBlack);
  // This point is left of and above every item, so it shows the erased background.
  EXPECT_EQ(w32::GetPixel(dc, 2, 2), kWhite);
  DisposeDialog(dialog);
}

TEST_F(ToolboxDialogTest, AClickPicksAnEnabledItem) {
  struct Case {
    const char* what;
    ToolboxPoint press;
    ToolboxPoint release;
    bool picked;
    int16_t item;
  };
  const ToolboxPoint button = OnScreen(kButton);
  // The release at h 350 is h 290 in the dialog, beyond the button's right edge at 260. The last
  // case presses at (2, 2) in the dialog, where no box reaches.
  const Case cases[] = {
      {"the button, released on it", button, button, true, 1},
      {"the button, released beside it", button, {button.v, 350}, false, 0},
      {"the user item", OnScreen(kBar), OnScreen(kBar), true, 3},
      {"a disabled item", OnScreen(kDisabled), OnScreen(kDisabled), false, 0},
      {"no item", {kBounds.top + 2, kBounds.left + 2}, {kBounds.top + 2, kBounds.left + 2}, false,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A timeline of its own: a pick that needs no release leaves steps.
    standin::Timeline input;
    const standin::ScopedTimeline installed(input);
    const ToolboxDialog dialog = GetNewDialog(202);
    ASSERT_NE(dialog, 0u);
    PumpUntilDrawn(dialog);
    // Queued only after the update has been drawn, because the pumping above would otherwise take
    // the press and drop it.
    input.Press(c.press.h, c.press.v).MoveTo(c.release.h, c.release.v).Release();
    ToolboxEventRecord event;
    ASSERT_TRUE(WaitNextEvent(kEveryEvent, &event, 2));
    ASSERT_EQ(event.What(), kMouseDownEvent);
    EXPECT_EQ(event.WhereH(), c.press.h);
    EXPECT_EQ(event.WhereV(), c.press.v);
    ASSERT_TRUE(IsDialogEvent(event));
    ToolboxDialog which = 0;
    int16_t item = 0;
    EXPECT_EQ(DialogSelect(event, &which, &item), c.picked);
    // The dialog is reported even when no item is picked, while the item keeps its starting 0.
    EXPECT_EQ(which, dialog);
    EXPECT_EQ(item, c.item);
    DisposeDialog(dialog);
    // Drops events still waiting, so that the next case starts with an empty queue.
    hooks::ResetEvents();
  }
}

TEST_F(ToolboxDialogTest, OnlyEventsOfADialogAreDialogEvents) {
  // Lies right of the dialog, which ends at h 340, so a press at h 450, v 230 can belong only to
  // this window.
  const ToolboxWindow other = NewWindow({200, 400, 260, 500}, "", true, kPlainBox, 0);
  const ToolboxDialog dialog = GetNewDialog(202);
  ASSERT_NE(dialog, 0u);
  ToolboxEventRecord event;
  event.SetWhat(kUpdateEvent);
  // For an update the message field holds the window's number; the position plays no part.
  event.SetMessage(static_cast<int32_t>(other));
  EXPECT_FALSE(IsDialogEvent(event));
  ToolboxDialog which = 0;
  EXPECT_FALSE(DialogSelect(event, &which, nullptr));
  event.SetMessage(static_cast<int32_t>(dialog));
  EXPECT_TRUE(IsDialogEvent(event));
  event.SetWhat(kMouseDownEvent);
  event.SetWhereH(450);
  event.SetWhereV(230);
  EXPECT_FALSE(IsDialogEvent(event)) << "a press on the other window";
  event.SetWhereH(kBounds.left + 5);
  event.SetWhereV(kBounds.top + 5);
  EXPECT_TRUE(IsDialogEvent(event));
  // The position still lies on the dialog and the message still names it, so only the kind of
  // event can make the answer false.
  event.SetWhat(kKeyDownEvent);
  EXPECT_FALSE(IsDialogEvent(event));
  DisposeDialog(dialog);
  DisposeWindow(other);
}

}  // namespace

}  // namespace dialogs_test
}  // namespace tbport
