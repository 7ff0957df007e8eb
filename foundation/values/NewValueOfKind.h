#pragma once

#include <cstdint>

#include "foundation/values/VValue.h"

/// A new empty value of the kind, never null: a kind without a class gives a
/// VNull. The caller owns it.
VValue* NewValueOfKind(int32_t kind);
