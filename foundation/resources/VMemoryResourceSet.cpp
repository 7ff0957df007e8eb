/*
 * Keeps a set of resources in one block of memory, the image: a header, then entries with a
 * marker, a fixed header and padded data. Read puts the entry headers into tree_, while the data
 * stays in the image until GetResource copies it into a handle of its own. Entries in use are also
 * listed in held_, which is how a ResHandle leads back to its entry. Changes set changed_; Update
 * or the destructor then builds a new image and copies it over the old one. An image that cannot
 * be read leaves valid_ false, and lookups then find nothing.
 */
#include "foundation/resources/VMemoryResourceSet.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "foundation/arrays/VIntegerArray.h"
#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/SwapRsrcProc.h"
#include "foundation/strings/VMacStr.h"
#include "foundation/strings/VWinStr.h"
#include "foundation/text/VTextEncoding.h"
#include "foundation/values/RandomInRange.h"

namespace {

// The SERV image. This machine writes little-endian.
constexpr uint32_t kSignature = 0x56524553;         // "SERV" in a little-endian image
constexpr uint32_t kSwappedSignature = 0x53455256;  // "VRES": the other order
constexpr uint32_t kVersion = 0x30313030;           // "0010"
constexpr uint32_t kEntryMarker = 0x8E8EA1A1;
constexpr int32_t kHeaderSize = 12;
constexpr int32_t kMarkerSize = 4;
// Type 4, name field 32, size 4, id 2 and reserved 2 bytes make 44. The offsets below count from
// the marker, so the last field at 46 ends at 48, which is kEntryPrefixSize and the start of the
// data.
constexpr int32_t kEntryHeaderSize = 44;
constexpr int32_t kEntryPrefixSize = kMarkerSize + kEntryHeaderSize;
constexpr int32_t kNameFieldSize = VResourceSetEntry::kNameFieldSize;

// Offsets in the header, and in an entry from its marker.
enum ImageOffset : int32_t {
  kSignatureAt = 0,
  kVersionAt = 4,
  kCountAt = 8,
  kTypeAt = 4,
  kNameAt = 8,
  kSizeAt = 40,
  kIdAt = 44,
  kReservedAt = 46,
};

// The direction passed to the swap procedures. It is the only one needed here, because images are
// written in this machine's order and just foreign ones are converted on the way out.
constexpr uint32_t kFromStorage = 1;

// UniqueId draws this often, then takes the first free id in order.
constexpr int32_t kLowestRandomId = 1;
// An exclusive limit: the highest id given out is 31999.
constexpr int32_t kRandomIdLimit = 32000;
constexpr int32_t kHighestRandomId = kRandomIdLimit - 1;
constexpr int32_t kIdDraws = 64;

// Works byte by byte, so the address needs no alignment. The bytes 00 00 00 0C are 12 when read as
// big-endian and 0x0C000000 otherwise. The casts come before the shifts so that a high first byte
// does not run into the sign bit of an int.
uint32_t Get32(const uint8_t* at, bool bigEndian) {
  if (bigEndian) {
    return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
  }
  return uint32_t{at[3]} << 24 | uint32_t{at[2]} << 16 | uint32_t{at[1]} << 8 | at[0];
}

uint16_t Get16(const uint8_t* at, bool bigEndian) {
  return static_cast<uint16_t>(bigEndian ? at[0] << 8 | at[1] : at[1] << 8 | at[0]);
}

// Has no order parameter: whatever order an image came in, it is written back little-endian.
void Put32(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
  at[2] = static_cast<uint8_t>(value >> 16);
  at[3] = static_cast<uint8_t>(value >> 24);
}

void Put16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

// Rounds up to a multiple of four: 5 gives 8, while 8 and 0 stay. Done in 64 bits, so a size near
// INT32_MAX does not overflow.
int64_t PaddedSize(int64_t size) { return (size + 3) & ~int64_t{3}; }

// A value too wide for a memory handle becomes 0, which HeldEntry refuses. Cutting it to 32 bits
// could make it match the handle of some other entry.
VMemoryHandle ToMemory(ResHandle resource) {
  const auto value = static_cast<uintptr_t>(resource);
  return value > UINT32_MAX ? 0 : static_cast<VMemoryHandle>(value);
}

ResHandle FromMemory(VMemoryHandle handle) { return static_cast<ResHandle>(handle); }

/// A count byte and at most 31 Mac characters, the rest of the field zero.
void StoreName(uint8_t* field, VString* name) {
  // Clears the whole field first, so a shorter name leaves no tail of the previous one; BuildImage
  // copies the field as it is. A null name is stored as an empty one.
  std::memset(field, 0, kNameFieldSize);
  if (!name) return;
  field[0] = static_cast<uint8_t>(
      name->GetChars8(field + 1, VMemoryResourceSet::kLongestName, kMacCharset));
}

// The caller picks the set in which the stored bytes are read. IdFromName passes the Windows set
// and the functions that return names pass the Mac set, so characters beyond ASCII can differ
// between the two.
void GetName(VString& out, const VResourceSetEntry& entry, int32_t charset) {
  out.SetFromChars8(entry.name, 1, entry.name[0], charset);
}

/// The array when every one of the count elements was appended; a list with
/// gaps would pass for the whole one, so it is deleted instead.
template <class Array>
Array* IfWhole(Array* array, int32_t count) {
  if (array->Count() == count) return array;
  delete array;
  return nullptr;
}

}  // namespace

