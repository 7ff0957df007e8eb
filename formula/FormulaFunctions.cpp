/*
 * Holds the fixed facts about the built-in functions: argument bounds, volatility and, for some,
 * an English name. The queries by id go through EntryOf, which turns an id into a table row or
 * null, so an id out of range gets a neutral answer instead of a read past the table. Call codes
 * are plain arithmetic on the id, while the constant tokens come from a separate switch.
 */
#include "formula/FormulaFunctions.h"

#include <iterator>

#include "foundation/strings/VString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/text/VTextEncoding.h"

namespace {

constexpr int16_t kMostArguments = 1000;

// One row of the table below. A row's place is its id, so rows can be neither reordered nor left
// out: id 17 reads index 16, the SUM row.
struct FunctionEntry {
  int16_t minimum;
  int16_t maximum;
  bool isVolatile;
  const char16_t* englishName;  // null for the ids without a fixed name
};

// Index id - 1.
constexpr FunctionEntry kFunctions[] = {
    {3, 3, false, u"IF"},
    {2, kMostArguments, false, u"AND"},
    {2, kMostArguments, false, u"OR"},
    {0, 0, false, nullptr},  // TRUE
    {0, 0, false, nullptr},  // FALSE
    {1, 1, false, nullptr},  // NOT
    {1, 1, false, nullptr},  // ISEMPTY
    {1, 2, false, nullptr},  // TEXT
    {2, 3, false, nullptr},  // MID
    {1, 1, false, nullptr},  // LEN
    {0, 0, true, u"NOW"},
    {2, 4, false, nullptr},  // DATEADD
    {0, 0, true, nullptr},   // TIME
    {1, kMostArguments, false, u"MIN"},
    {1, kMostArguments, false, u"MAX"},
    {1, kMostArguments, false, u"AVERAGE"},
    {1, kMostArguments, false, u"SUM"},
    {1, kMostArguments, false, u"COUNT"},
    {1, kMostArguments, false, nullptr},  // VARP
    {1, kMostArguments, false, nullptr},  // STDEVP
    {0, 0, true, nullptr},                // RAND
    {1, 1, false, u"ABS"},
    {2, 2, false, nullptr},  // ROUND
    {1, 1, false, u"SQRT"},
    {1, 1, false, u"LN"},
    {1, 1, false, u"EXP"},
    {0, 0, false, u"PI"},
    {1, 1, false, u"SIN"},
    {1, 1, false, u"COS"},
    {1, 1, false, u"TAN"},
    {1, 1, false, u"ASIN"},
    {1, 1, false, u"ACOS"},
    {1, 1, false, u"ATAN"},
    {0, 0, false, nullptr},  // WINDOW
    {1, 1, false, nullptr},  // TYPE
    {3, 3, false, nullptr},  // LOOKUP
    {2, 2, false, nullptr},  // MATCHTEXT
    {0, 1, false, nullptr},  // COLUMNNAME
    {0, 1, false, nullptr},  // ROWNAME
    {1, 1, true, nullptr},   // REF
    {2, 2, true, nullptr},   // RANGE
    {1, 1, true, nullptr},   // EVALUATE
    {3, 3, false, nullptr},  // PVANNUITY
    {3, 3, false, nullptr},  // PVAMOUNT
    {3, 3, false, nullptr},  // FVANNUITY
    {3, 3, false, nullptr},  // FVAMOUNT
    {3, 3, false, nullptr},  // NPERLOAN
    {3, 3, false, nullptr},  // NPERGROWTH
    {3, 3, false, nullptr},  // RATEANNUITY
    {3, 3, false, nullptr},  // RATEGROWTH
    {3, 3, false, nullptr},  // PAYMENT
};
// This catches a missing or extra row, but not two rows that changed places.
static_assert(std::size(kFunctions) == kLastFunctionId);

// The fixed names in the order the lookup tries them.
constexpr FormulaFunctionId kEnglishLookupOrder[] = {
    kFunctionSum,  kFunctionMin,  kFunctionMax,  kFunctionAverage, kFunctionNow,
    kFunctionIf,   kFunctionPi,   kFunctionSin,  kFunctionCos,     kFunctionTan,
    kFunctionAcos, kFunctionAsin, kFunctionAtan, kFunctionExp,     kFunctionLn,
    kFunctionSqrt, kFunctionAbs,  kFunctionAnd,  kFunctionOr,      kFunctionCount,
};

const FunctionEntry* EntryOf(int16_t id) {
  if (id < kFirstFunctionId || id > kLastFunctionId) return nullptr;
  return &kFunctions[id - kFirstFunctionId];
}

}  // namespace

FunctionArgumentBounds GetFunctionArgumentBounds(int16_t id) {
  const FunctionEntry* entry = EntryOf(id);
  // An unknown id gets the same {0, 0} as a function without arguments such as PI, so the bounds
  // alone cannot tell whether an id exists.
  if (entry == nullptr) return {};
  return {entry->minimum, entry->maximum};
}

bool IsVolatileFunction(int16_t id) {
  const FunctionEntry* entry = EntryOf(id);
  return entry != nullptr && entry->isVolatile;
}

uint16_t FunctionCallCode(int16_t id) {
  if (EntryOf(id) == nullptr) return 0;
  return static_cast<uint16_t>(kFunctionCallBase + id);
}

int16_t FunctionIdOfCode(uint16_t code) {
  // The subtraction is done in 32 bits, so a code below the base gives a negative number and is
  // refused. Code 1296 gives 17, SUM; code 1279 gives 0, which is no id.
  const int32_t id = static_cast<int32_t>(code) - kFunctionCallBase;
  if (id < kFirstFunctionId || id > kLastFunctionId) return 0;
  return static_cast<int16_t>(id);
}

uint16_t FunctionConstantToken(int16_t id) {
  constexpr uint16_t kTrueToken = 768;
  constexpr uint16_t kFalseToken = 769;
  constexpr uint16_t kPiToken = 770;
  switch (id) {
    case kFunctionTrue:
      return kTrueToken;
    case kFunctionFalse:
      return kFalseToken;
    case kFunctionPi:
      return kPiToken;
    // Zero means that the function has no constant token.
    default:
      return 0;
  }
}

bool FindEnglishFunctionName(int16_t id, VString& name) {
  const FunctionEntry* entry = EntryOf(id);
  // The name is written only after both checks, so a false result leaves the caller's string as it
  // was.
  if (entry == nullptr || entry->englishName == nullptr) return false;
  name.SetFromUniCString(entry->englishName);
  return true;
}

int16_t FindFunctionIdByEnglishName(VString& name) {
  for (FormulaFunctionId id : kEnglishLookupOrder) {
    // Case-blind like the sorted name lists, and literal: a trailing
    // wildcard in the name is an ordinary character.
    VUniStr15 english;
    // The entry and its name are used without a null check, so each id in kEnglishLookupOrder must
    // have a row with an English name. An id added there for a row with a null name would break
    // this line.
    english.SetFromUniCString(EntryOf(id)->englishName);
    if (name.Compare(english, kCompareLiteral) == 0) return id;
  }
  return 0;
}
