#pragma once

#include <cstdint>

// The built-in western pairing of the Mac and the Windows character sets,
// for bytes 128 to 255 (bytes below 128 are themselves); each table is the
// other's inverse. The porting layer draws Mac text with the Windows glyphs
// these pair it with; the plug-in's text encoding and the resource compiler
// convert through the same tables, so one copy of the data serves all three.
// tools/encoding reads the tables from here: keep their form.
namespace tbport {

/// The first byte the tables map; the bytes below it are the same in both
/// sets.
inline constexpr uint8_t kFirstPairedByte = 128;

inline constexpr uint8_t kWindowsToMac[128] = {
    173, 176, 226, 196, 227, 201, 160, 224, 246, 228, 222, 220, 206, 178, 179, 182,
    183, 212, 213, 210, 211, 165, 208, 209, 247, 170, 223, 221, 207, 186, 253, 217,
    202, 193, 162, 163, 219, 180, 189, 164, 172, 169, 187, 199, 194, 240, 168, 248,
    161, 177, 195, 197, 171, 181, 166, 225, 252, 198, 188, 200, 249, 218, 215, 192,
    203, 231, 229, 204, 128, 129, 174, 130, 233, 131, 230, 232, 237, 234, 235, 236,
    245, 132, 241, 238, 239, 205, 133, 251, 175, 244, 242, 243, 134, 250, 184, 167,
    136, 135, 137, 139, 138, 140, 190, 141, 143, 142, 144, 145, 147, 146, 148, 149,
    254, 150, 152, 151, 153, 155, 154, 214, 191, 157, 156, 158, 159, 255, 185, 216,
};

inline constexpr uint8_t kMacToWindows[128] = {
    196, 197, 199, 201, 209, 214, 220, 225, 224, 226, 228, 227, 229, 231, 233, 232,
    234, 235, 237, 236, 238, 239, 241, 243, 242, 244, 246, 245, 250, 249, 251, 252,
    134, 176, 162, 163, 167, 149, 182, 223, 174, 169, 153, 180, 168, 128, 198, 216,
    129, 177, 141, 142, 165, 181, 143, 144, 222, 254, 157, 170, 186, 166, 230, 248,
    191, 161, 172, 178, 131, 179, 185, 171, 187, 133, 160, 192, 195, 213, 140, 156,
    150, 151, 147, 148, 145, 146, 247, 190, 255, 159, 189, 164, 139, 155, 138, 154,
    135, 183, 130, 132, 137, 194, 202, 193, 203, 200, 205, 206, 207, 204, 211, 212,
    173, 210, 218, 219, 217, 208, 136, 152, 175, 188, 221, 215, 184, 158, 240, 253,
};

/// The Windows byte a Mac byte stands for.
constexpr uint8_t MacToWindowsByte(uint8_t mac) {
  return mac < kFirstPairedByte ? mac : kMacToWindows[mac - kFirstPairedByte];
}

/// The Mac byte a Windows byte stands for.
constexpr uint8_t WindowsToMacByte(uint8_t windows) {
  return windows < kFirstPairedByte ? windows : kWindowsToMac[windows - kFirstPairedByte];
}

}  // namespace tbport
