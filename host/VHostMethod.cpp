/*
 * Calls a method of the host by name: the name becomes a number, the arguments are packed as
 * records into one handle, and the result is read from the first record. Invoke, InvokeWithResult
 * and the static front ends all end in Run, which asks Resolve first and gives up without a
 * number. The number stays in id_ between calls until SetName sets it back to 0.
 */
#include "host/VHostMethod.h"

#include <cstring>

#include "foundation/collections/PointerList.h"
#include "foundation/strings/VString.h"
#include "foundation/values/VValue.h"
#include "host/VHostBridge.h"
#include "host/VHostCallBlock.h"
#include "host/VHostValue.h"
#include "platform/tbport/Memory.h"

namespace {

// Room for a count byte and the longest counted text.
constexpr int32_t kPascalBufferSize = 256;

/// Each slot of the argument handle is a whole value record; slot 0 takes
/// the result.
constexpr int32_t kSlotSize = VHostValue::kSize;

}  // namespace

VHostMethod::VHostMethod(VString& name) { name_.Assign(name); }

void VHostMethod::SetName(VString& name) {
  name_.Assign(name);
  id_ = 0;
}

bool VHostMethod::Resolve() {
  if (id_ != 0) return true;
  uint8_t mac[kPascalBufferSize] = {};
  // Counted text: the characters start at byte 1 and their number goes into byte 0. The limit of
  // 255 keeps that number within one byte.
  mac[0] = static_cast<uint8_t>(name_.GetChars8(mac + 1, kPascalBufferSize - 1, kMacCharset));

  VHostCallBlock block;
  block.SetPascal(VHostCallBlock::kText, mac + 1, mac[0], VHostCallBlock::kSecondTextMax);
  VHostBridge::Call(kResolveMethodSelector, &block);
  id_ = block.Failed() ? 0 : block.GetI32(VHostCallBlock::kFirstLong);
  return id_ != 0;
}

VValue* VHostMethod::Run(PointerList& arguments, bool wantResult) {
  if (!Resolve()) return nullptr;

  const int32_t count = arguments.Count();
  // Two arguments need three slots, because the result has one of its own.
  const int32_t size = kSlotSize * (count + 1);
  const ToolboxHandle handle = tbport::NewHandle(size);
  if (!handle) return nullptr;
  auto* slots = static_cast<uint8_t*>(tbport::HLock(handle));
  if (!slots) {
    tbport::DisposeHandle(handle);
    return nullptr;
  }
  std::memset(slots, 0, static_cast<size_t>(size));
  slots[VHostValue::kKind] = kHostUndefinedKind;
  // List and slots both count arguments from 1, so item i goes to slot i without a shift.
  for (int32_t i = 1; i <= count; ++i) {
    uint8_t* slot = slots + kSlotSize * i;
    auto* value = static_cast<VValue*>(arguments.GetAt(i));
    if (value)
      VHostBridge::MakeArgumentRecord(*value, slot);
    else
      slot[VHostValue::kKind] = kHostUndefinedKind;
  }
  // The host may move the unlocked block during the call, so slots is stale from here on and is
  // fetched again afterwards.
  tbport::HUnlock(handle);

  VHostCallBlock block;
  block.SetI32(VHostCallBlock::kFirstLong, id_);
  block.SetI32(VHostCallBlock::kSecondLong, count);
  block.SetU32(VHostCallBlock::kHandle, handle);
  // A failing method leaves slot 0 as it was: undefined, which gives no
  // value.
  VHostBridge::Call(kCallMethodSelector, &block);

  slots = static_cast<uint8_t*>(tbport::HLock(handle));
  VValue* result = nullptr;
  if (slots) {
    // The result is built before the loop releases slot 0. The loop covers all count + 1 slots,
    // also when the caller wants no result.
    if (wantResult) result = VHostBridge::NewValueFromHost(slots, false);
    for (int32_t i = 0; i <= count; ++i) VHostBridge::ReleaseHostValue(slots + kSlotSize * i);
  }
  tbport::HUnlock(handle);
  tbport::DisposeHandle(handle);
  return result;
}

VValue* VHostMethod::InvokeWithResult(PointerList& arguments) { return Run(arguments, true); }

void VHostMethod::Invoke(PointerList& arguments) { Run(arguments, false); }

namespace {

/// The arguments up to the first null; the list's nodes go with it, the
/// values stay the caller's.
void CollectArguments(std::initializer_list<VValue*> arguments, PointerList& list) {
  for (VValue* value : arguments) {
    if (!value) return;
    list.Append(value);
  }
}

}  // namespace

VValue* VHostMethod::CallWithResult(VHostMethod& method, std::initializer_list<VValue*> arguments) {
  PointerList list;
  CollectArguments(arguments, list);
  return method.InvokeWithResult(list);
}

void VHostMethod::Call(VHostMethod& method, std::initializer_list<VValue*> arguments) {
  PointerList list;
  CollectArguments(arguments, list);
  method.Invoke(list);
}
