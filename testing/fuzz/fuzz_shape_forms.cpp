// The stored forms of shapes: a region packed in a "Wrgn" handle and a
// polygon's "POLY" stream form. What is taken is written out again and
// drawn on a small port.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/streams/VMemoryStream.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VPolygonShape.h"
#include "graphics/shapes/VRegionShape.h"
#include "testing/fuzz/FuzzCanvas.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

// Runs each input through one of two readers. The first byte chooses the reader and, for a
// polygon, the byte order; the bytes after it are the stored shape. Either reader builds the
// shape, writes it out again, then draws it on the port that the entry point made.
constexpr int16_t kByteOrders[] = {kBigEndianExtended, kBigEndian, kLittleEndian};

void ReadRegion(const std::vector<uint8_t>& bytes, VGraphicsPort& port) {
  VMemoryHandle packed =
      gMemoryManager->NewHandleFromData(bytes.data(), static_cast<uint32_t>(bytes.size()));
  if (packed == 0) return;
  VRegionShape region;
  region.SetFromRegionHandle(packed);
  // The calls below use the region after its source handle is gone, so it must not depend on those
  // bytes.
  gMemoryManager->DisposeHandle(packed);
  VMemoryHandle again = region.MakeRegionHandle();
  if (again != 0) gMemoryManager->DisposeHandle(again);
  port.PaintRegion(region);
  port.SetClipRegion(region, true);
}

void ReadPolygon(const std::vector<uint8_t>& bytes, int16_t order, VGraphicsPort& port) {
  VMemoryStream in(bytes.data(), static_cast<int32_t>(bytes.size()));
  in.OpenForReading();
  in.SetByteOrders(order, kLittleEndian);
  VPolygonShape polygon;
  in.ReadObject(polygon);
  in.CloseReading();

  VMemoryHandle written = 0;
  VHandleStream out(&written);
  out.OpenForWriting();
  out << polygon;
  out.CloseWriting(true);
  gMemoryManager->DisposeHandle(written);
  port.FramePolygon(polygon);
  port.PaintPolygon(polygon);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  InitGraphics();
  // libFuzzer calls no closing hook, so the release waits for process exit.
  std::atexit(ReleaseGraphics);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Declared first, so it is destroyed last, after the port, canvas and buffers.
  const fuzzing::LeakGuard guard("fuzz_shape_forms");
  fuzzing::InputCursor input(data, size);
  const uint8_t setup = input.TakeByte();
  const std::vector<uint8_t> bytes = input.TakeRest();
  const fuzzing::FuzzCanvas canvas;
  VGraphicsPort port(canvas.dc());
  if (setup & 1) {
    // Bit 0 already chose the reader, so it is shifted out: setup 5 gives index 2, kLittleEndian;
    // setup 7 gives 3 % 3 = 0, kBigEndianExtended.
    ReadPolygon(bytes, kByteOrders[(setup >> 1) % 3], port);
  } else {
    ReadRegion(bytes, port);
  }
  return 0;
}
