/*
 * Keeps a function-name list in two forms: the items as given, where the position is the id, and a
 * sorted set of bare names for binary search. Both constructors fill items_ and end with Sort,
 * which builds the two sorted vectors together; a change to items_ without a new Sort would leave
 * look-ups stale. FindId reads only the sorted side, GetItem and GetName only the items.
 */
#include "formula/FormulaFunctionList.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "foundation/arrays/VTextArray.h"
#include "foundation/strings/VString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/text/VTextEncoding.h"

namespace {

constexpr char16_t kArgumentsOpen = u'(';

std::u16string NameOfItem(const std::u16string& item) {
  return item.substr(0, item.find(kArgumentsOpen));
}

void SetText(VString& text, const std::u16string& units) {
  text.SetFromUniChars(units.data(), 0, static_cast<int32_t>(units.size()));
}

// Case-blind as the framework's sorted name lists, but literal: a "@" at
// the end of a name is an ordinary character.
int32_t CompareNames(const std::u16string& listed, VString& name) {
  VUniStr255 text;
  SetText(text, listed);
  return text.Compare(name, kCompareLiteral);
}

// The string CompareNames would make of the name: one that holds it whole
// where it fits, so the comparison reads the same characters.
std::unique_ptr<VString> NameText(const std::u16string& listed) {
  std::unique_ptr<VString> text;
  if (listed.size() <= static_cast<size_t>(VUniStr31::kCapacity)) {
    text = std::make_unique<VUniStr31>();
  } else {
    text = std::make_unique<VUniStr255>();
  }
  SetText(*text, listed);
  return text;
}

}  // namespace

FormulaFunctionList::FormulaFunctionList(std::vector<std::u16string> items)
    : items_(std::move(items)) {
  Sort();
}

FormulaFunctionList::FormulaFunctionList(VResourceFile& container, int16_t listId) {
  VTextArray list;
  list.LoadStringList(container, listId);
  for (int32_t i = 1; i <= list.Count(); ++i) {
    VString* item = list.ElementAt(i);
    std::u16string units;
    // A null element still adds an empty item; skipping it would shift the id of each item after
    // it.
    if (item != nullptr) {
      units.resize(static_cast<size_t>(item->GetLength()));
      // The second resize trims the buffer to the number of units GetUniChars reports.
      units.resize(static_cast<size_t>(item->GetUniChars(units.data(), item->GetLength())));
    }
    items_.push_back(std::move(units));
  }
  Sort();
}

void FormulaFunctionList::Sort() {
  std::vector<int16_t> ids(items_.size());
  std::iota(ids.begin(), ids.end(), int16_t{1});
  VUniStr255 right;
  std::stable_sort(ids.begin(), ids.end(), [&](int16_t a, int16_t b) {
    // Ids count from 1 and indexes from 0, hence the b - 1. Sorting and look-up must use the same
    // literal comparison, or the halving in FindId would miss names.
    SetText(right, NameOfItem(items_[static_cast<size_t>(b - 1)]));
    return CompareNames(NameOfItem(items_[static_cast<size_t>(a - 1)]), right) < 0;
  });
  sortedIds_ = std::move(ids);
  sortedNames_.clear();
  for (int16_t id : sortedIds_) sortedNames_.push_back(NameText(NameOfItem(items_[static_cast<size_t>(id - 1)])));
}

int16_t FormulaFunctionList::FindId(VString& name) const {
  // Without this check an empty name could match an empty item.
  if (name.GetLength() == 0) return 0;
  size_t low = 0;
  size_t high = sortedNames_.size();
  while (low < high) {
    // With the sorted names AB@, alpha, BETA, Mid, ZETA, a search for "mid" tries index 2 (BETA,
    // too low), index 4 (ZETA, too high), then index 3 and returns id 3.
    const size_t middle = low + (high - low) / 2;
    const int32_t order = sortedNames_[middle]->Compare(name, kCompareLiteral);
    if (order == 0) return sortedIds_[middle];
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return 0;
}

bool FormulaFunctionList::GetItem(int16_t id, VString& item) const {
  if (id < 1 || static_cast<size_t>(id) > items_.size()) return false;
  SetText(item, items_[static_cast<size_t>(id - 1)]);
  return true;
}

bool FormulaFunctionList::GetName(int16_t id, VString& name) const {
  if (id < 1 || static_cast<size_t>(id) > items_.size()) return false;
  SetText(name, NameOfItem(items_[static_cast<size_t>(id - 1)]));
  return true;
}

int16_t FindFunctionIdInList(const FormulaFunctionList& list, VString& name) {
  return list.FindId(name);
}
