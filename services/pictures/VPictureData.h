#pragma once

#include <cstdint>

#include "foundation/values/VValue.h"

class VFileItem;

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
  /// Under "VVAL" the kind and format, then the size and the bytes of the
  /// memory handle NativeHandle answers (size 0 without one).
  int32_t WriteTo(VStream& stream, int32_t tag) override;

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
  /// Releases the current picture, then adopts the handle; when owned, the
  /// holder frees it.
  virtual void SetHandle(uint32_t handle, bool owned) = 0;
  /// Releases the current picture, then holds its own copy of the bytes.
  virtual void SetBytes(const void* bytes, int32_t length) = 0;
  /// Releases the current picture, then holds a conversion of the source;
  /// empty when the source has none or cannot be converted.
  virtual void SetFromValue(VPictureData& source) = 0;
  /// Releases the current picture, then loads the picture file; empty when
  /// it cannot be read. Nothing by default.
  virtual void LoadFile(VFileItem& item);
  /// The native bytes as two upper-case hexadecimal digits each; nothing by
  /// default.
  virtual void WriteHex(VStream& stream);
  /// Replaces the picture from hexadecimal text ending at the terminator;
  /// ignored by default.
  virtual void ReadHex(VStream& stream, char terminator);
  /// The native data's size in bytes where the holder knows it; else 0.
  virtual int32_t NativeDataSize() { return 0; }

  /// Keeps the first non-zero code and the latest non-zero one: 100 out of
  /// memory, 600 no picture was made.
  void SetError(int32_t code);
  int32_t GetFirstError() const { return firstError_; }
  int32_t GetLastError() const { return lastError_; }

  /// The picture converted for drawing (only PICT pictures have one), still
  /// the holder's; null when none.
  VPictureData* GetConvertedPicture() const { return cached_; }
  /// Deletes the previous conversion and keeps this one, owned.
  void SetConvertedPicture(VPictureData* picture);

 protected:
  VPictureData() = default;

  /// Under the tag "VVAL" the kind and the format code come first.
  void PutKindAndFormat(VStream& stream, int32_t tag);
  /// The body's size; 0 for none, and for a size that does not fit the
  /// stream (status 200 set, nothing read past the size).
  int32_t ReadBodySize(VStream& stream);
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
  int32_t firstError_ = 0;
  int32_t lastError_ = 0;
  VPictureData* cached_ = nullptr;
};

/// Picture errors recorded with SetError.
enum VPictureError : int32_t {
  kPictureOutOfMemory = 100,
  kPictureNotMade = 600,
};