/// The image's bytes for the life of the object: the handle locked, or the
/// read-only set's bytes.
class VMemoryResourceSet::ImageLock {
 public:
  // Without an image, or when the lock fails, size_ stays 0 and Holds refuses any range that is
  // not empty. Users therefore ask Holds and need no check of their own for a null pointer.
  explicit ImageLock(const VMemoryResourceSet& set) {
    if (set.readOnly_) {
      data_ = set.fixedImage_;
      size_ = data_ ? set.fixedLength_ : 0;
      return;
    }
    if (set.image_ == 0) return;
    data_ = static_cast<const uint8_t*>(gMemoryManager->LockHandle(set.image_));
    if (!data_) return;
    // Set only after the lock succeeded, so the destructor unlocks exactly what was locked here
    // and never touches a read-only image.
    handle_ = set.image_;
    size_ =
        static_cast<int32_t>(std::min<uint32_t>(gMemoryManager->GetHandleSize(handle_), INT32_MAX));
  }
  // A copy would unlock the same handle a second time.
  ImageLock(const ImageLock&) = delete;
  ImageLock& operator=(const ImageLock&) = delete;
  ~ImageLock() {
    if (handle_ != 0) gMemoryManager->UnlockHandle(handle_);
  }

  const uint8_t* Data() const { return data_; }
  int32_t Size() const { return size_; }
  /// Whether size bytes from offset lie inside the image.
  bool Holds(int64_t offset, int64_t size) const {
    // The parameters are 64 bits wide, so the sum of an offset and a size taken from 32-bit fields
    // cannot overflow and slip past the comparison.
    return offset >= 0 && size >= 0 && offset + size <= size_;
  }

 private:
  VMemoryHandle handle_ = 0;
  const uint8_t* data_ = nullptr;
  int32_t size_ = 0;
};

// Where one entry goes in the new image. Size and offset are kept here and not in the entry,
// because the entry must still describe the old image while CopyData reads from it. The entry
// pointers stay good because Write does not change the tree.
struct VMemoryResourceSet::Placement {
  Entry* entry;
  int32_t size;
  int32_t dataOffset;  // in the new image
  bool fromImage;      // the data is still only in the old image
};

// --- Life ----------------------------------------------------------------------

VMemoryResourceSet::VMemoryResourceSet(VMemoryHandle image, bool create) : image_(image) {
  Read(create);
}

// The bytes are not copied, and data is read from them whenever a resource is loaded, so they have
// to outlive the set. A negative length counts as 0, which is too short for a header and leaves
// the set invalid.
VMemoryResourceSet::VMemoryResourceSet(const void* image, int32_t length)
    : fixedImage_(static_cast<const uint8_t*>(image)),
      fixedLength_(std::max<int32_t>(length, 0)),
      readOnly_(true) {
  Read(false);
}

VMemoryResourceSet::~VMemoryResourceSet() {
  // Has to come before Empty, since writing needs the entries and their handles. The status is
  // lost here; a caller who needs it calls Update first.
  if (valid_ && changed_ && !readOnly_) Write();
  // The cached list is one of the handles about to go.
  ForgetCachedList();
  Empty();
}

void VMemoryResourceSet::Empty() {
  // The list only points at entries that belong to tree_, so it is emptied before they go.
  held_.RemoveAll(true);
  tree_.Clear();
}

// --- Reading -------------------------------------------------------------------

