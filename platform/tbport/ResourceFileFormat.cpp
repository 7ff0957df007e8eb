/*
 * Turns a resource file image into bytes and back. Encoding runs the limit check first, because
 * the offsets it writes are then narrowed to 16, 24 or 32 bits without another test; it gathers
 * data and names in image order and lays out header, reserved space, data, map and names. Decoding
 * uses a Decoder that reads header, map header and type list in that order, each step setting the
 * bounds the next one checks against. It collects the references, sorts them by data offset, and
 * writes to the caller's image only after the whole file was accepted.
 */
#include "platform/tbport/ResourceFileFormat.h"

#include <algorithm>

namespace tbport::format {
namespace {

constexpr uint32_t kHeaderSize = 16;
// The bytes after the header up to here are reserved; data starts after them.
constexpr uint32_t kDataStart = 256;
// Header copy, next-map slot, file-ref slot, file attributes, two offsets.
constexpr uint32_t kMapHeaderSize = 28;
constexpr uint32_t kTypeCountSize = 2;
constexpr uint32_t kTypeEntrySize = 8;
constexpr uint32_t kReferenceSize = 12;
constexpr uint32_t kDataLengthSize = 4;
constexpr uint16_t kNoName = 0xFFFF;
constexpr uint64_t kMaxOffset16 = 0xFFFF;
constexpr uint64_t kMaxNameOffset = 0xFFFE;  // 0xFFFF means no name
constexpr uint64_t kMaxDataOffset = 0xFFFFFF;
constexpr uint64_t kMaxTypeCount = 0xFFFF;  // the stored count - 1 of 0xFFFF means none
constexpr uint64_t kMaxFileSize = 0xFFFFFFFF;
constexpr size_t kMaxNameLength = 255;

// Offsets within the map.
enum MapField : uint32_t {
  // After the 16-byte header copy, the 4-byte next-map slot and the 2-byte file-ref slot: 16 + 4 +
  // 2 = 22.
  kMapFileAttributes = 22,
  kMapTypeListOffset = 24,
  kMapNameListOffset = 26,
};

uint16_t ReadBE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

uint32_t ReadBE24(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
}

// The cast comes before the shift because a byte of 0x80 or more, shifted by 24 as an int, would
// run into the sign bit. Like the other readers it checks no bounds; the caller must have done so.
uint32_t ReadBE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | ReadBE24(p + 1);
}

void AppendBE16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// Bits above the low 24 are dropped, so the caller must keep v within 0xFFFFFF.
void AppendBE24(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 16));
  AppendBE16(out, static_cast<uint16_t>(v));
}

void AppendBE32(std::vector<uint8_t>& out, uint32_t v) {
  AppendBE16(out, static_cast<uint16_t>(v >> 16));
  AppendBE16(out, static_cast<uint16_t>(v));
}

