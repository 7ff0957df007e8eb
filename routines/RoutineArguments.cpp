/*
 * Reads a routine's parameters through the block's pointers and writes its answer back to the
 * host. A long answer goes straight into the result cell; a real, text, host text or date goes
 * into a buffer found through the token the cell holds on entry. Require checks up front that all
 * this storage exists, and the getters and setters still tolerate a missing place by reading an
 * empty value or writing nothing.
 */
#include "routines/RoutineArguments.h"

#include <algorithm>

#include "foundation/streams/ByteOrder.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/strings/VString.h"
#include "host/VHostBridge.h"
#include "platform/core/TokenRegistry.h"

namespace {

// The error of a call the host did not give its storage for.
constexpr int32_t kIncompleteCall = 1;

// The date record: day, month and year as i16.
constexpr int32_t kDateDay = 0;
// Each field takes two bytes, so the record fills bytes 0 to 5.
constexpr int32_t kDateMonth = 2;
constexpr int32_t kDateYear = 4;

// Lists the kinds whose cell holds a token rather than the value. A new kind answered through a
// buffer has to be added here, or Require will not notice that its buffer is missing.
bool AnswersThroughToken(RoutineResultKind kind) {
  switch (kind) {
    case RoutineResultKind::kReal:
    case RoutineResultKind::kText:
    case RoutineResultKind::kHostText:
    case RoutineResultKind::kDate:
      return true;
    default:
      return false;
  }
}

/// A count byte and at most limit characters.
void WriteCounted(uint8_t* buffer, VString& text, int32_t limit) {
  // The characters go in behind the count byte, so the buffer needs limit + 1 bytes. The limit
  // must not exceed 255, or the count would no longer fit its byte; the callers clamp it.
  buffer[0] = static_cast<uint8_t>(text.GetChars8(buffer + 1, limit, kMacCharset));
}

}  // namespace

// Both pointers are kept, not what they point to, so the block and the cell must outlive this
// object.
RoutineArguments::RoutineArguments(void* parameters, int32_t* result)
    : block_(static_cast<void* const*>(parameters)), result_(result) {}

void RoutineArguments::Require(const RoutineSignature& signature) const {
  for (int32_t i = 0; i < signature.count; ++i) {
    // The host may leave out a parameter the routine does not use.
    if (signature.parameters[static_cast<size_t>(i)].use == RoutineParameterUse::kUnread) continue;
    if (At(i + 1) == nullptr) throw LumoLanguageErrorKind{kIncompleteCall};
  }
  if (signature.result == RoutineResultKind::kNone) return;
  if (result_ == nullptr) throw LumoLanguageErrorKind{kIncompleteCall};
  if (AnswersThroughToken(signature.result) && ResultBuffer() == nullptr)
    throw LumoLanguageErrorKind{kIncompleteCall};
}

// The index is checked against the block's slots, not against the routine's own parameter count,
// so callers must keep to the parameters in its signature.
uint8_t* RoutineArguments::At(int32_t index) const {
  if (block_ == nullptr || index < 1 || index > kRoutineParameterSlots) return nullptr;
  return static_cast<uint8_t*>(block_[index - 1]);
}

uint8_t* RoutineArguments::ResultBuffer() const {
  if (result_ == nullptr) return nullptr;
  // A separate flag rather than a test for null, so that a token which names nothing is also
  // looked up just once.
  if (!bufferResolved_) {
    buffer_ = static_cast<uint8_t*>(standin::Tokens().Resolve(static_cast<uint32_t>(*result_),
                                                              standin::TokenKind::kRoutineResult));
    bufferResolved_ = true;
  }
  return buffer_;
}

int16_t RoutineArguments::GetInteger(int32_t index) const {
  const uint8_t* at = At(index);
  return at != nullptr ? LoadNative<int16_t>(at) : int16_t{0};
}

int32_t RoutineArguments::GetLong(int32_t index) const {
  const uint8_t* at = At(index);
  return at != nullptr ? LoadNative<int32_t>(at) : 0;
}

double RoutineArguments::GetReal(int32_t index) const {
  const uint8_t* at = At(index);
  return at != nullptr ? LoadNative<double>(at) : 0.0;
}

uint32_t RoutineArguments::GetHandle(int32_t index) const {
  const uint8_t* at = At(index);
  return at != nullptr ? LoadNative<uint32_t>(at) : 0;
}

void RoutineArguments::GetText(int32_t index, VString& out, int32_t limit) const {
  out.Clear();
  const uint8_t* at = At(index);
  if (at == nullptr) return;
  // The first byte is the count, and the smaller of count and limit wins: a count of 40 with a
  // limit of 31 reads 31 characters.
  out.SetFromChars8(at + 1, 0, std::min<int32_t>(at[0], limit), kMacCharset);
}

void RoutineArguments::GetHostText(int32_t index, VString& out) const {
  out.Clear();
  const uint8_t* at = At(index);
  if (at != nullptr) VHostBridge::TextFromHostText(out, at);
}

VDateRecord RoutineArguments::GetDate(int32_t index) const {
  VDateRecord date;
  const uint8_t* at = At(index);
  // Without storage the caller gets the record as VDateRecord constructs it.
  if (at == nullptr) return date;
  date.day = LoadNative<int16_t>(at + kDateDay);
  date.month = LoadNative<int16_t>(at + kDateMonth);
  date.year = LoadNative<int16_t>(at + kDateYear);
  return date;
}

void RoutineArguments::SetInteger(int32_t index, int16_t value) {
  if (uint8_t* at = At(index)) StoreNative(at, value);
}

void RoutineArguments::SetLong(int32_t index, int32_t value) {
  if (uint8_t* at = At(index)) StoreNative(at, value);
}

void RoutineArguments::SetText(int32_t index, VString& text, int32_t limit) {
  // A larger limit is cut to what the count byte can express: 300 becomes 255.
  if (uint8_t* at = At(index)) WriteCounted(at, text, std::min(limit, kTextMax));
}

void RoutineArguments::SetLongResult(int32_t value) {
  if (result_ == nullptr) return;
  *result_ = value;
  // The cell holds a number now, no token.
  buffer_ = nullptr;
  // Marking the lookup as done keeps ResultBuffer from taking the number for a token. Any buffered
  // answer set after this is therefore dropped.
  bufferResolved_ = true;
}

void RoutineArguments::SetRealResult(double value) {
  if (uint8_t* buffer = ResultBuffer()) StoreNative(buffer, value);
}

void RoutineArguments::SetTextResult(VString& text, int32_t limit) {
  if (uint8_t* buffer = ResultBuffer()) WriteCounted(buffer, text, std::min(limit, kTextMax));
}

void RoutineArguments::SetDateResult(const VDateRecord& date) {
  uint8_t* buffer = ResultBuffer();
  if (buffer == nullptr) return;
  StoreNative(buffer + kDateDay, date.day);
  StoreNative(buffer + kDateMonth, date.month);
  StoreNative(buffer + kDateYear, date.year);
}

uint8_t* RoutineArguments::GetHostTextResult() const { return ResultBuffer(); }
