// Enhanced metafiles from outside bytes: taken whole by SetEnhMetaFileBits,
// then played back through a mapping the input chooses.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win32/Metafiles.h"
#include "testing/fuzz/FuzzCanvas.h"
#include "testing/fuzz/FuzzEnvironment.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard("fuzz_emf_playback");
  fuzzing::InputCursor input(data, size);
  // The playback rectangle: signed bytes, so mirrored and empty ones come up.
  w32::RECT bounds;
  bounds.left = static_cast<int8_t>(input.TakeByte());
  bounds.top = static_cast<int8_t>(input.TakeByte());
  bounds.right = static_cast<int8_t>(input.TakeByte());
  bounds.bottom = static_cast<int8_t>(input.TakeByte());
  const std::vector<uint8_t> bytes = input.TakeRest();
  const w32::HENHMETAFILE metafile =
      w32::SetEnhMetaFileBits(static_cast<w32::UINT>(bytes.size()), bytes.data());
  if (!metafile) return 0;
  {
    const fuzzing::FuzzCanvas canvas;
    w32::PlayEnhMetaFile(canvas.dc(), metafile, &bounds);
  }
  w32::DeleteEnhMetaFile(metafile);
  return 0;
}
