#pragma once

#include <cstdint>
#include <memory>

#include "foundation/memory/VStreamable.h"
#include "foundation/strings/VUniStr.h"
#include "platform/tbport/ToolboxTypes.h"
#include "platform/win32/Windows.h"

class VCommand;
class VGraphicsPort;
class VKeyBinding;
class VMenuItem;
class VMenuOwner;
class VPane;
class VString;

/// Look index of a menu that has none of its own.
constexpr int8_t kMenuNoLook = -1;
/// Current cell of a grid menu while no cell is highlighted.
constexpr int16_t kMenuNoCell = -1;

/// The framework's menu: a title, the command it stands for and, in the
/// derived menus, items. It lives apart from the native menu it is shown
/// as, which exists only between Build and ReleaseNative (a popup's only
/// while it is shown). Everything outside goes through its owner: a pane,
/// or the parent menu of a sub-menu.
///
/// The command (and every item's command) is watched for deletion: a
/// deleted command is forgotten, never touched again.
class VMenu : public VStreamable {
 public:
  /// The command of that number as the owner's chain finds it; may be
  /// null.
  VMenu(VPane* owner, int32_t commandId);
  /// A sub-menu: the parent answers for it.
  VMenu(VMenu* parent, int32_t commandId);
  /// A menu another kind of owner answers for (a host-form dialog's).
  VMenu(std::unique_ptr<VMenuOwner> owner, int32_t commandId);
  /// Destroys the native menu and its native ids; stops following its
  /// command.
  ~VMenu() override;
  VMenu(const VMenu&) = delete;
  VMenu& operator=(const VMenu&) = delete;

  /// Creates or refreshes the native menu; a plain menu follows its
  /// commands. Nothing here: the derived menus build.
  virtual void Build(VGraphicsPort* port, bool popup, int32_t flag);
  /// DestroyNative, then stops following the command.
  virtual void ReleaseNative(int32_t flag);
  virtual VCommand* GetCommand() const { return command_; }
  /// The command the menu follows changed.
  virtual void Rebuild(VCommand* command);
  /// Asks the owner.
  virtual VCommand* FindCommand(int32_t commandId);
  /// Stores the index as the command's 32-bit value (notified), then sends
  /// the command with argument 0.
  virtual void ChooseItem(int32_t index);
  virtual void SetSmall(bool small) { small_ = small; }
  /// Width and height of the menu; on entry height is the room there is.
  virtual void MeasureMenu(VGraphicsPort* port, int32_t* width, int32_t* height);
  virtual void DrawItems(VGraphicsPort* port, int32_t width, int32_t height);
  /// The menu's box: filled in colour code 33, its left and top edges in
  /// code 0, its right and bottom edges in code 42.
  virtual void DrawBackground(VGraphicsPort* port, int32_t width, int32_t height);
  /// The index under (x, y); 0 here.
  virtual int32_t TrackItemAt(VGraphicsPort* port, int32_t width, int32_t height, int32_t x,
                              int32_t y, int32_t current, int32_t* under);
  virtual void GetItemRect(int32_t index, int32_t* x, int32_t* y, int32_t* width,
                           int32_t* height);
  virtual void SetLook(int32_t lookIndex);
  virtual bool HasItems() const { return false; }
  virtual int32_t ItemCount() const { return 0; }
  /// The item at a position from 1; null out of range.
  virtual VMenuItem* ItemAt(int32_t index) const;
  virtual int32_t TotalWidth() const { return 0; }
  /// Draws one item of the menu at the port's origin, `width` wide;
  /// nothing here.
  virtual void DrawItemText(VGraphicsPort* port, VMenuItem* item, int32_t width, bool selected);
  virtual bool IsGridMenu() const { return false; }
  /// The command is going: whatever shows it must let it go.
  virtual void DropItemCommand(VCommand* command);
  /// The enabled state, the name or the value of a command shown as an
  /// item changed.
  virtual void UpdateItem(VCommand* command);

  /// Builds the menu as a popup at the screen point (its right edge at x
  /// with alignRight), lets the user choose and runs the choice; the native
  /// menu is gone afterwards. The chosen command may delete this menu.
  void PopUp(int32_t x, int32_t y, bool alignRight);
  /// The owner's answer to the message; false without an owner.
  bool SendCommand(VStreamable* sender, int32_t code, intptr_t argument);
  VKeyBinding* FindKeyBinding(int32_t commandId);
  VGraphicsPort* GetOwnerPort();
  void ReleaseOwnerPort();
  ToolboxPort GetOwnerMacPort();
  w32::HWND GetOwnerHwnd();
  /// Removes the menu's native ids and destroys the native menu.
  void DestroyNative();

  w32::HMENU GetNativeMenu() const { return native_; }
  /// 0 without a command.
  int32_t GetCommandId() const;
  /// Follows the command of that number from now on (none for 0).
  void SetCommandId(int32_t commandId);
  /// Its command is being deleted: forget it without telling it.
  void ForgetCommand() { command_ = nullptr; }
  /// The owning pane; null for a sub-menu or a pane that is gone.
  VPane* GetOwner() const;
  VMenuOwner* GetMenuOwner() const { return owner_.get(); }
  bool IsSmall() const { return small_; }
  int8_t GetLookIndex() const { return lookIndex_; }
  /// With marked set the menu shows its current choice checked: the item
  /// whose argument equals the command's value.
  void SetMarked(bool marked) { marked_ = marked; }
  bool IsMarked() const { return marked_; }
  void GetTitle(VString& title);
  void SetTitle(VString& title);
  int16_t GetCurrentCell() const { return currentCell_; }
  void SetCurrentCell(int16_t cell) { currentCell_ = cell; }

  /// The menu's own token: resolves to the menu while it lives, to null
  /// afterwards (tokens are never reused).
  uint32_t GetMenuToken() const { return token_; }
  static VMenu* FromToken(uint32_t token);

 protected:
  void SetNativeMenu(w32::HMENU menu) { native_ = menu; }
  /// The derived menus watch their command for deletion (DropItemCommand).
  void WatchCommand();

 private:
  std::unique_ptr<VMenuOwner> owner_;
  VCommand* command_ = nullptr;  // not owned
  VUniStr255 title_;
  w32::HMENU native_ = 0;
  int8_t lookIndex_ = kMenuNoLook;
  bool small_ = false;
  bool marked_ = false;
  bool watching_ = false;
  int16_t currentCell_ = kMenuNoCell;
  uint32_t token_ = 0;
};
