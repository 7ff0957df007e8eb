#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The on-disk layout of a Mac-format resource file, big-endian: a 16-byte
// header, the data (each resource a 32-bit length and its bytes), and the map
// with its type list, reference lists and name list. The porting layer and
// the resource compiler both read and write files through this one codec, so
// their files are interchangeable.
namespace tbport::format {

/// One resource as it stands in the file; data holds the stored (big-endian)
/// bytes.
struct ResourceRecord {
  uint32_t type = 0;
  int16_t id = 0;
  std::optional<std::string> name;  // Mac character set, at most 255 bytes
  uint8_t attributes = 0;
  std::vector<uint8_t> data;
};

struct ResourceFileImage {
  uint16_t fileAttributes = 0;
  /// Types appear in the type list in the order of their first resource here;
  /// within a type, references keep this order.
  std::vector<ResourceRecord> resources;
};

/// False with a reason when the image cannot be laid out: a name longer
/// than 255 bytes, a map whose 16-bit offsets overflow, or data past the
/// reach of the 24-bit data offsets.
bool CheckResourceFileLimits(const ResourceFileImage& image, std::string* error);

/// The bytes of a whole file; empty when CheckResourceFileLimits refuses the
/// image. Data follows the reserved first 256 bytes, in the order of the
/// image, and so do the names.
std::vector<uint8_t> EncodeResourceFile(const ResourceFileImage& image);

/// Reads a whole file; false with a reason when the bytes are not a
/// well-formed resource file (every offset and length is checked against the
/// size). Resources come out in the order of their data in the file, so
/// decoding what EncodeResourceFile wrote gives back the same image.
bool DecodeResourceFile(const std::vector<uint8_t>& bytes, ResourceFileImage* image,
                        std::string* error);

}  // namespace tbport::format
