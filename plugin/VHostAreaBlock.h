#pragma once

#include <cstdint>

class VPane;

/// Event codes of the host's area events, as the package and the instances
/// see them. Codes not named here are only passed on.
enum HostAreaEventCode : uint16_t {
  kAreaClick = 1,
  kAreaOpened = 16,            // message: printing view; modifiers: area window
  kAreaClosing = 17,           // message kForcedClose closes even a refusing window
  kAreaFocusGained = 21,       // message kFocusStays: the focus does not move here
  kAreaFocusLost = 22,         // message kFocusStays: the focus does not leave
  kDesignDraw = 26,
  kAreaGiveUpFocus = 71,
  kDesignProperties = 600,
  kDesignReleaseData = 601,
  kAreaOpenedWithRecord = 602, // message: the opening record's token
  kDesignEvent603 = 603,
  kAreaToolIcon = 604,         // answered: message 604, when the icon id
  kDesignKept = 605,
  kDesignEnds = 606,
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
  kOpeningAsksWindow = 24,
  kOpeningAsksPrinting = 25,
  kOpeningTable = 28,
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
  uint16_t GetModifiers() const;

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

 private:
  uint8_t* bytes_;
};

