// Compressed pictures as they come from outside. The first byte's low bit
// picks the form:
// - 0: a 16-byte header record, a 16-bit count and that many bytes of a
//   packed DIB, then what a reader routine gives DrawCompressedImage (the
//   length L first), drawn with QuickTime absent and present; QuickTime
//   renders every picture as that DIB, which is drawn too.
// - 1: the rest is the compressed picture file QuickTime writes when M:\a.pct
//   is converted to a JPEG file, which the extraction then reads.
// Nothing may be read past the input, no QuickTime handle, global block or
// file may be left behind, and the file stays in its folder.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/quicktime/QuickTime.h"
#include "platform/win32/FileSystem.h"
#include "platform/win32/Files.h"
#include "services/QuickTimeCompression.h"
#include "services/VEnvironment.h"
#include "services/VFileItem.h"
#include "testing/fuzz/FuzzCanvas.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kPictType = 0x50494354;  // 'PICT'

fs::path gRoot;

struct Reader {
  const std::vector<uint8_t>* bytes;
  size_t position = 0;

  static int32_t Read(void* context, void* buffer, int32_t count) {
    auto* self = static_cast<Reader*>(context);
    if (count < 0) std::abort();
    const size_t given = std::min<size_t>(static_cast<size_t>(count),
                                          self->bytes->size() - self->position);
    if (given > 0) std::memcpy(buffer, self->bytes->data() + self->position, given);
    self->position += given;
    return static_cast<int32_t>(given);
  }
};

void StartQuickTime() {
  qt::hooks::InstallStandIn({0x04000000, 0, 0});
  qt::StartLibrary(0);
}

void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

void Draw(fuzzing::InputCursor& input) {
  VPictHeaderRecord header;
  header.version = static_cast<int16_t>(input.TakeBE16());
  header.reserved = static_cast<int16_t>(input.TakeBE16());
  header.horizontalResolution = static_cast<int32_t>(input.TakeBE32());
  header.verticalResolution = static_cast<int32_t>(input.TakeBE32());
  header.reservedLong = static_cast<int32_t>(input.TakeBE32());
  const std::vector<uint8_t> dib = input.TakeBytes(input.TakeBE16());
  const std::vector<uint8_t> bytes = input.TakeRest();
  const fuzzing::FuzzCanvas canvas;
  const ToolboxRect source{0, 0, 16, 16};
  const w32::RECT destination{0, 0, 24, 16};
  for (const bool present : {false, true}) {
    if (present) {
      StartQuickTime();
      qt::hooks::ScriptDib(dib);
      qt::hooks::ScriptMatrixType(bytes.empty() ? 0 : bytes.back() & 1);
    }
    Reader reader{&bytes};
    DrawCompressedImage(&reader, canvas.dc(), Reader::Read, source, header, destination, 0x8200);
    if (reader.position > bytes.size()) Fail("read past the input");
    // Whatever the length claims, the reader goes at most L bytes past it.
    if (bytes.size() >= 4) {
      const uint64_t length = uint64_t{bytes[0]} << 24 | uint64_t{bytes[1]} << 16 |
                              uint64_t{bytes[2]} << 8 | bytes[3];
      if (reader.position > 4 + length) Fail("read past the image");
    }
    if (qt::hooks::LiveHandleCount() != 0) Fail("a QuickTime handle was left");
    qt::hooks::RemoveStandIn();
  }
}

void Convert(const std::vector<uint8_t>& file) {
  const fs::path folder = gRoot / "M" / "p";
  fs::create_directories(folder);
  std::ofstream(folder / "a.pct", std::ios::binary) << "x";
  StartQuickTime();
  qt::hooks::CompressorScript compressor;
  compressor.file = file;
  qt::hooks::ScriptCompressor(compressor);
  {
    VFileItem item("M:\\p\\a.pct", kPictType, 0);
    ConvertPictureFileToJpeg(item, item, 512, true);
  }
  if (qt::hooks::OpenFileCount() != 0) Fail("a file was left open");
  qt::hooks::RemoveStandIn();
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name != "a.pct" && name != "a.jpg") Fail("the file went elsewhere");
    ++files;
  }
  if (files != 1) Fail("the file was copied or lost");
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  w32::hooks::ResetFileSystem();
  const std::string folder =
      (fs::temp_directory_path() / ("sheetpack_fuzz_compressed." + std::to_string(getpid())))
          .string();
  gRoot = fs::weakly_canonical(folder);
  fs::create_directories(gRoot / "M");
  w32::hooks::SetDriveRoot('M', (gRoot / "M").string());
  fuzzing::StartEnvironmentWithFileTypeMap();
  std::atexit([] {
    delete gEnvironment;
    gEnvironment = nullptr;
    w32::hooks::ResetFileSystem();
    std::error_code ignored;
    fs::remove_all(gRoot, ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard("fuzz_compressed_picture");
  fuzzing::InputCursor input(data, size);
  if ((input.TakeByte() & 1) == 0) {
    Draw(input);
  } else {
    Convert(input.TakeRest());
  }
  w32::hooks::ClearFileCalls();
  return 0;
}
