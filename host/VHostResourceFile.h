#pragma once

#include <cstdint>
#include <vector>

#include "foundation/collections/VGrowableStack.h"
#include "foundation/resources/VResourceFile.h"
#include "platform/tbport/ToolboxTypes.h"

class VHostCallBlock;

/// Call-back selectors of the host-kept resource file. They share numbers
/// with nothing else the plug-in sends, but live apart from the entry
/// selectors, whose numbers they may repeat.
enum HostResourceSelector : int32_t {
  kHostResOpenHostFile = -347,
  kHostResOpenFile = -342,
  kHostResOpenOrCreateFile = -346,
  kHostResCloseFile = -343,
  kHostResAdd = -310,
  kHostResRemove = -311,
  kHostResGet = -312,
  kHostResGetIndexed = -313,
  kHostResInfo = -318,
  kHostResTypes = -326,
  kHostResUniqueId = -392,
  kHostResNames = -325,
  kHostResIds = -324,
  kHostResLoading = -323,
  kHostResReleaseTracked = -439,
  kHostResRelease = -314,
  kHostResUpdate = -348,
  kHostResLock = -322,
  kHostResDetach = -315,
  kHostResWrite = -316,
  kHostResSetInfo = -319,
  kHostResCount = -317,
  kHostResUse = -384,
  // Single calls nothing in the system makes; kept for the host interface.
  kHostResCall349 = -349,
  kHostResCall350 = -350,
  kHostResCall351 = -351,
  kHostResCall352 = -352,
  kHostResCall415 = -415,
  kHostResCall417 = -417,
};

/// A resource container over a resource file the host keeps open: every
/// operation is one or two host calls on the host's reference of the file.
/// Handles are porting-layer handle numbers the host hands out. Without a
/// file (reference -1) nothing calls the host and every operation answers
/// its failure value.
class VHostResourceFile : public VResourceFile {
 public:
  static constexpr int16_t kNoFile = -1;
  /// What Update answers without a file.
  static constexpr int32_t kNoFileError = 401;

  /// The host's own resource file; never closed by this object.
  VHostResourceFile();
  /// Opens the host's description of a file; closed again on deletion.
  explicit VHostResourceFile(uint32_t file);
  /// As above, creating the file with the type and creator when missing.
  VHostResourceFile(uint32_t file, uint32_t type, uint32_t creator);
  ~VHostResourceFile() override;

  /// The porting layer's number of the file; -1 for none.
  int16_t GetFileNumber() const { return fileNumber_; }
  /// The host's reference of the file; -1 for none.
  int16_t GetFileReference() const { return fileReference_; }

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
  VLongArray* GetResourceTypes() override;
  int16_t UniqueId(uint32_t type) override;
  VTextArray* GetResourceNames(uint32_t type) override;
  VIntegerArray* GetResourceIds(uint32_t type) override;
  void ReleaseResource(uint32_t type, int16_t id) override;
  void ReleaseResourceHandle(ResHandle resource) override;
  int32_t Update() override;
  ResHandle GetIndexedResource(uint32_t type, int16_t index, bool* outFlag) override;
  void GetResourceName(VString& name, uint32_t type, int16_t id) override;
  void GetHandleName(VString& name, ResHandle resource) override;
  bool IsOpen() override { return fileReference_ != kNoFile && fileNumber_ != kNoFile; }
  int16_t CountResources(uint32_t type) override;
  /// The address comes from the porting layer's own lock of the handle; the
  /// host is told for its bookkeeping.
  void* LockData(ResHandle resource) override;
  void UnlockData(ResHandle resource) override;
  int32_t GetDataSize(ResHandle resource) override;
  bool SetDataSize(ResHandle resource, int32_t length) override;
  VMemoryHandle DetachResource(ResHandle resource) override;
  void WriteResource(ResHandle resource) override;
  int32_t GetResourceSize(uint32_t type, int16_t id) override;
  bool RemoveAll(uint32_t type) override;
  void SetResourceInfo(uint32_t type, int16_t id, VString& name) override;
  bool HasResource(uint32_t type, int16_t id) override;
  void BeginUse() override;
  void EndUse() override;
  VStringCharset GetCharset() override { return kMacCharset; }

  /// True while the host has asked for the handle to be released through it.
  bool IsTracked(ResHandle resource) const;

  // Single calls of the host interface that nothing in the system makes.
  // Names are Mac text. The two that name the file answer their failure
  // value without a call when there is no file; -1 is the failure value.
  /// -349: the file, two bytes, a name and two numbers; the number at 0.
  int16_t Call349(uint8_t first, uint8_t second, VString& name, int16_t third, int16_t fourth);
  /// -350: a name (80 characters at most), a number at 2, a long at 272 and
  /// three numbers at 276 to 284; the number at 2.
  int16_t Call350(VString& name, int16_t first, int32_t second, int16_t third, int16_t fourth,
                  int16_t fifth);
  /// -351: four numbers at 272 to 284 and one at 308.
  void Call351(int16_t first, int16_t second, int16_t third, int16_t fourth, int16_t fifth);
  /// -352: the file only.
  void Call352();
  /// -415: two numbers at 272 and 276 and a name.
  void Call415(int32_t first, int32_t second, VString& name);
  /// -417 with a handle at 266, or with two values at 304 and 308; the long
  /// at 272.
  int32_t Call417(ToolboxHandle handle);
  int32_t Call417(int32_t first, int16_t second);

 private:
  bool HasFile() const { return fileReference_ != kNoFile; }
  /// Puts the file reference at 0 and calls.
  void CallHost(int32_t selector, VHostCallBlock& block) const;
  void OpenThroughHost(int32_t selector, VHostCallBlock& block);
  /// -312 or -313 with the block's lookup fields set; tracks a flagged handle.
  ResHandle Fetch(int32_t selector, VHostCallBlock& block, bool* outFlag);
  ResHandle FetchByName(uint32_t type, const uint8_t* pascalName, bool* outFlag);
  int16_t IdByName(uint32_t type, const uint8_t* pascalName);
  bool Remove(VHostCallBlock& block);
  /// Takes the handle out of the tracked list; false when it was not there.
  bool Untrack(ToolboxHandle handle);
  void ReleaseTracked(ToolboxHandle handle);
  /// -318 with the block's lookup fields set; the block holds the answer.
  bool Info(VHostCallBlock& block);
  /// The list the host answers for the type, as bytes; false when it gives
  /// none.
  bool FetchList(int32_t selector, uint32_t type, std::vector<uint8_t>& bytes) const;

  VPairStack useStack_;
  int16_t fileReference_ = kNoFile;
  int16_t fileNumber_ = kNoFile;
  bool owner_ = false;
  std::vector<ToolboxHandle> tracked_;
};
