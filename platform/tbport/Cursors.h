#pragma once

#include <array>
#include <cstdint>

#include "platform/tbport/ToolboxTypes.h"

// The cursor role of the porting layer: the standard cursors by number,
// showing a cursor from its data, the arrow, and showing, hiding and
// obscuring the cursor.
//
// Cursor data is 68 bytes: 16 rows of image, 16 rows of mask (one 16-bit
// word per row), then the hot spot, vertical first; every number big-endian,
// as a 'CURS' resource is stored.
namespace tbport {

constexpr int32_t kCursorDataSize = 68;

/// Numbers of the standard cursors.
enum StandardCursor : int16_t {
  kIBeamCursor = 1,
  kCrossCursor = 2,
  kPlusCursor = 3,
  kWatchCursor = 4,
};

/// A new block with the data of the standard cursor, the caller's to
/// dispose of (DisposeHandle); 0 for any other number.
ToolboxHandle GetCursor(int16_t id);
/// Shows the cursor of the data; null shows nothing new.
void SetCursor(const uint8_t* cursor);
/// Shows the arrow.
void SetArrowCursor();
/// Hides and shows the cursor by a level, as the Mac does: each hide takes
/// the level one lower, each show one higher but never above 0; the cursor
/// is visible at level 0, so shows must match the hides before it.
void HideCursor();
void ShowCursor();
/// Hides the cursor until the mouse next moves; the level stays. The
/// stand-in has no mouse of its own, so the flag stays until a reset.
void ObscureCursor();

/// Controls of the stand-in, for tests.
namespace hooks {

enum class CursorShape {
  kNone,   // nothing shown since the last reset
  kArrow,
  kData,   // the cursor of the data given to SetCursor
};

struct CursorRecord {
  CursorShape shape = CursorShape::kNone;
  /// The bytes SetCursor was given, for kData.
  std::array<uint8_t, kCursorDataSize> data{};
  /// 1 to 4 when the data are exactly those of that standard cursor, else 0.
  int16_t standard = 0;
};

/// The cursor shown now.
CursorRecord ShownCursor();
/// Calls that changed the cursor (SetCursor, SetArrowCursor) since the reset.
int32_t CursorChangeCount();
/// 0 when the cursor is visible, below 0 while hidden.
int32_t CursorLevel();
bool IsCursorObscured();
/// Nothing shown, no changes counted, the cursor visible and not obscured.
void ResetCursors();

}  // namespace hooks
}  // namespace tbport
