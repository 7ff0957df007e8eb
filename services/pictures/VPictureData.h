#pragma once

#include <cstdint>

#include "foundation/values/VValue.h"

/// Picture format codes; a holder answers its own from Format.
enum VPictureFormat : int32_t {
  kPictFormat = 1,
  kEmfFormat = 2,
  kWmfFormat = 3,
  kQuickTimeFormat = 105,
  kEmptyPictureFormat = 106,
};

/// The picture value (kind 10): one picture in one native form. Each holder
/// keeps its own native handle; the base keeps the one converted picture
/// that drawing makes of it.
///
/// The stream form is a 32-bit size followed by that many bytes (0: no
/// picture), preceded under the tag "VVAL" by the kind and the format code.
class VPictureData : public VSingleValue {
 public:
  /// Deletes the cached conversion.
  ~VPictureData() override;
  // A holder owns its handle and its cached conversion.
  VPictureData(const VPictureData&) = delete;
  VPictureData& operator=(const VPictureData&) = delete;

  bool IsData() override { return false; }
  VValueKind GetKind() override { return kPictureKind; }
  /// -1000 whatever the other value: pictures compare with nothing.
  int32_t Compare(VValue& other, bool exact, int32_t index = -1) override;
  /// The generic body (ReadBody); answers the stream's status.
  int32_t ReadFrom(VStream& stream, int32_t tag) override;

  virtual int32_t Format() = 0;
  /// True when the holder holds a picture.
  virtual bool HasData() = 0;
  /// The natural size in pixels; 0 without a picture.
  virtual int32_t Width();
  virtual int32_t Height();
  virtual void GetSize(int32_t* width, int32_t* height) = 0;
  /// The native handle (memory handle or metafile number), still the
  /// holder's; 0 without a picture.
  virtual uint32_t NativeHandle() = 0;
  /// The native handle, which now belongs to the caller; the holder is left
  /// without a picture.
  virtual uint32_t DetachHandle() = 0;
  /// Releases the current picture, then holds its own copy of the bytes.
  virtual void SetBytes(const void* bytes, int32_t length) = 0;
  /// Releases the current picture, then holds a conversion of the source;
  /// empty when the source has none or cannot be converted.
  virtual void SetFromValue(VPictureData& source) = 0;

  /// The picture converted for drawing, still the holder's; null when none.
  VPictureData* GetConvertedPicture() const { return cached_; }
  /// Deletes the previous conversion and keeps this one, owned.
  void SetConvertedPicture(VPictureData* picture);

 protected:
  VPictureData() = default;

  /// Under the tag "VVAL" the kind and the format code come first.
  void PutKindAndFormat(VStream& stream, int32_t tag);
  enum class BodyRead { kNone, kRead, kNoBuffer };
  /// Reads the size and that many bytes into SetBytes. A size of 0 leaves
  /// the picture as it was, and so does a size whose buffer cannot be had:
  /// its bytes are skipped. A negative size, or one past the bytes the
  /// stream still holds, sets status 200 with nothing allocated or skipped.
  BodyRead ReadBody(VStream& stream);
  /// What every release does in the base: the conversion goes with the
  /// picture it was made from.
  void DropConvertedPicture() { SetConvertedPicture(nullptr); }

 private:
  VPictureData* cached_ = nullptr;
};
