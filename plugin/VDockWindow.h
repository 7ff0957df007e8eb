#pragma once

#include <cstdint>

#include "foundation/strings/VUniStr.h"
#include "plugin/VDockHost.h"
#include "plugin/VHostBinding.h"

class VHostDialog;
class VString;

/// The window with docked bars that lives in a plug-in area of a host form,
/// or, made by code without an area, on its own. So far what the package's
/// area events need of it: its place in the package's lists, its token in
/// the area's instance slot, and the closing handshake of event 17.
class VDockWindow : public VDockHost {
 public:
  /// A window of a host area: it enters the package's area windows and
  /// stands in the area's slot.
  VDockWindow(int32_t windowId, void* hostAreaBlock);
  /// A window without an area: the package counts it as detached.
  explicit VDockWindow(int32_t windowId);
  // --- host-form dialogs ---
  /// A window of a plug-in area in a dialog's form: it enters the dialog's
  /// pane list (none without a dialog), the package's area windows and the
  /// area's slot; its title is the name.
  VDockWindow(VHostDialog* dialog, VString& name, void* hostAreaBlock);
  /// The dialog that made the window while that dialog lives; null for
  /// other windows and once the dialog is gone.
  VHostDialog* GetOwnerDialog() const;
  /// Made by the dialog constructor.
  bool IsDialogWindow() const { return dialogWindow_; }
  /// The dialog constructor got no dialog.
  bool HasNoOwnerDialog() const { return noOwnerDialog_; }
  void GetTitle(VString& title);
  /// The pane's title, which GetTitle answers too (cut to 40 characters).
  void SetTitle(VString& title) override;

  /// Leaves the package's list it entered, and the dialog's.
  ~VDockWindow() override;

  /// Host event 17, before the window closes.
  virtual void OnAreaClosing();
  /// Host event 17: may the window close? notForced is false when the host
  /// closes it anyway.
  virtual bool CanClose(bool notForced);
  /// Every area event of the window's area; the answers go into the event
  /// record.
  virtual void HandleAreaEvent(void* hostAreaBlock);

  int32_t GetWindowId() const { return windowId_; }
  /// Makes the window's host binding, owned by the caller; the base makes
  /// a plain VHostBinding.
  virtual VHostBinding* NewHostBinding() { return new VHostBinding; }
  /// Set when the window closed on event 17: the package then deletes it.
  bool IsDeleteAfterClose() const { return deleteAfterClose_; }
  /// What the area's slot holds for this window.
  uint32_t GetInstanceToken() const { return instanceToken_; }

  /// A plug-in window: 'PLUG', whose commands a process window's loop
  /// looks up.
  static constexpr uint32_t kPlugInKind = 0x504C5547;  // 'PLUG'
  uint32_t GetKind() const override { return kPlugInKind; }

 private:
  void HandleClosing(uint8_t* event);

  int32_t windowId_;
  bool inAreaList_;  // else in the detached list
  bool deleteAfterClose_ = false;
  uint32_t instanceToken_ = 0;
  // --- host-form dialogs ---
  uint32_t dialogToken_ = 0;  // the owner dialog's object token
  bool dialogWindow_ = false;
  bool noOwnerDialog_ = false;
  VUniStr40 title_;
};
