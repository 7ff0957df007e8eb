#pragma once

#include "platform/core/NumberedTable.h"

namespace standin {

/// What a token stands for. Kinds are added as the code that passes such
/// addresses through 32-bit fields arrives.
enum class TokenKind : uint32_t {
  // Selector 401: the plug-in's table of six host formatting routines, which
  // the host fills with tokens of the kinds below.
  kHostFormattingTable,
  kHostRoutine,      // a routine the plug-in only tests for presence
  kHostDateRoutine,  // (date record, out text, format)
  kHostTimeRoutine,  // (seconds, out text, format)
  kHostTextRoutine,  // (text rewritten in place, format text)
  kHostAlertText,    // selector -249: the plug-in's counted text to show
  kHostPathBuffer,   // selector -115: the plug-in's buffer the host fills with a path
  kHostCallBack,     // the host's call-back, named in the start-up record
  kModuleInstance,   // the plug-in library, announced with selector -433
  // Area events: the four fields of the area block, registered by whoever
  // owns the memory (the host, or the package for a synthetic event).
  kAreaEventRecord,   // the 16-byte event record
  kAreaRect,          // the area's rectangle record
  kAreaName,          // the area's counted name
  kAreaSlot,          // the 32-bit cell that holds the area's instance token
  kAreaOpeningRecord, // event 602: the record its message names
  kAreaInstance,      // a plug-in instance, as it stands in a slot cell
  kHostValueRecord,   // a value record the plug-in lends the host
};

/// The last kind: loops over every kind stop here.
constexpr TokenKind kLastTokenKind = TokenKind::kHostValueRecord;

/// Addresses that travel in 32-bit fields: the owner of the memory registers
/// it, the other side resolves the token, and the owner releases it when the
/// object dies.
using TokenRegistry = NumberedTable<TokenKind>;

/// The process-wide registry of the platform library.
TokenRegistry& Tokens();

}  // namespace standin
