/*
 * Keeps a big-endian PICT in a QuickTime handle and converts other pictures into that form. The
 * handle and its ownership flag change together: setters release the old picture first, and
 * Release disposes of an owned handle alone. Access to the bytes goes through a lock that is
 * undone before returning. The head is reversed when a PICT comes in from a memory handle, and
 * reversed again on a local copy when the frame is measured.
 */
#include "services/pictures/VQuickTimeData.h"

#include <cstring>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VStream.h"
#include "platform/tbport/Memory.h"
#include "services/pictures/PictureConversions.h"
#include "services/pictures/VPictData.h"

namespace {

constexpr int32_t kNotSupported = -2;

// The PICT bytes in a new QuickTime handle, the head turned big-endian.
QuickTimeHandle QuickTimeCopyOfPict(VMemoryHandle pict) {
  const auto size = static_cast<int32_t>(gMemoryManager->GetHandleSize(pict));
  if (size <= 0) return 0;
  const QuickTimeHandle copy = NewQuickTimeHandle(size);
  uint8_t* to = LockQuickTimeHandle(copy);
  const auto* from = static_cast<const uint8_t*>(gMemoryManager->LockHandle(pict));
  // Both locks are tried before either is tested, so each unlock below depends on its own lock
  // having succeeded.
  if (to != nullptr && from != nullptr) {
    std::memcpy(to, from, static_cast<size_t>(size));
    // Data shorter than a head is copied unreversed, since reversing would run past its end.
    if (size >= kPictHeadSize) ReversePictHead(to);
  }
  if (from != nullptr) gMemoryManager->UnlockHandle(pict);
  if (to != nullptr) UnlockQuickTimeHandle(copy);
  if (to != nullptr && from != nullptr) return copy;
  // Reached when either lock failed; the unfilled copy must not leak.
  DisposeQuickTimeHandle(copy);
  return 0;
}

}  // namespace

// The base starts afresh, so error codes and the cached conversion are not carried over.
VQuickTimeData::VQuickTimeData(const VQuickTimeData& other) : VPictureData() {
  if (other.handle_ == 0) return;
  handle_ = DuplicateQuickTimeHandle(other.handle_);
  owned_ = handle_ != 0;
}

VQuickTimeData::~VQuickTimeData() { Release(); }

void VQuickTimeData::Release() {
  if (owned_ && handle_ != 0) DisposeQuickTimeHandle(handle_);
  handle_ = 0;
  owned_ = false;
}

void VQuickTimeData::GetSize(int32_t* width, int32_t* height) {
  *width = 0;
  *height = 0;
  if (handle_ == 0 || QuickTimeHandleSize(handle_) < kPictHeadSize) return;
  const uint8_t* data = LockQuickTimeHandle(handle_);
  if (data == nullptr) return;
  // Reversing a copy leaves the held picture's own bytes big-endian.
  uint8_t head[kPictHeadSize];
  std::memcpy(head, data, kPictHeadSize);
  UnlockQuickTimeHandle(handle_);
  ReversePictHead(head);
  PictFrameSize(head, width, height);
}

uint32_t VQuickTimeData::DetachHandle() {
  const QuickTimeHandle handle = handle_;
  // Forgetting the handle keeps Release from disposing of what the caller now holds.
  handle_ = 0;
  owned_ = false;
  return handle;
}

void VQuickTimeData::SetHandle(uint32_t handle, bool owned) {
  // The new handle must not be the one already owned, which is disposed of here.
  Release();
  handle_ = handle;
  owned_ = owned;
}

void VQuickTimeData::SetBytes(const void* bytes, int32_t length) {
  Release();
  if (bytes == nullptr || length <= 0) return;
  handle_ = NewQuickTimeHandle(length);
  uint8_t* to = LockQuickTimeHandle(handle_);
  if (to == nullptr) {
    DisposeQuickTimeHandle(handle_);
    handle_ = 0;
    return;
  }
  std::memcpy(to, bytes, static_cast<size_t>(length));
  UnlockQuickTimeHandle(handle_);
  owned_ = true;
}

void VQuickTimeData::SetFromValue(VPictureData& source) {
  // Releasing first means a failed conversion leaves no picture; it also means the source must be
  // another holder.
  Release();
  const uint32_t handle = source.NativeHandle();
  if (handle == 0) return;
  switch (source.Format()) {
    case kPictFormat:
      handle_ = QuickTimeCopyOfPict(handle);
      break;
    case kEmfFormat: {
      // An intermediate handle, disposed of here once the QuickTime copy has been attempted.
      const ToolboxHandle toolbox = RecordMetafile(source);
      handle_ = ToolboxPictureToQuickTime(toolbox);
      tbport::DisposeHandle(toolbox);
      break;
    }
    case kQuickTimeFormat:
      // Already big-endian, so it is duplicated without touching the head.
      handle_ = DuplicateQuickTimeHandle(handle);
      break;
    default:
      break;
  }
  owned_ = handle_ != 0;
}

int32_t VQuickTimeData::NativeDataSize() {
  return handle_ != 0 ? QuickTimeHandleSize(handle_) : 0;
}

int32_t VQuickTimeData::WriteTo(VStream& stream, int32_t tag) {
  PutKindAndFormat(stream, tag);
  // The base version would hand this handle to the memory manager; a QuickTime handle needs its
  // own size and lock calls.
  const int32_t size = handle_ != 0 ? QuickTimeHandleSize(handle_) : 0;
  const uint8_t* data = size > 0 ? LockQuickTimeHandle(handle_) : nullptr;
  stream.PutLong(data != nullptr ? size : 0);
  if (data == nullptr) return stream.GetStatus();
  stream.PutBytes(data, size);
  UnlockQuickTimeHandle(handle_);
  return stream.GetStatus();
}

int32_t VQuickTimeData::ReadFrom(VStream& stream, int32_t) {
  const int32_t size = ReadBodySize(stream);
  if (size > 0) stream.Skip(size);
  return kNotSupported;
}

// Runs a test over the locked bytes. The test can count on a whole head, as shorter data answers
// false beforehand, and must not keep the pointer, which is good only until the unlock.
template <typename ScanFn>
bool VQuickTimeData::Scan(ScanFn scan) {
  if (handle_ == 0) return false;
  const int32_t size = QuickTimeHandleSize(handle_);
  if (size < kPictHeadSize) return false;
  const uint8_t* data = LockQuickTimeHandle(handle_);
  if (data == nullptr) return false;
  const bool found = scan(data, size);
  UnlockQuickTimeHandle(handle_);
  return found;
}

bool VQuickTimeData::IsMadeByHost() { return Scan(PictIsMadeByHost); }

bool VQuickTimeData::HasQuickTimeData() { return Scan(PictHasQuickTimeData); }
