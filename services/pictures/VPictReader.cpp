#include "services/pictures/VPictReader.h"

#include <cstdint>
#include <limits>

#include "foundation/streams/VStream.h"

namespace {

constexpr int32_t kNoLength = -1;
constexpr int32_t kHeadSize = 10;
constexpr int32_t kFileHeaderSize = 512;
constexpr uint16_t kEndOpcode = 0x00FF;

// How an opcode's data length is found.
enum class LengthRule : uint8_t {
  kFixed,         // the value is the length (pad bytes included)
  kSizedShape,    // a 16-bit size that counts its own word: size - 2
  kLength16,      // a 16-bit length
  kComment,       // the 16-bit kind, then a 16-bit length
  kLength32,      // a 32-bit length
  kText,          // value bytes of fixed data, then a count byte
  kPixelPattern,  // read through by PixelPatternLength
};

struct OpcodeLength {
  uint16_t first;
  uint16_t last;
  LengthRule rule;
  int32_t value;
};

// Opcodes not listed here have no known length: a scan stops at them (the
// bitmap opcodes and compressed QuickTime data among them).
constexpr OpcodeLength kOpcodeLengths[] = {
    {0x0000, 0x0000, LengthRule::kFixed, 0},
    {0x0001, 0x0001, LengthRule::kSizedShape, 0},
    {0x0002, 0x0002, LengthRule::kFixed, 8},
    {0x0003, 0x0005, LengthRule::kFixed, 2},
    {0x0006, 0x0007, LengthRule::kFixed, 4},
    {0x0008, 0x0008, LengthRule::kFixed, 2},
    {0x0009, 0x000A, LengthRule::kFixed, 8},
    {0x000B, 0x000C, LengthRule::kFixed, 4},
    {0x000D, 0x000D, LengthRule::kFixed, 2},
    {0x000E, 0x000F, LengthRule::kFixed, 4},
    {0x0010, 0x0010, LengthRule::kFixed, 8},
    {0x0011, 0x0011, LengthRule::kFixed, 2},
    {0x0012, 0x0014, LengthRule::kPixelPattern, 0},
    {0x0015, 0x0016, LengthRule::kFixed, 2},
    {0x0017, 0x0019, LengthRule::kFixed, 0},
    {0x001A, 0x001B, LengthRule::kFixed, 6},
    {0x001C, 0x001C, LengthRule::kFixed, 0},
    {0x001D, 0x001D, LengthRule::kFixed, 6},
    {0x001E, 0x001E, LengthRule::kFixed, 0},
    {0x001F, 0x001F, LengthRule::kFixed, 6},
    {0x0020, 0x0020, LengthRule::kFixed, 8},
    {0x0021, 0x0021, LengthRule::kFixed, 4},
    {0x0022, 0x0022, LengthRule::kFixed, 6},
    {0x0023, 0x0023, LengthRule::kFixed, 2},
    {0x0024, 0x0027, LengthRule::kLength16, 0},
    {0x0028, 0x0028, LengthRule::kText, 4},
    {0x0029, 0x002A, LengthRule::kText, 1},
    {0x002B, 0x002B, LengthRule::kText, 2},
    {0x002C, 0x002C, LengthRule::kText, 4},
    {0x002D, 0x002D, LengthRule::kFixed, 10},
    {0x002E, 0x002E, LengthRule::kFixed, 8},
    {0x002F, 0x002F, LengthRule::kLength16, 0},
    {0x0030, 0x0037, LengthRule::kFixed, 8},
    {0x0038, 0x003F, LengthRule::kFixed, 0},
    {0x0040, 0x0047, LengthRule::kFixed, 8},
    {0x0048, 0x004F, LengthRule::kFixed, 0},
    {0x0050, 0x0057, LengthRule::kFixed, 8},
    {0x0058, 0x005F, LengthRule::kFixed, 0},
    {0x0060, 0x0064, LengthRule::kFixed, 12},
    {0x0067, 0x0067, LengthRule::kFixed, 12},
    {0x0068, 0x006F, LengthRule::kFixed, 4},
    {0x0070, 0x0077, LengthRule::kSizedShape, 0},
    {0x0078, 0x007F, LengthRule::kFixed, 0},
    {0x0080, 0x0087, LengthRule::kSizedShape, 0},
    {0x0088, 0x008F, LengthRule::kFixed, 0},
    {0x0092, 0x0097, LengthRule::kLength16, 0},
    {0x009C, 0x009F, LengthRule::kLength16, 0},
    {0x00A0, 0x00A0, LengthRule::kFixed, 2},
    {0x00A1, 0x00A1, LengthRule::kComment, 0},
    {0x00A2, 0x00A2, LengthRule::kLength16, 0},
    {0x00AF, 0x00AF, LengthRule::kLength16, 0},
    {0x00CF, 0x00CF, LengthRule::kFixed, 0},
    {0x00D0, 0x00D0, LengthRule::kLength32, 0},
    {0x00FE, 0x00FE, LengthRule::kLength32, 0},
    {0x0100, 0x0100, LengthRule::kFixed, 2},
    {0x01FF, 0x01FF, LengthRule::kFixed, 2},
    {0x0200, 0x0200, LengthRule::kFixed, 4},
    {0x02FF, 0x02FF, LengthRule::kFixed, 2},
    {0x0B00, 0x0B00, LengthRule::kFixed, 0},
    {0x0BFF, 0x0BFF, LengthRule::kFixed, 22},
    {0x0C00, 0x0C01, LengthRule::kFixed, 24},
    {0x7F00, 0x7F00, LengthRule::kFixed, 254},
    {0x7FFF, 0x7FFF, LengthRule::kFixed, 254},
    {0x8000, 0x8000, LengthRule::kFixed, 0},
    {0x80FF, 0x80FF, LengthRule::kFixed, 0},
    {0x8100, 0x8100, LengthRule::kLength32, 0},
    {0x8201, 0x8201, LengthRule::kLength32, 0},
    {0xFFFF, 0xFFFF, LengthRule::kLength32, 0},
};

const OpcodeLength* FindLength(uint16_t opcode) {
  for (const OpcodeLength& entry : kOpcodeLengths) {
    if (opcode >= entry.first && opcode <= entry.last) return &entry;
  }
  return nullptr;
}

// A pixel pattern's pattern type that carries only an RGB colour after the
// one-bit pattern: 8 + 6 bytes.
constexpr int16_t kDitherPattern = 2;
constexpr int32_t kDitherPatternData = 14;
constexpr int32_t kOneBitPattern = 8;
constexpr int32_t kColorTableSeedAndFlags = 6;
constexpr int32_t kColorEntrySize = 8;
constexpr uint16_t kRowBytesMask = 0x7FFF;
// Narrower rows are stored unpacked.
constexpr int32_t kPackedRowBytes = 8;
// Wider packed rows carry a 16-bit byte count.
constexpr int32_t kByteCountRowBytes = 250;

// The pixel map of a pixel pattern, as far as the length needs it.
struct PixelMapShape {
  int32_t rowBytes = 0;
  int32_t rows = 0;
};

bool ReadPixelMap(VStream& stream, PixelMapShape* shape) {
  int32_t baseAddress = 0;
  uint16_t rowBytes = 0;
  int16_t bounds[4] = {};  // top, left, bottom, right
  int16_t words[6] = {};   // version, pack type; pixel type, size, components, component size
  int32_t longs[6] = {};   // pack size, resolutions; plane bytes, colour table, reserved
  stream.ReadLong(&baseAddress);
  stream.ReadUShort(&rowBytes);
  for (int16_t& edge : bounds) stream.ReadShort(&edge);
  stream.ReadShort(&words[0]);
  stream.ReadShort(&words[1]);
  for (int i = 0; i < 3; ++i) stream.ReadLong(&longs[i]);
  for (int i = 2; i < 6; ++i) stream.ReadShort(&words[i]);
  for (int i = 3; i < 6; ++i) stream.ReadLong(&longs[i]);
  if (stream.GetStatus() != kStreamOK) return false;
  shape->rowBytes = rowBytes & kRowBytesMask;
  // Damaged bounds give no rows rather than a negative count.
  const int32_t rows = static_cast<int32_t>(bounds[2]) - bounds[0];
  shape->rows = rows > 0 ? rows : 0;
  return true;
}

int32_t PixelPatternLength(VStream& stream) {
  int16_t type = 0;
  if (stream.ReadShort(&type) != kStreamOK) return kNoLength;
  if (type == kDitherPattern) return kDitherPatternData;
  if (stream.Skip(kOneBitPattern) != kStreamOK) return kNoLength;
  PixelMapShape shape;
  if (!ReadPixelMap(stream, &shape)) return kNoLength;
  uint16_t colorCount = 0;
  if (stream.Skip(kColorTableSeedAndFlags) != kStreamOK) return kNoLength;
  if (stream.ReadUShort(&colorCount) != kStreamOK) return kNoLength;
  if (stream.Skip((static_cast<int32_t>(colorCount) + 1) * kColorEntrySize) != kStreamOK) {
    return kNoLength;
  }
  if (shape.rowBytes < kPackedRowBytes) return shape.rowBytes * shape.rows;
  for (int32_t row = 0; row < shape.rows; ++row) {
    int32_t count = 0;
    if (shape.rowBytes > kByteCountRowBytes) {
      uint16_t wide = 0;
      stream.ReadUShort(&wide);
      count = wide;
    } else {
      uint8_t narrow = 0;
      stream.ReadByte(&narrow);
      count = narrow;
    }
    if (stream.GetStatus() != kStreamOK || stream.Skip(count) != kStreamOK) return kNoLength;
  }
  return 0;
}

}  // namespace

