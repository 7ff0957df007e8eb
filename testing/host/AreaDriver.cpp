#include "testing/host/AreaDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "platform/core/TokenRegistry.h"
#include "testing/host/BlockView.h"
#include "testing/host/StandInHost.h"

namespace standin {

namespace {

constexpr int32_t kRectRecordSize = 8;
constexpr int32_t kNameRecordSize = 256;
constexpr int32_t kLongestName = 255;

/// Tokens the host registers for one call and releases after it.
class CallTokens {
 public:
  CallTokens() = default;
  CallTokens(const CallTokens&) = delete;
  CallTokens& operator=(const CallTokens&) = delete;
  ~CallTokens() {
    for (uint32_t token : tokens_) Tokens().Release(token);
  }

  uint32_t Register(TokenKind kind, void* memory) {
    const uint32_t token = Tokens().Issue(kind, memory);
    tokens_.push_back(token);
    return token;
  }

 private:
  std::vector<uint32_t> tokens_;
};

AreaEvent Coded(uint16_t code, int32_t message = 0) {
  AreaEvent event;
  event.code = code;
  event.message = message;
  return event;
}

std::string BlockText(const std::array<uint8_t, kAreaBlockSize>& block) {
  std::ostringstream out;
  for (int32_t field = 0; field < kAreaBlockSize; field += 4)
    out << " @" << field << "=" << ReadWord(block.data() + field);
  return out.str();
}

}  // namespace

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

// --- Areas -------------------------------------------------------------------------

uint32_t PlugInArea::SlotToken() const { return ReadWord(slot_.data()); }

void PlugInArea::SetSlotToken(uint32_t token) { WriteWord(slot_.data(), token); }

PlugInArea& AreaDriver::Add(int32_t selector, std::string name, AreaRect rect) {
  return areas_.emplace_back(selector, std::move(name), rect);
}

AreaAnswer AreaDriver::Send(PlugInArea& area, const AreaEvent& event) {
  CallTokens tokens;

  std::array<uint8_t, kOpeningRecordSize> opening = event.openingRecord;
  int32_t message = event.message;
  if (event.withOpeningRecord)
    message = static_cast<int32_t>(tokens.Register(TokenKind::kAreaOpeningRecord, opening.data()));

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
  blockView.SetU32(kAreaSlotField, tokens.Register(TokenKind::kAreaSlot, area.SlotCell()));
  const std::array<uint8_t, kAreaBlockSize> sent = block;

  Deliver(area.Selector(), block.data());

  lastBlock_ = block;
  AreaAnswer answer;
  answer.blockRestored = block == sent;
  if (!answer.blockRestored)
    ADD_FAILURE() << "area event " << event.code << ": the block came back changed; sent"
                  << BlockText(sent) << ", back" << BlockText(block);
  answer.record = record;
  answer.code = static_cast<uint16_t>(recordView.I16(kEventCodeField));
  answer.message = recordView.I32(kEventMessageField);
  answer.when = recordView.I32(kEventWhenField);
  answer.whereV = recordView.I16(kEventWhereVField);
  answer.whereH = recordView.I16(kEventWhereHField);
  answer.modifiers = static_cast<uint16_t>(recordView.I16(kEventModifiersField));
  return answer;
}

void AreaDriver::Deliver(int32_t selector, uint8_t* block) {
  if (delivery_) {
    delivery_(selector, block);
    return;
  }
  host_.Send(selector, block);
}

}  // namespace standin
