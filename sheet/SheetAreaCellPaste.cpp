// Pasting a cell block (SheetAreaCellBlockPrivate.h has its layout).
//
// A block on the clipboard may come from another process, so nothing in it
// is trusted: every count is weighed against the bytes left, every offset
// against the stream's size, and every placement is summed in 64 bits. A
// damaged part ends the reading; the whole records before it stay pasted.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "cells/BorderSpec.h"
#include "cells/BorderStore.h"
#include "cells/CellAttributes.h"
#include "cells/CellContent.h"
#include "cells/CellRect.h"
#include "cells/ConstantContent.h"
#include "cells/DocumentTable.h"
#include "cells/EmptyContent.h"
#include "cells/FieldContent.h"
#include "cells/PictureObject.h"
#include "cells/StyleTable.h"
#include "cells/VariableContent.h"
#include "formula/FormulaContent.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/streams/VCountedRead.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VUniStr.h"
#include "grid/VCellRange.h"
#include "host/VHostBridge.h"
#include "sheet/CellContentUndoAction.h"
#include "sheet/SheetArea.h"
#include "sheet/SheetAreaCellBlockPrivate.h"
#include "sheet/UndoManager.h"

namespace {

using namespace cell_block;

constexpr uint16_t kNoStyle = StyleTable::kNoStyle;
// The paste's group takes the kind of its first action.
constexpr int32_t kPasteGroupKind = 0;
// STR# 12260: a block that fits no placement; the question before a paste
// too large to undo.
constexpr int16_t kDoesNotFitAlert = 46;
constexpr int16_t kLargePasteQuestion = 49;
constexpr int64_t kLargePaste = 300;

// A sum past the top is the open end.
int32_t Placed(int32_t value, int32_t origin) { return Clamped(int64_t{value} + origin); }

CellRect PlacedRect(const CellRect& rect, int32_t column, int32_t row) {
  return CellRect(Placed(rect.firstColumn, column), Placed(rect.firstRow, row),
                  Placed(rect.lastColumn, column), Placed(rect.lastRow, row));
}

int64_t Width(const VCellRange& range) {
  return int64_t{range.lastColumn} - range.firstColumn + 1;
}
int64_t Height(const VCellRange& range) { return int64_t{range.lastRow} - range.firstRow + 1; }

/// Every selected cell is a cell of the ranges and the other way round.
bool SameCells(PointerList& selection, const std::vector<VCellRange>& ranges) {
  RangeList left;
  for (int32_t i = 1; i <= selection.Count(); ++i) {
    static_cast<VCellRange*>(selection.GetAt(i))->AddToList(left.list);
  }
  for (const VCellRange& range : ranges) range.SubtractFromList(left.list);
  if (left.list.Count() > 0) return false;
  RangeList right;
  for (const VCellRange& range : ranges) range.AddToList(right.list);
  for (int32_t i = 1; i <= selection.Count(); ++i) {
    static_cast<VCellRange*>(selection.GetAt(i))->SubtractFromList(right.list);
  }
  return right.list.Count() == 0;
}

/// One paste of one block, from the tag on.
class CellBlockPaste {
 public:
  struct Choices {
    bool values;
    bool formulas;
    bool formats;
    bool borders;
    // A sort's snapshot going back: nothing is asked and locked cells are
    // cleared too, or the state before the sort would be lost.
    bool snapshot;
  };

  CellBlockPaste(SheetArea& area, VStream& stream, Choices choices)
      : area_(area), stream_(stream), choices_(choices) {}
  CellBlockPaste(const CellBlockPaste&) = delete;
  CellBlockPaste& operator=(const CellBlockPaste&) = delete;

  int32_t Run() {
    const uint32_t tag = stream_.GetULong();
    if (stream_.GetStatus() != kStreamOK || tag != kBlockTag) {
      stream_.CloseReading();
      return SheetArea::kNotACellBlock;
    }
    const int32_t version = stream_.GetLong();
    bool readable = stream_.GetStatus() == kStreamOK && version <= kVersion;
    if (readable) {
      const Head head = ReadHead();
      // Its width would divide the tiling test: refused before anything
      // changes.
      if (head == Head::kEmptyRange) {
        stream_.CloseReading();
        return SheetArea::kNotACellBlock;
      }
      readable = head == Head::kRead;
    }
    try {
      area_.GetPictures().SelectOnly(nullptr);
      if (readable) Paste();
    } catch (...) {
      Finish();
      throw;
    }
    return Finish();
  }

