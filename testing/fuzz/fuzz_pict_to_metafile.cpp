// The porting layer's PICT to enhanced metafile conversion over outside
// pictures; what converts is played back onto a small canvas.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/tbport/PictToMetafile.h"
#include "platform/win32/Metafiles.h"
#include "testing/fuzz/FuzzCanvas.h"
#include "testing/fuzz/FuzzEnvironment.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard("fuzz_pict_to_metafile");
  // Exactly the picture's bytes, so any reach past them shows.
  uint8_t* picture = static_cast<uint8_t*>(std::malloc(size == 0 ? 1 : size));
  if (size > 0) std::memcpy(picture, data, size);
  const w32::HENHMETAFILE metafile = tbport::PictToEnhMetaFile(picture, size);
  std::free(picture);
  if (!metafile) return 0;
  {
    const fuzzing::FuzzCanvas canvas;
    const w32::RECT bounds{0, 0, fuzzing::FuzzCanvas::kSide, fuzzing::FuzzCanvas::kSide};
    w32::PlayEnhMetaFile(canvas.dc(), metafile, &bounds);
  }
  w32::DeleteEnhMetaFile(metafile);
  return 0;
}
