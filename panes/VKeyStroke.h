#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"
#include "platform/tbport/Events.h"

class VString;

/// Framework key codes. Printable keys carry their character: digits '0' to
/// '9', capitals 'A' to 'Z' and the few below; the others are special keys.
enum VKeyCode : int16_t {
  kKeyCodeNone = 0,
  kKeyCodeTab = 9,
  kKeyCodeReturn = 13,
  kKeyCodeSpace = 32,
  kKeyCodeAsterisk = 42,
  kKeyCodePlus = 43,
  kKeyCodeMinus = 45,
  kKeyCodePeriod = 46,
  kKeyCodeSlash = 47,
  kKeyCodeDigit0 = 48,
  kKeyCodeDigit9 = 57,
  kKeyCodeEquals = 61,
  kKeyCodeLetterA = 65,
  kKeyCodeLetterZ = 90,
  kKeyCodeKeypad0 = 128,
  kKeyCodeKeypad9 = 137,
  kKeyCodeHome = 138,
  kKeyCodeEnd = 139,
  kKeyCodePageUp = 140,
  kKeyCodePageDown = 141,
  kKeyCodeLeftArrow = 142,
  kKeyCodeRightArrow = 143,
  kKeyCodeUpArrow = 144,
  kKeyCodeDownArrow = 145,
  kKeyCodeBackspace = 149,
  kKeyCodeForwardDelete = 150,
  kKeyCodeEnter = 152,
  kKeyCodeEscape = 153,
  kKeyCodeHelp = 154,
  kKeyCodeF13 = 155,
  kKeyCodeF14 = 156,
  kKeyCodeF15 = 157,
  kKeyCodeF1 = 158,
  kKeyCodeF12 = 169,
};

/// The modifier bits of a key stroke. A "must" bit makes the modifier count
/// when two strokes are matched.
enum VKeyModifier : uint8_t {
  kKeyModCommand = 0x01,
  kKeyModCommandMust = 0x02,
  kKeyModOption = 0x04,
  kKeyModOptionMust = 0x08,
  kKeyModShift = 0x10,
  kKeyModShiftMust = 0x20,
};

/// The list of key names and its items.
enum VKeyNameItem : int16_t {
  kKeyNameList = 9000,
  kKeyNameNone = 0,
  kKeyNameCommand = 2,
  kKeyNameOption = 3,
  kKeyNameShift = 4,
  kKeyNameF1 = 5,
  kKeyNameF12 = 16,
  kKeyNameF13 = 17,
  kKeyNameF14 = 18,
  kKeyNameF15 = 19,
  kKeyNameHelp = 20,
  kKeyNameForwardDelete = 21,
  kKeyNameHome = 22,
  kKeyNameEnd = 23,
  kKeyNamePageUp = 24,
  kKeyNamePageDown = 25,
  kKeyNameLeftArrow = 26,
  kKeyNameRightArrow = 27,
  kKeyNameUpArrow = 28,
  kKeyNameDownArrow = 29,
  kKeyNameTab = 30,
  kKeyNameSpace = 31,
  kKeyNameBackspace = 33,
  kKeyNameEnter = 34,
  kKeyNameEscape = 35,
  kKeyNameReturn = 37,
};

/// One typed key: a UTF-16 character (0 for control characters and keys
/// without one), a framework key code and the modifiers. Built from the
/// porting layer's key events; a double-byte character arrives as two
/// events, the first of which leaves the stroke incomplete.
class VKeyStroke : public VStreamable {
 public:
  /// The bytes a character is assembled from.
  static constexpr int32_t kByteBufferSize = 4;

  /// Everything 0.
  VKeyStroke() = default;
  /// No must-match bits.
  VKeyStroke(char16_t character, int16_t keyCode, bool command, bool option, bool shift);
  /// Command, option and shift from the porting layer's modifier word.
  VKeyStroke(char16_t character, int16_t keyCode, uint16_t macModifiers);
  /// SetFromKeyEvent of the record.
  explicit VKeyStroke(const tbport::ToolboxEventRecord& record);
  ~VKeyStroke() override = default;

  /// Takes one key event; false while a double-byte character waits for
  /// its second byte.
  virtual bool SetFromKeyEvent(const tbport::ToolboxEventRecord& record);
  /// The character in the Mac character set: the event's byte when there
  /// is an event record.
  virtual uint8_t GetMacChar();
  virtual bool HasEventRecord();

  /// Command, option and shift agree wherever either stroke has that
  /// modifier's must bit, and the key codes are equal.
  bool Matches(const VKeyStroke& other) const;
  bool DoesNotMatch(const VKeyStroke& other) const { return !Matches(other); }

  /// Copies the event record when there is one.
  void GetEventRecord(tbport::ToolboxEventRecord& record) const;
  /// The item of the key's name in the key-name list, 0 when it has none.
  int16_t GetKeyNameIndex() const;
  /// The key's name from the plug-in's key-name list, or the key's one
  /// character (keypad digits as digits).
  void GetKeyName(VString& name) const;

  char16_t GetCharacter() const { return character_; }
  int16_t GetKeyCode() const { return keyCode_; }
  uint8_t GetModifiers() const { return modifiers_; }
  void SetModifiers(uint8_t modifiers) { modifiers_ = modifiers; }
  bool IsCommand() const { return (modifiers_ & kKeyModCommand) != 0; }
  bool IsOption() const { return (modifiers_ & kKeyModOption) != 0; }
  bool IsShift() const { return (modifiers_ & kKeyModShift) != 0; }

 private:
  tbport::ToolboxEventRecord eventRecord_;
  uint8_t hasEventRecord_ = 0;
  tbport::ToolboxEventRecord pendingRecord_;
  uint8_t byteCount_ = 0;
  uint8_t byteBuffer_[kByteBufferSize] = {};
  char16_t character_ = 0;
  int16_t keyCode_ = kKeyCodeNone;
  uint8_t modifiers_ = 0;
};

/// The framework key code of a porting-layer key code (taken modulo 128);
/// keys outside the fixed table go through the layer's key translation and
/// keep a digit or capital, else 0.
int16_t MacKeyCodeToKeyCode(int32_t macKeyCode);
/// The key-name item of a framework key code, 0 when the key has none.
int16_t KeyCodeToNameIndex(int16_t keyCode);
/// The key-name item of a porting-layer key code, 0 when it has none.
int16_t MacKeyCodeToNameIndex(int32_t macKeyCode);
