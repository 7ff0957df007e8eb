#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace standin {

class StandInHost;

/// The host's area event codes the stand-in names.
enum AreaEventCode : uint16_t {
  kAreaIdleEvent = 0,
  kAreaClickEvent = 1,
  kAreaMouseUpEvent = 2,
  kAreaKeyDownEvent = 3,
  kAreaKeyUpEvent = 4,
  kAreaAutoKeyEvent = 5,
  kAreaUpdateEvent = 6,
  kAreaOpenEvent = 16,
  kAreaCloseEvent = 17,
  kAreaMouseMovedEvent = 18,
  kAreaFocusQueryEvent = 20,
  kAreaFocusGainedEvent = 21,
  kAreaFocusLostEvent = 22,
  kAreaResizedEvent = 25,
  kAreaDesignDrawEvent = 26,
  kAreaFocusWordEvent = 38,
  kAreaWheelEvent = 39,
  kAreaLoadFieldEvent = 69,
  kAreaSaveFieldEvent = 70,
  kAreaGiveUpFocusEvent = 71,
  kAreaDragOverEvent = 80,
  kAreaDragLeftEvent = 81,
  kAreaDropEvent = 82,
  kAreaDragFeedbackEvent = 83,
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
  kOpeningDataField = 16,     // u32: the stored document's token (kAreaStoredData), 0 for none
  kOpeningLengthField = 20,   // i32: its length in bytes
  kOpeningWindowField = 24,   // non-zero: an area window
  kOpeningPrintingField = 25, // non-zero: a printing view
  kOpeningPageField = 26,     // i16: the form page
  kOpeningTableField = 28,    // i16: the table of the form
  kOpeningLookField = 36,     // i16: the look plus 1, from level 0x606 on
  kOpeningRecordSize = 38,    // through the look at 36
};

/// The drag records whose token is the message of events 80 to 83. The
/// type list is a porting-layer handle of the host's, in the drag type
/// list's layout (DragTypeListBytes), made for the call alone.
enum DragRecordField : int32_t {
  // 80 and 82.
  kDragDropVField = 32,       // i16: where 82 drops, screen coordinates
  kDragDropHField = 34,       // i16
  kDragTypesField = 78,       // u32: the type list handle
  kDragKindField = 86,        // i32: the drag kind
  kDragRecordSize = 90,
  // 83.
  kFeedbackTypesField = 0,    // u32: the type list handle
  kFeedbackKindField = 4,     // i32
  kFeedbackRectField = 8,     // i16 top, left, bottom, right, screen coordinates
  kFeedbackVField = 16,       // i16
  kFeedbackHField = 18,       // i16
  kFeedbackPhaseField = 20,   // i16
  kFeedbackRecordSize = 22,
};

