#pragma once

#include <cstdint>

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

  /// The area the host's instance reference (an instance token) shows:
  /// the content of a Talo window; null for any other instance and for a
  /// token that names nothing any more.
  virtual SheetArea* AreaFromReference(uint32_t instanceToken) = 0;

  /// The host method a language routine installed for the window command;
  /// null when none is.
  virtual VHostMethod* HostMethodForCommand(int32_t command) const = 0;
  /// Runs the clipboard options dialog for the area, headed by the prompt
  /// item of STR# 12260, in the area's edition; true when the user
  /// accepted, the four choices then set.
  virtual bool RunClipboardOptions(SheetArea& area, int16_t promptItem, bool& values,
                                   bool& formulas, bool& formats, bool& borders) = 0;

  /// Those of the running package, or null when no package that keeps
  /// them runs.
  static OpenSheetAreas* GetRunning();

 protected:
  OpenSheetAreas() = default;
  OpenSheetAreas(const OpenSheetAreas&) = default;
  OpenSheetAreas& operator=(const OpenSheetAreas&) = default;
  ~OpenSheetAreas() = default;
};
