/*
 * Turns toolbox key events into key strokes, each a character, a key code and modifiers, and
 * compares and names them. An event's character byte is buffered first, as a two-byte character
 * arrives in two events; once complete it is converted to UTF-16, and the event's key number is
 * mapped to a key code. The buffer belongs to the stroke, so both events must go to the same
 * object. Names come from the key code, through an item number in a string list or as the
 * character itself.
 */
#include "panes/VKeyStroke.h"

#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VResourceFile.h"
#include "foundation/strings/VString.h"
#include "foundation/text/VTextEncoding.h"
#include "platform/tbport/Keyboard.h"

namespace {

// The delete key arrives with character 0x7F; it is taken as backspace
// (character 8) typed with the command key.
constexpr uint32_t kKeyAndCharMask = 0xFFFF;
// The key number is in the upper byte and the character in the lower: 0x33 is key 51, which the
// table below maps to Backspace, and it is the same in both messages.
constexpr uint32_t kDeleteKeyMessage = 0x337F;
constexpr uint32_t kBackspaceMessage = 0x3308;

constexpr uint32_t kCharMask = 0xFF;
constexpr int32_t kKeyShift = 8;
constexpr int32_t kKeyMask = 0xFF;
constexpr int32_t kMacKeyCodes = 128;
constexpr char16_t kFirstPrintable = 32;
// Without the text encoding only ASCII converts, as it does through it.
constexpr char16_t kFirstNonAscii = 0x80;

// The keyboard the fixed table's fallback translates with.
constexpr int16_t kTranslationKeyboard = 38;

// A key number here must lie below kMacKeyCodes, because the lookup folds its argument into that
// range first.
struct KeyMapping {
  uint8_t macKey;
  int16_t keyCode;
};

// Porting-layer key codes that map without translation.
constexpr KeyMapping kKeyMappings[] = {
    {18, '1'},
    {19, '2'},
    {20, '3'},
    {21, '4'},
    {22, '5'},
    {23, '6'},
    {24, '7'},
    {25, '8'},
    {26, '9'},
    {27, '0'},
    {36, kKeyCodeReturn},
    {44, kKeyCodeEquals},
    {48, kKeyCodeTab},
    {49, kKeyCodeSpace},
    {51, kKeyCodeBackspace},
    {52, kKeyCodeEnter},
    {53, kKeyCodeEscape},
    {65, kKeyCodePeriod},
    {67, kKeyCodeAsterisk},
    {69, kKeyCodePlus},
    {75, kKeyCodeSlash},
    {76, kKeyCodeEnter},
    {78, kKeyCodeMinus},
    {82, kKeyCodeKeypad0},
    {83, kKeyCodeKeypad0 + 1},
    {84, kKeyCodeKeypad0 + 2},
    {85, kKeyCodeKeypad0 + 3},
    {86, kKeyCodeKeypad0 + 4},
    {87, kKeyCodeKeypad0 + 5},
    {88, kKeyCodeKeypad0 + 6},
    {89, kKeyCodeKeypad0 + 7},
    {91, kKeyCodeKeypad0 + 8},
    {92, kKeyCodeKeypad9},
    {96, kKeyCodeF1 + 4},   // F5
    {97, kKeyCodeF1 + 5},   // F6
    {98, kKeyCodeF1 + 6},   // F7
    {99, kKeyCodeF1 + 2},   // F3
    {100, kKeyCodeF1 + 7},  // F8
    {101, kKeyCodeF1 + 8},  // F9
    {103, kKeyCodeF1 + 10}, // F11
    {105, kKeyCodeF13},
    {107, kKeyCodeF14},
    {109, kKeyCodeF1 + 9},  // F10
    {111, kKeyCodeF12},
    {113, kKeyCodeF15},
    {114, kKeyCodeHelp},
    {115, kKeyCodeHome},
    {116, kKeyCodePageUp},
    {117, kKeyCodeForwardDelete},
    {118, kKeyCodeF1 + 3},  // F4
    {119, kKeyCodeEnd},
    {120, kKeyCodeF1 + 1},  // F2
    {121, kKeyCodePageDown},
    {122, kKeyCodeF1},
    {123, kKeyCodeLeftArrow},
    {124, kKeyCodeRightArrow},
    {125, kKeyCodeDownArrow},
    {126, kKeyCodeUpArrow},
};

// Pairs a key code with its item in the list of key names.
struct KeyName {
  int16_t keyCode;
  int16_t item;
};

// Special keys with a name of their own; function keys are ranges.
constexpr KeyName kKeyNames[] = {
    {kKeyCodeHelp, kKeyNameHelp},
    {kKeyCodeForwardDelete, kKeyNameForwardDelete},
    {kKeyCodeHome, kKeyNameHome},
    {kKeyCodeEnd, kKeyNameEnd},
    {kKeyCodePageUp, kKeyNamePageUp},
    {kKeyCodePageDown, kKeyNamePageDown},
    {kKeyCodeLeftArrow, kKeyNameLeftArrow},
    {kKeyCodeRightArrow, kKeyNameRightArrow},
    {kKeyCodeUpArrow, kKeyNameUpArrow},
    {kKeyCodeDownArrow, kKeyNameDownArrow},
    {kKeyCodeTab, kKeyNameTab},
    {kKeyCodeSpace, kKeyNameSpace},
    {kKeyCodeBackspace, kKeyNameBackspace},
    {kKeyCodeEnter, kKeyNameEnter},
    {kKeyCodeEscape, kKeyNameEscape},
    {kKeyCodeReturn, kKeyNameReturn},
};

// Keypad digits have no name item: they show as their digit.
constexpr int16_t kKeypadToDigit = kKeyCodeKeypad0 - '0';

// Carries over these three modifiers; other bits of the event, such as Caps Lock, are dropped.
uint8_t ModifiersFromMac(uint16_t macModifiers) {
  uint8_t modifiers = 0;
  if (macModifiers & tbport::kCommandKey) modifiers |= kKeyModCommand;
  if (macModifiers & tbport::kOptionKey) modifiers |= kKeyModOption;
  if (macModifiers & tbport::kShiftKey) modifiers |= kKeyModShift;
  return modifiers;
}

uint8_t ModifiersFrom(bool command, bool option, bool shift) {
  uint8_t modifiers = 0;
  if (command) modifiers |= kKeyModCommand;
  if (option) modifiers |= kKeyModOption;
  if (shift) modifiers |= kKeyModShift;
  return modifiers;
}

// The UTF-16 character of the buffered bytes of one typed character.
char16_t CharacterOf(const uint8_t* bytes, int32_t count) {
  uint8_t windows[VKeyStroke::kByteBufferSize] = {};
  // Two steps lead to UTF-16: from the typed bytes to Windows bytes, and from those to Unicode. If
  // either gives nothing, the character is 0.
  const int32_t converted =
      tbport::KeyInputToWindows(bytes, count, windows, VKeyStroke::kByteBufferSize);
  if (converted <= 0) return 0;
  if (!gTextEncoding) return windows[0] < kFirstNonAscii ? windows[0] : 0;
  char16_t units[VKeyStroke::kByteBufferSize] = {};
  const uint8_t* source = windows;
  char16_t* destination = units;
  // The call moves the destination on past what it writes, so the comparison below tells whether
  // anything was converted. One unit is returned, even if there are more.
  gTextEncoding->WinToUnicode(source, destination, units + VKeyStroke::kByteBufferSize,
                              converted);
  return destination > units ? units[0] : 0;
}

}  // namespace

