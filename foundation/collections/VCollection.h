#pragma once

#include <cstdint>

#include "foundation/collections/VCollectionCursor.h"
#include "foundation/values/VValue.h"

class VPairList;

/// The tag every collection of the system is made with.
constexpr int16_t kNoCollectionTag = -1;

/// A container that is also a value: a count, a tag, cursors, and nested
/// collections attached at its positions. As a value it holds nothing: no
/// clone, not data, kind 0, comparable with nothing.
class VCollection : public VValue {
 public:
  explicit VCollection(int16_t tag = kNoCollectionTag);
  /// The copy lists the same nested collections (they belong to neither).
  VCollection(const VCollection& other);
  VCollection& operator=(const VCollection& other);
  /// Deletes the nested-collection list, not the nested collections.
  ~VCollection() override;

  VValue* Clone() override;
  bool IsData() override;
  VValueKind GetKind() override;
  int32_t Compare(VValue& other, bool exact, int32_t index = -1) override;

  /// A cursor made by NewCursorObject and started with Init(amount,
  /// operation); owned by the caller; null for collections without one.
  virtual VCollectionCursor* NewCursor(int32_t amount, VCursorOperation operation);
  /// Count, plus the CountAll of every nested collection.
  virtual int32_t CountAll();
  virtual int32_t Count() = 0;
  /// This kind of collection's cursor, owned by the caller; null here.
  virtual VCollectionCursor* NewCursorObject();

  int16_t GetTag() const { return tag_; }
  /// Entries (position, nested collection) in the order of attachment; null
  /// until the first one is attached. The nested collections are not owned:
  /// whoever deletes one first removes its entry here.
  VPairList* GetNestedCollections() const { return nested_; }

 private:
  friend class VCollectionCursor;

  /// Appends the entry, making the list on first use.
  void AttachNested(int32_t position, VCollection* collection);

  VPairList* nested_ = nullptr;
  int16_t tag_;
};
