#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace standin {

class StandInHost;

/// The host's area event codes the stand-in names.
enum AreaEventCode : uint16_t {
  kAreaClickEvent = 1,
  kAreaOpenEvent = 16,
  kAreaCloseEvent = 17,
  kAreaFocusGainedEvent = 21,
  kAreaFocusLostEvent = 22,
  kAreaDesignDrawEvent = 26,
  kAreaGiveUpFocusEvent = 71,
  kAreaPropertiesEvent = 600,
  kAreaReleaseDataEvent = 601,
  kAreaOpenWithRecordEvent = 602,
  kAreaDesign603Event = 603,
  kAreaToolIconEvent = 604,
  kAreaKeepDesignEvent = 605,
  kAreaEndDesignEvent = 606,
};

/// The area block the host passes with an area event: four 32-bit tokens
/// the host registers for the call.
enum AreaBlockField : int32_t {
  kAreaEventField = 0,  // the event record
  kAreaRectField = 4,   // the rectangle record: top, left, bottom, right (i16)
  kAreaNameField = 8,   // a count byte and up to 255 Mac characters
  kAreaSlotField = 12,  // the 32-bit cell that keeps the instance's token
  kAreaBlockSize = 16,
};

/// The event record: 16 bytes in the machine's order, misaligned.
enum AreaEventField : int32_t {
  kEventCodeField = 0,       // u16
  kEventMessageField = 2,    // i32
  kEventWhenField = 6,       // i32
  kEventWhereVField = 10,    // i16
  kEventWhereHField = 12,    // i16
  kEventModifiersField = 14, // u16
  kEventRecordSize = 16,
};

/// The area opening record whose token is event 602's message; the bytes
/// the stand-in sets.
enum OpeningRecordField : int32_t {
  kOpeningLevelField = 0,     // i16: the host's format level
  kOpeningWindowField = 24,   // non-zero: an area window
  kOpeningPrintingField = 25, // non-zero: a printing view
  kOpeningRecordSize = 38,    // through the look at 36
};

/// An area event as the host sends it.
struct AreaEvent {
  uint16_t code = 0;
  int32_t message = 0;
  int32_t when = 0;
  int16_t whereV = 0;
  int16_t whereH = 0;
  uint16_t modifiers = 0;
  /// Event 602: the message becomes the token of this record for the call.
  bool withOpeningRecord = false;
  std::array<uint8_t, kOpeningRecordSize> openingRecord{};

  /// 16: a non-zero message asks for printing, non-zero modifiers for an
  /// area window.
  static AreaEvent Open(int32_t message = 0, uint16_t modifiers = 0);
  /// 602 with its opening record (byte 24 window, byte 25 printing).
  static AreaEvent OpenWithRecord(bool window, bool printing);
  /// 17; message 130 forces the close.
  static AreaEvent Close(int32_t message = 0);
  static AreaEvent Click(int16_t v = 0, int16_t h = 0, uint16_t modifiers = 0);
  /// 21 and 22; message 1 keeps the focus where it is.
  static AreaEvent FocusGained(int32_t message = 0);
  static AreaEvent FocusLost(int32_t message = 0);
  static AreaEvent GiveUpFocus();
  static AreaEvent DesignDraw();
  static AreaEvent Properties();
  static AreaEvent ReleaseData();
  static AreaEvent Design603();
  static AreaEvent ToolIcon();
  static AreaEvent KeepDesign();
  static AreaEvent EndDesign();
  /// Any code, with a message.
  static AreaEvent Other(uint16_t code, int32_t message = 0);
};

/// The event record as the plug-in left it.
struct AreaAnswer {
  uint16_t code = 0;
  int32_t message = 0;
  int32_t when = 0;
  int16_t whereV = 0;
  int16_t whereH = 0;
  uint16_t modifiers = 0;
  std::array<uint8_t, kEventRecordSize> record{};
  /// False when the block came back with other tokens than the host put in
  /// (which also fails the test).
  bool blockRestored = true;
};

/// The area's rectangle in host window coordinates.
struct AreaRect {
  int16_t top = 0;
  int16_t left = 0;
  int16_t bottom = 100;
  int16_t right = 200;
};

/// One plug-in area of a host form: its routine's selector, name,
/// rectangle and the cell in which the host keeps its instance's token.
class PlugInArea {
 public:
  PlugInArea(int32_t selector, std::string name, AreaRect rect)
      : selector_(selector), name_(std::move(name)), rect_(rect) {}
  PlugInArea(const PlugInArea&) = delete;
  PlugInArea& operator=(const PlugInArea&) = delete;

  int32_t Selector() const { return selector_; }
  const std::string& Name() const { return name_; }
  const AreaRect& Rect() const { return rect_; }
  /// The token the plug-in left in the slot; 0 for none.
  uint32_t SlotToken() const;
  void SetSlotToken(uint32_t token);
  uint8_t* SlotCell() { return slot_.data(); }

 private:
  int32_t selector_;
  std::string name_;
  AreaRect rect_;
  std::array<uint8_t, sizeof(uint32_t)> slot_{};
};

/// The host's plug-in areas: it sends them events and reads back the
/// answers. Every send registers the block's four tokens (and event 602's
/// record) for that call alone and checks that the block comes back as it
/// went out.
class AreaDriver {
 public:
  /// Hands the area block to the plug-in.
  using Delivery = std::function<void(int32_t selector, void* block)>;

  explicit AreaDriver(StandInHost& host) : host_(host) {}
  AreaDriver(const AreaDriver&) = delete;
  AreaDriver& operator=(const AreaDriver&) = delete;

  /// Where events go; empty: the plug-in's entry point with the host's
  /// package slot (StandInHost::Send).
  void SetDelivery(Delivery delivery) { delivery_ = std::move(delivery); }

  /// A new area of the routine; it lives as long as the driver.
  PlugInArea& Add(int32_t selector, std::string name = "Area", AreaRect rect = {});
  AreaAnswer Send(PlugInArea& area, const AreaEvent& event);

  /// The block of the latest send as it came back.
  const std::array<uint8_t, kAreaBlockSize>& LastBlock() const { return lastBlock_; }

 private:
  void Deliver(int32_t selector, uint8_t* block);

  StandInHost& host_;
  Delivery delivery_;
  std::deque<PlugInArea> areas_;
  std::array<uint8_t, kAreaBlockSize> lastBlock_{};
};

}  // namespace standin
