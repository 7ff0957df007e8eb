#pragma once

#include <cstdint>

#include "foundation/resources/VResourceFile.h"
#include "platform/win32/Modules.h"

class VFileSystemItem;

/// The resource handle of a module container: the module's locator of the
/// resource, its data once loaded and locked, and the data's size.
struct VModuleResource : public VStreamable {
  w32::HRSRC locator = 0;
  w32::HGLOBAL loaded = 0;
  void* data = nullptr;
  int32_t size = 0;
};

/// The read-only resources of a Windows module, found by name only: every
/// operation by id answers -1, none or false. A resource type is known to the
/// module by its four characters, with "_" in front when the first is a
/// digit. Plain texts are in the Windows character set.
class VModuleResourceFile : public VResourceFile {
 public:
  /// Over a loaded module; not owned.
  explicit VModuleResourceFile(w32::HMODULE module);
  /// Loads the module at the path; owned.
  explicit VModuleResourceFile(VString& path);
  /// Loads the module at the item's path with its extension; owned.
  explicit VModuleResourceFile(VFileSystemItem& file);
  /// Frees the module when owned.
  ~VModuleResourceFile() override;

  w32::HMODULE GetModule() const { return module_; }

  /// The module's name of a resource type: its four characters, most
  /// significant first, "_" in front when the first is a digit.
  static void TypeName(uint32_t type, char name[6]);
  /// Back from the module's key: an integer type is the number itself; a
  /// name drops one leading "_" and packs the next four characters.
  static uint32_t TypeFromKey(const w32::ResourceKey& key);
  /// "#" and the decimal id for an integer name, else the name (Windows
  /// character set).
  static void NameFromKey(const w32::ResourceKey& key, VString& name);

  int16_t AddResource(uint32_t type, int16_t id, VString* name, const void* data,
                      int32_t length) override;
  bool RemoveResourceHandle(ResHandle resource) override;
  bool RemoveResource(uint32_t type, int16_t id) override;
  bool RemoveNamedResource(uint32_t type, VString& name) override;
  /// Sets the out flag.
  ResHandle GetResourceByCName(uint32_t type, const char* name, bool* outFlag) override;
  /// The name is cut to 30 characters.
  ResHandle GetResourceByPascalName(uint32_t type, const uint8_t* name, bool* outFlag) override;
  /// The name is cut to 30 characters.
  ResHandle GetResourceByName(uint32_t type, VString& name, bool* outFlag) override;
  /// None: a module's resources have names, not ids.
  ResHandle GetResource(uint32_t type, int16_t id, bool* outFlag) override;
  int16_t GetResourceId(ResHandle resource) override;
  int16_t GetIdByIndex(uint32_t type, int16_t index) override;
  int16_t IdFromPascalName(uint32_t type, const uint8_t* name) override;
  int16_t IdFromCName(uint32_t type, const char* name) override;
  int16_t IdFromName(uint32_t type, VString& name) override;
  /// The module's types in its order; none when it lists none.
  VLongArray* GetResourceTypes() override;
  int16_t UniqueId(uint32_t type) override;
  /// The type's names in the module's order, each a new Windows string of
  /// capacity 255; none when the module has no such type.
  VTextArray* GetResourceNames(uint32_t type) override;
  /// None: a module's resources have names, not ids.
  VIntegerArray* GetResourceIds(uint32_t type) override;
  void ReleaseResource(uint32_t type, int16_t id) override;
  /// Deletes the record.
  void ReleaseResourceHandle(ResHandle resource) override;
  /// -2: a module is never written.
  int32_t Update() override;
  /// The type's names in the module's order; the out flag is not touched.
  ResHandle GetIndexedResource(uint32_t type, int16_t index, bool* outFlag) override;
  void GetResourceName(VString& name, uint32_t type, int16_t id) override;
  void GetHandleName(VString& name, ResHandle resource) override;
  bool IsOpen() override { return module_ != 0; }
  int16_t CountResources(uint32_t type) override;
  void* LockData(ResHandle resource) override;
  void UnlockData(ResHandle resource) override;
  int32_t GetDataSize(ResHandle resource) override;
  bool SetDataSize(ResHandle resource, int32_t length) override;
  /// A copy of the data; the record stays the caller's to release.
  VMemoryHandle DetachResource(ResHandle resource) override;
  void WriteResource(ResHandle resource) override;
  int32_t GetResourceSize(uint32_t type, int16_t id) override;
  bool RemoveAll(uint32_t type) override;
  void SetResourceInfo(uint32_t type, int16_t id, VString& name) override;
  bool HasResource(uint32_t type, int16_t id) override;
  void BeginUse() override {}
  void EndUse() override {}
  VStringCharset GetCharset() override { return kWindowsCharset; }

  static constexpr int32_t kNotWritable = -2;

 private:
  void LoadModule(VString& path);
  ResHandle NewRecord(w32::HRSRC locator);

  w32::HMODULE module_ = 0;
  bool owned_ = false;
};