void VMemoryResourceSet::Read(bool create) {
  Empty();
  swapProc_ = nullptr;
  swapped_ = changed_ = valid_ = false;
  const bool hasImage = readOnly_ ? fixedImage_ != nullptr : image_ != 0;
  if (!hasImage) return;
  // Whatever the handle contains is ignored. The set counts as changed from the start, so that
  // even an empty one gets its header of 12 bytes written.
  if (create) {
    signature_ = kSignature;
    version_ = kVersion;
    valid_ = changed_ = true;
    return;
  }
  ImageLock image(*this);
  if (!image.Holds(0, kHeaderSize)) return;
  const uint8_t* bytes = image.Data();
  // Read as little-endian first. If the value is the swapped signature, the image came from the
  // other byte order and the numbers that follow are read as big-endian.
  const uint32_t signature = Get32(bytes + kSignatureAt, false);
  if (signature != kSignature && signature != kSwappedSignature) return;
  swapped_ = signature == kSwappedSignature;
  // Not the value found, but the one for this machine's order, because that is the order in which
  // Write puts the image back.
  signature_ = kSignature;
  version_ = Get32(bytes + kVersionAt, swapped_);
  // A count with its top bit set turns negative here, and the loop in ReadEntries then takes no
  // step at all.
  const auto count = static_cast<int32_t>(Get32(bytes + kCountAt, swapped_));
  valid_ = ReadEntries(bytes, image.Size(), count);
}

bool VMemoryResourceSet::ReadEntries(const uint8_t* image, int32_t size, int32_t count) {
  // Every step is bounded by the image: an entry is taken only when its
  // header and data lie wholly inside, so a truncated or hostile image
  // cannot lead past its end nor ask for more memory than it holds.
  int64_t at = kHeaderSize;
  for (int32_t step = 0; step < count && at + kMarkerSize <= size; ++step) {
    // A word that is not a marker is skipped and the search goes on with the next one. It uses up
    // a step of the loop like an entry does. Padding keeps entries on multiples of four, so
    // walking by words meets their markers.
    if (Get32(image + at, swapped_) != kEntryMarker) {
      at += kMarkerSize;
      continue;
    }
    if (at + kEntryPrefixSize > size) break;
    const uint8_t* header = image + at;
    const auto dataSize = static_cast<int32_t>(Get32(header + kSizeAt, swapped_));
    // The sum is 64 bits wide and cannot wrap. An entry that reaches past the end stops the
    // reading, but the entries taken before it stay and the set is valid.
    if (dataSize < 0 || at + kEntryPrefixSize + dataSize > size) break;
    Entry* entry = VResourceSetTree::NewEntry();
    // Running out of memory is handled differently from a truncated image: the whole set becomes
    // invalid, so that it cannot be written back with entries missing.
    if (!entry) {
      Empty();
      return false;
    }
    entry->type = Get32(header + kTypeAt, swapped_);
    // A count byte past the field would take the size and id for characters.
    const uint8_t nameLength = std::min<uint8_t>(header[kNameAt], kLongestName);
    entry->name[0] = nameLength;
    std::memcpy(entry->name + 1, header + kNameAt + 1, nameLength);
    entry->size = dataSize;
    entry->id = static_cast<int16_t>(Get16(header + kIdAt, swapped_));
    entry->reserved = Get16(header + kReservedAt, false);
    // Only the position is kept. The data is copied when GetResource or Write asks for it, so
    // reading a large image costs little memory.
    entry->dataOffset = static_cast<int32_t>(at + kEntryPrefixSize);
    const VResourceSetTree::InsertResult inserted = tree_.Insert(entry);
    // The tree owns an entry only once it is inserted, so one it turned down is freed here. If the
    // reason was not a lack of room, reading goes on with the next entry.
    if (inserted != VResourceSetTree::kInserted) VResourceSetTree::FreeEntry(entry);
    if (inserted == VResourceSetTree::kNoRoom) {
      // A set that went on would write the image back without the rest.
      Empty();
      return false;
    }
    // From the first entry on the set counts as changed, so the next Update or the destructor
    // writes the image out anew, unless it is read-only.
    changed_ = true;
    // The next entry follows the padded data: an entry at 12 with 5 bytes of data has them at 60,
    // and the next marker is expected at 68.
    at += kEntryPrefixSize + PaddedSize(dataSize);
  }
  return true;
}

// --- Writing -------------------------------------------------------------------

