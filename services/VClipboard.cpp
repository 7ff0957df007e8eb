/*
 * Keeps a counted list of flavour records and moves typed bytes between the scrap and framework
 * handles. Refresh stores in each record whether the scrap holds its type, and FlavorAt counts by
 * those marks, so its answers above index 0 are only as fresh as the last Refresh. The data,
 * picture and text methods are static: they pass the list by and go to the scrap at each call.
 * Reading goes through GetData, whose handle each reader here disposes of; pictures and text are
 * written through PutHandle.
 */
#include "services/VClipboard.h"

#include <new>

#include "foundation/memory/VBlockHeap.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VString.h"
#include "platform/tbport/Scrap.h"
#include "services/pictures/VPictData.h"

VClipboard* gClipboard = nullptr;

namespace {

constexpr uint32_t kTextFlavor = 0x54455854;     // 'TEXT'
constexpr uint32_t kPictureFlavor = 0x50494354;  // 'PICT'

}  // namespace

// Lives in a gBlockHeap block and is freed without a destructor call, so its members must stay
// trivial. available holds 0 until a Refresh marks it.
struct VClipboard::Flavor {
  uint32_t type;
  int16_t useCount;
  uint8_t available;
};

// A virtual call in a constructor runs this class's own AddFlavor, even when a derived object is
// being built.
VClipboard::VClipboard() {
  AddFlavor(kTextFlavor);
  AddFlavor(kPictureFlavor);
}

VClipboard::~VClipboard() {
  for (int32_t index = 1; index <= flavors_.Count(); ++index) {
    gBlockHeap->Free(flavors_.GetAt(index));
  }
  flavors_.RemoveAll(true);
}

// A record that cannot be had leaves the list as it was.
void VClipboard::AddFlavor(uint32_t type) {
  if (Flavor* present = Find(type)) {
    ++present->useCount;
    return;
  }
  void* block = gBlockHeap ? gBlockHeap->Allocate(static_cast<int32_t>(sizeof(Flavor)), 0) : nullptr;
  if (!block) return;
  Flavor* flavor = ::new (block) Flavor{type, 1, 0};
  // Append answers 0 when it fails; the list does not hold the record then, so it is freed here.
  if (flavors_.Append(flavor) == 0) gBlockHeap->Free(flavor);
}

void VClipboard::RemoveFlavor(uint32_t type) {
  Flavor* flavor = Find(type);
  if (!flavor) return;
  if (--flavor->useCount >= 1) return;
  // Taken off the list before it is freed, so the list never holds a dead pointer.
  flavors_.Remove(flavor, true);
  gBlockHeap->Free(flavor);
}

// With 'TEXT' unavailable and 'PICT' available, index 1 answers 'PICT' and index 0 still 'TEXT'. A
// negative index matches no count and gives 0.
uint32_t VClipboard::FlavorAt(int32_t index) {
  if (index == 0) {
    const auto* first = static_cast<Flavor*>(flavors_.First());
    return first ? first->type : 0;
  }
  int32_t seen = 0;
  for (int32_t position = 1; position <= flavors_.Count(); ++position) {
    const auto* flavor = static_cast<Flavor*>(flavors_.GetAt(position));
    if (flavor->available && ++seen == index) return flavor->type;
  }
  return 0;
}

VClipboard::Flavor* VClipboard::Find(uint32_t type) {
  for (int32_t position = 1; position <= flavors_.Count(); ++position) {
    auto* flavor = static_cast<Flavor*>(flavors_.GetAt(position));
    if (flavor->type == type) return flavor;
  }
  return nullptr;
}

// --- Availability ---

int32_t VClipboard::Refresh() {
  int32_t available = 0;
  for (int32_t position = 1; position <= flavors_.Count(); ++position) {
    auto* flavor = static_cast<Flavor*>(flavors_.GetAt(position));
    flavor->available = HasFlavor(flavor->type) ? 1 : 0;
    available += flavor->available;
  }
  return available;
}

// An empty item counts as none: there is nothing to paste from it.
bool VClipboard::HasFlavor(uint32_t type) {
  const auto item = tbport::GetScrap(type);
  return item.has_value() && !item->empty();
}

// --- Data ---

