/*
 * Tests the shortcut text of bindings, the two searches through a list, and loading from a
 * resource. The text tests need a plug-in resource file for the key names, which their fixture
 * sets and puts back. Most loading tests build big-endian resources by hand, load them and compare
 * the list, flattened to plain values, with the expected bindings. The last test opens a fixture
 * file and follows a key event from its record to the binding it finds.
 */
#include "panes/VKeyBinding.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/collections/PointerList.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/SwapRsrcProc.h"
#include "foundation/resources/VMacResourceFile.h"
#include "foundation/strings/VUniStr.h"
#include "platform/tbport/Resources.h"
#include "testing/panes/TemplateFile.h"

namespace vkey_binding_test {

namespace {

using Bytes = std::vector<uint8_t>;
using pane_testing::TemplateFile;

constexpr uint32_t kXkey = 0x584B4559;  // XKEY

std::u16string TextOf(VString& text) {
  std::u16string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(text.GetCharAt(i));
  return out;
}

VKeyBinding* At(PointerList& list, int32_t index) {
  return static_cast<VKeyBinding*>(static_cast<VStreamable*>(list.GetAt(index)));
}

// A list that owns its bindings, as a window's does.
class BindingList {
 public:
  BindingList() = default;
  // Two lists holding the same bindings would both empty them on destruction, so copying is ruled
  // out.
  BindingList(const BindingList&) = delete;
  BindingList& operator=(const BindingList&) = delete;
  ~BindingList() { list.RemoveAll(false); }
  // Hands the pointer back so tests can check which object a search found.
  VKeyBinding* Add(VKeyBinding* binding) {
    list.Append(static_cast<VStreamable*>(binding));
    return binding;
  }
  PointerList list;
};

// The product's resource file (the test main's current file) as the
// plug-in's own for the test's life.
class ProductKeyNames : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = GetPlugInResourceFile();
    file_ = std::make_unique<VMacResourceFile>(tbport::CurResFile());
    SetPlugInResourceFile(file_.get());
  }
  void TearDown() override {
    // The previous file goes back before this one is destroyed, so the global pointer does not
    // refer to a deleted file.
    SetPlugInResourceFile(previous_);
    file_.reset();
  }

  std::u16string Item(int16_t index) {
    VUniStr255 text;
    file_->GetIndexedString(text, kKeyNameList, index);
    return TextOf(text);
  }

  std::unique_ptr<VMacResourceFile> file_;
  VResourceFile* previous_ = nullptr;
};

TEST_F(ProductKeyNames, TheListNamesModifiersAndSpecialKeys) {
  struct Case {
    int16_t item;
    std::u16string text;
  };
  const Case kCases[] = {
      {1, u""},       {2, u"Ctrl"},  {3, u"Alt"},  {4, u"Shift"}, {5, u"F1"},
      {16, u"F12"},   {17, u"F13"},  {19, u"F15"}, {32, u""},     {36, u""},
  };
  for (const Case& c : kCases) EXPECT_EQ(Item(c.item), c.text) << "item " << c.item;
  // Items 32 and 36 are gaps in the list; the others in this range must have a name.
  for (int16_t item = kKeyNameHelp; item <= kKeyNameReturn; ++item) {
    if (item == 32 || item == 36) continue;
    EXPECT_FALSE(Item(item).empty()) << "item " << item;
  }
}

