/*
 * Plays the text service as a native function the plug-in calls through a token. A call without a
 * command record is a range call; otherwise the command tells a probe from a line call. The bytes
 * are decoded here at fixed offsets, then the scripted edits run through the plug-in's call-back,
 * and the call is recorded last, with the answers. Malformed input fails the test but is still
 * recorded.
 */
#include "testing/host/TextServiceModel.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/Resources.h"
#include "testing/host/BlockView.h"
#include "testing/host/StandInHost.h"

namespace standin {

namespace {

// The line parameter.
constexpr int32_t kLineSizeField = 4;
// The size before it takes only 16 bits, so this 32-bit field starts at 6, off a 4-byte boundary.
// The record is therefore read from its bytes by offset.
constexpr int32_t kLineTextField = 6;
constexpr int32_t kLineCallBackField = 10;
constexpr int32_t kLineContextField = 16;
constexpr int32_t kLineSize = 32;

// The range record.
constexpr int32_t kRangeContextField = 0;
constexpr int32_t kRangeCallBackField = 4;
constexpr int32_t kRangeTextField = 12;
constexpr int32_t kRangeSizeField = 16;
constexpr int32_t kRangeSize = 28;

// The edit call-back's record.
constexpr int32_t kEditStartField = 2;
constexpr int32_t kEditEndField = 6;
constexpr int32_t kEditTextField = 10;
constexpr int32_t kEditLengthField = 14;
constexpr int32_t kEditContextField = 18;
constexpr int32_t kEditSize = 22;

using EditCallBack = int32_t (*)(uint8_t* record);

}  // namespace

// Reaches the interface model while a token is installed, so that model has to outlive this one.
TextServiceModel::~TextServiceModel() { Remove(); }

void TextServiceModel::Install(bool rangeMode) {
  // A second install first gives up the former token, which would otherwise stay issued.
  Remove();
  rangeMode_ = rangeMode;
  token_ = Tokens().Issue(TokenKind::kTextServiceEntry, reinterpret_cast<void*>(&Entry));
  host_.Interface().SetTextServiceEntry(token_);
}

void TextServiceModel::Remove() {
  if (!token_) return;
  // Withdrawn before the token is released, so that the interface model does not go on holding a
  // dead one.
  host_.Interface().SetTextServiceEntry(0);
  Tokens().Release(token_);
  token_ = 0;
}

// A plain native call carries no object, so the entry finds its model through the current host.
void TextServiceModel::Entry(uint8_t* command, uint32_t parameter) {
  StandInHost* host = StandInHost::Current();
  if (!host) {
    ADD_FAILURE() << "the text service was called with no stand-in host";
    return;
  }
  host->TextService().Receive(command, parameter);
}

void TextServiceModel::Receive(uint8_t* command, uint32_t parameter) {
  Call call;
  call.hasCommand = command != nullptr;
  call.command = command ? ReadShort(command) : 0;
  call.parameter = parameter;
  // Taken before a line call may switch files, so it shows the file the plug-in had current when
  // it called.
  call.resourceFile = tbport::CurResFile();
  if (call.hasCommand && ReadWord(command + sizeof(int16_t)) != 0)
    ADD_FAILURE() << "the command record's long is not 0";

  if (!command) {
    const auto* range =
        static_cast<const uint8_t*>(Tokens().Resolve(parameter, TokenKind::kTextServiceRange));
    if (!range) {
      ADD_FAILURE() << "a range call without a live range record token";
      calls_.push_back(call);
      return;
    }
    call.range.assign(range, range + kRangeSize);
    const auto size = static_cast<int32_t>(ReadWord(range + kRangeSizeField));
    const auto* text = static_cast<const char*>(
        Tokens().Resolve(ReadWord(range + kRangeTextField), TokenKind::kTextServiceText));
    // A token that does not resolve, or a size of 0 or less, leaves the text empty.
    if (text && size > 0) call.text.assign(text, text + size);
    RunEdits(call, ReadWord(range + kRangeCallBackField), ReadWord(range + kRangeContextField));
    calls_.push_back(std::move(call));
    return;
  }

  if (call.command == kProbe) {
    if (rangeMode_) WriteShort(command, kRangeAnswer);
    calls_.push_back(std::move(call));
    return;
  }
  call.line = HandleBytes(parameter);
  // Checked before the fixed offsets below are read, which need all 32 bytes.
  if (call.line.size() != static_cast<size_t>(kLineSize)) {
    ADD_FAILURE() << "the line parameter is not a 32-byte handle";
    calls_.push_back(std::move(call));
    return;
  }
  // Other line commands, such as kEndLines, are recorded with their 32 bytes but without text, and
  // leave the script for a later call.
  if (call.command == kCheckLine) {
    const std::vector<uint8_t> text = HandleBytes(ReadWord(&call.line[kLineTextField]));
    // A negative size counts as 0 and one past the handle's end is cut: size 40 over 12 bytes
    // gives 12.
    const auto size = static_cast<size_t>(std::max<int16_t>(ReadShort(&call.line[kLineSizeField]), 0));
    call.text.assign(text.begin(), text.begin() + static_cast<ptrdiff_t>(std::min(size, text.size())));
    // Comes before the edits, so the call-back runs with the other file current. Nothing here
    // switches back afterwards.
    if (switchTo_ != 0) tbport::UseResFile(switchTo_);
    RunEdits(call, ReadWord(&call.line[kLineCallBackField]),
             ReadWord(&call.line[kLineContextField]));
  }
  calls_.push_back(std::move(call));
}

void TextServiceModel::RunEdits(Call& call, uint32_t callBack, uint32_t context) {
  // The script is taken out before any call-back runs, so it is used once, and a call-back that
  // enters the service again finds no edits.
  const std::vector<Edit> edits = std::move(edits_);
  edits_.clear();
  if (edits.empty()) return;
  auto routine = reinterpret_cast<EditCallBack>(
      Tokens().Resolve(callBack, TokenKind::kTextServiceCallBack));
  if (!routine) {
    ADD_FAILURE() << "the edit call-back's token names no call-back";
    return;
  }
  for (const Edit& edit : edits) {
    std::string text = edit.text;
    const uint32_t textToken = Tokens().Issue(TokenKind::kTextServiceText, text.data());
    uint8_t record[kEditSize] = {};
    WriteShort(record, edit.operation);
    WriteWord(record + kEditStartField, static_cast<uint32_t>(edit.start));
    WriteWord(record + kEditEndField, static_cast<uint32_t>(edit.end));
    WriteWord(record + kEditTextField, textToken);
    WriteWord(record + kEditLengthField, static_cast<uint32_t>(text.size()));
    WriteWord(record + kEditContextField, context);
    call.answers.push_back(routine(record));
    // The token points into the local copy of the text, so it must go before that copy does.
    Tokens().Release(textToken);
  }
}

}  // namespace standin
