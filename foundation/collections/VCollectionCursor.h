#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"

class VCollection;

/// The movements of a collection cursor. "Innermost" ones pass down the
/// chain of nested cursors and are done by its last cursor; the others are
/// done by the cursor that receives them.
enum class VCursorOperation : int32_t {
  SeekFlat = 0,
  SeekLocal = 1,
  SeekFlatInner = 2,
  SeekInner = 3,
  NextFlat = 4,
  PreviousFlat = 5,
  StepForward = 6,
  StepBack = 7,
  NextSibling = 8,
  PreviousSibling = 9,
  EnterFirst = 10,
  EnterLast = 11,
  Leave = 12,
  ResetToTop = 13,
  ToFirst = 14,
  ToLast = 15,
};

/// A position in a tree of nested collections: one cursor per level, each
/// with a 1-based position in its own collection, owning the cursor of the
/// level below. Movements never fail; they clamp and set the boundary flag.
class VCollectionCursor : public VStreamable {
 public:
  VCollectionCursor() = default;
  VCollectionCursor(const VCollectionCursor&) = delete;
  VCollectionCursor& operator=(const VCollectionCursor&) = delete;
  ~VCollectionCursor() override;

  /// The level of the innermost cursor.
  virtual int16_t GetLevel();
  /// Whether a collection is attached at the innermost cursor's position.
  virtual bool HasNestedCollection();
  virtual VCollection* GetCollection() = 0;
  /// The tag of the innermost cursor's collection.
  virtual int16_t GetTag() = 0;
  /// A cursor of its own at the same place, nested cursors included.
  virtual VCollectionCursor* Clone() = 0;
  /// At the collection's last element (this level only).
  virtual bool IsAtLast() = 0;
  /// At position 1 (this level only).
  virtual bool IsAtFirst() = 0;

  /// Level 1, no nested cursor, position 0, boundary set; then Move.
  void Init(int32_t amount, VCursorOperation operation);
  void Move(int32_t amount, VCursorOperation operation);
  void Apply(VCursorOperation operation) { Move(0, operation); }
  /// The boundary flag of the innermost cursor.
  bool IsAtBoundary();
  /// The collection attached at this cursor's position, or null.
  VCollection* FindNestedCollection();
  /// Attaches the collection at the innermost cursor's position. The
  /// collection is not owned: whoever deletes it first removes its entry
  /// from the parent's nested-collection list.
  void AttachCollection(VCollection* collection);

  /// The 1-based position at this level; 0 only in an empty collection.
  int32_t GetPosition() const { return position_; }
  /// The cursor of the level below, or null.
  VCollectionCursor* GetNestedCursor() const { return nested_; }

 protected:
  /// Gives the other cursor this one's level, position, boundary flag and a
  /// clone of the nested cursor; what it had nested before is deleted.
  void CopyPlaceTo(VCollectionCursor& other);

  int16_t level_ = 1;
  VCollectionCursor* nested_ = nullptr;
  int32_t position_ = 0;
  bool boundary_ = false;

 private:
  int32_t CollectionCount();
  VCollectionCursor* Innermost();
  /// The cursor whose nested cursor is the innermost one; null without
  /// nested cursors.
  VCollectionCursor* ParentOfInnermost();
  void DeleteNested();

  void SeekFlat(int32_t flatPosition);
  void SeekLocal(int32_t position);
  void StepForward();
  void StepBack();
  void NextFlat();
  void PreviousFlat();
  void NextSibling(VCursorOperation step);
  void EnterFirst();
  void EnterLast();
  void Leave();
};
