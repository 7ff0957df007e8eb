/*
 * Lets the host's text service work on a text-edit pane. The constructor resolves the service's
 * entry and probes it once, which settles the convention for the bridge's lifetime. Check lends
 * out a token for the bridge and the pane, then passes on either the selected text as a whole or a
 * single line. The service changes the pane by calling EditCallback, which finds its way back
 * through that token. The context, text and range record are lent from local objects or locked
 * memory, so their tokens are for use during the call only.
 */
#include "plugin/VTextServiceBridge.h"

#include <cstring>

#include "foundation/strings/VHandleString.h"
#include "host/RecordBytes.h"
#include "host/VHostBridge.h"
#include "host/VHostBridgePrivate.h"
#include "panes/VTextEditPane.h"
#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/Resources.h"

namespace {

using namespace record_bytes;

using standin::TokenKind;
using standin::Tokens;

// What the service's records point at for the time of a check.
struct ServiceContext {
  VTextServiceBridge* bridge;
  VTextEditPane* pane;
};

// Shared by all bridges; 0 means that no token has been issued yet.
uint32_t gEditCallBackToken = 0;

// Writes into the line parameter's handle, which stays the bridge's.
void PutLineField(ToolboxHandle parameter, int32_t offset, const void* bytes, int32_t count) {
  // When the lock gives no address the write is skipped. The offset plus the count must stay
  // within the handle: the last field used, at 28 with 4 bytes, ends exactly at 32.
  auto* data = static_cast<uint8_t*>(tbport::HLock(parameter));
  if (data) std::memcpy(data + offset, bytes, static_cast<size_t>(count));
  tbport::HUnlock(parameter);
}

void PutLineU32(ToolboxHandle parameter, int32_t offset, uint32_t value) {
  PutLineField(parameter, offset, &value, sizeof value);
}

// The type of the value sets the width of the field, so a plain 0 passed here still writes two
// bytes.
void PutLineI16(ToolboxHandle parameter, int32_t offset, int16_t value) {
  PutLineField(parameter, offset, &value, sizeof value);
}

void PutLineByte(ToolboxHandle parameter, int32_t offset, uint8_t value) {
  PutLineField(parameter, offset, &value, sizeof value);
}

// A zero-filled porting-layer handle of the size; 0 when none.
ToolboxHandle NewClearHandle(int32_t size) {
  const ToolboxHandle handle = tbport::NewHandle(size);
  if (!handle) return 0;
  if (auto* data = static_cast<uint8_t*>(tbport::HLock(handle))) std::memset(data, 0, size);
  tbport::HUnlock(handle);
  return handle;
}

// The checked range's part of a line that starts at the position.
int16_t OffsetInLine(int32_t start, int32_t lineStart) {
  // A range starting at 25 in a line starting at 20 gives 5. One that began in an earlier line
  // gives 0, as the whole line from its first character is then concerned.
  return static_cast<int16_t>(start > lineStart ? start - lineStart : 0);
}

}  // namespace

VTextServiceBridge::VTextServiceBridge() {
  entry_ = reinterpret_cast<ServiceEntry>(
      Tokens().Resolve(VHostBridge::GetTextServiceEntry(), TokenKind::kTextServiceEntry));
  // Without an entry the bridge stays usable, and Check answers kNoService.
  if (!entry_) return;
  const ToolboxHandle probe = NewClearHandle(kLineParameterSize);
  uint8_t command[kCommandSize] = {};
  WriteI16(command + kCommandCode, kProbeCommand);
  entry_(command, probe);
  if (probe) tbport::DisposeHandle(probe);
  // The service answers by overwriting the code in the command record, so the probe handle can be
  // disposed of before the answer is read.
  rangeMode_ = ReadI16(command + kCommandCode) == kRangeModeAnswer;
}

uint32_t VTextServiceBridge::GetCallBackToken() {
  if (!gEditCallBackToken)
    gEditCallBackToken = Tokens().Issue(TokenKind::kTextServiceCallBack,
                                        reinterpret_cast<void*>(&EditCallback));
  return gEditCallBackToken;
}

int32_t VTextServiceBridge::Check(VTextEditPane& pane, int32_t start, int32_t end) {
  if (!entry_) return kNoService;
  // Lives on this stack frame, as does the lent address, so both outlast the service call below
  // and end with it.
  ServiceContext context{this, &pane};
  LentAddress lent(TokenKind::kTextServiceContext, &context);
  if (rangeMode_)
    CheckRange(pane, start, end, lent.Token());
  else
    CheckLines(pane, start, end, lent.Token());
  return 0;
}

