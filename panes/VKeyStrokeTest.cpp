/*
 * Checks key strokes and the key-code functions against literal tables and hand-built event
 * records. The first tests need no setup: code translation, name items, strokes made from events
 * or values, and matching. The fixture tests then feed characters one byte per event, which needs
 * a two-byte code page and a matching global text encoding. Both of those live outside the fixture
 * object, so TearDown has to undo what SetUp installs.
 */
#include "panes/VKeyStroke.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/memory/VGlobalMemoryManager.h"
#include "foundation/resources/SwapRsrcProc.h"
#include "foundation/text/VTextEncoding.h"
#include "platform/tbport/Events.h"
#include "platform/tbport/Resources.h"
#include "platform/win32/CodePage.h"

namespace {

using tbport::ToolboxEventRecord;

ToolboxEventRecord KeyEvent(uint32_t message, uint16_t modifiers) {
  ToolboxEventRecord record;
  record.SetWhat(tbport::kKeyDownEvent);
  record.SetMessage(static_cast<int32_t>(message));
  record.SetModifiers(modifiers);
  return record;
}

// The message of a key: porting-layer key code in bits 8-15, character byte
// in bits 0-7.
uint32_t Message(uint8_t macKey, uint8_t byte) { return uint32_t{macKey} << 8 | byte; }

TEST(MacKeyCodeToKeyCodeTest, EveryRowOfTheFixedTable) {
  struct Row {
    int32_t macKey;
    int16_t keyCode;
  };
  // Two keys may share a framework code, as 52 and 76 both give 152, so the mapping has no
  // inverse. The function keys follow no order on the porting side: 122 gives 158 (F1) but 111
  // gives 169 (F12).
  const Row kRows[] = {
      {18, '1'}, {19, '2'}, {20, '3'}, {21, '4'}, {22, '5'}, {23, '6'}, {24, '7'},
      {25, '8'}, {26, '9'}, {27, '0'}, {36, 13},  {44, 61},  {48, 9},   {49, 32},
      {51, 149}, {52, 152}, {76, 152}, {53, 153}, {65, 46},  {67, 42},  {69, 43},
      {75, 47},  {78, 45},  {82, 128}, {83, 129}, {84, 130}, {85, 131}, {86, 132},
      {87, 133}, {88, 134}, {89, 135}, {91, 136}, {92, 137}, {96, 162}, {97, 163},
      {98, 164}, {99, 160}, {100, 165}, {101, 166}, {103, 168}, {105, 155}, {107, 156},
      {109, 167}, {111, 169}, {113, 157}, {114, 154}, {115, 138}, {116, 140}, {117, 150},
      {118, 161}, {119, 139}, {120, 159}, {121, 141}, {122, 158}, {123, 142}, {124, 143},
      {125, 145}, {126, 144},
  };
  for (const Row& row : kRows)
    EXPECT_EQ(MacKeyCodeToKeyCode(row.macKey), row.keyCode) << "key " << row.macKey;
}

TEST(MacKeyCodeToKeyCodeTest, OtherKeysKeepOnlyTheDigitOrCapitalTheyTranslateTo) {
  struct Case {
    const char* name;
    int32_t macKey;
    int16_t keyCode;
  };
  // 0x1C and 0x1D are keys 28 and 29, which have no table row and reach their digits by
  // translation. The last three rows check the modulo: 0x100 + 36 is 292, and 292 mod 128 leaves
  // 36, the Return key.
  const Case kCases[] = {
      {"S on the US layout", 0x01, 'S'},
      {"A", 0x00, 'A'},
      {"M", 0x2E, 'M'},
      {"digit 8 outside the table", 0x1C, '8'},
      {"digit 0 outside the table", 0x1D, '0'},
      {"quote: no digit or capital", 0x27, 0},
      {"a code the layout lacks", 0x0A, 0},
      {"F17: not in the table", 0x40, 0},
      {"Return plus 128", 0x80 + 36, 13},
      {"S plus 128", 0x80 + 0x01, 'S'},
      {"Return plus 256", 0x100 + 36, 13},
  };
  for (const Case& c : kCases) EXPECT_EQ(MacKeyCodeToKeyCode(c.macKey), c.keyCode) << c.name;
}

TEST(KeyCodeToNameIndexTest, NamedKeysAndKeysWithoutAName) {
  struct Case {
    int16_t keyCode;
    int16_t item;
  };
  // F1 to F12 keep a constant distance, 158 to item 5 and 169 to item 16; F13 to F15 have their
  // own, 155 to item 17. The rows with item 0 include a keypad digit (130), gaps in the enum (146,
  // 151) and the first code past F12 (170).
  const Case kCases[] = {
      {158, 5},  {159, 6},  {163, 10}, {169, 16}, {155, 17}, {156, 18}, {157, 19},
      {154, 20}, {150, 21}, {138, 22}, {139, 23}, {140, 24}, {141, 25}, {142, 26},
      {143, 27}, {144, 28}, {145, 29}, {9, 30},   {32, 31},  {149, 33}, {152, 34},
      {153, 35}, {13, 37},  {'S', 0},  {'0', 0},  {130, 0},  {146, 0},  {151, 0},
      {170, 0},  {0, 0},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(KeyCodeToNameIndex(c.keyCode), c.item) << "key code " << c.keyCode;

  // Here keyCode holds a porting-layer code. The expected item is that of both mappings chained:
  // 122 becomes 158 and then item 5, while 84 becomes 130, a keypad digit without a name.
  const Case kMacCases[] = {
      {122, 5}, {111, 16}, {113, 19}, {125, 29}, {76, 34}, {36, 37}, {0x80 + 48, 30},
      {0x01, 0}, {84, 0},
  };
  for (const Case& c : kMacCases)
    EXPECT_EQ(MacKeyCodeToNameIndex(c.keyCode), c.item) << "Mac key " << c.keyCode;
}

TEST(VKeyStrokeTest, KeyEventsGiveCharacterKeyCodeAndModifiers) {
  struct Case {
    const char* name;
    uint32_t message;
    uint16_t modifiers;
    char16_t character;
    int16_t keyCode;
    uint8_t strokeModifiers;
  };
  // 0x337F is key 0x33 (51) with byte 0x7F; the key maps to 149, and the stroke gains the command
  // bit though the event has none. The modifier words are sums: 0x0900 is command 0x0100 plus
  // option 0x0800, and 0x0300 is command plus shift 0x0200. The key code follows the key and not
  // the character, so 's' still gives 'S'.
  const Case kCases[] = {
      {"delete key: backspace with command", 0x337F, 0, 0, 149, kKeyModCommand},
      {"delete key keeps its other modifiers", 0x337F, tbport::kShiftKey, 0, 149,
       kKeyModCommand | kKeyModShift},
      {"command and option", Message(0x01, 's'), 0x0900, u's', 'S',
       kKeyModCommand | kKeyModOption},
      {"command and shift", Message(0x01, 'S'), 0x0300, u'S', 'S',
       kKeyModCommand | kKeyModShift},
      {"the control key is no modifier here", Message(0x00, 'a'), tbport::kControlKey, u'a', 'A',
       0},
      {"Return: a control character gives 0", Message(36, 13), 0, 0, 13, 0},
      {"F1 with its function character", Message(122, 0x10), 0, 0, 158, 0},
      {"keypad 2", Message(84, '2'), 0, u'2', 130, 0},
      {"bits above the key are ignored", 0x00010000 | Message(0x01, 's'), 0, u's', 'S', 0},
      {"a Windows byte through the text encoding", Message(0x0E, 0xE9), tbport::kOptionKey,
       u'\u00E9', 'E', kKeyModOption},
      {"space", Message(49, ' '), 0, u' ', 32, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Starts with all three modifiers set, so a case fails if the event adds its bits to the old
    // ones instead of replacing them.
    VKeyStroke stroke(0, 0, true, true, true);
    const ToolboxEventRecord record = KeyEvent(c.message, c.modifiers);
    EXPECT_TRUE(stroke.SetFromKeyEvent(record));
    EXPECT_EQ(stroke.GetCharacter(), c.character);
    EXPECT_EQ(stroke.GetKeyCode(), c.keyCode);
    EXPECT_EQ(stroke.GetModifiers(), c.strokeModifiers);
    EXPECT_TRUE(stroke.HasEventRecord());
    ToolboxEventRecord copy;
    stroke.GetEventRecord(copy);
    EXPECT_EQ(copy, record) << "the record as it came, before the delete key's mapping";
    // With an event record the byte comes back as it arrived: the 0xE9 case gives 0xE9, with no
    // conversion to the Mac set.
    EXPECT_EQ(stroke.GetMacChar(), c.message & 0xFF);
  }
  const VKeyStroke built(KeyEvent(0x337F, 0));
  EXPECT_EQ(built.GetKeyCode(), 149) << "the event constructor takes the event";
}

TEST(VKeyStrokeTest, ConstructorsAndStrokesWithoutAnEvent) {
  const VKeyStroke empty;
  EXPECT_EQ(empty.GetCharacter(), 0);
  EXPECT_EQ(empty.GetKeyCode(), 0);
  EXPECT_EQ(empty.GetModifiers(), 0);

  struct Case {
    const char* name;
    VKeyStroke stroke;
    uint8_t modifiers;
  };
  // 0x0B00 is command 0x0100, shift 0x0200 and option 0x0800 together. 0x1400 is control 0x1000
  // and caps lock 0x0400, which have no bit in a stroke.
  const Case kCases[] = {
      {"flags", VKeyStroke(u'x', 'X', true, false, true), kKeyModCommand | kKeyModShift},
      {"flags, option alone", VKeyStroke(u'x', 'X', false, true, false), kKeyModOption},
      {"Mac word: command, shift, option", VKeyStroke(u'x', 'X', uint16_t{0x0B00}),
       kKeyModCommand | kKeyModShift | kKeyModOption},
      {"Mac word: control and caps lock count for nothing", VKeyStroke(u'x', 'X', uint16_t{0x1400}),
       0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.stroke.GetModifiers(), c.modifiers);
    EXPECT_EQ(c.stroke.GetCharacter(), u'x');
    EXPECT_EQ(c.stroke.GetKeyCode(), 'X');
  }

  VKeyStroke stroke(u'x', 'X', false, false, false);
  EXPECT_FALSE(stroke.HasEventRecord());
  ToolboxEventRecord untouched = KeyEvent(0x1234, 0x0100);
  stroke.GetEventRecord(untouched);
  EXPECT_EQ(untouched, KeyEvent(0x1234, 0x0100)) << "no record to copy";
  // Without an event the byte is converted from the stored character, so U+00E9 below gives 0x8E
  // and not its Windows byte 0xE9.
  EXPECT_EQ(stroke.GetMacChar(), 'x');
  VKeyStroke accented(u'\u00E9', 'E', false, false, false);
  EXPECT_EQ(accented.GetMacChar(), 0x8E) << "the Mac character set's e acute";
}

TEST(VKeyStrokeTest, MatchingComparesModifiersOnlyWhereAMustBitAsks) {
  // The must bits need SetModifiers, as no constructor sets them. The character can stay 0 because
  // matching looks at modifiers and key code alone.
  auto Binding = [](uint8_t modifiers) {
    VKeyStroke stroke(0, 'S', false, false, false);
    stroke.SetModifiers(modifiers);
    return stroke;
  };
  auto Typed = [](int16_t keyCode, bool command, bool option, bool shift) {
    return VKeyStroke(u's', keyCode, command, option, shift);
  };
  struct Case {
    const char* name;
    VKeyStroke binding;
    VKeyStroke typed;
    bool matches;
  };
  const VKeyStroke commandMust = Binding(kKeyModCommand | kKeyModCommandMust);
  const VKeyStroke noMust = Binding(kKeyModCommand);
  // The must bit 0x20 with the shift bit 0x10 clear demands that shift be up, so Shift+S fails
  // while Ctrl+S passes.
  const VKeyStroke shiftMustClear = Binding(kKeyModShiftMust);
  // Typed strokes carry no must bits, so in these rows the binding alone decides which modifiers
  // count. With noMust none do, and the key code settles the result.
  const Case kCases[] = {
      {"command-must: Ctrl+S", commandMust, Typed('S', true, false, false), true},
      {"command-must: Ctrl+Shift+S", commandMust, Typed('S', true, false, true), true},
      {"command-must: Ctrl+Alt+S", commandMust, Typed('S', true, true, false), true},
      {"command-must: S", commandMust, Typed('S', false, false, false), false},
      {"command-must: Ctrl+D", commandMust, Typed('D', true, false, false), false},
      {"no must: S", noMust, Typed('S', false, false, false), true},
      {"no must: Ctrl+Alt+Shift+S", noMust, Typed('S', true, true, true), true},
      {"no must: D", noMust, Typed('D', true, false, false), false},
      {"shift-must clear: S", shiftMustClear, Typed('S', false, false, false), true},
      {"shift-must clear: Ctrl+S", shiftMustClear, Typed('S', true, false, false), true},
      {"shift-must clear: Shift+S", shiftMustClear, Typed('S', false, false, true), false},
      {"option-must clear: Alt+S", Binding(kKeyModOptionMust), Typed('S', false, true, false),
       false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.typed.Matches(c.binding), c.matches);
    EXPECT_EQ(c.typed.DoesNotMatch(c.binding), !c.matches);
  }

  // A must bit on either side counts.
  VKeyStroke typedMust(u's', 'S', false, false, false);
  // Now the typed stroke asks for shift to agree, and its own shift is up. A binding with shift
  // down fails even without a must bit of its own.
  typedMust.SetModifiers(kKeyModShiftMust);
  EXPECT_FALSE(typedMust.Matches(Binding(kKeyModShift)));
  EXPECT_TRUE(typedMust.Matches(Binding(0)));
}

// --- Double-byte characters ---------------------------------------------------------------

constexpr uint32_t kWindowsToUnicode = 0x77696E75;  // winu
constexpr int32_t kJapanese = 1041;
constexpr size_t kLongestPath = 255;

// The tables of the language, from the encoding fixtures, with a Windows
// table of two double-byte characters of the test's own: hiragana a
// (0x82 0xA0) and katakana me (0x83 0x81), whose trail byte is also a lead
// byte value.
class TwoByteEncoding : public VTextEncoding {
 public:
  // The id is not looked at for the replaced type, so this table is given for whichever language
  // is loaded.
  VMemoryHandle LoadTable(uint32_t type, int16_t id) override {
    if (type != kWindowsToUnicode) return VTextEncoding::LoadTable(type, id);
    // Native order: k, the entry count, then (unit, two bytes) by bytes.
    const uint16_t table[] = {2, 2, 0x3042, Pair(0x82, 0xA0), 0x30E1, Pair(0x83, 0x81)};
    return gMemoryManager->NewHandleFromData(table, sizeof table);
  }

 private:
  // Copying through memory keeps the two bytes in typing order on a machine of either byte order.
  // On a little-endian one Pair(0x82, 0xA0) is the number 0xA082, which lies in memory as 82 A0.
  static uint16_t Pair(uint8_t first, uint8_t second) {
    uint16_t value = 0;
    const uint8_t bytes[2] = {first, second};
    std::memcpy(&value, bytes, sizeof value);
    return value;
  }
};

// Code page 932, the two-byte encoding as the global one, put back after.
class DoubleByteKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = SHEETPACK_ENCODING_FIXTURES;
    uint8_t name[kLongestPath + 1] = {};
    name[0] = static_cast<uint8_t>(std::min(path.size(), kLongestPath));
    std::memcpy(name + 1, path.data(), name[0]);
    // Opening a resource file makes it the current one, so the earlier file is noted first and
    // selected again after the close.
    const int16_t current = tbport::CurResFile();
    const int16_t fixtures = tbport::OpenResFile(name);
    ASSERT_NE(fixtures, tbport::kNoResFile);
    // The swap procedure must be in place before LoadTables reads from this file, or the tables
    // would be read unswapped.
    tbport::InstallSwapProc(fixtures, SwapRsrcProc);
    encoding_.LoadTables(kJapanese);
    tbport::CloseResFile(fixtures);
    tbport::UseResFile(current);
    saved_ = gTextEncoding;
    // The global now points into the fixture object, so the saved pointer has to be back before
    // the fixture is destroyed.
    gTextEncoding = &encoding_;
    w32::hooks::SetDoubleByteCodePage(true);
  }
  void TearDown() override {
    w32::hooks::SetDoubleByteCodePage(false);
    gTextEncoding = saved_;
  }

  // Feeds the bytes as key events (key code 0x01, the command key held)
  // and answers what each event answered.
  std::vector<bool> Type(VKeyStroke& stroke, const std::vector<uint8_t>& bytes) {
    std::vector<bool> answers;
    for (uint8_t byte : bytes)
      answers.push_back(stroke.SetFromKeyEvent(KeyEvent(Message(0x01, byte), tbport::kCommandKey)));
    return answers;
  }

  TwoByteEncoding encoding_;
  VTextEncoding* saved_ = nullptr;
};

TEST_F(DoubleByteKeys, ALeadByteWaitsAndItsTrailByteCompletesOneCharacter) {
  // Every field starts non-zero, so the checks after the lead byte show that it clears the
  // previous key rather than leaving it readable.
  VKeyStroke stroke(u'q', 'Q', true, true, true);
  EXPECT_FALSE(stroke.SetFromKeyEvent(KeyEvent(Message(0x01, 0x82), tbport::kCommandKey)));
  EXPECT_EQ(stroke.GetCharacter(), 0);
  EXPECT_EQ(stroke.GetKeyCode(), 0);
  EXPECT_EQ(stroke.GetModifiers(), 0);
  EXPECT_FALSE(stroke.HasEventRecord());

  // The waiting 0x82 and this 0xA0 together give U+3042, and the record kept is this second
  // event's, not the lead's.
  const ToolboxEventRecord trail = KeyEvent(Message(0x01, 0xA0), tbport::kCommandKey);
  EXPECT_TRUE(stroke.SetFromKeyEvent(trail));
  EXPECT_EQ(stroke.GetCharacter(), u'\u3042');
  EXPECT_EQ(stroke.GetKeyCode(), 'S');
  EXPECT_EQ(stroke.GetModifiers(), kKeyModCommand);
  ToolboxEventRecord copy;
  stroke.GetEventRecord(copy);
  EXPECT_EQ(copy, trail);
}

TEST_F(DoubleByteKeys, RunsOfBytes) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::vector<bool> answers;
    char16_t last;
  };
  // Each false is a lead byte waiting, each true a finished stroke. After 0x83 the byte 0x81 must
  // count as a trail although it could open a character itself. The last row sends ten bytes, more
  // than the four a stroke's buffer holds, so the count must start afresh after completed pairs.
  const Case kCases[] = {
      {"a trail byte that is also a lead byte value", {0x83, 0x81}, {false, true}, u'\u30E1'},
      {"two characters in a row", {0x82, 0xA0, 0x83, 0x81}, {false, true, false, true},
       u'\u30E1'},
      {"a single byte between", {0x82, 0xA0, 'k', 0x83, 0x81}, {false, true, true, false, true},
       u'\u30E1'},
      // The second lead byte value is the first one's trail: a character the
      // table lacks. The third waits, and its trail completes it.
      {"three lead bytes in a row", {0x82, 0x82, 0x82, 0xA0}, {false, true, false, true},
       u'\u3042'},
      {"many lead byte values", {0x83, 0x83, 0x83, 0x83, 0x83, 0x83, 0x83, 0x83, 0x83, 0x81},
       {false, true, false, true, false, true, false, true, false, true}, u'\u30E1'},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VKeyStroke stroke;
    EXPECT_EQ(Type(stroke, c.bytes), c.answers);
    EXPECT_EQ(stroke.GetCharacter(), c.last);
  }
}

TEST_F(DoubleByteKeys, SingleBytesOnCodePage1252) {
  // The two-byte encoding stays installed while the code page is switched off. 0x82 then completes
  // a stroke at once, so waiting depends on the code page and not on the loaded table.
  w32::hooks::SetDoubleByteCodePage(false);
  VKeyStroke stroke;
  EXPECT_EQ(Type(stroke, {0x82, 0xA0}), (std::vector<bool>{true, true}));
}

}  // namespace