int32_t VMemoryResourceSet::Write() {
  if (!valid_) return kResourceSetInvalid;
  if (readOnly_ || !changed_) return 0;
  std::vector<Placement> placements;
  const int64_t total = PlanImage(placements);
  // Offsets and sizes are 32 bits wide in the image. PlanImage caps offsets beyond that range, and
  // this return keeps the capped values from being used.
  if (total > INT32_MAX) return kResourceSetOutOfMemory;
  const auto size = static_cast<uint32_t>(total);

  // Zeroed, so that name tails and padding are the same in every image.
  const VMemoryHandle fresh = gMemoryManager->NewHandleClear(size, 0);
  if (fresh == 0) return kResourceSetOutOfMemory;
  auto* out = static_cast<uint8_t*>(gMemoryManager->LockHandle(fresh));
  int32_t status = out ? BuildImage(placements, out) : kResourceSetOutOfMemory;
  if (out) gMemoryManager->UnlockHandle(fresh);
  if (status == 0 && !ReplaceImage(fresh, size)) status = kResourceSetOutOfMemory;
  // The block was only a staging area and goes on every path; the content now lives in image_
  // itself.
  gMemoryManager->DisposeHandle(fresh);
  if (status != 0) return status;

  // The new image is in native order. If swapped_ stayed set, the next load would convert data
  // that is already converted.
  changed_ = swapped_ = false;
  for (const Placement& placement : placements) {
    // The offsets may point into the new layout only now that image_ holds it, because
    // LoadFromImage uses them directly.
    placement.entry->size = placement.size;
    placement.entry->dataOffset = placement.dataOffset;
  }
  return 0;
}

// Lays the entries out one after another and returns the total size. Two entries with 3 and 8
// bytes: the first has its data at 12 + 48 = 60 and ends padded at 64, the second has its data at
// 112, and the total is 120.
int64_t VMemoryResourceSet::PlanImage(std::vector<Placement>& placements) {
  int64_t total = kHeaderSize;
  tree_.ForEachEntry([&](Entry& entry) {
    // Data not yet (or no longer) in an own handle comes from the old image.
    const bool fromImage = entry.handle == 0 || (entry.state & Entry::kLoadPending) != 0;
    // For an own handle the size is asked from the memory manager, because the holder may have
    // resized the handle without telling the set.
    const int32_t size = fromImage ? entry.size : CurrentSize(entry);
    const int64_t dataOffset = total + kEntryPrefixSize;
    placements.push_back(
        {&entry, size, static_cast<int32_t>(std::min<int64_t>(dataOffset, INT32_MAX)), fromImage});
    total = dataOffset + PaddedSize(size);
  });
  return total;
}

int32_t VMemoryResourceSet::BuildImage(const std::vector<Placement>& placements, uint8_t* out) {
  Put32(out + kSignatureAt, signature_);
  Put32(out + kVersionAt, version_);
  Put32(out + kCountAt, static_cast<uint32_t>(placements.size()));
  // Locked for this function only. The lock has to be gone before ReplaceImage resizes the same
  // handle.
  ImageLock old(*this);
  for (const Placement& placement : placements) {
    const Entry& entry = *placement.entry;
    // The plan records where the data starts, and the marker stands one prefix of 48 bytes before
    // it.
    uint8_t* header = out + placement.dataOffset - kEntryPrefixSize;
    Put32(header, kEntryMarker);
    Put32(header + kTypeAt, entry.type);
    std::memcpy(header + kNameAt, entry.name, kNameFieldSize);
    Put32(header + kSizeAt, static_cast<uint32_t>(placement.size));
    Put16(header + kIdAt, static_cast<uint16_t>(entry.id));
    // Data out of reach: the image was changed behind the set's back.
    if (!CopyData(placement, old, out + placement.dataOffset)) return kResourceSetInvalid;
  }
  return 0;
}

bool VMemoryResourceSet::CopyData(const Placement& placement, const ImageLock& old, uint8_t* data) {
  const Entry& entry = *placement.entry;
  const auto size = static_cast<size_t>(placement.size);
  if (placement.fromImage) {
    // The offset is the one in the old image, while the target pointer already lies in the new
    // one.
    if (!old.Holds(entry.dataOffset, placement.size)) return false;
    if (size > 0) std::memcpy(data, old.Data() + entry.dataOffset, size);
    // Converts the copy and not the source, so the old image stays readable if a later step fails.
    // Data from an own handle skips this, since loading has converted it already.
    if (swapped_) Convert(entry.type, placement.size, data);
    return true;
  }
  if (size == 0) return true;
  const void* own = gMemoryManager->LockHandle(entry.handle);
  if (!own) return false;
  std::memcpy(data, own, size);
  gMemoryManager->UnlockHandle(entry.handle);
  return true;
}

// Resizes first and copies second, so a refused resize returns before a byte is copied. The
// content moves and not the handle, because the caller knows the image by this handle.
bool VMemoryResourceSet::ReplaceImage(VMemoryHandle fresh, uint32_t size) {
  if (!gMemoryManager->SetHandleSize(image_, size)) return false;
  const void* from = gMemoryManager->LockHandle(fresh);
  void* to = gMemoryManager->LockHandle(image_);
  if (from && to) std::memcpy(to, from, size);
  if (to) gMemoryManager->UnlockHandle(image_);
  if (from) gMemoryManager->UnlockHandle(fresh);
  return from && to;
}