void VTextServiceBridge::CheckRange(VTextEditPane& pane, int32_t start, int32_t end,
                                    uint32_t context) {
  // The selection comes first because the text handed over is the selected text.
  pane.SetSelection(start, end);
  VUniHandleString text;
  pane.GetValue(text, true);
  if (text.GetLength() == 0) return;
  const ToolboxHandle bytes = VHostBridge::TextToNewHandle(text);
  if (!bytes) return;
  {
    // The text must not move while a token stands for its address. The block ends the lock and the
    // loans before the handle is disposed of.
    LockedHostHandle locked(bytes);
    int32_t selectionStart = 0;
    int32_t selectionEnd = 0;
    // Read back from the pane, so the record holds the selection the pane really has rather than
    // the one asked for.
    pane.GetSelection(&selectionStart, &selectionEnd);
    LentAddress lentText(TokenKind::kTextServiceText, locked.Data());
    // Only five of the seven fields are set below; the last two stay 0.
    uint8_t range[kRangeRecordSize] = {};
    WriteU32(range + kRangeContext, context);
    WriteU32(range + kRangeCallBack, GetCallBackToken());
    WriteI32(range + kRangeStart, selectionStart);
    WriteU32(range + kRangeText, lentText.Token());
    WriteI32(range + kRangeSize, locked.Size());
    LentAddress lentRange(TokenKind::kTextServiceRange, range);
    // Range mode has no command record: the null first argument goes with a token for the range.
    entry_(nullptr, lentRange.Token());
  }
  tbport::DisposeHandle(bytes);
}

void VTextServiceBridge::CheckLines(VTextEditPane& pane, int32_t start, int32_t end,
                                    uint32_t context) {
  const ToolboxHandle parameter = NewClearHandle(kLineParameterSize);
  if (!parameter) return;
  PutLineU32(parameter, kLineCallBack, GetCallBackToken());
  PutLineByte(parameter, kLineOffered, 1);
  PutLineByte(parameter, kLineMark, 1);
  PutLineU32(parameter, kLineContext, context);
  PutLineU32(parameter, kLineHostCallBack, VHostBridge::GetHostCallBackToken());

  // The service is offered the first line the range reaches, and only that.
  int32_t position = 0;
  for (;;) {
    VUniHandleString line;
    int32_t lineStart = position;
    int32_t lineEnd = 0;
    if (!pane.GetLineAt(line, &lineStart, &lineEnd)) break;
    // The look-up answers the line's start: the walk goes on past its end.
    position = lineEnd + 1;
    if (start > lineEnd) continue;
    if (end < lineStart) break;
    const ToolboxHandle text = VHostBridge::TextToNewHandle(line);
    PutLineI16(parameter, kLineOffset, OffsetInLine(start, lineStart));
    PutLineI16(parameter, kLineZero, 0);
    // The size of the converted text in bytes, not the number of characters in the line.
    PutLineI16(parameter, kLineSize, static_cast<int16_t>(tbport::GetHandleSize(text)));
    PutLineU32(parameter, kLineText, text);
    CallServiceInResourceFile(kCheckLineCommand, parameter);
    PutLineByte(parameter, kLineOffered, 0);
    // Cleared before the text is disposed of, because the same parameter goes out again with the
    // closing command.
    PutLineU32(parameter, kLineText, 0);
    if (text) tbport::DisposeHandle(text);
    break;
  }

  // Sent even when no line was offered.
  CallService(kEndLinesCommand, parameter);
  pane.Invalidate(kRedrawLater);
  tbport::DisposeHandle(parameter);
}

void VTextServiceBridge::CallService(int16_t command, uint32_t parameter) {
  if (!entry_) return;
  // Zero-filled, so the 32-bit field after the command code is 0 as the record requires.
  uint8_t record[kCommandSize] = {};
  WriteI16(record + kCommandCode, command);
  entry_(record, parameter);
}

void VTextServiceBridge::CallServiceInResourceFile(int16_t command, uint32_t parameter) {
  // Noted before the call, since the service may make another resource file current.
  const int16_t current = tbport::CurResFile();
  CallService(command, parameter);
  tbport::UseResFile(current);
}

int32_t VTextServiceBridge::EditCallback(uint8_t* record) {
  if (!record) return 0;
  const auto* context = static_cast<ServiceContext*>(
      Tokens().Resolve(ReadU32(record + kEditContext), TokenKind::kTextServiceContext));
  // A context that no longer resolves ends the call without touching a pane.
  if (!context || !context->bridge || !context->pane) return 0;
  VTextEditPane& pane = *context->pane;
  const int16_t operation = ReadI16(record + kEditOperation);
  const int32_t start = ReadI32(record + kEditStart);
  const int32_t end = ReadI32(record + kEditEnd);
  if (operation == kSelectOperation) {
    pane.SetSelection(start, end);
    return 0;
  }
  if (operation != kReplaceOperation) return 0;
  const int32_t length = ReadI32(record + kEditLength);
  const auto* bytes = static_cast<const uint8_t*>(
      Tokens().Resolve(ReadU32(record + kEditText), TokenKind::kTextServiceText));
  VUniHandleString text;
  // Without bytes or with a length of 0 or less the text stays empty, and the replacement below is
  // made with empty text.
  if (bytes && length > 0) text.SetFromChars8(bytes, 0, length, kMacCharset);
  // Must come before SetValue, which works on the selection.
  pane.SetSelection(start, end);
  pane.SetValue(text, true);
  pane.Invalidate(kRedrawLater);
  return 0;
}
