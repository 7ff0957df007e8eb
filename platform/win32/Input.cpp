/*
 * Answers key, button and cursor queries from the current state of the input timeline. The queries
 * share one mapping from virtual key to held state and add the lock toggles where they apply.
 * Asking GetAsyncKeyState for the left button moves the timeline on; the other queries only read
 * it.
 */
#include "platform/win32/Input.h"

#include <optional>

#include "platform/core/Timeline.h"
#include "platform/win32/InputPrivate.h"

namespace w32 {
namespace {

// The cast makes this -32768, so callers can test either the sign or the top bit.
constexpr int16_t kKeyDown = static_cast<int16_t>(0x8000);
constexpr int16_t kToggled = 0x0001;
constexpr uint8_t kStateDown = 0x80;
constexpr uint8_t kStateToggled = 0x01;
constexpr int32_t kVirtualKeyCount = 256;

int16_t Down(bool down) { return down ? kKeyDown : int16_t{0}; }

// Where a menu loop's user rests the mouse; only the one thread sets it.
std::optional<POINT> gMenuLoopCursor;

/// The top bit for the keys and buttons the timeline holds; 0 for the rest.
int16_t KeyState(const standin::InputState& input, int32_t virtualKey) {
  switch (virtualKey) {
    case VK_LBUTTON:
      return Down(input.leftButton);
    case VK_RBUTTON:
      return Down(input.rightButton);
    case VK_MBUTTON:
      return Down(input.middleButton);
    case VK_SHIFT:
      return Down(input.shift);
    case VK_CONTROL:
      return Down(input.control);
    case VK_MENU:
      return Down(input.alt);
    case VK_CAPITAL:
    case VK_NUMLOCK:
      return 0;
    default:
      // The range check must come before the cast, since a negative key would turn into a huge
      // index.
      if (virtualKey < 0 || virtualKey >= static_cast<int32_t>(input.keys.size())) return 0;
      return Down(input.keys[static_cast<size_t>(virtualKey)]);
  }
}

}  // namespace

int16_t GetAsyncKeyState(int32_t virtualKey) {
  // The step is taken before the state is read, so the answer already includes a press or release
  // made by that step.
  if (virtualKey == VK_LBUTTON) standin::AdvanceInput();
  return KeyState(standin::CurrentInput(), virtualKey);
}

int16_t GetKeyState(int32_t virtualKey) {
  const standin::InputState input = standin::CurrentInput();
  if (virtualKey == VK_CAPITAL) return input.capsLock ? kToggled : int16_t{0};
  if (virtualKey == VK_NUMLOCK) return input.numLock ? kToggled : int16_t{0};
  return KeyState(input, virtualKey);
}

BOOL GetKeyboardState(uint8_t* keyState) {
  if (!keyState) return 0;
  const standin::InputState input = standin::CurrentInput();
  for (int32_t key = 0; key < kVirtualKeyCount; ++key) {
    // KeyState answers 0 for both lock keys, so their entries hold nothing but the toggle bit
    // added below.
    keyState[key] = KeyState(input, key) != 0 ? kStateDown : uint8_t{0};
  }
  if (input.capsLock) keyState[VK_CAPITAL] |= kStateToggled;
  if (input.numLock) keyState[VK_NUMLOCK] |= kStateToggled;
  return 1;
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return 0;
  // While a menu loop cursor is set it hides the timeline's mouse position, until
  // SetMenuLoopCursor is called with null.
  if (gMenuLoopCursor) {
    *point = *gMenuLoopCursor;
    return 1;
  }
  const standin::InputState input = standin::CurrentInput();
  *point = {input.mouseX, input.mouseY};
  return 1;
}

void SetMenuLoopCursor(const POINT* point) {
  if (point == nullptr) {
    gMenuLoopCursor.reset();
  } else {
    gMenuLoopCursor = *point;
  }
}

}  // namespace w32
