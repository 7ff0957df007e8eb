/*
 * Gives typed access to the raw bytes of area event records and area blocks. The block holds
 * tokens instead of pointers, and the token registry turns them into addresses by kind. An
 * instance is reached in two steps: the block's slot token leads to a cell, and the cell holds the
 * token of the VPane.
 */
#include "host/VHostAreaBlock.h"

#include <cstring>

#include "platform/core/TokenRegistry.h"

namespace {

using standin::TokenKind;

// Copying the bytes lets a field sit at any alignment.
template <class T>
T Read(const uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

template <class T>
void Write(uint8_t* at, T value) {
  std::memcpy(at, &value, sizeof value);
}

}  // namespace

// --- Event record ------------------------------------------------------------------

uint16_t VHostAreaEvent::GetCode() const { return Read<uint16_t>(bytes_ + kCode); }

void VHostAreaEvent::SetCode(uint16_t code) { Write(bytes_ + kCode, code); }

int32_t VHostAreaEvent::GetMessage() const { return Read<int32_t>(bytes_ + kMessage); }

void VHostAreaEvent::SetMessage(int32_t message) { Write(bytes_ + kMessage, message); }

int32_t VHostAreaEvent::GetWhen() const { return Read<int32_t>(bytes_ + kWhen); }

void VHostAreaEvent::SetWhen(int32_t when) { Write(bytes_ + kWhen, when); }

uint16_t VHostAreaEvent::GetModifiers() const { return Read<uint16_t>(bytes_ + kModifiers); }

// --- Area block --------------------------------------------------------------------

uint32_t VHostAreaBlock::GetToken(Field field) const {
  // Without a block the token reads as 0.
  return bytes_ ? Read<uint32_t>(bytes_ + field) : 0;
}

void VHostAreaBlock::SetToken(Field field, uint32_t token) {
  if (bytes_) Write(bytes_ + field, token);
}

uint8_t* VHostAreaBlock::GetEvent() const {
  return static_cast<uint8_t*>(
      standin::Tokens().Resolve(GetToken(kEvent), TokenKind::kAreaEventRecord));
}

uint32_t VHostAreaBlock::GetInstanceToken() const {
  const auto* cell = static_cast<const uint8_t*>(
      standin::Tokens().Resolve(GetToken(kSlot), TokenKind::kAreaSlot));
  return cell ? Read<uint32_t>(cell) : 0;
}

VPane* VHostAreaBlock::GetInstance() const {
  return static_cast<VPane*>(
      standin::Tokens().Resolve(GetInstanceToken(), TokenKind::kAreaInstance));
}

void VHostAreaBlock::SetInstance(uint32_t instanceToken) {
  auto* cell = static_cast<uint8_t*>(
      standin::Tokens().Resolve(GetToken(kSlot), TokenKind::kAreaSlot));
  // The instance token goes into the cell, not the block; when the slot does not resolve, nothing
  // is stored.
  if (cell) Write(cell, instanceToken);
}

// --- Instance tokens ---------------------------------------------------------------

uint32_t IssueInstanceToken(VPane* instance) {
  // The kind and the pointer type must match those in GetInstance, which casts the resolved
  // address straight back to VPane.
  return standin::Tokens().Issue(TokenKind::kAreaInstance, instance);
}

void ReleaseInstanceToken(uint32_t token) {
  // Token 0 stands for no instance and is skipped.
  if (token != 0) standin::Tokens().Release(token);
}
