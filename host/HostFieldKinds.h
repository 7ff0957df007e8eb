#pragma once

#include <cstdint>

/// The host's kinds of field, as it answers for a table's field.
namespace host_field_kind {

/// A picture field.
constexpr int32_t kPicture = 3;
/// The kind the host answers for a field it cannot describe.
constexpr int32_t kUndefined = 5;
/// A blob field.
constexpr int32_t kBlob = 30;

}  // namespace host_field_kind
