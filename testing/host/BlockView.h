#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

/// Size of a host call's parameter block.
constexpr int32_t kBlockSize = 452;

/// The host's own reader and writer of a parameter block at the published
/// offsets. It shares no code with the plug-in's block, so an offset that is
/// wrong on one side cannot pass on both. Fields are in the machine's order;
/// texts are a count byte and 8-bit Mac characters held in a std::string.
class BlockView {
 public:
  explicit BlockView(uint8_t* bytes) : bytes_(bytes) {}

  uint8_t U8(int32_t offset) const;
  int16_t I16(int32_t offset) const;
  int32_t I32(int32_t offset) const;
  uint32_t U32(int32_t offset) const;
  void SetI16(int32_t offset, int16_t value);
  void SetI32(int32_t offset, int32_t value);
  void SetU32(int32_t offset, uint32_t value);

  /// The counted text at offset as written: its count byte, cut only at the
  /// block's end, so a text longer than its field shows as such.
  std::string Text(int32_t offset) const;
  /// Writes a count byte and at most max characters.
  void SetText(int32_t offset, std::string_view text, int32_t max);

  uint8_t* Bytes() const { return bytes_; }

 private:
  uint8_t* bytes_;
};

/// Reads and writes 32-bit words and 16-bit numbers of the host interface
/// anywhere in memory (tables, records), in the machine's order.
uint32_t ReadWord(const uint8_t* at);
void WriteWord(uint8_t* at, uint32_t value);
int16_t ReadShort(const uint8_t* at);
void WriteShort(uint8_t* at, int16_t value);
/// Reals, 8 bytes in the machine's order.
double ReadReal(const uint8_t* at);
void WriteReal(uint8_t* at, double value);

/// A new porting-layer handle holding a copy of the bytes; 0 when none can
/// be had.
uint32_t NewHandleWith(const void* bytes, size_t count);
/// A copy of the handle's bytes; empty for handle 0.
std::vector<uint8_t> HandleBytes(uint32_t handle);
std::string HandleText(uint32_t handle);
/// Puts the text into the handle (one the plug-in lent), which takes its
/// size.
void FillHandle(uint32_t handle, const std::string& text);

}  // namespace standin