int32_t PictOpcodeDataLength(VStream& stream, uint16_t opcode) {
  const OpcodeLength* entry = FindLength(opcode);
  if (entry == nullptr) return kNoLength;
  // Every length from the data is unsigned: read signed, a damaged size
  // would skip backwards.
  uint16_t length16 = 0;
  switch (entry->rule) {
    case LengthRule::kFixed:
      return entry->value;
    case LengthRule::kSizedShape:
      if (stream.ReadUShort(&length16) != kStreamOK) return kNoLength;
      return static_cast<int32_t>(length16) - 2;
    case LengthRule::kComment:
      if (stream.Skip(2) != kStreamOK) return kNoLength;
      [[fallthrough]];
    case LengthRule::kLength16:
      if (stream.ReadUShort(&length16) != kStreamOK) return kNoLength;
      return length16;
    case LengthRule::kLength32: {
      uint32_t length32 = 0;
      if (stream.ReadULong(&length32) != kStreamOK) return kNoLength;
      // No stream holds more than a signed 32-bit length can skip.
      if (length32 > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
        return kNoLength;
      }
      return static_cast<int32_t>(length32);
    }
    case LengthRule::kText: {
      uint8_t count = 0;
      if (stream.Skip(entry->value) != kStreamOK) return kNoLength;
      if (stream.ReadByte(&count) != kStreamOK) return kNoLength;
      return count;
    }
    case LengthRule::kPixelPattern:
      return PixelPatternLength(stream);
  }
  return kNoLength;
}

