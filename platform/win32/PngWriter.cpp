/*
 * Turns the pixels of a device context into a PNG file in memory and, on request, on disk.
 * EncodeDcAsPng reads the selected bitmap and hands its pixels to EncodePng, which puts a filter
 * byte before each row, wraps the rows in a zlib stream and frames them as chunks with checksums.
 * WritePng and WriteTestImage add the file and the folder. Failure travels upward as an empty
 * result: no bytes, then false, then an empty path.
 */
#include "platform/win32/PngWriter.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/win32/GdiPrivate.h"

namespace w32 {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// The CRC-32 polynomial with its bits reversed, to suit the right shifts below.
constexpr uint32_t kCrcPolynomial = 0xEDB88320;
constexpr uint32_t kAdlerModulus = 65521;
// A stored block gives its length in 16 bits.
constexpr size_t kLargestStoredBlock = 65535;
constexpr uint8_t kBitDepth = 8;
constexpr uint8_t kColorTypeRgb = 2;
constexpr uint8_t kZlibMethod = 0x78;  // deflate, 32 KiB window
constexpr uint8_t kZlibFlags = 0x01;   // makes the header a multiple of 31
constexpr uint8_t kFilterNone = 0;
constexpr const char* kImageFolderVariable = "SHEETPACK_WRITE_IMAGES";
constexpr const char* kFallbackFolder = "sheetpack-images";

// Entry n is the remainder of the byte n after eight shifts, low bit first. For n = 128, seven
// shifts bring it to 1 and the eighth yields the polynomial itself, so table[128] is 0xEDB88320.
std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int32_t k = 0; k < 8; ++k) c = (c & 1) ? kCrcPolynomial ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

void PutBE32(std::vector<uint8_t>& out, uint32_t value) {
  for (int32_t shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// The length counts the data alone, while the CRC covers type and data, so `start` is taken after
// the length is written.
void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  PutBE32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBE32(out, Crc32(out.data() + start, out.size() - start));
}

/// A zlib stream of stored deflate blocks.
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> out{kZlibMethod, kZlibFlags};
  size_t at = 0;
  // Runs at least once, so that empty input still yields the final block a deflate stream must
  // have.
  do {
    const size_t length = std::min(kLargestStoredBlock, raw.size() - at);
    const bool last = at + length == raw.size();
    // Bit 0 marks the final block; the two type bits above it are 0, for stored.
    out.push_back(last ? 1 : 0);
    // The length goes low byte first, followed by its complement, unlike the big-endian numbers
    // elsewhere in a PNG.
    out.push_back(static_cast<uint8_t>(length));
    out.push_back(static_cast<uint8_t>(length >> 8));
    out.push_back(static_cast<uint8_t>(~length));
    out.push_back(static_cast<uint8_t>(~length >> 8));
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
               raw.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  } while (at < raw.size());
  // The checksum is taken over the raw bytes, without the block heads.
  PutBE32(out, Adler32(raw.data(), raw.size()));
  return out;
}

}  // namespace

// Starts from all ones and inverts at the end, as PNG requires. With a count of 0 it answers 0 and
// reads nothing.
uint32_t Crc32(const uint8_t* bytes, size_t count) {
  static const std::array<uint32_t, 256> table = MakeCrcTable();
  uint32_t c = 0xFFFFFFFF;
  for (size_t i = 0; i < count; ++i) c = table[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFF;
}

uint32_t Adler32(const uint8_t* bytes, size_t count) {
  uint32_t a = 1;
  uint32_t b = 0;
  for (size_t i = 0; i < count; ++i) {
    // Reducing at every byte keeps both sums below 65521, so they cannot overflow and each fits
    // its 16 bits of the result.
    a = (a + bytes[i]) % kAdlerModulus;
    b = (b + a) % kAdlerModulus;
  }
  return b << 16 | a;
}

std::vector<uint8_t> EncodePng(int32_t width, int32_t height, const std::vector<COLORREF>& pixels) {
  // The product is formed in size_t because large sides could overflow int32_t.
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
    return {};
  std::vector<uint8_t> out(std::begin(kSignature), std::end(kSignature));
  std::vector<uint8_t> header;
  PutBE32(header, static_cast<uint32_t>(width));
  PutBE32(header, static_cast<uint32_t>(height));
  // The three zeros are deflate compression, the standard filter set and no interlacing.
  header.insert(header.end(), {kBitDepth, kColorTypeRgb, 0, 0, 0});
  PutChunk(out, "IHDR", header);
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(height) * (static_cast<size_t>(width) * 3 + 1));
  for (size_t i = 0; i < pixels.size(); ++i) {
    // Each row starts with its filter type, hence the one extra byte per row in the reserve above.
    if (i % static_cast<size_t>(width) == 0) raw.push_back(kFilterNone);
    raw.insert(raw.end(), {GetRValue(pixels[i]), GetGValue(pixels[i]), GetBValue(pixels[i])});
  }
  PutChunk(out, "IDAT", StoredZlib(raw));
  PutChunk(out, "IEND", {});
  return out;
}

std::vector<uint8_t> EncodeDcAsPng(HDC dc) {
  // Held until the encoding is done, so the surface cannot change under the lock while its pixels
  // are read.
  std::lock_guard lock(gdi::Mutex());
  auto* context = gdi::Find<gdi::DcObj>(dc.value);
  const gdi::Surface* surface = context ? gdi::SurfaceOf(*context) : nullptr;
  if (!surface) return {};
  std::vector<COLORREF> pixels;
  for (int32_t y = 0; y < surface->height; ++y)
    for (int32_t x = 0; x < surface->width; ++x) pixels.push_back(surface->Get(x, y));
  return EncodePng(surface->width, surface->height, pixels);
}

bool WritePng(HDC dc, const std::string& path) {
  const std::vector<uint8_t> bytes = EncodeDcAsPng(dc);
  // Leaves before the file is opened, so an existing image is not replaced by an empty one.
  if (bytes.empty()) return false;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::string TestImageFolder() {
  const char* folder = std::getenv(kImageFolderVariable);
  return folder ? folder : "";
}

std::string WriteTestImage(HDC dc, const std::string& name, bool always) {
  namespace fs = std::filesystem;
  fs::path folder = TestImageFolder();
  // A variable set to an empty string counts as unset.
  if (folder.empty()) {
    if (!always) return {};
    folder = fs::temp_directory_path() / kFallbackFolder;
  }
  std::error_code ec;
  // The error is not looked at here: without the folder the file cannot be opened, and WritePng
  // then answers false.
  fs::create_directories(folder, ec);
  const fs::path path = folder / (name + ".png");
  return WritePng(dc, path.string()) ? path.string() : std::string();
}

}  // namespace w32
