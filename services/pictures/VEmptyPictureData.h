#pragma once

#include <cstdint>

#include "services/pictures/VPictureData.h"

/// The holder of format 106, whose operations do nothing: it never allocates
/// or frees through its handle word, and has no stream form.
class VEmptyPictureData : public VPictureData {
 public:
  VEmptyPictureData() = default;
  /// Stores both words; nothing is ever released through them.
  VEmptyPictureData(uint32_t handle, bool owned) : handle_(handle), owned_(owned) {}

  VValue* Clone() override { return new VEmptyPictureData(); }
  /// -2: no stream form; nothing is read.
  int32_t ReadFrom(VStream& stream, int32_t tag) override;
  /// -2: no stream form; nothing is written.
  int32_t WriteTo(VStream& stream, int32_t tag) override;

  int32_t Format() override { return kEmptyPictureFormat; }
  bool HasData() override { return handle_ != 0; }
  /// 0 and 0.
  void GetSize(int32_t* width, int32_t* height) override;
  uint32_t NativeHandle() override { return handle_; }
  /// The handle word, then 0; the owned byte stays.
  uint32_t DetachHandle() override;
  /// Stores both words; nothing is released.
  void SetHandle(uint32_t handle, bool owned) override {
    handle_ = handle;
    owned_ = owned;
  }
  void SetBytes(const void*, int32_t) override {}
  void SetFromValue(VPictureData&) override {}

  bool IsOwned() const { return owned_; }

 private:
  uint32_t handle_ = 0;
  bool owned_ = false;
};