// --- Held entries ---------------------------------------------------------------

VMemoryResourceSet::Entry* VMemoryResourceSet::HeldEntry(ResHandle resource) {
  const VMemoryHandle handle = ToMemory(resource);
  // Zero has to be refused: after DetachResource an entry with further users stays in the list
  // with handle 0 and would match.
  if (handle == 0) return nullptr;
  const int32_t count = held_.Count();
  // The list counts from 1. An entry is found only while it is held, so a handle that has been
  // fully released leads nowhere and the calls that take it do nothing.
  for (int32_t i = 1; i <= count; ++i) {
    auto* entry = static_cast<Entry*>(held_.GetAt(i));
    if (entry->handle == handle) return entry;
  }
  return nullptr;
}

bool VMemoryResourceSet::JoinHeldList(Entry& entry) {
  // The held flag keeps an entry from being listed twice, so the single removal in LeaveHeldList
  // is enough. When the append fails the flag stays off, and the caller has to give up the entry.
  if (entry.held) return true;
  if (held_.Append(&entry) == 0) return false;
  entry.held = true;
  return true;
}

void VMemoryResourceSet::LeaveHeldList(Entry& entry) {
  if (!entry.held) return;
  held_.Remove(&entry, true);
  entry.held = false;
}

void VMemoryResourceSet::CountOff(Entry& entry) {
  // Takes back one use and stops at 0. With the last use the entry leaves the held list and
  // normally loses its handle. A changed entry keeps it, since its data is not in the image yet
  // and PlanImage has to find it there.
  if (entry.useCount > 0) --entry.useCount;
  if (entry.useCount > 0) return;
  LeaveHeldList(entry);
  if (!(entry.state & Entry::kChanged)) DisposeOwnHandle(entry);
}

void VMemoryResourceSet::DisposeOwnHandle(Entry& entry) {
  if (entry.handle != 0) gMemoryManager->DisposeHandle(entry.handle);
  entry.handle = 0;
  // With no handle and no state the entry is as it was after reading, and the next GetResource
  // loads it from the image again.
  entry.state = 0;
}

bool VMemoryResourceSet::LoadFromImage(Entry& entry) {
  ImageLock image(*this);
  // The caller may have changed the image since it was read.
  if (!image.Holds(entry.dataOffset, entry.size)) return false;
  // On this and the other failing returns kLoadPending stays set, so neither GetResource nor
  // PlanImage takes the handle's content for the resource's data.
  if (!gMemoryManager->SetHandleSize(entry.handle, static_cast<uint32_t>(entry.size))) return false;
  if (entry.size > 0) {
    void* data = gMemoryManager->LockHandle(entry.handle);
    if (!data) return false;
    std::memcpy(data, image.Data() + entry.dataOffset, static_cast<size_t>(entry.size));
    if (swapped_) Convert(entry.type, entry.size, data);
    gMemoryManager->UnlockHandle(entry.handle);
  }
  entry.state &= static_cast<uint8_t>(~(Entry::kLoadPending | Entry::kChanged));
  if (swapped_) entry.state |= Entry::kConverted;
  return true;
}

void VMemoryResourceSet::Convert(uint32_t type, int32_t size, void* data) {
  // A procedure set for this set goes first and reports whether it dealt with the type; the
  // general SwapRsrcProc does the rest.
  if (swapProc_ && swapProc_(kFromStorage, type, size, data)) return;
  SwapRsrcProc(kFromStorage, type, size, data);
}

int32_t VMemoryResourceSet::CurrentSize(const Entry& entry) {
  return static_cast<int32_t>(
      std::min<uint32_t>(gMemoryManager->GetHandleSize(entry.handle), INT32_MAX));
}

// --- Adding and removing --------------------------------------------------------

int16_t VMemoryResourceSet::AddResource(uint32_t type, int16_t id, VString* name, const void* data,
                                        int32_t length) {
  if (Refuses() || length < 0) return kNoResourceId;
  // An id already in use does not replace the resource: the new one gets a fresh id. The caller
  // therefore has to use the returned id and not the one passed in.
  if (id == kNoResourceId || tree_.Find(type, id)) {
    id = UniqueId(type);
    if (id == kNoResourceId) return kNoResourceId;
  }
  ResourcesChanging(type);
  Entry* entry = VResourceSetTree::NewEntry();
  if (!entry) return kNoResourceId;
  entry->type = type;
  entry->id = id;
  StoreName(entry->name, name);
  entry->size = length;
  // Marked as changed because the handle is the only place where the data exists until the next
  // Write.
  entry->state = Entry::kChanged;
  const auto size = static_cast<uint32_t>(length);
  // Null data asks for a zeroed block of the given length.
  entry->handle = data ? gMemoryManager->NewHandleFromData(data, size)
                       : gMemoryManager->NewHandleClear(size, 0);
  if (entry->handle == 0 || !JoinHeldList(*entry)) {
    VResourceSetTree::FreeEntry(entry);
    return kNoResourceId;
  }
  if (tree_.Insert(entry) != VResourceSetTree::kInserted) {
    // Has to come before the entry is freed, or held_ would keep a pointer to it.
    LeaveHeldList(*entry);
    VResourceSetTree::FreeEntry(entry);
    return kNoResourceId;
  }
  changed_ = true;
  return id;
}

