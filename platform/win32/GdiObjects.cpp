/*
 * Maps 32-bit handle numbers to owned GDI objects through one process-wide table, which also holds
 * the controls tests use to watch calls or make them fail. A number resolves only while its slot
 * is occupied and both generation and kind match, so freeing an object makes its old number go
 * stale. An entry point's GdiCall holds the recursive lock, fills in a log entry, and on
 * destruction shows it to the observers and then to the innermost capture. Code that reaches the
 * table directly, such as AppendCall, relies on a caller that already holds the lock.
 */
#include "platform/win32/GdiObjects.h"

#include <algorithm>
#include <deque>
#include <map>
#include <vector>

#include "platform/win32/GdiObjectsPrivate.h"

namespace w32 {
namespace gdi {
namespace {

constexpr uint32_t kSlotCount = 0x10000;
constexpr uint32_t kSlotMask = 0xFFFF;
constexpr uint32_t kGenerationShift = 16;
constexpr uint32_t kGenerationMask = 0xFFF;
constexpr uint32_t kKindShift = 28;
constexpr const char* kInvalidHandleNote = "invalid handle";
constexpr const char* kInjectedNote = "injected failure";

struct Slot {
  std::unique_ptr<GdiObject> object;
  // Starts at 1 and stays within 1 to 0xFFF, matching the twelve bits a handle has for it.
  uint32_t generation = 1;
};

struct Table {
  std::vector<Slot> slots;
  // Freed slots are reused oldest first, so a stale handle's slot stays
  // empty as long as possible before its generation can come round again.
  std::deque<uint32_t> freeSlots;
  // Failures still to come for each entry point name; an entry goes away when its count reaches 0.
  std::map<std::string, int32_t> failures;
  uint64_t invalidHandles = 0;
  // The innermost live capture, not owned; null while none is open.
  hooks::GdiCallCapture* capture = nullptr;
  // --- Enhanced metafiles ---
  /// The calls under way, outermost first.
  std::vector<const char*> open;
  std::vector<CallObserver> observers;
  // How many QuietCalls are alive; they nest, so logging and injection resume only at 0.
  int32_t quiet = 0;
};

Table& TheTable() {
  static Table table;
  return table;
}

// A region (kind 8) in slot 5 at generation 1 becomes 0x80010005.
uint32_t HandleOf(GdiKind kind, uint32_t slot, uint32_t generation) {
  return uint32_t{static_cast<uint8_t>(kind)} << kKindShift | generation << kGenerationShift |
         slot;
}

Slot* SlotOf(uint32_t handle) {
  Table& table = TheTable();
  const uint32_t slot = handle & kSlotMask;
  if (handle == 0 || slot >= table.slots.size()) return nullptr;
  Slot& entry = table.slots[slot];
  if (!entry.object || entry.generation != ((handle >> kGenerationShift) & kGenerationMask))
    return nullptr;
  // Matters most to FindAnyObject, which names no kind: a number with the right slot and
  // generation but other top bits is still refused.
  if (KindOfHandle(handle) != entry.object->kind) return nullptr;
  return &entry;
}

}  // namespace

// Recursive because holders call functions that lock again, as LiveObjectCount does with
// ObjectsOfKind.
std::recursive_mutex& Mutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

// Takes ownership. With all 65536 slots occupied it answers 0 and the object dies with the
// parameter.
uint32_t AddObject(std::unique_ptr<GdiObject> object) {
  std::lock_guard lock(Mutex());
  Table& table = TheTable();
  uint32_t slot = 0;
  if (!table.freeSlots.empty()) {
    slot = table.freeSlots.front();
    table.freeSlots.pop_front();
  } else {
    if (table.slots.size() == kSlotCount) return 0;
    slot = static_cast<uint32_t>(table.slots.size());
    table.slots.emplace_back();
  }
  Slot& entry = table.slots[slot];
  // Read before the move, which leaves `object` null.
  const GdiKind kind = object->kind;
  entry.object = std::move(object);
  return HandleOf(kind, slot, entry.generation);
}

// The pointer is borrowed and lasts until RemoveObject. Growth of the table may move slots but not
// the objects they own.
GdiObject* FindObject(uint32_t handle, GdiKind kind) {
  std::lock_guard lock(Mutex());
  if (KindOfHandle(handle) != kind) return nullptr;
  Slot* slot = SlotOf(handle);
  return slot ? slot->object.get() : nullptr;
}

GdiObject* FindAnyObject(uint32_t handle) {
  std::lock_guard lock(Mutex());
  Slot* slot = SlotOf(handle);
  return slot ? slot->object.get() : nullptr;
}

void RemoveObject(uint32_t handle) {
  std::lock_guard lock(Mutex());
  Slot* slot = SlotOf(handle);
  if (!slot) return;
  slot->object.reset();
  // After 0xFFF comes 1, so a slot can repeat a number only after 4095 removals.
  slot->generation = slot->generation == kGenerationMask ? 1 : slot->generation + 1;
  TheTable().freeSlots.push_back(handle & kSlotMask);
}

void ResetTableControls() {
  std::lock_guard lock(Mutex());
  TheTable().failures.clear();
  TheTable().invalidHandles = 0;
}

std::vector<GdiObject*> ObjectsOfKind(GdiKind kind) {
  std::lock_guard lock(Mutex());
  std::vector<GdiObject*> out;
  for (Slot& slot : TheTable().slots)
    if (slot.object && slot.object->kind == kind) out.push_back(slot.object.get());
  return out;
}

// The lock is the first member, so it is taken before the table is touched and released after the
// entry is gone. `name` is kept as a pointer and must outlive the call.
GdiCall::GdiCall(const char* name, std::initializer_list<int64_t> args)
    : lock_(Mutex()), entry_{name, args, 0, {}, 0, 0} {
  TheTable().open.push_back(name);
}

GdiCall::~GdiCall() {
  Table& table = TheTable();
  // Popped before the observers run, so the list they get holds only the enclosing calls. The
  // entry is moved into the capture last, because observers still read it.
  if (!table.open.empty()) table.open.pop_back();
  // By index: an observer's own calls may add an observer.
  for (size_t i = 0; i < table.observers.size(); ++i) table.observers[i](entry_, table.open);
  if (table.capture && table.quiet == 0) hooks::AppendCall(std::move(entry_));
}

bool GdiCall::Injected() {
  // A quiet call returns before the lookup, so it does not use up a requested failure.
  if (TheTable().quiet > 0) return false;
  auto& failures = TheTable().failures;
  auto it = failures.find(entry_.name);
  if (it == failures.end() || it->second <= 0) return false;
  if (--it->second == 0) failures.erase(it);
  entry_.note = kInjectedNote;
  return true;
}

void GdiCall::InvalidHandle() {
  ++TheTable().invalidHandles;
  entry_.note = kInvalidHandleNote;
  SetLastError(ERROR_INVALID_HANDLE);
}

void AddCallObserver(CallObserver observer) {
  std::lock_guard lock(Mutex());
  std::vector<CallObserver>& observers = TheTable().observers;
  if (std::find(observers.begin(), observers.end(), observer) == observers.end())
    observers.push_back(observer);
}

QuietCalls::QuietCalls() {
  std::lock_guard lock(Mutex());
  ++TheTable().quiet;
}

QuietCalls::~QuietCalls() {
  std::lock_guard lock(Mutex());
  --TheTable().quiet;
}

}  // namespace gdi

namespace hooks {

// Needs the lock held and a capture open; ~GdiCall checks for the capture first.
void AppendCall(GdiCallEntry entry) {
  gdi::TheTable().capture->calls_.push_back(std::move(entry));
}

GdiCallCapture::GdiCallCapture() {
  std::lock_guard lock(gdi::Mutex());
  outer_ = gdi::TheTable().capture;
  gdi::TheTable().capture = this;
}

// Restores the capture that was open before, so captures have to end in the reverse order of their
// creation.
GdiCallCapture::~GdiCallCapture() {
  std::lock_guard lock(gdi::Mutex());
  gdi::TheTable().capture = outer_;
}

std::vector<GdiCallEntry> GdiCallCapture::Calls() const {
  std::lock_guard lock(gdi::Mutex());
  return calls_;
}

std::vector<GdiCallEntry> GdiCallCapture::Calls(const std::string& name) const {
  std::lock_guard lock(gdi::Mutex());
  std::vector<GdiCallEntry> out;
  for (const GdiCallEntry& entry : calls_)
    if (entry.name == name) out.push_back(entry);
  return out;
}

size_t GdiCallCapture::Count(const std::string& name) const { return Calls(name).size(); }

void FailCalls(const std::string& name, int32_t count) {
  std::lock_guard lock(gdi::Mutex());
  if (count <= 0) {
    gdi::TheTable().failures.erase(name);
    return;
  }
  // Replaces a count still pending rather than adding to it.
  gdi::TheTable().failures[name] = count;
}

size_t LiveObjectCount(GdiKind kind) {
  std::lock_guard lock(gdi::Mutex());
  size_t count = 0;
  for (gdi::GdiObject* object : gdi::ObjectsOfKind(kind))
    if (!object->stock && !object->screen) ++count;
  return count;
}

size_t LiveObjectCount() {
  std::lock_guard lock(gdi::Mutex());
  size_t count = 0;
  for (const gdi::Slot& slot : gdi::TheTable().slots)
    if (slot.object && !slot.object->stock && !slot.object->screen) ++count;
  return count;
}

uint64_t InvalidHandleCount() {
  std::lock_guard lock(gdi::Mutex());
  return gdi::TheTable().invalidHandles;
}

}  // namespace hooks
}  // namespace w32
