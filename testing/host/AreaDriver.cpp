/*
 * Builds area events as plain values and delivers them to a plug-in area, then reads back what the
 * plug-in wrote. The AreaEvent factories only fill in fields; no token or handle exists until Send
 * turns an event into byte records. Send registers those records, points the area block at them,
 * calls Deliver and copies the answer out of the same buffers. Tokens and the drag type list last
 * for one Send, while an area's slot cell keeps its content from one event to the next.
 */
#include "testing/host/AreaDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/Memory.h"
#include "testing/host/BlockView.h"
#include "testing/host/StandInHost.h"

namespace standin {

namespace {

constexpr int32_t kRectRecordSize = 8;
// A count byte plus the 255 characters that one byte can count.
constexpr int32_t kNameRecordSize = 256;
constexpr int32_t kLongestName = 255;

// The drag type list's layout.
constexpr int32_t kTypeListVersion = 1;
constexpr int32_t kTypeListKinds = 18;
// Capacity and count directly follow the kind mask (18 to 21), and the entries start at 26, so
// entry i begins at 26 + 70 * i.
constexpr int32_t kTypeListCapacity = 22;
constexpr int32_t kTypeListCount = 24;
constexpr int32_t kTypeListHead = 26;
constexpr int32_t kTypeEntrySize = 70;
// Counted from the entry's start: the length is at 2, the units run from 4 to 67, and bytes 68 and
// 69 stay zero.
constexpr int32_t kTypeEntryName = 2;
constexpr int32_t kTypeNameUnits = 32;
// Every kind of drag.
constexpr int32_t kAllKinds = -1;

/// Tokens the host registers for one call and releases after it.
class CallTokens {
 public:
  CallTokens() = default;
  CallTokens(const CallTokens&) = delete;
  CallTokens& operator=(const CallTokens&) = delete;
  // Runs when Send returns, after the answer has been read, so every token handed out during the
  // call is released on any way out.
  ~CallTokens() {
    for (uint32_t token : tokens_) Tokens().Release(token);
  }

  // The token refers to the caller's buffer itself, so the buffer must neither move nor be resized
  // before the delivery is over.
  uint32_t Register(TokenKind kind, void* memory) {
    const uint32_t token = Tokens().Issue(kind, memory);
    tokens_.push_back(token);
    return token;
  }