bool VMemoryResourceSet::RemoveResourceHandle(ResHandle resource) {
  if (Refuses()) return false;
  Entry* entry = HeldEntry(resource);
  if (!entry) return false;
  HandleChanging(resource);
  // The list lets go of the entry before the tree removes it, so that no pointer to a removed
  // entry stays behind.
  LeaveHeldList(*entry);
  tree_.Remove(entry->type, entry->id);
  changed_ = true;
  return true;
}

bool VMemoryResourceSet::RemoveResource(uint32_t type, int16_t id) {
  if (Refuses() || !tree_.Find(type, id)) return false;
  ResourcesChanging(type);
  // Found again: dropping the cached list may have released this very entry.
  if (Entry* entry = tree_.Find(type, id)) LeaveHeldList(*entry);
  tree_.Remove(type, id);
  changed_ = true;
  return true;
}

bool VMemoryResourceSet::RemoveNamedResource(uint32_t type, VString& name) {
  if (Refuses()) return false;
  // When no name matches, the id is kNoResourceId and must not be handed on, since a resource
  // could really have that id.
  const int16_t id = IdFromName(type, name);
  return id != kNoResourceId && RemoveResource(type, id);
}

bool VMemoryResourceSet::RemoveAll(uint32_t type) {
  if (Refuses()) return false;
  // The ids are collected first, because RemoveResource changes the tree that ForEachId walks. A
  // type without resources counts as success; a failure on the way stops the loop and leaves the
  // earlier removals in place.
  std::vector<int16_t> ids;
  tree_.ForEachId(type, [&ids](const Entry& entry) {
    ids.push_back(entry.id);
    return true;
  });
  for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
    if (!RemoveResource(type, *id)) return false;
  }
  return true;
}

void VMemoryResourceSet::SetResourceInfo(uint32_t type, int16_t id, VString& name) {
  if (Refuses()) return;
  Entry* entry = tree_.Find(type, id);
  if (!entry) return;
  StoreName(entry->name, &name);
  // Only the set is marked, not the entry: kChanged speaks of the data, and that can still come
  // from the image.
  changed_ = true;
}

// --- Lookups ----------------------------------------------------------------------

// An id of -1 from a name or index lookup means none found; it must not reach
// a resource that happens to have the id -1.

ResHandle VMemoryResourceSet::GetResourceByCName(uint32_t type, const char* name, bool* outFlag) {
  if (outFlag) *outFlag = false;
  const int16_t id = IdFromCName(type, name);
  return id == kNoResourceId ? kNoResHandle : GetResource(type, id, outFlag);
}

ResHandle VMemoryResourceSet::GetResourceByPascalName(uint32_t type, const uint8_t* name,
                                                      bool* outFlag) {
  if (outFlag) *outFlag = false;
  const int16_t id = IdFromPascalName(type, name);
  return id == kNoResourceId ? kNoResHandle : GetResource(type, id, outFlag);
}

ResHandle VMemoryResourceSet::GetResourceByName(uint32_t type, VString& name, bool* outFlag) {
  if (outFlag) *outFlag = false;
  return GetResource(type, IdFromNumericName(type, name), outFlag);
}

ResHandle VMemoryResourceSet::GetIndexedResource(uint32_t type, int16_t index, bool* outFlag) {
  if (outFlag) *outFlag = false;
  const int16_t id = GetIdByIndex(type, index);
  return id == kNoResourceId ? kNoResHandle : GetResource(type, id, outFlag);
}

