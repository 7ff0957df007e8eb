#include "foundation/values/NewValueOfKind.h"

#include "foundation/strings/VUniStr.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VNull.h"
#include "foundation/values/VScalarValues.h"

VValue* NewValueOfKind(int32_t kind) {
  switch (kind) {
    case kNullKind: return new VNull();
    case kBooleanKind: return new VBoolean();
    case kShortKind: return new VShort();
    case kLongKind: return new VLong();
    case kRealKind: return new VReal();
    // Holding -1 seconds.
    case kTimeKind: return new VTime();
    // The zero date.
    case kDateKind: return new VDate();
    // The general-purpose string: empty, UTF-16, room for 255 characters.
    case kTextKind: return new VUniStr255();
    // Not made yet, so answered as VNull for now: the wide integer 4 and the
    // arrays 100 to 107.
    default: return new VNull();
  }
}
