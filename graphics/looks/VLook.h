#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"

/// How a family of standard interface elements is drawn, and the colours,
/// fonts and sizes that belong to numbered roles. The graphics module makes
/// one object of each look at start-up and deletes them at shut-down.
class VLook : public VStreamable {
 public:
  /// What GetColor answers for a code the look has no colour for.
  static constexpr uint32_t kNoColor = 0xFFFFFFFF;

  VLook() = default;
  ~VLook() override = default;
  VLook(const VLook&) = delete;
  VLook& operator=(const VLook&) = delete;

  /// The colour of a colour code as 0x00BBGGRR, or kNoColor. Codes 0 to 16
  /// are the standard table in every look.
  virtual uint32_t GetColor(int32_t code) const = 0;

  /// The standard colour table: codes 0 to 16, kNoColor for any other code.
  static uint32_t StandardTableColor(int32_t code);
};
