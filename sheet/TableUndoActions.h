#pragma once

#include <cstdint>
#include <memory>

#include "cells/CellAttributes.h"
#include "cells/DisplayFormatTable.h"
#include "cells/FontTable.h"
#include "cells/StyleTable.h"
#include "sheet/IdNameTable.h"
#include "sheet/UndoAction.h"

class SheetArea;

/// The area's three attribute records (defaults, headings, page set-up)
/// and its display-format, font, id-name and style tables before a change.
/// Undo and Redo are one exchange with the present ones, made through the
/// area's setters so that the document counts as modified.
class DefaultAttributesUndoAction : public UndoAction {
 public:
  /// Names the step "Default Style" in the Edit menu.
  static constexpr int32_t kKind = 6;

  explicit DefaultAttributesUndoAction(SheetArea& area);

  void Undo(SheetArea& area) override { Exchange(area); }
  void Redo(SheetArea& area) override { Exchange(area); }

 private:
  struct Snapshot {
    Snapshot() = default;
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    void Capture(SheetArea& area);
    /// In the setters' order: the records, then formats, fonts, id names
    /// and styles.
    void Apply(SheetArea& area);

    CellAttributes defaults;
    CellAttributes headers;
    CellAttributes pageSetup;
    DisplayFormatTable formats;
    FontTable fonts;
    IdNameTable idNames;
    StyleTable styles;
  };

  void Exchange(SheetArea& area);

  std::unique_ptr<Snapshot> stored_;
};

/// The area's font table before a change; one exchange either way.
class FontTableUndoAction : public UndoAction {
 public:
  /// Names no step of its own.
  static constexpr int32_t kKind = 0;

  explicit FontTableUndoAction(SheetArea& area);

  void Undo(SheetArea& area) override { Exchange(area); }
  void Redo(SheetArea& area) override { Exchange(area); }

 private:
  void Exchange(SheetArea& area);

  FontTable stored_;
};
