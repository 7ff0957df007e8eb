/*
 * Wraps the host's calls for processes, modal tracking, package data, the printer and events. A
 * method fills a cleared VHostCallBlock, passes it to the host through Call with its selector, and
 * reads an answer out of the same block after checking Failed. A failed call turns into 0, false
 * or, for the printer, a refusal. Service102 and Service103 also depend on flag D and reach the
 * host only when it is set.
 */
#include <algorithm>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/strings/VString.h"
#include "host/VHostBridge.h"
#include "host/VHostBridgePrivate.h"
#include "host/VHostCallBlock.h"
#include "host/VPackageIdentity.h"
#include "host/VPanePlace.h"
#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Memory.h"

namespace {

// Room for a count byte and the longest counted text.
constexpr int32_t kPascalBufferSize = 256;
constexpr int32_t kPascalMax = 255;

// A local process's name starts with this.
constexpr uint8_t kLocalProcessMark = '$';

// The package's resource id, which -102 and -103 carry; 0 before start-up
// has made a package.
int32_t PackageResourceId() {
  VPackageIdentity* package = GetPackageIdentity();
  return package ? package->GetResourceID() : 0;
}

// False as well when there is no bridge, so the callers need no check of their own.
bool FlagDSet() { return gHostBridge && gHostBridge->GetFlag(VHostBridge::kFlagD); }

void CallWithProcess(int32_t selector, int32_t process) {
  VHostCallBlock block;
  block.SetI32(VHostCallBlock::kFirstLong, process);
  VHostBridge::Call(selector, &block);
}

void CallWithNothing(int32_t selector) {
  VHostCallBlock block;
  VHostBridge::Call(selector, &block);
}

}  // namespace

// 0 stands for failure. Service104 relies on this: with no known running process it can never
// claim ownership.
int32_t VHostBridge::GetCurrentProcess() {
  VHostCallBlock block;
  Call(kGetCurrentProcessSelector, &block);
  return block.Failed() ? 0 : block.GetI32(VHostCallBlock::kFirstLong);
}

void VHostBridge::DelayProcess(int32_t ticks, int32_t process) {
  // Process 0 means the running one and costs an extra call. If that lookup fails, 0 is what goes
  // to the host.
  if (process == 0) process = GetCurrentProcess();
  VHostCallBlock block;
  block.SetI32(VHostCallBlock::kFirstLong, process);
  block.SetI32(VHostCallBlock::kSecondLong, ticks);
  Call(kDelayProcessSelector, &block);
}

void VHostBridge::Yield(int32_t count) {
  // Zero and negative counts share one call of a different selector; a count of 3 makes three
  // calls of the ordinary one.
  if (count < 1) {
    CallWithNothing(kYieldOnceSelector);
    return;
  }
  for (int32_t i = 0; i < count; ++i) CallWithNothing(kYieldSelector);
}

int32_t VHostBridge::StartProcess(uint32_t entry, VString& name, int32_t stackSize, bool local) {
  // Converted with room to spare, so that the cut to the field decides how
  // much of the name the host sees, the mark included.
  uint8_t mac[kPascalBufferSize] = {};
  // mac[0] receives the count and the characters follow from mac[1].
  name.GetPascal8(mac, kPascalMax, kMacCharset);
  uint8_t chars[kPascalBufferSize] = {};
  int32_t count = 0;
  if (local) chars[count++] = kLocalProcessMark;
  // The mark uses one of the 255 places, so a local name gives at most 254 characters here.
  // SetPascal then cuts to the field: a local name of 100 characters makes 101 with the mark and
  // goes out as the mark and 79 characters.
  const int32_t taken = std::min<int32_t>(mac[0], kPascalMax - count);
  std::copy_n(mac + 1, taken, chars + count);
  count += taken;

  VHostCallBlock block;
  block.SetU32(VHostCallBlock::kHandle, entry);
  // Negated as an unsigned number: no size overflows.
  block.SetU32(VHostCallBlock::kThirdLong, 0u - static_cast<uint32_t>(stackSize));
  block.SetPascal(VHostCallBlock::kSecondText, chars, count, VHostCallBlock::kSecondTextMax);
  Call(kStartProcessSelector, &block);
  return block.Failed() ? 0 : block.GetI32(VHostCallBlock::kFirstLong);
}

void VHostBridge::Service87(int32_t process) { CallWithProcess(kService87Selector, process); }

void VHostBridge::Service88(int32_t process) { CallWithProcess(kService88Selector, process); }

void VHostBridge::Service97(int32_t process) { CallWithProcess(kService97Selector, process); }