VKeyStroke::VKeyStroke(char16_t character, int16_t keyCode, bool command, bool option,
                       bool shift)
    : character_(character), keyCode_(keyCode), modifiers_(ModifiersFrom(command, option, shift)) {}

VKeyStroke::VKeyStroke(char16_t character, int16_t keyCode, uint16_t macModifiers)
    : character_(character), keyCode_(keyCode), modifiers_(ModifiersFromMac(macModifiers)) {}

// The result is dropped here. After a lead byte the stroke is still empty, and SetFromKeyEvent()
// must be called on this same object with the next event.
VKeyStroke::VKeyStroke(const tbport::ToolboxEventRecord& record) { SetFromKeyEvent(record); }

// Returns true when the event completes a character and false when its byte is a lead byte. In the
// second case the stroke is emptied and the byte kept, so the next call sees both bytes together.
// For a two-byte character the key code and modifiers are those of the second event.
bool VKeyStroke::SetFromKeyEvent(const tbport::ToolboxEventRecord& record) {
  auto message = static_cast<uint32_t>(record.Message());
  uint16_t macModifiers = record.Modifiers();
  if ((message & kKeyAndCharMask) == kDeleteKeyMessage) {
    // Only the low 16 bits are exchanged; whatever stands above them in the message stays.
    message = (message & ~kKeyAndCharMask) | kBackspaceMessage;
    macModifiers |= tbport::kCommandKey;
  }

  // A full buffer holds no character that could still complete: start again.
  if (byteCount_ >= kByteBufferSize) byteCount_ = 0;
  const auto byte = static_cast<uint8_t>(message & kCharMask);
  byteBuffer_[byteCount_++] = byte;

  // The byte is judged together with those before it, since the same value can be a lead byte or a
  // second byte depending on what precedes it.
  if (tbport::CharacterByteType(byteBuffer_, byteCount_ - 1) == tbport::kFirstByte) {
    // A lead byte after other pending bytes begins a character of its own.
    if (byteCount_ > 1) {
      byteBuffer_[0] = byte;
      byteCount_ = 1;
    }
    // Clears the old stroke too, so a reused object does not go on showing the key before while it
    // waits.
    pendingRecord_ = record;
    hasEventRecord_ = 0;
    character_ = 0;
    keyCode_ = kKeyCodeNone;
    modifiers_ = 0;
    return false;
  }

  character_ = CharacterOf(byteBuffer_, byteCount_);
  byteCount_ = 0;
  // Control characters are not kept as text: Return and Tab, for example, have character 0 and are
  // told by their key code.
  if (character_ < kFirstPrintable) character_ = 0;
  keyCode_ = MacKeyCodeToKeyCode(static_cast<int32_t>(message >> kKeyShift) & kKeyMask);
  modifiers_ = ModifiersFromMac(macModifiers);
  // Kept as it arrived. After a delete key the modifiers include command, yet the record still
  // holds 0x7F and its original modifiers.
  eventRecord_ = record;
  hasEventRecord_ = 1;
  return true;
}

