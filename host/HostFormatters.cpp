#include "host/HostFormatters.h"

#include <array>
#include <cstring>

#include "host/VHostCallBlock.h"
#include "platform/core/TokenRegistry.h"

using standin::TokenKind;
using standin::Tokens;

namespace {

constexpr int32_t kEntrySize = 4;

// The host writes the entries in the machine's order.
std::array<uint8_t, kFormatterEntryCount * kEntrySize> gTable{};
// The table's token, issued at the first fetch.
uint32_t gTableToken = 0;

uint32_t EntryToken(int32_t entry) {
  uint32_t token = 0;
  std::memcpy(&token, gTable.data() + entry * kEntrySize, sizeof token);
  return token;
}

void* ResolveEntry(int32_t entry, TokenKind kind) {
  const uint32_t token = EntryToken(entry);
  return token == 0 ? nullptr : Tokens().Resolve(token, kind);
}

// Entry 0 marks the table present only while its host's token lives: a
// table filled by a host that is gone is as good as none.
bool TablePresent() {
  return ResolveEntry(kFormattersPresentEntry, TokenKind::kHostRoutine) != nullptr;
}

template <typename Routine>
Routine Formatter(int32_t entry, TokenKind kind) {
  if (!FetchHostFormatters()) return nullptr;
  return reinterpret_cast<Routine>(ResolveEntry(entry, kind));
}

}  // namespace

bool FetchHostFormatters() {
  if (TablePresent()) return true;
  gTable.fill(0);
  if (gTableToken == 0)
    gTableToken = Tokens().Issue(TokenKind::kHostFormattingTable, gTable.data());
  VHostCallBlock block;
  block.SetU32(VHostCallBlock::kFirstLong, gTableToken);
  VHostBridge::Call(kFetchFormattersSelector, &block);
  // What a failed call left in the table is not to be trusted.
  if (block.Failed()) gTable.fill(0);
  return TablePresent();
}

HostDateRoutine HostDateFormatter() {
  return Formatter<HostDateRoutine>(kDateFormatterEntry, TokenKind::kHostDateRoutine);
}

HostTimeRoutine HostTimeFormatter() {
  return Formatter<HostTimeRoutine>(kTimeFormatterEntry, TokenKind::kHostTimeRoutine);
}

HostTextRoutine HostNumberFormatter() {
  return Formatter<HostTextRoutine>(kNumberFormatterEntry, TokenKind::kHostTextRoutine);
}

HostTextRoutine HostTextFormatter() {
  return Formatter<HostTextRoutine>(kTextFormatterEntry, TokenKind::kHostTextRoutine);
}

HostDateRoutine VHostBridge::GetDateFormatter() { return HostDateFormatter(); }

HostTimeRoutine VHostBridge::GetTimeFormatter() { return HostTimeFormatter(); }

HostTextRoutine VHostBridge::GetNumberFormatter() { return HostNumberFormatter(); }

HostTextRoutine VHostBridge::GetTextFormatter() { return HostTextFormatter(); }

void VHostBridge::GetTwoDigitYearPivot(int32_t* pivot, int32_t* century) {
  GetYearPivot(pivot, century);
}

bool VHostBridge::ParseTime(VString& text, int32_t* seconds) {
  return ParseTimeText(text, seconds);
}

void VHostBridge::FormatTimeText(int32_t seconds, int32_t format, VString& out) {
  FormatTime(seconds, format, out);
}

void ReleaseHostFormatters() {
  gTable.fill(0);
  if (gTableToken != 0) Tokens().Release(gTableToken);
  gTableToken = 0;
}
