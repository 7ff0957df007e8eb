#include "foundation/memory/VStreamable.h"

#include <cstdio>
#include <cstdlib>

#include "foundation/memory/VBlockHeap.h"

namespace {

// Callers rely on never receiving null, so memory that stays exhausted ends
// the process in order rather than in a loop that never returns.
constexpr int32_t kAllocationAttempts = 3;

[[noreturn]] void StopWithoutMemory(const char* reason, std::size_t size) {
  std::fprintf(stderr, "VStreamable::operator new: %s (%zu bytes)\n", reason, size);
  std::abort();
}

}  // namespace

int32_t VStreamable::ReadFrom(VStream&, int32_t) { return -2; }
int32_t VStreamable::WriteTo(VStream&, int32_t) { return -2; }

bool VStreamable::GetStreamSize(int32_t, int32_t* size) {
  *size = 0;
  return true;
}

bool VStreamable::IsOnHeap() const {
  return gBlockHeap && gBlockHeap->CheckPointer(this, nullptr) == VBlockHeap::kUsedDataStart;
}

void* VStreamable::operator new(std::size_t size) {
  if (!gBlockHeap) StopWithoutMemory("no block heap", size);
  if (size > static_cast<std::size_t>(INT32_MAX)) StopWithoutMemory("request too large", size);
  for (int32_t attempt = 0; attempt < kAllocationAttempts; ++attempt) {
    if (void* block = gBlockHeap->Allocate(static_cast<int32_t>(size), 1)) return block;
  }
  StopWithoutMemory("out of memory", size);
}

void VStreamable::operator delete(void* block) {
  // Objects that outlive the heap went with its chunks.
  if (!block || !gBlockHeap) return;
  gBlockHeap->Free(block);
}
