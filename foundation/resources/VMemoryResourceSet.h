#pragma once

#include <cstdint>
#include <vector>

#include "foundation/collections/PointerList.h"
#include "foundation/resources/VResourceFile.h"
#include "foundation/resources/VResourceSetTree.h"

class VIntegerArray;
class VLongArray;
class VTextArray;

/// What VMemoryResourceSet::Update answers besides 0.
enum VResourceSetStatus : int32_t {
  kResourceSetOutOfMemory = 100,
  kResourceSetInvalid = 400,
};

/// A resource container whose resources live in one memory-manager handle
/// as a SERV image: a 12-byte header (signature, version, entry count), then
/// entries on 4-byte boundaries, each a marker, a 44-byte entry header (type,
/// a count-byte name of at most 31 characters in 32 bytes, data size, id,
/// reserved) and the data. Numbers are in the byte order of the machine that
/// wrote the image; the signature tells which.
///
/// The set parses the image into trees of types and ids, hands out each
/// resource's data in a handle of its own (converted on first use when the
/// image is in the other byte order) and rebuilds the image, in this
/// machine's order, on Update and when it dies. The image handle stays the
/// caller's; the handles the set hands out die with the set.
///
/// An entry is read only when it lies wholly inside the image: a truncated or
/// corrupt image ends the reading there, keeping the entries before.
class VMemoryResourceSet : public VResourceFile {
 public:
  /// Reads the image in the handle; with create, starts an empty set over it
  /// instead. Without a handle the set is not open.
  VMemoryResourceSet(VMemoryHandle image, bool create);
  /// Reads an image the set never changes nor writes; the bytes must outlive
  /// the set.
  VMemoryResourceSet(const void* image, int32_t length);
  /// Rebuilds the image when the set changed, then disposes of every handle
  /// it handed out.
  ~VMemoryResourceSet() override;

  /// Names are cut to 31 characters. An id of -1, or one the type already
  /// uses, is replaced by UniqueId.
  int16_t AddResource(uint32_t type, int16_t id, VString* name, const void* data,
                      int32_t length) override;
  bool RemoveResourceHandle(ResHandle resource) override;
  bool RemoveResource(uint32_t type, int16_t id) override;
  bool RemoveNamedResource(uint32_t type, VString& name) override;
  ResHandle GetResourceByCName(uint32_t type, const char* name, bool* outFlag) override;
  ResHandle GetResourceByPascalName(uint32_t type, const uint8_t* name, bool* outFlag) override;
  ResHandle GetResourceByName(uint32_t type, VString& name, bool* outFlag) override;
  /// The first use copies the data out of the image into the resource's own
  /// handle, converting it when the image is in the other byte order.
  ResHandle GetResource(uint32_t type, int16_t id, bool* outFlag) override;
  /// -1 for a handle not held; 0 when the set is not open.
  int16_t GetResourceId(ResHandle resource) override;
  int16_t GetIdByIndex(uint32_t type, int16_t index) override;
  /// The name is read as Windows-charset text.
  int16_t IdFromPascalName(uint32_t type, const uint8_t* name) override;
  int16_t IdFromCName(uint32_t type, const char* name) override;
  int16_t IdFromName(uint32_t type, VString& name) override;
  /// 0 when the set is not open; 1 in an empty set; else a random id from 1
  /// to 31999 the type does not use, or -1 when it uses every one.
  int16_t UniqueId(uint32_t type) override;
  void ReleaseResource(uint32_t type, int16_t id) override;
  void ReleaseResourceHandle(ResHandle resource) override;
  /// Rebuilds the image: 0 when done or nothing changed, 100 out of memory
  /// (the image untouched), 400 when the set is not open or its image no
  /// longer holds the data it was read with.
  int32_t Update() override;
  ResHandle GetIndexedResource(uint32_t type, int16_t index, bool* outFlag) override;
  void GetResourceName(VString& name, uint32_t type, int16_t id) override;
  void GetHandleName(VString& name, ResHandle resource) override;
  bool IsOpen() override { return valid_; }
  int16_t CountResources(uint32_t type) override;
  void* LockData(ResHandle resource) override;
  void UnlockData(ResHandle resource) override;
  int32_t GetDataSize(ResHandle resource) override;
  bool SetDataSize(ResHandle resource, int32_t length) override;
  /// The resource's own handle, which the set forgets, or a copy of it when
  /// the resource changed.
  VMemoryHandle DetachResource(ResHandle resource) override;
  void WriteResource(ResHandle resource) override;
  int32_t GetResourceSize(uint32_t type, int16_t id) override;
  bool RemoveAll(uint32_t type) override;
  void SetResourceInfo(uint32_t type, int16_t id, VString& name) override;
  bool HasResource(uint32_t type, int16_t id) override;
  void BeginUse() override {}
  void EndUse() override {}
  VStringCharset GetCharset() override { return kMacCharset; }

  /// The types present, ascending as unsigned numbers; none when the set is
  /// empty or not open. The caller owns the array.
  VLongArray* GetResourceTypes() override;
  /// The type's names by ascending id, each a new Mac string of capacity 63;
  /// none when the type is absent. The caller owns the array.
  VTextArray* GetResourceNames(uint32_t type) override;
  /// The type's ids, ascending; none when the type is absent. The caller
  /// owns the array.
  VIntegerArray* GetResourceIds(uint32_t type) override;

  bool IsReadOnly() const { return readOnly_; }

  /// The longest name a set keeps.
  static constexpr int32_t kLongestName = 31;

 private:
  using Entry = VResourceSetEntry;
  class ImageLock;
  /// Where a write puts an entry.
  struct Placement;

  void Read(bool create);
  /// False, the set left empty, when the heap runs out.
  bool ReadEntries(const uint8_t* image, int32_t size, int32_t count);
  int32_t Write();
  /// Lays the entries out; answers the size of the new image.
  int64_t PlanImage(std::vector<Placement>& placements);
  /// Fills a new image; answers the write status.
  int32_t BuildImage(const std::vector<Placement>& placements, uint8_t* out);
  /// One entry's data into the new image; false when the old image no
  /// longer holds it.
  bool CopyData(const Placement& placement, const ImageLock& old, uint8_t* data);
  /// Puts the new image in the set's handle; false when it cannot grow.
  bool ReplaceImage(VMemoryHandle fresh, uint32_t size);

  // Held entries.
  /// The held entry whose own handle this is; null when none.
  Entry* HeldEntry(ResHandle resource);
  bool JoinHeldList(Entry& entry);
  void LeaveHeldList(Entry& entry);
  /// One use less; at none the entry leaves the held list and its data,
  /// unless changed, goes.
  void CountOff(Entry& entry);
  void DisposeOwnHandle(Entry& entry);
  /// Fills the entry's own handle from the image.
  bool LoadFromImage(Entry& entry);
  /// Turns data of the image's byte order into this machine's.
  void Convert(uint32_t type, int32_t size, void* data);
  /// The size the entry's data has now.
  static int32_t CurrentSize(const Entry& entry);
  /// Takes everything out, held list first.
  void Empty();

  bool Refuses() const { return readOnly_ || !valid_; }

  VMemoryHandle image_ = 0;
  const uint8_t* fixedImage_ = nullptr;
  int32_t fixedLength_ = 0;
  bool readOnly_ = false;
  bool valid_ = false;
  bool changed_ = false;
  bool swapped_ = false;
  uint32_t signature_ = 0;
  uint32_t version_ = 0;
  VResourceSetTree tree_;
  PointerList held_;
};
