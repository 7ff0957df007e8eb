/*
 * Turns a value entered into a cell into cell content, stores it and reports the change. EnterCell
 * leads: it checks the range, records the undo step, then hands the value to a linked column's
 * source, to the old content, or through ParseCellEntry to SetCellContent. One change stamp per
 * entry is shared by a new formula and the notifications. GetCellEntryValue goes the other way and
 * gives back what a cell holds as it would be entered.
 */
#include <memory>

#include "cells/CellContent.h"
#include "cells/ConstantContent.h"
#include "cells/EmptyContent.h"
#include "cells/HostLanguageNames.h"
#include "cells/NextChangeStamp.h"
#include "cells/SharedAttributes.h"
#include "formula/CoerceToCellValue.h"
#include "formula/FormulaContent.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VString.h"
#include "foundation/text/VTextEncoding.h"
#include "foundation/values/VValue.h"
#include "host/VHostBridge.h"
#include "sheet/CellContentUndoAction.h"
#include "sheet/ColumnSource.h"
#include "sheet/SheetArea.h"

namespace {

/// A text typed with "=" first, or exactly the host's own formula prefix.
bool IsFormulaEntry(VString& text) {
  // Characters are counted from 1, so this looks at the first one.
  if (text.GetLength() > 0 && text.GetCharAt(1) == u'=') return true;
  VString* prefix = HostLanguageNames::FormulaPrefix();
  if (!prefix || prefix->GetLength() == 0) return false;
  // The whole text has to match: with the prefix ::, the text :: goes to the compiler while ::A1
  // stays a text.
  return text.Compare(*prefix, kCompareLiteral | 1) == 0;
}

/// The quotes that keep a typed text a text: the first rule that applies.
void RemoveQuotes(VString& text) {
  // At most one rule applies, so "'abc'" keeps its single quotes and ''abc loses just the first of
  // its two.
  if (text.StripEnclosing(u'"')) return;
  if (text.StripEnclosing(u'\'')) return;
  if (text.StripLeading(u'"')) return;
  text.StripLeading(u'\'');
}

/// One reference on a holder for the life of the scope: the old content
/// that holds it may go before the new one has taken it.
class HolderScope {
 public:
  explicit HolderScope(SharedAttributes* holder) : holder_(holder) {
    if (holder_) SharedAttributes::Retain(holder_);
  }
  ~HolderScope() {
    if (holder_) SharedAttributes::Release(holder_);
  }
  HolderScope(const HolderScope&) = delete;
  HolderScope& operator=(const HolderScope&) = delete;

 private:
  SharedAttributes* holder_;
};

}  // namespace

// Takes ownership of value on every path. False means that a formula did not compile. True with a
// null content means the cell is to be emptied, which a null value or an empty text asks for.
// Otherwise the caller owns content.
bool SheetArea::ParseCellEntry(int32_t column, int32_t row, VValue* value,
                               CellContent*& content) {
  content = nullptr;
  if (!value) return true;
  std::unique_ptr<VValue> entered(value);
  if (entered->GetKind() == kTextKind) {
    auto& text = static_cast<VString&>(*entered);
    if (IsFormulaEntry(text)) {
      std::unique_ptr<FormulaContent> formula(new FormulaContent());
      if (!formula->CompileText(*this, text, column, row)) return false;
      content = formula.release();
      return true;
    }
    if (text.GetLength() == 0) return true;
    VValue* typed = text.ToValue(false);
    if (typed == &text) {
      // ToValue gave back the text itself, so it converts to nothing else. The quotes go only
      // after that attempt: '123 becomes the text 123, while a plain 12 has become a number.
      RemoveQuotes(text);
    } else {
      entered.reset(CoerceToCellValue(typed, false));
    }
  }
  content = new ConstantContent(entered.release());
  return true;
}

