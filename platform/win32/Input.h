#pragma once

#include <cstdint>

#include "platform/win32/GdiObjects.h"

// The keyboard and mouse state of the Win32 user interface. Every answer
// comes from the installed input timeline (platform/core/Timeline.h); without
// one, nothing is down, the locks are off and the cursor is at (0, 0).
namespace w32 {

// Virtual keys the system asks about.
constexpr int32_t VK_LBUTTON = 0x01;
constexpr int32_t VK_RBUTTON = 0x02;
constexpr int32_t VK_MBUTTON = 0x04;
constexpr int32_t VK_SHIFT = 0x10;
constexpr int32_t VK_CONTROL = 0x11;
constexpr int32_t VK_MENU = 0x12;
constexpr int32_t VK_CAPITAL = 0x14;
constexpr int32_t VK_NUMLOCK = 0x90;
// --- Keys of the popup loop ---
constexpr int32_t VK_RETURN = 0x0D;
constexpr int32_t VK_ESCAPE = 0x1B;
constexpr int32_t VK_PRIOR = 0x21;
constexpr int32_t VK_NEXT = 0x22;
constexpr int32_t VK_END = 0x23;
constexpr int32_t VK_HOME = 0x24;
constexpr int32_t VK_LEFT = 0x25;
constexpr int32_t VK_UP = 0x26;
constexpr int32_t VK_RIGHT = 0x27;
constexpr int32_t VK_DOWN = 0x28;
constexpr int32_t VK_EXECUTE = 0x2B;

/// Top bit (0x8000) set while the key or button is down. Asking for the left
/// button is the timeline's advance point: it takes one scripted step first.
/// The lock keys and unknown keys answer 0.
int16_t GetAsyncKeyState(int32_t virtualKey);
/// As GetAsyncKeyState, without advancing; for the caps-lock and num-lock
/// keys the low bit is their toggle.
int16_t GetKeyState(int32_t virtualKey);
/// The mouse on the screen.
BOOL GetCursorPos(POINT* point);
/// The 256 key states, by virtual key: 0x80 while down, bit 0 the toggle of
/// the caps-lock and num-lock keys. Reads without advancing.
BOOL GetKeyboardState(uint8_t* keyState);

}  // namespace w32
