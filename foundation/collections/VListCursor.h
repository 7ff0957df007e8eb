/*
 * Ties a cursor to one list through a plain pointer and the inherited position.
 */
#pragma once

#include "foundation/collections/VCollectionCursor.h"

/// The cursor of the by-value lists.
class VListCursor : public VCollectionCursor {
 public:
  explicit VListCursor(VCollection* collection) : collection_(collection) {}

  VCollection* GetCollection() override { return collection_; }
  int16_t GetTag() override;
  VCollectionCursor* Clone() override;
  bool IsAtLast() override;
  bool IsAtFirst() override { return position_ == 1; }

 private:
  // May be null: GetTag, Clone and IsAtLast test it before use.
  VCollection* collection_;
};