 private:
  enum class Head { kRead, kDamaged, kEmptyRange };

  bool Damaged() {
    if (stream_.GetStatus() == kStreamOK) stream_.SetStatus(kStreamEndOfData);
    return false;
  }

  Head ReadHead() {
    VCountedRead ranges(stream_, stream_.GetLong(), kRangeSize);
    if (ranges.IsCut()) {
      ranges.Finish();
      return Head::kDamaged;
    }
    for (int32_t i = 0; ranges.More(i); ++i) {
      const CellRect range(stream_);
      if (stream_.GetStatus() != kStreamOK) return Head::kDamaged;
      if (range.lastColumn < range.firstColumn || range.lastRow < range.firstRow) {
        return Head::kEmptyRange;
      }
      block_.push_back(range);
    }
    return stream_.GetStatus() == kStreamOK ? Head::kRead : Head::kDamaged;
  }

  int32_t Finish() {
    replay_.reset();
    const int32_t status = stream_.CloseReading();
    area_.SetModified();
    return status;
  }

  void Paste() {
    RangeList selection;
    area_.CopySelection(selection.list);
    const Origin origin = TopLeft(selection.list, area_.ColumnCount(), area_.RowCount());
    const int32_t originColumn = origin.column;
    const int32_t originRow = origin.row;
    std::vector<VCellRange> placed;
    for (const CellRect& range : block_) {
      const CellRect at = PlacedRect(range, originColumn, originRow);
      placed.emplace_back(at.firstColumn, at.firstRow, at.lastColumn, at.lastRow);
    }

    int64_t across = 1;
    int64_t down = 1;
    int64_t stepColumns = 0;
    int64_t stepRows = 0;
    if (!ChoosePlacement(selection.list, placed, across, down, stepColumns, stepRows)) {
      area_.AlertPackageText(kDoesNotFitAlert);
      return;
    }

    const int64_t cells = SelectPlaced(placed);
    if (cells >= kLargePaste) {
      if (!choices_.snapshot && !area_.IsRoutineRunning() &&
          !VHostBridge::ConfirmResourceString(GetPlugInResourceFile(), SheetArea::kPackageTexts,
                                              kLargePasteQuestion)) {
        return;
      }
      replay_.emplace(area_.GetUndoManager());
    }
    if (choices_.snapshot) {
      area_.ClearSelectedParts(choices_.values, choices_.formulas, choices_.formats,
                               choices_.borders);
    } else if (!area_.ClearSelection(choices_.values, choices_.formulas, choices_.formats,
                                     choices_.borders)) {
      return;
    }

    const int32_t sections = stream_.GetPosition();
    for (int64_t i = 0; i < across; ++i) {
      for (int64_t j = 0; j < down; ++j) {
        stream_.SetPosition(sections);
        if (!ReadSections(Clamped(originColumn + i * stepColumns),
                          Clamped(originRow + j * stepRows))) {
          return;
        }
      }
    }
  }

  /// Once at the origin, or tiled over the one selected range; false when
  /// the selection fits neither and is not exactly the block's cells.
  bool ChoosePlacement(PointerList& selection, std::vector<VCellRange>& placed, int64_t& across,
                       int64_t& down, int64_t& stepColumns, int64_t& stepRows) {
    const int32_t count = selection.Count();
    if (count == 0) return true;
    const VCellRange first = *static_cast<VCellRange*>(selection.GetAt(1));
    if (count == 1 && first.firstColumn == first.lastColumn && first.firstRow == first.lastRow) {
      return true;
    }
    if (count == 1 && placed.size() == 1) {
      const VCellRange target = Clipped(first);
      const VCellRange block = Clipped(placed[0]);
      const int64_t width = Width(block);
      const int64_t height = Height(block);
      // A block lying beyond the counts has no width to tile with.
      if (width > 0 && height > 0 && Width(target) > 0 && Height(target) > 0 &&
          Width(target) % width == 0 && Height(target) % height == 0) {
        across = Width(target) / width;
        down = Height(target) / height;
        stepColumns = width;
        stepRows = height;
        placed.assign(1, first);
        return true;
      }
    }
    return SameCells(selection, placed);
  }

