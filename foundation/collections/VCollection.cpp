/*
 * Gives collections their common parts: the answers they make as values, an owned list of nested
 * entries, and the starting of cursors. AttachNested creates that list on demand, and both
 * CountAll and VCollectionCursor read it to treat the nesting as one flat sequence.
 */
#include "foundation/collections/VCollection.h"

#include "foundation/collections/VPairList.h"

VCollection::VCollection(int16_t tag) : tag_(tag) { null_ = false; }

VCollection::VCollection(const VCollection& other) : VValue(other), tag_(other.tag_) {
  if (other.nested_) nested_ = new VPairList(*other.nested_);
}

VCollection& VCollection::operator=(const VCollection& other) {
  // Assigning to itself would otherwise delete the entry list before copying it.
  if (this == &other) return *this;
  VValue::operator=(other);
  delete nested_;
  nested_ = other.nested_ ? new VPairList(*other.nested_) : nullptr;
  return *this;
}

VCollection::~VCollection() { delete nested_; }

VValue* VCollection::Clone() { return nullptr; }
bool VCollection::IsData() { return false; }
VValueKind VCollection::GetKind() { return kNullKind; }
int32_t VCollection::Compare(VValue&, bool, int32_t) { return kNotComparable; }

VCollectionCursor* VCollection::NewCursor(int32_t amount, VCursorOperation operation) {
  VCollectionCursor* cursor = NewCursorObject();
  if (cursor) cursor->Init(amount, operation);
  return cursor;
}

int32_t VCollection::CountAll() {
  int32_t total = Count();
  if (!nested_) return total;
  // With 3 elements of its own and a nested collection of 2, the answer is 5. The nesting must
  // contain no cycle, or the recursion would not end.
  for (int32_t i = 1; i <= nested_->Count(); ++i) {
    VCollection* collection = nested_->GetAt(i).collection;
    if (collection) total += collection->CountAll();
  }
  return total;
}

VCollectionCursor* VCollection::NewCursorObject() { return nullptr; }

void VCollection::AttachNested(int32_t position, VCollection* collection) {
  if (!nested_) nested_ = new VPairList();
  nested_->Append(VPair{position, 0, collection});
}