TEST_F(ProductKeyNames, ShortcutTexts) {
  struct Case {
    const char* name;
    VKeyBinding binding;
    std::u16string text;
  };
  const Case kCases[] = {
      {"command and shift S", VKeyBinding(5, 'S', true, false, true, false), u"Ctrl+Shift+S"},
      {"option F5", VKeyBinding(5, kKeyCodeF1 + 4, false, true, false, false), u"Alt+F5"},
      {"every modifier", VKeyBinding(5, kKeyCodeHome, true, true, true, false),
       u"Ctrl+Alt+Shift+Home"},
      {"option and shift keypad 0", VKeyBinding(5, kKeyCodeKeypad0, false, true, true, false),
       u"Alt+Shift+0"},
      {"keypad 2 alone", VKeyBinding(5, 130, false, false, false, false), u"2"},
      {"S alone", VKeyBinding(5, 'S', false, false, false, false), u"S"},
      {"the extra flag shows nothing", VKeyBinding(5, '7', false, false, false, true), u"7"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VUniStr255 text;
    // The old text shows that the call replaces the content and does not append to it.
    text.SetFromUniCString(u"old");
    c.binding.GetShortcutText(text);
    EXPECT_EQ(TextOf(text), c.text);
  }

  // Named keys show their item of the list.
  const struct {
    int16_t keyCode;
    int16_t item;
  } kNamed[] = {{kKeyCodePageDown, 25}, {kKeyCodeF13, 17}, {kKeyCodeReturn, 37},
                {kKeyCodeBackspace, 33}};
  for (const auto& named : kNamed) {
    VUniStr255 text;
    VKeyBinding(5, named.keyCode, false, false, false, false).GetShortcutText(text);
    EXPECT_EQ(TextOf(text), Item(named.item)) << "key " << named.keyCode;
    // Without this check, an item absent from the list would leave both sides empty and still
    // compare equal.
    EXPECT_FALSE(TextOf(text).empty());
    VKeyBinding(5, named.keyCode, true, false, false, false).GetShortcutText(text);
    EXPECT_EQ(TextOf(text), u"Ctrl+" + Item(named.item));
  }
}

TEST(VKeyBindingTest, FirstBindingOfACommandAndFirstMatch) {
  BindingList bindings;
  // The order matters: two bindings run command 5, and the search for it must return the first
  // one.
  VKeyBinding* saveMust = bindings.Add(new VKeyBinding(5, 'S', true, false, false, false));
  saveMust->SetModifiers(saveMust->GetModifiers() | kKeyModCommandMust);
  VKeyBinding* saveF5 =
      bindings.Add(new VKeyBinding(5, kKeyCodeF1 + 4, false, false, false, false));
  VKeyBinding* plainS = bindings.Add(new VKeyBinding(6, 'S', false, false, false, false));
  EXPECT_EQ(FindBindingOfCommand(bindings.list, 5), saveMust);
  EXPECT_EQ(FindBindingOfCommand(bindings.list, 6), plainS);
  EXPECT_EQ(FindBindingOfCommand(bindings.list, 7), nullptr);

  struct Case {
    const char* name;
    VKeyStroke typed;
    VKeyBinding* found;
  };
  // The first binding demands Ctrl, so a bare S passes over it and reaches plainS. The F5 binding
  // has no must bits, so Shift+F5 still finds it.
  const Case kCases[] = {
      {"Ctrl+S: the first that matches", VKeyStroke(u's', 'S', true, false, false), saveMust},
      {"S: the command-must binding is skipped", VKeyStroke(u's', 'S', false, false, false),
       plainS},
      {"Shift+F5", VKeyStroke(0, kKeyCodeF1 + 4, false, false, true), saveF5},
      {"D: none", VKeyStroke(u'd', 'D', true, false, false), nullptr},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(FindMatchingBinding(bindings.list, c.typed), c.found) << c.name;
  EXPECT_TRUE(saveMust->SameCommand(*saveF5));
  EXPECT_FALSE(saveMust->SameCommand(*plainS));
}

// --- Loading ------------------------------------------------------------------------------

struct Entry {
  int32_t command;
  uint8_t keyCode;
  uint8_t flags;
};

// Writes the highest byte first: 0x01020304 in 4 bytes uses shifts of 24, 16, 8 and 0 and gives 01
// 02 03 04.
void PutBE(Bytes& out, uint32_t value, int32_t bytes) {
  for (int32_t i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// An 'XKEY' as stored: big-endian count, then 6-byte entries.
Bytes KeyResource(int32_t count, const std::vector<Entry>& entries) {
  // The count is given apart from the entries so that a test can store a wrong one; -1 is stored
  // as FF FF.
  Bytes out;
  PutBE(out, static_cast<uint32_t>(count), 2);
  for (const Entry& entry : entries) {
    PutBE(out, static_cast<uint32_t>(entry.command), 4);
    out.push_back(entry.keyCode);
    out.push_back(entry.flags);
  }
  return out;
}


// The parts of a binding as plain values, so whole lists can be compared with == and printed when
// they differ.
struct Loaded {
  int32_t command;
  int16_t keyCode;
  uint8_t modifiers;
  bool extra;
  bool operator==(const Loaded&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Loaded& l) {
    // The cast to int prints the modifiers as a number, since a uint8_t would print as a
    // character; std::dec ends the hex mode for what follows.
    return out << "(" << l.command << ", " << l.keyCode << ", 0x" << std::hex << int(l.modifiers)
               << std::dec << ", " << l.extra << ")";
  }
};

std::vector<Loaded> Contents(PointerList& list) {
  std::vector<Loaded> out;
  for (int32_t i = 1; i <= list.Count(); ++i) {
    VKeyBinding* binding = At(list, i);
    out.push_back({binding->GetCommand(), binding->GetKeyCode(), binding->GetModifiers(),
                   binding->GetExtraFlag()});
  }
  return out;
}

TEST(LoadKeyBindingsTest, FlagBitsBecomeModifiersMustBitsAndTheExtraFlag) {
  // The flag byte 0x88 is command (0x80) with its must bit (0x08). 0x01 matches no VKeyBindingFlag
  // and leaves nothing behind, while 0xFF sets three modifiers, three must bits and the extra
  // flag. Key codes 142, 143 and 255 check that the byte is read unsigned; -70000 and 0x01020304
  // check the sign and byte order of the command.
  TemplateFile keys(kXkey, {{200, KeyResource(7, {{5, 'S', 0x88},
                                     {6, 'A', 0x10},
                                     {7, 142, 0x44},
                                     {8, 143, 0x22},
                                     {9, 130, 0x01},
                                     {-70000, 255, 0xFF},
                                     {0x01020304, 0, 0x80}})}});
  ASSERT_NE(keys.File(), nullptr);
  BindingList bindings;
  LoadKeyBindings(bindings.list, keys.File(), 200);
  const std::vector<Loaded> expected = {
      {5, 'S', kKeyModCommand | kKeyModCommandMust, false},
      {6, 'A', 0, true},
      {7, 142, kKeyModOption | kKeyModOptionMust, false},
      {8, 143, kKeyModShift | kKeyModShiftMust, false},
      {9, 130, 0, false},
      {-70000, 255, 0x3F, true},
      {0x01020304, 0, kKeyModCommand, false},
  };
  EXPECT_EQ(Contents(bindings.list), expected);
  EXPECT_EQ(At(bindings.list, 1)->GetCharacter(), 0);
}

TEST(LoadKeyBindingsTest, MissingShortAndClampedResources) {
  const Bytes twoEntries = KeyResource(2, {{5, 'S', 0x80}, {6, 'D', 0x20}});
  Bytes overclaimed = KeyResource(5, {{5, 'S', 0x80}, {6, 'D', 0x20}});
  // The data is now 2 + 12 + 5 = 19 bytes, so the claimed 5 entries shrink to 17 / 6 = 2.
  overclaimed.insert(overclaimed.end(), {0, 0, 0, 7, 'X'});  // part of a third entry
  TemplateFile keys(kXkey, {{201, twoEntries},
                {202, overclaimed},
                {203, Bytes{0x00}},                // shorter than its count
                {204, KeyResource(-1, {{5, 'S', 0x80}})},
                {205, KeyResource(0, {})}});
  ASSERT_NE(keys.File(), nullptr);
  const std::vector<Loaded> kTwo = {{5, 'S', kKeyModCommand, false},
                                    {6, 'D', kKeyModShift, false}};
  const std::vector<Loaded> kPrefilled = {{99, 'Q', kKeyModOption, false}};
  struct Case {
    const char* name;
    int16_t id;
    std::vector<Loaded> contents;
  };
  // Ids 300 and 203 fail before the list is emptied; 204 and 205 load a count of 0 and so remove
  // the old binding.
  const Case kCases[] = {
      {"an id the file lacks leaves the list", 300, kPrefilled},
      {"an existing id replaces the list", 201, kTwo},
      {"a count past the data reads whole entries", 202, kTwo},
      {"a resource shorter than its count is missing", 203, kPrefilled},
      {"a negative count reads nothing", 204, {}},
      {"an empty resource empties the list", 205, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    BindingList bindings;
    VKeyBinding* old = bindings.Add(new VKeyBinding(99, 'Q', false, true, false, false));
    LoadKeyBindings(bindings.list, keys.File(), c.id);
    EXPECT_EQ(Contents(bindings.list), c.contents);
    // Equal contents are not enough here: the very same object must still be in the list.
    if (c.contents == kPrefilled) {
      EXPECT_EQ(At(bindings.list, 1), old);
    }
  }
  BindingList bindings;
  LoadKeyBindings(bindings.list, nullptr, 201);
  EXPECT_EQ(bindings.list.Count(), 0) << "no file, nothing loaded";
}

// The pane fixtures' bindings, as the test window loads them; Ctrl+S typed
// from a key event finds "Save".
TEST(LoadKeyBindingsTest, ThePaneFixtureBindings) {
  const std::string path = SHEETPACK_PANES_FIXTURES;
  // The name is a length byte followed by the characters, so the path may be 255 bytes at most.
  Bytes name(1, static_cast<uint8_t>(path.size()));
  name.insert(name.end(), path.begin(), path.end());
  const int16_t current = tbport::CurResFile();
  const int16_t number = tbport::OpenResFile(name.data());
  // The earlier file is made current again ahead of the check, so a failed open does not change it
  // for other tests.
  tbport::UseResFile(current);
  ASSERT_NE(number, tbport::kNoResFile);
  // Goes in before the first resource is read, because LoadKeyBindings takes the numbers in native
  // byte order while the file stores them big-endian.
  tbport::InstallSwapProc(number, SwapRsrcProc);
  {
    // The inner block ends the file object and the bindings before the resource file is closed.
    VMacResourceFile file(number);
    file.SetThisFileOnly(true);
    BindingList bindings;
    LoadKeyBindings(bindings.list, &file, 128);
    // A must bit may stand without its modifier, as in the F5 and Page Down entries.
    const std::vector<Loaded> expected = {
        {5, 'S', kKeyModCommand | kKeyModCommandMust, false},
        {10, kKeyCodeLeftArrow, kKeyModOption, false},
        {11, kKeyCodeRightArrow, kKeyModShift, false},
        {9, 'A', 0, true},
        {10, kKeyCodeF1 + 4, kKeyModOptionMust, false},
        {11, kKeyCodePageDown, kKeyModShiftMust, false},
        {5, 130, 0, false},
    };
    EXPECT_EQ(Contents(bindings.list), expected);

    tbport::ToolboxEventRecord record;
    record.SetWhat(tbport::kKeyDownEvent);
    record.SetMessage(0x0173);  // key S, character 's'
    record.SetModifiers(tbport::kCommandKey);
    const VKeyStroke typed(record);
    // The record gives key S with the character 's'; the match must succeed although a loaded
    // binding's own character is 0.
    VKeyBinding* found = FindMatchingBinding(bindings.list, typed);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetCommand(), 5);
  }
  tbport::CloseResFile(number);
}

}  // namespace

}  // namespace vkey_binding_test