// With an event this is the low byte of its message, which for a two-byte character is the second
// byte. Otherwise the character is converted back, and the first byte is returned, or 0 if nothing
// came out.
uint8_t VKeyStroke::GetMacChar() {
  if (hasEventRecord_) return static_cast<uint8_t>(eventRecord_.Message() & kCharMask);
  if (!gTextEncoding) return character_ < kFirstNonAscii ? static_cast<uint8_t>(character_) : 0;
  uint8_t bytes[kByteBufferSize] = {};
  const char16_t* source = &character_;
  uint8_t* destination = bytes;
  gTextEncoding->UnicodeToMac(source, destination, bytes + kByteBufferSize, 1);
  return bytes[0];
}

bool VKeyStroke::HasEventRecord() { return hasEventRecord_ != 0; }

// Compares key codes, and a modifier only if either stroke insists on it through its "must" bit.
// If one stroke has command and its must bit, a stroke of the same key without command does not
// match; a difference in shift is ignored as long as neither insists on shift. The characters are
// not compared.
bool VKeyStroke::Matches(const VKeyStroke& other) const {
  struct Pair {
    uint8_t modifier;
    uint8_t must;
  };
  constexpr Pair kPairs[] = {
      {kKeyModCommand, kKeyModCommandMust},
      {kKeyModOption, kKeyModOptionMust},
      {kKeyModShift, kKeyModShiftMust},
  };
  const uint8_t either = modifiers_ | other.modifiers_;
  for (const Pair& pair : kPairs) {
    if (!(either & pair.must)) continue;
    if ((modifiers_ & pair.modifier) != (other.modifiers_ & pair.modifier)) return false;
  }
  return keyCode_ == other.keyCode_;
}

