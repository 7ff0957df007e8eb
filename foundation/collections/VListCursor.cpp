/*
 * Answers for a list cursor from its own collection, deferring to a nested cursor for the tag.
 */
#include "foundation/collections/VListCursor.h"

#include "foundation/collections/VCollection.h"

int16_t VListCursor::GetTag() {
  if (nested_) return nested_->GetTag();
  return collection_ ? collection_->GetTag() : kNoCollectionTag;
}

VCollectionCursor* VListCursor::Clone() {
  if (!collection_) return nullptr;
  VCollectionCursor* clone = collection_->NewCursor(1, VCursorOperation::SeekFlat);
  if (clone) CopyPlaceTo(*clone);
  return clone;
}

// Positions start at 1, so the last one equals the count.
bool VListCursor::IsAtLast() { return collection_ && position_ == collection_->Count(); }
