#pragma once

#include "cells/CellAttributes.h"
#include "cells/CellRectList.h"

/// How an area is printed. So far what the area keeps of it: the
/// attributes of the page header and footer, and the ranges to print.
class PageSetup {
 public:
  /// Presentation of the header and footer; all unset in a new area.
  CellAttributes& GetAttributes() { return attributes_; }
  void SetAttributes(const CellAttributes& attributes) { attributes_ = attributes; }
  /// The ranges printed, in order; empty prints the used extent.
  CellRectList& GetPrintRanges() { return printRanges_; }

 private:
  CellAttributes attributes_;
  CellRectList printRanges_;
};
