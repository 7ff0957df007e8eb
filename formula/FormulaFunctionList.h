#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VResourceFile;
class VString;

/// A function-name list: item i names built-in id i, as the name and, for
/// functions with arguments, "(", one ";" per argument after the first and
/// ")". Lookups go by the name before the first "(", case-blind but
/// literally, through a sorted copy of the names.
class FormulaFunctionList {
 public:
  FormulaFunctionList() = default;
  /// Item i of the list names id i.
  explicit FormulaFunctionList(std::vector<std::u16string> items);
  /// The items of a STR# list of the container; empty when it is missing.
  FormulaFunctionList(VResourceFile& container, int16_t listId);

  /// The id whose name the name is; 0 when none.
  int16_t FindId(VString& name) const;
  /// The item of an id as it stands; false (item untouched) outside the
  /// list.
  bool GetItem(int16_t id, VString& item) const;
  /// The item cut before its first "(".
  bool GetName(int16_t id, VString& name) const;
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }

 private:
  void Sort();

  std::vector<std::u16string> items_;  // item i at index i - 1
  // The names in order, each in the string a look-up compares with, made
  // once rather than at every step of every look-up.
  std::vector<std::unique_ptr<VString>> sortedNames_;
  std::vector<int16_t> sortedIds_;  // parallel to sortedNames_
};

/// The list's id for the name (case-blind, literal); 0 when none.
int16_t FindFunctionIdInList(const FormulaFunctionList& list, VString& name);
