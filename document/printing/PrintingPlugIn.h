#pragma once

#include <cstdint>

#include "plugin/VAreaPaneKind5.h"

class DocumentWindow;

/// The area as the host prints it with one of its forms: a document window
/// made by code, loaded from the area's field, whose used columns are drawn
/// one host page after the other.
class SheetPrintingPlugIn : public VAreaPaneKind5 {
 public:
  SheetPrintingPlugIn(int32_t areaType, void* hostAreaBlock);
  /// Closes the window, then deletes it.
  ~SheetPrintingPlugIn() override;

  /// The window; the package reaches the area of a printing instance by it.
  VPane* GetWindow() const override;

 private:
  int32_t areaType_;
  int32_t lastPrintedRow_ = 0;
  DocumentWindow* window_ = nullptr;  // owned
};
