/*
 * Builds the request for host call 504 field by field in a memory-manager handle, sends it, and
 * reads, extends or frees the columns that come back. AddField has to come before Send, which
 * answers 0 while there is no handle. Send lends the handle to the host and then takes it back, so
 * the same request can be sent again for another run of records. The functions on results are
 * static and need only the results handle, so results can outlive the request that fetched them.
 */
#include "host/VFieldListRequest.h"

#include <algorithm>
#include <cstring>

#include "foundation/memory/VMemoryManager.h"
#include "host/RecordBytes.h"
#include "host/VHostBridge.h"
#include "host/VHostBridgePrivate.h"
#include "host/VHostCallBlock.h"
#include "host/VHostValue.h"
#include "platform/tbport/Memory.h"

namespace {

using namespace record_bytes;

// A handle with no granularity of its own.
constexpr uint16_t kNoGranularity = 0;

// The memory-manager handle locked for the life of the object.
class LockedHandle {
 public:
  explicit LockedHandle(VMemoryHandle handle)
      : handle_(handle),
        size_(static_cast<int32_t>(gMemoryManager->GetHandleSize(handle))),
        data_(static_cast<uint8_t*>(gMemoryManager->LockHandle(handle))) {}
  ~LockedHandle() {
    if (data_) gMemoryManager->UnlockHandle(handle_);
  }
  LockedHandle(const LockedHandle&) = delete;
  LockedHandle& operator=(const LockedHandle&) = delete;

  uint8_t* Data() const { return data_; }
  // A failed lock reports size 0, so a caller's check against a minimum size also covers null
  // data.
  int32_t Size() const { return data_ ? size_ : 0; }

 private:
  VMemoryHandle handle_;
  int32_t size_;
  uint8_t* data_;
};

// The element handles of a text or picture array; the host's count is
// bounded by what the element handle holds.
void FreeElementHandles(ToolboxHandle elements, int32_t elementSize, int32_t handleAt,
                        int32_t last) {
  LockedHostHandle locked(elements);
  if (!locked.Data() || last < 0) return;
  // The division drops a partial element at the end, so no handle is read past the block.
  const int32_t held = locked.Size() / elementSize;
  // The last index is inclusive and counts from element 0: last 2 means three handles.
  const int32_t count = std::min(last + 1, held);
  for (int32_t i = 0; i < count; ++i) {
    const ToolboxHandle handle = ReadU32(locked.Data() + i * elementSize + handleAt);
    if (handle) tbport::DisposeHandle(handle);
  }
}

// The element handles of each result; the host's count is bounded by what
// the results hold.
void FreeResultElements(const uint8_t* data, int32_t size) {
  using Request = VFieldListRequest;
  const int32_t count = size < Request::kFirstResult ? 0 : ReadI16(data + Request::kResultCount);
  // With 17 bytes, (17 - 2) / 10 gives one whole result, even if the count says two. A negative
  // count runs the loop no times.
  const int32_t held = std::max(0, (size - Request::kFirstResult) / Request::kResultSize);
  for (int32_t i = 0; i < std::min(count, held); ++i) {
    const uint8_t* result = data + Request::kFirstResult + i * Request::kResultSize;
    const int16_t kind = ReadI16(result + Request::kResultKind);
    const int32_t last = ReadI32(result + Request::kResultLast);
    const ToolboxHandle elements = ReadU32(result + Request::kResultHandle);
    if (!elements) continue;
    // The inner handles go first, because they can only be found through the element handle
    // disposed of below.
    if (kind == kHostTextArrayKind)
      FreeElementHandles(elements, VHostValue::kTextElementSize, VHostValue::kTextSlotHandle,
                         last);
    if (kind == kHostPictureArrayKind)
      FreeElementHandles(elements, VHostValue::kPictureElementSize, VHostValue::kElementValue,
                         last);
    tbport::DisposeHandle(elements);
  }
}

}  // namespace

VFieldListRequest::VFieldListRequest(int16_t table) : table_(table) {}

VFieldListRequest::~VFieldListRequest() { Reset(table_); }

void VFieldListRequest::Reset(int16_t table) {
  if (handle_ && gMemoryManager) gMemoryManager->DisposeHandle(handle_);
  handle_ = 0;
  table_ = table;
}

void VFieldListRequest::AddField(int16_t table, int16_t field) {
  if (!gMemoryManager) return;
  const int16_t count = GetCount();
  // The third field, for example, needs 12 + 3 * 4 = 24 bytes.
  const uint32_t size = kFirstPair + (count + 1) * kPairSize;
  if (!handle_) {
    // Cleared memory keeps the first record and record count at 0 until Send writes them.
    handle_ = gMemoryManager->NewHandleClear(size, kNoGranularity);
    if (!handle_) return;
  } else if (!gMemoryManager->SetHandleSizeClear(handle_, size)) {
    return;
  }
  LockedHandle locked(handle_);
  uint8_t* data = locked.Data();
  if (!data) return;
  WriteI16(data + kRequestTable, table_);
  WriteI16(data + kFieldCount, static_cast<int16_t>(count + 1));
  uint8_t* pair = data + kFirstPair + count * kPairSize;
  WriteI16(pair + kPairTable, table);
  WriteI16(pair + kPairField, field);
}