// The length has one byte, so text over 255 bytes would get a length that disagrees with what
// follows; the limit check refuses such names beforehand.
void AppendPascal(std::vector<uint8_t>& out, const std::string& text) {
  out.push_back(static_cast<uint8_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

struct TypeGroup {
  uint32_t type;
  std::vector<size_t> members;  // indexes into the image, in image order
};

// Groups stand in the order of their first resource: types A, B, A give A with {0, 2} and B with
// {1}. A group is made only when it gets a member, so none is empty. The search is linear, so the
// cost grows with resources times types.
std::vector<TypeGroup> GroupByType(const ResourceFileImage& image) {
  std::vector<TypeGroup> groups;
  for (size_t i = 0; i < image.resources.size(); ++i) {
    const uint32_t type = image.resources[i].type;
    auto it = std::find_if(groups.begin(), groups.end(),
                           [type](const TypeGroup& g) { return g.type == type; });
    if (it == groups.end()) it = groups.insert(groups.end(), TypeGroup{type, {}});
    it->members.push_back(i);
  }
  return groups;
}

// Also the offset of the name list in the map, as the names follow directly. Two types and three
// resources give 28 + 2 + 16 + 36 = 82.
uint64_t MapSizeBeforeNames(uint64_t types, uint64_t resources) {
  return kMapHeaderSize + kTypeCountSize + types * kTypeEntrySize + resources * kReferenceSize;
}

// Returns false so that a check can refuse and give its reason in one statement; a null `error`
// drops the reason.
bool Refuse(std::string* error, const char* reason) {
  if (error) *error = reason;
  return false;
}

}  // namespace

bool CheckResourceFileLimits(const ResourceFileImage& image, std::string* error) {
  const std::vector<TypeGroup> groups = GroupByType(image);
  if (groups.size() > kMaxTypeCount) return Refuse(error, "too many resource types");
  // Bounds the 16-bit offsets of the reference lists and the name list together, since they all
  // start at or before this size. With a single type, 5458 resources fit (65534 bytes) and 5459 do
  // not.
  if (MapSizeBeforeNames(groups.size(), image.resources.size()) > kMaxOffset16)
    return Refuse(error, "too many resources for the map");
  uint64_t dataOffset = 0;
  uint64_t nameOffset = 0;
  for (const ResourceRecord& r : image.resources) {
    // Tested before the resource is added: only its start must fit in 24 bits, so the last
    // resource may run on past that reach.
    if (dataOffset > kMaxDataOffset) return Refuse(error, "data past the reach of the map");
    dataOffset += kDataLengthSize + r.data.size();
    if (!r.name) continue;
    if (r.name->size() > kMaxNameLength) return Refuse(error, "name longer than 255 bytes");
    // A start of 0xFFFF would read back as "no name", so the limit is one lower than 16 bits
    // allow.
    if (nameOffset > kMaxNameOffset) return Refuse(error, "names past the reach of the map");
    nameOffset += 1 + r.name->size();
  }
  // Summed in 64 bits, so a file past 4 GB shows as too large instead of wrapping to a small size.
  const uint64_t fileSize = kDataStart + dataOffset +
                            MapSizeBeforeNames(groups.size(), image.resources.size()) + nameOffset;
  if (fileSize > kMaxFileSize) return Refuse(error, "file larger than 4 GB");
  return true;
}

std::vector<uint8_t> EncodeResourceFile(const ResourceFileImage& image) {
  if (!CheckResourceFileLimits(image, nullptr)) return {};
  const std::vector<TypeGroup> groups = GroupByType(image);
  const size_t count = image.resources.size();

  std::vector<uint8_t> data;
  std::vector<uint32_t> dataOffsets(count);
  std::vector<uint8_t> names;
  std::vector<uint16_t> nameOffsets(count, kNoName);
  for (size_t i = 0; i < count; ++i) {
    const ResourceRecord& r = image.resources[i];
    // Points at the length word, not at the bytes after it, and counts from the start of the data
    // area.
    dataOffsets[i] = static_cast<uint32_t>(data.size());
    AppendBE32(data, static_cast<uint32_t>(r.data.size()));
    data.insert(data.end(), r.data.begin(), r.data.end());
    if (!r.name) continue;
    nameOffsets[i] = static_cast<uint16_t>(names.size());
    AppendPascal(names, *r.name);
  }

  const uint32_t nameListOffset = static_cast<uint32_t>(MapSizeBeforeNames(groups.size(), count));
  // With 20 bytes of data the map starts at 256 + 20 = 276; 82 bytes before the names and 7 bytes
  // of names make it 89 long.
  const uint32_t mapOffset = kDataStart + static_cast<uint32_t>(data.size());
  const uint32_t mapLength = nameListOffset + static_cast<uint32_t>(names.size());

  std::vector<uint8_t> header;
  AppendBE32(header, kDataStart);
  AppendBE32(header, mapOffset);
  AppendBE32(header, static_cast<uint32_t>(data.size()));
  AppendBE32(header, mapLength);

  std::vector<uint8_t> out = header;
  out.resize(kDataStart, 0);
  out.insert(out.end(), data.begin(), data.end());

  out.insert(out.end(), header.begin(), header.end());
  AppendBE32(out, 0);  // next-map handle slot
  AppendBE16(out, 0);  // file-ref slot
  AppendBE16(out, image.fileAttributes);
  AppendBE16(out, kMapHeaderSize);
  AppendBE16(out, static_cast<uint16_t>(nameListOffset));

  AppendBE16(out, static_cast<uint16_t>(groups.size() - 1));  // none: 0xFFFF
  // Reference list offsets count from the type count word, not from the map. With two types the
  // first list is at 2 + 16 = 18, and its two members put the next at 18 + 24 = 42.
  uint32_t referenceOffset = kTypeCountSize + static_cast<uint32_t>(groups.size()) * kTypeEntrySize;
  for (const TypeGroup& g : groups) {
    AppendBE32(out, g.type);
    // A group has at least one member, so this cannot wrap as the type count above does for an
    // empty image.
    AppendBE16(out, static_cast<uint16_t>(g.members.size() - 1));
    AppendBE16(out, static_cast<uint16_t>(referenceOffset));
    referenceOffset += static_cast<uint32_t>(g.members.size()) * kReferenceSize;
  }
  // The lists must follow the order of the type entries, because the offsets above were summed in
  // that order.
  for (const TypeGroup& g : groups) {
    for (size_t i : g.members) {
      const ResourceRecord& r = image.resources[i];
      AppendBE16(out, static_cast<uint16_t>(r.id));
      AppendBE16(out, nameOffsets[i]);
      out.push_back(r.attributes);
      AppendBE24(out, dataOffsets[i]);
      AppendBE32(out, 0);  // handle slot
    }
  }
  out.insert(out.end(), names.begin(), names.end());
  return out;
}

namespace {

// One reference as found in the map, kept with its data offset so the
// records can be put back in the order their data was written.
struct Found {
  uint32_t dataOffset;
  ResourceRecord record;
};

// Reads one file once: found_ is not cleared between runs, and the bytes and the error string stay
// the caller's, so they must outlive the object. Positions are held in 64 bits, so adding 32-bit
// values from the file cannot wrap round and slip under a bound.
class Decoder {
 public:
  Decoder(const std::vector<uint8_t>& bytes, std::string* error) : bytes_(bytes), error_(error) {}

  bool Run(ResourceFileImage* image) {
    if (!ReadHeader() || !ReadMapHeader()) return false;
    if (!ReadTypes()) return false;
    // The map lists references by type, so data offsets may come as 0, 16, 9; sorting restores 0,
    // 9, 16. Being stable, the sort keeps map order for references that share an offset.
    std::stable_sort(found_.begin(), found_.end(),
                     [](const Found& a, const Found& b) { return a.dataOffset < b.dataOffset; });
    image->fileAttributes = fileAttributes_;
    image->resources.clear();
    for (Found& f : found_) image->resources.push_back(std::move(f.record));
    return true;
  }

 private:
  // Does no check of its own; the caller must first have compared the range with dataEnd_, mapEnd_
  // or the file size.
  const uint8_t* At(uint64_t offset) const { return bytes_.data() + offset; }

  bool ReadHeader() {
    if (bytes_.size() < kHeaderSize) return Refuse(error_, "truncated header");
    dataStart_ = ReadBE32(At(0));
    mapStart_ = ReadBE32(At(4));
    dataEnd_ = dataStart_ + ReadBE32(At(8));
    mapEnd_ = mapStart_ + ReadBE32(At(12));
    // With both ends held within the file here, later steps need to compare only with dataEnd_ and
    // mapEnd_.
    if (dataEnd_ > bytes_.size()) return Refuse(error_, "data area past the end of the file");
    if (mapEnd_ > bytes_.size()) return Refuse(error_, "map past the end of the file");
    return true;
  }

  bool ReadMapHeader() {
    if (mapStart_ + kMapHeaderSize > mapEnd_) return Refuse(error_, "map too short");
    fileAttributes_ = ReadBE16(At(mapStart_ + kMapFileAttributes));
    // Both list offsets count from the start of the map and are still unchecked here; ReadTypes
    // and ReadName test them before reading.
    typeListStart_ = mapStart_ + ReadBE16(At(mapStart_ + kMapTypeListOffset));
    nameListStart_ = mapStart_ + ReadBE16(At(mapStart_ + kMapNameListOffset));
    return true;
  }

  bool ReadTypes() {
    if (typeListStart_ + kTypeCountSize > mapEnd_)
      return Refuse(error_, "type list past the end of the map");
    // The file stores the count less one: 1 means two types, and 0xFFFF becomes 0x10000, which the
    // mask turns into none.
    const uint32_t types = (ReadBE16(At(typeListStart_)) + 1u) & 0xFFFF;
    if (typeListStart_ + kTypeCountSize + uint64_t{types} * kTypeEntrySize > mapEnd_)
      return Refuse(error_, "more types than the map holds");
    for (uint32_t t = 0; t < types; ++t) {
      const uint8_t* entry = At(typeListStart_ + kTypeCountSize + uint64_t{t} * kTypeEntrySize);
      // Not masked, unlike the type count: a listed type has at least one reference, so 0xFFFF
      // means 65536.
      const uint32_t count = ReadBE16(entry + 4) + 1u;
      const uint64_t list = typeListStart_ + ReadBE16(entry + 6);
      // Covers the whole list at once, which lets ReadReference read its 12 bytes without a check.
      if (list + uint64_t{count} * kReferenceSize > mapEnd_)
        return Refuse(error_, "more references than the map holds");
      for (uint32_t i = 0; i < count; ++i)
        if (!ReadReference(ReadBE32(entry), At(list + uint64_t{i} * kReferenceSize))) return false;
    }
    return true;
  }

  // Takes id at 0, name offset at 2, attributes at 4 and the 24-bit data offset at 5; the handle
  // slot in the last four bytes is ignored.
  bool ReadReference(uint32_t type, const uint8_t* ref) {
    Found f;
    f.record.type = type;
    f.record.id = static_cast<int16_t>(ReadBE16(ref));
    f.record.attributes = ref[4];
    f.dataOffset = ReadBE24(ref + 5);
    const uint64_t lengthAt = dataStart_ + f.dataOffset;
    // Two steps are needed: this one makes the length word readable, and the next holds the length
    // it gives to the data area.
    if (lengthAt + kDataLengthSize > dataEnd_)
      return Refuse(error_, "resource data past the end of the data area");
    const uint64_t length = ReadBE32(At(lengthAt));
    if (lengthAt + kDataLengthSize + length > dataEnd_)
      return Refuse(error_, "resource data past the end of the data area");
    f.record.data.assign(At(lengthAt + kDataLengthSize), At(lengthAt + kDataLengthSize + length));
    const uint16_t nameOffset = ReadBE16(ref + 2);
    if (nameOffset != kNoName && !ReadName(nameOffset, &f.record)) return false;
    found_.push_back(std::move(f));
    return true;
  }

  bool ReadName(uint16_t offset, ResourceRecord* record) {
    const uint64_t at = nameListStart_ + offset;
    // The order of the two tests matters: bytes_[at] may be read only once the first has put it
    // inside the map. A length of 0 gives an empty name, which is not the same as no name.
    if (at + 1 > mapEnd_ || at + 1 + bytes_[at] > mapEnd_)
      return Refuse(error_, "name past the end of the map");
    record->name.emplace(reinterpret_cast<const char*>(At(at + 1)), bytes_[at]);
    return true;
  }

  const std::vector<uint8_t>& bytes_;
  std::string* error_;
  uint64_t dataStart_ = 0, dataEnd_ = 0, mapStart_ = 0, mapEnd_ = 0;
  uint64_t typeListStart_ = 0, nameListStart_ = 0;
  uint16_t fileAttributes_ = 0;
  std::vector<Found> found_;
};

}  // namespace

bool DecodeResourceFile(const std::vector<uint8_t>& bytes, ResourceFileImage* image,
                        std::string* error) {
  return Decoder(bytes, error).Run(image);
}

}  // namespace tbport::format
