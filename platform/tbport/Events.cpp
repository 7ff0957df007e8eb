/*
 * Packs and unpacks event records byte by byte, answers mouse and double-click queries, and keeps
 * a queue of posted events. PostEvent appends copies, while GetNextEvent and FlushEvents pick by a
 * mask that Passes tests against the event kind. One mutex guards the queue, and the double-click
 * interval is a separate atomic. BackgroundWork moves the input timeline and sends its window
 * messages without touching the queue itself.
 */
#include "platform/tbport/Events.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>

#include "platform/tbport/Windows.h"
#include "platform/core/Timeline.h"
#include "platform/win32/Input.h"
#include "platform/win32/InputMessages.h"

namespace tbport {
namespace {

constexpr uint32_t kDefaultDoubleClickTicks = 30;
constexpr uint16_t kKeyDownBit = 0x8000;

std::atomic<uint32_t> gDoubleClickTicks{kDefaultDoubleClickTicks};

// The record is in the machine's order, which is little-endian here.
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// Works bytewise because the 4-byte fields start at offsets 2 and 6, which are not multiples of 4.
// Widening before the shift keeps a top byte of 0x80 or more out of a signed int's sign bit. Bytes
// 03 02 01 00 give 0x00010203.
uint32_t Read32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
void Write16(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}
void Write32(uint8_t* p, uint32_t value) {
  Write16(p, static_cast<uint16_t>(value));
  Write16(p + 2, static_cast<uint16_t>(value >> 16));
}

}  // namespace

ToolboxEventRecord::ToolboxEventRecord(const uint8_t* bytes) {
  // A null pointer leaves the zeroed bytes, so the result is a null event; otherwise kSize bytes
  // must be readable.
  if (bytes) std::memcpy(bytes_, bytes, kSize);
}

int16_t ToolboxEventRecord::What() const {
  return static_cast<int16_t>(Read16(bytes_ + kWhatOffset));
}
void ToolboxEventRecord::SetWhat(int16_t what) {
  Write16(bytes_ + kWhatOffset, static_cast<uint16_t>(what));
}
int32_t ToolboxEventRecord::Message() const {
  return static_cast<int32_t>(Read32(bytes_ + kMessageOffset));
}
void ToolboxEventRecord::SetMessage(int32_t message) {
  Write32(bytes_ + kMessageOffset, static_cast<uint32_t>(message));
}
uint32_t ToolboxEventRecord::When() const { return Read32(bytes_ + kWhenOffset); }
void ToolboxEventRecord::SetWhen(uint32_t when) { Write32(bytes_ + kWhenOffset, when); }
int16_t ToolboxEventRecord::WhereV() const {
  return static_cast<int16_t>(Read16(bytes_ + kWhereVOffset));
}
void ToolboxEventRecord::SetWhereV(int16_t v) {
  Write16(bytes_ + kWhereVOffset, static_cast<uint16_t>(v));
}
int16_t ToolboxEventRecord::WhereH() const {
  return static_cast<int16_t>(Read16(bytes_ + kWhereHOffset));
}
void ToolboxEventRecord::SetWhereH(int16_t h) {
  Write16(bytes_ + kWhereHOffset, static_cast<uint16_t>(h));
}
uint16_t ToolboxEventRecord::Modifiers() const { return Read16(bytes_ + kModifiersOffset); }
void ToolboxEventRecord::SetModifiers(uint16_t modifiers) {
  Write16(bytes_ + kModifiersOffset, modifiers);
}

uint32_t GetDblTime() { return gDoubleClickTicks.load(); }

bool Button() {
  // The top bit means down now. The other bits are masked off, so a state of 0x0001 still answers
  // false.
  return (static_cast<uint16_t>(w32::GetAsyncKeyState(w32::VK_LBUTTON)) & kKeyDownBit) != 0;
}

// Nothing queues mouse-up events here, so a button that is down has been
// down since it was pressed.
bool StillDown() { return Button(); }

void GetMouse(ToolboxPoint* point) {
  w32::POINT where;
  w32::GetCursorPos(&where);
  // The screen position is stored first because GlobalToLocal converts the point in place. The
  // point must not be null.
  point->h = static_cast<int16_t>(where.x);
  point->v = static_cast<int16_t>(where.y);
  GlobalToLocal(point);
}

namespace hooks {

void SetDoubleClickTime(uint32_t ticks) { gDoubleClickTicks.store(ticks); }

void ResetEvents() {
  gDoubleClickTicks.store(kDefaultDoubleClickTicks);
  FlushEvents(kEveryEvent);
}

}  // namespace hooks

// --- The event queue and background work ---

namespace {

struct EventQueue {
  std::mutex mutex;
  std::deque<ToolboxEventRecord> events;
};

EventQueue& TheQueue() {
  static EventQueue queue;
  return queue;
}

bool Passes(uint16_t mask, const ToolboxEventRecord& event) {
  const int16_t what = event.What();
  constexpr int16_t kMaskBits = 16;
  // A 16-bit mask has bits for kinds 0 to 15 only, and the check also keeps the shift count valid.
  // Kind 6 tests 1 << 6, or 0x40.
  if (what < 0 || what >= kMaskBits) return false;
  return (mask & (1u << what)) != 0;
}

}  // namespace

void PostEvent(const ToolboxEventRecord& event) {
  EventQueue& queue = TheQueue();
  std::lock_guard lock(queue.mutex);
  queue.events.push_back(event);
}

bool GetNextEvent(uint16_t mask, ToolboxEventRecord* event) {
  EventQueue& queue = TheQueue();
  std::lock_guard lock(queue.mutex);
  auto found = std::find_if(queue.events.begin(), queue.events.end(),
                            [mask](const ToolboxEventRecord& e) { return Passes(mask, e); });
  if (found == queue.events.end()) {
    if (event) *event = ToolboxEventRecord();
    return false;
  }
  // The copy comes before the erase, which invalidates the iterator. With a null pointer the event
  // is still removed. Search and removal share one lock, so two callers can't take the same event.
  if (event) *event = *found;
  queue.events.erase(found);
  return true;
}

void FlushEvents(uint16_t mask) {
  EventQueue& queue = TheQueue();
  std::lock_guard lock(queue.mutex);
  std::erase_if(queue.events, [mask](const ToolboxEventRecord& e) { return Passes(mask, e); });
}

void BackgroundWork() {
  // Advancing first lets messages posted by this step go out in the same pass. The queue mutex is
  // not held here, so a window procedure may call PostEvent.
  standin::AdvanceInput();
  w32::DispatchTimelineMessages();
}

namespace hooks {

std::vector<ToolboxEventRecord> QueuedEvents() {
  EventQueue& queue = TheQueue();
  std::lock_guard lock(queue.mutex);
  // The copy is complete before the lock is released, so the caller's list is unaffected by later
  // posts.
  return {queue.events.begin(), queue.events.end()};
}

}  // namespace hooks
}  // namespace tbport
