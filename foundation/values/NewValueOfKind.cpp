#include "foundation/values/NewValueOfKind.h"

#include "foundation/arrays/VBooleanArray.h"
#include "foundation/arrays/VDateArray.h"
#include "foundation/arrays/VIntegerArray.h"
#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VRealArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/arrays/VTimeArray.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VNull.h"
#include "foundation/values/VScalarValues.h"
#include "foundation/values/VWideInteger.h"

VValue* NewValueOfKind(int32_t kind) {
  switch (kind) {
    case kNullKind: return new VNull();
    case kBooleanKind: return new VBoolean();
    case kShortKind: return new VShort();
    case kLongKind: return new VLong();
    // 16 bytes in the object, holding 0.
    case kWideIntegerKind: return new VWideInteger16();
    case kRealKind: return new VReal();
    // Holding -1 seconds.
    case kTimeKind: return new VTime();
    // The zero date.
    case kDateKind: return new VDate();
    // The general-purpose string: empty, UTF-16, room for 255 characters.
    case kTextKind: return new VUniStr255();
    // The arrays start empty.
    case kBooleanArrayKind: return new VBooleanArray();
    case kShortArrayKind: return new VIntegerArray();
    case kLongArrayKind: return new VLongArray();
    case kRealArrayKind: return new VRealArray();
    case kTimeArrayKind: return new VTimeArray();
    case kDateArrayKind: return new VDateArray();
    case kTextArrayKind: return new VTextArray();
    // Every other kind, the picture array's among them, makes no value here.
    default: return new VNull();
  }
}
