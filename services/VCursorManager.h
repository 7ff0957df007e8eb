#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"
#include "foundation/resources/VResourceFile.h"
#include "platform/tbport/ToolboxTypes.h"

/// Owns the mouse cursor the plug-in shows: the cursor id that panes and
/// trackers set, and the handle of the cursor in use.
///
/// Ids: -1 leaves the shown cursor alone, 0 is the arrow, 1 to 4 the porting
/// layer's standard cursors, any other the 'CURS' resource of that id in the
/// plug-in's resource file.
class VCursorManager : public VStreamable {
 public:
  /// Starts with id -2 and applies it, which shows the watch (4).
  VCursorManager();
  VCursorManager(const VCursorManager&) = delete;
  VCursorManager& operator=(const VCursorManager&) = delete;
  /// Releases the cursor in use; the cursor on the screen stays.
  ~VCursorManager() override;

  /// Stores a new id and, unless it is -1, shows its cursor; the present id
  /// again changes nothing.
  void SetCursor(int32_t id);
  /// The present cursor id.
  int32_t GetCursor() const { return cursorId_; }

  /// Shows or hides the cursor on the screen; hides and shows nest.
  void ShowCursor(bool shown);
  /// Hides the cursor until the mouse next moves.
  void ObscureCursor();
  /// The id of the plug-in's cursor for a cell picture's grip (1 its body,
  /// 2 to 9 the resizing grips); 0 for any other number.
  static int32_t CursorForHandle(int32_t handle);
  /// Swaps the cursors 9005 and 9006 (through SetCursor); any other id
  /// stays.
  void ToggleGrabCursor();

 private:
  void ApplyCursor();
  /// Holds the 'CURS' of the id from the plug-in's resource file, when it
  /// has one fit to show.
  void TakeResourceCursor(int16_t id);
  void ShowHeldCursor();
  void ReleaseCursorHandle();

  int32_t cursorId_;
  // The handle in use is either a standard cursor of the porting layer or a
  // resource of the file it came from, which releases it again.
  ToolboxHandle standardCursor_ = 0;
  ResHandle resourceCursor_ = kNoResHandle;
  VResourceFile* cursorFile_ = nullptr;
};

/// The one cursor manager; null before start-up and after shut-down.
extern VCursorManager* gCursorManager;
