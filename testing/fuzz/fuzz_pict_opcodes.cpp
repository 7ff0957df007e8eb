// Opcode scans over outside PICT data: the searches of the PICT reader, the
// data length of every opcode met on a walk, and the PICT holder's scans.
// The first byte's low bit says whether a 512-byte file header comes first.
// Every scan must end and move only forwards.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/streams/VMemoryStream.h"
#include "services/pictures/VPictData.h"
#include "services/pictures/VPictReader.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

constexpr int32_t kFileHeaderSize = 512;
constexpr uint16_t kEndOpcode = 0x00FF;
constexpr uint16_t kQuickTimeOpcodes[] = {0x8200, 0x8201};
// The opcodes callers look for, and some whose lengths are read from data.
constexpr uint16_t kSearched[] = {0x0001, 0x0011, 0x0012, 0x0029, 0x0070, 0x0090,
                                  0x00A1, 0x00FF, 0x0C00, 0x8200, 0x8201, 0xFFFF};

int32_t FirstOpcode(bool fileHeader) {
  return (fileHeader ? kFileHeaderSize : 0) + kPictHeadSize;
}

// Finds every occurrence, passing over each one's data as a caller does.
void FindAll(const std::vector<uint8_t>& bytes, bool fileHeader, uint16_t opcode) {
  VMemoryStream stream(bytes.data(), static_cast<int32_t>(bytes.size()));
  VPictReader reader(&stream, fileHeader);
  if (reader.Open() != 0) __builtin_trap();
  int32_t last = -1;
  for (int32_t at = reader.FindOpcode(opcode); at >= 0; at = reader.FindOpcode(opcode)) {
    if (at <= last || at < FirstOpcode(fileHeader)) __builtin_trap();
    last = at;
    const int32_t length = PictOpcodeDataLength(stream, opcode);
    if (opcode == kEndOpcode || length < 0 || stream.Skip(length) != 0) break;
  }
  reader.Close();
}

// Reads opcode after opcode with their data lengths, as the searches do.
void Walk(const std::vector<uint8_t>& bytes, bool fileHeader) {
  VMemoryStream stream(bytes.data(), static_cast<int32_t>(bytes.size()));
  if (stream.OpenForReading() != 0) __builtin_trap();
  stream.SetByteOrders(kBigEndian, kByteOrderKeep);
  stream.SetPosition(FirstOpcode(fileHeader));
  while (stream.GetStatus() == 0) {
    const int32_t before = stream.GetPosition();
    if (before % 2 != 0) stream.Skip(1);
    const uint16_t opcode = static_cast<uint16_t>(stream.GetShort());
    if (stream.GetStatus() != 0 || opcode == kEndOpcode) break;
    const int32_t length = PictOpcodeDataLength(stream, opcode);
    if (length < 0) break;
    const int32_t after = stream.GetPosition();
    if (after < before || static_cast<int64_t>(after) + length > stream.GetLength()) break;
    stream.Skip(length);
  }
  stream.CloseReading();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::InputCursor input(data, size);
  const bool fileHeader = (input.TakeByte() & 1) != 0;
  const std::vector<uint8_t> bytes = input.TakeRest();

  for (const uint16_t opcode : kSearched) FindAll(bytes, fileHeader, opcode);
  Walk(bytes, fileHeader);
  {
    VMemoryStream stream(bytes.data(), static_cast<int32_t>(bytes.size()));
    VPictReader reader(&stream, fileHeader);
    if (reader.Open() != 0) __builtin_trap();
    reader.ContainsAnyOpcode(kQuickTimeOpcodes, 2);
    reader.Close();
  }

  // The holder keeps the picture without the file header.
  const size_t skipped = fileHeader ? kFileHeaderSize : 0;
  if (bytes.size() <= skipped) return 0;
  VPictData picture;
  picture.SetBytes(bytes.data() + skipped, static_cast<int32_t>(bytes.size() - skipped));
  picture.IsMadeByHost();
  picture.HasQuickTimeData();
  return 0;
}
