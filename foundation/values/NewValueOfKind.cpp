#include "foundation/values/NewValueOfKind.h"

#include "foundation/strings/VUniStr.h"
#include "foundation/values/VNull.h"

VValue* NewValueOfKind(int32_t kind) {
  switch (kind) {
    case kNullKind: return new VNull();
    // The general-purpose string: empty, UTF-16, room for 255 characters.
    case kTextKind: return new VUniStr255();
    // Not made yet, so answered as VNull for now: the scalar kinds 1, 2, 3,
    // 5, 6 and 7, the wide integer 4 and the arrays 100 to 107.
    default: return new VNull();
  }
}