  VCellRange Clipped(const VCellRange& range) {
    return VCellRange(std::max(range.firstColumn, 1), std::max(range.firstRow, 1),
                      std::min(range.lastColumn, area_.ColumnCount()),
                      std::min(range.lastRow, area_.RowCount()));
  }

  /// Selects the ranges within the grid; answers their cells, held at the
  /// 64-bit top.
  int64_t SelectPlaced(const std::vector<VCellRange>& placed) {
    RangeList ranges;
    int64_t cells = 0;
    for (const VCellRange& range : placed) {
      const VCellRange inside = Clipped(range);
      if (inside.IsEmpty()) continue;
      ranges.list.Append(new VCellRange(inside));
      const int64_t more = Width(inside) * Height(inside);
      cells = more > std::numeric_limits<int64_t>::max() - cells
                  ? std::numeric_limits<int64_t>::max()
                  : cells + more;
    }
    area_.SelectRanges(ranges.list, VGridArea::kSelectReplace, VGridArea::kAutomatic,
                       VGridArea::kAutomatic, false);
    return cells;
  }

  // Every pass over the sections moves on by at least a tag, and the only
  // seeks are 'SPOS', which comes back, and the 'SYSH' end, which only goes
  // forward: the loop ends.
  bool ReadSections(int32_t column, int32_t row) {
    for (;;) {
      // The block's end is the end of its sections.
      if (stream_.GetPosition() >= stream_.GetLength()) return true;
      const uint32_t tag = stream_.GetULong();
      if (stream_.GetStatus() != kStreamOK) return false;
      bool read = true;
      switch (tag) {
        case 0:
          return true;
        case kStylePositionTag:
          read = ReadStyleList();
          break;
        case kRangeStylesTag:
          read = ReadRangeStyles(column, row);
          break;
        case kCellsTag:
          read = ReadCells(column, row);
          break;
        case kRowEdgesTag:
          read = ReadEdges(true, column, row);
          break;
        case kColumnEdgesTag:
          read = ReadEdges(false, column, row);
          break;
        case kStyleListTag:
          read = SkipStyleList();
          break;
        default:
          break;
      }
      if (!read) return false;
    }
  }

  /// A count the bytes left cannot hold is refused before anything is read
  /// or made for it.
  std::optional<VCountedRead> Counted(int32_t smallestEntry) {
    std::optional<VCountedRead> entries;
    entries.emplace(stream_, stream_.GetLong(), smallestEntry);
    if (stream_.GetStatus() != kStreamOK) return std::nullopt;
    if (entries->IsCut()) {
      entries->Finish();
      return std::nullopt;
    }
    return entries;
  }

  bool ReadStyleList() {
    const int32_t at = stream_.GetLong();
    if (stream_.GetStatus() != kStreamOK) return false;
    if (at < 0 || at > stream_.GetLength()) return Damaged();
    const int32_t back = stream_.GetPosition();
    stream_.SetPosition(at);
    stream_.GetLong();  // the end, which 'SYSH' takes
    std::optional<VCountedRead> entries = Counted(kStyleEntrySize);
    if (!entries) return Damaged();
    const int32_t count = entries->Count();
    styleMap_.assign(static_cast<size_t>(count) + 1, kNoStyle);
    for (int32_t i = 0; entries->More(i); ++i) {
      stream_.GetShort();  // the id in the area it came from
      char16_t name[StyleEntry::kNameUnits] = {};
      document_table::ReadName(stream_, name, StyleEntry::kNameUnits);
      CellAttributes attributes;
      attributes.Read(stream_, false);
      if (stream_.GetStatus() != kStreamOK) return false;
      styleMap_[count - i] = TargetStyle(name, attributes);
    }
    stream_.SetPosition(back);
    return true;
  }

