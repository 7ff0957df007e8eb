#pragma once

#include "cells/SharedAttributes.h"
#include "foundation/collections/VValueList.h"

/// A plain list of attribute holders, as the legacy document reader
/// collects them. Each element stands for one reference, which the list
/// drops when the element is removed without being kept, or when the list
/// goes.
class SharedAttributesList : public VValueList<SharedAttributes*> {
 public:
  SharedAttributesList() = default;
  // A copy would drop the same references twice.
  SharedAttributesList(const SharedAttributesList&) = delete;
  SharedAttributesList& operator=(const SharedAttributesList&) = delete;
  ~SharedAttributesList() override;

  void DisposeItem(SharedAttributes*& holder) override;
};
