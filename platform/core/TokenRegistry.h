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
  kAreaDragRecord,    // events 80 to 83: the drag record their message names
  kAreaStoredData,    // event 602: the stored document the opening record names
  kHostValueRecord,   // a value record the plug-in lends the host
  // Functions the plug-in gives the host: permanent, registered when the
  // library loads (tests register their own).
  kWatchCallBack,     // (owner token, watcher tokens, count) on a change
  kProcessEntry,      // the entry a new host process runs
  // Objects named for their whole life: registered when made, released
  // when deleted, so that a host naming a dead one finds nothing.
  kWatchOwner,        // the owner of a watch (the watch id)
  kWatchObject,       // an object that watches a host variable or field
  // What the plug-in lends the host for one call.
  kHostText,          // a text: counted for -250 and -407, bare for -60
  kHostRect,          // a rectangle record (-305, 180)
  kHostRegion,        // a region (180)
  kHostEventRecord,   // an event record the host fills (361, 362)
  kHostDataBuffer,    // bytes the host reads or fills (-101, -137)
  kHostServiceRecord, // the record of -106
  // What the host lends the plug-in.
  kHostShapeRecord,   // the 180-byte record 180 answers
  kTextServiceEntry,  // the host's text service (184)
  // --- host-form dialogs ---
  kHostDialog,          // a dialog, for its whole life (-258, -259)
  kFormEventCallBack,   // (form, event record, counted name, code, unused)
  kModelessCallBack,    // (form, event record) -> the event was the form's
  kAreaObjectCallBack,  // (instance slot, counted name, value, event record)
  // --- Host text service ---
  kTextServiceCallBack,  // the plug-in's edit call-back: permanent
  kTextServiceContext,   // {bridge, pane} for the time of a check
  kTextServiceRange,     // the range record of range mode, for one call
  kTextServiceText,      // a text either side lends for one call
  // --- Language routines ---
  kRoutineResult,  // the host's result buffer of a routine call (real, text,
                   // host text, date), named in the result cell
  // A pane, for its whole life: what its guard and the area slots hold.
  kPane,
};

/// The last kind: loops over every kind stop here.
constexpr TokenKind kLastTokenKind = TokenKind::kPane;

/// Addresses that travel in 32-bit fields: the owner of the memory registers
/// it, the other side resolves the token, and the owner releases it when the
/// object dies.
using TokenRegistry = NumberedTable<TokenKind>;

/// The process-wide registry of the platform library.
TokenRegistry& Tokens();

}  // namespace standin
