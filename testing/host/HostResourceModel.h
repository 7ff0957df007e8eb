#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "testing/host/BlockView.h"

namespace standin {

/// The host-kept resource file as the stand-in host plays it: resources by
/// type and id, with names and data, that tests fill. It answers the
/// host-resource-file family of selectors, handing out porting-layer
/// handles with copies of the data, one per loaded resource, as the host's
/// resource manager does.
class HostResourceModel {
 public:
  /// The selectors it answers.
  enum Selector : int32_t {
    kOpenHostFile = -347,
    kOpenFile = -342,
    kOpenOrCreateFile = -346,
    kCloseFile = -343,
    kAdd = -310,
    kRemove = -311,
    kGet = -312,
    kGetIndexed = -313,
    kInfo = -318,
    kTypes = -326,
    kUniqueId = -392,
    kNames = -325,
    kIds = -324,
    kLoading = -323,
    kReleaseTracked = -439,
    kRelease = -314,
    kUpdate = -348,
    kLock = -322,
    kDetach = -315,
    kWrite = -316,
    kSetInfo = -319,
    kCount = -317,
    kUse = -384,
  };

  /// Error answered for a resource that is not there.
  static constexpr int16_t kNotFound = -192;
  /// Error answered for an id already taken.
  static constexpr int16_t kAddFailed = -194;

  struct Resource {
    uint32_t type = 0;
    int16_t id = 0;
    std::string name;
    std::vector<uint8_t> data;
    /// The host asks for release through -439 when the plug-in wants to know.
    bool mustRelease = false;
    /// The porting-layer handle while loaded; 0 otherwise.
    uint32_t handle = 0;
  };

  HostResourceModel() = default;
  HostResourceModel(const HostResourceModel&) = delete;
  HostResourceModel& operator=(const HostResourceModel&) = delete;
  /// Disposes of the handles still loaded.
  ~HostResourceModel();

  void Add(uint32_t type, int16_t id, const std::string& name, std::vector<uint8_t> data,
           bool mustRelease = false);
  /// The resource, or null; its data as last written back from its handle.
  const Resource* Find(uint32_t type, int16_t id);
  const std::vector<Resource>& All() const { return resources_; }

  /// What -347 answers: the host's reference and the porting layer's number.
  void SetHostFile(int16_t reference, int16_t number);
  /// What -342 and -346 answer.
  void SetOpenedFile(int16_t reference, int16_t number);
  /// References closed through -343, in order.
  const std::vector<int16_t>& Closed() const { return closed_; }
  int16_t CurrentFile() const { return current_; }
  bool Loading() const { return loading_; }

  /// Answers a selector of the family; false for any other selector.
  bool Answer(int32_t selector, BlockView block);

 private:
  Resource* ById(uint32_t type, int16_t id);
  Resource* ByName(uint32_t type, const std::string& name);
  Resource* ByHandle(uint32_t handle);
  Resource* ByIndex(uint32_t type, int32_t index);
  /// By the handle at 266, or else by type at 272 and the name at 10 when
  /// there is one, or else by type and the id at 276.
  Resource* Named(BlockView block);
  uint32_t Load(Resource& resource);
  /// Copies the handle's bytes back into the model.
  void WriteBack(Resource& resource);
  void Unload(Resource& resource);
  int16_t FreeId(uint32_t type);

  void AddResource(BlockView block);
  void Get(BlockView block, Resource* resource);
  void Info(BlockView block);
  void Types(BlockView block);
  void Names(BlockView block);
  void Ids(BlockView block);

  std::vector<Resource> resources_;
  std::vector<int16_t> closed_;
  int16_t hostReference_ = 7;
  int16_t hostNumber_ = 3;
  int16_t openedReference_ = 9;
  int16_t openedNumber_ = -1;
  int16_t current_ = 1;
  bool loading_ = true;
};

}  // namespace standin
