#pragma once

#include <cstdint>

#include "panes/VControl.h"

class VColorIcon;
class VControlTemplate;
class VGraphicsPort;
class VResourceFile;
class VString;

/// A button the user presses: with a title, an icon (a 'cicn', or the four
/// of an 'XIC#' list: main, on, mixed and disabled), or both. It keeps its
/// state in its command's long value (0 off, 1 on, 2 mixed) and tells a
/// counting click by sending the command number up the chain.
///
/// Variants: auto-repeating (sends while held), toggling (each click flips
/// the value between 0 and 1), hot-tracking (lights up under the mouse,
/// tool bars) and grouped: buttons of a tool bar chained together and
/// attached to a group command whose value is the chosen button's command
/// number; a click chooses and sends the group command.
class VPushButton : public VControl {
 public:
  /// The 'XBUT' resource type and the icon list type.
  static constexpr uint32_t kTemplateType = 0x58425554;  // XBUT
  static constexpr uint32_t kIconListType = 0x58494323;  // XIC#

  /// From the 'XBUT' template of that id (none with id 0 or no file); a
  /// command number other than 0 overrides the template's.
  VPushButton(VContainerPane* parent, VGraphicsPort* port, VResourceFile* file, int16_t templateId,
              int32_t commandNumber);
  /// An empty button.
  VPushButton(VContainerPane* parent, int32_t commandNumber);
  /// A button made by code at (0, 0), sized from the icon and the title;
  /// it shows the icon without owning it.
  VPushButton(VContainerPane* parent, VGraphicsPort* port, VColorIcon* icon, VString* title,
              int32_t commandNumber);
  /// Leaves the group command; deletes the icons it made.
  ~VPushButton() override;

  /// The command holds a long value afterwards, converted from another
  /// kind when it had one.
  void EnsureCommandValue() override;
  void DrawContent(VGraphicsPort* port) override;
  /// Tracks the press (as a group, a toggle or a plain press) and sends
  /// what counts. Always true.
  bool MouseDown(VEventState& event) override;
  void MouseEnter(VEventState& event) override;
  void MouseLeave(VEventState& event) override;
  int32_t GetCursorAt(VEventState&) override { return 0; }
  /// The group command may go before the button.
  void ForgetCommand(VCommand* command) override;
  VPane* Clone(VContainerPane* newParent, intptr_t argument) override;
  /// Shares the source's icons without owning them; a grouped source's
  /// copy joins the group after the button copied before it.
  void CopyFrom(VContainerPane* newParent, VPane* source, intptr_t argument) override;

  /// The press: the value shows -100 inside and 0 outside while held, and
  /// is back afterwards. An auto-repeating button sends as it goes and
  /// answers false; any other whether the release was inside.
  virtual bool TrackPress(VEventState& event);
  /// The choice of a group: whether a button other than the current one
  /// was chosen.
  virtual bool TrackGroup(VEventState& event);
  /// A press that flips the value between 0 and 1 at a release inside;
  /// whether it was inside.
  virtual bool TrackToggle(VEventState& event);

  void SetHotTrack(bool hotTrack) { hotTrack_ = hotTrack; }
  bool IsHotTrack() const { return hotTrack_; }
  void SetPreviousInGroup(VPushButton* button) { previousInGroup_ = button; }
  void SetNextInGroup(VPushButton* button) { nextInGroup_ = button; }
  VPushButton* GetPreviousInGroup() const { return previousInGroup_; }
  VPushButton* GetNextInGroup() const { return nextInGroup_; }
  /// Binds to the group command of that number (0 leaves the group); a
  /// group without a long value takes this button as its choice.
  void AttachGroupCommand(int32_t commandNumber);
  /// 0 without a group.
  int32_t GetGroupCommandId() const;
  VCommand* GetGroupCommand() const { return groupCommand_; }
  void SetAutoRepeat(bool autoRepeat) { autoRepeat_ = autoRepeat; }
  bool IsAutoRepeat() const { return autoRepeat_; }
  bool IsBoldTitle() const { return boldTitle_; }
  /// Redraws later when the flag changes and the button can be seen.
  void SetBoldTitle(bool bold);
  bool IsToggle() const { return toggles_; }
  bool IsIconOnly() const { return iconOnly_; }
  bool IsPressed() const { return pressed_; }

  VColorIcon* GetIcon() const { return icon_; }
  VColorIcon* GetOnIcon() const { return onIcon_; }
  VColorIcon* GetMixedIcon() const { return mixedIcon_; }
  VColorIcon* GetDisabledIcon() const { return disabledIcon_; }
  bool OwnsIcons() const { return ownsIcons_; }

  /// The state the look is given now (a VLookState).
  int32_t GetDrawState();

 private:
  VPushButton(VContainerPane* parent, VGraphicsPort* port, const VControlTemplate& source,
              int32_t commandNumber);
  /// The icons of an 'XIC#' list: as many ids as it holds, at most four.
  void ReadIconList(VGraphicsPort* port, VResourceFile* file, int16_t listId);
  /// Width and height from the icon and the title, the template's at least.
  void SizeFrom(VGraphicsPort* port, bool iconList, int32_t templateWidth, int32_t templateHeight,
                int32_t* sizedWidth, int32_t* sizedHeight);
  void DeleteIcons();
  /// Writes into the command's value object as it is now, telling nobody;
  /// a value of another kind is left alone.
  void PutValueInPlace(int32_t value);
  /// Draws at once in a state the group tracking chose; kNoShownState
  /// gives the value's state back.
  void ShowState(int32_t state);
  /// Sends the command number; false when the button went with it.
  bool SendCommand();
  /// The button of the chain under the mouse whose command is enabled.
  VPushButton* ChainButtonUnderMouse();
  VPushButton* ChainHead();
  /// The icon for a state and how far it moves right and down.
  VColorIcon* IconFor(int32_t state, int32_t* mode, int32_t* shift) const;

  static constexpr int32_t kNoShownState = INT32_MIN;

  VCommand* groupCommand_ = nullptr;        // not owned
  VPushButton* previousInGroup_ = nullptr;  // not owned
  VPushButton* nextInGroup_ = nullptr;      // not owned
  VColorIcon* icon_ = nullptr;              // owned when ownsIcons_
  bool ownsIcons_ = false;
  bool boldTitle_ = false;
  bool autoRepeat_ = false;
  bool toggles_ = false;
  bool iconOnly_ = false;
  bool pressed_ = false;
  bool wasOnAtPress_ = false;
  bool hotTrack_ = false;
  VColorIcon* onIcon_ = nullptr;        // owned when ownsIcons_
  VColorIcon* mixedIcon_ = nullptr;     // owned when ownsIcons_
  VColorIcon* disabledIcon_ = nullptr;  // owned when ownsIcons_
  int32_t shownState_ = kNoShownState;
};
