#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/tbport/ToolboxTypes.h"

// The events of the porting layer: the 16-byte event record and the
// double-click interval.
//
// The record, in the machine's byte order, read and written at its offsets:
//   0   2  what: the event kind
//   2   4  message: for a wheel event the delta in the low 16 bits
//   6   4  when: ticks
//   10  2  where v (vertical first, as the layer's points are)
//   12  2  where h
//   14  2  modifiers
namespace tbport {

/// Event kinds.
enum ToolboxEventKind : int16_t {
  kNullEvent = 0,
  kMouseDownEvent = 1,
  kMouseUpEvent = 2,
  kKeyDownEvent = 3,
  kKeyUpEvent = 4,
  kAutoKeyEvent = 5,
  kUpdateEvent = 6,
  kActivateEvent = 8,
  kMouseWheelEvent = 39,
};

/// Modifier bits.
enum ToolboxModifier : uint16_t {
  kCommandKey = 0x0100,
  kShiftKey = 0x0200,
  kOptionKey = 0x0800,
  kControlKey = 0x1000,
};

/// One event as the layer hands it over.
class ToolboxEventRecord {
 public:
  static constexpr size_t kSize = 16;
  static constexpr size_t kWhatOffset = 0;
  static constexpr size_t kMessageOffset = 2;
  static constexpr size_t kWhenOffset = 6;
  static constexpr size_t kWhereVOffset = 10;
  static constexpr size_t kWhereHOffset = 12;
  static constexpr size_t kModifiersOffset = 14;

  /// All zero: a null event.
  ToolboxEventRecord() = default;
  /// The record from its 16 bytes.
  explicit ToolboxEventRecord(const uint8_t* bytes);

  int16_t What() const;
  void SetWhat(int16_t what);
  int32_t Message() const;
  void SetMessage(int32_t message);
  uint32_t When() const;
  void SetWhen(uint32_t when);
  int16_t WhereV() const;
  void SetWhereV(int16_t v);
  int16_t WhereH() const;
  void SetWhereH(int16_t h);
  uint16_t Modifiers() const;
  void SetModifiers(uint16_t modifiers);

  const uint8_t* Bytes() const { return bytes_; }
  uint8_t* Bytes() { return bytes_; }

  friend bool operator==(const ToolboxEventRecord&, const ToolboxEventRecord&) = default;

 private:
  uint8_t bytes_[kSize] = {};
};

/// The longest gap, in ticks, between the clicks of a double click.
uint32_t GetDblTime();

// The mouse button and position. Both button queries read the left button
// and take one step of the test timeline.

/// The button is down.
bool Button();
/// The button is still down since it was pressed.
bool StillDown();
/// The mouse in the current port's coordinates (GlobalToLocal).
void GetMouse(ToolboxPoint* point);

/// Controls of the stand-in, for tests.
namespace hooks {

/// The interval GetDblTime answers; 30 until set.
void SetDoubleClickTime(uint32_t ticks);
/// Back to 30, and the event queue empty.
void ResetEvents();

}  // namespace hooks

// --- The event queue and background work ---
// Events wait in the order they were posted. A mask has the bit 1 << what
// for each event kind it takes.

enum ToolboxEventMask : uint16_t {
  kMouseDownMask = 1 << kMouseDownEvent,
  kMouseUpMask = 1 << kMouseUpEvent,
  kKeyDownMask = 1 << kKeyDownEvent,
  kKeyUpMask = 1 << kKeyUpEvent,
  kAutoKeyMask = 1 << kAutoKeyEvent,
  kUpdateMask = 1 << kUpdateEvent,
  kActivateMask = 1 << kActivateEvent,
  kEveryEvent = 0xFFFF,
};

/// Queues a copy of the event at the end.
void PostEvent(const ToolboxEventRecord& event);
/// Takes the oldest event the mask lets through into `event`; false, with a
/// null event, when there is none.
bool GetNextEvent(uint16_t mask, ToolboxEventRecord* event);
/// Drops every queued event the mask lets through; the others stay in
/// their order.
void FlushEvents(uint16_t mask);
/// The porting layer's background work, done once per pass of a modal
/// loop: takes one step of the input timeline (an advance point) and
/// dispatches the window messages the timeline posted to their window
/// procedures (w32::DispatchTimelineMessages).
void BackgroundWork();

namespace hooks {

/// The events queued, oldest first.
std::vector<ToolboxEventRecord> QueuedEvents();

}  // namespace hooks
}  // namespace tbport
