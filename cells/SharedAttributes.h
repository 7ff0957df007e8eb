#pragma once

#include <cstdint>

#include "cells/CellAttributes.h"
#include "foundation/memory/VStreamable.h"

/// A reference-counted holder of one attribute record, shared by the cells,
/// rows and columns that look alike. Whoever makes one holds its first
/// reference; the last Release deletes it, so holders live on the heap only.
class SharedAttributes : public VStreamable {
 public:
  /// An all-unset record; count 1.
  SharedAttributes() = default;
  /// A copy of the record; count 1.
  explicit SharedAttributes(const CellAttributes& attributes) : attributes_(attributes) {}
  SharedAttributes(const SharedAttributes&) = delete;
  SharedAttributes& operator=(const SharedAttributes&) = delete;

  /// Adds a reference and answers the new count; null answers 0.
  static int32_t Retain(SharedAttributes* holder);
  /// Drops a reference and answers the new count. A holder whose count was 1
  /// or less is deleted and 0 answered; null answers 0.
  static int32_t Release(SharedAttributes* holder);

  int32_t GetRefCount() const { return refCount_; }
  CellAttributes& GetAttributes() { return attributes_; }
  const CellAttributes& GetAttributes() const { return attributes_; }
  void SetAttributes(const CellAttributes& attributes) { attributes_ = attributes; }

 protected:
  // Only Release ends a holder.
  ~SharedAttributes() override = default;

 private:
  CellAttributes attributes_;
  int32_t refCount_ = 1;
};
