#pragma once

#include <cstdint>

#include "panes/VControl.h"

class VControlTemplate;
class VGraphicsPort;
class VResourceFile;

/// A box the user ticks: its state is its command's long value, 0 off,
/// 1 on and 2 mixed. Abstract: the subclasses pick the look's element and
/// say whether they are radio buttons, which stay on when clicked again.
/// Transparent: the parent draws behind it.
class VCheckBox : public VControl {
 public:
  /// The 'XCHK' resource type.
  static constexpr uint32_t kTemplateType = 0x5843484B;  // XCHK

  /// From the 'XCHK' template of that id (none with id 0 or no file); a
  /// command number other than 0 overrides the template's.
  VCheckBox(VContainerPane* parent, VGraphicsPort* port, VResourceFile* file, int16_t templateId,
            int32_t commandNumber);
  /// An empty box for cloning.
  explicit VCheckBox(VContainerPane* parent);

  /// Radio buttons stay on when clicked while on.
  virtual bool IsRadio() const = 0;

  /// The command holds a long value afterwards, converted from another
  /// kind when it had one.
  void EnsureCommandValue() override;
  void DrawContent(VGraphicsPort* port) override;
  /// Tracks the press; a release inside moves the value on and sends the
  /// command. Always true.
  bool MouseDown(VEventState& event) override;
  void CopyFrom(VContainerPane* newParent, VPane* source, intptr_t argument) override;

  bool IsMixedOnClick() const { return mixedOnClick_; }
  int32_t GetElementCode() const { return elementCode_; }
  /// The state the look is given now (a VLookState).
  int32_t GetDrawState();

 protected:
  void SetElementCode(int32_t element) { elementCode_ = element; }

 private:
  VCheckBox(VContainerPane* parent, VGraphicsPort* port, const VControlTemplate& source,
            int32_t commandNumber);
  /// Draws at once in a state the tracking chose; kNoTrackState gives the
  /// value's state back.
  void ShowTrackState(int32_t state);

  static constexpr int32_t kNoTrackState = INT32_MIN;

  bool mixedOnClick_ = false;
  int32_t elementCode_ = 0;
  int32_t trackState_ = kNoTrackState;
};

/// A round box of a radio group: on stays on.
class VRadioButton : public VCheckBox {
 public:
  VRadioButton(VContainerPane* parent, VGraphicsPort* port, VResourceFile* file,
               int16_t templateId, int32_t commandNumber);
  explicit VRadioButton(VContainerPane* parent);

  bool IsRadio() const override { return true; }
  VPane* Clone(VContainerPane* newParent, intptr_t argument) override;
};

/// The square check box of the look.
class VThemedCheckBox : public VCheckBox {
 public:
  VThemedCheckBox(VContainerPane* parent, VGraphicsPort* port, VResourceFile* file,
                  int16_t templateId, int32_t commandNumber);
  explicit VThemedCheckBox(VContainerPane* parent);

  bool IsRadio() const override { return false; }
  VPane* Clone(VContainerPane* newParent, intptr_t argument) override;
};
