/*
 * Plays the host's methods as C++ functions kept in a map under their numbers. A caller first
 * turns a name into a number with -117, then runs it with -118, passing the arguments as
 * fixed-size slots in one handle. Each -118 is logged, also when it is refused.
 */
#include "testing/host/MethodModel.h"

#include <gtest/gtest.h>

#include "platform/tbport/Memory.h"
#include "platform/win32/GlobalMemory.h"
#include "testing/host/StandInHost.h"

namespace standin {

namespace {

// -117 reads the name at 10 and answers at 272; -118 reads the method at
// 272, the argument count at 276 and the argument handle at 266.
constexpr int32_t kNameOffset = 10;
constexpr int32_t kMethodOffset = 272;
constexpr int32_t kCountOffset = 276;
constexpr int32_t kHandleOffset = 266;
constexpr int32_t kErrorField = 270;

// Written at 270 when -118 is refused, along with a test failure.
constexpr int16_t kUnknownMethod = -1;

}  // namespace

// Index 0 and indexes past the end share one static undefined value, so the returned reference
// stays valid. Argument 1 is element 0 of the vector.
const HostValue& MethodCall::Arg(size_t i) const {
  static const HostValue kNone;
  if (i == 0 || i > arguments.size()) return kNone;
  return arguments[i - 1];
}

void MethodModel::Define(const std::string& name, Method method) {
  for (auto& [id, entry] : methods_) {
    if (entry.name != name) continue;
    entry.method = std::move(method);
    return;
  }
  // Entries are never removed, so the size plus one is a free number: with three methods defined
  // the next gets 4.
  const auto id = static_cast<int32_t>(methods_.size()) + 1;
  methods_[id] = Entry{name, std::move(method)};
}

int32_t MethodModel::IdOf(const std::string& name) const {
  for (const auto& [id, entry] : methods_)
    if (entry.name == name) return id;
  return 0;
}

bool MethodModel::Answer(int32_t selector, BlockView block) {
  switch (selector) {
    case kResolve:
      Resolve(block);
      return true;
    case kCall:
      Call(selector, block);
      return true;
    default:
      return false;
  }
}

void MethodModel::Resolve(BlockView block) {
  block.SetI32(kMethodOffset, IdOf(block.Text(kNameOffset)));
}

void MethodModel::Call(int32_t selector, BlockView block) {
  MethodCallRecord record;
  record.id = block.I32(kMethodOffset);
  record.count = block.I32(kCountOffset);
  record.handle = block.U32(kHandleOffset);

  auto found = methods_.find(record.id);
  const int32_t size = tbport::GetHandleSize(record.handle);
  // Computed in 64 bits so that a huge count cannot overflow. Two arguments need three slots, 780
  // bytes at 260 each, because slot 0 is the result's.
  const int64_t needed = int64_t{kValueRecordSize} * (int64_t{record.count} + 1);
  if (found == methods_.end() || record.count < 0 || size < needed) {
    ADD_FAILURE() << "-118 names no known method or no argument handle of "
                  << needed << " bytes\n"
                  << DumpBlock(selector, block.Bytes());
    block.SetI16(kErrorField, kUnknownMethod);
    // A refused call is logged too, with its name, slots and arguments left empty.
    calls_.push_back(std::move(record));
    return;
  }
  // Read before the lock below, which would itself make the handle look locked.
  record.handleLocked = w32::GlobalFlags(record.handle) != 0;

  auto* slots = static_cast<uint8_t*>(tbport::HLock(record.handle));
  record.slots.assign(slots, slots + size);
  MethodCall call;
  for (int32_t i = 1; i <= record.count; ++i)
    call.arguments.push_back(DecodeRecord(slots + kValueRecordSize * i));
  tbport::HUnlock(record.handle);
  record.name = found->second.name;
  // Copied, not moved: the method still needs the arguments in call.
  record.arguments = call.arguments;
  // Logged before the method runs, so the method finds its own call in the log.
  calls_.push_back(std::move(record));

  found->second.method(call);

  // The method may have made host calls of its own: lock again.
  slots = static_cast<uint8_t*>(tbport::HLock(calls_.back().handle));
  EncodeRecord(call.result, slots);
  tbport::HUnlock(calls_.back().handle);
}

}  // namespace standin