// Each successful call counts one use, to be matched by one release. Repeated calls return the
// same handle while the entry keeps it. The flag, if given, is set to false on every path.
ResHandle VMemoryResourceSet::GetResource(uint32_t type, int16_t id, bool* outFlag) {
  if (outFlag) *outFlag = false;
  if (!valid_) return kNoResHandle;
  Entry* entry = tree_.Find(type, id);
  if (!entry || !JoinHeldList(*entry)) return kNoResHandle;
  ++entry->useCount;
  if (entry->handle == 0) {
    // The handle starts empty and is marked as pending, and LoadFromImage fills it just below. An
    // entry that still has its handle, such as a changed one, skips both steps.
    entry->handle = gMemoryManager->NewEmptyHandle();
    entry->state = Entry::kLoadPending;
  }
  // An empty handle must not pass for the resource's data.
  if (entry->handle == 0 || ((entry->state & Entry::kLoadPending) && !LoadFromImage(*entry))) {
    // Takes back the use counted above, so that a failed load leaves neither the entry in the held
    // list nor its empty handle behind.
    CountOff(*entry);
    return kNoResHandle;
  }
  return FromMemory(entry->handle);
}

int16_t VMemoryResourceSet::GetResourceId(ResHandle resource) {
  // An invalid set answers 0 and an unknown handle kNoResourceId, so a caller can tell the two
  // apart.
  if (!valid_) return 0;
  const Entry* entry = HeldEntry(resource);
  return entry ? entry->id : kNoResourceId;
}

int16_t VMemoryResourceSet::GetIdByIndex(uint32_t type, int16_t index) {
  if (!valid_ || index < 1) return kNoResourceId;
  int16_t found = kNoResourceId;
  int32_t seen = 0;
  tree_.ForEachId(type, [&](const Entry& entry) {
    // The index counts from 1 in the order of the tree. For index 2 the first entry makes seen 1
    // and the walk goes on; the second makes it 2 and its id is taken. Past the end nothing is
    // taken and kNoResourceId remains.
    if (++seen < index) return true;
    found = entry.id;
    return false;
  });
  return found;
}

int16_t VMemoryResourceSet::IdFromPascalName(uint32_t type, const uint8_t* name) {
  if (!valid_ || !name) return kNoResourceId;
  VWinStr255 text;
  text.SetFromWinPascal(name);
  return IdFromName(type, text);
}

int16_t VMemoryResourceSet::IdFromCName(uint32_t type, const char* name) {
  if (!valid_ || !name) return kNoResourceId;
  VWinStr255 text;
  text.SetFromWinCString(name);
  return IdFromName(type, text);
}

int16_t VMemoryResourceSet::IdFromName(uint32_t type, VString& name) {
  if (!valid_ || !gTextEncoding) return kNoResourceId;
  // With two equal names the tree's shape decides which one is found.
  VWinStr31 entryName;
  const Entry* found = tree_.FindFirst(type, [&](const Entry& entry) {
    GetName(entryName, entry, kWindowsCharset);
    return gTextEncoding->CompareStrings(&entryName, &name, 0) == 0;
  });
  return found ? found->id : kNoResourceId;
}

int16_t VMemoryResourceSet::UniqueId(uint32_t type) {
  if (!valid_) return 0;
  // In an empty set the answer is 1 without a draw. Otherwise an id has to be free for this type
  // only; other types may use the same number.
  if (tree_.IsEmpty()) return kLowestRandomId;
  // The draws alone would never end once every id is taken.
  for (int32_t draw = 0; draw < kIdDraws; ++draw) {
    const auto id = static_cast<int16_t>(RandomInRange(kLowestRandomId, kRandomIdLimit));
    if (!tree_.Find(type, id)) return id;
  }
  for (int32_t id = kLowestRandomId; id <= kHighestRandomId; ++id) {
    if (!tree_.Find(type, static_cast<int16_t>(id))) return static_cast<int16_t>(id);
  }
  return kNoResourceId;
}

void VMemoryResourceSet::ReleaseResource(uint32_t type, int16_t id) {
  if (!valid_) return;
  Entry* entry = tree_.Find(type, id);
  if (!entry) return;
  HandleChanging(FromMemory(entry->handle));
  CountOff(*entry);
}

void VMemoryResourceSet::ReleaseResourceHandle(ResHandle resource) {
  // There is no check of valid_: Read empties the held list before it can leave the set invalid,
  // so the handle is simply not found.
  Entry* entry = HeldEntry(resource);
  if (!entry) return;
  HandleChanging(resource);
  CountOff(*entry);
}

int32_t VMemoryResourceSet::Update() { return Write(); }

void VMemoryResourceSet::GetResourceName(VString& name, uint32_t type, int16_t id) {
  // Cleared first, so that a resource that is not found gives an empty name and not the previous
  // text.
  name.SetEmpty(false);
  const Entry* entry = valid_ ? tree_.Find(type, id) : nullptr;
  if (entry) GetName(name, *entry, kMacCharset);
}

void VMemoryResourceSet::GetHandleName(VString& name, ResHandle resource) {
  name.SetEmpty(false);
  const Entry* entry = HeldEntry(resource);
  if (entry) GetName(name, *entry, kMacCharset);
}

