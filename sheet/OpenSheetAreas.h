#pragma once

#include "cells/OpenAreas.h"

class SheetArea;
class VHostMethod;

/// The running package's open areas as the areas themselves keep them: an
/// area made while the package runs enters, and leaves when it goes.
class OpenSheetAreas : public OpenAreas {
 public:
  /// An area enters once.
  virtual void AddArea(SheetArea* area) = 0;
  /// An area that did not enter is ignored.
  virtual void RemoveArea(SheetArea* area) = 0;
  /// The window (its area-slot token) whose routine failed.
  virtual void SetErrorWindow(uint32_t windowToken) = 0;
  /// The column and row counts new areas are laid out with; false while
  /// the package has none.
  virtual bool PreferredExtent(int32_t* columns, int32_t* rows) const = 0;
  /// The package-wide method of an area-event type (0 to 6), called for
  /// areas without one of their own; null when none is installed.
  virtual VHostMethod* AreaEventMethod(int32_t type) const {
    (void)type;
    return nullptr;
  }

  /// Those of the running package, or null when no package that keeps
  /// them runs.
  static OpenSheetAreas* GetRunning();

 protected:
  OpenSheetAreas() = default;
  OpenSheetAreas(const OpenSheetAreas&) = default;
  OpenSheetAreas& operator=(const OpenSheetAreas&) = default;
  ~OpenSheetAreas() = default;
};
