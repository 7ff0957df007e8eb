/*
 * Gives typed access to the bytes a host passes with an area event, without copying the event
 * record or the parameters. Every pointer but the parameters' own is reached by resolving a 32-bit
 * token of an expected kind, so a lookup can come back null and most readers then fall back to a
 * neutral value. An opening record is found through the block: its event token leads to the event,
 * whose message is in turn the record's token. The event accessors and ReadRect do not test for
 * null, so their callers must.
 */
#include "plugin/VHostAreaBlock.h"

#include <algorithm>

#include "foundation/streams/ByteOrder.h"
#include "foundation/strings/VString.h"
#include "platform/core/TokenRegistry.h"

namespace {

using standin::TokenKind;

// The area name goes into a field of 40 characters.
constexpr int32_t kAreaNameMax = 40;

}  // namespace

// --- Event record ------------------------------------------------------------------

uint16_t VHostAreaEvent::GetCode() const { return LoadNative<uint16_t>(bytes_ + kCode); }

void VHostAreaEvent::SetCode(uint16_t code) { StoreNative(bytes_ + kCode, code); }

int32_t VHostAreaEvent::GetMessage() const { return LoadNative<int32_t>(bytes_ + kMessage); }

void VHostAreaEvent::SetMessage(int32_t message) { StoreNative(bytes_ + kMessage, message); }

int32_t VHostAreaEvent::GetWhen() const { return LoadNative<int32_t>(bytes_ + kWhen); }

void VHostAreaEvent::SetWhen(int32_t when) { StoreNative(bytes_ + kWhen, when); }

int16_t VHostAreaEvent::GetWhereV() const { return LoadNative<int16_t>(bytes_ + kWhereV); }

int16_t VHostAreaEvent::GetWhereH() const { return LoadNative<int16_t>(bytes_ + kWhereH); }

void VHostAreaEvent::SetWhereV(int16_t v) { StoreNative(bytes_ + kWhereV, v); }

void VHostAreaEvent::SetWhereH(int16_t h) { StoreNative(bytes_ + kWhereH, h); }

uint16_t VHostAreaEvent::GetModifiers() const { return LoadNative<uint16_t>(bytes_ + kModifiers); }

void VHostAreaEvent::SetModifiers(uint16_t modifiers) { StoreNative(bytes_ + kModifiers, modifiers); }

// --- Area block --------------------------------------------------------------------

uint32_t VHostAreaBlock::GetToken(Field field) const {
  // A block made from null reads each token as 0, so the lookups below need no test of their own
  // for it.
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

// Two lookups: the block's slot token leads to the cell, and the cell's content to the pane. The
// cast from an untyped pointer adjusts nothing, so the registered address must be that of the
// VPane part.
VPane* VHostAreaBlock::GetInstance() const {
  return static_cast<VPane*>(
      standin::Tokens().Resolve(GetInstanceToken(), TokenKind::kPane));
}

void VHostAreaBlock::SetInstance(uint32_t instanceToken) {
  auto* cell = static_cast<uint8_t*>(
      standin::Tokens().Resolve(GetToken(kSlot), TokenKind::kAreaSlot));
  if (cell) StoreNative(cell, instanceToken);
}

const uint8_t* VHostAreaBlock::GetRect() const {
  return static_cast<const uint8_t*>(standin::Tokens().Resolve(GetToken(kRect), TokenKind::kAreaRect));
}

ToolboxRect VHostAreaBlock::ReadRect(const uint8_t* rect) {
  // Vertical comes before horizontal: the numbers 10, 20, 110, 220 give top 10, left 20, bottom
  // 110, right 220.
  ToolboxRect out{};
  out.top = LoadNative<int16_t>(rect);
  out.left = LoadNative<int16_t>(rect + 2);
  out.bottom = LoadNative<int16_t>(rect + 4);
  out.right = LoadNative<int16_t>(rect + 6);
  return out;
}

void VHostAreaBlock::GetAreaName(VString& name) const {
  // Cleared first, so that the early return leaves no earlier name behind.
  name.Clear();
  const auto* counted = static_cast<const uint8_t*>(
      standin::Tokens().Resolve(GetToken(kName), TokenKind::kAreaName));
  if (counted == nullptr) return;
  // The host's name may have 255 characters; the window keeps 40.
  const int32_t length = std::min<int32_t>(counted[0], kAreaNameMax);
  // Byte 0 is the count and the characters start at byte 1: a count of 50 takes 40 of them, a
  // count of 12 all 12.
  name.SetFromChars8(counted + 1, 0, length, kMacCharset);
}

// --- Opening record ------------------------------------------------------------------

VHostAreaOpening VHostAreaOpening::Of(const VHostAreaBlock& block) {
  uint8_t* event = block.GetEvent();
  if (event == nullptr) return VHostAreaOpening(nullptr);
  const VHostAreaEvent record(event);
  // Other events use the message differently, such as kForcedClose with event 17, so it must not
  // be looked up as a token before the code is known.
  if (record.GetCode() != kAreaOpenedWithRecord) return VHostAreaOpening(nullptr);
  return VHostAreaOpening(static_cast<const uint8_t*>(standin::Tokens().Resolve(
      static_cast<uint32_t>(record.GetMessage()), TokenKind::kAreaOpeningRecord)));
}

int16_t VHostAreaOpening::Read16(int32_t offset) const {
  return bytes_ != nullptr ? LoadNative<int16_t>(bytes_ + offset) : 0;
}

int16_t VHostAreaOpening::GetLevel() const { return Read16(kOpeningLevel); }

int16_t VHostAreaOpening::GetTable() const { return Read16(kOpeningTable); }

// Read16 would give 0 without a record, which could not be told from a stored page 0.
int16_t VHostAreaOpening::GetPage() const { return bytes_ != nullptr ? Read16(kOpeningPage) : -1; }

int16_t VHostAreaOpening::GetLook() const { return Read16(kOpeningLook); }

const uint8_t* VHostAreaOpening::GetData() const {
  if (bytes_ == nullptr) return nullptr;
  return static_cast<const uint8_t*>(standin::Tokens().Resolve(
      LoadNative<uint32_t>(bytes_ + kOpeningData), TokenKind::kAreaStoredData));
}

// Taken from the record even when GetData gives null, so test that pointer before using the
// length.
int32_t VHostAreaOpening::GetDataLength() const {
  return bytes_ != nullptr ? LoadNative<int32_t>(bytes_ + kOpeningLength) : 0;
}
