/*
 * Sets up and tears down the process-wide state fuzz targets run on, and supplies helpers for
 * single inputs. StartFuzzEnvironment must come before StartEnvironmentWithFileTypeMap, which
 * reads whichever resource file is current. Around an input, a LeakGuard compares live counts at
 * its two ends, while an InputCursor turns the bytes into numbers and blocks, moving one position
 * forward.
 */
#include "testing/fuzz/FuzzEnvironment.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/memory/VBlockHeap.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VMacStr.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/strings/VWinStr.h"
#include "foundation/memory/VGlobalMemoryManager.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/SwapRsrcProc.h"
#include "foundation/resources/VMacResourceFile.h"
#include "foundation/streams/PictureValueMaker.h"
#include "foundation/text/VTextEncoding.h"
#include "platform/tbport/Resources.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/GlobalMemory.h"
#include "services/VEnvironment.h"
#include "services/pictures/NewPictureData.h"

namespace fuzzing {
namespace {

constexpr size_t kLongestPath = 255;

int16_t gPlugInFile = tbport::kNoResFile;

[[noreturn]] void FailStart(const std::string& message) {
  std::fprintf(stderr, "fuzz environment: %s\n", message.c_str());
  std::exit(EXIT_FAILURE);
}

}  // namespace

void StartFuzzEnvironment() {
  // The heap pointer doubles as the started flag, so a second call neither rebuilds anything nor
  // registers the exit handler again.
  if (gBlockHeap != nullptr) return;
  gBlockHeap = new VBlockHeap();
  gMemoryManager = new VGlobalMemoryManager();
  SetPictureValueMaker(&MakePictureValue);

  const std::string path = SHEETPACK_RESOURCE_FILE;
  if (path.size() > kLongestPath) FailStart("resource file path longer than 255 bytes: " + path);
  uint8_t name[kLongestPath + 1];
  // A Pascal string: the length sits in the first byte, which holds at most 255, and no terminator
  // follows.
  name[0] = static_cast<uint8_t>(path.size());
  std::memcpy(name + 1, path.data(), path.size());
  const int16_t file = tbport::OpenResFile(name);
  if (file == tbport::kNoResFile) FailStart("cannot open " + path);
  tbport::InstallSwapProc(file, SwapRsrcProc);
  tbport::UseResFile(file);
  if (!InitTextEncoding()) FailStart("the text-encoding tables are missing from " + path);
  gPlugInFile = file;
  // libFuzzer ends the process from inside its loop: the singletons go at
  // exit, in the reverse order, so the leak checker sees nothing left.
  std::atexit(StopFuzzEnvironment);
}

void StopFuzzEnvironment() {
  // After a stop the heap pointer is null, so a repeated call ends here.
  if (gBlockHeap == nullptr) return;
  delete gTextEncoding;
  gTextEncoding = nullptr;
  tbport::CloseResFile(gPlugInFile);
  gPlugInFile = tbport::kNoResFile;
  SetPictureValueMaker(nullptr);
  delete gMemoryManager;
  gMemoryManager = nullptr;
  delete gBlockHeap;
  gBlockHeap = nullptr;
}

LeakGuard::LeakGuard(const char* target)
    : target_(target),
      globalBlocks_(w32::hooks::LiveBlockCount()),
      gdiObjects_(w32::hooks::LiveObjectCount()) {}

LeakGuard::~LeakGuard() {
  const size_t globalBlocks = w32::hooks::LiveBlockCount();
  const size_t gdiObjects = w32::hooks::LiveObjectCount();
  // A lower count aborts as well: both numbers must be exactly what they were.
  if (globalBlocks == globalBlocks_ && gdiObjects == gdiObjects_) return;
  std::fprintf(stderr, "%s: global blocks %zu before the input, %zu after; GDI objects %zu, %zu\n",
               target_, globalBlocks_, globalBlocks, gdiObjects_, gdiObjects);
  std::abort();
}

uint8_t InputCursor::TakeByte() {
  // The position never passes the size, so Remaining cannot wrap below zero.
  if (position_ >= size_) return 0;
  return data_[position_++];
}

uint16_t InputCursor::TakeBE16() {
  // Read in its own statement, since the operands of | have no fixed order. With only 0x12 left,
  // the result is 0x1200.
  const uint16_t high = TakeByte();
  return static_cast<uint16_t>((high << 8) | TakeByte());
}

uint32_t InputCursor::TakeBE32() {
  const uint32_t high = TakeBE16();
  return (high << 16) | TakeBE16();
}

std::vector<uint8_t> InputCursor::TakeBytes(size_t count) {
  // Compared with what remains rather than added to the position, where a huge count could
  // overflow.
  if (count > Remaining()) count = Remaining();
  std::vector<uint8_t> bytes(data_ + position_, data_ + position_ + count);
  position_ += count;
  return bytes;
}

std::vector<uint8_t> InputCursor::TakeRest() { return TakeBytes(Remaining()); }

void StartEnvironmentWithFileTypeMap() {
  gEnvironment = new VEnvironment();
  VMacResourceFile file(tbport::CurResFile());
  SetPlugInResourceFile(&file);
  gEnvironment->LoadFileTypeMap();
  // The file is a local, so the global must let go of it before the return.
  SetPlugInResourceFile(nullptr);
}

std::unique_ptr<VString> NewStringOfKind(uint8_t pick) {
  // A pick of 6 gives 2, the VUniStr255; 7 gives 3 and takes the default.
  switch (pick % 4) {
    case 0:
      return std::make_unique<VMacStr255>();
    case 1:
      return std::make_unique<VWinStr255>();
    case 2:
      return std::make_unique<VUniStr255>();
    default:
      return std::make_unique<VMacHandleString>();
  }
}

}  // namespace fuzzing
