#include "services/VClipboard.h"

#include <new>

#include "foundation/memory/VBlockHeap.h"
#include "foundation/memory/VMemoryManager.h"
#include "platform/tbport/Scrap.h"

VClipboard* gClipboard = nullptr;

namespace {

constexpr uint32_t kTextFlavor = 0x54455854;     // 'TEXT'
constexpr uint32_t kPictureFlavor = 0x50494354;  // 'PICT'

}  // namespace

struct VClipboard::Flavor {
  uint32_t type;
  int16_t useCount;
  uint8_t available;
};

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
  if (flavors_.Append(flavor) == 0) gBlockHeap->Free(flavor);
}

void VClipboard::RemoveFlavor(uint32_t type) {
  Flavor* flavor = Find(type);
  if (!flavor) return;
  if (--flavor->useCount >= 1) return;
  flavors_.Remove(flavor, true);
  gBlockHeap->Free(flavor);
}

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
  const auto item = tbport::GetScrap(type);
  if (!item || item->empty() || !gMemoryManager) return 0;
  return gMemoryManager->NewHandleFromData(item->data(), static_cast<uint32_t>(item->size()));
}
