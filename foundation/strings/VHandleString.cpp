/*
 * Keeps a string's characters in a memory-manager handle, always sized for a terminating 0, with
 * the length held beside it. An owned handle is disposed with the string, while a borrowed one is
 * only let go. When an allocation fails the string falls back to empty or keeps its length, and a
 * handle of 0 is a state the methods accept.
 */
#include "foundation/strings/VHandleString.h"

#include <cstdint>

#include "foundation/memory/VMemoryManager.h"

template <class Family>
VHandleStringOf<Family>::VHandleStringOf() : Family(kHandleCapacity) {
  MakeEmptyHandle();
}

template <class Family>
VHandleStringOf<Family>::VHandleStringOf(VMemoryHandle handle, bool borrowed)
    : Family(kHandleCapacity) {
  Attach(handle, borrowed);
}

template <class Family>
VHandleStringOf<Family>::VHandleStringOf(const VHandleStringOf& other) : Family(other) {
  // A new string is not null, whatever the family's copy took from the other.
  this->null_ = false;
  handle_ = gMemoryManager->DuplicateHandle(other.handle_);
  length_ = other.length_;
  // A failed duplicate gives an empty string, and the length copied above goes back to 0.
  if (handle_ == 0) MakeEmptyHandle();
}

template <class Family>
VHandleStringOf<Family>& VHandleStringOf<Family>::operator=(const VHandleStringOf& other) {
  if (this == &other) return *this;
  // Duplicated before our own goes, so a failure still leaves a valid handle.
  const VMemoryHandle copy = gMemoryManager->DuplicateHandle(other.handle_);
  // On failure the text is lost but the null flag is still taken over, in the storage already
  // held.
  if (copy == 0) {
    if (handle_ == 0) MakeEmptyHandle();
    SetEmpty(false);
    this->Terminate();
    this->SetNull(other.null_, -1);
    return *this;
  }
  DisposeOwnHandle();
  handle_ = copy;
  borrowed_ = false;
  length_ = other.length_;
  this->SetNull(other.null_, -1);
  return *this;
}

template <class Family>
VHandleStringOf<Family>::~VHandleStringOf() {
  DisposeOwnHandle();
}

template <class Family>
void VHandleStringOf<Family>::MakeEmptyHandle() {
  length_ = 0;
  borrowed_ = false;
  // May answer 0. LockChars then gives a null pointer, and SetLength tries to allocate again.
  handle_ = gMemoryManager->NewHandle(kStartBytes, kGranularity);
  this->Terminate();
}

template <class Family>
void VHandleStringOf<Family>::DisposeOwnHandle() {
  // The manager is tested because a string can be destroyed after it is gone.
  if (handle_ != 0 && !borrowed_ && gMemoryManager) gMemoryManager->DisposeHandle(handle_);
  handle_ = 0;
}

template <class Family>
void VHandleStringOf<Family>::Attach(VMemoryHandle handle, bool borrowed) {
  // The current handle goes first, so the one passed in must not be the one this string already
  // owns.
  DisposeOwnHandle();
  handle_ = handle;
  borrowed_ = borrowed;
  // The handle holds the characters and a 0 unit. One too small to hold
  // even the terminator (or an odd UTF-16 byte) counts for nothing.
  const int32_t units = static_cast<int32_t>(gMemoryManager->GetHandleSize(handle) / sizeof(Unit));
  if (units < 1) gMemoryManager->SetHandleSize(handle, sizeof(Unit));
  // Seven bytes of UTF-16 hold 3 whole units, so the length is 2 and the last unit is for the 0.
  length_ = units < 1 ? 0 : units - 1;
  this->Terminate();
  this->SetNull(false, -1);
}

template <class Family>
void VHandleStringOf<Family>::SetEmpty(bool shrink) {
  // No terminator is written here, which is why operator= calls Terminate afterwards.
  length_ = 0;
  if (shrink && handle_ != 0) gMemoryManager->SetHandleSize(handle_, kStartBytes);
}

template <class Family>
void* VHandleStringOf<Family>::LockChars() {
  if (handle_ == 0) return nullptr;
  return gMemoryManager->LockHandle(handle_);
}

template <class Family>
void VHandleStringOf<Family>::UnlockChars() {
  if (handle_ != 0) gMemoryManager->UnlockHandle(handle_);
}

template <class Family>
bool VHandleStringOf<Family>::SetLength(int32_t count) {
  if (count < 0 || count > this->capacity_) return false;
  // In 64 bits: (count + 1) units of a long text overflow 32.
  const int64_t bytes = (int64_t{count} + 1) * int64_t{sizeof(Unit)};
  // A UTF-16 text of 1073741823 units would need 2147483648 bytes, one more than the limit.
  if (bytes > INT32_MAX) return false;
  const auto size = static_cast<uint32_t>(bytes);
  if (handle_ == 0) {
    handle_ = gMemoryManager->NewHandle(size, kGranularity);
    borrowed_ = false;
    if (handle_ == 0) return false;
  } else if (!gMemoryManager->SetHandleSize(handle_, size)) {
    // The length is not yet changed, so the old text still stands.
    return false;
  }
  length_ = count;
  this->Terminate();
  return true;
}

template class VHandleStringOf<VUniString>;
template class VHandleStringOf<VWinString>;
template class VHandleStringOf<VMacString>;

// --- The three classes -----------------------------------------------------

namespace {

// A clone keeps the null flag, which no constructor carries over.
template <class Handle>
VValue* CloneOf(Handle& source) {
  auto* copy = new Handle(source);
  copy->SetNull(source.IsNull(-1), -1);
  return copy;
}

}  // namespace

// The base first makes an empty handle, which Assign then fills from a string of any storage kind.
VUniHandleString::VUniHandleString(VString& other) { Assign(other); }
VValue* VUniHandleString::Clone() { return CloneOf(*this); }

VWinHandleString::VWinHandleString(VString& other) { Assign(other); }
VValue* VWinHandleString::Clone() { return CloneOf(*this); }

VMacHandleString::VMacHandleString(VString& other) { Assign(other); }
VValue* VMacHandleString::Clone() { return CloneOf(*this); }
