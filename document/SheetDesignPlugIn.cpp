/*
 * Sets up the design-time area, passing its plug-in kind to the framework base and to each new
 * field link.
 */
#include "document/SheetDesignPlugIn.h"

#include "document/AreaFieldLink.h"

SheetDesignPlugIn::SheetDesignPlugIn(int32_t kind, void* hostAreaBlock)
    : VAreaPaneKind1(kind, hostAreaBlock), kind_(kind) {}

SheetDesignPlugIn::~SheetDesignPlugIn() = default;

VHostBinding* SheetDesignPlugIn::NewHostBinding() { return new AreaFieldLink(kind_); }
