#pragma once

#include <cstdint>

#include "foundation/arrays/VObjectArray.h"

/// An array of pictures (kind 109): each element is a picture value (a
/// value of kind 10) that the array owns, or empty. It keeps, copies and
/// hands out its pictures, and nothing more: it has no stream form, no order
/// and no search.
class VPictureArray : public VObjectArray {
 public:
  explicit VPictureArray(int32_t count = 0) : VObjectArray(count) {}
  VPictureArray(const VPictureArray&) = default;
  VPictureArray& operator=(const VPictureArray&) = default;

  VValue* Clone() override;
  VValueKind GetKind() override { return kPictureArrayKind; }
  VValueKind ElementKind() override { return kPictureKind; }

  /// The element's picture itself, or null for an empty element or an
  /// invalid index.
  VValue* ElementAt(int32_t index);
  /// The array takes the picture: the former one is deleted; for an invalid
  /// index the picture is deleted at once.
  void SetOwnedAt(VValue* picture, int32_t index);
  /// The element's picture, now the caller's; the element becomes empty.
  VValue* Detach(int32_t index);
  /// The append family's member for a picture the array takes.
  int32_t AppendOwned(VValue* picture, bool alsoLinked);
  /// Stores a clone of the picture.
  void SetClone(VValue& picture, int32_t index);

  /// A clone of a picture value; anything else empties the element.
  void AssignFrom(VValue& source, int32_t index = -1) override;
  /// The destination's AssignFrom with the picture; its Clear when empty.
  void CopyTo(VValue& destination, int32_t index = -1) override;
  /// Pictures cannot be compared: -1000.
  int32_t Compare(VValue& other, bool exact, int32_t index = -1) override;
  int32_t CompareElements(const void* a, const void* b) override;
  /// Pictures are not searched: -1.
  int32_t FindValue(VValue& value, int32_t from, bool forward, int32_t kind) override;

 protected:
  // Never asked: without a stream form nothing is read.
  int64_t MinimumStreamBytes(int32_t) override { return 0; }
};