// Leaves the caller's record untouched when there is none to give, so ask HasEventRecord() first.
void VKeyStroke::GetEventRecord(tbport::ToolboxEventRecord& record) const {
  if (hasEventRecord_) record = eventRecord_;
}

int16_t VKeyStroke::GetKeyNameIndex() const { return KeyCodeToNameIndex(keyCode_); }

// A key with an item in the name list gets that name; any other is shown as the character its key
// code stands for.
void VKeyStroke::GetKeyName(VString& name) const {
  const int16_t item = GetKeyNameIndex();
  if (item != kKeyNameNone) {
    // Emptied first, so that without a resource file the name is empty and not what the caller had
    // in it.
    name.SetEmpty(false);
    if (VResourceFile* file = GetPlugInResourceFile()) {
      file->GetIndexedString(name, kKeyNameList, item);
    }
    return;
  }
  int16_t character = keyCode_;
  // Moves a keypad code onto its digit: kKeyCodeKeypad0 + 5 becomes '5'. This relies on the ten
  // codes following one another.
  if (character >= kKeyCodeKeypad0 && character <= kKeyCodeKeypad9) character -= kKeypadToDigit;
  name.SetFromUniChar(static_cast<char16_t>(character));
}

// Looks the key up in the fixed table, then asks the keyboard translation, and accepts a digit or
// capital letter from it. Anything else gives kKeyCodeNone.
int16_t MacKeyCodeToKeyCode(int32_t macKeyCode) {
  // Folds any number into 0 to 127, negative ones too: -1 % 128 is -1 in C++, and adding 128
  // before the second remainder makes it 127.
  const int32_t key = ((macKeyCode % kMacKeyCodes) + kMacKeyCodes) % kMacKeyCodes;
  for (const KeyMapping& mapping : kKeyMappings) {
    if (mapping.macKey == key) return mapping.keyCode;
  }
  // Translated with shift down, because a letter's key code is its capital.
  const uint8_t character = tbport::KeyTranslate(
      kTranslationKeyboard, static_cast<uint16_t>(key | tbport::kKeyTranslateShift));
  const bool digit = character >= kKeyCodeDigit0 && character <= kKeyCodeDigit9;
  const bool capital = character >= kKeyCodeLetterA && character <= kKeyCodeLetterZ;
  if (!digit && !capital) return kKeyCodeNone;
  return character;
}

// Function keys are computed from their distance to the first of the run, so the name items must
// stand in the order of the keys: F5 is kKeyCodeF1 + 4 and gets kKeyNameF1 + 4. F13 to F15 form a
// run of their own and need not follow on from F12.
int16_t KeyCodeToNameIndex(int16_t keyCode) {
  if (keyCode >= kKeyCodeF1 && keyCode <= kKeyCodeF12) return kKeyNameF1 + (keyCode - kKeyCodeF1);
  if (keyCode >= kKeyCodeF13 && keyCode <= kKeyCodeF15) {
    return kKeyNameF13 + (keyCode - kKeyCodeF13);
  }
  for (const KeyName& name : kKeyNames) {
    if (name.keyCode == keyCode) return name.item;
  }
  // Letters, digits and keypad digits end here, which tells GetKeyName() to show the character.
  return kKeyNameNone;
}

// Goes through the key code, so keys that share one, such as 52 and 76 for Enter, share the name
// as well.
int16_t MacKeyCodeToNameIndex(int32_t macKeyCode) {
  return KeyCodeToNameIndex(MacKeyCodeToKeyCode(macKeyCode));
}
