#pragma once

#include <cstdint>

#include "plugin/VAreaPaneKind1.h"

/// The area as placed in a host form being designed: the framework's design
/// view, whose binding is the area's field link of the plug-in kind, without
/// a view, so that it finds the field but loads and saves nothing.
class SheetDesignPlugIn : public VAreaPaneKind1 {
 public:
  SheetDesignPlugIn(int32_t kind, void* hostAreaBlock);
  ~SheetDesignPlugIn() override;

  /// A new AreaFieldLink of the plug-in kind, owned by the caller.
  VHostBinding* NewHostBinding() override;

  int32_t GetPlugInKind() const { return kind_; }

 private:
  int32_t kind_;
};
