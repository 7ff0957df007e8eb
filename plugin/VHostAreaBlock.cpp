#include "plugin/VHostAreaBlock.h"

#include "foundation/streams/ByteOrder.h"
#include "platform/core/TokenRegistry.h"

namespace {

using standin::TokenKind;

}  // namespace

// --- Event record ------------------------------------------------------------------

uint16_t VHostAreaEvent::GetCode() const { return LoadNative<uint16_t>(bytes_ + kCode); }

void VHostAreaEvent::SetCode(uint16_t code) { StoreNative(bytes_ + kCode, code); }

int32_t VHostAreaEvent::GetMessage() const { return LoadNative<int32_t>(bytes_ + kMessage); }

void VHostAreaEvent::SetMessage(int32_t message) { StoreNative(bytes_ + kMessage, message); }

int32_t VHostAreaEvent::GetWhen() const { return LoadNative<int32_t>(bytes_ + kWhen); }

void VHostAreaEvent::SetWhen(int32_t when) { StoreNative(bytes_ + kWhen, when); }

uint16_t VHostAreaEvent::GetModifiers() const { return LoadNative<uint16_t>(bytes_ + kModifiers); }

// --- Area block --------------------------------------------------------------------

uint32_t VHostAreaBlock::GetToken(Field field) const {
  return bytes_ ? LoadNative<uint32_t>(bytes_ + field) : 0;
}

void VHostAreaBlock::SetToken(Field field, uint32_t token) {
  if (bytes_) StoreNative(bytes_ + field, token);
}

uint8_t* VHostAreaBlock::GetEvent() const {
  return static_cast<uint8_t*>(
      standin::Tokens().Resolve(GetToken(kEvent), TokenKind::kAreaEventRecord));
}

uint32_t VHostAreaBlock::GetInstanceToken() const {
  const auto* cell = static_cast<const uint8_t*>(
      standin::Tokens().Resolve(GetToken(kSlot), TokenKind::kAreaSlot));
  return cell ? LoadNative<uint32_t>(cell) : 0;
}

VPane* VHostAreaBlock::GetInstance() const {
  return static_cast<VPane*>(
      standin::Tokens().Resolve(GetInstanceToken(), TokenKind::kPane));
}

void VHostAreaBlock::SetInstance(uint32_t instanceToken) {
  auto* cell = static_cast<uint8_t*>(
      standin::Tokens().Resolve(GetToken(kSlot), TokenKind::kAreaSlot));
  if (cell) StoreNative(cell, instanceToken);
}
