#pragma once

#include <cstdint>

#include "plugin/VAreaPaneKind5.h"

class DocumentWindow;
class SheetArea;

/// The area as the host prints it with one of its forms: a document window
/// made by code, loaded from the area's field, whose used columns are drawn
/// one host page after the other.
class SheetPrintingPlugIn : public VAreaPaneKind5 {
 public:
  SheetPrintingPlugIn(int32_t areaType, void* hostAreaBlock);
  /// Closes the window, then deletes it.
  ~SheetPrintingPlugIn() override;
  SheetPrintingPlugIn(const SheetPrintingPlugIn&) = delete;
  SheetPrintingPlugIn& operator=(const SheetPrintingPlugIn&) = delete;

  /// The area's field link for the window.
  VHostBinding* NewHostBinding() override;
  bool HasPages() override { return true; }
  /// From the top of the row after the last printed one (row 1 on restart)
  /// to the bottom of the last used row, plus 6.
  int32_t NextPageExtent(bool restart) override;
  /// The rows after the last printed one that fit pageHeight less 6 (less
  /// the column headings on the first page with headings), at least one
  /// while rows remain, drawn with the used columns.
  void DrawPage(VGraphicsPort& port, int32_t pageHeight) override;

  /// The window; the package reaches the area of a printing instance by it.
  VPane* GetWindow() const override;
  /// The last row drawn so far; 0 before the first page.
  int32_t GetLastPrintedRow() const { return lastPrintedRow_; }

 private:
  SheetArea* Area() const;
  int32_t LastUsedRow() const;

  int32_t lastPrintedRow_ = 0;
  DocumentWindow* window_ = nullptr;  // owned
};
