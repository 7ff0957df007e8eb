#pragma once

#include <cstdint>

#include "cells/HostWatcher.h"
#include "foundation/strings/VUniStr.h"
#include "host/VHostMethod.h"
#include "panes/VCommand.h"
#include "panes/VContainerPane.h"
#include "panes/VPaneGuard.h"

class CellArea;
class VControl;
class VStream;
class VString;

/// The name part of a reference text "name{n}" into name and its element
/// into element; without "{" the element is left as it is (callers preset
/// -1). The element text ends at "}" or at the end of the text.
void SplitElementName(VString& text, VString& name, int32_t& element);
/// The name (cut before any "{") followed by "{element}".
void MakeElementName(VString& name, int32_t element, VString& text);

/// A control shown in a cell, bound to a host variable or to one element
/// of a host array: it shows the variable, follows the host's changes,
/// writes the user's changes back and then calls its host method. The
/// child control is bound to the embedded command.
///
/// The control finds its area up the parent chain when its kind
/// constructor has read it, and watches the variable with the area's watch
/// id from then until Close.
class BoundCellControl : public VContainerPane, public HostWatcher {
 public:
  /// The tag of the stream form, "LUCC".
  static constexpr uint32_t kTag = 0x4C554343;
  /// The number of the command of new controls.
  static constexpr int32_t kCommandNumber = 10000;
  static constexpr int16_t kStreamVersion = 2;

  enum Kind : int32_t {
    kPushButton = 1,
    kRadioButton = 2,
    kCheckBox = 3,
    kDropDownList = 4,
    kEditableDropDownList = 5,
  };

  /// A control of the kind read from the stream after its tag and kind
  /// (the document reader reads those two); null for a kind outside 1..5.
  static BoundCellControl* NewOfKind(int32_t kind, VContainerPane* parent, VStream& stream);

  /// Leaves the area's watched list when Close did not.
  ~BoundCellControl() override;

  // --- Pane slots ---
  /// The child takes the whole size first.
  void SetSize(int32_t width, int32_t height, int32_t redrawMode) override;
  uint32_t GetKind() const override { return kTag; }
  void DrawContent(VGraphicsPort* port) override;
  /// The command's number: write back, tell the host, call the method.
  bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) override;
  /// The container's close, then the watch ends and the area forgets it.
  void Close() override;
  VCommand* FindCommand(int32_t command) override;
  /// The pane's copy, then the binding, the command and the child's state;
  /// the child stays bound to this control's own command.
  void CopyFrom(VContainerPane* newParent, VPane* source, intptr_t argument) override;

  // --- Host watcher ---
  void OnHostChange(CellArea& area) override;
  void StartWatching(uint32_t watchId, uint32_t callBack) override;
  void StopWatching(uint32_t watchId) override;

  // --- The control's own ---
  /// The user's change into the host variable.
  virtual void WriteBack() = 0;
  /// A Kind.
  virtual int32_t GetControlKind() const = 0;
  /// The host's value into the command.
  virtual void Update() = 0;

  /// The stream form, tag and kind first.
  void Write(VStream& stream);

  VCommand& GetCommandObject() { return command_; }
  VControl* GetChild() const { return child_; }
  VUniStr40& GetVariableName() { return name_; }
  int32_t GetElement() const { return element_; }
  int32_t GetScope() const { return scope_; }
  VHostMethod& GetMethod() { return method_; }
  /// Watching the variable now.
  bool IsWatching() const { return watchArea_ != nullptr; }

 protected:
  explicit BoundCellControl(VContainerPane* parent);

  /// Binds the child to the command, reads the stream form, then starts
  /// watching and updates once. Kind constructors call it last.
  void Build(VControl* child, VStream& stream);
  /// The same for a copy of source: its binding instead of a stream form.
  void BuildCopy(VControl* child, BoundCellControl& source, intptr_t argument);

  /// The area up the parent chain; null outside an area.
  CellArea* FindArea() const;

  // Kinds 1 to 3 and 5 share these.
  /// Kinds 1 to 3: the variable, or its element's bit, as the value.
  void UpdateBoolean();
  void WriteBackBoolean();

  VCommand command_;
  int32_t scope_ = 0;
  VUniStr40 name_;
  int32_t element_ = -1;
  VHostMethod method_;
  VControl* child_ = nullptr;  // owned by the container

 private:
  void ReadFrom(VStream& stream);
  void StartBinding();
  void EndBinding();

  CellArea* watchArea_ = nullptr;  // while watching
  VPaneGuard watchAreaPane_{nullptr};  // the area as a pane, to see it live
  uint32_t watchId_ = 0;
};

/// Kind 1: a push button.
class BoundPushButton final : public BoundCellControl {
 public:
  BoundPushButton(VContainerPane* parent, VStream& stream);
  BoundPushButton(VContainerPane* parent, BoundPushButton& source, intptr_t argument);
  VPane* Clone(VContainerPane* newParent, intptr_t argument) override;
  void WriteBack() override { WriteBackBoolean(); }
  int32_t GetControlKind() const override { return kPushButton; }
  void Update() override { UpdateBoolean(); }
};

/// Kind 2: a radio button.
class BoundRadioButton final : public BoundCellControl {
 public:
  BoundRadioButton(VContainerPane* parent, VStream& stream);
  BoundRadioButton(VContainerPane* parent, BoundRadioButton& source, intptr_t argument);
  VPane* Clone(VContainerPane* newParent, intptr_t argument) override;
  void WriteBack() override { WriteBackBoolean(); }
  int32_t GetControlKind() const override { return kRadioButton; }
  void Update() override { UpdateBoolean(); }
};

/// Kind 3: a check box.
class BoundCheckBox final : public BoundCellControl {
 public:
  BoundCheckBox(VContainerPane* parent, VStream& stream);
  BoundCheckBox(VContainerPane* parent, BoundCheckBox& source, intptr_t argument);
  VPane* Clone(VContainerPane* newParent, intptr_t argument) override;
  void WriteBack() override { WriteBackBoolean(); }
  int32_t GetControlKind() const override { return kCheckBox; }
  void Update() override { UpdateBoolean(); }
};

/// Kind 4: a drop-down list whose choices are the array's elements and
/// whose choice is the array's current element.
class BoundDropDownList final : public BoundCellControl {
 public:
  BoundDropDownList(VContainerPane* parent, VStream& stream);
  BoundDropDownList(VContainerPane* parent, BoundDropDownList& source, intptr_t argument);
  VPane* Clone(VContainerPane* newParent, intptr_t argument) override;
  void WriteBack() override;
  int32_t GetControlKind() const override { return kDropDownList; }
  void Update() override;
};

/// Kind 5: an editable drop-down list; element 0 of the array holds the
/// typed or chosen value.
class BoundEditableDropDownList final : public BoundCellControl {
 public:
  BoundEditableDropDownList(VContainerPane* parent, VStream& stream);
  BoundEditableDropDownList(VContainerPane* parent, BoundEditableDropDownList& source, intptr_t argument);
  VPane* Clone(VContainerPane* newParent, intptr_t argument) override;
  void WriteBack() override;
  int32_t GetControlKind() const override { return kEditableDropDownList; }
  void Update() override;
};
