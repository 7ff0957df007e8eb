#pragma once

#include "foundation/memory/VStreamable.h"

/// How a family of standard interface elements is drawn, and the colours,
/// fonts and sizes that belong to numbered roles. The graphics module makes
/// one object of each look at start-up and deletes them at shut-down.
class VLook : public VStreamable {
 public:
  VLook() = default;
  ~VLook() override = default;
  VLook(const VLook&) = delete;
  VLook& operator=(const VLook&) = delete;
};