  /// The area's style of that name keeps its own definition; a new name
  /// brings the block's. A style without a name stands for none.
  uint16_t TargetStyle(const char16_t* buffer, const CellAttributes& attributes) {
    VUniStr40 name;
    document_table::GetName(buffer, StyleEntry::kNameRoom, name);
    if (name.GetLength() == 0) return kNoStyle;
    const uint16_t present = area_.FindStyleByName(name);
    if (present != kNoStyle) return present;
    const uint16_t added = area_.AddStyle(name);
    if (added != kNoStyle) area_.SetStyleAttributes(added, attributes);
    return added;
  }

  void MapStyle(CellAttributes& attributes) {
    const uint16_t index = attributes.style;
    uint16_t id = index >= 1 && index < styleMap_.size() ? styleMap_[index] : kNoStyle;
    if (id != kNoStyle && !area_.GetStyleTable().FindById(id)) id = kNoStyle;
    attributes.style = id;
  }

  // Applying attributes to a few cells makes the cells that hold them, so a
  // rectangle reaches no further than the counts; an open end stays open,
  // for the rows and columns added later.
  std::optional<CellRect> InGrid(CellRect rect) {
    rect.firstColumn = std::max(rect.firstColumn, 1);
    rect.firstRow = std::max(rect.firstRow, 1);
    if (rect.lastColumn != kCellRectOpenEnd) {
      rect.lastColumn = std::min(rect.lastColumn, area_.ColumnCount());
    }
    if (rect.lastRow != kCellRectOpenEnd) rect.lastRow = std::min(rect.lastRow, area_.RowCount());
    if (rect.firstColumn > area_.ColumnCount() || rect.firstRow > area_.RowCount() ||
        rect.IsEmpty()) {
      return std::nullopt;
    }
    return rect;
  }

  bool ReadRangeStyles(int32_t column, int32_t row) {
    std::optional<VCountedRead> records = Counted(kRangeStyleSize);
    if (!records) return Damaged();
    for (int32_t i = 0; records->More(i); ++i) {
      const CellRect rect(stream_);
      CellAttributes attributes;
      attributes.Read(stream_, false);
      if (stream_.GetStatus() != kStreamOK) return false;
      if (!choices_.formats) continue;
      const std::optional<CellRect> placed = InGrid(PlacedRect(rect, column, row));
      if (!placed) continue;
      MapStyle(attributes);
      area_.ApplyAttributesToRect(*placed, attributes);
    }
    if (stream_.GetStatus() != kStreamOK) return false;
    if (choices_.formats && area_.DoubleClickFitsRow()) area_.FitSelectedRowHeights();
    return true;
  }

  /// The content of a record as the choices keep it; null for one dropped
  /// and for a tag no reader knows, whose body is left unread.
  std::unique_ptr<CellContent> ReadContent(int32_t column, int32_t row) {
    const uint32_t tag = stream_.GetULong();
    if (stream_.GetStatus() != kStreamOK) return nullptr;
    std::unique_ptr<CellContent> content;
    switch (tag) {
      case CellContent::kEmptyTag:
        // The cell was cleared before the reading.
        EmptyContent{stream_};
        return nullptr;
      case CellContent::kConstantTag:
        content.reset(new ConstantContent(stream_));
        break;
      case CellContent::kVariableTag:
        content.reset(new VariableContent(column, row, stream_));
        break;
      case CellContent::kFieldTag:
        content.reset(new FieldContent(column, row, stream_));
        break;
      case FormulaContent::kFormulaTag:
        return ReadFormula(column, row);
      default:
        return nullptr;
    }
    if (!choices_.values) return nullptr;
    return content;
  }

  // Pasted as a formula it computes anew; with values only it leaves the
  // result it had, none when it was in error.
  std::unique_ptr<CellContent> ReadFormula(int32_t column, int32_t row) {
    std::unique_ptr<FormulaContent> formula(new FormulaContent(column, row, stream_));
    std::unique_ptr<VValue> result(formula->TakeResult());
    if (choices_.formulas) return formula;
    if (!choices_.values) return nullptr;
    return std::unique_ptr<CellContent>(new ConstantContent(result.release()));
  }

