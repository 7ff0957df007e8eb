// 'cicn' data from a resource: the layout is read over exactly the
// resource's bytes, the Mac pixel map and bit maps become bitmaps on a port,
// and the icon loaded from a container is drawn and recorded as a picture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/VMemoryResourceSet.h"
#include "graphics/port/MacImageViews.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VColorIcon.h"
#include "graphics/shapes/VPictureShape.h"
#include "testing/fuzz/FuzzCanvas.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

constexpr int16_t kIconId = 128;

void DeleteBitmap(w32::HBITMAP bitmap) {
  if (bitmap) w32::DeleteObject(bitmap);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  InitGraphics();
  std::atexit(ReleaseGraphics);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard("fuzz_color_icon");
  const fuzzing::FuzzCanvas canvas;
  VGraphicsPort port(canvas.dc());

  // Exactly the resource's bytes, so any reach past them shows.
  uint8_t* bytes = static_cast<uint8_t*>(std::malloc(size == 0 ? 1 : size));
  if (size > 0) std::memcpy(bytes, data, size);
  VColorIcon::Layout layout;
  if (VColorIcon::ReadLayout(bytes, static_cast<int32_t>(size), &layout)) {
    DeleteBitmap(port.MakeBitmapFromPixMap(layout.pixMap));
    DeleteBitmap(port.MakeBitmapFromMacBitmap(layout.mask));
    DeleteBitmap(port.MakeBitmapFromMacBitmap(layout.silhouette));
  }
  std::free(bytes);

  VMemoryHandle image = gMemoryManager->NewEmptyHandle();
  {
    VMemoryResourceSet set(image, true);
    set.AddResource(VColorIcon::kResourceType, kIconId, nullptr, data, static_cast<int32_t>(size));
    VColorIcon icon(&port, &set, kIconId);
    if (icon.IsLoaded()) {
      icon.MakeBitmaps(port);
      std::unique_ptr<VPictureShape> picture(icon.ToPicture());
      icon.DeleteBitmaps();
    }
  }
  gMemoryManager->DisposeHandle(image);
  return 0;
}
