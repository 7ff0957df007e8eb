#pragma once

#include <cstdint>

#include "foundation/memory/VMemoryHandle.h"
#include "foundation/memory/VStreamable.h"
#include "foundation/strings/VString.h"

class VIntegerArray;
class VLongArray;
class VTextArray;

/// One resource as a container hands it out: a porting-layer handle number,
/// a memory-manager handle or a module resource record, by container. Callers
/// treat it as opaque and reach the data through the container.
enum class ResHandle : uintptr_t {};

constexpr ResHandle kNoResHandle{};

/// The types the string services read and write.
enum VResourceType : uint32_t {
  kStringListResource = 0x53545223,  // STR#
  kStringResource = 0x53545220,      // "STR "
  kTextResource = 0x54455854,        // TEXT
  kPictureResource = 0x50494354,     // PICT
};

/// The id that names no resource.
constexpr int16_t kNoResourceId = -1;

/// A procedure with the signature of SwapRsrcProc.
using VResourceSwapProc = bool (*)(uint32_t direction, uint32_t type, int32_t size, void* data);

/// The interface through which every resource is read and written: typed
/// blocks of data named by a four-character type and a 16-bit id, and
/// optionally a name. Texts of STR# and "STR " resources are in the Mac
/// character set. A STR# as delivered holds a 16-bit count in this machine's
/// order, then that many count-byte texts without padding; a "STR " holds one
/// count-byte text.
///
/// Lookups answer none, -1, 0, false or an empty name when the container is
/// closed or the resource is absent. The out flag of the lookups is optional;
/// a module sets it when it finds a resource by name, the others clear it.
class VResourceFile : public VStreamable {
 public:
  VResourceFile() = default;
  VResourceFile(const VResourceFile&) = delete;
  VResourceFile& operator=(const VResourceFile&) = delete;
  ~VResourceFile() override = default;

  /// Adds length bytes (copied from data when given); id -1 asks for an id
  /// not used yet. The id, -1 on failure.
  virtual int16_t AddResource(uint32_t type, int16_t id, VString* name, const void* data,
                              int32_t length) = 0;
  /// Adds the handle's data, then disposes of the handle. The caller's
  /// variable is cleared whatever the outcome.
  virtual int16_t AddResourceFromHandle(VMemoryHandle& handle, uint32_t type, int16_t id,
                                        VString* name);
  virtual bool RemoveResourceHandle(ResHandle resource) = 0;
  virtual bool RemoveResource(uint32_t type, int16_t id) = 0;
  virtual bool RemoveNamedResource(uint32_t type, VString& name) = 0;
  /// By a zero-terminated name.
  virtual ResHandle GetResourceByCName(uint32_t type, const char* name, bool* outFlag) = 0;
  /// By a count-byte name.
  virtual ResHandle GetResourceByPascalName(uint32_t type, const uint8_t* name, bool* outFlag) = 0;
  virtual ResHandle GetResourceByName(uint32_t type, VString& name, bool* outFlag) = 0;
  /// Loads the data.
  virtual ResHandle GetResource(uint32_t type, int16_t id, bool* outFlag) = 0;
  virtual int16_t GetResourceId(ResHandle resource) = 0;
  /// The id of the type's resource at the 1-based index.
  virtual int16_t GetIdByIndex(uint32_t type, int16_t index) = 0;
  virtual int16_t IdFromPascalName(uint32_t type, const uint8_t* name) = 0;
  virtual int16_t IdFromCName(uint32_t type, const char* name) = 0;
  virtual int16_t IdFromName(uint32_t type, VString& name) = 0;
  /// The types present; the caller owns the array. None when the container
  /// cannot list them.
  virtual VLongArray* GetResourceTypes() = 0;
  /// An id not used yet for the type.
  virtual int16_t UniqueId(uint32_t type) = 0;
  /// The names of the type's resources; the caller owns the array. None when
  /// not all of them can be listed, as for the types.
  virtual VTextArray* GetResourceNames(uint32_t type) = 0;
  /// The ids of the type's resources; the caller owns the array. None when
  /// not all of them can be listed.
  virtual VIntegerArray* GetResourceIds(uint32_t type) = 0;
  /// Gives up the loaded data of the resource.
  virtual void ReleaseResource(uint32_t type, int16_t id) = 0;
  /// Gives up the loaded data; data marked changed is kept.
  virtual void ReleaseResourceHandle(ResHandle resource) = 0;
  /// Writes pending changes; 0 when done.
  virtual int32_t Update() = 0;
  virtual ResHandle GetIndexedResource(uint32_t type, int16_t index, bool* outFlag) = 0;
  virtual void GetResourceName(VString& name, uint32_t type, int16_t id) = 0;
  virtual void GetHandleName(VString& name, ResHandle resource) = 0;
  virtual bool IsOpen() = 0;
  virtual int16_t CountResources(uint32_t type) = 0;
  virtual void* LockData(ResHandle resource) = 0;
  virtual void UnlockData(ResHandle resource) = 0;
  virtual int32_t GetDataSize(ResHandle resource) = 0;
  /// Resizes the data and marks it changed; false when it did not grow.
  virtual bool SetDataSize(ResHandle resource, int32_t length) = 0;
  /// A memory-manager handle with the data, the caller's to dispose of.
  virtual VMemoryHandle DetachResource(ResHandle resource) = 0;
  /// Marks the resource changed.
  virtual void WriteResource(ResHandle resource) = 0;
  /// The size without loading the data; 0 when absent.
  virtual int32_t GetResourceSize(uint32_t type, int16_t id) = 0;
  virtual bool RemoveAll(uint32_t type) = 0;
  /// Renames the resource.
  virtual void SetResourceInfo(uint32_t type, int16_t id, VString& name) = 0;
  /// Without loading the data.
  virtual bool HasResource(uint32_t type, int16_t id) = 0;
  /// Makes this container the porting layer's current resource file until
  /// the matching EndUse; the pairs nest.
  virtual void BeginUse() = 0;
  virtual void EndUse() = 0;
  /// The character set of the container's plain texts.
  virtual VStringCharset GetCharset() = 0;
  /// Answers the procedure installed before.
  virtual VResourceSwapProc SetSwapProc(VResourceSwapProc proc);

