/*
 * Passes element access and ownership straight to the owning base array, adds cloning for pictures
 * that stay with the caller, and answers comparison and search with fixed values.
 */
#include "foundation/arrays/VPictureArray.h"

VValue* VPictureArray::Clone() { return new VPictureArray(*this); }

VValue* VPictureArray::ElementAt(int32_t index) { return ObjectAt(index); }
void VPictureArray::SetOwnedAt(VValue* picture, int32_t index) { PutObject(picture, index); }
VValue* VPictureArray::Detach(int32_t index) { return TakeObject(index); }

int32_t VPictureArray::AppendOwned(VValue* picture, bool alsoLinked) {
  return AppendObject(picture, alsoLinked);
}

// An invalid index is for SetOwnedAt to refuse; the clone is deleted there.
void VPictureArray::SetClone(VValue& picture, int32_t index) {
  // The clone is made before the former picture is deleted, so the argument may be the element's
  // own picture.
  SetOwnedAt(picture.Clone(), index);
}

void VPictureArray::AssignFrom(VValue& source, int32_t index) {
  SetOwnedAt(source.GetKind() == kPictureKind ? source.Clone() : nullptr, index);
}

void VPictureArray::CopyTo(VValue& destination, int32_t index) {
  VValue* picture = ElementAt(index);
  if (!picture) {
    destination.Clear();
    return;
  }
  // The picture is lent, not given; the array still owns it.
  destination.AssignFrom(*picture, -1);
}

int32_t VPictureArray::Compare(VValue&, bool, int32_t) { return kNotComparable; }
int32_t VPictureArray::CompareElements(const void*, const void*) { return kNotComparable; }
int32_t VPictureArray::FindValue(VValue&, int32_t, bool, int32_t) { return -1; }