void VHostBridge::Service92(VPanePlace* pane, int32_t process) {
  VHostCallBlock block;
  // In the porting layer a window and its port are one number.
  block.SetU32(VHostCallBlock::kHandle, pane ? pane->GetMacPort() : 0);
  block.SetI32(VHostCallBlock::kFirstLong, process);
  Call(kService92Selector, &block);
}

void VHostBridge::Service86() { CallWithNothing(kService86Selector); }

void VHostBridge::BeginModalTracking() { CallWithNothing(kBeginModalTrackingSelector); }

void VHostBridge::EndModalTracking() { CallWithNothing(kEndModalTrackingSelector); }

VMemoryHandle VHostBridge::Service102(int32_t a, int16_t b) {
  // Without flag D the result is 0 and the host is not called.
  if (!FlagDSet()) return 0;
  VHostCallBlock block;
  block.SetI32(VHostCallBlock::kFirstLong, PackageResourceId());
  block.SetI32(VHostCallBlock::kThirdLong, a);
  block.SetI16(VHostCallBlock::kFourthLong, b);
  Call(kService102Selector, &block);
  if (block.Failed()) return 0;
  // On success the host hands over a handle that this method must free; the caller gets a copy
  // from the memory manager instead.
  const ToolboxHandle data = block.GetU32(VHostCallBlock::kHandle);
  if (!data) return 0;
  VMemoryHandle copy = 0;
  {
    // The inner scope ends the lock before the handle is disposed of below. An empty handle reads
    // as null data of size 0.
    LockedHostHandle bytes(data);
    copy = gMemoryManager->NewHandleFromData(bytes.Data(), static_cast<uint32_t>(bytes.Size()));
  }
  tbport::DisposeHandle(data);
  return copy;
}

// The data handle is lent to the call and not disposed of here, whatever the answer. False means
// either that flag D is clear or that the call failed.
bool VHostBridge::Service103(int32_t a, int16_t b, ToolboxHandle data, int32_t c) {
  if (!FlagDSet()) return false;
  VHostCallBlock block;
  block.SetI32(VHostCallBlock::kFirstLong, PackageResourceId());
  block.SetI32(VHostCallBlock::kThirdLong, a);
  block.SetI16(VHostCallBlock::kFourthLong, b);
  block.SetU32(VHostCallBlock::kHandle, data);
  block.SetI32(VHostCallBlock::kSecondLong, c);
  Call(kService103Selector, &block);
  return !block.Failed();
}

// True means refused, and the two modes judge it differently. With wait, anything but ownership by
// the running process is a refusal. Without it, only a holder of 0 is: if process 7 holds the
// printer while 4 runs, the result is false and owned is false too, so a caller that must know who
// has it has to look at owned.
bool VHostBridge::Service104(bool wait, bool* owned) {
  // Asked before the printer is, with a block of its own.
  const int32_t current = GetCurrentProcess();
  VHostCallBlock block;
  Call(wait ? kService104WaitSelector : kService104NoWaitSelector, &block);
  const int32_t holder = block.Failed() ? 0 : block.GetI32(VHostCallBlock::kFirstLong);
  // No process is 0: a host that names no holder grants nobody.
  const bool mine = holder != 0 && holder == current;
  if (owned) *owned = mine;
  return wait ? !mine : holder == 0;
}

void VHostBridge::Service105() { CallWithNothing(kService105Selector); }

int16_t VHostBridge::GetNextEvent(int32_t mask, uint8_t* eventRecord, int32_t flag) {
  // Declared ahead of the call so that the token stays valid until the host has written the
  // record; it is released on return.
  LentAddress record(standin::TokenKind::kHostEventRecord, eventRecord);
  VHostCallBlock block;
  block.SetI32(VHostCallBlock::kFirstLong, mask);
  block.SetU32(VHostCallBlock::kHandle, record.Token());
  block.SetI32(VHostCallBlock::kSecondLong, flag);
  block.SetI32(VHostCallBlock::kThirdLong, 0);
  Call(kGetNextEventSelector, &block);
  // The answer is the 16 bits at 284, not a whole long.
  return block.Failed() ? 0 : block.GetI16(VHostCallBlock::kFourthLong);
}

// Takes the same mask and lent record as GetNextEvent, but the answer is a flag byte and no third
// argument is sent.
bool VHostBridge::EventAvailable(int32_t mask, uint8_t* eventRecord) {
  LentAddress record(standin::TokenKind::kHostEventRecord, eventRecord);
  VHostCallBlock block;
  block.SetI32(VHostCallBlock::kFirstLong, mask);
  block.SetU32(VHostCallBlock::kHandle, record.Token());
  Call(kEventAvailableSelector, &block);
  return !block.Failed() && block.Bytes()[VHostCallBlock::kFirstFlag] != 0;
}
