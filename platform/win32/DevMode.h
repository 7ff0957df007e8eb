#pragma once

#include <cstdint>
#include <cstring>

// The public part of DEVMODEA as it lies in memory: 156 bytes, every number
// least significant byte first, at fixed offsets. A printer's settings
// block is this image followed by the driver's own bytes (dmDriverExtra of
// them). Read and written field by field, never as a C++ structure.
namespace w32::devmode {

constexpr uint32_t kPublicSize = 156;
constexpr int32_t kNameSize = 32;

enum Offset : uint32_t {
  kDeviceName = 0,
  kSpecVersion = 32,
  kDriverVersion = 34,
  kSize = 36,
  kDriverExtra = 38,
  kFields = 40,
  kOrientation = 44,
  kPaperSize = 46,
  kPaperLength = 48,
  kPaperWidth = 50,
  kScale = 52,
  kCopies = 54,
  kDefaultSource = 56,
  kPrintQuality = 58,
  kColor = 60,
  kDuplex = 62,
  kYResolution = 64,
  kTTOption = 66,
  kCollate = 68,
  kFormName = 70,
  kLogPixels = 102,
  kBitsPerPel = 104,
  kPelsWidth = 108,
  kPelsHeight = 112,
  kDisplayFlags = 116,
  kDisplayFrequency = 120,
  kICMMethod = 124,
  kICMIntent = 128,
  kMediaType = 132,
  kDitherType = 136,
};

// The bits of dmFields.
enum Field : uint32_t {
  DM_ORIENTATION = 0x00000001,
  DM_PAPERSIZE = 0x00000002,
  DM_PAPERLENGTH = 0x00000004,
  DM_PAPERWIDTH = 0x00000008,
  DM_SCALE = 0x00000010,
  DM_COPIES = 0x00000100,
  DM_DEFAULTSOURCE = 0x00000200,
  DM_PRINTQUALITY = 0x00000400,
  DM_COLOR = 0x00000800,
  DM_DUPLEX = 0x00001000,
  DM_YRESOLUTION = 0x00002000,
  DM_TTOPTION = 0x00004000,
  DM_COLLATE = 0x00008000,
  DM_FORMNAME = 0x00010000,
  DM_ICMMETHOD = 0x00800000,
  DM_ICMINTENT = 0x01000000,
  DM_MEDIATYPE = 0x02000000,
  DM_DITHERTYPE = 0x04000000,
};

constexpr int16_t DMORIENT_PORTRAIT = 1;
constexpr int16_t DMORIENT_LANDSCAPE = 2;

inline int16_t Get16(const uint8_t* dm, uint32_t offset) {
  return static_cast<int16_t>(dm[offset] | (dm[offset + 1] << 8));
}
inline uint32_t Get32(const uint8_t* dm, uint32_t offset) {
  return static_cast<uint32_t>(dm[offset]) | (static_cast<uint32_t>(dm[offset + 1]) << 8) |
         (static_cast<uint32_t>(dm[offset + 2]) << 16) |
         (static_cast<uint32_t>(dm[offset + 3]) << 24);
}
inline void Set16(uint8_t* dm, uint32_t offset, int32_t value) {
  dm[offset] = static_cast<uint8_t>(value);
  dm[offset + 1] = static_cast<uint8_t>(value >> 8);
}
inline void Set32(uint8_t* dm, uint32_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) dm[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}
/// A zero-padded name of at most 31 characters.
inline void SetName(uint8_t* dm, uint32_t offset, const char* name) {
  std::memset(dm + offset, 0, kNameSize);
  const size_t length = name ? std::strlen(name) : 0;
  std::memcpy(dm + offset, name, length < kNameSize ? length : kNameSize - 1);
}

}  // namespace w32::devmode
