/*
 * Moves a position through a tree of collections, with one cursor per level, each owning the next
 * through nested_. Move is the way in for movements: it clears boundary_, sends the innermost
 * operations down the chain and lets the receiving cursor start the others. Flat order visits an
 * element, then what is nested at it, then the element after it. A nested cursor belongs to the
 * element it was made for, so it is deleted before position_ leaves that element.
 */
#include "foundation/collections/VCollectionCursor.h"

#include "foundation/collections/VCollection.h"
#include "foundation/collections/VPairList.h"

VCollectionCursor::~VCollectionCursor() { delete nested_; }

int16_t VCollectionCursor::GetLevel() { return Innermost()->level_; }

bool VCollectionCursor::HasNestedCollection() {
  return Innermost()->FindNestedCollection() != nullptr;
}

void VCollectionCursor::Init(int32_t amount, VCursorOperation operation) {
  level_ = 1;
  DeleteNested();
  position_ = 0;
  boundary_ = true;
  // Move clears the flag set above; from position 0 a first StepForward lands on element 1.
  Move(amount, operation);
}

bool VCollectionCursor::IsAtBoundary() { return Innermost()->boundary_; }

VCollection* VCollectionCursor::FindNestedCollection() {
  VCollection* collection = GetCollection();
  VPairList* entries = collection ? collection->GetNestedCollections() : nullptr;
  if (!entries) return nullptr;
  for (int32_t i = 1; i <= entries->Count(); ++i) {
    const VPair entry = entries->GetAt(i);
    if (entry.position == position_) return entry.collection;
  }
  return nullptr;
}

void VCollectionCursor::AttachCollection(VCollection* collection) {
  VCollectionCursor* innermost = Innermost();
  VCollection* parent = innermost->GetCollection();
  if (parent && collection) parent->AttachNested(innermost->position_, collection);
}

void VCollectionCursor::CopyPlaceTo(VCollectionCursor& other) {
  other.DeleteNested();
  other.level_ = level_;
  other.position_ = position_;
  other.boundary_ = boundary_;
  other.nested_ = nested_ ? nested_->Clone() : nullptr;
}

int32_t VCollectionCursor::CollectionCount() {
  VCollection* collection = GetCollection();
  return collection ? collection->Count() : 0;
}

VCollectionCursor* VCollectionCursor::Innermost() {
  VCollectionCursor* cursor = this;
  while (cursor->nested_) cursor = cursor->nested_;
  return cursor;
}

VCollectionCursor* VCollectionCursor::ParentOfInnermost() {
  if (!nested_) return nullptr;
  VCollectionCursor* parent = this;
  while (parent->nested_->nested_) parent = parent->nested_;
  return parent;
}

void VCollectionCursor::DeleteNested() {
  delete nested_;
  nested_ = nullptr;
}

void VCollectionCursor::Move(int32_t amount, VCursorOperation operation) {
  using Op = VCursorOperation;
  boundary_ = false;
  const bool innermostOperation =
      operation == Op::SeekFlatInner || operation == Op::SeekInner ||
      operation == Op::StepForward || operation == Op::StepBack || operation == Op::ToFirst ||
      operation == Op::ToLast;
  // Each cursor on the way clears its own boundary flag.
  if (innermostOperation && nested_) {
    nested_->Move(amount, operation);
    return;
  }
  switch (operation) {
    case Op::SeekFlat:
    case Op::SeekFlatInner: SeekFlat(amount); break;
    case Op::SeekLocal:
    case Op::SeekInner: SeekLocal(amount); break;
    case Op::NextFlat: NextFlat(); break;
    case Op::PreviousFlat: PreviousFlat(); break;
    case Op::StepForward: StepForward(); break;
    case Op::StepBack: StepBack(); break;
    case Op::NextSibling: NextSibling(Op::StepForward); break;
    case Op::PreviousSibling: NextSibling(Op::StepBack); break;
    case Op::EnterFirst: EnterFirst(); break;
    case Op::EnterLast: EnterLast(); break;
    case Op::Leave: Leave(); break;
    case Op::ResetToTop:
      DeleteNested();
      position_ = 1;
      break;
    case Op::ToFirst: position_ = 1; break;
    case Op::ToLast: position_ = CollectionCount(); break;
  }
}

