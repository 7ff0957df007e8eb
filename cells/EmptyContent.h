#pragma once

#include "cells/CellContent.h"

/// A cell that carries only attributes.
class EmptyContent : public CellContent {
 public:
  explicit EmptyContent(SharedAttributes* holder = nullptr);
  /// Reads the body of an "EMPT" record.
  explicit EmptyContent(VStream& stream);
  EmptyContent(const EmptyContent& other) = default;

  CellContent* Clone() override { return new EmptyContent(*this); }
  void WriteContent(VStream& stream) override;
  bool IsEmpty() override { return true; }
};
