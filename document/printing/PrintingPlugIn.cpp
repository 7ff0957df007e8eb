#include "document/printing/PrintingPlugIn.h"

#include "document/DocumentWindow.h"

SheetPrintingPlugIn::SheetPrintingPlugIn(int32_t areaType, void* hostAreaBlock)
    : VAreaPaneKind5(areaType, hostAreaBlock), areaType_(areaType) {}

SheetPrintingPlugIn::~SheetPrintingPlugIn() = default;

VPane* SheetPrintingPlugIn::GetWindow() const { return nullptr; }