VMemoryHandle VClipboard::GetData(uint32_t type) {
  // A nonzero handle also proves that gMemoryManager is there, which the readers below rely on.
  const auto item = tbport::GetScrap(type);
  if (!item || item->empty() || !gMemoryManager) return 0;
  return gMemoryManager->NewHandleFromData(item->data(), static_cast<uint32_t>(item->size()));
}

int32_t VClipboard::GetDataSize(uint32_t type) {
  const auto item = tbport::GetScrap(type);
  return item ? static_cast<int32_t>(item->size()) : 0;
}

bool VClipboard::PutData(uint32_t type, const void* bytes, int32_t length) {
  // Tested before the cast to size_t, which would turn -1 into a huge length. Null bytes with
  // length 0 pass and put an empty item.
  if (length < 0 || (length > 0 && bytes == nullptr)) return false;
  tbport::PutScrap(type, bytes, static_cast<size_t>(length));
  return true;
}

void VClipboard::Clear() { tbport::ZeroScrap(); }

// --- Pictures and text ---

namespace {

// Callers make sure of the memory manager and a nonzero handle. The lock holds the bytes in place
// during the put, and the handle stays the caller's.
bool PutHandle(uint32_t type, VMemoryHandle handle) {
  const auto length = static_cast<int32_t>(gMemoryManager->GetHandleSize(handle));
  const void* bytes = gMemoryManager->LockHandle(handle);
  const bool put = VClipboard::PutData(type, bytes, length);
  gMemoryManager->UnlockHandle(handle);
  return put;
}

// The handle's bytes as Mac characters, all of them: a 0 byte is text too.
void SetFromTextHandle(VString& text, VMemoryHandle handle) {
  const auto length = static_cast<int32_t>(gMemoryManager->GetHandleSize(handle));
  const auto* bytes = static_cast<const uint8_t*>(gMemoryManager->LockHandle(handle));
  text.SetFromChars8(bytes, 0, length, kMacCharset);
  gMemoryManager->UnlockHandle(handle);
}

}  // namespace

bool VClipboard::PutPicture(VPictureData& picture) {
  if (!gMemoryManager) return false;
  if (picture.Format() == kPictFormat) {
    const VMemoryHandle handle = picture.NativeHandle();
    return handle != 0 && PutHandle(kPictureFlavor, handle);
  }
  // The handle put below is this object's own, so the object has to live until the put is done.
  VPictData converted(picture);
  const VMemoryHandle handle = converted.NativeHandle();
  return handle != 0 && PutHandle(kPictureFlavor, handle);
}

VPictData* VClipboard::GetPicture() {
  const VMemoryHandle handle = GetData(kPictureFlavor);
  if (handle == 0) return nullptr;
  const auto length = static_cast<int32_t>(gMemoryManager->GetHandleSize(handle));
  // The picture takes its own copy of the bytes, so the handle can go right after.
  auto* picture = new VPictData(gMemoryManager->LockHandle(handle), length);
  gMemoryManager->UnlockHandle(handle);
  gMemoryManager->DisposeHandle(handle);
  // Bytes too few for the head leave the holder empty: no picture to paste.
  if (!picture->HasData()) {
    delete picture;
    return nullptr;
  }
  return picture;
}

VMacHandleString* VClipboard::GetText() {
  const VMemoryHandle handle = GetData(kTextFlavor);
  if (handle == 0) return nullptr;
  auto* text = new VMacHandleString();
  SetFromTextHandle(*text, handle);
  gMemoryManager->DisposeHandle(handle);
  return text;
}

bool VClipboard::GetTextInto(VString& text) {
  const VMemoryHandle handle = GetData(kTextFlavor);
  if (handle == 0) return false;
  SetFromTextHandle(text, handle);
  gMemoryManager->DisposeHandle(handle);
  return true;
}

// The put's answer is not passed on: the text was handed over.
bool VClipboard::PutText(VString& text) {
  if (!gMemoryManager) return false;
  const VMemoryHandle handle = gMemoryManager->NewEmptyHandle();
  if (handle == 0) return false;
  // A failed conversion puts nothing, and the answer is true all the same.
  if (text.CopyToHandle(handle, kMacCharset, false)) PutHandle(kTextFlavor, handle);
  gMemoryManager->DisposeHandle(handle);
  return true;
}
