#pragma once

#include <cstdint>

#include "foundation/collections/VGrowableStack.h"
#include "foundation/resources/VResourceFile.h"
#include "platform/tbport/ToolboxTypes.h"

class VFileSystemItem;

/// A Mac-format resource file served by the porting layer. Every operation
/// that names resources by type makes this file the porting layer's current
/// one and makes the previous one current again before it returns; handle
/// operations and Update need no switch. A closed container (file number
/// -1) answers without calling the porting layer.
class VMacResourceFile : public VResourceFile {
 public:
  /// Wraps a file the porting layer already has open; not owned.
  explicit VMacResourceFile(int16_t fileNumber);
  /// Opens (or, with create, creates) the file under the naming rule; owned.
  VMacResourceFile(VString& name, bool create);
  /// The same on the item's path.
  VMacResourceFile(VFileSystemItem& file, bool create);

  /// The naming rule: the name the file opened under this name has. A dot
  /// among the last four characters (after the last folder separator) cuts
  /// the name there; then ".RSR" is appended when the name stays within 255.
  static void AddFileExtension(VString& name);
  /// Writes pending changes, and closes the file when owned.
  ~VMacResourceFile() override;

  int16_t GetFileNumber() const { return fileNumber_; }
  /// Moves to another open file, writing the present one's changes and
  /// closing it when owned; the new one is not owned.
  void SetFileNumber(int16_t fileNumber);

  int16_t AddResource(uint32_t type, int16_t id, VString* name, const void* data,
                      int32_t length) override;
  bool RemoveResourceHandle(ResHandle resource) override;
  bool RemoveResource(uint32_t type, int16_t id) override;
  bool RemoveNamedResource(uint32_t type, VString& name) override;
  ResHandle GetResourceByCName(uint32_t type, const char* name, bool* outFlag) override;
  ResHandle GetResourceByPascalName(uint32_t type, const uint8_t* name, bool* outFlag) override;
  ResHandle GetResourceByName(uint32_t type, VString& name, bool* outFlag) override;
  ResHandle GetResource(uint32_t type, int16_t id, bool* outFlag) override;
  int16_t GetResourceId(ResHandle resource) override;
  int16_t GetIdByIndex(uint32_t type, int16_t index) override;
  int16_t IdFromPascalName(uint32_t type, const uint8_t* name) override;
  int16_t IdFromCName(uint32_t type, const char* name) override;
  int16_t IdFromName(uint32_t type, VString& name) override;
  /// The types of this file, or of every open file, by the flag; none
  /// without a file.
  VLongArray* GetResourceTypes() override;
  int16_t UniqueId(uint32_t type) override;
  /// By index, each a new Mac string of capacity 255; none without a file.
  VTextArray* GetResourceNames(uint32_t type) override;
  /// By index; none without a file.
  VIntegerArray* GetResourceIds(uint32_t type) override;
  void ReleaseResource(uint32_t type, int16_t id) override;
  void ReleaseResourceHandle(ResHandle resource) override;
  /// 401 without a file, else the porting layer's result.
  int32_t Update() override;
  ResHandle GetIndexedResource(uint32_t type, int16_t index, bool* outFlag) override;
  /// Names are read as Windows-charset text.
  void GetResourceName(VString& name, uint32_t type, int16_t id) override;
  void GetHandleName(VString& name, ResHandle resource) override;
  bool IsOpen() override { return fileNumber_ != kNoFile; }
  int16_t CountResources(uint32_t type) override;
  /// Reloads data that was purged.
  void* LockData(ResHandle resource) override;
  void UnlockData(ResHandle resource) override;
  int32_t GetDataSize(ResHandle resource) override;
  bool SetDataSize(ResHandle resource, int32_t length) override;
  VMemoryHandle DetachResource(ResHandle resource) override;
  /// Marks the resource changed and writes it to the file at once.
  void WriteResource(ResHandle resource) override;
  int32_t GetResourceSize(uint32_t type, int16_t id) override;
  bool RemoveAll(uint32_t type) override;
  void SetResourceInfo(uint32_t type, int16_t id, VString& name) override;
  bool HasResource(uint32_t type, int16_t id) override;
  void BeginUse() override;
  void EndUse() override;
  VStringCharset GetCharset() override { return kMacCharset; }

  static constexpr int16_t kNoFile = -1;
  /// What Update answers without a file.
  static constexpr int32_t kNoFileError = 401;

 private:
  class CurrentFile;

  void Open(VString& name, bool create);
  /// The resource of this file (or every open file, by the flag); loading
  /// follows the porting layer's setting.
  ToolboxHandle Find(uint32_t type, int16_t id);
  /// Replaces the data and name of a resource of this file in place, so
  /// that a failure leaves it as it was.
  bool Replace(ToolboxHandle existing, VString* name, const void* data, int32_t length);
  bool Remove(ToolboxHandle resource);
  /// The type's resource at the index, without its data.
  ToolboxHandle FindByIndex(uint32_t type, int16_t index);

  int16_t fileNumber_ = kNoFile;
  VPairStack useStack_;
  bool owned_ = false;
};
