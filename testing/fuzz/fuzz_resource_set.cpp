// The resource-set image (SERV) as a container: every resource it lists is
// fetched, named and sized, and the STR#, "STR " and "TEXT" resources are
// walked as string lists and texts. The image is read twice: in place,
// read-only, and from a handle, where the set converts data of the other
// byte order and rebuilds the image when it dies.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/arrays/VIntegerArray.h"
#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/VMemoryResourceSet.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VMacStr.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

// Walking every id of a huge image adds nothing a few do not reach.
constexpr int32_t kMostTypes = 8;
constexpr int32_t kMostIds = 8;

void WalkResource(VResourceFile& set, uint32_t type, int16_t id) {
  bool flag = false;
  const ResHandle resource = set.GetResource(type, id, &flag);
  if (resource != kNoResHandle) {
    set.GetDataSize(resource);
    VMacStr255 name;
    set.GetHandleName(name, resource);
    set.GetResourceId(resource);
  }
  VMacStr255 name;
  set.GetResourceName(name, type, id);
  set.GetResourceSize(type, id);

  switch (type) {
    case kStringListResource: {
      VTextArray list;
      set.GetStringList(id, list);
      std::unique_ptr<VTextArray> fresh(set.NewStringList(id));
      VMacStr255 item;
      set.GetIndexedString(item, id, 1);
      break;
    }
    case kStringResource: {
      VMacHandleString text;
      text.LoadFromStrResource(set, id, nullptr);
      break;
    }
    case kTextResource: {
      VMacHandleString text;
      text.LoadFromTextResource(set, id, nullptr);
      break;
    }
    default:
      break;
  }
  set.ReleaseResource(type, id);
}

void WalkSet(VResourceFile& set) {
  std::unique_ptr<VLongArray> types(set.GetResourceTypes());
  if (!types) return;
  for (int32_t t = 1; t <= types->Count() && t <= kMostTypes; ++t) {
    const uint32_t type = static_cast<uint32_t>(types->GetLong(t));
    std::unique_ptr<VIntegerArray> ids(set.GetResourceIds(type));
    std::unique_ptr<VTextArray> names(set.GetResourceNames(type));
    if (!ids) continue;
    for (int32_t i = 1; i <= ids->Count() && i <= kMostIds; ++i) {
      WalkResource(set, type, ids->GetShort(i));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard("fuzz_resource_set");
  {
    VMemoryResourceSet inPlace(data, static_cast<int32_t>(size));
    WalkSet(inPlace);
  }
  VMemoryHandle image = gMemoryManager->NewHandleFromData(data, static_cast<uint32_t>(size));
  if (image != 0) {
    {
      VMemoryResourceSet held(image, false);
      WalkSet(held);
      held.Update();
    }
    gMemoryManager->DisposeHandle(image);
  }
  return 0;
}