int16_t VFieldListRequest::GetCount() const {
  if (!handle_ || !gMemoryManager) return 0;
  LockedHandle locked(handle_);
  if (locked.Size() < kFirstPair) return 0;
  return ReadI16(locked.Data() + kFieldCount);
}

VMemoryHandle VFieldListRequest::Send(int32_t firstRecord, int32_t recordCount) {
  if (!handle_ || !gMemoryManager) return 0;
  {
    // The lock ends with this block, before the handle is converted for the host.
    LockedHandle locked(handle_);
    if (locked.Size() < kFirstPair) return 0;
    WriteI32(locked.Data() + kFirstRecord, firstRecord);
    WriteI32(locked.Data() + kRecordCount, recordCount);
  }
  // The host reads porting-layer handles: the request crosses as one for
  // the call and is taken back afterwards.
  const ToolboxHandle request = gMemoryManager->ToPortingHandle(handle_, false);
  // While the host has the request this object owns none, so GetCount answers 0 in the meantime.
  handle_ = 0;
  if (!request) return 0;
  VHostCallBlock block;
  block.SetU32(VHostCallBlock::kHandle, request);
  VHostBridge::Call(kSelector, &block);
  // Taken back before the failure check, so a failed call still leaves the request ready for
  // another Send.
  handle_ = gMemoryManager->FromPortingHandle(request, false);
  // If the manager has no room for it, the request is freed and its fields are lost; they must be
  // added again before the next Send.
  if (!handle_) tbport::DisposeHandle(request);

  // The request and the answer share one word of the block. A host that leaves it untouched has
  // answered nothing, and taking that handle as results would give it two owners.
  const ToolboxHandle results = block.Failed() ? 0 : block.GetU32(VHostCallBlock::kHandle);
  if (!results || results == request) return 0;
  const VMemoryHandle taken = gMemoryManager->FromPortingHandle(results, false);
  if (!taken) {
    // The host's answer cannot be read without its handle: it is freed
    // whole, its arrays' handles too.
    {
      LockedHostHandle locked(results);
      FreeResultElements(locked.Data(), locked.Size());
    }
    tbport::DisposeHandle(results);
  }
  return taken;
}

void VFieldListRequest::GetResult(VMemoryHandle results, int32_t index, int16_t* kind,
                                  uint8_t* array) {
  *kind = 0;
  // Cleared before any check, so each early return leaves an empty record; the current element
  // stays 0 on success too.
  std::memset(array, 0, VHostValue::kArrayRecordSize);
  if (!results || !gMemoryManager) return;
  LockedHandle locked(results);
  if (locked.Size() < kFirstResult) return;
  const int16_t count = ReadI16(locked.Data() + kResultCount);
  // The host's count is trusted only as far as the handle holds it.
  if (index < 1 || index > count) return;
  // All counted results must fit, not just the one asked for: a count of 2 needs 22 bytes, so a
  // 17-byte handle is refused even for index 1.
  if (locked.Size() < kFirstResult + count * kResultSize) return;
  const uint8_t* result = locked.Data() + kFirstResult + (index - 1) * kResultSize;
  *kind = ReadI16(result + kResultKind);
  array[VHostValue::kKind] = static_cast<uint8_t>(*kind);
  WriteI32(array + VHostValue::kLastElement, ReadI32(result + kResultLast));
  // Only the handle is copied, not the elements. The record and the results then name the same
  // handle, which FreeResults disposes of.
  std::memcpy(array + VHostValue::kArrayHandle, result + kResultHandle, sizeof(uint32_t));
}

int16_t VFieldListRequest::AppendResult(VMemoryHandle& results, int16_t kind, int32_t last,
                                        uint32_t handle) {
  if (!gMemoryManager) return 0;
  if (!results) {
    results = gMemoryManager->NewHandleClear(kFirstResult, kNoGranularity);
    if (!results) return 0;
  }
  int16_t count = 0;
  {
    // The count is read under a lock of its own, released before the handle is resized.
    LockedHandle locked(results);
    if (locked.Size() < kFirstResult) return 0;
    count = ReadI16(locked.Data() + kResultCount);
  }
  // At INT16_MAX one more column would not fit the 16-bit count.
  if (count < 0 || count == INT16_MAX) return 0;
  const auto size = static_cast<uint32_t>(kFirstResult + (count + 1) * kResultSize);
  // Nothing has been written yet, so a failed resize leaves the existing columns and their count
  // as they were.
  if (!gMemoryManager->SetHandleSize(results, size)) return 0;
  LockedHandle locked(results);
  uint8_t* result = locked.Data() + kFirstResult + count * kResultSize;
  WriteI16(result + kResultKind, kind);
  WriteI32(result + kResultLast, last);
  WriteU32(result + kResultHandle, handle);
  WriteI16(locked.Data() + kResultCount, static_cast<int16_t>(count + 1));
  return static_cast<int16_t>(count + 1);
}

void VFieldListRequest::FreeResults(VMemoryHandle results) {
  if (!results || !gMemoryManager) return;
  {
    // The lock must end before the results handle itself is disposed of.
    LockedHandle locked(results);
    FreeResultElements(locked.Data(), locked.Size());
  }
  gMemoryManager->DisposeHandle(results);
}