int32_t VPictReader::Open() {
  if (IsOpen()) return kStreamAlreadyOpen;
  const int32_t result = stream_->OpenForReading();
  if (result != kStreamOK) return result;
  openMarker_ = 0;
  stream_->SetByteOrders(kBigEndian, kByteOrderKeep);
  return result;
}

void VPictReader::Close() {
  if (!IsOpen()) return;
  stream_->CloseReading();
  openMarker_ = kClosed;
}

int32_t VPictReader::FirstOpcodeOffset() const {
  return fileHeader_ ? kFileHeaderSize + kHeadSize : kHeadSize;
}

bool VPictReader::ReadOpcode(uint16_t* opcode) {
  const int32_t position = stream_->GetPosition();
  if (position < 0) return false;
  if (position % 2 != 0 && stream_->Skip(1) != kStreamOK) return false;
  return stream_->ReadUShort(opcode) == kStreamOK;
}

bool VPictReader::PassOverData(uint16_t opcode) {
  const int32_t length = PictOpcodeDataLength(*stream_, opcode);
  if (length < 0) return false;
  const int32_t position = stream_->GetPosition();
  if (position < 0) return false;
  // A length past the end of the data is damage, not a picture to walk on.
  if (static_cast<int64_t>(position) + length > stream_->GetLength()) return false;
  return stream_->Skip(length) == kStreamOK;
}

int32_t VPictReader::FindOpcode(uint16_t wanted) {
  if (!IsOpen()) return -1;
  if (stream_->GetPosition() == 0) stream_->SetPosition(FirstOpcodeOffset());
  uint16_t opcode = 0;
  while (ReadOpcode(&opcode)) {
    if (opcode == wanted) return stream_->GetPosition() - 2;
    if (opcode == kEndOpcode) break;
    if (!PassOverData(opcode)) break;
  }
  return -1;
}

bool VPictReader::ContainsAnyOpcode(const uint16_t* opcodes, int32_t count) {
  if (opcodes == nullptr || count <= 0 || !IsOpen()) return false;
  stream_->SetByteOrders(kBigEndian, kByteOrderKeep);
  stream_->SetPosition(FirstOpcodeOffset());
  uint16_t opcode = 0;
  while (ReadOpcode(&opcode)) {
    for (int32_t i = 0; i < count; ++i) {
      if (opcodes[i] == opcode) return true;
    }
    if (opcode == kEndOpcode) break;
    if (!PassOverData(opcode)) break;
  }
  return false;
}
