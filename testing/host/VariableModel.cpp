/*
 * Keeps named variables in two separate scopes, process and interprocess, each as an encoded value
 * record with an id. Selectors read, write, resolve or query them by the name in the block, and
 * the value records pass between plug-in and host as tokens that are resolved first. Much of the
 * code settles who owns the handles inside a record: a variable's record owns its own, a read
 * hands out the same ones, and a write takes over those it is given.
 */
#include "testing/host/VariableModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Memory.h"
#include "testing/host/StandInHost.h"

namespace standin {

namespace {

// Fields of the block the variable selectors use.
constexpr int32_t kNameOffset = 10;
// Holds the value record's token for reads and writes, but the handle of the answer, or 0, for a
// resolve call.
constexpr int32_t kRecordOffset = 266;
constexpr int32_t kReleasedRecordOffset = 272;

// -306: 272 is 1 for an interprocess name; 532: byte 8.
constexpr int32_t kScopeOffset = 272;
constexpr int32_t kInterprocessScope = 1;
constexpr int32_t kInterprocessFlagOffset = 8;
constexpr uint8_t kInterprocessFlag = 1;
constexpr int32_t kTextMax = 255;

// -513: the interprocess mark (the lozenge in the Mac set) and the index
// in braces after the name.
constexpr char kInterprocessMark = '\xD7';
constexpr char kIndexOpen = '{';
constexpr char kIndexClose = '}';
// Cannot be 0, since "{0}" is an index of its own.
constexpr int16_t kNoIndex = -1;

struct ReferenceText {
  VariableModel::Scope scope = VariableModel::Scope::kProcess;
  std::string name;
  int16_t index = kNoIndex;
};

// Splits a reference into scope, name and index. The mark followed by "total{12}" gives the
// interprocess scope, "total" and 12. Braces that are empty or hold anything but digits, as in
// "total{x}", stay part of the name, and the index is kNoIndex.
ReferenceText ParseReference(std::string text) {
  ReferenceText reference;
  if (!text.empty() && text.front() == kInterprocessMark) {
    reference.scope = VariableModel::Scope::kInterprocess;
    text.erase(0, 1);
  }
  const size_t open = text.find(kIndexOpen);
  if (open != std::string::npos && !text.empty() && text.back() == kIndexClose) {
    // With "a{12}", the brace is at 1 and the size is 5, so two characters from 2 on are taken.
    // The last character is the closing brace, so the opening one comes before it and the length
    // cannot fall below 0.
    const std::string digits = text.substr(open + 1, text.size() - open - 2);
    // The parameter is unsigned because isdigit is undefined for negative values, which Mac
    // characters above 127 would be as signed chars.
    if (!digits.empty() && std::all_of(digits.begin(), digits.end(),
                                       [](unsigned char c) { return std::isdigit(c) != 0; })) {
      reference.index = static_cast<int16_t>(std::stoi(digits));
      text.erase(open);
    }
  }
  reference.name = text;
  return reference;
}

}  // namespace

VariableModel::~VariableModel() {
  for (Variables* variables : {&process_, &interprocess_})
    for (auto& [name, variable] : *variables) ReleaseRecord(variable.record.data());
}

// Frees the former value's handles before the record is overwritten, then clears it so that no
// byte of the old value stays behind. The watches are told last, when the new value can already be
// read.
void VariableModel::Set(Scope scope, const std::string& name, const HostValue& value) {
  Variable& variable = Make(scope, name);
  ReleaseRecord(variable.record.data());
  variable.record.fill(0);
  EncodeRecord(value, variable.record.data());
  host_.Watches().VariableChanged(scope == Scope::kInterprocess, name);
}

bool VariableModel::Has(Scope scope, const std::string& name) const {
  return Find(scope, name) != nullptr;
}

// An unknown name gives a default value, so Has is the way to tell a missing variable from an
// undefined one.
HostValue VariableModel::Get(Scope scope, const std::string& name) const {
  const Variable* variable = Find(scope, name);
  return variable ? DecodeRecord(variable->record.data()) : HostValue();
}

const uint8_t* VariableModel::Record(Scope scope, const std::string& name) const {
  const Variable* variable = Find(scope, name);
  return variable ? variable->record.data() : nullptr;
}

int32_t VariableModel::IdOf(Scope scope, const std::string& name) const {
  const Variable* variable = Find(scope, name);
  return variable ? variable->id : 0;
}

const VariableModel::Variable* VariableModel::Find(Scope scope, const std::string& name) const {
  const Variables& variables = Of(scope);
  auto found = variables.find(name);
  return found == variables.end() ? nullptr : &found->second;
}

// An existing variable comes back with its id and record untouched, so its id stays the same
// however often it is written. A new one starts as undefined with the next id.
VariableModel::Variable& VariableModel::Make(Scope scope, const std::string& name) {
  Variables& variables = Of(scope);
  auto [at, made] = variables.try_emplace(name);
  if (made) {
    at->second.id = nextId_++;
    at->second.record[kRecordKind] = static_cast<uint8_t>(HostKind::kUndefined);
  }
  return at->second;
}

// True means that the selector belongs to this model, even when the call itself failed; a failure
// is reported in the block.
bool VariableModel::Answer(int32_t selector, BlockView block) {
  switch (selector) {
    case kRead: Read(selector, block, Scope::kProcess); return true;
    case kReadInterprocess: Read(selector, block, Scope::kInterprocess); return true;
    case kWrite: Write(selector, block, Scope::kProcess); return true;
    case kWriteInterprocess: Write(selector, block, Scope::kInterprocess); return true;
    case kRelease: Release(selector, block); return true;
    case kResolve: Resolve(block); return true;
    case kService306:
    case kService514:
    case kOperation511:
    case kService532: AnswerService(selector, block); return true;
    default: return false;
  }
}

// A token that is not live fails both the test and the call; callers stop on the null that comes
// back.
uint8_t* VariableModel::LentRecord(int32_t selector, BlockView block, int32_t offset) {
  auto* record =
      static_cast<uint8_t*>(Tokens().Resolve(block.U32(offset), TokenKind::kHostValueRecord));
  if (!record) {
    ADD_FAILURE() << "the word at " << offset << " is not a live value record token\n"
                  << DumpBlock(selector, block.Bytes());
    block.SetI16(kErrorOffset, kHostFailed);
  }
  return record;
}

void VariableModel::Read(int32_t selector, BlockView block, Scope scope) {
  uint8_t* record = LentRecord(selector, block, kRecordOffset);
  if (!record) return;
  const Variable* variable = Find(scope, block.Text(kNameOffset));
  if (!variable) {
    block.SetI16(kErrorOffset, kHostFailed);
    return;
  }
  // A bytewise copy: the plug-in's record now names the same handles as the variable, not
  // duplicates of them.
  std::copy(variable->record.begin(), variable->record.end(), record);
}

void VariableModel::Write(int32_t selector, BlockView block, Scope scope) {
  const uint8_t* record = LentRecord(selector, block, kRecordOffset);
  if (!record) return;
  // Unlike a read, a write to an unknown name makes the variable. No watch is told here, as Set
  // does.
  Variable& variable = Make(scope, block.Text(kNameOffset));
  // The new record's handles are the host's now. Of the former ones only
  // those the new record no longer names go, and an array's elements are
  // never walked: the plug-in may have freed them itself.
  const std::vector<uint32_t> kept = RecordHandles(record);
  // With former handles 5 and 8 and new ones 8 and 9, only 5 is freed. Freeing 8 too would leave
  // the stored record naming a dead handle.
  for (uint32_t handle : RecordHandles(variable.record.data()))
    if (std::find(kept.begin(), kept.end(), handle) == kept.end()) tbport::DisposeHandle(handle);
  std::copy_n(record, kValueRecordSize, variable.record.begin());
}

// Frees what the plug-in's own record holds and touches no variable. Its token is at 272, not at
// 266 as for reads and writes.
void VariableModel::Release(int32_t selector, BlockView block) {
  uint8_t* record = LentRecord(selector, block, kReleasedRecordOffset);
  if (record) ReleaseRecord(record);
}

// An unknown name is answered with handle 0 and sets no error. Otherwise the answer goes out in a
// new handle that the model does not keep. The index is passed on as it was written, without being
// checked against the variable.
void VariableModel::Resolve(BlockView block) {
  const ReferenceText text = ParseReference(block.Text(kNameOffset));
  const Variable* variable = Find(text.scope, text.name);
  if (!variable) {
    block.SetU32(kRecordOffset, 0);
    return;
  }
  const uint32_t handle = tbport::NewHandle(kReferenceAnswerSize);
  auto* bytes = static_cast<uint8_t*>(tbport::HLock(handle));
  if (bytes) {
    // Gives the bytes that none of the writes below sets a defined value.
    std::fill_n(bytes, kReferenceAnswerSize, 0);
    bytes[kReferenceVariable] = 1;
    WriteWord(bytes + kReferenceId, static_cast<uint32_t>(variable->id));
    WriteShort(bytes + kReferenceScope, static_cast<int16_t>(text.scope));
    WriteShort(bytes + kReferenceIndex, text.index);
  }
  tbport::HUnlock(handle);
  block.SetU32(kRecordOffset, handle);
}

// The scope is chosen in three ways: by the word at 272 for 306, by byte 8 for 532, and by trying
// both for the others. A name that is not found fails the call.
void VariableModel::AnswerService(int32_t selector, BlockView block) {
  const std::string name = block.Text(kNameOffset);
  const Variable* variable = nullptr;
  switch (selector) {
    case kService306: {
      const bool interprocess = block.I32(kScopeOffset) == kInterprocessScope;
      // Logged before the lookup, so a request for a name that does not exist is recorded as well.
      focusRequests_.push_back(FocusRequest{name, interprocess});
      // A plug-in area is an object of the form the host can focus.
      if (host_.Areas().Find(name) != nullptr) return;
      variable = Find(interprocess ? Scope::kInterprocess : Scope::kProcess, name);
      break;
    }
    case kService532:
      variable = Find(
          block.U8(kInterprocessFlagOffset) == kInterprocessFlag ? Scope::kInterprocess : Scope::kProcess, name);
      break;
    default:
      // These selectors are not asked for a scope, so a process variable hides an interprocess one
      // of the same name.
      variable = Find(Scope::kProcess, name);
      if (!variable) variable = Find(Scope::kInterprocess, name);
  }
  if (!variable) {
    block.SetI16(kErrorOffset, kHostFailed);
    return;
  }
  // The one service that answers with data: the variable's text replaces the name in the block,
  // with 255 as its limit. The others answer only by whether the error is set.
  if (selector == kService532)
    block.SetText(kNameOffset, DecodeRecord(variable->record.data()).text, kTextMax);
}

}  // namespace standin