  bool ReadCells(int32_t column, int32_t row) {
    std::optional<VCountedRead> records = Counted(kCellRecordSize);
    if (!records) return Damaged();
    UndoManager& undo = area_.GetUndoManager();
    CellAttributes last;
    for (int32_t i = 0; records->More(i); ++i) {
      const int32_t targetColumn = Placed(stream_.GetLong(), column);
      const int32_t targetRow = Placed(stream_.GetLong(), row);
      if (stream_.GetStatus() != kStreamOK) return false;
      std::unique_ptr<CellContent> content = ReadContent(targetColumn, targetRow);
      const uint8_t flag = stream_.GetByte();
      std::optional<CellAttributes> attributes;
      if (flag == kRecordFollows) {
        last = CellAttributes();
        last.Read(stream_, true);
        attributes = last;
      } else if (flag != kNoAttributes) {
        attributes = last;
      }
      // A record cut short changes nothing.
      if (stream_.GetStatus() != kStreamOK) return false;
      if (targetColumn < 1 || targetColumn > area_.ColumnCount() || targetRow < 1 ||
          targetRow > area_.RowCount()) {
        continue;
      }
      if (undo.IsRecording()) {
        undo.AddAction(area_, new CellContentUndoAction(area_, targetColumn, targetRow, false));
      }
      if (content) area_.SetCellContent(targetColumn, targetRow, content.release(), true);
      if (choices_.formats && attributes) {
        MapStyle(*attributes);
        area_.ApplyAttributesToRect(CellRect(targetColumn, targetRow, targetColumn, targetRow),
                                    *attributes);
      }
    }
    return stream_.GetStatus() == kStreamOK;
  }

  bool ReadEdges(bool horizontal, int32_t column, int32_t row) {
    std::optional<VCountedRead> records = Counted(kEdgeSize);
    if (!records) return Damaged();
    for (int32_t i = 0; records->More(i); ++i) {
      const CellRect rect(stream_);
      BorderSpec line;
      line.Read(stream_);
      if (stream_.GetStatus() != kStreamOK) return false;
      if (!choices_.borders) continue;
      const CellRect placed = PlacedRect(rect, column, row);
      if (horizontal) {
        area_.GetBorders().SetHorizontalRange(placed, line);
      } else {
        area_.GetBorders().SetVerticalRange(placed, line);
      }
      area_.SetDocumentModified(true);
    }
    return stream_.GetStatus() == kStreamOK;
  }

  // An end at or before the position would read the same sections again.
  bool SkipStyleList() {
    const int32_t end = stream_.GetLong();
    if (stream_.GetStatus() != kStreamOK) return false;
    if (end <= stream_.GetPosition() || end > stream_.GetLength()) return Damaged();
    stream_.SetPosition(end);
    return true;
  }

  SheetArea& area_;
  VStream& stream_;
  const Choices choices_;
  std::vector<CellRect> block_;
  // Block index (1..M) to the area's style id; rebuilt by every 'SPOS'.
  std::vector<uint16_t> styleMap_;
  std::optional<UndoManager::ReplayScope> replay_;
};

int32_t PasteBlock(SheetArea& area, VStream& stream, CellBlockPaste::Choices choices) {
  UndoManager::GroupScope group(area.GetUndoManager(), area, kPasteGroupKind);
  const int32_t opened = stream.OpenForReading();
  if (opened != kStreamOK) return opened;
  return CellBlockPaste(area, stream, choices).Run();
}

}  // namespace

int32_t SheetArea::PasteCellBlock(VStream& stream, bool values, bool formulas, bool formats,
                                  bool borders) {
  return PasteBlock(*this, stream, {values, formulas, formats, borders, false});
}

int32_t SheetArea::PasteSortSnapshot(VStream& stream) {
  return PasteBlock(*this, stream, {true, true, true, false, true});
}