// The caller gets the array to delete. Null means an invalid or empty set, or a list that could
// not be completed.
VLongArray* VMemoryResourceSet::GetResourceTypes() {
  if (!valid_ || tree_.IsEmpty()) return nullptr;
  auto* types = new VLongArray();
  // Counts the types visited apart from those appended, because a failed append shows only in the
  // array's own count.
  int32_t visited = 0;
  tree_.ForEachType([types, &visited](uint32_t type) {
    ++visited;
    types->AppendLong(static_cast<int32_t>(type), false);
  });
  return IfWhole(types, visited);
}

VTextArray* VMemoryResourceSet::GetResourceNames(uint32_t type) {
  if (CountResources(type) == 0) return nullptr;
  auto* names = new VTextArray();
  tree_.ForEachId(type, [names](const Entry& entry) {
    auto* name = new VMacStr63();
    // A resource without a name adds an empty string, so positions here match those from
    // GetResourceIds, which walks the tree in the same order.
    GetName(*name, entry, kMacCharset);
    names->AppendOwned(name, false);
    return true;
  });
  return IfWhole(names, CountResources(type));
}

VIntegerArray* VMemoryResourceSet::GetResourceIds(uint32_t type) {
  if (CountResources(type) == 0) return nullptr;
  auto* ids = new VIntegerArray();
  tree_.ForEachId(type, [ids](const Entry& entry) {
    ids->AppendShort(entry.id, false);
    return true;
  });
  return IfWhole(ids, CountResources(type));
}

int16_t VMemoryResourceSet::CountResources(uint32_t type) {
  if (!valid_) return 0;
  // The result has 16 bits, so larger counts are reported as 32767 and do not turn negative.
  return static_cast<int16_t>(std::min<int32_t>(tree_.CountIds(type), INT16_MAX));
}

int32_t VMemoryResourceSet::GetResourceSize(uint32_t type, int16_t id) {
  const Entry* entry = valid_ ? tree_.Find(type, id) : nullptr;
  // The size last recorded in the entry, known without loading the data. If the holder resized the
  // handle directly, GetDataSize shows that at once and this only after the next Write.
  return entry ? entry->size : 0;
}

bool VMemoryResourceSet::HasResource(uint32_t type, int16_t id) {
  return valid_ && tree_.Find(type, id) != nullptr;
}

// --- Data -----------------------------------------------------------------------

void* VMemoryResourceSet::LockData(ResHandle resource) {
  const Entry* entry = HeldEntry(resource);
  return entry ? gMemoryManager->LockHandle(entry->handle) : nullptr;
}

void VMemoryResourceSet::UnlockData(ResHandle resource) {
  if (const Entry* entry = HeldEntry(resource)) gMemoryManager->UnlockHandle(entry->handle);
}

int32_t VMemoryResourceSet::GetDataSize(ResHandle resource) {
  const Entry* entry = HeldEntry(resource);
  return entry ? CurrentSize(*entry) : 0;
}

bool VMemoryResourceSet::SetDataSize(ResHandle resource, int32_t length) {
  if (Refuses() || length < 0) return false;
  Entry* entry = HeldEntry(resource);
  if (!entry) return false;
  // A refused resize leaves size and flags as they were.
  if (!gMemoryManager->SetHandleSize(entry->handle, static_cast<uint32_t>(length))) return false;
  entry->size = length;
  entry->state |= Entry::kChanged;
  // Without it Update would find nothing to write and drop the new data.
  changed_ = true;
  return true;
}

VMemoryHandle VMemoryResourceSet::DetachResource(ResHandle resource) {
  Entry* entry = HeldEntry(resource);
  if (!entry) return 0;
  HandleChanging(resource);
  if (entry->useCount > 0) --entry->useCount;
  if (entry->useCount == 0) LeaveHeldList(*entry);
  // The result belongs to the caller in both cases. Changed data exists only in the entry's
  // handle, so the caller gets a duplicate and the entry keeps the original for the next Write.
  // Unchanged data can be loaded from the image again, so the handle itself is given away.
  if (entry->state & Entry::kChanged) return gMemoryManager->DuplicateHandle(entry->handle);
  const VMemoryHandle handle = entry->handle;
  entry->handle = 0;
  entry->state = 0;
  return handle;
}

void VMemoryResourceSet::WriteResource(ResHandle resource) {
  if (Refuses()) return;
  Entry* entry = HeldEntry(resource);
  if (!entry) return;
  // Only marks the entry; the image is written by Update or the destructor. After bytes were
  // changed through LockData this call has to come before the last release, because CountOff drops
  // the handle of an entry that is not marked.
  entry->state |= Entry::kChanged;
  changed_ = true;
}