  /// Index 1 or more: that string of STR# listId; 0 or below: the "STR "
  /// resource listId. Empty when absent. The list stays loaded for the next
  /// call with the same id.
  void GetIndexedString(VString& out, int16_t listId, int16_t index);
  /// The same with the id of the STR# (index above 0) or "STR " of the name.
  void GetIndexedStringByName(VString& out, VString& listName, int16_t index);
  /// Expands a count-byte text reference: ":" and a list id name a "STR ",
  /// ":", a list id, "," and an index a string of a STR#. Any other text is
  /// copied, read in the container's character set.
  void ResolveStringReference(VString& out, const uint8_t* text);

  // String lists: STR# listId as an array of Mac strings of capacity 255.
  // A list whose count claims more strings than its data holds gives the
  // strings that are there.

  /// Empties the array, then appends the list's strings.
  void GetStringList(int16_t listId, VTextArray& array);
  /// Appends the list's strings after the array's elements; nothing when the
  /// list is missing. Drops the cached list.
  void AppendStringList(int16_t listId, VTextArray& array);
  /// A new array with the list's strings; none when the list is missing or
  /// holds no strings. The caller owns the array.
  VTextArray* NewStringList(int16_t listId);
  /// GetStringList with the id of the STR# of that name; an unknown name
  /// empties the array.
  void GetStringListByName(VString& listName, VTextArray& array);
  /// NewStringList with the id of the STR# of that name; none for an
  /// unknown name.
  VTextArray* NewStringListByName(VString& listName);
  /// Stores the array's elements as a list resource of the type: a 16-bit
  /// count, then each element as a count-byte Mac text (an empty element as
  /// an empty text), at most 32767 of them. When memory runs out while the
  /// list is built, nothing is stored. A resource of the type and id in this
  /// container is replaced in place, so a failure leaves it as it was. The
  /// id stored under, -1 when nothing was stored.
  int16_t WriteStringList(VTextArray& array, int16_t id, VString* name, uint32_t type);

  bool IsThisFileOnly() const { return thisFileOnly_; }
  /// With the flag a Mac-format file looks in itself alone, not in every
  /// open resource file.
  void SetThisFileOnly(bool thisFileOnly) { thisFileOnly_ = thisFileOnly; }

 protected:
  /// A name that is a 16-bit number written plainly ("130", "-5", not
  /// "0130") is that id; any other name is looked up as a name.
  int16_t IdFromNumericName(uint32_t type, VString& name);

  // The cached STR# must never outlive its resource: every change of the
  // type's resources drops it, and every operation that gives a handle up
  // forgets it when it is that handle.

  /// Drops the cached list before resources of the type change.
  void ResourcesChanging(uint32_t type);
  /// Forgets the cached list, without releasing it, when it is this handle.
  void HandleChanging(ResHandle resource);
  /// Forgets the cached list without releasing it.
  void ForgetCachedList();
  /// Releases the cached list through ReleaseResourceHandle and forgets it.
  void ReleaseCachedList();

  VResourceSwapProc swapProc_ = nullptr;

 private:
  void ReadListString(VString& out, ResHandle list, int16_t index);
  /// AddResource, except that a resource of the type and id in this
  /// container is replaced in place.
  int16_t StoreReplacing(uint32_t type, int16_t id, VString* name, const void* data,
                         int32_t length);
  /// Replaces the data and name of the resource in this container; false,
  /// the resource untouched, when its data cannot take the new length.
  bool ReplaceInPlace(uint32_t type, int16_t id, VString* name, const void* data, int32_t length);
  void ReadStrResource(VString& out, int16_t id);

  ResHandle cachedList_ = kNoResHandle;
  int16_t cachedListId_ = kNoResourceId;
  bool thisFileOnly_ = false;
};