// The nested collections' elements follow the element they are attached to;
// the entries are taken to be in ascending position order.
void VCollectionCursor::SeekFlat(int32_t flatPosition) {
  DeleteNested();
  // Held in 64 bits so that a position plus a nested count cannot overflow.
  int64_t target = flatPosition;
  int64_t inside = 0;
  VCollection* collection = GetCollection();
  VPairList* entries = collection ? collection->GetNestedCollections() : nullptr;
  // Takes off the nested elements passed on the way. With 3 elements and 2 nested at position 1,
  // flat 4 becomes 4 - 2, position 2, while flat 3 lies within 1 + 2 and gives position 1 with
  // inside 2.
  for (int32_t i = 1; entries && i <= entries->Count(); ++i) {
    const VPair entry = entries->GetAt(i);
    if (entry.position >= target) break;
    const int64_t nestedCount = entry.collection ? entry.collection->CountAll() : 0;
    if (target <= entry.position + nestedCount) {
      inside = target - entry.position;
      target = entry.position;
      break;
    }
    target -= nestedCount;
  }
  SeekLocal(static_cast<int32_t>(target));
  if (inside == 0 || boundary_) return;
  EnterFirst();
  if (nested_) {
    nested_->Move(static_cast<int32_t>(inside), VCursorOperation::SeekFlat);
  } else {
    // EnterFirst sets the flag when it gets no cursor, but the position on the element itself is
    // valid.
    boundary_ = false;
  }
}

// An empty collection ends at 0.
void VCollectionCursor::SeekLocal(int32_t position) {
  DeleteNested();
  position_ = position;
  if (position_ < 1) {
    position_ = 1;
    boundary_ = true;
  }
  // Checked after the lower bound, so that in an empty collection a position of 0 is first raised
  // to 1 and then brought back to 0.
  const int32_t count = CollectionCount();
  if (position_ > count) {
    position_ = count;
    boundary_ = true;
  }
}

void VCollectionCursor::StepForward() {
  const int32_t count = CollectionCount();
  if (position_ >= count) {
    position_ = count;
    boundary_ = true;
    return;
  }
  ++position_;
}

void VCollectionCursor::StepBack() {
  if (position_ <= 1) {
    position_ = 1;
    boundary_ = true;
    return;
  }
  --position_;
}

void VCollectionCursor::NextFlat() {
  if (nested_) {
    nested_->Move(0, VCursorOperation::NextFlat);
    if (!nested_->IsAtBoundary()) return;
    DeleteNested();
    Move(0, VCursorOperation::StepForward);
    return;
  }
  EnterFirst();
  // An empty nested collection has nothing to visit.
  if (nested_ && !nested_->boundary_) return;
  DeleteNested();
  // Goes through Move, not StepForward, because EnterFirst has set boundary_ when nothing is
  // attached here, and Move clears it before stepping.
  Move(0, VCursorOperation::StepForward);
}

void VCollectionCursor::PreviousFlat() {
  if (nested_) {
    nested_->Move(0, VCursorOperation::PreviousFlat);
    // Back from the first nested element comes this cursor's own element.
    if (nested_->IsAtBoundary()) DeleteNested();
    return;
  }
  StepBack();
  if (boundary_) return;
  // Elements nested at the previous element come after it in flat order, so the last of them is
  // the place to land on.
  EnterLast();
  boundary_ = false;
}

void VCollectionCursor::NextSibling(VCursorOperation step) {
  VCollectionCursor* parent = ParentOfInnermost();
  if (!parent) {
    Move(0, step);
    return;
  }
  VCollectionCursor* innermost = parent->nested_;
  innermost->Move(0, step);
  if (!innermost->boundary_) return;
  // The innermost cursor had no sibling left, so its level is given up and the parent steps once;
  // if the parent is at its end too, the flag ends up there.
  parent->DeleteNested();
  parent->Move(0, step);
}

// A nested cursor already there is replaced, not lost.
void VCollectionCursor::EnterFirst() {
  DeleteNested();
  VCollection* collection = FindNestedCollection();
  VCollectionCursor* cursor =
      collection ? collection->NewCursor(1, VCursorOperation::SeekFlat) : nullptr;
  if (!cursor) {
    boundary_ = true;
    return;
  }
  // Init, run by NewCursor, left the level at 1.
  cursor->level_ = static_cast<int16_t>(level_ + 1);
  nested_ = cursor;
}

void VCollectionCursor::EnterLast() {
  EnterFirst();
  if (!nested_) return;
  // Goes to the last element and then down through what is nested at it, level by level. The inner
  // call sets the flag when it can go no deeper, which is not a boundary here.
  nested_->Move(0, VCursorOperation::ToLast);
  nested_->Move(0, VCursorOperation::EnterLast);
  nested_->boundary_ = false;
}

void VCollectionCursor::Leave() {
  VCollectionCursor* parent = ParentOfInnermost();
  if (!parent) {
    boundary_ = true;
    return;
  }
  // Deleting the innermost cursor makes its parent the innermost, still on the element that held
  // the collection.
  parent->DeleteNested();
}