void SheetArea::SetCellContent(int32_t column, int32_t row, CellContent* content,
                               bool keepAttributes) {
  // An edit open in the cell is ended first, discarding its text, once the
  // area has an in-place editor.
  VGridItem* item = GetCell(column, row);
  if (CellContent* old = item ? item->AsContent() : nullptr) {
    // The new content takes over the old attributes only when it brings none of its own.
    if (keepAttributes && content && !content->GetAttributes()) {
      content->SetAttributes(old->GetAttributes());
    }
    // Both marks are set before SetCell, so they already hold when it exchanges the contents.
    old->SetReplaced(true);
  }
  if (content) content->SetReplaced(false);
  SetCell(column, row, content, keepAttributes);
  // Past the stores nothing is kept: documents may name such cells.
  if (content && GetCell(column, row) != content) delete content;
  CompactCell(column, row);
  SetDocumentModified(true);
}

// The caller owns the result, which is null for an unlinked cell without content. A formula gives
// its text, such as =A1*2, and not its result.
VValue* SheetArea::GetCellEntryValue(int32_t column, int32_t row) {
  if (IsLinkedCell(column, row)) return GetCellValue(column, row);
  VGridItem* item = GetCell(column, row);
  CellContent* content = item ? item->AsContent() : nullptr;
  if (!content) return nullptr;
  if (!content->IsFormula()) return content->NewValue(*this, column, row);
  auto* text = new VUniHandleString();
  content->GetText(*text, *this, column, row);
  return text;
}

bool SheetArea::EnterCell(int32_t column, int32_t row, VValue* value) {
  std::unique_ptr<VValue> entered(value);
  // A cell outside the grid is refused before anything is recorded or remembered; the value is
  // still freed.
  if (column < 1 || column > ColumnCount() || row < 1 || row > RowCount()) return false;
  // Recorded first, so that it stays when the entry fails.
  if (undo_.IsRecording()) {
    undo_.AddAction(*this, new CellContentUndoAction(*this, column, row, false));
  }
  lastEnteredColumn_ = column;
  lastEnteredRow_ = row;
  if (IsTaloArea()) SetEventFlag(kCellEnteredFlag, true);
  const int64_t stamp = NextChangeStamp();

  if (IsLinkedCell(column, row)) {
    // Records count from 1 at the link's first row: with first row 3, an entry in row 4 goes to
    // record 4 - 3 + 1 = 2.
    GetColumnSource(column)->SetValue(entered.release(), row - tableLink_->GetFirstRow() + 1,
                                      *tableLink_);
    VHostBridge::Notify65();
  } else {
    VGridItem* item = GetCell(column, row);
    CellContent* old = item ? item->AsContent() : nullptr;
    SharedAttributes* holder = old ? old->GetAttributes() : nullptr;
    const HolderScope keep(holder);
    if (old && old->AcceptsEntry()) {
      // A content that accepts entries takes the value itself, and no new content is made. If it
      // refuses, the entry ends here without a notification.
      if (!old->EnterValue(entered.release())) return false;
    } else {
      CellContent* content = nullptr;
      if (!ParseCellEntry(column, row, entered.release(), content)) return false;
      if (content && content->IsFormula()) {
        static_cast<FormulaContent*>(content)->SetChangeStamp(stamp);
      }
      // Emptying a formatted cell leaves an EmptyContent that carries its attributes. Without a
      // holder, content stays null and the cell is removed.
      if (!content && holder) content = new EmptyContent(holder);
      SetCellContent(column, row, content, true);
    }
  }
  if (DoubleClickFitsRow()) {
    // The row grows to fit the entry; it never shrinks on entry.
    const int16_t fitting = FitRowHeight(row, column, column);
    if (fitting > RowHeight(row, false)) SetRowHeight(fitting, row, kRedrawLater);
  }
  // Reached only by entries that succeeded, since the failing paths return earlier.
  dependencies_.NotifyAll(stamp);
  NotifyCellChanged(column, row, stamp);
  return true;
}

void SheetArea::SetEventFlag(int32_t index, bool value) {
  // An index out of range is ignored here and reads as false in GetEventFlag.
  if (index < 0 || index >= kEventFlagCount) return;
  eventFlags_[index] = value ? 1 : 0;
}

bool SheetArea::GetEventFlag(int32_t index) const {
  if (index < 0 || index >= kEventFlagCount) return false;
  return eventFlags_[index] != 0;
}

void SheetArea::ClearEventFlags() {
  for (uint8_t& flag : eventFlags_) flag = 0;
}
