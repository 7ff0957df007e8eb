/*
 * Builds the character map and the two function lists from the plug-in's resource file and keeps
 * them in three owning globals. Without that file each table is still created, only empty, so
 * after InitFormulaTables none of them is null.
 */
#include "formula/FormulaTables.h"

#include "formula/FormulaCharMap.h"
#include "formula/FormulaFunctionList.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VResourceFile.h"

FormulaCharMap* gFormulaCharMap = nullptr;
FormulaFunctionList* gLumoFunctionList = nullptr;
FormulaFunctionList* gTaloFunctionList = nullptr;

namespace {

// The typed and the read characters of the map.
enum CharMapItem : int32_t { kTypedItem = 1, kReadItem = 2 };

FormulaCharMap* LoadCharMap(VResourceFile* file) {
  if (file == nullptr) return new FormulaCharMap();
  VTextArray items;
  items.LoadStringList(*file, kFormulaCharMapList);
  VString* typed = items.ElementAt(kTypedItem);
  VString* read = items.ElementAt(kReadItem);
  // One list without the other cannot be paired, so the map is then built as if there were no
  // file.
  if (typed == nullptr || read == nullptr) return new FormulaCharMap();
  return new FormulaCharMap(*typed, *read);
}

FormulaFunctionList* LoadFunctionList(VResourceFile* file, int16_t listId) {
  if (file == nullptr) return new FormulaFunctionList();
  return new FormulaFunctionList(*file, listId);
}

}  // namespace

void InitFormulaTables() {
  // Deletes the tables of an earlier call, which the assignments below would otherwise leak.
  FreeFormulaTables();
  VResourceFile* file = GetPlugInResourceFile();
  gFormulaCharMap = LoadCharMap(file);
  gLumoFunctionList = LoadFunctionList(file, kLumoFunctionList);
  gTaloFunctionList = LoadFunctionList(file, kTaloFunctionList);
}

void FreeFormulaTables() {
  delete gFormulaCharMap;
  // Null makes a second call harmless.
  gFormulaCharMap = nullptr;
  delete gLumoFunctionList;
  gLumoFunctionList = nullptr;
  delete gTaloFunctionList;
  gTaloFunctionList = nullptr;
}