 private:
  std::vector<uint32_t> tokens_;
};

// Everything not set here keeps its AreaEvent default: zero fields, no records, and -1 for the
// stored length and the type claim, which means the real sizes are used.
AreaEvent Coded(uint16_t code, int32_t message = 0) {
  AreaEvent event;
  event.code = code;
  event.message = message;
  return event;
}

// Serves both drag layouts, which differ in size and in where the kind lies: 90 bytes with the
// kind at 86, or 22 bytes with it at 4. The kind's four bytes must fit within size. The type list
// field stays zero until Send fills it.
AreaEvent WithDragRecord(uint16_t code, int32_t size, int32_t kind, int32_t kindField,
                         std::vector<std::string> types) {
  AreaEvent event = Coded(code);
  event.withDragRecord = true;
  event.dragRecord.assign(static_cast<size_t>(size), 0);
  WriteWord(event.dragRecord.data() + kindField, static_cast<uint32_t>(kind));
  event.dragTypes = std::move(types);
  return event;
}

std::string BlockText(const std::array<uint8_t, kAreaBlockSize>& block) {
  std::ostringstream out;
  for (int32_t field = 0; field < kAreaBlockSize; field += 4)
    out << " @" << field << "=" << ReadWord(block.data() + field);
  return out.str();
}

}  // namespace

// The block is sized by the real types, never by the claim: two types give 26 + 2 * 70 = 166
// bytes, even when claimedCount is 5 and both count fields say 5. A claim of 0 is also taken
// literally; only a negative one falls back to the real count.
std::vector<uint8_t> DragTypeListBytes(const std::vector<std::string>& types,
                                       int32_t claimedCount) {
  const auto count = static_cast<int32_t>(types.size());
  std::vector<uint8_t> bytes(static_cast<size_t>(kTypeListHead + count * kTypeEntrySize), 0);
  WriteShort(bytes.data(), kTypeListVersion);
  WriteWord(bytes.data() + kTypeListKinds, static_cast<uint32_t>(kAllKinds));
  const int32_t claimed = claimedCount >= 0 ? claimedCount : count;
  WriteShort(bytes.data() + kTypeListCapacity, static_cast<int16_t>(claimed));
  WriteShort(bytes.data() + kTypeListCount, static_cast<int16_t>(claimed));
  for (int32_t i = 0; i < count; ++i) {
    uint8_t* entry = bytes.data() + kTypeListHead + i * kTypeEntrySize;
    entry[0] = 1;  // offered
    const std::string& name = types[static_cast<size_t>(i)];
    // Longer names are cut to the 32 units an entry holds, and the stored length is the cut one.
    const auto length = static_cast<int32_t>(std::min<size_t>(name.size(), kTypeNameUnits));
    WriteShort(entry + kTypeEntryName, static_cast<int16_t>(length));
    for (int32_t k = 0; k < length; ++k) {
      // Each byte becomes one unit, with no decoding of multi-byte text. The cast to uint8_t
      // prevents sign extension where char is signed: 0xE9 becomes 0x00E9, not 0xFFE9.
      const uint16_t unit = static_cast<uint8_t>(name[static_cast<size_t>(k)]);
      std::memcpy(entry + kTypeEntryName + 2 + 2 * k, &unit, sizeof unit);
    }
  }
  return bytes;
}

// --- Events ------------------------------------------------------------------------

AreaEvent AreaEvent::Open(int32_t message, uint16_t modifiers) {
  AreaEvent event = Coded(kAreaOpenEvent, message);
  event.modifiers = modifiers;
  return event;
}

AreaEvent AreaEvent::OpenWithRecord(bool window, bool printing) {
  AreaEvent event = Coded(kAreaOpenWithRecordEvent);
  event.withOpeningRecord = true;
  event.openingRecord[kOpeningWindowField] = window ? 1 : 0;
  event.openingRecord[kOpeningPrintingField] = printing ? 1 : 0;
  return event;
}

AreaEvent AreaEvent::Close(int32_t message) { return Coded(kAreaCloseEvent, message); }

AreaEvent AreaEvent::Click(int16_t v, int16_t h, uint16_t modifiers) {
  AreaEvent event = Coded(kAreaClickEvent);
  event.whereV = v;
  event.whereH = h;
  event.modifiers = modifiers;
  return event;
}

AreaEvent AreaEvent::FocusGained(int32_t message) {
  return Coded(kAreaFocusGainedEvent, message);
}

AreaEvent AreaEvent::FocusLost(int32_t message) { return Coded(kAreaFocusLostEvent, message); }

AreaEvent AreaEvent::GiveUpFocus() { return Coded(kAreaGiveUpFocusEvent); }

AreaEvent AreaEvent::DesignDraw() { return Coded(kAreaDesignDrawEvent); }

AreaEvent AreaEvent::Properties() { return Coded(kAreaPropertiesEvent); }

AreaEvent AreaEvent::ReleaseData() { return Coded(kAreaReleaseDataEvent); }

AreaEvent AreaEvent::Design603() { return Coded(kAreaDesign603Event); }

AreaEvent AreaEvent::ToolIcon() { return Coded(kAreaToolIconEvent); }

AreaEvent AreaEvent::KeepDesign() { return Coded(kAreaKeepDesignEvent); }

AreaEvent AreaEvent::EndDesign() { return Coded(kAreaEndDesignEvent); }

AreaEvent AreaEvent::Other(uint16_t code, int32_t message) { return Coded(code, message); }

// --- The window's events ---

AreaEvent AreaEvent::OpenArea(int32_t table, int16_t page, bool interprocess) {
  AreaEvent event = Open(0, 1);
  // The event record has no fields of its own for these, so the table travels in the 32-bit field
  // at 6 and the page in the 16-bit field at 12.
  event.when = table;
  // The interprocess byte is the first of the 16-bit field at 10.
  event.whereV = interprocess ? 1 : 0;
  event.whereH = page;
  return event;
}

AreaEvent AreaEvent::OpenWindowWithRecord(int16_t level, int16_t table, int16_t page,
                                          int16_t lookPlusOne) {
  // The base event sets the window byte at 24 and clears the printing byte at 25; the other fields
  // are written over its zeroed record.
  AreaEvent event = OpenWithRecord(true, false);
  WriteShort(event.openingRecord.data() + kOpeningLevelField, level);
  WriteShort(event.openingRecord.data() + kOpeningPageField, page);
  WriteShort(event.openingRecord.data() + kOpeningTableField, table);
  WriteShort(event.openingRecord.data() + kOpeningLookField, lookPlusOne);
  return event;
}

// Leaves withOpeningRecord false, so Send passes the message 0 through instead of replacing it
// with a token.
AreaEvent AreaEvent::OpenWithoutRecord() { return Coded(kAreaOpenWithRecordEvent, 0); }

// Works on a copy, so the original event can be reused. Send looks at the stored data only when
// the event also has an opening record; on other events this changes nothing that is sent.
AreaEvent AreaEvent::WithStoredData(std::vector<uint8_t> data, int32_t length) const {
  AreaEvent event = *this;
  event.withStoredData = true;
  event.storedData = std::move(data);
  event.storedLength = length;
  return event;
}

AreaEvent AreaEvent::Idle() { return Coded(kAreaIdleEvent); }

AreaEvent AreaEvent::MouseUp(int16_t v, int16_t h, uint16_t modifiers) {
  AreaEvent event = Click(v, h, modifiers);
  event.code = kAreaMouseUpEvent;
  return event;
}

// Character 0x41 with key code 0x0B gives the message 0x0B41.
AreaEvent AreaEvent::KeyDown(uint8_t character, uint8_t keyCode, uint16_t modifiers,
                             bool autoKey) {
  AreaEvent event = Coded(autoKey ? kAreaAutoKeyEvent : kAreaKeyDownEvent,
                          static_cast<int32_t>(character) | static_cast<int32_t>(keyCode) << 8);
  event.modifiers = modifiers;
  return event;
}

// Borrows KeyDown's message packing, then replaces the code.
AreaEvent AreaEvent::KeyUp(uint8_t character, uint8_t keyCode, uint16_t modifiers) {
  AreaEvent event = KeyDown(character, keyCode, modifiers);
  event.code = kAreaKeyUpEvent;
  return event;
}

AreaEvent AreaEvent::Update(int32_t value) { return Coded(kAreaUpdateEvent).WithValue(value); }

AreaEvent AreaEvent::MouseMoved(int16_t v, int16_t h) {
  AreaEvent event = Coded(kAreaMouseMovedEvent);
  event.whereV = v;
  event.whereH = h;
  return event;
}

AreaEvent AreaEvent::FocusQuery() { return Coded(kAreaFocusQueryEvent); }

AreaEvent AreaEvent::Resized() { return Coded(kAreaResizedEvent); }

AreaEvent AreaEvent::FocusWord(uint16_t word) { return Coded(kAreaFocusWordEvent).WithWord(word); }

AreaEvent AreaEvent::Wheel(int16_t v, int16_t h) {
  AreaEvent event = MouseMoved(v, h);
  event.code = kAreaWheelEvent;
  return event;
}

AreaEvent AreaEvent::LoadField() { return Coded(kAreaLoadFieldEvent); }

AreaEvent AreaEvent::SaveField(int32_t value) {
  return Coded(kAreaSaveFieldEvent).WithValue(value);
}

// The point goes into the event record here, whereas Drop writes it into the drag record and
// leaves the event record's point at zero.
AreaEvent AreaEvent::DragOver(int16_t v, int16_t h, int32_t kind,
                              std::vector<std::string> types) {
  AreaEvent event =
      WithDragRecord(kAreaDragOverEvent, kDragRecordSize, kind, kDragKindField, std::move(types));
  event.whereV = v;
  event.whereH = h;
  return event;
}

AreaEvent AreaEvent::DragLeft() { return Coded(kAreaDragLeftEvent); }

AreaEvent AreaEvent::Drop(int16_t v, int16_t h, int32_t kind, std::vector<std::string> types) {
  AreaEvent event =
      WithDragRecord(kAreaDropEvent, kDragRecordSize, kind, kDragKindField, std::move(types));
  WriteShort(event.dragRecord.data() + kDragDropVField, v);
  WriteShort(event.dragRecord.data() + kDragDropHField, h);
  return event;
}

AreaEvent AreaEvent::DragFeedback(std::array<int16_t, 4> rect, int16_t v, int16_t h,
                                  int16_t phase, int32_t kind, std::vector<std::string> types) {
  AreaEvent event = WithDragRecord(kAreaDragFeedbackEvent, kFeedbackRecordSize, kind,
                                   kFeedbackKindField, std::move(types));
  uint8_t* record = event.dragRecord.data();
  // The four sides land at 8, 10, 12 and 14, just before the point at 16.
  for (size_t i = 0; i < rect.size(); ++i)
    WriteShort(record + kFeedbackRectField + 2 * static_cast<int32_t>(i), rect[i]);
  WriteShort(record + kFeedbackVField, v);
  WriteShort(record + kFeedbackHField, h);
  WriteShort(record + kFeedbackPhaseField, phase);
  return event;
}

AreaEvent AreaEvent::WithValue(int32_t value) const {
  AreaEvent event = *this;
  event.when = value;
  return event;
}

AreaEvent AreaEvent::WithWord(uint16_t word) const {
  AreaEvent event = *this;
  event.modifiers = word;
  return event;
}

// --- Areas -------------------------------------------------------------------------

uint32_t PlugInArea::SlotToken() const { return ReadWord(slot_.data()); }

void PlugInArea::SetSlotToken(uint32_t token) { WriteWord(slot_.data(), token); }

// The deque constructs the area in place, which its deleted copy constructor requires, and
// appending never invalidates references returned earlier.
PlugInArea& AreaDriver::Add(int32_t selector, std::string name, AreaRect rect) {
  return areas_.emplace_back(selector, std::move(name), rect);
}

// Names need not be unique; the area added first wins.
const PlugInArea* AreaDriver::Find(const std::string& name) const {
  for (const PlugInArea& area : areas_)
    if (area.Name() == name) return &area;
  return nullptr;
}

AreaAnswer AreaDriver::Send(PlugInArea& area, const AreaEvent& event) {
  CallTokens tokens;

  // The plug-in gets copies to write into, so the caller's const event stays unchanged and can be
  // sent again.
  std::array<uint8_t, kOpeningRecordSize> opening = event.openingRecord;
  std::vector<uint8_t> stored = event.storedData;
  int32_t message = event.message;
  if (event.withOpeningRecord) {
    if (event.withStoredData) {
      const uint32_t data =
          stored.empty() ? 0 : tokens.Register(TokenKind::kAreaStoredData, stored.data());
      WriteWord(opening.data() + kOpeningDataField, data);
      // A given length is written as it is, even if it disagrees with the data: 10 bytes with a
      // storedLength of 400 are announced as 400.
      const int32_t length =
          event.storedLength >= 0 ? event.storedLength : static_cast<int32_t>(stored.size());
      WriteWord(opening.data() + kOpeningLengthField, static_cast<uint32_t>(length));
    }
    message = static_cast<int32_t>(tokens.Register(TokenKind::kAreaOpeningRecord, opening.data()));
  }

  // The drag record and its type list live for the call alone.
  std::vector<uint8_t> drag = event.dragRecord;
  uint32_t typeList = 0;
  if (event.withDragRecord) {
    // A claim without types still makes a list, consisting of the head alone.
    if (!event.dragTypes.empty() || event.dragTypeClaim >= 0) {
      const std::vector<uint8_t> list = DragTypeListBytes(event.dragTypes, event.dragTypeClaim);
      typeList = NewHandleWith(list.data(), list.size());
      const int32_t field =
          event.code == kAreaDragFeedbackEvent ? kFeedbackTypesField : kDragTypesField;
      // A record too short for the field is sent without the handle; at offset 78 it needs at
      // least 82 bytes.
      if (drag.size() >= static_cast<size_t>(field) + sizeof(uint32_t))
        WriteWord(drag.data() + field, typeList);
    }
    message = static_cast<int32_t>(tokens.Register(TokenKind::kAreaDragRecord, drag.data()));
  }

  // Filled only now because message may have been replaced by a record's token above.
  std::array<uint8_t, kEventRecordSize> record{};
  BlockView recordView(record.data());
  recordView.SetI16(kEventCodeField, static_cast<int16_t>(event.code));
  recordView.SetI32(kEventMessageField, message);
  recordView.SetI32(kEventWhenField, event.when);
  recordView.SetI16(kEventWhereVField, event.whereV);
  recordView.SetI16(kEventWhereHField, event.whereH);
  recordView.SetI16(kEventModifiersField, static_cast<int16_t>(event.modifiers));

  std::array<uint8_t, kRectRecordSize> rect{};
  BlockView rectView(rect.data());
  rectView.SetI16(0, area.Rect().top);
  rectView.SetI16(2, area.Rect().left);
  rectView.SetI16(4, area.Rect().bottom);
  rectView.SetI16(6, area.Rect().right);

  std::array<uint8_t, kNameRecordSize> name{};
  const auto length = static_cast<int32_t>(std::min<size_t>(area.Name().size(), kLongestName));
  name[0] = static_cast<uint8_t>(length);
  std::copy_n(area.Name().begin(), length, name.begin() + 1);

  std::array<uint8_t, kAreaBlockSize> block{};
  BlockView blockView(block.data());
  blockView.SetU32(kAreaEventField, tokens.Register(TokenKind::kAreaEventRecord, record.data()));
  blockView.SetU32(kAreaRectField, tokens.Register(TokenKind::kAreaRect, rect.data()));
  blockView.SetU32(kAreaNameField, tokens.Register(TokenKind::kAreaName, name.data()));
  // Unlike the other three, this token refers to the area's own storage, so what the plug-in
  // stores there is still present at the next event.
  blockView.SetU32(kAreaSlotField, tokens.Register(TokenKind::kAreaSlot, area.SlotCell()));
  const std::array<uint8_t, kAreaBlockSize> sent = block;

  const ToolboxPort port = tbport::GetPort();
  if (area.Window() != 0) tbport::SetPort(area.Window());
  Deliver(area.Selector(), block.data());
  // Puts back the port that was current before the call, even if the delivery itself switched
  // ports.
  tbport::SetPort(port);
  // The list goes away only after delivery. The drag record kept below may still contain this
  // handle's number, which must not be used any more.
  if (typeList != 0) tbport::DisposeHandle(typeList);

  lastBlock_ = block;
  lastDragRecord_ = drag;
  AreaAnswer answer;
  answer.blockRestored = block == sent;
  // ADD_FAILURE does not stop the test, so the answer is still filled in and returned.
  if (!answer.blockRestored)
    ADD_FAILURE() << "area event " << event.code << ": the block came back changed; sent"
                  << BlockText(sent) << ", back" << BlockText(block);
  answer.record = record;
  // The view reads the same bytes the event token referred to, so these are the values after the
  // plug-in's changes.
  answer.code = static_cast<uint16_t>(recordView.I16(kEventCodeField));
  answer.message = recordView.I32(kEventMessageField);
  answer.when = recordView.I32(kEventWhenField);
  answer.whereV = recordView.I16(kEventWhereVField);
  answer.whereH = recordView.I16(kEventWhereHField);
  answer.modifiers = static_cast<uint16_t>(recordView.I16(kEventModifiersField));
  return answer;
}

// A delivery that has been set replaces the host's route entirely; the host is not called as well.
void AreaDriver::Deliver(int32_t selector, uint8_t* block) {
  if (delivery_) {
    delivery_(selector, block);
    return;
  }
  host_.Send(selector, block);
}

}  // namespace standin
