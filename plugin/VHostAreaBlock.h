#pragma once

#include <cstdint>

#include "platform/tbport/ToolboxTypes.h"

class VPane;
class VString;

/// Event codes of the host's area events, as the package and the instances
/// see them. Codes not named here are only passed on.
enum HostAreaEventCode : uint16_t {
  kAreaIdle = 0,
  kAreaClick = 1,
  kAreaMouseUp = 2,
  kAreaKeyDown = 3,
  kAreaKeyUp = 4,
  kAreaAutoKey = 5,
  kAreaUpdate = 6,             // value: 0 draw, 1 nothing, 2 load
  kAreaOpened = 16,            // message: printing view; modifiers: area window
  kAreaClosing = 17,           // message kForcedClose closes even a refusing window
  kAreaMouseMoved = 18,
  kAreaFocusQuery = 20,
  kAreaFocusGained = 21,       // message kFocusStays: the focus does not move here
  kAreaFocusLost = 22,         // message kFocusStays: the focus does not leave
  kAreaMovedOrResized = 25,
  kDesignDraw = 26,
  kAreaEditUndo = 30,
  kAreaEditCut = 31,
  kAreaEditCopy = 32,
  kAreaEditPaste = 33,
  kAreaEditClear = 34,
  kAreaEditSelectAll = 35,
  kAreaFocusWord = 38,         // word 1 at 14 takes the focus
  kAreaMouseWheel = 39,
  kAreaEditUpdate = 43,
  kAreaLoadField = 69,
  kAreaSaveField = 70,
  kAreaGiveUpFocus = 71,       // to a window: shown on the page at 6 only
  kAreaDragOver = 80,          // message: the drag record's token
  kAreaDragLeft = 81,
  kAreaDrop = 82,              // message: the drag record's token
  kAreaDragFeedback = 83,      // message: the feedback record's token
  kDesignProperties = 600,
  kDesignReleaseData = 601,
  kAreaOpenedWithRecord = 602, // message: the opening record's token
  kDesignEvent603 = 603,
  kAreaToolIcon = 604,         // answered: message 604, when the icon id
  kDesignKept = 605,
  kDesignEnds = 606,
  kAreaLoadStored = 607,
};

/// Messages of the area events with a meaning of their own.
enum HostAreaMessage : int32_t {
  kFocusStays = 1,
  kCloseRefused = 122,
  kForcedClose = 130,
};

/// The area opening record that event 602's message names: the bytes the
/// package reads to choose the instance, and the table a printing
/// instance binds to (the rest is the instances').
enum HostOpeningRecordField : int32_t {
  kOpeningLevel = 0,          // i16: the host's format level
  kOpeningData = 16,          // u32: the stored document's token, 0 for none
  kOpeningLength = 20,        // i32: its length
  kOpeningAsksWindow = 24,
  kOpeningAsksPrinting = 25,
  kOpeningPage = 26,          // i16
  kOpeningTable = 28,         // i16
  kOpeningLook = 36,          // i16: the look plus 1, from level 0x606 on
  kOpeningRecordSize = 38,
};

/// The host's 16-byte event record of an area event, in the machine's order
/// and with misaligned fields: code u16 at 0, message i32 at 2, when i32 at
/// 6, where v at 10 and h at 12, modifiers u16 at 14. Answers go back into
/// the message and the when field. A view: the bytes stay the caller's.
class VHostAreaEvent {
 public:
  static constexpr int32_t kSize = 16;
  enum Field : int32_t {
    kCode = 0,
    kMessage = 2,
    kWhen = 6,
    kWhereV = 10,
    kWhereH = 12,
    kModifiers = 14,
  };

  explicit VHostAreaEvent(uint8_t* bytes) : bytes_(bytes) {}

  uint16_t GetCode() const;
  void SetCode(uint16_t code);
  int32_t GetMessage() const;
  void SetMessage(int32_t message);
  int32_t GetWhen() const;
  void SetWhen(int32_t when);
  int16_t GetWhereV() const;
  int16_t GetWhereH() const;
  void SetWhereV(int16_t v);
  void SetWhereH(int16_t h);
  uint16_t GetModifiers() const;
  void SetModifiers(uint16_t modifiers);

  uint8_t* Bytes() const { return bytes_; }

 private:
  uint8_t* bytes_;
};

/// The area event parameters: four 32-bit tokens, of the event record (0),
/// the area's rectangle (4), its counted name (8) and the instance slot
/// (12), a 32-bit cell in which the host keeps the token of the area's
/// instance between calls. A view over the host's bytes; a field whose
/// token does not resolve reads as null.
class VHostAreaBlock {
 public:
  static constexpr int32_t kSize = 16;
  enum Field : int32_t {
    kEvent = 0,
    kRect = 4,
    kName = 8,
    kSlot = 12,
  };

  /// The parameters of an area routine; null gives a block that names
  /// nothing.
  explicit VHostAreaBlock(void* parameters) : bytes_(static_cast<uint8_t*>(parameters)) {}

  uint32_t GetToken(Field field) const;
  void SetToken(Field field, uint32_t token);

  /// The event record, or null.
  uint8_t* GetEvent() const;
  /// The token the slot holds; 0 without a slot.
  uint32_t GetInstanceToken() const;
  /// The instance in the slot, or null (an empty slot, a dead instance's
  /// token, no slot).
  VPane* GetInstance() const;
  /// Puts the instance's token into the slot; nothing without a slot.
  void SetInstance(uint32_t instanceToken);
  /// The area's rectangle record (top, left, bottom, right as 16-bit
  /// numbers in the machine's order), or null.
  const uint8_t* GetRect() const;
  static ToolboxRect ReadRect(const uint8_t* rect);
  /// The area's counted name (Mac set), cut to 40 characters; empty
  /// without one.
  void GetAreaName(VString& name) const;

 private:
  uint8_t* bytes_;
};

/// The area opening record of event 602: read only when the event is a 602
/// whose message names a record; any other event, or a 602 with message 0
/// or a stranger's token, has none (table 0, page -1).
class VHostAreaOpening {
 public:
  static VHostAreaOpening Of(const VHostAreaBlock& block);

  bool IsPresent() const { return bytes_ != nullptr; }
  int16_t GetLevel() const;
  int16_t GetTable() const;
  int16_t GetPage() const;
  int16_t GetLook() const;
  /// The stored document, when the record names one the host lends; its
  /// length as the record says.
  const uint8_t* GetData() const;
  int32_t GetDataLength() const;

 private:
  explicit VHostAreaOpening(const uint8_t* bytes) : bytes_(bytes) {}
  int16_t Read16(int32_t offset) const;

  const uint8_t* bytes_;
};

