/*
 * Turns a value into one of the kinds a cell keeps, taking ownership of it: the result is either
 * the same object or a new one, with the old one deleted.
 */
#include "formula/CoerceToCellValue.h"

#include "formula/FormulaEvaluator.h"
#include "foundation/values/VNull.h"
#include "foundation/values/VScalarValues.h"

VValue* CoerceToCellValue(VValue* value, bool strict) {
  if (!value) return new VNull();
  switch (value->GetKind()) {
    case kNullKind:
    case kBooleanKind:
    case kRealKind:
    case kTimeKind:
    case kDateKind:
    case kTextKind:
      return value;
    case kShortKind:
    case kLongKind:
    case kLongLongKind: {
      VValue* real = new VReal(value->GetReal());
      delete value;
      return real;
    }
    default:
      // Deleted before the throw, as the caller gets nothing back to free.
      delete value;
      if (strict) throw lumoRuntimeError{kFormulaErrorWrongKind};
      return new VNull();
  }
}
