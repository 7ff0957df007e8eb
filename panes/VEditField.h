#pragma once

#include <cstdint>

#include "panes/VControl.h"

class VControlTemplate;
class VGraphicsPort;
class VKeyFilter;
class VResourceFile;
class VTextFieldPane;

/// Filter kinds of an 'XEDT' template (and of the drop-down list's); any
/// other kind makes no filter.
enum VEditFilterKind : int16_t {
  kEditFilterSignedInteger = -1,
  kEditFilterInteger = -2,
  kEditFilterSignedNumber = -3,
  kEditFilterNumber = -4,
};

/// One line of text bound to a command whose value is text. Idle, it draws
/// the command's text in the look's edit box; with the focus it puts a text
/// field inside its frame, hands it the text and the key filter, and lets it
/// edit. The text reaches the command when the field commits: on Return or
/// Enter, and before the focus leaves. A text nobody accepts is not kept:
/// the old text comes back and the focus stays.
///
/// The text field takes no more characters than the command's text value
/// holds (255 for the value EnsureCommandValue makes), so the text written
/// in place on commit is the text the user saw.
class VEditField : public VControl {
 public:
  /// The 'XEDT' resource type.
  static constexpr uint32_t kTemplateType = 0x58454454;  // XEDT
  /// The text value EnsureCommandValue makes holds this many characters.
  static constexpr int32_t kEnsuredTextLength = 255;
  /// The text field's inset from each edge of the field.
  static constexpr int32_t kTextFieldInset = 2;

  /// From the 'XEDT' template of that id: place, title and filter. None
  /// with id 0 or no file; a missing template leaves the field where a new
  /// pane is. A command number other than 0 overrides the template's.
  VEditField(VContainerPane* parent, VGraphicsPort* port, VResourceFile* file, int16_t templateId,
             int32_t commandNumber);
  /// A field without template or filter, for cloning.
  VEditField(VContainerPane* parent, int32_t commandNumber);
  /// The text field goes, then the filter.
  ~VEditField() override;

  // --- Pane slots ---
  /// The container's resize; the text field follows at the inset.
  void SetSize(int32_t width, int32_t height, int32_t redrawMode) override;
  /// The edit box: the command's text while idle, empty under the text
  /// field while editing, disabled when unbound or disabled.
  void DrawContent(VGraphicsPort* port) override;
  /// A field that had the focus drops its flag and reports -1989 once.
  void Show(bool shown) override;
  /// The click that brings the focus leaves the whole text selected; a
  /// later one goes to the text field. Handled.
  bool MouseDown(VEventState& event) override;
  /// The text field's keys; Return and Enter it leaves commit. A VKeyAnswer.
  int32_t KeyDown(VKeyStroke& key) override;
  /// The text field goes; the field draws the command's text again.
  void LoseFocus(VPane* newFocus) override;
  /// Makes the text field when there is none, focused, all selected.
  void TakeFocus() override;
  /// Commit: a text nobody accepts keeps the focus.
  bool CanLoseFocus() override;
  /// Edit commands 1 to 7 go to the text field while editing; the rest up
  /// the chain.
  bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) override;
  void OnActivate(bool active) override;
  /// Cursor id 1 while focusable, 0 otherwise.
  void SetFocusable(bool focusable) override;
  /// The text field goes first.
  void Close() override;
  VPane* Clone(VContainerPane* newParent, intptr_t argument) override;
  bool AcceptsScrapType(uint32_t type) override;
  int32_t GetEditFlags() override;
  /// The text field's modified flag; false while idle.
  bool IsModified() override;

  // --- The control's slots ---
  /// A value that is not text becomes a text value of kEnsuredTextLength
  /// characters converted from it; the field is the sender.
  void EnsureCommandValue() override;

  // --- The field's own slot ---
  /// The text field over the field's inside, holding the command's text
  /// through the filter, not modified.
  virtual void CreateTextField();

  /// Sends the edited text to the command: true when it was taken (or
  /// there was nothing to send), false when nobody handled it and the old
  /// text came back. Touches nothing of the field once a handler has
  /// deleted it.
  bool Commit();
  /// The field owns the filter (null for none); the text field uses it.
  void SetKeyFilter(VKeyFilter* filter);
  VKeyFilter* GetKeyFilter() const { return keyFilter_; }
  /// Null while idle.
  VTextFieldPane* GetTextField() const { return textField_; }
  /// The filter of an 'XEDT' kind (a VEditFilterKind); null for others.
  static VKeyFilter* NewFilterOfKind(int16_t kind);

 private:
  VEditField(VContainerPane* parent, const VControlTemplate& source, int16_t templateId,
             int32_t commandNumber);
  /// What every new field starts with.
  void Init();
  /// The text field loses the focus and goes; nothing while idle.
  void DeleteTextField();
  /// How many bytes the command's text value holds.
  int32_t TextCapacity() const;

  VTextFieldPane* textField_ = nullptr;  // owned (a child)
  VKeyFilter* keyFilter_ = nullptr;      // owned
};
