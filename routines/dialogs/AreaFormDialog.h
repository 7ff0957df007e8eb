#pragma once

#include "foundation/strings/VString.h"
#include "plugin/VHostDialog.h"
#include "sheet/SheetArea.h"

/// A dialog over a host form, run for an area in one edition: the form is
/// the edition's, and the area (null when the dialog was given none) its
/// owner. The dialogs of the window's commands keep what they were given.
class AreaFormDialog : public VHostDialog {
 public:
  /// The forms of a dialog that exists in both editions.
  AreaFormDialog(SheetArea* area, bool taloEdition, const char* taloForm, const char* lumoForm)
      : VHostDialog(area, taloEdition ? taloForm : lumoForm),
        area_(area),
        taloEdition_(taloEdition) {}

  SheetArea* GetArea() const { return area_; }
  bool IsTaloEdition() const { return taloEdition_; }

 private:
  SheetArea* area_;
  bool taloEdition_;
};

/// Whether the form object the host named is the one of that name.
inline bool IsFormObject(VString& name, const char* object) {
  return name.CompareCString(object, kWindowsCharset, 1) == 0;
}
