#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cells/FormulaImage.h"

class CellArea;
class FormulaContent;
class VString;

/// The exchange formulas one import has compiled, by their bytes, so that
/// a formula filled down a column is read once: relative references are
/// offsets, so its block is the same in every row. A compilation is kept
/// only when it succeeded and came from the text alone (FormulaLexer says
/// so), and it is taken again only while the area's named cells answer
/// its names as they did; anything else is compiled afresh for its cell.
/// For one area and one import: a change of the installed tables or host
/// names empties it.
class ExchangeFormulaCache {
 public:
  explicit ExchangeFormulaCache(CellArea& area) : area_(area) {}
  ExchangeFormulaCache(const ExchangeFormulaCache&) = delete;
  ExchangeFormulaCache& operator=(const ExchangeFormulaCache&) = delete;

  /// What content.CompileExchangeText gives for the text of the Windows
  /// bytes; text is the string the bytes are put in when they must be
  /// compiled.
  bool Compile(FormulaContent& content, std::string_view bytes, VString& text, int32_t column,
               int32_t row, int32_t columnShift, int32_t rowShift);

 private:
  struct Entry {
    FormulaImageRef image;
    int32_t unresolvedCount = 0;
    int32_t volatileCount = 0;
    std::vector<std::pair<std::u16string, bool>> namesAsked;
  };
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>{}(bytes); }
  };

  /// The named cells still answer as they did.
  bool StillHolds(const Entry& entry);
  /// Empties the cache when the tables or names the lexer reads changed.
  void CheckSetting();

  CellArea& area_;
  const void* charMap_ = nullptr;
  const void* encoding_ = nullptr;
  const void* hostNames_ = nullptr;
  std::unordered_map<std::string, Entry, Hash, std::equal_to<>> entries_;
};
