#include "routines/SheetPackage.h"

#include <iterator>

#include "host/VHostBridge.h"
#include "services/VEnvironment.h"

VUniStr4* gInterprocessPrefix = nullptr;
VUniStr15* gFormulaPrefix = nullptr;
VUniStr15* gFieldOpening = nullptr;
VUniStr15* gFieldClosing = nullptr;
VUniStr15* gElementOpening = nullptr;
VUniStr15* gElementClosing = nullptr;

char16_t gFormulaDecimalSeparator = u'.';
char16_t gFormulaThousandsSeparator = u',';

namespace {

// The host's numbers of its language items.
enum HostNameNumber : int32_t {
  kInterprocessPrefixName = 39,
  kFormulaPrefixName = 15,
  kFieldOpeningName = 2,
  kFieldClosingName = 3,
  kElementOpeningName = 9,
  kElementClosingName = 10,
};

constexpr int32_t kUnset = -1;

// The one area routine, and its tool's icon.
constexpr int32_t kSheetAreaRoutine = 1;
constexpr int16_t kSheetAreaToolIcon = 12550;

template <class String>
void Forget(String*& string) {
  delete string;
  string = nullptr;
}

}  // namespace

SheetPackage::SheetPackage(uint8_t* startupRecord) : VPackage(startupRecord) {
  // The formula language's caches and name tables come with the formula language.
  // The command flag defaults come with the command flag table.
  if (gEnvironment) {
    gFormulaDecimalSeparator = gEnvironment->GetDecimalSeparator();
    gFormulaThousandsSeparator = gEnvironment->GetGroupingSeparator();
  }
  AskHostNames();
}

SheetPackage::~SheetPackage() {
  Forget(gInterprocessPrefix);
  Forget(gFormulaPrefix);
  Forget(gFieldOpening);
  Forget(gFieldClosing);
  Forget(gElementOpening);
  Forget(gElementClosing);
  openAreas_.RemoveAll(true);
}

void SheetPackage::AskHostNames() {
  // In this order: the host sees the questions as the system asks them.
  Forget(gInterprocessPrefix);
  gInterprocessPrefix = new VUniStr4();
  VHostBridge::GetNameByNumber(kInterprocessPrefixName, *gInterprocessPrefix);
  VUniStr15** rest[] = {&gFormulaPrefix, &gFieldOpening, &gFieldClosing, &gElementOpening,
                        &gElementClosing};
  const int32_t numbers[] = {kFormulaPrefixName, kFieldOpeningName, kFieldClosingName,
                             kElementOpeningName, kElementClosingName};
  for (size_t i = 0; i < std::size(rest); ++i) {
    Forget(*rest[i]);
    *rest[i] = new VUniStr15();
    VHostBridge::GetNameByNumber(numbers[i], **rest[i]);
  }
}

int16_t SheetPackage::GetPlugInToolIconID(int32_t areaRoutine) {
  return RoutineOfSelector(areaRoutine) == kSheetAreaRoutine ? kSheetAreaToolIcon : 0;
}

void SheetPackage::WindowDefaults(int16_t* width, int16_t* height) const {
  *width = minimumWidth_;
  *height = minimumHeight_;
}

bool SheetPackage::PreferredExtent(int32_t* columns, int32_t* rows) const {
  if (preferredColumns_ == kUnset || preferredRows_ == kUnset) return false;
  *columns = preferredColumns_;
  *rows = preferredRows_;
  return true;
}
