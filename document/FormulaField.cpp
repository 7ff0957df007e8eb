#include "document/FormulaField.h"

#include <cstdint>
#include <string>

#include "document/DocumentWindow.h"
#include "foundation/strings/VUniStr.h"
#include "grid/ColumnLetters.h"

FormulaField::FormulaField(VContainerPane* parent) : VTextEditPane(parent, true, true, false) {}

FormulaField::~FormulaField() {
  if (window_ != nullptr) window_->SetFormulaField(nullptr);
}

void FormulaField::ShowText(VString& text) {
  SetText(text, true);
  Invalidate(kRedrawNow);
}

void FormulaField::SetLocked(bool locked) {
  const uint8_t flag = locked ? 1 : 0;
  if (flag == locked_) return;
  locked_ = flag;
  SetCursorId(locked ? kLockedCursor : kTextCursor);
}

void FormulaField::Clear() {
  Clear(true);
  SetSelection(0, 0);
}

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsCapital(char16_t c) { return c >= u'A' && c <= u'Z'; }

// The anchoring that follows: relative, both absolute, column absolute,
// row absolute, relative again.
void NextAnchoring(bool& columnAbsolute, bool& rowAbsolute) {
  if (!columnAbsolute && !rowAbsolute) {
    columnAbsolute = rowAbsolute = true;
  } else if (columnAbsolute && rowAbsolute) {
    rowAbsolute = false;
  } else if (columnAbsolute) {
    columnAbsolute = false;
    rowAbsolute = true;
  } else {
    rowAbsolute = false;
  }
}

}  // namespace

// Caret positions are 0-based; GetCharAt reads 1-based, so the character
// before position p is GetCharAt(p).
void FormulaField::CycleReference() {
  int32_t start = 0;
  int32_t end = 0;
  GetSelection(&start, &end);
  bool found = false;
  if (start == end && start > 0) {
    int32_t p = end;
    while (p > 0 && IsDigit(GetCharAt(p))) --p;
    if (p > 0 && GetCharAt(p) == u'$') --p;
    while (p > 0 && IsCapital(GetCharAt(p))) --p;
    // A "$" before the letters belongs to the reference.
    start = p > 0 && GetCharAt(p) == u'$' ? p - 1 : p;
    found = true;
  } else if (start != end) {
    int32_t first = start;
    while (first < end && GetCharAt(first + 1) != u'$' && !IsCapital(GetCharAt(first + 1))) ++first;
    if (first < end) {
      start = first;
      while (end > start && !IsDigit(GetCharAt(end))) --end;
      found = true;
    }
  }
  if (found) {
    SetSelection(start, end);
    int32_t p = start + 1;
    bool columnAbsolute = false;
    bool rowAbsolute = false;
    if (p <= end && GetCharAt(p) == u'$') {
      columnAbsolute = true;
      ++p;
    }
    int64_t column = 0;
    for (; p <= end && IsCapital(GetCharAt(p)); ++p) {
      // Beyond any grid: no reference, however it goes on.
      if (column >= 0) column = column * 26 + (GetCharAt(p) - u'A' + 1);
      if (column > INT32_MAX) column = -1;
    }
    if (p <= end && GetCharAt(p) == u'$') {
      rowAbsolute = true;
      ++p;
    }
    int64_t row = 0;
    for (; p <= end && IsDigit(GetCharAt(p)); ++p) {
      if (row >= 0) row = row * 10 + (GetCharAt(p) - u'0');
      if (row > INT32_MAX) row = -1;
    }
    if (column > 0 && row > 0) {
      NextAnchoring(columnAbsolute, rowAbsolute);
      VUniStr255 reference;
      if (columnAbsolute) reference.AppendUniChar(u'$');
      VUniStr31 letters;
      ColumnLetters(letters, static_cast<int32_t>(column));
      reference.Append(letters);
      if (rowAbsolute) reference.AppendUniChar(u'$');
      const std::string digits = std::to_string(row);
      reference.AppendCString8(digits.c_str(), 0);
      SetText(reference, false);
      // One past the end: the next cycle trims it again.
      SetSelection(start, start + reference.GetLength() + 1);
      SetModified(true);
    }
  }
  Invalidate(kRedrawNow);
}