/// The drag type list the host hands over: a 26-byte head (1 at 0, four
/// 32-bit margins from 2, the kind mask at 18, the capacity at 22 and the
/// count at 24, all in the machine's order), then 70-byte entries: an
/// offered byte, an accepted byte, the name's 16-bit length and 32 UTF-16
/// units, 2 bytes unused. Written by the stand-in's own encoder: every type
/// offered. A count above 0 claims that many entries, whatever the block
/// holds (-1: the real count).
std::vector<uint8_t> DragTypeListBytes(const std::vector<std::string>& types,
                                       int32_t claimedCount = -1);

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
  /// With the opening record: the document stored for the area, whose
  /// token for the call goes to the record's data field and whose size to
  /// its length field (unless storedLength says otherwise).
  bool withStoredData = false;
  std::vector<uint8_t> storedData;
  int32_t storedLength = -1;
  /// Events 80 to 83: the message becomes the token of this record for the
  /// call; the type list goes into it as a handle when there are types (or
  /// a claimed count).
  bool withDragRecord = false;
  std::vector<uint8_t> dragRecord;
  std::vector<std::string> dragTypes;
  int32_t dragTypeClaim = -1;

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

  // --- The window's events ---
  /// 16 of an area window, with the area data: the table at 6 (-1 none),
  /// the interprocess byte at 10 and the form page at 12.
  static AreaEvent OpenArea(int32_t table, int16_t page = 0, bool interprocess = false);
  /// 602 of an area window, with its record's format level, table, page
  /// and look (the record's, so the look plus 1).
  static AreaEvent OpenWindowWithRecord(int16_t level, int16_t table, int16_t page,
                                        int16_t lookPlusOne = 0);
  /// 602 whose message is 0: no record.
  static AreaEvent OpenWithoutRecord();
  /// Adds the stored document to a 602 with its record.
  AreaEvent WithStoredData(std::vector<uint8_t> data, int32_t length = -1) const;
  /// 0.
  static AreaEvent Idle();
  /// 2.
  static AreaEvent MouseUp(int16_t v = 0, int16_t h = 0, uint16_t modifiers = 0);
  /// 3 (or 5 with autoKey): the character in bits 0-7 of the message and
  /// the porting layer's key code in bits 8-15.
  static AreaEvent KeyDown(uint8_t character, uint8_t keyCode, uint16_t modifiers = 0,
                           bool autoKey = false);
  static AreaEvent KeyUp(uint8_t character, uint8_t keyCode, uint16_t modifiers = 0);
  /// 6 with the value at 6: 0 draws, 1 nothing, 2 loads.
  static AreaEvent Update(int32_t value = 0);
  /// 18 at (v, h).
  static AreaEvent MouseMoved(int16_t v, int16_t h);
  /// 20.
  static AreaEvent FocusQuery();
  /// 25.
  static AreaEvent Resized();
  /// 38 with the word at 14.
  static AreaEvent FocusWord(uint16_t word);
  /// 39 at (v, h).
  static AreaEvent Wheel(int16_t v, int16_t h);
  /// 69 and 70 (the value at 6).
  static AreaEvent LoadField();
  static AreaEvent SaveField(int32_t value = 0);
  /// 80 and 82 at (v, h) (82 drops there: the record's drop point), the
  /// drag kind and the types offered; 81 has no record.
  static AreaEvent DragOver(int16_t v, int16_t h, int32_t kind, std::vector<std::string> types);
  static AreaEvent DragLeft();
  static AreaEvent Drop(int16_t v, int16_t h, int32_t kind, std::vector<std::string> types);
  /// 83: the feedback rectangle (top, left, bottom, right), the point, the
  /// phase, the kind and the types.
  static AreaEvent DragFeedback(std::array<int16_t, 4> rect, int16_t v, int16_t h, int16_t phase,
                                int32_t kind, std::vector<std::string> types);
  /// The same event with the value at 6.
  AreaEvent WithValue(int32_t value) const;
  /// The same event with the word at 14.
  AreaEvent WithWord(uint16_t word) const;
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
  /// The area moves or takes another size (event 25 tells the plug-in).
  void SetRect(AreaRect rect) { rect_ = rect; }
  /// The porting-layer window of the form the area lies in, current while
  /// the area's events are sent; 0 (the default) leaves the current port.
  void SetWindow(uint32_t window) { window_ = window; }
  uint32_t Window() const { return window_; }

 private:
  int32_t selector_;
  std::string name_;
  AreaRect rect_;
  std::array<uint8_t, sizeof(uint32_t)> slot_{};
  uint32_t window_ = 0;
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
  /// The drag record of the latest send as the plug-in left it (empty
  /// when it had none).
  const std::vector<uint8_t>& LastDragRecord() const { return lastDragRecord_; }
  /// The area of that name; null when there is none.
  const PlugInArea* Find(const std::string& name) const;

 private:
  void Deliver(int32_t selector, uint8_t* block);

  StandInHost& host_;
  Delivery delivery_;
  std::deque<PlugInArea> areas_;
  std::array<uint8_t, kAreaBlockSize> lastBlock_{};
  std::vector<uint8_t> lastDragRecord_;
};

}  // namespace standin
